// An engineer joins two slab strips along their joint by a line-to-line
// interface and puts a bearing under a beam end as a node-to-node interface
// in the real main window, undoes and redoes both, and saves and reopens the
// model with the interface table intact.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "edit/elements/frmInterface.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class InterfaceUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(1);
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<Tfrm_Interface*>(&f);
      if (!d || answers.empty()) return int(mrCancel);
      auto answer = answers.front();
      answers.pop_front();
      d->CloseAction = answer(*d);
      return int(d->CloseAction == rcaCancel ? mrCancel : mrOk);
    };
  }
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_interfaces.ini"; }
  // An action as the menu runs it, and what it set off handled.
  void Run(const char* name) {
    ShownMainWindow::Run(name);
    Application->ProcessMessages();
  }
  static uint8_t OkWith(Tfrm_Interface& d, double k) {
    d.Stiffness[0]->SetValueExt(k);
    static_cast<TTmrCombo*>(d.Stiffness[0]->Sister())->ReflectValue();
    d.UpdateOk();
    return uint8_t(rcaOk);
  }
  // The interface table and the kind of every line.
  std::string Interfaces() {
    std::string kinds;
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
  const int32_t bearing = int32_t(fixture::AddLine(db, beamEnd, pier));
  db.Changed({ckModified});
  const std::string before = Interfaces();

  db.SelectAll(false);
  for (const int32_t l : {ribA, ribB, end1, end2}) db.Lines().SetFlag(l, kFlagsSelected, true);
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
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(db.Interfaces().Count(), 2);
  EXPECT_EQ(Val(db.Interfaces().Interface(2).Side1), pier) << "the selected end is the first node";
  EXPECT_EQ(db.Lines().GetKind(bearing), lkInterface0);
  const std::string placed = Interfaces();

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
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(fixture::Bytes(Db().Interfaces()) == table) << "every interface record intact";
  ASSERT_EQ(Db().Interfaces().Count(), 2);
  EXPECT_EQ(Db().Lines().GetKind(bearing), lkInterface0);
  EXPECT_EQ(Db().Lines().GetKind(end2), lkInterface1);
}
