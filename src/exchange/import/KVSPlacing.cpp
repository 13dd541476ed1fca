/*
 * Shifts a whole model so that one chosen node becomes its origin. The first pass over the nodes
 * finds that node and the box together, and the second subtracts it from each node. The lines then
 * clear the isolated flag of the nodes they end on.
 */
#include "exchange/import/KVSPlacing.h"

#include <algorithm>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

TKVSPlacing PlaceAtBasePoint(TKorvDataBase& model, int32_t viewKind) {
  TKVSPlacing out;
  TDBCspObj& nodes = model.Nodes();
  const int64_t n = nodes.Count();
  out.Isolated.assign(size_t(n), true);
  if (n == 0) return out;
  // A weight of 0 takes an axis out of the sum: in view kind 0, (2, 9, 1) and (1, 0, 2) both give
  // 3, and the smaller z picks the first.
  TVector3 w{1, 1, 1};
  if (viewKind == 0) w = {1, 0, 1};
  if (viewKind == 1) w = {1, 1, 0};
  if (viewKind == 2) w = {0, 1, 1};
  auto tie = [viewKind](const TVector3& p) { return viewKind == 1 ? p.y : p.z; };
  TVector3 p;
  nodes.GetCoord(1, p);
  TVector3 base = p, lo = p, hi = p;
  double best = p.x * w.x + p.y * w.y + p.z * w.z;
  for (int64_t i = 2; i <= n; ++i) {
    nodes.GetCoord(i, p);
    const double d = p.x * w.x + p.y * w.y + p.z * w.z;
    if (d < best || (d == best && tie(p) < tie(base))) {
      best = d;
      base = p;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  out.Base = base;
  out.BoxMin = {lo.x - base.x, lo.y - base.y, lo.z - base.z};
  out.BoxMax = {hi.x - base.x, hi.y - base.y, hi.z - base.z};
  for (int64_t i = 1; i <= n; ++i) {
    nodes.GetCoord(i, p);
    nodes.SetCoord(i, {p.x - base.x, p.y - base.y, p.z - base.z});
  }
  TDBVonalObj& lines = model.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& e = lines.Line(l);
    const int32_t ends[2] = {e.N1, e.N2};
    // Ends count from 1 and the flags from 0; an end outside 1..n would index past the flags.
    for (const int32_t k : ends)
      if (k >= 1 && k <= n) out.Isolated[size_t(k) - 1] = false;
  }
  return out;
}
