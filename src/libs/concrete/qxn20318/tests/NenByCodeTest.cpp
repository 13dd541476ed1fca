// The plate design's calls reach the NEN 6720 rules through the basics
// library's code dispatch, with the arguments the plate design passes: the
// slab strip's reinforcement (424.4 mm²/m by the closed formula), its
// capacity with the minimum-reinforcement step and its crack control.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/concrete/qxbet318/SectionDesignByCode.h"
#include "libs/concrete/qxn20318/NenCrackControl.h"
#include "libs/concrete/qxn20318/NenReinforcementDesign.h"
#include "libs/concrete/qxn20318/tests/NenClauseFixture.h"

namespace {

struct NenByCodeFixture : nenclause::NenStripFixture {
  NenByCodeFixture() {
    table.intSlots[236] = reinterpret_cast<void*>(&NEN6720_Bereken_Wapening);
    table.intSlots[241] = reinterpret_cast<void*>(&NEN6720_8_1);
    table.intSlots[226] = reinterpret_cast<void*>(&NEN6720_9_9_2_1);
    table.intSlots[243] = reinterpret_cast<void*>(&NEN6720_8_7_2);
    table.intSlots[244] = reinterpret_cast<void*>(&NEN6720_8_7_3);
    table.intSlots[242] = reinterpret_cast<void*>(&NEN6720_8_7_1);
  }
};

TEST_F(NenByCodeFixture, PlateDesignCallsReachTheNenRules) {
  MakeStrip(200);
  Finish(169, 31);
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  ASSERT_EQ(QXBET_Bereken_Wapening(&table, &drsn, 0, 30e6, 0, 0, 30e6, 30e6, steelRecord, 1, 0, 999999, 999999, 0.0,
                                   &As1, &As2, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, 424.4, 0.05);
  EXPECT_EQ(As2, 0.0);

  // The design laid as 6 Ø10 (471 mm²), 150 apart: the capacity passes
  // and so does the minimum (Mr = 21.04e6 is carried).
  for (int i = 0; i < 6; ++i) {
    AddBars(169, 10, 1);
    bars.back().x = 100 + 150 * i;
    bars.back().layer = 1;
    bars.back().barType = 2;
  }
  Finish(169, 31);
  double Mu = 0;
  ASSERT_EQ(QXBET_Bepaal_Opneembaar_Moment(&table, &drsn, 0, 30e6, 0, 0, 0, 0, 1, 0, 999999, 999999, 0, 0, &Mu,
                                           &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_GT(Mu, 30e6);

  double o[7];
  status = -1;
  ASSERT_EQ(QXBET_Scheur_Volledig(&table, &drsn, 1, 30e6, 30e6, 0, 30e6, 1, 0, 999999, 999999, 0.0, 1, &o[0], &o[1],
                                  &o[2], &o[3], &o[4], &o[5], &o[6], &status),
            1);
  // σs = M/Mu·fs with Mu = fs·A·(d − 14/27·fs·A/(b·f'b)), A = 471.2.
  const double T = fs() * 6 * M_PI * 25;
  const double mu = T * (169 - 14.0 / 27.0 * T / 15000);
  EXPECT_NEAR(o[0], 30e6 / mu * fs(), 1e-6);
  EXPECT_NEAR(o[1], fs(), 1e-9);
  EXPECT_EQ(o[2], 10.0);
  EXPECT_EQ(o[4], 150.0);
  EXPECT_EQ(o[6], 0.0);  // a check only
  EXPECT_EQ(status, o[0] <= fs() && 10.0 <= o[3] ? 0 : 1010);
  int32_t type = -1;
  ASSERT_EQ(QXBET_Bepaal_Scheurtype(&table, &drsn, 0, 30e6, &type), 1);
  EXPECT_EQ(type, 0);
}

}  // namespace
