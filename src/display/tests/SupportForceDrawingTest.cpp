// The nodal support force drawing on a frame run through the real analysis:
// its arrows, end-on crosses and moment arcs against the stored reactions,
// the labels of one case and of an envelope, a zero resultant, and the
// support symbols coloured by value.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/ResultDrawings.h"
#include "display/SupportForceDrawing.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/ResultLabels.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

// Keeps the straight strokes with their pen colour and the texts with their place.
class TForceDevice : public TRecordingDevice {
 public:
  struct TStroke {
    double x1, y1, x2, y2;
    TColor colour;
  };
  struct TText {
    std::string text;
    double x, y;
    int32_t h, v;
  };
  std::vector<TStroke> strokes;
  std::vector<TText> texts;
  int arcs = 0;
  bool finite = true;
  TForceDevice() : TRecordingDevice(400, 300) { SetWindow(-3, -3, 12, 6); }
  void Line(double x1, double y1, double x2, double y2) override {
    finite = finite && std::isfinite(x1 + y1 + x2 + y2);
    strokes.push_back({x1, y1, x2, y2, Pen.Color});
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    for (int32_t i = 0; i < n; ++i) finite = finite && std::isfinite(p[i].x + p[i].y);
  }
  void Polygon(int32_t n, const TPoint2D* p) override { Polyline(n, p); }
  void Arc(double x, double y, double, double, double r) override {
    finite = finite && std::isfinite(x + y + r);
    ++arcs;
  }
  void TextOut(const std::string& t, double x, double y, double) override {
    texts.push_back({t, x, y, TextAlignH, TextAlignV});
  }
  void Reset() {
    strokes.clear();
    texts.clear();
    arcs = 0;
    finite = true;
  }
  std::vector<TStroke> InColour(TColor c) const {
    std::vector<TStroke> out;
    for (const TStroke& s : strokes)
      if (s.colour == c) out.push_back(s);
    return out;
  }
};

// Support results given by the test: one record per result number.
class TGivenSupportForces : public TViewResultObjects {
 public:
  std::vector<TSupportForceValues> byResult;
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  void SupportForces(int64_t, int32_t result, std::vector<TSupportForceValues>& f) const override {
    f.clear();
    if (result >= 1 && size_t(result) <= byResult.size()) f.push_back(byResult[size_t(result - 1)]);
  }
};

class SupportForceDrawing : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    analysed::BuildFrame(model.db);
    fixture::AddLoadCases(model.db, 3);  // case 3 loads nothing
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    RequestViewResults(model.db, 1, 0, 42);
    // Scales the model holds already (kept by the view): lengths read in value units.
    for (int32_t i = 0; i < kResultIdCount; ++i) model.db.ModelSettings.ResultScales[i] = 1;
    OpenFrontView();
    // The support symbols themselves are the model drawing's: left out, only the results show.
    view->SetSwitch(13, 0);
    view->SetSwitch(31, 1);
    view->SetSwitch(56, 0);
  }
  // Shows a component of a result (linear static) in a display kind and draws one support.
  void Draw(int32_t component, int32_t result, uint8_t displayKind, int32_t support, uint8_t envelope = 0) {
    view->SetResultCase(1, result, true, envelope, 1);
    view->SetComponent(component);
    view->SetDisplayKind(displayKind);
    view->UpdateLayerCount();
    if (displayKind != 1) {
      view->ClearResultBuffers();
      view->BuildResultBuffers();
    }
    drawing = std::make_unique<TDrawCsTamIge>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
    dev.Reset();
    drawing->DrawSupport(support, false);
  }
  float Stored(int32_t support, int32_t result, int32_t component) {
    std::vector<TSupportForceValues> f;
    BindStoreResultObjects(&model.db, 1, 0)->SupportForces(support, result, f);
    if (f.empty()) return 0;
    return component < 48 ? f[0].v[component - 42] : f[0].Resultant[component - 48];
  }
  TColor BandPen(double v) const { return ScaleColor(view->DrawResults()->ColourOf(v)); }
  // The label of a value in the unit the drawing took for the shown component.
  std::string Label(double v) const { return drawing->Unit->FormatValue(v, false); }
  TForceDevice dev;
  std::unique_ptr<TDrawCsTamIge> drawing;
};

// Seen in the X-Z plane a force along x or z is an arrow whose head is the symbol's end and
// whose shaft is |F| symbol pixels long, pointing the way the reaction acts; seen from above
// a force along z points into the screen and is a cross; a moment about y is an arc in the
// X-Z plane; each labelled with the stored value.
TEST_F(SupportForceDrawing, NodalReactionsAreArrowsCrossesAndArcsOfTheStoredValues) {
  struct Case {
    int32_t component;
    uint8_t viewKind;
    enum { Arrow, Cross, Arc } figure;
  };
  const Case cases[] = {{42, kViewXZ, Case::Arrow}, {44, kViewXZ, Case::Arrow}, {44, kViewXY, Case::Cross},
                        {46, kViewXZ, Case::Arc}, {42, kViewXY, Case::Arrow}};
  const double px = dev.PixelsToWorldX(1);
  int drawn = 0;
  for (const int32_t result : {1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "result " << result << " component " << c.component);
      const int32_t support = 1;  // under node 1, held in every direction
      const float v = Stored(support, result, c.component);
      if (!(std::fabs(v) > 1e-3)) continue;  // the vertical load of case 1 has no x reaction
      ++drawn;
      view->SetViewKind(c.viewKind);
      Draw(c.component, result, 1, support);
      const auto pen = dev.InColour(BandPen(v));
      ASSERT_TRUE(dev.finite);
      if (c.figure == Case::Arrow) {
        ASSERT_EQ(pen.size(), 1u);
        TSupportSymbolAxes axes;
        view->SupportSymbolAxes(false, support, 1, &dev, axes);
        const TVector3 tip = axes.Segments[size_t(c.component - 42)][1];
        EXPECT_NEAR(pen[0].x2, tip.x, 1e-9);
        EXPECT_NEAR(pen[0].y2, c.viewKind == kViewXZ ? tip.z : tip.y, 1e-9);
        // The shaft runs along the support's axis, the way the reaction acts.
        const double along = c.component == 42 ? pen[0].x2 - pen[0].x1 : pen[0].y2 - pen[0].y1;
        const double across = c.component == 42 ? pen[0].y2 - pen[0].y1 : pen[0].x2 - pen[0].x1;
        EXPECT_NEAR(across, 0, 1e-9);
        EXPECT_NEAR(along, v * px * view->DrawResults()->RaiseScale(c.component), 1e-9 * std::fabs(along) + 1e-12);
      } else if (c.figure == Case::Cross) {
        ASSERT_EQ(pen.size(), 2u);
        EXPECT_NEAR(std::fabs(pen[0].x2 - pen[0].x1), 8 * px, 1e-9);
        EXPECT_EQ(dev.arcs, 0);
      } else {
        EXPECT_EQ(dev.arcs, 1);
      }
      ASSERT_EQ(dev.texts.size(), 1u);
      EXPECT_EQ(dev.texts[0].text, Label(v));
    }
  EXPECT_EQ(drawn, 8);
}

// The resultant force points along the sum of the support's axes times their forces, its
// head one unit from the node along it.
TEST_F(SupportForceDrawing, TheResultantPointsAlongTheSumOfTheReactions) {
  const int32_t support = 1;
  const float fx = Stored(support, 2, 42), fz = Stored(support, 2, 44), r = Stored(support, 2, 48);
  ASSERT_NEAR(r, std::sqrt(fx * fx + fz * fz + std::pow(Stored(support, 2, 43), 2)), 1e-3 * r);
  Draw(48, 2, 1, support);
  const auto pen = dev.InColour(BandPen(r));
  ASSERT_EQ(pen.size(), 1u);
  const TVector3 node = view->NodePosition(model.db.Supports().Support(support).Node);
  const double n = std::hypot(fx, fz);
  EXPECT_NEAR(pen[0].x2, node.x + fx / n, 1e-4);
  EXPECT_NEAR(pen[0].y2, node.z + fz / n, 1e-4);
  EXPECT_GT((pen[0].x2 - pen[0].x1) * fx + (pen[0].y2 - pen[0].y1) * fz, 0);
  ASSERT_EQ(dev.texts.size(), 1u);
  EXPECT_EQ(dev.texts[0].text, Label(r));
}

// A support that carries nothing (a case without loads), and a resultant record whose
// components cancel, have no direction: no arrow, no cross, no label, and no coordinate
// that is not a number.
TEST_F(SupportForceDrawing, AZeroResultantDrawsNoArrow) {
  for (const int32_t c : {48, 49}) {
    SCOPED_TRACE(c);
    Draw(c, 3, 1, 1);
    EXPECT_TRUE(dev.finite);
    EXPECT_TRUE(dev.InColour(BandPen(0)).empty());
    EXPECT_TRUE(dev.texts.empty());
    EXPECT_EQ(dev.arcs, 0);
  }
  TGivenSupportForces given;
  TSupportForceValues cancelled{};
  cancelled.Resultant[0] = cancelled.Resultant[1] = 2.5f;  // stale resultants over zero components
  given.byResult = {cancelled};
  BindResultObjectsProc = [](TKorvDataBase*, uint8_t, uint8_t) -> const TViewResultObjects* { return nullptr; };
  for (const int32_t c : {48, 49}) {
    SCOPED_TRACE(c);
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(c);
    view->SetDisplayKind(1);
    view->ResultObjects = &given;
    drawing = std::make_unique<TDrawCsTamIge>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
    view->ResultObjects = &given;
    dev.Reset();
    drawing->DrawSupport(1, false);
    EXPECT_TRUE(dev.finite);
    EXPECT_TRUE(dev.InColour(BandPen(2.5)).empty());
    EXPECT_EQ(dev.arcs, 0);
  }
  view->ResultObjects = nullptr;
}

// An envelope labels its two entries beside the node, one text height apart, both aligned
// to the left and bottom, whatever arrow each draws.
TEST_F(SupportForceDrawing, AnEnvelopeStacksItsTwoLabelsBesideTheNode) {
  TGivenSupportForces given;
  TSupportForceValues lo{}, hi{};
  lo.v[2] = -4, hi.v[2] = 7;
  given.byResult = {lo, hi};
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(44);
  view->SetDisplayKind(1);
  view->LayerCount = 2;
  view->ResultNumber = 1;
  drawing = std::make_unique<TDrawCsTamIge>(&dev, view);
  drawing->View = view;
  drawing->PrepareDraw();
  view->ResultObjects = &given;
  view->LayerCount = 2;
  view->ResultNumber = 1;
  dev.Reset();
  drawing->DrawSupport(1, false);
  view->ResultObjects = nullptr;
  ASSERT_EQ(dev.texts.size(), 2u);
  EXPECT_EQ(dev.texts[0].text, Label(-4));
  EXPECT_EQ(dev.texts[1].text, Label(7));
  EXPECT_NE(dev.texts[0].y, dev.texts[1].y);
  EXPECT_EQ(dev.texts[0].x, dev.texts[1].x);
  for (const auto& t : dev.texts) EXPECT_EQ(std::pair(t.h, t.v), std::pair(0, 8));
  // Two arrows of opposite sense along z, drawn after the symbol.
  ASSERT_GE(dev.strokes.size(), 2u);
  const auto& down = dev.strokes[dev.strokes.size() - 2];
  const auto& up = dev.strokes.back();
  EXPECT_LT(down.y2 - down.y1, 0);
  EXPECT_GT(up.y2 - up.y1, 0);
}

// In the colour band kinds the support's own symbol takes the colour of its value unless it
// is selected, and the drawing colours are the same afterwards.
TEST_F(SupportForceDrawing, BandKindsColourTheSymbolAndRestoreTheColours) {
  const float v = Stored(1, 1, 44);
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    model.db.Supports().SetFlag(1, 0x8000, selected);
    view->SetSwitch(13, 1);
    const TDrawColorTable before = DrawColors;
    Draw(44, 1, 3, 1);
    EXPECT_TRUE(DrawColors == before);
    // Every stroke of the symbol: the band's colour, or the selection's.
    const TColor expected = selected ? DrawColor(31) : BandPen(v);
    ASSERT_FALSE(dev.strokes.empty());
    EXPECT_EQ(dev.InColour(expected).size(), dev.strokes.size());
    ASSERT_EQ(dev.texts.size(), 1u);
    EXPECT_EQ(dev.texts[0].text, Label(v));
  }
}

// The arrow of one value by the direction of its segment on the screen (X-Z view: screen x
// is X, screen y is Z): along the screen, end-on, a long and a short moment, and which way
// a short moment turns by the sign of its depth.
TEST_F(SupportForceDrawing, ArrowFiguresByTheirDirectionOnTheScreen) {
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(48);
  view->SetDisplayKind(1);
  TDrawCsTamIge d(&dev, view);
  d.View = view;
  d.PrepareDraw();
  const double px = dev.PixelsToWorldX(1);
  using F = TDrawCsTamIge::TArrowFigure;
  struct Case {
    const char* what;
    TVector3 end;
    bool moment;
    double value;
    F figure;
  };
  const Case cases[] = {
      {"a force along x", {1, 0, 0}, false, 30, F::afStraight},
      {"a force less than a pixel off the screen's normal", {0.5 * px, 1, 0.5 * px}, false, 30, F::afCross},
      {"a zero force", {1, 0, 0}, false, 0, F::afNone},
      {"a long moment along z", {0, 0, 1}, true, 30, F::afStraight},
      {"a short moment along the screen", {0, 0, 1}, true, 5, F::afArcAbove},
      {"a moment into the screen", {0, 1, 0}, true, 30, F::afArcAbove},
      {"a moment out of the screen", {0, -1, 0}, true, 30, F::afArcBelow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev.Reset();
    EXPECT_EQ(d.DrawForceArrow({0, 0, 0}, c.end, c.moment, c.value), c.figure);
    EXPECT_TRUE(dev.finite);
    EXPECT_EQ(dev.arcs, c.figure == F::afArcAbove || c.figure == F::afArcBelow ? 1 : 0);
    if (c.figure == F::afStraight) {
      // The shaft ends at the end point and is |value| pixels long (symbol scale 1).
      ASSERT_FALSE(dev.strokes.empty());
      const auto& s = dev.strokes[0];
      EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), c.value * px * view->DrawResults()->RaiseScale(48), 1e-9);
      EXPECT_NEAR(s.x2, c.end.x, 1e-12);
      EXPECT_NEAR(s.y2, c.end.z, 1e-12);
    }
  }
}

}  // namespace

namespace {

// A drawing's request after another component was chosen finds the view's value buffers
// built for the new component, not left empty by the change.
TEST_F(SupportForceDrawing, ARequestAfterAChangedComponentFindsItsBuffersBuilt) {
  ResultUpdateProc = UpdateViewResults;
  struct TUnset {
    ~TUnset() { ResultUpdateProc = nullptr; }
  } unset;
  const int32_t node = model.db.Supports().Support(3).Node;
  view->SetResultCase(1, 1, true, 0, 1);
  for (const int32_t c : {44, 46, 44}) {
    SCOPED_TRACE(c);
    view->SetComponent(c);
    view->SetDisplayKind(3);
    drawing = std::make_unique<TDrawCsTamIge>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
    float v = 0;
    ASSERT_TRUE(drawing->NodeValue(0, node, v));
    EXPECT_NEAR(v, Stored(3, 1, c), 1e-6 * std::fabs(Stored(3, 1, c)) + 1e-9);
  }
}

}  // namespace
