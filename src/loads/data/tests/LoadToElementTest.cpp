// Bar loads given in global axes reach the solver as the fixed-end forces of the bar's own axes, whichever way the bar points or runs, influence lines as the end forces of their unit jump, and support displacements become the spring forces of their support.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadConversion.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"

namespace {

struct TBarCase {
  const char* name;
  TVector3 end;       // the bar runs from the origin to here
  uint8_t kind;       // 3 point, 4 distributed
  float from, to;     // positions (negative: relative)
  TVector3 start, stop;  // global intensities (force or force per length)
};

const TBarCase kBarCases[] = {
    {"PointAlongX", {4, 0, 0}, 3, 1, 0, {0, 0, -10}, {}},
    {"PointAlongY", {0, 4, 0}, 3, -0.25f, 0, {0, 0, -10}, {}},
    {"PointAlongZ", {0, 0, 4}, 3, 3, 0, {5, 0, 0}, {}},
    {"PointSkew", {3, 4, 0}, 3, 2, 0, {0, 0, -7}, {}},
    {"UniformAlongX", {4, 0, 0}, 4, 0, 4, {0, -3, 0}, {0, -3, 0}},
    {"UniformAlongZ", {0, 0, 5}, 4, -0.0f, -1, {2, 1, 0}, {2, 1, 0}},
    {"TrapezoidAlongY", {0, 4, 0}, 4, -0.25f, -0.75f, {0, 0, -2}, {0, 0, -6}},
    {"TrapezoidOffsetsSkew", {2, 2, 1}, 4, 0.5f, 2.5f, {1, -2, 3}, {0, 4, -1}},
};

class BarLoadToEndForcesTest : public ::testing::TestWithParam<TBarCase> {
 protected:
  void SetUp() override {
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  }
  int32_t Bar(const TVector3& end, uint8_t direction) {
    const int32_t n = int32_t(db.Nodes().AddNode(end, 0, false, 0));
    const int32_t l = int32_t(fixture::AddLine(db, direction == 1 ? 1 : n, direction == 1 ? n : 1, lkBeam));
    TLineAttrRec a = db.Lines().Attr(l);
    a.Direction = direction;
    db.Lines().PutAttr(l, a);
    return l;
  }
  static TTeherRec Record(const TBarCase& c, int32_t line) {
    TTeherRec r{};
    r.Case = 1;
    r.Kind = c.kind;
    r.Entity = line;
    const TVector3 s = c.start, e = c.stop;
    for (int k = 0; k < 3; ++k) SetLoadSingle(r, 9 + 4 * k, float((&s.x)[k]));
    if (c.kind == 3) {
      SetLoadSingle(r, 33, c.from);
      SetLoadByte(r, 37, 'G');
    } else {
      for (int k = 0; k < 3; ++k) SetLoadSingle(r, 33 + 4 * k, float((&e.x)[k]));
      SetLoadByte(r, 57, 'G');
      SetLoadSingle(r, 58, c.from);
      SetLoadSingle(r, 62, c.to);
    }
    return r;
  }
  TKorvDataBase db;
};

// What the conversion must give: the record turned into the bar's axes by
// hand, then the local closed forms.
TEST_P(BarLoadToEndForcesTest, GlobalLoadGivesTheLocalFixedEndForces) {
  const TBarCase& c = GetParam();
  const int32_t line = Bar(c.end, 1);
  TLocalFrame m;
  db.Lines().GetLocalSystem(line, m);
  TTeherRec local = Record(c, line);
  for (int offset : {9, 33}) {
    if (offset == 33 && c.kind == 3) break;  // there the position lies
    const TVector3 v{LoadSingle(local, offset), LoadSingle(local, offset + 4), LoadSingle(local, offset + 8)};
    for (int k = 0; k < 3; ++k) SetLoadSingle(local, offset + 4 * k, float(VecDot(m[size_t(k)], v)));
  }
  const double L = VecLength(c.end);
  TTeherRec expected, got;
  LocalBarLoadToEndForces(local, L, expected);
  db.Loads().BarLoadToEndForces(Record(c, line), got);
  EXPECT_EQ(got.Kind, 8);
  EXPECT_EQ(got.Entity, line);
  for (int k = 0; k < 12; ++k)
    EXPECT_NEAR(LoadSingle(got, 9 + 4 * k), LoadSingle(expected, 9 + 4 * k), 1e-4) << "value " << k;

  // The end forces balance the load: their global sum is minus its resultant.
  TVector3 sum = ZeroVector, load;
  for (int node = 0; node < 2; ++node) {
    const TVector3 f{LoadSingle(got, 9 + 24 * node), LoadSingle(got, 13 + 24 * node), LoadSingle(got, 17 + 24 * node)};
    for (int k = 0; k < 3; ++k) VecScaleAdd(m[size_t(k)], sum, sum, (&f.x)[k]);
  }
  if (c.kind == 3) {
    load = c.start;
  } else {
    const double a = c.from >= 0 && c.to >= 0 ? c.from : -c.from * L;
    const double b = c.from >= 0 && c.to >= 0 ? c.to : -c.to * L;
    VecAdd(c.start, c.stop, load);
    VecScale(load, load, (b - a) / 2);
  }
  // Axial parts included: the whole resultant comes back.
  EXPECT_NEAR(sum.x, -load.x, 1e-4);
  EXPECT_NEAR(sum.y, -load.y, 1e-4);
  EXPECT_NEAR(sum.z, -load.z, 1e-4);

  // A bar stored the other way round whose local x runs as the first one's:
  // the same load, measured from its stored first node, gives the same forces.
  const int32_t reversed = Bar(c.end, 2);
  TBarCase seen = c;
  if (c.kind == 3) {
    seen.from = c.from >= 0 ? float(L - c.from) : -1 - c.from;
  } else {
    std::swap(seen.start, seen.stop);
    if (c.from >= 0 && c.to >= 0) {
      seen.from = float(L - c.to);
      seen.to = float(L - c.from);
    } else {
      seen.from = -(1 + c.to);
      seen.to = -(1 + c.from);
    }
  }
  TTeherRec back;
  db.Loads().BarLoadToEndForces(Record(seen, reversed), back);
  TLocalFrame mr;
  db.Lines().GetLocalSystem(reversed, mr);
  EXPECT_NEAR(VecDot(mr[0], m[0]), 1, 1e-9);  // the same local x as the first bar
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(LoadSingle(back, 9 + 4 * k), LoadSingle(got, 9 + 4 * k), 1e-4) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, BarLoadToEndForcesTest, ::testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A load along a reference is the global load of that direction: a vector
// reference gives its direction, a point reference the direction from the
// load's point (measured from the stored first node) towards it.
TEST_F(BarLoadToEndForcesTest, AReferencedPointLoadActsAlongItsReference) {
  struct TCase {
    const char* name;
    uint8_t direction;
    uint8_t referenceKind;
    TVector3 reference;  // the point or the direction
    TVector3 global;     // the direction of the same load given in global axes
  };
  // The bar runs along y to (0, 4, 0); the load lies 1 from the stored first
  // node: at (0, 1, 0), or at (0, 3, 0) on the bar stored the other way.
  const TCase cases[] = {
      {"VectorReference", 1, rkVector, {0, 0, -1}, {0, 0, -10}},
      {"PointReference", 1, rkPoint, {6, 1, 8}, {6, 0, 8}},
      {"PointReferenceReversedBar", 2, rkPoint, {0, 3, -10}, {0, 0, -10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t line = Bar({0, 4, 0}, c.direction);
    TReferenceRec ref{};
    ref.Kind = c.referenceKind;
    if (c.referenceKind == rkPoint) ref.P1 = c.reference;
    else ref.P2 = c.reference;
    const int32_t index = int32_t(db.References().AddReference(ref));
    TTeherRec referenced{};
    referenced.Case = 1;
    referenced.Kind = 3;
    referenced.Entity = line;
    SetLoadSingle(referenced, 9, 10);
    SetLoadSingle(referenced, 21, 2);
    SetLoadSingle(referenced, 33, 1);
    SetLoadInt(referenced, 38, index);
    TTeherRec global = referenced;
    SetLoadInt(global, 38, 0);
    SetLoadByte(global, 37, 'G');
    TVector3 d = c.global;
    VecScale(d, d, 1 / VecLength(d));
    for (int k = 0; k < 3; ++k) {
      SetLoadSingle(global, 9 + 4 * k, float(10 * (&d.x)[k]));
      SetLoadSingle(global, 21 + 4 * k, float(2 * (&d.x)[k]));
    }
    TTeherRec want, got;
    db.Loads().BarLoadToEndForces(global, want);
    db.Loads().BarLoadToEndForces(referenced, got);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(LoadSingle(got, 9 + 4 * k), LoadSingle(want, 9 + 4 * k), 1e-4) << k;
  }
}

TEST(BarLoadClosedFormTest, APointLoadOnASkewBarGivesTheFixedBeamReactions) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({3, 4, 0}, 0, false, 0);
  const int32_t line = int32_t(fixture::AddLine(db, 1, 2, lkBeam));
  TTeherRec r{};
  r.Case = 1;
  r.Kind = 3;
  r.Entity = line;
  SetLoadSingle(r, 17, -10);  // global Z, square to the bar
  SetLoadSingle(r, 33, 1);     // a = 1, b = 4 on L = 5
  SetLoadByte(r, 37, 'G');
  TTeherRec f;
  db.Loads().BarLoadToEndForces(r, f);
  const double P = 10, a = 1, b = 4, L = 5;
  auto force = [&](int node) {
    return std::hypot(LoadSingle(f, 9 + 24 * node), LoadSingle(f, 13 + 24 * node), LoadSingle(f, 17 + 24 * node));
  };
  auto moment = [&](int node) {
    return std::hypot(LoadSingle(f, 21 + 24 * node), LoadSingle(f, 25 + 24 * node), LoadSingle(f, 29 + 24 * node));
  };
  EXPECT_NEAR(force(0), P * b * b * (3 * a + b) / (L * L * L), 1e-4);
  EXPECT_NEAR(force(1), P * a * a * (a + 3 * b) / (L * L * L), 1e-4);
  EXPECT_NEAR(moment(0), P * a * b * b / (L * L), 1e-4);
  EXPECT_NEAR(moment(1), P * a * a * b / (L * L), 1e-4);
}

// A unit jump of an influence line at an end of a bar is that end's unit
// displacement: its end forces are the matching column of the beam's
// stiffness matrix (with the opposite sign at the second end).
struct TInfluenceCase {
  const char* name;
  float position;
  uint8_t direction;  // of the bar
  int node;           // the end the jump lies at
};

const TInfluenceCase kInfluenceCases[] = {
    {"FirstEnd", 0, 1, 1},
    {"SecondEndRelative", -1, 1, 2},
    {"SecondEndAbsolute", 4, 1, 2},
    {"FirstEndOfAReversedBar", 0, 2, 2},
};

class InfluenceLineTest : public ::testing::TestWithParam<TInfluenceCase> {
 protected:
  static constexpr double L = 4, E = 200, nu = 0.25, A = 0.01, It = 2e-5, Iy = 3e-5, Iz = 5e-5;
  void SetUp() override {
    db.Create();
    TMaterialRec m{};
    m.Name.Set("M");
    m.Ex = E;
    m.Poisson = nu;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("S");
    s.A = A;
    s.It = It;
    s.Iy = Iy;
    s.Iz = Iz;
    db.Sections().AddSection(s);
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({0, L, 0}, 0, false, 0);
  }
  int32_t Bar(uint8_t direction, int32_t section = 1) {
    const int32_t l = int32_t(fixture::AddLine(db, 1, 2, lkBeam, 1));
    TLineAttrRec a = db.Lines().Attr(l);
    a.Direction = direction;
    a.Section = section;
    db.Lines().PutAttr(l, a);
    return l;
  }
  static TTeherRec Jump(int32_t line, int component, float position) {
    TTeherRec r{};
    r.Case = 1;
    r.Kind = 20;
    r.Entity = line;
    SetLoadSingle(r, 9 + 4 * component, 1);
    SetLoadSingle(r, 33, position);
    return r;
  }
  // Local u, v, w, twist, rotations about y and z of node 1, then node 2.
  static std::array<std::array<double, 12>, 12> Stiffness() {
    const double G = E / (2 * (1 + nu)), L2 = L * L, L3 = L2 * L;
    std::array<std::array<double, 12>, 12> K{};
    auto set = [&](int i, int j, double v) { K[size_t(i)][size_t(j)] = K[size_t(j)][size_t(i)] = v; };
    set(0, 0, E * A / L), set(6, 6, E * A / L), set(0, 6, -E * A / L);
    set(3, 3, G * It / L), set(9, 9, G * It / L), set(3, 9, -G * It / L);
    const double z = E * Iz, y = E * Iy;
    set(1, 1, 12 * z / L3), set(7, 7, 12 * z / L3), set(1, 7, -12 * z / L3);
    set(1, 5, 6 * z / L2), set(1, 11, 6 * z / L2), set(5, 7, -6 * z / L2), set(7, 11, -6 * z / L2);
    set(5, 5, 4 * z / L), set(11, 11, 4 * z / L), set(5, 11, 2 * z / L);
    set(2, 2, 12 * y / L3), set(8, 8, 12 * y / L3), set(2, 8, -12 * y / L3);
    set(2, 4, -6 * y / L2), set(2, 10, -6 * y / L2), set(4, 8, 6 * y / L2), set(8, 10, 6 * y / L2);
    set(4, 4, 4 * y / L), set(10, 10, 4 * y / L), set(4, 10, 2 * y / L);
    return K;
  }
  TKorvDataBase db;
};

TEST_P(InfluenceLineTest, AJumpAtAnEndGivesThatEndsStiffness) {
  const TInfluenceCase& c = GetParam();
  const int32_t line = Bar(c.direction);
  const auto K = Stiffness();
  for (int component = 0; component < 6; ++component) {
    TTeherRec f;
    db.Loads().BarLoadToEndForces(Jump(line, component, c.position), f);
    ASSERT_EQ(f.Kind, 8);
    EXPECT_EQ(f.Entity, line);
    const size_t column = size_t(c.node == 1 ? component : 6 + component);
    const double sign = c.node == 1 ? 1 : -1;
    for (size_t k = 0; k < 12; ++k) {
      const double want = sign * K[k][column];
      EXPECT_NEAR(LoadSingle(f, 9 + 4 * int(k)), want, 1e-5 * (1 + std::abs(want)))
          << "component " << component << " value " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InfluenceLineTest, ::testing::ValuesIn(kInfluenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfluenceLineTest, WithoutASectionAndForOtherLoadsNothingIsMade) {
  TTeherRec f;
  db.Loads().BarLoadToEndForces(Jump(Bar(1, 0), 1, 2), f);
  EXPECT_EQ(f.Kind, 8);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(LoadSingle(f, 9 + 4 * k), 0) << k;
  // A nodal load is not a bar load: the writers take it as it is.
  TTeherRec nodal = Jump(1, 2, 0);
  nodal.Kind = 1;
  db.Loads().BarLoadToEndForces(nodal, f);
  EXPECT_EQ(std::memcmp(&f, &nodal, sizeof f), 0);
}

TEST(SupportDisplacementTest, ADisplacementBecomesTheSpringForceOfItsSupport) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  TSupportRec s{};
  s.Kind = skGlobal;
  s.Node = 1;
  for (int k = 0; k < 6; ++k) s.Stiffness[k] = 1000.0 * (k + 1);
  db.Supports().AddSupport(s);
  s.Kind = skLineGlobal;
  db.Supports().AddSupport(s);
  TTeherRec r{};
  r.Case = 1;
  r.Kind = 30;
  r.Entity = 1;
  SetLoadSingle(r, 17, -0.01f);
  SetLoadSingle(r, 21, 0.002f);
  double v[6];
  db.Loads().SupportDisplacementVector(r, true, v);
  EXPECT_NEAR(v[2], -30, 1e-4);
  EXPECT_NEAR(v[3], 8, 1e-4);
  EXPECT_NEAR(v[0] + v[1] + v[4] + v[5], 0, 1e-12);
  r.Entity = 2;  // a line support takes none
  db.Loads().SupportDisplacementVector(r, true, v);
  for (double x : v) EXPECT_EQ(x, 0);
}

}  // namespace

namespace {

// Four unit plates in the x-y plane, all of domain 1.
class SurfaceDistributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      db.Surfaces().SurfaceRef(i).Kind = ekPlate;
      db.Surfaces().SurfaceRef(i).Domain = 1;
    }
    db.Changed({ckDomainSurfaces});
    store.Create(int32_t(sizeof(TTeherRec)));
  }
  TTeherRec PointLoad(const TVector3& p) const {
    TTeherRec r{};
    r.Case = 1;
    r.Kind = 31;
    r.Entity = 1;
    SetLoadSingle(r, 17, -8);
    SetLoadPoint(r, 33, p);
    return r;
  }
  TTeherRec LineLoad(const TVector3& p, const TVector3& q, int32_t polygon) const {
    TTeherRec r{};
    r.Case = 1;
    r.Kind = 32;
    r.Entity = 1;
    SetLoadSingle(r, 25, 2);  // Z, start and end
    SetLoadSingle(r, 29, 2);
    SetLoadInt(r, 42, polygon);
    SetLoadInt(r, 46, 1);
    SetLoadPoint(r, 50, p);
    SetLoadPoint(r, 74, q);
    return r;
  }
  // The forces of the element-local point loads appended after record n, in global axes.
  TVector3 AppendedForce(int64_t n, int64_t& count) {
    TVector3 sum = ZeroVector;
    count = 0;
    TTeherRec r;
    for (int64_t i = n + 1; i <= store.Count(); ++i) {
      store.Get(i, &r);
      TLocalSystem m;
      db.Surfaces().GetLocalSystem(r.Entity, m);
      for (int k = 0; k < 3; ++k) VecScaleAdd(m[size_t(k)], sum, sum, LoadSingle(r, 9 + 4 * k));
      ++count;
    }
    return sum;
  }
  TKorvDataBase db;
  TSwapFile store;
};

}  // namespace

TEST_F(SurfaceDistributionTest, ADomainPointLoadGoesToTheElementThatHoldsIt) {
  struct {
    TVector3 p;
    bool found;
  } const points[] = {{{0.5, 0.5, 0}, true},   // inside
                      {{1, 0.5, 0}, true},     // on an edge two elements share
                      {{1, 1, 0}, true},       // on the node of four
                      {{0, 2, 0}, true},       // on an outer corner
                      {{5, 5, 0}, false},      // outside every element: stays on the domain
                      {{0.5, 0.5, 1}, false}}; // off the plane
  for (const auto& c : points) {
    const TTeherRec r = PointLoad(c.p);
    store.Append(&r);
  }
  db.Loads().DistributeSurfaceLoads(store);
  ASSERT_EQ(store.Count(), 6);
  for (int64_t i = 1; i <= 6; ++i) {
    TTeherRec r;
    store.Get(i, &r);
    const auto& c = points[i - 1];
    EXPECT_EQ(r.Kind, c.found ? 33 : 31) << i;
    if (!c.found) continue;
    ASSERT_GE(r.Entity, 1);
    EXPECT_TRUE(db.Surfaces().ContainsPoint(r.Entity, c.p) || c.p.x == 1 || c.p.y == 2) << i;
    EXPECT_EQ(LoadInt(r, 62), -1);
    EXPECT_EQ(LoadByte(r, 61), 1);
    // The point is kept relative to the element's first node, in element axes.
    const TVector3 first = db.Nodes().Coord(db.Surfaces().Surface(r.Entity).Corners[0]);
    EXPECT_NEAR(VecLength(LoadPoint(r, 33)), PointDistance(first, c.p), 1e-9) << i;
    EXPECT_NEAR(VecLength(TVector3{LoadSingle(r, 9), LoadSingle(r, 13), LoadSingle(r, 17)}), 8, 1e-5) << i;
  }
}

TEST_F(SurfaceDistributionTest, ADomainLineLoadIsLaidOverTheElementsItCrosses) {
  const TTeherRec r = LineLoad({0.5, 0.5, 0}, {1.5, 0.5, 0}, 1);
  store.Append(&r);
  db.Loads().DistributeSurfaceLoads(store);
  int64_t count = 0;
  const TVector3 f = AppendedForce(1, count);
  EXPECT_EQ(count, 6);  // three stretches on each of the two elements
  EXPECT_NEAR(f.z, 2.0, 1e-5);
  EXPECT_NEAR(f.x, 0, 1e-6);
}

TEST_F(SurfaceDistributionTest, ALineLoadOnASharedEdgeCountsOnce) {
  const TTeherRec r = LineLoad({1, 0, 0}, {1, 2, 0}, 3);
  store.Append(&r);
  db.Loads().DistributeSurfaceLoads(store);
  int64_t count = 0;
  const TVector3 f = AppendedForce(1, count);
  EXPECT_NEAR(f.z, 4.0, 1e-5);
}

TEST_F(SurfaceDistributionTest, AnElementLoadEqualToItsDomainsLoadIsMarkedDerived) {
  TTeherRec domain{};
  domain.Case = 1;
  domain.Kind = 26;
  domain.Entity = 1;
  for (int k = 0; k < 4; ++k) SetLoadSingle(domain, 41 + 4 * k, -5);
  SetLoadByte(domain, 57, 'G');
  TTeherRec element = domain;
  element.Kind = 16;
  element.Entity = 2;
  db.Loads().AddLoad(domain);
  db.Loads().AddLoad(element);
  db.ProcessChanges({ckLoadData});
  TTeherRec r;
  db.Loads().GetLoad(2, r);
  EXPECT_EQ(LoadByte(r, 59), 1);
  EXPECT_FALSE(db.PendingChanges.Has(ckLoadData));
  SetLoadSingle(r, 41, -6);  // one corner differs
  db.Loads().SetLoad(2, r);
  db.ProcessChanges({ckLoadData});
  db.Loads().GetLoad(2, r);
  EXPECT_EQ(LoadByte(r, 59), 0);
}

TEST_F(SurfaceDistributionTest, TriangleEdgeLoadsBecomeDomainLineLoadsWithPolygonsOfTheirOwn) {
  // A triangle of the domain, edges 1 and 3 loaded.
  const int64_t t = fixture::AddSurface(db, {1, 2, 5}, {1, 4, 3}, ekPlate);
  db.Surfaces().SurfaceRef(t).Domain = 1;
  TTeherRec edges{};
  edges.Case = 1;
  edges.Kind = 17;
  edges.Entity = int32_t(t);
  SetLoadSingle(edges, 9 + 64 + 0, -3);   // Z of edge 1, start
  SetLoadSingle(edges, 9 + 64 + 16, -4);  // Z of edge 3, start
  SetLoadByte(edges, 105, 'G');
  SetLoadByte(edges, 107, 'G');
  SetLoadByte(edges, 109, 1);
  SetLoadByte(edges, 111, 1);
  db.Loads().AddLoad(edges);
  std::vector<bool> flags(2, false);
  flags[1] = true;
  db.Loads().EdgeLoadsToDomainLines(flags);
  ASSERT_EQ(db.Loads().Count(), 2);
  EXPECT_EQ(db.Loads().Polygons().Count(), 2);
  TTeherRec a, b;
  db.Loads().GetLoad(1, a);
  db.Loads().GetLoad(2, b);
  EXPECT_EQ(a.Kind, 32);
  EXPECT_EQ(a.Entity, 1);
  EXPECT_EQ(LoadSingle(a, 25), -3.0f);
  EXPECT_EQ(LoadSingle(b, 29), -4.0f);
  EXPECT_EQ(LoadInt(b, 42), 2);
  // Edge 3 runs from the third corner back to the first.
  EXPECT_EQ(PointDistance(LoadPoint(b, 50), db.Nodes().Coord(5)), 0);
  EXPECT_EQ(PointDistance(LoadPoint(b, 74), db.Nodes().Coord(1)), 0);
  TTeherEsetRec c;
  db.LoadCases().GetLoadCase(1, c);
  EXPECT_EQ(c.LoadCount, 2);
}

namespace {

struct TSurfaceLoadCase {
  const char* name;
  uint8_t elementKind;
  uint8_t loadKind;  // 33 point, 34 line
  uint8_t mode;
  std::vector<std::pair<int, float>> values;  // offset, value
  int32_t error;  // 0 valid, text, or minus the text shown after 1427
};

const TSurfaceLoadCase kSurfaceLoadCases[] = {
    {"MembraneReferenceWithoutIndex", 1, 33, 2, {{9, 5}}, 5458},
    {"PlateAnyReference", 3, 33, 2, {{9, 5}}, 5461},
    {"MembraneNormalForce", 1, 33, 0, {{17, -5}}, 5457},
    {"PlateNormalForce", 3, 33, 0, {{17, -5}}, 0},
    {"PlateInPlaneForce", 3, 33, 0, {{9, 5}}, 5460},
    {"PlateMomentAboutNormal", 3, 33, 0, {{17, 1}, {29, 2}}, 5462},
    {"MembraneNothing", 1, 33, 0, {}, 5456},
    {"MembraneForceAndMoment", 1, 33, 1, {{9, 1}, {21, 1}}, 5463},
    {"ShellMomentAboutNormal", 4, 33, 0, {{29, 3}}, -5467},
    {"ShellMomentInPlane", 4, 33, 0, {{21, 3}}, 0},
    {"NoElementType", 0, 33, 0, {{9, 1}}, -5466},
    {"MembraneLineMoment", 1, 34, 0, {{9, 1}, {33, 1}}, 5468},
    {"MembraneLineNormal", 1, 34, 0, {{25, 1}, {29, 1}}, 5457},
    {"PlateLineInPlane", 3, 34, 0, {{9, 1}, {13, 1}}, 5460},
    {"PlateLineNormal", 3, 34, 0, {{25, -2}, {29, -2}}, 0},
    {"ShellLineAnything", 4, 34, 0, {{9, 1}, {33, 1}}, 0},
};

class SurfaceLoadRuleTest : public ::testing::TestWithParam<TSurfaceLoadCase> {};

}  // namespace

TEST_P(SurfaceLoadRuleTest, ALoadSuitsItsElementTypeOrNamesTheReason) {
  const TSurfaceLoadCase& c = GetParam();
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 2, 2, false);
  db.Surfaces().SurfaceRef(1).Kind = c.elementKind;
  TTeherRec r{};
  r.Case = 1;
  r.Kind = c.loadKind;
  r.Entity = 1;
  SetLoadByte(r, c.loadKind == 33 ? 61 : 41, c.mode);
  for (const auto& [offset, value] : c.values) SetLoadSingle(r, offset, value);
  EXPECT_EQ(db.Loads().SurfaceLoadError(r), c.error);
  std::string message;
  EXPECT_EQ(db.Loads().ValidateSurfaceLoad(r, message), c.error == 0);
  EXPECT_EQ(db.Loads().IsValidSurfaceLoad(r), c.error == 0);
  if (c.error < 0) {
    EXPECT_EQ(message, "|");  // text 1427, "|", the text (no text table here)
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceLoadRuleTest, ::testing::ValuesIn(kSurfaceLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The surface table looks for an element to take a stray point load with
// these rules: a force across the plane finds a plate, not a membrane.
TEST(SurfaceLoadRuleTest, AnElementIsFoundForAPointLoadOnlyWhenItCanCarryIt) {
  for (const uint8_t kind : {ekPlate, ekPlaneStress}) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2, false);
    db.Surfaces().SurfaceRef(1).Kind = kind;
    TTeherRec r{};
    r.Case = 1;
    r.Kind = 33;
    SetLoadSingle(r, 17, -8);
    SetLoadPoint(r, 33, {0.5, 0.5, 0});
    EXPECT_EQ(db.Surfaces().FindSurfaceForPointLoad(reinterpret_cast<const uint8_t*>(&r)), kind == ekPlate ? 1 : 0)
        << int(kind);
  }
}

TEST(NodeLoadReferenceTest, AReferencedNodalLoadActsAlongTheReference) {
  TKorvDataBase db;
  db.Create();
  db.Nodes().AddNode({1, 1, 1}, 0, false, 0);
  TReferenceRec point{};
  point.Kind = rkPoint;
  point.P1 = {1, 1, 5};
  db.References().AddReference(point);
  TTeherRec r{};
  r.Case = 1;
  r.Kind = 1;
  r.Entity = 1;
  SetLoadSingle(r, 9, 3);
  SetLoadSingle(r, 21, -2);
  SetLoadInt(r, 33, 1);
  TTeherRec out;
  EXPECT_EQ(db.Loads().ResolveNodeLoadReference(r, out), 1);
  EXPECT_FLOAT_EQ(LoadSingle(out, 17), 3);
  EXPECT_FLOAT_EQ(LoadSingle(out, 9), 0);
  EXPECT_FLOAT_EQ(LoadSingle(out, 29), -2);
}

TEST_F(SurfaceDistributionTest, AGlobalEdgeLoadTurnsIntoTheElementsAxes) {
  TTeherRec r{};
  r.Case = 1;
  r.Kind = 17;
  r.Entity = 1;
  SetLoadByte(r, 109, 1);
  SetLoadByte(r, 105, 'G');
  SetLoadSingle(r, 9 + 64, -4);      // Z, edge 1, start
  SetLoadSingle(r, 9 + 64 + 4, -6);  // Z, edge 1, end
  TTeherRec out;
  db.Loads().LoadToElementSystem(r, out);
  TLocalSystem m;
  db.Surfaces().GetLocalSystem(1, m);
  for (int k = 0; k < 2; ++k) {
    const TVector3 l{LoadSingle(out, 9 + 4 * k), LoadSingle(out, 41 + 4 * k), LoadSingle(out, 73 + 4 * k)};
    TVector3 g = ZeroVector;
    for (int c = 0; c < 3; ++c) VecScaleAdd(m[size_t(c)], g, g, (&l.x)[c]);
    EXPECT_NEAR(g.z, k == 0 ? -4 : -6, 1e-5);
    EXPECT_NEAR(g.x, 0, 1e-5);
  }
}

TEST_F(SurfaceDistributionTest, AnEdgeWrittenAsALineElementCarriesItsLoadInTheEdgesAxes) {
  TTeherRec r{};
  r.Case = 1;
  r.Kind = 17;
  r.Entity = 1;
  auto at = [](int edge, int c, int k) { return 9 + 32 * c + 8 * (edge - 1) + 4 * k; };
  const TVector3 loads[3][2] = {{{1, 2, -4}, {0, 0, -6}}, {{3, 0, 0}, {0, -1, 5}}, {{7, 7, 7}, {7, 7, 7}}};
  for (int edge = 1; edge <= 3; ++edge) {
    SetLoadByte(r, 108 + edge, edge < 3 ? 1 : 0);  // edge 3 carries nothing
    SetLoadByte(r, 104 + edge, 'G');
    for (int k = 0; k < 2; ++k)
      for (int c = 0; c < 3; ++c) SetLoadSingle(r, at(edge, c, k), float((&loads[edge - 1][k].x)[c]));
  }
  TVector3 normal;
  db.Loads().EdgeLoadSurfaceNormal(r, normal);
  EXPECT_NEAR(std::fabs(normal.z), 1, 1e-12);
  TTeherRec out;
  db.Loads().SurfaceEdgeLoadToEdgeSystem(r, out);
  const TSurfaceRec& e = db.Surfaces().Surface(1);
  for (int edge = 1; edge <= 3; ++edge) {
    TVector3 along;
    VecFromTo(db.Nodes().Coord(e.Corners[edge - 1]), db.Nodes().Coord(e.Corners[edge % 4]), along);
    VecNormalize(along);
    for (int k = 0; k < 2; ++k) {
      const TVector3& g = loads[edge - 1][k];
      const TVector3 v{LoadSingle(out, at(edge, 0, k)), LoadSingle(out, at(edge, 1, k)), LoadSingle(out, at(edge, 2, k))};
      if (edge == 3) {
        EXPECT_EQ(v.x, 7);
        continue;
      }
      EXPECT_NEAR(v.x, VecDot(g, along), 1e-5) << edge << k;  // along the edge
      EXPECT_NEAR(v.z, VecDot(g, normal), 1e-5) << edge << k;  // out of the surface
      EXPECT_NEAR(VecLength(v), VecLength(g), 1e-5) << edge << k;
    }
  }
  r.Kind = 16;
  db.Loads().EdgeLoadSurfaceNormal(r, normal);
  EXPECT_EQ(VecLength(normal), 0);
}

TEST(ProjectionFactorTest, SineAndCosineAgainstTheDirection) {
  const double r = std::sqrt(0.5);
  const struct {
    TVector3 direction, p1, p2;
    double sine;
  } sines[] = {
      {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0},   // along the direction
      {{1, 0, 0}, {1, 1, 0}, {1, 3, 0}, 1},   // across it
      {{0, 0, 1}, {0, 0, 0}, {1, 0, 1}, r},   // at 45 degrees
      {{0, 1, 0}, {0, 4, 0}, {0, -1, 0}, 0},  // against it
  };
  for (const auto& c : sines) EXPECT_NEAR(TDBTeherObj::SineToDirection(c.direction, c.p1, c.p2), c.sine, 1e-12);
  const struct {
    TVector3 direction, v;
    double cosine;
  } cosines[] = {
      {{0, 0, 1}, {0, 0, -3}, 1},
      {{1, 0, 0}, {0, 2, 0}, 0},
      {{0, 1, 0}, {0, -1, 1}, r},
  };
  for (const auto& c : cosines) EXPECT_NEAR(TDBTeherObj::AbsCosToDirection(c.direction, c.v), c.cosine, 1e-12);
}
