/*
 * Paints up to two curves in one frame, each with its own axes, captions and a slider that reads
 * the curve at a chosen x. After TakeCurves sets Rebuild, Draw paints the whole diagram and hands
 * it to KeepPicture; later calls restore that picture and add the sliders. The order counts:
 * Layout fixes the frame all else is scaled to, DrawTicks stores the value ranges that the curves
 * and sliders depend on, and DrawSlider leaves the pixel positions that DragSlider and
 * SliderCursor work from.
 */
#include "diagrams/NonlinearDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"

namespace {

constexpr int32_t kNlFrameColor = 68, kNlCurve1Color = 12, kNlCurve2Color = 11;
constexpr int32_t kNlAlignLeft = 0, kNlAlignRight = 2, kNlAlignCentre = 6, kNlAlignTop = 0, kNlAlignBottom = 8;
// A value range no wider than this gets a scale of 0 instead of a division, which puts its points
// on the left or bottom edge of the frame.
constexpr double kNlTolerance = 1e-16;

// round(v), ties to even.
int32_t NlRound(double v) { return int32_t(std::nearbyint(v)); }

// A text longer than 63 characters is cut, and the buffer stays terminated.
std::string NlFormat(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The label of a slider's value or readout: increment numbers cut towards
// zero, a value a hair below the next integer taken as it.
std::string NlSliderLabel(int32_t component, const TMertekObj* unit, double v) {
  if (component == kCurveIncrementNumber) {
    double k = std::trunc(v);
    // 2.99999999995 is cut to 2 but lies 5e-11 below 3, so it reads 3, while 2.7 stays 2. The next
    // line does the same for negative values.
    if (v > 0 && k + 1 - v < 1e-10) k += 1;
    if (v < 0 && v - (k - 1) < 1e-10) k -= 1;
    return NlFormat("%.0f", k);
  }
  return NlAxisLabel(component, unit, v);
}

// The width a layout gives a value label: load factors and increment
// numbers measured with one digit, as their labels are short.
std::string NlMeasuredLabel(int32_t component, const TMertekObj* unit, double v) {
  // A load factor of 0.734 is measured as 0.7, though its axis label would be 0.734.
  if (component == kCurveLoadFactor || component == kCurveIncrementNumber) return NlFormat("%.1g", v);
  return NlAxisLabel(component, unit, v);
}

}  // namespace

int32_t NlWorldHeight(int32_t pixelWidth, int32_t pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return 1000;
  const float aspect = float(pixelWidth) / float(pixelHeight);
  return NlRound(1000.0 / double(aspect));
}

// Tries 1, 2, 2.5 and 5 times each power of ten in rising order and takes the first step that fits
// fewer than 17 times into the range. For 30, a step of 1 gives 30 steps and 2 gives 15, so the
// step is 2; for 100 it is 10, as 5 would still give 20. DrawTicks handles a range of 0 before it
// gets here.
double NlTickStep(double range) {
  // Each decade taken as a power of ten of its own, so that a step is the
  // nearest double to 1, 2, 2.5 or 5 times it (ten times the last decade
  // would drift off and decide a range of exactly 17 steps the wrong way).
  static constexpr double kMantissas[4] = {1, 2, 2.5, 5};
  for (int32_t e = -49; e <= 308; ++e) {
    const double decade = e < 0 ? 1 / std::pow(10.0, -e) : std::pow(10.0, e);
    for (double m : kMantissas)
      if (range / (m * decade) < 17) return m * decade;
  }
  return range;  // a range too wide for any step: one step over it
}

// The component is tested before the unit, because the load factor and the increment number are
// also handed a unit, which must not format them.
std::string NlAxisLabel(int32_t component, const TMertekObj* unit, double value) {
  if (component == kCurveLoadFactor) return NlFormat("%.3g", value);
  if (component == kCurveIncrementNumber) return NlFormat("%.0f", std::nearbyint(value));
  if (unit) return unit->FormatValue(value, false);
  return NlFormat("%g", value);
}

// Finds the widest label without formatting each value. The values are split into runs that do not
// turn back, where equal labels stand side by side, so the end of a label can be searched for
// instead of walked to. This relies on label giving equal texts side by side for ordered values; a
// text that came back later in a run could hide another between. No values give 0.
double NlWidestLabel(size_t n, const std::function<float(size_t)>& value, const std::function<std::string(float)>& label,
                     const std::function<double(const std::string&)>& width) {
  const auto& at = value;
  double widest = 0;
  size_t i = 0;
  while (i < n) {
    // The run from i: values that never turn back; a NaN and a change of
    // the sign of a zero end it, as neither orders with its neighbours.
    size_t end = i + 1;
    // 0 until the first two differing values settle it, so a run may begin with equal values.
    int32_t direction = 0;
    while (end < n) {
      const float a = at(end - 1), b = at(end);
      if (std::isnan(a) || std::isnan(b)) break;
      if (a == b) {
        if (std::signbit(a) != std::signbit(b)) break;
        ++end;
        continue;
      }
      const int32_t d = b > a ? 1 : -1;
      if (direction != 0 && d != direction) break;
      direction = d;
      ++end;
    }
    // Its runs of equal labels, each measured at its first value.
    size_t p = i;
    std::string current = label(at(p));
    while (p < end) {
      widest = std::max(widest, width(current));
      size_t same = p, step = 1;
      size_t other = end;  // the first value known to be labelled otherwise
      std::string otherLabel;
      while (same + 1 < end) {
        // The stride doubles while the label holds. In a run of 100 values with one label the
        // probes fall at 1, 3, 7, 15, 31, 63 and 99, seven texts instead of 99.
        const size_t k = std::min(same + step, end - 1);
        std::string l = label(at(k));
        if (l == current) {
          same = k;
          step *= 2;
          continue;
        }
        other = k;
        otherLabel = std::move(l);
        break;
      }
      // Bisects between same, which is known to carry the current label, and other, known not to,
      // until they are neighbours. If the doubling reached the end of the run, other is still end
      // and nothing is left to narrow.
      while (other < end && other - same > 1) {
        const size_t m = same + (other - same) / 2;
        std::string l = label(at(m));
        if (l == current) {
          same = m;
        } else {
          other = m;
          otherLabel = std::move(l);
        }
      }
      p = other;
      // The text at other is already at hand, so the next round need not format it again. At the
      // end of the run it is empty and the loop stops.
      current = std::move(otherLabel);
    }
    i = end;
  }
  return widest;
}

TIgeRajz::TIgeRajz(TPaintDevice* device, TControl* owner, TNonlinearCurves& curves)
    : TStdDrawing(device, owner, 0), Curves(curves) {}

// To be called after the curves were gathered: without Rebuild the next Draw would restore the
// picture of the old ones.
void TIgeRajz::TakeCurves() {
  ComponentX1 = Curves.Components[caX1];
  ComponentY1 = Curves.Components[caY1];
  ComponentX2 = Curves.Components[caX2];
  ComponentY2 = Curves.Components[caY2];
  Rebuild = true;
}

// Sets all three fields, so that none is left from an earlier pen, and calls Changed once they are
// complete.
void TIgeRajz::SetPen(TColor c, TPenStyle style) {
  Device->Pen.Color = c;
  Device->Pen.Style = style;
  Device->Pen.Mode = TPenMode::pmCopy;
  Device->Pen.Changed();
}

void TIgeRajz::Draw() {
  TPaintDevice& d = *Device;
  frameColor_ = sliderColor_ = DrawColor(kNlFrameColor);
  curve1Color_ = DrawColor(kNlCurve1Color);
  curve2Color_ = DrawColor(kNlCurve2Color);
  TViewportRec vp{};
  d.GetViewport(1, vp);
  // The viewport's bounds are inclusive: 0 to 799 is 800 pixels.
  DevicePixelWidth = vp.Right - vp.Left + 1;
  DevicePixelHeight = vp.Bottom - vp.Top + 1;
  d.SelectViewport(1);
  d.ClearViewport();
  WorldWidth = 1000;
  WorldHeight = NlWorldHeight(DevicePixelWidth, DevicePixelHeight);
  d.SetFitMode(1);
  const int32_t view = d.AddViewport(vp.Left, vp.Top, vp.Right, vp.Bottom, 0, 0, WorldWidth, WorldHeight);
  if (Rebuild) {
    // The limits must be known before the sliders are placed below, as a slider starts in the
    // middle of them.
    if (Curves.NewData) {
      if (Curves.Shown1) SliderLimits(Curves.Points1, Curves.X1Min, Curves.X1Max, DataX1Min, DataX1Max);
      if (Curves.Shown2) SliderLimits(Curves.Points2, Curves.X2Min, Curves.X2Max, DataX2Min, DataX2Max);
    }
    // SliderReadouts uses the runs at each drawing, so they have to be rebuilt whenever the points
    // change.
    runs1_.Build(Curves.Points1);
    runs2_.Build(Curves.Points2);
    Layout();
    DrawFrame();
    DrawCaptions();
    // The X axes come first because the Y axes take over the pen style they leave: solid after
    // caX2, dotted when caX1 alone drew its ticks.
    for (int32_t axis : {caX1, caX2, caY1, caY2}) DrawTicks(axis);
    // DrawTicks has just set the ranges. Where one is 0 it has already drawn a straight line
    // across the frame in place of the curve.
    if (Curves.Shown1 && RangeX1 != 0 && RangeY1 != 0)
      DrawCurve(Curves.Points1, Curves.X1Min, Curves.X1Max, Curves.Y1Min, Curves.Y1Max, curve1Color_);
    if (Curves.Shown2 && RangeX2 != 0 && RangeY2 != 0)
      DrawCurve(Curves.Points2, Curves.X2Min, Curves.X2Max, Curves.Y2Min, Curves.Y2Max, curve2Color_);
    d.SelectViewport(view);
    // Kept before the sliders are painted; otherwise each restored picture would bring back a
    // slider at its old place.
    if (KeepPicture) KeepPicture();
    Rebuild = false;
  } else if (RestorePicture) {
    RestorePicture();
  }
  // NewData stays set until a drag or the curves' Clear resets it, so redraws before the first
  // drag put the sliders back in the middle: limits of 2 and 10 give 6. A slider that does not fit
  // its axis is switched off instead.
  if (Curves.NewData) {
    if (Curves.Shown1) {
      if (!SliderFitsAxis(DataX1Min, DataX1Max, Curves.X1Min, Curves.X1Max))
        Curves.Slider1On = false;
      else
        Slider1X = (DataX1Min + DataX1Max) / 2;
    }
    if (Curves.Shown2) {
      if (!SliderFitsAxis(DataX2Min, DataX2Max, Curves.X2Min, Curves.X2Max))
        Curves.Slider2On = false;
      else
        Slider2X = (DataX2Min + DataX2Max) / 2;
    }
  }
  DrawSliders();
  // The sliders leave a dotted pen behind, so the style is put back to solid before the device is
  // used for anything else.
  SetPen(d.Pen.Color, TPenStyle::psSolid);
  d.DeleteViewport(view);
  d.SelectViewport(1);
}

// Starts from margins of a tenth on each side and moves an edge inward where a label or caption
// needs more: a Y label 130 wide, its suffix included, moves the left edge from 100 to 130. The 8s
// appended to a text add a gap of as many digit widths.
void TIgeRajz::Layout() {
  TPaintDevice& d = *Device;
  const TNonlinearCurves& c = Curves;
  // The load factor and the increment number get no unit here, since NlMeasuredLabel does not use
  // one for them.
  const auto unitOf = [](int32_t component, const TMertekObj*& unit) {
    if (component != kCurveLoadFactor && component != kCurveIncrementNumber) unit = CurveComponentUnit(component);
  };
  if (c.Shown1) {
    unitOf(ComponentX1, UnitX1);
    unitOf(ComponentY1, UnitY1);
  }
  if (c.Shown2) {
    unitOf(ComponentX2, UnitX2);
    unitOf(ComponentY2, UnitY2);
  }
  double left = 100, right = 900, bottom = 0.1 * WorldHeight, top = 0.9 * WorldHeight;
  // A curve of many points repeats its labels: each text is measured once.
  std::unordered_map<std::string, double> widths;
  const auto widest = [&](const TFv& points, bool ofX, int32_t component, const TMertekObj* unit,
                          const char* suffix) {
    return NlWidestLabel(
        points.size(), [&](size_t i) { return ofX ? points[i].X : points[i].Y; },
        [&](float v) { return NlMeasuredLabel(component, unit, v); },
        [&](const std::string& label) {
          // The suffix is part of the key, because the same label needs a different width with
          // another gap.
          auto [at, added] = widths.try_emplace(label + suffix, 0.0);
          if (added) at->second = d.TextWidth(at->first);
          return at->second;
        });
  };
  if (c.Shown1) {
    // Tick labels of the X axes are drawn turned by 90 degrees, so their width takes up height and
    // moves the bottom edge, or the top edge for the second function.
    bottom = std::max(bottom, widest(c.Points1, true, ComponentX1, UnitX1, "8888"));
    left = std::max(left, widest(c.Points1, false, ComponentY1, UnitY1, "888"));
    left = std::max(left, d.TextWidth(Captions[caY1] + "88"));
    right = std::min(right, 1000 - d.TextWidth(Captions[caX1] + "888"));
  }
  if (c.Shown2) {
    if (!c.Points2.empty()) {
      top = std::min(top, WorldHeight - widest(c.Points2, true, ComponentX2, UnitX2, "8888"));
      right = std::min(right, 1000 - widest(c.Points2, false, ComponentY2, UnitY2, "888"));
    }
    right = std::min(right, 1000 - d.TextWidth(Captions[caY2] + "88"));
    right = std::min(right, 1000 - d.TextWidth(Captions[caX2] + "88888"));
  }
  FrameLeft = NlRound(left);
  FrameBottom = NlRound(bottom);
  FrameRight = NlRound(right);
  FrameTop = NlRound(top);
}

void TIgeRajz::DrawFrame() {
  TPaintDevice& d = *Device;
  d.Pen.Color = frameColor_;
  d.Pen.Changed();
  const double l = FrameLeft, r = FrameRight, b = FrameBottom, t = FrameTop;
  // The axes run 25 units past the frame, to the right and upwards. The arrow tips below sit at
  // these ends, so the lengths must change together.
  d.Line(l, b, r + 25, b);
  d.Line(l, t, r + 25, t);
  d.Line(l, b, l, t + 25);
  d.Line(r, b, r, t + 25);
  const auto arrow = [&d](double x1, double y1, double x2, double y2, double x3, double y3) {
    d.Line(x1, y1, x2, y2);
    d.Line(x2, y2, x3, y3);
  };
  arrow(l - 3, t + 16, l, t + 25, l + 3, t + 16);
  arrow(r - 3, t + 16, r, t + 25, r + 3, t + 16);
  arrow(r + 16, t - 3, r + 25, t, r + 16, t + 3);
  arrow(r + 16, b - 3, r + 25, b, r + 16, b + 3);
}

void TIgeRajz::DrawCaptions() {
  TPaintDevice& d = *Device;
  const auto caption = [&d](const std::string& text, TColor color, int32_t h, int32_t v, double x, double y) {
    // An empty caption draws nothing and leaves the font and alignment as they were.
    if (text.empty()) return;
    d.Font.Color = color;
    d.SetTextAlign(h, v);
    d.TextOut(text, x, y, 0);
  };
  if (Curves.Shown1)
    caption(Captions[caX1], curve1Color_, kNlAlignLeft, kTextAlignVCenter, FrameRight + 20, FrameBottom - 20);
  if (Curves.Shown2)
    caption(Captions[caX2], curve2Color_, kNlAlignLeft, kTextAlignVCenter, FrameRight + 30, FrameTop + 5);
  if (Curves.Shown1)
    caption(Captions[caY1], curve1Color_, kNlAlignRight, kNlAlignBottom, d.OffsetWorldX(-5, FrameLeft),
            FrameTop + 17);
  // Centred half its own width past the right edge, so that the text starts at that edge: a
  // caption 60 wide is centred 30 beyond it.
  if (Curves.Shown2)
    caption(Captions[caY2], curve2Color_, kNlAlignCentre, kNlAlignBottom,
            FrameRight + NlRound(d.TextWidth(Captions[caY2]) / 2), FrameTop + 20);
}

// Besides drawing, stores the axis's unit and value range, so it has to run before DrawCurve and
// the sliders. An axis of a hidden function returns at once and leaves its stored range unchanged.
void TIgeRajz::DrawTicks(int32_t axis) {
  TPaintDevice& d = *Device;
  const TNonlinearCurves& c = Curves;
  const bool first = axis == caX1 || axis == caY1;
  if (first ? !c.Shown1 : !c.Shown2) return;
  const bool isX = axis == caX1 || axis == caX2;
  const int32_t component = axis == caX1 ? ComponentX1 : axis == caY1 ? ComponentY1 : axis == caX2 ? ComponentX2
                                                                                                  : ComponentY2;
  const float lo = axis == caX1 ? c.X1Min : axis == caY1 ? c.Y1Min : axis == caX2 ? c.X2Min : c.Y2Min;
  const float hi = axis == caX1 ? c.X1Max : axis == caY1 ? c.Y1Max : axis == caX2 ? c.X2Max : c.Y2Max;
  // References, so that the assignments below reach the members that Draw and DrawSlider read.
  const TMertekObj*& unit = axis == caX1 ? UnitX1 : axis == caY1 ? UnitY1 : axis == caX2 ? UnitX2 : UnitY2;
  double& range = axis == caX1 ? RangeX1 : axis == caY1 ? RangeY1 : axis == caX2 ? RangeX2 : RangeY2;
  unit = CurveComponentUnit(component);
  const int32_t start = isX ? FrameLeft : FrameBottom;
  const int32_t length = isX ? FrameRight - FrameLeft : FrameTop - FrameBottom;
  const float scale = hi == lo ? 0.0f : float(length) / (hi - lo);
  range = double(hi) - double(lo);
  const int32_t h = axis == caX2 || axis == caY2 ? kNlAlignLeft : kNlAlignRight;
  d.Font.Color = first ? curve1Color_ : curve2Color_;
  d.SetTextAlign(h, kTextAlignVCenter);
  const double l = FrameLeft, r = FrameRight, b = FrameBottom, t = FrameTop;
  // A constant quantity has no scale, so its one label stands at the middle of the axis with a
  // line right across the frame. DrawSlider puts a constant curve's readout at the same middle.
  if (range == 0) {
    const std::string label = NlAxisLabel(component, unit, hi);
    SetPen(first ? curve1Color_ : curve2Color_, TPenStyle::psSolid);
    const int32_t m = isX ? NlRound((l + r) / 2) : NlRound((b + t) / 2);
    switch (axis) {
      case caX1:
        d.TextOut(label, m, b - d.TextWidth(label + "88"), 90);
        d.Line(m, b - 3, m, b + 3);
        d.Line(m, b, m, t);
        break;
      case caX2:
        d.TextOut(label, m, t + d.TextWidth("88"), 90);
        d.Line(m, t - 3, m, t + 3);
        d.Line(m, b, m, t);
        break;
      case caY1:
        d.TextOut(label, l - d.TextWidth(label + "88"), m, 0);
        d.Line(l - 3, m, l + 3, m);
        d.Line(l, m, r, m);
        break;
      default:
        d.TextOut(label, r + 5, m, 0);
        d.Line(r - 3, m, r + 3, m);
        d.Line(l, m, r, m);
        break;
    }
    return;
  }
  // The X axes set their pen style; the Y axes keep the one left before them.
  d.Pen.Color = frameColor_;
  if (axis == caX1) d.Pen.Style = TPenStyle::psDot;
  if (axis == caX2) d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Changed();
  const double step = NlTickStep(range);
  // The multiple of the step at or below lo: for lo = -3 and a step of 2 it is 2 * floor(-1.5) =
  // -4. That value is skipped as out of range and the ticks begin at -2, so they fall on round
  // numbers rather than on lo.
  const double f = lo == 0 ? 0.0 : step * std::floor(double(lo) / step);
  const int32_t endOffset = NlRound(range * scale);
  // Stops after the tick that reaches hi. Ordinary ranges hold fewer than 17 steps, so 64 just
  // bounds the loop.
  for (int32_t j = 0; j < 64; ++j) {
    if (j > 0 && f + double(j - 1) * step >= hi) break;
    const double tv = f + double(j) * step;
    // An X axis may have a tick at its lower end, while a Y axis leaves out both ends, where the
    // frame's corners are.
    if (isX ? (tv < lo || tv > hi) : (tv <= lo || tv >= hi)) continue;
    const int32_t offset = NlRound((tv - lo) * scale);
    // Leaves the last 15 units free of ticks, which also drops one that falls exactly on hi.
    if (endOffset - offset < 15) continue;
    const int32_t p = start + offset;
    const std::string label = NlAxisLabel(component, unit, tv);
    switch (axis) {
      case caX1:
        d.TextOut(label, p, b - 4, 90);
        d.Line(p, b - 3, p, b + 3);
        break;
      case caX2:
        d.TextOut(label, p, t + 10, 90);
        d.Line(p, t - 3, p, t + 3);
        break;
      case caY1:
        d.TextOut(label, l - 4, p, 0);
        d.Line(l - 3, p, l + 3, p);
        break;
      default:
        d.TextOut(label, r + 9, p, 0);
        d.Line(r - 3, p, r + 3, p);
        break;
    }
  }
}

// Maps values linearly into the frame: with the frame from 100 to 900 and x from 0 to 4 the scale
// is 200, so x = 1 lands at 300.
void TIgeRajz::DrawCurve(const TFv& points, float xMin, float xMax, float yMin, float yMax, TColor color) {
  if (points.empty()) return;
  const double sx = double(xMax) - xMin > kNlTolerance ? (FrameRight - FrameLeft) / (double(xMax) - xMin) : 0;
  const double sy = double(yMax) - yMin > kNlTolerance ? (FrameTop - FrameBottom) / (double(yMax) - yMin) : 0;
  std::vector<TPoint2D> world;
  world.reserve(points.size() + 1);
  const auto at = [&](const TFvPoint& p) {
    return TPoint2D{FrameLeft + (double(p.X) - xMin) * sx, FrameBottom + (double(p.Y) - yMin) * sy};
  };
  // The first point goes in twice, so that even a curve of one point hands Polyline two.
  world.push_back(at(points.front()));
  for (const TFvPoint& p : points) world.push_back(at(p));
  SetPen(color, TPenStyle::psSolid);
  Device->Polyline(int32_t(world.size()), world.data());
}

// The readouts are refreshed at each drawing, as a drag may have moved the slider's value.
// DrawSlider is called only with at least one readout, which it needs to find how far its line
// reaches.
void TIgeRajz::DrawSliders() {
  const TNonlinearCurves& c = Curves;
  if (c.Shown1)
    SliderReadouts(c.Points1, runs1_, TSliderAxis{FrameLeft, FrameRight, c.X1Min, c.X1Max}, Slider1X, Readouts1);
  if (c.Shown2)
    SliderReadouts(c.Points2, runs2_, TSliderAxis{FrameLeft, FrameRight, c.X2Min, c.X2Max}, Slider2X, Readouts2);
  if (c.Shown1 && c.Slider1On && !Readouts1.empty()) DrawSlider(0);
  if (c.Shown2 && c.Slider2On && !Readouts2.empty()) DrawSlider(1);
}

// The first slider rises from the bottom edge with its readout lines going left to its Y axis; the
// second hangs from the top edge with its lines going right.
void TIgeRajz::DrawSlider(int32_t index) {
  TPaintDevice& d = *Device;
  const TNonlinearCurves& c = Curves;
  const bool first = index == 0;
  const float xMin = first ? c.X1Min : c.X2Min, xMax = first ? c.X1Max : c.X2Max;
  const float yMin = first ? c.Y1Min : c.Y2Min, yMax = first ? c.Y1Max : c.Y2Max;
  const double yRange = first ? RangeY1 : RangeY2;
  const TYs& readouts = first ? Readouts1 : Readouts2;
  const float s = first ? Slider1X : Slider2X;
  const int32_t componentY = first ? ComponentY1 : ComponentY2, componentX = first ? ComponentX1 : ComponentX2;
  const TMertekObj* unitY = first ? UnitY1 : UnitY2;
  const TMertekObj* unitX = first ? UnitX1 : UnitX2;
  const TColor color = first ? curve1Color_ : curve2Color_;
  // Kept for DragSlider, which turns a pointer position between these two pixel columns back into
  // a value.
  PixelLeft = d.WorldToDevice(FrameLeft, 0).x;
  PixelRight = d.WorldToDevice(FrameRight, 0).x;
  const float dx = double(xMax) - xMin > kNlTolerance ? float(FrameRight - FrameLeft) / (xMax - xMin) : 0.0f;
  const float fy = double(yMax) - yMin > kNlTolerance ? float(FrameTop - FrameBottom) / (yMax - yMin) : 0.0f;
  const int32_t p = FrameLeft + NlRound((s - xMin) * dx);
  const int32_t middle = NlRound((FrameBottom + FrameTop) / 2.0);
  const auto height = [&](float y) {
    if (yRange == 0) return middle;
    // Rounding or a reading outside the range must not leave the frame. std::clamp requires
    // FrameBottom not to lie above FrameTop.
    return std::clamp(FrameBottom + NlRound((y - yMin) * fy), FrameBottom, FrameTop);
  };
  SetPen(sliderColor_, TPenStyle::psDot);
  d.Font.Color = color;
  // The first slider's line must reach its highest readout from below and the second's its lowest
  // from above, hence a maximum for one and a minimum for the other.
  float extreme = first ? -2147483648.0f : 2147483648.0f;
  for (const TNlReadout& r : readouts) extreme = first ? std::max(extreme, r.Y) : std::min(extreme, r.Y);
  // In the left half the labels go to the right of the slider's line and otherwise to its left,
  // which turns them towards the middle of the frame.
  const bool leftHalf = (FrameLeft + FrameRight) / 2 >= p;
  std::vector<int32_t> drawn;
  for (const TNlReadout& r : readouts) {
    const int32_t level = height(r.Y);
    const std::string label = NlSliderLabel(componentY, unitY, r.Y);
    const double textH = d.WorldLengthToPixelsY(d.TextHeight(label));
    bool overlaps = false;
    // A readout too near to one already drawn is left out, line and label together, so the earlier
    // in the list wins. The extreme was taken over all readouts, so the slider's line still
    // reaches a skipped one.
    for (int32_t h : drawn) overlaps = overlaps || std::abs(level - h) < textH;
    if (overlaps) continue;
    drawn.push_back(level);
    d.Line(p, level, first ? FrameLeft : FrameRight, level);
    d.SetTextAlign(leftHalf ? kNlAlignLeft : kNlAlignRight, kNlAlignBottom);
    d.TextOut(label, d.OffsetWorldX(leftHalf ? 3 : -3, p), level, 0);
    // A readout marked Exact gets a solid box in the curve's colour. Its width is converted
    // because OffsetWorldX is given pixel distances here.
    if (r.Exact) {
      const double w = d.WorldLengthToPixelsX(d.TextWidth(label));
      SetPen(color, TPenStyle::psSolid);
      if (leftHalf)
        d.RectEdges(15, d.OffsetWorldX(-1, p), level, d.OffsetWorldX(w + 6, p), d.OffsetWorldY(textH + 1, level));
      else
        d.RectEdges(15, p, level, d.OffsetWorldX(-(w + 7), p), d.OffsetWorldY(textH + 1, level));
      // The next readout's line and the slider's own line are dotted again.
      SetPen(sliderColor_, TPenStyle::psDot);
    }
  }
  if (first)
    TopReadout1 = extreme;
  else
    BottomReadout2 = extreme;
  const int32_t k = height(extreme);
  const int32_t base = first ? FrameBottom : FrameTop;
  d.Line(p, base, p, k);
  const int32_t column = d.WorldToDevice(p, 0).x, endRow = d.WorldToDevice(p, k).y;
  const int32_t baseRow = d.WorldToDevice(p, base).y;
  // The grab zone is centred on the slider's line and at least 10 pixels high to each side, so a
  // very short slider can still be caught: rows 200 and 500 give a centre of 350 and a half height
  // of 150, while equal rows give 10.
  const int32_t hotY = (endRow + baseRow) / 2, half = std::max(10, std::abs(hotY - endRow));
  (first ? Hot1X : Hot2X) = column;
  (first ? Hot1Y : Hot2Y) = hotY;
  (first ? Hot1HalfHeight : Hot2HalfHeight) = half;
  d.SetTextAlign(kNlAlignCentre, first ? kNlAlignBottom : kNlAlignTop);
  d.TextOut(NlSliderLabel(componentX, unitX, s), p, first ? 3 : WorldHeight - 3, 0);
}

// Sets the slider's value; the picture follows at the next Draw, which needs no rebuild. The
// slider must have been drawn before, as PixelLeft and PixelRight come from there.
void TIgeRajz::DragSlider(int32_t index, int32_t x) {
  // Otherwise the next Draw would put the slider back in the middle and undo the drag.
  Curves.NewData = false;
  if (index == 0)
    Slider1X = SliderDragValue(x, PixelLeft, PixelRight, Curves.X1Min, Curves.X1Max, DataX1Min, DataX1Max);
  else
    Slider2X = SliderDragValue(x, PixelLeft, PixelRight, Curves.X2Min, Curves.X2Max, DataX2Min, DataX2Max);
}

TCursor TIgeRajz::SliderCursor(int32_t x, int32_t y) const {
  // Two pixels to either side make the zone five columns wide. The coordinates must be device
  // pixels, like those DrawSlider stored.
  const bool on1 = std::abs(Hot1X - x) <= 2 && std::abs(Hot1Y - y) <= Hot1HalfHeight;
  const bool on2 = std::abs(Hot2X - x) <= 2 && std::abs(Hot2Y - y) <= Hot2HalfHeight;
  return on1 || on2 ? crSizeWE : crDefault;
}
