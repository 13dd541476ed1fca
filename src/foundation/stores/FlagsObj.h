// One 16-bit flag word per record of an owning table, same index: selection,
// saved selection, marks and the owner's own state bits.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

constexpr uint16_t kFlagsSelected = 0x8000;
constexpr uint16_t kFlagsSavedSelection = 0x4000;
constexpr uint16_t kFlagsMarked = 0x1000;
constexpr uint16_t kFlagsSavedMark = 0x0800;

// The flag word every table appends for a new record.
extern uint16_t DefaultNewRecordFlags;

class TFlagsObj : public TSwapWord {
 public:
  // In memory, never swapped.
  int64_t AddZero() { return Add(0); }
  // An index past the end appends the record with the mask (SetFlags) or 0.
  void SetFlags(int64_t i, uint16_t mask);
  void ClearFlags(int64_t i, uint16_t mask);
  bool HasFlag(int64_t i, uint16_t mask) const { return (GetValue(i) & mask) != 0; }
  void SetFlagState(int64_t i, uint16_t mask, bool on) {
    if (on) SetFlags(i, mask);
    else ClearFlags(i, mask);
  }
  void SelectAll(bool on);
  void SaveSelection() { CopyBit(kFlagsSelected, kFlagsSavedSelection); }
  void RestoreSelection() { CopyBit(kFlagsSavedSelection, kFlagsSelected); }
  int64_t SelectedCount() const;

 private:
  void CopyBit(uint16_t from, uint16_t to);
};
