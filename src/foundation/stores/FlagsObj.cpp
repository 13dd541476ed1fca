#include "foundation/stores/FlagsObj.h"

uint16_t DefaultNewRecordFlags = 0;

void TFlagsObj::SetFlags(int64_t i, uint16_t mask) {
  if (i < 1) return;
  if (i > Count()) {
    while (Count() < i - 1) Add(0);
    Add(mask);
    return;
  }
  SetValue(i, uint16_t(GetValue(i) | mask));
}

void TFlagsObj::ClearFlags(int64_t i, uint16_t mask) {
  if (i < 1) return;
  if (i > Count()) {
    while (Count() < i) Add(0);
    return;
  }
  SetValue(i, uint16_t(GetValue(i) & ~mask));
}

void TFlagsObj::SelectAll(bool on) {
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint16_t v = GetValue(i);
    SetValue(i, on ? uint16_t(v | kFlagsSelected) : uint16_t(v & ~kFlagsSelected));
  }
}

int64_t TFlagsObj::SelectedCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetValue(i) & kFlagsSelected) ++n;
  return n;
}

void TFlagsObj::CopyBit(uint16_t from, uint16_t to) {
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint16_t v = GetValue(i);
    SetValue(i, (v & from) ? uint16_t(v | to) : uint16_t(v & ~to));
  }
}
