// A point load's preview symbol follows the mapping: its point is mapped,
// and a force in global axes points its arrow along the mapped force.
#include <gtest/gtest.h>

#include "graphics/drawing/MappedLoad.h"

TEST(MappedLoadTest, APointLoadSymbolTurnsWithTheMapping) {
  // A quarter turn about the X axis: y goes to z, z to -y; then 10 along x.
  const TPointMapping turn = [](const TVector3& p) { return TVector3{p.x + 10, -p.z, p.y}; };
  struct TCase {
    const char* what;
    uint8_t kind, axes;
    TVector3 force;
    bool hasDirection;
    TVector3 direction;
  } cases[] = {
      {"global force down", 31, 0, {0, 0, -5}, true, {0, 1, 0}},
      {"global force along y", 33, 0, {0, 2, 0}, true, {0, 0, 1}},
      {"in the element's axes", 33, 1, {0, 0, -5}, false, {}},
      {"no force", 31, 0, {0, 0, 0}, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTeherRec r{};
    r.Kind = c.kind;
    SetLoadPoint(r, kLoadPointOffset, {1, 2, 3});
    SetLoadSingle(r, 9, float(c.force.x));
    SetLoadSingle(r, 13, float(c.force.y));
    SetLoadSingle(r, 17, float(c.force.z));
    SetLoadByte(r, 61, c.axes);
    const TPointLoadSymbol s = BuildPointLoadSymbol(r, turn);
    ASSERT_TRUE(s.Valid);
    EXPECT_DOUBLE_EQ(s.Point.x, 11);
    EXPECT_DOUBLE_EQ(s.Point.y, -3);
    EXPECT_DOUBLE_EQ(s.Point.z, 2);
    ASSERT_EQ(s.HasDirection, c.hasDirection);
    if (!c.hasDirection) continue;
    EXPECT_NEAR(s.Direction.x, c.direction.x, 1e-12);
    EXPECT_NEAR(s.Direction.y, c.direction.y, 1e-12);
    EXPECT_NEAR(s.Direction.z, c.direction.z, 1e-12);
  }
  TTeherRec other{};
  other.Kind = 1;
  EXPECT_FALSE(BuildPointLoadSymbol(other, turn).Valid) << "a nodal load has no position of its own";
}
