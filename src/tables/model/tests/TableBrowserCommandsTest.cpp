// The table browser's commands: which actions a table kind shows, the filter
// dialog each table id calls for, printing without a printer, help, units,
// automatic combinations, the report commands with the snapshots they hand
// to a recording report store, and the export headers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "tables/model/BrowserCommands.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableSnapshot.h"
#include "tables/model/frTul2.h"
#include "tables/model/frTulSz.h"
#include "tables/model/frmGoTo.h"
#include "tables/model/frmTbl.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The captureless ShowErrorProc handler and the tests share this one list. It is static and
// outlives a test, so SetUp empties it; otherwise the count of one message expected in the
// printing test would include messages from earlier tests.
std::vector<std::string>& CommandErrors() {
  static std::vector<std::string> texts;
  return texts;
}

// Runs the real browser form over a small model without a user. Program-wide procedures and hooks
// are replaced in SetUp and put back in TearDown, while the test responder answers modal showings,
// so a command runs to its end inside the call that starts it.
class TableBrowserCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    CommandErrors().clear();
    ShowErrorProc = [](const std::string& text) { CommandErrors().push_back(text); };
    AskQuestionProc = [](const std::string&) { return true; };
    // The section editor, closed with nothing drawn, asks before it lets go.
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    // A copy of the global hooks as they stood before the test. Tests install lambdas that capture
    // their own locals by reference, so TearDown must put this copy back before another test can
    // call them.
    saved_ = TableHooks();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    // Six nodes at x = 0 to 5, numbered from 1. The row counts of 6 and the node numbers 2, 3, 5
    // and 6 selected in the tests rest on this loop.
    for (int i = 0; i < 6; ++i) Db().Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    browser = NewForm<TfrmTbl>(form);
    browser->Desktop = desktop;
  }
  // Takes things down in the reverse order of SetUp: the browser before the form that owns it, and
  // the task manager and quantity objects only after the windows are gone. The desktop has the
  // form as its owner and is not freed separately here.
  void TearDown() override {
    browser->Free();
    delete form;
    TableHooks() = saved_;
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    AskYesNoProc = nullptr;
    FreeTaskManager();
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  // Opens the browser on the node table, runs the steps, answers the
  // dialogs over it with `dialogs` (Cancel without one).
  void WhileOpen(const std::function<void()>& steps) {
    // The handler holds its own copy of the steps and a round counter, so the steps run at the
    // browser's first modal showing only; a further showing in the same call just cancels.
    // `dialogs` is read through `this` at each showing, so the steps may exchange it while the
    // browser is open.
    responder.OnShowModal = [this, steps, round = 0](TForm& f) mutable {
      if (&f != browser) return dialogs ? dialogs(f) : int(mrCancel);
      if (round++ == 0) steps();
      return int(mrCancel);
    };
    // The steps run within this call, so their results can be checked once WhileOpen returns. A
    // failing ASSERT in the steps leaves only their lambda: the browser is then cancelled and the
    // test body goes on after WhileOpen.
    browser->ShowTable(2);
  }
  // Valid only while the browser is open on a node table, since the cast result is used unchecked.
  // A command that makes the grid anew, as the units command does, ends the use of a reference
  // taken earlier.
  TCsptGrid& Nodes() { return *dynamic_cast<TCsptGrid*>(browser->Grid); }

  // As members these are built before SetUp and destroyed after TearDown, so the texts and the
  // responder are there for the whole life of the forms.
  TProgramTextsOpen texts;
  TTestResponder responder;
  // Answers each modal form other than the browser; when empty, the answer is Cancel. Handlers
  // often capture locals of the steps by reference, so they are emptied before those locals go out
  // of scope.
  std::function<int(TForm&)> dialogs;
  TTableHooks saved_;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmTbl* browser = nullptr;
};

}  // namespace

TEST(BrowserFilterDialogs, EachTableIdCallsForItsDialog) {
  using D = TTableFilterDialog;
  // The ids sit at the edges of the ranges where these are broken: 2017, 2018, 2020 and 2021 call
  // for the node dialog, while 2019 and 2022 between and after them call for none. A new table id
  // belongs in exactly one row.
  const struct {
    std::vector<int32_t> ids;
    D dialog;
  } cases[] = {
      {{2, 2000, 2017, 2018, 2020, 2021, 2100}, D::Nodes},
      {{3}, D::References},
      {{4, 7, 12, 18, 20, 30, 2001, 2009, 2029, 2034, 2036, 2038, 2101, 2109, 2117, 2122, 2124, 2125, 2128},
       D::Properties},
      {{8, 9, 16, 42, 43, 101, 110, 113, 115, 117, 120, 2015, 2016}, D::LoadsMasses},
      {{10, 2012, 2112}, D::NodalSupports},
      {{11, 2013, 2113}, D::LineSupports},
      {{2010, 2011, 2014, 2023, 2025, 2110, 2111, 2114, 2116}, D::Surfaces},
      // Neighbours of the ranges and tables without a filter.
      {{-2, 0, 1, 13, 15, 17, 21, 29, 31, 41, 44, 45, 100, 111, 112, 116, 121, 1301, 2019, 2022, 2024, 2026, 2035,
        2039, 2126, 2127, 3000, 3104},
       D::None},
  };
  for (const auto& c : cases)
    for (int32_t id : c.ids) EXPECT_EQ(FilterDialogOfTable(id), c.dialog) << id;
  // Tests the ends of two ranges, 2029 to 2032 and 2118 to 2121, and the ids just outside them.
  // The answer is separate from the dialog choice: 2117 and 2122 are no steel member tables, yet
  // both call for the properties dialog above.
  for (int32_t id : {2029, 2032, 2118, 2121}) EXPECT_TRUE(IsSteelMemberTable(id)) << id;
  for (int32_t id : {2028, 2033, 2117, 2122, 5}) EXPECT_FALSE(IsSteelMemberTable(id)) << id;
}

TEST_F(TableBrowserCommandsTest, ActionsFollowTheTableKindAndTheEditMode) {
  // The section table's side is installed for the drawing actions.
  TableHooks().AddDrawnSections = [](TTmrDrawGrid&, TSzelvenyList&) {};
  // Kind and mode act separately. The filter follows the kind alone and stays visible in mode 1.
  // Mode 1 switches off the tree and the drawing of a new section, and modifying a drawing shows
  // only in mode 0. For tjSzelveny, mode 2 therefore leaves the tree and the new drawing on but
  // hides the modification.
  const struct {
    TTablaJelleg kind;
    int32_t mode;
    bool tree, filter, drawNew, drawNewEnabled, drawModify;
  } cases[] = {
      {tjElemSzur, 0, true, true, false, false, false},
      {tjRef, 0, true, true, false, false, false},
      {tjTeher, 0, true, true, false, false, false},
      {tjTamasz, 0, true, true, false, false, false},
      {tjSuly, 0, true, true, false, false, false},
      {tjTeherMod, 0, true, true, false, false, false},
      {tjElmozd, 0, true, true, false, false, false},  // a result table: the result display shows
      {tjDefault, 0, true, false, false, false, false},
      {tjAnyag, 0, true, false, false, false, false},
      {tjTeherKieg, 0, true, false, false, false, false},
      {tjSzelveny, 0, true, false, true, true, true},
      {tjSzelvenytar, 0, true, false, true, true, true},
      {tjSzelveny, 1, false, false, true, false, false},
      {tjSzelveny, 2, true, false, true, true, false},
      {tjElemSzur, 1, false, true, false, false, false},
  };
  WhileOpen([&] {
    TCsptGrid& g = Nodes();
    for (const auto& c : cases) {
      // The kind and mode are forced onto the one open node grid, so no grid of each kind has to
      // be made. SetActions must follow each change, because the actions are set from the grid's
      // state at that call.
      g.TablaJelleg = c.kind;
      g.SetMode(c.mode);
      browser->SetActions();
      const std::string label = std::to_string(c.kind) + "/" + std::to_string(c.mode);
      EXPECT_EQ(browser->tvTablak->Enabled(), c.tree) << label;
      EXPECT_EQ(browser->acTulSzuro->Visible(), c.filter) << label;
      EXPECT_EQ(browser->acGrafikusUj->Visible(), c.drawNew) << label;
      EXPECT_EQ(browser->acGrafikusUj->Enabled(), c.drawNewEnabled) << label;
      EXPECT_EQ(browser->acGrafikusModositas->Visible(), c.drawModify) << label;
      EXPECT_TRUE(browser->acHelpOnGrid->Enabled()) << "the node table has a help topic";
    }
    // Leaves the last case's mode 1 first; the checks below are about the kind and the installed
    // hooks only.
    g.SetMode(0);
    g.TablaJelleg = tjAnyag;
    browser->SetActions();
    // The same import action carries a different picture by table kind: 8 for tjAnyag and 9 for
    // tjSzelveny.
    EXPECT_EQ(browser->acImpTar->ImageIndex(), 8);
    g.TablaJelleg = tjSzelveny;
    browser->SetActions();
    EXPECT_EQ(browser->acImpTar->ImageIndex(), 9);
    // Without the section table's side, drawing a new section stays off.
    TableHooks().AddDrawnSections = nullptr;
    browser->SetActions();
    // A missing hook disables the action but does not hide it: visibility comes from the table
    // kind, the enabled state also from the hook.
    EXPECT_TRUE(browser->acGrafikusUj->Visible());
    EXPECT_FALSE(browser->acGrafikusUj->Enabled());
    g.TablaJelleg = tjElemSzur;
    browser->SetActions();
    // The commands of owners not installed are off until they are.
    TableHooks().UnitsDialog = nullptr;
    browser->SetActions();
    EXPECT_FALSE(browser->acUnits->Enabled());
    // Only UnitsDialog was cleared above, so this and the next check rely on the hooks starting
    // without ShowReports and AddTableToReport. Installing either in SetUp would break them.
    EXPECT_FALSE(browser->acReport->Enabled());
    EXPECT_FALSE(browser->acReportAddTable->Enabled());
    TableHooks().UnitsDialog = [] { return false; };
    TableHooks().ShowReports = [] {};
    TableHooks().AddTableToReport = [](const TTableSnapshot&) {};
    browser->SetActions();
    EXPECT_TRUE(browser->acUnits->Enabled());
    EXPECT_TRUE(browser->acReport->Enabled());
    EXPECT_TRUE(browser->acReportAddTable->Enabled());
    // Ctrl+G, the drawing key of section tables, opens the go-to dialog here.
    int goTo = 0, others = 0;
    dialogs = [&](TForm& f) {
      // The conditional picks which counter is raised, so a wrong dialog shows up in `others`
      // instead of passing unnoticed.
      ++(dynamic_cast<TfrmGoTo*>(&f) ? goTo : others);
      return int(mrCancel);
    };
    // The call runs the action as well as recognising the key: the dialog has been shown and
    // answered by the time it returns, so the counters can be read at once.
    EXPECT_TRUE(browser->ActionList1->IsShortCut(scCtrl | 'G'));
    dialogs = nullptr;
    EXPECT_EQ(goTo, 1);
    EXPECT_EQ(others, 0);
  });
}

TEST_F(TableBrowserCommandsTest, CtrlQOnTheNodeTableNarrowsTheRowsToTheSelection) {
  Db().Nodes().SetFlag(2, kFlagsSelected, true);
  Db().Nodes().SetFlag(5, kFlagsSelected, true);
  int shown = 0;
  dialogs = [&](TForm& f) {
    EXPECT_EQ(&f, static_cast<TForm*>(frmTul2));
    ++shown;
    frmTul2->rbJelolt->SetChecked(true);
    // The handler is called directly with the choice, as a click would do. The snapshot test below
    // gets the selected set from this call alone, without checking the button.
    frmTul2->RadioClick(ssSelected);
    return int(mrOk);
  };
  WhileOpen([&] {
    EXPECT_EQ(Nodes().DataRowCount(), 6);
    browser->tvTablak->SetSelected(browser->Builder().FindNode(2));
    browser->acTulSzuro->Execute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Nodes().DataRowCount(), 2);
    // Rows and node numbers part here: with nodes 2 and 5 selected, row 1 is node 2 and row 2 is
    // node 5, so code working on a narrowed table must go through RowToEntity.
    EXPECT_EQ(Nodes().RowToEntity(1), 2);
    EXPECT_EQ(Nodes().RowToEntity(2), 5);
    ASSERT_NE(frmTulSzuro, nullptr);
    // The choice made in one dialog has to reach the other filter form as well; otherwise the two
    // would hold different starting sets for the same table.
    EXPECT_TRUE(frmTulSzuro->Changed) << "the property filter dialog takes the choice";
    EXPECT_EQ(frmTulSzuro->GetStartingSet(), ssSelected);
  });
}

TEST_F(TableBrowserCommandsTest, CtrlQOpensTheDialogOfTheSelectedTable) {
  // Tables of the tree without grids still call for their dialogs.
  const struct {
    int32_t id;
    // A function instead of a pointer, because this table is filled before the browser opens; the
    // global form variable is read only at the comparison, after the command has run.
    std::function<TForm*()> dialog;  // none: the reference hook
  } cases[] = {
      {4, [] { return static_cast<TForm*>(frmTulSzuro); }},
      {10, [] { return static_cast<TForm*>(frmTulSzCsTam); }},
      {11, [] { return static_cast<TForm*>(frmTulSzVTam); }},
      {3, nullptr},
  };
  int references = 0;
  TableHooks().ReferenceStartingSet = [&] {
    ++references;
    return false;
  };
  WhileOpen([&] {
    for (const auto& c : cases) {
      TTreeNode* node = browser->Builder().FindNode(c.id);
      if (!node) {
        // A table the tree lists only for some models: its node made here.
        node = browser->tvTablak->Items()->Add(nullptr, "table");
        // The state index carries the table id, which is how the command knows the table of a
        // selected node. The node needs no grid for this.
        node->SetStateIndex(c.id);
      }
      browser->tvTablak->SetSelected(node);
      std::vector<TForm*> seen;
      dialogs = [&](TForm& f) {
        seen.push_back(&f);
        return int(mrCancel);
      };
      // The hook's counter runs through the whole test, so the reference case checks its growth by
      // one. For that table no modal form may appear, as the choice goes to the hook.
      const int before = references;
      browser->acTulSzuro->Execute();
      if (c.dialog) {
        ASSERT_EQ(seen.size(), 1u) << c.id;
        EXPECT_EQ(seen[0], c.dialog()) << c.id;
      } else {
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(references, before + 1);
      }
    }
    EXPECT_EQ(frmTulSzuro->Position, TPosition::poScreenCenter);
    dialogs = nullptr;
  });
}

TEST_F(TableBrowserCommandsTest, PrintingWithoutAPrinterSaysSoAndWithOneRunsTheComposer) {
  int printed = 0;
  TImageList* images = nullptr;
  TTmrDrawGrid* grid = nullptr;
  TableHooks().PrintTable = [&](TImageList* i, TTmrDrawGrid& g) {
    ++printed;
    images = i;
    grid = &g;
  };
  WhileOpen([&] {
    browser->acPrint->Execute();
    ASSERT_EQ(CommandErrors().size(), 1u);
    // The message is two program texts joined by a bar. The next check makes sure that the second
    // one really holds text, since two empty strings would also compare equal.
    EXPECT_EQ(CommandErrors()[0], ProgramText(470) + "|" + ProgramText(3270));
    EXPECT_FALSE(ProgramText(3270).empty());
    EXPECT_EQ(printed, 0);
    // Installed while the browser is open: the print command asks the hook at each run, so the
    // second Execute prints without the form being opened again.
    TableHooks().PrinterInstalled = [] { return true; };
    browser->acPrint->Execute();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(images, browser->imgGrid);
    EXPECT_EQ(grid, browser->Grid);
    EXPECT_EQ(browser->acPrint->GetShortCut(), TShortCut(scCtrl | 'P'));
  });
}

TEST_F(TableBrowserCommandsTest, HelpUnitsAndExit) {
  bool answer = false;
  TableHooks().UnitsDialog = [&] { return answer; };
  WhileOpen([&] {
    const size_t before = Application->HelpRequests.size();
    browser->acHelpOnGrid->Execute();
    // An ASSERT, because the next line reads the last element, which needs a list that is not
    // empty. Only the topic part `:203` is compared, not what stands before it.
    ASSERT_EQ(Application->HelpRequests.size(), before + 1);
    EXPECT_NE(Application->HelpRequests.back().find(":203"), std::string::npos);

    // Units: Cancel keeps the table, OK makes it anew and shows it again.
    TTmrDrawGrid* first = browser->Grid;
    browser->acUnits->Execute();
    EXPECT_EQ(browser->Grid, first);
    answer = true;
    browser->acUnits->Execute();
    auto* again = dynamic_cast<TCsptGrid*>(browser->Grid);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Visible());
    // The tree node has to point at the new grid too, because the browser reaches a table's grid
    // through the node's Data.
    EXPECT_EQ(browser->Builder().FindNode(2)->Data, again);
    EXPECT_EQ(again->DataRowCount(), 6);
  });
  // The exit command: Cancel without a change, OK after one.
  const struct {
    bool change;
    int result;
  } cases[] = {{false, mrCancel}, {true, mrOk}};
  for (const auto& c : cases) {
    // Starts at -1, which neither case expects, so steps that never ran would fail. The result is
    // read inside the steps because the responder itself ends the browser with Cancel in both
    // cases.
    int result = -1;
    WhileOpen([&] {
      if (c.change) {
        ASSERT_EQ(Nodes().WriteCell(1, 1, "9"), gfCell);
      }
      browser->acExit->Execute();
      result = browser->ModalResult();
    });
    EXPECT_EQ(result, c.result) << c.change;
  }
}

TEST_F(TableBrowserCommandsTest, AutomaticCombinationsShowOnlyOnTheCombinationTableOfACodeThatMakesThem) {
  // Layout and code must both fit, and each refused case breaks just one of them: 6 with code 0
  // has the right layout only, while 7 with code 3 and 5 with code 8 have a fitting code only.
  const struct {
    uint16_t layout;
    uint8_t code;
    bool shown;
  } cases[] = {{6, 3, true}, {6, 0, false}, {7, 3, false}, {5, 8, false}, {6, 8, true}};
  WhileOpen([&] {
    TCsptGrid& g = Nodes();
    // The number is overwritten on the live node grid to pose as other tables and is put back
    // before the browser closes, so that closing meets the grid under its own layout.
    const uint16_t layout = g.LayoutNo;
    for (const auto& c : cases) {
      Db().SetDesignCode(c.code);
      g.LayoutNo = c.layout;
      browser->acAutoKmb->Update();
      EXPECT_EQ(browser->acAutoKmb->Visible(), c.shown) << c.layout << "/" << int(c.code);
    }
    g.LayoutNo = layout;
  });
}

TEST_F(TableBrowserCommandsTest, TheReportWindowRunsWithUndoOffAndTheMenuListsTheReports) {
  // Starts as true, so a false value later can only come from the hook having run and found undo
  // off. The second check then sees undo on again after the window returns.
  bool undoDuring = true;
  int current = 1;
  TableHooks().ShowReports = [&] { undoDuring = desktop->Undo().UndoEnabled(); };
  TableHooks().ReportNames = [] { return std::vector<std::string>{"Beams", "Columns", "Slabs"}; };
  TableHooks().CurrentReport = [&] { return current; };
  TableHooks().SetCurrentReport = [&](int32_t i) { current = i; };
  WhileOpen([&] {
    browser->acReport->Execute();
    EXPECT_FALSE(undoDuring);
    EXPECT_TRUE(desktop->Undo().UndoEnabled());
    // The click on the parent item fills the list from ReportNames. Indexes count from 0: current
    // = 1 puts the mark on "Columns", and clicking item 2 passes 2 to SetCurrentReport.
    browser->Dokumentacio1->Click();
    ASSERT_EQ(browser->miReportSet->Count(), 3);
    EXPECT_EQ(browser->miReportSet->Items(2)->Caption(), "Slabs");
    EXPECT_TRUE(browser->miReportSet->Items(1)->Checked());
    browser->miReportSet->Items(2)->Click();
    EXPECT_EQ(current, 2);
    // Opened again: the same items, not more.
    browser->Dokumentacio1->Click();
    EXPECT_EQ(browser->miReportSet->Count(), 3);
  });
}

TEST_F(TableBrowserCommandsTest, AModelWithoutReportsGetsItsDefaultReportAtTheOpening) {
  for (const size_t held : {size_t(0), size_t(2)}) {
    std::vector<std::string> names(held, "Report");
    int added = 0;
    TableHooks().ReportNames = [&] { return names; };
    // Adds a name as a real report store would, so the size check sees the result: from 0 held the
    // list grows to 1, from 2 it stays at 2 and the hook is not called.
    TableHooks().AddDefaultReport = [&] {
      ++added;
      names.push_back("Default");
    };
    // The steps are empty because the opening itself is under test.
    WhileOpen([] {});
    EXPECT_EQ(added, held == 0 ? 1 : 0) << held;
    EXPECT_EQ(names.size(), held == 0 ? 1u : held) << held;
  }
}

TEST_F(TableBrowserCommandsTest, ASnapshotHoldsTheTableRecordColumnsAndSelection) {
  std::vector<TTableSnapshot> store;
  TableHooks().AddTableToReport = [&](const TTableSnapshot& s) { store.push_back(s); };
  Db().Nodes().SetFlag(3, kFlagsSelected, true);
  Db().Nodes().SetFlag(6, kFlagsSelected, true);
  WhileOpen([&] {
    TCsptGrid& g = Nodes();
    g.Columns[2].Visible = false;
    g.CaseMode = 2;
    // Four different bytes, so a shifted or reordered field in the record cannot give the same
    // number by chance.
    g.CaseId = 0x01020304;
    g.AnalysisKind = 5;
    g.ListMode = 3;
    browser->tvTablak->SetSelected(browser->Builder().FindNode(2));
    browser->acReportAddTable->Execute();
    ASSERT_EQ(store.size(), 1u);
    const TTableSnapshot& s = store[0];
    // The size is asserted first because the reads below use fixed offsets. The table id lies at 8
    // to 11, the case mode at 115, the case id at 116 to 119 with the analysis kind right after it
    // at 120, and the list mode at 125. Moving a field breaks these offsets.
    ASSERT_EQ(s.Record.size(), 127u);
    int32_t tag = 0, caseId = 0;
    std::memcpy(&tag, &s.Record[8], 4);
    std::memcpy(&caseId, &s.Record[116], 4);
    EXPECT_EQ(tag, 2);
    EXPECT_EQ(caseId, 0x01020304);
    EXPECT_EQ(s.Record[115], 2);
    EXPECT_EQ(s.Record[120], 5);
    EXPECT_EQ(s.Record[125], 3);
    EXPECT_EQ(s.Record[72], 0);
    ASSERT_EQ(s.Info.ColumnVisibility.size(), g.Columns.size());
    EXPECT_EQ(s.Info.ColumnVisibility[1], 1);
    EXPECT_EQ(s.Info.ColumnVisibility[2], 0);
    EXPECT_EQ(s.Title, g.Title);
    // Nodes 3 and 6 are already flagged in the model here, but flags alone do not count: the node
    // list is filled only when the table takes its rows from the selection, as in the second
    // snapshot below.
    EXPECT_TRUE(s.Info.Nodes.empty()) << "the whole model listed: no selection kept";

    // Rows from the selection: the selected nodes go with the snapshot.
    dialogs = [](TForm&) {
      frmTul2->RadioClick(ssSelected);
      return int(mrOk);
    };
    browser->acTulSzuro->Execute();
    dialogs = nullptr;
    browser->acReportAddTable->Execute();
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[1].Info.Nodes, (std::vector<int32_t>{3, 6}));
    EXPECT_TRUE(store[1].Info.Lines.empty());

    // The library category adds nothing.
    if (TTreeNode* libraries = browser->Builder().LibrariesRoot) {
      browser->tvTablak->SetSelected(libraries);
      browser->acReportAddTable->Execute();
      EXPECT_EQ(store.size(), 2u);
    }
  });
}

TEST_F(TableBrowserCommandsTest, ACategoryAddsEveryTableBelowItAndFreesTheGridsItMade) {
  std::vector<TTableSnapshot> store;
  TableHooks().AddTableToReport = [&](const TTableSnapshot& s) { store.push_back(s); };
  WhileOpen([&] {
    TTreeView* t = browser->tvTablak;
    TTreeNode* category = t->Items()->Add(nullptr, "category");
    // A state index of -1 marks a node as a category, so the command goes down into it. The inner
    // category shows that the descent is not limited to one level: table `a` lies two levels below
    // the selected node.
    category->SetStateIndex(-1);
    TTreeNode* inner = t->Items()->AddChild(category, "inner");
    inner->SetStateIndex(-1);
    TTreeNode* a = t->Items()->AddChild(inner, "a");
    a->SetStateIndex(2);  // a second node table, not opened
    TTreeNode* b = t->Items()->AddChild(category, "b");
    b->SetStateIndex(2001);  // no grid can be made for it yet
    t->SetSelected(category);
    browser->acReportAddTable->Execute();
    // Two tables lie below the category but one snapshot comes out: id 2 gets a grid made for it,
    // while id 2001 is passed over without stopping the rest.
    ASSERT_EQ(store.size(), 1u);
    int32_t tag = 0;
    std::memcpy(&tag, &store[0].Record[8], 4);
    EXPECT_EQ(tag, 2);
    // Grids made only for the addition must not stay on their nodes, whereas the one shown in the
    // browser must survive the clean-up even though it has the same table id.
    EXPECT_EQ(a->Data, nullptr) << "the grid made for the addition is gone again";
    EXPECT_NE(browser->Builder().FindNode(2)->Data, nullptr) << "the shown table keeps its grid";
  });
}

TEST_F(TableBrowserCommandsTest, ExportHeadersCarryTheProjectTextsAndTheModelFile) {
  // In the expected text, @ stands for the file label and # for the version, both filled in below.
  // An empty project text takes its whole line with it, and the path is cut to its last part for
  // both kinds of slash.
  const struct {
    std::string first, second, file, text;
  } cases[] = {
      {"Bridge", "Pier 3", "/home/eng/models/Pier.kvs", "Bridge\nPier 3\n@ Pier.kvs\n\n#   "},
      {"", "Pier 3", "Pier.kvs", "Pier 3\n@ Pier.kvs\n\n#   "},
      {"Bridge", "", "C:\\models\\Pier.kvs", "Bridge\n@ Pier.kvs\n\n#   "},
      {"", "", "", "@ \n\n#   "},
  };
  const std::string file = DocumentText(652), version = "Korvan 7.2b";
  // The template is checked as well, since the version is built from it: 7 fills the %d and "2b"
  // the %s.
  EXPECT_EQ(DocumentText(649), "Korvan %d.%s");
  for (const auto& c : cases) {
    const TExportHeader h = MakeExportHeader(c.first, c.second, c.file);
    EXPECT_EQ(h.Version, version);
    std::string expected = c.text;
    // Each replacement takes the first mark found, and @ goes first, so the file label must not
    // contain a # of its own.
    expected.replace(expected.find('@'), 1, file);
    expected.replace(expected.find('#'), 1, version);
    EXPECT_EQ(ExportTextHeader(h), expected) << c.file;
    const std::vector<std::string> html = ExportHtmlHeader(h);
    // Unlike the plain text, the HTML header keeps a place for each entry: four strings come back
    // even when the project texts are empty, so callers can go by index.
    ASSERT_EQ(html.size(), 4u);
    EXPECT_EQ(html[0], c.first);
    EXPECT_EQ(html[1], c.second);
    EXPECT_EQ(html[3], version);
  }
  // The browser takes the model's own texts.
  Db().ProjectData.First.Set("Hall");
  Db().ProjectData.Second.Set("");
  const std::string text = browser->GetTextHeader();
  // rfind with position 0 tests only the beginning of the text. The empty second project text
  // leaves no blank line between "Hall" and the file label.
  EXPECT_EQ(text.rfind("Hall\n" + file + " ", 0), 0u) << text;
  EXPECT_EQ(browser->GetHtmlHeader().at(0), "Hall");
}

TEST_F(TableBrowserCommandsTest, SectionsByDrawingGoThroughTheSectionTablesSide) {
  // The section table's side, recorded: what it answers for its current section.
  int32_t answer = -1;
  int put = 0, taken = 0, added = 0;
  TableHooks().AddDrawnSections = [&](TTmrDrawGrid&, TSzelvenyList&) { ++added; };
  TableHooks().PutCurrentSection = [&](TTmrDrawGrid&, TSzelvenyList&) {
    ++put;
    return answer;
  };
  TableHooks().TakeEditedSection = [&](TTmrDrawGrid&, TSzelvenyList&) { ++taken; };
  TableHooks().HasEditableSection = [&](TTmrDrawGrid&) { return answer >= 0; };
  const struct {
    int32_t answer;
    int result;
    bool shown;
    bool newMode;
    uint8_t type;
  } modify[] = {
      // The editor's OK needs a drawn section (the section tables' tests
      // carry one through); Cancel shows the binding here.
      {-1, mrCancel, false, false, 0},  // the table refuses: no editor
      {1, mrCancel, true, false, 1},    // kinds 0 and 1 go to the editor
      {0, mrCancel, true, false, 0},
  };
  WhileOpen([&] {
    TCsptGrid& g = Nodes();
    g.TablaJelleg = tjSzelveny;
    browser->SetActions();
    for (const auto& c : modify) {
      answer = c.answer;
      const int takenBefore = taken;
      int shown = 0;
      bool newMode = true;
      // The start values, true and 255, match no expected result, so the checks pass only if the
      // handler read them from the editor's state.
      uint8_t type = 255;
      dialogs = [&](TForm& f) {
        auto* editor = dynamic_cast<TfrmSzelvenySzerk*>(&f);
        if (!editor) return int(mrCancel);
        ++shown;
        newMode = editor->State.IsNewSection;
        type = editor->State.SectionType;
        return c.result;
      };
      browser->acGrafikusModositas->Update();
      EXPECT_EQ(browser->acGrafikusModositas->Enabled(), c.answer >= 0);
      // The handler itself: a disabled action would not reach the refusal.
      browser->acGrafikusModositasExecute(nullptr);
      EXPECT_EQ(shown, c.shown ? 1 : 0) << c.answer;
      if (c.shown) {
        EXPECT_FALSE(newMode);
        EXPECT_EQ(type, c.type);
      }
      // The edited section is taken back only after OK. Each case here ends in Cancel, so the
      // count must not grow.
      EXPECT_EQ(taken - takenBefore, c.shown && c.result == mrOk ? 1 : 0) << c.answer;
    }
    // A new section: drawn in the editor's new-section mode; Cancel adds none.
    bool newMode = false;
    dialogs = [&](TForm& f) {
      if (auto* editor = dynamic_cast<TfrmSzelvenySzerk*>(&f)) newMode = editor->State.IsNewSection;
      return int(mrCancel);
    };
    // This goes through the action, which works only because AddDrawnSections was installed before
    // SetActions enabled it. Cancel in the editor must leave that hook uncalled.
    browser->acGrafikusUj->Execute();
    EXPECT_TRUE(newMode);
    EXPECT_EQ(added, 0);
    dialogs = nullptr;
    g.TablaJelleg = tjElemSzur;
    browser->SetActions();
  });
  // One call for each of the three modify cases, the refused one included; drawing a new section
  // does not ask for the current one.
  EXPECT_EQ(put, 3);
}
