// Local systems of lines: the default rule (global Z perpendicular to the
// bar, global X for a vertical bar), references, ribs between domains,
// springs' own choices (including chains of springs that come back to
// themselves) and the check of a proposed reference.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"

namespace {

void ExpectNear(const TVector3& a, const TVector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

class LineLocalSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  int64_t Line(TVector3 a, TVector3 b, uint8_t kind = lkBeam) {
    const int32_t na = db.Nodes().AddNode(a, 0, true, 0);
    const int32_t nb = db.Nodes().AddNode(b, 0, true, 0);
    return fixture::AddLine(db, na, nb, kind);
  }
  TLineAttrRec& Attr(int64_t l) { return db.Lines().Attrs().Records()[l - 1]; }
  TKorvDataBase db;
};

}  // namespace

TEST_F(LineLocalSystemTest, DefaultRuleByTheSlopeOfTheBar) {
  const double deg = std::acos(-1.0) / 180;
  const int64_t vertical = Line({1, 1, 0}, {1, 1, 3});
  const int64_t at44 = Line({0, 0, 0}, {std::cos(44 * deg), 0, std::sin(44 * deg)});
  const int64_t at46 = Line({0, 0, 0}, {std::cos(46 * deg), 0, std::sin(46 * deg)});
  TVector3 r;
  db.Lines().GetLocalRefPoint(vertical, r);
  ExpectNear(r, {1001, 1, 0}, "vertical");
  TLocalFrame m;
  db.Lines().GetLocalSystem(vertical, m);
  ExpectNear(m[2], XUnitVector, "vertical z");
  db.Lines().GetLocalRefPoint(at44, r);
  ExpectNear(r, {0, 0, 1000}, "44");
  db.Lines().GetLocalRefPoint(at46, r);
  EXPECT_NEAR(VecLength(r), 1, 1e-12);
  // Both take global Z perpendicular to the bar.
  for (int64_t l : {at44, at46}) {
    db.Lines().GetLocalSystem(l, m);
    TVector3 x, z;
    db.Lines().GetEndPoints(l, r, x);
    VecNormalize(x);
    ExpectNear(m[0], x, "x");
    z = {-x.z, 0, x.x};
    ExpectNear(m[2], z, "z");
    ExpectNear(m[1], YUnitVector, "y");
  }
  TVector3 d;
  ASSERT_TRUE(TDBVonalObj::DefaultZDirection({0, 0, 0}, {5, 0, 0}, d));
  ExpectNear(d, ZUnitVector, "horizontal");
  ASSERT_TRUE(TDBVonalObj::DefaultZDirection({0, 0, 0}, {0, std::cos(60 * deg), std::sin(60 * deg)}, d));
  ExpectNear(d, {0, -std::sin(60 * deg), std::cos(60 * deg)}, "60 degrees");
}

TEST_F(LineLocalSystemTest, ReferencesRibsAndPlainLines) {
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {0, 1, 0};
  db.References().AddReference(ref);
  const int64_t beam = Line({0, 0, 0}, {2, 0, 0});
  Attr(beam).ZReference = 1;
  TLocalFrame m;
  db.Lines().GetLocalSystem(beam, m);
  ExpectNear(m[2], YUnitVector, "vector reference");
  Attr(beam).Direction = 2;  // the element runs from the second stored node
  db.Lines().GetLocalSystem(beam, m);
  ExpectNear(m[0], {-1, 0, 0}, "reversed x");

  // A rib between two domains whose normals are opposite takes the first.
  const int64_t rib = Line({0, 0, 0}, {0, 3, 0}, lkRib);
  for (int k = 0; k < 2; ++k) {
    fixture::AddDomain(db, {{1, 1}, {1, 1}, {1, 1}});
    TDomainRec d;
    db.Domains().GetDomain(k + 1, d);
    d.Normal[0] = k == 0 ? 1 : -1;
    d.Normal[2] = 0;
    db.Domains().PutDomain(k + 1, d);
  }
  Attr(rib).Rib.Domain[0] = 1;
  Attr(rib).Rib.Domain[1] = 2;
  TVector3 r;
  db.Lines().GetLocalRefPoint(rib, r);
  ExpectNear(r, {10, 0, 0}, "rib");

  const int64_t plain = Line({0, 0, 0}, {1, 1, 1}, lkPlain);
  db.Lines().GetLocalSystem(plain, m);
  for (const TVector3& v : m) EXPECT_TRUE(IsZeroVec(v));

  // A proposed reference: an axis never qualifies, none always does, a
  // vector along the bar cannot fix its z axis.
  ref.Kind = rkAxis;
  db.References().AddReference(ref);
  ref.Kind = rkVector;
  ref.P2 = {1, 0, 0};
  db.References().AddReference(ref);
  EXPECT_TRUE(db.Lines().CheckReference(0xFFFF, beam, 1));
  EXPECT_FALSE(db.Lines().CheckReference(0xFFFF, beam, 2));
  EXPECT_TRUE(db.Lines().CheckReference(0xFFFF, beam, 0));
  EXPECT_FALSE(db.Lines().CheckReference(0xFFFF, beam, 3));
  db.Lines().SetFlag(beam, kFlagsSelected, true);
  db.Lines().SetFlag(rib, kFlagsSelected, true);
  EXPECT_TRUE(db.Lines().CheckReference(1u << lkRib, -1, 3));  // the beam is not of the kinds asked
  EXPECT_FALSE(db.Lines().CheckReference(0, 0, 3));
}

TEST_F(LineLocalSystemTest, SpringsChooseTheirOwnSystems) {
  const int64_t global = Line({3, 1, 2}, {4, 5, 6}, lkSpring);
  Attr(global).Spring.SystemKind = 1;
  TLocalFrame m;
  db.Lines().GetLocalSystem(global, m);
  ExpectNear(m[0], XUnitVector, "x");
  ExpectNear(m[1], YUnitVector, "y");
  ExpectNear(m[2], ZUnitVector, "z");

  const int64_t beam = Line({0, 0, 0}, {0, 0, 4});
  const int64_t follower = Line({7, 7, 7}, {8, 7, 7}, lkSpring);
  Attr(follower).Spring.SystemKind = 3;
  Attr(follower).Spring.Ref1 = int32_t(beam);
  TLocalFrame b;
  db.Lines().GetLocalSystem(beam, b);
  db.Lines().GetLocalSystem(follower, m);
  for (int k = 0; k < 3; ++k) ExpectNear(m[size_t(k)], b[size_t(k)], "follows the beam");

  // Two springs whose systems are given by each other: no system, no end.
  const int64_t a = Line({0, 0, 0}, {1, 0, 0}, lkSpring), c = Line({0, 0, 0}, {0, 1, 0}, lkSpring);
  Attr(a).Spring.SystemKind = 3;
  Attr(a).Spring.Ref1 = int32_t(c);
  Attr(c).Spring.SystemKind = 3;
  Attr(c).Spring.Ref1 = int32_t(a);
  db.Lines().GetLocalSystem(a, m);
  for (const TVector3& v : m) EXPECT_TRUE(IsZeroVec(v));
  TVector3 r{9, 9, 9};
  db.Lines().GetLocalRefPoint(a, r);
  ExpectNear(r, {9, 9, 9}, "unwritten");

  const int64_t byNodes = Line({0, 0, 0}, {5, 5, 5}, lkSpring);
  Attr(byNodes).Spring.SystemKind = 5;
  Attr(byNodes).Spring.Ref1 = db.Nodes().AddNode({0, 2, 0}, 0, true, 0);
  Attr(byNodes).Spring.Ref2 = db.Nodes().AddNode({0, 0, 3}, 0, true, 0);
  db.Lines().GetLocalSystem(byNodes, m);
  ExpectNear(m[0], YUnitVector, "x to the first node");
  ExpectNear(m[2], ZUnitVector, "z towards the second");
}
