#include "design/rcbeam/ui/GerEllViewInfo.h"

#include <cmath>

#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "model/core/ModelRecords.h"

namespace {

double GerPositive(double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

void FillGerEllCursorSettings(const TViewSettingsRec& s, TCursorViewRec& rec) {
  TViewSettingsRec d;
  DefaultViewSettingsB(d);
  for (int k = 0; k < 3; ++k) {
    rec.GridSettings[k] = GerPositive(s.GridSpacing[k], d.GridSpacing[k]);
    rec.GridSteps[k] = GerPositive(s.CursorStep[k], d.CursorStep[k]);
  }
  rec.GridSnap = s.Flag61 != 0;
  rec.GridFlag2 = s.Flag62;
  rec.FineFactor = GerPositive(s.CtrlMultiplier, d.CtrlMultiplier);
  rec.CursorStep = GerPositive(s.EditTolerance, d.EditTolerance);
  const int32_t aura = s.SnapRadius, defaultAura = d.SnapRadius;
  rec.Aura = aura > 0 ? aura : defaultAura;
  rec.AngleStep = GerPositive(s.AngleStep, d.AngleStep);
  const double custom = s.CustomAngle;
  rec.CustomAngle = std::isfinite(custom) ? custom : 0.0;
}

bool TGerEllViewInfo::IsValid() {
  const TfrmGerEll* w = GerEllWindow();
  return w && w->Panel;
}

void TGerEllViewInfo::Fill(TCursorViewRec& rec) {
  TfrmGerEll* w = GerEllWindow();
  if (!w || !w->Panel) return;
  TCursorViewInfo::Fill(rec);
  rec.ViewControl = w->Panel;
  rec.Device = w->Panel->GdiDevice();
  rec.HintParent = w;
  rec.ViewKind = kViewYZ;
  ViewKindAxes(rec.ViewKind, rec.HorzAxis, rec.VertAxis, rec.DepthAxis);
  TViewSettingsRec s;
  w->GetServiceSettings(s);
  FillGerEllCursorSettings(s, rec);
}

int32_t TGerEllViewInfo::SupportAt(double x, double y) const {
  const TfrmGerEll* w = GerEllWindow();
  return w ? w->SupportAt(x, y) : -1;
}
