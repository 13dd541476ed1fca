// The section library dialog as the section editor uses it: one section of
// the editor's kind, turned by a rotation angle and placed by an insertion
// point (one of its stress points, or one of nine points of its box) that
// the engineer picks on the drawing.
#pragma once

#include <cstdint>

#include "foundation/settings/QuantityObjects.h"
#include "sections/dialogs/frSzvImp.h"

class TLabelMertek;
class TTmrEdit;

class TfrmSzelvenyImpSzerk : public TfrmSzelvenyImport {
 public:
  static constexpr int32_t kTextOk = 4724, kTextAngle = 4725;
  // A click this many pixels from an offered point picks it.
  static constexpr int32_t kPickDistance = 5;
  static constexpr int32_t kMarkRadius = 3;

  TfrmSzelvenyImpSzerk(TComponent* AOwner, std::string folder);

  TLabelMertek* Alfa_Label = nullptr;
  TTmrEdit* Alfa_Edit = nullptr;

  double RotationAngle = 0;  // degrees
  int32_t InsertionIndex = 1;
  TOfferedPoint InsertionPoint;

  void EnableGroups() override;
  void DrawBox1MouseDown(int x, int y);
  void DrawBox1MouseMove(int x, int y);
  void Alfa_EditChange();
  void DrawBox1Paint() override;

 protected:
  double RotationDegrees() const override { return RotationAngle; }

 private:
  void FormCreateOwn();
  TKvSzogMertek degrees_;
};
