// A node of a braced frame by VBC 1990 clause 7.7.3.3, worked by hand for
// one column and one beam: the absent members take no part, the whole
// unbalanced moment goes to the beam; a column without moment beside one
// with moment gets the restraint 1.0e30; bad input gives status 9.
#include "libs/concrete/qxn20318/VbcFrameNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct NodeArgs {
  float fck = 30, fyk = 500, p = 1, q = 1;
  int32_t kind = 2, r = 0, mode = 0;
  float col[2][5] = {{3000, 300, 300, 30e6f, 1e6f}, {0, 0, 0, 0, 0}};            // l, h, b, M, N
  float beam[2][6] = {{6000, 500, 300, 1256, 402, -50e6f}, {0, 0, 0, 0, 0, 0}};  // L, h, b, As, A's, M
  float out[17];
  int32_t status = -1;
  NodeArgs() {
    for (float& o : out) o = -1;
  }
  void Run() {
    VBC_7_7_3_3(&fck, &fyk, &kind, &r, &mode, &p, &q, &col[0][0], &col[0][1], &col[0][2], &col[0][3], &col[0][4],
                &col[1][0], &col[1][1], &col[1][2], &col[1][3], &col[1][4], &beam[0][0], &beam[0][1], &beam[0][2],
                &beam[0][3], &beam[0][4], &beam[0][5], &beam[1][0], &beam[1][1], &beam[1][2], &beam[1][3],
                &beam[1][4], &beam[1][5], &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7],
                &out[8], &out[9], &out[10], &out[11], &out[12], &out[13], &out[14], &out[15], &out[16], &status);
  }
};

void ExpectNodeNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-4) << what;
}

TEST(VbcFrameNode, OneColumnAndOneBeam) {
  // Column above 300 x 300, l 3000, M 30e6, N 1e6: e01 = 30 (minimum max(10,
  // 3000 / 300) = 10); I1 = 300^4 * 0.0833333 = 6.7499973e8.
  // Left beam 300 x 500, L 6000, As 1256, A's 402, design values: Table 15
  // without force, d = 15, omega0 = 100 * 1256 / 150000 = 0.837333: T3 =
  // max(2650 + 5800 omega0, 3950) = 7506.533; I3 = 300 * 500^3 * 0.0833333 =
  // 3.1249988e9; S3 = 3 T3 I3 / 6000 = 1.1728954e10.
  // C1 = |M1| / (|M1| + 0) (S3 + 0) = S3. k1 = 0.25 (13 - 36 * 0.0833333 - 6)
  // = 1.0000003. Table 28: amplification = S3 / (S3 - 1e6 * 3000) =
  // 1.343684; rho = 0.1: e21 = min(18 * 300 k1 0.01, 12 * 0.01 ((4 k1 - 3) 30 +
  // 450)) = 54.00002; etot1 = (54 + 30) 1.343684 = 112.8695; M1' = etot1 N1 =
  // 112.8695e6; dM = 30e6 - 112.8695e6 = -82.86946e6, all of it to the beam:
  // M3' = -50e6 + dM = -132.8695e6.
  NodeArgs a;
  a.Run();
  EXPECT_EQ(a.status, 0);
  ExpectNodeNear(a.out[0], 30, "e01");
  ExpectNodeNear(a.out[1], 54.00002, "e21");
  ExpectNodeNear(a.out[2], 112.8695, "etot1");
  ExpectNodeNear(a.out[3], 1.1728954e10, "C1");
  ExpectNodeNear(a.out[4], 112.8695e6, "M1'");
  for (int i = 5; i < 10; ++i) EXPECT_EQ(a.out[i], 0.0f) << "absent column output " << i;
  ExpectNodeNear(a.out[10], 7506.533, "T3");
  ExpectNodeNear(a.out[11], 1.1728954e10, "S3");
  ExpectNodeNear(a.out[12], -132.8695e6, "M3'");
  for (int i = 13; i < 16; ++i) EXPECT_EQ(a.out[i], 0.0f) << "absent beam output " << i;
  ExpectNodeNear(a.out[16], -82.86946e6, "dM");
}

TEST(VbcFrameNode, AColumnWithoutMomentIsFullyRestrained) {
  NodeArgs a;
  a.col[1][0] = 3000;
  a.col[1][1] = 300;
  a.col[1][2] = 300;
  a.col[1][3] = 0;
  a.col[1][4] = 1e6f;
  a.Run();
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out[8], 1e30f);                  // C2
  ExpectNodeNear(a.out[3], 1.1728954e10, "C1");  // 30e6 / (30e6 + 0) of S3
  ExpectNodeNear(a.out[5], 10, "e02 raised to the minimum");
}

TEST(VbcFrameNode, BadInputGivesStatusNine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    int member, field;
    float value;
  } rows[] = {{"column force 0", 0, 4, 0.0f}, {"column depth NaN", 0, 1, nan}, {"column width 0", 0, 2, 0.0f},
              {"column moment NaN", 0, 3, nan}};
  for (const Row& row : rows) {
    NodeArgs a;
    a.col[row.member][row.field] = row.value;
    a.Run();
    EXPECT_EQ(a.status, 9) << row.what;
    EXPECT_EQ(a.out[0], -1.0f) << row.what;
  }
  NodeArgs a;
  a.beam[0][3] = -1;
  a.Run();
  EXPECT_EQ(a.status, 9);
  NodeArgs g;
  g.fck = nan;
  g.Run();
  EXPECT_EQ(g.status, 9);
}

}  // namespace
