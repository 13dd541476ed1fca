// The editor's selection data: which holes are kept with which contour (a
// hole crossing its contour, lying outside it or in a thin-walled section
// belongs to none; the fast form answers as the every-pair form does), and
// the stress point slots (slot 1 never, eight at most, later points moving
// down when one goes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/stores/PackedField.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

using Pts = std::vector<std::pair<float, float>>;

Pts SelBox(float y0, float z0, float y1, float z1) { return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}; }

// A polygon of n vertices around (cy, cz).
Pts SelRing(float cy, float cz, float r, int n) {
  Pts p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * 3.14159265358979 * k / n;
    p.push_back({float(cy + r * std::cos(a)), float(cz + r * std::sin(a))});
  }
  return p;
}

struct SelShape {
  uint8_t kind;
  uint16_t part;
  Pts points;
};

// Section 1 of the state holds the contours; its outlines are built.
void SelLoad(TSzelvSzerkState& st, uint8_t geomKind, const std::vector<SelShape>& shapes) {
  std::vector<TSzelvSzakaszRec> segs;
  std::vector<TestContour> cs;
  for (const SelShape& s : shapes) {
    TestContour c{s.kind, {}};
    const size_t first = segs.size();
    AddEdges(segs, c, s.points);
    for (size_t k = first; k < segs.size(); ++k) {
      segs[k].Part = s.part;
      if (geomKind == kGeomComposed) segs[k].T1 = segs[k].T2 = 0.01f;
    }
    if (geomKind == kGeomSolid) cs.push_back(c);
  }
  st.Sections.Clear();
  LoadOneSection(st.Sections, TestRecord("S"), geomKind, segs, cs);
  st.SectionType = geomKind == kGeomSolid ? kSzerkSolid : kSzerkThinWalled;
  st.NotifyChange(SzerkContentChange());
  st.RefreshOutlines(SzerkContentChange());
}

std::string SelListText(const TKonturLyukRecList& list) {
  std::string s;
  for (const TKonturLyukRec& r : list) {
    s += std::to_string(r.Contour) + ":";
    for (int32_t h : r.Holes) s += std::to_string(h) + ",";
    s += ";";
  }
  return s;
}

struct HoleCase {
  const char* name;
  uint8_t geomKind;
  std::vector<SelShape> shapes;
  const char* expected;
};

class ContourHoles : public ::testing::TestWithParam<HoleCase> {};

TEST_P(ContourHoles, KeepEachHoleWithTheContourItLiesIn) {
  const HoleCase& c = GetParam();
  TViewSettingsRec s;
  DefaultViewSettingsA(s);
  TSzelvSzerkState st;
  st.Create(s);
  SelLoad(st, c.geomKind, c.shapes);
  TSzelvSzerkEditor ed;
  ed.State = &st;
  ed.ContourHoles = {{99, {98}}};  // whatever was there goes
  RefreshContourHoleList(ed);
  EXPECT_EQ(SelListText(ed.ContourHoles), c.expected);
  TKonturLyukRecList pairs;
  BuildContourHoleListEveryPair(st.Sections, st.OutlinePolygons, pairs);
  EXPECT_EQ(SelListText(pairs), SelListText(ed.ContourHoles));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContourHoles,
    ::testing::Values(
        HoleCase{"TwoHolesInOneContour",
                 kGeomSolid,
                 {{kContourOutline, 1, SelBox(0, 0, 10, 4)},
                  {kContourHole, 3, SelBox(6, 1, 8, 3)},
                  {kContourHole, 2, SelBox(1, 1, 3, 3)}},
                 "1:3,2,;"},
        // A hole across the contour's edge, one outside, one touching the
        // edge from inside: none is kept.
        HoleCase{"CrossingOutsideTouching",
                 kGeomSolid,
                 {{kContourOutline, 1, SelBox(0, 0, 10, 4)},
                  {kContourHole, 2, SelBox(9, 1, 11, 3)},
                  {kContourHole, 3, SelBox(20, 1, 22, 3)},
                  {kContourHole, 4, SelBox(0, 1, 2, 3)}},
                 ""},
        // Two contours, a hole in each and an arc-like hole of many vertices.
        HoleCase{"TwoContours",
                 kGeomSolid,
                 {{kContourOutline, 1, SelBox(0, 0, 4, 4)},
                  {kContourOutline, 2, SelBox(10, 0, 14, 4)},
                  {kContourHole, 3, SelRing(12, 2, 1, 100)},
                  {kContourHole, 4, SelBox(1, 1, 2, 2)}},
                 "1:4,;2:3,;"},
        // A hole inside another hole lies inside the contour too.
        HoleCase{"HoleInHole",
                 kGeomSolid,
                 {{kContourOutline, 1, SelBox(0, 0, 10, 10)},
                  {kContourHole, 2, SelBox(2, 2, 8, 8)},
                  {kContourHole, 3, SelBox(4, 4, 6, 6)}},
                 "1:2,3,;"},
        HoleCase{"ThinWalledHasNone", kGeomComposed, {{kContourOutline, 1, SelBox(0, 0, 10, 4)}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A girder plate with holes in rows, some across its edges: the fast list
// equals the every-pair list.
TEST(ContourHoleList, FastFormAnswersAsEveryPair) {
  TViewSettingsRec s;
  DefaultViewSettingsA(s);
  TSzelvSzerkState st;
  st.Create(s);
  std::vector<SelShape> shapes{{kContourOutline, 1, SelBox(0, 0, 30, 3)}, {kContourOutline, 2, SelBox(0, 5, 30, 8)}};
  uint16_t part = 3;
  for (int k = 0; k < 29; ++k) {
    shapes.push_back({kContourHole, part++, SelRing(0.5f + k, 1.5f, 0.3f, k % 2 ? 60 : 8)});
    shapes.push_back({kContourHole, part++, SelRing(1.0f + k, 5.0f, 0.4f, 12)});  // across the edge
    shapes.push_back({kContourHole, part++, SelRing(1.0f + k, 6.5f, 0.2f, 6)});
  }
  SelLoad(st, kGeomSolid, shapes);
  TKonturLyukRecList fast, pairs;
  BuildContourHoleList(st.Sections, st.OutlinePolygons, fast);
  BuildContourHoleListEveryPair(st.Sections, st.OutlinePolygons, pairs);
  EXPECT_EQ(SelListText(fast), SelListText(pairs));
  ASSERT_EQ(fast.size(), 2u);
  EXPECT_EQ(fast[0].Holes.size(), 29u);
  EXPECT_EQ(fast[1].Holes.size(), 29u);
}

TEST(StressPointSlots, FillFromTwoAndStopAtNine) {
  TSzelvenyRec rec = TestRecord("S");
  rec.StressPointCount = 0;
  EXPECT_EQ(NextStressPointSlot(rec), 2) << "slot 1 is never a stress point";
  for (int k = 2; k <= 9; ++k) {
    ASSERT_TRUE(AddStressPoint(rec, k, -k));
    EXPECT_EQ(rec.StressPointCount, k);
  }
  TSzelvenyRec full = rec;
  EXPECT_FALSE(AddStressPoint(rec, 1, 1));
  EXPECT_EQ(std::memcmp(&rec, &full, sizeof rec), 0) << "a tenth point changes nothing";
}

TEST(StressPointSlots, DeletingMovesTheLaterPointsDown) {
  TSzelvenyList list;
  list.CreatePlain();
  LoadOneSection(list, TestRecord("S"), kGeomSolid, {}, {});
  TSzelvenyRec rec;
  ASSERT_TRUE(list.GetSection(1, rec));
  for (int k = 2; k <= 6; ++k) AddStressPoint(rec, k, 0);  // slots 2-6 hold x = 2..6
  list.PutSection(1, rec);
  // Out of range: slot 1 and slots above the count.
  for (int32_t slot : {0, 1, 7, 12}) DeleteStressPoint(list, 1, slot);
  ASSERT_TRUE(list.GetSection(1, rec));
  EXPECT_EQ(rec.StressPointCount, 6);
  // Slots 3 and 5 selected: x = 3 and 5 go, 2, 4 and 6 stay in order.
  list.SelectStressPoint(3, true);
  list.SelectStressPoint(5, true);
  DeleteSelectedStressPoints(list, 1);
  ASSERT_TRUE(list.GetSection(1, rec));
  ASSERT_EQ(rec.StressPointCount, 4);
  EXPECT_EQ(Val(rec.StressPoints[1].y), 2);
  EXPECT_EQ(Val(rec.StressPoints[2].y), 4);
  EXPECT_EQ(Val(rec.StressPoints[3].y), 6);
  EXPECT_EQ(list.SelectedStressPointCount(1), 0);
}

TEST(SelectedCells, AClosedCellIsOfferedWhenOneOfItsWallsIsSelected) {
  TSzelvenyList list;
  list.CreatePlain();
  std::vector<TSzelvSzakaszRec> segs;
  TestContour cell{kContourCell, {}};
  AddEdges(segs, cell, SelBox(0, 0, 1, 1));
  for (auto& s : segs) s.T1 = s.T2 = 0.01f, s.Part = 1;
  segs.push_back(TestSeg(2, 0, 3, 0, 0.01f));
  segs.back().Part = 2;
  LoadOneSection(list, TestRecord("S"), kGeomComposed, segs, {cell});
  std::vector<int32_t> cells;
  CollectSelectedCells(list, cells);
  EXPECT_TRUE(cells.empty());
  list.SetSegmentFlag(5, kFlagSelected, true);  // the strip
  CollectSelectedCells(list, cells);
  EXPECT_TRUE(cells.empty());
  list.SetSegmentFlag(3, kFlagSelected, true);
  CollectSelectedCells(list, cells);
  EXPECT_EQ(cells, std::vector<int32_t>{1});
}

}  // namespace
