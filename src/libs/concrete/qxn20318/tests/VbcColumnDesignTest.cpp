// Column and wall design of VBC 1990: a column and a slender wall worked by
// hand from the material, slenderness and eccentricity clauses and section
// equilibrium; the cases that have no eccentricity to design with (other
// arrangements, an end condition the wall rule does not know, a storey its
// restraint cannot hold) design nothing instead of reading what the record
// held; no normal force divides nothing; bad input is refused.
#include "libs/concrete/qxn20318/VbcColumnDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "libs/concrete/qxn20318/tests/VbcColumnCases.h"

namespace {

using vbccolumn::VbcColBindLinked;
using vbccolumn::VbcColHandColumn;
using vbccolumn::VbcColHandWall;

// The equilibrium search stops once its bracket on the layer factor spans
// less than 10 mm² of the layers: the hand values hold to that.
constexpr double kVbcColAreaTolerance = 15.0;

struct VbcColCase {
  BetonDllTable table{};
  KolWapInvoer in = VbcColHandColumn();
  KolWapResultaat out{};
  VbcColCase() { VbcColBindLinked(&table); }
  std::vector<std::pair<int, int>> Design() {
    out.messageCount = 0;
    VBC_KolWap_Perc(&table, &in, &out);
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < out.messageCount; ++i) list.emplace_back(+out.messageCode[i], +out.messageLevel[i]);
    return list;
  }
};

TEST(VbcColumnDesign, BracedColumnByHand) {
  // B 30, design values: f'b = 0.72 * 30 / 1.2 = 18, E'b,d = 18 / 0.00175 =
  // 10285.71, class 4: fs = 500 / 1.15 = 434.7826, eps_su 0.0275, Ef = 333 *
  // 30 = 9990. A = 90000, I = 300^4 / 12 = 6.75e8, k = (13 - 3 - 6) / 4 = 1.
  // smax 300; the least main bar of the minimum-diameter rule (a column
  // takes the rule's type 4 there, main bars, fyk 500): 10.
  // Slenderness (7.6.2): As,e = 4 * 201.0619 = 804.25, n = 1.5e6 / (804.25 *
  // 434.7826 + 89195.75 * 18) = 0.767186, lambda_max = 15 - 10 n = 7.32814,
  // lambda = 2100 / (3.4641016 * sqrt(7500)) = 7.0: not slender. e_min =
  // max(10, 7) = 10; e0 = 45e6 / 1.5e6 = 30; e1 = D1 / N = 0; etot =
  // max(0.1 h = 30, 30 + 0.05 h) = 45.
  // Md = 45 * 1.5e6 = 67.5e6 on two faces of As/2 at 50 from the faces, the
  // top at 0.0035: C = 0.75 * 300 x * 18 = 4050 x at 7x/18; the top bars
  // yield, the far ones carry 700 (x - 250) / x. N and M about the centre
  // balance at x = 286.09: C = 1158659, far bars 88.30, As / 2 = (1.5e6 -
  // 1158659) / (434.78 + 88.30) = 652.55: As = 1305.1 mm², 1.4501 %. e =
  // 45 lies inside the kern W / A = 50: no minimum reinforcement.
  VbcColCase c;
  EXPECT_TRUE(c.Design().empty());
  const KolWapResultaat& o = c.out;
  EXPECT_FLOAT_EQ(+o.designMoment[0][0], 45e6f);
  EXPECT_FLOAT_EQ(+o.momentByN[0], 30.0f);
  EXPECT_FLOAT_EQ(+o.fb, 18.0f);
  EXPECT_NEAR(+o.ebd, 10285.714, 0.01);
  EXPECT_NEAR(+o.fs, 434.7826, 1e-3);
  EXPECT_FLOAT_EQ(+o.epsSu, 0.0275f);
  EXPECT_FLOAT_EQ(+o.epsBu, 0.0035f);
  EXPECT_FLOAT_EQ(+o.ef, 9990.0f);
  EXPECT_FLOAT_EQ(+o.barDistance, 50.0f);
  EXPECT_FLOAT_EQ(+o.ac, 90000.0f);
  EXPECT_FLOAT_EQ(+o.inertia[0], 6.75e8f);
  EXPECT_FLOAT_EQ(+o.shapeFactor[0], 1.0f);
  EXPECT_FLOAT_EQ(+o.smax, 300.0f);
  EXPECT_EQ(+o.dr, 10.0);
  EXPECT_NEAR(+o.relativeN, 0.767186, 1e-5);
  EXPECT_NEAR(+o.lambdaMax[0], 7.32814, 1e-4);
  EXPECT_NEAR(+o.lambda[0], 7.0, 1e-5);
  EXPECT_EQ(+o.slender[0], 1);
  EXPECT_FLOAT_EQ(+o.emin[0], 10.0f);
  EXPECT_FLOAT_EQ(+o.e0[0], 30.0f);
  EXPECT_FLOAT_EQ(+o.e1[0], 0.0f);
  EXPECT_FLOAT_EQ(+o.e2[0], 0.0f);
  EXPECT_FLOAT_EQ(+o.minimumByN[0], 30.0f);
  EXPECT_FLOAT_EQ(+o.etot[0], 45.0f);
  EXPECT_EQ(+o.curvature[0], 0);
  EXPECT_NEAR(o.percentage[0] * 900.0, 1305.1, kVbcColAreaTolerance);
  EXPECT_EQ(+o.requiredArea[0], 0.0);
}

TEST(VbcColumnDesign, SlenderWallByHand) {
  // Per metre: A = 200000, I = 1000 * 200^3 / 12 = 6.667e8, k = 1, smax
  // 250, least main bar 6 (the rule's type 2 for a wall, fyk 500). As,e =
  // 113.0973 * 2 * 200 / 200 = 226.19, n = 3e6 / (226.19 * 434.7826 +
  // 199773.8 * 18) = 0.812067, lambda_max = 6.87933, lambda =
  // 2400 / 200 = 12: slender. e0 = max(10, 30e6 / 3e6) = 10, e1 = D1 / N =
  // 0. Clause 7.6.3 with end code 2 (c = 1): rho = 2400 / 100 / 200 = 0.12,
  // e0 < h / 2: e2 = 3 * 0.0144 * ((4 - 3) 10 + 300) = 13.392; f =
  // max(0.75, 0.5 (0 + 1)) = 0.75, etot = max(10, 23.392 * 0.75) = 17.544,
  // then + 0.05 * 200 = 27.544 (above 0.1 h = 20).
  // Md = 27.544 * 3e6 = 82.632e6: C = 13500 x at 7x/18, top bars yield, the
  // bars at depth 150 carry 700 (x - 150) / x, lever 50 about the centre:
  // x = 185.72, C = 2507163, 134.62, As / 2 = 492837 / 569.40 = 865.5: As =
  // 1731.1 mm²/m, 0.86553 %. e = 27.544 inside the kern 200 / 6: no minimum.
  VbcColCase c;
  c.in = VbcColHandWall();
  EXPECT_TRUE(c.Design().empty());
  const KolWapResultaat& o = c.out;
  EXPECT_FLOAT_EQ(+o.smax, 250.0f);
  EXPECT_EQ(+o.dr, 6.0);
  EXPECT_NEAR(+o.relativeN, 0.812067, 1e-5);
  EXPECT_NEAR(+o.lambdaMax[0], 6.87933, 1e-4);
  EXPECT_NEAR(+o.lambda[0], 12.0, 1e-5);
  EXPECT_EQ(+o.slender[0], 2);
  EXPECT_FLOAT_EQ(+o.e0[0], 10.0f);
  EXPECT_FLOAT_EQ(+o.e1[0], 0.0f);
  EXPECT_NEAR(+o.e2[0], 13.392, 1e-4);
  EXPECT_NEAR(+o.etot[0], 27.544, 1e-4);
  EXPECT_NEAR(o.percentage[0] * 2000.0, 1731.1, kVbcColAreaTolerance);
  EXPECT_EQ(+o.requiredArea[0], 0.0);
}

TEST(VbcColumnDesign, WithoutEccentricityRulesNothingIsDesigned) {
  struct Row {
    const char* what;
    std::function<void(KolWapInvoer&)> change;
    std::pair<int, int> message;
  } rows[] = {
      {"arrangement 4", [](KolWapInvoer& i) { i.arrangement = 4; }, {93, 10}},
      {"arrangement 5", [](KolWapInvoer& i) { i.arrangement = 5; }, {93, 10}},
      {"arrangement 6", [](KolWapInvoer& i) { i.arrangement = 6; }, {93, 10}},
      {"arrangement 0", [](KolWapInvoer& i) { i.arrangement = 0; }, {93, 10}},
      {"slender braced wall, end code 0",
       [](KolWapInvoer& i) { i = VbcColHandWall(); i.endCode = 0; }, {93, 10}},
      {"slender braced wall, end code 5",
       [](KolWapInvoer& i) { i = VbcColHandWall(); i.endCode = 5; }, {93, 10}},
      // lcr = sqrt(6.667e8 * 9990 / 3e6) = 1490 below lc = sqrt(pi^2 / 360 +
      // 4) * 2400 = 4816: slender.
      {"slender sway wall, end code 1",
       [](KolWapInvoer& i) {
         i = VbcColHandWall();
         i.arrangement = 3;
         i.restraint[0] = 1e12;
         i.swayM = 1;
         i.endCode = 1;
       },
       {93, 10}},
      // K = 1e9: rho = 1e9 * 2100 / (6.75e8 * 9990) = 0.3114, lc = sqrt(pi^2 /
      // rho + 4) * 2100 = 12546 above lcr = 2120: slender; and K - l N' = 1e9
      // - 2100 * 1.5e6 < 0.
      {"sway storey its restraint cannot hold",
       [](KolWapInvoer& i) { i.arrangement = 2; i.restraint[0] = 1e9; i.swayM = 1; }, {47, 10}},
  };
  for (const Row& row : rows) {
    VbcColCase c;
    row.change(c.in);
    c.out.percentage[0] = c.out.requiredArea[0] = 7.0;
    const std::vector<std::pair<int, int>> expected = {row.message};
    EXPECT_EQ(c.Design(), expected) << row.what;
    EXPECT_EQ(+c.out.percentage[0], 0.0) << row.what;
    EXPECT_EQ(+c.out.requiredArea[0], 0.0) << row.what;
  }
  // A column's end code is not read: it is designed whatever the code.
  VbcColCase column;
  column.in.endCode = 0;
  EXPECT_TRUE(column.Design().empty());
  EXPECT_GT(+column.out.percentage[0], 1.0);
}

TEST(VbcColumnDesign, WithoutNormalForceNothingIsDividedByIt) {
  VbcColCase c;
  c.in = VbcColHandWall();
  c.in.n = 0.0;
  c.in.nStorey = 0.0;
  c.Design();
  for (double v : {+c.out.momentByN[0], +c.out.minimumByN[0], +c.out.e0[0], +c.out.e1[0], +c.out.etot[0],
                   +c.out.percentage[0], +c.out.requiredArea[0]})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_EQ(+c.out.momentByN[0], 0.0);
  EXPECT_EQ(+c.out.minimumByN[0], 0.0);
}

TEST(VbcColumnDesign, UniaxialLoadLeavesTheSecondDirectionAlone) {
  VbcColCase c;
  std::memset(&c.out, 0x5a, sizeof c.out);
  const KolWapResultaat before = c.out;
  c.Design();
  EXPECT_FLOAT_EQ(+c.out.emin[1], 10.0f);
  const size_t second[] = {offsetof(KolWapResultaat, designMoment) + 24, offsetof(KolWapResultaat, momentByN) + 8,
                           offsetof(KolWapResultaat, shapeFactor) + 8,  offsetof(KolWapResultaat, inertia) + 8,
                           offsetof(KolWapResultaat, lambda) + 8,       offsetof(KolWapResultaat, e0) + 8,
                           offsetof(KolWapResultaat, etot) + 8,         offsetof(KolWapResultaat, percentage) + 8,
                           offsetof(KolWapResultaat, requiredArea) + 8};
  for (size_t at : second)
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&c.out) + at, reinterpret_cast<const char*>(&before) + at, 8),
              0)
        << at;
}

TEST(VbcColumnDesign, SwayCaseTwoPutsTheLargerEndMomentLast) {
  // m1 = 80, m3 = -40 kNm: exchanged in the record; e0 = 80e6 / 1.5e6 =
  // 53.33, e1 = -40e6 / 1.5e6 = -26.67 (opposite signs).
  VbcColCase c;
  c.in.arrangement = 2;
  c.in.restraint[0] = 1e14;
  c.in.swayM = 1;
  c.in.moments[0][0] = 80e6;
  c.in.moments[0][2] = -40e6;
  c.Design();
  EXPECT_EQ(+c.in.moments[0][0], -40e6);
  EXPECT_EQ(+c.in.moments[0][2], 80e6);
  EXPECT_NEAR(+c.out.e0[0], 53.3333, 1e-3);
  EXPECT_NEAR(+c.out.e1[0], -26.6667, 1e-3);
}

TEST(VbcColumnDesign, RefusedBiaxialCorrectionRecordsMessageTwelve) {
  // n = 0.9 is refused by the biaxial rule: e0 stays 30e6 / 1.5e6 = 20 and
  // 24e6 / 1.5e6 = 16.
  for (int16_t arrangement : {1, 2}) {
    VbcColCase c;
    c.in.loadKind = 2;
    c.in.arrangement = arrangement;
    c.in.restraint[0] = c.in.restraint[1] = 1e14;
    c.in.biaxialN = 0.9;
    const double moments[2][3] = {{30e6, 0, 30e6}, {24e6, 0, 24e6}};
    std::memcpy(c.in.moments, moments, sizeof moments);
    const auto messages = c.Design();
    ASSERT_FALSE(messages.empty()) << arrangement;
    EXPECT_EQ(messages[0], std::make_pair(12, arrangement == 1 ? 8 : 5));
    EXPECT_FLOAT_EQ(+c.out.e0[0], 20.0f);
    EXPECT_FLOAT_EQ(+c.out.e0[1], 16.0f);
  }
}

TEST(VbcColumnDesign, AnUnbalancedSectionRecordsFortyPlusItsStatus) {
  // 6000 kN exceeds 90000 * 18 + 7200 * 434.78 = 4750 kN at the layers' full
  // 8 %: the normal force cannot be reached (status 1).
  VbcColCase c;
  c.in.n = c.in.nStorey = 6e6;
  c.out.percentage[0] = c.out.requiredArea[0] = 7.0;
  const std::vector<std::pair<int, int>> expected = {{41, 9}};
  EXPECT_EQ(c.Design(), expected);
  EXPECT_EQ(+c.out.percentage[0], 0.0);
  EXPECT_EQ(+c.out.requiredArea[0], 0.0);
}

TEST(VbcColumnDesign, BadInputIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    std::function<void(KolWapInvoer&)> change;
  } rows[] = {
      {"fck not a number", [nan](KolWapInvoer& i) { i.fck = nan; }},
      {"N not a number", [nan](KolWapInvoer& i) { i.n = nan; }},
      {"a moment infinite", [](KolWapInvoer& i) { i.moments[0][1] = std::numeric_limits<double>::infinity(); }},
      {"negative b", [](KolWapInvoer& i) { i.b = -300; }},
      {"negative cover", [](KolWapInvoer& i) { i.cover = -1; }},
      {"no length", [](KolWapInvoer& i) { i.length = 0; }},
  };
  for (const Row& row : rows) {
    VbcColCase c;
    row.change(c.in);
    const std::vector<std::pair<int, int>> expected = {{49, 9}};
    EXPECT_EQ(c.Design(), expected) << row.what;
    EXPECT_EQ(+c.out.percentage[0], 0.0) << row.what;
  }
  // A table without the basics library's entries leaves both records.
  VbcColCase bare;
  std::memset(&bare.table, 0, sizeof bare.table);
  bare.out.percentage[0] = 7.0;
  EXPECT_TRUE(bare.Design().empty());
  EXPECT_EQ(+bare.out.percentage[0], 7.0);
}

TEST(VbcColumnDesign, TotalEccentricityKeepsTheMinimumMoment) {
  // No end moments: e0 = e_min = 10, not slender, 10 + 0.05 * 300 = 25 stays
  // below 0.1 h = 30, which governs.
  VbcColCase c;
  const double none[2][3] = {};
  std::memcpy(c.in.moments, none, sizeof none);
  EXPECT_TRUE(c.Design().empty());
  EXPECT_FLOAT_EQ(+c.out.e0[0], 10.0f);
  EXPECT_FLOAT_EQ(+c.out.etot[0], 30.0f);
}

TEST(VbcColumnDesign, ACircularColumnIsDesignedAsItsCircle) {
  // Diameter 400 with 8 bars under 2600 kN, beyond the plain circle's
  // 125663.7 * 18 = 2262 kN: the section routine gets h = 0, the circle of
  // diameter 400, not the square 400 x 400.
  VbcColCase c;
  c.in.n = c.in.nStorey = 2.6e6;
  c.in.shape = 2;
  c.in.b = c.in.h = 400;
  c.in.nc = 8;
  c.in.layout = 2;
  EXPECT_TRUE(c.Design().empty());
  const float fck = 30, l = 2100, D = 400, zero = 0, a = 50, N = -2.6e6f;
  const float md = static_cast<float>(c.out.etot[0]) * 2.6e6f;
  const int32_t kind = 0, r = 0, steelClass = 4, layout = 2;
  float circle = 0, square = 0, asMin = 0, v = 0;
  int32_t st = -1;
  VBC_KOLWAP(&fck, &kind, &r, &steelClass, &layout, &l, &D, &zero, &a, &N, &md, &circle, &asMin, &v, &st);
  ASSERT_EQ(st, 0);
  EXPECT_GT(circle, 0.0f);
  VBC_KOLWAP(&fck, &kind, &r, &steelClass, &layout, &l, &D, &D, &a, &N, &md, &square, &asMin, &v, &st);
  EXPECT_NEAR(c.out.percentage[0] * 1256.637, circle, 0.01 * circle);
  EXPECT_NEAR(+c.out.ac, 125663.7, 0.1);
  EXPECT_NE(circle, square);
}

struct VbcKolwapCall {
  float fck = 30, l = 3000, b = 300, h = 300, a = 50, N = 0, M = 0, v = 0;
  int32_t kind = 0, r = 0, steelClass = 4, layout = 2;
  float As = -1, AsMin = -1;
  int32_t status = -1;
  int32_t Run() {
    VBC_KOLWAP(&fck, &kind, &r, &steelClass, &layout, &l, &b, &h, &a, &N, &M, &As, &AsMin, &v, &status);
    return status;
  }
};

TEST(VbcColumnDesign, SectionReinforcementByHand) {
  // Pure bending, N = 0, M = 100 kNm on two faces: the moment itself is
  // designed for. Top at 0.0035: C = 4050 x at 7x/18; the top bars (depth
  // 50) carry 700 (x - 50) / x, the far ones yield in tension. x = 67.42:
  // C = 273048, top bars 180.86; As / 2 = 273048 / (434.78 - 180.86) =
  // 1075.3, M = 273048 (150 - 26.22) + 1075.3 (180.86 + 434.78) 100 = 100e6:
  // As = 2150.7 mm².
  VbcKolwapCall bending;
  bending.M = 100e6f;
  EXPECT_EQ(bending.Run(), 0);
  EXPECT_NEAR(bending.As, 2150.7, kVbcColAreaTolerance);
  EXPECT_GT(bending.AsMin, 0.0f);
  // One face (layout 1) for N = -500 kN, M = +-60 kNm: the single layer
  // lies on the tension face either way. C = 4050 x, the layer at depth 250
  // yields: As = (C - 500000) / 434.78 and C (150 - 7x/18) + As 434.78 * 100
  // = 60e6 at x = 138.47: As = 139.8 mm².
  for (float sign : {1.0f, -1.0f}) {
    VbcKolwapCall face;
    face.layout = 1;
    face.N = -500e3f;
    face.M = sign * 60e6f;
    EXPECT_EQ(face.Run(), 0) << sign;
    EXPECT_NEAR(face.As, 139.8, kVbcColAreaTolerance) << sign;
  }
}

TEST(VbcColumnDesign, SectionRoutineRefusesBadInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    std::function<void(VbcKolwapCall&)> change;
  } rows[] = {
      {"fck not a number", [nan](VbcKolwapCall& c) { c.fck = nan; }},
      {"negative h", [](VbcKolwapCall& c) { c.h = -1; }},
      {"no width", [](VbcKolwapCall& c) { c.b = 0; }},
      {"N infinite", [](VbcKolwapCall& c) { c.N = std::numeric_limits<float>::infinity(); }},
      {"M not a number", [nan](VbcKolwapCall& c) { c.M = nan; }},
      {"steel class 0", [](VbcKolwapCall& c) { c.steelClass = 0; }},
      {"steel class 6", [](VbcKolwapCall& c) { c.steelClass = 6; }},
  };
  for (const Row& row : rows) {
    VbcKolwapCall c;
    c.M = 50e6f;
    row.change(c);
    EXPECT_EQ(c.Run(), 9) << row.what;
    EXPECT_EQ(c.As, -1.0f) << row.what;
  }
}

// Columns of varied sizes, forces and moments, designed and laid out.
std::vector<KolWapInvoer> VbcColVariedColumns(int count) {
  std::vector<KolWapInvoer> columns;
  columns.reserve(count);
  for (int i = 0; i < count; ++i) {
    KolWapInvoer in = i % 5 == 4 ? VbcColHandWall() : VbcColHandColumn();
    in.n *= 0.6 + 0.05 * (i % 13);
    in.nStorey = in.n;
    in.moments[0][0] *= 0.5 + 0.1 * (i % 11);
    in.length += 100.0 * (i % 7);
    if (i % 3 == 1) {
      in.loadKind = 2;
      in.moments[1][2] = 20e6;
    }
    columns.push_back(in);
  }
  return columns;
}

void VbcColDesignAll(BetonDllTable* table, std::vector<KolWapInvoer>& in, std::vector<KolWapResultaat>& out,
                     size_t first, size_t last) {
  for (size_t i = first; i < last; ++i) {
    out[i] = KolWapResultaat{};
    BETON_KolWap_Perc(table, &in[i], &out[i]);
    BETON_KolWap_Ontwerp_Wap(table, &in[i], &out[i]);
  }
}

TEST(VbcColumnDesign, EightThreadsDesignAsOneDoes) {
  // The design keeps no state of its own: eight threads, each with its own
  // records, give the serial results to the bit.
  BetonDllTable table{};
  VbcColBindLinked(&table);
  std::vector<KolWapInvoer> serialIn = VbcColVariedColumns(400), parallelIn = serialIn;
  std::vector<KolWapResultaat> serialOut(serialIn.size()), parallelOut(serialIn.size());
  VbcColDesignAll(&table, serialIn, serialOut, 0, serialIn.size());
  constexpr size_t kThreads = 8;
  std::vector<std::thread> threads;
  const size_t share = (parallelIn.size() + kThreads - 1) / kThreads;
  for (size_t t = 0; t < kThreads; ++t) {
    const size_t first = std::min(parallelIn.size(), t * share), last = std::min(parallelIn.size(), first + share);
    threads.emplace_back([&, first, last] { VbcColDesignAll(&table, parallelIn, parallelOut, first, last); });
  }
  for (std::thread& t : threads) t.join();
  int designed = 0;
  for (size_t i = 0; i < serialOut.size(); ++i) {
    EXPECT_EQ(std::memcmp(&serialOut[i], &parallelOut[i], sizeof(KolWapResultaat)), 0) << i;
    EXPECT_EQ(std::memcmp(&serialIn[i], &parallelIn[i], sizeof(KolWapInvoer)), 0) << i;
    designed += serialOut[i].percentage[0] > 0.0;
  }
  EXPECT_GT(designed, 300);
}

}  // namespace
