// A list box whose lines are edited in place by a value edit laid over the
// line; by default a trailing empty line lets the user append new lines.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Lists.h"
#include "ui/controls/SajatCom.h"

class TEditListBox : public TListBox {
 public:
  explicit TEditListBox(TComponent* AOwner);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  bool CanDelete = false;
  // Duplicate lines allowed.
  bool CanMultiple = false;
  TNotifyEvent OnAfterDelete;
  TNotifyEvent OnDelete;
  TNotifyEvent OnDuplication;
  TNotifyEvent OnEdit;
  TNotifyEvent OnEditHide;
  TNotifyEvent OnWrite;
  bool AutoAddNew = true;
  bool Editable() const { return editable_; }
  void SetEditable(bool v);
  // A second single click on a line opens the editor.
  bool LazyClick = true;
  // Set by an OnWrite handler: may the edited text be written?
  bool AcceptWrite = true;
  // Selecting a line opens the editor on it.
  bool EditOnSelect = false;

  // The line being edited.
  int EditTag() const { return int(editor_->Tag); }
  bool Editing() const { return editor_->Visible(); }
  std::string EditText() const { return editor_->Text(); }
  void SetEditText(const std::string& s) { editor_->SetText(s); }
  TEditType EditType() const { return editor_->EditType(); }
  void SetEditType(TEditType t) { editor_->SetEditType(t); }
  const std::string& ValueFmt() const { return editor_->ValueFmt(); }
  void SetValueFmt(const std::string& f) { editor_->SetValueFmt(f); }
  double ValueExt() const { return editor_->ValueExt(); }
  void SetValueExt(double x) { editor_->SetValueExt(x); }
  int32_t ValueInt() const { return editor_->ValueInt(); }
  void SetValueInt(int32_t n) { editor_->SetValueInt(n); }
  int32_t WaitingTime() const { return editor_->WaitingTime(); }
  void SetWaitingTime(int32_t ms) { editor_->SetWaitingTime(ms); }
  // The editor's own conversions are set on it.
  TTmrEdit* Editor() const { return editor_; }

  virtual bool IsDuplicate(const std::string& text);
  virtual std::string GetItemText(int index) const;
  // Stores the editor's text into line EditTag.
  virtual void WriteEdit();
  virtual void ShowEdit(bool show);
  virtual void EditItem(int index);
  void SelectItem(int index);
  // The Delete key's action.
  void DeleteItem();

  void Click() override;
  void DblClick() override;
  // After the properties are set, as window creation does: the editor
  // takes the list's tab place again and the line height, within limits
  // around it.
  virtual void Loaded();

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  bool WantsKey(WORD key) const override { return key == VK_RETURN; }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  // The line's text as the editor starts with it, and the editor's font.
  virtual void PrepareEditor(int index);
  // Places the editor when it shows (the plain list: on its first showing).
  virtual void PlaceEditorForShow();
  // The double click's action, also for Enter in classes that drop the
  // double click.
  void OpenEditorAsDoubleClick();
  // What the new line of an empty list holds.
  virtual std::string NewLineText() const { return ""; }
  bool DuplicateCheckPasses();
  bool TextChanged() const;
  void Commit();
  void EndEditing();
  void EditKeyDown(WORD& key, TShiftState shift);
  void EditKeyPress(char32_t& key);
  void EditExit();
  void MoveEditor(int index);

  TTmrEdit* editor_ = nullptr;
  int maxLength_ = 0;
  bool editable_ = true;
  int lastClicked_ = -1;
  bool commitOnExit_ = false;
  int leftOffset_ = 0;
  int topOffset_ = -2;
  bool firstShow_ = true;
  // A press that changed no selection still clicks, as the system's list does.
  bool clickedSincePress_ = false;
  bool pressed_ = false;
};
