// A function table bound for NEN 6720 with the modules of both libraries
// linked in (the entries the clause rules reach through it), and a slab
// strip of 1000 × h in B 25 with FeB 500 bars at chosen levels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libs/concrete/qxbet318/ActingStrains.h"
#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionCapacity.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxn20318/NenBending.h"
#include "libs/concrete/qxn20318/NenClauseSupport.h"
#include "libs/concrete/qxn20318/NenMaterials.h"

namespace nenclause {

inline void NenClauseBindTable(BetonDllTable* table) {
  using namespace concrete;
  std::memset(table, 0, sizeof *table);
  table->code = kCodeNen6720;
  table->intSlots[205] = reinterpret_cast<void*>(&NEN6720_Create_Beton);
  table->intSlots[209] = reinterpret_cast<void*>(&NEN6720_Create_BetonStaal);
  table->intSlots[214] = reinterpret_cast<void*>(&NEN6720_Create_VoorSpanStaal);
  table->voidSlots[183] = reinterpret_cast<void*>(&NEN6720_Delete_Beton);
  table->voidSlots[185] = reinterpret_cast<void*>(&NEN6720_Delete_BetonStaal);
  table->voidSlots[187] = reinterpret_cast<void*>(&NEN6720_Delete_VoorSpanStaal);
  table->voidSlots[190] = reinterpret_cast<void*>(&NEN6720_Delete_Result);
  table->intSlots[kNenSlotMnkDiagram] = reinterpret_cast<void*>(&QXBET_Bepaal_MnkDiagram);
  table->intSlots[kNenSlotPrestressLoad] = reinterpret_cast<void*>(&QXBET_Bepaal_Voorspan_Belasting);
  table->intSlots[kNenSlotSteelStress] = reinterpret_cast<void*>(&QXBET_Bepaal_Optredende_Staalspanning);
  table->intSlots[kNenSlotQuantities] = reinterpret_cast<void*>(&QXBET_Bepaal_Drsn_Grootheden);
  table->intSlots[kNenSlotAben] = reinterpret_cast<void*>(&QXBET_Bereken_Aben);
  table->intSlots[kNenSlotMu] = reinterpret_cast<void*>(&QXBET_Bepaal_Mu);
  table->intSlots[kNenSlotTensionSteel] = reinterpret_cast<void*>(&QXBET_Bepaal_Aanwezige_Trekwapening);
  table->intSlots[kNenSlotActingMoment] = reinterpret_cast<void*>(&QXBET_Bepaal_Optredend_Moment);
  table->intSlots[kNenSlotAtXmax] = reinterpret_cast<void*>(&QXBET_Bepaal_At_xmax);
  table->voidSlots[kNenSlotSetBars] = reinterpret_cast<void*>(&QXBET_Set_Drsn_LangsWapening);
  table->voidSlots[kNenSlotDiagramIndexes] = reinterpret_cast<void*>(&Bepaal_SE_diagrammen);
  table->voidSlots[kNenSlotWidth] = reinterpret_cast<void*>(&QXBET_Bepaal_Breedte);
  table->voidSlots[kNenSlotDeleteResult] = reinterpret_cast<void*>(&QXBET_Delete_Result);
  table->voidSlots[kNenSlotConcreteGrade] = reinterpret_cast<void*>(&QXBET_Bepaal_Betonkwaliteit);
}

// A strip 1000 wide of height h: B 25 (its flexural strength for h) and
// FeB 500, one bar row per entry of AddBars. Moments M > 0 put the top
// (position 1) in tension, as the section mechanics count them.
struct NenStripFixture : ::testing::Test {
  NenStripFixture() {
    NenClauseBindTable(&table);
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~NenStripFixture() override {
    QXBET_Delete_Result(&table, &drsn);
    QXBET_Delete_Drsn_Ber(&table, &drsn);
    QXBET_Delete_Materiaal(&table, &concreteRecord);
    QXBET_Delete_Materiaal(&table, &steelRecord);
  }
  void MakeStrip(double h, double grade = 25) {
    height = h;
    ASSERT_EQ(QXBET_Create_Beton(&table, grade, 0, 0, 0, 0, 0, 2.0, h, &concreteRecord), 1);
    ASSERT_EQ(QXBET_Create_BetonStaal(&table, 4, 0, 0, 0, &steelRecord), 1);
    outline[0] = {0, 0, 0};
    outline[1] = {0, h, 0};
    outline[2] = {1000, h, 0};
    outline[3] = {1000, 0, 0};
    part.material = concreteRecord;
    part.count = 4;
    part.points = outline;
    QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 1, &part);
  }
  // count bars of diameter at level y, one layer per call.
  void AddBars(double y, double diameter, double count) {
    LangsStaaf bar{};
    bar.x = 500;
    bar.y = y;
    bar.diameter = diameter;
    bar.barType = 1;
    bar.layer = static_cast<int32_t>(bars.size()) + 1;
    bar.steel = steelRecord;
    bar.count1 = bar.count2 = count;
    bars.push_back(bar);
  }
  // Sets the bars and positions and the section quantities.
  void Finish(double position1, double position2) {
    LangsStaaf* first = bars.empty() ? nullptr : bars.data();
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, static_cast<int32_t>(bars.size()), first);
    QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, position1, position2);
    ASSERT_EQ(QXBET_Bepaal_Drsn_Grootheden(&table, &drsn, 1), 1);
  }
  double fs() const { return concrete::NenSteelStrength(steelRecord); }

  BetonDllTable table;
  MateriaalRecord *concreteRecord = nullptr, *steelRecord = nullptr;
  DrsnPunt outline[4] = {};
  DrsnOppervlak part{};
  std::vector<LangsStaaf> bars;
  DrsnRecord drsn;
  double height = 0;
};

}  // namespace nenclause
