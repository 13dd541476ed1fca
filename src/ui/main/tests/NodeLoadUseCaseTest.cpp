// An engineer loads the nodes of a plane frame on the loads page of the real
// main window: a horizontal force of 10 kN on one top node through the
// node-load button, a force of 5 kN along a point reference on the other;
// then masses of 1 kg on both top nodes and 2 kg added to them. Undo and
// redo walk the steps, and the model saved and reopened holds the same
// loads and masses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmCspTeher.h"
#include "loads/edit/frmTomeg.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/main/tests/TypedValue.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kNodeUseLoadsPage = 2;

// Builds the frame straight in the database, then works through the window's commands. Every
// expected node and reference number follows from the order of adding in SetUp, counted from 1.
class NodeLoadUseCase : public ProgramUnitsWindow {
 protected:
  // The base makes the window first, as the page and the database used here belong to it.
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(kNodeUseLoadsPage);
    TKorvDataBase& db = Db();
    // Two columns and a beam: nodes 1 and 4 at the feet, 2 and 3 on top.
    const TVector3 points[4] = {{0, 0, 0}, {0, 0, 3}, {5, 0, 3}, {5, 0, 0}};
    for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
    fixture::AddLine(db, 2, 3, lkBeam);
    fixture::AddLine(db, 3, 4, lkBeam);
    TReferenceRec point{};
    point.Kind = 0;
    // The point is level with node 3 at (5, 0, 3), so the line from that node to it runs along
    // global x.
    point.P1 = TVector3P(10, 0, 3);
    db.References().AddReference(point);
    // The nodes, lines and reference were written past the window's commands, so the change is
    // announced here.
    db.Changed({ckModified});
  }
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_nodeloaduse.ini"; }
  // Adds to the selection without clearing it. The test can select node 3 alone only because the
  // load command before it left nothing selected.
  void Select(std::initializer_list<int64_t> nodes) {
    for (int64_t n : nodes) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  std::string Masses() { return fixture::Bytes(Db().Masses()); }
};

}  // namespace

TEST_F(NodeLoadUseCase, ForcesAlongTheGlobalAxisAndAReferenceMassesUndoRedoSaveAndReopen) {
  Select({2});
  {
    TTestResponder r;
    // Runs inside Run, while the dialog is open. The cast is unchecked, so the command must open
    // exactly this form.
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmCspTeher&>(f);
      EXPECT_EQ(d.Mode(), 0);
      EXPECT_TRUE(d.rb1->Checked());
      // The value is in newtons, as the stored component below is also 10000.
      d.lm_F[0]->SetValueExt(10000);
      // The value was set from code, so the button is brought up to date before it is clicked.
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acCsTeher");
  }
  Select({3});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmCspTeher&>(f);
      EXPECT_TRUE(d.rb2->Enabled());
      d.rb2->SetChecked(true);
      d.rb2->Click();
      // The list counts from 0 but the load record from 1: item 0 here is read back as reference 1
      // below.
      EXPECT_EQ(d.coRefx->ItemIndex(), 0);
      d.lm_F[0]->SetValueExt(5000);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acCsTeher");
  }
  // Two loads in all also show that the second command did not load node 2 again.
  ASSERT_EQ(Db().Loads().Count(), 2);
  TTeherRec a{}, b{};
  Db().Loads().GetLoad(1, a);
  Db().Loads().GetLoad(2, b);
  EXPECT_EQ(a.Entity, 2);
  EXPECT_FLOAT_EQ(NodeLoadComponent(a, 0), 10000.0f);
  EXPECT_EQ(b.Entity, 3);
  EXPECT_EQ(LoadInt(b, kNodeLoadRef), 1);
  EXPECT_FLOAT_EQ(NodeLoadComponent(b, 0), 5000.0f);
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);

  // The step is both the round and the text typed: the first round sets 1 on both nodes, the
  // second opens in mode 1, as they already have masses, and adds 2.
  for (const char* step : {"1", "2"}) {
    Select({2, 3});
    TTestResponder r;
    r.OnShowModal = [step](TForm& f) {
      auto& d = static_cast<TfrmTomeg&>(f);
      // Made a string first, as comparing the bare pointers would not compare the text.
      if (std::string(step) == "2") {
        EXPECT_EQ(d.Mode(), 1);
        d.rbDef->SetChecked(true);
        d.rbAdd->SetChecked(true);
      }
      EXPECT_TRUE(d.cbUa->Checked());
      // Only the first field is typed. With cbUa checked the value reaches the other directions
      // too, which the check of Mass[2] below relies on.
      TypeInto(d.co_m[0], step);
      d.btnOK->Click();
      return mrOk;
    };
    Run("acCsTomeg");
  }
  // Still two after two rounds: adding changes the record of a node instead of making another.
  ASSERT_EQ(Db().Masses().Count(), 2);
  TTomegRec m{};
  Db().Masses().GetMass(2, m);
  EXPECT_EQ(m.Node, 3);
  // The typed numbers are in the display unit and the records in the base unit, so the expected 1
  // + 2 = 3 is converted in the same way.
  const float three = float(GetQuantityObject(11)->DisplayToBase(3));
  EXPECT_FLOAT_EQ(Val(m.Mass[0]), three);
  EXPECT_FLOAT_EQ(Val(m.Mass[2]), three);
  EXPECT_TRUE(window_->Desktop->ActiveView()->Switches.On(15));

  // Taken before the undo, so one copy serves to check both the redo and the reopened file.
  const std::string loads = fixture::Bytes(Db().Loads()), masses = Masses();
  // One undo takes back the whole second round, on both nodes, so the mass is 1 again and not 0.
  Run("acUndo");
  Db().Masses().GetMass(2, m);
  EXPECT_FLOAT_EQ(Val(m.Mass[0]), float(GetQuantityObject(11)->DisplayToBase(1)));
  Run("acRedo");
  EXPECT_EQ(Masses(), masses);

  TTestResponder r;
  const std::string file = folder_.File("Frame.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  // The file name is given anew for the open dialog; the one above was for saving.
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loads) << "the same loads after the reopen";
  EXPECT_EQ(Masses(), masses) << "the same masses after the reopen";
}
