/*
 * Each row list is filled by one pass over a database table in index order, with the starting-set
 * choice applied item by item and the 1-based index written to a list the caller owns. For the
 * current part, UpdatePartFlags runs on the view before the first shown test. Items such as masses
 * and loads are judged through the entity number in their record, which the small helpers
 * range-check first. Loads pass through a temporary array with sort keys, and line supports
 * through six groups, before they become rows.
 */
#include "tables/model/StartingSetRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/SwapEl.h"

namespace {

// The node number comes from another record and may be 0 or past the end of the table, so the
// range test must come before the flag is read. Such a node counts as not shown.
bool RowsNodeShown(const TKorvDataBase& db, const TFilterView& view, int64_t node) {
  return node >= 1 && node <= db.Nodes().Count() && view.NodeShown(node);
}

bool RowsNodeSelected(const TKorvDataBase& db, int64_t node) {
  return node >= 1 && node <= db.Nodes().Count() && db.Nodes().HasFlag(node, kFlagsSelected);
}

bool RowsLineShown(const TKorvDataBase& db, const TFilterView& view, int64_t line) {
  return line >= 1 && line <= db.Lines().Count() && view.LineShown(line);
}

bool RowsLineSelected(const TKorvDataBase& db, int64_t line) {
  return line >= 1 && line <= db.Lines().Count() && db.Lines().HasFlag(line, kFlagsSelected);
}

// Kind-17 edge e (1..4) carries the load.
bool RowsEdgeLoaded(const TTeherRec& r, int e) { return LoadByte(r, 108 + e) != 0; }

// The entity of a load shown in the current part; a support load by its node.
bool RowsLoadShown(const TKorvDataBase& db, const TFilterView& view, const TTeherRec& r) {
  // A support load takes two lookups, each range-checked: the load names a support, and that
  // support names a node. A load on support 4 with node 12 is shown when node 12 is. Kinds without
  // one of these entities are never listed for the current part.
  const int64_t e = r.Entity;
  switch (LoadEntityOf(r.Kind)) {
    case TLoadEntity::Node: return RowsNodeShown(db, view, e);
    case TLoadEntity::Line: return RowsLineShown(db, view, e);
    case TLoadEntity::Surface: return e >= 1 && e <= db.Surfaces().Count() && view.SurfaceShown(e);
    case TLoadEntity::Domain: return e >= 1 && e <= db.Domains().Count() && view.DomainShown(e);
    case TLoadEntity::Support:
      return e >= 1 && e <= db.Supports().Count() && RowsNodeShown(db, view, db.Supports().Support(e).Node);
    default: return false;
  }
}

// The order of the loads of one kind on one entity: a group first, then
// two keys. Nodal loads with a reference before those without; bar
// concentrated loads by distance, absolute positions (stored positive)
// before relative ones (stored as minus the fraction); bar distributed
// loads by the sum of their positions; thermal loads by the first
// temperature, then the sum of the two others; length changes, tension
// forces and their truss kinds by the value; kind 10 by both values.
void LoadListKeys(const TTeherRec& r, uint8_t& group, float& key1, float& key2) {
  // Only the outputs a kind uses are written, so the caller must set all three to 0 first.
  switch (r.Kind) {
    case 1: group = LoadInt(r, 33) != 0 ? 0 : 1; break;
    case 3:
    case 20:
    case 23: {
      const float p = LoadSingle(r, 33);
      // The sign picks the group and the size becomes the key: 2.5 gives group 0 with key 2.5, and
      // -0.25 gives group 1 with key 0.25. A position of 0 counts as absolute.
      group = p >= 0 ? 0 : 1;
      key1 = std::fabs(p);
      break;
    }
    case 4:
    case 24: key1 = LoadSingle(r, 58) + LoadSingle(r, 62); break;
    case 5:
    case 18:
    case 22:
    case 28:
      key1 = LoadSingle(r, 9);
      key2 = LoadSingle(r, 13) + LoadSingle(r, 17);
      break;
    case 6:
    case 7:
    case 11:
    case 12: key1 = LoadSingle(r, 9); break;
    case 10:
      key1 = LoadSingle(r, 9);
      key2 = LoadSingle(r, 13);
      break;
    default: break;
  }
  // A value that is not a number sorts as 0 rather than breaking the order.
  if (std::isnan(key1)) key1 = 0;
  // The NaN tests follow the sums because adding opposite infinities also yields NaN. A NaN key
  // would compare as equivalent to every number, and std::stable_sort needs a consistent strict
  // ordering.
  if (std::isnan(key2)) key2 = 0;
}

}  // namespace

// The two lists stay in step: the first entry of lineRows belongs to the point row just after the
// nodeRowCount node rows, and so on.
void GetNodeResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& pointRows,
                       TSwapLong& lineRows, int32_t& nodeRowCount) {
  pointRows.Clear();
  lineRows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBCspObj& nodes = db.Nodes();
  const int64_t nodeCount = nodes.Count();
  for (int64_t i = 1; i <= nodeCount; ++i) {
    if (choice == ssCurrentPart && !view.NodeShown(i)) continue;
    if (choice == ssSelected && !nodes.HasFlag(i, kFlagsSelected)) continue;
    pointRows.Add(int32_t(i));
  }
  // Taken before the line loop, which appends mid-points to the same list.
  nodeRowCount = int32_t(pointRows.Count());
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    if (kind != lkRib && kind != lkElementEdge) continue;
    if (choice == ssCurrentPart && !view.LineShown(i)) continue;
    if (choice == ssSelected && !lines.HasFlag(i, kFlagsSelected)) continue;
    // The offset is the number of nodes in the model, not of nodes listed. With 100 nodes and an
    // attribute id of 7 the row is 107, even if only three nodes were chosen.
    pointRows.Add(int32_t(lines.GetFpAttrId(i) + nodeCount));
    lineRows.Add(int32_t(i));
  }
}

void GetReferenceRows(TKorvDataBase& db, uint8_t choice, TSwapLong& rows) {
  rows.Clear();
  const TDBReferenciaObj& refs = db.References();
  for (int64_t i = 1; i <= refs.Count(); ++i)
    if (choice != ssSelected || refs.HasFlag(i, kFlagsSelected)) rows.Add(int32_t(i));
}

void GetMassRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTomegObj& masses = db.Masses();
  TTomegRec m{};
  for (int64_t i = 1; i <= masses.Count(); ++i) {
    // Only the two filters need the mass's node, so the whole structure is listed without reading
    // the records. Under the other choices a mass whose record cannot be read is left out.
    if (choice != ssWhole) {
      if (!masses.GetMass(i, m)) continue;
      if (choice == ssCurrentPart && !RowsNodeShown(db, view, m.Node)) continue;
      if (choice == ssSelected && !RowsNodeSelected(db, m.Node)) continue;
    }
    rows.Add(int32_t(i));
  }
}

void GetLineKindRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint16_t kinds, TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    // The set has 16 bits, so a larger kind is rejected before it is used as a shift count. A set
    // of binary 101000 lists kinds 3 and 5.
    if (kind > 15 || ((kinds >> kind) & 1u) == 0) continue;
    if (choice == ssCurrentPart && !view.LineShown(i)) continue;
    if (choice == ssSelected && !lines.HasFlag(i, kFlagsSelected)) continue;
    rows.Add(int32_t(i));
  }
}

void GetInterfaceRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint8_t kinds, TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBInterfaceObj& elements = db.Interfaces();
  TInterfaceRec r{};
  for (int64_t i = 1; i <= elements.Count(); ++i) {
    // The record must be read successfully before its kind is tested, since r is reused from one
    // element to the next. The set has eight bits here, hence the limit of 7.
    if (!elements.GetInterface(i, r) || r.Kind > 7 || ((kinds >> r.Kind) & 1u) == 0) continue;
    if (choice == ssCurrentPart && !view.InterfaceShown(i)) continue;
    if (choice == ssSelected && !elements.HasFlag(i, kFlagsSelected)) continue;
    rows.Add(int32_t(i));
  }
}

void ListSupports(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint16_t kinds, TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& s = supports.Support(i);
    if (s.Kind > 15 || ((kinds >> s.Kind) & 1u) == 0) continue;
    // The two filters look at different things: the part test uses the support's node, the
    // selection test the support's own flag. Selecting just the node does not list its support.
    if (choice == ssCurrentPart && !RowsNodeShown(db, view, s.Node)) continue;
    if (choice == ssSelected && !supports.HasFlag(i, kFlagsSelected)) continue;
    rows.Add(int32_t(i));
  }
}

void GetLineSupportResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows,
                              int32_t& total) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  TDBVonalObj& lines = db.Lines();
  // Must come before the support loop, which tests only the supports' own selected flags.
  if (choice == ssSelected) lines.SelectSupportsOfSelectedLines();
  const TDBTamaszObj& supports = db.Supports();
  const int64_t supportCount = supports.Count();
  // Groups: kind 5 on element edges, kind 5 on ribs, kind 6 on edges, kind 6
  // on ribs, beams on a bed, ribs on a bed.
  std::vector<int32_t> groups[6];
  for (int64_t i = 1; i <= supportCount; ++i) {
    const TSupportRec& s = supports.Support(i);
    if (s.Kind != skLineGlobal && s.Kind != skLineEdge) continue;
    // The line number is checked before GetKind, so a support that names no existing line is
    // skipped under every choice.
    if (s.Ref < 1 || s.Ref > lines.Count()) continue;
    const uint8_t lineKind = lines.GetKind(s.Ref);
    if (lineKind != lkElementEdge && lineKind != lkRib) continue;
    if (choice == ssCurrentPart && !view.LineShown(s.Ref)) continue;
    if (choice == ssSelected && !supports.HasFlag(i, kFlagsSelected)) continue;
    // Kind 6 adds 2 and a rib adds 1, so a kind 6 support on a rib goes to group 3.
    groups[(s.Kind == skLineEdge ? 2 : 0) + (lineKind == lkRib ? 1 : 0)].push_back(int32_t(i));
  }
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    if (kind != lkBeam && kind != lkRib) continue;
    if (choice == ssCurrentPart && !view.LineShown(i)) continue;
    if (choice == ssSelected && !lines.HasFlag(i, kFlagsSelected)) continue;
    if (lines.GetBedNumber(i) <= 0) continue;
    groups[kind == lkRib ? 5 : 4].push_back(int32_t(supportCount + i));
  }
  total = 0;
  for (int pair = 0; pair < 3; ++pair) {
    const std::vector<int32_t>& a = groups[2 * pair];
    const std::vector<int32_t>& b = groups[2 * pair + 1];
    // An empty pair adds no break, and breaks are not counted in total. Two entries in group 3 and
    // one in group 4 give five rows, two of them breaks, and a total of 3.
    if (a.empty() && b.empty()) continue;
    rows.Add(-2);
    for (int32_t v : a) rows.Add(v);
    for (int32_t v : b) rows.Add(v);
    total += int32_t(a.size() + b.size());
  }
}

void ListLoads(TKorvDataBase& db, TFilterView& view, uint8_t choice, TLoadKinds kinds, int32_t loadCase,
               TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTeherObj& loads = db.Loads();
  struct TListed {
    uint8_t kind, surfaceKind, group;
    int32_t entity;
    float key1, key2;
    int32_t load;
  };
  std::vector<TListed> listed;
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != loadCase || !HasKind(kinds, r.Kind)) continue;
    if (choice == ssCurrentPart && !RowsLoadShown(db, view, r)) continue;
    if (choice == ssSelected && !loads.IsOnSelectedEntity(i)) continue;
    uint8_t surfaceKind = 0;
    // Other load kinds keep surface kind 0, so this key does not affect their order.
    if ((r.Kind == 16 || r.Kind == 17) && r.Entity >= 1 && r.Entity <= db.Surfaces().Count())
      surfaceKind = db.Surfaces().Surface(r.Entity).Kind;
    uint8_t group = 0;
    float key1 = 0, key2 = 0;
    LoadListKeys(r, group, key1, key2);
    listed.push_back({r.Kind, surfaceKind, group, r.Entity, key1, key2, int32_t(i)});
  }
  // A set holding every listed kind skips the sort and keeps table order; a set lacking even one
  // of them is sorted.
  if ((kinds & kEveryListedLoadKind) != kEveryListedLoadKind)
    std::stable_sort(listed.begin(), listed.end(), [](const TListed& a, const TListed& b) {
      // The first differing key decides, and the stable sort leaves full ties in table order.
      // Concentrated loads at 2.5, -0.25 and 1 on one bar come out as 1, 2.5, -0.25.
      if (a.kind != b.kind) return a.kind < b.kind;
      if (a.surfaceKind != b.surfaceKind) return a.surfaceKind < b.surfaceKind;
      if (a.entity != b.entity) return a.entity < b.entity;
      if (a.group != b.group) return a.group < b.group;
      if (a.key1 != b.key1) return a.key1 < b.key1;
      return a.key2 < b.key2;
    });
  for (const TListed& l : listed) rows.Add(l.load);
}

void ListEdgeLoads(TKorvDataBase& db, TFilterView& view, uint8_t choice, int32_t loadCase, TSwapEl& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTeherObj& loads = db.Loads();
  const TDBFeluletObj& surfaces = db.Surfaces();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != loadCase || r.Kind != 17) continue;
    // A load on a surface element that no longer exists has no edges to list.
    if (r.Entity < 1 || r.Entity > surfaces.Count()) continue;
    if (choice == ssCurrentPart && !view.SurfaceShown(r.Entity)) continue;
    const TSurfaceRec& s = surfaces.Surface(r.Entity);
    // One load can give up to four rows. The part test above takes the element as a whole, while
    // selection is tested edge by edge: with edges 1 and 3 loaded and only the line of edge 3
    // selected, just edge 3 is listed.
    for (int e = 1; e <= 4; ++e) {
      if (!RowsEdgeLoaded(r, e)) continue;
      if (choice == ssSelected && !RowsLineSelected(db, s.Edges[e - 1])) continue;
      rows.Add(e, int32_t(i));
    }
  }
  rows.SortRows();
}

// Applies the same tests as ListLoads with the selected choice, but builds no list and stops at
// the first match.
bool HasSelectedLoadsOfCase(TKorvDataBase& db, int32_t loadCase, TLoadKinds kinds) {
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i)
    if (loads.GetLoad(i, r) && r.Case == loadCase && HasKind(kinds, r.Kind) && loads.IsOnSelectedEntity(i))
      return true;
  return false;
}

// Orders by load, then edge, so load 2 edge 4 precedes load 3 edge 1. The rows are copied out of
// the raw pointers, so no alignment is assumed.
void TSwapEl::SortRows() {
  TSwapFile::Sort([](const void* a, const void* b) {
    TEdgeLoadRow x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x.Load != y.Load ? x.Load < y.Load : x.Edge < y.Edge;
  });
}
