// What the NEN 6720 clause rules share: the basics library's entries they
// reach through the function table (never by linking its hidden helpers),
// and the few fields of the NEN material data they read, copied out of the
// packed records.
#pragma once

#include <cmath>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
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

using NenMnkFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, int32_t, int32_t);
using NenMuFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, int32_t, double*);
using NenTensionSteelFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, int32_t, double*,
                                      double*);
using NenAbenFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, double, MateriaalRecord*,
                              double, double, double*, double*, int32_t*);
using NenAtXmaxFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, int32_t, int32_t, double, MateriaalRecord*,
                                double*, int32_t*);
using NenPrestressLoadFn = int32_t (*)(BetonDllTable*, DrsnRecord*, int32_t, double*, double*, double*);
using NenSetBarsFn = void (*)(BetonDllTable*, DrsnRecord*, int32_t, LangsStaaf*);
using NenDeleteResultFn = void (*)(BetonDllTable*, DrsnRecord*);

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
