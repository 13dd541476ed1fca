/*
 * Supplies the nineteen surface forces to the general point table: names, units, captions, widths
 * and the reading of values. The base class asks QueryValues for one element's values at one
 * point; the store may leave the derived ones out, and DeriveValues then completes them from the
 * eight stored forces. SurfaceKindMask, set by the base class's GetSurfaceKinds, decides which
 * columns and components fit the model, so it must be known before ColumnsMade runs.
 */
#include "tables/results/SurfaceForceTable.h"

#include <cstring>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "results/texts/ResultLabels.h"
#include "tables/results/ResultTableFrame.h"

namespace {

constexpr uint16_t kSurfaceForceLayoutId = 26;
constexpr int32_t kFirstSurfaceForceId = 18;
// Document texts: the component names (slot 1 at 51); program text: the
// hint of a value column.
constexpr int32_t kSurfaceForceNameBase = 50, kSurfaceForceValueHint = 48463;

// What a slot measures: 0 force per length, 1 moment per length, 2 angle.
constexpr uint8_t kSlotQuantity[kSurfaceForceCount] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2, 1, 1, 2, 0, 0, 1, 1};

// Columns shown for a model of membranes only (1) or of plates only (2), per set.
const char* ColumnMask(uint8_t family, uint8_t kinds) {
  // Each text has one character per column, with the key columns first. For a single case that is
  // 2 + 19 = 21 characters, for an envelope 5 + 19 = 24, and for a critical set 4 + 19 + 1 = 24,
  // the last being the combination. The nineteen in the middle must match the component flags in
  // GetSurfaceKinds.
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

}  // namespace

TFIgeGrid::TFIgeGrid(TComponent* AOwner, TKorvDataBase* database)
    : TSurfacePointGrid(AOwner, database, kSurfaceForceCount, kSurfaceForceLayoutId) {
  std::vector<int32_t> ids;
  // Ids run in slot order from 18 to 36, so slot k has id 17 + k; the display ids below repeat
  // that order.
  for (int32_t k = 0; k < kSurfaceForceCount; ++k) ids.push_back(kFirstSurfaceForceId + k);
  SetPointComponents(ids);
  SetDisplayIds({18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
}

std::string TFIgeGrid::GetComponentName(int32_t slot) {
  if (slot < 1 || slot > kSurfaceForceCount) return std::string();
  return DocumentText(kSurfaceForceNameBase + slot);
}

const TMertekObj* TFIgeGrid::SlotUnit(int32_t slot) const {
  if (slot < 1 || slot > kSurfaceForceCount) return nullptr;
  switch (kSlotQuantity[slot - 1]) {
    case 0: return GetQuantityObject(ResultLineForceQty);
    case 1: return GetQuantityObject(ResultLineMomentQty);
    default: return GetQuantityObject(AngleQty);
  }
}

std::string TFIgeGrid::ValueCaption(int32_t slot) const {
  return ResultValueCaption(GetComponentName(slot), SlotUnit(slot));
}

std::string TFIgeGrid::ValueHint(int32_t slot) const {
  return Format(ProgramText(kSurfaceForceValueHint), GetComponentName(slot));
}

int32_t TFIgeGrid::ValueWidth(int32_t slot) const {
  // The two angle slots, 12 and 15, get the narrower width; a slot out of range gets the common
  // one.
  return slot >= 1 && slot <= kSurfaceForceCount && kSlotQuantity[slot - 1] == 2 ? 6 : 8;
}

void TFIgeGrid::ColumnsMade(uint8_t family) {
  // With any other mask the columns stay as they were laid out.
  if (SurfaceKindMask == 1 || SurfaceKindMask == 2) SetColumnVisibilityText(ColumnMask(family, SurfaceKindMask));
}

void TFIgeGrid::QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t caseKind, int32_t caseNo,
                            int32_t component, float* values, std::string* name) {
  // Cleared before the database is looked at, so that without one the caller still gets zeros and
  // an empty name.
  std::memset(values, 0, kSurfaceForceCount * sizeof(float));
  if (name) name->clear();
  TKorvDataBase* db = DataBase();
  if (!db) return;
  TAzonositasRec q = ResultQuery;
  q.Kind = pointKind == 0 ? qoNode : qoLine;
  q.Index = target;
  q.Hole = element;
  // Zero-filled first, so that only the values the store writes count.
  TSurfaceNodeRec record;
  std::memset(&record, 0, sizeof record);
  // Skipped when ResolveRow has already had this case kind requested for the rows it is reading.
  if (!ValuesRequested()) db->RequestSurfaceForces(caseKind, false);
  // A run's row leaves the derived values to the run's reader.
  bool underived = false;
  // A null last argument asks for complete values; otherwise the store can set underived, and
  // LeaveDerivedValues passes that on to ResolveRow.
  db->ReadSurfaceForces(q, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, false, name,
                        DerivedValuesDeferrable() ? &underived : nullptr);
  if (underived) LeaveDerivedValues();
  static_assert(sizeof record == kSurfaceForceCount * sizeof(float));
  std::memcpy(values, &record, sizeof record);
}

void TFIgeGrid::DeriveValues(const TSurfaceValueQuery&, float* values) const {
  const TKorvDataBase* db = DataBase();
  if (!db) return;
  // The eight stored forces, completed as the store completes them.
  TSurfaceForceRec forces;
  // The stored forces are taken out first, because the finished record is written back over the
  // same array.
  std::memcpy(&forces, values, sizeof forces);
  TSurfaceNodeRec record;
  db->SurfaceDerivedForces(forces, record);
  std::memcpy(values, &record, sizeof record);
}

void TFIgeGrid::GetSurfaceKinds() {
  TKVEFGrid::GetSurfaceKinds();
  // The mask was set by the base call above. Extremes are preselected on the first call alone, so
  // a later choice of the user survives, while the offered components follow the model each time.
  // A mixed model preselects slots 1 to 6, 9, 16 and 17 and leaves the offered components alone.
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
