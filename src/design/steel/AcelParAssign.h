// The model side of the steel design parameter tool: the value lists of the
// dialog's controls, what the members of the selected bars have in common
// (the values the dialog starts from), and the replacing of those members
// by one new member per chain with the dialog's record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/AcelParamRules.h"
#include "design/steel/SteelChains.h"
#include "loads/data/CodeRecords.h"

class TKorvDataBase;

// Merge states: no member gave a value (-2), the members differ (-1).
constexpr int32_t kAcParUnset = -2, kAcParMixed = -1;

// What the members of the selected bars have in common.
struct TAcParMerged {
  std::array<double, acpar::kControls + 1> Value{};  // 1-based
  std::array<int32_t, acpar::kControls + 1> State{};  // kAcParUnset, kAcParMixed or 0
  int32_t Web = kAcParUnset, Grouping = kAcParUnset, BracedY = kAcParUnset, BracedZ = kAcParUnset,
          Torsion = kAcParUnset;
  bool NoMember = true;  // none of the selected bars belongs to a member
  std::vector<double> HalfHeights;  // half the overall height of each selected bar's section, each once

  TAcParMerged() { State.fill(kAcParUnset); }
};

// Per control 1 .. n: the distinct values of its record double over every
// parameter record of the model, rounded to single precision, ascending
// (entry 0 unused).
std::vector<std::vector<double>> AcParValueLists(const TKorvDataBase& db, int32_t n);

// Folds one record into the merged values (controls 1 .. n).
void AcParFold(TAcParMerged& m, const TSteelParamBytes& r, int32_t n);
// Merges the members of the selected trusses, beams and ribs (each member
// once) and collects half the overall heights of their sections.
TAcParMerged MergeSelectedAcelPar(const TKorvDataBase& db, int32_t n);
// For the codes that take the load height from the section (0, 2 and 8):
// +v and -v of every half height join the za list.
void AddLoadHeights(std::vector<double>& zaList, const std::vector<double>& halfHeights, int32_t codeId);

// The entry of a value list that lies within a relative 1E-5 of x; -1 when
// none does.
int32_t AcParFindValue(const std::vector<double>& list, double x);

// The dialog's form from the merged values: a mixed control stays empty, a
// common value shows as the list's entry near it.
TAcParForm AcParFormOfMerged(int32_t codeId, const TAcParMerged& m,
                             const std::vector<std::vector<double>>& lists);
// The torsion index handed to the dialog: unset or outside -1 .. 2 as 2.
int32_t AcParTorsionForDialog(int32_t merged);

struct TAcParApplied {
  int32_t Members = 0;
  std::string Description;  // appended to the undo step's name
};

// Deletes the members of the selected bars (their other bars belong to no
// member afterwards), then adds one member per chain with the record and
// names it in each of its lines.
TAcParApplied ApplyAcelParams(TKorvDataBase& db, const TSteelParamBytes& r, const TSteelChains& chains);
// The description of the record for count new members: "%dx %s" when more
// than one.
std::string AcParDescription(const std::string& recordText, int32_t count);
