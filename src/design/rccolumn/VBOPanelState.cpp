#include "design/rccolumn/VBOPanelState.h"

#include <algorithm>
#include <cmath>
#include <utility>

TVBOChanges VBOChanges(std::initializer_list<int32_t> kinds) {
  TVBOChanges s;
  for (int32_t k : kinds)
    if (k >= 0 && k < int32_t(s.size())) s.set(size_t(k));
  return s;
}

bool VBOModeHasScales(int32_t mode) { return mode >= kVBOModeSurface && mode <= kVBOModeMyMz; }

namespace {

bool ValidMode(int32_t mode) { return mode >= 0 && mode < kVBOModeCount; }

double ScaleInRange(double value) {
  if (!(value >= kVBOScaleMin)) return kVBOScaleMin;  // also NaN
  return std::min(value, kVBOScaleMax);
}

// Moves both ends of [lo, hi] out by the fraction of its extent.
void Widen(double& lo, double& hi, double fraction) {
  const double m = fraction * (hi - lo);
  lo -= m;
  hi += m;
}

}  // namespace

void TVBOScales::Reset() {
  H.fill(1.0);
  V.fill(1.0);
}

double TVBOScales::GetH(int32_t mode) const { return ValidMode(mode) ? H[size_t(mode)] : 1.0; }
double TVBOScales::GetV(int32_t mode) const { return ValidMode(mode) ? V[size_t(mode)] : 1.0; }

void TVBOScales::SetH(int32_t mode, double value) {
  if (ValidMode(mode)) H[size_t(mode)] = ScaleInRange(value);
}

void TVBOScales::SetV(int32_t mode, double value) {
  if (ValidMode(mode)) V[size_t(mode)] = ScaleInRange(value);
}

TVBOExtents VBOSectionExtents(bool hasGeometry, const double box[4], double margin) {
  if (!hasGeometry) return kVBOEmptySectionExtents;
  const double dy = box[2] - box[0], dz = box[3] - box[1];
  double my = margin * dy, mz = margin * dz;
  // A section under a centimetre both ways gets a fixed margin instead.
  if (dy < kVBOTinySection && dz < kVBOTinySection) my = mz = margin;
  return TVBOExtents{box[0] - my, box[1] - mz, box[2] + my, box[3] + mz};
}

TVBOExtents VBODiagramExtents(int32_t mode, const TVBORanges& r, double h, double v) {
  // The window frames the diagram as it is drawn: N across (compression to
  // the right, -h N) and ten times the moment upwards in modes 2 and 3; Mz
  // across and My upwards in mode 4.
  TVBOExtents e;
  switch (mode) {
    case kVBOModeNMy:
    case kVBOModeNMz: {
      const double mMin = mode == kVBOModeNMy ? r.MyMin : r.MzMin;
      const double mMax = mode == kVBOModeNMy ? r.MyMax : r.MzMax;
      e.XMin = -h * r.NMax;
      e.XMax = -h * r.NMin;
      e.YMin = kVBOMomentFactor * v * mMin;
      e.YMax = kVBOMomentFactor * v * mMax;
      break;
    }
    case kVBOModeMyMz:
      e.XMin = h * r.MzMin;
      e.XMax = h * r.MzMax;
      e.YMin = v * r.MyMin;
      e.YMax = v * r.MyMax;
      break;
    default:
      return e;
  }
  // A negative scale is refused by the boxes; the ends are kept in order all the same.
  if (e.XMin > e.XMax) std::swap(e.XMin, e.XMax);
  if (e.YMin > e.YMax) std::swap(e.YMin, e.YMax);
  Widen(e.XMin, e.XMax, kVBOSectionMargin);
  Widen(e.YMin, e.YMax, kVBOSectionMargin);
  return e;
}

void VBOSceneBox(const TVBORanges& r, double h1, double v1, TVector3& min, TVector3& max) {
  min = TVector3{kVBOMomentFactor * h1 * r.MzMin, kVBOMomentFactor * h1 * r.MyMin, -v1 * r.NMax};
  max = TVector3{kVBOMomentFactor * h1 * r.MzMax, kVBOMomentFactor * h1 * r.MyMax, -v1 * r.NMin};
}

bool VBOGridDrawn(bool gridOn, double yStep, double zStep, double px3, double pz3) {
  if (!gridOn) return false;
  return !(px3 > yStep && pz3 > zStep);
}
