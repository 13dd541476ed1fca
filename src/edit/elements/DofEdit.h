// What the degrees-of-freedom tool does to the model, apart from its
// dialog: the freedom codes of the selected nodes and of the lines selected
// in the second flag table (ribs and edge lines, which pass their code on to
// the nodes meshed on them) folded into one code text, the prescribed
// displacements folded per degree of freedom, the preset codes, and the
// apply step. Everything here runs without a display.
//
// A code text has one character per degree of freedom in the order ex, ey,
// ez, qx, qy, qz: "1" constrained, "0" free, "2" the entities differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "edit/elements/BarElementEdit.h"

class TKorvDataBase;

constexpr int32_t kDofCount = 6;
// The code summary before any entity was seen.
inline const std::string kNoDofCode = "------";

// "1" for each set bit k (from the left), "0" otherwise.
std::string DofCodeText(uint8_t bits);
// Bit k for each "1" at position k; other characters give no bit.
uint8_t DofCodeBits(const std::string& code);
// Folds an entity's code into the summary: "------" takes the code, any
// other character that differs from the code's becomes "2".
void MergeDofCode(std::string& summary, const std::string& code);

// The preset list: 24 codes; items 18 and above merge, the others overwrite.
constexpr int32_t kDofPresetCount = 24;
const std::string& DofPresetCode(int32_t item);
bool DofPresetMerges(int32_t item);
// Items that begin a group of the list (drawn with a separator above).
bool DofPresetStartsGroup(int32_t item);

struct TDofSurvey {
  int32_t Nodes = 0;  // selected nodes
  int32_t Lines = 0;  // lines selected in the second flag table
  std::string Code = kNoDofCode;
  // Per degree of freedom: the common prescribed value, its state (-2 none
  // seen, 0 common, -1 the entities differ; the value keeps the first seen).
  std::array<float, kDofCount> Prescribed{};
  std::array<int32_t, kDofCount> State{-2, -2, -2, -2, -2, -2};
  int32_t Count() const { return Nodes + Lines; }
};
TDofSurvey SurveyDofSelection(const TKorvDataBase& db);

// The dialog as the apply step reads it.
struct TDofValues {
  std::string Code = "000000";  // the code being edited
  uint8_t ChangeMask = 0x3F;    // bit k: degree of freedom k may change
  bool Merge = false;           // merge adds constraints only; overwrite sets and clears
  bool ValuesChanged = false;   // the prescribed values were edited
  std::array<float, kDofCount> Prescribed{};
  // Per degree of freedom: each entity keeps its own prescribed value.
  std::array<bool, kDofCount> ValueLeft{};
};

// The entity's code after the dialog's: ticked degrees shown "1" become
// constrained; ticked ones shown "0" become free when overwriting; a degree
// shown "2" (the entities differ) and every unticked one keep their state.
uint8_t AppliedDofMask(uint8_t present, const TDofValues& v);

// Writes the codes and prescribed values of the selected nodes, then of the
// lines selected in the second flag table; a prescribed value of a degree
// that ends free is 0. The summary is the new code's text, with "%dx " for
// more than one entity.
TElementApplyResult ApplyDofValues(TKorvDataBase& db, const TDofValues& v);

// A node (kind 0) or line (kind 1) as the pick-up shows it: its code
// limited to the ticked degrees, and its prescribed values. False for
// another kind or an index outside the table.
bool PickedDofState(const TKorvDataBase& db, uint8_t kind, int32_t index, uint8_t changeMask, std::string& code,
                    std::array<float, kDofCount>& prescribed);
