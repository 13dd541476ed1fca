// Punching shear of VBC 1990 (clause 8.3), worked by hand for an interior
// square column on a slab of d = 200: the perimeters, the acting stress,
// the concrete's stress with its size factor, the reinforcement and the
// series that ends where the concrete takes the stress; the series never
// writes past the caller's rows, and unusable input gives status 9.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "libs/concrete/qxn20318/VbcPunching.h"

namespace {

const int32_t kPunchTestReserved = 0;
const int32_t kPunchTestDesign = 0;
constexpr float kPunchTestSentinel = -7.0f;

void ExpectPunchNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 5.0e-5 * std::fabs(expected) + 1.0e-5) << what;
}

// Column a = b = 400 (shape 1, position 1, no head) on dx = dy = 200, B 25
// and fyk 500 in design values, 0.5 % both ways, F = 600e3, no moments, no
// slab load. As input to the series and as the caller's rows.
struct PunchSlab {
  int32_t position = 1, shape = 1, head = 0;
  float a = 400, b = 400, dx = 200, dy = 200, H1 = 0, H2 = 0, R = 1.0e10f, alpha = 90;
  float omega1 = 0.5f, omega2 = 0.5f, F = 600e3f, M1 = 0, M2 = 0, q = 0, g = 0, fck = 25, fyk = 500;
};

struct PunchRows {
  explicit PunchRows(int32_t room)
      : s(room + 1, kPunchTestSentinel), tau1(room + 1, kPunchTestSentinel), tauMax(room + 1, kPunchTestSentinel),
        tauD(room + 1, kPunchTestSentinel), excess(room + 1, kPunchTestSentinel),
        capacity(room + 1, kPunchTestSentinel), Asv(room + 1, kPunchTestSentinel), status(room + 1, -1) {}
  std::vector<float> s, tau1, tauMax, tauD, excess, capacity, Asv;
  std::vector<int32_t> status;
  int32_t count = -1;
};

// The series with room for rows perimeters; each array has one more
// element, which must stay as it was.
PunchRows PunchSeries(const PunchSlab& k, int32_t rows) {
  PunchRows out(rows > 0 ? rows : 0);
  VBC_8_3_1_ASV(&k.fck, &k.fyk, &kPunchTestDesign, &kPunchTestReserved, &k.position, &k.shape, &k.a, &k.b, &k.dx,
                &k.dy, &k.H1, &k.H2, &k.head, &k.R, &k.alpha, &k.omega1, &k.omega2, &k.F, &k.M1, &k.M2, &k.q, &k.g,
                &rows, &out.count, out.s.data(), out.tau1.data(), out.tauMax.data(), out.tauD.data(),
                out.excess.data(), out.capacity.data(), out.Asv.data(), out.status.data());
  return out;
}

void ExpectPunchRoomUntouched(const PunchRows& r, int32_t room, const char* what) {
  EXPECT_EQ(r.s[room], kPunchTestSentinel) << what;
  EXPECT_EQ(r.Asv[room], kPunchTestSentinel) << what;
  EXPECT_EQ(r.status[room], -1) << what;
}

// deq = 0.6366197 * (400 + 400) = 509.2958 (so pi deq = 1600, the column's
// perimeter); perimeter n at n d from it: s = n * 200 + 509.2958, u = pi s.
// Table 30 at x = (q + 400) / (q + 400) = 1: k1 = k2 = 2, and without
// moments beta = 1. taud = F / (u d).
// tau1: fb = 1.15, kh = 1.5 - 0.6 * 0.2 = 1.38, komega = sqrt(0.25) = 0.5:
// max(0.92, 0.92 * 1.38 * 0.5^(1/3)) = 1.007682; square column f1 = 1;
// f2 = max(0.5, 4 / ((509.2958 + (n - 1) 200) / 200 + 2)).
// taumax = min(5, 0.15 * 15) = 2.25; Asv = 1.5 d u (taud - tau1) / fs.
TEST(VbcPunching, InteriorSquareColumnBySeries) {
  struct Row {
    const char* clause;
    float s, tau1, tauD, excess, Asv;
  } rows[] = {
      // u = 2228.318; f2 = 4 / 4.546479 = 0.879802.
      {"8.3 first perimeter", 709.2958f, 0.8865606f, 1.346307f, 0.4597462f, 706.8780f},
      // u = 3484.955; f2 = 4 / 6.546479 = 0.611015.
      {"8.3 perimeter 3", 1109.2958f, 0.6157094f, 0.8608431f, 0.2451337f, 589.4532f},
      // u = 4741.593; f2 = 0.468 is held at 0.5.
      {"8.3 perimeter 5", 1509.2958f, 0.5038411f, 0.6326988f, 0.1288577f, 421.5837f},
      // u = 5998.230: taud <= tau1 ends the series.
      {"8.3 perimeter 7: the concrete takes it", 1909.2958f, 0.5038411f, 0.5001476f, 0, 0},
  };
  const PunchSlab slab;
  const int32_t room = 10;
  const PunchRows got = PunchSeries(slab, room);
  ASSERT_EQ(got.count, 4);
  for (int32_t i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(got.status[i], 0) << r.clause;
    ExpectPunchNear(got.s[i], r.s, r.clause);
    ExpectPunchNear(got.tau1[i], r.tau1, r.clause);
    ExpectPunchNear(got.tauMax[i], 2.25, r.clause);
    ExpectPunchNear(got.tauD[i], r.tauD, r.clause);
    ExpectPunchNear(got.excess[i], r.excess, r.clause);
    ExpectPunchNear(got.capacity[i], r.excess + r.tau1, r.clause);
    EXPECT_NEAR(got.Asv[i], r.Asv, 5.0e-5 * r.Asv + 1.0e-3) << r.clause;
  }
  EXPECT_EQ(got.s[4], 0.0f) << "rows past the series are cleared";
  ExpectPunchRoomUntouched(got, room, "past the caller's rows");

  // The single routines on the first perimeter.
  int32_t mode = 2, n = 1, status = -1;
  float tauD = 0, s = 0;
  VBC_8_3_2(&slab.position, &slab.shape, &slab.a, &slab.b, &slab.dx, &slab.dy, &slab.H1, &slab.H2, &slab.head,
            &slab.R, &slab.F, &slab.M1, &slab.M2, &slab.q, &slab.g, &mode, &n, &tauD, &s, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(tauD, 1.346307, "8.3.2 taud on the first perimeter");
  float tau1 = 0;
  VBC_8_3_3(&slab.fck, &kPunchTestDesign, &kPunchTestReserved, &slab.shape, &slab.a, &slab.b, &slab.dx, &slab.dy,
            &slab.H1, &slab.H2, &slab.head, &mode, &n, &slab.omega1, &slab.omega2, &tau1, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(tau1, 0.8865606, "8.3.3 tau1 on the first perimeter");
  float u = 0;
  const float dist = 200, deq = 509.2958f, r = 1.0e10f;
  VBC_8_3_2_P(&slab.position, &dist, &deq, &r, &u);
  ExpectPunchNear(u, 2228.318, "8.3.2 u = pi (d + deq)");
}

// The same column with a head (code 1) reaching H1 = 200 beyond it at a
// depth H2 = 150: s1 = deq = 509.2958, s2 = 2 * 200 + 509.2958 = 909.2958,
// d' = 150 + 200 = 350. The first perimeter lies in the head (mode 1):
// s = 350 + 509.2958, u = pi s = 2699.557, taud = 600e3 / (u * 350) =
// 0.6350248; tau1 with kh = 1.5 - 0.6 * 0.35 = 1.29: 0.92 * 1.29 * 0.5^(1/3)
// = 0.9419638 (no size factor: 700 > 509.3). As d + L = 200 + 1109.2958 is
// below 3 * (150 + 200) + 859.2958, the series goes on in the slab (mode 2)
// from perimeter 1 around the head: s = 200 + 909.2958 and on, whose
// stresses are those of perimeters 3, 5 and 7 of the column alone.
TEST(VbcPunching, ColumnHeadThenSlab) {
  PunchSlab slab;
  slab.head = 1;
  slab.H1 = 200;
  slab.H2 = 150;
  const PunchRows got = PunchSeries(slab, 10);
  ASSERT_EQ(got.count, 4);
  ExpectPunchNear(got.s[0], 859.2958, "8.3 in the head");
  ExpectPunchNear(got.tauD[0], 0.6350248, "8.3 in the head");
  ExpectPunchNear(got.tau1[0], 0.9419638, "8.3 in the head");
  EXPECT_EQ(got.Asv[0], 0.0f);
  const float slabS[3] = {1109.2958f, 1509.2958f, 1909.2958f};
  const float slabTauD[3] = {0.8608431f, 0.6326988f, 0.5001476f};
  const float slabTau1[3] = {0.6157094f, 0.5038411f, 0.5038411f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.status[i + 1], 0);
    ExpectPunchNear(got.s[i + 1], slabS[i], "8.3 in the slab");
    ExpectPunchNear(got.tauD[i + 1], slabTauD[i], "8.3 in the slab");
    ExpectPunchNear(got.tau1[i + 1], slabTau1[i], "8.3 in the slab");
  }
}

// An edge column 400 x 400 at R = 300 from the free edge, F = 300e3 without
// moments (e1 = e2 = 0), first perimeter: span = 200 + 509.2958 = 709.2958;
// r = min(0.7853982 * 709.2958, 300) = 300; u = 1.5707964 * 709.2958 + 2 *
// 300 = 1714.159; e0 = (709.2958^2 / 2 - 300^2) / u = 94.24459. Table 31
// part b (e0 > e1) at x = (2 * 300 + 400 + 200) / (2 * 600) = 1.0 and
// y = 600 / 709.2958 = 0.845909: 2.6 (y 0.8) and 2.05 (y 1.2) give k1 =
// 2.536874. beta = 1 + 94.24459 * 2.536874 / 709.2958 = 1.337076;
// taud = 300e3 * 1.337076 / (1714.159 * 200) = 1.170028.
TEST(VbcPunching, EdgeColumnFirstPerimeter) {
  const int32_t edge = 2, rect = 1, none = 0;
  int32_t mode = 2, n = 1, status = -1;
  const float a = 400, d = 200, zero = 0, R = 300, F = 300e3f;
  float tauD = 0, s = 0;
  VBC_8_3_2(&edge, &rect, &a, &a, &d, &d, &zero, &zero, &none, &R, &F, &zero, &zero, &zero, &zero, &mode, &n, &tauD,
            &s, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(s, 709.2958, "8.3.2 edge column span");
  ExpectPunchNear(tauD, 1.170028, "8.3.2 edge column taud");
}

TEST(VbcPunching, SeriesStopsAtTheCallersRows) {
  const PunchSlab slab;
  {
    const PunchRows got = PunchSeries(slab, 2);
    EXPECT_EQ(got.count, 2);
    EXPECT_EQ(got.status[0], 0);
    EXPECT_EQ(got.status[1], 1) << "the last row says the rows ran out";
    ExpectPunchRoomUntouched(got, 2, "two rows");
  }
  {
    const PunchRows got = PunchSeries(slab, 0);
    EXPECT_EQ(got.count, 0);
    ExpectPunchRoomUntouched(got, 0, "no room writes nothing");
  }
  {
    PunchRows got = PunchSeries(slab, -3);
    EXPECT_EQ(got.count, 0);
    ExpectPunchRoomUntouched(got, 0, "a negative room writes nothing");
  }
  {
    // c1 = 800 > 3 * c2 = 600: every row refused until the rows run out.
    PunchSlab slender;
    slender.a = 800;
    slender.b = 200;
    const PunchRows got = PunchSeries(slender, 3);
    ASSERT_EQ(got.count, 3);
    EXPECT_EQ(got.status[0], 2);
    EXPECT_EQ(got.status[1], 2);
    EXPECT_EQ(got.status[2], 1);
    ExpectPunchRoomUntouched(got, 3, "slender column");
  }
  {
    PunchSlab unequal;
    unequal.dx = 320;  // 320 / 200 = 1.6
    const PunchRows got = PunchSeries(unequal, 2);
    EXPECT_EQ(got.status[0], 3);
  }
  {
    PunchSlab bad;
    bad.dy = std::numeric_limits<float>::quiet_NaN();
    const PunchRows got = PunchSeries(bad, 4);
    ASSERT_EQ(got.count, 1);
    EXPECT_EQ(got.status[0], 9);
  }
}

TEST(VbcPunching, PerimeterRulesAndTables) {
  struct DepthRow {
    const char* clause;
    float dx, dy, d;
    int32_t status;
  } depthRows[] = {
      {"8.3.2 mean depth", 200, 180, 190, 0},
      {"8.3.2 dx / dy = 1.6: the smaller, status 3", 320, 200, 200, 3},
  };
  for (const DepthRow& r : depthRows) {
    float d = 0;
    int32_t status = -1;
    VBC_8_3_2_D(&r.dx, &r.dy, &d, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    EXPECT_EQ(d, r.d) << r.clause;
  }
  {
    // A rectangular corner column that is not square.
    const int32_t corner = 3, rect = 1, none = 0;
    int32_t mode = 2, n = 1, status = -1;
    const float a = 400, b = 300, d = 200, zero = 0, R = 1000, F = 1e5f;
    float tauD = kPunchTestSentinel, s = kPunchTestSentinel;
    VBC_8_3_2(&corner, &rect, &a, &b, &d, &d, &zero, &zero, &none, &R, &F, &zero, &zero, &zero, &zero, &mode, &n,
              &tauD, &s, &status);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(tauD, 0.0f);
  }
  {
    float r = kPunchTestSentinel;
    const float a = 200, b = 300, R = 1.0e12f;
    const int32_t unknown = 4, edge = 2;
    VBC_8_3_2_A_R(&unknown, &a, &b, &R, &r);
    EXPECT_EQ(r, 0.0f) << "8.3.2 no legs for an unknown position";
    VBC_8_3_2_A_R(&edge, &a, &b, &R, &r);
    ExpectPunchNear(r, 392.6991, "8.3.2 edge: 0.7853982 * 500");
  }
  // Table 30 at x = 1.1: half-way in the first interval.
  float x = 0, k1 = 0, k2 = 0, k = 0, y = 0;
  int32_t status = -1;
  const float c1 = 440, c2 = 400, q0 = 0;
  VBC_8_3_2_TABEL_30(&c1, &c2, &q0, &x, &k1, &k2, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(k1, 2.1, "Table 30 row 1 at 1.1");
  ExpectPunchNear(k2, 1.9, "Table 30 row 2 at 1.1");
  // Table 31 at x = (400 + 400 + 200) / 1200 = 0.83333, y = 400 / 600 =
  // 0.66667: part a between 1.7, 2.6 (y 0.4) and 1.3, 2.1 (y 0.8) gives
  // 1.775 and 1.36667, then 1.50278; part b 2.83333 and 2.1, then 2.34444.
  const float sq = 400, p = 200, t = 400, q = 200, small = 0, large = 1;
  VBC_8_3_2_TABEL_31(&sq, &sq, &p, &t, &q, &large, &small, &x, &y, &k, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(k, 1.502778, "Table 31 part a");
  VBC_8_3_2_TABEL_31(&sq, &sq, &p, &t, &q, &small, &large, &x, &y, &k, &status);
  ExpectPunchNear(k, 2.344444, "Table 31 part b when e0 > e1");
  // Table 32 at x = 600 / 1000 = 0.6, y = 0.66667: 1.2 + 0.66667 * (1.0 -
  // 1.2).
  VBC_8_3_2_TABEL_32(&sq, &sq, &p, &t, &q, &x, &y, &k, &status);
  EXPECT_EQ(status, 0);
  ExpectPunchNear(k, 1.066667, "Table 32");
  // Table 31 part a extrapolated to x = 400 / 4000 = 0.1 and y = 0: rows
  // 0.2 and 0.4 give 0.6 - 0.75 * 1.3 = -0.375 and 0.5 - 0.75 * 1.2 = -0.4,
  // so -0.35.
  const float c1Wide = 2000;
  VBC_8_3_2_TABEL_31(&c1Wide, &sq, &small, &t, &small, &large, &small, &x, &y, &k, &status);
  EXPECT_EQ(status, 31);
  EXPECT_EQ(k, 0.0f);
  // Table 33 at x = 2 * 200 / 500 = 0.8: row 2 when e1 < e0, else row 1.
  const float t33 = 300;
  VBC_8_3_2_TABEL_33(&p, &t33, &q, &small, &large, &x, &k, &status);
  ExpectPunchNear(k, 4.1, "Table 33 row 2");
  VBC_8_3_2_TABEL_33(&p, &t33, &q, &large, &small, &x, &k, &status);
  ExpectPunchNear(k, 2.7, "Table 33 row 1");
  VBC_8_3_2_TABEL_34(&p, &t33, &q, &x, &k, &status);
  ExpectPunchNear(k, 1.2, "Table 34");
}

TEST(VbcPunching, UnusableInputGivesStatus9) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PunchSlab k;
  struct Row {
    const char* what;
    int32_t position, shape, mode, n;
    float a, dx;
  } rows[] = {
      {"unknown position", 5, 1, 2, 1, 400, 200},
      {"unknown shape", 1, 3, 2, 1, 400, 200},
      {"unknown mode", 1, 1, 3, 1, 400, 200},
      {"perimeter 0", 1, 1, 2, 0, 400, 200},
      {"negative side", 1, 1, 2, 1, -400, 200},
      {"depth not a number", 1, 1, 2, 1, 400, nan},
  };
  for (const Row& r : rows) {
    int32_t mode = r.mode, n = r.n, status = -1;
    float tauD = kPunchTestSentinel, s = kPunchTestSentinel;
    VBC_8_3_2(&r.position, &r.shape, &r.a, &k.b, &r.dx, &k.dy, &k.H1, &k.H2, &k.head, &k.R, &k.F, &k.M1, &k.M2, &k.q,
              &k.g, &mode, &n, &tauD, &s, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(tauD, kPunchTestSentinel) << r.what;
    float Asv = kPunchTestSentinel;
    const float excess = 0.5f;
    VBC_8_3_4_ASV(&k.fyk, &kPunchTestDesign, &kPunchTestReserved, &k.H1, &k.H2, &k.head, &r.position, &r.shape, &r.a,
                  &k.b, &r.dx, &k.dy, &k.R, &mode, &n, &k.alpha, &excess, &Asv, &status);
    EXPECT_EQ(status, 9) << r.what;
    EXPECT_EQ(Asv, kPunchTestSentinel) << r.what;
  }
}

}  // namespace
