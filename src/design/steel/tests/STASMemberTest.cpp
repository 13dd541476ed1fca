// Protects the STAS 10108 member check on member data: the twelve result
// pairs of every point and case at their buffer places (ratios, then the
// section and stability values in the limit place), the Euler reduction of
// linear cases only, the moment factors from the case's moment diagram,
// the report's lines (title, resistances, the web check only with webs, the
// borrowed curve named), and a zero divisor ending the run with its status
// and no number that is not finite in the buffer.
#include "design/steel/STASMember.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/SteelDesignFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"

namespace {

// The rolled I-section of the formula tests (m): h 0.3, b 0.2, t_w 0.01,
// t_f 0.02, A 0.0106, Iy 1.7e-4, Iz 2.7e-5, It 1e-6, Iw 5.4e-7; steel
// E 2.1e8, nu 0.3, R 2.2e5, f2 2.4e5 kN/m²; ky = kz = kw = 1, za = 0;
// three points at 0, 3 and 6 m.
struct MemberData {
  TMemberDesignRec rec;
  std::vector<double> results;

  explicit MemberData(int32_t cases, double tf = 0.02, double area = 0.0106) {
    rec.Material.Ex = 2.1e8;
    rec.Material.Poisson = 0.3;
    SetMaterialValue(rec.Material, 181, 2.2e5);
    SetMaterialValue(rec.Material, 197, 2.4e5);
    uint8_t* s = rec.Section.b;
    s[67] = 'd';
    s[68] = 1;
    const std::pair<int32_t, double> values[] = {{19, area}, {43, 1e-6}, {51, 1.7e-4}, {59, 2.7e-5}, {194, 5.4e-7},
                                                 {170, 0.3}, {162, 0.2},  {178, 0.01},  {186, tf}};
    for (const auto& [offset, v] : values) SetField<double>(s, offset, v);
    for (int32_t offset : {1, 9, 17}) SetField<double>(rec.Params.b, offset, 1.0);
    rec.SectionCount = 3;
    rec.CaseCount = cases;
    rec.SectionValues = {0, 3, 6};
    rec.Results.assign(size_t(3 * cases * 6), 0.0);
    rec.Factors.assign(size_t(cases), 1.0);
    results.assign(size_t(3 * cases * kStasResultColumns * 2), 0.0);
  }
  void SetForces(int32_t point, int32_t kase, std::array<double, 6> f) {
    const size_t group = size_t(point - 1) * size_t(rec.CaseCount) + size_t(kase - 1);
    for (size_t k = 0; k < 6; ++k) rec.Results[group * 6 + k] = f[k];
  }
  double Value(int32_t column, int32_t point, int32_t kase, int32_t which) const {
    const size_t pair = (size_t(point - 1) * size_t(rec.CaseCount) + size_t(kase - 1)) * kStasResultColumns +
                        size_t(column - 1);
    return results[2 * pair + size_t(which)];
  }
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(STASMember, ResultPairsOfEveryPointAndCase) {
  // Uniform moments (My −80, Mz 4 at every point): no deviation, psi = 1,
  // cy = cz = sqrt(0.3·2 + 0.4) = 1. Case 1 linear (amplification 1), case 2
  // nonlinear (0). Ratios by hand in STASFormulasTest: ratio 1 0.4698551112
  // both; ratio 2 0.7558491328 linear, 0.7340715719 nonlinear; ratio 3
  // 1.2·5/1056; ratio 4 18955.882/132000; ratio 5 0.3880826933.
  // Limits: Avy/A = 0.008/0.0106, Avz/A = 0.0026/0.0106, Wel,y = 1.7e-4/0.15,
  // Wel,z = 2.7e-4, lambda_max = 118.883697, phi = 0.437698216,
  // phi_G = 0.728953631.
  MemberData m(2);
  m.rec.Factors = {1, 0};
  for (int32_t p = 1; p <= 3; ++p)
    for (int32_t c = 1; c <= 2; ++c) m.SetForces(p, c, {-300, -5, 50, 0, -80, 4});
  TSTASMember check("/tmp/Design_STAS", m.rec, m.results.data());
  check.Prepare();
  ASSERT_EQ(check.Check(0, 0), kSteelCheckOk);
  const double ratio2[] = {0.7558491328, 0.7340715719};
  for (int32_t p = 1; p <= 3; ++p)
    for (int32_t c = 1; c <= 2; ++c) {
      SCOPED_TRACE(testing::Message() << "point " << p << " case " << c);
      const double values[5] = {0.4698551112, ratio2[c - 1], 0.0056818182, 0.1436051693, 0.3880826933};
      for (int32_t k = 1; k <= 5; ++k) {
        EXPECT_NEAR(m.Value(k, p, c, 0), values[k - 1], 1e-9) << "ratio " << k;
        EXPECT_EQ(m.Value(k, p, c, 1), 1);
      }
      const double limits[7] = {0.008 / 0.0106, 0.0026 / 0.0106, 1.7e-4 / 0.15, 2.7e-4,
                                118.883697,     0.437698216,     0.728953631};
      for (int32_t k = 6; k <= 12; ++k) {
        EXPECT_EQ(m.Value(k, p, c, 0), 0);
        EXPECT_NEAR(m.Value(k, p, c, 1), limits[k - 6], 1e-6 * limits[k - 6]) << "column " << k;
      }
    }
}

TEST(STASMember, MomentFactorsFollowTheCaseMomentDiagram) {
  // Case 1: My 80, 40, 0 along the member: on the end line, psi = 0/80 = 0,
  // cy = sqrt(0.3). Case 2: My 0, 60, 0: deviation 60 > 0.0001 MyH, cy = 1.
  // Case 3: My −10 and 10 at the ends (equal magnitude, M1 the first): psi −1.
  MemberData m(3);
  const double my[3][3] = {{80, 40, 0}, {0, 60, 0}, {-10, 0, 10}};
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t p = 1; p <= 3; ++p) m.SetForces(p, c, {0, 0, 0, 0, my[c - 1][p - 1], 0});
  TSTASMember check("/tmp/Design_STAS", m.rec, m.results.data());
  check.Prepare();
  EXPECT_NEAR(check.MomentDeviation(1, TStasAxis::Y), 0, 1e-12);
  EXPECT_DOUBLE_EQ(check.EndMomentRatio(1, TStasAxis::Y), 0);
  EXPECT_DOUBLE_EQ(check.MomentDeviation(2, TStasAxis::Y), 60);
  EXPECT_NEAR(check.MomentDeviation(3, TStasAxis::Y), 0, 1e-12);
  EXPECT_DOUBLE_EQ(check.EndMomentRatio(3, TStasAxis::Y), -1);
  // The factor shows in the stability ratio under compression: NcSd 500,
  // NbH = 1020.71224, My' = (1 − 500/9787.3577)·181.752439 = 172.467377.
  // Point 1 of case 1 (80, cy = 0.5477226): 0.489854 + 0.5477226·80/172.467377
  // = 0.743918 against bending 80/181.752439 = 0.440159 (with cy = 1 it
  // would be 0.953716). Point 2 of case 2 (60, cy = 1): 0.489854 + 60/172.467377
  // = 0.837746.
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t p = 1; p <= 3; ++p) m.SetForces(p, c, {-500, 0, 0, 0, my[c - 1][p - 1], 0});
  TSTASMember again("/tmp/Design_STAS", m.rec, m.results.data());
  again.Prepare();
  ASSERT_EQ(again.Check(1, 1), kSteelCheckOk);
  ASSERT_EQ(again.Check(2, 2), kSteelCheckOk);
  EXPECT_NEAR(m.Value(2, 1, 1, 0), 0.7439183332, 1e-8);
  EXPECT_NEAR(m.Value(2, 2, 2, 0), 0.8377459062, 1e-8);
}

TEST(STASMember, ReportOfOnePointAndCase) {
  MemberData m(2);
  for (int32_t p = 1; p <= 3; ++p) m.SetForces(p, 1, {0, 0, 50, 0, 80, 0});
  TSTASMember check("/tmp/Design_STAS", m.rec, m.results.data());
  check.Prepare();
  ASSERT_EQ(check.Check(2, 1), kSteelCheckOk);
  const std::string& r = check.Report();
  EXPECT_EQ(r.rfind("Acél szerkezeti elem vizsgálat STAS10108 alapján\n\n"
                    "Szerkezeti elem: /tmp/Design_STAS\n",
                    0),
            0u);
  EXPECT_EQ(Count(r, "Vizsgált közbenső keresztmetszet: 2, Vizsgált eset: 1\n"), 1u);
  EXPECT_EQ(Count(r, "Vizsgált eset"), 1u);
  EXPECT_EQ(Count(r, "NSd   =            0 [kN]\n"), 1u);
  for (const char* label : {"QzSd  = ", "QySd  = ", "MySd  = ", "MzSd  = ", "MeffySd=", "NH    = ", "NbH   = ",
                            "QyH   = ", "QzH   = ", "MyH   = ", "MzH   = ", "Mcr   = ", "MbyH  = ", "Phiy  = ",
                            "Phiz  = ", "PhiMin= ", "PhiG  = "})
    EXPECT_EQ(Count(r, std::string("\n") + label), 1u) << label;
  // Ratio 1: 80/249.3333 = 0.321 passes; the web check is there for an I.
  EXPECT_EQ(Count(r, "Normálerő-hajlitás/ szilárdsági: 0.321<=1, MEGFELEL (STAS10108 7.1, 8.1)\n"), 1u);
  EXPECT_EQ(Count(r, "Összehasonlító feszültség:      "), 1u);
  EXPECT_EQ(Count(r, "Kihajlási görbe"), 0u);
}

TEST(STASMember, ThickFlangesTakeCurveFourAndTheReportSaysSo) {
  MemberData m(1, 0.045);
  for (int32_t p = 1; p <= 3; ++p) m.SetForces(p, 1, {-100, 0, 0, 0, 0, 0});
  TSTASMember check("/tmp/Design_STAS", m.rec, m.results.data());
  check.Prepare();
  EXPECT_EQ(check.CurveOf(TStasAxis::Y), 4);
  EXPECT_EQ(check.CurveOf(TStasAxis::Z), 4);
  ASSERT_EQ(check.Check(1, 1), kSteelCheckOk);
  EXPECT_EQ(Count(check.Report(), "Kihajlási görbe /y: 4, a 3. görbe együtthatóival"), 1u);
  EXPECT_EQ(Count(check.Report(), "Kihajlási görbe /z: 4, a 3. görbe együtthatóival"), 1u);
}

TEST(STASMember, AZeroDivisorEndsTheRunWithItsStatus) {
  MemberData m(2, 0.02, 0.0);
  for (int32_t p = 1; p <= 3; ++p) m.SetForces(p, 1, {-100, 1, 1, 0, 1, 1});
  TSTASMember check("/tmp/Design_STAS", m.rec, m.results.data());
  check.Prepare();
  EXPECT_EQ(check.Check(0, 0), kSteelCheckZeroDivisor);
  EXPECT_EQ(check.Status(), kSteelCheckZeroDivisor);
  for (double v : m.results) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(Count(check.Report(), "Nullával osztana a vizsgálat: a keresztmetszet területe (A) nem pozitív."), 1u);
}

}  // namespace

namespace {

// The Romanian design code reaches this check through the steel formulas
// installed at start-up: the results land in the caller's buffer, the
// report in the member record; a member without area answers the zero
// divisor status (the code's error 923) with finite results.
TEST(STASMember, TheRomanianCodeChecksThroughTheInstalledFormulas) {
  InstallSteelDesignFormulas();
  MemberData good(1);
  for (int32_t p = 1; p <= 3; ++p) good.SetForces(p, 1, {0, 0, 0, 0, 80, 0});
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcRomanian, "/tmp/Design_STAS", good.results.data(), good.rec, 0),
            kSteelCheckOk);
  EXPECT_EQ(good.rec.Report.rfind("Acél szerkezeti elem vizsgálat STAS10108 alapján\n", 0), 0u);
  EXPECT_NEAR(good.Value(1, 2, 1, 0), 80 / 249.333333, 1e-8);  // MySd / MyH
  MemberData bad(1, 0.02, 0.0);
  for (int32_t p = 1; p <= 3; ++p) bad.SetForces(p, 1, {-100, 0, 0, 0, 80, 0});
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcRomanian, "/tmp/Design_STAS", bad.results.data(), bad.rec, 0),
            kSteelCheckZeroDivisor);
  for (double v : bad.results) EXPECT_TRUE(std::isfinite(v));
  InstallDesignFormulas(nullptr);
}

}  // namespace
