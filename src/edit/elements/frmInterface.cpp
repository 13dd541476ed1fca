/*
 * Turns the spring dialog into the one for interface elements by adding a position row and an
 * overwrite box and hiding what does not apply. The inherited handlers are wrapped, so each mode
 * change and each show first runs the spring dialog's code and then InitPosition, which collects
 * the lines, fills the position row and ends in Arrange. SetElementType has to come before the
 * show, because the layout and the overwrite box depend on ElementType.
 */
#include "edit/elements/frmInterface.h"

#include <functional>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "results/texts/TextContext.h"

namespace {

constexpr int32_t kTextCaption = 4664, kTextPosition = 4665, kTextOverwrite = 2245, kTextElementLL = 4667,
                  kTextWarning = 472, kTextForeign = 4666, kTextWarnCount2 = 2180;
constexpr int32_t kTextLocalStiffness = 2227, kTextLocalLimit = 2239;
constexpr int32_t kRatioQuantity = 63;
// One row per element type. The columns are stiffness for components 0 to 2, stiffness for the
// rest, then the limits in the same split.
constexpr int32_t kQuantities[2][4] = {{24, 23, 30, 31}, {25, 27, 32, 33}};

}  // namespace

Tfrm_Interface::Tfrm_Interface(TComponent* AOwner) : TfrmRugo(AOwner) {
  SetName("frm_Interface");
  SetCaption(ProgramText(kTextCaption));
  // The element's own position takes the place of the spring's start choice.
  for (TControl* c : std::initializer_list<TControl*>{cbLokx, la_Lokx, coLokx}) c->SetVisible(false);
  // The hidden row can no longer be changed by the user, so both value sets are held at 0.
  Def.LocalX = 0;
  Mod.LocalX = 0;
  cbIntLoc = new TCheckBox(this);
  cbIntLoc->SetName("cbIntLoc");
  cbIntLoc->SetParent(this);
  cbIntLoc->SetBounds(376, 36, 18, 18);
  tseIntLoc = new TTmrEdit(this);
  tseIntLoc->SetName("tseIntLoc");
  tseIntLoc->SetParent(this);
  tseIntLoc->SetBounds(398, 56, 88, 22);
  lmIntLoc = new TLabelMertek(this);
  lmIntLoc->SetName("laIntLoc");
  lmIntLoc->SetParent(this);
  lmIntLoc->SetBounds(398, 37, 90, 16);
  lmIntLoc->MoveSisterRunTime = false;
  lmIntLoc->SetSister(tseIntLoc);
  lmIntLoc->SetMertek(GetQuantityObject(kRatioQuantity));
  lmIntLoc->SetDefPrecision(3);
  lmIntLoc->SetMinValue(0);
  lmIntLoc->SetMaxValue(1);
  lmIntLoc->SetFlagBox(cbIntLoc);
  lmIntLoc->SetCaption(ProgramText(kTextPosition));
  cbIntLoc->OnClick = [this](TObject*) {
    lmIntLoc->SetEnabled(cbIntLoc->Checked());
    // A fixed position is shown but cannot be edited, even when the row is ticked.
    tseIntLoc->SetEnabled(cbIntLoc->Checked() && !FixedPosition);
    UpdatePickUp();
  };
  cbFelulDef = new TCheckBox(this);
  cbFelulDef->SetName("cbFelulDef");
  cbFelulDef->SetParent(this);
  cbFelulDef->SetBounds(126, 0, 270, 20);
  cbFelulDef->SetCaption(ProgramText(kTextOverwrite));
  // The mode buttons and the show run the spring dialog's rules, then the position row's.
  for (TRadioButton* r : {rbDef, rbMod}) {
    // Copied before the handler is replaced. It runs first, so InitPosition works on the state it
    // leaves, the mode included.
    auto base = r->OnClick;
    r->OnClick = [this, base](TObject* s) {
      if (base) base(s);
      InitPosition();
    };
  }
  auto shown = OnShow;
  OnShow = [this, shown](TObject* s) {
    if (shown) shown(s);
    InitPosition();
    if (Mode == 0 && !Reshown && ForeignCount > 0 && !ForeignWarned) {
      // Set before the message appears, so the warning comes once at most.
      ForeignWarned = true;
      ShowWarning(ProgramText(kTextWarning) + "|" +
                      texts::Fmt(ProgramText(kTextForeign) + " " + ProgramText(kTextWarnCount2), ForeignCount),
                  0);
    }
  };
}

// Types above 1 are treated as 1. For type 0, component 4 takes stiffness quantity 23 and limit
// quantity 31.
void Tfrm_Interface::SetElementType(uint8_t type) {
  ElementType = type > 1 ? 1 : type;
  const int32_t* q = kQuantities[ElementType];
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
    Stiffness[k]->SetMertek(GetQuantityObject(q[k < 3 ? 0 : 1]));
    Limit[k]->SetMertek(GetQuantityObject(q[k < 3 ? 2 : 3]));
  }
  if (ElementType == 1) rbElem->SetCaption(ProgramText(kTextElementLL));
}

// Rebuilds Springs with line numbers counted from 1, and leaves it empty without a model. Define
// mode takes every selected line, modify mode only those that already are interfaces, so the list
// must be rebuilt when the mode changes.
void Tfrm_Interface::SetCheckLines() {
  Springs.clear();
  if (!Model) return;
  TDBVonalObj& lines = Model->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && (Mode == 0 || lines.GetKind(i) == lkInterface0))
      Springs.push_back(int32_t(i));
}

void Tfrm_Interface::InitPosition() {
  SetCheckLines();
  const bool define = Mode == 0;
  if (define) {
    cbIntLoc->SetChecked(true);
    cbIntLoc->SetVisible(false);
    lmIntLoc->SetValueExt(FixedPosition ? 0.5 : DefinePosition);
  } else if (!Reshown) {
    cbIntLoc->SetVisible(true);
    cbIntLoc->SetChecked(SingleSelection);
    // A negative CommonPosition means there is no value to show, and the field is emptied; 0 is a
    // valid position.
    if (CommonPosition >= 0) lmIntLoc->SetValueExt(CommonPosition);
    else lmIntLoc->ClearSisterText();
  }
  lmIntLoc->SetEnabled(cbIntLoc->Checked());
  tseIntLoc->SetEnabled(cbIntLoc->Checked() && !FixedPosition);
  cbFelulDef->SetVisible(define && ElementType == 0);
  if (define && !Reshown) cbFelulDef->SetChecked(true);
  // Last, because for type 1 it hides the position controls that may have been made visible above.
  Arrange();
}

void Tfrm_Interface::Arrange() {
  const bool lines = ElementType == 1;
  for (TControl* c : std::initializer_list<TControl*>{cbIntLoc, lmIntLoc, tseIntLoc}) c->SetVisible(!lines && (c != cbIntLoc || Mode != 0));
  if (lines) {
    // The direction is always the element's: no direction group, local rows.
    gbTipus->SetVisible(false);
    for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
      // The text numbers are consecutive by component: k = 2 takes 2227 + 2 = 2229.
      Stiffness[k]->SetCaption(ProgramText(kTextLocalStiffness + int32_t(k)));
      Limit[k]->SetCaption(ProgramText(kTextLocalLimit + int32_t(k)));
    }
    // Closes the gap left by the hidden group. After the first pass both tops are equal and the
    // shift is 0, so repeated calls do not shrink the form further.
    const int shift = pnlMerev->Top() - gbTipus->Top();
    if (shift > 0) {
      // The buttons keep to the bottom edge: placed once the height is set.
      const int buttons = btnFelvesz->Top() - shift;
      pnlMerev->SetTop(gbTipus->Top());
      SetClientHeight(ClientHeight() - shift);
      for (TControl* c : std::initializer_list<TControl*>{btnFelvesz, btnOK, btnCancel}) c->SetTop(buttons);
    }
  }
  // Placed after any shift, so the box stays level with the pick-up button.
  cbFelulDef->SetTop(btnFelvesz->Top() + 3);
}
