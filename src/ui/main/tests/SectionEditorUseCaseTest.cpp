// An engineer draws a new cross-section in the real main window: from the
// bar dialog's new-section button the section editor opens; a channel from
// the I-shape dialog is placed at its centroid and a round hole in hole mode
// inside it, a stress point is placed, undone and placed again (by the
// actions and by the step lists), the grid is made coarser in the settings
// dialog; OK asks the name and the torsion constant (a text
// that is no number is asked again); the model's section table holds the
// section centred on its centroid; the model saved and reopened keeps the
// section and the editor's settings, and the editor opened again shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/frmRud.h"
#include "edit/sections/frSZ_I.h"
#include "edit/sections/frSZ_Kor.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "edit/sections/tskSzelvElhelyez.h"
#include "edit/sections/frmSzelvSzrv.h"
#include "ui/controls/LabelMertek.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frOperList.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

TMertekObj* EditorInertiaUnit() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "INERTIA") return GetQuantityObject(k);
  return nullptr;
}

// The material library with the steel chosen.
struct TEditorSteelLibrary : TMaterialLibraryView {
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  std::vector<TMaterialRec> Chosen() const override {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    return {m};
  }
};

class SectionEditorUseCase : public ProgramUnitsWindow {
 protected:
  void TearDown() override {
    CreateMaterialLibraryView = nullptr;
    AskYesNoProc = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_section_editor.ini"; }
};

// A click of the running placing tool at a section point.
void ClickPlacingTool(double x, double y) {
  auto* tool = TaskManager ? dynamic_cast<TSzelvElhelyezTaszk*>(TaskManager->CurrentTask) : nullptr;
  ASSERT_NE(tool, nullptr) << "the placing tool runs";
  tool->AuxCursor()->Point = TVector3{0, x, y};
  tool->Execute();
}

// The editor's work: a solid channel from the I-shape dialog placed at its
// centroid, a round hole in hole mode, a stress point placed, undone and
// placed again, and a grid of 0.05.
void DrawChannelWithHole(TfrmSzelvenySzerk& e) {
  TSzelvSzerkState& s = e.State;
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorIkmt")->Enabled());
  e.Action("acTomorIkmt")->Execute();  // the responder answers the dialog
  ClickPlacingTool(0, 0);
  ASSERT_TRUE(s.HasElements) << "the channel is placed";
  e.cbLyuk->SetChecked(true);
  ASSERT_EQ(s.HoleMode, 1);
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorKor")->Enabled());
  e.Action("acTomorKor")->Execute();
  ClickPlacingTool(0, 0);
  e.cbLyuk->SetChecked(false);
  auto placePoint = [&] {
    ASSERT_TRUE(s.RunEdit("Stress point", [&] {
      TSzelvenyRec rec;
      ASSERT_TRUE(s.Sections.GetSection(1, rec));
      rec.StressPoints[1] = TStressPoint{0.1f, 0.05f};
      rec.StressPointCount = 2;
      s.Sections.PutSection(1, rec);
    }));
  };
  placePoint();
  e.UpdateActions();
  e.Action("acUndo")->Execute();
  EXPECT_FALSE(s.HasPoints);
  e.Action("acRedo")->Execute();
  EXPECT_TRUE(s.HasPoints);
  // The same through the step lists: the first row of each.
  for (const bool redo : {false, true}) {
    (redo ? e.btnRedoList : e.btnUndoList)->Click();
    TfrmOperList* list = nullptr;
    for (int i = 0; i < e.ComponentCount() && !list; ++i) list = dynamic_cast<TfrmOperList*>(e.Components(i));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Visible());
    ASSERT_GE(list->lbOper->Items()->Count(), 1);
    SendClick(list->lbOper, 5, 3);
    EXPECT_EQ(s.HasPoints, redo) << "the step list's " << (redo ? "redo" : "undo");
  }
  // The grid made coarser in the settings dialog.
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acSzerviz")->Enabled());
  e.Action("acSzerviz")->Execute();
}

}  // namespace

TEST_F(SectionEditorUseCase, ANewSectionDrawnInTheEditorIsStoredSavedAndReopened) {
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t beam = int32_t(fixture::AddLine(Db(), n1, n2));
  // The steel comes from the material library, through the bar dialog's button.
  CreateMaterialLibraryView = [] { return std::make_unique<TEditorSteelLibrary>(); };
  ShowPage(1);
  SelectOnly({beam});

  TTestResponder r;
  std::vector<std::string> torsions = {"many", "3.5"};
  int editors = 0, boxes = 0, shapes = 0;
  std::string sectionOffered;
  r.OnShowModal = [&](TForm& f) {
    if (auto* bar = dynamic_cast<TfrmRud*>(&f)) {
      bar->SetElementKind(1);
      bar->ShowKindPanel();
      bar->btnUjSzelv->Click();
      sectionOffered = bar->coSzelv->Text();
      bar->btnAnyagtar->Click();
      bar->coLokx->SetItemIndex(0);
      bar->CloseAction = bcaOk;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmIkmt*>(&f)) {
      d->lmA3->SetValueExt(0);  // no overhang on one side: a channel
      ++shapes;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmKor*>(&f)) {
      d->lmAtm->SetValueExt(0.02);
      ++shapes;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmSzelvSzrv*>(&f)) {
      d->lmGdY->SetValueExt(0.05);
      d->lmGdZ->SetValueExt(0.05);
      return int(mrOk);
    }
    if (auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f)) {
      ++editors;
      DrawChannelWithHole(*e);
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      // Name and torsion constant.
      ++boxes;
      if (box->Fields.size() != 2 || torsions.empty()) return int(mrCancel);
      dynamic_cast<TEdit*>(box->Fields[0])->SetText("Plate 300x200");
      dynamic_cast<TEdit*>(box->Fields[1])->SetText(torsions.front());
      torsions.erase(torsions.begin());
      return int(mrOk);
    }
    return int(mrCancel);
  };
  Run("acRud");
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(shapes, 2);
  EXPECT_EQ(boxes, 2) << "the torsion constant that is no number is asked again";
  EXPECT_EQ(sectionOffered, "Plate 300x200") << "the bar dialog offers the new section";

  const int32_t index = Db().Sections().IndexOfName("Plate 300x200");
  ASSERT_GT(index, 0);
  TSzelvenyRec rec;
  ASSERT_TRUE(Db().Sections().GetSection(index, rec));
  EXPECT_NEAR(Val(rec.It), EditorInertiaUnit()->DisplayToBase(3.5), 1e-12);
  // The channel (web 0.1 x 0.4, flanges 0.1 x 0.1) less the round hole.
  EXPECT_NEAR(Val(rec.A), 0.04 + 2 * 0.01 - M_PI * 0.01 * 0.01, 2e-5);
  EXPECT_EQ(Val(rec.StressPointCount), 2);
  EXPECT_GT(Val(rec.GeomIndex), 0) << "the geometry goes with it";
  EXPECT_EQ(Db().Lines().Attr(beam).Section, index) << "the beam takes it";
  EXPECT_NEAR(Db().ViewSettingsA.CursorStep[1], 0.05, 1e-12);

  const std::string file = folder_.File("SectionEditor.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  // Another grid in memory, then the saved model back.
  Db().ViewSettingsA.CursorStep[1] = 0.5;
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_GT(Db().Sections().IndexOfName("Plate 300x200"), 0);
  TSzelvenyRec back;
  ASSERT_TRUE(Db().Sections().GetSection(Db().Sections().IndexOfName("Plate 300x200"), back));
  EXPECT_NEAR(Val(back.It), Val(rec.It), 1e-15);
  EXPECT_NEAR(Val(back.A), Val(rec.A), 1e-12);
  EXPECT_NEAR(Db().ViewSettingsA.CursorStep[1], 0.05, 1e-12);

  // The editor opened again works with the kept settings; Cancel on an
  // untouched editor asks, and Yes leaves the model as it was.
  const int32_t count = Db().Sections().Count();
  double shownGrid = 0;
  r.OnShowModal = [&](TForm& f) {
    if (auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f)) shownGrid = e->State.Settings().CursorStep[1];
    return int(mrCancel);
  };
  AskYesNoProc = [](const std::string& text, int32_t) {
    ShownWindowBoxes().push_back(text);
    return true;
  };
  EXPECT_EQ(shell::EditNewSections(), -1);
  AskYesNoProc = nullptr;
  EXPECT_EQ(ShownWindowBoxes().back(), ProgramText(4488) + "|" + ProgramText(4489));
  EXPECT_NEAR(shownGrid, 0.05, 1e-12);
  EXPECT_EQ(Db().Sections().Count(), count);
}
