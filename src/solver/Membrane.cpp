#include "solver/Membrane.h"

#include "solver/Curve.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

TMembraneQ8::TMembraneQ8() {
  KindName = "MembraneQ8";
  NodeCount = 8;
}

TGaussQuadrature TMembraneQ8::Rule(int32_t purpose) const {
  const int32_t n = (purpose & 0x7f) >= spMass ? 3 : 2;
  return TGaussQuadrature(3, 1, n, n);
}

TMembraneT6::TMembraneT6() {
  KindName = "MembraneT6";
  NodeCount = 6;
}

TGaussQuadrature TMembraneT6::Rule(int32_t purpose) const {
  return TGaussQuadrature(2, 1, 1, (purpose & 0x7f) == spMass ? 7 : 3);
}

void TMembrane::Create(TModel& model) {
  TSurface::Create(model);
  StateValues = 3;
  StatePoints = NodeCount == 8 ? 9 : 3;
  PartCount = 1;
  Parts[0] = 0;
}

void TMembrane::Elasticity(int32_t index, double D[3][3]) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = 0;
  const TMaterialRecord& m = Model->Materials->Item(Records[size_t(index - 1)][12]);
  const TCurve& curves = *Model->Curves;
  auto slope = [&](int32_t c) { return c > 0 ? CurveValue(curves.Item(c), 3, 0.0) : 0.0; };
  const double E1 = slope(m.E1Curve), E2 = slope(m.E2Curve), G = slope(m.GCurve), nu = m.PoissonRatio;
  const double nu21 = E1 != 0 ? nu * E2 / E1 : 0.0;
  const double t = ThicknessAt(index);
  switch (SurfaceData[size_t(index - 1)].Status) {
    case 1:
    case 4: {
      const double c = t / (1 - nu * nu21);
      D[0][0] = c * E1, D[0][1] = D[1][0] = nu21 * D[0][0], D[1][1] = c * E2, D[2][2] = t * G;
      break;
    }
    case 2: {
      const double A = t / ((1 + nu) * (1 - nu - 2 * nu * nu21));
      D[0][0] = (1 - nu * nu21) * A * E1;
      D[0][1] = D[1][0] = (1 + nu) * A * E1 * nu21;
      D[1][1] = (1 - nu * nu) * A * E2;
      D[2][2] = t * G;
      break;
    }
    default:
      break;
  }
}

void TMembrane::Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) {
  const TGaussQuadrature rule = Rule(spStiffness);
  const bool withForces = geometric && Stresses;
  double dX[9], dY[9], D[3][3];
  for (int32_t p = 1; p <= rule.PointCount; ++p) {
    Shape(rule.Xi[p], rule.Eta[p]);
    const double det = Jacobian(DXi, DEta, dX, dY);
    if (!(det > 0)) {
      ErrorMessage.Code = 103;
      ErrorMessage.Element = index;
      ErrorMessage.KindName = KindName;
      return;
    }
    const double w = rule.Weight[p] * det;
    if (material) {
      Elasticity(index, D);
      for (int32_t a = 0; a < NodeCount; ++a) {
        // B of node a: rows ex, ey, gxy over columns u, v.
        const double Ba[3][2] = {{dX[a], 0}, {0, dY[a]}, {dY[a], dX[a]}};
        double DB[3][2];
        for (int r = 0; r < 3; ++r)
          for (int i = 0; i < 2; ++i) DB[r][i] = D[r][0] * Ba[0][i] + D[r][1] * Ba[1][i] + D[r][2] * Ba[2][i];
        for (int32_t b = 0; b < NodeCount; ++b) {
          const double Bb[3][2] = {{dX[b], 0}, {0, dY[b]}, {dY[b], dX[b]}};
          double* Kab = K.data() + 324 * a + 36 * b;
          for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
              Kab[6 * i + j] += w * (Bb[0][j] * DB[0][i] + Bb[1][j] * DB[1][i] + Bb[2][j] * DB[2][i]);
        }
      }
    }
    if (withForces) {
      const double nx = Stresses->GetValue(StateIndex(index, 1, p, 1));
      const double ny = Stresses->GetValue(StateIndex(index, 1, p, 2));
      const double nxy = Stresses->GetValue(StateIndex(index, 1, p, 3));
      for (int32_t a = 0; a < NodeCount; ++a)
        for (int32_t b = 0; b < NodeCount; ++b) {
          const double g = w * (dX[a] * nx * dX[b] + dX[a] * nxy * dY[b] + dY[a] * nxy * dX[b] + dY[a] * ny * dY[b]);
          double* Kab = K.data() + 324 * a + 36 * b;
          for (int i = 0; i < 3; ++i) Kab[7 * i] += g;
        }
    }
  }
}

void TMembrane::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  if (!Stresses) NewStateStore(Stresses);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(1011);
  const TGaussQuadrature rule = Rule(spStress);
  TElementMatrix K;
  NewElementMatrix(K);
  double dX[9], dY[9], D[3][3];
  for (int32_t index = 1; index <= Count; ++index) {
    PrepareElement(index);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
    model.StepProgress(index);
    ClearElementMatrix(K);
    Stiffness(index, true, K, false);
    if (ErrorMessage.Code != 0) break;
    for (int32_t c = 1; c <= model.CaseCount; ++c) {
      double u[9][6];
      for (int32_t a = 0; a < NodeCount; ++a) LocalNodeValues(index, a + 1, c, model.Nodes->TotalDisplacements, u[a]);
      for (int32_t p = 1; p <= rule.PointCount; ++p) {
        Shape(rule.Xi[p], rule.Eta[p]);
        Jacobian(DXi, DEta, dX, dY);
        Elasticity(index, D);
        double e[3] = {};
        for (int32_t a = 0; a < NodeCount; ++a) {
          e[0] += dX[a] * u[a][0];
          e[1] += dY[a] * u[a][1];
          e[2] += dY[a] * u[a][0] + dX[a] * u[a][1];
        }
        for (int i = 0; i < 3; ++i)
          Stresses->SetValue(StateIndex(index, c, p, i + 1), D[i][0] * e[0] + D[i][1] * e[1] + D[i][2] * e[2]);
      }
      for (int32_t a = 0; a < NodeCount; ++a) {
        double* f = NodalForcesAt(index, a + 1, c);
        for (int i = 0; i < 6; ++i) f[i] = 0;
        for (int32_t b = 0; b < NodeCount; ++b) {
          const double* Kab = K.data() + 324 * a + 36 * b;
          for (int i = 0; i < 2; ++i) f[i] += Kab[6 * i] * u[b][0] + Kab[6 * i + 1] * u[b][1];
        }
      }
    }
  }
  model.EndStep();
}

void TMembrane::WriteForces(void (TModel::*hook)(const double*, int32_t)) {
  TModel& model = *Model;
  const int32_t cases = model.CaseCount;
  const TGaussQuadrature rule = Rule(spStress);
  std::vector<double> points(size_t(rule.PointCount * cases * StateValues));
  std::vector<double> values(size_t(NodeCount * cases * StateValues));
  for (int32_t index = 1; index <= Count; ++index) {
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t p = 1; p <= rule.PointCount; ++p)
        for (int32_t v = 1; v <= StateValues; ++v)
          points[size_t(((p - 1) * cases + c - 1) * StateValues + v - 1)] =
              Stresses ? Stresses->GetValue(StateIndex(index, c, p, v)) : 0.0;
    std::fill(values.begin(), values.end(), 0.0);
    ExtrapolateToNodes(rule, points.data(), cases * StateValues, 0, cases * StateValues, values.data());
    (model.*hook)(values.data(), index);
  }
}

}  // namespace solver
