// The records of a view's result value buffers and the bounded reads the
// result drawings use on them: per line a run of (position, value) points
// with its two end-label flags, per surface element nine values in
// result-point order (corner 1, edge 1, corner 2, ..., the centre after the
// last edge), per node one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/stores/KvTyp01.h"

#pragma pack(push, 1)
// Index entry of a line's run in LineValues.
struct TLineValueEntry {
  int32_t First;       // first data record, from 1
  uint8_t Count;       // points of the run
  uint8_t StartLabel;  // 1: label the value at the first point
  uint8_t EndLabel;    // 1: label the value at the last point
};
// One point of a line's run: distance from the element's start end, value.
struct TLineValuePoint {
  float Position;
  float Value;
};
#pragma pack(pop)
static_assert(sizeof(TLineValueEntry) == 7);
static_assert(offsetof(TLineValueEntry, StartLabel) == 5);
static_assert(sizeof(TLineValuePoint) == 8);

// The most points a run's count byte holds.
constexpr size_t kLineValueMaxPoints = 255;

// Entry (layer x line count + line) of the line buffer; false and zeros
// outside the buffer.
bool ReadLineEntry(const TVonRajzPufObj& buffer, int64_t entry, TLineValueEntry& e);
// The points of an entry, at most `limit` of them and never past the data
// store: a drawing that takes fewer points than the count byte allows
// passes its own limit. The number read.
size_t ReadLinePoints(const TVonRajzPufObj& buffer, int64_t entry, std::vector<TLineValuePoint>& points,
                      size_t limit = kLineValueMaxPoints);
// The nine values of a surface record (layer x surface count + surface);
// false and zeros outside the buffer.
bool ReadSurfaceValues(const TFelRajzPufObj& buffer, int64_t record, float (&values)[9]);
// The label flags of a surface record (one per result point); false and
// zeros outside the buffer.
bool ReadSurfaceExtremes(const TFelSzelsoPufObj& buffer, int64_t record, uint8_t (&flags)[9]);
