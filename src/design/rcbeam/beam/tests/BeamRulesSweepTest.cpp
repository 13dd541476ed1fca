// Any finite forces on any sound section give the Hungarian and Romanian
// point designs numbers only: a spacing above zero unless the code's failure
// is set, no infinity or NaN in a record that a curve, label or scale could
// show, and a spacing search that ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "design/rcbeam/beam/HungarianBeamRules.h"
#include "design/rcbeam/beam/RomanianBeamRules.h"

namespace {

bool AllFinite(const TGerPointWork& w) {
  const TGerShearRec& s = w.Shear;
  const TGerTorsionRec& t = w.Torsion;
  for (double v : {s.Q, s.S, s.Sg, s.Smax, s.R1, s.R2, s.R3, t.T, t.Q, t.ST, t.Asl})
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(BeamRulesSweep, PointDesignsLeaveOnlyNumbers) {
  std::mt19937 random(1234567);
  auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  for (int32_t k = 0; k < 20000; ++k) {
    // A sound section: sizes, bar distances below the height, legs 1 to 9.
    const double b = uniform(0.1, 1.2), h = uniform(0.2, 2.0), phiW = uniform(0.006, 0.016);
    const double ua = uniform(0.02, 0.1), uf = uniform(0.02, 0.1);
    const int32_t nw = 1 + int32_t(random() % 9);
    TGerPointWork w;
    // Forces of every size, zero among them.
    auto force = [&](double scale) { return random() % 7 == 0 ? 0.0 : uniform(-scale, scale); };
    w.N = force(5000), w.V = force(3000), w.Mv = force(3000), w.T = force(300);
    w.Vr = w.V * uniform(0, 1);
    w.Agov = random() % 5 == 0 ? 0.0 : uniform(0, 0.02);
    w.Point = 1;
    const bool romanian = k % 2 == 1;
    if (romanian) {
      TStasShearValues v;
      v.b = b, v.h = h, v.ua = ua, v.uf = uf, v.nw = nw;
      v.Asw1 = std::numbers::pi * phiW * phiW / 4;
      v.Rt = uniform(300, 2500), v.Ra = uniform(200000, 500000), v.Rat = uniform(100000, 400000);
      DesignStasShear(v, w, random() % 4 == 0);
      EXPECT_TRUE(w.Shear.Code == 0 || w.Shear.Code == kGerShearFailure2645 || w.Shear.Code == kGerNoTorsionCore)
          << k;
    } else {
      const TMszShearValues v = MakeMszShearValues(b, h, ua, uf, phiW, nw, uniform(5000, 40000), uniform(0, 2500),
                                                   uniform(200000, 500000), uniform(150000, 400000));
      DesignMszShear(v, w);
      EXPECT_TRUE(w.Shear.Code == 0 || w.Shear.Code == kGerShearFailure2615 || w.Shear.Code == kGerNoTorsionCore)
          << k;
    }
    EXPECT_TRUE(AllFinite(w)) << k;
    if (w.Shear.Code == 0) {
      EXPECT_GT(w.Shear.S, 0) << k;
      EXPECT_GT(w.Shear.Sg, 0) << k << (romanian ? " romanian" : " hungarian") << " b " << b << " h " << h << " ua " << ua << " uf " << uf << " S " << w.Shear.S << " ST " << w.Torsion.ST << " Vc " << w.Shear.R1 << " Vmax " << w.Shear.R2;
      EXPECT_LE(w.Shear.Sg, 0.5) << k;
    }
    if (::testing::Test::HasFailure()) break;  // one case tells the fault
  }
}

}  // namespace
