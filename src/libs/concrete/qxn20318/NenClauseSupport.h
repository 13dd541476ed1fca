// What the NEN 6720 clause rules share: the basics library's entries they
// reach through the function table (never by linking its hidden helpers),
// and the few fields of the NEN material data they read, copied out of the
// packed records.
#pragma once

#include <cmath>
#include <cstdint>

#include "libs/concrete/qxbet318/ActingStrains.h"
#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionCapacity.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

constexpr double kNenTiny = 2.220446e-16;
constexpr double kNenNoStrength = 1.0e10;

// Slots of the basics library.
constexpr int kNenSlotMnkDiagram = 37;
constexpr int kNenSlotPrestressLoad = 38;
constexpr int kNenSlotSteelStress = 40;
constexpr int kNenSlotQuantities = 42;
constexpr int kNenSlotAben = 54;
constexpr int kNenSlotMu = 55;
constexpr int kNenSlotTensionSteel = 56;
constexpr int kNenSlotActingMoment = 58;
constexpr int kNenSlotAtXmax = 65;
constexpr int kNenSlotSetBars = 15;          // void
constexpr int kNenSlotDiagramIndexes = 17;   // void
constexpr int kNenSlotWidth = 20;            // void
constexpr int kNenSlotDeleteResult = 24;     // void
constexpr int kNenSlotConcreteGrade = 26;    // void
constexpr int kNenSlotModulus = 4;           // double

// Each is called by the entry's own type.
using NenMnkFn = decltype(&QXBET_Bepaal_MnkDiagram);
using NenPrestressLoadFn = decltype(&QXBET_Bepaal_Voorspan_Belasting);
using NenSteelStressFn = decltype(&QXBET_Bepaal_Optredende_Staalspanning);
using NenAbenFn = decltype(&QXBET_Bereken_Aben);
using NenMuFn = decltype(&QXBET_Bepaal_Mu);
using NenTensionSteelFn = decltype(&QXBET_Bepaal_Aanwezige_Trekwapening);
using NenActingMomentFn = decltype(&QXBET_Bepaal_Optredend_Moment);
using NenAtXmaxFn = decltype(&QXBET_Bepaal_At_xmax);
using NenSetBarsFn = decltype(&QXBET_Set_Drsn_LangsWapening);
using NenDiagramIndexesFn = decltype(&Bepaal_SE_diagrammen);
using NenWidthFn = decltype(&QXBET_Bepaal_Breedte);
using NenDeleteResultFn = decltype(&QXBET_Delete_Result);
using NenGradeFn = decltype(&QXBET_Bepaal_Betonkwaliteit);
using NenModulusFn = decltype(&QXBET_Bepaal_E);

inline const NenBetonGegevens* NenConcreteData(const MateriaalRecord* m) {
  return m && m->kind == kMaterialNenConcrete ? static_cast<const NenBetonGegevens*>(m->data) : nullptr;
}
inline const NenBetonStaalGegevens* NenSteelData(const MateriaalRecord* m) {
  return m && m->kind == kMaterialNenSteel ? static_cast<const NenBetonStaalGegevens*>(m->data) : nullptr;
}

// f'b of the first outline part (1e10 when it is not NEN concrete).
inline double NenFirstPartCompression(const DrsnRecord* drsn) {
  if (!drsn->parts || drsn->partCount < 1) return kNenNoStrength;
  const NenBetonGegevens* c = NenConcreteData(drsn->parts[0].material);
  return c ? +c->fbCompr : kNenNoStrength;
}
// The concrete of the first outline part with group flag 0, or null.
inline const NenBetonGegevens* NenGroupZeroConcrete(const DrsnRecord* drsn) {
  if (!drsn->parts) return nullptr;
  for (int32_t i = 0; i < drsn->partCount; ++i)
    if (drsn->parts[i].group == 0) return NenConcreteData(drsn->parts[i].material);
  return nullptr;
}
// Design yield strength of a reinforcing steel, 1e10 for any other record.
inline double NenSteelStrength(const MateriaalRecord* m) {
  const NenBetonStaalGegevens* s = NenSteelData(m);
  return s ? +s->fs : kNenNoStrength;
}

}  // namespace concrete
