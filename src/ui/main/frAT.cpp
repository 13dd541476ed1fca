/*
 * Runs a two-pane window for copying, moving, renaming, deleting and previewing model files, and
 * for choosing one to open. The TDuopanList panes carry out the file work and call back here; the
 * handlers ask the user and answer through fields of the list, such as AllowCopy, AllowSync and
 * NewName. active_ is the pane the buttons work on, and selected_ is the path without .kvs that
 * the title, the preview and opening share. FormShow sets the folders and installs most list
 * callbacks, so the panes depend on it. A chosen model is loaded by the destructor.
 */
#include "ui/main/frAT.h"

#include <algorithm>
#include <filesystem>

#include "files/ModelCommands.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/text/ExceptionText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/PictureStore.h"
#include "platform/system/SysFiles.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/DirCombo.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/USD.h"
#include "ui/main/ModelInfo.h"
#include "ui/main/ModelLibrary.h"

namespace {

// Keys for ProgramText: a value may change only together with the text it selects.
enum : int32_t {
  kTextDelete = 222,
  kTextPreview = 837,
  kTextSaved = 845,
  kTextSizeColumn = 846,
  kTextSize = 906,
  kTextOK = 908,
  kTextModel = 909,
  kTextResults = 910,
  kTextFree = 913,
  kTextSelectedOf = 914,
  kTextModelCount = 915,
  kTextNameColumn = 916,
  kTextDateColumn = 917,
  kTextMakeDir = 918,
  kTextRename = 919,
  kTextCopy = 920,
  kTextOpen = 921,
  kTextCopyMany = 922,
  kTextTargetFolder = 923,
  kTextResultsToo = 924,
  kTextMoveMany = 925,
  kTextNoFolderTitle = 926,
  kTextNoFolder = 927,
  kTextCopyOne = 928,
  kTextNewName = 929,
  kTextResultToo = 930,
  kTextMoveOne = 931,
  kTextCopyToItself = 932,
  kTextDeleteFailed = 933,
  kTextDeleteMany = 934,
  kTextResultsOnly = 935,
  kTextDeleteOne = 936,
  kTextNameTaken = 937,
  kTextIncompleteFolder = 938,
  kTextInvalidDrive = 939,
  kTextMakeDirIn = 940,
  kTextNoSpace = 941,
  kTextOverwrite = 942,
  kTextProtectedDelete = 943,
  kTextProtectedOverwrite = 944,
  kTextProtectedRename = 945,
  kTextRenameTo = 946,
  kTextCaption = 947,
  kTextReadingLibrary = 912,
  kTextOperationFailed = 14501,
};

constexpr int32_t kHelpContext = 144;

constexpr int32_t kClientWidth = 712, kClientHeight = 560;
constexpr int32_t kListWidth = 330, kListTop = 56, kListHeight = 260, kDriveWidth = 90;
// The 36 pixels between the panes are 5 + 26 + 5: the left list ends at 338, the buttons span 343
// to 369, and the right pane starts at 374.
constexpr int32_t kButtonColumn = 8 + kListWidth + 5, kButtonSize = 26;
// The copy button's pictures: towards the left pane, towards the right one.
const char* const kCopyGlyphs[2] = {"LIB_COPYLEFT", "LIB_COPYRIGHT"};
// A TColor holds blue in its high byte, so this is dark blue and not dark red.
constexpr TColor kNavy = 0x800000;

std::string T(int32_t id) { return ProgramText(id); }
std::string F(int32_t id, const std::vector<std::string>& args) { return FormatTextArgs(ProgramText(id), args); }

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string Glyph(const char* name) { return PictureFolder() + name + ".bmp"; }

// The form owns the button. The hint is more than a tooltip: MakeItem reads it as the caption of
// the matching menu entry, so a button has to be made before its entry.
TSpeedButton* MakeButton(TfrmAdattar* f, const char* name, int32_t text, const char* glyph, int y) {
  TSpeedButton* b = new TSpeedButton(f);
  b->SetName(name);
  b->SetParent(f);
  b->SetFlat(true);
  b->SetGlyphFile(Glyph(glyph));
  b->SetHint(T(text));
  b->SetShowHint(true);
  b->SetBounds(kButtonColumn, y, kButtonSize, kButtonSize);
  return b;
}

TMenuItem* MakeItem(TPopupMenu* menu, const char* name, const TSpeedButton* button, std::function<void()> click) {
  TMenuItem* item = new TMenuItem(menu);
  item->SetName(name);
  item->SetCaption(button->Hint());
  item->OnClick = [click = std::move(click)](TObject*) { click(); };
  menu->Items()->Add(item);
  return item;
}

// The folder a parent entry or a folder entry of a pane stands for.
std::string DropFolder(TDuopanList* list, const TListItem* item) {
  // The parent entry drops the last part of the path: /data/models gives /data. In /models the
  // only slash is at position 0, so the answer is / and not an empty string.
  if (item && item->ImageIndex() == kPaneParentImage) {
    const std::string dir = list->Directory();
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : dir.substr(0, slash);
  }
  const std::string folder = list->FolderPath(item);
  // An item without a folder path stands for the folder the pane shows.
  return folder.empty() ? list->Directory() : folder;
}

TLabel* MakeLabel(TWinControl* parent, TComponent* owner, const char* name, int x, int y, int w) {
  TLabel* l = new TLabel(owner);
  l->SetName(name);
  l->SetParent(parent);
  l->SetAutoSize(false);
  l->SetBounds(x, y, w, 16);
  l->SetCaption("");
  return l;
}

}  // namespace

// Makes the controls and the handlers that do not depend on a folder; reading folders waits for
// FormShow. The open model serves only to find the files to protect, since previews are read into
// a database of their own.
TfrmAdattar::TfrmAdattar(TComponent* AOwner, TKorvDataBase* openModel)
    : TfrmDefault(AOwner), openModel_(openModel), preview_(new TKorvDataBase), usd_(new TUSDList) {
  SetName("frmAdattar");
  SetCaption(T(kTextCaption));
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  preview_->Create();
  usd_->SetExtension("kvs");
  usd_->FileName.clear();
  // The handlers put their questions and warnings through these four function members, with the
  // shell's dialogs as the default, so replacing one here changes that kind of prompt throughout
  // the window.
  AskFields = [](const std::string& text, const TControlArray& fields, TInputResult& result) {
    shell::InputFieldsDlg(text, fields, kBtnOK | kBtnCancel, false, 0, 0, result);
  };
  Warn = [](const std::string& text) { shell::ShowWarning(T(kTextCaption) + "|" + text, 0); };
  AskOkCancel = [](const std::string& text) { return shell::AskOkCancel(text, 0); };
  AskYesNo = [](const std::string& text) { return shell::AskYesNo(text, 0); };

  HelpContext = kHelpContext;
  for (int32_t pane = 0; pane < 2; ++pane) {
    const int x = 8 + pane * (kListWidth + 36);
    TComboBox* dr = new TComboBox(this);
    dr->SetName(pane == 0 ? "dr1" : "dr2");
    dr->SetParent(this);
    dr->Tag = pane + 1;
    dr->SetStyle(TComboBoxStyle::csDropDownList);
    dr->SetBounds(x, 8, kDriveWidth, 22);
    // FillDrives and SelectDrive set selectingDrive_ while they change the combo, so that only a
    // choice made by the user switches the drive.
    dr->OnChange = [this, pane](TObject*) {
      if (!selectingDrive_) DriveChange(pane);
    };
    dr->OnEnter = [this, pane](TObject*) { PaneEnter(pane); };
    (pane == 0 ? dr1 : dr2) = dr;
    TDirCombo* dc = new TDirCombo(this);
    dc->SetName(pane == 0 ? "DC1" : "DC2");
    dc->SetParent(this);
    dc->Tag = pane + 1;
    // Each pane has a history name of its own, which lets the two panes reopen in different
    // folders.
    dc->DirFileName = pane == 0 ? "korv.re1" : "korv.re2";
    dc->SetBounds(x + kDriveWidth + 4, 8, kListWidth - kDriveWidth - 4, 22);
    dc->OnChangeDirectory = [this, pane](TObject*) { DirComboChange(pane); };
    dc->OnEnter = [this, pane](TObject*) { PaneEnter(pane); };
    // A strip 3 pixels high above the list, which PaneEnter colours to show the active pane.
    TLabel* marker = MakeLabel(this, this, pane == 0 ? "laD1" : "laD2", x, kListTop - 4, kListWidth);
    marker->SetHeight(3);
    marker->SetTransparent(false);
    (pane == 0 ? laD1 : laD2) = marker;
    TDuopanList* nl = new TDuopanList(this);
    nl->SetName(pane == 0 ? "NL1" : "NL2");
    nl->SetParent(this);
    nl->Tag = pane + 1;
    nl->SetBounds(x, kListTop, kListWidth, kListHeight);
    nl->OnMouseDown = [this, pane](TObject*, TMouseButton b, TShiftState s, int, int) { MouseDownOnList(pane, b, s); };
    nl->OnDragOver = [this, pane](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
      DragOverList(pane, source, x, y, state, accept);
    };
    nl->OnDragDrop = [this, pane](TObject*, TObject* source, int x, int y) { DropOnList(pane, source, x, y); };
    nl->OnEndDrag = [this](TObject*, TObject*, int, int) {
      // Runs when a drag ends, with or without a drop. Left set, dragging_ would keep Selecting
      // from ever following the selection to a new preview.
      dragging_ = false;
      stDragText->SetVisible(false);
    };
    (pane == 0 ? DC1 : DC2) = dc;
    (pane == 0 ? NL1 : NL2) = nl;
    (pane == 0 ? Label4 : Label5) = MakeLabel(this, this, pane == 0 ? "Label4" : "Label5", x, 36, 60);
    (pane == 0 ? Label2 : Label3) = MakeLabel(this, this, pane == 0 ? "Label2" : "Label3", x + 60, 36, 90);
    (pane == 0 ? laSelected : laSelected2) =
        MakeLabel(this, this, pane == 0 ? "laSelected" : "laSelected2", x, kListTop + kListHeight + 4, 160);
    (pane == 0 ? laKVSS1 : laKVSS2) =
        MakeLabel(this, this, pane == 0 ? "laKVSS1" : "laKVSS2", x + 160, kListTop + kListHeight + 4, 170);
    (pane == 0 ? laFree1 : laFree2) = MakeLabel(this, this, pane == 0 ? "laFree1" : "laFree2", x + 160, 36, 170);
  }
  Label4->SetCaption(T(kTextModel));
  Label5->SetCaption(T(kTextModel));
  Label2->SetCaption("/ " + T(kTextResults));
  Label3->SetCaption("/ " + T(kTextResults));

  const int by = kListTop + kListHeight + 26;
  btnMkDir = MakeButton(this, "btnMkDir", kTextMakeDir, "LIB_MKDIR", kListTop);
  btnCopy = MakeButton(this, "btnCopy", kTextCopy, kCopyGlyphs[1], kListTop + 40);
  btnRename = MakeButton(this, "btnRename", kTextRename, "LIB_RENAME", kListTop + 80);
  btnDelete = MakeButton(this, "btnDelete", kTextDelete, "LIB_DELETE", kListTop + 120);
  btnOpen = MakeButton(this, "btnOpen", kTextOpen, "LIB_OPEN", kListTop + 160);
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetCaption(T(kTextOK));
  btnOK->SetBounds(kClientWidth - 98, by, 90, 26);
  btnOK->ModalResult = mrOk;
  // Escape also closes the window through this button, with mrOk. The modal result therefore does
  // not tell whether a model was chosen; toOpen_ does.
  btnOK->Cancel = true;
  btnMkDir->OnClick = [this](TObject* s) { btnMkDirClick(s); };
  btnCopy->OnClick = [this](TObject* s) { btnCopyClick(s); };
  btnRename->OnClick = [this](TObject* s) { btnRenameClick(s); };
  btnDelete->OnClick = [this](TObject* s) { btnDeleteClick(s); };
  btnOpen->OnClick = [this](TObject* s) { btnOpenClick(s); };
  // The menu of both lists: the buttons' hints as captions.
  pmFiles = new TPopupMenu(this);
  pmFiles->SetName("pmFiles");
  // The click function reads pmiCopy when it runs, not when it is made, so it may name the item
  // that this very statement is still assigning.
  pmiCopy = MakeItem(pmFiles, "pmiCopy", btnCopy, [this] { btnCopyClick(pmiCopy); });
  pmiRename = MakeItem(pmFiles, "pmiRename", btnRename, [this] { btnRenameClick(pmiRename); });
  pmiDelete = MakeItem(pmFiles, "pmiDelete", btnDelete, [this] { btnDeleteClick(pmiDelete); });
  pmiOpen = MakeItem(pmFiles, "pmiOpen", btnOpen, [this] { btnOpenClick(pmiOpen); });
  // The entries work on the active pane, so the list under the menu has to become active before
  // one of them is picked.
  pmFiles->OnPopup = [this](TObject*) {
    if (pmFiles->PopupComponent == NL1 || pmFiles->PopupComponent == NL2) PaneEnter(pmFiles->PopupComponent == NL1 ? 0 : 1);
  };
  NL1->SetPopupMenu(pmFiles);
  NL2->SetPopupMenu(pmFiles);

  const int py = by + 34;
  cbMegj = new TCheckBox(this);
  cbMegj->SetName("cbMegj");
  cbMegj->SetParent(this);
  cbMegj->SetCaption(T(kTextPreview));
  cbMegj->SetBounds(8, py, 120, 20);
  // The preview starts switched off, so selecting files reads no model until the user ticks the
  // box.
  cbMegj->SetChecked(false);
  cbMegj->OnClick = [this](TObject* s) { cbMegjClick(s); };
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetCaption("");
  Panel1->SetBevelOuter(TBevelCut::bvLowered);
  Panel1->SetBounds(8, py + 22, 220, kClientHeight - py - 30);
  pbPreview = new TPaintBox(this);
  pbPreview->SetName("pbPreview");
  pbPreview->SetParent(Panel1);
  pbPreview->SetAlign(TAlign::alClient);
  pbPreview->OnPaint = [this](TObject*) { PaintPreview(); };
  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetParent(this);
  Panel2->SetCaption("");
  Panel2->SetBevelOuter(TBevelCut::bvNone);
  Panel2->SetBounds(236, py, kClientWidth - 244, kClientHeight - py - 8);
  laDir = MakeLabel(Panel2, this, "laDir", 0, 0, 220);
  laName = MakeLabel(Panel2, this, "laName", 0, 16, 220);
  laName->Font().Style = fsBold;
  laFeladat = MakeLabel(Panel2, this, "laFeladat", 0, 34, 220);
  laFeladat->SetHeight(32);
  laFeladat->Font().Color = kNavy;
  laMeret = MakeLabel(Panel2, this, "laMeret", 0, Panel2->Height() - 16, 220);
  lbInfo = new TListBox(this);
  lbInfo2 = new TListBox(this);
  for (TListBox* lb : {lbInfo, lbInfo2}) {
    lb->SetName(lb == lbInfo ? "lbInfo" : "lbInfo2");
    lb->SetParent(Panel2);
    lb->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    lb->SetItemHeight(14);
    lb->SetColor(clBtnFace);
    lb->SetBorderStyle(TBorderStyle::bsNone);
    lb->OnDrawItem = [this, lb](TWinControl*, int i, TRect r, TOwnerDrawState s) { DrawInfoItem(lb, i, r, s); };
  }
  // DrawInfoItem knows this list by its Tag of 1 and draws its second row in bold.
  lbInfo->Tag = 1;
  lbInfo->SetBounds(228, 0, 220, Panel2->Height());
  lbInfo2->SetBounds(0, 68, 220, Panel2->Height() - 88);
  Panel2->SetVisible(false);
  laMeret->SetVisible(false);
  stDragText = new TLabel(this);
  stDragText->SetName("stDragText");
  stDragText->SetParent(this);
  stDragText->SetAutoSize(true);
  stDragText->SetTransparent(false);
  stDragText->SetColor(clInfoBk);
  stDragText->Font().Color = clInfoText;
  stDragText->SetVisible(false);

  // The defaults the open dialog shares.
  settings_.Margin = 12;
  settings_.LineColor = 0x808080;
  settings_.Background = 1;
  settings_.Architecture = 1;
  settings_.Lines = 1;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SetFormNumber(kLibraryFormNumber);
}

TfrmAdattar::~TfrmAdattar() {
  // The preview may hold the same model that is loaded below, so its database goes first.
  preview_.reset();
  // A model chosen to open is opened once the window has gone.
  if (toOpen_.empty()) return;
  // An exception that left a destructor would end the program, so a failed load is caught here and
  // shown as a message.
  try {
    LoadModelFile(toOpen_, true);
  } catch (...) {
    ShowExceptionMessage(kTextOpen, ExceptionText(std::current_exception()));
  }
}

// Prepares the window at each showing, in a fixed order: the protected names, both panes, their
// mutual targets, the file lists, and at last the active pane and the preview.
void TfrmAdattar::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // Reading both folders may take a while: the progress bar says so.
  struct Progress {
    // Remembers the bar it started, so the destructor finishes that same one, also when an
    // exception ends the setup. With no ProcessBar both calls do nothing.
    TProcessBar* bar = ProcessBar;
    explicit Progress(const std::string& text) {
      if (bar) bar->Start(text, false, 0);
    }
    ~Progress() {
      if (bar) bar->Finish();
    }
  } progress(T(kTextReadingLibrary));
  // While creating_ is set, DriveChange leaves out its own Refresh; both panes are loaded below
  // once everything is in place.
  creating_ = true;
  // The names have to be collected before SetUpPane, which hands them to the lists. A model that
  // came from a stream can add a second name, that of the stream.
  protected_.clear();
  if (openModel_ && openModel_->HasModelFile()) protected_.push_back(openModel_->GetFileName());
  if (openModel_ && openModel_->FromStream && !openModel_->StreamName.empty())
    protected_.push_back(openModel_->StreamName);
  // A choice left from an earlier showing would otherwise be loaded by the destructor.
  toOpen_.clear();
  for (int32_t pane = 0; pane < 2; ++pane) SetUpPane(pane);
  // Each pane's target is the folder of the other, so this has to wait until both have one.
  NL1->SetTargetDirectory(NL2->Directory());
  NL2->SetTargetDirectory(NL1->Directory());
  Refresh(0);
  Refresh(1);
  // PaneEnter returns at once for the pane that is already active; -1 matches neither, so the
  // colours and the copy picture are surely set.
  active_ = -1;
  PaneEnter(0);
  UpdateButtons(0);
  stDragText->SetVisible(false);
  creating_ = false;
  // PaintPreview does nothing until this is set, which keeps a paint during the setup from using
  // half-filled panes.
  previewReady_ = true;
  pbPreview->Invalidate();
}

// Gives a pane its starting folder and then the callbacks through which the list reports and asks.
// The asking ones answer by setting fields of the list. The method may run again at a later
// showing, so it has to cope with a list that is already set up.
void TfrmAdattar::SetUpPane(int32_t pane) {
  TDuopanList* nl = List(pane);
  TDirCombo* dc = pane == 0 ? DC1 : DC2;
  dc->LoadHistory();
  std::string start = dc->CurrentDir();
  // The remembered folder may have been removed since, in which case the program's own folder is
  // used. Trailing slashes are then cut, but a lone / stays.
  if (start.empty() || !sys::FolderExists(start)) start = ProgramDir;
  while (start.size() > 1 && start.back() == '/') start.pop_back();
  // The handler from an earlier showing would reach into the other pane and the drive combo while
  // these are still being set up, so it stays off until the folder is in place.
  nl->OnDirectoryChange = nullptr;
  nl->SetExtension(".kvs");
  nl->Ext2 = ".kve";
  nl->SetMultiSelect(true);
  // Both lists share one object, which is why the OnUSDChange handler below reloads both panes.
  nl->USDList = usd_.get();
  for (const std::string& p : protected_) nl->ProtectedFiles.Add(p);
  nl->SetColumnCaption(0, T(kTextNameColumn));
  nl->SetColumnCaption(1, T(kTextSizeColumn));
  nl->SetColumnCaption(2, T(kTextDateColumn));
  // A negative index means that the column is not there yet. The test keeps a second showing from
  // adding the same column again.
  if (dateColumn_[pane] < 0) {
    nl->AddColumn(T(kTextSaved), dckTime, nl->DateFormatString, 72);
    dateColumn_[pane] = nl->CCount() - 1;
  }
  nl->SetDirectory(start);
  dc->AddDirectory(start, false);
  UpdateFree(pane);
  FillDrives(pane);
  SelectDrive(pane, TDuopanList::DriveOf(start));
  const int32_t other = 1 - pane;
  // Keeps three things in step with the folder shown: the pane's folder combo, the other pane's
  // copy target, and the drive with its free space when the drive has changed.
  nl->OnDirectoryChange = [this, pane, other](TObject*) {
    TDirCombo* c = pane == 0 ? DC1 : DC2;
    c->AddDirectory(List(pane)->Directory(), false);
    List(other)->SetTargetDirectory(List(pane)->Directory());
    // Entering a folder may cross onto another file system.
    const std::string drive = TDuopanList::DriveOf(List(pane)->Directory());
    if (drive != ComboDrive(pane)) {
      SelectDrive(pane, drive);
      UpdateFree(pane);
    }
  };
  nl->OnAddingSubItems = [this, pane](TObject*) { AddSubItems(pane); };
  nl->OnSelecting = [this, pane](TObject*) { Selecting(pane); };
  nl->OnCounted = [this, pane](TObject*) { Selecting(pane); };
  nl->OnEnter = [this, pane](TObject*) { PaneEnter(pane); };
  nl->OnDblClickOnFile = [this](TObject* s) { btnOpenClick(s); };
  nl->OnCopying = [this, pane](TObject*) { Copying(pane); };
  nl->OnCopied = [this, pane, other](TObject*) {
    Refresh(other);
    // The source pane needs a reload only when both panes show the same folder, as the new file
    // then appears in both.
    if (List(pane)->Directory() == List(other)->Directory()) Refresh(pane);
    pbPreview->Invalidate();
  };
  nl->OnMoved = [this, other](TObject*) {
    Refresh(other);
    // The preview may have been read from a file that is now elsewhere, so it starts empty again.
    ReplacePreviewDataBase();
    pbPreview->Invalidate();
  };
  nl->OnOverwriting = [this, pane](TObject*) {
    // The answer goes back in AllowCopy, so a no refuses this overwrite.
    List(pane)->AllowCopy = AskYesNo(F(kTextOverwrite, {List(pane)->FileToOverwrite, List(pane)->TargetDirectory}));
  };
  nl->OnNoSpace = [this, pane](TObject*) {
    TDuopanList* l = List(pane);
    // The message sets the models and their companion files, added together, against the free
    // space of the target's drive.
    Warn(F(kTextNoSpace, {TDuopanList::DriveOf(l->TargetDirectory),
                          LibrarySizeText(l->SelectedSize() + l->Selected2Size()),
                          LibrarySizeText(TDuopanList::DriveFree(TDuopanList::DriveOf(l->TargetDirectory)))}));
    l->AllowCopy = false;
  };
  nl->OnNoSpaceSingle = nl->OnNoSpace;
  nl->OnCopyToItself = [this](TObject*) { Warn(T(kTextCopyToItself)); };
  nl->OnIncompleteDir = [this](TObject*) { Warn(T(kTextIncompleteFolder)); };
  nl->OnInvalidDrive = [this, pane](TObject*) { Warn(F(kTextInvalidDrive, {List(pane)->InvalidDrive})); };
  nl->OnDeleting = [this, pane](TObject*) { Deleting(pane); };
  nl->OnDelete = [this, pane, other](TObject*) {
    pbPreview->Invalidate();
    if (List(pane)->Directory() == List(other)->Directory()) Refresh(other);
    // Both panes may show the same drive, so one deletion can change both figures.
    UpdateFree(0);
    UpdateFree(1);
  };
  nl->OnDeleteFailed = [this, pane](TObject*) { Warn(F(kTextDeleteFailed, {List(pane)->FailedFile})); };
  nl->OnOperationFailed = [this, pane](TObject*) {
    Warn(F(kTextOperationFailed, {List(pane)->FailedFile, List(pane)->FailureText}));
  };
  nl->OnRenaming = [this, pane](TObject*) { Renaming(pane); };
  nl->OnFalseRename = [this, pane](TObject*) {
    Warn(F(kTextNameTaken, {List(pane)->Directory(), List(pane)->FileToOverwrite}));
  };
  nl->OnRenamed = [this, pane, other](TObject*) {
    if (List(pane)->Directory() == List(other)->Directory()) Refresh(other);
  };
  nl->OnMakeDir = [this, pane](TObject*) { MakeDir(pane); };
  nl->OnMadeDir = [this, pane, other](TObject*) {
    if (List(pane)->Directory() == List(other)->Directory()) Refresh(other);
  };
  nl->OnProtectionDele = [this, pane](TObject*) { Warn(F(kTextProtectedDelete, {List(pane)->SelectedFileFullName()})); };
  nl->OnProtectionOver = [this, pane](TObject*) {
    Warn(F(kTextProtectedOverwrite, {List(pane)->TargetDirectory + "/" + List(pane)->FileToOverwrite}));
  };
  nl->OnProtectionRena = [this, pane](TObject*) { Warn(F(kTextProtectedRename, {List(pane)->SelectedFileFullName()})); };
  nl->OnUSDChange = [this](TObject*) {
    Refresh(0);
    Refresh(1);
  };
}

void TfrmAdattar::FormClose(TObject*, TCloseAction&) {
  DC1->SaveHistory();
  DC2->SaveHistory();
}

void TfrmAdattar::AddSubItems(int32_t pane) {
  TDuopanList* nl = List(pane);
  if (dateColumn_[pane] < 0) return;
  // The value belongs to the file that the list names as current at this moment, so this is of use
  // only from within the list's callback.
  nl->SetColumnValue(dateColumn_[pane], ModelSavedPackedTime(nl->CurrentFileName(), double(UndoTimeNow())));
}

void TfrmAdattar::Refresh(int32_t pane) { List(pane)->Reload(); }

void TfrmAdattar::UpdateFree(int32_t pane) {
  TDuopanList* nl = List(pane);
  const int64_t free = TDuopanList::DriveFree(TDuopanList::DriveOf(nl->Directory()));
  (pane == 0 ? laFree1 : laFree2)->SetCaption(F(kTextFree, {LibrarySizeText(free)}));
}

// Makes a pane the one the buttons act on. The copy picture points away from it: pane 0 takes
// LIB_COPYRIGHT, pane 1 LIB_COPYLEFT.
void TfrmAdattar::PaneEnter(int32_t pane) {
  if (pane == active_) return;
  active_ = pane;
  btnCopy->SetGlyphFile(Glyph(kCopyGlyphs[pane == 0 ? 1 : 0]));
  for (int32_t p = 0; p < 2; ++p) {
    const TColor c = p == pane ? clWindow : clBtnFace;
    (p == 0 ? DC1 : DC2)->SetColor(c);
    DriveCombo(p)->SetColor(c);
    (p == 0 ? laD1 : laD2)->SetColor(p == pane ? clHighlight : clBtnFace);
  }
  // Selecting updates the buttons for the active pane alone, so active_ has to be changed before
  // this call.
  Selecting(pane);
}

// Copy and delete take one file or more, rename and the menu's open entry exactly one. btnOpen is
// not switched here; btnOpenClick makes its own checks instead.
void TfrmAdattar::UpdateButtons(int32_t count) {
  btnCopy->SetEnabled(count >= 1);
  btnDelete->SetEnabled(count >= 1);
  btnRename->SetEnabled(count == 1);
  pmiCopy->SetEnabled(count >= 1);
  pmiDelete->SetEnabled(count >= 1);
  pmiRename->SetEnabled(count == 1);
  pmiOpen->SetEnabled(count == 1);
}

// Brings the pane's counts and sizes up to date and lets the selection choose the preview. The
// inactive pane changes its labels too, but not the buttons.
void TfrmAdattar::Selecting(int32_t pane) {
  TDuopanList* nl = List(pane);
  const int32_t count = nl->FileSelCount();
  TLabel* sel = pane == 0 ? laSelected : laSelected2;
  TLabel* size = pane == 0 ? laKVSS1 : laKVSS2;
  if (count > 0)
    sel->SetCaption(F(kTextSelectedOf, {std::to_string(count), std::to_string(nl->FileCount())}));
  else
    sel->SetCaption(nl->FileCount() > 0 ? F(kTextModelCount, {std::to_string(nl->FileCount())}) : "");
  std::string sizes = count > 0 ? LibrarySizeText(nl->SelectedSize()) : "";
  if (count > 0 && nl->Selected2Size() > 0) sizes += "/" + LibrarySizeText(nl->Selected2Size());
  size->SetCaption(sizes);
  (pane == 0 ? Label4 : Label5)->Font().Color = count > 0 ? clWindowText : clGray;
  (pane == 0 ? Label2 : Label3)->Font().Color = count > 0 && nl->Selected2Size() > 0 ? clWindowText : clGray;
  if (pane == active_) UpdateButtons(count);
  // A drag would otherwise change the title and read another model while the pointer is still
  // moving.
  if (dragging_) return;
  // With several files selected, the list's Selected() item decides, provided it is a file. When
  // nothing is selected, the last choice stays in selected_ and its preview remains.
  if (count == 1 || (count > 0 && nl->Selected() && nl->IsFileItem(nl->Selected()))) {
    std::string full = nl->SelectedFileFullName();
    // /data/bridge.kvs is kept as /data/bridge, and the ending is put back where the file is
    // needed. The length test keeps the compare position from going below zero.
    if (!full.empty() && full.size() > 4 && full.compare(full.size() - 4, 4, ".kvs") == 0) full.resize(full.size() - 4);
    if (!full.empty() && full != selected_) {
      selected_ = full;
      SetCaption(T(kTextCaption) + " - " + NameOf(selected_));
      pbPreview->Invalidate();
    }
  }
}

bool TfrmAdattar::IsProtectedName(const std::string& file) const {
  return std::any_of(protected_.begin(), protected_.end(), [&](const std::string& p) { return sys::SameFile(p, file); });
}

// Drops the loaded model together with lastDrawn_, so that the next paint reads the file again.
// Deleting, renaming and moving call this first, as the preview may hold the file they are about
// to change.
void TfrmAdattar::ReplacePreviewDataBase() {
  preview_ = std::make_unique<TKorvDataBase>();
  preview_->Create();
  lastDrawn_.clear();
}

void TfrmAdattar::ClearFacts() {
  laDir->SetCaption("");
  laName->SetCaption("");
  laFeladat->SetCaption("");
  laMeret->SetCaption("");
  lbInfo->Items()->Clear();
  lbInfo2->Items()->Clear();
}

// Reads from preview_, so the selected model must already be loaded. The folder name is shortened
// to the label's width if there is a canvas to measure with, and shown in full otherwise.
void TfrmAdattar::FillFacts() {
  const TModelInfoFacts f = CollectModelInfo(*preview_);
  TCanvas* c = laDir->Canvas();
  laDir->SetCaption(c ? TDirCombo::MinimizeName(FolderOf(selected_), *c, laDir->Width()) : FolderOf(selected_));
  laName->SetCaption(NameOf(selected_) + ".kvs");
  laFeladat->SetCaption(f.Header1 + "\r\n" + f.Header2);
  lbInfo->Items()->Clear();
  for (const std::string& r : LibraryGeneralRows(f)) lbInfo->Items()->Add(r);
  lbInfo2->Items()->Clear();
  for (const std::string& r : LibraryCountRows(f)) lbInfo2->Items()->Add(r);
  laMeret->SetCaption(T(kTextSize) + ": " + ModelSizeText(f));
}

// Loads the selected model as well as drawing it. Other methods just change selected_ or empty the
// preview and then invalidate the box, and the paint that follows does the reading.
void TfrmAdattar::PaintPreview() {
  if (!previewReady_) return;
  TCanvas* c = pbPreview->Canvas();
  if (!c) return;
  const TRect r = pbPreview->ClientRect();
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = clWindow;
  c->FillRect(r);
  const std::string file = selected_ + ".kvs";
  // The file can vanish while it is selected, so it is looked for at each paint; the box then
  // stays blank and the facts are emptied.
  if (!preview_ || selected_.empty() || !sys::FileExists(file)) {
    ClearFacts();
    return;
  }
  // Switched off, the preview is a grey cross and the file is not read.
  if (!cbMegj->Checked()) {
    c->Pen.Color = clGray;
    c->MoveTo(r.Left, r.Top);
    c->LineTo(r.Right, r.Bottom);
    c->MoveTo(r.Right, r.Top);
    c->LineTo(r.Left, r.Bottom);
    return;
  }
  // Reading is done once per selection; further paints of the same model go straight to drawing.
  if (selected_ != lastDrawn_) {
    bool opened = false;
    try {
      // A file that is cut short counts as not opened, and so does one that throws, so that an
      // unreadable model leaves a blank box instead of an exception in painting.
      opened = preview_->OpenSilently(file) && preview_->ModelFile() && !preview_->ModelFileCut();
    } catch (...) {
      opened = false;
    }
    lastDrawn_ = selected_;
    if (!opened || preview_->NodeCount() == 0) {
      ClearFacts();
      // Forgetting the name makes the next paint try the file again instead of drawing a failed or
      // empty model.
      lastDrawn_.clear();
      return;
    }
    FillFacts();
  } else if (laName->Caption().empty()) {
    // The facts may have been emptied while the model stayed loaded, for instance when its file
    // was missing for a time; they are filled again without reading the file.
    FillFacts();
  }
  // The box size goes into a copy, so settings_ keeps only the shared defaults.
  TPreviewParams p = settings_;
  p.Rect = r;
  BuildPreview(*preview_, state_, p);
  DrawPreview(*preview_, state_, *c, "", p);
}

void TfrmAdattar::cbMegjClick(TObject*) {
  Panel2->SetVisible(cbMegj->Checked());
  laMeret->SetVisible(cbMegj->Checked());
  pbPreview->Invalidate();
}

void TfrmAdattar::DrawInfoItem(TListBox* list, int index, TRect rect, TOwnerDrawState state) {
  TCanvas* c = list->Canvas();
  if (!c || index < 0 || index >= list->Items()->Count()) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect(rect);
  TFont font;
  AssignDialogFont(font);
  c->Font.Name = font.Name;
  // A negative height sets the character size without the internal leading.
  c->Font.SetHeight(-11);
  c->Font.Color = clBtnText;
  // The canvas is used for one row after another, so the style of the row before must not carry
  // over.
  c->Font.Style = 0;
  std::string text = list->Items()->Strings(index);
  bool italic = false;
  // A leading i or b is a mark and is cut before the row is parsed. With i, the row is drawn in
  // italics with a grey label: iSteel appears as Steel.
  if (!text.empty() && (text[0] == 'i' || text[0] == 'b')) {
    italic = text[0] == 'i';
    text.erase(0, 1);
  }
  const TInfoRowParts row = ParseInfoRow(text);
  if (italic) c->Font.Style = fsItalic;
  if (row.GreyLabel || italic) c->Font.Color = clGray;
  // This replaces the style, so a second row marked with i becomes bold and loses its italics.
  if (index == 1 && list->Tag == 1) c->Font.Style = fsBold;
  c->Brush.Style = TBrushStyle::bsClear;
  c->TextOut(rect.Left + 3, rect.Top + (rect.Height() - c->TextHeight(row.Label)) / 2, row.Label);
  if (!row.Value.empty()) {
    c->Font.Color = row.GreyValue ? clBtnShadow : kNavy;
    // The value ends 6 pixels from the right edge: in a row from 0 to 220, a text 40 wide starts
    // at 174.
    c->TextOut(rect.Right - 6 - c->TextWidth(row.Value), rect.Top + 2, row.Value);
  }
  if (row.Separator) {
    c->Pen.Color = clGray;
    c->MoveTo(rect.Left, rect.Top);
    c->LineTo(rect.Right - 5, rect.Top);
  }
  (void)state;
}

// Only notes the file and closes the window; the destructor loads it. The menu and a double click
// come here as well, so the checks cannot rely on the state of a button.
void TfrmAdattar::btnOpenClick(TObject*) {
  if (selected_.empty()) return;
  const std::string name = selected_ + NL1->Extension;
  // A protected name belongs to the model that is already open, and a file may have gone since it
  // was selected. In both cases the window stays open.
  if (IsProtectedName(name) || !sys::FileExists(name)) return;
  toOpen_ = name;
  SetModalResult(mrOk);
}

void TfrmAdattar::btnMkDirClick(TObject*) { List(active_)->MakeDirectory(); }

void TfrmAdattar::MakeDir(int32_t pane) {
  TDuopanList* nl = List(pane);
  TInputResult r;
  // A field's first letter is its kind, e for an entry and c for a check box. The entry's starting
  // value follows the bar.
  AskFields(T(kTextMakeDir) + "|" + F(kTextMakeDirIn, {nl->Directory()}), {"e" + T(kTextNameColumn) + ":|"}, r);
  // Cancel gives an empty name, so an old NewName is not used a second time.
  nl->NewName = r.ModalResult == mrOk && !r.Values.empty() ? r.Values[0] : std::string();
}

void TfrmAdattar::btnCopyClick(TObject*) {
  const int32_t other = 1 - active_;
  // The target is set afresh, so the copy goes to the folder that the other pane shows now.
  List(active_)->SetTargetDirectory(List(other)->Directory());
  List(active_)->CopySelected();
  UpdateFree(0);
  UpdateFree(1);
}

// Asks where and how to copy, and repeats the question until the target can be used or the user
// cancels. The answers go to the list: the target and new name where they differ, then the
// permission to copy, to move and to take the result files along.
void TfrmAdattar::Copying(int32_t pane) {
  TDuopanList* nl = List(pane);
  // Refusing first means that the early return on Cancel needs no further step. The direct target
  // of an earlier copy is cleared for the same reason: it would otherwise apply again.
  nl->AllowCopy = false;
  nl->DirectDirectory.clear();
  nl->DirectFile.clear();
  const int32_t count = nl->FileSelCount();
  const bool single = count == 1;
  const bool companions = nl->Selected2Size() > 0 || nl->HasAnyExt2();
  std::string stem = single ? nl->Selected()->Caption() : std::string();
  TControlArray fields;
  fields.push_back("e" + T(kTextTargetFolder) + "|" + nl->TargetDirectory);
  if (single) fields.push_back("e" + T(kTextNewName) + "|" + stem);
  // The places of the answers depend on the fields shown. One model with results has folder 0,
  // name 1, results 2 and move 3; several models without results have folder 0 and move 1, and
  // resultField is -1.
  const int resultField = companions ? int(fields.size()) : -1;
  // The results box starts ticked and the move box unticked, so a plain OK copies everything and
  // removes nothing.
  if (companions) fields.push_back("c" + T(single ? kTextResultToo : kTextResultsToo) + "1");
  const int moveField = int(fields.size());
  fields.push_back("c" + T(single ? kTextMoveOne : kTextMoveMany) + "0");
  const std::string text = T(kTextCopy) + "|" +
                           (single ? F(kTextCopyOne, {stem, nl->Directory()})
                                   : F(kTextCopyMany, {std::to_string(count), nl->Directory()}));
  while (true) {
    TInputResult r;
    AskFields(text, fields, r);
    // Too few answers are treated like Cancel, since the indexes below count on one value per
    // field.
    if (r.ModalResult != mrOk || r.Values.size() < fields.size()) return;
    std::string folder = r.Values[0];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string name = single ? r.Values[1] : std::string();
    // A name typed with its ending is cut to the stem, so bridge.kvs and bridge mean the same and
    // can be compared with the old caption.
    if (single && name.size() > 4 && name.compare(name.size() - 4, 4, ".kvs") == 0) name.resize(name.size() - 4);
    // The offered folder is used as it stands; only a changed folder or name goes through the
    // target check.
    const bool unchanged = folder == nl->TargetDirectory && (!single || name == stem);
    if (!unchanged) {
      const TCopyTarget target = CheckCopyTarget(folder);
      if (target == TCopyTarget::Incomplete) {
        Warn(T(kTextIncompleteFolder));
        // The typed folder goes back into the field, so the user can complete it instead of
        // starting over.
        fields[0] = "e" + T(kTextTargetFolder) + "|" + r.Values[0];
        continue;
      }
      if (target == TCopyTarget::NoDrive) {
        Warn(F(kTextInvalidDrive, {TDuopanList::DriveOf(folder)}));
        continue;
      }
      if (target == TCopyTarget::Missing) {
        // Declining to make the folder leads back to the question and does not end the copy.
        if (!AskOkCancel(T(kTextNoFolderTitle) + "|" + F(kTextNoFolder, {folder}))) continue;
        // With an error code, a failed creation is reported here and asked again, where the other
        // form of the call would throw.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
          Warn(F(kTextInvalidDrive, {folder}) + "\n" + ec.message());
          continue;
        }
      }
      nl->DirectDirectory = folder;
      // DirectFile stays empty unless a single model gets a new name.
      if (single && name != stem) nl->DirectFile = name;
    }
    nl->AllowCopy = true;
    nl->AllowMove = r.Values[size_t(moveField)] == "1";
    nl->AllowSync = resultField >= 0 && r.Values[size_t(resultField)] == "1";
    // A move takes the source file away, so the preview must let go of it before the list starts.
    if (nl->AllowMove) ReplacePreviewDataBase();
    return;
  }
}

void TfrmAdattar::btnDeleteClick(TObject*) {
  // This comes before the question, so the preview is read again even if the user then cancels.
  ReplacePreviewDataBase();
  List(active_)->DeleteSelected();
}

// Asks before the deletion and tells the list how far it goes. The results-only box appears only
// when there are result files; otherwise the dialog has no fields and just asks for consent.
void TfrmAdattar::Deleting(int32_t pane) {
  TDuopanList* nl = List(pane);
  const int32_t count = nl->FileSelCount();
  const bool companions = nl->Selected2Size() > 0 || nl->HasAnyExt2();
  const std::string text = T(kTextDelete) + "|" +
                           (count == 1 ? F(kTextDeleteOne, {nl->Selected()->Caption(), nl->Directory()})
                                       : F(kTextDeleteMany, {std::to_string(count), nl->Directory()}));
  TControlArray fields;
  if (companions) fields.push_back("c" + T(kTextResultsOnly) + "0");
  TInputResult r;
  AskFields(text, fields, r);
  nl->AllowDelete = r.ModalResult == mrOk;
  // Left unticked, the models go with their results; ticked, only the results.
  nl->AllowSync = !(companions && !r.Values.empty() && r.Values[0] == "1");
}

void TfrmAdattar::btnRenameClick(TObject*) {
  ReplacePreviewDataBase();
  List(active_)->RenameSelected();
}

void TfrmAdattar::Renaming(int32_t pane) {
  TDuopanList* nl = List(pane);
  const std::string name = nl->Selected() ? nl->Selected()->Caption() : std::string();
  TInputResult r;
  AskFields(T(kTextRename) + "|" + F(kTextRenameTo, {name}), {"e" + T(kTextNameColumn) + ":|" + name}, r);
  // Cancel leaves NewName empty, as in MakeDir.
  nl->NewName = r.ModalResult == mrOk && !r.Values.empty() ? r.Values[0] : std::string();
}

// --- drives and folders ---

void TfrmAdattar::FillDrives(int32_t pane) {
  TComboBox* dr = DriveCombo(pane);
  selectingDrive_ = true;
  dr->Items()->Clear();
  for (const std::string& d : TDuopanList::Drives()) dr->Items()->Add(d);
  selectingDrive_ = false;
}

void TfrmAdattar::SelectDrive(int32_t pane, const std::string& drive) {
  TComboBox* dr = DriveCombo(pane);
  int index = dr->Items()->IndexOf(drive);
  // A drive missing from the combo is added and not refused, so the folder shown can have its
  // drive selected.
  if (index < 0) index = dr->Items()->Add(drive);
  selectingDrive_ = true;
  dr->SetItemIndex(index);
  selectingDrive_ = false;
}

std::string TfrmAdattar::ComboDrive(int32_t pane) const {
  const TComboBox* dr = DriveCombo(pane);
  const int i = dr->ItemIndex();
  return i >= 0 && i < dr->Items()->Count() ? dr->Items()->Strings(i) : std::string();
}

void TfrmAdattar::DriveChange(int32_t pane) {
  TDuopanList* nl = List(pane);
  const std::string drive = ComboDrive(pane);
  if (drive.empty()) return;
  // A negative free space marks a drive that cannot be read.
  if (TDuopanList::DriveFree(drive) < 0) {
    // Not ready: said so, and the combo shows the list's drive again.
    nl->InvalidDrive = drive;
    Warn(F(kTextInvalidDrive, {drive}));
    SelectDrive(pane, TDuopanList::DriveOf(nl->Directory()));
    return;
  }
  TDirCombo* dc = pane == 0 ? DC1 : DC2;
  // Changing the drive changes the folder, and the list then adds it to this combo. With the
  // combo's handler off, that cannot come back as a folder choice and set the folder a second
  // time.
  TNotifyEvent keep = dc->OnChangeDirectory;
  dc->OnChangeDirectory = nullptr;
  nl->ChangeDrive(drive);
  dc->OnChangeDirectory = keep;
  UpdateFree(pane);
  if (!creating_) Refresh(pane);
}

void TfrmAdattar::DirComboChange(int32_t pane) {
  TDirCombo* dc = pane == 0 ? DC1 : DC2;
  const std::string dir = dc->CurrentDir();
  if (dir.empty()) return;
  List(pane)->SetDirectory(dir);
  const std::string drive = TDuopanList::DriveOf(dir);
  // The free space is worked out again only when the folder lies on another drive.
  if (drive != ComboDrive(pane)) {
    SelectDrive(pane, drive);
    UpdateFree(pane);
  }
  Refresh(pane);
}

// --- dragging files onto the other pane ---

void TfrmAdattar::MouseDownOnList(int32_t pane, TMouseButton button, TShiftState shift) {
  TDuopanList* nl = List(pane);
  // A double click opens the model, so it must not begin a drag; without a selected file there is
  // nothing to drag.
  if (button != TMouseButton::mbLeft || (shift & ssDouble) || nl->FileSelCount() == 0) return;
  const int32_t count = nl->FileSelCount();
  const std::string size = LibrarySizeText(nl->SelectedSize());
  std::string name;
  // Finds the first selected file, passing over folders; the loop ends as soon as it has a name.
  for (int i = 0; i < nl->Items()->Count() && name.empty(); ++i) {
    TListItem* item = nl->Items()->Item(i);
    if (item->Selected() && nl->IsFileItem(item)) name = item->Caption();
  }
  nl->DragCursor = count == 1 ? crDrag : crMultiDrag;
  stDragText->SetCaption(" " + (count == 1 ? name : F(kTextModelCount, {std::to_string(count)})) + ", " + size);
  // With false, the drag begins only after the mouse has moved a little, so a plain click still
  // just selects.
  nl->BeginDrag(false);
}

void TfrmAdattar::DragOverList(int32_t pane, TObject* source, int x, int y, TDragState state, bool& accept) {
  // Only the list of the other pane is accepted, so files cannot be dropped on the list they came
  // from.
  accept = source == List(1 - pane);
  if (!accept) return;
  dragging_ = true;
  if (state == TDragState::dsDragLeave) {
    stDragText->SetVisible(false);
    return;
  }
  TDuopanList* nl = List(pane);
  stDragText->SetLeft(nl->Left() + x);
  // x and y count from the list's corner and the label sits on the form, so the list's position is
  // added. With the list at 56, y at 100 and a label 16 high, the top is 140, just above the
  // pointer.
  stDragText->SetTop(nl->Top() + y - stDragText->Height());
  stDragText->SetVisible(true);
  stDragText->BringToFront();
}

void TfrmAdattar::DropOnList(int32_t pane, TObject* source, int x, int y) {
  const int32_t from = 1 - pane;
  if (source != List(from)) return;
  stDragText->SetVisible(false);
  TDuopanList* target = List(pane);
  TListItem* item = target->GetItemAt(x, y);
  // Dropped on a folder or the parent entry, the files go there; anywhere else they go to the
  // folder the pane shows.
  const std::string folder = target->IsDirectoryItem(item) ? DropFolder(target, item) : target->Directory();
  // The source pane becomes the active one, so the buttons and labels follow the files that are
  // being copied.
  PaneEnter(from);
  List(from)->SetTargetDirectory(folder);
  List(from)->CopySelected();
  // A drop on a folder row changed the target for this one copy; it goes back to the folder that
  // the other pane shows.
  List(from)->SetTargetDirectory(target->Directory());
  UpdateFree(0);
  UpdateFree(1);
}
