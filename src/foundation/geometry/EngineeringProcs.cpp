#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/geometry/PrincipalBoundsInline.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>


namespace {

constexpr double kPi = 3.14159265358979323846;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(const TVector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
TVector3 Unit(const TVector3& a) {
  const double l = Len(a);
  return l > 0 ? TVector3{a.x / l, a.y / l, a.z / l} : a;
}

}  // namespace

TVector3 DefaultRefPoint(const TVector3& a, const TVector3& b) {
  const TVector3 d = Sub(b, a);
  TVector3 r = a;
  if (std::fabs(d.y) > std::fabs(d.z) || std::fabs(d.x) > std::fabs(d.z)) {
    r.z += 1000;
    return r;
  }
  const TVector3 u = Unit(d);
  const TVector3 c = Cross(TVector3{0, 0, 1}, u);
  if (Len(c) < 0.001) {
    r.x += 1000;
    return r;
  }
  const TVector3 e = Unit(Cross(u, c));
  return {a.x + e.x, a.y + e.y, a.z + e.z};
}

TVector3 PlanePerpendicularPoint(const TVector3& a, const TVector3& b, int32_t i, int32_t j) {
  const TVector3 d = Sub(b, a);
  TVector3 r = a;
  const int ii = i - 1, jj = j - 1;
  const double di = d[ii], dj = d[jj];
  if (std::fabs(di) < 0.0001 && std::fabs(dj) < 0.0001) {
    r[jj] = a[jj] + 1;
  } else if (di > 0 || (std::fabs(di) < 0.0001 && dj > 0)) {
    r[ii] = a[ii] - dj;
    r[jj] = a[jj] + di;
  } else {
    r[ii] = a[ii] + dj;
    r[jj] = a[jj] - di;
  }
  return r;
}

float Sign(float x) { return x >= 0 ? 1.0f : -1.0f; }


void PrincipalInertia(float a, float b, float c, float& p1, float& p2, float& alpha) {
  const double D = double(a) - double(b);
  double theta;
  const bool relative = std::fabs(a) > GeomTolerance;
  const double cLimit = relative ? 0.01 * std::fabs(a) : 1e-10;
  if (PrincipalByQuotient(a, D))
    theta = 0.5 * std::atan(2.0 * c / D);
  else if (std::fabs(c) < cLimit)
    theta = 0;
  else
    theta = Sign(float(D)) * Sign(c) * kPi / 4;
  const double cs = std::cos(theta), sn = std::sin(theta);
  // Q = R M Rᵀ with R = [[cos, sin], [−sin, cos]].
  const double q11 = cs * cs * a + 2 * cs * sn * c + sn * sn * b;
  const double q22 = sn * sn * a - 2 * cs * sn * c + cs * cs * b;
  double al = theta * 180.0 / kPi;
  double v1 = q11, v2 = q22;
  if (v2 > v1) {
    std::swap(v1, v2);
    al = al > 0 ? al - 90 : al + 90;
  }
  p1 = float(v1);
  p2 = float(v2);
  alpha = float(al);
}

void PrincipalValueBounds(float a, float b, float c, double (&lo)[2], double (&hi)[2]) {
  PrincipalValueBoundsInline(a, b, c, lo, hi);
}

void PrincipalAngleBounds(float a, float b, float c, double& lo, double& hi) {
  PrincipalAngleBoundsInline(a, b, c, lo, hi);
}

float VonMises(float sx, float sy, float txy, float tyz, float txz, float sz) {
  const double a = double(sx) - sy, b = double(sy) - sz, c = double(sz) - sx;
  return float(std::sqrt(0.5 * (a * a + b * b + c * c) +
                         3.0 * (double(txy) * txy + double(tyz) * tyz + double(txz) * txz)));
}

void CompleteStressRecord(TStressRec& s) {
  PrincipalInertia(s.sx, s.sy, s.txy, s.s1, s.s2, s.alpha);
  s.sv = VonMises(s.sx, s.sy, s.txy, s.tyz, s.txz, 0);
}

void PlateLayerStresses(const TSurfaceForceRec* forces, int32_t n, float t, TStressRec* out) {
  std::memset(out, 0, 27 * sizeof(TStressRec));
  if (n > 9) n = 9;
  for (int32_t p = 0; p < n; ++p) {
    const TSurfaceForceRec& f = forces[p];
    const float n3[3] = {f.nx, f.ny, f.nxy};
    const float m3[3] = {f.mx, f.my, f.mxy};
    float s[3][3];
    for (int k = 0; k < 3; ++k) {
      const float m = 6 * m3[k] / (t * t);
      s[0][k] = n3[k] / t + m;
      s[1][k] = n3[k] / t;
      s[2][k] = n3[k] / t - m;
    }
    for (int layer = 0; layer < 3; ++layer) {
      TStressRec& r = out[3 * p + layer];
      r.sx = s[layer][0];
      r.sy = s[layer][1];
      r.txy = s[layer][2];
      if (layer == 1) {
        r.txz = 1.5f * f.vx / t;
        r.tyz = 1.5f * f.vy / t;
      }
      CompleteStressRecord(r);
    }
  }
}

void RotateStresses2D(float sx, float sy, float txy, float angleDeg, float& sx2, float& sy2,
                      float& txy2) {
  const double th = angleDeg * kPi / 180.0;
  const double c = std::cos(th), s = std::sin(th);
  sx2 = float(c * c * sx + 2 * c * s * txy + s * s * sy);
  sy2 = float(s * s * sx - 2 * c * s * txy + c * c * sy);
  txy2 = float(-c * s * sx + (c * c - s * s) * txy + c * s * sy);
}

float CentreValueQ8(const float v[8], int32_t kind) {
  if (kind != 7) return 0;
  const double corners = double(v[0]) + v[2] + v[4] + v[6];
  const double mids = double(v[1]) + v[3] + v[5] + v[7];
  return float(-0.25 * corners + 0.5 * mids);
}

float CentreValueT6(const float v[6], int32_t kind) {
  if (kind != 5) return 0;
  const double corners = double(v[0]) + v[2] + v[4];
  const double mids = double(v[1]) + v[3] + v[5];
  return float(-0.1111111111 * corners + 0.4444444444 * mids);
}

void SmoothQuadraticLine(float f1, float fm, float f2, float& g1, float& gm, float& g2) {
  const double s = std::sqrt(3.0);
  auto q = [&](double x) {
    return f1 * 0.5 * x * (x - 1) + fm * (1 - x * x) + f2 * 0.5 * x * (x + 1);
  };
  const double a = q(-s / 3), b = q(s / 3);
  g1 = float(((1 + s) * a + (1 - s) * b) / 2);
  gm = float((a + b) / 2);
  g2 = float(((1 - s) * a + (1 + s) * b) / 2);
}

void JoinSurfaceNode(const TSurfaceForceRec& f, const TSurfaceNodeExtra& e, TSurfaceNodeRec& n) {
  n.forces = f;
  n.extra = e;
}

void SplitSurfaceNode(const TSurfaceNodeRec& n, TSurfaceForceRec& f, TSurfaceNodeExtra& e) {
  f = n.forces;
  e = n.extra;
}

void JoinSurfaceNodes(const TSurfaceForceRec f[9], const TSurfaceNodeExtra e[9],
                      TSurfaceNodeRec n[9]) {
  for (int i = 0; i < 9; ++i) JoinSurfaceNode(f[i], e[i], n[i]);
}

void SplitSurfaceNodes(const TSurfaceNodeRec n[9], TSurfaceForceRec f[9], TSurfaceNodeExtra e[9]) {
  for (int i = 0; i < 9; ++i) SplitSurfaceNode(n[i], f[i], e[i]);
}

bool IsGenericSpecialCase(int32_t id) { return id >= -6 && id <= -4; }
bool IsCriticalCombination(int32_t id) { return id >= -14999 && id <= -10000; }
int32_t CriticalCombinationIndex(int32_t id) { return -id - 9999; }
int32_t SpecialCaseIndex(int32_t id) { return id >= -6 && id <= -1 ? -id : 0; }

bool ModeResultOk(const double* r) {
  if (r[3] > r[4]) return false;
  return std::fabs(r[0]) > 1e-16;
}

bool IsKvdFile(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = fileName.substr(dot);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return ext == ".kvd";
}

int32_t PackVersion(int32_t major, int32_t minor, int32_t release) {
  return major * 1000 + minor * 100 + release;
}

void UnpackVersion(int32_t v, int32_t& major, int32_t& minor, int32_t& release) {
  major = v / 1000;
  minor = (v % 1000) / 100;
  release = v % 100;
}
