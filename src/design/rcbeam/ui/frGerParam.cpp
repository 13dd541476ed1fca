#include "design/rcbeam/ui/frGerParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kGerParHelp = 284;
constexpr int32_t kGerParSectionQuantity = 10, kGerParDiameterQuantity = 52;
constexpr int32_t kGerParRebarKind = 100;  // the material combo of rebar steels

constexpr int32_t kGerParTextCaption = 4866, kGerParTextSection = 4393, kGerParTextMaterials = 4826;
constexpr int32_t kGerParTextB = 4868, kGerParTextH = 4869, kGerParTextT = 4870, kGerParTextB1 = 4871;
constexpr int32_t kGerParTextUf = 4872, kGerParTextUa = 4873, kGerParTextConcrete = 4235;
constexpr int32_t kGerParTextSteel = 4879, kGerParTextStirrupSteel = 4878, kGerParTextDiameter = 4876;
constexpr int32_t kGerParHintDiameter = 4877, kGerParTextLegs = 4895, kGerParTextStrut = 4880;
constexpr int32_t kGerParTextReduction = 4896, kGerParTextBeamType = 4897, kGerParTextCv = 4906;
constexpr int32_t kGerParTextFactors = 4891, kGerParTextMbc = 4892, kGerParTextMbt = 4893, kGerParTextXi0 = 4299;
constexpr int32_t kGerParHintB = 2546, kGerParHintH = 2547, kGerParHintT = 4881, kGerParHintB1 = 4882;
constexpr int32_t kGerParHintUf = 4883, kGerParHintUa = 4884, kGerParTextKs = 4731;
constexpr int32_t kGerParTextPlane = 47518, kGerParTextQzMy = 47519, kGerParTextQyMz = 47520;
constexpr int32_t kGerParTextErrorTitle = 1427, kGerParTextNotDesignable = 47521;

constexpr double kGerParNoSize = 1e-10;

void GerParBold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

TLabel* GerParLabel(TWinControl* parent, const std::string& text, int x, int y, int w) {
  auto* l = new TLabel(parent);
  l->SetParent(parent);
  l->SetBounds(x, y, w, 16);
  l->SetCaption(text);
  return l;
}

TComboBox* GerParCombo(TWinControl* parent, const std::string& name, int x, int y, int w) {
  auto* c = new TComboBox(parent);
  c->SetName(name);
  c->SetParent(parent);
  c->SetStyle(TComboBoxStyle::csDropDownList);
  c->SetBounds(x, y, w, 22);
  return c;
}

}  // namespace

TfrmGerParam::TfrmGerParam(TComponent* AOwner, TDBSzabvanyObj* code) : TfrmPara(AOwner), code_(code) {
  SetName("frmGerParam");
  DrawBox1->SetVisible(false);
  page_ = GerParamPageOfCode(code_ ? code_->CodeId() : 0xFF);
  FormCreate();
}

TfrmGerParam::~TfrmGerParam() { delete ratio_; }

void TfrmGerParam::FormCreate() {
  HelpContext = kGerParHelp;
  SetCaption(ProgramText(kGerParTextCaption) + " - " + (code_ ? CodeLongName(code_->CodeId()) : std::string()));
  ratio_ = new TNullMertek();
  ratio_->Decimals = 3;
  TMertekObj* length = GetQuantityObject(kGerParSectionQuantity);
  TMertekObj* diameter = GetQuantityObject(kGerParDiameterQuantity);

  // --- The cross-section group: preview, shape buttons, sizes, plane ---
  gbKmt = new TGroupBox(this);
  gbKmt->SetName("gbKmt");
  gbKmt->SetParent(this);
  gbKmt->SetBounds(8, 8, 300, 336);
  gbKmt->SetCaption(ProgramText(kGerParTextSection));

  dbAbra = new TDrawBox(gbKmt);
  dbAbra->SetName("dbAbra");
  dbAbra->SetParent(gbKmt);
  dbAbra->SetBounds(10, 22, 130, 130);
  dbAbra->OnDraw = [this](TObject*) { DrawPreview(); };

  auto shapeButton = [this](const char* name, const char* caption, int32_t tag, int x) {
    auto* b = new TSpeedButton(gbKmt);
    b->SetName(name);
    b->SetParent(gbKmt);
    b->SetBounds(x, 158, 40, 28);
    b->SetCaption(caption);
    b->SetGroupIndex(1);
    b->Tag = tag;
    b->OnClick = [this, tag](TObject*) { ShapeButtonClick(tag); };
    return b;
  };
  stTeglalap = shapeButton("stTeglalap", "\u25AD", 1, 12);
  stAlulBorda = shapeButton("stAlulBorda", "T", 2, 56);
  stFelulBorda = shapeButton("stFelulBorda", "\u22A5", 3, 100);

  auto sizeEdit = [this, length](const char* lname, const char* ename, int32_t text, int32_t hint, int y,
                                 TLabelMertek*& lm, TTmrEdit*& te) {
    te = new TTmrEdit(gbKmt);
    te->SetName(ename);
    te->SetParent(gbKmt);
    te->SetEditType(edtFloat);
    te->SetBounds(206, y - 2, 84, 22);
    lm = new TLabelMertek(gbKmt);
    lm->SetName(lname);
    lm->SetParent(gbKmt);
    lm->SetBounds(148, y, 56, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(te);
    if (length) lm->SetMertek(length);
    lm->SetHint(ProgramText(hint));
    te->SetHint(ProgramText(hint));
  };
  sizeEdit("lmB", "teB", kGerParTextB, kGerParHintB, 26, lmB, teB);
  sizeEdit("lmH", "teH", kGerParTextH, kGerParHintH, 54, lmH, teH);
  sizeEdit("lmT", "teT", kGerParTextT, kGerParHintT, 82, lmT, teT);
  sizeEdit("lmB1", "teB1", kGerParTextB1, kGerParHintB1, 110, lmB1, teB1);
  sizeEdit("lmvf", "tevf", kGerParTextUf, kGerParHintUf, 158, lmvf, tevf);
  sizeEdit("lmva", "teva", kGerParTextUa, kGerParHintUa, 186, lmva, teva);
  for (TTmrEdit* e : {teB, teH, teT, teB1}) {
    e->OnClick = [this](TObject*) { SizeFieldClick(); };
    e->OnChange = [this](TObject* s) { SizesChanged(s); };
    e->OnUpdate = [this](TObject* s) { SizesChanged(s); };
  }

  laSik = GerParLabel(gbKmt, ProgramText(kGerParTextPlane), 12, 228, 200);
  GerParBold(laSik);
  auto planeButton = [this](const char* name, int32_t text, int y) {
    auto* b = new TRadioButton(gbKmt);
    b->SetName(name);
    b->SetParent(gbKmt);
    b->SetBounds(20, y, 160, 20);
    b->SetCaption(ProgramText(text));
    b->OnClick = [this, b](TObject*) { PlaneClick(b); };
    return b;
  };
  rbQzMy = planeButton("rbQzMy", kGerParTextQzMy, 250);
  rbQyMz = planeButton("rbQyMz", kGerParTextQyMz, 274);
  // The sketch of a beam section with its bars and stirrups.
  FrameBox1 = new TFrameBox(gbKmt);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(gbKmt);
  FrameBox1->SetBounds(196, 236, 96, 72);
  FrameBox1->LoadBitmaps({"GERVASAK_TGL"});

  // --- The code pages ---
  nbSzabvany = new TPageControl(this);
  nbSzabvany->SetName("nbSzabvany");
  nbSzabvany->SetParent(this);
  nbSzabvany->SetBounds(316, 8, 316, 420);
  const char* sheetNames[4] = {"pgMSz", "pgSTAS", "pgEC", "pgEgyeb"};
  const uint8_t sheetCodes[4] = {dcHungarian, dcRomanian, dcEurocode, 0xFF};
  const char* suffix[4] = {"_MSz", "_STAS", "_EC", "_Egyeb"};
  for (int32_t i = 0; i < 4; ++i) {
    TCodePage& p = Pages[i];
    p.Sheet = new TTabSheet(this);
    p.Sheet->SetName(sheetNames[i]);
    p.Sheet->SetPageControl(nbSzabvany);
    p.Sheet->SetCaption(sheetCodes[i] == 0xFF ? ProgramText(kGerParTextMaterials) : CodeLongName(sheetCodes[i]));
    TTabSheet* s = p.Sheet;
    GerParBold(GerParLabel(s, ProgramText(kGerParTextMaterials), 6, 6, 290));
    GerParLabel(s, ProgramText(kGerParTextConcrete), 6, 32, 140);
    p.Concrete = GerParCombo(s, std::string("coBeton") + suffix[i], 150, 30, 150);
    GerParLabel(s, ProgramText(kGerParTextSteel), 6, 60, 140);
    p.Steel = GerParCombo(s, std::string("coAcel") + suffix[i], 150, 58, 150);
    GerParLabel(s, ProgramText(kGerParTextStirrupSteel), 6, 88, 140);
    p.StirrupSteel = GerParCombo(s, std::string("coKengyelAcel") + suffix[i], 150, 86, 150);

    p.coDiameter = new TTmrCombo(s);
    p.coDiameter->SetName(std::string("coKengyel") + suffix[i]);
    p.coDiameter->SetParent(s);
    p.coDiameter->SetBounds(210, 114, 90, 22);
    p.lmDiameter = new TLabelMertek(s);
    p.lmDiameter->SetName(std::string("lmKengyel") + suffix[i]);
    p.lmDiameter->SetParent(s);
    p.lmDiameter->SetBounds(6, 116, 200, 16);
    p.lmDiameter->SetCaption(ProgramText(kGerParTextDiameter));
    p.lmDiameter->MoveSisterRunTime = false;
    p.lmDiameter->SetSister(p.coDiameter);
    if (diameter) p.lmDiameter->SetMertek(diameter);
    p.lmDiameter->SetHint(ProgramText(kGerParHintDiameter));
    p.coDiameter->SetHint(ProgramText(kGerParHintDiameter));

    GerParLabel(s, ProgramText(kGerParTextLegs), 6, 144, 200);
    p.Legs = new TTmrSpinEdit(s);
    p.Legs->SetName(std::string("seSzar") + suffix[i]);
    p.Legs->SetParent(s);
    p.Legs->SetBounds(210, 142, 90, 22);
    p.Legs->SetEditType(edtInteger);
    p.Legs->SetMinValue(gerpar::kMinLegs);
    p.Legs->SetMaxValue(gerpar::kMaxLegs);
    p.Legs->MinValueF = gerpar::kMinLegs;
    p.Legs->MaxValueF = gerpar::kMaxLegs;
    p.Legs->SetValueInt(2);
    TTmrSpinEdit* legs = p.Legs;
    legs->OnOverflow = [legs](TObject*) { legs->SetValueInt(gerpar::kMaxLegs); };
    legs->OnUnderflow = [legs](TObject*) { legs->SetValueInt(gerpar::kMinLegs); };
    p.Steel->OnChange = [this](TObject*) {
      if (!showing_ && page_ == gpRomanian) SetDefaultXi0();
    };
  }
  pgMSz = Pages[gpHungarian].Sheet;
  pgSTAS = Pages[gpRomanian].Sheet;
  pgEC = Pages[gpEurocode].Sheet;
  pgEgyeb = Pages[gpOther].Sheet;

  auto checkBox = [](TWinControl* parent, const char* name, int32_t text, int y) {
    auto* b = new TCheckBox(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(6, y, 296, 20);
    b->SetCaption(ProgramText(text));
    return b;
  };
  cbRedMSz = checkBox(pgMSz, "cbRedMSz", kGerParTextReduction, 176);
  cbRedEC = checkBox(pgEC, "cbRedEC", kGerParTextReduction, 176);
  cbValtozoEC = checkBox(pgEC, "cbValtozoEC", kGerParTextStrut, 200);

  GerParLabel(pgSTAS, ProgramText(kGerParTextBeamType), 6, 178, 140);
  coSeismicZone = GerParCombo(pgSTAS, "coSeismicZone", 150, 176, 150);
  coSeismicZone->OnChange = [this](TObject*) { BeamTypeChange(); };
  laKsSTAS = GerParLabel(pgSTAS, KsText(6), 150, 202, 150);
  laKsSTAS->SetName("laKsSTAS");
  GerParBold(GerParLabel(pgSTAS, ProgramText(kGerParTextFactors), 6, 228, 290));
  // A caption too long for the row (xi0) takes a row of its own above its edit.
  auto ratioEdit = [this](const char* lname, const char* ename, int32_t text, int y, bool ownRow, TLabelMertek*& lm,
                          TTmrEdit*& te) {
    te = new TTmrEdit(pgSTAS);
    te->SetName(ename);
    te->SetParent(pgSTAS);
    te->SetEditType(edtFloat);
    te->SetBounds(210, (ownRow ? y + 20 : y) - 2, 90, 22);
    lm = new TLabelMertek(pgSTAS);
    lm->SetName(lname);
    lm->SetParent(pgSTAS);
    lm->SetBounds(6, y, ownRow ? 294 : 200, 16);
    lm->SetCaption(ProgramText(text));
    lm->MoveSisterRunTime = false;
    lm->SetSister(te);
    lm->SetMertek(ratio_);
  };
  ratioEdit("lmmbc", "tembc", kGerParTextMbc, 252, false, lmmbc, tembc);
  ratioEdit("lmmbt", "tembt", kGerParTextMbt, 280, false, lmmbt, tembt);
  ratioEdit("lmKszi0", "teKszi0", kGerParTextXi0, 306, true, lmKszi0, teKszi0);
  ratioEdit("lmCv", "teCv", kGerParTextCv, 354, false, lmCv, teCv);

  SetClientWidth(640);
  SetClientHeight(476);
  btnOK->SetBounds(460, 440, 82, 25);
  btnCancel->SetBounds(550, 440, 82, 25);
  btnOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
  };
}

std::string TfrmGerParam::KsText(int32_t type) {
  char value[32];
  std::snprintf(value, sizeof value, "%.2f", RomanianKs(type));
  return ProgramText(kGerParTextKs) + " = " + value;
}

void TfrmGerParam::FillMaterials() {
  concretes_.clear();
  steels_.clear();
  if (code_) {
    concretes_ = code_->FillMaterialCombo(mkConcrete);
    steels_ = code_->FillMaterialCombo(kGerParRebarKind);
  }
  TCodePage& p = Current();
  p.Concrete->Clear();
  for (const auto& e : concretes_) p.Concrete->Items()->Add(e.Name);
  for (TComboBox* c : {p.Steel, p.StirrupSteel}) {
    c->Clear();
    for (const auto& e : steels_) c->Items()->Add(e.Name);
  }
}

void TfrmGerParam::Shown() {
  showing_ = true;
  TGerParamRec r = Params;
  TCodePage& p = Current();
  FillMaterials();
  if (code_) {
    p.Concrete->SetItemIndex(code_->SelectMaterialInCombo(concretes_, r.Concrete()));
    p.Steel->SetItemIndex(code_->SelectRebarInCombo(steels_, r.Steel()));
    p.StirrupSteel->SetItemIndex(code_->SelectRebarInCombo(steels_, r.EffectiveStirrupSteel()));
  }

  ShownSizes(r);
  lmB->SetValueExt(r.B());
  lmH->SetValueExt(r.H());
  lmT->SetValueExt(r.T());
  lmB1->SetValueExt(r.B1());
  lmvf->SetValueExt(r.Uf());
  lmva->SetValueExt(r.Ua());
  const uint8_t shapeByte = r.ShapeByte();
  ShowShape(shapeByte == bsTFlangeTop ? bsTFlangeTop : shapeByte == bsTFlangeBottom ? bsTFlangeBottom : bsRectangle);
  planeByte_ = r.PlaneByte() == 1 ? 1 : 0;
  (planeByte_ == 1 ? rbQyMz : rbQzMy)->SetChecked(true);

  // The stirrups: the code's diameters, the record's own when not listed.
  TValueList diameters;
  if (code_) code_->FillRebarDiameters(diameters);
  p.lmDiameter->ClearValues();
  for (double d : diameters.Values) p.lmDiameter->AddValue(d);
  p.lmDiameter->UpdateComboItems();
  const double d = r.StirrupDiameter();
  const int32_t listed = d > 0 ? p.lmDiameter->FindValueNear(0, d / 1000, d) : -1;
  if (listed >= 0)
    p.lmDiameter->SetItemIndex(listed);
  else
    p.lmDiameter->SetValueExt(d > 0 ? d : 0.008);
  p.Legs->SetValueInt(r.Legs() >= gerpar::kMinLegs && r.Legs() <= gerpar::kMaxLegs ? r.Legs() : 2);

  for (int32_t i = 0; i < 4; ++i) Pages[i].Sheet->SetTabVisible(i == page_);
  nbSzabvany->SetActivePage(p.Sheet);
  switch (page_) {
    case gpHungarian:
      cbRedMSz->SetChecked(r.ShearReduction());
      break;
    case gpRomanian: {
      coSeismicZone->Clear();
      for (int32_t i = 0; i < 8; ++i) coSeismicZone->Items()->Add(ProgramText(kRomanianBeamTypeFirstText + i));
      coSeismicZone->SetItemIndex(RomanianBeamTypeListIndex(code_ ? code_->GetBeamOption() : 6));
      BeamTypeChange();
      lmCv->SetValueExt(0);
      lmmbc->SetValueExt(r.Mbc() > 0 ? r.Mbc() : 1.0);
      lmmbt->SetValueExt(r.Mbt() > 0 ? r.Mbt() : 1.0);
      if (r.Xi0() > 0)
        lmKszi0->SetValueExt(r.Xi0());
      else
        SetDefaultXi0();
      break;
    }
    case gpEurocode:
      cbValtozoEC->SetChecked(r.VariableStrut());
      cbRedEC->SetChecked(r.ShearReduction());
      break;
    case gpOther:
      break;
  }
  showing_ = false;
  dbAbra->Invalidate();
}

void TfrmGerParam::ShowShape(TBeamShape shape) {
  shape_ = shape;
  TSpeedButton* b = shape == bsTFlangeTop ? stAlulBorda : shape == bsTFlangeBottom ? stFelulBorda : stTeglalap;
  b->SetDown(true);
  const bool t = shape != bsRectangle;
  for (TLabelMertek* lm : {lmT, lmB1}) {
    if (t)
      lm->ShowAll();
    else
      lm->HideAll();
  }
}

void TfrmGerParam::ShapeButtonClick(int32_t tag) {
  ShowShape(tag == 2 ? bsTFlangeTop : tag == 3 ? bsTFlangeBottom : bsRectangle);
  dbAbra->Invalidate();
}

void TfrmGerParam::SizeFieldClick() {
  double b = lmB->ValueExt(), h = lmH->ValueExt(), t = lmT->ValueExt(), b1 = lmB1->ValueExt();
  const double t0 = t, b10 = b1;
  SizeClickCorrection(b, h, t, b1);
  if (t != t0) lmT->SetValueExt(t);
  if (b1 != b10) lmB1->SetValueExt(b1);
  dbAbra->Invalidate();
}

void TfrmGerParam::SizesChanged(TObject* sender) {
  if (showing_) return;
  if (sender == teT || sender == teB1) {
    const TLabelMertek* lm = sender == teT ? lmT : lmB1;
    if (std::fabs(lm->ValueExt()) < kGerParNoSize) return;
  }
  if (page_ == gpRomanian && (sender == teB || sender == teH)) RomanianRaise();
  dbAbra->Invalidate();
}

void TfrmGerParam::RomanianRaise() {
  TCodePage& p = Current();
  int32_t legs = p.Legs->ValueInt();
  double d = p.lmDiameter->ValueExt();
  const int32_t legs0 = legs;
  const double d0 = d;
  RomanianStirrupRaise(lmB->ValueExt(), lmH->ValueExt(), legs, d);
  if (legs != legs0) p.Legs->SetValueInt(legs);
  if (d != d0) {
    const int32_t listed = p.lmDiameter->FindValueNear(0, d / 1000, d);
    if (listed >= 0)
      p.lmDiameter->SetItemIndex(listed);
    else
      p.lmDiameter->SetValueExt(d);
  }
}

void TfrmGerParam::PlaneClick(TRadioButton* button) {
  const uint8_t plane = button == rbQyMz ? 1 : 0;
  if (!button->Checked() || plane == planeByte_) return;
  planeByte_ = plane;
  if (showing_ || !Visible()) return;
  // The other plane: the rectangle, with b and h swapped.
  const double b = lmB->ValueExt(), h = lmH->ValueExt();
  ShowShape(bsRectangle);
  lmB->SetValueExt(h);
  lmH->SetValueExt(b);
  dbAbra->Invalidate();
}

void TfrmGerParam::BeamTypeChange() {
  laKsSTAS->SetCaption(KsText(RomanianBeamTypeOfListIndex(coSeismicZone->ItemIndex())));
}

int32_t TfrmGerParam::ChosenMaterial(const TComboBox* combo, bool add) const {
  const int32_t i = combo->ItemIndex();
  if (i < 0 || size_t(i) >= concretes_.size() || !code_) return 0;
  const int32_t object = concretes_[size_t(i)].Object;
  if (object < 0) return -object - 1;
  return add ? code_->FindOrAddLibraryMaterial(object) : 0;
}

int32_t TfrmGerParam::ChosenSteel(const TComboBox* combo, bool add) const {
  const int32_t i = combo->ItemIndex();
  if (i < 0 || size_t(i) >= steels_.size() || !code_) return 0;
  const int32_t object = steels_[size_t(i)].Object;
  if (object < 0) return -object - 1;
  return add ? code_->FindOrAddRebarSteel(object) : 0;
}

void TfrmGerParam::SetDefaultXi0() {
  if (!code_ || !code_->Owner()) return;
  const TCodePage& p = Pages[gpRomanian];
  const int32_t ci = p.Concrete->ItemIndex(), si = p.Steel->ItemIndex();
  if (ci < 0 || size_t(ci) >= concretes_.size() || si < 0 || size_t(si) >= steels_.size()) return;
  // The chosen materials as the model or the library holds them: nothing is
  // added to the model before OK.
  TMaterialRec concrete{};
  TRebarSteelRec steel{};
  const int32_t c = concretes_[size_t(ci)].Object, s = steels_[size_t(si)].Object;
  if (c < 0)
    code_->Owner()->GetMaterial(-c - 1, concrete);
  else if (auto lib = OpenMaterialLibrary(code_->CodeId()))
    lib->Get(c, &concrete);
  if (s < 0)
    code_->Owner()->GetRebarSteel(-s - 1, steel);
  else if (auto lib = OpenRebarLibrary(code_->CodeId()))
    lib->Get(s, &steel);
  lmKszi0->SetValueExt(RomanianXi0Of(concrete, steel));
}

TGerParamRec TfrmGerParam::ReadControls() const {
  TGerParamRec r = Params;
  const TCodePage& p = Pages[page_];
  r.SetShape(shape_);
  r.SetB(lmB->ValueExt());
  r.SetH(lmH->ValueExt());
  r.SetT(lmT->ValueExt());
  r.SetB1(lmB1->ValueExt());
  r.SetPlaneByte(planeByte_);
  r.SetUf(lmvf->ValueExt());
  r.SetUa(lmva->ValueExt());
  r.SetStirrupDiameter(p.lmDiameter->ValueExt());
  r.SetLegs(ClampLegs(p.Legs->ValueInt()));
  r.SetConcrete(ChosenMaterial(p.Concrete, false));
  r.SetSteel(ChosenSteel(p.Steel, false));
  r.SetStirrupSteel(ChosenSteel(p.StirrupSteel, false));
  switch (page_) {
    case gpHungarian:
      r.SetShearReduction(cbRedMSz->Checked());
      break;
    case gpRomanian:
      r.SetMbc(lmmbc->ValueExt());
      r.SetMbt(lmmbt->ValueExt());
      r.SetXi0(lmKszi0->ValueExt());
      break;
    case gpEurocode:
      r.SetVariableStrut(cbValtozoEC->Checked());
      r.SetShearReduction(cbRedEC->Checked());
      break;
    case gpOther:
      break;
  }
  FinishDialogRecord(r, code_ ? code_->CodeId() : 0xFF);
  return r;
}

TWinControl* TfrmGerParam::RefusalControl(int32_t field) const {
  switch (field) {
    case TGerParamRefusal::kB:
      return teB;
    case TGerParamRefusal::kH:
      return teH;
    case TGerParamRefusal::kT:
      return teT;
    case TGerParamRefusal::kB1:
      return teB1;
    case TGerParamRefusal::kMbc:
      return tembc;
    case TGerParamRefusal::kMbt:
      return tembt;
    case TGerParamRefusal::kXi0:
      return teKszi0;
    case TGerParamRefusal::kUa:
      return teva;
    case TGerParamRefusal::kUf:
      return tevf;
    case TGerParamRefusal::kDiameter:
      return Pages[page_].coDiameter;
    case TGerParamRefusal::kLegs:
      return Pages[page_].Legs;
    default:
      return nullptr;
  }
}

void TfrmGerParam::CheckBeforeClose(bool& canClose) {
  if (ModalResult() != mrOk) return;
  TGerParamRec r = ReadControls();
  const uint8_t codeId = code_ ? code_->CodeId() : 0xFF;
  std::string minWidth;
  if (const TMertekObj* length = GetQuantityObject(kGerParSectionQuantity))
    minWidth = length->FormatValue(BeamParamLimitsOfCode(codeId).MinWebWidth, true);
  TGerParamRefusal refusal = CheckGerParamOK(r, codeId, minWidth);
  // Beyond the code's own refusals: values the design cannot take (bars
  // outside the section, no stirrups) are not accepted either.
  if (!refusal.Refused()) {
    refusal = CheckBeamParamValues(r);
    if (refusal.Refused())
      refusal.Message = ProgramText(kGerParTextErrorTitle) + "|" +
                        FormatTextArgs(ProgramText(kGerParTextNotDesignable), {refusal.Message});
  }
  TWinControl* focus = RefusalControl(refusal.Field);
  // Without a concrete or a steel the record could not be designed.
  const TCodePage& p = Pages[page_];
  if (!focus) {
    for (TComboBox* c : {p.Concrete, p.Steel, p.StirrupSteel})
      if (c->ItemIndex() < 0) {
        focus = c;
        break;
      }
  }
  if (focus) {
    canClose = false;
    SetModalResult(mrNone);
    if (!refusal.Message.empty()) ShowError(refusal.Message);
    if (focus->CanFocus()) focus->SetFocus();
    return;
  }
  // The chosen library entries become the model's.
  r.SetConcrete(ChosenMaterial(p.Concrete, true));
  r.SetSteel(ChosenSteel(p.Steel, true));
  r.SetStirrupSteel(ChosenSteel(p.StirrupSteel, true));
  if (page_ == gpRomanian && code_) code_->SetBeamOption(RomanianBeamTypeOfListIndex(coSeismicZone->ItemIndex()));
  Params = r;
  BendingPlane = WindowPlaneOfByte(r.PlaneByte());
}

void TfrmGerParam::DrawPreview() {
  TDrawBox& box = *dbAbra;
  box.ClearCanvas();
  TCanvas& c = box.DrCanvas();
  TGerParamRec r = Params;
  r.SetShape(shape_);
  r.SetB(lmB->ValueExt());
  r.SetH(lmH->ValueExt());
  r.SetT(lmT->ValueExt());
  r.SetB1(lmB1->ValueExt());
  preview_ = GerSectionPreview(r, box.Width(), box.Height());
  btnOK->SetEnabled(preview_.OkEnabled);
  if (!preview_.OkEnabled) return;

  const int cx = box.Width() / 2, cy = box.Height() / 2;
  const int w = int(std::lround(preview_.Width)), h = int(std::lround(preview_.Height));
  const int f = int(std::lround(preview_.Flange)), web = int(std::lround(preview_.Web));
  const int left = cx - w / 2, top = cy - h / 2, bottom = top + h;
  c.Pen.Color = clNavy;
  c.Brush.Color = clSilver;
  c.Brush.Style = TBrushStyle::bsSolid;
  auto label = [&c](int x, int y, const std::string& text) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = clNavy;
    c.TextOut(x - c.TextWidth(text) / 2, y, text);
    c.Brush.Style = TBrushStyle::bsSolid;
  };
  const int textHeight = c.TextHeight("b");
  if (!preview_.TSection) {
    c.Rectangle(left, top, left + w, bottom);
    box.DrawDimensionLine(left, left + w, bottom + 5, clNavy);
    label(cx, bottom + 7, ProgramText(kGerParTextB));
    return;
  }
  const int wl = cx - web / 2, wr = wl + web;
  std::vector<TPoint> outline;
  if (preview_.FlangeTop)
    outline = {{left, top},  {left + w, top}, {left + w, top + f}, {wr, top + f},
               {wr, bottom}, {wl, bottom},    {wl, top + f},       {left, top + f}};
  else
    outline = {{wl, top},          {wr, top},      {wr, bottom - f},   {left + w, bottom - f},
               {left + w, bottom}, {left, bottom}, {left, bottom - f}, {wl, bottom - f}};
  c.Polygon(outline);
  // b1 on the flange's side, b on the web's, t at the right of the flange.
  const int flangeTop = preview_.FlangeTop ? top : bottom - f;
  const int b1y = preview_.FlangeTop ? top - 5 : bottom + 5;
  const int by = preview_.FlangeTop ? bottom + 5 : top - 5;
  box.DrawDimensionLine(left, left + w, b1y, clNavy);
  label(cx, preview_.FlangeTop ? b1y - textHeight - 1 : b1y + 2, ProgramText(kGerParTextB1));
  box.DrawDimensionLine(wl, wr, by, clNavy);
  label(cx, preview_.FlangeTop ? by + 2 : by - textHeight - 1, ProgramText(kGerParTextB));
  const int tx = left + w + 5;
  box.DrawVertLine(tx, flangeTop, flangeTop + f + 1, clNavy);
  box.DrawHorzLine(tx - 2, tx + 3, flangeTop, clNavy);
  box.DrawHorzLine(tx - 2, tx + 3, flangeTop + f, clNavy);
  label(tx + 4 + c.TextWidth(ProgramText(kGerParTextT)) / 2, flangeTop + f / 2 - textHeight / 2,
        ProgramText(kGerParTextT));
}

bool ExecuteGerParam(TComponent* owner, TDBSzabvanyObj& code, TBeamDesignRec& record, int32_t& bendingPlane) {
  TfrmGerParam* dialog = NewForm<TfrmGerParam>(owner, &code);
  TScopeExit freeDialog{[dialog] { dialog->Free(); }};
  dialog->Params = TGerParamRec::FromModel(record);
  if (dialog->ShowModal() != mrOk) return false;
  record = dialog->Params.ToModel();
  bendingPlane = dialog->BendingPlane;
  return true;
}
