// The member check base: the report skeleton every code writes (title,
// member line, point and case headings, value formats and verdicts), the
// layout of the result pairs in the caller's buffer, the run over points
// and cases, and a result that is no finite number failing the member.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/steel/SteelDesignFormulas.h"
#include "design/steel/SteelMember.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"

namespace {

// A check of two columns that writes one design value line, one
// resistance and one check per point and case; column 1 holds
// 100 p + 10 c + 1, column 2 holds 100 p + 10 c + 2, both with limit 1000.
class TProbeMember : public TMember {
 public:
  TProbeMember(const TMemberDesignRec& member, double* results)
      : TMember("/tmp/Design_Probe", member, results, 2) {}
  double Modulus = 0;
  double Height = 0;
  double NonFiniteAt = 0;  // a point whose column 2 becomes infinite

 protected:
  std::string Title() const override { return "Probe check"; }
  void SetMaterial(const TMaterialRec& material) override { Modulus = material.Ex; }
  void SetSection(const TSectionBytes& section) override { Height = Field<double>(section.b, 170); }
  int32_t CheckCase(int32_t p, int32_t c) override {
    const double* f = Forces(p, c);
    AxialLine(f[0]);
    ValueLine("MySd  = ", std::fabs(f[4]), " [kNm]");
    BeginResistances();
    ResistanceLine("NRd   = ", 1000, " [kN]");
    BeginChecks();
    CheckLine("Ratio: ", std::fabs(f[0]) / 1000, "<=1, PASS", ">1, FAIL");
    EndChecks();
    SetResult(1, p, c, 100 * p + 10 * c + 1, 1000);
    SetResult(2, p, c, p == NonFiniteAt ? std::numeric_limits<double>::infinity() : 100 * p + 10 * c + 2, 1000);
    SetResult(3, p, c, -1, -1);  // past the column count: written nowhere
    return kSteelCheckOk;
  }
};

// Two points at 0 and 4 m, two cases; N of point p and case c is given.
TMemberDesignRec ProbeData(std::initializer_list<double> axial) {
  TMemberDesignRec m;
  m.Material.Ex = 2.1e8;
  SetField<double>(m.Section.b, 170, 0.3);
  m.SectionCount = 2;
  m.CaseCount = 2;
  m.SectionValues = {0.0, 4.0};
  m.Factors = {1.0, 1.0};
  for (double n : axial) m.Results.insert(m.Results.end(), {n, 0, 0, 0, 2 * n, 0});
  return m;
}

TEST(SteelMemberTest, OnePointAndCaseWritesOneBlock) {
  TMemberDesignRec data = ProbeData({0, 0, 0, 0});
  std::vector<double> buffer(2 * 2 * 2 * 2, 0.0);
  TProbeMember check(data, buffer.data());
  check.Prepare();
  EXPECT_EQ(check.Modulus, 2.1e8);
  EXPECT_EQ(check.Height, 0.3);
  EXPECT_EQ(check.Length(), 4.0);
  EXPECT_EQ(check.Check(2, 1), kSteelCheckOk);
  EXPECT_EQ(check.Report(),
            "Probe check\n"
            "\n"
            "Szerkezeti elem: /tmp/Design_Probe\n"
            "\n"
            "Vizsgált közbenső keresztmetszet: 2, Vizsgált eset: 1\n"
            "\n"
            "Igénybevételek tervezési értékei:\n"
            "NSd   =            0 [kN]\n"
            "MySd  =  0.00000E+00 [kNm]\n"
            "Keresztmeszet ellenállásai:\n"
            "NRd   =  1.00000E+03 [kN]\n"
            "Ellenörzések --------------------------------------\n"
            "Ratio:  0.000<=1, PASS\n"
            "---------------------------------------------------\n"
            "\n");
  // Only the pair of point 2, case 1 is written: pair index
  // ((2 - 1) x 2 + (1 - 1)) x 2 + (k - 1) = 4 + k - 1.
  const std::vector<double> expected = {0, 0, 0, 0, 0, 0, 0, 0, 211, 1000, 212, 1000, 0, 0, 0, 0};
  EXPECT_EQ(buffer, expected);
}

TEST(SteelMemberTest, AllPointsAndCasesRunPointsOutsideCasesInside) {
  // Point 1: case 1 tension 500, case 2 compression 1000; point 2: case 1
  // compression 1500, case 2 none.
  TMemberDesignRec data = ProbeData({500, -1000, -1500, 0});
  std::vector<double> buffer(2 * 2 * 2 * 2, 0.0);
  TProbeMember check(data, buffer.data());
  check.Prepare();
  EXPECT_EQ(check.Check(0, 0), kSteelCheckOk);
  const std::string report = check.TakeReport();
  EXPECT_TRUE(check.Report().empty());
  // The second case of a point begins a line of its own.
  const std::string point1 = "\nVizsgált közbenső keresztmetszet: 1, Vizsgált eset: 1\n";
  const std::string case2 = "\n\n, Vizsgált eset: 2\n";
  const size_t a = report.find(point1), b = report.find(case2),
               c = report.find("\nVizsgált közbenső keresztmetszet: 2, Vizsgált eset: 1\n");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Axial lines: tension, compression as its magnitude, then a value of
  // exactly 1 passes, then 1.5 fails.
  EXPECT_NE(report.find("NtSd  =  5.00000E+02 [kN]\n"), std::string::npos);
  EXPECT_NE(report.find("NcSd  =  1.00000E+03 [kN]\n"), std::string::npos);
  EXPECT_NE(report.find("Ratio:  1.000<=1, PASS\n"), std::string::npos);
  EXPECT_NE(report.find("Ratio:  1.500>1, FAIL\n"), std::string::npos);
  // The pair of column k, point p, case c at ((p - 1) x 2 + (c - 1)) x 2 + k - 1.
  const std::vector<double> expected = {111, 1000, 112, 1000, 121, 1000, 122, 1000,
                                        211, 1000, 212, 1000, 221, 1000, 222, 1000};
  EXPECT_EQ(buffer, expected);
}

TEST(SteelMemberTest, ANonFiniteResultEndsTheRunAsAZeroDivisor) {
  TMemberDesignRec data = ProbeData({1, 2, 3, 4});
  std::vector<double> buffer(2 * 2 * 2 * 2, 0.0);
  TProbeMember check(data, buffer.data());
  check.NonFiniteAt = 1;
  check.Prepare();
  EXPECT_EQ(check.Check(0, 0), kSteelCheckZeroDivisor);
  EXPECT_EQ(check.Status(), kSteelCheckZeroDivisor);
  // The run ended at point 1, case 1: case 2 was never checked.
  EXPECT_EQ(check.Report().find(", Vizsgált eset: 2"), std::string::npos);
}

TEST(SteelMemberTest, CountsTheArraysDoNotHoldAreCut) {
  // Three points claimed, forces for one point and two cases only.
  TMemberDesignRec data = ProbeData({1, 2});
  data.SectionCount = 3;
  data.SectionValues = {0, 1, 2};
  std::vector<double> buffer(2 * 2 * 2 * 3, 0.0);
  TProbeMember check(data, buffer.data());
  EXPECT_EQ(check.PointCount(), 1);
  check.Prepare();
  EXPECT_EQ(check.Check(0, 0), kSteelCheckOk);
  EXPECT_EQ(check.Report().find("keresztmetszet: 2"), std::string::npos);
}

TEST(SteelMemberTest, ValueFormats) {
  EXPECT_EQ(TMember::Sci(0), " 0.00000E+00");
  EXPECT_EQ(TMember::Sci(1234.5), " 1.23450E+03");
  EXPECT_EQ(TMember::Sci(-0.5), "-5.00000E-01");
  EXPECT_EQ(TMember::CheckValue(0.25), " 0.250");
  EXPECT_EQ(TMember::CheckValue(12.3456), "12.346");
}

// A code without a member check of its own goes to the set installed
// before the steel formulas.
struct TSteelPreviousFormulas : TDesignFormulas {
  int32_t* calls;
  explicit TSteelPreviousFormulas(int32_t* c) : calls(c) {}
  int32_t CheckSteelMember(int32_t, const std::string&, void*, TMemberDesignRec&, double) override {
    ++*calls;
    return 77;
  }
};

TEST(SteelMemberTest, FormulasPassCodesWithoutACheckOn) {
  int32_t calls = 0;
  InstallDesignFormulas(std::make_unique<TSteelPreviousFormulas>(&calls));
  InstallSteelDesignFormulas();
  TMemberDesignRec member;
  EXPECT_EQ(DesignFormulas().CheckSteelMember(dcDIN1045, "x", nullptr, member, 0), 77);
  EXPECT_EQ(calls, 1);
  InstallDesignFormulas(nullptr);
}

}  // namespace
