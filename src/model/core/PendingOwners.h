// Calls of the model database into the owners of model data whose code is
// still to come: the load tables and design codes, the result file and
// result sets, the design stores, supports, interfaces, materials, sections,
// references, parts, rigid bodies, dimension lines and the report store.
// Each call does nothing, or gives the neutral answer written beside it,
// until its owner is built and the call goes to the owner itself. The data
// of those owners meanwhile stay in the kept blocks of the model file.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"
#include "model/core/ChangeSet.h"

class TKorvDataBase;
class TPackedFile;

namespace owners {

// --- Design-code object: code 0 until the codes exist ---
void AttachDesignCode(TKorvDataBase& db, uint8_t codeId);
uint8_t DesignCodeId(const TKorvDataBase& db);

// --- Result sets and design stores ---
void CreateResultSets(TKorvDataBase& db);
void FreeResultSets(TKorvDataBase& db);
int64_t ResultCountOfSets(const TKorvDataBase& db);  // 0
void ClearStressResults(TKorvDataBase& db);
void ClearSurfaceResults(TKorvDataBase& db);
void ClearEnvelopeResults(TKorvDataBase& db);
void ClearGoverningResults(TKorvDataBase& db);
void ClearDesignStores(TKorvDataBase& db, bool required, bool check, bool cracks, bool steel);
void InvalidateReinforcementLayout(TKorvDataBase& db);
void RequestResults(TKorvDataBase& db, const TDBChangeSet& request);
void RebuildSmoothedSurfaceResults(TKorvDataBase& db);

// --- Load tables ---
void ClearGoverningList(TKorvDataBase& db);
void RecomputeLoadExtremes(TKorvDataBase& db);
void RebuildDomainLoads(TKorvDataBase& db);
int64_t LoadCaseCount(const TKorvDataBase& db);     // 0
int64_t LoadGroupCount(const TKorvDataBase& db);    // 0
int64_t CombinationCount(const TKorvDataBase& db);  // 0
void ClearSupportLoadChain(TKorvDataBase& db);

// --- Derived data of later tables ---
void InvalidateMemberLines(TKorvDataBase& db);
void RenumberLineElements(TKorvDataBase& db);
void UpdateLineEdgeFlags(TKorvDataBase& db);
void NumberSupports(TKorvDataBase& db);
void NumberLineBeds(TKorvDataBase& db);
void RecutSectionPlanes(TKorvDataBase& db);

// --- Tables referred to by index: their counts as the kept blocks hold them ---
int64_t MaterialCount(const TKorvDataBase& db);
// The kind byte of material m (2: concrete); 0 outside the table.
uint8_t MaterialKind(const TKorvDataBase& db, int32_t m);
int64_t ReferenceCount(const TKorvDataBase& db);
// The kind byte of reference r; 0xFF outside the table.
uint8_t ReferenceKind(const TKorvDataBase& db, int32_t r);

}  // namespace owners
