// The function table of the concrete libraries: the loader fills it for one
// design code, every library function takes it first and reaches every other
// concrete function only through its slots, so that the code-independent
// basics dispatch to the clause rules of whichever code is bound. Native
// 64-bit layout: the owner window, the module handles and every slot are
// pointer-sized; a table that has not been filled is all zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace concrete {

// Design codes carried by the table.
constexpr int32_t kCodeNone = 0;
constexpr int32_t kCodeNen6720 = 1;
constexpr int32_t kCodeEc2First = 2;
constexpr int32_t kCodeEc2Last = 4;

constexpr int kTableHandleCount = 6;
constexpr int kTableIntSlots = 255;
constexpr int kTableVoidSlots = 196;
constexpr int kTableFloatSlots = 4;
constexpr int kTableDoubleSlots = 46;

}  // namespace concrete

extern "C" {

struct BetonDllTable {
  void* owner;        // parent window of the loader's messages
  int32_t code;       // selected design code
  int32_t reserved;
  void* handles[concrete::kTableHandleCount];  // by library number
  void* intSlots[concrete::kTableIntSlots];
  void* voidSlots[concrete::kTableVoidSlots];
  void* floatSlots[concrete::kTableFloatSlots];
  void* doubleSlots[concrete::kTableDoubleSlots];
};

}  // extern "C"

namespace concrete {

constexpr size_t kBetonDllTableSize = 4072;
static_assert(sizeof(BetonDllTable) == kBetonDllTableSize);
static_assert(offsetof(BetonDllTable, code) == 8);
static_assert(offsetof(BetonDllTable, handles) == 16);
static_assert(offsetof(BetonDllTable, intSlots) == 64);
static_assert(offsetof(BetonDllTable, voidSlots) == 64 + 8 * kTableIntSlots);
static_assert(offsetof(BetonDllTable, floatSlots) == 64 + 8 * (kTableIntSlots + kTableVoidSlots));
static_assert(offsetof(BetonDllTable, doubleSlots) ==
              64 + 8 * (kTableIntSlots + kTableVoidSlots + kTableFloatSlots));

// The entry of a slot as the function type its caller expects; null when the
// slot is empty.
template <class Fn>
Fn SlotEntry(void* slot) {
  return reinterpret_cast<Fn>(slot);
}

inline bool IsEurocode(int32_t code) { return code >= kCodeEc2First && code <= kCodeEc2Last; }

}  // namespace concrete
