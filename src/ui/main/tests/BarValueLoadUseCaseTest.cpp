// An engineer loads a supported plane frame on the loads page of the real
// main window: the tie under the pitched roof is tensioned with 50 kN
// through the tensioning button, and the diagonal truss is shortened by
// 5 mm through the length-change button. Ctrl+Z and Shift+Ctrl+Z (the
// program's redo) walk the steps,
// and the model saved and reopened holds the same loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/edit/frmRudFeszTeh.h"
#include "loads/edit/frmRudHosszvTeh.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class BarValueLoadUseCase : public ShownMainWindow {
 protected:
  // Lines: the columns 1 and 2, the rafters 3 and 4, the tie 5 and the
  // diagonal 6.
  static constexpr int64_t kTie = 5, kDiagonal = 6;

  void SetUp() override {
    ownUnits_ = GetQuantityObject(18) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    ShownMainWindow::SetUp();
    window_->PageControl1->SetActivePageIndex(2);
    window_->PageControl1Change(window_->PageControl1);
    TKorvDataBase& db = Db();
    // Feet 1 and 4, eaves 2 and 3, ridge 5.
    const TVector3 points[5] = {{0, 0, 0}, {0, 0, 3}, {6, 0, 3}, {6, 0, 0}, {3, 0, 4}};
    for (const TVector3& p : points) db.Nodes().AddNode(p, 0, false, 0);
    // Steel bars of one section: a bar without both is no element.
    TMaterialRec steel{};
    steel.Name.Set("S235");
    steel.Density = 7850;
    const int32_t material = int32_t(db.Materials().AddMaterial(steel));
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 0.00538;
    const int32_t sectionIndex = int32_t(db.Sections().Count() + 1);
    db.Sections().PutSection(sectionIndex, section);
    const int32_t ends[6][2] = {{1, 2}, {4, 3}, {2, 5}, {5, 3}, {2, 3}, {1, 3}};
    for (int i = 0; i < 6; ++i) {
      const int64_t line = fixture::AddLine(db, ends[i][0], ends[i][1], i < 4 ? lkBeam : lkTruss, material);
      TLineAttrRec attr = db.Lines().Attr(line);
      attr.Section = sectionIndex;
      db.Lines().PutAttr(line, attr);
    }
    for (const int32_t node : {1, 4}) {
      TSupportRec support{};
      support.Node = node;
      for (int k = 0; k < 6; ++k) support.Stiffness[k] = 1e10;
      db.Supports().AddSupport(support);
    }
    db.Changed({ckModified});
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    if (ownUnits_) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_barvalueuse.ini"; }
  void Select(int64_t line) {
    Db().Lines().SelectAll(false);
    Db().Lines().SetFlag(line, kFlagsSelected, true);
  }
  void Run(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
  }
  // A value typed into the field and OK pressed, as the user does.
  static int TypeAndOk(TBarValueLoadDialog& d, const std::string& text) {
    EXPECT_EQ(d.Mode(), 0);
    d.Combo->SetText(text);
    d.Combo->Modified = true;
    if (d.Combo->OnExit) d.Combo->OnExit(d.Combo);
    EXPECT_TRUE(d.btnOK->Enabled()) << text;
    d.btnOK->Click();
    return mrOk;
  }
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    Db().Loads().GetLoad(i, r);
    return r;
  }

 private:
  bool ownUnits_ = false;
};

}  // namespace

TEST_F(BarValueLoadUseCase, ATensionedTieAndAShortenedDiagonalUndoRedoSaveAndReopen) {
  Select(kTie);
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmRudFeszTeh&>(f);
      return TypeAndOk(d, "50");
    };
    Run("acFeszit");
  }
  Select(kDiagonal);
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmRudHosszvTeh&>(f);
      return TypeAndOk(d, "-5");
    };
    Run("acHosszValt");
  }
  ASSERT_EQ(Db().Loads().Count(), 2);
  const TTeherRec tie = Load(1), diagonal = Load(2);
  EXPECT_EQ(tie.Entity, kTie);
  EXPECT_EQ(tie.Kind, 11);
  EXPECT_FLOAT_EQ(LoadSingle(tie, 9), float(GetQuantityObject(18)->DisplayToBase(50)));
  EXPECT_EQ(diagonal.Entity, kDiagonal);
  EXPECT_EQ(diagonal.Kind, 12);
  EXPECT_FLOAT_EQ(LoadSingle(diagonal, 9), float(GetQuantityObject(28)->DisplayToBase(-5)));
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  const std::string loaded = fixture::Bytes(Db().Loads());

  Application->ProcessMessages();
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl);
  EXPECT_EQ(Db().Loads().Count(), 1) << "Ctrl+Z takes the length change back";
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl);
  EXPECT_EQ(Db().Loads().Count(), 0);
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl | ssShift);
  window_->UpdateAllActions();
  SendKey(window_, 'Z', ssCtrl | ssShift);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded);

  TTestResponder r;
  const std::string file = folder_.File("TiedFrame.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Lines().Count(), 6);
  EXPECT_EQ(fixture::Bytes(Db().Loads()), loaded)
      << "the same loads after the reopen " << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes()[0]);
}
