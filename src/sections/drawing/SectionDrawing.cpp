// Drawing sections on a paint device: solid sections from their drawing
// outline, composed sections wall by wall, with stress points and principal
// axes on request.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/geometry/ArcGeom.h"
#include "graphics/devices/DevStd.h"
#include "sections/drawing/SectionDrawing.h"
#include "sections/SectionValues.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void SetPen(TPaintDevice& d, TColor c, int32_t width, TPenStyle style = TPenStyle::psSolid) {
  d.Pen.Color = c;
  d.Pen.Width = width;
  d.Pen.Style = style;
  d.Pen.Changed();
}

void SetBrush(TPaintDevice& d, TColor c, TBrushStyle style) {
  d.Brush.Color = c;
  d.Brush.Style = style;
  d.Brush.Changed();
}

// The label font of the device: the printer font on printer pages, the screen
// font elsewhere; sizes in points are converted at the device's resolution.
void SetLabelFont(TPaintDevice& d, const TSectionDrawColors& pal, TColor color) {
  const TFontSetting& f = d.IsPrinter ? pal.PrinterLabelFont : pal.ScreenLabelFont;
  d.Font.Name = f.name;
  d.Font.Charset = f.charset;
  d.Font.Pitch = TFontPitch(std::min<uint8_t>(f.pitch, 2));
  d.Font.Style = f.style;
  d.Font.PixelsPerInch = d.DpiY;
  if (f.height != 0)
    d.Font.SetHeight(f.height);
  else
    d.Font.SetSize(f.size);
  d.Font.Color = color;
  d.Font.Changed();
}

// Angle of p about c in 0..2π, from the arc-cosine of the y offset, mirrored
// below the centre.
double AngleAbout(const TStressPoint& p, const TStressPoint& c, double r) {
  double a = std::acos(std::clamp((double(p.y) - c.y) / r, -1.0, 1.0));
  if (double(p.z) < double(c.z)) a = 2 * kPi - a;
  return a;
}

}  // namespace

TSectionDrawColors& SectionDrawColors() {
  static TSectionDrawColors colors;
  return colors;
}

void TSzelvenyList::RotatePoint(double& y, double& z, double angle, double dy, double dz) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double y0 = y, z0 = z;
  y = y0 * c - z0 * s + dy;
  z = y0 * s + z0 * c + dz;
}

void TSzelvenyList::PlacePoint(const TStressPoint& p, double targetY, double targetZ,
                               double rotationDeg, double originY, double originZ, double& y,
                               double& z) {
  y = double(p.y) - originY;
  z = double(p.z) - originZ;
  RotatePoint(y, z, rotationDeg * kPi / 180, targetY, targetZ);
}

void TSzelvenyList::WallCorners(const TStressPoint& p1, const TStressPoint& p2, double targetY,
                                double targetZ, double rotationDeg, double originY,
                                double originZ, double t1, double t2, TVector2 corners[5]) {
  double y1, z1, y2, z2;
  PlacePoint(p1, targetY, targetZ, rotationDeg, originY, originZ, y1, z1);
  PlacePoint(p2, targetY, targetZ, rotationDeg, originY, originZ, y2, z2);
  const double l = std::hypot(y2 - y1, z2 - z1);
  const double ny = l > 0 ? -(z2 - z1) / l : 0, nz = l > 0 ? (y2 - y1) / l : 0;
  corners[0] = {y1 + ny * t1 / 2, z1 + nz * t1 / 2};
  corners[1] = {y2 + ny * t2 / 2, z2 + nz * t2 / 2};
  corners[2] = {y2 - ny * t2 / 2, z2 - nz * t2 / 2};
  corners[3] = {y1 - ny * t1 / 2, z1 - nz * t1 / 2};
  corners[4] = corners[0];
}

void TSzelvenyList::ArcParameters(const TStressPoint& p1, const TStressPoint& p2, double unit,
                                  double thickness, const TStressPoint& centre, double& r,
                                  double& a1, double& a2, int32_t& pieces) {
  r = std::hypot(double(p1.y) - centre.y, double(p1.z) - centre.z);
  a1 = a2 = 0;
  pieces = 1;
  if (!(r > 0)) return;
  a1 = AngleAbout(p1, centre, r);
  a2 = AngleAbout(p2, centre, r);
  if (a2 < a1) a2 += 2 * kPi;
  pieces = ArcSegmentCount(a2 - a1, r + thickness / 2, unit);
}

void TSzelvenyList::DrawSection(TPaintDevice& d, int32_t i, int32_t /*option1*/,
                                int32_t /*option2*/, TPoliXYList* /*polylines*/,
                                int32_t wallFilter, TColor cellColor, int32_t styleIndex,
                                uint32_t flags, double targetY, double targetZ,
                                double rotationDeg, double originY, double originZ) {
  d.SelectStyle(styleIndex);
  TSzelvenyRec rec;
  if (Count() == 0 || !GetSection(i, rec)) return;
  const TSectionDrawColors& pal = SectionDrawColors();
  const bool fill = flags & kDrawFill, selection = flags & kDrawSelection;
  auto place = [&](double y, double z) {
    double py, pz;
    PlacePoint({float(y), float(z)}, targetY, targetZ, rotationDeg, originY, originZ, py, pz);
    return TPoint2D{py, pz};
  };
  auto line = [&](const TPoint2D& a, const TPoint2D& b) { d.Line(a.x, a.y, b.x, b.y); };
  // The points of a segment's mid-line: an arc in pieces fit for the device.
  auto segmentPoints = [&](const TSzelvSzakaszRec& s, double thickness) {
    std::vector<TPoint2D> pts{place(s.Y1, s.Z1)};
    if (s.Arc) {
      double r, a1, a2;
      int32_t n;
      ArcParameters({s.Y1, s.Z1}, {s.Y2, s.Z2}, d.PixelLengthX, thickness, {s.CY, s.CZ}, r, a1,
                    a2, n);
      for (int32_t k = 1; k < n; ++k) {
        const double a = a1 + (a2 - a1) * k / n;
        pts.push_back(place(s.CY + r * std::cos(a), s.CZ + r * std::sin(a)));
      }
    }
    pts.push_back(place(s.Y2, s.Z2));
    return pts;
  };
  auto drawSegment = [&](const TSzelvSzakaszRec& s) {
    const std::vector<TPoint2D> pts = segmentPoints(s, 0);
    for (size_t k = 0; k + 1 < pts.size(); ++k) line(pts[k], pts[k + 1]);
  };

  TSzelvGeomRec geo;
  if (GetGeometryHeader(rec.GeomIndex, geo) && geo.SegmentCount > 0) {
    auto selected = [&](int32_t k) { return HasSegmentFlag(geo.FirstSegment + k, kFlagSelected); };
    if (geo.Kind == kGeomSolid) {
      if (selection) {
        SetPen(d, cellColor, pal.SelectedPenWidth);
        for (int32_t c = 0; c < geo.ContourCount; ++c) {
          TSzelvKonturRec kr;
          if (!GetContour(geo.FirstContour + c, kr)) continue;
          // What this skip is meant to select is open; it is kept as found.
          if (HasSegmentFlag(kr.FirstItem, kFlagSelected)) continue;
          for (int32_t m = 0; m < kr.ItemCount; ++m) {
            TSzelvKonturElemRec it;
            TSzelvSzakaszRec s;
            if (GetContourItem(kr.FirstItem + m, it) && it.Segment >= 1 &&
                it.Segment <= geo.SegmentCount && GetSegment(geo.FirstSegment + it.Segment - 1, s))
              drawSegment(s);
          }
        }
      }
      const TSzelvenyGraph& g = GetGraph(i);
      if (fill) {
        // The triangles share their edges: a pen of the fill colour closes the seams.
        SetPen(d, pal.Fill, 1);
        SetBrush(d, pal.Fill, pal.FillStyle);
        for (const TTriangList& tl : g.Triangles)
          for (const TTriangle& t : tl) {
            TPoint2D p[3];
            for (int k = 0; k < 3; ++k) p[k] = place(t.p[k].x, t.p[k].y);
            d.Polygon(3, p);
          }
      }
      SetPen(d, pal.Outline, 1);
      for (const auto* set : {&g.Outlines, &g.Holes})
        for (const auto& contour : *set)
          for (size_t k = 0; k + 1 < contour.size(); ++k)
            line(place(contour[k].y, contour[k].z), place(contour[k + 1].y, contour[k + 1].z));
      if (!fill) {
        for (int32_t c = 0; c < geo.ContourCount; ++c) {
          TSzelvKonturRec kr;
          if (!GetContour(geo.FirstContour + c, kr) || kr.Kind != kContourHole) continue;
          for (int32_t m = 0; m < kr.ItemCount; ++m) {
            TSzelvKonturElemRec it;
            TSzelvSzakaszRec s;
            if (!GetContourItem(kr.FirstItem + m, it) || it.Segment < 1 ||
                it.Segment > geo.SegmentCount || !GetSegment(geo.FirstSegment + it.Segment - 1, s))
              continue;
            const bool sel = selection && selected(it.Segment - 1);
            SetPen(d, sel ? pal.Selected : pal.Outline, sel ? pal.SelectedPenWidth : 1);
            drawSegment(s);
          }
        }
      }
      if (selection) {
        SetPen(d, pal.Selected, pal.SelectedPenWidth);
        for (int32_t k = 0; k < geo.SegmentCount; ++k) {
          TSzelvSzakaszRec s;
          if (selected(k) && GetSegment(geo.FirstSegment + k, s)) drawSegment(s);
        }
      }
    } else {
      std::vector<std::vector<TPoint2D>> straightWalls;
      for (int32_t k = 0; k < geo.SegmentCount; ++k) {
        TSzelvSzakaszRec s;
        if (!GetSegment(geo.FirstSegment + k, s) || s.T1 == 0 || s.T2 == 0) continue;
        if (wallFilter != 0 && wallFilter != k + 1) continue;
        const bool sel = selection && selected(k);
        if (fill) {
          SetPen(d, pal.Outline, 1);
          SetBrush(d, sel ? pal.SelectedFill : pal.WallFill, pal.WallFillStyle);
        } else {
          SetPen(d, sel ? pal.Selected : pal.Outline, sel ? pal.SelectedPenWidth : 1);
        }
        if (!s.Arc) {
          TVector2 c[5];
          WallCorners({s.Y1, s.Z1}, {s.Y2, s.Z2}, targetY, targetZ, rotationDeg, originY, originZ,
                      s.T1, s.T2, c);
          std::vector<TPoint2D> poly;
          for (int m = 0; m < 5; ++m) poly.push_back({c[m].x, c[m].y});
          if (fill) d.Polygon(4, poly.data());
          else d.Polyline(5, poly.data());
          straightWalls.push_back(std::move(poly));
          continue;
        }
        double r, a1, a2;
        int32_t n;
        ArcParameters({s.Y1, s.Z1}, {s.Y2, s.Z2}, d.PixelLengthX, std::max(s.T1, s.T2),
                      {s.CY, s.CZ}, r, a1, a2, n);
        auto at = [&](double rr, double a) { return place(s.CY + rr * std::cos(a), s.CZ + rr * std::sin(a)); };
        for (int32_t m = 0; m < n; ++m) {
          const double b1 = a1 + (a2 - a1) * m / n, b2 = a1 + (a2 - a1) * (m + 1) / n;
          const double t1 = s.T1 + (double(s.T2) - s.T1) * m / n;
          const double t2 = s.T1 + (double(s.T2) - s.T1) * (m + 1) / n;
          const TPoint2D q[4] = {at(r - t1 / 2, b1), at(r + t1 / 2, b1), at(r + t2 / 2, b2),
                                 at(r - t2 / 2, b2)};
          if (fill) {
            // The piece is filled without its radial seams, which would show as stripes.
            const TPen pen = d.Pen;
            SetPen(d, d.Brush.Color, 1);
            d.Polygon(4, q);
            SetPen(d, pen.Color, pen.Width);
          }
          line(q[0], q[3]);
          line(q[1], q[2]);
          if (m == 0) line(q[0], q[1]);
          if (m == n - 1) line(q[2], q[3]);
        }
      }
      if (fill) {
        SetPen(d, pal.Outline, 1);
        for (const auto& poly : straightWalls) d.Polyline(5, poly.data());
        for (int32_t c = 0; c < geo.ContourCount; ++c) {
          TSzelvKonturRec kr;
          if (!GetContour(geo.FirstContour + c, kr) ||
              (kr.Kind != kContourCell && kr.Kind != kContourCellInside))
            continue;
          std::vector<TPoint2D> starts, ends;
          for (int32_t m = 0; m < kr.ItemCount; ++m) {
            TSzelvKonturElemRec it;
            TSzelvSzakaszRec s;
            if (!GetContourItem(kr.FirstItem + m, it) || it.Segment < 1 ||
                it.Segment > geo.SegmentCount || !GetSegment(geo.FirstSegment + it.Segment - 1, s))
              continue;
            const bool sel = selection && selected(it.Segment - 1);
            SetPen(d, sel ? pal.Selected : cellColor, 1, sel ? TPenStyle::psSolid : pal.CellLineStyle);
            std::vector<TPoint2D> pts = segmentPoints(s, 0);
            for (size_t k = 0; k + 1 < pts.size(); ++k) line(pts[k], pts[k + 1]);
            if (it.Direction == 2) std::reverse(pts.begin(), pts.end());
            starts.push_back(pts.front());
            ends.push_back(pts.back());
          }
          SetPen(d, cellColor, 1, pal.CellLineStyle);
          for (size_t m = 0; m < starts.size(); ++m) line(ends[m], starts[(m + 1) % starts.size()]);
        }
      }
    }
  }

  if (flags & kDrawStressPoints) {
    const int n = std::min<int>(rec.StressPointCount, kMaxStressPoints);
    SetLabelFont(d, pal, pal.StressPointText);
    for (int k = 1; k <= n; ++k) {
      const TPoint2D p = place(rec.StressPoints[k - 1].y, rec.StressPoints[k - 1].z);
      SetPen(d, pal.StressPoint, 1);
      SetBrush(d, pal.StressPoint, TBrushStyle::bsSolid);
      d.FillRect(d.OffsetWorldX(-2, p.x), d.OffsetWorldY(-2, p.y), d.OffsetWorldX(2, p.x),
                 d.OffsetWorldY(2, p.y));
      if ((flags & kDrawSelectedStressPoints) && k >= 2 && IsStressPointSelected(k)) {
        SetPen(d, pal.Selected, 1);
        const TPoint2D f[5] = {{d.OffsetWorldX(-4, p.x), d.OffsetWorldY(-4, p.y)},
                               {d.OffsetWorldX(4, p.x), d.OffsetWorldY(-4, p.y)},
                               {d.OffsetWorldX(4, p.x), d.OffsetWorldY(4, p.y)},
                               {d.OffsetWorldX(-4, p.x), d.OffsetWorldY(4, p.y)},
                               {d.OffsetWorldX(-4, p.x), d.OffsetWorldY(-4, p.y)}};
        d.Polyline(5, f);
      }
      if (flags & kDrawStressPointNumbers) {
        d.SetTextAlign(0, 8);
        d.TextOut(std::to_string(k), d.OffsetWorldX(3, p.x), d.OffsetWorldY(2, p.y), 0);
      }
    }
  }

  if ((flags & kDrawPrincipalAxes) && GetGeometryHeader(rec.GeomIndex, geo)) {
    float yc, zc, i1, i2, alpha;
    SectionPropertiesOf(*this, i, rec, yc, zc, i1, i2, alpha);  // the width and height as the geometry gives them
    const double k = 0.6 * std::max(double(rec.Width), double(rec.Height));  // copies: packed fields
    const TPoint2D c = place(yc, zc);
    SetPen(d, pal.PrincipalAxis, 1, TPenStyle::psDot);
    SetLabelFont(d, pal, pal.PrincipalAxis);
    for (int axis = 0; axis < 2; ++axis) {
      const double a = (alpha + axis * 90.0) * kPi / 180;  // alpha comes in degrees
      const TPoint2D e = place(yc + k * std::cos(a), zc + k * std::sin(a));
      const TPoint2D b = place(yc - k * std::cos(a), zc - k * std::sin(a));
      line(b, c);
      line(c, e);
      d.TextOut(axis == 0 ? "1" : "2", e.x, e.y, 0);
    }
  }
}
