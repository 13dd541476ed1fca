// The surface support force table: only the directions in which some
// element is bedded are shown, offered and searched; a free plate on an
// elastic bed in z under a uniform load q sinks evenly by q / k, so the bed
// pushes back q at every point of every element.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/results/SurfaceSupportForceTable.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class SurfaceSupportForceTableTest : public ResultTableFixture<TFTIgeGrid> {
 protected:
  TSlabGrid BuildBeddedPlate(float bed) {
    const TSlabGrid g = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false, bed);
    db.Surfaces().CountKinds();
    for (const int32_t l : g.lines) db.Lines().PutFpAttrId(l, l);
    return g;
  }
  static std::string Flags(const std::vector<bool>& v) {
    std::string s;
    for (bool b : v) s += b ? '1' : '.';
    return s;
  }
};

TEST_F(SurfaceSupportForceTableTest, OnlyBeddedDirectionsAreShownOfferedAndSearched) {
  struct Case {
    float bed;
    std::string flags;  // x, y, z
  };
  const Case cases[] = {{5000.0f, "..1"}, {0.0f, "..."}};
  for (const Case& c : cases) {
    db.Clear();
    db.Create();
    BuildBeddedPlate(c.bed);
    for (const uint8_t mode : {uint8_t(0), uint8_t(3), uint8_t(6)}) {
      auto g = Open(mode, 2);
      EXPECT_EQ(Flags(g->ComponentFlags), c.flags) << c.bed;
      EXPECT_EQ(Flags(g->MinMaxFlags), c.flags) << c.bed;
      std::string shown;
      for (int32_t d = 0; d < 3; ++d) shown += g->Columns[size_t(g->FirstValueColumn() + d)].Visible ? '1' : '.';
      EXPECT_EQ(shown, c.flags) << c.bed << " mode " << int(mode);
      // The points are listed whether or not any direction is bedded:
      // 9 nodes and 12 edge midpoints.
      ASSERT_NE(g->Cache(), nullptr);
      if (mode == 0) {
        int32_t points = 0;
        for (int64_t i = 1; i < g->FirstMinMaxRow; ++i)
          if (g->Cache()->Record(i).Position == 0 && g->Cache()->Record(i).Point > 0) ++points;
        EXPECT_EQ(points, 21) << c.bed;
      }
    }
  }
}

TEST_F(SurfaceSupportForceTableTest, APlateOnABedUnderUniformLoadIsPushedBackEvenly) {
  // q = 10 kN/m2 on a free 4 m square plate on a bed of k = 5000 kN/m3:
  // w = q / k = 2 mm everywhere, the bed's reaction k w = q = 10 at every
  // point of every element.
  constexpr float q = 10.0f, k = 5000.0f;
  const TSlabGrid g = BuildBeddedPlate(k);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -q);
  Analyse("bedded.kvs");
  auto t = Open(0, 0);
  ASSERT_NE(t->Cache(), nullptr);
  ASSERT_GE(t->FirstMinMaxRow, 22);
  for (int64_t i = 1; i < t->FirstMinMaxRow; ++i) {
    const TFIgeRec r = t->Cache()->Record(i);
    EXPECT_NEAR(std::fabs(r.Values[2]), q, 1e-3 * q) << "row " << i << " point " << r.Point;
    EXPECT_NEAR(r.Values[0], 0.0f, 1e-6f) << i;
    EXPECT_NEAR(r.Values[1], 0.0f, 1e-6f) << i;
  }
}

}  // namespace
