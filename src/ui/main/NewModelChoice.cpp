/*
 * Holds the rules for naming a new model and handles the global CurrentUnits while the dialog is
 * open. Open saves the units in AtOpening before loading the defaults, ChooseSystem changes them
 * on trial, and Close settles them. If Close is never reached, the destructor puts the saved units
 * back.
 */
#include "ui/main/NewModelChoice.h"

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/Utf8.h"
#include "platform/system/UserFiles.h"
#include "ui/main/DesktopHooks.h"

bool ModelNameCharAllowed(char32_t c) {
  if (c < 32 || c == 255) return false;
  return c != '.' && c != '/' && c != ':' && c != '\\';
}

bool ValidModelName(const std::string& name) {
  // Steps by whole UTF-8 characters, so 255 is compared with a character and not with a byte.
  for (size_t i = 0; i < name.size(); i += Utf8CharLen(name, i))
    if (!ModelNameCharAllowed(Utf8Decode(name, i))) return false;
  return true;
}

std::string NewModelFolder() { return sys::DocumentsFolder(); }

std::string NewModelFileName(const std::string& name) { return NewModelFolder() + name + ".kvs"; }

std::vector<TDesignCodeItem> NewModelDesignCodes() {
  // Id 5 has a name but no design code of its own.
  static const int32_t texts[] = {2334, 2335, 2336, 2338, 2340, 0, 2342, 2343, 2337};
  std::vector<TDesignCodeItem> items;
  // Skipping id 5 shifts the list: id 6 stands at index 5, so use Id and not the position.
  for (int32_t id = 0; id <= 8; ++id)
    if (texts[id] != 0) items.push_back({ProgramText(texts[id]), id});
  return items;
}

TNewModelUnits::TNewModelUnits() { systems_.Create(); }

TNewModelUnits::~TNewModelUnits() {
  if (!open_) return;
  CurrentUnits = AtOpening;
  ApplyUnitSystem();
}

void TNewModelUnits::Open(const std::string& folder) {
  folder_ = folder;
  // Must precede the load, which overwrites CurrentUnits.
  AtOpening = CurrentUnits;
  LoadDefaultUnits(CurrentUnits, folder);
  Own = CurrentUnits;
  open_ = true;
  LoadSystems();
}

void TNewModelUnits::LoadSystems() {
  systems_.LoadFromIni(sys::PlaceUserFile(folder_, kUserUnitsFile).readPath);
}

std::string TNewModelUnits::SystemName(int32_t n) const {
  if (n < 1 || n > SystemCount()) return {};
  TKvUnitRec rec;
  systems_.Get(n, &rec);
  return rec.name.Get();
}

int32_t TNewModelUnits::MatchingSystem() const { return systems_.FindByUnits(CurrentUnits); }

void TNewModelUnits::ChooseSystem(int32_t n) {
  if (n < 1 || n > SystemCount()) return;
  TKvUnitRec rec;
  systems_.Get(n, &rec);
  CurrentUnits = rec.units;
  ApplyUnitSystem();
}

void TNewModelUnits::Close(bool ok, int32_t chosen) {
  // Cleared first so that the destructor will not undo the choice settled here.
  open_ = false;
  if (!ok) {
    CurrentUnits = AtOpening;
  } else if (chosen < 1 || chosen > SystemCount()) {
    CurrentUnits = Own;
  } else {
    TKvUnitRec rec;
    systems_.Get(chosen, &rec);
    CurrentUnits = rec.units;
  }
  ApplyUnitSystem();
  DesktopUnitsChanged();
}
