// Surfaces whose edges carry new nodes replaced by smaller triangles and
// quadrilaterals through those nodes, the pattern chosen by how many edges
// are divided and where; what named the old surface goes to the pieces as
// for the other cutting patterns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr double kMinAngleDeg = 15;

}  // namespace

bool TDBFeluletObj::SortCuts(int64_t s, std::vector<TCut>& cuts) const {
  for (TCut& c : cuts) {
    const int pos = IndexOfEdge(s, c.Line) - 1;
    if (pos < 0 || !OrderPieces(s, pos, c)) return false;
  }
  std::sort(cuts.begin(), cuts.end(), [](const TCut& a, const TCut& b) { return a.Position < b.Position; });
  for (size_t k = 1; k < cuts.size(); ++k)
    if (cuts[k].Position == cuts[k - 1].Position) return false;
  return true;
}

void TDBFeluletObj::RefineOneEdge(int64_t s, int32_t edge, bool deleteOld, int32_t piece1, int32_t piece2) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  std::vector<TCut> cuts{{{piece1, piece2}, 0, edge}};
  if (n < 3 || !SortCuts(s, cuts)) return;
  const TCut cut = cuts[0];
  const int e = cut.Position;
  auto P = [&](int k) { return r.Corners[(e + k) % n]; };
  auto E = [&](int k) { return r.Edges[(e + k) % n]; };
  auto F = [&](int k) { return (e + k) % n; };
  const int32_t m = cut.Node;
  const int32_t pieces[2] = {cut.Piece[0], cut.Piece[1]};
  newLines_.clear();
  auto fromCorner = [&](int32_t corner) {
    SplitFromCorner(s, corner, deleteOld, pieces, MakeInnerEdge(s, 0, m, corner), edge);
  };
  if (n == 3) {
    fromCorner(P(2));
    return;
  }
  TVector3 pm, p0, p1, o1, o2;
  nodes_->GetCoord(m, pm);
  nodes_->GetCoord(P(0), p0);
  nodes_->GetCoord(P(1), p1);
  nodes_->GetCoord(P(2), o1);
  nodes_->GetCoord(P(3), o2);
  auto angleAt = [](const TVector3& at, const TVector3& a, const TVector3& b) {
    TVector3 u, v;
    VecSub(a, at, u);
    VecSub(b, at, v);
    return RadToDeg(VecAngle(u, v));
  };
  if (angleAt(o1, p1, pm) >= kMinAngleDeg && angleAt(o2, p0, pm) >= kMinAngleDeg) {
    const int32_t l1 = MakeInnerEdge(s, 0, P(2), m), l2 = MakeInnerEdge(s, 0, P(3), m);
    MakePieces(s,
               {{3, {m, P(1), P(2)}, {cut.Piece[1], E(1), l1}, {e, F(1), -1}},
                {3, {m, P(2), P(3)}, {l1, E(2), l2}, {-1, F(2), -1}},
                {3, {m, P(3), P(0)}, {l2, E(3), cut.Piece[0]}, {-1, F(3), e}}},
               {cut}, 1, deleteOld);
    return;
  }
  const double d1 = PointDistance(pm, p0), d2 = PointDistance(pm, p1);
  if (d2 <= 1e-6 || d1 / d2 > 2 || d1 / d2 < 0.5) {
    fromCorner(d2 > d1 ? P(2) : P(3));
    return;
  }
  TVector3 centre;
  GetCentre(s, centre);
  const int32_t x = AddInnerNode(s, centre);
  const int32_t xm = MakeInnerEdge(s, 0, x, m), x1 = MakeInnerEdge(s, 0, x, P(2)), x2 = MakeInnerEdge(s, 0, x, P(3));
  MakePieces(s,
             {{4, {P(0), m, x, P(3)}, {cut.Piece[0], xm, x2, E(3)}, {e, -1, -1, F(3)}},
              {4, {m, P(1), P(2), x}, {cut.Piece[1], E(1), x1, xm}, {e, F(1), -1, -1}},
              {3, {P(2), P(3), x}, {E(2), x2, x1}, {F(2), -1, -1}}},
             {cut}, 2, deleteOld);
}

void TDBFeluletObj::RefineTwoEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&secondPieces)[2],
                                   const int32_t (&firstPieces)[2], int32_t secondEdge) {
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge}};
  if (!SortCuts(s, cuts)) return;
  const int32_t a = cuts[0].Line == firstEdge ? cuts[0].Node : cuts[1].Node;
  const int32_t b = cuts[0].Line == firstEdge ? cuts[1].Node : cuts[0].Node;
  newLines_.clear();
  const int32_t cut = MakeInnerEdge(s, 0, a, b);
  SplitAcross(s, firstEdge, deleteOld, true, secondPieces, firstPieces, cut, secondEdge);
}

void TDBFeluletObj::RefineCorner(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&secondPieces)[2],
                                 const int32_t (&firstPieces)[2], int32_t secondEdge) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  if (n == 3) {
    RefineTwoEdges(s, firstEdge, deleteOld, secondPieces, firstPieces, secondEdge);
    return;
  }
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge}};
  if (n != 4 || !SortCuts(s, cuts)) return;
  // The edge leaving the shared corner P(q) and the one arriving at it.
  int q;
  TCut c1, c2;
  if (cuts[1].Position == cuts[0].Position + 1) {
    q = cuts[1].Position;
    c1 = cuts[1];
    c2 = cuts[0];
  } else if (cuts[0].Position == 0 && cuts[1].Position == 3) {
    q = 0;
    c1 = cuts[0];
    c2 = cuts[1];
  } else {
    return;
  }
  auto P = [&](int k) { return r.Corners[(q + k) % 4]; };
  auto E = [&](int k) { return r.Edges[(q + k) % 4]; };
  auto F = [&](int k) { return (q + k) % 4; };
  TVector3 p, p1, o, m1;
  nodes_->GetCoord(P(0), p);
  nodes_->GetCoord(P(1), p1);
  nodes_->GetCoord(P(2), o);
  nodes_->GetCoord(c1.Node, m1);
  const double along = PointDistance(p, m1), whole = PointDistance(p, p1);
  const double t = along > 0 && whole > 1e-12 ? along / whole : 0;
  const TVector3 at{p.x + t * (o.x - p.x), p.y + t * (o.y - p.y), p.z + t * (o.z - p.z)};
  newLines_.clear();
  const int32_t x = AddInnerNode(s, at);
  const int32_t x1 = MakeInnerEdge(s, 0, x, c1.Node), x2 = MakeInnerEdge(s, 0, x, c2.Node),
                xo = MakeInnerEdge(s, 0, x, P(2));
  MakePieces(s,
             {{4, {P(0), c1.Node, x, c2.Node}, {c1.Piece[0], x1, x2, c2.Piece[1]}, {F(0), -1, -1, F(3)}},
              {4, {c1.Node, P(1), P(2), x}, {c1.Piece[1], E(1), xo, x1}, {F(0), F(1), -1, -1}},
              {4, {P(2), P(3), c2.Node, x}, {E(2), c2.Piece[0], x2, xo}, {F(2), F(3), -1, -1}}},
             {c1, c2}, 0, deleteOld);
}

void TDBFeluletObj::RefineThreeEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&thirdPieces)[2],
                                     const int32_t (&secondPieces)[2], const int32_t (&firstPieces)[2],
                                     int32_t thirdEdge, int32_t secondEdge) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge},
                         {{thirdPieces[0], thirdPieces[1]}, 0, thirdEdge}};
  if (n < 3 || !SortCuts(s, cuts)) return;
  // The run starts after the undivided edge of a quadrilateral.
  int k = 0;
  if (n == 4) {
    int undivided = 0 + 1 + 2 + 3;
    for (const TCut& c : cuts) undivided -= c.Position;
    k = (undivided + 1) % 4;
    std::rotate(cuts.begin(), std::find_if(cuts.begin(), cuts.end(), [k](const TCut& c) { return c.Position == k; }),
                cuts.end());
  }
  const TCut &a = cuts[0], &b = cuts[1], &c = cuts[2];
  auto P = [&](int j) { return r.Corners[(k + j) % n]; };
  auto E = [&](int j) { return r.Edges[(k + j) % n]; };
  auto F = [&](int j) { return (k + j) % n; };
  newLines_.clear();
  const int32_t ba = MakeInnerEdge(s, 0, b.Node, a.Node), cb = MakeInnerEdge(s, 0, c.Node, b.Node),
                ac = MakeInnerEdge(s, 0, a.Node, c.Node);
  std::vector<TPiece> pieces{
      {3, {a.Node, P(1), b.Node}, {a.Piece[1], b.Piece[0], ba}, {F(0), F(1), -1}},
      {3, {b.Node, P(2), c.Node}, {b.Piece[1], c.Piece[0], cb}, {F(1), F(2), -1}},
  };
  if (n == 3)
    pieces.push_back({3, {c.Node, P(0), a.Node}, {c.Piece[1], a.Piece[0], ac}, {F(2), F(0), -1}});
  else
    pieces.push_back({4, {c.Node, P(3), P(0), a.Node}, {c.Piece[1], E(3), a.Piece[0], ac}, {F(2), F(3), F(0), -1}});
  pieces.push_back({3, {a.Node, b.Node, c.Node}, {ba, cb, ac}, {-1, -1, -1}});
  MakePieces(s, pieces, cuts, 3, deleteOld);
}

void TDBFeluletObj::RefineFourEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&fourthPieces)[2],
                                    const int32_t (&thirdPieces)[2], const int32_t (&secondPieces)[2],
                                    const int32_t (&firstPieces)[2], int32_t fourthEdge, int32_t thirdEdge,
                                    int32_t secondEdge) {
  const TSurfaceRec r = Surface(s);
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge},
                         {{thirdPieces[0], thirdPieces[1]}, 0, thirdEdge},
                         {{fourthPieces[0], fourthPieces[1]}, 0, fourthEdge}};
  if (CornersOf(r) != 4 || !SortCuts(s, cuts)) return;
  TVector3 at{}, m;
  for (const TCut& c : cuts) {
    nodes_->GetCoord(c.Node, m);
    VecAdd(at, m, at);
  }
  VecScale(at, at, 0.25);
  newLines_.clear();
  const int32_t x = AddInnerNode(s, at);
  int32_t spoke[4];
  for (int k = 0; k < 4; ++k) spoke[k] = MakeInnerEdge(s, 0, x, cuts[size_t(k)].Node);
  std::vector<TPiece> pieces;
  for (int k = 0; k < 4; ++k) {
    const TCut &c = cuts[size_t(k)], &d = cuts[size_t((k + 1) % 4)];
    pieces.push_back({4, {c.Node, r.Corners[(k + 1) % 4], d.Node, x},
                      {c.Piece[1], d.Piece[0], spoke[(k + 1) % 4], spoke[k]}, {k, (k + 1) % 4, -1, -1}});
  }
  MakePieces(s, pieces, cuts, 0, deleteOld);
}

void TDBFeluletObj::RefineTriangleToQuads(int64_t s, int32_t firstEdge, bool deleteOld,
                                          const int32_t (&thirdPieces)[2], const int32_t (&secondPieces)[2],
                                          const int32_t (&firstPieces)[2], int32_t thirdEdge, int32_t secondEdge) {
  const TSurfaceRec r = Surface(s);
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge},
                         {{thirdPieces[0], thirdPieces[1]}, 0, thirdEdge}};
  // A quadrilateral has no pattern here: it is left as it is.
  if (CornersOf(r) != 3 || !SortCuts(s, cuts)) return;
  TVector3 centre;
  GetCentre(s, centre);
  newLines_.clear();
  const int32_t x = AddInnerNode(s, centre);
  int32_t spoke[3];
  for (int k = 0; k < 3; ++k) spoke[k] = MakeInnerEdge(s, 0, x, cuts[size_t(k)].Node);
  const TCut &c1 = cuts[0], &c2 = cuts[1], &c3 = cuts[2];
  MakePieces(s,
             {{4, {r.Corners[0], c1.Node, x, c3.Node}, {c1.Piece[0], spoke[0], spoke[2], c3.Piece[1]}, {0, -1, -1, 2}},
              {4, {c1.Node, r.Corners[1], c2.Node, x}, {c1.Piece[1], c2.Piece[0], spoke[1], spoke[0]}, {0, 1, -1, -1}},
              {4, {c2.Node, r.Corners[2], c3.Node, x}, {c2.Piece[1], c3.Piece[0], spoke[2], spoke[1]}, {1, 2, -1, -1}}},
             cuts, 0, deleteOld);
  database_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements} | kModelChanged);
}
