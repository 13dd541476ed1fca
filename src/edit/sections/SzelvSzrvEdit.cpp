/*
 * Keeps the decisions of the settings dialog free of its controls: conversion between record and
 * shown values, replies to values beyond a limit, and the preview and closing rules. The order is
 * Begin, filling the controls, MarkReady, the change handlers, then Close. The handlers act only
 * while Ready is set, and they share the Changed, Previewed and RedrawPending flags, from which
 * Close decides what to store and whether to redraw.
 */
#include "edit/sections/SzelvSzrvEdit.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"

namespace {

enum : int32_t {
  kSzrvTextErrorTitle = 470,
  kSzrvTextCtrlTooLarge = 2320,
  kSzrvTextStepTooSmall = 2323,
  kSzrvTextCtrlTooSmall = 2324,
  kSzrvTextAngleStepTooSmall = 2325,
  kSzrvTextNegativeAngle = 2326,
  kSzrvTextPrecisionTooSmall = 2327,
  kSzrvTextAuraTooSmall = 2328,
};

// In the record, the run at offset 5 is the cursor step and the one at 29
// the grid step; the section plane uses their y and z components.
double WorkingValue(int32_t tag, const TViewSettingsRec& w) {
  // The names cross over: the dialog's grid steps are in CursorStep and its cursor steps in
  // GridSpacing. SzrvValuesOf and PutSzrvValues keep the same crossing, so the three must be
  // changed together.
  switch (tag) {
    case kSzrvGridY: return w.CursorStep[1];
    case kSzrvGridZ: return w.CursorStep[2];
    case kSzrvCursorY: return w.GridSpacing[1];
    case kSzrvCursorZ: return w.GridSpacing[2];
    case kSzrvCtrl: return w.CtrlMultiplier;
    case kSzrvAngleStep: return w.AngleStep;
    case kSzrvCustomAngle: return w.CustomAngle;
    case kSzrvPrecision: return w.EditTolerance;
    case kSzrvAura: return w.SnapRadius;
    default: return 0;
  }
}

}  // namespace

TSzrvLimits SzrvLimits(int32_t tag) {
  switch (tag) {
    case kSzrvGridY:
    case kSzrvGridZ:
    case kSzrvCursorY:
    case kSzrvCursorZ: return {0.00001, 100};
    case kSzrvCtrl: return {0.001, 1000};
    case kSzrvAngleStep: return {1, 360};
    case kSzrvCustomAngle: return {0, 360};
    case kSzrvPrecision: return {0.000001, 1};
    case kSzrvAura: return {1, 20};
    // An unknown tag gets 0 for both limits.
    default: return {};
  }
}

TSzrvValues SzrvValuesOf(const TViewSettingsRec& r) {
  TSzrvValues v;
  v.GridY = r.CursorStep[1];
  v.GridZ = r.CursorStep[2];
  v.CursorY = r.GridSpacing[1];
  v.CursorZ = r.GridSpacing[2];
  v.Ctrl = r.CtrlMultiplier;
  v.AngleStep = r.AngleStep;
  v.CustomAngle = r.CustomAngle;
  v.Precision = r.EditTolerance;
  v.Aura = r.SnapRadius;
  v.GridKind = r.Switches[4] == 1 ? 1 : 0;
  v.GridShown = r.Switches[3] != 0;
  v.MouseGrid = r.Flag61 != 0;
  v.AutoOverlap = r.Flag91 != 0;
  return v;
}

void PutSzrvValues(const TSzrvValues& v, TViewSettingsRec& r) {
  r.CursorStep[0] = 0;
  r.CursorStep[1] = v.GridY;
  r.CursorStep[2] = v.GridZ;
  r.Switches[4] = v.GridKind;
  r.Flag61 = v.MouseGrid ? 1 : 0;
  r.CtrlMultiplier = v.Ctrl;
  r.GridSpacing[1] = v.CursorY;
  r.GridSpacing[2] = v.CursorZ;
  r.AngleStep = v.AngleStep;
  r.CustomAngle = v.CustomAngle;
  r.Flag91 = v.AutoOverlap ? 1 : 0;
  r.SnapRadius = v.Aura;
  r.EditTolerance = v.Precision;
  r.Switches[3] = v.GridShown ? 1 : 0;
}

TSzrvRangeReply SzrvRangeReply(bool overflow, int32_t tag, const TViewSettingsRec& w, const std::string& angleText) {
  TSzrvRangeReply r;
  // By default the field goes back to the last working value. The angle step and the aura replace
  // it by their minimum when the input is too small: an aura of 0 becomes 1.
  r.Value = WorkingValue(tag, w);
  r.Resets = true;
  switch (tag) {
    case kSzrvGridY:
    case kSzrvGridZ:
    case kSzrvCursorY:
    case kSzrvCursorZ:
      if (!overflow) r.Text = kSzrvTextStepTooSmall;
      break;
    case kSzrvCtrl:
      r.Text = overflow ? kSzrvTextCtrlTooLarge : kSzrvTextCtrlTooSmall;
      // Only the too-small text takes the limit as its argument, here 0.001; the too-large text is
      // fetched unformatted further down.
      if (!overflow)
        r.Message = FormatTextArgs(ProgramText(r.Text),
                                   {FloatToStrF(SzrvLimits(kSzrvCtrl).Min, TFloatFormat::ffGeneral, 15, 0)});
      break;
    case kSzrvAngleStep:
      if (!overflow) {
        r.Text = kSzrvTextAngleStepTooSmall;
        r.Message = FormatTextArgs(ProgramText(r.Text), {angleText});
        r.Value = SzrvLimits(kSzrvAngleStep).Min;
      }
      break;
    case kSzrvCustomAngle:
      if (!overflow) r.Text = kSzrvTextNegativeAngle;
      break;
    case kSzrvPrecision:
      if (!overflow) r.Text = kSzrvTextPrecisionTooSmall;
      break;
    case kSzrvAura:
      if (!overflow) {
        r.Text = kSzrvTextAuraTooSmall;
        r.Value = SzrvLimits(kSzrvAura).Min;
      }
      break;
    default: break;
  }
  // Too large without a message: the field keeps the focus and its text.
  if (r.Text == 0) {
    // A tag without a case ends here too. Value is filled in but must not be applied, because
    // Resets is false.
    r.Resets = false;
    return r;
  }
  // Messages that took an argument are already complete and must not be overwritten by the bare
  // program text.
  if (r.Message.empty()) r.Message = ProgramText(r.Text);
  r.Message = ProgramText(kSzrvTextErrorTitle) + "|" + r.Message;
  return r;
}

TSzrvValues TSzelvSzrvEdit::Begin() {
  Initial = Working;
  // While the controls are being filled their change events reach the handlers, which ignore them
  // until MarkReady.
  Ready = false;
  return SzrvValuesOf(Working);
}

void TSzelvSzrvEdit::MarkReady() {
  Ready = true;
  Changed = RedrawPending = Previewed = false;
}

void TSzelvSzrvEdit::RefreshRule() {
  if (RefreshAtOnce) {
    // The settings go in before the notification, so that a redraw it sets off finds the new
    // values.
    if (SetEditorSettings) SetEditorSettings(Working);
    if (NotifyEditor) NotifyEditor();
    RedrawPending = false;
    Previewed = true;
  } else {
    RedrawPending = true;
  }
}

void TSzelvSzrvEdit::GridShownClicked(bool shown) {
  if (!Ready) return;
  Changed = true;
  Working.Switches[3] = shown ? 1 : 0;
  RefreshRule();
}

void TSzelvSzrvEdit::GridKindChosen(uint8_t kind) {
  if (!Ready) return;
  Changed = true;
  Working.Switches[4] = kind == 1 ? 1 : 0;
  RefreshRule();
}

void TSzelvSzrvEdit::GridStepsUpdated(double y, double z) {
  if (!Ready) return;
  Working.CursorStep[0] = 0;
  Working.CursorStep[1] = y;
  Working.CursorStep[2] = z;
  RefreshRule();
  // Any update counts as a change, even when both steps equal the old ones.
  Changed = true;
}

void TSzelvSzrvEdit::MouseGridClicked(bool on) {
  // Working is left alone here; the box's state reaches it through the shown values in Close.
  // Switching on and back off leaves Changed set, since nothing here clears it.
  if (Ready && on != (Initial.Flag61 != 0)) Changed = true;
}

void TSzelvSzrvEdit::AutoOverlapClicked(bool on) {
  if (Ready && on != (Initial.Flag91 != 0)) Changed = true;
}

void TSzelvSzrvEdit::Close(bool ok, const TSzrvValues& shown) {
  // Any preview is undone; the opener hands the editor Working after OK.
  if (SetEditorSettings) SetEditorSettings(Initial);
  if (ok) {
    if (Changed) {
      // Must precede ModelChanged, so that Working is complete when the model is told.
      PutSzrvValues(shown, Working);
      if (ModelChanged) ModelChanged();
    }
    if (RedrawPending && NotifyEditor) NotifyEditor();
  } else if (Changed && Previewed && NotifyEditor) {
    // After a cancel a redraw is needed only if a preview was shown, to bring the Initial picture
    // back.
    NotifyEditor();
  }
  Ready = false;
}
