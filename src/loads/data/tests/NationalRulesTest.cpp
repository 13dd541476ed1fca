// The national codes' own rules: Hungarian columns and supports, Eurocode
// concrete values, columns and crack factors, Romanian crack data and column
// points, the DIN family's critical combinations, and the formula seams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/system/SysFiles.h"

namespace {

TVasItemRec NationalBar(float d, float s, uint8_t type = 0, float distance = 0.03f) {
  TVasItemRec e{};
  e.Diameter = d;
  e.Spacing = s;
  e.SurfaceType = type;
  e.Distance = distance;
  return e;
}

TEST(HungarianCodeTest, SupportReductionAndColumnSlenderness) {
  TFakeCodeModel model;
  auto hu = CreateDesignCode(&model, 0);
  double x = 0.02, y = 0.005;
  EXPECT_TRUE(hu->ReduceAtSupport(x, y, 0.4));
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_DOUBLE_EQ(x, 0.01);

  TColumnCheckRec c;
  c.Depth1 = c.Depth2 = 0.5;
  c.RebarDistance = 0;  // d = 0.5
  c.LengthFactor1 = c.LengthFactor2 = 1;
  c.N = -1000;
  c.M1a = 100, c.M1b = -50, c.M2a = 20, c.M2b = 40;
  c.SteelStrength = 400;
  c.Length = 24.95;  // l b / d = 49.9
  double r[6];
  ASSERT_TRUE(hu->ColumnSlenderness(c, r));
  EXPECT_DOUBLE_EQ(r[0], 0.6 * 0.1 + 0.4 * -0.05);  // ea = 0.1, eb = -0.05
  EXPECT_DOUBLE_EQ(r[2], 0.06 * 0.5 + 24.95 / 300);
  EXPECT_DOUBLE_EQ(r[4], std::pow(0.2495, 2) * 5 / 0.5);  // fy 400 takes the factor 5
  c.SteelStrength = 399;
  hu->ColumnSlenderness(c, r);
  EXPECT_DOUBLE_EQ(r[4], std::pow(0.2495, 2) * 4 / 0.5);
  c.Length = 25;
  EXPECT_FALSE(hu->ColumnSlenderness(c, r));
}

TEST(HungarianCodeTest, ColumnPointsAndForces) {
  TFakeCodeModel model;
  auto hu = CreateDesignCode(&model, 0);
  TColumnForceRec f{};
  f.N = -100;
  f.M1a = 10, f.M1b = 20;
  f.Offset1[0] = 0.02f, f.Offset1[1] = 0.04f;
  float points[18], forces[27];
  hu->ColumnCheckPoints(f, 3, points);
  EXPECT_FLOAT_EQ(points[0], 0.2f);    // ey = -My / N
  EXPECT_FLOAT_EQ(points[1], -0.1f);   // ex = Mx / N
  EXPECT_FLOAT_EQ(points[2], 0.2f + 0.02f);
  EXPECT_FLOAT_EQ(points[3], -0.1f + 0.02f);
  hu->ColumnCheckForces(f, 3, forces);
  EXPECT_FLOAT_EQ(forces[0], -100);
  EXPECT_FLOAT_EQ(forces[1], -100 * points[1]);
  EXPECT_FLOAT_EQ(forces[2], 100 * points[0]);
  EXPECT_FLOAT_EQ(forces[3 * 8], -100);  // nine points
}

TMaterialRec Concrete(int32_t number, double fckKNm2) {
  TMaterialRec m{};
  m.Standard = number;
  m.Kind = kMaterialConcrete;
  SetMaterialValue(m, 221, fckKNm2);
  SetMaterialValue(m, 229, 1.5);
  SetMaterialValue(m, 237, 0.85);
  SetMaterialValue(m, 245, 2.0);
  return m;
}

TEST(EurocodeTest, ConcreteValuesFromFck) {
  TEC2ConcreteValues v;
  GetEC2ConcreteValues(Concrete(2, 30000), v);
  EXPECT_NEAR(v.Fctm, 2896.5, 0.1);                // 0.3 x 30^(2/3) N/mm2, in kN/m2
  EXPECT_NEAR(v.Ecm, 31.9e6, 0.05e6);              // 9.5 x 38^(1/3) kN/mm2
  EXPECT_NEAR(v.Fcd, 20000, 1e-6);
  EXPECT_NEAR(v.AlphaFcd, 17000, 1e-6);
  EXPECT_NEAR(v.Fctd, 0.7 * v.Fctm / 1.5, 1e-6);
  EXPECT_NEAR(v.EcEff, v.Ecm / 3, 1e-3);
  GetEC2ConcreteValues(Concrete(8, 30000), v);
  EXPECT_GT(v.Fcd, 0);
  TMaterialRec steel = Concrete(2, 30000);
  steel.Kind = kMaterialSteel;
  GetEC2ConcreteValues(steel, v);
  EXPECT_EQ(v.Ecm, 0);
  GetEC2ConcreteValues(Concrete(1, 30000), v);
  EXPECT_EQ(v.Fctm, 0);
}

TEST(EurocodeTest, ColumnSlendernessLimit) {
  TFakeCodeModel model;
  auto ec = CreateDesignCode(&model, 2);
  TColumnCheckRec c;
  c.Area = 1, c.I1 = c.I2 = 0.25;  // i = 0.5, s = 2000 l
  c.Depth1 = c.Depth2 = 0.3, c.RebarDistance = 0.04;
  c.LengthFactor1 = c.LengthFactor2 = 1;
  c.N = -500, c.M1a = 10, c.M1b = 20, c.M2a = 5, c.M2b = 10;
  c.Nu = -2000, c.Nbal[0] = c.Nbal[1] = c.Nbal[2] = c.Nbal[3] = -800;
  c.SteelStrength = 435, c.SteelModulus = 200000;
  c.Concrete = Concrete(2, 30000);
  double r[6];
  c.Length = 0.06995;
  EXPECT_TRUE(ec->ColumnSlenderness(c, r));
  EXPECT_GT(r[4], 0);  // slender: second-order eccentricities
  c.Length = 0.07;
  EXPECT_FALSE(ec->ColumnSlenderness(c, r));
}

TEST(EurocodeTest, CrackFactorsOfTheBarSurface) {
  TFakeCodeModel model;
  auto ec = CreateDesignCode(&model, 2);
  TSurfaceParamBytes params{};
  SetField<float>(params.b, 37, 1.7f);
  TBarDistribution dists[4];
  dists[2] = {NationalBar(0.012f, 0.1f, 1)};
  TCrackRec crack;
  ec->PrepareCrackData(params, dists, crack);
  EXPECT_EQ(Field<float>(crack.CodePart, 56 + 8), 1.2f);   // k1 of distribution 3
  EXPECT_EQ(Field<float>(crack.CodePart, 72 + 8), 0.75f);  // k2 of distribution 3
  EXPECT_DOUBLE_EQ(Field<double>(crack.CodePart, 32), 1.7f);
  EXPECT_DOUBLE_EQ(Field<double>(crack.CodePart, 48), 1.15);
  ec->SelectCrackFace(1, crack);
  EXPECT_DOUBLE_EQ(Field<double>(crack.CodePart, 0), 1.2f);
  EXPECT_DOUBLE_EQ(Field<double>(crack.CodePart, 16), 0.75f);
}

TEST(RomanianCodeTest, CrackDataWeightsAndColumnPoints) {
  TFakeCodeModel model;
  auto ro = CreateDesignCode(&model, 1);
  TSurfaceParamBytes params{};
  SetField<float>(params.b, 1, 0.2f);
  TBarDistribution dists[4];
  dists[0] = {NationalBar(0.012f, 0.1f, 0, 0.02f), NationalBar(0.016f, 0.1f, 0, 0.02f)};
  dists[1] = {NationalBar(0.01f, 0.2f)};
  TCrackRec crack;
  ro->PrepareCrackData(params, dists, crack);
  TRomanCrackPart part;
  std::memcpy(&part, crack.CodePart, sizeof part);
  // w = 1 each, W = 2, so both become 0.5.
  const double r1 = std::min(7.5 * 0.012 + 0.02 + 0.006, 0.1), r2 = std::min(7.5 * 0.016 + 0.02 + 0.008, 0.1);
  EXPECT_NEAR(part.TensionAreas[0], 0.5 * r1 + 0.5 * r2, 1e-6);
  EXPECT_NEAR(part.Spacings[0], 0.1, 1e-7);
  EXPECT_NEAR(part.Spacings[1], 0.2, 1e-7);  // one entry keeps its spacing
  EXPECT_EQ(part.TensionAreas[2], 0);

  TColumnForceRec f{};
  f.N = -100, f.M2a = 10, f.M2b = 20;
  float points[18];
  ro->ColumnCheckPoints(f, 2, points);
  EXPECT_EQ(points[0], points[2]);
  EXPECT_EQ(points[1], points[3]);
  EXPECT_DOUBLE_EQ(TDBSzabvanyObj::RomanianXi0(-0.0035, 300.0 / 210000), 0.8 * 0.0035 / (0.0035 + 300.0 / 210000));
}

TEST(DinFamilyTest, CriticalCombinationsThroughTheOutsideCombinator) {
  TFakeCodeModel model;
  model.plainCases = 2;
  auto din = CreateDesignCode(&model, 3);
  EXPECT_TRUE(din->UsesCriticalCombinations());
  model.list.AddList(1, 0, false, {{1, 1.35}});
  EXPECT_EQ(din->GenerateCriticalCombinations(false, 0), 0);
  EXPECT_EQ(model.combinatorCalls, 0);
  EXPECT_EQ(din->GenerateCriticalCombinations(true, 0), 10003);
  EXPECT_EQ(model.combinatorCalls, 1);
  ASSERT_EQ(model.errors.size(), 1u);
  EXPECT_EQ(model.errors[0], std::make_pair(10003, std::string("Velmora.dll")));
  // The exchange file never outlives the run.
  model.combinatorAnswer = 0;
  model.combinatorWritesFile = true;
  EXPECT_EQ(din->GenerateCriticalCombinations(true, 0), 0);
  EXPECT_FALSE(sys::FileExists("/tmp/korvan-fake-model.cmb"));
  // Only plain cases are combined.
  model.plainCases = 0;
  EXPECT_EQ(din->GenerateCriticalCombinations(true, 0), 0);
  EXPECT_EQ(model.combinatorCalls, 2);

  // Codes without critical combinations refuse through the list.
  auto hu = CreateDesignCode(&model, 0);
  model.groups = 1;
  model.caseInGroup = true;
  EXPECT_FALSE(hu->UsesCriticalCombinations());  // flag 34 is not set
  EXPECT_EQ(TDBMertKombListObj::Generate(*hu, &model, true, 0), 1056);
  EXPECT_EQ(model.errors.back().first, 1056);
}

TEST(FormulaSeamsTest, CodesReportFormulasNotAvailable) {
  TFakeCodeModel model;
  for (int32_t id : {0, 1, 2, 8}) {
    auto code = CreateDesignCode(&model, id);
    TSurfaceDesignData data{};
    TSurfaceDesignResult result;
    int32_t error = 0;
    EXPECT_EQ(code->DesignSurfaceBending(data, result, error, 1), kDesignNotAvailable) << id;
    TBarDistribution dists[4];
    EXPECT_EQ(code->CreateMKappa(data, false, dists), kDesignNotAvailable);
    TMKappaLine lines[2] = {{1.0}, {2.0}};
    EXPECT_EQ(code->GetMKappa(1, lines, 0), 0);
    EXPECT_TRUE(lines[0].empty());
    std::string text;
    EXPECT_EQ(code->DesignBeam(TGerDesignRequest{}, nullptr, text), kDesignNotAvailable);
    TMemberDesignRec member;
    member.Kind = 2;
    member.Factors.assign(3, 5.0);
    void* handle = nullptr;
    EXPECT_EQ(code->CheckSteelMember(member, handle), kDesignNotAvailable);
    EXPECT_EQ(member.Factors[0], 0.0);
  }
}

// A member check that raises: answer 921, its half-made report dropped.
struct TRaisingFormulas : TDesignFormulas {
  int32_t CheckSteelMember(int32_t, const std::string&, void*, TMemberDesignRec& member, double) override {
    member.Report = "half";
    throw std::runtime_error("member");
  }
};

TEST(FormulaSeamsTest, ARaisingMemberCheckGives921AndDropsItsReport) {
  InstallDesignFormulas(std::make_unique<TRaisingFormulas>());
  TFakeCodeModel model;
  auto ec = CreateDesignCode(&model, 2);
  TMemberDesignRec member;
  void* handle = nullptr;
  EXPECT_EQ(ec->CheckSteelMember(member, handle), 921);
  EXPECT_TRUE(member.Report.empty());
  InstallDesignFormulas(nullptr);
}

// A member check answering a status, and what each code makes of it: the
// Eurocode fails a class 4 member with 920, the others have no such status;
// a zero divisor is the member's own error 923 in every code. The check
// works under the temporary folder's work name of its code and leaves the
// report file of an earlier rebuild alone (the rebuild writes it once).
struct TStatusFormulas : TDesignFormulas {
  int32_t status = 0;
  std::string workName;
  int32_t CheckSteelMember(int32_t, const std::string& work, void*, TMemberDesignRec& member, double) override {
    workName = work;
    member.Report = "report\n";
    return status;
  }
};

TEST(FormulaSeamsTest, MemberCheckStatusesGiveTheCodesErrors) {
  struct TCase {
    int32_t code, status, error;
    const char* work;
  };
  const TCase cases[] = {
      {2, 0, 0, "Design_EC3"},       {2, 1001, 920, "Design_EC3"},       {2, 1002, 923, "Design_EC3"},
      {0, 0, 0, "Design_MSZ15024"},  {0, 1002, 923, "Design_MSZ15024"},  {1, 0, 0, "Design_STAS"},
      {1, 1002, 923, "Design_STAS"},
  };
  const std::string earlier = sys::TempFolder() + "Design_EC3.des";
  std::ofstream(earlier) << "earlier";
  for (const TCase& t : cases) {
    auto formulas = std::make_unique<TStatusFormulas>();
    TStatusFormulas* seen = formulas.get();
    seen->status = t.status;
    InstallDesignFormulas(std::move(formulas));
    TFakeCodeModel model;
    auto code = CreateDesignCode(&model, t.code);
    TMemberDesignRec member;
    void* handle = nullptr;
    EXPECT_EQ(code->CheckSteelMember(member, handle), t.error) << t.code << " " << t.status;
    EXPECT_EQ(seen->workName, sys::TempFolder() + t.work);
    EXPECT_EQ(member.Report, "report\n");
    InstallDesignFormulas(nullptr);
  }
  EXPECT_TRUE(sys::FileExists(earlier));
  sys::RemoveFile(earlier);
}

}  // namespace
