// What the result drawings read of a view's result display: its colour scale
// (levels, band colours, the band of a value), the shown component and the
// value buffers of its surface elements. The view answers it from its result
// display state; the drawings see only this, so that they build and test below
// the views.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types/GraphicsTypes.h"

// Fixed styles of the colour-scale palette indexes 0 to 30: the two end colours
// are hatched with backward diagonals over the view background, the lowest draws
// its iso-lines dotted.
TBrushStyle ScaleBrushStyle(int32_t paletteIndex);
TPenStyle ScalePenStyle(int32_t paletteIndex);
// The colour-map palettes of the active scheme (index kept within 0 to 30).
TColor ScaleColor(int32_t paletteIndex);
TColor ScaleTextColor(int32_t paletteIndex);

// One crack direction of a face at a result point: the crack width at the reinforcement, the width at
// the concrete surface, and the direction's angle in degrees from the element's local x axis.
struct TCrackDirection {
  float Width = 0, Second = 0, Angle = 0;
};

class TDrawingResults {
 public:
  virtual ~TDrawingResults() = default;

  // The band of a finite value: 0 below the first level, up to the colour count.
  virtual int32_t LevelIndex(double value) const = 0;
  // Level i (0 to 30) of the scale; band b lies between levels b and b + 1.
  virtual double Level(int32_t i) const = 0;
  // The palette index (0 to 30) of band b.
  virtual int32_t BandColour(int32_t band) const = 0;
  int32_t ColourOf(double value) const { return BandColour(LevelIndex(value)); }

  virtual int32_t Component() const = 0;
  // The drawing class of the shown component (8: surface results).
  virtual uint8_t DrawingKind() const { return 0; }
  // How far a value raises a relief: the component's scale factor times the model's base scale.
  virtual double RaiseScale(int32_t /*component*/) const { return 1; }

  // The nine values of a surface element in a result layer (0-based): corners and edge
  // midpoints alternating from corner 1, then the centre; false when the buffer has none.
  virtual bool SurfaceValues(int64_t /*surface*/, int32_t /*layer*/, std::array<float, 9>& /*values*/) const {
    return false;
  }
  // How many result layers are shown at once (an envelope shows its minimum and maximum).
  virtual int32_t LayerCount() const { return 1; }
  // Which of the nine result points of a surface element hold an extreme of a layer.
  virtual bool SurfaceExtremes(int64_t /*surface*/, int32_t /*layer*/, std::array<uint8_t, 9>& flags) const {
    flags = {};
    return false;
  }
  // Design results of surface elements: the design status of a reinforcement slot (1 to 4) at
  // a result point (1 to 9), 0 without a record; whether the element has reinforcement
  // parameters; whether crack widths were computed for it and a component.
  virtual uint8_t ReinforcementStatus(int64_t /*surface*/, int32_t /*point*/, int32_t /*slot*/) const { return 0; }
  // The same of points 1 to 9 at once (a map asks for every point of its
  // triangles; one read of the element answers them all).
  virtual void ReinforcementStatuses(int64_t surface, int32_t slot, std::array<uint8_t, 9>& statuses) const {
    for (int32_t p = 1; p <= 9; ++p) statuses[size_t(p - 1)] = ReinforcementStatus(surface, p, slot);
  }
  virtual bool HasReinforcementParams(int64_t /*surface*/) const { return false; }
  virtual bool HasCrackWidth(int64_t /*surface*/, int32_t /*component*/) const { return false; }

  // The smallest and largest value of a component over the whole model; false while none is known.
  virtual bool ComponentRange(int32_t /*component*/, double& lo, double& hi) const {
    lo = hi = 0;
    return false;
  }
  // The eleven derived surface forces of a result point (0-based; the centre of an element of n corners is
  // point 2n) in a result layer: resultant shear; first and second principal membrane force and the first's
  // angle in degrees; the same of the moments; the design membrane force pair; the design moment pair.
  // False without a record.
  virtual bool SurfaceDerivedPoint(int64_t /*surface*/, int32_t /*layer*/, int32_t /*point*/,
                                   std::array<float, 11>& values) const {
    values = {};
    return false;
  }
  // The nine stresses of a stress face (1 upper, 2 middle, 3 lower) at a result point in a result layer:
  // sigma x, sigma y, tau xy, tau xz, tau yz, the equivalent stress, the first and second principal stress
  // and the first's angle in degrees. False without a record.
  virtual bool SurfaceStressPoint(int64_t /*surface*/, int32_t /*layer*/, int32_t /*point*/, int32_t /*face*/,
                                  std::array<float, 9>& values) const {
    values = {};
    return false;
  }
  // The two crack directions of a face (0 the bottom, 1 the top) at a result point: across the first
  // principal stress, then along it. False without a crack record of the element.
  virtual bool CrackDirections(int64_t /*surface*/, int32_t /*point*/, int32_t /*face*/,
                               std::array<TCrackDirection, 2>& directions) const {
    directions = {};
    return false;
  }
};

// The reinforcement slot of a component for the surface maps: 81 to 84 give 1 to 4 and 85
// gives 1, 156 to 159 give 1 to 4 and 160 gives 1, the other members of those groups 2; else 0.
int32_t MapReinforcementSlot(int32_t component);
