#include "tables/model/TeherModGrid.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "loads/data/DBTeherObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"

namespace {

// Rows in the current part (many, one, none), then among the selected elements.
constexpr TRowSetTexts kLoadRowTexts{3430, 3431, 3432, 3433, 3434, 3435};

const TDBChangeSet kLoadsDeletedChange = TDBChangeSet::Range(19, 26);

}  // namespace

TTeherModGrid::TTeherModGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  Filtered = true;
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  SelectionKinds = 0x35;  // nodes, lines, surface elements, domains
}

void TTeherModGrid::SetupColumns() {
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttTorolheto);
}

TTeherModGrid::~TTeherModGrid() { TTeherModGrid::FreeRows(); }

void TTeherModGrid::FreeRows() {
  // A table whose columns were never made has no layout to keep.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TTeherModGrid::FillLoadRows() {
  TKorvDataBase* db = DataBase();
  uint8_t startingSet = ssWhole;
  std::string note;
  if (frmTul2U) {
    // The dialog's selection test reads the case, so it comes first.
    frmTul2U->CaseNumber() = LoadCase;
    frmTul2U->SetTable(LayoutNo);
    frmTul2U->GetLoadRows(*RowStore, startingSet, LoadKinds, note);
  } else {
    RowStore->Clear();
    if (db) ListLoads(*db, ActiveFilterView(), ssWhole, LoadKinds, LoadCase, *RowStore);
  }
  StartMode = startingSet;
  const int64_t count = RowStore->Count();
  bool criteria = PropertyFilterActive;
  const std::string text = ::RowSetText(kLoadRowTexts, startingSet, count, note, criteria);
  PropertyFilterActive = criteria;
  SetDataRowCount(int32_t(std::min<int64_t>(count, INT32_MAX)));
  PublishRowSetText(text);
}

void TTeherModGrid::RowsDeleted() {
  RefreshRows();
  TTmrDrawGrid::RowsDeleted();
}

void TTeherModGrid::CollectDeleteLoads(int32_t top, int32_t count) {
  DeleteList.clear();
  for (int32_t row = top + count - 1; row >= top; --row) DeleteList.push_back(RowToEntity(row));
}

void TTeherModGrid::DeleteRowData(int32_t, int32_t&) {
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TDBTeherObj& loads = db->Loads();
  std::vector<int64_t> doomed;
  doomed.reserve(DeleteList.size());
  // Rows whose loads went meanwhile delete nothing.
  for (int32_t load : DeleteList)
    if (load >= 1 && load <= loads.Count()) doomed.push_back(load);
  loads.DeleteLoads(doomed);
  Modified = true;
  db->Changed(kLoadsDeletedChange);
  DoRecordsDeleted();
  Invalidate();
  // The table of all loads of a case and the per-kind tables of the
  // concentrated, bar and surface loads list these loads too. The domain
  // load and support displacement tables hold load numbers that the
  // deletion moved down, so they are rebuilt as well.
  MarkLayoutsDirty({33, 54, 55, 56, 57, 58, 59, 60, 61, 62, 77, 87});
}

bool TTeherModGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  return LogicalColumn(column) >= 2 && row > 0 && Mode() != 2;
}

bool TTeherModGrid::NodalLoadNonZero(const TTeherRec& record, int32_t component, float value) {
  if (value != 0) return true;
  const bool referenced = LoadInt(record, 33) != 0;
  for (int32_t c = 1; c <= 6; ++c) {
    if (c == component) continue;
    // Given to a reference, the load has only Fx and Mx.
    if (referenced && c != 1 && c != 4) continue;
    if (LoadSingle(record, 9 + 4 * (c - 1)) != 0) return true;
  }
  return false;
}

namespace {
bool IsCheckPass(uint8_t bulkState) { return bulkState == 2 || bulkState == 3; }
}  // namespace

void TTeherModGrid::FollowPass() {
  if (!IsCheckPass(BulkState) || !IsCheckPass(lastPassState_)) passLoads_.clear();
  if (BulkState != 4 || lastPassState_ != 4) storedBefore_.clear();
  lastPassState_ = BulkState;
}

bool TTeherModGrid::RowLoad(int32_t row, int32_t& load, TTeherRec& record) {
  FollowPass();
  TKorvDataBase* db = DataBase();
  load = RowToEntity(row);
  if (!db || load < 1 || load > db->Loads().Count()) return false;
  if (!db->Loads().GetLoad(load, record)) return false;
  if (IsCheckPass(BulkState))
    if (const auto pending = passLoads_.find(load); pending != passLoads_.end()) record = pending->second;
  return true;
}

void TTeherModGrid::StoreLoad(int32_t load, const TTeherRec& record, bool changed) {
  FollowPass();
  if (IsCheckPass(BulkState)) {
    passLoads_[load] = record;
    return;
  }
  if (!changed || !StoresEdits()) return;
  TDBTeherObj& loads = DataBase()->Loads();
  if (BulkState == 4 && storedBefore_.find(load) == storedBefore_.end()) {
    TTeherRec before{};
    if (loads.GetLoad(load, before)) storedBefore_.emplace(load, before);
  }
  loads.SetLoad(load, record);
  Modified = true;
}

TGridFrissites TTeherModGrid::RefuseWrite() {
  if (BulkState == 4 && DataBase())
    for (const auto& [load, before] : storedBefore_) DataBase()->Loads().SetLoad(load, before);
  passLoads_.clear();
  storedBefore_.clear();
  lastPassState_ = 0;
  return gfRefused;
}
