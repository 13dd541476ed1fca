// What the new-model dialog works on, apart from its window: the characters
// a model name may hold, where the new model file goes, the design codes
// offered, and the program's unit settings while the dialog is open (they
// follow the dialog's choice and are settled when it closes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"

// Whether a model name may hold the character: no control character, no
// ".", "/", ":" or backslash, and not character 255.
bool ModelNameCharAllowed(char32_t c);
// Every character allowed (an empty name is the untitled model).
bool ValidModelName(const std::string& name);
// The folder new models are made in: the user's documents folder, since the
// program's folder is not the user's to write in.
std::string NewModelFolder();
// The file of a named new model: the folder, the name and ".kvs".
std::string NewModelFileName(const std::string& name);

struct TDesignCodeItem {
  std::string Name;
  int32_t Id;
};
// The design codes a new model can take, in id order.
std::vector<TDesignCodeItem> NewModelDesignCodes();

class TNewModelUnits {
 public:
  TNewModelUnits();
  // Opened and never closed (the dialog failed): the units at opening return.
  ~TNewModelUnits();
  TNewModelUnits(const TNewModelUnits&) = delete;
  TNewModelUnits& operator=(const TNewModelUnits&) = delete;

  // The current units are kept as those at opening; the default units come
  // into force and become the dialog's own units.
  void Open(const std::string& folder = PresetFolder());
  // The unit systems of the presets file, read again.
  void LoadSystems();
  int32_t SystemCount() const { return int32_t(systems_.Count()); }
  std::string SystemName(int32_t n) const;
  // The system equal to the current units; 0 none.
  int32_t MatchingSystem() const;
  // A system above 0 comes into force at once.
  void ChooseSystem(int32_t n);
  // The units dialog was confirmed: its units become the dialog's own.
  void TakeCurrentAsOwn() { Own = CurrentUnits; }
  // OK puts the chosen system (0: the dialog's own units) in force, anything
  // else the units at opening; the desktop is told either way.
  void Close(bool ok, int32_t chosen);

  TUnitSystem AtOpening{};
  TUnitSystem Own{};

 private:
  std::string folder_;
  TKvUnitFile systems_;
  bool open_ = false;
};
