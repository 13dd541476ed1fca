/*
 * Draws the curves, force rows, axes and grid of a column check in the world coordinates of a
 * paint device. PlanePoint maps forces and moments to the plane with the caller's scales, while
 * the eccentricity mode adds just an offset. DrawDiagram stores its scales in last_ and
 * DrawForceRow reads them from there, so a row drawn on its own lands on the curve if the diagram
 * was drawn, or SetLastScales called, with the same scales before it. DrawAxes and DrawGrid take
 * their scales as arguments and share MomentRange and Multiples, which keeps moment ticks and grid
 * lines on the same values.
 */
#include "design/rccolumn/ui/InteractionDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/SwapVRIge.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// The 438x numbers are looked up with ProgramText and kDocTextN with DocumentText, so an id must
// not be passed to the other lookup.
enum : int32_t {
  kTextNoDiagram = 4380,
  kTextMy = 4381,
  kTextMz = 4382,
  kTextN = 4383,
  kDocTextN = 38,
};
// Keys for GetQuantityObject; where it returns null, values are printed as plain numbers.
constexpr int32_t kForceQuantity = 30, kMomentQuantity = 31;

// Pixel sizes of the figures.
constexpr double kMarkerHalf = 6;  // half-size of a check point's circle or cross
// This is the full length: DrawAxes converts half of it, 5 pixels, for either side of the axis.
constexpr double kTick = 10;       // a tick mark, centred on its axis
constexpr double kArrowLength = 7, kArrowHalfWidth = 3;
constexpr double kAxisOverrun = 10;  // the axes reach this far beyond their range
constexpr double kLabelGap = 4;

// Text alignment codes of the devices.
constexpr int32_t kAlignLeft = 0, kAlignRight = 2, kAlignCentre = 6;
// Both directions use the value 6, so a code gets its meaning from its argument position in
// SetTextAlign: horizontal first, vertical second.
constexpr int32_t kAlignTop = 0, kAlignBottom = 8, kAlignMiddle = 6;

// Keeps a device's pen and font colours and pen style across a figure.
class TKeepPen {
 public:
  // Text alignment is not among the saved state, which is why the drawing code sets it before it
  // writes text.
  explicit TKeepPen(TPaintDevice& d) : d_(d), pen_(d.Pen.Color), font_(d.Font.Color), style_(d.Pen.Style) {}
  ~TKeepPen() {
    d_.Pen.Color = pen_;
    d_.Font.Color = font_;
    d_.Pen.Style = style_;
  }
  // A copy would write the saved colours back a second time when it is destroyed, possibly over
  // those of later drawing.
  TKeepPen(const TKeepPen&) = delete;
  TKeepPen& operator=(const TKeepPen&) = delete;

 private:
  TPaintDevice& d_;
  TColor pen_, font_;
  TPenStyle style_;
};

bool Finite(const TPoint2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A closed outline: the points and the first one again. Points that are not
// finite break the outline into the runs between them.
void DrawClosed(TPaintDevice& dev, std::vector<TPoint2D>& pts) {
  if (pts.empty()) return;
  // This changes the caller's vector, so a caller drawing several outlines with one vector must
  // clear it between them.
  pts.push_back(pts.front());
  size_t start = 0;
  // The extra pass at i == size acts as a break after the last point and flushes the final run.
  for (size_t i = 0; i <= pts.size(); ++i) {
    if (i < pts.size() && Finite(pts[i])) continue;
    // A run needs two points to give a line. With four points of which the third is not finite,
    // the closed list has five entries and the runs 0-1 and 3-4 are drawn.
    if (i - start >= 2) dev.Polyline(int32_t(i - start), pts.data() + start);
    start = i + 1;
  }
}

// The multiples k of step with min <= k * step <= max; none for a step that
// is not positive or a range of unreasonably many steps.
bool Multiples(double min, double max, double step, int64_t& k1, int64_t& k2) {
  // Written as a negation so that a NaN step is refused as well.
  if (!(step > 0) || !std::isfinite(min) || !std::isfinite(max) || max < min) return false;
  // Rounding inwards keeps the multiples inside the range: -120 to 250 with step 50 gives -2.4 and
  // 5, hence k from -2 to 5.
  const double a = std::ceil(min / step), b = std::floor(max / step);
  // The negated test also refuses a NaN or infinite count, which a very small step can produce.
  if (!(b - a < 10000)) return false;
  k1 = int64_t(a);
  k2 = int64_t(b);
  // A range between two multiples has none: 10 to 20 with step 50 gives k1 = 1 and k2 = 0. The
  // outputs are written even then, so callers must go by the result.
  return k1 <= k2;
}

// Six significant digits at most, so 1234567 becomes 1.23457e+06.
std::string Plain(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

std::string UnitName(int32_t quantity) {
  const TMertekObj* u = GetQuantityObject(quantity);
  return u ? u->GetUnitName() : std::string();
}

}  // namespace

// The driver is kept by reference and rows and code as plain pointers, so all three must outlive
// this object. The colours are copied; later changes to the caller's set have no effect here.
TInteractionDiagram::TInteractionDiagram(const TEUCinoutdrw& driver, const TColumnDiagramColors& colors,
                                         const TSwapVRIge* rows, const TDBSzabvanyObj* code)
    : drv_(driver), colors_(colors), rows_(rows), code_(code) {
  // Until a diagram is drawn, rows are placed with the scales the driver remembers.
  last_.Sh = driver.ScaleH();
  // Oh and Ov stay 0, so eccentricity rows drawn before the first diagram are placed relative to
  // the world origin.
  last_.Sv = driver.ScaleV();
}

// With n = 10 a range of 2370 gives b = 237 and the step 200, 370 gives 37 and 30, 73 gives 7 and
// 5, and 38 gives 3. A negative range falls through to 1, so the result is always positive.
double TInteractionDiagram::NiceStep(int32_t n, double range) {
  const double b = std::trunc(range / n);
  // Catches a zero n and a range that is infinite or NaN.
  if (!std::isfinite(b)) return 1;
  for (double v : {1000.0, 100.0, 10.0, 5.0, 1.0})
    if (b >= v) return std::trunc(b / v) * v;
  return 1;
}

TPoint2D TInteractionDiagram::PlanePoint(int32_t mode, double N, double My, double Mz, const TDiagramScales& s) {
  switch (mode) {
    case kColumnModeSurface: {
      // An oblique view of three axes: N runs horizontally, My points along (0.259, 0.966), 75
      // degrees above the horizontal, and Mz along (-0.707, 0.707), at 135 degrees. As in modes 2
      // and 3 the moments carry the factor 10 and N is negated.
      const double s15 = std::sin(M_PI / 12), c15 = std::cos(M_PI / 12), s45 = std::sqrt(0.5);
      return {10 * s.Sv * (s15 * My - s45 * Mz) - s.Sh * N, 10 * s.Sv * (c15 * My + s45 * Mz)};
    }
    // With a positive Sh a negative N lies to the right of the origin. DrawAxes and DrawGrid
    // repeat this sign for the levels and must change together with it.
    case kColumnModeNMy: return {-s.Sh * N, 10 * s.Sv * My};
    case kColumnModeNMz: return {-s.Sh * N, 10 * s.Sv * Mz};
    case kColumnModeMyMz: return {s.Sh * Mz, s.Sv * My};
    // N = -1000, My = 50 and Mz = 20 give the offsets 0.02 and -0.05. A zero N yields an infinite
    // or NaN coordinate, so the result needs a Finite test before it is drawn. DrawDiagram and
    // DrawForceRow do not come through here in this mode, as they receive finished eccentricities.
    case kColumnModeEccentricity: return {s.Oh - Mz / N, s.Ov + My / N};
    default: return {};
  }
}

std::string TInteractionDiagram::ForceText(double N, bool withUnit) const {
  const TMertekObj* u = GetQuantityObject(kForceQuantity);
  return u ? u->FormatValue(N, withUnit) : Plain(N);
}

std::string TInteractionDiagram::MomentText(double M, bool withUnit) const {
  const TMertekObj* u = GetQuantityObject(kMomentQuantity);
  return u ? u->FormatValue(M, withUnit) : Plain(M);
}

// The grid's steps are whole numbers of the unit the moments are shown in:
// their labels need no decimals, and decimals would run the labels together.
std::string TInteractionDiagram::GridMomentText(double M) const {
  const TMertekObj* u = GetQuantityObject(kMomentQuantity);
  return u ? u->FormatDecimals(M, 0) : Plain(M);
}

// ---- Curves and rows ---------------------------------------------------------

void TInteractionDiagram::DrawDiagram(int32_t panel, TPaintDevice& dev, const TDiagramScales& s, int32_t mode) {
  // Must come before the rows are drawn: DrawRows does not receive s, and DrawForceRow places its
  // points with last_.
  last_ = s;
  TKeepPen keep(dev);
  dev.Pen.Style = TPenStyle::psSolid;
  std::vector<TPoint2D> pts;
  const int32_t levels = drv_.LevelCount(), directions = drv_.DirectionCount();
  switch (mode) {
    case kColumnModeNMy:
    case kColumnModeNMz: {
      dev.Pen.Color = colors_.Curve;
      const TNMmetszetLista& curve = mode == kColumnModeNMy ? drv_.CurveNMy() : drv_.CurveNMz();
      // The curve has one moment per point; it is passed as both My and Mz because PlanePoint
      // reads just the one that belongs to the mode.
      for (const TNMPair& e : curve) pts.push_back(PlanePoint(mode, e.N, e.M, e.M, s));
      DrawClosed(dev, pts);
      // A band of -1 turns the level filter off, so rows of every N are drawn.
      if (drv_.GetShowForceSymbols(panel)) DrawRows(panel, dev, mode, -1);
      break;
    }
    case kColumnModeMyMz: {
      dev.Pen.Color = colors_.Curve;
      const int32_t level = drv_.GetCurrentLevel(panel);
      // Levels count from 1 here. An index out of range leaves the figure without contour and
      // without rows.
      if (level < 1 || level > levels) break;
      for (int32_t d = 1; d <= directions; ++d) {
        double My, Mz, N;
        // The driver returns My, Mz, N in this order, whereas PlanePoint expects N first.
        drv_.GetLevelPoint(d, level, My, Mz, N);
        pts.push_back(PlanePoint(mode, N, My, Mz, s));
      }
      DrawClosed(dev, pts);
      // The contour belongs to one level, so rows outside that level's band are left out. Bands
      // count from 0, hence the subtraction.
      if (drv_.GetShowForceSymbols(panel)) DrawRows(panel, dev, mode, level - 1);
      break;
    }
    case kColumnModeEccentricity: {
      dev.Pen.Color = colors_.Eccentricity;
      for (int32_t l = 1; l <= levels; ++l) {
        // The shown flags count from 0 while the eccentricity points count levels from 1.
        if (!drv_.GetLevelShown(panel, l - 1)) continue;
        pts.clear();
        for (int32_t d = 1; d <= directions; ++d) {
          double ey, ez, N;
          drv_.GetEccentricityPoint(d, l, ey, ez, N);
          // Eccentricities are lengths in the section's own plane, so they are moved to the
          // reference point and not scaled.
          pts.push_back({s.Oh + ey, s.Ov + ez});
        }
        DrawClosed(dev, pts);
      }
      if (drv_.GetShowForceSymbols(panel)) DrawRows(panel, dev, mode, -1);
      break;
    }
    case kColumnModeSurface: break;  // the panel renders the surface itself
    default: DrawNoDiagram(dev); break;
  }
}

// Rows count from 1, and those with a negative Element are passed over. The N text is handed on
// for every drawn row; DrawForceRow decides by the panel's label switch whether to write it.
void TInteractionDiagram::DrawRows(int32_t panel, TPaintDevice& dev, int32_t mode, int32_t levelBand) {
  if (!rows_ || !code_) return;
  const int32_t n = rows_->Count();
  for (int32_t r = 1; r <= n; ++r) {
    const TColumnForceRow row = rows_->Get(r);
    if (row.Element < 0) continue;
    if (levelBand >= 0 && !drv_.IsInLevelBand(levelBand, row.Check.N)) continue;
    DrawForceRow(panel, dev, ForceText(row.Check.N, true), row.Check, mode);
  }
}

void TInteractionDiagram::DrawForceRow(int32_t panel, TPaintDevice& dev, const std::string& nText,
                                       const TColumnCheckPart& part, int32_t mode) {
  // Tested again because this method is public and can be called without going through DrawRows.
  if (!code_) return;
  TKeepPen keep(dev);
  dev.Pen.Style = TPenStyle::psSolid;
  const TColumnForceRec forces = ToForceRec(part);
  // The code gives at most nine points of a variant: point 0 and its n others.
  const int32_t n = std::min(code_->LastColumnPoint(), 8);
  // A last index of 0 still draws the base point alone; a negative one means there is no point.
  if (n < 0) return;
  // Converted separately for x and y, so the markers keep their pixel size whatever the scales of
  // the two directions are.
  const double mx = dev.PixelsToWorldX(kMarkerHalf), my = dev.PixelsToWorldY(kMarkerHalf);
  const bool labels = drv_.GetShowForceNLabels(panel) && !nText.empty();
  const auto marker = [&](const TPoint2D& p, bool inside) {
    if (!Finite(p)) return;
    if (inside) {
      dev.Circle(24, p.x, p.y, mx, 0);
    } else {
      dev.Line(p.x - mx, p.y - my, p.x + mx, p.y + my);
      dev.Line(p.x - mx, p.y + my, p.x + mx, p.y - my);
    }
  };
  const auto line = [&](const TPoint2D& a, const TPoint2D& b) {
    if (Finite(a) && Finite(b)) dev.Line(a.x, a.y, b.x, b.y);
  };

  const uint8_t results[3] = {part.Result1, part.Result2, part.Result3};
  for (int32_t v = 1; v <= 3; ++v) {
    const bool inside = results[v - 1] != 0;
    dev.Pen.Color = dev.Font.Color = inside ? colors_.Inside : colors_.Outside;
    // Nine slots match the cap of 8 on n plus point 0. The arrays e (nine pairs) and f (nine
    // triples) depend on the same cap, so all of them have to change together.
    TPoint2D pts[9];
    if (mode == kColumnModeEccentricity) {
      float e[18];
      code_->ColumnCheckPoints(forces, v, e);
      for (int32_t i = 0; i <= n; ++i) pts[i] = {last_.Oh + e[2 * i], last_.Ov + e[2 * i + 1]};
      // In the eccentricity mode the variant is shown by spokes from point 0 alone, without
      // circles or crosses.
      for (int32_t i = 1; i <= n; ++i) line(pts[i], pts[0]);
    } else {
      float f[27];
      code_->ColumnCheckForces(forces, v, f);
      // The triples are laid out as N, My, Mz: point 2 starts at f[6].
      for (int32_t i = 0; i <= n; ++i) pts[i] = PlanePoint(mode, f[3 * i], f[3 * i + 1], f[3 * i + 2], last_);
      marker(pts[0], inside);
      for (int32_t i = 1; i <= n; ++i) {
        line(pts[i], pts[0]);
        marker(pts[i], inside);
      }
    }
    if (labels && Finite(pts[0])) {
      // The top edge is set half a text height above the point, which centres the text beside the
      // marker. Each variant with a finite point 0 writes its own copy.
      dev.SetTextAlign(kAlignLeft, kAlignTop);
      dev.TextOut(nText, pts[0].x + mx, pts[0].y + dev.TextHeight(nText) / 2, 0);
    }
  }
}

// Changes the pen and font colours without restoring them; DrawDiagram, which calls it, holds the
// TKeepPen that does.
void TInteractionDiagram::DrawNoDiagram(TPaintDevice& dev) {
  const TViewportRec& w = dev.Vp;
  dev.Pen.Color = dev.Font.Color = clBlack;
  dev.Line(w.XMin, w.YMin, w.XMax, w.YMax);
  dev.Line(w.XMin, w.YMax, w.XMax, w.YMin);
  dev.SetTextAlign(kAlignCentre, kAlignMiddle);
  dev.TextOut(ProgramText(kTextNoDiagram), (w.XMin + w.XMax) / 2, (w.YMin + w.YMax) / 2, 0);
}

// ---- Axes, ticks, grid ---------------------------------------------------------

TInteractionDiagram::TRange TInteractionDiagram::MomentRange(int32_t mode, bool vertical,
                                                            const TDiagramScales& s) const {
  // Which moment the axis carries, and its factor in plane coordinates.
  const bool my = mode == kColumnModeNMy || (mode == kColumnModeMyMz && vertical);
  const double lo = my ? drv_.MyMin() : drv_.MzMin(), hi = my ? drv_.MyMax() : drv_.MzMax();
  // In modes 2 and 3 the horizontal axis carries N, so the moment factor is that of the vertical
  // axis whatever the flag says. The factors have to agree with PlanePoint.
  const double f = mode == kColumnModeMyMz ? (vertical ? s.Sv : s.Sh) : 10 * s.Sv;
  TRange r;
  // A negative factor turns the range round, so the ends are sorted after scaling.
  r.Min = std::min(lo * f, hi * f);
  r.Max = std::max(lo * f, hi * f);
  // The step is a round number of the unit the values are shown in.
  const TMertekObj* u = GetQuantityObject(kMomentQuantity);
  // The step is chosen in display units and then converted back: a displayed range of -250 to 250
  // spans 500 and gives a step of 50, so labels stay round even where the internal unit differs.
  const double range = u ? u->BaseToDisplay(hi) - u->BaseToDisplay(lo) : hi - lo;
  const double step = NiceStep(10, range);
  r.Step = u ? u->DisplayToBase(step) : step;
  return r;
}

void TInteractionDiagram::DrawArrowAxis(TPaintDevice& dev, bool vertical, double from, double to,
                                        const std::string& title) {
  // The arrow's length is measured along the axis and its half-width across it, so each is
  // converted with the scale of its own direction.
  const double al = vertical ? dev.PixelsToWorldY(kArrowLength) : dev.PixelsToWorldX(kArrowLength);
  const double aw = vertical ? dev.PixelsToWorldX(kArrowHalfWidth) : dev.PixelsToWorldY(kArrowHalfWidth);
  if (vertical) {
    dev.Line(0, from, 0, to);
    dev.Line(0, to, -aw, to - al);
    dev.Line(0, to, aw, to - al);
    dev.SetTextAlign(kAlignLeft, kAlignMiddle);
    dev.TextOut(title, dev.PixelsToWorldX(kArrowLength), to, 0);
  } else {
    dev.Line(from, 0, to, 0);
    dev.Line(to, 0, to - al, -aw);
    dev.Line(to, 0, to - al, aw);
    dev.SetTextAlign(kAlignRight, kAlignBottom);
    dev.TextOut(title, to, dev.PixelsToWorldY(kArrowLength), 0);
  }
}

void TInteractionDiagram::DrawAxes(int32_t panel, TPaintDevice& dev, const TDiagramScales& s, int32_t mode) {
  TKeepPen keep(dev);
  dev.Pen.Style = TPenStyle::psSolid;
  dev.Pen.Color = dev.Font.Color = colors_.Axes;
  const int32_t levels = drv_.LevelCount();
  std::string levelTitle, third, horizontal, vertical;
  // The third title belongs to the surface mode and is not used by the axes.
  GetDiagramTitles(panel, mode, levelTitle, third, horizontal, vertical);
  const double overX = dev.PixelsToWorldX(kAxisOverrun), overY = dev.PixelsToWorldY(kAxisOverrun);
  const double tickX = dev.PixelsToWorldX(kTick / 2), tickY = dev.PixelsToWorldY(kTick / 2);
  int64_t k1, k2;

  switch (mode) {
    case kColumnModeNMy:
    case kColumnModeNMz: {
      if (levels < 1) return;
      const TRange v = MomentRange(mode, true, s);
      const double xa = -s.Sh * drv_.Nmax(), xb = -s.Sh * drv_.Nmin();
      // Zero is included so that the axes reach the origin, where they cross, even when the range
      // lies on one side of it: 20 to 80 gives an axis from 0 to 80 plus the overrun.
      const double x1 = std::min({xa, xb, 0.0}), x2 = std::max({xa, xb, 0.0});
      const double y1 = std::min(v.Min, 0.0), y2 = std::max(v.Max, 0.0);
      DrawArrowAxis(dev, false, x1 - overX, x2 + overX, horizontal);
      DrawArrowAxis(dev, true, y1 - overY, y2 + overY, vertical);
      for (int32_t i = 0; i < levels; ++i) {
        const double x = -s.Sh * drv_.LevelN(i);
        // Every level gets a tick, including those switched off for the panel; DrawGrid leaves the
        // latter out.
        dev.Line(x, -tickY, x, tickY);
      }
      const double f = 10 * s.Sv;
      // v.Min and v.Max are in plane coordinates and the step in internal units, so the range is
      // divided by f first. A zero f is excluded before that division, and a negative one swaps
      // the ends, hence the min and max.
      if (f != 0 && Multiples(std::min(v.Min / f, v.Max / f), std::max(v.Min / f, v.Max / f), v.Step, k1, k2))
        for (int64_t k = k1; k <= k2; ++k) {
          // A tick at zero would fall on the other axis.
          if (k == 0) continue;
          const double y = f * double(k) * v.Step;
          dev.Line(-tickX, y, tickX, y);
        }
      break;
    }
    case kColumnModeMyMz: {
      if (levels < 1) return;
      const TRange h = MomentRange(mode, false, s), v = MomentRange(mode, true, s);
      const double x1 = std::min(h.Min, 0.0), x2 = std::max(h.Max, 0.0);
      const double y1 = std::min(v.Min, 0.0), y2 = std::max(v.Max, 0.0);
      DrawArrowAxis(dev, false, x1 - overX, x2 + overX, horizontal);
      DrawArrowAxis(dev, true, y1 - overY, y2 + overY, vertical);
      // The driver's limits are already in internal units like the step, so no division by the
      // factor is needed here.
      if (s.Sh != 0 && Multiples(drv_.MzMin(), drv_.MzMax(), h.Step, k1, k2))
        for (int64_t k = k1; k <= k2; ++k)
          if (k != 0) {
            const double x = s.Sh * double(k) * h.Step;
            dev.Line(x, -tickY, x, tickY);
          }
      if (s.Sv != 0 && Multiples(drv_.MyMin(), drv_.MyMax(), v.Step, k1, k2))
        for (int64_t k = k1; k <= k2; ++k)
          if (k != 0) {
            const double y = s.Sv * double(k) * v.Step;
            dev.Line(-tickX, y, tickX, y);
          }
      // Empty when the panel's current level is out of range.
      if (!levelTitle.empty()) {
        dev.SetTextAlign(kAlignLeft, kAlignTop);
        dev.TextOut(levelTitle, dev.OffsetWorldX(8, dev.Vp.XMin), dev.OffsetWorldY(-8, dev.Vp.YMax), 0);
      }
      break;
    }
    case kColumnModeEccentricity: {
      if (!drv_.GetShowLevelLabels(panel)) return;
      dev.Font.Color = colors_.Eccentricity;
      dev.SetTextAlign(kAlignLeft, kAlignBottom);
      // Moves the label one letter's width to the right of its curve point.
      const double shift = dev.TextWidth("M");
      for (int32_t l = 1; l <= levels; ++l) {
        if (!drv_.GetLevelShown(panel, l - 1)) continue;
        double ey, ez, N;
        // The same angle is used for all levels, so the labels sit at corresponding places of
        // their curves.
        drv_.GetEccentricityAtAngle(l, ey, ez, N, 315);
        const TPoint2D p{s.Oh + ey + shift, s.Ov + ez};
        if (Finite(p)) dev.TextOut(ForceText(N, true), p.x, p.y, 0);
      }
      break;
    }
    default: break;
  }
}

void TInteractionDiagram::DrawGrid(int32_t panel, TPaintDevice& dev, int32_t mode, const TDiagramScales& s) {
  const int32_t levels = drv_.LevelCount();
  // The range test relies on modes 2 to 4 being consecutive numbers.
  if (levels < 1 || mode < kColumnModeNMy || mode > kColumnModeMyMz) return;
  TKeepPen keep(dev);
  dev.Pen.Style = TPenStyle::psDot;
  dev.Pen.Color = colors_.Grid;
  dev.Font.Color = colors_.Axes;
  const double gapX = dev.PixelsToWorldX(kLabelGap), gapY = dev.PixelsToWorldY(kLabelGap);
  int64_t k1, k2;

  if (mode == kColumnModeMyMz) {
    const TRange h = MomentRange(mode, false, s), v = MomentRange(mode, true, s);
    if (s.Sh != 0 && Multiples(drv_.MzMin(), drv_.MzMax(), h.Step, k1, k2))
      for (int64_t k = k1; k <= k2; ++k) {
        const double m = double(k) * h.Step, x = s.Sh * m;
        // Grid lines end at the limits of the data and are not stretched to zero as the axes are.
        // The line at k = 0 is drawn too, unlike the tick there.
        dev.Line(x, v.Min, x, v.Max);
        dev.SetTextAlign(kAlignCentre, kAlignTop);
        dev.TextOut(GridMomentText(m), x, v.Min - gapY, 0);
      }
    if (s.Sv != 0 && Multiples(drv_.MyMin(), drv_.MyMax(), v.Step, k1, k2))
      for (int64_t k = k1; k <= k2; ++k) {
        const double m = double(k) * v.Step, y = s.Sv * m;
        dev.Line(h.Min, y, h.Max, y);
        dev.SetTextAlign(kAlignRight, kAlignMiddle);
        dev.TextOut(GridMomentText(m), h.Min - gapX, y, 0);
      }
    return;
  }

  const TRange v = MomentRange(mode, true, s);
  const double xa = -s.Sh * drv_.Nmax(), xb = -s.Sh * drv_.Nmin();
  const double x1 = std::min(xa, xb), x2 = std::max(xa, xb);
  for (int32_t i = 0; i < levels; ++i) {
    // Hidden levels lose both their line and their label.
    if (!drv_.GetLevelShown(panel, i)) continue;
    const double x = -s.Sh * drv_.LevelN(i);
    dev.Line(x, v.Min, x, v.Max);
    dev.SetTextAlign(kAlignLeft, kAlignMiddle);
    // The unit is left out because the axis title already names it.
    dev.TextOut(ForceText(drv_.LevelN(i), false), x, v.Max + gapY, 90);
  }
  const double f = 10 * s.Sv;
  if (f != 0 && Multiples(std::min(v.Min / f, v.Max / f), std::max(v.Min / f, v.Max / f), v.Step, k1, k2))
    for (int64_t k = k1; k <= k2; ++k) {
      const double m = double(k) * v.Step, y = f * m;
      dev.Line(x1, y, x2, y);
      dev.SetTextAlign(kAlignCentre, kAlignBottom);
      // Turned by 90 so that the text runs along the vertical axis.
      dev.TextOut(GridMomentText(m), x1 - gapX, y, 90);
    }
}

void TInteractionDiagram::GetDiagramTitles(int32_t panel, int32_t mode, std::string& levelTitle,
                                           std::string& thirdTitle, std::string& horizontalTitle,
                                           std::string& verticalTitle) const {
  levelTitle.clear();
  thirdTitle.clear();
  horizontalTitle.clear();
  verticalTitle.clear();
  // Builds the name followed by the unit in brackets; without a quantity object the brackets stay
  // empty.
  const auto title = [](int32_t id, int32_t quantity) {
    return ProgramText(id) + " [" + UnitName(quantity) + "]";
  };
  switch (mode) {
    case kColumnModeSurface:
      verticalTitle = title(kTextMz, kMomentQuantity);
      horizontalTitle = title(kTextMy, kMomentQuantity);
      thirdTitle = title(kTextN, kForceQuantity);
      break;
    case kColumnModeNMy:
    case kColumnModeNMz:
      verticalTitle = title(mode == kColumnModeNMy ? kTextMy : kTextMz, kMomentQuantity);
      horizontalTitle = title(kTextN, kForceQuantity);
      break;
    case kColumnModeMyMz: {
      verticalTitle = title(kTextMy, kMomentQuantity);
      horizontalTitle = title(kTextMz, kMomentQuantity);
      const int32_t level = drv_.GetCurrentLevel(panel);
      // The current level counts from 1 and LevelN from 0. Otherwise the title stays empty, which
      // DrawAxes takes as nothing to write.
      if (level >= 1 && level <= drv_.LevelCount())
        levelTitle = DocumentText(kDocTextN) + " = " + ForceText(drv_.LevelN(level - 1), true);
      break;
    }
    default: break;
  }
}
