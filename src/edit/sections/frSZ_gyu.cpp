/*
 * Extends the circle dialog with a wall thickness to describe a ring. Most overrides let TfrmKor
 * handle the diameter first and then add the wall, while checking and repair take both sizes
 * together because the wall must fit the diameter.
 */
#include "edit/sections/frSZ_gyu.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {
constexpr int32_t kTextCaption = 4643, kTextWall = 4644;
}

TfrmGyuru::TfrmGyuru(TComponent* AOwner) : TfrmKor(AOwner, 2) {
  SetName("frmGyuru");
  lmVast = AddSize("lmVast", "teVast", 1, teVast);
  lblV = AddLetter("lblV");
}

void TfrmGyuru::SetTexts() {
  // The base call comes first because it sets the circle's window caption, which the next line
  // replaces.
  TfrmKor::SetTexts();
  SetCaption(ProgramText(kTextCaption));
  lmVast->SetCaption(ProgramText(kTextWall));
  lblV->SetCaption(ProgramText(kTextWall));
  lblV->Font().Color = SchemeColor(kLetter);
  lblV->Font().Changed();
}

void TfrmGyuru::ResultsToLabels() {
  TfrmKor::ResultsToLabels();
  lmVast->SetValueExt(Thickness);
}

void TfrmGyuru::LabelsToResults() {
  TfrmKor::LabelsToResults();
  Thickness = lmVast->ValueExt();
}

bool TfrmGyuru::ParametersValid() { return RingValid(lmAtm->ValueExt(), lmVast->ValueExt()); }

void TfrmGyuru::Repair() {
  double d = lmAtm->ValueExt(), v = lmVast->ValueExt();
  const double wasD = d, wasV = v;
  RepairRing(d, v);
  // Only a changed size is written back, so the other edit keeps its typed text.
  if (d != wasD) SetSizeText(lmAtm, d);
  if (v != wasV) SetSizeText(lmVast, v);
}

void TfrmGyuru::DrawShape(TCanvas& c, double alpha) {
  const double d = lmAtm->ValueExt(), v = lmVast->ValueExt();
  DrawCircle(c, alpha, d, v, SchemeColor(kThinOutline), SchemeColor(kThinFill));
  const TPoint o = PictureCentre();
  // This repeats the outer radius of DrawCircle and must stay in step with it, or the letter
  // leaves its dimension line.
  const int32_t outer = ShapeToPixel(0, 0, 1, 0, {CircleScale(Kep->Width(), d) * d / 2, 0}).x;
  lblV->SetColor(SchemeColor(kBackground));
  // The line ends 5 px outside the ring, and the letter starts its own width further on: with
  // outer = 70 and a width of 12, 87 px from the centre.
  PlaceLetter(lblV, {o.x + outer + 5 + lblV->Width(), o.y - lblV->Height() - 1});
}
