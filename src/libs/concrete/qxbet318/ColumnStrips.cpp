/*
 * Builds the strip and layer model of a column section from its outer sizes. CIRSTR obtains a
 * strip of a circle as the difference of two segments, and BET_KLW_VM uses it to cut a circular
 * column into strips, while a rectangle stays one strip. The model is formed in local arrays in
 * double precision and copied to the caller only when it fits. Steel is a fixed 8 % of the
 * concrete area, shared over the layers.
 */
#include "libs/concrete/qxbet318/ColumnStrips.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStripAreaZero = 1e-12;
constexpr double kColumnSteelShare = 0.08;
constexpr int32_t kCircleStrips = 9;
constexpr int32_t kCircleLayers = 7;
constexpr int32_t kRectangleLayersMax = 10;

// The segment beyond the chord at level y: its area and area × centroid level.
void CircleSegment(double r, double y, double* area, double* moment) {
  const double chord = 2.0 * std::sqrt(std::max(r * r - y * y, 0.0));
  *area = r * r * std::acos(std::clamp(y / r, -1.0, 1.0)) - y * chord / 2.0;
  *moment = chord * chord * chord / 12.0;  // S·g with g = c³/(12·S)
}

}  // namespace

void CIRSTR(float* R, float* y1, float* y2, float* area, float* centroid) {
  const double r = *R;
  const double low = *y1, high = *y2;
  // The mid-level is set before the checks so that the centroid has a usable value on the early
  // returns too; for levels that are not finite it is 0.
  const double mid = std::isfinite(low) && std::isfinite(high) ? (low + high) / 2.0 : 0.0;
  *area = 0.0f;
  *centroid = static_cast<float>(mid);
  if (!std::isfinite(r) || !(r > 0.0) || !std::isfinite(low) || !std::isfinite(high)) return;
  // Levels beyond the circle add nothing: a chord outside is clamped to it.
  const double a = std::clamp(low, -r, r), b = std::clamp(high, -r, r);
  // The second segment stays zero when the upper level reaches the top of the circle, since
  // nothing lies beyond it.
  double s1, m1, s2 = 0.0, m2 = 0.0;
  CircleSegment(r, a, &s1, &m1);
  if (b < r) CircleSegment(r, b, &s2, &m2);
  const double strip = s1 - s2;
  // A strip of no area (y1 at R) has no centroid of its own: 0/0 otherwise.
  if (!(std::fabs(strip) > kStripAreaZero * r * r)) return;
  *area = static_cast<float>(strip);
  *centroid = static_cast<float>((m1 - m2) / strip);
}

// The counts are cleared first, so a refused input leaves an empty model. The concrete area in
// total is written even when the model does not fit the arrays.
void BET_KLW_VM(float* b, float* h, float* a, float* total, int32_t* kind, float* side, float* stripArea,
                float* stripLevel, float* stripWidth, int32_t* stripDim, int32_t* strips, float* layerArea,
                float* layerLevel, int32_t* layerDim, int32_t* layers) {
  *total = 0.0f;
  *strips = 0;
  *layers = 0;
  const double width = *b, depth = *h, cover = *a;
  if (!std::isfinite(width) || !std::isfinite(depth) || !std::isfinite(cover) || !(width > 0.0) || cover < 0.0)
    return;
  double areas[kCircleStrips], levels[kCircleStrips], widths[kCircleStrips];
  double steel[kRectangleLayersMax], steelLevels[kRectangleLayersMax];
  int32_t nStrips = 0, nLayers = 0;
  double concrete = 0.0;
  if (depth <= 0.0) {
    float r = static_cast<float>(width / 2.0);
    double y[5];
    // Levels at steps of 20° from the top: for r = 200 they are 200, 187.9, 153.2, 100 and 34.7.
    for (int k = 0; k <= 4; ++k) y[k] = r * std::cos(M_PI * k / 9.0);
    for (int k = 1; k <= 4; ++k) {
      float lo = static_cast<float>(y[k]), hi = static_cast<float>(y[k - 1]), area, centroid;
      CIRSTR(&r, &lo, &hi, &area, &centroid);
      areas[k - 1] = area;
      levels[k - 1] = centroid;
      // The mean width, so that area over width gives back the strip's height.
      widths[k - 1] = area / (y[k - 1] - y[k]);
    }
    nStrips = 4;
    if (y[4] > 0.0) {
      // The middle strip straddles the centre. Its upper half is computed and the area doubled;
      // the width needs no doubling, as half the area is divided by half the height.
      float lo = 0.0f, hi = static_cast<float>(y[4]), area, centroid;
      CIRSTR(&r, &lo, &hi, &area, &centroid);
      areas[nStrips] = 2.0 * area;
      levels[nStrips] = 0.0;
      widths[nStrips] = area / y[4];
      ++nStrips;
    }
    // The lower half mirrors the upper one in reverse order, which keeps the levels descending
    // through the array.
    for (int k = 3; k >= 0; --k) {
      areas[nStrips] = areas[k];
      levels[nStrips] = -levels[k];
      widths[nStrips] = widths[k];
      ++nStrips;
    }
    for (int32_t i = 0; i < nStrips; ++i) concrete += areas[i];
    const double ring = r - cover;
    const double unit = kColumnSteelShare * concrete / 12.0;
    const double factors[kCircleLayers] = {-1.0, -0.866025, -0.5, 0.0, 0.5, 0.866025, 1.0};
    // Bars per layer, 12 in all: the top and bottom layers hold one bar and the five between them
    // two each, matching bars every 30° on the ring.
    const double shares[kCircleLayers] = {1, 2, 2, 2, 2, 2, 1};
    for (int i = 0; i < kCircleLayers; ++i) {
      steel[i] = shares[i] * unit;
      steelLevels[i] = factors[i] * ring;
    }
    nLayers = kCircleLayers;
  } else {
    areas[0] = width * depth;
    levels[0] = 0.0;
    widths[0] = width;
    nStrips = 1;
    concrete = width * depth;
    const double e = depth / 2.0 - cover;
    const double a8 = kColumnSteelShare * concrete;
    switch (*kind) {
      case 1:
        steel[0] = a8;
        // The sign of side picks the face: negative puts the layer at the positive level, zero or
        // positive at the negative one.
        steelLevels[0] = *side < 0.0f ? e : -e;
        nLayers = 1;
        break;
      case 2:
        steel[0] = steel[1] = a8 / 2.0;
        steelLevels[0] = e;
        steelLevels[1] = -e;
        nLayers = 2;
        break;
      case 4: {
        // Each face gets 5/18 and each of the eight layers between 1/18, which adds up to 18/18.
        steel[0] = steel[1] = 5.0 / 18.0 * a8;
        steelLevels[0] = e;
        steelLevels[1] = -e;
        // Nine equal gaps between the faces: for depth 500 and cover 50 the pitch is 44.4, the
        // faces lie at ±200 and the inner layers run from 155.6 to −155.6.
        const double pitch = (depth - 2.0 * cover) / 9.0;
        for (int i = 0; i < 8; ++i) {
          steel[2 + i] = a8 / 18.0;
          steelLevels[2 + i] = pitch * (3.5 - i);
        }
        nLayers = 10;
        break;
      }
      // An unknown kind leaves the rectangle without reinforcement layers.
      default: break;
    }
  }
  *total = static_cast<float>(concrete);
  // Nothing is written past the caller's arrays: a model that does not fit
  // is left out whole.
  if (nStrips > *stripDim || nLayers > *layerDim) return;
  for (int32_t i = 0; i < nStrips; ++i) {
    stripArea[i] = static_cast<float>(areas[i]);
    stripLevel[i] = static_cast<float>(levels[i]);
    stripWidth[i] = static_cast<float>(widths[i]);
  }
  for (int32_t i = 0; i < nLayers; ++i) {
    layerArea[i] = static_cast<float>(steel[i]);
    layerLevel[i] = static_cast<float>(steelLevels[i]);
  }
  *strips = nStrips;
  *layers = nLayers;
}
