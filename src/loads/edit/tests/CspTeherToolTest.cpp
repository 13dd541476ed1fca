// The node load tool in a model view: an OK is one undo step named with the
// values and leaves nothing selected, an OK that writes nothing leaves no
// step, a title-bar close is a Cancel, a refused OK shows the dialog again,
// a reference picked in a view is taken only when it may direct the load,
// and a picked load fills the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/CspTeherTaszk.h"
#include "loads/edit/frmCspTeher.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Runs the real node load tool on a test desktop. Run starts the task, and the tool shows its
// dialog from inside that call, where a TTestResponder passes it to the test's callback to be
// filled in and closed. By the time Run returns the tool has written its loads or given up, so
// loads, selection, undo steps and error boxes are checked straight after it. Picking in a view is
// played by a replaced PickPump.
class NodeLoadToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_nodeload.ini");
    TToolDesktop::SetUp();
    // Db() comes from the base class, so the nodes are added only after its SetUp has run. They
    // lie at x = 0, 1 and 2 and are numbered from 1.
    for (int i = 0; i < 3; ++i) Db().Nodes().AddNode(TVector3{double(i), 0, 0}, 0, false, 0);
  }
  void TearDown() override {
    // The pump is shared by all tools, and one test sets it to a lambda that refers to its own
    // locals. Left in place, it could be called after those are gone.
    TElemTaszk::PickPump() = nullptr;
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  void Select(std::initializer_list<int64_t> nodes) {
    // Only adds to the selection. A test that selects a second time relies on the tool having
    // cleared it.
    for (const int64_t n : nodes) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  int32_t AddRef(uint8_t kind, TVector3 p) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = TVector3P(p.x, p.y, p.z);
    r.P2 = TVector3P(p.x, p.y, p.z);
    return int32_t(Db().References().AddReference(r));
  }
  int64_t AddNodeLoad(int32_t node, float fx, int32_t ref = 0) {
    TTeherRec r = fixture::MakeLoad(1, node, kNodeLoadKind);
    SetNodeLoadComponent(r, 0, fx);
    SetLoadInt(r, kNodeLoadRef, ref);
    return Db().Loads().AddLoad(r);
  }
  float Fx(int64_t load) {
    TTeherRec r{};
    Db().Loads().GetLoad(load, r);
    return NodeLoadComponent(r, 0);
  }
  // A failed ASSERT here leaves only this helper, so the calling test would still go on to its own
  // checks.
  void Run() { ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TCspTeherTaszk>(kLevelTool))); }
  static int DefineFx(TForm& f, double fx) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    d.rbDef->SetChecked(true);
    d.lm_F[0]->SetValueExt(fx);
    // The value was set in code, so the button is brought up to date before it is clicked.
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  }
};

}  // namespace

TEST_F(NodeLoadToolTest, AnOkIsOneUndoStepNamedWithTheValuesAndLeavesNothingSelected) {
  AddNodeLoad(1, 1);
  Select({1, 2});
  TTestResponder responder;
  // The dialog opens in modify, and DefineFx then switches it to define. Node 1 gets 1 + 5 = 6 and
  // the empty node 2 gets a new load of 5.
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    EXPECT_EQ(d.Mode(), 1);  // the loads are all global
    EXPECT_TRUE(d.cb_F[0]->Checked());  // one of them loaded: all ticked
    return DefineFx(f, 5);
  };
  Run();
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Fx(1), 6.0f);  // define starts with add
  EXPECT_EQ(Fx(2), 5.0f);
  // rfind with position 0 tests only whether the name begins with this text. The values after the
  // bracket are left open.
  EXPECT_EQ(UndoName().rfind(ProgramText(36) + " 2x (", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
  // A single undo takes back both the new record and the changed Fx, so the OK was one step.
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Fx(1), 1.0f);
  desktop->RedoStep();
  EXPECT_EQ(Db().Loads().Count(), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NodeLoadToolTest, NothingWrittenLeavesNoStepAndATitleBarCloseIsACancel) {
  AddNodeLoad(1, 4);
  // The whole load store is compared as bytes, so a change in any field would show, not only one
  // in Fx.
  const std::string before = fixture::Bytes(Db().Loads());
  Select({1});
  {
    // Modify, overwrite Fx with the value it has.
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmCspTeher&>(f);
      EXPECT_EQ(d.Mode(), 1);
      EXPECT_TRUE(d.cb_F[0]->Checked());  // one node: all ticked
      // Node 1 already has Fx 4. If the tool added here instead of overwriting, the load would
      // become 8 and the bytes would differ.
      d.lm_F[0]->SetValueExt(4);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run();
  }
  EXPECT_FALSE(desktop->CanUndo());
  // The finished tool has dropped the selection, so the node is selected anew for the second run.
  Select({1});
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      // The 99 is typed but no button is clicked. It must not reach the load.
      static_cast<TfrmCspTeher&>(f).lm_F[0]->SetValueExt(99);
      return mrCancel;  // closed by its title bar
    };
    Run();
  }
  EXPECT_EQ(fixture::Bytes(Db().Loads()), before);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
}

TEST_F(NodeLoadToolTest, ARefusedOkShowsTheDialogAgainWithTheUsersValues) {
  AddNodeLoad(1, 4);
  Select({1});
  TTestResponder responder;
  int showings = 0;
  double kept = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    // The first showing adds -4 to the Fx of 4, which would leave the load empty and so is
    // refused. The second only reads what the field still holds and cancels.
    if (++showings == 1) {
      d.rbAdd->SetChecked(true);
      d.rbAdd->Click();
      d.lm_F[0]->SetValueExt(-4);
      d.btnOK->Click();
      return mrOk;
    }
    kept = d.lm_F[0]->GetValueExt();
    d.btnCancel->Click();
    return mrCancel;
  };
  Run();
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(kept, -4);
  ASSERT_EQ(Boxes().size(), 1u);
  // A box is recorded as its title and its text with a bar between them.
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(1995));
  EXPECT_EQ(Fx(1), 4.0f);
}

TEST_F(NodeLoadToolTest, MixedDirectionsOfferOnlyDefine) {
  const int32_t r = AddRef(1, {0, 0, 1});
  AddNodeLoad(1, 1);
  // One load is global and the other runs along r, so there is no common direction to modify. The
  // reference itself may still be used for a define, which is why rb2 stays enabled.
  AddNodeLoad(2, 1, r);
  Select({1, 2});
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_FALSE(d.rbMod->Enabled());
    EXPECT_TRUE(d.rb2->Enabled());
    return mrCancel;
  };
  Run();
}

TEST_F(NodeLoadToolTest, APickedReferenceOnASelectedNodeIsRefusedAndAUsableOneTaken) {
  // vector takes the first place in the list, so that finding other at index 1 later proves the
  // pick and not the default of 0.
  const int32_t onNode = AddRef(0, {0, 0, 0}), vector = AddRef(1, {0, 0, 1}), other = AddRef(1, {1, 0, 0});
  Select({1, 2});
  int32_t picks = 0;
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    // The pump can be called while another task is current. It then reports that it did nothing.
    if (!pick) return false;
    // The first pick gives the point on selected node 1, which is refused with a box, and the
    // second gives other. Clearing Running ends the pick task.
    pick->Owner->PickedIndex = ++picks == 1 ? onNode : other;
    pick->Running = false;
    return true;
  };
  TTestResponder responder;
  int showings = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    if (++showings == 1) {
      EXPECT_EQ(d.coRefx->Items()->Count(), 2);  // the point on node 1 is not offered
      d.rb2->SetChecked(true);
      d.rb2->Click();
      EXPECT_EQ(d.coRefx->ItemIndex(), 0);
      d.btnRefx->Click();
      // Closing with mrRetry after the button click sends the tool off to pick. The dialog comes
      // back only once a usable reference was taken, so two picks need just one more showing.
      return mrRetry;
    }
    EXPECT_EQ(d.coRefx->ItemIndex(), 1);
    d.lm_F[0]->SetValueExt(3);
    d.lm_F[1]->SetValueExt(8);  // hidden along a reference
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  };
  Run();
  EXPECT_EQ(picks, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(1608) + "|" + ProgramText(2006));
  // Neither node had a load, so each gets a new record. The one read below is the second.
  ASSERT_EQ(Db().Loads().Count(), 2);
  TTeherRec r{};
  Db().Loads().GetLoad(2, r);
  EXPECT_EQ(LoadInt(r, kNodeLoadRef), other);
  EXPECT_EQ(NodeLoadComponent(r, 0), 3.0f);
  EXPECT_EQ(NodeLoadComponent(r, 1), 0.0f);
  (void)vector;
}

TEST_F(NodeLoadToolTest, APickedLoadIsCopiedIntoTheDialog) {
  const int32_t r = AddRef(1, {0, 0, 1});
  AddNodeLoad(3, 7, r);
  Select({1});
  // Set before StartTask, because the callback runs inside it. After the move the task manager
  // owns the tool, so this pointer is used only within the callback.
  TCspTeherTaszk* tool = nullptr;
  TTestResponder responder;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmCspTeher&>(f);
    // Puts in the index of the load on node 3 as if it had been picked. The copy then fills the
    // open dialog with its direction, reference and Fx.
    tool->PickedLoad = 1;
    EXPECT_TRUE(tool->CopyFromPicked());
    EXPECT_EQ(d.GetDirection(), 1);
    EXPECT_EQ(d.coRefx->ItemIndex(), 0);
    EXPECT_FLOAT_EQ(float(d.lm_F[0]->GetValueExt()), 7.0f);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  };
  auto owned = std::make_unique<TCspTeherTaszk>(kLevelTool);
  tool = owned.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(owned)));
  ASSERT_EQ(Db().Loads().Count(), 2);
  TTeherRec copy{};
  Db().Loads().GetLoad(2, copy);
  // The copy lands on the selected node 1, not on node 3 where the picked load sits.
  EXPECT_EQ(copy.Entity, 1);
  EXPECT_EQ(LoadInt(copy, kNodeLoadRef), r);
  EXPECT_EQ(NodeLoadComponent(copy, 0), 7.0f);
}
