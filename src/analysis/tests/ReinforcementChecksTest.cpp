#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Exception.h"

namespace {

std::vector<std::string> reinforcementBoxes;

// Two reinforced concrete plates side by side (nodes 1-2-5-4, 2-3-6-5) and
// a third element on 4-5-7 whose kind each case chooses; concrete 1 and
// rebar steel 1 are the design code's, material 2 is its steel.
class ReinforcementChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ShowErrorProc = [](const std::string& text) { reinforcementBoxes.push_back(text); };
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    Fresh();
  }

  // A new model: the nodes, the materials and a load.
  void Fresh() {
    reinforcementBoxes.clear();
    model = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *model;
    db.Create();
    standard = db.DesignCode().OwnMaterialCodeNumber();
    const TVector3 at[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {2, 4, 0}};
    for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
    TMaterialRec concrete{};
    concrete.Name.Set("C25");
    concrete.Standard = standard;
    concrete.Kind = 2;
    concrete.Ex = concrete.Ey = 3e7;
    concrete.Poisson = 0.2;
    db.Materials().AddMaterial(concrete);
    TMaterialRec steel = concrete;
    steel.Name.Set("S235");
    steel.Kind = 1;
    db.Materials().AddMaterial(steel);
    TRebarSteelRec rebar{};
    rebar.Standard = standard;
    rebar.Name.Set("B500");
    db.RebarSteels().AddRebarSteel(rebar);
    TTeherRec load = fixture::MakeLoad(1, 5, 1);
    db.Loads().Append(&load);
  }

  void TearDown() override {
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
  }

  void AddElements(uint8_t thirdKind) {
    TKorvDataBase& db = *model;
    const int32_t e[] = {int32_t(fixture::AddLine(db, 1, 2)), int32_t(fixture::AddLine(db, 2, 5)),
                         int32_t(fixture::AddLine(db, 5, 4)), int32_t(fixture::AddLine(db, 4, 1)),
                         int32_t(fixture::AddLine(db, 2, 3)), int32_t(fixture::AddLine(db, 3, 6)),
                         int32_t(fixture::AddLine(db, 6, 5)), int32_t(fixture::AddLine(db, 5, 7)),
                         int32_t(fixture::AddLine(db, 7, 4))};
    fixture::AddSurface(db, {1, 2, 5, 4}, {e[0], e[1], e[2], e[3]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {e[4], e[5], e[6], e[1]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {4, 5, 7}, {e[2], e[7], e[8]}, thirdKind, 1, 0.2f);
    for (int64_t i = 1; i <= 3; ++i) Reinforce(i, 1, 1);
  }

  // Bars in the bottom x layer and the parameters naming the materials.
  void Reinforce(int64_t element, int32_t concrete, int32_t steel) {
    TKorvDataBase& db = *model;
    TReinforcementParamRec r{};
    r.Defined = 1;
    r.Thickness = 0.2f;
    r.Concrete = concrete;
    r.RebarSteel = steel;
    db.Surfaces().Params().PutParams(element, r);
    TVasItemRec bar{};
    bar.Diameter = 0.012f;
    bar.Spacing = 0.15f;
    db.Surfaces().Distribution().SetItems(element, 1, &bar, 1);
  }

  // The checks of a nonlinear run; the outcome as a word.
  std::string Check(bool withReinforcement) {
    TKorvDataBase& db = *model;
    TSzamParamRec params{};
    params.Type = 1;
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    w.NonlinearWithReinforcement = withReinforcement;
    try {
      return prep.CheckModel() ? "passes" : "false";
    } catch (const EKorvError& e) {
      return e.what();
    } catch (const EAbort&) {
      std::string ids;
      TErrorRecA errors;
      db.Errors().GetAll(errors);
      for (const TErrorRec& r : errors) ids += " " + std::to_string(r.Id) + ":" + std::to_string(r.Value);
      return "abort" + ids;
    }
  }

  std::string Selected() {
    TKorvDataBase& db = *model;
    std::string s;
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
      if (db.Surfaces().Flags().HasFlag(i, kFlagsSelected)) s += std::to_string(i);
    return s;
  }

  std::unique_ptr<TKorvDataBase> model;
  int32_t standard = 0;
};

TEST_F(ReinforcementChecksTest, EveryElementIsReinforcedByTheCodesMaterials) {
  // The model's code reinforces plates, not membranes.
  ASSERT_TRUE(model->DesignCode().UsesPlacedReinforcement(ekPlate));
  ASSERT_FALSE(model->DesignCode().UsesPlacedReinforcement(ekPlaneStress));
  auto t = [](int32_t id) { return ProgramText(id); };
  const std::string missing = t(4025) + "|" + t(4026) + "\n\r" + t(4027);
  const std::string membrane = t(12620) + "|" + t(494) + t(12624) + "\n\r\n\r" + t(12625);
  const std::string orthotropic = t(12621) + "|\"C25\"" + t(12622) + "\n\r\n\r" + t(12623);
  struct Case {
    const char* what;
    uint8_t thirdKind;
    std::function<void(TKorvDataBase&)> change;
    bool withReinforcement;
    std::string outcome, selected;
    std::vector<std::string> boxes;
  };
  auto unreinforce = [](int64_t e) {
    return [e](TKorvDataBase& d) { d.Surfaces().Distribution().ClearElement(e); };
  };
  auto params = [](int64_t e, int32_t concrete, int32_t steel, uint8_t defined = 1) {
    return [=](TKorvDataBase& d) {
      TReinforcementParamRec r{};
      d.Surfaces().Params().GetParams(e, r);
      r.Concrete = concrete;
      r.RebarSteel = steel;
      r.Defined = defined;
      d.Surfaces().Params().PutParams(e, r);
    };
  };
  auto concrete = [](std::function<void(TMaterialRec&)> change) {
    return [change](TKorvDataBase& d) {
      TMaterialRec m{};
      d.Materials().GetMaterial(1, m);
      change(m);
      d.Materials().PutMaterial(1, m);
    };
  };
  const Case cases[] = {
      {"sound", ekPlate, [](TKorvDataBase&) {}, true, "passes", "", {}},
      {"without the reinforcement nothing is asked of it", ekPlaneStress, unreinforce(1), false, "passes", "", {}},
      {"one plate without bars", ekPlate, unreinforce(2), true, "abort", "2", {missing}},
      {"two without bars: one box",
       ekPlate,
       [&](TKorvDataBase& d) {
         unreinforce(1)(d);
         unreinforce(3)(d);
       },
       true, "abort", "13", {missing}},
      {"a membrane the code does not reinforce", ekPlaneStress, [](TKorvDataBase&) {}, true, "abort", "3", {membrane}},
      {"an orthotropic concrete: one box, nothing selected", ekPlate,
       concrete([](TMaterialRec& m) { m.Ey = 2 * m.Ex; }), true, "abort", "", {orthotropic}},
      {"moduli within a hundred-thousandth", ekPlate, concrete([](TMaterialRec& m) { m.Ey = m.Ex * (1 + 5e-6); }),
       true, "passes", "", {}},
      {"no second modulus is the first", ekPlate, concrete([](TMaterialRec& m) { m.Ey = 0; }), true, "passes", "",
       {}},
      {"a concrete of another code, named once", ekPlate,
       concrete([](TMaterialRec& m) { m.Standard += 1; }), true, "abort 1200:1", "", {}},
      {"the code's steel as concrete", ekPlate, params(2, 2, 1), true, "abort 1202:2", "", {}},
      {"a concrete the model does not hold", ekPlate, params(2, 9, 1), true, "abort 1200:9", "", {}},
      {"a rebar steel the model does not hold", ekPlate, params(3, 1, 4), true, "abort 1201:4", "", {}},
      {"parameters not given are not checked", ekPlate, params(2, 9, 4, 0), true, "passes", "", {}},
  };
  for (const Case& c : cases) {
    Fresh();
    AddElements(c.thirdKind);
    c.change(*model);
    EXPECT_EQ(Check(c.withReinforcement), c.outcome) << c.what;
    EXPECT_EQ(Selected(), c.selected) << c.what;
    EXPECT_EQ(reinforcementBoxes, c.boxes) << c.what;
  }
}

// The window asks it of a nonlinear run with the reinforcement flag under a
// code that places reinforcement in some surface kind.
TEST_F(ReinforcementChecksTest, TheWindowTakesTheReinforcementWhenTheRunAndTheCodeAsk) {
  const struct {
    uint8_t type, flag, code;
    bool taken;
  } cases[] = {{1, 1, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {2, 1, 0, false}, {1, 1, 3, false}};
  for (const auto& c : cases) {
    Fresh();
    model->SetDesignCode(c.code);
    TSzamParamRec params{};
    params.Type = c.type;
    reinterpret_cast<uint8_t*>(&params)[63] = c.flag;
    EXPECT_EQ(TCalcWindow(*model, params).NonlinearWithReinforcement, c.taken)
        << int(c.type) << " " << int(c.flag) << " " << int(c.code);
  }
}

// A rebar steel of another code: every element that names it, one record.
TEST_F(ReinforcementChecksTest, ARebarSteelOfAnotherCodeIsNamedOnce) {
  TRebarSteelRec foreign{};
  foreign.Standard = standard + 1;
  foreign.Name.Set("BSt 420");
  ASSERT_EQ(model->RebarSteels().AddRebarSteel(foreign), 2);
  AddElements(ekPlate);
  for (int64_t i = 1; i <= 3; ++i) Reinforce(i, 1, 2);
  EXPECT_EQ(Check(true), "abort 1201:2");
  EXPECT_TRUE(reinforcementBoxes.empty());
}

}  // namespace
