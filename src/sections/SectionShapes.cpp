// Builders of the standard section shapes with closed-form properties.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sections/SectionTorsion.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFourPiSquared = 39.478417604357434478;

TSzelvSzakaszRec Line(double y1, double z1, double y2, double z2, double t1, double t2,
                      uint8_t inContour) {
  TSzelvSzakaszRec s{};
  s.Y1 = float(y1);
  s.Z1 = float(z1);
  s.Y2 = float(y2);
  s.Z2 = float(z2);
  s.T1 = float(t1);
  s.T2 = float(t2);
  s.InContour = inContour;
  return s;
}

TSzelvenyRec NewRecord(uint8_t family, uint8_t classCode) {
  TSzelvenyRec r;
  std::memset(&r, 0, sizeof r);
  r.Family = family;
  r.ClassCode = classCode;
  r.StressPointCount = 1;
  return r;
}

void SetProps(TSzelvenyRec& r, const TShapeProps& p) {
  r.A = p.A;
  r.It = p.It;
  r.Iy = p.Iy;
  r.Iz = p.Iz;
  r.Iyz = p.Iyz;
}

// The four edges of a w x h rectangle centred at (cy, cz), counter-clockwise.
void AddRectEdges(double cy, double cz, double w, double h, TGrSzelvSzakaszA& segs) {
  const double y0 = cy - w / 2, y1 = cy + w / 2, z0 = cz - h / 2, z1 = cz + h / 2;
  segs.push_back(Line(y0, z0, y1, z0, 0, 0, 1));
  segs.push_back(Line(y1, z0, y1, z1, 0, 0, 1));
  segs.push_back(Line(y1, z1, y0, z1, 0, 0, 1));
  segs.push_back(Line(y0, z1, y0, z0, 0, 0, 1));
}

std::vector<uint16_t> Numbers(uint16_t first, uint16_t n) {
  std::vector<uint16_t> v(n);
  for (uint16_t k = 0; k < n; ++k) v[k] = uint16_t(first + k);
  return v;
}

}  // namespace

TShapeProps RectangleProperties(double b, double a, bool negate) {
  TShapeProps p;
  p.A = a * b;
  p.Iy = b * a * a * a / 12;
  p.Iz = a * b * b * b / 12;
  const double l = std::max(a, b), s = std::min(a, b);
  if (s > 0 && l / s > 8) p.It = l * s * s * s / 3;
  else if (p.Iy + p.Iz > 0) p.It = std::pow(p.A, 4) / (p.Iy + p.Iz) / kFourPiSquared;
  if (negate) {
    p.A = -p.A;
    p.Iy = -p.Iy;
    p.Iz = -p.Iz;
  }
  return p;
}

TShapeProps CircleProperties(double d, bool negate) {
  TShapeProps p;
  p.A = kPi * d * d / 4;
  p.It = kPi * std::pow(d, 4) / 32;
  p.Iy = p.Iz = kPi * std::pow(d, 4) / 64;
  if (negate) {
    p.A = -p.A;
    p.Iy = -p.Iy;
    p.Iz = -p.Iz;
  }
  return p;
}

TShapeProps RingProperties(double D, double d) {
  TShapeProps p;
  p.A = kPi * (D * D - d * d) / 4;
  p.It = kPi * (std::pow(D, 4) - std::pow(d, 4)) / 32;
  p.Iy = p.Iz = kPi * (std::pow(D, 4) - std::pow(d, 4)) / 64;
  return p;
}

TShapeProps ThreeRectangleProperties(double a, double b, double c, double d, double e, double f,
                                     double& yc, double& zc) {
  const double W = d + e + f;
  const double A = (a + c) * W + b * e;
  zc = (c * W * (a + b + c / 2) + b * e * (a + b / 2) + a * W * a / 2) / A;
  yc = (c * W * W / 2 + b * e * (f + e / 2) + a * W * W / 2) / A;
  struct R {
    double w, h, y, z;
  } rects[3] = {{W, c, W / 2, a + b + c / 2}, {e, b, f + e / 2, a + b / 2}, {W, a, W / 2, a / 2}};
  TShapeProps p;
  for (const R& r : rects) {
    if (r.h <= 0) continue;
    const TShapeProps k = RectangleProperties(r.w, r.h, false);
    p.A += k.A;
    p.It += k.It;
    p.Iy += k.Iy + k.A * (r.z - zc) * (r.z - zc);
    p.Iz += k.Iz + k.A * (r.y - yc) * (r.y - yc);
    p.Iyz += k.A * (r.y - yc) * (r.z - zc);
  }
  return p;
}

void SetRectStressPoints(TSzelvenyRec& rec) {
  const float b = float(rec.Width), h = float(rec.Height);
  std::memset(rec.StressPoints, 0, sizeof rec.StressPoints);
  rec.StressPoints[0] = {0, 0};
  rec.StressPoints[1] = {-b / 2, h / 2};
  rec.StressPoints[2] = {b / 2, h / 2};
  rec.StressPoints[3] = {b / 2, -h / 2};
  rec.StressPoints[4] = {-b / 2, -h / 2};
  rec.StressPointCount = 5;
}

void TSzelvenyList::WallProperties(const TGrSzelvSzakaszA& segs, double& A, double& It, double& Iy,
                                   double& Iz, double& Iyz) const {
  A = It = Iy = Iz = Iyz = 0;
  std::vector<TThinWall> walls;
  for (const TSzelvSzakaszRec& s : segs)
    if (s.T1 > 0 && s.T2 > 0) walls.push_back({s.Y1, s.Z1, s.Y2, s.Z2, s.T1});
  It = ThinWallsTorsion(walls);
  for (const TSzelvSzakaszRec& s : segs) {
    if (!(s.T1 > 0 && s.T2 > 0)) continue;
    const double dy = double(s.Y2) - s.Y1, dz = double(s.Z2) - s.Z1;
    const double L = std::hypot(dy, dz);
    const double ym = (double(s.Y1) + s.Y2) / 2, zm = (double(s.Z1) + s.Z2) / 2;
    const TShapeProps k = RectangleProperties(L, s.T1, false);
    double iy = k.Iy, iz = k.Iz, iyz = 0;
    const double phi = std::atan2(dz, dy);
    if (phi != 0) RotatePartInertia(k.Iy, k.Iz, 0, phi, iy, iz, iyz);
    A += k.A;
    Iy += iy + k.A * zm * zm;
    Iz += iz + k.A * ym * ym;
    Iyz += iyz + k.A * ym * zm;
  }
}

int32_t TSzelvenyList::AppendShape(
    TSzelvenyRec& rec, uint8_t kind, const TGrSzelvSzakaszA& segs,
    const std::vector<std::pair<uint8_t, std::vector<uint16_t>>>& contours, bool singlePart) {
  TSzelvGeomRec g{};
  g.Kind = kind;
  g.FirstSegment = int32_t(segments_.Count() + 1);
  g.SegmentCount = uint16_t(segs.size());
  g.FirstPart = int32_t(parts_.Count() + 1);
  g.PartCount = 0;
  g.FirstContour = int32_t(contours_.Count() + 1);
  g.ContourCount = uint16_t(contours.size());
  for (const TSzelvSzakaszRec& s : segs) {
    segments_.Append(&s);
    segFlags_.Add(DefaultNewRecordFlags);
  }
  for (const auto& [ckind, numbers] : contours) {
    TSzelvKonturRec c{};
    c.FirstItem = int32_t(items_.Count() + 1);
    c.ItemCount = uint16_t(numbers.size());
    c.Kind = ckind;
    for (uint16_t n : numbers) {
      const TSzelvKonturElemRec it{n, 1};
      items_.Append(&it);
    }
    contours_.Append(&c);
  }
  rec.GeomIndex = int32_t(directory_.Append(&g));
  const int32_t index = Count() + 1;
  PutSection(index, rec);
  if (singlePart) MakeSinglePart(index);
  InvalidateGraph(index);
  return index;
}

void TSzelvenyList::AddThinPlate(bool singlePart, uint8_t classCode, double t, double l) {
  if (!(t > 0 && l > 0 && l > t)) return;
  TSzelvenyRec r = NewRecord(kFamilyRectangle, classCode);
  SetProps(r, RectangleProperties(l, t, false));
  r.Width = l;
  r.Height = t;
  r.B = t;
  r.H = l;
  r.CentroidLeft = l / 2;
  r.CentroidBottom = t / 2;
  AppendShape(r, kGeomComposed, {Line(-l / 2, 0, l / 2, 0, t, t, 0)}, {}, singlePart);
}

void TSzelvenyList::AddRectangle(uint8_t hole, bool singlePart, double a, double b) {
  if (!(a > 0 && b > 0)) return;
  TSzelvenyRec r = NewRecord(kFamilyRectangle, 0);
  SetProps(r, RectangleProperties(b, a, hole != 0));
  r.Width = b;
  r.Height = a;
  r.B = a;
  r.H = b;
  r.CentroidLeft = b / 2;
  r.CentroidBottom = a / 2;
  TGrSzelvSzakaszA segs;
  AddRectEdges(0, 0, b, a, segs);
  AppendShape(r, kGeomSolid, segs, {{hole ? kContourHole : kContourOutline, Numbers(1, 4)}},
              singlePart);
}

void TSzelvenyList::AddCircle(uint8_t hole, bool withStressPoints, uint8_t classCode,
                              bool singlePart, double d) {
  if (!(d > 0)) return;
  TSzelvenyRec r = NewRecord(kFamilyCircle, classCode);
  SetProps(r, CircleProperties(d, hole != 0));
  r.Width = r.Height = r.B = r.H = d;
  r.CentroidLeft = r.CentroidBottom = d / 2;
  const float R = float(d / 2);
  if (withStressPoints) {
    const TStressPoint pts[5] = {{0, 0}, {0, R}, {R, 0}, {0, -R}, {-R, 0}};
    std::memcpy(r.StressPoints, pts, sizeof pts);
    r.StressPointCount = 5;
  }
  const double p[5][2] = {{d / 2, 0}, {0, d / 2}, {-d / 2, 0}, {0, -d / 2}, {d / 2, 0}};
  TGrSzelvSzakaszA segs;
  for (int k = 0; k < 4; ++k) {
    TSzelvSzakaszRec s = Line(p[k][0], p[k][1], p[k + 1][0], p[k + 1][1], 0, 0, 1);
    s.Arc = 1;
    segs.push_back(s);
  }
  AppendShape(r, kGeomSolid, segs, {{hole ? kContourHole : kContourOutline, Numbers(1, 4)}},
              singlePart);
}

void TSzelvenyList::AddTube(bool singlePart, uint8_t classCode, double t, double D) {
  if (!(t > 0 && D > 0 && D > 2 * t)) return;
  TSzelvenyRec r = NewRecord(kFamilyTube, classCode);
  SetProps(r, RingProperties(D, D - 2 * t));
  r.Width = r.Height = r.B = r.H = D;
  r.WebThickness = r.FlangeThickness = t;
  r.CentroidLeft = r.CentroidBottom = D / 2;
  const float R = float(D / 2);
  const TStressPoint pts[5] = {{0, 0}, {0, R}, {R, 0}, {0, -R}, {-R, 0}};
  std::memcpy(r.StressPoints, pts, sizeof pts);
  r.StressPointCount = 5;
  const double rm = D / 2 - t / 2;
  const double unit[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  TGrSzelvSzakaszA segs;
  for (int k = 0; k < 4; ++k) {
    TSzelvSzakaszRec s =
        Line(unit[k][0] * rm, unit[k][1] * rm, unit[k + 1][0] * rm, unit[k + 1][1] * rm, t, t, 1);
    s.Arc = 1;
    segs.push_back(s);
  }
  AppendShape(r, kGeomComposed, segs, {{kContourCellInside, Numbers(1, 4)}}, singlePart);
}

void TSzelvenyList::AddSolidI(bool singlePart, double a, double b, double c, double d, double e,
                              double f) {
  if (!(b > 0 && e > 0 && a >= 0 && c >= 0 && d >= 0 && f >= 0 && a + c > 0 && d + f > 0)) return;
  uint8_t family;
  if (a != 0 && c != 0 && d != 0 && f != 0) family = kFamilyI;
  else if ((d != 0 && f != 0) || (a != 0 && c != 0))
    family = (d == 0 || f == 0) ? kFamilyChannel : kFamilyT;
  else family = kFamilyAngle;
  const double W = d + e + f;
  double yc, zc;
  const TShapeProps p = ThreeRectangleProperties(a, b, c, d, e, f, yc, zc);
  TSzelvenyRec r = NewRecord(family, 0);
  SetProps(r, p);
  r.Width = r.B = W;
  r.Height = r.H = a + b + c;
  r.WebThickness = e;
  r.FlangeThickness = std::max(a, c);
  r.CentroidLeft = yc;
  r.CentroidBottom = zc;
  TGrSzelvSzakaszA segs;
  std::vector<std::pair<uint8_t, std::vector<uint16_t>>> contours;
  auto rect = [&](double w, double h, double y, double z) {
    const uint16_t first = uint16_t(segs.size() + 1);
    AddRectEdges(y - yc, z - zc, w, h, segs);
    contours.push_back({kContourOutline, Numbers(first, 4)});
  };
  if (a > 0) rect(W, a, W / 2, a / 2);
  rect(e, b, f + e / 2, a + b / 2);
  if (c > 0) rect(W, c, W / 2, a + b + c / 2);
  AppendShape(r, kGeomSolid, segs, contours, singlePart);
}

void TSzelvenyList::AddThinI(bool singlePart, uint8_t classCode, double s, double t, double h,
                             double w) {
  if (!(w > 0 && h > 0 && t > 0 && s > 0)) return;
  const double q = w / 2, r2 = t / 2, k = h / 2;
  const TGrSzelvSzakaszA segs = {
      Line(-q, k - r2, 0, k - r2, t, t, 0),     Line(0, k - r2, q, k - r2, t, t, 0),
      Line(q, k - r2, 0, k - t, 0, 0, 0),       Line(0, k - t, 0, t - k, s, s, 0),
      Line(0, t - k, q, r2 - k, 0, 0, 0),       Line(q, r2 - k, 0, r2 - k, t, t, 0),
      Line(0, r2 - k, -q, r2 - k, t, t, 0)};
  TSzelvenyRec r = NewRecord(kFamilyI, classCode);
  TShapeProps p;
  WallProperties(segs, p.A, p.It, p.Iy, p.Iz, p.Iyz);
  SetProps(r, p);
  r.Iw = (h - t) * (h - t) * p.Iz / 4;
  r.Width = r.B = w;
  r.Height = r.H = h;
  r.WebThickness = s;
  r.FlangeThickness = t;
  r.CentroidLeft = w / 2;
  r.CentroidBottom = h / 2;
  SetRectStressPoints(r);
  AppendShape(r, kGeomComposed, segs, {}, singlePart);
}

void TSzelvenyList::AddThinBox(bool singlePart, uint8_t classCode, double ts, double tb, double h,
                               double w) {
  if (!(w > 0 && h > 0 && tb > 0 && ts > 0 && w > 2 * ts && h > 2 * tb)) return;
  const double W2 = w / 2, H2 = h / 2;
  TGrSzelvSzakaszA segs;
  if (classCode == 3) {
    const double zt = H2 - tb / 2, zb = tb / 2 - H2, yl = ts / 2 - W2, yr = W2 - ts / 2;
    segs.push_back(Line(W2, zt, -W2, zt, tb, tb, 1));
    segs.push_back(Line(-W2, zt, yl, H2 - tb, 0, 0, 1));
    segs.push_back(Line(yl, H2 - tb, yl, tb - H2, ts, ts, 1));
    segs.push_back(Line(yl, tb - H2, -W2, zb, 0, 0, 1));
    segs.push_back(Line(-W2, zb, W2, zb, tb, tb, 1));
    segs.push_back(Line(W2, zb, yr, tb - H2, 0, 0, 1));
    segs.push_back(Line(yr, tb - H2, yr, H2 - tb, ts, ts, 1));
    segs.push_back(Line(yr, H2 - tb, W2, zt, 0, 0, 1));
  } else {
    const double yr = W2 - ts / 2, yl = ts / 2 - W2, zt = H2 - tb / 2, zb = tb / 2 - H2;
    segs.push_back(Line(yr, zt, yl, zt, tb, tb, 1));
    segs.push_back(Line(yl, zt, yl, zb, ts, ts, 1));
    segs.push_back(Line(yl, zb, yr, zb, tb, tb, 1));
    segs.push_back(Line(yr, zb, yr, zt, ts, ts, 1));
  }
  TSzelvenyRec r = NewRecord(kFamilyBox, classCode);
  TShapeProps p;
  WallProperties(segs, p.A, p.It, p.Iy, p.Iz, p.Iyz);
  const double Wm = w - ts, Hm = h - tb;
  p.It += 4 * (Wm * Hm) * (Wm * Hm) / (2 * (Wm / tb + Hm / ts));
  SetProps(r, p);
  r.Width = r.B = w;
  r.Height = r.H = h;
  r.WebThickness = tb;
  r.FlangeThickness = ts;
  r.CentroidLeft = w / 2;
  r.CentroidBottom = h / 2;
  SetRectStressPoints(r);
  AppendShape(r, kGeomComposed, segs,
              {{kContourCellInside, Numbers(1, uint16_t(segs.size()))}}, singlePart);
}

void TSzelvenyList::AddPolygon(int32_t n, const TStressPoint* points, float& zc, float& yc,
                               uint8_t kind) {
  zc = yc = 0;
  if (n <= 3 || !points) return;
  std::vector<TStressPoint> p(points, points + n);
  const TPolygonProps pp = PolygonProperties(p);
  double ymin = p[0].y, ymax = p[0].y, zmin = p[0].z, zmax = p[0].z;
  for (const auto& q : p) {
    ymin = std::min<double>(ymin, q.y);
    ymax = std::max<double>(ymax, q.y);
    zmin = std::min<double>(zmin, q.z);
    zmax = std::max<double>(zmax, q.z);
  }
  const double sign = kind == kContourHole ? -1 : 1;
  TSzelvenyRec r = NewRecord(kFamilyGeneral, 0);
  r.A = sign * pp.A;
  r.Iy = sign * pp.Iy;
  r.Iz = sign * pp.Iz;
  r.Iyz = sign * pp.Iyz;
  r.It = pp.It;
  r.Width = r.B = ymax - ymin;
  r.Height = r.H = zmax - zmin;
  r.CentroidLeft = pp.yc - ymin;
  r.CentroidBottom = pp.zc - zmin;
  yc = float(pp.yc);
  zc = float(pp.zc);
  TGrSzelvSzakaszA segs;
  for (int32_t k = 0; k + 1 < n; ++k)
    segs.push_back(Line(p[k].y - pp.yc, p[k].z - pp.zc, p[k + 1].y - pp.yc, p[k + 1].z - pp.zc, 0,
                        0, 1));
  AppendShape(r, kGeomSolid, segs, {{kind, Numbers(1, uint16_t(n - 1))}}, true);
}
