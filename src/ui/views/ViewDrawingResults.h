// A view's result display as the result drawings read it: the colour scale and
// component of its display state, its surface value buffer and the design
// results it was given.
#pragma once

#include "graphics/drawing/DrawingResults.h"

class TViewData;

// Each call reads the view as it is at that moment, so a new component or colour scale takes
// effect without rebuilding this object.
class TViewDrawingResults : public TDrawingResults {
 public:
  explicit TViewDrawingResults(const TViewData& view) : view_(view) {}

  int32_t LevelIndex(double value) const override;
  double Level(int32_t i) const override;
  int32_t BandColour(int32_t band) const override;
  int32_t Component() const override;
  uint8_t DrawingKind() const override;
  double RaiseScale(int32_t component) const override;
  bool SurfaceValues(int64_t surface, int32_t layer, std::array<float, 9>& values) const override;
  int32_t LayerCount() const override;
  bool SurfaceExtremes(int64_t surface, int32_t layer, std::array<uint8_t, 9>& flags) const override;
  // Points count from 1 to 9 here, and a point or slot out of range gives 0.
  uint8_t ReinforcementStatus(int64_t surface, int32_t point, int32_t slot) const override;
  void ReinforcementStatuses(int64_t surface, int32_t slot, std::array<uint8_t, 9>& statuses) const override;
  bool HasReinforcementParams(int64_t surface) const override;
  bool HasCrackWidth(int64_t surface, int32_t component) const override;
  bool ComponentRange(int32_t component, double& lo, double& hi) const override;
  // Points count from 0 to 8 here and in the two methods below, unlike in ReinforcementStatus.
  bool SurfaceDerivedPoint(int64_t surface, int32_t layer, int32_t point, std::array<float, 11>& values) const override;
  bool SurfaceStressPoint(int64_t surface, int32_t layer, int32_t point, int32_t face,
                          std::array<float, 9>& values) const override;
  // Faces are 0 and 1 here, while SurfaceStressPoint takes 1 to 3.
  bool CrackDirections(int64_t surface, int32_t point, int32_t face,
                       std::array<TCrackDirection, 2>& directions) const override;

 private:
  // Held by reference, so the view must outlive this object.
  const TViewData& view_;
};
