// One 16-bit flag word per record of an owning table, same index: selection,
// saved selection, marks and the owner's own state bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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
  // Word i AND mask; 0 outside 1..Count.
  uint16_t GetFlags(int64_t i, uint16_t mask) const { return uint16_t(GetValue(i) & mask); }
  // An index past the end appends the record with the mask (SetFlags) or 0.
  // A word of the table is changed in place: this runs per record over the
  // largest tables.
  void SetFlags(int64_t i, uint16_t mask) {
    if (uint8_t* p = WordInPlace(i)) PutWord(p, uint16_t(WordAt(p) | mask));
    else SetFlagsBeyond(i, mask);
  }
  void ClearFlags(int64_t i, uint16_t mask) {
    if (uint8_t* p = WordInPlace(i)) PutWord(p, uint16_t(WordAt(p) & ~mask));
    else ClearFlagsBeyond(i, mask);
  }
  bool HasFlag(int64_t i, uint16_t mask) const { return (GetValue(i) & mask) != 0; }
  bool HasAllFlags(int64_t i, uint16_t mask) const { return (GetValue(i) & mask) == mask; }
  void SetFlagState(int64_t i, uint16_t mask, bool on) {
    if (on) SetFlags(i, mask);
    else ClearFlags(i, mask);
  }
  void SelectAll(bool on) { SetBitAll(kFlagsSelected, on); }
  void MarkAll(bool on) { SetBitAll(kFlagsMarked, on); }
  void SaveSelection() { CopyBit(kFlagsSelected, kFlagsSavedSelection); }
  void RestoreSelection() { CopyBit(kFlagsSavedSelection, kFlagsSelected); }
  // Both of the above with the marks, in one pass.
  void SaveSelectionAndMarks() { CopyBits(kFlagsSelected, kFlagsSavedSelection, kFlagsMarked, kFlagsSavedMark); }
  void RestoreSelectionAndMarks() { CopyBits(kFlagsSavedSelection, kFlagsSelected, kFlagsSavedMark, kFlagsMarked); }
  void SaveMarks() { CopyBit(kFlagsMarked, kFlagsSavedMark); }
  void RestoreMarks() { CopyBit(kFlagsSavedMark, kFlagsMarked); }
  // Count + 1 elements; element i is the selected state of record i, element
  // 0 stays false.
  void GetSelection(std::vector<bool>& selection) const;
  // Only an array of exactly Count + 1 elements changes anything.
  void SetSelection(const std::vector<bool>& selection);
  // The selected records among 1..count, highest first.
  std::unique_ptr<TSwapLong> SelectedList(int64_t count) const;
  // Selects every listed record that lies within 1..count.
  void SelectListed(const TSwapLong& list, int64_t count);
  int64_t SelectedCount() const { return CountWith(kFlagsSelected); }
  int64_t MarkedCount() const { return CountWith(kFlagsMarked); }
  bool AnySelected() const { return AnyWith(kFlagsSelected); }
  bool AnyMarked() const { return AnyWith(kFlagsMarked); }
  // Sets or clears the mask on every record.
  void SetBitAll(uint16_t mask, bool on);

 private:
  uint8_t* WordInPlace(int64_t i) { return i >= 1 && i <= Count() && !ReadOnly() ? GetRecordPtr(i) : nullptr; }
  static uint16_t WordAt(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  void PutWord(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, sizeof v);
    MarkDirty();
  }
  void SetFlagsBeyond(int64_t i, uint16_t mask);
  void ClearFlagsBeyond(int64_t i, uint16_t mask);
  void CopyBit(uint16_t from, uint16_t to);
  // Two bits copied in one pass over the flags.
  void CopyBits(uint16_t from1, uint16_t to1, uint16_t from2, uint16_t to2);
  int64_t CountWith(uint16_t mask) const;
  bool AnyWith(uint16_t mask) const;
};
