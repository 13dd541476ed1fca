#include "model/core/PendingOwners.h"

#include <cstdint>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/ElementFilter.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ReportStoreOwner.h"
#include "model/stores/DBDimensionObj.h"
#include "results/store/ResultSets.h"

namespace owners {

TResultLabelTextProc ResultLabelTextProc = nullptr;
TReportStoreFactory ReportStoreFactory = nullptr;
TDesignStoreFactory DesignStoreFactory = nullptr;
TColumnSectionFactory ColumnSectionFactory = nullptr;
TStructuralChainProc StructuralChainProc = nullptr;

namespace {
// The stored selections number line elements 1 and lines 2.
constexpr int32_t kPendingReportKinds[] = {0, 2, 1, 3, 4, 5, 6, 7, 8};

void PendingReportRenumber(TKorvDataBase& db, int32_t storedKind, const TSwapLong& map) {
  if (TReportStoreOwner* store = db.ReportStore()) store->RenumberEntities(storedKind, map);
}
}  // namespace

std::string ResultLabelText(const TAzonositasRec& hit, int32_t options) {
  if (!ResultLabelTextProc) return std::string();
  const std::string hint = ResultLabelTextProc(hit, options);
  std::string text;
  text.reserve(hint.size() + 8);
  for (char c : hint) {
    if (c == '|') text += "\r\n";
    else text += c;
  }
  return text;
}

void CreateResultSets(TKorvDataBase& db) {
  db.SetDesignStores(DesignStoreFactory ? DesignStoreFactory(db) : nullptr);
}
void FreeResultSets(TKorvDataBase& db) { db.SetDesignStores(nullptr); }
void ClearStressResults(TKorvDataBase& db) {
  if (TResultSets* sets = db.ResultSets()) {
    sets->ClearStresses();
    sets->ClearBeamStresses();
  }
}
void ClearSurfaceResults(TKorvDataBase& db) {
  if (TResultSets* sets = db.ResultSets()) sets->ClearSurfaceForces();
}
void ClearEnvelopeResults(TKorvDataBase& db) {
  if (TResultSets* sets = db.ResultSets()) sets->ClearEnvelopes();
}
void ClearGoverningResults(TKorvDataBase& db) {
  if (TResultSets* sets = db.ResultSets()) sets->ClearGoverning();
}
void ClearDesignStores(TKorvDataBase& db, bool required, bool check, bool cracks, bool steel) {
  if (TDesignStoreOwner* stores = db.DesignStores()) stores->Clear(required, check, cracks, steel);
}
void RequestResults(TKorvDataBase& db, const TDBChangeSet& request) {
  // A failed build leaves its store empty; the next request tries again.
  if (TResultSets* sets = db.ResultSets()) sets->Prepare(request);
}

bool NonlinearEnvelopeComponent(int32_t) { return false; }
bool ReadDesignResult(TKorvDataBase& db, const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
                      std::string& caseName) {
  TDesignStoreOwner* stores = db.DesignStores();
  return stores && stores->Read(ask, record, bytes, value, caseName);
}
void RemoveGridCase(TKorvDataBase& db, int32_t caseId) {
  if (TReportStoreOwner* store = db.ReportStore()) store->RemoveLoadCase(caseId);
}

bool RepairBackground(TKorvDataBase&) { return false; }

bool IsStructuralChain(TKorvDataBase& db, const int32_t* lines, int64_t count) {
  return !StructuralChainProc || StructuralChainProc(db, lines, count);
}
bool ContinuesStructuralChain(TKorvDataBase& db, int32_t line, int32_t previous) {
  const int32_t pair[2] = {previous, line};
  return IsStructuralChain(db, pair, 2);
}

void ColumnSectionsMaterialDeleted(TKorvDataBase& db, int32_t d) {
  if (TColumnSectionOwner* list = db.ColumnSections()) list->MaterialDeleted(d);
}
void ColumnSectionsRebarSteelsRenumbered(TKorvDataBase& db, const TSwapLong& map) {
  if (TColumnSectionOwner* list = db.ColumnSections()) list->RebarSteelsRenumbered(map);
}
void MarkColumnRebarSteels(TKorvDataBase& db, TSwapBool& used) {
  if (TColumnSectionOwner* list = db.ColumnSections()) list->MarkRebarSteels(used);
}
void DeleteColumnSectionsOf(TKorvDataBase& db, int32_t section) {
  if (TColumnSectionOwner* list = db.ColumnSections()) list->DeleteSectionsOf(section);
}
void ColumnSectionsSectionDeleted(TKorvDataBase& db, int32_t d) {
  if (TColumnSectionOwner* list = db.ColumnSections()) list->CrossSectionDeleted(d);
}

void ResetElementFilter(TKorvDataBase& db) {
  if (TElementFilter* f = db.ElementFilter()) f->SelectAll();
}
void ReportMaterialDeleted(TKorvDataBase& db, int32_t d) {
  if (TReportStoreOwner* store = db.ReportStore()) store->RemoveMaterial(d);
}
void ReportSectionDeleted(TKorvDataBase& db, int32_t d) {
  if (TReportStoreOwner* store = db.ReportStore()) store->RemoveSection(d);
}
void ReportPartDeleted(TKorvDataBase& db, int32_t p) {
  if (TReportStoreOwner* store = db.ReportStore()) store->RemovePart(p);
}
void ReportRenumber(TKorvDataBase& db, TReportTableKind kind, const TSwapLong& map) {
  if (kind < kReportNodes || kind > kReportReferences) return;
  PendingReportRenumber(db, kPendingReportKinds[kind], map);
}

namespace {
// The region outlines of the open batch; none outside one.
TLineSplitRegionCache* batchRegions = nullptr;
}  // namespace

TLoadPolygonBatch::TLoadPolygonBatch() {
  if (batchRegions) return;
  batchRegions = new TLineSplitRegionCache();
  own_ = true;
}

TLoadPolygonBatch::~TLoadPolygonBatch() {
  if (!own_) return;
  delete batchRegions;
  batchRegions = nullptr;
}

void SplitLoadPolygon(TKorvDataBase& db, const std::vector<TVector3>& points, const std::vector<int32_t>& domains,
                      const std::vector<int32_t>& surfaces, const uint8_t* loadRecord) {
  TTeherRec templ;
  std::memcpy(&templ, loadRecord, sizeof(templ));
  SplitDomainLineLoad(db, points, domains, surfaces, templ, nullptr, true, true, nullptr, batchRegions);
}

// The report's node tables follow before the nodes are compacted, the
// dimension lines after it: each exactly once.
void NodeTablesRenumbered(TKorvDataBase& db, const TSwapLong& map) { ReportRenumber(db, kReportNodes, map); }
void NodesDeleted(TKorvDataBase& db, const TSwapLong& map) { db.Dimensions().RenumberNodes(map); }
void LinesRenumbered(TKorvDataBase& db, const TSwapLong& map) {
  db.Dimensions().RenumberLines(map);
  ReportRenumber(db, kReportLines, map);
}
// A line whose element was cleared stays a line: only the lists of line
// elements lose it.
void LineElementsCleared(TKorvDataBase& db, const TSwapLong& map) { ReportRenumber(db, kReportLineElements, map); }
void SurfacesRenumbered(TKorvDataBase& db, const TSwapLong& map, bool dimensions) {
  if (dimensions) db.Dimensions().RenumberSurfaces(map);
  ReportRenumber(db, kReportSurfaces, map);
}
// A surface whose element was cleared stays a surface: only the report's
// lists of surface elements lose it.
void SurfaceElementsCleared(TKorvDataBase& db, const TSwapLong& map) { ReportRenumber(db, kReportSurfaces, map); }

}  // namespace owners

THookRegister ModelHookRegister() {
  return {
      InstalledHook("CheckModelFileVersionProc", CheckModelFileVersionProc),
      InstalledHook("DowngradeModelFileProc", DowngradeModelFileProc),
      InstalledHook("owners::ResultLabelTextProc", owners::ResultLabelTextProc),
      // The report store reaches every call below it through the store the factory makes.
      InstalledHook("owners::ReportStoreFactory", owners::ReportStoreFactory),
      InstalledHook("owners::RemoveGridCase", owners::ReportStoreFactory),
      InstalledHook("owners::ReportMaterialDeleted", owners::ReportStoreFactory),
      InstalledHook("owners::ReportSectionDeleted", owners::ReportStoreFactory),
      InstalledHook("owners::ReportPartDeleted", owners::ReportStoreFactory),
      InstalledHook("owners::ReportRenumber", owners::ReportStoreFactory),
      InstalledHook("owners::NodeTablesRenumbered", owners::ReportStoreFactory),
      InstalledHook("owners::NodesDeleted", owners::ReportStoreFactory),
      InstalledHook("owners::LinesRenumbered", owners::ReportStoreFactory),
      InstalledHook("owners::LineElementsCleared", owners::ReportStoreFactory),
      InstalledHook("owners::SurfacesRenumbered", owners::ReportStoreFactory),
      InstalledHook("owners::SurfaceElementsCleared", owners::ReportStoreFactory),
      // The design result stores reach these calls through the stores the factory makes.
      InstalledHook("owners::DesignStoreFactory", owners::DesignStoreFactory),
      InstalledHook("owners::CreateResultSets", owners::DesignStoreFactory),
      InstalledHook("owners::FreeResultSets", owners::DesignStoreFactory),
      InstalledHook("owners::ClearDesignStores", owners::DesignStoreFactory),
      InstalledHook("owners::ReadDesignResult", owners::DesignStoreFactory),
      // The column sections reach these calls through the list the factory makes.
      InstalledHook("owners::ColumnSectionFactory", owners::ColumnSectionFactory),
      InstalledHook("owners::ColumnSectionsMaterialDeleted", owners::ColumnSectionFactory),
      InstalledHook("owners::ColumnSectionsRebarSteelsRenumbered", owners::ColumnSectionFactory),
      InstalledHook("owners::MarkColumnRebarSteels", owners::ColumnSectionFactory),
      InstalledHook("owners::DeleteColumnSectionsOf", owners::ColumnSectionFactory),
      InstalledHook("owners::ColumnSectionsSectionDeleted", owners::ColumnSectionFactory),
      // The model's member check asks the chain finder's pair test.
      InstalledHook("owners::StructuralChainProc", owners::StructuralChainProc),
      InstalledHook("owners::ContinuesStructuralChain", owners::StructuralChainProc),
      // The result sets are the model's own: these go to them directly.
      DirectCall("owners::ClearStressResults"),
      DirectCall("owners::ClearSurfaceResults"),
      PendingCall("owners::NonlinearEnvelopeComponent", "the result display"),
      PendingCall("owners::RepairBackground", "the repair of the background layers on opening"),
  };
}
