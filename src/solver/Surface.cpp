#include "solver/Surface.h"

#include <cmath>

#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"

namespace solver {

namespace {

// Natural coordinates of the nodes: triangle (0..1), quadrilateral (-1..1).
const double kTriXi[6] = {0, 0.5, 1, 0.5, 0, 0};
const double kTriEta[6] = {0, 0, 0, 0.5, 1, 0.5};
const double kQuadXi[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
const double kQuadEta[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};

// One-dimensional Lagrange functions through n points at -1, (0,) 1.
double Lagrange1(int32_t n, int32_t k, double p) {
  if (n == 1) return 1;
  if (n == 2) return k == 0 ? (1 - p) / 2 : (1 + p) / 2;
  if (k == 0) return p * (p - 1) / 2;
  if (k == 1) return 1 - p * p;
  return p * (p + 1) / 2;
}

}  // namespace

void TSurface::Create(TModel& model) {
  TElement::Create(model);
  IntegrationDomain = NodeCount == 6 ? 2 : 3;
  HasMass = true;
  HasGeometricStiffness = true;
  Kinematics = 0;
}

void TSurface::ReadElements() {
  TIOFile& f = *Model->IOFile;
  SurfaceData.assign(size_t(Count), TSurfaceData{});
  for (int32_t i = 0; i < Count; ++i) {
    TElementRecord& r = Records[size_t(i)];
    for (int32_t k = 1; k <= 9; ++k) r[k] = 0;
    f.ReadInteger();
    for (int32_t a = 1; a <= NodeCount; ++a) r[a] = ReadNodeNumber(false);
    r[11] = ReadNodeNumber(true);
    r[12] = ReadReference(Model->Materials->Count, "Material number");
    // Stiffness, mass and loads all read the material.
    f.CheckRange(r[12], 1, Model->Materials->Count, "Material number");
    TSurfaceData& d = SurfaceData[size_t(i)];
    const double t = f.ReadReal();
    for (double& x : d.Thickness) x = t;
    d.Status = f.ReadInteger();
    d.RC = f.ReadInteger();
    f.SkipLine();
  }
}

void TSurface::ReadLoads() {
  TIOFile& f = *Model->IOFile;
  for (int32_t r = 1; r <= LoadCount; ++r) {
    TLoadRecord rec;
    ReadLoadHeader(r, rec);
    auto readNodes = [&](int32_t values, auto store) {
      for (int32_t n = 0; n < NodeCount; ++n) {
        if (n > 0) f.SkipLine();
        rec.Nodes[n] = ReadNodeNumber(false);
        double v[3];
        for (int32_t k = 0; k < values; ++k) v[k] = f.ReadReal();
        store(n, v);
      }
    };
    switch (rec.Type) {
      case 'E':
        HasThermalLoads = true;
        break;
      case 'G':
        rec.Factor = f.ReadReal();
        break;
      case 'P':
        for (int32_t k = 0; k < 6; ++k) rec.Values[0][k] = f.ReadReal();
        rec.X = f.ReadReal();
        rec.Y = f.ReadReal();
        break;
      case 'T':
        HasThermalLoads = true;
        readNodes(2, [&](int32_t n, const double* v) {
          // A gradient through the thickness takes the place of a uniform change.
          if (v[0] != 0) rec.Values[n][0] = rec.Values[n][1] = v[0];
          if (v[1] != 0) rec.Values[n][0] = rec.Values[n][1] = -v[1];
        });
        break;
      case 'V':
        readNodes(3, [&](int32_t n, const double* v) {
          for (int32_t k = 0; k < 3; ++k) rec.Values[n][k] = v[k];
        });
        break;
      default:
        break;
    }
    f.SkipLine();
    Loads->PutLoad(r, rec);
  }
}

void TSurface::PrepareElement(int32_t index) {
  Current = index;
  const TElementRecord& r = Records[size_t(index - 1)];
  const TNode& nodes = *Model->Nodes;
  double P[9][3] = {};
  for (int32_t a = 1; a <= NodeCount; ++a) {
    const TNodeRecord& q = nodes.Record(r[a]);
    P[a - 1][0] = q.X, P[a - 1][1] = q.Y, P[a - 1][2] = q.Z;
  }
  double C[3];
  if (NodeCount == 6)
    for (int i = 0; i < 3; ++i) C[i] = P[4][i];
  else if (NodeCount == 9)
    for (int i = 0; i < 3; ++i) C[i] = P[8][i];
  else
    for (int i = 0; i < 3; ++i) C[i] = (P[0][i] + P[2][i] + P[4][i] + P[6][i]) / 4;
  const double* O = NodeCount == 6 ? P[0] : C;
  double a[3], b[3], n[3];
  VecSub(P[0], P[2], a);
  VecSub(P[0], C, b);
  VecCross(a, b, n);
  if (!(VecNormalize(n) > 0)) {
    // Nodes on one line span no plane.
    ErrorMessage.Code = 103;
    ErrorMessage.Element = index;
    ErrorMessage.KindName = KindName;
    return;
  }
  double x[3] = {0, 0, 0}, y[3], z[3];
  if (r[11] > 0) {
    const TNodeRecord& q = nodes.Record(r[11]);
    x[0] = q.X, x[1] = q.Y, x[2] = q.Z;
  }
  // The reference direction is taken in the element's plane, so that local
  // z stays the normal even for a vector that leaves the plane; without a
  // usable one, local x runs from N1 to N3.
  const double along = VecDot(x, n);
  for (int i = 0; i < 3; ++i) x[i] -= along * n[i];
  if (!(VecNormalize(x) > 1e-9)) {
    for (int i = 0; i < 3; ++i) x[i] = a[i];
    VecNormalize(x);
  }
  VecCross(n, x, y);
  VecNormalize(y);
  VecCross(x, y, z);
  for (int i = 0; i < 3; ++i) Frame[i] = x[i], Frame[3 + i] = y[i], Frame[6 + i] = z[i];
  for (int32_t k = 0; k < NodeCount; ++k) {
    double d[3];
    VecSub(O, P[k], d);
    XL[k] = VecDot(d, x);
    YL[k] = VecDot(d, y);
  }
  if (NodeCount >= 8) {
    const double x0 = XL[NodeCount - 1], y0 = YL[NodeCount - 1];
    for (int32_t k = 0; k < NodeCount; ++k) XL[k] -= x0, YL[k] -= y0;
  }
}

void TSurface::Shape(double xi, double eta) {
  for (int k = 0; k < 9; ++k) N[k] = DXi[k] = DEta[k] = 0;
  if (NodeCount == 6) {
    const double l = 1 - xi - eta;
    N[0] = l * (1 - 2 * xi - 2 * eta), N[1] = 4 * xi * l, N[2] = xi * (2 * xi - 1);
    N[3] = 4 * xi * eta, N[4] = eta * (2 * eta - 1), N[5] = 4 * eta * l;
    DXi[0] = 4 * xi + 4 * eta - 3, DXi[1] = 4 - 8 * xi - 4 * eta, DXi[2] = 4 * xi - 1;
    DXi[3] = 4 * eta, DXi[4] = 0, DXi[5] = -4 * eta;
    DEta[0] = 4 * xi + 4 * eta - 3, DEta[1] = -4 * xi, DEta[2] = 0;
    DEta[3] = 4 * xi, DEta[4] = 4 * eta - 1, DEta[5] = 4 - 8 * eta - 4 * xi;
    return;
  }
  if (NodeCount != 8 && NodeCount != 9) return;
  for (int k = 0; k < 8; ++k) {
    const double xk = kQuadXi[k], ek = kQuadEta[k];
    if (xk != 0 && ek != 0) {
      N[k] = (1 + xi * xk) * (1 + eta * ek) * (xi * xk + eta * ek - 1) / 4;
      DXi[k] = xk * (1 + eta * ek) * (2 * xi * xk + eta * ek) / 4;
      DEta[k] = ek * (1 + xi * xk) * (xi * xk + 2 * eta * ek) / 4;
    } else if (xk == 0) {
      N[k] = (1 - xi * xi) * (1 + eta * ek) / 2;
      DXi[k] = -xi * (1 + eta * ek);
      DEta[k] = ek * (1 - xi * xi) / 2;
    } else {
      N[k] = (1 + xi * xk) * (1 - eta * eta) / 2;
      DXi[k] = xk * (1 - eta * eta) / 2;
      DEta[k] = -eta * (1 + xi * xk);
    }
  }
}

double TSurface::Jacobian(const double* dXi, const double* dEta, double* dX, double* dY) const {
  double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
  for (int32_t k = 0; k < NodeCount; ++k) {
    j11 += DXi[k] * XL[k], j12 += DXi[k] * YL[k];
    j21 += DEta[k] * XL[k], j22 += DEta[k] * YL[k];
  }
  const double det = j11 * j22 - j12 * j21;
  if (!(det > 0)) return det;
  for (int32_t k = 0; k < 9; ++k) {
    dX[k] = (j22 * dXi[k] - j12 * dEta[k]) / det;
    dY[k] = (-j21 * dXi[k] + j11 * dEta[k]) / det;
  }
  return det;
}

double TSurface::ThicknessAt(int32_t index) const {
  const TSurfaceData& d = SurfaceData[size_t(index - 1)];
  double t = 0;
  for (int32_t k = 0; k < 9; ++k) t += N[k] * d.Thickness[k];
  return t;
}

void TSurface::MassMatrix(int32_t index, bool lumped, TElementMatrix& M) {
  const double rho = Model->Materials->Item(Records[size_t(index - 1)][12]).MassDensity * MassFactor(index);
  if (rho == 0) return;
  const TGaussQuadrature rule = Rule(spMass);
  double m[9][9] = {};
  double dX[9], dY[9];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    Shape(rule.Xi[p], rule.Eta[p]);
    const double det = Jacobian(DXi, DEta, dX, dY);
    if (!(det > 0)) continue;
    const double w = rho * ThicknessAt(index) * rule.Weight[p] * det;
    for (int a = 0; a < NodeCount; ++a)
      for (int b = 0; b < NodeCount; ++b) m[a][b] += w * N[a] * N[b];
  }
  if (lumped) {
    // Diagonal scaled to the element's total mass: the corners of quadratic
    // elements would otherwise get negative row sums.
    double total = 0, diagonal = 0;
    for (int a = 0; a < NodeCount; ++a) {
      diagonal += m[a][a];
      for (int b = 0; b < NodeCount; ++b) total += m[a][b];
    }
    for (int a = 0; a < NodeCount; ++a) {
      const double v = diagonal > 0 ? m[a][a] * total / diagonal : 0.0;
      for (int b = 0; b < NodeCount; ++b) m[a][b] = a == b ? v : 0.0;
    }
  }
  for (int a = 0; a < NodeCount; ++a)
    for (int b = 0; b < NodeCount; ++b) {
      if (m[a][b] == 0) continue;
      double* B = M.data() + 324 * a + 36 * b;
      for (int i = 0; i < 3; ++i) B[7 * i] += m[a][b];
    }
}

bool TSurface::PointShares(double x, double y, double* share) const {
  const int32_t n = NodeCount == 9 ? 8 : NodeCount;
  double A[64] = {}, inv[64];
  auto row = [&](double u, double v, double* out) {
    out[0] = 1, out[1] = u, out[2] = v, out[3] = u * u, out[4] = u * v, out[5] = v * v;
    out[6] = n == 6 ? 0 : u * u * v;
    out[7] = n == 6 ? 0 : u * v * v;
  };
  for (int32_t k = 0; k < n; ++k) row(XL[k] - XL[0], YL[k] - YL[0], A + kLUStride * k);
  if (n == 6) A[kLUStride * 6 + 6] = A[kLUStride * 7 + 7] = 1;
  const int32_t before = ErrorMessage.Code;
  InvertMatrix(A, 8, inv);
  if (ErrorMessage.Code != before && ErrorMessage.Code != 0) return false;
  double q[8];
  row(x, y, q);
  for (int32_t k = 0; k < 9; ++k) share[k] = 0;
  for (int32_t k = 0; k < n; ++k) {
    double s = 0;
    for (int i = 0; i < 8; ++i) s += q[i] * inv[kLUStride * i + k];
    share[k] = s;
  }
  return true;
}

void TSurface::AssembleElementLoads(double* P) {
  if (LoadCount <= 0 || !Loads) return;
  TModel& model = *Model;
  const TGravity& g = *model.Gravity;
  ShowKindStep(1008);
  const TGaussQuadrature rule = Rule(spLoad);
  double dX[9], dY[9];
  for (int32_t index = 1; index <= Count; ++index) {
    const auto& range = LoadRanges[size_t(index - 1)];
    if (range[0] == 0) continue;
    PrepareElement(index);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
    model.StepProgress(index);
    const double rho = model.Materials->Item(Records[size_t(index - 1)][12]).MassDensity;
    for (int32_t r = range[0]; r <= range[1]; ++r) {
      TLoadRecord rec;
      Loads->GetLoad(r, rec);
      double d[9][6] = {};
      switch (rec.Type) {
        case 'G':
        case 'V': {
          double gl[3] = {};
          if (rec.Type == 'G') {
            // Weight per area along gravity, turned into element axes.
            double len = VecLength(g.Direction);
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j)
                gl[i] += Frame[3 * i + j] * (len > 0 ? g.Direction[j] / len : 0.0);
          }
          for (int32_t p = 1; p <= rule.PointCount; ++p) {
            Shape(rule.Xi[p], rule.Eta[p]);
            const double det = Jacobian(DXi, DEta, dX, dY);
            if (!(det > 0)) continue;
            const double w = rule.Weight[p] * det;
            double q[3] = {};
            if (rec.Type == 'G') {
              for (int i = 0; i < 3; ++i) q[i] = rho * g.Constant * ThicknessAt(index) * rec.Factor * gl[i];
            } else {
              for (int32_t k = 0; k < NodeCount; ++k)
                for (int i = 0; i < 3; ++i) q[i] += N[k] * rec.Values[k][i];
            }
            for (int32_t a = 0; a < NodeCount; ++a)
              for (int i = 0; i < 3; ++i) d[a][i] += N[a] * q[i] * w;
          }
          break;
        }
        case 'P': {
          double share[9];
          if (!PointShares(rec.X, rec.Y, share)) break;
          for (int32_t a = 0; a < NodeCount; ++a)
            for (int i = 0; i < 6; ++i) d[a][i] = share[a] * rec.Values[0][i];
          break;
        }
        default:
          break;
      }
      for (int32_t a = 0; a < NodeCount; ++a) AddNodeVector(index, a + 1, rec.Case, d[a], P);
    }
  }
  model.EndStep();
}

void TSurface::ExtrapolateToNodes(const TGaussQuadrature& rule, const double* pointValues, int32_t count,
                                  int32_t first, int32_t stride, double* nodeValues) const {
  const int32_t np = rule.PointCount;
  for (int32_t a = 0; a < NodeCount; ++a) {
    double e[28] = {};
    if (np == 1) {
      e[1] = 1;
    } else if (NodeCount == 6) {
      // Positions of the nodes in the cell whose corners are the points.
      double pp, qq;
      if (np == 3) {
        pp = (kTriXi[a] - 1.0 / 6) * 2, qq = (kTriEta[a] - 1.0 / 6) * 2;
        e[1] = 1 - pp - qq, e[2] = pp, e[3] = qq;
      } else if (np == 7) {
        const double a7 = -0.14549722437, b7 = 0.54289067629, c7 = -0.085781352578, d7 = 1.29099444874;
        const double P7[6][2] = {{a7, a7}, {b7, c7}, {d7, a7}, {b7, b7}, {a7, d7}, {c7, b7}};
        pp = P7[a][0], qq = P7[a][1];
        const double l = 1 - pp - qq;
        e[1] = 2 * l * (0.5 - pp - qq), e[2] = 4 * pp * l, e[3] = 2 * pp * (pp - 0.5);
        e[4] = 4 * pp * qq, e[5] = 2 * qq * (qq - 0.5), e[6] = 4 * qq * l;
      }
    } else {
      const int32_t n1 = np == 4 ? 2 : (np == 9 ? 3 : 0);
      if (n1 > 0) {
        const double s = n1 == 2 ? std::sqrt(3.0) : std::sqrt(5.0 / 3.0);
        const double pp = kQuadXi[a] * s, qq = kQuadEta[a] * s;
        for (int32_t j = 0; j < n1; ++j)
          for (int32_t k = 0; k < n1; ++k) e[1 + j * n1 + k] = Lagrange1(n1, k, pp) * Lagrange1(n1, j, qq);
      }
    }
    for (int32_t v = 0; v < count; ++v) {
      double s = 0;
      for (int32_t p = 1; p <= np; ++p) s += e[p] * pointValues[(p - 1) * stride + first + v];
      nodeValues[a * stride + first + v] += s;
    }
  }
}

}  // namespace solver
