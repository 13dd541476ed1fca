// What the section dialogs decide without a window: which sections a filter
// passes, which group a library joins, and the points a section is placed by.
#include <gtest/gtest.h>

#include <cmath>

#include "sections/dialogs/SectionLibraryBrowse.h"
#include "sections/dialogs/tests/SectionLibraryFixture.h"

namespace {

TEST(SectionLibraryBrowse, FamilyGroups) {
  // Families 100 to 111 give the group family - 100, so 105 gives 5. Family 0 has group 12 to
  // itself, and the neighbours 99 and 112 as well as -1 give -1, no group.
  const struct {
    int32_t family, group;
  } cases[] = {{100, 0}, {105, 5}, {111, 11}, {0, 12}, {99, -1}, {112, -1}, {-1, -1}, {110, 10}};
  for (const auto& c : cases) EXPECT_EQ(FamilyGroupOf(c.family), c.group) << c.family;
}

TEST(SectionLibraryBrowse, FilterPassesByGeometryKind) {
  TScratchLibraries dir;
  dir.WriteComposed("WALLS.SEC", "Walls", 100, 2, true);
  dir.WriteSolid("SOLID.SEC", "Solid", 105, 1);
  TSzelvenyDBFile walls, solid;
  walls.Open(dir.File("WALLS.SEC"));
  solid.Open(dir.File("SOLID.SEC"));
  TSzelvenyRec withGeometry, without, rectangle;
  ASSERT_TRUE(walls.GetSection(1, withGeometry));
  // The second of the two sections in WALLS.SEC has no geometry: its GeomIndex is 0. It therefore
  // passes neither the composed nor the solid filter, only the one that takes everything.
  ASSERT_TRUE(walls.GetSection(2, without));
  ASSERT_TRUE(solid.GetSection(1, rectangle));
  EXPECT_EQ(Val(without.GeomIndex), 0);
  const struct {
    const TSzelvenyRec* rec;
    const TSzelvenyList* lib;
    bool composed, solid, all;
  } cases[] = {{&withGeometry, &walls, true, false, true},
               {&without, &walls, false, false, true},
               {&rectangle, &solid, false, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(SectionAccepted(*c.rec, *c.lib, kFilterComposed), c.composed) << c.rec->Name.Get();
    EXPECT_EQ(SectionAccepted(*c.rec, *c.lib, kFilterSolid), c.solid) << c.rec->Name.Get();
    EXPECT_EQ(SectionAccepted(*c.rec, *c.lib, kFilterAll), c.all) << c.rec->Name.Get();
  }
  EXPECT_TRUE(LibraryHasAcceptedSection(dir.File("WALLS.SEC"), kFilterComposed));
  EXPECT_FALSE(LibraryHasAcceptedSection(dir.File("WALLS.SEC"), kFilterSolid));
  // A library file that does not exist has no accepted section, even under the filter that passes
  // every section.
  EXPECT_FALSE(LibraryHasAcceptedSection(dir.File("MISSING.SEC"), kFilterAll));
}

TEST(SectionLibraryBrowse, CentroidOnlySectionOffersNinePointsOfItsBox) {
  TSzelvenyRec r{};
  r.StressPointCount = 1;
  r.Width = 4;
  r.Height = 2;
  r.CentroidLeft = 1;
  r.CentroidBottom = 0.5;
  const std::vector<TOfferedPoint> p = OfferedInsertionPoints(r);
  // Points are relative to the centroid, which comes first. The box runs in y from -1 to 4 - 1 = 3
  // and in z from -0.5 to 2 - 0.5 = 1.5. The other eight follow row by row from the top, left to
  // right, with the centroid's own place left out of the middle row.
  const double want[9][2] = {{0, 0}, {-1, 1.5}, {0, 1.5}, {3, 1.5}, {-1, 0}, {3, 0}, {-1, -0.5}, {0, -0.5}, {3, -0.5}};
  ASSERT_EQ(p.size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_DOUBLE_EQ(p[k].y, want[k][0]) << k + 1;
    EXPECT_DOUBLE_EQ(p[k].z, want[k][1]) << k + 1;
  }
  // Stress points of their own are offered as they stand.
  r.StressPointCount = 3;
  // Both values are exact in float, so the comparison after widening to double needs no tolerance.
  r.StressPoints[1] = {0.5f, 0.25f};
  ASSERT_EQ(OfferedInsertionPoints(r).size(), 3u);
  EXPECT_DOUBLE_EQ(OfferedInsertionPoints(r)[1].y, 0.5);
  // A quarter turn takes (1, 0) to (0, 1).
  const TOfferedPoint q = RotatedPoint({1, 0}, 90);
  // The cosine of 90 degrees worked out in radians is not exactly zero in floating point, hence
  // the tolerance.
  EXPECT_NEAR(q.y, 0, 1e-12);
  EXPECT_NEAR(q.z, 1, 1e-12);
}

}  // namespace
