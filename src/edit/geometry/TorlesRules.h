// What the delete dialog shows and how its boxes hold together, apart from
// the window: for every kind of data the selection touches a box with the
// number of affected items, the boxes checked at the start by the page
// group (0 geometry, 1 elements, 2 loads, 3 a result or design page), and
// the rules that keep the choice consistent (deleting a carrier takes its
// elements, keeping a load keeps its carrier).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/tasks/TaskHooks.h"

class TKorvDataBase;

enum class TBoxState : uint8_t { Unchecked, Checked, Grayed };
enum class TDeleteGroup : uint8_t { Geometry, Elements, Loads, Concrete, Steel, Dimensions };

// One box of the dialog, in the order the dialog lays them out.
struct TDeleteBoxRow {
  TDeleteBox Box;
  TDeleteGroup Group;
  int32_t Text;
  uint8_t CheckedOn;  // bit g: starts checked on page group g
  bool OffOn3;        // disabled outright on a result or design page
  bool SeparatorAbove;
};
const std::array<TDeleteBoxRow, kDeleteBoxCount>& DeleteBoxRows();

// What the selection holds, per box, and the load counts by kind (1..35).
struct TDeleteCounts {
  std::array<int64_t, kDeleteBoxCount> Box{};
  std::array<int64_t, 36> Load{};
  int64_t LineSupports = 0, SurfaceSupports = 0, DomainSupports = 0;
};
// The load case whose loads are counted: the view's case when it is a case
// of the model and not a seismic one, else 0 (no loads).
int32_t DeleteLoadCase(TKorvDataBase& db, int32_t viewCase);
TDeleteCounts TakeDeleteCounts(TKorvDataBase& db, int32_t viewCase);

class TTorlesBoxes {
 public:
  // The boxes initialised from the counts for the page group, the rules
  // switched on and applied once.
  void Init(uint8_t pageGroup, const TDeleteCounts& counts);

  bool Checked(TDeleteBox b) const { return state_[b] == TBoxState::Checked; }
  bool Enabled(TDeleteBox b) const { return enabled_[b]; }
  int64_t Count(TDeleteBox b) const { return counts_.Box[b]; }
  TBoxState AllBox() const { return all_; }
  // The group's label is enabled when one of its boxes is.
  bool GroupEnabled(TDeleteGroup g) const;
  // Its text, with " (count)" when the count is above 0.
  std::string Caption(TDeleteBox b) const;
  bool LoadKindPresent(int kind) const { return kind >= 1 && kind <= 35 && counts_.Load[size_t(kind)] > 0; }
  const TDeleteCounts& Counts() const { return counts_; }

  // A user's click on an enabled box: it toggles, then its rules run.
  void Click(TDeleteBox b);
  // A click on the all box: every enabled box takes its new state.
  void ClickAll();
  // What the delete command reads after OK.
  TDeleteChoices Choices() const;

 private:
  void Set(TDeleteBox b, bool checked);
  void SetIfEnabled(TDeleteBox b) {
    if (enabled_[b]) Set(b, true);
  }
  void FormUpdate();
  void UpdateAllBox();

  std::array<TBoxState, kDeleteBoxCount> state_{};
  std::array<bool, kDeleteBoxCount> enabled_{};
  TDeleteCounts counts_;
  TBoxState all_ = TBoxState::Grayed;
  bool rulesOn_ = false;
};
