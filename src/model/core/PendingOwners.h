// Calls of the model database into the owners of model data whose code is
// still to come: the result objects and design stores, the column sections,
// the structural chain finder, dimension lines and
// the table browser. Each call does nothing, or gives the neutral answer
// written beside it, until its owner is built and the call goes to the owner
// itself; the data of those owners meanwhile stay in the kept blocks of the
// model file. The report store's calls reach the store of the model
// (ReportStoreOwner.h) once the program installed one. ModelHookRegister lists these calls with
// the model's hooks, so that the start-up test shows what still waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/HookRegister.h"
#include "model/nodes_lines/LineRecords.h"

struct TAzonositasRec;

class TKorvDataBase;
struct TDBChangeSet;
class TPackedFile;
struct TDesignResultAsk;

namespace owners {

// --- Result sets and design stores ---
// The design result stores made and freed with the result sets.
void CreateResultSets(TKorvDataBase& db);
void FreeResultSets(TKorvDataBase& db);
void ClearStressResults(TKorvDataBase& db);
void ClearSurfaceResults(TKorvDataBase& db);
void ClearEnvelopeResults(TKorvDataBase& db);
void ClearGoverningResults(TKorvDataBase& db);
void ClearDesignStores(TKorvDataBase& db, bool required, bool check, bool cracks, bool steel);
void RequestResults(TKorvDataBase& db, const TDBChangeSet& request);

// --- The result display ---
// Whether the display takes component (0..7) from the envelope of a
// nonlinear run's increments (false).
bool NonlinearEnvelopeComponent(int32_t component);

// --- The design result stores (reinforcement, check, crack widths, steel) ---
// The record of one point of the asked store, its design value and case
// name; false (nothing written): no record.
bool ReadDesignResult(TKorvDataBase& db, const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
                      std::string& caseName);

// --- Load tables ---
// The report store's grids forget a deleted load case or combination (its
// case id) and the later ones move down.
void RemoveGridCase(TKorvDataBase& db, int32_t caseId);

// --- Tables referred to by index: their counts as the kept blocks hold them ---

// --- Sections and checks of other tables ---
bool RepairBackground(TKorvDataBase& db);  // false: nothing repaired

// --- The structural chain finder of the steel design ---
// Whether the count lines, in this order, form one structural member (each
// may follow the one before it): the steel design's pair test, which it
// installs at start-up; unset: true. A whole member at once, so that each
// line's local system is read once.
using TStructuralChainProc = bool (*)(TKorvDataBase& db, const int32_t* lines, int64_t count);
extern TStructuralChainProc StructuralChainProc;
bool IsStructuralChain(TKorvDataBase& db, const int32_t* lines, int64_t count);
// Whether line continues previous within one structural member.
bool ContinuesStructuralChain(TKorvDataBase& db, int32_t line, int32_t previous);

// --- Column cross-sections of the reinforced-concrete column design ---
// Material d was deleted: the entries' concrete follows (d becomes 0).
void ColumnSectionsMaterialDeleted(TKorvDataBase& db, int32_t d);
// The entries' rebar steel takes its mapped number (0: deleted).
void ColumnSectionsRebarSteelsRenumbered(TKorvDataBase& db, const TSwapLong& map);
// Flags the rebar steels the entries name.
void MarkColumnRebarSteels(TKorvDataBase& db, TSwapBool& used);
// A section record was written whose size no longer fits the column
// sections built on it: they go.
void DeleteColumnSectionsOf(TKorvDataBase& db, int32_t section);
// Section d was deleted: the entries built on it go, later ones move down.
void ColumnSectionsSectionDeleted(TKorvDataBase& db, int32_t d);

// --- The table browser's element filter and the report store ---
void ResetElementFilter(TKorvDataBase& db);
void ReportMaterialDeleted(TKorvDataBase& db, int32_t d);
void ReportSectionDeleted(TKorvDataBase& db, int32_t d);
void ReportPartDeleted(TKorvDataBase& db, int32_t p);
// The stored tables of one kind follow an old-to-new map.
enum TReportTableKind : int32_t {
  kReportNodes = 0, kReportLines = 1, kReportLineElements = 2, kReportInterfaces = 3, kReportSurfaces = 4,
  kReportDomains = 5, kReportSupports = 6, kReportSteelParams = 7, kReportReferences = 8,
};
void ReportRenumber(TKorvDataBase& db, TReportTableKind kind, const TSwapLong& map);

// --- Polygon loads ---
// Lays a stored polygon load again over the domains and free surface
// elements of its plane: a new polygon entry and its pieces go to the load
// table when at least one piece is covered; otherwise the polygon goes.
void SplitLoadPolygon(TKorvDataBase& db, const std::vector<TVector3>& points, const std::vector<int32_t>& domains,
                      const std::vector<int32_t>& surfaces, const uint8_t* loadRecord);
// While one lives, the polygon loads laid again share the outlines of the
// regions they are laid on; open it only where the geometry stays as it is.
class TLoadPolygonBatch {
 public:
  TLoadPolygonBatch();
  ~TLoadPolygonBatch();
  TLoadPolygonBatch(const TLoadPolygonBatch&) = delete;
  TLoadPolygonBatch& operator=(const TLoadPolygonBatch&) = delete;

 private:
  bool own_ = false;
};

// --- Result labels ---
// The result text of the object a label is anchored to, as the view's
// cursor hint shows it (lines separated by "|"); the result texts fill the
// hook in at start-up; unset: a label shows no result.
using TResultLabelTextProc = std::string (*)(const TAzonositasRec& hit, int32_t options);
extern TResultLabelTextProc ResultLabelTextProc;
// The text with its lines separated by CR LF.
std::string ResultLabelText(const TAzonositasRec& hit, int32_t options);

// --- Renumbering of the tables of other subsystems that refer to nodes,
// lines, surfaces and domains (dimension lines, the report's tables), and
// deletion of what loses its reference ---
// The report's node tables, before the nodes are compacted.
void NodeTablesRenumbered(TKorvDataBase& db, const TSwapLong& map);
// The dimension lines, after it.
void NodesDeleted(TKorvDataBase& db, const TSwapLong& map);
void LinesRenumbered(TKorvDataBase& db, const TSwapLong& map);
void LineElementsCleared(TKorvDataBase& db, const TSwapLong& map);
void SurfacesRenumbered(TKorvDataBase& db, const TSwapLong& map, bool dimensions);
// Surfaces that lost their element (map 0) leave the report's surface lists.
void SurfaceElementsCleared(TKorvDataBase& db, const TSwapLong& map);

}  // namespace owners

// The model's hooks and the calls above, each with what it waits for.
THookRegister ModelHookRegister();
