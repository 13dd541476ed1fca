// The element dialogs' library buttons: a glyph button with its hint, and
// what a dialog does with an import's answer (the model's names refilled
// into the combo and the newcomer chosen).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TComboBox;
class TForm;
class TSpeedButton;

// The model's names of a kind (materials, cross-sections), in table order.
using TModelNames = std::function<std::vector<std::string>()>;

TSpeedButton* NewLibraryButton(TForm* owner, const char* name, const char* glyph, int32_t hint, int x, int y);

// index: what the import answered (1-based in names; <= 0 nothing
// imported). The combo then holds every name and shows the imported one.
// False, the combo untouched, when nothing was imported or the index names
// none.
bool ShowImported(int32_t index, const TModelNames& names, TComboBox* combo);
