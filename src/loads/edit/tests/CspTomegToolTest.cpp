// The node mass tool in a model view: an OK is one undo step named with the
// values, turns the mass symbols on and leaves nothing selected; ticking the
// same-mass box writes all three directions; a title-bar close is a Cancel;
// an OK that writes nothing leaves no step; a refused OK shows the dialog
// again; a pick passes over nodes without a mass.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/edit/CspTomegTaszk.h"
#include "loads/edit/frmTomeg.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

class NodeMassToolTest : public TToolDesktop {
 protected:
  // The quantity objects and the settings file are in place before the base desktop starts, and
  // the nodes go into its database afterwards. TearDown keeps the mirrored order and frees the
  // quantity objects last.
  void SetUp() override {
    CreateQuantityObjects();
    UseSettingsFile("User_nodemass.ini");
    TToolDesktop::SetUp();
    for (int i = 0; i < 3; ++i) Db().Nodes().AddNode(TVector3{double(i), 0, 0}, 0, false, 0);
  }
  void TearDown() override {
    // The pump is a static hook that outlives a test. The one set below refers to local variables
    // of its test, so it must not stay behind.
    TElemTaszk::PickPump() = nullptr;
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  // Unlike a fresh selection, this only adds to what is selected. The tests rely on the tool
  // emptying the selection when it ends.
  void Select(std::initializer_list<int64_t> nodes) {
    for (const int64_t n : nodes) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  void AddMass(int32_t node, float x, float y, float z) {
    TTomegRec r{};
    r.Node = node;
    r.Mass[0] = x;
    r.Mass[1] = y;
    r.Mass[2] = z;
    Db().Masses().AddMass(r);
  }
  std::array<float, 3> Mass(int64_t i) {
    TTomegRec r{};
    Db().Masses().GetMass(i, r);
    return {Val(r.Mass[0]), Val(r.Mass[1]), Val(r.Mass[2])};
  }
  // The dialog is answered inside StartTask, so results can be checked as soon as this returns. A
  // failed assertion leaves only this helper, not the calling test.
  void Run() { ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TCspTomegTaszk>(kLevelTool))); }
  bool MassesShown() { return desktop->ActiveView()->Switches.On(15); }
};

}  // namespace

TEST_F(NodeMassToolTest, AnOkIsOneUndoStepShowsTheMassesAndLeavesNothingSelected) {
  AddMass(1, 1, 1, 1);
  Select({1});
  // Switched off first, so that finding the masses shown at the end proves the OK turned them on.
  desktop->ActiveView()->SetSwitch(15, 0);
  TTestResponder responder;
  // The responder stands in for the user: it gets the form the tool would show and returns the
  // modal result. It has to exist before Run().
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmTomeg&>(f);
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.cbUa->Checked());  // the three masses are equal
    // The dialog opens in modify mode because the node has a mass. Switching to define with add
    // makes the OK compute 1 + 2 = 3 in each direction.
    d.rbDef->SetChecked(true);
    d.rbAdd->SetChecked(true);
    d.lm_m[0]->SetValueExt(2);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  };
  Run();
  EXPECT_EQ(Mass(1), (std::array<float, 3>{3, 3, 3}));
  EXPECT_EQ(UndoName(), ProgramText(58) + " (+= " + GetQuantityObject(11)->FormatValue(2, true) + ")");
  EXPECT_TRUE(MassesShown());
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
  // A single undo must bring back all three directions, and a single redo must set them again,
  // which shows the OK is one step.
  desktop->UndoStep();
  EXPECT_EQ(Mass(1), (std::array<float, 3>{1, 1, 1}));
  desktop->RedoStep();
  EXPECT_EQ(Mass(1), (std::array<float, 3>{3, 3, 3}));
}

TEST_F(NodeMassToolTest, TheSameMassBoxTicksXAndWritesAllThreeOfBothNodes) {
  AddMass(1, 1, 2, 3);
  AddMass(2, 4, 5, 6);
  Select({1, 2});
  TTestResponder responder;
  responder.OnShowModal = [](TForm& f) {
    auto& d = static_cast<TfrmTomeg&>(f);
    EXPECT_EQ(d.Mode(), 1);
    // Two differing masses open with nothing ticked, so the tick found below comes from the
    // same-mass box.
    EXPECT_FALSE(d.cb_m[0]->Checked());
    d.cbUa->SetChecked(true);
    d.cbUa->Click();
    EXPECT_TRUE(d.cb_m[0]->Checked());
    // One field supplies all three directions, so the y field is hidden while the box is on.
    EXPECT_FALSE(d.lm_m[1]->Visible());
    d.lm_m[0]->SetValueExt(8);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  };
  Run();
  EXPECT_EQ(Mass(1), (std::array<float, 3>{8, 8, 8}));
  EXPECT_EQ(Mass(2), (std::array<float, 3>{8, 8, 8}));
  // Modify uses program text 57 where define uses 58, and two nodes put the "2x" count in front.
  EXPECT_EQ(UndoName(), ProgramText(57) + " 2x (= " + GetQuantityObject(11)->FormatValue(8, true) + ")");
}

TEST_F(NodeMassToolTest, NothingWrittenLeavesNoStepATitleBarCloseIsACancelAndARefusalShowsAgain) {
  AddMass(1, 5, 0, 0);
  const std::array<float, 3> before{5, 0, 0};
  Select({1});
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmTomeg&>(f);
      d.lm_m[0]->SetValueExt(5);  // overwrite with the same
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run();
  }
  // The OK wrote 5 over 5. An unchanged mass must not leave an empty step in the undo list.
  EXPECT_FALSE(desktop->CanUndo());
  Select({1});
  {
    TTestResponder responder;
    responder.OnShowModal = [](TForm& f) {
      // 9 is typed but OK is never clicked, so the cancel result must keep it out of the mass.
      static_cast<TfrmTomeg&>(f).lm_m[0]->SetValueExt(9);
      return mrCancel;  // closed by its title bar
    };
    Run();
  }
  EXPECT_EQ(Mass(1), before);
  Select({1});
  int showings = 0;
  {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      auto& d = static_cast<TfrmTomeg&>(f);
      // A refused OK shows the dialog again, so the second showing has to cancel or the tool would
      // keep asking.
      if (++showings > 1) return mrCancel;
      d.cbUa->SetChecked(false);
      d.cbUa->Click();
      // Leaves only x ticked. Writing 0 there turns {5, 0, 0} into all zeros, which is the case
      // refused with text 2095.
      for (int k = 1; k < 3; ++k) d.cb_m[size_t(k)]->SetChecked(false);
      d.lm_m[0]->SetValueExt(0);
      d.UpdateOKButton();
      // The button stays enabled for a zero; the refusal comes only after the click, as a message
      // box.
      EXPECT_TRUE(d.btnOK->Enabled());
      d.btnOK->Click();
      return mrOk;
    };
    Run();
  }
  EXPECT_EQ(showings, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(2095));
  EXPECT_EQ(Mass(1), before);
  EXPECT_FALSE(desktop->CanUndo());
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
}

TEST_F(NodeMassToolTest, APickPassesOverNodesWithoutAMass) {
  // Only node 3 has a mass, in record 1. The selected node 1 has none, and neither has node 2,
  // which is picked first.
  AddMass(3, 6, 6, 6);
  Select({1});
  int picks = 0;
  // Plays the clicks of a running pick: it puts a node number into the owning tool and ends the
  // pick task. The first pick gives node 2, which has no mass and makes the tool pick again; the
  // second gives node 3. It returns false when the current task is no pick.
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return false;
    pick->Owner->PickedIndex = ++picks == 1 ? 2 : 3;
    pick->Running = false;
    return true;
  };
  TTestResponder responder;
  int showings = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto& d = static_cast<TfrmTomeg&>(f);
    if (++showings == 1) {
      // The pick button closes the dialog with mrRetry; after the pick the dialog comes back as
      // the second showing with the picked values.
      d.btnFelvesz->Click();
      return mrRetry;
    }
    EXPECT_FLOAT_EQ(float(d.lm_m[0]->GetValueExt()), 6.0f);
    d.btnOK->Click();
    return mrOk;
  };
  Run();
  EXPECT_EQ(picks, 2);
  // Node 3 keeps record 1, and the copied {6, 6, 6} is appended for node 1 as record 2.
  ASSERT_EQ(Db().Masses().Count(), 2);
  EXPECT_EQ(Mass(2), (std::array<float, 3>{6, 6, 6}));
}
