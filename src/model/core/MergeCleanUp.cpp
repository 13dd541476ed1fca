// The passes of the merge that clean what hangs on the geometry: duplicate
// and homeless supports, several masses on one node, rigid bodies that hold
// element lines, and the selection of what is not connected to the rest.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "loads/data/DBTomegObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/MergeWork.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

void TKorvDataBase::MergeSupports(TMergeWork& work) {
  TDBTamaszObj& supports = *supports_;
  const int64_t n = supports.Count();
  if (n == 0) return;
  supports.SelectAll(false);
  std::vector<TSupportRec> recs(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i) supports.GetSupport(i, recs[size_t(i - 1)]);
  // Within one kind byte: the node and line that make a duplicate, then the index.
  auto key = [&](int64_t i) {
    const TSupportRec& r = recs[size_t(i - 1)];
    const uint8_t kind = uint8_t(r.Kind & 0x7F);
    int64_t a = 0, b = 0;
    if (kind == 0) a = r.Node;
    else if (kind >= 1 && kind <= 3) a = r.Node, b = r.Ref;
    else if (kind == 5 || kind == 6) a = r.Ref;
    return std::tuple<uint8_t, int64_t, int64_t, int64_t>(r.Kind, a, b, i);
  };
  std::vector<int64_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), int64_t(1));
  std::sort(order.begin(), order.end(), [&](int64_t x, int64_t y) { return key(x) < key(y); });
  bool any = false;
  auto mark = [&](int64_t i) {
    supports.SetFlag(i, kFlagsSelected, true);
    any = true;
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const TSupportRec& r = recs[size_t(order[k] - 1)];
    const uint8_t kind = uint8_t(r.Kind & 0x7F);
    if ((kind == 2 || kind == 5 || kind == 6) && r.Surface[0] == 0 && r.Domain[0] == 0) mark(order[k]);
    if (k == 0) continue;
    const TSupportRec& p = recs[size_t(order[k - 1] - 1)];
    if (p.Kind != r.Kind) continue;
    if ((kind == 0 && p.Node == r.Node) || (kind >= 1 && kind <= 3 && p.Node == r.Node && p.Ref == r.Ref) ||
        ((kind == 5 || kind == 6) && p.Ref == r.Ref))
      mark(order[k]);
  }
  // A line keeps the first of its line supports.
  TChainFile& chain = lines_->GetLineSupportChain();
  for (int64_t l = 1; l <= lines_->Count(); ++l) {
    if (chain.GetChainCount(l) < 2) continue;
    const std::vector<int32_t> on = chain.ChainValues(l);
    for (size_t k = 1; k < on.size(); ++k)
      if (on[k] >= 1 && on[k] <= n) mark(on[k]);
  }
  if (any && work.deleteDuplicates) {
    supports.DeleteSupports(0);
    work.changed = true;
  }
}

void TKorvDataBase::MergeMasses(TMergeWork& work) {
  TDBTomegObj& masses = *masses_;
  if (masses.Count() == 0) return;
  std::unordered_set<int32_t> carrying;
  const int64_t removed = masses.DeleteWhere(nullptr, [&](int64_t, void* record, void*) {
    TTomegRec r;
    std::memcpy(&r, record, sizeof r);
    return !carrying.insert(r.Node).second;
  });
  if (removed > 0) {
    Changed({ckModified, ckVibrationResults});
    work.changed = true;
  }
}

void TKorvDataBase::CheckRigidBodies(TMergeWork& work) {
  TDBVonalObj& lines = *lines_;
  // Only a line of a body is ever left out of one.
  if (!lines.AnyLineNamesRigidBody()) return;
  bool changed = false;
  auto leave = [&](int64_t l) {
    TLineFpAttrRec r;
    lines.GetFpAttr(l, r);
    r.RigidBody = 0;
    lines.PutFpAttr(l, r);
    changed = true;
  };
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.GetKind(l) <= lkGap && lines.GetFpAttrValue(l) > 0) leave(l);
  // A surface element all of whose edges are rigid would be rigid itself.
  const TDBFeluletObj& surfaces = *surfaces_;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    const int corners = TDBFeluletObj::CornersOf(r);
    bool all = corners > 0;
    for (int k = 0; k < corners && all; ++k)
      all = r.Edges[k] >= 1 && r.Edges[k] <= lines.Count() && lines.GetFpAttrValue(r.Edges[k]) > 0;
    if (!all) continue;
    for (int k = 0; k < corners; ++k) leave(r.Edges[k]);
  }
  if (!changed) return;
  lines.SelectAll(false);
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.GetFpAttrValue(l) > 0) lines.SetFlag(l, kFlagsSelected, true);
  rigidBodies_->RebuildFromSelection();
  lines.SelectAll(false);
  work.changed = true;
}

void TKorvDataBase::MarkUnconnected(TMergeWork& work) {
  TDBCspObj& nodes = *nodes_;
  TDBVonalObj& lines = *lines_;
  const int64_t n = nodes.Count();
  nodes.SelectAll(false);
  nodes.MarkAll(false);
  // The lines at each node, and the lowest node that ends one.
  std::vector<int64_t> start(static_cast<size_t>(n) + 2, 0);
  auto valid = [&](int32_t v) { return v >= 1 && v <= n; };
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& r = lines.Line(l);
    if (!valid(r.N1) || !valid(r.N2)) continue;
    ++start[size_t(r.N1) + 1];
    ++start[size_t(r.N2) + 1];
  }
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int32_t> other(static_cast<size_t>(start.back()));
  std::vector<int64_t> fill(start.begin(), start.end() - 1);
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& r = lines.Line(l);
    if (!valid(r.N1) || !valid(r.N2)) continue;
    other[size_t(fill[size_t(r.N1)]++)] = r.N2;
    other[size_t(fill[size_t(r.N2)]++)] = r.N1;
  }
  std::vector<uint8_t> reached(static_cast<size_t>(n) + 1, 0);
  int64_t first = 0;
  for (int64_t i = 1; i <= n && first == 0; ++i)
    if (start[size_t(i) + 1] > start[size_t(i)]) first = i;
  if (first > 0) {
    std::vector<int64_t> queue{first};
    reached[size_t(first)] = 1;
    for (size_t q = 0; q < queue.size(); ++q)
      for (int64_t k = start[size_t(queue[q])]; k < start[size_t(queue[q]) + 1]; ++k) {
        const int32_t j = other[size_t(k)];
        if (reached[size_t(j)]) continue;
        reached[size_t(j)] = 1;
        queue.push_back(j);
      }
  }
  int32_t loose = 0;
  for (int64_t i = 1; i <= n; ++i)
    if (!reached[size_t(i)]) {
      nodes.SetFlag(i, kFlagsSelected, true);
      ++loose;
    }
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& r = lines.Line(l);
    const bool on = (valid(r.N1) && !reached[size_t(r.N1)]) || (valid(r.N2) && !reached[size_t(r.N2)]);
    lines.SetFlag(l, kFlagsSelected, on);
  }
  work.unconnected = loose;
}
