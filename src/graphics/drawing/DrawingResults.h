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
  // Design results of surface elements: the design status of a reinforcement slot (1 to 4) at
  // a result point (1 to 9), 0 without a record; whether the element has reinforcement
  // parameters; whether crack widths were computed for it and a component.
  virtual uint8_t ReinforcementStatus(int64_t /*surface*/, int32_t /*point*/, int32_t /*slot*/) const { return 0; }
  virtual bool HasReinforcementParams(int64_t /*surface*/) const { return false; }
  virtual bool HasCrackWidth(int64_t /*surface*/, int32_t /*component*/) const { return false; }
};

// The reinforcement slot of a component for the surface maps: 81 to 84 give 1 to 4 and 85
// gives 1, 156 to 159 give 1 to 4 and 160 gives 1, the other members of those groups 2; else 0.
int32_t MapReinforcementSlot(int32_t component);
