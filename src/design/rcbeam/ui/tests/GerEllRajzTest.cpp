// Protects the beam drawing: the bands it draws with and without design
// results, the zero line, titles and "x" of full and of zero diagrams, the
// mirrored diagrams of a negative diagram sign, the dotted support faces
// (a face between two points does not stop the later supports' faces), the
// support band (hidden end supports, zero widths, a selection, the bracket
// of a redraw of the supports alone), the support records on the highest
// shown band, the labels of the stirrup band (only the governing spacing),
// the labels of a band drawn in two passes giving way and every label in its band,
// an all-zero steel band, the few points a long curve is drawn through, the
// viewport list of the window's pages, and pictures of a two-span chain
// before and after a design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/VirtualViewPort.h"
#include "design/rcbeam/ui/tests/BeamDrawingFixture.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"

namespace {

using namespace beamdraw_test;

const TMertekObj* Q(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// A value as the user's units show it (how the drawing formats is not what these tests protect).
std::string Fmt(const char* key, double v, bool unit = false) {
  std::string s = Q(key)->FormatValue(v, unit);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

bool Near(double a, double b) { return std::abs(a - b) < 1e-9; }

class BeamDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ownUnits = !GetQuantityObject(30);
    if (ownUnits) {
      CreateQuantityObjects();
      savedUnits = CurrentUnits;
      LoadDefaultUnits(CurrentUnits);
      ApplyUnitSystem();
    }
    // Every entry of the colour scheme its own colour, so that a figure's
    // pen tells which slot drew it (slots of one entry still share it).
    savedColors = DrawColors;
    savedPalette = MapPalette;
    savedTextPalette = MapTextPalette;
    for (size_t n = 0; n < DrawColors.colors.size(); ++n) DrawColors.colors[n] = TColor(0x100000 + 0x0101 * n);
    BuildTwoSpanChain(chain);
    d.Chain = &chain;
  }
  void TearDown() override {
    DrawColors = savedColors;
    MapPalette = savedPalette;
    MapTextPalette = savedTextPalette;
    if (!ownUnits) return;
    FreeQuantityObjects();
    CurrentUnits = savedUnits;
  }
  void ShowAll() {
    d.VisibleOptions.fill(1);
    d.LabelOptions.fill(1);
    d.Layout(false, chain.DesignDone);
  }
  void Redraw() {
    dev.figures.clear();
    d.Draw();
  }
  // Figures of a kind that lie inside a band's rectangle (x may run 10 pixels beyond).
  std::vector<const TFigure*> InBand(const std::string& kind, int32_t band) const {
    const TRajzRect& r = d.BandRects[0][size_t(band)];
    std::vector<const TFigure*> out;
    for (const TFigure* f : dev.Of(kind)) {
      bool in = true;
      for (const TPoint2D& p : f->Pts) in = in && p.y >= r.Y1 - 1e-9 && p.y <= r.Y2 + 1e-9;
      if (in) out.push_back(f);
    }
    return out;
  }

  TProgramTextsOpen texts;
  TDrawColorTable savedColors{};
  TMapPalette savedPalette{}, savedTextPalette{};
  bool ownUnits = false;
  TUnitSystem savedUnits{};
  TBeamChain chain;
  TFigureDevice dev;
  TGerEllRajz d{&dev, nullptr};
};

TEST_F(BeamDrawing, LayoutKeepsOrResetsTheOptions) {
  EXPECT_EQ(d.VisibleOptions, kDefaultBandOptions);
  EXPECT_EQ(d.LabelOptions, kDefaultBandOptions);
  EXPECT_FALSE(d.DesignResults);
  // Bands 1, 3, 5 and 6 shown: the page runs from 0 to 3 x 1.35 + 1.
  EXPECT_FLOAT_EQ(d.GetMaxY(0), 5.05f);
  EXPECT_FLOAT_EQ(d.GetMaxX(0), 4.0f);
  EXPECT_FLOAT_EQ(d.GetMinY(1), -0.2f);
  d.VisibleOptions[0] = 1;
  d.Layout(false, true);
  EXPECT_TRUE(d.DesignResults);
  EXPECT_EQ(d.VisibleOptions[0], 1);
  EXPECT_FLOAT_EQ(d.GetMaxY(0), 6.4f);
  d.ClearResults(true);
  EXPECT_FALSE(d.DesignResults);
  EXPECT_EQ(d.VisibleOptions[0], 1);
  d.ClearResults(false);
  EXPECT_EQ(d.VisibleOptions, kDefaultBandOptions);
  EXPECT_FLOAT_EQ(d.GetMaxY(0), 5.05f);
  EXPECT_EQ(d.FrameFlags[6], 0);
}

TEST_F(BeamDrawing, WithoutResultsTheForceBandsTheirGridFramesAndTitles) {
  Redraw();
  const std::array<bool, 7> bands{false, true, false, true, false, true, true};
  EXPECT_EQ(d.Drawn.Bands, bands);
  // Seven grid lines in each shown band below the supports, a dotted frame
  // round each of them (never round the support band).
  int grid = 0, frames = 0;
  for (const TFigure* f : dev.Of("Line")) grid += f->Pen == d.Colors[15];
  for (const TFigure* f : dev.Of("Rect")) frames += f->Pen == d.Colors[15] && f->Style == TPenStyle::psDot;
  EXPECT_EQ(grid, 21);
  EXPECT_EQ(frames, 3);

  // The moment band (2.7 .. 3.7) spans ±90: zero line at 3.2 from 10
  // pixels left of the band to 10 right of it; the title ends 15 pixels
  // left of the band with its top h/2 = 0.06 above the zero level; "x" 15
  // pixels right of the band.
  const std::string title = DocumentText(1382) + " [" + Q("MOMENT")->GetUnitName() + "]";
  const TFigure* t = dev.TextOf(title);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->Pts[0].x + 0.06 * double(title.size()), -0.15, 1e-9);
  EXPECT_NEAR(t->Pts[0].y, 3.26, 1e-9);
  bool zeroLine = false;
  for (const TFigure* f : dev.Of("Line"))
    zeroLine = zeroLine || (f->Pen == d.Colors[1] && Near(f->Pts[0].y, 3.2) && Near(f->Pts[1].y, 3.2) &&
                            Near(f->Pts[0].x, -0.1) && Near(f->Pts[1].x, 4.1));
  EXPECT_TRUE(zeroLine);
  int xs = 0;
  for (const TFigure* f : dev.Of("Text"))
    if (f->Text == "x") {
      ++xs;
      EXPECT_NEAR(f->Pts[0].x, 4.15, 1e-9);
    }
  // "x" in the shear and moment bands; the torsion band is zero everywhere.
  EXPECT_EQ(xs, 2);

  // Torsion zero everywhere: range (0, 0), no zero line, the title at the
  // band's middle (0.5 + 0.06).
  const std::string tt = DocumentText(1381) + " [" + Q("MOMENT")->GetUnitName() + "]";
  const TFigure* tor = dev.TextOf(tt);
  ASSERT_NE(tor, nullptr);
  EXPECT_NEAR(tor->Pts[0].y, 0.56, 1e-9);
  for (const TFigure* f : InBand("Line", kBandTorsion))
    EXPECT_FALSE(f->Pen == d.Colors[1] && Near(f->Pts[0].y, f->Pts[1].y)) << "zero line in the torsion band";
  // The moment labels of the moment band: the support minimum and the two
  // span maxima (equal texts at different places are both kept).
  int maxima = 0, minima = 0;
  for (const std::string& s : dev.Texts()) {
    maxima += s == Fmt("MOMENT", 50.625);
    minima += s == Fmt("MOMENT", -90);
  }
  EXPECT_EQ(maxima, 2);
  EXPECT_EQ(minima, 1);
}

TEST_F(BeamDrawing, AChainWithoutPointsOrResultsDrawsOnlyItsFrames) {
  // A chain that could not be loaded (no points, no supports), shown with
  // every band and the design-results flag but no curves: grid and frames
  // only, no curve, no support record, nothing read past an array.
  TBeamChain empty;
  d.Chain = &empty;
  d.VisibleOptions.fill(1);
  d.Layout(false, true);
  Redraw();
  EXPECT_TRUE(dev.Of("Polyline").empty());
  EXPECT_TRUE(dev.Of("Polygon").empty());
  EXPECT_TRUE(d.SupportRefPoints.empty());
  EXPECT_EQ(dev.Of("Rect").size(), 6u);
  // Points and supports but a design flag without curves: the result
  // bands draw their axes and titles, no curve.
  d.Chain = &chain;
  Redraw();
  for (int32_t b : {kBandTorsionSteel, kBandStirrups, kBandLongitudinal}) EXPECT_TRUE(InBand("Polyline", b).empty()) << b;
  EXPECT_EQ(d.SupportRefPoints.size(), 3u);
}

TEST_F(BeamDrawing, TheOtherBendingPlaneNamesItsShearAndMoment) {
  // Plane byte 1 (Qy-Mz): diagram types 2 and 6, titled V_y and M_z.
  SetParamsHeight(chain.Request.Params, 0.5, 1);
  Redraw();
  for (int32_t id : {1379, 1383})
    EXPECT_NE(dev.TextOf(DocumentText(id) + " [" + Q(id == 1379 ? "FORCE" : "MOMENT")->GetUnitName() + "]"), nullptr)
        << id;
  EXPECT_EQ(dev.TextOf(DocumentText(1382) + " [" + Q("MOMENT")->GetUnitName() + "]"), nullptr);
  // The window's own record, when it gives one, is the one read.
  TBeamDesignRec windowParams{};
  TGerParamRec p;
  p.SetH(0.5);
  p.SetPlaneByte(0);
  windowParams = p.ToModel();
  d.Params = &windowParams;
  Redraw();
  EXPECT_NE(dev.TextOf(DocumentText(1382) + " [" + Q("MOMENT")->GetUnitName() + "]"), nullptr);
}

TEST_F(BeamDrawing, ANegativeSignMirrorsTheDiagramsAndPutsMinimaAbove) {
  d.LabelOptions[kBandShear] = 0;
  Redraw();
  const auto curves = [&] {
    std::vector<std::vector<TPoint2D>> out;
    for (const TFigure* f : InBand("Polyline", kBandMoment))
      if (f->Width == 2) out.push_back(f->Pts);
    return out;
  };
  const std::vector<std::vector<TPoint2D>> plus = curves();
  const TFigure* minLabel = dev.TextOf(Fmt("MOMENT", -90));
  ASSERT_NE(minLabel, nullptr);
  const double belowTop = minLabel->Pts[0].y;

  int32_t sign = -1;
  d.DiagramSign = &sign;
  Redraw();
  const std::vector<std::vector<TPoint2D>> minus = curves();
  ASSERT_EQ(plus.size(), 2u);
  ASSERT_EQ(minus.size(), 2u);
  // Zero at 3.2: every point of each curve is mirrored about it.
  for (size_t c = 0; c < 2; ++c) {
    ASSERT_EQ(plus[c].size(), minus[c].size());
    for (size_t i = 0; i < plus[c].size(); ++i) {
      EXPECT_NEAR(plus[c][i].x, minus[c][i].x, 1e-12);
      EXPECT_NEAR(plus[c][i].y - 3.2, 3.2 - minus[c][i].y, 1e-9);
    }
  }
  // The support minimum -90 is drawn at +90 (the band's top, 3.7): its
  // label would stand above it, out of the band, so it hangs 15/4 pixels
  // below it: 3.7 - 0.0375. With the sign +1 it would hang below -90 (the
  // band's bottom, 2.7) and stands 15/4 pixels + h above it: 2.7 + 0.0375
  // + 0.12. (Which side each kind takes by the sign is the placement's own
  // test; here the labels stay in their band either way.)
  const TFigure* mirrored = dev.TextOf(Fmt("MOMENT", -90));
  ASSERT_NE(mirrored, nullptr);
  EXPECT_NEAR(belowTop, 2.7 + 0.0375 + 0.12, 1e-9);
  EXPECT_NEAR(mirrored->Pts[0].y, 3.7 - 0.0375, 1e-9);
}

TEST_F(BeamDrawing, SupportFacesAreMarkedDownToTheZeroLevel) {
  d.LabelOptions.fill(0);
  const auto faceLines = [&](int32_t band) {
    std::vector<double> xs;
    for (const TFigure* f : InBand("Line", band))
      if (f->Style == TPenStyle::psDot && f->Pen == d.Colors[16]) xs.push_back(f->Pts[0].x);
    std::sort(xs.begin(), xs.end());
    return xs;
  };
  Redraw();
  // Faces at 0 and 0.25, 5.75 and 6.25, 11.75 and 12 (x 4/12 in the band),
  // once for the minimum and once for the maximum curve.
  std::vector<double> expected;
  for (double x : {0.0, 0.25, 5.75, 6.25, 11.75, 12.0}) expected.insert(expected.end(), 2, x / 3);
  std::sort(expected.begin(), expected.end());
  for (int32_t band : {kBandShear, kBandMoment}) {
    const std::vector<double> got = faceLines(band);
    ASSERT_EQ(got.size(), expected.size()) << "band " << band;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9);
  }
  // The inner support's right face at 6.3 falls between two points: it gets
  // no mark, and the last support still gets both of its own.
  chain.Supports[1].ActualRight = 0.3;
  Redraw();
  expected.clear();
  for (double x : {0.0, 0.25, 5.75, 11.75, 12.0}) expected.insert(expected.end(), 2, x / 3);
  std::sort(expected.begin(), expected.end());
  const std::vector<double> got = faceLines(kBandMoment);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9);
}

TEST_F(BeamDrawing, SupportBandBeamSupportsAndDimensions) {
  Redraw();
  // Band 6 is (0, 4.05, 4, 5.05); the beam 0.5 deep over 12 m at 4/12:
  // o = 4 x 0.5 / 12 + 0.25 = 0.41667, top 4.05 + o, bottom 4.3.
  const std::vector<const TFigure*> beams = dev.Of("Polygon");
  ASSERT_EQ(beams.size(), 1u);
  EXPECT_EQ(beams[0]->Brush, d.Colors[12]);
  EXPECT_NEAR(beams[0]->Pts[0].y, 4.05 + 0.25 + 1.0 / 6, 1e-9);
  EXPECT_NEAR(beams[0]->Pts[2].y, 4.30, 1e-9);
  const auto triangles = [&] {
    int n = 0;
    for (const TFigure* f : dev.Of("Polyline")) n += f->Pts.size() == 4 && f->Pts[0].y > 4.05;
    return n;
  };
  EXPECT_EQ(triangles(), 3);
  // Clear spans 6 - 0.25 - 0.25 = 5.5 twice; support widths 0.25 (the
  // outer ones' inner halves) and 0.5.
  const std::vector<std::string> t = dev.Texts();
  EXPECT_EQ(std::count(t.begin(), t.end(), Fmt("BEAMLENGTH", 5.5, true)), 2);
  EXPECT_EQ(std::count(t.begin(), t.end(), Fmt("BEAMLENGTH", 0.5, true)), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), Fmt("BEAMLENGTH", 0.25, true)), 2);
  // The span text centred between the faces, standing above the dimension
  // line (4.05 + 0.8 = 4.85) by 0.75 x 15 pixels + h.
  const TFigure* span = dev.TextOf(Fmt("BEAMLENGTH", 5.5, true));
  const double w = 0.06 * double(Fmt("BEAMLENGTH", 5.5).size());
  EXPECT_NEAR(span->Pts[0].x, (0.25 / 3 + 5.75 / 3 - w) / 2, 1e-9);
  EXPECT_NEAR(span->Pts[0].y, 4.85 + 0.1125 + 0.12, 1e-9);
}

TEST_F(BeamDrawing, SupportBandAddedEndsZeroWidthsAndSelection) {
  // Supports added at the chain's ends are not drawn; the inner one has no width.
  chain.Supports[0] = {0, 0, 0, 0, 0};
  chain.Supports[2] = {chain.Supports[2].Point, 0, 0, 0, 0};
  chain.Supports[1].ActualLeft = chain.Supports[1].ActualRight = 0;
  chain.StartSupportAdded = chain.EndSupportAdded = true;
  std::vector<uint8_t> selected{0, 1, 0};
  d.SupportSelected = &selected;
  Redraw();
  int triangles = 0, selectedFaces = 0, selectedTriangles = 0;
  for (const TFigure* f : dev.Of("Polyline"))
    if (f->Pts.size() == 4 && f->Pts[0].y > 4.05) {
      ++triangles;
      selectedTriangles += f->Pen == DrawColor(3);
      EXPECT_NEAR(f->Pts[0].x, 2.0, 1e-9);
    }
  for (const TFigure* f : InBand("Line", kBandSupports))
    selectedFaces += f->Pen == DrawColor(3) && f->Width == 2 && f->Style == TPenStyle::psSolid;
  EXPECT_EQ(triangles, 1);
  EXPECT_EQ(selectedTriangles, 1);
  EXPECT_EQ(selectedFaces, 2);  // both faces on the axis
  // Only the two clear spans of 6 m are written, no support width.
  const std::vector<std::string> t = dev.Texts();
  EXPECT_EQ(std::count(t.begin(), t.end(), Fmt("BEAMLENGTH", 6, true)), 2);
  for (const std::string& s : t) EXPECT_NE(s, Fmt("BEAMLENGTH", 0, true));

  // The supports redrawn alone: inside the device's bracket, no texts.
  dev.figures.clear();
  d.DrawSupportBand(kBandSupports, true, false);
  EXPECT_EQ(dev.begins, 1);
  EXPECT_EQ(dev.ends, 1);
  EXPECT_TRUE(dev.Of("Text").empty());
  EXPECT_FALSE(dev.Of("Line").empty());
}

TEST_F(BeamDrawing, SupportRecordsOnTheHighestShownBand) {
  d.VisibleOptions[kBandSupports] = 0;
  d.Layout(false, false);
  Redraw();
  EXPECT_FALSE(d.Drawn.Bands[kBandSupports]);
  EXPECT_FLOAT_EQ(d.GetMaxY(0), 3.7f);
  // The moment band (2.7 .. 3.7): yMid = 2.7 + (o + 0.25)/2 with o = 0.41667.
  ASSERT_EQ(d.SupportRefPoints.size(), 3u);
  const double yMid = 2.7 + (1.0 / 6 + 0.5) / 2;
  EXPECT_NEAR(d.SupportRefPoints[1].X, 2.0, 1e-9);
  EXPECT_NEAR(d.SupportRefPoints[1].Y, yMid, 1e-9);
  EXPECT_NEAR(d.SupportRects[1].X1, 5.75 / 3, 1e-9);
  EXPECT_NEAR(d.SupportRects[1].X2, 6.25 / 3, 1e-9);
  EXPECT_NEAR(d.SupportRects[1].Y1, 2.7, 1e-9);
  EXPECT_NEAR(d.SupportRects[1].Y2, yMid, 1e-9);
}

TEST_F(BeamDrawing, WithResultsEveryBandAndOnlyTheGoverningSpacingLabelled) {
  FakeDesign(chain);
  ShowAll();
  Redraw();
  for (int32_t b = 0; b < 7; ++b) EXPECT_TRUE(d.Drawn.Bands[size_t(b)]) << b;
  // Band 2 (2.7 .. 3.7): labels of t18 only (0.3 and 0.15); the 0.15 of t3
  // at x 0.5 is drawn as a curve but never written.
  const TRajzRect& r2 = d.BandRects[0][kBandStirrups];
  std::vector<std::string> labels;
  for (const TFigure* f : dev.Of("Text"))
    if (f->Pts[0].x > r2.X1 && f->Pts[0].x < r2.X2 && f->Pts[0].y > r2.Y1 && f->Pts[0].y < r2.Y2 + 0.2)
      labels.push_back(f->Text);
  std::sort(labels.begin(), labels.end());
  std::vector<std::string> expected{Fmt("XSECTIONSIZE", 0.15), Fmt("XSECTIONSIZE", 0.3)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(labels, expected);
  // The design shear over the shear band, the design moments over the moment band.
  int shear = 0, moments = 0;
  for (const TFigure* f : InBand("Polyline", kBandShear)) shear += f->Pen == d.Colors[40] || f->Pen == d.Colors[41];
  // (The reduced envelope shares their colour; with results it is drawn 1 wide.)
  for (const TFigure* f : InBand("Polyline", kBandMoment))
    moments += (f->Pen == d.Colors[17] || f->Pen == d.Colors[18]) && f->Width == 2;
  EXPECT_EQ(shear, 2);
  EXPECT_EQ(moments, 2);
  // The steel label of t6 (-|As| below zero) is written as a magnitude.
  EXPECT_NE(dev.TextOf(Fmt("AREA", 50.625e-5)), nullptr);
}

// After a design the shear band is drawn twice (the forces, then the design
// shear): the labels of both passes give way to each other, and no label of
// any band hangs out of its band.
TEST_F(BeamDrawing, TheLabelsOfABandGiveWayAcrossItsPassesAndStayInIt) {
  FakeDesign(chain);
  ShowAll();
  Redraw();
  for (int32_t b = 0; b < kBandSupports; ++b) {
    SCOPED_TRACE("band " + std::to_string(b));
    const TRajzRect& r = d.BandRects[0][size_t(b)];
    const std::vector<TTexRec>& labels = d.Drawn.Labels[size_t(b)];
    for (size_t i = 0; i < labels.size(); ++i) {
      const TTexRec& t = labels[i];
      EXPECT_GE(t.X, r.X1 - 1e-9) << t.Text;
      EXPECT_LE(t.X + t.Width, r.X2 + 1e-9) << t.Text;
      EXPECT_GE(t.Y - t.Height, r.Y1 - 1e-9) << t.Text;
      EXPECT_LE(t.Y, r.Y2 + 1e-9) << t.Text;
      for (size_t j = 0; j < i; ++j) {
        const TTexRec& u = labels[j];
        const bool overlap = t.X < u.X + u.Width && u.X < t.X + t.Width && t.Y - t.Height < u.Y && u.Y - u.Height < t.Y;
        EXPECT_FALSE(overlap) << t.Text << " over " << u.Text;
      }
    }
  }
  // The start of the chain: the shear force's 45 (case 1, 3qL/8) and the
  // design shear's 45 (curve 24) at the same point: written once.
  const TRajzRect& shear = d.BandRects[0][kBandShear];
  int fortyFive = 0;
  for (const TFigure* f : dev.Of("Text"))
    fortyFive += f->Text == Fmt("FORCE", 45) && f->Pts[0].y > shear.Y1 && f->Pts[0].y <= shear.Y2 + 1e-9;
  EXPECT_EQ(fortyFive, 1);
  // The steel band runs from -90e-5 to 90e-5 (1 high). The upper steel's
  // maximum 90e-5 (curve 7 at 6 m) lies on its top edge; standing above
  // its point it would reach into the band above, so it hangs 15/4 pixels
  // (0.0375) below it. The lower steel's minimum -50.625e-5 lies
  // (90 - 50.625) / 180 = 0.21875 over the bottom and hangs 0.0375 below
  // it, inside the band: it stays where it was.
  const TRajzRect& steel = d.BandRects[0][kBandLongitudinal];
  const TTexRec *upper = nullptr, *lower = nullptr;
  for (const TTexRec& t : d.Drawn.Labels[kBandLongitudinal]) {
    if (t.Text == Fmt("AREA", 90e-5)) upper = &t;
    if (t.Text == Fmt("AREA", 50.625e-5)) lower = &t;
  }
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NEAR(upper->Y, steel.Y2 - 0.0375, 1e-6);  // the range comes from float curves
  EXPECT_FALSE(upper->Above);
  EXPECT_NEAR(lower->Y, steel.Y1 + 0.21875 - 0.0375, 1e-6);
}

TEST_F(BeamDrawing, AllZeroSteelBandSitsOnItsBottomWithZeroLineAndX) {
  FakeDesign(chain);
  for (auto& c : chain.ResultCurves) std::fill(c.begin(), c.end(), 0.0f);
  for (auto& list : chain.ResultLabels)
    for (TLokMinMaxRec& l : list) l.Value = 0;
  chain.ResultMin.fill(0);
  chain.ResultMax.fill(0);
  ShowAll();
  Redraw();
  const TRajzRect& r = d.BandRects[0][kBandLongitudinal];
  // Range (0, 0), scale 1: every curve on the band's bottom edge.
  int curves = 0;
  for (const TFigure* f : InBand("Polyline", kBandLongitudinal)) {
    ++curves;
    for (const TPoint2D& p : f->Pts) EXPECT_NEAR(p.y, r.Y1, 1e-12);
  }
  EXPECT_EQ(curves, 12);
  bool zeroLine = false, x = false;
  for (const TFigure* f : dev.Of("Line"))
    zeroLine = zeroLine || (f->Pen == d.Colors[1] && Near(f->Pts[0].y, r.Y1) && Near(f->Pts[1].y, r.Y1) &&
                            Near(f->Pts[0].x, -0.1));
  for (const TFigure* f : dev.Of("Text")) x = x || (f->Text == "x" && Near(f->Pts[0].y, r.Y1 + 0.06));
  EXPECT_TRUE(zeroLine);
  EXPECT_TRUE(x);
  // No label of zero anywhere: the steel labels of the run lie on zero curves
  // here, and a moment label of 0 at the chain's start is not written either.
  chain.ForceLabels[9].push_back({0.0, 0.0, 0, 0});
  Redraw();
  for (const std::string& s : dev.Texts()) {
    EXPECT_NE(s, "0");
    EXPECT_NE(s, Fmt("MOMENT", 0));
    EXPECT_NE(s, Fmt("AREA", 0));
  }
}

TEST_F(BeamDrawing, ALongCurveIsDrawnThroughAFewPointsPerPixelColumn) {
  // Half a million points over 12 m; the band is 400 pixels wide.
  const size_t n = 500000;
  chain.ReducedPoints.Resize(n, 1);
  for (size_t i = 0; i < n; ++i) {
    const double x = 12.0 * double(i) / double(n - 1);
    chain.ReducedPoints.X[i] = x;
    chain.ReducedPoints.At(i, 1) = TwoSpanForces(x, 20 + 5 * std::sin(double(i)), x > 6);
  }
  chain.PlainPoints = chain.ReducedPoints;
  FillEnvelopes(chain);
  for (auto& l : chain.ForceLabels) l.clear();
  Redraw();
  // Shear, moment and torsion bands, four curves each: at most a lowest and
  // a highest point in each of about 401 columns per curve.
  EXPECT_GT(d.Drawn.CurvePoints, 12 * 400);
  EXPECT_LE(d.Drawn.CurvePoints, 12 * 2 * 402);
}

TEST_F(BeamDrawing, ZoomedInOnlyTheSeenPartOfACurveIsDrawn) {
  d.LabelOptions.fill(0);
  const auto momentCurves = [&] {
    std::vector<std::vector<TPoint2D>> out;
    for (const TFigure* f : InBand("Polyline", kBandMoment))
      if (f->Width == 2) out.push_back(f->Pts);
    return out;
  };
  Redraw();
  const std::vector<std::vector<TPoint2D>> whole = momentCurves();
  // The window shows x 1 .. 2 of the band (chain 3 m .. 6 m) on a screen:
  // the curves run from the point before it to the point after it
  // (0.25 m = 1/12 of a unit apart), the same points as drawn whole.
  dev.SetWindowEx(1, 1.0, 2.5, 2.0, 4.0);
  dev.showsWindowOnly = true;
  Redraw();
  const std::vector<std::vector<TPoint2D>> seen = momentCurves();
  ASSERT_EQ(whole.size(), 2u);
  ASSERT_EQ(seen.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    ASSERT_FALSE(seen[c].empty());
    EXPECT_LT(seen[c].size(), whole[c].size() / 2);
    EXPECT_NEAR(seen[c].front().x, 1.0 - 1.0 / 12, 1e-9);
    EXPECT_NEAR(seen[c].back().x, 2.0 + 1.0 / 12, 1e-9);
    for (const TPoint2D& p : seen[c]) {
      bool found = false;
      for (const TPoint2D& q : whole[c]) found = found || (Near(p.x, q.x) && Near(p.y, q.y));
      EXPECT_TRUE(found) << p.x << "," << p.y;
    }
  }
}

TEST_F(BeamDrawing, ZoomedInOnlyTheSeenSupportsAreDrawn) {
  // The window shows the middle support only (band x 1.8 .. 2.2): one
  // triangle, and of the texts only those that reach into the window.
  dev.SetWindowEx(1, 1.8, 3.8, 2.2, 5.2);
  dev.showsWindowOnly = true;
  Redraw();
  int triangles = 0;
  for (const TFigure* f : dev.Of("Polyline"))
    if (f->Pts.size() == 4 && f->Pts[0].y > 4.05) {
      ++triangles;
      EXPECT_NEAR(f->Pts[0].x, 2.0, 1e-9);
    }
  EXPECT_EQ(triangles, 1);
  EXPECT_NE(dev.TextOf(Fmt("BEAMLENGTH", 0.5, true)), nullptr);
  EXPECT_EQ(dev.TextOf(Fmt("BEAMLENGTH", 5.5, true)), nullptr);  // the spans' texts lie beside the window
  for (const TFigure* f : dev.Of("Text")) {
    if (f->Pts[0].y < 4.05) continue;  // the other bands' titles are written whole
    EXPECT_LE(f->Pts[0].x, 2.2) << f->Text;
    EXPECT_GE(f->Pts[0].x + 0.06 * double(f->Text.size()), 1.8) << f->Text;
  }
}

TEST(BeamDrawingViewPort, PagesSwitchAndKeepTheUsersWindow) {
  TFigureDevice dev;
  dev.AddViewport(0, 0, 799, 1199, 0, 0, 1, 1);
  dev.AddViewport(0, 0, 799, 1199, 0, 0, 1, 1);
  TVirtualViewPort vp;
  EXPECT_EQ(vp.List.size(), 3u);
  EXPECT_EQ(vp.Current, 2);
  EXPECT_EQ(vp.Add(-0.4, -0.25, 4.4, 5.3), 3);
  EXPECT_EQ(vp.Add(-0.2, -0.2, 1.6, 0.8), 4);
  double x1, y1, x2, y2;
  ASSERT_TRUE(vp.GetWindow(3, x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, -0.4);
  EXPECT_DOUBLE_EQ(y1, -0.25);
  EXPECT_DOUBLE_EQ(x2, 4.4);
  EXPECT_DOUBLE_EQ(y2, 5.3);
  EXPECT_FALSE(vp.GetWindow(5, x1, y1, x2, y2));

  dev.SetFitMode(1);
  vp.Select(3, dev);
  EXPECT_EQ(dev.CurrentViewport, 2);
  EXPECT_DOUBLE_EQ(dev.Vp.XMin, -0.4);
  EXPECT_DOUBLE_EQ(dev.Vp.YMax, 5.3);
  // The user pans; switching to page 1 keeps the panned window in entry 3.
  dev.PanWindow(1, 0);
  EXPECT_EQ(vp.Switch(4, dev), 3);
  EXPECT_DOUBLE_EQ(dev.Vp.XMin, -0.2);
  ASSERT_TRUE(vp.GetWindow(3, x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, 0.6);
  EXPECT_DOUBLE_EQ(x2, 5.4);
  // A picture device keeps the window it was given.
  dev.Options |= kOptMetafile;
  dev.SetWindowEx(1, 0, 0, 2, 2);
  vp.Select(3, dev);
  EXPECT_DOUBLE_EQ(dev.Vp.XMax, 2);
  EXPECT_EQ(vp.Current, 4);
}

// Pictures of the two-span chain as the window shows it, before and after
// a design, written beside the build's programs.
TEST_F(BeamDrawing, PicturesBeforeAndAfterADesign) {
  ApplyColorScheme(0, 0);  // the screen colours of the program's settings
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      FakeDesign(chain);
      d.VisibleOptions.fill(1);
      d.LabelOptions.fill(1);
      d.Layout(false, true);
    }
    TBitmap b;
    b.SetSize(1000, pass == 0 ? 800 : 1250);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
    TPnlPaintDevice pdev;
    pdev.Create(&b.Canvas(), b.Width(), b.Height(), false);
    // The window's page: the extent widened by 10 % of its width and 5 % of its height on each side.
    const double w = d.GetMaxX(0) - d.GetMinX(0), h = d.GetMaxY(0) - d.GetMinY(0);
    pdev.SetWindowEx(0, d.GetMinX(0) - 0.1 * w, d.GetMinY(0) - 0.05 * h, d.GetMaxX(0) + 0.1 * w,
                     d.GetMaxY(0) + 0.05 * h);
    TGerEllRajz pd(&pdev, nullptr);
    pd.Chain = &chain;
    pd.VisibleOptions = d.VisibleOptions;
    pd.LabelOptions = d.LabelOptions;
    pd.Layout(false, d.DesignResults);
    pd.Draw();
    b.SaveToPng(std::string(KORVAN_BIN_DIR) + (pass == 0 ? "/../beam-drawing-forces.png" : "/../beam-drawing-design.png"));
    int beam = 0, curves = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TColor c = b.Pixel(x, y);
        beam += c == (pd.Colors[12] & 0xFFFFFF);
        curves += c == (pd.Colors[7] & 0xFFFFFF);
      }
    EXPECT_GT(beam, 1000) << pass;
    EXPECT_GT(curves, 500) << pass;
    EXPECT_GT(pd.Drawn.TextsWritten, 5) << pass;
  }
}

// The design moments come from the run in the design's sign (the stored
// moment times the chain's moment sign). An element whose local z points
// down gives them the other sign than its stored forces; the drawing turns
// them back, so that they lie over the force diagram as with z upwards
// (same figures, same band range), not mirrored against it.
TEST_F(BeamDrawing, DesignMomentsOfADownwardLocalZLieOverTheForces) {
  FakeDesign(chain);
  ShowAll();
  const auto designMoments = [&] {
    Redraw();
    std::vector<std::vector<TPoint2D>> out;
    for (const TFigure* f : InBand("Polyline", kBandMoment))
      if ((f->Pen == d.Colors[17] || f->Pen == d.Colors[18]) && f->Width == 2) out.push_back(f->Pts);
    return out;
  };
  const std::vector<std::vector<TPoint2D>> up = designMoments();
  ASSERT_EQ(up.size(), 2u);
  // The same forces designed with the moment sign -1: curves 4 and 5 negated.
  chain.Request.MomentSign = -1;
  for (size_t k : {size_t(3), size_t(4)}) {
    for (float& v : chain.ResultCurves[k]) v = -v;
    const double lo = chain.ResultMin[k];
    chain.ResultMin[k] = -chain.ResultMax[k];
    chain.ResultMax[k] = -lo;
  }
  const std::vector<std::vector<TPoint2D>> down = designMoments();
  ASSERT_EQ(down.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    ASSERT_EQ(up[c].size(), down[c].size()) << c;
    for (size_t i = 0; i < up[c].size(); ++i) {
      EXPECT_NEAR(up[c][i].x, down[c][i].x, 1e-12) << c << " " << i;
      EXPECT_NEAR(up[c][i].y, down[c][i].y, 1e-12) << c << " " << i;
    }
  }
}

}  // namespace
