// Named unit systems (presets): the store of presets, their INI files
// "KVUNITS.INI" (the user's presets) and "KVUNDEF.INI" (the default presets),
// and loading and saving of the default preset.
#pragma once

#include "foundation/text/ShortString.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/settings/UnitSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TKvUnitRec {
  ShortString<50> name;
  TUnitSystem units;
};
#pragma pack(pop)
static_assert(sizeof(TKvUnitRec) == 708);
static_assert(offsetof(TKvUnitRec, units) == 51);

constexpr const char* kUserUnitsFile = "KVUNITS.INI";
constexpr const char* kDefaultUnitsFile = "KVUNDEF.INI";
constexpr const char* kDefaultUnitsPreset = "Default Units";
constexpr const char* kHunUnitsPreset = "HUN Units";

// An in-memory store of 708-byte preset records, numbered from 1.
class TKvUnitFile : public TSwapFile {
 public:
  TKvUnitFile() = default;
  void Create() { TSwapFile::Create(int32_t(sizeof(TKvUnitRec))); }

  // Replaces the records by the presets of the file, one per section in file
  // order; a missing or unreadable file gives none.
  void LoadFromIni(const std::string& fileName);
  // Rewrites the file so that it holds exactly the presets of the store.
  void SaveToIni(const std::string& fileName);

  // 1-based index of the first match; 0 when none.
  int32_t FindByName(const std::string& name) const;
  int32_t FindByUnits(const TUnitSystem& units) const;

  static void ClearRecord(TKvUnitRec& record);
  static std::string FormatSetting(const TUnitSetting& setting);
  static TUnitSetting ParseSetting(const std::string& text);
};

// 0 when equal; otherwise the kind (1-73) of the first setting that differs.
int32_t CompareUnitSystems(const TUnitSystem& a, const TUnitSystem& b);

// The program folder, where the preset files lie.
std::string PresetFolder();

// Fills target from the default preset of "KVUNDEF.INI" ("Default Units" when
// the settings' [Units] DefaultUnits is set, else "HUN Units"); a missing
// file or preset leaves target as it was.
void LoadDefaultUnits(TUnitSystem& target, const std::string& folder = PresetFolder());
// Stores units as the preset "Default Units"; other presets stay as they are.
void SaveDefaultUnits(const TUnitSystem& units, const std::string& folder = PresetFolder());
