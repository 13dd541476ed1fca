// The automatic result scales a view needs before it draws a result: a kind
// of result is scaled once, when a view first shows it, and the scale is
// kept with the model until its results change.
#include <cmath>
#include <cstdint>

#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "ui/views/ViewData.h"

void TViewData::EnsureResultScale(int32_t id) {
  if (!DataBase) return;
  const int32_t first = TKorvDataBase::AutoScaleFirstId(id);
  if (first == 0) return;
  const float kept = DataBase->ModelSettings.ResultScales[first - 1];
  if (kept != 0) return;
  TVector3 lo{}, hi{};
  DataBase->GetModelExtents(lo, hi);
  const double size = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                (hi.z - lo.z) * (hi.z - lo.z));
  DataBase->AutoScaleResultKind(first, size);
}

void TViewData::EnsureShownResultScales() {
  if (!DataBase || AnalysisKind == 0) return;
  const float before = DeformationScale();
  EnsureResultScale(Component);
  if (DeformedMode == 1) {
    switch (AnalysisKind) {
      case 1: EnsureResultScale(7); break;
      case 3:
      case 4: EnsureResultScale(177); break;
      case 5: EnsureResultScale(75); break;
      default: break;
    }
  }
  // A deformed shape placed with the old scale moves to the new one.
  if (DeformationScale() != before && DeformedMode == 1 && DisplayKind != 0) Invalidate({vcPositions, vcRepaint});
}
