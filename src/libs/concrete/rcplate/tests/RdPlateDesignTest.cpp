// The plate design of one strip point through the real concrete libraries:
// the steel grade text, the minimum covers, the materials kept between
// points (and made anew for another thickness), the strength design of
// both faces by the closed formula, the spacings with crack control, and
// input refused before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/rcplate/tests/RdPlateFixture.h"

namespace {

using rdplatetest::RdPlateFixture;
using rdplatetest::RdPlateStrip;

// One Ø12 bar over a 1000 mm strip: π/4·12²·1000 = 113 097.3 mm²·mm.
const double kDesignBar12 = std::acos(-1.0) / 4 * 144 * 1000;

// The closed formula of the slab strip, h = 200, d = 200 − 25 − 12/2 = 169,
// f'b = 15 (B 25), fs = 500/1.15 = 434.78 (FeB 500 HK), b = 1000:
// As = 27·f'b·b/(28·fs)·(d − √(d² − 56·M/(27·f'b·b))) + 0.1.
// M = 30 kNm/m: 56·30e6/405 000 = 4148.1, √(28 561 − 4148.1) = 156.246,
// 33.268·(169 − 156.246) + 0.1 = 424.4 mm²/m; the minimum 294.6 (from
// Mr = 1.4·fbm·W = 1.4·2.254·1000·200²/6 = 21.04 kNm/m) does not govern.
double DesignByHand(double M) {
  const double fs = 500 / 1.15, fb = 15, b = 1000, d = 169;
  return 27 * fb * b / (28 * fs) * (d - std::sqrt(d * d - 56 * M / (27 * fb * b))) + 0.1;
}

TEST_F(RdPlateFixture, PureBendingDesignsTheTensionFaceByTheClosedFormula) {
  // No crack control (|M2| not above h/2): the spacings stay unrounded.
  ASSERT_EQ(Run(RdPlateStrip(30e6, 0), 0), 0);
  EXPECT_EQ(+out.status, 0);
  EXPECT_NEAR(+out.areaUpper, 424.4, 0.05);
  EXPECT_NEAR(+out.areaUpper, DesignByHand(30e6), 1e-6);
  EXPECT_NEAR(+out.spacingUpper, kDesignBar12 / DesignByHand(30e6), 1e-6);  // 266.5
  EXPECT_EQ(+out.areaLower, 0.0);
  EXPECT_EQ(+out.spacingLower, 0.0);
  EXPECT_GT(+out.minCoverUpper, 0.0);
  EXPECT_GT(+out.minCoverLower, 0.0);

  // The other sign puts the lower face in tension.
  ASSERT_EQ(Run(RdPlateStrip(-30e6, 0), 0), 0);
  EXPECT_EQ(+out.areaUpper, 0.0);
  EXPECT_NEAR(+out.areaLower, 424.4, 0.05);
}

TEST_F(RdPlateFixture, SteelGradeTextIsUpperCasedAndMatchedExactly) {
  struct Case {
    const char* text;
    int32_t result;
    int16_t status;
  };
  const Case cases[] = {
      {"FeB 500 HK", 0, 0},   {"feb 400 hk", 0, 0},    {"FEB 500 HKN", 0, 0},
      {"FEB 500 HK ", -2, 101}, {"FeB 600", -2, 101}, {"", -2, 101},
  };
  for (const Case& c : cases) {
    RDPlateInput in = RdPlateStrip();
    std::memset(in.steel, 0, sizeof in.steel);
    std::strcpy(in.steel, c.text);
    EXPECT_EQ(Run(in, 0), c.result) << c.text;
    EXPECT_EQ(+out.status, c.status) << c.text;
  }
  // A name that fills the field without its zero is read no further.
  RDPlateInput in = RdPlateStrip();
  std::memset(in.steel, 'F', sizeof in.steel);
  EXPECT_EQ(Run(in, 0), -2);
}

TEST_F(RdPlateFixture, CoversBelowTheMinimumStopThePointWithTheFaceNamed) {
  // The minimum covers as mode -1 gives them, for faces with given bars.
  RDPlateInput in = RdPlateStrip();
  rdplatetest::RdPlateAddLayer(in, 0, 12, 150, 25);
  rdplatetest::RdPlateAddLayer(in, 1, 12, 150, 25);
  ASSERT_EQ(Run(in, -1), 0);
  const double upper = out.minCoverUpper, lower = out.minCoverLower;
  ASSERT_GT(upper, 1.0);
  ASSERT_GT(lower, 1.0);
  EXPECT_EQ(+out.areaUpper, 0.0);

  struct Case {
    double upper, lower;
    int16_t status;
  };
  // A cover within 0.1 of the minimum passes; the lower face is named last.
  const Case cases[] = {{upper - 0.05, lower - 0.05, 0},
                        {upper - 0.2, lower, 2001},
                        {upper, lower - 0.2, 2002},
                        {upper - 0.2, lower - 0.2, 2002}};
  for (const Case& c : cases) {
    in.faces[0].nominalCover = c.upper;
    in.faces[1].nominalCover = c.lower;
    ASSERT_EQ(Run(in, 0), 0);
    EXPECT_EQ(+out.status, c.status) << c.upper << " " << c.lower;
    EXPECT_EQ(+out.minCoverUpper, upper);
    EXPECT_EQ(+out.minCoverLower, lower);
    if (c.status != 0) {
      EXPECT_EQ(+out.areaUpper, 0.0);
    }
  }
  // A face without given bars is not checked.
  RDPlateInput bare = RdPlateStrip();
  bare.faces[0].nominalCover = 0;
  ASSERT_EQ(Run(bare, 0), 0);
  EXPECT_EQ(+out.status, 0);
}

TEST_F(RdPlateFixture, MaterialsAreKeptForEqualPointsAndMadeAnewForAnotherThickness) {
  RDPlateInput in = RdPlateStrip();
  ASSERT_EQ(Run(in, 0), 0);
  ASSERT_EQ(Run(in, 0), 0);
  EXPECT_EQ(rdplatetest::rdPlateConcreteCreated, 1);
  const MateriaalRecord* steel = Work().steel;
  // The flexural tensile strength depends on h: fbm = 1.4·0.7·(1.05 + 0.05·25)
  // = 2.254, times 1.6 − h/1000: 3.1556 at h = 200, 2.9302 at h = 300.
  auto flexural = [&] { return +static_cast<const NenBetonGegevens*>(Work().concrete->data)->fbmFlexural; };
  EXPECT_NEAR(flexural(), 3.1556, 5e-5);
  in.h = 300;
  ASSERT_EQ(Run(in, 0), 0);
  EXPECT_EQ(rdplatetest::rdPlateConcreteCreated, 2);
  EXPECT_NEAR(flexural(), 2.9302, 5e-5);
  in.creep = 1.0;
  ASSERT_EQ(Run(in, 0), 0);
  EXPECT_EQ(rdplatetest::rdPlateConcreteCreated, 3);
  in.grade = 35;
  ASSERT_EQ(Run(in, 0), 0);
  EXPECT_EQ(rdplatetest::rdPlateConcreteCreated, 4);
  // The steel of the same grade in other letters is the same record.
  std::strcpy(in.steel, "FEB 500 hk");
  ASSERT_EQ(Run(in, 0), 0);
  EXPECT_EQ(Work().steel, steel);
}

TEST_F(RdPlateFixture, CrackControlSwitchedOffKeepsTheCappedStrengthSpacing) {
  // Cap min(4h, 500) and spacings rounded down to 5 mm: the tension face
  // keeps its strength area at its rounded spacing, the face without bars
  // lies at the cap with none. h = 200, M = 30: 424.4 mm²/m, 266.5 → 265.
  // h = 100, d = 69, M = 10: 56·10e6/405 000 = 1382.7,
  // 33.268·(69 − √(4761 − 1382.7)) + 0.1 = 362.0 mm²/m, 312.5 → 310.
  struct Case {
    double h, M1, area, spacing, cap;
  };
  for (const Case c : {Case{200, 30e6, 424.4, 265, 500}, Case{100, 10e6, 362.0, 310, 400}}) {
    RDPlateInput in = RdPlateStrip(c.M1, 0.8 * c.M1);
    in.h = c.h;
    in.faces[0].crackControl = 0;
    ASSERT_EQ(Run(in, 0), 0);
    EXPECT_EQ(+out.status, 0) << c.h;
    EXPECT_NEAR(+out.areaUpper, c.area, 0.05) << c.h;
    EXPECT_EQ(+out.spacingUpper, c.spacing) << c.h;
    EXPECT_EQ(+out.spacingLower, c.cap) << c.h;
    EXPECT_EQ(+out.areaLower, 0.0) << c.h;
  }
}

TEST_F(RdPlateFixture, CrackControlFailingEverywhereEndsAtTheSmallestSpacing) {
  // A crack-control moment far beyond any capacity of Ø12 bars fails at the
  // strength spacing and at the smallest one: smin = max(25, 4/3·aggregate,
  // Ø) for the lower face, 25 for aggregate 16 (21.3), 40 for 30.
  struct Case {
    double aggregate, smin;
  };
  for (const Case c : {Case{16, 25}, Case{30, 40}}) {
    RDPlateInput in = RdPlateStrip(-30e6, -1e9);
    in.aggregate = c.aggregate;
    ASSERT_EQ(Run(in, 0), 0);
    EXPECT_EQ(+out.status, 1010) << c.aggregate;
    EXPECT_EQ(+out.spacingLower, c.smin) << c.aggregate;
    EXPECT_NEAR(+out.areaLower, kDesignBar12 / c.smin, 1e-9) << c.aggregate;
    // The compression face has Ø12 bars at the cap of 500.
    EXPECT_EQ(+out.spacingUpper, 500.0);
    EXPECT_NEAR(+out.areaUpper, kDesignBar12 / 500, 1e-9);
  }
}

TEST_F(RdPlateFixture, CrackControlNarrowsTheTensionFaceOnTheFiveMillimetreGrid) {
  // Environment class 3 fails the strength spacing 265 under crack-control
  // moments of 20 and 28 kNm/m; the search settles on a passing spacing of
  // the 5 mm grid between 25 and 265, narrower for the larger moment, and
  // the area follows the spacing.
  double previous = 265;
  for (double M2 : {20e6, 28e6}) {
    RDPlateInput in = RdPlateStrip(30e6, M2);
    in.faces[0].coverClass[0] = 3;
    ASSERT_EQ(Run(in, 0), 0);
    const double s = out.spacingUpper;
    EXPECT_EQ(+out.status, 0) << M2;
    EXPECT_EQ(s, std::floor(s / 5) * 5) << M2;
    EXPECT_GE(s, 25.0) << M2;
    EXPECT_LT(s, previous) << M2;
    EXPECT_NEAR(+out.areaUpper, kDesignBar12 / s, 1e-9) << M2;
    previous = s;
  }
  // Class 1 passes at the strength spacing at once.
  ASSERT_EQ(Run(RdPlateStrip(30e6, 20e6), 0), 0);
  EXPECT_EQ(+out.spacingUpper, 265.0);
}

TEST_F(RdPlateFixture, UnusableInputIsRefusedBeforeAnythingIsWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  ASSERT_EQ(Run(RdPlateStrip(), 0), 0);
  const MateriaalRecord* concrete = Work().concrete;
  using Change = void (*)(RDPlateInput&, double, double);
  const Change changes[] = {
      [](RDPlateInput& in, double, double) { in.faces[0].layerCount = 6; },
      [](RDPlateInput& in, double, double) { in.faces[1].layerCount = -1; },
      [](RDPlateInput& in, double nan, double) { in.faces[0].nominalCover = nan; },
      [](RDPlateInput& in, double, double) { in.faces[1].designCover = -1; },
      [](RDPlateInput& in, double, double inf) { in.faces[0].designDiameter = inf; },
      [](RDPlateInput& in, double nan, double) {
        rdplatetest::RdPlateAddLayer(in, 1, 12, nan, 25);
      },
      [](RDPlateInput& in, double, double) { rdplatetest::RdPlateAddLayer(in, 0, -12, 150, 25); },
      [](RDPlateInput& in, double, double inf) { rdplatetest::RdPlateAddLayer(in, 0, 12, 150, inf); },
      [](RDPlateInput& in, double nan, double) { in.h = nan; },
      [](RDPlateInput& in, double, double) { in.b = -1000; },
      [](RDPlateInput& in, double nan, double) { in.aggregate = nan; },
  };
  const unsigned char zero[sizeof(RDPlateResult)] = {};
  for (size_t i = 0; i < sizeof changes / sizeof *changes; ++i) {
    RDPlateInput in = RdPlateStrip();
    in.h = 300;  // would make a new concrete record if it got that far
    changes[i](in, nan, inf);
    std::memset(static_cast<void*>(&out), 0x5a, sizeof out);
    EXPECT_EQ(Run(in, 0), -10) << i;
    EXPECT_EQ(std::memcmp(&out, zero, sizeof out), 0) << i;
    EXPECT_EQ(Work().concrete, concrete) << i;
  }
  EXPECT_EQ(rdplatetest::rdPlateConcreteCreated, 1);
  // Layers past the count are not read.
  RDPlateInput in = RdPlateStrip();
  in.faces[0].layers[3].diameter = nan;
  EXPECT_EQ(Run(in, 0), 0);
}

TEST_F(RdPlateFixture, HandleHoldsItsWorkBlockInTheFirstSlotOnly) {
  void* slots[rcplate::kHandleSlots];
  std::memcpy(slots, handle, sizeof slots);
  EXPECT_NE(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[2], nullptr);
  ASSERT_EQ(Run(RdPlateStrip(), 0), 0);
  // Released: every slot zero, and a second release does nothing.
  EXPECT_EQ(Free_RDPlate_NEN(handle), static_cast<void*>(handle));
  const unsigned char zero[rcplate::kHandleSize] = {};
  EXPECT_EQ(std::memcmp(handle, zero, sizeof zero), 0);
  Free_RDPlate_NEN(handle);
  // A released handle designs nothing.
  EXPECT_EQ(Run(RdPlateStrip(), 0), -1);
  EXPECT_EQ(RDPlate_NEN(handle, nullptr, nullptr, 0), -10);
}

TEST_F(RdPlateFixture, ThicknessOrWidthWithoutExtentHasNoOutline) {
  for (double h : {0.0, 1e-17}) {
    RDPlateInput in = RdPlateStrip();
    in.h = h;
    EXPECT_EQ(Run(in, 0), -4) << h;
  }
  RDPlateInput in = RdPlateStrip();
  in.b = 0;
  EXPECT_EQ(Run(in, 0), -4);
  // A grade or creep factor the concrete record refuses.
  for (double creep : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
    RDPlateInput bad = RdPlateStrip();
    bad.creep = creep;
    EXPECT_EQ(Run(bad, 0), -1) << creep;
  }
  RDPlateInput grade = RdPlateStrip();
  grade.grade = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Run(grade, 0), -1);
}

TEST_F(RdPlateFixture, ModeMinusOneGivesTheCoversOnly) {
  // 0xffff is -1 in the low 16 bits that count.
  for (int32_t mode : {-1, 0xffff}) {
    ASSERT_EQ(Run(RdPlateStrip(), mode), 0) << mode;
    EXPECT_GT(+out.minCoverUpper, 0.0) << mode;
    EXPECT_GT(+out.minCoverLower, 0.0) << mode;
    EXPECT_EQ(+out.areaUpper, 0.0) << mode;
    EXPECT_EQ(+out.spacingUpper, 0.0) << mode;
  }
  // A mode without a meaning does no more than the common steps.
  ASSERT_EQ(Run(RdPlateStrip(), 7), 0);
  EXPECT_EQ(+out.areaUpper, 0.0);
}

}  // namespace
