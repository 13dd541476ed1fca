// Protects the supernodal equation solver against the profile solver and a
// dense reference: the orders it takes (nested dissection on the nodes,
// minimum degree for small pieces, nodes that add no fill first in large
// graphs), its symbolic analysis against a plain
// elimination of the pattern, solutions of positive definite and indefinite
// matrices, the count of negative pivots, and the vanished or zero pivots of
// a mechanism or a freedom without stiffness; the same factor to the bit
// on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/FillOrdering.h"
#include "solver/FrontKernel.h"
#include "solver/KernelVector.h"
#include "solver/ProfileKernel.h"
#include "solver/SolverHooks.h"
#include "solver/SupernodalAnalysis.h"
#include "solver/SupernodalSolver.h"
#include "solver/WorkerPool.h"

namespace solver {
namespace {

class QuietHooks : public TSolverHooks {
 public:
  bool Stopped() override { return false; }
};

// A symmetric matrix kept dense (row by row), with the node of each
// equation.
struct Dense {
  int32_t n = 0;
  std::vector<double> a;
  std::vector<int32_t> group;
  double& At(int32_t i, int32_t j) { return a[size_t(i) * n + j]; }
  double At(int32_t i, int32_t j) const { return a[size_t(i) * n + j]; }

  // The profile of the matrix, 1-based as the profile solver takes it.
  void Profile(std::vector<int32_t>& address, std::vector<double>& terms) const {
    address.assign(size_t(n) + 2, 0);
    address[1] = 1;
    for (int32_t j = 0; j < n; ++j) {
      int32_t top = j;
      for (int32_t i = 0; i < j; ++i)
        if (At(i, j) != 0) {
          top = i;
          break;
        }
      address[size_t(j) + 2] = address[size_t(j) + 1] + (j - top + 1);
    }
    terms.assign(size_t(address[size_t(n) + 1] - 1), 0.0);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t t = 0; t < address[size_t(j) + 2] - address[size_t(j) + 1]; ++t)
        terms[size_t(address[size_t(j) + 1] - 1 + t)] = At(j - t, j);
  }
  TSymmetricMatrix Sparse() const {
    std::vector<int32_t> address;
    std::vector<double> terms;
    Profile(address, terms);
    return SymmetricFromProfile(terms.data(), address.data(), n);
  }
};

// Random sparse symmetric terms and a diagonal that dominates its row, of a
// random sign when indefinite: every order then eliminates without a
// vanishing pivot.
Dense RandomMatrix(int32_t n, double density, unsigned seed, bool indefinite) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1), p(0, 1);
  Dense d;
  d.n = n;
  d.a.assign(size_t(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (p(rng) < density) d.At(i, j) = d.At(j, i) = u(rng);
  for (int32_t i = 0; i < n; ++i) {
    double s = 1;
    for (int32_t j = 0; j < n; ++j)
      if (j != i) s += std::fabs(d.At(i, j));
    d.At(i, i) = indefinite && p(rng) < 0.3 ? -s : s;
  }
  return d;
}

// An nx x ny grid of four-node cells, dofs freedoms a node, each cell adding
// B^T B (+ I unless singular) for a random B of its own.
Dense GridMatrix(int nx, int ny, int dofs, unsigned seed, bool singular = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int32_t nodes = nx * ny;
  Dense d;
  d.n = nodes * dofs;
  d.a.assign(size_t(d.n) * d.n, 0.0);
  for (int32_t e = 0; e < d.n; ++e) d.group.push_back(e / dofs);
  const int m = 4 * dofs;
  std::vector<double> B(size_t(m) * m);
  for (int r = 0; r + 1 < ny; ++r)
    for (int c = 0; c + 1 < nx; ++c) {
      const int32_t k = r * nx + c, cell[4] = {k, k + 1, k + nx, k + nx + 1};
      for (double& b : B) b = u(rng);
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
          double s = !singular && i == j ? 1.0 : 0.0;
          for (int q = 0; q < m; ++q) s += B[size_t(q) * m + i] * B[size_t(q) * m + j];
          d.At(cell[i / dofs] * dofs + i % dofs, cell[j / dofs] * dofs + j % dofs) += s;
        }
    }
  return d;
}

// x = A^-1 b by Gaussian elimination with partial pivoting.
std::vector<double> DenseReferenceSolve(const Dense& d, std::vector<double> b) {
  const int32_t n = d.n;
  std::vector<double> a = d.a;
  for (int32_t k = 0; k < n; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i < n; ++i)
      if (std::fabs(a[size_t(i) * n + k]) > std::fabs(a[size_t(p) * n + k])) p = i;
    for (int32_t j = 0; j < n; ++j) std::swap(a[size_t(k) * n + j], a[size_t(p) * n + j]);
    std::swap(b[size_t(k)], b[size_t(p)]);
    for (int32_t i = k + 1; i < n; ++i) {
      const double f = a[size_t(i) * n + k] / a[size_t(k) * n + k];
      for (int32_t j = k; j < n; ++j) a[size_t(i) * n + j] -= f * a[size_t(k) * n + j];
      b[size_t(i)] -= f * b[size_t(k)];
    }
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    for (int32_t j = k + 1; j < n; ++j) b[size_t(k)] -= a[size_t(k) * n + j] * b[size_t(j)];
    b[size_t(k)] /= a[size_t(k) * n + k];
  }
  return b;
}

double RelativeDifference(const std::vector<double>& x, const std::vector<double>& y) {
  double diff = 0, size = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    diff = std::max(diff, std::fabs(x[i] - y[i]));
    size = std::max(size, std::fabs(y[i]));
  }
  return diff / size;
}

// Both solvers on one matrix: their return codes, and the solutions of
// `cases` right-hand sides (set layout, value of case v at (e - 1) cases + v).
struct BothPaths {
  int32_t profileCode = 0, supernodalCode = 0;
  std::vector<double> profileX, supernodalX, rhs;
};

BothPaths SolveBoth(const Dense& d, int32_t cases, unsigned seed) {
  BothPaths r;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  r.rhs.resize(size_t(d.n) * cases);
  for (double& v : r.rhs) v = u(rng);
  std::vector<int32_t> address;
  std::vector<double> terms;
  d.Profile(address, terms);
  QuietHooks hooks;
  TBlockSolver profile(hooks, address.data(), d.n, terms.data());
  const TSymmetricMatrix a = SymmetricFromProfile(terms.data(), address.data(), d.n);
  r.profileCode = profile.Decompose(terms.data(), nullptr);
  r.profileX = r.rhs;
  profile.Solve(terms.data(), nullptr, r.profileX.data(), cases);
  TSupernodalSolver supernodal(a, d.group);
  r.supernodalCode = supernodal.Decompose(a);
  r.supernodalX = r.rhs;
  supernodal.Solve(r.supernodalX.data(), cases);
  return r;
}

TEST(SupernodalSolverTest, SolvesAsTheDenseReferenceAndTheProfileSolver) {
  struct Case {
    int32_t n;
    double density;
    bool indefinite;
    int32_t cases;
  };
  const Case table[] = {{1, 0, false, 1}, {7, 0.5, false, 1}, {40, 0.1, false, 3}, {40, 0.1, true, 2},
                        {150, 0.03, false, 1}, {150, 0.03, true, 4}, {300, 0.01, true, 1}};
  unsigned seed = 1;
  for (const Case& c : table) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " indefinite " << c.indefinite);
    const Dense d = RandomMatrix(c.n, c.density, ++seed, c.indefinite);
    const BothPaths r = SolveBoth(d, c.cases, ++seed);
    EXPECT_EQ(r.supernodalCode, r.profileCode);
    int32_t negative = 0;
    for (int32_t i = 0; i < c.n; ++i) negative += d.At(i, i) < 0;
    // A dominant diagonal keeps its signs as the pivots' count.
    EXPECT_EQ(r.profileCode, negative ? -negative : c.n + 1);
    EXPECT_LE(RelativeDifference(r.supernodalX, r.profileX), 1e-10);
    for (int32_t v = 0; v < c.cases; ++v) {
      std::vector<double> b(size_t(c.n)), x(size_t(c.n));
      for (int32_t e = 0; e < c.n; ++e) {
        b[size_t(e)] = r.rhs[size_t(e) * c.cases + v];
        x[size_t(e)] = r.supernodalX[size_t(e) * c.cases + v];
      }
      EXPECT_LE(RelativeDifference(x, DenseReferenceSolve(d, b)), 1e-10);
    }
  }
}

TEST(SupernodalSolverTest, SolvesStiffnessShapedGridsAsTheProfileSolver) {
  // Grids large enough for nested dissection, one with three load cases.
  // Every vector unit of the machine.
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    for (int nx : {3, 12, 17}) {
      SCOPED_TRACE(testing::Message() << unit << " " << nx);
      Dense d = GridMatrix(nx, 11, 6, unsigned(nx));
      const BothPaths r = SolveBoth(d, nx == 12 ? 3 : 1, 99);
      EXPECT_EQ(r.supernodalCode, d.n + 1);
      EXPECT_EQ(r.profileCode, d.n + 1);
      EXPECT_LE(RelativeDifference(r.supernodalX, r.profileX), 1e-10);
    }
  }
  SelectKernel("");
}

TEST(SupernodalSolverTest, SolvesManyVectorsAtOnceAsTheProfileSolverAndAlikeAfterOtherSolutions) {
  // 37 vectors: tiles of three and of one vector unit and single vectors
  // after them, against fronts of a few up to dozens of columns; the
  // solutions in between (fewer and more vectors) leave the solver's
  // scratch filled with other values, which no solution may read.
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    SCOPED_TRACE(unit);
    const Dense d = GridMatrix(14, 11, 6, 7);
    const int32_t cases = 37;
    const BothPaths r = SolveBoth(d, cases, 12);
    EXPECT_LE(RelativeDifference(r.supernodalX, r.profileX), 1e-10);
    const TSymmetricMatrix a = d.Sparse();
    TSupernodalSolver solver(a, d.group);
    ASSERT_EQ(solver.Decompose(a), d.n + 1);
    for (const int32_t other : {3, 64}) {
      std::vector<double> y(size_t(d.n) * size_t(other), 1e3);
      solver.Solve(y.data(), other);
      std::vector<double> x = r.rhs;
      solver.Solve(x.data(), cases);
      EXPECT_EQ(0, std::memcmp(x.data(), r.supernodalX.data(), x.size() * sizeof(double))) << other;
    }
  }
  SelectKernel("");
}

TEST(SupernodalSolverTest, SolvesFromASeparateSetAsInPlaceAndLeavesThatSetAlone) {
  // A subspace iteration solves B X into the set it iterates: the rows
  // are taken from the one set and the solutions written to the other,
  // whose values before (not a number here) no pass may read, on the
  // calling thread and on workers that take the subtrees' rows in.
  const Dense d = GridMatrix(20, 12, 6, 21);
  const TSymmetricMatrix a = d.Sparse();
  const int32_t n = 18;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> rhs(size_t(d.n) * n);
  for (double& v : rhs) v = u(rng);
  ForcedSharing = true;
  for (const int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    TSupernodalSolver solver(a, d.group);
    ASSERT_EQ(solver.Decompose(a), d.n + 1);
    std::vector<double> inPlace = rhs;
    solver.Solve(inPlace.data(), n);
    const std::vector<double> from = rhs;
    std::vector<double> x(rhs.size(), std::nan(""));
    solver.Solve(from.data(), x.data(), n);
    EXPECT_EQ(0, std::memcmp(x.data(), inPlace.data(), x.size() * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(from.data(), rhs.data(), rhs.size() * sizeof(double)));
  }
  ForcedThreadCount = 0;
  ForcedSharing = false;
}

TEST(SupernodalSolverTest, SolvesEveryWidthOfAVectorSetAsTheProfileSolver) {
  // Counts of vectors that end in each shape of register tile of each
  // vector unit: fewer than one register, whole registers with and without
  // a rest, several registers side by side with and without one; fronts of
  // up to dozens of columns, tiles of rows with rows left over.
  const int32_t counts[] = {2, 5, 7, 9, 12, 16, 23, 31, 40, 58, 70};
  const Dense d = GridMatrix(20, 12, 6, 21);
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    SCOPED_TRACE(unit);
    for (const int32_t cases : counts) {
      SCOPED_TRACE(cases);
      const BothPaths r = SolveBoth(d, cases, unsigned(cases));
      ASSERT_EQ(r.supernodalCode, d.n + 1);
      EXPECT_LE(RelativeDifference(r.supernodalX, r.profileX), 1e-10);
    }
  }
  SelectKernel("");
}

// Cliques of 1 .. 13 equations, each coupled to a last clique of five:
// supernodes of every count of columns up to a dozen and more, whose
// triangles end in every count of rows that tiles of three, four and six
// rows leave.
Dense CliquesMatrix(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  constexpr int32_t kLargest = 13, kLast = 5;
  Dense d;
  d.n = kLargest * (kLargest + 1) / 2 + kLast;
  d.a.assign(size_t(d.n) * d.n, 0.0);
  const int32_t last = d.n - kLast;
  auto couple = [&](int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
      for (int32_t j = i + 1; j < first + count; ++j) d.At(i, j) = d.At(j, i) = u(rng);
      if (first != last)
        for (int32_t j = last; j < d.n; ++j) d.At(i, j) = d.At(j, i) = u(rng);
    }
  };
  for (int32_t size = 1, first = 0; size <= kLargest; first += size++) couple(first, size);
  couple(last, kLast);
  for (int32_t i = 0; i < d.n; ++i) {
    double s = 1;
    for (int32_t j = 0; j < d.n; ++j)
      if (j != i) s += std::fabs(d.At(i, j));
    d.At(i, i) = s;
  }
  return d;
}

TEST(SupernodalSolverTest, SolvesSetsOnFrontsOfEveryCountOfColumns) {
  // The triangles of the passes are reckoned in tiles of rows: every count
  // of rows a tile leaves at a front's top, for sets that end in each
  // shape of register tile, on each vector unit, against a plain
  // elimination of the dense matrix.
  const Dense d = CliquesMatrix(3);
  const TSymmetricMatrix a = d.Sparse();
  const int32_t widths[] = {2, 3, 5, 8, 9, 13, 18, 24, 33};
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    SCOPED_TRACE(unit);
    TSupernodalSolver solver(a, {});
    ASSERT_EQ(solver.Decompose(a), d.n + 1);
    for (const int32_t rows : {3, 4, 6}) {
      std::set<int32_t> left;
      for (int32_t t = 0; t < solver.Structure().SuperCount; ++t) left.insert(solver.Structure().Columns(t) % rows);
      EXPECT_EQ(int32_t(left.size()), rows) << "fronts leave fewer counts of rows to tiles of " << rows;
    }
    for (const int32_t n : widths) {
      SCOPED_TRACE(n);
      std::vector<double> rhs(size_t(d.n) * n);
      for (double& v : rhs) v = u(rng);
      std::vector<double> x = rhs;
      solver.Solve(x.data(), n);
      for (int32_t v = 0; v < n; ++v) {
        std::vector<double> b(size_t(d.n)), xv(size_t(d.n));
        for (int32_t e = 0; e < d.n; ++e) {
          b[size_t(e)] = rhs[size_t(e) * n + v];
          xv[size_t(e)] = x[size_t(e) * n + v];
        }
        EXPECT_LE(RelativeDifference(xv, DenseReferenceSolve(d, b)), 1e-12) << "vector " << v;
      }
    }
  }
  SelectKernel("");
}

TEST(SupernodalSolverTest, SolvesEachVectorToTheSameBitsInASetOfAnyWidth) {
  // A subspace iteration solves fewer vectors once some are locked: each
  // vector's solution must not depend on whether it falls in a whole
  // register of the set or in the part after the last one (in one
  // register, lanes masked off, or in narrower ones), nor on how many
  // vectors share its tiles. Widths from two on, each against the first
  // of a set of 70 solved at once.
  const int32_t widths[] = {2, 3, 5, 7, 8, 9, 13, 16, 17, 23, 31, 58};
  const Dense d = GridMatrix(20, 12, 6, 21);
  const TSymmetricMatrix a = d.Sparse();
  const int32_t wide = 70;
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> rhs(size_t(d.n) * wide);
  for (double& v : rhs) v = u(rng);
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    SCOPED_TRACE(unit);
    TSupernodalSolver solver(a, d.group);
    ASSERT_EQ(solver.Decompose(a), d.n + 1);
    std::vector<double> all = rhs;
    solver.Solve(all.data(), wide);
    for (const int32_t n : widths) {
      SCOPED_TRACE(n);
      std::vector<double> x(size_t(d.n) * n);
      for (int32_t e = 0; e < d.n; ++e)
        std::copy_n(rhs.data() + size_t(e) * wide, n, x.data() + size_t(e) * n);
      solver.Solve(x.data(), n);
      int32_t differing = 0;
      for (int32_t e = 0; e < d.n; ++e)
        differing += std::memcmp(x.data() + size_t(e) * n, all.data() + size_t(e) * wide, size_t(n) * 8) != 0;
      EXPECT_EQ(differing, 0);
    }
  }
  SelectKernel("");
}

TEST(SupernodalSolverTest, CountsNegativePivotsOfAShiftedStiffnessAsTheProfileSolver) {
  // K - s I with s between eigenvalues: the Sturm count of the eigen
  // solvers, which no order may change.
  Dense d = GridMatrix(9, 9, 3, 4);
  for (double shift : {5.0, 20.0, 60.0}) {
    SCOPED_TRACE(shift);
    Dense k = d;
    for (int32_t i = 0; i < k.n; ++i) k.At(i, i) -= shift;
    const BothPaths r = SolveBoth(k, 1, 5);
    EXPECT_EQ(r.supernodalCode, r.profileCode);
    EXPECT_LT(r.profileCode, 0);
    EXPECT_LE(RelativeDifference(r.supernodalX, r.profileX), 1e-8);
  }
}

// The whole m x m matrix of d after a plain right-looking elimination of its
// first nc columns (multipliers below the diagonal, the reduced rest), the
// reference the front kernels are held to.
std::vector<double> PlainElimination(const Dense& d, int32_t m, int32_t nc) {
  std::vector<double> ref(size_t(m) * m);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) ref[size_t(i + j * m)] = d.At(i, j);
  for (int32_t k = 0; k < nc; ++k) {
    const double p = ref[size_t(k + k * m)];
    for (int32_t j = k + 1; j < m; ++j)
      for (int32_t i = k + 1; i < m; ++i)
        ref[size_t(i + j * m)] -= ref[size_t(i + k * m)] * ref[size_t(k + j * m)] / p;
    for (int32_t i = k + 1; i < m; ++i) ref[size_t(i + k * m)] /= p;
  }
  return ref;
}

TEST(FrontKernelTest, FactorsAndReducesFrontsAsAPlainElimination) {
  // Sizes around the panel width, the register tiles' rows and columns,
  // the depth of one pass of the stored update and the rows below a panel
  // that one thread takes; fronts of one panel whose update has one group
  // of the tiles' columns, one more row, the rows of one thread's run, and
  // several runs with the last one short and columns after the last whole
  // group.
  const int32_t sizes[][2] = {{1, 1},    {5, 2},     {17, 17},  {40, 9},   {130, 47}, {130, 48},
                              {130, 49}, {131, 100}, {200, 200}, {97, 0},  {300, 257}, {700, 300},
                              {14, 6},   {15, 6},    {262, 6},  {301, 48}, {600, 30}};
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    unsigned seed = 11;
    for (const auto& [m, nc] : sizes) {
      SCOPED_TRACE(testing::Message() << unit << " m " << m << " nc " << nc);
      const Dense d = RandomMatrix(m, 0.7, ++seed, true);
      // Reference: plain right-looking elimination of the first nc columns.
      const std::vector<double> ref = PlainElimination(d, m, nc);
      std::vector<double> front(size_t(m) * m, 0.0);
      for (int32_t j = 0; j < m; ++j)
        for (int32_t i = j; i < m; ++i) front[size_t(i + j * m)] = d.At(i, j);
      // The columns factored in place, the update of the rest stored apart
      // (its lower triangle packed by columns) and added to it; on eight threads (every pass shared out, the rows
      // below a panel too) to the same bits.
      const int32_t m2 = m - nc;
      std::vector<double> pivots(size_t(std::max(1, nc))), update(size_t(m2) * size_t(m2 + 1) / 2, std::nan(""));
      const std::vector<double> assembled = front;
      for (const int32_t threads : {8, 1}) {
        ForcedThreadCount = threads;
        ForcedSharing = threads > 1;
        std::vector<double> f = assembled, p(pivots.size()), u(update.size(), std::nan(""));
        TFrontScratch scratch;
        FactorFront(f.data(), m, nc, p.data(), scratch);
        StoreUpdate(u.data(), m2, f.data() + nc, m, nc, p.data(), scratch);
        // Both at once to the same bits, in a scratch of its own and in
        // the one the two steps left.
        if (m2 > 0) {
          for (const bool fresh : {true, false}) {
            SCOPED_TRACE(fresh ? "factored and stored at once" : "at once in used scratch");
            TFrontScratch own;
            std::vector<double> g = assembled, q(pivots.size()), v(update.size(), std::nan(""));
            FactorFrontAndStore(g.data(), m, nc, q.data(), v.data(), fresh ? own : scratch);
            EXPECT_EQ(std::memcmp(g.data(), f.data(), g.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(q.data(), p.data(), q.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(v.data(), u.data(), v.size() * sizeof(double)), 0);
          }
        }
        if (threads == 1) {
          EXPECT_EQ(std::memcmp(f.data(), front.data(), f.size() * sizeof(double)), 0);
          if (!u.empty()) {
            EXPECT_EQ(std::memcmp(u.data(), update.data(), u.size() * sizeof(double)), 0);
          }
        }
        front = f, pivots = p, update = u;
      }
      ForcedThreadCount = 0;
      ForcedSharing = false;
      for (int32_t j = nc; j < m; ++j)
        for (int32_t i = j; i < m; ++i) {
          const int64_t q = j - nc, column = q * m2 - q * (q - 1) / 2;
          front[size_t(i + j * m)] += update[size_t(column + i - j)];
        }
      double worst = 0;
      for (int32_t j = 0; j < m; ++j)
        for (int32_t i = j; i < m; ++i)
          worst = std::max(worst, std::fabs(front[size_t(i + j * m)] - ref[size_t(i + j * m)]) /
                                      (1 + std::fabs(ref[size_t(i + j * m)])));
      EXPECT_LE(worst, 1e-12);
      for (int32_t k = 0; k < nc; ++k) EXPECT_EQ(pivots[size_t(k)], front[size_t(k + k * m)]);
    }
  }
  SelectKernel("");
}

TEST(FrontKernelTest, WritesNothingAboveAFrontsDiagonalOrBesideItsBlockAndUpdate) {
  // A supernode's block lies between its neighbours' in the factor, and a
  // waiting update between others on a stack: the kernels write only the
  // lower part of the block's columns and the update's packed triangle, at
  // the rows past the last whole vector and the columns past the last
  // whole tile too. Fronts of one panel and of several passes, their
  // update's rows at every remainder of a vector's.
  const int32_t sizes[][2] = {{9, 6}, {50, 6}, {61, 12}, {70, 12}, {103, 18}, {139, 30},
                              {165, 42}, {131, 47}, {140, 60}, {173, 100}};
  constexpr int64_t kGuard = 64;
  constexpr double kMark = 1234.5;  // no term takes it, and a sum with it shows
  for (const char* unit : {"avx512f", "avx2", "sse2"}) {
    if (!SelectKernel(unit)) continue;
    unsigned seed = 3;
    for (const auto& [m, nc] : sizes) {
      SCOPED_TRACE(testing::Message() << unit << " m " << m << " nc " << nc);
      const Dense d = RandomMatrix(m, 0.7, ++seed, false);
      const int64_t m2 = m - nc, terms = m2 * (m2 + 1) / 2;
      for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "factored and stored at once" : "factored, then stored");
        // The block with guards on both sides, its columns above their
        // diagonals marked as well; the update likewise.
        std::vector<double> block(size_t(2 * kGuard + int64_t(m) * nc), kMark);
        std::vector<double> update(size_t(2 * kGuard + terms), kMark);
        double* const f = block.data() + kGuard;
        double* const u = update.data() + kGuard;
        for (int32_t j = 0; j < nc; ++j)
          for (int32_t i = j; i < m; ++i) f[i + int64_t(j) * m] = d.At(i, j);
        std::vector<double> pivots(static_cast<size_t>(nc));
        TFrontScratch scratch;
        if (atOnce) {
          FactorFrontAndStore(f, m, nc, pivots.data(), u, scratch);
        } else {
          FactorFront(f, m, nc, pivots.data(), scratch);
          StoreUpdate(u, int32_t(m2), f + nc, m, nc, pivots.data(), scratch);
        }
        int64_t marked = 0;
        for (int64_t k = 0; k < kGuard; ++k)
          marked += (block[size_t(k)] == kMark) + (block[block.size() - 1 - size_t(k)] == kMark) +
                    (update[size_t(k)] == kMark) + (update[update.size() - 1 - size_t(k)] == kMark);
        EXPECT_EQ(marked, 4 * kGuard);
        int64_t above = 0, unwritten = 0;
        for (int32_t j = 0; j < nc; ++j) {
          for (int32_t i = 0; i < j; ++i) above += f[i + int64_t(j) * m] != kMark;
          for (int32_t i = j; i < m; ++i) unwritten += !std::isfinite(f[i + int64_t(j) * m]);
        }
        for (int64_t q = 0; q < terms; ++q) unwritten += u[q] == kMark || !std::isfinite(u[q]);
        EXPECT_EQ(above, 0);
        EXPECT_EQ(unwritten, 0);
      }
    }
  }
  SelectKernel("");
}

TEST(FrontKernelTest, FactorsFrontsInTilesAsAPlainEliminationToTheSameBitsOnAnyNumberOfThreads) {
  // Around the tile's width (120) in columns and in the update's rows: one
  // panel, a last panel or block of one column, no update at all, an
  // update of one row, indefinite pivots; more panels than are packed at
  // once; an odd number of panels over an update of several blocks, so
  // that its tiles take the panels two at a time and the last one alone
  // (also while later panels pack over earlier ones). The first row: the
  // same cases around 96 columns and rows, which fall inside the tiles
  // and across the register tiles' rows.
  const int32_t sizes[][2] = {{96, 96},   {130, 32},  {193, 97},  {290, 192}, {289, 288}, {400, 150},
                              {385, 384}, {700, 500}, {480, 280}, {600, 450},
                              {120, 120}, {154, 32},  {241, 121}, {362, 240}, {361, 360}, {480, 180},
                              {481, 480}, {620, 490}, {600, 350}, {610, 481}};
  // Threads, and panels packed at once (0: the kernels' own choice): fewer
  // than the front has, so that later panels pack over earlier ones as soon
  // as their last tile has read them; the update's tiles take the panels
  // two at a time, or one at a time where one or two panels are packed and
  // later ones pack over them. The first run is the reference.
  const int32_t runs[][2] = {{1, 0}, {3, 0}, {8, 0}, {8, 1}, {3, 2}, {1, 1}, {2, 3}};
  // Each front and its plain elimination once, for every unit.
  unsigned seed = 40;
  for (const auto& [m, nc] : sizes) {
    const Dense d = RandomMatrix(m, 0.7, ++seed, true);
    const std::vector<double> ref = PlainElimination(d, m, nc);
    for (const char* unit : {"avx512f", "avx2", "sse2"}) {
      if (!SelectKernel(unit)) continue;
      SCOPED_TRACE(testing::Message() << unit << " m " << m << " nc " << nc);
      std::vector<double> assembled(size_t(m) * nc, 0.0);
      for (int32_t j = 0; j < nc; ++j)
        for (int32_t i = j; i < m; ++i) assembled[size_t(i + j * m)] = d.At(i, j);
      const int32_t m2 = m - nc;
      std::vector<double> front, pivots, update;
      for (const auto& [threads, packedPanels] : runs) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << packedPanels << " panels packed");
        ForcedThreadCount = threads;
        ForcedSharing = threads > 1;
        std::vector<double> f = assembled, p(size_t(nc), 0.0), u(size_t(m2) * size_t(m2 + 1) / 2, std::nan(""));
        TFrontScratch scratch;
        scratch.packedPanels = packedPanels;
        FactorFrontInTiles(f.data(), m, nc, p.data(), u.empty() ? nullptr : u.data(), scratch);
        if (front.empty()) {
          front = f, pivots = p, update = u;
          continue;
        }
        EXPECT_EQ(std::memcmp(f.data(), front.data(), f.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(p.data(), pivots.data(), p.size() * sizeof(double)), 0);
        if (!u.empty()) {
          EXPECT_EQ(std::memcmp(u.data(), update.data(), u.size() * sizeof(double)), 0);
        }
      }
      ForcedThreadCount = 0;
      ForcedSharing = false;
      // Factors below the diagonal, pivots on it and in pivots; the update
      // added to the assembled rest gives what the elimination left there.
      double worst = 0;
      auto compare = [&](double value, double expected) {
        worst = std::max(worst, std::fabs(value - expected) / (1 + std::fabs(expected)));
      };
      for (int32_t j = 0; j < nc; ++j) {
        EXPECT_EQ(pivots[size_t(j)], front[size_t(j + j * m)]);
        for (int32_t i = j; i < m; ++i) compare(front[size_t(i + j * m)], ref[size_t(i + j * m)]);
      }
      for (int32_t j = nc; j < m; ++j)
        for (int32_t i = j; i < m; ++i) {
          const int64_t q = j - nc, column = q * m2 - q * (q - 1) / 2;
          compare(d.At(i, j) + update[size_t(column + i - j)], ref[size_t(i + j * m)]);
        }
      EXPECT_LE(worst, 1e-12);
    }
  }
  SelectKernel("");
}

// A child's update column added into its parent's front run by run: every
// row's term lands on its place and nothing beside a run changes, for runs
// shorter than, as long as and longer than a vector of every unit, with
// their last part of each length, from the first row or from inside a run.
// The kernels' division of a vector of terms by one divisor, through its
// reciprocal, on each vector unit that has it.
__attribute__((target("avx512f"))) void DivideVector512(double* x, double d) {
  V8 v;
  std::memcpy(&v, x, sizeof(v));
  DivideExactly(v, d, 1.0 / d);
  std::memcpy(x, &v, sizeof(v));
}
__attribute__((target("avx2,fma"))) void DivideVector256(double* x, double d) {
  V4 v;
  std::memcpy(&v, x, sizeof(v));
  DivideExactly(v, d, 1.0 / d);
  std::memcpy(x, &v, sizeof(v));
}

TEST(FrontKernelTest, DividesThroughTheReciprocalToTheBitsOfTheDivision) {
  // Divisors of all-ones significands, just above a power of two, small
  // and large pivots, and past the ends of the range that skips the
  // division; terms of both signs and zeros, at and past the ends of that
  // range, below the normal numbers, infinite and not a number; then
  // random terms and divisors, and terms one unit beside exact multiples
  // of the divisor, whose quotients round near a tie.
  const double divisors[] = {1.0,    3.0,         0x1.fffffffffffffp0, 0x1.0000000000001p0, -7.5,   1e-30,
                             -1e-30, 1e30,        0x1p400,             0x1.0000000000001p400, 0x1p-400, 0x1p-401,
                             -0x1p401, 0x1.9999999999999p-4};
  const double terms[] = {0.0,      -0.0,     1.0,         std::nextafter(1.0, 2.0), -3.0,     0x1p500,
                          0x1p501, -0x1p-500, 0x1p-501,    1e-310,                    HUGE_VAL, -HUGE_VAL,
                          std::nan(""), 0x1.fffffffffffffp1023, 0x1p-1022, 0x1.8p-520};
  std::vector<std::pair<double, std::array<double, 8>>> cases;
  for (const double d : divisors)
    for (const double x : terms) {
      // The term alone among ordinary ones, and in a vector of its own.
      cases.push_back({d, {x, 1.0, 2.5, -7.0, 0.1, 3e5, -1e-3, 42.0}});
      cases.push_back({d, {x, x, x, x, x, x, x, x}});
    }
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> significand(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-60, 60), sign(0, 1);
  auto random = [&] { return (sign(rng) ? -1.0 : 1.0) * std::ldexp(significand(rng), exponent(rng)); };
  for (int n = 0; n < 50000; ++n) {
    const double d = random();
    std::array<double, 8> x;
    for (int w = 0; w < 8; ++w) {
      const double product = d * random();
      x[size_t(w)] = w % 2 == 0 ? random() : std::nextafter(product, w % 4 == 1 ? HUGE_VAL : -HUGE_VAL);
    }
    cases.push_back({d, x});
  }
  const struct {
    const char* unit;
    bool present;
    int width;
    void (*divide)(double*, double);
  } units[] = {{"avx512f", __builtin_cpu_supports("avx512f") != 0, 8, DivideVector512},
               {"avx2", __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"), 4, DivideVector256}};
  for (const auto& u : units) {
    if (!u.present) continue;
    int64_t differing = 0;
    for (const auto& [d, x] : cases)
      for (int first = 0; first < 8; first += u.width) {
        double got[8];
        std::copy(x.begin(), x.end(), got);
        u.divide(got + first, d);
        for (int w = first; w < first + u.width; ++w) {
          const double expected = x[size_t(w)] / d;
          const bool same = std::isnan(expected) ? std::isnan(got[w])
                                                 : std::memcmp(&got[w], &expected, sizeof(double)) == 0;
          if (!same && ++differing <= 5)
            ADD_FAILURE() << u.unit << ": " << x[size_t(w)] << " / " << d << " gave " << got[w] << ", not "
                          << expected;
        }
      }
    EXPECT_EQ(differing, 0) << u.unit;
  }
}

TEST(FrontKernelTest, AddsEachRunOfAnUpdateColumnAndNothingBesideIt) {
  const int32_t lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 30, 6, 6, 1};
  // Rows of the column, and for each its place and the end of its run;
  // two terms left between runs, and a vector's width of them after the
  // last.
  std::vector<int32_t> place, runEnd;
  int32_t at = 0;
  for (const int32_t n : lengths) {
    at += 2;
    const int32_t begin = int32_t(place.size());
    for (int32_t q = 0; q < n; ++q) place.push_back(at + q), runEnd.push_back(begin + n);
    at += n;
  }
  const int64_t rows = int64_t(place.size());
  std::vector<double> u(static_cast<size_t>(rows));
  for (int64_t i = 0; i < rows; ++i) u[size_t(i)] = 0.25 + 0.5 * double(i);  // sums exact in binary
  // From the first row, from inside the run of ten and from the last row.
  for (const int64_t first : {int64_t(0), int64_t(50), rows - 1}) {
    for (const char* unit : {"avx512f", "avx2", "sse2"}) {
      if (!SelectKernel(unit)) continue;
      SCOPED_TRACE(testing::Message() << unit << " from row " << first);
      std::vector<double> target(size_t(at) + 8);
      for (size_t k = 0; k < target.size(); ++k) target[k] = 1000.0 + double(k);
      std::vector<double> expected = target;
      for (int64_t i = first; i < rows; ++i) expected[size_t(place[size_t(i)])] += u[size_t(i)];
      AddRunsKernel()(target.data(), u.data(), place.data(), runEnd.data(), first, rows);
      for (size_t k = 0; k < target.size(); ++k) EXPECT_EQ(target[k], expected[k]) << "place " << k;
    }
  }
  SelectKernel("");
}

// Every array of two analyses the same to the bit.
void ExpectSameStructure(const TSupernodalStructure& x, const TSupernodalStructure& y) {
  EXPECT_EQ(x.N, y.N);
  EXPECT_EQ(x.Order, y.Order);
  EXPECT_EQ(x.Position, y.Position);
  EXPECT_EQ(x.Parent, y.Parent);
  EXPECT_EQ(x.ColumnCount, y.ColumnCount);
  EXPECT_EQ(x.MatrixStart, y.MatrixStart);
  EXPECT_EQ(x.MatrixRow, y.MatrixRow);
  EXPECT_EQ(x.MatrixSource, y.MatrixSource);
  EXPECT_EQ(x.SuperCount, y.SuperCount);
  EXPECT_EQ(x.SuperFirst, y.SuperFirst);
  EXPECT_EQ(x.RowStart, y.RowStart);
  EXPECT_EQ(x.Rows, y.Rows);
  EXPECT_EQ(x.SuperParent, y.SuperParent);
  EXPECT_EQ(x.FactorNonzeros, y.FactorNonzeros);
  EXPECT_EQ(x.FactorStored, y.FactorStored);
  EXPECT_EQ(std::memcmp(&x.FactorFlops, &y.FactorFlops, sizeof x.FactorFlops), 0);
  EXPECT_EQ(std::memcmp(&x.FrontTerms, &y.FrontTerms, sizeof x.FrontTerms), 0);
}

// The pattern of L eliminated term by term in the analysed order, on one
// thread and on several with every pass shared out; on any number of
// threads the same structure to the bit.
TEST(SupernodalAnalysisTest, AgreesWithAPlainEliminationOfThePattern) {
  for (unsigned seed : {1u, 2u, 3u})
    for (const int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << threads << " threads");
      const Dense d = seed == 3 ? GridMatrix(10, 9, 2, 3) : RandomMatrix(90, 0.04, seed, false);
      const TSymmetricMatrix a = d.Sparse();
      const std::vector<int32_t> order = FillReducingOrder(a, d.group);
      ForcedThreadCount = 1;
      const TSupernodalStructure one = AnalyseSupernodes(a, order);
      ForcedThreadCount = threads;
      ForcedSharing = threads > 1;
      const TSupernodalStructure s = AnalyseSupernodes(a, order);
      ForcedThreadCount = 0;
      ForcedSharing = false;
      ExpectSameStructure(one, s);
      const int32_t n = d.n;
      std::vector<char> p(size_t(n) * n, 0);  // lower, new order
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j)
          if (d.At(s.Order[size_t(i)], s.Order[size_t(j)]) != 0) p[size_t(i) * n + j] = 1;
      for (int32_t k = 0; k < n; ++k)
        for (int32_t i = k + 1; i < n; ++i)
          if (p[size_t(i) * n + k])
            for (int32_t j = k + 1; j <= i; ++j)
              if (p[size_t(j) * n + k]) p[size_t(i) * n + j] = 1;
      int64_t total = 0;
      for (int32_t k = 0; k < n; ++k) {
        int32_t count = 0, parent = -1;
        for (int32_t i = k; i < n; ++i)
          if (p[size_t(i) * n + k]) {
            ++count;
            if (i > k && parent < 0) parent = i;
          }
        EXPECT_EQ(s.ColumnCount[size_t(k)], count) << k;
        EXPECT_EQ(s.Parent[size_t(k)], parent) << k;
        total += count;
      }
      EXPECT_EQ(s.FactorNonzeros, total);
      // Every term of L lies inside its supernode's rows; children first.
      for (int32_t t = 0; t < s.SuperCount; ++t) {
        const std::set<int32_t> rows(s.Rows.begin() + s.RowStart[size_t(t)], s.Rows.begin() + s.RowStart[size_t(t) + 1]);
        for (int32_t k = s.SuperFirst[size_t(t)]; k < s.SuperFirst[size_t(t) + 1]; ++k)
          for (int32_t i = k; i < n; ++i)
            if (p[size_t(i) * n + k]) {
              EXPECT_TRUE(rows.count(i)) << "row " << i << " column " << k;
            }
        EXPECT_TRUE(s.SuperParent[size_t(t)] == -1 || s.SuperParent[size_t(t)] > t);
      }
      EXPECT_LE(s.SuperCount, n);
    }
}

// The pattern of an nx x ny grid of four-node cells with dofs freedoms a
// node (all terms 1), numbered row by row, and the profile it would take.
TSymmetricMatrix GridPattern(int nx, int ny, int dofs, std::vector<int32_t>& group, int64_t& profile) {
  const int32_t n = nx * ny * dofs;
  std::vector<std::set<int32_t>> rows(static_cast<size_t>(n));
  for (int r = 0; r + 1 < ny; ++r)
    for (int c = 0; c + 1 < nx; ++c) {
      const int32_t k = r * nx + c, cell[4] = {k, k + 1, k + nx, k + nx + 1};
      for (int32_t p : cell)
        for (int32_t q : cell)
          for (int i = 0; i < dofs; ++i)
            for (int j = 0; j < dofs; ++j) {
              const int32_t e = p * dofs + i, f = q * dofs + j;
              if (e >= f) rows[size_t(f)].insert(e);
            }
    }
  TSymmetricMatrix a;
  a.N = n;
  a.Start.assign(1, 0);
  std::vector<int32_t> top(static_cast<size_t>(n));
  std::iota(top.begin(), top.end(), 0);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i : rows[size_t(j)]) {
      a.Row.push_back(i);
      a.Value.push_back(1.0);
      top[size_t(i)] = std::min(top[size_t(i)], j);
    }
    a.Start.push_back(int64_t(a.Row.size()));
  }
  profile = 0;
  for (int32_t e = 0; e < n; ++e) profile += e - top[size_t(e)] + 1;
  group.resize(size_t(n));
  for (int32_t e = 0; e < n; ++e) group[size_t(e)] = e / dofs;
  return a;
}

TEST(FillOrderingTest, KeepsTheFreedomsOfANodeTogetherAndCutsTheFill) {
  std::vector<int32_t> group;
  int64_t profile = 0;
  const TSymmetricMatrix a = GridPattern(70, 70, 3, group, profile);
  const std::vector<int32_t> order = FillReducingOrder(a, group);
  ASSERT_EQ(int32_t(order.size()), a.N);
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> all(static_cast<size_t>(a.N));
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
  for (size_t k = 0; k < order.size(); k += 3)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(order[k + size_t(i)], order[k] + i);
  EXPECT_EQ(FillReducingOrder(a, group), order);
  // The dissected factor against the profile of the row-by-row numbering.
  const TSupernodalStructure s = AnalyseSupernodes(a, order);
  EXPECT_LT(double(s.FactorNonzeros), 0.5 * double(profile));
}

// Nodes found by their couplings where none are named: a table of small
// patterns (couplings i-j, each diagonal present) with the groups expected.
struct TAlikeCase {
  const char* name;
  int32_t n;
  std::vector<std::pair<int32_t, int32_t>> couplings;
  std::vector<int32_t> groups;  // empty: no two equations go together
};

TEST(FillOrderingTest, FindsTheFreedomsOfANodeByTheirCouplingsWhereNoNodesAreNamed) {
  // A chain of three nodes of two freedoms each, joined by two bars.
  const std::vector<std::pair<int32_t, int32_t>> chain = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3},
                                                          {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  std::vector<std::pair<int32_t, int32_t>> chainAndOneMore = chain;
  chainAndOneMore.push_back({0, 4});
  const TAlikeCase cases[] = {
      {"a chain of nodes", 6, chain, {0, 0, 2, 2, 4, 4}},
      {"one freedom of each end node coupled once more", 6, chainAndOneMore, {0, 1, 2, 2, 4, 5}},
      // 1 and 2 have the same couplings below them; only 2 is coupled to 0.
      {"the same below the diagonal, not above it", 4, {{1, 2}, {1, 3}, {2, 3}, {0, 2}}, {}},
      {"alike but not next to each other", 3, {{0, 2}}, {}},
      {"as many couplings, to other equations", 4, {{0, 2}, {1, 3}}, {}},
      {"no couplings", 3, {}, {}},
  };
  for (const TAlikeCase& c : cases) {
    Dense d;
    d.n = c.n;
    d.a.assign(size_t(c.n) * size_t(c.n), 0.0);
    for (int32_t i = 0; i < c.n; ++i) d.At(i, i) = 10;
    for (const auto& [i, j] : c.couplings) d.At(i, j) = d.At(j, i) = -1;
    EXPECT_EQ(AlikeEquationGroups(d.Sparse()), c.groups) << c.name;
  }
}

TEST(FillOrderingTest, OrdersAMatrixWithoutNamedNodesAsWithTheNodesItsCouplingsShow) {
  // The freedoms of a node, numbered one after another and coupled alike,
  // are found as the node: the order is the one the named nodes give.
  std::vector<int32_t> group;
  int64_t profile = 0;
  const TSymmetricMatrix a = GridPattern(60, 50, 3, group, profile);
  const std::vector<int32_t> order = FillReducingOrder(a, {});
  EXPECT_EQ(order, FillReducingOrder(a, group));
  ASSERT_EQ(order.size(), size_t(a.N));
  for (size_t k = 0; k < order.size(); k += 3)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(order[k + size_t(i)], order[k] + i);
}

// An n x n slab of nine-node cells, dofs freedoms a node, numbered row by
// row: each off-diagonal term -1, each diagonal one more than its row's
// other terms (positive definite); cells[c] the nodes of cell c.
TSymmetricMatrix NineNodeSlab(int n, int dofs, std::vector<int32_t>& group, std::vector<std::array<int32_t, 9>>& cells) {
  const int side = 2 * n + 1;
  const int32_t neq = side * side * dofs;
  std::vector<std::set<int32_t>> rows(static_cast<size_t>(neq));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const int32_t k = 2 * r * side + 2 * c;
      std::array<int32_t, 9> cell{};
      for (int32_t p = 0; p < 9; ++p) cell[size_t(p)] = k + p / 3 * side + p % 3;
      cells.push_back(cell);
      for (const int32_t u : cell)
        for (const int32_t w : cell)
          for (int i = 0; i < dofs; ++i)
            for (int j = 0; j < dofs; ++j) {
              const int32_t e = u * dofs + i, f = w * dofs + j;
              if (e > f) rows[size_t(f)].insert(e);
            }
    }
  TSymmetricMatrix a;
  a.N = neq;
  a.Start.push_back(0);
  std::vector<double> others(size_t(neq), 0.0);
  for (int32_t j = 0; j < neq; ++j)
    for (const int32_t i : rows[size_t(j)]) others[size_t(i)] += 1, others[size_t(j)] += 1;
  for (int32_t j = 0; j < neq; ++j) {
    a.Row.push_back(j);
    a.Value.push_back(others[size_t(j)] + 1);
    for (const int32_t i : rows[size_t(j)]) {
      a.Row.push_back(i);
      a.Value.push_back(-1);
    }
    a.Start.push_back(int64_t(a.Row.size()));
  }
  for (int32_t e = 0; e < neq; ++e) group.push_back(e / dofs);
  return a;
}

TEST(FillOrderingTest, NodesOfOneCellOfALargeSlabGoFirstWithoutFill) {
  // A slab of 4,225 nodes: a node in one cell only (a cell's middle, the
  // middle of an edge on the rim, a corner) is joined to nodes all joined
  // to one another; such nodes are eliminated first and their columns gain
  // no term, the rest is dissected, and the factor solves the system.
  constexpr int kDofs = 2;
  std::vector<int32_t> group;
  std::vector<std::array<int32_t, 9>> cells;
  const TSymmetricMatrix a = NineNodeSlab(32, kDofs, group, cells);
  const std::vector<int32_t> order = FillReducingOrder(a, group);
  ASSERT_EQ(int32_t(order.size()), a.N);
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> all(static_cast<size_t>(a.N));
  std::iota(all.begin(), all.end(), 0);
  ASSERT_EQ(sorted, all);
  for (size_t k = 0; k < order.size(); k += kDofs) EXPECT_EQ(order[k + 1], order[k] + 1);
  EXPECT_EQ(FillReducingOrder(a, group), order);
  std::vector<int32_t> cellCount(size_t(a.N / kDofs), 0), cellOf(cellCount.size(), -1);
  for (size_t c = 0; c < cells.size(); ++c)
    for (const int32_t u : cells[c]) ++cellCount[size_t(u)], cellOf[size_t(u)] = int32_t(c);
  std::set<int32_t> single, first;
  for (size_t u = 0; u < cellCount.size(); ++u)
    if (cellCount[u] == 1) single.insert(int32_t(u));
  for (size_t k = 0; k < single.size(); ++k) first.insert(order[k * kDofs] / kDofs);
  EXPECT_EQ(first, single);
  // Such a node's first column holds its own freedoms and those of its
  // cell's nodes that come after it: nothing beyond its cell.
  const TSupernodalStructure s = AnalyseSupernodes(a, order);
  for (const int32_t node : single) {
    const int32_t at = s.Position[size_t(node * kDofs)];
    int32_t later = 0;
    for (const int32_t u : cells[size_t(cellOf[size_t(node)])])
      if (u != node && s.Position[size_t(u * kDofs)] > at) ++later;
    EXPECT_EQ(s.ColumnCount[size_t(at)], kDofs * (1 + later)) << node;
  }
  TSupernodalSolver solver(a, group);
  ASSERT_EQ(solver.Decompose(a), a.N + 1);
  std::vector<double> b(size_t(a.N));
  for (int32_t e = 0; e < a.N; ++e) b[size_t(e)] = 1 + e % 5;
  std::vector<double> x = b;
  solver.Solve(x.data(), 1);
  std::vector<double> ax(size_t(a.N), 0.0);
  for (int32_t j = 0; j < a.N; ++j)
    for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p) {
      const int32_t i = a.Row[size_t(p)];
      ax[size_t(i)] += a.Value[size_t(p)] * x[size_t(j)];
      if (i != j) ax[size_t(j)] += a.Value[size_t(p)] * x[size_t(i)];
    }
  for (int32_t e = 0; e < a.N; ++e) EXPECT_NEAR(ax[size_t(e)], b[size_t(e)], 1e-9 * b[size_t(e)]) << e;
}

TEST(FillOrderingTest, MinimumDegreeOfATreeAddsNoFill) {
  // A random tree of 500 vertices, in pieces (a forest): each piece below
  // the dissection size goes to the minimum-degree order.
  std::mt19937 rng(3);
  const int32_t n = 500;
  Dense d;
  d.n = n;
  d.a.assign(size_t(n) * n, 0.0);
  int64_t terms = n;
  for (int32_t i = 0; i < n; ++i) {
    d.At(i, i) = 10;
    if (i % 40 == 0) continue;  // a new piece
    const int32_t p = int32_t(rng() % unsigned(i % 40)) + i / 40 * 40;
    d.At(i, p) = d.At(p, i) = -1;
    ++terms;
  }
  const TSymmetricMatrix a = d.Sparse();
  const TSupernodalStructure s = AnalyseSupernodes(a, FillReducingOrder(a, {}));
  EXPECT_EQ(s.FactorNonzeros, terms);
  TSupernodalSolver solver(a, {});
  EXPECT_EQ(solver.Decompose(a), n + 1);
}

// Chains of springs without a support: each chain can move as a whole.
Dense Chains(int32_t chains, int32_t length) {
  Dense d;
  d.n = chains * length;
  d.a.assign(size_t(d.n) * d.n, 0.0);
  for (int32_t c = 0; c < chains; ++c)
    for (int32_t i = 0; i + 1 < length; ++i) {
      const int32_t e = c * length + i, f = e + 1;
      const double k = 1 + 0.1 * (i % 7);
      d.At(e, e) += k, d.At(f, f) += k, d.At(e, f) -= k, d.At(f, e) -= k;
    }
  return d;
}

TEST(SupernodalSolverTest, AMechanismLeavesAVanishedPivotPerFreeMotionAsTheProfileSolver) {
  struct Case {
    Dense d;
    int32_t motions;
  };
  std::vector<Case> cases = {{Chains(1, 30), 1}, {Chains(2, 120), 2}, {GridMatrix(12, 12, 1, 6, true), 0}};
  // A cell of 4 freedoms from B^T B of 4 x 4 terms is regular: the grid
  // stands in as the counter-example with no vanished pivot.
  for (Case& c : cases) {
    SCOPED_TRACE(c.d.n);
    std::vector<int32_t> address;
    std::vector<double> terms;
    c.d.Profile(address, terms);
    const TSymmetricMatrix a = SymmetricFromProfile(terms.data(), address.data(), c.d.n);
    QuietHooks hooks;
    TBlockSolver profile(hooks, address.data(), c.d.n, terms.data());
    profile.Decompose(terms.data(), nullptr);
    TSupernodalSolver supernodal(a, {});
    supernodal.Decompose(a);
    int32_t vanishedProfile = 0, vanishedSupernodal = 0;
    for (int32_t e = 1; e <= c.d.n; ++e) {
      const double diagonal = c.d.At(e - 1, e - 1);
      vanishedProfile += !(std::fabs(profile.Pivots[size_t(e)] / diagonal) > 1e-12);
      vanishedSupernodal += !(std::fabs(supernodal.Pivot(e) / diagonal) > 1e-12);
    }
    EXPECT_EQ(vanishedProfile, c.motions);
    EXPECT_EQ(vanishedSupernodal, c.motions);
  }
}

TEST(SupernodalSolverTest, AFreedomWithoutStiffnessGivesAZeroPivotAsTheProfileSolver) {
  Dense d = GridMatrix(10, 10, 2, 9);
  const int32_t loose = 77;
  for (int32_t j = 0; j < d.n; ++j) d.At(loose, j) = d.At(j, loose) = 0;
  const BothPaths r = SolveBoth(d, 1, 3);
  EXPECT_LE(r.profileCode, 0);
  EXPECT_LE(r.supernodalCode, 0);
  const TSymmetricMatrix a = d.Sparse();
  TSupernodalSolver supernodal(a, d.group);
  supernodal.Decompose(a);
  EXPECT_EQ(supernodal.Pivot(loose + 1), 0.0);
  for (int32_t e = 1; e <= d.n; ++e)
    if (e != loose + 1) {
      EXPECT_GT(supernodal.Pivot(e), 0) << e;
    }
  // The loose freedom divides as the smallest pivot, as in the profile
  // solver; the others solve as without it.
  for (int32_t e = 0; e < d.n; ++e)
    if (e != loose) {
      EXPECT_NEAR(r.supernodalX[size_t(e)], r.profileX[size_t(e)], 1e-10 * (1 + std::fabs(r.profileX[size_t(e)])));
    }
}

}  // namespace
}  // namespace solver

namespace solver {
namespace {

TEST(SupernodalSolverTest, ReportsFinishedColumnsAndStopsWhenAsked) {
  // On one thread every supernode is reported; shared out, the calling
  // thread reports those it finished, in increasing counts to the last.
  const Dense d = GridMatrix(8, 8, 3, 12);
  const TSymmetricMatrix a = d.Sparse();
  for (const int32_t threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = threads > 1;
    TSupernodalSolver solver(a, d.group);
    std::vector<int32_t> reports;
    solver.Decompose(a, [&](int32_t columns) {
      reports.push_back(columns);
      return true;
    });
    if (threads == 1) {
      ASSERT_EQ(int32_t(reports.size()), solver.Structure().SuperCount);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), d.n);
    int32_t calls = 0;
    solver.Decompose(a, [&](int32_t) { return ++calls < 3; });
    EXPECT_EQ(calls, 3);
  }
  ForcedThreadCount = 0;
  ForcedSharing = false;
}

TEST(SupernodalSolverTest, WorkingMemoryCoversTheTableOfAFrontsChildren) {
  // Single equations, each tied to one column of a dense block eliminated
  // after them: the block's front takes nearly every one as a child, and a
  // thread's table of those children and of their columns among the
  // block's own (an index per child and column) outweighs the factor, the
  // waiting updates and the analysis together. The working memory a
  // decomposition is checked against must hold it.
  constexpr int32_t kLeaves = 20000, kBlock = 100, n = kLeaves + kBlock;
  TSymmetricMatrix a;
  a.N = n;
  a.Start.assign(1, 0);
  for (int32_t j = 0; j < kLeaves; ++j) {
    a.Row.insert(a.Row.end(), {j, kLeaves + j % kBlock});
    a.Value.insert(a.Value.end(), {2.0, -1.0});
    a.Start.push_back(int64_t(a.Row.size()));
  }
  // Diagonally dominant: each block column has kLeaves / kBlock leaves and
  // kBlock - 1 neighbours in the block.
  for (int32_t j = kLeaves; j < n; ++j) {
    a.Row.push_back(j);
    a.Value.push_back(double(kBlock + kLeaves / kBlock));
    for (int32_t i = j + 1; i < n; ++i) {
      a.Row.push_back(i);
      a.Value.push_back(1.0);
    }
    a.Start.push_back(int64_t(a.Row.size()));
  }
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  ForcedThreadCount = 1;
  TSupernodalSolver solver(a, TSupernodalSolver::TGivenOrder{order}, false);
  const TSupernodalStructure& s = solver.Structure();
  const int32_t top = s.SuperCount - 1;
  ASSERT_GE(s.Columns(top), kBlock);
  int64_t children = 0;
  for (int32_t t = 0; t < top; ++t) children += s.SuperParent[size_t(t)] == top && s.Height(t) > s.Columns(t);
  ASSERT_GT(children, kLeaves / 2);
  EXPECT_GE(solver.WorkingBytes(), children * s.Columns(top) * int64_t(sizeof(int32_t)));
  EXPECT_EQ(solver.Decompose(a), n + 1);
  ForcedThreadCount = 0;
}

}  // namespace
}  // namespace solver

namespace solver {
namespace {

TEST(SupernodalSolverTest, FactorsAndSolutionsAreTheSameToTheBitOnAnyNumberOfThreads) {
  // A grid whose largest fronts take their updates in several runs of
  // columns, some factored in tiles; a random pattern whose fill makes a
  // front in tiles of more panels than are packed at once.
  struct Case {
    Dense d;
    bool repacks;
  };
  const Case cases[] = {{GridMatrix(20, 12, 6, 21), false}, {RandomMatrix(800, 0.02, 5, false), true}};
  for (const Case& c : cases) {
    const Dense& d = c.d;
    SCOPED_TRACE(d.n);
    const TSymmetricMatrix a = d.Sparse();
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> rhs(size_t(d.n) * 3);
    for (double& v : rhs) v = u(rng);
    {
      const TSupernodalSolver solver(a, d.group);
      const TSupernodalStructure& s = solver.Structure();
      int32_t highest = 0, tiled = 0, repacked = 0;
      for (int32_t t = 0; t < s.SuperCount; ++t) {
        highest = std::max(highest, s.Height(t) - s.Columns(t));
        tiled += FrontInTiles(s.Height(t), s.Columns(t));
        repacked += FrontInTiles(s.Height(t), s.Columns(t)) && TiledRepacks(s.Height(t), s.Columns(t));
      }
      if (c.repacks) {
        ASSERT_GT(repacked, 0);
      } else {
        ASSERT_GT(highest, 150);
        ASSERT_GT(tiled, 0);
      }
    }
    ForcedSharing = true;
    std::vector<double> first;
    for (int32_t threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(threads);
      ForcedThreadCount = threads;
      TSupernodalSolver solver(a, d.group);
      EXPECT_EQ(solver.Decompose(a), d.n + 1);
      std::vector<double> x = rhs;
      solver.Solve(x.data(), 3);
      for (int32_t e = 1; e <= d.n; ++e) x.push_back(solver.Pivot(e));
      if (first.empty())
        first = x;
      else
        EXPECT_EQ(0, std::memcmp(first.data(), x.data(), x.size() * sizeof(double)));
    }
    ForcedThreadCount = 0;
    ForcedSharing = false;
  }
}

TEST(SupernodalSolverTest, ADecompositionAfterOneOfOtherValuesHasTheBitsOfTheFirst) {
  // The grid of fronts in tiles and in passes and the pattern whose front
  // in tiles packs panels over earlier ones, first decomposed with other
  // values (every term of the same pattern times 2.5), which leave their
  // factor, updates and scratch behind; then with its own, its solution and
  // pivots have the bits of a solver that decomposes it first, on one
  // thread and on three.
  const Dense cases[] = {GridMatrix(20, 12, 6, 21), RandomMatrix(800, 0.02, 5, false)};
  for (const Dense& d : cases) {
    SCOPED_TRACE(d.n);
    const TSymmetricMatrix a = d.Sparse();
    TSymmetricMatrix other = a;
    for (double& v : other.Value) v *= 2.5;
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> rhs(size_t(d.n) * 2);
    for (double& v : rhs) v = u(rng);
    ForcedSharing = true;
    for (const int32_t threads : {1, 3}) {
      SCOPED_TRACE(threads);
      ForcedThreadCount = threads;
      auto run = [&](bool before) {
        TSupernodalSolver solver(a, d.group);
        if (before) {
          EXPECT_EQ(solver.Decompose(other), d.n + 1);
        }
        EXPECT_EQ(solver.Decompose(a), d.n + 1);
        std::vector<double> x = rhs;
        solver.Solve(x.data(), 2);
        for (int32_t e = 1; e <= d.n; ++e) x.push_back(solver.Pivot(e));
        return x;
      };
      const std::vector<double> first = run(false), second = run(true);
      EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(double)));
    }
    ForcedThreadCount = 0;
    ForcedSharing = false;
  }
}

TEST(SupernodalSolverTest, ChildrenAddedIntoALargeUpdateColumnByColumnGiveTheSameBitsAsChildByChild) {
  // Updates of 2000 terms or more (63 rows) with two or more children take
  // their children's columns a column of the update at a time; the grid's
  // separators have several such fronts and smaller ones beside them. On
  // every number of threads the solution solves the matrix (b = A x for a
  // known x) and, with factor and pivots, has the bits of the child by
  // child addition.
  constexpr int64_t kLowered = 2000;
  const Dense d = GridMatrix(20, 12, 6, 21);
  const TSymmetricMatrix a = d.Sparse();
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> known(size_t(d.n) * 2), rhs(size_t(d.n) * 2, 0.0);
  for (double& v : known) v = u(rng);
  // Two vectors, by equation: vector v of equation e at 2 e + v.
  for (int32_t i = 0; i < d.n; ++i)
    for (int32_t j = 0; j < d.n; ++j)
      for (int32_t v = 0; v < 2; ++v) rhs[size_t(i) * 2 + size_t(v)] += d.At(i, j) * known[size_t(j) * 2 + size_t(v)];
  {
    TSupernodalSolver::ForcedFusedAddTerms = kLowered;
    const TSupernodalSolver solver(a, d.group);
    const TSupernodalStructure& s = solver.Structure();
    std::vector<int32_t> kids(size_t(s.SuperCount), 0);
    for (int32_t t = 0; t + 1 < s.SuperCount; ++t)
      kids[size_t(s.SuperParent[size_t(t)])] += s.Height(t) > s.Columns(t);
    int32_t fused = 0, plain = 0;
    for (int32_t t = 0; t < s.SuperCount; ++t) {
      const int64_t m2 = s.Height(t) - s.Columns(t);
      if (m2 == 0 || kids[size_t(t)] == 0) continue;
      (kids[size_t(t)] >= 2 && m2 * (m2 + 1) / 2 >= kLowered ? fused : plain) += 1;
    }
    TSupernodalSolver::ForcedFusedAddTerms = 0;
    ASSERT_GE(fused, 3);
    ASSERT_GT(plain, 0);
  }
  ForcedSharing = true;
  for (int32_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    std::vector<double> results[2];
    for (int64_t terms : {kLowered, std::numeric_limits<int64_t>::max()}) {
      SCOPED_TRACE(terms);
      TSupernodalSolver::ForcedFusedAddTerms = terms;
      TSupernodalSolver solver(a, d.group);
      EXPECT_EQ(solver.Decompose(a), d.n + 1);
      std::vector<double> x = rhs;
      solver.Solve(x.data(), 2);
      for (int32_t v = 0; v < 2; ++v) {
        double residual = 0, norm = 0;
        for (int32_t i = 0; i < d.n; ++i) {
          double r = -rhs[size_t(i) * 2 + size_t(v)];
          for (int32_t j = 0; j < d.n; ++j) r += d.At(i, j) * x[size_t(j) * 2 + size_t(v)];
          residual += r * r;
          norm += rhs[size_t(i) * 2 + size_t(v)] * rhs[size_t(i) * 2 + size_t(v)];
        }
        EXPECT_LT(std::sqrt(residual), 1e-12 * std::sqrt(norm));
      }
      for (int32_t e = 1; e <= d.n; ++e) x.push_back(solver.Pivot(e));
      results[terms == kLowered ? 0 : 1] = std::move(x);
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(double)));
  }
  TSupernodalSolver::ForcedFusedAddTerms = 0;
  ForcedThreadCount = 0;
  ForcedSharing = false;
}

}  // namespace
}  // namespace solver
