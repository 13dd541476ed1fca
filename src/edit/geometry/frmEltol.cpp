/*
 * Asks how a translation is to be done: the mode, the number of copies or the distance, what to
 * connect and what to take along. The constructor builds the controls, and FormCreate later fills
 * in texts, limits and the stored choice. ModeChanged then keeps the enabled controls in step with
 * the mode. Choice reads the controls back within their limits, and RunTranslateDialog stores that
 * result before the form is freed.
 */
#include "edit/geometry/frmEltol.h"

#include <algorithm>
#include <iterator>

#include "edit/geometry/TransformSettings.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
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

constexpr int32_t kLengthQuantity = 2;
// The shared placement slot of the transformation dialogs.
constexpr int32_t kTransformDialogPlace = 40;

}  // namespace

// The tolerance serves as the smallest allowed distance, so a zero or negative one is replaced by
// 0.001 to keep that limit positive.
TfrmEltol::TfrmEltol(TComponent* AOwner, double editTolerance, int32_t gatherResult)
    : TfrmPara(AOwner), editTolerance_(editTolerance > 0 ? editTolerance : 0.001), gatherResult_(gatherResult) {
  SetName("frmEltol");
  DrawBox1->SetVisible(false);
  SetClientWidth(400);
  SetClientHeight(310);

  laEltolas = new TLabel(this);
  laEltolas->SetName("laEltolas");
  laEltolas->SetParent(this);
  laEltolas->SetBounds(10, 8, 200, 16);
  laEltolas->Font().Style |= fsBold;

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
  cbElemek->OnClick = [this](TObject*) { cbElemekClick(); };

  tesp_N = new TTmrSpinEdit(this);
  tesp_N->SetName("tesp_N");
  tesp_N->SetParent(this);
  tesp_N->SetBounds(150, 200, 80, 22);
  tesp_N->SetEditType(edtInteger);
  // The tag tells the shared Overflow and Underflow handlers which field raised the event: 0 for
  // the copies, 1 for the distance.
  tesp_N->Tag = 0;
  tesp_N->OnOverflow = [this](TObject* s) { Overflow(s); };
  tesp_N->OnUnderflow = [this](TObject* s) { Underflow(s); };
  tesp_N->OnChange = [this](TObject* s) { NoExitIfEmpty(s); };
  lm_N = new TLabelMertek(this);
  lm_N->SetName("lm_N");
  lm_N->SetParent(this);
  lm_N->SetBounds(10, 203, 135, 16);
  // The label is tied to its edit field; limits and values are set and read through the label from
  // here on.
  lm_N->SetSister(tesp_N);
  lm_N->SetEditType(edtInteger);

  te_d = new TTmrEdit(this);
  te_d->SetName("te_d");
  te_d->SetParent(this);
  te_d->SetBounds(150, 230, 80, 22);
  te_d->SetEditType(edtFloatP);
  te_d->Tag = 1;
  te_d->OnOverflow = [this](TObject* s) { Overflow(s); };
  te_d->OnUnderflow = [this](TObject* s) { Underflow(s); };
  te_d->OnChange = [this](TObject* s) { NoExitIfEmpty(s); };
  lm_d = new TLabelMertek(this);
  lm_d->SetName("lm_d");
  lm_d->SetParent(this);
  lm_d->SetBounds(10, 233, 135, 16);
  lm_d->SetSister(te_d);
  lm_d->SetEditType(edtFloatP);

  fbAbrak = new TFrameBox(this);
  fbAbrak->SetName("fbAbrak");
  fbAbrak->SetParent(this);
  fbAbrak->SetBounds(270, 192, 100, 74);

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, 274, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, 274, 82, 25);
  // The base class has to finish its own creation step before this form fills its controls.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
}

void TfrmEltol::FormCreate() {
  HelpContext = kTranslateDialogHelp;
  SetFormNumber(kTransformDialogPlace);
  SetCaption(ProgramText(kTextCaption));
  laEltolas->SetCaption(ProgramText(kTextTitle));
  laOssze->SetCaption(ProgramText(kTextConnectTitle));
  rgModszer->Items()->Clear();
  // The position in the list is the mode number itself, so the order of the texts must match the
  // modes that ModeChanged compares with.
  for (int32_t t : kTextModes) rgModszer->Items()->Add(ProgramText(t));
  rgOssze->Items()->Clear();
  for (int32_t t : kTextConnect) rgOssze->Items()->Add(ProgramText(t));
  fbAbrak->LoadBitmaps({std::begin(kModePictures), std::end(kModePictures)});
  cbElemek->SetCaption(ProgramText(kTextElements));
  cbTerhek->SetCaption(ProgramText(kTextLoads));
  cbKottak->SetCaption(ProgramText(kTextDimensions));
  lm_N->SetCaption(ProgramText(kTextN));
  // The limits are set before the stored values go in, and Choice clamps to the same ones.
  lm_N->SetMinValue(1);
  lm_N->SetMaxValue(kMaxTransformCopies);
  lm_d->SetMertek(GetQuantityObject(kLengthQuantity));
  lm_d->SetCaption(ProgramText(kTextD));
  lm_d->SetMinValue(editTolerance_);
  lm_d->SetMaxValue(kMaxTranslateDistance);

  TTransformChoice c = ReadTranslateChoice(ProgramSettings, editTolerance_);
  // The connect choice follows what was gathered.
  if (gatherResult_ == 1 && c.Connect == 1) c.Connect = 0;
  // Gather result 2 sets the choice to 1 whatever was stored, while result 1 turns a stored 1 into
  // 0 and leaves 0 and 2 alone. This sets only the starting choice; the group itself is not
  // locked.
  if (gatherResult_ == 2) c.Connect = 1;
  cbElemek->SetChecked(c.Elements);
  cbTerhek->SetChecked(c.Loads && c.Elements);
  cbKottak->SetChecked(c.Dimensions);
  rgOssze->SetItemIndex(c.Connect);
  lm_N->SetValueExt(c.N);
  lm_d->SetValueExt(c.D);
  rgModszer->SetItemIndex(c.Mode);
  // Must come last, since it reads the mode and the element box set above. In move mode it also
  // overrides the three boxes just filled from the stored choice.
  ModeChanged();
}

void TfrmEltol::ModeChanged() {
  const int32_t mode = rgModszer->ItemIndex();
  const bool move = mode == emMove;
  // With no mode selected the index is -1, and the picture is left as it is.
  if (mode >= 0 && mode < fbAbrak->Count()) fbAbrak->SetImageIndex(mode);
  tesp_N->SetEnabled(mode == emIncrement || mode == emDivision);
  lm_N->SetEnabled(tesp_N->Enabled());
  te_d->SetEnabled(mode == emDistance);
  lm_d->SetEnabled(te_d->Enabled());
  rgOssze->SetEnabled(!move);
  laOssze->SetEnabled(!move);
  // A move takes elements, loads and dimensions together, so the boxes are checked and locked.
  // They stay checked when the user goes back to a copying mode.
  if (move) {
    for (TCheckBox* b : {cbElemek, cbTerhek, cbKottak}) {
      b->SetChecked(true);
      b->SetEnabled(false);
    }
    return;
  }
  cbElemek->SetEnabled(true);
  cbKottak->SetEnabled(true);
  cbTerhek->SetEnabled(cbElemek->Checked());
}

void TfrmEltol::cbElemekClick() {
  // Checking a box from code can raise its click event too. Without this test the handler would
  // enable the load box again while move mode locks it.
  if (rgModszer->ItemIndex() == emMove) return;
  // Loads are copied only with their elements.
  if (!cbElemek->Checked()) cbTerhek->SetChecked(false);
  cbTerhek->SetEnabled(cbElemek->Checked());
}

void TfrmEltol::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // When the dialog is being cancelled, the entry no longer matters, so it is neither reported nor
  // corrected.
  if (ModalResult() == mrCancel) return;
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 0) {
    ShowError(Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
    lm_N->SetValueExt(kMaxTransformCopies);
  } else {
    // A distance that is too large is set back to the limit without a message from this method,
    // unlike the number of copies.
    lm_d->SetValueExt(kMaxTranslateDistance);
  }
}

void TfrmEltol::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  if (ModalResult() == mrCancel) return;
  const auto* c = dynamic_cast<TControl*>(Sender);
  if (c && c->Tag == 0) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNTooSmall));
    // Puts the smallest allowed value back, so the field is valid again after the message.
    lm_N->SetValueExt(1);
  } else {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextDTooSmall));
    lm_d->SetValueExt(editTolerance_);
  }
}

// Clamps each number because the form can also be read after Cancel, when a field may hold an
// unfinished entry. An unselected group with index -1 becomes 0, and a copy count of 0 becomes 1.
TTransformChoice TfrmEltol::Choice() const {
  TTransformChoice c;
  c.Mode = std::clamp(rgModszer->ItemIndex(), 0, 4);
  c.Connect = std::clamp(rgOssze->ItemIndex(), 0, 2);
  c.N = std::clamp(int32_t(lm_N->ValueExt()), 1, kMaxTransformCopies);
  c.D = std::clamp(lm_d->ValueExt(), editTolerance_, kMaxTranslateDistance);
  c.Elements = cbElemek->Checked();
  c.Loads = cbTerhek->Checked();
  c.Dimensions = cbKottak->Checked();
  return c;
}

void TfrmEltol::StoreChoice() { StoreTranslateChoice(ProgramSettings, Choice()); }

bool RunTranslateDialog(TTransformChoice& choice, int32_t gatherResult, double editTolerance) {
  TfrmEltol* f = NewForm<TfrmEltol>(Application ? Application->MainForm() : nullptr, editTolerance, gatherResult);
  // Runs at the end of the function, after the choice has been stored and read from the form.
  TScopeExit freed{[f] { f->Free(); }};
  const bool ok = f->ShowModal() == mrOk;
  // Cancelling keeps the choices too.
  f->StoreChoice();
  // The caller's choice is overwritten on Cancel as well, so only the return value tells whether
  // to carry out the translation.
  choice = f->Choice();
  return ok;
}
