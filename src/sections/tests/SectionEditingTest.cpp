// Protects the editing of a section's geometry: merging, copying and deleting the selection, moving, rotating and mirroring, closed cells, contours and stress points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string lastError;
void CatchError(const std::string& text) { lastError = text; }

class SectionEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowErrorProc = CatchError;
    lastError.clear();
    list.CreatePlain();
    source.CreatePlain();
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
  }
  TSzelvenyRec Rec(int32_t i) {
    TSzelvenyRec r;
    list.GetSection(i, r);
    return r;
  }
  TSzelvGeomRec Geom(int32_t i) {
    TSzelvGeomRec g{};
    list.GetGeometryHeader(Rec(i).GeomIndex, g);
    return g;
  }
  void SelectSegments(int32_t i, std::initializer_list<int> numbers) {
    list.SelectAllSegments(false);
    for (int n : numbers) list.SetSegmentFlag(Geom(i).FirstSegment + n - 1, kFlagSelected, true);
  }
  // Four walls of thickness t round a w x h rectangle, in the given order.
  void LoadWalls(TSzelvenyList& into, const std::vector<int>& order, float w = 0.2f, float h = 0.1f,
                 float t = 0.005f) {
    const TSzelvSzakaszRec all[4] = {TestSeg(0, 0, w, 0, t), TestSeg(w, 0, w, h, t),
                                     TestSeg(w, h, 0, h, t), TestSeg(0, h, 0, 0, t)};
    std::vector<TSzelvSzakaszRec> segs;
    for (int k : order) segs.push_back(all[k]);
    TSzelvReszRec part{};
    part.A = 1;
    LoadOneSection(into, TestRecord("walls"), kGeomComposed, segs, {}, {part});
  }
  ShippedTexts texts;
  TSzelvenyList list, source;
};

}  // namespace

TEST_F(SectionEditing, MergeIntoEmptyTargetTakesNameAndPropertiesKeepsStressPoints) {
  source.AddRectangle(0, true, 0.4, 0.2);
  TSzelvenyRec r;
  source.GetSection(1, r);
  r.Name.Set("source");
  source.PutSection(1, r);
  TSzelvenyRec target = TestRecord("target");
  target.StressPointCount = 2;
  target.StressPoints[1] = {0.5f, 0.5f};
  list.PutSection(1, target);
  list.MergeSection(1, source, 1, 0, 0, 0, true);
  const TSzelvenyRec m = Rec(1);
  EXPECT_EQ(Val(m.Name.Get()), "source");
  EXPECT_NEAR(m.A, 0.08, 1e-7);
  EXPECT_EQ(Val(m.StressPointCount), 2);
  EXPECT_EQ(Val(m.StressPoints[1].y), Val(0.5f));
  EXPECT_EQ(Val(Geom(1).SegmentCount), 4);
}

TEST_F(SectionEditing, MergedPlacementAddsUpLikeParts) {
  // Two rectangles side by side, each placed as one rigid part.
  source.AddRectangle(0, true, 0.4, 0.2);
  list.PutSection(1, TestRecord("pair"));
  list.MergeSection(1, source, 1, 0, -0.2, 0, true);
  list.MergeSection(1, source, 1, 90, 0.3, 0, true);  // turned: 0.4 wide, 0.2 high
  const TSzelvenyRec r = Rec(1);
  EXPECT_EQ(Val(Geom(1).PartCount), 2);
  EXPECT_EQ(Val(Geom(1).SegmentCount), 8);
  EXPECT_EQ(Val(r.Family), kFamilyGeneral);
  EXPECT_NEAR(r.A, 0.16, 1e-7);
  const double iy = 0.2 * std::pow(0.4, 3) / 12 + 0.4 * std::pow(0.2, 3) / 12;
  EXPECT_NEAR(r.Iy, iy, 1e-6 * iy);
  EXPECT_NEAR(r.StressPoints[0].y, 0.05f, 1e-6);  // centroid between the two
  EXPECT_NEAR(r.Width, 0.8, 1e-6);  // from -0.3 to 0.5
  // The other section of the list keeps its geometry through the gaps.
  list.AddRectangle(0, true, 1, 1);
  list.MergeSection(1, source, 1, 0, 1, 0, true);
  EXPECT_EQ(Val(list.SegmentCount(2)), 4);
  double y0, z0, y1, z1;
  list.GetBounds(2, y0, z0, y1, z1);
  EXPECT_DOUBLE_EQ(y1 - y0, 1);
}

TEST_F(SectionEditing, MergingAsOnePartMakesClosedCellsInside) {
  std::vector<TSzelvSzakaszRec> segs = {TestSeg(0, 0, 1, 0, 0.1f), TestSeg(1, 0, 1, 1, 0.1f),
                                        TestSeg(1, 1, 0, 1, 0.1f), TestSeg(0, 1, 0, 0, 0.1f)};
  TSzelvReszRec part{};
  part.A = 0.4;
  LoadOneSection(source, TestRecord("cell"), kGeomComposed, segs,
                 {{kContourCell, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}}, {part});
  list.PutSection(1, TestRecord("t"));
  list.MergeSection(1, source, 1, 0, 0, 0, true);
  TSzelvKonturRec c;
  ASSERT_TRUE(list.GetContour(Geom(1).FirstContour, c));
  EXPECT_EQ(Val(c.Kind), kContourCellInside);
}

TEST_F(SectionEditing, MergedStressPointsSkipFullTargetsAndDuplicates) {
  source.AddCircle(0, true, 0, true, 1.0);  // 5 points: centre and four on the rim
  TSzelvenyRec t = TestRecord("t");
  t.StressPointCount = 2;
  t.StressPoints[1] = {0.50005f, 0};  // within 1e-4 of the source's (0.5, 0)
  list.PutSection(1, t);
  list.MergeSection(1, source, 1, 0, 0, 0, true);
  EXPECT_EQ(Val(Rec(1).StressPointCount), 5);  // three of the four added
  TSzelvenyRec full = TestRecord("full");
  full.StressPointCount = 9;
  list.PutSection(2, full);
  list.MergeSection(2, source, 1, 0, 5, 5, true);
  EXPECT_EQ(Val(Rec(2).StressPointCount), 9);
}

TEST_F(SectionEditing, BrokenSourceChangesNothing) {
  std::vector<TSzelvSzakaszRec> segs;
  TestContour contour{kContourOutline, {}};
  AddEdges(segs, contour, {{0, 0}, {1, 0}, {1, 1}});
  contour.items[0].first = 7;
  LoadOneSection(source, TestRecord("bad"), kGeomSolid, segs, {contour});
  list.PutSection(1, TestRecord("t"));
  list.MergeSection(1, source, 1, 0, 0, 0, true);
  EXPECT_FALSE(lastError.empty());
  EXPECT_EQ(Val(Rec(1).GeomIndex), 0);
}

TEST_F(SectionEditing, CopyAndDeleteSelected) {
  // A rectangle contour (segments 1..4) and a loose wall (segment 5).
  std::vector<TSzelvSzakaszRec> segs;
  TestContour contour{kContourOutline, {}};
  AddEdges(segs, contour, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  for (auto& seg : segs) seg.Part = 1;
  segs.push_back(TestSeg(2, 0, 3, 0, 0.1f));
  TSzelvReszRec part{};
  part.A = 1;
  LoadOneSection(list, TestRecord("r"), kGeomSolid, segs, {contour}, {part});
  SelectSegments(1, {1, 2, 3});  // the contour's fourth edge is left out
  float yc, zc;
  source.CopySelected(1, list, 1, false, yc, zc);
  TSzelvGeomRec g;
  TSzelvenyRec r;
  source.GetSection(1, r);
  ASSERT_TRUE(source.GetGeometryHeader(r.GeomIndex, g));
  EXPECT_EQ(Val(g.SegmentCount), 3);
  EXPECT_EQ(Val(g.ContourCount), 0);

  SelectSegments(1, {5});
  list.DeleteSelected(1, yc, false, zc);  // keeps the rectangle, drops the wall
  EXPECT_EQ(Val(Geom(1).SegmentCount), 4);
  EXPECT_EQ(Val(Geom(1).ContourCount), 1);
  EXPECT_NEAR(Rec(1).A, 1, 1e-6);

  list.SelectAllSegments(true);
  list.DeleteSelected(1, yc, false, zc);
  EXPECT_EQ(Val(Geom(1).SegmentCount), 0);
  EXPECT_EQ(Val(Geom(1).PartCount), 0);
  EXPECT_EQ(Val(Geom(1).ContourCount), 0);
}

TEST_F(SectionEditing, MoveRotateAndCentre) {
  list.AddRectangle(0, true, 0.4, 0.2);  // 0.2 wide, 0.4 high
  const double iy = Rec(1).Iy, iz = Rec(1).Iz;
  list.MoveSection(1, 1.0, 2.0);  // dz, dy
  EXPECT_NEAR(Rec(1).StressPoints[0].y, 2.0, 1e-6);
  EXPECT_NEAR(Rec(1).StressPoints[0].z, 1.0, 1e-6);
  EXPECT_NEAR(Rec(1).Iy, iy, 1e-6 * iy);
  list.CentreOnCentroid(1);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  EXPECT_NEAR(yc, 0, 1e-6);
  EXPECT_NEAR(zc, 0, 1e-6);
  list.RotateSection(1, true, 90, 0, 0);
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  EXPECT_NEAR(Rec(1).Iy, iz, 1e-5 * iy);
  EXPECT_NEAR(Rec(1).Iz, iy, 1e-5 * iy);
  TSzelvReszRec p;
  list.GetPart(Geom(1).FirstPart, p);
  EXPECT_NEAR(p.Rotation, kPi / 2, 1e-6);
}

TEST_F(SectionEditing, MirrorTurnsPartsAndKeepsArcs) {
  list.AddCircle(0, false, 0, true, 1.0);
  TSzelvGeomRec g = Geom(1);
  TSzelvReszRec p;
  list.GetPart(g.FirstPart, p);
  p.Rotation = float(kPi / 6);
  p.Iyz = 0.25;
  // Written back through a save and load, as the stores hold it.
  TPackedFile pf;
  pf.Create();
  list.SaveToFile(pf, kUndoBlocks);
  pf.WriteBlock(kUndoBlocks.Parts, &p, sizeof p);
  list.LoadFromFile(pf, kUndoBlocks);
  const double area = [&] {
    float yc, zc, i1, i2, al;
    list.ComputeProperties(1, yc, zc, i1, i2, al);
    return Rec(1).A;
  }();
  list.MirrorSection(1, true, 0, -1, 0, 1);  // the vertical axis
  list.GetPart(g.FirstPart, p);
  EXPECT_NEAR(p.Rotation, 5 * kPi / 6, 1e-6);
  EXPECT_EQ(Val(p.Iyz), -0.25);
  float yc, zc, i1, i2, al;
  list.ComputeProperties(1, yc, zc, i1, i2, al);
  EXPECT_NEAR(Rec(1).A, area, 1e-9);  // the quarter arcs stay quarter arcs
  double y0, z0, y1, z1;
  list.GetBounds(1, y0, z0, y1, z1);
  EXPECT_NEAR(y1 - y0, 1.0, 1e-5);
}

TEST_F(SectionEditing, ClosedCellFromWallsInAnyOrder) {
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 1, 0, 2}};
  for (const auto& order : orders) {
    list.Clear();
    LoadWalls(list, order);
    SelectSegments(1, {1, 2, 3, 4});
    list.MakeClosedCell(1);
    const TSzelvGeomRec g = Geom(1);
    ASSERT_EQ(Val(g.ContourCount), 1);
    TSzelvKonturRec c;
    list.GetContour(g.FirstContour, c);
    EXPECT_EQ(Val(c.Kind), kContourCell);
    ASSERT_EQ(Val(c.ItemCount), 4);
    // Each item leaves from where the previous one arrived.
    TStressPoint open{};
    for (int m = 0; m <= 4; ++m) {
      TSzelvKonturElemRec it;
      list.GetContourItem(c.FirstItem + m % 4, it);
      TSzelvSzakaszRec s;
      list.GetSegment(g.FirstSegment + it.Segment - 1, s);
      const TStressPoint from = it.Direction == 1 ? TStressPoint{s.Y1, s.Z1} : TStressPoint{s.Y2, s.Z2};
      const TStressPoint to = it.Direction == 1 ? TStressPoint{s.Y2, s.Z2} : TStressPoint{s.Y1, s.Z1};
      if (m > 0) {
        EXPECT_EQ(Val(from.y), Val(open.y));
        EXPECT_EQ(Val(from.z), Val(open.z));
      }
      open = to;
      EXPECT_EQ(Val(s.InContour), 1);
    }
    // The Bredt term of the 0.2 x 0.1 cell with walls of 0.005.
    EXPECT_NEAR(Rec(1).It, 4 * 0.02 * 0.02 * 0.005 / 0.6, 1e-9);
  }
}

TEST_F(SectionEditing, DeleteContourKeepsOtherSections) {
  list.AddRectangle(0, true, 1, 1);
  list.AddRectangle(0, true, 2, 2);
  const int32_t second = Geom(2).FirstContour;
  list.DeleteContourOf(1, second);  // not a contour of section 1
  EXPECT_EQ(Val(Geom(1).ContourCount), 1);
  list.DeleteContourOf(1, Geom(1).FirstContour);
  EXPECT_EQ(Val(Geom(1).ContourCount), 0);
  EXPECT_EQ(Val(Geom(2).ContourCount), 1);
  TSzelvKonturRec c;
  list.GetContour(Geom(2).FirstContour, c);
  EXPECT_EQ(Val(c.FirstItem), 1);  // lowered past the removed items
  float yc, zc, i1, i2, al;
  list.ComputeProperties(2, yc, zc, i1, i2, al);
  EXPECT_NEAR(Rec(2).A, 4, 1e-9);
}

TEST_F(SectionEditing, DuplicateStressPointsAreRemovedWithTheirSelection) {
  TSzelvenyRec r = TestRecord("sp");
  r.StressPointCount = 5;
  r.StressPoints[1] = {1, 1};
  r.StressPoints[2] = {1.00005f, 1};
  r.StressPoints[3] = {2, 2};
  r.StressPoints[4] = {0, 0};  // the centroid's place
  list.PutSection(1, r);
  list.SelectStressPoint(4, true);
  EXPECT_TRUE(list.RemoveDuplicateStressPoints(r));
  EXPECT_EQ(Val(r.StressPointCount), 3);
  EXPECT_EQ(Val(r.StressPoints[2].y), 2);
  EXPECT_TRUE(list.IsStressPointSelected(3));  // moved along with its point
  EXPECT_FALSE(list.RemoveDuplicateStressPoints(r));
}
