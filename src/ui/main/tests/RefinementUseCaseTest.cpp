// An engineer refines a slab mesh in the real main window: around a column
// node at 0.35 from the refinement button, the elements beside a wall
// halved from the refinement palette, a corner linked by a rigid body;
// undo and redo, the model saved and reopened with every table equal.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/frmSuritesMod.h"
#include "edit/elements/frmSurit.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/TaskObj.h"

namespace {

class RefinementUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ownUnits = GetQuantityObject(20) == nullptr;
    if (ownUnits) CreateQuantityObjects();
    ShownMainWindow::SetUp();
    window_->PageControl1->SetActivePageIndex(1);
    window_->PageControl1Change(window_->PageControl1);
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<TfrmSurit1*>(&f);
      if (!d || ratio <= 0) return int(mrCancel);
      d->lmArany->SetValueExt(ratio);
      return int(mrOk);
    };
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    if (ownUnits) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_refinement.ini"; }
  void Run(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
    Application->ProcessMessages();
  }
  std::string Tables() {
    TKorvDataBase& db = Db();
    return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces()) +
           "|" + fixture::Bytes(db.Lines().FpAttrs()) + "|" + fixture::Bytes(db.RigidBodies());
  }

  bool ownUnits = false;
  double ratio = 0;
  TTestResponder responder;
};

}  // namespace

TEST_F(RefinementUseCase, ASlabMeshIsRefinedLinkedUndoneSavedAndReopened) {
  TKorvDataBase& db = Db();
  const fixture::TGrid g = fixture::BuildGrid(db, 5, 5, false);
  db.Changed({ckModified});
  ASSERT_NE(window_->btnSur, nullptr);
  ASSERT_NE(window_->FrmSuritesMod, nullptr);
  EXPECT_EQ(window_->btnSur->ImageIndex(), TfrmSuritesMod::kNodesImage);

  // Around the column node at 0.35 from the refinement button.
  db.SelectAll(false);
  db.Nodes().Flags().SetFlagState(g.Node(2, 2), kFlagsSelected, true);
  ratio = 0.35;
  window_->btnSur->Click();
  Application->ProcessMessages();
  EXPECT_EQ(db.Surfaces().Count(), 16 - 4 + 12);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");

  // The two elements beside the wall at x = 0 halved from the palette,
  // which hands the halving over to the button.
  db.SelectAll(false);
  db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, true);
  db.Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
  window_->ShowRefinementPalette();
  ASSERT_TRUE(window_->FrmSuritesMod->acSur2->Enabled());
  EXPECT_TRUE(window_->FrmSuritesMod->acSur1->Enabled());
  window_->FrmSuritesMod->acSur2->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(window_->btnSur->ImageIndex(), TfrmSuritesMod::kHalvingImage);
  EXPECT_FALSE(window_->FrmSuritesMod->Visible());
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
  const int64_t halved = db.Surfaces().Count();
  EXPECT_GT(halved, 24);

  // A corner linked by a rigid body: two plain lines from a free node.
  const int32_t a = int32_t(db.Nodes().AddNode({-1, -1, 0}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({-1, 0, 0}, 0, false, 0));
  db.SelectAll(false);
  db.Lines().SetFlag(fixture::AddLine(db, a, b), kFlagsSelected, true);
  db.Lines().SetFlag(fixture::AddLine(db, b, g.Node(0, 0)), kFlagsSelected, true);
  db.Changed({ckModified});
  Run("acTest");
  ASSERT_EQ(db.RigidBodies().Count(), 1);
  EXPECT_EQ(db.RigidBodies().GetValue(1), 3);
  const std::string done = Tables();

  Run("acUndo");
  EXPECT_EQ(db.RigidBodies().Count(), 0);
  Run("acUndo");
  EXPECT_EQ(db.Surfaces().Count(), 24);
  Run("acRedo");
  Run("acRedo");
  EXPECT_TRUE(Tables() == done);

  const std::string file = folder_.File("Refined.kvs");
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(Tables() == done);
  EXPECT_EQ(Db().Surfaces().Count(), halved);
}

// The slab beside a wall refined to sides of at most 0.4 from the palette's
// fourth mode: one step, undone and redone, saved and reopened.
TEST_F(RefinementUseCase, ASlabIsRefinedToALargestSideFromThePalette) {
  TKorvDataBase& db = Db();
  fixture::BuildGrid(db, 4, 4, false);
  db.Changed({ckModified});
  responder.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSurit2*>(&f);
    if (!d) return int(mrCancel);
    d->lmHossz->SetValueExt(0.4);
    return int(mrOk);
  };
  db.SelectAll(false);
  db.Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
  window_->ShowRefinementPalette();
  Application->ProcessMessages();
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->FrmSuritesMod->acSur1->Enabled());
  window_->FrmSuritesMod->acSur1->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(window_->btnSur->ImageIndex(), TfrmSuritesMod::kLargestSideImage);
  // The middle element in nine, its four neighbours in three each.
  EXPECT_EQ(db.Surfaces().Count(), 9 + 4 * 3 + 4);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
  const std::string done = Tables();

  Run("acUndo");
  EXPECT_EQ(db.Surfaces().Count(), 9);
  Run("acRedo");
  EXPECT_TRUE(Tables() == done);

  const std::string file = folder_.File("Refined.kvs");
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(Tables() == done);
}
