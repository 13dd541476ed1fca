// The design codes reach the section design routines through the installed
// formula set: every code class passes its parameters in the order the set
// reads them, the areas come back in the internal unit of the reinforcement
// amount, and the set hands what is not its own to the set it wraps.
#include "design/rcbeam/surface/SurfaceFormulas.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/rcbeam/surface/SectionDesign.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/NationalCodes.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// The surface formulas installed and the reinforcement amount kept in the
// given internal unit (1 mm², 4 m²) for one test; all put back after it.
class SurfaceFormulasEnv {
 public:
  explicit SurfaceFormulasEnv(int32_t areaUnit) : created_(GetQuantityObject(62) == nullptr) {
    if (created_) CreateQuantityObjects();
    TMertekObj* area = GetQuantityObject(62);
    base_ = area->BaseUnit;
    area->BaseUnit = areaUnit;
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
  }
  ~SurfaceFormulasEnv() {
    InstallDesignFormulas(nullptr);
    GetQuantityObject(62)->BaseUnit = base_;
    if (created_) FreeQuantityObjects();
  }
  SurfaceFormulasEnv(const SurfaceFormulasEnv&) = delete;
  SurfaceFormulasEnv& operator=(const SurfaceFormulasEnv&) = delete;

 private:
  bool created_;
  int32_t base_ = 1;
};

// A 250 mm surface of concrete with 14 N/mm², steel 400 N/mm² (stored in kN/m²), distinct
// distances of the four layers, e+ = 0.05, e− = 0.1 and the Romanian factors m_bc = 0.9,
// m_bt = 0.8, ξ0 = 0.5.
TSurfaceDesignData SurfaceFormulasData() {
  TSurfaceDesignData data{};
  SetMaterialValue(data.Concrete, 173, 14000);
  data.Steel.Strength = 400000;
  data.Params.b[0] = 1;
  const std::pair<int32_t, float> fields[] = {{1, 0.25f},   {13, 0.05f},  {17, 0.1f},  {21, 0.03f}, {25, 0.04f},
                                              {29, 0.045f}, {33, 0.05f},  {37, 0.9f},  {41, 0.8f},  {45, 0.5f}};
  for (const auto& [offset, value] : fields) SetField<float>(data.Params.b, offset, value);
  return data;
}

// The section the parameters above describe for direction 3 (x top: the designed layer 40 mm from
// its face, the opposite one 30 mm).
TSectionInput SurfaceFormulasSection(double fc) {
  TSectionInput in;
  in.fc = float(fc);
  in.fy = 400;
  in.h = 0.25f;
  in.a = 0.04f;
  in.a2 = 0.03f;
  in.ePlus = 0.05f;
  in.eMinus = 0.1f;
  return in;
}

double SurfaceFormulasEuroStrength(const TSurfaceDesignData& data) {
  TEC2ConcreteValues v;
  GetEC2ConcreteValues(data.Concrete, v);
  return v.AlphaFcd / 1000;  // kN/m² to N/mm²
}

TEST(SurfaceFormulas, EveryCodeClassPassesItsParametersInTheOrderTheRoutinesRead) {
  SurfaceFormulasEnv env(1);
  TFakeCodeModel model;
  const std::vector<double> shell = {60, -300, 10, 20};
  for (int32_t id : {dcHungarian, dcRomanian, dcEurocode, dcEurocodeD, dcDIN1045}) {
    SCOPED_TRACE(id);
    TSurfaceDesignData data = SurfaceFormulasData();
    data.Values[0] = 60;   // the plate's design moment
    data.Values[1] = 150;  // the membrane's design force
    data.Values[2] = 20;   // and its shear
    // The Eurocode concrete: fck = 25 N/mm², γc = 1.5, α = 0.85.
    data.Concrete.Standard = id;
    data.Concrete.Kind = kMaterialConcrete;
    SetMaterialValue(data.Concrete, 221, 25000);
    SetMaterialValue(data.Concrete, 229, 1.5);
    SetMaterialValue(data.Concrete, 237, 0.85);
    auto code = CreateDesignCode(&model, id);
    const bool ro = id == dcRomanian, ec = id == dcEurocode || id == dcEurocodeD;
    const double fc = ec ? SurfaceFormulasEuroStrength(data) : ro ? 14 * 0.9 : 14;
    if (ec) {
      EXPECT_NEAR(fc, 0.85 * 25 / 1.5, 1e-9);
    }
    TSectionInput in = SurfaceFormulasSection(fc);
    if (ro) in.mbc = 0.9f, in.xi0 = 0.5f;
    TSurfaceDesignResult result;
    int32_t error = 7;

    in.M = 60;
    const TSectionResult bending = id == dcHungarian ? DesignBendingHU(in)
                                   : ro              ? DesignBendingRO(in)
                                   : ec              ? DesignBendingEC(in)
                                                     : DesignBendingDIN(in);
    EXPECT_EQ(code->DesignSurfaceBending(data, result, error, 3), bending.Status);
    EXPECT_EQ(error, 0);
    EXPECT_GT(bending.As1, 0);
    EXPECT_NEAR(result.Part1[0], bending.As1, 1e-4 * bending.As1);
    EXPECT_NEAR(result.Part2[0], bending.As2, 1e-4 * bending.As1);

    in.M = 0;
    in.N = 150;
    in.Nxy = ec ? 20 : 0;
    const TSectionResult membrane = id == dcHungarian ? DesignMembraneHU(in)
                                    : ro              ? DesignMembraneRO(in)
                                    : ec              ? DesignMembraneEC(in)
                                                      : DesignMembraneDIN(in);
    EXPECT_EQ(code->DesignSurfaceInPlane(data, result, error, 1), membrane.Status);
    EXPECT_FLOAT_EQ(result.Part1[0], 375);  // 150e3 / 400
    EXPECT_FLOAT_EQ(membrane.As1, 375);

    if (id == dcDIN1045) continue;  // DIN 1045 designs no shells
    in.M = 60;
    in.N = -300;
    in.Mxy = ec ? 10 : 0;
    const TSectionResult shellWant = id == dcHungarian ? DesignShellHU(in) : ro ? DesignShellRO(in) : DesignShellEC(in);
    EXPECT_EQ(code->DesignSurfaceBendingAndForce(data, result, error, shell, 3), shellWant.Status);
    EXPECT_GT(shellWant.As1, 0);
    EXPECT_NEAR(result.Part1[0], shellWant.As1, 1e-4 * shellWant.As1);
    EXPECT_NEAR(result.Part2[0], shellWant.As2, 1e-4 * shellWant.As1);
    // The compression eccentricity e− reaches the routine: without it the area is smaller.
    in.eMinus = 0;
    const TSectionResult plain = id == dcHungarian ? DesignShellHU(in) : ro ? DesignShellRO(in) : DesignShellEC(in);
    EXPECT_LT(plain.As1, shellWant.As1);
  }
}

TEST(SurfaceFormulas, AreasAreKeptInTheInternalUnitOfTheReinforcementAmount) {
  // 100 kN/m of tension at fy = 400 N/mm² needs 250 mm²/m; with the internal unit m² that is
  // 2.5e-4, with mm² 250.
  for (const auto& [unit, want] : {std::pair<int32_t, float>{4, 2.5e-4f}, {1, 250.0f}}) {
    SurfaceFormulasEnv env(unit);
    TFakeCodeModel model;
    auto code = CreateDesignCode(&model, dcHungarian);
    TSurfaceDesignData data = SurfaceFormulasData();
    data.Values[1] = 100;
    TSurfaceDesignResult result;
    int32_t error = 0;
    EXPECT_EQ(code->DesignSurfaceInPlane(data, result, error, 1), ssDesigned);
    EXPECT_FLOAT_EQ(result.Part1[0], want) << unit;
  }
}

TEST(SurfaceFormulas, StatusesAndRefusalsReachTheCodes) {
  // A stored record with no thickness and one with a NaN cover refuse with status 2 and zero
  // areas instead of infinite ones.
  SurfaceFormulasEnv env(4);
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcEurocode);
  TSurfaceDesignData data = SurfaceFormulasData();
  data.Values[0] = 60;
  SetField<float>(data.Params.b, 1, 0.0f);
  TSurfaceDesignResult result;
  int32_t error = 0;
  EXPECT_EQ(code->DesignSurfaceBending(data, result, error, 1), ssNoSolution);
  EXPECT_EQ(result.Part1[0], 0);
  data = SurfaceFormulasData();
  SetField<float>(data.Params.b, 21, std::numeric_limits<float>::quiet_NaN());
  const double shellForces[] = {60, 10, 0, 0};
  EXPECT_EQ(code->DesignSurfaceBendingAndForce(data, result, error, shellForces, 1), ssNoSolution);
  EXPECT_EQ(result.Part1[0], 0);
  EXPECT_EQ(result.Part2[0], 0);
  // Too few inputs are no section either; a code without routines is not available.
  TSurfaceDesignResult direct;
  EXPECT_EQ(RunSurfaceFormula(dcHungarian, TSurfaceFormula::Bending, {60, 14, 400}, direct), ssNoSolution);
  EXPECT_EQ(RunSurfaceFormula(dcDutch, TSurfaceFormula::Bending, {60, 14, 400, 0.03, 0.03, 1, 0.2}, direct),
            kDesignNotAvailable);
  EXPECT_EQ(RunSurfaceFormula(dcDIN1045, TSurfaceFormula::BendingAndForce, std::vector<double>(12, 1.0), direct),
            kDesignNotAvailable);
}

TEST(SurfaceFormulas, PureTwistingNeedsItsMomentInEveryLayer) {
  // mx = my = 0, mxy = 20 kNm/m: the design moments of all four layers are |mxy| = 20. A 200 mm
  // slab, all layers 30 mm from their faces (d = 170 mm):
  //   Eurocode, α·fcd = 0.85·25/1.5 = 14.1667, fy = 434.78: μ = 20e6 / (1000·170²·14.1667) = 0.048850,
  //     ξ = 1 − √(1 − 2μ) = 0.050105, As = ξ·b·d·fc / fy = 277.54 mm²/m;
  //   Hungarian, fc = 11.5, fy = 350: μ = 0.060178, ξ = 0.062106, As = 346.91 mm²/m.
  SurfaceFormulasEnv env(1);
  TFakeCodeModel model;
  for (const auto& [id, want] : {std::pair<int32_t, double>{dcEurocode, 277.54}, {dcHungarian, 346.91}}) {
    auto code = CreateDesignCode(&model, id);
    double bottom[2], top[2];
    code->DesignMomentQuad(bottom[0], bottom[1], 0, 0, 20, top[0], top[1]);
    TSurfaceDesignData data = SurfaceFormulasData();
    SetField<float>(data.Params.b, 1, 0.2f);
    for (int32_t offset : {21, 25, 29, 33}) SetField<float>(data.Params.b, offset, 0.03f);
    data.Concrete.Standard = id;
    data.Concrete.Kind = kMaterialConcrete;
    SetMaterialValue(data.Concrete, 173, 11500);
    SetMaterialValue(data.Concrete, 221, 25000);
    SetMaterialValue(data.Concrete, 229, 1.5);
    SetMaterialValue(data.Concrete, 237, 0.85);
    data.Steel.Strength = id == dcEurocode ? 434780 : 350000;
    const double moments[4] = {bottom[0], bottom[1], top[0], top[1]};
    for (int32_t layer = 0; layer < 4; ++layer) {
      EXPECT_DOUBLE_EQ(moments[layer], 20) << id << " " << layer;
      data.Values[0] = float(moments[layer]);
      TSurfaceDesignResult result;
      int32_t error = 0;
      EXPECT_EQ(code->DesignSurfaceBending(data, result, error, layer + 1), ssDesigned);
      EXPECT_NEAR(result.Part1[0], want, 0.05) << id << " " << layer;
    }
  }
}

// A set that counts what reaches it.
struct SurfaceFormulasCounting : TDesignFormulas {
  int32_t* surface;
  int32_t* steel;
  SurfaceFormulasCounting(int32_t* s, int32_t* m) : surface(s), steel(m) {}
  int32_t SurfaceFormula(int32_t, TSurfaceFormula, std::span<const double>, TSurfaceDesignResult& result,
                         int32_t& error) override {
    ++*surface;
    result.Part1[0] = 42;
    error = 5;
    return 0;
  }
  int32_t CheckSteelMember(int32_t, const std::string&, void*, TMemberDesignRec&, double) override {
    ++*steel;
    return 0;
  }
};

TEST(SurfaceFormulas, TheInstalledSetWrapsTheOneBeforeAndAnswersOnlyItsOwnCodes) {
  int32_t surface = 0, steel = 0;
  InstallDesignFormulas(std::make_unique<SurfaceFormulasCounting>(&surface, &steel));
  InstallSurfaceDesignFormulas();
  InstallSurfaceDesignFormulas();  // a second start-up wraps nothing twice
  TSurfaceDesignResult result;
  int32_t error = 9;
  // Hungarian membrane: ours, 100e3/400.
  EXPECT_EQ(DesignFormulas().SurfaceFormula(dcHungarian, TSurfaceFormula::InPlane, {100, 20, 400, 0.2}, result, error),
            ssDesigned);
  EXPECT_EQ(result.Part1[0], 250);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(surface, 0);
  // The Dutch code and DIN 1045's shells are not ours; nor is the steel check.
  EXPECT_EQ(DesignFormulas().SurfaceFormula(dcDutch, TSurfaceFormula::Bending, {}, result, error), 0);
  EXPECT_EQ(DesignFormulas().SurfaceFormula(dcDIN1045, TSurfaceFormula::BendingAndForce, {}, result, error), 0);
  EXPECT_EQ(surface, 2);
  EXPECT_EQ(result.Part1[0], 42);
  TMemberDesignRec member;
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcEurocode, "x", nullptr, member, 1), 0);
  EXPECT_EQ(steel, 1);
  InstallDesignFormulas(nullptr);
  // Without a set before, the neutral one answers the rest.
  InstallSurfaceDesignFormulas();
  EXPECT_EQ(DesignFormulas().SurfaceFormula(dcDutch, TSurfaceFormula::Bending, {}, result, error),
            kDesignNotAvailable);
  // The moment-curvature objects are the set's own for its codes only.
  EXPECT_NE(DesignFormulas().CreateMKappa(dcHungarian), nullptr);
  EXPECT_EQ(DesignFormulas().CreateMKappa(dcDutch), nullptr);
  InstallDesignFormulas(nullptr);
}

}  // namespace
