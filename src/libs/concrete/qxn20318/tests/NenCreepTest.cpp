// NEN 6720 creep (6.1.5) and shrinkage (6.1.6): each table at and between
// its rows and outside them, the products of the clauses with their bounds
// and lightweight factors, and 0.0 for bad input. Expected values are worked
// by hand from the tables.
#include "libs/concrete/qxn20318/NenCreep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The rows pin two kinds of lookup. Table 4 is a step table: 59.9 still gives 2.6, and 60 already
// gives 1.9. Tables 5, 7 and 10 also give values between their rows. The tables differ beyond RH
// 100 too: tables 4 and 9 return 0.0 at 101, while tables 8 and 11 stay in their last column,
// which for table 11 is itself 0.0.
TEST(NenCreepTablesTest, LookUpsAtBetweenAndOutsideTheRows) {
  const struct {
    const char* what;
    // The call runs while the array is being initialised, so value already holds the result when
    // the loop starts, and what is the only thing that tells one failing row from another.
    double value, expected;
  } rows[] = {
      {"T4 RH 59.9: first step", NEN6720_6_1_5_T_4(nullptr, 59.9), 2.6},
      {"T4 RH 60: second step", NEN6720_6_1_5_T_4(nullptr, 60), 1.9},
      {"T4 RH 85", NEN6720_6_1_5_T_4(nullptr, 85), 1.4},
      {"T4 RH 100", NEN6720_6_1_5_T_4(nullptr, 100), 1.0},
      {"T4 RH 101: outside", NEN6720_6_1_5_T_4(nullptr, 101), 0.0},
      {"T4 RH -1: outside", NEN6720_6_1_5_T_4(nullptr, -1), 0.0},
      {"T5 t0 5, cement 1: between 3 and 7", NEN6720_6_1_5_T_5(nullptr, 5, 1), 1.5},
      {"T5 t0 5, cement 2", NEN6720_6_1_5_T_5(nullptr, 5, 2), 1.25},
      {"T5 t0 5, cement 3: no column", NEN6720_6_1_5_T_5(nullptr, 5, 3), 0.0},
      {"T5 t0 28", NEN6720_6_1_5_T_5(nullptr, 28, 1), 1.0},
      {"T5 t0 1000: last rows", NEN6720_6_1_5_T_5(nullptr, 1000, 2), 0.3},
      {"T6 B 25", NEN6720_6_1_5_T_6(nullptr, 25), 1.2},
      {"T6 B 30", NEN6720_6_1_5_T_6(nullptr, 30), 1.1},
      {"T6 B 10", NEN6720_6_1_5_T_6(nullptr, 10), 1.4},
      {"T7 hm 150", NEN6720_6_1_5_T_7(nullptr, 150), 0.925},
      {"T7 hm 100", NEN6720_6_1_5_T_7(nullptr, 100), 1.0},
      {"T8 B 25, RH 70", NEN6720_6_1_5_T_8(nullptr, 25, 70), 2.7},
      {"T8 B 25, RH 59", NEN6720_6_1_5_T_8(nullptr, 25, 59), 3.6},
      {"T8 B 25, RH 60: second column", NEN6720_6_1_5_T_8(nullptr, 25, 60), 2.7},
      {"T8 B 25, RH 101: last column", NEN6720_6_1_5_T_8(nullptr, 25, 101), 1.4},
      {"T8 B 30, RH 90", NEN6720_6_1_5_T_8(nullptr, 30, 90), 1.9},
      {"T9 RH 60", NEN6720_6_1_6_T_9(nullptr, 60), 0.25},
      {"T9 RH 101: outside", NEN6720_6_1_6_T_9(nullptr, 101), 0.0},
      {"T10 hm 150", NEN6720_6_1_6_T_10(nullptr, 150), 0.925},
      {"T10 hm 450", NEN6720_6_1_6_T_10(nullptr, 450), 0.525},
      {"T11 B 25, RH 60", NEN6720_6_1_6_T_11(nullptr, 25, 60), 0.29},
      {"T11 B 20, RH 50", NEN6720_6_1_6_T_11(nullptr, 20, 50), 0.505},
      {"T11 B 25, RH 101: last column", NEN6720_6_1_6_T_11(nullptr, 25, 101), 0.0},
      {"hm of 1000 × 200: 2·200000 / 2400", NEN6720_6_1_5_hm(nullptr, 200000, 2400), 2.0 * 200000 / 2400},
      {"hm without a perimeter", NEN6720_6_1_5_hm(nullptr, 200000, 0), 0.0},
  };
  for (const auto& row : rows) EXPECT_NEAR(row.value, row.expected, 1e-12) << row.what;
}

// The coefficient is a product of kt and one factor each from tables 4 to 7, capped by table 8.
// For the first row those are 0.99602 · 1.9 (RH 70) · 1.0 (t0 28) · 1.2 (B 25) · 1.0 (hm 100) =
// 2.2709. The B 15 row has 1.4 from table 6 and an extra 1.3 that the B 25 lightweight row does
// not get. In the last row hm and t are both 0, so kt would be 0/0; EXPECT_NEAR fails on a NaN, so
// the row passes only if 0.0 really comes back.
TEST(NenCreepTest, CreepCoefficient) {
  const struct {
    const char* what;
    double grade;
    int32_t aggregate;
    double hm, rh, t0;
    int32_t cement;
    double t, expected;
  } rows[] = {
      // kt = 10000 / (10000 + 0.04·√100³) = 0.996; φ = 0.996·1.0·1.2·1.0·1.9,
      // below the bound 2.7 of table 8.
      {"6.1.5 B 25", 25, 0, 100, 70, 28, 1, 10000, 2.2709},
      // The bound of table 8 (B 25, RH 50: 3.6) caps 1.2·1.2·1.8·2.6 = 6.74.
      {"6.1.5 bound", 25, 0, 50, 50, 1, 1, 1e6, 3.6},
      // Lytag: × (1850/2400)^1.5 = 0.6768 for B 25, × 1.3·0.6768 for B 15.
      {"6.1.5 Lytag B 25", 25, 6, 100, 70, 28, 1, 10000, 2.2709 * 0.67677},
      {"6.1.5 Lytag B 15", 15, 6, 100, 70, 28, 1, 10000, 0.99602 * 1.4 * 1.9 * 1.3 * 0.67677},
      {"cement 3: table 5 has no column", 25, 0, 100, 70, 28, 3, 10000, 0.0},
      {"unknown aggregate", 25, 9, 100, 70, 28, 1, 10000, 0.0},
      {"loaded at once, no time: kt 0", 25, 0, 0, 70, 28, 1, 0, 0.0},
  };
  // The expected values are rounded to four or five digits by hand, which is why the tolerance is
  // 5e-4 and not the 1e-12 used for the bare table lookups.
  for (const auto& row : rows)
    EXPECT_NEAR(NEN6720_6_1_5(nullptr, row.grade, row.aggregate, row.hm, row.rh, row.t0, row.cement, row.t),
                row.expected, 5e-4)
        << row.what;
}

// The lightweight row fixes the order of the steps: 0.9901 · 0.2625 = 0.2599 passes under the
// bound 0.29, and only then comes × 1.2, giving 0.3119. Capping last would return 0.29 and fail.
// The last row shows that RH 100 yields zero shrinkage as a regular result, not as a refusal.
TEST(NenCreepTest, Shrinkage) {
  const struct {
    const char* what;
    double grade;
    int32_t lightweight;
    double hm, rh, t, reinforcement, expected;
  } rows[] = {
      // 6.1.6: 0.996 / (1 + 0.2·1) · 1.05 · 1.2 · 0.25 = 0.2615 ‰, below 0.29.
      {"6.1.6 B 25", 25, 0, 100, 70, 10000, 1, 0.26145},
      // Lightweight: kt = t / (t + hm), × 1.2 after the bound.
      {"6.1.6 lightweight B 25", 25, 1, 100, 70, 10000, 1, 10000.0 / 10100 * 0.2625 * 1.2},
      // 1.2·1.2·0.4 = 0.576 capped by table 11's 0.47.
      {"6.1.6 bound", 25, 0, 50, 50, 1e7, 0, 0.47},
      {"6.1.6 RH 100: no shrinkage", 25, 0, 100, 100, 10000, 0, 0.0},
  };
  // The results are about a tenth of the creep coefficients, so the tolerance is ten times tighter
  // as well.
  for (const auto& row : rows)
    EXPECT_NEAR(NEN6720_6_1_6(nullptr, row.grade, row.lightweight, row.hm, row.rh, row.t, row.reinforcement),
                row.expected, 5e-5)
        << row.what;
}

// Comparing with EXPECT_EQ matters here: a NaN equals nothing, so one that slipped through the
// products would fail instead of passing as a small number.
TEST(NenCreepTest, BadInputGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each clause call spoils one argument of an otherwise valid set, so a failure points to the
  // check on that argument. Table 8 refuses RH -1 although it accepts 101 as its last column.
  const double creep[] = {
      NEN6720_6_1_5(nullptr, 25, 0, -100, 70, 28, 1, 10000), NEN6720_6_1_5(nullptr, 25, 0, 100, 70, 28, 1, -1),
      NEN6720_6_1_5(nullptr, nan, 0, 100, 70, 28, 1, 10000), NEN6720_6_1_5(nullptr, 25, 0, inf, 70, 28, 1, 10000),
      NEN6720_6_1_5(nullptr, 25, 0, 100, -70, 28, 1, 10000), NEN6720_6_1_5(nullptr, 25, 0, 100, 70, nan, 1, 10000),
      NEN6720_6_1_5(nullptr, -25, 0, 100, 70, 28, 1, 10000), NEN6720_6_1_5_T_8(nullptr, 25, -1),
      NEN6720_6_1_5_T_8(nullptr, 25, nan), NEN6720_6_1_5_T_7(nullptr, nan),
      NEN6720_6_1_5_hm(nullptr, -5, 10), NEN6720_6_1_5_hm(nullptr, 5, nan),
  };
  for (double value : creep) EXPECT_EQ(value, 0.0);
  // A negative reinforcement is tried with the lightweight flag set, and the other clause calls
  // without it, so both branches have to reject bad input.
  const double shrinkage[] = {
      NEN6720_6_1_6(nullptr, 25, 0, -100, 70, 10000, 1), NEN6720_6_1_6(nullptr, 25, 0, 100, 70, -1, 1),
      NEN6720_6_1_6(nullptr, 25, 1, 100, 70, 10000, -1), NEN6720_6_1_6(nullptr, inf, 0, 100, 70, 10000, 1),
      NEN6720_6_1_6(nullptr, 25, 0, 100, nan, 10000, 1), NEN6720_6_1_6_T_11(nullptr, 25, -1),
  };
  for (double value : shrinkage) EXPECT_EQ(value, 0.0);
}

}  // namespace
