// Editing a table grid: the in-place editor, the commit of a cell when it is
// left, the special cells (colour, check box, combo, dialog), appending,
// ending, cancelling and deleting rows, the keyboard, mouse selection with
// automatic scrolling, and the focus rules. Everything typed reaches the
// owner only through WriteCell and RowEnd, whose answers decide whether the
// grid moves on.
#include <algorithm>

#include "foundation/text/Utf8.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/controls/GridTexts.h"
#include "ui/controls/SajatGrid.h"

namespace {
// Posted by PostShowEditor to the grid's own window, so the editor opens only when the message
// queue is next served, not inside the call that asked for it.
constexpr UINT kShowEditorMessage = WM_USER + 500;
}

// ---- TTmrInplaceEdit -----------------------------------------------------------

TTmrInplaceEdit::TTmrInplaceEdit(TTmrDrawGrid* grid) : TInplaceEdit(grid), PauseTimer(new TTimer(grid)), grid_(grid) {
  // The timer stays off until Change starts it. The 2000 ms is only a starting value, since Change
  // sets WaitingTime before each start.
  PauseTimer->SetEnabled(false);
  PauseTimer->SetInterval(2000);
  PauseTimer->OnTimer = [this](TObject*) { PauseReport(); };
  // KeyPress and the paste check read CharSet, so it must match the initial edit type even if
  // SetEditType is never called.
  CharSet = AllowedChars(editType_);
}

// Type and character set change together. Setting editType_ alone would leave KeyPress and
// WM_PASTE testing input against the set of the previous type.
void TTmrInplaceEdit::SetEditType(TEditType t) {
  editType_ = t;
  CharSet = AllowedChars(t);
}

// Tells the owner that typing has paused, and is reached from the timer, a double click or the
// loss of focus. ReflectTimer works as a one-time skip: if it is false on entry, this report is
// left out and the flag is armed again for the next one.
void TTmrInplaceEdit::PauseReport() {
  if (ReflectTimer) {
    // Cleared before the callbacks, because a handler that moves the focus can lead back here
    // through DoExit, and that inner call must not report the same text again.
    ReflectTimer = false;
    if (OnChange) OnChange(this);
    if (Text().empty()) {
      if (OnEmpty) OnEmpty(this);
    } else if (Visible() && OnUpdate) {
      OnUpdate(this);
    }
  }
  // One report per pause: without this stop the timer would fire again after the same interval
  // with nothing new typed.
  PauseTimer->SetEnabled(false);
  ReflectTimer = true;
}

// Claims the keys the editor acts on itself: KeyDown commits on Tab, while Enter and Esc are dealt
// with as characters in KeyPress.
bool TTmrInplaceEdit::WantsKey(WORD key) const { return key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB; }

// Decides which keys stay in the text and which belong to the grid. Up, Down, Page Up, Page Down
// and Shift+Tab always go to the grid; Home, End and the side arrows go only under the conditions
// of the switch.
void TTmrInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  // Enter and Esc come on as characters (KeyPress).
  TEdit::KeyDown(key, shift);
  // A key of 0 means that the base class or its handler has already used it up.
  if (key == 0) return;
  const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
  // Tab without Shift commits and moves forward. Shift+Tab falls through to the switch and reaches
  // PreviousCell through the grid, where SelectCell writes the text on leaving.
  if (key == VK_TAB && !(mods & ssShift)) {
    key = 0;
    if (OnCommitKey) OnCommitKey(this);
    return;
  }
  // Counted in characters, not bytes, to be comparable with SelStart. The text "ár" takes three
  // bytes but has length 2, so Right leaves the cell when the caret is at 2.
  const int32_t length = int32_t(Utf8Length(Text()));
  bool pass = false;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB: pass = true; break;
    case VK_HOME:
    case VK_END: pass = mods == 0 || mods == ssCtrl; break;
    case VK_RIGHT:
      // Plain Right leaves the cell only from the end of the text with nothing selected, so the
      // first press after a selection merely collapses it. With Shift it leaves once the selection
      // touches the end, and with Ctrl from anywhere. VK_LEFT mirrors this at position 0.
      pass = (mods == 0 && SelStart() >= length && SelLength() == 0) || (mods == ssShift && SelStart() + SelLength() >= length) ||
             mods == ssCtrl;
      break;
    case VK_LEFT:
      pass = (mods == 0 && SelStart() == 0 && SelLength() == 0) || (mods == ssShift && SelStart() == 0) || mods == ssCtrl;
      break;
    default: break;
  }
  if (pass) {
    grid_->KeyDown(key, shift);
    // Zeroed so that a key the grid has handled does not move the caret as well.
    key = 0;
  }
}

// Filters one typed character by type and by length. A refused character is set to 0 and never
// reaches the text; Enter, when refused, is what triggers the commit.
void TTmrInplaceEdit::KeyPress(char32_t& key) {
  bool accepted = AcceptsChar(editType_, CharSet, State(), key);
  if (accepted && key >= 32 && CharLimit > 0) {
    const int32_t length = int32_t(Utf8Length(Text()));
    // Selected characters will be replaced, so they do not count. With a limit of 5 and five
    // characters of which two are selected, 3 < 5 lets the key in; with none selected, 5 < 5
    // fails. Control characters below 32 skip this test, and a CharLimit of 0 means no limit.
    accepted = length - SelLength() < CharLimit;
  }
  if (accepted) {
    if (key == 27) {
      key = 0;
      // Mode 1 is the entry of a new row, where Esc drops the whole row through CancelNewRow. In
      // the other modes it only takes back the edit of this cell.
      if (grid_->Mode() == 1) {
        if (OnCancelKey) OnCancelKey(this);
      } else {
        Undo();
      }
      return;
    }
    TInplaceEdit::KeyPress(key);
    return;
  }
  const char32_t refused = key;
  key = 0;
  // A refused key still shows that the user is typing, so the pause is counted again from the
  // start.
  if (PauseTimer->Enabled()) {
    PauseTimer->SetEnabled(false);
    PauseTimer->SetEnabled(true);
  }
  // Enter on an empty text commits nothing, except for edtChar, where an empty value may be
  // committed.
  if (refused == '\r' && (!Text().empty() || editType_ == edtChar) && OnCommitKey) OnCommitKey(this);
}

// Restarts the pause on each change: with WaitingTime at 500, the report comes 500 ms after the
// last change. Text set while the editor is hidden or not the active control starts no timer, as
// that is not typing.
void TTmrInplaceEdit::Change() {
  Modified = true;
  if (WaitingTime > 0 && Visible() && grid_->ActiveIs(this)) {
    PauseTimer->SetEnabled(false);
    PauseTimer->SetInterval(unsigned(WaitingTime));
    PauseTimer->SetEnabled(true);
  }
  TInplaceEdit::Change();
}

void TTmrInplaceEdit::DblClick() {
  // A report still waiting is delivered first, so the owner knows the current text before it hears
  // of the double click.
  if (PauseTimer->Enabled()) PauseReport();
  TInplaceEdit::DblClick();
}

void TTmrInplaceEdit::DoExit() {
  // The grid's own handling, not the library's hide-and-refocus.
  if (Text().empty()) {
    if (OnEmpty) OnEmpty(this);
  } else if (PauseTimer->Enabled()) {
    // The waiting report is brought forward so that the owner gets OnUpdate for the final text
    // before EditorLeft may write it and hide the editor.
    PauseReport();
  }
  grid_->EditorLeft();
}

void TTmrInplaceEdit::WndProc(TMessage& msg) {
  if (msg.Msg == WM_PASTE) {
    std::string clip;
    // A paste is taken whole or not at all. With no clipboard text, or with text the type does not
    // accept, the message ends here and the edit control never sees it.
    if (!sys::GetClipboardText(clip) || !AcceptsPaste(editType_, CharSet, State(), clip)) return;
  }
  TInplaceEdit::WndProc(msg);
}

// ---- The editor and the commit --------------------------------------------------

TInplaceEdit* TTmrDrawGrid::CreateEditor() {
  // The new editor takes over the grid's IE settings, with an IEColor of 0 standing for the window
  // colour. Its commit and cancel keys are tied to CommitAndMove and CancelNewRow, so the editor
  // itself never writes a cell.
  auto* e = new TTmrInplaceEdit(this);
  e->SetColor(IEColor ? IEColor : clWindow);
  e->Font().Assign(gridFont_);
  e->ReflectTimer = IEReflectTimer;
  e->SetEditType(IEditType);
  e->OnUpdate = IEOnUpdate;
  e->OnEmpty = IEOnEmpty;
  e->OnCommitKey = [this](TObject*) { CommitAndMove(); };
  e->OnCancelKey = [this](TObject*) { CancelNewRow(); };
  e->WaitingTime = IEWaitingTime;
  return e;
}

// Asks the form for its active control. A grid that is not on a form counts as having no focus.
bool TTmrDrawGrid::ActiveIs(const TWinControl* c) const {
  TForm* f = GetParentForm(this);
  return f && f->ActiveControl() == c;
}

// The in-place editor counts as part of the grid, otherwise opening it would look like leaving.
// The combo does not count.
bool TTmrDrawGrid::GridHasFocus() const { return ActiveIs(this) || (InplaceEditor() && ActiveIs(InplaceEditor())); }

// Supplies the text for the editor and, in the same step, sets the editor up for the column: its
// kind decides the accepted characters and MaxLength the limit. A column number without a logical
// column gives an empty text and leaves the editor unchanged.
std::string TTmrDrawGrid::GetEditText(int c, int r) {
  const int32_t lc = LogicalColumn(c);
  std::string text;
  if (lc < 0) return text;
  // Cells of a new row beyond NewRowColumn have not been reached yet and open blank without asking
  // the owner. With NewRowColumn at 1, columns 0 and 1 are read and column 2 starts empty.
  const bool blankNew = mode_ == 1 && r == RowCount() - 1 && c > NewRowColumn;
  if (!blankNew) {
    ReadCell(r, lc, text);
    int32_t code;
    SplitIndexSuffix(text, code);
  }
  if (TTmrInplaceEdit* e = Editor()) {
    const TOszlop& col = Columns[size_t(lc)];
    e->SetEditType(KindEditType(col.Kind));
    // Float columns get 0, meaning no limit on the characters typed. A negative MaxLength is
    // raised to 0 and so means the same.
    e->CharLimit = col.Kind == okFloat || col.Kind == okFloatP ? 0 : std::max(col.MaxLength, 0);
  }
  return text;
}

void TTmrDrawGrid::SetEditText(int, int, const std::string&) {
  // The owner takes an edit only when the cell is left (WriteCellText).
}

// All the conditions under which a text editor may stand in the current cell. It relies on
// editorMode_, which AfterSelection or ShowCellEditor must have set beforehand, and refuses the
// empty table (mode 2), the header row, special cells and any range of more than one cell.
bool TTmrDrawGrid::CanEditShow() const {
  if (Options() & goRowSelect) return false;
  if (tablaTipus_ == ttOlvashato || !editorMode_ || !windowCreated_) return false;
  if (!(Options() & goAlwaysShowEditor) && !GridHasFocus()) return false;
  if (mode_ == 2 || deleting_ || Row() == 0) return false;
  if (!ColumnEditable(Col()) || IsSpecialColumn(Col())) return false;
  if (selection_.Left != selection_.Right || selection_.Top != selection_.Bottom) return false;
  return !const_cast<TTmrDrawGrid*>(this)->IsInvalidCell(Row(), Col());
}

bool TTmrDrawGrid::CanGridAcceptKey(WORD, TShiftState) { return mode_ != 1; }

bool TTmrDrawGrid::SelectCell(int c, int r) {
  // Col and Row still name the cell being left at this point, so the commit writes that one. If
  // the owner refuses the text, the move is refused too and the user stays in the cell.
  if (!CommitCell()) return false;
  return TDrawGrid::SelectCell(c, r);
}

bool TTmrDrawGrid::CommitCell() {
  TTmrInplaceEdit* e = Editor();
  // True here means that nothing stands in the way of leaving. Cells of a new row are written by
  // CommitAndMove or by the special-cell methods, and selectingAllowed_ is false during a move
  // whose cell has already been written or must not be written.
  if (!e || !EditorMode() || mode_ != 0 || IsSpecialColumn(Col()) || deleting_ || bulk_ || !selectingAllowed_) return true;
  return WriteCellText(Row(), CurrentLogicalColumn(), e->Text()) != gfRefused;
}

void TTmrDrawGrid::EditorLeft() {
  if (!EditorMode()) return;
  TForm* f = GetParentForm(this);
  TWinControl* to = f ? f->ActiveControl() : nullptr;
  // The focus went back to the grid itself: nothing to commit.
  if (to == this) return;
  // During the entry of a new row, a bulk operation or a running write, the loss of focus writes
  // nothing; the owner is only told.
  if (mode_ == 1 || bulk_ || writing_) {
    if (OnEscaped) OnEscaped(this);
    return;
  }
  // An empty text is not committed on leaving, nor is anything when the focus goes to the
  // FocusPartner window. A focus that went to no control of the form counts as leaving.
  if (!Editor()->Text().empty() && (!to || to->Handle() != FocusPartner)) {
    CommitAndMove();
    HideEditor(false);
    return;
  }
  if (OnEscaped) OnEscaped(this);
}

void TTmrDrawGrid::CommitAndMove() {
  // Writing or moving can take the focus from the editor, which comes back here through
  // EditorLeft. The flag stops that second commit, and TReset clears it on every way out.
  if (inCommit_) return;
  inCommit_ = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{inCommit_};
  if (OnEdited) OnEdited(this);
  TTmrInplaceEdit* e = Editor();
  const std::string text = e ? e->Text() : std::string();
  // On refusal the method ends with the editor still open on the same cell, so the user can
  // correct the text.
  if (WriteCellText(Row(), CurrentLogicalColumn(), text) == gfRefused) return;
  // When the focus has already gone elsewhere, the text is written but the grid does not move, as
  // that would pull the user back. A new row goes on regardless.
  if (!GridHasFocus() && mode_ != 1) return;
  int32_t next = -1;
  for (int32_t c = Col() + 1; c < VisibleCount; ++c)
    if (ColumnEditable(c) && !IsInvalidCell(Row(), c)) {
      next = c;
      break;
    }
  // The cell is written: moving on does not write it again.
  selectingAllowed_ = false;
  if (next >= 0) {
    MoveToCell(Row(), next, true);
  } else if (mode_ == 1) {
    // The last editable cell of a new row ends the row. Whether or not the owner accepts it, the
    // grid returns to the first editable column of that row.
    EndRow();
    MoveToCell(Row(), std::max(FirstEditableColumn(), FixedCols()), true);
  } else {
    // Past the last editable column the next row follows; on the last row the same row is used
    // again. With RowCount 5, row 3 leads to 4 and row 4 stays 4. FirstEditableColumn can be
    // negative, hence the lower bound at FixedCols.
    const int32_t row = Row() + 1 < RowCount() ? Row() + 1 : Row();
    MoveToCell(row, std::max(FirstEditableColumn(), FixedCols()), true);
  }
  selectingAllowed_ = true;
  // A forced MoveToCell does not call AfterSelection, so the editor of the new cell is opened
  // here, once commits are allowed again.
  AfterSelection();
}

void TTmrDrawGrid::EndRow() {
  // RowEnd is the owner's say on the whole row. Acceptance returns the grid to mode 0; refusal
  // keeps mode 1, so the row can still be corrected or cancelled.
  if (RowEnd() != gfRefused) {
    RowChanged();
    SetMode(0);
  } else {
    // One more column counts as reached, so GetEditText and ShowCombo read it from the owner
    // instead of starting blank.
    ++NewRowColumn;
  }
}

// ---- Moving and the selection ---------------------------------------------------

void TTmrDrawGrid::ScrollIntoView(int32_t column, int32_t row) {
  static_cast<void>(column);
  if (row < FixedRows() || row >= RowCount()) return;
  if (row < TopRow()) {
    SetTopRow(row);
    return;
  }
  // At least one row is assumed visible. With 0, the last line would scroll to row + 1 and push
  // the wanted row off the top.
  const int32_t visible = std::max(1, VisibleRowCount());
  // Scrolls just far enough to make the row the last visible one. With ten rows visible from row
  // 1, row 15 gives a top row of 6, showing 6 to 15.
  if (row >= TopRow() + visible) SetTopRow(row - visible + 1);
}

// Moves the current cell and reduces the selection to it. With force the old cell is not committed
// and AfterSelection is left to the caller. Without force SelectCell is asked first, so a refused
// write leaves everything in place and returns false.
bool TTmrDrawGrid::MoveToCell(int32_t row, int32_t column, bool force) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With one fixed row and RowCount 1, both bounds become 1.
  row = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  column = std::clamp(column, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  if (force) {
    const bool allowed = selectingAllowed_;
    // Keeps a SelectCell reached from inside the move from committing. The former value is put
    // back rather than true, because CommitAndMove calls with the flag already off.
    selectingAllowed_ = false;
    ScrollIntoView(column, row);
    MoveColRow(column, row, true);
    selectingAllowed_ = allowed;
    selection_ = TGridRect{Col(), Row(), Col(), Row()};
    Invalidate();
    return true;
  }
  // Moving to the current cell writes nothing; it only drops a range and brings the editor back.
  if (column == Col() && row == Row()) {
    selection_ = TGridRect{Col(), Row(), Col(), Row()};
    AfterSelection();
    return true;
  }
  if (!SelectCell(column, row)) return false;
  // SelectCell has just committed the old cell, so the move itself must not write it a second
  // time.
  const bool allowed = selectingAllowed_;
  selectingAllowed_ = false;
  ScrollIntoView(column, row);
  MoveColRow(column, row, true);
  selectingAllowed_ = allowed;
  selection_ = TGridRect{Col(), Row(), Col(), Row()};
  Invalidate();
  AfterSelection();
  // The answer is where the grid really stands, since handlers run by AfterSelection may have
  // moved it on.
  return Col() == column && Row() == row;
}

void TTmrDrawGrid::SetSelection(const TGridRect& r) {
  // A range, or a cell other than the current one, has no editor.
  if (!(r == TGridRect{Col(), Row(), Col(), Row()})) HideEditors();
  selection_ = r;
  Invalidate();
  if (OnChangeSelection) OnChangeSelection(this);
}

void TTmrDrawGrid::SelectAllCells(bool all) {
  if (all) {
    HideEditors();
    // The rectangle starts at row 0 and so takes in the header. AllSelected compares with exactly
    // these bounds, which lets a click on the corner switch between everything and the current
    // cell.
    SetSelection(TGridRect{0, 0, ColCount() - 1, DataRowCount()});
  } else {
    SetSelection(TGridRect{Col(), Row(), Col(), Row()});
  }
}

bool TTmrDrawGrid::AllSelected() const { return selection_ == TGridRect{0, 0, ColCount() - 1, DataRowCount()}; }

// Must follow each change of the current cell: it decides whether an editor belongs there, informs
// the owner and opens the editor. A range, an invalid cell or a mouse selection in progress gets
// only the status text.
void TTmrDrawGrid::AfterSelection() {
  const bool single = selection_.Left == selection_.Right && selection_.Top == selection_.Bottom;
  const bool editable = ColumnEditable(Col());
  const bool invalid = IsInvalidCell(Row(), Col());
  // Set before ShowCellEditor, because CanEditShow refuses while it is false.
  editorMode_ = editable && tablaTipus_ != ttOlvashato && !IsSpecialColumn(Col()) && !mouseSelecting_ && single && !invalid;
  if (OnChangeSelection) OnChangeSelection(this);
  // Only grows: going from column 3 back to 1 keeps 3, so cells already passed are read from the
  // owner and not blanked.
  if (mode_ == 1) NewRowColumn = std::max(NewRowColumn, Col());
  if (editable && !mouseSelecting_ && single && !invalid) ShowCellEditor();
  else SetStatusText(Row(), Col());
}

void TTmrDrawGrid::HideEditors() {
  HideCombo();
  if (EditorMode()) HideEditor(false);
}

// Opens what the current cell needs and closes the rest: the in-place editor for text, the combo
// for combo cells, and for check boxes only a repaint, as they change in place.
void TTmrDrawGrid::ShowCellEditor() {
  SetStatusText(Row(), Col());
  if (!ColumnEditable(Col()) || IsInvalidCell(Row(), Col())) {
    HideEditors();
    return;
  }
  if (IsSpecialColumn(Col())) {
    if (EditorMode()) HideEditor(false);
    switch (ColumnKind(Col())) {
      case okCombo:
        // With no items, or with an empty cell outside a new row, nothing is shown. A combo left
        // over from the previous cell must then go.
        if (!ShowCombo()) HideCombo();
        break;
      case okColor:
      case okDialog:
        HideCombo();
        // In a new row the colour or dialog cell opens by itself. The Enter is posted rather than
        // called, so the move that led here finishes before the dialog starts.
        if (mode_ == 1) PostMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
        break;
      default: InvalidateCell(Col(), Row()); break;
    }
    return;
  }
  HideCombo();
  if (mode_ == 2) return;
  editorMode_ = tablaTipus_ != ttOlvashato && !mouseSelecting_;
  ShowEditor();
}

void TTmrDrawGrid::PostShowEditor() {
  // At most one request waits in the queue, however often the focus comes and goes.
  if (postedShow_) return;
  postedShow_ = true;
  PostMessage(Handle(), kShowEditorMessage, 0, 0);
}

// Finds the nearest editable, valid cell from the given position, which is itself included.
// Forward it goes on at the first column of the next row, backward at the last column of the one
// above. When it returns false, row and column are not set and must not be read.
bool TTmrDrawGrid::FindEditable(int32_t fromRow, int32_t fromColumn, bool forward, int32_t& row, int32_t& column, bool allRows) {
  const int32_t first = FixedCols(), last = VisibleCount - 1;
  if (last < first) return false;
  int32_t r = fromRow, c = fromColumn;
  // At most every cell of the rows is looked at once; a table of many rows
  // without an editable cell ends at its edge.
  while (r >= FixedRows() && r < RowCount()) {
    if (forward) {
      // The start column may lie just past the end, as with Col() + 1 on the last column. The loop
      // then does nothing and the search goes on in the next row.
      for (; c <= last; ++c)
        if (ColumnEditable(c) && !IsInvalidCell(r, c)) {
          row = r;
          column = c;
          return true;
        }
      if (!allRows) return false;
      ++r;
      c = first;
    } else {
      for (; c >= first; --c)
        if (ColumnEditable(c) && !IsInvalidCell(r, c)) {
          row = r;
          column = c;
          return true;
        }
      if (!allRows) return false;
      --r;
      c = last;
    }
    // If no column is editable, the remaining rows need not be searched.
    if (FirstEditableColumn() < 0) return false;
  }
  return false;
}

void TTmrDrawGrid::NextCell(bool wrap) {
  if (mode_ == 1) {
    // Movement stays inside a new row, and when no editable cell is left the row is ended.
    // CommitCell does nothing in mode 1, so the caller must have written the cell before this.
    for (int32_t c = Col() + 1; c < VisibleCount; ++c)
      if (ColumnEditable(c) && !IsInvalidCell(Row(), c)) {
        MoveToCell(Row(), c, false);
        return;
      }
    EndRow();
    MoveToCell(Row(), std::max(FirstEditableColumn(), FixedCols()), true);
    AfterSelection();
    return;
  }
  int32_t r, c;
  if (FindEditable(Row(), Col() + 1, true, r, c, true)) {
    MoveToCell(r, c, false);
  } else if (wrap) {
    // Starts over from the top left cell. This can find the current cell again, and MoveToCell
    // then merely reopens its editor.
    if (FindEditable(FixedRows(), FixedCols(), true, r, c, true)) MoveToCell(r, c, false);
  } else {
    MoveToCell(RowCount() - 1, FixedCols(), false);
  }
}

void TTmrDrawGrid::PreviousCell(bool wrap) {
  // There is no stepping back by this way while a new row is being entered.
  if (mode_ == 1) return;
  int32_t r, c;
  if (FindEditable(Row(), Col() - 1, false, r, c, true)) {
    MoveToCell(r, c, false);
  } else if (wrap) {
    if (FindEditable(RowCount() - 1, VisibleCount - 1, false, r, c, true)) MoveToCell(r, c, false);
  } else {
    MoveToCell(FixedRows(), VisibleCount - 1, false);
  }
}

// ---- Special cells ---------------------------------------------------------------

void TTmrDrawGrid::PickColour() {
  const int32_t lc = CurrentLogicalColumn();
  if (lc < 0) return;
  std::string text;
  ReadCell(Row(), lc, text);
  int32_t code;
  SplitIndexSuffix(text, code);
  int32_t value;
  // Text that is not a number starts the choice from the window colour.
  TColor c = TryTextToInt(text, value) ? TColor(uint32_t(value)) : clWindow;
  if (OnReadColor && OnReadColor(this, c)) {
    // The colour goes out as a signed number, the form TryTextToInt reads back. The write and
    // repaint must come before NextCell, which changes Col and Row.
    RepaintBy(WriteCell(Row(), lc, std::to_string(int32_t(c))), Col(), Row());
    NextCell(true);
    if (OnEdited) OnEdited(this);
  }
}

void TTmrDrawGrid::ToggleCheck() {
  const int32_t lc = CurrentLogicalColumn();
  const uint8_t kind = ColumnKind(Col());
  if (lc < 0 || (kind != okCheck && kind != okCheck2)) return;
  std::string text;
  ReadCell(Row(), lc, text);
  int32_t code;
  SplitIndexSuffix(text, code);
  // Only "1" counts as checked; an empty or any other text becomes "1" on the first toggle. Unlike
  // the colour and dialog cells, this one stays where it is.
  WriteCellText(Row(), lc, text == "1" ? "0" : "1");
}

void TTmrDrawGrid::OpenCellDialog() {
  const int32_t lc = CurrentLogicalColumn();
  if (lc < 0) return;
  SetStatusText(Row(), Col());
  std::string text;
  ReadCell(Row(), lc, text);
  int32_t code;
  SplitIndexSuffix(text, code);
  // CellDialog gets the current text and changes it in place. Only a true answer is written and
  // moves the grid on, but OnEdited follows in both cases.
  if (CellDialog(text)) {
    WriteCellText(Row(), lc, text);
    NextCell(true);
  }
  if (OnEdited) OnEdited(this);
}

// ---- The combo of combo cells -------------------------------------------------------

void TTmrDrawGrid::SetCombo(TTmrCombo* combo) {
  if (combo_ == combo) return;
  // The former combo is hidden and its links to the grid are cut, so its later destruction no
  // longer concerns this grid.
  if (combo_) {
    if (combo_->Visible()) combo_->Hide();
    combo_->RemoveFreeNotification(this);
    combo_->Grid = nullptr;
  }
  combo_ = combo;
  if (!combo_) return;
  // The grid does not own the combo, so it asks to be notified when the combo is destroyed.
  combo_->FreeNotification(this);
  combo_->Grid = this;
  // Without this Tab would move the focus between controls instead of reaching ComboKeyDown.
  combo_->SetWantTab(true);
  combo_->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { ComboKeyDown(key, shift); };
  combo_->OnKeyPress = [this](TObject*, char32_t& key) { ComboKeyPress(key); };
  combo_->OnChange = [this](TObject*) { ComboChange(); };
}

bool TTmrDrawGrid::ShowCombo() {
  const int32_t lc = CurrentLogicalColumn();
  if (lc < 0) return false;
  // The list depends on the column, so it is filled before the test for items and before the
  // current text is looked up in it.
  FillCombo(lc);
  if (!combo_ || combo_->Items()->Count() == 0) return false;
  std::string text;
  if (!(mode_ == 1 && Row() == RowCount() - 1 && Col() > NewRowColumn)) {
    ReadCell(Row(), lc, text);
    int32_t code;
    SplitIndexSuffix(text, code);
  }
  if (mode_ != 1 && text.empty()) return false;
  PlaceCombo();
  // If the combo is still visible from the previous cell, setting the index could pass for a
  // choice by the user, and ComboChange would write it into the cell. The flag prevents that.
  comboFilling_ = true;
  // A new row starts at the first item and drops the list open below; an existing cell shows the
  // item matching its text.
  combo_->SetItemIndex(mode_ == 1 ? 0 : combo_->IndexOfText(text));
  comboFilling_ = false;
  combo_->Show();
  combo_->BringToFront();
  combo_->SetFocus();
  if (mode_ == 1) combo_->SetDroppedDown(true);
  return true;
}

void TTmrDrawGrid::PlaceCombo() {
  if (!combo_) return;
  const TRect r = CellRect(Col(), Row());
  // A cell without width has no place for the combo, as when it is scrolled out of view.
  if (r.Width() <= 0) {
    if (combo_->Visible()) combo_->Hide();
    return;
  }
  TWinControl* parent = combo_->Parent();
  // The combo may have another parent than the grid, so the position goes through screen
  // coordinates. It starts one pixel up and to the left and is one pixel wider: a cell from 100 to
  // 180 gives 99 with width 81, ending at 180 again.
  TPoint p = ClientToScreen(Point(r.Left - 1, r.Top - 1));
  if (parent) p = parent->ScreenToClient(p);
  combo_->SetBounds(p.x, p.y, r.Width() + 1, combo_->Height());
}

void TTmrDrawGrid::HideCombo() {
  if (combo_ && combo_->Visible()) combo_->Hide();
}

void TTmrDrawGrid::ComboChange() {
  if (!combo_ || !combo_->Visible() || comboFilling_) return;
  const int32_t lc = CurrentLogicalColumn();
  // Each choice is written at once, without waiting for the cell to be left.
  if (lc >= 0) WriteCellText(Row(), lc, ItemShortText(combo_, combo_->ItemIndex()));
}

void TTmrDrawGrid::ComboKeyDown(WORD& key, TShiftState shift) {
  // Outside a new row Tab writes nothing here, as ComboChange has already written each choice. The
  // key is handed to the grid with its shift state, so Shift+Tab goes backward.
  if (key == VK_TAB && mode_ != 1) {
    key = 0;
    HideCombo();
    SetFocus();
    WORD tab = VK_TAB;
    KeyDown(tab, shift);
    return;
  }
  if (key != VK_RETURN && key != VK_TAB) return;
  key = 0;
  const int32_t lc = CurrentLogicalColumn();
  // In a new row the first item was preselected under comboFilling_ and never written. Accepting
  // it with Enter or Tab without changing it must still store it.
  if (lc >= 0 && combo_->ItemIndex() >= 0) WriteCellText(Row(), lc, ItemShortText(combo_, combo_->ItemIndex()));
  HideCombo();
  SetFocus();
  int32_t next = -1;
  for (int32_t c = Col() + 1; c < VisibleCount; ++c)
    if (ColumnEditable(c) && !IsInvalidCell(Row(), c)) {
      next = c;
      break;
    }
  if (mode_ == 1 && next < 0) {
    EndRow();
    MoveToCell(Row(), std::max(FirstEditableColumn(), FixedCols()), true);
    AfterSelection();
  } else {
    NextCell(true);
  }
}

void TTmrDrawGrid::ComboKeyPress(char32_t& key) {
  // The key was handled in ComboKeyDown; this swallows the character that follows it.
  if (key == '\r' || key == '\t') key = 0;
}

void TTmrDrawGrid::TopLeftChanged() {
  TDrawGrid::TopLeftChanged();
  // The combo does not scroll with the cells, so it is put back over its cell after the grid has
  // taken its new position.
  if (combo_ && combo_->Visible()) PlaceCombo();
}

// ---- Rows ---------------------------------------------------------------------------

void TTmrDrawGrid::AppendRow() {
  if (tablaTipus_ != ttBovitheto || NoNewRows) return;
  // An empty table still shows one blank row, which does not count towards MaxRow. A MaxRow of 0
  // sets no limit.
  const int32_t rows = mode_ == 2 ? 0 : DataRowCount();
  if (MaxRow > 0 && rows >= MaxRow) return;
  if (FirstEditableColumn() < 0) return;
  HideEditors();
  // In the empty table the blank row already there becomes the new one.
  if (mode_ != 2) SetRowCount(RowCount() + 1);
  // CancelNewRow goes back to this mode, so cancelling the first row of an empty table makes it
  // empty again.
  ModeBeforeNewRow = mode_;
  if (!AppendDirect) {
    bool hidden = false;
    // Hidden columns are brought out for the entry. This comes before NewRowColumn is computed,
    // because it changes the positions of the columns.
    for (TOszlop& c : Columns)
      if (!c.Visible) {
        c.Visible = true;
        hidden = true;
      }
    if (hidden) UpdateVisibleColumns(false);
    // Nothing has been reached yet: with the first editable column at 1 this is 0, so every cell
    // from 1 on opens blank.
    NewRowColumn = FirstEditableColumn() - 1;
    SetMode(1);
  } else {
    LeaveEmptyMode();
  }
  NewRow();
  InvalidateRow(RowCount() - 1);
  MoveToCell(RowCount() - 1, FirstEditableColumn(), true);
  if (CanFocus()) SetFocus();
  // Comes after SetFocus, since CanEditShow normally refuses an editor while the grid has no
  // focus.
  AfterSelection();
}

void TTmrDrawGrid::CancelNewRow() {
  // Makes the call harmless outside a new row, so the key handling can use it for Esc without
  // checking the mode.
  if (mode_ != 1) return;
  HideEditors();
  SetMode(ModeBeforeNewRow);
  if (mode_ == 2) return;
  // Leaves the last row before it is cut off. With RowCount 6 the new row is 5, the grid moves to
  // 4 and the count then drops to 5. In an empty table the blank row stays, which is why mode 2
  // returned earlier.
  MoveToCell(std::max(FixedRows(), RowCount() - 2), std::max(FirstEditableColumn(), FixedCols()), true);
  SetRowCount(RowCount() - 1);
  if (OnEdited) OnEdited(this);
  AfterSelection();
  if (OnEscaped) OnEscaped(this);
}

// Deletes the grid rows first to last, both included, after limiting them to the data rows. False
// means the range began past the end or the owner said no; nothing has changed then.
bool TTmrDrawGrid::DeleteRows(int32_t first, int32_t last) {
  if (first >= RowCount()) return false;
  last = std::min(last, RowCount() - 1);
  first = std::max(first, FixedRows());
  last = std::max(last, FixedRows());
  const bool all = mode_ == 2 || (first == FixedRows() && last == RowCount() - 1);
  if (all) {
    first = FixedRows();
    last = RowCount() - 1;
  }
  // The owner gets -1 for the whole table, otherwise the distance between the two rows: 2 for rows
  // 3 to 5.
  if (OnDeleting && !OnDeleting(this, all ? -1 : last - first)) return false;
  int32_t count = last - first + 1;
  if (mode_ != 2) DeleteRowData(first, count);
  count = std::min(count, DataRowCount());
  // The grid keeps one blank row when everything goes: a count of 4 with a DataRowCount of 4
  // removes three rows, and mode 2 marks the last as empty.
  if (count == DataRowCount()) --count;
  if (count > 0) {
    // While the rows disappear CommitCell must write nothing and no editor may open, as the
    // current cell can belong to a row already deleted.
    deleting_ = true;
    HideEditors();
    SetRowCount(RowCount() - count);
    deleting_ = false;
    if (!all) {
      SetMode(0);
      Invalidate();
      InvalidateEditor();
    } else {
      SetMode(2);
      Application->ProcessMessages();
      Invalidate();
      RowChanged();
    }
    RowsDeleted();
    return true;
  }
  // Reached when no grid row has to go, as when the only data row was deleted: the row stays on
  // screen and just the mode changes.
  if (OnEdited) OnEdited(this);
  HideEditors();
  SetMode(all ? 2 : 0);
  if (mode_ == 2) {
    RowChanged();
    RowsDeleted();
  }
  Invalidate();
  return true;
}

void TTmrDrawGrid::DeleteSelectedRows() {
  if (tablaTipus_ != ttBovitheto && tablaTipus_ != ttTorolheto) return;
  const int32_t top = std::max(selection_.Top, FixedRows());
  // A deletion the owner called off leaves the selection as it was.
  if (!DeleteRows(top, selection_.Bottom)) return;
  // The row that moved up into the gap becomes current, or the last one if the end was deleted.
  // Removing 8 and 9 of RowCount 10 leaves 8 rows, so row 7 is chosen.
  const int32_t row = std::min(top, RowCount() - 1);
  // Forced, because the text of the deleted cell must not be committed to the row now in its
  // place.
  MoveToCell(row, FirstValidColumn(row), true);
  AfterSelection();
}

// ---- Keyboard ----------------------------------------------------------------------------

void TTmrDrawGrid::GridKeyDown(WORD& key, TShiftState shift) {
  HideCombo();
  if (CanFocus()) SetFocus();
  KeyDown(key, shift);
}

bool TTmrDrawGrid::WantsKey(WORD key) const {
  // Enter acts on these cells in KeyDown, so the grid claims it before the form can use it, for
  // instance for a default button.
  if (key == VK_RETURN && tablaTipus_ != ttOlvashato && ColumnEditable(Col())) {
    const uint8_t kind = ColumnKind(Col());
    if (kind == okColor || kind == okCheck || kind == okCheck2 || kind == okDialog) return true;
  }
  return TDrawGrid::WantsKey(key);
}

// The steps run in a fixed order and the first that handles a key sets it to 0 and returns.
// Special cells come before the general movement, so Space and Enter act on them. What is left
// goes to the library grid, and the selection is then matched to the result.
void TTmrDrawGrid::KeyDown(WORD& key, TShiftState shift) {
  const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
  const uint8_t kind = ColumnKind(Col());
  const bool editableTable = tablaTipus_ != ttOlvashato;
  // 1. Enter collapses a range and passes over what cannot be edited.
  if (key == VK_RETURN) {
    if (selection_.Left != selection_.Right || selection_.Top != selection_.Bottom)
      selection_ = TGridRect{Col(), Row(), Col(), Row()};
    if (!ColumnEditable(Col()) || IsInvalidCell(Row(), Col())) {
      NextCell(true);
      key = 0;
      return;
    }
  }
  // 2. Tab moves between editable cells.
  if (key == VK_TAB) {
    // Outside mode 0 Tab is swallowed without moving.
    if (mode_ == 0) {
      if (mods & ssShift) PreviousCell(true);
      else NextCell(true);
    }
    key = 0;
    return;
  }
  // 3. Special cells.
  if (ColumnEditable(Col()) && editableTable && !IsInvalidCell(Row(), Col())) {
    switch (kind) {
      case okColor:
        if (key == VK_RETURN || key == VK_SPACE) {
          key = 0;
          PickColour();
          return;
        }
        if (key == VK_ESCAPE) {
          key = 0;
          // Does nothing outside a new row, but Esc is used up either way.
          CancelNewRow();
          return;
        }
        break;
      case okCheck:
      case okCheck2:
        if (key == VK_RETURN || key == VK_SPACE) {
          key = 0;
          ToggleCheck();
          return;
        }
        break;
      case okCombo:
        if (key == VK_RETURN) {
          key = 0;
          return;
        }
        if (key == VK_ESCAPE) {
          key = 0;
          CancelNewRow();
          return;
        }
        break;
      case okDialog:
        if (key == VK_RETURN) {
          key = 0;
          OpenCellDialog();
          return;
        }
        if (key == VK_ESCAPE) {
          key = 0;
          CancelNewRow();
          return;
        }
        break;
      default: break;
    }
  }
  // 4. Delete.
  if (key == VK_DELETE) {
    key = 0;
    if (mode_ == 0) DeleteSelectedRows();
    else if (mode_ == 1) CancelNewRow();
    return;
  }
  // 5. Moving between editable cells.
  if (mods == 0 && mode_ != 1 && editableTable) {
    switch (key) {
      case VK_END: {
        key = 0;
        const int32_t c = LastEditableColumn();
        if (c >= 0) MoveToCell(Row(), c, false);
        return;
      }
      case VK_HOME: {
        key = 0;
        const int32_t c = FirstEditableColumn();
        if (c >= 0) MoveToCell(Row(), c, false);
        return;
      }
      case VK_LEFT:
        key = 0;
        PreviousCell(true);
        return;
      case VK_RIGHT:
        key = 0;
        NextCell(true);
        return;
      default: break;
    }
  }
  // 6. A range with Shift takes the editors away.
  if ((mods & ssShift) && key != VK_TAB) HideEditors();
  // 7. Ctrl keys.
  if ((mods & ssCtrl) && mode_ != 1) {
    switch (key) {
      case VK_END: {
        key = 0;
        const int32_t c = editableTable ? LastEditableColumn() : ColCount() - 1;
        MoveToCell(RowCount() - 1, c >= 0 ? c : ColCount() - 1, false);
        return;
      }
      case VK_HOME: {
        key = 0;
        const int32_t c = editableTable ? FirstEditableColumn() : FixedCols();
        MoveToCell(FixedRows(), c >= 0 ? c : FixedCols(), false);
        return;
      }
      case VK_LEFT:
      case VK_RIGHT:
        // Ctrl is taken off so that the library grid treats the arrow as a plain step of one cell.
        shift &= ~TShiftState(ssCtrl);
        if (editableTable) {
          if (key == VK_LEFT) PreviousCell(true);
          else NextCell(true);
          key = 0;
          return;
        }
        break;
      case VK_UP:
      case VK_DOWN: shift &= ~TShiftState(ssCtrl); break;
      // Other keys with Ctrl end here and do not reach the library grid.
      default: key = 0; return;
    }
  }
  // 8. The library grid's own handling.
  const WORD pressed = key;
  const int32_t page = std::max(1, VisibleRowCount());
  // Scrolls first to where Page Down will lead: from row 5 with ten rows visible this is row 15,
  // or the last row if that is nearer.
  if (pressed == VK_NEXT && mode_ != 1) ScrollIntoView(Col(), std::min(RowCount() - 1, Row() + page));
  const bool wasEditing = EditorMode();
  TDrawGrid::KeyDown(key, shift);
  if (pressed == VK_RETURN && mode_ != 1) return;
  if (pressed == VK_RETURN && wasEditing) return;
  const TGridRect base = TDrawGrid::Selection();
  // With Shift the range the library grid has built is taken over; otherwise the selection follows
  // the current cell.
  if (mods & ssShift) selection_ = base;
  else selection_ = TGridRect{Col(), Row(), Col(), Row()};
  Invalidate();
  AfterSelection();
}

void TTmrDrawGrid::KeyPress(char32_t& key) {
  // KeyDown has already acted on Space in special cells, so its character must not reach the
  // library grid.
  if (key == ' ' && IsSpecialColumn(Col())) {
    key = 0;
    return;
  }
  TDrawGrid::KeyPress(key);
}

// ---- Mouse --------------------------------------------------------------------------------

void TTmrDrawGrid::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b != TMouseButton::mbLeft) {
    clickDown_ = false;
    TWinControl::MouseDown(b, s, x, y);
    return;
  }
  // A click does not leave a new row; it has to be finished or cancelled.
  if (mode_ == 1) return;
  if (ColumnEdgeAt(x, y) >= 0) {
    HideCombo();
    TDrawGrid::MouseDown(b, s, x, y);
    return;
  }
  if (CanFocus() && !GridHasFocus()) SetFocus();
  const TGridCoord g = MouseCoord(x, y);
  if (mode_ == 2) {
    if (g.Y >= FixedRows() && g.X >= 0) AppendRow();
    return;
  }
  bool ok = true;
  if (EditorMode() && Editor() && Editor()->Visible()) {
    const int32_t row = Row(), col = Col();
    CommitAndMove();
    // Still in the same cell with the editor open means that the write may have been refused, or
    // that there was nowhere to move. CommitCell settles which. On refusal the selection does not
    // start.
    ok = !(Row() == row && Col() == col && EditorMode());
    if (!ok) ok = CommitCell();
  }
  HideEditors();
  if (g.X < 0 || g.Y < 0 || LogicalColumn(g.X) < 0) return;
  if (g.X >= FixedCols() && g.Y >= FixedRows() && IsInvalidCell(g.Y, g.X)) return;
  if (OnEdited) OnEdited(this);
  if (!ok) return;
  if (!(s & ssShift)) {
    if (g.X == 0 && g.Y == 0) {
      SelectAllCells(!AllSelected());
      clickDown_ = false;
      return;
    }
    // With Shift the current cell stays, because MouseUp uses it as the fixed corner of the range.
    if (g.X >= FixedCols() && g.Y >= FixedRows()) MoveToCell(g.Y, g.X, false);
  }
  const TRect rect = CellRect(g.X, g.Y);
  // A cell cut off at the right edge starts no mouse selection; an Enter is posted for the current
  // cell instead.
  if (rect.Right > ClientWidth()) {
    PostMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
    return;
  }
  // Set only after MoveToCell, since AfterSelection opens no editor while a mouse selection runs.
  mouseSelecting_ = true;
  anchorCol_ = g.X;
  anchorRow_ = g.Y;
  clickDown_ = true;
  clickCol_ = g.X;
  clickRow_ = g.Y;
  mouseX_ = x;
  mouseY_ = y;
}

void TTmrDrawGrid::ApplyMouseSelection(int32_t c, int32_t r) {
  // The anchor may be any corner: anchor column 3, row 5 and pointer column 1, row 7 give columns
  // 1 to 3 and rows 5 to 7.
  TGridRect sel{std::min(anchorCol_, c), std::min(anchorRow_, r), std::max(anchorCol_, c), std::max(anchorRow_, r)};
  // A drag that began in the header row takes whole columns, one that began in column 0 whole
  // rows, wherever the pointer is now.
  if (anchorRow_ == 0) {
    sel.Top = 0;
    sel.Bottom = RowCount() - 1;
  }
  if (anchorCol_ == 0) {
    sel.Left = 0;
    sel.Right = ColCount() - 1;
  }
  if (sel == selection_) return;
  // Only the strips in which the two selections differ are painted again.
  TRect strips[4];
  const TGridRect old = selection_;
  // Selections include their last cell, while these rectangles end one past it. Hence + 1 going in
  // and - 1 when the strips are turned back into cells.
  RectDifferenceStrips(Rect(old.Left, old.Top, old.Right + 1, old.Bottom + 1),
                       Rect(sel.Left, sel.Top, sel.Right + 1, sel.Bottom + 1), strips);
  selection_ = sel;
  for (const TRect& s : strips)
    if (s.Width() > 0 && s.Height() > 0) InvalidateRange(TGridRect{s.Left, s.Top, s.Right - 1, s.Bottom - 1});
  if (OnChangeSelection) OnChangeSelection(this);
}

void TTmrDrawGrid::MouseMove(TShiftState s, int x, int y) {
  if (sizingCol_ >= 0) {
    HideCombo();
    TDrawGrid::MouseMove(s, x, y);
    return;
  }
  if (!mouseSelecting_) {
    TDrawGrid::MouseMove(s, x, y);
    return;
  }
  HideEditors();
  mouseX_ = x;
  mouseY_ = y;
  scrollUp_ = y < 0;
  scrollLeft_ = x < 0;
  scrollDown_ = y >= ClientHeight() && TopRow() < RowCount() - VisibleRowCount();
  scrollRight_ = x >= ClientWidth() && LeftCol() + VisibleColCount() < ColCount();
  const bool scrolling = scrollUp_ || scrollLeft_ || scrollDown_ || scrollRight_;
  // A running timer is left alone, as restarting it on every movement would keep putting off the
  // next tick. It goes on scrolling while the mouse rests outside the grid.
  if (scrolling && !scrollTimer_->Enabled()) scrollTimer_->SetEnabled(true);
  if (!scrolling) scrollTimer_->SetEnabled(false);
  const TGridCoord g = MouseCoord(x, y);
  if (g.X < 0 || g.Y < 0) return;
  ApplyMouseSelection(g.X, g.Y);
}

void TTmrDrawGrid::AutoScrollTick() {
  if (!mouseSelecting_) {
    scrollTimer_->SetEnabled(false);
    return;
  }
  // The corner opposite the anchor is the one that moves. With the anchor at column 3, a selection
  // of 3 to 6 gives 6 and one of 1 to 3 gives 1. Each scroll step below then sets it to the newly
  // shown edge.
  int32_t c = selection_.Left == anchorCol_ ? selection_.Right : selection_.Left;
  int32_t r = selection_.Top == anchorRow_ ? selection_.Bottom : selection_.Top;
  if (scrollDown_ && TopRow() < RowCount() - VisibleRowCount()) {
    SetTopRow(TopRow() + 1);
    r = std::min(RowCount() - 1, TopRow() + VisibleRowCount() - 1);
  }
  if (scrollUp_ && TopRow() > FixedRows()) {
    SetTopRow(TopRow() - 1);
    r = TopRow();
  }
  if (scrollRight_ && LeftCol() + VisibleColCount() < ColCount()) {
    SetLeftCol(LeftCol() + 1);
    c = std::min(ColCount() - 1, LeftCol() + VisibleColCount() - 1);
  }
  if (scrollLeft_ && LeftCol() > FixedCols()) {
    SetLeftCol(LeftCol() - 1);
    c = LeftCol();
  }
  ApplyMouseSelection(c, r);
}

void TTmrDrawGrid::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  scrollTimer_->SetEnabled(false);
  if (sizingCol_ >= 0) {
    TDrawGrid::MouseUp(b, s, x, y);
    // MouseDown hid the combo for the resizing; it comes back at the new width of its column.
    if (ColumnKind(Col()) == okCombo && ColumnEditable(Col())) ShowCombo();
    return;
  }
  const bool wasSelecting = mouseSelecting_;
  // Cleared before AfterSelection below, which would otherwise open no editor.
  mouseSelecting_ = false;
  TWinControl::MouseUp(b, s, x, y);
  if (b == TMouseButton::mbRight) {
    const int64_t span = int64_t(selection_.Bottom - selection_.Top) * (selection_.Right - selection_.Left);
    if (OnRightClick) OnRightClick(this, x, y, span > 1);
    return;
  }
  if (!wasSelecting) return;
  const TGridCoord g = MouseCoord(x, y);
  // Press and release in the same cell make a click; anything else was a drag whose range
  // MouseMove has already set.
  const bool click = clickDown_ && g.X == clickCol_ && g.Y == clickRow_;
  clickDown_ = false;
  if (!click) {
    AfterSelection();
    return;
  }
  if (g.Y >= FixedRows() && g.X >= FixedCols()) {
    if (s & ssShift) {
      SetSelection(TGridRect{std::min(Col(), g.X), std::min(Row(), g.Y), std::max(Col(), g.X), std::max(Row(), g.Y)});
      HideEditors();
      return;
    }
    selection_ = TGridRect{Col(), Row(), Col(), Row()};
    if (ColumnEditable(Col()) && tablaTipus_ != ttOlvashato && !IsInvalidCell(Row(), Col())) {
      // One click is enough for these kinds: it opens the colour choice or dialog, or turns the
      // check box over. Text and combo cells go on to AfterSelection, which opens their editor.
      switch (ColumnKind(Col())) {
        case okColor: PickColour(); return;
        case okCheck:
        case okCheck2: ToggleCheck(); return;
        case okDialog: OpenCellDialog(); return;
        default: break;
      }
    }
    AfterSelection();
    return;
  }
  if (g.Y < FixedRows() && g.X >= FixedCols()) {
    // With Shift the range runs from the current column to the clicked one, otherwise it is the
    // clicked column alone. Row headers below work the same way.
    const int32_t from = (s & ssShift) ? Col() : g.X;
    SetSelection(TGridRect{std::min(from, g.X), 0, std::max(from, g.X), RowCount() - 1});
    HideEditors();
    return;
  }
  if (g.X < FixedCols() && g.Y >= FixedRows()) {
    const int32_t from = (s & ssShift) ? Row() : g.Y;
    SetSelection(TGridRect{0, std::min(from, g.Y), ColCount() - 1, std::max(from, g.Y)});
    HideEditors();
  }
}

void TTmrDrawGrid::DblClick() { TDrawGrid::DblClick(); }

// ---- Focus ----------------------------------------------------------------------------------

void TTmrDrawGrid::DoEnter() {
  TDrawGrid::DoEnter();
  if (IsSpecialColumn(Col())) {
    if (combo_ && combo_->Visible()) PlaceCombo();
    return;
  }
  // Posted, because showing the editor moves the focus, and this focus change is still under way.
  PostShowEditor();
  SetStatusText(Row(), Col());
}

void TTmrDrawGrid::DoExit() {
  TDrawGrid::DoExit();
  TForm* f = GetParentForm(this);
  TWinControl* to = f ? f->ActiveControl() : nullptr;
  bool toCombo = false;
  // The focus may lie in a child window of the combo, so the parents are followed upward. Hiding
  // the combo then would close it just as the user enters it.
  for (TControl* x = to; x; x = x->Parent())
    if (x == combo_) toCombo = true;
  if (combo_ && combo_->Visible() && !toCombo) HideCombo();
}
