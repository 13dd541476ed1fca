// The concrete functions the plate design reaches, each through its slot of
// the handle's function table (never linked directly): typed calls that
// answer 0 (or do nothing) when the slot is empty.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxbet318/DiagramStiffness.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/SectionDesignByCode.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace rcplate {

// Slots of the table.
constexpr int kVoidInitDrsn = 10;
constexpr int kVoidDeleteDrsnBer = 11;
constexpr int kVoidInitDrsnBer = 12;
constexpr int kVoidSetOutline = 14;
constexpr int kVoidSetBars = 15;
constexpr int kVoidSetPositions = 16;
constexpr int kVoidDeleteMaterial = 19;
constexpr int kIntMinimumCover = 33;
constexpr int kIntMnkDiagram = 37;
constexpr int kIntQuantities = 42;
constexpr int kIntKappa = 47;
constexpr int kIntCreateConcrete = 50;
constexpr int kIntCreateSteel = 51;
constexpr int kIntDesign = 53;
constexpr int kIntCapacity = 57;
constexpr int kIntCrackType = 59;
constexpr int kIntCrackPartial = 60;
constexpr int kIntCrackFull = 61;

// Each slot is called by the type of the entry that the basics library
// binds there (Fn), never by one made from the arguments at hand.
template <auto Fn, typename... A>
void CallVoid(BetonDllTable* table, int slot, A... args) {
  using F = decltype(Fn);
  if (F f = BetonVoidEntry<F>(table, slot)) f(table, args...);
}

template <auto Fn, typename... A>
int32_t CallInt(BetonDllTable* table, int slot, A... args) {
  using F = decltype(Fn);
  F f = BetonIntEntry<F>(table, slot);
  return f ? f(table, args...) : 0;
}

inline void InitDrsn(BetonDllTable* t, DrsnRecord* d) { CallVoid<&QXBET_Init_Drsn>(t, kVoidInitDrsn, d); }
inline void DeleteDrsnBer(BetonDllTable* t, DrsnRecord* d) {
  CallVoid<&QXBET_Delete_Drsn_Ber>(t, kVoidDeleteDrsnBer, d);
}
inline void InitDrsnBer(BetonDllTable* t, DrsnRecord* d) { CallVoid<&QXBET_Init_Drsn_Ber>(t, kVoidInitDrsnBer, d); }
inline void SetOutline(BetonDllTable* t, DrsnRecord* d, DrsnOppervlak* part) {
  CallVoid<&QXBET_Set_Drsn_Oppervlak>(t, kVoidSetOutline, d, int32_t{1}, int32_t{1}, part);
}
inline void SetBars(BetonDllTable* t, DrsnRecord* d, int32_t count, LangsStaaf* bars) {
  CallVoid<&QXBET_Set_Drsn_LangsWapening>(t, kVoidSetBars, d, count, bars);
}
inline void SetPositions(BetonDllTable* t, DrsnRecord* d, double y0, double y1) {
  CallVoid<&QXBET_Set_Drsn_Pos_LangsWapening>(t, kVoidSetPositions, d, y0, y1);
}
inline void DeleteMaterial(BetonDllTable* t, MateriaalRecord** record) {
  CallVoid<&QXBET_Delete_Materiaal>(t, kVoidDeleteMaterial, record);
}
// Section quantities, always with the diagram type of the design.
constexpr int32_t kQuantitiesDiagram = 6;
inline int32_t Quantities(BetonDllTable* t, DrsnRecord* d) {
  return CallInt<&QXBET_Bepaal_Drsn_Grootheden>(t, kIntQuantities, d, kQuantitiesDiagram);
}

}  // namespace rcplate
