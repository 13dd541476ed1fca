// What the column window's load and save dialogs offer and decide, without
// the dialogs: the model's concrete cross-sections, the column sections that
// may be loaded onto a cross-section and the target a typed name is saved
// under.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TSzelvenyList;
class TVBOKmtList;

// One item of a dialog's list: the model index behind it and its name.
struct TColumnChoiceItem {
  int32_t Index = 0;
  std::string Name;
};

// The cross-sections drawn as concrete sections (geometry kind 1), in model order.
std::vector<TColumnChoiceItem> ConcreteCrossSections(const TSzelvenyList& sections);
// The column sections not bound to a cross-section (index 0) or bound to
// `crossSection`, in model order. Indices are compared as whole numbers, so a
// cross-section beyond 255 finds its own column sections too.
std::vector<TColumnChoiceItem> ColumnSectionsFor(const TVBOKmtList& columns, int32_t crossSection);
// Position of the item with model index `index`; -1 when none.
int32_t ChoiceItemOf(const std::vector<TColumnChoiceItem>& items, int32_t index);

// The name a column section is stored under: blanks around it removed,
// then cut to the 18 bytes a stored name holds.
std::string ColumnSectionStoredName(const std::string& typed);

// Where a typed name is saved.
struct TColumnSaveTarget {
  enum TKind { skEmptyName, skAppend, skOverwrite };
  TKind Kind = skEmptyName;
  int32_t Target = -1;  // the existing section, or Count + 1 to append
  std::string Name;     // the name to store
};
// An empty name is refused; a name equal to an existing one without regard
// to case (as stored) overwrites that section once the user agrees;
// otherwise the section is appended.
TColumnSaveTarget ColumnSaveTargetOf(const TVBOKmtList& columns, const std::string& typed);
