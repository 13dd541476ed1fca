/*
 * Runs the dialog for a line load on a bar: three force components at a start and an end point,
 * their direction system, the load's shape, its position by length or ratio, and a live sketch.
 * Build makes the controls, FormCreate gives them texts, quantities and value lists, and
 * SetupDefine or SetupModify loads the fields from the values record. Shape changes run through
 * SetShape, which picks matching positions, hands them to SetPositions and ends in UpdateLayout,
 * where the enabled states are settled. Changes in the fields refresh the limits, the OK button or
 * the picture as needed. ReadValues copies the final state back into the record, and ResultCode
 * tells which button ended the showing.
 */
#include "loads/edit/frmRudMegTeh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/edit/LoadDialogControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SpdTrig.h"

namespace {

constexpr int32_t kHelpContext = 212, kDialogNumber = 42;
constexpr int32_t kPositionQuantity = 5, kLineForceQuantity = 20;
constexpr int32_t kTextCaption = 3063, kTextDirection = 231, kTextAlong = 3066, kTextProjected = 3067, kTextLocal = 234,
                  kTextOverwrite = 2113, kTextAdd = 2114, kTextShape = 230, kTextPosition = 3052,
                  kTextByLength = 3053, kTextByRatio = 3054, kTextStart = 2177, kTextEnd = 2178,
                  kTextShortest = 3061, kTextLongest = 3062, kTextPeak = 3074, kTextRatioCaption = 1335,
                  kTextLengthCaption = 1336, kTextWarningTitle = 470, kTextStartBeyond = 3077,
                  kTextRatioBeyond = 3078, kTextEndBeyond = 3079, kTextEndBefore = 3080,
                  kTextTrapezoid = 13050, kTextTriangle = 13051, kTextBetween = 13052;
// The order matters: the first three texts name the components in the global directions and the
// last three in the bar's local ones, and UpdateLayout picks a half by its offset.
constexpr int32_t kCaptionTexts[6] = {3068, 3069, 3070, 3071, 3072, 3073};

// There is one ratio quantity for the whole program run, and its address serves as the mark of
// ratio mode: IsLengthMode and rbAranyClick compare pointers, so a second instance would be taken
// for a length.
TMertekObj& RatioQuantity() {
  static TNullMertek ratio;
  return ratio;
}
TMertekObj* LengthQuantity() { return GetQuantityObject(kPositionQuantity); }

// Picture coordinates: the bar runs from (25, 125) up to (115, 35).
constexpr int32_t kBarX0 = 25, kBarY0 = 125, kBarX1 = 115, kBarY1 = 35, kSpan = 90;

}  // namespace

TfrmRudMegTeh::TfrmRudMegTeh(TComponent* AOwner, TRMTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmRudMegTeh");
  Build();
  // OnCreate and OnShow are assigned only after Build, so their handlers find every control in
  // place. Each runs the base form's handler before its own.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
}

// Makes the controls and wires their events; texts and quantities follow in FormCreate. The
// handlers read the state when they run, so they serve both define and modify mode.
void TfrmRudMegTeh::Build() {
  SetClientWidth(662);
  SetClientHeight(392);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);

  // The mode is passed as a function because mode_ changes after this call; a plain value would
  // stay at what it is now.
  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  gbTipus = make.Group("gbTipus", 8, 34, 210, 112);
  laTipus = make.Label(gbTipus, "laTipus", 10, 12, 160);
  cbTipus = make.Box(gbTipus, "cbTipus", 184, 11);
  rb1 = make.Radio(gbTipus, "rb1", 10, 34, 195);
  rb2 = make.Radio(gbTipus, "rb2", 10, 58, 195);
  rb3 = make.Radio(gbTipus, "rb3", 10, 82, 195);
  for (TRadioButton* r : {rb1, rb2, rb3})
    r->OnClick = [this](TObject*) {
      UpdateLayout();
      UpdateOKButton();
      Repaint();
    };
  cbTipus->OnClick = [this](TObject*) {
    UpdateLayout();
    UpdatePickButton();
  };

  gbAdd = make.Group("gbAdd", 8, 152, 210, 66);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 14, 190);
  rbOverwrite->Tag = 0;
  rbAdd = make.Radio(gbAdd, "rbAdd", 10, 38, 190);
  rbAdd->Tag = 1;

  Panel2 = make.Panel(this, "Panel2", 226, 34, 236, 184);
  Panel2->Tag = 2;
  laKp = make.Label(Panel2, "laKp", 30, 4, 190);
  laVp = make.Label(Panel2, "laVp", 30, 94, 190);
  PanelMertek1 = make.Panel(Panel2, "PanelMertek1", 0, 20, 236, 72);
  PanelMertek2 = make.Panel(Panel2, "PanelMertek2", 0, 110, 236, 72);
  static const char* const kLabelNames[6] = {"lm_Px1", "lm_Py1", "lm_Pz1", "lm_Px2", "lm_Py2", "lm_Pz2"};
  static const char* const kComboNames[6] = {"co_Px1", "co_Py1", "co_Pz1", "co_Px2", "co_Py2", "co_Pz2"};
  static const char* const kBoxNames[6] = {"cb_Px1", "cb_Py1", "cb_Pz1", "cb_Px2", "cb_Py2", "cb_Pz2"};
  // Index k runs over the start x, y, z and then the end x, y, z, so k % 3 is the component and k
  // < 3 means the start. The control tags are k + 1: k = 4 is the end y value, tag 5, in the
  // second row of the lower panel at y = 25.
  for (int k = 0; k < 6; ++k) {
    TPanel* parent = k < 3 ? PanelMertek1 : PanelMertek2;
    const int y = 2 + 23 * (k % 3);
    const TLoadValueRow row = make.ValueRow(parent, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1, y, "0");
    cb_P[size_t(k)] = row.Box;
    co_P[size_t(k)] = row.Combo;
    TTmrCombo* combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this](TObject*) {
      UpdateOKButton();
      Repaint();
    };
    lm->OnComboUpdate = [this](TObject*) {
      UpdatePositionLimits();
      Repaint();
    };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    combo->OnEnterKey = [this, k](TObject*) { ComboEnterKey(k + 1); };
    combo->OnExit = [this, k](TObject*) { ComboExit(k + 1); };
    lm_P[size_t(k)] = lm;
  }

  GroupBox2 = make.Group("GroupBox2", 470, 8, 184, 56);
  laJell = make.Label(GroupBox2, "laJell", 8, 10, 140);
  Panel3 = make.Panel(GroupBox2, "Panel3", 6, 28, 172, 24);
  // The three buttons share one group index, so they act as a single choice. They also share one
  // click handler, which reads the chosen shape back from the buttons and applies it through
  // SetShape.
  auto shapeButton = [this](const char* name, int x) {
    auto* b = new TSpeedTrig(this);
    b->SetName(name);
    b->SetParent(Panel3);
    b->SetBounds(x, 0, 57, 24);
    b->SetGroupIndex(1);
    b->SetTrigMeret(0);
    b->OnClick = [this](TObject*) {
      SetShape(GetShape());
      UpdateOKButton();
    };
    return b;
  };
  btnTrapez = shapeButton("btnTrapez", 0);
  btn3szog = shapeButton("btn3szog", 57);
  btnKozben = shapeButton("btnKozben", 114);

  GroupBox3 = make.Group("GroupBox3", 470, 70, 184, 148);
  laPoz = make.Label(GroupBox3, "laPoz", 8, 10, 120);
  cbPoz = make.Box(GroupBox3, "cbPoz", 138, 9);
  rbHossz = make.Radio(GroupBox3, "rbHossz", 8, 30, 72);
  rbHossz->Tag = 0;
  rbArany = make.Radio(GroupBox3, "rbArany", 82, 30, 72);
  rbArany->Tag = 1;
  rbHossz->OnClick = [this](TObject*) {
    if (rbHossz->Checked()) rbHosszClick();
  };
  rbArany->OnClick = [this](TObject*) {
    if (rbArany->Checked()) rbAranyClick();
  };
  cbPoz->OnClick = [this](TObject*) {
    UpdateLayout();
    UpdatePickButton();
  };
  // Each position has two editors in the same place, a plain edit for lengths and a spin edit for
  // ratios; SetPositions shows one and hides the other. Tag 0 is the first position and tag 1 the
  // second, and Overflow tells them apart by it.
  auto positionLabel = [&](const char* name, int y, TTmrEdit*& edit, TTmrSpinEdit*& spin, int tag) {
    edit = new TTmrEdit(this);
    edit->SetName(tag == 0 ? "te_d1" : "te_d2");
    edit->SetParent(GroupBox3);
    edit->SetEditType(edtFloat);
    edit->Tag = tag;
    spin = new TTmrSpinEdit(this);
    spin->SetName(tag == 0 ? "tspN1" : "tspN2");
    spin->SetParent(GroupBox3);
    spin->SetEditType(edtFloat);
    spin->Tag = tag;
    auto* lm = new TLabelMertek(this);
    lm->SetName(name);
    lm->SetParent(GroupBox3);
    lm->Tag = tag;
    lm->MoveSisterRunTime = false;
    lm->SetBounds(8, y + 3, 60, 17);
    for (TControl* c : {static_cast<TControl*>(edit), static_cast<TControl*>(spin)}) c->SetBounds(72, y, 82, 21);
    edit->OnChange = [this](TObject*) {
      UpdatePositionLimits();
      Repaint();
    };
    spin->OnChange = edit->OnChange;
    edit->OnOverflow = [this](TObject* s) { Overflow(s); };
    spin->OnOverflow = edit->OnOverflow;
    // Only the second position reports an underflow. Its lower limit is the first position, while
    // the first one's lower limit is fixed at 0.
    if (tag == 1) {
      edit->OnUnderflow = [this](TObject* s) { Underflow(s); };
      spin->OnUnderflow = edit->OnUnderflow;
    }
    return lm;
  };
  lm_ArH1 = positionLabel("lm_ArH1", 54, te_d1, tspN1, 0);
  lm_ArH2 = positionLabel("lm_ArH2", 78, te_d2, tspN2, 1);
  ladMin = make.Label(GroupBox3, "ladMin", 8, 104, 64);
  laMin = make.Label(GroupBox3, "laMin", 72, 104, 84);
  ladMax = make.Label(GroupBox3, "ladMax", 8, 124, 64);
  laMax = make.Label(GroupBox3, "laMax", 72, 124, 84);

  Panel1 = make.Panel(this, "Panel1", 8, 226, 150, 156);
  DrawBox2 = new TDrawBox(this);
  DrawBox2->SetName("DrawBox2");
  DrawBox2->SetParent(Panel1);
  DrawBox2->SetBounds(3, 3, 144, 150);
  DrawBox2->OnDraw = [this](TObject*) { DrawBox2Draw(); };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(226, 355, 110, 27);
  // A pick closes the showing just as OK and Cancel do, with a modal result of its own; ResultCode
  // is what tells the three apart afterwards.
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kDialogPick; };
  btnOK->SetBounds(472, 355, 86, 27);
  btnCancel->SetBounds(566, 355, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kDialogOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kDialogCancel; };
}

void TfrmRudMegTeh::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  DrawBox2->ClearCanvas();
  for (TLabelMertek* lm : lm_P) lm->SetMertek(GetQuantityObject(kLineForceQuantity));
  SetCaption(ProgramText(kTextCaption));
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  laTipus->SetCaption(ProgramText(kTextDirection));
  rb1->SetCaption(ProgramText(kTextAlong));
  rb2->SetCaption(ProgramText(kTextProjected));
  rb3->SetCaption(ProgramText(kTextLocal));
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  laJell->SetCaption(ProgramText(kTextShape));
  laPoz->SetCaption(ProgramText(kTextPosition));
  rbHossz->SetCaption(ProgramText(kTextByLength));
  rbArany->SetCaption(ProgramText(kTextByRatio));
  laKp->SetCaption(ProgramText(kTextStart));
  laVp->SetCaption(ProgramText(kTextEnd));
  ladMin->SetCaption(ProgramText(kTextShortest));
  ladMax->SetCaption(ProgramText(kTextLongest));
  btnTrapez->SetCaption(ProgramText(kTextTrapezoid));
  btn3szog->SetCaption(ProgramText(kTextTriangle));
  btnKozben->SetCaption(ProgramText(kTextBetween));
  for (size_t k = 0; k < 6; ++k) captions_[k] = ProgramText(kCaptionTexts[k]);
  // This has to follow the general caption set above, because TakeLists may replace it with the
  // one from the record.
  TakeLists();
}

void TfrmRudMegTeh::TakeLists() {
  // Three lists serve six fields: the start and end value of a component share the same one.
  for (int k = 0; k < 6; ++k) FillValueList(lm_P[size_t(k)], values_.Lists[size_t(k % 3)]);
  // A positive caption number in the record overrides the general title. Text 2012 is shown as it
  // stands; other texts are format strings that take CaptionNumber.
  if (values_.CaptionText > 0) {
    const std::string text = ProgramText(values_.CaptionText);
    SetCaption(values_.CaptionText == 2012 ? text : Format(text, values_.CaptionNumber));
  }
}

void TfrmRudMegTeh::FormShow() {
  // The labels keep their combos where they are from now on.
  for (TLabelMertek* lm : lm_P) lm->MoveSisterRunTime = false;
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
  for (TLabel* l : {laTipus, laJell, laPoz}) {
    l->Font().Style |= 1;
    l->Font().Changed();
  }
  Repaint();
}

void TfrmRudMegTeh::SetOverwrite(bool on) {
  SetOverwriteChoice(rbOverwrite, rbAdd, on, overwrite_);
}

// Codes 0, 1 and 2 stand for rb1, rb2 and rb3. With any other code no button is checked, and
// GetLoadDirection then answers -1.
void TfrmRudMegTeh::SetDirection(int32_t d) {
  TRadioButton* buttons[3] = {rb1, rb2, rb3};
  for (int i = 0; i < 3; ++i) buttons[i]->SetChecked(i == d);
}

int32_t TfrmRudMegTeh::GetLoadDirection() const {
  if (rb3->Checked()) return 2;
  if (rb2->Checked()) return 1;
  if (rb1->Checked()) return 0;
  return -1;
}

// The enabled state of the trapezoid button is tested first. The answer is therefore bsNone in rib
// mode, and in modify mode while the position box is hidden or unticked, even if one of the
// buttons is down.
int32_t TfrmRudMegTeh::GetShape() const {
  if (!btnTrapez->Enabled()) return bsNone;
  if (btnKozben->Down()) return bsBetween;
  if (btn3szog->Down()) return bsTriangle;
  if (btnTrapez->Down()) return bsTrapezoid;
  return bsNone;
}

// The quantity on the first position label decides, not the radio buttons, so the answer always
// fits the unit of the numbers now in the fields.
bool TfrmRudMegTeh::IsLengthMode() const { return lm_ArH1->Mertek() != &RatioQuantity(); }

// Applies a shape: presses its button, notes in shapesOffered_ which shapes may be chosen, hides
// what belongs to the end point for a triangle, and loads matching positions. A rib gets the
// between shape whatever valid type is asked for. In define mode the positions come from the
// record's defaults, so typed positions are replaced when the shape changes.
void TfrmRudMegTeh::SetShape(int32_t type) {
  const int32_t b = values_.RibMode ? bsBetween : type;
  // A type outside 0 to 2 offers no shape at all and leaves the pressed button as it was.
  if (type < 0 || type > 2) {
    shapesOffered_ = {false, false, false};
  } else {
    shapesOffered_ = {!values_.RibMode, !values_.RibMode, true};
    (b == bsTrapezoid ? btnTrapez : b == bsTriangle ? btn3szog : btnKozben)->SetDown(true);
  }
  // The buttons are enabled before SetPositions runs, since that counts a triangle only if its
  // button is both down and enabled. UpdateLayout at the end narrows this by the tick boxes.
  btnTrapez->SetEnabled(shapesOffered_[0]);
  btn3szog->SetEnabled(shapesOffered_[1]);
  btnKozben->SetEnabled(shapesOffered_[2]);
  const bool triangle = b == bsTriangle;
  lm_ArH1->SetCaption(ProgramText(IsLengthMode() ? kTextLengthCaption : kTextRatioCaption) +
                      (triangle ? "" : IndexSuffix(1)));
  lm_ArH2->SetVisible(!triangle);
  if (lm_ArH2->Sister()) lm_ArH2->Sister()->SetVisible(!triangle && lm_ArH1->Visible());
  laVp->SetVisible(!triangle);
  PanelMertek2->SetVisible(!triangle);
  if (mode_ == 1)
    for (int k = 3; k < 6; ++k) cb_P[size_t(k)]->SetVisible(!triangle);
  laKp->SetCaption(ProgramText(triangle ? kTextPeak : kTextStart));

  const double longest = LongestLength();
  // The load on a rib runs over its whole length, so its positions are fixed at the ratios 0 and
  // 1.
  if (values_.RibMode) {
    SetPositions(1, 0, 1);
  } else if (!triangle) {
    const bool length = rbHossz->Checked();
    if (mode_ == 0) {
      double a1 = b == bsBetween ? values_.BetweenA1 : values_.TrapezoidA1;
      double a2 = b == bsBetween ? values_.BetweenA2 : values_.TrapezoidA2;
      // The defaults are stored as ratios. With a longest bar of 8, a default of 0.25 becomes the
      // length 2.
      if (length) {
        a1 *= longest;
        a2 *= longest;
      }
      SetPositions(length ? 0 : 1, a1, a2);
    } else if (values_.ModifyPositionKind == 0 || values_.ModifyPositionKind == 1) {
      double a1 = values_.ModifyA1, a2 = values_.ModifyA2;
      const int32_t chosen = length ? 0 : 1;
      // The record may hold the positions in the other unit than the one now chosen. With a
      // longest bar of 8, a ratio of 0.25 becomes 2, and a length of 2 becomes 0.25. The check for
      // a positive length also keeps the division from running on zero.
      if (chosen != values_.ModifyPositionKind && longest > 0) {
        const double f = chosen == 0 ? longest : 1 / longest;
        a1 *= f;
        a2 *= f;
      }
      SetPositions(chosen, a1, a2);
    }
  } else if (rbHossz->Checked()) {
    // A triangle has its peak at the middle by default. Its second position is hidden but still
    // gets the end of the bar, because ReadValues asks for text in both fields.
    SetPositions(0, longest / 2, longest);
  } else {
    SetPositions(1, 0.5, 1);
  }
  UpdateLayout();
}

// Puts both positions on show, as lengths for kind 0 and as ratios for kind 1; any other kind
// hides the position fields altogether. The values must already be in the unit of the kind, as
// nothing is converted here.
void TfrmRudMegTeh::SetPositions(int32_t kind, double a1, double a2) {
  const bool triangle = btn3szog->Down() && btn3szog->Enabled() && !values_.RibMode;
  for (TRadioButton* r : {rbHossz, rbArany}) {
    // The click handler is taken off while the button is set, since rbHosszClick and rbAranyClick
    // would call back into this method.
    auto handler = r->OnClick;
    r->OnClick = nullptr;
    r->SetChecked((kind == 0 && r == rbHossz) || (kind == 1 && r == rbArany));
    r->OnClick = handler;
  }
  const double longest = LongestLength();
  if (kind == 0 || kind == 1) {
    const bool length = kind == 0;
    TMertekObj* quantity = length ? LengthQuantity() : &RatioQuantity();
    (length ? static_cast<TControl*>(tspN1) : te_d1)->Hide();
    (length ? static_cast<TControl*>(tspN2) : te_d2)->Hide();
    // The label works on whichever editor is its sister, so every later read, limit or value set
    // through the label reaches the editor of the current unit.
    lm_ArH1->SetSister(length ? static_cast<TControl*>(te_d1) : tspN1);
    lm_ArH2->SetSister(length ? static_cast<TControl*>(te_d2) : tspN2);
    for (TLabelMertek* lm : {lm_ArH1, lm_ArH2}) {
      lm->SetMertek(quantity);
      if (!length) lm->SetIncFloat(0.05);
    }
    lm_ArH1->SetCaption(ProgramText(length ? kTextLengthCaption : kTextRatioCaption) + (triangle ? "" : IndexSuffix(1)));
    lm_ArH2->SetCaption(ProgramText(length ? kTextLengthCaption : kTextRatioCaption) + IndexSuffix(2));
    lm_ArH1->ShowAll();
    if (triangle) lm_ArH2->HideAll();
    else lm_ArH2->ShowAll();
    for (TControl* c : {static_cast<TControl*>(ladMin), static_cast<TControl*>(ladMax),
                        static_cast<TControl*>(laMin), static_cast<TControl*>(laMax)})
      c->SetVisible(length);
    if (length && LengthQuantity()) {
      laMin->SetCaption(LengthQuantity()->FormatValue(values_.ShortestLength, true));
      laMax->SetCaption(LengthQuantity()->FormatValue(longest, true));
    }
    // In modify mode without known positions the fields are left blank instead of showing a value;
    // ReadValues then reports the positions as not read.
    if (mode_ == 0 || values_.ModifyPositionsKnown) {
      // Limits first wide open, so that neither value is cut by the other's old one.
      lm_ArH1->SetLimits(0, 1e20, length ? 0 : 0.05);
      lm_ArH2->SetLimits(0, 1e20, length ? 0 : 0.05);
      lm_ArH1->SetValueExt(a1);
      lm_ArH2->SetValueExt(a2);
    } else {
      lm_ArH1->ClearSisterText();
      lm_ArH2->ClearSisterText();
    }
    // Closes the wide limits again now that both values are in place.
    UpdatePositionLimits();
  } else {
    for (TControl* c : {static_cast<TControl*>(ladMin), static_cast<TControl*>(ladMax),
                        static_cast<TControl*>(laMin), static_cast<TControl*>(laMax), static_cast<TControl*>(te_d1),
                        static_cast<TControl*>(tspN1), static_cast<TControl*>(te_d2),
                        static_cast<TControl*>(tspN2), static_cast<TControl*>(lm_ArH1),
                        static_cast<TControl*>(lm_ArH2)})
      c->Hide();
  }
  Repaint();
}

// Turns the ratios into lengths on the longest bar: 0.25 and 0.75 on a length of 8 become 2 and 6.
// Both are read before SetPositions gives the labels their other editors. A click while lengths
// are already shown does nothing, so they are not multiplied twice.
void TfrmRudMegTeh::rbHosszClick() {
  if (lm_ArH1->Mertek() == LengthQuantity()) return;
  const double longest = LongestLength();
  SetPositions(0, lm_ArH1->GetValueExt() * longest, lm_ArH2->GetValueExt() * longest);
  UpdatePositionLimits();
}

void TfrmRudMegTeh::rbAranyClick() {
  if (lm_ArH1->Mertek() == &RatioQuantity()) return;
  const double longest = LongestLength();
  // Without a positive length no ratio can be formed, so the fields keep their lengths.
  if (longest <= 0) return;
  SetPositions(1, lm_ArH1->GetValueExt() / longest, lm_ArH2->GetValueExt() / longest);
  UpdatePositionLimits();
}

// Keeps the two positions in order by making each the limit of the other. With lengths 2 and 6 on
// a longest bar of 8, the first may go from 0 to 6 and the second from 2 to 8. The peak of a
// triangle has no partner and may go up to the end.
void TfrmRudMegTeh::UpdatePositionLimits() {
  const bool ratio = !IsLengthMode();
  const double a1 = lm_ArH1->GetValueExt(), a2 = lm_ArH2->GetValueExt();
  const bool triangle = GetShape() == bsTriangle;
  const double top = ratio ? 1 : LongestLength();
  lm_ArH1->SetLimits(0, triangle ? top : a2, ratio ? 0.05 : 0);
  lm_ArH2->SetLimits(a1, top, ratio ? 0.05 : 0);
}

// Warns about a position above its upper limit and sets it back to that limit. With ratios 0.2 and
// 0.6, typing 0.7 as the first brings it back to 0.6.
void TfrmRudMegTeh::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // A dialog that is being cancelled gives no warning and keeps the text as typed.
  if (ModalResult() == mrCancel) return;
  const auto* c = dynamic_cast<TControl*>(Sender);
  const bool second = c && c->Tag == 1;
  const bool triangle = GetShape() == bsTriangle;
  int32_t text;
  // In ratio mode the first position of a two-point load is stopped by the second one, but a
  // triangle's peak and the second position are stopped by 1, so they get a different message.
  if (!IsLengthMode()) text = triangle || second ? kTextRatioBeyond : kTextStartBeyond;
  else text = second ? kTextEndBeyond : kTextStartBeyond;
  ShowWarning(ProgramText(kTextWarningTitle) + "|" + ProgramText(text), 1);
  TLabelMertek* lm = second ? lm_ArH2 : lm_ArH1;
  lm->SetValueExt(lm->MaxValue());
  Repaint();
}

// Reached only from the second position, whose lower limit is the first one; it is set back to
// that limit.
void TfrmRudMegTeh::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  if (ModalResult() == mrCancel) return;
  ShowWarning(ProgramText(kTextWarningTitle) + "|" + ProgramText(kTextEndBefore), 1);
  lm_ArH2->SetValueExt(lm_ArH2->MinValue());
  Repaint();
}

// Settles captions and enabled states from the direction, the mode and the tick boxes. It changes
// no load values, so it can be called again after any change of these.
void TfrmRudMegTeh::UpdateLayout() {
  const int32_t d = GetLoadDirection();
  // Only the first two directions use the global names; the local one, and also no choice at all,
  // take the second half of captions_. For direction 2 and k = 4 that is captions_[4] with the
  // index 2.
  const bool global = d == 0 || d == 1;
  for (size_t k = 0; k < 6; ++k)
    lm_P[k]->SetCaption(captions_[(global ? 0 : 3) + k % 3] + IndexSuffix(k < 3 ? 1 : 2));
  // In define mode the positions are always open, except on a rib. In modify mode they open only
  // with the position box visible and ticked.
  const bool positions =
      !values_.RibMode && (mode_ == 0 || (cbPoz->Visible() && cbPoz->Checked()));
  btnTrapez->SetEnabled(positions && shapesOffered_[0]);
  btn3szog->SetEnabled(positions && shapesOffered_[1]);
  // A rib keeps the one shape it may have on show.
  btnKozben->SetEnabled((positions || values_.RibMode) && shapesOffered_[2]);
  laPoz->SetEnabled(positions);
  rbHossz->SetEnabled(positions);
  rbArany->SetEnabled(positions);
  lm_ArH1->SetEnabledAll(positions);
  lm_ArH2->SetEnabledAll(positions);
  // A hidden box means define mode, where the direction has to be given, so the buttons stay
  // enabled.
  const bool directions = !cbTipus->Visible() || cbTipus->Checked();
  for (TRadioButton* r : {rb1, rb2, rb3}) r->SetEnabled(directions);
}

// In define mode OK needs at least one value other than zero. In modify mode it is refused only if
// every component is ticked and all are zero, as a single component may well be set to zero.
void TfrmRudMegTeh::UpdateOKButton() {
  btnOK->SetEnabled(true);
  const bool triangle = GetShape() == bsTriangle;
  double sum = 0;
  bool allTicked = true;
  for (int k = 0; k < 6; ++k) {
    // The end values of a triangle are hidden, so neither their numbers nor their ticks may
    // decide.
    if (triangle && k >= 3) continue;
    // Absolute values are added so that opposite forces do not cancel: 5 and -5 count as 10.
    sum += std::fabs(lm_P[size_t(k)]->GetValueExt());
    allTicked = allTicked && cb_P[size_t(k)]->Checked();
  }
  if (mode_ == 0) btnOK->SetEnabled(sum != 0);
  else btnOK->SetEnabled(!(allTicked && sum == 0));
}

// A pick is possible only if some ticked field can receive it. The OK button is refreshed as well,
// because its rule for modify mode depends on the same ticks.
void TfrmRudMegTeh::UpdatePickButton() {
  bool any = cbPoz->Checked() || cbTipus->Checked();
  for (TCheckBox* b : cb_P) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
  UpdateOKButton();
}

void TfrmRudMegTeh::ShowComponentRow(int32_t k) {
  TLabelMertek* lm = lm_P[size_t(k)];
  lm->Show();
  co_P[size_t(k)]->Show();
  // In define mode the box stays out of sight but ticked, so the component counts as chosen.
  if (mode_ == 1) cb_P[size_t(k)]->Show();
  else cb_P[size_t(k)]->SetChecked(true);
}

void TfrmRudMegTeh::SelectValue(int32_t k, float value, bool known) {
  SelectFieldValue(lm_P[size_t(k)], value, known);
}

void TfrmRudMegTeh::SetupDefine() {
  mode_ = 0;
  SetOverwrite(false);
  SetDirection(values_.DefineDirection);
  SetShape(bsBetween);
  SetPositions(values_.RibMode ? 1 : values_.DefinePositionKind, values_.BetweenA1, values_.BetweenA2);
  // Define mode has no choice of fields, so the boxes are ticked and then hidden. The ticks still
  // matter: UpdatePickButton and ReadValues read them.
  for (TCheckBox* b : {cbTipus, cbPoz}) {
    if (b->Enabled()) b->SetChecked(true);
    b->Hide();
  }
  for (int k = 0; k < 6; ++k) {
    TCheckBox* b = cb_P[size_t(k)];
    if (b->Enabled()) b->SetChecked(true);
    b->Hide();
    lm_P[size_t(k)]->SetEnabledAll(b->Checked());
  }
  GroupBox2->SetEnabled(true);
  GroupBox3->SetEnabled(true);
  Panel1->Show();
  UpdateLayout();
  for (int k = 0; k < 6; ++k) SelectValue(k, values_.DefineValues[size_t(k)], true);
  UpdatePickButton();
  // Each component starts with its two ends linked, so the first value entered at one end is
  // copied to the other.
  links_.fill(true);
  // A disabled button, or one on a form that is not on show, cannot take the focus.
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmRudMegTeh::SetupModify() {
  // The mode is set first because SetShape, SetPositions and UpdateLayout all branch on it.
  mode_ = 1;
  SetOverwrite(true);
  SetDirection(values_.ModifyDirection);
  for (int k = 0; k < 6; ++k) SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
  // The boxes of the end values are shown before SetShape, which hides them again for a triangle;
  // in the reverse order they would come back. The start boxes are needed for every shape and can
  // wait until later.
  for (int k = 3; k < 6; ++k) {
    TCheckBox* b = cb_P[size_t(k)];
    if (b->Enabled()) b->SetChecked(values_.TickAll);
    b->Show();
    lm_P[size_t(k)]->SetEnabledAll(b->Checked());
  }
  SetShape(values_.ModifyShape);
  SetPositions(values_.ModifyPositionKind, values_.ModifyA1, values_.ModifyA2);
  if (cbTipus->Enabled()) cbTipus->SetChecked(values_.TickAll);
  cbTipus->Show();
  GroupBox2->SetEnabled(values_.ShapeEditable);
  GroupBox3->SetEnabled(values_.ShapeEditable);
  cbPoz->SetVisible(values_.ShapeEditable && !values_.RibMode);
  // A box that stays hidden is left ticked if it is enabled; only a visible one follows TickAll.
  if (cbPoz->Enabled()) cbPoz->SetChecked(true);
  if (cbPoz->Visible()) cbPoz->SetChecked(values_.TickAll);
  for (int k = 0; k < 3; ++k) {
    TCheckBox* b = cb_P[size_t(k)];
    b->SetChecked(values_.TickAll);
    b->Show();
    lm_P[size_t(k)]->SetEnabledAll(b->Checked());
  }
  // ReadValues uses the visibility of this panel as the sign that positions can be edited.
  Panel1->SetVisible(values_.ShapeEditable);
  // SetShape already ran a layout, but before the direction and position boxes got their ticks, so
  // it has to be repeated.
  UpdateLayout();
  UpdatePickButton();
  links_.fill(true);
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmRudMegTeh::ComboEnterKey(int32_t tag) {
  if (mode_ == 0 && links_[size_t((tag - 1) % 3)]) CopyToLinkedValue(tag);
  UpdateOKButton();
  Repaint();
}

// Leaving a field copies its value only if the user changed it, so just passing through neither
// overwrites the other end nor uses up the link.
void TfrmRudMegTeh::ComboExit(int32_t tag) {
  if (mode_ == 0 && links_[size_t((tag - 1) % 3)] && co_P[size_t(tag - 1)]->Modified) CopyToLinkedValue(tag);
  UpdateOKButton();
  Repaint();
}

// Copies a value to the same component at the other end: tag 2, the start y, goes to index 4, and
// tag 5, the end y, to index 1. The link is then dropped, so later entries leave the other end
// alone and the two may differ.
void TfrmRudMegTeh::CopyToLinkedValue(int32_t tag) {
  const int32_t from = tag - 1, to = tag <= 3 ? tag + 2 : tag - 4;
  lm_P[size_t(to)]->SetValueExt(lm_P[size_t(from)]->GetValueExt());
  links_[size_t(from % 3)] = false;
}

void TfrmRudMegTeh::CopyPicked(const TRMTeherPicked& p) {
  const bool define = mode_ == 0;
  if (define || cbTipus->Checked()) SetDirection(p.Direction);
  if ((define || cbPoz->Checked()) && !values_.RibMode) {
    // The picked positions go into the record first, because in modify mode SetShape loads the
    // positions from there. Marking them as known makes SetPositions fill the fields instead of
    // clearing them.
    values_.ModifyPositionKind = p.PositionKind;
    values_.ModifyA1 = p.A1;
    values_.ModifyA2 = p.A2;
    values_.ModifyPositionsKnown = true;
    SetShape(p.Shape);
    // In define mode SetShape has just loaded the default positions, and for a triangle the
    // middle; this call replaces them with the picked ones and their unit.
    SetPositions(p.PositionKind, p.A1, p.A2);
  }
  for (int k = 0; k < 6; ++k)
    if (define || cb_P[size_t(k)]->Checked()) SelectValue(k, p.Values[size_t(k)], true);
  UpdateLayout();
  UpdateOKButton();
  Repaint();
}

// Writes the state of the dialog into the record. The positions go out in the unit they are shown
// in, so TypedA1 and TypedA2 have meaning only together with PositionKind.
void TfrmRudMegTeh::ReadValues() {
  values_.Mode = mode_;
  values_.Overwrite = overwrite_;
  values_.Direction = GetLoadDirection();
  values_.Shape = GetShape();
  values_.PositionsRead = Panel1->Visible() && lm_ArH1->HasSisterText() && lm_ArH2->HasSisterText();
  // Blank or hidden positions must not be applied as numbers, so their tick is removed before it
  // is copied below. The shape has been read earlier, since in modify mode an unticked box makes
  // GetShape answer bsNone after a layout.
  if (!values_.PositionsRead) cbPoz->SetChecked(false);
  values_.PositionKind = IsLengthMode() ? 0 : 1;
  values_.TypedA1 = lm_ArH1->GetValueExt();
  values_.TypedA2 = lm_ArH2->GetValueExt();
  for (size_t k = 0; k < 6; ++k) {
    values_.Values[k] = float(lm_P[k]->GetValueExt());
    values_.Ticked[k] = cb_P[k]->Checked();
  }
  values_.PositionsTicked = cbPoz->Checked();
  values_.DirectionTicked = cbTipus->Checked();
}

void TfrmRudMegTeh::Repaint() {
  if (DrawBox2) DrawBox2->Invalidate();
}

// Draws the bar as a slanting line with the load on it. Positions become ratios and then points on
// the line, the force values give only relative heights, and the direction decides which way the
// figure rises from the bar.
void TfrmRudMegTeh::DrawBox2Draw() {
  TDrawBox* box = DrawBox2;
  TCanvas& c = box->DrCanvas();
  box->FillSquare(kBarX0, kBarY0, 2, clBtnText);
  box->FillSquare(kBarX1, kBarY1, 2, clBtnText);
  // Without positions on show, only the two ends of the bar are marked.
  if (!lm_ArH1->Visible()) return;
  const int32_t shape = GetShape();
  const bool triangle = shape == bsTriangle;
  double v1 = lm_ArH1->GetValueExt(), v2 = triangle ? v1 : lm_ArH2->GetValueExt();
  const bool length = IsLengthMode();
  const double longest = LongestLength();
  if (length) {
    if (longest <= 0) return;
    v1 /= longest;
    v2 /= longest;
  }
  // A ratio of 0.25 gives 22.5, rounded to 23, so the point is at (48, 102). Clamping keeps
  // positions outside the bar from leaving the picture.
  auto px = [](double v) { return kBarX0 + int32_t(std::lround(kSpan * std::clamp(v, 0.0, 1.0))); };
  auto py = [](double v) { return kBarY0 - int32_t(std::lround(kSpan * std::clamp(v, 0.0, 1.0))); };
  const int32_t x1 = px(v1), y1 = py(v1), x2 = px(v2), y2 = py(v2);
  auto line = [&c](int32_t ax, int32_t ay, int32_t bx, int32_t by, TColor color) {
    c.Pen.Color = color;
    c.Pen.Changed();
    c.MoveTo(ax, ay);
    c.LineTo(bx, by);
  };
  box->DrawArrow(30, 130, x1 + 5, y1 + 5, clBlue);
  if (!triangle) box->DrawArrow(35, 135, x2 + 10, y2 + 10, clBlue);
  // A small stroke across the bar marks where the shortest bar would end on the scale of the
  // longest.
  if (length && values_.ShortestLength > 0) {
    const double s = values_.ShortestLength / longest;
    line(px(s) - 3, py(s) - 3, px(s) + 4, py(s) + 4, clBtnText);
  }
  line(kBarX0, kBarY0, kBarX1, kBarY1, clBtnText);

  // t and w become the sizes of the start and end force. A negative dot product means that they
  // point to opposite sides.
  double t = 0, w = 0, dot = 0;
  bool startPositive = true;
  for (int k = 0; k < 3; ++k) {
    const double a = lm_P[size_t(k)]->GetValueExt(), b = lm_P[size_t(k + 3)]->GetValueExt();
    t += a * a;
    w += b * b;
    dot += a * b;
    startPositive = startPositive && a >= 0;
  }
  t = std::sqrt(t);
  w = std::sqrt(w);
  const int32_t d = GetLoadDirection();
  // The local figure moves by the same amount in x and y, so 25 gives a slanted height of about
  // 35, matching the upright figures.
  const double F = d == 0 || d == 1 ? 35 : 25;
  double m1, m2;
  // The larger force gets the full height and the other its share: sizes 10 and 5 give 35 and
  // 17.5. When modifying without all fields ticked at the start, both ends are drawn equally high
  // instead.
  if (mode_ == 1 && !values_.TickAll) m1 = m2 = t > 0 ? F : 0;
  else if (t > w) m1 = F, m2 = F * w / t;
  else if (t < w) m2 = F, m1 = F * t / w;
  else m1 = m2 = t > 0 ? F : 0;
  int32_t s1 = 1, s2 = 1;
  // Opposite forces are drawn on opposite sides of the base line. A start of (10, 0, 0) and an end
  // of (-5, 0, 0) give G = 35 and H = -18. Forces to the same side are drawn upward whatever their
  // sign.
  if (dot < 0) {
    s1 = startPositive ? 1 : -1;
    s2 = -s1;
  }
  const int32_t G = int32_t(std::lround(s1 * m1)), H = int32_t(std::lround(s2 * m2));
  // With no direction chosen there is no load figure, only the bar and its positions.
  if (d >= 0 && d <= 2) {
    std::vector<TPoint> poly;
    const bool between = shape == bsBetween || shape == bsNone;
    if (!between && !triangle) {
      if (d == 0) poly = {{kBarX0, kBarY0}, {x1, y1 - G}, {x2, y2 - H}, {kBarX1, kBarY1}};
      else if (d == 1) poly = {{kBarX0, 35}, {x1, 35 - 35 * s1}, {x2, 35 - 25 * s2}, {kBarX1, kBarY1}};
      else poly = {{kBarX0, kBarY0}, {x1 - G, y1 - G}, {x2 - H, y2 - H}, {kBarX1, kBarY1}};
    } else if (triangle) {
      // A triangle uses fixed heights, not G and H. The last corner is repeated so that the
      // outline has four points like the other shapes.
      if (d == 0) poly = {{kBarX0, kBarY0}, {x1, y1 - 45}, {kBarX1, kBarY1}, {kBarX1, kBarY1}};
      else if (d == 1) poly = {{kBarX0, 35}, {x1, 0}, {kBarX1, kBarY1}, {kBarX1, kBarY1}};
      else poly = {{kBarX0, kBarY0}, {x1 - 25, y1 - 25}, {kBarX1, kBarY1}, {kBarX1, kBarY1}};
    } else {
      if (d == 0) poly = {{x1, y1}, {x1, y1 - G}, {x2, y2 - H}, {x2, y2}};
      else if (d == 1) poly = {{x1, 35}, {x1, 35 - G}, {x2, 35 - H}, {x2, 35}};
      else poly = {{x1, y1}, {x1 - G, y1 - G}, {x2 - H, y2 - H}, {x2, y2}};
    }
    c.Pen.Color = clBlue;
    c.Pen.Changed();
    c.Brush.Color = clAqua;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Changed();
    c.Polygon(poly);
    // The bar is drawn again because the filled figure may have covered it.
    line(kBarX0, kBarY0, kBarX1, kBarY1, clBtnText);
    // The projected load stands on a level line at the height of the bar's upper end, and dotted
    // lines lead from it down to the bar.
    if (d == 1) {
      line(kBarX0, 35, kBarX1 + 1, 35, clBlack);
      box->DrawDottedVertLine(kBarX0, 35, kBarY0, clBlack);
      box->DrawDottedVertLine(x1, 35, y1, clBlack);
      if (!triangle) box->DrawDottedVertLine(x2, 35, y2, clBlack);
      box->FillSquare(kBarX0, 35, 2, clBtnText);
    }
    // A trapezoid gets strokes at its two inner points, since its outline runs from one bar end to
    // the other. A load between two points already has its sides in the outline.
    if (!between && !triangle) {
      if (d == 0) {
        line(x1, y1, x1, y1 - G, clBlue);
        line(x2, y2, x2, y2 - H, clBlue);
      } else if (d == 1) {
        line(x1, 35 - G, x1, 35, clBlue);
        line(x2, 35 - H, x2, 35, clBlue);
      } else {
        line(x1 - G, y1 - G, x1, y1, clBlue);
        line(x2 - H, y2 - H, x2, y2, clBlue);
      }
    } else if (triangle) {
      if (d == 0) line(x1, y1 - 45, x1, y1, clBlue);
      else if (d == 1) line(x1, 0, x1, 35, clBlue);
      else line(x1 - 25, y1 - 25, x1, y1, clBlue);
    }
  }
  box->FillSquare(x1, y1, 2, clBlue);
  box->FillSquare(x2, y2, 2, clBlue);
}
