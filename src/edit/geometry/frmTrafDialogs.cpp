/*
 * Runs the rotate, mirror and scale dialogs on a common base that builds the shared controls,
 * fills them from the remembered choice and reads them back into a TTrafChoice. Each dialog's
 * OnCreate handler calls the inherited FormCreate, then FillCommon, then sets up its own extras,
 * and ends with ModeChanged, which enables controls to suit the mode through virtual hooks. Range
 * errors arrive at Overflow and Underflow, which tell the fields apart by Tag. RunDialog shows a
 * form modally, stores its choice and passes it to the caller.
 */
#include "edit/geometry/frmTrafDialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "edit/geometry/TrafToolSettings.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kLengthQuantity = 2, kAngleQuantity = 3, kDegreeUnit = 0;
// The shared placement slot of the transformation dialogs.
constexpr int32_t kTransformDialogPlace = 40;
constexpr int32_t kRotateHelp = 184, kMirrorHelp = 185, kScaleHelp = 186;
// Radians in one degree: the angle field works in degrees, while Alpha in the choice is in
// radians.
constexpr double kDegree = std::numbers::pi / 180;

// A real field with its unit label at row y.
void RealField(TfrmPara* f, const char* name, const char* label, int32_t y, int32_t tag, TTmrEdit*& edit,
               TLabelMertek*& lm) {
  edit = new TTmrEdit(f);
  edit->SetName(name);
  edit->SetParent(f);
  edit->SetBounds(150, y, 80, 22);
  edit->SetEditType(edtFloatP);
  // Overflow and Underflow recognise the field by this tag: 0 is the number of copies, 1 the angle
  // and 2 the height.
  edit->Tag = tag;
  // Both range handlers are virtual, so a call through the base pointer still reaches the rotate
  // dialog's overrides.
  edit->OnOverflow = [f](TObject* s) { f->Overflow(s); };
  edit->OnUnderflow = [f](TObject* s) { f->Underflow(s); };
  edit->OnChange = [f](TObject* s) { f->NoExitIfEmpty(s); };
  lm = new TLabelMertek(f);
  lm->SetName(label);
  lm->SetParent(f);
  lm->SetBounds(10, y + 3, 135, 16);
  lm->SetSister(edit);
  lm->SetEditType(edtFloatP);
}

}  // namespace

// --- the common part ---

TfrmTrafPara::TfrmTrafPara(TComponent* AOwner, int32_t gatherResult, bool background, bool withN)
    : TfrmPara(AOwner), gatherResult_(gatherResult), background_(background) {
  DrawBox1->SetVisible(false);
  SetClientWidth(400);
  SetClientHeight(340);

  laTitle = new TLabel(this);
  laTitle->SetParent(this);
  laTitle->SetBounds(10, 8, 200, 16);
  laTitle->Font().Style |= fsBold;

  rgModszer = new TRadioGroup(this);
  rgModszer->SetName("rgModszer");
  rgModszer->SetParent(this);
  rgModszer->SetBounds(10, 26, 190, 140);
  rgModszer->OnClick = [this](TObject*) { ModeChanged(); };

  laOssze = new TLabel(this);
  laOssze->SetName("laOssze");
  laOssze->SetParent(this);
  laOssze->SetBounds(210, 8, 180, 16);
  laOssze->Font().Style |= fsBold;

  rgOssze = new TRadioGroup(this);
  rgOssze->SetName("rgOssze");
  rgOssze->SetParent(this);
  rgOssze->SetBounds(210, 26, 180, 90);

  auto box = [this](const char* name, int y) {
    auto* b = new TCheckBox(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(210, y, 180, 18);
    return b;
  };
  cbElemek = box("cbElemek", 124);
  cbTerhek = box("cbTerhek", 146);
  cbKottak = box("cbKottak", 168);
  cbHatter = box("cbHatter", 190);
  cbElemek->OnClick = [this](TObject*) { cbElemekClick(); };

  tesp_N = new TTmrSpinEdit(this);
  tesp_N->SetName("tesp_N");
  tesp_N->SetParent(this);
  tesp_N->SetBounds(150, 220, 80, 22);
  tesp_N->SetEditType(edtInteger);
  tesp_N->Tag = 0;
  tesp_N->OnOverflow = [this](TObject* s) { Overflow(s); };
  tesp_N->OnUnderflow = [this](TObject* s) { Underflow(s); };
  tesp_N->OnChange = [this](TObject* s) { NoExitIfEmpty(s); };
  lm_N = new TLabelMertek(this);
  lm_N->SetName("lm_N");
  lm_N->SetParent(this);
  lm_N->SetBounds(10, 223, 135, 16);
  lm_N->SetSister(tesp_N);
  lm_N->SetEditType(edtInteger);
  // Without copies the field is hidden but still exists, so FillCommon and Choice can use it in
  // every dialog.
  tesp_N->SetVisible(withN);
  lm_N->SetVisible(withN);

  fbAbrak = new TFrameBox(this);
  fbAbrak->SetName("fbAbrak");
  fbAbrak->SetParent(this);
  fbAbrak->SetBounds(270, 214, 100, 74);

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, 304, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, 304, 82, 25);
}

// The arrays modes and pictures run in parallel and must both hold modeCount entries, at least
// one, because the mode's index also selects its picture.
void TfrmTrafPara::FillCommon(int32_t caption, int32_t help, int32_t title, const int32_t* modes,
                              const char* const* pictures, int32_t modeCount, const TTrafChoice& read) {
  HelpContext = help;
  SetFormNumber(kTransformDialogPlace);
  SetCaption(ProgramText(caption));
  laTitle->SetCaption(ProgramText(title));
  laOssze->SetCaption(ProgramText(kTextConnectTitle));
  rgModszer->Items()->Clear();
  for (int32_t i = 0; i < modeCount; ++i) rgModszer->Items()->Add(ProgramText(modes[i]));
  fbAbrak->LoadBitmaps({pictures, pictures + modeCount});
  rgOssze->Items()->Clear();
  for (int32_t t : kTextConnect) rgOssze->Items()->Add(ProgramText(t));
  cbElemek->SetCaption(ProgramText(kTextElements));
  cbTerhek->SetCaption(ProgramText(kTextLoads));
  cbKottak->SetCaption(ProgramText(kTextDimensions));
  cbHatter->SetCaption(ProgramText(kTextBackground));
  cbHatter->SetVisible(background_);
  // Starts checked whenever it is shown; the remembered choice has no say here.
  cbHatter->SetChecked(background_);
  lm_N->SetCaption(ProgramText(kTextN));
  lm_N->SetMinValue(1);
  lm_N->SetMaxValue(kMaxTransformCopies);

  TTrafChoice c = read;
  // The connect choice follows what was gathered.
  if (gatherResult_ == 1 && c.Connect == 1) c.Connect = 0;
  // A gather result of 2 forces choice 1, even if 2 was remembered. With a result of 1, a
  // remembered 1 opens as 0 instead, while 0 and 2 stay.
  if (gatherResult_ == 2) c.Connect = 1;
  cbElemek->SetChecked(c.Elements);
  // A remembered choice with loads but no elements opens with loads unchecked where loads depend
  // on elements.
  cbTerhek->SetChecked(LoadsFollowElements ? c.Loads && c.Elements : c.Loads);
  cbKottak->SetChecked(c.Dimensions);
  rgOssze->SetItemIndex(c.Connect);
  lm_N->SetValueExt(c.N);
  // A stored mode beyond the list falls back to the last one: 4 becomes 2 in a dialog with three
  // modes.
  rgModszer->SetItemIndex(std::clamp(c.Mode, 0, modeCount - 1));
}

// Brings the picture and the enabled states in line with the selected mode. It relies on the mode
// and the check boxes being filled already, so the OnCreate handlers call it last.
void TfrmTrafPara::ModeChanged() {
  const int32_t mode = rgModszer->ItemIndex();
  const bool move = MovesInPlace(mode);
  // With no mode selected the index is -1, and the picture stays as it was.
  if (mode >= 0 && mode < fbAbrak->Count()) fbAbrak->SetImageIndex(mode);
  tesp_N->SetEnabled(CopiesEnabled(mode));
  lm_N->SetEnabled(tesp_N->Enabled());
  ModeFields(mode);
  rgOssze->SetEnabled(!move);
  laOssze->SetEnabled(!move);
  // Moving in place makes no copies to choose parts for, so all three boxes are checked and
  // locked. Going back to a copying mode unlocks them but leaves them checked.
  if (move) {
    for (TCheckBox* b : {cbElemek, cbTerhek, cbKottak}) {
      b->SetChecked(true);
      b->SetEnabled(false);
    }
    return;
  }
  cbElemek->SetEnabled(true);
  cbKottak->SetEnabled(true);
  cbTerhek->SetEnabled(!LoadsFollowElements || cbElemek->Checked());
}

void TfrmTrafPara::cbElemekClick() {
  if (MovesInPlace(rgModszer->ItemIndex()) || !LoadsFollowElements) return;
  // Unchecking elements takes the loads with it. Checking elements again only makes the loads box
  // available; it does not restore its mark.
  if (!cbElemek->Checked()) cbTerhek->SetChecked(false);
  cbTerhek->SetEnabled(cbElemek->Checked());
}

void TfrmTrafPara::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // No message about the number of copies while the dialog is being cancelled.
  if (ModalResult() == mrCancel) return;
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 0) {
    ShowError(Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
    lm_N->SetValueExt(kMaxTransformCopies);
  }
}

void TfrmTrafPara::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  // With KeepSmallN the message appears even while cancelling.
  if (ModalResult() == mrCancel && !KeepSmallN) return;
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 0) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNTooSmall));
    // With KeepSmallN the typed number stays in the field, and Choice still raises it to 1.
    if (!KeepSmallN) lm_N->SetValueExt(1);
  }
}

TTrafChoice TfrmTrafPara::Choice() const {
  TTrafChoice c;
  // No selection, index -1, counts as mode 0. There is no upper bound here, since the number of
  // modes differs by dialog.
  c.Mode = std::max(0, rgModszer->ItemIndex());
  c.Connect = std::clamp(rgOssze->ItemIndex(), 0, 2);
  // The fraction is cut off before the limits apply, so 0.7 becomes 0 and then 1.
  c.N = std::clamp(int32_t(lm_N->ValueExt()), 1, kMaxTransformCopies);
  c.Elements = cbElemek->Checked();
  c.Loads = cbTerhek->Checked();
  c.Dimensions = cbKottak->Checked();
  // A hidden background box counts as unchecked, whatever mark it holds.
  c.Background = cbHatter->Visible() && cbHatter->Checked();
  return c;
}

// --- rotate ---

TfrmForgat::TfrmForgat(TComponent* AOwner, int32_t gatherResult, bool background)
    : TfrmTrafPara(AOwner, gatherResult, background, true) {
  SetName("frmForgat");
  laTitle->SetName("laForgatas");
  KeepSmallN = true;
  RealField(this, "te_alfa", "lm_alfa", 250, 1, te_alfa, lm_alfa);
  RealField(this, "te_h", "lm_h", 278, 2, te_h, lm_h);
  te_alfa->OnExit = [this](TObject* s) { AngleExit(s); };
  // The height's range reaches below zero, so the edit and its label both give up the type
  // RealField set.
  te_h->SetEditType(edtFloat);
  lm_h->SetEditType(edtFloat);
  // The filling waits for OnCreate because ModeChanged calls hooks overridden in this class, and
  // those are not yet in effect while the base constructor runs.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    const TTrafChoice c = ReadRotateChoice(ProgramSettings);
    FillCommon(kTextCaption, kRotateHelp, kTextTitle, kTextModes, kModePictures, 5, c);
    // A quantity of the dialog's own with degrees as its base, so values go in and out of the
    // label in degrees. The unit shown and the decimals follow the program's angle quantity, which
    // itself stays unchanged.
    degrees_.BaseUnit = kDegreeUnit;
    if (const TMertekObj* angle = GetQuantityObject(kAngleQuantity)) {
      degrees_.DisplayUnit = angle->DisplayUnit;
      degrees_.Decimals = angle->Decimals;
    } else {
      degrees_.DisplayUnit = kDegreeUnit;
    }
    // The label gets the address of degrees_, so this has to be a member; a local would be gone
    // once the handler returns.
    lm_alfa->SetMertek(&degrees_);
    lm_alfa->SetCaption(ProgramText(kTextAlpha));
    lm_alfa->SetMinValue(0);
    lm_alfa->SetMaxValue(kMaxRotateAngleDegrees);
    // The remembered angle is in radians: pi / 2 is shown from 90 degrees.
    lm_alfa->SetValueExt(c.Alpha / kDegree);
    lm_h->SetMertek(GetQuantityObject(kLengthQuantity));
    lm_h->SetCaption(ProgramText(kTextH));
    lm_h->SetMinValue(-kMaxRotateHeight);
    lm_h->SetMaxValue(kMaxRotateHeight);
    lm_h->SetValueExt(c.H);
    ModeChanged();
  };
}

void TfrmForgat::ModeFields(int32_t mode) {
  // The step angle counts only in the angle mode, and the height in all modes but fmMultiple. Each
  // label follows its edit.
  te_alfa->SetEnabled(mode == fmAngle);
  lm_alfa->SetEnabled(te_alfa->Enabled());
  te_h->SetEnabled(mode != fmMultiple);
  lm_h->SetEnabled(te_h->Enabled());
}

void TfrmForgat::Overflow(TObject* Sender) {
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 1) {
    // The angle and the height go straight to TfrmPara, past the shared handler, which deals only
    // with the number of copies.
    TfrmPara::Overflow(Sender);
    ShowError(ProgramText(kTextAlphaTooLarge));
    lm_alfa->SetValueExt(kMaxRotateAngleDegrees);
    return;
  }
  if (c && c->Tag == 2) {
    TfrmPara::Overflow(Sender);
    // Brings the height back to the nearer limit and shows no message of its own.
    lm_h->SetValueExt(std::clamp(lm_h->ValueExt(), -kMaxRotateHeight, kMaxRotateHeight));
    return;
  }
  TfrmTrafPara::Overflow(Sender);
}

void TfrmForgat::Underflow(TObject* Sender) {
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 1) {
    TfrmPara::Underflow(Sender);
    // Only reports the error. The field keeps its value, and Choice turns an angle that is not
    // positive into 0.
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextAlphaTooSmall));
    return;
  }
  if (c && c->Tag == 2) {
    TfrmPara::Underflow(Sender);
    lm_h->SetValueExt(-kMaxRotateHeight);
    return;
  }
  TfrmTrafPara::Underflow(Sender);
}

void TfrmForgat::AngleExit(TObject* Sender) {
  // The field's limits let 0 through; a step of 0 would make nothing.
  if (!te_alfa->Enabled() || te_alfa->Text().empty() || lm_alfa->ValueExt() > 0) return;
  if (ActiveControl() == btnCancel) return;
  // The sender is the angle edit with tag 1, so this ends in the angle branch and shows its
  // message.
  Underflow(Sender);
}

TTrafChoice TfrmForgat::Choice() const {
  TTrafChoice c = TfrmTrafPara::Choice();
  // Bounded here as well as in the shared part, so callers of the rotate dialog get a mode from 0
  // to 4 without further checks.
  c.Mode = std::clamp(c.Mode, 0, 4);
  const double alpha = lm_alfa->ValueExt();
  // Only a positive angle within a turn: anything else makes no copy.
  c.Alpha = std::isfinite(alpha) && alpha > 0 ? std::min(alpha, kMaxRotateAngleDegrees) * kDegree : 0;
  const double h = lm_h->ValueExt();
  // A height that is not a finite number becomes 0, as clamp would let NaN through.
  c.H = std::isfinite(h) ? std::clamp(h, -kMaxRotateHeight, kMaxRotateHeight) : 0;
  return c;
}

void TfrmForgat::StoreChoice() {
  TTrafChoice c = Choice();
  // An angle of 0 left in the field is not remembered: the next opening offers the default.
  StoreRotateChoice(ProgramSettings, c);
}

// --- mirror ---

TfrmTukroz::TfrmTukroz(TComponent* AOwner, int32_t gatherResult, bool background)
    : TfrmTrafPara(AOwner, gatherResult, background, false) {
  SetName("frmTukroz");
  laTitle->SetName("laTukr");
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    // Three modes and no number of copies: the hidden field still carries the remembered N, so
    // Choice returns it within its limits.
    FillCommon(kTextCaption, kMirrorHelp, kTextTitle, kTextModes, kModePictures, 3, ReadMirrorChoice(ProgramSettings));
    ModeChanged();
  };
}

void TfrmTukroz::StoreChoice() {
  TTrafChoice c = Choice();
  c.Mode = std::clamp(c.Mode, 0, 2);
  StoreMirrorChoice(ProgramSettings, c);
}

// --- scale ---

TfrmSkalaz::TfrmSkalaz(TComponent* AOwner, int32_t gatherResult, bool background)
    : TfrmTrafPara(AOwner, gatherResult, background, true) {
  SetName("frmSkalaz");
  laTitle->SetName("laSkala");
  // Must be set before OnCreate runs, because FillCommon and ModeChanged both read it. Loads can
  // then be chosen without elements.
  LoadsFollowElements = false;
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FillCommon(kTextCaption, kScaleHelp, kTextTitle, kTextModes, kModePictures, 4, ReadScaleChoice(ProgramSettings));
    // Replaces the caption FillCommon has just set, so it has to follow that call.
    lm_N->SetCaption("N");
    ModeChanged();
  };
}

void TfrmSkalaz::StoreChoice() {
  TTrafChoice c = Choice();
  c.Mode = std::clamp(c.Mode, 0, 3);
  StoreScaleChoice(ProgramSettings, c);
}

// --- shown modally ---

namespace {

// TDialog needs a constructor taking owner, gather result and background flag, and the StoreChoice
// and Choice of the shared base.
template <class TDialog>
bool RunDialog(TTrafChoice& choice, int32_t gatherResult, bool background) {
  TDialog* f = NewForm<TDialog>(Application ? Application->MainForm() : nullptr, gatherResult, background);
  // Frees the form on every way out, including an exception. It runs after the return value is
  // set, so the controls still exist while the choice is stored and read.
  TScopeExit freed{[f] { f->Free(); }};
  const bool ok = f->ShowModal() == mrOk;
  // Cancelling keeps the choices too.
  f->StoreChoice();
  // The caller's choice is overwritten after Cancel too, so only the return value tells whether to
  // go ahead.
  choice = f->Choice();
  return ok;
}

}  // namespace

bool RunRotateDialog(TTrafChoice& choice, int32_t gatherResult, bool background) {
  return RunDialog<TfrmForgat>(choice, gatherResult, background);
}

bool RunMirrorDialog(TTrafChoice& choice, int32_t gatherResult, bool background) {
  const bool ok = RunDialog<TfrmTukroz>(choice, gatherResult, background);
  // StoreChoice limits the mode only in its own copy, and the shared Choice has no upper bound, so
  // the returned mode is limited again here.
  choice.Mode = std::clamp(choice.Mode, 0, 2);
  return ok;
}

bool RunScaleDialog(TTrafChoice& choice, int32_t gatherResult, bool background) {
  const bool ok = RunDialog<TfrmSkalaz>(choice, gatherResult, background);
  // Same as for mirror, with four modes: the result lies between 0 and 3.
  choice.Mode = std::clamp(choice.Mode, 0, 3);
  return ok;
}
