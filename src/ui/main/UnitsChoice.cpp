/*
 * Keeps an editable copy of the unit settings beside a list of named unit systems, and puts the
 * copy into force only in Accept. Load comes first, as it sets the folder and fills both. The
 * setters and ChooseSystem alter the copy alone, while SaveSystem and DeleteSystem alter the list
 * in memory and mark it changed. origins_ runs parallel to systems_, with entry n - 1 for system
 * n, and tells WriteSystems whether to copy a system's old text or format it anew.
 */
#include "ui/main/UnitsChoice.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/UserFiles.h"
#include "ui/main/DesktopHooks.h"

namespace {

std::vector<int32_t> Kinds(std::initializer_list<const char*> keys) {
  // A key that no quantity has puts kind 0 in the row, as QuantityKindOfKey answers 0 instead of
  // failing.
  std::vector<int32_t> kinds;
  for (const char* k : keys) kinds.push_back(QuantityKindOfKey(k));
  return kinds;
}

const std::vector<TUnitGroup>& Groups() {
  // Built on the first call, which is when the keys are looked up. UnitGroup checks its index
  // against kUnitGroupCount and not against this list, so the constant has to change with the
  // number of entries.
  static const std::vector<TUnitGroup> groups = {
      {1940, Kinds({"COORD", "ANGLE", "SIZE"})},
      {1941, Kinds({"XSECTIONSIZE", "AREA", "STATMOMENT", "INERTIA", "WARPING"})},
      {1882, Kinds({"YOUNG", "POISSON", "THERMALEXP", "DENSITY", "LIMITSTRESS", "LIMITINGSTRAIN", "COMPSTRREDFACTOR",
                    "CREEPING"})},
      {1942, Kinds({"BEAMLENGTH", "THICKNESS", "SURFACE", "VOLUME", "MASS", "MASSPERLENGTH", "GAP",
                    "ADJUSTMENTRATIO", "INTERFACELOC"})},
      {1855, Kinds({"STIFFNESS", "ROTSTIFFNESS", "LINESTIFFNESS", "LINEROTSTIFFNESS", "SURFSTIFFNESS"})},
      {1870, Kinds({"LOADFORCE", "LOADMOMENT", "LOADLINEFORCE", "LOADLINEMOMENT", "LOADSURFACEFORCE", "TEMPERATURE",
                    "TEMPERATUREVAR", "SAFETYFACTOR", "COMBFACTOR", "LOADPOSITIONRATIO"})},
      {1945, Kinds({"DISPLACEMENT", "ROTATION", "FORCE", "MOMENT", "LINEFORCE", "LINEMOMENT", "SURFFORCE", "STRESS",
                    "INFFORCE", "INFMOMENT", "INTVAR"})},
      {1944, Kinds({"FREQUENCY", "CIRCULARFREQUENCY", "PERIOD", "MODALDISPLACEMENT", "MODALROTATION", "BETAFACTOR",
                    "SEISMICEQCOEFF"})},
      {1943, Kinds({"DIAMETER", "REBARDISTANCE", "REINFORCEMENTAREA", "REINFORCEMENT", "CRACK", "ECCENTRICITY",
                    "AGGREGATESIZE"})},
      {1923, Kinds({"BUCKLINGFACTOR", "STEELCHECK"})},
      {1946, Kinds({"DIMSIZE", "DIMANGLE", "DIMSYMBOL"})},
      {1879, Kinds({"TIME", "VELOCITY", "GRAVITY"})},
  };
  return groups;
}

}  // namespace

int32_t QuantityKindOfKey(const std::string& key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (key == QuantityKind(k)->key) return k;
  return 0;
}

const TUnitGroup* UnitGroup(int32_t index) {
  if (index < 0 || index >= kUnitGroupCount) return nullptr;
  return &Groups()[size_t(index)];
}

std::vector<TUnitChoice> UnitChoices(int32_t kind) {
  std::vector<TUnitChoice> choices;
  const TMertekObj* q = GetQuantityObject(kind);
  if (!q) return choices;
  // Units that are skipped make rows and unit numbers differ, which is why a choice carries its
  // number: if units 1 and 3 pass, row 1 holds unit 3.
  for (int32_t u = 1; u <= q->UnitCount; ++u)
    if (q->UnitCount == 1 || q->IsMetricUnit(u) || q->IsImperialUnit(u)) choices.push_back({q->GetUnitNameOf(u), u});
  return choices;
}

TUnitsChoice::TUnitsChoice() { systems_.Create(); }

void TUnitsChoice::Load(const std::string& folder) {
  folder_ = folder;
  Working = CurrentUnits;
  systems_.LoadFromIni(sys::PlaceUserFile(folder, kUserUnitsFile).readPath);
  TMemIniFile ini(sys::PlaceUserFile(folder, kUserUnitsFile).readPath);
  origins_ = ini.ReadSections();
  // Later indexing by system number needs one origin per system; padding gives empty entries,
  // which WriteSystems formats from memory.
  origins_.resize(size_t(systems_.Count()));
  changed_ = false;
}

int32_t TUnitsChoice::SystemCount() const { return int32_t(systems_.Count()); }

std::string TUnitsChoice::SystemName(int32_t n) const {
  if (n < 1 || n > SystemCount()) return {};
  TKvUnitRec rec;
  systems_.Get(n, &rec);
  return rec.name.Get();
}

int32_t TUnitsChoice::MatchingSystem() const { return systems_.FindByUnits(Working); }

void TUnitsChoice::ChooseSystem(int32_t n) {
  if (n < 1 || n > SystemCount()) return;
  TKvUnitRec rec;
  systems_.Get(n, &rec);
  Working = rec.units;
}

void TUnitsChoice::SetUnit(int32_t kind, int32_t unit) {
  // The unit is the number a TUnitChoice carries, not its row, and is stored as given.
  if (kind >= 1 && kind <= kQuantityKindCount) Working[kind].displayUnit = unit;
}

void TUnitsChoice::SetDecimalsItem(int32_t kind, int32_t item) {
  if (kind < 1 || kind > kQuantityKindCount || item < 0 || item > kExponentItem) return;
  TUnitSetting& s = Working[kind];
  // Item 3 stores 3 decimals without the exponent form; item 9 sets the exponent form and stores 0
  // decimals.
  s.exponentForm = item == kExponentItem ? 1 : 0;
  s.decimals = item == kExponentItem ? 0 : item;
}

int32_t TUnitsChoice::DecimalsItem(int32_t kind) const {
  const TUnitSetting& s = Working[kind];
  if (s.exponentForm) return kExponentItem;
  // Stored decimals outside 0 to 8 show as item 0, and the setting itself stays as it is.
  return s.decimals >= 0 && s.decimals < kExponentItem ? s.decimals : 0;
}

int32_t TUnitsChoice::UnitItem(int32_t kind, const std::vector<TUnitChoice>& choices) const {
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].Unit == Working[kind].displayUnit) return int32_t(i);
  return 0;
}

int32_t TUnitsChoice::SaveSystem(const std::string& name,
                                 const std::function<bool(const std::string&)>& confirmOverwrite) {
  if (name.empty()) return 0;
  TKvUnitRec rec;
  TKvUnitFile::ClearRecord(rec);
  rec.name.Set(name);
  rec.units = Working;
  int32_t n = systems_.FindByName(name);
  if (n > 0) {
    // With no callback given, an existing system is kept, just as if the answer had been no.
    if (!confirmOverwrite || !confirmOverwrite(name)) return 0;
    systems_.Put(n, &rec);
    // Without this, WriteSystems would copy the old section from the file and lose the new units.
    origins_[size_t(n - 1)].clear();
  } else {
    n = int32_t(systems_.Append(&rec));
    origins_.emplace_back();
  }
  changed_ = true;
  return n;
}

void TUnitsChoice::DeleteSystem(int32_t n) {
  if (n < 1 || n > SystemCount()) return;
  systems_.Delete(n);
  // Systems after n move down by one, so their origins have to move with them.
  origins_.erase(origins_.begin() + (n - 1));
  changed_ = true;
}

void TUnitsChoice::WriteSystems() const {
  const sys::TUserFilePlace place = sys::PlaceUserFile(folder_, kUserUnitsFile);
  // A second reader holds the old sections, because ini is emptied before the untouched ones are
  // copied across.
  const TMemIniFile read(place.readPath);
  TMemIniFile ini(place.writePath);
  ini.Clear();
  TKvUnitRec rec;
  for (int32_t i = 1; i <= SystemCount(); ++i) {
    const std::string& origin = origins_[size_t(i - 1)];
    if (!origin.empty()) {
      if (ini.SectionExists(origin)) continue;
      // As the file held it, whatever the program made of it.
      for (const std::string& line : read.ReadSectionValues(origin)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) ini.WriteString(origin, line.substr(0, eq), line.substr(eq + 1));
      }
      continue;
    }
    systems_.Get(i, &rec);
    const std::string section = rec.name.Get();
    // Two systems of one name would share a section: the first one wins, as
    // a later load would find it.
    if (ini.SectionExists(section)) continue;
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
      TUnitSetting s = rec.units[k];
      // s is a copy, so an unset unit is written as 1 while the system in memory keeps its 0.
      if (s.displayUnit == 0) s.displayUnit = 1;
      ini.WriteString(section, GetQuantityKey(k), TKvUnitFile::FormatSetting(s));
    }
  }
  ini.UpdateFile();
}

void TUnitsChoice::Accept(bool asDefault) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (Working[k].displayUnit == 0) Working[k].displayUnit = 1;
  // The calls that follow take no settings, so the new ones must already be in CurrentUnits.
  CurrentUnits = Working;
  ApplyUnitSystem();
  if (changed_) {
    WriteSystems();
    changed_ = false;
  }
  DesktopUnitsChanged();
  if (asDefault) {
    if (ProgramSettings) ProgramSettings->SetDefaultUnits(true);
    SaveDefaultUnits(CurrentUnits, folder_);
  }
}
