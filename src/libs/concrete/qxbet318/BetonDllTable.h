// The function table of the concrete libraries: the owner window, the design
// code, the module handles and the entry points bound for that code. It
// crosses library boundaries, so its layout is fixed here with named word
// indexes; every word is pointer-sized (native ABI) and all are zero in a
// table that has not been bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int kBetonModules = 6;  // by library number; 3 to 5 are never loaded
constexpr int kBetonIntSlots = 255;
constexpr int kBetonVoidSlots = 196;
constexpr int kBetonFloatSlots = 4;
constexpr int kBetonDoubleSlots = 46;

// Word indexes of the table's parts.
constexpr int kBetonWordOwner = 0;
constexpr int kBetonWordCode = 1;
constexpr int kBetonWordModules = 2;
constexpr int kBetonWordInt = 8;
constexpr int kBetonWordVoid = 263;
constexpr int kBetonWordFloat = 459;
constexpr int kBetonWordDouble = 463;
constexpr int kBetonWords = 509;
constexpr size_t kBetonWordSize = sizeof(void*);

struct BetonDllTable {
  void* owner;    // parent of the loader's messages
  intptr_t code;  // 0 none, 1 NEN 6720 / VBC 1990, 2 to 4 the Eurocode 2 variants
  void* modules[kBetonModules];
  void* intSlots[kBetonIntSlots];
  void* voidSlots[kBetonVoidSlots];
  void* floatSlots[kBetonFloatSlots];
  void* doubleSlots[kBetonDoubleSlots];
};

static_assert(sizeof(BetonDllTable) == kBetonWords * kBetonWordSize);
static_assert(offsetof(BetonDllTable, code) == kBetonWordCode * kBetonWordSize);
static_assert(offsetof(BetonDllTable, modules) == kBetonWordModules * kBetonWordSize);
static_assert(offsetof(BetonDllTable, intSlots) == kBetonWordInt * kBetonWordSize);
static_assert(offsetof(BetonDllTable, voidSlots) == kBetonWordVoid * kBetonWordSize);
static_assert(offsetof(BetonDllTable, floatSlots) == kBetonWordFloat * kBetonWordSize);
static_assert(offsetof(BetonDllTable, doubleSlots) == kBetonWordDouble * kBetonWordSize);

// The spare void slot, which the loader fills when it binds a table: a
// message of a bound library, shown through the handler the process gave
// the loader, with the table's owner as the parent.
constexpr int kBetonMessageSlot = 195;
using BetonMessageEntry = void (*)(BetonDllTable* table, const char* caption, const char* text);

// The design code a function reads once at entry (null table: none).
inline int32_t BetonDesignCode(const BetonDllTable* table) {
  return table ? static_cast<int32_t>(table->code) : 0;
}

// The entry of a slot as the function type its caller knows, null when the
// slot (or the table) is empty. That type must be the entry's own (the
// callers declare it once, beside the slot, and the entry's library checks
// its declaration against it): a call through any other is undefined.
template <typename F>
F BetonIntEntry(const BetonDllTable* table, int slot) {
  return table ? reinterpret_cast<F>(table->intSlots[slot]) : nullptr;
}
template <typename F>
F BetonVoidEntry(const BetonDllTable* table, int slot) {
  return table ? reinterpret_cast<F>(table->voidSlots[slot]) : nullptr;
}
template <typename F>
F BetonFloatEntry(const BetonDllTable* table, int slot) {
  return table ? reinterpret_cast<F>(table->floatSlots[slot]) : nullptr;
}
template <typename F>
F BetonDoubleEntry(const BetonDllTable* table, int slot) {
  return table ? reinterpret_cast<F>(table->doubleSlots[slot]) : nullptr;
}

// Puts an entry into a slot as the function type its callers call that slot
// by, which must be the entry's own: an entry of any other type, however
// alike, does not compile.
template <typename F>
void BetonSetIntEntry(BetonDllTable* table, int slot, std::type_identity_t<F> entry) {
  table->intSlots[slot] = reinterpret_cast<void*>(entry);
}
template <typename F>
void BetonSetVoidEntry(BetonDllTable* table, int slot, std::type_identity_t<F> entry) {
  table->voidSlots[slot] = reinterpret_cast<void*>(entry);
}
template <typename F>
void BetonSetDoubleEntry(BetonDllTable* table, int slot, std::type_identity_t<F> entry) {
  table->doubleSlots[slot] = reinterpret_cast<void*>(entry);
}
