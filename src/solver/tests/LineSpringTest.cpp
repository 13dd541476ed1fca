// Protects the line spring between two three-node lines: the spring per
// length on the relative displacement, its consistent nodal forces, and the
// global directions of a spring without reference point.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/ElementKinds.h"
#include "solver/SpringLine3.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::RunInput;
using test::TempDir;

using test::kFixed;

class LineSpringTest : public test::SolverTest {
 protected:
  // Two coincident lines from a to a + t (nodes 1-3 and 4-6), the first
  // held, the second free in the given degrees of freedom only; node 7 a
  // held point. curves: Kx .. Kzz; ref: reference point number.
  InputWriter Lines(const double* a, const double* t, std::array<int, 6> free, const std::string& curves, int ref) {
    InputWriter in;
    in.Moduli = {2.1e8, k};  // curve 2: the spring law of slope k
    for (int line = 0; line < 2; ++line)
      for (int n = 0; n < 3; ++n)
        in.AddNode(a[0] + t[0] * n / 2, a[1] + t[1] * n / 2, a[2] + t[2] * n / 2, line == 0 ? kFixed : free);
    in.AddNode(a[0], a[1], a[2] + 1, kFixed);
    in.RawElement("SPRING_L3", "1 2 3 4 5 6 " + curves + " " + std::to_string(ref) + " 1");
    return in;
  }
  // Loads k d L (1/6, 2/3, 1/6) on the second line along global direction dir.
  static void SpreadLoad(InputWriter& in, int dir, double total) {
    const double share[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
    for (int n = 0; n < 3; ++n) {
      std::array<double, 6> v{};
      v[size_t(dir - 1)] = total * share[n];
      in.Load(4 + n, 1, v);
    }
  }
  const double k = 500, d = 0.002;
  TempDir dir;
};

TEST_F(LineSpringTest, SecondLineMovedAcrossGivesForcePerLengthAndConsistentNodalForces) {
  // Lines along X of length 3 with z towards the reference point above:
  // Kz alone. A uniform move d of the second line in z carries k d at every
  // point, and its nodal forces are k d L / 6, 2 k d L / 3, k d L / 6.
  const double a[3] = {1, 2, 0}, t[3] = {3, 0, 0}, L = 3;
  InputWriter in = Lines(a, t, {1, 1, 0, 1, 1, 1}, "0 0 2 0 0 0", 7);
  SpreadLoad(in, 3, k * d * L);
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (int n = 4; n <= 6; ++n) EXPECT_NEAR(m->U(n, 3), d, 1e-12);
  ASSERT_EQ(m->lineSprings.size(), 1u);
  for (int n = 0; n < 6; ++n)
    for (int v = 0; v < 6; ++v) EXPECT_NEAR(m->lineSprings[0][size_t(6 * n + v)], v == 2 ? k * d : 0.0, 1e-9);

  // The same state evaluated directly: the points and the nodal forces.
  ErrorMessage.Clear();
  m = RunInput(dir, in, false);
  TNode& nodes = *m->Nodes;
  nodes.NewNodeArray(nodes.TotalDisplacements);
  for (int n = 4; n <= 6; ++n) nodes.At(nodes.TotalDisplacements, n, 1)[2] = d;
  TElement& spring = m->Elements->Items(1);
  spring.EvaluateStressIncrement();
  spring.EvaluateEquilibratedLoads();
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (int p = 1; p <= 3; ++p) EXPECT_NEAR(spring.Stresses->GetValue(spring.StateIndex(1, 1, p, 3)), k * d, 1e-12);
  const double share[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
  for (int n = 1; n <= 6; ++n) {
    const double* f = spring.NodalForcesAt(1, n, 1);
    const double expected = (n <= 3 ? -1 : 1) * k * d * L * share[(n - 1) % 3];
    EXPECT_NEAR(f[2], expected, 1e-12) << n;
    for (int v : {0, 1, 3, 4, 5}) EXPECT_EQ(f[v], 0.0);
  }
}

TEST_F(LineSpringTest, WithoutReferencePointTheSpringsActAlongGlobalAxes) {
  // Lines of length 5 along (3, 4, 0) and along Y, Kx alone: a load along
  // global X moves the second line along X by d, whatever the direction of
  // the lines; the spring length is the length of the lines.
  struct Case {
    double t[3];
    double L;
  };
  const Case cases[] = {{{3, 4, 0}, 5}, {{0, 2, 0}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t[0]);
    ErrorMessage.Clear();
    const double a[3] = {0, 0, 0};
    InputWriter in = Lines(a, c.t, {0, 1, 1, 1, 1, 1}, "2 0 0 0 0 0", 0);
    SpreadLoad(in, 1, k * d * c.L);
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    for (int n = 4; n <= 6; ++n) EXPECT_NEAR(m->U(n, 1), d, 1e-12);
    for (int n = 0; n < 6; ++n) EXPECT_NEAR(m->lineSprings[0][size_t(6 * n)], k * d, 1e-9);
  }
}

}  // namespace
}  // namespace solver
