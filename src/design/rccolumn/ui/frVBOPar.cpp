/*
 * Builds and runs the modal dialog for a column's stirrup, material and buckling parameters. The
 * constructor creates the controls and installs the handlers: OnCreate sets texts and adapts the
 * layout to the design code, OnShow loads the private copies into the controls, OnCloseQuery
 * refuses values that are not positive, and OnClose writes the controls back into the copies.
 * Execute fills those copies before showing and hands them out after OK, so the caller's data
 * stays untouched on Cancel. Both material pages exist for every code, but only the page of the
 * current code is shown, filled and read.
 */
#include "design/rccolumn/ui/frVBOPar.h"

#include <algorithm>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// Numbers of the program's texts, given to ProgramText; the hints are looked up the same way as
// the captions.
enum : int32_t {
  kTextCaption = 4585,
  kTextStirrups = 4586,
  kTextSpacing = 4587,
  kTextErrorCaption = 470,
  kTextNotPositive = 4606,
  kTextHardening = 4607,
  kTextBuckling = 4608,
  kTextNuKy = 4609,
  kTextNuKz = 4610,
  kHintL = 4611,
  kTextL = 4612,
  kHintNuKy = 4613,
  kTextBetaY = 4614,
  kHintNuKz = 4615,
  kTextBetaZ = 4616,
  kTextOtherL = 4617,
  kHintNcol = 4618,
  kTextNcol = 4619,
  kTextMaterials = 893,
  kTextConcrete = 4235,
  kTextSteel = 4237,
  kTextMbc = 4295,
  kTextMbt = 4296,
  kHintMbc = 4297,
  kHintMbt = 4298,
};
// These two choose the quantity object, and with it the unit, of the length box and the stirrup
// spacing box.
constexpr int32_t kCoordQuantity = 2;
constexpr int32_t kRebarDistanceQuantity = 53;
constexpr uint8_t kHungarianCode = 0, kRomanianCode = 1, kEurocodeCode = 2;
constexpr int32_t kSteelKind = 100;
constexpr int32_t kWidth = 380, kHeight = 420;

// The owner passed here is the dialog, which frees its components, so the controls need no delete
// of their own.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

void Bold(TControl* c, bool on) {
  c->Font().Style = on ? fsBold : 0;
  c->Font().Changed();
}

// The combo's entries by name, as the user looks for a grade.
void FillSorted(TComboBox* combo, std::vector<TDBSzabvanyObj::TComboEntry>& entries) {
  // The entries themselves are sorted, not just the names shown, so that combo index i is also
  // entries[i]. ChosenConcrete and ChosenSteel depend on this; a combo that sorted its own items
  // would make them pick the wrong grade. Equal names keep the order the code gave them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TDBSzabvanyObj::TComboEntry& a, const TDBSzabvanyObj::TComboEntry& b) {
                     return a.Name < b.Name;
                   });
  combo->Items()->Clear();
  for (const auto& e : entries) combo->Items()->Add(e.Name);
}

}  // namespace

TfrmVBOPar::TfrmVBOPar(TComponent* AOwner, TDBSzabvanyObj* code) : TfrmPara(AOwner), code_(code) {
  SetName("frmVBOPar");
  HelpContext = kHelpContext;
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  DrawBox1->SetVisible(false);
  btnOK->SetBounds(kWidth - 180, kHeight - 33, 82, 25);
  btnCancel->SetBounds(kWidth - 90, kHeight - 33, 82, 25);
  // One unit object with three decimals serves the factor boxes and n_col. It has no owner, so the
  // destructor deletes it.
  ratio_ = new TNullMertek();
  ratio_->Decimals = 3;

  fbOszlop = Make<TFrameBox>(this, this, "fbOszlop", 8, 8, 96, 180);
  fbOszlop->LoadBitmaps({"TAMASZOSZLOP"});

  // Makes a label and its edit box as a pair. The box comes first because the label needs it as
  // its sister; values are later set and read through the label. The box starts 6 to the right of
  // the label: for the stirrup spacing, 8 + 130 + 6 = 144.
  auto valueEdit = [this](TWinControl* parent, const char* lname, const char* ename, int x, int y, int lw,
                          TMertekObj* unit, TLabelMertek*& lm, TTmrEdit*& te) {
    te = Make<TTmrEdit>(this, parent, ename, x + lw + 6, y - 2, 80, 22);
    lm = Make<TLabelMertek>(this, parent, lname, x, y, lw, 16);
    lm->MoveSisterRunTime = false;
    lm->SetSister(te);
    lm->SetMertek(unit);
  };

  gbKengyelTav = Make<TGroupBox>(this, this, "gbKengyelTav", 112, 8, 260, 76);
  valueEdit(gbKengyelTav, "lblmKengyelTav", "teKengyelTav", 8, 22, 130, GetQuantityObject(kRebarDistanceQuantity),
            lblmKengyelTav, teKengyelTav);
  cbFelkem = Make<TCheckBox>(this, gbKengyelTav, "cbFelkem", 8, 50, 240, 18);

  PageControl1 = Make<TPageControl>(this, this, "PageControl1", 112, 90, 260, 150);
  auto page = [this](const char* name) {
    auto* p = new TTabSheet(this);
    p->SetName(name);
    p->SetPageControl(PageControl1);
    return p;
  };
  // The drop-down list style allows no typed text, so a choice is always one of the listed entries
  // or none.
  auto materialCombo = [this](TWinControl* parent, const char* name, int y) {
    auto* c = Make<TComboBox>(this, parent, name, 110, y - 2, 136, 22);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    return c;
  };
  auto label = [this](TWinControl* parent, int32_t text, int y) {
    auto* l = Make<TLabel>(this, parent, "", 4, y, 104, 16);
    l->SetCaption(ProgramText(text));
    return l;
  };
  pgMSz = page("pgMSz");
  laAnyagokMSz = Make<TLabel>(this, pgMSz, "laAnyagokMSz", 4, 6, 240, 16);
  label(pgMSz, kTextConcrete, 32);
  coBetonMSz = materialCombo(pgMSz, "coBetonMSz", 32);
  label(pgMSz, kTextSteel, 60);
  coBetonacelMSz = materialCombo(pgMSz, "coBetonacelMSz", 60);
  pgSTAS = page("pgSTAS");
  laAnyagokSTAS = Make<TLabel>(this, pgSTAS, "laAnyagokSTAS", 4, 6, 240, 16);
  label(pgSTAS, kTextConcrete, 32);
  coBetoNSTAS = materialCombo(pgSTAS, "coBetoNSTAS", 32);
  label(pgSTAS, kTextSteel, 60);
  coBetonacelSTAS = materialCombo(pgSTAS, "coBetonacelSTAS", 60);
  valueEdit(pgSTAS, "lmmbc", "tembc", 4, 88, 150, ratio_, lmmbc, tembc);
  valueEdit(pgSTAS, "lmmbt", "tembt", 4, 112, 150, ratio_, lmmbt, tembt);

  gbKihajl = Make<TGroupBox>(this, this, "gbKihajl", 112, 246, 260, 130);
  lblKihajlParam = Make<TLabel>(this, gbKihajl, "lblKihajlParam", 8, 16, 240, 16);
  valueEdit(gbKihajl, "lmNuKy", "teNuKy", 8, 40, 130, ratio_, lmNuKy, teNuKy);
  valueEdit(gbKihajl, "lmNuKz", "teNuKz", 8, 64, 130, ratio_, lmNuKz, teNuKz);
  valueEdit(gbKihajl, "lmL", "teL", 8, 88, 130, GetQuantityObject(kCoordQuantity), lmL, teL);
  valueEdit(gbKihajl, "lmncol", "tencol", 8, 112, 130, ratio_, lmncol, tencol);
  teNuKy->Tag = 1;
  teNuKz->Tag = 2;
  teL->Tag = 3;

  // The base FormCreate runs first, and the dialog's own texts and visibility are set on top of
  // it.
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetFormNumber(kFormNumber);
    const auto text = [](int32_t id) { return ProgramText(id); };
    SetCaption(text(kTextCaption));
    gbKengyelTav->SetCaption(text(kTextStirrups));
    // The group box turns bold before its label and check box are set to plain, so only the
    // group's title stands out.
    Bold(gbKengyelTav, true);
    lblmKengyelTav->SetCaption(text(kTextSpacing));
    Bold(lblmKengyelTav, false);
    cbFelkem->SetCaption(text(kTextHardening));
    Bold(cbFelkem, false);
    cbFelkem->SetChecked(false);
    cbFelkem->SetVisible(false);
    lblKihajlParam->SetCaption(text(kTextBuckling));
    Bold(lblKihajlParam, true);
    lmncol->SetCaption(text(kTextNcol));
    for (TControl* c : {static_cast<TControl*>(lmncol), static_cast<TControl*>(tencol)}) {
      c->SetHint(text(kHintNcol));
      c->SetShowHint(true);
    }
    // n_col is not shown for any code, but Shown still fills it and Closed still reads it, so the
    // line record's value passes through the hidden box.
    lmncol->SetEnabledAll(true);
    lmncol->SetVisible(false);
    tencol->SetVisible(false);
    lmL->SetHint(text(kHintL));
    lmNuKy->SetHint(text(kHintNuKy));
    lmNuKz->SetHint(text(kHintNuKz));
    for (TLabel* l : {laAnyagokMSz, laAnyagokSTAS}) {
      l->SetCaption(text(kTextMaterials));
      Bold(l, true);
    }
    for (TTabSheet* p : {pgMSz, pgSTAS}) p->SetCaption(text(kTextMaterials));
    // Without a design code the dialog takes the captions of the Hungarian code; Romanian() is
    // then false, so the other material page is used.
    const uint8_t codeId = code_ ? code_->CodeId() : kHungarianCode;
    const bool common = codeId == kHungarianCode || codeId == kEurocodeCode || codeId == kRomanianCode;
    lmNuKy->SetCaption(text(common ? kTextNuKy : kTextBetaY));
    lmNuKz->SetCaption(text(common ? kTextNuKz : kTextBetaZ));
    lmL->SetCaption(text(common ? kTextL : kTextOtherL));
    pgSTAS->SetTabVisible(Romanian());
    pgMSz->SetTabVisible(!Romanian());
    PageControl1->SetActivePage(Romanian() ? pgSTAS : pgMSz);
    // The Romanian layout shows the hardening switch and the concrete factor and hides the
    // buckling group. The client width becomes 112 + 260 + 20 = 392, from the stirrup group's left
    // edge and width.
    if (Romanian()) {
      lmmbc->SetCaption(text(kTextMbc));
      lmmbt->SetCaption(text(kTextMbt));
      lmmbc->SetHint(text(kHintMbc));
      tembc->SetHint(text(kHintMbc));
      lmmbt->SetHint(text(kHintMbt));
      tembt->SetHint(text(kHintMbt));
      cbFelkem->SetVisible(true);
      gbKihajl->SetVisible(false);
      PageControl1->SetLeft(gbKengyelTav->Left() - 5);
      SetClientWidth(gbKengyelTav->Left() + gbKengyelTav->Width() + 20);
      // The second factor cannot be edited; Closed stores 1 for it.
      lmmbt->SetVisible(false);
      tembt->SetVisible(false);
    }
  };
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  // The values are checked only if the base handler has agreed to close.
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    FormClose(s, a);
    Closed();
  };
}

TfrmVBOPar::~TfrmVBOPar() { delete ratio_; }

// False without a design code, so callers need no null test of their own.
bool TfrmVBOPar::Romanian() const { return code_ && code_->CodeId() == kRomanianCode; }
TComboBox* TfrmVBOPar::ConcreteCombo() const { return Romanian() ? coBetoNSTAS : coBetonMSz; }
TComboBox* TfrmVBOPar::SteelCombo() const { return Romanian() ? coBetonacelSTAS : coBetonacelMSz; }

// CheckBeforeClose stops at the first bad value, so the order here decides which box is reported
// when several are wrong.
std::vector<TLabelMertek*> TfrmVBOPar::CheckedValues() const {
  std::vector<TLabelMertek*> v = {lblmKengyelTav, lmNuKy, lmNuKz, lmL};
  if (Romanian()) v.push_back(lmmbc);
  return v;
}

// Loads the copies into the controls at each showing. The grade lists must be filled and sorted
// before a grade is selected, because the selected index counts in the sorted list.
void TfrmVBOPar::Shown() {
  concretes_.clear();
  steels_.clear();
  if (code_) {
    concretes_ = code_->FillMaterialCombo(mkConcrete);
    steels_ = code_->FillMaterialCombo(kSteelKind);
  }
  FillSorted(ConcreteCombo(), concretes_);
  FillSorted(SteelCombo(), steels_);
  if (code_) {
    ConcreteCombo()->SetItemIndex(code_->SelectMaterialInCombo(concretes_, section_.Params.Concrete));
    SteelCombo()->SetItemIndex(code_->SelectRebarInCombo(steels_, section_.Params.RebarSteel));
  }
  // A grade that is not found in the list falls back to the first entry, and OK then stores that
  // entry. An empty list keeps index -1, which makes the Chosen methods return the present grade.
  for (TComboBox* c : {ConcreteCombo(), SteelCombo()})
    if (c->ItemIndex() < 0 && c->Items()->Count() > 0) c->SetItemIndex(0);
  lblmKengyelTav->SetValueExt(section_.Params.StirrupSpacing);
  if (Romanian()) {
    cbFelkem->SetChecked(section_.Params.HardeningSteel != 0);
    lmmbc->SetValueExt(section_.Params.ConcreteFactor);
  }
  lmNuKy->SetValueExt(line_.Param32);
  lmNuKz->SetValueExt(line_.Param36);
  lmL->SetValueExt(length_);
  lmncol->SetValueExt(line_.Param40);
}

// Only OK is checked, so Cancel works with empty or zero boxes too.
void TfrmVBOPar::CheckBeforeClose(bool& canClose) {
  if (ModalResult() != mrOk) return;
  for (TLabelMertek* lm : CheckedValues()) {
    // An empty box is refused as well as a value of 0 or less.
    if (lm->HasSisterText() && lm->ValueExt() > 0) continue;
    canClose = false;
    // Without this reset the dialog would still carry the OK result although closing was refused.
    SetModalResult(mrNone);
    ShowError(ProgramText(kTextErrorCaption) + "|" + ProgramText(kTextNotPositive));
    // A hidden box can be the one that failed, and it cannot take the focus, hence the CanFocus
    // test.
    if (TWinControl* box = dynamic_cast<TWinControl*>(lm->Sister()); box && box->CanFocus()) box->SetFocus();
    return;
  }
}

// Gives the model's index of the chosen concrete. A negative Object is a material the model
// already holds, coded as -index - 1: -1 gives 0 and -3 gives 2. Other values are library numbers,
// which may add a material to the model, so call this only after OK. With no choice or no code the
// current index is kept.
int32_t TfrmVBOPar::ChosenConcrete(int32_t current) {
  const int32_t i = ConcreteCombo()->ItemIndex();
  if (i < 0 || size_t(i) >= concretes_.size() || !code_) return current;
  const int32_t object = concretes_[size_t(i)].Object;
  return object < 0 ? -object - 1 : code_->FindOrAddLibraryMaterial(object);
}

// Works like ChosenConcrete, with the same coding of Object, but finds or adds a rebar steel.
int32_t TfrmVBOPar::ChosenSteel(int32_t current) {
  const int32_t i = SteelCombo()->ItemIndex();
  if (i < 0 || size_t(i) >= steels_.size() || !code_) return current;
  const int32_t object = steels_[size_t(i)].Object;
  return object < 0 ? -object - 1 : code_->FindOrAddRebarSteel(object);
}

// Runs after CheckBeforeClose, so on OK the checked values are above 0.
void TfrmVBOPar::Closed() {
  // Cancel leaves the model and the copies alone: a grade chosen and then
  // cancelled does not enter the model's tables.
  if (ModalResult() != mrOk) return;
  section_.Params.StirrupSpacing = float(lblmKengyelTav->ValueExt());
  // For other codes the switch and both factors keep the values they came with.
  if (Romanian()) {
    section_.Params.HardeningSteel = cbFelkem->Checked() ? 1 : 0;
    section_.Params.ConcreteFactor = float(lmmbc->ValueExt());
    section_.Params.SecondFactor = 1.0f;
  }
  section_.Params.Concrete = ChosenConcrete(section_.Params.Concrete);
  section_.Params.RebarSteel = ChosenSteel(section_.Params.RebarSteel);
  line_.Param32 = float(lmNuKy->ValueExt());
  line_.Param36 = float(lmNuKz->ValueExt());
  // Adding 0.5 before the cut rounds to the nearest whole number for values from 0 up: 2.9996
  // becomes 3.4996 and is stored as 3, not 2.
  line_.Param40 = int32_t(lmncol->ValueExt() + 0.5);
  length_ = lmL->ValueExt();
}

// Closed has already written the controls into the copies when ShowModal returns mrOk, so they can
// be handed out directly.
bool TfrmVBOPar::Execute(TColumnSectionRec& section, TLineRCParamRec& line, double& length) {
  section_ = section;
  line_ = line;
  length_ = length;
  if (ShowModal() != mrOk) return false;
  section = section_;
  line = line_;
  length = length_;
  return true;
}

// Wraps the block in an otherwise empty section record, since the dialog reads and changes only
// its Params. Execute itself updates line and length on OK; the block is copied back here under
// the same condition.
bool RunColumnParameterDialog(TDBSzabvanyObj* code, TColumnParamBlock& block, TLineRCParamRec& line, double& length,
                              TComponent* owner) {
  TColumnSectionRec section{};
  section.Params = block;
  auto* d = NewForm<TfrmVBOPar>(owner, code);
  const bool ok = d->Execute(section, line, length);
  d->Free();
  if (ok) block = section.Params;
  return ok;
}
