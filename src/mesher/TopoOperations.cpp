// The operations the mesher applies to its topology store: cutting triangles
// off the front, spikes, bridges and loops, re-forming the front, clean-up,
// compaction and the cached areas and boxes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "mesher/TopoClass.h"
#include "mesher/TopoGrid.h"

using namespace TopoMath;

namespace {

int32_t Cyclic(int32_t i, int32_t n) { return ((i % n) + n) % n; }

// Grid cell for place look-ups with the point tolerance.
double PlaceCell() { return std::max(Tolerance() * 4, 1e-300); }

void VisitPlace(const TTopoGrid& grid, TTopoPoint place, const auto& visit) {
  const double t = Tolerance();
  grid.Visit({place.X - t, place.Y - t}, {place.X + t, place.Y + t}, [&](int32_t id) {
    visit(id);
    return true;
  });
}

bool SameLines(const TTopoPolygonRec& polygon, const std::vector<int32_t>& lines) {
  const auto& own = polygon.rLineIdList;
  if (own.Count() != static_cast<int32_t>(lines.size())) return false;
  for (int32_t i = 0; i < own.Count(); ++i)
    if (own[i] != lines[static_cast<size_t>(i)]) return false;
  return true;
}

}  // namespace

int32_t TTopoClass::AddPoint(double x, double y) {
  TTopoPointRec p;
  p.X = x;
  p.Y = y;
  const int32_t i = rPoints.AddEmpty();
  rPoints.W(i) = std::move(p);
  return i;
}

int32_t TTopoClass::AddLine(int32_t p1, int32_t p2) {
  const int32_t i = rLines.AddEmpty();
  TTopoLineRec& l = rLines.W(i);
  l.rP1id = p1;
  l.rP2id = p2;
  return i;
}

int32_t TTopoClass::AddPolygonRaw(const std::vector<int32_t>& lines, bool isNew) {
  const int32_t k = rPolygons.AddEmpty();
  if (isNew) MarkNewPolygon(k);
  for (int32_t l : lines) {
    PolyAddLine(k, l);
    PolyAddPoint(k, rLines[l].rP1id);
  }
  return k;
}

int32_t TTopoClass::AddPolygonFromLines(const std::vector<int32_t>& lines, bool isNew) {
  const int32_t k = AddPolygonRaw(lines, isNew);
  for (int32_t l : lines) {
    rLines.W(l).rPolygonIdList.Add(k, false);
    const int32_t p1 = rLines[l].rP1id, p2 = rLines[l].rP2id;
    rPoints.W(p1).rPolygonIdList.Add(k, false);
    rPoints.W(p1).rLineIdList.Add(l, true);
    rPoints.W(p2).rLineIdList.Add(l, true);
  }
  return k;
}

int32_t TTopoClass::AddPolygonFromPoints(const std::vector<int32_t>& points, bool isNew) {
  const int32_t k = rPolygons.AddEmpty();
  if (isNew) MarkNewPolygon(k);
  const int32_t n = static_cast<int32_t>(points.size());
  std::vector<int32_t> lines(points.size());
  for (int32_t i = 0; i < n; ++i) {
    lines[static_cast<size_t>(i)] = AddLine(points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % n)]);
    rLines.W(lines[static_cast<size_t>(i)]).rPolygonIdList.Add(k, false);
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = points[static_cast<size_t>(i)];
    PolyAddPoint(k, p);
    PolyAddLine(k, lines[static_cast<size_t>(i)]);
    TTopoPointRec& pt = rPoints.W(p);
    pt.rLineIdList.Add(lines[static_cast<size_t>(Cyclic(i - 1, n))], true);
    pt.rLineIdList.Add(lines[static_cast<size_t>(i)], true);
    pt.rPolygonIdList.Add(k, false);
  }
  return k;
}

void TTopoClass::DeletePolygon(int32_t index) {
  const TTopoPolygonRec& poly = rPolygons.Item(index);
  std::vector<int32_t>& points = fScratch;
  points.assign(poly.rPointIdList.begin(), poly.rPointIdList.end());
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (int32_t i = 0; i < poly.rLineIdList.Count(); ++i) {
    const int32_t l = poly.rLineIdList[i];
    const TTopoLineRec& line = rLines[l];
    const int32_t ends[2] = {line.rP1id, line.rP2id};
    for (int e = 0; e < 2; ++e) {
      if (e == 1 && ends[1] == ends[0]) break;
      if (std::binary_search(points.begin(), points.end(), ends[e])) rPoints.W(ends[e]).rLineIdList.Remove(l);
    }
    if (rLines[l].rPolygonIdList.IndexOf(index) >= 0) rLines.W(l).rPolygonIdList.Remove(index);
  }
  for (int32_t p : points)
    if (rPoints[p].rPolygonIdList.IndexOf(index) >= 0) rPoints.W(p).rPolygonIdList.Remove(index);
  PolyClearLines(index);
  PolyClearPoints(index);
  rPolygons.ClearCache(index);
}

int32_t TTopoClass::AddPolygonAgain(int32_t V) {
  if (fObserver) {
    // The observer is told of each line and point the long way.
    const std::vector<int32_t> lines = rPolygons[V].rLineIdList.Items();
    const int32_t k = AddPolygonFromLines(lines, false);
    DeletePolygon(V);
    return k;
  }
  const int32_t K = rPolygons.AddEmpty();
  // The points V lists, stamped: `listed` while V still stands in the
  // point's polygon list, `done` once it was taken out.
  NextStamps();
  const uint32_t listed = fStamp + 1, done = fStamp;
  uint32_t* stamp = fPointStamp.data();
  TTopoPolygonRec& v = rPolygons.W(V);
  for (int32_t i = 0; i < v.rPointIdList.Count(); ++i) stamp[v.rPointIdList[i]] = listed;
  // The new polygon's points are the first ends of its lines; V's own list
  // is taken over where it is the same.
  bool samePoints = v.rPointIdList.Count() == v.rLineIdList.Count();
  // What adding K from V's lines and deleting V do to the lists of each
  // line and its ends, one line at a time (the lists of one line and point
  // hold no other line's K or V): the line's polygons gain K and lose V;
  // the first end's polygons gain K, and lose V once where V lists the
  // end; both ends gain the line and lose its first occurrence where V
  // lists them.
  for (int32_t i = 0; i < v.rLineIdList.Count(); ++i) {
    const int32_t l = v.rLineIdList[i];
    const TTopoLineRec& line = rLines[l];
    const int32_t p1 = line.rP1id, p2 = line.rP2id;
    samePoints = samePoints && v.rPointIdList[i] == p1;
    rLines.W(l).rPolygonIdList.RemoveThenAdd(V, K, false);
    TTopoPointRec& a = rPoints.W(p1);
    if (stamp[p1] == listed) {
      a.rPolygonIdList.RemoveThenAdd(V, K, false);
      stamp[p1] = done;
    } else {
      a.rPolygonIdList.Add(K, false);
    }
    if (p2 == p1) {
      a.rLineIdList.Add(l, true);
      a.rLineIdList.Add(l, true);
      if (stamp[p1] >= done) a.rLineIdList.Remove(l);
      continue;
    }
    if (stamp[p1] >= done)
      a.rLineIdList.MoveToEnd(l);
    else
      a.rLineIdList.Add(l, true);
    TTopoPointRec& b = rPoints.W(p2);
    if (stamp[p2] >= done)
      b.rLineIdList.MoveToEnd(l);
    else
      b.rLineIdList.Add(l, true);
  }
  // Points V lists that start none of its lines.
  for (int32_t i = 0; i < v.rPointIdList.Count(); ++i) {
    const int32_t p = v.rPointIdList[i];
    if (stamp[p] != listed) continue;
    stamp[p] = done;
    rPoints.W(p).rPolygonIdList.Remove(V);
  }
  // The line uses stay as they are: K gains each line that V loses.
  TTopoSeqList<3> points;
  if (!samePoints)
    for (int32_t i = 0; i < v.rLineIdList.Count(); ++i) points.Add(rLines[v.rLineIdList[i]].rP1id, true);
  TTopoPolygonRec& to = rPolygons.W(K);
  to.rLineIdList = std::move(v.rLineIdList);
  to.rPointIdList = samePoints ? std::move(v.rPointIdList) : std::move(points);
  v.rLineIdList.Clear();
  v.rPointIdList.Clear();
  LineCountChanged(K);
  LineCountChanged(V);
  rPolygons.ClearCache(V);
  return K;
}

void TTopoClass::NextStamps() const {
  if (fPointStamp.size() < static_cast<size_t>(rPoints.Count())) {
    fPointStamp.resize(static_cast<size_t>(rPoints.Count()), 0);
    fPointSlot.resize(static_cast<size_t>(rPoints.Count()), 0);
  }
  if (fStamp >= UINT32_MAX - 2) {
    std::fill(fPointStamp.begin(), fPointStamp.end(), 0);
    fStamp = 0;
  }
  fStamp += 2;
}

int32_t TTopoClass::LinePosition(int32_t polygon, int32_t line) const {
  const auto& lines = rPolygons[polygon].rLineIdList;
  // A line that stands in one polygon's list only is found where the
  // polygon was last changed, or near it.
  if (lines.Count() > 16 && rLines[line].fUse == 1) return lines.IndexNear(line, lines.LastChange());
  return lines.IndexOf(line);
}

int32_t TTopoClass::FirstFreeLine(int32_t polygon) const {
  const auto& lines = rPolygons[polygon].rLineIdList;
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (!rLines[lines[i]].rDoNotUse) return lines[i];
  return -1;
}

std::vector<int32_t> TTopoClass::LinesAtPoint(int32_t polygon, TTopoPoint place,
                                              const std::vector<int32_t>& excluded) const {
  std::vector<int32_t> result;
  const auto& lines = rPolygons[polygon].rLineIdList;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const int32_t l = lines[i];
    if (std::find(excluded.begin(), excluded.end(), l) != excluded.end()) continue;
    if (SamePoint(LineP1(l), place) || SamePoint(LineP2(l), place)) result.push_back(l);
  }
  return result;
}

std::vector<TLineAtPoint> TTopoClass::LinesAtPointOfPolygons(const std::vector<int32_t>& polygons, TTopoPoint place,
                                                             const std::vector<int32_t>& excluded) const {
  std::vector<TLineAtPoint> result;
  for (int32_t poly : polygons)
    for (int32_t l : LinesAtPoint(poly, place, excluded)) result.push_back({l, poly});
  return result;
}

std::vector<int32_t> TTopoClass::LinesStartingAt(const std::vector<int32_t>& polygons, TTopoPoint place,
                                                 const std::vector<int32_t>& excluded) const {
  std::vector<int32_t> result;
  for (int32_t poly : polygons) {
    const auto& lines = rPolygons[poly].rLineIdList;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      const int32_t l = lines[i];
      if (std::find(excluded.begin(), excluded.end(), l) != excluded.end()) continue;
      if (SamePoint(LineP1(l), place)) result.push_back(l);
    }
  }
  return result;
}

int32_t TTopoClass::NearestTurnLine(int32_t line, const std::vector<int32_t>& candidates, bool atFirstEnd,
                                    int32_t& farPoint, double& angle) const {
  const TTopoLineRec& L = rLines[line];
  const TTopoPoint p1 = Pt(L.rP1id), p2 = Pt(L.rP2id);
  // The line's own direction from the end, the same for every candidate.
  return NearestTurnLine(line, candidates, atFirstEnd, atFirstEnd ? Azimuth(p2, p1) : Azimuth(p1, p2), farPoint,
                         angle);
}

int32_t TTopoClass::NearestTurnLine(int32_t line, const std::vector<int32_t>& candidates, bool atFirstEnd,
                                    double azLine, int32_t& farPoint, double& angle, double* farAzimuth) const {
  const TTopoLineRec& L = rLines[line];
  const TTopoPoint p1 = Pt(L.rP1id), p2 = Pt(L.rP2id);
  const TTopoPoint end = atFirstEnd ? p1 : p2;
  int32_t best = -1;
  farPoint = -1;
  angle = 0;
  for (int32_t c : candidates) {
    const TTopoLineRec& C = rLines[c];
    const int32_t n = SamePoint(Pt(C.rP1id), end) ? C.rP2id : C.rP1id;
    const double azFar = Azimuth(Pt(n), end);
    double a = atFirstEnd ? AngleFromAzimuths(azLine, azFar) : AngleFromAzimuths(azFar, azLine);
    if (a == 0 && line < rFirstNewLineIdx && c < rFirstNewLineIdx) a = 2 * kPi;
    if (best < 0 || a < angle) {
      best = c;
      farPoint = n;
      angle = a;
      if (farAzimuth) *farAzimuth = azFar;
    }
  }
  return best;
}

std::vector<TNearbyPoint> TTopoClass::NearbyFrontPoints(const std::vector<int32_t>& front,
                                                        const std::vector<int32_t>& excludedPoints, bool withLoose,
                                                        double radius, TTopoPoint centre) const {
  std::vector<TNearbyPoint> result;
  auto inSquare = [&](TTopoPoint p) {
    return centre.X - radius <= p.X && p.X <= centre.X + radius && centre.Y - radius <= p.Y &&
           p.Y <= centre.Y + radius;
  };
  auto excluded = [&](int32_t p) {
    for (int32_t e : excludedPoints)
      if (e == p || SamePoint(Pt(e), Pt(p))) return true;
    return false;
  };
  for (int32_t poly : front) {
    const auto& points = rPolygons[poly].rPointIdList;
    for (int32_t i = 0; i < points.Count(); ++i) {
      const int32_t p = points[i];
      if (!inSquare(Pt(p)) || excluded(p)) continue;
      result.push_back({p, Distance(Pt(p), centre), poly});
    }
  }
  if (withLoose)
    for (int32_t p = 0; p < rPoints.Count(); ++p)
      if (rPoints[p].rLineIdList.Count() == 0 && inSquare(Pt(p)))
        result.push_back({p, Distance(Pt(p), centre), -1});
  for (size_t i = 0; i < result.size(); ++i)
    for (size_t j = i + 1; j < result.size(); ++j)
      if (result[j].distance < result[i].distance) std::swap(result[i], result[j]);
  return result;
}

int32_t TTopoClass::AddTriangleAtLine(int32_t F, int32_t L, int32_t apex, TTopoPoint apexPlace) {
  const int32_t P1 = rLines[L].rP1id, P2 = rLines[L].rP2id;
  const int32_t h = LinePosition(F, L);
  if (h < 0) {
    ReportError(1, {Pt(P1), Pt(P2)});
    return -1;
  }
  if (rLines[L].rPolygonIdList.IndexOf(F) < 0) {
    ReportError(2, {Pt(P1), Pt(P2)});
    return -1;
  }
  const bool isNew = apex < 0;
  const int32_t n = rLines.Count();
  const int32_t T = rPolygons.AddEmpty();
  if (isNew) MarkNewPolygon(T);
  int32_t C = apex;
  if (isNew) {
    C = AddPoint(apexPlace.X, apexPlace.Y);
    TTopoPointRec& c = rPoints.W(C);
    for (int32_t k = 0; k < 4; ++k) c.rLineIdList.Add(n + k, true);
    c.rPolygonIdList.Add(T, true);
    c.rPolygonIdList.Add(F, true);
    MarkNewPoint(C);
  } else {
    TTopoPointRec& c = rPoints.W(C);
    for (int32_t k = 0; k < 4; ++k) c.rLineIdList.Add(n + k, true);
    c.rPolygonIdList.Add(T, false);
    if (c.rPolygonIdList.Count() == 1) c.rPolygonIdList.Add(F, false);
  }
  // An old apex at the far end of the line after L, and not at the near end
  // of the line before it, closes the corner at P2 alone: the lines C->P2
  // and P2->C would stand side by side in F only to be taken out again with
  // P2 by RemoveSpike. F takes P1->C in L's place and loses the line after
  // it and P2 at once, which leaves every list and count as the long way
  // does (the front index is told of the same lines and points, less the
  // ones the long way adds and takes out again). The same at P1 the other
  // way round: F takes C->P2 in L's place and loses the line before it and
  // P1.
  bool closesAtP2 = false, closesAtP1 = false;
  {
    const auto& lines = rPolygons[F].rLineIdList;
    const int32_t nl = lines.Count();
    if (!isNew && nl >= 4 && rPolygons[F].rPointIdList.Count() == nl) {
      const int32_t before = lines[Cyclic(h - 1, nl)], after = lines[Cyclic(h + 1, nl)];
      const TTopoPoint c = Pt(C);
      const bool atP1 = SamePoint(LineP1(before), c) && SamePoint(LineP2(before), Pt(P1));
      const bool atP2 = SamePoint(LineP1(after), Pt(P2)) && SamePoint(LineP2(after), c);
      closesAtP2 = !atP1 && atP2 && h + 1 < nl;
      closesAtP1 = atP1 && !atP2 && h >= 1;
    }
  }
  const int32_t ends[4][2] = {{P2, C}, {C, P1}, {P1, C}, {C, P2}};
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t l = AddLine(ends[k][0], ends[k][1]);
    if (isNew) MarkNewLine(l);
    TTopoLineRec& line = rLines.W(l);
    if (k < 2) {
      line.rPolygonIdList.Add(T, true);
      line.rPolygonIdList.Add(F, true);
    } else {
      // C->P2 of a corner closed at P2 never stays in F, nor P1->C of one
      // closed at P1.
      if (!(k == 3 && closesAtP2) && !(k == 2 && closesAtP1)) line.rPolygonIdList.Add(F, true);
      line.rPolygonIdList.Add(T, true);
    }
  }
  int32_t tip = -1, next = -1;
  if (closesAtP2) {
    tip = rPolygons[F].rPointIdList[h + 1];
    next = rPolygons[F].rLineIdList[h + 1];
    PolySetLine(F, h, n + 2);
  } else if (closesAtP1) {
    tip = rPolygons[F].rPointIdList[h];
    next = rPolygons[F].rLineIdList[h - 1];
    PolySetLine(F, h, n + 3);
  } else {
    if (h + 1 >= rPolygons[F].rPointIdList.Count())
      PolyAddPoint(F, C);
    else
      PolyInsertPoint(F, h + 1, C);
    PolyInsertLine(F, h, n + 2);
    PolySetLine(F, h + 1, n + 3);
  }
  PolyAddLine(T, L);
  PolyAddLine(T, n);
  PolyAddLine(T, n + 1);
  PolyAddPoint(T, P1);
  PolyAddPoint(T, P2);
  PolyAddPoint(T, C);
  {
    auto& lp = rLines.W(L).rPolygonIdList;
    lp[lp.IndexOf(F)] = T;
  }
  {
    TTopoPointRec& p1 = rPoints.W(P1);
    p1.rLineIdList.Add(n + 1, true);
    p1.rLineIdList.Add(n + 2, true);
    p1.rPolygonIdList.Add(T, false);
    TTopoPointRec& p2 = rPoints.W(P2);
    p2.rLineIdList.Add(n, true);
    p2.rLineIdList.Add(n + 3, true);
    p2.rPolygonIdList.Add(T, false);
  }
  rPolygons.ClearCache(F);
  if (closesAtP2) {
    // What RemoveSpike does with the spike of C->P2 and the line after it.
    MarkDoNotUse(n + 3);
    MarkDoNotUse(next);
    PolyDeleteLine(F, h + 1);
    PolyDeletePoint(F, h + 1);
    if (!rLines.W(next).rPolygonIdList.Remove(F)) ReportError(5, {Pt(tip)});
    if (rPoints[tip].rPolygonIdList.IndexOf(F) >= 0) rPoints.W(tip).rPolygonIdList.Remove(F);
  } else if (closesAtP1) {
    // What RemoveSpike does with the line before L and the spike of P1->C.
    MarkDoNotUse(next);
    MarkDoNotUse(n + 2);
    PolyDeleteLine(F, h - 1);
    PolyDeletePoint(F, h);
    if (!rLines.W(next).rPolygonIdList.Remove(F)) ReportError(5, {Pt(tip)});
    if (rPoints[tip].rPolygonIdList.IndexOf(F) >= 0) rPoints.W(tip).rPolygonIdList.Remove(F);
  } else if (!isNew) {
    auto spikeAtP1 = [&](int32_t& pos) {
      const auto& lines = rPolygons[F].rLineIdList;
      pos = LinePosition(F, n + 2);
      if (pos < 0) return false;
      const int32_t before = lines[Cyclic(pos - 1, lines.Count())];
      return SamePoint(LineP1(before), Pt(C)) && SamePoint(LineP2(before), Pt(P1));
    };
    auto spikeAtP2 = [&](int32_t& pos) {
      const auto& lines = rPolygons[F].rLineIdList;
      pos = LinePosition(F, n + 3);
      if (pos < 0) return false;
      const int32_t after = lines[Cyclic(pos + 1, lines.Count())];
      return SamePoint(LineP1(after), Pt(P2)) && SamePoint(LineP2(after), Pt(C));
    };
    int32_t pos1 = -1, pos2 = -1;
    const bool s1 = spikeAtP1(pos1);
    const bool s2 = spikeAtP2(pos2);
    if (s1) {
      const int32_t n1 = rPolygons[F].rLineIdList.Count();
      RemoveSpike(F, pos1, Cyclic(pos1 - 1, n1), pos1);
    }
    if (s2) {
      spikeAtP2(pos2);
      const int32_t n2 = rPolygons[F].rLineIdList.Count();
      if (pos2 >= 0) RemoveSpike(F, Cyclic(pos2 + 1, n2), pos2, Cyclic(pos2 + 1, n2));
    }
  }
  return C;
}

void TTopoClass::RemoveSpike(int32_t F, int32_t p, int32_t l1, int32_t l2) {
  if (p < 0) {
    ReportError(3, {});
    return;
  }
  rPolygons.ClearCache(F);
  const int32_t tip = rPolygons[F].rPointIdList.Item(p);
  if (l1 < 0 || l2 < 0) {
    ReportError(4, {Pt(tip)});
    return;
  }
  const int32_t line1 = rPolygons[F].rLineIdList.Item(l1);
  const int32_t line2 = rPolygons[F].rLineIdList.Item(l2);
  MarkDoNotUse(line1);
  MarkDoNotUse(line2);
  PolyDeleteLine(F, std::max(l1, l2));
  if (l1 != l2) PolyDeleteLine(F, std::min(l1, l2));
  const int32_t np = rPolygons[F].rPointIdList.Count();
  const int32_t q = Cyclic(p - 1, np);
  PolyDeletePoint(F, std::max(p, q));
  if (p != q) PolyDeletePoint(F, std::min(p, q));
  for (int32_t l : {line1, line2}) {
    if (l == line2 && line2 == line1) break;
    if (!rLines.W(l).rPolygonIdList.Remove(F)) ReportError(5, {Pt(tip)});
  }
  if (rPoints[tip].rPolygonIdList.IndexOf(F) >= 0) rPoints.W(tip).rPolygonIdList.Remove(F);
}

namespace {

// The bridges of a polygon, a line and a later line back along it, in the
// order in which SplitAtBridge finds them one split after another: the
// last line that has a way back, with the last way back. A split takes the
// lines from the bridge's first to its last out of the polygon and leaves
// the order of the others; no line after the bridge's first has a way
// back later in the polygon, then or after any later split, so the next
// search goes on from the line before it, over the lines that are left,
// with the one index of line starts made at the beginning.
class TBridges {
 public:
  TBridges(const TTopoClass& store, int32_t polygon)
      : fStore(store), fLines(store.rPolygons[polygon].rLineIdList.Items()), fStarts(PlaceCell()) {
    const int32_t n = static_cast<int32_t>(fLines.size());
    fStarts.Reserve(fLines.size());
    for (int32_t j = 0; j < n; ++j) fStarts.Insert(j, store.LineP1(fLines[static_cast<size_t>(j)]));
    fFrom = n - 1;
  }

  // The positions in the polygon as it is now of the next bridge's lines;
  // false when there is none. The caller splits the polygon there.
  bool Next(int32_t& first, int32_t& last) {
    const TTopoClass& store = fStore;
    const int32_t* lines = fLines.data();
    const double t = Tolerance();
    for (int32_t i = fFrom; i >= 0; --i) {
      if (!Alive(i)) continue;
      const int32_t li = lines[i];
      const TTopoPoint a = store.LineP1(li), b = store.LineP2(li);
      int32_t best = -1;
      fStarts.Visit({b.X - t, b.Y - t}, {b.X + t, b.Y + t}, [&](int32_t j) {
        if (j <= i || j <= best || !Alive(j)) return true;
        const int32_t lj = lines[j];
        if (SamePoint(store.LineP1(lj), b) && SamePoint(store.LineP2(lj), a)) best = j;
        return true;
      });
      if (best < 0) continue;
      fFrom = i - 1;
      // Every line taken so far came after i.
      first = i;
      last = best - TakenBefore(best);
      Take(i, best);
      return true;
    }
    fFrom = -1;
    return false;
  }

 private:
  // Most polygons have no bridge: the lists of lines taken are made at the
  // first.
  bool Alive(int32_t j) const { return fAlive.empty() || fAlive[static_cast<size_t>(j)]; }
  // The first line at j or after it that is still in the polygon.
  int32_t AliveFrom(int32_t j) {
    int32_t root = j;
    while (fNextAlive[static_cast<size_t>(root)] != root) root = fNextAlive[static_cast<size_t>(root)];
    while (fNextAlive[static_cast<size_t>(j)] != root) {
      const int32_t next = fNextAlive[static_cast<size_t>(j)];
      fNextAlive[static_cast<size_t>(j)] = root;
      j = next;
    }
    return root;
  }
  // The lines from i to j that are still in the polygon leave it.
  void Take(int32_t i, int32_t j) {
    if (fAlive.empty()) {
      fAlive.assign(fLines.size(), 1);
      fNextAlive.resize(fLines.size() + 1);
      for (size_t k = 0; k < fNextAlive.size(); ++k) fNextAlive[k] = static_cast<int32_t>(k);
      fTakenCount.assign(fLines.size() + 1, 0);
    }
    for (int32_t k = AliveFrom(i); k <= j; k = AliveFrom(k + 1)) {
      fAlive[static_cast<size_t>(k)] = 0;
      fNextAlive[static_cast<size_t>(k)] = k + 1;
      for (size_t x = static_cast<size_t>(k) + 1; x < fTakenCount.size(); x += x & (~x + 1)) ++fTakenCount[x];
    }
  }
  // How many of the lines before j have left the polygon.
  int32_t TakenBefore(int32_t j) const {
    int32_t sum = 0;
    if (fTakenCount.empty()) return 0;
    for (size_t x = static_cast<size_t>(j); x > 0; x -= x & (~x + 1)) sum += fTakenCount[x];
    return sum;
  }

  const TTopoClass& fStore;
  const std::vector<int32_t> fLines;  // the polygon's lines as they were
  TTopoGrid fStarts;
  std::vector<char> fAlive;
  std::vector<int32_t> fNextAlive;   // towards the next line still in the polygon
  std::vector<int32_t> fTakenCount;  // a Fenwick tree of the lines taken
  int32_t fFrom = -1;
};

}  // namespace

int32_t TTopoClass::SplitAtBridge(int32_t F) {
  TBridges bridges(*this, F);
  int32_t bi, bj;
  if (!bridges.Next(bi, bj)) return -2;
  return SplitAt(F, bi, bj);
}

std::vector<int32_t> TTopoClass::SplitAtBridges(int32_t F) {
  std::vector<int32_t> made;
  TBridges bridges(*this, F);
  int32_t bi, bj;
  while (bridges.Next(bi, bj)) {
    const int32_t q = SplitAt(F, bi, bj);
    if (q >= 0) made.push_back(q);
  }
  return made;
}

int32_t TTopoClass::SplitAt(int32_t F, int32_t bi, int32_t bj) {
  const int32_t first = rPolygons[F].rLineIdList[bi], last = rPolygons[F].rLineIdList[bj];
  int32_t result = -1;
  if (bj - bi > 1) {
    const int32_t Q = rPolygons.AddEmpty();
    for (int32_t k = bi + 1; k < bj; ++k) {
      const int32_t l = rPolygons[F].rLineIdList[k];
      const int32_t p = rPolygons[F].rPointIdList[k];
      PolyAddLine(Q, l);
      PolyAddPoint(Q, p);
      auto& lp = rLines.W(l).rPolygonIdList;
      const int32_t at = lp.IndexOf(F);
      if (at < 0)
        ReportError(7, {LineP1(l), LineP2(l)});
      else
        lp[at] = Q;
      if (rPoints[p].rPolygonIdList.IndexOf(F) >= 0) {
        auto& pp = rPoints.W(p).rPolygonIdList;
        pp[pp.IndexOf(F)] = Q;
      }
    }
    result = Q;
  }
  const int32_t endOfFirst = rLines[first].rP2id;
  for (int32_t k = bj; k >= bi; --k) {
    PolyDeleteLine(F, k);
    PolyDeletePoint(F, k);
  }
  for (int32_t l : {first, last})
    if (!rLines.W(l).rPolygonIdList.Remove(F)) ReportError(8, {LineP1(l), LineP2(l)});
  if (rPoints[endOfFirst].rPolygonIdList.IndexOf(F) >= 0) rPoints.W(endOfFirst).rPolygonIdList.Remove(F);
  rPolygons.ClearCache(F);
  return result;
}

bool TTopoClass::FindSmallestLoop(int32_t F, int32_t& start, int32_t& end, int32_t& length) const {
  const auto& lines = rPolygons[F].rLineIdList;
  const int32_t n = lines.Count();
  start = end = length = -1;
  if (n <= 3) return false;
  // Mostly each point ends one of those lines at most: the line j ending at
  // the point is then found by the point's mark (stamp + 1 for one line,
  // stamp for more), as the search below finds it.
  {
    NextStamps();
    const uint32_t one = fStamp + 1, more = fStamp;
    uint32_t* stamp = fPointStamp.data();
    int32_t* slot = fPointSlot.data();
    bool repeated = false;
    for (int32_t j = 2; j <= n - 2 && !repeated; ++j) {
      const int32_t p = rLines[lines[j]].rP2id;
      if (stamp[p] == one || stamp[p] == more) {
        stamp[p] = more;
        repeated = true;
      } else {
        stamp[p] = one;
        slot[p] = j;
      }
    }
    if (!repeated) {
      for (int32_t i = 0; i <= n - 4; ++i) {
        const int32_t p = rLines[lines[i]].rP1id;
        if (stamp[p] != one || slot[p] < i + 2) continue;
        const int32_t len = slot[p] - i + 1;
        if (length < 0 || len < length) {
          start = i;
          end = slot[p];
          length = len;
        }
      }
      return length > 0;
    }
  }
  // The lines j from 2 to n - 2 by the point they end at, then by j.
  std::vector<std::pair<int32_t, int32_t>> endingAt;
  endingAt.reserve(static_cast<size_t>(n));
  for (int32_t j = 2; j <= n - 2; ++j) endingAt.push_back({rLines[lines[j]].rP2id, j});
  std::sort(endingAt.begin(), endingAt.end());
  for (int32_t i = 0; i <= n - 4; ++i) {
    const int32_t p = rLines[lines[i]].rP1id;
    auto j = std::lower_bound(endingAt.begin(), endingAt.end(), std::pair<int32_t, int32_t>{p, i + 2});
    if (j == endingAt.end() || j->first != p) continue;
    const int32_t len = j->second - i + 1;
    if (length < 0 || len < length) {
      start = i;
      end = j->second;
      length = len;
    }
  }
  return length > 0;
}

void TTopoClass::SplitPolygon(int32_t F) {
  const std::vector<int32_t> startLines = SplitPolygonApart(F);
  CleanUp(&startLines, 0);
}

void TTopoClass::SplitPolygons(const std::vector<int32_t>& front) {
  // The clean-up after each split passes over every front; a front that a
  // pass of this batch left as it was, and that no split changed since, is
  // passed over: the pass would leave it so again.
  if (++fCleanBatch == 0) {
    std::fill(fCleanIn.begin(), fCleanIn.end(), 0);
    fCleanBatch = 1;
  }
  for (int32_t F : front) {
    const int32_t firstNew = rPolygons.Count();
    const std::vector<int32_t> startLines = SplitPolygonApart(F);
    // The split changed F and made the polygons from firstNew on.
    if (static_cast<size_t>(F) < fCleanIn.size()) fCleanIn[static_cast<size_t>(F)] = 0;
    for (int32_t k = firstNew; k < rPolygons.Count() && static_cast<size_t>(k) < fCleanIn.size(); ++k)
      fCleanIn[static_cast<size_t>(k)] = 0;
    CleanUp(&startLines, fCleanBatch);
  }
}

std::vector<int32_t> TTopoClass::SplitPolygonApart(int32_t F) {
  std::vector<int32_t> startLines = rPolygons[F].rLineIdList.Items();
  std::vector<int32_t> collected{F};
  for (const int32_t q : SplitAtBridges(F)) collected.push_back(q);
  for (int32_t G : collected) {
    int32_t s, e, k;
    while (FindSmallestLoop(G, s, e, k)) {
      const int32_t Q = rPolygons.AddEmpty();
      for (int32_t pos = s; pos <= e; ++pos) {
        const int32_t l = rPolygons[G].rLineIdList[pos];
        const int32_t p = rPolygons[G].rPointIdList[pos];
        PolyAddLine(Q, l);
        PolyAddPoint(Q, p);
        auto& lp = rLines.W(l).rPolygonIdList;
        const int32_t at = lp.IndexOf(G);
        if (at < 0)
          ReportError(9, {LineP1(l), LineP2(l)});
        else
          lp[at] = Q;
        const int32_t pat = rPoints[p].rPolygonIdList.IndexOf(G);
        if (pos == s) {
          auto& pp = rPoints.W(p).rPolygonIdList;
          if (pat >= 0)
            pp.Insert(pat + 1, Q);
          else
            pp.Add(Q, false);
        } else if (pat >= 0) {
          rPoints.W(p).rPolygonIdList[pat] = Q;
        }
      }
      for (int32_t pos = e + 1; pos >= s + 1; --pos) PolyDeletePoint(G, pos);
      for (int32_t pos = e; pos >= s; --pos) PolyDeleteLine(G, pos);
      rPolygons.ClearCache(G);
    }
  }
  return startLines;
}

std::vector<std::vector<int32_t>> TTopoClass::ReverseLineTable() const {
  std::vector<std::vector<int32_t>> table(static_cast<size_t>(rLines.Count()));
  TTopoGrid starts(PlaceCell());
  starts.Reserve(static_cast<size_t>(rLines.Count()));
  for (int32_t l = 0; l < rLines.Count(); ++l) starts.Insert(l, LineP1(l));
  for (int32_t l = 0; l < rLines.Count(); ++l) {
    const TTopoPoint a = LineP1(l), b = LineP2(l);
    auto& row = table[static_cast<size_t>(l)];
    VisitPlace(starts, b, [&](int32_t r) {
      if (r != l && SamePoint(LineP1(r), b) && SamePoint(LineP2(r), a)) row.push_back(r);
    });
    std::sort(row.begin(), row.end());
  }
  return table;
}

void TTopoClass::ReformFront(const std::vector<int32_t>& front, bool cancelShared) {
  std::unordered_set<int32_t> marked(front.begin(), front.end());
  // Lines of the front polygons by the place they start at, in front order.
  struct TEntry {
    int32_t order;
    int32_t line;
  };
  std::vector<TEntry> entries;
  TTopoGrid starts(PlaceCell());
  // The table sized once for all the lines: grown step by step it was
  // rebuilt a dozen times at every pass.
  size_t frontLines = 0;
  for (int32_t V : front) frontLines += static_cast<size_t>(rPolygons[V].rLineIdList.Count());
  starts.Reserve(frontLines);
  entries.reserve(frontLines);
  for (size_t v = 0; v < front.size(); ++v) {
    const auto& lines = rPolygons[front[v]].rLineIdList;
    for (int32_t i = 0; i < lines.Count(); ++i) {
      starts.Insert(static_cast<int32_t>(entries.size()), LineP1(lines[i]));
      entries.push_back({static_cast<int32_t>(v), lines[i]});
    }
  }
  if (cancelShared) {
    for (const TEntry& e : entries) {
      const TTopoPoint a = LineP1(e.line), b = LineP2(e.line);
      VisitPlace(starts, b, [&](int32_t k) {
        const TEntry& r = entries[static_cast<size_t>(k)];
        if (r.order == e.order || r.line == e.line) return;
        if (front[static_cast<size_t>(r.order)] == front[static_cast<size_t>(e.order)]) return;
        if (SamePoint(LineP1(r.line), b) && SamePoint(LineP2(r.line), a)) {
          MarkDoNotUse(e.line);
          MarkDoNotUse(r.line);
        }
      });
    }
  }
  std::vector<int32_t> candidates;
  std::vector<size_t> found;
  for (int32_t V : front) {
    // Lines once marked stay marked: the search for a free line goes on
    // from where it stopped.
    int32_t from = 0;
    for (;;) {
      const auto& vLines = rPolygons[V].rLineIdList;
      while (from < vLines.Count() && rLines[vLines[from]].rDoNotUse) ++from;
      if (from >= vLines.Count()) break;
      const int32_t a = vLines[from];
      std::vector<int32_t> chain{a};
      MarkDoNotUse(a);
      for (;;) {
        const int32_t last = chain.back();
        const TTopoPoint end = LineP2(last);
        found.clear();
        VisitPlace(starts, end, [&](int32_t k) {
          const TEntry& r = entries[static_cast<size_t>(k)];
          if (r.line != last && SamePoint(LineP1(r.line), end)) found.push_back(static_cast<size_t>(k));
        });
        std::sort(found.begin(), found.end());
        candidates.clear();
        for (size_t k : found) candidates.push_back(entries[k].line);
        int32_t farPoint;
        double angle;
        // One candidate wins whatever its angle.
        const int32_t next = candidates.size() == 1 ? candidates[0]
                                                    : NearestTurnLine(last, candidates, false, farPoint, angle);
        if (next < 0) {
          ReportError(11, {LineP2(last)});
          chain.clear();
          break;
        }
        if (rLines[next].rDoNotUse) break;
        MarkDoNotUse(next);
        chain.push_back(next);
      }
      const int32_t len = static_cast<int32_t>(chain.size());
      const bool input = V < rFirstNewPolyIdx;
      if (len > 2 || (input && (len == 2 || len == 3))) {
        if (input && (len == 2 || len == 3) && len == rPolygons[V].rLineIdList.Count()) {
          marked.erase(V);
        } else if (len == rPolygons[V].rLineIdList.Count() && marked.count(V) && SameLines(rPolygons[V], chain)) {
          // The chain is the polygon as it stands, which is then deleted:
          // most polygons of a front come out of it unchanged.
          AddPolygonAgain(V);
          marked.erase(V);
        } else {
          AddPolygonFromLines(chain, false);
        }
      }
    }
  }
  for (int32_t V : front)
    if (marked.count(V)) DeletePolygon(V);
  ClearDoNotUse();
  CleanUp(nullptr);
}

void TTopoClass::CleanUp(const std::vector<int32_t>* lines) { CleanUp(lines, 0); }

void TTopoClass::CleanUp(const std::vector<int32_t>* lines, uint32_t batch) {
  const std::vector<int32_t> large(fLargePolys.begin(), fLargePolys.end());
  if (batch && fCleanIn.size() < static_cast<size_t>(rPolygons.Count()))
    fCleanIn.resize(static_cast<size_t>(rPolygons.Count()), 0);
  for (int32_t k : large) {
    if (batch && fCleanIn[static_cast<size_t>(k)] == batch) continue;
    const int32_t before = rPolygons[k].rLineIdList.Count();
    if (before == 0) {
      if (batch) fCleanIn[static_cast<size_t>(k)] = batch;
      continue;
    }
    int32_t i = 0;
    // The end of the line before the i-th: a line taken out leaves the same
    // line before the next (the last before the first), and a line kept is
    // the one before the next.
    TTopoPoint at = LineP2(rPolygons[k].rLineIdList[before - 1]);
    // Up to the first line taken out, which most polygons do not have, the
    // list stays as it is: it is read straight from its runs, each line's
    // ends through its record once.
    {
      const int32_t* runs[2];
      int32_t counts[2];
      rPolygons[k].rLineIdList.Runs(runs[0], counts[0], runs[1], counts[1]);
      bool out = false;
      for (int r = 0; r < 2 && !out; ++r)
        for (int32_t j = 0; j < counts[r]; ++j) {
          const TTopoLineRec& line = rLines[runs[r][j]];
          const TTopoPoint end = Pt(line.rP2id);
          if (!SamePoint(Pt(line.rP1id), at) && SamePoint(end, at)) {
            out = true;
            break;
          }
          at = end;
          ++i;
        }
    }
    while (i < rPolygons[k].rLineIdList.Count()) {
      const int32_t l = rPolygons[k].rLineIdList[i];
      const TTopoPoint end = LineP2(l);
      if (!SamePoint(LineP1(l), at) && SamePoint(end, at)) {
        PolyDeleteLine(k, i);
        if (i < rPolygons[k].rPointIdList.Count()) PolyDeletePoint(k, i);
        rLines.W(l).rPolygonIdList.Remove(k);
        if (rPolygons[k].rLineIdList.Count() == 0) break;
      } else {
        at = end;
        ++i;
      }
    }
    // Lines are only taken out: the same count is the same list.
    if (batch) fCleanIn[static_cast<size_t>(k)] = rPolygons[k].rLineIdList.Count() == before ? batch : 0;
  }
  if (!lines) {
    // Over all lines the removal waits until something reads those entries.
    fPurgePending = true;
    return;
  }
  auto emptyPoly = [&](int32_t k) { return k >= 0 && k < rPolygons.Count() && rPolygons[k].rLineIdList.Count() == 0; };
  int32_t done = 0;
  for (int32_t l : *lines) {
    const auto& pl = rLines[l].rPolygonIdList;
    bool has = false;
    for (int32_t i = 0; i < pl.Count() && !has; ++i) has = emptyPoly(pl[i]);
    if (has) {
      auto& w = rLines.W(l).rPolygonIdList;
      for (int32_t i = w.Count() - 1; i >= 0; --i)
        if (emptyPoly(w[i])) w.Delete(i);
    }
    if (++done % 2048 == 0) TopoProcessMessages();
  }
}

TArenaVector<int32_t> TTopoClass::TrianglesInUse(TArenaVector<char>& usedPoint, TArenaVector<char>& usedLine) const {
  usedPoint.assign(static_cast<size_t>(rPoints.Count()), 0);
  usedLine.assign(static_cast<size_t>(rLines.Count()), 0);
  TArenaVector<int32_t> triangles;
  for (int32_t k = 0; k < rPolygons.Count(); ++k) {
    const TTopoPolygonRec& p = rPolygons[k];
    if (p.rPointIdList.Count() != 3) continue;
    triangles.push_back(k);
    for (int32_t i = 0; i < p.rLineIdList.Count(); ++i) usedLine[static_cast<size_t>(p.rLineIdList[i])] = 1;
  }
  // The ends of the lines in use, their records read in order: reached from
  // the triangles' lists, each was a read from anywhere in a large mesh.
  for (int32_t l = 0; l < rLines.Count(); ++l) {
    if (!usedLine[static_cast<size_t>(l)]) continue;
    const TTopoLineRec& r = rLines[l];
    usedPoint[static_cast<size_t>(r.rP1id)] = 1;
    usedPoint[static_cast<size_t>(r.rP2id)] = 1;
  }
  return triangles;
}

void TTopoClass::Compact(std::vector<int32_t>* pointMapOut) {
  rStopped = false;
  Progress(2, 0);
  TArenaVector<char> usedPoint, usedLine;
  const TArenaVector<int32_t> triangles = TrianglesInUse(usedPoint, usedLine);
  TTopoClass S(rName, rOnProgress, rOnError);
  TArenaVector<int32_t> pointMap(static_cast<size_t>(rPoints.Count()), -1);
  // The kept points in cells of about two points each, over their box.
  struct TPlaced {
    double x, y;
    int32_t point;
  };
  TCellGrid<TPlaced> placed;
  // The places of the kept points, in order, read from their records once.
  TArenaVector<TTopoPoint> usedAt;
  usedAt.reserve(static_cast<size_t>(rPoints.Count()));
  {
    TTopoPoint mn{0, 0}, mx{0, 0};
    for (int32_t p = 0; p < rPoints.Count(); ++p) {
      if (!usedPoint[static_cast<size_t>(p)]) continue;
      const TTopoPoint at = Pt(p);
      mn = usedAt.empty() ? at : TTopoPoint{std::min(mn.X, at.X), std::min(mn.Y, at.Y)};
      mx = usedAt.empty() ? at : TTopoPoint{std::max(mx.X, at.X), std::max(mx.Y, at.Y)};
      usedAt.push_back(at);
    }
    const int64_t used = static_cast<int64_t>(usedAt.size());
    const double area = (mx.X - mn.X) * (mx.Y - mn.Y);
    placed.Reset(mn, mx, std::sqrt(2 * area / static_cast<double>(std::max<int64_t>(used, 1))), used + 1);
  }
  const double total = std::max(1, rPoints.Count());
  const double t = Tolerance();
  int32_t seen = 0;
  int32_t firstInner = -1, firstNew = -1;
  for (int32_t p = 0; p < rPoints.Count(); ++p) {
    if (!usedPoint[static_cast<size_t>(p)]) continue;
    const TTopoPoint at = usedAt[static_cast<size_t>(seen)];
    int32_t same = -1;
    placed.Visit({at.X - t, at.Y - t}, {at.X + t, at.Y + t}, [&](const TPlaced& q) {
      if ((same < 0 || q.point < same) && SamePoint({q.x, q.y}, at)) same = q.point;
      return true;
    });
    if (same < 0) {
      TTopoPointRec rec;
      rec.X = at.X;
      rec.Y = at.Y;
      same = S.rPoints.Append(std::move(rec));
      placed.Add(placed.Ix(at.X), placed.Iy(at.Y), {at.X, at.Y, same});
    }
    pointMap[static_cast<size_t>(p)] = same;
    if (firstInner < 0 && p >= rFirstInnerPointIdx && p < rFirstNewPointIdx) firstInner = same;
    if (firstNew < 0 && p >= rFirstNewPointIdx) firstNew = same;
    if (++seen % 256 == 0) {
      Progress(2, p / total);
      TopoProcessMessages();
    }
  }
  S.rFirstInnerPointIdx = firstInner >= 0 ? firstInner : S.rPoints.Count();
  S.rFirstNewPointIdx = firstNew >= 0 ? firstNew : S.rPoints.Count();
  if (rStopped) return;
  if (pointMapOut) pointMapOut->assign(pointMap.begin(), pointMap.end());
  const size_t oldLines = static_cast<size_t>(rLines.Count());
  TArenaVector<int32_t> lineMap(oldLines, -1);
  // By new point the last new line that starts there, and by new line its
  // second point and the one that started there before it: what finds a
  // line made already, without reading the new records.
  struct TFrom {
    int32_t p2, before;
  };
  TArenaVector<int32_t> lastFrom(static_cast<size_t>(S.rPoints.Count()), -1);
  TArenaVector<TFrom> from(oldLines);
  S.rFirstNewLineIdx = -1;
  for (int32_t l = 0; l < rLines.Count(); ++l) {
    if (!usedLine[static_cast<size_t>(l)]) continue;
    const int32_t a = pointMap[static_cast<size_t>(rLines[l].rP1id)];
    const int32_t b = pointMap[static_cast<size_t>(rLines[l].rP2id)];
    // A line already made between the same points in the same direction
    // stands for this one too.
    int32_t m = lastFrom[static_cast<size_t>(a)];
    while (m >= 0 && from[static_cast<size_t>(m)].p2 != b) m = from[static_cast<size_t>(m)].before;
    if (m < 0) {
      TTopoLineRec rec;
      rec.rP1id = a;
      rec.rP2id = b;
      m = S.rLines.Append(std::move(rec));
      from[static_cast<size_t>(m)] = {b, lastFrom[static_cast<size_t>(a)]};
      lastFrom[static_cast<size_t>(a)] = m;
      // A new line is in neither list yet.
      S.rPoints.W(a).rLineIdList.Add(m, true);
      if (b != a) S.rPoints.W(b).rLineIdList.Add(m, true);
    }
    lineMap[static_cast<size_t>(l)] = m;
    if (l >= rFirstNewLineIdx && S.rFirstNewLineIdx < 0) S.rFirstNewLineIdx = m;
  }
  if (S.rFirstNewLineIdx < 0) S.rFirstNewLineIdx = S.rLines.Count();
  if (rStopped) return;
  // Only the polygons are read from here on: the old points and lines make
  // room for the new polygons.
  rPoints.Clear();
  rLines.Clear();
  S.rFirstNewPolyIdx = 0;
  // The polygons go into the new lists in order, so a polygon already
  // listed is the last one there.
  auto addLast = [](auto& list, int32_t q) {
    if (list.Count() == 0 || list[list.Count() - 1] != q) list.Add(q, true);
  };
  for (int32_t k : triangles) {
    const auto& lines = rPolygons[k].rLineIdList;
    TTopoPolygonRec rec;
    const int32_t q = S.rPolygons.Count();
    for (int32_t i = 0; i < lines.Count(); ++i) {
      const int32_t m = lineMap[static_cast<size_t>(lines[i])];
      rec.rLineIdList.Add(m, true);
      TTopoLineRec& line = S.rLines.W(m);
      rec.rPointIdList.Add(line.rP1id, true);
      ++line.fUse;
      addLast(line.rPolygonIdList, q);
    }
    for (int32_t i = 0; i < rec.rPointIdList.Count(); ++i) addLast(S.rPoints.W(rec.rPointIdList[i]).rPolygonIdList, q);
    const bool large = rec.rLineIdList.Count() > 3;
    S.rPolygons.Append(std::move(rec));
    if (large) S.LineCountChanged(q);
  }
  Assign(&S, false);
  Progress(2, 1);
}

void TTopoClass::LineBox(int32_t line, TTopoPoint& min, TTopoPoint& max) const {
  SegmentBox(LineP1(line), LineP2(line), min, max);
}

namespace {

// The box of n sides, ends(i) giving side i's two ends: the sides' boxes
// folded in order from the first one's (the zero point where there is none).
template <class Ends>
void SidesBox(int32_t n, const Ends& ends, TTopoPoint& min, TTopoPoint& max) {
  min = max = {0, 0};
  if (n <= 0) return;
  const auto [f1, f2] = ends(0);
  SegmentBox(f1, f2, min, max);
  for (int32_t i = 1; i < n; ++i) {
    const auto [p1, p2] = ends(i);
    TTopoPoint a, b;
    SegmentBox(p1, p2, a, b);
    min = {std::min(min.X, a.X), std::min(min.Y, a.Y)};
    max = {std::max(max.X, b.X), std::max(max.Y, b.Y)};
  }
}

// The signed area of n sides (ends as above) summed in order, each side's
// trapezium measured from the lower edge of their box at min.
template <class Ends>
double SidesArea(int32_t n, const Ends& ends, TTopoPoint min) {
  double a = 0;
  for (int32_t i = 0; i < n; ++i) {
    const auto [p1, p2] = ends(i);
    a += (p1.X - p2.X) * ((p1.Y - min.Y) + (p2.Y - min.Y)) / 2;
  }
  return a;
}

}  // namespace

void TTopoClass::PolygonBox(int32_t polygon, TTopoPoint& min, TTopoPoint& max) {
  const TTopoPolyCache& c = rPolygons.Cache(polygon);
  if (c.boxValid) {
    min = c.rMin;
    max = c.rMax;
    return;
  }
  const auto& lines = rPolygons[polygon].rLineIdList;
  SidesBox(lines.Count(), [&](int32_t i) { return std::pair{LineP1(lines[i]), LineP2(lines[i])}; }, min, max);
  TTopoPolyCache& w = rPolygons.CacheW(polygon);
  w.boxValid = true;
  w.rMin = min;
  w.rMax = max;
}

double TTopoClass::SignedArea(int32_t polygon) {
  const auto& lines = rPolygons[polygon].rLineIdList;
  if (lines.Count() < 3) return 0;
  TTopoPoint mn, mx;
  PolygonBox(polygon, mn, mx);
  return SidesArea(lines.Count(), [&](int32_t i) { return std::pair{LineP1(lines[i]), LineP2(lines[i])}; }, mn);
}

double TTopoClass::TotalArea() {
  double total = 0;
  for (int32_t k = 0; k < rPolygons.Count(); ++k) {
    const TTopoPolyCache& c = rPolygons.Cache(k);
    if (c.areaValid) {
      total += c.area;
      continue;
    }
    const double a = SignedArea(k);
    TTopoPolyCache& w = rPolygons.CacheW(k);
    w.area = a;
    w.areaValid = true;
    total += a;
  }
  return total;
}

double TTopoClass::MeshedArea() {
  double total = 0;
  for (int32_t k = 0; k < rPolygons.Count(); ++k) {
    const auto& lines = rPolygons[k].rLineIdList;
    if (lines.Count() != 3) continue;
    const TTopoPolyCache& c = rPolygons.Cache(k);
    if (c.areaValid) {
      total += c.area;
      continue;
    }
    const double a = TriangleArea(LineP1(lines[0]), LineP1(lines[1]), LineP1(lines[2]));
    TTopoPolyCache& w = rPolygons.CacheW(k);
    w.area = a;
    w.areaValid = true;
    total += a;
  }
  return total;
}

bool TTopoClass::FindBadTriangles(std::vector<int32_t>& bad) {
  bad.clear();
  for (int32_t k = 0; k < rPolygons.Count(); ++k) {
    const auto& lines = rPolygons[k].rLineIdList;
    if (lines.Count() != 3) continue;
    // The box and the area afresh, by the sums PolygonBox and SignedArea
    // work them out with from an empty cache, with each end read once and
    // the cache written once: this runs over every triangle of the mesh.
    TTopoPoint p1[3], p2[3];
    for (int32_t i = 0; i < 3; ++i) {
      const TTopoLineRec& l = rLines[lines[i]];
      p1[i] = Pt(l.rP1id);
      p2[i] = Pt(l.rP2id);
    }
    const auto ends = [&](int32_t i) { return std::pair{p1[i], p2[i]}; };
    TTopoPoint mn, mx;
    SidesBox(3, ends, mn, mx);
    const double a = SidesArea(3, ends, mn);
    TTopoPolyCache& w = rPolygons.CacheW(k);
    w.boxValid = true;
    w.rMin = mn;
    w.rMax = mx;
    w.area = a;
    w.areaValid = true;
    if (!(a > 0 && a >= kAreaLimit)) bad.push_back(k);
  }
  return !bad.empty();
}

int32_t TTopoClass::TriangleCount() const {
  int32_t n = 0;
  for (int32_t k = 0; k < rPolygons.Count(); ++k)
    if (rPolygons[k].rLineIdList.Count() == 3) ++n;
  return n;
}

bool TTopoClass::LineCrosses(TTopoPoint A, TTopoPoint B, TTopoPoint minAB, TTopoPoint maxAB, int32_t line) const {
  return SegmentCrossesSegment(A, B, minAB, maxAB, LineP1(line), LineP2(line));
}

bool TTopoClass::SegmentCrossesSegment(TTopoPoint A, TTopoPoint B, TTopoPoint minAB, TTopoPoint maxAB, TTopoPoint C,
                                       TTopoPoint D) {
  return TSegmentCrossing(A, B, minAB, maxAB).Crosses(C, D);
}

bool TTopoClass::SegmentCrossesLines(TTopoPoint A, TTopoPoint B, const std::vector<int32_t>* polygons, bool all) {
  if (all && fAccelerator) return fAccelerator->SegmentCrossesLines(A, B);
  TTopoPoint mn, mx;
  SegmentBox(A, B, mn, mx);
  auto test = [&](int32_t k) {
    const auto& lines = rPolygons[k].rLineIdList;
    if (lines.Count() == 0) return false;
    TTopoPoint pmn, pmx;
    PolygonBox(k, pmn, pmx);
    if (!BoxesOverlap(mn, mx, pmn, pmx)) return false;
    for (int32_t i = 0; i < rPolygons[k].rLineIdList.Count(); ++i)
      if (LineCrosses(A, B, mn, mx, rPolygons[k].rLineIdList[i])) return true;
    return false;
  };
  if (all) {
    for (int32_t k = 0; k < rPolygons.Count(); ++k)
      if (test(k)) return true;
  } else if (polygons) {
    for (int32_t k : *polygons)
      if (test(k)) return true;
  }
  return false;
}

bool TTopoClass::PointHeld(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint min, TTopoPoint max,
                           int32_t point) const {
  const TTopoPointRec& p = rPoints[point];
  if (p.rPolygonIdList.Count() == 0 || p.rLineIdList.Count() == 0) return false;
  const TTopoPoint X = p.P();
  if (!BoxesOverlap(min, max, X, X)) return false;
  // The corners themselves lie in the box of every triangle asked about:
  // they are passed over before the sides are asked.
  if (SamePoint(X, A) || SamePoint(X, B) || SamePoint(X, C)) return false;
  return InsideTriangle(A, B, C, X);
}

bool TTopoClass::TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  if (fAccelerator) return fAccelerator->TriangleHoldsPoint(A, B, C);
  const TTopoPoint mn{std::min({A.X, B.X, C.X}), std::min({A.Y, B.Y, C.Y})};
  const TTopoPoint mx{std::max({A.X, B.X, C.X}), std::max({A.Y, B.Y, C.Y})};
  for (int32_t p = 0; p < rPoints.Count(); ++p)
    if (PointHeld(A, B, C, mn, mx, p)) return true;
  return false;
}
