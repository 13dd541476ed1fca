/*
 * Lists the forces and moments of line supports and of the beds of beams and ribs at their points.
 * RefreshRows collects the entries in RowStore; a fill then queries the database for each point,
 * appends packed records to the paged cache and offers them to min/max keepers, whose extremes
 * close the table. The cell, title and status methods turn cached records back into text. An entry
 * number up to SupportCount is a support and a larger one is a line plus SupportCount, so that
 * count must match the listed rows. In the envelope and critical modes a record's Serial also
 * leads to its case name in names_.
 */
#include "tables/results/LineSupportForceTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/SMinMaxObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/frTul2.h"
#include "tables/results/ResultTableFrame.h"
#include "tables/results/SupportResultRows.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"

namespace {

constexpr int32_t kVTIgLayoutId = 31;
// Program texts: row label, hints of the number, line, kind, component,
// side, case, point and combination columns, of the value columns (in
// display order), the short names of slots 1-8.
constexpr int32_t kVTIgRowLabel = 4075, kVTIgNumberHint = 2502, kVTIgLineHint = 3529, kVTIgKindHint = 3524;
constexpr int32_t kVTIgComponentHint = 3559, kVTIgSideHint = 3560, kVTIgCaseHint = 3561, kVTIgPointHint = 511;
constexpr int32_t kVTIgCombinationHint = 3562, kVTIgValueHint = 3600, kVTIgShortName = 656;
constexpr int32_t kVTIgSupportLabel = 4077;
// Document texts: the names of slots 1-8, the kind texts (kind 5, bed,
// kind 6), the column captions, the line labels.
constexpr int32_t kVTIgSlotName = 125, kVTIgKindGlobal = 791, kVTIgKindBed = 792, kVTIgKindLocal = 793;
constexpr int32_t kVTIgLineCol = 795, kVTIgKindCol = 13, kVTIgPointCol = 556, kVTIgValueCol = 769;
constexpr int32_t kVTIgComponentCol = 640, kVTIgSideCol = 641, kVTIgCaseCol = 642, kVTIgCombinationCol = 643;
constexpr int32_t kVTIgBeamLabel = 760, kVTIgRibLabel = 761, kVTIgEdgeLabel = 796;
// Style marks: a line along the top, a separator band.
constexpr int32_t kVTIgTopLine = -2, kVTIgBand = -13;
// Result ids of slots 1-8 and the query kinds of a line support and a bed.
constexpr int32_t kVTIgFirstId = 50;
constexpr uint8_t kVTIgSupportQuery = 8, kVTIgBedQuery = 3;

// The quantity of each value slot.
const TMertekObj* VTIgUnit(int32_t slot) {
  return GetQuantityObject(ResultSlotOfFirstVector(slot) ? ResultLineForceQty : ResultLineMomentQty);
}

// Columns of the family: the point column and the first value column.
int32_t VTIgPointColumn(uint8_t family) { return family == rfCase ? 3 : family == rfEnvelope ? 6 : 5; }
int32_t VTIgFirstValueColumn(uint8_t family) { return VTIgPointColumn(family) + 1; }

std::string VTIgKindText(uint8_t kind) {
  switch (kind) {
    case vekEdgeGlobal:
    case vekRibGlobal: return DocumentText(kVTIgKindGlobal);
    case vekEdgeLocal:
    case vekRibLocal: return DocumentText(kVTIgKindLocal);
    case vekBeamBed:
    case vekRibBed: return DocumentText(kVTIgKindBed);
    default: return std::string();
  }
}

// The element a support lies on or the bedded line: a beam, a rib, an
// element edge.
std::string VTIgLineLabel(const TKorvDataBase* db, int32_t line) {
  // An absent database or a line outside the model gives an empty label, so cells of records
  // without a line stay blank.
  if (!db || line < 1 || line > db->Lines().Count()) return std::string();
  const uint8_t kind = db->Lines().GetKind(line);
  if (kind == lkBeam || kind == lkRib)
    return Format(DocumentText(kind == lkBeam ? kVTIgBeamLabel : kVTIgRibLabel), db->Lines().Attr(line).ElementNumber);
  if (kind == lkElementEdge) return DocumentText(kVTIgEdgeLabel);
  return std::string();
}

TSupportSlotFlags VTIgFlags(const uint8_t (&restrained)[8]) {
  TSupportSlotFlags f{};
  std::memcpy(f.data(), restrained, f.size());
  return f;
}

// Each keeper follows eight value slots and stores whole row records, so a winning row comes back
// with its point, entry and flags. The case fill passes false for matchEntity, the envelope fill
// true for both of its keepers.
std::unique_ptr<TSMinMaxObj> VTIgKeeper(bool matchEntity) {
  return std::make_unique<TSMinMaxObj>(8, int32_t(sizeof(TVTIgRec)), 0.001f, 1e-8f, true, matchEntity, !matchEntity);
}

}  // namespace

// ---- The cache -------------------------------------------------------------------------

TSwapVTIg::TSwapVTIg(int64_t expectedRows) {
  // The expected row count sizes the page, held between 64 and 2^20 records. An estimate of 48
  // rows gives a page of 64, one of 333 stays as it is.
  const int64_t page = std::clamp<int64_t>(expectedRows, 64, int64_t(1) << 20);
  CreatePaged(int32_t(sizeof(TVTIgRec)), int32_t(page));
}

// Records count from 1. An index outside the cache gives a zeroed record, which lets callers ask
// for a row without checking it first. The copy keeps the result valid whatever page is read next.
TVTIgRec TSwapVTIg::Record(int64_t i) const {
  TVTIgRec r{};
  if (i >= 1 && i <= Count()) std::memcpy(&r, GetRecordPtr(i), sizeof r);
  return r;
}

// A support and a bed can bear the same number. The first row of a support wins at once; the first
// bed row is only remembered and is returned when the search ends without a support. The result is
// -1 when neither exists.
int64_t TSwapVTIg::FindSupport(int32_t number, int32_t supportCount) const {
  const int64_t n = Count();
  int64_t bed = -1;
  for (int64_t i = 1; i <= n; ++i) {
    int32_t at = 0, entry = 0;
    std::memcpy(&at, GetRecordPtr(i) + offsetof(TVTIgRec, Number), sizeof at);
    if (at != number) continue;
    std::memcpy(&entry, GetRecordPtr(i) + offsetof(TVTIgRec, Entry), sizeof entry);
    if (entry >= 1 && entry <= supportCount) return i;
    if (entry > supportCount && bed < 0) bed = i;
  }
  return bed;
}

// ---- The table -------------------------------------------------------------------------

TVTIgGrid::TVTIgGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {
  SelectionKinds = 68;
  // The views take up the support results the table reads.
  if (TModellViewDesktop* desktop = TModellViewDesktop::Current()) desktop->NotifyAllViews(TViewChangeSet{20});
  ResultQuery = EmptyHit();
  ResultQuery.Kind = kVTIgSupportQuery;
  // The four lists have to agree. Ids run by slot, 50 for slot 1 to 57 for slot 8; the slots list
  // goes from display position to slot and the columns list back. Slot 7 with id 56 is shown at
  // position 3, so the slots list has 7 there, the seventh entry of the columns list is 3, and the
  // display ids have 56 at position 3.
  SetComponents({50, 51, 52, 53, 54, 55, 56, 57});
  SetComponentSlots({1, 2, 3, 7, 4, 5, 6, 8});
  SetComponentColumns({0, 1, 2, 4, 5, 6, 3, 7});
  SetDisplayIds({50, 51, 52, 56, 53, 54, 55, 57});
  // The two vector lengths enter the extremes of every row.
  SetCompanions({7, 8});
  // Comes after the component and companion calls because it narrows the tables they set up.
  SetSupportedComponents();
}

TVTIgGrid::~TVTIgGrid() {
  // A grid without a layout number or without columns has nothing to store.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Takes from the model which of the eight slots line supports restrain, and removes the others
// from both companion tables. Without a database no flag is set, so each component is removed. The
// :: before the last call is needed because this member hides the free function of the same name.
void TVTIgGrid::SetSupportedComponents() {
  bool flags[8] = {};
  if (TKorvDataBase* db = DataBase()) db->Supports().LineDirections(flags);
  supported_.assign(flags, flags + 8);
  // A component nothing restrains keeps no extreme of any row.
  for (int32_t k = 1; k <= ComponentCount && k <= 8; ++k) {
    if (flags[k - 1]) continue;
    for (std::vector<bool>& row : Companions) row[size_t(k - 1)] = false;
    for (std::vector<bool>& row : Companions2) row[size_t(k - 1)] = false;
  }
  ::SetSupportedComponents(*this, flags);
}

// Asks the model again instead of using supported_, so the columns follow the supports as they are
// when the layout is restored.
void TVTIgGrid::ShowSupportedColumns() {
  bool flags[8] = {};
  if (TKorvDataBase* db = DataBase()) db->Supports().LineDirections(flags);
  ::ShowSupportedColumns(*this, VTIgFirstValueColumn(ResultFamily(CaseMode)), flags);
}

std::string TVTIgGrid::GetComponentName(int32_t code) {
  // Slots count from 1, so code 7 reads document text 125 + 7 - 1 = 131.
  if (code < 1 || code > 8) return std::string();
  return DocumentText(kVTIgSlotName + code - 1);
}

uint8_t TVTIgGrid::GetEntryKind(int32_t entry) const {
  TKorvDataBase* db = DataBase();
  if (!db || entry <= 0) return vekNone;
  TDBVonalObj& lines = db->Lines();
  if (entry <= SupportCount) {
    const TDBTamaszObj& supports = db->Supports();
    // SupportCount dates from the last RefreshRows, so the model's own count is checked as well
    // before the support is read.
    if (entry > supports.Count()) return vekNone;
    const TSupportRec& s = supports.Support(entry);
    if (s.Kind != skLineGlobal && s.Kind != skLineEdge) return vekNone;
    if (s.Ref < 1 || s.Ref > lines.Count()) return vekNone;
    const uint8_t lineKind = lines.GetKind(s.Ref);
    if (lineKind != lkElementEdge && lineKind != lkRib) return vekNone;
    // Adding 1 for a rib relies on vekRibGlobal and vekRibLocal directly following vekEdgeGlobal
    // and vekEdgeLocal.
    return uint8_t((s.Kind == skLineEdge ? vekEdgeLocal : vekEdgeGlobal) + (lineKind == lkRib ? 1 : 0));
  }
  const int64_t line = int64_t(entry) - SupportCount;
  if (line > lines.Count()) return vekNone;
  const uint8_t lineKind = lines.GetKind(line);
  if ((lineKind != lkBeam && lineKind != lkRib) || lines.GetBedNumber(line) < 1) return vekNone;
  return lineKind == lkBeam ? vekBeamBed : vekRibBed;
}

// Gathers what the fills need of an entry: its number, line, number of points and restrained
// slots. Both fills skip the entry when Kind is vekNone.
TVTIgGrid::TEntry TVTIgGrid::DescribeEntry(int32_t entry) const {
  TEntry e;
  e.Kind = GetEntryKind(entry);
  if (e.Kind == vekNone) return e;
  TKorvDataBase* db = DataBase();
  // This comparison relies on the support kinds standing before the bed kinds in the enumeration;
  // vekNone has already been ruled out.
  if (e.Kind <= vekRibLocal) {
    e.Number = db->Supports().ClassNumber(entry);
    e.Line = db->Supports().Support(entry).Ref;
    e.Points = 3;
  } else {
    e.Line = entry - SupportCount;
    e.Number = db->Lines().GetBedNumber(e.Line);
    // A beam's bed has results at its two ends, a rib's bed at three points like a support.
    e.Points = e.Kind == vekBeamBed ? 2 : 3;
  }
  uint8_t components[8] = {};
  SupportComponentFlags(entry, components);
  bool stiff[6];
  // The first six of the eight component flags go in as stiffnesses, and SupportRestrainedSlots
  // makes the eight slot flags from them, the two vector lengths included.
  for (size_t i = 0; i < 6; ++i) stiff[i] = components[i] != 0;
  const TSupportSlotFlags slots = SupportRestrainedSlots(stiff);
  std::memcpy(e.Restrained, slots.data(), sizeof e.Restrained);
  return e;
}

int32_t TVTIgGrid::PointNumber(const TEntry& e, int32_t j) const {
  return e.Kind == vekBeamBed ? LineEndNode(e.Line, j) : LineEndNodeOrOwn(e.Line, j);
}

// Starts from the shared ResultQuery and names one point in it. A bed is addressed by its line and
// a support by its entry number, each with its own query kind; Hole carries the point, counted
// from 1.
TAzonositasRec TVTIgGrid::PointQuery(int32_t entry, const TEntry& e, int32_t j) const {
  TAzonositasRec q = ResultQuery;
  const bool bed = e.Kind == vekBeamBed || e.Kind == vekRibBed;
  q.Kind = bed ? kVTIgBedQuery : kVTIgSupportQuery;
  q.Index = bed ? e.Line : entry;
  q.Hole = j;
  return q;
}

// A heading row in RowStore holds only a marker, so its kind is taken from the entry
// SupportGroupEntry finds for it. On false the fills leave the heading out.
bool TVTIgGrid::HeadingKind(int64_t r, uint8_t& kind) const {
  if (!RowStore) return false;
  kind = GetEntryKind(SupportGroupEntry(*RowStore, r));
  return kind != vekNone;
}

void TVTIgGrid::QueryForces(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                            TResultValues8& values, std::string& name) {
  // Cleared first, so a query without a database leaves zeros and an empty name rather than the
  // previous point's data.
  values = TResultValues8{};
  name.clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  db->GetLineSupportForces(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, values, name);
}

void TVTIgGrid::MakeCache(int64_t expectedRows) { cache_ = std::make_unique<TSwapVTIg>(expectedRows); }

void TVTIgGrid::ShowCacheRows() {
  // The grid counts rows in 32 bits, so a larger cache is cut at INT32_MAX - 1.
  const int32_t count = cache_ ? int32_t(std::min<int64_t>(cache_->Count(), INT32_MAX - 1)) : 0;
  SetDataRowCount(count);
  if (count > 0) LeaveEmptyMode();
}

// The cache and names_ go together, because the records' serials index the names. RowRecord copes
// with the missing cache by returning a zeroed record. Both fills also hand this to RunResultFill
// as their second function.
void TVTIgGrid::ClearRows() {
  cache_.reset();
  names_.clear();
  pointNames_.clear();
  FirstMinMaxRow = 0;
  SetDataRowCount(0);
}

// ---- Rows ------------------------------------------------------------------------------

void TVTIgGrid::RefreshRows() {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  RowStore->Clear();
  TKorvDataBase* db = DataBase();
  // Pending support changes are processed before the supports are counted, since SupportCount is
  // the border by which each listed entry is later told to be a support or a bed.
  if (db) db->ProcessChanges({ckSupports});
  SupportCount = db ? int32_t(db->Supports().Count()) : 0;
  uint8_t startingSet = 0;
  int32_t total = 0;
  // With the table frame present it supplies the rows and the starting set. Otherwise the rows
  // come from the model through the active filter, and the starting set stays 0.
  if (frmTulSzVTam) frmTulSzVTam->GetLineSupportResultRows(*RowStore, startingSet, total);
  else if (db) GetLineSupportResultRows(*db, ActiveFilterView(), 0, *RowStore, total);
  StartMode = startingSet;
  SavedStartMode = startingSet;
  PublishRowSetText(SupportRowSetText(startingSet, total));
  if (RowStore->Count() == 0) {
    ClearRows();
    return;
  }
  RefreshResults();
}

void TVTIgGrid::LoadRows() {
  // The starting set chosen anew lists other rows.
  RelistForChosenStartingSet(*this, frmTulSzVTam);
  TKVEGrid::LoadRows();
}

// Writes one record for each point of each entry, so a support with three points takes three rows.
// These rows share a Serial, the entry's place in RowStore, which is no index into names_ here
// because that list is emptied.
void TVTIgGrid::FillCaseRows() {
  RunResultFill(
      [this] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        // Equal extremes at the same point of different entries count as one.
        std::unique_ptr<TSMinMaxObj> keeper = VTIgKeeper(false);
        // An entry has at most three points; the rest is room for the extremes. Ten entries and
        // eight components give 30 + 1 + 32 = 63, which the cache raises to its smallest page of
        // 64.
        MakeCache(3 * rows + 1 + 4 * ComponentCount);
        names_.clear();
        TResultFillProgress progress(rows);
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t v = RowStore->GetValue(r);
          TVTIgRec rec{};
          rec.Serial = int32_t(r);
          rec.Entry = v;
          // Rank -1 marks the rows of entries; the cell methods take a rank above 0 as an extreme
          // row.
          rec.Rank = -1;
          if (v == kSupportEntryGroupHeading) {
            if (ListMode != 1 && HeadingKind(r, rec.Kind)) cache_->Append(&rec);
            continue;
          }
          if (!SupportEntryHasResults(v)) continue;
          const TEntry e = DescribeEntry(v);
          if (e.Kind == vekNone) continue;
          rec.Kind = e.Kind;
          rec.Number = e.Number;
          rec.Line = e.Line;
          std::memcpy(rec.Restrained, e.Restrained, sizeof rec.Restrained);
          const std::array<bool, 8> mask = SupportMinMaxMask(VTIgFlags(e.Restrained));
          // The record is reused from point to point. What belongs to the entry was set above, and
          // only the point fields and the values change here.
          for (int32_t j = 1; j <= e.Points; ++j) {
            rec.PointIndex = j;
            rec.Point = PointNumber(e, j);
            TResultValues8 values{};
            std::string name;
            QueryForces(PointQuery(v, e, j), 0, CaseId, kVTIgFirstId, values, name);
            // Done before the record is built, so that the cache and the keeper get the same
            // values.
            KeepRestrainedValues(VTIgFlags(e.Restrained), values.v);
            std::memcpy(rec.Values, values.v, sizeof rec.Values);
            // List mode 1 leaves the entry rows out of the table, yet each point is still queried
            // and offered to the keeper, so the extremes cover them all.
            if (ListMode != 1) cache_->Append(&rec);
            keeper->AddMasked(e.Line, v, &rec, mask.data(), rec.Values, 0, j, j);
          }
        }
        // Closes the table with the keeper's extremes. It has to come before ShowCacheRows, which
        // takes the grid's row count from the cache.
        CloseResultFill<TVTIgRec>(*this, *keeper, *cache_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// Writes one row per entry, asked component and side, showing the point where that component is
// extreme. A point keeper, emptied for each component and side, finds that point; a table keeper
// collects the chosen rows for the extremes of the whole table. The critical combinations take the
// same path with other query kinds.
void TVTIgGrid::FillEnvelopeRows(bool envelope) {
  RunResultFill(
      [this, envelope] {
        const int64_t rows = RowStore ? RowStore->Count() : 0;
        std::unique_ptr<TSMinMaxObj> tableKeeper = VTIgKeeper(true);
        std::unique_ptr<TSMinMaxObj> pointKeeper = VTIgKeeper(true);
        names_.clear();
        // The slots asked for their extremes: with an envelope of their own
        // and selected.
        std::vector<int32_t> asked;
        for (int32_t k = 1; k <= ComponentCount; ++k) {
          // The ids are stored by slot but the selection flags by display position, so slot 7
          // looks at MinMaxFlags[3].
          const int32_t position = ComponentColumns[size_t(k - 1)];
          if (IsResultIdOutsideSet(ComponentIds[size_t(k - 1)]) && position >= 0 &&
              size_t(position) < MinMaxFlags.size() && MinMaxFlags[size_t(position)])
            asked.push_back(k);
        }
        // The point search of slot k offers each point to slot k alone.
        std::vector<std::array<bool, 8>> pointMasks(9);
        for (const int32_t k : asked)
          for (size_t j = 0; j < 8; ++j) pointMasks[size_t(k)][j] = Companions2[size_t(k - 1)][j];
        const int64_t b = int64_t(asked.size());
        // Each entry needs two sides per asked component and one separator, and the rest is room
        // for the extremes. With 20 entries and 3 components that is 20 * 7 + 10 = 150 rows.
        MakeCache(rows * (2 * b + 1) + 3 * b + 1);
        // The side is added to this, so the queries use kinds 1 and 2 for an envelope's minimum
        // and maximum, and 4 and 5 for the critical ones.
        const uint8_t firstKind = envelope ? 1 : 4;
        TResultFillProgress progress(rows);
        // Counts the serials. Each new serial is matched by one push to names_, in list mode 1
        // too, so that names_[Serial - 1] stays the row's own name. Group headings keep serial 0
        // and take no name.
        int32_t n = 0;
        for (int64_t r = 1; r <= rows; ++r) {
          progress.Row(r);
          const int32_t v = RowStore->GetValue(r);
          if (v == kSupportEntryGroupHeading) {
            TVTIgRec heading{};
            heading.Entry = kSupportEntryGroupHeading;
            if (ListMode != 1 && HeadingKind(r, heading.Kind)) cache_->Append(&heading);
            continue;
          }
          if (!SupportEntryHasResults(v)) continue;
          const TEntry e = DescribeEntry(v);
          if (e.Kind == vekNone) continue;
          TVTIgRec rec{};
          rec.Entry = v;
          rec.Kind = e.Kind;
          rec.Number = e.Number;
          rec.Line = e.Line;
          rec.Rank = -1;
          std::memcpy(rec.Restrained, e.Restrained, sizeof rec.Restrained);
          const TSupportSlotFlags flags = VTIgFlags(e.Restrained);
          const std::array<bool, 8> restrained = SupportMinMaxMask(flags);
          for (const int32_t k : asked) {
            // A component the entry does not restrain gets no rows.
            if (!e.Restrained[k - 1]) continue;
            for (uint8_t side = 0; side <= 1; ++side) {
              pointKeeper->Clear();
              pointNames_.clear();
              rec.Side = side;
              rec.Code = k;
              TVTIgRec first{};
              for (int32_t j = 1; j <= e.Points; ++j) {
                rec.PointIndex = j;
                rec.Point = PointNumber(e, j);
                TResultValues8 values{};
                std::string name;
                QueryForces(PointQuery(v, e, j), uint8_t(firstKind + side), side + 1, ComponentIds[size_t(k - 1)],
                            values, name);
                KeepRestrainedValues(flags, values.v);
                std::memcpy(rec.Values, values.v, sizeof rec.Values);
                pointNames_.push_back(name);
                // Kept as the fallback row for when the point keeper has no winner.
                if (j == 1) first = rec;
                pointKeeper->AddMasked(e.Line, v, &rec, pointMasks[size_t(k)].data(), rec.Values, 0, j, j);
              }
              // The point where the slot is extreme on this side; the first
              // point when no value could compete.
              TVTIgRec row{};
              TSMinMaxHead head{};
              const bool found = pointKeeper->GetEntry(k, side, &row, head, 1);
              if (!found) row = first;
              row.Serial = ++n;
              // A negative code says that the extreme was ambiguous: slot 3 becomes -3. Readers
              // take the absolute value to find the slot. The fallback row keeps the positive
              // code.
              row.Code = !found || head.Unambiguous != 0 ? k : -k;
              row.Side = side;
              row.Rank = -1;
              if (ListMode != 1) cache_->Append(&row);
              // The name must belong to the winning point. Point 2 takes pointNames_[1]; the lower
              // bound of 1 keeps an index of 0 from wrapping around.
              const size_t at = size_t(std::max(int32_t(row.PointIndex), 1) - 1);
              names_.push_back(at < pointNames_.size() ? pointNames_[at] : std::string());
              tableKeeper->AddMasked(e.Line, v, &row, restrained.data(), row.Values, 0, row.PointIndex,
                                     row.PointIndex);
            }
          }
          // No separator follows the last listed row, and entries skipped above do not reach this
          // step.
          if (r < rows) {
            TVTIgRec separator{};
            separator.Serial = ++n;
            separator.Entry = kSupportEntrySeparator;
            // The empty name keeps names_ in step with the separator's serial.
            names_.emplace_back();
            if (ListMode != 1) cache_->Append(&separator);
          }
        }
        // The extremes continue the numbering at n + 1 and extend the same list of names.
        CloseResultFill<TVTIgRec>(*this, *tableKeeper, *cache_, n + 1, &names_);
        ShowCacheRows();
      },
      [this] { ClearRows(); });
}

// ---- Cells -----------------------------------------------------------------------------

TVTIgRec TVTIgGrid::RowRecord(int32_t row) const { return cache_ ? cache_->Record(row) : TVTIgRec{}; }

// A row outside the cache is read as record 0, which gives zeros, and inCache tells SupportRowKind
// that it is no real row.
uint8_t TVTIgGrid::GetRowKind(int32_t row) {
  const bool inCache = cache_ && row >= 1 && row <= cache_->Count();
  const TVTIgRec r = RowRecord(inCache ? row : 0);
  return SupportRowKind(inCache, r.Entry, r.Rank);
}

// The envelope rows of one entry lie together, so a row is the first when the row above has
// another entry. The first row of the cache and rows outside it count as first too.
bool TVTIgGrid::IsFirstRowOfEntry(int32_t row) const {
  if (!cache_ || row < 2 || row > cache_->Count()) return true;
  return RowRecord(row - 1).Entry != RowRecord(row).Entry;
}

// Callers take a result above 0 as a value slot and anything else as one of the other columns.
int32_t TVTIgGrid::ColumnSlot(int32_t col) const {
  return SupportColumnSlot(*this, col, VTIgFirstValueColumn(ResultFamily(CaseMode)));
}

bool TVTIgGrid::IsExtremeColumn(int32_t row, int32_t col) const {
  const TVTIgRec r = RowRecord(row);
  // The kind cell of a group heading is treated like an extreme's cell, which gives it its
  // emphasis.
  if (col == 2 && r.Entry == kSupportEntryGroupHeading) return true;
  const int32_t slot = ColumnSlot(col);
  return slot > 0 && (r.Code < 0 ? -r.Code : r.Code) == slot;
}

// A value cell: empty for a component the support does not restrain,
// whatever the results say.
std::string TVTIgGrid::ValueCell(const TVTIgRec& r, int32_t row, int32_t col) const {
  const int32_t slot = ColumnSlot(col);
  TSupportSlotFlags flags = VTIgFlags(r.Restrained);
  // The values through an aligned copy: they lie unaligned in the packed record.
  float values[kSupportSlotCount];
  std::memcpy(values, r.Values, sizeof values);
  std::string text = SupportValueCellText(flags, values, slot, r.Code, r.Side, r.Rank, RowKindOf(r, row),
                                          VTIgUnit(slot));
  // The top line is decided on the finished text, because CaseTopLine adds nothing to a cell that
  // already carries a mark.
  return text + CaseTopLine(r, text);
}

std::string TVTIgGrid::OtherCellMarks(const TVTIgRec& r, int32_t row, int32_t col, const std::string& text) const {
  if (IsInvalidCellText(text)) return std::string();
  // The marks of an extreme or special row take precedence; the line along the top is tried only
  // when there are none.
  const std::string marks = SupportOtherCellMarks(IsExtremeColumn(row, col), r.Side, r.Rank, RowKindOf(r, row));
  return marks.empty() ? CaseTopLine(r, text) : marks;
}

// In the case set a line along the top parts the entries: every cell of a
// point-1 row that carries no other mark.
std::string TVTIgGrid::CaseTopLine(const TVTIgRec& r, const std::string& text) const {
  if (ResultFamily(CaseMode) != rfCase || r.Rank > 0 || r.PointIndex != 1 || IsInvalidCellText(text) ||
      text.find(kCellCodeMarkUtf8) != std::string::npos)
    return std::string();
  return ResultCellMark(kVTIgTopLine);
}

uint8_t TVTIgGrid::RowKindOf(const TVTIgRec& r, int32_t row) const {
  return SupportRowKind(cache_ && row >= 1 && row <= cache_->Count(), r.Entry, r.Rank);
}

void TVTIgGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  const TVTIgRec r = RowRecord(row);
  // Group headings share the separator's row kind, so the entry tells them apart. Everything else,
  // and any table shown from a snapshot, goes through the base class.
  if (HasSnapshot() || GetRowKind(row) != rkSeparator || r.Entry != kSupportEntryGroupHeading) {
    TKVEGrid::ReadCell(row, logicalColumn, text);
    return;
  }
  // A group heading: its kind text in bold, the other cells a band (empty
  // in the case set).
  if (logicalColumn == 2) {
    text = VTIgKindText(r.Kind) + SupportOtherCellMarks(true, r.Side, r.Rank, rkSeparator);
    return;
  }
  text = ResultFamily(CaseMode) == rfCase ? std::string() : ResultCellMark(kVTIgBand);
}

// The number, line and kind appear on an entry's first point only, so its other points read as a
// continuation. Extreme rows repeat them, since they stand apart from their entry.
void TVTIgGrid::GetCaseCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TVTIgRec r = RowRecord(row);
  const bool extreme = r.Rank > 0;
  if (col == 0) {
    if (extreme || r.PointIndex == 1) text = std::to_string(r.Number);
  } else if (col == 1) {
    if (extreme || r.PointIndex == 1) text = VTIgLineLabel(DataBase(), r.Line);
  } else if (col == 2) {
    if (extreme || r.PointIndex <= 1) text = VTIgKindText(r.Kind);
  } else if (col == 3) {
    text = std::to_string(r.Point);
  } else if (ColumnSlot(col) > 0) {
    text = ValueCell(r, row, col);
    // Returns early because ValueCell has already added the marks; the line at the end would add
    // them a second time.
    return;
  }
  text += OtherCellMarks(r, row, col, text);
}

void TVTIgGrid::GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) {
  text.clear();
  const TVTIgRec r = RowRecord(row);
  const uint8_t family = ResultFamily(CaseMode);
  const bool first = r.Rank > 0 || IsFirstRowOfEntry(row);
  const int32_t own = r.Code < 0 ? -r.Code : r.Code;
  // In the critical family column 5 is the point, and the combination's name stands in the last
  // column, 14.
  const int32_t nameCol = family == rfCritical ? 14 : 5;
  if (col == 0) {
    if (first) text = std::to_string(r.Number);
  } else if (col == 1) {
    if (first) text = VTIgLineLabel(DataBase(), r.Line);
  } else if (col == 2) {
    if (first) text = VTIgKindText(r.Kind);
  } else if (col == 3) {
    // The name stands on the minimum row only, and the maximum row leaves it blank. Among the
    // extremes only rank 1 shows it.
    if (r.Side == 0 && r.Rank < 2) text = GetComponentName(own);
  } else if (col == 4) {
    GetMinMaxLabel(r.Side, text);
  } else if (col == nameCol) {
    if (r.Serial >= 1 && size_t(r.Serial) <= names_.size()) text = names_[size_t(r.Serial - 1)];
  } else if (col == VTIgPointColumn(family)) {
    text = std::to_string(r.Point);
  } else if (ColumnSlot(col) > 0) {
    text = ValueCell(r, row, col);
    return;
  }
  text += OtherCellMarks(r, row, col, text);
}

// The shared method picks the name and point columns by the result family, so it serves this mode
// too.
void TVTIgGrid::GetCriticalCellText(int32_t row, int32_t col, std::string& text) { GetEnvelopeCellText(row, col, text); }

void TVTIgGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const uint8_t kind = GetRowKind(row);
  // Rows that stand for no entry or extreme have no title, and GetStatusText relies on the empty
  // text to recognise them.
  if (kind == rkEmpty || kind == rkSeparator || kind == rkMinMaxHeading) return;
  const TVTIgRec r = RowRecord(row);
  if (r.Rank > 0) {
    text = ResultMinMaxRowLabel(r.Side, r.Code, kVTIgShortName);
    return;
  }
  // A support by its number, a bed by its beam or rib.
  if (r.Kind <= vekRibLocal) text = Format(ProgramText(kVTIgSupportLabel), r.Number);
  else text = VTIgLineLabel(DataBase(), r.Line);
}

bool TVTIgGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  // Only the combination column, the last one of the critical family, has a status text.
  if (ResultFamily(CaseMode) != rfCritical || column != ColCount() - 1 || GetRowKind(row) == rkEmpty) return false;
  std::string label;
  GetRowTitle(row, label);
  const TVTIgRec r = RowRecord(row);
  // Returns true with an empty text, so the cell counts as handled although it has no combination
  // to show.
  if (label.empty() || r.Serial <= 0) return true;
  text = label + ", " + ProgramText(kVTIgCombinationHint) + "\n";
  if (size_t(r.Serial) <= names_.size()) text += names_[size_t(r.Serial - 1)];
  return true;
}

void TVTIgGrid::GoToRow(int32_t number) {
  const int64_t at = cache_ ? cache_->FindSupport(number, SupportCount) : -1;
  if (at < 1) return;
  // Cache records count from 1 below the fixed rows: with two fixed rows, record 5 is grid row 6.
  // The base class is named because a plain call would come back to this method.
  TTmrDrawGrid::GoToRow(int32_t(at) + FixedRows() - 1);
}

// ---- Columns and layout ----------------------------------------------------------------

std::vector<int32_t> TVTIgGrid::StoreMap() const {
  // Gives the layout slot of each column, so the three families share one stored layout. In the
  // case family the point column 3 goes to slot 6, the place it has in the envelope; the critical
  // combination in column 14 gets slot 15, apart from the envelope's case in slot 5.
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    default: return {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  }
}

std::vector<int32_t> TVTIgGrid::RestoreMap() const {
  // The inverse of StoreMap, giving the column for each of the 16 layout slots, or -1 where the
  // family has no such column. The two must be changed together: slot 6 leads back to column 3
  // here as column 3 leads to slot 6 there.
  switch (ResultFamily(CaseMode)) {
    case rfCase: return {0, 1, 2, -1, -1, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
    case rfEnvelope: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1};
    default: return {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  }
}

void TVTIgGrid::RestoreColumnLayout() {
  RestoreColumnLayoutMapped(RestoreMap());
  // Follows the restoring, so that the model's restrained directions have the last word over the
  // stored layout.
  ShowSupportedColumns();
}

void TVTIgGrid::StoreColumnLayout() { StoreColumnLayoutMapped(StoreMap()); }

void TVTIgGrid::SetupColumns() {
  BeginResultColumns(*this, kVTIgLayoutId, kLayoutSlots, kVTIgRowLabel);
  const uint8_t family = ResultFamily(CaseMode);
  const int32_t first = VTIgFirstValueColumn(family);
  KeyColumns = family == rfCase ? 1 : 6;
  // The case family has 4 leading columns and 8 values. The envelope has 7 and 8, the critical
  // family 6 and 8 and the combination, so both come to 15.
  SetColumnCount(family == rfCase ? 12 : 15);
  SetColumn(0, true, false, okInteger, 4, 0, 1, " ", ProgramText(kVTIgNumberHint), -1);
  SetColumn(1, true, false, okInteger, 9, 0, 0, DocumentText(kVTIgLineCol), ProgramText(kVTIgLineHint), -1);
  SetColumn(2, true, false, okText, 5, 0, 0, DocumentText(kVTIgKindCol), ProgramText(kVTIgKindHint), -1);
  if (family != rfCase) {
    SetColumn(3, true, false, okText, 3, 0, 1, DocumentText(kVTIgComponentCol), ProgramText(kVTIgComponentHint), -1);
    SetColumn(4, true, false, okText, 3, 0, 0, DocumentText(kVTIgSideCol), ProgramText(kVTIgSideHint), -1);
  }
  if (family == rfEnvelope)
    SetColumn(5, true, false, okText, 9, 0, 0, DocumentText(kVTIgCaseCol), ProgramText(kVTIgCaseHint), -1);
  SetColumn(VTIgPointColumn(family), true, false, okInteger, 5, 0, 1, DocumentText(kVTIgPointCol),
            ProgramText(kVTIgPointHint), -1);
  for (int32_t p = 0; p < 8; ++p) {
    // Caption and hint follow the display position p, but the unit depends on the slot shown
    // there, as forces and moments are mixed in display order.
    const int32_t slot = kResultSlotOrder[p];
    SetColumn(first + p, true, false, okFloat, 8, 2, 1, ResultValueCaption(DocumentText(kVTIgValueCol + p), VTIgUnit(slot)),
              ProgramText(kVTIgValueHint + p), -1);
  }
  if (family == rfCritical)
    SetColumn(14, true, false, okText, 20, 0, 0, DocumentText(kVTIgCombinationCol), ProgramText(kVTIgCombinationHint),
              -1);
  UpdateVisibleColumns(true);
  // Rebuilt columns can meet a cache that is already filled, whose row count is then shown again.
  if (cache_) ShowCacheRows();
  RestoreColumnLayout();
}
