// The cover region of the column window and the upkeep of its bars: arcs
// reduced to 60 chords, the region shrunk by the cover with holes grown by
// it, the cache that a cancel or a failure leaves stale (so the next use
// builds again), the bars' edge distances, the diameter given to the
// selected bars (touching counts as overlapping), bars slid to the cover
// line or removed, and bars outside the concrete removed, each change one
// undo step and none when nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "design/rccolumn/ColumnBarUpkeep.h"
#include "design/rccolumn/ColumnCoverRegion.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOWindowData.h"

namespace {

struct CovPt {
  double y, z;
};

void CovRing(TAzonPoliListObj& pick, const std::vector<CovPt>& pts, uint8_t kind, uint8_t arcs = 0) {
  const int64_t e = pick.AddPolyline(int32_t(pick.Count() + 1), arcs, kind);
  for (const CovPt& p : pts) pick.AddVertex(e, TVector3{0, p.y, p.z});
  pick.AddVertex(e, TVector3{0, pts.front().y, pts.front().z});
  pick.UpdateBounds(0);
}

std::vector<CovPt> CovCircle(int n, double r, double cy = 0, double cz = 0) {
  std::vector<CovPt> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    pts.push_back({cy + r * std::cos(a), cz + r * std::sin(a)});
  }
  return pts;
}

double CovArea(const std::vector<std::vector<TVector2>>& region) {
  double a = 0;
  for (const auto& ring : region)
    for (size_t k = 0; k + 1 < ring.size(); ++k) a += (ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y) / 2;
  return a;
}

// Even-odd over all rings of the region.
bool CovInside(const std::vector<std::vector<TVector2>>& region, double y, double z) {
  bool in = false;
  for (const auto& ring : region)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
      if ((ring[i].y > z) != (ring[j].y > z) &&
          y < (ring[j].x - ring[i].x) * (z - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
        in = !in;
  return in;
}

class CovProgress : public TCoverRegionProgress {
 public:
  int32_t Maximum = -1, Last = -1, Starts = 0, Finishes = 0, Calls = 0;
  int32_t CancelAt = -1;  // answer cancel from this call on
  int32_t ThrowAt = -1;   // raise from this position call on
  bool Monotonic = true;
  void Start(int32_t maximum) override {
    Maximum = maximum;
    ++Starts;
  }
  void SetPosition(int32_t p) override {
    if (p < Last) Monotonic = false;
    Last = p;
    if (ThrowAt >= 0 && Calls >= ThrowAt) throw std::runtime_error("planted fault");
  }
  bool CancelRequested() override { return CancelAt >= 0 && ++Calls > CancelAt; }
  void Finish() override { ++Finishes; }
};

TEST(ColumnCoverRegion, ChordsOfArcsAndOfStraightEdges) {
  struct Case {
    int vertices;
    bool arcs;
    size_t chords;
  } cases[] = {
      {360, true, 60},  // a circle of 360 vertices becomes 60 chords
      {4, false, 4},    {90, false, 90},
      {30, true, 30},   // fewer than 60 vertices: every edge
      {120, true, 60},
  };
  for (const Case& c : cases) {
    TAzonPoliListObj pick;
    pick.Create();
    CovRing(pick, CovCircle(c.vertices, 0.25), 0, c.arcs);
    std::vector<TVector3> run;
    pick.GetPolygon(1, run);
    const std::vector<TVector2> ring = CoverRegionChords(run, c.arcs);
    ASSERT_EQ(ring.size(), c.chords + 1) << c.vertices;
    EXPECT_EQ(ring.front(), ring.back());
  }
}

TEST(ColumnCoverRegion, OutlinesShrinkAndHolesGrowByTheCover) {
  const std::vector<CovPt> ccw = {{0, 0}, {0.4, 0}, {0.4, 0.6}, {0, 0.6}};
  const std::vector<CovPt> cw = {{0, 0}, {0, 0.6}, {0.4, 0.6}, {0.4, 0}};
  // 400 x 600 less 35 mm each side: 0.33 x 0.53 = 0.1749 m².
  for (const auto* ring : {&ccw, &cw}) {
    TAzonPoliListObj pick;
    pick.Create();
    CovRing(pick, *ring, 0);
    std::vector<std::vector<TVector2>> region;
    CovProgress p;
    ASSERT_TRUE(BuildCoverRegion(pick, 0.035, &p, region));
    EXPECT_NEAR(CovArea(region), 0.33 * 0.53, 1e-9);
    EXPECT_TRUE(CovInside(region, 0.036, 0.036));
    EXPECT_FALSE(CovInside(region, 0.034, 0.3));
    EXPECT_EQ(p.Maximum, 1000);  // one step: the outlines without arcs
    EXPECT_EQ(p.Last, 1000);
    EXPECT_TRUE(p.Monotonic);
    EXPECT_EQ(p.Starts, 1);
    EXPECT_EQ(p.Finishes, 1);
  }
  // With a 200 x 200 hole and a cover of 30 mm: 0.34 x 0.54 = 0.1836 less the
  // hole grown to 0.26 x 0.26 = 0.0676 (its corners may be rounded, which
  // gives back at most (4 - pi) 0.03² = 0.00077).
  TAzonPoliListObj pick;
  pick.Create();
  CovRing(pick, ccw, 0);
  CovRing(pick, {{0.1, 0.2}, {0.1, 0.4}, {0.3, 0.4}, {0.3, 0.2}}, 1);
  std::vector<std::vector<TVector2>> region;
  CovProgress p;
  ASSERT_TRUE(BuildCoverRegion(pick, 0.03, &p, region));
  EXPECT_GE(CovArea(region), 0.1836 - 0.0676 - 1e-9);
  EXPECT_LE(CovArea(region), 0.1836 - 0.0676 + 0.00078);
  struct Probe {
    double y, z;
    bool in;
  } probes[] = {{0.2, 0.1, true}, {0.2, 0.16, true}, {0.2, 0.18, false}, {0.2, 0.3, false}, {0.06, 0.3, true},
                {0.08, 0.3, false}};
  for (const Probe& q : probes) EXPECT_EQ(CovInside(region, q.y, q.z), q.in) << q.y << " " << q.z;
  EXPECT_EQ(p.Maximum, 2000);  // the outlines, then the holes
}

TEST(ColumnCoverRegion, ARibNarrowerThanTwiceTheCoverVanishes) {
  // A 20 mm rib 100 mm high on top of the 400 x 600 rectangle: with a cover
  // of 35 mm its edges would turn round, so the polygon library offsets it;
  // the region is the rectangle's, 0.33 x 0.53 = 0.1749 m².
  TAzonPoliListObj pick;
  pick.Create();
  CovRing(pick, {{0, 0}, {0.4, 0}, {0.4, 0.6}, {0.21, 0.6}, {0.21, 0.7}, {0.19, 0.7}, {0.19, 0.6}, {0, 0.6}}, 0);
  std::vector<std::vector<TVector2>> region;
  ASSERT_TRUE(BuildCoverRegion(pick, 0.035, nullptr, region));
  EXPECT_NEAR(CovArea(region), 0.1749, 1e-6);
  EXPECT_FALSE(CovInside(region, 0.2, 0.6));
  EXPECT_TRUE(CovInside(region, 0.2, 0.56));
}

TEST(ColumnCoverRegion, CircleOfArcsOffsetAsSixtyChords) {
  TAzonPoliListObj pick;
  pick.Create();
  CovRing(pick, CovCircle(360, 0.25), 0, 1);
  std::vector<std::vector<TVector2>> region;
  ASSERT_TRUE(BuildCoverRegion(pick, 0.04, nullptr, region));
  // The 60-gon's apothem 0.25 cos(3°) = 0.2496574 less 0.04 = 0.2096574;
  // area 60 a² tan(3°) = 60 x 0.0439562 x 0.0524078 = 0.138219 m².
  EXPECT_NEAR(CovArea(region), 0.138219, 2e-6);
}

TEST(ColumnCoverRegion, CacheKeepsAnEqualCoverAndGoesStaleOnCancelOrFailure) {
  TVBOWindowData data;
  CovRing(data.PickPolygons, {{0, 0}, {0.4, 0}, {0.4, 0.6}, {0, 0.6}}, 0);
  CovProgress p;
  ASSERT_EQ(CalcCoverRegion(data, 0.035, &p), TCoverRegionOutcome::Built);
  EXPECT_EQ(data.CoverRegionCover, 0.035);
  const double built = CovArea(data.CoverRegion);
  EXPECT_NEAR(built, 0.1749, 1e-9);
  // The same cover builds nothing, even after the outline changed.
  CovRing(data.PickPolygons, {{1, 0}, {1.4, 0}, {1.4, 0.6}, {1, 0.6}}, 0);
  CovProgress again;
  EXPECT_EQ(CalcCoverRegion(data, 0.035, &again), TCoverRegionOutcome::Unchanged);
  EXPECT_EQ(again.Starts, 0);
  EXPECT_NEAR(CovArea(data.CoverRegion), built, 1e-12);

  // Cancelled: an empty region, the cache stale, the progress window gone.
  CovProgress cancel;
  cancel.CancelAt = 0;
  EXPECT_EQ(CalcCoverRegion(data, 0.04, &cancel), TCoverRegionOutcome::Cancelled);
  EXPECT_TRUE(data.CoverRegion.empty());
  EXPECT_EQ(data.CoverRegionCover, -1);
  EXPECT_EQ(cancel.Finishes, 1);
  // The next use with the same cover builds it.
  EXPECT_EQ(CalcCoverRegion(data, 0.04, &p), TCoverRegionOutcome::Built);
  EXPECT_FALSE(data.CoverRegion.empty());

  // A fault inside the computation: the same, with the fault's message.
  CovProgress fault;
  fault.ThrowAt = 0;
  std::string message;
  EXPECT_EQ(CalcCoverRegion(data, 0.05, &fault, &message), TCoverRegionOutcome::Failed);
  EXPECT_TRUE(data.CoverRegion.empty());
  EXPECT_EQ(data.CoverRegionCover, -1);
  EXPECT_EQ(fault.Finishes, 1);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(CalcCoverRegion(data, 0.05, nullptr), TCoverRegionOutcome::Built);

  // An impossible cover builds nothing and leaves the cache stale.
  for (double bad : {-0.01, std::nan("")}) {
    EXPECT_EQ(CalcCoverRegion(data, bad, nullptr), TCoverRegionOutcome::Failed) << bad;
    EXPECT_TRUE(data.CoverRegion.empty());
    EXPECT_EQ(data.CoverRegionCover, -1);
  }

  // No outline: nothing to build.
  TVBOWindowData empty;
  EXPECT_EQ(CalcCoverRegion(empty, 0.035, nullptr), TCoverRegionOutcome::Unchanged);
}

// A session on a 400 x 600 rectangle (y -0.2..0.2, z -0.3..0.3) with bars.
class ColumnBarUpkeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Sections.AddRectangle(0, true, 0.6, 0.4);
    s.Data.CrossSectionIndex = 1;
    s.Data.UpdateSectionBox();
    s.Data.BuildPickPolygons(0.001);
    TColumnSectionRec r{};
    r.Name.Set("C");
    r.CrossSection = 1;
    s.Columns.PutSection(1, r);
    s.Data.ResultsValid = true;
  }
  void Bars(const std::vector<TColumnBarRec>& bars) {
    for (const TColumnBarRec& b : bars) s.Columns.AddBar(1, b);
  }
  TColumnBarRec Bar(int32_t j) {
    TColumnBarRec b;
    s.Columns.GetBar(s.Columns.BarIndex(1, j), b);
    return b;
  }
  void Select(std::vector<int32_t> js) {
    s.Columns.SelectAll(false);
    for (int32_t j : js) s.Columns.SetBarFlag(s.Columns.BarIndex(1, j), kBarSelected, true);
  }
  TVBOEllSession s{nullptr};
};

TEST_F(ColumnBarUpkeepTest, TheSectionSpansTheRectangle) {
  EXPECT_NEAR(s.Data.SectionBox[0], -0.2, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[1], -0.3, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[2], 0.2, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[3], 0.3, 1e-6);
}

TEST_F(ColumnBarUpkeepTest, EdgeDistancesIntoTheConcrete) {
  TColumnBarUpkeep u(s);
  struct Case {
    double y, z, d;
    double centre, clear;
  } cases[] = {
      {-0.15, 0, 20, 0.05, 0.04},
      {0.17, 0.27, 20, 0.03, 0.02},  // 30 mm from the right and the top edge
      {0, 0, 16, 0.2, 0.192},
      // 50 mm outside the left edge: only the right edge has it on its
      // concrete side, 450 mm away (outside bars are removed elsewhere).
      {-0.25, 0, 20, 0.45, 0.44},
      // 10 mm off the left edge with D = 24: a clear cover of 10 - 12 mm < 0
      // is not kept; the nearest edge keeping one is the top or bottom, 0.3 - 0.012.
      {-0.19, 0, 24, 0.01, 0.288},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(u.BarEdgeDistance(true, c.d, c.y, c.z), c.centre, 1e-9) << c.y << " " << c.z;
    EXPECT_NEAR(u.BarEdgeDistance(false, c.d, c.y, c.z), c.clear, 1e-9) << c.y << " " << c.z;
  }
  EXPECT_EQ(u.MinBarEdgeDistance(false), kNoBarsEdgeDistance);  // no bars: 0.035
  EXPECT_FALSE(u.CoverQuestionDue(0.05));
  Bars({{-0.15f, 0, 20}, {0.17f, 0.27f, 20}});
  EXPECT_NEAR(u.MinBarEdgeDistance(false), 0.02, 1e-9);
  EXPECT_NEAR(u.MinBarEdgeDistance(true), 0.03, 1e-9);
  EXPECT_FALSE(u.CoverQuestionDue(0.02));  // equal cover: nothing to ask
  EXPECT_TRUE(u.CoverQuestionDue(0.025));
}

TEST_F(ColumnBarUpkeepTest, DiameterGoesToTheSelectedBarsThatStayFree) {
  // Bars 1 and 2 40 mm apart, bar 3 outside the concrete, bar 4 unselected.
  struct Case {
    const char* what;
    std::vector<int32_t> selected;
    double d;
    int32_t changed;
    bool outside, overlap;
    float d1, d2;
  } cases[] = {
      {"both grow", {1, 2}, 24, 2, false, false, 24, 24},
      // (64 + 16)/2 = 40 mm: bar 1 would touch bar 2, which counts.
      {"touching keeps the old diameter", {1}, 64, 0, false, true, 16, 16},
      {"outside", {3}, 20, 0, true, false, 16, 16},
      {"unchanged diameter", {1, 2}, 16, 0, false, false, 16, 16},
      // Bar 1 takes 50 mm first ((50 + 16)/2 = 33 < 40); then bar 2 would
      // meet it at (50 + 50)/2 = 50 > 40 and keeps 16.
      {"one of two overlaps", {1, 2}, 50, 1, false, true, 50, 16},
  };
  for (const Case& c : cases) {
    SetUp();
    s.Columns.ClearBars(1);
    s.ClearUndo();
    Bars({{-0.15f, -0.25f, 16}, {-0.11f, -0.25f, 16}, {0.3f, 0, 16}, {0.15f, -0.25f, 16}});
    Select(c.selected);
    TColumnBarUpkeep u(s);
    const TDiameterOutcome o = u.ApplyDiameter(c.d);
    EXPECT_EQ(o.Changed, c.changed) << c.what;
    EXPECT_EQ(o.Outside, c.outside) << c.what;
    EXPECT_EQ(o.Overlap, c.overlap) << c.what;
    EXPECT_EQ(Bar(1).D, c.d1) << c.what;
    EXPECT_EQ(Bar(2).D, c.d2) << c.what;
    EXPECT_EQ(s.CanUndo(), c.changed > 0) << c.what;
    EXPECT_EQ(s.Data.ResultsValid, c.changed == 0) << c.what;
    if (c.changed > 0) {
      ASSERT_TRUE(s.Undo());
      EXPECT_EQ(Bar(1).D, 16) << c.what;
      EXPECT_EQ(Bar(2).D, 16) << c.what;
    }
  }
}

TEST_F(ColumnBarUpkeepTest, CoverSlidesBarsOrRemovesThem) {
  // c = 0.05: bar 1 (clear cover 40 mm) slides to 60 mm from the left edge;
  // bar 2 (clear cover 190 mm) and bar 3 (exactly 50 mm) stay.
  Bars({{-0.15f, 0, 20}, {0, 0, 20}, {0.14f, 0.1f, 20}});
  TColumnBarUpkeep u(s);
  ASSERT_TRUE(u.CoverQuestionDue(0.05));
  const TCoverOutcome o = u.ApplyCoverToBars(0.05);
  EXPECT_EQ(o.Moved, 1);
  EXPECT_EQ(o.Removed, 0);
  EXPECT_NEAR(Bar(1).Y, -0.14, 1e-6);
  EXPECT_NEAR(Bar(1).Z, 0, 1e-6);
  EXPECT_NEAR(Bar(2).Y, 0, 1e-9);
  EXPECT_NEAR(Bar(3).Y, 0.14, 1e-6);
  EXPECT_FALSE(s.Data.ResultsValid);
  ASSERT_TRUE(s.Undo());
  EXPECT_NEAR(Bar(1).Y, -0.15, 1e-6);
  EXPECT_FALSE(s.CanUndo());  // one step

  // c = 0.25 on a 400 mm wide section: no place keeps it; every bar whose
  // clear cover is below goes, in one step after the moves.
  s.ClearUndo();
  s.Data.ResultsValid = true;
  const TCoverOutcome all = u.ApplyCoverToBars(0.25);
  EXPECT_EQ(all.Moved, 0);
  EXPECT_EQ(all.Removed, 3);
  EXPECT_EQ(s.Columns.BarCount(1), 0);
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(s.Columns.BarCount(1), 3);
}

TEST_F(ColumnBarUpkeepTest, BarsOutsideTheConcreteAreRemoved) {
  TColumnBarUpkeep u(s);
  EXPECT_TRUE(u.AllBarsAdmissible());
  EXPECT_EQ(u.RemoveInadmissibleBars(), 0);
  EXPECT_FALSE(s.CanUndo());
  // Bar 2 outside, bar 3 on the boundary within 1 mm (kept), bar 4 outside.
  Bars({{0, 0, 20}, {0.25f, 0, 20}, {0.2009f, 0, 20}, {0, -0.31f, 20}});
  EXPECT_FALSE(u.AllBarsAdmissible());
  EXPECT_EQ(u.BadBar(), 2);
  EXPECT_EQ(u.RemoveInadmissibleBars(), 2);
  ASSERT_EQ(s.Columns.BarCount(1), 2);
  EXPECT_NEAR(Bar(2).Y, 0.2009, 1e-6);
  EXPECT_FALSE(s.Data.ResultsValid);
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(s.Columns.BarCount(1), 4);
  EXPECT_FALSE(s.CanUndo());
  // Without a cross-section nothing judges the bars: all stay.
  s.Sections.Clear();
  s.Data.CrossSectionIndex = 0;
  EXPECT_TRUE(u.AllBarsAdmissible());
  EXPECT_EQ(u.RemoveInadmissibleBars(), 0);
  EXPECT_EQ(s.Columns.BarCount(1), 4);
}

}  // namespace
