/*
 * Finds where a position slider may stand and which values the curve has there, without drawing.
 * TCurveRuns::Build cuts the points into runs of monotone x; SliderReadouts searches each run and
 * passes the pairs around the slider to SliderPairReadouts, which appends the values. The runs
 * hold point indices, so they must be built again whenever the points change.
 */
#include "diagrams/DiagramSliders.h"

#include <cmath>
#include <cstdlib>

namespace {

// round(v), ties to even, as the drawing rounds world positions.
int32_t SliderRound(float v) { return int32_t(std::nearbyint(v)); }

float SliderScale(const TSliderAxis& a) {
  return a.XMax == a.XMin ? 0.0f : float(a.FrameRight - a.FrameLeft) / (a.XMax - a.XMin);
}

// The readouts of the pair (m, m + 1) for slider value s at world column p.
void SliderPairReadouts(const TFv& pts, size_t m, float s, int32_t p, float d, const TSliderAxis& a, TYs& out) {
  const float xm = pts[m].X, xn = pts[m + 1].X, ym = pts[m].Y, yn = pts[m + 1].Y;
  // Both orders of the ends are accepted, as x falls in a falling run. A pair of equal x passes
  // only when s equals both ends, and the next branch returns for it, so k below is not zero.
  if (!((xm <= s && s <= xn) || (xn <= s && s <= xm))) return;
  if (s == xm || s == xn) {
    if (s == xm) out.push_back({ym, 1});
    if (s == xn) out.push_back({yn, 1});
    return;
  }
  const int32_t pm = a.FrameLeft + SliderRound((xm - a.XMin) * d);
  const int32_t pn = a.FrameLeft + SliderRound((xn - a.XMin) * d);
  const bool inM = std::abs(p - pm) <= 2, inN = std::abs(p - pn) <= 2;
  if (inM || inN) {
    if (inM) out.push_back({ym, 1});
    if (inN) out.push_back({yn, 1});
    return;
  }
  // For (0, 0) and (10, 20) with s = 4 the slope is 2 and b is 0, which gives 8.
  const float k = xn - xm;
  const float slope = (yn - ym) / k;
  const float b = xn * ym / k - xm * yn / k;
  out.push_back({slope * s + b, 0});
}

}  // namespace

void TCurveRuns::Build(const TFv& points) {
  runs_.clear();
  const int32_t n = int32_t(points.size());
  if (n < 2) return;
  TRun run{0, 1, true, 0, 0};
  int32_t direction = 0;  // 0 while the run's pairs have equal x
  for (int32_t m = 0; m + 1 < n; ++m) {
    const float xm = points[size_t(m)].X, xn = points[size_t(m + 1)].X;
    const int32_t d = xn > xm ? 1 : (xn < xm ? -1 : 0);
    // The turning point ends one run and starts the next, so no pair is lost: x = 0, 1, 2, 1 gives
    // the runs 0..2 and 2..3.
    if (d != 0 && direction != 0 && d != direction) {
      run.Last = m;
      runs_.push_back(run);
      run.First = m;
      direction = 0;
    }
    if (d != 0 && direction == 0) direction = d;
    run.Rising = direction >= 0;
  }
  run.Last = n - 1;
  runs_.push_back(run);
  for (TRun& r : runs_) {
    r.Lo = r.Hi = points[size_t(r.First)].X;
    for (const int32_t k : {r.First, r.Last}) {
      const float x = points[size_t(k)].X;
      if (x < r.Lo) r.Lo = x;
      if (x > r.Hi) r.Hi = x;
    }
  }
}

void SliderLimits(const TFv& points, float xMin, float xMax, float& dataMin, float& dataMax) {
  dataMin = 2147483648.0f;
  dataMax = -2147483648.0f;
  if (xMin < dataMin) dataMin = xMin;
  if (xMax > dataMax) dataMax = xMax;
  for (const TFvPoint& p : points) {
    if (p.X < dataMin) dataMin = p.X;
    if (p.X > dataMax) dataMax = p.X;
  }
}

bool SliderFitsAxis(float dataMin, float dataMax, float xMin, float xMax) {
  return !(dataMin >= xMax || !(dataMax > xMin));
}

float SliderDragValue(int32_t x, int32_t pixelLeft, int32_t pixelRight, float xMin, float xMax, float dataMin,
                      float dataMax) {
  // Columns 100 to 300 over x 0 to 10 give 0.05 per column, so column 150 is 2.5.
  const float scale = pixelRight == pixelLeft ? 0.0f : (xMax - xMin) / float(pixelRight - pixelLeft);
  float s = xMin + float(x - pixelLeft) * scale;
  if (s < dataMin) s = dataMin;
  if (s > dataMax) s = dataMax;
  return s;
}

void SliderReadouts(const TFv& points, const TCurveRuns& runs, const TSliderAxis& axis, float s, TYs& out) {
  out.clear();
  const float d = SliderScale(axis);
  const int32_t p = axis.FrameLeft + SliderRound((s - axis.XMin) * d);
  for (const TCurveRuns::TRun& r : runs.Runs()) {
    if (!(r.Lo <= s && s <= r.Hi)) continue;
    // The first pair of the run whose far end reaches s, then every pair
    // whose near end still does.
    int32_t lo = r.First, hi = r.Last - 1;
    // The last pair needs no test, since the extent check already shows that its far end reaches
    // s. With x = 0, 2, 2, 5 and s = 2 the search stops at pair 0 and the walk below visits all
    // three pairs.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const float far = points[size_t(mid + 1)].X;
      if (r.Rising ? far >= s : far <= s)
        hi = mid;
      else
        lo = mid + 1;
    }
    for (int32_t m = lo; m < r.Last; ++m) {
      const float near = points[size_t(m)].X;
      if (r.Rising ? near > s : near < s) break;
      SliderPairReadouts(points, size_t(m), s, p, d, axis, out);
    }
  }
}
