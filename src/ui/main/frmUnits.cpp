/*
 * Shows the units and decimals of one quantity group at a time and passes the user's changes to a
 * TUnitsChoice working copy, which is accepted only when the dialog closes with OK. FormCreate
 * loads that copy, FormShow fills the lists, and ShowGroup rebinds a fixed set of rows to the
 * selected group. A changed unit or decimal count leads to a new search for the matching named
 * system, while choosing a system redraws the rows. The fills and the change handlers share
 * filling_, which keeps changes made by the code from being taken for the user's.
 */
#include "ui/main/frmUnits.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/gdi/Canvas.h"
#include "ui/main/MessageBoxes.h"

namespace {

constexpr int32_t kClientWidth = 620;
constexpr int32_t kFormHeight = 424;
constexpr int32_t kRowTop = 44;
constexpr int32_t kRowStep = 22;

// List items carry plain integers in their object slot: a system number or a unit. These pointers
// must never be dereferenced, only turned back with ObjectInt.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

}  // namespace

// Creates and places the controls without texts; FormCreate adds those. The form owns all of them,
// while the rows have gbUnits as parent, so their positions count from the panel and hiding it
// hides them.
TfrmUnits::TfrmUnits(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmUnits");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(kClientWidth);

  laRendszer = new TLabel(this);
  laRendszer->SetParent(this);
  laRendszer->SetBounds(8, 13, 90, 16);
  co_Rendszer = new TComboBox(this);
  co_Rendszer->SetName("co_Rendszer");
  co_Rendszer->SetParent(this);
  co_Rendszer->SetStyle(TComboBoxStyle::csDropDownList);
  co_Rendszer->SetBounds(104, 9, 310, 22);
  co_Rendszer->OnChange = [this](TObject* s) { co_RendszerChange(s); };
  btnSave = new TButton(this);
  btnSave->SetName("btnSave");
  btnSave->SetParent(this);
  btnSave->SetBounds(422, 8, 92, 25);
  btnSave->OnClick = [this](TObject* s) { btnSaveClick(s); };
  btnDelete = new TButton(this);
  btnDelete->SetName("btnDelete");
  btnDelete->SetParent(this);
  btnDelete->SetBounds(520, 8, 92, 25);
  btnDelete->OnClick = [this](TObject* s) { btnDeleteClick(s); };

  lbCsop = new TListBox(this);
  lbCsop->SetName("lbCsop");
  lbCsop->SetParent(this);
  lbCsop->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbCsop->SetItemHeight(24);
  lbCsop->SetBounds(8, 44, 176, 300);
  lbCsop->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) { lbCsopDrawItem(c, i, r, st); };
  lbCsop->OnClick = [this](TObject* s) { lbCsopClick(s); };

  gbUnits = new TPanel(this);
  gbUnits->SetName("gbUnits");
  gbUnits->SetParent(this);
  gbUnits->SetBevelOuter(TBevelCut::bvLowered);
  gbUnits->SetCaption("");
  gbUnits->SetBounds(192, 44, 420, 300);
  laUnits = new TLabel(this);
  laUnits->SetParent(gbUnits);
  laUnits->SetBounds(10, 6, 200, 16);
  laUnits->Font().Style = fsBold;
  laMert = new TLabel(this);
  laMert->SetParent(gbUnits);
  laMert->SetBounds(216, 26, 90, 14);
  laTiz = new TLabel(this);
  laTiz->SetParent(gbUnits);
  laTiz->SetBounds(322, 26, 80, 14);
  // Every row that a group could need is made once, and ShowGroup reuses them. Row 3, for example,
  // has its top at 44 + 3 * 22 = 110.
  for (int32_t row = 0; row < kUnitRowCount; ++row) {
    const int32_t top = kRowTop + row * kRowStep;
    auto* label = new TLabelTEX(this);
    label->SetName("LabelTEX" + std::to_string(row));
    label->SetParent(gbUnits);
    label->SetBounds(10, top + 3, 200, 16);
    label->OnClick = [this](TObject* s) { LabelClick(s); };
    auto* combo = new TComboBox(this);
    combo->SetName("Combo" + std::to_string(row));
    combo->SetParent(gbUnits);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->SetBounds(216, top, 98, 20);
    combo->OnChange = [this](TObject* s) { ComboChange(s); };
    auto* decimals = new TComboBox(this);
    decimals->SetName("co" + std::to_string(row));
    decimals->SetParent(gbUnits);
    decimals->SetStyle(TComboBoxStyle::csDropDownList);
    decimals->SetBounds(322, top, 90, 20);
    decimals->OnChange = [this](TObject* s) { ComboDChange(s); };
    Labels[size_t(row)] = label;
    Combos[size_t(row)] = combo;
    DecimalCombos[size_t(row)] = decimals;
  }

  cbDefault = new TCheckBox(this);
  cbDefault->SetName("cbDefault");
  cbDefault->SetParent(this);
  cbDefault->SetBounds(8, 356, 300, 18);
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(436, 352, 84, 25);
  // The modal result set by the button is what FormClose tests to decide whether the changes are
  // kept.
  btnOK->ModalResult = mrOk;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(528, 352, 84, 25);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmUnits::FormCreate(TObject*) {
  SetCaption(ProgramText(1845));
  SetFormNumber(kUnitsFormNumber);
  std::vector<std::string> decimals;
  // The item index equals the number of decimals, and the exponent form follows at index
  // kExponentItem. ComboDChange passes the index on unchanged, so this order must stay.
  for (int32_t d = 0; d < kExponentItem; ++d) decimals.push_back(std::to_string(d));
  decimals.push_back(ProgramText(1842));
  const std::string hint = ProgramText(1843) + "|" + ProgramText(1844);
  for (TComboBox* c : DecimalCombos) {
    for (const std::string& d : decimals) c->Items()->Add(d);
    c->SetHint(hint);
    c->SetShowHint(true);
  }
  // The working copy has to be loaded before FormShow, which reads its systems and units.
  choice_.Load();
  laRendszer->SetCaption(ProgramText(1846));
  btnSave->SetCaption(ProgramText(1847));
  btnDelete->SetCaption(ProgramText(222));
  laMert->SetCaption(ProgramText(1938));
  laTiz->SetCaption(ProgramText(1939));
  cbDefault->SetCaption(ProgramText(1932));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  btnOK->Default = true;
  SetHeight(kFormHeight);
}

void TfrmUnits::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  HelpContext = 157;
  lbCsop->Items()->BeginUpdate();
  lbCsop->Clear();
  for (int32_t g = 0; g < kUnitGroupCount; ++g) lbCsop->Items()->Add(ProgramText(UnitGroup(g)->NameText));
  lbCsop->Items()->EndUpdate();
  const int32_t stored = ProgramSettings ? ProgramSettings->GetUnitGroup() : 0;
  // A stored group outside the list leaves no group selected.
  lbCsop->SetItemIndex(stored >= 0 && stored < kUnitGroupCount ? stored : -1);
  // The systems must be in the list before the matching one can be looked up in it.
  FillSystems();
  SelectMatchingSystem();
  ShowGroup();
}

// The selected group is remembered however the dialog closes; the working copy is accepted with OK
// alone, together with the state of cbDefault.
void TfrmUnits::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  if (ProgramSettings) ProgramSettings->SetUnitGroup(lbCsop->ItemIndex());
  if (ModalResult() == mrOk) choice_.Accept(cbDefault->Checked());
}

// Rebuilds the system list with each system's number as its item object, because sorting separates
// position from number. Systems 1 "B" and 2 "A" show as A (2), B (1), then the closing entry (0).
void TfrmUnits::FillSystems() {
  filling_ = true;
  TStrings* items = co_Rendszer->Items();
  items->BeginUpdate();
  co_Rendszer->Clear();
  co_Rendszer->SetSorted(true);
  for (int32_t n = 1; n <= choice_.SystemCount(); ++n) items->AddObject(choice_.SystemName(n), AsObject(n));
  // Sorting goes off before the closing entry is added, so that it stays last whatever its text;
  // SelectMatchingSystem relies on that position.
  co_Rendszer->SetSorted(false);
  items->AddObject(ProgramText(1937), AsObject(0));
  items->EndUpdate();
  // filling_ is simply cleared, not restored, so the fills have to run one after another and not
  // inside each other.
  filling_ = false;
}

// Selects the system that equals the current units and decimals, or the last entry when there is
// none. Only a numbered system can be deleted, so the button follows the same test.
void TfrmUnits::SelectMatchingSystem() {
  const int32_t n = choice_.MatchingSystem();
  filling_ = true;
  co_Rendszer->SetItemIndex(n > 0 ? co_Rendszer->Items()->IndexOfObject(AsObject(n))
                                  : co_Rendszer->Items()->Count() - 1);
  filling_ = false;
  btnDelete->SetEnabled(n > 0);
}

// Binds the rows to the selected group's quantities and hides the rest; without a group the whole
// panel is hidden. It reads everything from choice_, so it can be called again after any change
// there.
void TfrmUnits::ShowGroup() {
  const TUnitGroup* group = UnitGroup(lbCsop->ItemIndex());
  gbUnits->SetVisible(group != nullptr);
  if (!group) return;
  filling_ = true;
  laUnits->SetCaption(ProgramText(group->NameText));
  const int32_t used = int32_t(group->Kinds.size());
  for (int32_t row = 0; row < kUnitRowCount; ++row) {
    TLabelTEX* label = Labels[size_t(row)];
    TComboBox* combo = Combos[size_t(row)];
    TComboBox* decimals = DecimalCombos[size_t(row)];
    const bool shown = row < used;
    label->SetVisible(shown);
    combo->SetVisible(shown);
    decimals->SetVisible(shown);
    if (!shown) continue;
    const int32_t kind = group->Kinds[size_t(row)];
    // The label's Tag is the row, which LabelClick uses as an index, while the combos carry the
    // quantity kind, which the change handlers pass to choice_.
    label->Tag = row;
    combo->Tag = kind;
    decimals->Tag = kind;
    label->SetCaption(GetQuantityCaption(kind));
    const std::vector<TUnitChoice> choices = UnitChoices(kind);
    combo->Clear();
    for (const TUnitChoice& c : choices) combo->Items()->AddObject(c.Name, AsObject(c.Unit));
    // A quantity with a single unit leaves nothing to choose, so its combo is disabled; its
    // decimals can still be set.
    combo->SetEnabled(choices.size() > 1);
    combo->SetItemIndex(choices.empty() ? -1 : choice_.UnitItem(kind, choices));
    decimals->SetItemIndex(choice_.DecimalsItem(kind));
  }
  // The panel shrinks to the rows in use: 5 quantities give 44 + 5 * 22 + 6 = 160.
  gbUnits->SetHeight(kRowTop + used * kRowStep + 6);
  filling_ = false;
}

// Paints the background first, then the marker and the text, both centred on the row's middle. For
// a row from 24 to 48 the middle is 36 and the arrow spans 31 to 41.
void TfrmUnits::lbCsopDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = lbCsop->Canvas();
  if (!c) return;
  const bool selected = (State & odSelected) != 0;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = selected ? clHighlight : clWindow;
  c->FillRect(Rect);
  // The selected group gets an arrow, the others a small square.
  const int32_t x = Rect.Left + 6;
  const int32_t y = (Rect.Top + Rect.Bottom) / 2;
  c->Pen.Color = selected ? clHighlightText : clGray;
  c->Brush.Color = selected ? clHighlightText : clSilver;
  if (selected)
    c->Polygon({Point(x, y - 5), Point(x + 6, y), Point(x, y + 5)});
  else
    c->Rectangle(x, y - 3, x + 6, y + 3);
  // The brush is cleared so that the text is drawn without a filled box behind it.
  c->Brush.Style = TBrushStyle::bsClear;
  c->Font.Color = selected ? clHighlightText : clWindowText;
  const std::string text = lbCsop->Items()->Strings(Index);
  c->TextOut(x + 14, y - c->TextHeight(text) / 2, text);
}

void TfrmUnits::lbCsopClick(TObject*) { ShowGroup(); }

// A numbered system is copied into the working units and the rows are redrawn. The closing entry
// has number 0 and leaves the units as they are.
void TfrmUnits::co_RendszerChange(TObject*) {
  if (filling_) return;
  const int32_t i = co_Rendszer->ItemIndex();
  if (i < 0) return;
  const int32_t n = ObjectInt(co_Rendszer->Items()->Objects(i));
  if (n > 0) choice_.ChooseSystem(n);
  btnDelete->SetEnabled(n > 0);
  ShowGroup();
}

// The Tag gives the quantity and the item's object the unit, so the position in the list does not
// matter. The system is matched again because the change may have left one or arrived at another.
void TfrmUnits::ComboChange(TObject* Sender) {
  auto* combo = dynamic_cast<TComboBox*>(Sender);
  if (filling_ || !combo || combo->ItemIndex() < 0) return;
  choice_.SetUnit(int32_t(combo->Tag), ObjectInt(combo->Items()->Objects(combo->ItemIndex())));
  SelectMatchingSystem();
}

void TfrmUnits::ComboDChange(TObject* Sender) {
  auto* combo = dynamic_cast<TComboBox*>(Sender);
  if (filling_ || !combo || combo->ItemIndex() < 0) return;
  choice_.SetDecimalsItem(int32_t(combo->Tag), combo->ItemIndex());
  SelectMatchingSystem();
}

// A click on a quantity's name moves the focus to its unit, or to its decimals when the unit combo
// cannot take it, as when it is disabled.
void TfrmUnits::LabelClick(TObject* Sender) {
  auto* label = dynamic_cast<TControl*>(Sender);
  if (!label || label->Tag < 0 || label->Tag >= kUnitRowCount) return;
  TComboBox* combo = Combos[size_t(label->Tag)];
  if (combo->CanFocus())
    combo->SetFocus();
  else
    DecimalCombos[size_t(label->Tag)]->SetFocus();
}

void TfrmUnits::btnSaveClick(TObject*) {
  TInputResult result;
  const std::string field = ProgramText(1934);
  shell::InputFieldsDlg(ProgramText(1935), {"e" + field + "|" + field}, kBtnOK | kBtnCancel, true, 1,
                        kMaxSystemName, result);
  // Cancel, a missing value and an empty name all end here, and the order of the tests protects
  // the access to Values[0].
  if (result.ModalResult != mrOk || result.Values.empty() || result.Values[0].empty()) return;
  // SaveSystem receives this question as a callback and decides itself whether to ask it.
  const auto confirm = [](const std::string& name) {
    return shell::AskYesNo(ProgramText(471) + "|" + Format(ProgramText(1933), name) + "\n" + ProgramText(125), 1);
  };
  // A result of 0 leaves the list as it was; otherwise it is rebuilt to take in the saved name.
  if (choice_.SaveSystem(result.Values[0], confirm) == 0) return;
  FillSystems();
  SelectMatchingSystem();
}

void TfrmUnits::btnDeleteClick(TObject*) {
  const int32_t i = co_Rendszer->ItemIndex();
  if (i < 0) return;
  const int32_t n = ObjectInt(co_Rendszer->Items()->Objects(i));
  // The closing entry has number 0 and stands for no stored system, so there is nothing to delete.
  if (n < 1) return;
  if (!shell::AskYesNo(ProgramText(222) + "|" + Format(ProgramText(1936), choice_.SystemName(n)), 1)) return;
  choice_.DeleteSystem(n);
  // The whole list is rebuilt, since its items hold system numbers from 1 to SystemCount and the
  // count has changed. The selection is then looked up afresh.
  FillSystems();
  SelectMatchingSystem();
  ShowGroup();
}
