// Identification in the section editor on outlines and a section record of
// the test's own: a vertex shared by two outlines is one hit, a midpoint
// hides its edge, an arc outline offers only its ends, two crossing edges
// give the crossing (edges meeting at an end do not), stress points, the
// origin and the perpendicular foot; a damaged count byte reads no further
// than the record's nine slots.
#include "ui/tasks/SzelvAzonosit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/stores/PackedField.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"
#include "ui/views/TaskCursor.h"

namespace {

class SzelvAzonInfo : public TCursorViewInfo {
 public:
  bool IsValid() override { return true; }
  void Fill(TCursorViewRec& rec) override {
    rec = TCursorViewRec{};
    rec.CursorStep = 0.001;
  }
};

struct SzelvAzonCase {
  const char* name;
  std::vector<int> kinds;
  double h, v;            // the cursor
  bool snapPoint;         // a fixed snap point at (0, 0.5, -1)
  std::string expected;   // kind:index:sub of each hit
  double pointH, pointV;  // hit 1's point
};

// Outline 1: the square (0,0)-(2,2); outline 2: a square sharing the corner
// (2,2); outline 3: an arc-like polyline flagged as such; outline 4 and 5:
// two edges crossing at (5.5625, 0.75).
class SzelvAzonosit : public ::testing::TestWithParam<SzelvAzonCase> {
 protected:
  void SetUp() override {
    outlines.Create();
    Add(0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    Add(0, {{2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}});
    Add(1, {{0, 5}, {1, 5.5}, {2, 5.6}, {3, 5.5}, {4, 5}});
    Add(0, {{5, 0}, {6.5, 2}});
    Add(0, {{5, 1.2}, {6.5, 0}});
    outlines.UpdateBounds(0);
    sections.CreatePlain();
    TSzelvenyRec rec = TestRecord("S");
    rec.StressPointCount = 3;
    rec.StressPoints[1] = {8, 8};
    rec.StressPoints[2] = {9, 8};
    LoadOneSection(sections, rec, kGeomSolid, {}, {});
    view.Outlines = &outlines;
    view.Sections = &sections;
    view.Info = &info;
    view.Origin = [](TVector3& o) {
      o = {0, 10, 10};
      return true;
    };
  }
  void Add(uint8_t curve, const std::vector<std::pair<double, double>>& pts) {
    const int64_t e = outlines.AddPolyline(int32_t(outlines.Count() + 1), curve, 0);
    for (auto [y, z] : pts) outlines.AddVertex(e, {0, y, z});
  }
  std::string Identify(TSzelvenyAzonositoObj& id, const std::vector<int>& kinds, double h, double v) {
    id.Kinds = TAzonKindSet::None();
    for (int k : kinds) id.Kinds.Include(k);
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = {0, h, v};
    id.ExplicitTolerance = 0.1;
    id.AbortOnMouseMove = 0;
    id.Search();
    std::string s;
    TAzonositasRec hit;
    for (int64_t i = 1; i <= id.Count(); ++i) {
      id.GetHit(i, hit);
      s += std::to_string(hit.Kind) + ":" + std::to_string(hit.Index) + ":" + std::to_string(hit.SubIndex) + " ";
    }
    return s;
  }

  SzelvAzonInfo info;
  TAzonPoliListObj outlines;
  TSzelvenyList sections;
  TSzelvenyAzonView view;
};

TEST_P(SzelvAzonosit, FindsWhatTheEditorDraws) {
  const SzelvAzonCase& c = GetParam();
  TSzelvenyAzonositoObj id(&view);
  if (c.snapPoint) id.SetSnapPoint({0, 0.5, -1});
  int changed = 0;
  id.OnChanged = [&](TModellAzonositoObj*) { ++changed; };
  EXPECT_EQ(Identify(id, c.kinds, c.h, c.v), c.expected);
  EXPECT_EQ(changed, 1) << "every pass tells its owner";
  if (id.Count() == 0) return;
  TAzonositasRec hit;
  id.GetHit(1, hit);
  EXPECT_NEAR(hit.Point.y, c.pointH, 1e-9);
  EXPECT_NEAR(hit.Point.z, c.pointV, 1e-9);
  EXPECT_EQ(Val(hit.ViewPoint.y), Val(hit.Point.y)) << "section points are view points";
}

const std::vector<int> kAllSzelvKinds{27, 31, 32, 33, 34, 35, 36};

INSTANTIATE_TEST_SUITE_P(
    Cases, SzelvAzonosit,
    ::testing::Values(
        SzelvAzonCase{"SharedVertexOnce", kAllSzelvKinds, 2.01, 2.0, false, "31:1:3 ", 2, 2},
        SzelvAzonCase{"MidpointHidesItsEdge", kAllSzelvKinds, 1.0, 0.02, false, "32:1:1 ", 1, 0},
        SzelvAzonCase{"EdgeAwayFromItsMidpoint", kAllSzelvKinds, 0.5, 0.02, false, "33:1:1 ", 0.5, 0},
        SzelvAzonCase{"ArcOnlyAtItsEnds", kAllSzelvKinds, 4.0, 5.0, false, "31:3:5 ", 4, 5},
        SzelvAzonCase{"ArcInnerVertexIsAnEdge", kAllSzelvKinds, 2.0, 5.6, false, "33:3:2 33:3:3 ", 2, 5.6},
        SzelvAzonCase{"CrossingEdges", kAllSzelvKinds, 5.5625, 0.75, false, "35:4:1 35:5:1 ", 5.5625, 0.75},
        SzelvAzonCase{"EdgesMeetingAtAnEnd", {33, 35}, 2.0, 1.99, false, "33:1:2 33:1:3 33:2:1 ", 2, 1.99},
        SzelvAzonCase{"StressPoint", kAllSzelvKinds, 9.02, 8.0, false, "34:3:1 ", 9, 8},
        SzelvAzonCase{"StressPointsNotWanted", {31, 32, 33}, 9.02, 8.0, false, "", 0, 0},
        SzelvAzonCase{"Origin", kAllSzelvKinds, 10.05, 10.0, false, "27:0:0 ", 10, 10},
        SzelvAzonCase{"PerpendicularFoot", kAllSzelvKinds, 0.55, 0.05, true, "36:1:1 ", 0.5, 0},
        SzelvAzonCase{"Nothing", kAllSzelvKinds, 20, 20, false, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SzelvAzonosit, ADamagedCountByteReadsNineSlotsAtMost) {
  TSzelvenyRec rec;
  ASSERT_TRUE(sections.GetSection(1, rec));
  rec.StressPointCount = 200;
  sections.PutSection(1, rec);
  TSzelvenyAzonositoObj id(&view);
  EXPECT_EQ(Identify(id, {34}, 9.0, 8.0), "34:3:1 ");
  // A cursor that is not a number finds nothing and the pass still ends.
  EXPECT_EQ(Identify(id, {34}, std::nan(""), 8.0), "");
  EXPECT_EQ(id.State, TModellAzonositoObj::kDone);
}

TEST_F(SzelvAzonosit, WithoutAViewNothingIsSearched) {
  view.Outlines = nullptr;
  TSzelvenyAzonositoObj id(&view);
  int changed = 0;
  id.OnChanged = [&](TModellAzonositoObj*) { ++changed; };
  EXPECT_EQ(Identify(id, {31}, 0, 0), "");
  EXPECT_EQ(changed, 0);
}

// The column section window: a bar under the cursor first; without bars the
// section's own scan runs at once.
TEST_F(SzelvAzonosit, TheColumnWindowFindsItsBarsBeforeTheSection) {
  std::vector<std::pair<double, double>> bars{{0.05, 0.05}, {1.0, 1.0}};
  view.BarCount = [&] { return int64_t(bars.size()); };
  view.BarPoint = [&](int64_t i, double& x, double& y) {
    if (i < 1 || i > int64_t(bars.size())) return false;
    x = bars[size_t(i - 1)].first, y = bars[size_t(i - 1)].second;
    return true;
  };
  TVBOAzonositoObj id(&view);
  EXPECT_EQ(Identify(id, {31, 37}, 0.04, 0.04), "37:1:0 ");
  TAzonositasRec hit;
  id.GetHit(1, hit);
  EXPECT_NEAR(hit.Point.y, 0.05, 1e-6);
  bars.clear();
  EXPECT_EQ(Identify(id, {31, 37}, 0.04, 0.04), "31:1:1 ") << "the section's corner without bars";
}

// The beam check window: its lookup decides; -1 is none, 0 a rebar.
TEST_F(SzelvAzonosit, TheBeamCheckWindowAsksItsLookup) {
  int32_t answer = -1;
  double askedH = 0;
  view.Outlines = nullptr;
  view.FindRebar = [&](double h, double) {
    askedH = h;
    return answer;
  };
  TGERVasAzonositoObj id(&view);
  int changed = 0;
  id.OnChanged = [&](TModellAzonositoObj*) { ++changed; };
  EXPECT_EQ(Identify(id, {38}, 3.5, 1), "");
  EXPECT_EQ(askedH, 3.5);
  answer = 0;
  EXPECT_EQ(Identify(id, {38}, 3.5, 1), "38:0:0 ");
  EXPECT_EQ(Identify(id, {37}, 3.5, 1), "") << "only when rebars are wanted";
  EXPECT_EQ(changed, 3);
}

}  // namespace
