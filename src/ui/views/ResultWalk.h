// What the range tables, value buffers and label passes of a view read of
// the model for each line, gathered once per walk.
#pragma once

#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "platform/system/LargePageAllocator.h"

class TKorvDataBase;

struct TResultLine {
  uint8_t Kind = 0;                    // 0 truss, 1 beam, 2 rib, 3 spring, 4 gap, 5 domain edge
  bool Bed = false;                    // a beam or rib on an elastic bed
  int32_t StartNode = 0, EndNode = 0;  // the element's start end first
  int32_t ResultIndex = 0;             // the element's number among its kind
  int32_t Ordinal = 0;                 // among the beams (ribs), for bed records
  int32_t Material = 0, Section = 0;
  float Length = 0;  // in single precision, as the buffers take it
};

using TResultLines = sys::TLargeVector<TResultLine>;

// Lines 1..count at [1..count].
void GatherResultLines(TKorvDataBase& db, TResultLines& lines);

// A chain of the model as offsets and values: the values of entry i (from
// 1) are values[offsets[i - 1] .. offsets[i]).
struct TCsr {
  sys::TLargeVector<int64_t> offsets;
  sys::TLargeVector<int32_t> values;
  const int32_t* begin(int64_t i) const { return values.data() + offsets[size_t(i - 1)]; }
  const int32_t* end(int64_t i) const { return values.data() + offsets[size_t(i)]; }
};

// Entry -> values from (entry, value) pairs given in value order, so that
// each entry lists its values in the order they came (a counting sort).
template <class ForEachPair>
void BuildCsr(int64_t count, TCsr& csr, const ForEachPair& forEach) {
  // Counted one place on, so that the placing pass can move each entry's
  // start up to the next one's in place; no copy of the offsets is made.
  csr.offsets.assign(size_t(count + 2), 0);
  forEach([&](int64_t entry, int32_t) {
    if (entry >= 1 && entry <= count) ++csr.offsets[size_t(entry + 1)];
  });
  for (size_t k = 2; k < csr.offsets.size(); ++k) csr.offsets[k] += csr.offsets[k - 1];
  csr.values.resize(size_t(csr.offsets.back()));
  forEach([&](int64_t entry, int32_t value) {
    if (entry >= 1 && entry <= count) csr.values[size_t(csr.offsets[size_t(entry)]++)] = value;
  });
  csr.offsets.pop_back();
}

// A surface element's corners and edges as the walks read them.
struct TResultSurface {
  int32_t Corners[4], Edges[4];
  uint8_t N;     // 3 or 4
  uint8_t Kind;  // the element type, 0 plain
};

// An element at a corner's node or on an edge's line: its record (from 0)
// and the points it is read at (from 0): the shared point, the two beside it
// along the boundary and, for an edge, the centre.
struct TSurfaceNeighbour {
  int32_t record;
  uint8_t point, side1, side2, centre;
};

// The neighbours of each node (line) as rows 1 to Rows(): each element of
// the model's list there that has the node as a corner (the line as an
// edge), in the list's order.
struct TSurfaceNeighbourRows {
  sys::TLargeVector<int64_t> start;  // row r from start[r - 1] to start[r]
  sys::TLargeVector<TSurfaceNeighbour> items;
  int64_t Rows() const { return int64_t(start.size()) - 1; }
  const TSurfaceNeighbour* Begin(int64_t r) const { return items.data() + start[size_t(r - 1)]; }
  size_t Size(int64_t r) const { return size_t(start[size_t(r)] - start[size_t(r - 1)]); }
};

// What the walks read of the model's connectivity, each part gathered once
// a build on first need and shared by the buffer walk, the range walk and
// the label passes of that build. The tables are read from the model again
// in every build; the chains and neighbour rows made from them are kept
// from one build to the next, and made again only when what they were made
// from (each line's two nodes, each element's corners and edges, the counts)
// reads otherwise, whether or not the model was told of the change.
class TResultTopology {
 public:
  // Brings the model's derived data (element numbers, edge flags) up to
  // date, as every walk reads them, whether or not it reads the line table.
  explicit TResultTopology(TKorvDataBase& db);
  // Waits for rows still being made.
  ~TResultTopology();
  TResultTopology(const TResultTopology&) = delete;
  TResultTopology& operator=(const TResultTopology&) = delete;
  // A new build over the same model: as the constructor, keeping what may
  // still hold.
  void Renew();
  TKorvDataBase& DataBase() const { return db_; }
  const TResultLines& Lines();
  // The lines ending in each node, in line order.
  const TCsr& NodeLines();
  // Surface elements 1..count at [1..count].
  const sys::TLargeVector<TResultSurface>& Surfaces();
  // The surface elements with a corner at each node, and those with each
  // line as an edge, in element order.
  const TCsr& NodeSurfaces();
  const TCsr& LineSurfaces();
  // Those elements with their corner at each node (their edge on each line).
  const TSurfaceNeighbourRows& NodeNeighbours();
  const TSurfaceNeighbourRows& LineNeighbours();
  // Reads the element table and, when the rows must be made again from a
  // table large enough, begins making them on a thread of their own, which
  // reads nothing but the table: the caller may go on walking the model and
  // its results while they are made, as long as it asks for no rows and
  // starts no new build; NodeNeighbours waits for them (and throws what
  // making them threw).
  void BeginNeighbours();

 private:
  // Whether the kept rows were made of the table and counts as they read.
  bool RowsCurrent(int64_t nodes, int64_t lines) const;
  // The node rows and the line rows of the table for those counts.
  void MakeRows(int64_t nodes, int64_t lines, bool twoThreads);
  // Waits for rows being made, and keeps them when they were made.
  void FinishRows();

  // Whether each line still ends in the nodes the node chain was made of.
  bool SameLineEnds() const;

  TKorvDataBase& db_;
  // Read in this build.
  bool lines_ = false, nodeLines_ = false, surfaces_ = false, surfaceCsrs_ = false, neighbours_ = false;
  TResultLines lineTable_;
  TCsr nodeLineCsr_, nodeSurfaceCsr_, lineSurfaceCsr_;
  sys::TLargeVector<TResultSurface> surfaceTable_;
  TSurfaceNeighbourRows nodeNeighbours_, lineNeighbours_;
  // What the kept chains and rows were made from: the two nodes of each
  // line and the node count of the node chain; the element table's reading
  // (counted up whenever it reads otherwise) and the node and line counts of
  // the element chains, and of the rows.
  sys::TLargeVector<int32_t> lineEnds_;
  int64_t lineChainNodes_ = -1;
  uint64_t surfaceReading_ = 0, csrSurfaceReading_ = 0, rowsSurfaceReading_ = 0;
  int64_t csrNodes_ = -1, csrLines_ = -1, rowsNodes_ = -1, rowsLines_ = -1;
  bool lineChainKept_ = false, csrKept_ = false, rowsKept_ = false;
  // Rows being made by BeginNeighbours, of these counts.
  std::future<void> rowsMade_;
  int64_t makingNodes_ = -1, makingLines_ = -1;
  uint64_t makingReading_ = 0;
};

// The result group that fills each id (a group's first id), 0 for an id
// that no range entry or buffer is computed for.
int32_t FilledGroupOfId(int32_t id);
// The ids a group fills in the range tables, first and last.
bool GroupIdSpan(int32_t group, int32_t& first, int32_t& last);

inline bool FiniteValue(double v) { return std::isfinite(v); }

// A vector given in a line's local axes (rows x, y, z), in global axes.
template <class Frame>
void LocalToGlobalAxes(const Frame& f, double x, double y, double z, double (&g)[3]) {
  for (size_t k = 0; k < 3; ++k) g[k] = f[0][k] * x + f[1][k] * y + f[2][k] * z;
}
