/*
 * Moves the settings dialog's values between its fields and the model settings record, with bounds
 * looked up by field tag. A showing runs Begin, MarkReady once the fields are filled, the live
 * changes, then Close; live calls before MarkReady are ignored. Three marks steer the end:
 * changed_ decides whether OK stores and Cancel restores the record, redrawPending_ whether OK
 * still owes a redraw, and redrawn_ whether Cancel has to redraw.
 */
#include "ui/main/DrawingSettings.h"

#include <cmath>
#include <utility>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ViewMath.h"

namespace {

enum TRangeText : int32_t {
  kTextRangeTitle = 470,
  kTextCtrlTooLarge = 2320,
  kTextZoomTooLarge = 2321,
  kTextContourTooLarge = 2322,
  kTextStepTooSmall = 2323,
  kTextCtrlTooSmall = 2324,
  kTextAngleStepTooSmall = 2325,
  kTextCustomAngleTooSmall = 2326,
  kTextPrecisionTooSmall = 2327,
  kTextZoomTooSmall = 2329,
};

// Help context of the dialog without a page of its own, and of each page.
constexpr int32_t kDialogHelpContext = 118;
constexpr int32_t kPageHelpContexts[kDrawingSettingsPageCount] = {119, 120, 121};

// A contour limit angle nearer than this to the stored one is the same.
constexpr double kContourTolerance = 0.00001;

// Relies on the four load scale tags being consecutive, 14 to 17.
bool IsLoadScale(int32_t tag) { return tag >= sfForceScale && tag <= sfSurfaceScale; }

}  // namespace

TFieldBounds SettingsFieldBounds(int32_t tag) {
  switch (tag) {
    case sfGridX: case sfGridY: case sfGridZ:
    case sfCursorX: case sfCursorY: case sfCursorZ: return {0.00001, 100};
    case sfCtrlFactor: return {0.001, 1000};
    case sfAngleStep: return {1, 360};
    case sfCustomAngle: return {0, 360};
    case sfPrecision: return {0.000001, 1};
    case sfAura: return {1, 20};
    case sfZoom: return {0.1, 10};
    case sfContour: return {0, 180};
    case sfForceScale: case sfMomentScale: case sfLineScale: case sfSurfaceScale: return {0.01, 1000000000};
    default: return {};
  }
}

double RecordFieldValue(const TModelSettingsRec& r, int32_t tag) {
  switch (tag) {
    // The axis tags are consecutive, so sfGridY (2) minus sfGridX (1) gives index 1.
    case sfGridX: case sfGridY: case sfGridZ: return r.GridSpacing[tag - sfGridX];
    case sfCursorX: case sfCursorY: case sfCursorZ: return r.CursorStep[tag - sfCursorX];
    case sfCtrlFactor: return r.CtrlMultiplier;
    case sfAngleStep: return r.AngleStep;
    case sfCustomAngle: return r.CustomAngle;
    case sfPrecision: return r.EditTolerance;
    case sfAura: return r.SnapRadius;
    case sfZoom: return r.ZoomFactor;
    case sfContour: return r.ContourAngle;
    case sfForceScale: return r.ForceFactor;
    case sfMomentScale: return r.MomentFactor;
    case sfLineScale: return r.LineLoadFactor;
    case sfSurfaceScale: return r.SurfaceLoadFactor;
    default: return 0;
  }
}

void SetRecordFieldValue(TModelSettingsRec& r, int32_t tag, double v) {
  switch (tag) {
    case sfGridX: case sfGridY: case sfGridZ: r.GridSpacing[tag - sfGridX] = v; break;
    case sfCursorX: case sfCursorY: case sfCursorZ: r.CursorStep[tag - sfCursorX] = v; break;
    case sfCtrlFactor: r.CtrlMultiplier = v; break;
    case sfAngleStep: r.AngleStep = v; break;
    case sfCustomAngle: r.CustomAngle = v; break;
    case sfPrecision: r.EditTolerance = v; break;
    // The radius is rounded to a whole number: 2.5 becomes 3, as std::round goes away from zero at
    // a half.
    case sfAura: r.SnapRadius = SatInt(std::round(v)); break;
    // Stored in single precision from here on: 1.1 reads back slightly off, so a comparison with a
    // typed double has to narrow it first or allow a tolerance.
    case sfZoom: r.ZoomFactor = float(v); break;
    case sfContour: r.ContourAngle = float(v); break;
    case sfForceScale: r.ForceFactor = float(v); break;
    case sfMomentScale: r.MomentFactor = float(v); break;
    case sfLineScale: r.LineLoadFactor = float(v); break;
    case sfSurfaceScale: r.SurfaceLoadFactor = float(v); break;
    default: break;
  }
}

TDrawingSettingsValues ReadDrawingSettings(const TModelSettingsRec& r) {
  TDrawingSettingsValues v;
  for (int32_t tag = 1; tag <= kSettingsFieldCount; ++tag) v.Field[size_t(tag)] = RecordFieldValue(r, tag);
  v.GridKind = r.GridType != 0 ? 1 : 0;
  v.MouseGrid = r.MouseGrid != 0;
  v.AutoIntersect = r.AutoIntersect != 0;
  v.AutoParts = r.AutoParts != 0;
  v.AutoRedraw = r.AutoRedraw != 0;
  return v;
}

int32_t DrawingSettingsOpeningPage(int32_t stored) {
  return stored >= 0 && stored < kDrawingSettingsPageCount ? stored : dsGridCursor;
}

int32_t DrawingSettingsHelpContext(int32_t stored) {
  return stored >= 0 && stored < kDrawingSettingsPageCount ? kPageHelpContexts[stored] : kDialogHelpContext;
}

// Picks the reply by tag; overflow true means above the maximum, false below the minimum. The
// helper back gives the field the record's present value, while to gives it a fixed one: a zoom of
// 12 turns into 10, but a Ctrl factor of 2000 returns to the stored factor. A tag without a case
// gets the empty reply, with no message and no new value.
TRangeReply RangeReply(bool overflow, int32_t tag, const TModelSettingsRec& record) {
  const auto back = [&](int32_t text, TRangeArg arg = TRangeArg::None) {
    return TRangeReply{text, arg, true, RecordFieldValue(record, tag)};
  };
  const auto to = [](int32_t text, double value, TRangeArg arg = TRangeArg::None) {
    return TRangeReply{text, arg, true, value};
  };
  if (overflow) {
    switch (tag) {
      case sfCtrlFactor: return back(kTextCtrlTooLarge);
      case sfZoom: return to(kTextZoomTooLarge, SettingsFieldBounds(sfZoom).Max);
      case sfContour: return to(kTextContourTooLarge, SettingsFieldBounds(sfContour).Max, TRangeArg::AngleMaximum);
      default: return {};
    }
  }
  switch (tag) {
    case sfGridX: case sfGridY: case sfGridZ:
    case sfCursorX: case sfCursorY: case sfCursorZ: return back(kTextStepTooSmall);
    case sfCtrlFactor: return back(kTextCtrlTooSmall, TRangeArg::FieldMinimum);
    case sfAngleStep: return to(kTextAngleStepTooSmall, 1, TRangeArg::AngleMinimum);
    case sfCustomAngle: return back(kTextCustomAngleTooSmall);
    case sfPrecision: return back(kTextPrecisionTooSmall);
    case sfZoom: return to(kTextZoomTooSmall, SettingsFieldBounds(sfZoom).Min, TRangeArg::FieldMinimum);
    default: return {};
  }
}

std::string RangeMessage(const TRangeReply& reply, int32_t tag, const TMertekObj* angle) {
  if (reply.Text == 0) return {};
  const TFieldBounds b = SettingsFieldBounds(tag);
  // Angle bounds are written in the given angle unit; the other bounds are plain numbers with up
  // to 15 digits.
  const auto angleText = [angle](double degrees) {
    return angle ? angle->FormatValue(degrees, true) : FloatToStrF(degrees, TFloatFormat::ffGeneral, 15, 0);
  };
  std::string arg;
  switch (reply.Arg) {
    case TRangeArg::FieldMinimum: arg = FloatToStrF(b.Min, TFloatFormat::ffGeneral, 15, 0); break;
    case TRangeArg::AngleMinimum: arg = angleText(b.Min); break;
    case TRangeArg::AngleMaximum: arg = angleText(b.Max); break;
    case TRangeArg::None: break;
  }
  std::string message = ProgramText(reply.Text);
  if (reply.Arg != TRangeArg::None) message = FormatTextArgs(message, {arg});
  return ProgramText(kTextRangeTitle) + "|" + message;
}

// ---- TDrawingSettingsEdit ----

TDrawingSettingsEdit::TDrawingSettingsEdit(TKorvDataBase& db, TDrawingSettingsViews views)
    : db_(db), views_(std::move(views)) {}

const TModelSettingsRec& TDrawingSettingsEdit::Record() const { return db_.ModelSettings; }

TDrawingSettingsValues TDrawingSettingsEdit::Begin() {
  // Cancel restores the whole record from this copy, so it has to be taken before any live change.
  saved_ = db_.ModelSettings;
  TDrawingSettingsValues v = ReadDrawingSettings(saved_);
  savedGridShown_ = views_.GridShown && views_.GridShown();
  savedCoordKind_ = views_.CoordKind ? views_.CoordKind() : 0;
  v.GridShown = savedGridShown_;
  v.CoordKind = savedCoordKind_;
  // Filling the fields can look like user input; with ready_ off, such calls change nothing until
  // MarkReady.
  ready_ = false;
  return v;
}

void TDrawingSettingsEdit::MarkReady() {
  ready_ = true;
  changed_ = redrawPending_ = redrawn_ = false;
}

// Redraws now or leaves the redraw to OK. An immediate redraw also settles one left pending while
// RefreshAtOnce was off.
void TDrawingSettingsEdit::RedrawRule() {
  if (RefreshAtOnce) {
    if (views_.RedrawAll) views_.RedrawAll();
    redrawn_ = true;
    redrawPending_ = false;
  } else {
    redrawPending_ = true;
  }
}

void TDrawingSettingsEdit::MarkChanged() {
  if (ready_) changed_ = true;
}

void TDrawingSettingsEdit::GridShownChanged(bool shown) {
  if (!ready_) return;
  changed_ = true;
  if (views_.ShowGrid) views_.ShowGrid(shown);
  RedrawRule();
}

void TDrawingSettingsEdit::GridKindChosen(uint8_t kind) {
  if (!ready_) return;
  changed_ = true;
  db_.ModelSettings.GridType = kind != 0 ? 1 : 0;
  RedrawRule();
}

void TDrawingSettingsEdit::GridStepsUpdated(const std::array<double, 3>& steps) {
  if (!ready_) return;
  TModelSettingsRec& r = db_.ModelSettings;
  bool differs = false;
  // All three steps are compared first, so an update that alters none marks nothing and draws
  // nothing. With 1, 1, 1 stored, steps of 0.5, 0, 1 write the first and leave the second at 1.
  for (size_t k = 0; k < 3; ++k) differs = differs || steps[k] != r.GridSpacing[k];
  if (!differs) return;
  // A step that is empty or beyond its bounds while another one is being
  // typed stays as it is: a grid of step 0 has no lines to draw.
  for (size_t k = 0; k < 3; ++k)
    if (SettingsFieldBounds(sfGridX + int32_t(k)).Holds(steps[k])) r.GridSpacing[k] = steps[k];
  changed_ = true;
  RedrawRule();
}

void TDrawingSettingsEdit::LoadScaleUpdated(int32_t tag, double value) {
  if (!ready_ || !IsLoadScale(tag) || !SettingsFieldBounds(tag).Holds(value)) return;
  // The record holds load scales in single precision, so both sides are narrowed; otherwise 1.1
  // would differ from its own stored value.
  if (float(value) != float(RecordFieldValue(db_.ModelSettings, tag))) SetRecordFieldValue(db_.ModelSettings, tag, value);
  changed_ = true;
  RedrawRule();
}

void TDrawingSettingsEdit::BoxClicked(bool differs) {
  if (ready_) changed_ = changed_ || differs;
}

void TDrawingSettingsEdit::CoordKindChosen(int32_t kind) {
  // Sets no change mark, which is why Close puts the coordinate kind back on Cancel whatever
  // changed_ says.
  if (ready_ && views_.SetCoordKind) views_.SetCoordKind(kind);
}

void TDrawingSettingsEdit::Close(bool ok, const TDrawingSettingsValues& v) {
  if (ok) {
    // Store writes the live fields from v again too, so v must carry the final value of every
    // field, not just of those left for OK.
    if (changed_) Store(v);
    if (redrawPending_ && views_.RedrawAll) views_.RedrawAll();
  } else {
    if (views_.SetCoordKind) views_.SetCoordKind(savedCoordKind_);
    if (changed_) {
      db_.ModelSettings = saved_;
      if (views_.ShowGrid) views_.ShowGrid(savedGridShown_);
    }
    // The record is already back, so this replaces the live changes drawn during the showing.
    // Where redraws were merely left pending, none is made here.
    if (redrawn_ && views_.RedrawAll) views_.RedrawAll();
  }
  ready_ = false;
}

void TDrawingSettingsEdit::Store(const TDrawingSettingsValues& v) {
  TModelSettingsRec& r = db_.ModelSettings;
  // A value beyond its bounds never reaches the record: the dialog does not
  // close with one, and the record's value is kept should one come here.
  const auto put = [&](int32_t tag) {
    const double x = v.Field[size_t(tag)];
    if (SettingsFieldBounds(tag).Holds(x)) SetRecordFieldValue(r, tag, x);
  };
  r.GridType = v.GridKind != 0 ? 1 : 0;
  // A step is written only when it differs by more than half the smallest step, 0.000005. A stored
  // 0.5 that comes back from its field as 0.500001 stays 0.5, so rounding does not creep into the
  // record.
  for (int32_t tag = sfGridX; tag <= sfGridZ; ++tag)
    if (std::abs(v.Field[size_t(tag)] - RecordFieldValue(r, tag)) > SettingsFieldBounds(tag).Min / 2) put(tag);
  for (int32_t tag = sfForceScale; tag <= sfSurfaceScale; ++tag) put(tag);
  r.MouseGrid = v.MouseGrid ? 1 : 0;
  for (int32_t tag : {sfCtrlFactor, sfCursorX, sfCursorY, sfCursorZ, sfAura, sfAngleStep, sfCustomAngle, sfPrecision,
                      sfZoom})
    put(tag);
  const double contour = v.Field[sfContour];
  // The stored angle is a float, hence the tolerance. A real change has the line flags processed
  // before the redraw, so that the views are drawn with the new ones; an unchanged angle skips
  // this work.
  if (std::abs(contour - r.ContourAngle) > kContourTolerance && SettingsFieldBounds(sfContour).Holds(contour)) {
    put(sfContour);
    db_.ChangedAndProcess({ckLineFlags});
    if (views_.RedrawAll) views_.RedrawAll();
  }
  r.AutoIntersect = v.AutoIntersect ? 1 : 0;
  r.AutoParts = v.AutoParts ? 1 : 0;
  r.AutoRedraw = v.AutoRedraw ? 1 : 0;
  db_.Changed({ckModified});
  // The grid display is not among the record's fields, so the final state of its box goes to the
  // views separately.
  if (views_.ShowGrid) views_.ShowGrid(v.GridShown);
}
