// Protects how one line of the model is drawn by its kind: which drawers and details run, where the labels go, and how selected and deformed lines are drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/tests/ModelFixture.h"

namespace {

// Replaces the detail drawers with named log entries, so one log shows which of them ran and where
// they fall among the device calls. The base drawers replaced without a call to TStdDrawing leave
// no output of their own; DrawEdgeLine is logged and then still runs.
class TLineProbe : public TStdDrawing {
 public:
  using TStdDrawing::TStdDrawing;
  // The cast is unchecked, so a TLineProbe must be built on a TRecordingDevice, as DrawOne does.
  void Log(const std::string& s) { static_cast<TRecordingDevice*>(Device)->Add(s); }
  void DrawMidsideNode(int32_t, bool) override { Log("midside"); }
  void DrawBarLocalAxes() override { Log("local axes"); }
  void DrawMemberMark() override { Log("member mark"); }
  void DrawSectionOutline() override { Log("section outline"); }
  void DrawEndReleases() override { Log("end releases"); }
  void DrawEdgeLine() override {
    Log("edge line");
    TStdDrawing::DrawEdgeLine();
  }
};

// One row: a line kind with its drawing options and the complete log expected, in order. The
// entries of switches are indexes into the view's switch array, and onDomainEdge comes last with a
// default so that most rows can leave it out.
struct Case {
  const char* name;
  uint8_t kind;
  bool highlight;
  std::vector<int32_t> switches;
  uint32_t parts;
  std::vector<std::string> log;
  bool onDomainEdge = false;
};

// Builds a fresh model for every call, with one line from node 1 at x = 0 to node 2 at x = 100, so
// that no flag or switch carries over between rows.
std::vector<std::string> DrawOne(const Case& c, TFakeView* viewOut = nullptr) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({100, 0, 0}, 0, false, 0);
  const int64_t l = fixture::AddLine(db, 1, 2, c.kind, 2);
  if (c.onDomainEdge) db.Lines().SetFlag(l, 0x20, true);
  TFakeView view(&db);
  for (int32_t s : c.switches) view.switches[size_t(s)] = true;
  TRecordingDevice dev;
  TLineProbe d(&dev, nullptr, 0);
  d.View = &view;
  d.Parts = c.parts;
  d.DrawLine(int32_t(l), c.highlight);
  if (viewOut) *viewOut = view;
  return dev.log;
}

}  // namespace

TEST(LineDrawing, KindsDetailsAndLabels) {
  const std::string seg = "Line 0,0 100,0";
  // The two spring rows and the gap row together pin the details bit: clearing it with the xor
  // removes the spring's midside entry and suppresses its axes despite switch 57, while the gap
  // still logs its axes.
  const std::vector<Case> cases = {
      {"highlighted truss: line and number only", lkTruss, true, {7, 42, 69}, kAllParts,
       {seg, "Text '(0)' 50,1 a0 h6 v8"}},
      {"truss with material number and length", lkTruss, false, {42, 49}, kAllParts,
       {seg, "Text '2' 70,-1 a0 h6 v0", "Text '100' 30,-1 a0 h6 v0"}},
      {"beam number and section share the bar", lkBeam, false, {2, 41}, kAllParts,
       {seg, "Text '[0]' 50,1 a0 h6 v8", "Text '0' 30,1 a0 h6 v8"}},
      {"beam hinges need the labels bit", lkBeam, true, {5}, kPartGeometry, {seg}},
      {"rib ends with its midside node", lkRib, false, {}, kAllParts, {"Polyline 0,0 0,0 0,0 0,0 0,0 0,0 0,0", "Line 0,0 0,0", "midside"}},
      {"highlighted rib draws its outline only", lkRib, true, {}, kAllParts,
       {"Polyline 0,0 0,0 0,0 0,0 0,0 0,0 0,0", "Line 0,0 0,0"}},
      {"spring on a domain edge: edge line first", lkSpring, false, {}, kAllParts,
       {"edge line", "Polyline 0,0 46,0 48,5 52,-5 54,0 100,0", "midside"}, true},
      {"spring axes need the details bit", lkSpring, false, {57}, kAllParts ^ kPartDetails,
       {"Polyline 0,0 46,0 48,5 52,-5 54,0 100,0"}},
      {"gap axes need no details bit", lkGap, false, {58}, kAllParts ^ kPartDetails,
       {"Polyline 0,0 54,0 58,5 62,0", "Polyline 100,0 66,0 62,-5 58,0", "local axes"}},
      {"plain line", lkPlain, false, {}, kAllParts, {seg}},
      {"mesh line is drawn only when selected", lkPlainEdge, false, {}, kAllParts, {}},
  };
  // Whole logs are compared, so an extra or misplaced entry fails a row just as a missing one
  // does.
  for (const Case& c : cases) EXPECT_EQ(DrawOne(c), c.log) << c.name;
}

TEST(LineDrawing, SelectedBeamInTheDeformedViewHasNoOrdinates) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({100, 0, 0}, 0, false, 0);
  const int64_t l = fixture::AddLine(db, 1, 2, lkBeam);
  TFakeView view(&db);
  view.deformedMode = 1;
  view.displayKind = 1;
  // More stations than the old fixed buffer held.
  for (int i = 0; i < 255; ++i) view.deformed.push_back({double(i), 1, 0});
  // The base curve equals the deformed one, and exactly one polyline is expected, with nothing
  // drawn between the two.
  view.base = view.deformed;
  for (bool selected : {false, true}) {
    db.Lines().SetFlag(l, 0x8000, selected);
    TRecordingDevice dev;
    dev.penInLog = true;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.DrawLine(int32_t(l), false);
    ASSERT_EQ(dev.Count("Polyline"), 1);
    // Each of the 255 points is preceded by a space and the pen suffix adds one more, hence 256.
    EXPECT_EQ(std::count(dev.log[0].begin(), dev.log[0].end(), ' '), 255 + 1);
    // A selected beam takes colour 3 and SelLineWidth, an unselected one colour 11 and width 1.
    const std::string pen = " pen" + std::to_string(DrawColor(selected ? 3 : 11)) + "/" +
                            std::to_string(selected ? SelLineWidth : 1);
    EXPECT_TRUE(dev.log[0].ends_with(pen)) << dev.log[0];
  }
}
