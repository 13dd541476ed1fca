// The architectural objects become structural elements of hand-checkable
// geometry: a wall a domain with its corners and thickness, a slab's holes
// go to their own contour, a column a bar of its storey height with its end
// blocks kept at the lower and upper end and supports under it, a beam in a
// slab a rib whose section reaches from the slab's top to its bottom; every
// element is linked to its object, in its floor's part, and its lines marked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "foundation/geometry/PolygonGeom.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/system/SysProcess.h"

namespace {

constexpr TArchStiffness kArchConvNoSupport{};

class ArchConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    db.Materials().AddMaterial(m);
    path_ = ::testing::TempDir() + "archconv-" + std::to_string(sys::ProcessId()) + ".ach";
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // Reads the objects as an .ach file into the model's architectural model.
  void Read(const std::vector<achfix::TObject>& objects) {
    achfix::TWriter w(139);
    w.Layer(1, "Structure");
    w.SimpleFill(1, "Concrete");
    w.BeginObjects();
    for (const achfix::TObject& o : objects) w.Object(o);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << w.Bytes();
    ASSERT_TRUE(db.Arch().ReadAch(path_));
    db.Arch().SelectAll(true);
  }
  TDomainProps Props(float thickness, uint8_t kind) const {
    TDomainProps p{};
    p.Thickness = thickness;
    p.Kind = kind;
    p.Material = 1;
    return p;
  }
  static TLineAttrRec Attr() {
    TLineAttrRec a{};
    TDBVonalObj::InitAttr(a);
    a.Material = 1;
    a.Section = 0;
    a.ZReference = 0;
    return a;
  }
  // The corners of domain d's contour c (0 outer, else the hole).
  TVector3A Corners(int64_t d, int64_t c) const {
    TRegioPoliDataA edges;
    db.Domains().GetOutline(d, c, edges);
    TVector3A points;
    db.Domains().GetOutlinePoints(edges, nullptr, points);
    if (points.size() > 1 && PointDistance(points.front(), points.back()) < 1e-12) points.pop_back();
    return points;
  }
  static bool HasPoint(const TVector3A& points, const TVector3& p) {
    for (const TVector3& q : points)
      if (PointDistance(p, q) < 1e-9) return true;
    return false;
  }
  TVector3 NodeOf(int32_t n) const {
    TVector3 p;
    db.Nodes().GetCoord(n, p);
    return p;
  }

  TKorvDataBase db;
  std::string path_;
};

// A wall 4 long and 2.8 high in the plane y = 0.15, 0.3 thick along its
// polygon's local z.
achfix::TObject ArchConvWall() {
  achfix::TObject o;
  o.Kind = akWall;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 2.8), 0, 0.3));
  o.Stats.push_back({0, {{0, 0.15, 0}, {4, 0.15, 0}, {4, 0.15, 2.8}, {0, 0.15, 2.8}, {0, 0.15, 0}}});
  return o;
}

// A square column 0.3 wide of one storey, 3.2 high, its axis through (1, 2).
achfix::TObject ArchConvColumn(bool topFirst) {
  achfix::TObject o;
  o.Kind = akColumn;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(0.85, 1.85, 1.15, 2.15), 0, 3.2));
  o.Stats.push_back({0, {{1, 2, topFirst ? 3.2 : 0}, {1, 2, topFirst ? 0 : 3.2}}});
  return o;
}

// A beam 0.3 wide and 0.6 deep along x from 0 to 5, its centre line at
// y = 1, z = 2.75; its structural axis at z = 3, the slab's middle plane.
// Its structural polygon, like its rings, lies in its local system.
achfix::TObject ArchConvBeam() {
  achfix::TObject o;
  o.Kind = akBeam;
  // Local x across the beam (global y), local y up, local z along it.
  const double m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  std::copy(m, m + 9, o.Matrix);
  o.Origin[0] = 0;
  o.Origin[1] = 0.85;
  o.Origin[2] = 2.45;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 0.3, 0.6), 0, 5));
  o.Stats.push_back({0, {{0.15, 0.55, 0}, {0.15, 0.55, 5}}});
  return o;
}

// A slab from (-1, -1) to (6, 3) at z = 3.
achfix::TObject ArchConvSlab(double thickness) {
  achfix::TObject o;
  o.Kind = akSlab;
  o.Rings.push_back(achfix::Prism(achfix::Rectangle(-1, -1, 6, 3), 3 - thickness / 2, 3 + thickness / 2));
  o.Stats.push_back({0, {{-1, -1, 3}, {6, -1, 3}, {6, 3, 3}, {-1, 3, 3}, {-1, -1, 3}}});
  return o;
}

}  // namespace

TEST_F(ArchConversion, AWallBecomesADomainWithItsCornersAndMeasuredThickness) {
  Read({ArchConvWall()});
  const int64_t part = db.Parts().FindAutoPart(db.Arch().GetObjectFloor(1), akWall);
  ASSERT_GT(part, 0);
  db.Arch().SurfaceToDomains(1, Props(0, 1), kArchConvNoSupport);
  ASSERT_EQ(db.Domains().Count(), 1);
  EXPECT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(db.Lines().Count(), 4);
  const TVector3A corners = Corners(1, 0);
  ASSERT_EQ(corners.size(), 4u);
  for (const TVector3& p : {TVector3{0, 0.15, 0}, TVector3{4, 0.15, 0}, TVector3{4, 0.15, 2.8}, TVector3{0, 0.15, 2.8}})
    EXPECT_TRUE(HasPoint(corners, p)) << p.x << " " << p.z;
  TDomainRec d{};
  db.Domains().GetDomain(1, d);
  EXPECT_NEAR(+d.Props.Thickness, 0.3, 1e-6) << "measured between the rings";
  EXPECT_EQ(+d.Props.Kind, 1);
  EXPECT_EQ(+d.Props.Material, 1);
  EXPECT_NEAR(std::fabs(+d.Normal[1]), 1, 1e-12);
  EXPECT_EQ(db.Domains().ArchLinks().GetValue(1), 1);
  for (int64_t l = 1; l <= 4; ++l) {
    EXPECT_TRUE(db.Lines().HasFlag(l, kArchLineMark)) << l;
    EXPECT_EQ(db.Lines().GetKind(l), lkPlain);
  }
  EXPECT_EQ(db.Parts().MemberCount(part), 5) << "the domain and its four lines";
  // No support asked for: none made.
  EXPECT_EQ(db.Supports().Count(), 0);
}

// The thickest layer asked of a wall whose build-up has layers of no
// thickness: measured instead, never a domain without thickness.
TEST_F(ArchConversion, AWallWithoutLayerThicknessTakesItsMeasuredThickness) {
  Read({ArchConvWall()});
  const TArchFillDataA empty{{1, 0}, {1, 0}};
  db.Arch().objects_[0].Fill = db.Arch().SetCompositeFill("Empty build", 30, empty, 0);
  ASSERT_EQ(db.Arch().GetThickestLayer(1), 0);
  db.Arch().SurfaceToDomains(1, Props(-1, 1), kArchConvNoSupport);
  ASSERT_EQ(db.Domains().Count(), 1);
  TDomainRec d{};
  db.Domains().GetDomain(1, d);
  EXPECT_NEAR(+d.Props.Thickness, 0.3, 1e-6);
}

TEST_F(ArchConversion, AWallOnASupportedLowerEdgeGetsOneLineSupportOnItsDomain) {
  Read({ArchConvWall()});
  const TArchStiffness block{1e5, 1e5, 1e8, 1e5, 1e5, 1e5};
  db.Arch().SurfaceToDomains(1, Props(0.3f, 1), block);
  ASSERT_EQ(db.Supports().Count(), 1);
  EXPECT_EQ(db.Lines().Count(), 4) << "the support lies on the domain's own bottom line";
  TSupportRec s{};
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Kind, skLineGlobal);
  EXPECT_EQ(+s.Domain[0], 1);
  EXPECT_EQ(+s.Stiffness[2], 1e8);
  TLineNodeRec ends{};
  db.Lines().GetLine(+s.Ref, ends);
  EXPECT_EQ(NodeOf(ends.N1).z, 0);
  EXPECT_EQ(NodeOf(ends.N2).z, 0);
  EXPECT_EQ(PointDistance(NodeOf(ends.N1), NodeOf(ends.N2)), 4);
  EXPECT_EQ(db.Supports().ArchLinks().GetValue(1), 1);
}

TEST_F(ArchConversion, HolesGoToTheirOwnContourReversedAndAHoleWithoutOneIsSkipped) {
  achfix::TObject slab = ArchConvSlab(0.2);
  // A hole before any contour, then the contour, then two holes of the
  // contour's winding.
  slab.Stats.insert(slab.Stats.begin(), {1, {{0, 0, 3}, {0.5, 0, 3}, {0.5, 0.5, 3}, {0, 0, 3}}});
  slab.Stats.push_back({1, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {0, 0, 3}}});
  slab.Stats.push_back({1, {{3, 0, 3}, {4, 0, 3}, {4, 1, 3}, {3, 1, 3}, {3, 0, 3}}});
  Read({slab});
  db.Arch().ResetSkippedHoles();
  db.Arch().SurfaceToDomains(1, Props(0, 3), kArchConvNoSupport);
  ASSERT_EQ(db.Domains().Count(), 1);
  EXPECT_EQ(db.Domains().HoleCount(1), 2);
  EXPECT_EQ(db.Arch().SkippedHoles(), 1);
  EXPECT_EQ(db.Nodes().Count(), 12) << "the skipped hole made nothing";
  TDomainRec d{};
  db.Domains().GetDomain(1, d);
  EXPECT_NEAR(+d.Props.Thickness, 0.2, 1e-6);
  // Each hole winds against its domain.
  const TVector3 n{+d.Normal[0], +d.Normal[1], +d.Normal[2]};
  for (int64_t h = 1; h <= 2; ++h) {
    TVector3 hn;
    PolygonNormal(Corners(1, h), hn);
    EXPECT_LT(VecDot(hn, n), 0) << h;
  }
  EXPECT_TRUE(HasPoint(Corners(1, 2), {4, 1, 3}));
}

TEST_F(ArchConversion, AColumnBecomesABarOfTheStoreyHeightWithSupportsUnderIt) {
  Read({ArchConvColumn(false)});
  const int32_t membersBefore = int32_t(db.Members().Count());
  const TArchStiffness block{1e10, 1e10, 1e10, 1e10, 1e10, 1e10};
  db.Arch().ObjectToLine(1, lkBeam, block, Attr());
  ASSERT_EQ(db.Lines().Count(), 1);
  EXPECT_EQ(db.Lines().GetKind(1), lkBeam);
  TLineNodeRec ends{};
  db.Lines().GetLine(1, ends);
  EXPECT_EQ(NodeOf(ends.N1), (TVector3{1, 2, 0}));
  EXPECT_EQ(NodeOf(ends.N2), (TVector3{1, 2, 3.2}));
  TLineAttrRec a{};
  db.Lines().GetAttr(1, a);
  ASSERT_GT(+a.Section, 0);
  EXPECT_EQ(db.Sections().GetName(+a.Section), "ACH_300x300");
  EXPECT_EQ(+a.Material, 1);
  EXPECT_TRUE(db.Lines().HasFlag(1, kArchLineMark));
  EXPECT_EQ(db.Lines().ArchRefs().GetValue(1), 1);
  EXPECT_EQ(int32_t(db.Members().Count()), membersBefore + 1);
  // One vertical support and one along each of the column's local x and y
  // at the lower end, found on the bar's own node.
  EXPECT_EQ(db.Nodes().Count(), 2);
  ASSERT_EQ(db.Supports().Count(), 3);
  TSupportRec s{};
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Kind, skGlobal);
  EXPECT_EQ(+s.Node, ends.N1);
  EXPECT_EQ(+s.Stiffness[2], 1e10);
  EXPECT_EQ(+s.Stiffness[5], 1e10);
  EXPECT_EQ(+s.Stiffness[0], 0);
  for (int64_t i = 2; i <= 3; ++i) {
    db.Supports().GetSupport(i, s);
    EXPECT_EQ(+s.Kind, skByReference);
    EXPECT_EQ(+s.Node, ends.N1);
    TReferenceRec r{};
    db.References().GetReference(+s.Ref, r);
    const TVector3 along = r.P2;
    EXPECT_EQ(along, i == 2 ? (TVector3{1, 0, 0}) : (TVector3{0, 1, 0}));
    EXPECT_EQ(db.Supports().ArchLinks().GetValue(i), 1);
  }
}

TEST_F(ArchConversion, AColumnGivenTopFirstKeepsItsEndBlocksAtTheLowerAndUpperEnd) {
  Read({ArchConvColumn(true)});
  TLineAttrRec attr = Attr();
  // Released about local z at the end block for the lower end.
  attr.Beam.Ends[0][5].Connection = 1;
  db.Arch().ObjectToLine(1, lkBeam, kArchConvNoSupport, attr);
  ASSERT_EQ(db.Lines().Count(), 1);
  TLineNodeRec ends{};
  db.Lines().GetLine(1, ends);
  EXPECT_EQ(NodeOf(ends.N1).z, 3.2) << "the first node is the top";
  TLineAttrRec a{};
  db.Lines().GetAttr(1, a);
  EXPECT_EQ(+a.Beam.Ends[1][5].Connection, 1) << "the release moved to the lower, second node";
  EXPECT_EQ(+a.Beam.Ends[0][5].Connection, 0);
  EXPECT_EQ(db.Supports().Count(), 0);
}

// A beam 300 wide and 600 deep whose centre lies 250 below the rib's node:
// in a slab 200 thick the rib is 250 + 100 + 300 = 650 deep, its axis
// -(325 - 100) = -225 along its local z; in a slab 800 thick 250 + 400 +
// 300 = 950 deep at -(475 - 400) = -75. In a slab 50 thick the beam's top
// (50 above the node) stands out above the slab's top (25 above): it keeps
// its section and is offset by -250.
struct TArchRibCase {
  double slab;
  const char* section;
  double eccentricity;
};

class ArchRibEccentricity : public ArchConversion, public ::testing::WithParamInterface<TArchRibCase> {};

TEST_P(ArchRibEccentricity, TheRibReachesFromTheSlabsTopToTheBeamsBottom) {
  const TArchRibCase c = GetParam();
  Read({ArchConvSlab(c.slab), ArchConvBeam()});
  db.Arch().SurfaceToDomains(1, Props(float(c.slab), 3), kArchConvNoSupport);
  ASSERT_EQ(db.Domains().Count(), 1);
  const int64_t before = db.Lines().Count();
  db.Arch().ObjectToLine(2, lkRib, kArchConvNoSupport, Attr());
  ASSERT_EQ(db.Lines().Count(), before + 1);
  const int64_t rib = db.Lines().Count();
  EXPECT_EQ(db.Lines().GetKind(rib), lkRib);
  TLineAttrRec a{};
  db.Lines().GetAttr(rib, a);
  EXPECT_EQ(db.Sections().GetName(+a.Section), c.section);
  EXPECT_EQ(+a.Rib.Domain[0], 1);
  EXPECT_EQ(+a.Rib.Domain[1], 0);
  EXPECT_NEAR(+a.Rib.EccentricityZ, c.eccentricity, 1e-6);
  EXPECT_EQ(+a.Rib.EccentricityY, 0);
  EXPECT_EQ(+a.ZReference, 0) << "the default local z is the beam's local y already";
}

INSTANTIATE_TEST_SUITE_P(Slabs, ArchRibEccentricity,
                         ::testing::Values(TArchRibCase{0.2, "ACH_300x650", -0.225},
                                           TArchRibCase{0.8, "ACH_300x950", -0.075},
                                           TArchRibCase{0.05, "ACH_300x600", -0.25}));

TEST_F(ArchConversion, ObjectsWithoutWhatTheyNeedMakeNothing) {
  achfix::TObject column = ArchConvColumn(false);
  achfix::TObject point = column;
  point.Stats[0].Points[1] = point.Stats[0].Points[0];  // an axis of no length
  achfix::TObject bare = ArchConvWall();
  bare.Stats.clear();
  Read({column, point, bare});
  TLineAttrRec noMaterial = Attr();
  noMaterial.Material = 0;
  db.Arch().ObjectToLine(1, lkBeam, kArchConvNoSupport, noMaterial);
  db.Arch().ObjectToLine(2, lkBeam, kArchConvNoSupport, Attr());
  db.Arch().SurfaceToDomains(3, Props(0.3f, 1), kArchConvNoSupport);
  db.Arch().ObjectToLine(3, lkBeam, kArchConvNoSupport, Attr());  // a wall is no line
  EXPECT_EQ(db.Lines().Count(), 0);
  EXPECT_EQ(db.Nodes().Count(), 0);
  EXPECT_EQ(db.Domains().Count(), 0);
}

TEST_F(ArchConversion, AWallUnderTwoSlabsSupportsBothAlongItsTopLine) {
  achfix::TObject left = ArchConvSlab(0.2), right = ArchConvSlab(0.2);
  left.Stats[0].Points = {{-3, 0, 3}, {0, 0, 3}, {0, 4, 3}, {-3, 4, 3}, {-3, 0, 3}};
  right.Stats[0].Points = {{0, 0, 3}, {3, 0, 3}, {3, 4, 3}, {0, 4, 3}, {0, 0, 3}};
  achfix::TObject wall = ArchConvWall();
  wall.Stats[0].Points = {{0, 0, 0}, {0, 4, 0}, {0, 4, 3}, {0, 0, 3}, {0, 0, 0}};
  Read({left, right, wall});
  db.Arch().SurfaceToDomains(1, Props(0.2f, 3), kArchConvNoSupport);
  db.Arch().SurfaceToDomains(2, Props(0.2f, 3), kArchConvNoSupport);
  const int64_t lines = db.Lines().Count();
  const TArchStiffness block{1e5, 1e5, 1e8, 0, 0, 0};
  db.Arch().ObjectToSupports(3, block, false);
  EXPECT_EQ(db.Lines().Count(), lines) << "the top line is a slab's edge";
  ASSERT_EQ(db.Supports().Count(), 1);
  TSupportRec s{};
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Kind, skLineEdge);
  EXPECT_EQ(+s.Domain[0], 1);
  EXPECT_EQ(+s.Domain[1], 2);
  EXPECT_EQ(db.Supports().ArchLinks().GetValue(1), 3);
  EXPECT_EQ(db.Domains().Count(), 2) << "a wall made into supports makes no domain";
  // Made again over the same line, the support is taken and changed, not doubled.
  db.Arch().WallToLineSupports(3, TArchStiffness{1, 2, 3, 4, 5, 6}, false, 0);
  ASSERT_EQ(db.Supports().Count(), 1);
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Stiffness[5], 6);
}
