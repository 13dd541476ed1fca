/*
 * Builds the strain and rigidity matrices of the thick plate elements, one part at a time. Create
 * picks two parts from the node count, and CurrentPart then decides which strain rows, freedoms
 * and rigidities StrainMatrix, ElasticityMatrix and IntegrationOrder work with. Rigidity reads the
 * material curves, at the current curvatures when the material is non-linear. For the
 * quadrilateral the order of calls matters: PrepareElement sets CentreWeights for one element,
 * Shape fills the function fields for one point, and StrainRows reads those fields.
 */
#include "solver/Plate.h"

#include <cmath>

#include "solver/Curve.h"
#include "solver/Material.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"
#include "solver/StaticAnalysis.h"

namespace solver {

namespace {

// Nodes run round the boundary from (-1, -1), corners at even k and midsides at odd k, with the
// centre last. PrepareElement and Shape rely on this order.
const double kQuadXi[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
const double kQuadEta[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};

// Strain rows that each part fills.
bool PartRow(uint8_t part, int32_t row) {
  // Here row counts from 0. A part not listed, such as 6, fills no strain row, although DofPattern
  // still gives it freedoms.
  switch (part) {
    case 0: return row <= 4;
    case 2: return row <= 2 || row == 5;
    case 3: return row == 3 || row == 4;
    case 5: return row == 5;
    default: return false;
  }
}

}  // namespace

void TPlate::Create(TModel& model) {
  TSurface::Create(model);
  HasGeometricStiffness = false;
  StateValues = 6;
  StatePoints = NodeCount == 9 ? 9 : 7;
  // The quadrilateral splits shear (3) from bending with drilling (2), the triangle splits
  // drilling (5) from bending with shear (0), so that each part can have its own integration
  // order.
  PartCount = 2;
  Parts[0] = NodeCount == 9 ? 2 : 0;
  Parts[1] = NodeCount == 9 ? 3 : 5;
  CurrentPart = Parts[0];
  StiffnessData.assign(size_t(Count) * size_t(std::max(0, model.CaseCount)) * 6, 0.0);
}

double TPlate::MassFactor(int32_t index) const {
  return SurfaceData[size_t(index - 1)].Status == 4 ? 0.0 : 1.0;
}

void TPlate::Rigidity(int32_t index, int32_t p, bool secant, double t, TPlateRigidity& R) {
  const TSurfaceData& s = SurfaceData[size_t(index - 1)];
  const TMaterialRecord& m = Model->Materials->Item(Records[size_t(index - 1)][12]);
  const TCurve& curves = *Model->Curves;
  const TStatic* st = Model->StaticAnalysis;
  const bool staticSecant =
      Model->AnalysisType == 1 && MaterialNonlinear && st && st->Control && st->Control->ControlMethod == 1;
  // Kind 2 reads a curve's secant, 3 its slope. Control method 1 of a non-linear static analysis
  // forces the secant even when the caller asks for the tangent.
  const uint8_t kind = secant || staticSecant ? 2 : 3;
  const bool bends = CurrentPart == 0 || CurrentPart == 2;
  double kx = 0, ky = 0;
  if (MaterialNonlinear && bends && Strains) {
    kx = Strains->GetValue(StateIndex(index, 1, p, 1));
    ky = Strains->GetValue(StateIndex(index, 1, p, 2));
  }
  auto value = [&](int32_t c, double x) { return c > 0 ? CurveValue(curves.Item(c), kind, x) : 0.0; };
  const double I = t * t * t / 12;
  double Ex = value(m.E1Curve, kx), Ey = value(m.E2Curve, ky);
  double Ex0 = value(m.E1Curve, 0), Ey0 = value(m.E2Curve, 0);
  // Read at zero whatever the curvature, so cracking in bending leaves the transverse shear
  // rigidity unchanged.
  const double Gs = value(m.GCurve, 0);
  if (s.RC > 0) Ex /= I, Ey /= I, Ex0 /= I, Ey0 /= I;
  const double nu = m.PoissonRatio;
  double nux, nuy;
  // The smaller ratio goes with the softer direction's modulus so that Ex nux = Ey nuy, which
  // keeps Bending symmetric. Ex = 30, Ey = 10, nu = 0.2 gives nux = 0.0667, nuy = 0.2 and both
  // products 2. Two zero moduli give nux = 0 instead of 0 / 0.
  if (Ex < Ey)
    nuy = nu * Ex / Ey, nux = nu;
  else
    nux = Ey != 0 || Ex != 0 ? nu * Ey / Ex : 0.0, nuy = nu;
  // A cracked section loses its Poisson coupling.
  if (s.RC > 0 && (std::fabs(Ex0 - Ex) > 0.001 || std::fabs(Ey0 - Ey) > 0.001)) nux = nuy = 0;
  // The twisting moment is the secant G times the twist at any curvature,
  // so the tangent matrix takes G from the secant moduli too: built from
  // the slopes it is too soft by the ratio of secant to slope, and the
  // iteration on the twist of a cracked slab overshoots and diverges.
  double Gx = Ex, Gy = Ey;
  if (kind == 3 && MaterialNonlinear && bends) {
    auto secant = [&](int32_t c, double x) { return c > 0 ? CurveValue(curves.Item(c), 2, x) : 0.0; };
    Gx = secant(m.E1Curve, kx), Gy = secant(m.E2Curve, ky);
    if (s.RC > 0) Gx /= I, Gy /= I;
  }
  // With equal moduli this is the isotropic E / (2 (1 + nu)): 30 and 0.2 give 900 / 72 = 12.5.
  const double G = Gx * Gy / (2 * nuy * Gy + Gx + Gy);
  // Bending and shear give the rotation ZZ no stiffness; this small share of G t supplies some.
  const double Gd = 1e-6 * G * t;
  // One state point stands for the whole element, and its values go to the record of the first
  // case: moduli, undivided curve values, then Poisson ratios.
  if (MaterialNonlinear && s.RC > 0 && kind == 2 && bends && p == (NodeCount == 9 ? 5 : 1)) {
    double* rec = StiffnessData.data() + 6 * size_t(index - 1) * size_t(Model->CaseCount);
    rec[0] = Ex, rec[1] = Ey, rec[2] = value(m.E1Curve, kx), rec[3] = value(m.E2Curve, ky);
    rec[4] = nux, rec[5] = nuy;
  }
  const double c = I / (1 - nux * nuy);
  for (auto& row : R.Bending)
    for (double& x : row) x = 0;
  R.Bending[0][0] = c * Ex;
  R.Bending[0][1] = R.Bending[1][0] = c * Ex * nux;
  R.Bending[1][1] = c * Ey;
  // The bracket cancels the denominator of c, leaving I G.
  R.Bending[2][2] = (1 - nux * nuy) * c * G;
  R.Shear = t * Gs / 1.2;
  R.Drilling = Gd;
}

namespace {

// The 6 x 6 rigidity of a part on the strain rows.
void PartMatrix(uint8_t part, const TPlateRigidity& R, double D[6][6]) {
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) D[i][j] = 0;
  if (part == 0 || part == 2)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) D[i][j] = R.Bending[i][j];
  if (part == 0 || part == 3) D[3][3] = D[4][4] = R.Shear;
  if (part == 2) D[5][5] = R.Drilling;
  if (part == 5) D[5][5] = R.Drilling / 2;
}

}  // namespace

void TPlate::DofPattern(int32_t* dofMap, int32_t* stateMap) {
  switch (CurrentPart) {
    // Entry k names the freedom (1 .. 6 for X .. ZZ) held in column k of the part's matrices, 0
    // for an unused column.
    case 0: SetInt6(3, 4, 5, 0, 0, 0, dofMap); break;
    case 2: SetInt6(0, 4, 5, 1, 2, 6, dofMap); break;
    case 3: SetInt6(3, 4, 5, 0, 0, 0, dofMap); break;
    case 5: SetInt6(0, 0, 0, 1, 2, 6, dofMap); break;
    case 6: SetInt6(1, 2, 3, 0, 0, 0, dofMap); break;
    default: SetInt6(0, 0, 0, 0, 0, 0, dofMap); break;
  }
  for (int32_t r = 0; r < 6; ++r) stateMap[r] = PartRow(CurrentPart, r) ? r + 1 : 0;
}

void TPlate::StrainMatrix(int32_t, int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double* B) {
  // StrainRows writes only its non-zero entries, so R must start cleared.
  double R[6][6] = {};
  StrainRows(i, S, J, R);
  int32_t dofMap[6], stateMap[6];
  DofPattern(dofMap, stateMap);
  // Picks columns by freedom: in part 2 column 3 takes X, which is column 0 of R.
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t k = 0; k < 6; ++k)
      B[6 * r + k] = dofMap[k] > 0 && PartRow(CurrentPart, r) ? R[r][dofMap[k] - 1] : 0.0;
}

void TPlate::ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D) {
  TPlateRigidity R;
  Rigidity(index, point, mode == 1 && MaterialNonlinear, ThicknessAt(index, S), R);
  double d[6][6];
  PartMatrix(CurrentPart, R, d);
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t j = 0; j < 6; ++j) D[6 * i + j] = d[i][j];
}

void TPlate::EvaluateStressIncrement() {
  // A cracked section's secant stiffness belongs to the total curvature.
  if (MaterialNonlinear)
    EvaluateStressTotal();
  else
    BaseStressIncrement();
}

void TPlate::WriteForces(void (TModel::*hook)(const double*, int32_t), void (TModel::*stiffness)(const double*)) {
  // Forces go out first, then all stiffness records in one call; records that Rigidity never
  // filled are still the zeros from Create.
  TElement::WriteForces(hook);
  (Model->*stiffness)(StiffnessData.data());
}

// ---- nine-node quadrilateral ----

TPlateQ9::TPlateQ9() {
  // NodeCount must be set before Create, which chooses parts and state points by it.
  KindName = "PlateQ9";
  NodeCount = 9;
}

void TPlateQ9::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  purpose &= 0x7f;
  n1 = 1;
  // Two points per direction for the shear part keep thin plates from locking; bending, masses and
  // loads take three.
  n2 = n3 = purpose == ipMass || purpose == ipLoad || CurrentPart == 2 ? 3 : 2;
}

void TPlateQ9::PrepareElement(int32_t index) {
  TSurface::PrepareElement(index);
  if (ErrorMessage.Code != 0) return;
  // The centre deflection is the value at N9 of the polynomial through the
  // eight boundary deflections.
  double A[64] = {}, inv[64];
  // Each row holds the eight polynomial terms at one boundary node. The first eight entries of the
  // inverse then give the constant term, which is the value at N9 because x, y, xi and eta are all
  // 0 there.
  for (int32_t k = 0; k < 8; ++k) {
    const double x = NodeCoordinates[k][0], y = NodeCoordinates[k][1], xi = kQuadXi[k], eta = kQuadEta[k];
    double* r = A + kLUStride * k;
    r[0] = 1, r[1] = x, r[2] = y, r[3] = x * x, r[4] = x * y, r[5] = y * y, r[6] = xi * xi * eta, r[7] = xi * eta * eta;
  }
  InvertMatrix(A, 8, inv);
  for (int32_t k = 0; k < 8; ++k) CentreWeights[k] = inv[k];
}

void TPlateQ9::Shape(TShapeRecord& S, double xi, double eta, double zeta) {
  TSurface::Shape(S, xi, eta, zeta);
  for (int32_t k = 0; k < 9; ++k) {
    const double xk = kQuadXi[k], ek = kQuadEta[k];
    double fx, dfx, fe, dfe;
    // Quadratic through -1, 0 and 1 that is 1 at the node's own coordinate and 0 at the other two:
    // for xk = 1, xi (xi + 1) / 2 gives 0, 0, 1.
    if (xk != 0)
      fx = xi * (xi + xk) / 2, dfx = (2 * xi + xk) / 2;
    else
      fx = 1 - xi * xi, dfx = -2 * xi;
    if (ek != 0)
      fe = eta * (eta + ek) / 2, dfe = (2 * eta + ek) / 2;
    else
      fe = 1 - eta * eta, dfe = -2 * eta;
    LagrangeN[k] = fx * fe, LagrangeDXi[k] = dfx * fe, LagrangeDEta[k] = fx * dfe;
  }
  for (int32_t k = 0; k < 8; ++k) {
    // c is the serendipity function's own value at the centre. Adding d times the centre's
    // Lagrange function, which is 1 there and 0 on the boundary, moves that value to
    // CentreWeights[k] and leaves the edges alone. On an undistorted rectangle d is 0.
    const double c = kQuadXi[k] != 0 && kQuadEta[k] != 0 ? -0.25 : 0.5;
    const double d = CentreWeights[k] - c;
    DeflectionN[k] = S.N(k + 1) + d * LagrangeN[8];
    DeflectionDXi[k] = S.DXi(k + 1) + d * LagrangeDXi[8];
    DeflectionDEta[k] = S.DEta(k + 1) + d * LagrangeDEta[8];
  }
  // The centre node has no deflection function of its own, so its Z column in the shear rows stays
  // zero.
  DeflectionN[8] = DeflectionDXi[8] = DeflectionDEta[8] = 0;
}

void TPlateQ9::StrainRows(int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double B[6][6]) {
  const int32_t a = i - 1;
  auto d = [&](const double* dXi, const double* dEta, int32_t c) {
    return J.Inverse[c][0] * dXi[a] + J.Inverse[c][1] * dEta[a];
  };
  // Rotations use the nine Lagrange functions, the deflection uses the Deflection functions, and X
  // and Y use the record S. The fields must therefore come from a Shape call at the same point as
  // S.
  const double lX = d(LagrangeDXi, LagrangeDEta, 0), lY = d(LagrangeDXi, LagrangeDEta, 1);
  if (CurrentPart == 2) {
    B[0][4] = -lX;
    B[1][3] = lY;
    B[2][3] = lX, B[2][4] = -lY;
    B[5][0] = -0.5 * J.D(S, i, 1), B[5][1] = 0.5 * J.D(S, i, 0), B[5][5] = -LagrangeN[a];
  } else if (CurrentPart == 3) {
    B[3][2] = d(DeflectionDXi, DeflectionDEta, 0), B[3][4] = LagrangeN[a];
    B[4][2] = d(DeflectionDXi, DeflectionDEta, 1), B[4][3] = -LagrangeN[a];
  }
}

void TPlateQ9::ElementDisplacements(int32_t index, double* out, const std::vector<double>& source) {
  TElement::ElementDisplacements(index, out, source);
  if (ErrorMessage.Code != 0) return;
  // The centre deflection follows the boundary deflections.
  const size_t cases = size_t(std::max(0, Model->CaseCount));
  // Values are ordered by node, then case, then freedom, with Z at offset 2: for two cases the
  // centre's Z of the second is at 6 * 17 + 2 = 104. CentreWeights must belong to this element.
  for (size_t c = 0; c < cases; ++c)
    for (size_t k = 0; k < 8; ++k) out[6 * (8 * cases + c) + 2] += CentreWeights[k] * out[6 * (k * cases + c) + 2];
}

// ---- six-node triangle ----

TPlateT6::TPlateT6() {
  KindName = "PlateT6";
  NodeCount = 6;
}

void TPlateT6::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  purpose &= 0x7f;
  n1 = n2 = 1;
  // Loads take three points whatever the part; masses and the drilling part take seven.
  n3 = purpose == ipMass || (purpose != ipLoad && CurrentPart == 5) ? 7 : 3;
}

void TPlateT6::StrainRows(int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double B[6][6]) {
  // Deflection and rotations share the same six functions here, so the record S is enough and no
  // fields have to be filled first.
  const double dX = J.D(S, i, 0), dY = J.D(S, i, 1), N = S.N(i);
  if (CurrentPart == 0) {
    B[0][4] = -dX;
    B[1][3] = dY;
    B[2][3] = dX, B[2][4] = -dY;
    B[3][2] = dX, B[3][4] = N;
    B[4][2] = dY, B[4][3] = -N;
  } else if (CurrentPart == 5) {
    B[5][0] = -0.5 * dY, B[5][1] = 0.5 * dX, B[5][5] = -N;
  }
}

}  // namespace solver
