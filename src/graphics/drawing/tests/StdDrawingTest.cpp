// Protects the order and gating of a model drawing pass, the quiet end of a failing pass, the abort flag and the restoring brackets of single-entity redraws.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/TakartListaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Logs which steps and drawers of a pass ran, onto the device's log.
class TStdProbe : public TStdDrawing {
 public:
  using TStdDrawing::TStdDrawing;
  int32_t abortAtNode = 0;  // set Aborted when this node is drawn
  bool raiseInGrid = false;
  // The cast holds only while Device points at a TRecordingDevice, so tests must hand this class
  // no other kind. Device is read at each call, so when a redraw swaps in another device, the
  // entries land in that one's log; the redraw test relies on this.
  void Log(const std::string& s) { static_cast<TRecordingDevice*>(Device)->Add(s); }
  void DrawWorkPlaneGrid() override {
    Log("grid");
    if (raiseInGrid) throw std::runtime_error("grid failed");
  }
  void DrawBackgroundLayers(int32_t style) override { Log("layers " + std::to_string(style)); }
  void DrawArchModel(int32_t) override { Log("arch"); }
  void DrawRulers() override { Log("rulers"); }
  // A trailing "!" records that h was true; the line and dimension drawers use the same mark.
  void DrawNode(int32_t i, bool h) override {
    Log("node " + std::to_string(i) + (h ? "!" : ""));
    if (i == abortAtNode) Aborted = 1;
  }
  void DrawLine(int32_t i, bool h) override { Log("line " + std::to_string(i) + (h ? "!" : "")); }
  void DrawSurface(int32_t i, bool edges, bool) override { Log("surface " + std::to_string(i) + (edges ? "e" : "")); }
  void HatchSurface(int32_t i) override { Log("hatch " + std::to_string(i)); }
  void DrawSurfaceLabels(int32_t i, bool) override { Log("surface labels " + std::to_string(i)); }
  void DrawReference(int32_t i, bool) override { Log("reference " + std::to_string(i)); }
  void DrawDimension(int32_t i, bool h) override { Log("dimension " + std::to_string(i) + (h ? "!" : "")); }
  void DrawDimension3D(int32_t i, bool h) override { Log("dimension 3D " + std::to_string(i) + (h ? "!" : "")); }
  void ShowAxesSymbol() override { Log("axes"); }
  void ShowOriginMarker() override { Log("origin"); }
};

struct Model {
  TKorvDataBase db;
  Model() {
    db.Create();
    fixture::BuildGrid(db, 2, 2, false);  // 4 nodes, 4 lines, 1 surface
  }
};

// Runs one Paint on a fresh device and returns its log without the BeginPaint and EndPaint
// entries, so the expected lists hold the steps alone. Other device entries stay, such as
// ClearViewport, which shows whether the background was cleared.
std::vector<std::string> RunPass(TFakeView& view, uint32_t parts, uint8_t dimension = 0) {
  TRecordingDevice dev;
  dev.Dimension = dimension;
  TStdProbe d(&dev, nullptr, 0);
  d.View = &view;
  d.Paint(parts);
  std::vector<std::string> out;
  for (const auto& e : dev.log)
    if (e != "BeginPaint" && e != "EndPaint") out.push_back(e);
  return out;
}

const std::vector<std::string> kStructure = {"line 1", "line 2", "line 3", "line 4", "node 1",
                                             "node 2", "node 3", "node 4", "surface labels 1"};
const std::vector<std::string> kNodes = {"node 1", "node 2", "node 3", "node 4"};

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST(ModelDrawing, StepOrderOfAPass) {
  struct Case {
    const char* name;
    uint32_t parts;
    std::vector<int32_t> switches;
    uint8_t dimension;
    bool resultPage;
    std::vector<std::string> log;
  };
  // kAllParts ^ kPartBackground takes the background bit out, and ClearViewport goes with it. With
  // switches 19 and 24, "reference 1" is expected on the OpenGL device but not on the plane one.
  // The grid, layers, arch model, rulers, axes and origin stay even in a labels-only pass.
  const std::vector<Case> cases = {
      {"separate pass draws nothing", kPartSeparate, {}, 0, false, {}},
      {"model page: layers before the structure", kAllParts, {}, 0, false,
       Join({{"ClearViewport", "grid", "layers 45", "arch", "rulers"}, kStructure, {"axes", "origin"}})},
      {"result page: layers over the structure", kAllParts, {}, 0, true,
       Join({{"ClearViewport", "grid", "rulers"}, kStructure, {"layers 45", "arch", "axes", "origin"}})},
      {"hidden lines on a plane device: no references", kAllParts, {19, 24}, 0, false,
       {"ClearViewport", "grid", "layers 45", "arch", "rulers", "axes", "origin"}},
      {"hidden lines on the OpenGL device: surfaces instead of hatches", kAllParts ^ kPartBackground, {19, 24}, 1,
       false,
       Join({{"grid", "layers 45", "arch", "rulers", "surface 1"}, kStructure,
             {"reference 1", "axes", "origin"}})},
      {"labels only without label switches", kPartLabels, {}, 0, false,
       {"grid", "layers 45", "arch", "rulers", "line 1", "line 2", "line 3", "line 4", "axes", "origin"}},
      {"labels only with node numbers", kPartLabels, {1}, 0, false,
       Join({{"grid", "layers 45", "arch", "rulers", "line 1", "line 2", "line 3", "line 4"}, kNodes,
             {"axes", "origin"}})},
  };
  for (const Case& c : cases) {
    Model m;
    m.db.References().AddReference(TReferenceRec{});
    TFakeView view(&m.db);
    for (int32_t s : c.switches) view.switches[size_t(s)] = true;
    // The hook lives outside the drawing and its lambda refers to the loop's c, so it must be
    // cleared before the next round. EXPECT_EQ, unlike an ASSERT, does not leave the function on a
    // mismatch, so the clearing line is reached.
    DrawingHooks().IsResultPage = [&] { return c.resultPage; };
    EXPECT_EQ(RunPass(view, c.parts, c.dimension), c.log) << c.name;
    DrawingHooks().IsResultPage = nullptr;
  }
}

TEST(ModelDrawing, HiddenLineOrderDrawsTheViewsDepthListInItsOrder) {
  Model m;
  TFakeView view(&m.db);
  view.switches[19] = true;
  TTakartListaObj list;
  list.Create();
  for (THiddenLineRec r : {THiddenLineRec{0, 2, {}, {}}, THiddenLineRec{1, 1, {}, {}}}) list.Append(&r);
  view.hiddenList = &list;
  TLineInfoRec line{};
  m.db.Lines().GetLineInfo(2, line);
  TSurfaceRec s{};
  m.db.Surfaces().GetSurface(1, s);
  // Each listed entity is followed by its own nodes: the line by its two ends, the surface by its
  // corners. They are read from the model and not merged, so a node that both share is expected
  // twice.
  std::vector<std::string> expect = {"ClearViewport", "grid", "layers 45", "arch", "rulers", "line 2",
                                     "node " + std::to_string(line.StartNode), "node " + std::to_string(line.EndNode),
                                     "surface 1e"};
  for (int c = 0; c < TDBFeluletObj::CornersOf(s); ++c) expect.push_back("node " + std::to_string(s.Corners[c]));
  expect.insert(expect.end(), {"axes", "origin"});
  EXPECT_EQ(RunPass(view, kAllParts), expect);
  EXPECT_NE(std::find(view.dispatched.begin(), view.dispatched.end(), ViewBits({12})), view.dispatched.end());
}

TEST(ModelDrawing, LabelsOnlyStepWithoutSwitchAsksForNoCaches) {
  // In a labels-only pass the bars and the dimension lines ask for the shown
  // positions; the nodes only when node numbers are on.
  for (bool numbers : {false, true}) {
    Model m;
    TFakeView view(&m.db);
    view.switches[1] = numbers;
    RunPass(view, kPartLabels);
    // std::count compares whole masks, so only a request for bit 5 alone counts: two without node
    // numbers, three with them.
    EXPECT_EQ(std::count(view.dispatched.begin(), view.dispatched.end(), ViewBits({5})), numbers ? 3 : 2);
  }
}

TEST(ModelDrawing, AbortSkipsTheRestButKeepsAxesAndOrigin) {
  Model m;
  m.db.References().AddReference(TReferenceRec{});
  TFakeView view(&m.db);
  // Switch 24 asks for references, so that the missing "reference 1" below can be put down to the
  // abort.
  view.switches[24] = true;
  TRecordingDevice dev;
  TStdProbe d(&dev, nullptr, 0);
  d.View = &view;
  d.abortAtNode = 2;
  d.Paint(kAllParts);
  // The node that raises the flag is still logged, since the probe sets Aborted after Log. Nodes 3
  // and 4, the surface labels and the reference drop out, and the axes follow directly.
  const std::vector<std::string> tail(dev.log.end() - 4, dev.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"node 2", "axes", "origin", "EndPaint"}));
  EXPECT_FALSE(dev.Has("reference 1"));
}

TEST(ModelDrawing, AbortTestAsksTheProbeOnceAndStays) {
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  int asked = 0;
  // The hook says yes at the first question, so the second AbortTest must answer from the stored
  // flag, leaving asked at 1.
  DrawingHooks().AbortRequested = [&] { return ++asked >= 1; };
  EXPECT_TRUE(d.AbortTest());
  EXPECT_TRUE(d.AbortTest());
  EXPECT_EQ(asked, 1);
  // The hook goes first: left in place it would answer yes again at the last AbortTest. Paint then
  // resets Aborted, even with an empty parts mask.
  DrawingHooks().AbortRequested = nullptr;
  d.Paint(0);
  EXPECT_EQ(d.Aborted, 0);
  EXPECT_FALSE(d.AbortTest());
}

TEST(ModelDrawing, FailingPassEndsQuietlyAndIsReported) {
  Model m;
  TFakeView view(&m.db);
  TRecordingDevice dev;
  TStdProbe d(&dev, nullptr, 0);
  d.View = &view;
  d.raiseInGrid = true;
  std::string said;
  DrawingHooks().DebugOutput = [&](const std::string& s) { said = s; };
  // Compared as a difference, since passes in earlier tests may have raised the count.
  const int64_t before = SwallowedPassFailures();
  EXPECT_NO_THROW(d.Paint(kAllParts));
  // Cleared because the lambda writes to the local variable said, which ends with this test.
  DrawingHooks().DebugOutput = nullptr;
  EXPECT_EQ(SwallowedPassFailures(), before + 1);
  EXPECT_NE(said.find("grid failed"), std::string::npos);
  EXPECT_EQ(dev.log.back(), "EndPaint");
  EXPECT_EQ(d.Busy, 0);
  EXPECT_EQ(d.Projector, nullptr);
}

TEST(ModelDrawing, RedrawRestoresDeviceMaskAndBracket) {
  Model m;
  TFakeView view(&m.db);
  TRecordingDevice own, other;
  TStdProbe d(&own, nullptr, 0);
  d.View = &view;
  d.Parts = 0x20;
  int before = 0, after = 0;
  DrawingHooks().BeforePaint = [&] { ++before; };
  DrawingHooks().AfterPaint = [&] { ++after; };
  const uint8_t flags = other.OutputFlags;
  const int32_t lines[] = {3, 1};
  const uint32_t labels = kPartLabels;
  d.RedrawLines(lines, 1, &other, true, true, &labels);
  DrawingHooks().BeforePaint = nullptr;
  DrawingHooks().AfterPaint = nullptr;
  EXPECT_TRUE(other.Has("line 3!"));
  EXPECT_TRUE(other.Has("line 1!"));
  EXPECT_EQ(other.log.back(), "EndPaint");
  EXPECT_EQ(d.Device, &own);
  EXPECT_EQ(d.Parts, 0x20u);
  EXPECT_EQ(d.SingleItem, 0);
  // One bracket surrounds the whole batch: two lines still give one BeforePaint and one
  // AfterPaint.
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(other.OutputFlags, flags);
}

TEST(ModelDrawing, OriginMarkerRefreshKeepsTheInvalidSet) {
  TFakeView view;
  view.invalid = ViewBits({3, 10});
  TRecordingDevice dev;
  struct TMarker : TStdDrawing {
    using TStdDrawing::TStdDrawing;
    uint64_t seen = 0;
    // Reads the invalid bits while the marker is being drawn, the only moment the narrowed set can
    // be seen: {3, 10} before, {10} here, {3, 10} again after the refresh.
    void ShowOriginMarker() override { seen = View->InvalidBits(); }
  } d(&dev, nullptr, 0);
  d.View = &view;
  d.RefreshOriginMarker();
  EXPECT_EQ(d.seen, ViewBits({10}));
  EXPECT_EQ(view.invalid, ViewBits({3, 10}));
  EXPECT_EQ(d.SingleItem, 0);
}

TEST(ModelDrawing, PickRecordingEndsWithBoundsAndAClearedFlag) {
  Model m;
  TFakeView view(&m.db);
  TRecordingDevice dev;
  struct TLoads : TStdDrawing {
    using TStdDrawing::TStdDrawing;
    uint8_t seen = 0;
    void DrawLoad(int32_t, int32_t, bool, int32_t) override {
      seen = PickLoads;
      // Unlike a failing step in Paint, this exception reaches the caller, so PickLoads,
      // SingleItem and the pick bounds must be settled on the way out as well.
      throw std::runtime_error("load drawer failed");
    }
  } d(&dev, nullptr, 0);
  d.View = &view;
  EXPECT_THROW(d.RedrawLoad(1, nullptr, false, false, 1, true, nullptr), std::runtime_error);
  EXPECT_EQ(d.seen, 1);
  EXPECT_EQ(d.PickLoads, 0);
  EXPECT_EQ(d.SingleItem, 0);
  EXPECT_EQ(view.picks, std::vector<std::string>{"bounds 2"});
}

TEST(ModelDrawing, TheDimensionStepDrawsTheDimensionsTheViewShows) {
  for (const uint8_t dimension : {uint8_t(0), uint8_t(1)}) {
    Model m;
    for (int k = 0; k < 3; ++k)
      m.db.Dimensions().AddDimension(fixture::MakeDimension(m.db, dkAligned, 1, 2 + k), "");
    TFakeView view(&m.db);
    view.dimensionsShown = {1, 3};
    std::vector<std::string> drawn;
    // The prefix matches the entries of both dimension drawers, so a call to the wrong one shows
    // up in the comparison instead of being filtered away.
    for (const std::string& e : RunPass(view, kPartSymbols, dimension))
      if (e.rfind("dimension", 0) == 0) drawn.push_back(e);
    const std::string kind = dimension ? "dimension 3D " : "dimension ";
    EXPECT_EQ(drawn, (std::vector<std::string>{kind + "1", kind + "3"}));
  }
}
