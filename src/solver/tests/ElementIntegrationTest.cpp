// Protects the element base's integration loops: the Jacobian and its
// distortion test, stiffness and mass assembly with lumping, the loads that
// become masses, and the extrapolation of Gauss point values to the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solver/Element.h"
#include "solver/SolverMath.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver::test {
namespace {

// A straight bar along local x with Lagrange shapes through 2 or 3 nodes, or
// any node count and domain for the extrapolation checks.
class BaseKind : public TElement {
 public:
  BaseKind(int32_t nodes, uint8_t domain, std::array<int32_t, 3> orders) : orders_(orders) {
    NodeCount = nodes;
    IntegrationDomain = domain;
    PartCount = 1;
    for (int32_t a = 0; a < 9; ++a) NodeCoordinates[a][0] = a;
  }
  void ReadElements() override {}
  void PrepareElement(int32_t) override {}
  void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) override {
    BaseElementStiffness(index, material, K, geometric);
  }
  void IntegrationOrder(int32_t, int32_t& n1, int32_t& n2, int32_t& n3) override {
    n1 = orders_[0], n2 = orders_[1], n3 = orders_[2];
  }
  void Shape(TShapeRecord& S, double xi, double, double) override {
    S = TShapeRecord{};
    if (NodeCount == 2) {
      S.N(1) = (1 - xi) / 2, S.N(2) = (1 + xi) / 2, S.DXi(1) = -0.5, S.DXi(2) = 0.5;
    } else if (NodeCount == 3) {
      S.N(1) = xi * (xi - 1) / 2, S.N(2) = 1 - xi * xi, S.N(3) = xi * (xi + 1) / 2;
      S.DXi(1) = xi - 0.5, S.DXi(2) = -2 * xi, S.DXi(3) = xi + 0.5;
    }
  }
  void DofPattern(int32_t* dofMap, int32_t* stateMap) override {
    SetInt6(1, 2, 3, 0, 0, 0, dofMap);
    SetInt6(1, 0, 0, 0, 0, 0, stateMap);
  }
  void StrainMatrix(int32_t, int32_t i, const TShapeRecord& S, const TJacobianRecord& J, double* B) override {
    std::fill_n(B, 36, 0.0);
    B[0] = J.D(S, i, 0);
  }
  void ElasticityMatrix(int32_t, int32_t, const TShapeRecord&, int32_t, double* D) override {
    std::fill_n(D, 36, 0.0);
    D[0] = EA;
  }
  void DensityMatrix(int32_t, int32_t, const TShapeRecord&, int32_t, double* R) override {
    std::fill_n(R, 36, 0.0);
    for (int k = 0; k < 3; ++k) R[7 * k] = Density[k];
  }

  // The nodes' positions along local x.
  struct Positions {
    TElement* Kind;
    double& operator[](int32_t a) { return Kind->NodeCoordinates[a][0]; }
  } X{this};
  double EA = 1, Density[3] = {1, 1, 1};

 private:
  std::array<int32_t, 3> orders_;
};

double Term(const TElementMatrix& K, int a, int i, int b, int j) {
  return K[size_t(324 * (a - 1) + 36 * (b - 1) + 6 * (i - 1) + (j - 1))];
}

TEST(ElementIntegration, JacobianOfLinesAndTheDistortionTest) {
  RecordingModel model;
  ErrorMessage.Code = 0;
  BaseKind bar(3, 1, {1, 1, 2});
  bar.Model = &model;
  bar.X[0] = 0, bar.X[1] = 2, bar.X[2] = 4;
  TShapeRecord S;
  TJacobianRecord J;
  bar.Shape(S, 0.3, 0, 0);
  ASSERT_TRUE(bar.Jacobian(1, 1, J, S));
  EXPECT_DOUBLE_EQ(J.Det, 2.0);
  EXPECT_DOUBLE_EQ(J.D(S, 3, 0), (0.3 + 0.5) / 2);

  // A point element's measure is fixed: its nodes need not span anything.
  bar.X[2] = bar.X[1] = bar.X[0];
  ASSERT_TRUE(bar.Jacobian(1, 0, J, S));
  EXPECT_DOUBLE_EQ(J.Det, 0.5);
  EXPECT_EQ(ErrorMessage.Code, 0);

  // A collapsed line and one whose middle node folds it back are refused.
  EXPECT_FALSE(bar.Jacobian(7, 1, J, S));
  EXPECT_EQ(ErrorMessage.Code, 103);
  EXPECT_EQ(ErrorMessage.Element, 7);
  ErrorMessage.Code = 0;
  bar.X[0] = 0, bar.X[1] = 3.9, bar.X[2] = 4;
  bar.Shape(S, 0.9, 0, 0);
  EXPECT_FALSE(bar.Jacobian(1, 1, J, S));
  ErrorMessage.Code = 0;
}

TEST(ElementIntegration, StiffnessOfAQuadraticBar) {
  RecordingModel model;
  ErrorMessage.Code = 0;
  BaseKind bar(3, 1, {1, 1, 2});
  bar.Model = &model;
  bar.X[0] = 0, bar.X[1] = 1.5, bar.X[2] = 3;
  bar.EA = 6;
  TElementMatrix K;
  TElement::NewElementMatrix(K);
  bar.Stiffness(1, true, K, false);
  ASSERT_EQ(ErrorMessage.Code, 0);
  const double k[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) EXPECT_NEAR(Term(K, a, 1, b, 1), 6.0 / 9 * k[a - 1][b - 1], 1e-12);
  EXPECT_EQ(Term(K, 1, 2, 1, 2), 0);
}

TEST(ElementIntegration, LumpedMassKeepsTheElementMassAndZeroDirections) {
  RecordingModel model;
  ErrorMessage.Code = 0;
  BaseKind bar(3, 1, {1, 1, 3});
  bar.Model = &model;
  bar.X[0] = 0, bar.X[1] = 1, bar.X[2] = 2;
  bar.Density[0] = 3, bar.Density[1] = 3, bar.Density[2] = 0;
  TElementMatrix M;
  TElement::NewElementMatrix(M);
  bar.CurrentPart = 6;
  bar.MassMatrix(1, false, M);
  double total = 0;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) total += Term(M, a, 1, b, 1);
  EXPECT_NEAR(total, 6, 1e-12);
  EXPECT_NEAR(Term(M, 1, 1, 3, 1), -1.0 / 30 * 6, 1e-12);

  TElement::ClearElementMatrix(M);
  bar.MassMatrix(1, true, M);
  const double share[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
  for (int a = 1; a <= 3; ++a) {
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(Term(M, a, i, a, i), 6 * share[a - 1], 1e-12);
    EXPECT_EQ(Term(M, a, 3, a, 3), 0);
    for (int b = 1; b <= 3; ++b)
      if (b != a) {
        EXPECT_EQ(Term(M, a, 1, b, 1), 0);
      }
  }
}

TEST(ElementIntegration, LoadsTurnedIntoMassesKeepOneSign) {
  // Per translation: masses of the nodes and the load of the nodes.
  struct Case {
    double m[3], d[3], expected[3];
  } cases[] = {
      {{1, 4, 1}, {2, 1, 3}, {2, 1, 3}},            // one sign: unchanged
      {{1, 4, 1}, {-1, 8, -1}, {1, 4, 1}},          // mixed: the sum 6 by the masses
      {{0, 0, 0}, {-1, 5, -1}, {1, 1, 1}},          // no masses: equal shares
      {{1, 2, 1}, {-1, -2, -3}, {-1, -2, -3}},      // all negative: unchanged
  };
  for (const Case& c : cases) {
    double m[9][6] = {}, d[9][6] = {};
    for (int n = 0; n < 3; ++n) m[n][2] = c.m[n], d[n][2] = c.d[n], d[n][0] = c.d[n];
    m[0][0] = m[1][0] = m[2][0] = 1;
    TElement::RedistributeForMasses(3, m, d);
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(d[n][2], c.expected[n], 1e-12);
  }
}

// The node positions in natural coordinates of the kinds the matrix serves.
struct ExtrapolationCase {
  const char* Name;
  int32_t Nodes;
  uint8_t Domain;
  std::array<int32_t, 3> Orders;
  std::function<double(double, double)> F;  // reproduced within Tolerance
  double Tolerance = 1e-8;
};

void NodePosition(const BaseKind& kind, int32_t n, double& xi, double& eta) {
  static const double qx[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0}, qy[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};
  static const double tx[6] = {0, 0.5, 1, 0.5, 0, 0}, ty[6] = {0, 0, 0, 0.5, 1, 0.5};
  eta = 0;
  if (kind.IntegrationDomain <= 1) {
    xi = kind.NodeCount == 2 ? (n == 0 ? -1 : 1) : (n % 3 - 1);
  } else if (kind.IntegrationDomain == 3) {
    xi = qx[n], eta = qy[n];
  } else {
    xi = tx[n], eta = ty[n];
  }
}

TEST(ElementIntegration, ExtrapolationReproducesThePolynomialsOfItsPoints) {
  const ExtrapolationCase cases[] = {
      {"line 2 nodes, 1 point", 2, 1, {1, 1, 1}, [](double, double) { return 4.0; }},
      {"line 2 nodes, 2 points", 2, 1, {1, 1, 2}, [](double x, double) { return 1 + 3 * x; }},
      {"line 3 nodes, 2 points", 3, 1, {1, 1, 2}, [](double x, double) { return 2 - x; }},
      {"line 3 nodes, 3 points", 3, 1, {1, 1, 3}, [](double x, double) { return 1 + x - 2 * x * x; }},
      {"line 6 nodes, 3 points", 6, 1, {1, 1, 3}, [](double x, double) { return x * x; }},
      {"line 2 nodes, 4 points", 2, 1, {1, 1, 4}, [](double x, double) { return 1 + x * x * x - x; }},
      {"quad 8 nodes, 1 point", 8, 3, {1, 1, 1}, [](double, double) { return -2.0; }},
      {"quad 8 nodes, 2 x 2", 8, 3, {1, 2, 2}, [](double x, double y) { return 1 + x - 2 * y + 3 * x * y; }},
      {"quad 9 nodes, 3 x 3", 9, 3, {1, 3, 3},
       [](double x, double y) { return x * x * y * y - x * y * y + 2 * x - 1; }},
      {"triangle, 1 point", 6, 2, {1, 1, 1}, [](double, double) { return 5.0; }},
      {"triangle, 3 mid-side points", 6, 2, {1, 1, 2}, [](double x, double y) { return 1 + 2 * x - y; }},
      {"triangle, 3 points", 6, 2, {1, 1, 3}, [](double x, double y) { return 1 + 2 * x - y; }},
      {"triangle, 4 points", 6, 2, {1, 1, 4}, [](double x, double y) { return 3 * x + 4 * y; }},
      // The seven-point rule's six outer points are treated as a six-node
      // figure they only approximate: constants exactly, a linear field to
      // about five hundredths of its range.
      {"triangle, 7 points, constant", 6, 2, {1, 1, 7}, [](double, double) { return 2.5; }},
      {"triangle, 7 points, linear", 6, 2, {1, 1, 7}, [](double x, double y) { return x - y; }, 0.06},
  };
  for (const ExtrapolationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    BaseKind kind(c.Nodes, c.Domain, c.Orders);
    double E[27 * 9];
    kind.ExtrapolationMatrix(E);
    const TGaussQuadrature rule = kind.Rule(ipStrain);
    ASSERT_GT(rule.PointCount, 0);
    for (int32_t n = 0; n < c.Nodes; ++n) {
      double s = 0;
      for (int32_t p = 1; p <= rule.PointCount; ++p) s += E[27 * n + p - 1] * c.F(rule.Xi[p], rule.Eta[p]);
      double xi, eta;
      NodePosition(kind, n, xi, eta);
      EXPECT_NEAR(s, c.F(xi, eta), c.Tolerance) << "node " << n + 1;
    }
  }
  // Two points of a two-node line sit at -1/sqrt(3) and 1/sqrt(3).
  BaseKind line(2, 1, {1, 1, 2});
  double E[27 * 9];
  line.ExtrapolationMatrix(E);
  EXPECT_NEAR(E[0], (1 + std::sqrt(3.0)) / 2, 1e-12);
  EXPECT_NEAR(E[1], (1 - std::sqrt(3.0)) / 2, 1e-12);
  EXPECT_NEAR(E[27], (1 - std::sqrt(3.0)) / 2, 1e-12);
}

}  // namespace
}  // namespace solver::test
