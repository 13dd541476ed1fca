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

const double kQuadXi[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0};
const double kQuadEta[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};

// Strain rows that each part fills.
bool PartRow(uint8_t part, int32_t row) {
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
  PartCount = 2;
  Parts[0] = NodeCount == 9 ? 2 : 0;
  Parts[1] = NodeCount == 9 ? 3 : 5;
  CurrentPart = Parts[0];
  StiffnessData.assign(size_t(Count) * size_t(std::max(0, model.CaseCount)) * 6, 0.0);
}

double TPlate::MassFactor(int32_t index) const {
  return SurfaceData[size_t(index - 1)].Status == 4 ? 0.0 : 1.0;
}

void TPlate::Rigidity(int32_t index, int32_t p, bool secant, TPlateRigidity& R) {
  const TSurfaceData& s = SurfaceData[size_t(index - 1)];
  const TMaterialRecord& m = Model->Materials->Item(Records[size_t(index - 1)][12]);
  const TCurve& curves = *Model->Curves;
  const TStatic* st = Model->StaticAnalysis;
  const bool staticSecant =
      Model->AnalysisType == 1 && MaterialNonlinear && st && st->Control && st->Control->ControlMethod == 1;
  const uint8_t kind = secant || staticSecant ? 2 : 3;
  const bool bends = CurrentPart == 0 || CurrentPart == 2;
  double kx = 0, ky = 0;
  if (MaterialNonlinear && bends && Strains) {
    kx = Strains->GetValue(StateIndex(index, 1, p, 1));
    ky = Strains->GetValue(StateIndex(index, 1, p, 2));
  }
  auto value = [&](int32_t c, double x) { return c > 0 ? CurveValue(curves.Item(c), kind, x) : 0.0; };
  const double t = ThicknessAt(index), I = t * t * t / 12;
  double Ex = value(m.E1Curve, kx), Ey = value(m.E2Curve, ky);
  double Ex0 = value(m.E1Curve, 0), Ey0 = value(m.E2Curve, 0);
  const double Gs = value(m.GCurve, 0);
  if (s.RC > 0) Ex /= I, Ey /= I, Ex0 /= I, Ey0 /= I;
  const double nu = m.PoissonRatio;
  double nux, nuy;
  if (Ex < Ey)
    nuy = nu * Ex / Ey, nux = nu;
  else
    nux = Ey != 0 || Ex != 0 ? nu * Ey / Ex : 0.0, nuy = nu;
  // A cracked section loses its Poisson coupling.
  if (s.RC > 0 && (std::fabs(Ex0 - Ex) > 0.001 || std::fabs(Ey0 - Ey) > 0.001)) nux = nuy = 0;
  const double G = Ex * Ey / (2 * nuy * Ey + Ex + Ey);
  const double Gd = 1e-6 * G * t;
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

void TPlate::Stiffness(int32_t index, bool material, TElementMatrix& K, bool) {
  if (!material) return;
  double B[6][9][6], D[6][6];
  TPlateRigidity R;
  for (int32_t k = 0; k < PartCount; ++k) {
    CurrentPart = Parts[k];
    const TGaussQuadrature rule = Rule(spStiffness);
    for (int32_t p = 1; p <= rule.PointCount; ++p) {
      const double det = StrainRows(rule.Xi[p], rule.Eta[p], B);
      if (!(det > 0)) {
        ErrorMessage.Code = 103;
        ErrorMessage.Element = index;
        ErrorMessage.KindName = KindName;
        return;
      }
      Rigidity(index, p, false, R);
      PartMatrix(CurrentPart, R, D);
      const double w = rule.Weight[p] * det;
      for (int32_t a = 0; a < NodeCount; ++a) {
        double DB[6][6];  // D times the rows of node a
        for (int r = 0; r < 6; ++r)
          for (int i = 0; i < 6; ++i) {
            double s = 0;
            for (int q = 0; q < 6; ++q) s += D[r][q] * B[q][a][i];
            DB[r][i] = s;
          }
        for (int32_t b = 0; b < NodeCount; ++b) {
          double* Kab = K.data() + 324 * a + 36 * b;
          for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
              double s = 0;
              for (int r = 0; r < 6; ++r) s += DB[r][i] * B[r][b][j];
              Kab[6 * i + j] += w * s;
            }
        }
      }
    }
  }
  CurrentPart = Parts[0];
}

void TPlate::Displacements(int32_t index, int32_t c, double u[9][6]) {
  for (int32_t a = 0; a < NodeCount; ++a) LocalNodeValues(index, a + 1, c, Model->Nodes->TotalDisplacements, u[a]);
}

void TPlate::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(1011);
  double B[6][9][6], D[6][6], u[9][6];
  TPlateRigidity R;
  for (int32_t index = 1; index <= Count; ++index) {
    PrepareElement(index);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
    model.StepProgress(index);
    for (int32_t c = 1; c <= model.CaseCount; ++c) {
      Displacements(index, c, u);
      for (int32_t a = 0; a < NodeCount; ++a) std::fill_n(NodalForcesAt(index, a + 1, c), 6, 0.0);
      for (int32_t k = 0; k < PartCount; ++k) {
        CurrentPart = Parts[k];
        const TGaussQuadrature rule = Rule(spStress);
        for (int32_t p = 1; p <= rule.PointCount; ++p) {
          const double det = StrainRows(rule.Xi[p], rule.Eta[p], B);
          double e[6] = {};
          for (int r = 0; r < 6; ++r)
            for (int32_t a = 0; a < NodeCount; ++a)
              for (int i = 0; i < 6; ++i) e[r] += B[r][a][i] * u[a][i];
          // Curvatures first, so that a cracked section's secant stiffness follows them.
          for (int r = 0; r < 6; ++r)
            if (PartRow(CurrentPart, r)) Strains->SetValue(StateIndex(index, c, p, r + 1), e[r]);
          Rigidity(index, p, MaterialNonlinear, R);
          PartMatrix(CurrentPart, R, D);
          double s[6] = {};
          for (int r = 0; r < 6; ++r) {
            for (int q = 0; q < 6; ++q) s[r] += D[r][q] * e[q];
            if (PartRow(CurrentPart, r)) Stresses->SetValue(StateIndex(index, c, p, r + 1), s[r]);
          }
          // Nodal forces are the work-conjugate of the stresses.
          const double w = rule.Weight[p] * det;
          for (int32_t a = 0; a < NodeCount; ++a) {
            double* f = NodalForcesAt(index, a + 1, c);
            for (int i = 0; i < 6; ++i)
              for (int r = 0; r < 6; ++r) f[i] += w * B[r][a][i] * s[r];
          }
        }
      }
      CurrentPart = Parts[0];
    }
  }
  model.EndStep();
}

void TPlate::WriteForces(void (TModel::*hook)(const double*, int32_t), void (TModel::*stiffness)(const double*)) {
  TModel& model = *Model;
  const int32_t cases = model.CaseCount, width = cases * StateValues;
  std::vector<double> points(size_t(28 * width));
  std::vector<double> values(size_t(NodeCount * width));
  for (int32_t index = 1; index <= Count; ++index) {
    std::fill(values.begin(), values.end(), 0.0);
    for (int32_t k = 0; k < PartCount; ++k) {
      CurrentPart = Parts[k];
      const TGaussQuadrature rule = Rule(spStress);
      std::fill(points.begin(), points.end(), 0.0);
      for (int32_t c = 1; c <= cases; ++c)
        for (int32_t p = 1; p <= rule.PointCount; ++p)
          for (int32_t v = 1; v <= StateValues; ++v)
            if (PartRow(CurrentPart, v - 1))
              points[size_t((p - 1) * width + (c - 1) * StateValues + v - 1)] =
                  Stresses ? Stresses->GetValue(StateIndex(index, c, p, v)) : 0.0;
      ExtrapolateToNodes(rule, points.data(), width, 0, width, values.data());
    }
    CurrentPart = Parts[0];
    (model.*hook)(values.data(), index);
  }
  (model.*stiffness)(StiffnessData.data());
}

// ---- nine-node quadrilateral ----

TPlateQ9::TPlateQ9() {
  KindName = "PlateQ9";
  NodeCount = 9;
}

TGaussQuadrature TPlateQ9::Rule(int32_t purpose) const {
  purpose &= 0x7f;
  const int32_t n = purpose >= spMass || CurrentPart == 2 ? 3 : 2;
  return TGaussQuadrature(3, 1, n, n);
}

void TPlateQ9::PrepareElement(int32_t index) {
  TSurface::PrepareElement(index);
  if (ErrorMessage.Code != 0) return;
  // The centre deflection is the value at N9 of the polynomial through the
  // eight boundary deflections.
  double A[64] = {}, inv[64];
  for (int32_t k = 0; k < 8; ++k) {
    const double x = XL[k], y = YL[k], xi = kQuadXi[k], eta = kQuadEta[k];
    double* r = A + kLUStride * k;
    r[0] = 1, r[1] = x, r[2] = y, r[3] = x * x, r[4] = x * y, r[5] = y * y, r[6] = xi * xi * eta, r[7] = xi * eta * eta;
  }
  InvertMatrix(A, 8, inv);
  for (int32_t k = 0; k < 8; ++k) CentreWeights[k] = inv[k];
}

void TPlateQ9::PlateShape(double xi, double eta) {
  Shape(xi, eta);
  for (int32_t k = 0; k < 9; ++k) {
    const double xk = kQuadXi[k], ek = kQuadEta[k];
    double fx, dfx, fe, dfe;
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
    const double c = kQuadXi[k] != 0 && kQuadEta[k] != 0 ? -0.25 : 0.5;
    const double d = CentreWeights[k] - c;
    DeflectionN[k] = N[k] + d * LagrangeN[8];
    DeflectionDXi[k] = DXi[k] + d * LagrangeDXi[8];
    DeflectionDEta[k] = DEta[k] + d * LagrangeDEta[8];
  }
  DeflectionN[8] = DeflectionDXi[8] = DeflectionDEta[8] = 0;
}

double TPlateQ9::StrainRows(double xi, double eta, double B[6][9][6]) {
  for (int r = 0; r < 6; ++r)
    for (int a = 0; a < 9; ++a)
      for (int i = 0; i < 6; ++i) B[r][a][i] = 0;
  PlateShape(xi, eta);
  double dX[9], dY[9], lX[9], lY[9], sX[9], sY[9];
  const double det = Jacobian(DXi, DEta, dX, dY);
  if (!(det > 0)) return det;
  Jacobian(LagrangeDXi, LagrangeDEta, lX, lY);
  Jacobian(DeflectionDXi, DeflectionDEta, sX, sY);
  for (int32_t a = 0; a < 9; ++a) {
    if (CurrentPart == 2) {
      B[0][a][4] = -lX[a];
      B[1][a][3] = lY[a];
      B[2][a][3] = lX[a], B[2][a][4] = -lY[a];
      B[5][a][0] = -0.5 * dY[a], B[5][a][1] = 0.5 * dX[a], B[5][a][5] = -LagrangeN[a];
    } else if (CurrentPart == 3) {
      B[3][a][2] = sX[a], B[3][a][4] = LagrangeN[a];
      B[4][a][2] = sY[a], B[4][a][3] = -LagrangeN[a];
    }
  }
  return det;
}

void TPlateQ9::Displacements(int32_t index, int32_t c, double u[9][6]) {
  TPlate::Displacements(index, c, u);
  for (int32_t k = 0; k < 8; ++k) u[8][2] += CentreWeights[k] * u[k][2];
}

// ---- six-node triangle ----

TPlateT6::TPlateT6() {
  KindName = "PlateT6";
  NodeCount = 6;
}

TGaussQuadrature TPlateT6::Rule(int32_t purpose) const {
  purpose &= 0x7f;
  const bool seven = purpose == spMass || (purpose < spMass && CurrentPart == 5);
  return TGaussQuadrature(2, 1, 1, seven ? 7 : 3);
}

double TPlateT6::StrainRows(double xi, double eta, double B[6][9][6]) {
  for (int r = 0; r < 6; ++r)
    for (int a = 0; a < 9; ++a)
      for (int i = 0; i < 6; ++i) B[r][a][i] = 0;
  Shape(xi, eta);
  double dX[9], dY[9];
  const double det = Jacobian(DXi, DEta, dX, dY);
  if (!(det > 0)) return det;
  for (int32_t a = 0; a < 6; ++a) {
    if (CurrentPart == 0) {
      B[0][a][4] = -dX[a];
      B[1][a][3] = dY[a];
      B[2][a][3] = dX[a], B[2][a][4] = -dY[a];
      B[3][a][2] = dX[a], B[3][a][4] = N[a];
      B[4][a][2] = dY[a], B[4][a][3] = -N[a];
    } else if (CurrentPart == 5) {
      B[5][a][0] = -0.5 * dY[a], B[5][a][1] = 0.5 * dX[a], B[5][a][5] = -N[a];
    }
  }
  return det;
}

}  // namespace solver
