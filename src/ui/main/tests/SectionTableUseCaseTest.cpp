// An engineer keeps the model's cross-sections in the section table of the
// real main window: the sections action opens the table browser on it, the
// library action takes HE 200 A from the section library, a second section
// is typed in a new row, a third is drawn in the section editor that Ctrl+G
// opens and given a hole in the editor that Ctrl+M opens on its row and two
// stress points in the stress point window of its row, OK keeps all three;
// the model saved and reopened holds them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frSzvImp.h"
#include "tables/model/SectionTables.h"
#include "tables/model/frmFeszPTabla.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

namespace {

TTreeNode* SectionLibraryNode(TfrmSzelvenyImport& d, const std::string& stem) {
  std::string title;
  for (int32_t i = 1; i <= d.LibraryFiles.Count(); ++i)
    if (d.LibraryFiles.GetFileName(i).ends_with(stem)) title = d.LibraryFiles.GetTitle(i);
  for (int i = 0; i < d.TreeView1->Items()->Count(); ++i)
    if (d.TreeView1->Items()->Item(i)->Text() == title) return d.TreeView1->Items()->Item(i);
  return nullptr;
}

void TypeSectionCell(TTmrDrawGrid& g, int32_t row, int32_t column, const std::string& text) {
  if (g.CanFocus()) g.SetFocus();  // back from the library dialog
  Application->ProcessMessages();
  ASSERT_TRUE(g.MoveToCell(row, column, false));
  g.ShowCellEditor();
  Application->ProcessMessages();
  ASSERT_TRUE(g.Editor() && g.Editor()->Visible());
  g.Editor()->SetText("");
  SendText(g.Editor(), text);
  SendKey(g.Editor(), VK_RETURN);
  Application->ProcessMessages();
}

// A closed outline drawn in the section editor point by point, as the
// mouse clicks the running polygon tool through the coordinate window; the
// last click on the first point closes it. hole: drawn in hole mode.
void DrawSectionOutline(TfrmSzelvenySzerk& e, const std::vector<std::pair<double, double>>& points, bool hole) {
  e.cbLyuk->SetChecked(hole);
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorPoligon")->Enabled());
  e.Action("acTomorPoligon")->Execute();
  ASSERT_NE(dynamic_cast<TSzelvTomorPoligonTaszk*>(TaskManager->CurrentTask), nullptr);
  ASSERT_NE(CoordWindow, nullptr);
  std::vector<std::pair<double, double>> clicks = points;
  clicks.push_back(points.front());
  for (auto [x, y] : clicks) {
    CoordWindow->CurrentPoint = TVector3{0, x, y};
    TaskManager->CurrentTask->Execute();
  }
  e.cbLyuk->SetChecked(false);
}

// A stress point typed in a new row of the stress point window, in the
// display unit of section sizes; the coordinates given in metres.
void TypeStressPoint(TfrmFeszPTabla& w, double y, double z) {
  const TMertekObj* size = nullptr;
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "XSECTIONSIZE") size = GetQuantityObject(k);
  ASSERT_NE(size, nullptr);
  w.acUjAdat->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(w.Grid->Mode(), 1);
  const int32_t row = w.Grid->Row();
  TypeSectionCell(*w.Grid, row, 1, FormatFloat("0.######", size->BaseToDisplay(y)));
  TypeSectionCell(*w.Grid, row, 2, FormatFloat("0.######", size->BaseToDisplay(z)));
  EXPECT_NE(w.Grid->Mode(), 1) << "Enter past the last column ends the row";
}

double EditedSectionArea(TfrmSzelvenySzerk& e) {
  TSzelvenyRec rec;
  return e.Sections().GetSection(1, rec) ? double(rec.A) : 0;
}

// The editor's save box: the name (for a new section), the torsion constant
// when it is asked; an edited section keeps its row (the first choice).
int AnswerSectionSaveBox(TfrmKvMeN& box, const std::string& name) {
  auto* edit = box.Fields.empty() ? nullptr : dynamic_cast<TEdit*>(box.Fields[0]);
  if (!edit) return int(mrCancel);
  if (!name.empty()) edit->SetText(name);
  if (box.Fields.size() > 1)
    if (auto* torsion = dynamic_cast<TEdit*>(box.Fields[1])) torsion->SetText("2");
  return int(mrOk);
}

using SectionTableUseCase = ProgramUnitsWindow;

TEST_F(SectionTableUseCase, ALibrarySectionATypedOneAndADrawnOneAreSavedWithTheModel) {
  TTestResponder r;
  int browsers = 0;
  // The editors and the boxes over the browser, answered in turn.
  std::function<int(TfrmSzelvenySzerk&)> editorWork;
  bool typeStressPoints = false;
  int32_t stressWindows = 0, pointsBefore = 0;
  std::string savedName;
  int editors = 0, saveBoxes = 0;
  r.OnShowModal = [&](TForm& f) {
    if (auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f)) {
      ++editors;
      return editorWork ? editorWork(*e) : int(mrCancel);
    }
    if (auto* w = dynamic_cast<TfrmFeszPTabla*>(&f)) {
      // Passed by Enter at a typed row's end: left as it is.
      if (!typeStressPoints) return int(mrCancel);
      // Two corners of the drawn plate as stress points, OK.
      ++stressWindows;
      pointsBefore = w->Section.StressPointCount;
      TypeStressPoint(*w, 0.15, 0.1);
      TypeStressPoint(*w, -0.15, -0.1);
      EXPECT_EQ(w->Section.StressPointCount, pointsBefore + 2);
      w->btnOK->Click();
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      ++saveBoxes;
      return AnswerSectionSaveBox(*box, savedName);
    }
    if (auto* d = dynamic_cast<TfrmSzelvenyImport*>(&f)) {
      TTreeNode* n = SectionLibraryNode(*d, "/EU_HE.SEC");
      if (!n) return int(mrCancel);
      d->TreeView1->SetSelected(n);
      d->TreeView1Change();
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i)
        if (d->ListBox1->Items()->Strings(i) == "HE 200 A") {
          d->ListBox1->SetItemIndex(i);
          d->ListBox1->SetSelected(i, true);
        }
      d->ListBox1Click();
      return int(mrOk);
    }
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++browsers;
    auto* g = dynamic_cast<TSzelvenyGrid*>(b->Grid);
    EXPECT_NE(g, nullptr) << "the sections action shows the section table";
    if (!g) return int(mrCancel);
    b->acImpTar->Execute();
    Application->ProcessMessages();
    EXPECT_GT(Db().Sections().IndexOfName("HE 200 A"), 0) << "taken from the library";
    const int32_t taken = Db().Sections().Count();
    b->acUjAdat->Execute();
    Application->ProcessMessages();
    const int32_t row = g->Row();
    TypeSectionCell(*g, row, 1, "Plate 20");
    for (int32_t col = 4; col <= 17; ++col) TypeSectionCell(*g, row, col, "5");
    // Enter walks on to the stress point column and past it to the row's end.
    for (int k = 0; k < 12 && g->Mode() == 1; ++k) {
      TWinControl* at = g;
      if (g->Editor() && g->Editor()->Visible()) at = g->Editor();
      else if (g->Combo() && g->Combo()->Visible()) at = g->Combo();
      SendKey(at, VK_RETURN);
      Application->ProcessMessages();
    }
    EXPECT_EQ(Db().Sections().Count(), taken + 1) << "the typed section joins the model when its row ends";

    // Ctrl+G: a plate of 0.3 x 0.2 drawn in the section editor joins the table.
    double drawnArea = 0;
    editorWork = [&](TfrmSzelvenySzerk& e) {
      EXPECT_TRUE(e.State.IsNewSection);
      DrawSectionOutline(e, {{0, 0}, {0.3, 0}, {0.3, 0.2}, {0, 0.2}}, false);
      drawnArea = EditedSectionArea(e);
      return int(mrOk);
    };
    savedName = "Drawn 300x200";
    if (g->CanFocus()) g->SetFocus();
    Application->ProcessMessages();
    SendKey(g, 'G', ssCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(editors, 1) << "Ctrl+G opens the section editor";
    EXPECT_EQ(saveBoxes, 1) << "the editor's OK asks the name";
    EXPECT_NEAR(drawnArea, 0.06, 1e-6);
    const int32_t drawn = Db().Sections().IndexOfName("Drawn 300x200");
    EXPECT_GT(drawn, 0) << "the drawn section joins the table";
    if (drawn <= 0) return int(mrCancel);
    EXPECT_EQ(Db().Sections().Count(), taken + 2);
    EXPECT_EQ(g->DataRowCount(), taken + 2);
    TSzelvenyRec rec{};
    EXPECT_TRUE(Db().Sections().GetSection(drawn, rec));
    EXPECT_NEAR(rec.A, 0.06, 1e-6);
    EXPECT_GT(int32_t(rec.GeomIndex), 0) << "with its geometry";

    // Ctrl+M on its row: the editor shows it, a hole of 0.1 x 0.1 is cut
    // out around its centre, and the row takes the changed section.
    double shownArea = 0, editedArea = 0;
    editorWork = [&](TfrmSzelvenySzerk& e) {
      EXPECT_FALSE(e.State.IsNewSection);
      shownArea = EditedSectionArea(e);
      DrawSectionOutline(e, {{-0.05, -0.05}, {0.05, -0.05}, {0.05, 0.05}, {-0.05, 0.05}}, true);
      editedArea = EditedSectionArea(e);
      return int(mrOk);
    };
    savedName.clear();  // the name it has
    EXPECT_TRUE(g->MoveToCell(drawn, 1, false));
    Application->ProcessMessages();
    SendKey(g, 'M', ssCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(editors, 2) << "Ctrl+M opens the section editor on the row's section";
    EXPECT_EQ(saveBoxes, 2);
    EXPECT_NEAR(shownArea, 0.06, 1e-6) << "the editor shows the drawn section";
    EXPECT_NEAR(editedArea, 0.05, 1e-6);
    EXPECT_EQ(Db().Sections().Count(), taken + 2) << "the edited section keeps its row";
    EXPECT_EQ(Db().Sections().IndexOfName("Drawn 300x200"), drawn);
    EXPECT_TRUE(Db().Sections().GetSection(drawn, rec));
    EXPECT_NEAR(rec.A, 0.05, 1e-6);
    editorWork = nullptr;

    // A click on its stress point cell opens the stress point window; the
    // points typed there come back to the row with OK.
    int32_t stressColumn = -1;
    for (int32_t c = 0; c < g->ColCount(); ++c)
      if (g->LogicalColumn(c) == 20) stressColumn = c;
    EXPECT_GT(stressColumn, 0);
    if (g->CanFocus()) g->SetFocus();
    EXPECT_TRUE(g->MoveToCell(drawn, stressColumn, false));
    Application->ProcessMessages();
    typeStressPoints = true;
    const TRect cell = g->CellRect(stressColumn, drawn);
    SendClick(g, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    Application->ProcessMessages();
    typeStressPoints = false;
    EXPECT_EQ(stressWindows, 1) << "a click on the stress point cell opens the stress point window";
    EXPECT_TRUE(Db().Sections().GetSection(drawn, rec));
    EXPECT_EQ(rec.StressPointCount, pointsBefore + 2);
    b->btnOK->Click();
    return int(mrOk);
  };
  window_->UpdateAllActions();
  window_->Action("acSzelveny")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(browsers, 1);

  const std::string file = folder_.File("Sections.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  EXPECT_GT(Db().Sections().IndexOfName("HE 200 A"), 0);
  const int32_t plate = Db().Sections().IndexOfName("Plate 20");
  ASSERT_GT(plate, 0);
  TSzelvenyRec rec{};
  ASSERT_TRUE(Db().Sections().GetSection(plate, rec));
  EXPECT_GT(rec.A, 0);
  EXPECT_EQ(rec.StressPointCount, 1);
  const int32_t drawn = Db().Sections().IndexOfName("Drawn 300x200");
  ASSERT_GT(drawn, 0) << "the drawn section after the reopen";
  ASSERT_TRUE(Db().Sections().GetSection(drawn, rec));
  EXPECT_NEAR(rec.A, 0.05, 1e-6) << "with its hole";
  EXPECT_GT(int32_t(rec.GeomIndex), 0);
  ASSERT_EQ(rec.StressPointCount, pointsBefore + 2) << "with its stress points";
  ASSERT_GT(pointsBefore, 0);
  const TStressPoint* added = &rec.StressPoints[pointsBefore];
  EXPECT_FLOAT_EQ(added[0].y, 0.15f);
  EXPECT_FLOAT_EQ(added[0].z, 0.1f);
  EXPECT_FLOAT_EQ(added[1].y, -0.15f);
  EXPECT_FLOAT_EQ(added[1].z, -0.1f);
}

}  // namespace
