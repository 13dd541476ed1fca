/*
 * Moves or copies the selected part of the model along a vector, either by two clicks after a
 * dialog or by dragging. The translate task takes its choice from the dialog, keeps the first
 * click as base point and applies on the second; the drag task starts with its base point known.
 * Both put the current offset into CurrentVector, which TransformPoint adds to each point. The
 * cursors refresh the vectors while they measure the preview, and the drawing then uses them, so
 * bounds come before drawing.
 */
#include "edit/geometry/EltolTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/frmEltol.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/ModelViewDesktop.h"

// The dialog is reached through this variable, so another procedure can stand in for it. Start
// treats an empty one like a cancelled dialog.
TTranslateDialogProc TranslateDialogProc = RunTranslateDialog;

namespace {

TVector3 Scaled(const TVector3& v, double f) { return TVector3{v.x * f, v.y * f, v.z * f}; }
TVector3 Plus(const TVector3& a, const TVector3& b) { return TVector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return TVector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Length(const TVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

std::string VectorText(const TVector3& v) {
  return "[" + GeomLengthText(v.x) + "; " + GeomLengthText(v.y) + "; " + GeomLengthText(v.z) + ";]";
}

}  // namespace

// Turns the mode and the drawn vector into a number of steps and the offset of one step. For a
// vector (12, 0, 0) and n = 4, division gives four steps of (3, 0, 0), while increment gives four
// steps of the full vector and ends at 48.
TTranslateSteps TranslateSteps(int32_t mode, const TVector3& vector, int32_t n, double d, double extra) {
  TTranslateSteps s;
  const int32_t count = std::clamp(n, 0, kMaxTransformCopies);
  switch (mode) {
    case emDivision:
      s.Count = count;
      // With no copies there is nothing to divide by, so the step stays the whole vector.
      s.Step = count > 0 ? Scaled(vector, 1.0 / count) : vector;
      break;
    case emDistance: {
      const double length = Length(vector);
      // Both tests are needed: d divides the length in the count, and the length divides d in the
      // step. If either is 0, the result keeps its initial values.
      if (d != 0 && length != 0) {
        s.Count = WholeSteps(length + extra, d, &s.Capped);
        // Scaling by d / length keeps the direction: a vector 10 long with d = 3 is scaled by 0.3
        // to a step 3 long.
        s.Step = Scaled(vector, d / length);
      }
      break;
    }
    case emMultiple:
    case emMove:
      s.Count = 1;
      s.Step = vector;
      break;
    default:
      s.Count = count;
      s.Step = vector;
  }
  return s;
}

// Division names the whole vector and its divisor, distance the count and spacing. Move and
// multiple have no count to show and give the vector alone.
std::string TranslateUndoSuffix(int32_t mode, const TVector3& vector, int32_t n, double d) {
  switch (mode) {
    case emIncrement: return "(" + std::to_string(n) + " x " + VectorText(vector) + ")";
    case emDivision: return "(" + VectorText(vector) + " / " + std::to_string(n) + ")";
    case emDistance: return "(" + std::to_string(n) + " x " + GeomLengthText(d) + ")";
    default: return VectorText(vector);
  }
}

// --- translate ---

TEltolTaszk::TEltolTaszk(int32_t level) : TGrafTrafTaszk(level) {
  ToolKind = kToolTranslate;
  UndoName = ProgramText(kTextUndo);
  auto cursor = std::make_unique<TEltolCursor>(this, ViewInfo());
  cursor->GridSnap = true;
  // The task takes over the cursor here, so its settings are made before the pointer is given
  // away.
  SetAuxCursor(std::move(cursor));
}

void TEltolTaszk::TakeChoice(const TTransformChoice& choice) {
  Mode = uint8_t(std::clamp(choice.Mode, 0, 4));
  N = std::clamp(choice.N, 0, kMaxTransformCopies);
  // The dialog holds d at the editing tolerance or above; a d of 0 that
  // reaches the tool makes no copy, and a tiny one is held to the limit.
  StepDistance = std::isfinite(choice.D) ? choice.D : 0;
  // In distance mode this number is provisional, since the count depends on the vector and is
  // worked out again during preview and apply.
  CopyCount = (Mode == emMultiple || Mode == emMove) ? 1 : N;
  TakeCopyBoxes(choice.Elements, choice.Loads, choice.Dimensions);
  // A move takes the attached lines along and leaves no original to connect to, so it returns
  // before the connect choice.
  if (Mode == emMove) {
    CollectAttachedLines();
    ReduceLoadPolygons();
    return;
  }
  TakeConnectChoice(choice.Connect);
}

void TEltolTaszk::Start() {
  SelectionPromptText = kTextPrompt;
  TGrafTrafTaszk::Start();
  // An ended task or an empty selection must not open the dialog.
  if (Ended() || GatherResult == 0) return;
  TTransformChoice choice;
  Deactivate();
  const double tol = Database() ? Database()->ModelTolerance() : 0.001;
  // Cancelling releases the task, so the function must return at once and use no member
  // afterwards.
  if (!TranslateDialogProc || !TranslateDialogProc(choice, GatherResult, tol)) {
    Free();
    return;
  }
  TakeChoice(choice);
}

// Called by the cursor for each measured point. Only distance mode changes the copy count, because
// there it depends on how far the point is from the base.
void TEltolTaszk::UpdatePreview(const TVector3& point) {
  Vector = Minus(point, BasePoint);
  const double tol = Database() ? Database()->ModelTolerance() : 0;
  const TTranslateSteps s = TranslateSteps(Mode, Vector, N, StepDistance, tol);
  StepVector = s.Step;
  if (Mode == emDistance) CopyCount = s.Count;
}

void TEltolTaszk::Execute() {
  TVector3 p;
  if (!CursorPoint(p)) return;
  auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor());
  // The preview is hidden before its base point changes and shown again afterwards, so it is not
  // on screen while its data changes.
  if (cursor) cursor->HideIfShown();
  // The first click only fixes the base point; relative input is then measured from it.
  if (ClickCount == 0) {
    ClickCount = 1;
    NotifyHint();
    BasePoint = p;
    if (cursor) cursor->BasePoint = p;
    TakeRelativeInput(p);
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  CurrentPoint = p;
  Apply();
  Applied = true;
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  ReleaseGuideConstraint();
  // Multiple mode goes on after each click: the clicked point becomes the new base and the new
  // copies the selection. ClickCount stays at 1, so the next click applies again.
  if (Mode == emMultiple) {
    BasePoint = p;
    if (cursor) cursor->BasePoint = p;
    if (Identifier()) Identifier()->SetSnapPoint(p);
    SelectCopies();
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  ClickCount = 0;
  NotifyHint();
  ClosingWork();
  Free();
}

void TEltolTaszk::Cancel() {
  // Once a copy has been placed, cancelling only ends the series, with the same closing steps as a
  // finished run.
  if (Mode == emMultiple && Applied) {
    ClosingWork();
    Free();
    return;
  }
  TGrafTrafTaszk::Cancel();
}

void TEltolTaszk::GetStatusText(std::string& text) {
  text = ProgramText(ClickCount == 0 ? kTextFirstPoint : kTextSecondPoint);
}

void TEltolTaszk::Apply() {
  BeginApplyStep();
  const int32_t text =
      Mode == emMove ? kTextProgressMove : Mode == emMultiple ? kTextProgressMultiple : kTextProgressCopies;
  TTransformProgress progress(Database(), text, std::max(1, N));
  Vector = Minus(CurrentPoint, BasePoint);
  VectorLength = Length(Vector);
  const TTranslateSteps s = TranslateSteps(Mode, Vector, N, StepDistance, 0);
  StepVector = s.Step;
  // The count is known only now, so N is replaced before the loop and the undo name use it.
  // Reaching the limit is reported, and the copies up to it are still made.
  if (Mode == emDistance) {
    N = s.Count;
    CopyCount = N;
    if (s.Capped) ShowError(Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
  }
  ReserveCreatedLists(Mode == emMove);
  // This relies on the order of the mode values: increment, division and distance lie at or below
  // emDistance.
  if (Mode <= emDistance) {
    for (int32_t i = 1; i <= N; ++i) {
      // Each offset is a multiple of the step measured from the original, not from the copy
      // before. With a step of (3, 0, 0), copies 1 and 2 lie at 3 and 6, and rounding does not
      // build up.
      CurrentVector = Scaled(StepVector, i);
      MakeCopy();
      progress.Step();
    }
    TrimCreatedLines();
  } else if (Mode == emMultiple) {
    CurrentVector = Vector;
    MakeCopy();
    if (TKorvDataBase* db = Database()) db->UpdateGeometry();
    TrimCreatedLines();
  } else {
    MoveSelection();
  }
  if (TModellViewDesktop* d = Desktop()) d->AppendUndoStepName(TranslateUndoSuffix(Mode, Vector, N, StepDistance));
  EndApplyStep();
}

void TEltolTaszk::MoveSelection() {
  // TransformPoint reads CurrentVector, so it must be set before the base class moves anything.
  CurrentVector = Vector;
  TGrafTrafTaszk::MoveSelection();
}

void TEltolTaszk::TransformPoint(const TVector3& p, TVector3& result) { result = Plus(p, CurrentVector); }

// Gives the place of copy n without touching CurrentVector, so several copies can be worked out
// side by side.
void TEltolTaszk::TransformPointN(const TVector3& p, int32_t n, TVector3& result) {
  result = Plus(p, Scaled(StepVector, n));
}

// --- drag ---

TDragTaszk::TDragTaszk(int32_t level, const TVector3& startPoint) : TGrafTrafTaszk(level) {
  ToolKind = kToolTranslate;
  NoPrompt = true;
  UndoName = ProgramText(kTextUndo);
  auto cursor = std::make_unique<TDragCursor>(this, ViewInfo());
  cursor->GridSnap = true;
  cursor->BasePoint = startPoint;
  SetAuxCursor(std::move(cursor));
  BasePoint = startPoint;
  // The drag begins with its base point known, so the task starts in the state that follows a
  // first click.
  ClickCount = 1;
}

void TDragTaszk::Start() {
  TGrafTrafTaszk::Start();
  if (Ended() || GatherResult == 0) return;
  NotifyHint();
  CollectAttachedLines();
  TakeRelativeInput(BasePoint);
  // There is no dialog to choose these, so a drag takes attached parts, loads and dimensions
  // along.
  CopyAttached = CopyLoads = CopyDimensions = true;
  UseBackground = false;
}

void TDragTaszk::Execute() {
  if (ExecuteCount++ == 0) return;  // the press that started the drag
  TVector3 p;
  if (!CursorPoint(p)) return;
  if (TTaskCursor* c = AuxCursor()) c->HideIfShown();
  // Apply of the drag task does not work out the vector itself, so it must be set before the call.
  Vector = Minus(p, BasePoint);
  Apply();
  Applied = true;
  ReleaseGuideConstraint();
  ClosingWork();
  Free();
}

void TDragTaszk::Cancel() {
  if (TTaskCursor* c = AuxCursor()) c->HideIfShown();
  ClosingWork();
  Free();
}

void TDragTaszk::GetStatusText(std::string& text) { text = ProgramText(TEltolTaszk::kTextSecondPoint); }

void TDragTaszk::Apply() {
  BeginApplyStep();
  TTransformProgress progress(Database(), TEltolTaszk::kTextProgressMove);
  ReserveCreatedLists(true);
  MoveSelection();
  EndApplyStep();
}

void TDragTaszk::MoveSelection() {
  CurrentVector = Vector;
  TGrafTrafTaszk::MoveSelection();
}

void TDragTaszk::TransformPoint(const TVector3& p, TVector3& result) { result = Plus(p, CurrentVector); }

// A drag has a single image, so the copy number has no effect.
void TDragTaszk::TransformPointN(const TVector3& p, int32_t, TVector3& result) { result = Plus(p, CurrentVector); }

// --- cursors ---

void TEltolCursor::GetBoundsRect(TRect& r) {
  auto* t = dynamic_cast<TEltolTaszk*>(Tool());
  // Before the first click there is no base point to measure a preview from, so the base class
  // gives the bounds.
  if (!t || !HasView() || t->ClickCount == 0) {
    TGrafTrafCursor::GetBoundsRect(r);
    return;
  }
  TVector3 p;
  // This call also sets the step and copy count that DrawCopies reads later, not only the bounds.
  if (ModelPoint(p)) t->UpdatePreview(p);
  RubberLineBounds(r);
  TRect s;
  if (t->Mode == emMove) PreviewBounds(s);
  else CopiesBounds(s);
  Unite(r, s);
}

void TEltolCursor::DrawCopy(TCanvas& c, const TVector3& offset) {
  TGrafTrafTaszk* t = Tool();
  int32_t x1, y1, x2, y2;
  for (int32_t i = 1; i <= t->GatheredLineCount; ++i) {
    const auto& ends = t->LocalLines[size_t(i)];
    // A line is drawn only if both ends can be projected; otherwise one end would have no valid
    // pixel.
    if (PointToPixel(Plus(t->LocalCoords[size_t(ends[0])], offset), x1, y1) &&
        PointToPixel(Plus(t->LocalCoords[size_t(ends[1])], offset), x2, y2)) {
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
    }
  }
  for (int32_t i = 1; i <= t->GatheredNodeCount; ++i) {
    // Nodes at the end of a copied line already show through that line. The others get a dot of 3
    // by 3 pixels: LineTo leaves out its end point, so x1 - 1 to x1 + 2 covers three.
    if (t->CopiedWithLine[size_t(i)] || !PointToPixel(Plus(t->LocalCoords[size_t(i)], offset), x1, y1)) continue;
    for (int32_t row = -1; row <= 1; ++row) {
      c.MoveTo(x1 - 1, y1 + row);
      c.LineTo(x1 + 2, y1 + row);
    }
  }
}

void TEltolCursor::DrawConnections(TCanvas& c, const TVector3& offset) {
  TGrafTrafTaszk* t = Tool();
  int32_t x1, y1, x2, y2;
  for (int32_t i : t->NodesToConnect) {
    const TVector3& p = t->LocalCoords[size_t(i)];
    if (PointToPixel(p, x1, y1) && PointToPixel(Plus(p, offset), x2, y2)) {
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
    }
  }
}

void TEltolCursor::DrawCopies(TCanvas& c) {
  auto* t = dynamic_cast<TEltolTaszk*>(Tool());
  if (!t) return;
  if (t->Mode == emMove) {
    DrawMovePreview(c);
    return;
  }
  const int32_t copies = std::clamp(t->CopyCount, 0, kMaxTransformCopies);
  const bool full = PreviewWithinBudget(*t);
  for (int32_t n = 1; n <= copies; ++n) {
    const TVector3 offset = Scaled(t->StepVector, n);
    if (full) {
      DrawCopy(c, offset);
      DrawLoads(c, n);
      continue;
    }
    // Too much to draw on every move: each copy as its box.
    int32_t px[8], py[8];
    bool ok = true;
    // The loop stops at the first corner that cannot be projected, and that box is then left out.
    for (int k = 0; k < 8 && ok; ++k) ok = PointToPixel(Plus(t->PreviewCorners[size_t(k)], offset), px[k], py[k]);
    if (!ok) continue;
    for (int k = 0; k < 8; ++k)
      for (int bit : {1, 2, 4})
        if (!(k & bit)) {
          c.MoveTo(px[k], py[k]);
          c.LineTo(px[k | bit], py[k | bit]);
        }
  }
  // The copies lie on one straight line from the original, so a single line to the last one passes
  // through the rest.
  DrawConnections(c, Scaled(t->StepVector, copies));
}

void TEltolCursor::DrawMarks(TCanvas& c, bool hasPoint) {
  if (hasPoint) DrawArrow(c);
}

void TDragCursor::GetBoundsRect(TRect& r) {
  auto* t = dynamic_cast<TDragTaszk*>(Tool());
  if (!t || !HasView()) {
    r = TRect{};
    return;
  }
  TVector3 p;
  // The drag has no steps to work out, so the offset goes straight into the vector its transforms
  // use.
  if (ModelPoint(p)) t->CurrentVector = Minus(p, BasePoint);
  RubberLineBounds(r);
  TRect s;
  PreviewBounds(s);
  Unite(r, s);
}

void TDragCursor::DrawCopies(TCanvas& c) {
  // If nothing was gathered there is no preview to draw.
  if (Tool() && Tool()->GatherResult != 0) DrawMovePreview(c);
}

void TDragCursor::DrawMarks(TCanvas& c, bool hasPoint) {
  if (hasPoint) DrawArrow(c);
}
