// Protects the section planes in the model drawing: the frame round the model box in the plane, the name along its top edge, the traces through the cut elements, and damaged cuts that draw nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/tests/ModelFixture.h"

namespace {

TSectionPlaneRec Plane(const std::string& name, TVector3 point, TVector3 normal) {
  TSectionPlaneRec r{};
  TDBMetszoSikObj::SetName(r, name);
  r.Point = point;
  r.Normal = normal;
  return r;
}

// Three 10 x 10 shell elements in a row along x, between y = 0 and y = 10.
void Strip(TKorvDataBase& db) {
  // Nodes 1 to 4 lie along y = 0 and nodes 5 to 8 above them along y = 10, so node i + 4 is
  // straight above node i.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({10.0 * i, 10.0 * j, 0}, 0, true, 0);
  for (int32_t i = 1; i <= 3; ++i) {
    // Element i goes round its corners i, i + 1, i + 5, i + 4, and the edges a to d follow the
    // same order: bottom, right, top, left. Side numbers in the cut records below rely on this.
    const int32_t a = fixture::AddLine(db, i, i + 1, lkPlainEdge), b = fixture::AddLine(db, i + 1, i + 5, lkPlainEdge);
    const int32_t c = fixture::AddLine(db, i + 5, i + 4, lkPlainEdge), d = fixture::AddLine(db, i + 4, i, lkPlainEdge);
    fixture::AddSurface(db, {i, i + 1, i + 5, i + 4}, {a, b, c, d}, ekShell);
  }
}

// Pen and line style are written into the log, so each expected string has to carry them as a
// suffix.
struct TPlaneScene {
  TKorvDataBase db;
  TFakeView view{&db};
  TRecordingDevice dev;
  TStdDrawing d{&dev, nullptr, 0};
  TPlaneScene() {
    db.Create();
    d.View = &view;
    dev.penInLog = true;
    dev.styleInLog = true;
  }
};

}  // namespace

// Compares the complete log for each case, including those where nothing may be drawn. The pen
// must be solid afterwards in all of them.
TEST(SectionPlaneDrawing, FrameRoundTheModelBoxInThePlane) {
  const std::string dotted = Pen(111, 1) + " style" + std::to_string(int(TPenStyle::psDot));
  struct Case {
    const char* name;
    TVector3 point, normal, boxMin, boxMax;
    bool shown;
    std::vector<std::string> log;
  };
  const double nan = std::nan("");
  // In the second case the box is 20 long in y, so the margin is 2 and the frame runs from -2 to
  // 22. In z the box has no extent and the minimum of 1 applies, giving -1 to 1. The first point
  // is repeated at the end to close the frame.
  const std::vector<Case> cases = {
      {"a single-point model: a 2 x 2 square round it", {2, 3, 4}, {0, 0, 1}, {2, 3, 4}, {2, 3, 4}, true,
       {"Polyline3D 3,4,4 1,4,4 1,2,4 3,2,4 3,4,4" + dotted}},
      {"a tenth of the extent, at least 1, on each side", {5, 7, 0}, {1, 0, 0}, {0, 0, 0}, {10, 20, 0}, true,
       {"Polyline3D 5,22,1 5,-2,1 5,-2,-1 5,22,-1 5,22,1" + dotted}},
      {"a plane the view does not show", {5, 7, 0}, {1, 0, 0}, {0, 0, 0}, {10, 20, 0}, false, {}},
      {"a zero normal", {5, 7, 0}, {0, 0, 0}, {0, 0, 0}, {10, 20, 0}, true, {}},
      {"a box that is not finite", {5, 7, 0}, {1, 0, 0}, {0, 0, 0}, {nan, 20, 0}, true, {}},
  };
  for (const Case& c : cases) {
    TPlaneScene s;
    s.db.SectionPlanes().AddPlane(Plane("S-1", c.point, c.normal));
    if (c.shown) s.view.planesShown = {1};
    s.view.boxMin = c.boxMin, s.view.boxMax = c.boxMax;
    // The expected entries are Polyline3D calls, so the device is set to three dimensions first.
    s.dev.Dimension = 3;
    s.d.DrawSectionPlaneFrame(1);
    EXPECT_EQ(s.dev.log, c.log) << c.name;
    EXPECT_EQ(s.dev.Pen.Style, TPenStyle::psSolid) << c.name;
  }
}

TEST(SectionPlaneDrawing, NameAtBothEndsOfTheTopEdge) {
  TPlaneScene s;
  s.db.SectionPlanes().AddPlane(Plane("S-1", {0, 0, 5}, {0, 1, 0}));
  s.view.planesShown = {1};
  s.view.boxMin = {0, 0, 0}, s.view.boxMax = {40, 0, 10};
  // With labels as the only part the frame itself stays out of the log, and the loop can insist
  // that every entry is a text.
  s.d.Parts = kPartLabels;
  s.d.DrawSectionPlaneFrame(1);
  // The frame spans x -4..44 and z -1..11; its top edge runs along z = 11 (screen y 0 in an X-Y view).
  std::vector<std::string> texts;
  for (const std::string& e : s.dev.log) {
    ASSERT_TRUE(e.starts_with("Text 'S-1' ")) << e;
    // The entry is cut off before the angle, so this test fixes the text and its position only.
    texts.push_back(e.substr(0, e.find(" a")));
  }
  ASSERT_EQ(texts.size(), 2u);
  // Sorted because it does not matter which end is written first.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Text 'S-1' -4,0", "Text 'S-1' 44,0"}));
}

// Draws the traces from both directions: all elements along one plane, or all planes through one
// element. Hidden elements and planes that are not shown must drop out.
TEST(SectionPlaneDrawing, TracesThroughTheCutElements) {
  struct Case {
    const char* name;
    std::vector<int64_t> shown, hidden;
    bool bySurface;  // the traces of element 2 alone, else those of plane 1
    std::vector<std::string> log;
  };
  const std::string pen = Pen(111, 1);
  // Plane A at y = 5 crosses all three elements, giving one trace of length 10 in each. Plane B at
  // x = 15 passes through element 2 alone, from y = 0 to 10.
  const std::vector<Case> cases = {
      {"plane 1 along its chain", {1, 2}, {}, false,
       {"Line 0,5 10,5" + pen, "Line 10,5 20,5" + pen, "Line 20,5 30,5" + pen}},
      {"a hidden element is left out", {1}, {2}, false, {"Line 0,5 10,5" + pen, "Line 20,5 30,5" + pen}},
      {"plane 1 not shown", {2}, {}, false, {}},
      {"element 2: the cuts of both planes", {1, 2}, {}, true, {"Line 10,5 20,5" + pen, "Line 15,0 15,10" + pen}},
      {"element 2: only the shown plane", {2}, {}, true, {"Line 15,0 15,10" + pen}},
  };
  for (const Case& c : cases) {
    TPlaneScene s;
    Strip(s.db);
    s.db.SectionPlanes().AddPlane(Plane("A", {0, 5, 0}, {0, 1, 0}));
    s.db.SectionPlanes().AddPlane(Plane("B", {15, 0, 0}, {1, 0, 0}));
    // The chains are built from the elements and planes present at this moment, so this has to
    // come after both planes are added.
    s.db.SectionPlanes().RebuildChains();
    s.view.planesShown = c.shown;
    s.view.hiddenSurfaces = c.hidden;
    s.view.switches[26] = true;
    if (c.bySurface) s.d.DrawSurfaceSectionTraces(2);
    else s.d.DrawSectionPlaneTraces(1);
    std::vector<std::string> log = s.dev.log;
    // A chain may run either way: compare segments from their left or lower end.
    for (std::string& e : log) {
      const size_t a = e.find(' '), b = e.find(' ', a + 1), p = e.find(" pen");
      std::string p1 = e.substr(a + 1, b - a - 1), p2 = e.substr(b + 1, p - b - 1);
      auto key = [](const std::string& q) {
        const size_t k = q.find(',');
        return std::pair{std::stod(q.substr(0, k)), std::stod(q.substr(k + 1))};
      };
      if (key(p2) < key(p1)) std::swap(p1, p2);
      e = e.substr(0, a) + " " + p1 + " " + p2 + e.substr(p);
    }
    // This sort is by text, so the expected lists of the cases have to be written in text order as
    // well.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST(SectionPlaneDrawing, DamagedCutsHaveNoEnds) {
  TPlaneScene s;
  Strip(s.db);
  const double nan = std::nan("");
  // Each record spoils one field of a cut: the element, a side or a fraction. Elements here have
  // four sides counted from 1 and the strip has three elements, so side 5, side 0 and element 9 do
  // not exist.
  const std::vector<std::pair<const char*, TSectionPointRec>> cases = {
      {"side beyond the corners", {1, 5, 2, 0.5, 0.5, 0}},
      {"side 0", {1, 0, 2, 0.5, 0.5, 0}},
      {"fraction not a number", {1, 1, 3, nan, 0.5, 0}},
      {"element beyond the table", {9, 1, 3, 0.5, 0.5, 0}},
  };
  TVector3 a{}, b{};
  for (const auto& [name, cut] : cases) EXPECT_FALSE(s.d.SectionCutEnds(cut, a, b)) << name;
  // An intact cut, to show that the refusals come from the damage. Side 1 runs from (0, 0) to (10,
  // 0), and a quarter of it is x = 2.5. Side 3 is the top edge, and half of it is (5, 10).
  ASSERT_TRUE(s.d.SectionCutEnds({1, 1, 3, 0.25, 0.5, 0}, a, b));
  EXPECT_EQ(a, (TVector3{2.5, 0, 0}));
  EXPECT_EQ(b, (TVector3{5, 10, 0}));
}
