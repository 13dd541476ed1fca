// A function table bound for code 1 with the linked-in column and wall
// design and the few entries it reaches, and the two members worked by hand:
// a braced column 300 x 300 and a slender braced wall 200 thick, both B 30
// with steel class 4 (FeB 500) and bar centres 50 from the faces.
#pragma once

#include <cstdint>
#include <cstring>

#include "libs/concrete/qxbet318/BarUnits.h"
#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxbet318/KolWap.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxn20318/NenDetailing.h"
#include "libs/concrete/qxn20318/VbcColumnDesign.h"
#include "libs/concrete/qxn20318/VbcDetailing.h"

namespace vbccolumn {

inline void VbcColBindLinked(BetonDllTable* table) {
  std::memset(table, 0, sizeof *table);
  table->code = 1;
  table->intSlots[0] = reinterpret_cast<void*>(&BETON_bepaal_min_diameter);
  table->intSlots[1] = reinterpret_cast<void*>(&BETON_bepaal_min_afmeting);
  table->intSlots[2] = reinterpret_cast<void*>(&BETON_MaxWapPercentage);
  table->intSlots[6] = reinterpret_cast<void*>(&BETON_convert_type_konstruktiedeel_vbc);
  table->intSlots[32] = reinterpret_cast<void*>(&BETON_bepaal_min_tussenruimte);
  table->voidSlots[1] = reinterpret_cast<void*>(&BETON_KolWap_Perc);
  table->voidSlots[2] = reinterpret_cast<void*>(&BETON_KolWap_Ontwerp_Wap);
  table->voidSlots[3] = reinterpret_cast<void*>(&BETON_Kolwap_InvoerControle);
  table->voidSlots[4] = reinterpret_cast<void*>(&BETON_Kolwap_Add_Error_Warning);
  table->doubleSlots[0] = reinterpret_cast<void*>(&BETON_WapOpp);
  table->doubleSlots[1] = reinterpret_cast<void*>(&BETON_Opp);
  table->doubleSlots[2] = reinterpret_cast<void*>(&BETON_Trgh);
  table->voidSlots[160] = reinterpret_cast<void*>(&VBC_9_9_1);
  table->voidSlots[168] = reinterpret_cast<void*>(&VBC_9_11_5_1_MAXWAPFAC);
  table->voidSlots[169] = reinterpret_cast<void*>(&VBC_KOLWAP);
  table->voidSlots[181] = reinterpret_cast<void*>(&VBC_KolWap_Perc);
  table->voidSlots[182] = reinterpret_cast<void*>(&VBC_9_1);
  table->intSlots[252] = reinterpret_cast<void*>(&NEN6720_9_10);
}

// Braced (buckling factor 1), uniaxial, two faces of bars (layout 2):
// l = 2100, N = 1500 kN, end moment 45 kNm; dm 16, ds 8, c 34, so the bar
// centres lie 0.5 * 16 + 34 + 8 = 50 from the faces; additional bars 16.
inline KolWapInvoer VbcColHandColumn() {
  KolWapInvoer in{};
  in.length = 2100;
  in.h = 300;
  in.b = 300;
  in.memberType = 2;
  in.shape = 1;
  in.loadKind = 1;
  in.arrangement = 1;
  in.endCode = 2;
  std::memcpy(in.concreteName, "\3B30", 4);
  in.fck = 30;
  in.aggregate = 16;
  in.cover = 34;
  in.restraint[0] = in.restraint[1] = 2;
  in.bucklingFactor[0] = in.bucklingFactor[1] = 1;
  in.biaxialN = 1.5;
  std::memcpy(in.steelName, "\6FeB500", 7);
  in.fyk = 500;
  in.steelClass = 4;
  in.layout = 2;
  in.dm = 16;
  in.ds = 8;
  in.n = 1.5e6;
  in.nStorey = 1.5e6;
  const double moments[2][3] = {{45e6, 0, 0}, {0, 0, 0}};
  std::memcpy(in.moments, moments, sizeof moments);
  in.da = 16;
  return in;
}

// A wall 200 thick per metre (b = 1000): l = 2400, N = 3000 kN/m, equal end
// moments 30 kNm/m with none between, end code 2; dm 12 at sw 200, ds 10,
// c 34 (bar centres 0.5 * 12 + 34 + 10 = 50 from the faces), additional
// bars 10.
inline KolWapInvoer VbcColHandWall() {
  KolWapInvoer in = VbcColHandColumn();
  in.memberType = 3;
  in.length = 2400;
  in.h = 200;
  in.b = 1000;
  in.dm = 12;
  in.ds = 10;
  in.sw = 200;
  in.da = 10;
  in.n = 3.0e6;
  in.nStorey = 3.0e6;
  const double moments[2][3] = {{30e6, 0, 30e6}, {0, 0, 0}};
  std::memcpy(in.moments, moments, sizeof moments);
  return in;
}

}  // namespace vbccolumn
