// Bar strings read and written as engineers type them, and the areas of bars
// and prestressing units: every malformed text is refused without reading or
// writing outside the caller's buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "libs/concrete/qxbet318/BarString.h"
#include "libs/concrete/qxbet318/BarUnits.h"

namespace {

constexpr double kBarStringTestPi = 3.141592653589793;

struct BarStringCase {
  const char* text;
  double width;
  int32_t maxGroups;
  int32_t result;
  int32_t groups;  // groups stored
  double area;     // total area
  double spacing;
  double count1, diam1, bundles1;  // the first group stored
};

// Areas by hand: n bars of d are n*pi*d^2/4 (36 pi for a 12, 64 pi for a 16).
const BarStringCase kBarStringCases[] = {
    {"2x12 + 3x16", 1000, 10, 2, 2, 264 * kBarStringTestPi, 0, 2, 12, 0},
    {"12-150", 1000, 10, 1, 1, 240 * kBarStringTestPi, 150, 1000.0 / 150, 12, 0},
    {"4X12(2b)", 1000, 10, 1, 1, 144 * kBarStringTestPi, 0, 4, 12, 2},
    {"4x12 (2B) + 2*16", 1000, 10, 2, 2, 272 * kBarStringTestPi, 0, 4, 12, 2},
    {"2x12-150", 1000, 10, 0, 0, 0, 0, 0, 0, 0},  // the diameter does not read whole
    {"3,5", 1000, 10, -1, 0, 3.5, 0, 0, 0, 0},    // a plain area
    {"  3.5  ", 1000, 10, -1, 0, 3.5, 0, 0, 0, 0},
    {"", 1000, 10, 0, 0, 0, 0, 0, 0, 0},
    {"abc", 1000, 10, 0, 0, 0, 0, 0, 0, 0},
    {"nan", 1000, 10, 0, 0, 0, 0, 0, 0, 0},        // no size
    {"2xinf", 1000, 10, 0, 0, 0, 0, 0, 0, 0},
    {"-2x12", 1000, 10, 0, 0, 0, 0, 0, 0, 0},      // a count below 0
    {"12--150", 1000, 10, 0, 0, 0, 0, 0, 0, 0},    // a negative spacing counts below 0
    {"12-0", 1000, 10, 1, 1, 0, 0, 0, 12, 0},      // no spacing, no bars
    {"2x12 +  + 3x16", 1000, 10, 2, 2, 264 * kBarStringTestPi, 0, 2, 12, 0},  // a blank term is skipped
    {"2x12++3x16", 1000, 3, 2, 2, 264 * kBarStringTestPi, 0, 2, 12, 0},     // an empty term does not count
    {"2x12 + 3x16", 1000, 2, 0, 1, 72 * kBarStringTestPi, 0, 2, 12, 0},     // the second term reaches maxGroups
    {"2x12 + abc", 1000, 10, 0, 1, 72 * kBarStringTestPi, 0, 2, 12, 0},     // groups before the fault stay
    {"2x3x12", 1000, 10, 0, 0, 0, 0, 0, 0, 0},
    {"4x12(2C)", 1000, 10, 0, 0, 0, 0, 0, 0, 0},   // bundles need their B
    {"12-150(2B)", 1000, 10, 0, 0, 0, 0, 0, 0, 0}, // bundles only in the count form
    {"10-200 + 12-300", 1000, 10, 2, 2, 5 * 25 * kBarStringTestPi + 1000.0 / 300 * 36 * kBarStringTestPi, 0, 5, 10, 0},
    {"2x12 + 1x1e200", 1000, 10, 0, 1, 72 * kBarStringTestPi, 0, 2, 12, 0},  // no finite area
    {"12-150", NAN, 10, 0, 0, 0, 0, 0, 0, 0},
    {"12-150", -1000, 10, 0, 0, 0, 0, 0, 0, 0},
};

TEST(BarStringTest, ReadsTheTableOfCases) {
  for (const BarStringCase& c : kBarStringCases) {
    SCOPED_TRACE(c.text);
    BarGroup groups[10];
    for (BarGroup& g : groups) g = BarGroup{-7, -7, -7};
    double area = -7, spacing = -7;
    EXPECT_EQ(QXBET_str2diam(c.text, c.width, groups, c.maxGroups, &area, &spacing), c.result);
    EXPECT_NEAR(area, c.area, 1e-9);
    EXPECT_NEAR(spacing, c.spacing, 1e-12);
    EXPECT_NEAR(groups[0].count, c.count1, 1e-12);
    EXPECT_EQ(groups[0].diameter, c.diam1);
    EXPECT_EQ(groups[0].bundles, c.bundles1);
    for (int32_t i = c.groups; i < c.maxGroups; ++i) EXPECT_EQ(groups[i].diameter, 0.0) << i;
    if (c.maxGroups < 10) {
      EXPECT_EQ(groups[c.maxGroups].diameter, -7.0);  // nothing beyond maxGroups
    }
  }
}

TEST(BarStringTest, ReadsAtMostOneGroupFewerThanMaxGroups) {
  std::string nine, ten;
  for (int i = 0; i < 9; ++i) nine += (i ? " + " : "") + std::string("1x10");
  ten = nine + " + 1x10";
  BarGroup groups[10];
  double area = 0, spacing = 0;
  EXPECT_EQ(QXBET_str2diam(nine.c_str(), 1000, groups, 10, &area, &spacing), 9);
  EXPECT_NEAR(area, 9 * 25 * kBarStringTestPi, 1e-9);
  EXPECT_EQ(QXBET_str2diam(ten.c_str(), 1000, groups, 10, &area, &spacing), 0);
  EXPECT_EQ(QXBET_str2diam("1x10", 1000, groups, 0, &area, &spacing), 0);
  EXPECT_EQ(QXBET_str2diam(nullptr, 1000, groups, 10, &area, &spacing), 0);
}

TEST(BarStringTest, LayoutFromStringOfOneOrTwoGroups) {
  WapComb c;
  ASSERT_EQ(QXBET_wapstr2WapComb("4x12(2B) + 2x16", 1000, &c), 1);
  EXPECT_EQ(+c.count1, 4);
  EXPECT_EQ(+c.diam1, 12);
  EXPECT_EQ(+c.bundles1, 2);
  EXPECT_EQ(+c.count2, 2);
  EXPECT_EQ(+c.diam2, 16);
  EXPECT_EQ(+c.bundles2, 0);
  EXPECT_NEAR(+c.area, 272 * kBarStringTestPi, 1e-9);
  EXPECT_EQ(QXBET_wapstr2WapComb("1x10 + 1x12 + 1x16", 1000, &c), 0);
  EXPECT_EQ(+c.count1, 0);  // zeroed
  EXPECT_EQ(QXBET_wapstr2WapComb("3.5", 1000, &c), 0);
  EXPECT_EQ(QXBET_wapstr2WapComb("2x12", 1000, nullptr), 0);
}

struct BarTextCase {
  WapComb comb;
  double width;
  int32_t form, capacity;
  const char* text;
};

const BarTextCase kBarTextCases[] = {
    {{6, 12, 2, 0, 0, 0, 0}, 1000, 0, 64, "6x12 (2B)"},
    {{6.67, 12, 0, 0, 0, 0, 0}, 1000, 1, 64, "12-150"},
    {{2, 12, 0, 3, 16, 1, 0}, 1000, 0, 64, "2x12 + 3x16 (1B)"},
    {{5, 10, 0, 2.5, 12, 0, 0}, 1000, 1, 64, "10-200 + 12-400"},
    {{0, 0, 0, 2.5, 12, 0, 0}, 1000, 1, 64, "12-400"},
    {{6, 12, 0, 0, 0, 0, 0}, 1000, 2, 64, ""},  // no third form
    {{0, 12, 0, 0, 16, 0, 0}, 1000, 0, 64, ""},  // no bars
    {{6, 12, 2, 0, 0, 0, 0}, 1000, 0, 4, "6x1"},  // cut to capacity - 1
    {{NAN, 12, 0, 0, 0, 0, 0}, 1000, 0, 64, ""},
    {{1e300, 12, 0, 0, 0, 0, 0}, 1000, 0, 8, "1000000"},
    {{-6, 12, 0, 0, 0, 0, 0}, 1000, 0, 64, ""},  // no negative count
    {{6, 12, 0, 0, 0, 0, 0}, -1000, 1, 64, ""},
};

TEST(BarStringTest, WritesLayoutsInBothForms) {
  for (const BarTextCase& c : kBarTextCases) {
    SCOPED_TRACE(c.text);
    char text[80];
    std::memset(text, 'z', sizeof text);
    QXBET_WapComb2wapstr(&c.comb, c.width, c.form, text, c.capacity);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(text[c.capacity], 'z');  // nothing written past the capacity
  }
  char one = 'z';
  QXBET_WapComb2wapstr(&kBarTextCases[0].comb, 1000, 0, &one, 0);
  EXPECT_EQ(one, 'z');
}

TEST(BarStringTest, AreasOfBarsUnitsAndOutlines) {
  int32_t unitClass = -1, unitType = -1;
  double area = -1;
  EXPECT_EQ(QXBET_Bepaal_Staaf_Gegevens(nullptr, 15.2, &unitClass, &unitType, &area), 1);
  EXPECT_EQ(unitClass, 16);
  EXPECT_EQ(unitType, 5);
  EXPECT_EQ(area, 139.0);
  EXPECT_EQ(QXBET_Bepaal_Staaf_Gegevens(nullptr, 15.3, &unitClass, &unitType, &area), 0);
  EXPECT_EQ(unitClass, 0);
  EXPECT_EQ(area, 0.0);
  EXPECT_DOUBLE_EQ(QXBET_Bepaal_Staaf_Oppervlak(nullptr, 12, 1), 36 * kBarStringTestPi);
  EXPECT_EQ(QXBET_Bepaal_Staaf_Oppervlak(nullptr, 7.5, 6), 29.0);
  EXPECT_EQ(QXBET_Bepaal_Staaf_Oppervlak(nullptr, 7.5, 5), 0.0);  // no unit of type 5 has 7.5
  EXPECT_EQ(QXBET_Bepaal_Staaf_Oppervlak(nullptr, -12, 1), 0.0);
  EXPECT_EQ(QXBET_Bepaal_Staaf_Oppervlak(nullptr, NAN, 1), 0.0);
  EXPECT_EQ(BETON_IsGeribd(250.0), 1);
  EXPECT_EQ(BETON_IsGeribd(249.9), 0);
  EXPECT_DOUBLE_EQ(BETON_WapOpp(10), 78.5398163397448);
  EXPECT_EQ(BETON_Opp(1, 200, 300), 60000.0);
  EXPECT_DOUBLE_EQ(BETON_Opp(2, 100, 0), 7853.98163397448);
  EXPECT_DOUBLE_EQ(BETON_Trgh(1, 200, 300), 4.5e8);
  EXPECT_DOUBLE_EQ(BETON_Trgh(2, 100, 0), kBarStringTestPi * 1e8 / 64);
}

}  // namespace
