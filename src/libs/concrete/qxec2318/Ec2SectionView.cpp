/*
 * Reads a section record into the plain values the checks work with. SectionViewOf must succeed
 * first, because FaceBarsOf takes its mid-height from that view.
 */
#include "libs/concrete/qxec2318/Ec2SectionView.h"

#include <cmath>

#include "libs/concrete/qxec2318/Ec2Status.h"

namespace ec2 {

bool SectionViewOf(const DrsnRecord* drsn, SectionView* out) {
  if (!drsn || !drsn->parts || drsn->partCount != 1) return false;
  const DrsnOppervlak& part = drsn->parts[0];
  const MateriaalRecord* material = part.material;
  // The kind has to be tested before the cast below, as data is untyped. The view keeps this
  // pointer, so it must not outlive the record's material.
  if (!material || material->kind != concrete::kMaterialEc2Concrete || !material->data) return false;
  SectionView v{static_cast<const Ec2BetonGegevens*>(material->data), part.xMax - part.xMin,
                part.yMax - part.yMin, part.yMin, part.yMax};
  if (!Positive(v.b) || !Positive(v.h)) return false;
  *out = v;
  return true;
}

FaceBars FaceBarsOf(const DrsnRecord* drsn, const SectionView& view, bool top) {
  FaceBars f{};
  const double mid = 0.5 * (view.yMin + view.yMax);
  double moment = 0.0;
  for (int32_t i = 0; drsn && drsn->bars && i < drsn->barCount; ++i) {
    const LangsStaaf& bar = drsn->bars[i];
    // A bar exactly at mid-height belongs to the bottom face.
    if ((bar.y > mid) != top || !bar.steel || bar.steel->kind != concrete::kMaterialEc2Steel || !bar.steel->data)
      continue;
    if (!NonNegative(bar.count2) || !NonNegative(bar.diameter) || !Finite(bar.y)) continue;
    const double a = bar.count2 * 0.25 * M_PI * bar.diameter * bar.diameter;
    const auto* steel = static_cast<const Ec2BetonStaalGegevens*>(bar.steel->data);
    f.area += a;
    moment += a * bar.y;
    f.fyk = steel->fyk;
    f.fyd = steel->fyd;
    f.Es = steel->Es;
    ++f.count;
  }
  // Area-weighted centroid: 600 at y = 450 and 200 at y = 410 give 352000/800 = 440. Without area
  // it falls back to the face's edge, so callers test area first.
  f.y = f.area > 0.0 ? moment / f.area : (top ? view.yMax : view.yMin);
  return f;
}

}  // namespace ec2
