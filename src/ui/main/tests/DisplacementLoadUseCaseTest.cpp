// An engineer imposes displacements on a supported portal frame on the
// loads page of the real main window: a 10 mm settlement of the right-hand
// support through the support displacement button, then, in an
// influence-line case, a unit relative rotation at mid-span of the roof
// beam through the influence-line button. Undo and redo walk the steps, and
// the model saved and reopened holds the same loads in the same cases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmHatasabra.h"
#include "loads/edit/frmTamaszMozgas.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// Drives the two imposed-displacement dialogs from toolbar action to stored load record. SetUp
// builds the frame and leaves two load cases, an ordinary one and an influence-line one, whose
// index is kept for the test. The case shown decides which of the two actions is enabled, so the
// test switches case between the dialogs through ShowCase. A responder fills in each modal dialog,
// and the table's bytes, taken once both loads exist, are the reference for redo and reopen.
class DisplacementLoadUseCase : public ProgramUnitsWindow {
 protected:
  static constexpr int32_t kLoadsPage = 2, kMillimetre = 1;

  std::string SettingsFileName() const override { return "User_displacementuse.ini"; }
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ShowPage(kLoadsPage);
    TKorvDataBase& db = Db();
    TMaterialRec steel{};
    steel.Name.Set("S235");
    steel.Density = 7850;
    const int32_t material = int32_t(db.Materials().AddMaterial(steel));
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 5.38e-3;
    // The section goes in one past the current count, so an empty table would give index 1; the
    // lines below refer to it by this index.
    const int32_t sectionIndex = int32_t(db.Sections().Count() + 1);
    db.Sections().PutSection(sectionIndex, section);
    // Two 3 m columns and a 6 m roof beam in the X-Z plane.
    const TVector3 points[4] = {{0, 0, 0}, {0, 0, 3}, {6, 0, 3}, {6, 0, 0}};
    int32_t nodes[4];
    for (int i = 0; i < 4; ++i) nodes[i] = int32_t(db.Nodes().AddNode(points[i], 0, false, 0));
    for (int i = 0; i < 3; ++i) {
      const int64_t line = fixture::AddLine(db, nodes[i], nodes[i + 1], lkBeam, material);
      // The attributes are read, changed and put back whole, so what AddLine set, such as the
      // material, is kept.
      TLineAttrRec attr = db.Lines().Attr(line);
      attr.Section = sectionIndex;
      db.Lines().PutAttr(line, attr);
    }
    // The left foot comes first, which makes the support at x = 6 number 2, the one the test
    // settles.
    for (const int32_t node : {nodes[0], nodes[3]}) {
      TSupportRec fixed{};
      for (int k = 0; k < 6; ++k) fixed.Stiffness[k] = 1e10;
      fixed.Node = node;
      db.Supports().AddSupport(fixed);
    }
    TTeherEsetRec influence{};
    TDBTeherEsetObj::SetCaseName(influence, "IL M");
    influence.Type = 1;
    // The ordinary case is added before the influence-line one; the settlement is expected in case
    // 1.
    fixture::AddLoadCases(db, 1);
    influenceCase_ = int32_t(db.LoadCases().AddCase(influence));
    db.Changed({ckModified});
  }
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  // Switches the active view's load case and refreshes the actions at once, because the test reads
  // their enabled state right afterwards.
  void ShowCase(int32_t loadCase) {
    window_->Desktop->ActiveView()->SetResultCase(0, loadCase, true, 0, 1);
    window_->UpdateAllActions();
  }

  int32_t influenceCase_ = 0;
};

}  // namespace

TEST_F(DisplacementLoadUseCase, ASettlementAndAnInfluenceLineUndoRedoSaveAndReopen) {
  // The right-hand support settles by 10 mm.
  const TMertekObj* displacement = GetQuantityObject(28);
  // Converted to the quantity's base unit and negated for a downward movement: with metres as
  // base, 10 mm gives -0.01. Narrowing to float here lets the stored single be compared exactly
  // later.
  const float settlement = float(-displacement->Convert(kMillimetre, displacement->BaseUnit, 10));
  // The selection tells the action which support to load, so it must be made before the action
  // runs.
  Db().Supports().SetFlag(2, kFlagsSelected, true);
  {
    TTestResponder r;
    r.OnShowModal = [settlement](TForm& f) {
      auto& d = static_cast<TfrmTamaszMozgas&>(f);
      EXPECT_EQ(d.Mode(), 0);
      d.lm_e[2]->SetValueExt(settlement);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    window_->UpdateAllActions();
    EXPECT_FALSE(window_->Action("acHatasAbra")->Enabled());  // an ordinary case is shown
    Run("acTamMozg");
  }
  ASSERT_EQ(Db().Loads().Count(), 1);
  TTeherRec settled{};
  Db().Loads().GetLoad(1, settled);
  EXPECT_EQ(settled.Case, 1);
  EXPECT_EQ(settled.Kind, 30);
  EXPECT_EQ(settled.Entity, 2);
  EXPECT_EQ(LoadSingle(settled, 17), settlement);
  EXPECT_EQ(Db().Supports().SelectedCount(), 0);

  // A unit rotation about y at mid-span of the roof beam.
  ShowCase(influenceCase_);
  EXPECT_FALSE(window_->Action("acTamMozg")->Enabled());
  Db().Lines().SetFlag(2, kFlagsSelected, true);
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = static_cast<TfrmHatasabra&>(f);
      // The index counts from zero and picks both the button and its value field; index 4 is the
      // component the load case later reports as 5.
      d.rb[4]->SetChecked(true);
      d.lm[4]->SetValueExt(1);
      d.rbArany->SetChecked(true);
      d.lm_ArH1->SetValueExt(0.5);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
    Run("acHatasAbra");
  }
  ASSERT_EQ(Db().Loads().Count(), 2);
  TTeherRec unit{};
  Db().Loads().GetLoad(2, unit);
  EXPECT_EQ(unit.Case, influenceCase_);
  EXPECT_EQ(unit.Kind, 20);
  EXPECT_EQ(unit.Entity, 2);
  EXPECT_EQ(LoadSingle(unit, 25), 1.0f);
  // The mid-span ratio entered as 0.5 is held in the record with a negative sign.
  EXPECT_EQ(LoadSingle(unit, 33), -0.5f);
  EXPECT_EQ(Db().LoadCases().GetInfluenceComponent(influenceCase_), 5);
  const std::string loaded = fixture::Bytes(Db().Loads());

  // Each dialog made one undo step, so the count goes from 2 to 1 to 0.
  Run("acUndo");
  EXPECT_EQ(Db().Loads().Count(), 1);
  Run("acUndo");
  EXPECT_EQ(Db().Loads().Count(), 0);
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded);

  TTestResponder r;
  const std::string file = folder_.File("Displacements.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Supports().Count(), 2);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded)
      << "the same loads after the reopen " << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
  // The component is asked of the load cases, which the byte comparison of the loads table does
  // not cover.
  EXPECT_EQ(Db().LoadCases().GetInfluenceComponent(influenceCase_), 5);
}
