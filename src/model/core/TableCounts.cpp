/*
 * Collects the row counts of the model's stores in one record, and decides which nonlinear static
 * cases a list omits. EntityCounts has pending changes processed before it reads, while
 * IsResultCaseHidden only looks at what is pending, so its answer for a case can change once the
 * material results are worked out.
 */
#include "model/core/TableCounts.h"

#include "loads/data/DBTomegObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ResultSets.h"

TEntityCounts EntityCounts(TKorvDataBase& db) {
  db.ProcessChanges(TDBChangeSet{ckLineElements, ckSurfaceElements, ckSupports});
  TEntityCounts c;
  c.Materials = db.Materials().Count();
  c.Sections = db.Sections().Count();
  c.References = db.References().Count();
  db.Lines().GetKindCounts(c.Lines);
  db.Lines().CountByKind(c.SelectedLines, true);
  // The argument is a mask with bit k for kind k, so each call counts one kind; slot 0 stays 0.
  c.Interfaces[1] = db.Interfaces().CountOfKinds(1u << 1);
  c.Interfaces[2] = db.Interfaces().CountOfKinds(1u << 2);
  for (uint8_t k = 1; k <= 4; ++k) c.Surfaces[k] = db.Surfaces().KindCount(k);
  c.Domains = db.Domains().Count();
  c.NodalSupports = db.Supports().NodalCount();
  c.LineSupports = db.Supports().LineCount();
  c.BedLines = db.Lines().BedElementCount();
  c.SupportedSurfaces = db.Surfaces().SupportedCount();
  c.Masses = db.Masses().Count();
  c.SteelParams = db.SteelParams().Count();
  return c;
}

bool IsResultCaseHidden(const TKorvDataBase& db, int32_t resultSetKind, int32_t caseId, int32_t caseType) {
  constexpr int32_t kNonlinearStatic = 2;
  constexpr int32_t kIncrementEnvelope = -4;
  constexpr int32_t kLastIncrementCase = -103;
  // While the material results are still pending, no case is hidden.
  if (resultSetKind != kNonlinearStatic || db.PendingChanges.Has(ckMaterialResults)) return false;
  const TResultSets* sets = db.ResultSets();
  if (caseType >= 4 && caseType <= 6 && sets && sets->StatikaII && sets->StatikaII->GetCaseEntry(kIncrementEnvelope) > 0)
    return true;
  // Reached by types 4 to 6 as well when no increment envelope is stored; they are then hidden
  // only by this case number.
  return caseId == kLastIncrementCase;
}
