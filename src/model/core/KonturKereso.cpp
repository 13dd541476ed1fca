/*
 * Finds the closed contours that lines form in space and returns them as a store of entries, each
 * with a plane normal and a list of directed lines. FindContours drops dangling lines, splits the
 * rest into connected groups, collects the planes of each group, and then prunes, projects and
 * traces plane by plane. The lines come either from the model's selection flags or from a list
 * given to the constructor, in which case the model's flags stay untouched. Per-node and per-line
 * arrays are reached through NodeSlot and LineSlot, which hide that difference. The planes and
 * group numbers are only added to, so each search takes a new object.
 */
#include "model/core/KonturKereso.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <stdexcept>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysFiles.h"

namespace {

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// For every number from the first of the ascending run to its last, the
// slot a binary search gives it (its place among the run's numbers, plus 1);
// empty when the run is too sparse to be worth it.
std::vector<int32_t> KonturSlotTable(const std::vector<int32_t>& ascending) {
  std::vector<int32_t> table;
  if (ascending.empty()) return table;
  const int64_t span = int64_t(ascending.back()) - ascending.front() + 1;
  // A table is made while the span is at most 8 times the count plus 4096: ten numbers may spread
  // over 4176 values. Beyond that KonturSlot searches instead.
  if (span > 8 * int64_t(ascending.size()) + 4096) return table;
  table.resize(size_t(span));
  size_t at = 0;
  for (int64_t v = 0; v < span; ++v) {
    while (int64_t(ascending[at]) - ascending.front() < v) ++at;
    // A number in a gap gets the slot of the next larger one, as lower_bound would give it: for
    // {3, 7} the table over 3 to 7 reads 1, 2, 2, 2, 2.
    table[size_t(v)] = int32_t(at) + 1;
  }
  return table;
}

// Callers must pass a number of the run. One above the last gives size + 1, which lies past the
// arrays sized by the constructor.
size_t KonturSlot(const std::vector<int32_t>& ascending, const std::vector<int32_t>& table, int32_t n) {
  if (!table.empty() && n >= ascending.front() && n <= ascending.back())
    return size_t(table[size_t(int64_t(n) - ascending.front())]);
  return size_t(std::lower_bound(ascending.begin(), ascending.end(), n) - ascending.begin()) + 1;
}

// Removes the first occurrence only: a line with both ends in one node stands twice in that node's
// list.
void EraseOne(std::vector<int32_t>& v, int32_t x) {
  for (size_t k = 0; k < v.size(); ++k)
    if (v[k] == x) {
      v.erase(v.begin() + std::ptrdiff_t(k));
      return;
    }
}

}  // namespace

// Model numbers serve directly as indexes here, with slot 0 unused, hence the + 1. The sizes are
// fixed now, so no node or line may be added to the model before the search has ended.
TKonturKereso::TKonturKereso(TKorvDataBase& database) : db_(database) {
  const size_t nodes = size_t(db_.Nodes().Count()) + 1, lines = size_t(db_.Lines().Count()) + 1;
  nodeLines_.resize(nodes);
  planeNodeLines_.resize(nodes);
  local_.resize(nodes);
  group_.resize(nodes);
  nodeMarked_.resize(nodes);
  nodePlanes_.resize(nodes);
  lineUsed_.resize(lines);
}

TKonturKereso::TKonturKereso(TKorvDataBase& database, std::vector<int32_t> lines)
    : db_(database), subset_(true), lines_(std::move(lines)) {
  const TDBVonalObj& all = db_.Lines();
  const int64_t nodeCount = db_.Nodes().Count();
  // In ascending order the slots are visited as the model's numbers are.
  std::sort(lines_.begin(), lines_.end());
  lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
  std::erase_if(lines_, [&](int32_t l) {
    if (l < 1 || l > all.Count()) return true;
    const TLineNodeRec& r = all.Line(l);
    return r.N1 < 1 || r.N1 > nodeCount || r.N2 < 1 || r.N2 > nodeCount;
  });
  for (int32_t l : lines_) {
    const TLineNodeRec& r = all.Line(l);
    nodes_.push_back(r.N1);
    nodes_.push_back(r.N2);
  }
  std::sort(nodes_.begin(), nodes_.end());
  nodes_.erase(std::unique(nodes_.begin(), nodes_.end()), nodes_.end());
  nodeSlotOf_ = KonturSlotTable(nodes_);
  lineSlotOf_ = KonturSlotTable(lines_);
  const size_t nodes = nodes_.size() + 1;
  nodeSelected_.assign(nodes, 0);
  lineSelected_.assign(lines_.size() + 1, 1);
  lineSelected_[0] = 0;
  nodeLines_.resize(nodes);
  planeNodeLines_.resize(nodes);
  local_.resize(nodes);
  group_.resize(nodes);
  nodeMarked_.resize(nodes);
  nodePlanes_.resize(nodes);
  lineUsed_.resize(lines_.size() + 1);
}

size_t TKonturKereso::NodeSlot(int32_t n) const {
  if (!subset_) return size_t(n);
  return KonturSlot(nodes_, nodeSlotOf_, n);
}

size_t TKonturKereso::LineSlot(int32_t l) const {
  if (!subset_) return size_t(l);
  return KonturSlot(lines_, lineSlotOf_, l);
}

int32_t TKonturKereso::NodeSlots() const { return subset_ ? int32_t(nodes_.size()) : int32_t(db_.Nodes().Count()); }

bool TKonturKereso::NodeSelected(int32_t n) const {
  return subset_ ? nodeSelected_[NodeSlot(n)] != 0 : db_.Nodes().HasFlag(n, kFlagsSelected);
}

void TKonturKereso::SetNodeSelected(int32_t n, bool on) {
  if (subset_) nodeSelected_[NodeSlot(n)] = on ? 1 : 0;
  else db_.Nodes().SetFlag(n, kFlagsSelected, on);
}

bool TKonturKereso::LineSelected(int32_t l) const {
  return subset_ ? lineSelected_[LineSlot(l)] != 0 : db_.Lines().HasFlag(l, kFlagsSelected);
}

void TKonturKereso::SetLineSelected(int32_t l, bool on) {
  if (subset_) lineSelected_[LineSlot(l)] = on ? 1 : 0;
  else db_.Lines().SetFlag(l, kFlagsSelected, on);
}

TKonturKereso::~TKonturKereso() {
  if (log_) std::fclose(log_);
}

// Does nothing unless FindContours has opened the log. Each line is flushed at once, so the file
// shows how far a broken search came. A write error throws, and FindContours answers it with null.
void TKonturKereso::Log(const char* format, ...) {
  if (!log_) return;
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(log_, format, args);
  va_end(args);
  if (written < 0 || std::fputc('\n', log_) == EOF || std::fflush(log_) != 0)
    throw std::runtime_error("kontur.log could not be written");
}

// For a line with both ends in one node the result is that same node; GrowPlane relies on this to
// skip such lines.
int32_t TKonturKereso::Other(int32_t line, int32_t node) const {
  const TLineNodeRec& r = db_.Lines().Line(line);
  return r.N1 == node ? r.N2 : r.N1;
}

// Lists each selected line under both of its end nodes, so the length of a list is the number of
// line ends that meet there. Prune and the plane search depend on that count.
void TKonturKereso::BuildNodeLines() {
  for (auto& c : nodeLines_) c.clear();
  const TDBVonalObj& lines = db_.Lines();
  auto add = [&](int32_t l) {
    if (!LineSelected(l)) return;
    const TLineNodeRec& r = lines.Line(l);
    nodeLines_[NodeSlot(r.N1)].push_back(l);
    nodeLines_[NodeSlot(r.N2)].push_back(l);
  };
  if (subset_) {
    for (int32_t l : lines_) add(l);
  } else {
    for (int32_t l = 1; l <= lines.Count(); ++l) add(l);
  }
}

// Lines that do not lie on a cycle go, a node with one line at a time; the
// result does not depend on the order, so a work list stands for the
// repeated scans.
void TKonturKereso::Prune() {
  std::vector<int32_t> work;
  for (int32_t k = 1; k <= NodeSlots(); ++k)
    if (NodeSelected(NodeAt(k))) work.push_back(NodeAt(k));
  for (size_t k = 0; k < work.size(); ++k) {
    const int32_t n = work[k];
    if (!NodeSelected(n)) continue;
    std::vector<int32_t>& chain = nodeLines_[NodeSlot(n)];
    // A node with two or more line ends stays for now. A line that joins two cycles therefore
    // stays as well, since both of its ends have other lines.
    if (chain.size() > 1) continue;
    SetNodeSelected(n, false);
    if (chain.empty()) continue;
    const int32_t l = chain.front();
    chain.clear();
    SetLineSelected(l, false);
    const int32_t o = Other(l, n);
    EraseOne(nodeLines_[NodeSlot(o)], l);
    // The far node has lost a line and may now be a dead end itself. For a triangle 1-2-3 with a
    // tail 3-4-5, node 5 goes first, then 4, while 3 keeps its two triangle lines.
    work.push_back(o);
  }
}

// Numbers the connected parts of the pruned net by flood fill, with a stack instead of recursion.
// In group_, 0 means not reached; GrowPlane and FindPlanes later overwrite the number with -1 once
// a plane holds the node.
void TKonturKereso::FindGroups() {
  std::fill(group_.begin(), group_.end(), 0);
  std::vector<int32_t> stack;
  for (int32_t k = 1; k <= NodeSlots(); ++k) {
    const int32_t n = NodeAt(k);
    if (!NodeSelected(n) || group_[size_t(k)] != 0) continue;
    ++groupCount_;
    group_[size_t(k)] = groupCount_;
    stack.assign(1, n);
    while (!stack.empty()) {
      const int32_t m = stack.back();
      stack.pop_back();
      for (int32_t l : nodeLines_[NodeSlot(m)]) {
        const int32_t o = Other(l, m);
        if (group_[NodeSlot(o)] != 0) continue;
        group_[NodeSlot(o)] = groupCount_;
        stack.push_back(o);
      }
    }
  }
  // The members are listed separately because group_ loses the number as soon as a plane takes a
  // node in.
  groupSlots_.assign(size_t(groupCount_) + 1, {});
  for (int32_t k = 1; k <= NodeSlots(); ++k)
    if (group_[size_t(k)] > 0) groupSlots_[size_t(group_[size_t(k)])].push_back(k);
}

bool TKonturKereso::InPlane(int32_t line, const TVector3& normal) const {
  TVector3 p, q;
  db_.Lines().GetEndPoints(line, p, q);
  const TVector3 d = Minus(q, p);
  const double s = VecDot(d, normal);
  return s * s < 1e-4 * VecDot(d, d);
}

// Depth first along the plane's lines, with a stack of its own: a plane of
// many lines is walked to any depth.
void TKonturKereso::GrowPlane(TPlane& plane, int32_t from, int32_t line) {
  struct TFrame {
    int32_t Node;
    // Place in the node's line list where the scan resumes after a deeper branch has been walked.
    size_t Next;
  };
  std::vector<TFrame> stack;
  auto enter = [&](int32_t f, int32_t l) {
    const int32_t t = Other(l, f);
    plane.Lines.push_back(l);
    Log("(%d)", l);
    // This test must come before the node is marked below, or the node would never enter the
    // plane's list. The plane being grown is the last one in planes_, which gives its index.
    if (!nodeMarked_[NodeSlot(t)]) {
      plane.Nodes.push_back(t);
      nodePlanes_[NodeSlot(t)].push_back(int32_t(planes_.size() - 1));
    }
    if (group_[NodeSlot(t)] >= 0) group_[NodeSlot(t)] = -1;
    Log("%d -> %d", f, t);
    if (!nodeMarked_[NodeSlot(t)]) {
      nodeMarked_[NodeSlot(t)] = 1;
      touchedNodes_.push_back(t);
    }
    lineUsed_[LineSlot(l)] = 1;
    touchedLines_.push_back(l);
    stack.push_back({t, 0});
    if (int64_t(stack.size()) > maxDepth_) maxDepth_ = int64_t(stack.size());
  };
  enter(from, line);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    const std::vector<int32_t>& chain = nodeLines_[NodeSlot(top.Node)];
    bool descended = false;
    while (top.Next < chain.size()) {
      const int32_t l = chain[top.Next++];
      if (lineUsed_[LineSlot(l)] || Other(l, top.Node) == top.Node || !InPlane(l, plane.Normal)) continue;
      // Entering pushes a frame and may move the stack's storage, so the reference top must not be
      // used after this call; the break takes a new one.
      enter(top.Node, l);
      descended = true;
      break;
    }
    if (!descended) stack.pop_back();
  }
}

// Tries each pair of lines meeting at a node of the group: the node and the two far ends define a
// plane, unless an earlier plane already holds all three. A cube corner with three edges has three
// pairs and so yields three planes. FindGroups must have run before.
void TKonturKereso::FindPlanes(int32_t group) {
  TDBCspObj& nodes = db_.Nodes();
  auto listed = [this](int32_t n, int32_t b, int32_t c) {
    for (int32_t p : nodePlanes_[NodeSlot(n)]) {
      bool hasB = false, hasC = false;
      for (int32_t q : nodePlanes_[NodeSlot(b)]) hasB |= q == p;
      for (int32_t q : nodePlanes_[NodeSlot(c)]) hasC |= q == p;
      if (hasB && hasC) return true;
    }
    return false;
  };
  // A node of an earlier group (marked -1 there) has had each of its pairs
  // listed or found collinear already: only this group's nodes are visited.
  const std::vector<int32_t> none;
  const std::vector<int32_t>& slots =
      group >= 1 && size_t(group) < groupSlots_.size() ? groupSlots_[size_t(group)] : none;
  for (const int32_t slot : slots) {
    const int32_t n = NodeAt(slot);
    // Nodes marked -1 are visited too, because a node inside one plane may have a pair of lines
    // that spans another.
    if (group_[size_t(slot)] != group && group_[size_t(slot)] != -1) continue;
    const std::vector<int32_t> chain = nodeLines_[size_t(slot)];
    for (size_t j = 0; j < chain.size(); ++j)
      for (size_t k = j + 1; k < chain.size(); ++k) {
        const int32_t b = Other(chain[j], n), c = Other(chain[k], n);
        if (listed(n, b, c)) continue;
        // Only what the last plane touched is reset, so the cost follows the size of that plane
        // and not that of the model.
        for (int32_t t : touchedNodes_) nodeMarked_[NodeSlot(t)] = 0;
        for (int32_t t : touchedLines_) lineUsed_[LineSlot(t)] = 0;
        touchedNodes_.clear();
        touchedLines_.clear();
        TVector3 pn, pb, pc;
        nodes.GetCoord(n, pn);
        nodes.GetCoord(b, pb);
        nodes.GetCoord(c, pc);
        if (ArePointsCollinear(pn, pb, pc)) continue;
        TVector3 normal;
        VecCross(Minus(pb, pn), Minus(pc, pn), normal);
        if (!VecNormalize(normal)) continue;
        planes_.push_back(TPlane{});
        TPlane& plane = planes_.back();
        plane.Normal = normal;
        plane.Nodes.push_back(n);
        nodePlanes_[NodeSlot(n)].push_back(int32_t(planes_.size() - 1));
        nodeMarked_[NodeSlot(n)] = 1;
        touchedNodes_.push_back(n);
        group_[NodeSlot(n)] = -1;
        Log("%d, %d, %d ponthármas még nincs", n, c, b);
        Log("%d.sík: Kezdőpont: %d", int(planes_.size()), n);
        // One growth may already have used further lines of this node; those are skipped here, so
        // no line enters the plane twice.
        for (int32_t l : nodeLines_[NodeSlot(n)])
          if (!lineUsed_[LineSlot(l)] && InPlane(l, normal)) GrowPlane(plane, n, l);
      }
  }
  planeCount_ = int32_t(planes_.size());
  // Trace uses the same two arrays for its own marks and must find them empty.
  for (int32_t t : touchedNodes_) nodeMarked_[NodeSlot(t)] = 0;
  for (int32_t t : touchedLines_) lineUsed_[LineSlot(t)] = 0;
  touchedNodes_.clear();
  touchedLines_.clear();
}

void TKonturKereso::BuildPlaneNodeLines(const TPlane& plane, int64_t index) {
  // A node can belong to several planes, so its list still holds the lines of the plane handled
  // before. Both ends of every plane line are in plane.Nodes, so clearing these lists is enough.
  for (int32_t n : plane.Nodes) planeNodeLines_[NodeSlot(n)].clear();
  const TDBVonalObj& lines = db_.Lines();
  for (size_t k = 0; k < plane.Lines.size(); ++k) {
    const int32_t l = plane.Lines[k];
    const TLineNodeRec& r = lines.Line(l);
    Log("A:%lld %zu/%zu  = %d", static_cast<long long>(index), k + 1, plane.Lines.size(), l);
    Log("   %d és %d", r.N1, r.N2);
    planeNodeLines_[NodeSlot(r.N1)].push_back(l);
    planeNodeLines_[NodeSlot(r.N2)].push_back(l);
  }
}

// Dead ends appear again within a plane, since a node's other lines may lead out of it. Only
// planeNodeLines_ changes: plane.Nodes and plane.Lines keep the pruned members, so later steps
// test the list length.
void TKonturKereso::PrunePlane(const TPlane& plane) {
  std::vector<int32_t> work(plane.Nodes.begin(), plane.Nodes.end());
  for (size_t k = 0; k < work.size(); ++k) {
    const int32_t n = work[k];
    std::vector<int32_t>& chain = planeNodeLines_[NodeSlot(n)];
    if (chain.size() != 1) continue;
    const int32_t l = chain.front();
    chain.clear();
    const int32_t o = Other(l, n);
    EraseOne(planeNodeLines_[NodeSlot(o)], l);
    work.push_back(o);
  }
  Log("Alsikredukcio után");
}

// Chooses the start node and the plane's axes from nodes far apart. For a rectangle (0,0,0),
// (4,0,0), (4,3,0), (0,3,0), listed in this order, x has the largest extent, so d and e are the
// first two nodes; the third is the first at the greatest distance, 3, from their line. The normal
// becomes (0,0,1). False means that the plane has no contour to trace.
bool TKonturKereso::LocalSystem(TPlane& plane, int64_t index) {
  TDBCspObj& nodes = db_.Nodes();
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  int32_t loNode[3] = {0, 0, 0}, hiNode[3] = {0, 0, 0};
  bool any = false;
  for (int32_t n : plane.Nodes) {
    if (planeNodeLines_[NodeSlot(n)].size() < 2) continue;
    TVector3 p;
    nodes.GetCoord(n, p);
    for (int k = 0; k < 3; ++k) {
      if (!any || p[k] < lo[k]) lo[k] = p[k], loNode[k] = n;
      if (!any || p[k] > hi[k]) hi[k] = p[k], hiNode[k] = n;
    }
    any = true;
  }
  if (!any) return false;
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  const int32_t d = loNode[axis], e = hiNode[axis];
  TVector3 pd, pe;
  nodes.GetCoord(d, pd);
  nodes.GetCoord(e, pe);
  TVector3 u = Minus(pe, pd);
  const bool unit = VecNormalize(u);
  int32_t f = 0;
  // Starting below zero lets the first node be accepted even when it lies on the line itself.
  double best = -1;
  for (int32_t n : plane.Nodes) {
    TVector3 p;
    nodes.GetCoord(n, p);
    const TVector3 w = Minus(p, pd);
    const double along = unit ? VecDot(w, u) : 0;
    const double dist = VecLength(Minus(w, TVector3{along * u.x, along * u.y, along * u.z}));
    if (dist > best) best = dist, f = n;
  }
  Log("P... %d %d %d", d, e, f);
  TVector3 pf;
  nodes.GetCoord(f, pf);
  // All on one line: the plane has no system and no contour.
  if (ArePointsCollinear(pd, pe, pf)) return false;
  TVector3 normal;
  VecCross(Minus(pe, pd), Minus(pf, pd), normal);
  if (!VecNormalize(normal)) return false;
  Log("N = (%g, %g, %g)", normal.x, normal.y, normal.z);
  TVector3 y;
  VecCross(normal, u, y);
  if (!unit || !VecNormalize(y)) {
    matrix_.fill(0);
  } else {
    matrix_ = {u.x, u.y, u.z, y.x, y.y, y.z, normal.x, normal.y, normal.z};
  }
  // This normal replaces the one from the first pair of lines and is the one stored with each
  // contour.
  plane.Normal = normal;
  plane.Start = d;
  Log("A%lld Kontúr kezdőpontja: %d", static_cast<long long>(index), d);
  return true;
}

// Writes the end part of path_ that closes at node p, or the whole path when p is 0, and cuts it
// off the path. local_ must hold the plane's coordinates, as the turning sense is judged from
// them.
void TKonturKereso::WriteLoop(const TPlane& plane, int64_t index, int32_t p) {
  const TDBVonalObj& lines = db_.Lines();
  const size_t length = path_.size();
  size_t k = 0;  // 0-based: the loop is path_[k..]
  // A line used by a loop already written can close on an empty path.
  if (p != 0 && length > 0)
    for (size_t pos = length - 1; pos-- > 0;) {
      const TLineNodeRec& r = lines.Line(path_[pos]);
      if (r.N1 == p || r.N2 == p) {
        k = pos;
        break;
      }
    }
  Log("Kiiras/Alsík%lld (back: %zu/%zu)", static_cast<long long>(index), k + 1, length);
  TContourEntry entry{0, 0, plane.Normal};
  const int64_t e = store_->Add(&entry);
  std::vector<TRegioPoliData> loop;
  std::vector<int32_t> starts;
  // A single line closes nothing: its entry stays empty.
  if (length - k >= 2) {
    int32_t at = 0;
    for (size_t pos = k; pos < length; ++pos) {
      const int32_t l = path_[pos];
      const TLineNodeRec& r = lines.Line(l);
      int32_t start;
      if (pos == k) {
        const TLineNodeRec& next = lines.Line(path_[pos + 1]);
        // The first line starts at the end it does not share with the next one; from there on each
        // line starts where the previous one ended.
        start = next.N1 == r.N1 || next.N2 == r.N1 ? r.N2 : r.N1;
      } else {
        start = at;
      }
      const int32_t end = start == r.N1 ? r.N2 : r.N1;
      // The direction follows the node numbers, not N1 and N2: 1 when walked from the smaller to
      // the larger, 2 otherwise. Walking 5 to 3 gives 2.
      const uint8_t dir = start < end ? 1 : 2;
      Log(dir == 1 ? "[%d]->  (%d->%d)" : "[%d]<-  (%d->%d)", l, start, end);
      loop.push_back({l, dir});
      starts.push_back(start);
      at = end;
    }
    double area = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      const TVector3& a = local_[NodeSlot(starts[i])];
      const TVector3& b = local_[NodeSlot(starts[(i + 1) % starts.size()])];
      // The sum is twice the signed area, positive when counterclockwise: the unit square (0,0),
      // (1,0), (1,1), (0,1) gives 2. A negative loop is turned round below, where 3 - Direction
      // swaps 1 and 2.
      area += (a.x + b.x) * (b.y - a.y);
    }
    if (area < 0) {
      Log("kiírás fordítva");
      std::vector<TRegioPoliData> reversed(loop.rbegin(), loop.rend());
      for (TRegioPoliData& x : reversed) x.Direction = uint8_t(3 - x.Direction);
      loop.swap(reversed);
    }
    store_->AddSubItems(e, int64_t(loop.size()), loop.data());
    path_.resize(k);
  }
}

// Walks the pruned plane from its start node, taking the leftmost branch at each node, and writes
// a loop whenever the path meets itself. On the 4 by 3 rectangle, with the first direction (0,1),
// it runs (0,0), (0,3), (4,3), (4,0): clockwise, so WriteLoop reverses it.
void TKonturKereso::Trace(const TPlane& plane, int64_t index) {
  const int32_t s = plane.Start;
  Log("ALSIK %lld | %d ", static_cast<long long>(index), s);
  path_.clear();
  TVector2 previous{0, 1};
  int32_t current = s, predecessor = 0;
  // Bounds the number of steps, so a walk that does not come back to the start still ends.
  const int64_t limit = db_.Lines().Count() + 1;
  for (int64_t step = 0;; ++step) {
    const int32_t b = current;
    double best = 3.0;
    int32_t chosen = 0, p = b;
    TVector2 chosenDir{};
    for (int32_t l : planeNodeLines_[NodeSlot(b)]) {
      const TLineNodeRec& r = db_.Lines().Line(l);
      int32_t o;
      TVector2 v{};
      if (r.N1 == b || r.N2 == b) {
        o = r.N1 == b ? r.N2 : r.N1;
        v = {local_[NodeSlot(o)].x - local_[NodeSlot(b)].x, local_[NodeSlot(o)].y - local_[NodeSlot(b)].y};
      } else {
        Log("Hiba: %d. csp nem a %d. vonal vége. Annak a %d, %d .csp-ok vannak a végén.", b, l, r.N1, r.N2);
        o = 0;
      }
      // The walk neither turns straight back nor enters a node that pruning has left without a way
      // on.
      if (o == predecessor || o == 0 || planeNodeLines_[NodeSlot(o)].size() < 2) continue;
      TVector2 vn = v, pn = previous;
      double m = 0;
      if (Vec2Normalize(vn) && Vec2Normalize(pn))
        m = (1 - Vec2Dot(vn, pn)) * SignSmall(vn.x * pn.y - vn.y * pn.x);
      if (m < best) {
        best = m;
        chosen = l;
        p = o;
        chosenDir = v;
      }
    }
    if (chosen != 0) {
      previous = chosenDir;
      Log("---> %d ", p);
    }
    nodeMarked_[NodeSlot(b)] = 1;
    touchedNodes_.push_back(b);
    if (chosen != 0) {
      if (!lineUsed_[LineSlot(chosen)]) {
        path_.push_back(chosen);
        lineUsed_[LineSlot(chosen)] = 1;
        touchedLines_.push_back(chosen);
      } else if (!path_.empty() && path_.back() == chosen) {
        // Happens when a line led to an inner loop that has been written and cut off: the way back
        // along that line cancels it. Its used mark goes too, so the test below does not take the
        // return for a closed loop.
        path_.pop_back();
        lineUsed_[LineSlot(chosen)] = 0;
      }
      // The start node is left out, as reaching it ends the walk and the remaining path is written
      // after the loop.
      if (nodeMarked_[NodeSlot(p)] && p != s && lineUsed_[LineSlot(chosen)]) {
        Log("belső hurok a %d. csp-nál", p);
        WriteLoop(plane, index, p);
      }
    }
    predecessor = b;
    current = p;
    if (p == s || chosen == 0 || step + 1 >= limit) break;
  }
  Log("----|");
  if (!path_.empty()) WriteLoop(plane, index, 0);
}

void TKonturKereso::ClearModelSelection() {
  // Runs once per search, after the first traced plane. The flags are no longer needed by then,
  // because nodeLines_ and the groups already hold the net.
  if (selectionCleared_) return;
  selectionCleared_ = true;
  db_.Nodes().Flags().SelectAll(false);
  db_.Nodes().Flags().MarkAll(false);
  db_.Lines().SelectAll(false);
  db_.Lines().SelectAll2(false);
  db_.Surfaces().SelectAll(false);
  db_.Supports().SelectAll(false);
}

// Returns an empty store when there is nothing to search, and null when a standard exception broke
// the search off. The order of steps matters: node flags before the lists, pruning before the
// groups, and each plane's lists and local coordinates before its trace.
std::unique_ptr<TLongIndexFile> TKonturKereso::FindContours() {
  store_ = std::make_unique<TLongIndexFile>();
  store_->CreateSimple(int32_t(sizeof(TContourEntry)), int32_t(sizeof(TRegioPoliData)));
  TDBVonalObj& lines = db_.Lines();
  if (subset_ ? lines_.empty() : lines.SelectedCount() == 0) return std::move(store_);
  try {
    if (Diagnostics) {
      const std::string name = sys::TempFolder() + "kontur.log";
      log_ = std::fopen(name.c_str(), "w");
      if (!log_) throw std::runtime_error("kontur.log could not be opened");
    }
    TDBCspObj& nodes = db_.Nodes();
    if (subset_) {
      std::fill(nodeSelected_.begin() + 1, nodeSelected_.end(), 1);
    } else {
      nodes.Flags().SelectAll(false);
      for (int32_t l = 1; l <= lines.Count(); ++l) {
        if (!lines.HasFlag(l, kFlagsSelected)) continue;
        const TLineNodeRec& r = lines.Line(l);
        nodes.SetFlag(r.N1, kFlagsSelected, true);
        nodes.SetFlag(r.N2, kFlagsSelected, true);
      }
    }
    selectionCleared_ = false;
    BuildNodeLines();
    Prune();
    FindGroups();
    BuildNodeLines();
    std::fill(local_.begin(), local_.end(), TVector3{});
    std::fill(lineUsed_.begin(), lineUsed_.end(), 0);
    std::fill(nodeMarked_.begin(), nodeMarked_.end(), 0);
    for (int32_t g = 1; g <= groupCount_; ++g) {
      db_.ProgressBegin(0, 0);
      // planes_ runs on through all groups; only those added by this call are handled, and their
      // numbers continue from the earlier ones.
      const size_t first = planes_.size();
      FindPlanes(g);
      Log("G R O U P %d", g);
      for (size_t i = first; i < planes_.size(); ++i) {
        TPlane& plane = planes_[i];
        const int64_t index = int64_t(i) + 1;
        Log("A l s i k %lld", static_cast<long long>(index));
        BuildPlaneNodeLines(plane, index);
        PrunePlane(plane);
        if (LocalSystem(plane, index)) {
          TVector3 start;
          nodes.GetCoord(plane.Start, start);
          Log("G%lld transformed:", -static_cast<long long>(index));
          for (int32_t n : plane.Nodes) {
            TVector3 p;
            nodes.GetCoord(n, p);
            // The start node becomes the origin. Only this plane's nodes are set, and a node
            // shared with another plane is overwritten when that plane's turn comes.
            MatVecMul(matrix_, Minus(p, start), local_[NodeSlot(n)]);
            Log("%4d%8.3f%8.3f%8.3f", n, local_[NodeSlot(n)].x, local_[NodeSlot(n)].y, local_[NodeSlot(n)].z);
          }
          Trace(plane, index);
          if (!subset_) ClearModelSelection();
          // The next plane's trace and the next FindPlanes start from cleared marks.
          for (int32_t t : touchedNodes_) nodeMarked_[NodeSlot(t)] = 0;
          for (int32_t t : touchedLines_) lineUsed_[LineSlot(t)] = 0;
          touchedNodes_.clear();
          touchedLines_.clear();
        }
        db_.ProgressPosition(double(index));
      }
      db_.ProgressEnd();
    }
  } catch (const std::exception&) {
    db_.ProgressEnd();
    if (log_) std::fclose(log_);
    // Cleared so that the destructor does not close the file a second time.
    log_ = nullptr;
    store_.reset();
    return nullptr;
  }
  if (log_) std::fclose(log_);
  log_ = nullptr;
  return std::move(store_);
}
