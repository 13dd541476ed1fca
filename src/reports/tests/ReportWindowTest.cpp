// The report maker window: its rules as data (names, moves and drops, the
// node selected after a delete, the tree rows), and the window itself over a
// model view desktop: the default report, the name dialog, deleting, moving,
// one undo step per opening (OK keeps it, Cancel and a failure half way
// restore every record and the current report; with undo recording off
// Cancel keeps the changes and the window says so), a store that could not
// be read, and the RTF command with a missing template.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Composer.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/PrintDialogSettings.h"
#include "reports/Printer.h"
#include "reports/ReportEditor.h"
#include "reports/ReportPreview.h"
#include "reports/ReportItemMoves.h"
#include "reports/ReportNames.h"
#include "reports/ReportTemplateDialog.h"
#include "reports/ReportTree.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/TablePrintDialog.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmTablaFormatum.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// ---- The rules as data -------------------------------------------------------------------------

TEST(ReportWindowRules, MovesUpAndDown) {
  // Tree order: report 2 (3 items), report 1 (2 items), report 3 (empty).
  const std::vector<TReportSlot> slots = {{2, 3}, {1, 2}, {3, 0}};
  // A slot is a report number with its item count. Within one report toPosition is the final place
  // of the item; across reports it is the number of items in front of it. So item 1 of report 1
  // moved up behind the three items of report 2 has toPosition 3 and selectPosition 4.
  struct Case {
    const char* what;
    bool up;
    int32_t r, a;
    bool valid;
    int32_t toReport, toPosition, selectReport, selectPosition;
  } cases[] = {
      {"up inside a report", true, 2, 3, true, 2, 2, 2, 2},
      {"first item up goes to the end of the report above", true, 1, 1, true, 2, 3, 2, 4},
      {"first item of the first report stays", true, 2, 1, false, 0, 0, 0, 0},
      {"down inside a report", false, 2, 1, true, 2, 2, 2, 2},
      {"last item down becomes the first of the report below", false, 2, 3, true, 1, 0, 1, 1},
      {"into an empty report below", false, 1, 2, true, 3, 0, 3, 1},
      {"an item that does not exist", false, 1, 3, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TReportMove m = c.up ? ReportMoveUp(slots, c.r, c.a) : ReportMoveDown(slots, c.r, c.a);
    EXPECT_EQ(m.Valid, c.valid) << c.what;
    // A refused move promises nothing about its other fields, so the zeros in those rows are
    // fillers that are not compared.
    if (!c.valid) continue;
    EXPECT_EQ(m.ToReport, c.toReport) << c.what;
    EXPECT_EQ(m.ToPosition, c.toPosition) << c.what;
    EXPECT_EQ(m.SelectReport, c.selectReport) << c.what;
    EXPECT_EQ(m.SelectPosition, c.selectPosition) << c.what;
  }
  // The last item of the last report stays.
  EXPECT_FALSE(ReportMoveDown({{2, 3}, {1, 2}}, 1, 2).Valid);
}

TEST(ReportWindowRules, Drops) {
  // Tree order by name: report 3 first, then 1, then 2; report 3 has the
  // highest number although it is shown first.
  const std::vector<TReportSlot> slots = {{3, 2}, {1, 4}, {2, 3}};
  // The same two meanings of toPosition hold for drops. Empty space leads to report 3, the highest
  // number, whose two items give toPosition 2 and selection 3, though report 2 is the last one
  // shown. A drop within its own report gives the final place, so both numbers are equal.
  struct Case {
    const char* what;
    int32_t r, a;
    TReportDropKind kind;
    int32_t targetReport, targetPosition;
    bool valid;
    int32_t toReport, toPosition, selectPosition;
  } cases[] = {
      {"on empty space: appended to the highest report", 1, 2, TReportDropKind::OnEmpty, 0, 0, true, 3, 2, 3},
      {"on another, non-empty report: after its first item", 1, 2, TReportDropKind::OnReport, 2, 0, true, 2, 1, 2},
      {"on its own report: first", 1, 3, TReportDropKind::OnReport, 1, 0, true, 1, 1, 1},
      {"on an item of its own report: its place", 1, 1, TReportDropKind::OnItem, 1, 3, true, 1, 3, 3},
      {"on an item of another report: after it", 1, 1, TReportDropKind::OnItem, 2, 2, true, 2, 2, 3},
      {"on itself: nothing", 1, 2, TReportDropKind::OnItem, 1, 2, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TReportMove m = ReportDropMove(slots, c.r, c.a, c.kind, c.targetReport, c.targetPosition);
    EXPECT_EQ(m.Valid, c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_EQ(m.ToReport, c.toReport) << c.what;
    EXPECT_EQ(m.ToPosition, c.toPosition) << c.what;
    EXPECT_EQ(m.SelectReport, c.toReport) << c.what;
    EXPECT_EQ(m.SelectPosition, c.selectPosition) << c.what;
  }
}

TEST(ReportWindowRules, SelectionAfterADelete) {
  struct Case {
    int32_t count, a, expected;
  } cases[] = {{3, 2, 2}, {2, 3, 2}, {0, 1, 0}, {1, 1, 1}, {4, 1, 1}};
  // The expected value is the smaller of the items left and the deleted position. With 3 left
  // after deleting item 2 the selection stays at 2; with 2 left after deleting item 3 it falls
  // back to 2. With none left it is 0, the node of the report itself.
  for (const Case& c : cases)
    EXPECT_EQ(ReportPositionAfterDelete(c.count, c.a), c.expected) << c.count << " left, deleted " << c.a;
}

// A model with the report store and the program's texts.
class ReportWindowStoreTest : public ::testing::Test {
 protected:
  ReportWindowStoreTest() {
    // factory_ was initialised before this body runs, so the destructor can put the earlier
    // factory back. The report store is installed before Create so that the model is created with
    // it in place.
    InstallReportStore();
    db.Create();
  }
  ~ReportWindowStoreTest() override { owners::ReportStoreFactory = factory_; }
  TReporter& store() { return *ModelReporter(db); }

  TProgramTextsOpen texts;

 private:
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;

 protected:
  TKorvDataBase db;
};

TEST_F(ReportWindowStoreTest, NamesAreChecked) {
  store().AddReport("Statics");
  const std::string longName(40, 'x');
  // The stored name has 32 letters and the one checked below has 40. They clash only if the check
  // cuts the long name before it compares.
  store().AddReport(longName.substr(0, 32));
  struct Case {
    const char* what;
    std::string name;
    int32_t expected;
  } cases[] = {
      {"empty", "", kReportNameEmptyText},
      {"blanks only", "   ", kReportNameEmptyText},
      {"the same name", "Statics", kReportNameExistsText},
      {"another letter case", "sTATICS", kReportNameExistsText},
      {"longer than 32 characters, the same once cut", longName, kReportNameExistsText},
      {"a new name", "Dynamics", 0},
      {"a new name with blanks around", " Dynamics ", 0},
  };
  // Zero means the name is accepted; a refusal returns the constant for its reason.
  for (const Case& c : cases) EXPECT_EQ(CheckReportName(store(), c.name), c.expected) << c.what;
}

// Numbers follow creation, so Beta is report 1 and Alpha is report 2, while the rows follow the
// names. Alpha must therefore come first and still carry its own number, which is what the
// commands need to reach the right report.
TEST_F(ReportWindowStoreTest, TreeRowsFollowTheSortedNamesAndTheItemKinds) {
  const int32_t b = store().AddReport("Beta");
  const int32_t a = store().AddReport("Alpha");
  store().AddPageBreak(b, 0);
  const int32_t key = store().RTFManager().AddRtf("{\\rtf1 Foundations}", "Foundations", 1);
  store().AppendItem(b, TReportItemRec{rikText, key, {}});
  store().AddPicture(b, 2, 0, "/nowhere/gone.bmp", "Gone", 0, 0, 0);
  const std::vector<TReportTreeReport> rows = ReportTreeRows(store());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Report, a);
  EXPECT_EQ(rows[0].Caption, "Alpha");
  EXPECT_TRUE(rows[0].Items.empty());
  EXPECT_EQ(rows[1].Report, b);
  ASSERT_EQ(rows[1].Items.size(), 3u);
  // Page break, text and picture, in the order of the items of Beta. The state and the image of a
  // row use the same index.
  const int32_t states[] = {1, 3, 4};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[1].Items[i].Position, int32_t(i) + 1);
    EXPECT_EQ(rows[1].Items[i].StateIndex, states[i]);
    EXPECT_EQ(rows[1].Items[i].ImageIndex, states[i]);
  }
  EXPECT_EQ(rows[1].Items[1].Caption, "Foundations");
  EXPECT_FALSE(rows[1].Items[1].SourceMissing);
  EXPECT_TRUE(rows[1].Items[2].SourceMissing) << "a picture whose file is gone is drawn in red";
}

// ---- The window --------------------------------------------------------------------------------

// Everything the store holds, as text: reports with their items, text
// blocks, snapshots, pictures and the current report.
std::string ReportWindowDump(TReporter& s) {
  // Reports, items and records are numbered from 1. Two dumps taken before and after a step are
  // compared as strings, so one comparison covers the order of the items, the keys they refer to
  // and the contents of the records.
  std::ostringstream o;
  o << "current " << s.CurrentReport() << "\n";
  for (int32_t r = 1; r <= s.ReportCount(); ++r) {
    o << "report " << r << " '" << s.GetReportName(r) << "':";
    for (int32_t i = 1; i <= s.ItemCount(r); ++i) o << " " << int(s.GetItemKind(r, i)) << "/" << s.GetItemKey(r, i);
    o << "\n";
  }
  TRTFManager& texts = s.RTFManager();
  for (int32_t b = 1; b <= texts.BlockCount(); ++b)
    o << "text " << b << " " << texts.GetStyle(b) << " " << texts.GetRtf(b) << "\n";
  TGridManager& grids = s.GridManager();
  for (int32_t g = 1; g <= int32_t(grids.Count()); ++g) {
    TSnapshotRec rec{};
    grids.GetInfo(g, rec);
    o << "table " << g << " " << rec.TableId << " '" << grids.GetTitle(g) << "' '" << grids.GetRemark(g) << "' "
      << int(rec.TitleRequired) << "\n";
  }
  TImageManager& pictures = s.ImageManager();
  for (int32_t p = 1; p <= pictures.PictureCount(); ++p)
    o << "picture " << p << " " << pictures.GetFileName(p) << " '" << pictures.GetCaption(p) << "' "
      << pictures.GetWidth(p) << "x" << pictures.GetHeight(p) << " " << int(pictures.GetAlignment(p)) << "\n";
  return o.str();
}

// The error and question hooks are lambdas that capture nothing, so what they read and write lives
// in function statics. These outlast a test, and SetUp has to clear all three or a test would see
// what an earlier one left.
std::deque<bool>& ReportWindowAnswers() {
  static std::deque<bool> answers;
  return answers;
}
std::vector<std::string>& ReportWindowQuestions() {
  static std::vector<std::string> texts;
  return texts;
}
std::vector<std::string>& ReportWindowErrors() {
  static std::vector<std::string> texts;
  return texts;
}

class ReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallReportStore();
    CreateQuantityObjects();
    CreateTaskManager();
    ReportWindowAnswers().clear();
    ReportWindowQuestions().clear();
    ReportWindowErrors().clear();
    ShowErrorProc = [](const std::string& text) { ReportWindowErrors().push_back(text); };
    AskQuestionProc = [](const std::string& text) {
      ReportWindowQuestions().push_back(text);
      // With no answer queued the question is answered No. A test that wants a deletion to happen
      // has to queue a true or switch the confirmation off first.
      if (ReportWindowAnswers().empty()) return false;
      const bool yes = ReportWindowAnswers().front();
      ReportWindowAnswers().pop_front();
      return yes;
    };
    // The whole set of hooks is copied before one is replaced. The new one captures this fixture,
    // so TearDown must put the copy back before the fixture is destroyed, or a later name dialog
    // would call into freed memory.
    savedHooks_ = TableHooks();
    TableHooks().InputFields = [this](const std::string& text, const std::vector<std::string>& fields,
                                      std::vector<std::string>& values) {
      inputTexts.push_back(text);
      // Each opening of the dialog uses up one typed name. When none is left it answers Cancel,
      // which also ends the repeated asking after a refused name.
      if (typedNames.empty()) return int32_t(mrCancel);
      EXPECT_EQ(fields.size(), 1u);
      values = {typedNames.front()};
      typedNames.pop_front();
      return int32_t(mrOk);
    };
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
  }
  void TearDown() override {
    // The form goes first, with the desktop it owns, while the hooks and the managers made in
    // SetUp still exist.
    delete form;
    TableHooks() = savedHooks_;
    ShowErrorProc = nullptr;
    AskQuestionProc = nullptr;
    FreeTaskManager();
    FreeQuantityObjects();
    owners::ReportStoreFactory = factory_;
  }
  TReporter& store() { return *ModelReporter(*desktop->Database); }

  // Opens the window, lets it finish its set-up, runs steps on it and
  // closes it with the result steps answer.
  int32_t Open(const std::function<int32_t(TfrmReport&)>& steps) {
    // Showing a form modally calls this function instead of waiting for a user, so the steps run
    // while ShowReportWindow is still on the stack. It holds steps by reference and can serve the
    // report window only as long as Open is running.
    responder.OnShowModal = [&](TForm& f) -> int {
      if (auto* w = dynamic_cast<TfrmReport*>(&f)) {
        Application->ProcessMessages();
        EXPECT_EQ(frmReport, w);
        return steps(*w);
      }
      // Forms that the report window opens itself go to the handler of the test, or are cancelled
      // when there is none.
      return dialogs ? dialogs(f) : int(mrCancel);
    };
    return ShowReportWindow(form, *desktop);
  }

  // A report with a page break, a table snapshot, a text and a picture.
  void MakeReports() {
    // Later tests rely on these numbers. Report 1, "Statics", holds a page break, a table, a text
    // and a picture as items 1 to 4; report 2, "Dynamics", holds one page break. The tree sorts by
    // name and so shows report 2 above report 1.
    TReporter& s = store();
    // The cover text is stored before the others, so the text blocks of the reports come after it.
    s.RTFManager().AddRtf("{\\rtf1 Cover}", "Cover", kCoverTextStyle);
    const int32_t a = s.AddReport("Statics");
    s.AddPageBreak(a, 0);
    TSnapshotRec rec{};
    TGridInfoRec info;
    const int32_t table = s.GridManager().AddSnapshot(rec, info, "Nodal displacements", "Load case 1", "");
    s.AppendItem(a, TReportItemRec{rikTable, table, {}});
    const int32_t key = s.RTFManager().AddRtf("{\\rtf1 Foundations}", "Foundations", 1);
    s.AppendItem(a, TReportItemRec{rikText, key, {}});
    s.AddPicture(a, 3, 0, "view.bmp", "Front view", 120, 80, 2);
    const int32_t b = s.AddReport("Dynamics");
    s.AddPageBreak(b, 0);
    s.SetCurrentReport(a);
    // Building the reports changes the store. Clearing the flag lets a test tell whether the
    // window left a change behind.
    s.SetModified(false);
  }

  TProgramTextsOpen texts;
  TTestResponder responder;
  // Called for modal forms other than the report window. Left empty, it means they are cancelled.
  std::function<int(TForm&)> dialogs;
  std::deque<std::string> typedNames;
  // One entry for each opening of the name dialog, so its size shows how often the dialog came up,
  // or that it did not.
  std::vector<std::string> inputTexts;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

 private:
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;
  TTableHooks savedHooks_;
};

TEST_F(ReportWindowTest, AModelWithoutReportsGetsTheDefaultReportSelected) {
  Open([&](TfrmReport& w) -> int32_t {
    EXPECT_EQ(store().ReportCount(), 1);
    EXPECT_EQ(store().GetReportName(1), ProgramText(5238));
    EXPECT_NE(w.tvReport->Selected(), nullptr);
    EXPECT_EQ(w.CurrentReport(), 1);
    // Position 0 stands for the node of the report itself; its items count from 1.
    EXPECT_EQ(w.CurrentPosition(), 0);
    EXPECT_EQ(w.Caption(), ProgramText(5236) + " - " + ProgramText(5238));
    return int32_t(mrOk);
  });
}

TEST_F(ReportWindowTest, TheNameDialogRefusesEmptyAndExistingNamesAndCutsLongOnes) {
  MakeReports();
  // The name has 44 characters. Cut to 32 it becomes "Reinforced concrete beams of the".
  const std::string longName = "Reinforced concrete beams of the first floor";
  // Blanks are refused as empty and "sTATICS" as a name in use, whatever its letter case. The
  // third name is accepted, which makes three dialogs and two errors.
  typedNames = {"  ", "sTATICS", longName};
  Open([&](TfrmReport& w) -> int32_t {
    w.acAddReport->Execute();
    return int32_t(mrOk);
  });
  ASSERT_EQ(ReportWindowErrors().size(), 2u);
  // The error hook gets one string in which a bar separates two program texts; this comparison
  // covers both.
  EXPECT_EQ(ReportWindowErrors()[0], ProgramText(471) + "|" + ProgramText(5294));
  EXPECT_EQ(ReportWindowErrors()[1], ProgramText(471) + "|" + FormatTextArgs(ProgramText(5293), {"sTATICS"}));
  EXPECT_EQ(inputTexts.size(), 3u) << "the dialog opens again after each refusal";
  ASSERT_EQ(store().ReportCount(), 3);
  EXPECT_EQ(store().GetReportName(3), longName.substr(0, 32));
  EXPECT_EQ(store().CurrentReport(), 3) << "the new report is current";
}

TEST_F(ReportWindowTest, RenamingToItsOwnNameIsRefused) {
  MakeReports();
  // The name check runs over the renamed report as well, so its own name counts as taken. No
  // second name is queued, so the dialog that follows the refusal is cancelled and the name stays.
  typedNames = {"Statics"};
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 0);
    w.acRename->Execute();
    return int32_t(mrOk);
  });
  ASSERT_EQ(ReportWindowErrors().size(), 1u);
  EXPECT_EQ(ReportWindowErrors()[0], ProgramText(471) + "|" + FormatTextArgs(ProgramText(5293), {"Statics"}));
  EXPECT_EQ(store().GetReportName(1), "Statics");
}

TEST_F(ReportWindowTest, DeletingTheOnlyReportLeavesANewDefaultReport) {
  store().AddReport("Only");
  store().AddPageBreak(1, 0);
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 0);
    // This command does nothing while a single report is left, and it must not ask either. The
    // general delete command below does accept the last report and puts a default one in its
    // place.
    w.acReportDelete->Execute();
    EXPECT_EQ(store().ReportCount(), 1) << "the report command keeps the last report";
    EXPECT_TRUE(ReportWindowQuestions().empty());
    ReportWindowAnswers() = {true};
    w.SelectItem(1, 0);
    w.acDelete->Execute();
    EXPECT_EQ(ReportWindowQuestions().size(), 1u) << "deleting a report is always confirmed";
    EXPECT_EQ(store().ReportCount(), 1);
    EXPECT_EQ(store().GetReportName(1), ProgramText(5238));
    // The deleted report had a page break, so an empty report 1 shows that it was replaced and not
    // just renamed.
    EXPECT_EQ(store().ItemCount(1), 0);
    return int32_t(mrOk);
  });
}

TEST_F(ReportWindowTest, DeletingItemsSelectsTheNextOneAndAsksOnlyWhenConfirming) {
  MakeReports();
  Open([&](TfrmReport& w) -> int32_t {
    // The single No is used up by the first deletion. The later ones succeed with an empty queue
    // only because the confirmation is off by then.
    ReportWindowAnswers() = {false};
    EXPECT_TRUE(w.SelectItem(1, 2));
    w.acDelete->Execute();
    EXPECT_EQ(store().ItemCount(1), 4) << "No keeps the item";
    EXPECT_EQ(ReportWindowQuestions().size(), 1u);
    if (!ReportWindowQuestions().empty()) {
      EXPECT_NE(ReportWindowQuestions()[0].find("Nodal displacements"), std::string::npos);
    }
    w.miConfirmDeleteClick(nullptr);
    EXPECT_FALSE(w.FConfirmDelete);
    // Item 2 is still the table. Deleting it leaves three items and the text moves up to position
    // 2. Deleting the picture at position 3 then leaves two, so the selection falls back to 2.
    w.SelectItem(1, 2);
    w.acDelete->Execute();
    EXPECT_EQ(ReportWindowQuestions().size(), 1u) << "without confirmation no question";
    EXPECT_EQ(store().ItemCount(1), 3);
    EXPECT_EQ(w.CurrentPosition(), 2) << "the item that took its place";
    w.SelectItem(1, 3);
    w.acDelete->Execute();
    EXPECT_EQ(w.CurrentPosition(), 2) << "after the last one, the one before it";
    w.SelectItem(2, 1);
    w.acDelete->Execute();
    EXPECT_EQ(w.CurrentReport(), 2);
    EXPECT_EQ(w.CurrentPosition(), 0) << "an emptied report: its node";
    return int32_t(mrOk);
  });
}

TEST_F(ReportWindowTest, MovingUpAndDownCrossesReports) {
  MakeReports();
  Open([&](TfrmReport& w) -> int32_t {
    // Tree order by name: "Dynamics" (2) above "Statics" (1).
    w.SelectItem(1, 1);
    // The page break leaves "Statics" at the top and lands behind the only item of "Dynamics", at
    // position 2. The next click brings it to position 1, and the one after that finds no report
    // above and changes nothing.
    w.sbFelClick(nullptr);
    EXPECT_EQ(store().ItemCount(2), 2);
    EXPECT_EQ(store().ItemCount(1), 3);
    EXPECT_EQ(w.CurrentReport(), 2);
    EXPECT_EQ(w.CurrentPosition(), 2);
    w.sbFelClick(nullptr);
    w.sbFelClick(nullptr);
    EXPECT_EQ(w.CurrentPosition(), 1);
    EXPECT_EQ(store().ItemCount(2), 2) << "the first item of the first report stays";
    w.SelectItem(2, 2);
    // The last item of "Dynamics" goes down to the front of "Statics", which has four items again.
    w.sbLeClick(nullptr);
    EXPECT_EQ(store().ItemCount(1), 4);
    EXPECT_EQ(w.CurrentReport(), 1);
    EXPECT_EQ(w.CurrentPosition(), 1);
    return int32_t(mrOk);
  });
}

// Every node of the tree in order: level, caption, data, images and
// whether it is expanded.
std::vector<std::string> ReportWindowTreeDump(TfrmReport& w) {
  std::vector<std::string> dump;
  // GetNext walks into the children of a node before its next sibling, so the report nodes and
  // their item nodes come out in the order of the tree.
  for (TTreeNode* n = w.tvReport->Items()->GetFirstNode(); n; n = n->GetNext()) {
    std::ostringstream line;
    line << n->Level() << " " << n->Text() << " #" << reinterpret_cast<intptr_t>(n->Data) << " s" << n->StateIndex()
         << " i" << n->ImageIndex() << " si" << n->SelectedIndex() << (n->Expanded() ? " +" : "")
         << " c" << n->Count();
    dump.push_back(line.str());
  }
  return dump;
}

TEST_F(ReportWindowTest, MovesAndDeletesLeaveTheTreeAsAFullRefillMakesIt) {
  MakeReports();
  TReporter& s = store();
  const int32_t c = s.AddReport("Cover notes");
  for (const char* text : {"First", "Second", "Third"}) {
    const int32_t key = s.RTFManager().AddRtf(std::string("{\\rtf1 ") + text + "}", text, 1);
    s.AppendItem(c, TReportItemRec{rikText, key, {}});
  }
  // Position 1 puts the picture behind "First", so "Cover notes" starts as First, Plan, Second,
  // Third.
  s.AddPicture(c, 1, 0, "plan.bmp", "Plan", 0, 0, 0);
  s.SetModified(false);
  Open([&](TfrmReport& w) -> int32_t {
    // Tree order: "Cover notes" (3), "Dynamics" (2), "Statics" (1).
    struct Step {
      const char* what;
      int32_t r, p;
      std::function<void()> act;
      int32_t selR, selP;
    };
    // The steps build on each other, so their order and positions belong together. The page break
    // of "Dynamics" goes up to place 5 of "Cover notes", back, and then into "Statics", which
    // makes its picture item 5. Deleting that picture leaves four items, and "Dynamics" is by then
    // empty for the step that moves into it.
    const std::vector<Step> steps = {
        {"down within a report", 3, 1, [&] { w.sbLeClick(nullptr); }, 3, 2},
        {"up out of the first item of a report", 2, 1, [&] { w.sbFelClick(nullptr); }, 3, 5},
        {"down out of the last item of a report", 3, 5, [&] { w.sbLeClick(nullptr); }, 2, 1},
        {"down into the next report", 2, 1, [&] { w.sbLeClick(nullptr); }, 1, 1},
        {"a text deleted", 3, 2, [&] { w.acDelete->Execute(); }, 3, 2},
        {"a picture deleted", 1, 5, [&] { w.acDelete->Execute(); }, 1, 4},
        {"up into an empty report", 1, 1, [&] { w.sbFelClick(nullptr); }, 2, 1},
        {"the last item of a report deleted", 2, 1, [&] { w.acDelete->Execute(); }, 2, 0},
    };
    // No answers are queued, so with the confirmation on each delete step would be answered No.
    w.FConfirmDelete = false;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      EXPECT_TRUE(w.SelectItem(step.r, step.p));
      step.act();
      EXPECT_EQ(w.CurrentReport(), step.selR);
      EXPECT_EQ(w.CurrentPosition(), step.selP);
      // The dump has to be taken before FillTree, which builds the tree anew. If the two differ, a
      // command has changed the nodes in place in another way than a refill would.
      const std::vector<std::string> after = ReportWindowTreeDump(w);
      w.FillTree();
      EXPECT_EQ(after, ReportWindowTreeDump(w));
    }
    // The deleted picture's page wrote nothing into the record that took
    // its key (the plan of the first report).
    const int32_t plan = s.GetItemKey(3, 1);
    EXPECT_EQ(s.GetItemCaption(3, 1), "Plan");
    EXPECT_EQ(s.ImageManager().GetWidth(plan), 0);
    EXPECT_EQ(s.ImageManager().GetHeight(plan), 0);
    EXPECT_EQ(s.ImageManager().GetAlignment(plan), 0);
    return int32_t(mrOk);
  });
}

TEST_F(ReportWindowTest, OkKeepsTheChangesAsOneUndoStep) {
  MakeReports();
  const std::string before = ReportWindowDump(store());
  const int32_t stepsBefore = desktop->Database->UndoManager().StepCount();
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 1);
    w.acAddPageBreakExecute(nullptr);
    // Switches the confirmation off; otherwise the unanswered question would keep the item and the
    // test would cover one change instead of two.
    w.miConfirmDeleteClick(nullptr);
    w.SelectItem(2, 1);
    w.acDelete->Execute();
    return int32_t(mrOk);
  });
  const std::string after = ReportWindowDump(store());
  EXPECT_NE(after, before);
  // An added page break and a deleted one are two changes to the store, yet the step count may
  // rise by just one.
  EXPECT_EQ(desktop->Database->UndoManager().StepCount(), stepsBefore + 1);
  desktop->UndoStep();
  EXPECT_EQ(ReportWindowDump(store()), before) << "one undo brings every change back";
}

TEST_F(ReportWindowTest, TheCoverNeverOverwritesAnEngineersText) {
  const int32_t r = store().AddReport("Statics");
  // This is the first text block and it has the ordinary style 1. The window must tell a cover by
  // its style and not by its place as block 1.
  const int32_t key = store().RTFManager().AddRtf("{\\rtf1 Foundations}", "Foundations", 1);
  store().AppendItem(r, TReportItemRec{rikText, key, {}});
  Open([&](TfrmReport&) -> int32_t { return int32_t(mrOk); });
  EXPECT_EQ(store().RTFManager().GetRtf(key), "{\\rtf1 Foundations}");
  EXPECT_EQ(store().RTFManager().GetStyle(key), 1);
}

TEST_F(ReportWindowTest, TheCoverIsBuiltFromTheModelsHeaderLines) {
  desktop->Database->ProjectData.First.Set("Sports hall");
  desktop->Database->ProjectData.Second.Set("Roof girders");
  Open([&](TfrmReport&) -> int32_t { return int32_t(mrOk); });
  TRTFManager& texts = store().RTFManager();
  ASSERT_GE(texts.BlockCount(), 1);
  EXPECT_EQ(texts.GetStyle(1), kCoverTextStyle);
  // The block is loaded into a rich edit so that the search runs over plain text and not over RTF
  // codes. The edit lives on the stack and is gone before TearDown deletes the form that owns it.
  TRichEdit edit(form);
  edit.SetParent(form);
  ASSERT_TRUE(texts.LoadText(1, edit));
  const std::string text = edit.Text();
  EXPECT_NE(text.find("Sports hall"), std::string::npos) << text;
  EXPECT_NE(text.find("Roof girders"), std::string::npos) << text;
  EXPECT_NE(text.find(FormatTextArgs(DocumentText(649), {"7", "0", "2b"})), std::string::npos) << text;
}

TEST_F(ReportWindowTest, OpeningAndClosingWithoutChangesLeavesNoStep) {
  MakeReports();
  const int32_t stepsBefore = desktop->Database->UndoManager().StepCount();
  Open([&](TfrmReport&) -> int32_t { return int32_t(mrOk); });
  // The window builds the cover text when it opens, so the store may have been written to even
  // though no command ran. Neither a finished step nor a pending one may come of that.
  EXPECT_EQ(desktop->Database->UndoManager().StepCount(), stepsBefore) << "the cover text alone is no change";
  EXPECT_FALSE(desktop->Database->UndoManager().HasPending());
}

TEST_F(ReportWindowTest, CancelRestoresEveryRecordAndTheCurrentReport) {
  MakeReports();
  // The cover text as the window builds it, so that the comparison sees the
  // reports alone.
  Open([&](TfrmReport&) -> int32_t { return int32_t(mrCancel); });
  // Opening the window may have changed the current report, and the dump contains it, so it is set
  // to a known value before the dump is taken.
  store().SetCurrentReport(1);
  const std::string before = ReportWindowDump(store());
  typedNames = {"Wind"};
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 1);
    w.acAddPageBreakExecute(nullptr);
    // With the new page break at position 2 the table has moved to 3, followed by the text at 4
    // and the picture at 5.
    w.SelectItem(1, 3);
    w.teMegj->SetCaption("changed remark");
    // Writes the edited remark from the page into the record, so that Cancel has a changed table
    // to restore as well.
    w.CommitPage();
    w.miConfirmDeleteClick(nullptr);
    w.SelectItem(1, 4);
    w.acDelete->Execute();
    // The same position again: the text that stood here is gone and the picture has moved into its
    // place.
    w.SelectItem(1, 4);
    w.acDelete->Execute();
    w.acAddReport->Execute();
    w.SelectItem(2, 0);
    // Position 0 selects the whole of "Dynamics", so its items are copied to the end of report 1.
    w.CopySelectionTo(1);
    // Makes sure the steps did change the store; without it the comparison after Cancel could pass
    // with nothing to restore.
    EXPECT_NE(ReportWindowDump(store()), before);
    return int32_t(mrCancel);
  });
  EXPECT_EQ(ReportWindowDump(store()), before);
  EXPECT_FALSE(store().Modified());
}

TEST_F(ReportWindowTest, AFailureHalfWayRestoresTheReports) {
  MakeReports();
  Open([&](TfrmReport&) -> int32_t { return int32_t(mrCancel); });
  const std::string before = ReportWindowDump(store());
  EXPECT_THROW(Open([&](TfrmReport& w) -> int32_t {
                 w.SelectItem(1, 2);
                 w.acAddPageBreakExecute(nullptr);
                 // The report is deleted in the store directly and not through a command of the
                 // window, so the restore has to cover changes the window did not make itself.
                 store().DeleteReport(2);
                 // Thrown inside the modal show, the exception passes through ShowReportWindow,
                 // which must restore the store and clear frmReport on its way out and still let
                 // the exception reach the caller.
                 throw std::runtime_error("failed half way");
               }),
               std::runtime_error);
  EXPECT_EQ(frmReport, nullptr);
  EXPECT_EQ(ReportWindowDump(store()), before);
}

TEST_F(ReportWindowTest, WithUndoRecordingOffCancelKeepsTheChangesAndSaysSo) {
  MakeReports();
  // Must come before Open, because the session of the window finds out at opening whether it can
  // record.
  desktop->SetUndoEnabled(false);
  Open([&](TfrmReport& w) -> int32_t {
    EXPECT_FALSE(w.FSession.Recording());
    EXPECT_NE(w.Caption().find(ProgramText(16081)), std::string::npos) << w.Caption();
    EXPECT_EQ(w.laNotice->Caption(), ProgramText(16081));
    w.SelectItem(1, 1);
    w.acAddPageBreakExecute(nullptr);
    return int32_t(mrCancel);
  });
  desktop->SetUndoEnabled(true);
  EXPECT_EQ(store().ItemCount(1), 5) << "Cancel keeps the changes";
}

TEST_F(ReportWindowTest, AStoreThatCouldNotBeReadOpensReadOnlyAndKeepsItsBlocks) {
  // Two reports whose runs overlap: the store refuses them.
  TReportRec reports[2]{};
  // Report 1 covers items 1 and 2 and report 2 covers item 2, so item 2 would belong to both.
  reports[0].First = 1;
  reports[0].Count = 2;
  reports[0].Name.Set("A");
  reports[1].First = 2;
  reports[1].Count = 1;
  reports[1].Name.Set("B");
  TReportItemRec items[2]{};
  TPackedFile damaged;
  damaged.Create();
  // The sections are written first to get a complete model file; the two damaged blocks are then
  // written into it under the numbers that hold the reports and their items.
  desktop->Database->WriteSections(damaged, nullptr, kWholeModelMask, false);
  damaged.WriteBlock(620, reports, int64_t(sizeof reports));
  damaged.WriteBlock(621, items, int64_t(sizeof items));
  bool fixed = false;
  desktop->Database->ReadSections(damaged, nullptr, kWholeModelMask, fixed, false);
  ASSERT_TRUE(store().LoadFailed());
  std::vector<std::string> warnings;
  // The warning hook captures nothing, so it reaches the local vector through a static pointer.
  // The hook is cleared again before the vector goes out of scope.
  static std::vector<std::string>* warned = nullptr;
  warned = &warnings;
  ShowWarningProc = [](const std::string& text, int32_t) { warned->push_back(text); };
  // A name is ready, so an empty inputTexts afterwards shows that the dialog did not open, and not
  // that it was cancelled.
  typedNames = {"New"};
  Open([&](TfrmReport& w) -> int32_t {
    EXPECT_TRUE(w.FReadOnly);
    EXPECT_NE(w.Caption().find(ProgramText(16080)), std::string::npos);
    w.acAddReport->Execute();
    w.acAddPageBreakExecute(nullptr);
    w.acDelete->Execute();
    return int32_t(mrOk);
  });
  ShowWarningProc = nullptr;
  // One warning covers the opening and the three commands that did nothing.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(ProgramText(16080)), std::string::npos);
  EXPECT_TRUE(inputTexts.empty()) << "nothing that changes the store runs";
  TPackedFile written;
  written.Create();
  desktop->Database->WriteSections(written, nullptr, kWholeModelMask, false);
  // Writing the model again has to give both blocks back byte for byte, so that saving does not
  // destroy reports the program could not read. Sizes are compared before contents.
  for (const uint16_t id : {uint16_t(620), uint16_t(621)}) {
    int64_t a = 0, b = 0;
    const int64_t pa = written.FindBlock(id, a), pb = damaged.FindBlock(id, b);
    ASSERT_GT(pa, 0);
    ASSERT_EQ(a, b);
    std::string x(size_t(a), '\0'), y(size_t(b), '\0');
    written.GetRange(pa, a, x.data());
    damaged.GetRange(pb, b, y.data());
    EXPECT_EQ(x, y) << "block " << id;
  }
}

TEST_F(ReportWindowTest, AMissingTemplateAsksUntilCancelAndThenWritesNothing) {
  MakeReports();
  int32_t templateDialogs = 0;
  dialogs = [&](TForm& f) -> int {
    auto* t = dynamic_cast<TfrmSablon*>(&f);
    if (!t) return mrCancel;
    ++templateDialogs;
    // The first dialog gets OK with a path that does not exist, which brings an error and a second
    // dialog. Cancelling that one leaves the template at the missing file set below.
    if (templateDialogs == 1) {
      t->eTemp->SetCaption("/no/such/folder/Template.rtf");
      return mrOk;
    }
    return mrCancel;
  };
  bool asked = false;
  Open([&](TfrmReport& w) -> int32_t {
    w.FReporter->TemplateFile = "/no/such/folder/Missing.rtf";
    // Would be asked for the name of the output file. It only records the call, because without a
    // template the command must stop before that point.
    w.FReporter->OnAskFileName = [&](TReporter*, const std::string&, std::string&) {
      asked = true;
      return false;
    };
    w.acRTFExecute(nullptr);
    return int32_t(mrCancel);
  });
  EXPECT_EQ(templateDialogs, 2) << "the dialog opens again after a name that does not exist";
  EXPECT_FALSE(asked) << "no RTF output is started";
  ASSERT_EQ(ReportWindowErrors().size(), 3u);
  // The first error names the path typed in the dialog. After Cancel the other two name the
  // template that was still set, first as a file not found and then in the message of the RTF
  // command.
  EXPECT_EQ(ReportWindowErrors()[0], ProgramText(5494) + "|" +
                                         FormatTextArgs(ProgramText(5495), {"/no/such/folder/Template.rtf"}));
  EXPECT_EQ(ReportWindowErrors()[1], ProgramText(5494) + "|" +
                                         FormatTextArgs(ProgramText(5495), {"/no/such/folder/Missing.rtf"}));
  EXPECT_EQ(ReportWindowErrors()[2], ProgramText(16084) + "|" +
                                         FormatTextArgs(ProgramText(16083), {"/no/such/folder/Missing.rtf"}));
}

}  // namespace

namespace {

TEST_F(ReportWindowTest, TextsAreWrittenAndEditedInTheEditor) {
  MakeReports();
  dialogs = [&](TForm& f) -> int {
    auto* editor = dynamic_cast<TfrmEditor*>(&f);
    if (!editor) return mrCancel;
    // One handler serves both openings of the editor. A new text has to start empty, and an
    // existing one has to bring its text and style along.
    if (editor->FNewText) {
      EXPECT_EQ(editor->reText->Text(), "");
      editor->reText->SetText("Wind on the hall");
      editor->coStyles->SetItemIndex(1);
    } else {
      EXPECT_EQ(editor->reText->Text(), "Foundations") << "the shown text is edited";
      EXPECT_EQ(editor->FStyle, 1);
      editor->reText->SetText("Foundations of the hall");
      editor->coStyles->SetItemIndex(2);
    }
    return mrOk;
  };
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 1);
    w.acAddTextExecute(nullptr);
    EXPECT_EQ(store().ItemCount(1), 5);
    EXPECT_EQ(store().GetItemKind(1, 2), rikText);
    EXPECT_EQ(store().GetItemCaption(1, 2), "Wind on the hall");
    EXPECT_EQ(store().RTFManager().GetStyle(store().GetItemKey(1, 2)), 1);
    EXPECT_EQ(w.CurrentPosition(), 2) << "the new text is selected";
    // The new text was inserted at position 2, so "Foundations" has moved from 3 to 4.
    w.SelectItem(1, 4);
    EXPECT_EQ(w.Notebook1->PageIndex(), rpText);
    w.btnEditClick(nullptr);
    EXPECT_EQ(store().GetItemCaption(1, 4), "Foundations of the hall");
    EXPECT_EQ(store().RTFManager().GetStyle(store().GetItemKey(1, 4)), 2);
    EXPECT_EQ(w.tvReport->Selected()->Text(), "Foundations of the hall") << "the node follows in place";
    return int32_t(mrOk);
  });
}

}  // namespace

namespace {

// The window with the test print server as the printer.
class ReportWindowPrintTest : public ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    // The settings go to a file in a scratch folder, so printing tests neither read nor change
    // those of the user.
    settings_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = settings_.get();
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    // The list of printers is read again now that the test server is running; without this the
    // program could still hold an older list.
    Printer().Refresh();
    ASSERT_TRUE(Printer().AnyPrinterReady());
    // The print dialog settings are global and outlast a test, so each test starts from the
    // defaults.
    ResetPrintDialogSettings();
  }
  void TearDown() override {
    // The global pointer is cleared before the object it points to is freed.
    ProgramSettings = nullptr;
    settings_.reset();
    ReportWindowTest::TearDown();
  }
  // Points to a server shared by the tests; the fixture does not own it.
  korvan::test::TPrintServer* server_ = nullptr;

 private:
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> settings_;
};

TEST_F(ReportWindowPrintTest, PrintsTheCurrentReportFromPageOne) {
  MakeReports();
  // A leftover first page of 7 has to be back at 1 by the time the dialog opens.
  PrintDialogSettings().FirstPage = 7;
  int32_t composers = 0;
  dialogs = [&](TForm& f) -> int {
    auto* d = dynamic_cast<TfrmComposer*>(&f);
    if (!d) return mrCancel;
    ++composers;
    EXPECT_EQ(d->FReporter, &store());
    EXPECT_EQ(d->FComposer->FReportIndex, 1);
    EXPECT_EQ(PrintDialogSettings().FirstPage, 1) << "every printed report starts at page 1";
    return mrOk;
  };
  // The shared server may still hold jobs of earlier tests, so the test waits for one more than it
  // had and reads the last one.
  const size_t before = server_->Jobs().size();
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 3);
    w.acPrint->Execute();
    EXPECT_EQ(w.Notebook1->PageIndex(), rpText) << "the page is shown again";
    return int32_t(mrCancel);
  });
  EXPECT_EQ(composers, 1);
  const std::string text = korvan::test::PdfText(server_->WaitForJobs(before + 1).back().File);
  EXPECT_NE(text.find("Foundations"), std::string::npos) << text;
}

TEST_F(ReportWindowPrintTest, ThePreviewKeepsOneTablePrintDialogAndStartsAtTheSelectedItem) {
  MakeReports();
  std::vector<TComposer*> composers;
  dialogs = [&](TForm& f) -> int {
    if (auto* p = dynamic_cast<TfrmReportPreview*>(&f)) {
      // The addresses are collected to compare them after both previews: equal ones show that the
      // second preview used the same composer.
      composers.push_back(p->FComposer);
      EXPECT_EQ(p->FTitle, "Statics");
      // The selected item is the text at position 3, and the preview is told to start there.
      EXPECT_EQ(p->FComposer->FPreviewItem, 3);
      EXPECT_EQ(p->FComposer->FReportIndex, 1);
    }
    return mrCancel;
  };
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 3);
    w.acPreview->Execute();
    TfrmComposer* kept = w.FPreviewDialog;
    EXPECT_NE(kept, nullptr);
    w.acPreview->Execute();
    EXPECT_EQ(w.FPreviewDialog, kept) << "one table print dialog while the window lives";
    EXPECT_FALSE(kept->FComposer->FPreviewByItem) << "cleared after the preview";
    return int32_t(mrCancel);
  });
  ASSERT_EQ(composers.size(), 2u);
  EXPECT_EQ(composers[0], composers[1]);
}

TEST_F(ReportWindowTest, WithoutAPrinterPrintAndPreviewShowTheErrorBoxOnly) {
  MakeReports();
  // Takes the print server away for this test. The refresh that follows makes the program notice
  // it before the window opens.
  korvan::test::TNoPrintServer none;
  Printer().Refresh();
  int32_t modal = 0;
  dialogs = [&](TForm&) -> int {
    ++modal;
    return mrCancel;
  };
  Open([&](TfrmReport& w) -> int32_t {
    w.acPrint->Execute();
    w.acPreview->Execute();
    EXPECT_EQ(w.FPreviewDialog, nullptr);
    return int32_t(mrCancel);
  });
  Printer().Refresh();
  // Neither command may open a dialog of its own; each adds one error instead, which gives the two
  // checked below.
  EXPECT_EQ(modal, 0);
  ASSERT_EQ(ReportWindowErrors().size(), 2u);
  for (const std::string& e : ReportWindowErrors()) EXPECT_EQ(e, ProgramText(1427) + "|" + ProgramText(3270));
}

TEST_F(ReportWindowTest, ADropOnTheTreeMovesTheDraggedItem) {
  MakeReports();
  Open([&](TfrmReport& w) -> int32_t {
    // Drag item 4 (the picture) of "Statics" onto the node of "Dynamics",
    // which holds one page break: it goes after that report's first item.
    w.FDragReport = 1;
    w.FDragPosition = 4;
    TTreeNode* target = w.tvReport->Items()->GetFirstNode();
    EXPECT_EQ(target->Text(), "Dynamics");
    // The rectangle covers the caption of the node, so its centre is sure to hit "Dynamics" and
    // not the empty space or an item below.
    const TRect rect = target->DisplayRect(true);
    w.DropAt((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    EXPECT_EQ(store().ItemCount(1), 3);
    EXPECT_EQ(store().ItemCount(2), 2);
    EXPECT_EQ(store().GetItemKind(2, 2), rikPicture);
    EXPECT_EQ(w.CurrentReport(), 2);
    EXPECT_EQ(w.CurrentPosition(), 2);
    return int32_t(mrOk);
  });
}

}  // namespace

namespace {

TEST_F(ReportWindowTest, RtfGoesThroughTheTemplateUnderTheNameChosenWithItsExtension) {
  MakeReports();
  ScratchFolder out;
  // The name given to the file dialog ends in .txt, while the file is read back below as .rtf, so
  // the command has to replace the extension.
  responder.FileNames = {out.File("Statics report.txt")};
  Open([&](TfrmReport& w) -> int32_t {
    w.FReporter->TemplateFile = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
    w.FReporter->LibraryFolder = std::string(KORVAN_BIN_DIR) + "/";
    w.SelectItem(1, 0);
    w.acRTFExecute(nullptr);
    return int32_t(mrCancel);
  });
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(ReportWindowErrors().empty()) << ReportWindowErrors().front();
  const std::string rtf = out.Read("Statics report.rtf");
  // rfind from position 0 can match at the very start alone, so 0 means the file begins with the
  // RTF header.
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << "an RTF document under the chosen name with .rtf";
  EXPECT_NE(rtf.find("Foundations"), std::string::npos);
}

// Writing the reports frees the tables' grids. The shown table's remark, title line and
// columns are still edited afterwards, and OK keeps them; the window once kept the freed grid
// and wrote the remark into it at OK, which could abort the program.
TEST_F(ReportWindowTest, TheShownTableIsEditedAfterTheReportsAreWrittenAsRtf) {
  MakeReports();
  int32_t position = 0;
  for (int32_t i = 1; i <= store().ItemCount(1); ++i)
    if (store().GetItemKind(1, i) == rikTable) position = i;
  ASSERT_GT(position, 0);
  const int32_t key = store().GetItemKey(1, position);
  ScratchFolder out;
  responder.FileNames = {out.File("Statics report.rtf")};
  int32_t columnDialogs = 0;
  // Counts the openings of the columns dialog and cancels each, so the columns stay as they are.
  dialogs = [&columnDialogs](TForm& f) {
    if (dynamic_cast<TfrmTablaFormatum*>(&f)) ++columnDialogs;
    return int(mrCancel);
  };
  Open([&](TfrmReport& w) -> int32_t {
    w.FReporter->TemplateFile = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
    w.FReporter->LibraryFolder = std::string(KORVAN_BIN_DIR) + "/";
    // Showing the table puts its grid into the cache. The check that follows makes sure there is a
    // grid for the writing to free; otherwise the second check would prove nothing.
    w.SelectItem(1, position);
    EXPECT_NE(w.FReporter->GridManager().CachedGrid(key), nullptr) << "the shown table's grid";
    w.acRTFExecute(nullptr);
    EXPECT_EQ(w.FReporter->GridManager().CachedGrid(key), nullptr) << "writing freed the grids";
    w.btnOszlopokClick(nullptr);
    // No commit follows here, so the remark reaches the record only if closing with OK writes the
    // shown page.
    w.teMegj->SetCaption("Written, then remarked");
    w.cbTitleRequired->SetChecked(true);
    w.cbTitleRequiredClick(nullptr);
    return int32_t(mrOk);
  });
  EXPECT_TRUE(ReportWindowErrors().empty()) << ReportWindowErrors().front();
  EXPECT_EQ(out.Read("Statics report.rtf").rfind("{\\rtf", 0), 0u) << "the reports were written";
  EXPECT_EQ(columnDialogs, 1) << "the columns dialog opens on the table loaded anew";
  EXPECT_EQ(store().GridManager().GetRemark(key), "Written, then remarked");
  TSnapshotRec rec{};
  ASSERT_TRUE(store().GridManager().GetInfo(key, rec));
  EXPECT_EQ(int(rec.TitleRequired), 1);
}

}  // namespace

namespace {

// The item of a report submenu with that caption.
TMenuItem* ReportWindowMenuItem(TMenuItem* menu, const std::string& caption) {
  // The first entry with the caption is returned, or null when there is none, so callers have to
  // check before using it.
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Caption() == caption) return menu->Items(i);
  return nullptr;
}

TEST_F(ReportWindowTest, TheReportSubmenusMoveAndCopyItemsWithRecordsOfTheirOwn) {
  MakeReports();
  Open([&](TfrmReport& w) -> int32_t {
    w.SelectItem(1, 3);  // the text
    // The click handler of the menu fills the report submenus, so the entries can be looked up
    // only after it has run.
    w.miEditClick(w.miEdit);
    EXPECT_EQ(w.miMove->Count(), 2);
    TMenuItem* toDynamics = ReportWindowMenuItem(w.miCopy, "Dynamics");
    TMenuItem* toStatics = ReportWindowMenuItem(w.miCopy, "Statics");
    EXPECT_TRUE(toDynamics && toStatics);
    // An ASSERT cannot be used in a lambda that returns a value, so the test leaves by hand before
    // a null entry is used.
    if (!toDynamics || !toStatics) return int32_t(mrCancel);
    EXPECT_TRUE(toStatics->Checked()) << "the store's current report is checked";
    const int32_t key = store().GetItemKey(1, 3);
    // Copying within "Statics" puts the copy at 4 and moves the picture to 5, while the selection
    // stays at 3. The same command into another report appends the copy there and selects it.
    toStatics->OnClick(toStatics);
    EXPECT_EQ(store().ItemCount(1), 5);
    EXPECT_EQ(store().GetItemKind(1, 4), rikText) << "within the report the copy follows the item";
    EXPECT_NE(store().GetItemKey(1, 4), key) << "with a record of its own";
    EXPECT_EQ(w.CurrentPosition(), 3) << "the copied item stays selected";
    toDynamics->OnClick(toDynamics);
    EXPECT_EQ(store().ItemCount(2), 2);
    EXPECT_EQ(store().GetItemKind(2, 2), rikText);
    EXPECT_EQ(w.CurrentReport(), 2);
    EXPECT_EQ(w.CurrentPosition(), 2) << "the last item of the target";
    // Moving a whole report's items.
    w.SelectItem(2, 0);
    // The popup menu has submenus of its own, filled when it opens.
    w.PopupMenu1Popup(w.PopupMenu1);
    TMenuItem* moveToStatics = ReportWindowMenuItem(w.pmiMove, "Statics");
    EXPECT_NE(moveToStatics, nullptr);
    if (!moveToStatics) return int32_t(mrCancel);
    // Both items of "Dynamics" go behind the five of "Statics", which makes seven, and the last
    // one moved is selected. The emptied report stays in the store.
    moveToStatics->OnClick(moveToStatics);
    EXPECT_EQ(store().ItemCount(2), 0);
    EXPECT_EQ(store().ItemCount(1), 7);
    EXPECT_EQ(w.CurrentReport(), 1);
    EXPECT_EQ(w.CurrentPosition(), 7);
    return int32_t(mrOk);
  });
}

}  // namespace
