// The plate design library: one 1000 mm strip of a concrete plate per call,
// designed (mode 0), checked (mode 1) or turned into moment-curvature
// diagrams (mode 2) by NEN 6720 through the concrete libraries; mode -1
// gives the minimum covers only. The caller owns a handle of kHandleSize
// bytes, zeroed before Init_RDPlate_NEN and released by Free_RDPlate_NEN.
#pragma once

#include <cstdint>
#include <type_traits>

#include "loads/data/RcplateEntries.h"

#define RDPLATE_EXPORT extern "C" __attribute__((visibility("default")))

// 1 ready, 0 when the libraries could not be bound or memory ran out (the
// handle is then released again and left zeroed).
RDPLATE_EXPORT int32_t Init_RDPlate_NEN(void* handle);
// 0 done (the status word tells the outcome) or a negative code; only the
// low 16 bits of the mode count.
RDPLATE_EXPORT int32_t RDPlate_NEN(void* handle, void* input, void* result, int32_t mode);
// Releases what the handle holds and zeroes it; answers the handle.
RDPLATE_EXPORT void* Free_RDPlate_NEN(void* handle);

// The program calls these by the types it declares for them, which are theirs.
static_assert(std::is_same_v<decltype(&RDPlate_NEN), TRDPlateNEN>);
static_assert(std::is_same_v<decltype(&Init_RDPlate_NEN), TInitRDPlateNEN>);
static_assert(std::is_same_v<decltype(&Free_RDPlate_NEN), TFreeRDPlateNEN>);
