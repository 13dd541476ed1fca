#include "model/core/PendingOwners.h"

#include "model/core/KorvDataBase.h"

namespace owners {

namespace {

constexpr uint16_t kMaterialBlock = 547;
constexpr int32_t kMaterialSize = 333;
constexpr int32_t kMaterialKindOffset = 41;
constexpr uint16_t kReferenceBlock = 23;
constexpr int32_t kReferenceSize = 73;

}  // namespace

void AttachDesignCode(TKorvDataBase&, uint8_t) {}
uint8_t DesignCodeId(const TKorvDataBase&) { return 0; }

void CreateResultSets(TKorvDataBase&) {}
void FreeResultSets(TKorvDataBase&) {}
int64_t ResultCountOfSets(const TKorvDataBase&) { return 0; }
void ClearStressResults(TKorvDataBase&) {}
void ClearSurfaceResults(TKorvDataBase&) {}
void ClearEnvelopeResults(TKorvDataBase&) {}
void ClearGoverningResults(TKorvDataBase&) {}
void ClearDesignStores(TKorvDataBase&, bool, bool, bool, bool) {}
void InvalidateReinforcementLayout(TKorvDataBase&) {}
void RequestResults(TKorvDataBase&, const TDBChangeSet&) {}
void RebuildSmoothedSurfaceResults(TKorvDataBase&) {}

void ClearGoverningList(TKorvDataBase&) {}
void RecomputeLoadExtremes(TKorvDataBase&) {}
void RebuildDomainLoads(TKorvDataBase&) {}
int64_t LoadCaseCount(const TKorvDataBase&) { return 0; }
int64_t LoadGroupCount(const TKorvDataBase&) { return 0; }
int64_t CombinationCount(const TKorvDataBase&) { return 0; }
void ClearSupportLoadChain(TKorvDataBase&) {}

void InvalidateMemberLines(TKorvDataBase&) {}
void RenumberLineElements(TKorvDataBase&) {}
void UpdateLineEdgeFlags(TKorvDataBase&) {}
void NumberSupports(TKorvDataBase&) {}
void NumberLineBeds(TKorvDataBase&) {}
void RecutSectionPlanes(TKorvDataBase&) {}

int64_t MaterialCount(const TKorvDataBase& db) {
  return db.Kept().RecordCount(kMaterialBlock, kMaterialSize);
}

uint8_t MaterialKind(const TKorvDataBase& db, int32_t m) {
  uint8_t kind = 0;
  if (m >= 1 && m <= MaterialCount(db))
    db.Kept().Read(kMaterialBlock, (m - 1) * kMaterialSize + kMaterialKindOffset, 1, &kind);
  return kind;
}

int64_t ReferenceCount(const TKorvDataBase& db) {
  return db.Kept().RecordCount(kReferenceBlock, kReferenceSize);
}

uint8_t ReferenceKind(const TKorvDataBase& db, int32_t r) {
  uint8_t kind = 0xFF;
  if (r >= 1 && r <= ReferenceCount(db)) db.Kept().Read(kReferenceBlock, (r - 1) * kReferenceSize, 1, &kind);
  return kind;
}

}  // namespace owners
