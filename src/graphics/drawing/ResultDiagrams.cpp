// Result diagrams along lines: polylines banded in the colours of the view's
// colour scale, the value labels of a diagram (every point, the extremes, the
// ends, the marked points), and the values of section-plane cuts through
// surface elements.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/surfaces/DBFeluletObj.h"

// Turns result values into coloured lines and text. DrawBandedPolyline cuts each segment where it
// crosses a level of the view's colour scale and joins neighbouring pieces of one colour. The
// label routines share one path: they set up a TDiagramLabeller with the line to stand off from,
// WriteDiagramLabels picks the points, and Label formats and places each text.
// SectionSegmentValues reads the values where a section plane cuts a surface element and flags
// those worth a label, and SectionSegmentPoints adds their positions.
TBrushStyle ScaleBrushStyle(int32_t paletteIndex) {
  return paletteIndex == 0 || paletteIndex == kMapPaletteSize - 1 ? TBrushStyle::bsBDiagonal : TBrushStyle::bsSolid;
}

TPenStyle ScalePenStyle(int32_t paletteIndex) { return paletteIndex == 0 ? TPenStyle::psDot : TPenStyle::psSolid; }

// Indices outside the palette take its first or last colour, so -1 reads entry 0.
TColor ScaleColor(int32_t paletteIndex) {
  return MapPalette[size_t(std::clamp(paletteIndex, 0, kMapPaletteSize - 1))];
}

TColor ScaleTextColor(int32_t paletteIndex) {
  return MapTextPalette[size_t(std::clamp(paletteIndex, 0, kMapPaletteSize - 1))];
}

// Components 81 to 84 and 156 to 159 map to slots 1 to 4 in order, for example 83 to 3. 85 and 160
// share slot 1, 86 and 161 slot 2, and 0 means the component has no slot.
int32_t MapReinforcementSlot(int32_t c) {
  if (c >= 81 && c <= 84) return c - 80;
  if (c == 85) return 1;
  if (c >= 156 && c <= 159) return c - 155;
  if (c == 160) return 1;
  if (c == 86 || c == 161) return 2;
  return 0;
}

using drawpts::Add;
using drawpts::Scaled;
using drawpts::Sub;

namespace {

// The number a label starts with (0 when none): a label that reads as zero says nothing.
double DiagramLabelNumber(const std::string& text) {
  static constexpr std::string_view kNumberChars = "+-.0123456789Ee";
  const size_t from = text.find_first_of(kNumberChars);
  if (from == std::string::npos) return 0;
  size_t to = text.find_first_not_of(kNumberChars, from);
  if (to == std::string::npos) to = text.size();
  // The run is copied so that strtod stops where the run does, and the end test below can tell
  // whether all of it was a number.
  const std::string run = text.substr(from, to - from);
  char* end = nullptr;
  const double v = std::strtod(run.c_str(), &end);
  // "-0.00 kN" gives the run "-0.00" and so 0, which lets a label rounded to zero be dropped. A
  // run that does not parse as a whole, such as "1-2", also counts as 0.
  return end == run.c_str() + run.size() && std::isfinite(v) ? v : 0;
}

std::string TrimmedBlanks(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Inner point i of v is a local extreme against its neighbours a (before) and b (after).
bool ExtremeAgainst(double c, double a, double b) { return (c <= b && c < a) || (c >= b && c > a); }
// Strict only towards the next point, so a plateau is marked once, at its end: in 1, 3, 3, 1 the
// second 3 counts and the first does not. Both neighbours must exist.
bool InnerExtreme(const float* v, int32_t i) {
  return (v[i] <= v[i - 1] && v[i] < v[i + 1]) || (v[i] >= v[i - 1] && v[i] > v[i + 1]);
}

// A negative count becomes 0 and one larger than either span is cut down: count 10 with sizes 8
// and 6 gives 6.
int32_t BoundedCount(int32_t count, size_t a, size_t b) {
  return int32_t(std::clamp<int64_t>(count, 0, int64_t(std::min(a, b))));
}

}  // namespace

// ---- banded polylines ----

void TStdDrawing::DrawBandedPolyline(int32_t style, int32_t penWidth, uint32_t requiredParts, uint32_t options,
                                     std::span<const float> ordinates, std::span<const TVector3> points,
                                     int32_t count) {
  // Ordinates come in pairs with the value second, so the span holds half as many points as
  // numbers.
  const int32_t n = BoundedCount(count, ordinates.size() / 2, points.size());
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  if (n == 0 || !(Parts & requiredParts) || !r) return;
  Device->SelectStyle(style);
  const bool plane = !Is3D();
  auto value = [&](int32_t i) { return double(ordinates[size_t(2 * i + 1)]); };

  // Pieces that join end to end in one colour are drawn as one polyline: a diagram crosses few
  // bands, and a pen change and a stroke per piece would cost the most.
  int32_t runColour = -1;
  std::vector<TVector3> run;
  std::vector<TPoint2D> flat;
  // Draws the run in its own colour and empties it, so it must be called before runColour changes.
  // A run of fewer than two points draws nothing.
  auto flush = [&]() {
    if (run.size() >= 2) {
      Device->Pen.Width = penWidth;
      Device->Pen.Color = ScaleColor(runColour);
      Device->Pen.Style = ScalePenStyle(runColour);
      Device->Pen.Changed();
      if (plane) {
        flat.clear();
        for (const TVector3& p : run) flat.push_back(Flat(p));
        if (flat.size() == 2) Device->Line(flat[0].x, flat[0].y, flat[1].x, flat[1].y);
        else Device->Polyline(int32_t(flat.size()), flat.data());
      } else if (run.size() == 2) {
        Device->Line3D(run[0], run[1]);
      } else {
        Device->Polyline3D(int32_t(run.size()), run.data());
      }
    }
    run.clear();
    runColour = -1;
  };
  auto piece = [&](const TVector3& a, const TVector3& b, int32_t paletteIndex) {
    // A piece continues the run only if the colour is the same and it starts exactly where the
    // last one ended. The comparison is exact, so the pieces have to arrive in drawing order.
    if (paletteIndex != runColour || run.empty() || !(run.back() == a)) {
      flush();
      runColour = paletteIndex;
      run.push_back(a);
    }
    run.push_back(b);
  };

  // With option 1, a diagram whose values all lie in one band becomes a single stroke from its
  // first point to its last, and the points between are not visited. One value that is not finite
  // rules this out.
  bool oneBand = (options & 1) != 0 && std::isfinite(value(0));
  if (oneBand) {
    const int32_t band = r->LevelIndex(value(0));
    for (int32_t i = 1; i < n && oneBand; ++i) oneBand = std::isfinite(value(i)) && r->LevelIndex(value(i)) == band;
  }
  if (oneBand) {
    // Option 2 asks for positive values. Written as a negated comparison, it also turns away 0.
    if (!((options & 2) && !(value(0) > 0))) piece(points[0], points[size_t(n - 1)], r->ColourOf(value(0)));
  } else {
    struct TCut {
      TVector3 to;
      int32_t band;
    };
    std::vector<TCut> cuts;
    for (int32_t i = 0; i + 1 < n; ++i) {
      double a = value(i), b = value(i + 1);
      // A mechanism leaves no value to band: the segment stays undrawn.
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      if ((options & 2) && !(a > 0 && b > 0)) continue;
      TVector3 pa = points[size_t(i)], pb = points[size_t(i + 1)];
      const bool falling = a > b;
      // Bands are counted upwards, so a falling segment is cut from its lower end and walked
      // backwards later.
      if (falling) {
        std::swap(a, b);
        std::swap(pa, pb);
      }
      // Equal ends would divide by zero. With span 1 the clamp below still holds the cut on the
      // segment.
      const double span = std::abs(b - a) < 1e-16 ? 1 : b - a;
      const TVector3 d = Scaled(Sub(pb, pa), 1 / span);
      const int32_t la = r->LevelIndex(a), lb = r->LevelIndex(b);
      cuts.clear();
      // The upper level of band q ends its piece. From a = 2 to b = 10 with that level at 4, the
      // cut lies 2 of 8 along, a quarter of the way. The last band runs to the end point itself,
      // free of rounding.
      for (int32_t q = la; q <= lb; ++q)
        cuts.push_back({q < lb ? Add(pa, Scaled(d, std::clamp(r->Level(q + 1) - a, 0.0, b - a))) : pb, q});
      // The pieces in the diagram's own direction, so that the next segment goes on from them.
      auto drawn = [&](int32_t q) { return !(options & 4) || (q > 0 && r->Level(q) >= 0); };
      if (!falling) {
        TVector3 from = pa;
        for (const TCut& c : cuts) {
          if (drawn(c.band)) piece(from, c.to, r->BandColour(c.band));
          // Moves on even when the band was not drawn, so the next piece starts at its own lower
          // level.
          from = c.to;
        }
      } else {
        // The ends were swapped, so taking the cuts from last to first runs from the diagram's
        // first point to its second.
        for (size_t k = cuts.size(); k-- > 0;) {
          const TVector3 from = cuts[k].to, to = k > 0 ? cuts[k - 1].to : pa;
          if (drawn(cuts[k].band)) piece(from, to, r->BandColour(cuts[k].band));
        }
      }
    }
  }
  // The last run has no following piece to push it out.
  flush();
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
}

// ---- diagram labels ----

namespace {

// The rule changes the placement: SectionEnd keeps the two end labels unturned, and Marked drops
// both the tolerance and the special alignment of the ends.
enum class TLabelRule { Diagram, SectionEnd, Marked };

struct TDiagramLabeller {
  TStdDrawing& d;
  const TMertekObj* unit;
  bool units;
  bool endFlag;
  bool skipZero;
  TLabelRule rule;
  TPoint2D lineA, lineB;  // the line the labels stand off from
  int32_t n;

  // A value that is not finite gives an empty text, which Label treats as nothing to write.
  // Without a unit the plain number is used.
  std::string Text(double v) const {
    if (!std::isfinite(v)) return {};
    std::string s = unit ? unit->FormatValue(v, units) : std::to_string(v);
    return TrimmedBlanks(std::move(s));
  }

  // Writes the label of point i at world point w; false when there is nothing to write.
  bool Label(int32_t i, double v, const TVector3& w) {
    const std::string text = Text(v);
    if (text.empty() || (skipZero && DiagramLabelNumber(text) == 0)) return false;
    TPaintDevice& dev = *d.Device;
    const TPoint2D p = d.Flat(w);
    const double dx = lineB.x - lineA.x, dy = lineB.y - lineA.y, len2 = dx * dx + dy * dy;
    // Finds the foot of the perpendicular on the line, which tells the side the point lies on. For
    // a line from (0,0) to (10,0) and a point (4,3), t is 0.4, the foot is (4,0), and the label
    // goes above. A line without length uses its first end as the foot.
    const double t = len2 > 0 ? ((p.x - lineA.x) * dx + (p.y - lineA.y) * dy) / len2 : 0;
    const TPoint2D f{lineA.x + t * dx, lineA.y + t * dy};
    const double tol = rule == TLabelRule::Marked ? 0 : 1e-5;
    const bool end = i == 0 || i == n - 1;
    const bool endRule = !endFlag && rule != TLabelRule::Marked;
    // Along a mostly horizontal line the text is turned by 90 degrees so that neighbouring labels
    // take little room. Along a steep line it stays level.
    const bool turned = std::abs(dx) >= std::abs(dy) && !(rule == TLabelRule::SectionEnd && end);
    double x = p.x, y = p.y, angle = 0;
    int32_t h = 0, v6 = 6;
    if (turned) {
      angle = 90;
      if (p.y - f.y > tol) {
        y = dev.OffsetWorldY(4, y);
        h = 0;
      } else {
        y = dev.OffsetWorldY(-4, y);
        h = 2;
      }
      // The two ends take opposite alignments, chosen by the direction the line runs on the
      // screen, so the labels lie on opposite sides of their points.
      if (endRule && (i == 0 || i == n - 1)) {
        const bool bottom = i == 0 ? lineB.x <= lineA.x : lineB.x > lineA.x;
        if (bottom) {
          v6 = 8;
        } else {
          v6 = 0;
          x = dev.OffsetWorldX(1, x);
        }
      }
    } else {
      if (p.x - f.x > tol) {
        x = dev.OffsetWorldX(4, x);
        h = 0;
      } else {
        x = dev.OffsetWorldX(-4, x);
        h = 2;
      }
      // On a line running upwards the first point gets bottom alignment and the last one top
      // alignment, so both labels extend inwards instead of past the ends.
      if (endRule && (i == 0 || i == n - 1)) {
        const bool top = i == 0 ? lineB.y <= lineA.y : lineB.y > lineA.y;
        if (top) {
          v6 = 0;
          y = dev.OffsetWorldY(-1, y);
        } else {
          v6 = 8;
        }
      }
    }
    dev.SetTextAlign(h, v6);
    d.TextAtPoint(text, w, 1, angle, x, y);
    // The alignment is shared by everything drawn on the device.
    dev.SetTextAlign(0, 0);
    return true;
  }
};

// The point of a constant diagram: index nearest to n x fraction, the last one when that reaches n.
int32_t ConstantDiagramPoint(int32_t n, float fraction) {
  // For n = 5, a fraction of 0.4 gives index 2, and 0.9 gives 4.5, which is held at the last index
  // 4. Zero, negative and NaN products give index 0.
  const double x = double(n) * double(fraction);
  if (!(x > 0)) return 0;
  if (!(x < n - 1)) return n - 1;
  return int32_t(std::nearbyint(x));
}

}  // namespace

namespace {

// The labels of a diagram by mode (1 to 3), or with the extremes marked (switch 72) by the flags.
struct TDiagramLabelCall {
  const float* ordinates;
  const TVector3* points;
  int32_t n;
  int32_t mode;
  float fraction;
  bool extremesMarked;
  bool section;
  bool labelFirst, labelLast;
};

// Needs n of at least 1, which the callers ensure. The choice falls first on marked extremes, then
// on mode 3, then on constant diagrams, and last on modes 1 and 2.
void WriteDiagramLabels(TDiagramLabeller& l, const TDiagramLabelCall& c) {
  const int32_t n = c.n;
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = c.ordinates[2 * i + 1];
  auto label = [&](int32_t i) { return l.Label(i, v[size_t(i)], c.points[i]); };
  bool allEqual = true;
  for (int32_t i = 1; i < n && allEqual; ++i) allEqual = v[size_t(i)] == v[0];
  // The one label of a constant diagram at the fraction between its first two points.
  auto atFraction = [&]() {
    const TVector3 w = n >= 2 ? Add(c.points[0], Scaled(Sub(c.points[1], c.points[0]), double(c.fraction)))
                              : c.points[0];
    l.Label(0, v[0], w);
  };
  // The mode is not consulted here. Inner extremes are labelled in any case and the ends only by
  // their flags. A constant section diagram uses its ends, any other constant one the single label
  // at the fraction.
  if (c.extremesMarked) {
    if (!allEqual) {
      for (int32_t i = 1; i + 1 < n; ++i)
        if (InnerExtreme(v.data(), i)) label(i);
      if (c.labelFirst) label(0);
      if (c.labelLast && n > 1) label(n - 1);
    } else if (c.section) {
      if (c.labelFirst) label(0);
      if (c.labelLast && n > 1) label(n - 1);
    } else if (c.labelFirst || c.labelLast) {
      atFraction();
    }
    return;
  }
  if (c.mode == 3) {
    for (int32_t i = 0; i < n; ++i) label(i);
    return;
  }
  if (allEqual) {
    // With more than two points the label goes on an existing point. With one or two there is no
    // inner point, so the position is interpolated.
    if (n > 2) label(ConstantDiagramPoint(n, c.fraction));
    else atFraction();
    return;
  }
  // Index of the last label really written. One that Label refused, such as a skipped zero, does
  // not count.
  int32_t e = -1;
  for (int32_t i = 0; i < n; ++i) {
    const bool end = i == 0 || i == n - 1;
    if (end ? c.mode == 2 : InnerExtreme(v.data(), i))
      if (label(i)) e = i;
  }
  // Mode 1 did not label the ends above. With no label written, the end of larger magnitude gets
  // one, the last on a tie. Otherwise an end is added only if it exceeds the last written extreme:
  // in 5, 1, 3, 2 that extreme is 3, so 5 is labelled and 2 is not.
  if (c.mode == 1 && (e == -1 || (e > 0 && e < n - 1))) {
    const double first = std::abs(v[0]), last = std::abs(v[size_t(n - 1)]);
    if (e == -1) {
      label(first > last ? 0 : n - 1);
    } else {
      const double m = std::abs(v[size_t(e)]);
      if (first > m) label(0);
      if (last > m) label(n - 1);
    }
  }
}

}  // namespace

namespace {
// The current line's ends in the screen axes.
void LineEnds(const TStdDrawing& d, TPoint2D& a, TPoint2D& b) {
  int32_t xa = 1, ya = 2;
  if (d.View) d.View->ScreenAxes(xa, ya);
  // ScreenPts[1] and [2] must already hold the projected ends of the line being drawn.
  a = {d.ScreenPts[1][xa - 1], d.ScreenPts[1][ya - 1]};
  b = {d.ScreenPts[2][xa - 1], d.ScreenPts[2][ya - 1]};
}
}  // namespace

void TStdDrawing::DrawDiagramLabels(int32_t style, TColor fontColour, const TMertekObj* unit, bool endFlag,
                                    int32_t mode, float fraction, std::span<const float> ordinates,
                                    std::span<const TVector3> points, int32_t count) {
  const int32_t n = BoundedCount(count, ordinates.size() / 2, points.size());
  if (n == 0 || !(Parts & kPartLabels) || !View || Is3D()) return;
  Device->SelectStyle(style);
  Device->Font.Color = fontColour;
  // Zeros are written here and extremes are not marked, so the mode alone decides which points get
  // a label.
  TDiagramLabeller l{*this, unit, Switch(56), endFlag, false, TLabelRule::Diagram, {}, {}, n};
  LineEnds(*this, l.lineA, l.lineB);
  WriteDiagramLabels(l, {ordinates.data(), points.data(), n, mode, fraction, false, false, false, false});
}

void TStdDrawing::DrawExtremeLabels(int32_t style, TColor fontColour, const TMertekObj* unit, bool endFlag,
                                    int32_t mode, float fraction, std::span<const float> ordinates,
                                    std::span<const TVector3> points, int32_t count, bool labelFirst,
                                    bool labelLast) {
  const int32_t n = BoundedCount(count, ordinates.size() / 2, points.size());
  if (n == 0 || !(Parts & kPartLabels) || !View || Is3D()) return;
  Device->SelectStyle(style);
  Device->Font.Color = fontColour;
  // Differs from DrawDiagramLabels in skipping labels that read as zero and, with switch 72 on, in
  // going by labelFirst and labelLast instead of the mode.
  TDiagramLabeller l{*this, unit, Switch(56), endFlag, true, TLabelRule::Diagram, {}, {}, n};
  LineEnds(*this, l.lineA, l.lineB);
  WriteDiagramLabels(l, {ordinates.data(), points.data(), n, mode, fraction, Switch(72), false, labelFirst,
                         labelLast});
}

void TStdDrawing::DrawSectionExtremeLabels(int32_t style, TColor fontColour, const TMertekObj* unit,
                                           bool endFlag, int32_t mode, float fraction,
                                           std::span<const float> ordinates, std::span<const TVector3> points,
                                           int32_t count, bool labelFirst, bool labelLast) {
  const int32_t n = BoundedCount(count, ordinates.size() / 2, points.size());
  if (n == 0 || !(Parts & kPartLabels) || !View || Is3D()) return;
  Device->SelectStyle(style);
  Device->Font.Color = fontColour;
  TDiagramLabeller l{*this, unit, Switch(56), endFlag, true, TLabelRule::SectionEnd, {}, {}, n};
  LineEnds(*this, l.lineA, l.lineB);
  WriteDiagramLabels(l, {ordinates.data(), points.data(), n, mode, fraction, Switch(72), true, labelFirst,
                         labelLast});
}

void TStdDrawing::DrawMarkedLabels(int32_t style, TColor fontColour, const TMertekObj* unit,
                                   std::span<const uint8_t> marks, std::span<const float> values,
                                   std::span<const TVector3> points, int32_t count) {
  // The inner call bounds by marks and values, the outer one by the points. Values here come one
  // per point, not in pairs.
  const int32_t n = BoundedCount(BoundedCount(count, marks.size(), values.size()), points.size(), points.size());
  if (n == 0 || !(Parts & kPartLabels) || !View || Is3D()) return;
  Device->SelectStyle(style);
  Device->Font.Color = fontColour;
  // These labels stand off from the chord between the first and last point, not from the current
  // line.
  TDiagramLabeller l{*this, unit, Switch(56), false, false, TLabelRule::Marked,
                     Flat(points[0]), Flat(points[size_t(n - 1)]), n};
  for (int32_t i = 0; i < n; ++i)
    if (marks[size_t(i)] != 0) l.Label(i, values[size_t(i)], points[size_t(i)]);
}

// ---- section-plane cuts ----

int32_t TStdDrawing::SectionSegmentValues(int32_t plane, int64_t cut, int32_t position, int32_t layer,
                                          std::array<uint8_t, 3>& flags, std::array<float, 3>& values) const {
  // Cleared first, so each return of 0 leaves zeros and no flags.
  flags = {};
  values = {};
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  if (!r || !View->DrawModel() || !View->SectionPlaneShown(plane)) return 0;
  const TKorvDataBase& db = *View->DrawModel();
  const TDBMetszoSikObj& planes = View->DrawModel()->SectionPlanes();
  const int32_t c = r->Component();
  const bool r1 = c >= 81 && c <= 86, r2 = c >= 156 && c <= 161, k = c >= 114 && c <= 117;
  int32_t slot = 0;
  // The layer moves the last two components of each group: 85 reads slot 1 for layer 0 and slot 3
  // for another, 86 slots 2 and 4. The rest map in order, as 83 to 3.
  if (r1) slot = c == 85 ? (layer != 0 ? 3 : 1) : c == 86 ? (layer != 0 ? 4 : 2) : c - 80;
  if (r2) slot = c == 160 ? (layer != 0 ? 3 : 1) : c == 161 ? (layer != 0 ? 4 : 2) : c - 155;

  // The values of cut i (2 or 3 of them), 0 when it gives none.
  auto cutValues = [&](int64_t i, std::array<float, 3>& out) -> int32_t {
    TSectionPointRec q{};
    if (!planes.GetChainPoint(i, q)) return 0;
    if (q.Surface < 1 || q.Surface > db.Surfaces().Count() || !View->SurfaceShown(q.Surface)) return 0;
    if ((r1 || r2) && !r->HasReinforcementParams(q.Surface)) return 0;
    if (k && !r->HasCrackWidth(q.Surface, c)) return 0;
    const int32_t corners = TDBFeluletObj::CornersOf(db.Surfaces().Surface(q.Surface));
    std::array<float, 9> w9{};
    if (corners < 3 || !r->SurfaceValues(q.Surface, layer, w9)) return 0;
    const int32_t boundary = 2 * corners;
    // Boundary values alternate corner and edge middle, starting with corner 1 at point 1. On four
    // corners point 9 wraps round to point 1, which closes the last edge.
    auto w = [&](int32_t point) { return double(w9[size_t((point - 1) % boundary)]); };  // 1-based, wraps
    auto end = [&](int32_t e, double f, double& v) {
      if (e < 1 || e > corners || !std::isfinite(f)) return false;
      // Edge e runs from point 2e - 1 over its middle to the next corner.
      const int32_t a = 2 * e - 1;
      if ((r1 || r2) && slot >= 1) {
        const int32_t used = f <= 0.5 ? a : a + 1;
        // Both points of the half edge in use are checked, and status 3 or 4 at either one leaves
        // the cut without values.
        for (int32_t p : {used, used + 1}) {
          const uint8_t s = r->ReinforcementStatus(q.Surface, (p - 1) % boundary + 1, slot);
          if (s == 3 || s == 4) return false;
        }
      }
      // Linear on each half of the edge. For e = 2 and f = 0.25 the value lies midway between
      // points 3 and 4. For e = 4 and f = 0.75 it lies midway between points 8 and 1.
      v = f <= 0.5 ? w(a) + 2 * f * (w(a + 1) - w(a)) : w(a + 1) + (2 * f - 1) * (w(a + 2) - w(a + 1));
      return true;
    };
    double va = 0, vb = 0;
    if (!end(q.K1, q.T1, va) || !end(q.K2, q.T2, vb)) return 0;
    const int32_t passed = planes.SideOfCut(i);
    // Where the cut passes an edge of the element, that edge's middle value goes between the two
    // ends.
    if (passed >= 1 && passed <= corners) {
      out = {float(va), float(w(2 * passed)), float(vb)};
      return 3;
    }
    out = {float(va), float(vb), 0};
    return 2;
  };

  const int32_t m = cutValues(cut, values);
  if (m == 0) return 0;
  std::array<float, 3> prev{}, next{};
  // Position 1 looks only at the following cut, 2 only at the preceding one, 3 at neither, and any
  // other value at both. A neighbour without values counts as the end of the chain.
  const int32_t mp = position == 2 || (position != 1 && position != 3) ? cutValues(cut - 1, prev) : 0;
  const int32_t mn = position == 1 || (position != 2 && position != 3) ? cutValues(cut + 1, next) : 0;
  const double first = values[0], last = values[size_t(m - 1)];
  auto firstFlag = [&]() {
    if (mp == 0) return true;
    const double pl = prev[size_t(mp - 1)], after = values[1];
    const double beforeLast = prev[size_t(std::max(mp - 2, 0))];
    // Flagged if larger in magnitude than the value the previous cut ended with, or if it is an
    // extreme between its two neighbours.
    return std::abs(first) > std::abs(pl) || ExtremeAgainst(first, after, beforeLast);
  };
  auto lastFlag = [&]() {
    if (mn == 0) return true;
    const double nf = next[0], before = values[size_t(m - 2)];
    // Flagged if larger in magnitude than the next cut's first value, or if the sign changes there
    // and it is an extreme. Where both cuts hold 5 it stays unflagged, which leaves the shared
    // value to the next cut's first flag.
    return !(!(std::abs(last) > std::abs(nf)) && !(last * nf < 0 && ExtremeAgainst(last, before, nf)));
  };
  switch (position) {
    case 1:
      flags[0] = 1;
      flags[size_t(m - 1)] = lastFlag();
      break;
    case 2:
      flags[size_t(m - 1)] = 1;
      flags[0] = firstFlag();
      break;
    case 3:
      flags[0] = flags[size_t(m - 1)] = 1;
      break;
    default:
      flags[0] = firstFlag();
      flags[size_t(m - 1)] = lastFlag();
      break;
  }
  if (m == 3 && position != 1 && position != 2 && ExtremeAgainst(values[1], last, first)) flags[1] = 1;
  // Reinforcement that is not positive gets no label, whatever the tests above decided.
  if (r1 || r2)
    for (int32_t i = 0; i < m; ++i)
      if (!(values[size_t(i)] > 0)) flags[size_t(i)] = 0;
  if (r2) {
    for (int32_t i = 0; i < m; ++i) {
      if (!(values[size_t(i)] > 0)) continue;
      // A positive value beside one that is not positive is flagged as the edge of the reinforced
      // stretch: in 0, 2, 3 the 2 gets a flag.
      const bool beforeNot = i > 0 && !(values[size_t(i - 1)] > 0);
      const bool afterNot = i + 1 < m && !(values[size_t(i + 1)] > 0);
      if (beforeNot || afterNot) flags[size_t(i)] = 1;
    }
  }
  return m;
}

int32_t TStdDrawing::SectionSegmentPoints(int32_t plane, int64_t cut, int32_t position, int32_t layer,
                                          std::array<uint8_t, 3>& flags, std::array<float, 3>& values,
                                          std::array<TVector3, 3>& points) const {
  points = {};
  const int32_t m = SectionSegmentValues(plane, cut, position, layer, flags, values);
  if (m == 0) return 0;
  const TDBMetszoSikObj& planes = View->DrawModel()->SectionPlanes();
  TSectionPointRec q{};
  TVector3 a{}, b{};
  // Flags and values are already filled when this fails, so the caller has to go by the returned
  // count.
  if (!planes.GetChainPoint(cut, q) || !SectionCutEnds(q, a, b)) return 0;
  if (m == 3) {
    const int32_t side = planes.SideOfCut(cut);
    const TSurfaceRec& s = View->DrawModel()->Surfaces().Surface(q.Surface);
    const int32_t edge = side >= 1 && side <= 4 ? s.Edges[side - 1] : 0;
    // The order matches the values: end, edge middle, end. Without a usable edge the middle point
    // falls on the second end.
    points = {a, edge >= 1 ? View->LineMidPosition(edge) : b, b};
  } else {
    points = {a, b, TVector3{}};
  }
  return m;
}
