// The table grid with a small owner: columns and their defaults, modes, in-place editing in the order the owners rely on, key and mouse navigation, appending, cancelling and deleting rows, and copy and paste between tables and other programs, a refused paste changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/GridRegion.h"
#include "ui/controls/SajatGrid.h"
#include "ui/controls/tests/GridOwner.h"

namespace {

struct GridFixture : ::testing::Test {
  TForm form{nullptr};
  TTmrDrawGrid* grid = nullptr;
  TGridOwner owner;
  char oldSep = DecimalSeparator();

  void SetUp() override {
    SetDecimalSeparator('.');
    form.SetBounds(0, 0, 900, 400);
    form.Show();
    grid = new TTmrDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 880, 380);
    owner.Attach(grid, 4);
    grid->SetFocus();
    Application->ProcessMessages();
    owner.log.clear();
  }
  void TearDown() override { SetDecimalSeparator(oldSep); }

  // Moves to a cell as a click would and clears the log.
  void GoTo(int row, int col) {
    ASSERT_TRUE(grid->MoveToCell(row, col, false));
    owner.log.clear();
  }
  void Select(int left, int top, int right, int bottom) { grid->SetSelection(TGridRect{left, top, right, bottom}); }
  void Key(WORD key, TShiftState shift = 0) {
    WORD k = key;
    TWinControl* target = grid->Editor() && grid->Editor()->Visible() ? static_cast<TWinControl*>(grid->Editor()) : grid;
    SendKey(target, k, shift);
    Application->ProcessMessages();
  }
  bool EditorShown() const { return grid->Editor() && grid->Editor()->Visible(); }
  void PutText(const std::string& text) {
    sys::EmptyClipboard();
    sys::SetClipboardText(text);
  }
};

using Grid = GridFixture;

}  // namespace

TEST(GridColumns, DefaultsCaptionsAndWidths) {
  TForm form(nullptr);
  auto* g = new TTmrDrawGrid(&form);
  ASSERT_EQ(g->ColumnCount(), 5);
  const TOszlop& d = g->Columns[3];
  EXPECT_TRUE(d.Visible && d.Editable);
  EXPECT_EQ(d.Kind, okFloat);
  EXPECT_EQ(d.MaxLength, 10);
  EXPECT_EQ(d.Alignment, 1);
  EXPECT_EQ(d.Caption, "Oszlop 3");
  EXPECT_EQ(d.Width, g->ColWidths(3));
  EXPECT_EQ(g->DataRows, 16);
  EXPECT_EQ(g->Mode(), 0);
  // An index beyond the columns changes nothing.
  g->SetColumn(5, false, false, okText, 1, 0, 0, "x", "", 5);
  EXPECT_EQ(g->ColumnCount(), 5);
  // A two-line caption raises the header row; one line brings it back.
  g->SetColumn(1, true, true, okText, 10, 0, 0, "Name", "", -1);
  g->SetColumn(2, true, true, okText, 10, 0, 0, "L|[m]", "", -1);
  g->UpdateVisibleColumns(true);
  EXPECT_EQ(g->RowHeights(0), int(std::lround(g->DefaultRowHeight() * 11 / 4.0)));
  TBitmap m(1, 1);
  m.Canvas().Font.Assign(g->GridFont());
  const int32_t byM = 10 * m.Canvas().TextWidth("M") + 6;
  m.Canvas().Font.Assign(g->FejlecFont());
  EXPECT_EQ(g->ColWidths(1), std::max(byM, m.Canvas().TextWidth("Name") + 6));
  g->SetColumn(2, true, true, okText, 10, 0, 0, "L", "", -1);
  g->UpdateVisibleColumns(true);
  EXPECT_EQ(g->RowHeights(0), int(std::lround(g->DefaultRowHeight() * 3 / 2.0)));
  // The print mask takes only numbers of existing columns.
  const int32_t list[] = {1, 4, 5, 99};
  g->SetVisibleColumns(list, 3);
  EXPECT_EQ(g->PrintMask, "-+--+");
  // A hidden column leaves the grid; the next one takes its place.
  g->Columns[1].Visible = false;
  g->UpdateVisibleColumns(false);
  EXPECT_EQ(g->VisibleCount, 4);
  EXPECT_EQ(g->LogicalColumn(1), 2);
  EXPECT_FALSE(g->IsColumnPrinted(1));
  EXPECT_TRUE(g->IsColumnPrinted(3));
}

TEST(GridColumns, WithoutEventsCellsAreEmptyAndEditsAccepted) {
  TForm form(nullptr);
  auto* g = new TTmrDrawGrid(&form);
  g->SetParent(&form);
  int32_t code;
  std::string text = "x";
  g->GetCellText(1, 1, false, code, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(g->WriteCellText(1, 1, "7"), gfCell);
  EXPECT_EQ(g->RowEnd(), gfAll);
  // No data rows: one blank row, mode 2.
  g->SetDataRowCount(0);
  EXPECT_EQ(g->Mode(), 2);
  EXPECT_EQ(g->RowCount(), 2);
}

TEST_F(Grid, CellCodesAndPrintTexts) {
  owner.rows[0][2] = "12.5" + std::string(kCellCodeMarkUtf8) + "-11";
  owner.rows[1][5] = "-3";
  owner.rows[2][1] = kInvalidCell;
  int32_t code;
  std::string text;
  grid->GetColumnCellText(1, 2, false, code, text);
  EXPECT_EQ(text, "12.5");
  EXPECT_EQ(code, -11);
  grid->GetColumnCellText(2, 5, true, code, text);
  EXPECT_EQ(text, std::string(kPrintMinusUtf8) + "3");
  grid->GetColumnCellText(3, 1, false, code, text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(grid->IsInvalidCell(3, 1));
  Select(2, 1, 2, 1);
  grid->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "12.5\r\n");
}

TEST_F(Grid, TypingAndEnterCallTheOwnerInOrder) {
  GoTo(1, 1);
  ASSERT_TRUE(EditorShown());
  SendText(grid->Editor(), "abc");
  Key(VK_RETURN);
  const std::vector<std::string> expected = {"Edited", "Write 0 1,1=abc", "Selection", "Editing"};
  ASSERT_GE(owner.log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(owner.log.begin(), owner.log.begin() + 4), expected);
  EXPECT_EQ(owner.rows[0][1], "abc");
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_TRUE(EditorShown());
  // A refused write keeps the cell and the editor where they are.
  owner.log.clear();
  grid->Editor()->SetText("bad");
  Key(VK_RETURN);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(owner.rows[0][2], "1.5");
  EXPECT_TRUE(EditorShown());
}

TEST_F(Grid, TheEditorKeepsToItsColumn) {
  GoTo(1, 1);
  grid->Editor()->SetText("");
  SendText(grid->Editor(), "abcdefghijk");
  EXPECT_EQ(grid->Editor()->Text(), "abcdefghij");
  GoTo(1, 2);
  grid->Editor()->SetText("");
  SendText(grid->Editor(), "123456789012.5x");
  EXPECT_EQ(grid->Editor()->Text(), "123456789012.5");
  GoTo(1, 5);
  grid->Editor()->SetText("");
  SendText(grid->Editor(), "-12a3");
  EXPECT_EQ(grid->Editor()->Text(), "-123");
  GoTo(1, 3);
  grid->Editor()->SetText("");
  SendText(grid->Editor(), "1021");
  EXPECT_EQ(grid->Editor()->Text(), "101");
}

TEST_F(Grid, KeysMoveBetweenEditableCells) {
  GoTo(2, 10);
  Key(VK_RIGHT);
  // The error check box column is not editable: passed over.
  EXPECT_EQ(grid->Col(), 12);
  Key(VK_END);
  EXPECT_EQ(grid->Col(), 13);
  Key(VK_HOME);
  EXPECT_EQ(grid->Col(), 1);
  // Left moves the editor's caret until it stands at the start.
  Key(VK_LEFT);
  EXPECT_EQ(grid->Col(), 1);
  grid->Editor()->SetSelStart(0);
  Key(VK_LEFT);
  // Wraps to the last editable cell of the row above.
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 13);
  Key(VK_END, ssCtrl);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 13);
  Key(VK_HOME, ssCtrl);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(grid->Row(), 2);
  Key(VK_TAB, ssShift);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 13);
  // A read-only table moves as the library grid does.
  grid->SetTablaTipus(ttOlvashato);
  GoTo(1, 10);
  Key(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 11);
  EXPECT_FALSE(EditorShown());
}

TEST_F(Grid, SpecialCellsToggleAndPick) {
  // Enter on a special cell acts on the cell, never on the form's default button.
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->Default = true;
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  GoTo(1, 9);
  EXPECT_FALSE(EditorShown());
  Key(VK_SPACE);
  EXPECT_EQ(owner.rows[0][9], "0");
  Key(VK_RETURN);
  EXPECT_EQ(owner.rows[0][9], "1");
  GoTo(1, 8);
  TColor offered = 0;
  grid->OnReadColor = [&](TObject*, TColor& c) {
    offered = c;
    c = 0x123456;
    return true;
  };
  Key(VK_RETURN);
  EXPECT_EQ(offered, 255u);
  EXPECT_EQ(owner.rows[0][8], std::to_string(0x123456));
  EXPECT_EQ(grid->Col(), 9);
  grid->OnDialog = [](TObject*, std::string& s) {
    s += "!";
    return true;
  };
  GoTo(1, 13);
  Key(VK_RETURN);
  EXPECT_EQ(owner.rows[0][13], "...!");
  EXPECT_EQ(okClicks, 0);
}

TEST_F(Grid, ComboCellsEditThroughTheGridsCombo) {
  // The form's default button does not take the combo's Enter.
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->Default = true;
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  auto* combo = new TTmrCombo(&form);
  combo->SetParent(&form);
  combo->Hide();
  grid->SetCombo(combo);
  grid->OnCombo = [&](TObject*, int32_t column) {
    EXPECT_EQ(column, 12);
    combo->Items()->SetCommaText("beam,column,truss");
  };
  GoTo(1, 12);
  ASSERT_TRUE(combo->Visible());
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->SetItemIndex(2);
  SendKey(combo, VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(owner.rows[0][12], "truss");
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(grid->Col(), 13);
  EXPECT_EQ(okClicks, 0);
}

TEST_F(Grid, NewRowsAreEnteredEndedOrGivenUp) {
  grid->AppendRow();
  EXPECT_EQ(grid->Mode(), 1);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Col(), 1);
  ASSERT_EQ(owner.rows.size(), 5u);
  // Enter in the last editable column with a row end refused keeps the new
  // row and goes to its first editable column.
  owner.rowEndAnswer = gfRefused;
  GoTo(5, 13);
  grid->MoveToCell(5, 13, true);
  grid->CommitAndMove();
  EXPECT_EQ(grid->Mode(), 1);
  EXPECT_EQ(grid->Col(), 1);
  // Esc in a check box column does not give the row up; Delete does.
  grid->MoveToCell(5, 9, true);
  Key(VK_ESCAPE);
  EXPECT_EQ(grid->Mode(), 1);
  Key(VK_DELETE);
  EXPECT_EQ(grid->Mode(), 0);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(owner.rows.size(), 4u);
  // An accepted row end leaves mode 1.
  owner.rowEndAnswer = gfAll;
  grid->AppendRow();
  grid->MoveToCell(5, 13, true);
  owner.log.clear();
  grid->CommitAndMove();
  EXPECT_EQ(grid->Mode(), 0);
  EXPECT_EQ(owner.Calls("RowEnd").size(), 1u);
  EXPECT_EQ(owner.Calls("RowChanged").size(), 1u);
  EXPECT_EQ(owner.rows.size(), 5u);
  // Limits: no new row beyond MaxRow, none in a table that may not grow.
  grid->MaxRow = 5;
  grid->AppendRow();
  EXPECT_EQ(grid->Mode(), 0);
  grid->MaxRow = 0;
  grid->SetTablaTipus(ttModosithato);
  grid->AppendRow();
  EXPECT_EQ(grid->Mode(), 0);
}

TEST_F(Grid, DeletingEveryRowLeavesOneBlankRow) {
  Select(0, 1, grid->ColCount() - 1, 4);
  Key(VK_DELETE);
  ASSERT_EQ(owner.deletingParams.size(), 1u);
  EXPECT_EQ(owner.deletingParams[0], -1);
  EXPECT_EQ(grid->Mode(), 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_TRUE(owner.rows.empty());
  // A click into the blank row starts a new one.
  const TRect r = grid->CellRect(1, 1);
  SendMouseDown(grid, TMouseButton::mbLeft, r.Left + 3, r.Top + 3);
  SendMouseUp(grid, TMouseButton::mbLeft, r.Left + 3, r.Top + 3);
  EXPECT_EQ(grid->Mode(), 1);
  EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(Grid, PartOfTheRowsGoOnConfirmation) {
  Select(1, 2, 1, 3);
  owner.deleteAnswer = false;
  grid->DeleteSelectedRows();
  EXPECT_EQ(owner.rows.size(), 4u);
  owner.deleteAnswer = true;
  grid->DeleteSelectedRows();
  EXPECT_EQ(owner.deletingParams.back(), 1);
  EXPECT_EQ(owner.rows.size(), 2u);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(owner.rows[1][1], "row 4");
  EXPECT_EQ(grid->Mode(), 0);
}

TEST_F(Grid, CornerClicksSelectAllThenTheCurrentCell) {
  GoTo(2, 3);

  const TRect corner = grid->CellRect(0, 0);
  SendClick(grid, corner.Left + 2, corner.Top + 2);
  EXPECT_TRUE(grid->AllSelected());
  SendClick(grid, corner.Left + 2, corner.Top + 2);
  // The click committed the editor and moved on first.
  EXPECT_EQ(grid->Selection(), (TGridRect{4, 2, 4, 2}));
  // A header click takes the whole column, a row header the whole row.
  const TRect head = grid->CellRect(4, 0);
  SendClick(grid, (head.Left + head.Right) / 2, head.Top + 2);
  EXPECT_EQ(grid->Selection(), (TGridRect{4, 0, 4, 4}));
  const TRect rowHead = grid->CellRect(0, 3);
  SendClick(grid, rowHead.Left + 2, rowHead.Top + 2);
  EXPECT_EQ(grid->Selection(), (TGridRect{0, 3, grid->ColCount() - 1, 3}));
}

TEST_F(Grid, MouseDragSelectsARange) {
  const TRect a = grid->CellRect(1, 1), b = grid->CellRect(3, 3);
  std::vector<bool> ranges;
  grid->OnRightClick = [&](TObject*, int, int, bool range) { ranges.push_back(range); };
  SendMouseDown(grid, TMouseButton::mbLeft, a.Left + 2, a.Top + 2);
  SendMouseMove(grid, b.Left + 2, b.Top + 2, ssLeft);
  SendMouseUp(grid, TMouseButton::mbLeft, b.Left + 2, b.Top + 2);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 3}));
  EXPECT_FALSE(EditorShown());
  SendMouseUp(grid, TMouseButton::mbRight, b.Left + 2, b.Top + 2);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(ranges[0]);
}

// ---- Clipboard ------------------------------------------------------------------------

TEST_F(Grid, CopyPutsTheRegionBlockAndTheText) {
  Select(0, 1, 2, 2);
  grid->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "1\trow 1\t1.5\r\n2\trow 2\t2.5\r\n");
  std::vector<uint8_t> block;
  ASSERT_TRUE(Clipboard()->GetBuffer(sys::RegisterClipboardFormat("KORVAN_TABLEREGION"), block));
  TRegionBlock r;
  ASSERT_TRUE(ReadRegionBlock(block.data(), block.size(), r));
  EXPECT_EQ(r.W, -3);
  EXPECT_EQ(r.H, 2);
  EXPECT_EQ(r.Real, (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(r.Values, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(block.size(), 3u + 8 * 2 + 12);
  // With the header row the captions come first, "|" as a blank.
  Select(1, 0, 2, 1);
  grid->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "Name\tL [m]\r\nrow 1\t1.5\r\n");
  // A read-only table puts only the text there.
  grid->SetTablaTipus(ttOlvashato);
  grid->CopyToClipboard();
  EXPECT_FALSE(Clipboard()->HasFormat(sys::RegisterClipboardFormat("KORVAN_TABLEREGION")));
  EXPECT_TRUE(Clipboard()->HasFormat(sys::CF_TEXT));
}

TEST_F(Grid, ACellsLineBreakDoesNotShiftTheCopiedCells) {
  owner.rows[0][1] = "two\r\nlines\tand a tab";
  Select(1, 1, 2, 1);
  grid->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "two  lines and a tab\t1.5\r\n");
}

TEST_F(Grid, NumbersTravelAtFullPrecision) {
  owner.rows[0][2] = "0.333333";
  grid->OnReadDouble = [](TObject*, int32_t, int32_t) { return 1.0 / 3.0; };
  Select(2, 1, 2, 1);
  grid->CopyToClipboard();
  Select(2, 3, 2, 3);
  ASSERT_TRUE(grid->PasteFromClipboard());
  ASSERT_EQ(owner.numbers.size(), 1u);
  EXPECT_EQ(owner.numbers[0], 1.0 / 3.0);
  // A number onto an editable text column is refused, nothing written.
  owner.log.clear();
  Select(1, 3, 1, 3);
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(owner.errors, (std::vector<TClipboardError>{ceNumberIntoText}));
  EXPECT_EQ(owner.rows[2][1], "row 3");
  EXPECT_TRUE(owner.Calls("Write 4").empty());
}

TEST_F(Grid, PasteOfTextFromOtherPrograms) {
  // Ragged lines over a selection: error 3, and the paste goes on.
  PutText("x1\t7\r\nx2\r\n");
  Select(1, 2, 1, 2);
  EXPECT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(owner.errors, (std::vector<TClipboardError>{ceNotRectangular}));
  EXPECT_EQ(owner.rows[1][1], "x1");
  EXPECT_EQ(owner.rows[1][2], "7");
  EXPECT_EQ(owner.rows[2][1], "x2");
  EXPECT_EQ(owner.pastingAsked, 0);
  // Lines ended by LF alone, as this desktop's programs write them.
  owner.errors.clear();
  owner.log.clear();
  PutText("y1\t8\ny2\t9\n");
  Select(1, 1, 1, 1);
  EXPECT_TRUE(grid->PasteFromClipboard());
  EXPECT_TRUE(owner.errors.empty());
  EXPECT_EQ(owner.rows[0][1], "y1");
  EXPECT_EQ(owner.rows[1][2], "9");
  // Trial writes (state 2) come before the real ones (state 4).
  const auto writes = owner.Calls("Write");
  ASSERT_EQ(writes.size(), 8u);
  EXPECT_EQ(writes[0], "Write 2 1,1=y1");
  EXPECT_EQ(writes[4], "Write 4 1,1=y1");
}

TEST_F(Grid, ARefusedPasteChangesNothing) {
  const auto before = owner.rows;
  struct TCase {
    std::string text;
    int col;
    std::vector<TClipboardError> errors;
  };
  owner.rowEndAnswer = gfAll;
  const TCase cases[] = {
      {"12\tabc\r\n", 4, {ceNothingFits}},      // "abc" is no integer
      {"x\t2\r\nbad\t3\r\n", 1, {}},            // the owner refuses a cell in the trial
      {"zz\r\n", 2, {ceNothingFits}},           // text into a real column
      {"\t\r\n", 5, {ceNothingFits}},           // empty cells into number columns
  };
  for (const TCase& c : cases) {
    owner.errors.clear();
    owner.log.clear();
    PutText(c.text);
    Select(c.col, 1, c.col, 1);
    EXPECT_FALSE(grid->PasteFromClipboard()) << c.text;
    EXPECT_EQ(owner.errors, c.errors) << c.text;
    EXPECT_TRUE(owner.Calls("Write 4").empty()) << c.text;
    EXPECT_EQ(owner.rows, before) << c.text;
    EXPECT_EQ(grid->RowCount(), 5);
  }
  // A row end refused in the trial: error 5, nothing written.
  owner.errors.clear();
  owner.rowEndAnswer = gfRow;
  PutText("q\r\n");
  Select(1, 1, 1, 1);
  EXPECT_FALSE(grid->PasteFromClipboard());
  EXPECT_EQ(owner.errors, (std::vector<TClipboardError>{ceRowEndRefused}));
  EXPECT_EQ(owner.rows, before);
}

TEST_F(Grid, ADamagedRegionBlockIsIgnored) {
  const uint16_t format = sys::RegisterClipboardFormat("KORVAN_TABLEREGION");
  TRegionBlock r;
  r.W = 1;
  r.H = 1;
  r.Real = {1};
  r.Values = {42};
  std::vector<uint8_t> good = WriteRegionBlock(r);
  const std::vector<std::vector<uint8_t>> damaged = {
      {good.begin(), good.begin() + 10},                        // cut short
      [&] { auto b = good; b[0] = 0xFF; b[3] = 0x7F; return b; }(),  // W beyond the block
      [&] { auto b = good; b[9] = 5; return b; }(),               // five numbers claimed
      [&] { auto b = good; b[4] = 0; b[7] = 0x80; return b; }(),  // H of INT32_MIN
  };
  for (const auto& block : damaged) {
    owner.numbers.clear();
    sys::EmptyClipboard();
    Clipboard()->Open();
    Clipboard()->SetBuffer(format, block);
    Clipboard()->SetAsText("4.25\r\n");
    Clipboard()->Close();
    Select(2, 1, 2, 1);
    EXPECT_TRUE(grid->PasteFromClipboard());
    EXPECT_TRUE(owner.numbers.empty());
    EXPECT_EQ(owner.rows[0][2], "4.25");
  }
  // A whole block whose size disagrees with the text is not trusted either.
  r.H = 3;
  r.Values = {1, 2, 3};
  sys::EmptyClipboard();
  Clipboard()->Open();
  Clipboard()->SetBuffer(format, WriteRegionBlock(r));
  Clipboard()->SetAsText("5.5\r\n");
  Clipboard()->Close();
  EXPECT_TRUE(grid->PasteFromClipboard());
  EXPECT_TRUE(owner.numbers.empty());
  EXPECT_EQ(owner.rows[0][2], "5.5");
}

TEST_F(Grid, WholeRowsBelowTheLastRowAddOnlyTheMissingRows) {
  Select(0, 2, grid->ColCount() - 1, 4);
  grid->CopyToClipboard();
  owner.log.clear();
  // Three rows pasted from row 3 of four: one row more, and no more than MaxRow.
  Select(0, 3, 0, 3);
  ASSERT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(owner.pastingAsked, 1);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(owner.rows.size(), 5u);
  EXPECT_EQ(owner.rows[2][1], "row 2");
  EXPECT_EQ(owner.rows[4][1], "row 4");
  EXPECT_EQ(owner.Calls("NewRow 5").size(), 1u);
  grid->MaxRow = 6;
  Select(0, 5, 0, 5);
  ASSERT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(grid->RowCount(), 7);
  EXPECT_EQ(owner.rows.size(), 6u);
  // Whole rows go to their own columns whatever cell is current.
  Select(6, 1, 6, 1);
  ASSERT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(owner.rows[0][1], "row 2");
  EXPECT_EQ(owner.rows[0][6], "2");
}

TEST_F(Grid, CanPasteOnlyChecks) {
  PutText("a\t2\r\nc\r\n");
  Select(1, 1, 1, 1);
  owner.log.clear();
  EXPECT_TRUE(grid->CanPaste());
  EXPECT_EQ(owner.errors, (std::vector<TClipboardError>{ceNotRectangular}));
  EXPECT_EQ(owner.pastingAsked, 0);
  EXPECT_TRUE(owner.Calls("Write").empty());
  EXPECT_EQ(grid->RowCount(), 5);
  owner.errors.clear();
  PutText("not a number\r\n");
  Select(5, 1, 5, 1);
  EXPECT_FALSE(grid->CanPaste());
  EXPECT_TRUE(owner.errors.empty());
  sys::EmptyClipboard();
  EXPECT_FALSE(grid->CanPaste());
}

TEST_F(Grid, PasteIntoAnEmptyTableReusesItsBlankRow) {
  grid->SetDataRowCount(0);
  owner.rows.clear();
  ASSERT_EQ(grid->Mode(), 2);
  grid->OnPasting = nullptr;
  std::string whole;
  for (int i = 1; i <= 2; ++i) {
    auto row = TGridOwner::Row(i);
    for (int c = 1; c < TGridOwner::kColumns; ++c) whole += (c > 1 ? "\t" : "") + row[size_t(c)];
    whole += "\r\n";
  }
  PutText(whole);
  ASSERT_TRUE(grid->PasteFromClipboard());
  EXPECT_EQ(grid->Mode(), 0);
  EXPECT_EQ(grid->RowCount(), 3);
  ASSERT_EQ(owner.rows.size(), 2u);
  EXPECT_EQ(owner.rows[1][1], "row 2");
}

TEST_F(Grid, FillingAColumn) {
  Select(5, 1, 5, 3);
  EXPECT_EQ(grid->FillSelectedColumn("9"), 0);
  EXPECT_EQ(owner.rows[2][5], "9");
  EXPECT_EQ(owner.rows[3][5], "-4");
  EXPECT_EQ(grid->FillSelectedColumn("bad"), 1);
  EXPECT_EQ(owner.rows[0][5], "9");
  EXPECT_EQ(grid->BulkState, 0);
  EXPECT_TRUE(TTmrDrawGrid::IsCoordinateText("1\t2\t3\r\n4.5\t-1\t0\r\n"));
  EXPECT_FALSE(TTmrDrawGrid::IsCoordinateText("1\t2\r\n"));
  EXPECT_FALSE(TTmrDrawGrid::IsCoordinateText("1\t\t3\r\n"));
  auto* combo = new TTmrCombo(&form);
  std::string common;
  Select(12, 1, 12, 2);
  EXPECT_EQ(grid->FillValueCombo(combo, common), 0);
  EXPECT_EQ(common, "beam");
  EXPECT_EQ(combo->Items()->Count(), 1);
}
