#include "solver/Membrane.h"

#include <algorithm>

#include "solver/Curve.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/SolverMath.h"

namespace solver {

TMembraneQ8::TMembraneQ8() {
  KindName = "MembraneQ8";
  NodeCount = 8;
}

void TMembraneQ8::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  purpose &= 0x7f;
  n1 = 1;
  n2 = n3 = purpose == ipMass || purpose == ipLoad ? 3 : 2;
}

TMembraneT6::TMembraneT6() {
  KindName = "MembraneT6";
  NodeCount = 6;
}

void TMembraneT6::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  n1 = n2 = 1;
  n3 = (purpose & 0x7f) == ipMass ? 7 : 3;
}

void TMembrane::Create(TModel& model) {
  TSurface::Create(model);
  StateValues = 3;
  StatePoints = NodeCount == 8 ? 9 : 3;
  PartCount = 1;
  Parts[0] = 0;
  CurrentPart = 0;
}

void TMembrane::DofPattern(int32_t* dofMap, int32_t* stateMap) {
  SetInt6(1, 2, 3, 0, 0, 0, dofMap);
  SetInt6(1, 2, 3, 0, 0, 0, stateMap);
}

void TMembrane::StrainMatrix(int32_t, int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double* B) {
  std::fill_n(B, 36, 0.0);
  const double dx = J.D(S, i, 0), dy = J.D(S, i, 1);
  B[0] = dx;               // ex from u
  B[6 + 1] = dy;           // ey from v
  B[12] = dy, B[13] = dx;  // gxy
}

void TMembrane::ElasticityMatrix(int32_t index, int32_t, const TShapeRecord& S, int32_t, double* D) {
  std::fill_n(D, 36, 0.0);
  double d[3][3];
  Elasticity(index, S, d);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[6 * i + j] = d[i][j];
}

void TMembrane::GradientOperator(int32_t, int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double* G) {
  std::fill_n(G, 54, 0.0);
  const double dx = J.D(S, i, 0), dy = J.D(S, i, 1);
  for (int k = 0; k < 3; ++k) G[6 * k + k] = dx, G[6 * (3 + k) + k] = dy;
}

void TMembrane::StressMatrix(int32_t index, int32_t point, double* S) {
  std::fill_n(S, 81, 0.0);
  if (!Stresses) return;
  const double nx = Stresses->GetValue(StateIndex(index, 1, point, 1));
  const double ny = Stresses->GetValue(StateIndex(index, 1, point, 2));
  const double nxy = Stresses->GetValue(StateIndex(index, 1, point, 3));
  for (int k = 0; k < 3; ++k) {
    S[9 * k + k] = nx;
    S[9 * k + 3 + k] = S[9 * (3 + k) + k] = nxy;
    S[9 * (3 + k) + 3 + k] = ny;
  }
}

void TMembrane::Elasticity(int32_t index, const TShapeRecord& S, double D[3][3]) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = 0;
  const TMaterialRecord& m = Model->Materials->Item(Records[size_t(index - 1)][12]);
  const TCurve& curves = *Model->Curves;
  auto slope = [&](int32_t c) { return c > 0 ? CurveValue(curves.Item(c), 3, 0.0) : 0.0; };
  const double E1 = slope(m.E1Curve), E2 = slope(m.E2Curve), G = slope(m.GCurve), nu = m.PoissonRatio;
  const double nu21 = E1 != 0 ? nu * E2 / E1 : 0.0;
  const double t = ThicknessAt(index, S);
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

}  // namespace solver
