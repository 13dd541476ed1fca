// The check of given reinforcement (moment capacities of both directions by
// NEN 8.1.1, the crack-check moments) and the moment-curvature diagrams of
// the strip, with their trimming and the longest diagram the result holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "libs/concrete/rcplate/RdPlateSteps.h"
#include "libs/concrete/rcplate/tests/RdPlateFixture.h"

namespace {

using rdplatetest::RdPlateAddLayer;
using rdplatetest::RdPlateFixture;
using rdplatetest::RdPlateStrip;

// Capacity of one face's bars by 8.1.1 without normal force: the
// bilinear zone 0.75·f'b·b·x with its resultant 7/18·x from the edge,
// x = As·fs/(0.75·f'b·b), Mu = As·fs·(d − 7/18·x); f'b = 15, fs = 434.78.
double CheckByHand(double diameter, double spacing, double d) {
  const double As = std::acos(-1.0) / 4 * diameter * diameter * 1000 / spacing;
  const double fs = 500 / 1.15, x = As * fs / (0.75 * 15 * 1000);
  return As * fs * (d - 7.0 / 18 * x);
}

TEST_F(RdPlateFixture, CapacitiesOfGivenBarsByHandInTheirDirections) {
  // Ø12 at 150 on the upper face, 25 to the bar: As = 754.0, d = 169,
  // x = 754.0·434.78/11 250 = 29.14, Mu = 327 813·(169 − 11.33) = 51.69 kNm/m.
  RDPlateInput in = RdPlateStrip(30e6, 0);
  RdPlateAddLayer(in, 0, 12, 150, 25);
  ASSERT_EQ(Run(in, 1), 0);
  EXPECT_EQ(+out.status, 0);
  EXPECT_NEAR(+out.capacityPositive, CheckByHand(12, 150, 169), 0.001 * 51.69e6);
  EXPECT_NEAR(+out.capacityPositive, 51.69e6, 0.01e6);
  EXPECT_LE(+out.capacityNegative, 0.0);

  // Ø10 at 200 on the lower face and a negative moment: the offsets swap.
  // As = 392.7, d = 170, x = 15.18, Mu = 170 738·(170 − 5.90) = 28.02 kNm/m.
  RDPlateInput lower = RdPlateStrip(-20e6, 0);
  RdPlateAddLayer(lower, 1, 10, 200, 25);
  ASSERT_EQ(Run(lower, 1), 0);
  EXPECT_NEAR(+out.capacityNegative, -CheckByHand(10, 200, 170), 0.001 * 28.02e6);
  EXPECT_NEAR(+out.capacityNegative, -28.02e6, 0.01e6);
  EXPECT_GE(+out.capacityPositive, 0.0);

  // Two layers of a face share its combined spacing 1000/(1000/150 + 1000/300) = 100.
  RDPlateInput two = RdPlateStrip(30e6, 0);
  RdPlateAddLayer(two, 0, 12, 150, 25);
  RdPlateAddLayer(two, 0, 12, 300, 25);
  ASSERT_EQ(Run(two, 1), 0);
  EXPECT_NEAR(+out.capacityPositive, CheckByHand(12, 100, 169), 0.001 * 70e6);
}

TEST_F(RdPlateFixture, CrackCheckMomentsOnlyForASwitchOfOne) {
  RDPlateInput in = RdPlateStrip(30e6, 20e6);
  RdPlateAddLayer(in, 0, 12, 150, 25);
  RdPlateAddLayer(in, 1, 12, 300, 25);
  ASSERT_EQ(Run(in, 1), 0);
  EXPECT_EQ(+out.status, 0);
  EXPECT_GT(+out.crackMomentPositive, 0.0);
  EXPECT_LT(+out.crackMomentNegative, 0.0);
  // The design treats 2 as on; the check does not.
  in.faces[0].crackControl = 2;
  ASSERT_EQ(Run(in, 1), 0);
  EXPECT_EQ(+out.crackMomentPositive, 0.0);
  EXPECT_EQ(+out.crackMomentNegative, 0.0);
  EXPECT_GT(+out.capacityPositive, 0.0);
}

TEST_F(RdPlateFixture, ModesOfGivenBarsWithoutBars) {
  RDPlateInput in = RdPlateStrip(30e6, 20e6);
  EXPECT_EQ(Run(in, 1), -19);
  EXPECT_EQ(Run(in, 2), -29);
  EXPECT_EQ(+out.diagrams[0].count, 0);
  EXPECT_EQ(+out.diagrams[1].count, 0);
  // Layers whose spacing is 0 give no bars either.
  RdPlateAddLayer(in, 0, 12, 0, 25);
  EXPECT_EQ(Run(in, 2), -29);
  // Only the low 16 bits of the mode count: 0x10001 is the check.
  EXPECT_EQ(Run(in, 0x10001), -19);
}

TEST_F(RdPlateFixture, DiagramsOfGivenBarsRiseInMomentAndCurvature) {
  RDPlateInput in = RdPlateStrip(30e6, 10e6);
  RdPlateAddLayer(in, 0, 12, 150, 25);
  RdPlateAddLayer(in, 1, 10, 200, 25);
  ASSERT_EQ(Run(in, 2), 0);
  for (const RDPlateDiagram& d : out.diagrams) {
    ASSERT_GT(+d.count, 2);
    ASSERT_LE(+d.count, 15);
    for (int32_t i = 1; i < d.count; ++i) {
      EXPECT_GE(+d.points[i][0], +d.points[i - 1][0]) << i;
      EXPECT_GE(+d.points[i][1], +d.points[i - 1][1]) << i;
    }
  }
}

// The uncracked section of the strip with the bars as n·As (the
// integration removes no concrete at a bar): Ø12 at 150 (754.0 mm²) 31 mm
// below the top, Ø10 at 200 (392.7 mm²) 170 mm below it, n = Es/E.
double DiagramStiffnessByHand(double E) {
  const double n = 200000 / E, a1 = n * std::acos(-1.0) / 4 * 144 * 1000 / 150,
               a2 = n * std::acos(-1.0) / 4 * 100 * 1000 / 200;
  const double area = 200000 + a1 + a2, y = (200000 * 100.0 + a1 * 31 + a2 * 170) / area;
  return E * (1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - y) * (100 - y) + a1 * (y - 31) * (y - 31) +
              a2 * (170 - y) * (170 - y));
}

TEST_F(RdPlateFixture, DiagramsStartWithTheUncrackedStiffnessByHand) {
  // Short term Eb = 22 250 + 250·25 = 28 500 (n = 7.02): ytop = 99.17,
  // I = 666.67e6 + 0.14e6 + 24.59e6 + 13.83e6 = 705.2e6 mm⁴, EI = 2.010e13.
  // Long term with φ = 2: 28 500/(1 + 0.75·2) = 11 400 (n = 17.54):
  // ytop = 98.04, I = 762.6e6 mm⁴, EI = 8.693e12. The points on either side
  // of the origin end the uncracked branch: M/κ is that stiffness.
  RDPlateInput in = RdPlateStrip(30e6, 10e6);
  RdPlateAddLayer(in, 0, 12, 150, 25);
  RdPlateAddLayer(in, 1, 10, 200, 25);
  ASSERT_EQ(Run(in, 2), 0);
  const double stiffness[2] = {DiagramStiffnessByHand(28500), DiagramStiffnessByHand(11400)};
  EXPECT_NEAR(stiffness[0], 2.010e13, 0.001e13);
  EXPECT_NEAR(stiffness[1], 8.693e12, 0.001e12);
  for (int k = 0; k < 2; ++k) {
    const RDPlateDiagram d = out.diagrams[k];
    int32_t origin = 0;
    for (int32_t i = 1; i < d.count; ++i)
      if (std::fabs(d.points[i][0]) < std::fabs(d.points[origin][0])) origin = i;
    ASSERT_GT(origin, 0) << k;
    ASSERT_LT(origin + 1, d.count) << k;
    for (int32_t i : {origin - 1, origin + 1}) {
      EXPECT_NEAR(d.points[i][0] / d.points[i][1], stiffness[k], 0.002 * stiffness[k]) << k << " " << i;
      EXPECT_GT(std::fabs(d.points[i][0]), 20e6) << k << " " << i;  // at least the plain section's cracking
    }
  }
}

// Diagrams of chosen points in place of the section's own: slot int 37
// fills the section's diagram slot with them.
struct RdPlateMadePoint {
  double moment, kappa, y1;
  int32_t code;
};
std::vector<RdPlateMadePoint> rdPlateMade[3];

int32_t RdPlateMadeDiagram(BetonDllTable*, DrsnRecord* drsn, double, int32_t type, int32_t, int32_t, int32_t) {
  MnkDiagram& d = drsn->diagrams[type];
  std::free(d.points);
  const std::vector<RdPlateMadePoint>& made = rdPlateMade[type];
  d.points = static_cast<MnkPunt*>(std::calloc(made.size() + 1, sizeof(MnkPunt)));
  d.count = d.capacity = static_cast<int32_t>(made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    d.points[i].moment = made[i].moment;
    d.points[i].kappa = made[i].kappa;
    d.points[i].y1 = made[i].y1;
    d.points[i].code = made[i].code;
  }
  return 1;
}

struct RdPlateMadeFixture : RdPlateFixture {
  void SetUp() override {
    RdPlateFixture::SetUp();
    Work().table->intSlots[rcplate::kIntMnkDiagram] = reinterpret_cast<void*>(&RdPlateMadeDiagram);
    in = RdPlateStrip(30e6, 10e6);
    RdPlateAddLayer(in, 0, 12, 150, 25);
  }
  static std::vector<RdPlateMadePoint> Rising(int n, double scale) {
    std::vector<RdPlateMadePoint> points;
    for (int i = 0; i < n; ++i) points.push_back({(i - 3) * 1e6, (i - 3) * scale, 0, 0});
    return points;
  }
  RDPlateInput in;
};

TEST_F(RdPlateMadeFixture, DiagramsLeaveInReverseOrderWithBothSignsTurned) {
  rdPlateMade[1] = Rising(15, 1e-6);
  rdPlateMade[2] = Rising(4, 2e-6);
  ASSERT_EQ(Run(in, 2), 0);
  ASSERT_EQ(+out.diagrams[0].count, 15);
  ASSERT_EQ(+out.diagrams[1].count, 4);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(+out.diagrams[0].points[i][0], -(14 - i - 3) * 1e6) << i;
    EXPECT_EQ(+out.diagrams[0].points[i][1], -(14 - i - 3) * 1e-6) << i;
  }
  EXPECT_EQ(+out.diagrams[1].points[0][0], 0.0);
  EXPECT_EQ(+out.diagrams[1].points[3][1], 6e-6);
}

TEST_F(RdPlateMadeFixture, LongTermCrackingPointTakesTheShortTermMoment) {
  // The long-term cracking point at 12 kNm·m lies above the short-term one
  // of the same control fibre at 10: it moves down to 10, read on its own
  // line, (0, 0) to (10, 2e-6) now; one of another fibre stays.
  rdPlateMade[1] = {{0, 0, 0, 0}, {10e6, 1e-6, -200, 1000}, {30e6, 1e-5, -200, 0}};
  rdPlateMade[2] = {{0, 0, 0, 0}, {12e6, 2e-6, -200, 1000}, {30e6, 3e-5, -200, 0}};
  ASSERT_EQ(Run(in, 2), 0);
  ASSERT_EQ(+out.diagrams[1].count, 3);
  EXPECT_EQ(+out.diagrams[1].points[1][0], -10e6);
  EXPECT_EQ(+out.diagrams[1].points[1][1], -2e-6);
  EXPECT_EQ(Work().section->diagrams[2].points[1].corrected, 1);
  rdPlateMade[2][1].y1 = -150;
  ASSERT_EQ(Run(in, 2), 0);
  EXPECT_EQ(+out.diagrams[1].points[1][0], -12e6);
}

TEST_F(RdPlateMadeFixture, DiagramLongerThanTheResultIsRefusedWhole) {
  // 16 points do not fit the 15 of a block: -30 and nothing written.
  for (int which : {1, 2}) {
    rdPlateMade[1] = Rising(which == 1 ? 16 : 15, 1e-6);
    rdPlateMade[2] = Rising(which == 2 ? 16 : 15, 1e-6);
    EXPECT_EQ(Run(in, 2), -30) << which;
    EXPECT_EQ(+out.diagrams[0].count, 0) << which;
    EXPECT_EQ(+out.diagrams[1].count, 0) << which;
    EXPECT_EQ(+out.diagrams[0].points[0][0], 0.0) << which;
  }
  // Trimmed to 15 it fits: 17 points that fall below zero at the third.
  rdPlateMade[1] = Rising(17, 1e-6);
  rdPlateMade[1][2].moment = -9e6;
  rdPlateMade[2] = Rising(3, 1e-6);
  ASSERT_EQ(Run(in, 2), 0);
  EXPECT_EQ(+out.diagrams[0].count, 15);
  EXPECT_EQ(+out.diagrams[0].points[14][0], 9e6);
}

// A diagram's moments as the trimming sees them.
struct TrimCase {
  std::vector<double> moments;
  int32_t first, count;
};

TEST(RdPlateDiagramTrim, FallsBelowZeroDropTheStartAndOtherFallsTheEnd) {
  const TrimCase cases[] = {
      {{0, 1, 2, 3}, 0, 4},          // rising: all
      {{0, 2, 1, 3}, 0, 2},          // a fall that stays positive: cut after it
      {{1, 3, -1, 2, 4}, 2, 3},      // rise, fall below zero, rise again
      {{1, -2, 2, -3, 1, 2}, 3, 3},  // the last fall below zero wins
      {{1, -2, 3, 2, 4}, 1, 2},      // skipped, then cut: cut index less the skip
      {{5, 4}, 0, 1},
      {{}, 0, 0},
  };
  for (const TrimCase& c : cases) {
    std::vector<MnkPunt> points(c.moments.size());
    for (size_t i = 0; i < points.size(); ++i) points[i].moment = c.moments[i];
    MnkDiagram d{};
    d.count = static_cast<int32_t>(points.size());
    d.points = points.data();
    int32_t first = -1, count = -1;
    rcplate::DiagramsWindow(d, &first, &count);
    EXPECT_EQ(first, c.first) << c.moments.size();
    EXPECT_EQ(count, c.count) << c.moments.size();
  }
}

}  // namespace
