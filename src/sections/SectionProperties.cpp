// Geometric properties of a section, from its parts or its solid contours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "sections/SectionTorsion.h"
#include "sections/SectionValues.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kFourPiSquared = 39.478417604357434478;
constexpr int kMaxCellPoints = 100;

bool IsConvex(const std::vector<TStressPoint>& p) {
  const size_t n = p.size() - 1;  // vertices; the last point repeats the first
  double remembered = 0;
  for (size_t k = 0; k < n; ++k) {
    const TStressPoint& a = p[k];
    const TStressPoint& b = p[(k + 1) % n];
    const TStressPoint& c = p[(k + 2) % n];
    const double cr = (double(b.y) - a.y) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.y) - a.y);
    if (cr * remembered < 0) return false;
    if (cr != 0) remembered = cr;
    if (std::fabs(remembered) < 1e-6) remembered = 0;
  }
  return true;
}

}  // namespace

void TSzelvenyList::RotatePartInertia(double iy, double iz, double iyz, double theta, double& iy2,
                                      double& iz2, double& iyz2) {
  // Keeps the principal-axis computation away from its degenerate case.
  if (iy != 0 && std::fabs((iy - iz) / iy) < 1e-8) iy *= 1.0000001;
  const double c = std::cos(theta), s = std::sin(theta);
  iy2 = iy * c * c + 2 * iyz * s * c + iz * s * s;
  iz2 = iy * s * s - 2 * iyz * s * c + iz * c * c;
  iyz2 = iyz * std::cos(2 * theta) - (iy - iz) / 2 * std::sin(2 * theta);
}

TSzelvenyList::TPolygonProps TSzelvenyList::PolygonProperties(std::vector<TStressPoint>& p) {
  TPolygonProps r{};
  if (p.size() < 2) return r;
  const size_t n = p.size() - 1;
  double S = 0;
  for (size_t k = 0; k < n; ++k) S += (double(p[k].y) - p[k + 1].y) * (double(p[k].z) + p[k + 1].z);
  if (S < 0) std::reverse(p.begin(), p.end());
  double A = 0, Qz = 0, Qy = 0, Jy = 0, Jz = 0, Jyz = 0;
  for (size_t k = 0; k < n; ++k) {
    const double y0 = p[k].y, z0 = p[k].z, y1 = p[k + 1].y, z1 = p[k + 1].z;
    A += (y0 - y1) * (z0 + z1) / 2;
    Qz += (z0 * z0 + z0 * z1 + z1 * z1) * (y0 - y1) / 6;
    Qy += (y0 * y0 + y0 * y1 + y1 * y1) * (z1 - z0) / 6;
    Jy += (z0 * z0 * z0 + z0 * z0 * z1 + z0 * z1 * z1 + z1 * z1 * z1) * (y0 - y1) / 12;
    Jz += (y0 * y0 * y0 + y0 * y0 * y1 + y0 * y1 * y1 + y1 * y1 * y1) * (z1 - z0) / 12;
    Jyz += ((9 * z0 * z0 + 6 * z0 * z1 + 3 * z1 * z1) * y0 + (3 * z0 * z0 + 6 * z0 * z1 + 9 * z1 * z1) * y1) *
           (y0 - y1) / 72;
  }
  r.A = A;
  if (A == 0) return r;  // a contour without area contributes nothing
  r.yc = Qy / A;
  r.zc = Qz / A;
  r.Iy = Jy - A * r.zc * r.zc;
  r.Iz = Jz - A * r.yc * r.yc;
  r.Iyz = Jyz - A * r.yc * r.zc;
  r.It = (IsConvex(p) && r.Iy + r.Iz != 0) ? std::pow(A, 4) / (r.Iy + r.Iz) / kFourPiSquared : 0;
  return r;
}

void TSzelvenyList::ComputeProperties(int32_t i, float& yc, float& zc, float& i1, float& i2,
                                      float& alpha) {
  TSzelvenyRec rec, stored;
  if (!SectionPropertiesOf(*this, i, rec, yc, zc, i1, i2, alpha) || !GetSection(i, stored)) return;
  if (std::memcmp(&rec, &stored, sizeof rec) != 0) PutSection(i, rec);
}

std::vector<TSolidPiece> SolidPiecesOf(const TSzelvenyList& list, int32_t i) {
  std::vector<TSolidPiece> pieces;
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!list.GetSection(i, rec) || !list.GetGeometryHeader(rec.GeomIndex, g)) return pieces;
  for (int32_t k = 0; k < g.ContourCount; ++k) {
    TSzelvKonturRec c;
    if (!list.GetContour(g.FirstContour + k, c) || (c.Kind != kContourOutline && c.Kind != kContourHole)) continue;
    TSolidPiece piece;
    piece.Hole = c.Kind == kContourHole;
    int arcs = 0;
    bool oneCircle = true;
    for (int32_t m = 0; m < c.ItemCount; ++m) {
      TSzelvKonturElemRec e;
      TSzelvSzakaszRec s;
      if (!list.GetContourItem(c.FirstItem + m, e) || e.Segment < 1 || e.Segment > g.SegmentCount ||
          !list.GetSegment(g.FirstSegment + e.Segment - 1, s))
        return {};
      const TStressPoint start = e.Direction == 2 ? TStressPoint{s.Y2, s.Z2} : TStressPoint{s.Y1, s.Z1};
      if (s.Arc) {
        const double r = std::hypot(double(start.y) - s.CY, double(start.z) - s.CZ);
        if (arcs == 0) {
          piece.CentreY = s.CY, piece.CentreZ = s.CZ, piece.Radius = r;
        } else if (std::fabs(s.CY - piece.CentreY) > 1e-6 * r || std::fabs(s.CZ - piece.CentreZ) > 1e-6 * r ||
                   std::fabs(r - piece.Radius) > 1e-5 * r) {
          oneCircle = false;
        }
        ++arcs;
      }
      piece.Points.push_back(start);
    }
    if (arcs > 0) {
      // A contour of arcs about one centre is a circle; arcs mixed with
      // straight sides are beyond the rules.
      piece.Arcs = true;
      if (arcs != c.ItemCount || !oneCircle) piece.Radius = 0;
      piece.Points.clear();
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool SectionPropertiesOf(TSzelvenyList& list, int32_t i, TSzelvenyRec& rec, float& yc, float& zc, float& i1,
                         float& i2, float& alpha) {
  yc = zc = i1 = i2 = alpha = 0;
  TSzelvGeomRec g;
  if (!list.GetSection(i, rec)) return false;
  if (!list.GetGeometryHeader(rec.GeomIndex, g)) return true;  // nothing to compute from: as stored
  double ymin, zmin, ymax, zmax;
  list.GetBounds(i, ymin, zmin, ymax, zmax);

  if (g.PartCount == 0) {
    yc = float(rec.CentroidLeft);
    zc = float(rec.CentroidBottom);
    PrincipalInertia(float(rec.Iy), float(rec.Iz), float(-rec.Iyz), i1, i2, alpha);
    if (rec.StressPointCount == 0) {
      std::memset(rec.StressPoints, 0, sizeof rec.StressPoints);
      rec.StressPointCount = 1;
    }
    return true;
  }

  double sA = 0, sIt = 0, sIy = 0, sIz = 0, sIyz = 0, sAz = 0, sAy = 0, solidIt = 0;
  if (g.Kind == kGeomComposed) {
    for (int32_t k = 0; k < g.PartCount; ++k) {
      TSzelvReszRec p;
      if (!list.GetPart(g.FirstPart + k, p)) continue;
      double iy, iz, iyz;
      TSzelvenyList::RotatePartInertia(p.Iy, p.Iz, p.Iyz, p.Rotation, iy, iz, iyz);
      const double y = p.Y, z = p.Z;
      sA += p.A;
      sIt += p.It;
      sIy += iy + p.A * z * z;
      sIz += iz + p.A * y * y;
      sIyz += iyz + p.A * y * z;
      sAz += p.A * z;
      sAy += p.A * y;
    }
  } else if (g.Kind == kGeomSolid) {
    list.InvalidateGraph(i);
    SetArcDivisionAngle(5.0);
    TSzelvenyGraph graph = list.GetGraph(i);
    RestoreArcDivisionAngle();
    list.InvalidateGraph(i);  // the next drawing rebuilds it with the normal division
    auto add = [&](std::vector<TStressPoint>& poly, double sign) {
      const TSzelvenyList::TPolygonProps r = TSzelvenyList::PolygonProperties(poly);
      sA += sign * r.A;
      sIt += sign * r.It;
      sIy += sign * (r.Iy + r.A * r.zc * r.zc);
      sIz += sign * (r.Iz + r.A * r.yc * r.yc);
      sIyz += sign * (r.Iyz + r.A * r.yc * r.zc);
      sAz += sign * r.A * r.zc;
      sAy += sign * r.A * r.yc;
    };
    for (auto& poly : graph.Outlines) add(poly, 1);
    for (auto& poly : graph.Holes) add(poly, -1);
    solidIt = SolidTorsionConstant(SolidPiecesOf(list, i), sA);
    if (solidIt == 0) {
      // Pieces that merge into one (plates laid side by side make a thicker
      // plate) are taken as the region they make.
      std::vector<TSolidPiece> region;
      auto piece = [&region](const std::vector<TStressPoint>& poly, bool hole) {
        TSolidPiece p;
        p.Hole = hole;
        p.Points.assign(poly.begin(), poly.size() > 1 ? poly.end() - 1 : poly.end());  // not closed
        region.push_back(std::move(p));
      };
      for (const auto& poly : graph.Outlines) piece(poly, false);
      for (const auto& poly : graph.Holes) piece(poly, true);
      solidIt = SolidTorsionConstant(region, sA);
    }
  }

  const double cy = sA != 0 ? sAy / sA : 0;
  const double cz = sA != 0 ? sAz / sA : 0;
  rec.Width = rec.B = ymax - ymin;
  rec.Height = rec.H = zmax - zmin;
  rec.CentroidLeft = cy - ymin;
  rec.CentroidBottom = cz - zmin;
  rec.A = sA;
  rec.Iy = sIy - sA * cz * cz;
  rec.Iz = sIz - sA * cy * cy;
  rec.Iyz = sIyz - sA * cy * cz;
  yc = float(cy);
  zc = float(cz);
  PrincipalInertia(float(rec.Iy), float(rec.Iz), float(-rec.Iyz), i1, i2, alpha);
  rec.StressPoints[0] = {yc, zc};

  if (g.Kind == kGeomComposed) {
    double it = sIt;
    for (int32_t k = 0; k < g.ContourCount; ++k) {
      TSzelvKonturRec c;
      if (!list.GetContour(g.FirstContour + k, c) || c.Kind != kContourCell) continue;
      if (2 * c.ItemCount + 1 > kMaxCellPoints) continue;  // beyond the cell size the sum is made for
      std::vector<TStressPoint> pts;
      double sOverT = 0;
      bool usable = true;
      for (int32_t m = 0; m < c.ItemCount; ++m) {
        TSzelvKonturElemRec e;
        TSzelvSzakaszRec s;
        if (!list.GetContourItem(c.FirstItem + m, e) || e.Segment < 1 || e.Segment > g.SegmentCount ||
            !list.GetSegment(g.FirstSegment + e.Segment - 1, s)) {
          usable = false;
          break;
        }
        TStressPoint a{s.Y1, s.Z1}, b{s.Y2, s.Z2};
        if (e.Direction == 2) std::swap(a, b);
        pts.push_back(a);
        pts.push_back(b);
        if (s.T1 <= 0) {
          usable = false;  // a wall without thickness has no shear flow term
          break;
        }
        sOverT += std::hypot(double(s.Y2) - s.Y1, double(s.Z2) - s.Z1) / s.T1;
      }
      if (!usable || pts.empty() || sOverT <= 0) continue;
      pts.push_back(pts.front());
      double ac = 0;
      for (size_t q = 0; q + 1 < pts.size(); ++q)
        ac += (double(pts[q].y) - pts[q + 1].y) * (double(pts[q].z) + pts[q + 1].z) / 2;
      ac = std::fabs(ac);
      it += 4 * ac * ac / sOverT;
    }
    rec.It = it;
  } else if (g.Kind == kGeomSolid) {
    rec.It = solidIt;
  } else {
    rec.It = sIt;
  }
  if (rec.StressPointCount == 0) {
    std::memset(rec.StressPoints, 0, sizeof rec.StressPoints);
    rec.StressPointCount = 1;
  }
  return true;
}
