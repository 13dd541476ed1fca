/*
 * Maps what the view shows or what is selected to the number of the table to open. Results go by
 * the start of the component's group, loads by the most frequent kind in one case, and model
 * entities by the largest count in the array that CountSelectedForTables fills and
 * ChooseSelectionTable reads. Where nothing fits, the result and selection choices hand back the
 * caller's lastTableId, while the load choice falls back to the masses or to the case's table of
 * all loads.
 */
#include "tables/model/TableChoice.h"

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

#include "results/texts/TextHelpers.h"

namespace {

// The most numerous of ribs, trusses and beams: ribs win a tie, then trusses,
// so that no count at all gives the ribs.
int32_t LineKindTable(const TLineKindCounts& c, int32_t rib, int32_t truss, int32_t beam) {
  if (c.Ribs >= c.Trusses && c.Ribs >= c.Beams) return rib;
  return c.Trusses >= c.Beams ? truss : beam;
}

// Bar, rib and truss results: trusses carry none of the components past
// trussLast; without a counted element the view's shown ones count.
int32_t ForceTable(const TResultTableQuery& q, int32_t trussLast, int32_t rib, int32_t truss, int32_t beam) {
  TLineKindCounts c = q.Selected;
  // Trusses go before the empty test, on a copy of the query's counts: a selection of 3 trusses
  // with component 12 and trussLast 9 becomes empty, and the shown elements decide.
  if (q.Component > trussLast) c.Trusses = 0;
  if (c.Empty()) c = q.Shown;
  return LineKindTable(c, rib, truss, beam);
}

// Steel design: the component ranges of the two tables depend on the code.
bool SteelDesignTable(int32_t code, int32_t component, bool linearStatic, int32_t& table) {
  struct TRange {
    int32_t code, firstLast, secondFirst, secondLast;
  };
  // Code, end of the first range (which starts at 130), then the second range. For code 2,
  // component 135 gives 2031 and 136 gives 2030 in linear statics. A code or component outside the
  // rows returns false and leaves table untouched.
  static constexpr TRange kRanges[] = {{0, 137, 138, 145}, {2, 135, 136, 146}, {4, 133, 134, 138}};
  for (const TRange& r : kRanges) {
    if (r.code != code) continue;
    if (component >= 130 && component <= r.firstLast) {
      table = linearStatic ? 2031 : 2120;
      return true;
    }
    if (component >= r.secondFirst && component <= r.secondLast) {
      table = linearStatic ? 2030 : 2119;
      return true;
    }
  }
  return false;
}

}  // namespace

TTableChoice ChooseResultTable(const TResultTableQuery& q, int32_t lastTableId) {
  const bool st = q.LinearStatic;
  auto pick = [st](int32_t staticId, int32_t otherId) { return TTableChoice{st ? staticId : otherId, false}; };
  auto caseZero = [st](int32_t staticId, int32_t otherId) { return TTableChoice{st ? staticId : otherId, true}; };
  const TTableChoice keep{lastTableId, false};
  switch (ResultIdGroupStart(q.Component)) {
    case 1: {
      const TLineKindCounts& c = q.Selected.Empty() ? q.Shown : q.Selected;
      // A single beam is enough here, unlike the majority rule of ForceTable: 1 beam among 20 ribs
      // gives 2001 in linear statics.
      return c.Beams > 0 ? pick(2001, 2101) : pick(2000, 2100);
    }
    case 9:
      return pick(ForceTable(q, 9, 2005, 2002, 2003), ForceTable(q, 9, 2105, 2102, 2103));
    case 15:
      return pick(2000, 2000);
    case 18:
      // These two components lie in group 18 but under the flag open the tables of group 179.
      if ((q.Component == 35 || q.Component == 36) && q.CodeFlag30) return caseZero(2038, 2128);
      return pick(2010, 2110);
    case 37:
      return pick(ForceTable(q, 39, 2009, 2006, 2007), ForceTable(q, 39, 2109, 2106, 2107));
    case 42:
      return pick(2012, 2112);
    case 50:
      return pick(2013, 2113);
    case 58:
      return pick(2014, 2114);
    case 62:
      return pick(2015, 2015);
    case 68:
      return pick(2016, 2016);
    case 69:
      return caseZero(2020, 2020);
    case 81:
    case 156:
      return pick(2023, 2115);
    case 87:
      return pick(2011, 2111);
    case 114:
      return q.Component <= 119 ? pick(2025, 2116) : keep;
    case 130: {
      int32_t table = 0;
      return SteelDesignTable(q.DesignCode, q.Component, st, table) ? TTableChoice{table, false} : keep;
    }
    case 155:
      return pick(2032, 2121);
    case 162:
      return caseZero(2036, 2117);
    case 171:
      return caseZero(2017, 2017);
    case 179:
      return caseZero(2038, 2128);
    default:
      return keep;
  }
}

int32_t ChooseLoadTable(const int64_t* countsByKind, int32_t kindCount, bool selectedMass, int32_t loadCase) {
  int32_t dominant = 0;
  int64_t most = 0;
  // Index 0 is skipped, so dominant 0 can mean that no load was counted.
  for (int32_t k = 1; k < kindCount; ++k) {
    if (countsByKind[k] > most) {
      most = countsByKind[k];
      dominant = k;
    }
  }
  if (dominant == 0) return selectedMass ? kMassTableId : LoadTableId(loadCase, 0);
  int32_t kind = 0;
  // Kinds that share a table are not added up beforehand: with 6 loads of kind 1, 5 of kind 3 and
  // 4 of kind 23, kind 1 wins, giving 3001 in case 1. Kind 30, the one TTaMTeherTbl lists, gives
  // 3011 there.
  switch (dominant) {
    case 1: kind = 1; break;
    case 3: case 23: kind = 2; break;
    case 4: case 24: kind = 3; break;
    case 5: case 10: case 22: kind = 4; break;
    case 7: case 12: kind = 5; break;
    case 6: case 11: kind = 6; break;
    case 16: kind = 7; break;
    case 18: kind = 8; break;
    case 17: kind = 9; break;
    case 30: kind = 11; break;
    // Any other kind has no table of its own: the case's table of all loads,
    // which the tree does not hold, so the opening falls back to its default.
    default: kind = 0; break;
  }
  return LoadTableId(loadCase, kind);
}

int32_t ChooseSelectionTable(const TSelectedCounts& counts, int32_t lastTableId) {
  // Indexed by TSelectedKind, so both orders must change together; a list left too short would end
  // in table 0. The three surface kinds compete separately for table 7: 3 plates and 3 shells lose
  // to 4 beams.
  static constexpr int32_t kTables[skKindCount] = {4, 5, 6, 9, 8, 7, 7, 7, 19, 10, 11, 12, 3};
  int32_t best = -1;
  int64_t most = 0;
  for (int32_t k = 0; k < skKindCount; ++k) {
    if (counts[k] > most) {
      most = counts[k];
      best = k;
    }
  }
  return best < 0 ? lastTableId : kTables[best];
}

TSelectedCounts CountSelectedForTables(const TKorvDataBase& db) {
  TSelectedCounts c{};
  const TDBVonalObj& lines = db.Lines();
  c[skTruss] = lines.CountSelectedOfKinds(1u << lkTruss);
  c[skBeam] = lines.CountSelectedOfKinds(1u << lkBeam);
  c[skRib] = lines.CountSelectedOfKinds(1u << lkRib);
  c[skGap] = lines.CountSelectedOfKinds(1u << lkGap);
  c[skSpring] = lines.CountSelectedOfKinds(1u << lkSpring);
  // An element on a foundation counts under its own kind and again as skSupportedSurface. With 5
  // selected plates all on foundations the two counts tie, and the earlier surface kind wins.
  const TDBFeluletObj& surfaces = db.Surfaces();
  c[skSurface1] = surfaces.CountSelectedOfKinds((1u << ekPlaneStress) | (1u << ekPlaneStrain));
  c[skSurface2] = surfaces.CountSelectedOfKinds(1u << ekPlate);
  c[skSurface3] = surfaces.CountSelectedOfKinds(1u << ekShell);
  c[skDomain] = db.Domains().CountSelectedOfKinds(0xFF);
  c[skNodalSupport] = db.Supports().CountSelectedOfKinds(kNodalSupportKinds);
  c[skLineSupport] = db.Supports().CountSelectedOfKinds(kLineSupportKinds);
  // Read from the elements themselves, so that a support given since the
  // last numbering counts.
  for (int64_t i = 1; i <= surfaces.Count(); ++i)
    if (surfaces.HasFlag(i, kFlagsSelected) && surfaces.HasFoundation(i)) ++c[skSupportedSurface];
  c[skReference] = db.References().SelectedCount();
  return c;
}
