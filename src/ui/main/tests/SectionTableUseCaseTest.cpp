// An engineer keeps the model's cross-sections in the section table of the
// real main window: the sections action opens the table browser on it, the
// library action takes HE 200 A from the section library, a second section
// is typed in a new row, OK keeps both; the model saved and reopened holds
// them.
#include <gtest/gtest.h>

#include <string>

#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frSzvImp.h"
#include "tables/model/SectionTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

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

using SectionTableUseCase = ShownMainWindow;

TEST_F(SectionTableUseCase, ALibrarySectionAndATypedOneAreSavedWithTheModel) {
  TTestResponder r;
  int browsers = 0;
  r.OnShowModal = [&](TForm& f) {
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
}

}  // namespace
