// Protects the elastic foundations along beams and ribs: uniform settling,
// a point load on a long beam against the closed form, several supports
// under one beam, and ribs on a foundation along the global axes.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/ElementKinds.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::RunInput;
using test::TempDir;

using test::kFixed;
constexpr std::array<int, 6> kVertical{1, 1, 0, 1, 0, 1};  // Z and the slope about Y

class WinklerBeamTest : public test::SolverTest {
 protected:
  const double E = 2.1e8, Iy = 4e-6;
};

TEST_F(WinklerBeamTest, UniformLoadSettlesTheBeamEvenly) {
  // A free beam of length 6 under q = 12 on a foundation of k = 3000 per
  // length settles by q / k; the foundation carries q L and the beam's end
  // forces (its own, less the span load, plus the foundation) vanish.
  const double L = 6, q = 12, k = 3000;
  for (int supports : {1, 2}) {
    SCOPED_TRACE(supports);
    ErrorMessage.Clear();
    InputWriter in;
    in.Moduli = {2.1e8, k / supports};
    in.AddNode(0, 0, 0, kVertical);
    in.AddNode(L, 0, 0, kVertical);
    in.AddNode(0, 0, 10, kFixed);  // element z along global Z
    in.Element("BEAM", 1, 2, 3);
    in.ElementLoad("BEAM", 1, 1, 'V', "1 0 0 -12 0 0 0\n2 0 0 -12 0 0 0");
    for (int s = 0; s < supports; ++s) in.RawElement("WINKLER_BEAM_SUPPORT", "1 1 2 3 0 0 2 0 0 0");
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_NEAR(m->U(1, 3), -q / k, 1e-12);
    EXPECT_NEAR(m->U(2, 3), -q / k, 1e-12);
    ASSERT_EQ(m->winkler.size(), size_t(supports));
    for (const auto& w : m->winkler) {
      EXPECT_NEAR(w[2], -q / supports, 1e-9);  // force per length at node 1, local z
      EXPECT_NEAR(w[6 + 2], -q / supports, 1e-9);
    }
    for (int a = 1; a <= 2; ++a)
      for (int d = 1; d <= 6; ++d) EXPECT_NEAR(m->BeamEnd(1, a, d), 0.0, 1e-9 * q * L);
  }
}

TEST_F(WinklerBeamTest, PointLoadOnALongBeamMatchesTheInfiniteBeam) {
  // w0 = P beta / (2 k), beta = (k / (4 E I))^(1/4), for a beam long
  // against 1 / beta.
  const double k = 1000, P = 10, L = 24;
  const int n = 96;
  InputWriter in;
  in.Moduli = {2.1e8, k};
  for (int i = 0; i <= n; ++i) in.AddNode(L * i / n, 0, 0, kVertical);
  in.AddNode(0, 0, 10, kFixed);
  for (int i = 1; i <= n; ++i) {
    in.Element("BEAM", i, i + 1, n + 2);
    in.RawElement("WINKLER_BEAM_SUPPORT", std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                                              std::to_string(n + 2) + " 0 0 2 0 0 0");
  }
  in.Load(n / 2 + 1, 1, {0, 0, -P, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double beta = std::pow(k / (4 * E * Iy), 0.25);
  const double w0 = P * beta / (2 * k);
  EXPECT_NEAR(m->U(n / 2 + 1, 3), -w0, 1e-4 * w0);
  // The moment under the load: P / (4 beta).
  EXPECT_NEAR(std::fabs(m->BeamEnd(n / 2, 2, 5)), P / (4 * beta), 1e-3 * P / (4 * beta));
}

TEST_F(WinklerBeamTest, FoundationWithoutCurvesOrOnlyRotationalModuliCarriesNothing) {
  for (const char* curves : {"0 0 0 0 0 0", "0 0 0 0 2 2"}) {
    SCOPED_TRACE(curves);
    InputWriter in;
    in.Moduli = {2.1e8, 500};
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(3, 0, 0, kVertical);
    in.AddNode(0, 0, 10, kFixed);
    in.Element("BEAM", 1, 2, 3);
    in.RawElement("WINKLER_BEAM_SUPPORT", std::string("1 1 2 3 ") + curves);
    in.Load(2, 1, {0, 0, -5, 0, 0, 0});
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_NEAR(m->U(2, 3), -5 * 27 / (3 * E * Iy), 1e-12);
    for (double v : m->winkler[0]) EXPECT_EQ(v, 0.0);
  }
}

TEST_F(WinklerBeamTest, RibOnAFoundationAlongGlobalAxes) {
  // An oblique rib in the X-Y plane on a foundation without a reference
  // point (global axes) under loads consistent with q per length settles
  // evenly by q / k along global Z.
  const double q = 6, k = 2000;
  const double dx = 3, dy = 4, L = 5;
  InputWriter in;
  in.Moduli = {2.1e8, k};
  const std::array<int, 6> vertical{1, 1, 0, 1, 1, 1};
  in.AddNode(0, 0, 0, vertical);
  in.AddNode(dx / 2, dy / 2, 0, vertical);
  in.AddNode(dx, dy, 0, vertical);
  in.AddNode(0, 0, 7, kFixed);
  in.RawElement("TBEAM", "1 2 3 4 1 1");
  in.RawElement("WINKLER_TBEAM_SUPPORT", "1 1 2 3 0 0 0 2 0 0 0");
  in.Load(1, 1, {0, 0, -q * L / 6, 0, 0, 0});
  in.Load(2, 1, {0, 0, -q * L * 2 / 3, 0, 0, 0});
  in.Load(3, 1, {0, 0, -q * L / 6, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(m->U(n, 3), -q / k, 1e-12);
  ASSERT_EQ(m->winklerRibs.size(), 1u);
  for (int n = 0; n < 3; ++n) EXPECT_NEAR(m->winklerRibs[0][size_t(6 * n + 2)], -q, 1e-9);
}

TEST_F(WinklerBeamTest, AFoundationOfItsOwnSupportsNoRib) {
  // An edge on an elastic bed is a three-node foundation that names no rib
  // (0): its nodes settle by q / k under loads consistent with q per length.
  const double q = 6, k = 2000, L = 4;
  InputWriter in;
  in.Moduli = {2.1e8, k};
  const std::array<int, 6> vertical{1, 1, 0, 1, 1, 1};
  for (int n = 0; n < 3; ++n) in.AddNode(L * n / 2, 0, 0, vertical);
  in.RawElement("WINKLER_TBEAM_SUPPORT", "0 1 2 3 0 0 0 2 0 0 0");
  in.Load(1, 1, {0, 0, -q * L / 6, 0, 0, 0});
  in.Load(2, 1, {0, 0, -q * L * 2 / 3, 0, 0, 0});
  in.Load(3, 1, {0, 0, -q * L / 6, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0) << ErrorMessage.KindName;
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(m->U(n, 3), -q / k, 1e-12);
  ASSERT_EQ(m->winklerRibs.size(), 1u);
  for (int n = 0; n < 3; ++n) EXPECT_NEAR(m->winklerRibs[0][size_t(6 * n + 2)], -q, 1e-9);
}

}  // namespace
}  // namespace solver
