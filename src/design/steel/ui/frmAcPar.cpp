#include "design/steel/ui/frmAcPar.h"

#include <algorithm>
#include <initializer_list>

#include "design/steel/SteelChains.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

using namespace acpar;

namespace {

constexpr int32_t kLengthQuantity = 1, kForceQuantity = 30;
constexpr int32_t kTextCaption = 4968, kTextMaterial = 541, kTextSection = 542, kTextPick = 226, kTextOk = 220,
                  kTextCancel = 221, kTextAlphaKr = 4969, kTextC1 = 4983, kTextC2 = 4984, kTextSpacing = 4985,
                  kTextSpacingCap = 4986, kTextGroupHeading = 4995, kTextBuckling = 4996, kTextLateral = 4997,
                  kTextWebEuro = 4998, kTextWeb = 4999, kTextWithout = 5000, kTextTransverse = 5001,
                  kTextAutoC1 = 5002, kTextGrouping = 5003, kTextHintMode0 = 5004, kTextHintMode1 = 5005,
                  kTextWarningTitle = 470;
// Labels of ky, kz, kw and za per code: Hungarian, Romanian, Eurocode.
constexpr int32_t kTextFactors[3][4] = {{4974, 4975, 4976, 4978}, {4979, 4980, 4981, 4982}, {4971, 4972, 4973, 4977}};
// Warnings below the minimum: ky, kz, a; codes 0 and 1, then the Eurocode.
constexpr int32_t kTextLowKy[2] = {4990, 4987}, kTextLowKz[2] = {4991, 4988}, kTextLowSpacing = 4993;
constexpr int32_t kTextKy = 5006, kTextKz = 5007, kTextY = 5008, kTextL1 = 5009, kTextLg = 5010, kTextFy = 5015,
                  kTextFz = 5016, kTextUpper = 5017, kTextLower = 5018, kTextMember = 5019, kTextBracedY = 5020,
                  kTextBracedZ = 5021, kTextPresets = 5022, kTextTorsion = 5023;
constexpr int32_t kTextTorsionItems[3] = {5026, 5025, 5024};
constexpr int32_t kHelpNational = 291, kHelpEuro = 289;
// The presets of l_g and their hints.
constexpr double kLgPresets[5] = {2, 1.13, 0.82, 1, 1};
const char* const kLgHints[5] = {"lg = 2", "lg = 1.13", "lg = 0.82", "lg = 1", "lg = 1"};

void Bold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

constexpr double kNoLimit = 1E30;

// The lower limit handed to a field: the rule's minimum where there is one
// (a load height or a force may be negative).
double LowerLimit(int32_t codeId, int32_t n) {
  const double min = AcParMinimum(codeId, n);
  return min > 0 ? min : n == kC1 || n == kC2 || n == kAlphaKr ? 0 : -kNoLimit;
}

std::string Fixed(double x) { return FloatToStrF(x, TFloatFormat::ffFixed, 5, 1); }

}  // namespace

TfrmAcPar::TfrmAcPar(TComponent* AOwner, TKorvDataBase* db) : TfrmPara(AOwner), db_(db) {
  SetName("frmAcPar");
  codeId_ = db_ ? int32_t(db_->DesignCode().CodeId()) : int32_t(dcHungarian);
  DrawBox1->SetVisible(false);
  FormCreate();
}

TfrmAcPar::~TfrmAcPar() { delete ratio_; }

void TfrmAcPar::FormCreate() {
  HelpContext = codeId_ == int32_t(dcHungarian) || codeId_ == int32_t(dcRomanian) ? kHelpNational : kHelpEuro;
  SetCaption(Format("%s - %s", ProgramText(kTextCaption), CodeLongName(codeId_)));
  ratio_ = new TNullMertek();
  ratio_->Decimals = 3;

  auto label = [](TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  laAnyag = label(this, "laAnyag", ProgramText(kTextMaterial), 12, 12, 0);
  laSzelveny = label(this, "laSzelveny", ProgramText(kTextSection), 12, 32, 0);
  laAnyag->SetAutoSize(true);
  laSzelveny->SetAutoSize(true);
  // The names stand 16 pixels right of the wider caption, in navy.
  const int nameLeft = 12 + std::max(laAnyag->Width(), laSzelveny->Width()) + 16;
  laAnyagNev = label(this, "laAnyagNev", "", nameLeft, 12, 260);
  laSzelvenyNev = label(this, "laSzelvenyNev", "", nameLeft, 32, 260);
  for (TLabel* l : {laAnyagNev, laSzelvenyNev}) {
    l->Font().Color = clNavy;
    l->Font().Changed();
  }

  // Grouping: a radio button with its picture per mode.
  laCsoport = label(this, "laCsoport", ProgramText(kTextGrouping), 12, 60, 420);
  Bold(laCsoport);
  auto mode = [this](const char* rbName, const char* fbName, int x, int32_t hint, const char* on, const char* off,
                     TRadioButton*& rb, TFrameBox*& fb) {
    fb = new TFrameBox(this);
    fb->SetName(fbName);
    fb->SetParent(this);
    fb->SetBounds(x, 82, 200, 90);
    fb->LoadBitmaps({on, off});
    fb->SetHint(ProgramText(hint));
    fb->SetShowHint(true);
    rb = new TRadioButton(this);
    rb->SetName(rbName);
    rb->SetParent(this);
    rb->SetBounds(x, 178, 200, 18);
    rb->SetHint(ProgramText(hint));
    rb->SetShowHint(true);
    rb->OnClick = [this](TObject*) { ModeChanged(); };
    TRadioButton* button = rb;
    fb->OnClick = [this, button](TObject*) {
      button->SetChecked(!button->Checked());
      (button == rbMode1 ? rbMode0 : rbMode1)->SetChecked(!button->Checked());
      ModeChanged();
    };
  };
  mode("rbMode1", "fbMode1", 12, kTextHintMode1, "ACEL_MER_CSOPORT3", "ACEL_MER_CSOPORT3_DIS", rbMode1, fbMode1);
  mode("rbMode0", "fbMode0", 236, kTextHintMode0, "ACEL_MER_CSOPORT1", "ACEL_MER_CSOPORT1_DIS", rbMode0, fbMode0);
  rbMode1->SetCaption(ProgramText(kTextHintMode1));
  rbMode0->SetCaption(ProgramText(kTextHintMode0));
  rbMode1->SetChecked(true);

  auto panel = [this](const char* name) {
    auto* p = new TPanel(this);
    p->SetName(name);
    p->SetParent(this);
    p->SetBounds(4, 204, 452, 330);
    p->SetBevelOuter(TBevelCut::bvNone);
    return p;
  };
  pnlGeneral = panel("pnlGeneral");
  pnlDutch = panel("pnlDutch");
  BuildGeneralGroup();
  BuildDutchGroup();
  pnlGeneral->SetVisible(!DutchGroup());
  pnlDutch->SetVisible(DutchGroup());

  SetClientWidth(464);
  SetClientHeight(580);
  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(12, 544, 100, 25);
  btnFelvesz->SetCaption(ProgramText(kTextPick));
  btnFelvesz->OnClick = [this](TObject*) {
    CloseMode = acmPick;
    SetModalResult(mrCancel);
  };
  btnOK->SetCaption(ProgramText(kTextOk));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  btnOK->SetBounds(280, 544, 82, 25);
  btnCancel->SetBounds(370, 544, 82, 25);
  btnOK->OnClick = [this](TObject*) {
    CloseMode = acmOk;
    SetModalResult(mrOk);
  };
  for (TWinControl* c : std::initializer_list<TWinControl*>{btnOK, btnCancel, btnFelvesz, rbMode1, rbMode0})
    c->OnEnter = [this](TObject*) { ClosePresets(); };
  btnCancel->OnClick = [this](TObject*) {
    CloseMode = acmCancel;
    SetModalResult(mrCancel);
  };
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  built_ = true;
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
    if (canClose) Record = BuildRecord();
  };
  OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) {
    ClosePresetsOnEscape(k);
    if (k != 0) FormKeyDown(s, k, sh);
  };
}

void TfrmAcPar::BuildGeneralGroup() {
  TWinControl* p = pnlGeneral;
  auto heading = [p](const char* name, int32_t text, int x, int y) {
    auto* l = new TLabel(p);
    l->SetName(name);
    l->SetParent(p);
    l->SetBounds(x, y, 200, 16);
    l->SetCaption(ProgramText(text));
    Bold(l);
    return l;
  };
  auto value = [this, p](int32_t n, const char* lname, const char* cname, int32_t text, int x, int y,
                         TMertekObj* unit) {
    auto* co = new TTmrCombo(p);
    co->SetName(cname);
    co->SetParent(p);
    co->SetBounds(x + 110, y - 2, 96, 22);
    auto* lm = new TLabelMertek(p);
    lm->SetName(lname);
    lm->SetParent(p);
    lm->SetBounds(x, y, 104, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(co);
    lm->SetMertek(unit);
    lm->SetLimits(LowerLimit(codeId_, n), n == kSpacing ? spacingCap_ : kNoLimit, 0);
    co->OnExit = [this, n](TObject*) { CheckLimits(n); };
    co->OnUnderflow = [this, n](TObject*) { CheckLimits(n); };
    co->OnOverflow = [this, n](TObject*) { CheckLimits(n); };
    general_[n] = lm;
  };
  TMertekObj* length = GetQuantityObject(kLengthQuantity);
  const int32_t row = codeId_ == dcRomanian ? 1 : codeId_ == dcEurocode ? 2 : 0;
  heading("laParam", kTextGroupHeading, 8, 2);
  heading("laKihajlas", kTextBuckling, 8, 26);
  value(kKy, "lmKy", "coKy", kTextFactors[row][0], 8, 50, ratio_);
  value(kKz, "lmKz", "coKz", kTextFactors[row][1], 8, 78, ratio_);
  value(kKw, "lmKw", "coKw", kTextFactors[row][2], 8, 106, ratio_);
  value(kAlphaKr, "lmAlfa", "coAlfa", kTextAlphaKr, 8, 142, ratio_);

  heading("laKifordulas", kTextLateral, 236, 26);
  cbAutoC1 = new TCheckBox(p);
  cbAutoC1->SetName("cbAutoC1");
  cbAutoC1->SetParent(p);
  cbAutoC1->SetBounds(236, 48, 210, 18);
  cbAutoC1->SetCaption(ProgramText(kTextAutoC1));
  cbAutoC1->OnClick = [this](TObject*) {
    if (cbAutoC1->Checked())
      for (int32_t n : {kC1, kC2, kZa})
        if (!general_[n]->HasSisterText() || general_[n]->ValueExt() != 0) general_[n]->SetValueExt(0);
    UpdateEnabling();
  };
  const bool c1 = AcParShowsAutoC1(codeId_);
  value(kC1, "lmC1", "coC1", kTextC1, 236, 78, ratio_);
  value(kC2, "lmC2", "coC2", kTextC2, 236, 106, ratio_);
  // Without C1 and C2 the load height moves up under its heading.
  value(kZa, "lmZa", "coZa", kTextFactors[row][3], 236, c1 ? 134 : 50, length);
  general_[kC1]->OnComboChange = [this](TObject*) {
    if (!general_[kC1]->HasSisterText()) return;
    const double x = general_[kC1]->ValueExt();
    if (x >= 0 && cbAutoC1->Checked() != (x == 0)) cbAutoC1->SetChecked(x == 0);
    UpdateEnabling();
  };
  general_[kZa]->OnComboChange = [this](TObject*) { UpdateEnabling(); };
  cbAutoC1->SetVisible(c1);
  for (int32_t n : {kC1, kC2}) c1 ? general_[n]->ShowAll() : general_[n]->HideAll();

  heading("laGerinc", codeId_ == dcEurocode ? kTextWebEuro : kTextWeb, 8, 184);
  auto radio = [p, this](const char* name, int32_t text, int y) {
    auto* rb = new TRadioButton(p);
    rb->SetName(name);
    rb->SetParent(p);
    rb->SetBounds(8, y, 300, 18);
    rb->SetCaption(ProgramText(text));
    rb->OnClick = [this](TObject*) { UpdateEnabling(); };
    return rb;
  };
  rbWithout = radio("rbWithout", kTextWithout, 206);
  rbTransverse = radio("rbTransverse", kTextTransverse, 228);
  rbWithout->SetChecked(true);
  value(kSpacing, "lmA", "coA", kTextSpacing, 28, 256, length);
  laNote = new TLabel(p);
  laNote->SetName("laNote");
  laNote->SetParent(p);
  laNote->SetBounds(28, 284, 400, 16);
  laNote->SetCaption("");
}

void TfrmAcPar::BuildDutchGroup() {
  TWinControl* p = pnlDutch;
  auto text = [p](const char* name, const std::string& s, int x, int y, int w, bool bold) {
    auto* l = new TLabel(p);
    l->SetName(name);
    l->SetParent(p);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(s);
    if (bold) Bold(l);
    return l;
  };
  auto value = [this, p](int32_t n, const char* lname, const char* cname, const std::string& s, int x, int y,
                         TMertekObj* unit) {
    auto* co = new TTmrCombo(p);
    co->SetName(cname);
    co->SetParent(p);
    co->SetBounds(x + 80, y - 2, 90, 22);
    auto* lm = new TLabelMertek(p);
    lm->SetName(lname);
    lm->SetParent(p);
    lm->SetBounds(x, y, 76, 16);
    lm->SetCaption(s);
    lm->MoveSisterRunTime = false;
    lm->SetSister(co);
    lm->SetMertek(unit);
    lm->SetLimits(LowerLimit(codeId_, n), kNoLimit, 0);
    co->OnExit = [this, n](TObject*) {
      CheckLimits(n);
      ClosePresets();
    };
    co->OnUnderflow = [this, n](TObject*) { CheckLimits(n); };
    co->OnEnter = [this](TObject*) { ClosePresets(); };
    dutch_[n] = lm;
  };
  TMertekObj* force = GetQuantityObject(kForceQuantity);
  value(kAlphaKr, "lmNAlfa", "coNAlfa", ProgramText(kTextAlphaKr), 8, 6, ratio_);
  value(kKy, "lmNKy", "coNKy", ProgramText(kTextKy), 8, 34, ratio_);
  value(kKz, "lmNKz", "coNKz", ProgramText(kTextKz), 8, 62, ratio_);
  value(3, "lmNY", "coNY", ProgramText(kTextY), 8, 90, ratio_);
  text("laNMember", ProgramText(kTextMember), 236, 6, 200, true);
  text("laNUpper", ProgramText(kTextUpper), 236, 30, 200, true);
  value(kL1Upper, "lmNL1U", "coNL1U", ProgramText(kTextL1), 236, 52, ratio_);
  value(kLgUpper, "lmNLgU", "coNLgU", ProgramText(kTextLg), 236, 80, ratio_);
  text("laNLower", ProgramText(kTextLower), 236, 108, 200, true);
  value(kL1Lower, "lmNL1L", "coNL1L", ProgramText(kTextL1), 236, 130, ratio_);
  value(kLgLower, "lmNLgL", "coNLgL", ProgramText(kTextLg), 236, 158, ratio_);
  auto presetButton = [this, p](const char* name, int y, int32_t flange) {
    auto* b = new TSpeedButton(p);
    b->SetName(name);
    b->SetParent(p);
    b->SetBounds(420, y - 2, 22, 22);
    b->SetCaption("...");
    b->SetHint(ProgramText(kTextPresets));
    b->SetShowHint(true);
    b->OnClick = [this, flange](TObject*) { OpenPresets(flange); };
    return b;
  };
  sbLgUpper = presetButton("sbLgUpper", 80, 0);
  sbLgLower = presetButton("sbLgLower", 158, 1);
  cbBracedY = new TCheckBox(p);
  cbBracedY->SetName("cbBracedY");
  cbBracedY->SetParent(p);
  cbBracedY->SetBounds(8, 126, 220, 18);
  cbBracedY->SetCaption(ProgramText(kTextBracedY));
  cbBracedZ = new TCheckBox(p);
  cbBracedZ->SetName("cbBracedZ");
  cbBracedZ->SetParent(p);
  cbBracedZ->SetBounds(8, 148, 220, 18);
  cbBracedZ->SetCaption(ProgramText(kTextBracedZ));
  value(kFy, "lmNFy", "coNFy", ProgramText(kTextFy), 8, 190, force);
  value(kFz, "lmNFz", "coNFz", ProgramText(kTextFz), 8, 218, force);
  laTorsion = text("laTorsion", ProgramText(kTextTorsion), 8, 254, 220, false);
  coTorsion = new TComboBox(p);
  coTorsion->SetName("coTorsion");
  coTorsion->SetParent(p);
  coTorsion->SetStyle(TComboBoxStyle::csDropDownList);
  coTorsion->SetBounds(8, 274, 300, 22);
  for (int32_t t : kTextTorsionItems) coTorsion->Items()->Add(ProgramText(t));
  // Entering any other control closes an open presets bar.
  for (TWinControl* c : std::initializer_list<TWinControl*>{cbBracedY, cbBracedZ, coTorsion})
    c->OnEnter = [this](TObject*) { ClosePresets(); };

  // The presets bar opens above the button it belongs to.
  pnlPresets = new TPanel(p);
  pnlPresets->SetName("pnlPresets");
  pnlPresets->SetParent(p);
  pnlPresets->SetBounds(300, 0, 5 * 28 + 4, 26);
  pnlPresets->SetVisible(false);
  for (int32_t i = 0; i < 5; ++i) {
    auto* b = new TSpeedButton(this);
    b->SetName("sbPreset" + std::to_string(i));
    b->SetParent(pnlPresets);
    b->SetBounds(2 + 28 * i, 2, 26, 22);
    b->SetCaption(FormatFloat("0.##", kLgPresets[i]));
    b->SetHint(kLgHints[i]);
    b->SetShowHint(true);
    b->OnClick = [this, i](TObject*) {
      if (presetFlange_ < 0) return;
      dutch_[presetFlange_ == 0 ? kLgUpper : kLgLower]->SetValueExt(kLgPresets[i]);
      ClosePresets();
    };
  }
}

void TfrmAcPar::OpenPresets(int32_t flange) {
  TSpeedButton* b = flange == 0 ? sbLgUpper : sbLgLower;
  presetFlange_ = flange;
  pnlPresets->SetBounds(b->Left() + b->Width() - pnlPresets->Width(), b->Top() - pnlPresets->Height(),
                        pnlPresets->Width(), pnlPresets->Height());
  pnlPresets->SetVisible(true);
  pnlPresets->BringToFront();
}

void TfrmAcPar::ClosePresets() {
  presetFlange_ = -1;
  if (pnlPresets) pnlPresets->SetVisible(false);
}

bool TfrmAcPar::PresetsOpen() const { return pnlPresets && pnlPresets->Visible(); }

void TfrmAcPar::ClosePresetsOnEscape(WORD& key) {
  if (key == VK_ESCAPE && PresetsOpen()) {
    ClosePresets();
    key = 0;
  }
}

void TfrmAcPar::SetMaterial(const TMaterialRec& m) {
  material_ = m;
  laAnyagNev->SetCaption(m.Name.Get());
}

void TfrmAcPar::SetSection(const TSzelvenyRec& s) {
  section_ = s;
  laSzelvenyNev->SetCaption(s.Name.Get());
  if (!DutchGroup()) general_[kSpacing]->SetValueExt(AcParSectionSpacing(s.Height, spacingCap_));
}

TLabelMertek* TfrmAcPar::ValueLabel(int32_t n) const {
  if (n < 1 || n > kControls) return nullptr;
  return DutchGroup() ? dutch_[n] : general_[n];
}

void TfrmAcPar::SetValueLists(const std::vector<std::vector<double>>& lists) { lists_ = lists; }

TAcParForm TfrmAcPar::ReadForm() const {
  TAcParForm f;
  for (int32_t n = 1; n <= kControls; ++n)
    if (TLabelMertek* lm = ValueLabel(n); lm && lm->HasSisterText()) f.Value[size_t(n)] = lm->ValueExt();
  f.Grouping = rbMode0->Checked() ? 0 : 1;
  if (DutchGroup()) {
    f.BracedY = cbBracedY->Checked();
    f.BracedZ = cbBracedZ->Checked();
    if (coTorsion->ItemIndex() >= 0) f.Torsion = coTorsion->ItemIndex();
  } else {
    f.Web = rbTransverse->Checked() ? kWebStiffened : kWebUnstiffened;
    f.AutoC1 = AcParShowsAutoC1(codeId_) && cbAutoC1->Checked();
  }
  return f;
}

void TfrmAcPar::ShowForm(const TAcParForm& f) {
  for (int32_t n = 1; n <= kControls; ++n) {
    TLabelMertek* lm = ValueLabel(n);
    if (!lm) continue;
    const auto& v = f.Value[size_t(n)];
    if (!v) {
      lm->ClearSisterText();
      continue;
    }
    // The list's entry near the value is chosen, but the value itself is
    // kept: the lists hold single-precision values.
    const int32_t i = lm->IndexOfValue(*v);
    if (i >= 0) lm->SetItemIndex(i);
    lm->SetValueExt(*v);
  }
  rbMode1->SetChecked(f.Grouping != 0);
  rbMode0->SetChecked(f.Grouping == 0);
  if (DutchGroup()) {
    cbBracedY->SetChecked(f.BracedY);
    cbBracedZ->SetChecked(f.BracedZ);
    coTorsion->SetItemIndex(f.Torsion && *f.Torsion >= 0 && *f.Torsion <= 2 ? *f.Torsion : -1);
  } else {
    rbTransverse->SetChecked(f.Web == kWebStiffened);
    rbWithout->SetChecked(f.Web != kWebStiffened);
    cbAutoC1->SetChecked(f.AutoC1);
  }
  ModeChanged();
}

void TfrmAcPar::UpdateEnabling() {
  if (!built_ || DutchGroup()) return;
  const TAcParEnabling e = AcParEnabling(codeId_, ReadForm());
  general_[kC1]->SetEnabledAll(e.C1);
  general_[kC2]->SetEnabledAll(e.C2);
  general_[kZa]->SetEnabledAll(e.Za);
  general_[kSpacing]->SetEnabledAll(e.Spacing);
  laNote->SetEnabled(e.Spacing);
}

void TfrmAcPar::SetSpacingCap(double x) {
  if (DutchGroup()) return;
  TAcParForm f = ReadForm();
  double cap = spacingCap_;
  if (!AcParCapSpacing(f, x, cap)) return;
  spacingCap_ = cap;
  TLabelMertek* a = general_[kSpacing];
  a->SetLimits(AcParMinimum(codeId_, kSpacing), cap, 0);
  if (f.Value[kSpacing] && a->HasSisterText() && a->ValueExt() > cap) a->SetValueExt(cap);
  const TMertekObj* length = GetQuantityObject(kLengthQuantity);
  laNote->SetCaption(Format("%s = %s", ProgramText(kTextSpacingCap),
                            length ? length->FormatValue(cap, true) : FloatToStrF(cap, TFloatFormat::ffGeneral, 5, 0)));
}

void TfrmAcPar::ModeChanged() {
  if (!built_) return;
  const bool mode1 = rbMode1->Checked();
  fbMode1->SetImageIndex(mode1 ? 0 : 1);
  fbMode0->SetImageIndex(mode1 ? 1 : 0);
  SetSpacingCap(mode1 ? shortest1_ : shortest0_);
  UpdateEnabling();
}

void TfrmAcPar::CheckLimits(int32_t n) {
  TLabelMertek* lm = ValueLabel(n);
  if (!lm || !lm->HasSisterText() || ActiveControl() == btnCancel) return;
  const double min = AcParMinimum(codeId_, n);
  const double x = lm->ValueExt();
  if (x < min && (n == kKy || n == kKz || n == kKw || (n == kSpacing && !DutchGroup()))) {
    lm->SetValueExt(min);
    if (!AcParWarnsBelowMinimum(n)) return;
    const int32_t euro = codeId_ == dcEurocode || DutchGroup() ? 1 : 0;
    std::string text;
    if (n == kKy) text = Format(ProgramText(kTextLowKy[euro]), Fixed(min));
    else if (n == kKz) text = Format(ProgramText(kTextLowKz[euro]), Fixed(min));
    else text = Format(ProgramText(kTextLowSpacing), Fixed(spacingCap_), Fixed(min));
    ShowWarning(ProgramText(kTextWarningTitle) + "|" + text, 0);
  } else if (n == kSpacing && !DutchGroup() && x > spacingCap_) {
    lm->SetValueExt(spacingCap_);
    Overflow(lm->Sister());
  }
}

void TfrmAcPar::Shown() {
  ClosePresets();
  // The chains of the selection in both grouping modes, for the largest
  // allowed stiffener spacing.
  if (db_) {
    shortest1_ = ShortestSteelChain(*db_, FindSteelChains(*db_, 1));
    shortest0_ = ShortestSteelChain(*db_, FindSteelChains(*db_, 0));
  }
  for (int32_t n = 1; n <= kControls; ++n) {
    TLabelMertek* lm = ValueLabel(n);
    if (!lm) continue;
    lm->ClearValues();
    if (size_t(n) < lists_.size())
      for (double v : lists_[size_t(n)]) lm->AddValue(v);
    lm->UpdateComboItems();
  }
  if (FillMode == afmDefaults) {
    // The defaults leave the stiffener spacing the section gave.
    TAcParForm f = AcParDefaults(codeId_, DefaultTorsion);
    if (!DutchGroup() && section_.Height > 0) f.Value[kSpacing] = AcParSectionSpacing(section_.Height, spacingCap_);
    ShowForm(f);
  } else {
    ShowForm(Merged);
  }
}

TWinControl* TfrmAcPar::InvalidControl() const {
  const int32_t n = AcParInvalidControl(codeId_, ReadForm());
  if (n == 0) return nullptr;
  if (n == kTorsionList) return coTorsion;
  TLabelMertek* lm = ValueLabel(n);
  return lm ? dynamic_cast<TWinControl*>(lm->Sister()) : nullptr;
}

TSteelParamBytes TfrmAcPar::BuildRecord() const { return AcParRecord(codeId_, ReadForm()); }

void TfrmAcPar::CheckBeforeClose(bool& canClose) {
  if (CloseMode != acmOk) return;
  TWinControl* control = InvalidControl();
  if (!control) return;
  canClose = false;
  SetModalResult(mrNone);
  if (control->CanFocus()) control->SetFocus();
}
