#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/UnitPresets.h"

#include "foundation/settings/IniFile.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "platform/system/UserFiles.h"

#include <charconv>
#include <cstring>

namespace {

// A decimal integer filling the whole text (blanks around it allowed).
bool ParseInt(const std::string& raw, int32_t& value) {
  size_t b = 0, e = raw.size();
  while (b < e && raw[b] == ' ') ++b;
  while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\r')) --e;
  const char* p = raw.data() + b;
  const char* end = raw.data() + e;
  if (p != end && *p == '+') ++p;
  auto [stop, ec] = std::from_chars(p, end, value, 10);
  return ec == std::errc() && stop == end && p != end;
}

}  // namespace

void TKvUnitFile::ClearRecord(TKvUnitRec& record) { std::memset(&record, 0, sizeof record); }

std::string TKvUnitFile::FormatSetting(const TUnitSetting& s) {
  return std::to_string(s.displayUnit) + "," + (s.exponentForm ? "1" : "0") + "," + std::to_string(s.decimals);
}

TUnitSetting TKvUnitFile::ParseSetting(const std::string& text) {
  TUnitSetting s{0, 0, 0};
  const size_t first = text.find(',');
  if (first == std::string::npos) return s;
  int32_t v = 0;
  if (!ParseInt(text.substr(0, first), v)) return s;
  s.displayUnit = v;
  const size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return s;
  s.exponentForm = first + 1 < text.size() && text[first + 1] == '1' ? 1 : 0;
  if (ParseInt(text.substr(second + 1), v)) s.decimals = v;
  return s;
}

void TKvUnitFile::LoadFromIni(const std::string& fileName) {
  Clear();
  TMemIniFile ini(fileName);
  TKvUnitRec rec;
  for (const std::string& section : ini.ReadSections()) {
    ClearRecord(rec);
    rec.name.Set(section);
    for (int32_t k = 1; k <= kQuantityKindCount; ++k)
      rec.units[k] = ParseSetting(ini.ReadString(section, GetQuantityKey(k), ""));
    Append(&rec);
  }
}

void TKvUnitFile::SaveToIni(const std::string& fileName) {
  TMemIniFile ini(fileName);
  ini.Clear();
  TKvUnitRec rec;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &rec);
    const std::string section = rec.name.Get();
    // Two presets of one name would share a section; the first one wins, as
    // FindByName and a later load would find it.
    if (ini.SectionExists(section)) continue;
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
      TUnitSetting s = rec.units[k];
      if (s.displayUnit == 0) s.displayUnit = 1;
      ini.WriteString(section, GetQuantityKey(k), FormatSetting(s));
    }
  }
  ini.UpdateFile();
}

int32_t TKvUnitFile::FindByName(const std::string& name) const {
  const std::string wanted = sys::UpperCase(name);
  TKvUnitRec rec;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &rec);
    if (sys::UpperCase(rec.name.Get()) == wanted) return int32_t(i);
  }
  return 0;
}

int32_t TKvUnitFile::FindByUnits(const TUnitSystem& units) const {
  TKvUnitRec rec;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &rec);
    if (CompareUnitSystems(rec.units, units) == 0) return int32_t(i);
  }
  return 0;
}

int32_t CompareUnitSystems(const TUnitSystem& a, const TUnitSystem& b) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (!(a[k] == b[k])) return k;
  return 0;
}

std::string PresetFolder() { return ProgramFolder(); }

void LoadDefaultUnits(TUnitSystem& target, const std::string& folder) {
  TKvUnitFile presets;
  presets.Create();
  presets.LoadFromIni(sys::PlaceUserFile(folder, kDefaultUnitsFile).readPath);
  const bool useDefault = ProgramSettings && ProgramSettings->GetDefaultUnits();
  const int32_t i = presets.FindByName(useDefault ? kDefaultUnitsPreset : kHunUnitsPreset);
  if (i == 0) return;
  TKvUnitRec rec;
  presets.Get(i, &rec);
  target = rec.units;
}

void SaveDefaultUnits(const TUnitSystem& units, const std::string& folder) {
  const sys::TUserFilePlace place = sys::PlaceUserFile(folder, kDefaultUnitsFile);
  TKvUnitFile presets;
  presets.Create();
  presets.LoadFromIni(place.readPath);
  TKvUnitRec rec;
  const int32_t i = presets.FindByName(kDefaultUnitsPreset);
  if (i == 0) {
    TKvUnitFile::ClearRecord(rec);
    rec.name.Set(kDefaultUnitsPreset);
    rec.units = units;
    presets.Append(&rec);
  } else {
    presets.Get(i, &rec);
    rec.units = units;
    presets.Put(i, &rec);
  }
  presets.SaveToIni(place.writePath);
}
