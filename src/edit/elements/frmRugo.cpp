/*
 * Gathers the direction system, stiffnesses and force limits of spring elements in a modal dialog
 * and returns them as a TSpringValues record. Shown loads Def through EnterDefine or Mod through
 * EnterModify, or on a later show rebuilds the rows from Current. SetDirMode is the hub: it
 * presses the mode's radio button, lays out the rows, fills the reference lists or entity texts
 * and refreshes OK. The two reference lists filter each other, so a choice in one refills the
 * other. UpdateOk judges the numbers as they change, and ValuesValid makes the final range check
 * before OK may close the dialog.
 */
#include "edit/elements/frmRugo.h"

#include <algorithm>
#include <array>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kDialogNumber = 35, kHelpContext = 201;
constexpr int32_t kTextCaption = 534, kTextDefine = 227, kTextModify = 228, kTextGlobal = 233, kTextGeometry = 2205,
                  kTextReferences = 2206, kTextElement = 2207, kTextNodes = 2208, kTextDirection = 2209,
                  kTextStiffnesses = 1855, kTextLimits = 2216, kTextLocalX = 2165, kTextRefX = 256, kTextRefZ = 257,
                  kTextPickElement = 2212, kTextPickNodeX = 2210, kTextPickNodeZ = 2211, kTextFollow = 2215,
                  kTextPickUp = 226, kTextNone = 2213, kTextDiffer = 2214, kTextNode = 2217, kTextNoRefTitle = 2218,
                  kTextNoRef = 2219, kTextWarning = 472, kTextWarnCount = 2179, kTextWarnCount2 = 2180;
// Each number is the first of six consecutive texts, one per component; SetCaptions adds the
// component index. The local limit of component 4 is therefore text 2239 + 4 = 2243.
constexpr int32_t kTextGlobalStiffness = 2221, kTextLocalStiffness = 2227, kTextGlobalLimit = 2233,
                  kTextLocalLimit = 2239;
constexpr int32_t kTextBars[3] = {1135, 1136, 1137};
constexpr int32_t kStiffnessQuantity = 24, kRotStiffnessQuantity = 23, kForceQuantity = 30, kMomentQuantity = 31;
constexpr double kLargestStiffness = 1e15, kFieldMaximum = 1e20;
constexpr int kRowsTop = 124, kRowHeight = 28, kStiffnessHeight = 205;
const char* const kAxes[kSpringComponents] = {"x", "y", "z", "xx", "yy", "zz"};

// The box ticked when it is enabled, then hidden (define mode changes every property).
void TickAndHideBox(TCheckBox* b) {
  if (b->Enabled()) b->SetChecked(true);
  b->SetVisible(false);
}

void ShowBoxTicked(TCheckBox* b, bool flag) {
  b->SetChecked(b->Enabled() && flag);
  b->SetVisible(true);
}

TCheckBoxState TriStateOf(int32_t state) {
  return state == -1 ? TCheckBoxState::cbGrayed : state == 1 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
}

// One item that is already selected is no choice, but one item without a selection is: the user
// must still be able to take it.
bool ComboOffersChoice(const TTmrCombo* c) {
  const int n = c->Items()->Count();
  return n > 1 || (n == 1 && c->ItemIndex() < 0);
}

bool Ticked(const TCheckBox* b) { return b->Checked(); }

}  // namespace

TfrmRugo::TfrmRugo(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmRugo");
  HelpContext = kHelpContext;
  DrawBox1->SetVisible(false);
  FormCreate();
}

// Creates the controls once. The row lists filled along the way (refXRow_ to followRow_) are what
// PlaceRows later shows, hides and moves, so the tops given here are provisional. SetCaptions and
// PlaceRows come near the end because they reach the fields and buttons made before them.
void TfrmRugo::FormCreate() {
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(kTextCaption));
  auto radio = [this](TWinControl* parent, const char* name, int x, int y, int w, int32_t text) {
    auto* b = new TRadioButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, w, 20);
    b->SetCaption(ProgramText(text));
    return b;
  };
  auto box = [this](TWinControl* parent, const std::string& name, int x, int y) {
    auto* b = new TCheckBox(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, 18, 18);
    return b;
  };
  auto label = [this](TWinControl* parent, int x, int y, int w, const std::string& text) {
    auto* l = new TLabel(this);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  auto combo = [this](TWinControl* parent, const std::string& name, int x, int y, int w) {
    auto* c = new TTmrCombo(this);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 22);
    return c;
  };
  auto button = [this](const char* name, int x, int y, int w, const std::string& caption) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, w, 25);
    b->SetCaption(caption);
    return b;
  };
  auto* modes = new TPanel(this);
  modes->SetParent(this);
  modes->SetBounds(8, 4, 330, 24);
  modes->SetBevelOuter(TBevelCut::bvNone);
  rbDef = radio(modes, "rbDef", 4, 2, 150, kTextDefine);
  rbMod = radio(modes, "rbMod", 160, 2, 150, kTextModify);
  rbDef->OnClick = [this](TObject*) {
    if (!Visible() || !rbDef->Checked()) return;
    btnOK->SetEnabled(false);
    EnterDefine();
    UpdateOk();
  };
  rbMod->OnClick = [this](TObject*) {
    if (!Visible() || !rbMod->Checked()) return;
    EnterModify();
    UpdateOk();
  };

  gbTipus = new TPanel(this);
  gbTipus->SetName("gbTipus");
  gbTipus->SetParent(this);
  gbTipus->SetBounds(8, 30, 360, 88);
  gbTipus->SetBevelOuter(TBevelCut::bvNone);
  laIrany = label(gbTipus, 4, 2, 300, ProgramText(kTextDirection));
  laIrany->Font().Style |= fsBold;
  rbGlob = radio(gbTipus, "rbGlob", 4, 22, 170, kTextGlobal);
  rbGeo = radio(gbTipus, "rbGeo", 4, 42, 170, kTextGeometry);
  rbRef = radio(gbTipus, "rbRef", 4, 62, 170, kTextReferences);
  rbElem = radio(gbTipus, "rbElem", 180, 22, 176, kTextElement);
  rbCsp = radio(gbTipus, "rbCsp", 180, 42, 176, kTextNodes);
  // settingMode_ is set while SetDirMode presses the buttons itself; without that test such a
  // press could start SetDirMode again from inside.
  for (TRadioButton* r : {rbGlob, rbGeo, rbRef, rbElem, rbCsp})
    r->OnClick = [this, r](TObject*) {
      if (r->Checked() && !settingMode_) SetDirMode(GetDirMode());
    };

  cbLokx = box(this, "cbLokx", 376, 34);
  la_Lokx = label(this, 398, 35, 100, ProgramText(kTextLocalX));
  // Values stores the item index plus one as the direction, so the order of the two items must
  // stay: item 0 gives 1, item 1 gives 2.
  coLokx = combo(this, "coLokx", 376, 56, 110);
  // The spring's first node starts its local x, or the second.
  coLokx->Items()->Add("1 \xE2\x86\x92 2");
  coLokx->Items()->Add("2 \xE2\x86\x92 1");
  coLokx->SetItemFlag(0, 0);
  coLokx->SetItemFlag(1, 1);
  cbLokx->OnClick = [this](TObject*) {
    la_Lokx->SetEnabled(cbLokx->Checked());
    coLokx->SetEnabled(cbLokx->Checked());
    UpdatePickUp();
  };
  // The direction enters the tests for which references qualify, so both lists are refilled; each
  // keeps its choice if that still qualifies.
  coLokx->OnChange = [this](TObject*) {
    RefreshRefX();
    RefreshRefZ();
  };
  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(496, 30, 96, 72);
  // The order matches UpdatePicture: 0 global, 1 and 2 geometry with a point or a vector, 3 to 6
  // the pairs of two references, 7 element, 8 nodes.
  FrameBox1->LoadBitmaps({"RUGO_GLOB", "RUGO_GEOMPONT", "RUGO_GEOMVEKTOR", "RUGO_REFPONTPONT", "RUGO_REFPONTVEKTOR",
                          "RUGO_REFVEKTORPONT", "RUGO_REFVEKTORVEKTOR", "RUGO_ELEMREL", "RUGO_CSPTREL"});
  FrameBox1->SetImageIndex(0);

  // The rows of the local system; PlaceRows puts those of the mode under the radios.
  cbRefx = box(this, "cbRefx", 12, kRowsTop + 2);
  coRefx = combo(this, "coRefx", 34, kRowsTop, 330);
  btnRefx = button("btnRefx", 372, kRowsTop - 1, 120, ProgramText(kTextRefX));
  refXRow_ = {cbRefx, coRefx, btnRefx};
  cbRefz = box(this, "cbRefz", 12, kRowsTop + 2);
  coRefz = combo(this, "coRefz", 34, kRowsTop, 330);
  btnRefz = button("btnRefz", 372, kRowsTop - 1, 120, ProgramText(kTextRefZ));
  refZRow_ = {cbRefz, coRefz, btnRefz};
  // Owner-drawn: the short name in the edit part, the coordinates in
  // aligned columns in the list.
  for (TTmrCombo* c : {coRefx, coRefz}) {
    c->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    c->SetColumns("[][][]");
  }
  cbRefx->OnClick = [this](TObject*) {
    SetDirMode(GetDirMode());
    UpdatePickUp();
  };
  cbRefz->OnClick = cbRefx->OnClick;
  // Each list is filtered by the choice in the other, so a new x reference refills the z list, and
  // a new z reference the x list below.
  coRefx->OnChange = [this](TObject*) {
    RefreshRefZ();
    UpdatePicture();
  };
  coRefz->OnChange = [this](TObject*) {
    RefreshRefX();
    UpdatePicture();
  };
  btnRefx->OnClick = [this](TObject*) { Close(rcaPickRefX); };
  btnRefz->OnClick = [this](TObject*) { Close(rcaPickRefZ); };
  cbEx = box(this, "cbEx", 12, kRowsTop + 2);
  btnEx = button("btnEx", 34, kRowsTop - 1, 160, ProgramText(kTextPickElement));
  laEx = label(this, 204, kRowsTop + 3, 300, "");
  laEx->Font().Style |= fsBold;
  entityXRow_ = {cbEx, btnEx, laEx};
  cbEz = box(this, "cbEz", 12, kRowsTop + 2);
  btnEz = button("btnEz", 34, kRowsTop - 1, 160, ProgramText(kTextPickNodeZ));
  laEz = label(this, 204, kRowsTop + 3, 300, "");
  laEz->Font().Style |= fsBold;
  entityZRow_ = {cbEz, btnEz, laEz};
  cbFoll = box(this, "cbFoll", 12, kRowsTop + 2);
  cbFollowGeo = new TCheckBox(this);
  cbFollowGeo->SetName("cbFollowGeo");
  cbFollowGeo->SetParent(this);
  cbFollowGeo->SetBounds(34, kRowsTop + 1, 400, 20);
  cbFollowGeo->SetCaption(ProgramText(kTextFollow));
  cbFollowGeo->SetAllowGrayed(true);
  followRow_ = {cbFoll, cbFollowGeo};
  cbEx->OnClick = [this](TObject*) {
    btnEx->SetEnabled(cbEx->Checked());
    UpdatePickUp();
  };
  cbEz->OnClick = [this](TObject*) {
    btnEz->SetEnabled(cbEz->Checked());
    UpdatePickUp();
  };
  cbFoll->OnClick = [this](TObject*) {
    cbFollowGeo->SetEnabled(cbFoll->Checked());
    // Ticking cbFoll asks for one value for the springs, so a greyed state, which stands for
    // differing ones, becomes a tick.
    if (cbFollowGeo->Enabled() && cbFollowGeo->State() == TCheckBoxState::cbGrayed) cbFollowGeo->SetChecked(true);
    UpdatePickUp();
  };
  // One button serves two modes: the element in mode 3 and the first node in mode 4. The dialog
  // ends with mrOk in both, so CloseAction must carry the difference.
  btnEx->OnClick = [this](TObject*) {
    const int32_t m = GetDirMode();
    if (m == 3) CloseAction = rcaPickElement;
    else if (m == 4) CloseAction = rcaPickNodeX;
    SetModalResult(mrOk);
  };
  btnEz->OnClick = [this](TObject*) { Close(rcaPickNodeZ); };

  // The stiffness column and, 28 pixels right of its combos, the limit column.
  pnlMerev = new TPanel(this);
  pnlMerev->SetName("pnlMerev");
  pnlMerev->SetParent(this);
  pnlMerev->SetBounds(8, kRowsTop, 584, kStiffnessHeight);
  pnlMerev->SetBevelOuter(TBevelCut::bvNone);
  laMerevseg = label(pnlMerev, 4, 4, 250, ProgramText(kTextStiffnesses));
  laMerevseg->Font().Style |= fsBold;
  laHatar = label(pnlMerev, 316, 4, 250, ProgramText(kTextLimits));
  laHatar->Font().Style |= fsBold;
  // Builds one flag box, label and combo and ties them together. The shared tag is the component
  // number counted from 1; ValuesValid uses tag - 1 to find the limit box that belongs to a field.
  auto field = [&](const std::string& name, int x, int y, int labelWidth, int comboWidth, int32_t tag,
                   TCheckBox*& flag, TTmrCombo*& c) {
    flag = box(pnlMerev, "cb" + name, x, y + 2);
    flag->Tag = tag;
    c = combo(pnlMerev, "co" + name, x + 22 + labelWidth, y, comboWidth);
    c->Tag = tag;
    auto* l = new TLabelMertek(this);
    l->SetName("lm" + name);
    l->SetParent(pnlMerev);
    l->SetBounds(x + 22, y + 3, labelWidth, 16);
    l->SetSister(c);
    l->SetFlagBox(flag);
    l->Tag = tag;
    l->SetDefPrecision(4);
    l->SetMinValue(0);
    l->SetMaxValue(kFieldMaximum);
    return l;
  };
  // Components 0 to 2 are the displacements and take the stiffness and force units; 3 to 5 are the
  // rotations, with the rotational stiffness and moment units. The rows run from y 28 to 168 in
  // steps of 28 and fit the panel's 205 pixels.
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    const int y = 28 + 28 * int(k);
    const int32_t tag = int32_t(k) + 1;
    Stiffness[k] = field(std::string("_R") + kAxes[k], 4, y, 120, 140, tag, StiffnessBox[k], StiffnessCombo[k]);
    Stiffness[k]->SetMertek(GetQuantityObject(k < 3 ? kStiffnessQuantity : kRotStiffnessQuantity));
    Limit[k] = field(std::string("_RH") + kAxes[k], 314, y, 100, 140, tag, LimitBox[k], LimitCombo[k]);
    Limit[k]->SetMertek(GetQuantityObject(k < 3 ? kForceQuantity : kMomentQuantity));
    // LimitClicked moves the focus itself, once UpdateOk has enabled the combo.
    Limit[k]->FlagFocus = false;
    Stiffness[k]->OnFlagClick = [this](TObject*) {
      UpdatePickUp();
      UpdateOk();
    };
    Stiffness[k]->OnComboChange = [this](TObject*) { UpdateOk(); };
    Stiffness[k]->OnComboUpdate = [this](TObject*) { UpdateOk(); };
    Limit[k]->OnFlagClick = [this, k](TObject*) { LimitClicked(k); };
    Limit[k]->OnComboChange = [this](TObject*) { UpdateOk(); };
    Limit[k]->OnComboUpdate = [this, k](TObject*) {
      UpdateOk();
      // No limit of 0 or less: the box goes off.
      if (Limit[k]->HasSisterText() && Limit[k]->ValueExt() <= 0 && LimitBox[k]->Checked()) {
        LimitBox[k]->SetChecked(false);
        LimitClicked(k);
      }
    };
  }
  SetCaptions(true);
  btnFelvesz = button("btnFelvesz", 8, 0, 110, ProgramText(kTextPickUp));
  btnFelvesz->OnClick = [this](TObject*) { Close(rcaPickUp); };
  btnOK->OnClick = [this](TObject*) { CloseAction = rcaOk; };
  btnCancel->OnClick = [this](TObject*) { CloseAction = rcaCancel; };
  SetClientWidth(600);
  PlaceRows(0);
  CloseAction = rcaCancel;
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  // The range check applies to OK alone. A pick also closes with mrOk, but half-filled fields must
  // not stop it, which is why CloseAction is tested too.
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose && ModalResult() == mrOk && CloseAction == rcaOk) canClose = ValuesValid();
  };
}

void TfrmRugo::Close(uint8_t action) {
  CloseAction = action;
  SetModalResult(mrOk);
}

// On a later show Def and Mod are not loaded again: SetDirMode with the current mode rebuilds the
// lists and texts from Current, so the numbers already entered stay. The first show goes through
// EnterDefine or EnterModify.
void TfrmRugo::Shown() {
  if (coLokx->Items()->Count() == 0) {
    coLokx->Items()->Add("1 \xE2\x86\x92 2");
    coLokx->Items()->Add("2 \xE2\x86\x92 1");
    coLokx->SetItemFlag(0, 0);
    coLokx->SetItemFlag(1, 1);
  }
  if (Mode == 0) {
    btnOK->SetEnabled(false);
    if (Reshown) {
      SetDirMode(GetDirMode());
    } else {
      EnterDefine();
      rbDef->SetChecked(true);
      if (WarnCount > 0 && !CountWarned) {
        ShowWarning(ProgramText(kTextWarning) + "|" +
                        texts::Fmt(ProgramText(kTextWarnCount) + " " + ProgramText(kTextWarnCount2), WarnCount),
                    0);
        CountWarned = true;
      }
    }
    UpdateOk();
  } else if (Reshown) {
    SetDirMode(GetDirMode());
  } else {
    EnterModify();
    rbMod->SetChecked(true);
  }
  if (btnOK->Enabled() && btnOK->CanFocus()) btnOK->SetFocus();
  else if (btnCancel->CanFocus()) btnCancel->SetFocus();
  UpdatePicture();
}

int32_t TfrmRugo::StartItem() const { return coLokx->ItemIndex(); }

// ---- modes ----

void TfrmRugo::EnterDefine() {
  Mode = 0;
  coLokx->SetItemIndex(Def.LocalX);
  // The one number ElementOrNodeX fills both the element and the first node; the direction mode
  // decides later which of the two is read.
  Current = {Def.RefX, Def.RefZ, Def.ElementOrNodeX, Def.ElementOrNodeX, Def.NodeZ, Def.ElementKind, Def.Follow};
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    Stiffness[k]->SetItemIndex(Def.StiffnessItems[k]);
    Limit[k]->SetItemIndex(Def.LimitItems[k]);
  }
  gbTipus->SetEnabled(true);
  laIrany->SetEnabled(true);
  rbGlob->SetEnabled(true);
  for (TCheckBox* b : {cbRefx, cbRefz, cbLokx, cbEx, cbEz, cbFoll}) TickAndHideBox(b);
  for (TCheckBox* b : StiffnessBox) TickAndHideBox(b);
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) LimitBox[k]->SetState(TriStateOf(Def.LimitStates[k]));
  // Needs the stiffness items and the box states set above: a limit whose stiffness is empty or 0
  // is unticked and emptied here.
  UpdateLimits();
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) Stiffness[k]->SetEnabledAll(StiffnessBox[k]->Checked());
  rbGeo->SetEnabled(HasReferences);
  rbRef->SetEnabled(HasReferences);
  rbElem->SetEnabled(HasElements);
  rbCsp->SetEnabled(HasNodes);
  // Gathered before SetDirMode, which filters the reference lists against these lines.
  if (Model) Springs = SpringCheckLines(*Model, 0);
  SetDirMode(Def.DirMode);
  UpdatePickUp();
}

// The direction system itself is fixed in this mode: gbTipus is disabled, and SetDirMode enables
// no radio button but the current one. The change boxes start ticked for a single selection only,
// and those the direction mode does not use are hidden.
void TfrmRugo::EnterModify() {
  Mode = 1;
  coLokx->SetItemIndex(Mod.LocalX);
  gbTipus->SetEnabled(false);
  laIrany->SetEnabled(false);
  ShowBoxTicked(cbLokx, SingleSelection);
  cbLokx->OnClick(cbLokx);
  ShowBoxTicked(cbFoll, SingleSelection);
  cbFoll->OnClick(cbFoll);
  const int32_t mode = Mod.DirMode;
  Current = {Mod.RefX, Mod.RefZ, 0, 0, Mod.NodeZ, Mod.ElementKind, Mod.Follow};
  if (mode == 3) Current.Element = Mod.ElementOrNodeX;
  else Current.NodeX = Mod.ElementOrNodeX;
  auto rule = [this](TCheckBox* b, bool used) {
    if (used) ShowBoxTicked(b, SingleSelection);
    else b->SetVisible(false);
  };
  rule(cbRefx, mode == 2);
  rule(cbRefz, mode == 1 || mode == 2);
  rule(cbEx, mode == 3 || mode == 4);
  rule(cbEz, mode == 4);
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    Stiffness[k]->SetItemIndex(Mod.StiffnessItems[k]);
    ShowBoxTicked(StiffnessBox[k], SingleSelection);
    Stiffness[k]->SetEnabledAll(StiffnessBox[k]->Checked());
    LimitBox[k]->SetState(TriStateOf(Mod.LimitStates[k]));
  }
  UpdateLimits();
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) Limit[k]->SetItemIndex(Mod.LimitItems[k]);
  SetDirMode(mode);
  if (Model) Springs = SpringCheckLines(*Model, 1);
  UpdatePickUp();
}

// 0 global, 1 geometry, 2 references, 3 element, 4 nodes, and -1 when none is pressed. These are
// the dialog's own numbers; Values converts them for the record.
int32_t TfrmRugo::GetDirMode() const {
  if (rbCsp->Checked()) return 4;
  if (rbElem->Checked()) return 3;
  if (rbRef->Checked()) return 2;
  if (rbGlob->Checked()) return 0;
  if (rbGeo->Checked()) return 1;
  return -1;
}

void TfrmRugo::SetCaptions(bool global) {
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    Stiffness[k]->SetCaption(ProgramText((global ? kTextGlobalStiffness : kTextLocalStiffness) + int32_t(k)));
    Limit[k]->SetCaption(ProgramText((global ? kTextGlobalLimit : kTextLocalLimit) + int32_t(k)));
  }
}

// Stacks the rows of the mode from kRowsTop down and puts the stiffness panel and the buttons
// below them. Mode 2: x row at 124, z row at 154, panel at 182, client height 182 + 205 + 42 =
// 429. Mode 4: rows at 124 and 152, the follow row at 176 and the panel at 202.
void TfrmRugo::PlaceRows(int32_t mode) {
  auto row = [](const std::vector<TControl*>& controls, bool shown, int top) {
    for (TControl* c : controls) {
      c->SetVisible(shown);
      // The boxes sit two pixels lower than the combos and buttons.
      const int dy = dynamic_cast<TCheckBox*>(c) && c->Width() == 18 ? 2 : dynamic_cast<TLabel*>(c) ? 3 : 0;
      c->SetTop(top + dy);
    }
  };
  int top = kRowsTop;
  const bool refX = mode == 2, refZ = mode == 1 || mode == 2, entityX = mode == 3 || mode == 4, entityZ = mode == 4;
  row(refXRow_, refX, top);
  if (refX) top += kRowHeight + 2;
  row(refZRow_, refZ, top);
  if (refZ) top += kRowHeight;
  row(entityXRow_, entityX, top);
  if (entityX) top += kRowHeight;
  row(entityZRow_, entityZ, top);
  if (entityZ) top += kRowHeight;
  row(followRow_, entityZ, top - 4);
  if (entityZ) top += kRowHeight - 6;
  // Define mode changes every property: no change boxes.
  if (Mode == 0)
    for (TCheckBox* b : {cbRefx, cbRefz, cbEx, cbEz, cbFoll}) b->SetVisible(false);
  pnlMerev->SetTop(top);
  const int group = top + kStiffnessHeight;
  // OK and Cancel keep to the bottom edge: placed once the height is set.
  SetClientHeight(group + 42);
  btnFelvesz->SetTop(group + 8);
  btnOK->SetBounds(412, group + 8, 82, 25);
  btnCancel->SetBounds(506, group + 8, 82, 25);
}

// Switches the dialog to direction mode m. A mode outside -1 to 4, or one whose references,
// elements or nodes are not available, is ignored and leaves everything as it was. Calling it with
// the current mode is how other methods refresh the rows.
void TfrmRugo::SetDirMode(int32_t m) {
  if (m < -1 || m > 4) return;
  if ((m == 1 || m == 2) && !HasReferences) return;
  if (m == 3 && !HasElements) return;
  if (m == 4 && !HasNodes) return;
  settingMode_ = true;
  const std::pair<TRadioButton*, int32_t> radios[] = {{rbGlob, 0}, {rbGeo, 1}, {rbRef, 2}, {rbElem, 3}, {rbCsp, 4}};
  const bool available[5] = {true, HasReferences, HasReferences, HasElements, HasNodes};
  for (const auto& [r, mode] : radios) {
    r->SetChecked(mode == m);
    r->SetEnabled((mode == m || Mode == 0) && available[mode]);
  }
  settingMode_ = false;
  PlaceRows(m);
  SetCaptions(m == 0);
  bool refused = false;
  switch (m) {
    case 1: {
      // Cleared before FillRefZ, because the z filter reads the chosen x reference, and this mode
      // has none.
      coRefx->SetItemIndex(-1);
      FillRefZ();
      const int i = IndexOfRefZ(Current.RefZ);
      coRefz->SetItemIndex(i >= 0 ? i : Mode == 0 && coRefz->Items()->Count() > 0 ? 0 : -1);
      refused = coRefz->Items()->Count() == 0;
      if (!refused) {
        const bool on = Mode == 0 || cbRefz->Checked();
        coRefz->SetEnabled(on);
        btnRefz->SetEnabled(on);
      }
      break;
    }
    case 2:
      // An old z choice would narrow the x list, which FillBothReferences fills first.
      coRefz->SetItemIndex(-1);
      refused = !FillBothReferences();
      break;
    case 3:
    case 4: ShowEntities(); break;
    default: break;
  }
  // RefuseReferences goes on to SetDirMode(0), which fills no list and so cannot be refused in
  // turn. Returning here keeps the refused mode out of Def.DirMode.
  if (refused) {
    RefuseReferences();
    return;
  }
  if (Mode == 0 && m != -1) Def.DirMode = m;
  UpdateOk();
  UpdatePicture();
  Invalidate();
}

void TfrmRugo::RefuseReferences() {
  ShowError(ProgramText(kTextNoRefTitle) + "|" + ProgramText(kTextNoRef));
  SetDirMode(0);
}

// The lists depend on each other, so they are settled in steps: x filled with no z chosen, z
// filled to fit the x choice, then x filled again to fit z. If either list ends up empty the
// result is false, and the caller falls back to the global system.
bool TfrmRugo::FillBothReferences() {
  FillRefX();
  int i = IndexOfRefX(Current.RefX);
  coRefx->SetItemIndex(i >= 0 ? i : Mode == 0 && coRefx->Items()->Count() > 0 ? 0 : -1);
  FillRefZ();
  i = IndexOfRefZ(Current.RefZ);
  coRefz->SetItemIndex(i >= 0 ? i : Mode == 0 && coRefz->Items()->Count() > 0 ? 0 : -1);
  if (coRefz->ItemIndex() >= 0) RefreshRefX();
  if (coRefx->Items()->Count() == 0 || coRefz->Items()->Count() == 0) return false;
  const bool z = ComboOffersChoice(coRefz) && (Mode == 0 || cbRefz->Checked());
  btnRefz->SetEnabled(z);
  coRefz->SetEnabled(z);
  const bool x = ComboOffersChoice(coRefx) && (Mode == 0 || cbRefx->Checked());
  btnRefx->SetEnabled(x);
  coRefx->SetEnabled(x);
  UpdatePicture();
  return true;
}

// The captions set here are also state: UpdateOk compares them with the texts for none and
// differing to see whether an element or node is still needed.
void TfrmRugo::ShowEntities() {
  const int32_t m = GetDirMode();
  if (m == 3) {
    btnEx->SetCaption(ProgramText(kTextPickElement));
    laEx->SetCaption(Current.ElementKind == -1 ? ProgramText(kTextDiffer)
                                               : EntityText(Current.Element, false, Current.ElementKind));
  } else {
    btnEx->SetCaption(ProgramText(kTextPickNodeX));
    laEx->SetCaption(EntityText(Current.NodeX, true, 0));
    laEz->SetCaption(EntityText(Current.NodeZ, true, 0));
    cbFollowGeo->SetState(TriStateOf(Current.Follow));
    cbFollowGeo->SetEnabled(Mode == 0 || cbFoll->Checked());
    btnEz->SetEnabled(Mode == 0 || cbEz->Checked());
  }
  btnEx->SetEnabled(Mode == 0 || cbEx->Checked());
}

// An index of 0 reads as none and a negative one as differing. Otherwise a node shows its index,
// while a line (elementKind 0) or a surface shows its element number. An index beyond the table or
// a kind without a text gives an empty string.
std::string TfrmRugo::EntityText(int32_t index, bool node, int32_t elementKind) const {
  if (index == 0) return ProgramText(kTextNone);
  if (index < 0) return ProgramText(kTextDiffer);
  if (node) return texts::Fmt(ProgramText(kTextNode), index);
  if (!Model) return std::string();
  if (elementKind == 0) {
    if (index > Model->Lines().Count()) return std::string();
    const uint8_t kind = Model->Lines().GetKind(index);
    if (kind > lkRib) return std::string();
    return texts::Fmt(ProgramText(kTextBars[kind]), int32_t(Model->Lines().Attr(index).ElementNumber));
  }
  if (index > Model->Surfaces().Count()) return std::string();
  const TSurfaceRec& s = Model->Surfaces().Surface(index);
  const uint8_t kind = s.Kind;
  const int32_t text = kind == 1 || kind == 2 ? 1628 : kind == 3 ? 1629 : kind == 4 ? 1630 : 0;
  return text ? texts::Fmt(ProgramText(text), int32_t(s.ElementNumber)) : std::string();
}

// ---- references ----

void TfrmRugo::FillReferences(TTmrCombo* combo, std::vector<int32_t>& numbers, bool x, bool all) {
  // The model's references count from 1. The numbers list must stay parallel to the combo's items,
  // because ChosenRefX, ChosenRefZ and the IndexOf methods use one index for both. With all set,
  // the filter is skipped.
  combo->Items()->Clear();
  numbers.clear();
  if (!Model) return;
  const int32_t mode = GetDirMode();
  for (int64_t r = 1; r <= Model->References().Count(); ++r) {
    const int32_t ref = int32_t(r);
    if (!all && !(x ? RefXQualifies(mode, ref) : RefZQualifies(mode, ref))) continue;
    TReferenceRec rec{};
    Model->References().GetReference(r, rec);
    std::string text;
    ReferenceItemText(r, text);
    const int i = combo->Items()->Add(text);
    combo->SetItemId(i, ref);
    // The flag is 1 for a vector and 0 otherwise, and UpdatePicture adds it into the picture
    // index; the mask leaves the top bit of Kind out of the comparison.
    combo->SetItemFlag(i, (rec.Kind & 0x7F) == rkVector ? 1 : 0);
    numbers.push_back(ref);
  }
  combo->AdjustDropDownWidth();
}

void TfrmRugo::FillRefX() { FillReferences(coRefx, RefXNumbers, true, false); }

// With two references wanted and no x chosen yet there is nothing to fit z to, so all references
// are listed.
void TfrmRugo::FillRefZ() {
  const bool xRow = GetDirMode() == 2;
  FillReferences(coRefz, RefZNumbers, false, xRow && ChosenRefX() <= 0);
}

bool TfrmRugo::RefXQualifies(int32_t, int32_t reference) const {
  return Model && RefXQualifiesFor(*Model, Springs, StartItem(), reference, ChosenRefZ(), Model->ModelTolerance());
}

bool TfrmRugo::RefZQualifies(int32_t mode, int32_t reference) const {
  return Model && RefZQualifiesFor(*Model, Springs, StartItem(), reference, mode == 2, ChosenRefX(), Mode);
}

int32_t TfrmRugo::IndexOfRefX(int32_t reference) const {
  const auto it = std::find(RefXNumbers.begin(), RefXNumbers.end(), reference);
  return it == RefXNumbers.end() ? -1 : int32_t(it - RefXNumbers.begin());
}

int32_t TfrmRugo::IndexOfRefZ(int32_t reference) const {
  const auto it = std::find(RefZNumbers.begin(), RefZNumbers.end(), reference);
  return it == RefZNumbers.end() ? -1 : int32_t(it - RefZNumbers.begin());
}

int32_t TfrmRugo::ChosenRefX() const {
  const int i = coRefx->ItemIndex();
  return i >= 0 && size_t(i) < RefXNumbers.size() ? RefXNumbers[size_t(i)] : 0;
}

int32_t TfrmRugo::ChosenRefZ() const {
  const int i = coRefz->ItemIndex();
  return i >= 0 && size_t(i) < RefZNumbers.size() ? RefZNumbers[size_t(i)] : 0;
}

// The choice is remembered by reference number, since its index may move: with 5 chosen from {2,
// 5, 7} and a refill to {5, 7}, the index goes from 1 to 0. If 5 no longer qualifies the first
// item is taken, or -1 with an empty list.
void TfrmRugo::RefreshRefX() {
  if (GetDirMode() != 2) return;
  const int32_t chosen = ChosenRefX();
  FillRefX();
  const int i = IndexOfRefX(chosen);
  coRefx->SetItemIndex(i >= 0 ? i : coRefx->Items()->Count() > 0 ? 0 : -1);
}

void TfrmRugo::RefreshRefZ() {
  const int32_t m = GetDirMode();
  if (m != 1 && m != 2) return;
  const int32_t chosen = ChosenRefZ();
  FillRefZ();
  const int i = IndexOfRefZ(chosen);
  coRefz->SetItemIndex(i >= 0 ? i : coRefz->Items()->Count() > 0 ? 0 : -1);
}

bool TfrmRugo::CheckNodeX(int32_t node) const {
  return Model && NodeQualifiesFor(*Model, Springs, StartItem(), node, Current.NodeZ);
}

bool TfrmRugo::CheckNodeZ(int32_t node) const {
  return Model && NodeQualifiesFor(*Model, Springs, StartItem(), node, Current.NodeX);
}

// ---- the fields ----

void TfrmRugo::LimitClicked(size_t k) {
  // UpdateOk comes first, as it enables the limit's combo, which must be enabled to take the
  // focus. Unticking empties the field, so that no old number is left behind a closed box.
  UpdateOk();
  if (LimitBox[k]->Checked()) {
    if (LimitCombo[k]->Enabled() && LimitCombo[k]->CanFocus()) LimitCombo[k]->SetFocus();
  } else {
    Limit[k]->SetItemIndex(-1);
    Limit[k]->ClearSisterText();
  }
}

// A limit needs a positive stiffness that is being set; without one its box is disabled and
// unticked and its field emptied. These changes can run handlers that lead back here or to
// UpdateOk, and updating_ stops both.
void TfrmRugo::UpdateLimits() {
  if (updating_) return;
  updating_ = true;
  bool any = false;
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    const bool stiff = Stiffness[k]->HasSisterText() && Stiffness[k]->ValueExt() > 0;
    const bool allowed = stiff && (Mode == 0 || StiffnessBox[k]->Checked());
    LimitBox[k]->SetEnabled(allowed);
    if (!allowed) {
      if (LimitBox[k]->State() != TCheckBoxState::cbUnchecked) LimitBox[k]->SetChecked(false);
      if (Limit[k]->HasSisterText()) {
        Limit[k]->SetValueExt(0);
        Limit[k]->ClearSisterText();
      }
    }
    Limit[k]->SetEnabledAll(LimitBox[k]->Checked() && allowed);
    any = any || LimitBox[k]->State() != TCheckBoxState::cbUnchecked;
  }
  laHatar->SetEnabled(any);
  updating_ = false;
}

// The element and node boxes count only in the modes that show them, as a tick may remain on a
// hidden box.
void TfrmRugo::UpdatePickUp() {
  bool any = Ticked(cbRefx) || Ticked(cbRefz) || Ticked(cbLokx);
  for (TCheckBox* b : StiffnessBox) any = any || Ticked(b);
  const int32_t m = GetDirMode();
  if (m == 3) any = any || Ticked(cbEx);
  if (m == 4) any = any || Ticked(cbEx) || Ticked(cbEz) || Ticked(cbFoll);
  btnFelvesz->SetEnabled(any);
}

// With a reference missing the index stays -1 and the old picture remains. An x vector with a z
// point gives 3 + 2 * 1 + 0 = 5, RUGO_REFVEKTORPONT.
void TfrmRugo::UpdatePicture() {
  int32_t index = -1;
  switch (GetDirMode()) {
    case 0: index = 0; break;
    case 1:
      if (coRefz->ItemIndex() >= 0) index = 1 + coRefz->GetItemFlag(coRefz->ItemIndex());
      break;
    case 2:
      if (coRefx->ItemIndex() >= 0 && coRefz->ItemIndex() >= 0)
        index = 3 + 2 * coRefx->GetItemFlag(coRefx->ItemIndex()) + coRefz->GetItemFlag(coRefz->ItemIndex());
      break;
    case 3: index = 7; break;
    case 4: index = 8; break;
    default: break;
  }
  if (index >= 0) {
    FrameBox1->SetImageIndex(index);
    FrameBox1->Invalidate();
  }
}

void TfrmRugo::UpdateOk() {
  if (updating_) return;
  bool ok = true;
  double sum = 0;
  bool allTicked = true;
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    const TLabelMertek* f = Stiffness[k];
    const bool ticked = StiffnessBox[k]->Checked() && StiffnessBox[k]->Enabled();
    allTicked = allTicked && StiffnessBox[k]->Checked();
    // The negated comparison also refuses a value that is not a number.
    if (f->Visible() && ticked && f->HasSisterText() && !(f->ValueExt() >= 0)) ok = false;
    if (f->HasSisterText()) sum += f->ValueExt();
  }
  // A spring with no stiffness at all is refused, but only where the fields tell the whole story:
  // in define mode or with all six boxes ticked. In modify mode with x alone ticked and set to 0,
  // the other components may still be stiff.
  if (ok && sum == 0 && (Mode == 0 || allTicked)) ok = false;
  // Runs before the limit check because it unticks limit boxes that are no longer allowed; one of
  // those must not hold OK back.
  UpdateLimits();
  for (size_t k = 0; k < size_t(kSpringComponents); ++k)
    if (LimitBox[k]->Checked() && !Limit[k]->HasSisterText()) ok = false;
  const int32_t m = GetDirMode();
  auto unset = [](const TLabel* l) {
    return l->Caption() == ProgramText(kTextNone) || l->Caption() == ProgramText(kTextDiffer);
  };
  if (m == 3 && unset(laEx)) ok = false;
  if (m == 4 && (unset(laEx) || unset(laEz))) ok = false;
  btnOK->SetEnabled(ok);
}

double TfrmRugo::LargestValue(const TLabelMertek* field) {
  const TMertekObj* q = field ? field->Mertek() : nullptr;
  return q ? q->NearestDecade(kLargestStiffness) : kLargestStiffness;
}

// Stops at the first field that fails and focuses it. Hidden or disabled fields and unticked
// limits pass. An empty field fails with the focus as its only sign; one that is too large also
// brings a message with the maximum. Limits are held to the same rule as stiffnesses.
bool TfrmRugo::ValuesValid() {
  auto usable = [](const TControl* c) { return c->Enabled() && c->Visible(); };
  auto check = [this, &usable](TLabelMertek* f, TTmrCombo* c, bool limit) {
    if (!usable(f) || !usable(c)) return true;
    if (limit && !LimitBox[size_t(f->Tag - 1)]->Checked()) return true;
    const bool empty = !f->HasSisterText();
    const double maximum = LargestValue(f);
    // The relative margin of 1e-12 keeps rounding from refusing the maximum itself.
    if (!empty && f->ValueExt() <= maximum * (1 + 1e-12)) return true;
    if (c->CanFocus()) c->SetFocus();
    if (!empty) {
      const TMertekObj* q = f->Mertek();
      ShowError(ExpandLetterEscapes(f->Caption(), true) + "|" + (q ? q->FormatValue(maximum, true) : ""));
    }
    return false;
  };
  for (size_t k = 0; k < size_t(kSpringComponents); ++k)
    if (!check(Stiffness[k], StiffnessCombo[k], false) || !check(Limit[k], LimitCombo[k], true)) return false;
  return true;
}

TSpringValues TfrmRugo::Values() const {
  TSpringValues v;
  v.Mode = Mode;
  const bool define = Mode == 0;
  TLineAttrRec& r = v.Record;
  const int32_t mode = GetDirMode();
  v.DirUnchanged = mode < 0;
  if (!v.DirUnchanged) {
    r.Spring.SystemKind = uint8_t(SpringDialogToDirMode(mode));
    // Mode 3 covers both lines and surfaces, which the record keeps apart as system kinds 3 and 4.
    // With any other ElementKind, such as -1 for a mixture, the direction is reported as
    // unchanged.
    if (mode == 3) {
      if (Current.ElementKind == 0) r.Spring.SystemKind = 3;
      else if (Current.ElementKind == 1) r.Spring.SystemKind = 4;
      else v.DirUnchanged = true;
    }
  }
  if ((Ticked(cbLokx) || define) && coLokx->ItemIndex() >= 0) r.Direction = uint8_t(coLokx->ItemIndex() + 1);
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    const TLabelMertek* f = Stiffness[k];
    // In modify mode an unticked or empty component goes out as -1, which no entered stiffness
    // should equal, as the fields have a minimum of 0.
    const bool given = define || (StiffnessBox[k]->Checked() && f->HasSisterText());
    r.Spring.Stiffness[k] = given ? float(f->ValueExt()) : -1.0f;
    float limit = -1;
    // For a component being set, an unticked limit box gives 0; the -1 stays where the component
    // itself is not being set.
    if (StiffnessBox[k]->Checked() || define)
      limit = LimitBox[k]->Checked() && Limit[k]->HasSisterText() ? float(Limit[k]->ValueExt()) : 0.0f;
    r.Spring.Limits[k] = limit;
  }
  if (v.DirUnchanged) return v;
  switch (r.Spring.SystemKind) {
    case 0: r.ZReference = define || Ticked(cbRefz) ? ChosenRefZ() : 0; break;
    case 2:
      r.ZReference = define || Ticked(cbRefz) ? ChosenRefZ() : 0;
      r.Spring.XReference = define || Ticked(cbRefx) ? ChosenRefX() : 0;
      break;
    case 3:
    case 4:
      r.Spring.Ref1 = define || Ticked(cbEx) ? Current.Element : 0;
      r.Spring.Ref2 = 0;
      break;
    case 5:
      if (define) {
        r.Spring.Ref1 = Current.NodeX;
        r.Spring.Ref2 = Current.NodeZ;
        v.FollowUnchanged = cbFollowGeo->State() == TCheckBoxState::cbGrayed;
        r.Spring.FollowsGeometry = cbFollowGeo->Checked() ? 1 : 0;
      } else {
        r.Spring.Ref1 = Ticked(cbEx) ? Current.NodeX : 0;
        r.Spring.Ref2 = Ticked(cbEz) ? Current.NodeZ : 0;
        // A greyed or disabled follow box gives no value to write, and FollowUnchanged says so,
        // since FollowsGeometry is 0 in that case just as for an unticked box.
        v.FollowUnchanged = cbFollowGeo->State() == TCheckBoxState::cbGrayed || !cbFollowGeo->Enabled();
        r.Spring.FollowsGeometry = cbFollowGeo->Checked() && Ticked(cbFoll) ? 1 : 0;
      }
      break;
    default: break;
  }
  return v;
}
