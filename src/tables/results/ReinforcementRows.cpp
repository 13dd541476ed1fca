#include "tables/results/ReinforcementRows.h"

#include <algorithm>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"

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

std::vector<TVasIgeCaseRow> VasIgeCaseRows(const std::vector<TVasIgeChainEntry>& chain) {
  std::vector<TVasIgeCaseRow> rows;
  int32_t first = -1;
  bool agree = true;
  for (size_t i = 0; i < chain.size(); ++i) {
    if (!chain[i].HasParams) continue;
    if (first < 0) first = int32_t(i);
    else if (!SamePointRecord(chain[size_t(first)].Record, chain[i].Record)) agree = false;
  }
  if (first < 0) return rows;
  if (agree) {
    rows.push_back({chain.size() > 1 ? -1 : chain[size_t(first)].Element, first});
    return rows;
  }
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i].HasParams) rows.push_back({chain[i].Element, int32_t(i)});
  return rows;
}

bool ReadVasIgeEntry(TKorvDataBase& db, uint8_t pointKind, int32_t target, int32_t element, uint8_t resultSet,
                     uint8_t caseKind, int32_t caseNo, int32_t component, TVasIgeChainEntry& entry,
                     std::string* caseName) {
  entry = TVasIgeChainEntry{};
  if (caseName) caseName->clear();
  entry.Element = element;
  if (element < 1 || element > db.Surfaces().Count()) return false;
  TReinforcementParamRec params{};
  db.Surfaces().Params().GetParams(element, params);
  entry.HasParams = params.Defined != 0;
  if (!entry.HasParams) return true;
  TAzonositasRec q{};
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  TReinforcementPointRec record{};
  std::string name;
  db.GetSurfaceReinforcement(q, resultSet, caseKind, caseNo, component, record, name);
  entry.Record = AsVasIgePoint(record);
  if (caseName) *caseName = name;
  return true;
}

int32_t VasIgeCaptionId(int32_t k, bool membranesOnly) {
  if (k == 1 || k == 2) return (membranesOnly ? 149 : 137) + k - 1;
  if (k == 3 || k == 4) return 137 + k - 1;
  if (k >= 5 && k <= 8) return 151 + k - 5;
  return 0;
}

int32_t VasIgeHintId(int32_t k, bool membranesOnly) {
  if (k == 1 || k == 2) return (membranesOnly ? 3655 : 3651) + k - 1;
  if (k == 3 || k == 4) return 3651 + k - 1;
  if (k >= 5 && k <= 8) return 3688 + k - 5;
  return 0;
}

namespace {
std::vector<int32_t> Counting(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t i = from; i <= to; ++i) v.push_back(i);
  return v;
}
std::vector<int32_t> Joined(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

std::vector<int32_t> VasIgeRestoreMap(uint8_t family, bool dutch) {
  // Slots: point, component, side, case, element, the values, critical combination.
  const int32_t last = dutch ? 13 : 9;
  switch (family) {
    case 0:  // case: point, element, the four (eight) values
      return Joined({0, -1, -1, -1}, Counting(1, last - 4));
    case 1:
      return Counting(0, last - 1);
    default:
      return Joined({0, 1, 2, -1}, Counting(3, last - 1));
  }
}

std::vector<int32_t> VasIgeStoreMap(uint8_t family, bool dutch) {
  const int32_t last = dutch ? 13 : 9;
  switch (family) {
    case 0:
      return Joined({0}, Counting(4, last - 1));
    case 1:
      return Counting(0, last - 1);
    default:
      return Joined({0, 1, 2}, Counting(4, last));
  }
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
