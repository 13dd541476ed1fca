// The refinement dialogs: the division ratio of the refinements around
// nodes and along lines (0.2 .. 0.8), and the largest side length of the
// uniform refinement; each starts with the value last accepted and keeps
// an accepted one in the settings.
#pragma once

#include "ui/controls/frPara.h"

class TLabelMertek;
class TTmrEdit;

class TfrmSurit1 : public TfrmPara {
 public:
  explicit TfrmSurit1(TComponent* AOwner);

  TLabelMertek* lmArany = nullptr;
  TTmrEdit* edArany = nullptr;

  double Ratio() const;
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;

 private:
  void FormCreate();
};

class TfrmSurit2 : public TfrmPara {
 public:
  explicit TfrmSurit2(TComponent* AOwner);

  TLabelMertek* lmHossz = nullptr;
  TTmrEdit* edHossz = nullptr;

  double Size() const;
  void Underflow(TObject* Sender) override;

 private:
  void FormCreate();
};
