// Level marks in plan and in elevation, annotation boxes with their leaders
// and result annotations, on plane devices and on the OpenGL device. Symbols
// are built in the device's local frame (plan marks) or screen-aligned
// (elevation marks); annotation texts keep their block metrics on the device.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DimensionShared.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"

using namespace drawpts;
using namespace dimdraw;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kAlignLeft = 0;

// The anchor of a mark or annotation (world): its node's shown position when bound to a node,
// else the stored point; false for a node past the table or a point that is not a number.
bool Anchor(TStdDrawing& d, const TDimensionRec& r, TVector3& p) {
  // Ref1 below 1 or another anchor kind keeps the stored point, so marks bound to no node need no
  // valid reference.
  p = DimPoint(r, 1);
  const int32_t ref = r.Ref1;
  if (DimAnchorKind(r) == daNode && ref >= 1) {
    // Node numbers start at 1, so a reference equal to the count is still valid. A reference past
    // the table hides the mark instead of falling back to the stored point, which may be out of
    // date.
    if (ref > d.View->DrawModel()->Nodes().Count()) return false;
    p = d.View->NodePosition(ref);
  }
  // The test covers a node's shown position as well as a stored point, so no caller computes with
  // coordinates that are not finite.
  return Finite(p);
}

// Horizontal axes of a plan mark: a (1..3, 0 meaning 1) and the third one; false when they clash.
bool PlanAxes(const TStdDrawing& d, const TDimensionRec& r, int32_t& vertical, int32_t& a, int32_t& third) {
  vertical = d.View->DrawModel()->VerticalDirectionIndex();
  // Coord 0 stands for axis 1, so with axis 1 vertical an unset Coord fails the clash test below
  // and the mark is not drawn.
  a = r.Coord == 0 ? 1 : r.Coord;
  if (a < 1 || a > 3 || a == vertical || vertical < 1 || vertical > 3) return false;
  // The three axis numbers add up to 6, so the one left over is found by subtraction: vertical 3
  // and a = 1 give 2. This relies on the range and clash tests above.
  third = 6 - a - vertical;
  return true;
}

double Dist(const TPoint2D& a, const TPoint2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Copies the pen's present colour into a solid brush, so the pen must have its final colour before
// this is called.
void FillWithPen(TPaintDevice& dev) {
  dev.Brush.Color = dev.Pen.Color;
  dev.Brush.Style = TBrushStyle::bsSolid;
  dev.Brush.Changed();
}

}  // namespace

// ---- level marks in plan ----

void TStdDrawing::DrawPlanLevelMark(const TDimensionRec& r, const std::string& text) {
  // Draws marks 9 to 13 in a paper frame laid along the two horizontal axes as the view projects
  // them. Symbol and text are switched separately by Parts, so the method can run once for both or
  // once for each.
  if (r.Mark < 9 || r.Mark > 13) return;
  int32_t vertical = 0, a = 0, third = 0;
  TVector3 anchor;
  if (!PlanAxes(*this, r, vertical, a, third) || !Anchor(*this, r, anchor)) return;
  TPaintDevice& dev = *Device;
  const TPoint2D origin = Flat(anchor);
  // A unit step along each axis is projected to get its direction on the device: V follows axis a
  // and U the third axis. If the device refuses either vector, the mark is left out before
  // anything is drawn.
  const TPoint2D pa = Flat(Add(anchor, AxisVector(a))), pt = Flat(Add(anchor, AxisVector(third)));
  dev.SetPaperOrigin(origin);
  if (!dev.SetPaperVecV({pa.x - origin.x, pa.y - origin.y}) || !dev.SetPaperVecU({pt.x - origin.x, pt.y - origin.y}))
    return;
  DimAnchor = anchor;
  dev.Pen.Color = DimColor;
  dev.Pen.Changed();
  dev.Font.Color = DimColor;
  // Half the symbol size: the arms of the cross run from -x to x, and the ring has a radius of 0.7
  // x.
  const double x = Paper(r.TickSize) / 2;
  // Local coordinates are u along the third axis and v along axis a. It depends on the paper
  // origin and vectors set above.
  auto L = [&](double u, double v) {
    TPoint2D p;
    dev.PaperToWorld(p, u, v);
    return p;
  };
  const double w = dev.TextWidth(text);
  if (Parts & kPartSymbols) {
    DimPen(*this, false);
    auto cross = [&] {
      Line2D(L(-x, 0), L(x, 0));
      Line2D(L(0, -x), L(0, x));
    };
    auto ring = [&] {
      std::vector<TPoint2D> c;
      // Steps of 15 degrees: i = 24 comes back to the angle of i = 0, so the 25 points close the
      // ring.
      for (int i = 0; i <= 24; ++i) c.push_back(L(0.7 * x * std::cos(i * kPi / 12), 0.7 * x * std::sin(i * kPi / 12)));
      dev.Polyline(int32_t(c.size()), c.data());
    };
    const TPoint2D vDir = dev.PaperVecV;
    switch (r.Mark) {
      case 9:
        // Each pass is one quarter from the centre, along seven arc points and back. For q = 2 the
        // angles run from 180 to 270 degrees. Quarters 0 and 2 are filled, and all four are
        // outlined.
        for (int q = 0; q < 4; ++q) {
          std::vector<TPoint2D> p{origin};
          for (int i = 0; i <= 6; ++i) {
            const double phi = (q * 6 + i) * kPi / 12;
            p.push_back(L(0.7 * x * std::cos(phi), 0.7 * x * std::sin(phi)));
          }
          p.push_back(origin);
          if (q == 0 || q == 2) {
            FillWithPen(dev);
            dev.Polygon(int32_t(p.size()), p.data());
          }
          dev.Polyline(int32_t(p.size()), p.data());
        }
        cross();
        break;
      case 10:
        ring();
        cross();
        break;
      case 11: {
        ring();
        Line2D(L(-x, 0), L(x, 0));
        const TPoint2D top = L(0, x);
        // The arm along V is lengthened beyond the ring by the text width, so that the text has a
        // line to stand along.
        Line2D(L(0, -x), {top.x + vDir.x * w, top.y + vDir.y * w});
        break;
      }
      case 12:
        cross();
        break;
      case 13: {
        cross();
        // A diagonal leads to the corner (x, x), and from there a shelf as long as the text runs
        // along V.
        const TPoint2D corner = L(x, x);
        Line2D(origin, corner);
        Line2D(corner, {corner.x + vDir.x * w, corner.y + vDir.y * w});
        break;
      }
      default:
        break;
    }
    RestorePen(*this);
  }
  // The offsets match the symbols above: 0.7 x puts the text of mark 12 beside its cross, and (x,
  // x) puts that of mark 13 on its shelf. This stays outside the symbol branch because the text
  // has its own Parts test.
  switch (r.Mark) {
    case 9:
    case 10: DrawLevelMarkText(true, 0, text, 0, x); break;
    case 11: DrawLevelMarkText(false, 0, text, 0, x); break;
    case 12: DrawLevelMarkText(true, 1, text, 0.7 * x, 0.7 * x); break;
    default: DrawLevelMarkText(false, 0, text, x, x); break;
  }
}

// Writes the text of a plan mark along V from the local point (a, b). The paper frame and
// DimAnchor must already be set by DrawPlanLevelMark. A mode of 1 centres the text across its
// line; otherwise it stands on the line.
void TStdDrawing::DrawLevelMarkText(bool halfShift, int32_t mode, const std::string& text, double a, double b) {
  if (!(Parts & kPartLabels) || text.empty()) return;
  TPaintDevice& dev = *Device;
  const TPoint2D v = dev.PaperVecV;
  // The arctangent of the slope stays between -90 and 90 degrees, so text never stands upside
  // down: V = (-1, 1) gives -45, not 135. A vertical V takes 90 directly, which avoids dividing by
  // zero.
  const double theta = v.x == 0 ? 90 : std::atan(v.y / v.x) * 180 / kPi;
  const double rad = theta * kPi / 180;
  const TPoint2D dirV{std::cos(rad), std::sin(rad)}, n{-std::sin(rad), std::cos(rad)};
  double d = dev.TextHeight(text);
  if (mode == 1) d /= 2;
  const double e = dev.TextWidth(text);
  TPoint2D p;
  // The text hangs from its upper edge, so the insertion point is raised along the normal by the
  // text height, or by half of it in mode 1.
  TPoint2D offset{d * n.x, d * n.y};
  if (v.x > 0) {
    dev.PaperToWorld(p, a, b);
  } else if (halfShift) {
    // When V points left, the reading direction is opposite to V. Mirroring b starts the text at
    // the other side of the symbol, from where it reads towards the middle.
    dev.PaperToWorld(p, a, -b);
  } else {
    dev.PaperToWorld(p, a, b);
    // For a V pointing left the text is moved back by its own width, so that it ends at the symbol
    // and covers the line drawn for it. With V = (-1, 0) and a width of 8 it starts 8 to the left
    // of p.
    offset = {offset.x - e * dirV.x, offset.y - e * dirV.y};
  }
  dev.Font.Color = DimColor;
  dev.SetTextAlign(kAlignLeft, 0);
  TextAtPoint(text, DimAnchor, 0, theta, p.x + offset.x, p.y + offset.y);
}

// Draws the plan symbol straight in world coordinates and records its pick points. The text
// argument is not used here, so neither the label nor the lines whose length depends on it are
// drawn.
void TStdDrawing::DrawPlanLevelMark3D(const TDimensionRec& r, const std::string&) {
  if (r.Mark < 9 || r.Mark > 13 || !(Parts & kPartSymbols)) return;
  int32_t vertical = 0, a = 0, third = 0;
  TVector3 anchor;
  if (!PlanAxes(*this, r, vertical, a, third) || !Anchor(*this, r, anchor)) return;
  LevelAxes = {vertical, a, third};
  DimAnchor = anchor;
  TPaintDevice& dev = *Device;
  // The paper size is turned into a world length, because these lines are given in world points
  // and not in the paper frame.
  const double x = PaperWorld(Paper(r.TickSize) / 2);
  const TVector3 ea = AxisVector(a), et = AxisVector(third);
  auto L = [&](double u, double v) { return Add(anchor, Add(Scaled(et, u), Scaled(ea, v))); };
  DimPen(*this, false);
  dev.Line3D(L(-x, 0), L(x, 0));
  dev.Line3D(L(0, -x), L(0, x));
  // The vertical axis is the circle's normal, so the ring lies in the horizontal plane of the
  // cross. Marks 12 and 13 have no ring.
  if (r.Mark == 9 || r.Mark == 10 || r.Mark == 11) dev.Circle3D(anchor, AxisVector(vertical), 0.7 * x, 36);
  if (r.Mark == 9) {
    dev.Brush.Color = DimColor;
    // The two filled quarters match the plane symbol. The centre comes first and is not repeated
    // at the end, as Polygon3D is given only the corners.
    for (int q : {0, 2}) {
      std::vector<TVector3> p{anchor};
      for (int i = 0; i <= 6; ++i) {
        const double phi = (q * 6 + i) * kPi / 12;
        p.push_back(L(0.7 * x * std::cos(phi), 0.7 * x * std::sin(phi)));
      }
      dev.Polygon3D(int32_t(p.size()), p.data());
    }
  }
  if (r.Mark == 13) dev.Line3D(anchor, L(x, x));
  const int64_t entry = DimensionPickEntry();
  // Each of the four arms adds the anchor and its own end, so one entry gets eight points,
  // whatever the mark.
  for (const TVector3& arm : {Scaled(ea, x), Scaled(ea, -x), Scaled(et, -x), Scaled(et, x)}) {
    AddDimensionPickPoint(entry, anchor);
    AddDimensionPickPoint(entry, Add(anchor, arm));
  }
  RestorePen(*this);
}

// ---- level marks in elevation ----

namespace {

// The points of an elevation symbol as offsets (right, up) from P2, and where its text goes.
struct TElevationShape {
  std::vector<std::pair<TPoint2D, TPoint2D>> lines;  // besides the leader and the triangle
  TPoint2D triangle[3];
  TPoint2D leaderEnd;
  TPoint2D textAt;
};

// Fills in the shape for marks 14 to 18 and returns false for others, on which the callers draw
// nothing. c is the offset of P2 from the anchor, s the symbol size, k the symbol scale, and w and
// h the text's width and height.
bool ElevationShape(int32_t symbol, double c, double s, double k, double w, double h, TElevationShape& e) {
  const double sign = c > 0 ? 1 : c < 0 ? -1 : 0;
  e.lines.clear();
  // The leader runs on past P2 by s, away from the anchor: c = 10 and s = 3 end it at 13, c = -10
  // at -13. With c = 0 the sign is 0 and it ends at P2.
  e.leaderEnd = {sign * s, 0};
  switch (symbol) {
    case 14: {
      e.leaderEnd = {0, 0};
      e.triangle[0] = {0, 0}, e.triangle[1] = {-s, s}, e.triangle[2] = {0, s};
      // With s = 2, k = 1, w = 10 and h = 3 the shelf runs from -2 to 11.2 at height 2. The text
      // hangs from (1.2, 5), so it rests on the shelf and ends where the shelf ends.
      const TPoint2D shelf{k * w + 0.6 * s, s}, top{0, s + k * h};
      e.lines.push_back({{0, 0}, top});
      e.lines.push_back({{-s, s}, shelf});
      e.textAt = {top.x + 0.6 * s, top.y};
      return true;
    }
    case 15: {
      e.triangle[0] = {0, 0}, e.triangle[1] = {-s, s}, e.triangle[2] = {s, s};
      // With s = 2, k = 1, w = 10 and h = 3 the knee is at (4, 4) and the shelf ends at (14, 4).
      // The text hangs from (4, 7) and so rests on the shelf.
      const TPoint2D knee{2 * s, 2 * s}, shelf{2 * s + k * w, 2 * s};
      e.lines.push_back({{s, s}, knee});
      e.lines.push_back({knee, shelf});
      e.textAt = {knee.x, knee.y + h};
      return true;
    }
    case 16:
    case 17:
    case 18:
      e.triangle[0] = {0, 0}, e.triangle[1] = {-s, s}, e.triangle[2] = {s, s};
      // Text positions are upper left corners. Adding h therefore rests the text at the height of
      // P2 to the right of the triangle for 16, centred on top of it for 17, and on top from its
      // right corner for 18.
      if (symbol == 16) e.textAt = {s + s / 2, h};
      else if (symbol == 17) e.textAt = {-w / 2, s + h};
      else e.textAt = {s, s + h};
      return true;
    default:
      return false;
  }
}

}  // namespace

// Draws the mark in the device plane: a horizontal leader from the anchor to P2, then the symbol
// and text as offsets from P2. Only LabelDX is read, so P2 stays at the anchor's height.
void TStdDrawing::DrawElevationMark(const TDimensionRec& r, const std::string& text) {
  TVector3 anchor;
  if (!Anchor(*this, r, anchor)) return;
  TPaintDevice& dev = *Device;
  const double c = dev.MmToWorldX(Paper(r.LabelDX)), s = PaperWorld(Paper(r.TickSize));
  const double k = SymbolScale(), w = dev.TextWidth(text), h = dev.TextHeight(text);
  TElevationShape e;
  if (!ElevationShape(r.Mark, c, s, k, w, h, e)) return;
  DimAnchor = anchor;
  const TPoint2D p1 = Flat(anchor), p2{p1.x + c, p1.y};
  auto at = [&](const TPoint2D& o) { return TPoint2D{p2.x + o.x, p2.y + o.y}; };
  if (Parts & kPartSymbols) {
    DimPen(*this, false);
    // Only the leader is dotted. DimPen is called again after it so that the triangle and the
    // other lines get the ordinary dimension pen.
    dev.Pen.Style = TPenStyle::psDot;
    dev.Pen.Changed();
    Line2D(p1, r.Mark == 14 ? p2 : at(e.leaderEnd));
    DimPen(*this, false);
    const TPoint2D t[3] = {at(e.triangle[0]), at(e.triangle[1]), at(e.triangle[2])};
    // Must follow DimPen, because the brush takes over the pen's colour.
    FillWithPen(dev);
    dev.Polygon(3, t);
    const TPoint2D outline[4] = {t[0], t[1], t[2], t[0]};
    dev.Polyline(4, outline);
    for (const auto& [from, to] : e.lines) Line2D(at(from), at(to));
    RestorePen(*this);
  }
  if ((Parts & kPartLabels) && !text.empty()) {
    const TPoint2D t = at(e.textAt);
    dev.Font.Color = DimColor;
    dev.SetTextAlign(kAlignLeft, 0);
    TextAtPoint(text, anchor, 0, 0, t.x, t.y);
  }
}

// Draws the same shapes facing the viewer and records their pick points. The text is only measured
// here, for the length of the shelves; it is not written.
void TStdDrawing::DrawElevationMark3D(const TDimensionRec& r, const std::string& text) {
  if (!(Parts & kPartSymbols)) return;
  TVector3 anchor;
  if (!Anchor(*this, r, anchor)) return;
  TPaintDevice& dev = *Device;
  const double c = dev.MmToWorldX(Paper(r.LabelDX)) * SymbolScale(), s = PaperWorld(Paper(r.TickSize));
  TElevationShape e;
  if (!ElevationShape(r.Mark, c, s, SymbolScale(), dev.TextWidth(text), dev.TextHeight(text), e)) return;
  DimAnchor = anchor;
  // Screen-aligned: x to the right and z up in eye coordinates.
  TVector3 eye = anchor;
  if (Projector) Projector->WorldToEye(anchor, eye);
  auto world = [&](const TPoint2D& o) {
    // Offsets are added in eye coordinates with y kept, so the symbol stays in a plane parallel to
    // the screen through the anchor. Without a projector, eye equals the anchor and q is already
    // the world point.
    TVector3 q{eye.x + c + o.x, eye.y, eye.z + o.y}, w = q;
    if (Projector) Projector->EyeToWorld(q, w);
    return w;
  };
  DimPen(*this, false);
  dev.Pen.Style = TPenStyle::psDot;
  dev.Pen.Changed();
  dev.Line3D(anchor, world(r.Mark == 14 ? TPoint2D{0, 0} : e.leaderEnd));
  DimPen(*this, false);
  // The first corner is repeated so that the polyline closes; the polygon takes only the first
  // three points.
  const TVector3 t[4] = {world(e.triangle[0]), world(e.triangle[1]), world(e.triangle[2]), world(e.triangle[0])};
  dev.Brush.Color = DimColor;
  dev.Polygon3D(3, t);
  dev.Polyline3D(4, t);
  for (const auto& [from, to] : e.lines) dev.Line3D(world(from), world(to));
  const int64_t entry = DimensionPickEntry();
  for (const TVector3& p : t) AddDimensionPickPoint(entry, p);
  for (const auto& l : e.lines) AddDimensionPickPoint(entry, world(l.second));
  RestorePen(*this);
}

// ---- annotations ----

namespace {

void SplitLines(std::string_view text, std::vector<std::string>& lines) {
  lines.clear();
  size_t from = 0;
  // The comparison includes the end of the text, so a trailing line feed gives a last empty line
  // and an empty text gives one empty line. "A\r\nB\n" becomes "A", "B" and "".
  while (from <= text.size()) {
    size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(from, lf - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    from = lf + 1;
  }
}

// Shared by both annotation methods: sets the font, measures the text, places its box and records
// the box for picking. With plane false nothing is drawn, but the measuring still runs because the
// pick box needs it.
void AnnotationCommon(TStdDrawing& d, const TDimensionRec& r, const std::string& text, const TFontDef& font,
                      bool plane) {
  if (text.empty() || r.Mark < 19 || r.Mark > 21 || r.Coord < -2 || r.Coord > 3) return;
  const uint8_t alignment = r.LabelOrientation;
  // 0 chooses the alignment by the side on which the text lies; 6, 7 and 8 are left, centred and
  // right.
  if (alignment != 0 && (alignment < 6 || alignment > 8)) return;
  TKorvDataBase& db = *d.View->DrawModel();
  if (r.Kind == dkResultLabel) {
    // Only once results exist, and only in a view that shows the label's component.
    const TDrawingResults* results = d.View->DrawResults();
    // For result labels Decimals holds the component to compare, not a number of digits.
    if (!results || results->Component() != r.Decimals) return;
  }
  TVector3 anchor;
  if (!Anchor(d, r, anchor)) return;
  TPaintDevice& dev = *d.Device;
  dev.Pen.Color = d.DimColor;
  dev.Pen.Changed();
  TFont saved;
  saved.Assign(dev.Font);
  // Puts the caller's font back on leaving the function. saved is declared first and so outlives
  // this object, whose destructor still reads it.
  struct TRestore {
    TPaintDevice& dev;
    TFont& saved;
    ~TRestore() { dev.Font.Assign(saved); }
  } restore{dev, saved};
  // A font record that cannot be read gives the default annotation font.
  TFontDef f = font;
  if (f.Size < 1 || f.Size > 500 || f.Name.Get().empty()) f = db.Dimensions().AnnotationFont;
  dev.Font.Charset = f.Charset;
  // Size and name are tested again because the default font may itself be unusable; the device
  // then keeps the size or name it had.
  if (f.Size >= 1 && f.Size <= 500) dev.Font.SetSize(f.Size);
  if (!f.Name.Get().empty()) dev.Font.Name = f.Name.Get();
  dev.Font.Pitch = TFontPitch(std::min<uint8_t>(f.Pitch, 2));
  dev.Font.Style = TFontStyles(f.Style & 15);
  dev.Font.Color = d.DimColor;
  dev.Font.Changed();

  const TPoint2D a = d.Flat(anchor);
  std::vector<std::string> lines;
  SplitLines(text, lines);
  // One line height, measured with the font just set, is the step between all lines whatever their
  // letters.
  const double lh = dev.TextHeight("X");
  const double ox = dev.MmToWorldX(Paper(r.LabelDX)), oy = dev.MmToWorldY(Paper(r.LabelDY));
  const TPoint2D t0{a.x + ox, a.y + oy};
  TPoint2D l0;
  dev.PointAtPaper(a, t0, Paper(r.Gap), l0);
  double lb = 0, wm = 0, rb = 0, th = 0;
  dev.MeasureTextLines(lines, lb, wm, rb, th);
  // A margin that is zero, negative or not a number becomes a quarter of the line height. The
  // negated comparison is what catches the last case.
  if (!(lb > 0)) lb = lh / 4;
  if (!(rb > 0)) rb = lh / 4;
  const int32_t code = r.Coord;
  TPoint2D t = t0;
  // Coord tells which point of the box sits at t0. Codes -1, 0 and 1 attach a side, at its bottom,
  // middle and top; -2, 2 and 3 attach the upper or lower edge, at its right, left and centre.
  // Text left of the anchor moves left by its width, and text above it moves up by its height.
  if ((code == -1 || code == 0 || code == 1) && ox < 0) t.x -= wm + rb;
  if ((code == -2 || code == 2 || code == 3) && oy > 0) t.y += th;
  switch (code) {
    case -2: t.x -= wm + rb; break;
    case -1: t.y += th; break;
    // For t0 = (-10, 0), ox below 0, wm = 8, rb = 1 and th = 4, t becomes (-19, 2). The box's
    // right edge is then at -10 and it spans -2 to 2, centred on t0.
    case 0: t.y += th / 2; break;
    case 3: t.x -= (wm + rb) / 2; break;
    default: break;
  }
  const double left = t.x - lb, right = t.x + wm + rb, top = t.y, bottom = t.y - th;
  if (plane) {
    // For annotations a set ShowUnit leaves the background unfilled. The fill has to come before
    // the text and the box lines, which it would otherwise cover.
    if (!r.ShowUnit) {
      dev.Brush.Color = DrawColor(1);
      dev.Brush.Style = TBrushStyle::bsSolid;
      dev.Brush.Changed();
      dev.FillRect(left, bottom, right, top);
    }
    if (d.Parts & kPartLabels) {
      const uint8_t align = alignment != 0 ? alignment : (ox > 0 ? 6 : 8);
      dev.SetTextAlign(kAlignLeft, 0);
      for (size_t i = 0; i < lines.size(); ++i) {
        const double y = t.y - double(i) * lh;
        const double lw = align == 6 ? 0 : dev.TextWidth(lines[i]);
        const double x = align == 6 ? t.x : align == 7 ? t.x + (wm - lw) / 2 : t.x + wm - lw;
        d.TextAtPoint(lines[i], anchor, 0, 0, x, y);
      }
    }
    // The box and the leader go with the text: the OpenGL views write annotations in their labels pass.
    if (d.Parts & (kPartSymbols | kPartLabels)) {
      DimPen(d, false);
      if (r.Mark == 21) {
        const TPoint2D box[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        dev.Polyline(5, box);
      }
      // Mark 19 is bare text, 20 adds the leader and 21 adds both box and leader.
      if (r.Mark != 19) {
        const double midY = (top + bottom) / 2, midX = (left + right) / 2;
        TPoint2D at{};
        switch (code) {
          case 0: at = ox >= 0 ? TPoint2D{left, midY} : TPoint2D{right, midY}; break;
          case 1: at = ox >= 0 ? TPoint2D{left, top} : TPoint2D{right, top}; break;
          case 2: at = oy >= 0 ? TPoint2D{left, bottom} : TPoint2D{left, top}; break;
          case 3: at = oy >= 0 ? TPoint2D{midX, bottom} : TPoint2D{midX, top}; break;
          case -1: at = ox >= 0 ? TPoint2D{left, bottom} : TPoint2D{right, bottom}; break;
          default: at = oy >= 0 ? TPoint2D{right, bottom} : TPoint2D{right, top}; break;
        }
        // The leader is left out when the box's attachment point is no farther from the anchor
        // than the leader's start, as it would then run back towards the anchor.
        if (Dist(at, a) > Dist(l0, a)) d.Line2D(l0, at);
      }
      RestorePen(d);
    }
  }
  // Annotations are picked in the view plane.
  const int64_t entry = d.DimensionPickEntry(true);
  // The box is recorded whatever Parts holds and also when nothing was drawn, so the annotation
  // can be picked on either kind of device.
  for (const TPoint2D& p : {TPoint2D{left, top}, TPoint2D{right, top}, TPoint2D{right, bottom}, TPoint2D{left, bottom}})
    d.AddDimensionPickPoint(entry, {p.x, p.y, 0});
}

}  // namespace

void TStdDrawing::DrawAnnotation(const TDimensionRec& r, const std::string& text, const TFontDef& font) {
  AnnotationCommon(*this, r, text, font, !Is3D());
}

// Like DrawAnnotation this asks the device, not the method's name, whether to draw in the plane.
void TStdDrawing::DrawAnnotation3D(const TDimensionRec& r, const std::string& text, const TFontDef& font) {
  AnnotationCommon(*this, r, text, font, !Is3D());
}
