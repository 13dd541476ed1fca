#include "ui/views/ResultWalk.h"

#include <cstddef>
#include <cmath>
#include <algorithm>
#include <climits>
#include <cstring>
#include <future>
#include <system_error>
#include <utility>

#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"
#include "foundation/stores/PackedField.h"

void GatherResultLines(TKorvDataBase& db, TResultLines& lines) {
  TDBVonalObj& l = db.Lines();
  const int64_t n = l.Count();
  lines.assign(size_t(n + 1), TResultLine{});
  if (n > 0) l.GetResultIndex(1);  // brings the element numbers up to date once
  int32_t beams = 0, ribs = 0;
  // Node coordinates read once; each line's attribute read in place.
  const int64_t nodes = db.Nodes().Count();
  sys::TLargeVector<TVector3> at(size_t(nodes + 1));
  for (int64_t k = 1; k <= nodes; ++k) db.Nodes().GetCoord(k, at[size_t(k)]);
  for (int64_t i = 1; i <= n; ++i) {
    const TLineNodeRec& ends = l.Line(i);
    TResultLine& r = lines[size_t(i)];
    r.Kind = l.GetKind(i);
    r.StartNode = Val(ends.N1);
    r.EndNode = Val(ends.N2);
    // Only the elements (trusses to gaps) have a result index, a direction
    // and properties; the attribute of other lines is not read.
    if (r.Kind > lkGap) {
      if (r.StartNode >= 1 && r.StartNode <= nodes && r.EndNode >= 1 && r.EndNode <= nodes) {
        const TVector3 &a = at[size_t(r.StartNode)], &b = at[size_t(r.EndNode)];
        r.Length = float(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)));
      }
      continue;
    }
    const TLineAttrRec& attr = l.Attr(i);
    // The element's start end: the second stored node when its local x
    // runs the other way.
    if (attr.Direction == 2) std::swap(r.StartNode, r.EndNode);
    r.ResultIndex = Val(attr.ElementNumber);
    r.Material = Val(attr.Material);
    r.Section = Val(attr.Section);
    if (r.Kind == 1 || r.Kind == 2) {
      r.Ordinal = r.Kind == 1 ? ++beams : ++ribs;
      // Beams and ribs keep their three bed moduli first in their part.
      static_assert(offsetof(TBeamPart, Bed) == 0 && offsetof(TRibPart, Bed) == 0);
      for (int k = 0; k < 3; ++k) {
        float b = 0;
        std::memcpy(&b, attr.Raw + 4 * k, 4);
        if (b > 0) r.Bed = true;
      }
    }
    if (r.StartNode >= 1 && r.StartNode <= nodes && r.EndNode >= 1 && r.EndNode <= nodes) {
      const TVector3 &a = at[size_t(r.StartNode)], &b = at[size_t(r.EndNode)];
      r.Length = float(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)));
    }
  }
}

TResultTopology::TResultTopology(TKorvDataBase& db) : db_(db) {
  if (db.Lines().Count() > 0) db.Lines().GetResultIndex(1);
}

TResultTopology::~TResultTopology() {
  if (rowsMade_.valid()) rowsMade_.wait();
}

void TResultTopology::Renew() {
  // Rows begun by a build that never asked for them are kept all the same.
  if (rowsMade_.valid()) {
    try {
      FinishRows();
    } catch (...) {
      // Made again when asked for.
    }
  }
  if (db_.Lines().Count() > 0) db_.Lines().GetResultIndex(1);
  lines_ = nodeLines_ = surfaces_ = surfaceCsrs_ = neighbours_ = false;
}

const TResultLines& TResultTopology::Lines() {
  if (!lines_) GatherResultLines(db_, lineTable_);
  lines_ = true;
  return lineTable_;
}

bool TResultTopology::SameLineEnds() const {
  const TDBVonalObj& lines = db_.Lines();
  const int64_t count = lines.Count();
  if (lineChainNodes_ != db_.Nodes().Count() || int64_t(lineEnds_.size()) != 2 * count) return false;
  bool same = true;
  for (int64_t l = 1; l <= count; ++l) {
    const TLineNodeRec& r = lines.Line(l);
    same &= Val(r.N1) == lineEnds_[size_t(2 * l - 2)] && Val(r.N2) == lineEnds_[size_t(2 * l - 1)];
  }
  return same;
}

const TCsr& TResultTopology::NodeLines() {
  if (!nodeLines_ && !(lineChainKept_ && SameLineEnds())) {
    const TDBVonalObj& lines = db_.Lines();
    const int32_t count = int32_t(std::min<int64_t>(lines.Count(), INT32_MAX));
    lineEnds_.resize(size_t(2) * size_t(count));
    BuildCsr(db_.Nodes().Count(), nodeLineCsr_, [&](const auto& put) {
      for (int32_t l = 1; l <= count; ++l) {
        const TLineNodeRec& r = lines.Line(l);
        put(Val(r.N1), l);
        put(Val(r.N2), l);
        lineEnds_[size_t(2 * l - 2)] = Val(r.N1);
        lineEnds_[size_t(2 * l - 1)] = Val(r.N2);
      }
    });
    lineChainNodes_ = db_.Nodes().Count();
    lineChainKept_ = true;
  }
  nodeLines_ = true;
  return nodeLineCsr_;
}

const sys::TLargeVector<TResultSurface>& TResultTopology::Surfaces() {
  if (!surfaces_) {
    const TDBFeluletObj& surfaces = db_.Surfaces();
    const int64_t count = surfaces.Count();
    bool same = int64_t(surfaceTable_.size()) == count + 1;
    if (!same) surfaceTable_.assign(size_t(count + 1), TResultSurface{});
    for (int64_t s = 1; s <= count; ++s) {
      const TSurfaceRec& r = surfaces.Surface(s);
      TResultSurface& e = surfaceTable_[size_t(s)];
      // The element chains are made of the corner count, corners and edges.
      same &= e.N == r.CornerCount;
      e.N = r.CornerCount;
      e.Kind = r.Kind;
      for (int k = 0; k < 4; ++k) {
        same &= e.Corners[k] == Val(r.Corners[k]) && e.Edges[k] == Val(r.Edges[k]);
        e.Corners[k] = Val(r.Corners[k]), e.Edges[k] = Val(r.Edges[k]);
      }
    }
    if (!same) ++surfaceReading_;
  }
  surfaces_ = true;
  return surfaceTable_;
}

const TCsr& TResultTopology::NodeSurfaces() {
  if (!surfaceCsrs_) {
    const sys::TLargeVector<TResultSurface>& table = Surfaces();
    const int64_t nodes = db_.Nodes().Count(), lines = db_.Lines().Count();
    if (!csrKept_ || csrSurfaceReading_ != surfaceReading_ || csrNodes_ != nodes || csrLines_ != lines) {
      const int32_t count = int32_t(std::min<size_t>(table.size() - 1, INT32_MAX));
      auto each = [&](bool edges, const auto& put) {
        for (int32_t s = 1; s <= count; ++s) {
          const TResultSurface& r = table[size_t(s)];
          if (r.N != 3 && r.N != 4) continue;
          for (int k = 0; k < r.N; ++k) put(edges ? r.Edges[k] : r.Corners[k], s);
        }
      };
      BuildCsr(nodes, nodeSurfaceCsr_, [&](const auto& put) { each(false, put); });
      BuildCsr(lines, lineSurfaceCsr_, [&](const auto& put) { each(true, put); });
      csrSurfaceReading_ = surfaceReading_;
      csrNodes_ = nodes, csrLines_ = lines;
      csrKept_ = true;
    }
  }
  surfaceCsrs_ = true;
  return nodeSurfaceCsr_;
}

const TCsr& TResultTopology::LineSurfaces() {
  NodeSurfaces();
  return lineSurfaceCsr_;
}

namespace {

// Which of an element's n corners (edges) is `ref`, from 0; n when none is.
int32_t CornerOrEdgeIndex(const int32_t (&refs)[4], int32_t n, int32_t ref) {
  int32_t k = 0;
  while (k < n && refs[k] != ref) ++k;
  return k;
}

// The element `record` of n corners met at its corner k (from 0), or on its
// edge k running from corner k to the next.
TSurfaceNeighbour AtCorner(int32_t record, int32_t k, int32_t n) {
  return {record, uint8_t(2 * k), uint8_t(2 * k + 1), uint8_t(k == 0 ? 2 * n - 1 : 2 * k - 1), 0};
}
TSurfaceNeighbour OnEdge(int32_t record, int32_t k, int32_t n) {
  return {record, uint8_t(2 * k + 1), uint8_t(2 * k), uint8_t(k == n - 1 ? 0 : 2 * k + 2), uint8_t(2 * n)};
}

// The neighbours at nodes (on lines with `kEdges`) 1 to `rows` of the
// elements of 3 or 4 corners in the table, each row in element order: the
// rows are counted in one pass over the table and filled in a second. An
// element that names a node (line) at two corners (edges) is met there at
// the first of them, once for each.
template <bool kEdges>
void GatherNeighbourRows(const TResultSurface* table, int64_t surfaces, int64_t rows, TSurfaceNeighbourRows& out) {
  rows = std::max<int64_t>(rows, 0);
  const int32_t count = int32_t(std::clamp<int64_t>(surfaces, 0, INT32_MAX));
  // Counted one place on, so that the filling pass moves each row's start
  // up to the next one's in place.
  out.start.assign(size_t(rows) + 2, 0);
  int64_t* at = out.start.data();
  for (int32_t s = 1; s <= count; ++s) {
    const TResultSurface& r = table[size_t(s)];
    if (r.N != 3 && r.N != 4) continue;
    const int32_t(&refs)[4] = kEdges ? r.Edges : r.Corners;
    for (int k = 0; k < r.N; ++k)
      if (refs[k] >= 1 && refs[k] <= rows) ++at[size_t(refs[k]) + 1];
  }
  for (size_t k = 2; k < out.start.size(); ++k) at[k] += at[k - 1];
  out.items.resize(size_t(out.start.back()));
  TSurfaceNeighbour* items = out.items.data();
  for (int32_t s = 1; s <= count; ++s) {
    const TResultSurface& r = table[size_t(s)];
    if (r.N != 3 && r.N != 4) continue;
    const int32_t n = r.N;
    const int32_t(&refs)[4] = kEdges ? r.Edges : r.Corners;
    for (int32_t k = 0; k < n; ++k)
      if (const int32_t c = refs[k]; c >= 1 && c <= rows) {
        const int32_t first = CornerOrEdgeIndex(refs, n, c);
        items[at[size_t(c)]++] = kEdges ? OnEdge(s - 1, first, n) : AtCorner(s - 1, first, n);
      }
  }
  out.start.pop_back();
}

}  // namespace

bool TResultTopology::RowsCurrent(int64_t nodes, int64_t lines) const {
  return rowsKept_ && rowsSurfaceReading_ == surfaceReading_ && rowsNodes_ == nodes && rowsLines_ == lines;
}

void TResultTopology::MakeRows(int64_t nodes, int64_t lines, bool twoThreads) {
  // The node rows and the line rows are made apart, on two threads when
  // the table is large enough.
  const int64_t surfaces = int64_t(surfaceTable_.size()) - 1;
  auto make = [&](int64_t edges) {
    if (edges) GatherNeighbourRows<true>(surfaceTable_.data(), surfaces, lines, lineNeighbours_);
    else GatherNeighbourRows<false>(surfaceTable_.data(), surfaces, nodes, nodeNeighbours_);
  };
  if (twoThreads && solver::ThreadsForWork(surfaces * 16) > 1) solver::ParallelFor(2, make, 2);
  else make(0), make(1);
}

void TResultTopology::FinishRows() {
  rowsMade_.get();
  rowsSurfaceReading_ = makingReading_;
  rowsNodes_ = makingNodes_, rowsLines_ = makingLines_;
  rowsKept_ = true;
}

void TResultTopology::BeginNeighbours() {
  if (neighbours_ || rowsMade_.valid()) return;
  const sys::TLargeVector<TResultSurface>& table = Surfaces();
  const int64_t nodes = db_.Nodes().Count(), lines = db_.Lines().Count();
  // A small table is made when asked for: a thread costs more.
  if (RowsCurrent(nodes, lines) || solver::ThreadsForWork((int64_t(table.size()) - 1) * 16) <= 1) return;
  rowsKept_ = false;
  makingNodes_ = nodes, makingLines_ = lines, makingReading_ = surfaceReading_;
  try {
    // Both kinds of rows one after the other on the one thread: the
    // caller's walk takes longer.
    rowsMade_ = std::async(std::launch::async, [this, nodes, lines] { MakeRows(nodes, lines, false); });
  } catch (const std::system_error&) {
    // No thread to be had: made when asked for.
  }
}

const TSurfaceNeighbourRows& TResultTopology::NodeNeighbours() {
  if (!neighbours_) {
    // Made of the table and the node and line counts alone.
    Surfaces();
    const int64_t nodes = db_.Nodes().Count(), lines = db_.Lines().Count();
    if (rowsMade_.valid()) FinishRows();
    if (!RowsCurrent(nodes, lines)) {
      rowsKept_ = false;
      MakeRows(nodes, lines, true);
      rowsSurfaceReading_ = surfaceReading_;
      rowsNodes_ = nodes, rowsLines_ = lines;
      rowsKept_ = true;
    }
  }
  neighbours_ = true;
  return nodeNeighbours_;
}

const TSurfaceNeighbourRows& TResultTopology::LineNeighbours() {
  NodeNeighbours();
  return lineNeighbours_;
}

bool GroupIdSpan(int32_t group, int32_t& first, int32_t& last) {
  struct Span {
    int32_t group, first, last;
  };
  static constexpr Span spans[] = {{1, 1, 8},       {9, 9, 14},      {15, 15, 17},    {18, 18, 36},
                                   {37, 37, 41},    {42, 42, 49},    {50, 50, 57},    {58, 58, 60},
                                   {62, 62, 67},    {68, 68, 68},    {69, 69, 76},    {81, 81, 86},
                                   {87, 87, 113},   {114, 114, 119}, {122, 122, 129}, {130, 130, 155},
                                   {155, 130, 155}, {156, 156, 161}, {163, 163, 168}, {169, 169, 170},
                                   {171, 171, 178}, {179, 179, 190}};
  for (const Span& s : spans)
    if (s.group == group) {
      first = s.first;
      last = s.last;
      return true;
    }
  first = last = 0;
  return false;
}

int32_t FilledGroupOfId(int32_t id) {
  if (id < 1 || id > 190 || id == 61 || (id >= 77 && id <= 80) || id == 120 || id == 121 || id == 162) return 0;
  if (id >= 130 && id <= 155) return 130;
  if (id < 9) return 1;
  if (id < 15) return 9;
  if (id < 18) return 15;
  if (id < 37) return 18;
  if (id < 42) return 37;
  if (id < 50) return 42;
  if (id < 58) return 50;
  if (id < 62) return 58;
  if (id < 68) return 62;
  if (id == 68) return 68;
  if (id < 77) return 69;
  if (id < 87) return 81;
  if (id < 114) return 87;
  if (id < 120) return 114;
  if (id < 130) return 122;
  if (id < 162) return 156;
  if (id < 169) return 163;
  if (id <= 170) return 169;
  if (id <= 178) return 171;
  return 179;
}
