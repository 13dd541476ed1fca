// Spatial indexes that let the advancing step find crossings, points inside a
// triangle, nearby front points and the front lines at a point without
// scanning the whole store. They give exactly the answers of the scans.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "mesher/MeshArena.h"
#include "mesher/TopoClass.h"
#include "mesher/TopoGrid.h"

class TMeshSearch : public TTopoAccelerator, public TTopoListObserver {
 public:
  // Binds to the store whose geometry only grows while bound: points keep
  // their places and lines their ends.
  TMeshSearch(TTopoClass& store, double cell);
  // The same answers, for queries expected near the given boxes (min, max):
  // only the cells around them are filled, and a query that reaches beyond
  // them fills every cell first.
  TMeshSearch(TTopoClass& store, double cell, const std::vector<std::pair<TTopoPoint, TTopoPoint>>& region);
  ~TMeshSearch() override;
  // Whether every cell is filled.
  bool IndexesAll() const { return fAll; }

  bool SegmentCrossesLines(TTopoPoint A, TTopoPoint B) override;
  bool TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) override;
  void PointsAt(TTopoPoint place, std::vector<int32_t>& points) override;
  void PointsInBox(TTopoPoint min, TTopoPoint max, std::vector<int32_t>& points) override;

  // The front of one pass: the front polygons of the bound store and the
  // reference store of the pass (same polygon indices).
  void StartPass(const TTopoClass& reference, const std::vector<int32_t>& front);
  void EndPass();

  // Lines of F (in the reference store) other than L with an end at place,
  // in F's line order.
  void ReferenceLinesAt(int32_t F, int32_t L, TTopoPoint place, std::vector<int32_t>& lines);
  // Lines of front polygons (bound store) with an end at place, except L,
  // each with its polygon, in no particular order.
  void FrontLinesAt(TTopoPoint place, int32_t L, std::vector<TLineAtPoint>& result);
  // The first entry NearbyFrontPoints (without loose points) would give;
  // false when it gives none.
  bool NearestFrontPoint(const std::vector<int32_t>& excluded, double radius, TTopoPoint centre,
                         TNearbyPoint& nearest);
  // The first position of a point in a polygon's point list, or -1.
  int32_t PointPosition(int32_t poly, int32_t point) const;
  // Whether a polygon's point list holds the point.
  bool Lists(int32_t poly, int32_t point) const;
  int32_t FrontPosition(int32_t poly) const {
    return poly >= 0 && poly < static_cast<int32_t>(fFrontPos.size()) ? fFrontPos[static_cast<size_t>(poly)] : -1;
  }

  // A line whose ends were moved while bound.
  void LineEndsChanged(int32_t line);

  void PolyLineAdded(int32_t poly, int32_t line) override;
  void PolyLineRemoved(int32_t poly, int32_t line) override;
  void PolyPointAdded(int32_t poly, int32_t point) override;
  void PolyPointRemoved(int32_t poly, int32_t point) override;

 private:
  // Indexes the points and lines added since the last question; most
  // questions of a step come with nothing added.
  void CatchUp() {
    if (fIndexedPoints != fStore.rPoints.Count() || fIndexedLines != fStore.rLines.Count()) CatchUpNow();
  }
  void CatchUpNow();
  void Rebuild();
  // Fills every cell unless those the box reaches are filled.
  void Cover(TTopoPoint min, TTopoPoint max);
  bool Filled(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
  // Indexes a line that reaches a filled cell (any line with fAll).
  void IndexLine(int32_t line);
  // Without fAll: whether the line reaches a filled cell (used where it is
  // defined).
  [[gnu::always_inline]] inline bool ReachesFilled(const TTopoLineRec& l) const;
  bool EdgeLive(int32_t edge) const;

  TTopoClass& fStore;
  double fCell;
  // Without fAll, the cells (of both grids) around the region's boxes hold
  // every line and point that reaches them; the others may hold some.
  bool fAll = true;
  std::vector<std::pair<TTopoPoint, TTopoPoint>> fRegion;
  TArenaVector<char> fFilled;  // by cell
  // The cells (first and last column, first and last row) among which
  // every filled cell lies; none when first is past last.
  struct TCellRange {
    int32_t x0, x1, y0, y1;
  };
  TCellRange fFilledRange = {0, -1, 0, -1};
  // Without fAll, the cell of each point indexed, by point: a line reaches
  // the cells between its ends' cells. -1 for a place that is not a number,
  // whose cell its line's box does not give.
  struct TPointCell {
    int32_t x, y;
  };
  TArenaVector<TPointCell> fPointCell;

  // Lines are indexed as edges: a line and its reverse twin, or a second
  // line between the same two points, lie on the same segment and give the
  // same crossing answer, so the segment is tested once.
  // The cell keeps the segment itself, as its box and the diagonal of the
  // box it runs along (the grid's flag, 1: from (minX, maxY) to (maxX,
  // minY); 0: from (minX, minY) to (maxX, maxY)), with its edge as id: the
  // crossing test needs nothing else, and the segments of a query are read
  // from the cells' blocks, not each from its points' records across the
  // store.
  struct TEdge {
    int32_t p1, p2;
    int32_t line0, line1;
    int32_t more;  // index into fMoreLines, -1 when two lines at most
  };
  struct TPointEntry {
    double x, y;
    int32_t point;
  };
  TBoxGrid fLineGrid;
  TCellGrid<TPointEntry> fPointGrid;
  TArenaVector<TEdge> fEdges;
  std::vector<std::vector<int32_t>> fMoreLines;
  // The last three lines indexed, by key, with their edges, in a ring: the
  // lines of one key there all have the same edge.
  struct TRecentLine {
    uint64_t key;
    int32_t edge;
  };
  TRecentLine fRecent[3] = {};
  int32_t fRecentCount = 0, fRecentNext = 0;
  void ForgetRecent() { fRecentCount = fRecentNext = 0; }
  TArenaVector<uint32_t> fEdgeStamp;
  TArenaVector<int32_t> fLineEdge;  // by line
  uint32_t fStamp = 0;
  int32_t fIndexedPoints = 0;
  int32_t fIndexedLines = 0;
  uint32_t fRebuilds = 0;
  // The last two answers of PointsAt, each for the points indexed up to
  // its count of them, which catching up brings forward (count -1: not
  // kept).
  struct TPlaceAnswer {
    uint64_t x, y;  // the place's bits
    int32_t indexed;
    uint32_t rebuilds;
    int32_t count;
    int32_t points[5];
  };
  TPlaceAnswer fPlaceAnswers[2] = {{0, 0, 0, 0, -1, {}}, {0, 0, 0, 0, -1, {}}};
  int32_t fNextPlaceAnswer = 0;

  // Front of the current pass, by point: the front lines at the point, the
  // front polygons that list it (once per listing) and the lines of the
  // reference front polygons at it.
  struct TRefLine {
    int32_t poly, pos, line;
  };
  struct TFrontPoint {
    TArenaVector<TLineAtPoint> lines;
    TArenaVector<int32_t> polys;
    TArenaVector<TRefLine> refs;
  };
  bool fInPass = false;
  TArenaVector<int32_t> fFront;
  TArenaVector<int32_t> fFrontPos;  // by polygon; -1 off the front
  // The lists of the points the pass has touched, in a table of their own:
  // a few thousand points of a mesh of a million have any. The first
  // fFrontPointsUsed rows are this pass's; the rows after them are emptied
  // rows of earlier passes, kept with their room for the points of the next.
  std::vector<TFrontPoint, TArenaAllocator<TFrontPoint>> fFrontPoints;
  size_t fFrontPointsUsed = 0;
  TArenaVector<int32_t> fFrontPointOf;  // by point; -1 without lists
  TArenaVector<int32_t> fTouched;       // points with lists, in table order
  const TFrontPoint* FrontPointOf(int32_t point) const {
    const size_t p = static_cast<size_t>(point);
    if (p >= fFrontPointOf.size() || fFrontPointOf[p] < 0) return nullptr;
    return &fFrontPoints[static_cast<size_t>(fFrontPointOf[p])];
  }
  TFrontPoint& TouchFrontPoint(int32_t point);
  const TTopoClass* fReference = nullptr;
  std::vector<int32_t> fScratch;
  std::vector<std::pair<int32_t, int32_t>> fRefFound;  // ReferenceLinesAt's, kept for its room
};
