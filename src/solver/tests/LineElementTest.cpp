// Protects the truss and beam kinds: closed-form answers of small structures
// solved through solver inputs, their load types, and patch tests.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/Beam.h"
#include "solver/Beam3.h"
#include "solver/ElementKinds.h"
#include "solver/Material.h"
#include "solver/Truss.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;
using test::TempDir;

using test::kFixed;
constexpr std::array<int, 6> kPinXZ{1, 1, 1, 1, 1, 1};
constexpr std::array<int, 6> kFreeXZ{0, 1, 0, 1, 1, 1};
using test::kFree;

class LineElementTest : public test::SolverTest {
 protected:
  const double E = 2.1e8, A = 1e-3, It = 2e-6, Iy = 4e-6, Iz = 3e-6, nu = 0.3;
};

TEST_F(LineElementTest, DeterminateTrussGivesStaticForcesAndCompatibleDisplacement) {
  // Two bars of length 5 meeting at a loaded apex; the bar forces follow
  // from equilibrium alone, the apex displacement from their elongations.
  InputWriter in;
  in.AddNode(0, 0, 0, kPinXZ);
  in.AddNode(6, 0, 0, kPinXZ);
  in.AddNode(3, 0, 4, kFreeXZ);
  in.Element("TRUSS", 1, 3, 2);
  in.Element("TRUSS", 2, 3, 1);
  const double H = 6, P = 10;
  in.Load(3, 1, {H, 0, -P, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double N1 = -1.25, N2 = -11.25;
  ASSERT_EQ(m->truss.size(), 2u);
  for (int node = 0; node < 2; ++node) {
    EXPECT_NEAR(m->truss[0][size_t(node)], N1, 1e-9);
    EXPECT_NEAR(m->truss[1][size_t(node)], N2, 1e-9);
  }
  const double e1 = N1 * 5 / (E * A), e2 = N2 * 5 / (E * A);
  EXPECT_NEAR(m->U(3, 1), 5 * (e1 - e2) / 6, 1e-15);
  EXPECT_NEAR(m->U(3, 3), 5 * (e1 + e2) / 8, 1e-15);
  ASSERT_EQ(m->increments.size(), 1u);
  EXPECT_TRUE(m->increments[0].Converged);
}

// One bar along X from a fixed node 1 to node 2, free along the bar: the
// element load of each line gives a known axial force.
struct TrussLoadCase {
  const char* name;
  char type;
  const char* rest;
  double (*force)(double rhoGAL, double L);
};

TEST_F(LineElementTest, TrussLoadTypesGiveTheirNodalForces) {
  const double L = 2.0;
  const TrussLoadCase cases[] = {
      // F values are stored with their sign reversed: +5 on node 2 pushes.
      {"F", 'F', "1 0 0 0 0 0 0\n2 5 0 0 0 0 0", [](double, double) { return -5.0; }},
      // Half of q L / 2 at each node: q L / 4 at the free end.
      {"V", 'V', "1 0 0 0\n2 8 0 0", [](double, double l) { return 8 * l / 4; }},
      {"other letter", 'X', "", [](double, double) { return 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(L, 0, 0, {0, 1, 1, 1, 1, 1});
    in.Element("TRUSS", 1, 2);
    in.ElementLoad("TRUSS", 1, 1, c.type, c.rest);
    in.Load(2, 1, {0, 0, 0, 0, 0, 0});
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double N = c.force(0, L);
    EXPECT_NEAR(m->truss[0][0], N, 1e-9);
    EXPECT_NEAR(m->U(2, 1), N * L / (E * A), 1e-15);
  }
}

TEST_F(LineElementTest, HangingBarCarriesItsSelfWeightTimesTheFactor) {
  // Factor 2 gives the free lower node twice its half weight: rho g A L.
  const double L = 3.0;
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(0, 0, -L, {1, 1, 0, 1, 1, 1});
  in.Element("TRUSS", 1, 2, 0);
  in.ElementLoad("TRUSS", 1, 1, 'G', "2");
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double rho = m->Materials->Item(1).MassDensity;
  const double W = rho * in.Gravity * A * L;
  EXPECT_NEAR(m->truss[0][0], W, 1e-9 * W);
  EXPECT_NEAR(m->U(2, 3), -W * L / (E * A), 1e-12 * W * L / (E * A));
}

TEST_F(LineElementTest, HeatedBarsBetweenFixedEndsAreCompressed) {
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(1, 0, 0, {0, 1, 1, 1, 1, 1});
  in.AddNode(3, 0, 0, kFixed);
  in.Element("TRUSS", 1, 2);
  in.Element("TRUSS", 2, 3);
  in.ElementLoad("TRUSS", 1, 1, 'T', "1 20\n2 20");
  in.ElementLoad("TRUSS", 2, 1, 'T', "2 20\n3 20");
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double N = -E * A * in.Materials[0].Alpha * 20;
  EXPECT_NEAR(m->truss[0][0], N, 1e-9 * std::fabs(N));
  EXPECT_NEAR(m->truss[1][0], N, 1e-9 * std::fabs(N));
  EXPECT_NEAR(m->U(2, 1), 0.0, 1e-15);
}

TEST_F(LineElementTest, BarPulledPastYieldFollowsItsCurveAndUnloadsElastically) {
  // A bar of length 1 under displacement control: its material yields at
  // 2e5 and hardens with slope 2e6 (bilinear curve). The load factor of a
  // unit end load is the axial force. Reloaded after unloading, it stays
  // elastic up to its earlier stress and then follows the curve again.
  const double fy = 2e5, Et = 2e6, E0 = 2e8;
  InputWriter in;
  in.Curves.push_back({0, 0, 0.001, fy, 0.101, fy + Et * 0.1});
  in.Materials[0].Curve = 2;
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(1, 0, 0, {0, 1, 1, 1, 1, 1});
  in.Element("TRUSS", 1, 2);
  in.Load(2, 1, {1, 0, 0, 0, 0, 0});
  // End displacement per increment: elastic, yielded, further, back, again.
  in.Curves.push_back({0, 0, 1, 0.0005, 2, 0.002, 3, 0.004, 4, 0.003, 5, 0.0045});
  in.Control = "0 1 1 1 10 1e-8 1e-8 1e-8 3 2 1";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 5u);
  const double onCurve[5] = {E0 * 0.0005, fy + Et * 0.001, fy + Et * 0.003, fy + Et * 0.003 - E0 * 0.001,
                             fy + Et * 0.0035};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_TRUE(m->increments[size_t(k)].Converged);
    EXPECT_NEAR(m->increments[size_t(k)].LoadFactor, onCurve[k] * A, 1e-6 * fy * A);
  }
  EXPECT_NEAR(m->truss[0][0], onCurve[4] * A, 1e-6 * fy * A);
  EXPECT_NEAR(m->U(2, 1), 0.0045, 1e-15);
}

TEST_F(LineElementTest, LoadCasesAreSolvedSideBySide) {
  InputWriter in;
  in.Cases = 3;
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(2, 0, 0, {0, 1, 1, 1, 1, 1});
  in.Element("TRUSS", 1, 2);
  in.Load(2, 1, {10, 0, 0, 0, 0, 0});
  in.Load(2, 2, {-4, 0, 0, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double expected[3] = {10, -4, 0};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(m->truss[0][size_t(c - 1)], expected[c - 1], 1e-9);
    EXPECT_NEAR(m->U(2, 1, c), expected[c - 1] * 2 / (E * A), 1e-15);
  }
  ASSERT_EQ(m->increments.size(), 1u);
  EXPECT_EQ(m->increments[0].Iterations, 1);
}

// Beams in a plane or in space with a closed-form deflection; each case
// builds its own input and names the expected values.
struct BeamCase {
  const char* name;
  void (*build)(InputWriter&);
  void (*check)(const ResultModel&, double E, double Iy, double Iz);
};

const BeamCase kBeamCases[] = {
    {"cantilever, tip force in Y",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       in.AddNode(4, 0, 0, {0, 0, 0, 0, 0, 0});
       in.AddNode(4, 0, 1, kFixed);  // reference point: element z towards +Z
       in.Element("BEAM", 1, 2, 3);
       in.Load(2, 1, {0, 5, 0, 0, 0, 0});
     },
     [](const ResultModel& m, double E, double, double Iz) {
       EXPECT_NEAR(m.U(2, 2), 5 * 64 / (3 * E * Iz), 1e-12);
       EXPECT_NEAR(m.U(2, 6), 5 * 16 / (2 * E * Iz), 1e-12);
       // End forces in element axes: the support moment is P L.
       EXPECT_NEAR(m.BeamEnd(1, 1, 6), -20, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 1, 2), -5, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 2, 6), 0, 1e-9);
     }},
    {"cantilever, tip force in Z",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       in.AddNode(4, 0, 0, kFree);
       in.AddNode(4, 0, 1, kFixed);
       in.Element("BEAM", 1, 2, 3);
       in.Load(2, 1, {0, 0, -5, 0, 0, 0});
     },
     [](const ResultModel& m, double E, double Iy, double) {
       EXPECT_NEAR(m.U(2, 3), -5 * 64 / (3 * E * Iy), 1e-12);
       EXPECT_NEAR(m.U(2, 5), 5 * 16 / (2 * E * Iy), 1e-12);
       EXPECT_NEAR(std::fabs(m.BeamEnd(1, 1, 5)), 20, 1e-9);
     }},
    {"cantilever of eight elements under uniform load",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       for (int i = 1; i <= 8; ++i) {
         in.AddNode(0.5 * i, 0, 0, kFree);
         in.Element("BEAM", i, i + 1, 10);
         in.ElementLoad("BEAM", i, 1, 'V', std::to_string(i) + " 0 -3 0 0 0 0\n" + std::to_string(i + 1) + " 0 -3 0 0 0 0");
       }
       in.AddNode(0, 0, 5, kFixed);
     },
     [](const ResultModel& m, double E, double, double Iz) {
       EXPECT_NEAR(m.U(9, 2), -3 * 256 / (8 * E * Iz), 1e-12);
       // The span load enters the end forces: support shear q L, moment q L^2/2.
       EXPECT_NEAR(m.BeamEnd(1, 1, 2), 12, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 1, 6), 24, 1e-9);
     }},
    {"fixed-fixed beam, uniform load on one element",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       in.AddNode(6, 0, 0, {0, 1, 1, 1, 1, 1});  // free only along the beam
       in.AddNode(0, 0, 1, kFixed);
       in.Element("BEAM", 1, 2, 3);
       in.ElementLoad("BEAM", 1, 1, 'V', "1 0 2 0 0 0 0\n2 0 2 0 0 0 0");
       // Distributed moments give no load.
       in.ElementLoad("BEAM", 1, 1, 'V', "1 0 0 0 0 7 7\n2 0 0 0 0 7 7");
     },
     [](const ResultModel& m, double, double, double) {
       EXPECT_NEAR(m.BeamEnd(1, 1, 2), -6, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 1, 6), -6, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 2, 2), -6, 1e-9);
       EXPECT_NEAR(m.BeamEnd(1, 2, 6), 6, 1e-9);
     }},
    {"fixed-fixed beam, central point load",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       in.AddNode(3, 0, 0, kFree);
       in.AddNode(6, 0, 0, kFixed);
       in.AddNode(0, 0, 1, kFixed);
       in.Element("BEAM", 1, 2, 4);
       in.Element("BEAM", 2, 3, 4);
       in.Load(2, 1, {0, -8, 0, 0, 0, 0});
     },
     [](const ResultModel& m, double E, double, double Iz) {
       EXPECT_NEAR(m.U(2, 2), -8 * 216 / (192 * E * Iz), 1e-12);
       EXPECT_NEAR(std::fabs(m.BeamEnd(1, 1, 6)), 8 * 6 / 8.0, 1e-9);
     }},
    {"portal frame, fixed bases, sway load",
     [](InputWriter& in) {
       in.AddNode(0, 0, 0, kFixed);
       in.AddNode(0, 0, 3, {0, 1, 0, 1, 0, 1});
       in.AddNode(4, 0, 3, {0, 1, 0, 1, 0, 1});
       in.AddNode(4, 0, 0, kFixed);
       in.AddNode(0, 10, 0, kFixed);  // reference point off the plane
       // The closed form ignores axial strain: a section stiff along its axis.
       in.Sections[0][0] = 1e3;
       // Equal inertias: the one reference point serves every member.
       in.Sections[0][4] = in.Sections[0][5];
       in.Element("BEAM", 1, 2, 5);
       in.Element("BEAM", 2, 3, 5);
       in.Element("BEAM", 4, 3, 5);
       in.Load(2, 1, {10, 0, 0, 0, 0, 0});
     },
     [](const ResultModel& m, double E, double, double Iz) {
       // Slope-deflection with equal joint rotations: columns 2EI/h, beam 6EI/b.
       const double h = 3, b = 4, H = 10;
       const double a = 2 * E * Iz / h, c = 6 * E * Iz / b;
       const double sway = H * h * h / (2 * a * (6 - 9 * a / (2 * a + c)));
       EXPECT_NEAR(m.U(2, 1), sway, 1e-8 * sway);
       EXPECT_NEAR(m.U(3, 1), sway, 1e-8 * sway);
     }},
};

TEST_F(LineElementTest, BeamsMatchClosedFormAnswers) {
  for (const BeamCase& c : kBeamCases) {
    SCOPED_TRACE(c.name);
    ErrorMessage.Clear();
    InputWriter in;
    c.build(in);
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    c.check(*m, E, Iy, Iz);
  }
}

TEST_F(LineElementTest, TemperatureStrainsABeamFreelyOrStressesItWhenHeld) {
  // Uniform change dT and a gradient g across y: a free cantilever of two
  // elements lengthens by a dT L and curves by a g (the curvature row takes
  // -v'': v = -a g x^2 / 2) without forces; held at both ends it keeps
  // N = -E A a dT and end moments E Iz a g with no displacement.
  const double L = 4, dT = 30, grad = 5, alpha = 1.2e-5;
  for (bool held : {false, true}) {
    SCOPED_TRACE(held);
    ErrorMessage.Clear();
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(L / 2, 0, 0, kFree);
    in.AddNode(L, 0, 0, held ? kFixed : kFree);
    in.AddNode(0, 0, 1, kFixed);
    in.Element("BEAM", 1, 2, 4);
    in.Element("BEAM", 2, 3, 4);
    for (int e = 1; e <= 2; ++e)
      in.ElementLoad("BEAM", e, 1, 'T', std::to_string(e) + " 30 5 0\n" + std::to_string(e + 1) + " 30 5 0");
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double k0 = alpha * grad;
    if (!held) {
      EXPECT_NEAR(m->U(3, 1), alpha * dT * L, 1e-12);
      EXPECT_NEAR(m->U(3, 2), -k0 * L * L / 2, 1e-12);
      EXPECT_NEAR(m->U(3, 6), -k0 * L, 1e-12);
      for (double f : m->beam) EXPECT_NEAR(f, 0.0, 1e-6);
    } else {
      EXPECT_NEAR(m->U(2, 1), 0.0, 1e-15);
      EXPECT_NEAR(m->U(2, 2), 0.0, 1e-15);
      // End forces: the held bar pushes on its ends, the held curvature
      // gives equal and opposite end moments.
      EXPECT_NEAR(m->BeamEnd(1, 2, 1), -E * A * alpha * dT, 1e-6);
      EXPECT_NEAR(std::fabs(m->BeamEnd(1, 1, 6)), E * Iz * k0, 1e-9);
      EXPECT_NEAR(m->BeamEnd(1, 1, 6), -m->BeamEnd(1, 2, 6), 1e-9);
    }
  }
}

TEST_F(LineElementTest, SecondOrderCantileverColumnIsAmplifiedAsInClosedForm) {
  // Column of height L, axial compression P and lateral tip force H:
  // tip deflection H (tan kL - kL) / (P k), k = sqrt(P / E I), of the column
  // shortened by P / (E A). The closed form is the theory of small
  // deflections; the second-order run follows the rotations of the members,
  // so the lateral force is kept small (a tip rotation of 5e-4).
  const double L0 = 5, P = 40, H = 0.02;  // about half the buckling load
  const double L = L0 * (1 - P / (E * A));
  const int n = 16;
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  for (int i = 1; i <= n; ++i) {
    in.AddNode(0, 0, L0 * i / n, {0, 1, 0, 1, 0, 1});
    in.Element("BEAM", i, i + 1, n + 2);
  }
  in.AddNode(10, 0, 0, kFixed);
  in.Load(n + 1, 1, {H, 0, -P, 0, 0, 0});
  in.Control = "1 0 2 1 20 1e-9 1e-9 1e-9 0 0 0";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double EI = E * Iy;  // bending in the X-Z plane about element y
  const double k = std::sqrt(P / EI);
  const double expected = H * (std::tan(k * L) - k * L) / (P * k);
  const double first = H * L0 * L0 * L0 / (3 * EI);
  EXPECT_GT(expected, 1.2 * first);  // the case has a clear second-order effect
  EXPECT_NEAR(m->U(n + 1, 1), expected, 1e-5 * expected);
  ASSERT_EQ(m->increments.size(), 1u);
  EXPECT_GT(m->increments[0].Iterations, 1);
  EXPECT_TRUE(m->increments[0].Converged);
  // The first-order run of the same input gives the plain cantilever.
  ErrorMessage.Clear();
  in.Control = "0 0 2 1 20 1e-9 1e-9 1e-9 0 0 0";
  m = RunInput(dir, in);
  EXPECT_NEAR(m->U(n + 1, 1), first, 1e-9 * first);
}

TEST_F(LineElementTest, SecondOrderCantileverUnderEndMomentCurlsIntoAnArc) {
  // A large rotation: end moment M on a cantilever of n equal elements. In
  // the co-rotated frames every element keeps its chord length and the
  // constant moment M with end rotations of +-M Le / (2 E I) against its
  // chord, so the nodes lie on a circle of radius Le / (2 sin(phi / 2n)),
  // phi = M L / (E I) = 1 rad at the tip. The continuous beam's arc of
  // radius L / phi differs from it by phi^2 / (24 n^2) = 1.6e-4.
  const double L = 5, phi = 1.0;
  const int n = 16;
  const double EI = E * Iy, M = EI * phi / L, Le = L / n;
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  for (int i = 1; i <= n; ++i) {
    in.AddNode(L * i / n, 0, 0, {0, 1, 0, 1, 0, 1});
    in.Element("BEAM", i, i + 1, n + 2);
  }
  in.AddNode(0, 0, 10, kFixed);  // element z along Z: bending about element y
  in.Load(n + 1, 1, {0, 0, 0, 0, M, 0});
  // Four increments of load.
  in.Curves.push_back({0, 0, 4, 1});
  in.Control = "1 0 2 1 30 1e-9 1e-9 1e-9 2 0 0";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 4u);
  EXPECT_TRUE(m->increments.back().Converged);
  const double R = Le / (2 * std::sin(phi / (2 * n)));
  // A positive rotation about Y turns the beam down towards -Z.
  EXPECT_NEAR(L + m->U(n + 1, 1), R * std::sin(phi), 1e-9 * L);
  EXPECT_NEAR(m->U(n + 1, 3), -R * (1 - std::cos(phi)), 1e-9 * L);
  EXPECT_NEAR(m->U(n + 1, 5), phi, 1e-9);
  EXPECT_NEAR(L + m->U(n + 1, 1), L / phi * std::sin(phi), 2e-4 * L);
  // Every element carries the moment alone.
  for (int e = 1; e <= n; ++e) {
    EXPECT_NEAR(std::fabs(m->BeamEnd(e, 1, 5)), M, 1e-7 * M);
    EXPECT_NEAR(m->BeamEnd(e, 1, 1), 0.0, 1e-7 * M);
    EXPECT_NEAR(m->BeamEnd(e, 1, 3), 0.0, 1e-7 * M);
  }

  // Ribs follow their rotations too. Their middle nodes leave the chord as
  // the ribs curve, which the straight element's stiffness does not see, so
  // the iterations converge only linearly: a tenth of the rotation, in one
  // increment. Four ribs shorten the cantilever's reach as the arc does
  // (L phi^2 / 6 = 8.3e-3, where the linear theory gives nothing) within
  // 1e-4 L.
  ErrorMessage.Clear();
  const double phiRibs = 0.1;
  InputWriter ribs;
  ribs.AddNode(0, 0, 0, kFixed);
  for (int i = 1; i <= 8; ++i) ribs.AddNode(L * i / 8, 0, 0, {0, 1, 0, 1, 0, 1});
  ribs.AddNode(0, 0, 10, kFixed);
  for (int e = 0; e < 4; ++e)
    ribs.RawElement("TBEAM", std::to_string(2 * e + 1) + " " + std::to_string(2 * e + 2) + " " +
                                 std::to_string(2 * e + 3) + " 10 1 1");
  ribs.Load(9, 1, {0, 0, 0, 0, EI * phiRibs / L, 0});
  ribs.Control = "1 0 2 1 40 1e-9 1e-9 1e-9 0 0 0";
  m = RunInput(dir, ribs);
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_NEAR(m->U(9, 1), L * (std::sin(phiRibs) / phiRibs - 1), 1e-4 * L);
  EXPECT_NEAR(m->U(9, 3), -L / phiRibs * (1 - std::cos(phiRibs)), 1e-4 * L);
  EXPECT_NEAR(m->U(9, 5), phiRibs, 1e-9);
}

TEST_F(LineElementTest, PatchTestsRigidMotionIsForceFreeAndConstantStrainIsExact) {
  // An oblique element of each kind: a rigid translation plus a small
  // rotation gives no force; a constant stretch (and for the beam a
  // constant curvature) gives the exact force.
  InputWriter in;
  in.AddNode(1, 2, 3, kFree);
  in.AddNode(3, 3, 5, kFree);
  in.AddNode(0, 0, 9, kFixed);
  in.Element("TRUSS", 1, 2, 3);
  in.Element("BEAM", 1, 2, 3);
  auto m = RunInput(dir, in, false);
  TNode& nodes = *m->Nodes;
  nodes.NewNodeArray(nodes.TotalDisplacements);
  TElement& truss = m->Elements->Items(1);
  auto& beam = static_cast<TBeam&>(m->Elements->Items(2));
  const double x1[3] = {1, 2, 3}, x2[3] = {3, 3, 5}, L = 3;
  const double axis[3] = {(x2[0] - x1[0]) / L, (x2[1] - x1[1]) / L, (x2[2] - x1[2]) / L};
  auto set = [&](int n, const double* u) { std::copy_n(u, 6, nodes.At(nodes.TotalDisplacements, n, 1)); };
  auto forces = [&](TElement& kind) {
    kind.NewNodalForces(kind.NodalForces);
    kind.EvaluateEquilibratedLoads();
    return std::vector<double>(kind.NodalForces.begin(), kind.NodalForces.end());
  };
  // Rigid: u = a + w x r, rotations w (small enough for the linear forces).
  const double a[3] = {0.3, -0.2, 0.1}, w[3] = {1e-4, -2e-4, 3e-4};
  for (int n = 1; n <= 2; ++n) {
    const double* x = n == 1 ? x1 : x2;
    double u[6] = {a[0] + w[1] * x[2] - w[2] * x[1], a[1] + w[2] * x[0] - w[0] * x[2], a[2] + w[0] * x[1] - w[1] * x[0],
                   w[0], w[1], w[2]};
    set(n, u);
  }
  for (TElement* kind : {&truss, static_cast<TElement*>(&beam)})
    for (double f : forces(*kind)) EXPECT_NEAR(f, 0.0, 1e-9 * E * A);
  // Constant stretch eps along the axis.
  const double eps = 1e-4;
  for (int n = 1; n <= 2; ++n) {
    const double* x = n == 1 ? x1 : x2;
    double s = (x[0] - x1[0]) * axis[0] + (x[1] - x1[1]) * axis[1] + (x[2] - x1[2]) * axis[2];
    double u[6] = {eps * s * axis[0], eps * s * axis[1], eps * s * axis[2], 0, 0, 0};
    set(n, u);
  }
  auto f = forces(truss);
  EXPECT_NEAR(f[6], E * A * eps, 1e-9 * E * A * eps);
  EXPECT_NEAR(f[0], -E * A * eps, 1e-9 * E * A * eps);
  f = forces(beam);
  EXPECT_NEAR(f[6], E * A * eps, 1e-9 * E * A * eps);
  // Constant curvature about element z: v = kappa s^2 / 2 along element y,
  // rotation kappa s about element z. The curvature row takes -v'', so both
  // stress points keep -E Iz kappa; the end moments are -/+ E Iz kappa.
  const double kappa = 1e-3;
  beam.PrepareElement(1);
  const double* ey = beam.Frame + 3;
  const double* ez = beam.Frame + 6;
  for (int n = 1; n <= 2; ++n) {
    const double s = n == 1 ? 0 : L;
    double u[6];
    for (int i = 0; i < 3; ++i) u[i] = kappa * s * s / 2 * ey[i], u[3 + i] = kappa * s * ez[i];
    set(n, u);
  }
  forces(beam);
  for (int p = 1; p <= 2; ++p)
    EXPECT_NEAR(beam.Stresses->GetValue(beam.StateIndex(1, 1, p, 6)), -E * Iz * kappa, 1e-9 * E * Iz * kappa);
  EXPECT_NEAR(beam.NodalForcesAt(1, 2, 1)[5], E * Iz * kappa, 1e-9 * E * Iz * kappa);
  EXPECT_NEAR(beam.NodalForcesAt(1, 1, 1)[5], -E * Iz * kappa, 1e-9 * E * Iz * kappa);
  EXPECT_NEAR(beam.NodalForcesAt(1, 2, 1)[1], 0.0, 1e-9 * E * Iz * kappa);
}

TEST_F(LineElementTest, LumpedAndConsistentMassesKeepTheBarMass) {
  InputWriter in;
  in.AddNode(0, 0, 0, kFree);
  in.AddNode(2, 0, 0, kFree);
  in.AddNode(0, 0, 1, kFixed);
  in.Element("TRUSS", 1, 2, 3);
  in.Element("BEAM", 1, 2, 3);
  auto m = RunInput(dir, in, false);
  const double mass = m->Materials->Item(1).MassDensity * A * 2;
  for (int k = 1; k <= 2; ++k) {
    TElement& kind = m->Elements->Items(k);
    kind.PrepareElement(1);
    for (bool lumped : {true, false}) {
      TElementMatrix M;
      TElement::NewElementMatrix(M);
      kind.MassMatrix(1, lumped, M);
      for (int i = 0; i < 6; ++i) {
        double sum = 0;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) sum += M[size_t(324 * a + 36 * b + 6 * i + i)];
        // Rigid translation carries the whole mass; lumped rotations none.
        if (i < 3 || lumped) {
          EXPECT_NEAR(sum, i < 3 ? mass : 0.0, 1e-12 * mass) << kind.KindName << lumped << i;
        }
      }
      if (lumped) {
        EXPECT_DOUBLE_EQ(M[0], mass / 2);
      }
    }
  }
}

// A cantilever rib of four three-node elements along X (middle nodes at
// the midpoints), fixed at node 1, loaded at its tip.
struct RibCase {
  const char* name;
  std::array<double, 6> tip;
  void (*check)(const ResultModel&, double L, double E, double G, double A, double Ay, double Iz);
};

TEST_F(LineElementTest, RibsMatchAxialBendingAndShearDeformation) {
  const double L = 4;
  const RibCase cases[] = {
      {"axial end load",
       {7, 0, 0, 0, 0, 0},
       [](const ResultModel& m, double L, double E, double, double A, double, double) {
         EXPECT_NEAR(m.U(9, 1), 7 * L / (E * A), 1e-15);
         EXPECT_NEAR(m.U(2, 1), 7 * L / 8 / (E * A), 1e-15);  // the first middle node
         for (int n = 0; n < 3; ++n) EXPECT_NEAR(m.ribs[0][size_t(6 * n)], 7, 1e-9);
       }},
      {"tip force: bending and shear deflection",
       {0, 3, 0, 0, 0, 0},
       [](const ResultModel& m, double L, double E, double G, double, double Ay, double Iz) {
         const double w = 3 * L * L * L / (3 * E * Iz) + 3 * L / (G * Ay);
         EXPECT_NEAR(m.U(9, 2), w, 1e-9 * w);
         EXPECT_NEAR(m.ribs[3][size_t(6 * 2 + 1)], 3, 1e-6);  // shear Vy at the tip node
       }},
      {"end moment: constant bending, no shear",
       {0, 0, 0, 0, 0, 5},
       [](const ResultModel& m, double L, double E, double, double, double, double Iz) {
         EXPECT_NEAR(m.U(9, 6), 5 * L / (E * Iz), 1e-12);
         for (const auto& r : m.ribs)
           for (int n = 0; n < 3; ++n) {
             EXPECT_NEAR(std::fabs(r[size_t(6 * n + 5)]), 5, 1e-6);
             EXPECT_NEAR(r[size_t(6 * n + 1)], 0, 1e-6);
           }
       }},
  };
  for (const RibCase& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMessage.Clear();
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    for (int i = 1; i <= 8; ++i) in.AddNode(L * i / 8, 0, 0, kFree);
    in.AddNode(0, 0, 1, kFixed);
    for (int e = 0; e < 4; ++e) in.RawElement("TBEAM", std::to_string(2 * e + 1) + " " + std::to_string(2 * e + 2) + " " +
                                                           std::to_string(2 * e + 3) + " 10 1 1");
    in.Load(9, 1, c.tip);
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_EQ(m->ribs.size(), 4u);
    c.check(*m, L, E, E / (2 * (1 + nu)), A, in.Sections[0][1], Iz);
  }
}

TEST_F(LineElementTest, HeatedRibsExpandAndCurveFreelyOrAreStressedWhenHeld) {
  // Two ribs in a row along X, heated uniformly by dT and with changes per
  // section height gy across y and gz across z. Free (a cantilever) they
  // lengthen by a dT L and curve by a gy about z (rotation a gy x) and by
  // a gz about y (rotation a gz x), without forces. Held at both ends they
  // keep N = -E A a dT and the moments E Iz a gy and E Iy a gz, unmoved.
  const double L = 4, dT = 30, gy = 5, gz = -2, alpha = 1.2e-5;
  for (bool held : {false, true}) {
    SCOPED_TRACE(held);
    ErrorMessage.Clear();
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    for (int i = 1; i <= 4; ++i) in.AddNode(L * i / 4, 0, 0, held && i == 4 ? kFixed : kFree);
    in.AddNode(0, 0, 1, kFixed);
    for (int e = 0; e < 2; ++e) {
      std::string line;
      for (int k = 1; k <= 3; ++k) line += std::to_string(2 * e + k) + " ";
      in.RawElement("TBEAM", line + "6 1 1");
      std::string load;
      for (int k = 1; k <= 3; ++k) load += (k > 1 ? "\n" : "") + std::to_string(2 * e + k) + " 30 5 -2";
      in.ElementLoad("TBEAM", e + 1, 1, 'T', load);
    }
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_EQ(m->ribs.size(), 2u);
    if (!held) {
      for (int i = 1; i <= 4; ++i) {
        const double x = L * i / 4;
        EXPECT_NEAR(m->U(i + 1, 1), alpha * dT * x, 1e-12);
        EXPECT_NEAR(m->U(i + 1, 6), alpha * gy * x, 1e-12);
        EXPECT_NEAR(m->U(i + 1, 2), alpha * gy * x * x / 2, 1e-12);
        EXPECT_NEAR(m->U(i + 1, 5), alpha * gz * x, 1e-12);
        EXPECT_NEAR(m->U(i + 1, 3), -alpha * gz * x * x / 2, 1e-12);
      }
      for (const auto& r : m->ribs)
        for (double f : r) EXPECT_NEAR(f, 0.0, 1e-6);
    } else {
      for (int i = 2; i <= 4; ++i)
        for (int d = 1; d <= 6; ++d) EXPECT_NEAR(m->U(i, d), 0.0, 1e-15);
      for (const auto& r : m->ribs)
        for (int n = 0; n < 3; ++n) {
          EXPECT_NEAR(r[size_t(6 * n)], -E * A * alpha * dT, 1e-6);
          EXPECT_NEAR(r[size_t(6 * n + 5)], -E * Iz * alpha * gy, 1e-9);
          EXPECT_NEAR(r[size_t(6 * n + 4)], -E * Iy * alpha * gz, 1e-9);
          EXPECT_NEAR(r[size_t(6 * n + 1)], 0.0, 1e-9);
        }
    }
  }
}

TEST_F(LineElementTest, RibLumpedMassGoesOneSixthTwoThirdsOneSixth) {
  InputWriter in;
  in.AddNode(0, 0, 0, kFree);
  in.AddNode(1, 0, 0, kFree);
  in.AddNode(2, 0, 0, kFree);
  in.AddNode(0, 0, 1, kFixed);
  in.RawElement("TBEAM", "1 2 3 4 1 1");
  auto m = RunInput(dir, in, false);
  TElement& rib = m->Elements->Items(1);
  rib.PrepareElement(1);
  TElementMatrix M;
  TElement::NewElementMatrix(M);
  rib.MassMatrix(1, true, M);
  const double mass = m->Materials->Item(1).MassDensity * A * 2;
  const double share[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(M[size_t(324 * a + 36 * a + 7 * i)], i < 3 ? share[a] * mass : 0.0, 1e-12 * mass);
}

}  // namespace
}  // namespace solver
