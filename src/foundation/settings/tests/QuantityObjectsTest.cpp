// The program's quantity objects: composed units split, convert and are named
// from their parts (with the document text table's unit names), the global
// objects of the 73 kinds take the unit system in force, and the margins unit
// reads its stored setting without trusting it.
#include "foundation/settings/QuantityObjects.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The unit names come from the document text table as built beside the program.
class QuantityObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

TEST_F(QuantityObjectsTest, ComposedUnitsSplitAndConvert) {
  TKvThrFeluletMertek stress;
  int32_t i = 0, j = 0;
  stress.SplitUnit(18, i, j);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 4);
  EXPECT_DOUBLE_EQ(stress.GetFactor(18), 1);
  EXPECT_EQ(stress.GetUnitNameOf(18), "kN/m²");
  EXPECT_EQ(stress.UnitCount, 44);
  EXPECT_EQ(stress.GetUnitNameOf(43), "ksi");
  EXPECT_EQ(stress.GetUnitNameOf(44), "psi");
  EXPECT_NEAR(stress.Convert(44, 18, 1), 0.0044482205 / (0.0254 * 0.0254), 1e-9);
  EXPECT_NEAR(stress.Convert(43, 44, 1), 1000, 1e-9);
  EXPECT_TRUE(stress.IsImperialUnit(43));
  EXPECT_EQ(stress.GetUnitNameOf(45), "");
  EXPECT_DOUBLE_EQ(stress.GetFactor(0), 1);

  TKvThrVonalNyomMertek lineMoment;
  lineMoment.SplitUnit(123, i, j);
  EXPECT_EQ(i, 18);
  EXPECT_EQ(j, 4);
  EXPECT_EQ(lineMoment.GetUnitNameOf(123), "kNm/m");
  TKvVonTamForgMertek lineRot;
  EXPECT_EQ(lineRot.UnitCount, 882);
  lineRot.SplitUnit(368, i, j);
  EXPECT_EQ(i, 53);
  EXPECT_EQ(j, 4);
  EXPECT_EQ(lineRot.GetUnitNameOf(368), "kNm/rad/m");
  TKvVonTamMertek lineSupport;
  EXPECT_EQ(lineSupport.GetUnitNameOf(123), "kN/m/m");
}

TEST_F(QuantityObjectsTest, NamesAndClassesOfUnits) {
  TKvNyomatekMertek moment;
  EXPECT_EQ(moment.GetUnitNameOf(18), "kNm");
  EXPECT_EQ(moment.GetUnitNameOf(41), "kips-ft");
  EXPECT_NEAR(moment.GetFactor(41), 4.4482205 * 0.3048, 1e-12);
  TKvThrVonalEroMertek lineForce;
  const int32_t kNPerFt = 2 * 7 + 6;
  EXPECT_EQ(lineForce.GetUnitNameOf(kNPerFt), "kN/ft");
  EXPECT_FALSE(lineForce.IsMetricUnit(kNPerFt));
  EXPECT_FALSE(lineForce.IsImperialUnit(kNPerFt));
  EXPECT_TRUE(lineForce.IsMetricUnit(18));

  TKvIdoMertek time;
  EXPECT_EQ(time.GetUnitNameOf(1), "ms");
  EXPECT_EQ(time.GetUnitNameOf(2), "s");
  TKvGravMertek gravity;
  EXPECT_EQ(gravity.GetUnitNameOf(8), "m/s^2");
  EXPECT_DOUBLE_EQ(gravity.GetFactor(8), 1);
  EXPECT_DOUBLE_EQ(gravity.Convert(7, 8, 1), 1e6);  // 1 m/ms² = 1e6 m/s²
  TKvInerciaMertek inertia;
  EXPECT_EQ(inertia.GetUnitNameOf(1), "mm⁴");
  EXPECT_NEAR(inertia.Convert(4, 1, 1), 1e12, 1);
  TKvTrzInerciaMertek warping;
  EXPECT_NEAR(warping.Convert(2, 4, 1), 1e-12, 1e-24);
  TKvSurusegMertek density;
  EXPECT_EQ(density.GetUnitNameOf(4), "kg/m³");
  EXPECT_DOUBLE_EQ(density.Convert(18, 4, 1), 1000);  // t/m³
}

TEST_F(QuantityObjectsTest, TemperatureDifferencesAndCoefficients) {
  TKvHovaltMertek diff;
  EXPECT_DOUBLE_EQ(diff.Convert(1, 2, 10), 18);
  EXPECT_DOUBLE_EQ(diff.Convert(2, 1, 18), 10);
  EXPECT_DOUBLE_EQ(diff.Convert(2, 2, 18), 18);
  EXPECT_EQ(diff.GetUnitNameOf(2), "°F");
  TKvHotagMertek coeff;
  EXPECT_NEAR(coeff.Convert(1, 2, 1.8e-5), 1e-5, 1e-20);
  EXPECT_NEAR(coeff.Convert(2, 1, 1e-5), 1.8e-5, 1e-20);
  EXPECT_EQ(coeff.GetUnitNameOf(1), "1/°C");
}

class GlobalQuantitiesTest : public QuantityObjectsTest {
 protected:
  void SetUp() override {
    QuantityObjectsTest::SetUp();
    savedCurrent_ = CurrentUnits;
    savedDefault_ = DefaultUnits;
    CreateQuantityObjects();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CurrentUnits = savedCurrent_;
    DefaultUnits = savedDefault_;
    QuantityObjectsTest::TearDown();
  }
  TUnitSystem savedCurrent_, savedDefault_;
};

TEST_F(GlobalQuantitiesTest, ObjectsByKind) {
  EXPECT_EQ(GetQuantityObject(0), nullptr);
  EXPECT_EQ(GetQuantityObject(74), nullptr);
  EXPECT_NE(dynamic_cast<TKvThrFeluletMertek*>(GetQuantityObject(35)), nullptr);
  EXPECT_NE(dynamic_cast<TKvVonTamForgMertek*>(GetQuantityObject(27)), nullptr);
  EXPECT_NE(dynamic_cast<TEzrelekMertek*>(GetQuantityObject(60)), nullptr);
  EXPECT_EQ(GetQuantityObject(57)->GetUnitNameOf(1), "mm");  // plain class: fixed names
  for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
    const TQuantityKind* kind = QuantityKind(k);
    EXPECT_LE(kind->internalUnit, GetQuantityObject(k)->UnitCount) << k;
  }
}

TEST_F(GlobalQuantitiesTest, UnitSystemTakesDefaultsWhereUnset) {
  CurrentUnits = TUnitSystem{};
  DefaultUnits = TUnitSystem{};
  CurrentUnits[35] = TUnitSetting{1, 0, 2};   // N/mm²
  DefaultUnits[35] = TUnitSetting{25, 1, 7};  // not used: the current one is set
  DefaultUnits[18] = TUnitSetting{1, 1, 4};   // LOADFORCE unset: all three from the default
  ApplyUnitSystem();
  TMertekObj* stress = GetQuantityObject(35);
  EXPECT_EQ(stress->BaseUnit, 18);
  EXPECT_EQ(stress->DisplayUnit, 1);
  EXPECT_EQ(stress->FormatValue(1000, true), "1.00 N/mm²");
  TMertekObj* force = GetQuantityObject(18);
  EXPECT_EQ(force->DisplayUnit, 1);
  EXPECT_TRUE(force->ExponentForm);
  EXPECT_EQ(force->Decimals, 4);
  EXPECT_EQ(GetQuantityObject(23)->ExponentDigits, 3);
  EXPECT_EQ(GetQuantityObject(1)->ExponentDigits, 5);
  EXPECT_EQ(GetQuantityObject(1)->DisplayUnit, 0);  // unset in both: reference unit, no name
  EXPECT_EQ(GetQuantityObject(1)->FixedPrecision, 9);

  // The parts of a composed quantity are its own.
  auto* composed = dynamic_cast<TKvThrFeluletMertek*>(stress);
  composed->FirstPart->DisplayUnit = 6;
  EXPECT_EQ(force->DisplayUnit, 1);
  SetupQuantity(99, 1, -1);  // no such kind: nothing
}

// A damaged preset can put any numbers into the unit system; values are still
// written, in the reference unit where the unit does not exist.
TEST_F(GlobalQuantitiesTest, HostileSettingsStillFormat) {
  const TUnitSetting hostile[] = {{2000000000, 0, 2000000000}, {-5, 1, -7}, {3, 1, 2000000000}, {999, 0, -1}};
  for (const TUnitSetting& s : hostile) {
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) CurrentUnits[k] = s;
    ApplyUnitSystem();
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
      const std::string text = GetQuantityObject(k)->FormatValue(1234.5, true);
      EXPECT_FALSE(text.empty()) << k;
      EXPECT_LT(text.size(), 200u) << k;
    }
  }
}

TEST_F(GlobalQuantitiesTest, MarginsUnitFromTheSettings) {
  ScratchFolder folder;
  TKorvIniFile ini(folder.File("User_test.ini"));
  TMertekObj& margins = *MarginsUnit();
  ini.LoadMarginsUnit(margins);
  EXPECT_EQ(ini.ReadString("Margins", "Unit", ""), "1,0,1");
  EXPECT_EQ(margins.BaseUnit, 1);
  EXPECT_EQ(margins.DisplayUnit, 1);
  EXPECT_FALSE(margins.ExponentForm);
  EXPECT_EQ(margins.Decimals, 1);
  EXPECT_EQ(margins.ExponentDigits, 5);

  struct Case { const char* text; int32_t unit; bool exponent; int32_t decimals; };
  const Case cases[] = {{"2,1,3", 2, true, 3}, {"2,7,x", 2, false, 1}, {"junk", 1, false, 1},
                        {"5,1,2,9", 1, false, 1}, {",,", 1, false, 1}};
  for (const Case& c : cases) {
    ini.WriteString("Margins", "Unit", c.text);
    ini.LoadMarginsUnit(margins);
    EXPECT_EQ(margins.DisplayUnit, c.unit) << c.text;
    EXPECT_EQ(margins.ExponentForm, c.exponent) << c.text;
    EXPECT_EQ(margins.Decimals, c.decimals) << c.text;
  }
  margins.DisplayUnit = 2;
  margins.ExponentForm = true;
  margins.Decimals = 0;
  ini.SaveMarginsUnit(margins);
  EXPECT_EQ(ini.ReadString("Margins", "Unit", ""), "2,1,0");
}

}  // namespace
