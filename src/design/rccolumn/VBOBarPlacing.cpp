/*
 * Turns a click into a bar or a refusal, and a cursor move into a mark, by asking the section
 * geometry for cover positions, overlaps and containment. A pointed contour element gives two
 * candidate positions, and the second is tried when the contour rejects the first; elsewhere the
 * cursor point is the starting point. Neither function changes the section's bars: the result goes
 * back to the caller as a value.
 */
#include "design/rccolumn/VBOBarPlacing.h"

namespace {

TColumnBarRec BarAt(const TVector2& p, double d) { return TColumnBarRec{float(p.x), float(p.y), float(d)}; }

}  // namespace

TBarPlaceDecision DecideBarPlace(const TColumnBarGeometry& g, const TBarPlaceInput& in) {
  TBarPlaceDecision out;
  // Written as a negation so that NaN is refused along with zero and negative diameters.
  if (!(in.D > 0)) {
    out.Refusal = kTextBarPlaceNoDiameter;
    return out;
  }
  if (in.AtContour) {
    TVector2 first, second;
    if (!g.CoverPositionAtContour(in.Hit, in.D, in.CoverMm, first, second)) {
      out.Refusal = kTextBarPlaceNoPosition;
      return out;
    }
    const TColumnBarRec a = BarAt(first, in.D), b = BarAt(second, in.D);
    if (g.BarCollides(a, false)) {
      out.Refusal = kTextBarPlaceOverlap;
      return out;
    }
    const int32_t verdict = g.CheckBarAgainstContour(a, in.CoverMm);
    if (verdict == kBarContourOk) {
      out.StepText = kTextBarPlaceCoverStep;
      out.Bar = a;
      return out;
    }
    if (g.CheckBarAgainstContour(b, in.CoverMm) == kBarContourOk) {
      // The corner position of an edge's end: it must not overlap a bar either.
      if (g.BarCollides(b, false)) {
        out.Refusal = kTextBarPlaceOverlap;
        return out;
      }
      out.StepText = kTextBarPlaceCoverStep;
      out.Bar = b;
      return out;
    }
    // The message follows the verdict on the first position; why the second one failed is not
    // reported.
    out.Refusal = verdict == kBarContourCuts ? kTextBarPlaceEdgeCuts : kTextBarPlaceCover;
    return out;
  }
  // The overlap test runs on the same float record that is returned, so the caller receives
  // exactly the bar that was tested.
  const TColumnBarRec bar{float(in.Y), float(in.Z), float(in.D)};
  if (g.BarCollides(bar, false)) {
    out.Refusal = kTextBarPlaceOverlap;
    return out;
  }
  if (!g.IsInsideSection(in.Y, in.Z)) {
    out.Refusal = kTextBarPlaceOutside;
    return out;
  }
  out.StepText = kTextBarPlaceFreeStep;
  out.Bar = bar;
  return out;
}

TBarPlaceMark BarPlaceMark(const TColumnBarGeometry& g, const TBarPlaceInput& in) {
  TBarPlaceMark m;
  if (in.AtContour) {
    TVector2 first, second;
    if (!(in.D > 0) || !g.CoverPositionAtContour(in.Hit, in.D, in.CoverMm, first, second)) return m;
    m.Shown = m.CursorMoves = true;
    TColumnBarRec bar = BarAt(first, in.D);
    if (g.CheckBarAgainstContour(bar, in.CoverMm) != kBarContourOk) {
      const TColumnBarRec b = BarAt(second, in.D);
      if (g.CheckBarAgainstContour(b, in.CoverMm) == kBarContourOk)
        bar = b;
      else
        m.Invalid = true;
    }
    m.Invalid = m.Invalid || g.BarCollides(bar, false);
    m.Y = bar.Y;
    m.Z = bar.Z;
    return m;
  }
  m.Shown = true;
  m.Y = in.Y;
  m.Z = in.Z;
  bool contourInvalid = false;
  const TColumnBarRec probe{float(in.Y), float(in.Z), float(in.D)};
  // The cover comes in mm and the coordinates are in metres, so 35 mm is passed as 0.035. Without
  // a diameter the snap is skipped and the mark stays at the cursor point, shown as invalid.
  if (in.D > 0) g.SnapToCoverLine(probe, in.CoverMm / 1000.0, m.Y, m.Z, contourInvalid);
  const TColumnBarRec bar{float(m.Y), float(m.Z), float(in.D)};
  m.Invalid = contourInvalid || !(in.D > 0) || g.BarCollides(bar, false) || !g.IsInsideSection(m.Y, m.Z);
  return m;
}
