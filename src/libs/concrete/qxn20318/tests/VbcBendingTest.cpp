// Bending of VBC 1990 (clause 8.1), worked by hand: reinforcement of a
// rectangle for a moment below and above the greatest moment without
// compression steel, the moment capacity with and without compression steel
// and with the minimum reinforcement, the compression zone limits, deep-beam
// lever arms and the shift of the moment line; unusable input gives status
// 9 or leaves the outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcBending.h"

namespace {

// The VBC routines take their inputs by address, so even a fixed zero has to be a named object.
const int32_t kBendReserved = 0;
const int32_t kBendDesign = 0;
// None of the expected results is -7, so an output that still holds it was not written by the
// routine.
constexpr float kBendUntouched = -7.0f;

void ExpectBendNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-3) << what;
}

// The rectangle of every row: b = 300, h = 500, c1 = c2 = 50 (d = 450), B 25
// in design values (f'b = 0.72 * 25 / 1.2 = 15, b f'b = 4500), fyk 500 of
// class 4 (fs = 500 / 1.15 = 434.7826).
// 8.1.3: xmax = 500 / (434.7826 + 500) * 450 = 240.6977;
// As,max = 0.75 * 240.6977 * 300 * 15 / 434.7826 = 1868.416;
// Mmax = (450 - 0.3888889 * 240.6977) * 434.7826 * 1868.416 = 289.5194e6.
TEST(VbcBending, ReinforcementBelowAndAboveTheGreatestMoment) {
  // Only M and c2 differ between the rows, so a changed result comes from the moment or from the
  // arm of the compression steel. Where that arm is missing, the areas come back as 1.0e10 while x
  // still holds xmax; a caller has to test for that size, as this routine has no status.
  struct Row {
    const char* clause;
    float M, c2;
    float As, AsC, x;
  } rows[] = {
      {"8.1 M = 0 needs nothing", 0, 50, 0, 0, 0},
      // As = (27 * 4500 * 450 - 5.1961522 * sqrt(4500 * (27 * 4500 * 450^2 -
      // 56 * 150e6))) / (28 * 434.7826) = 846.428; x = As fs / (0.75 * 4500).
      {"8.1.1 tension steel only at M = 150e6", 150e6f, 50, 846.428f, 0, 109.0406f},
      {"8.1.1 a negative moment takes its size", -150e6f, 50, 846.428f, 0, 109.0406f},
      // x = xmax; eps_s = 209.3 * 0.0035 / 240.7 and eps's = 190.7 * 0.0035 /
      // 240.7 both yield; dM = 300e6 - 289.5194e6 over (450 - 50) * fs:
      // A's = 60.263, As = 60.263 + 1868.416.
      {"8.1.1 just above Mmax: compression steel at xmax", 300e6f, 50, 1928.679f, 60.2634f, 240.6977f},
      {"8.1.1 d - c2 < 1: no arm for the compression steel", 300e6f, 449.5f, 1.0e10f, 1.0e10f, 240.6977f},
  };
  for (const Row& r : rows) {
    const float fck = 25, b = 300, h = 500, c1 = 50;
    // fyk is input and output at once: the routine writes back the strength of the steel class it
    // used. It therefore cannot be const and is set afresh for each row.
    float fyk = 500, As = kBendUntouched, AsC = kBendUntouched, x = kBendUntouched;
    VBC_8_1_1_BUIG(&fck, &fyk, &kBendDesign, &kBendReserved, &b, &h, &c1, &r.c2, &r.M, &As, &AsC, &x);
    // At M = 0 the formula subtracts two equal numbers, since 5.1961522 is the root of 27 and both
    // terms become 27 * 4500 * 450. What rounding leaves is allowed up to 0.01, wider than the
    // 0.001 of ExpectBendNear at zero.
    if (r.M == 0) {
      EXPECT_NEAR(As, 0.0, 0.01) << r.clause;
      EXPECT_NEAR(x, 0.0, 0.01) << r.clause;
    } else {
      ExpectBendNear(As, r.As, r.clause);
      ExpectBendNear(x, r.x, r.clause);
    }
    ExpectBendNear(AsC, r.AsC, r.clause);
    EXPECT_EQ(fyk, 500.0f) << r.clause;
  }
  // 6.2.5: a strength of 300 is class 2 and comes back as its 400.
  const float fck = 25, b = 300, h = 500, c = 50, M = 50e6f;
  float fyk = 300, As = 0, AsC = 0, x = 0;
  VBC_8_1_1_BUIG(&fck, &fyk, &kBendDesign, &kBendReserved, &b, &h, &c, &c, &M, &As, &AsC, &x);
  EXPECT_EQ(fyk, 400.0f);

  float AsMax = 0, xMax = 0;
  // The call above left 400 in fyk. Without this reset the limit would be worked out with fs = 400
  // / 1.15 and xmax would come to about 265.4 instead of 240.6977.
  fyk = 500;
  VBC_8_1_3_B(&fck, &fyk, &kBendDesign, &kBendReserved, &b, &h, &c, &AsMax, &xMax);
  ExpectBendNear(xMax, 240.6977, "8.1.3 xmax");
  ExpectBendNear(AsMax, 1868.416, "8.1.3 As,max");
}

// The flag works in reverse: 0 applies the minimum reinforcement and 1 leaves it out. For As = 100
// with flag 1, x = 1.3333 * 100 * 434.78 / 4500 = 12.88 and Mu = (450 - 0.3888889 * 12.88) * 43478
// = 19.347e6, against 15.513e6 with flag 0.
TEST(VbcBending, MomentCapacity) {
  struct Row {
    const char* clause;
    int32_t minimumFlag;
    float As, AsC;
    float Mu;
    int32_t status;
  } rows[] = {
      {"8.1.1 As below 0.1 carries nothing", 1, 0.05f, 0, 0, 0},
      // x = 1.3333 * 1000 * 434.78 / 4500 = 128.82 < 240.70; eps's > 0 but
      // below yield, A's = 0: Mu = 450 T - 0.3888889 x Cc, T = Cc = 434783.
      {"8.1.1 tension steel 1000", 1, 1000, 0, 173.8703e6f, 0},
      // x = 386.5 is cut to xmax (status 1): Mu = Mmax.
      {"8.1.1 over-reinforced: x limited to xmax", 1, 3000, 0, 289.5194e6f, 1},
      // State 1 gives x = 182.38 with sigma's = 508 >= fs, so state 2:
      // x = 1.3333 * (2000 - 500) * 434.78 / 4500 = 193.24, sigma's = fs:
      // Mu = 450 * 869565 - 0.3888889 * 193.24 * 652174 - 50 * 217391.
      {"8.1.1 with compression steel 500", 1, 2000, 500, 331.4255e6f, 0},
      // Minimum 9.9.2 of this rectangle is 207.7, capped at 1.25 * 100 =
      // 125 >= 100: As counts as 100 / 1.25 = 80, x = 10.306 (eps's < 0,
      // none), Mu = 450 * 34783 - 0.3888889 * 10.306 * 34783.
      {"8.1.1 below the minimum As counts / 1.25", 0, 100, 0, 15.51277e6f, 0},
      {"8.1.1 without the minimum flag As counts whole", 1, 100, 0, 19.34740e6f, 0},
  };
  for (const Row& r : rows) {
    const float fck = 25, b = 300, h = 500, c = 50;
    float fyk = 500, Mu = kBendUntouched;
    // Status 1 is no refusal: the capacity is still given, with x cut to xmax. The -1 tells a
    // written 0 from a status that was never set.
    int32_t status = -1;
    VBC_8_1_1_MU(&fck, &fyk, &kBendDesign, &kBendReserved, &b, &h, &c, &c, &r.minimumFlag, &r.As, &r.AsC, &Mu,
                 &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectBendNear(Mu, r.Mu, r.clause);
  }
}

// x is input and output. The flag tells whether it was kept (1) or cut (0), but it means something
// only when the status is 0, as a refusal leaves both x and the flag as they were.
TEST(VbcBending, CompressionZoneLimit) {
  struct Row {
    const char* clause;
    float x, M2;
    float xOut;
    int16_t flag;
    int32_t status;
  } rows[] = {
      // A1 = 0, A2 = 1000 at fs: s = 434.7826, limit 500 / 934.7826 =
      // 0.534884 of d = 450, 240.6977.
      {"8.1.3 x beyond the limit is cut", 300, 1, 240.6977f, 0, 0},
      {"8.1.3 x within the limit stays", 200, 1, 200, 1, 0},
      {"8.1.3 10 % redistributed lowers the limit by 0.1: 195.6977", 300, 0.9f, 195.6977f, 0, 0},
      {"8.1.3 30 % redistributed is refused, x unchanged", 300, 0.7f, 300, 7, 1},
  };
  for (const Row& r : rows) {
    float x = r.x;
    // With M1 = 1, M2 is directly the part of the moment that remains after redistribution, so 0.9
    // stands for 10 %. The limit then becomes (0.534884 - 0.1) * 450 = 195.6977.
    const float d = 450, M1 = 1, A1 = 0, A2 = 1000, f1 = 1, f2 = 434.7826f, sigma1 = 0;
    int16_t flag = 7;
    int32_t status = -1;
    VBC_8_1_3(&x, &d, &M1, &r.M2, &A1, &A2, &f1, &f2, &sigma1, &flag, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectBendNear(x, r.xOut, r.clause);
    EXPECT_EQ(flag, r.flag) << r.clause;
  }
}

// Deep beams of h = 1200 over L1 = 3000, c1 = 50: 3 h = 3600 > 3000.
TEST(VbcBending, DeepBeams) {
  struct DeepRow {
    const char* clause;
    float L1, L2, h;
    int16_t deep;
  } deepRows[] = {
      {"8.1.4 (2000 + 0.001) / 1200 = 1.67 <= 2: deep", 3000, 2000, 1200, 1},
      {"8.1.4 (2500 + 0.001) / 1200 = 2.08 > 2: not deep", 3000, 2500, 1200, 0},
      {"8.1.4 3 h = 3000 is not above L1", 3000, 2000, 1000, 0},
      {"8.1.4 h = 0.05 is never deep", 0.1f, 0, 0.05f, 0},
  };
  // The last row meets both slenderness conditions, 0.001 / 0.05 = 0.02 <= 2 and 3 h = 0.15 > 0.1,
  // so its 0 comes from the separate rule for a very small depth.
  for (const DeepRow& r : deepRows) {
    int16_t deep = 7;
    VBC_8_1_4(&r.L1, &r.L2, &r.h, &deep);
    EXPECT_EQ(deep, r.deep) << r.clause;
  }
  struct LeverRow {
    const char* clause;
    int32_t spanType, support;
    float L2, L3, h;
    float z;
  } leverRows[] = {
      {"8.1.4 single span, support 1: min(0.8 * 2000, 0.4 * 1200 + 0.2 * 2000)", 1, 1, 2000, 0, 1200, 880},
      {"8.1.4 single span, support 1, no L2: a = 1.5 L1, cut at 0.95 d = 1092.5", 1, 1, 0, 0, 1200, 1092.5f},
      {"8.1.4 single span, other support: min(0.6 * 3000, 480 + 600)", 1, 2, 2000, 0, 1200, 1080},
      {"8.1.4 continuous, support 1: a = 1500, min(1125, 360 + 450)", 2, 1, 2000, 1000, 1200, 810},
      {"8.1.4 continuous, other support: a = 1000, min(750, 360 + 300)", 2, 2, 2000, 1000, 1200, 660},
      {"8.1.4 no depth, no arm", 1, 1, 2000, 0, 0, 0},
  };
  // The arm is the smaller of two expressions, cut at 0.95 d with d = 1200 - 50 = 1150. In the
  // second row a = 4500 gives min(3600, 480 + 900) = 1380, so the cut at 1092.5 governs; in the
  // third, 1080 stays just below it.
  for (const LeverRow& r : leverRows) {
    const float L1 = 3000, c1 = 50;
    float z = kBendUntouched;
    VBC_8_1_4_A(&r.spanType, &L1, &r.L2, &r.L3, &r.support, &r.h, &c1, &z);
    ExpectBendNear(z, r.z, r.clause);
  }

  const float fck = 25, L1 = 3000, L2 = 2000, L3 = 0, b = 300, h = 1200, c = 50, M = -500e6f;
  const int32_t single = 1, support = 1;
  float fyk = 500, As = kBendUntouched, AsC = kBendUntouched, x = kBendUntouched;
  // This routine writes deep as 32 bits, while VBC_8_1_4 writes 16. As the address is passed, the
  // variable must have the width of the routine it goes to.
  int32_t deep = -1;
  VBC_8_1_BUIG(&fck, &fyk, &kBendDesign, &kBendReserved, &single, &L1, &L2, &L3, &support, &b, &h, &c, &c, &M, &As,
               &AsC, &x, &deep);
  EXPECT_EQ(deep, 1);
  ExpectBendNear(As, 1306.818, "8.1.4 As = |M| / (fs z) = 500e6 / (434.78 * 880)");
  // A deep beam is designed from the lever arm alone. The compression steel and the zone height
  // are still written, as exact zeros, so they do not keep the -7.
  EXPECT_EQ(AsC, 0.0f);
  EXPECT_EQ(x, 0.0f);

  // 9.9.2 for the 300 x 1200 deep beam: Mr = 1.4 * 72e6 * 2.254 = 227.2e6
  // needs about 470 mm2, below 2000 but above 1.25 * 300.
  struct CapacityRow {
    const char* clause;
    float As, Mu;
  } capacityRows[] = {
      {"8.1.4 Mu = fs z As = 434.78 * 880 * 2000", 2000, 765.2174e6f},
      {"8.1.4 below the minimum As counts 300 / 1.25 = 240", 300, 91.82609e6f},
  };
  // Each row is computed twice, by the deep-beam routine and by the general entry that chooses the
  // route itself. Equal results to the last bit show that the entry passes its arguments on in the
  // right order. The AsC given to it is the 0 written by the design above.
  for (const CapacityRow& r : capacityRows) {
    float Mu = kBendUntouched;
    const float fykIn = 500;
    VBC_8_1_4_MU(&fck, &fykIn, &kBendDesign, &kBendReserved, &single, &L1, &L2, &L3, &support, &b, &h, &c, &r.As,
                 &Mu);
    ExpectBendNear(Mu, r.Mu, r.clause);
    float MuEntry = kBendUntouched;
    int32_t status = 42, deepEntry = -1;
    const int32_t minimumFlag = 0;
    float fykEntry = 500;
    VBC_8_1_MU(&fck, &fykEntry, &kBendDesign, &kBendReserved, &single, &L1, &L2, &L3, &support, &b, &h, &c, &c,
               &minimumFlag, &r.As, &AsC, &MuEntry, &deepEntry, &status);
    EXPECT_EQ(MuEntry, Mu) << r.clause;
    EXPECT_EQ(deepEntry, 1) << r.clause;
    // A caller has to look at deep before reading the status, which keeps its old value on this
    // route.
    EXPECT_EQ(status, 42) << "the deep route leaves the status";
  }
}

TEST(VbcBending, DesignRaisedToTheMinimum) {
  // M = 20e6 on the 300 x 500 rectangle: As = 103.413 by the formula of
  // 8.1.1; its minimum 207.7 is capped at 1.25 * 103.413 = 129.266, which
  // then governs (status 1).
  struct Row {
    const char* clause;
    int32_t minimumFlag;
    float As;
    int32_t status;
  } rows[] = {
      {"9.9.2.2 the minimum governs", 0, 129.2662f, 1},
      {"9.9.2.2 without the minimum flag", 1, 103.4130f, 0},
  };
  // L1 = 6000 is well above 3 h = 1500, which keeps this beam on the ordinary route, as the check
  // of deep confirms.
  for (const Row& r : rows) {
    const float fck = 25, b = 300, h = 500, L1 = 6000, L2 = 0, L3 = 0, c = 50, M = 20e6f;
    const int32_t single = 1, support = 1;
    float fyk = 500, As = kBendUntouched, AsC = kBendUntouched, x = kBendUntouched;
    int32_t deep = -1, status = -1;
    // Here b and h come before the spans, while VBC_8_1_BUIG takes the spans first. All are
    // pointers to float, so a swapped order compiles and gives wrong results.
    VBC_WAPBER_2(&fck, &fyk, &kBendDesign, &kBendReserved, &single, &b, &h, &L1, &L2, &L3, &support, &c, &c, &M,
                 &r.minimumFlag, &As, &AsC, &x, &deep, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    EXPECT_EQ(deep, 0) << r.clause;
    ExpectBendNear(As, r.As, r.clause);
    EXPECT_EQ(AsC, 0.0f) << r.clause;
    // Both rows expect the same x, because it belongs to the calculated 103.413 and not to the
    // raised area: 103.413 * 434.7826 / (0.75 * 4500) = 13.322. With 129.266 it would be about
    // 16.65.
    ExpectBendNear(x, 13.32212, r.clause);
  }
}

TEST(VbcBending, MinimumMomentAndShiftedMomentLine) {
  const float a = 20, N = -500e3f;
  float Mmin = 0;
  VBC_8_1_1_MD_MIN(&a, &N, &Mmin);
  // N is negative here and the result still positive: the routine gives the size of the moment,
  // without a sign.
  ExpectBendNear(Mmin, 1.0e6, "8.1.1 |0.1 * 20 * -500e3|");

  struct Row {
    const char* clause;
    int32_t side;
    float theta, x;
  } rows[] = {
      // s = (500 - 50) * cot 45 = 450.
      {"shift towards the start, not past a3 / 2 + a6 = 250", 0, 45, 1550},
      {"shift towards the end, not past a7 + a6 - a3 / 2 = 5950", 1, 45, 2450},
      {"another side keeps x", 2, 45, 2000},
      {"theta 0 takes cot = 1", 1, 0, 2450},
  };
  // Side 0 subtracts s and side 1 adds it: 2000 - 450 = 1550 and 2000 + 450 = 2450. Both lie
  // within 250 and 5950, so neither bound changes them. Theta 0 would make the cotangent infinite,
  // and with 1 in its place the result equals that of 45 degrees.
  for (const Row& r : rows) {
    const float a1 = 500, a2 = 50, a3 = 300, x = 2000, a6 = 100, a7 = 6000;
    float shifted = kBendUntouched;
    VBC_8_1_1_VERSCHUIF_M_LIJN(&a1, &a2, &a3, &r.side, &x, &a6, &a7, &r.theta, &shifted);
    ExpectBendNear(shifted, r.x, r.clause);
  }
}

// The rows hold pointers, so each can replace a single input and leave the others usable.
// Not-a-number needs its own rows because comparisons such as b <= 0 are false for it and would
// let it through.
TEST(VbcBending, UnusableInputGivesStatus9OrLeavesOutputs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float fck = 25, b = 300, h = 500, c = 50, As = 1000, AsC = 0, neg = -1, L = 6000, zero = 0, M = 100e6f;
  const int32_t flag = 1, single = 1;
  struct Row {
    const char* what;
    const float *fck, *b, *h, *c1, *As;
    bool designInput;  // also refused by the design routines
  } rows[] = {
      {"grade not a number", &nan, &b, &h, &c, &As, true},
      {"negative width", &fck, &neg, &h, &c, &As, true},
      {"no width", &fck, &zero, &h, &c, &As, true},
      {"depth not a number", &fck, &b, &nan, &c, &As, true},
      {"cover as deep as the section", &fck, &b, &h, &h, &As, true},
      {"negative reinforcement", &fck, &b, &h, &c, &neg, false},
  };
  for (const Row& r : rows) {
    float fyk = 500, Mu = kBendUntouched;
    int32_t status = -1;
    VBC_8_1_1_MU(r.fck, &fyk, &kBendDesign, &kBendReserved, r.b, r.h, r.c1, &c, &flag, r.As, &AsC, &Mu, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(Mu, kBendUntouched) << r.what;
    // The design routines have no reinforcement as input, so a negative As concerns the capacity
    // alone.
    if (!r.designInput) continue;
    float AsOut = kBendUntouched, AsCOut = kBendUntouched, x = kBendUntouched;
    int32_t deep = -1;
    status = -1;
    VBC_WAPBER_2(r.fck, &fyk, &kBendDesign, &kBendReserved, &single, r.b, r.h, &L, &zero, &zero, &single, r.c1, &c,
                 &M, &flag, &AsOut, &AsCOut, &x, &deep, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(AsOut, kBendUntouched) << r.what;
    // This routine has no status, so unchanged outputs are the only sign of a refusal. AsOut and x
    // are not reset after VBC_WAPBER_2, so the checks below also cover that x was left alone by
    // both calls.
    VBC_8_1_1_BUIG(r.fck, &fyk, &kBendDesign, &kBendReserved, r.b, r.h, r.c1, &c, &M, &AsOut, &AsCOut, &x);
    EXPECT_EQ(AsOut, kBendUntouched) << r.what;
    EXPECT_EQ(x, kBendUntouched) << r.what;
  }
  float x = 300;
  const float d = 450, one = 1, A2 = 1000;
  int16_t limited = 7;
  int32_t status = -1;
  // The redistribution is the ratio of M2 to M1, which has no value when M1 is 0.
  VBC_8_1_3(&x, &d, &zero, &one, &zero, &A2, &one, &one, &zero, &limited, &status);
  EXPECT_EQ(status, 9) << "8.1.3 without a reference moment";
  VBC_8_1_3(&x, &d, &one, &one, &zero, &zero, &one, &one, &zero, &limited, &status);
  EXPECT_EQ(status, 9) << "8.1.3 without reinforcement";
  // Checked once after both refusals, so neither of them may have changed x.
  EXPECT_EQ(x, 300.0f);
  int16_t deep = 7;
  // Without a status the caller sees a refusal only if deep was given a value other than 0 or 1
  // beforehand.
  VBC_8_1_4(&nan, &L, &h, &deep);
  EXPECT_EQ(deep, 7);
}

}  // namespace
