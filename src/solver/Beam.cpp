#include "solver/Beam.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/ElementForming.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

namespace {

// Symmetric 12 x 12: sets (i, j) and (j, i).
void Put(double* K, int i, int j, double v) {
  K[12 * i + j] += v;
  if (i != j) K[12 * j + i] += v;
}

}  // namespace

TBeam::TBeam() {
  KindName = "Beam";
  NodeCount = 2;
}

void TBeam::Create(TModel& model) {
  TElement::Create(model);
  IntegrationDomain = 1;
  StateValues = 6;
  StatePoints = 2;
  Kinematics = 2;
  HasMass = true;
  HasGeometricStiffness = true;
}

void TBeam::PrepareElement(int32_t index) {
  // In second-order analysis the frame follows the displaced chord and the
  // twist of the end nodes, so that large rotations leave only the
  // deformation in element axes.
  LineFrame(index, GeometricNonlinear && Kinematics == 2, true);
  Constants(index);
}

double TBeam::AxialForce(int32_t index, int32_t c) const {
  if (!Stresses) return 0.0;
  return (Stresses->GetValue(StateIndex(index, c, 1, 1)) + Stresses->GetValue(StateIndex(index, c, 2, 1))) / 2;
}

void TBeam::MaterialMatrix(double* K) const {
  const double L = Length, L2 = L * L, L3 = L2 * L;
  const double ea = E * A / L, gt = G * It / L;
  Put(K, 0, 0, ea), Put(K, 6, 6, ea), Put(K, 0, 6, -ea);
  Put(K, 3, 3, gt), Put(K, 9, 9, gt), Put(K, 3, 9, -gt);
  // Bending in the x-y plane (v, θz) and in the x-z plane (w, θy); the
  // slope of w is -θy, hence the opposite coupling signs.
  for (int plane = 0; plane < 2; ++plane) {
    const double ei = plane == 0 ? E * Iz : E * Iy;
    const int v = plane == 0 ? 1 : 2, r = plane == 0 ? 5 : 4;
    const double s = plane == 0 ? 1.0 : -1.0;
    Put(K, v, v, 12 * ei / L3), Put(K, v + 6, v + 6, 12 * ei / L3), Put(K, v, v + 6, -12 * ei / L3);
    Put(K, v, r, s * 6 * ei / L2), Put(K, v, r + 6, s * 6 * ei / L2);
    Put(K, v + 6, r, -s * 6 * ei / L2), Put(K, v + 6, r + 6, -s * 6 * ei / L2);
    Put(K, r, r, 4 * ei / L), Put(K, r + 6, r + 6, 4 * ei / L), Put(K, r, r + 6, 2 * ei / L);
  }
}

void TBeam::GeometricMatrix(double N, double* K) const {
  const double L = Length, c = N / (30 * L);
  Put(K, 0, 0, N / L), Put(K, 6, 6, N / L), Put(K, 0, 6, -N / L);
  for (int plane = 0; plane < 2; ++plane) {
    const int v = plane == 0 ? 1 : 2, r = plane == 0 ? 5 : 4;
    const double s = plane == 0 ? 1.0 : -1.0;
    Put(K, v, v, 36 * c), Put(K, v + 6, v + 6, 36 * c), Put(K, v, v + 6, -36 * c);
    Put(K, v, r, s * 3 * L * c), Put(K, v, r + 6, s * 3 * L * c);
    Put(K, v + 6, r, -s * 3 * L * c), Put(K, v + 6, r + 6, -s * 3 * L * c);
    Put(K, r, r, 4 * L * L * c), Put(K, r + 6, r + 6, 4 * L * L * c), Put(K, r, r + 6, -L * L * c);
  }
}

void TBeam::Scatter(const double* K12, TElementMatrix& K) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) K[324 * a + 36 * b + 6 * i + j] += K12[12 * (6 * a + i) + 6 * b + j];
}

void TBeam::Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) {
  double K12[144] = {};
  if (material) MaterialMatrix(K12);
  if (geometric) GeometricMatrix(AxialForce(index, 1), K12);
  Scatter(K12, K);
}

void TBeam::MassMatrix(int32_t, bool lumped, TElementMatrix& M) {
  const double m = Rho * A * Length, L = Length;
  double K12[144] = {};
  if (lumped) {
    for (int i : {0, 1, 2, 6, 7, 8}) K12[13 * i] = m / 2;
  } else {
    // Linear along the axis, cubic across it; no rotary or torsional inertia.
    Put(K12, 0, 0, m / 3), Put(K12, 6, 6, m / 3), Put(K12, 0, 6, m / 6);
    const double c = m / 420;
    for (int plane = 0; plane < 2; ++plane) {
      const int v = plane == 0 ? 1 : 2, r = plane == 0 ? 5 : 4;
      const double s = plane == 0 ? 1.0 : -1.0;
      Put(K12, v, v, 156 * c), Put(K12, v + 6, v + 6, 156 * c), Put(K12, v, v + 6, 54 * c);
      Put(K12, v, r, s * 22 * L * c), Put(K12, v, r + 6, -s * 13 * L * c);
      Put(K12, v + 6, r, s * 13 * L * c), Put(K12, v + 6, r + 6, -s * 22 * L * c);
      Put(K12, r, r, 4 * L * L * c), Put(K12, r + 6, r + 6, 4 * L * L * c), Put(K12, r, r + 6, -3 * L * L * c);
    }
  }
  Scatter(K12, M);
}

void TBeam::InitAnalysis() {
  EndLoads = std::make_unique<TSwapDoubleV6>();
  EndLoads->Create(Count * 2 * Model->CaseCount);
}

void TBeam::GeometryShape(TShapeRecord& S, double xi, double, double) {
  S = TShapeRecord{};
  S[1] = xi;
  S.N(1) = (1 - xi) / 2, S.N(2) = (1 + xi) / 2;
  S.DXi(1) = -0.5, S.DXi(2) = 0.5;
}

void TBeam::Shape(TShapeRecord& S, double x, double eta, double zeta) {
  GeometryShape(S, x, eta, zeta);
  const double c = Length / 8;
  HermiteU[0] = 0.5 - 0.75 * x + 0.25 * x * x * x, HermiteU[1] = 0.5 + 0.75 * x - 0.25 * x * x * x;
  HermiteU1[0] = 0.75 * x * x - 0.75, HermiteU1[1] = 0.75 - 0.75 * x * x;
  HermiteU2[0] = 1.5 * x, HermiteU2[1] = -1.5 * x;
  HermiteR[0] = c * (1 - x - x * x + x * x * x), HermiteR[1] = c * (-1 - x + x * x + x * x * x);
  HermiteR1[0] = c * (-1 - 2 * x + 3 * x * x), HermiteR1[1] = c * (-1 + 2 * x + 3 * x * x);
  HermiteR2[0] = c * (6 * x - 2), HermiteR2[1] = c * (6 * x + 2);
}

void TBeam::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  // Along a line the points run in the third direction; three load points
  // integrate the cubic functions times a linear load exactly.
  static constexpr int32_t kOrders[5] = {2, 4, 2, 3, 3};
  const int32_t p = purpose & 0x7f;
  n1 = n2 = 1;
  n3 = p >= 0 && p <= 4 ? kOrders[p] : 2;
}

void TBeam::LoadInterpolation(int32_t node, const TShapeRecord& S, double* L) {
  // Rows u, v, w, θx of the point; columns the node's X .. ZZ.
  std::fill_n(L, 36, 0.0);
  const int32_t i = node - 1;
  L[0] = S.N(node);
  L[6 + 1] = HermiteU[i], L[6 + 5] = HermiteR[i];
  L[12 + 2] = HermiteU[i], L[12 + 4] = -HermiteR[i];
  L[18 + 3] = S.N(node);
}

void TBeam::Gravity(int32_t, const TShapeRecord&, double* g) {
  const TGravity& G = *Model->Gravity;
  for (int i = 0; i < 3; ++i) {
    double w = 0;
    for (int j = 0; j < 3; ++j) w += Frame[3 * i + j] * G.Direction[j];
    g[i] = Rho * G.Constant * A * w;
  }
}

void TBeam::AfterLoadAssembly(int32_t index, const std::vector<double>& v) {
  if (!EndLoads) return;
  const int32_t cases = Model->CaseCount;
  for (int32_t a = 0; a < 2; ++a)
    for (int32_t c = 1; c <= cases; ++c) {
      const int64_t k = (int64_t(index - 1) * 2 + a) * cases + c;
      const double* d = v.data() + 6 * (size_t(a) * size_t(cases) + size_t(c - 1));
      double e[6];
      EndLoads->Get6(k, e);
      for (int i = 0; i < 6; ++i) e[i] += d[i];
      EndLoads->Put6(k, e);
    }
}

void TBeam::EndForces(const double* displacements, const double* e0s, double* stresses,
                      double* forces) const {
  const int32_t cases = Model->CaseCount;
  const double g = 1 / std::sqrt(3.0);
  double Km[144] = {};
  MaterialMatrix(Km);
  const double L = Length;
  for (int32_t c = 1; c <= cases; ++c) {
    double u[12];
    std::copy_n(displacements + 6 * (c - 1), 6, u);
    std::copy_n(displacements + 6 * (cases + c - 1), 6, u + 6);
    // Initial strains of the temperature loads of this case at the two
    // stress points: axial, and the curvatures of the Mz and My rows.
    const double* e0 = e0s + 6 * (c - 1);
    const double N = E * A * ((u[6] - u[0]) / L - (e0[0] + e0[3]) / 2);
    const double T = G * It * (u[9] - u[3]) / L;
    // Curvatures at the two stress points from the second derivatives of
    // the cubic functions (d/dx = 2/L d/dξ).
    double thermal[12] = {};
    for (int p = 0; p < 2; ++p) {
      const double x = p == 0 ? -g : g, j2 = 4 / (L * L);
      const double H2[2] = {1.5 * x, -1.5 * x};
      const double R2[2] = {L / 8 * (6 * x - 2), L / 8 * (6 * x + 2)};
      double kz = 0, ky = 0;
      for (int n = 0; n < 2; ++n) {
        kz += -H2[n] * j2 * u[6 * n + 1] - R2[n] * j2 * u[6 * n + 5];
        ky += -H2[n] * j2 * u[6 * n + 2] + R2[n] * j2 * u[6 * n + 4];
      }
      const double* e = e0 + 3 * p;
      const double s[6] = {N, 0, 0, T, E * Iy * (ky - e[2]), E * Iz * (kz - e[1])};
      std::copy_n(s, 6, stresses + 12 * (c - 1) + 6 * p);
      // The restrained part of the initial strains: -B^T D e0 at the point.
      const double w = L / 2;
      const double dN[2] = {-1 / L, 1 / L};
      for (int n = 0; n < 2; ++n) {
        thermal[6 * n + 0] -= dN[n] * E * A * e[0] * w;
        thermal[6 * n + 1] -= -H2[n] * j2 * E * Iz * e[1] * w;
        thermal[6 * n + 5] -= -R2[n] * j2 * E * Iz * e[1] * w;
        thermal[6 * n + 2] -= -H2[n] * j2 * E * Iy * e[2] * w;
        thermal[6 * n + 4] -= R2[n] * j2 * E * Iy * e[2] * w;
      }
    }
    double K[144];
    std::copy(Km, Km + 144, K);
    if (GeometricNonlinear) GeometricMatrix(N, K);
    for (int a = 0; a < 2; ++a) {
      double* f = forces + 6 * (int64_t(a) * cases + (c - 1));
      for (int i = 0; i < 6; ++i) {
        double s = 0;
        for (int j = 0; j < 12; ++j) s += K[12 * (6 * a + i) + j] * u[j];
        f[i] = s + thermal[6 * a + i];
      }
    }
  }
}

void TBeam::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(kTextEquilibratedLoads);
  const int32_t cases = model.CaseCount;
  // Per element: its stresses, its end forces and its node displacements,
  // 12 values per case each.
  const size_t width = size_t(12) * size_t(std::max(cases, 0));
  // The initial strains of the temperature loads of every case; they read
  // the load store, so on this thread.
  auto initialStrains = [&](int32_t index, std::vector<double>& e0) {
    e0.assign(width / 2, 0.0);
    if (!HasThermalLoads) return;
    for (int32_t c = 1; c <= cases; ++c) {
      double e[2][3] = {};
      ThermalStrains(index, c, e);
      std::copy_n(&e[0][0], 6, e0.data() + 6 * (c - 1));
    }
  };
  auto write = [&](int32_t index, const double* stresses, const double* forces) {
    if (StateCases == cases) {
      Stresses->PutRange(StateIndex(index, 1, 1, 1), int64_t(width), stresses);
    } else {
      for (int32_t c = 1; c <= cases; ++c)
        for (int32_t p = 1; p <= 2; ++p)
          for (int32_t v = 1; v <= 6; ++v)
            Stresses->SetValue(StateIndex(index, c, p, v), stresses[12 * (c - 1) + 6 * (p - 1) + (v - 1)]);
    }
    std::copy_n(forces, width, NodalForcesAt(index, 1, 1));
  };
  // The end forces of a linear run on the workers; the stores and the
  // nodal forces are written here in element order. The work reads only
  // the element, its nodes and what this thread read for it.
  const bool swept = !MaterialNonlinear && !GeometricNonlinear &&
                     SweepElements(*this, true,
                                   {[&](int32_t index, TSweptElement& e) {
                                      initialStrains(index, e.In);
                                      e.Out.resize(3 * width);
                                    },
                                    [&](TElement& on, int32_t index, TSweptElement& e) {
                                      TBeam& beam = static_cast<TBeam&>(on);
                                      double* u = e.Out.data() + 2 * width;
                                      beam.ElementDisplacements(index, u, nodes.TotalDisplacements);
                                      if (ErrorMessage.Code != 0) return;
                                      beam.EndForces(u, e.In.data(), e.Out.data(), e.Out.data() + width);
                                    },
                                    [&](int32_t index, const TSweptElement& e) {
                                      if (!e.Failed) write(index, e.Out.data(), e.Out.data() + width);
                                    }});
  if (!swept) {
    std::vector<double> e0, out(3 * width);
    EachElement(true, [&](int32_t index) {
      // Node displacements in element axes; in the co-rotated frame only
      // their deformational part.
      double* u = out.data() + 2 * width;
      ElementDisplacements(index, u, nodes.TotalDisplacements);
      if (ErrorMessage.Code != 0) return;
      initialStrains(index, e0);
      EndForces(u, e0.data(), out.data(), out.data() + width);
      write(index, out.data(), out.data() + width);
    });
  }
  model.EndStep();
}

void TBeam::ThermalStrains(int32_t index, int32_t c, double e0[2][3]) const {
  const auto& range = LoadRanges[size_t(index - 1)];
  if (range[0] == 0) return;
  const double* alpha = Model->Materials->Item(Records[size_t(index - 1)][12]).ThermalExpansion;
  const double g = 1 / std::sqrt(3.0);
  for (int32_t r = range[0]; r <= range[1]; ++r) {
    TLoadRecord rec;
    Loads->GetLoad(r, rec);
    if (rec.Type != 'T' || rec.Case != c) continue;
    for (int p = 0; p < 2; ++p) {
      const double x = p == 0 ? -g : g;
      const double N[2] = {(1 - x) / 2, (1 + x) / 2};
      for (int n = 0; n < 2; ++n) {
        e0[p][0] += alpha[0] * N[n] * rec.Values[n][0];
        e0[p][1] += alpha[5] * N[n] * rec.Values[n][5];
        e0[p][2] += alpha[4] * N[n] * rec.Values[n][4];
      }
    }
  }
}

void TBeam::ApplyLoadFactor(double lambda) {
  if (NodalForces.empty()) return;
  const int32_t cases = Model->CaseCount;
  if (EndLoads)
    for (int32_t index = 1; index <= Count; ++index)
      for (int a = 0; a < 2; ++a)
        for (int32_t c = 1; c <= cases; ++c) {
          double e[6];
          EndLoads->Get6((int64_t(index - 1) * 2 + a) * cases + c, e);
          double* f = NodalForcesAt(index, a + 1, c);
          for (int i = 0; i < 6; ++i) f[i] -= lambda * e[i];
        }
  // The foundation along a beam is part of its end forces.
  TElementList& kinds = *Model->Elements;
  for (int32_t k = 1; k <= kinds.Count(); ++k) {
    TElement& support = kinds.Items(k);
    if (support.KindName != "Winkler_Beam" || support.NodalForces.empty()) continue;
    for (int32_t index = 1; index <= support.Count; ++index) {
      const int32_t beam = support.Records[size_t(index - 1)][13];
      if (beam < 1 || beam > Count) continue;
      for (int a = 1; a <= 2; ++a)
        for (int32_t c = 1; c <= cases; ++c) {
          const double* s = support.NodalForcesAt(index, a, c);
          double* f = NodalForcesAt(beam, a, c);
          for (int i = 0; i < 6; ++i) f[i] += s[i];
        }
    }
  }
}

void TBeam::WriteResults() {
  if (!NodalForces.empty()) Model->BeamResults(NodalForces.data());
}

}  // namespace solver
