/*
 * Runs the editing of section lines and section planes as one undoable step made of several
 * dialogs. RunSectionsEditing shows a fresh TfrmMetsz in a loop; for a new or redefined section
 * the form closes with mrOk and a PendingAction, the pick is made in the views, and the form opens
 * again. TSectionRunState carries the state from one form to the next. In the form, list rows hold
 * section numbers, lines first and planes after them. Ticks go into the view marks at once, while
 * redrawing can wait in ViewPending until ApplyPending.
 */
#include "display/frmMetsz.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "display/MetszoSikTaszk.h"
#include "display/SectionEdits.h"
#include "edit/elements/ElemHooks.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/Utf8.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The undo step of a run: its name and the tables it keeps (the view aids
// with the section lines and planes, and the stored views with their marks).
constexpr int32_t kTextUndoStep = 10;
constexpr uint16_t kUndoMask = 1280;
constexpr int32_t kTextSelectPrompt = 1039;
// The kinds the line selection offers.
const TObjKindSet kLineKinds = TObjKindSet::Of({2, 3, 4, 5, 8, 9, 10, 11, 12, 27});
// Drawing parts: the whole view, and the section flags of nodes and lines.
const TViewChangeSet kViewAndSections{vcRepaint, vcSectionFlags};

// Packs a section number into the object slot of a list row; RowValue unpacks it. It is never a
// real object.
TObject* AsObject(int64_t value) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(value)); }

// The two check pictures of the list: an empty box and a ticked one.
std::unique_ptr<TImageList> CheckPictures() {
  // The order counts: picture 0 is the empty box and picture 1 the ticked one, matching the "0"
  // and "1" that FillSectionList appends to a row.
  auto list = std::make_unique<TImageList>(nullptr);
  constexpr int kSize = 11;
  for (int ticked = 0; ticked < 2; ++ticked) {
    std::vector<uint32_t> px(kSize * kSize, 0xFFFFFF);
    for (int k = 0; k < kSize; ++k)
      px[size_t(k)] = px[size_t((kSize - 1) * kSize + k)] = px[size_t(k * kSize)] =
          px[size_t(k * kSize + kSize - 1)] = 0x404040;
    if (ticked)
      for (int k = 2; k < kSize - 2; ++k) {
        // The tick goes down and then up: columns 2, 3, 4 start at rows 5, 6, 7, and columns 5 to
        // 8 at rows 7, 6, 5, 4. Each column is two pixels high, and the test below keeps it off
        // the frame.
        const int y = k < 5 ? 3 + k : 10 - (k - 5) - 3;
        for (int t = 0; t < 2; ++t)
          if (y + t > 0 && y + t < kSize - 1) px[size_t((y + t) * kSize + k)] = 0x000000;
      }
    // The first pixel of the last row gets a colour that occurs nowhere else in the picture,
    // unlike the frame, the fill and the tick.
    px[size_t((kSize - 1) * kSize)] = 0x010101;
    list->AddPixels(kSize, kSize, px.data());
  }
  return list;
}

// An OK / Cancel question (text = title "|" message); true for OK.
bool AskOkCancel(const std::string& text) {
  std::string title, message;
  // Text without a "|" comes back whole in title, so it is moved to the message and the program's
  // own title is shown.
  if (!SplitAtFirst(text, "|", title, message)) {
    message = title;
    title = Application->Title;
  }
  return ShowMessageBox(message, title, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

}  // namespace

// Returns the stored hook by reference so that it can be assigned. While it is empty it is not
// called; otherwise it gets true when a run starts and false when the run finishes.
std::function<void(bool open)>& SectionDialogOpenProc() {
  static std::function<void(bool)> proc;
  return proc;
}

// ---- the list ------------------------------------------------------------------------------

bool TSectionNameList::IsDuplicate(const std::string& text) {
  // The row being edited is left out, or confirming a rename without a change would count as a
  // duplicate.
  for (int i = 0; i < Items()->Count(); ++i)
    if (i != EditTag() && SameSectionName(GetItemText(i), text)) return true;
  return false;
}

// Section numbers start at 1, so 0 means "no such row", and SetSectionMark ignores it.
int64_t TSectionNameList::RowValue(int row) const {
  if (row < 0 || row >= Items()->Count()) return 0;
  return int64_t(reinterpret_cast<intptr_t>(Items()->Objects(row)));
}

void TSectionNameList::SetRowValue(int row, int64_t value) {
  if (row >= 0 && row < Items()->Count()) Items()->SetObject(row, AsObject(value));
}

// Gives the first row whose name matches by SameSectionName, or -1.
int TSectionNameList::FindName(const std::string& text) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (SameSectionName(GetItemText(i), text)) return i;
  return -1;
}

// ---- the dialog ----------------------------------------------------------------------------

TfrmMetsz::TfrmMetsz(TComponent* AOwner, TModellViewDesktop* desktop, TSectionRunState& run)
    : TfrmDefault(AOwner), desktop_(desktop), run_(run), checks_(CheckPictures()) {
  SetName("frmMetsz");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(430);
  SetClientHeight(318);
  auto check = [this](const char* name, int x, int y, int w) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(x, y, w, 20);
    return c;
  };
  auto button = [this](const char* name, int x, int y, int w) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, w, 25);
    return b;
  };
  chlMetszetek = new TSectionNameList(this);
  chlMetszetek->SetName("chlMetszetek");
  chlMetszetek->SetParent(this);
  chlMetszetek->SetBounds(8, 8, 200, 254);
  // The list only borrows the pictures; checks_ owns them.
  chlMetszetek->SetImages(checks_.get());
  // Called by hand, because controls built in code are not streamed from a form resource, which is
  // when VCL would call it.
  chlMetszetek->Loaded();
  // Grayed only by the program (some rows checked): a click checks or unchecks all.
  cbOsszes = check("cbOsszes", 10, 266, 196);
  laKij = new TLabel(this);
  laKij->SetName("laKij");
  laKij->SetParent(this);
  laKij->SetBounds(10, 290, 196, 18);

  cbMetszetek = check("cbMetszetek", 220, 8, 202);
  cbSikKontur = check("cbSikKontur", 220, 32, 202);
  cbMindenhol = check("cbMindenhol", 220, 56, 202);
  cbFrissites = check("cbFrissites", 220, 80, 202);
  btnUj = button("btnUj", 220, 112, 202);
  btnUjSik = button("btnUjSik", 220, 141, 202);
  btnMod = button("btnMod", 220, 170, 202);
  btnTor = button("btnTor", 220, 199, 202);
  btnOsszesTorlese = button("btnOsszesTorlese", 220, 228, 202);
  btnOK = button("btnOK", 220, 284, 98);
  btnCancel = button("btnCancel", 324, 284, 98);
  // No default button: Enter belongs to the list's in-place rename, which
  // would otherwise close the dialog instead of writing the name.
  btnOK->ModalResult = mrOk;
  btnCancel->ModalResult = mrCancel;
  // Makes Esc press this button.
  btnCancel->Cancel = true;

  pmMetsz = new TPopupMenu(this);
  pmMetsz->SetName("pmMetsz");
  auto item = [this](const char* name) {
    auto* i = new TMenuItem(this);
    i->SetName(name);
    pmMetsz->Items()->Add(i);
    return i;
  };
  pmiRename = item("pmiRename");
  pmiMod = item("pmiMod");
  pmiDelete = item("pmiDelete");
  chlMetszetek->SetPopupMenu(pmMetsz);

  chlMetszetek->OnCheckChange = [this](TObject* s) { chlMCheckChange(s); };
  chlMetszetek->OnDelete = [this](TObject* s) { chlMDelete(s); };
  chlMetszetek->OnAfterDelete = [this](TObject* s) { chlMAfterDelete(s); };
  chlMetszetek->OnDuplication = [this](TObject* s) { chlMDuplication(s); };
  chlMetszetek->OnWrite = [this](TObject* s) { chlMWrite(s); };
  btnUj->OnClick = [this](TObject* s) { btnUjClick(s); };
  btnUjSik->OnClick = [this](TObject* s) { btnUjSikClick(s); };
  btnMod->OnClick = [this](TObject* s) { btnModClick(s); };
  btnTor->OnClick = [this](TObject* s) { btnTorClick(s); };
  btnOsszesTorlese->OnClick = [this](TObject* s) { btnOsszesTorleseClick(s); };
  cbMetszetek->OnClick = [this](TObject* s) { cbMetszetekClick(s); };
  cbSikKontur->OnClick = [this](TObject* s) { cbSikKonturClick(s); };
  cbFrissites->OnClick = [this](TObject* s) { cbFrissitesClick(s); };
  cbMindenhol->OnClick = [this](TObject* s) { cbMindenholClick(s); };
  cbOsszes->OnClick = [this](TObject* s) { cbOsszesClick(s); };
  pmiRename->OnClick = [this](TObject* s) { pmiRenameClick(s); };
  pmiMod->OnClick = [this](TObject* s) { pmiModClick(s); };
  pmiDelete->OnClick = [this](TObject* s) { pmiDeleteClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TfrmMetsz::~TfrmMetsz() {
  // The list's events reach this form's state: none after it goes.
  chlMetszetek->OnCheckChange = nullptr;
  chlMetszetek->OnDelete = nullptr;
  chlMetszetek->OnAfterDelete = nullptr;
  chlMetszetek->OnDuplication = nullptr;
  chlMetszetek->OnWrite = nullptr;
  // checks_ is destroyed with the members of this class, before the base class frees the controls
  // the form owns. The list must not hold the pointer in between.
  chlMetszetek->SetImages(nullptr);
}

TKorvDataBase* TfrmMetsz::Database() const { return desktop_ ? desktop_->Database.get() : nullptr; }

TViewPanel* TfrmMetsz::ActiveView() const { return desktop_ ? desktop_->ActiveView() : nullptr; }

// The views a change applies to: every view when cbMindenhol is checked, else just the active one.
// Empty without a desktop or an active view.
std::vector<TViewPanel*> TfrmMetsz::TargetViews() const {
  std::vector<TViewPanel*> views;
  if (!desktop_) return views;
  if (cbMindenhol->Checked()) {
    for (int32_t i = 1; i <= desktop_->ViewCount(); ++i)
      if (TViewPanel* v = desktop_->View(i)) views.push_back(v);
  } else if (TViewPanel* v = ActiveView()) {
    views.push_back(v);
  }
  return views;
}

// The desktop counts views from 1, ViewPending from 0. Gives -1 for a view that is not on the
// desktop.
int32_t TfrmMetsz::ViewSlot(const TViewPanel* v) const {
  if (!desktop_ || !v) return -1;
  for (int32_t i = 1; i <= desktop_->ViewCount(); ++i)
    if (desktop_->View(i) == v) return i - 1;
  return -1;
}

void TfrmMetsz::MarkPending(const TViewPanel* v) {
  const int32_t slot = ViewSlot(v);
  if (slot < 0) return;
  // Grows the vector when the slot lies past its end: with 2 entries and slot 3 it gets 4, and
  // slot 2 stays false.
  if (size_t(slot) >= run_.ViewPending.size()) run_.ViewPending.resize(size_t(slot) + 1, false);
  run_.ViewPending[size_t(slot)] = true;
}

bool TfrmMetsz::AnyViewPending() const {
  return std::any_of(run_.ViewPending.begin(), run_.ViewPending.end(), [](bool p) { return p; });
}

// For state set by the program: the click handler would otherwise take it for the user's change
// and mark the run as changed.
void TfrmMetsz::SetQuiet(TCheckBox* box, bool checked) {
  TNotifyEvent handler = box->OnClick;
  box->OnClick = nullptr;
  box->SetChecked(checked);
  box->OnClick = handler;
}

bool TfrmMetsz::ViewMark(const TViewPanel& v, int64_t value) const {
  const TKorvDataBase* db = Database();
  if (!db) return false;
  const int64_t lines = db->SectionLines().Count();
  const TSwapBool& marks = value > lines ? v.SectPlanesShown : v.SectLinesShown;
  const int64_t i = value > lines ? value - lines : value;
  return i >= 1 && i <= marks.Count() && marks.GetValue(i);
}

void TfrmMetsz::FormCreate(TObject*) {
  // While this is set, cbFrissitesClick does not compare the views with the list, which is still
  // empty here.
  loading_ = true;
  SetCaption(ProgramText(kTextCaption));
  cbMetszetek->SetCaption(ProgramText(kTextCaption));
  cbFrissites->SetCaption(ProgramText(kTextRefresh));
  cbMindenhol->SetCaption(ProgramText(kTextAllViews));
  cbSikKontur->SetCaption(ProgramText(kTextContours));
  cbOsszes->SetCaption(ProgramText(kTextCheckAll));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  btnOK->SetCaption(ProgramText(kTextOK));
  btnTor->SetCaption(ProgramText(kTextDelete));
  pmiDelete->SetCaption(ProgramText(kTextDelete));
  btnMod->SetCaption(ProgramText(kTextRedefine));
  btnUj->SetCaption(ProgramText(kTextNewLine));
  btnUjSik->SetCaption(ProgramText(kTextNewPlane));
  pmiRename->SetCaption(ProgramText(kTextRename));
  pmiMod->SetCaption(ProgramText(kTextRedefineItem));
  btnOsszesTorlese->SetCaption(ProgramText(kTextDeleteAll));
  HelpContext = kHelpContext;
  SetFormNumber(kFormNumber);
  // Through its handler, which keeps the state for the run.
  cbFrissites->SetChecked(!ProgramSettings || ProgramSettings->GetRefreshView());
  // Called directly as well, so that ImmediateRefresh is set even if the box had this state
  // before.
  cbFrissitesClick(cbFrissites);
  SetQuiet(cbMindenhol, run_.AllViews);
  loading_ = false;
}

void TfrmMetsz::FormShow(TObject* Sender) {
  chlMetszetek->Font().SetHeight(-11);
  TfrmDefault::FormShow(Sender);
  FillSectionList();
  // Silences the handlers while the controls are filled: UpdateCounts may tick cbMetszetek, which
  // would otherwise count as a change by the user.
  visible_ = false;
  UpdateCounts();
  SetQuiet(cbFrissites, run_.ImmediateRefresh);
  const TViewPanel* active = ActiveView();
  SetQuiet(cbSikKontur, active && active->GetSwitch(kSwitchContours) != 0);
  const int rows = chlMetszetek->Items()->Count();
  // The list may have become shorter since: remembered row 7 in a list of 5 rows selects row 4.
  if (rows > 0) chlMetszetek->SetItemIndex(std::clamp(run_.RememberedRow, 0, rows - 1));
  visible_ = true;
  // Switching the row off and on forces a change event even if it was checked already, and
  // chlMCheckChange then writes the mark to the target views. This needs visible_ to be true.
  const auto recheck = [this](int row) {
    if (row < 0 || row >= chlMetszetek->Items()->Count()) return;
    chlMetszetek->SetChecked(row, false);
    chlMetszetek->SetChecked(row, true);
    chlMetszetek->SetItemIndex(row);
    ComputePending();
  };
  // After 1 and 3 the new section is looked up by name, as sorting decides its row; after 2 and 4
  // the remembered row is used. A cancelled pick arrives as 0, like the first opening, and then
  // cbMetszetek shows what the active view displays, overriding the tick UpdateCounts may have
  // set.
  switch (run_.PendingAction) {
    case 0: SetQuiet(cbMetszetek, active && active->DisplayKind == kDisplaySections); break;
    case 1:
    case 3: recheck(chlMetszetek->FindName(run_.CurrentName)); break;
    case 2:
    case 4: recheck(run_.RememberedRow); break;
    default: break;
  }
  // Cleared so that a plain OK ends the run; RunSectionsEditing would otherwise repeat the last
  // pick.
  run_.PendingAction = 0;
  UpdateAllBox();
}

void TfrmMetsz::FormClose(TObject* Sender, TCloseAction& Action) {
  // No selected row (-1) is remembered as row 0.
  run_.RememberedRow = std::max(chlMetszetek->ItemIndex(), 0);
  if (ProgramSettings) ProgramSettings->SetRefreshView(cbFrissites->Checked());
  TfrmDefault::FormClose(Sender, Action);
  // Asked before ApplyPending, which clears the flags. With RunChanged left false the undo step
  // would be dropped although views have changed.
  if (AnyViewPending()) run_.RunChanged = true;
  if (ModalResult() == mrOk) ApplyPending();
  visible_ = false;
}

void TfrmMetsz::FillSectionList() {
  TKorvDataBase* db = Database();
  TStrings* items = chlMetszetek->Items();
  items->Clear();
  if (!db) return;
  const TViewPanel* active = ActiveView();
  const int64_t lines = db->SectionLines().Count(), planes = db->SectionPlanes().Count();
  struct TRow {
    std::string Name;
    int64_t Value;
  };
  std::vector<TRow> rows;
  // The numbers run through the lines and then on through the planes, the same numbering ViewMark
  // and SetSectionMark take apart.
  for (int64_t v = 1; v <= lines + planes; ++v) rows.push_back({SectionRowName(*db, v), v});
  // Sorts by name key; sections with equal keys keep their model order, lines before planes.
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    return SectionNameKey(a.Name) < SectionNameKey(b.Name);
  });
  const std::string mark(1, kLineImageMark);
  int firstChecked = -1;
  for (const TRow& r : rows) {
    const bool on = active && ViewMark(*active, r.Value);
    // The text behind the mark picks the check picture, and the object slot keeps the section
    // number, since sorting has parted row and number.
    const int i = items->AddObject(r.Name + mark + (on ? "1" : "0"), AsObject(r.Value));
    if (on && firstChecked < 0) firstChecked = i;
  }
  if (firstChecked >= 0) chlMetszetek->SetTopIndex(firstChecked);
}

// More than a display: the first checked row also ticks cbMetszetek and the last one unchecked
// clears it. While visible_ is set, that runs cbMetszetekClick and so ComputePending. A box the
// user has cleared is therefore ticked again at the next row change.
void TfrmMetsz::UpdateCounts() {
  const int rows = chlMetszetek->Items()->Count(), checked = chlMetszetek->CheckCount();
  laKij->SetCaption(
      FormatTextArgs(ProgramText(kTextCount), {std::to_string(checked), std::to_string(rows)}));
  for (TButton* b : {btnTor, btnMod, btnOsszesTorlese}) b->SetEnabled(rows > 0);
  if (checked == 0) {
    if (cbMetszetek->Checked()) cbMetszetek->SetChecked(false);
    cbMetszetek->SetEnabled(false);
    cbFrissites->SetEnabled(false);
  } else {
    cbMetszetek->SetEnabled(true);
    if (!cbMetszetek->Checked()) cbMetszetek->SetChecked(true);
    cbFrissites->SetEnabled(true);
  }
}

void TfrmMetsz::UpdateAllBox() {
  const int rows = chlMetszetek->Items()->Count(), checked = chlMetszetek->CheckCount();
  TNotifyEvent handler = cbOsszes->OnClick;
  cbOsszes->OnClick = nullptr;
  // Zero comes first, so an empty list shows unchecked, not checked. SetQuiet does not fit here,
  // as the box has three states.
  cbOsszes->SetState(checked == 0      ? TCheckBoxState::cbUnchecked
                     : checked == rows ? TCheckBoxState::cbChecked
                                       : TCheckBoxState::cbGrayed);
  cbOsszes->SetEnabled(rows > 0);
  cbOsszes->OnClick = handler;
}

// Marks the target views that differ from the dialog in display kind, contour switch or section
// marks. It only sets flags; ApplyPending clears them, at once when immediate refresh is on.
void TfrmMetsz::ComputePending() {
  const bool sections = cbMetszetek->Checked(), contours = cbSikKontur->Checked();
  for (TViewPanel* v : TargetViews()) {
    bool pending = v->DisplayKind != (sections ? kDisplaySections : 0) ||
                   (v->GetSwitch(kSwitchContours) != 0) != contours;
    // The marks matter only if sections or contours are to be shown, and the search stops at the
    // first difference.
    if (!pending && (sections || contours))
      for (int r = 0; r < chlMetszetek->Items()->Count() && !pending; ++r)
        pending = chlMetszetek->IsChecked(r) != ViewMark(*v, chlMetszetek->RowValue(r));
    if (pending) MarkPending(v);
  }
  if (cbFrissites->Checked()) ApplyPending();
}

// Goes through all views, not just the targets. A pending view outside the current choice, for
// example one that showed a deleted section, is redrawn but keeps its display kind and contour
// switch.
void TfrmMetsz::ApplyPending() {
  if (!desktop_) return;
  const bool all = cbMindenhol->Checked();
  for (int32_t i = 1; i <= desktop_->ViewCount(); ++i) {
    TViewPanel* v = desktop_->View(i);
    if (!v || size_t(i - 1) >= run_.ViewPending.size() || !run_.ViewPending[size_t(i - 1)]) continue;
    if (all || v == ActiveView()) {
      v->SetDisplayKind(cbMetszetek->Checked() ? kDisplaySections : 0);
      v->SetSwitch(kSwitchContours, cbSikKontur->Checked() ? 1 : 0);
    }
    v->Invalidate(kViewAndSections);
    run_.ViewPending[size_t(i - 1)] = false;
  }
}

void TfrmMetsz::SetSectionMark(int64_t value, bool on) {
  const TKorvDataBase* db = Database();
  if (!db) return;
  const int64_t lines = db->SectionLines().Count();
  const bool plane = value > lines;
  const int64_t i = plane ? value - lines : value;
  // Catches the 0 that RowValue gives for a missing row.
  if (i < 1) return;
  for (TViewPanel* v : TargetViews()) {
    // A view's mark list can be shorter than the number of sections, so it is filled up with false
    // first: 2 entries and index 5 add three.
    TSwapBool& marks = plane ? v->SectPlanesShown : v->SectLinesShown;
    while (marks.Count() < i) marks.Add(false);
    if (marks.GetValue(i) != on) {
      marks.SetValue(i, on);
      v->Invalidate({vcSectionFlags});
    }
    // The picture depends on a mark if the view shows sections, or for a plane also if it shows
    // contours. Other views get the mark but need no redraw.
    if (v->DisplayKind == kDisplaySections || (plane && v->GetSwitch(kSwitchContours) != 0)) MarkPending(v);
  }
  if (cbFrissites->Checked()) ApplyPending();
}

// Asks until the name is free or the user cancels. On false the name is empty and nothing has
// changed.
bool TfrmMetsz::AskNewName(int32_t title, int32_t label, bool plane, std::string& name) {
  name.clear();
  for (;;) {
    std::string typed;
    if (!InputQuery(ProgramText(title), ProgramText(label), typed)) return false;
    // Cuts by characters, not bytes, so a multi-byte UTF-8 character is not split.
    typed = typed.substr(0, Utf8Offset(typed, kNewNameChars));
    if (typed.empty()) continue;
    const int row = chlMetszetek->FindName(typed);
    if (row < 0) {
      name = typed;
      return true;
    }
    // The message about planes is used only when both the new section and the one that has the
    // name are planes.
    const bool planeRow = Database() && IsPlaneRow(*Database(), chlMetszetek->RowValue(row));
    const int32_t text = plane && planeRow ? kTextPlaneNameTaken : kTextNameTaken;
    // The name is the user's: an argument, never part of the format.
    ShowError(ProgramText(kTextErrorTitle) + "|" + FormatTextArgs(ProgramText(text), {typed}));
  }
}

void TfrmMetsz::btnUjClick(TObject*) {
  std::string name;
  if (!AskNewName(kTextLineTitle, kTextLineLabel, false, name)) return;
  run_.CurrentName = name;
  // The actions are 1 new line, 2 redefined line, 3 new plane, 4 redefined plane. The form only
  // records the request; the pick needs the views free, so it follows after the form has closed.
  run_.PendingAction = 1;
  SetModalResult(mrOk);
}

void TfrmMetsz::btnUjSikClick(TObject*) {
  std::string name;
  if (!AskNewName(kTextPlaneTitle, kTextPlaneLabel, true, name)) return;
  run_.CurrentName = name;
  run_.PendingAction = 3;
  SetModalResult(mrOk);
}

void TfrmMetsz::btnModClick(TObject*) {
  TKorvDataBase* db = Database();
  const int row = chlMetszetek->ItemIndex();
  if (!db || row < 0) return;
  const int64_t value = chlMetszetek->RowValue(row);
  const bool plane = IsPlaneRow(*db, value);
  run_.CurrentName = chlMetszetek->GetItemText(row);
  run_.PendingAction = plane ? 4 : 2;
  // Runs cbMetszetekClick, which marks the target views for leaving the section display. FormClose
  // applies this at the latest, so they do not show sections during the pick.
  cbMetszetek->SetChecked(false);
  if (!plane) {
    // A line is redefined starting from its present members; a plane is picked anew.
    SelectSectionMembers(*db, value);
    if (desktop_) desktop_->InvalidateAllViews(kViewAndSections);
  }
  SetModalResult(mrOk);
}

void TfrmMetsz::pmiModClick(TObject* Sender) { btnModClick(Sender); }

void TfrmMetsz::btnTorClick(TObject*) { chlMetszetek->DeleteItem(); }

void TfrmMetsz::pmiDeleteClick(TObject*) { chlMetszetek->DeleteItem(); }

void TfrmMetsz::chlMDelete(TObject*) {
  // Refused until the end is reached, so each early return below, the user's "no" included, keeps
  // the row.
  chlMetszetek->CanDelete = false;
  TKorvDataBase* db = Database();
  const int row = chlMetszetek->ItemIndex();
  if (!db || row < 0) return;
  const int64_t value = chlMetszetek->RowValue(row);
  const bool plane = IsPlaneRow(*db, value);
  const std::string name = chlMetszetek->GetItemText(row);
  if (!deletingAll_) {
    // The name is the user's: an argument, never part of the format.
    if (!AskOkCancel(FormatTextArgs(ProgramText(plane ? kTextAskDeletePlane : kTextAskDeleteLine), {name}))) return;
  }
  const bool immediate = cbFrissites->Checked();
  // Done before the section is deleted, as afterwards its number would belong to the next section
  // and ViewMark would answer for the wrong one.
  if (desktop_)
    for (int32_t i = 1; i <= desktop_->ViewCount(); ++i) {
      TViewPanel* v = desktop_->View(i);
      if (!v) continue;
      const bool showsKind = v->DisplayKind == kDisplaySections || (plane && v->GetSwitch(kSwitchContours) != 0);
      if (!showsKind || !ViewMark(*v, value)) continue;
      if (immediate)
        v->Invalidate(plane ? kViewAndSections : TViewChangeSet{vcRepaint});
      else
        MarkPending(v);
    }
  DeleteSectionRow(*db, value);
  // Without immediate refresh the views keep their picture until they are refreshed.
  if (!immediate && desktop_)
    for (int32_t i = 1; i <= desktop_->ViewCount(); ++i)
      if (TViewPanel* v = desktop_->View(i)) v->Validate(kViewAndSections);
  // The sections behind the deleted one move up. Deleting number 2 of 5 turns 3, 4, 5 into 2, 3,
  // 4, and deleting a line also shifts all planes. The deleted row itself is still in the list but
  // is not touched.
  for (int r = 0; r < chlMetszetek->Items()->Count(); ++r)
    if (const int64_t other = chlMetszetek->RowValue(r); other > value) chlMetszetek->SetRowValue(r, other - 1);
  chlMetszetek->CanDelete = true;
}

// Runs once the row is gone, so the counts are those of the remaining rows.
void TfrmMetsz::chlMAfterDelete(TObject*) {
  UpdateCounts();
  run_.RunChanged = true;
  UpdateAllBox();
}

void TfrmMetsz::btnOsszesTorleseClick(TObject*) {
  if (!AskOkCancel(ProgramText(kTextAskDeleteAll))) return;
  deletingAll_ = true;
  // Resets the flag on exceptions too; if it stayed set, later single deletions would not ask.
  TScopeExit done{[this] { deletingAll_ = false; }};
  while (chlMetszetek->Items()->Count() > 0) {
    const int before = chlMetszetek->Items()->Count();
    chlMetszetek->SetItemIndex(0);
    chlMetszetek->DeleteItem();
    // If a row could not be deleted the count stays the same, and the loop would never end.
    if (chlMetszetek->Items()->Count() >= before) break;
  }
}

void TfrmMetsz::pmiRenameClick(TObject*) {
  const int row = chlMetszetek->ItemIndex();
  if (row >= 0) chlMetszetek->EditItem(row);
}

void TfrmMetsz::chlMWrite(TObject*) {
  TKorvDataBase* db = Database();
  const std::string typed = chlMetszetek->EditText();
  // An empty name is refused and the row keeps its old one.
  chlMetszetek->AcceptWrite = !typed.empty();
  if (!db || typed.empty()) return;
  const std::string kept = SectionNameCut(typed);
  // EditTag is the row being edited, which need not be the selected one. The row stays where it
  // is; the order by name is restored when the list is next filled.
  RenameSectionRow(*db, chlMetszetek->RowValue(chlMetszetek->EditTag()), kept);
  // The row shows the name as the model keeps it.
  chlMetszetek->SetEditText(kept);
  run_.RunChanged = true;
}

void TfrmMetsz::chlMDuplication(TObject*) {
  ShowWarning(ProgramText(kTextErrorTitle) + "|" + FormatTextArgs(ProgramText(kTextNameTaken), {chlMetszetek->EditText()}), 0);
}

void TfrmMetsz::chlMCheckChange(TObject*) {
  // Ignores changes made while the form is being filled or is closed.
  if (!visible_) return;
  const int row = chlMetszetek->ChangedItem();
  // The marks are written before the counts, because UpdateCounts may tick cbMetszetek and so
  // start a comparison of rows and marks.
  SetSectionMark(chlMetszetek->RowValue(row), chlMetszetek->IsChecked(row));
  UpdateCounts();
  UpdateAllBox();
}

void TfrmMetsz::cbMetszetekClick(TObject*) {
  if (!visible_) return;
  run_.RunChanged = true;
  ComputePending();
}

void TfrmMetsz::cbSikKonturClick(TObject*) {
  if (!visible_) return;
  run_.RunChanged = true;
  ComputePending();
}

void TfrmMetsz::cbFrissitesClick(TObject*) {
  // Switching immediate refresh on also catches up with what has been waiting, since
  // ComputePending applies the changes when the box is checked.
  if (cbFrissites->Checked() && !loading_) ComputePending();
  run_.ImmediateRefresh = cbFrissites->Checked();
}

void TfrmMetsz::cbMindenholClick(TObject*) {
  // Switching to all views copies the list's checks into every view, as TargetViews already
  // returns them all. Switching back leaves the marks of the other views as they are.
  if (cbMindenhol->Checked())
    for (int r = 0; r < chlMetszetek->Items()->Count(); ++r)
      SetSectionMark(chlMetszetek->RowValue(r), chlMetszetek->IsChecked(r));
  run_.AllViews = cbMindenhol->Checked();
  if (visible_) run_.RunChanged = true;
}

void TfrmMetsz::cbOsszesClick(TObject*) {
  // Read once, because each changed row runs chlMCheckChange, whose UpdateAllBox changes this very
  // box: after the first of five rows it is grayed.
  const bool on = cbOsszes->Checked();
  for (int r = 0; r < chlMetszetek->Items()->Count(); ++r)
    if (chlMetszetek->IsChecked(r) != on) chlMetszetek->SetChecked(r, on);
  UpdateCounts();
  UpdateAllBox();
}

// ---- the run -------------------------------------------------------------------------------

namespace {

bool SelectSectionLines(const std::string& prompt) {
  // An installed hook replaces the modal selection entirely. False means that nothing was chosen,
  // and the caller then changes no section.
  if (auto& own = SectionLineSelectionProc()) return own(prompt);
  return SelectObjectsModal(kLineKinds, 0, prompt, false, false, true, TElemTaszk::PickPump());
}

// The picked plane, named; false when the pick was cancelled.
bool PickSectionPlane(const std::string& name, TSectionPlaneRec& plane) {
  plane = TSectionPlaneRec{};
  if (!TaskManager) return false;
  auto task = std::make_unique<TMetszoSikTaszk>(kLevelTool, name);
  // Taken before the task is moved away, to read the fields of the derived type later.
  TMetszoSikTaszk* running = task.get();
  TTaskObj* t = TaskManager->StartLockedTask(std::move(task));
  if (!t) return false;
  // The pointer alone could match a new task at the same address; the serial number tells them
  // apart.
  const uint64_t serial = TTaskManager::SerialOf(t);
  if (ElemHooks().UpdateActions) ElemHooks().UpdateActions();
  if (ElemHooks().FocusMainWindow) ElemHooks().FocusMainWindow();
  bool live = true;
  for (;;) {
    // Asked first, since a task that is gone must not be touched, not even to read Running.
    live = TaskManager->IsLive(t, serial);
    if (!live || !running->Running) break;
    const auto& pump = TElemTaszk::PickPump();
    // Handles messages by the installed pump or the application's own, and leaves the loop when
    // the pump gives false or the program is terminating.
    if (!(pump ? pump() : (Application->HandleMessage(), !Application->Terminated()))) break;
  }
  // A task ended by another (the window closing) is gone: no plane.
  if (!live) return false;
  // The loop was left with the pick still going on, so the task is stopped before its plane is
  // read.
  if (running->Running) running->Cancel();
  plane = running->Plane;
  t->Free();
  // A finished pick is recognised by the temporary name TEMP. Anything else counts as cancelled,
  // and the plane is emptied; otherwise the user's name replaces the temporary one.
  if (TDBMetszoSikObj::PlaneName(plane) != "TEMP") {
    plane = TSectionPlaneRec{};
    return false;
  }
  TDBMetszoSikObj::SetName(plane, SectionNameCut(name));
  return true;
}

}  // namespace

std::function<bool(const std::string& prompt)>& SectionLineSelectionProc() {
  static std::function<bool(const std::string&)> proc;
  return proc;
}

void RunSectionsEditing(TModellViewDesktop* desktop) {
  if (!desktop || !desktop->Database || !TaskManager || !TaskManager->CanStart(kLevelTool)) return;
  // Ends the running tasks from this level on, so that the picks of the run can start their own.
  TaskManager->EndTasksFrom(kLevelTool);
  TKorvDataBase& db = *desktop->Database;
  TSectionRunState run;
  run.ViewPending.assign(size_t(std::max(desktop->ViewCount(), 0)), false);
  // Without undo levels the prepared step would keep no snapshot and Cancel
  // could take nothing back: the run keeps its one step meanwhile.
  TDataBaseUndo& history = desktop->Undo().History();
  const int32_t depth = history.Depth();
  if (depth <= 0) history.SetDepth(2);
  // Declared before onError and so destroyed after it: the undo step is finished while the raised
  // depth still holds.
  TScopeExit restoreDepth{[&history, depth] {
    if (depth <= 0) history.SetDepth(depth);
  }};
  desktop->BeginUndoStep(ProgramText(kTextUndoStep), kUndoMask);
  desktop->SetUndoEnabled(false);
  if (auto& open = SectionDialogOpenProc()) open(true);
  // Lets finish act once. On the normal path it runs with the real result, and the call from
  // onError then does nothing.
  bool closed = false;
  // Undo comes back and the prepared step goes on every path, exceptions included.
  const auto finish = [&](bool keep) {
    if (closed) return;
    closed = true;
    if (auto& open = SectionDialogOpenProc()) open(false);
    desktop->SetUndoEnabled(true);
    // Without a change there is nothing to keep or take back, and the prepared step is just
    // discarded.
    if (run.RunChanged) {
      if (keep)
        desktop->EndUndoStep("");
      else
        desktop->RollBackUndoStep();
    }
    desktop->DiscardUndoStep();
  };
  TScopeExit onError{[&] { finish(false); }};
  for (;;) {
    // A new form for each pass; whatever has to survive, such as the remembered row, is in run.
    auto* form = NewForm<TfrmMetsz>(Application->MainForm(), desktop, run);
    const int result = form->ShowModal();
    form->Free();
    Application->ProcessMessages();
    run.RunCancelled = result != mrOk;
    // Cancel ends the run from any pass, and finish then takes back the sections made in earlier
    // passes too. A plain OK ends it with no action pending.
    if (run.RunCancelled || run.PendingAction == 0) break;
    if (run.PendingAction == 1 || run.PendingAction == 2) {
      if (SelectSectionLines(FormatTextArgs(ProgramText(kTextSelectPrompt), {run.CurrentName}))) {
        // The old line goes only after the new selection was confirmed, so a cancelled pick keeps
        // it. The name is cut as the model keeps it, or a long one would not be found.
        if (run.PendingAction == 2)
          if (const int64_t old = db.SectionLines().IndexOfName(SectionNameCut(run.CurrentName)))
            db.SectionLines().DeleteSection(old);
        MakeSectionLine(db, run.CurrentName);
        for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
          if (TViewPanel* v = desktop->View(i); v && v->DisplayKind == TfrmMetsz::kDisplaySections)
            v->Invalidate(kViewAndSections);
        run.RunChanged = true;
        desktop->ClearSelection(true);
      } else {
        // A cancelled pick does not end the run: the dialog opens again as if nothing had been
        // asked.
        run.PendingAction = 0;
      }
    } else {
      TSectionPlaneRec plane{};
      if (PickSectionPlane(run.CurrentName, plane)) {
        db.SectionPlanes().AddPlane(plane);
        run.RunChanged = true;
        // Planes also appear in the contours, so views with that switch on are repainted as well.
        for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
          if (TViewPanel* v = desktop->View(i);
              v && (v->DisplayKind == TfrmMetsz::kDisplaySections || v->GetSwitch(TfrmMetsz::kSwitchContours) != 0))
            v->Invalidate({vcRepaint});
      } else {
        run.PendingAction = 0;
      }
    }
  }
  finish(!run.RunCancelled);
}
