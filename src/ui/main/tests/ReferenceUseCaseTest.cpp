// An engineer places references in the real main window through the
// elements bar's reference button and its palette: a vector up for a
// beam's local z and a vector along a slab's diagonal for its local x, and
// a point; gives them to the beam and to the slab through their dialogs,
// undoes and redoes, and saves and reopens the model with the reference
// table and the elements naming it intact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/elements/RefTaszk.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmRefer.h"
#include "edit/elements/frmRud.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

class ReferenceUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    TMaterialRec concrete{};
    concrete.Kind = mkConcrete;
    concrete.Name.Set("C25/30");
    concrete.Ex = 3.1e7;
    Db().Materials().AddMaterial(concrete);
    TMaterialRec steel{};
    steel.Kind = mkSteel;
    steel.Name.Set("S235");
    steel.Ex = 2.1e8;
    Db().Materials().AddMaterial(steel);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    s.A = 5.38e-3;
    s.Width = 0.2;
    s.Height = 0.19;
    Db().Sections().AddSection(s);
    ShowPage(1);
  }
  std::string SettingsFileName() const override { return "User_references.ini"; }
  // Clicks with the current tool's mark at each point.
  void ClickAt(const std::vector<TVector3>& points) {
    auto* tool = dynamic_cast<TRefTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(tool, nullptr) << "a reference tool runs";
    for (const TVector3& p : points) {
      tool->Identifier()->Clear();
      tool->AuxCursor()->SetMark(p);
      tool->Execute();
    }
  }
  std::string Tables() {
    return fixture::Bytes(Db().References()) + "|" + fixture::Bytes(Db().Lines().Attrs()) + "|" +
           fixture::Bytes(Db().Domains().IndexStore());
  }
};

}  // namespace

TEST_F(ReferenceUseCase, ReferencesPlacedByThePaletteAreUsedUndoneSavedAndReopened) {
  TKorvDataBase& db = Db();
  const int32_t b1 = int32_t(db.Nodes().AddNode({0, -4, 3}, 0, false, 0));
  const int32_t b2 = int32_t(db.Nodes().AddNode({6, -4, 3}, 0, false, 0));
  const int32_t beam = int32_t(fixture::AddLine(db, b1, b2));
  std::vector<int32_t> corners, outline;
  for (const auto& [x, y] : std::vector<std::array<double, 2>>{{0, 0}, {10, 0}, {10, 6}, {0, 6}})
    corners.push_back(int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)));
  for (size_t k = 0; k < corners.size(); ++k)
    outline.push_back(int32_t(fixture::AddLine(db, corners[k], corners[(k + 1) % corners.size()])));
  db.Changed({ckModified});
  const std::string empty = Tables();

  // The palette rolls out under the button; the vector tool is chosen.
  TToolTrigButton* button = window_->btnRef;
  ASSERT_NE(button, nullptr);
  ASSERT_NE(window_->FrmRefer, nullptr);
  EXPECT_EQ(button->ImageIndex(), kRefPointImage) << "the point tool until another is chosen";
  button->OnRoll(button);
  EXPECT_TRUE(window_->FrmRefer->Visible());
  window_->FrmRefer->acRefVekt->Execute();
  EXPECT_FALSE(window_->FrmRefer->Visible());
  EXPECT_EQ(button->ImageIndex(), kRefVectorImage);
  // Up at the beam's start, then along the slab's diagonal.
  ClickAt({{0, -4, 3}, {0, -4, 8}, {0, 0, 0}, {10, 6, 0}});
  ASSERT_EQ(db.References().Count(), 2);
  Run("acUndo");
  EXPECT_EQ(db.References().Count(), 0) << "one grouped step for the run";
  Run("acRedo");
  ASSERT_EQ(db.References().Count(), 2);
  // The button repeats the vector tool; the point tool from the palette.
  TaskManager->EndTasksFrom(kLevelTool);
  button->OnClick(button);
  EXPECT_NE(dynamic_cast<TRefVektorTaszk*>(TaskManager->CurrentTask), nullptr);
  EXPECT_TRUE(button->Down()) << "down while its tool runs";
  window_->FrmRefer->acRefPont->Execute();
  ClickAt({{3, 3, 0}});
  ASSERT_EQ(db.References().Count(), 3);
  EXPECT_TRUE(button->Down());
  TaskManager->EndTasksFrom(kLevelTool);
  EXPECT_FALSE(button->Down()) << "up when it ends";

  // The beam takes the vector up as its local z reference.
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    d->SetElementKind(1);
    d->ShowKindPanel();
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("S235"));
    d->coSzelv->SetItemIndex(0);
    d->coLokx->SetItemIndex(0);
    const int i = d->coRefz->IndexOfItemId(1);
    if (i < 0) return int(mrCancel);
    d->coRefz->SetItemIndex(i);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  SelectOnly({beam});
  Run("acRud");
  ASSERT_EQ(db.Lines().GetKind(beam), lkBeam);
  EXPECT_EQ(Val(db.Lines().Attr(beam).ZReference), 1);

  // The slab takes the diagonal as its local x reference.
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(2);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.2);
    if (!TfrmFelulet::SelectReference(d->coRefx, 2)) return int(mrCancel);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  SelectOnly(outline);
  Run("acTartomany");
  ASSERT_EQ(db.Domains().Count(), 1);
  TDomainRec slab;
  db.Domains().GetDomain(1, slab);
  EXPECT_EQ(Val(slab.Props.XReference), 2);
  const std::string used = Tables();

  Run("acUndo");
  Run("acUndo");
  Run("acUndo");
  Run("acUndo");
  EXPECT_TRUE(Tables() == empty) << "four steps: two runs of references, the beam and the slab";
  for (int k = 0; k < 4; ++k) Run("acRedo");
  EXPECT_TRUE(Tables() == used);

  const std::string file = folder_.File("References.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(Tables() == used) << "references and the elements naming them intact";
  ASSERT_EQ(Db().References().Count(), 3);
  TReferenceRec up{};
  Db().References().GetReference(1, up);
  EXPECT_EQ(up.Kind, rkVector);
  EXPECT_DOUBLE_EQ(TVector3(up.P2).z, 1.0);
}
