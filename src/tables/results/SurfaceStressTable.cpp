#include "tables/results/SurfaceStressTable.h"

#include <cstring>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/store/FelFeszObj.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr uint16_t kSurfaceStressLayoutId = 34;
// Result ids of the top layer's stresses; each further layer's follow 9 on.
constexpr int32_t kFirstSurfaceStressId = 87, kStressIdsPerLayer = 9;
// Document texts: the component names (slot 1 at 48465), the layer column
// and the layer names (top at 48475); program texts: the value and layer
// hints.
constexpr int32_t kSurfaceStressName = 48465, kSurfaceStressLayerCol = 48474, kSurfaceStressLayerName = 48475;
constexpr int32_t kSurfaceStressValueHint = 48478, kSurfaceStressLayerHint = 48479;

}  // namespace

TFFeszGrid::TFFeszGrid(TComponent* AOwner, TKorvDataBase* database)
    : TSurfacePointGrid(AOwner, database, kSurfaceStressCount, kSurfaceStressLayoutId, 3) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < kSurfaceStressCount; ++k) ids.push_back(kFirstSurfaceStressId + k);
  SetPointComponents(ids);
  SetDisplayIds({87, 88, 89, 90, 91, 92, 93, 94, 95});
}

std::string TFFeszGrid::GetComponentName(int32_t slot) {
  if (slot < 1 || slot > kSurfaceStressCount) return std::string();
  return DocumentText(kSurfaceStressName + slot - 1);
}

const TMertekObj* TFFeszGrid::SlotUnit(int32_t slot) const {
  return GetQuantityObject(slot == kSurfaceStressCount ? AngleQty : StressQty);
}

std::string TFFeszGrid::ValueCaption(int32_t slot) const {
  return ResultValueCaption(GetComponentName(slot), SlotUnit(slot));
}

std::string TFFeszGrid::ValueHint(int32_t slot) const {
  return Format(ProgramText(kSurfaceStressValueHint), GetComponentName(slot));
}

std::string TFFeszGrid::LayerName(int32_t layer) const {
  return layer >= 1 && layer <= 3 ? DocumentText(kSurfaceStressLayerName + layer - 1) : std::string();
}

std::string TFFeszGrid::LayerCaption() const { return DocumentText(kSurfaceStressLayerCol); }

std::string TFFeszGrid::LayerHint() const { return ProgramText(kSurfaceStressLayerHint); }

void TFFeszGrid::ColumnsMade(uint8_t) {
  if (SurfaceKindMask != 1) return;
  // Membranes carry no shear across their thickness: slots 4 and 5 hidden.
  std::vector<uint8_t> visible(Columns.size());
  for (size_t i = 0; i < visible.size(); ++i) visible[i] = Columns[i].Visible ? 1 : 0;
  const int32_t first = FirstValueColumn();
  for (const int32_t slot : {4, 5})
    if (size_t(first + slot - 1) < visible.size()) visible[size_t(first + slot - 1)] = 0;
  ApplyColumnVisibility(visible);
}

void TFFeszGrid::QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind,
                             int32_t caseNo, int32_t component, float* values, std::string* name) {
  std::memset(values, 0, kSurfaceStressCount * sizeof(float));
  if (name) name->clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TAzonositasRec q = ResultQuery;
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  // The single case asks with component 1: the layer's first stress.
  const int32_t base = caseKind == 0 ? kFirstSurfaceStressId : component;
  TFelFeszLayer record;
  std::memset(&record, 0, sizeof record);
  if (!ValuesRequested()) db->RequestSurfaceStresses(caseKind);
  db->ReadSurfaceStresses(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, base + kStressIdsPerLayer * (layer - 1),
                          record, name);
  static_assert(sizeof record == kSurfaceStressCount * sizeof(float));
  std::memcpy(values, &record, sizeof record);
}

void TFFeszGrid::GetSurfaceKinds() {
  TKVEFGrid::GetSurfaceKinds();
  if (SurfaceKindMask == 1) {
    if (FirstUse) SetMinMaxFlagsText("111..1...");
    SetComponentFlagsText("111..1111");
  } else if (FirstUse) {
    SetMinMaxFlagsText("111111...");
  }
  FirstUse = false;
}
