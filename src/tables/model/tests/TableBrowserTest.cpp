// The table browser over a real desktop: the opening builds the tree and
// shows the remembered table, a table not built yet shows its title alone,
// OK keeps every edit as one undo step, Cancel asks before it throws the
// edits away, the tree's keys, and the results category removed while one
// of its grids is shown.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Dialogs.h"
#include "tables/model/MaterialTables.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/TextContext.h"
#include "tables/model/CsptGrid.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/TableHooks.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/RebarLibraryTables.h"
#include "tables/model/frmTbl.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// A static inside a function, so the question hook, a lambda without captures, can reach it. It
// outlives each test, which is why SetUp clears it.
std::vector<std::string>& BrowserAsked() {
  static std::vector<std::string> texts;
  return texts;
}
// Answers to the yes/no question, taken from the front. An empty queue answers Yes, so a test that
// queues nothing never blocks on a question.
std::vector<bool>& Answers() {
  static std::vector<bool> a;
  return a;
}

// Each test gets its own form, desktop and browser. A test sets what the modal window does through
// the responder, opens the browser, and looks at the model and undo history afterwards. Questions
// go to the queues above instead of a dialog.
class TableBrowserTest : public ::testing::Test {
 protected:
  // The quantity objects and the task manager come first and go last, so the desktop and the
  // browser live entirely between the two. The question hook is in place before either window
  // object exists.
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    BrowserAsked().clear();
    Answers().clear();
    AskQuestionProc = [](const std::string& text) {
      BrowserAsked().push_back(text);
      if (Answers().empty()) return true;
      const bool a = Answers().front();
      Answers().erase(Answers().begin());
      return a;
    };
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    // Six nodes along the x axis, used by the tests as 1 to 6. Node 1 lies at x = 0, so a nonzero
    // x on it later means an edit got through.
    for (int i = 0; i < 6; ++i) Db().Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    browser = NewForm<TfrmTbl>(form);
    browser->Desktop = desktop;
  }
  // The browser goes before the form that owns it. The desktop needs no delete of its own, since
  // it was created with the form as its owner. The question hook stays until both are gone.
  void TearDown() override {
    browser->Free();
    delete form;
    AskQuestionProc = nullptr;
    FreeTaskManager();
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  int32_t UndoPosition() { return desktop->Undo().History().Position(); }
  // Opens on the node table and runs the steps while it is open; the
  // results answer the modal rounds in turn.
  void OpenNodes(const std::function<void()>& whileOpen, std::vector<int> results) {
    // The round counter lives inside the lambda, so each call of OpenNodes starts again at round
    // 0. With results {mrCancel, mrOk} the first round runs the steps and returns mrCancel; if the
    // browser stays open, the second returns mrOk without repeating the steps. Rounds past the end
    // of the list return mrOk, so the window cannot be held open forever.
    responder.OnShowModal = [this, whileOpen, results, round = size_t(0)](TForm&) mutable {
      if (round == 0 && whileOpen) whileOpen();
      const int r = round < results.size() ? results[round] : mrOk;
      ++round;
      return r;
    };
    browser->ShowTable(2);
  }
  // A failed ASSERT here returns only from this helper, and the calling test goes on to its own
  // checks. The last check asks for a nonzero x rather than 9, so it does not depend on the unit
  // the cell is typed in.
  void EditNode1X() {
    auto* g = dynamic_cast<TCsptGrid*>(browser->Grid);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->WriteCell(1, 1, "9"), gfCell);
    ASSERT_NE(Db().Nodes().Coord(1).x, 0.0);
  }

  // Members are built before SetUp and destroyed after TearDown, so the program texts and the
  // modal responder are there for the whole life of the browser.
  TProgramTextsOpen texts;
  TTestResponder responder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TfrmTbl* browser = nullptr;
};

TEST_F(TableBrowserTest, AModifiedLibraryIsLeftOnlyAfterItsQuestion) {
  // ProgramDir is global, so its value is kept here and put back at the end. A failed ASSERT
  // inside the steps leaves only the lambda, and the restoring lines are still reached.
  ScratchFolder dir;
  const std::string programDir = ProgramDir;
  ProgramDir = dir.Path();
  TMaterialRec r{};
  r.Standard = 2;
  r.Name.Set("A");
  r.Ex = 2e8;
  // The library file is this one raw record, so row 1 is the only row to edit. The temporary
  // stream closes at the end of the statement, which puts the bytes on disk before the browser
  // opens.
  std::ofstream(MaterialLibraryPath(dcEurocode), std::ios::binary).write(reinterpret_cast<const char*>(&r), sizeof r);
  // Static so that the hook below can use them without a capture. They keep their contents if the
  // test runs again in the same process, hence the explicit reset.
  static std::vector<int32_t> answers;
  static std::vector<std::string> asked;
  answers = {mrCancel, mrYes};
  asked.clear();
  TableHooks().AskYesNoCancel = [](const std::string& text) {
    asked.push_back(text);
    // An unexpected extra question gets Cancel, which keeps the library shown, and the comparison
    // of the asked texts then fails on the extra entry.
    const int32_t a = answers.empty() ? int32_t(mrCancel) : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  };
  OpenNodes(
      [&] {
        browser->ShowNode(browser->Builder().FindNode(33));
        auto* lib = dynamic_cast<TDBAnyagGrid*>(browser->Grid);
        ASSERT_NE(lib, nullptr);
        ASSERT_EQ(lib->WriteCell(1, 1, "B"), gfCell);
        // Cancel keeps the library shown; Yes saves it and moves on.
        browser->ShowNode(browser->Builder().FindNode(2));
        // The same grid object must still be shown, not merely another grid of the same type; its
        // edit lives only in that object until it is saved.
        EXPECT_EQ(browser->Grid, lib);
        EXPECT_TRUE(lib->Modified);
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
      },
      {mrCancel});
  // The question is two program texts joined by a bar. Comparing the whole list also proves the
  // count: one question for each attempt to leave, and none when the browser closes after the
  // library was saved.
  const std::string question = ProgramText(2572) + "|" + ProgramText(2531);
  EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
  // Read back from disk, since the grid in memory would hold "B" whether or not Yes had written
  // the file.
  std::ifstream in(MaterialLibraryPath(dcEurocode), std::ios::binary);
  TMaterialRec saved{};
  in.read(reinterpret_cast<char*>(&saved), sizeof saved);
  EXPECT_EQ(saved.Name.Get(), "B");
  TableHooks().AskYesNoCancel = nullptr;
  ProgramDir = programDir;
}

// The rebar steel library as well: the program's question, then Cancel
// stays, No leaves with the file's rows shown when the table comes back, and
// Yes saves the library and leaves.
TEST_F(TableBrowserTest, AModifiedRebarLibraryIsLeftOnlyAfterItsQuestion) {
  ScratchFolder dir;
  const std::string programDir = ProgramDir;
  ProgramDir = dir.Path();
  TBetonacelRec grade{};
  grade.Standard = 2;
  grade.Name.Set("B500B");
  grade.E = 200e6;
  grade.Strength = 435e3;
  grade.Strain1 = 0.0025;
  grade.Strain2 = 0.025;
  // One raw record is the whole file, as the size check at the end expects again after saving.
  dir.Write("RE_EC.DAT", std::string(reinterpret_cast<const char*>(&grade), sizeof grade));
  static std::vector<int32_t> answers;
  static std::vector<std::string> asked;
  // One answer for each of the three attempts to leave, in the order of the steps below.
  answers = {mrCancel, mrNo, mrYes};
  asked.clear();
  TableHooks().AskYesNoCancel = [](const std::string& text) {
    asked.push_back(text);
    const int32_t a = answers.empty() ? int32_t(mrCancel) : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  };
  // The bytes before any edit. After No the file must equal them exactly, which shows that the
  // discarded edit was not written.
  const std::string before = dir.Read("RE_EC.DAT");
  OpenNodes(
      [&] {
        browser->ShowNode(browser->Builder().FindNode(39));
        auto* lib = dynamic_cast<TDBBetonacelGrid*>(browser->Grid);
        ASSERT_NE(lib, nullptr);
        // The cell takes the strain in thousandths: "3" typed here ends up as 0.003 in the record,
        // against the 0.0025 the file starts with.
        ASSERT_EQ(lib->WriteCell(1, 4, "3"), gfCell);
        // Cancel: the library stays shown, modified.
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_EQ(browser->Grid, lib);
        EXPECT_TRUE(lib->Modified);
        // No: the nodes are shown; the library comes back as the file holds it.
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
        EXPECT_EQ(dir.Read("RE_EC.DAT"), before);
        browser->ShowNode(browser->Builder().FindNode(39));
        // The grid is reused when the table comes back, so the pointer taken at the start stays
        // valid for the remaining steps. Its rows, though, must be those of the file again.
        ASSERT_EQ(browser->Grid, lib);
        // ReadCellValue gives the stored value, 0.0025, not the 2.5 that would be typed into the
        // cell.
        EXPECT_EQ(lib->ReadCellValue(1, 4), 0.0025);
        EXPECT_FALSE(lib->Modified);
        // Yes: saved, and the browser moves on.
        ASSERT_EQ(lib->WriteCell(1, 4, "3"), gfCell);
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
      },
      {mrCancel});
  const std::string question = ProgramText(2572) + "|" + ProgramText(2534);
  EXPECT_EQ(asked, (std::vector<std::string>{question, question, question}));
  const std::string saved = dir.Read("RE_EC.DAT");
  TBetonacelRec back{};
  // An ASSERT because the copy below reads a full record from the string; a shorter file would be
  // read past its end.
  ASSERT_EQ(saved.size(), sizeof back);
  std::memcpy(&back, saved.data(), sizeof back);
  EXPECT_DOUBLE_EQ(back.Strain1, 0.003);
  TableHooks().AskYesNoCancel = nullptr;
  ProgramDir = programDir;
}

TEST_F(TableBrowserTest, OpensOnTheRememberedTableWithItsNodeAndGrid) {
  // Set at the end of the steps. A failed ASSERT or steps that never ran would leave it false, so
  // the test cannot pass by skipping its checks.
  bool checked = false;
  OpenNodes(
      [&] {
        auto* g = dynamic_cast<TCsptGrid*>(browser->Grid);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->Visible());
        TTreeNode* n = browser->Builder().FindNode(2);
        ASSERT_NE(n, nullptr);
        // The tree node carries the grid built for it in Data, and IndexOfGrid leads back from the
        // grid to that node's absolute index. Both directions must agree.
        EXPECT_EQ(n->Data, g);
        EXPECT_EQ(browser->tvTablak->Selected(), n);
        EXPECT_EQ(browser->IndexOfGrid(g), n->AbsoluteIndex());
        EXPECT_EQ(browser->Caption(), ProgramText(3145));
        EXPECT_FALSE(browser->Title().empty());
        // The undo step is open for as long as the window is, even before an edit. Closing with OK
        // and no change must then drop it, which the position 0 below confirms.
        EXPECT_TRUE(browser->UndoStepOpen());
        EXPECT_NE(Db().ElementFilter(), nullptr);
        checked = true;
      },
      {mrOk});
  EXPECT_TRUE(checked);
  EXPECT_EQ(browser->LastTableId, 2);
  // Closed: the grids are freed, the filter given back, no step without a change.
  EXPECT_EQ(browser->Grid, browser->DefaultGrid);
  EXPECT_EQ(Db().ElementFilter(), nullptr);
  EXPECT_FALSE(browser->UndoStepOpen());
  EXPECT_EQ(UndoPosition(), 0);
}

TEST_F(TableBrowserTest, ATableNotBuiltShowsItsTitleAndTheBrowserStaysOpen) {
  // The factory makes no grid for the ribs (6); a rib puts them in the tree.
  TableHooks().CreateTableGrid = [](int32_t id, TComponent* owner,
                                    TKorvDataBase* database) -> std::unique_ptr<TTmrDrawGrid> {
    return id == 6 ? nullptr : CreateModelTableGrid(id, owner, database);
  };
  // Puts the hook back through a destructor, so it happens on every way out of the test.
  struct TFactoryReset {
    ~TFactoryReset() { TableHooks().CreateTableGrid = nullptr; }
  } reset;
  // Without a rib in the model the tree would have no node 6 to open on.
  fixture::AddLine(Db(), 1, 2, lkRib);
  browser->LastTableId = 6;
  int rounds = 0;
  responder.OnShowModal = [&](TForm&) {
    ++rounds;
    EXPECT_EQ(browser->tvTablak->Selected(), browser->Builder().FindNode(6));
    EXPECT_FALSE(browser->Title().empty());
    // Grid is not null while the title stands alone; it points to a grid that is hidden.
    EXPECT_FALSE(browser->Grid->Visible());
    // Switching to the nodes from the tree's keys works from there.
    TTreeNode* nodes = browser->Builder().FindNode(2);
    browser->tvTablak->SetSelected(nodes);
    WORD key = VK_RETURN;
    browser->TreeKeyDown(key);
    EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
    EXPECT_EQ(nodes->Data, browser->Grid);
    return mrCancel;
  };
  // Nothing was edited, so Cancel closes in the first round and Open hands the modal result back.
  // The remembered table is the one switched to, 2, not the 6 it opened on.
  EXPECT_EQ(browser->Open(), mrCancel);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(browser->LastTableId, 2);
}

TEST_F(TableBrowserTest, OkKeepsTheEditsAsOneUndoStep) {
  OpenNodes([&] { EditNode1X(); }, {mrOk});
  EXPECT_NE(Db().Nodes().Coord(1).x, 0.0);
  // Exactly one step, named by a program text, however the edit was made up inside the grid. OK
  // asks no question.
  EXPECT_EQ(UndoPosition(), 1);
  EXPECT_EQ(desktop->Undo().History().GetCurrentStepName(), ProgramText(59));
  EXPECT_TRUE(BrowserAsked().empty());
}

TEST_F(TableBrowserTest, CancelAsksAndRollsBackOrStaysOpen) {
  struct Case {
    std::vector<bool> answers;  // to the leave question, in turn
    std::vector<int> results;   // modal rounds
    bool kept;                  // the edit survives
    // How many times the leave question must come up, one for each Cancel with edits pending.
    size_t asked;
  };
  const Case cases[] = {
      {{true}, {mrCancel}, false, 1},          // Cancel, Yes: rolled back
      {{false}, {mrCancel, mrOk}, true, 1},    // Cancel, No: stays open; then OK
      {{false, true}, {mrCancel, mrCancel}, false, 2},
  };
  for (const Case& c : cases) {
    // The second case keeps its edit, so node 1 is put back to x = 0 before each case; otherwise
    // the check for a nonzero x could pass on an older edit. The undo position is also taken anew,
    // as kept steps add up.
    Db().Nodes().SetCoord(1, {0, 0, 0});
    const int32_t before = UndoPosition();
    BrowserAsked().clear();
    Answers() = c.answers;
    OpenNodes([&] { EditNode1X(); }, c.results);
    EXPECT_EQ(Db().Nodes().Coord(1).x != 0.0, c.kept);
    EXPECT_EQ(UndoPosition(), before + (c.kept ? 1 : 0));
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(BrowserAsked().size(), c.asked);
    EXPECT_EQ(BrowserAsked()[0], ProgramText(2467) + "|" + ProgramText(2468));
  }
  // Without a change Cancel asks nothing.
  BrowserAsked().clear();
  OpenNodes(nullptr, {mrCancel});
  EXPECT_TRUE(BrowserAsked().empty());
}

TEST_F(TableBrowserTest, TreeKeysExpandCollapseAndShow) {
  OpenNodes(
      [&] {
        TTreeView* t = browser->tvTablak;
        TTreeNode* model = browser->Builder().ModelRoot;
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->HasChildren());
        t->SetSelected(model);
        // The opening state is not assumed. Space must change it and Return must change it back,
        // so both keys are shown to toggle a node that has children.
        const bool expanded = model->Expanded();
        WORD key = VK_SPACE;
        browser->TreeKeyDown(key);
        EXPECT_NE(model->Expanded(), expanded);
        key = VK_RETURN;
        browser->TreeKeyDown(key);
        EXPECT_EQ(model->Expanded(), expanded);
        // Keypad minus on a leaf collapses its parent.
        model->Expand(false);
        TTreeNode* nodes = browser->Builder().FindNode(2);
        t->SetSelected(nodes);
        key = VK_SUBTRACT;
        browser->TreeKeyDown(key);
        EXPECT_FALSE(nodes->Parent()->Expanded());
        // While the grid is being edited the tree does nothing.
        nodes->Parent()->Expand(false);
        // Mode 1 stands for editing. The root is expanded at this point, so a Return that was not
        // ignored would collapse it and fail the check below. The mode is put back before the
        // browser closes.
        browser->Grid->SetMode(1);
        t->SetSelected(model);
        key = VK_RETURN;
        browser->TreeKeyDown(key);
        EXPECT_TRUE(model->Expanded());
        browser->Grid->SetMode(0);
      },
      {mrCancel});
}

TEST_F(TableBrowserTest, RemovedResultsLeaveNothingPointingAtAFreedGrid) {
  OpenNodes(
      [&] {
        // A results category whose table is on show (ids of the result
        // tables have no grids yet: a node table stands in).
        TTreeView* t = browser->tvTablak;
        // The category is built by hand, with state index -1 on the heading and the table id on
        // the leaf. Id 2 lets ShowNode make a real grid for it. The builder must be told of the
        // root, since that is what the removal works from.
        TTreeNode* results = t->Items()->Add(nullptr, "results");
        results->SetStateIndex(-1);
        TTreeNode* leaf = t->Items()->AddChild(results, "table");
        leaf->SetStateIndex(2);
        leaf->OverlayIndex = 0;
        browser->Builder().ResultsRoot = results;
        browser->ShowNode(leaf);
        TTmrDrawGrid* shown = browser->Grid;
        ASSERT_EQ(leaf->Data, shown);
        const int32_t count = t->Items()->Count();
        TDBChangeSet changes{ckLinearResults};
        browser->ModelChanged(changes);
        EXPECT_TRUE(browser->ResultsRemoved());
        EXPECT_EQ(browser->Builder().ResultsRoot, nullptr);
        // Two nodes fewer: the category and its one table. The shown grid went with them, so the
        // browser must already point to its default grid and not to the freed one.
        EXPECT_EQ(t->Items()->Count(), count - 2);
        EXPECT_EQ(browser->Grid, browser->DefaultGrid);
        // Other changes leave the tree alone; the node table still opens.
        TDBChangeSet other{ckModified};
        browser->ModelChanged(other);
        EXPECT_EQ(t->Items()->Count(), count - 2);
        browser->ShowNode(browser->Builder().FindNode(2));
        EXPECT_NE(dynamic_cast<TCsptGrid*>(browser->Grid), nullptr);
      },
      {mrCancel});
}

TEST_F(TableBrowserTest, TheSelectionChoosesTheTable) {
  // Lines 1-2 trusses, 3-5 beams.
  const uint8_t kinds[] = {lkTruss, lkTruss, lkBeam, lkBeam, lkBeam};
  for (int32_t k = 0; k < 5; ++k) fixture::AddLine(Db(), k + 1, k + 2, kinds[k]);
  struct Case {
    std::vector<int64_t> lines;
    bool node;
    int32_t last;  // remembered before
    int32_t table;
  };
  const Case cases[] = {
      {{1, 3, 4}, false, 2, 5},   // more beams
      {{1, 2, 3}, false, 2, 4},   // more trusses
      {{1, 3}, false, 2, 4},      // a tie goes to the trusses
      {{}, true, 2, 2},           // nodes alone keep the last table
      {{}, false, 13, 13},        // nothing selected keeps it too
  };
  for (const Case& c : cases) {
    // The selection of the case before must go first, or its lines would be counted again.
    Db().SelectAll(false);
    for (int64_t l : c.lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
    if (c.node) Db().Nodes().SetFlag(1, kFlagsSelected, true);
    browser->LastTableId = c.last;
    responder.OnShowModal = [](TForm&) { return mrCancel; };
    browser->ShowForSelection();
    EXPECT_EQ(browser->LastTableId, c.table) << c.lines.size();
  }
}

// A result table of two components, made by the program's factory in
// place of the nodal displacement table.
class TProbeResultGrid : public TKVEGrid {
 public:
  // The two component ids come back as the ResultIds offered to the options hook, and they are why
  // the tests use flag lists of two entries.
  TProbeResultGrid(TComponent* owner, TKorvDataBase* db) : TKVEGrid(owner, db) {
    SetComponents({1, 2});
    TablaJelleg = tjElmozd;
  }
};

// Adds linear static results to the model, a factory that makes the probe grid for table 2000, and
// an options hook that answers from a queue. The base fixture's question queue is separate from
// the one here.
class TableBrowserResultsTest : public TableBrowserTest {
 protected:
  void SetUp() override {
    TableBrowserTest::SetUp();
    // Static results of one linear case: the tree has its results category.
    TKorvDataBase& db = Db();
    db.ClearChanges(TDBChangeSet::Range(ckAllResults, ckMaterialResults));
    const TEredmenyIndexRec one{1, 1};
    // The index block has to be in the result file before the static results are opened from that
    // file.
    db.ResultFile()->WriteBlock(rblk::kResultIndex, &one, sizeof one);
    db.ResultSets()->StatikaI->Open(*db.ResultFile());
    browser->Builder().ViewState = [] {
      TTextViewState s;
      s.AnalysisKind = 1;
      return s;
    };
    TableHooks().CreateTableGrid = [](int32_t id, TComponent* owner,
                                      TKorvDataBase* database) -> std::unique_ptr<TTmrDrawGrid> {
      if (id == 2000) return std::make_unique<TProbeResultGrid>(owner, database);
      return CreateModelTableGrid(id, owner, database);
    };
    // The options are recorded as offered, before the hook changes them. An empty queue refuses
    // and changes nothing. A queued refusal still fills in the flags and list mode, so a browser
    // that took them over despite the refusal would be caught.
    TableHooks().ResultOptions = [this](TResultOptions& o) {
      offered.push_back(o);
      if (answers.empty()) return false;
      const bool ok = answers.front();
      answers.erase(answers.begin());
      o.MinMaxFlags = {true, false};
      o.ListMode = 1;
      return ok;
    };
    TableHooks().PageChange = [this] { ++pageChanges; };
  }
  // These hooks hold a pointer to this fixture or make its probe grid, so they are cleared before
  // it goes. The remembered min/max choice is shared between tests and is cleared too.
  void TearDown() override {
    TableHooks().CreateTableGrid = nullptr;
    TableHooks().ResultOptions = nullptr;
    TableHooks().PageChange = nullptr;
    ClearMinMaxMemory();
    TableBrowserTest::TearDown();
  }
  std::vector<TResultOptions> offered;
  std::vector<bool> answers;
  int pageChanges = 0;
};

TEST_F(TableBrowserResultsTest, RefusedOptionsAtTheOpeningCloseTheBrowser) {
  const int32_t undo = UndoPosition();
  answers = {false};
  // Starts as true, so the check for false also proves that the round looked at the node.
  bool grid = true;
  int rounds = 0;
  responder.OnShowModal = [&](TForm&) {
    ++rounds;
    grid = browser->Builder().FindNode(2000)->Data != nullptr;
    // The close the opening posted.
    Application->ProcessMessages();
    // The round answers OK, yet Open must return mrCancel: the refusal decides the outcome, not
    // the modal result.
    return mrOk;
  };
  EXPECT_EQ(browser->Open(), mrCancel);
  EXPECT_EQ(rounds, 1);
  EXPECT_FALSE(grid);
  EXPECT_TRUE(browser->OptionsRefused());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_TRUE(offered[0].FirstOpening);
  EXPECT_EQ(offered[0].ResultIds, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(offered[0].Title.empty());
  EXPECT_EQ(UndoPosition(), undo);
}

TEST_F(TableBrowserResultsTest, AcceptedOptionsGoToTheTable) {
  struct Case {
    const char* name;
    bool hook;  // the options dialog is there
    std::vector<bool> flags;
    uint8_t listMode;
  };
  // With the dialog the table takes what the hook fills in. Without it the table opens unasked and
  // keeps its own settings, both flags set and list mode 2.
  const Case cases[] = {{"accepted", true, {true, false}, 1}, {"no dialog yet", false, {true, true}, 2}};
  for (const Case& c : cases) {
    // Nothing remembered from another table of the same ids.
    ClearMinMaxMemory();
    answers = {true};
    offered.clear();
    // The hook is not put back within the loop, so the case without it has to be the last.
    if (!c.hook) TableHooks().ResultOptions = nullptr;
    TProbeResultGrid* shown = nullptr;
    // Copied while the window is open, because the grids are freed when it closes. After that the
    // pointer is only compared with null.
    std::vector<bool> flags;
    uint8_t listMode = 0;
    responder.OnShowModal = [&](TForm&) {
      Application->ProcessMessages();
      shown = dynamic_cast<TProbeResultGrid*>(browser->Grid);
      if (shown) {
        flags = shown->MinMaxFlags;
        listMode = shown->ListMode;
      }
      return mrCancel;
    };
    // With -2 remembered, the opening goes to the result table in this fixture.
    browser->LastTableId = -2;
    browser->Open();
    ASSERT_NE(shown, nullptr) << c.name;
    EXPECT_EQ(flags, c.flags) << c.name;
    EXPECT_EQ(listMode, c.listMode) << c.name;
    EXPECT_EQ(offered.size(), c.hook ? 1u : 0u) << c.name;
  }
}

TEST_F(TableBrowserResultsTest, TheOptionsActionEditsTheShownResultTable) {
  // Accepted at the opening, then through the action: once accepted, once
  // refused (the table keeps what it had).
  answers = {true, true, false};
  std::vector<std::vector<bool>> flags;
  responder.OnShowModal = [&](TForm&) {
    Application->ProcessMessages();
    auto* shown = dynamic_cast<TProbeResultGrid*>(browser->Grid);
    EXPECT_NE(shown, nullptr);
    // The lambda returns a value, so ASSERT cannot be used here; the check and the return do its
    // work.
    if (!shown) return mrCancel;
    // Marks the table with values the hook never gives. The first pass is offered {false, false}
    // and accepted, leaving {true, false}. The second is offered {false, true} and refused, and
    // must leave {false, true}.
    shown->MinMaxFlags = {false, false};
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(browser->acEredmMegj->Visible());
      browser->acEredmMegj->Execute();
      flags.push_back(shown->MinMaxFlags);
      shown->MinMaxFlags = {false, true};
    }
    return mrCancel;
  };
  browser->LastTableId = -2;
  browser->Open();
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_TRUE(offered[0].FirstOpening);
  EXPECT_FALSE(offered[1].FirstOpening);
  EXPECT_EQ(offered[1].MinMaxFlags, (std::vector<bool>{false, false}));
  EXPECT_EQ(offered[2].MinMaxFlags, (std::vector<bool>{false, true}));
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0], (std::vector<bool>{true, false}));
  EXPECT_EQ(flags[1], (std::vector<bool>{false, true}));
}

TEST_F(TableBrowserResultsTest, RefusedOptionsLaterKeepTheTableShownBefore) {
  OpenNodes(
      [&] {
        TTmrDrawGrid* nodes = browser->Grid;
        ASSERT_NE(dynamic_cast<TCsptGrid*>(nodes), nullptr);
        answers = {false};
        TTreeNode* results = browser->Builder().FindNode(2000);
        browser->ShowNode(results);
        // A refused table leaves no grid on its node, so the next ShowNode builds it and asks
        // again, which makes two offers in all.
        EXPECT_EQ(results->Data, nullptr);
        EXPECT_EQ(browser->Grid, nodes);
        EXPECT_TRUE(nodes->Visible());
        // Accepted the second time: the result table is shown.
        answers = {true};
        browser->ShowNode(results);
        EXPECT_NE(dynamic_cast<TProbeResultGrid*>(browser->Grid), nullptr);
        EXPECT_EQ(offered.size(), 2u);
      },
      {mrCancel});
}

TEST_F(TableBrowserResultsTest, RemovedResultsRestartThePageAfterClosing) {
  struct Case {
    bool removed;
    int pageChanges;
  };
  // The first case closes without a removal and must not restart the page, so the single restart
  // in the second comes from the removal alone.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    pageChanges = 0;
    answers = {true};
    bool freed = false;
    responder.OnShowModal = [&](TForm&) {
      Application->ProcessMessages();
      if (c.removed) {
        // The result table on show goes with its category; the window
        // falls back to its own grid.
        TDBChangeSet changes{ckLinearResults};
        browser->ModelChanged(changes);
        freed = browser->Grid == browser->DefaultGrid;
        // The restart must wait: while the window is open the count is still 0, and it reaches 1
        // only after Open has returned.
        EXPECT_EQ(pageChanges, 0);
      }
      return mrCancel;
    };
    browser->LastTableId = -2;
    browser->Open();
    EXPECT_EQ(freed, c.removed);
    EXPECT_EQ(pageChanges, c.pageChanges);
  }
}

}  // namespace
