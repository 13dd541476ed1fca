// The surface distributed and edge load tools in a model view: an OK is one
// undo step named with the values and leaves nothing selected, a title-bar
// close is a Cancel, a refused OK shows the dialog again with the user's
// values, and the edge load taken from a neighbour's record (which then
// goes) comes back with one undo.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FETeherTaszk.h"
#include "loads/edit/FMTeherTaszk.h"
#include "loads/edit/frmFelMegTeh.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

class SurfaceLoadToolsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_surfaceload.ini");
    TToolDesktop::SetUp();
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  void BuildModel() override {
    MakeStrip(Db(), strip, {ekShell, ekShell}, {}, {false, true, false});
    Db().Changed({ckSurfaceElements});
  }
  template <class TTool>
  void Run() {
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTool>(kLevelTool)));
  }
  // An OK with z typed (define mode keeps the add it opens with).
  static int OkWithZ(TForm& f, double z) {
    auto& d = static_cast<TfrmFelMegTeh&>(f);
    d.lm_qz->SetValueExt(z);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  }
  int64_t SelectedCount() {
    return Db().Surfaces().SelectedCount() + Db().Lines().SelectedCount() + Db().Domains().SelectedCount();
  }

  TSurfaceStrip strip;
};

}  // namespace

TEST_F(SurfaceLoadToolsTest, AnOkIsOneNamedStepACloseIsACancelAndARefusalShowsAgain) {
  for (const int32_t q : strip.Quads) Db().Surfaces().SetFlag(q, kFlagsSelected, true);
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) { return OkWithZ(f, -5); };
    Run<TFMTeherTaszk>();
  }
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(UndoName(), ProgramText(49) + " 2x (" + SurfaceComponentCaption(2, true) +
                            "+= " + GetQuantityObject(22)->FormatValue(-5, true) + ")");
  EXPECT_EQ(SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
  const std::string first = UndoName();

  // Values typed, then the title bar: nothing happens.
  Db().Surfaces().SetFlag(strip.Quads[0], kFlagsSelected, true);
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      static_cast<TfrmFelMegTeh&>(f).lm_qz->SetValueExt(-99);
      return mrCancel;
    };
    Run<TFMTeherTaszk>();
  }
  EXPECT_EQ(UndoName(), first);
  TTeherRec r;
  Db().Loads().GetLoad(1, r);
  EXPECT_EQ(SurfaceLoadCorner(r, 2, 0), -5.0f);
  EXPECT_EQ(SelectedCount(), 0);

  // Modify with every value 0 refused; the dialog shows again in modify mode.
  Db().Surfaces().SetFlag(strip.Quads[0], kFlagsSelected, true);
  int showings = 0;
  bool keptMode = false;
  {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto& d = static_cast<TfrmFelMegTeh&>(f);
      if (++showings == 1) {
        EXPECT_TRUE(d.ModifyMode());
        d.lm_qz->SetValueExt(0);
        d.cb_qz->SetChecked(true);
        d.cb_qx->SetChecked(false);
        d.UpdateOKButton();
        d.btnOK->Click();
        return mrOk;
      }
      keptMode = d.ModifyMode();
      d.btnCancel->Click();
      return mrCancel;
    };
    Run<TFMTeherTaszk>();
  }
  EXPECT_EQ(showings, 2);
  EXPECT_TRUE(keptMode);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), ProgramText(2000) + "|" + ProgramText(2019));
  EXPECT_EQ(UndoName(), first);
}

// The rib's load sits in the neighbour's record; loading the rib from the
// selected shell moves it, the neighbour's record going, and one undo puts
// both records back as they were.
TEST_F(SurfaceLoadToolsTest, UndoBringsBackTheRecordTheEdgeToolMovedAndDeleted) {
  TTeherRec held = fixture::MakeLoad(1, strip.Quads[0], kEdgeLoadKind);
  SetEdgeLoad(held, 2, {0, 0, -4});
  Db().Loads().AddLoad(held);
  const std::vector<TTeherRec> before = fixture::AllLoads(Db());
  Db().Lines().SetFlag(strip.Verticals[1], kFlagsSelected, true);
  Db().Surfaces().SetFlag(strip.Quads[1], kFlagsSelected, true);
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmFelMegTeh&>(f);
      EXPECT_TRUE(d.ModifyMode());
      d.lm_qz->SetValueExt(-6);
      d.btnOK->Click();
      return mrOk;
    };
    Run<TFETeherTaszk>();
  }
  std::vector<TTeherRec> after = fixture::AllLoads(Db());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Entity, strip.Quads[1]);
  EXPECT_EQ(LoadSingle(after[0], EdgeStartOffset(2, 4)), -6.0f);
  EXPECT_EQ(UndoName().rfind(ProgramText(52), 0), 0u) << UndoName();
  desktop->UndoStep();
  after = fixture::AllLoads(Db());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(TDBTeherObj::LoadsEqual(after[0], before[0]));
  EXPECT_EQ(std::memcmp(&after[0], &before[0], sizeof(TTeherRec)), 0);
  desktop->RedoStep();
  after = fixture::AllLoads(Db());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Entity, strip.Quads[1]);
}
