// The table window: its grid's events reach it through virtual operations,
// the actions follow the table's type and mode, the selection label, the
// delete and leave questions, the common value's rules, and the exports and
// the dBase import through its commands, each file read back by a reader
// that is not ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmGoTo.h"
#include "tables/model/frmKozosErtek.h"
#include "tables/model/frmTablaFormatum.h"
#include "ui/controls/SajatCom.h"
#include "tables/model/frmTabla.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Drives the table window the way its grid and a user would: the tests call grid events or execute
// actions, then look at the rows, the log and the messages. TPointRows is the data behind the
// window's cell events, and the fixture attaches it to a fresh window for each test. Questions and
// message boxes are caught by program-wide hooks and kept in function statics, which outlive a
// test and are therefore cleared in SetUp. The responder answers modal forms and file dialogs.
// Exported files are read by outside programs and also imported again.
std::vector<std::string>& WindowAsked() {
  static std::vector<std::string> texts;
  return texts;
}
// The reply that questions get until it is changed. A test sets it before the step that asks, and
// SetUp puts it back to yes.
bool& Answer() {
  static bool answer = true;
  return answer;
}
std::vector<std::string>& Boxes() {
  static std::vector<std::string> texts;
  return texts;
}

// A small table kept by the test through the window's events: column 0 the
// row number, 1 a name (text), 2 X in metres (real). A name "bad" is refused.
struct TPointRows {
  // One entry for each data row, grid row 1 being rows[0]. Index 0 of an entry is a filler, so
  // that a grid column number can be used as the index unchanged.
  std::vector<std::vector<std::string>> rows;
  // Writes and deletes in the order they arrive, as "write state row,column" and "delete
  // top+count". The state comes first so that a test can pick out the writes of one pass by their
  // prefix.
  std::vector<std::string> log;

  void Attach(TfrmTabla& w) {
    TTmrDrawGrid* g = w.Grid;
    g->SetColumnCount(3);
    g->SetColumn(0, true, false, okText, 4, 0, 1, "No.", "Row number", -1);
    g->SetColumn(1, true, true, okText, 15, 0, 0, "Name", "Name of the point", -1);
    g->SetColumn(2, true, true, okFloat, 9, 3, 1, "X|[m]", "Coordinate X", -1);
    g->UpdateVisibleColumns(true);
    // An empty table still gets one grid row, since max(0, 1) is 1, and the next line then picks
    // mode 2 in place of 0.
    g->SetDataRowCount(int32_t(std::max<size_t>(rows.size(), 1)));
    g->SetMode(rows.empty() ? 2 : 0);
    // The handlers keep `this`, so the object must neither move nor go before the window stops
    // raising events.
    w.OnReadCell = [this](TObject*, int32_t r, int32_t c) -> std::string {
      if (r < 1 || size_t(r) > rows.size() || c < 0 || c > 2) return {};
      return c == 0 ? std::to_string(r) : rows[size_t(r - 1)][size_t(c)];
    };
    // Each attempt is logged before it is judged, and "bad" is refused in whatever state the grid
    // is. In states 2 and 3 a good value is accepted without being stored, so a caller can try out
    // all values before it changes the first row. In the other states the value goes to rows[r -
    // 1][c], provided the row exists and the column is 1 or 2.
    w.OnWriteCell = [this, g](TObject*, int32_t r, int32_t c, const std::string& text) {
      log.push_back("write " + std::to_string(g->BulkState) + " " + std::to_string(r) + "," + std::to_string(c));
      if (text == "bad") return gfRefused;
      if (g->BulkState == 2 || g->BulkState == 3) return gfCell;
      if (r >= 1 && size_t(r) <= rows.size() && c >= 1 && c <= 2) rows[size_t(r - 1)][size_t(c)] = text;
      return gfCell;
    };
    w.OnNewRowEvent = [this, g](TObject*) {
      // The trial states must not add rows, or a pass that only checks would leave the table
      // longer than it was.
      if (g->BulkState == 2 || g->BulkState == 3) return;
      rows.push_back({"", "", ""});
    };
    // `top` counts from 1: top 2 with count 2 erases indexes 1 and 2. The end is cut to the number
    // of rows, and a start beyond the last row erases nothing.
    w.OnDeleteRowsEvent = [this](TObject*, int32_t top, int32_t& count) {
      log.push_back("delete " + std::to_string(top) + "+" + std::to_string(count));
      const size_t from = size_t(top - 1);
      const size_t to = std::min(rows.size(), from + size_t(count));
      if (from < rows.size()) rows.erase(rows.begin() + long(from), rows.begin() + long(to));
    };
  }
};

class TableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    WindowAsked().clear();
    Boxes().clear();
    Answer() = true;
    AskQuestionProc = [](const std::string& text) {
      WindowAsked().push_back(text);
      return Answer();
    };
    ShowErrorProc = [](const std::string& text) { Boxes().push_back("error " + text); };
    ShowWarningProc = [](const std::string& text, int32_t) { Boxes().push_back("warning " + text); };
    window = NewForm<TfrmTabla>(nullptr);
    window->SetTitle("Points");
    // The names carry &, <, > and a quote, which HTML or CSV must escape; the export tests compare
    // exactly these texts.
    data.rows = {{"", "A & <B>", "1.5"}, {"", "C", "-2"}, {"", "D\"", "3.25"}};
    // The rows have to be filled first, because Attach takes the grid's row count and mode from
    // them.
    data.Attach(*window);
  }
  void TearDown() override {
    // The window goes while its data and the hooks are still there. The hooks are program-wide,
    // and those for RTF and input fields may hold references to a finished test's locals, so they
    // are all reset before the next test.
    window->Free();
    AskQuestionProc = nullptr;
    ShowErrorProc = nullptr;
    ShowWarningProc = nullptr;
    TableHooks().ExportRtf = nullptr;
    TableHooks().InputFields = nullptr;
  }
  TTmrDrawGrid& G() { return *window->Grid; }
  void Select(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    G().SetSelection(TGridRect{left, top, right, bottom});
  }

  TProgramTextsOpen texts;
  TTestResponder responder;
  TfrmTabla* window = nullptr;
  TPointRows data;
};

// A table window of a subclass that takes over the reading of cells and the
// row end.
class TOwnTable : public TfrmTabla {
 public:
  using TfrmTabla::TfrmTabla;
  // Counts the calls of EndRow, to show that the grid's event reached the override.
  int rowEnds = 0;
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    text = "r" + std::to_string(row) + "c" + std::to_string(column);
  }
  TGridFrissites EndRow() override {
    ++rowEnds;
    return gfRefused;
  }
};

}  // namespace

// Takes three ways to the same operations: direct calls on a window without handlers, the grid's
// own events running through to TPointRows, and an outside grid bound to a subclass that overrides
// two of them.
TEST_F(TableWindowTest, GridEventsReachTheWindowsOperations) {
  // Without handlers: empty text, the cell and the whole table repainted.
  TfrmTabla* bare = NewForm<TfrmTabla>(nullptr);
  std::string text = "x";
  bare->ReadCell(1, 1, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(bare->WriteCell(1, 1, "5"), gfCell);
  EXPECT_EQ(bare->EndRow(), gfAll);
  EXPECT_EQ(bare->WriteCellValue(1, 1, 5), gfRefused);
  EXPECT_EQ(bare->ReadCellValue(1, 1), 0);
  EXPECT_FALSE(bare->CellDialogEvent(text));
  EXPECT_EQ(bare->Grid, bare->DefaultGrid);
  bare->Free();

  // The grid's reads go through the window's events to the table's rows.
  EXPECT_EQ(G().OnRead(&G(), 1, 1), "A & <B>");
  // Grid row 2 is rows[1], hence the index in the next expectation. The value is stored because
  // this write is not made in one of the two trial states.
  EXPECT_EQ(G().OnWriting(&G(), 2, 2, "7.5"), gfCell);
  EXPECT_EQ(data.rows[1][2], "7.5");

  // A subclass takes over single events; a hosted grid it does not own.
  TOwnTable* own = NewForm<TOwnTable>(nullptr);
  TForm holder(nullptr);
  auto* hosted = new TTmrDrawGrid(&holder);
  own->BindGrid(hosted);
  EXPECT_EQ(hosted->OnRead(hosted, 3, 2), "r3c2");
  EXPECT_EQ(hosted->OnRowEnd(hosted), gfRefused);
  EXPECT_EQ(own->rowEnds, 1);
  // A refused row end leaves no new row to start.
  EXPECT_FALSE(own->acUjAdat->Enabled());
  // The grid is its creator's, who frees it before the window goes.
  EXPECT_EQ(hosted->Owner(), &holder);
  delete hosted;
  own->Free();
}

TEST_F(TableWindowTest, ActionsFollowTypeModeAndKind) {
  // One line of the rule table: type, mode and kind go in, and eight flags are expected after
  // SetActions. For example, a ttBovitheto table in mode 2 can add but not delete or print, and in
  // mode 1 everything listed is off. With tjAnyag in mode 0 the dBase import is off and acImpTar
  // is on instead.
  struct TCase {
    TTablaTipus type;
    int32_t mode;
    TTablaJelleg kind;
    bool del, add, print, columns, ok, import, library, result;
  } cases[] = {
      {ttBovitheto, 0, tjDefault, true, true, true, true, true, true, false, false},
      {ttBovitheto, 1, tjDefault, false, false, false, false, false, false, false, false},
      {ttBovitheto, 2, tjDefault, false, true, false, true, true, true, false, false},
      {ttBovitheto, 0, tjAnyag, true, true, true, true, true, false, true, false},
      {ttBovitheto, 0, tjSzelveny, true, true, true, true, true, true, true, false},
      {ttTorolheto, 0, tjDefault, true, false, true, true, true, false, false, false},
      {ttModosithato, 0, tjElmozd, false, false, true, true, true, false, false, true},
      {ttOlvashato, 0, tjAcel, false, false, true, true, true, false, false, true},
  };
  for (const TCase& c : cases) {
    window->SetTablaTipus(c.type);
    G().TablaJelleg = c.kind;
    G().SetMode(c.mode);
    // Cleared before each case, so that a true found afterwards was set by SetActions and is not
    // left over from the case before.
    window->DeleteBlocked = false;
    window->SetActions();
    const std::string label = std::to_string(c.type) + "/" + std::to_string(c.mode) + "/" + std::to_string(c.kind);
    EXPECT_EQ(window->acTorles->Enabled(), c.del) << label;
    EXPECT_EQ(window->DeleteBlocked, !c.del) << label;
    EXPECT_EQ(window->acUjAdat->Enabled(), c.add) << label;
    EXPECT_EQ(window->acPrint->Enabled(), c.print) << label;
    EXPECT_EQ(window->acColumns->Enabled(), c.columns) << label;
    EXPECT_EQ(window->btnOK->Enabled(), c.ok) << label;
    EXPECT_EQ(window->acImpDBase->Enabled(), c.import) << label;
    EXPECT_EQ(window->acImpTar->Enabled(), c.library) << label;
    EXPECT_EQ(window->acEredmMegj->Visible(), c.result) << label;
    EXPECT_FALSE(window->acHelpOnGrid->Enabled());
  }
  window->SetTableKind(tjSzelveny);
  EXPECT_EQ(G().FixedColColor, kPaletteFlag | RGB(145, 182, 170));
  // Read after the change to tjSzelveny: going back to tjDefault is expected to keep this colour,
  // not to bring back an earlier one.
  const TColor before = G().FixedColColor;
  window->SetTableKind(tjDefault);
  EXPECT_EQ(G().FixedColColor, before);
}

TEST_F(TableWindowTest, TheSelectionLabelShowsRowsByColumns) {
  // Both ends of the rectangle count, so columns 0 to 2 with rows 1 to 2 give "2 rows x 3
  // columns". A single cell hides the label, and its text is then not compared. The word "columns"
  // stays the same for one column.
  struct {
    int32_t left, top, right, bottom;
    bool shown;
    const char* text;
  } cases[] = {
      {1, 1, 1, 1, false, ""},
      {0, 1, 2, 2, true, "2 rows x 3 columns"},
      {2, 1, 2, 3, true, "3 rows x 1 columns"},
  };
  for (const auto& c : cases) {
    Select(c.left, c.top, c.right, c.bottom);
    window->UpdateSelectionLabel();
    EXPECT_EQ(window->laSel->Visible(), c.shown) << c.text;
    if (c.shown) {
      EXPECT_EQ(window->laSel->Caption(), c.text);
    }
  }
}

TEST_F(TableWindowTest, DeletingAsksByHowManyRowsGo) {
  struct {
    int32_t param;
    int32_t text;
  } cases[] = {{-1, 2450}, {0, 2451}, {2, 2452}};
  for (const auto& c : cases) {
    WindowAsked().clear();
    // The case with 2 rows is answered no and the others yes, so the result of OnDeleting must
    // follow the reply and not the parameter alone.
    Answer() = c.param != 2;
    EXPECT_EQ(G().OnDeleting(&G(), c.param), c.param != 2);
    ASSERT_EQ(WindowAsked().size(), 1u);
    // A question arrives as one string, its two program texts joined by '|'. The parameter chooses
    // the second of them.
    EXPECT_EQ(WindowAsked()[0], ProgramText(222) + "|" + ProgramText(c.text));
  }
  // Through the command: two rows selected, the question answered yes.
  Answer() = true;
  // Rows 1 to 2 go whole, although the selection covers columns 1 to 2 only. The former third row
  // is then rows[0].
  Select(1, 1, 2, 2);
  window->acTorles->Execute();
  ASSERT_EQ(data.rows.size(), 1u);
  EXPECT_EQ(data.rows[0][1], "D\"");
}

TEST_F(TableWindowTest, LeavingAsksOnlyAfterChanges) {
  window->acExit->Execute();
  EXPECT_EQ(window->ModalResult(), mrCancel);
  EXPECT_TRUE(WindowAsked().empty());
  // Either reply lets the window close: yes ends with mrOk, no with mrCancel. Each round makes its
  // own change, from 1 to 2, since SetChanged reports false for an equal value.
  for (bool keep : {true, false}) {
    float field = 1;
    EXPECT_FALSE(window->SetChanged(field, 1));
    EXPECT_TRUE(window->SetChanged(field, 2));
    EXPECT_EQ(field, 2);
    EXPECT_TRUE(window->Changed);
    Answer() = keep;
    window->acExit->Execute();
    EXPECT_EQ(window->ModalResult(), keep ? mrOk : mrCancel);
    // The list is not cleared between the rounds, so the newest question is the one to compare.
    EXPECT_EQ(WindowAsked().back(), ProgramText(2467) + "|" + ProgramText(2468));
  }
}

TEST_F(TableWindowTest, AReadOnlyTableRefusesEditing) {
  window->SetTablaTipus(ttOlvashato);
  G().SetMode(0);
  window->SetActions();
  EXPECT_FALSE(window->acUjAdat->Enabled());
  EXPECT_FALSE(window->acTorles->Enabled());
  int asked = 0;
  // Counts the calls and fills in nothing, so that a paste which asks when it should not is
  // noticed.
  TableHooks().InputFields = [&](const std::string&, const std::vector<std::string>&, std::vector<std::string>&) {
    ++asked;
    return mrOk;
  };
  // Both start as the opposite of what is expected, which proves that the handler set them.
  bool go = true, first = false;
  G().OnPasting(&G(), go, first);
  EXPECT_FALSE(go);
  EXPECT_TRUE(first);
  EXPECT_EQ(asked, 0);
  window->laEditing->SetCaption("old");
  G().OnEditing(&G());
  EXPECT_EQ(window->laEditing->Caption(), "");
  // Modifiable tables paste without asking; a growing table asks, and the
  // second choice appends.
  window->SetTablaTipus(ttModosithato);
  G().OnPasting(&G(), go, first);
  EXPECT_TRUE(go);
  EXPECT_EQ(asked, 0);
  window->SetTablaTipus(ttBovitheto);
  std::vector<std::string> fields;
  // Replaces the counting hook with one that keeps the offered fields and answers "0" and "1", the
  // second choice, which must turn `first` to false. The fields come with 1 at the end of the
  // first and 0 at the end of the second, so the reply differs from what was offered.
  TableHooks().InputFields = [&](const std::string&, const std::vector<std::string>& f, std::vector<std::string>& v) {
    fields = f;
    v = {"0", "1"};
    return mrOk;
  };
  G().OnPasting(&G(), go, first);
  EXPECT_TRUE(go);
  EXPECT_FALSE(first);
  EXPECT_EQ(fields, (std::vector<std::string>{"r" + ProgramText(2456) + "1", "r" + ProgramText(2457) + "0"}));
}

TEST_F(TableWindowTest, ClipboardErrorsAndTheEditingLabel) {
  // An empty box means that the code passes without a message, as 2 and 3 do. The other codes give
  // exactly one error, its title and text joined by '|'; code 1 puts two program texts on separate
  // lines.
  struct {
    TClipboardError code;
    std::string box;
  } cases[] = {
      {TClipboardError(0), ProgramText(2445)},
      {TClipboardError(1), ProgramText(2446) + "\n" + ProgramText(2447)},
      {TClipboardError(2), ""},
      {TClipboardError(3), ""},
      {TClipboardError(4), ProgramText(2448)},
      {TClipboardError(5), ProgramText(2449)},
  };
  for (const auto& c : cases) {
    Boxes().clear();
    G().OnClipboardError(&G(), c.code);
    if (c.box.empty()) {
      EXPECT_TRUE(Boxes().empty()) << int(c.code);
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"error " + ProgramText(2444) + "|" + c.box}) << int(c.code);
    }
  }
  // An editable table names the edited cell; the end of the edit hides it.
  window->SetTablaTipus(ttBovitheto);
  G().OnEditing(&G());
  EXPECT_TRUE(window->laEditing->Visible());
  // A result of 0 from rfind at position 0 means "begins with". The label has to start with the
  // formatted text, and what follows it is left open.
  EXPECT_EQ(window->laEditing->Caption().rfind(FormatTextArgs(ProgramText(2466), {""}), 0), 0u)
      << window->laEditing->Caption();
  G().OnEdited(&G());
  EXPECT_FALSE(window->laEditing->Visible());
}

TEST_F(TableWindowTest, CommonValueNeedsOneEditableColumnOfRows) {
  struct {
    int32_t left, top, right, bottom;
    TTablaTipus type;
    bool enabled;
  } cases[] = {
      {2, 1, 2, 3, ttBovitheto, true},
      {1, 1, 1, 2, ttTorolheto, true},
      {2, 2, 2, 2, ttBovitheto, false},  // one row
      {1, 1, 2, 3, ttBovitheto, false},  // two columns
      {0, 1, 0, 3, ttBovitheto, false},  // the row numbers are not editable
      {2, 1, 2, 3, ttOlvashato, false},
  };
  for (const auto& c : cases) {
    window->SetTablaTipus(c.type);
    Select(c.left, c.top, c.right, c.bottom);
    // Called directly, so that the action's state follows the type and selection just set without
    // waiting for an update from the application.
    window->acKozosErtekUpdate(nullptr);
    EXPECT_EQ(window->acKozosErtek->Enabled(), c.enabled) << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
  }
  // A value one cell refuses: the error, then the dialog again; the check
  // pass left every row as it was.
  window->SetTablaTipus(ttBovitheto);
  Select(1, 1, 1, 3);
  std::vector<std::string> offered;
  int shown = 0;
  // Plays the user in the value dialog: "bad" on the first showing, "Q" on the second, while other
  // forms are cancelled. TPointRows refuses "bad" in every state, which brings the dialog back,
  // and rows[0] must still hold its old name by then.
  responder.OnShowModal = [&](TForm& form) {
    auto* dialog = dynamic_cast<TfrmKozosErtek*>(&form);
    if (!dialog) return int(mrCancel);
    ++shown;
    // The list is read on the first showing only; the second would add the same entries again and
    // spoil the count of 3.
    if (shown == 1) {
      for (int i = 0; i < dialog->coErtek->Items()->Count(); ++i) offered.push_back((*dialog->coErtek->Items())[i]);
      dialog->coErtek->SetText("bad");
    } else {
      EXPECT_EQ(data.rows[0][1], "A & <B>");
      dialog->coErtek->SetText("Q");
    }
    return int(mrOk);
  };
  window->acKozosErtek->Execute();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"error " + ProgramText(470) + "|" + ProgramText(4723)}));
  for (const auto& row : data.rows) EXPECT_EQ(row[1], "Q");
}

TEST_F(TableWindowTest, ColumnsGoToAndFullSize) {
  // The column dialog hides X; the default columns bring it back.
  responder.OnShowModal = [](TForm& form) {
    if (auto* d = dynamic_cast<TfrmTablaFormatum*>(&form)) {
      // Two flags for three columns, as column 0 is not offered: the first flag belongs to grid
      // column 1 and the second to column 2. That is why {true, false} hides X.
      EXPECT_EQ(d->ShownFlags, (std::vector<bool>{true, true}));
      d->ShownFlags = {true, false};
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmGoTo*>(&form)) {
      d->teRange->SetText("3");
      return int(mrOk);
    }
    return int(mrCancel);
  };
  window->acColumns->Execute();
  EXPECT_TRUE(G().Columns[1].Visible);
  EXPECT_FALSE(G().Columns[2].Visible);
  window->acDefaultColumns->Execute();
  EXPECT_TRUE(G().Columns[2].Visible);
  window->acGoto->Execute();
  EXPECT_EQ(G().Row(), 3);

  // Full size: on at the start; the tool button turns it off and on, and on
  // the window takes the grid's full width.
  EXPECT_TRUE(window->FullSize);
  EXPECT_TRUE(window->tbFullSize->Down());
  window->tbFullSize->Click();
  EXPECT_FALSE(window->FullSize);
  EXPECT_FALSE(window->tbFullSize->Down());
  // Made wide while full size is off, so that the next click has something to change: the window
  // must end narrower than 900 and at the left edge.
  window->SetWidth(900);
  window->tbFullSize->Click();
  EXPECT_TRUE(window->FullSize);
  EXPECT_TRUE(window->tbFullSize->Down());
  EXPECT_LT(window->Width(), 900);
  EXPECT_EQ(window->Left(), 0);
}

TEST(TableWindowRules, ExportNamesTakeTheirExtension) {
  // Only an ending in the last part of the path is replaced: "nodes.csv" becomes "nodes.htm",
  // while "v1.2/nodes" keeps the folder's dot and gets ".htm" added. An ending that differs just
  // in case takes the spelling of the given extension, so ".TXT" turns into ".txt".
  struct {
    const char *chosen, *extension, *want;
  } cases[] = {
      {"/t/nodes", "txt", "/t/nodes.txt"},
      {"/t/nodes.TXT", "txt", "/t/nodes.txt"},
      {"/t/nodes.csv", "htm", "/t/nodes.htm"},
      {"/t/v1.2/nodes", "htm", "/t/v1.2/nodes.htm"},
      {"/t/nodes", "dbf", "/t/nodes.dbf"},
      {"/t/nodes.dbf", "dbf", "/t/nodes.dbf"},
      {"/t/nodes.DBF", "dbf", "/t/nodes.dbf"},
      {"/t/nodes.txt", "dbf", "/t/nodes.dbf"},
      {"/t/a.b/nodes", "dbf", "/t/a.b/nodes.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(TableExportFileName(c.chosen, c.extension), c.want) << c.chosen;
}

namespace {

// Runs a command line; its standard output and error together, and the
// exit status.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  // The line goes through the shell, so callers must quote file names themselves. Error messages
  // are folded into the output so that a failed expectation can print them.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // This is the wait status and not the plain exit code: on Linux an exit code of 1 comes back as
  // 256. Callers should compare it with 0 only.
  return pclose(pipe);
}

std::string ReadAll(const std::string& file) {
  // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so
  // the failure shows up in the caller's comparison.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(TableWindowTest, ExportsAreReadBackByOtherPrograms) {
  ScratchFolder dir;
  // Names typed without their extension, or with another case of it.
  responder.FileNames = {dir.File("points"), dir.File("points"), dir.File("points.DBF")};
  // The exports take the file names in order, one for each dialog: "points" becomes points.htm,
  // then points.txt, and "points.DBF" becomes points.dbf.
  window->acExpHTML->Execute();
  window->acExpTXT->Execute();
  window->acExpDBase->Execute();
  ASSERT_TRUE(std::filesystem::exists(dir.File("points.htm")));
  ASSERT_TRUE(std::filesystem::exists(dir.File("points.txt")));
  ASSERT_TRUE(std::filesystem::exists(dir.File("points.dbf")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("points.DBF")));
  // Each save dialog was titled by its action's caption.
  const auto dialogs = responder.ShownOf("SaveDialog");
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].Caption, "HTML export");
  EXPECT_EQ(dialogs[2].Caption, "dBase export");

  std::string out;
  // Asked before the tool is used, so that a missing program is reported as such and not as a bad
  // export.
  ASSERT_EQ(RunCommand("command -v xmllint", out), 0) << "xmllint is missing: scripts/install-deps installs libxml2-utils";
  EXPECT_EQ(RunCommand("xmllint --html --noout '" + dir.File("points.htm") + "'", out), 0) << out;
  // The output includes the error stream, so an empty string means that xmllint had no complaint
  // at all, beyond its status of 0.
  EXPECT_EQ(out, "");
  const std::string html = ReadAll(dir.File("points.htm"));
  // The same name must be escaped here but stand unchanged in the text export below.
  EXPECT_NE(html.find("A &amp; &lt;B&gt;"), std::string::npos) << html;
  EXPECT_NE(html.find("Points"), std::string::npos);
  const std::string text = ReadAll(dir.File("points.txt"));
  EXPECT_NE(text.find("Points"), std::string::npos);
  EXPECT_NE(text.find("A & <B>"), std::string::npos) << text;

  ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import dbfread'", out), 0)
      << "dbfread is missing: scripts/install-deps installs python3-dbfread";
  // The script takes the file as its argument, reads it as cp1250 and prints the field names, then
  // one line for each record, joined by semicolons. X is kept as text four characters wide, the
  // length of "3.25", so 1.5 comes with one blank in front and -2 with two.
  ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import dbfread,sys\n"
                       "t = dbfread.DBF(sys.argv[1], encoding=\"cp1250\")\n"
                       "print(\";\".join(t.field_names))\n"
                       "for r in t: print(\";\".join(str(v) for v in r.values()))' '" +
                           dir.File("points.dbf") + "'",
                       out),
            0)
      << out;
  // Fields as long as their longest text or caption line ("No.", "[m]"),
  // numbers filled with blanks on the left.
  EXPECT_EQ(out, "NO;NAME;X\n1;A & <B>; 1.5\n2;C;  -2\n3;D\";3.25\n");
}

// LibreOffice takes its time to start: one conversion, the dBase file.
TEST_F(TableWindowTest, LibreOfficeReadsTheDbaseExport) {
  ScratchFolder dir;
  responder.FileNames = {dir.File("calc")};
  window->acExpDBase->Execute();
  ASSERT_TRUE(std::filesystem::exists(dir.File("calc.dbf")));
  std::string out;
  ASSERT_EQ(RunCommand("command -v soffice", out), 0)
      << "LibreOffice is missing: scripts/install-deps installs libreoffice-calc-nogui";
  const std::string csv = dir.Path() + "csv/";
  std::filesystem::create_directories(csv);
  // The profile lies in the scratch folder, which keeps this run apart from the user's own
  // LibreOffice settings. The result goes to a folder of its own, under the name of the source:
  // calc.csv.
  const std::string command = "soffice -env:UserInstallation=file://" + dir.Path() +
                              "profile --headless --infilter=\"dBase:33\" --convert-to "
                              "'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                              csv + "' '" + dir.File("calc.dbf") + "'";
  ASSERT_EQ(RunCommand(command, out), 0) << out;
  // The heading shows each field's type and width. NAME is 7 wide for "A & <B>", and NO is 3 wide
  // because its caption "No." is longer than the row numbers. In CSV the quote in D" is doubled
  // and the field put in quotes.
  EXPECT_EQ(ReadAll(csv + "calc.csv"),
            "\"NO,C,3\",\"NAME,C,7\",\"X,C,4\"\n1,A & <B>, 1.5\n2,C,  -2\n3,\"D\"\"\",3.25\n");
}

TEST_F(TableWindowTest, DialogsStartInTheRememberedFolders) {
  ScratchFolder dir, other;
  TKorvIniFile ini(dir.File("User_test.ini"));
  // The settings used here are a local object, so the former pointer is kept and put back before
  // the test ends; otherwise it would point to a destroyed object.
  TKorvIniFile* saved = ProgramSettings;
  ProgramSettings = &ini;
  // The third export turns "c" into c.dbf, which the import then opens by the fourth name.
  responder.FileNames = {other.File("a"), other.File("b"), other.File("c"), other.File("c.dbf")};
  window->acExpTXT->Execute();
  window->acExpHTML->Execute();
  window->acExpDBase->Execute();
  window->acImpDBase->Execute();
  // The settings file lies in `dir` and the exports in `other`, so this path can only come from
  // the dialogs' answers. The folder is kept without the file name, under one key for each kind of
  // file.
  EXPECT_EQ(ini.ReadString("Export", "TXTExport", ""), other.Path());
  EXPECT_EQ(ini.ReadString("Export", "HTMExport", ""), other.Path());
  EXPECT_EQ(ini.ReadString("Export", "DBFExport", ""), other.Path());
  EXPECT_EQ(ini.ReadString("Import", "DBFImport", ""), other.Path());
  // The next dialog of each starts there.
  std::vector<std::string> folders;
  // Notes the starting folder as the dialog comes up. A save dialog is caught too, since
  // TSaveDialog descends from TOpenDialog.
  responder.OnDialog = [&folders](TCommonDialog& d) {
    if (auto* open = dynamic_cast<TOpenDialog*>(&d)) folders.push_back(open->InitialDir);
  };
  responder.FileNames = {other.File("d")};
  window->acExpTXT->Execute();
  ProgramSettings = saved;
  EXPECT_EQ(folders, std::vector<std::string>{other.Path()});
}

TEST_F(TableWindowTest, ACancelledDialogWritesNothing) {
  ScratchFolder dir;
  // The empty name stands for a dialog left with Cancel.
  responder.FileNames = {""};
  window->acExpTXT->Execute();
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(TableWindowTest, ImportAddsRowsOnlyWhenEveryRecordIsTaken) {
  ScratchFolder dir;
  // An export of rows of which one the table refuses, and one of good rows.
  const auto rows = data.rows;
  // Added to the list directly, because OnWriteCell would refuse the name. The grid's row count
  // has to be set by hand after such a change, here to 4 and later back to 3.
  data.rows.push_back({"", "bad", "9"});
  G().SetDataRowCount(4);
  responder.FileNames = {dir.File("refused.dbf")};
  window->acExpDBase->Execute();
  data.rows = rows;
  G().SetDataRowCount(3);
  responder.FileNames = {dir.File("good.dbf")};
  window->acExpDBase->Execute();
  dir.Write("damaged.dbf", std::string(40, '\x03'));
  // A file of two fields (the shown columns): a table of three does not take it.
  window->Grid->Columns[2].Visible = false;
  window->Grid->UpdateVisibleColumns(false);
  responder.FileNames = {dir.File("narrow.dbf")};
  window->acExpDBase->Execute();
  // Shown again before the imports, so that the file's two fields meet a table of three columns:
  // the "2" and "3" among the message's arguments below.
  window->Grid->Columns[2].Visible = true;
  window->Grid->UpdateVisibleColumns(false);

  // A message of 0 marks an import that succeeds. The good file comes last because it lengthens
  // the table from 3 rows to 6, while each case before it must leave 3.
  struct TCase {
    std::string file;
    int32_t message;
    std::vector<std::string> args;
    size_t rows;
  } cases[] = {
      {dir.File("refused.dbf"), 2490, {dir.File("refused.dbf")}, 3},
      {dir.File("missing.dbf"), 2488, {dir.File("missing.dbf")}, 3},
      {dir.File("damaged.dbf"), 2491, {dir.File("damaged.dbf")}, 3},
      {dir.File("narrow.dbf"), 2489, {dir.File("narrow.dbf"), "2", "3"}, 3},
      {dir.File("good.dbf"), 0, {}, 6},
  };
  for (const TCase& c : cases) {
    Boxes().clear();
    // Emptied so that the writes found below belong to this file. The first number of an entry is
    // the grid's state: "write 5" is the pass that stores, and trial writes in other states do not
    // count.
    data.log.clear();
    responder.FileNames = {c.file};
    window->acImpDBase->Execute();
    EXPECT_EQ(data.rows.size(), c.rows) << c.file;
    // Refused in the check pass: nothing of the file was written.
    const bool written = std::any_of(data.log.begin(), data.log.end(),
                                     [](const std::string& l) { return l.rfind("write 5", 0) == 0; });
    EXPECT_EQ(written, c.message == 0) << c.file;
    if (c.message == 0) {
      EXPECT_TRUE(Boxes().empty()) << c.file;
    } else {
      ASSERT_EQ(Boxes().size(), 1u) << c.file;
      EXPECT_EQ(Boxes()[0], "warning " + ProgramText(2487) + "|" + FormatTextArgs(ProgramText(c.message), c.args));
    }
  }
  // The imported records follow the three old rows, so indexes 3 and 5 are the first and last of
  // them. The blank that filled " 1.5" in the file is gone again, and the row number is not
  // stored.
  EXPECT_EQ(data.rows[3], (std::vector<std::string>{"", "A & <B>", "1.5"}));
  EXPECT_EQ(data.rows[5], (std::vector<std::string>{"", "D\"", "3.25"}));
}

TEST_F(TableWindowTest, RtfExportWaitsForItsWriter) {
  // The update handler is called by hand before and after the hook is set, since the action's
  // state depends on whether there is a writer.
  window->acExpRTFUpdate(nullptr);
  EXPECT_FALSE(window->acExpRTF->Enabled());
  std::string written;
  TableHooks().ExportRtf = [&](TTmrDrawGrid& grid, const std::string& file) {
    // The writer gets the window's own grid, and the title must already have been copied into it
    // when the call comes.
    EXPECT_EQ(&grid, window->Grid);
    EXPECT_EQ(grid.Title1, window->Title());
    written = file;
  };
  window->acExpRTFUpdate(nullptr);
  EXPECT_TRUE(window->acExpRTF->Enabled());
  ScratchFolder dir;
  responder.FileNames = {dir.File("table")};
  window->acExpRTF->Execute();
  // The name is set inside the hook alone, so this also proves that the writer ran and that its
  // expectations were checked.
  EXPECT_EQ(written, dir.File("table.rtf"));
}
