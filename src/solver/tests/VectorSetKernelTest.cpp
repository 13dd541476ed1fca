// Protects the products of vector sets that keep the eigensolver's active
// vectors B-orthogonal to its locked ones, and its projections of a
// diagonal B through its weights (and its overlaps likewise): every overlap and every
// subtraction lands on its own term for any widths (whole vector units,
// their rests and single doubles), for more equations than one run of the
// sums, on every vector unit and on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "solver/ProfileKernel.h"
#include "solver/VectorSetKernel.h"
#include "solver/WorkerPool.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

// Small whole numbers: every product and sum below is exact in doubles, so
// the expected terms hold to the bit whatever the order of the sums.
double XTerm(int32_t e, int32_t l) { return double((3 * e + 7 * l) % 5) - 2; }
double YTerm(int32_t e, int32_t v) { return double((5 * e + 3 * v + 1) % 7) - 3; }
double PTerm(int32_t l, int32_t v) { return double((l + 2 * v) % 3) - 1; }

struct Widths {
  int32_t neq, ldx, m, n;
};

// The locked count m of a subspace of ldx vectors, the n active ones.
const Widths kWidths[] = {
    {1, 1, 1, 1},      // one term of each
    {37, 12, 3, 9},    // a unit of 8 and a single rest
    {37, 30, 11, 19},  // two units, a narrower one and single rests; rows past a group of 8
    {4100, 58, 29, 29}, // equations past two runs of the overlap sums
    {300, 20, 20, 16},  // every vector of X taken
};

struct Case {
  const char* unit;
  Widths w;
};

std::vector<Case> Cases() {
  std::vector<Case> all;
  for (const char* unit : {"avx512f", "avx2", "sse2"})
    for (const Widths& w : kWidths) all.push_back({unit, w});
  return test::OnThisProcessor<Case>(all, [](const Case& c) { return c.unit; });
}

class VectorSetKernel : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(SelectKernel(GetParam().unit)); }
  void TearDown() override {
    SelectKernel("");
    ForcedThreadCount = 0;
    ForcedSharing = false;
  }
};

TEST_P(VectorSetKernel, OverlapsAndTheirSubtractionHitEveryTermOnAnyNumberOfThreads) {
  const Widths w = GetParam().w;
  std::vector<double> X(size_t(w.neq) * w.ldx), Y(size_t(w.neq) * w.n), P(size_t(w.m) * w.n);
  for (int32_t e = 0; e < w.neq; ++e) {
    for (int32_t l = 0; l < w.ldx; ++l) X[size_t(e) * w.ldx + l] = XTerm(e, l);
    for (int32_t v = 0; v < w.n; ++v) Y[size_t(e) * w.n + v] = YTerm(e, v);
  }
  for (int32_t l = 0; l < w.m; ++l)
    for (int32_t v = 0; v < w.n; ++v) P[size_t(l) * w.n + v] = PTerm(l, v);
  // P'(l, v) = sum over e of X(e, l) Y(e, v); Y'(e, v) = Y(e, v) - sum over
  // l of X(e, l) P(l, v), term by term.
  std::vector<double> overlap(P.size()), reduced(Y.size());
  for (int32_t l = 0; l < w.m; ++l)
    for (int32_t v = 0; v < w.n; ++v) {
      double s = 0;
      for (int32_t e = 0; e < w.neq; ++e) s += XTerm(e, l) * YTerm(e, v);
      overlap[size_t(l) * w.n + v] = s;
    }
  for (int32_t e = 0; e < w.neq; ++e)
    for (int32_t v = 0; v < w.n; ++v) {
      double s = YTerm(e, v);
      for (int32_t l = 0; l < w.m; ++l) s -= XTerm(e, l) * PTerm(l, v);
      reduced[size_t(e) * w.n + v] = s;
    }
  for (int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = true;
    std::vector<double> got(P.size(), -99.0), y = Y;
    ProjectCrossSets(X.data(), w.ldx, w.m, Y.data(), w.n, w.neq, got.data());
    EXPECT_EQ(got, overlap);
    SubtractProducts(X.data(), w.ldx, w.m, P.data(), w.n, w.neq, y.data());
    EXPECT_EQ(y, reduced);
  }
}

TEST_P(VectorSetKernel, ProjectionsAndTransformsHitEveryTermOnAnyNumberOfThreads) {
  // R(j, i) = sum over e of U(e, i) V(e, j) for i >= j, and X := X T on a
  // range of rows: every term of the upper triangle and of the rows in the
  // range lands once, for widths whose last register is a part, the rows
  // outside the range and the terms past the set left as they were.
  const Widths w = GetParam().w;
  const int32_t n = w.n;
  std::vector<double> U(size_t(w.neq) * n), V(U.size()), T(size_t(n) * n);
  for (int32_t e = 0; e < w.neq; ++e)
    for (int32_t v = 0; v < n; ++v) {
      U[size_t(e) * n + v] = YTerm(e, v);
      V[size_t(e) * n + v] = XTerm(e, v);
    }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) T[size_t(i) * n + j] = PTerm(i, j);
  std::vector<double> projection(size_t(n) * n, 0.0);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) {
      double s = 0;
      for (int32_t e = 0; e < w.neq; ++e) s += YTerm(e, i) * XTerm(e, j);
      projection[size_t(j) * n + i] = s;
    }
  // Rows first .. last - 1 of U (with one more row kept on each side, and a
  // term past the set) through T.
  const int32_t first = w.neq > 2 ? 1 : 0, last = w.neq > 2 ? w.neq - 1 : w.neq;
  std::vector<double> transformed(U.size() + 1, 4.0);
  std::copy(U.begin(), U.end(), transformed.begin());
  for (int32_t e = first; e < last; ++e)
    for (int32_t j = 0; j < n; ++j) {
      double s = 0;
      for (int32_t i = 0; i < n; ++i) s += YTerm(e, i) * PTerm(i, j);
      transformed[size_t(e) * n + j] = s;
    }
  for (int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = true;
    std::vector<double> got(size_t(n) * n, -99.0);
    ProjectSets(U.data(), V.data(), w.neq, n, got.data());
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) EXPECT_EQ(got[size_t(j) * n + i], projection[size_t(j) * n + i]) << j << " " << i;
    std::vector<double> x(U.size() + 1, 4.0);
    std::copy(U.begin(), U.end(), x.begin());
    TransformSet(x.data(), first, last, n, T.data());
    EXPECT_EQ(x, transformed);
  }
}

TEST_P(VectorSetKernel, WeightedProjectionsAreThoseOfTheScaledSetToTheBit) {
  // The subspace iteration projects B on its vectors through the diagonal
  // of B instead of forming B X: each term must round as the projection on
  // the set scaled first (terms that do round, unlike the whole numbers
  // above), the pair terms below the diagonal untouched.
  const Widths w = GetParam().w;
  const int32_t n = w.n;
  std::vector<double> U(size_t(w.neq) * n), d(size_t(w.neq)), scaled(U.size());
  for (int32_t e = 0; e < w.neq; ++e) {
    d[size_t(e)] = 1.0 / (1.0 + 0.37 * double(e % 11));
    for (int32_t v = 0; v < n; ++v) {
      const size_t t = size_t(e) * n + v;
      U[t] = 1.0 / (3.0 + double((7 * e + 5 * v) % 13)) - 0.1;
      scaled[t] = d[size_t(e)] * U[t];
    }
  }
  const size_t square = size_t(n) * n;
  std::vector<double> expected(square, -7.0), expectedOther(square, -7.0);
  for (int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = true;
    if (threads == 1) ProjectSets(U.data(), scaled.data(), w.neq, n, expected.data());
    std::vector<double> got(square, -7.0);
    ProjectWeightedSets(U.data(), d.data(), w.neq, n, got.data());
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i)
        EXPECT_EQ(0, std::memcmp(&got[size_t(j) * n + i], &expected[size_t(j) * n + i], sizeof(double)))
            << j << " " << i;
    // With the projections of another set on the same pass: each of both
    // as from its own function (the scaled set stands in for the other).
    if (threads == 1) ProjectSets(scaled.data(), U.data(), w.neq, n, expectedOther.data());
    std::vector<double> other(square, -7.0), weighted(square, -7.0);
    ProjectSetsAndWeighted(scaled.data(), U.data(), d.data(), w.neq, n, other.data(), weighted.data());
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) {
        const size_t t = size_t(j) * n + i;
        EXPECT_EQ(0, std::memcmp(&weighted[t], &expected[t], sizeof(double))) << j << " " << i;
        EXPECT_EQ(0, std::memcmp(&other[t], &expectedOther[t], sizeof(double))) << j << " " << i;
      }
  }
}

TEST_P(VectorSetKernel, WeightedOverlapsAreThoseOfTheScaledSetToTheBit) {
  // The deflation takes its overlaps with the locked vectors through the
  // diagonal of B instead of forming B A: each must round as the overlap
  // with the set scaled first (terms that do round).
  const Widths w = GetParam().w;
  std::vector<double> X(size_t(w.neq) * w.ldx), Y(size_t(w.neq) * w.n), d(size_t(w.neq)), scaled(Y.size());
  for (int32_t e = 0; e < w.neq; ++e) {
    d[size_t(e)] = 1.0 / (1.0 + 0.37 * double(e % 11));
    for (int32_t l = 0; l < w.ldx; ++l) X[size_t(e) * w.ldx + l] = 1.0 / (2.0 + double((5 * e + 3 * l) % 17)) - 0.2;
    for (int32_t v = 0; v < w.n; ++v) {
      const size_t t = size_t(e) * w.n + v;
      Y[t] = 1.0 / (3.0 + double((7 * e + 5 * v) % 13)) - 0.1;
      scaled[t] = d[size_t(e)] * Y[t];
    }
  }
  std::vector<double> expected(size_t(w.m) * w.n, -7.0);
  for (int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = true;
    if (threads == 1) ProjectCrossSets(X.data(), w.ldx, w.m, scaled.data(), w.n, w.neq, expected.data());
    std::vector<double> got(expected.size(), -7.0);
    ProjectWeightedCrossSets(X.data(), w.ldx, w.m, d.data(), Y.data(), w.n, w.neq, got.data());
    EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)));
  }
}

TEST_P(VectorSetKernel, ScaledSetsTakeEveryTermOnce) {
  // B X for a diagonal B, in whole vector units and their rests: each term
  // the one product, none left or written twice, the set's neighbours kept.
  const Widths w = GetParam().w;
  std::vector<double> X(size_t(w.neq) * w.n), d(size_t(w.neq)), expected(X.size() + 2, -5.0);
  for (int32_t e = 0; e < w.neq; ++e) {
    d[size_t(e)] = 1.0 / (1.0 + 0.37 * double(e % 11));
    for (int32_t v = 0; v < w.n; ++v) {
      X[size_t(e) * w.n + v] = 1.0 / (3.0 + double((7 * e + 5 * v) % 13)) - 0.1;
      expected[1 + size_t(e) * w.n + v] = d[size_t(e)] * X[size_t(e) * w.n + v];
    }
  }
  for (int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    ForcedSharing = true;
    std::vector<double> got(X.size() + 2, -5.0);
    ScaleSet(d.data(), w.neq, w.n, X.data(), got.data() + 1);
    EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)));
  }
}

// On the widest unit a set's vectors past its whole registers round as
// those in them: each term of a product of sets is the one the same
// vectors give in a set of whole registers (the set padded with zero
// vectors, whose terms add nothing), so that a term does not change with
// the number of vectors beside it.
TEST(VectorSetKernelChains, VectorsPastTheWholeRegistersRoundAsThoseInThem) {
  if (!SelectKernel("avx512f")) GTEST_SKIP() << "no 512-bit unit";
  const int32_t neq = 300, ldx = 36, m = 7;
  for (const int32_t n : {1, 5, 9, 10, 13, 17, 18, 19, 23, 29}) {
    SCOPED_TRACE(n);
    const int32_t w = (n + 7) / 8 * 8;  // the padded width
    // Terms that round; the padded sets hold the same ones in their first
    // n vectors and zeros beyond.
    std::vector<double> U(size_t(neq) * n), V(U.size()), T(size_t(n) * n), P(size_t(m) * n), X(size_t(neq) * ldx);
    std::vector<double> Uw(size_t(neq) * w, 0.0), Vw(Uw.size(), 0.0), Tw(size_t(w) * w, 0.0), Pw(size_t(m) * w, 0.0);
    for (int32_t e = 0; e < neq; ++e)
      for (int32_t v = 0; v < n; ++v) {
        Uw[size_t(e) * w + v] = U[size_t(e) * n + v] = 1.0 / (3.0 + double((7 * e + 5 * v) % 13)) - 0.1;
        Vw[size_t(e) * w + v] = V[size_t(e) * n + v] = 1.0 / (2.0 + double((5 * e + 3 * v) % 17)) - 0.2;
      }
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) Tw[size_t(i) * w + j] = T[size_t(i) * n + j] = 1.0 / (1.0 + double((i + 3 * j) % 7)) - 0.3;
    for (int32_t l = 0; l < m; ++l)
      for (int32_t v = 0; v < n; ++v) Pw[size_t(l) * w + v] = P[size_t(l) * n + v] = 1.0 / (4.0 + double((l + v) % 5)) - 0.2;
    for (size_t t = 0; t < X.size(); ++t) X[t] = 1.0 / (5.0 + double(t % 11)) - 0.1;
    std::vector<double> R(size_t(n) * n), Rw(size_t(w) * w), C(P.size()), Cw(Pw.size());
    ProjectSets(U.data(), V.data(), neq, n, R.data());
    ProjectSets(Uw.data(), Vw.data(), neq, w, Rw.data());
    ProjectCrossSets(X.data(), ldx, m, U.data(), n, neq, C.data());
    ProjectCrossSets(X.data(), ldx, m, Uw.data(), w, neq, Cw.data());
    std::vector<double> x = U, xw = Uw, y = U, yw = Uw;
    TransformSet(x.data(), 0, neq, n, T.data());
    TransformSet(xw.data(), 0, neq, w, Tw.data());
    SubtractProducts(X.data(), ldx, m, P.data(), n, neq, y.data());
    SubtractProducts(X.data(), ldx, m, Pw.data(), w, neq, yw.data());
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j <= i; ++j)
        EXPECT_TRUE(same(R[size_t(j) * n + i], Rw[size_t(j) * w + i])) << "projection " << j << " " << i;
      for (int32_t l = 0; l < m; ++l)
        EXPECT_TRUE(same(C[size_t(l) * n + i], Cw[size_t(l) * w + i])) << "overlap " << l << " " << i;
      for (int32_t e = 0; e < neq; ++e) {
        EXPECT_TRUE(same(x[size_t(e) * n + i], xw[size_t(e) * w + i])) << "transform " << e << " " << i;
        EXPECT_TRUE(same(y[size_t(e) * n + i], yw[size_t(e) * w + i])) << "subtraction " << e << " " << i;
      }
    }
  }
  SelectKernel("");
}

INSTANTIATE_TEST_SUITE_P(Units, VectorSetKernel, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           const Widths& w = info.param.w;
                           return std::string(info.param.unit) + "_" + std::to_string(w.neq) + "eq_" +
                                  std::to_string(w.m) + "of" + std::to_string(w.ldx) + "_" + std::to_string(w.n);
                         });

}  // namespace
}  // namespace solver
