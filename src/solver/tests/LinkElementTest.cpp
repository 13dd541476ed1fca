// Protects the spring and gap kinds: spring chains and curve laws, frames
// turned towards the second node, gaps that close or stay open, and the
// contact law's switching and stiffness adjustment.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/ElementKinds.h"
#include "solver/Gap.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;
using test::TempDir;

using test::kFixed;
using test::kAlongX;

class LinkElementTest : public test::SolverTest {
 protected:
  // Force component d (1..6) of element e at node a, case 1, of a whole-kind array.
  static double At(const std::vector<double>& v, int e, int a, int d) { return v[size_t(6 * ((e - 1) * 2 + a - 1) + d - 1)]; }
};

TEST_F(LinkElementTest, SpringChainSharesTheLoadInSeries) {
  InputWriter in;
  in.Moduli = {2.1e8, 100, 300};  // curves 2 and 3: springs of 100 and 300
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(1, 0, 0, kAlongX);
  in.AddNode(2, 0, 0, kAlongX);
  in.RawElement("SPRING", "1 2 2 0 0 0 0 0 1 3 0 0");
  in.RawElement("SPRING", "2 3 3 0 0 0 0 0 1 3 0 0");
  in.Load(3, 1, {12, 0, 0, 0, 0, 0});
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_NEAR(m->U(2, 1), 0.12, 1e-12);
  EXPECT_NEAR(m->U(3, 1), 0.16, 1e-12);
  for (int e = 1; e <= 2; ++e) {
    EXPECT_NEAR(At(m->spring, e, 2, 1), 12, 1e-9);
    EXPECT_NEAR(At(m->spring, e, 1, 1), -12, 1e-9);
  }
}

TEST_F(LinkElementTest, SpringFrameAndDirections) {
  struct Case {
    const char* name;
    const char* line;  // N1 N2 and the rest
    std::array<double, 6> load;
    int dir;       // loaded local direction
    double force;  // expected force at N2 in that direction
  };
  // Nodes: 1 fixed at the origin, 2 free at (1, 0, 0), 3 free at the origin,
  // 4 the reference point (0, 0, 1).
  const Case cases[] = {
      {"only Kz, coincident nodes keep the frame", "1 3 0 0 2 0 0 0 1 2 4 0", {0, 0, 5, 0, 0, 0}, 3, 5},
      {"along x, N1 first", "1 2 2 0 0 0 0 0 1 2 4 0", {5, 0, 0, 0, 0, 0}, 1, 5},
      {"along x, nodes exchanged", "2 1 2 0 0 0 0 0 1 2 4 0", {5, 0, 0, 0, 0, 0}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputWriter in;
    in.Moduli = {2.1e8, 100};
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(1, 0, 0, c.dir == 1 ? kAlongX : kFixed);
    in.AddNode(0, 0, 0, c.dir == 3 ? std::array<int, 6>{1, 1, 0, 1, 1, 1} : kFixed);
    in.AddNode(0, 0, 1, kFixed);
    in.RawElement("SPRING", c.line);
    in.Load(c.dir == 3 ? 3 : 2, 1, c.load);
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const bool exchanged = std::string(c.name).find("exchanged") != std::string::npos;
    // The free node is N2 unless exchanged: its force then sits at N1 with
    // the opposite sign.
    EXPECT_NEAR(At(m->spring, 1, exchanged ? 1 : 2, c.dir), exchanged ? -c.force : c.force, 1e-9);
    for (int d = 1; d <= 6; ++d) {
      if (d == c.dir) continue;
      EXPECT_EQ(At(m->spring, 1, 2, d), 0.0);
    }
    EXPECT_NEAR(m->U(c.dir == 3 ? 3 : 2, c.dir), c.force / 100, 1e-12);
  }
}

TEST_F(LinkElementTest, NonlinearSpringCurveIsFollowedByIteration) {
  // Stiff up to 0.01 (100), softer beyond (to 200 at 0.1): a load of 150
  // lies on the second segment.
  InputWriter in;
  in.Curves.push_back({0, 0, 0.01, 100, 0.1, 200});  // curve 2
  in.AddNode(0, 0, 0, kFixed);
  in.AddNode(1, 0, 0, kAlongX);
  in.RawElement("SPRING", "1 2 2 0 0 0 0 0 1 2 0 0");
  in.Load(2, 1, {150, 0, 0, 0, 0, 0});
  in.Control = "0 1 2 1 30 1e-10 1e-10 1e-10 0 0 0";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_NEAR(m->U(2, 1), 0.01 + 50 / (100 / 0.09), 1e-8);
  EXPECT_NEAR(At(m->spring, 1, 2, 1), 150, 1e-6);
  EXPECT_GT(m->increments.back().Iterations, 1);
}

TEST_F(LinkElementTest, GapClosesUnderLoadOrStaysOpen) {
  // A spring of 100 holds node 2; a gap of opening 0.05 and closed
  // stiffness 1e4 stands between node 2 and the fixed node 3.
  struct Case {
    double load, displacement, gapForce;
  };
  const Case cases[] = {
      {2, 0.02, 0.0},                                        // stays open
      {10, 510.0 / 10100, 1e4 * (0.05 - 510.0 / 10100)},     // closes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    InputWriter in;
    in.Moduli = {2.1e8, 100};
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(1, 0, 0, kAlongX);
    in.AddNode(2, 0, 0, kFixed);
    in.RawElement("SPRING", "1 2 2 0 0 0 0 0 1 3 0 0");
    in.RawElement("GAP", "2 3 -1 0.05 0 1e4 2 3 0 0 0 0 0");
    in.Load(2, 1, {c.load, 0, 0, 0, 0, 0});
    in.Control = "0 0 2 1 20 1e-10 1e-10 1e-10 0 0 0";
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_NEAR(m->U(2, 1), c.displacement, 1e-12);
    EXPECT_NEAR(At(m->gap, 1, 2, 1), c.gapForce, 1e-8);
    EXPECT_NEAR(At(m->spring, 1, 2, 1), 100 * c.displacement, 1e-8);
    EXPECT_TRUE(m->increments.back().Converged);
  }
}

TEST_F(LinkElementTest, ContactLawSwitchesAndAdjustsTheClosedStiffness) {
  TGap gap;
  // Opening and closing: an active gap that opens is reset to factor 1.
  TGapData g;
  g.KActive = 1000, g.KInactive = 1, g.AdjustMax = 100, g.PenetrationMax = 0.01, g.PenetrationMin = 0.001;
  g.Active = 0;
  EXPECT_EQ(gap.ContactStiffness(g, -0.5, 1), 1.0);
  EXPECT_FALSE(gap.StateChanged);
  EXPECT_EQ(gap.ContactStiffness(g, 0.0, 0), 1000.0);  // reaches the opening: closes
  EXPECT_TRUE(gap.StateChanged);
  // Penetration above UPmax: ten times per evaluation up to AdjustMax.
  const std::pair<double, bool> raised[] = {{10, true}, {100, true}, {100, false}};
  for (auto [f, changed] : raised) {
    gap.StateChanged = false;
    EXPECT_DOUBLE_EQ(gap.ContactStiffness(g, 0.5, 1), f * 1000);
    EXPECT_EQ(gap.StateChanged, changed);
  }
  // The stiffness evaluation (mode 0) never adjusts.
  EXPECT_DOUBLE_EQ(gap.ContactStiffness(g, 0.5, 0), 100 * 1000.0);
  // Penetration below UPmin: down by ten per evaluation to 1 / AdjustMax.
  const double lowered[] = {10, 1, 0.1, 0.01, 0.01};
  for (double f : lowered) EXPECT_DOUBLE_EQ(gap.ContactStiffness(g, 0.0001, 1), f * 1000);
  gap.StateChanged = false;
  EXPECT_EQ(gap.ContactStiffness(g, -0.001, 1), 1.0);  // opens
  EXPECT_TRUE(gap.StateChanged);
  EXPECT_EQ(g.Factor, 1.0);
  // Equal stiffnesses: the measure is 0, so the gap closes once and stays.
  TGapData same;
  same.KActive = same.KInactive = 50, same.InitialOpening = 0.1, same.Active = 0;
  gap.StateChanged = false;
  EXPECT_EQ(gap.ContactStiffness(same, -0.1, 1), 50.0);
  EXPECT_TRUE(gap.StateChanged);
  gap.StateChanged = false;
  EXPECT_EQ(gap.ContactStiffness(same, -5, 1), 50.0);
  EXPECT_FALSE(gap.StateChanged);
}

}  // namespace
}  // namespace solver
