/*
 * Sends a clicked object to its editor by the kind of the hit, and only while page 0 is active.
 * For a node it adjusts the selection, shows the node table and then takes the node out of the
 * selection again.
 */
#include "edit/geometry/GeomDefaultTaszk.h"

#include "edit/geometry/GeomTaszk.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

TGeomDefaultTaszk::TGeomDefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  PickKinds = GeometryPickKinds();
  PaletteKinds = TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 30, 31, 40});
}

void TGeomDefaultTaszk::EditObject(const TAzonositasRec& hit) {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db) return;
  const bool busy = d->Busy;
  d->SetBusy(false);
  // Busy is lowered while an editor runs and gets its former value back on every way out, the
  // return for another page included.
  TScopeExit restore{[d, busy] { d->SetBusy(busy); }};
  if (db->ModelSettings.ActivePage != 0) return;
  switch (hit.Kind) {
    case 0: EditNode(hit); break;
    case 28: EditRuler(hit); break;
    case 39:
    case 40: EditDimension(hit); break;
    default: break;
  }
}

void TGeomDefaultTaszk::EditNode(const TAzonositasRec& hit) {
  TKorvDataBase* db = Database();
  const int32_t node = hit.Index;
  if (!db || node < 1 || node > db->Nodes().Count()) return;
  // A node that is already selected keeps the selection around it; any other node replaces the
  // selection.
  if (!db->Nodes().HasFlag(node, kFlagsSelected)) {
    ClearSelection();
    SelectNode(node, true, true);
  }
  ShowModelTable(kNodeTable);
  // The table may have deleted nodes meanwhile.
  if (node <= db->Nodes().Count()) SelectNode(node, false, true);
}
