// An engineer joins two slab strips along their joint by a line-to-line
// interface and puts a bearing under a beam end as a node-to-node interface
// in the real main window, undoes and redoes both, and saves and reopens the
// model with the interface table intact.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "edit/elements/frmInterface.h"
#include "edit/elements/frmInterfacePalette.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

// Drives the interface commands of the real main window without a user. A test queues one callback
// in answers for each interface dialog it expects, selects lines and nodes, then runs the command;
// the responder hands the shown dialog to the front callback and turns its close action into the
// modal result. The tests then compare the interface table and the line kinds, which a command
// must change together and which undo, redo and reopening must bring back together. Answers are
// used in queue order, so each must be queued before its command runs.
class InterfaceUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(1);
    // A form of another type, or an interface dialog with no answer left, is cancelled, so an
    // unexpected dialog cannot block the run. The answer is popped before it is called, which
    // keeps the queue right even if the callback leads to another dialog.
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<Tfrm_Interface*>(&f);
      if (!d || answers.empty()) return int(mrCancel);
      auto answer = answers.front();
      answers.pop_front();
      d->CloseAction = answer(*d);
      return int(d->CloseAction == rcaCancel ? mrCancel : mrOk);
    };
  }
  // Runs before the fixture's members are destroyed, so responder and answers still exist while
  // the base class tears down.
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_interfaces.ini"; }
  // An action as the menu runs it, and what it set off handled.
  void Run(const char* name) {
    ShownMainWindow::Run(name);
    Application->ProcessMessages();
  }
  // Enters k as the first stiffness and lets the paired combo reflect it, then has the dialog work
  // out its OK state again. The returned close action is what the responder stores in the dialog;
  // anything but rcaCancel becomes mrOk.
  static uint8_t OkWith(Tfrm_Interface& d, double k) {
    d.Stiffness[0]->SetValueExt(k);
    static_cast<TTmrCombo*>(d.Stiffness[0]->Sister())->ReflectValue();
    d.UpdateOk();
    return uint8_t(rcaOk);
  }
  // The interface table and the kind of every line.
  std::string Interfaces() {
    std::string kinds;
    // Lines are numbered from 1. Each adds one character, '0' plus its kind, so kind 2 gives '2'
    // and position in the string identifies the line; a changed kind shows up even when the table
    // bytes are equal.
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l) kinds += char('0' + Db().Lines().GetKind(l));
    return fixture::Bytes(Db().Interfaces()) + "|" + kinds;
  }

  TTestResponder responder;
  std::deque<std::function<uint8_t(Tfrm_Interface&)>> answers;
};

}  // namespace

TEST_F(InterfaceUseCase, ASlabJointAndABearingBecomeInterfacesThatSurviveUndoSaveAndReopen) {
  TKorvDataBase& db = Db();
  auto node = [&db](double x, double y, double z) { return int32_t(db.Nodes().AddNode({x, y, z}, 0, false, 0)); };
  // The joint: the edge lines of two strips 5 cm apart, closed by plain lines.
  const int32_t a1 = node(0, 0, 0), a2 = node(6, 0, 0), b1 = node(0, 0.05, 0), b2 = node(6, 0.05, 0);
  const int32_t ribA = int32_t(fixture::AddLine(db, a1, a2)), ribB = int32_t(fixture::AddLine(db, b1, b2));
  const int32_t end1 = int32_t(fixture::AddLine(db, a1, b1)), end2 = int32_t(fixture::AddLine(db, a2, b2));
  // The bearing: a short line from the beam end down to the pier top.
  const int32_t beamEnd = node(10, 0, 3), pier = node(10, 0, 2.9);
  fixture::AddLine(db, node(14, 0, 3), beamEnd, lkBeam);
  // Drawn from the beam end to the pier, 0.1 long, so the pier is the line's second node. That
  // matters below, where the pier must still come out as side 1.
  const int32_t bearing = int32_t(fixture::AddLine(db, beamEnd, pier));
  db.Changed({ckModified});
  // Taken after the model is complete, as the state that two undos must restore exactly.
  const std::string before = Interfaces();

  db.SelectAll(false);
  for (const int32_t l : {ribA, ribB, end1, end2}) db.Lines().SetFlag(l, kFlagsSelected, true);
  // Both end nodes of ribA are selected with the four lines, and ribA is then expected as side 1,
  // not ribB.
  for (const int32_t n : {a1, a2}) db.Nodes().SetFlag(n, kFlagsSelected, true);
  answers.push_back([](Tfrm_Interface& d) { return OkWith(d, 5e7); });
  Run("acInterfaceL");
  ASSERT_EQ(db.Interfaces().Count(), 1);
  EXPECT_EQ(Val(db.Interfaces().Interface(1).Side1), ribA);
  EXPECT_EQ(db.Lines().GetKind(end1), lkInterface1);

  db.SelectAll(false);
  db.Lines().SetFlag(bearing, kFlagsSelected, true);
  db.Nodes().SetFlag(pier, kFlagsSelected, true);
  answers.push_back([](Tfrm_Interface& d) { return OkWith(d, 1e9); });
  Run("acInterfaceP");
  // An empty queue proves that both dialogs really opened and took their answers.
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(db.Interfaces().Count(), 2);
  EXPECT_EQ(Val(db.Interfaces().Interface(2).Side1), pier) << "the selected end is the first node";
  EXPECT_EQ(db.Lines().GetKind(bearing), lkInterface0);
  const std::string placed = Interfaces();

  // Each command must be one undo step: the first undo takes back only the bearing, the second the
  // joint.
  Run("acUndo");
  EXPECT_EQ(db.Interfaces().Count(), 1);
  EXPECT_EQ(db.Lines().GetKind(bearing), lkPlain);
  Run("acUndo");
  EXPECT_TRUE(Interfaces() == before);
  Run("acRedo");
  Run("acRedo");
  EXPECT_TRUE(Interfaces() == placed);

  const std::string table = fixture::Bytes(db.Interfaces());
  const std::string file = folder_.File("Interfaces.kvs");
  // The interface answers are over, so the handler is removed before saving and opening. The file
  // name is set anew for each command, so opening does not depend on what saving left in the list.
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  // Read through Db() again, so the check does not rely on the reference taken before the file was
  // opened.
  EXPECT_TRUE(fixture::Bytes(Db().Interfaces()) == table) << "every interface record intact";
  ASSERT_EQ(Db().Interfaces().Count(), 2);
  EXPECT_EQ(Db().Lines().GetKind(bearing), lkInterface0);
  EXPECT_EQ(Db().Lines().GetKind(end2), lkInterface1);
}

TEST_F(InterfaceUseCase, TheInterfacePaletteStartsTheLineToolAndTheButtonKeepsItAcrossSessions) {
  TKorvDataBase& db = Db();
  auto node = [&db](double x, double y) { return int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)); };
  // Two slab joints side by side, each two edge lines closed by plain lines.
  std::vector<int32_t> joints[2];
  for (int j = 0; j < 2; ++j) {
    const double x = 10.0 * j;
    const int32_t a1 = node(x, 0), a2 = node(x + 6, 0), b1 = node(x, 0.05), b2 = node(x + 6, 0.05);
    // The order is fixed for selectJoint and the checks: 0 and 1 are the edge lines, 2 and 3 the
    // closing lines, 4 and 5 the end nodes of the first edge. The second joint starts at x = 10,
    // clear of the first, which ends at 6.
    joints[j] = {int32_t(fixture::AddLine(db, a1, a2)), int32_t(fixture::AddLine(db, b1, b2)),
                 int32_t(fixture::AddLine(db, a1, b1)), int32_t(fixture::AddLine(db, a2, b2)), a1, a2};
  }
  db.Changed({ckModified});
  auto selectJoint = [&db](const std::vector<int32_t>& j) {
    db.SelectAll(false);
    for (size_t k = 0; k < 4; ++k) db.Lines().SetFlag(j[k], kFlagsSelected, true);
    for (size_t k = 4; k < 6; ++k) db.Nodes().SetFlag(j[k], kFlagsSelected, true);
  };
  TToolTrigButton* button = window_->btnInterface;
  ASSERT_NE(button, nullptr);
  ASSERT_NE(window_->FrmInterface, nullptr);
  EXPECT_EQ(button->ImageIndex(), kInterfacePointImage) << "a fresh settings file gives the node-to-node tool";
  window_->UpdateAllActions();
  ASSERT_TRUE(button->Enabled());

  // The palette rolled out under the button; its line tool joins the first joint.
  selectJoint(joints[0]);
  window_->ShowInterfacePalette();
  ASSERT_TRUE(window_->FrmInterface->Visible());
  ASSERT_TRUE(window_->FrmInterface->acLine->Enabled());
  answers.push_back([](Tfrm_Interface& d) { return OkWith(d, 5e7); });
  window_->FrmInterface->acLine->Execute();
  Application->ProcessMessages();
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(window_->FrmInterface->Visible());
  ASSERT_EQ(db.Interfaces().Count(), 1);
  EXPECT_EQ(Val(db.Interfaces().Interface(1).Kind), ikLines);
  EXPECT_EQ(button->ImageIndex(), kInterfaceLineImage);
  EXPECT_FALSE(button->Down()) << "the tool ended";

  // The button repeats the line tool on the second joint.
  selectJoint(joints[1]);
  answers.push_back([](Tfrm_Interface& d) { return OkWith(d, 2e7); });
  // The selection has just changed, so the actions are brought up to date before the button is
  // clicked.
  window_->UpdateAllActions();
  button->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(db.Interfaces().Count(), 2);
  // Side 1 is again the edge whose end nodes were selected, here the first line of the second
  // joint.
  EXPECT_EQ(Val(db.Interfaces().Interface(2).Side1), joints[1][0]);
  EXPECT_EQ(db.Lines().GetKind(joints[1][3]), lkInterface1);

  Run("acUndo");
  EXPECT_EQ(db.Interfaces().Count(), 1);
  Run("acRedo");
  ASSERT_EQ(db.Interfaces().Count(), 2);
  const std::string table = Interfaces();
  const std::string file = folder_.File("Joints.kvs");
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(Interfaces() == table) << "every interface record and line kind intact";

  // The next session's button and palette show the line tool.
  window_->Free();
  // Cleared at once so that nothing reaches the freed window through the pointer while messages
  // are processed.
  window_ = nullptr;
  Application->ProcessMessages();
  // Checked between the two windows, so the choice must already be in the settings; they hold the
  // tool as the same value as the button's image index.
  EXPECT_EQ(ini_->GetInterfaceTool(), kInterfaceLineImage);
  window_ = NewForm<TfrmKorv>(nullptr);
  window_->SetBounds(0, 0, 1000, 700);
  window_->Show();
  Application->ProcessMessages();
  EXPECT_EQ(window_->btnInterface->ImageIndex(), kInterfaceLineImage);
  EXPECT_TRUE(window_->FrmInterface->btnLine->Down());
  EXPECT_FALSE(window_->FrmInterface->btnPoint->Down());
}
