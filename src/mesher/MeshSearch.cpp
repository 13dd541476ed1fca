#include "mesher/MeshSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

using namespace TopoMath;

namespace {

constexpr int64_t kMaxCells = 1 << 22;

uint64_t EdgeKey(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

}  // namespace

TMeshSearch::TMeshSearch(TTopoClass& store, double cell) : fStore(store), fCell(cell) {
  Rebuild();
  fStore.SetAccelerator(this);
}

TMeshSearch::TMeshSearch(TTopoClass& store, double cell, const std::vector<std::pair<TTopoPoint, TTopoPoint>>& region)
    : fStore(store), fCell(cell), fAll(false), fRegion(region) {
  Rebuild();
  fStore.SetAccelerator(this);
}

TMeshSearch::~TMeshSearch() {
  if (fStore.Accelerator() == this) fStore.SetAccelerator(nullptr);
  EndPass();
}

void TMeshSearch::Rebuild() {
  ++fRebuilds;
  TTopoPoint mn{0, 0}, mx{0, 0};
  for (int32_t p = 0; p < fStore.rPoints.Count(); ++p) {
    const TTopoPoint at = fStore.Pt(p);
    if (p == 0) {
      mn = mx = at;
    } else {
      mn = {std::min(mn.X, at.X), std::min(mn.Y, at.Y)};
      mx = {std::max(mx.X, at.X), std::max(mx.Y, at.Y)};
    }
  }
  fLineGrid.Reset(mn, mx, fCell * 2, kMaxCells);
  fPointGrid.Reset(mn, mx, fCell * 2, kMaxCells);
  if (!fAll) {
    // The cells of the region's boxes and one ring of cells around them.
    const int32_t nx = fLineGrid.Columns(), ny = fLineGrid.Rows();
    fFilled.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), 0);
    fFilledRange = {nx, -1, ny, -1};
    size_t filled = 0;
    for (const auto& [lo, hi] : fRegion) {
      const int32_t x0 = std::max(fLineGrid.Ix(lo.X) - 1, 0), x1 = std::min(fLineGrid.Ix(hi.X) + 1, nx - 1);
      const int32_t y0 = std::max(fLineGrid.Iy(lo.Y) - 1, 0), y1 = std::min(fLineGrid.Iy(hi.Y) + 1, ny - 1);
      if (x0 <= x1 && y0 <= y1)
        fFilledRange = {std::min(fFilledRange.x0, x0), std::max(fFilledRange.x1, x1), std::min(fFilledRange.y0, y0),
                        std::max(fFilledRange.y1, y1)};
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          char& f = fFilled[fLineGrid.CellIndex(x, y)];
          filled += f == 0;
          f = 1;
        }
    }
    if (filled == fFilled.size()) fAll = true;
  }
  if (fAll) fFilled.clear();
  fPointCell.clear();
  fEdges.clear();
  fMoreLines.clear();
  fEdgeStamp.clear();
  fLineEdge.clear();
  ForgetRecent();
  fIndexedPoints = fIndexedLines = 0;
  fEdges.reserve(static_cast<size_t>(fStore.rLines.Count()));
  fEdgeStamp.reserve(static_cast<size_t>(fStore.rLines.Count()));
  // Lines find their twins among the lines made just before them; a twin
  // made elsewhere is indexed again, which costs a second test of the same
  // segment, not a wrong answer.
  CatchUp();
}

bool TMeshSearch::ReachesFilled(const TTopoLineRec& l) const {
  // Both grids have the same cells, and the cell of a coordinate never
  // falls as the coordinate grows: the cells of the line's box lie between
  // those of its ends.
  int32_t x0, x1, y0, y1;
  const size_t p1 = static_cast<size_t>(l.rP1id), p2 = static_cast<size_t>(l.rP2id);
  if (p1 < fPointCell.size() && p2 < fPointCell.size() && fPointCell[p1].x >= 0 && fPointCell[p2].x >= 0) {
    const TPointCell a = fPointCell[p1], b = fPointCell[p2];
    x0 = std::min(a.x, b.x);
    x1 = std::max(a.x, b.x);
    y0 = std::min(a.y, b.y);
    y1 = std::max(a.y, b.y);
  } else {
    TTopoPoint mn, mx;
    SegmentBox(fStore.Pt(l.rP1id), fStore.Pt(l.rP2id), mn, mx);
    x0 = fLineGrid.Ix(mn.X);
    x1 = fLineGrid.Ix(mx.X);
    y0 = fLineGrid.Iy(mn.Y);
    y1 = fLineGrid.Iy(mx.Y);
  }
  // Most lines of a store bound again lie clear of every filled cell.
  const TCellRange& f = fFilledRange;
  if (x1 < f.x0 || x0 > f.x1 || y1 < f.y0 || y0 > f.y1) return false;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      if (fFilled[fLineGrid.CellIndex(x, y)]) return true;
  return false;
}

void TMeshSearch::CatchUpNow() {
  if (fStore.rPoints.Count() < fIndexedPoints || fStore.rLines.Count() < fIndexedLines) {
    Rebuild();
    return;
  }
  const int32_t firstNew = fIndexedPoints;
  for (; fIndexedPoints < fStore.rPoints.Count(); ++fIndexedPoints) {
    const TTopoPoint at = fStore.Pt(fIndexedPoints);
    const int32_t ix = fPointGrid.Ix(at.X), iy = fPointGrid.Iy(at.Y);
    if (!fAll) fPointCell.push_back(std::isnan(at.X) || std::isnan(at.Y) ? TPointCell{-1, -1} : TPointCell{ix, iy});
    if (fAll || fFilled[fPointGrid.CellIndex(ix, iy)]) fPointGrid.Add(ix, iy, {at.X, at.Y, fIndexedPoints});
  }
  // The answers kept for places go on with the points just indexed there:
  // their ids follow every id indexed before, so they come last in the
  // sorted answer. The cells around a kept place were filled when it was
  // asked (no rebuild since), so a new point there is in the grid as well.
  for (TPlaceAnswer& a : fPlaceAnswers) {
    if (firstNew == fIndexedPoints) break;  // nothing to add to any
    if (a.count < 0 || a.rebuilds != fRebuilds || a.indexed != firstNew) continue;
    const TTopoPoint place{std::bit_cast<double>(a.x), std::bit_cast<double>(a.y)};
    for (int32_t p = firstNew; p < fIndexedPoints && a.count >= 0; ++p) {
      if (!SamePoint(fStore.Pt(p), place)) continue;
      if (a.count < static_cast<int32_t>(std::size(a.points)))
        a.points[a.count++] = p;
      else
        a.count = -1;
    }
    a.indexed = fIndexedPoints;
  }
  if (fLineEdge.size() < static_cast<size_t>(fStore.rLines.Count()))
    fLineEdge.resize(static_cast<size_t>(fStore.rLines.Count()), -1);
  const int32_t lines = fStore.rLines.Count();
  for (; fIndexedLines < lines; ++fIndexedLines) {
    // A store bound again holds a whole mesh, nearly all of it away from
    // the cells filled: its lines are passed over here.
    if (!fAll && !ReachesFilled(fStore.rLines[fIndexedLines])) {
      fLineEdge[static_cast<size_t>(fIndexedLines)] = -1;
      continue;
    }
    IndexLine(fIndexedLines);
  }
}

bool TMeshSearch::Filled(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      if (!fFilled[fLineGrid.CellIndex(x, y)]) return false;
  return true;
}

void TMeshSearch::Cover(TTopoPoint min, TTopoPoint max) {
  if (fAll || Filled(fLineGrid.Ix(min.X), fLineGrid.Ix(max.X), fLineGrid.Iy(min.Y), fLineGrid.Iy(max.Y))) return;
  fAll = true;
  Rebuild();
}

void TMeshSearch::IndexLine(int32_t line) {
  const TTopoLineRec& l = fStore.rLines[line];
  const uint64_t key = EdgeKey(l.rP1id, l.rP2id);
  int32_t edge = -1;
  bool added = true;
  // A triangle's lines come in twins made together.
  for (int32_t i = 0; i < fRecentCount; ++i)
    if (fRecent[i].key == key) {
      edge = fRecent[i].edge;
      added = false;
      break;
    }
  if (added) edge = static_cast<int32_t>(fEdges.size());
  fRecent[fRecentNext] = {key, edge};
  fRecentNext = fRecentNext == 2 ? 0 : fRecentNext + 1;
  if (fRecentCount < 3) ++fRecentCount;
  if (fLineEdge.size() <= static_cast<size_t>(line)) fLineEdge.resize(static_cast<size_t>(line) + 1, -1);
  fLineEdge[static_cast<size_t>(line)] = edge;
  if (!added) {
    TEdge& e = fEdges[static_cast<size_t>(edge)];
    if (e.line1 < 0) {
      e.line1 = line;
    } else {
      if (e.more < 0) {
        e.more = static_cast<int32_t>(fMoreLines.size());
        fMoreLines.emplace_back();
      }
      fMoreLines[static_cast<size_t>(e.more)].push_back(line);
    }
    return;
  }
  fEdges.push_back({l.rP1id, l.rP2id, line, -1, -1});
  fEdgeStamp.push_back(0);
  const TTopoPoint a = fStore.Pt(l.rP1id), b = fStore.Pt(l.rP2id);
  TTopoPoint mn, mx;
  SegmentBox(a, b, mn, mx);
  const uint8_t falling = (a.X < b.X) != (a.Y < b.Y) ? 1 : 0;
  if (fAll)
    fLineGrid.AddBox(mn, mx, edge, falling);
  else
    fLineGrid.AddBoxTo(mn, mx, edge, falling, [this](size_t cell) { return fFilled[cell] != 0; });
}

void TMeshSearch::LineEndsChanged(int32_t line) {
  if (line >= fIndexedLines) return;
  // The line leaves its old segment and is indexed again as a segment of
  // its own.
  const int32_t old = fLineEdge[static_cast<size_t>(line)];
  if (old >= 0) {
    TEdge& e = fEdges[static_cast<size_t>(old)];
    std::vector<int32_t> lines{e.line0};
    if (e.line1 >= 0) lines.push_back(e.line1);
    if (e.more >= 0) lines.insert(lines.end(), fMoreLines[static_cast<size_t>(e.more)].begin(), fMoreLines[static_cast<size_t>(e.more)].end());
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    // An edge without lines keeps a line that is never live.
    e.line0 = lines.empty() ? -1 : lines[0];
    e.line1 = lines.size() > 1 ? lines[1] : -1;
    if (e.more >= 0) fMoreLines[static_cast<size_t>(e.more)].assign(lines.begin() + std::min<size_t>(2, lines.size()), lines.end());
  }
  ForgetRecent();
  // A line that reaches no filled cell is left out, with no edge.
  if (!fAll && !ReachesFilled(fStore.rLines[line]))
    fLineEdge[static_cast<size_t>(line)] = -1;
  else
    IndexLine(line);
  ForgetRecent();
}

bool TMeshSearch::EdgeLive(int32_t edge) const {
  const TEdge& e = fEdges[static_cast<size_t>(edge)];
  if (e.line0 >= 0 && fStore.rLines[e.line0].fUse > 0) return true;
  if (e.line1 >= 0 && fStore.rLines[e.line1].fUse > 0) return true;
  if (e.more >= 0)
    for (int32_t l : fMoreLines[static_cast<size_t>(e.more)])
      if (fStore.rLines[l].fUse > 0) return true;
  return false;
}

bool TMeshSearch::SegmentCrossesLines(TTopoPoint A, TTopoPoint B) {
  CatchUp();
  TTopoPoint mn, mx;
  SegmentBox(A, B, mn, mx);
  const double t = Tolerance();
  if (++fStamp == 0) {
    std::fill(fEdgeStamp.begin(), fEdgeStamp.end(), 0);
    fStamp = 1;
  }
  bool crosses = false;
  const double x0 = mn.X - t, y0 = mn.Y - t, x1 = mx.X + t, y1 = mx.Y + t;
  Cover({x0, y0}, {x1, y1});
  const TSegmentCrossing crossing(A, B, mn, mx);
  fLineGrid.VisitBlocks({x0, y0}, {x1, y1}, [&](const TBoxGrid::TBlock& b) {
    // The crossing test's own box test, of the block's segments together,
    // before each segment's mark.
    for (uint32_t meet = crossing.BoxesMeet(b.minX, b.minY, b.maxX, b.maxY, b.count); meet; meet &= meet - 1) {
      const int32_t i = std::countr_zero(meet);
      const int32_t edge = b.id[i];
      uint32_t& stamp = fEdgeStamp[static_cast<size_t>(edge)];
      if (stamp == fStamp) continue;
      stamp = fStamp;
      const TTopoPoint lo{b.minX[i], b.minY[i]}, hi{b.maxX[i], b.maxY[i]};
      const TTopoPoint C{lo.X, b.flag[i] ? hi.Y : lo.Y}, D{hi.X, b.flag[i] ? lo.Y : hi.Y};
      // Nearly every edge is live and nearly none crosses: the crossing is
      // asked first, and the edge's lines are read only for a crossing.
      if (crossing.CrossesMeeting(C, D, lo, hi) && EdgeLive(edge)) {
        crosses = true;
        return false;
      }
    }
    return true;
  });
  return crosses;
}

bool TMeshSearch::TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  CatchUp();
  const TTopoPoint mn{std::min({A.X, B.X, C.X}), std::min({A.Y, B.Y, C.Y})};
  const TTopoPoint mx{std::max({A.X, B.X, C.X}), std::max({A.Y, B.Y, C.Y})};
  const double t = Tolerance();
  bool held = false;
  Cover({mn.X - t, mn.Y - t}, {mx.X + t, mx.Y + t});
  fPointGrid.Visit({mn.X - t, mn.Y - t}, {mx.X + t, mx.Y + t}, [&](const TPointEntry& e) {
    const TTopoPoint at{e.x, e.y};
    if (!BoxesOverlap(mn, mx, at, at)) return true;
    // Nearly every point in the box is a corner, which PointHeld passes
    // over: it is passed over here, from the place the cell keeps, without
    // reading the point's record.
    if (SamePoint(at, A) || SamePoint(at, B) || SamePoint(at, C)) return true;
    if (fStore.PointHeld(A, B, C, mn, mx, e.point)) held = true;
    return !held;
  });
  return held;
}

void TMeshSearch::PointsAt(TTopoPoint place, std::vector<int32_t>& points) {
  CatchUp();
  points.clear();
  const double t = Tolerance();
  Cover({place.X - t, place.Y - t}, {place.X + t, place.Y + t});
  // A step asks about each end of its front line twice, for the lines of
  // its reference front and for those of the front as it is, with nothing
  // indexed between: the second gets the first's answer. The next step
  // often asks about one of the ends again, after its triangle is indexed.
  const uint64_t x = std::bit_cast<uint64_t>(place.X), y = std::bit_cast<uint64_t>(place.Y);
  for (const TPlaceAnswer& a : fPlaceAnswers)
    if (a.indexed == fIndexedPoints && a.rebuilds == fRebuilds && a.x == x && a.y == y && a.count >= 0) {
      points.assign(a.points, a.points + a.count);
      return;
    }
  fPointGrid.Visit({place.X - t, place.Y - t}, {place.X + t, place.Y + t}, [&](const TPointEntry& e) {
    if (SamePoint({e.x, e.y}, place)) points.push_back(e.point);
    return true;
  });
  std::sort(points.begin(), points.end());
  TPlaceAnswer& a = fPlaceAnswers[fNextPlaceAnswer];
  fNextPlaceAnswer = 1 - fNextPlaceAnswer;
  a = {x, y, fIndexedPoints, fRebuilds, -1, {}};
  if (points.size() <= std::size(a.points)) {
    a.count = static_cast<int32_t>(points.size());
    std::copy(points.begin(), points.end(), a.points);
  }
}

void TMeshSearch::PointsInBox(TTopoPoint min, TTopoPoint max, std::vector<int32_t>& points) {
  CatchUp();
  points.clear();
  Cover(min, max);
  fPointGrid.Visit(min, max, [&](const TPointEntry& e) {
    if (e.x >= min.X && e.x <= max.X && e.y >= min.Y && e.y <= max.Y) points.push_back(e.point);
    return true;
  });
}

void TMeshSearch::StartPass(const TTopoClass& reference, const std::vector<int32_t>& front) {
  EndPass();
  fInPass = true;
  fReference = &reference;
  fFront.assign(front.begin(), front.end());
  if (fFrontPos.size() < static_cast<size_t>(fStore.rPolygons.Count()))
    fFrontPos.resize(static_cast<size_t>(fStore.rPolygons.Count()), -1);
  for (size_t i = 0; i < front.size(); ++i)
    if (front[i] >= 0 && front[i] < fStore.rPolygons.Count() && fFrontPos[static_cast<size_t>(front[i])] < 0)
      fFrontPos[static_cast<size_t>(front[i])] = static_cast<int32_t>(i);
  for (int32_t poly : front) {
    const TTopoPolygonRec& rec = fStore.rPolygons[poly];
    for (int32_t i = 0; i < rec.rLineIdList.Count(); ++i) PolyLineAdded(poly, rec.rLineIdList[i]);
    for (int32_t i = 0; i < rec.rPointIdList.Count(); ++i) PolyPointAdded(poly, rec.rPointIdList[i]);
    const TTopoPolygonRec& ref = reference.rPolygons[poly];
    for (int32_t i = 0; i < ref.rLineIdList.Count(); ++i) {
      const int32_t l = ref.rLineIdList[i];
      const TTopoLineRec& r = reference.rLines[l];
      TouchFrontPoint(r.rP1id).refs.push_back({poly, i, l});
      if (r.rP2id != r.rP1id) TouchFrontPoint(r.rP2id).refs.push_back({poly, i, l});
    }
  }
  fStore.SetObserver(this);
}

void TMeshSearch::EndPass() {
  if (!fInPass) return;
  fInPass = false;
  fStore.SetObserver(nullptr);
  for (int32_t poly : fFront)
    if (poly >= 0 && poly < static_cast<int32_t>(fFrontPos.size())) fFrontPos[static_cast<size_t>(poly)] = -1;
  fFront.clear();
  // The next pass's front holds other points, and the points behind it
  // never use their lists again: the rows are emptied for the points of the
  // next pass, which take them with their room in the same order.
  for (int32_t p : fTouched) fFrontPointOf[static_cast<size_t>(p)] = -1;
  fTouched.clear();
  for (size_t i = 0; i < fFrontPointsUsed; ++i) {
    TFrontPoint& f = fFrontPoints[i];
    f.lines.clear();
    f.polys.clear();
    f.refs.clear();
  }
  fFrontPointsUsed = 0;
  fReference = nullptr;
}

TMeshSearch::TFrontPoint& TMeshSearch::TouchFrontPoint(int32_t point) {
  const size_t p = static_cast<size_t>(point);
  if (p >= fFrontPointOf.size()) fFrontPointOf.resize(std::max(p + 1, fFrontPointOf.size() * 2), -1);
  if (fFrontPointOf[p] < 0) {
    if (fFrontPointsUsed == fFrontPoints.size()) {
      fFrontPoints.emplace_back();
      // Room for what a front point usually has, taken at once.
      TFrontPoint& f = fFrontPoints.back();
      f.lines.reserve(4);
      f.polys.reserve(2);
      f.refs.reserve(4);
    }
    fFrontPointOf[p] = static_cast<int32_t>(fFrontPointsUsed++);
    fTouched.push_back(point);
  }
  return fFrontPoints[static_cast<size_t>(fFrontPointOf[p])];
}

void TMeshSearch::ReferenceLinesAt(int32_t F, int32_t L, TTopoPoint place, std::vector<int32_t>& lines) {
  lines.clear();
  if (!fReference) return;
  std::vector<std::pair<int32_t, int32_t>>& found = fRefFound;
  found.clear();
  PointsAt(place, fScratch);
  for (int32_t p : fScratch) {
    const TFrontPoint* f = FrontPointOf(p);
    if (!f) continue;
    for (const TRefLine& r : f->refs)
      if (r.poly == F && r.line != L) found.push_back({r.pos, r.line});
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const auto& f : found) lines.push_back(f.second);
}

void TMeshSearch::FrontLinesAt(TTopoPoint place, int32_t L, std::vector<TLineAtPoint>& result) {
  result.clear();
  PointsAt(place, fScratch);
  for (int32_t p : fScratch) {
    const TFrontPoint* f = FrontPointOf(p);
    if (!f) continue;
    for (const TLineAtPoint& e : f->lines) {
      if (e.line == L) continue;
      bool dup = false;
      for (const TLineAtPoint& r : result) dup = dup || (r.line == e.line && r.polygon == e.polygon);
      if (!dup) result.push_back(e);
    }
  }
}

bool TMeshSearch::NearestFrontPoint(const std::vector<int32_t>& excluded, double radius, TTopoPoint centre,
                                    TNearbyPoint& nearest) {
  CatchUp();
  // Of equal distances the scan gives the first in front order: the front
  // position of the polygon, then the point's first place in its list.
  bool any = false;
  bool bestOrderKnown = false;
  int32_t bestOrder = 0, bestPos = 0;
  auto orderOf = [&](int32_t point, int32_t poly, int32_t& order, int32_t& pos) {
    order = FrontPosition(poly);
    pos = PointPosition(poly, point);
  };
  const TTopoPoint mn{centre.X - radius, centre.Y - radius}, mx{centre.X + radius, centre.Y + radius};
  Cover(mn, mx);
  fPointGrid.Visit(mn, mx, [&](const TPointEntry& e) {
    const int32_t p = e.point;
    const TFrontPoint* f = FrontPointOf(p);
    if (!f || f->polys.empty()) return true;
    const TArenaVector<int32_t>& polys = f->polys;
    const TTopoPoint at{e.x, e.y};
    if (!(mn.X <= at.X && at.X <= mx.X && mn.Y <= at.Y && at.Y <= mx.Y)) return true;
    for (int32_t x : excluded)
      if (x == p || SamePoint(fStore.Pt(x), at)) return true;
    const double d = Distance(at, centre);
    for (int32_t poly : polys) {
      if (!any || d < nearest.distance) {
        any = true;
        nearest = {p, d, poly};
        bestOrderKnown = false;
      } else if (d == nearest.distance) {
        if (!bestOrderKnown) {
          orderOf(nearest.point, nearest.polygon, bestOrder, bestPos);
          bestOrderKnown = true;
        }
        int32_t o, q;
        orderOf(p, poly, o, q);
        if (o < bestOrder || (o == bestOrder && q < bestPos)) {
          nearest = {p, d, poly};
          bestOrder = o;
          bestPos = q;
        }
      }
    }
    return true;
  });
  return any;
}

bool TMeshSearch::Lists(int32_t poly, int32_t point) const {
  const TFrontPoint* f = FrontPointOf(point);
  if (FrontPosition(poly) >= 0 && f) return std::find(f->polys.begin(), f->polys.end(), poly) != f->polys.end();
  return fStore.rPolygons[poly].rPointIdList.IndexOf(point) >= 0;
}

int32_t TMeshSearch::PointPosition(int32_t poly, int32_t point) const {
  const auto& points = fStore.rPolygons[poly].rPointIdList;
  const TFrontPoint* f = FrontPointOf(point);
  if (points.Count() > 16 && FrontPosition(poly) >= 0 && f) {
    // The front polygons that list the point, once per listing.
    const auto times = std::count(f->polys.begin(), f->polys.end(), poly);
    if (times == 0) return -1;
    if (times == 1) return points.IndexNear(point, points.LastChange());
  }
  return points.IndexOf(point);
}

void TMeshSearch::PolyLineAdded(int32_t poly, int32_t line) {
  if (FrontPosition(poly) < 0) return;
  const TTopoLineRec& l = fStore.rLines[line];
  TouchFrontPoint(l.rP1id).lines.push_back({line, poly});
  if (l.rP2id != l.rP1id) TouchFrontPoint(l.rP2id).lines.push_back({line, poly});
}

void TMeshSearch::PolyLineRemoved(int32_t poly, int32_t line) {
  if (FrontPosition(poly) < 0) return;
  const TTopoLineRec& l = fStore.rLines[line];
  for (int32_t p : {l.rP1id, l.rP2id}) {
    if (FrontPointOf(p)) {
      auto& v = fFrontPoints[static_cast<size_t>(fFrontPointOf[static_cast<size_t>(p)])].lines;
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i].line == line && v[i].polygon == poly) {
          v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
    if (l.rP2id == l.rP1id) break;
  }
}

void TMeshSearch::PolyPointAdded(int32_t poly, int32_t point) {
  if (FrontPosition(poly) < 0) return;
  TouchFrontPoint(point).polys.push_back(poly);
}

void TMeshSearch::PolyPointRemoved(int32_t poly, int32_t point) {
  if (FrontPosition(poly) < 0 || !FrontPointOf(point)) return;
  auto& v = fFrontPoints[static_cast<size_t>(fFrontPointOf[static_cast<size_t>(point)])].polys;
  auto at = std::find(v.begin(), v.end(), poly);
  if (at != v.end()) v.erase(at);
}
