/*
 * Runs the dialog of a solid I-shape: six size rows go in, and a turned picture with letters and
 * insertion points comes out. Sizes travel in the order a1, a2, a3, b1, b2, b3, and the tables and
 * loops here rely on it. Checking, repair and drawing start from Sizes(), so they work on what the
 * edits hold, while the result fields meet the edits only in ResultsToLabels and LabelsToResults.
 * DrawShape scales the sizes to pixels first, then derives outline, axes, markers and letters from
 * one set of turned points.
 */
#include "edit/sections/frSZ_I.h"

#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextCaption = 4645, kTextFirstSize = 2363;  // a1, a2, a3, b1, b2, b3 follow in turn

TPoint Add(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
TPoint Sub(TPoint a, TPoint b) { return {a.x - b.x, a.y - b.y}; }
// Integer halves drop the fraction towards zero, so (7, -7) gives (3, -3) and opposite offsets
// stay symmetrical.
TPoint Half(TPoint a) { return {a.x / 2, a.y / 2}; }

}  // namespace

TfrmIkmt::TfrmIkmt(TComponent* AOwner) : TSzelvShapeDialog(AOwner, {kIShapePointCount, 6, false}) {
  SetName("frmIkmt");
  static const char* const kNames[6][3] = {{"lmA1", "teA1", "lbA1"}, {"lmA2", "teA2", "lbA2"},
                                           {"lmA3", "teA3", "lbA3"}, {"lmB1", "teB1", "lbB1"},
                                           {"lmB2", "teB2", "lbB2"}, {"lmB3", "teB3", "lbB3"}};
  TTmrEdit** edits[6] = {&teA1, &teA2, &teA3, &teB1, &teB2, &teB3};
  TLabelMertek** units[6] = {&lmA1, &lmA2, &lmA3, &lmB1, &lmB2, &lmB3};
  TLabelTEX** marks[6] = {&lbA1, &lbA2, &lbA3, &lbB1, &lbB2, &lbB3};
  // The tables hold the addresses of the member pointers, so one loop can fill them; row k must
  // mean the same size in all of them.
  for (int32_t k = 0; k < 6; ++k) {
    *units[k] = AddSize(kNames[k][0], kNames[k][1], k, *edits[k]);
    auto* l = new TLabelTEX(gbElem);
    l->SetName(kNames[k][2]);
    l->SetParent(gbElem);
    // A new letter waits off the picture until DrawShape finds a place for it.
    l->SetLeft(kHiddenLeft);
    *marks[k] = l;
  }
}

TIShapeSizes TfrmIkmt::Sizes() const {
  return {lmA1->ValueExt(), lmA2->ValueExt(), lmA3->ValueExt(), lmB1->ValueExt(), lmB2->ValueExt(), lmB3->ValueExt()};
}

void TfrmIkmt::SetTexts() {
  SetCaption(ProgramText(kTextCaption));
  for (int32_t k = 0; k < 6; ++k) {
    // Row 3, which is b1, takes text 2366; the edit row and the letter in the picture share it.
    const std::string text = ProgramText(kTextFirstSize + k);
    labels()[size_t(k)]->SetCaption(text);
    TLabelTEX* l = letters()[size_t(k)];
    l->SetCaption(text);
    l->SetColor(SchemeColor(kBackground));
    l->Font().Color = SchemeColor(kLetter);
    l->Font().Changed();
  }
}

void TfrmIkmt::ResultsToLabels() {
  const double v[6] = {A1, A2, A3, B1, B2, B3};
  for (int32_t k = 0; k < 6; ++k) labels()[size_t(k)]->SetValueExt(v[k]);
}

void TfrmIkmt::LabelsToResults() {
  const TIShapeSizes v = Sizes();
  A1 = v.A1;
  A2 = v.A2;
  A3 = v.A3;
  B1 = v.B1;
  B2 = v.B2;
  B3 = v.B3;
}

// Any negative point means the centroid, which has a marker number of its own. The way back gives
// -1, so -5 would return as -1.
int32_t TfrmIkmt::MarkerOfInsertPoint(int32_t point) const { return point < 0 ? kIShapeCentroidPoint : point; }

int32_t TfrmIkmt::InsertPointOfMarker(int32_t marker) const {
  return marker == kIShapeCentroidPoint ? -1 : marker;
}

bool TfrmIkmt::ParametersValid() { return IShapeValid(Sizes()); }

void TfrmIkmt::Repair() {
  const TIShapeSizes was = Sizes();
  TIShapeSizes v = was;
  RepairIShape(v);
  const double before[6] = {was.A1, was.A2, was.A3, was.B1, was.B2, was.B3};
  const double after[6] = {v.A1, v.A2, v.A3, v.B1, v.B2, v.B3};
  // Exact comparison is right here: a size that RepairIShape left alone is still the same double,
  // and its edit keeps the text as typed.
  for (int32_t k = 0; k < 6; ++k)
    if (after[k] != before[k]) SetSizeText(labels()[size_t(k)], after[k]);
}

void TfrmIkmt::HideLetters() {
  for (TLabelTEX* l : letters()) HideLetter(l);
}

void TfrmIkmt::DrawShape(TCanvas& c, double alpha) {
  const TIShapeSizes real = Sizes();
  // Everything in pixels from here on, the centroid too.
  const TIShapeSizes v = ScaledIShape(real, IShapeScale(gbElem->Width(), real));
  const TPoint o = PictureCentre();
  const auto local = IShapePoints(v);
  // The sizes are already pixels, so the scale is 1; passing the picture's scale here would apply
  // it twice.
  auto pixel = [&](TShapeXY p) { return ShapeToPixel(o.x, o.y, 1, alpha, p); };
  std::array<TPoint, kIShapePointCount> at;
  for (size_t k = 0; k < at.size(); ++k) at[k] = pixel(local[k]);

  // Marker 0 sits on the picture centre, which is the local origin in the middle of the web.
  PlaceMarker(0, o);
  for (int32_t k = 1; k < kIShapePointCount; ++k) PlaceMarker(k, at[size_t(k)]);

  std::vector<TPoint> outline;
  // The real sizes decide which points form the outline, while the scaled ones give the positions.
  for (int32_t k : IShapeOutline(real)) outline.push_back(at[size_t(k)]);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = SchemeColor(kSolidOutline);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = SchemeColor(kSolidFill);
  c.Polygon(outline);

  // The centroidal axes, 10 px beyond the faces.
  const double w = v.A2 / 2, t = v.B2 / 2;
  const TShapeXY g = local[kIShapeCentroidPoint];
  c.Pen.Style = TPenStyle::psDot;
  c.Brush.Style = TBrushStyle::bsClear;
  // The axes cross in the centroid, but their ends are measured from the web's middle. With b2 =
  // 80 and b1 = 20 pixels, t is 40 and the upper end lies at 40 + 20 + 10 = 70.
  const TShapeXY ends[2][2] = {{{g.x, t + v.B1 + 10}, {g.x, -(t + v.B3) - 10}},
                               {{-(w + v.A1) - 10, g.y}, {w + v.A3 + 10, g.y}}};
  for (const auto& e : ends) {
    const TPoint a = pixel(e[0]), b = pixel(e[1]);
    c.MoveTo(a.x, a.y);
    c.LineTo(b.x, b.y);
  }

  // Letters, centred on their places.
  auto centreOn = [this](TLabelTEX* l, TPoint p) {
    PlaceLetter(l, {p.x - l->Width() / 2, p.y - l->Height() / 2});
  };
  // Both anchors lie 14 px outside the shape on its local axes and turn with it. The remaining
  // letters are offset from them.
  const TPoint a2 = pixel({0, -(t + v.B3) - 14}), b2 = pixel({w + v.A3 + 14, 0});
  centreOn(lbA2, a2);
  centreOn(lbB2, b2);
  // Half the step from point 11 to point 12 slides the a3 letter along the turned lower edge: 60
  // px between the points moves it 30 px from a2. An overhang of 0 has no letter.
  if (real.A3 > 0) centreOn(lbA3, Add(a2, Half(Sub(at[12], at[11]))));
  else HideLetter(lbA3);
  if (real.A1 > 0) centreOn(lbA1, Add(a2, Half(Sub(at[10], at[11]))));
  else HideLetter(lbA1);
  const TPoint flangeEnd = pixel({w + v.A3, 0});
  // The step from flangeEnd to b2 is 14 px along the local x axis, so the letter lands that far
  // out from the middle of p and q. The last shift of (2, -12) is in screen pixels and does not
  // turn.
  auto flangeLetter = [&](TLabelTEX* l, int32_t p, int32_t q) {
    const TPoint mid = Half(Add(at[size_t(p)], at[size_t(q)]));
    centreOn(l, Add(Add(b2, Sub(mid, flangeEnd)), {2, -12}));
  };
  if (real.B3 > 0) {
    flangeLetter(lbB3, 12, 13);
  } else {
    HideLetter(lbB3);
    // These markers were placed by the loop above and are placed again with false now that the
    // flange has no thickness, so this has to come after that loop.
    for (int32_t k : {9, 10, 12, 13}) PlaceMarker(k, at[size_t(k)], false);
  }
  if (real.B1 > 0) {
    flangeLetter(lbB1, 1, 2);
  } else {
    HideLetter(lbB1);
    for (int32_t k : {1, 2, 4, 5}) PlaceMarker(k, at[size_t(k)], false);
  }
  // The a2 letter stays put and the others are nudged relative to it, which needs all of them
  // placed first. Hidden letters are skipped, or the nudge could change the position that marks
  // them as hidden.
  const TPoint web{lbA2->Left(), lbA2->Top()};
  for (TLabelTEX* l : {lbA3, lbA1, lbB3, lbB1}) {
    if (l->Left() == kHiddenLeft) continue;
    const TPoint moved = NudgeLetter({l->Left(), l->Top()}, web);
    l->SetLeft(moved.x);
    l->SetTop(moved.y);
  }
}
