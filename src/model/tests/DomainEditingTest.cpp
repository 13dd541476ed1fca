// Making and changing domains: contours become domains or holes only where they fit, orientation and normal
// follow the outline, and element properties reach the surface elements of the mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// The text outlives a single test, so SetUp empties it before each one.
std::string lastWarning;
// Takes the place of the warning box while a test runs, so that a test can tell a silent refusal
// from one that speaks up.
void Remember(const std::string& text, int32_t) { lastWarning = text; }

// Each test starts from a model created afresh. The warning hook is shared by the whole program,
// so it is borrowed in SetUp and handed back in TearDown. The helpers return edge lists rather
// than entities: the same list can become a domain, a hole or a mere selection of lines.
class DomainEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // Read before the hook is replaced; the other way round, TearDown would put Remember back.
    saved = ShowWarningProc;
    ShowWarningProc = Remember;
    lastWarning.clear();
  }
  void TearDown() override { ShowWarningProc = saved; }

  // New nodes and lines through the corners, closed, each edge along its line.
  TRegioPoliDataA Polygon(std::vector<TVector3> corners) {
    std::vector<int32_t> nodes;
    for (const TVector3& p : corners) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
    return edges;
  }
  // With x0 < x1 and y0 < y1 the corners run counter-clockwise seen from above, in the plane z =
  // 0. The tests rely on this when they expect a hole to be turned round.
  TRegioPoliDataA Square(double x0, double y0, double x1, double y1) {
    return Polygon({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  }
  // Adds to what is selected already: two calls in a row leave two contours, and a test that wants
  // only one unselects the lines first.
  void Select(const TRegioPoliDataA& edges) {
    for (const TRegioPoliData& e : edges) db.Lines().SetFlag(e.Line, kFlagsSelected, true);
  }
  TDomainProps Props(uint8_t kind, float thickness, int32_t material = 0) {
    // Zeroed first, so that the fields not named here, the bed among them, are equal in any two
    // blocks made by this helper.
    TDomainProps p{};
    p.Kind = kind;
    p.Thickness = thickness;
    p.Material = material;
    return p;
  }
  int64_t Domain(const TRegioPoliDataA& edges, TDomainProps p = {}) {
    return domains().AddDomain(edges, p, {0, 0, 1});
  }
  TDBRegioObj& domains() { return db.Domains(); }
  TKorvDataBase db;
  TMessageBoxProc saved = nullptr;
};

// The given list stays as it is, so a test can still compare with it.
TRegioPoliDataA Reversed(const TRegioPoliDataA& e) {
  TRegioPoliDataA r;
  TDBRegioObj::ReverseEdges(e, r);
  return r;
}

}  // namespace

TEST_F(DomainEditingTest, NewDomainsRunCounterClockwiseAboutAnUpwardNormalAndHolesClockwise) {
  // Both rounds expect the same result, whichever way the contours are handed in. Clearing the
  // model lets the numbers start again, so the concrete is material 1 in each round, as Props
  // assumes.
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    db.Clear();
    TMaterialRec concrete{};
    concrete.Kind = mkConcrete;
    concrete.Name.Set("C30");
    db.Materials().AddMaterial(concrete);
    const TRegioPoliDataA outline = Square(0, 0, 4, 4), hole = Square(1, 1, 2, 2);
    // A starting normal pointing down is only a start.
    const int64_t d =
        domains().AddDomain(clockwise ? Reversed(outline) : outline, Props(ekPlate, 0.25f, 1), {0, 0, -1});
    const int64_t h = domains().AddHole(d, clockwise ? Reversed(hole) : hole);
    TVector3 n;
    domains().GetNormal(d, n);
    EXPECT_NEAR(n.z, 1, 1e-12);
    // The signed area is negative for a counter-clockwise contour: about -16 for the 4 x 4 outline
    // and +1 for the unit hole.
    EXPECT_LT(domains().GetSignedArea(d, 0), 0);  // counter-clockwise
    EXPECT_GT(domains().GetSignedArea(d, h), 0);  // clockwise
    TRegioPoliDataA stored;
    domains().GetOutline(d, h, stored);
    // The hole given counter-clockwise is turned, the one given clockwise is kept; both are stored
    // as the reversed list.
    EXPECT_EQ(stored, Reversed(hole));
    TReinforcementParamRec p{};
    // Thickness and concrete are given only as domain properties and must arrive in the
    // reinforcement parameters as well.
    domains().Params().GetParams(d, p);
    EXPECT_FLOAT_EQ(p.Thickness, 0.25f);
    EXPECT_EQ(Val(p.Concrete), 1);
    // Holds because the domain is the only one in the cleared model, so its number is also the
    // count.
    EXPECT_EQ(domains().Distribution().Count(), d);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

// The steps build on one another: one domain to begin with, then two, then three, and the last two
// contours leave three.
TEST_F(DomainEditingTest, ContoursBecomeDomainsOnlyWhereTheyFit) {
  const TRegioPoliDataA outer = Square(0, 0, 10, 10);
  const int64_t a = Domain(outer);
  const TRegioPoliDataA hole = Square(6, 6, 8, 8);
  domains().AddHole(a, hole);
  // A's mesh: one element lying in it.
  const TRegioPoliDataA tri = Polygon({{1, 1, 0}, {3, 1, 0}, {1, 3, 0}});
  std::vector<int32_t> corners;
  // Polygon draws each line from its own corner to the next, so the first nodes of the lines are
  // the corners in order.
  for (const TRegioPoliData& e : tri) corners.push_back(db.Lines().Line(e.Line).N1);
  const int64_t element = fixture::AddSurface(db, corners, {tri[0].Line, tri[1].Line, tri[2].Line});
  // The domain number is written straight into the record, so the change is announced separately
  // below.
  db.Surfaces().SurfaceRef(element).Domain = int32_t(a);
  db.Changed({ckDomainSurfaces});

  // Inside A: a new domain, and A's mesh goes.
  Select(Square(2, 5, 4, 7));
  EXPECT_TRUE(domains().CreateFromContours());
  ASSERT_EQ(domains().Count(), 2);
  EXPECT_TRUE(domains().HasFlag(2, kFlagsSelected));
  // The element reaches only to y = 3 and the new contour begins at y = 5, yet it goes: A's mesh
  // is dropped as a whole, not just where the two overlap.
  EXPECT_EQ(db.Surfaces().Count(), 0);

  // Exactly over A's hole: the hole goes first.
  db.Lines().SelectAll(false);
  Select(hole);
  EXPECT_TRUE(domains().CreateFromContours());
  EXPECT_EQ(domains().Count(), 3);
  EXPECT_EQ(domains().HoleCount(a), 0);

  // Across A's outline: nothing.
  db.Lines().SelectAll(false);
  // From x = 9 to 12 it straddles A's edge at x = 10.
  Select(Square(9, 2, 12, 4));
  EXPECT_FALSE(domains().CreateFromContours());
  EXPECT_EQ(domains().Count(), 3);

  // Too small to keep.
  db.Lines().SelectAll(false);
  // Its sides are 0.001 long, an area of only 0.000001.
  Select(Square(20, 20, 20.001, 20.001));
  EXPECT_FALSE(domains().CreateFromContours());
  EXPECT_EQ(domains().Count(), 3);
  // Covers the whole test: neither of the two refusals above raised a warning.
  EXPECT_TRUE(lastWarning.empty());
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainEditingTest, TheEdgesOfOneSurfaceElementAreRejectedAndCounted) {
  const TRegioPoliDataA tri = Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  std::vector<int32_t> corners;
  for (const TRegioPoliData& e : tri) corners.push_back(db.Lines().Line(e.Line).N1);
  fixture::AddSurface(db, corners, {tri[0].Line, tri[1].Line, tri[2].Line});
  Select(tri);
  Select(Square(5, 5, 6, 6));
  // One usable contour is enough for success: the square becomes a domain while the triangle is
  // refused with a warning.
  EXPECT_TRUE(domains().CreateFromContours());
  EXPECT_EQ(domains().Count(), 1);
  EXPECT_FALSE(lastWarning.empty());
}

// Direction follows the role: the 2 x 2 contour has signed area +4 as a hole and -4 once it is a
// domain again.
TEST_F(DomainEditingTest, HolesAndDomainsTurnIntoEachOther) {
  const int64_t outer = Domain(Square(0, 0, 10, 10));
  const TRegioPoliDataA inner = Square(2, 2, 4, 4);
  Domain(inner);
  // Only the inner domain is named; the one around it has to be found.
  EXPECT_TRUE(domains().DomainToHole(2));
  EXPECT_EQ(domains().Count(), 1);
  ASSERT_EQ(domains().HoleCount(outer), 1);
  EXPECT_GT(domains().GetSignedArea(outer, 1), 0);

  EXPECT_TRUE(domains().HoleToDomain(outer, 1));
  EXPECT_EQ(domains().HoleCount(outer), 0);
  ASSERT_EQ(domains().Count(), 2);
  EXPECT_LT(domains().GetSignedArea(2, 0), 0);
  // An outer domain has nothing to be a hole of.
  EXPECT_FALSE(domains().DomainToHole(outer));

  // A contour of selected lines inside a domain becomes its hole.
  Select(Square(6, 6, 8, 8));
  // The square lies clear of domain 2, which covers 2 to 4, so the hole must go to the outer
  // domain, as its number 1 since the former hole has left.
  EXPECT_TRUE(domains().CreateHolesFromContours());
  EXPECT_EQ(domains().HoleCount(outer), 1);
  EXPECT_GT(domains().GetSignedArea(outer, 1), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainEditingTest, DeletingHolesByNumberOrBySelection) {
  for (int k = 0; k < 2; ++k) {
    const int64_t d = Domain(Square(20.0 * k, 0, 20.0 * k + 10, 10));
    // The holes stand at x = 1-2, 4-5 and 7-8 from the domain's left edge, apart from each other.
    for (int h = 0; h < 3; ++h) domains().AddHole(d, Square(20.0 * k + 1 + 3 * h, 1, 20.0 * k + 2 + 3 * h, 2));
  }
  domains().SelectAll(false);
  domains().SetHoleFlag(1, 2, true, kFlagsSelected);
  domains().SetHoleFlag(2, 1, true, kFlagsSelected);
  domains().SetHoleFlag(2, 3, true, kFlagsSelected);
  // Of three holes each, domain 1 loses one and domain 2 loses two.
  domains().DeleteHoles(0, 0);  // every domain, selected or not
  EXPECT_EQ(domains().HoleCount(1), 2);
  EXPECT_EQ(domains().HoleCount(2), 1);
  // The hole left in domain 2 was its second and has moved up to number 1. It was never selected:
  // a hole named by number goes regardless.
  domains().DeleteHoles(2, 1);
  EXPECT_EQ(domains().HoleCount(2), 0);
  EXPECT_EQ(domains().SelectedHoleCount(), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainEditingTest, PropertiesReachTheMeshAndComeBackFromIt) {
  fixture::BuildGrid(db, 3, 3);
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) db.Surfaces().SurfaceRef(s).Domain = 1;
  db.Changed({ckDomainSurfaces});
  TDomainRec r;
  domains().GetDomain(1, r);
  // Emptied so that the check below sees only what SetProperties reports; setting the block the
  // domain already has must report nothing.
  db.PendingChanges = {};
  EXPECT_FALSE(domains().SetProperties(1, r.Props));
  EXPECT_TRUE(db.PendingChanges.Empty());

  const TDomainProps plate = Props(ekPlate, 0.3f);
  EXPECT_TRUE(domains().SetProperties(1, plate));
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
    EXPECT_EQ(db.Surfaces().Surface(s).Kind, ekPlate);
    EXPECT_FLOAT_EQ(db.Surfaces().Surface(s).Thickness, 0.3f);
  }

  // Elements that all carry one other block give it to the domain; two
  // different ones leave the domain as it is.
  const TDomainProps shell = Props(ekShell, 0.2f), membrane = Props(ekPlaneStress, 0.2f);
  // Copies the whole block over the surface record from Thickness on, which relies on the fields
  // there lying in the same order and size as in TDomainProps.
  auto give = [&](int64_t s, const TDomainProps& p) {
    std::memcpy(&db.Surfaces().SurfaceRef(s).Thickness, &p, sizeof p);
  };
  // Elements 1 to 3 get the shell and element 4 the membrane, so the domain stays a plate until
  // element 4 agrees too.
  for (int64_t s = 1; s <= 4; ++s) give(s, s == 4 ? membrane : shell);
  domains().AdoptSurfaceProperties();
  domains().GetDomain(1, r);
  EXPECT_EQ(r.Props.Kind, ekPlate);
  give(4, shell);
  domains().AdoptSurfaceProperties();
  domains().GetDomain(1, r);
  EXPECT_EQ(r.Props.Kind, ekShell);

  // One element still of the domain's own block, wherever it stands among
  // the others that all carry one other block, keeps the domain's block; with
  // none left, the domain takes the other one.
  const TDomainProps plate2 = Props(ekPlate, 0.25f);
  const int64_t count = db.Surfaces().Count();
  // With four elements the places are 1, 3, 4 and 0. No element has number 0, so in that round all
  // carry the 0.25 block and the domain takes it.
  for (const int64_t ownAt : {int64_t(1), count / 2 + 1, count, int64_t(0)}) {
    SCOPED_TRACE(ownAt);
    domains().GetDomain(1, r);
    r.Props = plate;
    // The domain holds the shell block when the loop begins, so the plate has to be put back for
    // an element to count as its own.
    domains().PutDomain(1, r);
    for (int64_t s = 1; s <= count; ++s) give(s, s == ownAt ? plate : plate2);
    domains().AdoptSurfaceProperties();
    domains().GetDomain(1, r);
    EXPECT_FLOAT_EQ(r.Props.Thickness, ownAt > 0 ? 0.3f : 0.25f);
  }

  // The bed goes from the domain and its elements.
  TDomainProps bedded = Props(ekShell, 0.2f);
  bedded.Bed[2] = 5000;
  domains().SetProperties(1, bedded);
  domains().SetFlag(1, kFlagsSelected, true);
  domains().ClearBed(0);
  domains().GetDomain(1, r);
  EXPECT_EQ(Val(r.Props.Bed[2]), 0);
  EXPECT_EQ(Val(db.Surfaces().Surface(2).Foundation[2]), 0);
  EXPECT_EQ(domains().SelectedCount(), 0);
}

// The domain is the square with its centre at (5, 5, 0) and its normal along z. A point level with
// it can give x, the one raised by 2 can give z; an upright plane can give x, while one parallel
// to the domain gives neither.
TEST_F(DomainEditingTest, ReferencesThatCanGiveTheLocalAxes) {
  Domain(Square(0, 0, 10, 10));
  struct TCase {
    uint8_t kind;
    TVector3 p1, p2, p3;
    bool x, z;
  } cases[] = {
      {rkPoint, {3, 7, 0}, {}, {}, true, false},
      {rkPoint, {3, 7, 2}, {}, {}, false, true},
      {rkVector, {}, {1, 1, 0}, {}, true, false},
      {rkVector, {}, {0, 0, 1}, {}, false, true},
      // An axis piercing the domain's centre gives no direction; elsewhere it does.
      {rkAxis, {5, 5, -1}, {0, 0, 1}, {}, false, false},
      {rkAxis, {2, 3, -1}, {0, 0, 1}, {}, true, false},
      {rkPlane, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, true, false},
      {rkPlane, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}, false, false},
  };
  for (const TCase& c : cases) {
    TReferenceRec r{};
    r.Kind = c.kind;
    r.P1 = c.p1;
    r.P2 = c.p2;
    r.P3 = c.p3;
    const int32_t ref = int32_t(db.References().AddReference(r));
    SCOPED_TRACE(ref);
    EXPECT_EQ(domains().CheckXReference(1, ref, 0xFF), c.x);
    EXPECT_EQ(domains().CheckZReference(1, ref, 0xFF), c.z);
  }
  // Number 0, no reference at all, is accepted.
  EXPECT_TRUE(domains().CheckXReference(1, 0, 0xFF));
}

TEST_F(DomainEditingTest, ContourLinesFollowTheDomainAndItsHoles) {
  const TRegioPoliDataA outline = Square(0, 0, 10, 10), a = Square(1, 1, 2, 2), b = Square(4, 4, 5, 5);
  Domain(outline);
  domains().AddHole(1, a);
  domains().AddHole(1, b);
  auto selected = [&](const TRegioPoliDataA& e) {
    // One unselected line is enough to answer false.
    for (const TRegioPoliData& x : e)
      if (!db.Lines().HasFlag(x.Line, kFlagsSelected)) return false;
    return true;
  };
  // Naming hole 2 selects its lines and the outline but leaves hole 1 alone.
  domains().SelectContourLines(1, 2, true, false);
  EXPECT_TRUE(selected(outline));
  EXPECT_TRUE(selected(b));
  EXPECT_FALSE(db.Lines().HasFlag(a[0].Line, kFlagsSelected));
  db.Lines().SelectAll(false);
  domains().SelectAll(false);
  domains().SetFlag(1, kFlagsSelected, true);
  // With zeros for domain and hole, the selected domain gives its outline and both holes, and the
  // hole itself ends up selected, not just its lines.
  domains().SelectContourLines(0, 0, true, true);
  EXPECT_TRUE(selected(outline) && selected(a) && selected(b));
  EXPECT_TRUE(domains().HoleHasFlag(1, 1, kFlagsSelected));
}
