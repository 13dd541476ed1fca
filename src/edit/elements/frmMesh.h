// The mesh size dialog: the average element edge length for the meshing of
// the selected domains, remembered for the program run and in the settings.
#pragma once

#include "ui/controls/frPara.h"

class TLabelMertek;
class TTmrEdit;

class TfrmMesh : public TfrmPara {
 public:
  explicit TfrmMesh(TComponent* AOwner);

  TLabelMertek* lmMeshSize = nullptr;
  TTmrEdit* teMeshSize = nullptr;

  void SetMeshSize(double value);
  double GetMeshSize() const;

 private:
  void FormCreate();
  void Shown();
  void Closed(TCloseAction& action);
};
