// Concrete and steel records of the Eurocode 2 library, created through the
// basics library's constructors with the table of code 2: the kind,
// the values of the strength classes, the diagrams the section mechanics
// read (point codes, parabola-rectangle, bilinear steel) and refusal of
// classes the code does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// Stress of a diagram at a strain, from its pieces.
double Ec2MtStress(const SeDiagram* d, double eps) {
  for (int i = 0; i + 1 < d->count; ++i) {
    const SeDiagramPunt& p = d->points[i];
    if (eps >= p.strain && eps <= p.nextStrain) return p.c2 * eps * eps + p.c1 * eps + p.c0;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

using Ec2MaterialsTest = Ec2BoundTable;

// Table 3.1 by its formulas: fcm = fck + 8; fctm = 0.30·fck^(2/3) up to
// C50/60, 2.12·ln(1 + fcm/10) above; Ecm = 22·(fcm/10)^0.3 GPa; εc2, εcu2, n.
// C30/37: fctm = 0.30·9.6549 = 2.8965 (table 2.9); Ecm = 22000·3.8^0.3 =
//   22000·1.49257 = 32837 (table 33 GPa); εc2 2.0‰, εcu2 3.5‰, n 2.
// C60/75: fctm = 2.12·ln 7.8 = 2.12·2.05412 = 4.3547 (table 4.4); Ecm =
//   22000·6.8^0.3 = 22000·1.77727 = 39100 (table 39 GPa); εc2 = 2.0 +
//   0.085·10^0.53 = 2.0 + 0.085·3.38844 = 2.288‰ (table 2.3); εcu2 = 2.6 +
//   35·0.3^4 = 2.8835‰ (table 2.9); n = 1.4 + 23.4·0.0081 = 1.5895 (table 1.6).
TEST_F(Ec2MaterialsTest, ConcreteValuesOfTheStrengthClasses) {
  struct Row {
    double fck, fctm, Ecm, epsC2, epsCu2, n;
  };
  for (const Row& r : {Row{30, 2.8965, 32837, 0.0020, 0.0035, 2.0}, Row{60, 4.3547, 39100, 0.002288, 0.0028835, 1.5895}}) {
    MateriaalRecord* record = Concrete(r.fck, 2.0);
    ASSERT_NE(record, nullptr) << r.fck;
    EXPECT_EQ(+record->kind, 11);
    EXPECT_DOUBLE_EQ(concrete::MaterialGrade(record), r.fck);
    const auto* data = static_cast<const Ec2BetonGegevens*>(record->data);
    EXPECT_NEAR(+data->fcd, r.fck / 1.5, 1e-12);
    EXPECT_NEAR(+data->fctm, r.fctm, 1e-4);
    EXPECT_NEAR(+data->Ecm, r.Ecm, 1.0);
    EXPECT_NEAR(+data->epsC2, r.epsC2, 1e-6);
    EXPECT_NEAR(+data->epsCu2, r.epsCu2, 1e-7);
    EXPECT_NEAR(+data->exponent, r.n, 1e-4);
    // Long-term modulus Ecm/(1 + φ) with φ = 2.
    EXPECT_NEAR(concrete::MaterialModulus(record, 2), r.Ecm / 3.0, 0.5);
    Delete(record);
  }
}

// C30/37, fcd = 30/1.5 = 20: σ = −fcd on the plateau from −3.5‰ to −2‰ and
// −fcd·(1 − (1 − ε/εc2)²) on the parabola: at −1‰, −20·(1 − 0.25) = −15;
// at −0.5‰, −20·(1 − 0.5625) = −8.75.
TEST_F(Ec2MaterialsTest, StrengthDiagramIsTheParabolaRectangle) {
  MateriaalRecord* record = Concrete(30.0);
  ASSERT_NE(record, nullptr);
  const SeDiagram* d = concrete::MaterialDiagram(record, 0);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(+d->count, 3);
  EXPECT_EQ(+d->points[0].code, 1004);
  EXPECT_DOUBLE_EQ(+d->points[0].strain, -0.0035);
  EXPECT_EQ(+d->points[1].code, 1002);
  EXPECT_DOUBLE_EQ(+d->points[1].strain, -0.002);
  EXPECT_EQ(+d->points[2].code, 0);
  EXPECT_DOUBLE_EQ(+d->points[2].nextStrain, 0.0);
  for (const auto& [eps, sigma] : {std::pair{-0.003, -20.0}, {-0.002, -20.0}, {-0.001, -15.0}, {-0.0005, -8.75}})
    EXPECT_NEAR(Ec2MtStress(d, eps), sigma, 1e-9) << eps;
  // The service diagram carries the tensile strength fctm at fctm/Ecm.
  const SeDiagram* s = concrete::MaterialDiagram(record, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(+s->points[s->count - 1].code, 1000);
  EXPECT_NEAR(+s->points[s->count - 1].c0, 2.8965, 1e-4);
  Delete(record);
}

// C60/75, n = 1.5895: the parabola in quadratic pieces stays within 0.2 %
// of fcd = 40 of −fcd·(1 − (1 − ε/εc2)^n) over its whole range.
TEST_F(Ec2MaterialsTest, HighStrengthParabolaFollowsItsExponent) {
  MateriaalRecord* record = Concrete(60.0);
  ASSERT_NE(record, nullptr);
  const SeDiagram* d = concrete::MaterialDiagram(record, 0);
  ec2::ConcreteClass c;
  ASSERT_TRUE(ec2::ConcreteClassOf(60.0, &c));
  for (int i = 1; i < 40; ++i) {
    const double eps = -c.epsC2 * i / 40.0;
    const double exact = -40.0 * (1.0 - std::pow(1.0 - i / 40.0, c.exponent));
    EXPECT_NEAR(Ec2MtStress(d, eps), exact, 0.08) << eps;
  }
  Delete(record);
}

// B500, class B: fyd = 500/1.15 = 434.78, εyd = 434.78/200000 = 2.174‰,
// εud = 0.9·5 % = 4.5 %, horizontal top branch.
TEST_F(Ec2MaterialsTest, SteelDiagramIsBilinear) {
  MateriaalRecord* record = Steel(500.0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(+record->kind, 12);
  EXPECT_NEAR(concrete::MaterialSteelStrength(record), 434.7826, 1e-4);
  EXPECT_DOUBLE_EQ(concrete::MaterialModulus(record, 0), 200000.0);
  const SeDiagram* d = concrete::MaterialDiagram(record, 0);
  ASSERT_EQ(+d->count, 5);
  const int codes[5] = {1005, 1006, 0, 1007, 1008};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(+d->points[i].code, codes[i]);
  EXPECT_DOUBLE_EQ(+d->points[4].strain, 0.045);
  EXPECT_NEAR(+d->points[3].strain, 0.0021739, 1e-7);
  EXPECT_NEAR(Ec2MtStress(d, 0.001), 200.0, 1e-9);
  EXPECT_NEAR(Ec2MtStress(d, 0.03), 434.7826, 1e-4);
  EXPECT_NEAR(Ec2MtStress(d, -0.01), -434.7826, 1e-4);
  Delete(record);
}

// Classes the code does not have, and values that are no numbers, give no
// record and result 0.
TEST_F(Ec2MaterialsTest, RefusesWhatTheCodeDoesNotHave) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double fck : {8.0, 11.9, 95.0, -30.0, nan, HUGE_VAL}) EXPECT_EQ(Concrete(fck), nullptr) << fck;
  EXPECT_EQ(Concrete(30.0, -1.0), nullptr);
  EXPECT_EQ(Concrete(30.0, nan), nullptr);
  for (const auto& [fyk, euk] : {std::pair{350.0, 0.0}, {650.0, 0.0}, {nan, 0.0}, {500.0, 0.01}, {500.0, -0.05}})
    EXPECT_EQ(Steel(fyk, euk), nullptr) << fyk << " " << euk;
  // Representative values: γc = 1.
  MateriaalRecord* record = Concrete(30.0, 0.0, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_DOUBLE_EQ(+static_cast<const Ec2BetonGegevens*>(record->data)->fcd, 30.0);
  Delete(record);
}

}  // namespace
