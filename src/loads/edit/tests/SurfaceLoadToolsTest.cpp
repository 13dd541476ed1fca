// The surface distributed and edge load tools in a model view: an OK is one
// undo step named with the values and leaves nothing selected, a title-bar
// close is a Cancel, a refused OK shows the dialog again with the user's
// values, the edge load taken from a neighbour's record (which then goes)
// comes back with one undo, and the picks copy an existing load into the
// dialog (an edge loaded on both sides is refused and picked again).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/stores/PackedField.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FETeherTaszk.h"
#include "loads/edit/FMTeherTaszk.h"
#include "loads/edit/frmFelMegTeh.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "model/domains/DBRegioObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/Azonosit.h"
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
    TElemTaszk::PickPump() = nullptr;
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
  // Each modal pick is answered by the next click of the script on the
  // object given (identification kind, index).
  void ScriptPicks(std::deque<std::pair<uint8_t, int32_t>> clicks) {
    script_ = std::move(clicks);
    TElemTaszk::PickPump() = [this] {
      auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
      if (!pick || script_.empty()) return false;
      TAzonositasRec hit;
      hit.Clear();
      hit.Kind = hit.FoundKind = script_.front().first;
      hit.Index = script_.front().second;
      script_.pop_front();
      pick->Identifier()->Clear();
      pick->Identifier()->Append(&hit);
      pick->Execute();
      return true;
    };
  }
  int64_t SelectedCount() {
    return Db().Surfaces().SelectedCount() + Db().Lines().SelectedCount() + Db().Domains().SelectedCount();
  }

  TSurfaceStrip strip;
  std::deque<std::pair<uint8_t, int32_t>> script_;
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
  EXPECT_EQ(Val(after[0].Entity), strip.Quads[1]);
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
  EXPECT_EQ(Val(after[0].Entity), strip.Quads[1]);
}

TEST_F(SurfaceLoadToolsTest, PicksCopyAnExistingLoadIntoTheDialog) {
  TSurfaceStrip more;
  MakeStrip(Db(), more, {ekShell, ekShell}, {}, {false, true, false});
  // The first strip's rib is loaded on both sides, the second's on one.
  for (const auto& [quad, edge] : {std::pair{strip.Quads[0], 2}, std::pair{strip.Quads[1], 4}}) {
    TTeherRec r = fixture::MakeLoad(1, quad, kEdgeLoadKind);
    SetEdgeLoad(r, edge, {0, 0, -1});
    Db().Loads().AddLoad(r);
  }
  TTeherRec one = fixture::MakeLoad(1, more.Quads[1], kEdgeLoadKind);
  SetEdgeLoad(one, 4, {0, 0, -8}, 'L');
  Db().Loads().AddLoad(one);
  Db().Lines().SetFlag(strip.Bottoms[0], kFlagsSelected, true);
  ScriptPicks({{3, strip.Verticals[1]}, {3, more.Verticals[1]}});
  int showings = 0;
  {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto& d = static_cast<TfrmFelMegTeh&>(f);
      if (++showings == 1) {
        d.btnFelvesz->Click();
        return mrRetry;
      }
      EXPECT_FLOAT_EQ(float(d.lm_qz->GetValueExt()), -8.0f);
      EXPECT_EQ(d.GetLoadDirection(), 2);
      d.btnCancel->Click();
      return mrCancel;
    };
    Run<TFETeherTaszk>();
  }
  EXPECT_EQ(showings, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2039) + "|" + ProgramText(2080));

  // A surface pick takes the first load of the element clicked.
  TTeherRec area = fixture::MakeLoad(1, more.Quads[0], kSurfaceLoadKind);
  for (int k = 0; k < 4; ++k) SetSurfaceLoadCorner(area, 0, k, 4);
  SetLoadByte(area, kSurfaceLoadLetter, 'G');
  SetLoadByte(area, kSurfaceLoadProjection, 1);
  Db().Loads().AddLoad(area);
  Db().Surfaces().SetFlag(strip.Quads[0], kFlagsSelected, true);
  ScriptPicks({{4, more.Quads[0]}});
  showings = 0;
  {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto& d = static_cast<TfrmFelMegTeh&>(f);
      if (++showings == 1) {
        d.btnFelvesz->Click();
        return mrRetry;
      }
      EXPECT_FLOAT_EQ(float(d.lm_qx->GetValueExt()), 4.0f);
      EXPECT_EQ(d.GetLoadDirection(), 1);
      d.btnCancel->Click();
      return mrCancel;
    };
    Run<TFMTeherTaszk>();
  }
  EXPECT_EQ(showings, 2);
}
