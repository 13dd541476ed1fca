// Protects the static analysis: increments and iterations, displacement
// control, restart from the work files, and failures reported as codes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;
using test::TempDir;

using test::kFixed;
using test::kAlongX;

class StaticAnalysisTest : public test::SolverTest {
 protected:
  void TearDown() override {
    SolverTest::TearDown();
    TStatic::ForceMatrixFile = false;
    TEquilibrium::ForcedPath = nullptr;
  }
  // A bar of stiffness E A / L = 2.1e5 / 2 along X with an end load.
  static InputWriter Bar(double load = 10) {
    InputWriter in;
    in.AddNode(0, 0, 0, kFixed);
    in.AddNode(2, 0, 0, kAlongX);
    in.Element("TRUSS", 1, 2);
    in.Load(2, 1, {load, 0, 0, 0, 0, 0});
    return in;
  }
  static constexpr double kBar = 2.1e8 * 1e-3 / 2;
};

TEST_F(StaticAnalysisTest, LoadControlFollowsTheControlCurveIncrementByIncrement) {
  InputWriter in = Bar();
  in.Curves.push_back({0, 0, 1, 0.5, 3, 2});  // curve 2: 0, 0.5, 1.25, 2 at 0 .. 3
  in.Control = "0 0 2 1 10 1e-6 1e-6 1e-6 2 0 0";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 3u);
  const double f[3] = {0.5, 1.25, 2.0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m->increments[size_t(k)].Increment, k + 1);
    EXPECT_DOUBLE_EQ(m->increments[size_t(k)].LoadFactor, f[k]);
    EXPECT_DOUBLE_EQ(m->increments[size_t(k)].ControlCurveValue, f[k]);
  }
  EXPECT_NEAR(m->U(2, 1), 2 * 10 / kBar, 1e-15);
  EXPECT_NEAR(m->truss[0][0], 20, 1e-9);
  // Nothing of the run is left beside the input without a restart.
  m.reset();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});
}

TEST_F(StaticAnalysisTest, DisplacementControlMovesTheControlDofByTheCurve) {
  InputWriter in = Bar(1);
  in.Curves.push_back({0, 0, 2, 0.002});
  in.Control = "0 0 1 1 10 1e-6 1e-6 1e-6 2 2 1";
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 2u);
  EXPECT_NEAR(m->U(2, 1), 0.002, 1e-15);
  EXPECT_NEAR(m->increments[1].LoadFactor, 0.002 * kBar, 1e-9);
  EXPECT_NEAR(m->increments[0].LoadFactor, 0.001 * kBar, 1e-9);
}

TEST_F(StaticAnalysisTest, FailuresAreReportedAsCodes) {
  struct Case {
    const char* name;
    void (*edit)(InputWriter&);
    int32_t code;
  };
  const Case cases[] = {
      // Node 2 is free across the bar: no stiffness there.
      {"singular structure", [](InputWriter& in) { in.Nodes[1].Codes[1] = 0; }, 106},
      // A control dof without an equation.
      {"control dof fixed", [](InputWriter& in) { in.Control = "0 0 1 1 10 1e-6 1e-6 1e-6 0 2 2"; }, 1001},
      {"control node none", [](InputWriter& in) { in.Control = "0 0 1 1 10 1e-6 1e-6 1e-6 0 0 0"; }, 1001},
      // Displacement tolerance alone never converges on the first iteration.
      {"no convergence", [](InputWriter& in) { in.Control = "1 0 2 1 1 1e-6 0 0 0 0 0"; }, 1004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMessage.Clear();
    InputWriter in = Bar();
    c.edit(in);
    auto m = RunInput(dir, in);
    EXPECT_EQ(ErrorMessage.Code, c.code);
    EXPECT_TRUE(m->increments.empty());  // no result passes as a success
    if (c.code == 1004) {
      EXPECT_EQ(ErrorMessage.Increment, 1);
      EXPECT_EQ(ErrorMessage.Iteration, 1);
    }
    m.reset();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});
  }
  // The same displacement tolerance converges once more iterations are allowed.
  ErrorMessage.Clear();
  InputWriter in = Bar();
  in.Control = "1 0 2 1 5 1e-6 0 0 0 0 0";
  auto m = RunInput(dir, in);
  EXPECT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 1u);
  EXPECT_EQ(m->increments[0].Iterations, 2);
}

TEST_F(StaticAnalysisTest, MalformedControlIsAnInputError) {
  for (const char* control : {"0 0 3 1 10 1e-6 1e-6 1e-6 0 0 0", "0 0 2 1 10 1e-6 1e-6 1e-6 9 0 0",
                              "0 0 2 1 10 1e-6 1e-6 1e-6 0 7 0", "0 0 2 1 10 1e-6 1e-6 1e-6 0 0 8", "0 0 2"}) {
    SCOPED_TRACE(control);
    InputWriter in = Bar();
    in.Control = control;
    auto m = RunInput(dir, in, false);
    EXPECT_THROW(m->Run(), EInOutError);
  }
  // Counts that would keep the run going for days.
  InputWriter in = Bar();
  in.Curves.push_back({0, 0, 1e9, 1});
  in.Control = "0 0 2 1 10 1e-6 1e-6 1e-6 2 0 0";
  auto m = RunInput(dir, in, false);
  EXPECT_THROW(m->Run(), EInOutError);
  in.Control = "0 0 2 1 2000000000 1e-6 1e-6 1e-6 0 0 0";
  m = RunInput(dir, in, false);
  EXPECT_THROW(m->Run(), EInOutError);
}

TEST_F(StaticAnalysisTest, AMechanismOrResultsThatAreNotFiniteEndWithTheSingularStiffnessError) {
  // None of these has a zero diagonal: the estimator or the results show it.
  struct Case {
    const char* name;
    InputWriter (*input)();
    int32_t equations;  // marked in the zero-pivot table; 0: at least one
  };
  const Case cases[] = {
      {"a bar free to slide along itself",
       [] {
         InputWriter in;
         in.AddNode(0, 0, 0, kAlongX);
         in.AddNode(2, 0, 0, kAlongX);
         in.Element("TRUSS", 1, 2);
         in.Load(2, 1, {10, 0, 0, 0, 0, 0});
         return in;
       },
       1},
      {"a frame of beams without supports",
       [] {
         InputWriter in;
         const std::array<int, 6> free{};
         in.AddNode(0, 0, 0, free);
         in.AddNode(3, 0, 0, free);
         in.AddNode(3, 0, 4, free);
         const int ref = in.AddNode(0, 10, 0, kFixed);
         in.Element("BEAM", 1, 2, ref);
         in.Element("BEAM", 2, 3, ref);
         in.Load(3, 1, {5, 0, -20, 0, 0, 0});
         in.Cases = 2;
         in.Load(2, 2, {0, 1, 0, 0, 0, 0});
         return in;
       },
       0},
      {"a bar of a material whose modulus is not a number",
       [] {
         InputWriter in = Bar();
         in.Curves.push_back({0, 0, 0, 0});  // one point twice: no slope
         in.Materials[0].Curve = 2;
         return in;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = RunInput(dir, c.input());
    EXPECT_EQ(ErrorMessage.Code, kErrSingularStiffness);
    EXPECT_TRUE(m->increments.empty());  // nothing handed over as results
    int32_t named = 0;
    for (int32_t e : m->Equilibrium->ZeroPivotTable) named += e > 0;
    EXPECT_EQ(named, ErrorMessage.Element);
    if (c.equations > 0)
      EXPECT_EQ(named, c.equations);
    else
      EXPECT_GE(named, 1);
    ErrorMessage.Clear();
  }
}

TEST_F(StaticAnalysisTest, RestartContinuesFromTheSavedWorkFiles) {
  // The first run saves its state after every increment; the second resumes
  // at increment 2 from the saved load factor, displacements and forces.
  InputWriter first = Bar();
  first.Restart = 1;
  first.Curves.push_back({0, 0, 1, 1});
  first.Control = "1 0 2 1 10 1e-9 1e-9 1e-9 2 0 0";
  auto m = RunInput(dir, first);
  ASSERT_EQ(ErrorMessage.Code, 0);
  m.reset();
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"m.IN", "m.dis", "m.lbd", "m_Truss.str"}));
  auto readDouble = [&](const std::string& name, int64_t at) {
    std::ifstream f(dir.Path(name), std::ios::binary);
    f.seekg(at * 8);
    double v = 0;
    f.read(reinterpret_cast<char*>(&v), 8);
    return v;
  };
  EXPECT_EQ(readDouble("m.lbd", 0), 1.0);
  EXPECT_NEAR(readDouble("m.dis", 6), 10 / kBar, 1e-15);
  EXPECT_NEAR(readDouble("m_Truss.str", 0), 10, 1e-9);

  InputWriter second = first;
  second.Restart = 2;
  second.Curves.back() = {0, 0, 3, 3};
  m = RunInput(dir, second);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->increments.size(), 2u);
  EXPECT_EQ(m->increments[0].Increment, 2);
  EXPECT_DOUBLE_EQ(m->increments[1].LoadFactor, 3.0);
  EXPECT_NEAR(m->U(2, 1), 30 / kBar, 1e-12);
  EXPECT_NEAR(m->truss[0][0], 30, 1e-6);
  m.reset();
  EXPECT_EQ(readDouble("m.lbd", 0), 3.0);

  // A restart without the files of a first run is refused.
  std::filesystem::remove(dir.Path("m.lbd"));
  EXPECT_THROW(RunInput(dir, second), EInOutError);
}

TEST_F(StaticAnalysisTest, MatrixOnTheScratchFileGivesTheSameAnswer) {
  InputWriter in;
  in.AddNode(0, 0, 0, kFixed);
  for (int i = 1; i <= 6; ++i) {
    in.AddNode(i, 0, 0.1 * i * i, {0, 0, 0, 0, 0, 0});
    in.Element("BEAM", i, i + 1, 1);
  }
  in.Load(7, 1, {1, 2, -3, 0.1, 0, 0});
  // The profile path in memory, whichever path the environment asks for.
  static constexpr TFactorPath kProfile = TFactorPath::Profile;
  TEquilibrium::ForcedPath = &kProfile;
  auto m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const std::vector<double> memory = m->displacements;
  TStatic::ForceMatrixFile = true;
  m = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(m->displacements.size(), memory.size());
  for (size_t i = 0; i < memory.size(); ++i) EXPECT_NEAR(m->displacements[i], memory[i], 1e-12 * std::fabs(memory[i]) + 1e-18);
  m.reset();
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"m.IN"});  // ".st0" goes with the run
}

TEST_F(StaticAnalysisTest, StopRequestEndsTheRunWithoutResults) {
  for (int after : {0, 3, 10}) {
    InputWriter in = Bar();
    dir.Write("m.IN", in.Text());
    ResultModel m;
    m.Create(dir.Path("m"));
    m.stopAfter = after;
    m.Run();
    EXPECT_EQ(ErrorMessage.Code, 0);
    EXPECT_TRUE(m.increments.empty());
  }
}

TEST_F(StaticAnalysisTest, FrameOfTrussesAndBeamsRunsFirstAndSecondOrder) {
  // A braced two-bay frame: beam columns and girders, truss diagonals,
  // gravity load on the girders and a lateral load.
  InputWriter in;
  const std::array<int, 6> free{0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 0, kFixed);
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 3, free);
  in.AddNode(0, 10, 0, kFixed);  // reference points beside the plane
  in.AddNode(0, 10, 3, kFixed);
  in.Sections[0][4] = in.Sections[0][5];  // columns bend alike about both axes
  for (int i = 1; i <= 3; ++i) in.Element("BEAM", i, i + 3, 7);
  in.Element("BEAM", 4, 5, 8);
  in.Element("BEAM", 5, 6, 8);
  in.Element("TRUSS", 1, 5, 7);
  in.Element("TRUSS", 3, 5, 7);
  // Girder y points down (-Z): a downward load is positive along it.
  for (int e : {4, 5}) in.ElementLoad("BEAM", e, 1, 'V', std::to_string(e) + " 0 20 0 0 0 0\n" + std::to_string(e + 1) + " 0 20 0 0 0 0");
  in.ElementLoad("BEAM", 1, 1, 'G', "1");
  in.ElementLoad("TRUSS", 1, 1, 'G', "1");
  in.Load(4, 1, {15, 0, 0, 0, 0, 0});
  in.Control = "0 0 2 1 20 1e-8 1e-8 1e-8 0 0 0";
  auto first = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  in.Control = "1 0 2 1 20 1e-8 1e-8 1e-8 0 0 0";
  auto second = RunInput(dir, in);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_EQ(second->increments.size(), 1u);
  EXPECT_TRUE(second->increments[0].Converged);
  // The compressed columns make the second-order sway larger.
  const double s1 = first->U(5, 1), s2 = second->U(5, 1);
  EXPECT_GT(s1, 0);
  EXPECT_GT(s2, s1);
  EXPECT_LT(s2, 1.1 * s1);
  // The sway load shares out unevenly between the braces.
  ASSERT_EQ(first->truss.size(), 2u);
  EXPECT_GT(std::fabs(first->truss[0][0] - first->truss[1][0]), 1.0);
}

}  // namespace
}  // namespace solver

namespace solver {
namespace {

TEST_F(StaticAnalysisTest, FrameWithEveryLineKindRunsFirstAndSecondOrder) {
  // A portal of beams with a truss brace, a rib on a foundation as its
  // ground beam, a beam on a foundation, a spring to a side support and a
  // gap that closes against a wall under the sway load.
  InputWriter in;
  in.Moduli = {2.1e8, 5000, 1e6};  // curves 2 (foundation, spring) and 3 (stiff spring)
  const std::array<int, 6> free{0, 0, 0, 0, 0, 0};
  const int base1 = in.AddNode(0, 0, 0, free);
  const int mid = in.AddNode(2, 0, 0, free);
  const int base2 = in.AddNode(4, 0, 0, free);
  const int top1 = in.AddNode(0, 0, 3, free);
  const int top2 = in.AddNode(4, 0, 3, free);
  const int wall = in.AddNode(4.01, 0, 3, kFixed);
  const int side = in.AddNode(-1, 0, 3, kFixed);
  const int ref = in.AddNode(0, 10, 0, kFixed);
  const int refTop = in.AddNode(0, 10, 3, kFixed);
  const int far = in.AddNode(6, 0, 0, free);
  in.Sections[0][4] = in.Sections[0][5];
  // Bases held by stiff springs in every direction to fixed points.
  const int anchor1 = in.AddNode(0, 0, 0, kFixed);
  const int anchor2 = in.AddNode(4, 0, 0, kFixed);
  auto n = [](int i) { return std::to_string(i); };
  in.Element("BEAM", base1, top1, ref);
  in.Element("BEAM", base2, top2, ref);
  in.Element("BEAM", top1, top2, refTop);
  in.Element("BEAM", base2, far, ref);
  in.Element("TRUSS", base1, top2, ref);
  in.RawElement("TBEAM", n(base1) + " " + n(mid) + " " + n(base2) + " " + n(ref) + " 1 1");
  in.RawElement("WINKLER_TBEAM_SUPPORT", "1 " + n(base1) + " " + n(mid) + " " + n(base2) + " 0 2 2 2 0 0 0");
  in.RawElement("WINKLER_BEAM_SUPPORT", "4 " + n(base2) + " " + n(far) + " " + n(ref) + " 2 2 2 2 0 0");
  in.RawElement("SPRING", n(anchor1) + " " + n(base1) + " 3 3 3 3 3 3 " + n(anchor1) + " " + n(top1) + " " + n(ref) + " 0");
  in.RawElement("SPRING", n(anchor2) + " " + n(base2) + " 3 3 3 3 3 3 " + n(anchor2) + " " + n(top2) + " " + n(ref) + " 0");
  in.RawElement("SPRING", n(side) + " " + n(top1) + " 2 0 0 0 0 0 " + n(side) + " " + n(top1) + " " + n(ref) + " 0");
  in.RawElement("GAP", n(top2) + " " + n(wall) + " -1 0.001 0 1e5 " + n(top2) + " " + n(wall) + " " + n(ref) + " 0 0 0 0");
  in.ElementLoad("BEAM", 3, 1, 'V', n(top1) + " 0 -10 0 0 0 0\n" + n(top2) + " 0 -10 0 0 0 0");
  in.ElementLoad("TRUSS", 1, 1, 'G', "1");
  in.Load(top1, 1, {60, 0, 0, 0, 0, 0});
  for (const char* control : {"0 0 2 1 30 1e-9 1e-9 1e-9 0 0 0", "1 0 2 1 30 1e-9 1e-9 1e-9 0 0 0"}) {
    SCOPED_TRACE(control);
    ErrorMessage.Clear();
    in.Control = control;
    auto m = RunInput(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_EQ(m->increments.size(), 1u);
    EXPECT_TRUE(m->increments[0].Converged);
    // The sway closes the gap: the top stops just past the wall's opening.
    EXPECT_GT(m->U(top2, 1), 0.001);
    EXPECT_LT(m->U(top2, 1), 0.0013);
    ASSERT_EQ(m->gap.size(), 2u * 6);
    EXPECT_LT(m->gap[6], 0.0);  // the closed gap pushes back on the wall side
    EXPECT_EQ(m->truss.size(), 1u);
    EXPECT_EQ(m->ribs.size(), 1u);
    EXPECT_EQ(m->winkler.size(), 1u);
    EXPECT_EQ(m->winklerRibs.size(), 1u);
    EXPECT_EQ(m->spring.size(), 3u * 2 * 6);
  }
}

}  // namespace
}  // namespace solver
