/*
 * Steps through the smoothing groups at one place and hands each to a callback as a list of hits.
 * Each group is first filtered to the counted elements; a group with none left is skipped without
 * a call. The callback's answer controls the walk: false ends it at once and is passed on to the
 * caller. The group source comes from the static results, which are brought up to date before
 * their pointers are read.
 */
#include "display/SmoothingWalk.h"

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"

namespace {

constexpr uint8_t kSurfaceHit = 4;
// The change kind that brings the static surface forces in, and with them
// their smoothing groups.
constexpr int kSurfaceForceResults = 42;

bool ShowGroup(const std::vector<int32_t>& counted,
               const std::function<int32_t(const std::vector<int32_t>&)>& representative,
               const std::function<bool(std::vector<TAzonositasRec>&)>& show, const TAzonositasRec& hit) {
  std::vector<TAzonositasRec> hits;
  hits.reserve(counted.size() + 1);
  TAzonositasRec first = hit;
  // Only the copy at the head of the list gets the representative; the picked hit itself stays
  // unchanged for the next group.
  first.Hole = representative(counted);
  hits.push_back(first);
  for (int32_t s : counted) {
    TAzonositasRec h = EmptyHit();
    h.Kind = kSurfaceHit;
    h.FoundKind = kSurfaceHit;
    h.Index = s;
    hits.push_back(h);
  }
  return show(hits);
}

}  // namespace

bool WalkSmoothingGroups(TSimitObj& groups, int32_t place, int32_t result, const std::vector<int32_t>& families,
                         bool singly, const std::function<bool(int32_t)>& counts,
                         const std::function<int32_t(const std::vector<int32_t>&)>& representative,
                         const std::function<bool(std::vector<TAzonositasRec>&)>& show, const TAzonositasRec& hit) {
  // A place without groups counts as a finished walk, not a stopped one.
  if (place < 1 || place > groups.PlaceCount()) return true;
  groups.BeginGroupsChecked(place, result, families, false);
  std::vector<int32_t> group, counted;
  int32_t count = 0, items = 0;
  while (groups.NextGroup(count, items, group)) {
    counted.clear();
    for (int32_t s : group)
      if (counts(s)) counted.push_back(s);
    group.clear();
    if (counted.empty()) continue;
    // With elements 4, 7 and 9, of which 7 does not count, singly shows two lists of two hits;
    // otherwise one list of three.
    if (singly) {
      for (int32_t s : counted)
        if (!ShowGroup({s}, representative, show, hit)) return false;
    } else if (!ShowGroup(counted, representative, show, hit)) {
      return false;
    }
  }
  return true;
}

TSimitObj* ResultSetSmoothing(TKorvDataBase& db, uint8_t analysisKind) {
  // This must come before the result pointers are read, since processing the change may create
  // what they point to.
  db.ProcessChanges({kSurfaceForceResults});
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  TStatikaIEredmObj* set = analysisKind == 2 ? static_cast<TStatikaIEredmObj*>(sets->StatikaII.get())
                                             : sets->StatikaI.get();
  return set && set->SurfaceForces ? set->SurfaceForces->Smoothing() : nullptr;
}
