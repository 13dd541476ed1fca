#include "ui/main/frResz.h"

#include "platform/vcl/Application.h"

#include "ui/controls/KvHint.h"

#include "results/texts/ListItemTexts.h"

#include <algorithm>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/PartFormula.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

enum : int32_t {
  kTextParts = 897, kTextCounterHint = 1013, kTextRefresh = 1014, kTextAllWindows = 2375, kTextAllParts = 3240,
  kTextCancel = 221, kTextOK = 220, kTextDeleteAll = 1038, kTextDelete = 222, kTextModify = 871, kTextNew = 872,
  kTextLogical = 5482, kTextRename = 919, kTextModifyItem = 228, kTextNewTitle = 1007, kTextNewName = 1008,
  kTextAskDelete = 1009, kTextAskDeleteAll = 1010, kTextObjectsStay = 1011, kTextDuplicate = 1012,
  kTextCounter = 1017,
  kTextHelp1 = 5483, kTextHelp2 = 5485, kTextHelp3 = 5484, kTextName = 3736, kTextCreate = 5486, kTextMade = 5487,
  kTextNoName = 5488, kTextUnknown = 5489, kTextEmpty = 5490, kTextMalformed = 5491, kTextCalcOK = 908,
};
constexpr const char* kSettingsSection = "MainForm";
constexpr const char* kRefreshKey = "RefreshView";

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int l, int t, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

TCheckBoxState TriState(int checked, int total) {
  if (checked == 0) return TCheckBoxState::cbUnchecked;
  return checked == total ? TCheckBoxState::cbChecked : TCheckBoxState::cbGrayed;
}

}  // namespace

// ---- TfrmResz ----------------------------------------------------------------

namespace {
constexpr int kItemHintPause = 1200, kItemHintWidth = 400, kItemHintHide = 60000;
}  // namespace

TfrmResz::TfrmResz(TComponent* AOwner, TModellViewDesktop& desktop, TReszRun& run)
    : TfrmDefault(AOwner), desktop_(desktop), run_(run) {
  SetName("frmResz");
  HelpContext = kHelpContext;
  Position = TPosition::poScreenCenter;
  SetClientWidth(372);
  SetClientHeight(350);
  SetCaption(ProgramText(kTextParts));
  chlReszletek = Make<TCheckListBox>(this, this, "chlReszletek", 8, 8, 240, 230);
  chlReszletek->Font().SetHeight(-11);
  chlReszletek->SetHint(ProgramText(kTextParts));
  chlReszletek->OnClickCheck = [this](TObject*) { chlRCheckChange(chlReszletek->ItemIndex()); };
  laKij = Make<TLabel>(this, this, "laKij", 8, 242, 240, 16);
  laKij->SetHint(ProgramText(kTextCounterHint));
  laKij->SetShowHint(true);
  cbOsszes = Make<TCheckBox>(this, this, "cbOsszes", 8, 262, 240, 18);
  cbOsszes->SetCaption(ProgramText(kTextAllParts));
  cbOsszes->SetAllowGrayed(true);
  cbOsszes->OnClick = [this](TObject*) { cbOsszesClick(); };
  cbReszletek = Make<TCheckBox>(this, this, "cbReszletek", 8, 282, 240, 18);
  cbReszletek->SetCaption(ProgramText(kTextParts));
  cbReszletek->OnClick = [this](TObject*) { cbReszletekClick(); };
  cbFrissites = Make<TCheckBox>(this, this, "cbFrissites", 8, 304, 240, 18);
  cbFrissites->SetCaption(ProgramText(kTextRefresh));
  cbFrissites->OnClick = [this](TObject*) {
    if (!loading_ && cbFrissites->Checked()) cbReszletekClick();
  };
  cbMindenhol = Make<TCheckBox>(this, this, "cbMindenhol", 8, 326, 240, 18);
  cbMindenhol->SetCaption(ProgramText(kTextAllWindows));
  cbMindenhol->OnClick = [this](TObject*) { cbMindenholClick(); };
  struct TSpec {
    TButton** slot;
    const char* name;
    int32_t text;
    int32_t top;
  };
  const TSpec specs[] = {{&btnUj, "btnUj", kTextNew, 8},           {&btnMod, "btnMod", kTextModify, 38},
                         {&btnTor, "btnTor", kTextDelete, 68},     {&btnOsszesTorlese, "btnOsszesTorlese", kTextDeleteAll, 98},
                         {&btnLogical, "btnLogical", kTextLogical, 138}, {&btnOK, "btnOK", kTextOK, 286},
                         {&btnCancel, "btnCancel", kTextCancel, 318}};
  for (const TSpec& s : specs) {
    *s.slot = Make<TButton>(this, this, s.name, 258, s.top, 106, 25);
    (*s.slot)->SetCaption(ProgramText(s.text));
  }
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  btnUj->OnClick = [this](TObject*) { btnUjClick(); };
  btnMod->OnClick = [this](TObject*) { btnModClick(); };
  btnTor->OnClick = [this](TObject*) { btnTorClick(); };
  btnOsszesTorlese->OnClick = [this](TObject*) { btnOsszesTorleseClick(); };
  btnLogical->OnClick = [this](TObject*) { btnLogicalClick(); };
  pmResz = new TPopupMenu(this);
  pmResz->SetName("pmResz");
  auto item = [this](const char* name, int32_t text, std::function<void()> run) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    m->SetCaption(ProgramText(text));
    m->OnClick = [run](TObject*) { run(); };
    pmResz->Items()->Add(m);
    return m;
  };
  pmiRename = item("pmiRename", kTextRename, [this] { pmiRenameClick(); });
  pmiMod = item("pmiMod", kTextModifyItem, [this] { btnModClick(); });
  pmiDelete = item("pmiDelete", kTextDelete, [this] { btnTorClick(); });
  chlReszletek->SetPopupMenu(pmResz);
  SetFormNumber(kPlacement);
  savedHintEvent_ = Application->OnShowHint;
  savedHintPause_ = Application->HintShortPause;
  Application->HintShortPause = kItemHintPause;
  Application->OnShowHint = [this](std::string& s, bool& can, THintInfo& info) { ShowItemHint(s, can, info); };
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShowOwn();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    FormCloseOwn();
    TfrmDefault::FormClose(s, a);
  };
}

TfrmResz::~TfrmResz() {
  Application->OnShowHint = savedHintEvent_;
  Application->HintShortPause = savedHintPause_;
}

void TfrmResz::ShowItemHint(std::string& hint, bool& canShow, THintInfo& info) {
  if (info.HintControl != chlReszletek) {
    if (savedHintEvent_) savedHintEvent_(hint, canShow, info);
    return;
  }
  const int row = chlReszletek->ItemAtPos(info.CursorPos, true);
  const int64_t part = PartOfItem(row);
  if (part <= 0) {
    canShow = false;
    return;
  }
  // The item's rectangle: another item asks for its hint again.
  info.CursorRect = chlReszletek->ItemRect(row);
  hint.clear();
  PartDescription(part, "|", hint);
  info.HintWindowClass = THintWindowClassOf<TKvHint>();
  info.HintMaxWidth = kItemHintWidth;
  info.HideTimeout = kItemHintHide;
  canShow = !hint.empty();
}

int64_t TfrmResz::PartOfItem(int i) const {
  if (i < 0 || i >= chlReszletek->Items()->Count()) return 0;
  return desktop_.Database->Parts().IndexOfName(chlReszletek->Items()->Strings(i));
}

void TfrmResz::LoadList() {
  loading_ = true;
  SortPartsByName(desktop_);
  TDBReszletObj& parts = desktop_.Database->Parts();
  TViewPanel* view = desktop_.ActiveView();
  chlReszletek->Items()->Clear();
  initial_.clear();
  int first = -1;
  for (int64_t p = 1; p <= parts.Count(); ++p) {
    chlReszletek->Items()->Add(parts.GetPartName(p));
    const bool on = view && p <= view->PartsShown.Count() && view->PartsShown.GetValue(p);
    chlReszletek->SetChecked(int(p - 1), on);
    initial_.push_back(on);
    if (on && first < 0) first = int(p - 1);
  }
  if (first >= 0) chlReszletek->SetTopIndex(first);
  loading_ = false;
  UpdateCounter();
}

void TfrmResz::UpdateCounter() {
  const int n = chlReszletek->Items()->Count();
  int checked = 0;
  for (int i = 0; i < n; ++i) checked += chlReszletek->Checked(i);
  laKij->SetCaption(FormatTextArgs(ProgramText(kTextCounter), {std::to_string(checked), std::to_string(n)}));
  for (TButton* b : {btnTor, btnMod, btnOsszesTorlese}) b->SetEnabled(n > 0);
  const bool was = loading_;
  loading_ = true;
  if (checked == 0) cbReszletek->SetChecked(false);
  cbReszletek->SetEnabled(checked > 0);
  cbFrissites->SetEnabled(checked > 0);
  cbOsszes->SetState(TriState(checked, n));
  loading_ = was;
}

void TfrmResz::chlRCheckChange(int i) {
  if (loading_) return;
  const int64_t p = PartOfItem(i);
  if (p == 0) return;
  SetPartChecked(desktop_, p, chlReszletek->Checked(i), cbMindenhol->Checked(), cbFrissites->Checked());
  UpdateCounter();
}

void TfrmResz::ApplyDisplay(bool closing) {
  ApplyPartsDisplay(desktop_, cbReszletek->Checked(), cbMindenhol->Checked(), closing);
}

void TfrmResz::cbReszletekClick() {
  if (loading_ || !cbFrissites->Checked()) return;
  ApplyDisplay(false);
}

void TfrmResz::cbMindenholClick() {
  if (loading_) return;
  run_.AllWindows = cbMindenhol->Checked();
  if (!run_.AllWindows) return;
  // Every view takes the active view's choice of parts and display.
  for (int i = 0; i < chlReszletek->Items()->Count(); ++i)
    if (const int64_t p = PartOfItem(i)) SetPartChecked(desktop_, p, chlReszletek->Checked(i), true, false);
  ApplyPartsDisplay(desktop_, cbReszletek->Checked(), true, false);
  run_.Changed = true;
}

void TfrmResz::cbOsszesClick() {
  if (loading_) return;
  const bool on = cbOsszes->State() != TCheckBoxState::cbUnchecked;
  loading_ = true;
  for (int i = 0; i < chlReszletek->Items()->Count(); ++i) chlReszletek->SetChecked(i, on);
  loading_ = false;
  for (int i = 0; i < chlReszletek->Items()->Count(); ++i)
    if (const int64_t p = PartOfItem(i)) SetPartChecked(desktop_, p, on, cbMindenhol->Checked(), cbFrissites->Checked());
  loading_ = true;
  cbReszletek->SetChecked(on);
  loading_ = false;
  UpdateCounter();
  cbReszletekClick();
}

void TfrmResz::btnUjClick() {
  std::string name;
  for (;;) {
    TInputResult r;
    shell::InputFieldsDlg(ProgramText(kTextNewTitle) + "|", {"e" + ProgramText(kTextNewName) + "|" + name},
                          kBtnOK | kBtnCancel, true, 1, 32, r);
    if (r.ModalResult != mrOk || r.Values.empty()) return;
    name = r.Values[0];
    bool taken = false;
    for (int i = 0; i < chlReszletek->Items()->Count() && !taken; ++i) taken = chlReszletek->Items()->Strings(i) == name;
    if (!taken) break;
    shell::ShowError(FormatTextArgs(ProgramText(kTextDuplicate), {name}), 1);
  }
  run_.Mode = TReszRun::kNew;
  run_.Name = name;
  loading_ = true;
  cbReszletek->SetChecked(false);
  loading_ = false;
  SetModalResult(mrOk);
}

void TfrmResz::btnModClick() {
  const int i = chlReszletek->ItemIndex();
  const int64_t p = PartOfItem(i);
  if (p == 0) return;
  SelectPartMembers(desktop_, p);
  run_.Mode = TReszRun::kModify;
  run_.Name = chlReszletek->Items()->Strings(i);
  loading_ = true;
  cbReszletek->SetChecked(false);
  loading_ = false;
  SetModalResult(mrOk);
}

void TfrmResz::DeleteItem(int i, bool ask) {
  const int64_t p = PartOfItem(i);
  if (p == 0) return;
  const std::string name = chlReszletek->Items()->Strings(i);
  if (ask && !shell::AskOkCancel(FormatTextArgs(ProgramText(kTextAskDelete) + "\n" + ProgramText(kTextObjectsStay), {name}), 1))
    return;
  DeletePartInViews(desktop_, p, cbFrissites->Checked());
  loading_ = true;
  chlReszletek->Items()->Delete(i);
  if (size_t(i) < initial_.size()) initial_.erase(initial_.begin() + i);
  loading_ = false;
  run_.Changed = true;
  UpdateCounter();
}

void TfrmResz::btnTorClick() { DeleteItem(chlReszletek->ItemIndex(), !deletingAll_); }

void TfrmResz::btnOsszesTorleseClick() {
  if (chlReszletek->Items()->Count() == 0) return;
  if (!shell::AskOkCancel(ProgramText(kTextAskDeleteAll) + "\n" + ProgramText(kTextObjectsStay), 1)) return;
  deletingAll_ = true;
  while (chlReszletek->Items()->Count() > 0) DeleteItem(chlReszletek->Items()->Count() - 1, false);
  deletingAll_ = false;
}

void TfrmResz::pmiRenameClick() {
  const int i = chlReszletek->ItemIndex();
  if (PartOfItem(i) == 0) return;
  if (!edRename_) {
    edRename_ = new TEdit(this);
    edRename_->SetName("edRename");
    edRename_->SetParent(chlReszletek);
    edRename_->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      if (key == VK_RETURN) {
        key = 0;
        chlRWrite();
      } else if (key == VK_ESCAPE) {
        key = 0;
        chlREndEdit();
      }
    };
    edRename_->OnExit = [this](TObject*) { chlRWrite(); };
  }
  renameRow_ = i;
  // Over the item's text, right of its check box.
  const TRect r = chlReszletek->ItemRect(i);
  constexpr int kCheckRoom = 20;
  edRename_->SetBounds(r.Left + kCheckRoom, r.Top, std::max(40, r.Width() - kCheckRoom), std::max(18, r.Height() + 2));
  edRename_->SetText(chlReszletek->Items()->Strings(i));
  // Enter writes the name here, not closes the dialog.
  btnOK->Default = false;
  edRename_->SetVisible(true);
  if (edRename_->CanFocus()) edRename_->SetFocus();
  edRename_->SelectAll();
}

void TfrmResz::chlREndEdit() {
  if (!edRename_ || renameRow_ < 0) return;
  renameRow_ = -1;
  edRename_->SetVisible(false);
  btnOK->Default = true;
  if (chlReszletek->CanFocus()) chlReszletek->SetFocus();
}

void TfrmResz::chlRWrite() {
  if (!edRename_ || renameRow_ < 0) return;
  const int i = renameRow_;
  const std::string name = edRename_->Text();
  const int64_t p = PartOfItem(i);
  chlREndEdit();
  if (p == 0 || name.empty() || name == chlReszletek->Items()->Strings(i)) return;
  for (int k = 0; k < chlReszletek->Items()->Count(); ++k)
    if (k != i && chlReszletek->Items()->Strings(k) == name) {
      shell::ShowWarning(FormatTextArgs(ProgramText(kTextDuplicate), {name}), 1);
      return;
    }
  desktop_.Database->Parts().SetPartName(p, name);
  chlReszletek->Items()->SetString(i, desktop_.Database->Parts().GetPartName(p));
  run_.Changed = true;
}

void TfrmResz::btnLogicalClick() {
  {
    TfrmReszSzamito calc(this, desktop_);
    calc.ShowModal();
    run_.Changed = run_.Changed || calc.Made;
  }
  LoadList();
}

void TfrmResz::FormShowOwn() {
  loading_ = true;
  cbFrissites->SetChecked(ProgramSettings ? ProgramSettings->ReadBool(kSettingsSection, kRefreshKey, true) : true);
  cbMindenhol->SetChecked(run_.AllWindows);
  loading_ = false;
  LoadList();
  TViewPanel* view = desktop_.ActiveView();
  int item = -1;
  if (run_.Mode == TReszRun::kNew) {
    for (int i = 0; i < chlReszletek->Items()->Count(); ++i)
      if (chlReszletek->Items()->Strings(i) == run_.Name.substr(0, 32)) item = i;
  } else if (run_.Mode == TReszRun::kModify) {
    item = std::min(run_.LastItem, chlReszletek->Items()->Count() - 1);
  }
  if (run_.Mode != TReszRun::kNone && item >= 0) {
    chlReszletek->SetChecked(item, true);
    chlRCheckChange(item);
    chlReszletek->SetItemIndex(item);
    cbReszletek->SetEnabled(true);
    loading_ = true;
    cbReszletek->SetChecked(true);
    loading_ = false;
    ApplyDisplay(false);
  } else {
    loading_ = true;
    cbReszletek->SetChecked(view && view->GetSwitch(swPartsDisplay));
    loading_ = false;
    if (run_.LastItem >= 0 && run_.LastItem < chlReszletek->Items()->Count()) chlReszletek->SetItemIndex(run_.LastItem);
  }
  run_.Mode = TReszRun::kNone;
}

void TfrmResz::FormCloseOwn() {
  run_.Immediate = cbFrissites->Checked();
  if (ProgramSettings) ProgramSettings->WriteBool(kSettingsSection, kRefreshKey, run_.Immediate);
  run_.LastItem = std::max(0, chlReszletek->ItemIndex());
  for (int i = 0; i < chlReszletek->Items()->Count() && size_t(i) < initial_.size(); ++i)
    if (chlReszletek->Checked(i) != initial_[size_t(i)]) run_.Changed = true;
  if (ModalResult() == mrOk && !run_.Immediate && run_.Changed) ApplyDisplay(true);
}

// ---- TfrmReszSzamito ---------------------------------------------------------

TfrmReszSzamito::TfrmReszSzamito(TComponent* AOwner, TModellViewDesktop& desktop)
    : TfrmDefault(AOwner), desktop_(desktop) {
  SetName("frmReszSzamito");
  Position = TPosition::poScreenCenter;
  SetClientWidth(420);
  SetClientHeight(300);
  SetCaption(ProgramText(kTextLogical));
  Label2 = Make<TLabel>(this, this, "Label2", 8, 8, 160, 16);
  Label2->SetCaption(ProgramText(kTextParts));
  ListBox1 = Make<TListBox>(this, this, "ListBox1", 8, 26, 160, 230);
  ListBox1->OnDblClick = [this](TObject*) { InsertName(ListBox1->ItemIndex()); };
  laHelp = Make<TLabel>(this, this, "laHelp", 178, 8, 234, 96);
  laHelp->SetAutoSize(false);
  laHelp->SetWordWrap(true);
  laHelp->SetCaption(ProgramText(kTextHelp1) + " " + ProgramText(kTextHelp2) + " " + ProgramText(kTextHelp3));
  eFormula = Make<TEdit>(this, this, "eFormula", 178, 110, 234, 22);
  laNev = Make<TLabel>(this, this, "laNev", 178, 142, 234, 16);
  laNev->SetCaption(ProgramText(kTextName));
  eNev = Make<TEdit>(this, this, "eNev", 178, 160, 234, 22);
  Label1 = Make<TLabel>(this, this, "Label1", 178, 190, 234, 34);
  Label1->SetAutoSize(false);
  Label1->SetWordWrap(true);
  Label1->Font().Color = clNavy;
  btnCreate = Make<TButton>(this, this, "btnCreate", 178, 232, 110, 25);
  btnCreate->SetCaption(ProgramText(kTextCreate));
  btnCreate->OnClick = [this](TObject*) { btnCreateClick(); };
  btnOK = Make<TButton>(this, this, "btnOK", 302, 268, 110, 25);
  btnOK->SetCaption(ProgramText(kTextCalcOK));
  btnOK->ModalResult = mrOk;
  SetFormNumber(kPlacement);
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FillList();
  };
}

void TfrmReszSzamito::FillList() {
  ListBox1->Items()->Clear();
  TDBReszletObj& parts = desktop_.Database->Parts();
  for (int64_t p = 1; p <= parts.Count(); ++p) ListBox1->Items()->Add(parts.GetPartName(p));
}

void TfrmReszSzamito::InsertName(int i) {
  if (i < 0 || i >= ListBox1->Items()->Count()) return;
  std::string name = ListBox1->Items()->Strings(i);
  if (name.find_first_of("()*+-") != std::string::npos) name = "\"" + name + "\"";
  const std::string text = eFormula->Caption();
  const size_t at = std::min(size_t(std::max(eFormula->SelStart(), 0)), text.size());
  eFormula->SetCaption(text.substr(0, at) + name + text.substr(at));
  eFormula->SetSelStart(int(at + name.size()));
  eFormula->SetSelLength(0);
}

void TfrmReszSzamito::btnCreateClick() {
  const std::string formula = eFormula->Caption();
  if (formula.empty()) {
    SetActiveControl(eFormula);
    return;
  }
  const std::string name = eNev->Caption();
  if (name.empty()) {
    Label1->SetCaption(ProgramText(kTextNoName));
    SetActiveControl(eNev);
    return;
  }
  TReszletSzamito calc(*desktop_.Database);
  const int32_t code = calc.Evaluate(name, formula);
  switch (code) {
    case TReszletSzamito::rcMade:
      Label1->SetCaption(FormatTextArgs(ProgramText(kTextMade), {name.substr(0, 32)}));
      Made = true;
      FillList();
      break;
    case TReszletSzamito::rcUnknownName:
      Label1->SetCaption(FormatTextArgs(ProgramText(kTextUnknown), {calc.UnknownName}));
      break;
    case TReszletSzamito::rcEmpty: Label1->SetCaption(ProgramText(kTextEmpty)); break;
    default: Label1->SetCaption(ProgramText(kTextMalformed)); break;
  }
  SetActiveControl(eFormula);
  eFormula->SetSelStart(int(eFormula->Caption().size()));
  eFormula->SetSelLength(0);
}
