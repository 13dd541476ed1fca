#include "edit/elements/MeshRefinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeBatch.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextNeighbourCorners = 1155, kTextNoCorner = 1156, kTextJoinedEnds = 1159,
                  kTextNoSurfaceLine = 1160;

bool Refinable(uint8_t kind) { return kind == lkRib || kind == lkElementEdge || kind == lkPlainEdge; }

enum class TVariant { Nodes, Lines, Halving };

// The selected elements (the replaced ones) and then the lines selectLines
// selects removed, each in one call; when both go, the derived data are
// brought up to date once, after the lines, instead of after each.
void RemoveReplaced(TKorvDataBase& db, bool anyElement, bool anyLine, const std::function<void()>& selectLines) {
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVonalObj& lines = db.Lines();
  if (anyElement) surfaces.DeleteSurfaces(0, false, anyLine, true);
  surfaces.SelectAll(false);
  if (anyLine) {
    selectLines();
    lines.DeleteLines(0);
    if (anyElement) {
      db.ProcessChanges({ckLineFlags, ckSurfaceElements, ckSupports});
      db.Nodes().ClearUnusedSurfaceFlags();
      // The line deletion cleared the edge flags of the lines no element
      // names after the elements went.
      db.Interfaces().Validate();
    }
  }
  lines.SelectAll(false);
}

// One entry per line that existed when the run started.
struct TSplitEntry {
  bool Split = false;
  int32_t Node = 0;            // the new node
  int32_t Pieces[2] = {0, 0};  // from the first node to the new one, from it to the second
};

class TRefinementRun {
 public:
  TRefinementRun(TKorvDataBase& db, TVariant variant, double t)
      : db_(db), nodes_(db.Nodes()), lines_(db.Lines()), variant_(variant), t_(t) {
    lineCount_ = lines_.Count();
    surfaceCount_ = db.Surfaces().Count();
    // A number per line and an entry per split one, looked up by index: a
    // halving splits most of the lines it meets.
    entryOf_.assign(size_t(lineCount_) + 1, 0);
    nodeCount_ = nodes_.Count();
  }
  // The lines at the given nodes (ascending) as they stand now, found in one
  // pass: the lines added by the run are never visited, and a run that
  // starts from few nodes does not index every node of a large mesh.
  void IndexLinesAt(const std::vector<int32_t>& nodes) {
    keys_.clear();
    wanted_.assign(size_t(nodeCount_) + 1, 0);
    for (const int32_t n : nodes)
      if (ValidNode(n) && !wanted_[size_t(n)]) {
        wanted_[size_t(n)] = 1;
        keys_.push_back(n);
      }
    std::sort(keys_.begin(), keys_.end());
    std::vector<std::pair<int32_t, int32_t>> at;  // node, line
    for (int64_t l = 1; l <= lineCount_; ++l) {
      const TLineNodeRec r = lines_.Line(l);
      if (ValidNode(r.N1) && wanted_[size_t(r.N1)]) at.push_back({r.N1, int32_t(l)});
      if (r.N2 != r.N1 && ValidNode(r.N2) && wanted_[size_t(r.N2)]) at.push_back({r.N2, int32_t(l)});
    }
    std::stable_sort(at.begin(), at.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    keyFirst_.assign(keys_.size() + 1, 0);
    keyAt_.clear();
    size_t k = 0;
    for (const auto& [n, l] : at) {
      while (keys_[k] != n) keyFirst_[++k] = int64_t(keyAt_.size());
      keyAt_.push_back(l);
    }
    while (k < keys_.size()) keyFirst_[++k] = int64_t(keyAt_.size());
  }
  // The lines at node n when the run started, in their order.
  std::span<const int32_t> LinesAt(int32_t n) {
    if (!ValidNode(n)) return {};
    if (size_t(n) < wanted_.size() && wanted_[size_t(n)]) {
      const size_t k = size_t(std::lower_bound(keys_.begin(), keys_.end(), n) - keys_.begin());
      return {keyAt_.data() + keyFirst_[k], size_t(keyFirst_[k + 1] - keyFirst_[k])};
    }
    if (firstAt_.empty()) IndexAllNodes();
    return {atNode_.data() + firstAt_[size_t(n)], size_t(firstAt_[size_t(n) + 1] - firstAt_[size_t(n)])};
  }

  // Line l split at fraction f of the way from its first node; the new node
  // takes the kind byte and rigid body of from (a line's own when 0).
  void SplitLine(int32_t l, double f, int32_t fromNode = 0) {
    // Only a line of the table as the run found it: an element's edge
    // number outside it (a damaged record) names no line to read or split.
    if (l < 1 || l > lineCount_ || IsSplit(l)) return;
    const int32_t node = NewNodeOn(l, f, fromNode);
    NoteSplit(l, node, lines_.SplitAtNode(l, node, false));
  }
  // The given lines of the table as the run found it (each once, none split
  // yet) split at their middles, in turn, as SplitLine splits them, with
  // their pieces appended together.
  void SplitEachInHalf(const std::vector<int32_t>& order) {
    std::vector<std::pair<int64_t, int32_t>> splits;
    splits.reserve(order.size());
    for (const int32_t l : order) splits.push_back({l, NewNodeOn(l, 0.5, 0)});
    const std::vector<int64_t> firsts = lines_.SplitEachAtNode(splits);
    for (size_t k = 0; k < splits.size(); ++k) NoteSplit(int32_t(splits[k].first), splits[k].second, firsts[k]);
  }
  // The selected node at fraction f of line l from its first node, with the
  // kind byte and rigid body of fromNode (the line's own when 0).
  int32_t NewNodeOn(int32_t l, double f, int32_t fromNode) {
    const TLineNodeRec r = lines_.Line(l);
    TVector3 p, q;
    nodes_.GetCoord(r.N1, p);
    nodes_.GetCoord(r.N2, q);
    uint8_t dof = 0;
    int32_t body = 0;
    if (fromNode > 0) {
      const TNodeAttrRec a = nodes_.Attrs().Records()[fromNode - 1];
      dof = a.DofMask;
      body = a.RigidBody;
    } else {
      TLineFpAttrRec fp;
      lines_.GetFpAttr(l, fp);
      dof = fp.DofMask;
      body = fp.RigidBody;
    }
    const TVector3 at{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), p.z + f * (q.z - p.z)};
    const int32_t node = int32_t(nodes_.AddNode(at, dof, true, body));
    nodes_.Flags().SetFlagState(node, kFlagsSelected, true);
    return node;
  }
  // Line l split at node, its pieces from first on (nothing when 0).
  void NoteSplit(int32_t l, int32_t node, int64_t first) {
    if (first == 0 || l < 1 || l > lineCount_) return;
    int32_t& at = entryOf_[size_t(l)];
    if (at == 0) {
      entries_.emplace_back();
      at = int32_t(entries_.size());
    }
    TSplitEntry& e = entries_[size_t(at - 1)];
    e.Split = true;
    e.Node = node;
    e.Pieces[0] = int32_t(first);
    e.Pieces[1] = int32_t(first + 1);
    ++result_.SplitLines;
  }
  // Line l split at t measured from its end node n.
  void SplitFrom(int32_t l, int32_t n) {
    const TLineNodeRec r = lines_.Line(l);
    SplitLine(l, n == r.N1 ? t_ : 1 - t_);
  }
  bool IsSplit(int32_t l) const { return l >= 1 && l <= lineCount_ && entryOf_[size_t(l)] != 0; }
  const TSplitEntry& Entry(int32_t l) const {
    static const TSplitEntry kNone{};
    return IsSplit(l) ? entries_[size_t(entryOf_[size_t(l)] - 1)] : kNone;
  }
  bool NodeSelected(int32_t n) const { return nodes_.Flags().HasFlag(n, kFlagsSelected); }
  bool LineSelected(int32_t l) const { return lines_.HasFlag(l, kFlagsSelected); }

  // The lines at every marked node split at t from it.
  void SplitLinesAtNodes(const std::vector<int32_t>& marked) {
    IndexLinesAt(marked);
    for (const int32_t n : marked)
      for (const int32_t l : LinesAt(n)) {
        if (IsSplit(l) || !Refinable(lines_.GetKind(l))) continue;
        if (variant_ == TVariant::Lines && LineSelected(l)) continue;
        SplitFrom(l, n);
      }
  }

  // Line-to-line interfaces whose line was split: the other line is split
  // across from the new node, and the interface becomes two joined by a new
  // end line between the two new nodes.
  void SplitInterfacePartners() {
    TDBInterfaceObj& interfaces = db_.Interfaces();
    const int64_t count = interfaces.Count();
    for (int64_t i = 1; i <= count; ++i) {
      const TInterfaceRec r = interfaces.Interface(i);
      if (r.Kind != ikLines) continue;
      const int32_t a = r.Side1, b = r.Side2;
      if (a < 1 || b < 1 || a > lineCount_ || b > lineCount_ || a == b) continue;
      if (!IsSplit(a) && !IsSplit(b)) continue;
      const bool bothSplit = IsSplit(a) && IsSplit(b);
      const int32_t u = IsSplit(b) ? b : a, m = u == b ? a : b;
      const TLineNodeRec ra = lines_.Line(a), rb = lines_.Line(b), ru = lines_.Line(u), rm = lines_.Line(m);
      auto joins = [&](int32_t line, int32_t p, int32_t q) {
        if (line < 1 || line > lines_.Count()) return false;
        const TLineNodeRec e = lines_.Line(line);
        return (e.N1 == p && e.N2 == q) || (e.N1 == q && e.N2 == p);
      };
      // True when the interface pairs the first nodes of its lines.
      const bool same = joins(r.Lines[0], ra.N1, rb.N1) || joins(r.Lines[1], ra.N1, rb.N1);
      const uint8_t kind = lines_.GetKind(m);
      if (kind != lkRib && kind != lkPlain && !Refinable(kind)) continue;
      if (!bothSplit) {
        // Across from U's new node: at the same fraction from the end of M
        // that faces U's first node.
        TVector3 p, q, x;
        nodes_.GetCoord(ru.N1, p);
        nodes_.GetCoord(ru.N2, q);
        nodes_.GetCoord(Entry(u).Node, x);
        const double length = Distance(p, q);
        const double f = length > 0 ? Distance(p, x) / length : 0.5;
        SplitLine(m, same ? f : 1 - f, same ? rm.N1 : rm.N2);
        if (!IsSplit(m)) continue;
        if (variant_ != TVariant::Halving && kind != lkRib && kind != lkPlain) Mirror(ru, rm, same, ra, rb);
      }
      const TSplitEntry& ea = Entry(a);
      const TSplitEntry& eb = Entry(b);
      const int32_t rung =
          int32_t(lines_.AddLine({std::min(ea.Node, eb.Node), std::max(ea.Node, eb.Node)}, lkInterface1, false,
                                 DefaultFp(), DefaultAttr()));
      // The pieces go in their lines' order; the pairing across follows the
      // way the two lines run.
      interfaces.SplitAtSection(i, a, rung, ea.Pieces[0], ea.Pieces[1], eb.Pieces[0], eb.Pieces[1]);
      ++result_.Interfaces;
    }
  }

  // The elements on M's side refined as those on U's: the lines at M's end
  // across from U's selected end split at t from it, unless both ends on
  // one side are selected already.
  void Mirror(const TLineNodeRec& ru, const TLineNodeRec& rm, bool same, const TLineNodeRec& ra,
              const TLineNodeRec& rb) {
    const bool skip = same ? (NodeSelected(ra.N1) && NodeSelected(rb.N2)) || (NodeSelected(ra.N2) && NodeSelected(rb.N1))
                           : (NodeSelected(ra.N1) && NodeSelected(rb.N1)) || (NodeSelected(ra.N2) && NodeSelected(rb.N2));
    if (skip) return;
    int32_t x = 0;
    if (NodeSelected(ru.N1)) x = same ? rm.N1 : rm.N2;
    else if (NodeSelected(ru.N2)) x = same ? rm.N2 : rm.N1;
    for (const int32_t l : LinesAt(x)) {
      if (IsSplit(l) || !Refinable(lines_.GetKind(l))) continue;
      if (variant_ == TVariant::Lines && LineSelected(l)) continue;
      SplitFrom(l, x);
    }
  }

  // Every element with a split edge rebuilt from the pieces; the replaced
  // elements and lines removed.
  void Rebuild() {
    TDBFeluletObj& surfaces = db_.Surfaces();
    std::vector<bool> replaced(size_t(surfaceCount_) + 1, false);
    // What names the elements is indexed once for the whole run.
    surfaces.BeginNamingIndex();
    struct TDropIndex {
      TDBFeluletObj& Surfaces;
      ~TDropIndex() { Surfaces.EndNamingIndex(); }
    } dropIndex{surfaces};
    // Runs of elements with four split edges are cut together, each run
    // before the next element of another pattern.
    std::vector<TDBFeluletObj::TFourEdgeCut> quads;
    auto cutQuads = [&] {
      if (quads.empty()) return;
      surfaces.RefineEachFourEdges(quads);
      quads.clear();
    };
    for (int64_t s = 1; s <= surfaceCount_; ++s) {
      const TSurfaceRec r = surfaces.Surface(s);
      const int n = TDBFeluletObj::CornersOf(r);
      int32_t edge[4] = {}, position[4] = {};
      int32_t piece[4][2] = {};
      int d = 0;
      for (int k = 0; k < n; ++k) {
        const int32_t l = r.Edges[k];
        if (!IsSplit(l)) continue;
        edge[d] = l;
        position[d] = k;
        const TSplitEntry& e = Entry(l);
        piece[d][0] = e.Pieces[0];
        piece[d][1] = e.Pieces[1];
        ++d;
      }
      if (d == 0) continue;
      if (d == 4) {
        TDBFeluletObj::TFourEdgeCut& q = quads.emplace_back();
        q.Surface = s;
        for (int k = 0; k < 4; ++k) {
          q.Edges[k] = edge[k];
          q.Pieces[k][0] = piece[k][0];
          q.Pieces[k][1] = piece[k][1];
        }
        replaced[size_t(s)] = true;
        ++result_.Replaced;
        continue;
      }
      cutQuads();
      const int32_t(&a0)[2] = piece[0];
      if (d == 1) {
        // An element left on a removed line would break the mesh: it is
        // cut at the new node in every variant.
        surfaces.RefineOneEdge(s, edge[0], false, a0[0], a0[1]);
      } else if (d == 2) {
        const int32_t(&a1)[2] = piece[1];
        if (n == 4 && std::abs(position[0] - position[1]) == 2)
          surfaces.RefineTwoEdges(s, edge[0], false, a1, a0, edge[1]);
        else
          surfaces.RefineCorner(s, edge[0], false, a1, a0, edge[1]);
      } else {
        const int32_t(&a1)[2] = piece[1];
        const int32_t(&a2)[2] = piece[2];
        surfaces.RefineThreeEdges(s, edge[0], false, a2, a1, a0, edge[2], edge[1]);
      }
      replaced[size_t(s)] = true;
      ++result_.Replaced;
    }
    cutQuads();
    surfaces.EndNamingIndex();
    // The line selection is empty so that no line goes with the elements.
    lines_.SelectAll(false);
    surfaces.SelectAll(false);
    for (int64_t s = 1; s <= surfaceCount_; ++s)
      if (replaced[size_t(s)]) surfaces.Flags().SetFlagState(s, kFlagsSelected, true);
    const bool any = !entries_.empty();
    RemoveReplaced(db_, result_.Replaced > 0, any, [&] {
      for (int64_t l = 1; l <= lineCount_; ++l)
        if (entryOf_[size_t(l)] != 0) lines_.SetFlag(l, kFlagsSelected, true);
    });
  }

  // Room in the tables for what halving the selected elements adds: a node
  // on each of their edges and one inside each, two pieces per edge and
  // four inner edges and four pieces per element (the neighbours' pieces
  // come on top).
  void ReserveForHalving() {
    TDBFeluletObj& surfaces = db_.Surfaces();
    std::vector<bool> counted(size_t(lineCount_) + 1, false);
    int64_t elements = 0, edges = 0;
    for (int64_t s = 1; s <= surfaceCount_; ++s) {
      if (!surfaces.Flags().HasFlag(s, kFlagsSelected)) continue;
      ++elements;
      const TSurfaceRec r = surfaces.Surface(s);
      for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
        const int32_t l = r.Edges[k];
        if (l < 1 || l > lineCount_ || counted[size_t(l)]) continue;
        counted[size_t(l)] = true;
        ++edges;
      }
    }
    if (elements == 0) return;
    nodes_.ReserveNodes(nodes_.Count() + edges + elements);
    lines_.ReserveLines(lines_.Count() + 2 * edges + 4 * elements);
    surfaces.ReserveSurfaces(surfaces.Count() + 4 * elements);
    entries_.reserve(size_t(edges));
  }

  int64_t NodeCount() const { return nodeCount_; }
  TRefinementResult Result() const { return result_; }
  int64_t LineCount() const { return lineCount_; }
  int64_t SurfaceCount() const { return surfaceCount_; }

 private:
  static double Distance(const TVector3& p, const TVector3& q) {
    return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
  }
  static TLineFpAttrRec DefaultFp() {
    TLineFpAttrRec r{};
    TDBVonalObj::InitFpAttr(r);
    return r;
  }
  static TLineAttrRec DefaultAttr() {
    TLineAttrRec r{};
    TDBVonalObj::InitAttr(r);
    return r;
  }

  TKorvDataBase& db_;
  TDBCspObj& nodes_;
  TDBVonalObj& lines_;
  TVariant variant_;
  double t_;
  int64_t lineCount_ = 0, surfaceCount_ = 0;
  // Line l's entry is entries_[entryOf_[l] - 1]; 0: not split.
  std::vector<int32_t> entryOf_;
  std::vector<TSplitEntry> entries_;
  bool ValidNode(int32_t n) const { return n >= 1 && n <= nodeCount_; }
  // The index of every node, for the nodes IndexLinesAt was not given; in
  // one block: the lines of node n are atNode_[firstAt_[n] .. firstAt_[n + 1]).
  void IndexAllNodes() {
    firstAt_.assign(size_t(nodeCount_) + 2, 0);
    for (int64_t l = 1; l <= lineCount_; ++l) {
      const TLineNodeRec r = lines_.Line(l);
      if (ValidNode(r.N1)) ++firstAt_[size_t(r.N1) + 1];
      if (r.N2 != r.N1 && ValidNode(r.N2)) ++firstAt_[size_t(r.N2) + 1];
    }
    for (size_t n = 1; n < firstAt_.size(); ++n) firstAt_[n] += firstAt_[n - 1];
    atNode_.resize(size_t(firstAt_.back()));
    std::vector<int64_t> next(firstAt_.begin(), firstAt_.end() - 1);
    for (int64_t l = 1; l <= lineCount_; ++l) {
      const TLineNodeRec r = lines_.Line(l);
      if (ValidNode(r.N1)) atNode_[size_t(next[size_t(r.N1)]++)] = int32_t(l);
      if (r.N2 != r.N1 && ValidNode(r.N2)) atNode_[size_t(next[size_t(r.N2)]++)] = int32_t(l);
    }
  }

  int64_t nodeCount_ = 0;
  std::vector<uint8_t> wanted_;
  std::vector<int32_t> keys_, keyAt_;
  std::vector<int64_t> keyFirst_;
  std::vector<int64_t> firstAt_;
  std::vector<int32_t> atNode_;
  TRefinementResult result_;
};

// One entry per line that existed when a pass of the uniform refinement
// started.
struct TDivision {
  bool Divided = false;   // the division is fixed (and, when dividing, made)
  int32_t Parts = 1;      // 1: not divided
  int32_t FirstNode = 0;  // the division nodes are numbered on from here along the line
  int32_t FirstLine = 0;  // and the parts from here
};

// The most parts a line is given: far past the element bound already.
constexpr double kMaxParts = 1 << 30;

class TUniformRun {
 public:
  TUniformRun(TKorvDataBase& db, double h) : db_(db), h_(h) {}

  void RunPass(bool first) {
    Prepare();
    if (first) {
      ComputeDivisions(false, false);
      reference_ = divisions_;
      CheckBound();
      divisions_.assign(divisions_.size(), TDivision{});
      marked_.assign(marked_.size(), false);
      ComputeDivisions(true, true);
    } else {
      ComputeDivisions(false, true);
    }
    DivideInterfaces();
    Rebuild();
  }
  TRefinementResult Result;

 private:
  void Prepare() {
    TDBFeluletObj& surfaces = db_.Surfaces();
    TDBVonalObj& lines = db_.Lines();
    lineCount_ = lines.Count();
    surfaceCount_ = surfaces.Count();
    divisions_.assign(size_t(lineCount_) + 1, TDivision{});
    marked_.assign(size_t(lineCount_) + 1, false);
    // The elements on each line and the line-to-line interfaces at it, as
    // the pass starts.
    onLine_.assign(size_t(lineCount_) + 1, {});
    for (int64_t s = 1; s <= surfaceCount_; ++s) {
      const TSurfaceRec r = surfaces.Surface(s);
      for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k)
        if (Valid(r.Edges[k])) onLine_[size_t(r.Edges[k])].push_back(int32_t(s));
    }
    interfacesAt_.assign(size_t(lineCount_) + 1, {});
    TDBInterfaceObj& interfaces = db_.Interfaces();
    for (int64_t i = 1; i <= interfaces.Count(); ++i) {
      const TInterfaceRec r = interfaces.Interface(i);
      if (r.Kind != ikLines || !Valid(r.Side1) || !Valid(r.Side2) || r.Side1 == r.Side2) continue;
      interfacesAt_[size_t(r.Side1)].push_back(int32_t(i));
      interfacesAt_[size_t(r.Side2)].push_back(int32_t(i));
    }
  }
  bool Valid(int32_t l) const { return l >= 1 && l <= lineCount_; }
  int32_t& Parts(int32_t l) { return divisions_[size_t(l)].Parts; }

  void ComputeDivisions(bool triangleMode, bool divide) {
    TDBFeluletObj& surfaces = db_.Surfaces();
    TDBVonalObj& lines = db_.Lines();
    TDBCspObj& nodes = db_.Nodes();
    for (int64_t s = 1; s <= surfaceCount_; ++s) {
      const TSurfaceRec r = surfaces.Surface(s);
      const int n = TDBFeluletObj::CornersOf(r);
      if (triangleMode) {
        if (n != 3) continue;
        bool refined = false;
        for (int k = 0; k < 3; ++k) refined |= Valid(r.Edges[k]) && reference_[size_t(r.Edges[k])].Parts > 1;
        if (!refined) continue;
        for (int k = 0; k < 3; ++k)
          if (Valid(r.Edges[k])) Parts(r.Edges[k]) = 2;
        continue;
      }
      if (!surfaces.Flags().HasFlag(s, kFlagsSelected)) continue;
      for (int k = 0; k < n; ++k) {
        const int32_t l = r.Edges[k];
        if (!Valid(l) || Parts(l) != 1) continue;
        TVector3 p, q;
        const TLineNodeRec e = lines.Line(l);
        nodes.GetCoord(e.N1, p);
        nodes.GetCoord(e.N2, q);
        const double length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
        const double parts = std::trunc(length / h_ + 0.9999);
        Parts(l) = int32_t(std::clamp(std::isfinite(parts) ? parts : kMaxParts, 1.0, kMaxParts));
      }
    }
    // The lines by decreasing parts; each one not divided yet with more
    // than one part starts a group of the lines that must follow it.
    std::vector<int32_t> order;
    for (int32_t l = 1; l <= lineCount_; ++l)
      if (Parts(l) > 1) order.push_back(l);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Parts(a) > Parts(b); });
    std::vector<bool> inGroup(size_t(lineCount_) + 1, false);
    std::vector<int32_t> group;
    TDBInterfaceObj& interfaces = db_.Interfaces();
    std::function<void(int32_t)> add = [&](int32_t l) {
      if (!Valid(l) || inGroup[size_t(l)]) return;
      inGroup[size_t(l)] = true;
      group.push_back(l);
      if (lines.GetKind(l) == lkInterface1) return;
      for (const int32_t i : interfacesAt_[size_t(l)]) {
        const TInterfaceRec r = interfaces.Interface(i);
        const int32_t other = r.Side1 == l ? r.Side2 : r.Side1;
        if (!Valid(other)) continue;
        if (!divisions_[size_t(other)].Divided) Parts(other) = Parts(l);
        add(other);
      }
    };
    auto raise = [&](int32_t l, int32_t parts) {
      if (divisions_[size_t(l)].Divided || Parts(l) >= parts) return false;
      Parts(l) = parts;
      return true;
    };
    for (const int32_t start : order) {
      if (divisions_[size_t(start)].Divided || Parts(start) <= 1) continue;
      group.clear();
      add(start);
      for (size_t g = 0; g < group.size(); ++g) {
        const int32_t l = group[g];
        marked_[size_t(l)] = true;
        for (const int32_t s : onLine_[size_t(l)]) {
          const TSurfaceRec r = surfaces.Surface(s);
          const int n = TDBFeluletObj::CornersOf(r);
          int at = -1;
          for (int k = 0; k < n; ++k)
            if (r.Edges[k] == l) at = k;
          if (at < 0) continue;
          if (n == 4) {
            const int32_t o = r.Edges[(at + 2) % 4];
            if (!Valid(o)) continue;
            const int32_t most = std::max(Parts(o), Parts(l));
            if (raise(o, most)) {
              marked_[size_t(o)] = true;
              add(o);
            }
            raise(l, most);
          } else if (n == 3) {
            const int32_t e1 = r.Edges[(at + 1) % 3], e2 = r.Edges[(at + 2) % 3];
            if (!Valid(e1) || !Valid(e2)) continue;
            if (!marked_[size_t(e1)] && !marked_[size_t(e2)]) {
              add(e1);
              add(e2);
              continue;
            }
            const int32_t rr = marked_[size_t(e1)] ? e1 : e2, f = rr == e1 ? e2 : e1;
            if (Parts(l) > 1 || Parts(rr) > 2) raise(l, Parts(rr));
            if (!marked_[size_t(f)] && (Parts(f) > 1 || Parts(rr) > 2)) {
              raise(f, Parts(rr));
              marked_[size_t(f)] = true;
              add(f);
            }
          }
        }
      }
      for (const int32_t l : group) {
        TDivision& d = divisions_[size_t(l)];
        if (d.Parts <= 1 || d.Divided) continue;
        d.Divided = true;
        d.FirstNode = int32_t(nodes.Count() + 1);
        d.FirstLine = int32_t(lines.Count() + 1);
        if (divide) {
          const int64_t first = lines.DivideEqual(l, d.Parts, false);
          if (first != d.FirstLine) throw std::runtime_error("a line could not be divided");
          ++Result.SplitLines;
        }
      }
    }
  }

  // The bound on what the divisions of the reference would leave.
  void CheckBound() {
    TDBFeluletObj& surfaces = db_.Surfaces();
    double total = double(surfaceCount_);
    for (int64_t s = 1; s <= surfaceCount_; ++s) {
      const TSurfaceRec r = surfaces.Surface(s);
      const int n = TDBFeluletObj::CornersOf(r);
      double p[4] = {1, 1, 1, 1};
      for (int k = 0; k < n; ++k)
        if (Valid(r.Edges[k])) p[k] = reference_[size_t(r.Edges[k])].Parts;
      const double cells = n == 4 ? std::max(p[0], p[2]) * std::max(p[1], p[3])
                                  : std::pow(std::max({p[0], p[1], p[2]}), 2);
      total += cells - 1;
    }
    if (total > kMaxRefinedElements) throw TRefinementTooLarge(total);
  }

  // Every line-to-line interface on divided lines becomes one per part.
  void DivideInterfaces() {
    TDBInterfaceObj& interfaces = db_.Interfaces();
    TDBVonalObj& lines = db_.Lines();
    const int64_t count = interfaces.Count();
    auto joins = [&](int32_t line, int32_t p, int32_t q) {
      if (line < 1 || line > lines.Count()) return false;
      const TLineNodeRec e = lines.Line(line);
      return (e.N1 == p && e.N2 == q) || (e.N1 == q && e.N2 == p);
    };
    auto touches = [&](int32_t line, int32_t p) {
      if (line < 1 || line > lines.Count()) return false;
      const TLineNodeRec e = lines.Line(line);
      return e.N1 == p || e.N2 == p;
    };
    TLineFpAttrRec fp{};
    TDBVonalObj::InitFpAttr(fp);
    TLineAttrRec attr{};
    TDBVonalObj::InitAttr(attr);
    for (int64_t i = 1; i <= count; ++i) {
      const TInterfaceRec r = interfaces.Interface(i);
      if (r.Kind != ikLines) continue;
      const int32_t a = r.Side1, b = r.Side2;
      if (!Valid(a) || !Valid(b) || a == b) continue;
      const TDivision &da = divisions_[size_t(a)], &db = divisions_[size_t(b)];
      if (!da.Divided && !db.Divided) continue;
      if (!da.Divided || !db.Divided || da.Parts != db.Parts) continue;
      const int32_t k = da.Parts;
      const TLineNodeRec ra = lines.Line(a), rb = lines.Line(b);
      const bool same = joins(r.Lines[0], ra.N1, rb.N1) || joins(r.Lines[1], ra.N1, rb.N1);
      const int32_t startRung = touches(r.Lines[0], ra.N1) ? r.Lines[0] : r.Lines[1];
      const int32_t endRung = startRung == r.Lines[0] ? r.Lines[1] : r.Lines[0];
      int32_t previous = startRung;
      for (int32_t o = 1; o <= k; ++o) {
        int32_t next = endRung;
        if (o < k) {
          const int32_t na = da.FirstNode + o - 1, nb = same ? db.FirstNode + o - 1 : db.FirstNode + k - 1 - o;
          next = int32_t(lines.AddLine({std::min(na, nb), std::max(na, nb)}, lkInterface1, false, fp, attr));
        }
        TInterfaceRec copy = r;
        copy.Side1 = da.FirstLine + o - 1;
        copy.Side2 = same ? db.FirstLine + o - 1 : db.FirstLine + k - o;
        copy.Lines[0] = previous;
        copy.Lines[1] = next;
        interfaces.AddInterface(copy);
        previous = next;
      }
      ++Result.Interfaces;
    }
  }

  void Rebuild() {
    TDBFeluletObj& surfaces = db_.Surfaces();
    TDBVonalObj& lines = db_.Lines();
    surfaces.SelectAll(false);
    std::vector<int64_t> replaced;
    {
      surfaces.BeginNamingIndex();
      struct TDropIndex {
        TDBFeluletObj& Surfaces;
        ~TDropIndex() { Surfaces.EndNamingIndex(); }
      } dropIndex{surfaces};
      for (int64_t s = 1; s <= surfaceCount_; ++s) {
        const TSurfaceRec r = surfaces.Surface(s);
        const int n = TDBFeluletObj::CornersOf(r);
        int32_t parts[4] = {1, 1, 1, 1}, pieces[4] = {}, nodes[4] = {};
        int d = 0;
        bool lowerFirst = true;
        for (int k = 0; k < n; ++k) {
          const int32_t l = r.Edges[k];
          if (!Valid(l) || !divisions_[size_t(l)].Divided) continue;
          const TDivision& v = divisions_[size_t(l)];
          parts[k] = v.Parts;
          pieces[k] = v.FirstLine;
          nodes[k] = v.FirstNode;
          const TLineNodeRec e = lines.Line(l);
          lowerFirst &= e.N1 < e.N2;
          ++d;
        }
        if (d == 0) continue;
        if (n == 4) {
          if (lowerFirst && parts[0] == parts[2] && parts[1] == parts[3]) {
            const int32_t firstPieces[4] = {pieces[3], pieces[2], pieces[1], pieces[0]};
            const int32_t firstNodes[4] = {nodes[3], nodes[2], nodes[1], nodes[0]};
            surfaces.RefineGrid(s, parts[0], false, firstPieces, firstNodes, parts[1]);
          } else {
            surfaces.RefineFanAtCentre(s, false, parts, pieces, nodes);
          }
        } else if (n == 3) {
          int divided[3] = {}, m = 0;
          for (int k = 0; k < 3; ++k)
            if (parts[k] > 1) divided[m++] = k;
          const int32_t k0 = parts[divided[0]];
          const bool equal = std::all_of(divided, divided + m, [&](int k) { return parts[k] == k0; });
          if (lowerFirst && m == 1 && k0 == 2) {
            surfaces.RefineOneEdge(s, r.Edges[divided[0]], false, pieces[divided[0]], pieces[divided[0]] + 1);
          } else if (lowerFirst && m == 2 && equal) {
            const int a = divided[0], b = divided[1];
            surfaces.RefineStrips(s, k0, false, pieces[b], nodes[b], pieces[a], nodes[a], r.Edges[b], r.Edges[a]);
          } else if (lowerFirst && m == 3 && equal) {
            const int32_t firstPieces[3] = {pieces[0], pieces[1], pieces[2]};
            const int32_t firstNodes[3] = {nodes[0], nodes[1], nodes[2]};
            surfaces.RefineTriangleGrid(s, k0, false, firstPieces, firstNodes);
          } else {
            surfaces.RefineFanAtCentre(s, false, parts, pieces, nodes);
          }
        } else {
          continue;
        }
        replaced.push_back(s);
        ++Result.Replaced;
      }
    }
    // The replaced elements and the divided lines go, each in one call.
    lines.SelectAll(false);
    surfaces.SelectAll(false);
    for (const int64_t s : replaced) surfaces.Flags().SetFlagState(s, kFlagsSelected, true);
    bool any = false;
    for (int32_t l = 1; l <= lineCount_; ++l) any |= divisions_[size_t(l)].Divided;
    RemoveReplaced(db_, !replaced.empty(), any, [&] {
      for (int32_t l = 1; l <= lineCount_; ++l)
        if (divisions_[size_t(l)].Divided) lines.SetFlag(l, kFlagsSelected, true);
    });
  }

  TKorvDataBase& db_;
  double h_;
  int64_t lineCount_ = 0, surfaceCount_ = 0;
  std::vector<TDivision> divisions_, reference_;
  std::vector<bool> marked_;
  std::vector<std::vector<int32_t>> onLine_, interfacesAt_;
};

}  // namespace

double ReadRefinementRatio(double stored) {
  return std::isfinite(stored) && stored >= kMinRefinementRatio && stored <= kMaxRefinementRatio
             ? stored
             : kDefaultRefinementRatio;
}

double ReadRefinementSize(double stored) {
  // The largest size a model of the element bound allows is no limit of
  // the dialog: only a value below its least one, or no number, is outside.
  return std::isfinite(stored) && stored >= kMinRefinementSize ? stored : kDefaultRefinementSize;
}

int32_t CheckNodeRefinement(TKorvDataBase& db) {
  TDBCspObj& nodes = db.Nodes();
  TDBFeluletObj& surfaces = db.Surfaces();
  auto selected = [&](int32_t n) { return n >= 1 && n <= nodes.Count() && nodes.Flags().HasFlag(n, kFlagsSelected); };
  bool anyCorner = false;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec r = surfaces.Surface(s);
    const int n = TDBFeluletObj::CornersOf(r);
    for (int k = 0; k < n; ++k) {
      if (!selected(r.Corners[k])) continue;
      anyCorner = true;
      if (selected(r.Corners[(k + n - 1) % n])) return kTextNeighbourCorners;
    }
  }
  return anyCorner ? 0 : kTextNoCorner;
}

void SelectInterfacePartners(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& interfaces = db.Interfaces();
  auto valid = [&](int32_t l) { return l >= 1 && l <= lines.Count(); };
  for (int64_t i = 1; i <= interfaces.Count(); ++i) {
    const TInterfaceRec r = interfaces.Interface(i);
    if (r.Kind != ikLines || !valid(r.Side1) || !valid(r.Side2)) continue;
    if (lines.HasFlag(r.Side1, kFlagsSelected) || lines.HasFlag(r.Side2, kFlagsSelected)) {
      lines.SetFlag(r.Side1, kFlagsSelected, true);
      lines.SetFlag(r.Side2, kFlagsSelected, true);
    }
  }
}

int32_t CheckLineRefinement(TKorvDataBase& db) {
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TFlagsObj& nodeFlags = nodes.Flags();
  nodes.SelectAll(false);
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.HasFlag(l, kFlagsSelected)) {
      const TLineNodeRec r = lines.Line(l);
      nodeFlags.SetFlagState(r.N1, kFlagsSelected, true);
      nodeFlags.SetFlagState(r.N2, kFlagsSelected, true);
    }
  int32_t result = kTextNoSurfaceLine;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const uint8_t kind = lines.GetKind(l);
    if (lines.HasFlag(l, kFlagsSelected)) {
      if (Refinable(kind) && result == kTextNoSurfaceLine) result = 0;
      continue;
    }
    const TLineNodeRec r = lines.Line(l);
    if (kind != lkInterface1 && nodeFlags.HasFlag(r.N1, kFlagsSelected) && nodeFlags.HasFlag(r.N2, kFlagsSelected)) {
      result = kTextJoinedEnds;
      break;
    }
  }
  nodes.SelectAll(false);
  return result;
}

TRefinementResult RefineAroundNodes(TKorvDataBase& db, double t) {
  TDBChangeBatch batch(db);
  TRefinementRun run(db, TVariant::Nodes, t);
  std::vector<int32_t> marked;
  for (int64_t n = 1; n <= run.NodeCount(); ++n)
    if (run.NodeSelected(int32_t(n))) marked.push_back(int32_t(n));
  run.SplitLinesAtNodes(marked);
  run.SplitInterfacePartners();
  run.Rebuild();
  db.Nodes().SelectAll(false);
  return run.Result();
}

TRefinementResult RefineAlongLines(TKorvDataBase& db, double t) {
  TDBChangeBatch batch(db);
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  nodes.SelectAll(false);
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.HasFlag(l, kFlagsSelected)) {
      const TLineNodeRec r = lines.Line(l);
      nodes.Flags().SetFlagState(r.N1, kFlagsSelected, true);
      nodes.Flags().SetFlagState(r.N2, kFlagsSelected, true);
    }
  TRefinementRun run(db, TVariant::Lines, t);
  std::vector<int32_t> marked;
  for (int64_t n = 1; n <= run.NodeCount(); ++n)
    if (run.NodeSelected(int32_t(n))) marked.push_back(int32_t(n));
  run.SplitLinesAtNodes(marked);
  run.SplitInterfacePartners();
  nodes.SelectAll(false);
  run.Rebuild();
  return run.Result();
}

TRefinementResult HalveSelectedSurfaces(TKorvDataBase& db) {
  TDBChangeBatch batch(db);
  TDBFeluletObj& surfaces = db.Surfaces();
  db.Nodes().SelectAll(false);
  TRefinementRun run(db, TVariant::Halving, 0.5);
  run.ReserveForHalving();
  // The edges in the order the elements name them, each once.
  std::vector<int32_t> order;
  std::vector<bool> listed(size_t(run.LineCount()) + 1, false);
  for (int64_t s = 1; s <= run.SurfaceCount(); ++s) {
    if (!surfaces.Flags().HasFlag(s, kFlagsSelected)) continue;
    const TSurfaceRec r = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
      const int32_t l = r.Edges[k];
      if (l < 1 || l > run.LineCount() || listed[size_t(l)]) continue;
      listed[size_t(l)] = true;
      order.push_back(l);
    }
  }
  run.SplitEachInHalf(order);
  run.SplitInterfacePartners();
  run.Rebuild();
  db.Nodes().SelectAll(false);
  return run.Result();
}

TRefinementTooLarge::TRefinementTooLarge(double elements)
    : std::runtime_error("too many elements"), Elements(elements) {}

TRefinementResult RefineToLargestSide(TKorvDataBase& db, double h) {
  TDBChangeBatch batch(db);
  if (!(h >= kMinRefinementSize) || !std::isfinite(h)) h = kDefaultRefinementSize;
  TDBFeluletObj& surfaces = db.Surfaces();
  surfaces.SaveSelection();
  TRefinementResult total;
  for (const bool first : {true, false}) {
    // The second pass works on what the first left of the selection.
    if (!first) surfaces.Flags().RestoreSelection();
    TUniformRun run(db, h);
    run.RunPass(first);
    total.SplitLines += run.Result.SplitLines;
    total.Replaced += run.Result.Replaced;
    total.Interfaces += run.Result.Interfaces;
  }
  surfaces.SelectAll(false);
  db.Nodes().SelectAll(false);
  return total;
}
