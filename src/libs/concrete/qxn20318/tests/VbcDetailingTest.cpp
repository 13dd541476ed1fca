// Detailing rules of VBC 1990, worked by hand from clause 9 (dimensions,
// Table 44 cover, anchorage, minimum diameters, spacings) and from the bar
// group rules; every row states its clause. Unknown types and sizes, grades
// or counts that are not usable numbers leave the outputs untouched (or give
// the routine's failure status).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcDetailing.h"

namespace {

// Feeds tables of hand-worked rows to the detailing routines, which take their arguments by
// pointer and write results through the pointers at the end of the list. Outputs start at a
// sentinel, -7 for floats and -1 for integers, so a refused row can sit in the same table as the
// valid ones and simply name the sentinel as its expected value. The stirrup spacing is the
// exception: it is read and rewritten in place, so a refusal shows as the given spacing. The
// anchorage test also chains its steps, from basic length to reduced length to the difference with
// delta.
constexpr float kUntouchedDetail = -7.0f;
// NaN compares false with any number, so a plain "below zero" test lets it pass; the refused rows
// check that the routines turn it away as well.
const float kNanDetail = std::numeric_limits<float>::quiet_NaN();
const float kInfDetail = std::numeric_limits<float>::infinity();
// A pointer parameter needs an object with an address, even for a fixed 0. The 9.6 routines take
// this one directly after the kind argument.
const int32_t kReservedDetail = 0;

void ExpectDetailNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 2.0e-5 * std::fabs(expected) + 1.0e-6) << what;
}

TEST(VbcMinimumDimension, ByTypeAndFlags) {
  // The larger of the competing minimums wins. A wall with aggregate 50 needs 2.5 * 50 = 125 over
  // its 80, while the column row with aggregate 64 stays at 150 although 2.5 * 64 is 160, so the
  // aggregate rule does not reach columns. The length l matters to the slab rows with f1 set: 1000
  // gives 70, and 400 gives 40, raised to 50.
  struct Row {
    const char* clause;
    int32_t type;
    float dg, l;
    int32_t f1, f2, f3, count;
    float hmin;
  } rows[] = {
      {"9.1 beam, f1 0: 100", 1, 16, 0, 0, 0, 0, 1, 100.0f},
      {"9.1 beam, f1 1, f2 1: 70 + 5 for f3", 1, 16, 0, 1, 1, 1, 1, 75.0f},
      {"9.1 beam, f1 0, two layers: at least 120", 1, 16, 0, 0, 0, 0, 2, 120.0f},
      {"9.1 wall, f1 1, f2 0, two layers: max(100, 80); 2.5 * 32 = 80", 4, 32, 0, 1, 0, 0, 2, 100.0f},
      {"9.1 wall, f1 1, f2 0: 80 below 2.5 * 50", 4, 50, 0, 1, 0, 0, 1, 125.0f},
      {"9.1 slab, f1 0: 80", 2, 16, 5000, 0, 0, 0, 1, 80.0f},
      {"9.1 slab, f1 1: 0.05 * 1000 + 20", 2, 16, 1000, 1, 0, 0, 1, 70.0f},
      {"9.1 slab, f1 1, short: at least 50", 2, 16, 400, 1, 0, 0, 1, 50.0f},
      {"9.1 column, f1 0", 3, 16, 0, 0, 0, 0, 1, 200.0f},
      {"9.1 column, f1 1", 3, 64, 0, 1, 0, 0, 1, 150.0f},
      {"9.1 unknown type: unwritten", 5, 16, 0, 0, 0, 0, 1, kUntouchedDetail},
      {"refused: aggregate not a number", 1, kNanDetail, 0, 0, 0, 0, 1, kUntouchedDetail},
      {"refused: negative length", 2, 16, -1, 1, 0, 0, 1, kUntouchedDetail},
      {"refused: negative count", 1, 16, 0, 0, 0, 0, -1, kUntouchedDetail},
  };
  for (const Row& r : rows) {
    // Set anew for each row, so a value written for the row before cannot pass as this row's
    // result or hide a refusal.
    float hmin = kUntouchedDetail;
    VBC_9_1(&r.type, &r.dg, &r.l, &r.f1, &r.f2, &r.f3, &r.count, &hmin);
    ExpectDetailNear(hmin, r.hmin, r.clause);
  }
}

TEST(VbcCover, Table44AndClauseAdditions) {
  // The last three fields are successive stages: c44 from the table, ccr after the f1 and f2
  // corrections, and c after the bar diameter has had its say. With diameter 32 the first two stay
  // at 25 and c rises to 1.5 * 32 = 48. Both limits are strict: diameter 25 still takes the factor
  // 1.0, and grade 25 gets no addition where 24.9 gets 5.
  struct Row {
    const char* clause;
    int32_t type, envClass, envClass2, f1, f2;
    float fck, diameter, a8, a9;
    float c44, ccr, c;
  } rows[] = {
      {"Table 44 slab, class 2: 20 + 5", 2, 2, 1, 0, 0, 30, 8, 0, 0, 25.0f, 25.0f, 25.0f},
      {"Table 44 beam, class 1", 1, 1, 1, 0, 0, 30, 12, 0, 0, 25.0f, 25.0f, 25.0f},
      {"Table 44 beam, class 3, class2 2, fck 20: 25 + 5 + 5 + 5 + 5", 1, 3, 2, 0, 0, 20, 12, 0, 0, 45.0f, 45.0f,
       45.0f},
      {"Table 44 column, class2 3, fck 25 is not below 25: 30 + 5", 3, 1, 3, 0, 0, 25, 12, 0, 0, 35.0f, 35.0f, 35.0f},
      {"Table 44 wall, fck 24.9: 15 + 5", 4, 1, 0, 0, 0, 24.9f, 12, 0, 0, 20.0f, 20.0f, 20.0f},
      {"9.2 diameter 32 above 25: 1.5 * 32 - 0", 1, 1, 1, 0, 0, 30, 32, 0, 0, 25.0f, 25.0f, 48.0f},
      {"9.2 diameter 25: 1.0 * 25 over ccr 15", 2, 1, 1, 0, 0, 30, 25, 0, 0, 15.0f, 15.0f, 25.0f},
      {"9.2 f2 adds 5", 1, 1, 1, 0, 1, 30, 12, 0, 0, 25.0f, 30.0f, 30.0f},
      {"9.2 f1: slab min(max(15 - 5, 2/3 * 12), 15)", 2, 1, 1, 1, 0, 30, 8, 0, 12, 15.0f, 10.0f, 10.0f},
      {"9.2 f1: beam 30 - 5, at least 25", 1, 2, 1, 1, 0, 30, 10, 0, 24, 30.0f, 25.0f, 25.0f},
      {"9.2 f1: column 30 - 5, at least 30", 3, 1, 1, 1, 0, 30, 10, 0, 0, 30.0f, 30.0f, 30.0f},
      {"9.2 f1 not for class 3", 2, 3, 1, 1, 0, 30, 8, 0, 12, 30.0f, 30.0f, 30.0f},
  };
  for (const Row& r : rows) {
    float c44 = kUntouchedDetail, c = kUntouchedDetail, ccr = kUntouchedDetail;
    // The table routine takes neither flags nor diameter, so a wrong table value shows here before
    // the corrections of 9.2 can mask it.
    VBC_9_2_TABEL_44(&r.type, &r.envClass, &r.envClass2, &r.fck, &c44);
    ExpectDetailNear(c44, r.c44, r.clause);
    // Here c precedes ccr in the argument list, although ccr is the earlier stage; both are float
    // pointers, so the compiler would not notice a swap.
    VBC_9_2(&r.type, &r.envClass, &r.envClass2, &r.f1, &r.f2, &r.fck, &r.diameter, &r.a8, &r.a9, &c, &ccr);
    ExpectDetailNear(ccr, r.ccr, r.clause);
    ExpectDetailNear(c, r.c, r.clause);
  }
}

TEST(VbcCover, UnknownTypeOrUnusableSizeWritesNothing) {
  // Each row spoils one argument and keeps the others usable, so the refusal can be traced to that
  // argument.
  struct Row {
    const char* what;
    int32_t type;
    float fck, diameter, a8, a9;
  } rows[] = {
      {"type 0", 0, 30, 12, 0, 0},      {"type 5", 5, 30, 12, 0, 0},
      {"grade NaN", 1, kNanDetail, 12, 0, 0}, {"negative grade", 1, -30, 12, 0, 0},
      {"diameter NaN", 1, 30, kNanDetail, 0, 0}, {"negative a8", 1, 30, 12, -1, 0},
      {"infinite a9", 1, 30, 12, 0, kInfDetail},
  };
  // With both flags 0 and class 1 throughout, no correction is asked for, yet a negative a8 or an
  // infinite a9 must still be refused.
  const int32_t one = 1, zero = 0;
  for (const Row& r : rows) {
    float c = kUntouchedDetail, ccr = kUntouchedDetail;
    VBC_9_2(&r.type, &one, &one, &zero, &zero, &r.fck, &r.diameter, &r.a8, &r.a9, &c, &ccr);
    // An exact comparison works because -7 has an exact float form and nothing should have been
    // written over it.
    EXPECT_EQ(c, kUntouchedDetail) << r.what;
    EXPECT_EQ(ccr, kUntouchedDetail) << r.what;
  }
  float c44 = kUntouchedDetail;
  const int32_t type = 7;
  const float fck = 30;
  VBC_9_2_TABEL_44(&type, &one, &one, &fck, &c44);
  EXPECT_EQ(c44, kUntouchedDetail);
}

TEST(VbcAnchorage, LengthsByBondBarKindAndStress) {
  // In the first row, concrete strength 15 comes from 0.72 * 25 / 1.2 and steel stress 347.83 from
  // 400 / 1.15; k is 0.4 * (1 - 0.1 * 24 / 12) = 0.32, so lv = 12 * 347.83 * 0.32 / sqrt(15) =
  // 344.86. With cover 100 on diameter 10 the bracket falls to 0, and the floor k = 0.24 keeps the
  // length from vanishing.
  struct LvRow {
    const char* clause;
    float fck, fyk;
    int32_t kind;
    float diameter, cover;
    int32_t bond, barKind, flag;
    float lv;
  } lvs[] = {
      {"9.6.2 bond 1: k 0.4 * (1 - 0.2); 12 * 347.83 * 0.32 / sqrt(15)", 25, 400, 0, 12, 24, 1, 0, 0, 344.86391f},
      {"9.6.2 bond 2: k 0.64, bar kind 3 * 1.3, flag * 1.25", 25, 400, 0, 12, 24, 2, 3, 1, 1120.8077f},
      {"9.6.2 diameter 32 representative: 32 * 400 * 0.36 / sqrt(18) * 1.5", 25, 400, 1, 32, 32, 1, 2, 0,
       1629.1740f},
      {"9.6.2 k floor 0.24 when c / diameter reaches 10", 25, 400, 0, 10, 100, 1, 0, 0, 215.53994f},
      {"9.6.2 unknown bar kind: unwritten", 25, 400, 0, 12, 24, 1, 4, 0, kUntouchedDetail},
      {"refused: zero diameter", 25, 400, 0, 0, 24, 1, 0, 0, kUntouchedDetail},
      {"refused: grade 0 (square root divides)", 0, 400, 0, 12, 24, 1, 0, 0, kUntouchedDetail},
      {"refused: cover NaN", 25, 400, 0, 12, kNanDetail, 1, 0, 0, kUntouchedDetail},
      {"refused: negative strength", 25, -400, 0, 12, 24, 1, 0, 0, kUntouchedDetail},
  };
  for (const LvRow& r : lvs) {
    float lv = kUntouchedDetail;
    VBC_9_6_2_LV(&r.fck, &r.fyk, &r.kind, &kReservedDetail, &r.diameter, &r.cover, &r.bond, &r.barKind, &r.flag,
                 &lv);
    ExpectDetailNear(lv, r.lv, r.clause);
  }

  // The floors come before the factor 0.7. In the last valid row 20 / 347.83 * 200 is 11.5, lv / 5
  // is 40 and the minimum 70 wins; reduction flag 0 then gives 49, so a result below 70 is
  // correct. A sigma above 9000 skips the stress ratio and starts from the full lv.
  struct LvrRow {
    const char* clause;
    float sigma, lv;
    int32_t reduction;
    float lvr;
  } lvrs[] = {
      {"9.6.2 sigma above 9000: lv", 10000, 500, 1, 500.0f},
      {"9.6.2 sigma above 9000, reduction flag 0: 0.7 * lv", 10000, 500, 0, 350.0f},
      {"9.6.2 200 / 347.83 * 500", 200, 500, 1, 287.5f},
      {"9.6.2 at least lv / 5", 20, 500, 1, 100.0f},
      {"9.6.2 at least 70, then 0.7", 20, 200, 0, 49.0f},
      {"refused: sigma NaN", kNanDetail, 500, 1, kUntouchedDetail},
      {"refused: negative lv", 200, -1, 1, kUntouchedDetail},
  };
  // Strength 400 with the design kind gives the steel stress 400 / 1.15 = 347.83 that the ratios
  // in the rows divide by.
  const float fyk = 400;
  const int32_t design = 0;
  for (const LvrRow& r : lvrs) {
    float lvr = kUntouchedDetail;
    VBC_9_6_2_LVR(&fyk, &design, &kReservedDetail, &r.sigma, &r.lv, &r.reduction, &lvr);
    ExpectDetailNear(lvr, r.lvr, r.clause);
  }

  // 9.6.2 and 9.6.3 together on the first length: lvr = 200 / 347.83 * 344.86;
  // delta = 15 / 150 * max(100, 60) / 12 * 344.86.
  const float fck = 25, sigma = 200, diameter = 12, cover = 24, a12 = 100;
  const int32_t bond = 1, barKind = 0, reduction = 1, flag = 0;
  float lvr = kUntouchedDetail, delta = kUntouchedDetail, rest = kUntouchedDetail;
  // Takes the inputs of both length steps at once and returns the reduced length alone. The result
  // 198.30 lies above lv / 5 = 68.97 and above 70, so neither floor takes part, and reduction 1
  // leaves out the factor 0.7.
  VBC_9_6_2(&fck, &fyk, &design, &kReservedDetail, &sigma, &diameter, &cover, &bond, &barKind, &reduction, &flag,
            &lvr);
  ExpectDetailNear(lvr, 198.29675, "9.6.2");
  // Same inputs plus a12, which replaces the 60 in the maximum because 100 is larger.
  VBC_9_6_3(&fck, &fyk, &design, &kReservedDetail, &sigma, &diameter, &cover, &bond, &barKind, &reduction, &flag,
            &a12, &delta, &rest);
  ExpectDetailNear(delta, 287.38659, "9.6.3 delta");
  // The difference is signed and not cut off at zero: 198.30 - 287.39 = -89.09.
  ExpectDetailNear(rest, -89.089843, "9.6.3 lvr - delta");
}

TEST(VbcMinimumDiameter, ByTypeStrengthAndFlags) {
  // The rows settle which flag wins. For a beam g3 cancels g1, giving 6 instead of 8; for a column
  // g2 goes before g1, giving 8 instead of 10, and g3 changes nothing. Flag g4 lowers the diameter
  // at strength 500 but not at 400, as the beam rows with 5 and 6 show.
  struct Row {
    const char* clause;
    int32_t type;
    float fyk;
    // These flags are 16-bit, unlike the 32-bit type beside them. Their addresses go straight to
    // the routine, so the widths must match its pointer types.
    int16_t g1, g2, g3, g4;
    int32_t diameter;
  } rows[] = {
      {"9.9.1 beam g1, fyk below 400", 1, 220, 1, 0, 0, 0, 8},
      {"9.9.1 beam g1, fyk 500 and g4", 1, 500, 1, 0, 0, 1, 5},
      {"9.9.1 beam g1, fyk 400 and g4", 1, 400, 1, 0, 0, 1, 6},
      {"9.9.1 beam without g1, fyk below 400", 1, 220, 0, 0, 0, 0, 6},
      {"9.9.1 beam without g1", 1, 400, 0, 0, 0, 0, 5},
      {"9.9.1 beam g3 overrides g1: fyk below 400", 1, 220, 1, 0, 1, 0, 6},
      {"9.9.1 slab, fyk below 400", 2, 220, 0, 0, 0, 0, 8},
      {"9.9.1 slab, fyk 500 and g4", 2, 500, 0, 0, 0, 1, 5},
      {"9.9.1 slab, fyk 500 without g4", 2, 500, 0, 0, 0, 0, 6},
      {"9.9.1 slab g3", 2, 500, 0, 0, 1, 0, 5},
      {"9.9.1 column g2, fyk below 400", 3, 220, 1, 1, 0, 0, 8},
      {"9.9.1 column g2; g3 not for columns", 3, 400, 0, 1, 1, 0, 5},
      {"9.9.1 column g1, fyk below 400", 3, 220, 1, 0, 0, 0, 10},
      {"9.9.1 column g1, fyk 500 and g4", 3, 500, 1, 0, 0, 1, 6},
      {"9.9.1 column g1, fyk 400", 3, 400, 1, 0, 0, 0, 8},
      {"9.9.1 column, no flags, fyk below 400", 3, 220, 0, 0, 0, 0, 6},
      {"9.9.1 column, no flags", 3, 400, 0, 0, 0, 0, 5},
      {"9.9.1 wall g1, fyk below 400", 4, 220, 1, 0, 0, 0, 12},
      {"9.9.1 wall g1, fyk 500 and g4", 4, 500, 1, 0, 0, 1, 8},
      {"9.9.1 wall g1, fyk 400", 4, 400, 1, 0, 0, 0, 10},
      {"9.9.1 wall without g1, fyk below 400", 4, 220, 0, 0, 0, 0, 6},
      {"9.9.1 wall without g1", 4, 500, 0, 0, 0, 0, 5},
  };
  for (const Row& r : rows) {
    // The start value -1 differs from both statuses, 0 for a result and 1 for a refusal, so a
    // status that was not written fails too.
    int32_t diameter = -1, status = -1;
    // The type stands between g2 and g3 in the call, not in front of the flags as in the row.
    VBC_9_9_1(&r.fyk, &r.g1, &r.g2, &r.type, &r.g3, &r.g4, &diameter, &status);
    EXPECT_EQ(status, 0) << r.clause;
    EXPECT_EQ(diameter, r.diameter) << r.clause;
  }
  // An unknown type or an unusable strength: status 1, diameter unwritten.
  struct Refused {
    int32_t type;
    float fyk;
  } refused[] = {{5, 400}, {0, 400}, {1, kNanDetail}, {2, -400}};
  // One zero serves all four flags, leaving type or strength as the sole reason for the refusal.
  const int16_t off = 0;
  for (const Refused& r : refused) {
    int32_t diameter = -1, status = -1;
    VBC_9_9_1(&r.fyk, &off, &off, &r.type, &off, &off, &diameter, &status);
    EXPECT_EQ(status, 1) << r.type << " " << r.fyk;
    EXPECT_EQ(diameter, -1);
  }
}

TEST(VbcSpacing, ClearSpacingAndLimits) {
  // The result is the largest of a fixed minimum, the bar diameter and 4/3 of the aggregate size,
  // and the rows let each of them win: 30 over 21.3 for the beam, 42.67 for the slab, the diameter
  // 40 for the column.
  struct ClearRow {
    const char* clause;
    int32_t type;
    float dg, diameter, smin;
  } clears[] = {
      {"9.10.1 beam: 30 over 4/3 * 16", 1, 16, 12, 30.0f},
      {"9.10.1 slab: 4/3 * 32", 2, 32, 20, 42.666668f},
      {"9.10.1 column: the diameter 40", 3, 16, 40, 40.0f},
      {"9.10.1 wall: 50", 4, 16, 12, 50.0f},
      {"9.10.1 unknown type: unwritten", 0, 16, 12, kUntouchedDetail},
      {"refused: diameter NaN", 1, 16, kNanDetail, kUntouchedDetail},
  };
  for (const ClearRow& r : clears) {
    float smin = kUntouchedDetail;
    VBC_9_10_1(&r.type, &r.dg, &r.diameter, &smin);
    ExpectDetailNear(smin, r.smin, r.clause);
  }

  // The depth h counts for slabs: flag 0 allows twice the depth up to 250, flag 1 four times up to
  // 500. Depths 100 and 200 fall on either side of both caps. The flag has no row of its own for
  // columns and walls.
  struct MaxRow {
    const char* clause;
    float h;
    int32_t type, flag;
    float smax;
  } maxima[] = {
      {"max spacing beam, flag 0", 300, 1, 0, 150.0f},
      {"max spacing beam, flag 1", 300, 1, 1, 300.0f},
      {"max spacing slab h 100, flag 0: min(250, 2 * 100)", 100, 2, 0, 200.0f},
      {"max spacing slab h 200, flag 0: 250", 200, 2, 0, 250.0f},
      {"max spacing slab h 100, flag 1: min(500, 4 * 100)", 100, 2, 1, 400.0f},
      {"max spacing slab h 200, flag 1: 500", 200, 2, 1, 500.0f},
      {"max spacing column", 300, 3, 0, 300.0f},
      {"max spacing wall", 300, 4, 1, 250.0f},
      {"unknown type: unwritten, 0 returned", 300, 5, 0, kUntouchedDetail},
      {"refused: depth NaN", kNanDetail, 2, 0, kUntouchedDetail},
  };
  for (const MaxRow& r : maxima) {
    float smax = kUntouchedDetail;
    VBC_MAX_HOH_2(&r.h, &r.type, &r.flag, &smax);
    ExpectDetailNear(smax, r.smax, r.clause);
    // The variant that returns its result has no output to leave alone, so it reports a refusal as
    // 0. The row's sentinel is therefore translated before comparing.
    ExpectDetailNear(VBC_MAX_HOH(&r.h, &r.type, &r.flag), r.smax == kUntouchedDetail ? 0.0f : r.smax, r.clause);
  }

  // Clear spacing limits of a slab of h 100: 200 - 10 and max(25, 12, 4/3 * 16).
  const int32_t slab = 2, flag0 = 0;
  const float h = 100, diameter = 10, diameter2 = 12, dg = 16;
  float clearMax = kUntouchedDetail, smin = kUntouchedDetail;
  // Turns the centre distance 200 into a clear one by taking off the first diameter, 10. The
  // second diameter enters the minimum, where 25 beats 12 and 21.3.
  VBC_MAX_TUS_HOH(&slab, &h, &diameter, &diameter2, &dg, &flag0, &clearMax, &smin);
  ExpectDetailNear(clearMax, 190.0, "clear max spacing");
  ExpectDetailNear(smin, 25.0, "clear min spacing");
  const int32_t unknown = 9;
  // Both still hold 190 and 25 from the call above, so they must be reset before an untouched
  // output can be recognised.
  clearMax = smin = kUntouchedDetail;
  VBC_MAX_TUS_HOH(&unknown, &h, &diameter, &diameter2, &dg, &flag0, &clearMax, &smin);
  EXPECT_EQ(clearMax, kUntouchedDetail);
  EXPECT_EQ(smin, kUntouchedDetail);

  // The limit 2/3 * b applies from a = 50 upward and can lower s but not raise it: b 600 would
  // allow 400, so 250 stays. Without the refusal, b = -300 would turn the spacing into -200.
  struct StirrupRow {
    const char* clause;
    float a, b, sIn, s;
  } stirrups[] = {
      {"9.11.4.1 a 50: min(250, 2/3 * 300)", 50, 300, 250, 200.0f},
      {"9.11.4.1 a 49 keeps s", 49, 300, 250, 250.0f},
      {"9.11.4.1 a 60, wide b keeps s", 60, 600, 250, 250.0f},
      {"refused: a NaN keeps s", kNanDetail, 300, 250, 250.0f},
      {"refused: negative b keeps s", 60, -300, 250, 250.0f},
  };
  for (const StirrupRow& r : stirrups) {
    // The routine reads and overwrites the spacing, so it works on a copy and the row keeps its
    // input.
    float s = r.sIn;
    VBC_9_11_4_1_B(&r.a, &r.b, &s);
    ExpectDetailNear(s, r.s, r.clause);
  }
  const float b = 300;
  // Runs both flag values through two routines that share the flag; with flag 1 the first spacing
  // is 2/3 * 300 = 200, below its cap of 300.
  for (int32_t flag : {0, 1}) {
    float s1 = kUntouchedDetail, s2 = kUntouchedDetail, factor = kUntouchedDetail;
    VBC_9_11_4_4(&flag, &b, &s1, &s2);
    ExpectDetailNear(s1, flag == 1 ? 200.0 : 300.0, "9.11.4.4 s1: min(300, 2/3 * 300) with flag 1");
    ExpectDetailNear(s2, flag == 1 ? 500.0 : 1.0e6, "9.11.4.4 s2");
    VBC_9_11_5_1_MAXWAPFAC(&flag, &factor);
    ExpectDetailNear(factor, flag == 1 ? 8.0 : 4.0, "9.11.5.1 factor");
  }
}

TEST(VbcMinimumLength, RootOfForcesOverProduct) {
  // The root of 0.5 * 40^2 + 30^2 = 1700 is 41.23; divided by a3 * a4 = 10 and multiplied by a1 =
  // 100 it gives 412.31. With a1 = 1 the formula gives 4.12 and the floors decide: 72 for diameter
  // 12, but 70 for diameter 10, where 6 * 10 is less. The product a3 * a4 is a divisor, hence the
  // refusal at 0.
  struct Row {
    const char* clause;
    float a1, diameter, a3, a4, a5, a6, lmin;
  } rows[] = {
      {"9.16.3 sqrt(0.5 * 40^2 + 30^2) / (5 * 2) * 100", 100, 12, 2, 5, 30, 40, 412.31056f},
      {"9.16.3 at least 6 * 12 over 70", 1, 12, 2, 5, 30, 40, 72.0f},
      {"9.16.3 at least 70", 1, 10, 2, 5, 30, 40, 70.0f},
      {"refused: a3 * a4 = 0", 100, 12, 0, 5, 30, 40, kUntouchedDetail},
      {"refused: a5 NaN", 100, 12, 2, 5, kNanDetail, 40, kUntouchedDetail},
      {"refused: negative diameter", 100, -12, 2, 5, 30, 40, kUntouchedDetail},
  };
  for (const Row& r : rows) {
    float lmin = kUntouchedDetail;
    VBC_9_16_3_B(&r.a1, &r.diameter, &r.a3, &r.a4, &r.a5, &r.a6, &lmin);
    ExpectDetailNear(lmin, r.lmin, r.clause);
  }
}

TEST(VbcBarGroups, EquivalentDiameterAndArea) {
  // A pair counts as one bar of 1.4142135 times the diameter, and the sum is divided by the number
  // of bars left after pairing. Five bars of 12 with one pair make 4 bars: (1.4142135 + 3) * 12 /
  // 4 = 13.24. No bars at all is valid input and gives 0 with status 0, not a division by zero.
  struct Row {
    const char* clause;
    int32_t k1, bars1, pairs1;
    float d1;
    int32_t k2, bars2, pairs2;
    float d2;
    float eq;
  } rows[] = {
      {"4 bars in 2 pairs of 20: two bars of 1.4142135 * 20", 1, 4, 2, 20, 0, 0, 0, 0, 28.284271f},
      {"3 x 16 and 2 x 25: 98 / 5", 1, 3, 0, 16, 1, 2, 0, 25, 19.6f},
      {"5 x 12 with one pair: (1.4142135 + 3) * 12 / 4", 1, 5, 1, 12, 0, 0, 0, 0, 13.242641f},
      {"no bars: 0", 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
  };
  for (const Row& r : rows) {
    float eq = kUntouchedDetail;
    int32_t status = -1;
    // k1 and k2 give the lengths of the arrays that follow them. A length of 1 lets the address of
    // a single field stand in for an array; a length of 0 means its array is not needed.
    VBC_KENDIAM(&r.k1, &r.bars1, &r.d1, &r.pairs1, &r.k2, &r.bars2, &r.d2, &r.pairs2, &eq, &status);
    EXPECT_EQ(status, 0) << r.clause;
    ExpectDetailNear(eq, r.eq, r.clause);
  }

  // Two bars go into each pair, so 3 pairs would need 6 bars and are refused for 4.
  struct Refused {
    const char* what;
    int32_t k1, bars1, pairs1;
    float d1;
    bool nullArrays;
    bool areaRefused;  // the area takes no pairs
  } refused[] = {
      {"negative group count", -1, 4, 0, 20, false, true}, {"more paired bars than bars", 1, 4, 3, 20, false, false},
      {"negative bar count", 1, -1, 0, 20, false, true},  {"negative pair count", 1, 4, -1, 20, false, false},
      {"diameter NaN", 1, 4, 0, kNanDetail, false, true}, {"arrays missing", 1, 4, 0, 20, true, true},
  };
  const int32_t none = 0;
  for (const Refused& r : refused) {
    float eq = kUntouchedDetail, area = kUntouchedDetail;
    int32_t status = -1;
    // Bars and diameters go missing together while the count still claims one entry; the pair
    // array stays present.
    const int32_t* bars = r.nullArrays ? nullptr : &r.bars1;
    const float* d = r.nullArrays ? nullptr : &r.d1;
    VBC_KENDIAM(&r.k1, bars, d, &r.pairs1, &none, nullptr, nullptr, nullptr, &eq, &status);
    EXPECT_EQ(status, 1) << r.what;
    EXPECT_EQ(eq, kUntouchedDetail) << r.what;
    // The area routine has no status, so a refusal shows solely in the untouched area. Rows whose
    // fault lies in the pairs are skipped, since their bars and diameters are valid for it.
    if (r.areaRefused) {
      VBC_OPPDIAM(&r.k1, bars, d, &none, nullptr, nullptr, &area);
      EXPECT_EQ(area, kUntouchedDetail) << r.what;
    }
  }

  // 4 x 12 and 2 x 20: 4 * 0.7853982 * 144 + 2 * 0.7853982 * 400.
  const int32_t one = 1, bars1 = 4, bars2 = 2;
  const float d1 = 12, d2 = 20;
  float area = kUntouchedDetail;
  VBC_OPPDIAM(&one, &bars1, &d1, &one, &bars2, &d2, &area);
  ExpectDetailNear(area, 1080.7079, "bar area");
}

}  // namespace
