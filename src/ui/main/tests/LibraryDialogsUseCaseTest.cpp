// An engineer takes sections and materials from the libraries beside the
// program into the model open in the real main window, as the bar dialog's
// library buttons do: two HE sections from the section library dialog, the
// concrete C30/37 and the steel S355 from the Eurocode material library; the
// model saved and reopened holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/elements/frmRud.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/main/frmNew.h"
#include "loads/data/DesignCodeTable.h"
#include "model/tests/ModelFixture.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frAnyagImport.h"
#include "sections/dialogs/frSzvImp.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

// Selects the items of the named texts in a multi-select list, the first focused.
void SelectNamed(TListBox* list, const std::vector<std::string>& names) {
  int first = -1;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    const bool on = std::find(names.begin(), names.end(), list->Items()->Strings(i)) != names.end();
    list->SetSelected(i, on);
    if (on && first < 0) first = i;
  }
  list->SetItemIndex(first);
  if (first >= 0) list->SetSelected(first, true);
}

TTreeNode* NodeNamed(TTreeView* tree, const std::string& text) {
  for (int i = 0; i < tree->Items()->Count(); ++i)
    if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
  return nullptr;
}

using LibraryDialogsUseCase = ShownMainWindow;

TEST_F(LibraryDialogsUseCase, SectionsAndMaterialsFromTheLibrariesAreSavedWithTheModel) {
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    if (auto* d = dynamic_cast<TfrmSzelvenyImport*>(&f)) {
      std::string title;
      for (int32_t i = 1; i <= d->LibraryFiles.Count(); ++i)
        if (d->LibraryFiles.GetFileName(i).ends_with("/EU_HE.SEC")) title = d->LibraryFiles.GetTitle(i);
      TTreeNode* n = NodeNamed(d->TreeView1, title);
      if (!n) return int(mrCancel);
      d->TreeView1->SetSelected(n);
      d->TreeView1Change();
      SelectNamed(d->ListBox1, {"HE 200 A", "HE 240 A"});
      d->ListBox1Click();
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmAnyagImport*>(&f)) {
      TTreeNode* n = NodeNamed(d->lbSzabvany, CodeLongNameOfNumber(2, ""));
      if (!n) return int(mrCancel);
      d->lbSzabvany->SetSelected(n);
      d->FillMaterialList();
      SelectNamed(d->lbBal, {"C30/37", "S355"});
      d->lbBalClick();
      return int(mrOk);
    }
    return int(mrCancel);
  };
  EXPECT_GT(shell::ImportLibrarySections(3), 0);
  EXPECT_GT(shell::ImportLibraryMaterials(), 0);
  EXPECT_EQ(r.ShownOf("ShowModal").size(), 2u);

  const std::string file = folder_.File("Libraries.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  for (const char* name : {"HE 200 A", "HE 240 A"}) EXPECT_GT(Db().Sections().IndexOfName(name), 0) << name;
  for (const char* name : {"C30/37", "S355"}) EXPECT_GT(Db().Materials().IndexOfName(name), 0) << name;
  TSzelvenyRec he{};
  ASSERT_TRUE(Db().Sections().GetSection(Db().Sections().IndexOfName("HE 200 A"), he));
  EXPECT_NEAR(Val(he.H), 0.19, 1e-9);
}

using LibraryBoxesUseCase = ShownMainWindow;

// A new model's engineer opens the material library from the bar dialog's
// library button: each missing library says so at most once, and by its
// file's name alone.
TEST_F(LibraryBoxesUseCase, TheBarDialogsLibraryButtonShowsEachMissingLibraryOnce) {
  int libraryShown = 0;
  TTestResponder r;
  r.OnShowModal = [&libraryShown](TForm& f) {
    if (dynamic_cast<TfrmUjModell*>(&f)) return int(mrOk);
    if (dynamic_cast<TfrmAnyagImport*>(&f)) ++libraryShown;
    if (auto* d = dynamic_cast<TfrmRud*>(&f)) d->btnAnyagtar->Click();
    return int(mrCancel);
  };
  Run("acUj");
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t line = int32_t(fixture::AddLine(Db(), n1, n2));
  ShowPage(1);
  SelectOnly({line});
  Run("acRud");
  // The library opens once, over the boxes of the libraries that are not there.
  EXPECT_EQ(libraryShown, 1);
  std::vector<std::string> seen;
  for (const std::string& box : ShownWindowBoxes()) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), box), 0) << box;
    EXPECT_EQ(box.find('/'), std::string::npos) << box;
    seen.push_back(box);
  }
}

}  // namespace
