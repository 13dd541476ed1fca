// Protects the end-release marks of bars and where the local axes of bars and edge supports stand.
#include <gtest/gtest.h>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"

namespace {

struct ReleaseCase {
  const char* name;
  std::vector<std::array<int, 3>> releases;  // stored end (0, 1), degree of freedom (0..5), type (or -1: stiffness)
  uint8_t direction = 1;
  bool selected = false;
  bool shortBar = false;
  std::vector<std::string> log;
};

// Draws the release marks of a single bar and returns the device log. DrawEndReleases is called
// outside a pass, so the current line and its two end points are set by hand first. Screen and
// world points are equal, which lets the expected pixels be read straight from the node
// coordinates.
std::vector<std::string> DrawReleases(const ReleaseCase& c) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
  // The short bar spans 5 by 4, about 6.4 pixels, which is under the limit of 8.
  db.Nodes().AddNode(c.shortBar ? TCoordRec{15, 24, 0} : TCoordRec{110, 20, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  TLineAttrRec a{};
  db.Lines().GetAttr(1, a);
  a.Direction = c.direction;
  for (const auto& [end, dof, type] : c.releases) {
    // A negative type writes only the stiffness and leaves Connection as GetAttr gave it, which is
    // how the case of a fixed end with a stiffness arises.
    if (type < 0) a.Beam.Ends[end][dof].Stiffness = 5;
    else a.Beam.Ends[end][dof].Connection = uint8_t(type);
  }
  db.Lines().PutAttr(1, a);
  db.Lines().SetFlag(1, 0x8000, c.selected);
  TFakeView view(&db);
  TRecordingDevice dev;
  dev.penInLog = true;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.CurIndex = 1;
  db.Lines().GetLineInfo(1, d.CurLine);
  d.WorldPts[1] = d.ScreenPts[1] = view.NodePosition(d.CurLine.StartNode);
  d.WorldPts[2] = d.ScreenPts[2] = view.NodePosition(d.CurLine.EndNode);
  d.DrawEndReleases();
  return dev.log;
}

}  // namespace

TEST(SupportDrawing, EndReleaseMarks) {
  const std::string brush = " brush" + std::to_string(DrawColor(1));
  // The bar runs from x = 10 to x = 110 and a mark stands 8 pixels inside its end: 10 + 8 = 18 at
  // the first node, 110 - 8 = 102 at the second. One released rotation takes pen 11, all three
  // together pen 13, and the selected bar pen 3. A semi-rigid end adds two lines to the disk.
  const std::vector<ReleaseCase> cases = {
      {"rz released at end 2", {{1, 5, 1}}, 1, false, false, {"Disk 102,20 r3" + Pen(11, 1) + brush}},
      {"all rotations released at end 2", {{1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, 1, false, false,
       {"Disk 102,20 r3" + Pen(13, 1) + brush}},
      {"a semi-rigid ry adds the cross", {{0, 4, 2}}, 1, false, false,
       {"Disk 18,20 r3" + Pen(11, 1) + brush, "Line 17,17 17,23" + Pen(11, 1), "Line 21,20 15,20" + Pen(11, 1)}},
      {"a fixed end with a stiffness is semi-rigid", {{0, 5, -1}}, 1, false, false,
       {"Disk 18,20 r3" + Pen(11, 1) + brush, "Line 17,17 17,23" + Pen(11, 1), "Line 21,20 15,20" + Pen(11, 1)}},
      {"a reversed bar keeps each release at its node", {{0, 5, 1}}, 2, false, false,
       {"Disk 18,20 r3" + Pen(11, 1) + brush}},
      {"selected bar", {{0, 0, 1}}, 1, true, false, {"Disk 18,20 r3" + Pen(3, 1) + brush}},
      {"a bar shorter than 8 pixels has no marks", {{0, 5, 1}, {1, 5, 1}}, 1, false, true, {}},
      {"no release", {}, 1, false, false, {}},
  };
  for (const ReleaseCase& c : cases) EXPECT_EQ(DrawReleases(c), c.log) << c.name;
}

TEST(SupportDrawing, BarAxesStandAtTheirFraction) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool deformed;
    std::string origin;
  };
  // Along the 100 long bar, 40 % gives x = 10 + 40 = 50 and 1 % gives x = 11. The deformed case
  // expects y = 30, a height found only in view.deformed, since WorldPts and ScreenPts stay at y =
  // 20.
  const std::vector<Case> cases = {
      {"beam at 40 %", lkBeam, false, "50,20"},
      {"gap at 1 %", lkGap, false, "11,20"},
      {"spring at 1 %", lkSpring, false, "11,20"},
      {"deformed beam on its displaced shape", lkBeam, true, "50,30"},
  };
  for (const Case& c : cases) {
    TKorvDataBase db;
    db.Create();
    db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
    db.Nodes().AddNode({110, 20, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, c.kind);
    TFakeView view(&db);
    if (c.deformed) {
      view.deformedMode = 1;
      view.displayKind = 1;
      view.deformed = {{10, 30, 0}, {60, 30, 0}, {110, 30, 0}};
    }
    TRecordingDevice dev;
    TStdDrawing d(&dev, nullptr, 0);
    d.View = &view;
    d.CurIndex = 1;
    db.Lines().GetLineInfo(1, d.CurLine);
    d.WorldPts[1] = d.ScreenPts[1] = {10, 20, 0};
    d.WorldPts[2] = d.ScreenPts[2] = {110, 20, 0};
    d.DrawBarLocalAxes();
    // Three axes need at least three lines. The ASSERT also stops the test before log[0] is read
    // from an empty log.
    ASSERT_GE(dev.Count("Line "), 3) << c.name;
    EXPECT_TRUE(dev.log[0].starts_with("Line " + c.origin + " ")) << c.name << ": " << dev.log[0];
  }
}

TEST(SupportDrawing, EdgeSupportAxesMeasureFromTheSupportsFirstNode) {
  // The line runs from node 2 to node 1, the surface's edge from node 1 to node 2.
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({10, 20, 0}, 0, false, 0);
  db.Nodes().AddNode({110, 20, 0}, 0, false, 0);
  db.Nodes().AddNode({10, 120, 0}, 0, false, 0);
  fixture::AddLine(db, 2, 1);
  fixture::AddLine(db, 2, 3);
  fixture::AddLine(db, 3, 1);
  fixture::AddSurface(db, {1, 2, 3}, {1, 2, 3}, ekPlate, 0, 0.2f);
  TSupportRec r{};
  r.Kind = skLineEdge;
  r.Ref = 1;
  r.Surface[0] = 1;
  db.Supports().AddSupport(r);
  TFakeView view(&db);
  view.switches[13] = view.switches[51] = true;
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.DrawSupport(1, false);
  ASSERT_GE(dev.Count("Line "), 3);
  EXPECT_TRUE(dev.log[0].starts_with("Line 50,20 ")) << dev.log[0];
}

TEST(SupportDrawing, SupportNumbersCountWithinTheirClassOnceTheDrawingIsPrepared) {
  // Nodal supports at nodes 1 and 3 between them a line support: labels 1, 1 (the line's, mid-edge) and 2.
  TKorvDataBase db;
  db.Create();
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}) db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  // The line support is added between the nodal ones, so that numbering by position in the store
  // would give 1, 2, 3 and only a count within each class gives 1, 1, 2.
  for (auto [kind, node, line] : {std::tuple{skGlobal, 1, 0}, {skLineGlobal, 0, 1}, {skGlobal, 3, 0}}) {
    TSupportRec r{};
    r.Kind = kind;
    r.Node = node;
    r.Ref = line;
    r.Stiffness[0] = 1e10;
    db.Supports().AddSupport(r);
  }
  TFakeView view(&db);
  view.switches[13] = view.switches[35] = true;
  TRecordingDevice dev;
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  d.Parts = kAllParts;
  d.PrepareDraw();  // numbers the supports, as every pass does first
  for (int32_t s = 1; s <= 3; ++s) d.DrawSupport(s, false);
  std::vector<std::string> texts;
  // Keeps just the text between the quotes, dropping positions and pens: the offset 6 is the
  // length of the prefix up to and including the opening quote.
  for (const auto& e : dev.log)
    if (e.starts_with("Text '")) texts.push_back(e.substr(6, e.find('\'', 6) - 6));
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "1", "2"}));
}
