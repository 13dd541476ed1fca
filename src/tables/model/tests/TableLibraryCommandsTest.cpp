// The section library commands of the table browser over a real desktop: a
// new library is written at once and is still listed when the program
// starts again; a library is renamed and moved to another profile type in
// its file, its list entry and its node; a library is deleted only when its
// shown table lets go and its file can be deleted, and locked libraries are
// left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/SzelvenyDBFile.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/OKBottomDlg.h"
#include "tables/model/SectionTables.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmTbl.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

std::vector<std::string>& LibErrors() {
  static std::vector<std::string> e;
  return e;
}
std::vector<std::string>& LibQuestions() {
  static std::vector<std::string> q;
  return q;
}

TSzelvLibHeader CommandLibHeader(const std::string& title, int16_t code, uint16_t locked = 0) {
  TSzelvLibHeader h{};
  h.Title.Set(title);
  h.Family = code;
  h.ReadOnly = locked;
  return h;
}

TSzelvLibHeader HeaderOnDisk(const std::string& file) {
  TSzelvenyDBFile f;
  f.Open(file);
  return f.Header();
}

class TableLibraryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    LibErrors().clear();
    LibQuestions().clear();
    ShowErrorProc = [](const std::string& text) { LibErrors().push_back(text); };
    AskQuestionProc = [](const std::string& text) {
      LibQuestions().push_back(text);
      return true;
    };
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    browser = NewForm<TfrmTbl>(form);
    browser->Desktop = desktop;
    browser->Builder().SetLibraryFolder(dir.Path());
  }
  void TearDown() override {
    browser->Free();
    delete form;
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    TableHooks().AskYesNoCancel = nullptr;
    FreeTaskManager();
    FreeQuantityObjects();
  }
  // Some libraries in the folder before the browser opens.
  void AddLibraries(const std::vector<std::pair<std::string, TSzelvLibHeader>>& libraries) {
    TSzelvenyFileList list;
    list.Create(dir.Path(), 0);
    for (const auto& [file, header] : libraries) ASSERT_GT(list.AddLibrary(dir.File(file), header), 0) << file;
  }
  // Opens the browser on the nodes table, runs the steps, and closes with OK;
  // the library dialogs are answered by dialogStep.
  void WhileOpen(const std::function<void()>& steps) {
    bool ran = false;
    responder.OnShowModal = [&, steps](TForm& f) -> int {
      if (auto* d = dynamic_cast<TOKBottomDlg*>(&f)) return dialogStep ? dialogStep(*d) : mrCancel;
      if (&f == browser && !ran) {
        ran = true;
        steps();
      }
      return mrOk;
    };
    browser->ShowTable(2);
    EXPECT_TRUE(ran);
  }
  TTreeNode* Node(int32_t id) { return browser->Builder().FindNode(id); }
  // Selects and shows a node as a click in the tree does.
  void Choose(int32_t id) {
    TTreeNode* n = Node(id);
    ASSERT_NE(n, nullptr) << id;
    browser->tvTablak->SetSelected(n);
    browser->ShowNode(n);
  }
  static int Answer(TOKBottomDlg& d, const std::string& stem, const std::string& table, int32_t item) {
    if (d.TmrEdit1->Enabled()) d.TmrEdit1->SetText(stem);
    d.TmrEdit2->SetText(table);
    d.ComboBox1->SetItemIndex(item);
    return mrOk;
  }

  TProgramTextsOpen texts;
  ScratchFolder dir;
  TTestResponder responder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmTbl* browser = nullptr;
  std::function<int(TOKBottomDlg&)> dialogStep;
};

}  // namespace

// A use case: a new section library made in the browser is in the folder at
// once, and a fresh tree builder and a fresh browser list it after the
// program starts again.
TEST_F(TableLibraryCommands, ANewLibraryIsStillListedAfterARestart) {
  AddLibraries({{"OLD.SEC", CommandLibHeader("Old", 100)}});
  dialogStep = [](TOKBottomDlg& d) { return Answer(d, "Mine", "My rectangles", 5); };
  WhileOpen([&] {
    EXPECT_TRUE(browser->acNewTbl->Enabled());
    browser->acNewTblExecute(nullptr);
    // Written at once, with its header.
    ASSERT_TRUE(std::filesystem::exists(dir.File("Mine.sec")));
    const TSzelvLibHeader h = HeaderOnDisk(dir.File("Mine.sec"));
    EXPECT_EQ(h.Title.Get(), "My rectangles");
    EXPECT_EQ(Copied(h.Family), 105);
    // The first library of code 105 gets 601, under its profile type node, shown.
    TTreeNode* n = Node(601);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Text(), "My rectangles");
    EXPECT_EQ(n->Parent()->Text(), ProgramText(3278 + 5));
    EXPECT_EQ(browser->tvTablak->Selected(), n);
    auto* grid = dynamic_cast<TDBSzelvenyGrid*>(browser->Grid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(n->Data, grid);
    EXPECT_EQ(TfrmTbl::LibraryTypeCode(601), 105);
    EXPECT_TRUE(browser->IsEditableLibraryTable());
    EXPECT_TRUE(browser->acModTbl->Visible());
    EXPECT_TRUE(browser->acDelTbl->Enabled());
    // A second one of the same type follows it.
    dialogStep = [](TOKBottomDlg& d) { return Answer(d, "Mine2", "Zeta", 5); };
    browser->acNewTblExecute(nullptr);
    ASSERT_NE(Node(602), nullptr);
    EXPECT_EQ(Node(602)->Text(), "Zeta");
  });
  EXPECT_TRUE(LibErrors().empty());

  // Started again: the folder is read anew.
  TForm treeForm(nullptr);
  TTreeView tree(&treeForm);
  TModelTreeBuilder fresh;
  fresh.SetTree(&tree);
  fresh.SetLibraryFolder(dir.Path());
  fresh.Build();
  // In the order of table names, numbered per profile type.
  std::vector<std::pair<std::string, int32_t>> listed;
  for (const TLibraryTableEntry& e : fresh.LibraryTables()) listed.emplace_back(e.TableName, e.Id);
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, int32_t>>{{"My rectangles", 601}, {"Old", 101}, {"Zeta", 602}}));
  TfrmTbl* again = NewForm<TfrmTbl>(form);
  again->Desktop = desktop;
  again->Builder().SetLibraryFolder(dir.Path());
  bool shown = false;
  responder.OnShowModal = [&](TForm&) {
    TTreeNode* n = again->Builder().FindNode(601);
    shown = n && n->Text() == "My rectangles";
    return mrCancel;
  };
  again->ShowTable(2);
  again->Free();
  EXPECT_TRUE(shown);
}

// The first library of the thirteenth profile type gets 1301; in an empty
// folder the profile type nodes are made for it.
TEST_F(TableLibraryCommands, TheFirstLibraryOfAnEmptyFolder) {
  dialogStep = [](TOKBottomDlg& d) { return Answer(d, "gen", "General ones", 12); };
  WhileOpen([&] {
    browser->acNewTblExecute(nullptr);
    TTreeNode* n = Node(1301);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Parent()->Text(), ProgramText(3290));
    EXPECT_EQ(n->Parent()->Parent(), browser->Builder().SectionLibrariesCategory);
    EXPECT_EQ(browser->Builder().SectionLibrariesCategory->Count(), 13);
  });
  EXPECT_EQ(Copied(HeaderOnDisk(dir.File("gen.sec")).Family), 0);
}

// Cancel, or a name that clashes, makes nothing; a file that appeared in the
// folder meanwhile is never written over.
TEST_F(TableLibraryCommands, NothingIsMadeOverAFileOrOnCancel) {
  AddLibraries({{"OLD.SEC", CommandLibHeader("Old", 100)}});
  WhileOpen([&] {
    dialogStep = [](TOKBottomDlg& d) {
      Answer(d, "Mine", "Mine", 0);
      return mrCancel;
    };
    browser->acNewTblExecute(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Mine.sec")));
    // Made by someone else while the dialog is open: OK is refused.
    int rounds = 0;
    dialogStep = [&](TOKBottomDlg& d) {
      if (++rounds > 1) return int(mrCancel);
      const int r = Answer(d, "late", "Late", 0);
      dir.Write("LATE.SEC", "someone's");
      return r;
    };
    browser->acNewTblExecute(nullptr);
    EXPECT_EQ(dir.Read("LATE.SEC"), "someone's");
    EXPECT_FALSE(std::filesystem::exists(dir.File("late.sec")));
    EXPECT_EQ(browser->Builder().LibraryFiles()->Count(), 1);
    EXPECT_EQ(Node(102), nullptr);
  });
  ASSERT_EQ(LibErrors().size(), 1u);
  EXPECT_NE(LibErrors()[0].find("late.sec"), std::string::npos);
}

// Renaming in the same group changes the node's text; another profile type
// moves the library to the first id of an empty group, with its table.
TEST_F(TableLibraryCommands, ALibraryTakesANewNameAndProfileType) {
  AddLibraries({{"A.SEC", CommandLibHeader("Alpha", 105)}, {"B.SEC", CommandLibHeader("Beta", 105)}, {"Z.SEC", CommandLibHeader("Zed", 0)}});
  WhileOpen([&] {
    Choose(601);
    auto* grid = dynamic_cast<TDBSzelvenyGrid*>(browser->Grid);
    ASSERT_NE(grid, nullptr);
    // Another library's name is refused: the dialog stays until Cancel.
    int rounds = 0;
    dialogStep = [&](TOKBottomDlg& d) {
      EXPECT_FALSE(d.TmrEdit1->Enabled());
      EXPECT_EQ(d.TmrEdit1->Text(), "A.SEC");
      EXPECT_EQ(d.ComboBox1->ItemIndex(), 5);
      return ++rounds == 1 ? Answer(d, "", "beta", 5) : mrCancel;
    };
    browser->acModTblExecute(nullptr);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(HeaderOnDisk(dir.File("A.SEC")).Title.Get(), "Alpha");

    dialogStep = [](TOKBottomDlg& d) { return Answer(d, "", "Alpha one", 5); };
    browser->acModTblExecute(nullptr);
    EXPECT_EQ(Node(601)->Text(), "Alpha one");
    EXPECT_EQ(HeaderOnDisk(dir.File("A.SEC")).Title.Get(), "Alpha one");
    EXPECT_EQ(browser->Title(), "Alpha one");

    // Code 100's group is empty: 101, whatever lies before it.
    dialogStep = [](TOKBottomDlg& d) { return Answer(d, "", "Alpha I", 0); };
    browser->acModTblExecute(nullptr);
    EXPECT_EQ(Node(601), nullptr);
    TTreeNode* moved = Node(101);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Data, grid);
    EXPECT_EQ(browser->Grid, grid);
    EXPECT_EQ(browser->tvTablak->Selected(), moved);
    const TSzelvLibHeader h = HeaderOnDisk(dir.File("A.SEC"));
    EXPECT_EQ(h.Title.Get(), "Alpha I");
    EXPECT_EQ(Copied(h.Family), 100);
    const TLibraryTableEntry* e = browser->Builder().FindLibraryTable(101);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->TableName, "Alpha I");
    EXPECT_EQ(e->FileName, dir.File("A.SEC"));
    // Into a group that has tables: after its last one.
    dialogStep = [](TOKBottomDlg& d) { return Answer(d, "", "Alpha I", 12); };
    browser->acModTblExecute(nullptr);
    EXPECT_NE(Node(1302), nullptr);
  });
  EXPECT_TRUE(LibErrors().size() == 1u) << "the refused name's box";
}

// A library table shown before and then left keeps its copy: changing the
// library while another table shows must reach that copy too, or saving the
// table later would bring the old header back.
TEST_F(TableLibraryCommands, AChangedLibraryLeftBeforeKeepsItsNewHeader) {
  AddLibraries({{"A.SEC", CommandLibHeader("Alpha", 105)}, {"B.SEC", CommandLibHeader("Beta", 105)}});
  WhileOpen([&] {
    Choose(601);
    auto* grid = dynamic_cast<TDBSzelvenyGrid*>(browser->Grid);
    ASSERT_NE(grid, nullptr);
    Choose(602);
    browser->tvTablak->SetSelected(Node(601));
    dialogStep = [](TOKBottomDlg& d) { return Answer(d, "", "Alpha X", 5); };
    browser->acModTblExecute(nullptr);
    EXPECT_EQ(HeaderOnDisk(dir.File("A.SEC")).Title.Get(), "Alpha X");
    Choose(601);
    ASSERT_EQ(browser->Grid, grid);
    ASSERT_NE(grid->Library(), nullptr);
    EXPECT_EQ(grid->Library()->Header().Title.Get(), "Alpha X");
    grid->Modified = true;
    EXPECT_TRUE(grid->SaveLibrary());
    EXPECT_EQ(HeaderOnDisk(dir.File("A.SEC")).Title.Get(), "Alpha X");
  });
  EXPECT_TRUE(LibErrors().empty());
}

// Deleting: asked first; the shown table lets go and the table before it is
// shown; the file goes, the node and the entry go, the empty profile type
// node stays.
TEST_F(TableLibraryCommands, ALibraryIsDeletedWithItsFile) {
  AddLibraries({{"A.SEC", CommandLibHeader("Alpha", 105)}});
  WhileOpen([&] {
    Choose(601);
    TTreeNode* typeNode = Node(601)->Parent();
    browser->acDelTblExecute(nullptr);
    ASSERT_EQ(LibQuestions().size(), 1u);
    EXPECT_EQ(LibQuestions()[0], ProgramText(222) + "|" + Format(ProgramText(3164), std::string("Alpha")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("A.SEC")));
    EXPECT_EQ(Node(601), nullptr);
    EXPECT_EQ(browser->Builder().FindLibraryTable(601), nullptr);
    EXPECT_EQ(browser->Builder().LibraryFiles()->Count(), 0);
    EXPECT_FALSE(typeNode->HasChildren());
    EXPECT_EQ(dynamic_cast<TDBSzelvenyGrid*>(browser->Grid), nullptr);
  });
  EXPECT_TRUE(LibErrors().empty());
}

// The shown library table refuses to be left (its changes are neither kept
// nor dropped), or its file cannot be deleted: the library stays, whole.
TEST_F(TableLibraryCommands, ADeletionThatCannotBeDoneKeepsTheLibrary) {
  AddLibraries({{"A.SEC", CommandLibHeader("Alpha", 105)}, {"B.SEC", CommandLibHeader("Beta", 105)}});
  TableHooks().AskYesNoCancel = [](const std::string&) { return int32_t(mrCancel); };
  WhileOpen([&] {
    Choose(601);
    auto* grid = dynamic_cast<TDBSzelvenyGrid*>(browser->Grid);
    ASSERT_NE(grid, nullptr);
    grid->Modified = true;
    browser->acDelTblExecute(nullptr);
    EXPECT_EQ(browser->Grid, grid);
    EXPECT_EQ(Node(601)->Data, grid);
    EXPECT_TRUE(std::filesystem::exists(dir.File("A.SEC")));
    EXPECT_EQ(browser->Builder().LibraryFiles()->Count(), 2);
    grid->Modified = false;

    // B.SEC became a folder with something in it: it cannot be deleted.
    std::filesystem::remove(dir.File("B.SEC"));
    std::filesystem::create_directory(dir.File("B.SEC"));
    dir.Write("B.SEC/keep", "x");
    browser->tvTablak->SetSelected(Node(602));
    browser->acDelTblExecute(nullptr);
    ASSERT_NE(Node(602), nullptr);
    EXPECT_NE(browser->Builder().FindLibraryTable(602), nullptr);
    EXPECT_EQ(browser->Builder().LibraryFiles()->Count(), 2);
  });
  ASSERT_EQ(LibErrors().size(), 1u);
  EXPECT_NE(LibErrors()[0].find(dir.File("B.SEC")), std::string::npos);
}

// A locked (standard) library can be neither changed nor deleted.
TEST_F(TableLibraryCommands, ALockedLibraryIsLeftAlone) {
  AddLibraries({{"STD.SEC", CommandLibHeader("Standard", 105, 1)}});
  WhileOpen([&] {
    Choose(601);
    EXPECT_TRUE(browser->acModTbl->Visible());
    EXPECT_FALSE(browser->IsEditableLibraryTable());
    EXPECT_FALSE(browser->acModTbl->Enabled());
    EXPECT_FALSE(browser->acDelTbl->Enabled());
    bool shown = false;
    dialogStep = [&](TOKBottomDlg&) {
      shown = true;
      return mrCancel;
    };
    browser->acModTblExecute(nullptr);
    browser->acDelTblExecute(nullptr);
    EXPECT_FALSE(shown);
    EXPECT_NE(Node(601), nullptr);
    // Model tables hide the commands.
    Choose(2);
    EXPECT_FALSE(browser->acModTbl->Visible());
  });
  EXPECT_TRUE(std::filesystem::exists(dir.File("STD.SEC")));
}
