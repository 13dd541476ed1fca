/*
 * Captures how a table stands so that it can be appended to a report: a fixed 127-byte record plus
 * lists of varying length. MakeTableSnapshot has FillSnapshot write the record first, then adds to
 * Info what the grid's type, start mode and filter call for. Selected entities are kept as numbers
 * from 1, without their data.
 */
#include "tables/model/TableSnapshot.h"

#include <cstring>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/TeherKapcsObj.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"

namespace {

template <class T>
void PutSnapshotField(std::vector<uint8_t>& record, size_t offset, T value) {
  // Copied bytewise because offsets such as 83 and 91 are not aligned for a double. The type of
  // value sets the width written, so callers cast where it matters, and offset plus width must
  // stay within the record.
  std::memcpy(record.data() + offset, &value, sizeof value);
}

template <class IsIn>
std::vector<int32_t> SnapshotNumbers(int64_t count, IsIn isIn) {
  std::vector<int32_t> out;
  for (int64_t i = 1; i <= count; ++i)
    if (isIn(i)) out.push_back(int32_t(i));
  return out;
}

}  // namespace

std::vector<uint8_t> FillSnapshot(const TKorvGrid& grid, const TKorvFilter* filter, std::vector<uint8_t>& record) {
  // Sizes the vector before anything is written into it and clears what an earlier use left; bytes
  // not set below stay 0.
  record.assign(kTableSnapshotSize, 0);
  PutSnapshotField(record, 8, int32_t(grid.Tag));
  record[72] = grid.PropertyFilterActive ? 1 : 0;
  // With the property filter active but no filter given, byte 72 is 1 and the criteria bytes stay
  // 0.
  if (grid.PropertyFilterActive && filter) {
    record[81] = filter->LengthCriterion ? 1 : 0;
    record[82] = filter->ThicknessCriterion ? 1 : 0;
    PutSnapshotField(record, 83, filter->RangeLow);
    PutSnapshotField(record, 91, filter->RangeHigh);
    // The cast to double makes the field fill bytes 99 to 106, right up to the next one at 107.
    PutSnapshotField(record, 99, double(filter->ThicknessLow));
    PutSnapshotField(record, 107, double(filter->ThicknessHigh));
  }
  record[115] = grid.CaseMode;
  PutSnapshotField(record, 116, grid.CaseId);
  record[120] = grid.AnalysisKind;
  record[125] = grid.ListMode;
  std::vector<uint8_t> visible;
  visible.reserve(grid.Columns.size());
  for (const TOszlop& c : grid.Columns) visible.push_back(c.Visible ? 1 : 0);
  return visible;
}

TTableSnapshot MakeTableSnapshot(const TKorvGrid& grid, const TKorvFilter* filter, bool partsDisplay) {
  TTableSnapshot s;
  s.Title = grid.Title;
  TGridInfoRec& info = s.Info;
  info.ColumnVisibility = FillSnapshot(grid, filter, s.Record);
  const TKorvDataBase* db = grid.DataBase();
  // For a grid that is not a result grid, the extreme flags and the envelope cases stay empty.
  if (const auto* result = dynamic_cast<const TKVEGrid*>(&grid)) {
    info.MinMaxFlags = result->MinMaxFlags;
    // An envelope keeps the cases that entered it.
    if (db && grid.CaseMode >= 1 && grid.CaseMode <= 3 && (grid.AnalysisKind == 1 || grid.AnalysisKind == 2)) {
      const TTeherKapcsObj& cases = db->EnvelopeFlags(grid.AnalysisKind == 2);
      info.CaseRelations = SnapshotNumbers(cases.Count(), [&](int64_t i) { return cases.GetValue(i); });
    }
  }
  // Reads the record FillSnapshot wrote above, so this must come after that call.
  if (s.Record[72] && filter) {
    info.MaterialFlags = filter->MaterialChecked;
    info.SectionFlags = filter->SectionChecked;
  }
  // Start mode 1 stores the shown parts and mode 2 the selected entities; any other mode, or no
  // database, leaves these lists empty.
  if (db && grid.StartMode == 1 && partsDisplay) {
    const TDBReszletObj& parts = db->Parts();
    info.ViewParts = SnapshotNumbers(parts.Count(), [&](int64_t i) { return parts.Shown(i); });
  } else if (db && grid.StartMode == 2) {
    const uint16_t k = grid.SelectionKinds;
    const auto selected = [](const auto& store) {
      return SnapshotNumbers(store.Count(), [&](int64_t i) { return store.HasFlag(i, kFlagsSelected); });
    };
    if (k & 0x01) info.Nodes = selected(db->Nodes());
    // Bit 1 line elements, bit 2 lines (the bar tables list lines).
    if (k & 0x02) {
      const TDBVonalObj& lines = db->Lines();
      // Line elements and lines share one store but have separate selection flags, so this asks
      // HasFlag2 where the lines below use HasFlag.
      info.LineElements = SnapshotNumbers(lines.Count(), [&](int64_t i) { return lines.HasFlag2(i, kFlagsSelected); });
    }
    if (k & 0x04) info.Lines = selected(db->Lines());
    if (k & 0x08) info.Interfaces = selected(db->Interfaces());
    if (k & 0x10) info.SurfaceElements = selected(db->Surfaces());
    if (k & 0x20) info.Domains = selected(db->Domains());
    if (k & 0x40) info.Supports = selected(db->Supports());
    if (k & 0x80) {
      const TDBAcelParamObj& steel = db->SteelParams();
      info.SteelRecords = SnapshotNumbers(steel.Count(), [&](int64_t i) { return steel.IsSelected(i); });
    }
    if (k & 0x100) info.References = selected(db->References());
  }
  if (grid.Filtered && filter) {
    // Entry 0 of the filter's arrays is unused; the snapshot keeps them whole.
    if (!filter->LineFlags().empty()) info.LineInclusion = filter->LineFlags();
    if (!filter->SurfaceFlags().empty()) info.SurfaceInclusion = filter->SurfaceFlags();
  }
  return s;
}
