#include "solver/Truss.h"

#include <algorithm>
#include <cmath>

#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

TTruss::TTruss() {
  KindName = "Truss";
  NodeCount = 2;
}

void TTruss::Create(TModel& model) {
  TElement::Create(model);
  IntegrationDomain = 1;
  StateValues = 1;
  StatePoints = 1;
  Kinematics = 2;
  HasMass = true;
  HasGeometricStiffness = true;
}

void TTruss::PrepareElement(int32_t index) {
  LineFrame(index, GeometricNonlinear && Kinematics == 2);
  Constants(index);
}

double TTruss::AxialForce(int32_t index, int32_t c) const {
  return Stresses ? Stresses->GetValue(StateIndex(index, c, 1, 1)) : 0.0;
}

void TTruss::ElasticityMatrix(int32_t, int32_t, const TShapeRecord&, int32_t, double* D) {
  std::fill(D, D + 36, 0.0);
  D[0] = E * A;
}

void TTruss::ReadState(int32_t index, int32_t point, double* values, const TSwapDouble& store) const {
  values[0] = store.GetValue(StateIndex(index, 1, point, 1)) / A;
}

void TTruss::WriteState(int32_t index, int32_t point, const double* values, TSwapDouble& store) const {
  store.SetValue(StateIndex(index, 1, point, 1), values[0] * A);
}

void TTruss::ToStressBasis(int32_t, double* D) { D[0] /= A; }

void TTruss::FromStressBasis(int32_t, double* D) { D[0] *= A; }

void TTruss::Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) {
  // Local blocks: node a, b with sign +1 on the diagonal blocks, -1 between.
  double ea = E * A;
  if (material && MaterialNonlinear && Stresses) {
    double Dt[36];
    TangentElasticity(index, 0, Dt, TShapeRecord{}, 1);
    ea = Dt[0];
  }
  const double k = material ? ea / InitialLength : 0.0;
  const double n = geometric ? AxialForce(index, 1) / Length : 0.0;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      const double s = a == b ? 1.0 : -1.0;
      double* B = K.data() + 324 * a + 36 * b;
      B[0] += s * (k + n);
      B[7] += s * n;
      B[14] += s * n;
    }
}

void TTruss::MassMatrix(int32_t, bool lumped, TElementMatrix& M) {
  const double m = Rho * A * InitialLength;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      const double v = lumped ? (a == b ? m / 2 : 0.0) : (a == b ? m / 3 : m / 6);
      if (v == 0) continue;
      double* B = M.data() + 324 * a + 36 * b;
      for (int i = 0; i < 3; ++i) B[7 * i] += v;
    }
}

void TTruss::Shape(TShapeRecord& S, double xi, double, double) {
  S = TShapeRecord{};
  S[1] = xi;
  S.N(1) = (1 - xi) / 2, S.N(2) = (1 + xi) / 2;
  S.DXi(1) = -0.5, S.DXi(2) = 0.5;
}

void TTruss::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  // Along a line the points run in the third direction.
  n1 = n2 = 1;
  n3 = (purpose & 0x7f) == ipMass ? 2 : 1;
}

void TTruss::Gravity(int32_t, const TShapeRecord&, double* g) {
  const TGravity& G = *Model->Gravity;
  for (int i = 0; i < 3; ++i) {
    double q = 0;
    for (int j = 0; j < 3; ++j) q += Frame[3 * i + j] * G.Direction[j];
    g[i] = Rho * G.Constant * A * q;
  }
}

void TTruss::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(kTextEquilibratedLoads);
  const bool corotational = GeometricNonlinear && Kinematics == 2;
  const bool plastic = MaterialNonlinear;
  if (plastic) {
    if (!Strains) NewStateStore(Strains);
    if (!StrainIncrement) NewStateStore(StrainIncrement);
  }
  // A bar's force costs about what writing it does: on the workers the
  // loop ran no faster than here, so it stays on this thread.
  EachElement(true, [&](int32_t index) {
    for (int32_t c = 1; c <= model.CaseCount; ++c) {
      double strain;
      if (corotational) {
        // The frame already follows the displaced nodes: the strain is the
        // change of the chord length.
        strain = (Length - InitialLength) / InitialLength;
      } else {
        double u1[6], u2[6];
        LocalNodeValues(index, 1, c, nodes.TotalDisplacements, u1);
        LocalNodeValues(index, 2, c, nodes.TotalDisplacements, u2);
        strain = (u2[0] - u1[0]) / InitialLength;
      }
      // A temperature change strains the bar freely; only the rest is stressed.
      const auto& range = LoadRanges[size_t(index - 1)];
      if (HasThermalLoads && range[0] > 0)
        for (int32_t r = range[0]; r <= range[1]; ++r) {
          TLoadRecord rec;
          Loads->GetLoad(r, rec);
          if (rec.Type == 'T' && rec.Case == c) strain -= Alpha * (rec.Values[0][0] + rec.Values[1][0]) / 2;
        }
      double N = E * A * strain;
      if (plastic && c == 1) {
        // The material follows its curve from the state of the last
        // evaluation: the strain since then goes through the plastic return.
        StrainIncrement->SetValue(StateIndex(index, 1, 1, 1), strain - Strains->GetValue(StateIndex(index, 1, 1, 1)));
        Strains->SetValue(StateIndex(index, 1, 1, 1), strain);
        double Dt[36];
        TangentElasticity(index, 1, Dt, TShapeRecord{}, 1);
        if (ErrorMessage.Code != 0) return;
        N = Stresses->GetValue(StateIndex(index, 1, 1, 1));
      }
      Stresses->SetValue(StateIndex(index, c, 1, 1), N);
      double* f1 = NodalForcesAt(index, 1, c);
      double* f2 = NodalForcesAt(index, 2, c);
      std::fill(f1, f1 + 6, 0.0);
      std::fill(f2, f2 + 6, 0.0);
      f1[0] = -N;
      f2[0] = N;
    }
  });
  model.EndStep();
}

void TTruss::WriteResults() {
  TModel& model = *Model;
  std::vector<double> values(size_t(2 * model.CaseCount));
  for (int32_t index = 1; index <= Count; ++index) {
    // One stress point: both nodes get its axial force.
    for (int32_t c = 1; c <= model.CaseCount; ++c)
      values[size_t(c - 1)] = values[size_t(model.CaseCount + c - 1)] = AxialForce(index, c);
    model.TrussResults(values.data(), index);
  }
}

}  // namespace solver
