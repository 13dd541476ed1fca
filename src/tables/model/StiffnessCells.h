// What the spring and link tables share about their six stiffnesses: the
// units of their cells, the reading of a typed stiffness, and the records a
// checking pass of a paste would make, so that every cell of a pasted line
// is checked against the cells before it and the stiffnesses are tested
// whole when the line ends (a spreadsheet row "0 0 5 0 0 0" pasted over a
// spring of "5 0 0 0 0 0" passes, although its first cell alone would
// leave no stiffness).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ui/controls/SajatGrid.h"

class TMertekObj;

// Display units of the translational and the rotational stiffnesses, the
// forces and the moments; null before the program's units exist.
const TMertekObj* StiffnessUnit();
const TMertekObj* RotStiffnessUnit();
const TMertekObj* ElementForceUnit();
const TMertekObj* ElementMomentUnit();

// A typed stiffness in the internal unit. Refused (gfRefused) when it is no
// number (the number error box) or negative (the stiffness error box, shown
// when showBox); onSuccess otherwise.
TGridFrissites ReadTypedStiffness(const std::string& text, const TMertekObj* unit, bool showBox, float& value,
                                  TGridFrissites onSuccess);

// The box of stiffnesses that all became zero.
TGridFrissites RefuseZeroStiffness();

// The records of the line a checking pass is going through, by entity.
template <class R>
class TStiffnessPass {
 public:
  static bool IsCheckPass(uint8_t bulkState) { return bulkState == 2 || bulkState == 3; }
  // The record as the checked cells left it; stored is kept otherwise.
  void Seen(uint8_t bulkState, int64_t entity, R& stored) const {
    if (!IsCheckPass(bulkState)) return;
    if (const auto it = pending_.find(entity); it != pending_.end()) stored = it->second;
  }
  // A checked cell's record, kept for the rest of the line.
  void Keep(int64_t entity, const R& r) { pending_[entity] = r; }
  const std::map<int64_t, R>& Pending() const { return pending_; }
  void Clear() { pending_.clear(); }

 private:
  std::map<int64_t, R> pending_;
};
