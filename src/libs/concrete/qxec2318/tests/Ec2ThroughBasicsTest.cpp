// The basics library's code-independent entries with the table of code 2:
// the concrete record is of kind 11, the reinforcement of a rectangle is the
// hand value of the bending tests, the moment capacity runs the capacity,
// crack-control minimum and beam minimum rules in turn, the crack width of
// a fully developed pattern is copied from its block, an incomplete pattern
// has no rule, and a moment-curvature diagram runs from pivot to pivot.
#include <gtest/gtest.h>

#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionDesignByCode.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxec2318/Ec2Status.h"
#include "libs/concrete/qxec2318/tests/Ec2BoundTable.h"

namespace {

// C30/37 300 × 500 beam, reinforcement levels 50 and 450, 3 Ø 20 B500 at 50.
class Ec2ThroughBasics : public Ec2BoundTable {
 protected:
  void SetUp() override {
    Ec2BoundTable::SetUp();
    concrete_ = Concrete(30.0);
    steel_ = Steel(500.0);
    ASSERT_TRUE(concrete_ && steel_);
    QXBET_Init_Drsn(&table_, &drsn_);
    part_.material = concrete_;
    part_.count = 4;
    part_.points = corners_;
    QXBET_Set_Drsn_Oppervlak(&table_, &drsn_, 0, 1, &part_);
    bar_.y = 50.0;
    bar_.diameter = 20.0;
    bar_.steel = steel_;
    bar_.count1 = bar_.count2 = 3.0;
    QXBET_Set_Drsn_LangsWapening(&table_, &drsn_, 1, &bar_);
    QXBET_Set_Drsn_Pos_LangsWapening(&table_, &drsn_, 50.0, 450.0);
  }
  void TearDown() override {
    QXBET_Delete_Drsn_Ber(&table_, &drsn_);
    Delete(concrete_);
    Delete(steel_);
  }

  MateriaalRecord* concrete_ = nullptr;
  MateriaalRecord* steel_ = nullptr;
  DrsnPunt corners_[4] = {{0, 0, 0}, {0, 500, 0}, {300, 500, 0}, {300, 0, 0}};
  DrsnOppervlak part_{};
  LangsStaaf bar_{};
  DrsnRecord drsn_{};
};

TEST_F(Ec2ThroughBasics, ReinforcementOfARectangle) {
  EXPECT_EQ(+concrete_->kind, 11);
  EXPECT_EQ(+steel_->kind, 12);
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  // The plate design's call: option 0, no flag, M1 = M2 = M, span kind 1.
  ASSERT_EQ(QXBET_Bereken_Wapening(&table_, &drsn_, 0.0, -200e6, 0, 0, -200e6, -200e6, steel_, 1, 0, 999999,
                                   999999, 0.0, &As1, &As2, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(As1, 1123.93, 0.01);  // Ec2Bending.RectangleByHand
  EXPECT_EQ(As2, 0.0);
  double xmax = 0, At = 0;
  ASSERT_EQ(QXBET_Bepaal_Atrek_bij_xmax(&table_, &drsn_, 0.0, 0, 0.0, 0.0, 0, steel_, &xmax, &At, &status), 1);
  EXPECT_NEAR(At, 2235.60, 0.01);
}

// 3 Ø 20: MRd = 170.405 kNm (Ec2SectionChecksTest); the crack-control
// minimum 149.46 and the beam minimum 203.33 are met by 942.48.
TEST_F(Ec2ThroughBasics, MomentCapacityRunsItsChecks) {
  double Mu = 0;
  int32_t status = -1;
  ASSERT_EQ(QXBET_Bepaal_Opneembaar_Moment(&table_, &drsn_, 0.0, -100e6, 0, 0, 0, 0, 1, 0, 999999, 999999, 0.0, 0,
                                           &Mu, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(Mu, 170.405e6, 1e3);
  // Beyond the capacity the verdict is kept.
  ASSERT_EQ(QXBET_Bepaal_Opneembaar_Moment(&table_, &drsn_, 0.0, -200e6, 0, 0, 0, 0, 1, 0, 999999, 999999, 0.0, 0,
                                           &Mu, &status),
            1);
  EXPECT_EQ(status, ec2::kStatusExceeded);
  EXPECT_NEAR(Mu, 170.405e6, 1e3);
  // One Ø 12 misses the crack-control minimum: no capacity counts.
  bar_.diameter = 12.0;
  bar_.count1 = bar_.count2 = 1.0;
  QXBET_Set_Drsn_LangsWapening(&table_, &drsn_, 1, &bar_);
  ASSERT_EQ(QXBET_Bepaal_Opneembaar_Moment(&table_, &drsn_, 0.0, -10e6, 0, 0, 0, 0, 1, 0, 999999, 999999, 0.0, 0,
                                           &Mu, &status),
            1);
  EXPECT_EQ(status, ec2::kStatusNotSatisfied);
  EXPECT_EQ(Mu, 0.0);
}

// 100 kNm long-term: wk = 0.27707, σs = 257.425, sr,max = 271.282
// (Ec2SectionChecksTest); an incomplete pattern has no Eurocode 2 rule.
TEST_F(Ec2ThroughBasics, CrackWidths) {
  double out[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t status = -1;
  ASSERT_EQ(QXBET_Scheur_Volledig(&table_, &drsn_, 1, 30, 0, 0.0, -100e6, 1, 0, 999999, 999999, 0.0, 1, &out[0],
                                  &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(out[0], 0.27707, 1e-5);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_NEAR(out[2], 257.425, 1e-3);
  EXPECT_NEAR(out[3], 271.282, 1e-3);
  double part[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(QXBET_Scheur_Onvolledig(&table_, &drsn_, 1, 30, 0, 0.0, -100e6, 1, 0, 999999, 999999, 0.0, 1, &part[0],
                                    &part[1], &part[2], &part[3], &part[4], &status),
            0);
  for (double v : part) EXPECT_EQ(v, 0.0);
}

// Under codes 2 to 4 the diagram keeps the points between the two pivots
// (−2‰ at 3/7 of the depth), so it starts and ends at one. The pivot
// states hold the whole section in compression, so they exist under a
// large compressive force: −3000 kN on 3 Ø 20 at either face, against the
// squash load fcd·b·h + 2·942.48·434.78 = 3000 + 819.5 kN.
TEST_F(Ec2ThroughBasics, MomentCurvatureRunsFromPivotToPivot) {
  LangsStaaf bars[2] = {bar_, bar_};
  bars[1].y = 450.0;
  QXBET_Set_Drsn_LangsWapening(&table_, &drsn_, 2, bars);
  ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table_, &drsn_, 0), 1);
  ASSERT_EQ(QXBET_Bepaal_MnkDiagram(&table_, &drsn_, -3.0e6, 0, 0, 5, 0), 1);
  const MnkDiagram& slot = drsn_.diagrams[0];
  ASSERT_GE(slot.count, 2);
  EXPECT_EQ(+slot.points[0].code, 1003);
  EXPECT_EQ(+slot.points[slot.count - 1].code, 1003);
  EXPECT_LT(+slot.points[0].moment, 0.0);
  EXPECT_GT(+slot.points[slot.count - 1].moment, 0.0);
}

}  // namespace
