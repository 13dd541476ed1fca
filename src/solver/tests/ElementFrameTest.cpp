// Protects the element frame of the solver: rotation matrices, the frame of
// three points, the co-rotational update that strips rigid motion off the
// node values, and the elastic-plastic return of curve materials.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/ElementKinds.h"
#include "solver/Node.h"
#include "solver/SolverMath.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::RunInput;
using test::TempDir;

using test::kFree;
constexpr double kPi = std::numbers::pi;

void Apply(const double* M, const double* v, double* out) { MatVec3(M, v, out); }

class ElementFrameTest : public test::SolverTest {
 protected:
  void TearDown() override {
    RegisterBuiltInKinds();
    SolverTest::TearDown();
  }
};

TEST_F(ElementFrameTest, RotationMatricesTurnVectorsAndStayOrthogonal) {
  // A quarter turn about z takes x to y; a third of a turn about (1, 1, 1)
  // permutes the axes x -> y -> z.
  struct Case {
    double theta[3];
    double v[3], expected[3];
  };
  const double a = 2 * kPi / 3 / std::sqrt(3.0);
  const Case cases[] = {
      {{0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
      {{a, a, a}, {1, 0, 0}, {0, 1, 0}},
      {{a, a, a}, {0, 1, 0}, {0, 0, 1}},
      {{-kPi, 0, 0}, {0, 2, 1}, {0, -2, -1}},
  };
  for (const Case& c : cases) {
    double M[9], out[3];
    TElement::RotationMatrix(c.theta, M);
    Apply(M, c.v, out);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-14);
  }
  // Orthogonal with determinant 1 for an arbitrary rotation.
  const double t[3] = {0.7, -1.9, 0.4};
  double M[9], Mt[9], P[9];
  TElement::RotationMatrix(t, M);
  std::copy(M, M + 9, Mt);
  Transpose3(Mt);
  MatMul3(M, Mt, P);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(P[i], i % 4 == 0 ? 1.0 : 0.0, 1e-14);
  const double det = M[0] * (M[4] * M[8] - M[5] * M[7]) - M[1] * (M[3] * M[8] - M[5] * M[6]) +
                     M[2] * (M[3] * M[7] - M[4] * M[6]);
  EXPECT_NEAR(det, 1.0, 1e-14);
  // A coordinate rotation through angle b turns the axes, that is the
  // vectors by -b.
  for (int d = 1; d <= 3; ++d) {
    const double b = 0.3;
    double C[9], R[9], minus[3] = {0, 0, 0};
    minus[d - 1] = -b;
    TElement::CoordinateRotation(d, C, std::cos(b), std::sin(b));
    TElement::RotationMatrix(minus, R);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(C[i], R[i], 1e-15) << d;
  }
  // Small rotations: below 1e-12 the linearised matrix itself, and close to
  // it for any small vector.
  const double tiny[3] = {1e-13, -2e-13, 5e-14}, small[3] = {1e-7, 2e-7, -3e-7};
  double S[9];
  TElement::RotationMatrix(tiny, M);
  TElement::SmallRotationMatrix(tiny, S);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(M[i], S[i]);
  EXPECT_EQ(S[1], -tiny[2]);
  EXPECT_EQ(S[7], tiny[0]);
  TElement::RotationMatrix(small, M);
  TElement::SmallRotationMatrix(small, S);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(M[i], S[i], 1e-13);
}

// A model with one truss along (3, 4, 0)/5 from node 1 to node 2 for the
// frame tests; the truss kind stands for any kind that uses the base frame.
class FrameFixture : public ElementFrameTest {
 protected:
  void SetUp() override {
    ElementFrameTest::SetUp();
    InputWriter in;
    in.AddNode(1, 2, 3, kFree);
    in.AddNode(4, 6, 3, kFree);
    in.AddNode(1, 2, 10, kFree);
    in.Element("TRUSS", 1, 2, 3);
    model = RunInput(dir, in, false);
    kind = &model->Elements->Items(1);
    TNode& nodes = *model->Nodes;
    nodes.NewNodeArray(nodes.TotalDisplacements);
  }
  void SetNode(int n, const double* u) {
    TNode& nodes = *model->Nodes;
    std::copy_n(u, 6, nodes.At(nodes.TotalDisplacements, n, 1));
  }
  const double A[3] = {1, 2, 3}, B[3] = {4, 6, 3}, C[3] = {1, 2, 10};
  std::unique_ptr<test::ResultModel> model;
  TElement* kind = nullptr;
};

TEST_F(FrameFixture, FrameOfThreePointsAndDegeneratePoints) {
  const double none[6] = {};
  kind->BuildFrame(1, A, B, C, false, none, none);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double expected[9] = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(kind->BaseFrame[i], expected[i], 1e-15);
    EXPECT_NEAR(kind->Frame[i], expected[i], 1e-15);
    EXPECT_EQ(kind->SpinFrame[i], i % 4 == 0 ? 1.0 : 0.0);
  }
  // Node coordinates in the frame: node 2 lies 5 further along x than node 1.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(kind->InitialOrigin[i], kind->CurrentOrigin[i], 0);
  EXPECT_NEAR(kind->NodeCoordinates[1][0] - kind->NodeCoordinates[0][0], 5.0, 1e-14);
  EXPECT_NEAR(kind->NodeCoordinates[1][1] - kind->NodeCoordinates[0][1], 0.0, 1e-14);
  EXPECT_NEAR(kind->NodeCoordinates[0][0], 0.6 * 1 + 0.8 * 2, 1e-14);
  // Without co-rotation node values are only turned into element axes.
  double u[6] = {0.3, 0.4, 0.5, 0.03, 0.04, 0.05};
  SetNode(2, u);
  std::vector<double> out(12);
  kind->ElementDisplacements(1, out.data(), model->Nodes->TotalDisplacements);
  EXPECT_NEAR(out[6], 0.5, 1e-15);
  EXPECT_NEAR(out[7], 0.0, 1e-15);
  EXPECT_NEAR(out[8], 0.5, 1e-15);
  EXPECT_NEAR(out[9], 0.05, 1e-15);
  // Three equal points give no frame at all.
  kind->BuildFrame(1, A, A, A, false, none, none);
  EXPECT_EQ(ErrorMessage.Code, 12);
  EXPECT_EQ(ErrorMessage.Element, 1);
  EXPECT_EQ(ErrorMessage.KindName, "Truss");
}

TEST_F(FrameFixture, CorotationalFrameStripsRigidMotionAndKeepsDeformation) {
  // Both nodes turned by a finite rotation about an oblique axis through
  // node 1 and moved: no deformation remains. Then node 2 also stretches the
  // bar by delta and twists it by psi about its axis: exactly that remains.
  kind->GeometricNonlinear = true;
  ASSERT_EQ(kind->Kinematics, 2);
  const double theta[3] = {0.5, -0.3, 0.6}, shift[3] = {0.2, -1.0, 0.7};
  double Rot[9];
  TElement::RotationMatrix(theta, Rot);
  for (double delta : {0.0, 0.01}) {
    for (double psi : {0.0, 0.2}) {
      SCOPED_TRACE(delta + psi);
      ErrorMessage.Clear();
      double uA[6], uB[6];
      // Node 2 first stretched and twisted about the bar axis, then the
      // whole turned and shifted.
      const double axis[3] = {0.6, 0.8, 0};
      double b[3] = {B[0] - A[0] + delta * axis[0], B[1] - A[1] + delta * axis[1], 0}, rb[3];
      Apply(Rot, b, rb);
      double twist[9], both[9], tw[3] = {psi * axis[0], psi * axis[1], 0};
      TElement::RotationMatrix(tw, twist);
      MatMul3(Rot, twist, both);
      for (int i = 0; i < 3; ++i) {
        uA[i] = shift[i];
        uB[i] = A[i] + rb[i] + shift[i] - B[i];
        uA[3 + i] = theta[i];
      }
      // Rotation vector of the combined rotation from its matrix.
      const double tr = both[0] + both[4] + both[8];
      const double phi = std::acos((tr - 1) / 2);
      const double f = phi / (2 * std::sin(phi));
      uB[3] = f * (both[7] - both[5]), uB[4] = f * (both[2] - both[6]), uB[5] = f * (both[3] - both[1]);
      SetNode(1, uA);
      SetNode(2, uB);
      kind->BuildFrame(1, A, B, C, true, uA, uB);
      ASSERT_EQ(ErrorMessage.Code, 0);
      // The frame in use is orthonormal and its x axis is the turned axis.
      double ex[3];
      Apply(Rot, axis, ex);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(kind->Frame[i], ex[i], 1e-12);
      std::vector<double> out(12);
      kind->ElementDisplacements(1, out.data(), model->Nodes->TotalDisplacements);
      ASSERT_EQ(ErrorMessage.Code, 0);
      // The frame's twist is the linear mean of the end rotations about the
      // chord, so after a finite turn the ends may share a common twist; only
      // their difference strains the bar.
      const double expected[12] = {0, 0, 0, 0, 0, 0, delta, 0, 0, psi, 0, 0};
      for (int i = 0; i < 12; ++i)
        if (i != 3 && i != 9) {
          EXPECT_NEAR(out[size_t(i)], expected[i], 1e-12) << i;
        }
      EXPECT_NEAR(out[9] - out[3], psi, 1e-12);
      // The current length is read from the node coordinates.
      EXPECT_NEAR(kind->NodeCoordinates[1][0] - kind->NodeCoordinates[0][0], 5 + delta, 1e-12);
    }
  }
}

TEST_F(FrameFixture, RelativeRotationOfNinetyDegreesIsAnError) {
  // Node 1 turned about the bar's normal z while the chord stays: 89
  // degrees is still represented, 91 degrees gives error 104.
  kind->GeometricNonlinear = true;
  for (double degrees : {89.0, 91.0}) {
    ErrorMessage.Clear();
    double uA[6] = {0, 0, 0, 0, 0, degrees * kPi / 180}, uB[6] = {};
    SetNode(1, uA);
    SetNode(2, uB);
    kind->BuildFrame(1, A, B, C, true, uA, uB);
    ASSERT_EQ(ErrorMessage.Code, 0);
    std::vector<double> out(12);
    kind->ElementDisplacements(1, out.data(), model->Nodes->TotalDisplacements);
    if (degrees < 90) {
      EXPECT_EQ(ErrorMessage.Code, 0);
      EXPECT_NEAR(out[5], degrees * kPi / 180, 1e-12);
    } else {
      EXPECT_EQ(ErrorMessage.Code, 104);
      EXPECT_EQ(ErrorMessage.Element, 1);
      EXPECT_EQ(ErrorMessage.Node, 1);
      EXPECT_EQ(ErrorMessage.KindName, "Truss");
    }
  }
}

// A bar of area 2 whose material is a stress-strain curve: the base's
// plastic return works on the stress of its single point while the bar
// stores the axial force.
class PlasticReturnTest : public ElementFrameTest {
 protected:
  // Curve points (strain, stress) of the material.
  void Build(const std::vector<double>& curve) {
    InputWriter in;
    in.Curves.push_back(curve);
    in.Materials[0].Curve = 2;
    in.Sections[0][0] = kArea;
    in.AddNode(0, 0, 0, kFree);
    in.AddNode(1, 0, 0, kFree);
    in.Element("TRUSS", 1, 2);
    model = RunInput(dir, in, false);
    bar = &model->Elements->Items(1);
    bar->PrepareElement(1);
    for (auto* s : {&bar->Stresses, &bar->StrainIncrement, &bar->PlasticStrain, &bar->PlasticState})
      bar->NewStateStore(*s);
  }
  // One strain step; returns the stress and leaves the tangent modulus in Dt.
  double Step(double de) {
    bar->StrainIncrement->SetValue(1, de);
    Tangent(1);
    return bar->Stresses->GetValue(1) / kArea;
  }
  void Tangent(int mode) {
    bar->TangentElasticity(1, mode, Dt, TShapeRecord{}, 1);
    Dt[0] /= kArea;
  }
  void SetStress(double s) { bar->Stresses->SetValue(1, s * kArea); }
  static constexpr double kArea = 2;
  double Kappa() const { return bar->PlasticStrain->GetValue(1); }
  double Flag() const { return bar->PlasticState->GetValue(1); }
  std::unique_ptr<test::ResultModel> model;
  TElement* bar = nullptr;
  double Dt[36] = {};
};

TEST_F(PlasticReturnTest, PerfectlyPlasticBarStaysOnTheYieldValueAndUnloadsElastically) {
  const double E = 2e5, fy = 200;
  Build({0, 0, 0.001, fy, 1, fy});
  // Elastic: stress E de, elastic tangent, no plastic strain.
  EXPECT_NEAR(Step(0.0005), 100, 1e-9);
  EXPECT_NEAR(Dt[0], E, 1e-6);
  EXPECT_EQ(Kappa(), 0.0);
  // Far past yield: the stress is the yield value, the plastic strain takes
  // the rest, the tangent of the return is zero.
  EXPECT_NEAR(Step(0.004), fy, 1e-6 * fy);
  EXPECT_NEAR(Kappa(), 0.0035, 1e-9);
  EXPECT_NEAR(Dt[0], 0.0, 1e-6);
  EXPECT_EQ(Flag(), 0.0);
  // Further loading stays on it.
  EXPECT_NEAR(Step(0.001), fy, 1e-6 * fy);
  EXPECT_NEAR(Kappa(), 0.0045, 1e-9);
  // Unloading is elastic and keeps the plastic strain.
  EXPECT_NEAR(Step(-0.0005), fy - 100, 1e-6 * fy);
  EXPECT_NEAR(Kappa(), 0.0045, 1e-9);
  EXPECT_NEAR(Dt[0], E, 1e-6);
  // The tangent of the current state (mode 0) is elastic inside the surface.
  Tangent(0);
  EXPECT_NEAR(Dt[0], E, 1e-6);
}

TEST_F(PlasticReturnTest, HardeningBarFollowsTheCurveAndReverseStepIsReturnedToo) {
  // Bilinear curve: yield at 200, hardening slope 1000 after it.
  const double E = 2e5, fy = 200, Et = 1000;
  Build({0, 0, 0.001, fy, 0.101, fy + 100});
  // Barely plastic and far plastic steps both end on the curve.
  for (double total : {0.00101, 0.003, 0.02}) {
    SCOPED_TRACE(total);
    ErrorMessage.Clear();
    SetStress(0);
    bar->PlasticStrain->SetValue(1, 0);
    const double s = Step(total);
    EXPECT_NEAR(s, fy + Et * (total - 0.001), 1e-4 * fy);
    EXPECT_NEAR(Kappa(), total - s / E, 1e-6 * total);
    // The tangent of the return is the curve's slope.
    EXPECT_NEAR(Dt[0], Et, 1e-3 * Et);
    Tangent(0);
    EXPECT_NEAR(Dt[0], Et, 1e-3 * Et);
  }
  // A point that starts beyond the surface is left as it is.
  SetStress(500);
  bar->PlasticStrain->SetValue(1, 0);
  EXPECT_EQ(Step(0.001), 500);
  // From the yielded state at strain 0.02 (stress 219) one step back by 0.004
  // would end at -581 elastically: the step is flagged as unloading, and the
  // stress is returned to the compressive side of the surface.
  SetStress(fy + Et * 0.019);
  bar->PlasticStrain->SetValue(1, 0.02 - (fy + Et * 0.019) / E);
  const double s = Step(-0.004);
  EXPECT_EQ(Flag(), 1.0);
  EXPECT_LT(s, 0.0);
  EXPECT_GT(s, -(fy + Et * 0.019) - 10);
  EXPECT_LT(s, -(fy + Et * 0.019) + 1e-6);
  // In mode 0 a flagged point answers with the elastic tangent.
  Tangent(0);
  EXPECT_NEAR(Dt[0], E, 1e-6);
}

}  // namespace
}  // namespace solver
