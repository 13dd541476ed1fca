/*
 * Feeds the open section editor's panel, device and settings to the cursor tools, and its
 * outlines, sections and origin to identification. Each entry point looks the editor up afresh and
 * has an answer ready for when none is open.
 */
#include "edit/sections/SzelvSzerkViewInfo.h"

#include <cmath>

#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ModelRecords.h"
#include "graphics/devices/DevWPnl.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/KorvTaskPanel.h"

namespace {

// The finite test also stops NaN and infinity, so a step of 0, -1 or NaN yields the fallback while
// 0.05 passes.
double Positive(double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

void FillEditorCursorSettings(const TViewSettingsRec& s, TCursorViewRec& rec) {
  TViewSettingsRec d;
  DefaultViewSettingsA(d);
  for (int k = 0; k < 3; ++k) {
    rec.GridSettings[k] = Positive(s.GridSpacing[k], d.GridSpacing[k]);
    rec.GridSteps[k] = Positive(s.CursorStep[k], d.CursorStep[k]);
  }
  rec.GridSnap = s.Flag61 != 0;
  rec.GridFlag2 = s.Flag62;
  rec.FineFactor = Positive(s.CtrlMultiplier, d.CtrlMultiplier);
  rec.CursorStep = Positive(s.EditTolerance, d.EditTolerance);
  rec.Aura = Val(s.SnapRadius) > 0 ? Val(s.SnapRadius) : Val(d.SnapRadius);
  rec.AngleStep = Positive(s.AngleStep, d.AngleStep);
  // Unlike the steps above, 0 and negative angles are kept here; only a value that is not finite
  // becomes 0.
  rec.CustomAngle = std::isfinite(Val(s.CustomAngle)) ? Val(s.CustomAngle) : 0.0;
}

bool TSzelvSzerkViewInfo::IsValid() {
  const TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  return ed && ed->State && ed->Panel;
}

void TSzelvSzerkViewInfo::Fill(TCursorViewRec& rec) {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  if (!ed || !ed->State || !ed->Panel) return;
  // Runs before the assignments below, so that the editor's values stand over whatever the base
  // fills in.
  TCursorViewInfo::Fill(rec);
  rec.ViewControl = ed->Panel;
  rec.Device = ed->Panel->GdiDevice();
  rec.ViewKind = kViewYZ;
  ViewKindAxes(rec.ViewKind, rec.HorzAxis, rec.VertAxis, rec.DepthAxis);
  FillEditorCursorSettings(ed->State->Settings(), rec);
}

void TSzelvSzerkViewInfo::RedrawView() {
  if (TSzelvSzerkEditor* ed = SzelvSzerkEditor(); ed && ed->State)
    ed->State->NotifyChange(SzerkChanges({kSzerkChangeView}));
}

bool TSzelvSzerkAzonView::HasView() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  // Set again at each call, so the pointers become null once the editor is gone. Origin is
  // installed only when empty, and its function looks at CoordWindow when it is called.
  Outlines = ed && ed->State ? &ed->State->OutlinePolygons : nullptr;
  Sections = ed && ed->State ? &ed->State->Sections : nullptr;
  if (!Origin)
    Origin = [](TVector3& o) {
      if (!CoordWindow) return false;
      o = CoordWindow->GetOrigin();
      return true;
    };
  return TSzelvenyAzonView::HasView();
}

TVector3 SectionPlanePoint(const TVector3& world) { return TVector3{world.y, world.z, 0}; }
