// A cut of the model along a horizontal or vertical level of an axis view:
// a line across the whole model is joined to the geometry (the lines and
// surface elements it crosses are split), then its two ends outside the
// outermost crossings are removed again, so that the cut stays as plain
// lines between the crossings.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geometry/VectorGeom.h"

class TKorvDataBase;
class TLineIntegration;

struct TLevelCut {
  uint8_t Direction = 0;      // 0 horizontal, 1 vertical
  int32_t HorzAxis = 1;       // the view's axes, 1 X, 2 Y, 3 Z
  int32_t VertAxis = 3;
  TVector3 Point;             // a point of the level
  // The model box the view computed last; the nodes' own extent widens it.
  bool HasBox = false;
  TVector3 BoxMin, BoxMax;
};

// The axis along which the level is measured: the view's vertical axis for
// a horizontal cut, its horizontal axis for a vertical one.
inline int32_t LevelAxis(const TLevelCut& c) { return c.Direction == 0 ? c.VertAxis : c.HorzAxis; }

// Whether a line shown reaches the level within the tolerance. The span of
// the line found last is kept in rangeMin/rangeMax: a level still inside it
// answers at once, as the cursor moves along one line.
bool LevelCrossesLine(TKorvDataBase& db, int32_t axis, double level, double tol,
                      const std::function<bool(int64_t line)>& shown, double& rangeMin, double& rangeMax);

// Cuts the model at the level through the integration engine (splitting
// surface elements too). AutoIntersect is on for the cut and comes back
// however the cut ends. The number of lines added to the model (pieces of
// the cut and of what it split).
int32_t CutModelAtLevel(TKorvDataBase& db, TLineIntegration& engine, const TLevelCut& cut);
