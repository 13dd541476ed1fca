/*
 * Builds the two-page dialog in code, loads it from Params and Mask when it is shown, and reads it
 * back into a record for checks and for the caller. FormCreate makes the controls once; Shown
 * fills the lists and values on each showing. From then on GetParams is the way from controls to
 * record: Refresh, the clash test and the caller read through it. MinCovers is the shared state
 * behind the cover hints, the raising of covers and the refusal rules. Closing with anything but
 * Cancel runs Refresh, then the input checks, then the layer clash question, and a failed step
 * keeps the dialog open.
 */
#include "design/rcbeam/ui/frmNENVasPar.h"

#include <cmath>
#include <cstring>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/HollandSzabvany.h"
#include "design/rcbeam/ui/ParamDialogButtons.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kNenVasParHelp = 246, kNenVasParFormNumber = 59;
constexpr int32_t kNenVasParThicknessQuantity = 4, kNenVasParDiameterQuantity = 52;
constexpr int32_t kNenTextCaption = 4234, kNenTextMaterialPage = 893, kNenTextReinforcementPage = 4683,
                  kNenTextConcrete = 4235, kNenTextAggregate = 5178, kNenTextSteel = 4237, kNenTextTopFace = 5179,
                  kNenTextBottomFace = 5180, kNenTextEnv = 5181, kNenTextSurf = 5182, kNenTextReduce = 5183,
                  kNenTextCrack = 5184, kNenTextDiameters = 5186, kNenTextCoverTop = 5208,
                  kNenTextCoverBottom = 5209, kNenTextDxTop = 5210, kNenTextDxBottom = 5211, kNenTextDyTop = 5212,
                  kNenTextDyBottom = 5213, kNenTextOutermost = 5220, kNenTextAutoCover = 5222,
                  kNenTextThickness = 4247, kNenTextPickUp = 226;
constexpr int32_t kNenTextError = 470, kNenTextWarning = 472, kNenTextCoverRange = 4279,
                  kNenTextCoverBelowMinimum = 4281, kNenTextDiameterTooLarge = 4284,
                  kNenTextDiameterNotPositive = 4285, kNenTextClash = 5218, kNenTextClashAccept = 5219;
// The order is fixed by kNenPairLayers in LayerClashTest, which indexes this array with its layer
// numbers.
constexpr int32_t kNenLayerNames[4] = {4679, 4680, 4681, 4682};  // x top, x bottom, y top, y bottom
// Used only when the code object is not a THollandSzabvany. The position of a text in this list
// and the next is the value stored in the record, so reordering them would change the meaning of
// stored records.
constexpr int32_t kNenEnvTexts[5] = {5188, 5190, 5193, 5194, 5196};
constexpr int32_t kNenSurfTexts[3] = {5198, 5200, 5202};
// In metres, so 0.01 mm: small against the 0.1 mm steps of the minimum covers, yet enough to keep
// float rounding from refusing a cover that equals its minimum.
constexpr double kNenCoverTolerance = 1e-5;

// A value field by its state: 0 the first preset (or 0), 1 the value (its
// preset when one lies within a thousandth, searched from the second),
// 2 (the elements differ) an empty field.
void NenShowValue(TLabelMertek* lm, uint8_t state, double value) {
  if (state == 2) {
    lm->ClearSisterText();
  } else if (state == 0) {
    if (lm->ValueCount() > 0)
      lm->SetItemIndex(0);
    else
      lm->SetValueExt(0);
  } else {
    // Starting at index 1 leaves the first preset out of the search; a value near it is then set
    // as a plain value. The tolerance is relative: 0.012 matches presets within 0.000012 of it.
    const int32_t i = lm->FindValueNear(1, value / 1000, value);
    if (i >= 0)
      lm->SetItemIndex(i);
    else
      lm->SetValueExt(value);
  }
}

// Reads an empty field as 0 and clears allFilled only if that field is enabled, so covers locked
// by the automatic box cannot make a record count as incomplete. allFilled is never set to true
// here; the caller starts it that way and passes it through all its reads.
float NenReadOptional(TLabelMertek* lm, bool& allFilled) {
  if (lm->HasSisterText()) return float(lm->ValueExt());
  if (lm->Enabled()) allFilled = false;
  return 0;
}

// An empty field counts as 0, which is why the checks below can use "not greater than 0" to catch
// missing input as well.
double NenValue(TLabelMertek* lm) { return lm->HasSisterText() ? lm->ValueExt() : 0; }

// The bold bit is or-ed in, so other style bits of the font stay as they are.
void NenBold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

// The page that holds a control.
TTabSheet* NenPageOf(TControl* c) {
  // Walks up the parents, since a control may sit on a panel inside the page. Ends with null when
  // no page is found, also for a null control; CheckBeforeClose then falls back to the material
  // page.
  for (; c; c = c->Parent())
    if (auto* p = dynamic_cast<TTabSheet*>(c)) return p;
  return nullptr;
}

}  // namespace

TfrmNENVasPar::TfrmNENVasPar(TComponent* AOwner, TDBSzabvanyObj* code) : TfrmPara(AOwner), code_(code) {
  SetName("frmNENVasPar");
  DrawBox1->SetVisible(false);
  FormCreate();
}

// The aggregate unit is created without an owner, so the dialog has to delete it. The thickness
// and diameter units come from GetQuantityObject and are not deleted here.
TfrmNENVasPar::~TfrmNENVasPar() { delete aggregateUnit_; }

// Runs once, from the constructor. It only creates and wires the controls; lists and values wait
// for Shown, because the tool sets Params, Mask and MinimumCovers after construction.
void TfrmNENVasPar::FormCreate() {
  HelpContext = kNenVasParHelp;
  SetFormNumber(kNenVasParFormNumber);
  const std::string codeName = code_ ? CodeLongName(code_->CodeId()) : std::string();
  SetCaption(ProgramText(kNenTextCaption) + " (" + codeName + ")");
  aggregateUnit_ = new THosszMertek();
  // Base and display unit are the same, so the aggregate size is held and shown in millimetres
  // without conversion, while thickness and covers are held in metres.
  aggregateUnit_->BaseUnit = 1;
  aggregateUnit_->DisplayUnit = 1;
  aggregateUnit_->Decimals = 0;

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(8, 8, 500, 360);
  PageControl1->OnChange = [this](TObject*) { Refresh(); };
  tsMaterial = new TTabSheet(this);
  tsMaterial->SetName("tsMaterial");
  tsMaterial->SetPageControl(PageControl1);
  tsMaterial->SetCaption(ProgramText(kNenTextMaterialPage));
  tsReinforcement = new TTabSheet(this);
  tsReinforcement->SetName("tsReinforcement");
  tsReinforcement->SetPageControl(PageControl1);
  tsReinforcement->SetCaption(ProgramText(kNenTextReinforcementPage));

  // In these helpers the parent is also the owner, so each control is freed together with the page
  // or panel it sits on.
  auto label = [](TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  auto list = [](TWinControl* parent, const char* name, int x, int y, int w) {
    auto* c = new TComboBox(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    c->SetBounds(x, y - 2, w, 22);
    return c;
  };
  auto box = [](TWinControl* parent, const char* name, const std::string& text, int x, int y) {
    auto* b = new TCheckBox(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, 200, 18);
    b->SetCaption(text);
    return b;
  };
  // Makes a value field from a label and its combo, returned through lm and co. The combo comes
  // first because the label is tied to it by SetSister; values are then set and read through the
  // label, while the combo is what FindInvalidControl hands back for the focus.
  auto value = [](TWinControl* parent, const char* lname, const char* cname, const std::string& text, int x, int y,
                  TMertekObj* unit, TLabelMertek*& lm, TTmrCombo*& co) {
    co = new TTmrCombo(parent);
    co->SetName(cname);
    co->SetParent(parent);
    co->SetBounds(x + 190, y - 2, 72, 22);
    lm = new TLabelMertek(parent);
    lm->SetName(lname);
    lm->SetParent(parent);
    lm->SetBounds(x, y, 184, 16);
    lm->SetCaption(text);
    lm->MoveSisterRunTime = false;
    lm->SetSister(co);
    lm->SetMertek(unit);
  };
  TMertekObj* thickness = GetQuantityObject(kNenVasParThicknessQuantity);
  TMertekObj* diameter = GetQuantityObject(kNenVasParDiameterQuantity);

  // The material page.
  TWinControl* m = tsMaterial;
  laBeton = label(m, "laBeton", ProgramText(kNenTextConcrete), 8, 12, 140);
  coBeton = list(m, "coBeton", 198, 12, 150);
  value(m, "laAdalekmeret", "coAdalekmeret", ProgramText(kNenTextAggregate), 8, 40, aggregateUnit_, laAdalekmeret,
        coAdalekmeret);
  laAcel = label(m, "laAcel", ProgramText(kNenTextSteel), 8, 68, 140);
  coAcel = list(m, "coAcel", 198, 68, 150);
  value(m, "laVast", "coVast", ProgramText(kNenTextThickness), 8, 96, thickness, laVast, coVast);
  laFelsosik = label(m, "laFelsosik", ProgramText(kNenTextTopFace), 8, 132, 200);
  NenBold(laFelsosik);
  laUEnv = label(m, "laUEnv", ProgramText(kNenTextEnv), 8, 156, 140);
  coUEnv = list(m, "coUEnv", 198, 156, 190);
  laUSurf = label(m, "laUSurf", ProgramText(kNenTextSurf), 8, 182, 140);
  coUSurf = list(m, "coUSurf", 198, 182, 190);
  cbURed = box(m, "cbURed", ProgramText(kNenTextReduce), 8, 206);
  cbUCrack = box(m, "cbUCrack", ProgramText(kNenTextCrack), 220, 206);
  laAlsosik = label(m, "laAlsosik", ProgramText(kNenTextBottomFace), 8, 238, 200);
  NenBold(laAlsosik);
  laLEnv = label(m, "laLEnv", ProgramText(kNenTextEnv), 8, 262, 140);
  coLEnv = list(m, "coLEnv", 198, 262, 190);
  laLSurf = label(m, "laLSurf", ProgramText(kNenTextSurf), 8, 288, 140);
  coLSurf = list(m, "coLSurf", 198, 288, 190);
  cbLRed = box(m, "cbLRed", ProgramText(kNenTextReduce), 8, 312);
  cbLCrack = box(m, "cbLCrack", ProgramText(kNenTextCrack), 220, 312);

  // The reinforcement page.
  TWinControl* r = tsReinforcement;
  FrameBox1 = new TFrameBox(r);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(r);
  FrameBox1->SetBounds(8, 8, 200, 120);
  FrameBox1->LoadBitmaps({"NENVASPAR"});
  FrameBox1->SetImageIndex(0);
  laAtmerok = label(r, "laAtmerok", ProgramText(kNenTextDiameters), 220, 8, 230);
  NenBold(laAtmerok);
  value(r, "lmdxt", "codxt", ProgramText(kNenTextDxTop), 220, 32, diameter, lmdxt, codxt);
  value(r, "lmdyt", "codyt", ProgramText(kNenTextDyTop), 220, 58, diameter, lmdyt, codyt);
  value(r, "lmdxb", "codxb", ProgramText(kNenTextDxBottom), 220, 84, diameter, lmdxb, codxb);
  value(r, "lmdyb", "codyb", ProgramText(kNenTextDyBottom), 220, 110, diameter, lmdyb, codyb);
  for (TLabelMertek* lm : {lmdxt, lmdyt, lmdxb, lmdyb})
    lm->OnComboChange = [this](TObject*) {
      // Diameter changes made while the dialog is not visible do not start a Refresh.
      if (Visible()) Refresh();
    };

  la1 = label(r, "la1", ProgramText(kNenTextOutermost), 8, 144, 300);
  NenBold(la1);
  auto radioPair = [&](const char* panelName, const char* lname, int32_t text, int y, const char* xName,
                       const char* yName, TLabel*& l, TRadioButton*& bx, TRadioButton*& by) {
    l = label(r, lname, ProgramText(text), 8, y + 2, 100);
    // Radio buttons exclude each other within one parent. Each face has its own panel so that
    // choosing x or y at the top leaves the choice at the bottom alone.
    auto* p = new TPanel(r);
    p->SetName(panelName);
    p->SetParent(r);
    p->SetBounds(110, y, 110, 22);
    p->SetBevelOuter(TBevelCut::bvNone);
    bx = new TRadioButton(p);
    bx->SetName(xName);
    bx->SetParent(p);
    bx->SetBounds(0, 2, 50, 18);
    bx->SetCaption("x");
    by = new TRadioButton(p);
    by->SetName(yName);
    by->SetParent(p);
    by->SetBounds(56, 2, 50, 18);
    by->SetCaption("y");
    for (TRadioButton* b : {bx, by}) b->OnClick = [this](TObject*) { RadioChange(); };
  };
  radioPair("pnTop", "laF1", kNenTextTopFace, 166, "rbFx", "rbFy", laF1, rbFx, rbFy);
  radioPair("pnBottom", "laA1", kNenTextBottomFace, 192, "rbAx", "rbAy", laA1, rbAx, rbAy);
  FrameBox2 = new TFrameBox(r);
  FrameBox2->SetName("FrameBox2");
  FrameBox2->SetParent(r);
  FrameBox2->SetBounds(240, 144, 200, 90);
  // The order of the pictures matches the index RadioChange computes: the first letter is the
  // outermost direction at the top, the second the one at the bottom.
  FrameBox2->LoadBitmaps({"NENBETONFEDES_XX", "NENBETONFEDES_XY", "NENBETONFEDES_YX", "NENBETONFEDES_YY"});
  FrameBox2->SetImageIndex(0);

  cbAutoCover = box(r, "cbAutoCover", ProgramText(kNenTextAutoCover), 8, 246);
  cbAutoCover->SetBounds(8, 246, 440, 18);
  cbAutoCover->SetChecked(true);
  // Attached after the box is checked, so setting the initial state cannot run AutoCoverClick
  // while the cover fields below are still null.
  cbAutoCover->OnClick = [this](TObject*) { AutoCoverClick(); };
  value(r, "lmct", "coct", ProgramText(kNenTextCoverTop), 8, 274, thickness, lmct, coct);
  lacct = label(r, "lacct", "", 280, 274, 140);
  value(r, "lmcb", "cocb", ProgramText(kNenTextCoverBottom), 8, 300, thickness, lmcb, cocb);
  laccb = label(r, "laccb", "", 280, 300, 140);
  for (TLabel* l : {lacct, laccb}) {
    l->Font().Color = clNavy;
    l->Font().Changed();
  }

  SetClientWidth(516);
  SetClientHeight(412);
  btnFelvesz = PlaceCloseButtons(*this, {8, 336, 378}, ProgramText(kNenTextPickUp), CloseMode,
                                 uint8_t(vcmOk), uint8_t(vcmCancel), uint8_t(vcmPickUp));
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  // The inherited check goes first; the dialog's own checks, which may show messages, run only if
  // closing is still allowed.
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
  };
}

// Loads the controls in a fixed order: lists and presets first, because NenShowValue and the list
// selections look values up in them, then the values, and last the minimum covers, which are
// computed from the record the filled controls give. With no code object the material lists stay
// empty, so nothing can be selected there and FindInvalidControl stops at the concrete list.
void TfrmNENVasPar::Shown() {
  using namespace dutch;
  PageControl1->SetActivePage(tsMaterial);
  TLabelMertek* values[8] = {laAdalekmeret, laVast, lmct, lmcb, lmdxt, lmdyt, lmdxb, lmdyb};
  for (TLabelMertek* lm : values) lm->ClearCombo();

  concretes_.clear();
  steels_.clear();
  if (code_) {
    concretes_ = code_->FillMaterialCombo(mkConcrete);
    steels_ = code_->FillMaterialCombo(100);
  }
  coBeton->Clear();
  for (const auto& e : concretes_) coBeton->Items()->Add(e.Name);
  coAcel->Clear();
  for (const auto& e : steels_) coAcel->Items()->Add(e.Name);
  auto* holland = dynamic_cast<THollandSzabvany*>(code_);
  std::vector<TDBSzabvanyObj::TComboEntry> envs, surfs;
  if (holland) {
    envs = holland->EnvironmentClassCombo();
    surfs = holland->SurfaceConditionCombo();
  } else {
    // Without a Dutch code object the lists are built from program texts, each with its position
    // as its number.
    for (int32_t c = 0; c < 5; ++c) envs.push_back({ProgramText(kNenEnvTexts[c]), c});
    for (int32_t c = 0; c < 3; ++c) surfs.push_back({ProgramText(kNenSurfTexts[c]), c});
  }
  for (TComboBox* c : {coUEnv, coLEnv}) {
    c->Clear();
    for (const auto& e : envs) c->Items()->Add(e.Name);
  }
  for (TComboBox* c : {coUSurf, coLSurf}) {
    c->Clear();
    for (const auto& e : surfs) c->Items()->Add(e.Name);
  }
  TValueList diameters;
  if (code_) code_->FillRebarDiameters(diameters);
  // All four layers get the same presets, the bar diameters of the code. They are cleared first,
  // as the dialog may be shown again.
  for (TLabelMertek* lm : {lmdxt, lmdyt, lmdxb, lmdyb}) {
    lm->ClearValues();
    for (double d : diameters.Values) lm->AddValue(d);
  }
  for (TLabelMertek* lm : values) lm->UpdateComboItems();

  const TReinforcementParamRec& p = Params;
  NenShowValue(laAdalekmeret, Mask[dmAggregate], p.FloatAt(kAggregate));
  NenShowValue(laVast, Mask[dmThickness], p.Thickness);
  NenShowValue(lmct, Mask[dmCoverTop], p.FloatAt(kTopCover));
  NenShowValue(lmcb, Mask[dmCoverBottom], p.FloatAt(kBottomCover));
  NenShowValue(lmdxt, Mask[dmDiamXTop], p.FloatAt(kTopXDiameter));
  NenShowValue(lmdyt, Mask[dmDiamYTop], p.FloatAt(kTopYDiameter));
  NenShowValue(lmdxb, Mask[dmDiamXBottom], p.FloatAt(kBottomXDiameter));
  NenShowValue(lmdyb, Mask[dmDiamYBottom], p.FloatAt(kBottomYDiameter));
  // Differing elements show the 5 mm reduction as checked, a missing value shows it as unchecked.
  auto reduce = [&](TCheckBox* b, int32_t mask, int32_t at) {
    b->SetChecked(Mask[size_t(mask)] == 2 || (Mask[size_t(mask)] == 1 && p.ByteAt(at) != 0));
  };
  reduce(cbURed, dmReduceTop, kReduceTop);
  reduce(cbLRed, dmReduceBottom, kReduceBottom);
  // Unlike the reduction, the crack check is on by default: it is unchecked only when all elements
  // share a stored 0.
  auto crack = [&](TCheckBox* b, int32_t mask, int32_t at) {
    b->SetChecked(Mask[size_t(mask)] != 1 || p.ByteAt(at) != 0);
  };
  crack(cbUCrack, dmCrackTop, kCrackTop);
  crack(cbLCrack, dmCrackBottom, kCrackBottom);
  // The stored byte is the list position. A position beyond the list, a missing value and
  // differing values all select the first entry, or none when the list is empty. Example: a stored
  // 4 in a list of 3 selects entry 0.
  auto choice = [&](TComboBox* c, int32_t mask, int32_t at) {
    const int32_t n = c->Items()->Count();
    const int32_t v = p.ByteAt(at);
    if (Mask[size_t(mask)] == 1 && v < n)
      c->SetItemIndex(v);
    else
      c->SetItemIndex(n > 0 ? 0 : -1);
  };
  choice(coUEnv, dmEnvTop, kEnvTop);
  choice(coLEnv, dmEnvBottom, kEnvBottom);
  choice(coUSurf, dmSurfTop, kSurfTop);
  choice(coLSurf, dmSurfBottom, kSurfBottom);
  // x is taken as the outermost direction unless all elements share a stored y.
  const bool topY = Mask[dmPrimaryTop] == 1 && p.ByteAt(kTopOrder) != 0;
  const bool bottomY = Mask[dmPrimaryBottom] == 1 && p.ByteAt(kBottomOrder) != 0;
  rbFx->SetChecked(!topY);
  rbFy->SetChecked(topY);
  rbAx->SetChecked(!bottomY);
  rbAy->SetChecked(bottomY);
  // Called directly so that the picture fits the buttons even if setting them raised no click.
  RadioChange();
  if (code_) {
    const bool concreteSet = Mask[dmConcrete] == 1;
    // Only a concrete shared by all elements is looked up in the list; otherwise the first entry
    // is offered. The steel below follows the same rule.
    const int32_t ci = concreteSet ? code_->SelectMaterialInCombo(concretes_, p.Concrete) : (concretes_.empty() ? -1 : 0);
    coBeton->SetItemIndex(ci);
    const bool steelSet = Mask[dmSteel] == 1;
    const int32_t si = steelSet ? code_->SelectRebarInCombo(steels_, p.RebarSteel) : (steels_.empty() ? -1 : 0);
    coAcel->SetItemIndex(si);
  }

  // Recomputed without comparing records: the test in Refresh sees only a changed record, not a
  // MinimumCovers function replaced since the last showing.
  TReinforcementParamRec shown;
  GetParams(shown);
  RecomputeMinCovers(shown);
  Refresh();
  if (NenValue(lmct) < TopMinimum()) lmct->SetValueExt(TopMinimum());
  if (NenValue(lmcb) < BottomMinimum()) lmcb->SetValueExt(BottomMinimum());
  // Each showing starts as cancelled, so an earlier result cannot be taken for the new one.
  CloseMode = vcmCancel;
  AutoCoverClick();
}

// The array is zeroed first, so without a MinimumCovers function the minimums are 0: the hints
// show a dash and no cover is raised. The record is kept so that Refresh can skip the computation
// while nothing has changed.
void TfrmNENVasPar::RecomputeMinCovers(const TReinforcementParamRec& r) {
  for (float& c : MinCovers) c = 0;
  if (MinimumCovers) MinimumCovers(r, MinCovers);
  lastForMinCovers_ = r;
  haveMinCovers_ = true;
}

double TfrmNENVasPar::TopMinimum() const { return FaceMinimumCovers(MinCovers).Top; }
double TfrmNENVasPar::BottomMinimum() const { return FaceMinimumCovers(MinCovers).Bottom; }

// Reads the controls, brings MinCovers up to date, then updates hints and cover fields. The covers
// belong to the compared record, so a cover changed here leads to one more computation at the next
// call.
void TfrmNENVasPar::Refresh() {
  TReinforcementParamRec r;
  GetParams(r);
  // A byte comparison of whole records; it relies on GetParams zeroing the record, padding
  // included, before filling it.
  if (!haveMinCovers_ || std::memcmp(&r, &lastForMinCovers_, sizeof r) != 0) RecomputeMinCovers(r);
  TMertekObj* unit = GetQuantityObject(kNenVasParThicknessQuantity);
  auto show = [unit](TLabel* l, double v) {
    l->SetCaption(v > 0 ? "\u2265 " + (unit ? unit->FormatValue(v, true) : std::to_string(v)) : "\u2014");
  };
  show(lacct, TopMinimum());
  show(laccb, BottomMinimum());
  // With the box unchecked a cover is only raised, with it checked it always takes the minimum.
  // For a minimum of 0.025, an entered 0.020 becomes 0.025 either way, while 0.035 stays when
  // unchecked and drops to 0.025 when checked.
  if (NenValue(lmct) < TopMinimum() || cbAutoCover->Checked()) lmct->SetValueExt(TopMinimum());
  if (NenValue(lmcb) < BottomMinimum() || cbAutoCover->Checked()) lmcb->SetValueExt(BottomMinimum());
}

// The covers take their minimums before the fields are locked; unchecking the box unlocks them
// with the last values still in place.
void TfrmNENVasPar::AutoCoverClick() {
  Refresh();
  EnableCovers(!cbAutoCover->Checked());
}

void TfrmNENVasPar::EnableCovers(bool on) {
  lmct->SetEnabledAll(on);
  lmcb->SetEnabledAll(on);
}

// Top y adds 2 and bottom y adds 1: x at the top with y at the bottom gives 1, the XY picture; y
// at the top with x at the bottom gives 2, the YX picture.
void TfrmNENVasPar::RadioChange() { FrameBox2->SetImageIndex((rbAy->Checked() ? 1 : 0) + (rbFy->Checked() ? 2 : 0)); }

// Turns the selected list entry into the material number for the record. Returns 0 with no
// selection or no code object, and also for a library entry when add is false.
int32_t TfrmNENVasPar::ChosenMaterial(TComboBox* combo, const std::vector<TDBSzabvanyObj::TComboEntry>& entries,
                                      bool steel, bool add) {
  const int32_t i = combo->ItemIndex();
  if (i < 0 || size_t(i) >= entries.size() || !code_) return 0;
  const int32_t object = entries[size_t(i)].Object;
  // A negative Object carries the number directly, shifted by one so that 0 can be expressed too:
  // -1 gives 0, -5 gives 4. Entries from 0 up are library items, which have to be found or added
  // before they have a number.
  if (object < 0) return -object - 1;
  if (steel) return add ? code_->FindOrAddRebarSteel(object) : 0;
  return add ? code_->FindOrAddLibraryMaterial(object) : 0;
}

// Fills r from scratch; whatever the caller had in it is lost. The result covers only the
// diameters and covers. Thickness, aggregate size and the lists do not affect it: an empty number
// there reads as 0, an unselected class as 0.
bool TfrmNENVasPar::GetParams(TReinforcementParamRec& r) {
  using namespace dutch;
  std::memset(&r, 0, sizeof r);
  bool allFilled = true;
  r.Thickness = float(NenValue(laVast));
  r.SetFloatAt(kAggregate, float(NenValue(laAdalekmeret)));
  auto chosen = [](TComboBox* c) { return uint8_t(c->ItemIndex() < 0 ? 0 : c->ItemIndex()); };
  r.SetByteAt(kEnvTop, chosen(coUEnv));
  r.SetByteAt(kEnvBottom, chosen(coLEnv));
  r.SetByteAt(kSurfTop, chosen(coUSurf));
  r.SetByteAt(kSurfBottom, chosen(coLSurf));
  r.SetByteAt(kReduceTop, cbURed->Checked() ? 1 : 0);
  r.SetByteAt(kReduceBottom, cbLRed->Checked() ? 1 : 0);
  r.SetByteAt(kCrackTop, cbUCrack->Checked() ? 1 : 0);
  r.SetByteAt(kCrackBottom, cbLCrack->Checked() ? 1 : 0);
  r.SetFloatAt(kTopXDiameter, NenReadOptional(lmdxt, allFilled));
  r.SetFloatAt(kTopYDiameter, NenReadOptional(lmdyt, allFilled));
  r.SetFloatAt(kBottomXDiameter, NenReadOptional(lmdxb, allFilled));
  r.SetFloatAt(kBottomYDiameter, NenReadOptional(lmdyb, allFilled));
  r.SetFloatAt(kTopCover, NenReadOptional(lmct, allFilled));
  r.SetFloatAt(kBottomCover, NenReadOptional(lmcb, allFilled));
  r.SetByteAt(kTopOrder, rbFx->Checked() ? 0 : 1);
  r.SetByteAt(kBottomOrder, rbAx->Checked() ? 0 : 1);
  // Has to follow the diameters, covers and layer order, since the centre distances are worked out
  // from the record itself. LayerClashTest relies on them.
  TDBVasParObj::ReinforcementLayerDistances(r);
  r.Concrete = ChosenMaterial(coBeton, concretes_, false, true);
  r.RebarSteel = ChosenMaterial(coAcel, steels_, true, true);
  return allFilled;
}

// Tests in a fixed order and stops at the first failure. Missing selections and aggregate size
// come first and give no message, only the control to focus. Covers come before diameters, because
// the diameter limit is measured against the cover.
bool TfrmNENVasPar::FindInvalidControl(TWinControl*& control) {
  control = nullptr;
  double half = NenValue(laVast) / 2;
  // An empty thickness is replaced by MinThickness, set by the tool. If that is 0 too, half is 0
  // and every cover is out of range.
  if (half == 0) half = MinThickness / 2;
  auto error = [](int32_t text) { ShowError(ProgramText(kNenTextError) + "|" + ProgramText(text)); };
  if (coBeton->ItemIndex() < 0) {
    control = coBeton;
  } else if (!(NenValue(laAdalekmeret) > 0)) {
    control = coAdalekmeret;
  } else if (coAcel->ItemIndex() < 0) {
    control = coAcel;
  } else if (coUEnv->ItemIndex() < 0) {
    control = coUEnv;
  } else if (coLEnv->ItemIndex() < 0) {
    control = coLEnv;
  } else if (coUSurf->ItemIndex() < 0) {
    control = coUSurf;
  } else if (coLSurf->ItemIndex() < 0) {
    control = coLSurf;
  }
  if (control) return true;
  // A cover must lie above 0 and below half the thickness, and must reach the minimum. With
  // thickness 0.2 and minimum 0.025, a cover of 0.02 gives the minimum message and the field is
  // set to 0.025; a cover of 0.1 gives the range message and stays as entered. Both return true,
  // so the user sees the value before pressing OK again.
  auto cover = [&](TLabelMertek* lm, double minimum) {
    const double c = NenValue(lm);
    if (c > 0 && c < half && c < minimum - kNenCoverTolerance) {
      error(kNenTextCoverBelowMinimum);
      lm->SetValueExt(minimum);
      return true;
    }
    if (c <= 0 || c >= half) {
      error(kNenTextCoverRange);
      return true;
    }
    return false;
  };
  if (cover(lmct, TopMinimum())) {
    control = coct;
    return true;
  }
  if (cover(lmcb, BottomMinimum())) {
    control = cocb;
    return true;
  }
  // Tests only the layer chosen as outermost at a face: its diameter must be above 0 and less than
  // twice the cover. With a cover of 0.03, a diameter of 0.06 is refused and 0.05 passes. control
  // is still null on entry, as the earlier failures have returned.
  auto outermost = [&](TLabelMertek* lm, TTmrCombo* co, TLabelMertek* coverLabel) {
    const double d = NenValue(lm);
    if (d >= 2 * NenValue(coverLabel)) {
      error(kNenTextDiameterTooLarge);
      control = co;
    } else if (!(d > 0)) {
      error(kNenTextDiameterNotPositive);
      control = co;
    }
    return control != nullptr;
  };
  if (outermost(rbFx->Checked() ? lmdxt : lmdyt, rbFx->Checked() ? codxt : codyt, lmct)) return true;
  if (outermost(rbAx->Checked() ? lmdxb : lmdyb, rbAx->Checked() ? codxb : codyb, lmcb)) return true;
  return false;
}

// Reads a fresh record and lets FindLayerClash compare the layers, with MinThickness standing in
// for an empty thickness. No clash returns true without a question.
bool TfrmNENVasPar::LayerClashTest() {
  TReinforcementParamRec r;
  GetParams(r);
  double h = NenValue(laVast);
  if (h == 0) h = MinThickness;
  const TLayerClash clash = FindLayerClash(r, h);
  if (clash.Pair == 0) return true;
  // The layers of each pair: 0 x top, 1 x bottom, 2 y top, 3 y bottom.
  static const int32_t kNenPairLayers[6][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}, {0, 3}, {2, 1}};
  // Pair counts from 1, as 0 means no clash. Pair 3, for example, picks row 2, layers 0 and 1: x
  // top and x bottom.
  const auto& layers = kNenPairLayers[clash.Pair - 1];
  TMertekObj* length = GetQuantityObject(kNenVasParThicknessQuantity);
  TMertekObj* diameter = GetQuantityObject(kNenVasParDiameterQuantity);
  auto fmt = [](TMertekObj* unit, double v) { return unit ? unit->FormatValue(v, true) : std::to_string(v); };
  std::string question = ProgramText(kNenTextClash);
  const std::string a = ProgramText(kNenLayerNames[layers[0]]), b = ProgramText(kNenLayerNames[layers[1]]);
  // The text names the two layers in its two %s.
  std::string filled;
  size_t from = 0;
  int32_t used = 0;
  // Replaces at most two placeholders, the first by layer a, the second by layer b. The search
  // goes on behind each placeholder in the original text, so an inserted name is not searched. A
  // text with fewer placeholders just keeps its remainder, appended after the loop.
  for (size_t at = question.find("%s"); at != std::string::npos && used < 2; at = question.find("%s", from)) {
    filled += question.substr(from, at - from) + (used == 0 ? a : b);
    from = at + 2;
    ++used;
  }
  filled += question.substr(from);
  // Shows the failed condition with its numbers: the layers overlap when their centres are closer
  // than the sum of the two radii. Centres at 30 and 40 mm with two 12 mm bars give 10 < 12.
  filled += "\n| " + fmt(length, clash.DistanceA) + " \u2013 " + fmt(length, clash.DistanceB) + " | < (" +
            fmt(diameter, clash.DiameterA) + " + " + fmt(diameter, clash.DiameterB) + ") / 2\n" +
            ProgramText(kNenTextClashAccept);
  return AskYesNo(ProgramText(kNenTextWarning) + "|" + filled, 1);
}

// Cancel leaves without checks. Otherwise Refresh runs first, so that the tests use minimum covers
// belonging to the current inputs; the clash question comes last, only for input that passed the
// other rules.
void TfrmNENVasPar::CheckBeforeClose(bool& canClose) {
  if (ModalResult() == mrCancel) return;
  Refresh();
  TWinControl* control = nullptr;
  if (FindInvalidControl(control)) {
    canClose = false;
    // The modal result is cleared along with canClose, so that the dialog goes on running instead
    // of ending with the refused button.
    SetModalResult(mrNone);
    // The page has to be switched before the focus is set, as a control on a hidden page cannot
    // take it. CanFocus is asked because a cover field may be disabled by the automatic box.
    PageControl1->SetActivePage(NenPageOf(control) == tsReinforcement ? tsReinforcement : tsMaterial);
    ProcessMessages();
    if (control->CanFocus()) control->SetFocus();
    return;
  }
  if (!LayerClashTest()) {
    canClose = false;
    SetModalResult(mrNone);
    PageControl1->SetActivePage(tsReinforcement);
  }
}
