// The reinforcement parameter tool on a desktop: the dialog opens with what
// the selected plates share, OK writes the record in one undo step named by
// the tool and turns the active view to the required reinforcement; Cancel
// writes nothing; a model without a designed kind is refused with a message.
#include "design/rcbeam/ui/VasParTaszk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "design/rcbeam/ui/frmVasPar.h"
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
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

class VasParToolTest : public TToolDesktop {
 protected:
  void BuildModel() override {
    Db().AttachDesignCode(Db().CreateDesignCode(dcHungarian));
    fixture::BuildGrid(Db(), 4, 2, false);  // three elements in a row
    // A concrete and a rebar steel of the code for the dialog's lists.
    TMaterialRec m{};
    m.Name.Set("C20/25");
    m.Kind = mkConcrete;
    m.Standard = MaterialCodeNumber(dcHungarian);
    Db().Materials().AddMaterial(m);
    // The code's rebar steels come from its library: one of a folder of the test's own.
    std::filesystem::create_directories(libraries);
    SetProgramFolders(libraries);
    TRebarSteelRec steel{};
    steel.Name.Set("B500");
    steel.Standard = MaterialCodeNumber(dcHungarian);
    steel.E = 200000;
    steel.Strength = 435;
    std::ofstream(RebarLibraryPath(dcHungarian), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    for (int64_t i = 1; i <= Db().Surfaces().Count(); ++i) {
      TSurfaceRec s = Db().Surfaces().Surface(i);
      s.Kind = ekPlate;
      s.Thickness = 0.2f;
      Db().Surfaces().PutSurface(i, s);
      Db().Surfaces().SetFlag(i, kFlagsSelected, true);
    }
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    ClearProgramFolders();
  }
  const std::string libraries = testing::TempDir() + "vaspar_tool_libraries/";
  TReinforcementParamRec Params(int64_t i) {
    TReinforcementParamRec r{};
    Db().Surfaces().Params().GetParams(i, r);
    return r;
  }
};

}  // namespace

TEST_F(VasParToolTest, OkWritesTheSelectedPlatesInOneUndoStep) {
  TTestResponder r;
  int shows = 0;
  bool eccentricities = true, covers = false;
  float shownThickness = 0, shownCover = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVasPar*>(&f);
    if (!d) return int(mrCancel);
    ++shows;
    eccentricities = d->EccentricitiesEnabled();
    covers = d->CoversEnabled();
    shownThickness = d->Params.Thickness;
    shownCover = d->Params.FloatAt(kVasParCoverXTop);
    TReinforcementParamRec p = d->Params;
    p.Thickness = 0.25f;
    for (int32_t o : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
      p.SetFloatAt(o, 0.03f);
    d->SetParams(p);
    // The first concrete and steel of the code's lists.
    d->coBeton_MSz->SetItemIndex(0);
    d->coBetonacel_MSz->SetItemIndex(0);
    d->CloseMode = vcmOk;
    TWinControl* invalid = nullptr;
    EXPECT_FALSE(d->FindInvalidControl(invalid)) << "the dialog would not close: " << invalid->Name();
    return int(mrOk);
  };
  const std::string before = UndoName();
  TaskManager->StartTask(std::make_unique<TVasParTaszk>(kLevelTool));
  EXPECT_EQ(shows, 1);
  // Plates only: no eccentricities; three plates of 0.2 m: covers of 0.02 m.
  EXPECT_FALSE(eccentricities);
  EXPECT_TRUE(covers);
  EXPECT_FLOAT_EQ(shownThickness, 0.2f);
  EXPECT_FLOAT_EQ(shownCover, 0.02f);
  for (int64_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Params(i).Defined, 1) << i;
    EXPECT_FLOAT_EQ(Params(i).Thickness, 0.25f) << i;
    EXPECT_FLOAT_EQ(Params(i).FloatAt(kVasParCoverYBottom), 0.03f) << i;
  }
  const std::string step = UndoName();
  EXPECT_NE(step, before);
  EXPECT_EQ(step.rfind(ProgramText(60), 0), 0u) << step;
  TViewPanel* view = desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Component, 81);
  // The tool ended: the selection is cleared.
  EXPECT_FALSE(Db().Surfaces().HasFlag(1, kFlagsSelected));
}

TEST_F(VasParToolTest, CancelWritesNothing) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    if (auto* d = dynamic_cast<TfrmVasPar*>(&f)) d->CloseMode = vcmCancel;
    return int(mrCancel);
  };
  const std::string before = UndoName();
  TaskManager->StartTask(std::make_unique<TVasParTaszk>(kLevelTool));
  EXPECT_EQ(Db().Surfaces().Params().DefinedCount(), 0);
  EXPECT_EQ(UndoName(), before);
}

TEST_F(VasParToolTest, ModelWithoutDesignedKindIsRefused) {
  for (int64_t i = 1; i <= 3; ++i) {
    TSurfaceRec s = Db().Surfaces().Surface(i);
    s.Kind = ekPlaneStrain;
    Db().Surfaces().PutSurface(i, s);
  }
  TTestResponder r;
  int shows = 0;
  r.OnShowModal = [&](TForm&) {
    ++shows;
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TVasParTaszk>(kLevelTool));
  EXPECT_EQ(shows, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(ProgramText(1784).empty());
  EXPECT_EQ(Boxes()[0], ProgramText(1783) + "|" + ProgramText(1784));
  // The selection is left as it was.
  EXPECT_TRUE(Db().Surfaces().HasFlag(2, kFlagsSelected));
}
