#include "tables/results/ReinforcementRows.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kDocCheckNone = 198, kDocCheckPassed = 4, kDocCheckFailed = 5;
constexpr int32_t kStyleTopLine = -2, kStyleShadedBoldTop = -12, kStyleShadedBold = -11;
}  // namespace

void AddStatusMark(std::string& text, uint8_t status) {
  switch (status) {
    case 0:
      text += ' ';
      break;
    case kVasIgeCompressionX:
    case kVasIgeCompressionY:
      text += " (\xE2\x80\x93)";
      break;
    case kVasIgeFailedX:
    case kVasIgeFailedY:
      text = "???";
      break;
    default:
      break;
  }
}

TVasIgePointRec AsVasIgePoint(const TReinforcementPointRec& record) {
  TVasIgePointRec point;
  std::memcpy(&point, &record, sizeof point);
  return point;
}

TSwapVasIgeRec EmptyVasIgeRow() {
  TSwapVasIgeRec row;
  std::memset(&row, 0, sizeof row);
  return row;
}

void TakePointRecord(const TVasIgePointRec& point, TSwapVasIgeRec& row, bool clampLengths) {
  for (int32_t k = 0; k < kVasIgeComponents; ++k) {
    row.Value[k] = std::max(point.Value[k], 0.0f);
    row.Length[k] = clampLengths ? std::max(point.Length[k], 0.0f) : point.Length[k];
    row.Status[k] = point.Status[k];
  }
}

bool SamePointRecord(const TVasIgePointRec& a, const TVasIgePointRec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void FillLayerRows(const std::vector<int32_t>& elements, const std::function<int32_t(int32_t, int32_t)>& itemCount,
                   std::vector<TSwapTenyVasRec>& rows) {
  rows.clear();
  for (int32_t e : elements) {
    const int32_t top = std::max({0, itemCount(e, 3), itemCount(e, 4)});
    const int32_t bottom = std::max({0, itemCount(e, 1), itemCount(e, 2)});
    int32_t running = 0;
    for (int32_t i = 0; i < top; ++i) rows.push_back({e, ++running, 2, i});
    for (int32_t i = 0; i < bottom; ++i) rows.push_back({e, ++running, 1, i});
    if (running == 0) rows.push_back({e, 1, -1, 0});
  }
}

int32_t CheckStateTextId(int32_t state) {
  switch (state) {
    case 1:
      return kDocCheckPassed;
    case 2:
      return kDocCheckFailed;
    default:
      return kDocCheckNone;
  }
}

int32_t CheckStateStyle(int32_t state, bool firstRow) {
  if (state == 1) return firstRow ? kStyleTopLine : 0;
  return firstRow ? kStyleShadedBoldTop : kStyleShadedBold;
}
