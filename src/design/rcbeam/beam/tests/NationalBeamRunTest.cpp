// The Hungarian and Romanian beam design through the whole run on a short
// chain: the material values each code prepares (the Romanian working
// factors, limit depth and stirrup coefficient), the bending of a
// 300 × 500 mm rectangle with d = 450 mm worked by hand, the shear design
// with the run's governing steel, the Romanian warning for the seismic
// critical zones the run leaves out, and the refusal of materials without
// the design strengths the shear design divides by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "design/rcbeam/beam/HungarianBeamRules.h"
#include "design/rcbeam/beam/RomanianBeamRules.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// A chain of three points 1 m apart, one case with the same forces at every
// point, no supports; a 300 × 500 mm rectangle with bars 50 mm from both
// faces and two legs of φ8. Concrete: fcd 12 N/mm², fctd 1 N/mm²,
// εb01 = 0.002 (also as the other codes' ε0), εbH = 0.0035; bars fyd 350 N/mm²,
// Es 200000 N/mm², εs1 = 0.00175; stirrups 210 N/mm² (Romanian: 250 N/mm²
// with the coefficient 0.8, Rat = 200 N/mm²). Stresses in kN/m² as stored.
struct TNationalChain {
  std::vector<double> x = {0, 1, 2};
  std::vector<TGerForceRec> forces;
  TBeamDesignInput input;
  std::vector<TGerBendingPair> bending;
  std::vector<TGerShearRec> shear;
  std::vector<TGerTorsionRec> torsion;
  TGerSzamOutput out;

  TNationalChain(uint8_t code, float M, float V) {
    forces.assign(3, TGerForceRec{0, V, M, 0});
    input.CodeId = code;
    uint8_t* p = input.Params.b;
    p[12] = 0;
    SetField<double>(p, 13, 0.3);
    SetField<double>(p, 29, 0.5);
    SetField<double>(p, 46, 0.008);
    SetField<int32_t>(p, 54, 2);
    SetField<double>(p, 58, 0.05);
    SetField<double>(p, 66, 0.05);
    input.MomentSign = 1;
    input.CaseCount = 1, input.PointCount = 3, input.SupportCount = 0;
    input.PointX = x.data();
    input.Forces = forces.data();
    SetMaterialValue(input.Concrete, 173, 12000);
    SetMaterialValue(input.Concrete, 181, 1000);
    SetMaterialValue(input.Concrete, 189, 0.002);
    SetMaterialValue(input.Concrete, 205, 0.002);
    SetMaterialValue(input.Concrete, 213, 0.0035);
    input.Steel1.E = 200000e3;
    input.Steel1.Strength = 350000;
    input.Steel1.Strain1 = 0.00175;
    input.Steel2.E = 200000e3;
    input.Steel2.Strength = 210000;
    if (code == 1) {
      input.Steel2.Strength = 250000;
      input.Steel2.Fifth = 0.8;
      SetRomanianTail(0, 1.0, 1.0, 0.5);
    }
    bending.resize(3);
    shear.resize(3);
    torsion.resize(3);
    out.Bending = bending.data();
    out.Shear = shear.data();
    out.Torsion = torsion.data();
  }
  // The code object's tail: the beam type, then mbc, mbt and ξ0 as 32-bit words.
  void SetRomanianTail(int32_t type, double mbc, double mbt, double xi0) {
    input.Options.assign(7, 0);
    input.Options[0] = type;
    const double values[3] = {mbc, mbt, xi0};
    std::memcpy(&input.Options[1], values, sizeof values);
  }
};

int32_t RunNational(TSzabvGerSzam& design, TNationalChain& chain) {
  design.Serial = true;
  return design.Run(chain.input, chain.out);
}

// Hungarian, M = −100 kNm (tension at the bottom), d = 0.45:
//   y = d − √(d² − 2·|M|/(b·fc)) = 0.45 − √(0.2025 − 200/3600) = 0.45 − 0.3833333 = 0.0666667
//   ylim = −d·(εc − ε0)/(εs1 − εc) = 0.45·0.0015/0.00525 = 0.1285714 > y: no compression steel
//   As = b·y·fc/fyd = 0.3·0.0666667·12000/350000 = 6.857143e-4 m²
//   minimum (span minimum asked on the lower side; fc ≤ 26000): 0.003·Ac = 0.003·0.15 = 4.5e-4 m²
// Shear V = 100 (not reduced), as the point design's first case: s = 0.2070551, smax = 0.25;
// after smoothing smax is the governing spacing 0.2070551.
TEST(NationalBeamRun, HungarianTensionSteelAndStirrups) {
  TNationalChain chain(0, -100, 100);
  TMSZ_GerSzam design;
  ASSERT_EQ(RunNational(design, chain), 0);
  for (int32_t j = 0; j < 3; ++j) {
    const TGerBendingRec& lo = chain.bending[size_t(j)].Lower;
    EXPECT_NEAR(lo.M, -100, 1e-4);
    EXPECT_NEAR(lo.Y, 0.0666667, 1e-6);
    EXPECT_NEAR(lo.As, 6.857143e-4, 1e-9);
    EXPECT_NEAR(lo.AsMin, 4.5e-4, 1e-9);
    EXPECT_EQ(lo.As2, 0);
    EXPECT_EQ(lo.Code, 0);
    const TGerShearRec& sh = chain.shear[size_t(j)];
    EXPECT_NEAR(sh.S, 0.2070551, 1e-6);
    EXPECT_NEAR(sh.Sg, 0.2070551, 1e-6);
    EXPECT_NEAR(sh.Smax, 0.2070551, 1e-6);
    EXPECT_NEAR(sh.R1, 67.5, 1e-6);
    EXPECT_NEAR(sh.R2, 405, 1e-6);
    EXPECT_EQ(sh.Code, 0);
  }
}

// Hungarian compression steel, M = −250: D = 0.2025 − 500/3600 = 0.0636111, y = 0.1977876 > ylim:
//   y = ylim = 0.1285714, Fc = 0.3·0.1285714·12000 = 462.8571 kN
//   As2 = (250 − 462.8571·(0.45 − 0.0642857))/(0.45 − 0.05)/350000 = 5.104956e-4 m²
//   As = 462.8571/350000 + As2 = 1.832945e-3 m²; code 2101; Asa = 0.001·Ac = 1.5e-4 m².
// M = −500: D < 0, y = ylim, As2 = (500 − 178.5306)/0.4/350000 = 2.296210e-3 m², whose force
//   350000·As2 = 803.67 kN exceeds Fc = 462.86 kN: failure 2501 ends the run at point 1.
TEST(NationalBeamRun, HungarianCompressionSteelAndItsFailure) {
  {
    TNationalChain chain(0, -250, 10);
    TMSZ_GerSzam design;
    ASSERT_EQ(RunNational(design, chain), 0);
    const TGerBendingRec& lo = chain.bending[1].Lower;
    EXPECT_NEAR(lo.Y, 0.1285714, 1e-6);
    EXPECT_NEAR(lo.As2, 5.104956e-4, 1e-9);
    EXPECT_NEAR(lo.As, 1.832945e-3, 1e-8);
    EXPECT_NEAR(lo.Asa, 1.5e-4, 1e-10);
    EXPECT_EQ(lo.Code, kGerCompressionSteel);
  }
  TNationalChain chain(0, -500, 10);
  TMSZ_GerSzam design;
  EXPECT_EQ(RunNational(design, chain), kGerHungarianSteelForce);
  EXPECT_EQ(chain.out.FailedPoint, 1);
}

// Hungarian T-beam (flange at the top, b1 = 0.9, t = 0.1) under negative
// moments, and the higher minimum ratio of a stronger concrete. With
// ylim = 0.1285714: tf = min(ylim, t) = 0.1, Mf = tf·b1·fc·(d − tf/2) = 0.1·0.9·12000·0.4 = 432 kNm.
//   M = −150 < Mf, block in the flange: y = 0.45 − √(0.2025 − 300/10800) = 0.0320021,
//     As = b1·y·fc/fyd = 0.9·0.0320021·12000/350000 = 9.874942e-4.
//   M = −400, still below Mf: y = 0.45 − √(0.2025 − 800/10800) = 0.0916344,
//     As = 0.9·0.0916344·12000/350000 = 2.827575e-3.
//   M = −450 ≥ Mf, block in the web: Mo = (b1 − b)·tf·(d − tf/2)·fc = 0.6·0.1·0.4·12000 = 288;
//     y = 0.45 − √(0.2025 − 2·162/3600) = 0.45 − 0.3354102 = 0.1145898 < ylim,
//     Fc = (0.3·0.1145898 + 0.06)·12000 = 1132.523, As = 1132.523/350000 = 3.235781e-3.
//   M = −500: y = 0.1589292 > ylim: y = ylim, σs2 = min(fyd, (1 − 0.05/(1.25·0.1285714))·Es·0.0035)
//     = min(350000, 482222) = 350000; As2 = (500 − 0.3·0.1285714·0.3857143·12000 − 288)/0.4/350000
//     = 2.390671e-4; Fc = (0.0385714 + 0.06)·12000 = 1182.857, As = 1182.857/350000 + As2 = 3.618659e-3.
//   Rectangle with fcd = 30 N/mm² (> 26 N/mm²), M = −100: y = 0.45 − √(0.2025 − 200/9000) = 0.0254087,
//     As = 0.3·0.0254087·30000/350000 = 6.533664e-4; minimum 0.004·Ac = 6e-4.
//   The ratio class changes above fc = 26000 kN/m²: at 26000 exactly y = 0.45 − √(0.2025 − 200/7800)
//     = 0.0294540, As = 6.564025e-4, minimum 0.003·Ac = 4.5e-4; at 26001 y = 0.0294528,
//     As = 6.564016e-4, minimum 0.004·Ac = 6e-4.
TEST(NationalBeamRun, HungarianTBeamAndMinimumSteel) {
  const struct {
    uint8_t shape;
    double fcd;
    float M;
    double y, As, As2, AsMin;
  } cases[] = {
      {1, 12000, -150, 0.0320021, 9.874942e-4, 0, 4.5e-4},
      {1, 12000, -400, 0.0916344, 2.827575e-3, 0, 4.5e-4},
      {1, 12000, -450, 0.1145898, 3.235781e-3, 0, 4.5e-4},
      {1, 12000, -500, 0.1285714, 3.618659e-3, 2.390671e-4, 4.5e-4},
      {0, 30000, -100, 0.0254087, 6.533664e-4, 0, 6e-4},
      {0, 26000, -100, 0.0294540, 6.564025e-4, 0, 4.5e-4},
      {0, 26001, -100, 0.0294528, 6.564016e-4, 0, 6e-4},
  };
  for (const auto& c : cases) {
    TNationalChain chain(0, c.M, 10);
    chain.input.Params.b[12] = c.shape;
    SetField<double>(chain.input.Params.b, 21, 0.9);
    SetField<double>(chain.input.Params.b, 37, 0.1);
    SetMaterialValue(chain.input.Concrete, 173, c.fcd);
    TMSZ_GerSzam design;
    ASSERT_EQ(RunNational(design, chain), 0) << c.M;
    const TGerBendingRec& lo = chain.bending[0].Lower;
    EXPECT_NEAR(lo.Y, c.y, 1e-6) << c.M;
    EXPECT_NEAR(lo.As, c.As, 2e-9) << c.M;
    EXPECT_NEAR(lo.As2, c.As2, 1e-9) << c.M;
    EXPECT_NEAR(lo.AsMin, c.AsMin, 1e-10) << c.M;
  }
}

// Romanian, M = −100, V = 200, beam type 0, mbc = mbt = 1, ξ0 = 0.5:
//   As = 6.857143e-4 m² as above (ylim = ξ0·d = 0.225 > y);
//   minimum (span minimum): max(0.0015·b·d, 0.001·b·d) = 0.0015·0.135 = 2.025e-4 m²;
//   governing steel Agov = 6.857143e-4 m²: p = 100·Agov/(b·d) = 0.5079365,
//   Qb0 = √p·b·d²·Rt = 0.7126966·0.3·0.2025·1000 = 43.29632 kN·m;
//   Qb + Qsw = 2·√(Qb0·qsw) > 200 needs qsw > 40000/(4·43.29632) = 230.9665 kN/m,
//   s < 2·5.026548e-5·200000/230.9665 = 0.0870524: s = 0.3 − 43·0.005 = 0.085,
//   qsw = 236.5434, c = √(43.29632/236.5434) = 0.4278288, Qb = Qsw = 101.2001.
//   Smoothing: smax = min(sg, smax) = 0.085; sg keeps 0.085.
TEST(NationalBeamRun, RomanianSteelAndStirrups) {
  TNationalChain chain(1, -100, 200);
  TSTAS_GerSzam design;
  ASSERT_EQ(RunNational(design, chain), 0);
  EXPECT_TRUE(chain.out.Warnings.empty());
  for (int32_t j = 0; j < 3; ++j) {
    const TGerBendingRec& lo = chain.bending[size_t(j)].Lower;
    EXPECT_NEAR(lo.As, 6.857143e-4, 1e-9);
    EXPECT_NEAR(lo.AsMin, 2.025e-4, 1e-10);
    const TGerShearRec& sh = chain.shear[size_t(j)];
    EXPECT_NEAR(sh.S, 0.085, 1e-9);
    EXPECT_NEAR(sh.Sg, 0.085, 1e-9);
    EXPECT_NEAR(sh.Smax, 0.085, 1e-9);
    EXPECT_NEAR(sh.R1, 0.4278288, 1e-6);
    EXPECT_NEAR(sh.R2, 101.2001, 1e-3);
    EXPECT_NEAR(sh.R3, 101.2001, 1e-3);
  }
}

// The Romanian limit depth: ξ0·d from the record; a record without ξ0 takes
// the materials' 0.8·|εbH|/(|εbH| + fyd/Es) = 0.8·0.0035/(0.0035 + 0.00175) = 0.5333333.
// M = −280: y = 0.45 − √(0.2025 − 560/3600) = 0.45 − 0.2166667 = 0.2333333.
//   ξ0 = 0.5: ylim = 0.225 < y: y = 0.225, Fc = 0.3·0.225·12000 = 810,
//     As2 = (280 − 810·(0.45 − 0.1125))/0.4/350000 = 4.732143e-5, As = 810/350000 + As2 = 2.361607e-3;
//   ξ0 from the materials: ylim = 0.24 > y: no compression steel, As = 0.3·0.2333333·12000/350000 = 2.4e-3.
TEST(NationalBeamRun, RomanianLimitDepth) {
  const struct {
    double xi0;
    double y, As, As2;
    int32_t code;
  } cases[] = {{0.5, 0.225, 2.361607e-3, 4.732143e-5, kGerCompressionSteel}, {0, 0.2333333, 2.4e-3, 0, 0}};
  for (const auto& c : cases) {
    TNationalChain chain(1, -280, 10);
    chain.SetRomanianTail(0, 1.0, 1.0, c.xi0);
    TSTAS_GerSzam design;
    ASSERT_EQ(RunNational(design, chain), 0) << c.xi0;
    const TGerBendingRec& lo = chain.bending[0].Lower;
    EXPECT_NEAR(lo.Y, c.y, 1e-6) << c.xi0;
    EXPECT_NEAR(lo.As, c.As, 1e-8) << c.xi0;
    EXPECT_NEAR(lo.As2, c.As2, 1e-9) << c.xi0;
    EXPECT_EQ(lo.Code, c.code) << c.xi0;
  }
}

// The working factors: mbc scales the block stress, mbt the tensile strength.
// mbc = 0.5: fc = 6000, y = 0.45 − √(0.2025 − 200/1800) = 0.45 − 0.3023060 = 0.1476940,
//   As = 0.3·0.1476940·6000/350000 = 7.595694e-4.
// mbt = 0.5: Rt = 500 (τr = 200/0.135/500 = 2.962963 ≤ 4): p = 100·7.595694e-4/0.135 = 0.5626440,
//   Qb0 = √p·b·d²·Rt = 0.7500960·0.3·0.2025·500 = 22.78417; qsw > 40000/(4·22.78417) = 438.9013,
//   s < 20.10619/438.9013 = 0.0458103: s = 0.3 − 51·0.005 = 0.045, qsw = 446.8043,
//   c = √(22.78417/446.8043) = 0.2258177 (just above 0.5·d = 0.225), Qb = Qsw = 100.8963.
TEST(NationalBeamRun, RomanianWorkingFactors) {
  TNationalChain chain(1, -100, 200);
  chain.SetRomanianTail(0, 0.5, 0.5, 0.5);
  TSTAS_GerSzam design;
  ASSERT_EQ(RunNational(design, chain), 0);
  EXPECT_NEAR(chain.bending[0].Lower.Y, 0.1476940, 1e-6);
  EXPECT_NEAR(chain.bending[0].Lower.As, 7.595694e-4, 1e-9);
  EXPECT_NEAR(chain.shear[0].S, 0.045, 1e-9);
  EXPECT_NEAR(chain.shear[0].R1, 0.2258177, 1e-6);
  EXPECT_NEAR(chain.shear[0].R2, 100.8963, 1e-3);
}

// The Romanian minimum and additional steel by the beam type the code holds,
// on the upper side (M = +100, d = 0.5 − 0.05 = 0.45, b·d = 0.135, As = 6.857143e-4 as above;
// no span minimum there, so As,min = 0.0045·b·d = 6.075e-4 before the type's rule):
//   types 0, 1: As,min = 0.001·b·d = 1.35e-4;  types 2, 3: Asa = 0.3·6.857143e-4 = 2.057143e-4;
//   types 4 to 6: Asa = 0.4·6.857143e-4 = 2.742857e-4;
//   type 7 and above: p = min(max(1.15·6.857143e-4/0.135, 0.0005), 0.001) = 0.001, As,min = 1.35e-4;
//   type −1: no rule of its own.
TEST(NationalBeamRun, RomanianSteelByBeamType) {
  const struct {
    int32_t type;
    double AsMin, Asa;
  } cases[] = {{-1, 6.075e-4, 0},         {0, 1.35e-4, 0},          {1, 1.35e-4, 0},  {2, 6.075e-4, 2.057143e-4},
               {3, 6.075e-4, 2.057143e-4}, {4, 6.075e-4, 2.742857e-4}, {6, 6.075e-4, 2.742857e-4}, {7, 1.35e-4, 0}};
  for (const auto& c : cases) {
    TNationalChain chain(1, 100, 10);
    chain.SetRomanianTail(c.type, 1.0, 1.0, 0.5);
    TSTAS_GerSzam design;
    ASSERT_EQ(RunNational(design, chain), 0) << c.type;
    const TGerBendingRec& up = chain.bending[1].Upper;
    EXPECT_NEAR(up.As, 6.857143e-4, 1e-9) << c.type;
    EXPECT_NEAR(up.AsMin, c.AsMin, 1e-10) << c.type;
    EXPECT_NEAR(up.Asa, c.Asa, 1e-10) << c.type;
  }
}

// The seismic beam types ask for critical zones that the run does not
// apply: the run says so once among its warnings; other types do not.
TEST(NationalBeamRun, RomanianCriticalZonesAreNamed) {
  const struct {
    int32_t type;
    bool warned;
  } cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {6, true}};
  for (const auto& c : cases) {
    TNationalChain chain(1, -100, 200);
    chain.SetRomanianTail(c.type, 1.0, 1.0, 0.5);
    TSTAS_GerSzam design;
    ASSERT_EQ(RunNational(design, chain), 0) << c.type;
    const std::vector<int32_t> expected =
        c.warned ? std::vector<int32_t>{kGerCriticalZonesNotApplied} : std::vector<int32_t>{};
    EXPECT_EQ(chain.out.Warnings, expected) << c.type;
  }
}

// Materials without the design strengths the shear design divides by (the
// Romanian library's concretes carry no design tensile strength) end the run
// at the first point with their own code, instead of a stress of infinity.
TEST(NationalBeamRun, MissingDesignStrengthsAreRefused) {
  const struct {
    const char* name;
    uint8_t code;
    void (*spoil)(TBeamDesignInput&);
  } cases[] = {
      {"Romanian without Rt", 1, [](TBeamDesignInput& in) { SetMaterialValue(in.Concrete, 181, 0); }},
      {"Romanian stirrups without coefficient", 1, [](TBeamDesignInput& in) { in.Steel2.Fifth = 0; }},
      {"Hungarian stirrups without strength", 0, [](TBeamDesignInput& in) { in.Steel2.Strength = 0; }},
      {"Hungarian concrete not a number", 0,
       [](TBeamDesignInput& in) { SetMaterialValue(in.Concrete, 173, std::nan("")); }},
  };
  for (const auto& c : cases) {
    TNationalChain chain(c.code, -100, 100);
    c.spoil(chain.input);
    std::unique_ptr<TSzabvGerSzam> design;
    if (c.code == 0)
      design = std::make_unique<TMSZ_GerSzam>();
    else
      design = std::make_unique<TSTAS_GerSzam>();
    const int32_t r = RunNational(*design, chain);
    // Bending may meet the bad value first (a block stress that is not a number); either way
    // the run fails at the first point and no spacing is left unbounded.
    EXPECT_TRUE(r == kGerStrengthMissing || r == kGerNotFinite) << c.name << " " << r;
    EXPECT_EQ(chain.out.FailedPoint, 1) << c.name;
    for (const TGerShearRec& s : chain.shear) EXPECT_TRUE(std::isfinite(s.S) && std::isfinite(s.Sg)) << c.name;
  }
}

// The run's entry designs both codes, and designs them on the workers to the
// same bytes as on one thread: a long chain with forces that change from
// point to point (shear and torsion in every regime, both moment signs, axial
// force of both signs) and three cases, over supports with reduced shear.
TEST(NationalBeamRun, ParallelRunEqualsSerialRun) {
  const int32_t np = 3000, nc = 3;
  for (uint8_t code : {uint8_t(0), uint8_t(1)}) {
    TNationalChain chain(code, 0, 0);
    chain.x.resize(np);
    chain.forces.resize(size_t(np) * nc);
    for (int32_t j = 0; j < np; ++j) {
      chain.x[size_t(j)] = 0.02 * j;
      for (int32_t c = 0; c < nc; ++c) {
        const double t = 0.02 * j + c;
        chain.forces[size_t(c) * np + size_t(j)] = TGerForceRec{float(150 * std::sin(0.7 * t)),
                                                                float(220 * std::cos(1.3 * t)),
                                                                float(240 * std::sin(0.9 * t)),
                                                                float(12 * std::sin(2.1 * t))};
      }
    }
    std::vector<TGerSupportRec> supports = {{1, 0.1, 0.1, 0.1, 0.1}, {1500, 0.15, 0.15, 0.15, 0.15},
                                            {3000, 0.1, 0.1, 0.1, 0.1}};
    chain.input.Params.b[90] = 1;  // shear reduced at the supports
    chain.input.PointX = chain.x.data();
    chain.input.Forces = chain.forces.data();
    chain.input.PointCount = np, chain.input.CaseCount = nc;
    chain.input.Supports = supports.data(), chain.input.SupportCount = int32_t(supports.size());
    auto design = [&](bool serial, std::vector<TGerBendingPair>& bending, std::vector<TGerShearRec>& shear,
                      std::vector<TGerTorsionRec>& torsion) {
      bending.assign(size_t(np), {}), shear.assign(size_t(np), {}), torsion.assign(size_t(np), {});
      TGerSzamOutput out;
      out.Bending = bending.data(), out.Shear = shear.data(), out.Torsion = torsion.data();
      return RunGerSzam(chain.input, out, serial);
    };
    std::vector<TGerBendingPair> b1, b2;
    std::vector<TGerShearRec> s1, s2;
    std::vector<TGerTorsionRec> t1, t2;
    const int32_t r1 = design(true, b1, s1, t1), r2 = design(false, b2, s2, t2);
    EXPECT_EQ(r1, 0) << int(code);
    EXPECT_EQ(r1, r2) << int(code);
    EXPECT_EQ(std::memcmp(b1.data(), b2.data(), b1.size() * sizeof b1[0]), 0) << int(code);
    EXPECT_EQ(std::memcmp(s1.data(), s2.data(), s1.size() * sizeof s1[0]), 0) << int(code);
    EXPECT_EQ(std::memcmp(t1.data(), t2.data(), t1.size() * sizeof t1[0]), 0) << int(code);
    // Something was designed: stirrups closer than the maximum somewhere.
    double closest = 1;
    for (const TGerShearRec& r : s1) closest = std::min(closest, r.Sg);
    EXPECT_LT(closest, 0.2) << int(code);
  }
}

// The Romanian critical zones where a beam classification above 1 asks for
// them (the run itself never sets one): 2·h beyond each support face, where
// the zone does not reach past the chain's ends, and ±h around each span's
// largest negative moment. A critical point's maximum spacing is
// min(0.2, h/4, nw·Asw1/(0.002·b)) = min(0.2, 0.125, 0.1675516) = 0.125 against 0.3 elsewhere;
// with τr ≤ 0.5 that is its spacing, which the smoothing leaves in sg.
TEST(NationalBeamRun, RomanianCriticalZonesWhenAskedFor) {
  // 21 points 0.5 m apart, supports at x = 0, 5 and 10 with 0.1 m half widths, h = 0.5:
  //   x = 0: no left zone (−0.1 − 1 lies before the first point); right [0.1, 1.1]: 0.5, 1.0
  //   x = 5: left [3.9, 4.9]: 4.0, 4.5; right [5.1, 6.1]: 5.5, 6.0
  //   x = 10: left [8.9, 9.9]: 9.0, 9.5; no right zone (10.1 + 0.5 lies beyond the last point)
  //   M = −100·sin²(π·x/5): largest negative moments at x = 2.5 and 7.5: 2.0, 2.5, 3.0 and 7.0, 7.5, 8.0
  TNationalChain chain(1, 0, 10);
  chain.SetRomanianTail(4, 1.0, 1.0, 0.5);
  chain.x.clear();
  chain.forces.clear();
  for (int32_t j = 0; j < 21; ++j) {
    const double x = 0.5 * j, s = std::sin(std::numbers::pi * x / 5);
    chain.x.push_back(x);
    chain.forces.push_back(TGerForceRec{0, 10, float(-100 * s * s), 0});
  }
  const std::vector<TGerSupportRec> supports = {{1, 0.1, 0.1, 0.1, 0.1}, {11, 0.1, 0.1, 0.1, 0.1},
                                                {21, 0.1, 0.1, 0.1, 0.1}};
  chain.input.PointX = chain.x.data(), chain.input.Forces = chain.forces.data(), chain.input.PointCount = 21;
  chain.input.Supports = supports.data(), chain.input.SupportCount = 3;
  chain.bending.resize(21), chain.shear.resize(21), chain.torsion.resize(21);
  chain.out.Bending = chain.bending.data(), chain.out.Shear = chain.shear.data();
  chain.out.Torsion = chain.torsion.data();
  TSTAS_GerSzam design;
  design.SetCriticalClass(2);
  ASSERT_EQ(RunNational(design, chain), 0);
  EXPECT_TRUE(chain.out.Warnings.empty());  // the zones asked for are applied
  const std::vector<double> critical = {0.5, 1.0, 2.0, 2.5, 3.0, 4.0, 4.5, 5.5, 6.0, 7.0, 7.5, 8.0, 9.0, 9.5};
  for (int32_t j = 0; j < 21; ++j) {
    const double x = chain.x[size_t(j)];
    const bool flagged = std::find(critical.begin(), critical.end(), x) != critical.end();
    EXPECT_DOUBLE_EQ(chain.shear[size_t(j)].Sg, flagged ? 0.125 : 0.3) << x;
  }
}

// A simply supported beam of L = 5 m under q = 50 kN/m (points every
// 0.05 m, supports with 0.15 m half widths at both ends), with the moment
// sign −1 turning its sagging moments M(x) = q·x·(L − x)/2 into tension at
// the bottom; shear V(x) = q·(L/2 − x).
//   Midspan: M = q·L²/8 = 50·25/8 = 156.25 kNm; y = 0.45 − √(0.2025 − 312.5/3600) = 0.1098611,
//   As = 0.3·0.1098611·12000/350000 = 1.130000e-3 m² (both codes; Romanian ylim = 0.5·0.45 = 0.225).
//   Hungarian (shear reduced at the supports): the face lies at x = 0.15, the reduced shear is
//   V(0.15 + h) = 50·(2.5 − 0.65) = 92.5 from the axis to there; at the face point
//   s = 8.075150·(1 − 67.5/405)/(92.5 − 67.5) = 0.2691717, the maximum spacing 0.25.
//   Romanian (unreduced shear): V(0.15) = 50·2.35 = 117.5, τr = 117.5/0.135/1000 = 0.8703704;
//   the span minimum (1/3)·As = 3.766667e-4 m² governs near the support (As of the shifted moment
//   there stays below 3.373e-4): p = 100·3.766667e-4/0.135 = 0.2790124,
//   Qb0 = √p·0.3·0.2025·1000 = 32.08914; qsw > 117.5²/(4·32.08914) = 107.5617,
//   s < 20.10619/107.5617 = 0.1869271: s = 0.3 − 23·0.005 = 0.185 (sg keeps it; at 0.19 Qb + Qsw = 116.55 < 117.5).
TEST(NationalBeamRun, SimplySupportedBeamByHand) {
  const int32_t np = 101;
  for (uint8_t code : {uint8_t(0), uint8_t(1)}) {
    TNationalChain chain(code, 0, 0);
    chain.x.resize(np);
    chain.forces.resize(np);
    for (int32_t j = 0; j < np; ++j) {
      const double x = 0.05 * j;
      chain.x[size_t(j)] = x;
      chain.forces[size_t(j)] = TGerForceRec{0, float(50 * (2.5 - x)), float(50 * x * (5 - x) / 2), 0};
    }
    const std::vector<TGerSupportRec> supports = {{1, 0.15, 0.15, 0.15, 0.15}, {np, 0.15, 0.15, 0.15, 0.15}};
    chain.input.MomentSign = -1;
    chain.input.Params.b[90] = code == 0 ? 1 : 0;
    chain.input.PointX = chain.x.data(), chain.input.Forces = chain.forces.data(), chain.input.PointCount = np;
    chain.input.Supports = supports.data(), chain.input.SupportCount = 2;
    chain.bending.resize(np), chain.shear.resize(np), chain.torsion.resize(np);
    chain.out.Bending = chain.bending.data(), chain.out.Shear = chain.shear.data();
    chain.out.Torsion = chain.torsion.data();
    ASSERT_EQ(RunGerSzam(chain.input, chain.out, true), 0) << int(code);
    const TGerBendingRec& mid = chain.bending[50].Lower;
    EXPECT_NEAR(mid.M, -156.25, 1e-4) << int(code);
    EXPECT_NEAR(mid.As, 1.130000e-3, 2e-9) << int(code);
    EXPECT_EQ(mid.Code, 0) << int(code);
    const TGerShearRec& face = chain.shear[3];  // x = 0.15
    if (code == 0) {
      EXPECT_NEAR(face.S, 0.2691717, 1e-6);
      EXPECT_NEAR(face.Smax, 0.25, 1e-12);
    } else {
      EXPECT_NEAR(face.S, 0.185, 1e-9);
      EXPECT_NEAR(face.Sg, 0.185, 1e-9);
      EXPECT_NEAR(chain.bending[3].Lower.AsMin, 3.766667e-4, 1e-9);
    }
  }
}

// The whole road through the Hungarian and Romanian design code objects:
// the request of one point (M = −100, V = 100 as above), the materials of the
// model by the record's indices, the Romanian factors of the record and the
// beam type the code object holds (a new Romanian code holds type 6, whose
// critical zones the run names among its warnings).
TEST(NationalBeamRun, DesignCodesHandTheRequestToTheirRules) {
  InstallDesignFormulas(nullptr);
  InstallBeamDesignFormulas();
  TNationalChain chain(0, -100, 100);
  TFakeCodeModel model;
  model.materials.push_back(chain.input.Concrete);
  model.steels.push_back(chain.input.Steel1);
  TRebarSteelRec links = chain.input.Steel2;  // 210 N/mm²
  model.steels.push_back(links);
  links.Strength = 250000, links.Fifth = 0.8;  // Romanian: Rat = 200 N/mm²
  model.steels.push_back(links);
  for (uint8_t code : {uint8_t(0), uint8_t(1)}) {
    TGerDesignRequest request;
    request.Params = chain.input.Params;
    SetField<int32_t>(request.Params.b, 0, 1);
    SetField<int32_t>(request.Params.b, 4, 1);
    SetField<int32_t>(request.Params.b, 8, code == 0 ? 2 : 3);
    SetField<double>(request.Params.b, 99, 1.0);
    SetField<double>(request.Params.b, 107, 1.0);
    SetField<double>(request.Params.b, 115, 0.5);
    request.PointCount = 1, request.CaseCount = 1;
    request.PointX = chain.x.data(), request.Forces = chain.forces.data();
    request.MomentSign = 1;
    TGerBendingPair bending{};
    TGerShearRec shear{};
    TGerTorsionRec torsion{};
    TGerSzamOutput out;
    out.Bending = &bending, out.Shear = &shear, out.Torsion = &torsion;
    std::string text = "x";
    auto object = CreateDesignCode(&model, code);
    EXPECT_EQ(object->DesignBeam(request, &out, text), 0) << int(code);
    EXPECT_TRUE(text.empty());
    EXPECT_NEAR(bending.Lower.As, 6.857143e-4, 1e-9) << int(code);
    if (code == 0) {
      EXPECT_NEAR(shear.S, 0.2070551, 1e-6);
      EXPECT_TRUE(out.Warnings.empty());
    } else {
      // τr = 100/0.135/1000 = 0.7407407 > 0.5: the spacing is searched (R1 = c > 0).
      EXPECT_GT(shear.R1, 0);
      EXPECT_EQ(out.Warnings, std::vector<int32_t>{kGerCriticalZonesNotApplied});
    }
  }
  InstallDesignFormulas(nullptr);
}

}  // namespace
