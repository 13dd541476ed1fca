#include "model/core/PendingOwners.h"

#include <cstdint>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBDimensionObj.h"

namespace owners {

void CreateResultSets(TKorvDataBase&) {}
void FreeResultSets(TKorvDataBase&) {}
void ClearStressResults(TKorvDataBase&) {}
void ClearSurfaceResults(TKorvDataBase&) {}
void ClearEnvelopeResults(TKorvDataBase&) {}
void ClearGoverningResults(TKorvDataBase&) {}
void ClearDesignStores(TKorvDataBase&, bool, bool, bool, bool) {}
void RequestResults(TKorvDataBase&, const TDBChangeSet&) {}
void RebuildSmoothedSurfaceResults(TKorvDataBase&) {}

bool NonlinearEnvelopeComponent(int32_t) { return false; }
void RemoveGridCase(TKorvDataBase&, int32_t) {}

void ClearGoverningList(TKorvDataBase&) {}

bool RepairBackground(TKorvDataBase&) { return false; }
void CheckArchObjects(TKorvDataBase&) {}

bool ContinuesStructuralChain(TKorvDataBase&, int32_t, int32_t) { return true; }

void ColumnSectionsMaterialDeleted(TKorvDataBase&, int32_t) {}
void ColumnSectionsRebarSteelsRenumbered(TKorvDataBase&, const TSwapLong&) {}
void MarkColumnRebarSteels(TKorvDataBase&, TSwapBool&) {}
void DeleteColumnSectionsOf(TKorvDataBase&, int32_t) {}
void ColumnSectionsSectionDeleted(TKorvDataBase&, int32_t) {}

void ResetElementFilter(TKorvDataBase&) {}
void ReportMaterialDeleted(TKorvDataBase&, int32_t) {}
void ReportSectionDeleted(TKorvDataBase&, int32_t) {}
void ReportPartDeleted(TKorvDataBase&, int32_t) {}
void ReportRenumber(TKorvDataBase&, TReportTableKind, const TSwapLong&) {}

void FindFreeSurfacesInPlane(TKorvDataBase&, const TVector3&, const TVector3&, std::vector<int32_t>&) {}
void SplitLoadPolygon(TKorvDataBase&, const std::vector<TVector3>&, const std::vector<int32_t>&,
                      const std::vector<int32_t>&, const uint8_t*) {}

void NodeTablesRenumbered(TKorvDataBase&, const TSwapLong&) {}
void NodesDeleted(TKorvDataBase& db, const TSwapLong& map) { db.Dimensions().RenumberNodes(map); }
void LinesRenumbered(TKorvDataBase& db, const TSwapLong& map) { db.Dimensions().RenumberLines(map); }
void LineElementsCleared(TKorvDataBase&, const TSwapLong&) {}
void SurfacesRenumbered(TKorvDataBase& db, const TSwapLong& map, bool dimensions) {
  if (dimensions) db.Dimensions().RenumberSurfaces(map);
}
void SurfaceElementsCleared(TKorvDataBase&, const TSwapLong&) {}

}  // namespace owners
