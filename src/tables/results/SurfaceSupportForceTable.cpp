#include "tables/results/SurfaceSupportForceTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr uint16_t kSurfaceSupportLayoutId = 32;
constexpr int32_t kFirstSurfaceSupportId = 58;
// Document texts: the value captions (slot 1 at 769), the component names
// (slot 1 at 125); program text: the hint of a value column.
constexpr int32_t kSurfaceSupportCaption = 769, kSurfaceSupportName = 125, kSurfaceSupportHint = 48464;

}  // namespace

TFTIgeGrid::TFTIgeGrid(TComponent* AOwner, TKorvDataBase* database)
    : TSurfacePointGrid(AOwner, database, kSurfaceSupportCount, kSurfaceSupportLayoutId) {
  SetPointComponents({kFirstSurfaceSupportId, kFirstSurfaceSupportId + 1, kFirstSurfaceSupportId + 2});
  SetDisplayIds({kFirstSurfaceSupportId, kFirstSurfaceSupportId + 1, kFirstSurfaceSupportId + 2});
  if (database) {
    const TDBFeluletObj& surfaces = database->Surfaces();
    for (int64_t s = 1; s <= surfaces.Count(); ++s)
      for (int32_t d = 0; d < kSurfaceSupportCount; ++d)
        if (surfaces.Surface(s).Foundation[d] > 0) supported_[d] = true;
  }
  // An unsupported direction is neither offered nor searched; a supported
  // one is selected.
  std::string flags;
  for (const bool on : supported_) flags += on ? '1' : '0';
  SetMinMaxFlagsText(flags);
  SetComponentFlagsText(flags);
}

std::string TFTIgeGrid::ComponentName(int32_t slot) const {
  return slot >= 1 && slot <= kSurfaceSupportCount ? DocumentText(kSurfaceSupportName + slot - 1) : std::string();
}

const TMertekObj* TFTIgeGrid::SlotUnit(int32_t) const { return GetQuantityObject(ResultAreaForceQty); }

std::string TFTIgeGrid::ValueCaption(int32_t slot) const {
  return ResultValueCaption(DocumentText(kSurfaceSupportCaption + slot - 1), SlotUnit(slot));
}

std::string TFTIgeGrid::ValueHint(int32_t slot) const {
  return Format(ProgramText(kSurfaceSupportHint), ComponentName(slot));
}

void TFTIgeGrid::ColumnsMade(uint8_t) {
  // An unsupported direction stays hidden whatever layout was stored.
  const int32_t first = FirstValueColumn();
  std::vector<uint8_t> visible(Columns.size());
  for (size_t i = 0; i < visible.size(); ++i) visible[i] = Columns[i].Visible ? 1 : 0;
  for (int32_t d = 0; d < kSurfaceSupportCount; ++d)
    if (size_t(first + d) < visible.size()) visible[size_t(first + d)] = supported_[d] ? 1 : 0;
  ApplyColumnVisibility(visible);
}

void TFTIgeGrid::QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t caseKind, int32_t caseNo,
                             int32_t component, float* values, std::string* name) {
  std::memset(values, 0, kSurfaceSupportCount * sizeof(float));
  if (name) name->clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TAzonositasRec q = ResultQuery;
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  TSurfaceBedValues record;
  std::memset(&record, 0, sizeof record);
  std::string dropped;
  db->GetSurfaceSupportForces(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record,
                              name ? *name : dropped);
  static_assert(sizeof record == kSurfaceSupportCount * sizeof(float));
  std::memcpy(values, &record, sizeof record);
}
