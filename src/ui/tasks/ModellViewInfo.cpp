/*
 * Supplies a task cursor with the desktop's active view and the model's settings. GetView and
 * GetDataBase ask the desktop afresh on each call and give null without one, so their callers here
 * test the result first. Fill gathers device, axes, projection and settings into one record, while
 * TransformPoint and RedrawView go straight to the view.
 */
#include "ui/tasks/ModellViewInfo.h"

#include <cmath>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/Views.h"

namespace {

double Positive(double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

void FillCursorSettings(const TModelSettingsRec& s, TCursorViewRec& rec) {
  // New-model values stand in for settings out of range: a zero or NaN step
  // would freeze the cursor on the grid, a zero factor stop fine stepping.
  for (int k = 0; k < 3; ++k) {
    const double grid = s.GridSpacing[k], step = s.CursorStep[k];
    rec.GridSettings[k] = Positive(grid, 1.0);
    rec.GridSteps[k] = Positive(step, 0.1);
  }
  rec.GridSnap = s.MouseGrid != 0;
  rec.GridFlag2 = s.Reserved1098;  // the flag stored after the mouse grid
  rec.FineFactor = Positive(s.CtrlMultiplier, 0.1);
  const double precision = s.EditTolerance;
  // Zero is kept here, unlike for the steps above; only a negative or non-finite precision becomes
  // 0.001.
  rec.CursorStep = std::isfinite(precision) && precision >= 0 ? precision : 0.001;
  rec.Aura = s.SnapRadius > 0 ? s.SnapRadius : 3;
  rec.AngleStep = Positive(s.AngleStep, 15.0);
  // Zero and negative angles pass, so Positive would be too strict; NaN and infinity become 0.
  const double custom = s.CustomAngle;
  rec.CustomAngle = std::isfinite(custom) ? custom : 0.0;
}

TViewPanel* TModellViewInfo::GetView() const { return desktop_ ? desktop_->ActiveView() : nullptr; }

TKorvDataBase* TModellViewInfo::GetDataBase() const { return desktop_ ? desktop_->Database.get() : nullptr; }

bool TModellViewInfo::IsValid() { return GetView() != nullptr; }

void TModellViewInfo::Fill(TCursorViewRec& rec) {
  TViewPanel* view = GetView();
  if (!view) return;
  // The base comes first so that the view's own values below win over what it sets.
  TCursorViewInfo::Fill(rec);
  rec.ViewControl = view;
  rec.Device = view->GetGDIDevice();
  rec.ViewKind = view->GetViewKind();
  ViewKindAxes(rec.ViewKind, rec.HorzAxis, rec.VertAxis, rec.DepthAxis);
  // The lambda holds this view's pointer: after a change of active view the record projects in the
  // former one until it is filled again.
  rec.PointTransform = [view](const TVector3& in, TVector3& out) { view->ProjectPoint(in, out); };
  rec.HintParent = Application->MainForm();
  if (TKorvDataBase* db = GetDataBase()) FillCursorSettings(db->ModelSettings, rec);
}

void TModellViewInfo::TransformPoint(const TVector3& in, TVector3& out) {
  if (TViewPanel* view = GetView()) view->ProjectPoint(in, out);
  else out = in;
}

void TModellViewInfo::RedrawView() {
  if (TViewPanel* view = GetView()) view->DispatchChanges({vcWindowIndex});
}
