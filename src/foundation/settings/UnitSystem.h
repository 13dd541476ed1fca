// The 73 quantity kinds of the program (key, caption text, internal unit,
// exponent digits) and the unit system record that says for each kind which
// unit is shown and how: the one in force and the default preset.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kQuantityKindCount = 73;

#pragma pack(push, 1)
struct TUnitSetting {
  int32_t displayUnit;  // 0 or less: not set
  uint8_t exponentForm;  // 1 exponent form, 0 fixed form
  int32_t decimals;
  friend bool operator==(const TUnitSetting&, const TUnitSetting&) = default;
};

// Kinds 1 to 73; the setting of kind n starts at byte 9 * (n - 1).
struct TUnitSystem {
  TUnitSetting settings[kQuantityKindCount];
  TUnitSetting& operator[](int32_t kind) { return settings[kind - 1]; }
  const TUnitSetting& operator[](int32_t kind) const { return settings[kind - 1]; }
  friend bool operator==(const TUnitSystem&, const TUnitSystem&) = default;
};
#pragma pack(pop)
static_assert(sizeof(TUnitSetting) == 9);
static_assert(sizeof(TUnitSystem) == 657);

extern TUnitSystem CurrentUnits;
extern TUnitSystem DefaultUnits;

struct TQuantityKind {
  const char* key;
  int32_t caption;       // program text id
  int32_t internalUnit;  // unit index given to BaseUnit
  int32_t exponentDigits;
};

// Kind n (1 to 73); nullptr outside.
const TQuantityKind* QuantityKind(int32_t kind);

// The key of kind n; any other number written in decimal.
std::string GetQuantityKey(int32_t kind);

// The caption of kind n from the program text table; empty for other numbers.
std::string GetQuantityCaption(int32_t kind);
