/*
 * Edits the direction of gravity and its acceleration and stores both in the database when the
 * dialog ends with OK. The constructor builds the controls and hooks FormCreate and FormClose to
 * the form's events; FormCreate fills the controls from the database, and FormClose compares them
 * with it and writes them back. The direction travels as a signed axis number, which the radio
 * buttons carry in Tag.
 */
#include "ui/main/frGrav.h"

#include <cstdlib>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"

namespace {

constexpr int32_t kGravityQuantity = 40;

}  // namespace

TfrmGrav::TfrmGrav(TComponent* AOwner, TKorvDataBase& db, std::function<void()> refresh)
    : TfrmPara(AOwner), db_(db), refresh_(std::move(refresh)) {
  SetName("frmGrav");
  DrawBox1->SetVisible(false);
  SetClientWidth(322);
  SetClientHeight(185);
  laIrany = new TLabel(this);
  laIrany->SetName("laIrany");
  laIrany->SetParent(this);
  laIrany->SetBounds(12, 8, 200, 16);
  laIrany->Font().Style = fsBold;
  struct TSpec {
    const char* name;
    const char* caption;
    int32_t tag;
  };
  const TSpec specs[6] = {{"rbxpoz", "+X", 1}, {"rbypoz", "+Y", 2},  {"rbzpoz", "+Z", 3},
                          {"rbxneg", "-X", -1}, {"rbyneg", "-Y", -2}, {"rbzneg", "-Z", -3}};
  // Three buttons to a row: k = 4 gives x = 94 and y = 54, so -Y stands under +Y. Tag is the axis,
  // 1 to 3, with the sign of the direction.
  for (int k = 0; k < 6; ++k) {
    auto* b = new TRadioButton(this);
    b->SetName(specs[k].name);
    b->SetParent(this);
    b->SetBounds(24 + 70 * (k % 3), 30 + 24 * (k / 3), 60, 20);
    b->SetCaption(specs[k].caption);
    b->Tag = specs[k].tag;
    buttons_[size_t(k)] = b;
  }
  rbxpoz = buttons_[0];
  rbypoz = buttons_[1];
  rbzpoz = buttons_[2];
  rbxneg = buttons_[3];
  rbyneg = buttons_[4];
  rbzneg = buttons_[5];
  laAllando = new TLabel(this);
  laAllando->SetName("laAllando");
  laAllando->SetParent(this);
  laAllando->SetBounds(12, 90, 300, 16);
  laAllando->Font().Style = fsBold;
  te_g = new TTmrEdit(this);
  te_g->SetName("te_g");
  te_g->SetParent(this);
  te_g->SetBounds(150, 112, 100, 22);
  la_g = new TLabelMertek(this);
  la_g->SetName("la_g");
  la_g->SetParent(this);
  la_g->SetBounds(24, 115, 120, 16);
  la_g->MoveSisterRunTime = false;
  la_g->SetSister(te_g);
  la_g->SetMertek(GetQuantityObject(kGravityQuantity));
  la_g->SetDefPrecision(5);
  la_g->SetMinValue(0);
  la_g->SetMaxValue(1e6);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmGrav::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kGravHelpContext;
  SetCaption(ProgramText(4352));
  la_g->SetCaption(ProgramText(4353));
  laIrany->SetCaption(ProgramText(4354));
  laAllando->SetCaption(ProgramText(4355));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  la_g->SetValueExt(db_.Gravity.Acceleration);
  const int32_t axis = db_.VerticalDirection();
  // Axis 0 leaves all six buttons unchecked.
  for (TRadioButton* b : buttons_) b->SetChecked(b->Tag == axis && axis != 0);
}

TRadioButton* TfrmGrav::Checked() const {
  for (TRadioButton* b : buttons_)
    if (b->Checked()) return b;
  return nullptr;
}

void TfrmGrav::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (ModalResult() == mrOk) {
    const double g = la_g->ValueExt();
    const TRadioButton* b = Checked();
    const int32_t axis = b ? int32_t(b->Tag) : 0;
    // The direction becomes the unit vector of the checked axis.
    bool changed = g != Val(db_.Gravity.Acceleration);
    // For axis -3 the vector compared is 0, 0, -1. Without a checked button axis is 0, the loop is
    // skipped and only g can count as a change.
    for (int k = 0; k < 3 && axis != 0; ++k) {
      const double unit = std::abs(axis) == k + 1 ? (axis > 0 ? 1.0 : -1.0) : 0.0;
      changed = changed || Val(db_.Gravity.Direction[k]) != unit;
    }
    if (changed) {
      // The undo step comes before the first write, so that it can hold the old values, and
      // Changed comes after the last. Unchanged values add no step.
      db_.UndoManager().AddStepDefault(ProgramText(4352));
      db_.Gravity.Acceleration = g;
      db_.SetVerticalDirection(axis);
      db_.Changed(TDBChangeSet::Range(19, 26));
    }
  }
  // Outside the test for OK, and guarded because calling an empty std::function throws.
  if (refresh_) refresh_();
}
