#include "design/rccolumn/VBOPanelState.h"

#include <algorithm>
#include <cmath>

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
  TVBOExtents e;
  switch (mode) {
    case kVBOModeNMy:
    case kVBOModeNMz: {
      const double mMin = mode == kVBOModeNMy ? r.MyMin : r.MzMin;
      const double mMax = mode == kVBOModeNMy ? r.MyMax : r.MzMax;
      e.XMin = kVBOMomentFactor * h * mMin;
      e.XMax = kVBOMomentFactor * h * mMax;
      double yMin = v * r.NMin, yMax = v * r.NMax;
      Widen(e.XMin, e.XMax, kVBOSectionMargin);
      Widen(yMin, yMax, kVBOSectionMargin);
      // Compression (negative N) is drawn upwards.
      e.YMin = -yMax;
      e.YMax = -yMin;
      break;
    }
    case kVBOModeMyMz:
      e.XMin = h * r.MyMin;
      e.XMax = h * r.MyMax;
      e.YMin = v * r.MzMin;
      e.YMax = v * r.MzMax;
      Widen(e.XMin, e.XMax, kVBOSectionMargin);
      Widen(e.YMin, e.YMax, kVBOSectionMargin);
      break;
    default:
      break;
  }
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
