// Surface result maps: the current surface element cut into a fan of
// triangles round its centre, each triangle cut along the levels of the view's
// colour scale into colour bands or iso-lines (a relief raises the element by
// its values); and the value labels of the element.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

using drawpts::Add;
using drawpts::Scaled;
using drawpts::Sub;

namespace {

// Colours the current element by its results and writes their values. DrawSurfaceMap walks the
// fan, raises the points for a relief, leaves out rejected or failed triangles and passes the rest
// to BandTriangle, which orders each triangle's values and cuts it at the levels of the colour
// scale. DrawSurfaceValues works apart from this and only in plane views. Points are kept from
// index 1 with the centre at CornerCount + 1, while values start at 0, so point i has value i - 1.
// The colour helpers compare against the Device's current pen and brush, which ties the drawing
// steps together.
constexpr int32_t kHiddenLineStyle = 46;
constexpr int32_t kHiddenLineFill = 60;
constexpr int32_t kReliefOutline = 70;
// A line with this flag gets stems in a relief even if the component itself calls for none.
constexpr uint16_t kRaisedEdgeFlag = 0x40;

// Tells for which result components a relief has stems along all its edges; both ends of each
// range are included.
bool StemComponent(int32_t c) {
  return (c >= 122 && c <= 129) || (c >= 163 && c <= 168) || c == 181 || c == 182 || c == 187 || c == 188;
}

// The result points of the map: where a level crosses the edge from x to y, kept on the edge.
TVector3 LevelCrossing(const TVector3& a, double x, const TVector3& b, double y, double level) {
  // Linear along the edge: from 10 to 20, level 12.5 gives t = 0.25. The values must differ, which
  // holds for the callers because the two ends lie in different bands. The clamp keeps a rounding
  // error from pushing the point off the edge.
  const double t = std::clamp((level - x) / (y - x), 0.0, 1.0);
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The number a value label starts with (0 when none).
double SurfaceLabelNumber(const std::string& text) {
  // Takes the first unbroken run of number characters, so "12.5 kN" gives 12.5 and the unit is
  // ignored.
  static constexpr std::string_view kNumberChars = "+-.0123456789Ee";
  const size_t from = text.find_first_of(kNumberChars);
  if (from == std::string::npos) return 0;
  size_t to = text.find_first_not_of(kNumberChars, from);
  if (to == std::string::npos) to = text.size();
  const std::string run = text.substr(from, to - from);
  char* end = nullptr;
  const double v = std::strtod(run.c_str(), &end);
  // The whole run has to be one number: "1-2" stops after the 1 and counts as 0. DrawSurfaceValues
  // drops a label that yields 0.
  return end == run.c_str() + run.size() && std::isfinite(v) ? v : 0;
}

// Brush and pen of a map piece; a device is told only of a real change (maps draw many
// pieces in one colour, and each change costs the device a new selection).
void SetMapBrush(TPaintDevice& d, TColor colour, TBrushStyle style) {
  // Relies on the fields matching what the device was last told. Code that sets a field without
  // calling Changed can make this return early and leave the old brush in use.
  if (d.Brush.Color == colour && d.Brush.Style == style) return;
  d.Brush.Color = colour;
  d.Brush.Style = style;
  d.Brush.Changed();
}
void SetMapPen(TPaintDevice& d, TColor colour, TPenStyle style, int32_t width) {
  if (d.Pen.Color == colour && d.Pen.Style == style && d.Pen.Width == width) return;
  d.Pen.Color = colour;
  d.Pen.Style = style;
  d.Pen.Width = width;
  d.Pen.Changed();
}

// Room for the corners of one band piece, left as it lies: every corner is
// written before it is read, and clearing the room for each of the millions
// of pieces of a large map costs more than cutting them.
union TBandPieceRoom {
  // Written out empty so that p is not initialised; a union does not construct its members by
  // itself.
  TBandPieceRoom() {}
  // Nine is the upper limit: each of the three edges adds at most its first vertex and two
  // crossings.
  TVector3 p[9];
};

}  // namespace

// Entry for a single triangle: it looks up results and screen axes itself and does nothing without
// a view or results. A loop over many triangles should build the setting once and call the other
// overload.
void TStdDrawing::BandTriangle(int32_t displayKind, const TVector3& q0, double v0, const TVector3& q1, double v1,
                               const TVector3& q2, double v2) {
  TBandSetting setting{View ? View->DrawResults() : nullptr, !Is3D(), 1, 2};
  if (!setting.results) return;
  View->ScreenAxes(setting.xa, setting.ya);
  BandTriangle(setting, displayKind, q0, v0, q1, v1, q2, v2);
}

// Orders the corners by falling value, finds the band of each and then draws from the highest band
// down. Kinds 3 and 5 give filled bands and kind 2 gives iso-lines; other kinds draw nothing.
void TStdDrawing::BandTriangle(const TBandSetting& setting, int32_t displayKind, const TVector3& q0, double v0,
                               const TVector3& q1, double v1, const TVector3& q2, double v2) {
  const TDrawingResults* r = setting.results;
  // A mechanism leaves values that fall in no band: the triangle stays empty.
  if (!r || !std::isfinite(v0) || !std::isfinite(v1) || !std::isfinite(v2)) return;
  TVector3 p[3] = {q0, q1, q2};
  double w[3] = {v0, v1, v2};
  auto swapPoints = [&](int a, int b) {
    std::swap(p[a], p[b]);
    std::swap(w[a], w[b]);
  };
  // Three swaps are enough, and each point travels with its value. Values 1, 3, 2 become 3, 1, 2
  // after the first swap and 3, 2, 1 after the last.
  if (w[1] > w[0] && w[1] >= w[2]) swapPoints(0, 1);
  if (w[2] > w[0] && w[2] >= w[1]) swapPoints(0, 2);
  if (w[2] > w[1]) swapPoints(1, 2);
  const int32_t L[3] = {r->LevelIndex(w[0]), r->LevelIndex(w[1]), r->LevelIndex(w[2])};
  const bool plane = setting.plane;
  const int32_t xa = setting.xa, ya = setting.ya;

  if (displayKind == 3 || displayKind == 5) {
    // Includes the bands between the corners that hold no vertex. With corner bands 5, 3, 3 it
    // visits 5, 4 and 3.
    for (int32_t b = L[0]; b >= L[2]; --b) {
      const int32_t colour = r->BandColour(b);
      if (!AcceptMapBand(displayKind, colour)) continue;
      // The band's part of the triangle: its boundary walked round, vertices of the band
      // and the crossings of the band's two levels in edge order.
      TBandPieceRoom room;
      int32_t m = 0;
      for (int j = 0; j < 3; ++j) {
        const int k = (j + 1) % 3;
        const int32_t lx = L[j], ly = L[k];
        if (lx == b) room.p[m++] = p[j];
        // A rising edge meets the band's lower level first and its upper level second; a falling
        // edge meets them the other way round. This order keeps the piece from crossing itself.
        // For corner bands 5, 3, 3 and b = 4, the two slanting edges give two crossings each, so
        // the piece has four corners.
        if (lx < ly) {
          if (lx < b && b <= ly) room.p[m++] = LevelCrossing(p[j], w[j], p[k], w[k], r->Level(b));
          if (lx <= b && b < ly) room.p[m++] = LevelCrossing(p[j], w[j], p[k], w[k], r->Level(b + 1));
        } else if (lx > ly) {
          if (lx > b && b >= ly) room.p[m++] = LevelCrossing(p[j], w[j], p[k], w[k], r->Level(b + 1));
          if (lx >= b && b > ly) room.p[m++] = LevelCrossing(p[j], w[j], p[k], w[k], r->Level(b));
        }
      }
      if (m < 3) continue;
      SetMapBrush(*Device, ScaleColor(colour), ScaleBrushStyle(colour));
      // The pen takes the fill colour, so the border of a piece does not show as a line between
      // bands.
      SetMapPen(*Device, Device->Brush.Color, Device->Pen.Style, Device->Pen.Width);
      if (plane) Device->PolygonPlane(m, room.p, xa, ya);
      else Device->Polygon3D(m, room.p);
    }
  } else if (displayKind == 2) {
    // Level i divides band i - 1 from band i, so the lowest band has no line of its own. Corner
    // bands from 5 to 3 give lines at levels 5 and 4.
    for (int32_t i = L[0]; i > L[2]; --i) {
      const int32_t colour = r->BandColour(i);
      if (!AcceptMapBand(2, colour)) continue;
      TVector3 ends[2];
      int32_t m = 0;
      for (int j = 0; j < 3 && m < 2; ++j) {
        const int k = (j + 1) % 3;
        // One side of the test is strict and the other is not, so a level passing the middle
        // vertex is counted on one edge only. With bands 5, 4, 3 and i = 4, the edge from 5 to 4
        // is left out and the other two give the ends.
        if (std::min(L[j], L[k]) < i && i <= std::max(L[j], L[k]))
          ends[m++] = LevelCrossing(p[j], w[j], p[k], w[k], r->Level(i));
      }
      if (m < 2) continue;
      SetMapPen(*Device, ScaleColor(colour), ScalePenStyle(colour), 2);
      if (plane) Device->Line(ends[0][xa - 1], ends[0][ya - 1], ends[1][xa - 1], ends[1][ya - 1]);
      else Device->Line3D(ends[0], ends[1]);
      // Only the line style is reset here; the width of 2 stays until DrawSurfaceMap sets it back
      // at its end.
      SetMapPen(*Device, Device->Pen.Color, TPenStyle::psSolid, 2);
    }
  }
}

// Needs one value for each outline point and the centre's value last. CornerCount includes
// midpoints, so it is 6 for a triangle and 8 for a quadrilateral, and the fan has that many
// triangles.
void TStdDrawing::DrawSurfaceMap(std::span<const float> values, int32_t /*spare*/, int32_t raise) {
  const TDrawingResults* r = View ? View->DrawResults() : nullptr;
  const int32_t n = CornerCount;
  if (!(Parts & kPartFaces) || !r || (n != 6 && n != 8) || values.size() < size_t(n + 1)) return;
  const int32_t K = View->DrawResultDisplayKind();
  const int32_t c = r->Component();
  const bool plane = !Is3D();
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // Kept so that the mode can be put back at the end; the loop below leaves only by continue or
  // its own condition, so that line is reached.
  const uint8_t savedBkMode = Device->BkMode;
  Device->SetBkMode(uint8_t(OPAQUE));
  Device->SetBkColor(DrawColor(1));
  auto line = [&](const TVector3& a, const TVector3& b) {
    if (plane) Device->Line(a[xa - 1], a[ya - 1], b[xa - 1], b[ya - 1]);
    else Device->Line3D(a, b);
  };
  const std::array<TVector3, 10>& pts = plane ? ScreenPts : WorldPts;

  // The element is first painted over in one colour, so iso-lines already drawn behind it are
  // covered. This must come before its own lines.
  if (K == 2 && View->DrawRenderMode() == 1) {
    const int32_t previous = Device->CurrentStyle;
    Device->SelectStyle(kHiddenLineStyle);
    Device->Brush.Color = DrawColor(kHiddenLineFill);
    Device->Brush.Style = TBrushStyle::bsSolid;
    Device->Brush.Changed();
    Device->Pen.Color = Device->Brush.Color;
    Device->Pen.Changed();
    if (plane) Device->PolygonPlane(n, &ScreenPts[1], xa, ya);
    else Device->Polygon3D(n, &WorldPts[1]);
    Device->SelectStyle(previous);
  }
  const TVector3 centre = pts[size_t(n + 1)];

  // The relief: each point raised along the element's normal by its value.
  std::array<TVector3, 10> raised{};
  const bool relief = K == 5;
  if (relief) {
    // Global z stands in when there is no model or the element number is out of range.
    TVector3 normal{0, 0, 1};
    if (TKorvDataBase* model = View->DrawModel(); model && CurIndex >= 1 && CurIndex <= model->Surfaces().Count()) {
      TLocalSystem m{};
      model->Surfaces().GetLocalSystem(CurIndex, m);
      normal = m[2];
    }
    // The sign of raise decides to which side of the element the relief rises.
    const double h = r->RaiseScale(c) * double(raise);
    for (int32_t i = 1; i <= n + 1; ++i) {
      const double v = values[size_t(i - 1)];
      // A value that is not finite leaves its point in the plane, so no bad coordinate reaches the
      // device. With h = 0.5 a value of 4 lifts by 2.
      const double lift = std::isfinite(v) ? h * v : 0;
      // The lift is made in model space even for a plane view, and only the raised point is
      // projected.
      const TVector3 w = Add(WorldPts[size_t(i)], Scaled(normal, lift));
      if (plane) View->ProjectDrawPoint(w, raised[size_t(i)]);
      else raised[size_t(i)] = w;
    }
  }
  const bool stems = StemComponent(c);
  // Component 162 gets slot 0, which also turns off the design check below, since that needs a
  // slot of at least 1.
  const int32_t slot = c == 162 ? 0 : MapReinforcementSlot(c);
  const bool checkDesign = r->DrawingKind() == 8 && slot >= 1;
  TSurfaceRec surfaceRec{};
  std::memcpy(&surfaceRec, CurSurface.data(), sizeof surfaceRec);
  TKorvDataBase* db = View->DrawModel();
  // The design status of every point, read once for the element.
  std::array<uint8_t, 9> statuses{};
  if (checkDesign) r->ReinforcementStatuses(CurIndex, slot, statuses);
  // The highest point that already has a stem. Triangles share corners, and without this the
  // corner at the end of one triangle would be drawn again at the start of the next.
  int32_t last = 0;
  const TBandSetting bands{r, plane, xa, ya};
  // Stopping on Aborted still runs the clean-up after the loop.
  for (int32_t d = 1; d <= n && !Aborted; ++d) {
    const int32_t e = d == n ? 1 : d + 1;
    TVector3 p0 = centre, p1 = pts[size_t(d)], p2 = pts[size_t(e)];
    double w0 = values[size_t(n)], w1 = values[size_t(d - 1)], w2 = values[size_t(e - 1)];
    if (relief) {
      // A point whose value is not accepted stays in the plane, so the relief drops to the element
      // there.
      const TVector3 r0 = AcceptMapValue(w0) ? raised[size_t(n + 1)] : p0;
      const TVector3 r1 = AcceptMapValue(w1) ? raised[size_t(d)] : p1;
      const TVector3 r2 = AcceptMapValue(w2) ? raised[size_t(e)] : p2;
      // Two triangles of the fan lie on each element edge: d = 1 and 2 use Edges[0], 7 and 8 use
      // Edges[3].
      const int32_t edge = d <= 8 ? surfaceRec.Edges[(d - 1) / 2] : 0;
      const bool edgeRaised = db && edge >= 1 && edge <= db->Lines().Count() && db->Lines().HasFlag(edge, kRaisedEdgeFlag);
      if (stems || edgeRaised) {
        Device->Pen.Width = 1;
        auto stem = [&](int32_t point, double value, const TVector3& top, const TVector3& base) {
          // Odd points are the corners; midpoints get no stem.
          if (point % 2 == 1 && point > last && std::isfinite(value)) {
            const int32_t colour = r->ColourOf(value);
            Device->Pen.Color = ScaleColor(colour);
            Device->Pen.Style = ScalePenStyle(colour);
            Device->Pen.Changed();
            line(top, base);
            last = point;
          }
        };
        stem(d, w1, r1, p1);
        stem(e, w2, r2, p2);
        Device->Pen.Style = TPenStyle::psSolid;
      }
      p0 = r0;
      p1 = r1;
      p2 = r2;
      Device->Pen.Color = DrawColor(kReliefOutline);
      Device->Pen.Changed();
      line(p1, p2);
    }
    if (c == 162) {
      auto near = [](double v, double to) { return std::abs(v - to) <= 0.1; };
      // Turns the three values into one class, so the triangle has a single colour. One corner
      // within 0.1 of 2 is enough for 2, while 1 needs all three: 1, 1, 2 gives 2 and 1, 1, 0
      // gives 0.
      const double m = near(w0, 2) || near(w1, 2) || near(w2, 2) ? 2 : (near(w0, 1) && near(w1, 1) && near(w2, 1) ? 1 : 0);
      w0 = w1 = w2 = m;
    }
    // Comes after the relief's stems and outline, so a rejected triangle keeps those and loses
    // only its colours.
    if (!AcceptMapTriangle(w0, w1, w2)) continue;
    if (checkDesign) {
      auto failed = [&](int32_t point) {
        const uint8_t s = point >= 1 && point <= 9 ? statuses[size_t(point - 1)] : 0;
        // Statuses 3 and 4 count as failed. One failed corner takes the whole triangle out of the
        // banding and marks each failed point; with iso-lines only the markers appear, without the
        // plain fill.
        return s == 3 || s == 4;
      };
      const bool f0 = failed(n + 1), f1 = failed(d), f2 = failed(e);
      if (f0 || f1 || f2) {
        if (K == 3 || K == 5) {
          Device->Brush.Color = DrawColor(1);
          Device->Brush.Style = TBrushStyle::bsSolid;
          Device->Brush.Changed();
          Device->Pen.Color = Device->Brush.Color;
          Device->Pen.Changed();
          const TVector3 tri[3] = {p0, p1, p2};
          if (plane) Device->PolygonPlane(3, tri, xa, ya);
          else Device->Polygon3D(3, tri);
        }
        if (f0) DrawCrossBoxMarker(p0);
        if (f1) DrawCrossBoxMarker(p1);
        if (f2) DrawCrossBoxMarker(p2);
        continue;
      }
    }
    BandTriangle(bands, K, p0, w0, p1, w1, p2, w2);
  }
  // BandTriangle and the stems leave their own width and style on the pen, so it returns to a thin
  // solid line.
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Changed();
  Device->SetBkMode(savedBkMode);
}

// Works in one of two ways. With switch 72 on and a selector other than -1, each marked point gets
// its value beside it; otherwise placement decides which values are written at the centre.
void TStdDrawing::DrawSurfaceValues(int32_t style, TColor colour, int32_t selector, const TMertekObj* unit,
                                    std::span<const uint8_t> marks, std::span<const float> values,
                                    int32_t placement) {
  const int32_t n = CornerCount;
  if (!(Parts & kPartLabels) || !View || Is3D() || (n != 6 && n != 8)) return;
  // Unlike the map, this accepts fewer values than points and uses what it is given.
  const int32_t count = std::min<int32_t>(n + 1, int32_t(values.size()));
  if (count <= 0) return;
  const TDrawingResults* r = View->DrawResults();
  const bool bands = View->DrawResultDisplayKind() == 3 && r;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  Device->SelectStyle(style);
  Device->Font.Color = colour;
  const bool units = Switch(56);
  // An empty result means there is nothing to write: the value is not finite or the formatted text
  // is blank. Both users of it check for that.
  auto text = [&](double v) -> std::string {
    if (!std::isfinite(v)) return {};
    std::string s = unit ? unit->FormatValue(v, units) : std::to_string(v);
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  const TVector3 C = ScreenPts[size_t(n + 1)], W = WorldPts[size_t(n + 1)];
  const double cx = C[xa - 1], cy = C[ya - 1];

  if (Switch(72) && selector != -1) {
    const int32_t m = std::min(count, int32_t(marks.size()));
    for (int32_t j = 0; j < m; ++j) {
      const double v = values[size_t(j)];
      // Written as a negated comparison so that a value that is not a number is skipped along with
      // the tiny ones.
      if (marks[size_t(j)] == 0 || !(std::abs(v) > 1e-8)) continue;
      const std::string t = text(v);
      // A value that reads as zero says nothing: only its own label is left out.
      if (t.empty() || SurfaceLabelNumber(t) == 0) continue;
      if (bands) {
        Device->Font.Color = ScaleTextColor(r->ColourOf(v));
        Device->Pen.Color = Device->Font.Color;
      } else {
        Device->Pen.Color = colour;
      }
      Device->Pen.Changed();
      const double px = ScreenPts[size_t(j + 1)][xa - 1], py = ScreenPts[size_t(j + 1)][ya - 1];
      Device->Rectangle(Device->OffsetWorldX(-2, px), Device->OffsetWorldY(-2, py), Device->OffsetWorldX(2, px),
                        Device->OffsetWorldY(2, py), 0);
      // The alignment changes with the side of the centre on which the point lies, so labels at
      // opposite sides are set in opposite directions.
      Device->SetTextAlign(px > cx ? 2 : 0, py < cy ? 8 : 0);
      TextAt(t, WorldPts[size_t(j + 1)], 1, px, py);
    }
    Device->SetTextAlign(0, 0);
    return;
  }

  auto centred = [&](double v, int32_t h, int32_t vAlign, double y) {
    const std::string t = text(v);
    if (t.empty()) return;
    Device->SetTextAlign(h, vAlign);
    TextAt(t, W, 1, cx, y);
  };
  // Here the values are read as a list of one, two or three lines, not as values of points;
  // placement 2 or 3 writes nothing if the list is too short.
  if (placement >= 1 && placement <= 3) {
    if (placement == 1) {
      if (bands && std::isfinite(values[0])) Device->Font.Color = ScaleTextColor(r->ColourOf(values[0]));
      centred(values[0], 6, 6, cy);
    } else if (placement == 2 && count >= 2) {
      centred(values[0], 6, 8, cy);
      centred(values[1], 6, 0, cy);
    } else if (placement == 3 && count >= 3) {
      const double fh = Device->FontHeightY();
      centred(values[0], 6, 6, cy + fh);
      centred(values[1], 6, 6, cy);
      centred(values[2], 6, 6, cy - fh);
    }
  } else if (placement <= 0 && placement >= -4) {
    // The first of equal extremes among the element's values.
    int32_t at = -1;
    for (int32_t j = 0; j < count; ++j) {
      const double v = values[size_t(j)];
      if (!std::isfinite(v)) continue;
      if (at < 0) {
        at = j;
        continue;
      }
      const double best = values[size_t(at)];
      // Placement 0 looks for the largest absolute value, -2 for the smallest value and the others
      // for the largest. For -5, 3, 5, placement 0 keeps -5 because the equal 5 does not replace
      // it, and -1 picks 5.
      const bool better = placement == 0 ? std::abs(v) > std::abs(best) : placement == -2 ? v < best : v > best;
      if (better) at = j;
    }
    if (at >= 0) {
      const double v = values[size_t(at)];
      if (bands) {
        const double centreValue = values[size_t(count - 1)];
        // The text stands at the centre, so it is coloured to suit the last value, which is the
        // centre's in a full list; the small marker takes the colour of the extreme itself.
        if (std::isfinite(centreValue)) Device->Font.Color = ScaleTextColor(r->ColourOf(centreValue));
        Device->Pen.Color = ScaleTextColor(r->ColourOf(v));
      } else {
        Device->Pen.Color = colour;
      }
      Device->Pen.Changed();
      // Different alignments keep a largest and a smallest value apart when both are written at
      // the same centre by separate calls.
      const int32_t vAlign = placement == -1 || placement == -3 ? 8 : placement == 0 ? 6 : 0;
      centred(v, 6, vAlign, cy);
      const TVector3 point = ScreenPts[size_t(at + 1)];
      // The marker sits at 80 percent of the way to the point, inside the element, so it shows
      // which element the value belongs to. From a centre at 0 to a point at 10 it lies at 8.
      const double qx = cx + 0.8 * (point[xa - 1] - cx), qy = cy + 0.8 * (point[ya - 1] - cy);
      Device->Rectangle(Device->OffsetWorldX(-1, qx), Device->OffsetWorldY(-1, qy), qx, qy, 0);
    }
  }
  Device->SetTextAlign(0, 0);
}
