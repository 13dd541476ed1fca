// The result groups of the min / max search: which group a shown component
// belongs to, which components the choice offers (and in which column),
// which of them a case selection or the model leaves without values, how a
// chosen button becomes a component id and a slot of the min / max store,
// and which extremes are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TDBSzabvanyObj;

// The steel checks of the design code: their counts per sub-group.
struct TSteelCheckCounts {
  int32_t First = 0, Second = 0, Third = 0;
  int32_t Total() const { return First + Second + Third; }
};

// The group of a view's component, 1 to 24 (10 the gap force and 19 the
// governing steel check, searched without a choice); 0 for none.
int32_t MinMaxGroupOf(int32_t component, const TSteelCheckCounts& steel);

struct TMinMaxButton {
  int32_t Component = 0;
  int32_t Column = 1;
};

struct TMinMaxGroupInfo {
  int32_t Group = 0;
  // The label's program text; 0 none; -1, -2, -3 the code's steel captions.
  int32_t LabelText = 0;
  std::vector<TMinMaxButton> Buttons;
  // Components in the min / max store.
  int32_t StoreSize = 0;
  // The change notice sent before the search; -1 none.
  int32_t ChangeBit = -1;
  // The notice goes to the active view only.
  bool ActiveViewOnly = false;
};

// What the code tells of its steel checks (none: no steel rows).
struct TSteelCheckInfo {
  TSteelCheckCounts Counts;
  // Per component 130 to 154 whether the code shows it (third sub-group).
  std::array<bool, 25> Shown{};
  // The captions of the three sub-groups.
  std::array<std::string, 3> Titles;
};
TSteelCheckInfo SteelCheckInfoOf(const TDBSzabvanyObj& code);

// The group's label, buttons and store; shownComponent picks the layer of
// the surface stresses and the first stress button.
TMinMaxGroupInfo MinMaxGroupInfo(int32_t group, int32_t shownComponent, const TSteelCheckInfo& steel);

// The button (1-based) checked when the choice opens; 0 none.
int32_t InitialMinMaxButton(const TMinMaxGroupInfo& info, int32_t shownComponent);

// What the model holds that decides the buttons left without values.
struct TMinMaxModelFacts {
  bool Plates = true;     // plate or shell elements
  bool Membranes = true;  // membranes of either kind or shell elements
  // Components present in the linear static results.
  std::array<bool, 8> NodalSupport{true, true, true, true, true, true, true, true};
  std::array<bool, 8> LineSupport{true, true, true, true, true, true, true, true};
  std::array<bool, 6> Springs{true, true, true, true, true, true};
};
// Per button whether it is enabled, for the view's case selection mode.
std::vector<bool> EnabledMinMaxButtons(const TMinMaxGroupInfo& info, uint8_t mode, const TMinMaxModelFacts& model);

// The component id (asId) or the store slot of a button; 0 for no button.
int32_t MinMaxSelection(const TMinMaxGroupInfo& info, int32_t button, bool asId, const TSteelCheckCounts& steel);

// Whether a choice is one the search can run: a button in use, a
// component id and a slot within the store.
bool ValidMinMaxChoice(const TMinMaxGroupInfo& info, int32_t button, const TSteelCheckCounts& steel);

// Only the maximum is shown for these groups and components.
bool ShowsMaximumOnly(int32_t group, int32_t component);
// The flag the value window's queries get (1 for the displacement-like and
// steel groups).
int32_t MinMaxQueryFlag(int32_t group);
// Whether a node or line hit keeps the row's second index (the surface
// element it belongs to), and gets that element marked with it.
bool MinMaxHitKeepsSurface(int32_t group);
bool MinMaxMarksSurfaceOfPoint(int32_t group);
