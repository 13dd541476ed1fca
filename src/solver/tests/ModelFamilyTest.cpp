// Protects the supernodal path on the model families engineers build
// (frames, grillages, slabs, shells, a brick of solids): the factor, its
// small supernodes merged with their parents (zeros taken in), solves their
// systems as the profile solver does; and the choice of path by estimated
// cost takes the supernodal factor for a building frame and a square slab,
// whose profiles need many times its arithmetic, and keeps the profile of
// a narrow strip of slab, which no ordering betters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/FillOrdering.h"
#include "solver/SolverHooks.h"
#include "solver/SupernodalAnalysis.h"
#include "solver/SupernodalSolver.h"

namespace solver {
namespace {

class FamilyQuietHooks : public TSolverHooks {
 public:
  bool Stopped() override { return false; }
};

// A model as its elements join its nodes, `dofs` freedoms a node, numbered
// node by node in the order a model's own numbering gives (floor by floor,
// row by row).
struct Family {
  const char* name;
  int dofs = 6;
  int32_t nodes = 0;
  std::vector<std::vector<int32_t>> elements = {};
  void Element(std::initializer_list<int32_t> ns) { elements.emplace_back(ns); }
};

// A space frame of bays x bays bays and `storeys` floors of beams.
Family Frame(int bays, int storeys) {
  Family f{"frame"};
  const int side = bays + 1, perFloor = side * side;
  f.nodes = perFloor * storeys;
  auto node = [&](int floor, int i, int j) { return floor * perFloor + j * side + i; };
  for (int fl = 0; fl < storeys; ++fl)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        if (fl > 0) f.Element({node(fl - 1, i, j), node(fl, i, j)});
        if (i + 1 < side) f.Element({node(fl, i, j), node(fl, i + 1, j)});
        if (j + 1 < side) f.Element({node(fl, i, j), node(fl, i, j + 1)});
      }
  return f;
}

// nx x ny nodes joined by beams.
Family FamilyGrillage(int nx, int ny) {
  Family f{"grillage"};
  f.nodes = nx * ny;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      if (i + 1 < nx) f.Element({j * nx + i, j * nx + i + 1});
      if (j + 1 < ny) f.Element({j * nx + i, (j + 1) * nx + i});
    }
  return f;
}

// nx x ny nine-node plates, numbered along the rows of nodes: three
// freedoms a node for a slab, five for a shell.
Family Plates(const char* name, int dofs, int nx, int ny) {
  Family f{name, dofs};
  const int side = 2 * nx + 1;
  f.nodes = side * (2 * ny + 1);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int32_t k = 2 * j * side + 2 * i;
      f.Element({k, k + 1, k + 2, k + side, k + side + 1, k + side + 2, k + 2 * side, k + 2 * side + 1,
                 k + 2 * side + 2});
    }
  return f;
}

// n x n x n eight-node solids, three freedoms a node.
Family Brick(int n) {
  Family f{"brick", 3};
  const int side = n + 1;
  f.nodes = side * side * side;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int32_t c = (k * side + j) * side + i, up = side * side;
        f.Element({c, c + 1, c + side, c + side + 1, c + up, c + up + 1, c + up + side, c + up + side + 1});
      }
  return f;
}

// The family's stiffness-shaped matrix as a profile (1-based addresses,
// [1 .. neq + 1]): each element adds B^T B + I for a random B of its own,
// so that the sum is positive definite; with values false, the profile's
// addresses alone.
struct FamilyProfile {
  int32_t neq = 0;
  std::vector<int32_t> address, group;
  std::vector<double> terms;
};

FamilyProfile AssembleFamily(const Family& f, bool values, unsigned seed = 1) {
  FamilyProfile p;
  const int d = f.dofs;
  p.neq = f.nodes * d;
  for (int32_t e = 0; e < p.neq; ++e) p.group.push_back(e / d);
  std::vector<int32_t> top(size_t(p.neq));
  for (int32_t e = 0; e < p.neq; ++e) top[size_t(e)] = e;
  for (const auto& el : f.elements) {
    const int32_t low = *std::min_element(el.begin(), el.end()) * d;
    for (int32_t n : el)
      for (int k = 0; k < d; ++k) top[size_t(n * d + k)] = std::min(top[size_t(n * d + k)], low);
  }
  p.address.assign(size_t(p.neq) + 2, 0);
  p.address[1] = 1;
  for (int32_t j = 0; j < p.neq; ++j) p.address[size_t(j) + 2] = p.address[size_t(j) + 1] + (j - top[size_t(j)] + 1);
  if (!values) return p;
  p.terms.assign(size_t(p.address[size_t(p.neq) + 1] - 1), 0.0);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const auto& el : f.elements) {
    const int m = int(el.size()) * d;
    std::vector<double> B(size_t(m) * m);
    for (double& b : B) b = u(rng);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) {
        const int32_t r = el[size_t(i / d)] * d + i % d, c = el[size_t(j / d)] * d + j % d;
        if (r > c) continue;  // the upper triangle by columns: row r of column c
        double s = i == j ? 1.0 : 0.0;
        for (int q = 0; q < m; ++q) s += B[size_t(q) * m + i] * B[size_t(q) * m + j];
        p.terms[size_t(p.address[size_t(c) + 1] - 1 + (c - r))] += s;
      }
  }
  return p;
}

// The pattern of the family's matrix (every term 1).
TSymmetricMatrix Pattern(const Family& f) {
  std::vector<std::set<int32_t>> later(size_t(f.nodes));
  for (const auto& el : f.elements)
    for (int32_t a : el)
      for (int32_t b : el)
        if (b >= a) later[size_t(a)].insert(b);
  const int d = f.dofs;
  TSymmetricMatrix m;
  m.N = f.nodes * d;
  m.Start.push_back(0);
  for (int32_t n = 0; n < f.nodes; ++n)
    for (int k = 0; k < d; ++k) {
      later[size_t(n)].insert(n);
      for (int32_t other : later[size_t(n)])
        for (int q = other == n ? k : 0; q < d; ++q) m.Row.push_back(other * d + q);
      m.Start.push_back(int64_t(m.Row.size()));
    }
  m.Value.assign(m.Row.size(), 1.0);
  return m;
}

double FamilyRelativeDifference(const std::vector<double>& x, const std::vector<double>& y) {
  double diff = 0, size = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    diff = std::max(diff, std::fabs(x[i] - y[i]));
    size = std::max(size, std::fabs(y[i]));
  }
  return diff / size;
}

TEST(ModelFamilyTest, TheMergedSupernodalFactorSolvesEachFamilyAsTheProfileSolver) {
  const Family table[] = {Frame(3, 8), FamilyGrillage(18, 14), Plates("slab", 3, 7, 6), Plates("shell", 5, 6, 5), Brick(5)};
  for (const Family& f : table) {
    SCOPED_TRACE(f.name);
    const FamilyProfile p = AssembleFamily(f, true);
    const TSymmetricMatrix a = SymmetricFromProfile(p.terms.data(), p.address.data(), p.neq);
    TSupernodalSolver supernodal(a, p.group);
    const TSupernodalStructure& s = supernodal.Structure();
    // Small supernodes were merged: the dense blocks hold zeros of L, and
    // there are fewer supernodes than nodes.
    EXPECT_GT(s.FactorStored, s.FactorNonzeros);
    EXPECT_LT(s.SuperCount, f.nodes);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    const int32_t cases = 2;
    std::vector<double> rhs(size_t(p.neq) * cases);
    for (double& v : rhs) v = u(rng);
    std::vector<double> terms = p.terms, profileX = rhs, supernodalX = rhs;
    FamilyQuietHooks hooks;
    TBlockSolver profile(hooks, p.address.data(), p.neq, terms.data());
    ASSERT_EQ(profile.Decompose(terms.data(), nullptr), p.neq + 1);
    profile.Solve(terms.data(), nullptr, profileX.data(), cases);
    ASSERT_EQ(supernodal.Decompose(a), p.neq + 1);
    supernodal.Solve(supernodalX.data(), cases);
    EXPECT_LE(FamilyRelativeDifference(supernodalX, profileX), 1e-10);
  }
}

TEST(ModelFamilyTest, ThePathOfTheLowerEstimatedCostIsChosen) {
  struct Case {
    Family family;
    bool supernodal;
  } cases[] = {
      // 12 x 12 bays over 20 storeys (20,280 equations): the profile spans
      // a floor and a half in every column.
      {Frame(12, 20), true},
      // 70 x 70 plates (59,643 equations), numbered row by row: a profile
      // of two rows of nodes in every column.
      {Plates("slab", 3, 70, 70), true},
      // 2 x 300 plates: a band of five nodes, which the factor fills in
      // whatever the order.
      {Plates("slab", 3, 2, 300), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family.name);
    const FamilyProfile p = AssembleFamily(c.family, false);
    const TSupernodalSolver supernodal(Pattern(c.family), p.group, false);
    // A static run: the factorisation and two passes of solutions.
    const double profileCost = EstimatedProfileCost(p.address.data(), p.neq, 2);
    const double supernodalCost = EstimatedSupernodalCost(supernodal.Structure(), 2);
    const bool chosen =
        OrderingMayPay(profileCost, c.family.nodes) && SupernodalClearlyCheaper(profileCost, supernodalCost);
    EXPECT_EQ(chosen, c.supernodal);
    // Where the supernodal factor is chosen its arithmetic is a fraction of
    // the profile's (sum of its column heights squared).
    double profileFlops = 0;
    for (int32_t j = 1; j <= p.neq; ++j) {
      const double h = p.address[size_t(j) + 1] - p.address[size_t(j)];
      profileFlops += h * (h - 1);
    }
    if (c.supernodal) {
      EXPECT_LT(supernodal.Structure().FactorFlops, profileFlops / 2);
    }
  }
}

}  // namespace
}  // namespace solver
