#include "ProfileShapes.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/stores/PackedFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A corner of a polygon and the radius that rounds it (0 = sharp).
struct Corner {
  double y, z, r;
};

// A straight piece or an arc of an outline, in the order the outline walks
// it; sense +1 walks the arc counter-clockwise about its centre, -1 clockwise.
struct Piece {
  double y1, z1, y2, z2;
  int sense;
  double cy, cz;
};

// The outline of a counter-clockwise polygon with rounded corners. A convex
// corner becomes a counter-clockwise arc, a concave one (a root fillet) a
// clockwise arc; each arc touches both of its edges.
std::vector<Piece> RoundCorners(const std::vector<Corner>& poly) {
  const size_t n = poly.size();
  struct Round {
    double t1y, t1z, t2y, t2z, cy, cz;
    int sense;
  };
  std::vector<Round> rounds(n);
  std::vector<double> inLen(n), outLen(n);
  for (size_t i = 0; i < n; ++i) {
    const Corner& p = poly[i];
    const Corner& a = poly[(i + n - 1) % n];
    const Corner& b = poly[(i + 1) % n];
    double uy = p.y - a.y, uz = p.z - a.z, vy = b.y - p.y, vz = b.z - p.z;
    const double lu = std::hypot(uy, uz), lv = std::hypot(vy, vz);
    if (!(lu > 0 && lv > 0)) throw std::runtime_error("two corners in one place");
    uy /= lu, uz /= lu, vy /= lv, vz /= lv;
    const double cross = uy * vz - uz * vy, dot = uy * vy + uz * vz;
    Round& r = rounds[i];
    r = {p.y, p.z, p.y, p.z, 0, 0, 0};
    if (p.r <= 0 || std::fabs(cross) < 1e-12) continue;
    const double turn = std::atan2(std::fabs(cross), dot);
    const double d = p.r * std::tan(turn / 2);
    r.sense = cross > 0 ? 1 : -1;
    r.t1y = p.y - uy * d, r.t1z = p.z - uz * d;
    r.t2y = p.y + vy * d, r.t2z = p.z + vz * d;
    r.cy = r.t1y - uz * p.r * r.sense, r.cz = r.t1z + uy * p.r * r.sense;
    inLen[i] = outLen[i] = d;
  }
  std::vector<Piece> pieces;
  for (size_t i = 0; i < n; ++i) {
    const Round& r = rounds[i];
    const Round& next = rounds[(i + 1) % n];
    const double edge = std::hypot(poly[(i + 1) % n].y - poly[i].y, poly[(i + 1) % n].z - poly[i].z);
    if (outLen[i] + inLen[(i + 1) % n] > edge * (1 + 1e-9)) throw std::runtime_error("radii do not fit");
    if (r.sense != 0) pieces.push_back({r.t1y, r.t1z, r.t2y, r.t2z, r.sense, r.cy, r.cz});
    if (std::hypot(next.t1y - r.t2y, next.t1z - r.t2z) > 1e-9)
      pieces.push_back({r.t2y, r.t2z, next.t1y, next.t1z, 0, 0, 0});
  }
  return pieces;
}

// Area and first and second moments about the origin of a closed outline,
// arcs divided finely enough that the fillets' chords lose nothing a table
// shows.
struct Moments {
  double A = 0, Sy = 0, Sz = 0, Jyy = 0, Jzz = 0, Jyz = 0;  // ∫y, ∫z, ∫z², ∫y², ∫yz
  double ymin = 1e300, ymax = -1e300, zmin = 1e300, zmax = -1e300;
};

void Integrate(const std::vector<Piece>& outline, double sign, Moments& m) {
  std::vector<std::pair<double, double>> pts;
  for (const Piece& p : outline) {
    if (p.sense == 0) {
      pts.push_back({p.y1, p.z1});
      continue;
    }
    const double r = std::hypot(p.y1 - p.cy, p.z1 - p.cz);
    const double a1 = std::atan2(p.z1 - p.cz, p.y1 - p.cy);
    double sweep = std::atan2(p.z2 - p.cz, p.y2 - p.cy) - a1;
    if (p.sense > 0 && sweep <= 0) sweep += 2 * kPi;
    if (p.sense < 0 && sweep >= 0) sweep -= 2 * kPi;
    const int steps = std::max(8, int(std::ceil(std::fabs(sweep) / (kPi / 2) * 256)));
    for (int k = 0; k < steps; ++k) {
      const double a = a1 + sweep * k / steps;
      pts.push_back({p.cy + r * std::cos(a), p.cz + r * std::sin(a)});
    }
  }
  const size_t n = pts.size();
  for (size_t k = 0; k < n; ++k) {
    const auto [y0, z0] = pts[k];
    const auto [y1, z1] = pts[(k + 1) % n];
    const double c = (y0 * z1 - y1 * z0) * sign;
    m.A += c / 2;
    m.Sy += (y0 + y1) * c / 6;
    m.Sz += (z0 + z1) * c / 6;
    m.Jzz += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12;
    m.Jyy += (z0 * z0 + z0 * z1 + z1 * z1) * c / 12;
    m.Jyz += (y0 * z1 + 2 * y0 * z0 + 2 * y1 * z1 + y1 * z0) * c / 24;
    m.ymin = std::min(m.ymin, y0), m.ymax = std::max(m.ymax, y0);
    m.zmin = std::min(m.zmin, z0), m.zmax = std::max(m.zmax, z0);
  }
}

std::vector<Corner> Rectangle(double b, double h, double r) {
  return {{-b / 2, -h / 2, r}, {b / 2, -h / 2, r}, {b / 2, h / 2, r}, {-b / 2, h / 2, r}};
}

// Where a tapered flange's nominal thickness is measured by default: an I
// section's at a quarter of the flange width from the tip, a channel's
// halfway along the flange from the web's back.
constexpr double kIFlangeMeasure = 0.25;
constexpr double kChannelFlangeMeasure = 0.5;

// A tapered flange's thickness t(y) = tf + slope (ym - y) cubed and
// integrated from y = a to y = c; a parallel flange has slope 0.
double CubeIntegral(double tf, double slope, double ym, double a, double c) {
  auto t = [&](double y) { return tf + slope * (ym - y); };
  if (std::fabs(slope) < 1e-12) return std::pow(tf, 3) * (c - a);
  return (std::pow(t(a), 4) - std::pow(t(c), 4)) / (4 * slope);
}

// Saint-Venant torsion constants of the open rolled shapes: the walls as
// rectangles (tapered flanges integrated across their width) less their free
// ends, plus the fillet at each junction through the diameter of the circle
// inscribed there.
double TorsionI(double h, double b, double tw, double tf, double r, double slope, double ym) {
  const double W = tw / 2, B = b / 2;
  const double tW = tf + slope * (ym - W), tB = tf - slope * (B - ym);
  const double flange = (2 * CubeIntegral(tf, slope, ym, W, B) + tw * std::pow(tW, 3)) / 3 - 0.21 * std::pow(tB, 4);
  const double D = ((r + tw / 2) * (r + tw / 2) + (r + tf) * (r + tf) - r * r) / (2 * r + tf);
  const double alpha = (tw / tf) * (0.145 + 0.1 * r / tf);
  return 2 * flange + (h - 2 * tW) * tw * tw * tw / 3 + 2 * alpha * std::pow(D, 4);
}

// Legs of thickness t1 (running through the corner) and t2 meeting at a
// right angle with a root radius r.
double CornerTerm(double t1, double t2, double r) {
  const double alpha = (t2 / t1) * (0.07 + 0.076 * r / t1);
  const double D = 2 * ((t1 + t2) + 3 * r - std::sqrt(2 * (2 * r + t1) * (2 * r + t2)));
  return alpha * std::pow(D, 4);
}

double TorsionChannel(double h, double b, double tw, double tf, double r) {
  return 2 * (b * tf * tf * tf / 3 - 0.105 * std::pow(tf, 4)) + (h - 2 * tf) * tw * tw * tw / 3 +
         2 * CornerTerm(tf, tw, r);
}

double TorsionAngle(double h, double b, double t, double r) {
  const double c = b - t;
  const double k1 = h * t * t * t * (1.0 / 3 - 0.21 * (t / h) * (1 - std::pow(t / h, 4) / 12));
  const double k2 = c * t * t * t * (1.0 / 3 - 0.105 * (t / c) * (1 - std::pow(t / c, 4) / 192));
  return k1 + k2 + CornerTerm(t, t, r);
}

// Closed hollow sections: the mid-line cell with rounded corners.
double TorsionBox(double h, double b, double t, double ro, double ri) {
  const double rc = (ro + ri) / 2;
  const double p = 2 * ((b - t) + (h - t)) - 2 * rc * (4 - kPi);
  const double Ah = (b - t) * (h - t) - rc * rc * (4 - kPi);
  const double K = 2 * Ah * t / p;
  return t * t * t * p / 3 + 2 * K * Ah;
}

TSzelvSzakaszRec Seg(double y1, double z1, double y2, double z2) {
  TSzelvSzakaszRec s{};
  s.Y1 = float(y1);
  s.Z1 = float(z1);
  s.Y2 = float(y2);
  s.Z2 = float(z2);
  s.InContour = 1;
  return s;
}

}  // namespace

uint8_t FamilyOf(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::I:
    case ProfileKind::TI: return kFamilyI;
    case ProfileKind::U:
    case ProfileKind::TU: return kFamilyChannel;
    case ProfileKind::L: return kFamilyAngle;
    case ProfileKind::CHS: return kFamilyTube;
    case ProfileKind::RHS: return kFamilyBox;
  }
  return kFamilyGeneral;
}

void AddProfile(TSzelvenyList& list, TSzelvenyList& scratch, const ProfileRow& row) {
  const std::vector<double>& d = row.dims;
  for (double v : d)
    if (!(v >= 0) || !std::isfinite(v)) throw std::runtime_error("a negative dimension");
  std::vector<Corner> outer, hole;
  double b = 0, h = 0, web = 0, flange = 0, It = 0, Iw = 0;
  // Shear areas (mm²): for rolled I sections and channels the integrated
  // area less what does not carry the shear, set once the area is known.
  double shearY = 0, shearZ = 0;
  switch (row.kind) {
    case ProfileKind::I:
    case ProfileKind::TI: {
      const bool taper = row.kind == ProfileKind::TI;
      h = d[0], b = d[1], web = d[2], flange = d[3];
      const double r1 = d[4], r2 = taper ? d[5] : 0, s = taper ? d[6] / 100 : 0;
      const double H = h / 2, B = b / 2, W = web / 2, ym = row.taperAtOutstand ? (B + W) / 2 : B - kIFlangeMeasure * b;
      const double Zt = H - flange + s * (B - ym), Zw = H - flange - s * (ym - W);
      if (!(web > 0 && flange > 0 && B > W && Zw > 0 && Zt < H)) throw std::runtime_error("impossible I section");
      outer = {{-B, -H, 0}, {B, -H, 0},   {B, -Zt, r2}, {W, -Zw, r1}, {W, Zw, r1},   {B, Zt, r2},
               {B, H, 0},   {-B, H, 0},   {-B, Zt, r2}, {-W, Zw, r1}, {-W, -Zw, r1}, {-B, -Zt, r2}};
      It = TorsionI(h, b, web, flange, r1, s, ym);
      Iw = flange * b * b * b * (h - flange) * (h - flange) / 24;
      shearY = -(h - 2 * flange) * web;          // A less the web
      shearZ = -2 * b * flange + (web + 2 * r1) * flange;  // A less the flanges, as rolled
      break;
    }
    case ProfileKind::U:
    case ProfileKind::TU: {
      h = d[0], b = d[1], web = d[2], flange = d[3];
      const double r1 = d[4], r2 = d[5], s = row.kind == ProfileKind::TU ? d[6] / 100 : 0;
      const double H = h / 2, ym = row.taperAtOutstand ? (b + web) / 2 : kChannelFlangeMeasure * b;
      const double Zt = H - flange + s * (b - ym), Zw = H - flange - s * (ym - web);
      if (!(web > 0 && flange > 0 && b > web && Zw > 0 && Zt < H)) throw std::runtime_error("impossible channel");
      outer = {{0, -H, 0},      {b, -H, 0},  {b, -Zt, r2}, {web, -Zw, r1},
               {web, Zw, r1},   {b, Zt, r2}, {b, H, 0},    {0, H, 0}};
      It = TorsionChannel(h, b, web, flange, r1);
      const double hm = h - flange, bm = b - web / 2;
      Iw = flange * bm * bm * bm * hm * hm / 12 * (3 * bm * flange + 2 * hm * web) / (6 * bm * flange + hm * web);
      shearY = -(h - 2 * flange) * web;
      shearZ = -2 * b * flange + (web + r1) * flange;
      break;
    }
    case ProfileKind::L: {
      h = d[0], b = d[1];
      const double t = d[2], r1 = d[3], r2 = d[4];
      web = flange = t;
      if (!(t > 0 && b > t && h > t)) throw std::runtime_error("impossible angle");
      outer = {{0, 0, 0}, {b, 0, 0}, {b, t, r2}, {t, t, r1}, {t, h, r2}, {0, h, 0}};
      It = TorsionAngle(h, b, t, r1);
      shearY = b * t;
      shearZ = h * t;
      break;
    }
    case ProfileKind::CHS: {
      h = b = d[0];
      const double t = d[1];
      web = flange = t;
      if (!(t > 0 && h > 2 * t)) throw std::runtime_error("impossible tube");
      outer = Rectangle(h, h, h / 2);
      hole = Rectangle(h - 2 * t, h - 2 * t, h / 2 - t);
      It = kPi * (std::pow(h, 4) - std::pow(h - 2 * t, 4)) / 32;
      break;
    }
    case ProfileKind::RHS: {
      h = d[0], b = d[1];
      const double t = d[2], ro = d[3], ri = d[4];
      web = flange = t;
      // Hot-finished sections have an inner radius larger than ro - t (the
      // corner thickens); the wall must only stay whole across the corner.
      const double offset = std::max(0.0, ro - t - ri);
      if (!(t > 0 && h > 2 * t && b > 2 * t && ro <= std::min(b, h) / 2 && ri <= std::min(b, h) / 2 - t &&
            std::sqrt(2.0) * offset + ri < ro))
        throw std::runtime_error("impossible hollow section");
      outer = Rectangle(b, h, ro);
      hole = Rectangle(b - 2 * t, h - 2 * t, ri);
      It = TorsionBox(h, b, t, ro, ri);
      break;
    }
  }

  std::vector<Piece> outline = RoundCorners(outer), inner;
  if (!hole.empty()) inner = RoundCorners(hole);
  Moments m;
  Integrate(outline, 1, m);
  const double outerLeft = m.ymin, outerRight = m.ymax, outerBottom = m.zmin, outerTop = m.zmax;
  if (!inner.empty()) Integrate(inner, -1, m);
  const double A = m.A, yc = m.Sy / A, zc = m.Sz / A;
  const double Iy = m.Jyy - A * zc * zc, Iz = m.Jzz - A * yc * yc, Iyz = m.Jyz - A * yc * zc;
  if (row.kind == ProfileKind::I || row.kind == ProfileKind::TI || row.kind == ProfileKind::U ||
      row.kind == ProfileKind::TU)
    shearY += A, shearZ += A;
  if (row.kind == ProfileKind::CHS) shearY = shearZ = 2 * A / kPi;
  if (row.kind == ProfileKind::RHS) shearY = A * b / (b + h), shearZ = A * h / (b + h);

  // The outline moves so that the centroid is the section's origin.
  const double mm = 0.001;
  TGrSzelvSzakaszA segs;
  std::vector<uint8_t> dirs;
  auto put = [&](const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
      const double y1 = (p.y1 - yc) * mm, z1 = (p.z1 - zc) * mm, y2 = (p.y2 - yc) * mm, z2 = (p.z2 - zc) * mm;
      if (p.sense == 0) {
        segs.push_back(Seg(y1, z1, y2, z2));
        dirs.push_back(1);
        continue;
      }
      // Arcs are stored counter-clockwise; a clockwise one is used backwards.
      TSzelvSzakaszRec s = p.sense > 0 ? Seg(y1, z1, y2, z2) : Seg(y2, z2, y1, z1);
      s.Arc = 1;
      s.CY = float((p.cy - yc) * mm);
      s.CZ = float((p.cz - zc) * mm);
      segs.push_back(s);
      dirs.push_back(p.sense > 0 ? 1 : 2);
    }
  };
  put(outline);
  const uint16_t nOuter = uint16_t(segs.size());
  put(inner);
  const uint16_t n = uint16_t(segs.size());

  TSzelvenyRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.Name.Set(row.name);
  const double m2 = mm * mm, m4 = m2 * m2;
  rec.A = A * m2;
  rec.Ay = shearY * m2;
  rec.Az = shearZ * m2;
  // A published torsion constant comes from the makers' own treatment of
  // tapers and fillets, which the closed forms above only approach.
  rec.It = row.It > 0 ? row.It * 1e-8 : It * m4;
  rec.Iy = Iy * m4;
  rec.Iz = Iz * m4;
  rec.Iyz = std::fabs(Iyz) < 1e-9 * (Iy + Iz) ? 0 : Iyz * m4;
  rec.Iw = Iw * m4 * m2;
  rec.Family = FamilyOf(row.kind);
  rec.ClassCode = row.fabrication;
  rec.Width = (outerRight - outerLeft) * mm;
  rec.Height = (outerTop - outerBottom) * mm;
  rec.B = b * mm;
  rec.H = h * mm;
  rec.WebThickness = web * mm;
  rec.FlangeThickness = flange * mm;
  rec.CentroidLeft = (yc - outerLeft) * mm;
  rec.CentroidBottom = (zc - outerBottom) * mm;
  rec.GeomIndex = 1;
  // Stress points: the centroid and the corners of the bounding box, which
  // for an angle are its heel and the ends of its legs.
  const float l = float((outerLeft - yc) * mm), r = float((outerRight - yc) * mm);
  const float bo = float((outerBottom - zc) * mm), to = float((outerTop - zc) * mm);
  rec.StressPoints[0] = {0, 0};
  if (row.kind == ProfileKind::L) {
    const float t = float(web * mm);
    rec.StressPoints[1] = {l, bo};
    rec.StressPoints[2] = {r, bo};
    rec.StressPoints[3] = {r, bo + t};
    rec.StressPoints[4] = {l + t, to};
    rec.StressPoints[5] = {l, to};
    rec.StressPointCount = 6;
  } else {
    rec.StressPoints[1] = {l, to};
    rec.StressPoints[2] = {r, to};
    rec.StressPoints[3] = {r, bo};
    rec.StressPoints[4] = {l, bo};
    rec.StressPointCount = 5;
  }

  const uint16_t contourCount = nOuter < n ? 2 : 1;
  const TSzelvGeomRec geom{kGeomSolid, 1, n, 1, 0, 1, contourCount};
  const TSzelvKonturRec contours[2] = {{1, nOuter, kContourOutline},
                                       {int32_t(nOuter) + 1, uint16_t(n - nOuter), kContourHole}};
  std::vector<TSzelvKonturElemRec> items(n);
  for (uint16_t k = 0; k < n; ++k) items[k] = {uint16_t(k + 1), dirs[k]};
  // The section goes through the list's own loading of its stores, then
  // into the library.
  TPackedFile pf;
  pf.Create();
  pf.WriteBlock(kUndoBlocks.Sections, &rec, sizeof rec);
  pf.WriteBlock(kUndoBlocks.Directory, &geom, sizeof geom);
  pf.WriteBlock(kUndoBlocks.Segments, segs.data(), int32_t(n * sizeof(TSzelvSzakaszRec)));
  pf.WriteBlock(kUndoBlocks.Contours, contours, int32_t(contourCount * sizeof(TSzelvKonturRec)));
  pf.WriteBlock(kUndoBlocks.Items, items.data(), int32_t(n * sizeof(TSzelvKonturElemRec)));
  scratch.LoadFromFile(pf, kUndoBlocks);
  list.AddFrom(scratch, 1);
}
