// The work block of one plate design handle: the function table bound for
// NEN 6720, the strip's section record, outline part and bar list, and the
// material records kept between points. The caller's handle holds a pointer
// to it in its first slot; handles share nothing but the loaded libraries,
// so each thread that designs points uses a handle of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/rcplate/RdPlateRecords.h"

namespace rcplate {

// The caller's handle: pointer-sized slots, the first one ours.
constexpr size_t kHandleSlots = 3;
constexpr size_t kHandleSize = kHandleSlots * sizeof(void*);

struct RDPlateHandle {
  BetonDllTable* table;
  DrsnRecord* section;
  DrsnOppervlak* outline;
  MateriaalRecord* concrete;  // kept between calls, or null
  MateriaalRecord* steel;     // kept between calls, or null
  LangsStaaf* bars;           // kRdPlateMaxBars records
  // The concrete record also depends on the thickness (its flexural
  // tensile strength), so it is kept only for the thickness it was made for.
  double concreteHeight;
  DrsnPunt points[4];  // the outline's corners, refilled by every call
};

// The work block of a caller's handle (null when the handle is empty).
inline RDPlateHandle* WorkOf(void* handle) {
  return handle ? *static_cast<RDPlateHandle**>(handle) : nullptr;
}

// Zeroes the handle and fills it around a table that is already bound (its
// ownership passes to the handle): 1, or 0 when an allocation fails, with
// what was allocated left in the handle. Init_RDPlate_NEN binds the table
// through the loader first.
int32_t InitHandle(void* handle, BetonDllTable* table);

}  // namespace rcplate
