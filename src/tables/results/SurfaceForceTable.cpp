#include "tables/results/SurfaceForceTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SurfacePointRows.h"

namespace {

constexpr uint16_t kSurfaceForceLayoutId = 26;
constexpr int32_t kFirstSurfaceForceId = 18;
// Document texts: the point column, the component, side, case and
// combination columns, the element column, the component names (slot 1 at
// 51).
constexpr int32_t kSurfaceForcePointCol = 504, kSurfaceForceComponentCol = 640, kSurfaceForceSideCol = 641;
constexpr int32_t kSurfaceForceCaseCol = 642, kSurfaceForceCombinationCol = 643, kSurfaceForceElementCol = 48460;
constexpr int32_t kSurfaceForceNameBase = 50;
// Program texts: row label of a point, hints of the point, component, side,
// case, combination, element and value columns, the extreme rows' labels.
constexpr int32_t kSurfaceForceRowLabel = 2217, kSurfaceForcePointHint = 48461, kSurfaceForceElementHint = 48462;
constexpr int32_t kSurfaceForceValueHint = 48463, kSurfaceForceComponentHint = 3559, kSurfaceForceSideHint = 3560;
constexpr int32_t kSurfaceForceCaseHint = 3561, kSurfaceForceCombinationHint = 3562;
constexpr int32_t kSurfaceForceMinimumOf = 3556, kSurfaceForceMaximumOf = 3557, kSurfaceForceOf = 3558;
// Cell style marks.
constexpr int32_t kMarkBold = -14, kMarkFirstExtreme = -12, kMarkFurtherExtreme = -11, kMarkTopLine = -2;

// What a slot measures: 0 force per length, 1 moment per length, 2 angle.
constexpr uint8_t kSlotQuantity[kSurfaceForceCount] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2, 1, 1, 2, 0, 0, 1, 1};

const TMertekObj* SlotUnit(int32_t slot) {
  if (slot < 1 || slot > kSurfaceForceCount) return nullptr;
  switch (kSlotQuantity[slot - 1]) {
    case 0: return GetQuantityObject(ResultLineForceQty);
    case 1: return GetQuantityObject(ResultLineMomentQty);
    default: return GetQuantityObject(AngleQty);
  }
}

// Columns shown for a model of membranes only or of plates only, per set.
const char* ColumnMask(uint8_t family, uint8_t kinds) {
  if (kinds == 1) {
    switch (family) {
      case rfCase: return "11111......111...11..";
      case rfEnvelope: return "11111111......111...11..";
      default: return "1111111......111...11..1";
    }
  }
  switch (family) {
    case rfCase: return "11...111111...111..11";
    case rfEnvelope: return "11111...111111...111..11";
    default: return "1111...111111...111..111";
  }
}

std::string MarkText(int32_t code) { return ResultCellMark(code); }

}  // namespace

// ---- Cache ----------------------------------------------------------------------------------

TSwapFIge::TSwapFIge(int64_t expectedRows) {
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TFIgeRec)), int32_t(page));
}

TFIgeRec TSwapFIge::Record(int64_t i) const {
  TFIgeRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

int64_t TSwapFIge::FindPoint(int32_t number) const {
  if (number <= 0) return 0;
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t point = 0;
    std::memcpy(&point, GetRecordPtr(i) + offsetof(TFIgeRec, Point), sizeof point);
    if (point == number) return i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TFIgeGrid::TFIgeGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEFGrid(AOwner, database) {
  SelectionKinds = 23;
  ResultQuery = EmptyHit();
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < kSurfaceForceCount; ++k) ids.push_back(kFirstSurfaceForceId + k);
  SetComponents(ids);
  SetDisplayIds({18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
}

TFIgeGrid::~TFIgeGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TFIgeGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TFIgeGrid::ShowCacheRows() {
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

std::string TFIgeGrid::GetComponentName(int32_t slot) {
  if (slot < 1 || slot > kSurfaceForceCount) return std::string();
  return DocumentText(kSurfaceForceNameBase + slot);
}

void TFIgeGrid::QueryForces(uint8_t pointKind, int32_t target, int32_t element, uint8_t caseKind, int32_t caseNo,
                            int32_t component, float (&values)[kSurfaceForceCount], std::string& name) {
  std::memset(values, 0, sizeof values);
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TAzonositasRec q = ResultQuery;
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  // Zero-filled first, so that only the values the store writes count.
  TSurfaceNodeRec record;
  std::memset(&record, 0, sizeof record);
  db->GetSurfaceForces(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, false, name);
  static_assert(sizeof record == sizeof values);
  std::memcpy(values, &record, sizeof values);
}

TFIgeGrid::TPointRef TFIgeGrid::PointOfRow(int64_t row) const {
  TPointRef p{0, 0, 0};
  if (!RowStore || row < 1 || row > RowStore->Count()) return p;
  p.Number = RowStore->GetValue(row);
  if (row <= SurfaceCount) {
    p.Target = p.Number;
    return p;
  }
  p.Kind = 1;
  const int64_t extra = row - SurfaceCount;
  p.Target = NodeRows && extra <= NodeRows->Count() ? NodeRows->GetValue(extra) : 0;
  return p;
}

std::vector<int32_t> TFIgeGrid::PointElements(const TPointRef& p) const {
  TChainFile* chain = p.Kind == 0 ? NodeSurfaces.get() : LineSurfaces.get();
  if (!chain || p.Target < 1 || p.Target > chain->Count()) return {};
  return chain->ChainValues(p.Target);
}

// ---- Rows ------------------------------------------------------------------------------------

void TFIgeGrid::RefreshRows() {
  BuildSurfaceResultRows();
  SavedStartMode = StartMode;
}

void TFIgeGrid::LoadRows() {
  // The surface starting set chosen anew lists other points.
  if (RelistForChosenStartingSet(*this, frmTulSzFE)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

void TFIgeGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kSurfaceForceCount, int32_t(sizeof(TFIgeRec)));
        cache_ = std::make_unique<TSwapFIge>(2 * rows + 2 * int64_t(SurfaceCount) + 63);
        names_.clear();
        const std::array<bool, kSurfaceForceCount> all = [] {
          std::array<bool, kSurfaceForceCount> a{};
          a.fill(true);
          return a;
        }();
        TResultFillProgress progress(rows);
        std::vector<float> values;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          if (elements.empty()) continue;
          values.assign(elements.size() * size_t(kSurfaceForceCount), 0.0f);
          for (size_t i = 0; i < elements.size(); ++i) {
            float v[kSurfaceForceCount];
            std::string name;
            QueryForces(p.Kind, p.Target, elements[i], 0, CaseId, 1, v, name);
            std::memcpy(values.data() + i * kSurfaceForceCount, v, sizeof v);
          }
          for (const TPointRow& row : PointCaseRows(elements, values, kSurfaceForceCount)) {
            TFIgeRec rec{};
            rec.Point = p.Number;
            rec.Element = row.Element;
            rec.Position = row.Position;
            std::memcpy(rec.Values, values.data() + size_t(row.Source) * kSurfaceForceCount, sizeof rec.Values);
            if (ListMode != 1) cache_->Append(&rec);
            minMax->AddMasked(p.Target, p.Number, &rec, all.data(), rec.Values, 0, 0, 0);
          }
        }
        CloseResultFill<TFIgeRec>(*this, *minMax, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

void TFIgeGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> minMax = MakeResultMinMax(kSurfaceForceCount, int32_t(sizeof(TFIgeRec)));
        std::vector<int32_t> asked;
        for (int32_t k = 0; k < kSurfaceForceCount; ++k)
          if (size_t(k) < MinMaxFlags.size() && MinMaxFlags[size_t(k)]) asked.push_back(k + 1);
        const int64_t b = int64_t(asked.size());
        cache_ = std::make_unique<TSwapFIge>(rows * (2 * b + 1) + 3 * b + 1);
        names_.clear();
        const uint8_t sideKind = envelope ? 1 : 4;
        TResultFillProgress progress(rows);
        int32_t n = 0;
        std::vector<float> own;
        std::vector<std::array<float, kSurfaceForceCount>> records;
        std::vector<std::string> scratch;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const TPointRef p = PointOfRow(r);
          const std::vector<int32_t> elements = PointElements(p);
          if (elements.empty()) continue;
          for (const int32_t slot : asked) {
            std::array<bool, kSurfaceForceCount> mask{};
            mask[size_t(slot - 1)] = true;
            for (uint8_t side = 0; side <= 1; ++side) {
              records.assign(elements.size(), {});
              scratch.assign(elements.size(), std::string());
              own.assign(elements.size(), 0.0f);
              for (size_t i = 0; i < elements.size(); ++i) {
                float v[kSurfaceForceCount];
                QueryForces(p.Kind, p.Target, elements[i], uint8_t(sideKind + side), side + 1,
                            ComponentIds[size_t(slot - 1)], v, scratch[i]);
                std::memcpy(records[i].data(), v, sizeof v);
                own[i] = v[slot - 1];
              }
              const TPointExtreme winner = PointExtreme(own, side);
              const size_t at = winner.Position < 0 ? 0 : size_t(winner.Position);
              TFIgeRec rec{};
              rec.Serial = ++n;
              rec.Point = p.Number;
              rec.Element = elements[at];
              rec.Position = int32_t(at);
              std::memcpy(rec.Values, records[at].data(), sizeof rec.Values);
              rec.Code = winner.Ambiguous ? -slot : slot;
              rec.Side = side;
              rec.Rank = -1;
              if (ListMode != 1) cache_->Append(&rec);
              names_.push_back(scratch[at]);
              minMax->AddMasked(p.Target, p.Number, &rec, mask.data(), rec.Values, 0, 0, 0);
            }
          }
          if (r < rows && !asked.empty()) {
            TFIgeRec separator{};
            separator.Serial = ++n;
            separator.Point = -1;
            names_.emplace_back();
            if (ListMode != 1) cache_->Append(&separator);
          }
        }
        CloseResultFill<TFIgeRec>(*this, *minMax, *cache_, n + 1, &names_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TFIgeRec TFIgeGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TFIgeRec{}; }

uint8_t TFIgeGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TFIgeRec r = cache_->Record(row);
  if (r.Point == -1) return rkSeparator;
  if (r.Point == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

int32_t TFIgeGrid::FirstValueColumn() const {
  switch (ResultFamily(CaseMode)) {
    case rfCase: return 2;
    case rfEnvelope: return 5;
    default: return 4;
  }
}

int32_t TFIgeGrid::ColumnSlot(int32_t col) const {
  const int32_t slot = col - FirstValueColumn() + 1;
  return slot >= 1 && slot <= kSurfaceForceCount ? slot : 0;
}

bool TFIgeGrid::IsFirstRowOfPoint(int32_t row, const TFIgeRec& r) const {
  return row <= 1 || !cache_ || row > cache_->Count() || RowRecord(row - 1).Point != r.Point;
}

void TFIgeGrid::CommonCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty) return;
  const TFIgeRec r = RowRecord(row);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  const int32_t slot = ColumnSlot(col);
  const bool extremeRow = kind == rkMinMax;
  if (slot > 0) {
    const float v = r.Values[slot - 1];
    if (extremeRow) {
      if (slot == own) {
        text = ResultValueText(SlotUnit(slot), v) + MarkText(r.Rank == 1 ? kMarkFirstExtreme : kMarkFurtherExtreme);
        return;
      }
      text = r.Code < 0 ? std::string("*") : ResultValueText(SlotUnit(slot), v);
      if (r.Side == 0 && r.Rank == 1) text += MarkText(kMarkTopLine);
      return;
    }
    if (family != rfCase && slot != own && r.Code < 0) {
      text = "*";
      return;
    }
    text = ResultValueText(SlotUnit(slot), v);
    if (family != rfCase && slot == own) text += MarkText(kMarkBold);
    return;
  }
  const bool caseSet = family == rfCase;
  const int32_t elementColumn = caseSet ? 1 : family == rfEnvelope ? 4 : 3;
  if (col == 0) {
    const bool shown = caseSet ? (extremeRow || r.Position <= 0) : (extremeRow || IsFirstRowOfPoint(row, r));
    if (shown && r.Point > 0) text = std::to_string(r.Point);
  } else if (col == elementColumn) {
    if (r.Element <= 0) {
      text = "*";
    } else if (const TKorvDataBase* db = DataBase()) {
      text = SupportSurfaceNumberText(*db, r.Element);
    }
  } else if (!caseSet && col == 1) {
    if (r.Side == 0 && r.Rank < 2) text = GetComponentName(own);
  } else if (!caseSet && col == 2) {
    GetMinMaxLabel(r.Side, text);
  } else if (!caseSet && col == (family == rfEnvelope ? 3 : 23)) {
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else {
    return;
  }
  if (extremeRow) {
    if (r.Code < 0 && slot > 0) text = "*";
    if (r.Side == 0 && r.Rank == 1) text += MarkText(kMarkTopLine);
  }
}

void TFIgeGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TFIgeGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TFIgeGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CommonCellText(row, col, text); }

void TFIgeGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TFIgeRec r = RowRecord(row);
  if (kind == rkMinMax) {
    const int32_t own = r.Code < 0 ? -r.Code : r.Code;
    text = "(" + ProgramText(r.Side == 0 ? kSurfaceForceMinimumOf : kSurfaceForceMaximumOf) + " " +
           Format(ProgramText(kSurfaceForceOf), GetComponentName(own)) + ")";
    return;
  }
  if (r.Point > 0) text = Format(ProgramText(kSurfaceForceRowLabel), r.Point);
  if (r.Element > 0) {
    std::string type;
    GetSurfaceTypeText(r.Element, type);
    if (!type.empty()) text = Format("%s (%s)", text, type);
  }
}

bool TFIgeGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  if (ResultFamily(CaseMode) != rfCritical || LogicalColumn(column) != ColumnCount() - 1 ||
      GetRowKind(row) == rkEmpty)
    return false;
  std::string label;
  GetRowTitle(row, label);
  const TFIgeRec r = RowRecord(row);
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kSurfaceForceCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TFIgeGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindPoint(number) : 0;
  if (at < 1) return;
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

void TFIgeGrid::GetSurfaceKinds() {
  TKVEFGrid::GetSurfaceKinds();
  if (SurfaceKindMask == 1) {
    if (FirstUse) SetMinMaxFlagsText("111............11..");
    SetComponentFlagsText("111......111...11..");
  } else if (SurfaceKindMask == 2) {
    if (FirstUse) SetMinMaxFlagsText("...111..1........11");
    SetComponentFlagsText("...111111...111..11");
  } else if (FirstUse) {
    SetMinMaxFlagsText("111111..1......11..");
  }
  FirstUse = false;
}

// ---- Columns and layout --------------------------------------------------------------------

std::vector<int32_t> TFIgeGrid::StoreMap() const {
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map.push_back(0);
      for (int32_t s = 4; s <= 23; ++s) map.push_back(s);
      return map;
    case rfEnvelope:
      for (int32_t s = 0; s <= 23; ++s) map.push_back(s);
      return map;
    default:
      map = {0, 1, 2};
      for (int32_t s = 4; s <= 24; ++s) map.push_back(s);
      return map;
  }
}

std::vector<int32_t> TFIgeGrid::RestoreMap() const {
  std::vector<int32_t> map;
  switch (ResultFamily(CaseMode)) {
    case rfCase:
      map = {0, -1, -1, -1};
      for (int32_t c = 1; c <= 20; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    case rfEnvelope:
      for (int32_t c = 0; c <= 23; ++c) map.push_back(c);
      map.push_back(-1);
      return map;
    default:
      map = {0, 1, 2, -1};
      for (int32_t c = 3; c <= 23; ++c) map.push_back(c);
      return map;
  }
}

void TFIgeGrid::RestoreColumnLayout() { RestoreColumnLayoutMapped(RestoreMap()); }

void TFIgeGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TFIgeGrid::SetupColumns() {
  BeginResultColumns(*this, kSurfaceForceLayoutId, kLayoutSlots, kSurfaceForceRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = FirstValueColumn();
  KeyColumns = first;
  SetColumnCount(family == rfCase ? 21 : 24);
  SetColumn(0, true, false, okInteger, 5, 0, 1, DocumentText(kSurfaceForcePointCol),
            ProgramText(kSurfaceForcePointHint), -1);
  const int32_t elementColumn = family == rfCase ? 1 : family == rfEnvelope ? 4 : 3;
  if (family != rfCase) {
    SetColumn(1, true, false, okText, 3, 0, 1, DocumentText(kSurfaceForceComponentCol),
              ProgramText(kSurfaceForceComponentHint), -1);
    SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kSurfaceForceSideCol), ProgramText(kSurfaceForceSideHint),
              -1);
  }
  if (family == rfEnvelope)
    SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kSurfaceForceCaseCol), ProgramText(kSurfaceForceCaseHint),
              -1);
  SetColumn(elementColumn, true, false, okText, 8, 0, 0, DocumentText(kSurfaceForceElementCol),
            ProgramText(kSurfaceForceElementHint), -1);
  for (int32_t slot = 1; slot <= kSurfaceForceCount; ++slot) {
    const bool angle = kSlotQuantity[slot - 1] == 2;
    const std::string name = GetComponentName(slot);
    SetColumn(first + slot - 1, true, false, okFloat, angle ? 6 : 8, 2, 1, ResultValueCaption(name, SlotUnit(slot)),
              Format(ProgramText(kSurfaceForceValueHint), name), -1);
  }
  if (family == rfCritical)
    SetColumn(23, true, false, okText, 20, 0, 0, DocumentText(kSurfaceForceCombinationCol),
              ProgramText(kSurfaceForceCombinationHint), -1);
  UpdateVisibleColumns(true);
  if (SurfaceKindMask == 1 || SurfaceKindMask == 2) SetColumnVisibilityText(ColumnMask(family, SurfaceKindMask));
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}
