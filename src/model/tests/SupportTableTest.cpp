// Supports: the geometry of edge supports (ends, system, directions, the
// split of a line support's stiffness), the surfaces found for an edge after
// meshing, and the repairs that delete supports which lost what they stand
// on, with every other table left consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

void ExpectSameVector(const TVector3& a, const TVector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

class SupportTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 3);  // lines 1-12, surfaces 1-4, domain 1
    for (int64_t s = 1; s <= 4; ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
  }
  int64_t Add(uint8_t kind, int32_t node, int32_t ref, int32_t s1 = 0, int32_t d1 = 0) {
    TSupportRec r{};
    r.Kind = kind;
    r.Node = node;
    r.Ref = ref;
    r.Surface[0] = s1;
    r.Domain[0] = d1;
    for (double& k : r.Stiffness) k = 10;
    return db.Supports().AddSupport(r);
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(SupportTableTest, EdgeGeometry) {
  TDBTamaszObj& t = db.Supports();
  // Line 12 runs from node 8 to node 9; the outline passes it backwards.
  const int64_t backwards = Add(skLineEdge, 0, 12, 0, 1);
  EXPECT_EQ(t.GetEdgeCase(backwards), 1);
  int32_t a = 0, b = 0;
  t.GetEdgeEnds(backwards, a, b);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 8);
  TMatrix3 m;
  t.GetEdgeSystem(backwards, m);
  ExpectSameVector({m[0], m[1], m[2]}, {-1, 0, 0}, "along the edge");
  ExpectSameVector({m[6], m[7], m[8]}, ZUnitVector, "the domain's normal");
  TVector3 v;
  t.GetDirectionVector(backwards, 2, v);
  ExpectSameVector(v, {0, -1, 0}, "in the plane");

  // A line support of length 6 and 10 per unit length: 10 at each end, 40
  // in the middle.
  const int32_t n1 = db.Nodes().AddNode({0, 0, 5}, 0, true, 0), n2 = db.Nodes().AddNode({6, 0, 5}, 0, true, 0);
  const int64_t free = Add(skLineGlobal, 0, int32_t(fixture::AddLine(db, n2, n1)));
  double ends[12], middle[12];
  t.SplitLineStiffness(free, ends, middle);
  EXPECT_DOUBLE_EQ(ends[0], 10);
  EXPECT_DOUBLE_EQ(middle[5], 40);
  EXPECT_DOUBLE_EQ(ends[6], 0);
  float nodal[12] = {10, 10, 10, 10, 10, 10}, perLength[12];
  t.LineValuesFromNodal(free, nodal, perLength);
  EXPECT_FLOAT_EQ(perLength[0], 10);
  t.GetEdgeEnds(free, a, b);
  EXPECT_EQ(a, n1);  // ordered along the dominant axis

  // Nodal directions: global, by a bar's axes, by a reference vector.
  t.GetDirectionVector(Add(skGlobal, 1, 0), 5, v);
  ExpectSameVector(v, YUnitVector, "global");
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam);
  t.GetDirectionVector(Add(skByLine, 1, int32_t(beam)), 3, v);
  ExpectSameVector(v, ZUnitVector, "by the bar");
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {0, 2, 0};
  const int64_t byRef = Add(skByReference, 5, int32_t(db.References().AddReference(ref)));
  TVector3 d[3];
  for (int k = 0; k < 3; ++k) t.GetDirectionVector(byRef, k + 1, d[k]);
  ExpectSameVector(d[0], YUnitVector, "along the reference");
  ExpectSameVector(d[1], XUnitVector, "second");
  ExpectSameVector(d[2], ZUnitVector, "third");
}

TEST_F(SupportTableTest, MeshedEdgeGetsItsSurfacesInChainOrder) {
  TDBTamaszObj& t = db.Supports();
  const int64_t inner = Add(skLineEdge, 0, 4, 0, 1);  // line 4 lies between surfaces 1 and 2
  const int64_t outer = Add(skLineEdge, 0, 1, 0, 1);
  t.AssignEdgeSurfaces();
  EXPECT_EQ(+t.Support(inner).Surface[0], 1);
  EXPECT_EQ(+t.Support(inner).Surface[1], 2);
  EXPECT_EQ(+t.Support(outer).Surface[0], 1);
  EXPECT_EQ(+t.Support(outer).Surface[1], 0);
  // Deleting surface 1 moves surface 2 into the first field; deleting the
  // second as well leaves the domain to hold the support.
  db.Surfaces().DeleteSurfaces(1, false, false, false);
  EXPECT_EQ(+t.Support(inner).Surface[0], 1);
  EXPECT_EQ(+t.Support(inner).Surface[1], 0);
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(SupportTableTest, RepairsDeleteWhatLostItsFooting) {
  TDBTamaszObj& t = db.Supports();
  TReferenceRec ref{};
  ref.Kind = rkPlane;
  ref.P2 = {1, 0, 0};
  ref.P3 = {0, 1, 0};
  const int32_t plane = int32_t(db.References().AddReference(ref));
  ref.Kind = rkPoint;
  ref.P1 = {1, 1, 0};  // node 5 itself
  const int32_t onNode = int32_t(db.References().AddReference(ref));
  ref.P1 = {1, 1, 3};
  const int32_t above = int32_t(db.References().AddReference(ref));
  Add(skByReference, 5, plane);
  Add(skByReference, 5, onNode);
  Add(skByReference, 5, above);
  Add(skLineEdge, 0, 1, 0, 1);
  static std::string shown;
  ShowWarningProc = [](const std::string& text, int32_t) { shown = text; };
  t.ValidateAll();
  ShowWarningProc = nullptr;
  EXPECT_NE(shown.find('2'), std::string::npos);  // the number deleted
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(+t.Support(1).Ref, above);

  // After reading: a support naming records outside their tables goes.
  TSupportRec r{};
  r.Kind = skByLine;
  r.Node = 1;
  r.Ref = 999;
  db.Supports().AddSupport(r);
  r.Kind = skLineEdge;
  r.Ref = 2;
  r.Surface[1] = 1;  // line 2 is an edge of surface 1: moves into the first field
  db.Supports().AddSupport(r);
  TSupportRec unknown{};
  unknown.Kind = 122;  // no version writes it; once counted by a shift past the kind masks
  unknown.Node = 1;
  db.Supports().AddSupport(unknown);
  t.CheckIndices();
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(+t.Support(3).Surface[0], 1);
  EXPECT_EQ(db.Errors().Count(), 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(SupportTableTest, DeletingWhatSupportsStandOnRenumbersOrRemovesThem) {
  TDBTamaszObj& t = db.Supports();
  Add(skGlobal, 9, 0);
  Add(skGlobal, 1, 0);
  Add(skLineGlobal, 0, 12, 0, 1);
  Add(skLineGlobal, 0, 2, 1, 1);
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {1, 0, 0};
  Add(skByReference, 3, int32_t(db.References().AddReference(ref)));
  db.Nodes().DeleteNodes(9);  // takes lines 10 and 12, surface 4 and the domain
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(+t.Support(1).Node, 1);
  EXPECT_EQ(+t.Support(2).Ref, 2);
  EXPECT_EQ(+t.Support(2).Domain[0], 0);  // the domain went, its surface holds it
  EXPECT_EQ(fixture::Inconsistency(db), "");
  db.References().DeleteReferences(1);
  EXPECT_EQ(t.Count(), 2);
  db.Lines().DeleteLines(1);
  EXPECT_EQ(t.Count(), 1);  // surface 1 went with its edge, and the support on line 2 with it
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(SupportTableTest, EdgeSupportsFollowTheirDomainsAfterGeometryChanges) {
  TDBTamaszObj& t = db.Supports();
  ShowWarningProc = [](const std::string&, int32_t) {};
  const int64_t inside = Add(skLineEdge, 0, 4, 0, 2);  // line 4 runs inside domain 1, not 2
  const int32_t far = int32_t(fixture::AddLine(db, int32_t(db.Nodes().AddNode({9, 9, 0}, 0, true, 0)),
                                               int32_t(db.Nodes().AddNode({9, 8, 0}, 0, true, 0))));
  Add(skLineEdge, 0, far, 0, 1);  // no domain holds it: the support goes
  t.ValidateAll();
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(+t.Support(inside).Domain[0], 1);

  // A second domain with the first one's outline: the two relate to each
  // other, and the walk from one to the other along the shared edge ends.
  TRegioPoliDataA outline;
  db.Domains().GetOutline(1, 0, outline);
  fixture::AddDomain(db, outline);
  const int64_t onEdge = Add(skLineEdge, 0, 1, 0, 1);
  t.ValidateAll();
  ShowWarningProc = nullptr;
  EXPECT_EQ(+t.Support(onEdge).Domain[0], 2);
}

TEST_F(SupportTableTest, LineDirectionsTakeInTheElasticBedsOfBeamsAndRibs) {
  struct TCase {
    const char* name;
    double supportX;               // stiffness of a line support in direction 1 (-1: none)
    uint8_t lineKind;              // of a line carrying a bed
    float bed[3];
    bool expected[8];
  };
  const TCase cases[] = {
      {"nothing", -1, lkBeam, {0, 0, 0}, {}},
      {"a beam's bed along y and z", -1, lkBeam, {0, 2, 3}, {false, true, true, false, false, false, false, false}},
      {"a rib's bed along x", -1, lkRib, {1, 0, 0}, {true}},
      {"a truss has no bed", -1, lkTruss, {1, 1, 1}, {}},
      {"with a support stiff in x", 5, lkBeam, {0, 0, 4}, {true, false, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 2, 2);
    const int32_t l = int32_t(fixture::AddLine(m, 1, 4, c.lineKind));
    TLineAttrRec a = m.Lines().Attr(l);
    for (int d = 0; d < 3; ++d) a.Beam.Bed[d] = c.bed[d];
    m.Lines().PutAttr(l, a);
    if (c.supportX >= 0) {
      TSupportRec r{};
      r.Kind = skLineGlobal;
      r.Ref = 1;
      r.Surface[0] = 1;
      r.Stiffness[0] = c.supportX;
      m.Supports().AddSupport(r);
    }
    bool flags[8];
    const bool any = m.Supports().LineDirections(flags);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(flags[k], c.expected[k]) << "flag " << k + 1;
    EXPECT_EQ(any, std::any_of(std::begin(c.expected), std::end(c.expected), [](bool f) { return f; }));
  }
}

TEST_F(SupportTableTest, BedDirectionsAreThoseOfTheSurfaceElementsElasticBeds) {
  struct TSurfaceBed {
    uint8_t kind;
    float bed[3];
  };
  struct TCase {
    const char* name;
    std::vector<TSurfaceBed> surfaces;  // given to surfaces 1, 2, ...
    bool expected[3];
  };
  const TCase cases[] = {
      {"no bed", {{ekPlate, {0, 0, 0}}}, {}},
      {"a plate's bed", {{ekPlate, {0, 0, 5}}}, {false, false, true}},
      {"two membranes", {{ekPlaneStress, {3, 0, 0}}, {ekPlaneStrain, {0, 4, 0}}}, {true, true, false}},
      {"a plain surface has no bed", {{ekPlain, {1, 1, 1}}}, {}},
      {"a negative stiffness is none", {{ekShell, {-1, 0, 2}}}, {false, false, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 3, 2);
    for (size_t k = 0; k < c.surfaces.size(); ++k) {
      TSurfaceRec& s = m.Surfaces().SurfaceRef(int64_t(k + 1));
      s.Kind = c.surfaces[k].kind;
      s.Thickness = 0.2f;
      for (int d = 0; d < 3; ++d) s.Foundation[d] = c.surfaces[k].bed[d];
    }
    m.Changed({ckSurfaceElements});
    bool flags[8];
    std::fill(std::begin(flags), std::end(flags), true);
    const bool any = m.Supports().BedDirections(flags);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(flags[k], k < 3 && c.expected[k]) << "flag " << k + 1;
    EXPECT_EQ(any, c.expected[0] || c.expected[1] || c.expected[2]);
  }
}
