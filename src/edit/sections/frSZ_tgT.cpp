/*
 * Runs the dialog of a solid rectangle and lends its two rows and its drawing to a thin strip. The
 * second row can stand for the height or for a wall thickness, depending on the text number given
 * to the protected constructor. DrawRectangle reads both sizes from the edits, so a derived dialog
 * only chooses the colours. One scale serves the outline and the markers, and the axes and letters
 * are worked out in pixels from it.
 */
#include "edit/sections/frSZ_tgT.h"

#include <cmath>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {
constexpr int32_t kTextCaption = 4646, kTextWidth = 2369, kTextHeight = 2370;

// Borrows the rounding of ShapeToPixel, so axes and letters round the same way as the corners.
int32_t Round(double v) { return ShapeToPixel(0, 0, 1, 0, {v, 0}).x; }
}  // namespace

TfrmTomorTegla::TfrmTomorTegla(TComponent* AOwner) : TfrmTomorTegla(AOwner, kTextHeight) {}

// The text number is kept because SetTexts needs it for both the row and the letter.
TfrmTomorTegla::TfrmTomorTegla(TComponent* AOwner, int32_t secondText)
    : TSzelvShapeDialog(AOwner, {kRectanglePointCount, 2, true}), secondText_(secondText) {
  SetName("frmTomorTegla");
  lmHossz = AddSize("lmHossz", "teHossz", 0, teHossz);
  lmVast = AddSize("lmVast", "teVast", 1, teVast);
  lbHossz = AddLetter("lbHossz");
  lbVast = AddLetter("lbVast");
}

void TfrmTomorTegla::SetTexts() {
  SetCaption(ProgramText(kTextCaption));
  lmHossz->SetCaption(ProgramText(kTextWidth));
  lmVast->SetCaption(ProgramText(secondText_));
  lbHossz->SetCaption(ProgramText(kTextWidth));
  lbVast->SetCaption(ProgramText(secondText_));
  for (TLabel* l : {lbHossz, lbVast}) {
    l->SetColor(SchemeColor(kBackground));
    l->Font().Color = SchemeColor(kLetter);
    l->Font().Changed();
  }
}

void TfrmTomorTegla::ResultsToLabels() {
  lmHossz->SetValueExt(SideB);
  lmVast->SetValueExt(SideH);
}

void TfrmTomorTegla::LabelsToResults() {
  SideB = lmHossz->ValueExt();
  SideH = lmVast->ValueExt();
}

bool TfrmTomorTegla::ParametersValid() { return RectangleValid(lmHossz->ValueExt(), lmVast->ValueExt()); }

void TfrmTomorTegla::Repair() {
  double b = lmHossz->ValueExt(), h = lmVast->ValueExt();
  const double wasB = b, wasH = h;
  RepairRectangle(b, h, DisplayOne(lmHossz));
  // Each edit is rewritten only when its own size changed in the repair.
  if (b != wasB) SetSizeText(lmHossz, b);
  if (h != wasH) SetSizeText(lmVast, h);
}

void TfrmTomorTegla::HideLetters() {
  HideLetter(lbHossz);
  HideLetter(lbVast);
}

void TfrmTomorTegla::DrawShape(TCanvas& c, double alpha) {
  DrawRectangle(c, alpha, SchemeColor(kSolidOutline), SchemeColor(kSolidFill));
}

void TfrmTomorTegla::DrawRectangle(TCanvas& c, double alpha, TColor outline, TColor fill) {
  const TPoint o = PictureCentre();
  const double b = lmHossz->ValueExt(), h = lmVast->ValueExt();
  // p and q are the drawn width and height in pixels, before rounding.
  const double s = RectangleScale(Kep->Width(), Kep->Height(), b, h), p = s * b, q = s * h;
  std::vector<TPoint> corners;
  // The odd points are the corners, in order around the rectangle; the even ones would add nothing
  // to the polygon.
  for (int32_t k : {1, 3, 5, 7}) corners.push_back(ShapeToPixel(o.x, o.y, s, alpha, RectanglePoint(b, h, k)));
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = outline;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = fill;
  c.Polygon(corners);

  // The turned axes; their ends reach 15 px across and 12 px up and down
  // beyond the sides.
  const double sn = std::sin(alpha), cs = std::cos(alpha);
  c.Pen.Style = TPenStyle::psDot;
  c.Brush.Style = TBrushStyle::bsClear;
  // The local y axis leans by alpha, so its end has a sine part across and a cosine part down.
  // With q = 100 it reaches 62 px up and down at 0 degrees and 65 px to each side at 90.
  const int32_t yx = Round(sn * (q / 2 + 15)), yy = Round(cs * (q / 2 + 12));
  c.MoveTo(o.x - yx, o.y - yy);
  c.LineTo(o.x + yx, o.y + yy);
  // Screen y grows downwards, so the right end of the x axis subtracts its sine part and rises for
  // a positive angle.
  const int32_t xx = Round(cs * (p / 2 + 15)), xy = Round(sn * (p / 2 + 12));
  c.MoveTo(o.x - xx, o.y + xy);
  c.LineTo(o.x + xx, o.y - xy);

  // b at the lower end of the local y axis, h at the right end of the local x axis.
  PlaceLetter(lbHossz, {o.x + Round(sn * (q / 2 + 15)), o.y + Round(cs * (q / 2 + 15))});
  // Unlike the axes, the letters use 15 px in both directions: with p = 100 and no turn, h starts
  // 65 px right of the centre.
  PlaceLetter(lbVast, {o.x + Round(cs * (p / 2 + 15)), o.y - Round(sn * (p / 2 + 15))});

  PlaceMarker(0, o);
  for (int32_t k = 1; k < kRectanglePointCount; ++k)
    PlaceMarker(k, ShapeToPixel(o.x, o.y, s, alpha, RectanglePoint(b, h, k)));
}
