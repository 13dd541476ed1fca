/*
 * Turns the rectangle dialog into one for a straight thin wall, with the second row holding the
 * thickness. Rows, letters and drawing are inherited.
 */
#include "edit/sections/frSZ_tgV.h"

#include "foundation/settings/ShellHooks.h"
#include "ui/controls/LabelMertek.h"

namespace {
constexpr int32_t kTextWall = 2371;
}

TfrmVekonyTegla::TfrmVekonyTegla(TComponent* AOwner) : TfrmTomorTegla(AOwner, kTextWall) {
  SetName("frmVekonyTegla");
}

void TfrmVekonyTegla::ResultsToLabels() {
  // The base version is not called, since it would put SideH into the row that holds the thickness
  // here.
  lmHossz->SetValueExt(SideB);
  lmVast->SetValueExt(Thickness);
}

void TfrmVekonyTegla::LabelsToResults() {
  SideB = lmHossz->ValueExt();
  Thickness = lmVast->ValueExt();
}

bool TfrmVekonyTegla::ParametersValid() { return StripValid(lmHossz->ValueExt(), lmVast->ValueExt()); }

void TfrmVekonyTegla::Repair() {
  double b = lmHossz->ValueExt(), v = lmVast->ValueExt();
  const double wasB = b, wasV = v;
  // Length and thickness are repaired together, then only changed edits are rewritten.
  RepairStrip(b, v);
  if (b != wasB) SetSizeText(lmHossz, b);
  if (v != wasV) SetSizeText(lmVast, v);
}

void TfrmVekonyTegla::DrawShape(TCanvas& c, double alpha) {
  DrawRectangle(c, alpha, SchemeColor(kThinOutline), SchemeColor(kThinFill));
}
