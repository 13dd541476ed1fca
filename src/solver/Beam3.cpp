#include "solver/Beam3.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/Curve.h"
#include "solver/ElementForming.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

namespace {

const double kG2 = 1 / std::sqrt(3.0);
const double kGauss2[2] = {-kG2, kG2};
const double kGauss3[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
const double kWeight3[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};

// Strain row r of node i at a point: the (column, factor) pairs of the
// node's six local degrees of freedom. Rows: axial, κz, κy, twist, γy, γz.
int Row(int r, double Ni, double dNi, int* col, double* f) {
  switch (r) {
    case 0: col[0] = 0, f[0] = dNi; return 1;
    case 1: col[0] = 5, f[0] = dNi; return 1;
    case 2: col[0] = 4, f[0] = dNi; return 1;
    case 3: col[0] = 3, f[0] = dNi; return 1;
    case 4: col[0] = 1, f[0] = dNi, col[1] = 5, f[1] = -Ni; return 2;
    default: col[0] = 2, f[0] = dNi, col[1] = 4, f[1] = Ni; return 2;
  }
}

// Strain row r to its stored state value.
constexpr int kStateOfRow[6] = {1, 6, 5, 4, 2, 3};

}  // namespace

TTBeam::TTBeam() {
  KindName = "TBeam";
  NodeCount = 3;
}

void TTBeam::Create(TModel& model) {
  TElement::Create(model);
  IntegrationDomain = 1;
  StateValues = 6;
  StatePoints = 2;
  Kinematics = 2;
  HasMass = true;
  HasGeometricStiffness = true;
}

void TTBeam::PrepareElement(int32_t index) {
  // In second-order analysis the frame follows the chord and twist of the
  // displaced end nodes, as the beam's does.
  LineFrame(index, GeometricNonlinear && Kinematics == 2, true);
  Constants(index);
  if (GCurve > 0) G = CurveValue(Model->Curves->Item(GCurve), 3, 0.0);
  Positions(index);
}

void TTBeam::Positions(int32_t index) {
  const TElementRecord& r = Records[size_t(index - 1)];
  const TNode& nodes = *Model->Nodes;
  const TNodeRecord& a = nodes.Record(r[1]);
  const TNodeRecord& e = nodes.Record(r[3]);
  double x[3] = {e.X - a.X, e.Y - a.Y, e.Z - a.Z};
  const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v = l > 0 ? v / l : 0.0;
  for (int n = 0; n < 3; ++n) {
    const TNodeRecord& b = nodes.Record(r[n + 1]);
    S[n] = x[0] * (b.X - a.X) + x[1] * (b.Y - a.Y) + x[2] * (b.Z - a.Z);
  }
}

TTBeam::Point TTBeam::At(double x) const {
  Point p;
  p.N[0] = x * (x - 1) / 2, p.N[1] = 1 - x * x, p.N[2] = x * (x + 1) / 2;
  const double d[3] = {x - 0.5, -2 * x, x + 0.5};
  p.J = d[0] * S[0] + d[1] * S[1] + d[2] * S[2];
  for (int i = 0; i < 3; ++i) p.dN[i] = d[i] / p.J;  // d/dx
  return p;
}

void TTBeam::MaterialMatrix(double* K) const {
  const double D[6] = {E * A, E * Iz, E * Iy, G * It, G * Ay, G * Az};
  for (double x : kGauss2) {
    const Point p = At(x);
    if (!(p.J > 1e-20)) continue;
    for (int r = 0; r < 6; ++r) {
      int ci[2], cj[2];
      double fi[2], fj[2];
      for (int i = 0; i < 3; ++i) {
        const int ni = Row(r, p.N[i], p.dN[i], ci, fi);
        for (int j = 0; j < 3; ++j) {
          const int nj = Row(r, p.N[j], p.dN[j], cj, fj);
          for (int a = 0; a < ni; ++a)
            for (int b = 0; b < nj; ++b) K[18 * (6 * i + ci[a]) + 6 * j + cj[b]] += fi[a] * D[r] * fj[b] * p.J;
        }
      }
    }
  }
}

void TTBeam::GeometricMatrix(const double* N, double* K) const {
  for (int q = 0; q < 2; ++q) {
    const Point p = At(kGauss2[q]);
    if (!(p.J > 1e-20)) continue;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int t = 0; t < 3; ++t) K[18 * (6 * i + t) + 6 * j + t] += N[q] * p.dN[i] * p.dN[j] * p.J;
  }
}

void TTBeam::Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) {
  double K18[324] = {};
  if (material) MaterialMatrix(K18);
  if (geometric && Stresses) {
    const double N[2] = {Stresses->GetValue(StateIndex(index, 1, 1, 1)), Stresses->GetValue(StateIndex(index, 1, 2, 1))};
    GeometricMatrix(N, K18);
  }
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) K[size_t(324 * a + 36 * b + 6 * i + j)] += K18[18 * (6 * a + i) + 6 * b + j];
}

void TTBeam::MassMatrix(int32_t, bool lumped, TElementMatrix& M) {
  const double rhoA = Rho * A;
  double diag[3] = {}, total = 0;
  for (int q = 0; q < 3; ++q) {
    const Point p = At(kGauss3[q]);
    const double f = kWeight3[q] * p.J * rhoA;
    total += f;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const double v = f * p.N[a] * p.N[b];
        if (a == b) diag[a] += v;
        if (!lumped)
          for (int t = 0; t < 3; ++t) M[size_t(324 * a + 36 * b + 7 * t)] += v;
      }
  }
  if (lumped) {
    // The diagonal scaled to the element's whole mass.
    const double s = diag[0] + diag[1] + diag[2];
    for (int a = 0; a < 3; ++a)
      for (int t = 0; t < 3; ++t) M[size_t(324 * a + 36 * a + 7 * t)] += s > 1e-20 ? diag[a] * total / s : 0.0;
  }
}

void TTBeam::Shape(TShapeRecord& S, double x, double, double) {
  S = TShapeRecord{};
  S[1] = x;
  S.N(1) = x * (x - 1) / 2, S.N(2) = 1 - x * x, S.N(3) = x * (x + 1) / 2;
  S.DXi(1) = x - 0.5, S.DXi(2) = -2 * x, S.DXi(3) = x + 0.5;
}

void TTBeam::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  // Along a line the points run in the third direction.
  n1 = n2 = 1;
  n3 = (purpose & 0x7f) == ipMass ? 3 : 2;
}

void TTBeam::Gravity(int32_t, const TShapeRecord&, double* g) {
  const TGravity& G = *Model->Gravity;
  for (int i = 0; i < 3; ++i) {
    double w = 0;
    for (int j = 0; j < 3; ++j) w += Frame[3 * i + j] * G.Direction[j];
    g[i] = Rho * G.Constant * A * w;
  }
}

void TTBeam::PointStrains(const Point& p, const double* u, double* eps) const {
  for (int r = 0; r < 6; ++r) {
    eps[r] = 0;
    for (int i = 0; i < 3; ++i) {
      int c[2];
      double f[2];
      const int n = Row(r, p.N[i], p.dN[i], c, f);
      for (int k = 0; k < n; ++k) eps[r] += f[k] * u[6 * i + c[k]];
    }
  }
}

void TTBeam::ThermalStrains(int32_t index, int32_t c, double e0[2][3]) const {
  const auto& range = LoadRanges[size_t(index - 1)];
  if (range[0] == 0) return;
  const double* alpha = Model->Materials->Item(Records[size_t(index - 1)][12]).ThermalExpansion;
  for (int32_t r = range[0]; r <= range[1]; ++r) {
    TLoadRecord rec;
    Loads->GetLoad(r, rec);
    if (rec.Type != 'T' || rec.Case != c) continue;
    // The uniform change strains the axis; the changes across y and z per
    // section height (values 6 and 5) curve it in the rows of Mz and My.
    for (int q = 0; q < 2; ++q) {
      const Point p = At(kGauss2[q]);
      for (int n = 0; n < 3; ++n) {
        e0[q][0] += alpha[0] * p.N[n] * rec.Values[n][0];
        e0[q][1] += alpha[5] * p.N[n] * rec.Values[n][5];
        e0[q][2] += alpha[4] * p.N[n] * rec.Values[n][4];
      }
    }
  }
}

void TTBeam::EndForces(const double* displacements, const double* e0s, double* stresses, double* forces) const {
  const int32_t cases = Model->CaseCount;
  double Km[324] = {};
  MaterialMatrix(Km);
  const double D[6] = {E * A, E * Iz, E * Iy, G * It, G * Ay, G * Az};
  for (int32_t c = 1; c <= cases; ++c) {
    double u[18];
    for (int a = 0; a < 3; ++a) std::copy_n(displacements + 6 * (a * cases + c - 1), 6, u + 6 * a);
    // Temperature strains are initial strains: only what the element's
    // deformation does not follow is stressed, and the nodes receive the
    // restrained part, -B^T D e0, with the forces.
    const double* e0 = e0s + 6 * (c - 1);
    double N[2], thermal[18] = {};
    for (int q = 0; q < 2; ++q) {
      const Point p = At(kGauss2[q]);
      double eps[6];
      PointStrains(p, u, eps);
      for (int r = 0; r < 3; ++r) eps[r] -= e0[3 * q + r];
      for (int r = 0; r < 6; ++r) stresses[12 * (c - 1) + 6 * q + (kStateOfRow[r] - 1)] = D[r] * eps[r];
      N[q] = D[0] * eps[0];
      const int column[3] = {0, 5, 4};  // X, ZZ, YY of the axial and curvature rows
      for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 3; ++r) thermal[6 * i + column[r]] -= p.dN[i] * D[r] * e0[3 * q + r] * p.J;
    }
    double K[324];
    std::copy(Km, Km + 324, K);
    if (GeometricNonlinear) GeometricMatrix(N, K);
    for (int a = 0; a < 3; ++a) {
      double* f = forces + 6 * (int64_t(a) * cases + (c - 1));
      for (int i = 0; i < 6; ++i) {
        double s = 0;
        for (int j = 0; j < 18; ++j) s += K[18 * (6 * a + i) + j] * u[j];
        f[i] = s + thermal[6 * a + i];
      }
    }
  }
}

void TTBeam::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(kTextEquilibratedLoads);
  const int32_t cases = std::max(model.CaseCount, 0);
  // Per element: its stresses (12 values a case), its end forces and its
  // node displacements (18 values a case each).
  const size_t stateWidth = size_t(12 * cases), width = size_t(18 * cases);
  // The initial strains of the temperature loads of every case; they read
  // the load store, so on this thread.
  auto initialStrains = [&](int32_t index, std::vector<double>& e0) {
    e0.assign(size_t(6 * cases), 0.0);
    if (!HasThermalLoads) return;
    for (int32_t c = 1; c <= cases; ++c) {
      double e[2][3] = {};
      ThermalStrains(index, c, e);
      std::copy_n(&e[0][0], 6, e0.data() + 6 * (c - 1));
    }
  };
  auto write = [&](int32_t index, const double* stresses, const double* forces) {
    if (StateCases == cases) {
      Stresses->PutRange(StateIndex(index, 1, 1, 1), int64_t(stateWidth), stresses);
    } else {
      for (int32_t c = 1; c <= cases; ++c)
        for (int32_t q = 1; q <= 2; ++q)
          for (int32_t v = 1; v <= 6; ++v)
            Stresses->SetValue(StateIndex(index, c, q, v), stresses[12 * (c - 1) + 6 * (q - 1) + (v - 1)]);
    }
    std::copy_n(forces, width, NodalForcesAt(index, 1, 1));
  };
  // The end forces of a linear run on the workers, as the beam's.
  const bool swept = !MaterialNonlinear && !GeometricNonlinear &&
                     SweepElements(*this, true,
                                   {[&](int32_t index, TSweptElement& e) {
                                      initialStrains(index, e.In);
                                      e.Out.resize(stateWidth + 2 * width);
                                    },
                                    [&](TElement& on, int32_t index, TSweptElement& e) {
                                      TTBeam& rib = static_cast<TTBeam&>(on);
                                      double* u = e.Out.data() + stateWidth + width;
                                      rib.ElementDisplacements(index, u, nodes.TotalDisplacements);
                                      if (ErrorMessage.Code != 0) return;
                                      rib.EndForces(u, e.In.data(), e.Out.data(), e.Out.data() + stateWidth);
                                    },
                                    [&](int32_t index, const TSweptElement& e) {
                                      if (!e.Failed) write(index, e.Out.data(), e.Out.data() + stateWidth);
                                    }});
  if (!swept) {
    std::vector<double> e0, out(stateWidth + 2 * width);
    EachElement(true, [&](int32_t index) {
      // Node displacements in element axes; in the co-rotated frame only
      // their deformational part.
      double* u = out.data() + stateWidth + width;
      ElementDisplacements(index, u, nodes.TotalDisplacements);
      if (ErrorMessage.Code != 0) return;
      initialStrains(index, e0);
      EndForces(u, e0.data(), out.data(), out.data() + stateWidth);
      write(index, out.data(), out.data() + stateWidth);
    });
  }
  model.EndStep();
}

void TTBeam::WriteResults() {
  TModel& model = *Model;
  const int32_t cases = model.CaseCount;
  std::vector<double> values(size_t(3 * cases * 6));
  // The two stress points lie at the corners of a cell in which the nodes
  // sit at -√3, 0 and √3: linear extrapolation.
  const double pos[3] = {-std::sqrt(3.0), 0.0, std::sqrt(3.0)};
  for (int32_t index = 1; index <= Count; ++index) {
    for (int n = 0; n < 3; ++n)
      for (int32_t c = 1; c <= cases; ++c)
        for (int v = 1; v <= 6; ++v) {
          const double a = Stresses->GetValue(StateIndex(index, c, 1, v));
          const double b = Stresses->GetValue(StateIndex(index, c, 2, v));
          values[size_t((n * cases + c - 1) * 6 + v - 1)] = (1 - pos[n]) / 2 * a + (1 + pos[n]) / 2 * b;
        }
    model.TBeamResults(values.data(), index);
  }
}

}  // namespace solver
