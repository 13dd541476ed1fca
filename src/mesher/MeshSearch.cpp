#include "mesher/MeshSearch.h"

#include <algorithm>

using namespace TopoMath;

TMeshSearch::TMeshSearch(TTopoClass& store, double cell)
    : fStore(store), fLineGrid(cell), fPointGrid(cell), fFrontPointGrid(cell), fRefGrid(cell) {
  Rebuild();
  fStore.SetAccelerator(this);
}

TMeshSearch::~TMeshSearch() {
  if (fStore.Accelerator() == this) fStore.SetAccelerator(nullptr);
  EndPass();
}

void TMeshSearch::Rebuild() {
  fLineGrid.Clear();
  fPointGrid.Clear();
  fLineBoxes.clear();
  fIndexedPoints = fIndexedLines = 0;
  CatchUp();
}

void TMeshSearch::CatchUp() {
  if (fStore.rPoints.Count() < fIndexedPoints || fStore.rLines.Count() < fIndexedLines) {
    Rebuild();
    return;
  }
  for (; fIndexedPoints < fStore.rPoints.Count(); ++fIndexedPoints)
    fPointGrid.Insert(fIndexedPoints, fStore.Pt(fIndexedPoints));
  for (; fIndexedLines < fStore.rLines.Count(); ++fIndexedLines) {
    TTopoPoint mn, mx;
    fStore.LineBox(fIndexedLines, mn, mx);
    fLineGrid.InsertBox(fIndexedLines, mn, mx);
  }
}

bool TMeshSearch::SegmentCrossesLines(TTopoPoint A, TTopoPoint B) {
  CatchUp();
  TTopoPoint mn, mx;
  SegmentBox(A, B, mn, mx);
  const double t = Tolerance();
  bool crosses = false;
  fLineGrid.Visit({mn.X - t, mn.Y - t}, {mx.X + t, mx.Y + t}, [&](int32_t l) {
    if (fStore.rLines[l].fUse > 0 && fStore.LineCrosses(A, B, mn, mx, l)) crosses = true;
    return !crosses;
  });
  return crosses;
}

bool TMeshSearch::TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  CatchUp();
  const TTopoPoint mn{std::min({A.X, B.X, C.X}), std::min({A.Y, B.Y, C.Y})};
  const TTopoPoint mx{std::max({A.X, B.X, C.X}), std::max({A.Y, B.Y, C.Y})};
  const double t = Tolerance();
  bool held = false;
  fPointGrid.Visit({mn.X - t, mn.Y - t}, {mx.X + t, mx.Y + t}, [&](int32_t p) {
    if (fStore.PointHeld(A, B, C, mn, mx, p)) held = true;
    return !held;
  });
  return held;
}

void TMeshSearch::PointsAt(TTopoPoint place, std::vector<int32_t>& points) {
  CatchUp();
  points.clear();
  const double t = Tolerance();
  fPointGrid.Visit({place.X - t, place.Y - t}, {place.X + t, place.Y + t}, [&](int32_t p) {
    if (SamePoint(fStore.Pt(p), place)) points.push_back(p);
    return true;
  });
  std::sort(points.begin(), points.end());
}

void TMeshSearch::StartPass(const TTopoClass& reference, const std::vector<int32_t>& front) {
  EndPass();
  fInPass = true;
  fReference = &reference;
  fFrontPos.assign(static_cast<size_t>(fStore.rPolygons.Count()), -1);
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
      const int32_t id = static_cast<int32_t>(fRefLines.size());
      fRefLines.push_back({poly, i, l});
      fRefGrid.Insert(id, reference.LineP1(l));
      fRefGrid.Insert(id, reference.LineP2(l));
    }
  }
  fStore.SetObserver(this);
}

void TMeshSearch::EndPass() {
  if (!fInPass) return;
  fInPass = false;
  fStore.SetObserver(nullptr);
  fFrontPos.clear();
  fFrontLines.clear();
  fFrontPoints.clear();
  fFrontPointGrid.Clear();
  fRefLines.clear();
  fRefGrid.Clear();
  fReference = nullptr;
}

void TMeshSearch::ReferenceLinesAt(int32_t F, int32_t L, TTopoPoint place, std::vector<int32_t>& lines) {
  lines.clear();
  if (!fReference) return;
  std::vector<std::pair<int32_t, int32_t>> found;
  const double t = Tolerance();
  fRefGrid.Visit({place.X - t, place.Y - t}, {place.X + t, place.Y + t}, [&](int32_t id) {
    const TRefLine& r = fRefLines[static_cast<size_t>(id)];
    if (r.poly != F || r.line == L) return true;
    if (SamePoint(fReference->LineP1(r.line), place) || SamePoint(fReference->LineP2(r.line), place))
      found.push_back({r.pos, r.line});
    return true;
  });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const auto& f : found) lines.push_back(f.second);
}

void TMeshSearch::FrontLinesAt(TTopoPoint place, int32_t L, std::vector<TLineAtPoint>& result) {
  result.clear();
  std::vector<int32_t> points;
  PointsAt(place, points);
  for (int32_t p : points) {
    auto it = fFrontLines.find(p);
    if (it == fFrontLines.end()) continue;
    for (const TLineAtPoint& e : it->second) {
      if (e.line == L) continue;
      bool dup = false;
      for (const TLineAtPoint& r : result) dup = dup || (r.line == e.line && r.polygon == e.polygon);
      if (!dup) result.push_back(e);
    }
  }
}

bool TMeshSearch::NearestFrontPoint(const std::vector<int32_t>& excluded, double radius, TTopoPoint centre,
                                    TNearbyPoint& nearest) {
  bool any = false;
  int32_t bestOrder = 0, bestPos = 0;
  auto orderOf = [&](int32_t point, int32_t poly, int32_t& order, int32_t& pos) {
    order = FrontPosition(poly);
    pos = fStore.rPolygons[poly].rPointIdList.IndexOf(point);
  };
  fFrontPointGrid.Visit({centre.X - radius, centre.Y - radius}, {centre.X + radius, centre.Y + radius},
                        [&](int32_t p) {
                          auto it = fFrontPoints.find(p);
                          if (it == fFrontPoints.end() || it->second.empty()) return true;
                          const TTopoPoint at = fStore.Pt(p);
                          if (!(centre.X - radius <= at.X && at.X <= centre.X + radius &&
                                centre.Y - radius <= at.Y && at.Y <= centre.Y + radius))
                            return true;
                          for (int32_t e : excluded)
                            if (e == p || SamePoint(fStore.Pt(e), at)) return true;
                          const double d = Distance(at, centre);
                          for (int32_t poly : it->second) {
                            if (!any || d < nearest.distance) {
                              any = true;
                              nearest = {p, d, poly};
                              orderOf(p, poly, bestOrder, bestPos);
                            } else if (d == nearest.distance) {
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

void TMeshSearch::PolyLineAdded(int32_t poly, int32_t line) {
  if (FrontPosition(poly) < 0) return;
  const TTopoLineRec& l = fStore.rLines[line];
  fFrontLines[l.rP1id].push_back({line, poly});
  if (l.rP2id != l.rP1id) fFrontLines[l.rP2id].push_back({line, poly});
}

void TMeshSearch::PolyLineRemoved(int32_t poly, int32_t line) {
  if (FrontPosition(poly) < 0) return;
  const TTopoLineRec& l = fStore.rLines[line];
  for (int32_t p : {l.rP1id, l.rP2id}) {
    auto it = fFrontLines.find(p);
    if (it == fFrontLines.end()) continue;
    auto& v = it->second;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].line == line && v[i].polygon == poly) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    if (l.rP2id == l.rP1id) break;
  }
}

void TMeshSearch::PolyPointAdded(int32_t poly, int32_t point) {
  if (FrontPosition(poly) < 0) return;
  auto& v = fFrontPoints[point];
  if (v.empty()) fFrontPointGrid.Insert(point, fStore.Pt(point));
  v.push_back(poly);
}

void TMeshSearch::PolyPointRemoved(int32_t poly, int32_t point) {
  if (FrontPosition(poly) < 0) return;
  auto it = fFrontPoints.find(point);
  if (it == fFrontPoints.end()) return;
  auto& v = it->second;
  auto at = std::find(v.begin(), v.end(), poly);
  if (at != v.end()) v.erase(at);
  if (v.empty()) fFrontPointGrid.Remove(point, fStore.Pt(point));
}
