// Cracked reinforced plates in a nonlinear run with the placed reinforcement:
// elements of one reinforcement type and one axial value share a
// moment-curvature function per direction, elements of equal material and
// curves share a solver material, nothing changes without the
// reinforcement, and a type without a function ends the run naming its
// element, the code's library released in every case.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// A code whose functions are two points scaled by the axial value; the
// axial value of an element is its number's entry of Axial (0 when none).
class TCurveCode : public TDBSzabvanyObj {
 public:
  TCurveCode(TCodeModel* owner, uint8_t id) : TDBSzabvanyObj(owner, id) {}
  int32_t PrepareSurfaceDesign(std::string& message) override {
    message.clear();
    ++prepared;
    return 0;
  }
  void ReleaseSurfaceDesign() override { ++released; }
  int32_t CreateMKappa(const TSurfaceDesignData&, bool, const TBarDistribution[4]) override {
    ++created;
    return fails ? 7 : 0;
  }
  int32_t GetMKappa(int32_t direction, TMKappaLine lines[2], double axial) override {
    ++asked;
    lines[0] = {0.0, 0.0, 1.0 + axial, 10.0 + direction};
    lines[1] = {0.0, 0.0, 2.0 + axial, 20.0 + direction};
    return 0;
  }
  void FreeMKappa() override { ++freed; }
  int32_t LinearPassCount(const void*) const override { return 2; }
  double LinearAxialValue(const void*, int32_t surface, int32_t) const override {
    const auto it = Axial.find(surface);
    return it == Axial.end() ? 0.0 : it->second;
  }
  std::map<int32_t, double> Axial;
  bool fails = false;
  int prepared = 0, released = 0, created = 0, asked = 0, freed = 0;
};

// Three reinforced plates: 1 and 2 with equal bars, 3 with other bars.
class MomentCurvatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    const TVector3 at[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {2, 4, 0}};
    for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
    TMaterialRec concrete{};
    concrete.Name.Set("C25");
    concrete.Kind = 2;
    concrete.Ex = concrete.Ey = 3e7;
    concrete.Poisson = 0.2;
    db.Materials().AddMaterial(concrete);
    TMaterialRec other = concrete;
    other.Name.Set("C30");
    db.Materials().AddMaterial(other);
    TRebarSteelRec rebar{};
    rebar.Name.Set("B500");
    db.RebarSteels().AddRebarSteel(rebar);
    const int32_t e[] = {int32_t(fixture::AddLine(db, 1, 2)), int32_t(fixture::AddLine(db, 2, 5)),
                         int32_t(fixture::AddLine(db, 5, 4)), int32_t(fixture::AddLine(db, 4, 1)),
                         int32_t(fixture::AddLine(db, 2, 3)), int32_t(fixture::AddLine(db, 3, 6)),
                         int32_t(fixture::AddLine(db, 6, 5)), int32_t(fixture::AddLine(db, 5, 7)),
                         int32_t(fixture::AddLine(db, 7, 4))};
    fixture::AddSurface(db, {1, 2, 5, 4}, {e[0], e[1], e[2], e[3]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {e[4], e[5], e[6], e[1]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {4, 5, 7}, {e[2], e[7], e[8]}, ekPlate, 1, 0.2f);
    for (int64_t i = 1; i <= 3; ++i) {
      TReinforcementParamRec r{};
      r.Defined = 1;
      r.Thickness = 0.2f;
      r.Concrete = 1;
      r.RebarSteel = 1;
      db.Surfaces().Params().PutParams(i, r);
      TVasItemRec bar{};
      bar.Diameter = i == 3 ? 0.016f : 0.012f;
      bar.Spacing = 0.15f;
      db.Surfaces().Distribution().SetItems(i, 1, &bar, 1);
    }
    auto owned = std::make_unique<TCurveCode>(db.DesignCode().Owner(), db.DesignCode().CodeId());
    code = owned.get();
    owned->Create();
    db.AttachDesignCode(std::move(owned));
  }
  // The preparation up to the functions, with the reinforcement or not.
  void Prepare(bool withReinforcement) {
    TSzamParamRec params{};
    params.Type = 1;
    params.CaseId = 1;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    window->NonlinearWithReinforcement = withReinforcement;
    ASSERT_TRUE(prep->BuildCalcModel());
    prep->BuildStiffnessTables();
    stiffness = int32_t(prep->Curves.Count());
    prep->BuildMomentCurvature();
  }
  const TCalcSurfaceRec& Surface(int32_t e) const { return window->Calc.Surfaces[size_t(e)]; }

  TKorvDataBase db;
  TCurveCode* code = nullptr;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
  int32_t stiffness = 0;
};

TEST_F(MomentCurvatureTest, ElementsOfATypeShareFunctionsAndEqualMaterialsShareOne) {
  Prepare(true);
  // Two types, each asked once per direction; the code's second polyline.
  EXPECT_EQ(code->created, 4);
  EXPECT_EQ(code->asked, 4);
  EXPECT_EQ(code->freed, 4);
  EXPECT_EQ(code->prepared, 1);
  EXPECT_EQ(code->released, 1);
  ASSERT_EQ(prep->MKappaCurves.Count(), 4);
  TMKappaPoint p{};
  prep->MKappaCurves.GetPoint(2, 2, p);
  EXPECT_DOUBLE_EQ(p.First, 2.0);
  EXPECT_DOUBLE_EQ(p.Second, 21.0);
  // Two materials of the model, then one for plates 1 and 2, one for plate 3.
  ASSERT_EQ(prep->Materials.Count(), 4);
  EXPECT_EQ(Val(Surface(1).Material), 3);
  EXPECT_EQ(Val(Surface(2).Material), 3);
  EXPECT_EQ(Val(Surface(3).Material), 4);
  for (int32_t e = 1; e <= 3; ++e) EXPECT_EQ(Val(Surface(e).MKappa), 1);
  TSzamAnyagRec m{};
  prep->Materials.Get(3, &m);
  EXPECT_EQ(Val(m.ModelIndex), 1);
  EXPECT_EQ(Val(m.E1Curve), stiffness + 1);
  EXPECT_EQ(Val(m.E2Curve), stiffness + 2);
}

TEST_F(MomentCurvatureTest, AnotherAxialValueMakesAFunctionOfItsOwn) {
  code->Axial[2] = 5.0;
  Prepare(true);
  EXPECT_EQ(prep->MKappaCurves.Count(), 6);
  EXPECT_EQ(prep->Materials.Count(), 5);
  EXPECT_NE(Val(Surface(1).Material), Val(Surface(2).Material));
}

TEST_F(MomentCurvatureTest, WithoutTheReinforcementNothingIsMade) {
  Prepare(false);
  EXPECT_EQ(prep->MKappaCurves.Count(), 0);
  EXPECT_EQ(prep->Materials.Count(), 2);
  EXPECT_EQ(code->prepared, 0);
  for (int32_t e = 1; e <= 3; ++e) EXPECT_EQ(Val(Surface(e).MKappa), 0);
}

TEST_F(MomentCurvatureTest, ATypeWithoutAFunctionEndsTheRunNamingItsElement) {
  code->fails = true;
  try {
    Prepare(true);
    ADD_FAILURE() << "the run went on";
  } catch (const EKorvError& e) {
    EXPECT_EQ(std::string(e.what()),
              FormatTextArgs(ProgramText(4028) + "\n\r\n\r" + ProgramText(4029), {"1"}));
  }
  EXPECT_EQ(code->released, 1);
  EXPECT_EQ(code->freed, 1);
}

}  // namespace

namespace {

// The national codes' moment-curvature formulas are not in this program:
// the run ends at the first element with the failure's texts.
TEST_F(MomentCurvatureTest, ACodeWithoutTheFormulasEndsTheRunAtTheFirstElement) {
  for (const uint8_t id : {uint8_t(0), uint8_t(2)}) {
    std::unique_ptr<TDBSzabvanyObj> national = CreateDesignCode(db.DesignCode().Owner(), id);
    national->Create();
    db.AttachDesignCode(std::move(national));
    code = nullptr;
    try {
      Prepare(true);
      ADD_FAILURE() << "the run went on under code " << int(id);
    } catch (const EKorvError& e) {
      EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(4028) + "\n\r\n\r" + ProgramText(4029), {"1"}))
          << int(id);
    }
  }
}

}  // namespace
