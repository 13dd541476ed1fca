#include "tables/results/ReinforcementCheckTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr uint16_t kCheckLayoutId = 129;
// The pair (1-8) of the check record each value column shows, and its
// result id.
constexpr int32_t kCheckPairOfSlot[kCheckValueCount] = {1, 3, 2, 4, 5, 7, 6, 8};
constexpr int32_t kCheckIdOfSlot[kCheckValueCount] = {179, 181, 180, 182, 185, 187, 186, 188};
// Document texts: point, element and half columns, the slots' captions.
constexpr int32_t kCheckPointCol = 504, kCheckElementCol = 48460, kCheckHalfCol = 641;
constexpr int32_t kCheckCaption[kCheckValueCount] = {183, 185, 184, 186, 189, 191, 190, 192};
// Program texts: row label, column hints, the slots' hints, the extreme
// rows' labels.
constexpr int32_t kCheckRowLabel = 2217, kCheckPointHint = 48461, kCheckElementHint = 48462, kCheckHalfHint = 3560;
constexpr int32_t kCheckHint[kCheckValueCount] = {690, 692, 691, 693, 694, 696, 695, 697};
constexpr int32_t kCheckMinimumOf = 3556, kCheckMaximumOf = 3557, kCheckOf = 3558;
constexpr int32_t kCheckMarkFirstExtreme = -12, kCheckMarkFurtherExtreme = -11, kCheckMarkTopLine = -2;
constexpr int32_t kCheckFirstValueColumn = 3;
// A point record of an element's check: its state, then the eight pairs.
constexpr size_t kCheckPairsAt = 4;

const TMertekObj* CheckUnit() { return GetQuantityObject(ResultLineMomentQty); }

std::string CheckCaptionName(int32_t slot) {
  return slot >= 1 && slot <= kCheckValueCount ? DocumentText(kCheckCaption[slot - 1]) : std::string();
}

}  // namespace

// ---- Cache ----------------------------------------------------------------------------------

TSwapVasEll::TSwapVasEll(int64_t expectedRows) {
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TVasEllRec)), int32_t(page));
}

TVasEllRec TSwapVasEll::Record(int64_t i) const {
  TVasEllRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

int64_t TSwapVasEll::FindPoint(int32_t number) const {
  if (number <= 0) return 0;
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    int32_t point = 0;
    std::memcpy(&point, GetRecordPtr(i) + offsetof(TVasEllRec, Point), sizeof point);
    if (point == number) return i;
  }
  return 0;
}

// ---- Table ----------------------------------------------------------------------------------

TVasEllGrid::TVasEllGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEFGrid(AOwner, database) {
  SelectionKinds = 23;
  ResultQuery = EmptyHit();
  SetComponents({179, 181, 180, 182, 185, 187, 186, 188});
  SetDisplayIds({179, 181, 180, 182, 185, 187, 186, 188});
}

TVasEllGrid::~TVasEllGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TVasEllGrid::ClearRows() {
  cache_.reset();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

void TVasEllGrid::ShowCacheRows() {
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

bool TVasEllGrid::QueryCheckPoint(int32_t element, int32_t point, uint8_t (&bytes)[68]) {
  std::memset(bytes, 0, sizeof bytes);
  if (point < 1 || point > 9) return false;
  // The records as the check last computed them: the table never asks for
  // a computation.
  TVasalasEllRec record;
  if (!DesignHintSource().CheckRecord(element, record)) return false;
  static_assert(sizeof record.Points[0] == sizeof bytes);
  std::memcpy(bytes, &record.Points[point - 1], sizeof bytes);
  return true;
}

void TVasEllGrid::RefreshRows() {
  BuildSurfaceResultRows();
  SavedStartMode = StartMode;
}

void TVasEllGrid::LoadRows() {
  if (RelistForChosenStartingSet(*this, frmTulSzFE)) RestoreColumnLayout();
  TKVEGrid::LoadRows();
}

void TVasEllGrid::FillCaseRows() {
  ClearRows();
  cache_ = std::make_unique<TSwapVasEll>(64);
}

void TVasEllGrid::FillEnvelopeRows(bool) {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        // Equal extremes are not kept: an equal value only marks the kept
        // one ambiguous.
        TSMinMaxObj minMax(kCheckValueCount, int32_t(sizeof(TVasEllRec)), 0.001f, 1e-8f, false, true, false);
        int64_t a = 0;
        for (int32_t p = 0; p < kCheckValueCount; ++p)
          if (size_t(p) < MinMaxFlags.size() && MinMaxFlags[size_t(p)]) ++a;
        cache_ = std::make_unique<TSwapVasEll>(rows * (2 * a + 1) + 3 * a + 1);
        std::array<bool, kCheckValueCount> all{};
        all.fill(true);
        TResultFillProgress progress(rows);
        const TKorvDataBase* db = DataBase();
        std::vector<std::array<uint8_t, 68>> seen;
        bool pending = false;  // a point's rows stand before the next point's
        for (int64_t r = 1; r <= rows && db; ++r) {
          progress.Row(r);
          const bool corner = r <= SurfaceCount;
          const int32_t number = RowStore->GetValue(r);
          const int32_t target =
              corner ? number
                     : (NodeRows && r - SurfaceCount <= NodeRows->Count() ? NodeRows->GetValue(r - SurfaceCount) : 0);
          TChainFile* chain = corner ? NodeSurfaces.get() : LineSurfaces.get();
          if (!chain || target < 1 || target > chain->Count()) continue;
          const std::vector<int32_t> elements = chain->ChainValues(target);
          int64_t base = -1;  // the records before the point's first row
          seen.clear();
          bool any = false;
          for (const int32_t e : elements) {
            const int32_t k = corner ? db->Surfaces().IndexOfCorner(e, target) : db->Surfaces().IndexOfEdge(e, target);
            if (k < 1) continue;
            std::array<uint8_t, 68> bytes{};
            uint8_t raw[68];
            if (!QueryCheckPoint(e, corner ? 2 * k - 1 : 2 * k, raw)) continue;
            std::memcpy(bytes.data(), raw, sizeof raw);
            const auto found = std::find(seen.begin(), seen.end(), bytes);
            if (found != seen.end() && ListMode != 1 && base >= 0) {
              // The same record again: the pair already listed stands for both.
              const int64_t v = int64_t(found - seen.begin());
              for (int64_t i = base + 2 * v + 1; i <= base + 2 * v + 2; ++i) {
                TVasEllRec listed = cache_->Record(i);
                listed.Element = -1;
                cache_->Put(i, &listed);
              }
              continue;
            }
            seen.push_back(bytes);
            if (pending && ListMode != 1) {
              TVasEllRec separator{};
              separator.Point = -1;
              cache_->Append(&separator);
            }
            pending = false;
            if (base < 0) base = cache_->Count();
            any = true;
            for (uint8_t half = 0; half <= 1; ++half) {
              TVasEllRec rec{};
              rec.Point = number;
              rec.Element = e;
              rec.Half = half;
              rec.Rank = -1;
              for (int32_t s = 0; s < kCheckValueCount; ++s)
                std::memcpy(&rec.Values[s], raw + kCheckPairsAt + size_t(2 * (kCheckPairOfSlot[s] - 1) + half) * 4,
                            sizeof(float));
              if (ListMode != 1) cache_->Append(&rec);
              minMax.AddMasked(number, number, &rec, all.data(), rec.Values, 0, 0, 0);
            }
          }
          if (any) pending = true;
        }
        FirstMinMaxRow = int32_t(cache_->Count() + 1);
        if (ListMode != 0) {
          const TVasEllRec heading{};
          cache_->Append(&heading);
          for (int32_t p = 0; p < kCheckValueCount; ++p) {
            if (size_t(p) >= MinMaxFlags.size() || !MinMaxFlags[size_t(p)]) continue;
            for (uint8_t side = 0; side <= 1; ++side) {
              const int32_t count = minMax.Count(p + 1, side);
              for (int32_t rank = 1; rank <= count; ++rank) {
                TVasEllRec rec{};
                TSMinMaxHead head{};
                if (!minMax.GetEntry(p + 1, side, &rec, head, rank)) break;
                rec.Code = head.Unambiguous != 0 ? p + 1 : -(p + 1);
                rec.Half = side;
                rec.Rank = rank;
                cache_->Append(&rec);
              }
            }
          }
        }
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells ---------------------------------------------------------------------------------

TVasEllRec TVasEllGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TVasEllRec{}; }

uint8_t TVasEllGrid::GetRowKind(int32_t row) {
  if (!cache_ || row < 1 || row > cache_->Count()) return rkEmpty;
  const TVasEllRec r = cache_->Record(row);
  if (r.Point == -1) return rkSeparator;
  if (r.Point == 0) return rkMinMaxHeading;
  return row < FirstMinMaxRow ? uint8_t(rkData) : rkMinMax;
}

void TVasEllGrid::CellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TVasEllRec r = RowRecord(row);
  const bool extremeRow = kind == rkMinMax;
  const TVasEllRec previous = row > 1 ? RowRecord(row - 1) : TVasEllRec{};
  const int32_t slot = col - kCheckFirstValueColumn + 1;
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  if (col == 0) {
    if ((extremeRow || row == 1 || previous.Point != r.Point) && r.Point > 0) text = std::to_string(r.Point);
  } else if (col == 1) {
    if (r.Element <= 0) {
      text = "*";
    } else if (extremeRow || row == 1 || previous.Element != r.Element || previous.Point != r.Point) {
      if (const TKorvDataBase* db = DataBase()) text = SupportSurfaceNumberText(*db, r.Element);
    }
  } else if (col == 2) {
    GetMinMaxLabel(r.Half, text);
  } else if (slot >= 1 && slot <= kCheckValueCount) {
    text = ResultValueText(CheckUnit(), r.Values[slot - 1]);
  } else {
    return;
  }
  if (!extremeRow) return;
  if (slot >= 1 && slot <= kCheckValueCount && slot == own) {
    text += ResultCellMark(r.Rank == 1 ? kCheckMarkFirstExtreme : kCheckMarkFurtherExtreme);
    return;
  }
  if (slot >= 1 && slot <= kCheckValueCount && r.Code < 0) text = "*";
  if (r.Half == 0 && r.Rank == 1) text += ResultCellMark(kCheckMarkTopLine);
}

void TVasEllGrid::GetCaseCellText(int32_t, int32_t, std::string& text) { text.clear(); }

void TVasEllGrid::GetEnvelopeCellText(int32_t, int32_t, std::string& text) { text.clear(); }

void TVasEllGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { CellText(row, col, text); }

void TVasEllGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TVasEllRec r = RowRecord(row);
  if (kind == rkMinMax) {
    const int32_t own = r.Code < 0 ? -r.Code : r.Code;
    text = "(" + ProgramText(r.Half == 0 ? kCheckMinimumOf : kCheckMaximumOf) + " " +
           Format(ProgramText(kCheckOf), CheckCaptionName(own)) + ")";
    return;
  }
  if (r.Point > 0) text = Format(ProgramText(kCheckRowLabel), r.Point);
  if (r.Element > 0) {
    std::string type;
    GetSurfaceTypeText(r.Element, type);
    if (!type.empty()) text = Format("%s (%s)", text, type);
  }
}

void TVasEllGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindPoint(number) : 0;
  if (at < 1) return;
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

void TVasEllGrid::SetupColumns() {
  BeginResultColumns(*this, kCheckLayoutId, 11, kCheckRowLabel);
  KeyColumns = 3;
  SetColumnCount(11);
  SetColumn(0, true, false, okInteger, 5, 0, 1, DocumentText(kCheckPointCol), ProgramText(kCheckPointHint), -1);
  SetColumn(1, true, false, okText, 8, 0, 0, DocumentText(kCheckElementCol), ProgramText(kCheckElementHint), -1);
  SetColumn(2, true, false, okText, 3, 0, 0, DocumentText(kCheckHalfCol), ProgramText(kCheckHalfHint), -1);
  for (int32_t s = 1; s <= kCheckValueCount; ++s)
    SetColumn(kCheckFirstValueColumn + s - 1, true, false, okFloat, 8, 2, 1,
              ResultValueCaption(CheckCaptionName(s), CheckUnit()), ProgramText(kCheckHint[s - 1]), -1);
  UpdateVisibleColumns(true);
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}
