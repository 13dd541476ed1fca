/*
 * Runs the new-model dialog: a model name, a design code, a unit system and two header lines. The
 * constructor only lays out the controls; FormCreate opens units_ and fills in texts and lists,
 * and FormClose ends units_ with the result. In between, a system picked in the list goes to
 * units_ at once, and the units dialog can replace the current units, after which the list is
 * filled again. Both lists carry their ids as item objects, and DesignCode and ChosenSystem read
 * them back.
 */
#include "ui/main/frmNew.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "ui/main/frmUnits.h"

namespace {

constexpr int32_t kClientWidth = 400;
constexpr int32_t kClientHeight = 312;

// The number itself is stored in the pointer, so such an item object must never be dereferenced or
// freed; ObjectInt turns it back.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

TGroupBox* Group(TForm* form, const char* name, int32_t top, int32_t height) {
  auto* g = new TGroupBox(form);
  g->SetName(name);
  g->SetParent(form);
  g->SetCaption("");
  g->SetBounds(8, top, kClientWidth - 16, height);
  return g;
}

TLabel* BoldLabel(TForm* form, TWinControl* parent) {
  auto* l = new TLabel(form);
  l->SetParent(parent);
  l->SetBounds(10, 14, 200, 16);
  return l;
}

}  // namespace

TfrmUjModell::TfrmUjModell(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmUjModell");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);

  lbModell = new TLabel(this);
  lbModell->SetParent(this);
  lbModell->SetBounds(10, 14, 80, 16);
  edModell = new TTmrEdit(this);
  edModell->SetName("edModell");
  edModell->SetParent(this);
  edModell->SetBounds(100, 10, 290, 21);
  // Keys below 32, such as Backspace, pass unchecked so that editing still works; a refused
  // character is zeroed, which drops the key.
  edModell->OnKeyPress = [](TObject*, char32_t& key) {
    if (key >= 32 && !ModelNameCharAllowed(key)) key = 0;
  };

  gbSzabvany = Group(this, "gbSzabvany", 40, 64);
  lbSzabvany = BoldLabel(this, gbSzabvany);
  cbSzabvany = new TComboBox(this);
  cbSzabvany->SetName("cbSzabvany");
  cbSzabvany->SetParent(gbSzabvany);
  cbSzabvany->SetStyle(TComboBoxStyle::csDropDownList);
  cbSzabvany->SetBounds(10, 34, 364, 22);

  gbEgyseg = Group(this, "gbEgyseg", 110, 64);
  lbEgyseg = BoldLabel(this, gbEgyseg);
  cbMertek = new TComboBox(this);
  cbMertek->SetName("cbMertek");
  cbMertek->SetParent(gbEgyseg);
  cbMertek->SetStyle(TComboBoxStyle::csDropDownList);
  cbMertek->SetBounds(10, 34, 260, 22);
  cbMertek->OnChange = [this](TObject* s) { cbMertekChange(s); };
  btnEgyseg = new TButton(this);
  btnEgyseg->SetName("btnEgyseg");
  btnEgyseg->SetParent(gbEgyseg);
  btnEgyseg->SetBounds(278, 33, 96, 25);
  btnEgyseg->OnClick = [this](TObject* s) { btnEgysegClick(s); };

  gbFejlec = Group(this, "gbFejlec", 180, 70);
  lbFejlec = BoldLabel(this, gbFejlec);
  edMunka = new TEdit(this);
  edMunka->SetName("edMunka");
  edMunka->SetParent(gbFejlec);
  edMunka->SetBounds(10, 32, 364, 21);
  edMunka->SetMaxLength(kHeaderLineLength);
  edTervezo = new TEdit(this);
  edTervezo->SetName("edTervezo");
  edTervezo->SetParent(gbFejlec);
  edTervezo->SetBounds(10, 56, 364, 21);
  edTervezo->SetMaxLength(kHeaderLineLength);
  // The second edit ends at 56 + 21 = 77, below the 70 the group was created with.
  gbFejlec->SetHeight(86);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TfrmUjModell::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = 142;
  SetFormNumber(kNewModelDialogNumber);
  // Must come before FillUnitSystems, which reads the systems from units_.
  units_.Open();

  lbModell->SetCaption(ProgramText(3887));
  // Measured after the caption is set, so the edit follows the label's width: a label 80 wide
  // gives left 100 and width 290, ending 10 short of the client edge.
  edModell->SetLeft(lbModell->Left() + lbModell->Width() + 10);
  edModell->SetWidth(kClientWidth - 10 - edModell->Left());
  for (TLabel* l : {lbEgyseg, lbSzabvany, lbFejlec}) l->Font().Style = fsBold;
  lbEgyseg->SetCaption(ProgramText(3888));
  lbSzabvany->SetCaption(ProgramText(3889));
  lbFejlec->SetCaption(ProgramText(3890));
  btnEgyseg->SetCaption(ProgramText(3891));
  SetCaption(ProgramText(3886));

  cbSzabvany->SetSorted(true);
  for (const TDesignCodeItem& c : NewModelDesignCodes()) cbSzabvany->Items()->AddObject(c.Name, AsObject(c.Id));
  // Sorting decides where a code lands, so the start entry is found by its id 0 and not by
  // position.
  cbSzabvany->SetItemIndex(cbSzabvany->Items()->IndexOfObject(AsObject(0)));

  FillUnitSystems();

  edModell->SetCaption(ProgramText(1));
  edMunka->SetCaption(ProgramText(3892));
  edTervezo->SetCaption(Format(ProgramText(3893), sys::UserName()));
}

void TfrmUjModell::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetActiveControl(edModell);
}

// The base class is asked first and its refusal stands. The name matters only for OK, so Cancel
// closes whatever was typed; on refusal the whole name is selected for retyping.
void TfrmUjModell::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // A pasted name may still hold a refused character.
  if (CanClose && ModalResult() == mrOk && !ValidModelName(edModell->Text())) {
    CanClose = false;
    SetActiveControl(edModell);
    edModell->SelectAll();
  }
}

void TfrmUjModell::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // units_ learns here whether the dialog was accepted, and which system was chosen, 0 standing
  // for none.
  units_.Close(ModalResult() == mrOk, ChosenSystem());
}

// No selection gives 0, the same value as the entry selected at the start.
int32_t TfrmUjModell::DesignCode() const {
  const int32_t i = cbSzabvany->ItemIndex();
  return i < 0 ? 0 : ObjectInt(cbSzabvany->Items()->Objects(i));
}

int32_t TfrmUjModell::ChosenSystem() const {
  const int32_t i = cbMertek->ItemIndex();
  return i < 0 ? 0 : ObjectInt(cbMertek->Items()->Objects(i));
}

void TfrmUjModell::FillUnitSystems() {
  units_.LoadSystems();
  TStrings* items = cbMertek->Items();
  items->BeginUpdate();
  cbMertek->Clear();
  cbMertek->SetSorted(true);
  for (int32_t n = 1; n <= units_.SystemCount(); ++n) items->AddObject(units_.SystemName(n), AsObject(n));
  // Sorting ends before the last entry is added, so that it stays at the bottom whatever its text.
  // Its id 0 is free because the systems count from 1.
  cbMertek->SetSorted(false);
  items->AddObject(ProgramText(3894), AsObject(0));
  items->EndUpdate();
  const int32_t match = units_.MatchingSystem();
  // Without a matching system the bottom entry is selected: with 3 systems there are 4 items, so
  // index 3.
  cbMertek->SetItemIndex(match > 0 ? items->IndexOfObject(AsObject(match)) : items->Count() - 1);
}

void TfrmUjModell::btnEgysegClick(TObject*) {
  std::unique_ptr<TfrmUnits> units(NewForm<TfrmUnits>(Application->MainForm()));
  if (units->ShowModal() == mrOk) units_.TakeCurrentAsOwn();
  // Filled again after Cancel too; the selection then follows the units now current, not the
  // earlier pick.
  FillUnitSystems();
}

void TfrmUjModell::cbMertekChange(TObject*) {
  const int32_t n = ChosenSystem();
  // The bottom entry has id 0 and leaves the current units as they are.
  if (n > 0) units_.ChooseSystem(n);
}
