/*
 * Lets the user enter three forces and three moments at a point along a bar, in the global or
 * local system, and sketches the position and direction. Build wires the controls, FormCreate
 * fills texts and lists, and SetupDefine or SetupModify loads the record for its mode. The
 * position is a length or a ratio, and the quantity attached to lm_ArH is what tells which:
 * SetPosition switches it and IsLengthMode reads it. Tick changes run through UpdatePickButton to
 * UpdateOKButton. ReadValues carries the choice back into the record.
 */
#include "loads/edit/frmRudKoncTeh.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "loads/edit/LoadDialogControls.h"
#include "results/texts/TextHelpers.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kHelpContext = 211, kDialogNumber = 42;
constexpr int32_t kPositionQuantity = 5, kForceQuantity = 18, kMomentQuantity = 19;
constexpr int32_t kTextCaption = 3049, kTextSystem = 231, kTextGlobal = 233, kTextLocal = 234, kTextOverwrite = 2113,
                  kTextAdd = 2114, kTextPosition = 3052, kTextByLength = 3053, kTextByRatio = 3054,
                  kTextShortest = 3061, kTextLongest = 3062, kTextRatioCaption = 1335, kTextLengthCaption = 1336,
                  kTextOverflowTitle = 470, kTextRatioBeyond = 3057,
                  kTextLengthBeyond = 1333, kTextWarningTitle = 472, kTextTooLong = 3058,
                  kTextSkipped = 3059, kTextDeleted = 3060, kTextCaptionBeams = 2009;
// Captions of Fx, Fy, Fz, Mx, My, Mz: global, then local.
constexpr int32_t kCaptionTexts[12] = {2115, 2119, 2123, 2116, 2120, 2124, 2117, 2121, 2125, 2118, 2122, 2126};

// The address of this object is the mark of ratio mode, so there must be just one: IsLengthMode
// compares the field's quantity with it, and a second instance would make a ratio look like a
// length.
TMertekObj& RatioQuantity() {
  static TNullMertek ratio;
  return ratio;
}
TMertekObj* LengthQuantity() { return GetQuantityObject(kPositionQuantity); }

// Sketch coordinates: the bar runs from (25, 125) up to (115, 35).
constexpr int32_t kBarX0 = 25, kBarY0 = 125, kSpan = 90;

}  // namespace

TfrmRudKoncTeh::TfrmRudKoncTeh(TComponent* AOwner, TRKTeherValues& values) : TfrmPara(AOwner), values_(values) {
  SetName("frmRudKoncTeh");
  Build();
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow();
  };
  // The warning is given first and does not touch action, so it informs the user without stopping
  // the close.
  OnClose = [this](TObject* s, TCloseAction& action) {
    WarnShortBeams();
    TfrmPara::FormClose(s, action);
  };
}

void TfrmRudKoncTeh::Build() {
  SetClientWidth(628);
  SetClientHeight(300);
  DrawBox1->SetVisible(false);
  const TLoadDialogControls make(this);

  MakeDefineModifyButtons(make, *this, [this] { return mode_; });

  gbTipus = make.Group("gbTipus", 8, 34, 200, 88);
  laTipus = make.Label(gbTipus, "laTipus", 10, 12, 150);
  cbTipus = make.Box(gbTipus, "cbTipus", 174, 11);
  rb1 = make.Radio(gbTipus, "rb1", 10, 36, 180);
  rb2 = make.Radio(gbTipus, "rb2", 10, 60, 180);
  // The system decides both the captions of the components and the arrow in the sketch, so both
  // are refreshed.
  for (TRadioButton* r : {rb1, rb2})
    r->OnClick = [this](TObject*) {
      UpdateComponentCaptions();
      UpdateOKButton();
      Repaint();
    };
  cbTipus->OnClick = [this](TObject*) { cbTipusClick(); };

  gbAdd = make.Group("gbAdd", 8, 128, 200, 66);
  rbOverwrite = make.Radio(gbAdd, "rbOverwrite", 10, 14, 180);
  rbOverwrite->Tag = 0;
  rbAdd = make.Radio(gbAdd, "rbAdd", 10, 38, 180);
  rbAdd->Tag = 1;

  PanelMertek1 = make.Panel(this, "PanelMertek1", 216, 34, 236, 76);
  PanelMertek2 = make.Panel(this, "PanelMertek2", 216, 118, 236, 76);
  static const char* const kLabelNames[6] = {"lm_Fx", "lm_Fy", "lm_Fz", "lm_Mx", "lm_My", "lm_Mz"};
  static const char* const kComboNames[6] = {"co_Fx", "co_Fy", "co_Fz", "co_Mx", "co_My", "co_Mz"};
  static const char* const kBoxNames[6] = {"cb_Fx", "cb_Fy", "cb_Fz", "cb_Mx", "cb_My", "cb_Mz"};
  for (int k = 0; k < 6; ++k) {
    // Forces go to the first panel and moments to the second, with the rows starting again: k = 4
    // (My) sits in the second panel at y = 27.
    TPanel* parent = k < 3 ? PanelMertek1 : PanelMertek2;
    const int y = 4 + 23 * (k % 3);
    const TLoadValueRow row = make.ValueRow(parent, kLabelNames[k], kComboNames[k], kBoxNames[k], k + 1, y, "0");
    cb_F[size_t(k)] = row.Box;
    co_F[size_t(k)] = row.Combo;
    TTmrCombo* combo = row.Combo;
    TLabelMertek* lm = row.Field;
    lm->OnComboChange = [this](TObject*) { UpdateOKButton(); };
    lm->OnFlagClick = [this](TObject*) { UpdatePickButton(); };
    combo->OnExit = [this](TObject*) { UpdateOKButton(); };
    lm_F[size_t(k)] = lm;
  }

  GroupBox2 = make.Group("GroupBox2", 460, 8, 160, 134);
  laPoz = make.Label(GroupBox2, "laPoz", 8, 10, 110);
  cbPoz = make.Box(GroupBox2, "cbPoz", 134, 9);
  cbPoz->OnClick = [this](TObject*) {
    lm_ArH->SetEnabledAll(cbPoz->Checked());
    UpdatePickButton();
  };
  rbHossz = make.Radio(GroupBox2, "rbHossz", 8, 30, 70);
  rbHossz->Tag = 0;
  rbArany = make.Radio(GroupBox2, "rbArany", 80, 30, 70);
  rbArany->Tag = 1;
  // Turns the shown ratio into a length on the longest beam: 0.25 with a longest of 8 becomes 2.
  // The field still has its old quantity at this point, so IsLengthMode tells the state before the
  // click, and a click on the active button changes nothing.
  rbHossz->OnClick = [this](TObject*) {
    if (rbHossz->Checked() && !IsLengthMode()) SetPosition(0, lm_ArH->GetValueExt() * values_.LongestLength);
  };
  rbArany->OnClick = [this](TObject*) {
    // The way back: 2 on a longest beam of 8 becomes 0.25. A longest length of 0 is kept out of
    // the division and leaves the field in length mode.
    if (rbArany->Checked() && IsLengthMode() && values_.LongestLength > 0)
      SetPosition(1, lm_ArH->GetValueExt() / values_.LongestLength);
  };
  te_ArH = new TTmrEdit(this);
  te_ArH->SetName("te_ArH");
  te_ArH->SetParent(GroupBox2);
  te_ArH->SetEditType(edtFloat);
  tsp_N = new TTmrSpinEdit(this);
  tsp_N->SetName("tsp_N");
  tsp_N->SetParent(GroupBox2);
  tsp_N->SetEditType(edtFloat);
  lm_ArH = new TLabelMertek(this);
  lm_ArH->SetName("lm_ArH");
  lm_ArH->SetParent(GroupBox2);
  lm_ArH->MoveSisterRunTime = false;
  lm_ArH->SetBounds(8, 57, 50, 17);
  for (TControl* c : {static_cast<TControl*>(te_ArH), static_cast<TControl*>(tsp_N)}) c->SetBounds(62, 54, 88, 21);
  // Typing moves the load point in the sketch at once. Both editors share the handler, as they
  // take turns serving lm_ArH.
  te_ArH->OnChange = [this](TObject*) { Repaint(); };
  tsp_N->OnChange = te_ArH->OnChange;
  te_ArH->OnOverflow = [this](TObject* s) { Overflow(s); };
  tsp_N->OnOverflow = te_ArH->OnOverflow;
  ladMin = make.Label(GroupBox2, "ladMin", 8, 84, 64);
  laMin = make.Label(GroupBox2, "laMin", 74, 84, 80);
  ladMax = make.Label(GroupBox2, "ladMax", 8, 106, 64);
  laMax = make.Label(GroupBox2, "laMax", 74, 106, 80);

  Panel1 = make.Panel(this, "Panel1", 460, 148, 160, 150 - 4);
  DrawBox2 = new TDrawBox(this);
  DrawBox2->SetName("DrawBox2");
  DrawBox2->SetParent(Panel1);
  DrawBox2->SetBounds(3, 3, 154, 140);
  DrawBox2->OnDraw = [this](TObject*) { DrawBox2Draw(); };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 264, 110, 27);
  // Ends a modal showing like the other buttons; ResultCode then tells a pick from OK and Cancel.
  btnFelvesz->ModalResult = mrRetry;
  btnFelvesz->OnClick = [this](TObject*) { ResultCode = kPick; };
  btnOK->SetBounds(270, 264, 86, 27);
  btnCancel->SetBounds(364, 264, 86, 27);
  btnOK->OnClick = [this](TObject*) { ResultCode = kOk; };
  btnCancel->OnClick = [this](TObject*) { ResultCode = kCancel; };
}

void TfrmRudKoncTeh::FormCreate() {
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
  DrawBox2->ClearCanvas();
  for (int k = 0; k < 6; ++k) lm_F[size_t(k)]->SetMertek(GetQuantityObject(k < 3 ? kForceQuantity : kMomentQuantity));
  SetCaption(ProgramText(kTextCaption));
  SetDefineModifyCaptions(rbDef, rbMod, btnFelvesz);
  laTipus->SetCaption(ProgramText(kTextSystem));
  rb1->SetCaption(ProgramText(kTextGlobal));
  rb2->SetCaption(ProgramText(kTextLocal));
  rbOverwrite->SetCaption(ProgramText(kTextOverwrite));
  rbAdd->SetCaption(ProgramText(kTextAdd));
  SetOkCancelCaptions(btnOK, btnCancel);
  laPoz->SetCaption(ProgramText(kTextPosition));
  rbHossz->SetCaption(ProgramText(kTextByLength));
  rbArany->SetCaption(ProgramText(kTextByRatio));
  ladMin->SetCaption(ProgramText(kTextShortest));
  ladMax->SetCaption(ProgramText(kTextLongest));
  // Global captions lie at 0 to 5 and local ones at 6 to 11, so changing the system needs just an
  // offset of 6.
  for (size_t i = 0; i < captions_.size(); ++i) captions_[i] = ExpandLetterEscapes(ProgramText(kCaptionTexts[i]), true);
  for (int k = 0; k < 6; ++k) FillValueList(lm_F[size_t(k)], values_.Lists[size_t(k)]);
  if (values_.CaptionText > 0) {
    const std::string text = ProgramText(values_.CaptionText);
    // This one text is used as it stands; the others are patterns that take CaptionNumber.
    SetCaption(values_.CaptionText == kTextCaptionBeams ? text : Format(text, values_.CaptionNumber));
  }
}

void TfrmRudKoncTeh::FormShow() {
  for (TLabelMertek* lm : lm_F) lm->MoveSisterRunTime = false;
  ShowDefineOrModify(*this, values_.Mode == 1, values_.ModifyEnabled);
  if (mode_ == 0) UpdateOKButton();
  for (TLabel* l : {laTipus, laPoz}) {
    l->Font().Style |= 1;
    l->Font().Changed();
  }
  Repaint();
}

void TfrmRudKoncTeh::SetOverwrite(bool on) {
  SetOverwriteChoice(rbOverwrite, rbAdd, on, overwrite_);
}

void TfrmRudKoncTeh::SetDirection(int32_t d) {
  rb1->SetChecked(d == 0);
  rb2->SetChecked(d == 1);
}

// Returns -1 when neither button is on, as after SetDirection with a number other than 0 or 1. The
// components then carry the local captions and the sketch shows no direction arrow.
int32_t TfrmRudKoncTeh::GetDirectionSystem() const {
  if (rb2->Checked()) return 1;
  if (rb1->Checked()) return 0;
  return -1;
}

// Whatever is not the ratio object counts as a length, including the state before SetPosition has
// first run.
bool TfrmRudKoncTeh::IsLengthMode() const { return lm_ArH->Mertek() != &RatioQuantity(); }

// Switches the position field to a length (kind 0, plain editor, 0 to the longest beam) or a ratio
// (kind 1, spin editor, 0 to 1); another kind hides it. Editor, limits and quantity are changed
// before the value is written, because the value has to be set in the new unit. With known false
// the field is left empty.
void TfrmRudKoncTeh::SetPosition(int32_t kind, double value, bool known) {
  for (TRadioButton* r : {rbHossz, rbArany}) {
    // The handlers are taken off while the buttons are set; otherwise a change of state could run
    // them and call SetPosition again with a converted value.
    auto handler = r->OnClick;
    r->OnClick = nullptr;
    r->SetChecked((kind == 0 && r == rbHossz) || (kind == 1 && r == rbArany));
    r->OnClick = handler;
  }
  TControl* lengthLabels[4] = {ladMin, ladMax, laMin, laMax};
  const double longest = values_.LongestLength;
  if (kind == 0) {
    tsp_N->Hide();
    lm_ArH->SetSister(te_ArH);
    ShowComponentRow(lm_ArH, cbPoz);
    lm_ArH->SetMertek(LengthQuantity());
    lm_ArH->SetCaption(ProgramText(kTextLengthCaption));
    lm_ArH->SetLimits(0, longest, 0);
    if (const TMertekObj* length = LengthQuantity()) {
      laMax->SetCaption(length->FormatValue(longest, true));
      laMin->SetCaption(length->FormatValue(values_.ShortestLength, true));
    }
    for (TControl* c : lengthLabels) c->Show();
  } else if (kind == 1) {
    te_ArH->Hide();
    lm_ArH->SetSister(tsp_N);
    lm_ArH->SetLimits(0, 1, 0.05);
    ShowComponentRow(lm_ArH, cbPoz);
    lm_ArH->SetMertek(&RatioQuantity());
    lm_ArH->SetCaption(ProgramText(kTextRatioCaption));
    for (TControl* c : lengthLabels) c->Hide();
  } else {
    for (TControl* c : lengthLabels) c->Hide();
    for (TControl* c : {static_cast<TControl*>(te_ArH), static_cast<TControl*>(tsp_N),
                        static_cast<TControl*>(lm_ArH)})
      c->Hide();
  }
  if (kind == 0 || kind == 1) {
    if (known) lm_ArH->SetValueExt(value);
    else lm_ArH->ClearSisterText();
  }
  Repaint();
}

// Modify mode offers the box to the user. Define mode just ticks it, so that the row counts as
// chosen, and SetupDefine hides it.
void TfrmRudKoncTeh::ShowComponentRow(TLabelMertek* lm, TCheckBox* box) {
  lm->Show();
  if (lm->Sister()) lm->Sister()->Show();
  if (mode_ == 1) box->Show();
  else box->SetChecked(true);
}

// Replaces a position beyond its limits by the middle: 0.5 for a ratio, half the longest beam for
// a length.
void TfrmRudKoncTeh::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // When the dialog is being cancelled the value is dropped anyway, so there is no point in a
  // warning.
  if (ModalResult() == mrCancel) return;
  if (!IsLengthMode()) {
    ShowWarning(ProgramText(kTextOverflowTitle) + "|" + ProgramText(kTextRatioBeyond), 1);
    lm_ArH->SetValueExt(0.5);
  } else if (lm_ArH->GetValueExt() > values_.LongestLength) {
    ShowWarning(ProgramText(kTextOverflowTitle) + "|" + ProgramText(kTextLengthBeyond), 1);
    // With a longest beam of 8, an entry of 9 brings the warning and leaves 4 in the field.
    lm_ArH->SetValueExt(values_.LongestLength / 2);
  }
  Repaint();
}

// Tells the user, on OK only, that the position lies beyond the end of some beam. A ratio fits a
// beam of whatever length, so only lengths are tested.
void TfrmRudKoncTeh::WarnShortBeams() {
  if (ResultCode != kOk || !lm_ArH->Visible() || !IsLengthMode() || !lm_ArH->HasSisterText()) return;
  const double a = lm_ArH->GetValueExt();
  // Define mode measures against the shortest beam, modify mode against the shortest loaded one.
  // With 4 and 6 here, a position of 5 warns in define mode and passes in modify mode.
  const double limit = mode_ == 0 ? values_.ShortestLength : values_.ShortestLoaded;
  // An unticked position is not being changed, so it needs no warning.
  if (mode_ == 1 && !(cbPoz->Visible() && cbPoz->Checked())) return;
  // A position exactly at the beam's end still fits.
  if (a <= limit) return;
  const TMertekObj* length = LengthQuantity();
  const std::string value = length ? length->FormatValue(a, true) : std::to_string(a);
  ShowWarning(ProgramText(kTextWarningTitle) + "|" + Format(ProgramText(kTextTooLong), value) + " " +
                  ProgramText(mode_ == 0 ? kTextSkipped : kTextDeleted),
              1);
}

void TfrmRudKoncTeh::cbTipusClick() {
  // rbDef counts like a tick because the system can be chosen freely in define mode, where the box
  // is hidden.
  const bool on = cbTipus->Checked() || rbDef->Checked();
  rb1->SetEnabled(on);
  rb2->SetEnabled(on);
  UpdatePickButton();
}

void TfrmRudKoncTeh::UpdateComponentCaptions() {
  const bool global = GetDirectionSystem() == 0;
  for (size_t k = 0; k < 6; ++k) lm_F[k]->SetCaption(captions_[(global ? 0 : 6) + k]);
}

// With nothing ticked there is nothing to pick. It goes on to the OK button because ticks matter
// there as well.
void TfrmRudKoncTeh::UpdatePickButton() {
  bool any = cbPoz->Checked() || cbTipus->Checked();
  for (TCheckBox* b : cb_F) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
  UpdateOKButton();
}

// Define mode needs a component that is not zero. Modify mode is blocked by a ticked field left
// empty, or by all six ticked with zeros, which would leave a load of nothing. Five ticked zeros
// are accepted, since the unticked sixth component may still have a value.
void TfrmRudKoncTeh::UpdateOKButton() {
  double sum = 0;
  bool allTicked = true, emptyTicked = false;
  for (size_t k = 0; k < 6; ++k) {
    // Absolute values keep Fx = 5 and Fy = -5 from cancelling out. Forces and moments are added up
    // only to test for zero.
    sum += std::fabs(lm_F[k]->GetValueExt());
    allTicked = allTicked && cb_F[k]->Checked();
    if (cb_F[k]->Checked() && lm_F[k]->Visible() && !lm_F[k]->HasSisterText()) emptyTicked = true;
  }
  if (mode_ == 0) btnOK->SetEnabled(sum != 0);
  else btnOK->SetEnabled(!emptyTicked && !(allTicked && sum == 0));
}

void TfrmRudKoncTeh::SelectValue(int32_t k, float value, bool known) {
  SelectFieldValue(lm_F[size_t(k)], value, known);
}

void TfrmRudKoncTeh::SetupDefine() {
  mode_ = 0;
  // Define mode starts with adding to the loads, modify mode with overwriting them.
  SetOverwrite(false);
  SetDirection(values_.DefineDirection);
  SetPosition(values_.DefinePositionKind, values_.DefinePosition);
  if (cbTipus->Enabled()) cbTipus->SetChecked(true);
  cbTipus->Hide();
  rb1->SetEnabled(true);
  rb2->SetEnabled(true);
  for (size_t k = 0; k < 6; ++k) {
    // The ticks still count once hidden: the line below enables the fields by them, and ReadValues
    // reports them.
    if (cb_F[k]->Enabled()) cb_F[k]->SetChecked(true);
    cb_F[k]->Hide();
    lm_F[k]->SetEnabledAll(cb_F[k]->Checked());
  }
  Panel1->Show();
  GroupBox2->Show();
  cbPoz->SetChecked(true);
  cbPoz->Hide();
  lm_ArH->SetEnabledAll(true);
  UpdateComponentCaptions();
  for (int k = 0; k < 6; ++k) SelectValue(k, values_.DefineValues[size_t(k)], true);
  // Has to come after the values are set, because it judges them, and the focus line below relies
  // on the result.
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

void TfrmRudKoncTeh::SetupModify() {
  mode_ = 1;
  SetOverwrite(true);
  SetDirection(values_.ModifyDirection);
  for (int k = 0; k < 6; ++k) SelectValue(k, values_.ModifyValues[size_t(k)], values_.ModifyValueKnown[size_t(k)]);
  // Needs mode_ set already, since it shows the position box only in modify mode.
  SetPosition(values_.ModifyPositionKind, values_.ModifyPosition, values_.ModifyPositionKnown);
  if (cbTipus->Enabled()) cbTipus->SetChecked(values_.TickAll);
  cbTipus->Show();
  // Called directly, so that the system buttons and the pick button follow the box whether or not
  // setting it raised a click.
  cbTipusClick();
  for (size_t k = 0; k < 6; ++k) {
    cb_F[k]->SetChecked(values_.TickAll);
    cb_F[k]->Show();
    lm_F[k]->SetEnabledAll(cb_F[k]->Checked());
  }
  Panel1->SetVisible(values_.PositionEditable);
  GroupBox2->SetVisible(values_.PositionEditable);
  // Comes after SetPosition, which may have shown the box although the position cannot be edited.
  cbPoz->SetVisible(values_.PositionEditable);
  if (cbPoz->Visible()) {
    cbPoz->SetChecked(values_.TickAll);
    lm_ArH->SetEnabledAll(cbPoz->Checked());
  } else {
    // A tick left on the hidden box would keep the pick button enabled with nothing visible
    // ticked.
    cbPoz->SetChecked(false);
  }
  UpdateComponentCaptions();
  UpdatePickButton();
  if (btnOK->Enabled() && Visible()) btnOK->SetFocus();
}

// In modify mode only ticked parts take over the picked values. The captions are refreshed after
// the direction, which they depend on.
void TfrmRudKoncTeh::CopyPicked(const TRKTeherPicked& p) {
  const bool define = mode_ == 0;
  if (define || cbTipus->Checked()) SetDirection(p.Direction);
  if (define || cbPoz->Checked()) SetPosition(p.PositionKind, p.Position);
  for (int k = 0; k < 6; ++k)
    if (define || cb_F[size_t(k)]->Checked()) SelectValue(k, p.Values[size_t(k)], true);
  UpdateComponentCaptions();
  UpdateOKButton();
  Repaint();
}

void TfrmRudKoncTeh::ReadValues() {
  values_.Mode = mode_;
  values_.Overwrite = overwrite_;
  values_.Direction = GetDirectionSystem();
  // A position counts as read only if its group and field are shown and the field is not empty.
  values_.PositionRead = GroupBox2->Visible() && lm_ArH->Visible() && lm_ArH->HasSisterText();
  // Done before the ticks are stored, so that PositionTicked cannot claim a position that was not
  // read.
  if (!values_.PositionRead) cbPoz->SetChecked(false);
  values_.PositionKind = IsLengthMode() ? 0 : 1;
  // Stored as typed, in the sense PositionKind gives it: a ratio of 0.5 stays 0.5 and is not
  // turned into a length.
  values_.TypedPosition = lm_ArH->GetValueExt();
  for (size_t k = 0; k < 6; ++k) {
    values_.Values[k] = float(lm_F[k]->GetValueExt());
    values_.Ticked[k] = cb_F[k]->Checked();
  }
  values_.PositionTicked = cbPoz->Checked();
  values_.DirectionTicked = cbTipus->Checked();
}

void TfrmRudKoncTeh::Repaint() {
  if (DrawBox2) DrawBox2->Invalidate();
}

// Draws the bar as a 45 degree line with the load point on it. Screen y grows downwards, so a step
// along the bar adds to x and takes the same from y.
void TfrmRudKoncTeh::DrawBox2Draw() {
  TDrawBox* box = DrawBox2;
  TCanvas& c = box->DrCanvas();
  auto line = [&c](int32_t ax, int32_t ay, int32_t bx, int32_t by, TColor color) {
    c.Pen.Color = color;
    c.Pen.Changed();
    c.MoveTo(ax, ay);
    c.LineTo(bx, by);
  };
  const bool positioned = lm_ArH->Visible();
  const bool length = IsLengthMode();
  const double longest = values_.LongestLength;
  if (positioned && length && longest > 0) {
    // The whole bar dotted, solid as far as the shortest beam reaches.
    box->DrawDottedDiagonal(kBarX0, kSpan, kBarY0, clBtnText);
    // A shortest beam of 3 against a longest of 9 gives s = 30, so the solid part ends at (55,
    // 95). The clamp keeps that end on the bar.
    const int32_t s = int32_t(std::lround(kSpan * std::clamp(values_.ShortestLength / longest, 0.0, 1.0)));
    line(kBarX0, kBarY0, kBarX0 + s, kBarY0 - s, clBtnText);
    // A short stroke square to the bar marks where the shortest beam ends.
    line(kBarX0 + s - 3, kBarY0 - s - 3, kBarX0 + s + 4, kBarY0 - s + 4, clBtnText);
  } else {
    line(kBarX0, kBarY0, kBarX0 + kSpan, kBarY0 - kSpan, clBtnText);
  }
  box->FillSquare(kBarX0, kBarY0, 2, clBtnText);
  box->FillSquare(kBarX0 + kSpan, kBarY0 - kSpan, 2, clBtnText);
  // With no position shown, the sketch is just the bar and its end squares.
  if (!positioned) return;
  double f = lm_ArH->GetValueExt();
  if (length) {
    // Keeps a longest length of 0 out of the division below.
    if (longest <= 0) return;
    f /= longest;
  }
  // The sketch is redrawn during typing, when the entry may still be out of range; the clamp holds
  // the point on the bar.
  f = std::clamp(f, 0.0, 1.0);
  // f = 0.5 gives (70, 80), the middle of the bar.
  const int32_t x = kBarX0 + int32_t(std::lround(kSpan * f)), y = kBarY0 - int32_t(std::lround(kSpan * f));
  box->FillSquare(x, y, 2, clBlue);
  const int32_t d = GetDirectionSystem();
  if (d == 0) {
    // In the global system the arrow comes straight down and stops 4 above the point.
    box->DrawArrow(x, y - 35, x, y - 4, clBlue);
  } else if (d == 1) {
    // Whole-number form of 35 times the cosine of 45 degrees, here 24, so the slanted arrow is
    // about as long as the vertical one. It meets the bar at a right angle.
    const int32_t n = 35 * 7 / 10;
    box->DrawArrow(x - n, y - n, x - 3, y - 3, clBlue);
  }
  // Shows the distance from the bar's start, drawn parallel to the bar and shifted by 5 to the
  // right and down so that it does not cover it.
  box->DrawDoubleArrow(30, 130, x + 5, y + 5, clBlue);
}
