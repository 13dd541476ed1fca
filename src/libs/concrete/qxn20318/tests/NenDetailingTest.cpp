// Detailing rules of the Dutch code worked by hand from clauses 9.1 (minimum
// dimensions), 9.2 with Table 44 (cover), 9.10 (clear spacing) and 7.3.4.1
// (initial eccentricity); every row states its clause. Sizes, lengths and
// forces that are not usable numbers give result 0, never a verdict of
// success.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/NenDetailing.h"

namespace {

// Outputs are preset to this value. No size, cover, spacing or eccentricity can be negative, so
// finding -7 afterwards proves that the function left the output alone, and finding 0 proves that
// it wrote one.
constexpr double kUntouchedNen = -7.0;
const double kNanNen = std::numeric_limits<double>::quiet_NaN();
const double kInfNen = std::numeric_limits<double>::infinity();

// Slabs and walls are judged on t1, beams (kinds 0 and 4) on t2 and columns on both; the minimum
// that does not apply is written as 0. The f3 slab rule adds span / 20 to 20: 1000 gives 70, and
// 400 gives 40, which is raised to 50. Being too thin is reported through status 1, while the
// function's result stays 1 because the check itself succeeded.
TEST(NenMinimumDimensions, ByMemberKindAndFlags) {
  struct Row {
    const char* clause;
    int32_t kind;
    double t1, t2, span;
    int32_t f1, f3, f4;
    double diameter;
    double minimum1, minimum2;
    int32_t status;
  } rows[] = {
      {"9.1.1 slab, f3, l 1000: max(20 + 50, 50)", 1, 70, 0, 1000, 0, 1, 0, 10, 70, 0, 0},
      {"9.1.1 slab, f3, l 1200 is not below 1200: 80", 1, 79, 0, 1200, 0, 1, 0, 10, 80, 0, 1},
      {"9.1.1 slab, f3, l 400: at least 50", 1, 50, 0, 400, 0, 1, 0, 10, 50, 0, 0},
      {"9.1.1 slab, 2.5 * 40 over 80", 1, 100, 0, 500, 0, 0, 0, 40, 100, 0, 0},
      {"9.1.6 column, f3: t2 149.9 below 150", 2, 150, 149.9, 0, 0, 1, 0, 0, 150, 150, 1},
      {"9.1.6 column: both 200", 2, 200, 200, 0, 0, 0, 0, 0, 200, 200, 0},
      {"9.1.6 column: t1 199 below 200", 2, 199, 250, 0, 0, 0, 0, 0, 200, 200, 1},
      {"9.1.4 wall, f4 and f3: 100", 3, 100, 0, 0, 0, 1, 1, 10, 100, 0, 0},
      {"9.1.4 wall, f4 without f3: 120", 3, 110, 0, 0, 0, 0, 1, 10, 120, 0, 1},
      {"9.1.5 beam (kind 0), f3 and f1: 70 judged on t2", 0, 0, 70, 0, 1, 1, 0, 10, 0, 70, 0},
      {"9.1.5 beam (kind 4), f3 without f1: 80", 4, 0, 75, 0, 0, 1, 0, 10, 0, 80, 1},
      {"9.1.5 beam, no flags: 100, 2.5 * 50 governs", 0, 0, 130, 0, 0, 0, 0, 50, 0, 125, 0},
  };
  for (const Row& r : rows) {
    double m1 = kUntouchedNen, m2 = kUntouchedNen;
    int32_t status = -1;
    // The kind goes in between f1 and f3, which is not the order of the row's fields.
    EXPECT_EQ(NEN6720_9_1(nullptr, r.t1, r.t2, r.span, r.f1, r.kind, r.f3, r.f4, r.diameter, &m1, &m2, &status), 1)
        << r.clause;
    EXPECT_DOUBLE_EQ(m1, r.minimum1) << r.clause;
    EXPECT_DOUBLE_EQ(m2, r.minimum2) << r.clause;
    EXPECT_EQ(status, r.status) << r.clause;
  }
}

// A refusal differs from a failed check: the result is 0 and neither the minimum nor the status is
// written, so a caller must look at the result before reading either.
TEST(NenMinimumDimensions, UnknownKindOrUnusableSizeIsRefused) {
  struct Row {
    const char* what;
    int32_t kind;
    double t1, t2, diameter;
  } rows[] = {
      {"kind 5", 5, 100, 100, 10},       {"kind -1", -1, 100, 100, 10},
      {"slab t1 NaN", 1, kNanNen, 100, 10}, {"wall negative diameter", 3, 100, 100, -10},
      {"column t2 infinite", 2, 200, kInfNen, 10}, {"beam t2 NaN", 0, 100, kNanNen, 10},
  };
  for (const Row& r : rows) {
    double m1 = kUntouchedNen, m2 = kUntouchedNen;
    int32_t status = -1;
    EXPECT_EQ(NEN6720_9_1(nullptr, r.t1, r.t2, 1000, 0, r.kind, 0, 0, r.diameter, &m1, &m2, &status), 0) << r.what;
    EXPECT_EQ(m1, kUntouchedNen) << r.what;
    EXPECT_EQ(status, -1) << r.what;
  }
  // The clause reached directly does not accept what it cannot judge.
  double m1 = kUntouchedNen, m2 = kUntouchedNen;
  // Status starts at 0 here, not -1, so the 1 expected below can only come from the call. A NaN
  // size must end up as not satisfying the clause, since comparing with NaN is false whichever way
  // round it is done.
  int32_t status = 0;
  NEN6720_9_1_1(nullptr, kNanNen, 0, 1000, 1, 10, &m1, &m2, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(m1, kUntouchedNen);
  status = 0;
  NEN6720_9_1_6(nullptr, 200, kNanNen, 0, &m1, &m2, &status);
  EXPECT_EQ(status, 1);
}

// The table value already includes the surcharges for a, b and D; the cover then takes 5 off for
// c, applies the floor of the key and compares with the bar and G. For class 4, key 5 the
// candidates are 35, 2/3 · 60 = 40 and 1.5 · 32 = 48, so 48 governs. A diameter of 12 counts once,
// whereas 25 already counts 1.5 times, giving 37.5.
TEST(NenCover, Table44AndClause) {
  struct Row {
    const char* clause;
    int32_t envClass, key, flagA, flagB;
    double sizeD, diameter, sizeG;
    int32_t flagC;
    double table, cover;
  } rows[] = {
      {"9.2 class 1, key 1: 15, then max(15, 12)", 1, 1, 0, 1, 32, 12, 0, 0, 15, 15},
      {"9.2 key 2, class 1: 30 - 5 for c, floor of key 2 gives 30", 1, 2, 0, 1, 32, 10, 0, 1, 30, 30},
      {"9.2 class 2, key 0: 30 + 5 (a) + 5 (b 0) + 5 (D 16); 45 - 5 for c", 2, 0, 1, 0, 16, 12, 0, 1, 45, 40},
      {"9.2 class 4, key 5: 35, c not below class 3; 2/3 * 60; 1.5 * 32", 4, 5, 0, 1, 32, 32, 60, 1, 35, 48},
      {"9.2 class 3, key 3: 30, then 1.5 * 25 from diameter 25", 3, 3, 0, 1, 32, 25, 0, 0, 30, 37.5},
      {"9.2 class 1, key 0: 25 - 5, floor of key 0 gives 25", 1, 0, 0, 1, 32, 12, 0, 1, 25, 25},
      {"9.2 class 5, key 4: 35, 2/3 * 60 = 40", 5, 4, 0, 1, 32, 10, 60, 0, 35, 40},
  };
  // Both functions get the same row, so a wrong cover can be traced either to its table value or
  // to the steps after it.
  for (const Row& r : rows) {
    double table = kUntouchedNen, cover = kUntouchedNen;
    EXPECT_EQ(NEN6720_9_2_T_44(nullptr, r.envClass, r.key, r.flagA, r.flagB, r.sizeD, &table), 1) << r.clause;
    EXPECT_DOUBLE_EQ(table, r.table) << r.clause;
    EXPECT_EQ(NEN6720_9_2(nullptr, r.envClass, r.key, r.flagA, r.flagB, r.sizeD, r.diameter, r.sizeG, r.flagC,
                          &cover),
              1)
        << r.clause;
    EXPECT_NEAR(cover, r.cover, 1.0e-12) << r.clause;
  }
}

// Unlike the minimum dimensions, a refused cover is overwritten with 0.0. The preset of -7 makes
// sure that this zero was really written.
TEST(NenCover, NoTableValueOrUnusableSizeGivesZero) {
  struct Row {
    const char* what;
    int32_t envClass, key;
    double sizeD, diameter, sizeG;
  } rows[] = {
      {"class 0", 0, 1, 32, 12, 0},         {"class 6", 6, 1, 32, 12, 0},
      {"key 6", 1, 6, 32, 12, 0},           {"key -1", 1, -1, 32, 12, 0},
      {"D NaN", 1, 1, kNanNen, 12, 0},      {"negative diameter", 1, 1, 32, -12, 0},
      {"G infinite", 1, 1, 32, 12, kInfNen},
  };
  for (const Row& r : rows) {
    double cover = kUntouchedNen;
    EXPECT_EQ(NEN6720_9_2(nullptr, r.envClass, r.key, 0, 1, r.sizeD, r.diameter, r.sizeG, 0, &cover), 0) << r.what;
    EXPECT_EQ(cover, 0.0) << r.what;
  }
  // The table reached directly keeps the same contract as the clause: result 0 together with a
  // zeroed value.
  double table = kUntouchedNen;
  EXPECT_EQ(NEN6720_9_2_T_44(nullptr, 6, 1, 0, 1, 32, &table), 0);
  EXPECT_EQ(table, 0.0);
}

// Without flags the spacing is the larger of 4/3 · d2 and a base chosen by kind: 50 for kind 3, 25
// for kind 1, 30 for kinds 0 and 5. With d2 = 32 the first term is 42.67, so it loses to 50 but
// beats 30. Setting g1 or g2 replaces that rule with another one, and setting both leaves no rule,
// so the result and the spacing are both 0, just as for unusable diameters.
TEST(NenClearSpacing, ByFlagsAndKind) {
  struct Row {
    const char* clause;
    int32_t kind;
    double d1;
    int32_t g1, g2;
    double d2;
    int32_t result;
    double spacing;
  } rows[] = {
      {"9.10 kind 3: max(4/3 * 32, 50)", 3, 20, 0, 0, 32, 1, 50},
      {"9.10 kind 1: 25 over 4/3 * 16", 1, 20, 0, 0, 16, 1, 25},
      {"9.10 kind 0: 30", 0, 20, 0, 0, 16, 1, 30},
      {"9.10 kind 5: 30 below 4/3 * 32", 5, 20, 0, 0, 32, 1, 128.0 / 3.0},
      {"9.10 another kind: base 0", 6, 20, 0, 0, 16, 1, 64.0 / 3.0},
      {"9.10 kind above d1: base 25", 3, 2, 0, 0, 16, 1, 25},
      {"9.10 g1: max(2/3 * 32, max(20, 15))", 3, 20, 1, 0, 32, 1, 64.0 / 3.0},
      {"9.10 g1: at least 15", 3, 10, 1, 0, 12, 1, 15},
      {"9.10 g2: max(max(60 / 2, 25), 20)", 3, 60, 0, 1, 20, 1, 30},
      {"9.10 g2: d2 governs", 3, 20, 0, 1, 32, 1, 32},
      {"9.10 g1 and g2: no rule", 3, 20, 1, 1, 32, 0, 0},
      {"refused: d1 NaN", 3, kNanNen, 0, 0, 32, 0, 0},
      {"refused: negative d2", 3, 20, 1, 0, -32, 0, 0},
  };
  for (const Row& r : rows) {
    double spacing = kUntouchedNen;
    EXPECT_EQ(NEN6720_9_10(nullptr, r.kind, r.d1, r.g1, r.g2, r.d2, &spacing), r.result) << r.clause;
    EXPECT_NEAR(spacing, r.spacing, 1.0e-12) << r.clause;
  }
}

// For kinds 2 and 3, e0 is the larger of length / 300 and 10, and status 1014 is set when |M / N|
// does not exceed it. The limit is inclusive: 20000 / 1000 = 20 against 6000 / 300 = 20 still
// gives 1014, while 20.001 gives 0. With N = 0 there is no quotient to judge, so e0 is still
// delivered but the status stays 0.
TEST(NenInitialEccentricity, ColumnsAndWallsOnly) {
  struct Row {
    const char* clause;
    int32_t kind;
    double n, m, length;
    double e0;
    int32_t status;
  } rows[] = {
      {"7.3.4.1 column: |5000 / -1000| = 5 within max(3000 / 300, 10)", 2, -1000, 5000, 3000, 10, 1014},
      {"7.3.4.1 wall: e = 20 equals 6000 / 300", 3, -1000, 20000, 6000, 20, 1014},
      {"7.3.4.1 column: e = 20.001 exceeds 20", 2, -1000, 20001, 6000, 20, 0},
      {"7.3.4.1 column, no normal force: no verdict", 2, 0, 5000, 3000, 10, 0},
      {"7.3.4.1 column, short: at least 10", 2, 1000, 1000, 1500, 10, 1014},
      {"7.3.4.1 kind 4 whatever N and M", 4, -1000, 0, 3000, 0, 0},
      {"7.3.4.1 beam", 0, -1000, 0, 3000, 0, 0},
      {"7.3.4.1 slab", 1, -1000, 0, 3000, 0, 0},
  };
  for (const Row& r : rows) {
    double e0 = kUntouchedNen;
    int32_t status = -1;
    EXPECT_EQ(NEN6720_7_3_4_1(nullptr, &r.kind, r.n, r.m, r.length, &e0, &status), 1) << r.clause;
    EXPECT_DOUBLE_EQ(e0, r.e0) << r.clause;
    EXPECT_EQ(status, r.status) << r.clause;
  }

  // Refused input leaves e0 and the status as they were, in contrast with the cover and spacing
  // functions, which write a zero.
  struct Refused {
    const char* what;
    double n, m, length;
  } refused[] = {
      {"length NaN", -1000, 5000, kNanNen},
      {"negative length", -1000, 5000, -3000},
      {"infinite force", kInfNen, 5000, 3000},
      {"moment NaN", -1000, kNanNen, 3000},
  };
  // The function takes the kind by address, hence a named constant instead of a literal.
  const int32_t column = 2;
  for (const Refused& r : refused) {
    double e0 = kUntouchedNen;
    int32_t status = -1;
    EXPECT_EQ(NEN6720_7_3_4_1(nullptr, &column, r.n, r.m, r.length, &e0, &status), 0) << r.what;
    EXPECT_EQ(e0, kUntouchedNen) << r.what;
    EXPECT_EQ(status, -1) << r.what;
  }
  double e0 = kUntouchedNen;
  int32_t status = -1;
  // A null kind pointer has to be turned down with result 0 before it is read.
  EXPECT_EQ(NEN6720_7_3_4_1(nullptr, nullptr, -1000, 5000, 3000, &e0, &status), 0);
}

}  // namespace
