// A reinforced rectangle of NEN 6720 B 25 and FeB 500, its section mechanics
// called through the function table: the short-term moment-curvature
// diagram's cracking and yield moments against the hand values of the
// uncracked and the cracked elastic section with the same diagrams, and the
// reinforcement designed for a moment against the rectangular stress block
// of the strength diagrams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionCapacity.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/NenMaterials.h"

namespace {

using QuantitiesFn = decltype(&QXBET_Bepaal_Drsn_Grootheden);
using MnkFn = decltype(&QXBET_Bepaal_MnkDiagram);
using AbenFn = decltype(&QXBET_Bereken_Aben);
constexpr int kMechQuantitiesSlot = 42;
constexpr int kMechMnkSlot = 37;
constexpr int kMechAbenSlot = 54;

struct NenMechanicsFixture : ::testing::Test {
  NenMechanicsFixture() {
    std::memset(&table, 0, sizeof table);
    table.code = concrete::kCodeNen6720;
    table.intSlots[205] = reinterpret_cast<void*>(&NEN6720_Create_Beton);
    table.intSlots[209] = reinterpret_cast<void*>(&NEN6720_Create_BetonStaal);
    table.voidSlots[183] = reinterpret_cast<void*>(&NEN6720_Delete_Beton);
    table.voidSlots[185] = reinterpret_cast<void*>(&NEN6720_Delete_BetonStaal);
    table.intSlots[kMechQuantitiesSlot] = reinterpret_cast<void*>(&QXBET_Bepaal_Drsn_Grootheden);
    table.intSlots[kMechMnkSlot] = reinterpret_cast<void*>(&QXBET_Bepaal_MnkDiagram);
    table.intSlots[kMechAbenSlot] = reinterpret_cast<void*>(&QXBET_Bereken_Aben);
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~NenMechanicsFixture() override {
    QXBET_Delete_Drsn_Ber(&table, &drsn);
    QXBET_Delete_Materiaal(&table, &b25);
    QXBET_Delete_Materiaal(&table, &feb500);
  }
  // 1000 × 200 clockwise, 4 Ø12 at y = 40 (d = 160).
  void SetUpSection() {
    ASSERT_EQ(QXBET_Create_Beton(&table, 25, 0, 0, 0, 0, 0, 2.0, 200, &b25), 1);
    ASSERT_EQ(QXBET_Create_BetonStaal(&table, 4, 0, 0, 0, &feb500), 1);
    part.material = b25;
    part.count = 4;
    part.points = outline;
    bar.x = 500;
    bar.y = 40;
    bar.diameter = 12;
    bar.barType = 1;
    bar.steel = feb500;
    bar.count1 = bar.count2 = 4;
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 0, 1, &part);
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, &bar);
    QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 160, 40);
    ASSERT_EQ(BetonIntEntry<QuantitiesFn>(&table, kMechQuantitiesSlot)(&table, &drsn, 1), 1);
  }
  const MnkPunt* Find(int32_t type, int32_t code) const {
    const MnkDiagram& slot = drsn.diagrams[type];
    for (int32_t i = 0; i < slot.count; ++i)
      if (slot.points[i].code == code && slot.points[i].moment < 0) return &slot.points[i];
    return nullptr;
  }

  BetonDllTable table;
  MateriaalRecord *b25 = nullptr, *feb500 = nullptr;
  DrsnPunt outline[4] = {{0, 0, 0}, {0, 200, 0}, {1000, 200, 0}, {1000, 0, 0}};
  DrsnOppervlak part{};
  LangsStaaf bar{};
  DrsnRecord drsn;
};

TEST_F(NenMechanicsFixture, ShortTermDiagramCracksAndYieldsAsByHand) {
  SetUpSection();
  ASSERT_EQ(BetonIntEntry<MnkFn>(&table, kMechMnkSlot)(&table, &drsn, 0.0, 1, 0, 5, 0), 1);
  const double As = 4 * M_PI * 36;
  const double Eb = 28500;  // 6.1.3, B 25
  const double Es = 200000;
  const double n = Es / Eb;
  const SeDiagram* concreteShort = concrete::MaterialDiagram(b25, 1);
  const SeDiagram* steelService = concrete::MaterialDiagram(feb500, 1);
  double sigmaT = 0, fy = 0;
  ASSERT_EQ(concrete::Spanning_Bij_Code(concreteShort, concrete::kPointConcreteTension, &sigmaT), 1);
  ASSERT_EQ(concrete::Spanning_Bij_Code(steelService, concrete::kPointSteelTensionYield, &fy), 1);
  EXPECT_NEAR(fy, 500, 1e-9);  // fs,rep of FeB 500

  // Uncracked: the full outline and the bars with n·As (the integration
  // removes no concrete at a bar), M = σt·I/(distance to the bottom).
  const double atr = 200000 + n * As;
  const double ytr = (200000 * 100.0 + n * As * 40) / atr;
  const double itr =
      1000.0 * 200 * 200 * 200 / 12 + 200000 * (100 - ytr) * (100 - ytr) + n * As * (ytr - 40) * (ytr - 40);
  const double mcr = sigmaT * itr / ytr;
  const MnkPunt* crack = Find(1, concrete::kPointConcreteTension);
  ASSERT_NE(crack, nullptr);
  EXPECT_NEAR(-crack->moment, mcr, 0.005 * mcr);

  // Cracked elastic at yield (the top stays below f'ck/Eb):
  // b·x²/2 = n·As·(d − x), My = As·fy·(d − x/3).
  const double x = (-n * As + std::sqrt(n * As * n * As + 2 * 1000 * n * As * 160)) / 1000;
  ASSERT_LT(fy / Es * x / (160 - x), 18.0 / Eb);
  const double my = As * fy * (160 - x / 3);
  const MnkPunt* yield = Find(1, concrete::kPointSteelTensionYield);
  ASSERT_NE(yield, nullptr);
  EXPECT_NEAR(-yield->moment, my, 0.005 * my);
  EXPECT_GT(my, mcr);
}

TEST_F(NenMechanicsFixture, DesignsTheReinforcementForAMoment) {
  SetUpSection();
  // Strength diagrams: 0.75·f'b·b·x at d − 0.389·x with f'b = 15 and
  // fs = 500/1.15; M = T·(d − 0.389·T/(0.75·f'b·b)), T = As·fs.
  const double M = 4e7;
  const double fs = 500 / 1.15;
  const double a = 7.0 / 18.0 / (0.75 * 15 * 1000);
  const double expected = (160 - std::sqrt(160.0 * 160 - 4 * a * M)) / (2 * a) / fs;
  double As1 = -1, As2 = -1;
  int32_t status = -1;
  ASSERT_EQ(BetonIntEntry<AbenFn>(&table, kMechAbenSlot)(&table, &drsn, 0.0, -M, 0, 0.0, feb500, 500, 5000, &As1,
                                                          &As2, &status),
            1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(As1, 0.0);
  EXPECT_NEAR(As2, expected, 2.0);  // the search tolerance, 0.001 % of A
  EXPECT_EQ(drsn.bars, &bar);
}

}  // namespace
