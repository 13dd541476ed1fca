// Domain validation and deletion: domains and holes that geometry changes spoiled go, properties and loads are
// made to fit their domain, and deleting a domain renumbers everything that names one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"

namespace {

std::string shownWarning;
void KeepWarning(const std::string& text, int32_t) { shownWarning = text; }

class DomainValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    saved = ShowWarningProc;
    ShowWarningProc = KeepWarning;
    shownWarning.clear();
  }
  void TearDown() override { ShowWarningProc = saved; }

  int32_t Node(const TVector3& p) { return int32_t(db.Nodes().AddNode(p, 0, false, 0)); }
  TRegioPoliDataA Polygon(const std::vector<int32_t>& nodes) {
    TRegioPoliDataA edges;
    for (size_t k = 0; k < nodes.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
    return edges;
  }
  // The square x0..x1 by 0..1 turned by the angle about the x axis.
  TRegioPoliDataA Square(double x0, double x1, double degrees = 0) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return Polygon({Node({x0, 0, 0}), Node({x1, 0, 0}), Node({x1, c, s}), Node({x0, c, s})});
  }
  TDomainProps Props(uint8_t kind, float thickness = 0.2f) {
    TDomainProps p{};
    p.Kind = kind;
    p.Thickness = thickness;
    return p;
  }
  TDomainRec Record(int64_t d) {
    TDomainRec r;
    db.Domains().GetDomain(d, r);
    return r;
  }
  TDBRegioObj& domains() { return db.Domains(); }
  TKorvDataBase db;
  TMessageBoxProc saved = nullptr;
};

void SetPoint(TTeherRec& r, size_t at, const TVector3& p) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &p, sizeof p);
}

void SetSingle(TTeherRec& r, size_t at, float v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }

}  // namespace

TEST_F(DomainValidationTest, PropertiesAreMadeToFitThePlane) {
  struct TCase {
    uint8_t kind;
    double tilt;
    float bed[3];
    uint8_t kindAfter;
    float bedAfter[3];
  } cases[] = {
      {ekPlaneStrain, 2.0, {0, 0, 0}, ekShell, {0, 0, 0}},
      {ekPlaneStrain, 0.5, {0, 0, 0}, ekPlaneStrain, {0, 0, 0}},
      {ekPlaneStress, 0.0, {1, 2, 3}, ekPlaneStress, {1, 2, 0}},
      {ekPlate, 0.0, {1, 2, 3}, ekPlate, {0, 0, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.kind) * 100 + c.tilt);
    db.Clear();
    TDomainProps p = Props(c.kind);
    std::copy(std::begin(c.bed), std::end(c.bed), p.Bed);
    domains().AddDomain(Square(0, 1, c.tilt), p, {0, 0, 1});
    domains().ValidateAll();
    ASSERT_EQ(domains().Count(), 1);
    const TDomainRec r = Record(1);
    EXPECT_EQ(r.Props.Kind, c.kindAfter);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Val(r.Props.Bed[k]), c.bedAfter[k]);
  }
}

TEST_F(DomainValidationTest, DuplicateBentAndDegenerateDomainsGoAndSpoiltHolesWithThem) {
  const TRegioPoliDataA shared = Square(0, 1);
  domains().AddDomain(shared, Props(ekShell, 0.1f), {0, 0, 1});
  domains().AddDomain(shared, Props(ekShell, 0.3f), {0, 0, 1});
  // A domain one of whose corners then leaves the plane.
  const TRegioPoliDataA bent = Square(3, 4);
  domains().AddDomain(bent, Props(ekShell), {0, 0, 1});
  // A domain whose hole is then moved outside it.
  const TRegioPoliDataA outer = Polygon({Node({10, 0, 0}), Node({20, 0, 0}), Node({20, 10, 0}), Node({10, 10, 0})});
  const TRegioPoliDataA hole = Polygon({Node({12, 2, 0}), Node({14, 2, 0}), Node({14, 4, 0}), Node({12, 4, 0})});
  const int64_t d = domains().AddDomain(outer, Props(ekShell), {0, 0, 1});
  domains().AddHole(d, hole);
  db.Nodes().SetCoord(db.Lines().Line(bent[1].Line).N2, {4, 1, 0.5});
  for (const TRegioPoliData& e : hole) {
    const int32_t n = db.Lines().Line(e.Line).N1;
    TVector3 p = db.Nodes().Coord(n);
    p.x += 20;
    db.Nodes().SetCoord(n, p);
  }
  db.Changed({ckTriangulations});
  domains().ValidateAll();
  ASSERT_EQ(domains().Count(), 2);
  EXPECT_FLOAT_EQ(Record(1).Props.Thickness, 0.3f);  // the later duplicate stays
  EXPECT_EQ(domains().HoleCount(2), 0);
  EXPECT_FALSE(shownWarning.empty());
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// A domain without area goes unless another domain lies on exactly its
// outline lines, wherever that outline starts; a neighbour that starts on
// one of its lines is no twin.
TEST_F(DomainValidationTest, ADomainWithoutAreaStaysOnlyWithATwin) {
  struct TCase {
    const char* name;
    int other;  // 0: none, 1: the sliver's lines from its second one, 2: a neighbour
    std::vector<float> thicknessesLeft;
  } cases[] = {
      {"alone", 0, {}},
      {"twin", 1, {0.3f}},
      {"neighbour", 2, {0.3f}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    const int32_t a = Node({2, 0, 0}), b = Node({2.000001, 0, 0}), cc = Node({2.000001, 1, 0}), d = Node({2, 1, 0});
    const TRegioPoliDataA sliver = Polygon({a, b, cc, d});
    domains().AddDomain(sliver, Props(ekShell, 0.1f), {0, 0, 1});
    if (c.other == 1) {
      const TRegioPoliDataA turned{sliver[1], sliver[2], sliver[3], sliver[0]};
      domains().AddDomain(turned, Props(ekShell, 0.3f), {0, 0, 1});
    } else if (c.other == 2) {
      const int32_t e = Node({3, 0, 0}), f = Node({3, 1, 0});
      const TRegioPoliDataA neighbour{{sliver[1].Line, 2},
                                      {int32_t(fixture::AddLine(db, b, e)), 1},
                                      {int32_t(fixture::AddLine(db, e, f)), 1},
                                      {int32_t(fixture::AddLine(db, f, cc)), 1}};
      domains().AddDomain(neighbour, Props(ekShell, 0.3f), {0, 0, 1});
    }
    domains().ValidateAll();
    std::vector<float> left;
    for (int64_t k = 1; k <= domains().Count(); ++k) left.push_back(Record(k).Props.Thickness);
    EXPECT_EQ(left, c.thicknessesLeft);
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

// The areas the property check sums over a domain's elements serve the
// validation after it: the model ends as when the validation measures every
// domain afresh. Beside a square without elements and a meshed sliver of
// kind 0 (the check passes over it, the validation deletes it): a meshed
// plate of 2 x 2 unit elements, the same squashed to a sliver (the check
// deletes it, and nothing is handed on), and one whose inner node is no
// number (its sum is none, so its outline measures it).
TEST_F(DomainValidationTest, AreasOfThePropertyCheckServeTheValidation) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* name;
    double squash;  // factor on the plate's y
    bool nanInside;
    int64_t left;
    std::vector<double> areas;  // handed on, by domain; NaN: not summed
  } cases[] = {
      {"meshed", 1, false, 2, {4, nan, nan}},
      {"sliver", 1e-6, false, 1, {}},
      {"no number inside", 1, true, 2, {nan, nan, nan}},
  };
  auto build = [this](const TCase& c) {
    db.Clear();
    const fixture::TGrid g = fixture::BuildGrid(db, 3, 3);
    for (int64_t n = 1; n <= db.Nodes().Count(); ++n) {
      TVector3 p = db.Nodes().Coord(n);
      p.y *= c.squash;
      db.Nodes().SetCoord(n, p);
    }
    if (c.nanInside) db.Nodes().SetCoord(g.Node(1, 1), {nan, 1, 0});
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Domain = 1;
    }
    TDomainRec r = Record(1);
    r.Props = Props(ekPlate);
    domains().PutDomain(1, r);
    domains().AddDomain(Square(5, 6), Props(ekPlate), {0, 0, 1});
    const int32_t n[4] = {Node({8, 0, 0}), Node({9, 0, 0}), Node({9, 1e-6, 0}), Node({8, 1e-6, 0})};
    const TRegioPoliDataA sliver = Polygon({n[0], n[1], n[2], n[3]});
    const int64_t s = fixture::AddSurface(db, {n[0], n[1], n[2], n[3]},
                                          {sliver[0].Line, sliver[1].Line, sliver[2].Line, sliver[3].Line}, ekPlate,
                                          0, 0.2f);
    db.Surfaces().SurfaceRef(s).Domain = int32_t(domains().AddDomain(sliver, Props(ekPlain), {0, 0, 1}));
    db.Changed({ckDomainSurfaces, ckTriangulations});
  };
  auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
    return true;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    build(c);
    domains().CheckProperties();
    domains().ValidateAll();
    const std::string fresh = fixture::TablesImage(db);
    EXPECT_EQ(domains().Count(), c.left);
    build(c);
    std::vector<double> areas;
    domains().CheckProperties(&areas);
    EXPECT_TRUE(same(areas, c.areas));
    domains().ValidateAll(&areas);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), fresh), "");
  }
}

// The checks after a merge end alike on one thread and on four: the same
// domains left in the same order, the same holes, properties, selection,
// error list and message. On a grid of free elements (enough that the search
// for the domains under them runs on the workers): a domain on one element
// and one on a block of nine (the elements cover them: they measure nothing
// and go), twins on another element (one stays), one beside the grid's edge
// that no element covers, a plate without a material, and off the grid a
// domain with a hole and an inner domain, one whose hole is moved out of it
// (the hole goes and the area grows) and a sliver.
TEST_F(DomainValidationTest, ChecksEndAlikeOnOneAndFourThreads) {
  fixture::TForcedThreadsReset reset;
  auto run = [this](int32_t threads) {
    fixture::ForceThreads(threads);
    db.Clear();
    db.Errors().Clear();
    shownWarning.clear();
    fixture::BuildGrid(db, 100, 100, false);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
    }
    auto onElement = [this](int32_t i, int32_t j) {
      const TSurfaceRec r = db.Surfaces().Surface(j * 99 + i + 1);
      return TRegioPoliDataA{{r.Edges[0], 1}, {r.Edges[1], 1}, {r.Edges[2], 2}, {r.Edges[3], 2}};
    };
    auto square = [this](double x0, double y0, double x1, double y1) {
      return Polygon({Node({x0, y0, 0}), Node({x1, y0, 0}), Node({x1, y1, 0}), Node({x0, y1, 0})});
    };
    domains().AddDomain(onElement(10, 10), Props(ekPlain), {0, 0, 1});
    domains().AddDomain(onElement(20, 20), Props(ekPlain, 0.1f), {0, 0, 1});
    domains().AddDomain(square(40, 40, 43, 43), Props(ekPlain), {0, 0, 1});
    domains().AddDomain(onElement(20, 20), Props(ekPlain, 0.3f), {0, 0, 1});
    domains().AddDomain(square(98.5, 0, 101.5, 3), Props(ekPlate), {0, 0, 1});
    const int64_t holed = domains().AddDomain(square(200, 0, 210, 10), Props(ekPlain), {0, 0, 1});
    domains().AddHole(holed, square(202, 2, 204, 4));
    domains().AddDomain(square(206, 6, 208, 8), Props(ekPlain), {0, 0, 1});
    const int64_t spoilt = domains().AddDomain(square(220, 0, 230, 10), Props(ekPlain), {0, 0, 1});
    const TRegioPoliDataA hole = square(222, 2, 224, 4);
    domains().AddHole(spoilt, hole);
    domains().AddDomain(square(240, 0, 240.000001, 1), Props(ekPlain), {0, 0, 1});
    const double before = domains().GetArea(spoilt);
    for (const TRegioPoliData& e : hole) {
      const int32_t n = db.Lines().Line(e.Line).N1;
      TVector3 p = db.Nodes().Coord(n);
      p.x += 20;
      db.Nodes().SetCoord(n, p);
    }
    db.Changed({ckTriangulations, ckDomainSurfaces});
    std::vector<double> areas;
    domains().CheckProperties(&areas);
    domains().ValidateAll(&areas);
    // What the checks left, as a text: the tables, the message, the error
    // list and each domain's area and selection, bit for bit.
    std::string out = fixture::TablesImage(db) + "|" + shownWarning + "|";
    TErrorRecA errors;
    db.Errors().GetAll(errors);
    for (const TErrorRec& e : errors) {
      out += std::to_string(e.Id) + ":" + std::to_string(e.Value) + ":" + std::to_string(e.SecondValue);
      for (const int32_t k : e.Integers) out += "," + std::to_string(k);
      out += ";";
    }
    for (int64_t d = 1; d <= domains().Count(); ++d) {
      const double a = domains().GetArea(d);
      uint64_t bits;
      std::memcpy(&bits, &a, sizeof bits);
      out += "|" + std::to_string(bits) + (domains().HasFlag(d, kFlagsSelected) ? "s" : "");
    }
    return std::make_pair(out, before);
  };
  const auto [serial, before] = run(1);
  EXPECT_EQ(before, 96);
  // The twin that stays, the one beside the grid, the holed one, its inner
  // one and the one whose hole went.
  ASSERT_EQ(domains().Count(), 5);
  EXPECT_EQ(Record(1).Props.Thickness, 0.3f);
  EXPECT_EQ(domains().HoleCount(3), 1);
  EXPECT_EQ(domains().HoleCount(5), 0);
  EXPECT_EQ(domains().GetArea(5), 100);
  EXPECT_EQ(domains().GetArea(3), 100 - 4 - 4);
  EXPECT_EQ(domains().GetArea(2), 9);
  const std::string shared = run(4).first;
  EXPECT_EQ(fixture::Difference(shared, serial), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DomainValidationTest, PropertyCheckKeepsIncompleteDomainsAndDeletesOnlyDegenerateOnes) {
  TMaterialRec m{};
  m.Kind = mkConcrete;
  m.Name.Set("C25");
  db.Materials().AddMaterial(m);
  TDomainProps none = Props(ekPlain, 0);
  TDomainProps sliver = Props(ekPlate);
  sliver.Material = 1;
  TDomainProps noMaterial = Props(ekPlate);
  noMaterial.Material = 5;  // past the table
  TDomainProps badReference = Props(ekPlate);
  badReference.Material = 1;
  badReference.XReference = 7;
  TDomainProps noThickness = Props(ekShell, 0);
  noThickness.Material = 1;
  domains().AddDomain(Square(0, 1), none, {0, 0, 1});
  domains().AddDomain(Square(2, 2.000001), sliver, {0, 0, 1});  // no area to carry anything
  domains().AddDomain(Square(3, 4), noMaterial, {0, 0, 1});
  domains().AddDomain(Square(5, 6), badReference, {0, 0, 1});
  domains().AddDomain(Square(7, 8), noThickness, {0, 0, 1});
  fixture::AddLoadCases(db, 1);
  db.Loads().AddLoad(fixture::MakeLoad(1, 3, 26));
  EXPECT_FALSE(domains().CheckProperties());
  ASSERT_EQ(domains().Count(), 4) << "only the sliver goes";
  EXPECT_EQ(Record(1).Props.Kind, ekPlain);
  EXPECT_EQ(Record(2).Props.Kind, ekPlate);
  EXPECT_EQ(Val(Record(2).Props.Material), 0) << "a material past the table is forgotten";
  EXPECT_EQ(Val(Record(3).Props.XReference), 0);
  EXPECT_EQ(Record(4).Props.Kind, ekShell);
  ASSERT_EQ(db.Loads().Count(), 1);
  TTeherRec load;
  db.Loads().GetLoad(1, load);
  EXPECT_EQ(load.Entity, 2) << "the load stays on its domain, renumbered";
  // The incomplete ones are named by their numbers now, and selected.
  TErrorRecA errors;
  db.Errors().GetAll(errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Value, 1);
  EXPECT_TRUE(errors[0].Integers.empty());
  EXPECT_EQ(errors[1].Integers, (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(domains().HasFlag(2, kFlagsSelected));
  EXPECT_TRUE(domains().HasFlag(4, kFlagsSelected));
  EXPECT_FALSE(domains().HasFlag(3, kFlagsSelected));
  // Nothing left to repair; they are named again.
  db.Errors().Clear();
  EXPECT_TRUE(domains().CheckProperties());
  EXPECT_EQ(db.Errors().Count(), 1);
}

TEST_F(DomainValidationTest, DeletingADomainRenumbersWhatNamesTheOthers) {
  // Three shells side by side sharing their edges; a rib between 2 and 3.
  const int32_t n[8] = {Node({0, 0, 0}), Node({1, 0, 0}), Node({2, 0, 0}), Node({3, 0, 0}),
                        Node({0, 1, 0}), Node({1, 1, 0}), Node({2, 1, 0}), Node({3, 1, 0})};
  auto line = [&](int a, int b, uint8_t kind = lkPlain) { return int32_t(fixture::AddLine(db, n[a], n[b], kind)); };
  const int32_t v1 = line(1, 5), rib = line(2, 6, lkRib);
  const TRegioPoliDataA d1{{line(0, 1), 1}, {v1, 1}, {line(5, 4), 1}, {line(4, 0), 1}};
  const TRegioPoliDataA d2{{line(1, 2), 1}, {rib, 1}, {line(6, 5), 1}, {v1, 2}};
  const TRegioPoliDataA d3{{line(2, 3), 1}, {line(3, 7), 1}, {line(7, 6), 1}, {rib, 2}};
  for (const TRegioPoliDataA* e : {&d1, &d2, &d3}) domains().AddDomain(*e, Props(ekShell), {0, 0, 1});
  TLineAttrRec a = db.Lines().Attr(rib);
  a.Rib.Domain[0] = 2;
  a.Rib.Domain[1] = 3;
  a.Rib.EccentricityZ = 0.1f;
  db.Lines().Attrs().Put(rib, &a);
  // A free-standing element inside domain 2 that meshing made.
  const int32_t c1 = Node({1.2, 0.2, 0}), c2 = Node({1.8, 0.2, 0}), c3 = Node({1.5, 0.8, 0});
  const int64_t s = fixture::AddSurface(db, {c1, c2, c3},
                                        {int32_t(fixture::AddLine(db, c1, c2)), int32_t(fixture::AddLine(db, c2, c3)),
                                         int32_t(fixture::AddLine(db, c3, c1))},
                                        ekShell, 0, 0.2f);
  db.Surfaces().SurfaceRef(s).Domain = 2;
  const int64_t part = db.Parts().AddNamedPart("P", {});
  db.Parts().AddDomainWithLines(part, 3);
  // Loads: a surface load on 3 and 2, a point load on 2 over the element.
  fixture::AddLoadCases(db, 1);
  for (int32_t d : {3, 2}) {
    TTeherRec r = fixture::MakeLoad(1, d, 25);
    SetSingle(r, 9, -1);
    db.Loads().AddLoad(r);
  }
  TTeherRec point = fixture::MakeLoad(1, 2, 31);
  SetSingle(point, 17, -10);
  SetPoint(point, 33, {1.5, 0.4, 0});
  db.Loads().AddLoad(point);

  domains().DeleteDomains(2);
  ASSERT_EQ(domains().Count(), 2);
  EXPECT_EQ(Val(db.Surfaces().Surface(s).Domain), 0);
  a = db.Lines().Attr(rib);
  EXPECT_EQ(a.Rib.Domain[0], 2);
  EXPECT_EQ(a.Rib.Domain[1], 0);
  EXPECT_FLOAT_EQ(a.Rib.EccentricityZ, 0.1f);
  const std::vector<TTeherRec> loads = fixture::AllLoads(db);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].Kind, 25);
  EXPECT_EQ(loads[0].Entity, 2);
  EXPECT_EQ(loads[1].Kind, 33);  // placed on the element under its point
  EXPECT_EQ(Val(loads[1].Entity), s);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// The loads of every domain kind on the domain after the deleted one take
// its new number; loads of other kinds whose entity has the same number
// name a node, a line or an element and keep it.
TEST_F(DomainValidationTest, DeletingADomainRenumbersOnlyTheDomainLoads) {
  for (double x : {0.0, 2.0, 4.0}) domains().AddDomain(Square(x, x + 1), Props(ekShell), {0, 0, 1});
  fixture::AddLoadCases(db, 1);
  struct TCase {
    uint8_t kind;
    int32_t after;
  };
  const TCase cases[] = {{25, 2}, {26, 2}, {27, 2}, {28, 2}, {29, 2}, {31, 2},
                         {1, 3},  {3, 3},  {15, 3}, {17, 3}, {33, 3}};
  for (const TCase& c : cases) {
    TTeherRec r = fixture::MakeLoad(1, 3, c.kind);
    SetSingle(r, 9, -1);
    db.Loads().AddLoad(r);
  }
  domains().DeleteDomains(1);
  ASSERT_EQ(domains().Count(), 2);
  const std::vector<TTeherRec> loads = fixture::AllLoads(db);
  ASSERT_EQ(loads.size(), std::size(cases));
  for (size_t k = 0; k < loads.size(); ++k) {
    EXPECT_EQ(loads[k].Kind, cases[k].kind);
    EXPECT_EQ(Val(loads[k].Entity), cases[k].after) << "kind " << int(cases[k].kind);
  }
}

TEST_F(DomainValidationTest, DomainLoadsFollowTheirDomainsKind) {
  fixture::AddLoadCases(db, 1);
  const int64_t membrane = domains().AddDomain(Square(0, 1), Props(ekPlaneStress), {0, 0, 1});
  const int64_t plate = domains().AddDomain(Square(2, 3), Props(ekPlate), {0, 0, 1});
  const int64_t shell = domains().AddDomain(Square(4, 5), Props(ekShell), {0, 0, 1});
  auto local = [](TTeherRec r) {
    reinterpret_cast<uint8_t*>(&r)[57] = 'L';
    return r;
  };
  TTeherRec inPlane = local(fixture::MakeLoad(1, int32_t(membrane), 26));
  SetSingle(inPlane, 9, 1);
  SetSingle(inPlane, 41, 5);
  TTeherRec global = fixture::MakeLoad(1, int32_t(membrane), 26);
  SetSingle(global, 9, 1);
  TTeherRec onPlate = local(fixture::MakeLoad(1, int32_t(plate), 26));
  SetSingle(onPlate, 9, 1);
  TTeherRec temperature = fixture::MakeLoad(1, int32_t(plate), 28);
  SetSingle(temperature, 13, 1);
  SetSingle(temperature, 17, 2);
  TTeherRec onShell = fixture::MakeLoad(1, int32_t(shell), 27);
  TTeherRec lost = fixture::MakeLoad(1, int32_t(plate), 31);
  SetSingle(lost, 17, -1);
  SetPoint(lost, 33, {50, 50, 0});
  TTeherRec wrongCase = fixture::MakeLoad(9, int32_t(membrane), 25);
  for (const TTeherRec& r : {inPlane, global, onPlate, temperature, onShell, lost, wrongCase}) db.Loads().AddLoad(r);
  domains().ValidateLoads();
  const std::vector<TTeherRec> kept = fixture::AllLoads(db);
  ASSERT_EQ(kept.size(), 3u);
  // The four that went are told.
  EXPECT_FALSE(shownWarning.empty());
  EXPECT_EQ(kept[0].Kind, 26);  // the in-plane part stays, the rest is zeroed
  EXPECT_EQ(LoadSingle(kept[0], 9), 1);
  EXPECT_EQ(LoadSingle(kept[0], 41), 0);
  EXPECT_EQ(kept[1].Kind, 28);
  EXPECT_EQ(kept[2].Kind, 27);  // a shell takes every domain load
}

TEST_F(DomainValidationTest, DomainLoadsGoBySelectionCaseAndKind) {
  fixture::AddLoadCases(db, 2);
  for (int k = 0; k < 3; ++k) domains().AddDomain(Square(2.0 * k, 2.0 * k + 1), Props(ekShell), {0, 0, 1});
  for (int32_t d = 1; d <= 3; ++d)
    for (int32_t c = 1; c <= 2; ++c)
      for (uint8_t kind : {25, 27, 31}) {
        TTeherRec r = fixture::MakeLoad(c, d, kind);
        SetSingle(r, 17, -1);
        SetPoint(r, 33, {2.0 * (d - 1) + 0.5, 0.5, 0});
        db.Loads().AddLoad(r);
      }
  domains().SelectAll(false);
  domains().SetFlag(2, kFlagsSelected, true);
  const uint64_t kinds = (uint64_t(1) << 25) | (uint64_t(1) << 27);
  EXPECT_EQ(domains().DeleteDomainLoads(0, 0, 1, kinds), 1);  // kind 27 never goes here
  EXPECT_EQ(domains().DeleteDomainLoads(3, 0, 0, kinds), 2);
  db.Loads().SelectAll(false);
  db.Loads().SetSelected(3, true);
  EXPECT_EQ(domains().DeleteDomainPointLoads(0, 0), 1);
  EXPECT_EQ(domains().DeleteDomainPointLoads(0, 2), 0);
  EXPECT_EQ(db.Loads().Count(), 18 - 4);
}
