// Protects the subspace iteration eigensolver: lowest eigenpairs of problems
// with closed-form answers (diagonal, spring chains with lumped and
// consistent masses, mixed signs), the same answers with the matrices in
// scratch files, the starting vectors and their rank test, the Sturm
// sequence balance, and failures that end as codes instead of results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/FillOrdering.h"
#include "solver/IOFile.h"
#include "solver/ScratchFile.h"
#include "solver/SubspaceIteration.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

// K and B in profile form (B diagonal when bKind <= 1).
struct Problem {
  int32_t neq = 0;
  std::vector<int32_t> address;  // [1 .. neq + 1]
  std::vector<double> K, B;
  int32_t bKind = 1;
};

// Diagonal K and B: eigenvalues k_i / b_i.
Problem Diagonal(const std::vector<double>& k, const std::vector<double>& b) {
  Problem p;
  p.neq = int32_t(k.size());
  p.address.assign(size_t(p.neq) + 2, 0);
  for (int32_t j = 1; j <= p.neq + 1; ++j) p.address[j] = j;
  p.K = k;
  p.B = b;
  return p;
}

// K = H diag(lambda) H for the reflection H = I - 2 v v^T / v^T v, v_i = i
// (a full matrix of those eigenvalues), and B = I.
Problem Reflected(const std::vector<double>& lambda) {
  Problem p;
  p.neq = int32_t(lambda.size());
  const int32_t n = p.neq;
  std::vector<double> v(static_cast<size_t>(n)), H(size_t(n) * size_t(n));
  double vv = 0;
  for (int32_t i = 0; i < n; ++i) v[size_t(i)] = i + 1, vv += double(i + 1) * (i + 1);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) H[size_t(i) * n + j] = (i == j ? 1.0 : 0.0) - 2 * v[size_t(i)] * v[size_t(j)] / vv;
  // Column j (1-based) holds rows j, j - 1, ..., 1.
  p.address.assign(size_t(n) + 2, 0);
  p.address[1] = 1;
  for (int32_t j = 1; j <= n; ++j) p.address[j + 1] = p.address[j] + j;
  p.K.assign(size_t(p.address[n + 1] - 1), 0.0);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t t = 0; t < j; ++t) {
      const int32_t r = j - t;
      double sum = 0;
      for (int32_t k = 0; k < n; ++k) sum += H[size_t(r - 1) * n + k] * lambda[size_t(k)] * H[size_t(j - 1) * n + k];
      p.K[size_t(p.address[j] - 1 + t)] = sum;
    }
  p.B.assign(size_t(n), 1.0);
  return p;
}

// n masses between two walls, springs k: K = k tridiag(-1, 2, -1); the mass
// is m on the diagonal (lumped) or m tridiag(1, 4, 1) / 6 (consistent).
Problem Chain(int32_t n, double k, double m, bool consistent) {
  Problem p;
  p.neq = n;
  p.address.assign(size_t(n) + 2, 0);
  p.address[1] = 1;
  for (int32_t j = 1; j <= n; ++j) p.address[j + 1] = p.address[j] + (j == 1 ? 1 : 2);
  const size_t terms = size_t(p.address[n + 1] - 1);
  p.K.assign(terms, 0.0);
  for (int32_t j = 1; j <= n; ++j) {
    p.K[p.address[j] - 1] = 2 * k;
    if (j > 1) p.K[p.address[j]] = -k;
  }
  if (consistent) {
    p.bKind = 2;
    p.B.assign(terms, 0.0);
    for (int32_t j = 1; j <= n; ++j) {
      p.B[p.address[j] - 1] = 4 * m / 6;
      if (j > 1) p.B[p.address[j]] = m / 6;
    }
  } else {
    p.B.assign(size_t(n), m);
  }
  return p;
}

// Eigenvalue j (1-based) of Chain.
double ChainEigenvalue(int32_t n, double k, double m, bool consistent, int32_t j) {
  const double theta = j * std::numbers::pi / (n + 1);
  return consistent ? 6 * k * (1 - std::cos(theta)) / (m * (2 + std::cos(theta)))
                    : 2 * k * (1 - std::cos(theta)) / m;
}

struct Outcome {
  bool started = false;
  int32_t iterations = 0, converged = 0, balance = 0, code = 0;
  std::vector<double> lambda, errors, X;
};

// The order of a modal run: start vectors, decomposition, iterations, K
// assembled again, error estimates and Sturm check.
Outcome Solve(const Problem& pr, int32_t q, int32_t p, double tolerance, int32_t limit,
              bool inFiles, test::RecordingModel& model) {
  ErrorMessage.Clear();
  Outcome o;
  o.lambda.assign(size_t(q), 0.0);
  o.errors.assign(size_t(q), 0.0);
  o.X.assign(size_t(q) * size_t(pr.neq), 0.0);
  std::vector<double> K = pr.K, B = pr.B;
  TScratchFile kFile, bFile;
  double* k = K.data();
  const double* b = B.data();
  auto writeK = [&] {
    SeekReal(kFile, 0);
    WriteReals(kFile, pr.K.data(), int64_t(pr.K.size()));
  };
  if (inFiles) {
    EXPECT_TRUE(kFile.CreateTemporary() && bFile.CreateTemporary());
    writeK();
    WriteReals(bFile, B.data(), int64_t(B.size()));
    k = nullptr, b = nullptr;
    TBlockSolver::ForcedBlockLimit = 64;  // many blocks
  }
  const int32_t* ca = pr.address.data();
  o.started = StartVectors(model, k, &kFile, pr.bKind, q, p, pr.neq, o.X.data(), ca, b, &bFile);
  if (o.started) {
    TBlockSolver(model, ca, pr.neq, k).Decompose(k, &kFile);
    SubspaceIteration(model, k, &kFile, o.iterations, tolerance, o.converged, limit, pr.bKind, q,
                      p, pr.neq, o.lambda.data(), o.X.data(), ca, b, &bFile);
    if (ErrorMessage.Code == 0) {
      if (inFiles)
        writeK();
      else
        K = pr.K;
      o.balance = CheckEigenpairs(model, k, &kFile, o.converged, tolerance, o.errors.data(),
                                  pr.bKind, q, p, pr.neq, o.X.data(), o.lambda.data(), ca, b,
                                  &bFile);
    }
  }
  TBlockSolver::ForcedBlockLimit = 0;
  o.code = ErrorMessage.Code;
  ErrorMessage.Clear();
  return o;
}

// ||K x - lambda B x|| / ||K x|| for vector v of the set.
double Residual(const Problem& pr, const std::vector<double>& X, int32_t q, int32_t v,
                double lambda) {
  std::vector<double> kx(size_t(pr.neq) * q), bx(size_t(pr.neq) * q);
  MultiplyVectorSet(pr.K.data(), nullptr, false, pr.neq, pr.address.data(), q, X.data(), kx.data());
  MultiplyVectorSet(pr.B.data(), nullptr, pr.bKind <= 1, pr.neq, pr.address.data(), q, X.data(),
                    bx.data());
  double r = 0, n = 0;
  for (int32_t e = 0; e < pr.neq; ++e) {
    const double a = kx[size_t(e) * q + v], d = a - lambda * bx[size_t(e) * q + v];
    r += d * d, n += a * a;
  }
  return std::sqrt(r / n);
}

// x^T K x / x^T B x for vector v of the set.
double RayleighQuotient(const Problem& pr, const std::vector<double>& X, int32_t q, int32_t v) {
  std::vector<double> kx(size_t(pr.neq) * q), bx(size_t(pr.neq) * q);
  MultiplyVectorSet(pr.K.data(), nullptr, false, pr.neq, pr.address.data(), q, X.data(), kx.data());
  MultiplyVectorSet(pr.B.data(), nullptr, pr.bKind <= 1, pr.neq, pr.address.data(), q, X.data(),
                    bx.data());
  double xkx = 0, xbx = 0;
  for (int32_t e = 0; e < pr.neq; ++e) {
    const double x = X[size_t(e) * q + v];
    xkx += x * kx[size_t(e) * q + v], xbx += x * bx[size_t(e) * q + v];
  }
  return xkx / xbx;
}

struct ChainCase {
  const char* name;
  int32_t n;
  double k, m;
  bool consistent, inFiles;
  int32_t q, p;
};

class ChainModes : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainModes, LowestEigenvaluesMatchTheClosedForm) {
  const ChainCase c = GetParam();
  Problem pr = Chain(c.n, c.k, c.m, c.consistent);
  test::RecordingModel model;
  Outcome o = Solve(pr, c.q, c.p, 1e-10, 60, c.inFiles, model);
  ASSERT_TRUE(o.started);
  ASSERT_EQ(o.code, 0);
  EXPECT_GE(o.converged, c.p);
  EXPECT_LT(o.iterations, 60);
  for (int32_t j = 1; j <= c.p; ++j) {
    const double exact = ChainEigenvalue(c.n, c.k, c.m, c.consistent, j);
    EXPECT_NEAR(o.lambda[j - 1], exact, 1e-8 * exact) << j;
    EXPECT_LT(o.errors[j - 1], 1e-4) << j;
    EXPECT_LT(Residual(pr, o.X, c.q, j - 1, o.lambda[j - 1]), 1e-4) << j;
  }
  // Every vector of the subspace, converged, locked or not, is the one its
  // eigenvalue was found with: the quotient of its projections is that
  // value (the vectors still iterated change by far more each iteration).
  for (int32_t v = 0; v < c.q; ++v)
    EXPECT_NEAR(RayleighQuotient(pr, o.X, c.q, v), o.lambda[size_t(v)], 1e-9 * std::fabs(o.lambda[size_t(v)])) << v;
  // Everything below the shift was found: the balance is not negative.
  EXPECT_GE(o.balance, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainModes,
    ::testing::Values(ChainCase{"LumpedMemory", 40, 1000, 2, false, false, 8, 4},
                      ChainCase{"LumpedFiles", 40, 1000, 2, false, true, 8, 4},
                      ChainCase{"ConsistentMemory", 40, 1000, 2, true, false, 8, 4},
                      ChainCase{"ConsistentFiles", 40, 1000, 2, true, true, 8, 4},
                      // Engineering units: stiff springs, heavy masses.
                      ChainCase{"Newtons", 60, 2e8, 500, false, false, 12, 6},
                      ChainCase{"SoftAndLight", 60, 1e-3, 1e-2, true, false, 12, 6},
                      // Eigenvalues far from 1 either way: the projected
                      // problem is solved at its own scale.
                      ChainCase{"Stiff", 60, 1e12, 1e-3, false, false, 12, 6},
                      ChainCase{"VerySoft", 60, 1e-6, 1e3, true, false, 12, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubspaceIteration, MemoryAndFilesGiveTheSameModes) {
  for (bool consistent : {false, true}) {
    Problem pr = Chain(50, 300, 1.5, consistent);
    test::RecordingModel model;
    Outcome mem = Solve(pr, 10, 5, 1e-9, 40, false, model);
    Outcome file = Solve(pr, 10, 5, 1e-9, 40, true, model);
    ASSERT_EQ(mem.code, 0);
    ASSERT_EQ(file.code, 0);
    EXPECT_EQ(mem.iterations, file.iterations);
    EXPECT_EQ(mem.converged, file.converged);
    EXPECT_EQ(mem.balance, file.balance);
    for (size_t i = 0; i < mem.lambda.size(); ++i)
      EXPECT_NEAR(mem.lambda[i], file.lambda[i], 1e-12 * std::fabs(mem.lambda[i]));
    for (size_t i = 0; i < mem.X.size(); ++i) EXPECT_NEAR(mem.X[i], file.X[i], 1e-9);
  }
}

TEST(SubspaceIteration, DiagonalProblemGivesItsRatiosInOrder) {
  Problem pr = Diagonal({9, 4, 30, 1, 16, 25, 36, 8, 12, 50}, {1, 2, 3, 1, 4, 5, 6, 2, 1, 5});
  test::RecordingModel model;
  Outcome o = Solve(pr, 6, 3, 1e-10, 30, false, model);
  ASSERT_EQ(o.code, 0);
  const double expected[] = {1, 2, 4};  // 1/1, 4/2, 16/4 (also 8/2)
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(o.lambda[size_t(i)], expected[i], 1e-9) << i;
  for (int32_t i = 1; i < 6; ++i) EXPECT_LE(std::fabs(o.lambda[i - 1]), std::fabs(o.lambda[i]));
}

TEST(SubspaceIteration, MixedSignsAreOrderedByMagnitude) {
  // A negated geometric stiffness of both signs, as in buckling.
  Problem pr = Diagonal({3, 1, 5, 2, 8, 7, 9, 4, 6, 10, 11, 12},
                        {-1, 1, 2, -1, 1, -1, 1, 1, -2, 1, -1, 1});
  test::RecordingModel model;
  Outcome o = Solve(pr, 8, 4, 1e-10, 40, false, model);
  ASSERT_EQ(o.code, 0);
  const double expected[] = {1, -2, 2.5, -3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.lambda[size_t(i)], expected[i], 1e-9) << i;
}

TEST(SubspaceIteration, StartVectorsAreFixed) {
  Problem pr = Diagonal({1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6});
  test::RecordingModel model;
  std::vector<double> X(18, -7.0);
  ASSERT_TRUE(StartVectors(model, pr.K.data(), nullptr, 1, 3, 1, 6, X.data(), pr.address.data(),
                           pr.B.data(), nullptr));
  // Vector 1 is the diagonal of B; vector 2 has its unit at the largest
  // ratio, vector 3 at the largest left after it; the last vector carries
  // the fixed perturbation of seed 314.
  const int32_t draws[] = {853, 547, 102, 289, 475, 841};
  for (int32_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(X[size_t(i - 1) * 3], pr.B[size_t(i - 1)]);
    EXPECT_EQ(X[size_t(i - 1) * 3 + 1], i == 6 ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(X[size_t(i - 1) * 3 + 2], (i == 5 ? 1.0 : 0.0) + draws[i - 1] / 1000.0) << i;
  }
}

TEST(SubspaceIteration, RankOfBLimitsTheEigenvalues) {
  // Nine diagonal terms of B above 1e-6 among twelve.
  std::vector<double> b = {1, 1, 1, 1e-7, 1, 1, 1, 0, 1, 1, 0, 1};
  struct Case {
    bool profile;
    int32_t q, p;
    bool accepted;
    int32_t feasible;
  } cases[] = {{false, 6, 3, true, 0},  {false, 6, 4, false, 3}, {false, 10, 2, false, 3},
               {true, 9, 4, true, 0},   {true, 10, 2, false, 4}, {false, 0, 0, false, 3}};
  for (const Case& c : cases) {
    Problem pr = Diagonal(std::vector<double>(12, 1.0), b);
    if (c.profile) pr.bKind = 2;  // one term per column: the diagonal itself
    test::RecordingModel model;
    ErrorMessage.Clear();
    std::vector<double> X(size_t(std::max(c.q, 1)) * 12);
    EXPECT_EQ(StartVectors(model, pr.K.data(), nullptr, pr.bKind, c.q, c.p, 12, X.data(),
                           pr.address.data(), pr.B.data(), nullptr),
              c.accepted)
        << c.profile << " " << c.q << " " << c.p;
    EXPECT_EQ(ErrorMessage.Code, c.accepted ? 0 : kErrEigenRank);
    EXPECT_EQ(ErrorMessage.Element, c.feasible);
    EXPECT_EQ(ErrorMessage.Item, c.feasible);
  }
  ErrorMessage.Clear();
}

TEST(SubspaceIteration, OneIterationConvergesNothingAndTheCheckSaysSo) {
  Problem pr = Chain(30, 10, 1, false);
  test::RecordingModel model;
  Outcome o = Solve(pr, 6, 3, 1e-8, 1, false, model);
  EXPECT_EQ(o.iterations, 1);
  EXPECT_EQ(o.converged, 0);
  EXPECT_EQ(o.balance, 0);
  EXPECT_EQ(o.code, kErrNoEigenvalue);
}

TEST(SubspaceIteration, TheLimitFollowsThePaceOfConvergence) {
  // Four eigenvalues wanted of a subspace of five, given three iterations.
  // Where the sixth eigenvalue lies well above the fourth they converge
  // beyond the given limit; where it lies a hair above, the fourth would
  // need thousands: the run ends once its pace shows that, with the three
  // that converged.
  struct Case {
    const char* name;
    double sixth;
    bool all;
  } cases[] = {{"well apart", 14.0, true}, {"a hair apart", 10.001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> lambda = {1, 2, 3, 10, 10.0005, c.sixth};
    for (int32_t i = 1; i <= 34; ++i) lambda.push_back(c.sixth + i);
    const Problem pr = Reflected(lambda);
    test::RecordingModel model;
    const Outcome o = Solve(pr, 5, 4, 1e-10, 3, false, model);
    ASSERT_EQ(o.code, 0);
    EXPECT_GT(o.iterations, 3);
    if (c.all) {
      EXPECT_GE(o.converged, 4);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.lambda[size_t(i)], lambda[size_t(i)], 1e-9 * lambda[size_t(i)]) << i;
    } else {
      EXPECT_EQ(o.converged, 3);
      EXPECT_LT(o.iterations, 100);  // far from the hundredfold of the given limit
    }
  }
}

TEST(SubspaceIteration, AnIterationThatStillNeedsLongGoesOnShifted) {
  // Four wanted of a subspace of five, given five iterations, the sixth
  // eigenvalue close above the fourth: unshifted the fourth converges at
  // about (12 / 12.5)^2 an iteration, shifted by 9 at (3 / 3.5)^2.
  // Given a shift, once the pace shows more iterations still needed than
  // done, K becomes K - mu B at 0.9 of the lowest eigenvalue found, or
  // once leading eigenvalues are locked, halfway past the highest of them;
  // the same eigenvalues come in far fewer iterations. A shift whose
  // decomposition does not count what it should below it is undone and
  // the run goes on as one without.
  std::vector<double> lambda = {10, 10.5, 11, 12, 12.2, 12.5};
  for (int32_t i = 1; i <= 34; ++i) lambda.push_back(12.5 + i);
  const Problem pr = Reflected(lambda);
  test::RecordingModel model;
  const Outcome plain = Solve(pr, 5, 4, 1e-10, 5, false, model);
  ASSERT_EQ(plain.code, 0);
  ASSERT_GE(plain.converged, 4);
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "positive definite");
    std::vector<double> K = pr.K, B = pr.B, mus;
    TScratchFile none;
    // Stands in for the analysis: K assembled afresh, shifted, decomposed.
    auto shift = [&](double mu) {
      mus.push_back(mu);
      if (refuse && mu != 0) return -pr.neq;
      K = pr.K;
      for (int32_t i = 1; i <= pr.neq; ++i) K[size_t(pr.address[i] - 1)] -= mu * B[size_t(i - 1)];
      return TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
    };
    Outcome o;
    o.lambda.assign(5, 0.0);
    o.X.assign(size_t(5) * size_t(pr.neq), 0.0);
    ASSERT_TRUE(StartVectors(model, K.data(), &none, pr.bKind, 5, 4, pr.neq, o.X.data(), pr.address.data(),
                             B.data(), &none));
    TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
    SubspaceIteration(model, K.data(), &none, o.iterations, 1e-10, o.converged, 5, pr.bKind, 5, 4, pr.neq,
                      o.lambda.data(), o.X.data(), pr.address.data(), B.data(), &none, nullptr, shift);
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_FALSE(mus.empty());
    // Below the lowest eigenvalue, or past the locked ones, and below the
    // fourth.
    for (const double mu : mus) {
      EXPECT_TRUE(mu == 0.0 || (mu > 8.0 && mu < 10.0) || (mu > 10.0 && mu < 12.0)) << mu;
      EXPECT_NE(mu, 10.5);
      EXPECT_NE(mu, 11.0);
    }
    if (refuse) {
      // Each shift refused is undone at once.
      ASSERT_EQ(mus.size() % 2, 0u);
      for (size_t i = 0; i < mus.size(); i += 2) {
        EXPECT_NE(mus[i], 0.0);
        EXPECT_EQ(mus[i + 1], 0.0);
      }
      EXPECT_EQ(o.iterations, plain.iterations);
      EXPECT_EQ(o.lambda, plain.lambda);
    } else {
      EXPECT_EQ(std::count(mus.begin(), mus.end(), 0.0), 0);
      EXPECT_GE(o.converged, 4);
      EXPECT_LT(2 * o.iterations, plain.iterations);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.lambda[size_t(i)], lambda[size_t(i)], 1e-9 * lambda[size_t(i)]) << i;
    }
  }
}

TEST(SubspaceIteration, LockedModesLetTheShiftGoPastThemWhereItsDecompositionCountsThem) {
  // Three low eigenvalues converge at once and are locked; the other three
  // wanted (10, 11, 12) converge against the ninth at 12 / 12.5 a step.
  // Shifted halfway past the locked ones (6.5 past all three) they converge
  // at 5.5 / 6: the same eigenvalues in fewer iterations (at 1e-13, as these
  // starting vectors lie close already). A decomposition
  // that counts other than the three locked ones below the shift (a mode
  // the subspace missed) has the shift undone, and none past the locked
  // ones is tried again; the eigenvalues are the same.
  std::vector<double> lambda = {1, 2, 3, 10, 11, 12, 12.3, 12.4, 12.5};
  for (int32_t i = 1; i <= 31; ++i) lambda.push_back(12.5 + i);
  const Problem pr = Reflected(lambda);
  test::RecordingModel model;
  const Outcome plain = Solve(pr, 8, 6, 1e-13, 200, false, model);
  ASSERT_EQ(plain.code, 0);
  ASSERT_GE(plain.converged, 6);
  for (const bool missed : {false, true}) {
    SCOPED_TRACE(missed ? "a mode missed below the shift" : "the locked ones below it");
    ErrorMessage.Clear();
    std::vector<double> K = pr.K, B = pr.B, mus;
    TScratchFile none;
    auto shift = [&](double mu) {
      mus.push_back(mu);
      K = pr.K;
      for (int32_t i = 1; i <= pr.neq; ++i) K[size_t(pr.address[i] - 1)] -= mu * B[size_t(i - 1)];
      const int32_t pivots = TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
      return missed && pivots < 0 ? pivots - 1 : pivots;
    };
    Outcome o;
    o.lambda.assign(8, 0.0);
    o.X.assign(size_t(8) * size_t(pr.neq), 0.0);
    ASSERT_TRUE(StartVectors(model, K.data(), &none, pr.bKind, 8, 6, pr.neq, o.X.data(), pr.address.data(),
                             B.data(), &none));
    TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
    SubspaceIteration(model, K.data(), &none, o.iterations, 1e-13, o.converged, 200, pr.bKind, 8, 6, pr.neq,
                      o.lambda.data(), o.X.data(), pr.address.data(), B.data(), &none, nullptr, shift);
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_GE(o.converged, 6);
    // Past a locked one, below the highest wanted, at none.
    ASSERT_FALSE(mus.empty());
    EXPECT_GT(mus[0], 1.0);
    EXPECT_LT(mus[0], 12.0);
    EXPECT_TRUE(std::find(lambda.begin(), lambda.end(), mus[0]) == lambda.end()) << mus[0];
    if (missed) {
      // Undone at once, and no shift past the locked ones again (one
      // below the lowest may follow, for the pace).
      ASSERT_GE(mus.size(), 2u);
      EXPECT_EQ(mus[1], 0.0);
      for (size_t k = 2; k < mus.size(); ++k) EXPECT_LT(mus[k], lambda[0]) << k;
    } else {
      EXPECT_LT(o.iterations, plain.iterations);
    }
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(o.lambda[size_t(i)], lambda[size_t(i)], 1e-9 * lambda[size_t(i)]) << i;
  }
  // Without a shift, locking alone gives the closed form.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(plain.lambda[size_t(i)], lambda[size_t(i)], 1e-9 * lambda[size_t(i)]) << i;
  EXPECT_EQ(plain.balance, 0);
}

TEST(SubspaceIteration, AClusterLikeALongStripsModesIsPartedByShiftsThatFollowItsSpread) {
  // The modes (m, 1) of a simply supported strip 500 times as long as wide
  // lie at (1 + (m / 500)^2)^2 times the first one's limit: the fourth
  // within 1.2e-4 of the first, the ninth within 6.4e-4. Shifted to 0.9 of
  // the lowest the fourth converged at about 0.995 an iteration, a stall.
  // Four wanted of a subspace of eight at the dialog's 30 iterations: the
  // shift goes below the lowest found by the spread of those wanted (again
  // as that narrows), each below the lowest eigenvalue and above the one
  // before, and the four are found. Every value of the subspace lies within 1.01 times the fourth,
  // as do 35 eigenvalues: the Sturm check goes in a gap among them and
  // finds none missing.
  std::vector<double> lambda;
  for (int32_t m = 1; m <= 60; ++m) lambda.push_back(std::pow(1 + (m / 500.0) * (m / 500.0), 2));
  const Problem pr = Reflected(lambda);
  test::RecordingModel model;
  ErrorMessage.Clear();
  std::vector<double> K = pr.K, B = pr.B, mus;
  TScratchFile none;
  auto shift = [&](double mu) {
    mus.push_back(mu);
    K = pr.K;
    for (int32_t i = 1; i <= pr.neq; ++i) K[size_t(pr.address[i] - 1)] -= mu * B[size_t(i - 1)];
    return TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
  };
  Outcome o;
  o.lambda.assign(8, 0.0);
  o.errors.assign(8, 0.0);
  o.X.assign(size_t(8) * size_t(pr.neq), 0.0);
  ASSERT_TRUE(StartVectors(model, K.data(), &none, pr.bKind, 8, 4, pr.neq, o.X.data(), pr.address.data(), B.data(),
                           &none));
  TBlockSolver(model, pr.address.data(), pr.neq, K.data()).Decompose(K.data(), &none);
  SubspaceIteration(model, K.data(), &none, o.iterations, 1e-10, o.converged, 30, pr.bKind, 8, 4, pr.neq,
                    o.lambda.data(), o.X.data(), pr.address.data(), B.data(), &none, nullptr, shift);
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_GE(o.converged, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.lambda[size_t(i)], lambda[size_t(i)], 1e-9 * lambda[size_t(i)]) << i;
  ASSERT_FALSE(mus.empty());
  for (size_t k = 0; k < mus.size(); ++k) {
    EXPECT_LT(mus[k], lambda[0]) << k;
    if (k > 0) {
      EXPECT_GT(mus[k], mus[k - 1]) << k;
    }
  }
  EXPECT_GT(mus.back(), lambda[0] - 4 * (lambda[3] - lambda[0]));
  K = pr.K;
  const int32_t balance = CheckEigenpairs(model, K.data(), &none, o.converged, 1e-10, o.errors.data(), pr.bKind, 8, 4,
                                          pr.neq, o.X.data(), o.lambda.data(), pr.address.data(), B.data(), &none);
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_GE(balance, 0);
}

TEST(SubspaceIteration, SturmBalanceInAClusterBeyondTheSubspace) {
  // A diagonal problem whose eigenvalues 1, 1.001, ..., 1.005 all lie within
  // 1.01 times the second; four vectors handed in, two counted found. The
  // check's shift goes in the gap above the second of the vectors: the
  // lowest four handed in, none is missing; the four above the lowest, the
  // lowest is missing.
  const Problem pr = Diagonal({1, 1.001, 1.002, 1.003, 1.004, 1.005, 2}, {1, 1, 1, 1, 1, 1, 1});
  struct Case {
    const char* name;
    int32_t first;  // equation of the first vector handed in (0-based)
    int32_t balance;
  } cases[] = {{"lowest four", 0, 0}, {"the lowest left out", 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingModel model;
    ErrorMessage.Clear();
    std::vector<double> X(size_t(4) * size_t(pr.neq), 0.0), lambda(4), errors(4);
    for (int32_t v = 0; v < 4; ++v) {
      X[size_t(c.first + v) * 4 + size_t(v)] = 1;
      lambda[size_t(v)] = pr.K[size_t(c.first + v)];
    }
    std::vector<double> K = pr.K;
    const int32_t balance = CheckEigenpairs(model, K.data(), nullptr, 2, 1e-8, errors.data(), 1, 4, 2, pr.neq,
                                            X.data(), lambda.data(), pr.address.data(), pr.B.data(), nullptr);
    EXPECT_EQ(ErrorMessage.Code, 0);
    EXPECT_EQ(balance, c.balance);
  }
}

TEST(SubspaceIteration, SturmBalanceCountsMissedEigenvalues) {
  // Vectors 2 and 3 of a diagonal problem handed in as if they were the
  // lowest: eigenvalue 1 lies below the shift and was not found.
  Problem pr = Diagonal({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1});
  test::RecordingModel model;
  ErrorMessage.Clear();
  std::vector<double> X = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0};  // 2 vectors, equation by equation
  std::vector<double> lambda = {2, 3}, errors(2);
  std::vector<double> K = pr.K;
  int32_t balance = CheckEigenpairs(model, K.data(), nullptr, 2, 1e-8, errors.data(), 1, 2, 2, 5,
                                    X.data(), lambda.data(), pr.address.data(), pr.B.data(), nullptr);
  EXPECT_EQ(balance, -1);
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_NEAR(errors[0], 0.0, 1e-15);
  EXPECT_NEAR(errors[1], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(K[0], 1 - 3.03);  // shifted by 1.01 times the highest found
}

TEST(SubspaceIteration, BothFactorPathsGiveTheSameEigenpairsAndSturmBalance) {
  // The whole order of a modal run with the decompositions and solutions
  // of one system: for the chains all pairs converge and the balance is
  // positive; the diagonal problem is handed vectors that miss its lowest
  // eigenvalue, which the balance must count on either path.
  struct Case {
    const char* name;
    Problem problem;
    int32_t q, p;
    std::vector<double> missing;  // eigenvector estimates handed in; empty: iterate
  } cases[] = {
      {"lumped chain", Chain(40, 10, 1, false), 8, 4, {}},
      {"consistent chain", Chain(40, 10, 1, true), 8, 4, {}},
      {"missed eigenvalue", Diagonal({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}), 2, 2, {0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Problem& pr = c.problem;
    Outcome on[2];
    for (const TFactorPath path : {TFactorPath::Profile, TFactorPath::Supernodal}) {
      test::RecordingModel model;
      ErrorMessage.Clear();
      TEquilibrium system(model, pr.neq, 1);
      system.ColumnAddress = pr.address;
      system.SupernodalAllowed = true;
      TEquilibrium::ForcedPath = &path;
      Outcome& o = on[path == TFactorPath::Supernodal];
      o.lambda.assign(size_t(c.q), 0.0);
      o.errors.assign(size_t(c.q), 0.0);
      std::vector<double> K = pr.K;
      const int32_t* ca = pr.address.data();
      if (c.missing.empty()) {
        o.X.assign(size_t(c.q) * size_t(pr.neq), 0.0);
        ASSERT_TRUE(StartVectors(model, K.data(), nullptr, pr.bKind, c.q, c.p, pr.neq, o.X.data(), ca,
                                 pr.B.data(), nullptr));
        EXPECT_GT(system.Decompose(K.data(), nullptr), 0);
        SubspaceIteration(model, K.data(), nullptr, o.iterations, 1e-10, o.converged, 60, pr.bKind, c.q, c.p,
                          pr.neq, o.lambda.data(), o.X.data(), ca, pr.B.data(), nullptr, &system);
        K = pr.K;
      } else {
        o.X = c.missing;
        o.lambda = {2, 3};
        o.converged = 2;
      }
      o.balance = CheckEigenpairs(model, K.data(), nullptr, o.converged, 1e-10, o.errors.data(), pr.bKind, c.q,
                                  c.p, pr.neq, o.X.data(), o.lambda.data(), ca, pr.B.data(), nullptr, &system);
      EXPECT_EQ(system.Supernodal() != nullptr, path == TFactorPath::Supernodal);
      TEquilibrium::ForcedPath = nullptr;
      o.code = ErrorMessage.Code;
      ErrorMessage.Clear();
    }
    EXPECT_EQ(on[0].code, 0);
    EXPECT_EQ(on[1].code, 0);
    EXPECT_EQ(on[1].balance, on[0].balance);
    EXPECT_EQ(on[0].balance, c.missing.empty() ? 0 : -1);  // negative pivots beyond those found
    EXPECT_EQ(on[1].iterations, on[0].iterations);
    EXPECT_EQ(on[1].converged, on[0].converged);
    for (int32_t i = 0; i < c.q; ++i)
      EXPECT_NEAR(on[1].lambda[size_t(i)], on[0].lambda[size_t(i)], 1e-10 * std::fabs(on[0].lambda[size_t(i)]));
  }
}

TEST(SubspaceIteration, AGivenSparseLayoutGivesTheRunOfTheProfileTakenToItAtEachDecomposition) {
  // K handed over in the sparse layout of its own pattern (as a grid's
  // matrices are) is the very matrix that the supernodal path makes of the
  // profile at each decomposition: the start vectors read its diagonal,
  // the shifts of the Sturm check change it and the first decomposition
  // analyses it, so the run must come out to the bit as from the profile
  // (but for the error estimates' products).
  struct Case {
    const char* name;
    Problem problem;
    int32_t q, p;
    std::vector<double> missing;  // eigenvector estimates handed in; empty: iterate
  } cases[] = {
      {"lumped chain", Chain(40, 10, 1, false), 8, 4, {}},
      {"missed eigenvalue", Diagonal({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}), 2, 2, {0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
  };
  const TFactorPath supernodal = TFactorPath::Supernodal;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Problem& pr = c.problem;
    const TSymmetricMatrix sparseK = SymmetricFromProfile(pr.K.data(), pr.address.data(), pr.neq);
    Outcome on[2];
    for (const bool given : {false, true}) {
      test::RecordingModel model;
      ErrorMessage.Clear();
      TEquilibrium system(model, pr.neq, 1);
      system.ColumnAddress = pr.address;
      system.SupernodalAllowed = true;
      TEquilibrium::ForcedPath = &supernodal;
      if (given) {
        auto pattern = std::make_unique<TSymmetricMatrix>();
        pattern->N = sparseK.N;
        pattern->Start = sparseK.Start;
        pattern->Row = sparseK.Row;
        system.UseSparsePattern(std::move(pattern));
      }
      EXPECT_EQ(system.SparseLayout(), given);
      const std::vector<double>& assembled = given ? sparseK.Value : pr.K;
      Outcome& o = on[given];
      o.lambda.assign(size_t(c.q), 0.0);
      o.errors.assign(size_t(c.q), 0.0);
      std::vector<double> K = assembled;
      const int32_t* ca = pr.address.data();
      if (c.missing.empty()) {
        o.X.assign(size_t(c.q) * size_t(pr.neq), 0.0);
        ASSERT_TRUE(StartVectors(model, K.data(), nullptr, pr.bKind, c.q, c.p, pr.neq, o.X.data(), ca,
                                 pr.B.data(), nullptr, &system));
        EXPECT_EQ(system.Decompose(K.data(), nullptr), pr.neq + 1);
        SubspaceIteration(model, K.data(), nullptr, o.iterations, 1e-10, o.converged, 60, pr.bKind, c.q, c.p,
                          pr.neq, o.lambda.data(), o.X.data(), ca, pr.B.data(), nullptr, &system);
        K = assembled;
      } else {
        o.X = c.missing;
        o.lambda = {2, 3};
        o.converged = 2;
      }
      o.balance = CheckEigenpairs(model, K.data(), nullptr, o.converged, 1e-10, o.errors.data(), pr.bKind, c.q,
                                  c.p, pr.neq, o.X.data(), o.lambda.data(), ca, pr.B.data(), nullptr, &system);
      EXPECT_NE(system.Supernodal(), nullptr);
      TEquilibrium::ForcedPath = nullptr;
      o.code = ErrorMessage.Code;
      ErrorMessage.Clear();
    }
    EXPECT_EQ(on[1].code, 0);
    EXPECT_EQ(on[1].balance, on[0].balance);
    EXPECT_EQ(on[1].balance, c.missing.empty() ? 0 : -1);
    EXPECT_EQ(on[1].iterations, on[0].iterations);
    EXPECT_EQ(on[1].converged, on[0].converged);
    EXPECT_EQ(on[1].lambda, on[0].lambda);
    EXPECT_EQ(on[1].X, on[0].X);
    // K phi is a product in the matrix's own layout, its sums in another
    // order: the relative residuals differ by the rounding of its terms.
    for (int32_t i = 0; i < c.q; ++i) EXPECT_NEAR(on[1].errors[size_t(i)], on[0].errors[size_t(i)], 1e-12);
  }
}

// A membrane of nx x ny free nodes between fixed edges, springs kx along
// x and ky along y, unit lumped masses, numbered along x: K in profile
// form (each column reaches nx rows up).
Problem Membrane(int32_t nx, int32_t ny, double kx, double ky) {
  Problem p;
  p.neq = nx * ny;
  p.address.assign(size_t(p.neq) + 2, 0);
  p.address[1] = 1;
  for (int32_t j = 1; j <= p.neq; ++j) p.address[j + 1] = p.address[j] + std::min(j, nx + 1);
  p.K.assign(size_t(p.address[p.neq + 1] - 1), 0.0);
  for (int32_t j = 1; j <= p.neq; ++j) {
    const int32_t x = (j - 1) % nx;
    p.K[size_t(p.address[j] - 1)] = 2 * kx + 2 * ky;
    if (x > 0) p.K[size_t(p.address[j])] = -kx;                   // the node before along x
    if (j > nx) p.K[size_t(p.address[j] - 1 + nx)] = -ky;         // the node before along y
  }
  p.B.assign(size_t(p.neq), 1.0);
  return p;
}

// Its eigenvalues, increasing.
std::vector<double> MembraneEigenvalues(int32_t nx, int32_t ny, double kx, double ky) {
  std::vector<double> l;
  for (int32_t i = 1; i <= nx; ++i)
    for (int32_t j = 1; j <= ny; ++j)
      l.push_back(2 * kx * (1 - std::cos(i * std::numbers::pi / (nx + 1))) +
                  2 * ky * (1 - std::cos(j * std::numbers::pi / (ny + 1))));
  std::sort(l.begin(), l.end());
  return l;
}

TEST(SubspaceIteration, ManyVectorsOnNarrowSupernodesTakeTheShiftPastTheLockedOnes) {
  // A membrane's factor has narrow supernodes: an iteration of its 18
  // vectors gathers and scatters them at every row of their blocks, which
  // makes a decomposition cheap against the iterations a shift saves.
  // Once leading modes are locked the
  // iteration goes on shifted past them (as the analyses shift: K assembled
  // afresh), in fewer iterations than unshifted, to the same, closed-form
  // eigenvalues.
  struct Case {
    int32_t nx, ny, p;
  } cases[] = {{30, 37, 10}, {50, 57, 10}};
  const TFactorPath supernodal = TFactorPath::Supernodal;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny);
    const Problem pr = Membrane(c.nx, c.ny, 1, 1.37);
    const std::vector<double> exact = MembraneEigenvalues(c.nx, c.ny, 1, 1.37);
    const int32_t q = std::min(2 * c.p, c.p + 8);
    Outcome on[2];
    std::vector<double> mus;
    for (const bool shifted : {false, true}) {
      test::RecordingModel model;
      ErrorMessage.Clear();
      TEquilibrium system(model, pr.neq, 1);
      system.ColumnAddress = pr.address;
      system.SupernodalAllowed = true;
      TEquilibrium::ForcedPath = &supernodal;
      std::vector<double> K = pr.K;
      auto shift = [&](double mu) {
        mus.push_back(mu);
        K = pr.K;
        ShiftStiffness(K.data(), nullptr, mu, pr.bKind, pr.neq, pr.address.data(), pr.B.data(), nullptr, &system);
        return system.Decompose(K.data(), nullptr);
      };
      Outcome& o = on[shifted];
      o.lambda.assign(size_t(q), 0.0);
      o.X.assign(size_t(q) * size_t(pr.neq), 0.0);
      ASSERT_TRUE(StartVectors(model, K.data(), nullptr, pr.bKind, q, c.p, pr.neq, o.X.data(), pr.address.data(),
                               pr.B.data(), nullptr, &system, true));
      EXPECT_EQ(system.Decompose(K.data(), nullptr), pr.neq + 1);
      SubspaceIteration(model, K.data(), nullptr, o.iterations, 1e-10, o.converged, 100, pr.bKind, q, c.p, pr.neq,
                        o.lambda.data(), o.X.data(), pr.address.data(), pr.B.data(), nullptr, &system,
                        shifted ? TStiffnessShift(shift) : TStiffnessShift());
      TEquilibrium::ForcedPath = nullptr;
      o.code = ErrorMessage.Code;
      ErrorMessage.Clear();
      ASSERT_EQ(o.code, 0);
      ASSERT_GE(o.converged, c.p);
      for (int32_t i = 0; i < c.p; ++i)
        EXPECT_NEAR(o.lambda[size_t(i)], exact[size_t(i)], 1e-9 * exact[size_t(i)]) << (shifted ? "shifted " : "") << i;
    }
    // Past the lowest, below the highest wanted, at none of them.
    ASSERT_FALSE(mus.empty());
    for (const double mu : mus) {
      EXPECT_GT(mu, exact[0]);
      EXPECT_LT(mu, exact[size_t(c.p - 1)]);
      for (int32_t i = 0; i < c.p; ++i) EXPECT_GT(std::fabs(mu - exact[size_t(i)]), 1e-6 * exact[size_t(i)]) << mu;
    }
    EXPECT_LT(on[1].iterations, on[0].iterations);
  }
}

TEST(SubspaceIteration, ASubspaceCarriedWiderGivesTheCallerItsOwnCountOfTheLowestModes) {
  // On the supernodal path the iteration may carry more vectors than the
  // caller's subspace; the caller still gets its q values and vectors, the
  // lowest in order, the wanted ones converged to the closed form, a
  // converged count within its subspace, nothing written past its arrays,
  // and a Sturm balance that finds none missing.
  // The diagonal problem's eight lowest eigenvalues lie far below the rest:
  // eight vectors converge all at once, more than the caller's subspace
  // holds.
  std::vector<double> ranks(30);
  for (size_t i = 0; i < ranks.size(); ++i) ranks[i] = double(i + 1) * (i < 8 ? 1.0 : 1e8);
  struct Case {
    const char* name;
    Problem problem;
    std::vector<double> exact;
    int32_t p, q;
  } cases[] = {
      {"membrane 8 x 9", Membrane(8, 9, 1, 1.37), MembraneEigenvalues(8, 9, 1, 1.37), 4, 10},
      {"membrane 12 x 13", Membrane(12, 13, 1, 1.37), MembraneEigenvalues(12, 13, 1, 1.37), 4, 10},
      {"membrane 20 x 23", Membrane(20, 23, 1, 1.37), MembraneEigenvalues(20, 23, 1, 1.37), 8, 16},
      {"membrane 30 x 37", Membrane(30, 37, 1, 1.37), MembraneEigenvalues(30, 37, 1, 1.37), 10, 18},
      {"diagonal", Diagonal(ranks, std::vector<double>(ranks.size(), 1.0)), ranks, 2, 4},
  };
  const TFactorPath supernodal = TFactorPath::Supernodal;
  constexpr double kGuard = 12345.0;
  constexpr size_t kGuardCount = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.q << " vectors");
    const Problem& pr = c.problem;
    const std::vector<double>& exact = c.exact;
    const size_t setSize = size_t(c.q) * size_t(pr.neq);
    test::RecordingModel model;
    ErrorMessage.Clear();
    TEquilibrium system(model, pr.neq, 1);
    system.ColumnAddress = pr.address;
    system.SupernodalAllowed = true;
    TEquilibrium::ForcedPath = &supernodal;
    std::vector<double> K = pr.K;
    auto shift = [&](double mu) {
      K = pr.K;
      ShiftStiffness(K.data(), nullptr, mu, pr.bKind, pr.neq, pr.address.data(), pr.B.data(), nullptr, &system);
      return system.Decompose(K.data(), nullptr);
    };
    std::vector<double> X(setSize + kGuardCount, kGuard), lambda(size_t(c.q) + kGuardCount, kGuard);
    std::vector<double> errors(size_t(c.q), 0.0);
    ASSERT_TRUE(StartVectors(model, K.data(), nullptr, pr.bKind, c.q, c.p, pr.neq, X.data(), pr.address.data(),
                             pr.B.data(), nullptr, &system, true));
    EXPECT_EQ(system.Decompose(K.data(), nullptr), pr.neq + 1);
    int32_t iterations = 0, converged = 0;
    SubspaceIteration(model, K.data(), nullptr, iterations, 1e-10, converged, 100, pr.bKind, c.q, c.p, pr.neq,
                      lambda.data(), X.data(), pr.address.data(), pr.B.data(), nullptr, &system, shift);
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_GE(converged, c.p);
    EXPECT_LE(converged, c.q);
    for (size_t g = 0; g < kGuardCount; ++g) {
      EXPECT_EQ(X[setSize + g], kGuard);
      EXPECT_EQ(lambda[size_t(c.q) + g], kGuard);
    }
    // Each value of a subspace lies at or above the eigenvalue of its rank.
    for (int32_t i = 0; i < c.q; ++i) {
      EXPECT_GE(lambda[size_t(i)], exact[size_t(i)] * (1 - 1e-12)) << i;
      if (i > 0) {
        EXPECT_GE(lambda[size_t(i)], lambda[size_t(i - 1)]) << i;
      }
    }
    for (int32_t i = 0; i < c.p; ++i) EXPECT_NEAR(lambda[size_t(i)], exact[size_t(i)], 1e-9 * exact[size_t(i)]) << i;
    K = pr.K;
    const int32_t balance = CheckEigenpairs(model, K.data(), nullptr, converged, 1e-10, errors.data(), pr.bKind, c.q,
                                            c.p, pr.neq, X.data(), lambda.data(), pr.address.data(), pr.B.data(),
                                            nullptr, &system);
    TEquilibrium::ForcedPath = nullptr;
    EXPECT_EQ(ErrorMessage.Code, 0);
    EXPECT_GE(balance, 0);
    for (int32_t i = 0; i < c.p; ++i) EXPECT_LT(errors[size_t(i)], 1e-4) << i;
    ErrorMessage.Clear();
  }
}

TEST(SubspaceIteration, ShiftIsSmallWhenNoPositiveEigenvalueWasFound) {
  struct Case {
    std::vector<double> lambda;
  } cases[] = {{{-1, -2}}, {{0, 0}}};
  for (const Case& c : cases) {
    Problem pr = Diagonal({1, 2, 3, 4}, {-1, -1, -1, -1});
    test::RecordingModel model;
    ErrorMessage.Clear();
    std::vector<double> X = {1, 0, 0, 1, 0, 0, 0, 0};
    std::vector<double> lambda = c.lambda, errors(2);
    std::vector<double> K = pr.K;
    CheckEigenpairs(model, K.data(), nullptr, 2, 1e-8, errors.data(), 1, 2, 2, 4, X.data(),
                    lambda.data(), pr.address.data(), pr.B.data(), nullptr);
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(K[size_t(i)], pr.K[size_t(i)] + 0.01);
    if (c.lambda[0] == 0) {
      EXPECT_EQ(errors[0], 1.0);  // no estimate for a zero eigenvalue
    }
  }
  ErrorMessage.Clear();
}

TEST(SubspaceIteration, StopEndsWithoutResults) {
  Problem pr = Chain(30, 10, 1, false);
  for (int stopAfter : {0, 1, 5, 40}) {
    test::RecordingModel model;
    std::vector<double> X(size_t(6) * 30);
    ASSERT_TRUE(StartVectors(model, pr.K.data(), nullptr, 1, 6, 3, 30, X.data(),
                             pr.address.data(), pr.B.data(), nullptr));
    std::vector<double> K = pr.K;
    TBlockSolver(model, pr.address.data(), 30, K.data()).Decompose(K.data(), nullptr);
    model.stopAfter = stopAfter;
    std::vector<double> lambda(6, -1.0);
    int32_t iterations = -1, converged = -1;
    SubspaceIteration(model, K.data(), nullptr, iterations, 1e-12, converged, 50, 1, 6, 3, 30,
                      lambda.data(), X.data(), pr.address.data(), pr.B.data(), nullptr);
    EXPECT_EQ(iterations, -1) << stopAfter;
    EXPECT_EQ(converged, -1);
    EXPECT_EQ(lambda[0], -1.0);
  }
}

TEST(GeneralizedJacobi, SolvesTheProjectedPairOrFailsAfterItsSweeps) {
  const double A0[9] = {4, 1, 0.5, 1, 3, 0.2, 0.5, 0.2, 2};
  const double C0[9] = {2, 0.3, 0.1, 0.3, 1, 0.05, 0.1, 0.05, 1.5};
  test::RecordingModel model;
  {
    ErrorMessage.Clear();
    double A[9], C[9], Q[9], lambda[3];
    std::copy(A0, A0 + 9, A), std::copy(C0, C0 + 9, C);
    GeneralizedJacobi(model, A, C, 50, Q, lambda, 3);
    ASSERT_EQ(ErrorMessage.Code, 0);
    for (int i = 0; i < 3; ++i) {
      const double* v = Q + 3 * i;
      double cn = 0;
      for (int r = 0; r < 3; ++r) {
        double av = 0, cv = 0;
        for (int c = 0; c < 3; ++c) av += A0[3 * r + c] * v[c], cv += C0[3 * r + c] * v[c];
        EXPECT_NEAR(av, lambda[i] * cv, 1e-10) << i;
        cn += v[r] * cv;
      }
      EXPECT_NEAR(cn, 1.0, 1e-12);
    }
  }
  struct Case {
    int32_t sweeps;
    double poison;
  } failures[] = {{0, 0}, {50, std::nan("")}};
  for (const Case& f : failures) {
    ErrorMessage.Clear();
    double A[9], C[9], Q[9], lambda[3];
    std::copy(A0, A0 + 9, A), std::copy(C0, C0 + 9, C);
    A[1] = A[3] = A[1] + f.poison;
    GeneralizedJacobi(model, A, C, f.sweeps, Q, lambda, 3);
    EXPECT_EQ(ErrorMessage.Code, kErrJacobiSweeps);
  }
  ErrorMessage.Clear();
}

}  // namespace
}  // namespace solver
