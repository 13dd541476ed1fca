// The Hungarian member check on a member's data: one point and case
// written as the report shows it and as its sixteen result pairs, the
// moments of linear results amplified and those of nonlinear results not,
// and a section whose record lacks the torsion and warping constants
// failing the member instead of storing infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/steel/MSZ15024Member.h"
#include "design/steel/SteelDesignFormulas.h"
#include "platform/system/SysFiles.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "loads/data/DesignFormulas.h"

namespace msz_member_test {

// The welded I 400 × 200 × 10 × 20 of the formula tests over 5 m (points at
// 0, 2.5 and 5 m), E = 2.1e8, ν = 0.3, σH = f2 = 235000 kN/m²; ky = kz = kw
// = 1, no stiffeners. One case: N = −500 kN, My = −100 kNm at every point.
TMemberDesignRec WeldedBeam(double amplification) {
  TMemberDesignRec m;
  m.Material.Kind = kMaterialSteel;
  m.Material.Ex = 2.1e8;
  m.Material.Poisson = 0.3;
  SetMaterialValue(m.Material, 173, 235000);
  SetMaterialValue(m.Material, 197, 235000);
  const double hw = 0.36, tw = 0.01;
  m.Section.b[67] = 'd';
  m.Section.b[68] = 3;
  SetField<double>(m.Section.b, 19, 2 * 0.2 * 0.02 + hw * tw);
  SetField<double>(m.Section.b, 43, (2 * 0.2 * 8e-6 + hw * tw * tw * tw) / 3);
  SetField<double>(m.Section.b, 51, (0.2 * 0.064 - 0.19 * hw * hw * hw) / 12);
  SetField<double>(m.Section.b, 59, 2 * 0.02 * 0.008 / 12 + hw * tw * tw * tw / 12);
  SetField<double>(m.Section.b, 162, 0.2);
  SetField<double>(m.Section.b, 170, 0.4);
  SetField<double>(m.Section.b, 178, tw);
  SetField<double>(m.Section.b, 186, 0.02);
  SetField<double>(m.Section.b, 194, (0.02 * 0.008 / 12) * 0.38 * 0.38 / 2);
  SetField<double>(m.Params.b, 1, 1.0);
  SetField<double>(m.Params.b, 9, 1.0);
  SetField<double>(m.Params.b, 17, 1.0);
  m.SectionCount = 3;
  m.CaseCount = 1;
  m.SectionValues = {0, 2.5, 5};
  for (int i = 0; i < 3; ++i) m.Results.insert(m.Results.end(), {-500, 0, 0, 0, -100, 0});
  m.Factors = {amplification};
  return m;
}

// Point 2 of the nonlinear case, worked in the formula tests:
//   NbyH = 2564.1808, NbzH = NbH = 1305.9172, QyH = 1085.4185, QzH = 488.43833,
//   MyH = 423.87107, MzH = 69.010883, Mcr = 623.51828, MbH = 372.52230,
//   φy = 0.9406386, φz = 0.4790599, λK = 77.431537, φK = 0.8788576
//   NcSd = 500, MySd = MeffySd = 100 (no tension); Cm = 1 (uniform diagram)
//   ratio 1 = 100/423.87107 + 500/2726 = 0.4193397
//   ratio 2 = 0.2359208 + 500/1305.9172 = 0.6187935
//   ratio 3 = 100/372.52230 + 500/1305.9172 = 0.6513130
//   ratio 6: σ = 500/0.0116 + 100·0.18/Iy = 43103.448 + 54886.973 = 97990.422; /(1.1·235000) = 0.3790732
//   ratio 7: s1 = 97990.422, s2 = −11783.525, −s2 < s1; a = L = 5, α = 13.888889: k0 = 4, kb = 23.9;
//     sm = 43103.448, sb = 54886.973, τ = 0: kred = 97990.422/(5387.931 + √(5387.931² + 2296.526²)) = 8.714227,
//     λw = 36·3.3/√8.714227 = 40.244081, /93.912973 = 0.4285 ≤ 0.85: φw = 1; wa = 0.3790732;
//     λs = 59.4: φs = 1, wb = 43103.448/235000 = 0.1834189; ratio 7 = 0.3790732
//   ratio 8: βf = 0.1388889 ≤ 0.326: 0
TEST(MSZ15024Member, OnePointAndCaseReportAndColumns) {
  const TMemberDesignRec data = WeldedBeam(0);
  std::vector<double> buffer(2 * 16 * 3, 0.0);
  TMSZ15024Member check("/tmp/Design_MSZ15024", data, buffer.data());
  check.Prepare();
  EXPECT_EQ(check.Check(2, 1), kSteelCheckOk);
  EXPECT_EQ(check.Report(),
            "Acél szerkezeti elem vizsgálat MSZ15024 alapján\n"
            "\n"
            "Szerkezeti elem: /tmp/Design_MSZ15024\n"
            "\n"
            "Vizsgált közbenső keresztmetszet: 2, Vizsgált eset: 1\n"
            "\n"
            "Igénybevételek tervezési értékei:\n"
            "NcSd  =  5.00000E+02 [kN]\n"
            "QzSd  =  0.00000E+00 [kN]\n"
            "QySd  =  0.00000E+00 [kN]\n"
            "MySd  =  1.00000E+02 [kNm]\n"
            "MzSd  =  0.00000E+00 [kNm]\n"
            "MeffySd= 1.00000E+02 [kNm]\n"
            "Keresztmeszet ellenállásai:\n"
            "NH    =  2.72600E+03 [kN],  (MSZ15024 5.4.3)\n"
            "NbyH  =  2.56418E+03 [kN],  (MSZ15024 5.4.4)\n"
            "NbzH  =  1.30592E+03 [kN],  (MSZ15024 5.5.1.1)\n"
            "QyH   =  1.08542E+03 [kN],  (MSZ15024 5.4.6)\n"
            "QzH   =  4.88438E+02 [kN],  (MSZ15024 5.4.6)\n"
            "MyH   =  4.23871E+02 [kNm], (MSZ15024 5.4.5)\n"
            "MzH   =  6.90109E+01 [kNm], (MSZ15024 5.4.5)\n"
            "Mcr   =  6.23518E+02 [kNm], (MSZ15024 F1.3)\n"
            "MbH   =  3.72522E+02 [kNm], (MSZ15024 5.5.2)\n"
            "Phiy  =  9.40639E-01\n"
            "Phiz  =  4.79060E-01\n"
            "NbH   =  1.30592E+03\n"
            "LK    =  7.74315E+01\n"
            "PhiK  =  8.78858E-01\n"
            "Ellenörzések --------------------------------------\n"
            "Normálerő-hajlitás-nyírás        0.419<=1, MEGFELEL (MSZ15024 3.3.2.1, 3.3.2.3)\n"
            "Nyomás-hajlítás-kihajlás:        0.619<=1, MEGFELEL (MSZ15024 3.2.1)\n"
            "Normálerő-hajlítás-kifordulás:   0.651<=1, MEGFELEL (MSZ15024 3.5.6.1)\n"
            "Nyírás /y:                       0.000<=1, MEGFELEL (MSZ15024 2.6.2.3)\n"
            "Nyírás /z:                       0.000<=1, MEGFELEL (MSZ15024 2.6.2.3)\n"
            "Összehasonlító feszültség:       0.379<=1, MEGFELEL (MSZ15024 3.3.2.2)\n"
            "Gerinc horpdás:                  0.379<=1, MEGFELEL (MSZ15024 3.3.4.5)\n"
            "Övhorpadás:                      0.000<=1, MEGFELEL (MSZ15024 3.3.4.5)\n"
            "---------------------------------------------------\n"
            "\n");

  // Point 2 of one case: pairs from index (2 − 1)·16 on.
  const double* pair = buffer.data() + 2 * 16;
  const double expected[16][2] = {
      {0.4193397, 1}, {0.6187935, 1}, {0.6513130, 1}, {0, 1},        {0, 1},
      {0.3790732, 1}, {0.3790732, 1}, {0, 1},         {500, 2726},   {0, 1085.4185},
      {0, 488.43833}, {100, 423.87107}, {0, 69.010883}, {500, 2564.1808}, {500, 1305.9172},
      {100, 372.52230}};
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(pair[2 * k], expected[k][0], 2e-6 * std::max(1.0, expected[k][0])) << "column " << k + 1;
    EXPECT_NEAR(pair[2 * k + 1], expected[k][1], 2e-6 * expected[k][1]) << "column " << k + 1;
  }
  // Points 1 and 3 were not asked for.
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[2 * 32], 0);
}

// Through the installed steel formulas, by the Hungarian code's id. A
// linear case (amplification 1) takes the member's critical forces:
// r_y = (f2/σH)·500/27188.312 = 0.0183903, MySd = 100/0.9816097 = 101.87348.
// A nonlinear case (0) keeps 100.
TEST(MSZ15024Member, LinearResultsAmplifiedNonlinearNot) {
  InstallSteelDesignFormulas();
  struct Case {
    double amplification, MySd;
  } cases[] = {{0, 100}, {1, 101.87348}};
  for (const Case& c : cases) {
    TMemberDesignRec data = WeldedBeam(c.amplification);
    std::vector<double> buffer(2 * 16 * 3, 0.0);
    EXPECT_EQ(DesignFormulas().CheckSteelMember(dcHungarian, "/tmp/Design_MSZ15024", buffer.data(), data, 0),
              kSteelCheckOk);
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(buffer[2 * (16 * p + 11)], c.MySd, 1e-4) << p;  // column 12
    // The report covers every point of the case.
    EXPECT_NE(data.Report.find("Vizsgált közbenső keresztmetszet: 3, Vizsgált eset: 1\n"), std::string::npos);
    EXPECT_EQ(data.Report.rfind("Acél szerkezeti elem vizsgálat MSZ15024 alapján\n", 0), 0u);
  }
  InstallDesignFormulas(nullptr);
}

// The Hungarian design code fills the amplification values itself: 1 for
// linear results, 0 for nonlinear ones (member kind 2), and runs the check
// under its work name in the temporary folder.
TEST(MSZ15024Member, TheHungarianCodeAmplifiesLinearResultsOnly) {
  InstallSteelDesignFormulas();
  TFakeCodeModel model;
  auto code = CreateDesignCode(&model, dcHungarian);
  struct Case {
    int32_t kind;
    double MySd;
  } cases[] = {{0, 101.87348}, {2, 100}};
  for (const Case& c : cases) {
    TMemberDesignRec data = WeldedBeam(0.5);
    data.Kind = c.kind;
    std::vector<double> buffer(2 * 16 * 3, 0.0);
    void* handle = buffer.data();
    EXPECT_EQ(code->CheckSteelMember(data, handle), 0) << c.kind;
    EXPECT_NEAR(buffer[2 * 11], c.MySd, 1e-4) << c.kind;
    EXPECT_NE(data.Report.find("Szerkezeti elem: " + sys::TempFolder() + "Design_MSZ15024\n"), std::string::npos);
  }
  InstallDesignFormulas(nullptr);
}

// Each case takes its own imperfection factor. The beam as rolled (its
// area holds no root fillets, so r = 0 and the section values stay):
// case 1 with N = −500 and My = −100 is compressed with bending (500 >
// 136.3, 100 > 19.267): α = 0.49, φz = 0.4790599, NbzH = 1305.9172; case 2
// with N = −500 alone: α = 0.34, λ̄z = 1.1098004,
// β = (1 + 0.34·0.9098004 + 1.2316570)/(2·1.2316570) = 1.0315328,
// φz = 1.0315328 − √(1.0640599 − 0.8119150) = 0.5293918, NbzH = 1443.1222.
// Without a report the columns are the same.
TEST(MSZ15024Member, EachCaseItsImperfectionFactorWithOrWithoutReport) {
  TMemberDesignRec data = WeldedBeam(0);
  data.Section.b[68] = 1;
  data.CaseCount = 2;
  data.Results.clear();
  for (int i = 0; i < 3; ++i) {
    data.Results.insert(data.Results.end(), {-500, 0, 0, 0, -100, 0});
    data.Results.insert(data.Results.end(), {-500, 0, 0, 0, 0, 0});
  }
  data.Factors = {0, 0};
  std::vector<double> reported(2 * 16 * 2 * 3, 0.0), silent(reported.size(), 0.0);
  {
    TMSZ15024Member check("/tmp/Design_MSZ15024", data, reported.data());
    check.Prepare();
    EXPECT_EQ(check.Check(0, 0), kSteelCheckOk);
    EXPECT_FALSE(check.Report().empty());
  }
  for (int p = 0; p < 3; ++p) {
    EXPECT_NEAR(reported[2 * (32 * p + 14) + 1], 1305.9172, 1e-3) << p;       // case 1, column 15
    EXPECT_NEAR(reported[2 * (32 * p + 16 + 14) + 1], 1443.1222, 1e-3) << p;  // case 2, column 15
  }
  data.WithReport = false;
  TMSZ15024Member check("/tmp/Design_MSZ15024", data, silent.data());
  check.Prepare();
  EXPECT_EQ(check.Check(0, 0), kSteelCheckOk);
  EXPECT_TRUE(check.Report().empty());
  EXPECT_EQ(silent, reported);
}

// A solid rectangle has no web or flange checks: its report ends with the
// shear checks and its columns 6 to 8 hold 0 against 1.
TEST(MSZ15024Member, SolidSectionsHaveNoWebOrFlangeChecks) {
  TMemberDesignRec data = WeldedBeam(0);
  data.Section = TSectionBytes{};
  data.Section.b[67] = 'i';
  data.Section.b[68] = 1;
  SetField<double>(data.Section.b, 19, 0.02);        // 100 × 200 mm
  SetField<double>(data.Section.b, 43, 4.58e-5);     // It ≈ 0.229·0.1³·0.2
  SetField<double>(data.Section.b, 51, 6.6666667e-5);
  SetField<double>(data.Section.b, 59, 1.6666667e-5);
  SetField<double>(data.Section.b, 162, 0.1);
  SetField<double>(data.Section.b, 170, 0.2);
  std::vector<double> buffer(2 * 16 * 3, 0.0);
  TMSZ15024Member check("/tmp/Design_MSZ15024", data, buffer.data());
  check.Prepare();
  EXPECT_EQ(check.Check(1, 1), kSteelCheckOk);
  const std::string& report = check.Report();
  EXPECT_NE(report.find("Nyírás /z:"), std::string::npos);
  EXPECT_EQ(report.find("Összehasonlító"), std::string::npos);
  EXPECT_EQ(report.find("Gerinc"), std::string::npos);
  EXPECT_EQ(report.find("Övhorpadás"), std::string::npos);
  for (int k = 5; k < 8; ++k) {
    EXPECT_EQ(buffer[2 * k], 0) << k + 1;
    EXPECT_EQ(buffer[2 * k + 1], 1) << k + 1;
  }
  EXPECT_GT(buffer[0], 0);  // ratio 1 of the compressed, bent member
}

// A section record without torsion and warping constants makes D = 0: the
// lateral buckling resistance is 0 and the flexural-torsional factor
// infinite. A zero warping length factor makes D infinite. The member fails
// with the zero-divisor status and no column holds an infinity or NaN.
TEST(MSZ15024Member, ZeroDivisorsFailTheMember) {
  struct Case {
    const char* name;
    int32_t offset;  // 0: section record, else parameter record
    int32_t field;
  } cases[] = {{"no torsion or warping constant", 0, 43}, {"zero warping length factor", 1, 17}, {"zero kz", 1, 9}};
  for (const Case& c : cases) {
    TMemberDesignRec data = WeldedBeam(0);
    if (c.offset == 0) {
      SetField<double>(data.Section.b, 43, 0.0);
      SetField<double>(data.Section.b, 194, 0.0);
    } else {
      SetField<double>(data.Params.b, c.field, 0.0);
    }
    std::vector<double> buffer(2 * 16 * 3, 0.0);
    TMSZ15024Member check("/tmp/Design_MSZ15024", data, buffer.data());
    check.Prepare();
    EXPECT_EQ(check.Check(0, 0), kSteelCheckZeroDivisor) << c.name;
    for (double v : buffer) EXPECT_TRUE(std::isfinite(v)) << c.name;
  }
}

}  // namespace msz_member_test
