// Protects the profile equation solver: L D L^T factors and solutions equal
// to a dense factorisation, the same results in memory and in many blocks on
// a scratch file, the count of negative pivots, and singular matrices that
// end without a division by zero; the global operations and the solver run
// on their own hooks, without a model.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

// A symmetric profile matrix: columns of random heights, terms in [-1, 1],
// and a diagonal that dominates its row by margin (its sign chosen per column).
struct Profile {
  int32_t neq = 0;
  std::vector<int32_t> address;  // [1 .. neq + 1]
  std::vector<double> terms;

  int32_t Height(int32_t j) const { return address[j + 1] - address[j]; }
  double& At(int32_t row, int32_t col) { return terms[address[col] - 1 + (col - row)]; }
  bool Inside(int32_t row, int32_t col) const { return col - row < Height(col); }

  std::vector<double> Dense() const {
    std::vector<double> a(size_t(neq) * neq, 0.0);
    for (int32_t j = 1; j <= neq; ++j)
      for (int32_t t = 0; t < Height(j); ++t) {
        int32_t i = j - t;
        a[size_t(i - 1) * neq + (j - 1)] = a[size_t(j - 1) * neq + (i - 1)] = terms[address[j] - 1 + t];
      }
    return a;
  }
};

Profile RandomProfile(int32_t neq, int32_t band, uint32_t seed, const std::vector<bool>& negative = {}) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Profile p;
  p.neq = neq;
  p.address.assign(size_t(neq) + 2, 0);
  p.address[1] = 1;
  for (int32_t j = 1; j <= neq; ++j) {
    int32_t h = 1 + int32_t(rng() % uint32_t(std::min(j, band)));
    p.address[j + 1] = p.address[j] + h;
  }
  p.terms.assign(size_t(p.address[neq + 1] - 1), 0.0);
  std::vector<double> rowSum(size_t(neq) + 1, 0.0);
  for (int32_t j = 1; j <= neq; ++j)
    for (int32_t t = 1; t < p.Height(j); ++t) {
      double v = u(rng);
      p.terms[p.address[j] - 1 + t] = v;
      rowSum[j] += std::fabs(v), rowSum[j - t] += std::fabs(v);
    }
  for (int32_t j = 1; j <= neq; ++j) {
    double d = rowSum[j] + 0.5 + std::fabs(u(rng));
    p.terms[p.address[j] - 1] = (!negative.empty() && negative[j - 1]) ? -d : d;
  }
  return p;
}

// Dense L D L^T without pivoting: lower L by rows, D.
void DenseLDLT(std::vector<double> a, int32_t n, std::vector<double>& L, std::vector<double>& D) {
  L.assign(size_t(n) * n, 0.0);
  D.assign(size_t(n), 0.0);
  for (int32_t j = 0; j < n; ++j) {
    double d = a[size_t(j) * n + j];
    for (int32_t k = 0; k < j; ++k) d -= L[size_t(j) * n + k] * L[size_t(j) * n + k] * D[k];
    D[j] = d;
    L[size_t(j) * n + j] = 1;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = a[size_t(i) * n + j];
      for (int32_t k = 0; k < j; ++k) s -= L[size_t(i) * n + k] * L[size_t(j) * n + k] * D[k];
      L[size_t(i) * n + j] = s / d;
    }
  }
}

void DenseSolve(const std::vector<double>& L, const std::vector<double>& D, int32_t n, std::vector<double>& x) {
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < i; ++k) x[i] -= L[size_t(i) * n + k] * x[k];
  for (int32_t i = 0; i < n; ++i) x[i] /= D[i];
  for (int32_t i = n - 1; i >= 0; --i)
    for (int32_t k = i + 1; k < n; ++k) x[i] -= L[size_t(k) * n + i] * x[k];
}

struct Size {
  int32_t neq, band;
  uint32_t seed;
  const char* unit;  // vector unit of the kernels
};

class ProfileSolver : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!SelectKernel(GetParam().unit)) GTEST_SKIP() << "no " << GetParam().unit << " here";
  }
  void TearDown() override { SelectKernel(""); }
  test::RecordingModel model;
};

TEST_P(ProfileSolver, MatchesADenseFactorisationInMemoryAndInBlocks) {
  const Size s = GetParam();
  Profile p = RandomProfile(s.neq, s.band, s.seed);
  std::vector<double> L, D;
  DenseLDLT(p.Dense(), s.neq, L, D);
  const double scale = 1.0;

  // In memory.
  Profile mem = p;
  TBlockSolver inMemory(model, mem.address.data(), s.neq, mem.terms.data());
  EXPECT_EQ(inMemory.Decompose(mem.terms.data(), nullptr), s.neq + 1);
  for (int32_t j = 1; j <= s.neq; ++j) {
    EXPECT_NEAR(mem.At(j, j), D[j - 1], 1e-10 * std::fabs(D[j - 1])) << j;
    for (int32_t i = 1; i < j; ++i) {
      double dense = L[size_t(j - 1) * s.neq + (i - 1)];
      if (mem.Inside(i, j)) {
        EXPECT_NEAR(mem.At(i, j), dense, 1e-10 * scale) << i << "," << j;
      } else {
        EXPECT_EQ(dense, 0.0);  // no fill above the profile
      }
    }
  }

  // In blocks on a scratch file, with the smallest block the rule allows.
  TScratchFile file;
  ASSERT_TRUE(file.CreateTemporary());
  SeekReal(file, 0);
  WriteReals(file, p.terms.data(), int64_t(p.terms.size()));
  TBlockSolver::ForcedBlockLimit = 1;
  TBlockSolver blocked(model, p.address.data(), s.neq, nullptr);
  EXPECT_EQ(blocked.BlockLimit, 2 * blocked.MaxHeight);  // raised to twice the highest column
  EXPECT_EQ(blocked.Decompose(nullptr, &file), s.neq + 1);
  if (s.neq > 20) {
    EXPECT_GT(blocked.BlockCount, 3);
  }
  std::vector<double> fromFile(p.terms.size());
  SeekReal(file, 0);
  ReadReals(file, fromFile.data(), int64_t(fromFile.size()));
  for (size_t k = 0; k < fromFile.size(); ++k)
    EXPECT_NEAR(fromFile[k], mem.terms[k], 1e-12 * std::max(1.0, std::fabs(mem.terms[k]))) << k;

  // Three right-hand sides solved both ways against the dense solution.
  const int32_t n = 3;
  std::mt19937 rng(s.seed + 7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> b(size_t(s.neq) * n);
  for (double& v : b) v = u(rng);
  std::vector<double> x1 = b, x2 = b, one(size_t(s.neq));
  TBlockSolver(model, mem.address.data(), s.neq, mem.terms.data()).Solve(mem.terms.data(), nullptr, x1.data(), n);
  TBlockSolver(model, p.address.data(), s.neq, nullptr).Solve(nullptr, &file, x2.data(), n);
  TBlockSolver::ForcedBlockLimit = 0;
  for (int32_t v = 0; v < n; ++v) {
    std::vector<double> x(size_t(s.neq));
    for (int32_t e = 0; e < s.neq; ++e) x[e] = b[size_t(e) * n + v];
    DenseSolve(L, D, s.neq, x);
    for (int32_t e = 0; e < s.neq; ++e) {
      EXPECT_NEAR(x1[size_t(e) * n + v], x[e], 1e-10) << e;
      EXPECT_NEAR(x2[size_t(e) * n + v], x[e], 1e-10) << e;
    }
  }
  // A single vector takes its own path through the solution.
  for (int32_t e = 0; e < s.neq; ++e) one[e] = b[size_t(e) * n];
  TBlockSolver(model, mem.address.data(), s.neq, mem.terms.data()).Solve(mem.terms.data(), nullptr, one.data(), 1);
  for (int32_t e = 0; e < s.neq; ++e) EXPECT_NEAR(one[e], x1[size_t(e) * n], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileSolver,
                         ::testing::ValuesIn(test::OnThisProcessor<Size>(
                             {Size{1, 1, 1, "avx512f"}, Size{2, 2, 2, "avx512f"}, Size{9, 3, 3, "avx512f"},
                              Size{40, 1, 4, "avx512f"}, Size{60, 60, 5, "avx512f"}, Size{150, 12, 6, "avx512f"},
                              Size{300, 45, 7, "avx512f"}, Size{257, 130, 8, "avx512f"}, Size{500, 9, 9, "avx512f"},
                              Size{300, 45, 7, "avx2"}, Size{257, 130, 8, "avx2"}, Size{300, 45, 7, "sse2"},
                              Size{257, 130, 8, "sse2"}, Size{60, 60, 5, "sse2"}},
                             [](const Size& s) { return s.unit; })));

TEST(ProfileSolverPivots, CountsNegativePivots) {
  test::RecordingModel model;
  const int32_t neq = 120;
  for (int negatives : {0, 1, 5}) {
    std::vector<bool> neg(size_t(neq), false);
    for (int k = 0; k < negatives; ++k) neg[size_t(7 + 23 * k)] = true;
    Profile p = RandomProfile(neq, 30, 11 + negatives, neg);
    Profile q = p;
    int32_t expected = negatives == 0 ? neq + 1 : -negatives;
    EXPECT_EQ(TBlockSolver(model, p.address.data(), neq, p.terms.data()).Decompose(p.terms.data(), nullptr), expected);
    TScratchFile file;
    ASSERT_TRUE(file.CreateTemporary());
    WriteReals(file, q.terms.data(), int64_t(q.terms.size()));
    TBlockSolver::ForcedBlockLimit = 1;
    EXPECT_EQ(TBlockSolver(model, q.address.data(), neq, nullptr).Decompose(nullptr, &file), expected);
    TBlockSolver::ForcedBlockLimit = 0;
  }
}

TEST(ProfileSolverPivots, ZeroPivotsAndSingularMatrices) {
  test::RecordingModel model;
  const struct {
    std::vector<int32_t> address;
    std::vector<double> terms;
    int32_t expected;
  } cases[] = {
      {{0, 1, 2, 4}, {1, 1, 1}, 0},          // [1 1; 1 1]: the second pivot is exactly 0
      {{0, 1, 2, 4, 5}, {1, 1, 1, -1}, -1},  // a zero pivot, then a negative one
      {{0, 1, 2, 4}, {-1, 2, 0}, -1},        // diag(-1, 2): one negative pivot
      {{0, 1, 2}, {0}, 0},                   // a single zero column
  };
  for (auto c : cases) {
    int32_t neq = int32_t(c.address.size()) - 2;
    std::vector<double> t = c.terms;
    EXPECT_EQ(TBlockSolver(model, c.address.data(), neq, t.data()).Decompose(t.data(), nullptr), c.expected);
    std::vector<double> x(size_t(neq), 1.0);
    TBlockSolver(model, c.address.data(), neq, t.data()).Solve(t.data(), nullptr, x.data(), 1);
    for (double v : x) EXPECT_FALSE(std::isnan(v));  // a tiny pivot divides, never 0
  }
  std::vector<int32_t> none = {0, 1};
  EXPECT_EQ(TBlockSolver(model, none.data(), 0, nullptr).Decompose(nullptr, nullptr), 0);
}

TEST(ProfileSolverStop, AStopRequestEndsTheDecompositionEarly) {
  test::RecordingModel model;
  Profile p = RandomProfile(2000, 40, 3);
  model.stopAfter = 0;
  TBlockSolver solver(model, p.address.data(), p.neq, p.terms.data());
  solver.Decompose(p.terms.data(), nullptr);
  EXPECT_EQ(model.lastProgress, 0);  // no column was factorised
  EXPECT_EQ(model.steps.back(), "");  // the step was still ended
}

// Hooks of a caller that is no model: the step texts it was shown.
class StepHooks : public TSolverHooks {
 public:
  bool Stopped() override { return false; }
  void ShowStep(const std::string& text, int32_t, int32_t) override {
    if (!text.empty()) steps.push_back(text);
  }
  std::vector<std::string> steps;
};

TEST(ProfileSolverHooks, GlobalOperationsRunWithoutAModel) {
  StepHooks hooks;
  Profile p = RandomProfile(60, 12, 5);
  TEquilibrium eq(hooks, p.neq, 1);
  eq.ColumnAddress = p.address;
  eq.ProfileBuilt = true;
  eq.EstimateConditioning(p.terms.data(), nullptr, 1.0);
  EXPECT_GT(eq.Decompose(p.terms.data(), nullptr), 0);
  eq.SolveConditionVector(p.terms.data(), nullptr);
  EXPECT_LT(eq.ConditioningError(), 1e-12);
  EXPECT_EQ(hooks.steps, (std::vector<std::string>{"Ill conditioning estimator evaluation",
                                                   "Solution of equations: Decomposition",
                                                   "Solution of equations: Backsubstitution"}));
}

TEST(ProfileKernel, HasAVectorUnit) { EXPECT_NE(std::string(KernelName()), ""); }

}  // namespace
}  // namespace solver
