// The Dutch reinforcement parameter tool: the dialog starts from the
// model's merge of the selected records with the Dutch defaults for the
// fields no element gives, a picked record counts as given except its
// covers, the preset lists come from the whole model, OK writes the
// designed elements in one undo step (an element of a kind the code does
// not design keeps its parameters), and the action starts the tool of the
// model's design code.
#include "design/rcbeam/ui/NENVasParTaszk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/VasParTaszk.h"
#include "design/rcbeam/ui/frmNENVasPar.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

using namespace dutch;

// A Dutch record as the dialog writes it: thickness h, aggregate a (mm),
// top cover ct, bottom cover cb, x-top diameter d, the top face's outermost
// layer primaryTop.
TReinforcementParamRec NenVasParToolRecord(float h, float a, float ct, float cb, float d, uint8_t primaryTop) {
  TReinforcementParamRec r{};
  r.Defined = 1;
  r.Thickness = h;
  r.SetFloatAt(kAggregate, a);
  r.SetFloatAt(kTopCover, ct);
  r.SetFloatAt(kBottomCover, cb);
  r.SetFloatAt(kTopXDiameter, d);
  r.SetByteAt(kTopOrder, primaryTop);
  return r;
}

class NenVasParMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcDutch));
    fixture::BuildGrid(db, 4, 2, false);  // three elements in a row
    ASSERT_EQ(db.Surfaces().Count(), 3);
  }
  void SetElement(int64_t i, uint8_t kind, float thickness, bool selected) {
    TSurfaceRec s = db.Surfaces().Surface(i);
    s.Kind = kind;
    s.Thickness = thickness;
    db.Surfaces().PutSurface(i, s);
    db.Surfaces().SetFlag(i, kFlagsSelected, selected);
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(NenVasParMergeTest, TheCodeDesignsPlatesOnly) {
  EXPECT_EQ(VasParDesignedKinds(db.DesignCode()), 1u << ekPlate);
}

// Two selected plates (0.2 m and 0.25 m of their own) merged, then the
// defaults of the fields neither gave; a shell beside them with parameters
// is left out of the merge and deselected.
TEST_F(NenVasParMergeTest, MergedFieldsAndTheirDefaults) {
  const TReinforcementParamRec none{};
  const struct {
    const char* name;
    TReinforcementParamRec a, b;
    uint8_t hState;
    float h, minThickness;
    uint8_t aggState;
    float agg;
    uint8_t ctState;
    float ct;
    uint8_t dState;
    float d;
    uint8_t primaryState, primary;
  } cases[] = {
      // No parameters: the own thicknesses differ; every Dutch field takes its default.
      {"none", none, none, 2, 0, 0.2f, 1, 30, 1, 0, 1, 0.012f, 1, 0},
      // The same parameters on both: every value kept as given.
      {"same", NenVasParToolRecord(0.3f, 16, 0.03f, 0.035f, 0.016f, 1),
       NenVasParToolRecord(0.3f, 16, 0.03f, 0.035f, 0.016f, 1), 1, 0.3f, 0.3f, 1, 16, 1, 0.03f, 1, 0.016f, 1, 1},
      // Different parameters: mixed, no default put over them.
      {"differ", NenVasParToolRecord(0.3f, 16, 0.03f, 0.035f, 0.016f, 1),
       NenVasParToolRecord(0.28f, 20, 0.025f, 0.035f, 0.02f, 0), 2, 0, 0.28f, 2, 0, 2, 0, 2, 0, 2, 0},
      // One with parameters: its values stand; the thickness of the other is its own 0.25.
      {"one", NenVasParToolRecord(0.3f, 16, 0.03f, 0.035f, 0.016f, 1), none, 2, 0, 0.25f, 1, 16, 1, 0.03f, 1,
       0.016f, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.Surfaces().Params().ClearAll();
    SetElement(1, ekPlate, 0.2f, true);
    SetElement(2, ekPlate, 0.25f, true);
    SetElement(3, ekShell, 0.1f, true);
    db.Surfaces().Params().PutParams(1, c.a);
    db.Surfaces().Params().PutParams(2, c.b);
    db.Surfaces().Params().PutParams(3, NenVasParToolRecord(0.1f, 8, 0.01f, 0.01f, 0.006f, 0));

    TNenVasParMerged m = MergeSelectedNenVasPar(db, VasParDesignedKinds(db.DesignCode()));
    EXPECT_EQ(m.Kinds, 1u << ekPlate);
    EXPECT_FALSE(db.Surfaces().HasFlag(3, kFlagsSelected));
    EXPECT_FLOAT_EQ(m.MinThickness, c.minThickness);
    EXPECT_EQ(m.Mask[dmThickness], c.hState);
    if (c.hState == 1) {
      EXPECT_FLOAT_EQ(m.Record.Thickness, c.h);
    }

    SetNenVasParDefaults(m.Record, m.Mask);
    const struct {
      int32_t state, at;
      uint8_t wantState;
      float want;
    } fields[] = {{dmAggregate, kAggregate, c.aggState, c.agg},
                  {dmCoverTop, kTopCover, c.ctState, c.ct},
                  {dmDiamXTop, kTopXDiameter, c.dState, c.d}};
    for (const auto& f : fields) {
      EXPECT_EQ(m.Mask[size_t(f.state)], f.wantState) << f.at;
      if (f.wantState == 1) {
        EXPECT_FLOAT_EQ(m.Record.FloatAt(f.at), f.want) << f.at;
      }
    }
    EXPECT_EQ(m.Mask[dmPrimaryTop], c.primaryState);
    if (c.primaryState == 1) {
      EXPECT_EQ(m.Record.ByteAt(kTopOrder), c.primary);
    }
    // The y-bottom diameter and the bottom layers' order follow the same rule.
    if (c.dState == 1 && c.a.Defined == 0) {
      EXPECT_FLOAT_EQ(m.Record.FloatAt(kBottomYDiameter), 0.012f);
      EXPECT_EQ(m.Mask[dmPrimaryBottom], 1);
    }
  }
}

TEST_F(NenVasParMergeTest, PickedRecordCountsAsGivenButItsCovers) {
  TParamFieldStates mask;
  mask.fill(2);
  SetNenVasParPickedStates(mask);
  for (int32_t s = 0; s < kParamFieldCount; ++s) {
    const bool kept = s == dmAssigned || s == 4 || s == dmCoverTop || s == dmCoverBottom;
    EXPECT_EQ(mask[size_t(s)], kept ? 2 : 1) << s;
  }
}

TEST_F(NenVasParMergeTest, PresetListsComeFromTheWholeModel) {
  SetElement(1, ekPlate, 0.2f, false);
  SetElement(2, ekPlate, 0.2f, true);
  SetElement(3, ekPlate, 0.3f, false);
  db.Surfaces().Params().PutParams(1, NenVasParToolRecord(0.25f, 16, 0.03f, 0.035f, 0.016f, 0));
  db.Surfaces().Params().PutParams(2, NenVasParToolRecord(0.2f, 20, 0.035f, 0.02f, 0.016f, 0));
  EXPECT_EQ(NenVasParThicknessPresets(db), (std::vector<float>{0.2f, 0.25f, 0.3f}));
  EXPECT_EQ(NenVasParAggregatePresets(db), (std::vector<float>{16, 20}));
  EXPECT_EQ(NenVasParCoverPresets(db), (std::vector<float>{0.02f, 0.03f, 0.035f}));
}

TEST(NenVasParToolChoice, TheToolFollowsTheDesignCode) {
  for (int32_t code : {int32_t(dcHungarian), int32_t(dcDutch), 1, 2, 8}) {
    std::unique_ptr<TVasParToolBase> tool = NewVasParTool(kLevelTool, code);
    const bool dutchTool = dynamic_cast<TNENVasParTaszk*>(tool.get()) != nullptr;
    EXPECT_EQ(dutchTool, code == dcDutch) << code;
    EXPECT_EQ(dynamic_cast<TVasParTaszk*>(tool.get()) != nullptr, code != dcDutch) << code;
    EXPECT_TRUE(tool->EditsCode(code)) << code;
  }
}

namespace {

class NenVasParToolTest : public TToolDesktop {
 protected:
  void BuildModel() override {
    Db().AttachDesignCode(Db().CreateDesignCode(dcDutch));
    fixture::BuildGrid(Db(), 4, 2, false);  // three elements in a row
    TMaterialRec m{};
    m.Name.Set("B 35");
    m.Kind = mkConcrete;
    m.Standard = MaterialCodeNumber(dcDutch);
    Db().Materials().AddMaterial(m);
    std::filesystem::create_directories(libraries);
    SetProgramFolders(libraries);
    TRebarSteelRec steel{};
    steel.Name.Set("FeB 500 HK");
    steel.Standard = MaterialCodeNumber(dcDutch);
    steel.E = 200000;
    steel.Strength = 500;
    std::ofstream(RebarLibraryPath(dcDutch), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    // Two plates of 0.2 m without parameters and a shell with parameters.
    for (int64_t i = 1; i <= 3; ++i) {
      TSurfaceRec s = Db().Surfaces().Surface(i);
      s.Kind = i < 3 ? ekPlate : ekShell;
      s.Thickness = 0.2f;
      Db().Surfaces().PutSurface(i, s);
      Db().Surfaces().SetFlag(i, kFlagsSelected, true);
    }
    Db().Surfaces().Params().PutParams(3, shellParams);
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    ClearProgramFolders();
  }
  TReinforcementParamRec Params(int64_t i) {
    TReinforcementParamRec r{};
    Db().Surfaces().Params().GetParams(i, r);
    return r;
  }
  const std::string libraries = testing::TempDir() + "nen_vaspar_tool_libraries/";
  const TReinforcementParamRec shellParams = NenVasParToolRecord(0.3f, 16, 0.04f, 0.04f, 0.02f, 1);
};

}  // namespace

TEST_F(NenVasParToolTest, OkWritesThePlatesInOneUndoStepAndKeepsTheShell) {
  TTestResponder r;
  int shows = 0;
  TParamFieldStates shownMask{};
  TReinforcementParamRec shown{};
  double shownMinThickness = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmNENVasPar*>(&f);
    if (!d) return int(mrCancel);
    ++shows;
    shownMask = d->Mask;
    shown = d->Params;
    shownMinThickness = d->MinThickness;
    // Covers typed by hand: 30 mm at both faces, design thickness 0.25 m.
    d->cbAutoCover->SetChecked(false);
    d->cbAutoCover->OnClick(d->cbAutoCover);
    d->laVast->SetValueExt(0.25);
    d->lmct->SetValueExt(0.03);
    d->lmcb->SetValueExt(0.03);
    d->btnOK->Click();
    return int(mrOk);
  };
  const int32_t steps = desktop->Undo().History().StepCount();
  TaskManager->StartTask(NewVasParTool(kLevelTool, Db().DesignCode().CodeId()));
  EXPECT_EQ(shows, 1);
  // What the dialog was given: the plates' own 0.2 m and the Dutch defaults.
  EXPECT_EQ(shownMask[dmThickness], 1);
  EXPECT_FLOAT_EQ(shown.Thickness, 0.2f);
  EXPECT_DOUBLE_EQ(shownMinThickness, double(0.2f));
  EXPECT_FLOAT_EQ(shown.FloatAt(kAggregate), 30);
  EXPECT_FLOAT_EQ(shown.FloatAt(kBottomXDiameter), 0.012f);
  EXPECT_EQ(shownMask[dmCoverBottom], 1);
  // The plates carry the record; c + d/2 = 0.03 + 0.006 to the x-top bars.
  for (int64_t i = 1; i <= 2; ++i) {
    const TReinforcementParamRec p = Params(i);
    EXPECT_EQ(p.Defined, 1) << i;
    EXPECT_FLOAT_EQ(p.Thickness, 0.25f) << i;
    EXPECT_NEAR(p.FloatAt(kTopCover), 0.03, 1e-6) << i;
    EXPECT_NEAR(p.FloatAt(kTopXDistance), 0.036, 1e-6) << i;
    EXPECT_EQ(p.Concrete, 1) << i;
    EXPECT_EQ(p.RebarSteel, 1) << i;
  }
  // The shell, of a kind the code does not design, keeps its parameters.
  const TReinforcementParamRec shell = Params(3);
  EXPECT_EQ(std::memcmp(&shell, &shellParams, sizeof shell), 0);
  // One undo step named by the tool; the view turned to the required reinforcement.
  EXPECT_EQ(desktop->Undo().History().StepCount(), steps + 1);
  EXPECT_EQ(UndoName().rfind(ProgramText(60), 0), 0u) << UndoName();
  TViewPanel* view = desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Component, 81);
  EXPECT_EQ(view->DisplayKind, 3);
  EXPECT_FALSE(Db().Surfaces().HasFlag(1, kFlagsSelected));
}

TEST_F(NenVasParToolTest, CancelWritesNothingAndTheGeneralToolLeavesDutchRecordsAlone) {
  TTestResponder r;
  std::vector<std::string> forms;
  r.OnShowModal = [&](TForm& f) {
    forms.push_back(f.Name());
    if (auto* d = dynamic_cast<TfrmNENVasPar*>(&f)) d->btnCancel->Click();
    return int(mrCancel);
  };
  const std::string before = UndoName();
  TaskManager->StartTask(NewVasParTool(kLevelTool, Db().DesignCode().CodeId()));
  // The general tool under the Dutch code shows no dialog.
  TaskManager->StartTask(std::make_unique<TVasParTaszk>(kLevelTool));
  EXPECT_EQ(forms, std::vector<std::string>{"frmNENVasPar"});
  EXPECT_EQ(Params(1).Defined, 0);
  EXPECT_EQ(UndoName(), before);
}
