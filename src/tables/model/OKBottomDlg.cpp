/*
 * Asks for the names and profile type of a cross-section library in a modal dialog built entirely
 * in code, once for a new library and once for an existing one. Typing runs a silent name check
 * that only switches OK; the edits' update event runs the same check with error boxes, and closing
 * by OK runs it a last time and can keep the dialog open. The second dialog inherits the controls
 * and wiring and replaces the check through virtual methods. Its Library fields must be set before
 * it shows, and the caller reads the result through FileStem, TableName and TypeItem.
 */
#include "tables/model/OKBottomDlg.h"

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ItemStrings.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/LibraryTableNames.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kLibDlgTextCaption = 3272, kLibDlgTextFileName = 3273, kLibDlgTextTableName = 3274,
                  kLibDlgTextType = 3275, kLibDlgTextCaption2 = 3276;
constexpr int32_t kLibDlgTextFileTitle = 3160, kLibDlgTextFileListed = 3161, kLibDlgTextFileTaken = 937,
                  kLibDlgTextNoFileName = 967, kLibDlgTextNotValid = 5163;
constexpr int32_t kLibDlgTextNameTitle = 471, kLibDlgTextNameListed = 3159;
constexpr int32_t kLibDlgTextOk = 220, kLibDlgTextCancel = 221;
constexpr int32_t kLibDlgHelp = 146;
constexpr int32_t kLibDlgWaitingTime = 2000;

}  // namespace

// The list is kept as a plain pointer, not owned, so it must outlive the dialog. It may be null:
// the checks then cover only the form of the names, not clashes.
TOKBottomDlg::TOKBottomDlg(TComponent* AOwner, const TSzelvenyFileList* libraries)
    : TfrmDefault(AOwner), libraries_(libraries) {
  SetName("OKBottomDlg");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(384);
  SetClientHeight(150);
  // Controls are created with the form as owner, which frees them; the member pointers are never
  // deleted here.
  auto label = [this](const char* name, int32_t x, int32_t y, int32_t w) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetBounds(x, y, w, 16);
    return l;
  };
  auto edit = [this](const char* name, int32_t y) {
    auto* e = new TTmrEdit(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetBounds(112, y, 200, 22);
    e->SetEditType(edtChar);
    return e;
  };
  laFileName = label("laFileName", 10, 14, 98);
  TmrEdit1 = edit("TmrEdit1", 10);
  TmrEdit1->SetMaxLength(int(kLibraryFileStemBytes));
  Label3 = label("Label3", 316, 14, 60);
  Label3->SetCaption(".sec");
  laTableName = label("laTableName", 10, 44, 98);
  TmrEdit2 = edit("TmrEdit2", 40);
  laType = label("laType", 10, 74, 98);
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName("ComboBox1");
  ComboBox1->SetParent(this);
  ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox1->SetBounds(112, 70, 200, 22);
  auto button = [this](const char* name, int32_t x, int32_t result) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, 112, 82, 25);
    // A click hands this value to the form's ModalResult, which closes the modal form by way of
    // FormCloseQuery.
    b->ModalResult = result;
    return b;
  };
  OKBtn = button("OKBtn", 204, mrOk);
  OKBtn->Default = true;
  CancelBtn = button("CancelBtn", 294, mrCancel);
  CancelBtn->Cancel = true;

  // The handlers call members by name, so virtual ones reach the overrides of TOKBottomDlg2
  // without new wiring. TmrEdit1Change is not virtual and runs the new-library check in both
  // dialogs.
  TmrEdit1->OnChange = [this](TObject* s) { TmrEdit1Change(s); };
  TmrEdit2->OnChange = [this](TObject* s) { TmrEdit2Change(s); };
  TmrEdit1->OnUpdate = [this](TObject* s) { TmrEdit1Update(s); };
  TmrEdit2->OnUpdate = [this](TObject* s) { TmrEdit2Update(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Copied before OnShow is replaced; otherwise the base form's own show handler would be lost.
  const TNotifyEvent baseShow = OnShow;
  OnShow = [this, baseShow](TObject* s) {
    if (baseShow) baseShow(s);
    FormShow(s);
  };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TOKBottomDlg::FormCreate(TObject*) {
  folder_ = ProgramFolder();
  // A list with a folder overrides the program folder; the error texts name this folder.
  if (libraries_ && !libraries_->Folder().empty()) folder_ = libraries_->Folder();
  SetCaption(ProgramText(kLibDlgTextCaption));
  TmrEdit1->SetText("");
  TmrEdit2->SetText("");
  OKBtn->SetEnabled(false);
  laFileName->SetCaption(ProgramText(kLibDlgTextFileName));
  laTableName->SetCaption(ProgramText(kLibDlgTextTableName));
  laType->SetCaption(ProgramText(kLibDlgTextType));
  OKBtn->SetCaption(ProgramText(kLibDlgTextOk));
  CancelBtn->SetCaption(ProgramText(kLibDlgTextCancel));
  // Checked 2 s after the last keystroke, besides Enter and leaving.
  for (TTmrEdit* e : {TmrEdit1, TmrEdit2}) e->SetWaitingTime(kLibDlgWaitingTime);
}

void TOKBottomDlg::FillTypes() {
  // Cleared first, so showing the dialog again does not double the items. Item i takes text
  // kLibraryProfileTypeText + i, so the item index is the profile type item.
  ComboBox1->Items()->Clear();
  for (int32_t i = 0; i < kLibraryProfileTypeCount; ++i) ComboBox1->Items()->Add(ProgramText(kLibraryProfileTypeText + i));
}

void TOKBottomDlg::FormShow(TObject*) {
  FillTypes();
  ComboBox1->SetItemIndex(0);
}

void TOKBottomDlg::FormActivate(TObject*) {
  if (TmrEdit1->Visible()) SetActiveControl(TmrEdit1);
}

void TOKBottomDlg::TmrEdit1Change(TObject*) { CheckNewNames(false); }
void TOKBottomDlg::TmrEdit2Change(TObject*) { CheckNewNames(false); }

void TOKBottomDlg::TmrEdit1Update(TObject*) {
  // Moving to Cancel leaves the edit and so triggers this update; without the test an error box
  // would interrupt the cancelling.
  if (!Cancelling()) CheckNewNames(true);
}

void TOKBottomDlg::TmrEdit2Update(TObject*) {
  if (!Cancelling()) CheckNewNames(true);
}

void TOKBottomDlg::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancel always closes.
  if (Cancelling() || ModalResult() != mrOk) return;
  // CheckNames is virtual, so a renamed library gets its own check here. False keeps the dialog
  // open; for results other than mrOk, CanClose stays as it came.
  CanClose = CheckNames(true);
}

// Focus on the button counts before its click has set a result; the result covers Esc, which
// presses Cancel without focusing it.
bool TOKBottomDlg::Cancelling() const { return ActiveControl() == CancelBtn || ModalResult() == mrCancel; }

std::string TOKBottomDlg::FileStem() const { return TmrEdit1->Text(); }
std::string TOKBottomDlg::TableName() const { return TmrEdit2->Text(); }
int32_t TOKBottomDlg::TypeItem() const { return ComboBox1->ItemIndex(); }

bool TOKBottomDlg::CheckNewNames(bool messages) {
  const std::string stem = FileStem(), name = TableName();
  TLibraryNameFault fault = TLibraryNameFault::None;
  if (libraries_) {
    fault = CheckNewLibraryNames(*libraries_, stem, name);
  } else {
    // Without a list the first fault found wins: with both names empty it is FileNameEmpty, and
    // the table name is looked at only once the stem is valid.
    fault = stem.empty() ? TLibraryNameFault::FileNameEmpty
            : !IsLibraryFileStem(stem) ? TLibraryNameFault::FileNameInvalid
            : name.empty() ? TLibraryNameFault::TableNameEmpty
                           : TLibraryNameFault::None;
  }
  // Set before the return for silent checks, so OK follows the names while typing.
  OKBtn->SetEnabled(fault == TLibraryNameFault::None);
  if (fault == TLibraryNameFault::None) return true;
  if (!messages) return false;
  const std::string fileTitle = ProgramText(kLibDlgTextFileTitle) + "|";
  switch (fault) {
    case TLibraryNameFault::FileNameListed:
      ShowError(fileTitle + Format(ProgramText(kLibDlgTextFileListed), NewLibraryShownName(folder_, stem)));
      break;
    case TLibraryNameFault::FileNameTaken:
      ShowError(fileTitle + Format(ProgramText(kLibDlgTextFileTaken), folder_, stem + ".sec"));
      break;
    case TLibraryNameFault::FileNameInvalid:
      ShowError(fileTitle + ProgramText(kLibDlgTextNotValid) + " (" + stem + ")");
      break;
    case TLibraryNameFault::FileNameEmpty:
      ShowError(fileTitle + ProgramText(kLibDlgTextNoFileName));
      break;
    case TLibraryNameFault::TableNameListed:
      ShowError(ProgramText(kLibDlgTextNameTitle) + "|" + Format(ProgramText(kLibDlgTextNameListed), name));
      SetActiveControl(TmrEdit2);
      return false;
    // An empty table name ends here: stem "abc" with no table name disables OK and returns false,
    // but shows no box and moves no focus.
    default:
      return false;
  }
  // Reached by the file name faults only; the table name fault has already put the focus on its
  // own edit.
  SetActiveControl(TmrEdit1);
  return false;
}

// ---- Changing a library ----------------------------------------------------------------------

TOKBottomDlg2::TOKBottomDlg2(TComponent* AOwner, const TSzelvenyFileList* libraries)
    : TOKBottomDlg(AOwner, libraries) {
  SetName("OKBottomDlg2");
}

void TOKBottomDlg2::FormCreate(TObject* Sender) {
  TOKBottomDlg::FormCreate(Sender);
  HelpContext = kLibDlgHelp;
}

void TOKBottomDlg2::FormShow(TObject* Sender) {
  // The base fills the type list and selects item 0, so it must run before the library's own type
  // is selected below.
  TOKBottomDlg::FormShow(Sender);
  SetCaption(ProgramText(kLibDlgTextCaption2));
  // The file name first: the new-library check runs once, silently; the
  // table name's check then decides OK.
  TmrEdit1->SetText(LibraryFileName);
  TmrEdit1->SetReadOnly(true);
  TmrEdit1->SetEnabled(false);
  TmrEdit2->SetText(LibraryTableName);
  Label3->SetCaption("");
  const int32_t item = LibraryItemOfCode(LibraryCode);
  // A code without an item gives a negative number and selects item 12, the last of the thirteen;
  // item 3 stays 3.
  ComboBox1->SetItemIndex(item < 0 ? 12 : item);
}

// The file name edit is disabled and cannot take the focus, so the base version is not called.
void TOKBottomDlg2::FormActivate(TObject*) { SetActiveControl(TmrEdit2); }

void TOKBottomDlg2::TmrEdit2Change(TObject*) { CheckRenamedName(false); }
// Left empty because the inherited check would test the existing library's file name as if it were
// new.
void TOKBottomDlg2::TmrEdit1Update(TObject*) {}

void TOKBottomDlg2::TmrEdit2Update(TObject*) {
  if (!Cancelling()) CheckRenamedName(true);
}

bool TOKBottomDlg2::CheckRenamedName(bool messages) {
  const std::string name = TableName();
  // The library's own index and old name go along so that it does not clash with itself. Without a
  // list only an empty name is refused.
  const TLibraryNameFault fault = libraries_ ? CheckRenamedLibrary(*libraries_, LibraryIndex, LibraryTableName, name)
                                  : name.empty() ? TLibraryNameFault::TableNameEmpty
                                                 : TLibraryNameFault::None;
  OKBtn->SetEnabled(fault == TLibraryNameFault::None);
  if (fault == TLibraryNameFault::None) return true;
  // An empty name disables OK without a box; only a name already listed is reported.
  if (messages && fault == TLibraryNameFault::TableNameListed) {
    ShowError(ProgramText(kLibDlgTextNameTitle) + "|" + Format(ProgramText(kLibDlgTextNameListed), name));
    SetActiveControl(TmrEdit2);
  }
  return false;
}
