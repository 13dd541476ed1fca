#include "model/core/PendingOwners.h"

#include <cstdint>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/ElementFilter.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/stores/DBDimensionObj.h"
#include "results/store/ResultSets.h"

namespace owners {

TResultLabelTextProc ResultLabelTextProc = nullptr;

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

void CreateResultSets(TKorvDataBase&) {}
void FreeResultSets(TKorvDataBase&) {}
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
void ClearDesignStores(TKorvDataBase&, bool, bool, bool, bool) {}
void RequestResults(TKorvDataBase& db, const TDBChangeSet& request) {
  // A failed build leaves its store empty; the next request tries again.
  if (TResultSets* sets = db.ResultSets()) sets->Prepare(request);
}

bool NonlinearEnvelopeComponent(int32_t) { return false; }
bool ReadDesignResult(TKorvDataBase&, const TDesignResultAsk&, void*, int32_t, int32_t&, std::string&) { return false; }
void RemoveGridCase(TKorvDataBase&, int32_t) {}

bool RepairBackground(TKorvDataBase&) { return false; }
void CheckArchObjects(TKorvDataBase&) {}

bool ContinuesStructuralChain(TKorvDataBase&, int32_t, int32_t) { return true; }

void ColumnSectionsMaterialDeleted(TKorvDataBase&, int32_t) {}
void ColumnSectionsRebarSteelsRenumbered(TKorvDataBase&, const TSwapLong&) {}
void MarkColumnRebarSteels(TKorvDataBase&, TSwapBool&) {}
void DeleteColumnSectionsOf(TKorvDataBase&, int32_t) {}
void ColumnSectionsSectionDeleted(TKorvDataBase&, int32_t) {}

void ResetElementFilter(TKorvDataBase& db) {
  if (TElementFilter* f = db.ElementFilter()) f->SelectAll();
}
void ReportMaterialDeleted(TKorvDataBase&, int32_t) {}
void ReportSectionDeleted(TKorvDataBase&, int32_t) {}
void ReportPartDeleted(TKorvDataBase&, int32_t) {}
void ReportRenumber(TKorvDataBase&, TReportTableKind, const TSwapLong&) {}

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

void NodeTablesRenumbered(TKorvDataBase&, const TSwapLong&) {}
void NodesDeleted(TKorvDataBase& db, const TSwapLong& map) { db.Dimensions().RenumberNodes(map); }
void LinesRenumbered(TKorvDataBase& db, const TSwapLong& map) { db.Dimensions().RenumberLines(map); }
void LineElementsCleared(TKorvDataBase&, const TSwapLong&) {}
void SurfacesRenumbered(TKorvDataBase& db, const TSwapLong& map, bool dimensions) {
  if (dimensions) db.Dimensions().RenumberSurfaces(map);
}
void SurfaceElementsCleared(TKorvDataBase&, const TSwapLong&) {}

}  // namespace owners

THookRegister ModelHookRegister() {
  constexpr const char* kResults = "the result objects";
  constexpr const char* kDesign = "the design result stores";
  constexpr const char* kColumns = "the column sections of the reinforced-concrete column design";
  constexpr const char* kReport = "the report store";
  constexpr const char* kReferring = "dimension lines and the report store";
  // Dimension lines follow these already; the report store is still to come.
  constexpr const char* kReferringReport = "the report store (dimension lines follow already)";
  return {
      InstalledHook("CheckModelFileVersionProc", CheckModelFileVersionProc),
      InstalledHook("DowngradeModelFileProc", DowngradeModelFileProc),
      InstalledHook("owners::ResultLabelTextProc", owners::ResultLabelTextProc),
      PendingCall("owners::CreateResultSets", kDesign),
      PendingCall("owners::FreeResultSets", kDesign),
      PendingCall("owners::ClearStressResults", kResults),
      PendingCall("owners::ClearSurfaceResults", kResults),
      PendingCall("owners::ClearDesignStores", kDesign),
      PendingCall("owners::NonlinearEnvelopeComponent", "the result display"),
      PendingCall("owners::ReadDesignResult", kDesign),
      PendingCall("owners::RemoveGridCase", kReport),
      PendingCall("owners::RepairBackground", "the repair of the background layers on opening"),
      PendingCall("owners::CheckArchObjects", "the architectural model"),
      PendingCall("owners::ContinuesStructuralChain", "the structural chain finder of the steel design"),
      PendingCall("owners::ColumnSectionsMaterialDeleted", kColumns),
      PendingCall("owners::ColumnSectionsRebarSteelsRenumbered", kColumns),
      PendingCall("owners::MarkColumnRebarSteels", kColumns),
      PendingCall("owners::DeleteColumnSectionsOf", kColumns),
      PendingCall("owners::ColumnSectionsSectionDeleted", kColumns),
      PendingCall("owners::ReportMaterialDeleted", kReport),
      PendingCall("owners::ReportSectionDeleted", kReport),
      PendingCall("owners::ReportPartDeleted", kReport),
      PendingCall("owners::ReportRenumber", kReport),
      PendingCall("owners::NodeTablesRenumbered", kReferring),
      PendingCall("owners::NodesDeleted", kReferringReport),
      PendingCall("owners::LinesRenumbered", kReferringReport),
      PendingCall("owners::LineElementsCleared", kReferring),
      PendingCall("owners::SurfacesRenumbered", kReferringReport),
      PendingCall("owners::SurfaceElementsCleared", kReferring),
  };
}
