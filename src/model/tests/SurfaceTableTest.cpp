// The surface table: centres, normals and local systems by the default
// rules, point containment, and the repairs after reading: structurally bad
// surfaces go with error 1004, elements without a material or thickness stay
// with their loads and are named (103), an unknown kind is cleared.
#include <gtest/gtest.h>

#include <vector>

#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"

namespace {

// Each test gets its own freshly created database, so table numbers start at 1 and the tests can
// write surface, node and error numbers as literals.
class SurfaceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  // Adds one node per corner, then the closing ring of lines, then the surface, and returns its
  // number. It takes triangles as well as quadrilaterals. A nonzero kind brings material 1 and
  // thickness 0.2, a plain surface gets zero for both.
  int64_t Quad(std::initializer_list<TVector3> corners, uint8_t kind = ekPlain) {
    std::vector<int32_t> c, e;
    for (const TVector3& p : corners) c.push_back(int32_t(db.Nodes().AddNode(p, 0, true, 0)));
    // Edge k runs from corner k to the next one. The modulo closes the ring: with four corners, k
    // = 3 joins c[3] back to c[0].
    for (size_t k = 0; k < c.size(); ++k) e.push_back(int32_t(fixture::AddLine(db, c[k], c[(k + 1) % c.size()])));
    return fixture::AddSurface(db, c, e, kind, kind ? 1 : 0, kind ? 0.2f : 0);
  }
  TKorvDataBase db;
  TDBFeluletObj& surfaces() { return db.Surfaces(); }
};

void ExpectVec(const TVector3& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

}  // namespace

TEST_F(SurfaceTableTest, HorizontalQuadrilateralByTheDefaultRule) {
  const int64_t s = Quad({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, ekPlate);
  TVector3 c;
  surfaces().GetCentre(s, c);
  ExpectVec(c, 1, 0.5, 0);
  TLocalSystem m;
  surfaces().GetLocalSystem(s, m);
  ExpectVec(m[0], 1, 0, 0);
  ExpectVec(m[2], 0, 0, 1);
  ExpectVec(m[1], 0, 1, 0);
  // The record is changed in place and the same m is passed again, so the zero normal must have
  // been written over the earlier (0, 0, 1).
  surfaces().SurfaceRef(s).Kind = ekPlain;
  surfaces().GetLocalSystem(s, m);
  ExpectVec(m[2], 0, 0, 0);
}

TEST_F(SurfaceTableTest, VerticalSurfacesFaceTheOrigin) {
  // Both quadrilaterals run round the same way: (0, 1, 0) x (0, 0, 1) gives +x for each. The
  // opposite normals expected below therefore come from the side of the origin they stand on, not
  // from the corner order.
  const int64_t a = Quad({{5, 0, 0}, {5, 1, 0}, {5, 1, 1}, {5, 0, 1}});
  const int64_t b = Quad({{-5, 0, 0}, {-5, 1, 0}, {-5, 1, 1}, {-5, 0, 1}});
  TVector3 n;
  EXPECT_TRUE(surfaces().GetDefaultNormal(a, n));
  ExpectVec(n, -1, 0, 0);
  EXPECT_TRUE(surfaces().GetDefaultNormal(b, n));
  ExpectVec(n, 1, 0, 0);
}

TEST_F(SurfaceTableTest, PointsOnEdgesAreInsideCornersAreNot) {
  const int64_t s = Quad({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  EXPECT_TRUE(surfaces().ContainsPoint(s, {1, 1, 0}));
  EXPECT_TRUE(surfaces().ContainsPoint(s, {1, 0, 0}));
  EXPECT_FALSE(surfaces().ContainsPoint(s, {0, 0, 0}));
  EXPECT_FALSE(surfaces().ContainsPoint(s, {3, 1, 0}));
  EXPECT_FALSE(surfaces().ContainsPoint(s, {1, 1, 0.5}));
  EXPECT_FALSE(surfaces().ContainsPoint(s, {1e300, 1, 0}));  // its distances overflow
  EXPECT_EQ(surfaces().FindSurfaceAtPoint({1.5, 1.5, 0}), s);
  EXPECT_EQ(surfaces().IndexOfCorner(s, 3), 3);
  EXPECT_EQ(surfaces().IndexOfEdge(s, 99), 0);
}

TEST_F(SurfaceTableTest, StructurallyBadSurfacesAreDeletedAfterReading) {
  fixture::BuildGrid(db, 3, 3, false);  // four good quadrilaterals
  surfaces().SurfaceRef(1).CornerCount = 5;
  surfaces().SurfaceRef(2).Corners[1] = 0;
  surfaces().SurfaceRef(3).Edges[2] = 999;
  // Edited as a copy and written back whole.
  TSurfaceRec tri = surfaces().Surface(4);
  tri.CornerCount = 3;
  tri.Corners[2] = tri.Corners[0];
  tri.Edges[2] = 999;  // range and repeated corner: two defects
  surfaces().SurfaceRef(4) = tri;
  fixture::AddSurface(db, {1, 2, 5, 4}, {1, 2, 3, 4});
  surfaces().SurfaceRef(5).Domain = 7;  // no such domain: cleared, no defect
  surfaces().SetFlag(5, kFlagsSelected, true);
  surfaces().CheckAfterRead();
  // The four bad surfaces go and the fifth moves down to number 1.
  ASSERT_EQ(surfaces().Count(), 1);
  // The unary plus hands the macro a plain value instead of the record's own field.
  EXPECT_EQ(+(surfaces().Surface(1).Domain), 0);
  EXPECT_TRUE(surfaces().HasFlag(1, kFlagsSelected));  // the selection is kept
  TErrorRec e;
  db.Errors().GetError(1, e);
  EXPECT_EQ(e.Id, 1004);
  // Defects are counted, not surfaces: one each for surfaces 1 to 3 and two for surface 4 make 5.
  EXPECT_EQ(e.Value, 5);
}

TEST_F(SurfaceTableTest, ElementsWithoutMaterialStayAndOnlyAnUnknownKindIsCleared) {
  const int64_t plate = Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, ekPlate);
  const int64_t plain = Quad({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  const int64_t unknown = Quad({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, ekShell);
  // Material and thickness were filled in for a shell, so the kind is the only thing wrong with
  // this one.
  surfaces().SurfaceRef(unknown).Kind = 9;
  fixture::AddLoadCases(db, 1);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(plate), 15));
  // No material table holds material 1: the plate waits for one, with its load.
  EXPECT_FALSE(surfaces().CheckElementProperties());
  EXPECT_EQ(+(surfaces().Surface(plate).Kind), ekPlate);
  EXPECT_EQ(+(surfaces().Surface(plate).Material), 0) << "a material past the table is forgotten";
  EXPECT_GT(+(surfaces().Surface(plate).Thickness), 0);
  EXPECT_EQ(db.Loads().Count(), 1);
  // The check also selects the element it names.
  EXPECT_TRUE(surfaces().HasFlag(plate, kFlagsSelected));
  EXPECT_EQ(+(surfaces().Surface(plain).Kind), ekPlain);
  EXPECT_EQ(+(surfaces().Surface(unknown).Kind), ekPlain);
  TErrorRecA errors;
  db.Errors().GetAll(errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Id, 103);
  EXPECT_EQ(errors[0].Integers, std::vector<int32_t>{surfaces().Surface(plate).ElementNumber});
  EXPECT_EQ(errors[1].Id, 103);
  EXPECT_EQ(errors[1].Value, 1);
  db.Errors().Clear();
  // The result tells whether something was repaired, not whether errors were listed: the unknown
  // kind is already plain, while the plate still lacks its material and is reported once more.
  EXPECT_TRUE(surfaces().CheckElementProperties()) << "nothing left to repair";
  EXPECT_EQ(db.Errors().Count(), 1) << "named again";
}

TEST_F(SurfaceTableTest, KindsAreCountedAndNumbered) {
  Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, ekShell);
  Quad({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  Quad({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}, ekPlate);
  surfaces().SurfaceRef(3).Foundation[2] = 1e4f;
  db.ChangedAndProcess({ckSurfaceElements, ckSupports});
  EXPECT_EQ(db.SurfaceElementTotal(), 2);
  // Numbers run over elements only: the shell is 1, the plain triangle is skipped with 0, the
  // plate is 2.
  EXPECT_EQ(surfaces().GetElementNumber(3), 2);
  EXPECT_EQ(surfaces().GetElementNumber(2), 0);
  EXPECT_EQ(surfaces().FoundationCount(), 1);
  EXPECT_EQ(surfaces().FoundationNumbers().GetValue(3), 1);
  bool comps[3];
  EXPECT_TRUE(surfaces().GetFoundationComponents(comps));
  EXPECT_TRUE(comps[2]);
  EXPECT_FALSE(comps[0]);
  for (int64_t i : {2, 3}) surfaces().SetFlag(i, kFlagsSelected, true);
  EXPECT_EQ(surfaces().GetSelectedList()->GetValue(1), 3);
  // Kinds are passed as a bit mask. Surfaces 2 and 3 are selected, but only 3 is a plate.
  EXPECT_EQ(surfaces().CountSelectedOfKinds(1u << ekPlate), 1);
}
