// The symbols of concentrated domain loads in a plan view (looking down the
// Z axis, 50 pixels a metre): a vertical force is the rhombus mark, a force
// in the plane an arrow of 71 pixels with one head at the point, a moment a
// double arrow, or only its rear head behind a force of the same sense on
// its axis; a vertical moment an arc with a head; along a reference only
// the first components draw. A move maps the point and keeps global axes.
#include <gtest/gtest.h>

#include <cmath>

#include "loads/edit/FelKoncLoads.h"
#include "loads/edit/RegioKoncSymbols.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

TSymbolView PlanView() {
  TSymbolView v;
  v.Project = [](const TVector3& w, TVector3& s) {
    s = {100 + 50 * w.x, 100 - 50 * w.y, w.z};
    return true;
  };
  v.DepthIndex = 2;
  v.PixelsPerUnit = 50;
  return v;
}

struct TCount {
  int lines = 0, heads = 0, arcs = 0, momentShapes = 0;
};

TCount Count(const std::vector<TSymbolShape>& shapes) {
  TCount c;
  for (const TSymbolShape& s : shapes) {
    c.lines += s.Kind == TSymbolShape::Line;
    c.heads += s.Kind == TSymbolShape::Polygon;
    c.arcs += s.Kind == TSymbolShape::Arc;
    c.momentShapes += s.Moment;
  }
  return c;
}

class RegioKoncSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    TReferenceRec ref{};
    ref.Kind = rkVector;
    ref.P2 = TVector3{0, 3, 0};  // along global Y, in the plan
    alongY = int32_t(db.References().AddReference(ref));
  }
  TTeherRec Load(std::array<float, 6> v, uint8_t mode = 0) {
    TTeherRec r = fixture::MakeLoad(1, -1, 31);
    for (int k = 0; k < 6; ++k) SetConcValue(r, k, v[size_t(k)]);
    SetLoadPoint(r, kConcPosition, {1, 1, 0});
    SetLoadByte(r, kConcDirection, mode);
    SetLoadInt(r, kConcReference, mode == 2 ? alongY : 0);
    return r;
  }
  std::vector<TSymbolShape> Symbol(const TTeherRec& r) {
    return ConcentratedLoadSymbol(r, LoadPoint(r, kConcPosition), ConcentratedLoadAxisPoints(db, r), PlanView(), true);
  }
  TKorvDataBase db;
  int32_t alongY = 0;
};

}  // namespace

TEST_F(RegioKoncSymbolsTest, EachComponentDrawsItsMark) {
  const struct {
    const char* name;
    TTeherRec load;
    TCount expected;
  } rows[] = {
      {"vertical force: the rhombus with its diagonals", Load({0, 0, -10, 0, 0, 0}), {6, 0, 0, 0}},
      {"force in the plan: one arrow", Load({5, 0, 0, 0, 0, 0}), {1, 1, 0, 0}},
      {"moment in the plan: a double arrow", Load({0, 0, 0, 0, 3, 0}), {1, 2, 0, 3}},
      {"moment behind a force of its sense: the rear head only", Load({5, 0, 0, 2, 0, 0}), {1, 2, 0, 1}},
      {"moment against its force: a whole double arrow", Load({5, 0, 0, -2, 0, 0}), {2, 3, 0, 3}},
      {"vertical moment: an arc with a head", Load({0, 0, 0, 0, 0, 4}), {0, 1, 1, 2}},
      {"along a reference: one double arrow for Mx", Load({0, 0, 0, 7, 0, 0}, 2), {1, 2, 0, 3}},
      {"along a reference the other axes draw nothing", Load({0, 9, 0, 0, 0, 0}, 2), {0, 0, 0, 0}},
      {"nothing given", Load({0, 0, 0, 0, 0, 0}), {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    const TCount c = Count(Symbol(r.load));
    EXPECT_EQ(c.lines, r.expected.lines) << r.name;
    EXPECT_EQ(c.heads, r.expected.heads) << r.name;
    EXPECT_EQ(c.arcs, r.expected.arcs) << r.name;
    EXPECT_EQ(c.momentShapes, r.expected.momentShapes) << r.name;
  }
}

TEST_F(RegioKoncSymbolsTest, ArrowsAreSeventyOnePixelsAndPointBySign) {
  // The point projects to (150, 50); a push along +X ends there from the left.
  const auto push = Symbol(Load({5, 0, 0, 0, 0, 0}));
  ASSERT_EQ(push.front().Kind, TSymbolShape::Line);
  EXPECT_NEAR(push.front().Points[0].x, 150 - 71, 1e-9);
  EXPECT_NEAR(push.front().Points[1].x, 150, 1e-9);
  const auto pull = Symbol(Load({-5, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(pull.front().Points[0].x, 150 + 71, 1e-9) << "a negative value comes from the other side";
  // A positive vertical force marks 10 pixels along the axis, here the point.
  const auto mark = Symbol(Load({0, 0, 10, 0, 0, 0}));
  EXPECT_NEAR(mark.front().Points[0].x, 150 - 6, 1e-9);
  // Along the reference (global Y, up on the screen).
  const auto ref = Symbol(Load({0, 0, 0, 7, 0, 0}, 2));
  EXPECT_NEAR(ref.front().Points[0].y, 50 + 71, 1e-9);
}

TEST_F(RegioKoncSymbolsTest, AMoveMapsThePointAndKeepsGlobalAxes) {
  const auto shift = [](const TVector3& p) { return TVector3{p.x + 2, p.y, p.z}; };
  TVector3 at;
  std::array<TVector3, 3> axes;
  MapConcentratedLoadAxes(db, Load({5, 0, 0, 0, 0, 0}), shift, at, axes);
  EXPECT_EQ(at, (TVector3{3, 1, 0}));
  EXPECT_EQ(axes[0], (TVector3{4, 1, 0}));
  // A half turn about Z turns a reference direction with it.
  const auto turn = [](const TVector3& p) { return TVector3{-p.x, -p.y, p.z}; };
  MapConcentratedLoadAxes(db, Load({0, 0, 0, 7, 0, 0}, 2), turn, at, axes);
  EXPECT_EQ(at, (TVector3{-1, -1, 0}));
  EXPECT_NEAR(axes[0].y - at.y, -1, 1e-12);
}
