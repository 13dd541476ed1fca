// The min / max command of the result pages: the choice of the component,
// the search over the shown part of the model in the view's case
// selection, and the value window opened on the places of the minimum and
// then of the maximum, each place marked while its window is open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/MinMaxSearchers.h"
#include "foundation/geometry/AzonositasRec.h"

class TKorvDataBase;
class TModellViewDesktop;
class TSMinMaxObj;
class TViewPanel;

// The whole command on the desktop's active view.
void ExecuteMinMaxSearch(TModellViewDesktop* desktop);
// The command on one view; the change notices go to every view of the
// desktop, or to this view alone without one.
void ExecuteMinMaxSearchOnView(TViewPanel& view, TModellViewDesktop* desktop);

// The view's side of a search for the group (the smoothing groups are
// brought in only for the groups that need them).
TMinMaxScan MinMaxScanOfView(TViewPanel& view, int32_t group);

// What the model holds that leaves buttons of the choice without values.
struct TMinMaxModelFacts;
TMinMaxModelFacts MinMaxModelFacts(TKorvDataBase& db);

// The store of a search of the group: only the slots that are read back
// (the chosen one, and the one after it for the pair of stresses) compare
// their values.
std::unique_ptr<TSMinMaxObj> MakeMinMaxStore(int32_t storeSize, int32_t slot, bool pair);

// The hits of the kept rows of a slot and side (0 minimum, 1 maximum), in
// the order they were kept; for the surface groups a node or line hit is
// followed by its surface element.
std::vector<TAzonositasRec> MinMaxHits(const TSMinMaxObj& store, int32_t slot, int32_t side, int32_t group);

// What the command hands to the view's value window for one extreme; the
// test seam of the command. Answers false when the user stopped (Esc).
struct TMinMaxShow {
  std::vector<TAzonositasRec> Hits;
  int32_t Entry = 0;
  int32_t Component = 0;
  int32_t Extreme = 1;  // 1 minimum, 2 maximum
  bool ShowAll = true;
  int32_t QueryFlag = 0;
};
using TMinMaxShowProc = bool (*)(TViewPanel& view, const TMinMaxShow& show);
// Unset: the view's own value window.
extern TMinMaxShowProc MinMaxShowProc;
