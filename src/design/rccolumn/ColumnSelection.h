// What the column check opens on: the selected concrete column members
// (beams and ribs of a concrete cross-section) must share one cross-section
// and one length for one column section to stand for all of them. The first
// of them is the member the window opens on.
#pragma once

#include <cstdint>

class TKorvDataBase;

struct TColumnSelection {
  int32_t Count = 0;          // selected concrete column members
  int32_t FirstLine = 0;      // the first of them (0: none)
  int32_t Section = 0;        // its cross-section index
  double Length = 0;          // its length (m)
  // The column section the members carry, those without one aside (0: none
  // carries one, or two carry different ones).
  int32_t ColumnSection = 0;
  bool ColumnSectionsDiffer = false;  // two of them carry different column sections
  // Two of them differ in cross-section, or in length by more than the
  // model's tolerance.
  bool Differ = false;
};

TColumnSelection CheckColumnSelection(const TKorvDataBase& model);

// Whether the model has a beam to select.
bool ModelHasBeams(const TKorvDataBase& model);
