#include <gtest/gtest.h>

#include "foundation/stores/PackedField.h"
#include "analysis/CalcWindow.h"
#include "analysis/PrepTables.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

TEST(MerevsegFvObj, EqualFunctionsShareTheirNumber) {
  TMerevsegFvObj f;
  EXPECT_EQ(f.FindOrAddLinear(0, 1.0), 1);
  EXPECT_EQ(f.FindOrAddLinear(0, 1.0), 1);
  EXPECT_EQ(f.FindOrAddLinear(1, 1.0), 2);
  EXPECT_EQ(f.FindOrAddLimited(1, 1.0, 5), 3);
  EXPECT_EQ(f.FindOrAddLimited(1, 1.0, 0), 2);
  EXPECT_EQ(f.Count(), 3);
}

TEST(MKappaFvObj, FindsByTypeDirectionAndAxialWithinAThousandth) {
  TMKappaFvObj f;
  EXPECT_EQ(f.Find(1, 0, 10), 0);
  EXPECT_EQ(f.Add(1, 0, {{1, 2}, {3, 4}, {5, 6}}, 10.0004f), 1);
  EXPECT_EQ(f.Add(1, 1, {}, 10.0f), 2);
  EXPECT_EQ(f.Add(2, 0, {{7, 8}}, 10.002f), 3);
  const struct {
    int32_t type;
    uint8_t direction;
    float axial;
    int32_t found;
  } cases[] = {
      {1, 0, 10.0f, 1},  {1, 0, 10.0013f, 1}, {1, 0, 10.002f, 0}, {1, 1, 10.0f, 2},
      {2, 0, 10.0f, 0},  {2, 0, 10.0015f, 3}, {3, 0, 10.0f, 0},   {1, 0, -10.0f, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.Find(c.type, c.direction, c.axial), c.found) << c.type << " " << int(c.direction) << " " << c.axial;
  TMKappaHeadRec h;
  f.GetHead(1, h);
  EXPECT_EQ(Val(h.Type), 1);
  EXPECT_EQ(h.Direction, 0);
  EXPECT_FLOAT_EQ(Val(h.Axial), 10.0004f);
  EXPECT_EQ(f.PointCount(1), 3);
  EXPECT_EQ(f.PointCount(2), 0);
  TMKappaPoint p;
  f.GetPoint(1, 3, p);
  EXPECT_EQ(Val(p.First), 5);
  EXPECT_EQ(Val(p.Second), 6);
}

TEST(MerevsegFvObj, PointsFollowTheKindAndTheLimit) {
  struct Case {
    uint8_t kind;
    double k, limit;
    std::vector<std::pair<double, double>> points;
  };
  const Case cases[] = {
      {0, 2, 0, {{0, 0}, {1, 2}}},
      {0, 2, 4, {{0, 0}, {2, 4}, {3, 4.000004}}},
      {1, 2, 4, {{-1, -0.00000004}, {0, 0}, {2, 4}, {3, 4.00000004}}},
      {2, 2, 4, {{-3, -4.00000004}, {-2, -4}, {0, 0}, {1, 0.00000004}}},
      {1, 1000, 0, {{-1, -0.00001}, {0, 0}, {1, 1000}}},
      {1, 1e6, 0, {{-1, -0.001}, {0, 0}, {1, 1e6}}},
      {2, 1000, 0, {{-1, -1000}, {0, 0}, {1, 0.00001}}},
      {7, 3, 1, {}},
  };
  for (const Case& c : cases) {
    TMerevsegFvObj f;
    const int32_t id = f.FindOrAddLimited(c.kind, c.k, c.limit);
    TMerevsegFvRec r{};
    f.GetCurve(id, r);
    ASSERT_EQ(Val(r.PointCount), int32_t(c.points.size())) << int(c.kind) << " " << c.k << " " << c.limit;
    for (size_t j = 0; j < c.points.size(); ++j) {
      EXPECT_DOUBLE_EQ(Val(r.X[j]), c.points[j].first) << int(c.kind) << " " << j;
      EXPECT_DOUBLE_EQ(Val(r.Y[j]), c.points[j].second) << int(c.kind) << " " << j;
    }
  }
}

TEST(SzamAnyagObj, AnyByteMakesAnotherMaterial) {
  TSzamAnyagObj t;
  TSzamAnyagRec r{};
  r.ModelIndex = 1;
  EXPECT_EQ(t.Find(r), 0);
  t.Append(&r);
  EXPECT_EQ(t.Find(r), 1);
  r.ModelIndex = 2;
  EXPECT_EQ(t.Find(r), 0);
}

// A beam 4 m long with its first end released about z, on two supports.
class StiffnessTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({4, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("box");
    s.A = 0.01, s.It = 2e-5, s.Iy = 3e-5, s.Iz = 4e-5, s.Width = s.Height = 0.2;
    db.Sections().AddSection(s);
    beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(beam, a);
    a.Section = 1;
    a.Beam.Ends[0][5].Connection = 1;
    db.Lines().PutAttr(beam, a);
    TSupportRec fixed{};
    fixed.Node = 1;
    for (double& k : fixed.Stiffness) k = 1e10;
    db.Supports().AddSupport(fixed);
    TSupportRec weak{};
    weak.Node = 2;
    weak.Stiffness[0] = 1e-16;
    weak.Stiffness[2] = 5e3;
    db.Supports().AddSupport(weak);
  }

  void Build() {
    TSzamParamRec params{};
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    prep->BuildStiffnessTables();
  }

  double K(int32_t id) {
    TMerevsegFvRec r{};
    prep->Curves.GetCurve(id, r);
    return r.K;
  }

  TKorvDataBase db;
  int64_t beam = 0;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(StiffnessTablesTest, AReleasedEndGetsSixSpringsOfTheBarsOwnStiffness) {
  Build();
  EXPECT_EQ(prep->UnitFunction, 1);
  EXPECT_DOUBLE_EQ(K(prep->UnitFunction), 1.0);
  const auto& slots = prep->LineFunctions[size_t(beam)];
  const double E = 2.1e8, G = E / 2.6, L = 4;
  const double expected[6] = {1000 * E * 0.01 / L, 12000 * E * 4e-5 / (L * L * L), 12000 * E * 3e-5 / (L * L * L),
                              1000 * G * 2e-5 / L, 4000 * E * 3e-5 / L, 1e-12};
  for (int k = 0; k < 6; ++k) {
    ASSERT_GT(slots[size_t(k)], 0) << k;
    EXPECT_DOUBLE_EQ(K(slots[size_t(k)]), expected[k]) << k;
    EXPECT_EQ(slots[size_t(6 + k)], 0) << k;  // the second end holds
  }
}

TEST_F(StiffnessTablesTest, SupportsBelowTheThresholdGetNoFunction) {
  Build();
  const auto& weak = prep->SupportFunctions[2];
  EXPECT_EQ(weak[0], 0);
  ASSERT_GT(weak[2], 0);
  EXPECT_DOUBLE_EQ(K(weak[2]), 5e3);
  // The one group repeats for a nodal support.
  EXPECT_EQ(weak[8], weak[2]);
  EXPECT_EQ(weak[14], weak[2]);
  EXPECT_EQ(prep->SupportFunctions[1][5], prep->SupportFunctions[1][0]);
}

TEST_F(StiffnessTablesTest, SolverMaterialsFollowTheModelsWithTheirModuli) {
  Build();
  ASSERT_EQ(prep->Materials.Count(), 1);
  TSzamAnyagRec r{};
  prep->Materials.Get(1, &r);
  EXPECT_EQ(Val(r.ModelIndex), 1);
  EXPECT_DOUBLE_EQ(K(Val(r.E1Curve)), 2.1e8);
  EXPECT_EQ(Val(r.E2Curve), Val(r.E1Curve));  // no second modulus: the first one
  EXPECT_DOUBLE_EQ(K(Val(r.GCurve)), 0.5 * 2.1e8 / 1.3);
}

TEST_F(StiffnessTablesTest, AReleasedBarWithoutLengthIsRefused) {
  db.Nodes().Put(2, std::array<double, 3>{0, 0, 0}.data());
  try {
    Build();
    ADD_FAILURE() << "accepted";
  } catch (const EKorvError& e) {
    EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(12608), {std::to_string(beam)}));
  }
}

}  // namespace
