// Protects the choice of factorisation behind the static analysis: the
// supernodal path gives the profile path's displacements on whole models
// (within 1e-10 of the largest) and the same error records for a mechanism,
// a freedom without stiffness and a modulus that is not a number; a matrix
// on its scratch file keeps to the profile path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;
using test::kAlongX;
using test::kFixed;
using test::kFree;

class FactorPathTest : public test::SolverTest {
 protected:
  void TearDown() override {
    TEquilibrium::ForcedPath = nullptr;
    TStatic::ForceMatrixFile = false;
    SolverTest::TearDown();
  }
  // The model run on one path, with the error record it ended with.
  struct Run {
    std::unique_ptr<ResultModel> model;
    TErrorMessage error;
  };
  Run On(TFactorPath path, const std::string& text) {
    const TFactorPath chosen = path;
    TEquilibrium::ForcedPath = &chosen;
    ErrorMessage.Clear();
    dir.Write("m.IN", text);
    Run r;
    r.model = std::make_unique<ResultModel>();
    r.model->Create(dir.Path("m"));
    r.model->Run();
    r.error = ErrorMessage;
    TEquilibrium::ForcedPath = nullptr;
    return r;
  }
};

// A grillage of beams on a square of nx x nx nodes, its edge clamped, with
// three load cases: large enough for the dissection of the node graph.
InputWriter Grillage(int nx) {
  InputWriter in;
  for (int j = 0; j < nx; ++j)
    for (int i = 0; i < nx; ++i) {
      const bool edge = i == 0 || j == 0 || i == nx - 1 || j == nx - 1;
      in.AddNode(i, j, 0.01 * i * j, edge ? kFixed : kFree);
    }
  const int ref = in.AddNode(-5, -5, 10, kFixed);
  for (int j = 0; j < nx; ++j)
    for (int i = 0; i < nx; ++i) {
      const int k = j * nx + i + 1;
      if (i + 1 < nx) in.Element("BEAM", k, k + 1, ref);
      if (j + 1 < nx) in.Element("BEAM", k, k + nx, ref);
    }
  in.Cases = 3;
  const int mid = nx / 2 * nx + nx / 2 + 1;
  in.Load(mid, 1, {0, 0, -10, 0, 0, 0});
  in.Load(mid + 1, 2, {3, 2, 0, 0.5, 0, 0});
  in.Load(nx + 2, 3, {0, 0, 4, 0, 0, 1});
  return in;
}

// A braced portal of beams, run second order.
InputWriter SecondOrderFrame() {
  InputWriter in;
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 0, kFixed);
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 3, kFree);
  in.AddNode(0, 10, 0, kFixed);
  in.AddNode(0, 10, 3, kFixed);
  in.Sections[0][4] = in.Sections[0][5];
  for (int i = 1; i <= 3; ++i) in.Element("BEAM", i, i + 3, 7);
  in.Element("BEAM", 4, 5, 8);
  in.Element("BEAM", 5, 6, 8);
  in.Element("TRUSS", 1, 5, 7);
  in.Element("TRUSS", 3, 5, 7);
  in.Load(4, 1, {15, 0, -200, 0, 0, 0});
  in.Load(6, 1, {0, 0, -300, 0, 0, 0});
  in.Control = "1 0 2 1 20 1e-10 1e-10 1e-10 0 0 0";
  return in;
}

TEST_F(FactorPathTest, BothPathsGiveTheSameDisplacements) {
  const std::pair<const char*, std::string> models[] = {
      {"every element kind", test::ReadFixture("allkinds.IN")},
      {"grillage", Grillage(14).Text()},
      {"second-order frame", SecondOrderFrame().Text()},
  };
  for (const auto& [name, text] : models) {
    SCOPED_TRACE(name);
    const Run profile = On(TFactorPath::Profile, text);
    const Run supernodal = On(TFactorPath::Supernodal, text);
    ASSERT_EQ(profile.error.Code, 0);
    ASSERT_EQ(supernodal.error.Code, 0);
    EXPECT_EQ(profile.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_NE(supernodal.model->Equilibrium->Supernodal(), nullptr);
    const std::vector<double>& a = profile.model->displacements;
    const std::vector<double>& b = supernodal.model->displacements;
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    double largest = 0, diff = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      largest = std::max(largest, std::fabs(a[i]));
      diff = std::max(diff, std::fabs(a[i] - b[i]));
    }
    EXPECT_GT(largest, 0);
    EXPECT_LE(diff, 1e-10 * largest);
    EXPECT_EQ(profile.model->increments.size(), supernodal.model->increments.size());
  }
}

TEST_F(FactorPathTest, AMatrixOnItsFileStaysOnTheProfilePath) {
  const std::string text = Grillage(8).Text();
  const Run memory = On(TFactorPath::Profile, text);
  TStatic::ForceMatrixFile = true;
  const Run file = On(TFactorPath::Supernodal, text);
  ASSERT_EQ(file.error.Code, 0);
  EXPECT_EQ(file.model->Equilibrium->Supernodal(), nullptr);
  EXPECT_EQ(file.model->displacements, memory.model->displacements);
}

TEST_F(FactorPathTest, FailuresEndWithTheSameErrorRecordOnBothPaths) {
  InputWriter sliding;
  sliding.AddNode(0, 0, 0, kAlongX);
  sliding.AddNode(2, 0, 0, kAlongX);
  sliding.Element("TRUSS", 1, 2);
  sliding.Load(2, 1, {10, 0, 0, 0, 0, 0});
  // A grillage whose clamped edge is let go: six free motions of a body.
  InputWriter loose = Grillage(9);
  for (auto& node : loose.Nodes)
    if (&node != &loose.Nodes.back()) std::fill(std::begin(node.Codes), std::end(node.Codes), 0);
  // A bar along X whose far node is also free across it: no stiffness there.
  InputWriter across;
  across.AddNode(0, 0, 0, kFixed);
  across.AddNode(2, 0, 0, {0, 0, 1, 1, 1, 1});
  across.Element("TRUSS", 1, 2);
  across.Load(2, 1, {10, 0, 0, 0, 0, 0});
  InputWriter nan;
  nan.AddNode(0, 0, 0, kFixed);
  nan.AddNode(2, 0, 0, kAlongX);
  nan.Element("TRUSS", 1, 2);
  nan.Load(2, 1, {10, 0, 0, 0, 0, 0});
  nan.Curves.push_back({0, 0, 0, 0});
  nan.Materials[0].Curve = 2;
  const std::pair<const char*, InputWriter> models[] = {
      {"a bar free to slide along itself", sliding},
      {"a grillage without supports", loose},
      {"a freedom without stiffness", across},
      {"a modulus that is not a number", nan},
  };
  for (const auto& [name, in] : models) {
    SCOPED_TRACE(name);
    const Run profile = On(TFactorPath::Profile, in.Text());
    const Run supernodal = On(TFactorPath::Supernodal, in.Text());
    EXPECT_EQ(profile.error.Code, kErrSingularStiffness);
    EXPECT_EQ(supernodal.error.Code, profile.error.Code);
    EXPECT_EQ(supernodal.error.Element, profile.error.Element);
    EXPECT_EQ(supernodal.error.Node, profile.error.Node);
    EXPECT_EQ(supernodal.error.Dof, profile.error.Dof);
    EXPECT_TRUE(supernodal.model->increments.empty());
    EXPECT_EQ(supernodal.model->Equilibrium->ZeroPivotTable, profile.model->Equilibrium->ZeroPivotTable);
  }
}

}  // namespace
}  // namespace solver
