// The selected beams or ribs ordered into one chain, for the diagrams of bar
// results along a member and for steel design members.
#include <cmath>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "model/nodes_lines/DBVonalObj.h"

double TDBVonalObj::LocalXDot(int64_t a, int64_t b) const {
  TLocalFrame fa, fb;
  GetLocalSystem(a, fa);
  GetLocalSystem(b, fb);
  return VecDot(fa[0], fb[0]);
}

double TDBVonalObj::LocalZDot(int64_t a, int64_t b) const {
  TLocalFrame fa, fb;
  GetLocalSystem(a, fa);
  GetLocalSystem(b, fb);
  return VecDot(fa[2], fb[2]);
}

int32_t TDBVonalObj::ChainStartNode(const TSwapLong& list) const {
  if (list.Count() == 0) return 0;
  const TLineNodeRec& a = Line(list.GetValue(1));
  if (list.Count() == 1) return a.N1;
  const TLineNodeRec& b = Line(list.GetValue(2));
  return a.N1 == b.N1 || a.N1 == b.N2 ? a.N2 : a.N1;
}

bool TDBVonalObj::FindBeamChain(TSwapLong& list, uint8_t& kind, bool strict, double minZCos, double minXCos,
                                int32_t& section, int32_t& material) const {
  list.Clear();
  kind = uint8_t(-1);
  section = material = -1;
  if (flags_.SelectedCount() < 2) return false;
  std::vector<int64_t> lines;
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint8_t k = GetKind(i);
    if ((k == lkBeam || k == lkRib) && flags_.HasFlag(i, kFlagsSelected)) lines.push_back(i);
  }
  if (lines.empty()) return false;
  kind = GetKind(lines[0]);
  material = Attr(lines[0]).Material;
  section = Attr(lines[0]).Section;
  for (int64_t i : lines) {
    if (GetKind(i) != kind || Attr(i).Material != material) return false;
    if (Attr(i).Section != section) section = 0;
  }

  // The (at most two) gathered lines at each node, in gathering order.
  struct TAtNode {
    int64_t line[2] = {0, 0};
    int uses = 0;
  };
  std::vector<TAtNode> at;
  std::vector<int32_t> order;  // nodes in order of first use
  for (int64_t i : lines)
    for (int32_t n : {Line(i).N1, Line(i).N2}) {
      if (n < 1) return false;
      if (size_t(n) >= at.size()) at.resize(size_t(n) + 1);
      TAtNode& a = at[size_t(n)];
      if (a.uses == 2) return false;
      if (a.uses == 0) order.push_back(n);
      a.line[a.uses++] = i;
    }
  std::vector<int32_t> ends;
  for (int32_t n : order)
    if (at[size_t(n)].uses == 1) ends.push_back(n);
  // Value of line i at node n: 1 when n is its second node.
  auto valueAt = [this](int64_t i, int32_t n) { return Line(i).N2 == n ? 1 : 0; };

  int64_t start = 0, target = 0;
  int32_t from = 0;
  if (ends.empty()) {
    start = lines[0];
    for (int64_t i : lines)
      if (Attr(i).ElementNumber < Attr(start).ElementNumber) start = i;
    target = start;
    from = Line(start).N1;
  } else if (ends.size() == 2) {
    const int32_t r = ends[0], s = ends[1];
    const int64_t lr = at[size_t(r)].line[0], ls = at[size_t(s)].line[0];
    const int vr = valueAt(lr, r), vs = valueAt(ls, s);
    if (lr == ls || (strict && vr == vs)) return false;
    if (vr == 0) start = lr, from = r, target = ls;
    else start = ls, from = s, target = lr;
  } else {
    return false;  // one end, or pieces of more than one chain
  }

  const int startValue = valueAt(start, from);
  int64_t current = start;
  list.Add(int32_t(current));
  // Every node joins at most two lines, so the walk is a path: it ends within
  // one step per gathered line.
  for (size_t step = 0; step < lines.size(); ++step) {
    const TLineNodeRec& c = Line(current);
    const int32_t far = c.N1 == from ? c.N2 : c.N1;
    const TAtNode& a = at[size_t(far)];
    const int64_t next = a.line[0] == current ? a.line[1] : a.line[0];
    if (next == 0 || next == current) return false;
    if (strict && valueAt(next, far) != startValue) return false;
    if (LocalZDot(current, next) < minZCos) return false;
    const double x = LocalXDot(current, next);
    if ((strict ? x : std::fabs(x)) < minXCos) return false;
    list.Add(int32_t(next));
    current = next;
    from = far;
    // A selection that is not one chain leaves lines out of the walk.
    if (current == target) return int64_t(list.Count()) == int64_t(lines.size()) + (ends.empty() ? 1 : 0);
  }
  return false;
}
