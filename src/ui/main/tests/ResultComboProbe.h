// What a result page's combo lists and shows, and a choice made in it as a
// user makes one: its value set and its change event run. Kept out of the
// window tests' translation units, whose model headers name another tree
// node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TControl;

// The items' texts of a tree combo (case, component) or a display combo.
std::vector<std::string> ResultComboItems(const TControl* combo);
// The object of the item shown: a tree combo's object index, a display
// combo's item's object; -1 when none.
int32_t ResultComboObject(const TControl* combo);
// The objects of the items, in order (0 for a header).
std::vector<int32_t> ResultComboObjects(const TControl* combo);
// Chooses the item of the object and runs the change event.
void ChooseResultComboObject(TControl* combo, int32_t object);
// Opens a tree combo's list (closes it when open).
void DropResultCombo(TControl* combo);
// Empties a combo's list.
void ClearResultCombo(TControl* combo);
