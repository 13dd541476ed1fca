/*
 * Picks the text for one identification hit by work page first and by object kind second.
 * IdentifiedObjectText reads the page from the model settings and passes it to
 * IdentifiedObjectTextOnPage, which clears the result once and then hands over to the elements,
 * loads or result branch. The branches rely on that clearing, because a kind without a text writes
 * nothing and the interface text is appended rather than assigned.
 */
#include "results/texts/IdentifiedTexts.h"

#include "foundation/geometry/AzonositasRec.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/LineTexts.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/LoadTexts.h"
#include "results/texts/ResultHints.h"
#include "results/texts/SurfaceTexts.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

// Expects an empty result: InterfaceDescription adds to what it finds, and kinds outside the
// switch and the architectural range leave the result as it came.
void ElementsPage(const TAzonositasRec& hit, int64_t index, std::string& result) {
  switch (hit.Kind) {
    case idkNode: {
      std::string dof, supports;
      NodeDofText(index, dof);
      NodeSupportsText(index, supports);
      result = Fmt(ProgramText(2217), index) + ": " + dof + supports;
      break;
    }
    case idkLineElement: LineDescriptionWithDof(index, result); break;
    case idkRib: LineDescriptionRibDof(index, result); break;
    case idkLine: LineDescription(index, result); break;
    case idkSurfaceElement: SurfaceDescription(index, result); break;
    case idkDomain: DomainDescription(index, result); break;
    // A hole number above 0 means the edge belongs to that opening; 0 or a negative number falls
    // back to the text of the whole domain.
    case idkDomainEdge: {
      const int32_t hole = hit.Hole;
      if (hole > 0) OpeningDescription(index, hole, result);
      else DomainDescription(index, result);
      break;
    }
    case idkNodalSupport: case idkLineSupport: SupportDescription(index, result); break;
    case idkInterface: InterfaceDescription(index, result); break;
    default:
      if (hit.Kind >= idkArchFirst && hit.Kind <= idkArchLast) ArchObjectText(int32_t(index), result);
      break;
  }
}

void LoadsPage(TKorvDataBase& db, const TAzonositasRec& hit, int64_t index, std::string& result) {
  switch (hit.Kind) {
    case idkNode: NodeLoadsText(index, result); break;
    case idkLineElement: case idkRib: case idkLine: LineLoadsText(index, 0, result); break;
    case idkLineSupport: {
      // The line the support lies on.
      TSupportRec s{};
      if (InTable(index, db.Supports().Count())) db.Supports().GetSupport(index, s);
      LineLoadsText(s.Ref, 0, result);
      break;
    }
    case idkSurfaceElement: SurfaceLoadsText(index, result); break;
    case idkDomain: case idkDomainEdge: DomainLoadsText(index, result); break;
    case idkNodalSupport: SupportDisplacementLoadsText(index, result); break;
    // A load hit is resolved through its record. Kind 1 shows the loads of the node it acts on,
    // kinds 3 and 23 pass both the line and the load's own index, and the point and line loads on
    // domains and surfaces need only the load index. Other kinds leave the result empty.
    case idkLoad: {
      TTeherRec r{};
      if (!InTable(index, db.Loads().Count()) || !db.Loads().GetLoad(index, r)) break;
      const int32_t entity = r.Entity;
      switch (r.Kind) {
        case 1: NodeLoadsText(entity, result); break;
        case 3: case 23: LineLoadsText(entity, index, result); break;
        case 31: DomainPointLoadText(index, result); break;
        case 33: SurfacePointLoadText(index, result); break;
        case 32: case 34: case 35: DomainLineLoadText(index, result); break;
        default: break;
      }
      break;
    }
    default:
      if (hit.Kind >= idkArchFirst && hit.Kind <= idkArchLast) ArchObjectText(int32_t(index), result);
      break;
  }
}

}  // namespace

void IdentifiedObjectTextOnPage(int32_t page, const TAzonositasRec& hit, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db) return;
  const int64_t index = hit.Index;
  // Tested before the page branches, since neither page switch has a case for references. On pages
  // 3 to 7 a reference goes to the result text like any other hit.
  if (hit.Kind == idkReference && page >= 0 && page <= 2) ReferenceDescription(index, result);
  else if (page == 1) ElementsPage(hit, index, result);
  else if (page == 2) LoadsPage(*db, hit, index, result);
  else if (page >= 3 && page <= 7) IdentifiedResultText(kIdentifiedResultOptions, hit, result);
}

void IdentifiedResultText(int32_t component, const TAzonositasRec& hit, std::string& result) {
  ResultHintText(hit, component, result);
}

void IdentifiedObjectText(const TAzonositasRec& hit, std::string& result) {
  TKorvDataBase* db = TextModel();
  // The page is stored in the model, so without a model there is nothing to dispatch on and the
  // old text must be cleared here.
  if (!db) {
    result.clear();
    return;
  }
  IdentifiedObjectTextOnPage(db->ModelSettings.ActivePage, hit, result);
}
