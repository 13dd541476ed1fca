/*
 * Scales the selection about a centre by clicks for the centre, a reference point and a target.
 * Start gathers the selection, takes the mode from the dialog and creates the factor window;
 * Execute moves ClickCount from 0 to 2, and a further click applies the scaling. Factors come from
 * the mouse or are typed, and the Reductions derived from them give copy n the factor 1 - n *
 * reduction. The cursor updates the same task fields while previewing. After applying, the tool
 * stays in multiple mode and closes in the others.
 */
#include "edit/geometry/SkalazTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/frmTrafDialogs.h"
#include "edit/geometry/frmTrafFloat.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

double At(const TVector3& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Percent rounded to the nearest whole number, a half to the even one.
int64_t Percent(double f) { return std::isfinite(f) ? int64_t(std::nearbyint(f * 100)) : 0; }

}  // namespace

TScaleDialogProc ScaleDialogProc = RunScaleDialog;

std::array<double, 3> ScaleFactors(const TVector3& c, const TVector3& q, const TVector3& m, double tolerance) {
  std::array<double, 3> f{1, 1, 1};
  for (int32_t j = 0; j < 3; ++j) {
    if (std::fabs(At(m, j) - At(q, j)) < tolerance) continue;
    const double qc = At(q, j) - At(c, j);
    // Keeps the division below away from a zero or tiny distance.
    if (std::fabs(qc) < tolerance) continue;
    // With centre 1, reference 3 and target 4 the factor is (4 - 1) / (3 - 1) = 1.5. A target
    // beyond the centre gives a negative factor, which mirrors along this axis.
    f[size_t(j)] = (At(m, j) - At(c, j)) / qc;
  }
  return f;
}

// Factors 1.5, 1, 1 with n = 3 give "3 x (150%; 100%; 100%)" by increment and "(150%; 100%; 100%)
// / 3" by division; the other modes leave the count out.
std::string ScaleUndoSuffix(int32_t mode, const std::array<double, 3>& f, int32_t n) {
  const std::string p = "(" + std::to_string(Percent(f[0])) + "%; " + std::to_string(Percent(f[1])) + "%; " +
                        std::to_string(Percent(f[2])) + "%)";
  if (mode == smIncrement) return std::to_string(n) + " x " + p;
  if (mode == smDivision) return p + " / " + std::to_string(n);
  return p;
}

TSkalazTaszk::TSkalazTaszk(int32_t level) : TGrafTrafTaszk(level) {
  ToolKind = kToolScale;
  UndoName = ProgramText(kTextUndo);
  auto cursor = std::make_unique<TSkalazCursor>(this, ViewInfo());
  cursor->GridSnap = true;
  SetAuxCursor(std::move(cursor));
}

TSkalazTaszk::~TSkalazTaszk() {
  if (FactorWindow) {
    // Cleared first, so that the window going away does not call back into a task that is being
    // destroyed.
    FactorWindow->OnGone = nullptr;
    FactorWindow->Free();
  }
}

void TSkalazTaszk::ShowFactorWindow(bool show) {
  if (!FactorWindow) return;
  if (show) {
    FactorWindow->Show();
    FactorWindow->PlaceBesideCoordinates();
  } else if (FactorWindow->Visible()) {
    FactorWindow->Hide();
  }
}

void TSkalazTaszk::TakeChoice(const TTransformChoice& choice) {
  Mode = uint8_t(std::clamp(choice.Mode, 0, 3));
  N = std::clamp(choice.N, 0, kMaxTransformCopies);
  // The number of copies the cursor previews: multiple mode makes one per click, whatever N says.
  CopyCount = (Mode == smMultiple || Mode == smResize) ? 1 : N;
  TakeCopyBoxes(choice.Elements, choice.Loads, choice.Dimensions);
  // Resizing changes the selection itself, so the attached lines are collected and the connect
  // choice is not used.
  if (Mode == smResize) {
    CollectAttachedLines();
    return;
  }
  TakeConnectChoice(choice.Connect);
}

void TSkalazTaszk::Start() {
  SelectionPromptText = kTextPrompt;
  TGrafTrafTaszk::Start();
  // The base start may have ended the task or gathered nothing; then no dialog is shown.
  if (Ended() || GatherResult == 0) return;
  TTrafChoice choice;
  Deactivate();
  if (!ScaleDialogProc || !ScaleDialogProc(choice, GatherResult, UseBackground)) {
    Free();
    return;
  }
  TakeChoice(choice);
  // The dialog can switch the background off but not on when it was off before.
  if (UseBackground) UseBackground = choice.Background;
  if (TModellViewDesktop* d = Desktop(); d && !FactorWindow && !Ended()) {
    FactorWindow = NewForm<TfrmSkSzorzo>(d);
    FactorWindow->SetParent(d);
    // Forgets the window once it is gone, so the null tests on FactorWindow hold throughout the
    // task.
    FactorWindow->OnGone = [this] { FactorWindow = nullptr; };
    FactorWindow->Hide();
  }
}

void TSkalazTaszk::SetReductions() {
  for (size_t j = 0; j < 3; ++j) {
    const double r = 1 - Factors[j];
    // Division spreads the change over N copies: factor 0.4 with N = 3 gives 0.6 / 3 = 0.2, so the
    // copies get 0.8, 0.6 and 0.4. By increment, factor 1.5 gives -0.5 and the copies get 1.5, 2
    // and 2.5.
    Reductions[j] = Mode == smDivision && N > 0 ? r / N : r;
  }
}

void TSkalazTaszk::UpdateFactors(const TVector3& point) {
  const double tol = Database() ? Database()->ModelTolerance() : 0.001;
  Factors = ScaleFactors(Centre, Reference, point, tol);
  SetReductions();
  if (FactorWindow) FactorWindow->SetFactors(Factors);
}

void TSkalazTaszk::TypeFactors(const std::array<double, 3>& percent) {
  // Typed factors count only while the target is asked, when centre and reference are both known.
  if (ClickCount != 2) return;
  for (size_t j = 0; j < 3; ++j) Factors[j] = std::isfinite(percent[j]) ? percent[j] / 100 : 1;
  FactorsTyped = true;
  SetReductions();
  TVector3 p;
  // Execute returns at once without a cursor point, so the reference point is set as the mark. Its
  // position does not affect the result, since typed factors are not computed from the point.
  if (!CursorPoint(p))
    if (TTaskCursor* c = AuxCursor()) c->SetMark(Reference);
  Execute();
}

void TSkalazTaszk::Execute() {
  TVector3 p;
  if (!CursorPoint(p)) return;
  auto* cursor = dynamic_cast<TGrafTrafCursor*>(AuxCursor());
  const double tol = Database() ? Database()->ModelTolerance() : 0.001;
  if (ClickCount == 0) {
    if (cursor) cursor->HideIfShown();
    ClickCount = 1;
    NotifyHint();
    Centre = p;
    ShowFactorWindow(false);
    if (cursor) cursor->BasePoint = p;
    TakeRelativeInput(p);
    if (cursor) cursor->ShowIfHidden();
    return;
  }
  if (ClickCount == 1) {
    const double d = std::sqrt((p.x - Centre.x) * (p.x - Centre.x) + (p.y - Centre.y) * (p.y - Centre.y) +
                               (p.z - Centre.z) * (p.z - Centre.z));
    // Written as a negation so that a distance that is not a number is refused as well.
    if (!(d > tol)) return;  // too close to the centre: ignored
    Reference = p;
    if (Identifier()) Identifier()->SetSnapPoint(p);
    ClickCount = 2;
    FactorsTyped = false;
    NotifyHint();
    if (FactorWindow) FactorWindow->SetFactors({1, 1, 1});
    ShowFactorWindow(true);
    return;
  }
  if (cursor) cursor->HideIfShown();
  ShowFactorWindow(false);
  CurrentPoint = p;
  Apply();
  Applied = true;
  // The next click in multiple mode takes its factors from the mouse again.
  FactorsTyped = false;
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  ReleaseGuideConstraint();
  if (Mode == smMultiple) {
    // Each further click makes one more copy of the same selection.
    ReleaseRelativeInput();
    // ClickCount stays 2 here, so the next click applies at once with the same centre and
    // reference.
    if (cursor) cursor->ShowIfHidden();
    NotifyHint();
    return;
  }
  ClickCount = 0;
  NotifyHint();
  ClosingWork();
  Free();
}

void TSkalazTaszk::Cancel() {
  // Once a copy has been made, cancelling finishes the tool with its closing work and does not go
  // through the base class's cancel.
  if (Mode == smMultiple && Applied) {
    ClosingWork();
    Free();
    return;
  }
  ShowFactorWindow(false);
  TGrafTrafTaszk::Cancel();
}

void TSkalazTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  if (code == kNotifyValueTyped && FactorWindow && sender == FactorWindow) {
    TypeFactors(FactorWindow->Percent());
    // TypeFactors runs Execute, which frees the task in every mode but multiple, hence the test
    // before refreshing.
    if (!Ended()) InvalidateGeometry();
    return;
  }
  TGrafTrafTaszk::Notify(code, sender, a, b);
}

void TSkalazTaszk::KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) {
  if (FactorWindow) {
    // While the factor window exists, keys with Alt or Ctrl stop here and do not reach the base
    // class.
    if (shift & (ssAlt | ssCtrl)) return;
    if (FactorWindow->FocusAxis(ch)) {
      // Zeroing the character marks the key as used, once it has moved the focus to a factor
      // field.
      ch = 0;
      return;
    }
  }
  TGrafTrafTaszk::KeyPress(panel, ch, shift);
}

void TSkalazTaszk::GetStatusText(std::string& text) {
  text = ProgramText(ClickCount == 0 ? kTextCentre : ClickCount == 1 ? kTextReference : kTextTarget);
}

void TSkalazTaszk::Apply() {
  BeginApplyStep();
  const int32_t text = Mode == smResize ? kTextProgressResize : Mode == smMultiple ? 0 : TEltolTaszk::kTextProgressCopies;
  TTransformProgress progress(Database(), text, std::max(1, N));
  // Typed factors must survive; computing them from CurrentPoint would overwrite them.
  if (!FactorsTyped) UpdateFactors(CurrentPoint);
  ReserveCreatedLists(Mode == smResize);
  if (Mode == smResize) {
    MoveSelection();
  } else {
    const int32_t copies = Mode == smMultiple ? 1 : N;
    for (int32_t i = 1; i <= copies; ++i) {
      // TransformPoint reads CurrentFactors, so they have to be set before each copy is made. In
      // multiple mode i is only 1, which gives the full factor.
      for (size_t j = 0; j < 3; ++j) CurrentFactors[j] = 1 - i * Reductions[j];
      MakeCopy();
      progress.Step();
    }
    if (Mode == smMultiple)
      if (TKorvDataBase* db = Database()) db->UpdateGeometry();
    TrimCreatedLines();
  }
  if (TModellViewDesktop* d = Desktop()) d->AppendUndoStepName(ScaleUndoSuffix(Mode, Factors, N));
  EndApplyStep();
}

void TSkalazTaszk::MoveSelection() {
  // The selection takes the whole factors in one go, not a share per copy.
  CurrentFactors = Factors;
  TGrafTrafTaszk::MoveSelection();
}

void TSkalazTaszk::TransformPoint(const TVector3& p, TVector3& result) {
  result = TVector3{Centre.x + (p.x - Centre.x) * CurrentFactors[0], Centre.y + (p.y - Centre.y) * CurrentFactors[1],
                    Centre.z + (p.z - Centre.z) * CurrentFactors[2]};
}

void TSkalazTaszk::TransformPointN(const TVector3& p, int32_t n, TVector3& result) {
  // Resizing has a single result, and with n = 1 the expression 1 - reduction is the factor
  // itself.
  if (Mode == smResize) n = 1;
  const double fx = 1 - n * Reductions[0], fy = 1 - n * Reductions[1], fz = 1 - n * Reductions[2];
  result = TVector3{Centre.x + (p.x - Centre.x) * fx, Centre.y + (p.y - Centre.y) * fy, Centre.z + (p.z - Centre.z) * fz};
}

// --- cursor ---

void TSkalazCursor::GetBoundsRect(TRect& r) {
  auto* t = dynamic_cast<TSkalazTaszk*>(Tool());
  if (!t || !HasView() || t->ClickCount == 0) {
    TGrafTrafCursor::GetBoundsRect(r);
    return;
  }
  RubberLineBounds(r);
  if (t->ClickCount == 1) return;
  TVector3 p;
  // The factors follow the mouse here, because the preview rectangles below depend on them. Typed
  // factors are left alone.
  if (ModelPoint(p) && !t->FactorsTyped) t->UpdateFactors(p);
  if (t->Mode == smMultiple) {
    // Multiple mode claims the whole client area and skips the separate bounds of the reference
    // mark and the copies.
    TRect whole;
    if (GetClientRect(whole)) r = whole;
    return;
  }
  int32_t x, y;
  if (PointToPixel(t->Reference, x, y)) {
    TRect s{x - 1, y - 1, x + 2, y + 2};
    Clip(s, 14);
    Unite(r, s);
  }
  TRect s;
  if (t->Mode == smResize) PreviewBounds(s);
  else CopiesBounds(s);
  Unite(r, s);
}

void TSkalazCursor::DrawCopies(TCanvas& c) {
  auto* t = dynamic_cast<TSkalazTaszk*>(Tool());
  if (!t || t->ClickCount < 2) return;
  if (t->Mode == smResize) {
    DrawMovePreview(c);
    return;
  }
  const int32_t copies = std::clamp(t->CopyCount, 0, kMaxTransformCopies);
  // Beyond the preview budget no copy is drawn at all, and the connections are drawn with a count
  // of 0.
  const bool full = PreviewWithinBudget(*t);
  for (int32_t n = 1; n <= copies && full; ++n) DrawMappedCopy(*this, c, n);
  DrawMappedConnections(*this, c, full ? copies : 0);
}

void TSkalazCursor::DrawMarks(TCanvas& c, bool hasPoint) {
  auto* t = dynamic_cast<TSkalazTaszk*>(Tool());
  if (!t || !hasPoint) return;
  c.Pen.Width = 1;
  int32_t cx, cy, qx, qy;
  if (!PointToPixel(t->Centre, cx, cy)) return;
  c.Pen.Style = TPenStyle::psDot;
  // Before the reference is set, a dotted line runs from the centre to the mouse; afterwards it
  // ends at the reference and an arrow is added.
  if (t->ClickCount == 1) {
    c.MoveTo(cx, cy);
    c.LineTo(X, Y);
    c.Pen.Style = TPenStyle::psSolid;
    return;
  }
  if (!PointToPixel(t->Reference, qx, qy)) return;
  c.MoveTo(cx, cy);
  c.LineTo(qx, qy);
  c.Pen.Style = TPenStyle::psSolid;
  // BasePoint holds the centre from the first click, so it is lent to DrawArrow as the reference
  // and then put back.
  const TVector3 keep = BasePoint;
  BasePoint = t->Reference;
  DrawArrow(c);
  BasePoint = keep;
}
