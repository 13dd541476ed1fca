// Protects what the bar, stress, steel utilisation, spring and gap drawings
// draw from a view's line runs: diagrams of analysed frames with their
// labels where the values peak, shear diagrams on one side whatever way a
// bar runs, trusses, springs coloured by their force, the design code's
// entries of a utilisation, and never more points than a diagram takes or a
// non-finite value on the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/DrawKntkRugoIge.h"
#include "display/DrawRudFesz.h"
#include "display/DrawRudIge.h"
#include "display/LineResultDrawings.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "analysis/tests/FrameModels.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

const TViewChangeSet kDiagramGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                         vcWindowIndex, vcDepthList, vcDepthSort};

// A simply supported beam of span L along x (drawn from x = L back to 0 when reversed), free
// to turn about y at both ends, under q downwards (case 1).
void BuildSupportedBeam(TKorvDataBase& db, double L, float q, bool reversed) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({L, 0, 0}, 0, false, 0);
  analysed::AddSteel(db);
  const int64_t l = reversed ? analysed::AddBar(db, 2, 1, lkBeam) : analysed::AddBar(db, 1, 2, lkBeam);
  for (const int32_t n : {1, 2}) {
    TSupportRec r{};
    r.Node = n;
    for (double& k : r.Stiffness) k = 1e12;
    r.Stiffness[4] = 0;
    if (n == 2) r.Stiffness[0] = 0;  // a roller along the beam
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec load = fixture::MakeLoad(1, int32_t(l), 4);
  SetLoadSingle(load, 17, q);
  SetLoadSingle(load, 41, q);
  SetLoadByte(load, 57, 'G');
  SetLoadSingle(load, 58, 0);
  SetLoadSingle(load, 62, float(L));
  db.Loads().Append(&load);
}

// A front view (X-Z) of an analysed model showing one component of case 1 as diagrams.
class TDiagramViewHolder {
 public:
  explicit TDiagramViewHolder(TKorvDataBase& db) {
    // Scales the model holds already (kept by the view): ordinates read in value units.
    for (int32_t i = 0; i < kResultIdCount; ++i) db.ModelSettings.ResultScales[i] = 1;
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 400, 300);
    view->SetViewKind(0);
    Application->ProcessMessages();
    view->DispatchChanges(kDiagramGeometry);
    view->FitView(false, false);
    view->DispatchChanges(kDiagramGeometry);
  }
  ~TDiagramViewHolder() {
    form->Free();
    Application->ProcessMessages();
  }
  void Show(int32_t id, uint8_t displayKind, int32_t result = 1) {
    view->SetResultCase(1, result, true, 0, 1);
    view->Component = id;
    view->UpdateLayerCount();
    view->ClearRanges();
    view->ClearResultBuffers();
    view->UpdateRanges();
    view->BuildResultBuffers();
    view->DisplayKind = displayKind;
    view->SetSwitch(32, 1);
  }
  // Draws the lines of the model with the drawing of a display mode on the device.
  std::unique_ptr<TStdDrawing> Draw(uint8_t mode, TRecordingDevice& dev) {
    std::unique_ptr<TStdDrawing> d = MakeLineResultDrawing(mode, &dev, view);
    d->Projector = view->DrawProjector();
    d->PrepareDraw();
    d->BeginPaint();
    for (int64_t l = 1; l <= view->DataBase->Lines().Count(); ++l) d->DrawLine(int32_t(l), false);
    d->EndPaint();
    return d;
  }
  // Draws one line with a diagram drawing and reads its first layer's diagram; the count of its points.
  template <class TDiagramDrawing>
  int32_t DrawLineDiagram(TDiagramDrawing& d, int32_t line, TLineDiagram& diagram) {
    d.Projector = view->DrawProjector();
    d.PrepareDraw();
    d.BeginPaint();
    d.DrawLine(line, false);
    const int32_t count = d.GetDiagramPoints(0, diagram);
    d.EndPaint();
    return count;
  }
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};

// The run of a line in the first layer of a view's line buffer.
std::vector<TLineValuePoint> DiagramRunOf(const TViewPanel& v, int64_t line) {
  std::vector<TLineValuePoint> p;
  ReadLinePoints(v.LineValues, line, p);
  return p;
}

struct TDiagramLoggedText {
  std::string text;
  double x = 0, y = 0;
};
std::vector<TDiagramLoggedText> DiagramLoggedTexts(const TRecordingDevice& dev) {
  std::vector<TDiagramLoggedText> out;
  for (const std::string& e : dev.log) {
    if (e.rfind("Text '", 0) != 0) continue;
    const size_t close = e.find('\'', 6);
    TDiagramLoggedText t;
    t.text = e.substr(6, close - 6);
    t.x = std::strtod(e.c_str() + close + 2, nullptr);
    t.y = std::strtod(e.c_str() + e.find(',', close) + 1, nullptr);
    out.push_back(t);
  }
  return out;
}

class LineDiagramsOfAnalysedModels : public ::testing::Test {
 protected:
  void SetUp() override { BindResultObjectsProc = BindStoreResultObjects; }
  void TearDown() override { BindResultObjectsProc = nullptr; }
};

}  // namespace

// Through the real analysis: the moment diagram of a simply supported beam under a uniform load
// peaks at midspan, where its one label reads qL²/8, whichever way the beam was drawn.
TEST_F(LineDiagramsOfAnalysedModels, ASimplySupportedBeamIsLabelledQLSquaredOverEightAtMidspan) {
  constexpr double L = 4;
  constexpr float q = -10;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    analysed::TAnalysedModel m;
    BuildSupportedBeam(m.db, L, q, reversed);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    TDiagramViewHolder h(m.db);
    // Whichever bending moment carries the load.
    int32_t id = 0;
    for (const int32_t c : {13, 14}) {
      h.Show(c, 1);
      const auto run = DiagramRunOf(*h.view, 1);
      ASSERT_GE(run.size(), 3u);
      if (std::abs(run[run.size() / 2].Value) > 1) id = c;
    }
    ASSERT_NE(id, 0);
    h.Show(id, 1);
    TRecordingDevice dev(400, 300);
    auto d = h.Draw(2, dev);
    const double expected = std::abs(q) * L * L / 8;
    const TVector3 mid = h.view->LineMidPosition(1);
    const double midX = d->Flat(mid).x;
    int32_t peaks = 0;
    for (const TDiagramLoggedText& t : DiagramLoggedTexts(dev)) {
      const double v = std::abs(std::strtod(t.text.c_str(), nullptr));
      if (std::abs(v - expected) < 0.01 * expected) {
        ++peaks;
        EXPECT_NEAR(t.x, midX, 2) << t.text;
      }
      EXPECT_LE(v, expected * 1.01) << t.text;
    }
    EXPECT_EQ(peaks, 1);
    EXPECT_EQ(dev.Count("Polyline"), 1) << "one diagram, from the first node round to the second";
  }
}

// A portal pushed sideways: each of its three members shows its moment diagram, which leaves the
// member's first node and comes back to its second, and the columns' moments change sign.
TEST_F(LineDiagramsOfAnalysedModels, APortalFramesMomentDiagram) {
  analysed::TAnalysedModel m;
  BuildStiffGirderPortal(m.db, 3, 6, 8e-6);
  fixture::AddLoadCases(m.db, 1);
  analysed::AddNodalForce(m.db, 1, 2, 10, 0);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TDiagramViewHolder h(m.db);
  h.Show(13, 1);
  const auto run = DiagramRunOf(*h.view, 1);
  ASSERT_GE(run.size(), 2u);
  const int32_t id = std::abs(run[0].Value) < 1e-3 ? 14 : 13;
  h.Show(id, 1);
  TRecordingDevice dev(400, 300);
  TDrawRudIge d(&dev, h.view);
  d.Projector = h.view->DrawProjector();
  d.PrepareDraw();
  d.BeginPaint();
  for (int32_t l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    d.DrawLine(l, false);
    TLineDiagram diagram;
    ASSERT_GE(d.GetDiagramPoints(0, diagram), 2);
    // Stations from the first node to the second, each standing off the member by its value.
    const TVector3 first = d.WorldPts[1];
    const TVector3 off = {diagram.Points[0].x - first.x, diagram.Points[0].y - first.y, diagram.Points[0].z - first.z};
    EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), std::abs(diagram.Ordinates[1]), 1e-6);
    EXPECT_NEAR(diagram.Points[0].y, 0, 1e-9) << "the diagram lies in the frame's plane";
    if (l != 2) {
      EXPECT_LT(double(diagram.Ordinates[1]) * diagram.Ordinates[size_t(2 * diagram.Count() - 1)], 0)
          << "a column of a sway portal bends both ways";
    }
  }
  d.EndPaint();
  EXPECT_EQ(dev.Count("Polyline"), 3);
}

// A beam drawn left to right and one drawn right to left under the same load show their shear
// diagrams on the same side at the same end.
TEST_F(LineDiagramsOfAnalysedModels, ShearDiagramsStayOnOneSideWhicheverWayTheBarRuns) {
  std::vector<double> leftEnd;  // the ordinate (global z) of the diagram at x = 0
  for (const bool reversed : {false, true}) {
    analysed::TAnalysedModel m;
    BuildSupportedBeam(m.db, 4, -10, reversed);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    TDiagramViewHolder h(m.db);
    int32_t id = 0;
    for (const int32_t c : {10, 11}) {
      h.Show(c, 1);
      const auto run = DiagramRunOf(*h.view, 1);
      if (run.size() >= 2 && std::abs(run[0].Value) > 1) id = c;
    }
    ASSERT_NE(id, 0) << reversed;
    h.Show(id, 1);
    TRecordingDevice dev(400, 300);
    TDrawRudIge d(&dev, h.view);
    TLineDiagram diagram;
    ASSERT_GE(h.DrawLineDiagram(d, 1, diagram), 2);
    const TVector3& left = diagram.Points.front().x < diagram.Points.back().x ? diagram.Points.front()
                                                                              : diagram.Points.back();
    EXPECT_NEAR(std::abs(left.z), 20, 0.2) << reversed << ": the end shear is qL/2";
    leftEnd.push_back(left.z);
  }
  ASSERT_EQ(leftEnd.size(), 2u);
  EXPECT_GT(leftEnd[0] * leftEnd[1], 0) << leftEnd[0] << " " << leftEnd[1];
}

// The frame's truss and spring: the truss shows its axial force as a straight diagram and its
// stress as a band of constant height, but nothing more for a moment or a shear stress; the
// spring in colour bands is its symbol 3 pixels wide in its force's colour.
TEST_F(LineDiagramsOfAnalysedModels, TrussesAndSprings) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TDiagramViewHolder h(m.db);
  struct TCase {
    uint8_t mode;
    int32_t component;
    bool diagram;
  };
  for (const TCase c : {TCase{2, 9, true}, TCase{2, 13, false}, TCase{3, 38, true}, TCase{3, 40, false}}) {
    SCOPED_TRACE(c.component);
    h.Show(c.component, 1);
    TRecordingDevice dev(400, 300);
    std::unique_ptr<TStdDrawing> d = MakeLineResultDrawing(c.mode, &dev, h.view);
    d->Projector = h.view->DrawProjector();
    d->PrepareDraw();
    d->BeginPaint();
    d->DrawLine(3, false);  // the truss
    d->EndPaint();
    EXPECT_EQ(dev.Count("Polyline") == 1, c.diagram);
    if (!c.diagram || c.mode != 3) continue;
    TLineDiagram band;
    ASSERT_EQ(static_cast<TDrawRudFesz&>(*d).GetDiagramPoints(0, band), 2);
    EXPECT_EQ(band.Ordinates[1], band.Ordinates[3]) << "a band of constant height";
  }
  // The spring (line 4) in colour bands.
  h.Show(64, 3);
  TRecordingDevice dev(400, 300);
  dev.penInLog = true;
  auto d = h.Draw(13, dev);
  const auto run = DiagramRunOf(*h.view, 4);
  ASSERT_GE(run.size(), 1u);
  const std::string thick = " pen" + std::to_string(ScaleColor(h.view->DrawResults()->ColourOf(run[0].Value))) + "/3";
  int32_t thickFigures = 0;
  for (const std::string& e : dev.log) thickFigures += e.size() > thick.size() && e.ends_with(thick);
  EXPECT_GT(thickFigures, 0);
}

// The frame's vertical spring in a front view: its axial force (62) is drawn in the plane of the
// screen, its shear along local y (63) along the spring's local y axis, each point standing off
// the spring by its value.
TEST_F(LineDiagramsOfAnalysedModels, SpringDiagramFrames) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TDiagramViewHolder h(m.db);
  TLocalFrame local{};
  m.db.Lines().GetLocalSystem(4, local);
  for (const int32_t c : {62, 63}) {
    SCOPED_TRACE(c);
    h.Show(c, 1, 2);
    TRecordingDevice dev(400, 300);
    TDrawRugoIge d(&dev, h.view);
    TLineDiagram diagram;
    ASSERT_GE(h.DrawLineDiagram(d, 4, diagram), 2);
    EXPECT_GE(dev.Count("Polyline"), 1) << "the diagram";
    for (int32_t k = 0; k < diagram.Count(); ++k) {
      const double x = diagram.Ordinates[size_t(2 * k)], v = diagram.Ordinates[size_t(2 * k + 1)];
      const TVector3 p = diagram.Points[size_t(k)];
      // What is left after the run along the spring is the ordinate.
      const TVector3 o{p.x - d.WorldPts[1].x - x * local[0].x, p.y - d.WorldPts[1].y - x * local[0].y,
                       p.z - d.WorldPts[1].z - x * local[0].z};
      EXPECT_NEAR(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), std::abs(v), 1e-6 * (1 + std::abs(v)));
      if (c == 62) {
        EXPECT_NEAR(p.y, 0, 1e-9) << "in the plane of the screen";
      }
      if (c == 63) {
        const double along = o.x * local[1].x + o.y * local[1].y + o.z * local[1].z;
        EXPECT_NEAR(std::abs(along), std::abs(v), 1e-6 * (1 + std::abs(v))) << "along local y";
      }
    }
  }
}

namespace {

// A steel design that answers only the design code's groups of checks.
class TSteelGroupsOnly : public TViewDesignResults {
 public:
  std::array<int32_t, 3> groups{6, 9, 0};
  bool SteelCheckGroups(std::array<int32_t, 3>& counts) const override {
    counts = groups;
    return true;
  }
};

// A lone view of one line 1-2 along x whose runs (one per layer) the test gives.
class LineRunView : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({4, 0, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam, 1);
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    view->SetViewKind(0);
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  void Show(int32_t component, const std::vector<std::vector<float>>& runs) {
    view->ClearResultBuffers();
    for (const std::vector<float>& run : runs) {
      const int64_t first = view->LineValues.SubItemTotal() + 1;
      TLineValueEntry e{int32_t(first), uint8_t(run.size() / 2), 1, 1};
      view->LineValues.IndexStore().Append(&e);
      for (size_t k = 0; k < run.size() / 2; ++k) {
        const TLineValuePoint p{run[2 * k], run[2 * k + 1]};
        view->LineValues.DataStore().Put(first + int64_t(k), &p);
      }
    }
    view->Component = component;
    view->LayerCount = int32_t(runs.size());
    view->DisplayKind = 1;
    view->SetSwitch(32, 1);
  }
  void DrawLine1(TStdDrawing& d) {
    d.Projector = view->DrawProjector();
    d.BeginPaint();
    d.DrawLine(1, false);
    d.EndPaint();
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};

}  // namespace

// The steel utilisation of a member over two layers, read through the design results: the
// second diagram is dotted unless its check is of the code's third group, and the first group's
// checks (and 155) label the first layer only, the others the second only.
TEST_F(LineRunView, SteelUtilisationLayersFollowTheDesignCodesGroups) {
  struct TCase {
    int32_t component;
    std::array<int32_t, 3> groups;
    bool dotted;
    int32_t labelledLayer;  // the layer whose texts appear
  };
  const TCase cases[] = {
      {130, {6, 9, 0}, true, 0},   // first group
      {155, {6, 9, 0}, true, 0},   // governing utilisation
      {137, {6, 9, 0}, true, 1},   // second group
      {140, {5, 0, 7}, false, 1},  // third group: both solid
  };
  TSteelGroupsOnly code;
  view->DesignResults = &code;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.component);
    code.groups = c.groups;
    Show(c.component, {{0, 0.25f, 2, 0.5f, 4, 0.25f}, {0, 0.75f, 2, 0.875f, 4, 0.75f}});
    TRecordingDevice dev(300, 200);
    dev.styleInLog = true;
    TDrawAcelMeretezo d(&dev, view);
    d.SetupResult();
    EXPECT_EQ(d.SteelDesign, 1);
    DrawLine1(d);
    EXPECT_EQ(dev.Count("Polyline"), 2);
    int32_t dotted = 0;
    for (const std::string& e : dev.log) dotted += e.rfind("Polyline", 0) == 0 && e.find(" style") != std::string::npos;
    EXPECT_EQ(dotted, c.dotted ? 1 : 0);
    const std::string peak = c.labelledLayer == 0 ? "0.5" : "0.875";
    const std::string other = c.labelledLayer == 0 ? "0.875" : "0.5";
    bool peakShown = false, otherShown = false;
    for (const TDiagramLoggedText& t : DiagramLoggedTexts(dev)) {
      peakShown |= t.text.find(peak) != std::string::npos;
      otherShown |= t.text.find(other) != std::string::npos;
    }
    EXPECT_TRUE(peakShown);
    EXPECT_FALSE(otherShown);
  }
  view->DesignResults = nullptr;
}

// Runs longer than a diagram takes are cut at its limit (159 points for bars, 79 for springs and
// gaps), and a run holding a non-finite value (a mechanism) draws nothing.
TEST_F(LineRunView, DiagramsTakeNoMorePointsThanTheirLimitAndNoNonFiniteOnes) {
  std::vector<float> longRun;
  for (int k = 0; k < 255; ++k) longRun.insert(longRun.end(), {float(4.0 * k / 254), float(k % 7)});
  struct TCase {
    uint8_t kind;
    uint8_t lineKind;
    int32_t component;
    size_t limit;
  };
  for (const TCase c : {TCase{2, lkBeam, 13, 159}, TCase{3, lkBeam, 41, 159}, TCase{14, lkGap, 68, 79}}) {
    SCOPED_TRACE(int(c.kind));
    db.Lines().SetKind(1, c.lineKind);
    Show(c.component, {longRun});
    TRecordingDevice dev(300, 200);
    std::unique_ptr<TStdDrawing> d = MakeLineResultDrawing(c.kind, &dev, view);
    DrawLine1(*d);
    // The longest polyline is the diagram (a gap's own symbol has a few points).
    size_t longest = 0;
    for (const std::string& e : dev.log)
      if (e.rfind("Polyline", 0) == 0) {
        size_t points = 0;
        for (char ch : e) points += ch == ',';
        longest = std::max(longest, points);
      }
    EXPECT_EQ(longest, c.limit + 2) << "the first node, the diagram, the second node";
  }
  db.Lines().SetKind(1, lkBeam);
  Show(13, {{0, 1, 2, std::nanf(""), 4, 1}});
  TRecordingDevice dev(300, 200);
  TDrawRudIge d(&dev, view);
  DrawLine1(d);
  EXPECT_EQ(dev.Count("Polyline"), 0);
  for (const std::string& e : dev.log) EXPECT_EQ(e.find("nan"), std::string::npos) << e;
}

// The stress of both envelope extremes draws its two diagrams (minimum and maximum) even in a
// view that shows one layer; any other stress one diagram per shown layer.
TEST_F(LineRunView, BothExtremesOfAStressAlwaysDrawTwoDiagrams) {
  for (const auto& [component, diagrams] : {std::pair{39, 2}, std::pair{37, 1}}) {
    SCOPED_TRACE(component);
    Show(component, {{0, -2, 2, -3, 4, -2}, {0, 2, 2, 3, 4, 2}});
    view->LayerCount = 1;
    TRecordingDevice dev(300, 200);
    TDrawRudFesz d(&dev, view);
    DrawLine1(d);
    EXPECT_EQ(dev.Count("Polyline"), diagrams);
  }
}
