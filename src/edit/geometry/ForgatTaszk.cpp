/*
 * Turns the selection, or copies of it, about an axis through a clicked centre, in three clicks:
 * centre, reference point and target. ClickCount holds the stage, and Execute, the prompt and the
 * cursor follow it. During the preview the cursor's GetBoundsRect feeds the mouse to UpdateAngle,
 * which sets the step angle, shift and copy count that the drawing then uses; the last click has
 * Apply work them out again for the model. Both map points with RotatePoint. An angle typed in the
 * floating window replaces the mouse angle and enters Execute as the last click.
 */
#include "edit/geometry/ForgatTaszk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "edit/geometry/frmTrafDialogs.h"
#include "edit/geometry/frmTrafFloat.h"
#include "ui/controls/SajatCom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

double& At(TVector3& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double At(const TVector3& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

std::string DegreesText(double radians) { return FormatFloat("0.###", radians * 180 / kPi) + "\xC2\xB0"; }

}  // namespace

TRotateDialogProc RotateDialogProc = RunRotateDialog;

// The pair is in rising order: axis 0 gives y and z, 1 gives x and z, 2 gives x and y. A positive
// angle turns a1 towards a2, so about y it turns x towards z. RotatePoint, SweepAngle and the arc
// in DrawMarks rely on the same order; changing it for one of them would flip its sense against
// the others.
void InPlaneAxes(int32_t axis, int32_t& a1, int32_t& a2) {
  a1 = axis == 0 ? 1 : 0;
  a2 = axis == 2 ? 1 : 2;
}

// A view kind other than XZ and YZ falls to z, so a turn there changes x and y and leaves z to the
// shift.
int32_t DepthAxisOfView(uint8_t viewKind) {
  if (viewKind == kViewXZ) return 1;
  if (viewKind == kViewYZ) return 0;
  return 2;
}

// The offset from c is turned in the plane; the depth coordinate just gains s, and c's depth plays
// no part. With c at the origin, axis 2 and phi of 90 degrees, (2, 0, 5) becomes (0, 2, 5 + s).
// The work is done on a copy, so the caller may store the result over p.
TVector3 RotatePoint(const TVector3& p, const TVector3& c, int32_t axis, double phi, double s) {
  int32_t a1, a2;
  InPlaneAxes(axis, a1, a2);
  const double u = At(p, a1) - At(c, a1), v = At(p, a2) - At(c, a2);
  const double cs = std::cos(phi), sn = std::sin(phi);
  TVector3 r = p;
  At(r, a1) = At(c, a1) + u * cs - v * sn;
  At(r, a2) = At(c, a2) + u * sn + v * cs;
  At(r, axis) = At(p, axis) + s;
  return r;
}

// The cross and dot products of the two arms go to atan2, which gives size and sign at once
// whatever the arms' lengths. From (1, 0) to (0, 3) the cross product is 3 and the dot product 0:
// plus 90 degrees.
double SweepAngle(const TVector3& c, const TVector3& q, const TVector3& m, int32_t axis) {
  int32_t a1, a2;
  InPlaneAxes(axis, a1, a2);
  const double qu = At(q, a1) - At(c, a1), qv = At(q, a2) - At(c, a2);
  const double mu = At(m, a1) - At(c, a1), mv = At(m, a2) - At(c, a2);
  // An arm of no length has no direction. EffectiveRotation reads the 0 returned here as a full
  // turn.
  if ((mu == 0 && mv == 0) || (qu == 0 && qv == 0)) return 0;
  return std::atan2(qu * mv - qv * mu, qu * mu + qv * mv);
}

void TRotationSweep::Update(double raw) {
  if (!std::isfinite(raw)) raw = 0;
  // A sweep through the reference direction decides the sense anew.
  if (raw * Previous <= 0) {
    // The sign also changes at half a turn, and the quarter-turn limits tell that jump from a real
    // crossing. Going from 170 to -170 degrees, -170 lies outside them, so Negative stays false
    // and Effective gives 190. From 10 to -10 the sense does flip.
    if (raw > -kPi / 2 && raw < 0) Negative = true;
    else if (raw > 0 && raw < kPi / 2) Negative = false;
  }
  Previous = raw;
  Raw = raw;
}

// Adds or takes a full turn when raw's sign disagrees with the sense: -90 degrees in the positive
// sense is 270, and 90 in the negative sense is -270. Within about one degree of 0 the result is
// plus 360 in either sense.
double EffectiveRotation(double raw, bool negative) {
  if (std::fabs(raw) < kFullTurnTolerance) return kTwoPi;
  if (negative && raw > 0) return raw - kTwoPi;
  if (!negative && raw < 0) return raw + kTwoPi;
  return raw;
}

double TRotationSweep::Effective() const { return EffectiveRotation(Raw, Negative); }

TAngleSteps AngleSteps(double sweep, double alpha) {
  TAngleSteps s;
  // Written as a negated comparison so that a NaN alpha is refused too; the result then keeps its
  // zero count and step.
  if (!(alpha > 0) || !std::isfinite(alpha) || !std::isfinite(sweep)) return s;
  s.Count = WholeSteps(std::fabs(sweep), alpha, &s.Capped);
  // The count comes from the size of the sweep, so the sign has to go into the step: -100 degrees
  // by 30 gives 3 copies of -30.
  s.Step = sweep > 0 ? alpha : -alpha;
  return s;
}

// --- the tool ---

TForgatTaszk::TForgatTaszk(int32_t level) : TGrafTrafTaszk(level) {
  ToolKind = kToolRotate;
  UndoName = ProgramText(kTextUndo);
  auto cursor = std::make_unique<TForgatCursor>(this, ViewInfo());
  cursor->GridSnap = true;
  SetAuxCursor(std::move(cursor));
}

TForgatTaszk::~TForgatTaszk() {
  UnlockRadiusField();
  if (AngleWindow) {
    // The callback writes to this tool, so it is cut before the window is freed.
    AngleWindow->OnGone = nullptr;
    AngleWindow->Free();
  }
}

namespace {

void ShowFloating(TfrmTrafFloat* w, bool show) {
  if (!w) return;
  if (show) {
    w->Show();
    w->PlaceBesideCoordinates();
  } else if (w->Visible()) {
    w->Hide();
  }
}

}  // namespace

// Brings the dialog's values into range before other methods use them. N may be 0, which makes no
// copies in the increment mode and is guarded where the division mode divides by it. A move makes
// no copies to join, so it returns before the connect choice is taken.
void TForgatTaszk::TakeChoice(const TTrafChoice& choice) {
  Mode = uint8_t(std::clamp(choice.Mode, 0, 4));
  N = std::clamp(choice.N, 0, kMaxTransformCopies);
  Alpha = std::isfinite(choice.Alpha) && choice.Alpha > 0 ? choice.Alpha : 0;
  // The multiple mode makes each copy in the plane of the previous one.
  H = Mode == fmMultiple || !std::isfinite(choice.H) ? 0 : choice.H;
  CopyCount = (Mode == fmMultiple || Mode == fmMove) ? 1 : N;
  TakeCopyBoxes(choice.Elements, choice.Loads, choice.Dimensions);
  if (Mode == fmMove) {
    CollectAttachedLines();
    ReduceLoadPolygons();
    return;
  }
  TakeConnectChoice(choice.Connect);
}

void TForgatTaszk::Start() {
  SelectionPromptText = kTextPrompt;
  TGrafTrafTaszk::Start();
  if (Ended() || GatherResult == 0) return;
  TTrafChoice choice;
  Deactivate();
  if (!RotateDialogProc || !RotateDialogProc(choice, GatherResult, UseBackground)) {
    Free();
    return;
  }
  TakeChoice(choice);
  // The dialog can turn the background off but not on where it was not offered.
  if (UseBackground) UseBackground = choice.Background;
  // A given angle of 0 makes nothing: the tool ends at once.
  if (Mode == fmAngle && !(Alpha > 0)) {
    if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
    Free();
    return;
  }
  if (TModellViewDesktop* d = Desktop(); d && !AngleWindow && !Ended()) {
    AngleWindow = NewForm<TfrmForgSzog>(d);
    AngleWindow->SetParent(d);
    // The window can go before the tool does; clearing the pointer keeps the later null checks
    // true.
    AngleWindow->OnGone = [this] { AngleWindow = nullptr; };
    AngleWindow->Hide();
  }
}

// The preview's counterpart of the angle part of Apply; the two must follow the same rules per
// mode. Increment takes the whole sweep as one step, division splits both sweep and height (180
// degrees and H 2 with N 4 give 45 and 0.5), and a given angle sets the copy count but keeps H for
// each copy.
void TForgatTaszk::UpdateAngle(const TVector3& point) {
  TVector3 m = point;
  At(m, Axis) = At(Centre, Axis);
  Sweep.Update(SweepAngle(Centre, Reference, m, Axis));
  double effective = Sweep.Effective();
  double shift = H;
  if (Mode == fmDivision && N > 0) {
    effective /= N;
    shift /= N;
  } else if (Mode == fmAngle) {
    const TAngleSteps s = AngleSteps(effective, Alpha);
    CopyCount = s.Count;
    effective = s.Step;
  }
  StepAngle = effective;
  StepShift = shift;
  // The window shows the raw angle, not the effective one, and TypeAngle takes its value back as
  // raw.
  if (AngleWindow) AngleWindow->SetAngle(Sweep.Raw);
}

void TForgatTaszk::TypeAngle(double radians) {
  if (ClickCount != 2 || !std::isfinite(radians)) return;
  // Raw is set directly, without Update, so the sense swept by the mouse so far stays in force.
  // AngleTyped then keeps the preview and Apply from replacing the value by the mouse angle.
  Sweep.Raw = radians;
  AngleTyped = true;
  TVector3 p;
  if (!CursorPoint(p)) {
    // The typed angle needs no mouse: apply at the reference point.
    if (TTaskCursor* c = AuxCursor()) c->SetMark(Reference);
  }
  Execute();
}

void TForgatTaszk::Execute() {
  TVector3 p;
  if (!CursorPoint(p)) return;
  auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor());
  if (ClickCount == 0) {
    if (cursor) cursor->HideIfShown();
    ClickCount = 1;
    // The prompt text depends on ClickCount, so the hint is renewed after the count changes.
    NotifyHint();
    Centre = p;
    ShowFloating(AngleWindow, false);
    if (cursor) cursor->BasePoint = p;
    // The axis is fixed by the view active at the first click; the later clicks use it even if
    // another view is active by then.
    if (const TViewPanel* v = ActiveView()) ViewKind = uint8_t(v->GetViewKind());
    Axis = DepthAxisOfView(ViewKind);
    InPlaneAxes(Axis, A1, A2);
    TakeRelativeInput(p);
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  const double tol = Database() ? Database()->ModelTolerance() : 0.001;
  if (ClickCount == 1) {
    TVector3 q = p;
    // The reference point is brought to the centre's depth, so the radius is measured in the plane
    // of rotation.
    At(q, Axis) = At(Centre, Axis);
    const double radius = std::hypot(At(q, A1) - At(Centre, A1), At(q, A2) - At(Centre, A2));
    if (!(radius > tol)) return;  // too close to the centre: ignored
    ClickCount = 2;
    Reference = q;
    ReferenceRadius = radius;
    // A new reference direction starts with no earlier angle and the positive sense.
    Sweep = TRotationSweep{};
    AngleTyped = false;
    if (cursor) cursor->GridSnap = false;
    if (TModellViewDesktop* d = Desktop()) d->SetCursorPoint(q);
    NotifyHint();
    // Needs Reference, which the lock shows in the coordinate window first.
    LockRadiusField();
    if (AngleWindow) AngleWindow->SetAngle(0);
    ShowFloating(AngleWindow, true);
    return;
  }
  if (cursor) cursor->HideIfShown();
  ShowFloating(AngleWindow, false);
  UnlockRadiusField();
  CurrentPoint = p;
  Apply();
  Applied = true;
  AngleTyped = false;
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  NotifyHint();
  ReleaseGuideConstraint();
  if (Mode == fmMultiple) {
    // The centre is kept and the tool goes back to asking for a reference point, so each further
    // copy takes two clicks.
    ClickCount = 1;
    SelectCopies();
    if (cursor) {
      cursor->GridSnap = true;
      cursor->ShowIfHidden();
    }
    return;
  }
  ClickCount = 0;
  ClosingWork();
  Free();
}

void TForgatTaszk::Cancel() {
  UnlockRadiusField();
  // Copies already made are kept: the tool closes as after a finished run instead of going through
  // the base Cancel.
  if (Mode == fmMultiple && Applied) {
    ClosingWork();
    Free();
    return;
  }
  if (auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor())) cursor->GridSnap = true;
  ShowFloating(AngleWindow, false);
  TGrafTrafTaszk::Cancel();
}

void TForgatTaszk::LockRadiusField() {
  TKoordObj* k = CoordWindow;
  // Drops an earlier lock first, so the tool holds one field at most.
  UnlockRadiusField();
  // Only while the tool lets the cursor be held; the window would refuse it.
  if (!k || !k->Constraint.Enabled) return;
  const int32_t field = k->CoordKind == 1 ? TKoordObj::fGombR : TKoordObj::fHengR;
  // The window reads the radius from its field: it shows the reference point first.
  k->SetCurrentPoint(Reference);
  k->SetLock(field, true);
  // The lock may be refused; recording it only when it took keeps the tool from later releasing a
  // lock it does not own.
  if (k->IsLocked(field)) LockedRadiusField = field;
}

void TForgatTaszk::UnlockRadiusField() {
  const int32_t field = LockedRadiusField;
  // Cleared before the window is called, so a repeated or nested call finds nothing to do.
  LockedRadiusField = 0;
  if (field != 0 && CoordWindow && CoordWindow->IsLocked(field)) CoordWindow->SetLock(field, false);
}

void TForgatTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  if (code == kNotifyValueTyped && AngleWindow && sender == AngleWindow) {
    TypeAngle(AngleWindow->Angle());
    // A typed angle may have ended the tool; in the multiple mode it goes on and needs a redraw.
    if (!Ended()) InvalidateGeometry();
    return;
  }
  TGrafTrafTaszk::Notify(code, sender, a, b);
}

void TForgatTaszk::KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) {
  if (AngleWindow) {
    // While the angle window exists, keys with Alt or Ctrl stop here and do not reach the base
    // class.
    if (shift & (ssAlt | ssCtrl)) return;
    if ((ch == 'A' || ch == 'a') && AngleWindow->Visible()) {
      AngleWindow->teAlfa->SetFocus();
      AngleWindow->teAlfa->SelectAll();
      // A zero character marks the key as used, so the letter is not typed into the field.
      ch = 0;
      return;
    }
  }
  TGrafTrafTaszk::KeyPress(panel, ch, shift);
}

void TForgatTaszk::GetStatusText(std::string& text) {
  text = ProgramText(ClickCount == 0 ? kTextCentre : ClickCount == 1 ? kTextReference : kTextTarget);
}

void TForgatTaszk::Apply() {
  BeginApplyStep();
  const int32_t text = Mode == fmMove       ? TEltolTaszk::kTextProgressMove
                       : Mode == fmMultiple ? 0
                                            : TEltolTaszk::kTextProgressCopies;
  TTransformProgress progress(Database(), text, std::max(1, N));
  // The cursor's base point is the one that counts; Centre is read back from it before the angle
  // is measured.
  if (auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor())) Centre = cursor->BasePoint;
  InPlaneAxes(Axis, A1, A2);
  if (!AngleTyped) {
    TVector3 m = CurrentPoint;
    At(m, Axis) = At(Centre, Axis);
    Sweep.Update(SweepAngle(Centre, Reference, m, Axis));
  }
  // A typed angle is read in the sense of the current sweep too.
  StepAngle = Sweep.Effective();
  StepShift = H;
  CopyCount = (Mode == fmMultiple || Mode == fmMove) ? 1 : N;
  int32_t copies = N;
  if (Mode == fmDivision) {
    if (N > 0) {
      StepShift = H / N;
      StepAngle /= N;
    }
  } else if (Mode == fmAngle) {
    const TAngleSteps s = AngleSteps(StepAngle, Alpha);
    if (s.Capped) ShowError(Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
    copies = s.Count;
    StepAngle = s.Step;
    CopyCount = copies;
  } else if (Mode == fmMultiple) {
    copies = 1;
  }
  ReserveCreatedLists(Mode == fmMove);
  if (Mode == fmMove) {
    MoveSelection();
  } else {
    // Copy i is placed from the original by i whole steps, not from the copy before it, so
    // rounding does not build up. TransformPoint reads CurrentAngle and CurrentShift, so both are
    // set before MakeCopy.
    for (int32_t i = 1; i <= copies; ++i) {
      CurrentAngle = i * StepAngle;
      CurrentShift = i * StepShift;
      MakeCopy();
      progress.Step();
    }
    if (Mode == fmMultiple)
      if (TKorvDataBase* db = Database()) db->UpdateGeometry();
    TrimCreatedLines();
  }
  std::string suffix;
  switch (Mode) {
    case fmIncrement:
    case fmAngle: suffix = "(" + std::to_string(copies) + " x " + DegreesText(StepAngle) + ")"; break;
    case fmDivision: suffix = "(" + DegreesText(StepAngle) + " / " + std::to_string(N) + ")"; break;
    default: suffix = DegreesText(StepAngle);
  }
  if (TModellViewDesktop* d = Desktop()) d->AppendUndoStepName(suffix);
  EndApplyStep();
}

void TForgatTaszk::MoveSelection() {
  CurrentAngle = StepAngle;
  CurrentShift = H;
  TGrafTrafTaszk::MoveSelection();
}

void TForgatTaszk::TransformPoint(const TVector3& p, TVector3& result) {
  result = RotatePoint(p, Centre, Axis, CurrentAngle, CurrentShift);
}

// Places copy n for the preview without touching the current angle and shift that TransformPoint
// uses. A move has one target position, so n is ignored there.
void TForgatTaszk::TransformPointN(const TVector3& p, int32_t n, TVector3& result) {
  if (Mode == fmMove) {
    result = RotatePoint(p, Centre, Axis, StepAngle, H);
    return;
  }
  result = RotatePoint(p, Centre, Axis, n * StepAngle, n * StepShift);
}

// --- drawing ---

void DrawMappedCopy(TGrafTrafCursor& cursor, TCanvas& c, int32_t n) {
  TGrafTrafTaszk* t = cursor.Tool();
  if (!t) return;
  int32_t x1, y1, x2, y2;
  TVector3 a, b;
  // The gathered lines and nodes are counted from 1, and a line's ends are indexes into
  // LocalCoords.
  for (int32_t i = 1; i <= t->GatheredLineCount; ++i) {
    const auto& ends = t->LocalLines[size_t(i)];
    t->TransformPointN(t->LocalCoords[size_t(ends[0])], n, a);
    t->TransformPointN(t->LocalCoords[size_t(ends[1])], n, b);
    if (cursor.PointToPixel(a, x1, y1) && cursor.PointToPixel(b, x2, y2)) {
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
    }
  }
  for (int32_t i = 1; i <= t->GatheredNodeCount; ++i) {
    // A node that goes with a line is already visible at the line's end; the others get a dot of 3
    // by 3 pixels. LineTo leaves out its end pixel, hence x1 + 2.
    if (t->CopiedWithLine[size_t(i)]) continue;
    t->TransformPointN(t->LocalCoords[size_t(i)], n, a);
    if (!cursor.PointToPixel(a, x1, y1)) continue;
    for (int32_t row = -1; row <= 1; ++row) {
      c.MoveTo(x1 - 1, y1 + row);
      c.LineTo(x1 + 2, y1 + row);
    }
  }
}

void DrawMappedConnections(TGrafTrafCursor& cursor, TCanvas& c, int32_t copies) {
  TGrafTrafTaszk* t = cursor.Tool();
  if (!t) return;
  int32_t x1, y1, x2, y2;
  TVector3 a, b;
  for (int32_t i : t->NodesToConnect) {
    const TVector3& p = t->LocalCoords[size_t(i)];
    a = p;
    for (int32_t n = 1; n <= copies; ++n) {
      t->TransformPointN(p, n, b);
      if (cursor.PointToPixel(a, x1, y1) && cursor.PointToPixel(b, x2, y2)) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
      }
      // Moves on even when the segment could not be drawn, so the next one still starts at the
      // copy before it.
      a = b;
    }
  }
}

void TForgatCursor::GetBoundsRect(TRect& r) {
  auto* t = dynamic_cast<TForgatTaszk*>(Tool());
  if (!t || !HasView() || t->ClickCount == 0) {
    TGrafTrafCursor::GetBoundsRect(r);
    return;
  }
  RubberLineBounds(r);
  if (t->ClickCount == 1) return;
  TVector3 p;
  // The preview's step and count are renewed here, so DrawCopies and DrawMarks depend on the
  // bounds being asked first.
  if (ModelPoint(p) && !t->AngleTyped) t->UpdateAngle(p);
  if (t->Mode == fmMultiple) {
    TRect whole;
    if (GetClientRect(whole)) r = whole;
    return;
  }
  // The arc's box: the circle's four extreme points.
  TRect arc{};
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    TVector3 q = t->Centre;
    // k of 0 and 1 goes one radius up and down along A1, 2 and 3 along A2.
    At(q, k < 2 ? t->A1 : t->A2) += (k % 2 ? -1 : 1) * t->ReferenceRadius;
    int32_t x, y;
    if (!PointToPixel(q, x, y)) continue;
    const TRect s{x, y, x + 1, y + 1};
    if (!any) arc = s;
    else Unite(arc, s);
    any = true;
  }
  if (any) {
    Clip(arc, 2);
    Unite(r, arc);
  }
  TRect s;
  if (t->Mode == fmMove) PreviewBounds(s);
  else CopiesBounds(s);
  Unite(r, s);
}

void TForgatCursor::DrawCopies(TCanvas& c) {
  auto* t = dynamic_cast<TForgatTaszk*>(Tool());
  if (!t || t->ClickCount < 2) return;
  if (t->Mode == fmMove) {
    DrawMovePreview(c);
    return;
  }
  const int32_t copies = std::clamp(t->CopyCount, 0, kMaxTransformCopies);
  // A preview over the budget drops the copies and, through the count of 0 below, their
  // connections as well.
  const bool full = PreviewWithinBudget(*t);
  for (int32_t n = 1; n <= copies && full; ++n) {
    DrawMappedCopy(*this, c, n);
    DrawLoads(c, n);
  }
  DrawMappedConnections(*this, c, full ? copies : 0);
}

void TForgatCursor::DrawMarks(TCanvas& c, bool hasPoint) {
  auto* t = dynamic_cast<TForgatTaszk*>(Tool());
  if (!t || !hasPoint) return;
  TVector3 m;
  if (!ModelPoint(m)) return;
  At(m, t->Axis) = At(t->Centre, t->Axis);
  int32_t cx, cy, x, y;
  if (!PointToPixel(t->Centre, cx, cy)) return;
  if (t->ClickCount == 1) {
    if (PointToPixel(m, x, y)) {
      c.MoveTo(cx, cy);
      c.LineTo(x, y);
    }
    return;
  }
  for (const TVector3& q : {t->Reference, m}) {
    if (!PointToPixel(q, x, y)) continue;
    c.MoveTo(cx, cy);
    c.LineTo(x, y);
  }
  // The arc of the reference radius in the sense of the sweep.
  const double start = std::atan2(At(t->Reference, t->A2) - At(t->Centre, t->A2),
                                  At(t->Reference, t->A1) - At(t->Centre, t->A1));
  const double sweep = EffectiveRotation(t->Sweep.Raw, t->Sweep.Negative);
  // A full turn needs 89 steps of 0.07, so the limit of 100 does not shorten the sweeps the mouse
  // can give.
  const int32_t steps = std::clamp(int32_t(std::fabs(sweep) / kArcStep), 0, 100);
  bool first = true;
  for (int32_t k = 0; k <= steps + 1; ++k) {
    // The extra last point lands exactly on the end of the sweep: for 0.5 radians, 7 steps reach
    // 0.49 and the last point closes the gap.
    const double phi = k > steps ? start + sweep : start + (sweep > 0 ? 1 : -1) * k * kArcStep;
    TVector3 q = t->Centre;
    At(q, t->A1) += t->ReferenceRadius * std::cos(phi);
    At(q, t->A2) += t->ReferenceRadius * std::sin(phi);
    if (!PointToPixel(q, x, y)) {
      // A point that cannot be shown breaks the arc; the next visible one starts a new piece
      // instead of a chord across the gap.
      first = true;
      continue;
    }
    if (first) c.MoveTo(x, y);
    else c.LineTo(x, y);
    first = false;
  }
}
