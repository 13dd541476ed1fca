#include "solver/SpringLine3.h"

#include <algorithm>
#include <cmath>

#include "solver/Curve.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"

namespace solver {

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
  const double none[6] = {};
  position(r[1], a);
  position(r[6], b);
  if (r[7] >= 1) {
    position(r[7], c);
    BuildFrame(index, a, b, c, false, none, none);
    return;
  }
  // Without a reference point the springs act along the global axes: the
  // frame of N1 and the points one unit along X and along Z from it. The
  // length along the lines is still measured along them.
  double x[3] = {a[0] + 1, a[1], a[2]}, z[3] = {a[0], a[1], a[2] + 1};
  BuildFrame(index, a, x, z, false, none, none);
  if (ErrorMessage.Code != 0) return;
  double d[3], T[9];
  VecSub(a, b, d);
  // Any point off the line completes the frame of the line.
  const double ad[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
  std::copy(a, a + 3, c);
  c[ad[2] <= ad[0] && ad[2] <= ad[1] ? 2 : (ad[1] <= ad[0] ? 1 : 0)] += 1;
  LocalFrame(a, b, c, T);
  if (ErrorMessage.Code != 0) {
    ErrorMessage.Element = index;
    ErrorMessage.KindName = KindName;
    return;
  }
  // The integration measures the springs' length along the lines.
  for (int32_t n = 1; n <= 6; ++n) {
    double p[3];
    position(r[n], p);
    MatVec3(T, p, NodeCoordinates[n - 1]);
  }
}

void TSpringLine3::Shape(TShapeRecord& out, double x, double, double) {
  out = TShapeRecord{};
  out.N(4) = x * (x - 1) / 2, out.N(5) = 1 - x * x, out.N(6) = x * (x + 1) / 2;
  for (int32_t n = 1; n <= 3; ++n) out.N(n) = -out.N(n + 3);
  out.DXi(1) = out.DXi(4) = (x - 0.5) / 2;
  out.DXi(2) = out.DXi(5) = -x;
  out.DXi(3) = out.DXi(6) = (x + 0.5) / 2;
}

void TSpringLine3::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  const int32_t p = purpose & 0x7fffffff;
  // Along a line the points run in the third direction.
  n1 = n2 = 1;
  n3 = p == ipStrain || p == ipStiffness ? 3 : 0;
}

void TSpringLine3::DofPattern(int32_t* dofMap, int32_t* stateMap) {
  for (int32_t k = 0; k < 6; ++k) dofMap[k] = stateMap[k] = k + 1;
}

void TSpringLine3::StrainMatrix(int32_t, int32_t node, const TShapeRecord& S, const TJacobianRecord&, double* B) {
  std::fill_n(B, 36, 0.0);
  for (int32_t k = 0; k < 6; ++k) B[7 * k] = S.N(node);
}

void TSpringLine3::ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord&, int32_t point, double* D) {
  CurveStiffness(index, mode, D, point);
}

void TSpringLine3::Stiffness(int32_t index, bool material, TElementMatrix& K, bool) {
  if (material) MaterialStiffness(index, K);
}

void TSpringLine3::WriteResults() { WriteForces(&TModel::SpringLine3Results); }

}  // namespace solver
