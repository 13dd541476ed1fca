// Surfaces whose edges carry new nodes replaced by smaller triangles and
// quadrilaterals through those nodes, the pattern chosen by how many edges
// are divided and where; what named the old surface goes to the pieces as
// for the other cutting patterns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Smallest angle, in degrees, that RefineOneEdge accepts at the two far corners of a quadrilateral
// before it fans three triangles out from the new node.
constexpr double kMinAngleDeg = 15;

}  // namespace

// Brings the cuts into the order of the surface's edges and refuses a line that is not an edge of
// s, pieces that OrderPieces rejects, and two cuts on one edge. Callers pass Node as 0 and may
// read Node, Position and the order of Piece only after a true result. After false the cuts may be
// partly changed and must be dropped.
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
  // A copy, not a reference: the corners and edges are still read while pieces are being made, and
  // the old surface may be deleted on the way.
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  std::vector<TCut> cuts{{{piece1, piece2}, 0, edge}};
  if (n < 3 || !SortCuts(s, cuts)) return;
  const TCut cut = cuts[0];
  const int e = cut.Position;
  // P, E and F renumber corners, edges and edge positions so that the divided edge becomes edge 0,
  // running from P(0) to P(1). With e = 2 in a quadrilateral, P(0) is Corners[2], P(1) is
  // Corners[3] and P(2) is Corners[0]. One set of patterns then serves whichever edge is cut.
  auto P = [&](int k) { return r.Corners[(e + k) % n]; };
  auto E = [&](int k) { return r.Edges[(e + k) % n]; };
  auto F = [&](int k) { return (e + k) % n; };
  const int32_t m = cut.Node;
  const int32_t pieces[2] = {cut.Piece[0], cut.Piece[1]};
  // Emptied before the first inner edge is made, so that no line of a surface refined earlier
  // remains in the list.
  newLines_.clear();
  auto fromCorner = [&](int32_t corner) {
    SplitFromCorner(s, corner, deleteOld, pieces, MakeInnerEdge(s, 0, m, corner), edge);
  };
  if (n == 3) {
    // In a triangle the corner opposite the divided edge is the one place to cut to, giving two
    // triangles.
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
  // First choice for a quadrilateral: three triangles meeting at m. The angles measured are those
  // the two outer triangles get at the far corners; if either is under the limit, that triangle
  // would be a sliver and another pattern is taken.
  if (angleAt(o1, p1, pm) >= kMinAngleDeg && angleAt(o2, p0, pm) >= kMinAngleDeg) {
    const int32_t l1 = MakeInnerEdge(s, 0, P(2), m), l2 = MakeInnerEdge(s, 0, P(3), m);
    // A piece lists its corner count, its corners, its edges and, for each edge, the position of
    // the old edge it lies on, or -1 for an inner one. Edge i of a piece runs from its corner i to
    // the next, so the lists must be kept in step. Here {m, P(1), P(2)} has the half edge m-P(1),
    // the whole edge E(1) and the inner line l1 back to m.
    MakePieces(s,
               {{3, {m, P(1), P(2)}, {cut.Piece[1], E(1), l1}, {e, F(1), -1}},
                {3, {m, P(2), P(3)}, {l1, E(2), l2}, {-1, F(2), -1}},
                {3, {m, P(3), P(0)}, {l2, E(3), cut.Piece[0]}, {-1, F(3), e}}},
               {cut}, 1, deleteOld);
    return;
  }
  const double d1 = PointDistance(pm, p0), d2 = PointDistance(pm, p1);
  // The test of d2 comes first so that the ratio is not formed with a zero divisor. When m is far
  // off the middle, one cut to a far corner is made, chosen so that the triangle takes the longer
  // half: d1 = 1 and d2 = 3 give 0.33, and the cut to P(2) leaves triangle m, P(1), P(2) beside a
  // quadrilateral.
  if (d2 <= 1e-6 || d1 / d2 > 2 || d1 / d2 < 0.5) {
    fromCorner(d2 > d1 ? P(2) : P(3));
    return;
  }
  // With m near the middle and sharp far corners, an inner node at the centre gives two
  // quadrilaterals beside the divided edge and a triangle on the opposite one. The pieces list
  // their corners in the same sense as the old surface.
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

// Joins the nodes of two divided edges by one line and splits the surface along it. The arguments
// put secondPieces before firstPieces, and the arrays have the same type, so a swap compiles
// without a word.
void TDBFeluletObj::RefineTwoEdges(int64_t s, int32_t firstEdge, bool deleteOld, const int32_t (&secondPieces)[2],
                                   const int32_t (&firstPieces)[2], int32_t secondEdge) {
  std::vector<TCut> cuts{{{firstPieces[0], firstPieces[1]}, 0, firstEdge},
                         {{secondPieces[0], secondPieces[1]}, 0, secondEdge}};
  if (!SortCuts(s, cuts)) return;
  // SortCuts may have exchanged the two cuts, so the nodes are matched to their edges by line
  // number. The sorted cuts serve just to check the input and find the nodes; SplitAcross gets the
  // pieces as the caller gave them.
  const int32_t a = cuts[0].Line == firstEdge ? cuts[0].Node : cuts[1].Node;
  const int32_t b = cuts[0].Line == firstEdge ? cuts[1].Node : cuts[0].Node;
  newLines_.clear();
  const int32_t cut = MakeInnerEdge(s, 0, a, b);
  SplitAcross(s, firstEdge, deleteOld, true, secondPieces, firstPieces, cut, secondEdge);
}

// Cuts a quadrilateral with two neighbouring edges divided into three quadrilaterals round an
// inner node. A triangle is passed on to RefineTwoEdges, and a quadrilateral whose divided edges
// lie opposite each other is left unchanged.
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
  // Edge i ends at corner i + 1, so cuts at positions 1 and 2 share corner 2. Positions 0 and 3
  // are neighbours too, but sorting puts them apart, so their shared corner 0 needs a case of its
  // own. Positions 0 and 2, or 1 and 3, have no shared corner.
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
  // The inner node goes on the diagonal from the shared corner to the opposite one, at the
  // fraction at which c1 divides its edge: a node 1 along an edge of length 4 puts it a quarter of
  // the way. The fraction on c2's edge plays no part. A zero length gives t = 0 rather than a
  // division by zero.
  const double t = along > 0 && whole > 1e-12 ? along / whole : 0;
  const TVector3 at{p.x + t * (o.x - p.x), p.y + t * (o.y - p.y), p.z + t * (o.z - p.z)};
  newLines_.clear();
  const int32_t x = AddInnerNode(s, at);
  const int32_t x1 = MakeInnerEdge(s, 0, x, c1.Node), x2 = MakeInnerEdge(s, 0, x, c2.Node),
                xo = MakeInnerEdge(s, 0, x, P(2));
  // The arriving edge ends at P(0), so its second piece touches the shared corner, while the
  // leaving edge touches it with its first piece. That is why the first quadrilateral takes
  // c1.Piece[0] but c2.Piece[1].
  MakePieces(s,
             {{4, {P(0), c1.Node, x, c2.Node}, {c1.Piece[0], x1, x2, c2.Piece[1]}, {F(0), -1, -1, F(3)}},
              {4, {c1.Node, P(1), P(2), x}, {c1.Piece[1], E(1), xo, x1}, {F(0), F(1), -1, -1}},
              {4, {P(2), P(3), c2.Node, x}, {E(2), c2.Piece[0], x2, xo}, {F(2), F(3), -1, -1}}},
             {c1, c2}, 0, deleteOld);
}

// Cuts off the corners between neighbouring divided edges and leaves a triangle in the middle that
// joins the three new nodes. A divided triangle becomes four triangles; a quadrilateral becomes
// three triangles and one quadrilateral, which lies along the undivided edge.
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
    // The four positions add up to 6, so taking away the divided ones leaves the undivided one.
    // Cuts at 0, 1 and 3 leave 2, so k = 3 and the cuts are rotated to 3, 0, 1. They then follow
    // one another round the surface, and E(3) below is the undivided edge.
    int undivided = 0 + 1 + 2 + 3;
    for (const TCut& c : cuts) undivided -= c.Position;
    k = (undivided + 1) % 4;
    std::rotate(cuts.begin(), std::find_if(cuts.begin(), cuts.end(), [k](const TCut& c) { return c.Position == k; }),
                cuts.end());
  }
  // Bound after the rotation, since rotating moves the cuts within the vector and the references
  // would otherwise name other cuts.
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
  // The middle triangle touches no old edge, hence three times -1.
  pieces.push_back({3, {a.Node, b.Node, c.Node}, {ba, cb, ac}, {-1, -1, -1}});
  MakePieces(s, pieces, cuts, 3, deleteOld);
}

// Makes four quadrilaterals round an inner node. RefineEachFourEdges does the same for many
// surfaces at once and repeats this geometry and piece order, so a change here has to be made
// there as well.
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
  // The inner node is the mean of the four cut nodes, not the centre of the corners, so it follows
  // cuts that lie off the middle.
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
  // Four distinct cuts on four edges mean that cut k lies on edge k once sorted, so k also serves
  // as the corner index. Piece k goes from cut k round corner k + 1 to the next cut; for k = 3 the
  // remainder brings it back to corner 0 and cut 0.
  for (int k = 0; k < 4; ++k) {
    const TCut &c = cuts[size_t(k)], &d = cuts[size_t((k + 1) % 4)];
    pieces.push_back({4, {c.Node, r.Corners[(k + 1) % 4], d.Node, x},
                      {c.Piece[1], d.Piece[0], spoke[(k + 1) % 4], spoke[k]}, {k, (k + 1) % 4, -1, -1}});
  }
  MakePieces(s, pieces, cuts, 0, deleteOld);
}

// Does for a whole run what RefineFourEdges does for one surface, in stages: check the input, add
// all inner nodes, add all spokes, set their attributes, append all pieces, then hand over surface
// by surface. The stages must keep this order, as each uses record numbers from the one before.
// There is no deleteOld here.
void TDBFeluletObj::RefineEachFourEdges(const std::vector<TFourEdgeCut>& quads) {
  TKorvDataBase& db = *database_;
  TDBVonalObj& lines = db.Lines();
  // What RefineFourEdges works out for each quadrilateral before it adds
  // anything, its cuts in the order of its edges. The corners are nodes
  // from before the run, which no inner edge of the run ends at: the
  // freedom mask read here is the one each call would read.
  struct TQuad {
    int64_t S = 0;
    TVector3 At{};
    uint8_t Mask = 0;
    int32_t Node = 0;
    int32_t CutNode[4] = {}, CutPiece[4][2] = {}, CutLine[4] = {};
    int32_t Spokes[4] = {};
    bool NewSpoke[4] = {};
  };
  // The cuts of one quadrilateral as the calls take them, reused.
  std::vector<TCut> cuts(4);
  auto toCuts = [&](const TQuad& u) {
    for (int k = 0; k < 4; ++k) {
      TCut& c = cuts[size_t(k)];
      c.Piece.assign({u.CutPiece[k][0], u.CutPiece[k][1]});
      c.Node = u.CutNode[k];
      c.Line = u.CutLine[k];
      c.Position = k;
    }
  };
  std::vector<TQuad> run;
  run.reserve(quads.size());
  for (const TFourEdgeCut& q : quads) {
    for (int k = 0; k < 4; ++k) {
      TCut& c = cuts[size_t(k)];
      c.Piece.assign({q.Pieces[k][0], q.Pieces[k][1]});
      c.Node = 0;
      c.Line = q.Edges[k];
      c.Position = 0;
    }
    // A surface that does not fit is passed over and the rest of the run goes on. Since this comes
    // before run grows, the later stages see accepted quadrilaterals only.
    if (CornersOf(Surface(q.Surface)) != 4 || !SortCuts(q.Surface, cuts)) continue;
    TQuad& u = run.emplace_back();
    u.S = q.Surface;
    TVector3 m;
    for (int k = 0; k < 4; ++k) {
      const TCut& c = cuts[size_t(k)];
      u.CutNode[k] = c.Node;
      u.CutPiece[k][0] = c.Piece[0];
      u.CutPiece[k][1] = c.Piece[1];
      u.CutLine[k] = c.Line;
      nodes_->GetCoord(c.Node, m);
      VecAdd(u.At, m, u.At);
    }
    VecScale(u.At, u.At, 0.25);
    u.Mask = CommonDofMask(u.S);
  }
  if (run.empty()) return;
  // Read before the first node is added, so that the span given to NamingIndexKept covers the
  // nodes and lines added by the run.
  const uint64_t before = db.ChangeSerial();
  for (TQuad& u : run) {
    u.Node = int32_t(nodes_->AddNode(u.At, u.Mask, true, 0));
    nodes_->Flags().SetFlags(u.Node, kFlagsSelected);
  }
  // The spokes from each inner node to its cut nodes, in the cuts' order;
  // a cut node met twice takes the spoke made to it first, as the search
  // among the lines made since the inner node would find it.
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  // The callback hands over one line per call, so the place reached, quadrilateral next and spoke
  // k, has to live outside it. The next call goes on from there, and false ends the run.
  size_t next = 0;
  int k = 0;
  lines.AddLines([&](TDBVonalObj::TNewLine& l) {
    for (; next < run.size(); ++next, k = 0)
      for (TQuad& u = run[next]; k < 4;) {
        const int32_t c = u.CutNode[k];
        // Finds the first spoke to the same node. With cut nodes 5, 7, 5, 9 the search for k = 2
        // stops at 0, so spoke 2 reuses spoke 0 and no line is added. The loop needs no bound, as
        // it stops at k at the latest.
        int first = 0;
        while (u.CutNode[first] != c) ++first;
        if (first < k) {
          u.Spokes[k++] = u.Spokes[first];
          continue;
        }
        // The number the new line is about to get. This relies on AddLines having counted the
        // previous line before it asks for the next; otherwise two spokes would get one number.
        u.Spokes[k] = int32_t(lines.Count() + 1);
        u.NewSpoke[k++] = true;
        l.Nodes = {std::min(u.Node, c), std::max(u.Node, c)};
        l.Kind = lkPlain;
        l.MeshLine = false;
        l.Fp = fp;
        l.Attr = attr;
        return true;
      }
    return false;
  });
  // Each spoke made an element edge with the element's mask, as
  // MakeInnerEdge makes it.
  for (const TQuad& u : run)
    for (int j = 0; j < 4; ++j) {
      const int32_t line = u.Spokes[j];
      // Only a line made in this run is given the selection flags; a reused spoke already got them
      // at its first place.
      if (u.NewSpoke[j]) lines.Flags().SetFlags(line, kFlagsSelected);
      // A rib keeps its kind and flags. Other lines lose the older edge flags before the new kind
      // is set.
      if (lines.GetKind(line) != lkRib) {
        lines.Flags().ClearFlags(line, kLineElementEdge | kLinePlainEdge);
        lines.SetKind(line, lkElementEdge);
      }
      // A zero mask leaves the line and its end nodes as they are.
      if (u.Mask == 0) continue;
      lines.FpAttrs().Records()[line - 1].DofMask = u.Mask;
      const TLineNodeRec& ends = lines.Line(line);
      for (const int32_t node : {ends.N1, ends.N2}) {
        // The attributes are read first so that the fields beside the mask survive the write. A
        // cut node shared by two quadrilaterals ends up with the mask of the later one in the run.
        TNodeAttrRec a{};
        nodes_->GetAttr(node, a);
        a.DofMask = u.Mask;
        nodes_->PutAttr(node, a);
      }
    }
  db.Changed({ckLineElements, ckLineFlags});
  NamingIndexKept(before);
  // Piece j of a quadrilateral: from its cut j round its corner j + 1.
  auto pieceOf = [&](const TQuad& u, int j) {
    const TSurfaceRec& r = Surface(u.S);
    const int e = (j + 1) % 4;
    return TPiece{4, {u.CutNode[j], r.Corners[e], u.CutNode[e], u.Node},
                  {u.CutPiece[j][1], u.CutPiece[e][0], u.Spokes[e], u.Spokes[j]}, {j, e, -1, -1}};
  };
  // The pieces of every quadrilateral appended together, four each.
  const int64_t firstAppended = Count() + 1;
  size_t quad = 0;
  int piece = 0;
  AddSurfaces([&](TSurfaceRec& r) {
    // As with the spokes, quad and piece carry the place from call to call. The step to the next
    // quadrilateral comes before the end test, so the call after the last piece finds quad at the
    // end and returns false.
    if (piece == 4) {
      piece = 0;
      ++quad;
    }
    if (quad == run.size()) return false;
    r = PieceRecord(Surface(run[quad].S), pieceOf(run[quad], piece++));
    return true;
  });
  // Then, quadrilateral by quadrilateral, what each cut does after its
  // appends: the inner node into the parts of the element, the properties
  // of the pieces and what named the element.
  std::vector<TPiece> pieces(4);
  std::vector<int32_t> made(4);
  for (size_t q = 0; q < run.size(); ++q) {
    const TQuad& u = run[q];
    TNamingIndex* index = NamingIndexForUse();
    AddToPartsOf(u.S, u.Node);
    // Relies on the pieces lying in run order, four to a quadrilateral. With 100 surfaces before
    // the run, the quadrilateral q = 2 has pieces 109 to 112. Deleting or adding surfaces within
    // this loop would shift these numbers.
    const int64_t firstPiece = firstAppended + int64_t(4 * q);
    CopyPropertiesToEach(u.S, firstPiece, 4);
    for (int j = 0; j < 4; ++j) {
      made[size_t(j)] = int32_t(firstPiece + j);
      pieces[size_t(j)] = pieceOf(u, j);
    }
    toCuts(u);
    // Set by hand, since the spokes did not pass through MakeInnerEdge. It must hold the spokes of
    // this quadrilateral before the handover and not those of the one before.
    newLines_.assign(u.Spokes, u.Spokes + 4);
    HandOverToPieces(u.S, Surface(u.S), pieces, cuts, 0, false, index, made);
  }
}

// Makes three quadrilaterals, one round each corner, meeting at an inner node placed at the
// surface's centre. All three edges must be divided: SortCuts refuses a line that is no edge or is
// given twice.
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
  // Piece by piece, the corner's two half edges are the end of the arriving edge and the start of
  // the leaving one. At corner 0 these are c3.Piece[1] and c1.Piece[0], on old edges 2 and 0.
  MakePieces(s,
             {{4, {r.Corners[0], c1.Node, x, c3.Node}, {c1.Piece[0], spoke[0], spoke[2], c3.Piece[1]}, {0, -1, -1, 2}},
              {4, {c1.Node, r.Corners[1], c2.Node, x}, {c1.Piece[1], c2.Piece[0], spoke[1], spoke[0]}, {0, 1, -1, -1}},
              {4, {c2.Node, r.Corners[2], c3.Node, x}, {c2.Piece[1], c3.Piece[0], spoke[2], spoke[1]}, {1, 2, -1, -1}}},
             cuts, 0, deleteOld);
  database_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements} | kModelChanged);
}

// Cuts a triangle into k strips by joining matching nodes of two edges that are divided into k
// parts each. The strips are quadrilaterals except the last, a triangle at the corner the two
// edges share. The lines and pieces are left in refinedLines_ and refinedSurfaces_, while
// newLines_ and newSurfaces_ get back what they held.
void TDBFeluletObj::RefineStrips(int64_t s, int32_t k, bool deleteOld, int32_t secondPiece, int32_t secondNode,
                                 int32_t firstPiece, int32_t firstNode, int32_t secondEdge, int32_t firstEdge) {
  const TSurfaceRec old = Surface(s);
  // Strips are cut across the corner of a triangle only; a quadrilateral is left as it is.
  if (CornersOf(old) != 3 || k < 2) return;
  const int pa = IndexOfEdge(s, firstEdge) - 1, pb = IndexOfEdge(s, secondEdge) - 1;
  if (pa < 0 || pb < 0 || pa == pb) return;
  // Edge c leaves the shared corner C, edge c - 1 arrives at it.
  const int c = pb == (pa + 1) % 3 ? pb : pa;
  auto P = [&](int j) { return old.Corners[(c + j) % 3]; };
  auto E = [&](int j) { return old.Edges[(c + j) % 3]; };
  auto F = [&](int j) { return (c + j) % 3; };
  const bool firstIsA = pa == c;
  const int32_t pieceA = firstIsA ? firstPiece : secondPiece, nodeA = firstIsA ? firstNode : secondNode;
  const int32_t pieceB = firstIsA ? secondPiece : firstPiece, nodeB = firstIsA ? secondNode : firstNode;
  const int32_t C = P(0);
  // Node t (1..k-1) and piece t (1..k) of an edge, counted from its far end.
  auto nodeFromFar = [&](int32_t far, int32_t first, int t) { return far < C ? first + t - 1 : first + (k - 1) - t; };
  auto pieceFromFar = [&](int32_t far, int32_t first, int t) { return far < C ? first + t - 1 : first + k - t; };
  const int32_t farA = P(1), farB = P(2);
  TCut cutA{{}, 0, E(0), F(0)}, cutB{{}, 0, E(2), F(2)};
  for (int t = 1; t <= k; ++t) {
    cutA.Piece.push_back(pieceFromFar(farA, pieceA, t));
    cutB.Piece.push_back(pieceFromFar(farB, pieceB, t));
  }
  const std::vector<int32_t> savedLines = newLines_;
  newLines_.clear();
  // Slot 0 stays unused so that joins[i] matches node i on both edges; that is why the copy into
  // refinedLines_ starts at the second element.
  std::vector<int32_t> joins(size_t(k), 0);  // joins[i]: the i-th joining line from the far edge
  for (int i = 1; i < k; ++i)
    joins[size_t(i)] = MakeInnerEdge(s, 0, nodeFromFar(farA, nodeA, i), nodeFromFar(farB, nodeB, i));
  auto nA = [&](int i) { return nodeFromFar(farA, nodeA, i); };
  auto nB = [&](int i) { return nodeFromFar(farB, nodeB, i); };
  std::vector<TPiece> pieces;
  pieces.push_back({4, {P(1), P(2), nB(1), nA(1)}, {E(1), cutB.Piece[0], joins[1], cutA.Piece[0]}, {F(1), F(2), -1, F(0)}});
  // With k = 2 this loop does nothing, and one quadrilateral and one triangle remain. With k = 4
  // it adds two strips between the first quadrilateral and the triangle at C.
  for (int i = 1; i + 1 < k; ++i)
    pieces.push_back({4, {nA(i), nB(i), nB(i + 1), nA(i + 1)},
                      {joins[size_t(i)], cutB.Piece[size_t(i)], joins[size_t(i + 1)], cutA.Piece[size_t(i)]},
                      {-1, F(2), -1, F(0)}});
  pieces.push_back({3, {nA(k - 1), nB(k - 1), C},
                    {joins[size_t(k - 1)], cutB.Piece[size_t(k - 1)], cutA.Piece[size_t(k - 1)]}, {-1, F(2), F(0)}});
  refinedLines_.assign(joins.begin() + 1, joins.end());
  newLines_ = refinedLines_;
  const std::vector<int32_t> savedSurfaces = newSurfaces_;
  MakePieces(s, pieces, {cutA, cutB}, int(pieces.size()) - 1, deleteOld);
  refinedSurfaces_ = newSurfaces_;
  newSurfaces_ = savedSurfaces;
  newLines_ = savedLines;
  database_->Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements} | kModelChanged);
}

// Divides a quadrilateral into r rows of n cells. Edges 0 and 2 carry n parts, edges 1 and 3 carry
// r parts, and the dividing nodes and lines of the outline are expected to exist. firstPieces and
// firstNodes run from the last edge to the first, hence the index 3 - e.
void TDBFeluletObj::RefineGrid(int64_t s, int32_t n, bool deleteOld, const int32_t (&firstPieces)[4],
                               const int32_t (&firstNodes)[4], int32_t r) {
  TKorvDataBase& db = *database_;
  const TSurfaceRec old = Surface(s);
  if (CornersOf(old) != 4 || n < 1 || r < 1) return;
  const int32_t P[4] = {old.Corners[0], old.Corners[1], old.Corners[2], old.Corners[3]};
  auto parts = [&](int e) { return e % 2 == 0 ? n : r; };
  // Edge e (0-based) runs from P[e]; its arguments come in the order of edges 4, 3, 2, 1.
  auto division = [&](int e, int t) {
    const int32_t first = firstNodes[3 - e];
    return P[e] < P[(e + 1) % 4] ? first + t - 1 : first + (parts(e) - t) - 1;
  };
  TDBCspObj& nodes = *nodes_;
  const uint8_t mask = CommonDofMask(s);
  // Taken before any node is added: the numbers of the inner nodes and their count are both worked
  // out from it.
  const int32_t firstInner = int32_t(nodes.Count() + 1);
  // With a single row or column no grid point lies inside the outline.
  if (n > 1 && r > 1) {
    TVector3 p[4];
    for (int k = 0; k < 4; ++k) nodes.GetCoord(P[k], p[k]);
    for (int row = 1; row < r; ++row) {
      // Points a and b lie at the same fraction of edges 3 and 1, and the row's nodes are spaced
      // evenly between them. Rows go from edge 0 towards edge 2, and this order of adding is what
      // node() below counts on.
      const double f = double(row) / r;
      const TVector3 a{p[0].x + f * (p[3].x - p[0].x), p[0].y + f * (p[3].y - p[0].y), p[0].z + f * (p[3].z - p[0].z)};
      const TVector3 b{p[1].x + f * (p[2].x - p[1].x), p[1].y + f * (p[2].y - p[1].y), p[1].z + f * (p[2].z - p[1].z)};
      for (int t = 1; t < n; ++t) {
        const double g = double(t) / n;
        const int64_t node = nodes.AddNode({a.x + g * (b.x - a.x), a.y + g * (b.y - a.y), a.z + g * (b.z - a.z)}, mask,
                                           true, 0);
        nodes.Flags().SetFlags(node, kFlagsSelected);
      }
    }
  }
  const int32_t innerCount = int32_t(nodes.Count() + 1 - firstInner);
  // Number of grid point (i, j), with rows i from 1 to r + 1 and columns j from 1 to n + 1.
  // Corners are sorted out first because division() cannot name them. Edges 2 and 3 run against
  // the grid, so their count is reversed. For n = 3 an inner row holds two nodes, so point (3, 2)
  // is firstInner + 2.
  auto node = [&](int i, int j) -> int32_t {
    if (i == 1 && j == 1) return P[0];
    if (i == 1 && j == n + 1) return P[1];
    if (i == r + 1 && j == n + 1) return P[2];
    if (i == r + 1 && j == 1) return P[3];
    if (i == 1) return division(0, j - 1);
    if (j == n + 1) return division(1, i - 1);
    if (i == r + 1) return division(2, n + 1 - j);
    if (j == 1) return division(3, r + 1 - i);
    return firstInner + (j - 2) + (i - 2) * (n - 1);
  };
  TDBVonalObj& lines = db.Lines();
  refinedLines_.clear();
  auto side = [&](int32_t a, int32_t b) {
    // Neighbouring cells ask for the same side, and cells at the border ask for pieces of the old
    // edges. Looking first keeps such a side a single line, and just the lines made here enter
    // refinedLines_.
    const int32_t found = LineBetween(a, b);
    if (found > 0) return found;
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    fp.DofMask = mask;
    const int32_t l = int32_t(lines.AddLine({std::min(a, b), std::max(a, b)}, lkPlain, false, fp, attr));
    lines.Flags().SetFlags(l, kFlagsSelected);
    lines.Flags().ClearFlags(l, kLineElementEdge | kLinePlainEdge);
    lines.SetKind(l, lkElementEdge);
    refinedLines_.push_back(l);
    return l;
  };
  std::vector<TPiece> cells;
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= n; ++j) {
      const int32_t a = node(i, j), b = node(i, j + 1), c = node(i + 1, j + 1), d = node(i + 1, j);
      // The sides in a braced list are evaluated from left to right, so the numbering of new lines
      // is fixed. A cell may lie on several old edges: with r = 1 it touches both edge 0 and edge
      // 2.
      cells.push_back({4, {a, b, c, d}, {side(a, b), side(b, c), side(c, d), side(d, a)},
                       {i == 1 ? 0 : -1, j == n ? 1 : -1, i == r ? 2 : -1, j == 1 ? 3 : -1}});
    }
  std::vector<TCut> cuts;
  for (int e = 0; e < 4; ++e) {
    // An edge in one part was not divided, so it has no cut; its line serves directly as a side of
    // the border cell.
    if (parts(e) < 2) continue;
    TCut cut{{}, 0, old.Edges[e], e};
    for (int t = 0; t < parts(e); ++t) cut.Piece.push_back(firstPieces[3 - e] + t);
    cuts.push_back(cut);
  }
  // Parts that hold the surface get the nodes and lines as ranges; the
  // surfaces come with the carry-over.
  TDBReszletObj& partTable = db.Parts();
  for (int64_t p = 1; p <= partTable.Count(); ++p) {
    TReszletAdatA members;
    partTable.GetMembers(p, members);
    if (std::none_of(members.begin(), members.end(),
                     [s](const TReszletAdat& m) { return m.Kind == pmSurface && m.Index == s; }))
      continue;
    if (innerCount > 0) partTable.AddMemberRange(p, innerCount, firstInner, pmNode);
    // The lines are given as a range from the first one, which requires that their numbers follow
    // on without a gap. Nothing else may add lines while the cells are built.
    if (!refinedLines_.empty()) partTable.AddMemberRange(p, int32_t(refinedLines_.size()), refinedLines_[0], pmLine);
  }
  const std::vector<int32_t> savedLines = newLines_, savedSurfaces = newSurfaces_;
  // The parts were given the lines above, so MakePieces runs with an empty list, unlike in
  // RefineStrips. The pieces made go to refinedSurfaces_, and both working lists are put back for
  // the caller.
  newLines_.clear();
  MakePieces(s, cells, cuts, 0, deleteOld);
  refinedSurfaces_ = newSurfaces_;
  newSurfaces_ = savedSurfaces;
  newLines_ = savedLines;
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports} | kModelChanged);
}

namespace {

// Node t (1 .. parts - 1) of an edge from corner a to corner b, its nodes
// numbered on from first starting at corner start.
int32_t EdgeNode(int32_t a, int32_t b, int32_t first, int32_t parts, int32_t t, int32_t start) {
  if (t <= 0) return a;
  if (t >= parts) return b;
  return a == start ? first + t - 1 : first + (parts - t) - 1;
}

}  // namespace

// Returns the line between two nodes, making it as an element edge with the given mask if there is
// none. A line found is returned unchanged and not listed, so refinedLines_ holds new lines alone,
// provided the caller cleared it first.
int32_t TDBFeluletObj::GridSide(int32_t a, int32_t b, uint8_t mask) {
  const int32_t found = LineBetween(a, b);
  if (found > 0) return found;
  TDBVonalObj& lines = database_->Lines();
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  fp.DofMask = mask;
  const int32_t l = int32_t(lines.AddLine({std::min(a, b), std::max(a, b)}, lkPlain, false, fp, attr));
  lines.Flags().SetFlags(l, kFlagsSelected);
  lines.Flags().ClearFlags(l, kLineElementEdge | kLinePlainEdge);
  lines.SetKind(l, lkElementEdge);
  refinedLines_.push_back(l);
  return l;
}

// Shared last step of RefineTriangleGrid and RefineFanAtCentre: enters the inner nodes and new
// lines in the parts that hold s, then makes the pieces. All nodes from firstInner to the end of
// the table are taken as inner nodes of s, so no other node may be added in between.
void TDBFeluletObj::FinishRefinement(int64_t s, const std::vector<TPiece>& pieces, std::vector<TCut>& cuts,
                                     int32_t firstInner, int fallback, bool deleteOld) {
  TKorvDataBase& db = *database_;
  const int32_t innerCount = int32_t(nodes_->Count() + 1 - firstInner);
  TDBReszletObj& partTable = db.Parts();
  for (int64_t p = 1; p <= partTable.Count(); ++p) {
    TReszletAdatA members;
    partTable.GetMembers(p, members);
    if (std::none_of(members.begin(), members.end(),
                     [s](const TReszletAdat& m) { return m.Kind == pmSurface && m.Index == s; }))
      continue;
    if (innerCount > 0) partTable.AddMemberRange(p, innerCount, firstInner, pmNode);
    // Passed as a list of numbers, so the new lines need not follow one another.
    if (!refinedLines_.empty()) partTable.AddMembers(p, int32_t(refinedLines_.size()), refinedLines_.data(), pmLine);
  }
  const std::vector<int32_t> savedLines = newLines_, savedSurfaces = newSurfaces_;
  newLines_.clear();
  MakePieces(s, pieces, cuts, fallback, deleteOld);
  refinedSurfaces_ = newSurfaces_;
  newSurfaces_ = savedSurfaces;
  newLines_ = savedLines;
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports} | kModelChanged);
}

// Divides a triangle into k * k small ones, with all three edges already in k parts. Here
// firstPieces and firstNodes are in edge order, not reversed as in RefineGrid.
void TDBFeluletObj::RefineTriangleGrid(int64_t s, int32_t k, bool deleteOld, const int32_t (&firstPieces)[3],
                                       const int32_t (&firstNodes)[3]) {
  const TSurfaceRec old = Surface(s);
  if (CornersOf(old) != 3 || k < 2) return;
  const int32_t P[3] = {old.Corners[0], old.Corners[1], old.Corners[2]};
  TDBCspObj& nodes = *nodes_;
  const uint8_t mask = CommonDofMask(s);
  TVector3 p[3];
  for (int c = 0; c < 3; ++c) nodes.GetCoord(P[c], p[c]);
  // Grid point (i, j), i + j <= k: P0 + i/k (P1 - P0) + j/k (P2 - P0).
  const int32_t firstInner = int32_t(nodes.Count() + 1);
  std::vector<int32_t> inner;
  // The inner points are those with i, j and k - i - j all above 0: none for k = 2, one for k = 3,
  // three for k = 4. The order, i within j, has to agree with node() below.
  for (int j = 1; j < k; ++j)
    for (int i = 1; i + j < k; ++i) {
      const double a = double(i) / k, b = double(j) / k;
      const TVector3 at{p[0].x + a * (p[1].x - p[0].x) + b * (p[2].x - p[0].x),
                        p[0].y + a * (p[1].y - p[0].y) + b * (p[2].y - p[0].y),
                        p[0].z + a * (p[1].z - p[0].z) + b * (p[2].z - p[0].z)};
      const int64_t n = nodes.AddNode(at, mask, true, 0);
      nodes.Flags().SetFlags(n, kFlagsSelected);
    }
  // The corners come out of EdgeNode's end cases: (0, 0) is P[0], (k, 0) is P[1] and (0, k) is
  // P[2]. Edge 2 runs from P[2] to P[0], against j, hence k - j.
  auto node = [&](int i, int j) -> int32_t {
    if (j == 0) return EdgeNode(P[0], P[1], firstNodes[0], k, i, std::min(P[0], P[1]));
    if (i + j == k) return EdgeNode(P[1], P[2], firstNodes[1], k, j, std::min(P[1], P[2]));
    if (i == 0) return EdgeNode(P[2], P[0], firstNodes[2], k, k - j, std::min(P[2], P[0]));
    // Inner points row by row: row j holds i = 1 .. k - 1 - j.
    int32_t before = 0;
    // Adds up the rows below row j. For k = 5 and j = 3 these hold 3 and 2 points, so (1, 3) is
    // firstInner + 5.
    for (int r = 1; r < j; ++r) before += k - 1 - r;
    return firstInner + before + (i - 1);
  };
  refinedLines_.clear();
  // The old edge a side of a small triangle lies on, or -1.
  auto from = [&](int i1, int j1, int i2, int j2) {
    if (j1 == 0 && j2 == 0) return 0;
    if (i1 + j1 == k && i2 + j2 == k) return 1;
    if (i1 == 0 && i2 == 0) return 2;
    return -1;
  };
  std::vector<TPiece> cells;
  auto add = [&](int i1, int j1, int i2, int j2, int i3, int j3) {
    const int32_t a = node(i1, j1), b = node(i2, j2), c = node(i3, j3);
    cells.push_back({3, {a, b, c, 0}, {GridSide(a, b, mask), GridSide(b, c, mask), GridSide(c, a, mask), 0},
                     {from(i1, j1, i2, j2), from(i2, j2, i3, j3), from(i3, j3, i1, j1), -1}});
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i + j < k; ++i) {
      // Each grid step gives an upright triangle and, unless it touches edge 1, the inverted one
      // beside it, listed in the same sense. For k = 3 that is 6 upright and 3 inverted, 9 in all.
      add(i, j, i + 1, j, i, j + 1);
      if (i + j + 1 < k) add(i + 1, j, i + 1, j + 1, i, j + 1);
    }
  std::vector<TCut> cuts;
  for (int e = 0; e < 3; ++e) {
    TCut cut{{}, 0, old.Edges[e], e};
    for (int t = 0; t < k; ++t) cut.Piece.push_back(firstPieces[e] + t);
    cuts.push_back(cut);
  }
  FinishRefinement(s, cells, cuts, firstInner, 0, deleteOld);
}

// Joins the centre to all nodes of the outline, giving one triangle per step of the outline. The
// edges may have different numbers of parts; a count below 2 means an undivided edge. Parts 2, 1,
// 1, 3 give seven triangles.
void TDBFeluletObj::RefineFanAtCentre(int64_t s, bool deleteOld, const int32_t (&parts)[4],
                                      const int32_t (&firstPieces)[4], const int32_t (&firstNodes)[4]) {
  const TSurfaceRec old = Surface(s);
  const int n = CornersOf(old);
  if (n < 3) return;
  TDBCspObj& nodes = *nodes_;
  const uint8_t mask = CommonDofMask(s);
  // The outline's nodes in turn, with the old edge each step lies on.
  std::vector<int32_t> ring;
  std::vector<int> edgeOf;
  for (int e = 0; e < n; ++e) {
    const int32_t a = old.Corners[e], b = old.Corners[(e + 1) % n];
    const int32_t m = std::max(1, parts[e]);
    // The numbering of a divided edge starts at the first node of its line record, not at the
    // lower corner number as in RefineTriangleGrid, so the old edge's record must still be
    // readable here.
    const int32_t start = m > 1 ? database_->Lines().Line(old.Edges[e]).N1 : a;
    // Takes the starting corner and the nodes between, but not the end corner: the next edge adds
    // that one, so no corner enters the ring twice.
    for (int t = 0; t < m; ++t) {
      ring.push_back(EdgeNode(a, b, firstNodes[e], m, t, start));
      edgeOf.push_back(e);
    }
  }
  TVector3 centre;
  GetCentre(s, centre);
  const int32_t firstInner = int32_t(nodes.Count() + 1);
  const int32_t x = int32_t(nodes.AddNode(centre, mask, true, 0));
  nodes.Flags().SetFlags(x, kFlagsSelected);
  refinedLines_.clear();
  std::vector<int32_t> spoke(ring.size());
  for (size_t m = 0; m < ring.size(); ++m) spoke[m] = GridSide(x, ring[m], mask);
  std::vector<TPiece> cells;
  for (size_t m = 0; m < ring.size(); ++m) {
    const size_t next = (m + 1) % ring.size();
    // The pieces of the outline must exist before the call, as this looks them up and makes none.
    // The remainder in next closes the ring with the last triangle.
    const int32_t side = LineBetween(ring[m], ring[next]);
    cells.push_back({3, {ring[m], ring[next], x, 0}, {side, spoke[next], spoke[m], 0}, {edgeOf[m], -1, -1, -1}});
  }
  std::vector<TCut> cuts;
  for (int e = 0; e < n; ++e) {
    // Undivided edges get no cut, while their step still carries the old position through edgeOf.
    if (parts[e] < 2) continue;
    TCut cut{{}, 0, old.Edges[e], e};
    for (int t = 0; t < parts[e]; ++t) cut.Piece.push_back(firstPieces[e] + t);
    cuts.push_back(cut);
  }
  FinishRefinement(s, cells, cuts, firstInner, 0, deleteOld);
}
