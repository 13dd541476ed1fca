// A concentrated load's preview symbol follows the mapping: its point is
// mapped, and each non-zero force and moment component points along the
// load's own axis mapped (global axes, the local system of its domain or
// surface element, or a reference's one direction); moments draw with a
// double head, and a vector seen end-on with a symbol of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/drawing/MappedLoad.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace {

TTeherRec PointLoad(uint8_t kind, const TVector3& at, std::vector<float> components, uint8_t axes = 0) {
  TTeherRec r{};
  r.Kind = kind;
  r.Entity = 1;
  SetLoadPoint(r, kLoadPointOffset, at);
  for (size_t i = 0; i < components.size() && i < 6; ++i) SetLoadSingle(r, int(9 + 4 * i), components[i]);
  SetLoadByte(r, 61, axes);
  return r;
}

void ExpectNear(const TVector3& a, const TVector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

}  // namespace

TEST(MappedLoadTest, APointLoadSymbolTurnsWithTheMapping) {
  // A quarter turn about the X axis: y goes to z, z to -y; then 10 along x.
  const TPointMapping turn = [](const TVector3& p) { return TVector3{p.x + 10, -p.z, p.y}; };
  const TLoadAxes global{TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}};
  struct TCase {
    const char* what;
    uint8_t kind;
    TLoadAxes axes;
    std::vector<float> components;  // Fx, Fy, Fz, Mx, My, Mz
    std::vector<TPointLoadVector> vectors;
  } cases[] = {
      {"global force down", 31, global, {0, 0, -5}, {{{0, -1, 0}, -5, false}}},
      {"global force along y with a moment about x", 33, global, {0, 2, 0, 1}, {{{0, 0, 1}, 2, false}, {{1, 0, 0}, 1, true}}},
      {"in the element's axes, local x along global y",
       33,
       {TVector3{0, 1, 0}, TVector3{-1, 0, 0}, TVector3{0, 0, 1}},
       {3, 0, 0, 0, 0, -4},
       {{{0, 0, 1}, 3, false}, {{0, -1, 0}, -4, true}}},
      {"by a reference: only along its one direction", 31, {TVector3{1, 0, 0}, TVector3{}, TVector3{}}, {2, 7, 0}, {{{1, 0, 0}, 2, false}}},
      {"no component", 31, global, {0, 0, 0}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TPointLoadSymbol s = BuildPointLoadSymbol(PointLoad(c.kind, {1, 2, 3}, c.components), c.axes, turn);
    ASSERT_TRUE(s.Valid);
    ExpectNear(s.Point, {11, -3, 2});
    ASSERT_EQ(s.Vectors.size(), c.vectors.size());
    for (size_t i = 0; i < c.vectors.size(); ++i) {
      ExpectNear(s.Vectors[i].Direction, c.vectors[i].Direction);
      EXPECT_DOUBLE_EQ(s.Vectors[i].Value, c.vectors[i].Value);
      EXPECT_EQ(s.Vectors[i].Moment, c.vectors[i].Moment);
    }
  }
  TTeherRec other{};
  other.Kind = 1;
  EXPECT_FALSE(BuildPointLoadSymbol(other, global, turn).Valid) << "a nodal load has no position of its own";
}

TEST(MappedLoadTest, TheAxesALoadActsAlong) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 2, 2);  // one element and one domain in the XY plane
  TSurfaceRec plate = db.Surfaces().Surface(1);
  plate.Kind = ekPlate;  // a plain element has no local system
  db.Surfaces().PutSurface(1, plate);
  TReferenceRec point{}, vector{}, axis{};
  point.Kind = rkPoint;
  point.P1 = TVector3{5, 0, 0};
  vector.Kind = rkVector;
  vector.P2 = TVector3{0, 0, -2};
  axis.Kind = rkAxis;
  for (const TReferenceRec& r : {point, vector, axis}) db.References().AddReference(r);
  auto withReference = [](uint8_t kind, int32_t ref) {
    TTeherRec r = PointLoad(kind, {1, 0, 0}, {1}, 2);
    SetLoadInt(r, 57, ref);
    return r;
  };
  struct TCase {
    const char* what;
    TTeherRec load;
    bool found;
    TVector3 first;
  } cases[] = {
      {"global", PointLoad(31, {0.5, 0.5, 0}, {1}, 0), true, {1, 0, 0}},
      {"towards a point reference", withReference(31, 1), true, {1, 0, 0}},
      {"along a vector reference", withReference(33, 2), true, {0, 0, -1}},
      {"an axis reference gives no direction", withReference(33, 3), false, {}},
      {"a reference that is not there", withReference(31, 9), false, {}},
      {"a nodal load", PointLoad(1, {0, 0, 0}, {1}, 0), false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TLoadAxes axes{};
    ASSERT_EQ(PointLoadAxes(db, c.load, axes), c.found);
    if (c.found) ExpectNear(axes[0], c.first);
  }
  // The local system of a plane element and of its domain: local z across the plane.
  for (uint8_t kind : {uint8_t(31), uint8_t(33)}) {
    TLoadAxes axes{};
    ASSERT_TRUE(PointLoadAxes(db, PointLoad(kind, {0.5, 0.5, 0}, {1}, 1), axes)) << int(kind);
    EXPECT_NEAR(std::fabs(axes[2].z), 1, 1e-9) << int(kind);
    EXPECT_NEAR(axes[0].x * axes[1].x + axes[0].y * axes[1].y + axes[0].z * axes[1].z, 0, 1e-9);
    TTeherRec far = PointLoad(kind, {0.5, 0.5, 0}, {1}, 1);
    far.Entity = 7;
    EXPECT_FALSE(PointLoadAxes(db, far, axes)) << "an entity that is not there";
  }
}

TEST(MappedLoadTest, ForcesAndMomentsDrawAsArrowsOrEndOnSymbols) {
  // A plan: 10 pixels a metre about (50, 50), y up; depth is not drawn.
  const TPixelOfPoint toPixel = [](const TVector3& p, int32_t& x, int32_t& y) {
    x = int32_t(std::lround(50 + 10 * p.x));
    y = int32_t(std::lround(50 - 10 * p.y));
    return true;
  };
  const TLoadAxes global{TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}};
  auto drawn = [&](std::vector<float> components, int32_t& pixels) {
    TBitmap b(100, 100);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, 100, 100});
    const bool any = DrawMappedLoad(b.Canvas(), PointLoad(31, {0, 0, 0}, components), clBlack, clBlack, nullptr,
                                    toPixel, &global);
    pixels = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) pixels += b.Pixel(x, y) == clBlack;
    return any;
  };
  int32_t force = 0, moment = 0, endOnForce = 0, endOnMoment = 0;
  ASSERT_TRUE(drawn({2}, force));
  ASSERT_TRUE(drawn({0, 0, 0, 2}, moment));
  ASSERT_TRUE(drawn({0, 0, 2}, endOnForce));
  ASSERT_TRUE(drawn({0, 0, 0, 0, 0, -2}, endOnMoment));
  EXPECT_GT(force, 24) << "a shaft of 24 pixels and a head";
  EXPECT_GT(moment, force) << "a moment's arrow has a second head";
  EXPECT_GT(endOnForce, 12) << "a diamond with its diagonals";
  EXPECT_GT(endOnMoment, 20) << "a turning arrow round the point";
}
