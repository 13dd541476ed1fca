#include "foundation/stores/FlagsObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

uint16_t DefaultNewRecordFlags = 0;

void TFlagsObj::SetFlagsBeyond(int64_t i, uint16_t mask) {
  if (i < 1) return;
  if (i > Count()) {
    while (Count() < i - 1) Add(0);
    Add(mask);
    return;
  }
  SetValue(i, uint16_t(GetValue(i) | mask));
}

void TFlagsObj::ClearFlagsBeyond(int64_t i, uint16_t mask) {
  if (i < 1) return;
  if (i > Count()) {
    while (Count() < i) Add(0);
    return;
  }
  SetValue(i, uint16_t(GetValue(i) & ~mask));
}

void TFlagsObj::SetBitAll(uint16_t mask, bool on) {
  if (inMemory_ && typed_) {
    // Read before writing, four words at a time: clearing a selection that
    // is empty already (the usual case on a large model) touches no page.
    constexpr uint64_t kSpread = 0x0001000100010001ull;
    const uint16_t want = on ? mask : 0;
    const uint64_t mask4 = mask * kSpread, want4 = want * kSpread;
    constexpr int64_t kBlock = 512;
    int64_t k = 0;
    for (; k + kBlock <= count_; k += kBlock) {
      uint64_t differ = 0;
      for (int64_t j = k; j < k + kBlock; j += 4) {
        uint64_t w;
        std::memcpy(&w, typed_ + j, sizeof w);
        differ |= (w ^ want4) & mask4;
      }
      if (differ != 0) break;
    }
    if (k + kBlock > count_) {
      while (k < count_ && (typed_[k] & mask) == want) ++k;
      if (k == count_) return;
    }
    for (; k < count_; ++k) typed_[k] = on ? uint16_t(typed_[k] | mask) : uint16_t(typed_[k] & ~mask);
    MarkDirty();
    return;
  }
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint16_t v = GetValue(i);
    SetValue(i, on ? uint16_t(v | mask) : uint16_t(v & ~mask));
  }
}

std::unique_ptr<TSwapLong> TFlagsObj::SelectedList(int64_t count) const {
  auto list = std::make_unique<TSwapLong>();
  list->Create();
  for (int64_t i = count; i >= 1; --i)
    if (HasFlag(i, kFlagsSelected)) list->Add(int32_t(i));
  return list;
}

void TFlagsObj::SelectListed(const TSwapLong& list, int64_t count) {
  for (int64_t k = 1; k <= list.Count(); ++k) {
    const int32_t i = list.GetValue(k);
    if (i >= 1 && i <= count) SetFlags(i, kFlagsSelected);
  }
}

void TFlagsObj::GetSelection(std::vector<bool>& selection) const {
  selection.assign(size_t(Count() + 1), false);
  for (int64_t i = 1; i <= Count(); ++i) selection[size_t(i)] = (GetValue(i) & kFlagsSelected) != 0;
}

void TFlagsObj::SetSelection(const std::vector<bool>& selection) {
  if (int64_t(selection.size()) != Count() + 1) return;
  for (int64_t i = 1; i <= Count(); ++i) SetFlagState(i, kFlagsSelected, selection[size_t(i)]);
}

int64_t TFlagsObj::CountWith(uint16_t mask) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetValue(i) & mask) ++n;
  return n;
}

bool TFlagsObj::AnyWith(uint16_t mask) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetValue(i) & mask) return true;
  return false;
}

void TFlagsObj::CopyBit(uint16_t from, uint16_t to) { CopyBits(from, to, 0, 0); }

void TFlagsObj::CopyBits(uint16_t from1, uint16_t to1, uint16_t from2, uint16_t to2) {
  // In runs: a pick saves and restores the selection of every table, which
  // must stay quick on models of millions of entities.
  const uint16_t keep = uint16_t(~(to1 | to2));
  // Branch-free, so that the loops run through the words at memory speed.
  auto copied = [=](uint16_t v) {
    return uint16_t((v & keep) | ((v & from1) ? to1 : 0) | ((v & from2) ? to2 : 0));
  };
  if (inMemory_ && typed_ && !ReadOnly()) {
    // In place, and a block of words is written only when a word of it
    // changes: with nothing selected or marked (the usual case on a large
    // model) the pass only reads. Whole blocks have a fixed length, which
    // lets the compiler run the check on vectors.
    constexpr int64_t kBlock = 512;
    bool changed = false;
    int64_t first = 0;
    for (; first + kBlock <= count_; first += kBlock) {
      uint16_t* w = typed_ + first;
      uint16_t differ = 0;
      for (int64_t k = 0; k < kBlock; ++k) differ |= uint16_t(copied(w[k]) ^ w[k]);
      if (differ == 0) continue;
      for (int64_t k = 0; k < kBlock; ++k) w[k] = copied(w[k]);
      changed = true;
    }
    for (int64_t k = first; k < count_; ++k) {
      const uint16_t v = copied(typed_[k]);
      if (v == typed_[k]) continue;
      typed_[k] = v;
      changed = true;
    }
    if (changed) MarkDirty();
    return;
  }
  constexpr int64_t kRun = 16384;
  std::vector<uint16_t> run(size_t(std::min<int64_t>(kRun, std::max<int64_t>(Count(), 0))));
  for (int64_t first = 1; first <= Count(); first += kRun) {
    const int64_t n = std::min(kRun, Count() - first + 1);
    GetRange(first, n, run.data());
    uint16_t* w = run.data();
    for (int64_t k = 0; k < n; ++k) w[k] = copied(w[k]);
    PutRange(first, n, run.data());
  }
}
