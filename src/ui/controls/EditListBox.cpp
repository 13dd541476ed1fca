/*
 * Keeps one edit control laid over the lines of a list and holds three things in step: the
 * editor's Tag (the line it stands for), its visibility and the list's selection. Double clicks
 * and Enter lead to EditItem, which moves, fills and shows the editor. Text returns to the list
 * through WriteEdit; on leaving the editor and on the arrow keys the duplicate check and OnWrite
 * come first. The editor counts as open while it is visible, so it is hidden before its text is
 * cleared.
 */
#include "ui/controls/EditListBox.h"

#include "platform/system/Strings.h"
#include "platform/system/Utf8Encode.h"
#include "platform/vcl/Application.h"

namespace {
size_t CharCount(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts code points, so the
  // bytes C3 A9 give 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

TEditListBox::TEditListBox(TComponent* AOwner) : TListBox(AOwner) {
  SetParentFont(true);
  SetSorted(false);
  editor_ = new TTmrEdit(this);
  editor_->SetParent(this);
  editor_->SetHeight(ItemHeight());
  editor_->SetWidth(editor_->Width() - 1);
  editor_->OnExit = [this](TObject*) { EditExit(); };
  editor_->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { EditKeyDown(key, shift); };
  editor_->OnKeyPress = [this](TObject*, char32_t& key) { EditKeyPress(key); };
  editor_->SetParentFont(true);
  editor_->SetTabStop(TabStop());
  editor_->SetTabOrder(TabOrder());
  editor_->Tag = 0;
  editor_->SetVisible(false);
  editor_->SetWaitingTime(0);
}

void TEditListBox::Loaded() {
  editor_->SetTabStop(TabStop());
  editor_->SetTabOrder(TabOrder());
  editor_->SetHeight(ItemHeight());
  editor_->Constraints()->SetMaxHeight(ItemHeight() + 4);
  editor_->Constraints()->SetMinHeight(ItemHeight());
}

void TEditListBox::SetEditable(bool v) {
  editable_ = v;
  if (!v) editor_->SetVisible(false);
}

std::string TEditListBox::GetItemText(int index) const {
  return index >= 0 && index < Items()->Count() ? Items()->Strings(index) : std::string();
}

bool TEditListBox::IsDuplicate(const std::string& text) {
  // The edited line itself is skipped, or a text left as it was would clash with itself. Case is
  // ignored.
  for (int i = 0; i < Items()->Count(); ++i)
    if (i != EditTag() && SameText(Items()->Strings(i), text)) return true;
  return false;
}

void TEditListBox::WriteEdit() {
  int i = EditTag();
  if (i >= 0 && i < Items()->Count()) Items()->SetString(i, EditText());
}

void TEditListBox::MoveEditor(int index) {
  editor_->SetTop((index - TopIndex()) * ItemHeight() + topOffset_);
  editor_->Tag = index;
}

void TEditListBox::PrepareEditor(int index) { editor_->SetText(GetItemText(index)); }

void TEditListBox::EditItem(int index) {
  if (!editable_) return;
  if (index < 0 || index >= Items()->Count()) {
    EndEditing();
    return;
  }
  // Tag and text are set before ShowEdit, so an OnEdit handler already finds the line in EditTag
  // and its text in EditText.
  MoveEditor(index);
  PrepareEditor(index);
  ShowEdit(true);
  editor_->SelectAll();
}

void TEditListBox::ShowEdit(bool show) {
  if (!show || !editable_) {
    editor_->SetVisible(false);
    if (OnEditHide) OnEditHide(this);
    return;
  }
  PlaceEditorForShow();
  if (Items()->Count() == 0) {
    if (!AutoAddNew) return;
    Items()->Add(NewLineText());
    SetItemIndex(0);
    editor_->Tag = 0;
  }
  if (OnEdit) OnEdit(this);
  editor_->SetVisible(true);
  editor_->SetFocus();
}

void TEditListBox::PlaceEditorForShow() {
  if (!firstShow_) return;
  firstShow_ = false;
  editor_->SetLeft(leftOffset_);
  editor_->SetWidth(Width() - leftOffset_ - 3);
}

bool TEditListBox::DuplicateCheckPasses() {
  std::string typed = EditText();
  if (CanMultiple || typed.empty() || !IsDuplicate(typed)) return true;
  if (OnDuplication) OnDuplication(this);
  // EditItem loads the stored text over what was typed, so the typed text is put back and selected
  // for correction.
  EditItem(ItemIndex());
  editor_->SetText(typed);
  editor_->SelectAll();
  editor_->SetFocus();
  return false;
}

bool TEditListBox::TextChanged() const {
  // A cleared editor counts as unchanged: the line keeps its old text.
  return editor_->Visible() && !EditText().empty() && EditText() != GetItemText(EditTag());
}

void TEditListBox::Commit() {
  if (!DuplicateCheckPasses()) return;
  // OnWrite runs before AcceptWrite is read, so the handler can refuse this very text. It is
  // called even when nothing changed.
  if (OnWrite) OnWrite(this);
  if (TextChanged() && AcceptWrite) WriteEdit();
  EndEditing();
}

void TEditListBox::EndEditing() {
  ShowEdit(false);
  editor_->SetText("");
  if (!AutoAddNew) return;
  int last = Items()->Count() - 1;
  // A blank is appended only after a line with text, so repeated calls do not pile up empty lines.
  if (Items()->Count() == 0 || !GetItemText(Items()->Count() - 1).empty()) Items()->Add("");
  MoveEditor(last < 0 ? 0 : last);
}

void TEditListBox::SelectItem(int index) {
  SetItemIndex(index);
  if (EditOnSelect) DblClick();
}

void TEditListBox::EditKeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
  auto move = [&](int to) {
    if (!DuplicateCheckPasses()) return;
    if (OnWrite) OnWrite(this);
    if (TextChanged() && AcceptWrite) WriteEdit();
    // Hidden before the focus moves, so that EditExit returns at once and does not commit a second
    // time.
    editor_->SetVisible(false);
    editor_->SetText("");
    SelectItem(to);
    if (!editor_->Visible()) SetFocus();
    key = 0;
  };
  switch (key) {
    case VK_UP:
      if (EditTag() > 0) move(EditTag() - 1);
      break;
    case VK_DOWN:
      if (EditTag() < Items()->Count() - 1) move(EditTag() + 1);
      break;
    case VK_ESCAPE:
      if (editor_->Visible()) {
        ShowEdit(false);
        SetFocus();
        key = 0;
      }
      break;
    case VK_RETURN:
      if (editor_->Visible() && DuplicateCheckPasses()) {
        // SetFocus takes the focus from the editor, and EditExit then commits. The flag makes it
        // do so even with the mouse pointer off the lines, where the editor would otherwise take
        // the focus back.
        commitOnExit_ = true;
        if (!EditOnSelect) SetItemIndex(EditTag());
        SetFocus();
        key = 0;
      }
      break;
    default: break;
  }
}

void TEditListBox::EditKeyPress(char32_t& key) {
  // Backspace, Enter and typing over a selection pass even at the limit. Characters count, not
  // bytes: with a limit of 3, two characters filling three bytes leave room for one more.
  if (maxLength_ > 0 && CharCount(EditText()) == size_t(maxLength_) && key != 8 && key != 13 &&
      editor_->SelLength() == 0)
    key = 0;
}

void TEditListBox::EditExit() {
  bool commit = commitOnExit_;
  commitOnExit_ = false;
  // Hidden by the list itself (arrow keys, Escape): nothing to commit.
  if (!editor_->Visible()) return;
  TPoint p = ScreenToClient(GetCursorPos());
  bool overLine = p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height() && ItemAtPos(p, true) >= 0;
  // A pointer over a line, or focus gone from the list altogether, commits. Focus that went to the
  // list with no line under the pointer returns to the editor.
  if (editable_ && (commit || overLine || !Focused())) {
    Commit();
  } else if (Focused() && editor_->Visible()) {
    editor_->SetFocus();
  }
}

void TEditListBox::Click() {
  clickedSincePress_ = true;
  if (EditOnSelect) {
    DblClick();
    return;
  }
  int i = ItemIndex();
  if (i == lastClicked_ && LazyClick) {
    DblClick();
    return;
  }
  TListBox::Click();
  lastClicked_ = i;
  if (!editable_) return;
  if (EditTag() != Items()->Count() - 1) {
    if (TextChanged()) WriteEdit();
    EndEditing();
  }
  if (AutoAddNew && i == Items()->Count() - 1) {
    EndEditing();
    ShowEdit(true);
  }
}

void TEditListBox::DblClick() {
  if (!editable_) {
    TListBox::DblClick();
    return;
  }
  OpenEditorAsDoubleClick();
}

void TEditListBox::OpenEditorAsDoubleClick() {
  EditItem(ItemIndex());
  if (!editor_->Visible()) ShowEdit(true);
}

void TEditListBox::KeyPress(char32_t& key) {
  if (key == 13 && editable_) {
    OpenEditorAsDoubleClick();
    key = 0;
    return;
  }
  TListBox::KeyPress(key);
}

void TEditListBox::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_DELETE) DeleteItem();
  TListBox::KeyDown(key, shift);
}

void TEditListBox::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  clickedSincePress_ = false;
  pressed_ = b == TMouseButton::mbLeft;
  if (!AutoAddNew) {
    TListBox::MouseDown(b, s, x, y);
    return;
  }
  // A press on a line is left to Click; one below the lines opens a blank last line, reusing it if
  // there is one.
  if (ItemAtPos(Point(x, y), true) >= 0 || !editable_) return;
  int n = Items()->Count();
  if (n == 0 || !GetItemText(n - 1).empty()) Items()->Add("");
  SelectItem(Items()->Count() - 1);
  EditItem(Items()->Count() - 1);
  // Marks the press as dealt with, so MouseUp does not raise Click for it.
  clickedSincePress_ = true;
}

void TEditListBox::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TListBox::MouseUp(b, s, x, y);
  bool again = pressed_ && b == TMouseButton::mbLeft && !clickedSincePress_ && ItemIndex() >= 0 &&
               ItemAtPos(Point(x, y), true) == ItemIndex();
  pressed_ = false;
  if (again) Click();
}

void TEditListBox::DeleteItem() {
  if (!editable_) return;
  int i = ItemIndex();
  int last = Items()->Count() - 1;
  if (i < 0) return;  // nothing selected: nothing to delete
  if (i != last) {
    if (OnDelete) OnDelete(this);
    // Each deletion needs its own consent: CanDelete is read after OnDelete, so the handler can
    // grant it, and is cleared after use.
    if (CanDelete) {
      Items()->Delete(i);
      // The next line has moved up to i; it exists because i was not the last.
      SetItemIndex(i);
      if (OnAfterDelete) OnAfterDelete(this);
      CanDelete = false;
    }
  } else if (!AutoAddNew) {
    if (OnDelete) OnDelete(this);
    if (CanDelete) {
      Items()->Delete(i);
      if (Items()->Count() > 0) {
        SelectItem(0);
        if (Items()->Count() > 1) SelectItem(Items()->Count() - 1);
      }
      if (OnAfterDelete) OnAfterDelete(this);
      CanDelete = false;
    }
  }
  editor_->Tag = Items()->Count() - 1;
}
