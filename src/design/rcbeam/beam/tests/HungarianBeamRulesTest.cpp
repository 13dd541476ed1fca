// The Hungarian shear and torsion design of one point against hand
// calculations of its clauses: the concrete and section limits under axial
// force, the stirrup spacing, the torsion steel, and the failure when shear
// and torsion together exceed the section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "design/rcbeam/beam/HungarianBeamRules.h"

namespace {

// 300 × 500 mm, bars 50 mm from the bottom face and 70 mm from the top one,
// two legs of φ8; fcd 12 N/mm², fctd 1 N/mm², fyd 350 N/mm², fywd 210 N/mm².
//   Asw1 = π·0.008²/4 = 5.026548e-5 m²
//   Ak = (0.3 − 0.008)·(0.5 − 0.008) = 0.143664 m², uk = 2·(0.292 + 0.492) = 1.568 m
TMszShearValues MszSection() {
  return MakeMszShearValues(0.3, 0.5, 0.05, 0.07, 0.008, 2, 12000, 1000, 350000, 210000);
}

struct TMszCase {
  const char* name;
  double N, Vr, M, T;
  double Vc, Vmax, VR, r, s, smax, sg, sT, Asl;
  int32_t code;
};

// M > 0: d = 0.5 − 0.05 = 0.45, b·d = 0.135; M < 0: d = 0.43, b·d = 0.129.
// Wt(d = 0.45) = min(0.0405/(1.8·0.3/0.45 + 3), 0.0405/(2.6·0.3/0.45 + 2.2))
//             = min(0.0405/4.2, 0.0405/3.93333) = 0.00964286 m³
// Tmax(N = 0) = 0.3·0.00964286·12000 = 34.71429 kNm
// Vsw·s = 0.85·d·nw·Asw1·fywd = 0.85·0.45·2·5.026548e-5·210000 = 8.075150 kN·m
const TMszCase kMszCases[] = {
    // Vc = min(0.6·0.135·1000, 0.5·0.135·1000 − 0) = 67.5; Vmax = 0.25·0.135·12000 = 405.
    // |Vr| = 100 > Vc: smax = min(0.4, h/2, 1.5·b) = 0.25;
    // s = 8.075150·(1 − 67.5/405)/(100 − 67.5) = 0.2070551; Vsw = 8.075150/0.2070551 = 39;
    // VR = 39 + 67.5·(1 − 39/405) = 100; r = 100/405.
    {"shear above the concrete's share", 0, 100, 50, 0, 67.5, 405, 100, 0.2469136, 0.2070551, 0.25, 0.2070551,
     99999, 0, 0},
    // |Vr| = 50 ≤ Vc, no torsion: s = smax = min(0.4, h, 0.45) = 0.4, sT stays 99999;
    // Vsw = 8.075150/0.4 = 20.18787, VR = 20.18787 + 67.5·(1 − 20.18787/405) = 84.32323.
    {"shear within the concrete's share", 0, 50, 50, 0, 67.5, 405, 84.32323, 0.1234568, 0.4, 0.4, 0.4, 99999, 0,
     0},
    // Torsion T = 10 with N = 0: Tc = 0, so τT = 1000 and |Vr|/Vc + τT > 1, while |Vr| ≤ Vc keeps
    // s = 99999. sT = 2·0.143664·5.026548e-5·210000/10 = 0.3032963;
    // Asl = 10·1.568/(2·350000·0.143664) = 1.559194e-4; sg = 1/(1/99999 + 1/0.3032963) = 0.3032954;
    // r = 10/34.71429 + 50/405 = 0.4115226.
    {"torsion with the shear within the concrete's share", 0, 50, 50, 10, 67.5, 405, 84.32323, 0.4115226, 99999,
     0.4, 0.3032954, 0.3032963, 1.559194e-4, 0},
    // Compression N = −100: Vc = min(81, 67.5 + 0.2·100) = 81 (capped at 0.6·b·d·fctd);
    // Tmax = 34.71429 − 0.15·0.00964286·100/0.135 = 33.64286; Tc = 0.2·0.00964286·100/0.135 = 1.428571;
    // r = 5/33.64286 + 100/405 = 0.3955335; s = 8.075150·(1 − 81/405)/(100 − 81) = 0.3400063;
    // τT = 5/1.428571 = 3.5: sT = 0.3032963·10/5 = 0.6065926, Asl = 1.559194e-4/2 = 7.795968e-5;
    // sg = 1/(1/0.3400063 + 1/0.6065926) = 0.2178804; Vsw = 8.075150/0.25 = 32.30060,
    // VR = 32.30060 + 81·(1 − 32.30060/405) = 106.8404.
    {"compression raises Vc and lowers Tmax", -100, 100, 50, 5, 81, 405, 106.8404, 0.3955335, 0.3400063, 0.25,
     0.2178804, 0.6065926, 7.795968e-5, 0},
    // Tension N = 100: Vc = min(81, 67.5 − 0.1·100) = 57.5; Vmax = 405 + 0.15·100 = 420;
    // s = 8.075150·(1 − 57.5/420)/(100 − 57.5) = 0.1639911; r = 100/420; VR = 100 as above.
    {"tension lowers Vc and raises Vmax", 100, 100, 50, 0, 57.5, 420, 100, 0.2380952, 0.1639911, 0.25, 0.1639911,
     99999, 0, 0},
    // Tension N = 1000 would give 67.5 − 100 < 0: no concrete share, the stirrups carry all of
    // |Vr| = 50: s = 8.075150/50 = 0.1615030; Vmax = 405 + 150 = 555; VR = Vsw = 50.
    {"tension beyond the concrete's share", 1000, 50, 50, 0, 0, 555, 50, 50.0 / 555, 0.1615030, 0.25, 0.1615030,
     99999, 0, 0},
    // r = 5/34.71429 + 400/405 = 1.131687 > 1: failure, s = 0, VR the limit Vmax.
    {"shear and torsion beyond the section", 0, 400, 50, 5, 67.5, 405, 405, 1.131687, 0, 0.25, 0, 99999, 0,
     kGerShearFailure2615},
    // Compression N = −5000 lowers Tmax to 34.71429 − 0.15·0.00964286·5000/0.135 < 0: it stays at
    // 0.0001, so even T = 0.001 gives r = 0.001/0.0001 + 50/405 = 10.12346 > 1: failure. Vc stays
    // at 0.6·b·d·fctd = 81, so |Vr| = 50 keeps smax = 0.4.
    {"compression beyond the torsion limit", -5000, 50, 50, 0.001, 81, 405, 405, 10 + 50.0 / 405, 0, 0.4, 0, 99999, 0,
     kGerShearFailure2615},
    // M < 0: d = 0.5 − 0.07 = 0.43: Vc = 0.5·0.129·1000 = 64.5, Vmax = 0.25·0.129·12000 = 387;
    // Vsw = 0.85·0.43·2·5.026548e-5·210000/0.4 = 19.29064, VR = 19.29064 + 64.5·(1 − 19.29064/387) = 80.57553.
    {"negative moment: depth from the top bars", 0, 50, -50, 0, 64.5, 387, 80.57553, 50.0 / 387, 0.4, 0.4, 0.4,
     99999, 0, 0},
};

class MszShearTable : public testing::TestWithParam<TMszCase> {};

TEST_P(MszShearTable, MatchesTheHandCalculation) {
  const TMszCase& c = GetParam();
  TGerPointWork w;
  w.N = c.N, w.Vr = c.Vr, w.V = c.Vr, w.Mv = c.M, w.T = c.T;
  DesignMszShear(MszSection(), w);
  auto near = [](double expected) { return 1e-6 * std::max(1.0, std::fabs(expected)); };
  EXPECT_NEAR(w.Shear.R1, c.Vc, near(c.Vc));
  EXPECT_NEAR(w.Shear.R2, c.Vmax, near(c.Vmax));
  EXPECT_NEAR(w.Shear.R3, c.VR, 1e-4);
  EXPECT_NEAR(w.Shear.Q, c.r, 1e-6);
  EXPECT_NEAR(w.Shear.S, c.s, near(c.s));
  EXPECT_NEAR(w.Shear.Smax, c.smax, 1e-12);
  EXPECT_NEAR(w.Shear.Sg, c.sg, 1e-6);
  EXPECT_EQ(w.Shear.Code, c.code);
  EXPECT_NEAR(w.Torsion.ST, c.sT, near(c.sT));
  EXPECT_NEAR(w.Torsion.Asl, c.Asl, 1e-10);
  EXPECT_EQ(w.Torsion.T, c.T);
  EXPECT_NEAR(w.Torsion.Q, c.r, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(HungarianBeamRules, MszShearTable, testing::ValuesIn(kMszCases),
                         [](const testing::TestParamInfo<TMszCase>& info) { return "case" + std::to_string(info.index); });

// The signed torsional moment is kept; its size is designed.
TEST(HungarianBeamRules, NegativeTorsionIsDesignedByItsSize) {
  TGerPointWork w;
  w.Vr = -50, w.Mv = 50, w.T = -10;
  DesignMszShear(MszSection(), w);
  EXPECT_EQ(w.Torsion.T, -10);
  EXPECT_NEAR(w.Torsion.ST, 0.3032963, 1e-6);
  EXPECT_NEAR(w.Shear.Q, 0.4115226, 1e-6);
}

// Tiny torsion (|T| ≤ 0.0001) counts as none: s = smax and no torsion steel.
TEST(HungarianBeamRules, TinyTorsionIsNone) {
  TGerPointWork w;
  w.Vr = 50, w.Mv = 50, w.T = 0.00009;
  DesignMszShear(MszSection(), w);
  EXPECT_DOUBLE_EQ(w.Shear.S, 0.4);
  EXPECT_DOUBLE_EQ(w.Torsion.ST, 99999);
  EXPECT_DOUBLE_EQ(w.Torsion.Asl, 0);
}

// Stirrups as thick as the web leave no torsion core (Ak = (b − φw)·(h − φw) = 0): torsion fails
// there instead of giving a negative spacing; shear alone is still designed.
TEST(HungarianBeamRules, TorsionWithoutCoreFails) {
  const TMszShearValues v = MakeMszShearValues(0.3, 0.5, 0.05, 0.07, 0.3, 2, 12000, 1000, 350000, 210000);
  TGerPointWork w;
  w.Vr = 50, w.Mv = 50, w.T = 10;
  DesignMszShear(v, w);
  EXPECT_EQ(w.Shear.Code, kGerNoTorsionCore);
  w.T = 0;
  DesignMszShear(v, w);
  EXPECT_EQ(w.Shear.Code, 0);
  EXPECT_GT(w.Shear.Sg, 0);
}

}  // namespace
