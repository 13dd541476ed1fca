#include "solver/SpringLine3.h"

#include <algorithm>
#include <cmath>

#include "solver/Curve.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace solver {

namespace {

const double kX3[3] = {-0.774596669241483, 0.0, 0.774596669241483};
const double kW3[3] = {0.555555555555555, 0.888888888888889, 0.555555555555555};

}  // namespace

TSpringLine3::TSpringLine3() {
  KindName = "SpringLine3";
  NodeCount = 6;
}

void TSpringLine3::Create(TModel& model) {
  TElement::Create(model);
  IntegrationDomain = 1;
  StateValues = 6;
  StatePoints = 3;
  Kinematics = 0;
  HasMass = HasGeometricStiffness = false;
}

void TSpringLine3::ReadElements() {
  TIOFile& f = *Model->IOFile;
  GeomUpdateFlags.assign(size_t(Count), 0);
  for (int32_t e = 0; e < Count; ++e) {
    TElementRecord& r = Records[size_t(e)];
    f.ReadInteger();  // the element number: elements are numbered by their line
    for (int32_t a = 1; a <= 6; ++a) r[a] = ReadNodeNumber(false);
    for (int32_t j = 0; j < 6; ++j) r[14 + j] = ReadReference(Model->Curves->Count, "Curve number");
    r[7] = ReadNodeNumber(true);
    GeomUpdateFlags[size_t(e)] = f.ReadInteger();
    f.SkipLine();
  }
}

void TSpringLine3::PrepareElement(int32_t index) {
  const TElementRecord& r = Records[size_t(index - 1)];
  const TNode& nodes = *Model->Nodes;
  auto position = [&](int32_t n, double* p) {
    const TNodeRecord& q = nodes.Record(n);
    p[0] = q.X, p[1] = q.Y, p[2] = q.Z;
  };
  double a[3], b[3], c[3];
  position(r[1], a);
  if (r[7] >= 1) {
    position(r[6], b);
    position(r[7], c);
  } else {
    // Without a reference point the springs act along the global axes.
    std::copy(a, a + 3, b);
    std::copy(a, a + 3, c);
    b[0] += 1, c[2] += 1;
  }
  const double none[6] = {};
  BuildFrame(index, a, b, c, false, none, none);
}

void TSpringLine3::ShapeAt(double x, double* N, double* dN) {
  N[3] = x * (x - 1) / 2, N[4] = 1 - x * x, N[5] = x * (x + 1) / 2;
  for (int n = 0; n < 3; ++n) N[n] = -N[n + 3];
  dN[0] = dN[3] = (x - 0.5) / 2;
  dN[1] = dN[4] = -x;
  dN[2] = dN[5] = (x + 0.5) / 2;
}

double TSpringLine3::LineJacobian(const double* dN) const {
  // The whole tangent of the middle line: with the global axes of a spring
  // without reference point the line may run in any direction.
  double t[3] = {};
  for (int n = 0; n < 6; ++n)
    for (int i = 0; i < 3; ++i) t[i] += dN[n] * NodeCoordinates[n][i];
  return std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
}

void TSpringLine3::ElasticityMatrix(int32_t index, int32_t mode, const double*, int32_t point, double* D) {
  CurveStiffness(index, mode, D, point);
}

void TSpringLine3::Stiffness(int32_t index, bool material, TElementMatrix& K, bool) {
  if (!material) return;
  for (int q = 0; q < 3; ++q) {
    double N[6], dN[6], D[36];
    ShapeAt(kX3[q], N, dN);
    const double f = kW3[q] * LineJacobian(dN);
    if (!(f > 1e-20)) {
      ErrorMessage.Code = 103;
      ErrorMessage.Element = index;
      ErrorMessage.KindName = KindName;
      return;
    }
    ElasticityMatrix(index, 0, nullptr, q + 1, D);
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b)
        for (int k = 0; k < 6; ++k) K[size_t(324 * a + 36 * b + 7 * k)] += N[a] * D[7 * k] * N[b] * f;
  }
}

void TSpringLine3::EvaluateStressIncrement() {
  TModel& model = *Model;
  const TNode& nodes = *model.Nodes;
  if (!Stresses) NewStateStore(Stresses);
  if (!Strains) NewStateStore(Strains);
  ClearStateStore(*Stresses);
  ClearStateStore(*Strains);
  const int32_t cases = model.CaseCount;
  std::vector<double> u(size_t(6 * cases * 6));
  for (int32_t index = 1; index <= Count; ++index) {
    PrepareElement(index);
    ElementDisplacements(index, u.data(), nodes.TotalDisplacements);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
    for (int q = 0; q < 3; ++q) {
      double N[6], dN[6];
      ShapeAt(kX3[q], N, dN);
      for (int32_t c = 1; c <= cases; ++c)
        for (int k = 0; k < 6; ++k) {
          double e = 0;
          for (int n = 0; n < 6; ++n) e += N[n] * u[size_t(6 * (n * cases + c - 1) + k)];
          Strains->SetValue(StateIndex(index, c, q + 1, k + 1), e);
        }
      // The secants at the point's strains give the forces per length.
      double D[36];
      ElasticityMatrix(index, 1, nullptr, q + 1, D);
      for (int32_t c = 1; c <= cases; ++c)
        for (int k = 0; k < 6; ++k)
          Stresses->SetValue(StateIndex(index, c, q + 1, k + 1),
                             D[7 * k] * Strains->GetValue(StateIndex(index, c, q + 1, k + 1)));
    }
  }
}

void TSpringLine3::EvaluateEquilibratedLoads() {
  TModel& model = *Model;
  if (!Stresses) NewStateStore(Stresses);
  if (NodalForces.empty()) NewNodalForces(NodalForces);
  ShowKindStep(1011);
  for (int32_t index = 1; index <= Count; ++index) {
    model.StepProgress(index);
    PrepareElement(index);
    if (ErrorMessage.Code != 0 || model.Stopped()) break;
    for (int32_t c = 1; c <= model.CaseCount; ++c)
      for (int32_t a = 1; a <= 6; ++a) std::fill_n(NodalForcesAt(index, a, c), 6, 0.0);
    for (int q = 0; q < 3; ++q) {
      double N[6], dN[6];
      ShapeAt(kX3[q], N, dN);
      const double f = kW3[q] * LineJacobian(dN);
      for (int32_t c = 1; c <= model.CaseCount; ++c)
        for (int32_t a = 1; a <= 6; ++a) {
          double* F = NodalForcesAt(index, a, c);
          for (int k = 0; k < 6; ++k) F[k] += N[a - 1] * Stresses->GetValue(StateIndex(index, c, q + 1, k + 1)) * f;
        }
    }
  }
  model.EndStep();
}

void TSpringLine3::WriteResults() {
  TModel& model = *Model;
  if (!Stresses) return;
  const int32_t cases = model.CaseCount;
  std::vector<double> values(size_t(6 * cases * 6));
  // Three points to the nodes of each line: the quadratic through the
  // points, the nodes at -a, 0, a with a = √(5/3).
  const double s = std::sqrt(5.0 / 3);
  const double pos[3] = {-s, 0.0, s};
  for (int32_t index = 1; index <= Count; ++index) {
    for (int n = 0; n < 6; ++n) {
      const double p = pos[n % 3];
      const double E[3] = {p * (p - 1) / 2, 1 - p * p, p * (p + 1) / 2};
      for (int32_t c = 1; c <= cases; ++c)
        for (int v = 1; v <= 6; ++v) {
          double x = 0;
          for (int q = 0; q < 3; ++q) x += E[q] * Stresses->GetValue(StateIndex(index, c, q + 1, v));
          values[size_t((n * cases + c - 1) * 6 + v - 1)] = x;
        }
    }
    model.SpringLine3Results(values.data(), index);
  }
}

}  // namespace solver
