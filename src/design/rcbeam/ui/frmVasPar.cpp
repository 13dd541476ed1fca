/*
 * Lets the user edit the thickness, eccentricities, covers and materials of reinforced surface
 * elements, plus three factors for the Romanian code. The constructor builds the controls once;
 * each show then empties them, refills the material lists and loads the record held in Params.
 * Numbers pass through labels paired with their input fields, while materials pass through combo
 * indexes that point into lists kept beside the combos. GetParams turns the fields back into a
 * record and reports whether something was left blank. On closing, covers, materials and Romanian
 * factors are checked, and a failed check keeps the dialog open.
 */
#include "design/rcbeam/ui/frmVasPar.h"

#include <cstdio>
#include <cstring>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "design/rcbeam/ui/ParamDialogButtons.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kVasParHelp = 246, kVasParFormNumber = 59;
constexpr int32_t kVasParThicknessQuantity = 4;
constexpr int32_t kVasParTextCaption = 4234, kVasParTextThickness = 4247, kVasParTextEccPos = 4272,
                  kVasParTextEccNeg = 4273, kVasParTextCovers = 4238, kVasParTextXTop = 4275,
                  kVasParTextXBottom = 4276, kVasParTextYTop = 4277, kVasParTextYBottom = 4278,
                  kVasParTextMaterials = 893, kVasParTextConcrete = 4235, kVasParTextSteel = 4237,
                  kVasParTextMbc = 4295, kVasParTextMbt = 4296, kVasParHintMbc = 4297, kVasParHintMbt = 4298,
                  kVasParTextXi0 = 4299, kVasParTextPickUp = 226;
// Byte offset of the concrete's ultimate strain among its design values.
constexpr int32_t kVasParUltimateStrain = 213;

// A value as the dialog shows it: mixed clears the field, none takes the
// first preset (or 0), any other value its preset when one lies within a
// thousandth of it (searched from the second preset), else itself.
void VasParShowValue(TLabelMertek* lm, double value) {
  // The two markers are tested for exact equality before the value is used as a number, so a
  // record has to carry them unrounded.
  if (value == rcparam::kMixed) {
    lm->ClearSisterText();
  } else if (value == rcparam::kNone) {
    if (lm->ValueCount() > 0)
      lm->SetItemIndex(0);
    else
      lm->SetValueExt(0);
  } else {
    // The tolerance scales with the value: 200 accepts a preset within 0.2, 20 one within 0.02.
    const int32_t i = lm->FindValueNear(1, value / 1000, value);
    if (i >= 0)
      lm->SetItemIndex(i);
    else
      lm->SetValueExt(value);
  }
}

// The field's value, 0 when empty; an empty enabled field clears allFilled.
float VasParReadOptional(TLabelMertek* lm, bool& allFilled) {
  // The flag is lowered here but never raised, so one flag can collect the result of several
  // calls; the caller has to start it at true. A disabled empty field gives 0 without counting as
  // missing.
  if (lm->HasSisterText()) return float(lm->ValueExt());
  if (lm->Enabled()) allFilled = false;
  return 0;
}

// The bit is set in place, which keeps the other style bits; Changed() then has to tell the font
// that it was altered.
void VasParBold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

}  // namespace

// The code object may be null: the caption then has empty brackets, the material lists stay empty
// and the non-Romanian page is used. It is not owned here.
TfrmVasPar::TfrmVasPar(TComponent* AOwner, TDBSzabvanyObj* code) : TfrmPara(AOwner), code_(code) {
  SetName("frmVasPar");
  DrawBox1->SetVisible(false);
  FormCreate();
}

// ratio_ is a plain object without an owning component, so it is freed by hand. The thickness unit
// is fetched through GetQuantityObject and must not be deleted here.
TfrmVasPar::~TfrmVasPar() { delete ratio_; }

void TfrmVasPar::FormCreate() {
  HelpContext = kVasParHelp;
  SetFormNumber(kVasParFormNumber);
  const std::string codeName = code_ ? CodeLongName(code_->CodeId()) : std::string();
  SetCaption(ProgramText(kVasParTextCaption) + " (" + codeName + ")");
  // Has to exist before the rows below are built, because the eccentricity and Romanian factor
  // labels are given this unit.
  ratio_ = new TNullMertek();
  ratio_->Decimals = 3;

  auto label = [](TWinControl* parent, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  // Builds one row and hands back both controls. The combo comes first because the label takes it
  // as its sister; from then on the dialog reads and writes the value through the label.
  auto valueCombo = [](TWinControl* parent, const char* lname, const char* cname, int32_t text, int y,
                       TMertekObj* unit, TLabelMertek*& lm, TTmrCombo*& co) {
    co = new TTmrCombo(parent);
    co->SetName(cname);
    co->SetParent(parent);
    co->SetBounds(190, y - 2, 110, 22);
    lm = new TLabelMertek(parent);
    lm->SetName(lname);
    lm->SetParent(parent);
    lm->SetBounds(12, y, 170, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(co);
    lm->SetMertek(unit);
  };
  // The thickness and the four covers share this unit. The eccentricities are multiples of h, as
  // the text behind their fields shows, so they take ratio_ with its three decimals.
  TMertekObj* thickness = GetQuantityObject(kVasParThicknessQuantity);

  valueCombo(this, "lmVast", "coVast", kVasParTextThickness, 14, thickness, lmVast, coVast);
  valueCombo(this, "lmKeKPoz", "coKekPoz", kVasParTextEccPos, 44, ratio_, lmKeKPoz, coKekPoz);
  valueCombo(this, "lmKekNeg", "coKekNeg", kVasParTextEccNeg, 72, ratio_, lmKekNeg, coKekNeg);
  Label1 = label(this, "* h", 306, 44, 30);
  Label2 = label(this, "* h", 306, 72, 30);

  laBefed = label(this, ProgramText(kVasParTextCovers), 12, 106, 300);
  VasParBold(laBefed);
  valueCombo(this, "lmxf", "coxf", kVasParTextXTop, 130, thickness, lmxf, coxf);
  valueCombo(this, "lmxa", "coxa", kVasParTextXBottom, 158, thickness, lmxa, coxa);
  valueCombo(this, "lmyf", "coyf", kVasParTextYTop, 186, thickness, lmyf, coyf);
  valueCombo(this, "lmya", "coya", kVasParTextYBottom, 214, thickness, lmya, coya);

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(8, 244, 340, 150);
  auto page = [this](const char* name) {
    auto* p = new TTabSheet(this);
    p->SetName(name);
    p->SetPageControl(PageControl1);
    p->SetCaption(ProgramText(kVasParTextMaterials));
    return p;
  };
  auto materialCombo = [](TWinControl* parent, const char* name, int y) {
    auto* c = new TComboBox(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    c->SetBounds(180, y - 2, 140, 22);
    return c;
  };
  // Both material pages are built whatever the code is; Shown() later decides which one is
  // offered.
  pgMSZ = page("pgMSZ");
  VasParBold(label(pgMSZ, ProgramText(kVasParTextMaterials), 4, 6, 300));
  label(pgMSZ, ProgramText(kVasParTextConcrete), 4, 32, 170);
  coBeton_MSz = materialCombo(pgMSZ, "coBeton_MSz", 32);
  label(pgMSZ, ProgramText(kVasParTextSteel), 4, 60, 170);
  coBetonacel_MSz = materialCombo(pgMSZ, "coBetonacel_MSz", 60);

  pgSTAS = page("pgSTAS");
  VasParBold(label(pgSTAS, ProgramText(kVasParTextMaterials), 4, 6, 300));
  label(pgSTAS, ProgramText(kVasParTextConcrete), 4, 32, 170);
  coBeton_STAS = materialCombo(pgSTAS, "coBeton_STAS", 32);
  label(pgSTAS, ProgramText(kVasParTextSteel), 4, 60, 170);
  coBetonacel_STAS = materialCombo(pgSTAS, "coBetonacel_STAS", 60);
  // Like valueCombo, but with a plain edit and an optional hint; a hint number of 0 means none, as
  // for the xi0 row.
  auto ratioEdit = [this](const char* lname, const char* ename, int32_t text, int32_t hint, int y,
                          TLabelMertek*& lm, TTmrEdit*& te) {
    te = new TTmrEdit(pgSTAS);
    te->SetName(ename);
    te->SetParent(pgSTAS);
    te->SetBounds(240, y - 2, 80, 22);
    lm = new TLabelMertek(pgSTAS);
    lm->SetName(lname);
    lm->SetParent(pgSTAS);
    lm->SetBounds(4, y, 230, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(te);
    lm->SetMertek(ratio_);
    if (hint) {
      lm->SetHint(ProgramText(hint));
      te->SetHint(ProgramText(hint));
    }
  };
  ratioEdit("lmmbc", "tembc", kVasParTextMbc, kVasParHintMbc, 88, lmmbc, tembc);
  ratioEdit("lmmbt", "tembt", kVasParTextMbt, kVasParHintMbt, 112, lmmbt, tembt);
  ratioEdit("lmkszi0", "teKszi0", kVasParTextXi0, 0, 136, lmkszi0, teKszi0);
  // The pages need more room for the Romanian factors.
  PageControl1->SetHeight(196);
  // Choosing another material replaces the xi0 in the field, even one typed by the user. Changes
  // made while the form is not visible leave it alone.
  auto romanianMaterialChanged = [this](TObject*) {
    if (Visible()) SetDefaultKsi0();
  };
  coBeton_STAS->OnChange = romanianMaterialChanged;
  coBetonacel_STAS->OnChange = romanianMaterialChanged;

  SetClientWidth(356);
  SetClientHeight(486);
  btnFelvesz = PlaceCloseButtons(*this, {12, 176, 450}, ProgramText(kVasParTextPickUp), CloseMode,
                                 uint8_t(vcmOk), uint8_t(vcmCancel), uint8_t(vcmPickUp));
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  // The base class decides first; the dialog's own check runs only if closing is still allowed, so
  // it cannot overturn a refusal.
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
  };
}

// A null code counts as not Romanian, so the MSz page and its combos serve that case and every
// other code.
bool TfrmVasPar::Romanian() const { return code_ && code_->CodeId() == rccode::kRomanian; }
TComboBox* TfrmVasPar::ConcreteCombo() const { return Romanian() ? coBeton_STAS : coBeton_MSz; }
TComboBox* TfrmVasPar::SteelCombo() const { return Romanian() ? coBetonacel_STAS : coBetonacel_MSz; }

// Combo rows and list entries are added in the same order, so a combo's ItemIndex is also the
// index into concretes_ or steels_. Sorting or filtering one without the other would select wrong
// materials.
void TfrmVasPar::FillMaterials(TComboBox* concrete, TComboBox* steel) {
  concretes_.clear();
  steels_.clear();
  if (code_) {
    concretes_ = code_->FillMaterialCombo(mkConcrete);
    steels_ = code_->FillMaterialCombo(100);
  }
  concrete->Clear();
  for (const auto& e : concretes_) concrete->Items()->Add(e.Name);
  steel->Clear();
  for (const auto& e : steels_) steel->Items()->Add(e.Name);
}

// The order matters: the material lists and the presets must be in place before SetParams, which
// selects by position in them. Since this runs on every show, the fields are reloaded from Params
// each time.
void TfrmVasPar::Shown() {
  for (int32_t i = 6; i <= 12; ++i) ValueLabel(i)->ClearCombo();
  for (TLabelMertek* lm : {lmmbc, lmmbt, lmkszi0}) lm->ClearSisterText();
  FillMaterials(ConcreteCombo(), SteelCombo());
  // Only the page of the code's materials is offered.
  pgSTAS->SetTabVisible(Romanian());
  pgMSZ->SetTabVisible(!Romanian());
  PageControl1->SetActivePage(Romanian() ? pgSTAS : pgMSZ);
  for (int32_t i = 6; i <= 12; ++i) ValueLabel(i)->UpdateComboItems();
  SetParams(Params);
}

// The field list follows the numbering of ValueLabel from 6 on: entry 3, kCoverXTop, goes to label
// 9, which is lmxf. Both orders have to change together.
void TfrmVasPar::SetParams(const TReinforcementParamRec& r) {
  using namespace rcparam;
  const int32_t fields[7] = {kThickness, kEccPos, kEccNeg, kCoverXTop, kCoverXBottom, kCoverYTop, kCoverYBottom};
  for (int32_t i = 0; i < 7; ++i) VasParShowValue(ValueLabel(6 + i), r.FloatAt(fields[i]));
  if (Romanian()) {
    VasParShowValue(lmmbc, r.FloatAt(kRomanMbc));
    VasParShowValue(lmmbt, r.FloatAt(kRomanMbt));
    VasParShowValue(lmkszi0, r.FloatAt(kRomanXi0));
  }
  if (code_) {
    ConcreteCombo()->SetItemIndex(code_->SelectMaterialInCombo(concretes_, r.Concrete));
    SteelCombo()->SetItemIndex(code_->SelectRebarInCombo(steels_, r.RebarSteel));
  }
  // Written as a negation so that NaN is replaced as well as zero and negative values. It must
  // follow the material selection, because the default is computed from the chosen combo rows.
  if (Romanian() && !(r.FloatAt(kRomanXi0) > 0)) SetDefaultKsi0();
}

// Returns the model's number of the chosen concrete. A negative Object encodes a model material as
// -number - 1, so -1 gives 0 and -5 gives 4. Other values are library entries, which have a model
// number only once added; without add they give 0. No selection gives 0 too.
int32_t TfrmVasPar::ChosenConcrete(bool add) {
  const int32_t i = ConcreteCombo()->ItemIndex();
  if (i < 0 || size_t(i) >= concretes_.size() || !code_) return 0;
  const int32_t object = concretes_[size_t(i)].Object;
  if (object < 0) return -object - 1;
  return add ? code_->FindOrAddLibraryMaterial(object) : 0;
}

// Uses the same encoding as ChosenConcrete, with the library steel added through
// FindOrAddRebarSteel.
int32_t TfrmVasPar::ChosenSteel(bool add) {
  const int32_t i = SteelCombo()->ItemIndex();
  if (i < 0 || size_t(i) >= steels_.size() || !code_) return 0;
  const int32_t object = steels_[size_t(i)].Object;
  if (object < 0) return -object - 1;
  return add ? code_->FindOrAddRebarSteel(object) : 0;
}

// Computes xi0 from the chosen concrete and steel, and leaves the field as it is unless both are
// chosen. The properties are read from the model by number, so calling this can add a library
// entry to the model.
void TfrmVasPar::SetDefaultKsi0() {
  if (!code_ || !code_->Owner()) return;
  const int32_t ci = ConcreteCombo()->ItemIndex(), si = SteelCombo()->ItemIndex();
  if (ci < 0 || si < 0) return;
  // The chosen materials become the model's when the record is read.
  TMaterialRec concrete{};
  TRebarSteelRec steel{};
  code_->Owner()->GetMaterial(ChosenConcrete(true), concrete);
  code_->Owner()->GetRebarSteel(ChosenSteel(true), steel);
  // This is the steel's strain at its strength: 300 over 200000 gives 0.0015. Both values must be
  // in the same unit; a zero modulus gives 0 instead of a division by zero.
  const double ratio = steel.E != 0 ? steel.Strength / steel.E : 0;
  lmkszi0->SetValueExt(TDBSzabvanyObj::RomanianXi0(MaterialValue(concrete, kVasParUltimateStrain), ratio));
}

// Fills the record even when it returns false; blank fields are then 0. False means that an
// enabled field was empty, for example one cleared for mixed values. A blank thickness is stored
// as 0 but does not affect the result. Reading can also add the chosen library materials to the
// model.
bool TfrmVasPar::GetParams(TReinforcementParamRec& r) {
  using namespace rcparam;
  // Clears padding and fields not written below as well, so the record carries no leftovers from
  // the caller.
  std::memset(&r, 0, sizeof r);
  bool allFilled = true;
  r.Thickness = lmVast->HasSisterText() ? float(lmVast->ValueExt()) : 0.0f;
  const int32_t fields[6] = {kEccPos, kEccNeg, kCoverXTop, kCoverXBottom, kCoverYTop, kCoverYBottom};
  for (int32_t i = 0; i < 6; ++i) r.SetFloatAt(fields[i], VasParReadOptional(ValueLabel(7 + i), allFilled));
  const uint8_t codeId = code_ ? code_->CodeId() : 0xFF;
  if (codeId == rccode::kRomanian) {
    r.SetFloatAt(kRomanMbc, VasParReadOptional(lmmbc, allFilled));
    r.SetFloatAt(kRomanMbt, VasParReadOptional(lmmbt, allFilled));
    r.SetFloatAt(kRomanXi0, VasParReadOptional(lmkszi0, allFilled));
  }
  WriteReinforcementParamTail(r, codeId);
  r.Concrete = ChosenConcrete(true);
  r.RebarSteel = ChosenSteel(true);
  return allFilled;
}

// Disabling does more than grey the fields: GetParams no longer counts blank covers as missing,
// and FindInvalidControl skips them.
void TfrmVasPar::EnableCovers(bool on) {
  laBefed->SetEnabled(on);
  for (TLabelMertek* lm : {lmxf, lmxa, lmyf, lmya}) lm->SetEnabledAll(on);
}

void TfrmVasPar::EnableEccentricities(bool on) {
  for (TLabelMertek* lm : {lmKeKPoz, lmKekNeg}) lm->SetEnabledAll(on);
  Label1->SetEnabled(on);
  Label2->SetEnabled(on);
}

// One field answers for its whole group, which holds as long as the group is switched together by
// the Enable methods.
bool TfrmVasPar::CoversEnabled() const { return lmxf->Enabled(); }
bool TfrmVasPar::EccentricitiesEnabled() const { return lmKeKPoz->Enabled(); }

// Maps the numbers 6 to 12 to the value fields so that loops can walk them. Other numbers give
// null, which the loops here do not test for, so their bounds must stay within this range.
TLabelMertek* TfrmVasPar::ValueLabel(int32_t index) const {
  switch (index) {
    case 6: return lmVast;
    case 7: return lmKeKPoz;
    case 8: return lmKekNeg;
    case 9: return lmxf;
    case 10: return lmxa;
    case 11: return lmyf;
    case 12: return lmya;
    default: return nullptr;
  }
}

// Returns true and names the control to correct when an input is unacceptable. Covers are tested
// first and end the search at once; the materials and factors are looked at only when the covers
// pass.
bool TfrmVasPar::FindInvalidControl(TWinControl*& control) {
  control = nullptr;
  double half = (lmVast->HasSisterText() ? lmVast->ValueExt() : 0) / 2;
  // With a blank or zero thickness the limit comes from MinThickness instead.
  if (half == 0) half = MinThickness / 2;
  for (TLabelMertek* lm : {lmxf, lmxa, lmyf, lmya}) {
    if (!lm->Enabled()) continue;
    const double cover = lm->HasSisterText() ? lm->ValueExt() : 0;
    // A cover must stay below half the thickness: at 200, a cover of 99 passes and 100 is refused.
    // A blank cover counts as 0 and passes whenever the half is positive.
    if (cover >= half) {
      control = dynamic_cast<TWinControl*>(lm->Sister());
      return true;
    }
  }
  if (Romanian()) {
    if (coBeton_STAS->ItemIndex() < 0)
      control = coBeton_STAS;
    else if (coBetonacel_STAS->ItemIndex() < 0)
      control = coBetonacel_STAS;
    auto notPositive = [](TLabelMertek* lm) { return !(lm->HasSisterText() && lm->ValueExt() > 0); };
    // Each failing test overwrites the control found before it, so the last one wins: with both
    // mbc and xi0 blank, the focus goes to xi0. Blank, zero, negative and NaN values fail.
    if (notPositive(lmmbc)) control = tembc;
    if (notPositive(lmmbt)) control = tembt;
    if (notPositive(lmkszi0)) control = teKszi0;
  } else if (coBeton_MSz->ItemIndex() < 0) {
    control = coBeton_MSz;
  } else if (coBetonacel_MSz->ItemIndex() < 0) {
    control = coBetonacel_MSz;
  }
  return control != nullptr;
}

// Cancelling skips the checks, so a dialog with invalid input can still be left. Any other result
// is checked, and a failure resets the modal result so that the modal loop goes on.
void TfrmVasPar::CheckBeforeClose(bool& canClose) {
  if (ModalResult() == mrCancel) return;
  TWinControl* control = nullptr;
  if (!FindInvalidControl(control)) return;
  canClose = false;
  SetModalResult(mrNone);
  // SetFocus raises an exception on a control that is hidden or disabled, hence the test.
  if (control->CanFocus()) control->SetFocus();
}
