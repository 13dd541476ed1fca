// What the units dialog works on, apart from its window: a working copy of
// the unit settings, the quantity groups, the units and decimals offered per
// quantity, and the named unit systems of "KVUNITS.INI" with saving under a
// name and deleting. The presets file is rewritten only when the list of
// systems changed, and systems the dialog did not touch are written back as
// the file held them, so that a system the program cannot read is not lost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"

constexpr int32_t kUnitGroupCount = 12;
// Rows of the dialog's unit panel: the largest group.
constexpr int32_t kUnitRowCount = 17;
// The decimals choices: 0 to 8 decimals, then the exponent form.
constexpr int32_t kExponentItem = 9;
constexpr int32_t kMaxSystemName = 50;

// The quantity kind of a presets key; 0 for none.
int32_t QuantityKindOfKey(const std::string& key);

struct TUnitGroup {
  int32_t NameText;
  std::vector<int32_t> Kinds;  // in row order
};
// Groups 0 to 11; nullptr outside.
const TUnitGroup* UnitGroup(int32_t index);

struct TUnitChoice {
  std::string Name;
  int32_t Unit;  // 1-based index in the quantity's unit list
};
// The units offered for a quantity kind: those its unit object calls metric
// or imperial; a quantity of one unit offers that one. None before the unit
// objects exist.
std::vector<TUnitChoice> UnitChoices(int32_t kind);

class TUnitsChoice {
 public:
  TUnitsChoice();

  // The working copy starts as the program's current unit settings; the
  // systems come from the presets file of the folder.
  void Load(const std::string& folder = PresetFolder());

  TUnitSystem Working{};

  int32_t SystemCount() const;
  std::string SystemName(int32_t n) const;
  // The first system equal to the working copy in all 73 entries; 0 none.
  int32_t MatchingSystem() const;
  // A saved system (1-based) replaces the working copy; 0 keeps it.
  void ChooseSystem(int32_t n);

  void SetUnit(int32_t kind, int32_t unit);
  // Item 0 to 8: that many decimals; kExponentItem: the exponent form.
  void SetDecimalsItem(int32_t kind, int32_t item);
  int32_t DecimalsItem(int32_t kind) const;
  // The item of choices that carries the working unit of the kind; 0 when none.
  int32_t UnitItem(int32_t kind, const std::vector<TUnitChoice>& choices) const;

  // Saves the working copy under a name (cut to 50 characters). An existing
  // system of that name, in any letter case, is overwritten only when
  // confirmOverwrite (given the name) says yes. Answers the system's number,
  // 0 when nothing was saved.
  int32_t SaveSystem(const std::string& name, const std::function<bool(const std::string&)>& confirmOverwrite);
  void DeleteSystem(int32_t n);
  bool SystemsChanged() const { return changed_; }

  // OK: unset units become unit 1, the working copy becomes the program's
  // current unit settings and is put into force, the presets file is
  // rewritten when the list changed, the desktop is told, and with asDefault
  // the units also become the default units.
  void Accept(bool asDefault);

 private:
  void WriteSystems() const;

  std::string folder_;
  TKvUnitFile systems_;
  // Per system, the section of the file it was read from; empty when the
  // dialog wrote it.
  std::vector<std::string> origins_;
  bool changed_ = false;
};
