// Protects what the model builds from its nodes: rigid bodies and their
// transformations, equation numbering, the profile layout (and its invalid
// topologies), nodal loads, masses and prescribed displacements, the big-number
// constraint, zero diagonals, matrix products, displacement expansion and the
// displacement work file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/Rigid.h"
#include "solver/ScratchFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

using test::RecordingModel;
using test::TempDir;

// An input with the given node and nodal load lines and no elements.
std::string Input(int cases, const std::vector<std::string>& nodes, const std::vector<std::string>& loads) {
  std::string s = "1 " + std::to_string(cases) + " 0\r\nGRAVITY\r\n9.81 0 0 -1\r\nCURVE\r\n0\r\nMATERIAL\r\n0\r\nXSECT\r\n0\r\nNODE\r\n" +
                  std::to_string(nodes.size()) + " 0\r\n";
  for (auto& n : nodes) s += n + "\r\n";
  s += "NODAL LOAD\r\n" + std::to_string(loads.size()) + "\r\n";
  for (auto& l : loads) s += l + "\r\n";
  s += "FINITE ELEMENT\r\n0\r\nSTATIC ANALYSIS CONTROL\r\n0 0 2 1 10 0.001 0.001 0.001 0 0 0\r\n";
  return s;
}

class NodesTest : public ::testing::Test {
 protected:
  std::unique_ptr<RecordingModel> Read(const std::string& text) {
    dir.Write("n.IN", text);
    auto m = std::make_unique<RecordingModel>();
    m->Create(dir.Path("n"));
    return m;
  }
  TempDir dir;
};

TEST_F(NodesTest, RigidBodiesFromNodeNumbers) {
  // Nodes 3, 5 and 9 form body 2; no node names body 1.
  std::vector<std::string> nodes;
  for (int k = 1; k <= 9; ++k) {
    int body = (k == 3 || k == 5 || k == 9) ? 2 : 0;
    int z = k == 3 ? 1 : (k == 5 ? 2 : 0);  // code 1 on one member fixes Z for the body
    nodes.push_back(std::to_string(k) + " 0 0 " + std::to_string(z) + " 0 0 0 " + std::to_string(k) + ".0 0 0 " +
                    std::to_string(body));
  }
  auto m = Read(Input(1, nodes, {}));
  const TRigid& r = *m->Rigid;
  ASSERT_EQ(r.Count, 2);
  EXPECT_EQ(r.Body(1).MemberCount, 0);
  EXPECT_EQ(r.Body(1).FirstNode, 0);
  EXPECT_EQ(r.Body(1).Centre[0], 0.0);
  EXPECT_EQ(r.Body(2).MemberCount, 3);
  EXPECT_EQ(r.Body(2).FirstNode, 3);
  EXPECT_DOUBLE_EQ(r.Body(2).Centre[0], (3.0 + 5.0 + 9.0) / 3);
  EXPECT_EQ(r.Body(2).FixedDofs[2], 1);
  EXPECT_EQ(r.Body(2).FixedDofs[0], 0);

  // The body's first node numbers six equations less the fixed Z; the other
  // members share them.
  const TEquilibrium& eq = *m->Equilibrium;
  EXPECT_EQ(eq.Equation(3, 3), 0);
  EXPECT_EQ(eq.Equation(5, 1), eq.Equation(3, 1));
  EXPECT_EQ(eq.Equation(9, 6), eq.Equation(3, 6));
  EXPECT_EQ(eq.EquationCount, 6 * 6 + 5);
}

TEST(Rigid, TransformationsCarryLoadsAndMotion) {
  TNodeRecord node{};
  node.X = 2, node.Rigid = 1;
  const double centre[3] = {0, 0, 0};
  double T[36];
  TRigid::RigidTransform(node, centre, T);
  double f[6] = {0, 0, 10, 0, 0, 0}, out[6];
  for (int i = 0; i < 6; ++i) {
    out[i] = 0;
    for (int k = 0; k < 6; ++k) out[i] += T[6 * i + k] * f[k];
  }
  EXPECT_DOUBLE_EQ(out[2], 10);
  EXPECT_DOUBLE_EQ(out[4], -20);  // the moment (0, -20, 0) at the centre
  // A rotation of the centre moves a member at d = (1, 0, 0) by theta x d.
  node.X = 1;
  TRigid::RigidTransform(node, centre, T);
  double u[6] = {0, 0, 0, 0, 0, 0.01};
  double moved[6];
  for (int i = 0; i < 6; ++i) {
    moved[i] = 0;
    for (int k = 0; k < 6; ++k) moved[i] += T[6 * k + i] * u[k];  // T transposed
  }
  EXPECT_DOUBLE_EQ(moved[1], 0.01);
  EXPECT_DOUBLE_EQ(moved[5], 0.01);
}

TEST_F(NodesTest, StiffnessBlocksAreTransformedOnTheMembersSideOnly) {
  auto m = Read(Input(1, {"1 0 0 0 0 0 0 0 0 0 1", "2 0 0 0 0 0 0 2 0 0 1", "3 0 0 0 0 0 0 5 0 0 0"}, {}));
  double K[36], base[36];
  for (int i = 0; i < 36; ++i) base[i] = K[i] = (i % 7 == 0) ? 2.0 : 0.1 * i;
  const TRigid& r = *m->Rigid;
  const TNodeRecord &a = m->Nodes->Record(1), &c = m->Nodes->Record(3);
  r.TransformStiffness(c, c, K);  // neither in a body: unchanged
  for (int i = 0; i < 36; ++i) EXPECT_EQ(K[i], base[i]);
  r.TransformStiffness(a, c, K);  // K := T(A) K
  double T[36];
  TRigid::RigidTransform(a, r.Body(1).Centre, T);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double s = 0;
      for (int k = 0; k < 6; ++k) s += T[6 * i + k] * base[6 * k + j];
      EXPECT_NEAR(K[6 * i + j], s, 1e-12);
    }
}

TEST_F(NodesTest, NodalLoadsMassesAndTotals) {
  // Node 1 free in X and Z, node 2 fixed; case 1 loads on both, masses on node 1.
  auto m = Read(Input(2, {"1 0 1 0 1 1 1 1 2 0 0", "2 1 1 1 1 1 1 0 0 0 0"},
                      {"1 1 10 0 -5 0 0 0", "2 1 0 0 -8 0 0 0", "1 -1 1000 1000 1000 0 0 0",
                       "1 -2 3 0 0 0 0 0", "1 2 0 0 0 0 0 0"}));
  TNode& nodes = *m->Nodes;
  EXPECT_DOUBLE_EQ(nodes.NodeLoads->Records[2].Values[0], 1.0);  // 1000 as mass of case -1
  EXPECT_DOUBLE_EQ(nodes.NodeLoads->Records[3].Values[0], 3.0);  // other negative cases unscaled
  const TEquilibrium& eq = *m->Equilibrium;
  ASSERT_EQ(eq.EquationCount, 2);
  std::vector<double> P;
  eq.NewVectors(P);
  std::vector<double> lumped(2, 0.0);
  nodes.AssembleNodalLoads(P.data(), lumped.data(), nullptr, 1);
  EXPECT_DOUBLE_EQ(P[0], 10.0);   // equation 1 (X of node 1), case 1
  EXPECT_DOUBLE_EQ(P[2], -5.0);   // equation 2 (Z of node 1), case 1
  EXPECT_DOUBLE_EQ(P[1], 0.0);    // case 2 had only zeros
  // Loads along gravity become masses: 5 / 9.81 on node 1, 8 / 9.81 on node 2 (no equation).
  EXPECT_NEAR(lumped[0], 5 / 9.81, 1e-12);
  EXPECT_NEAR(lumped[1], 5 / 9.81, 1e-12);
  nodes.ReportLoadTotals();
  ASSERT_EQ(m->resultants.size(), 12u);
  EXPECT_DOUBLE_EQ(m->resultants[2], -13.0);
  // (10, 0, -5) at (1, 2, 0) about the origin: r x F = (-10, 5, -20).
  EXPECT_DOUBLE_EQ(m->resultants[3], -10.0);
  EXPECT_DOUBLE_EQ(m->resultants[4], 5.0);
  EXPECT_DOUBLE_EQ(m->resultants[5], -20.0);
  EXPECT_DOUBLE_EQ(m->constrained[2], -8.0);  // node 2 is fixed in Z
  EXPECT_DOUBLE_EQ(m->constrained[0], 0.0);
  EXPECT_EQ(m->resultants[6], 0.0);

  std::vector<double> masses(2, 0.0);
  nodes.MassTotals.clear();
  nodes.AssembleNodalMasses(1, nullptr, masses.data());
  EXPECT_DOUBLE_EQ(masses[0], 4.0);  // 1 + 3 in X
  EXPECT_DOUBLE_EQ(masses[1], 1.0);  // Z
  EXPECT_DOUBLE_EQ(nodes.MassTotals[0], 4.0);
}

TEST_F(NodesTest, PrescribedDisplacementsSkipTheLastCaseAndCheckAccuracy) {
  auto m = Read(Input(3, {"1 0 0 0 1 1 1 0 0 0 0"}, {"1 0 0.5 0 0 0 0 0", "1 0 0 0 0 0 0 0"}));
  TNode& nodes = *m->Nodes;
  nodes.NewNodeArray(nodes.TotalDisplacements);
  nodes.NewNodeArray(nodes.IncrementDisplacements);
  ErrorMessage.Clear();
  nodes.ApplyPrescribedDisplacements();
  EXPECT_TRUE(nodes.HasPrescribed);
  EXPECT_DOUBLE_EQ(nodes.At(nodes.TotalDisplacements, 1, 1)[0], 0.5);
  EXPECT_DOUBLE_EQ(nodes.At(nodes.TotalDisplacements, 1, 2)[0], 0.5);
  EXPECT_EQ(nodes.At(nodes.TotalDisplacements, 1, 3)[0], 0.0);
  EXPECT_EQ(ErrorMessage.Code, 0);
  nodes.At(nodes.IncrementDisplacements, 1, 1)[0] = 0.1;  // not within 1e-6 of the value
  nodes.ApplyPrescribedDisplacements();
  EXPECT_EQ(ErrorMessage.Code, 14);
  EXPECT_EQ(ErrorMessage.Item, 1);
  EXPECT_EQ(ErrorMessage.Dof, 1);
  ErrorMessage.Clear();
}

TEST(NodeRotation, ComposesRotationVectors) {
  // θ = 0 gives θ + δ.
  double theta[3] = {0, 0, 0}, delta[3] = {0.1, 0.2, 0.3}, out[3];
  TNode::UpdateRotationOf(theta, out, delta, 1);
  EXPECT_DOUBLE_EQ(out[2], 0.3);
  // Two rotations about one axis add.
  double t2[3] = {0, 0, 0.4}, d2[3] = {0, 0, 0.2};
  TNode::UpdateRotationOf(t2, out, d2, 1);
  EXPECT_NEAR(out[2], 0.6, 1e-12);
  EXPECT_NEAR(out[0], 0.0, 1e-12);
  // An increment of half a turn along the rotation is refused.
  ErrorMessage.Clear();
  double d3[3] = {0, 0, 3.5};
  out[2] = -1;
  TNode::UpdateRotationOf(t2, out, d3, 4);
  EXPECT_EQ(ErrorMessage.Code, 105);
  EXPECT_EQ(ErrorMessage.Item, 4);
  EXPECT_EQ(out[2], -1.0);  // left unchanged
  ErrorMessage.Clear();
}

TEST_F(NodesTest, ProfilePenaltiesZeroDiagonalsAndProducts) {
  auto m = Read(Input(1, {"1 0 1 1 1 1 1 0 0 0 0", "2 0 1 1 1 1 1 1 0 0 0", "3 0 1 1 1 1 1 2 0 0 0"},
                      {"2 0 0.01 0 0 0 0 0", "3 0 0 0.01 0 0 0 0"}));
  TEquilibrium& eq = *m->Equilibrium;
  ASSERT_EQ(eq.EquationCount, 3);
  // Heights as the element base leaves them: equation 2 touched by nothing.
  eq.ColumnAddress = {0, 1, 0, 3, 0};
  eq.BuildProfile();
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_EQ(eq.ColumnAddress, (std::vector<int32_t>{0, 1, 2, 3, 6}));
  std::vector<double> K = {0.5, 0.0, -2.0, 0.3, 0.2};
  eq.ApplyNodalPenalties(K.data(), nullptr);
  EXPECT_DOUBLE_EQ(K[1], 0.0 + 1e50);  // node 2 X prescribed: |d| + 1e50
  EXPECT_DOUBLE_EQ(K[0], 0.5);         // node 1 not prescribed
  EXPECT_DOUBLE_EQ(K[2], -2.0);        // node 3 prescribes Y, which has no equation
  K = {0.5, 1e-20, -2.0, 0.3, 0.2};
  EXPECT_EQ(eq.FindZeroDiagonals(K.data(), nullptr), 1);
  EXPECT_EQ(eq.ZeroPivotTable[6], 2);  // node 2, X
  K[1] = 2e-20;
  std::fill(eq.ZeroPivotTable.begin(), eq.ZeroPivotTable.end(), 0);
  EXPECT_EQ(eq.FindZeroDiagonals(K.data(), nullptr), 0);
  // -2 constrained becomes 2e50 (the sign is dropped).
  K = {0.5, -2.0, 1.0, 0.3, 0.2};
  eq.ApplyNodalPenalties(K.data(), nullptr);
  EXPECT_DOUBLE_EQ(K[1], 2e50);

  // y = A x for the profile [[0.5 0 0.2] [0 -2 0.3] [0.2 0.3 1]] and for its
  // diagonal alone; the same from a file.
  K = {0.5, -2.0, 1.0, 0.3, 0.2};
  std::vector<double> x = {1, 2, 3}, y(3);
  eq.MultiplyMatrix(K.data(), nullptr, 1, 1, 5, y.data(), x.data());
  EXPECT_DOUBLE_EQ(y[0], 0.5 + 0.6);
  EXPECT_DOUBLE_EQ(y[1], -4 + 0.9);
  EXPECT_DOUBLE_EQ(y[2], 0.2 + 0.6 + 3);
  TScratchFile file;
  ASSERT_TRUE(file.CreateTemporary());
  WriteReals(file, K.data(), 5);
  std::vector<double> yf(3);
  eq.MultiplyMatrix(nullptr, &file, 1, 1, 5, yf.data(), x.data());
  EXPECT_EQ(yf, y);
  eq.MultiplyMatrix(K.data(), nullptr, 1, 1, 3, y.data(), x.data());  // size = neq: diagonal
  EXPECT_DOUBLE_EQ(y[1], -4.0);

  // The estimator: A times (c ..), solved back, gives c again.
  K = {4.0, 5.0, 6.0, 1.0, 0.5};
  eq.EstimateConditioning(K.data(), nullptr, 2.0);
  eq.Decompose(K.data(), nullptr);
  eq.SolveConditionVector(K.data(), nullptr);
  EXPECT_LT(eq.ConditioningError(), 1e-12);
}

TEST_F(NodesTest, InvalidTopologiesSetCode15) {
  auto m = Read(Input(1, {"1 1 1 1 1 1 1 0 0 0 0"}, {}));
  ErrorMessage.Clear();
  m->Equilibrium->BuildProfile();  // no free degree of freedom
  EXPECT_EQ(ErrorMessage.Code, 15);
  auto n = Read(Input(1, {"1 0 0 1 1 1 1 0 0 0 0"}, {}));
  ErrorMessage.Clear();
  n->Equilibrium->ColumnAddress = {0, 0, 2, 0};  // equation 1 on no element
  n->Equilibrium->BuildProfile();
  EXPECT_EQ(ErrorMessage.Code, 15);
  EXPECT_EQ(n->Equilibrium->ColumnAddress[2], 2);  // left as heights
  ErrorMessage.Clear();
}

TEST_F(NodesTest, AProfileBeyondItsAddressesKeepsItsSizeButNoAddresses) {
  // Three equations of heights 1, 2 and 3: six terms. With a model the
  // profile is only refused where an analysis needs its addresses; without
  // one there is no other layout and it is refused at once.
  struct Case {
    const char* name;
    int64_t limit;
    bool withModel;
    bool addressed;
    int32_t code;
  } cases[] = {
      {"limit at the profile's size", 6, true, true, 0},
      {"limit one term short, with a model", 5, true, false, 0},
      {"limit one term short, without a model", 5, false, false, kErrInvalidTopology},
  };
  auto m = Read(Input(1, {"1 0 0 0 1 1 1 0 0 0 0"}, {}));
  ASSERT_EQ(m->Equilibrium->EquationCount, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMessage.Clear();
    TSolverHooks& hooks = *m;
    auto eq = c.withModel ? std::make_unique<TEquilibrium>(*m) : std::make_unique<TEquilibrium>(hooks, 3, 1);
    eq->ColumnAddress = {0, 1, 2, 3, 0};
    TEquilibrium::ProfileTermLimit = c.limit;
    eq->BuildProfile();
    TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
    EXPECT_EQ(ErrorMessage.Code, c.code);
    if (c.code != 0) {
      EXPECT_FALSE(eq->ProfileBuilt);
      EXPECT_EQ(eq->ColumnAddress[3], 3);  // left as heights
      continue;
    }
    EXPECT_EQ(eq->ProfileAddressed(), c.addressed);
    EXPECT_TRUE(eq->ProfileBuilt);
    EXPECT_EQ(eq->ProfileSize(), 6);
    EXPECT_EQ(eq->RequireProfile(), c.addressed);
    if (c.addressed) {
      EXPECT_EQ(eq->ColumnAddress, (std::vector<int32_t>{0, 1, 2, 4, 7}));
      continue;
    }
    EXPECT_EQ(ErrorMessage.Code, 15);
    // The profile path refuses to factor or solve without addresses.
    ErrorMessage.Clear();
    std::vector<double> K(6, 1.0), x(3, 1.0);
    EXPECT_EQ(eq->Decompose(K.data(), nullptr), 0);
    EXPECT_EQ(ErrorMessage.Code, 15);
    ErrorMessage.Clear();
    eq->Solve(K.data(), nullptr, x.data(), 1);
    EXPECT_EQ(ErrorMessage.Code, 15);
    EXPECT_EQ(K, std::vector<double>(6, 1.0));
    EXPECT_EQ(x, std::vector<double>(3, 1.0));
  }
  ErrorMessage.Clear();
}

TEST_F(NodesTest, ExpandsSolutionsAndKeepsTheDisplacementFile) {
  // Two members of a body around the centre (1, 0, 0) and a free node.
  auto m = Read(Input(2, {"1 0 0 0 0 0 0 0 0 0 1", "2 0 0 0 0 0 0 2 0 0 1", "3 0 0 1 1 1 1 0 0 0 0"}, {}));
  TEquilibrium& eq = *m->Equilibrium;
  ASSERT_EQ(eq.EquationCount, 8);
  std::vector<double> v(16, 0.0);
  v[2 * 5 + 0] = 0.01;  // equation 6 (ZZ of the body), case 1
  v[2 * 6 + 1] = 7.0;   // equation 7 (X of node 3), case 2
  TNode& nodes = *m->Nodes;
  eq.ExpandDisplacements(v.data(), nodes.TotalDisplacements);
  EXPECT_NEAR(nodes.At(nodes.TotalDisplacements, 2, 1)[1], 0.01, 1e-15);  // d = (1, 0, 0)
  EXPECT_NEAR(nodes.At(nodes.TotalDisplacements, 1, 1)[1], -0.01, 1e-15);
  EXPECT_DOUBLE_EQ(nodes.At(nodes.TotalDisplacements, 2, 1)[5], 0.01);
  EXPECT_DOUBLE_EQ(nodes.At(nodes.TotalDisplacements, 3, 2)[0], 7.0);
  eq.ReportDisplacements(nodes.TotalDisplacements);
  EXPECT_EQ(m->displacements.size(), 36u);

  eq.WriteDisplacementFile(2);
  EXPECT_EQ(std::filesystem::file_size(dir.Path("n.dis")), 3u * 48);
  TNodeArray back;
  eq.ReadDisplacementFile(back);
  ASSERT_EQ(back.size(), 18u);
  EXPECT_DOUBLE_EQ(back[12], 7.0);
}

}  // namespace
}  // namespace solver
