/*
 * Runs the dialog of a solid circle and supplies the drawing for a ring as well. The diameter
 * passes from the field to its edit and back, and checking, repair and drawing read the edit's
 * value. DrawCircle takes diameter, wall and colours as arguments, so a derived dialog can reuse
 * it; a wall of 0 means a solid circle.
 */
#include "edit/sections/frSZ_Kor.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {
constexpr int32_t kTextCaption = 4635, kTextDiameter = 4638;
}

TfrmKor::TfrmKor(TComponent* AOwner) : TfrmKor(AOwner, 1) {}

// A derived dialog asks for more size rows here; row 0 is taken by the diameter.
TfrmKor::TfrmKor(TComponent* AOwner, int32_t sizeRows)
    : TSzelvShapeDialog(AOwner, {kCirclePointCount, sizeRows, true}) {
  SetName("frmKor");
  lmAtm = AddSize("lmAtm", "teAtm", 0, teAtm);
  lblD = AddLetter("lblD");
}

void TfrmKor::SetTexts() {
  SetCaption(ProgramText(kTextCaption));
  lmAtm->SetCaption(ProgramText(kTextDiameter));
  lblD->SetCaption(ProgramText(kTextDiameter));
  lblD->Font().Color = SchemeColor(kLetter);
  lblD->Font().Changed();
}

void TfrmKor::ResultsToLabels() { lmAtm->SetValueExt(Diameter); }

void TfrmKor::LabelsToResults() { Diameter = lmAtm->ValueExt(); }

bool TfrmKor::ParametersValid() { return CircleValid(lmAtm->ValueExt()); }

void TfrmKor::Repair() {
  double d = lmAtm->ValueExt();
  RepairCircle(d, DisplayOne(lmAtm));
  // The edit is rewritten even when the repair left the diameter as it was.
  SetSizeText(lmAtm, d);
}

void TfrmKor::DrawShape(TCanvas& c, double alpha) {
  DrawCircle(c, alpha, lmAtm->ValueExt(), 0, SchemeColor(kSolidOutline), SchemeColor(kSolidFill));
}

void TfrmKor::DrawCircle(TCanvas& c, double alpha, double diameter, double v, TColor outline, TColor fill) {
  const TPoint o = PictureCentre();
  const double s = CircleScale(Kep->Width(), diameter), r = s * diameter / 2;
  // ShapeToPixel with no turn and scale 1 serves as the rounding, so the radius is rounded like
  // the points.
  const int32_t d = ShapeToPixel(0, 0, 1, 0, {r, 0}).x;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = outline;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = fill;
  c.Ellipse(o.x - d, o.y - d, o.x + d, o.y + d);
  int32_t inner = d;
  // The hole is a second ellipse in the background colour, painted over the first. With r = 70 px,
  // s = 700 and v = 0.01, its radius is 70 - 7 = 63 px.
  if (v > 0) {
    inner = ShapeToPixel(0, 0, 1, 0, {r - s * v, 0}).x;
    c.Brush.Color = SchemeColor(kBackground);
    c.Ellipse(o.x - inner, o.y - inner, o.x + inner, o.y + inner);
  }

  // The turned axes.
  c.Pen.Style = TPenStyle::psDot;
  c.Pen.Color = clBlack;
  c.Brush.Style = TBrushStyle::bsClear;
  // Each axis runs from one end to its mirror image through the centre, 10 px beyond the circle.
  // These lengths are pixels already, hence scale 1.
  for (TShapeXY axis : {TShapeXY{r + 10, 0}, TShapeXY{0, r + 10}}) {
    const TPoint a = ShapeToPixel(o.x, o.y, 1, alpha, axis), b = ShapeToPixel(o.x, o.y, 1, alpha, {-axis.x, -axis.y});
    c.MoveTo(a.x, a.y);
    c.LineTo(b.x, b.y);
  }

  // The diameter below the circle, never turned.
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = clGray;
  // The line lies one and a half letter heights below the circle. With d = 70 and hL = 16, it is
  // 94 px under the centre, and the letter's top is at 78, clear of the circle.
  const int32_t hL = lblD->Height(), y = o.y + d + hL + hL / 2;
  c.MoveTo(o.x - d - 5, y);
  c.LineTo(o.x + d + 5, y);
  for (int32_t x : {o.x - d, o.x + d}) {
    c.MoveTo(x, y - 4);
    c.LineTo(x, y + 4);
  }
  lblD->SetColor(SchemeColor(kBackground));
  PlaceLetter(lblD, {o.x, y - hL});

  if (v > 0) {
    // The wall at the centre's height, right of the centre.
    c.MoveTo(o.x + inner - 5, o.y);
    c.LineTo(o.x + d + 5, o.y);
    for (int32_t x : {o.x + inner, o.x + d}) {
      c.MoveTo(x, o.y - 4);
      c.LineTo(x, o.y + 4);
    }
  }

  PlaceMarker(0, o);
  for (int32_t k = 1; k < kCirclePointCount; ++k) {
    // CirclePoint gets the real diameter, so these points need the scale s, unlike the axes.
    const TShapeXY p = CirclePoint(diameter, k);
    PlaceMarker(k, ShapeToPixel(o.x, o.y, s, alpha, p));
  }
}
