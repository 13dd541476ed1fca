// Lines divided at a node or into equal pieces: end connections and local x
// direction kept per node, every dependant (supports, parts, section lines,
// domain contours, loads, interfaces) handed to the pieces, and the mirror
// operations on attributes and line loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/OwnedPtr.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Each test gets its own database, emptied by SetUp. Tests that loop over cases call db.Create()
// again, which restarts the node and line numbers at 1, and the expected numbers in the tests rely
// on that.
class LineDivisionTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  // Returns the number of the new node. Numbers follow the order of the calls from 1, so the third
  // call in a fresh model gives node 3.
  int32_t Node(double x, double y = 0) { return int32_t(db.Nodes().AddNode(TVector3{x, y, 0}, 0, false, 0)); }
  TDBVonalObj& lines() { return db.Lines(); }
  // A beam from a to b whose end at the first stored node is hinged about z.
  int64_t HingedBeam(int32_t a, int32_t b, uint8_t direction) {
    // The pair is stored in the order given, so Ends[0] belongs to a and Ends[1] to b even when a
    // has the higher number.
    const int64_t l = fixture::AddLine(db, a, b, lkBeam);
    TLineAttrRec r = lines().Attr(l);
    r.Direction = direction;
    r.Member = 0;
    // The two ends get different codes in different components (1 in component 5, 2 in component
    // 3). A piece that swaps its end blocks, or copies one block to both ends, then fails the
    // checks.
    r.Beam.Ends[0][5].Connection = 1;
    r.Beam.Ends[1][3].Connection = 2;
    // r is a copy, so the edits reach the table only through PutAttr.
    lines().PutAttr(l, r);
    return l;
  }
  // The element's x axis (start to end node by its direction byte).
  TVector3 LocalX(int64_t l) {
    TLineInfoRec info;
    // StartNode and EndNode follow the direction byte, not the stored pair. The vector therefore
    // stays the same when a piece is stored backwards and its direction byte is switched to match.
    lines().GetLineInfo(l, info);
    TVector3 a, b, u;
    db.Nodes().GetCoord(info.StartNode, a);
    db.Nodes().GetCoord(info.EndNode, b);
    UnitVecFromTo(a, b, u);
    return u;
  }
  // The end block at node n of line l.
  const TEndReleaseRec* EndAt(int64_t l, int32_t n) { return lines().Attr(l).Beam.Ends[lines().Line(l).N1 == n ? 0 : 1]; }
  TKorvDataBase db;
};

bool Rigid(const TEndReleaseRec* e) {
  // Rigid here means code 0 in each of the six components of one end block.
  for (int k = 0; k < 6; ++k)
    if (e[k].Connection != 0) return false;
  return true;
}

// The intensity (first component) of a distributed line load at distance u
// from its line's first stored node, its outside ramps included.
double Intensity(const TTeherRec& r, double len, double u) {
  // Byte offsets 58 and 62 hold the start and end positions, 9 and 33 the first component at those
  // positions. A negative position is a fraction of the length: -0.25 on a length of 8 becomes 2.
  double s = LoadSingle(r, 58), e = LoadSingle(r, 62);
  if (s < 0) s = -s * len;
  if (e < 0) e = -e * len;
  const double v1 = LoadSingle(r, 9), v2 = LoadSingle(r, 33);
  // Linear between the two positions. When start and end coincide the slope would divide by zero,
  // so the start value is returned.
  if (u >= s && u <= e) return e > s ? v1 + (v2 - v1) * (u - s) / (e - s) : v1;
  // A zero byte at 67 means that nothing acts outside start..end. Otherwise the load ramps from
  // zero at each line end to the value at the nearer position.
  if (LoadByte(r, 67) == 0) return 0;
  // With start 2 and value 1, u = 1.1 gives 0.55. The division is sound for u >= 0, because u < s
  // then implies s > 0.
  if (u < s) return v1 * u / s;
  // Reached when u lies past the end position, so len - e is positive for u up to len. With end 6,
  // value 3 and length 8, u = 7.7 gives 3 * 0.3 / 2 = 0.45.
  return v2 * (len - u) / (len - e);
}

}  // namespace

TEST_F(LineDivisionTest, DivideEqualKeepsEndConnectionsAtTheEndNodesAndTheDirection) {
  for (const uint8_t direction : {1, 2}) {
    db.Create();
    const int32_t a = Node(0), b = Node(9);
    const int64_t beam = HingedBeam(a, b, direction);
    lines().PutMember(beam, 0);
    const TVector3 x = LocalX(beam);
    const int64_t first = lines().DivideEqual(beam, 3, false);
    ASSERT_EQ(first, beam + 1);
    ASSERT_EQ(lines().Count(), beam + 3);
    ASSERT_EQ(db.Nodes().Count(), 4);
    TVector3 p;
    // The division nodes are numbered after the existing two, in order from the first stored node:
    // 9 / 3 puts node 3 at x = 3 and node 4 at x = 6.
    db.Nodes().GetCoord(3, p);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    db.Nodes().GetCoord(4, p);
    EXPECT_DOUBLE_EQ(p.x, 6.0);
    for (int64_t l = first; l < first + 3; ++l) {
      // Pieces are stored with the lower node first, so they are 1-3, 3-4 and 2-4. The last one
      // runs against the beam, and its direction byte has to be switched for the dot product below
      // to stay 1.
      EXPECT_LT(lines().Line(l).N1, lines().Line(l).N2) << l;
      EXPECT_EQ(lines().GetKind(l), lkBeam);
      const TVector3 px = LocalX(l);
      EXPECT_NEAR(VecDot(px, x), 1.0, 1e-12) << "piece " << l << " direction " << int(direction);
    }
    EXPECT_EQ(EndAt(first, a)[5].Connection, 1);
    // Node b is the second node of the beam but the first of piece 2-4, so its block has to move
    // from Ends[1] to Ends[0]. EndAt looks the block up by node and so checks exactly that.
    EXPECT_EQ(EndAt(first + 2, b)[3].Connection, 2);
    // The ends at the division nodes must be rigid, since a release copied there would put a new
    // hinge inside the beam.
    EXPECT_TRUE(Rigid(EndAt(first, 3)));
    EXPECT_TRUE(Rigid(EndAt(first + 1, 3)) && Rigid(EndAt(first + 1, 4)));
    EXPECT_TRUE(Rigid(EndAt(first + 2, 4)));
    EXPECT_EQ(fixture::Inconsistency(db), "");
  }
}

TEST_F(LineDivisionTest, SplitAtNodeCarriesEndsByNodeWhateverTheNodeOrder) {
  // The split node lies between the ends but may be numbered below either.
  struct Case { int32_t n1, n2, a; };
  // Storing the lower node first turns different pieces round: none for {1, 3, 2}, the first for
  // {2, 3, 1}, the second for {1, 2, 3}. In {3, 1, 2} the beam itself is stored from node 3 to
  // node 1, and both pieces are turned.
  for (const Case c : {Case{1, 3, 2}, Case{2, 3, 1}, Case{1, 2, 3}, Case{3, 1, 2}}) {
    db.Create();
    // Node k sits at x = position of k along n1 -> a -> n2.
    double x[4] = {};
    x[c.n1] = 0;
    x[c.a] = 4;
    x[c.n2] = 10;
    // The nodes are added in number order whatever their place along the line, so node k really
    // gets number k. The split leaves pieces of length 4 and 6.
    for (int k = 1; k <= 3; ++k) Node(x[k]);
    for (const uint8_t direction : {1, 2}) {
      // The second beam goes into the same model, on the same nodes as the first one and its
      // pieces. For that reason the next check places the pieces relative to the line count and
      // not at fixed numbers.
      const int64_t beam = HingedBeam(c.n1, c.n2, direction);
      const TVector3 ux = LocalX(beam);
      const int64_t first = lines().SplitAtNode(beam, c.a, false);
      ASSERT_EQ(first, lines().Count() - 1);
      for (int64_t l = first; l <= first + 1; ++l) {
        EXPECT_LT(lines().Line(l).N1, lines().Line(l).N2);
        EXPECT_NEAR(VecDot(LocalX(l), ux), 1.0, 1e-12) << c.n1 << c.n2 << c.a << " dir " << int(direction);
      }
      // The returned piece is the one at the beam's first stored node for both direction bytes.
      // The direction does not affect the order of the pieces.
      EXPECT_EQ(EndAt(first, c.n1)[5].Connection, 1);
      EXPECT_TRUE(Rigid(EndAt(first, c.a)));
      EXPECT_EQ(EndAt(first + 1, c.n2)[3].Connection, 2);
      EXPECT_TRUE(Rigid(EndAt(first + 1, c.a)));
    }
  }
}

TEST_F(LineDivisionTest, SpringsGivePlainPiecesAndOneOrFewerPiecesChangeNothing) {
  const int32_t a = Node(0), b = Node(3), c = Node(1.5);
  const int64_t spring = fixture::AddLine(db, a, b, lkSpring);
  TLineAttrRec r = lines().Attr(spring);
  r.Spring.Stiffness[0] = 5;
  lines().PutAttr(spring, r);
  db.ProcessChanges(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports});
  // Read after the changes from the setup have been processed, so that a difference below can come
  // only from the DivideEqual call.
  const uint64_t serial = db.ChangeSerial();
  // One piece means no division: the result is 0 and the spring stays, even though the last
  // argument asks for the divided line to be deleted.
  EXPECT_EQ(lines().DivideEqual(spring, 1, true), 0);
  EXPECT_EQ(db.ChangeSerial(), serial);
  EXPECT_EQ(lines().Count(), 1);

  // Both ways of dividing turn the spring into plain lines, but they treat the stiffness
  // differently. SplitAtNode copies the value 5 to both pieces, while DivideEqual below leaves 0
  // in its pieces.
  const int64_t split = lines().SplitAtNode(spring, c, false);
  for (const int64_t l : {split, split + 1}) {
    EXPECT_EQ(lines().GetKind(l), lkPlain);
    EXPECT_EQ(Val(lines().Attr(l).Spring.Stiffness[0]), 5.0f);
  }
  const int64_t divided = lines().DivideEqual(spring, 3, true);
  EXPECT_EQ(lines().Count(), 5);  // the spring went, two split pieces and three new ones stay
  for (int64_t l = divided; l < divided + 3; ++l) {
    EXPECT_EQ(lines().GetKind(l), lkPlain);
    EXPECT_EQ(Val(lines().Attr(l).Spring.Stiffness[0]), 0.0f);
  }
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineDivisionTest, ReverseMirrorsAttributesAndLineLoads) {
  TLineAttrRec a;
  TDBVonalObj::InitAttr(a);
  a.Direction = 1;
  a.Beam.Ends[0][2].Connection = 1;
  TLineAttrRec r;
  // Reversing swaps the two end blocks and switches the direction byte from 1 to 2, so the element
  // keeps its x axis. The zero expected in Ends[0] shows that the block is moved, not copied.
  TDBVonalObj::ReverseAttr(a, r);
  EXPECT_EQ(r.Direction, 2);
  EXPECT_EQ(r.Beam.Ends[1][2].Connection, 1);
  EXPECT_EQ(r.Beam.Ends[0][2].Connection, 0);

  fixture::AddLine(db, Node(0), Node(10), lkBeam);
  struct Case {
    uint8_t kind;
    float s, e;          // positions (kinds 4/24: start, end; 3/20/23: s)
    uint8_t system;      // 76: local
    float mirroredS, mirroredE;
    float sign;          // of the first force after mirroring
  };
  // Positions mirror as length minus position, and start and end change places: 1..3 becomes 7..9,
  // and -0.25..-0.5 becomes -0.5..-0.75. Results that would fall before the line are cut to 0, as
  // with end 12 giving start 0 and point 11 giving 0. The first force component changes sign in
  // the local system and keeps it in system 0.
  const Case cases[] = {
      {4, -0.25f, -0.5f, 0, -0.5f, -0.75f, 1},  {4, 1, 3, 0, 7, 9, 1},     {24, 0, 12, 76, 0, 10, -1},
      {3, 2.5f, 0, 0, 7.5f, 0, 1},             {23, -0.25f, 0, 76, -0.75f, 0, -1}, {20, 11, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TTeherRec load = fixture::MakeLoad(1, 1, c.kind), out;
    SetLoadSingle(load, 9, 1.0f);
    if (c.kind == 4 || c.kind == 24) {
      SetLoadSingle(load, 58, c.s);
      SetLoadSingle(load, 62, c.e);
      // The end value differs from the start value 1, so the checks on offsets 9 and 33 show that
      // the values swap along with the positions.
      SetLoadSingle(load, 33, 2.0f);
      SetLoadByte(load, 57, c.system);
    } else {
      // Offset 33 depends on the kind: it is the position of a point load but the end value of a
      // distributed one. The system byte moves too, from 57 to 37.
      SetLoadSingle(load, 33, c.s);
      SetLoadByte(load, 37, c.system);
    }
    lines().ReverseLoadRecord(load, out);
    if (c.kind == 4 || c.kind == 24) {
      EXPECT_FLOAT_EQ(LoadSingle(out, 58), c.mirroredS) << int(c.kind);
      EXPECT_FLOAT_EQ(LoadSingle(out, 62), c.mirroredE) << int(c.kind);
      EXPECT_FLOAT_EQ(LoadSingle(out, 9), 2.0f * c.sign);
      EXPECT_FLOAT_EQ(LoadSingle(out, 33), 1.0f * c.sign);
    } else {
      EXPECT_FLOAT_EQ(LoadSingle(out, 33), c.mirroredS) << int(c.kind);
      EXPECT_FLOAT_EQ(LoadSingle(out, 9), c.sign);
    }
  }
  TTeherRec ends = fixture::MakeLoad(1, 1, 8), out;
  SetLoadSingle(ends, 9, 3.0f);
  // Kind 8 holds one block per line end, at offsets 9 and 33. Reversing exchanges the blocks, so
  // the 3 moves to the second end and leaves 0 behind.
  lines().ReverseLoadRecord(ends, out);
  EXPECT_FLOAT_EQ(LoadSingle(out, 33), 3.0f);
  EXPECT_FLOAT_EQ(LoadSingle(out, 9), 0.0f);
}

TEST_F(LineDivisionTest, DistributedLoadsKeepTheirIntensityAlongTheLine) {
  // Positions over a line of length 8; relative when negative.
  struct Case { float s, e, v1, v2; uint8_t outside; int32_t n; };
  // The fields are start, end, both values, the outside flag and the number of pieces. The first
  // case in two pieces of 4 must give 2..4 with values 1 to 2 on one piece and 0..2 with values 2
  // to 3 on the other. With the outside flag, pieces beyond the loaded stretch also need a load
  // for their part of the ramp, as in 0.5..1.5 over four pieces.
  const Case cases[] = {
      {2, 6, 1, 3, 0, 2},          {-0.25f, -0.75f, 1, 3, 0, 2}, {0, 8, 2, 2, 0, 3},  {1, 7, 4, -2, 0, 5},
      {3, 5, 1, 1, 1, 4},          {2, 6, 1, 3, 1, 2},           {0.5f, 1.5f, 2, 2, 1, 4},
      {-0.3f, -0.6f, 1, 2, 1, 3},  {5, 7.9f, 1, 1, 0, 4},
  };
  for (const Case& c : cases) {
    db.Create();
    const int32_t a = Node(0), b = Node(8);
    const int64_t beam = fixture::AddLine(db, b, a, lkBeam);  // stored from the far end
    TTeherRec load = fixture::MakeLoad(1, int32_t(beam), 4);
    SetLoadSingle(load, 58, c.s);
    SetLoadSingle(load, 62, c.e);
    SetLoadSingle(load, 9, c.v1);
    SetLoadSingle(load, 33, c.v2);
    SetLoadByte(load, 67, c.outside);
    db.Loads().AddLoad(load);
    // The divided beam is kept together with its load, which stays at all[0] as the reference for
    // the sums. The loads of the pieces start at index 1.
    const int64_t first = lines().DivideEqual(beam, c.n, false);
    const std::vector<TTeherRec> all = fixture::AllLoads(db);
    ASSERT_GE(all.size(), 2u);
    // None of these points falls on a division node or on a load boundary. At a division node both
    // neighbouring pieces would pass the range test, and the load would be counted twice.
    for (const double u : {0.3, 1.1, 2.5, 3.9, 4.2, 5.5, 6.1, 7.7}) {
      // u from node b (the stored first node); each piece's coordinate from its own first node.
      double sum = 0;
      for (size_t i = 1; i < all.size(); ++i) {
        const int64_t p = all[i].Entity;
        ASSERT_TRUE(p >= first && p < first + c.n);
        TVector3 q1, q2;
        lines().GetEndPoints(p, q1, q2);
        // The beam is stored from b at x = 8, so 8 - x is the distance from its first node. A
        // piece may be stored either way round, hence the min and max for its range.
        const double from = 8 - q1.x, to = 8 - q2.x;
        const double lo = std::min(from, to), hi = std::max(from, to);
        if (u < lo || u > hi) continue;
        // Loads are summed because one piece may carry several. The distance is taken from the
        // piece's own first node, which can be its far end as seen from b.
        sum += Intensity(all[i], hi - lo, std::fabs(u - from));
      }
      // The tolerance allows for positions and values that are stored in single precision.
      EXPECT_NEAR(sum, Intensity(all[0], 8, u), 1e-4) << c.s << ".." << c.e << " n " << c.n << " at " << u;
    }
  }
}

TEST_F(LineDivisionTest, PointAndUniformLoadsReachTheirPieces) {
  const int32_t a = Node(0), b = Node(9);
  const int64_t beam = fixture::AddLine(db, a, b, lkBeam);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(beam), 5));
  // On a length of 9 divided at 3 and 6, these fall on a division node, inside the third piece,
  // and, with -0.5 meaning half the length, at 4.5 in the second piece.
  for (const float p : {3.0f, 7.5f, -0.5f}) {
    TTeherRec point = fixture::MakeLoad(1, int32_t(beam), 3);
    SetLoadSingle(point, 33, p);
    db.Loads().AddLoad(point);
  }
  TTeherRec ends = fixture::MakeLoad(1, int32_t(beam), 8);
  SetLoadSingle(ends, 9, 1.0f);
  SetLoadSingle(ends, 33, 2.0f);
  db.Loads().AddLoad(ends);
  const int64_t first = lines().DivideEqual(beam, 3, false);
  const std::vector<TTeherRec> all = fixture::AllLoads(db);
  int uniform = 0;
  std::vector<double> points;
  // The first five records are the loads of the beam itself, which stays. The loads of the pieces
  // come after them.
  for (size_t i = 5; i < all.size(); ++i) {
    const TTeherRec& r = all[i];
    if (r.Kind == 5) ++uniform;
    TVector3 q1, q2;
    lines().GetEndPoints(r.Entity, q1, q2);
    if (r.Kind == 3) {
      float pos = LoadSingle(r, 33);
      // A relative position now refers to the length of the piece, not to that of the beam.
      if (pos < 0) pos = float(-pos * PointDistance(q1, q2));
      // Turns the position back into a global x. The third piece is stored from node 2 at x = 9 to
      // node 4 at x = 6, so its load lies 1.5 from the first node and the sum is 9 - 1.5 = 7.5.
      points.push_back(q1.x + (q2.x > q1.x ? pos : -pos));
      if (LoadSingle(r, 33) == 3.0f) {
        EXPECT_EQ(r.Entity, first);  // at the division node: the first piece
      }
    }
    if (r.Kind == 8) {
      // Each end's block stays at that end's node.
      const bool inFirst = LoadSingle(r, 9) != 0;
      const float value = inFirst ? LoadSingle(r, 9) : LoadSingle(r, 33);
      const TLineNodeRec& piece = lines().Line(r.Entity);
      EXPECT_EQ(inFirst ? piece.N1 : piece.N2, value == 1.0f ? a : b);
    }
  }
  EXPECT_EQ(uniform, 3);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0], 3.0, 1e-5);
  EXPECT_NEAR(points[1], 7.5, 1e-5);
  EXPECT_NEAR(points[2], 4.5, 1e-5);
  // Five kept loads, a uniform load on each of three pieces, three point loads given to one piece
  // each, and two end loads. The middle piece touches neither beam end and gets no end load.
  EXPECT_EQ(all.size(), 5u + 3 + 3 + 2);
}

TEST_F(LineDivisionTest, SupportsPartsSectionLinesAndContoursFollowThePieces) {
  // A square domain whose outline runs against line 1 (stored 1 -> 2).
  const int32_t n1 = Node(0), n2 = Node(6), n3 = Node(6, 6), n4 = Node(0, 6);
  const int64_t bottom = fixture::AddLine(db, n1, n2, lkBeam);
  fixture::AddLine(db, n4, n1);
  fixture::AddLine(db, n3, n4);
  fixture::AddLine(db, n2, n3);
  // Each pair is a line and its direction in the contour, where 2 means from the second stored
  // node to the first. The outline runs n2, n1, n4, n3 and back to n2.
  fixture::AddDomain(db, {{1, 2}, {2, 2}, {3, 2}, {4, 2}});
  TSupportRec line{};
  line.Kind = skLineGlobal;
  line.Ref = int32_t(bottom);
  line.Domain[0] = 1;
  const int64_t lineSupport = db.Supports().AddSupport(line);
  TSupportRec nodal{};
  nodal.Kind = skByLine;
  nodal.Node = n2;
  nodal.Ref = int32_t(bottom);
  const int64_t nodalSupport = db.Supports().AddSupport(nodal);
  fixture::AddLoadCases(db, 1);
  // For kind 30 the entity is a support number, not a line number. The load therefore has to
  // follow the support when that is handed to the pieces.
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(lineSupport), 30));  // a support displacement
  const int64_t part = db.Parts().AddNamedPart("P", {{pmLine, int32_t(bottom)}});
  TSectionLineRec section{};
  const int64_t sectionLine = db.SectionLines().AddSection(section);
  db.SectionLines().AddLineRange(sectionLine, 1, int32_t(bottom));

  const int64_t first = lines().DivideEqual(bottom, 3, true);
  ASSERT_EQ(first, 4);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  // The contour runs 6 -> 0 along the bottom now: the pieces in reverse.
  TRegioPoliDataA edges;
  db.Domains().GetOutline(1, 0, edges);
  ASSERT_EQ(edges.size(), 6u);
  // Each edge has to end where the next one starts, with the modulo closing the loop. This fails
  // if the pieces stand in line order, or if one stored backwards keeps the wrong direction.
  for (size_t k = 0; k < edges.size(); ++k) {
    auto endOf = [&](const TRegioPoliData& e) { return e.Direction == 1 ? lines().Line(e.Line).N2 : lines().Line(e.Line).N1; };
    auto startOf = [&](const TRegioPoliData& e) { return e.Direction == 1 ? lines().Line(e.Line).N1 : lines().Line(e.Line).N2; };
    EXPECT_EQ(endOf(edges[k]), startOf(edges[(k + 1) % edges.size()])) << k;
  }
  // One line support per piece, each with its displacement load.
  int perPiece[3] = {};
  for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
    const TSupportRec& r = db.Supports().Support(i);
    if (r.Kind == skLineGlobal && r.Ref >= first && r.Ref < first + 3) ++perPiece[r.Ref - first];
  }
  EXPECT_EQ(perPiece[0] + perPiece[1] + perPiece[2], 3);
  EXPECT_TRUE(perPiece[0] == 1 && perPiece[1] == 1 && perPiece[2] == 1);
  std::vector<int32_t> displaced;
  for (const TTeherRec& r : fixture::AllLoads(db)) displaced.push_back(Val(r.Entity));
  // Three loads in total means that the displacement of the divided support has not been left
  // behind beside those of the pieces.
  EXPECT_EQ(displaced.size(), 3u);
  // The nodal support refers to the piece at its node.
  const TSupportRec& moved = db.Supports().Support(nodalSupport);
  const TLineNodeRec& at = lines().Line(moved.Ref);
  EXPECT_TRUE(at.N1 == n2 || at.N2 == n2);
  // The part holds the two new nodes and the pieces; the section line the pieces.
  TReszletAdatA members;
  db.Parts().GetMembers(part, members);
  int nodes = 0, pieces = 0;
  for (const TReszletAdat& m : members) {
    nodes += m.Kind == pmNode;
    pieces += m.Kind == pmLine;
  }
  EXPECT_EQ(nodes, 2);
  EXPECT_EQ(pieces, 3);
  std::vector<int32_t> sectionLines;
  db.SectionLines().GetLines(sectionLine, sectionLines);
  // The deleted line is gone from the section line, and its pieces take its place in order along
  // it.
  EXPECT_EQ(sectionLines, (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(LineDivisionTest, InterfaceLineAndMeshDivision) {
  const int32_t a = Node(0), b = Node(4), c = Node(1);
  const int64_t joint = fixture::AddLine(db, a, b);
  TInterfaceRec r{};
  r.Kind = ikNodes;
  // Side1 and Side2 are nodes for this kind, and the interface runs from b to a, against its
  // joining line. The pieces have to keep this direction.
  r.Side1 = b;
  r.Side2 = a;
  r.Lines[0] = int32_t(joint);
  r.Stiffness[0] = 7;
  db.Interfaces().AddInterface(r);
  // Adding the interface has changed the kind of its joining line by itself.
  ASSERT_EQ(lines().GetKind(joint), lkInterface0);
  const int64_t first = lines().SplitAtNode(joint, c, false);
  ASSERT_EQ(db.Interfaces().Count(), 3);
  for (int k = 0; k < 2; ++k) {
    // Interface 1 stays with its line, so the copies are numbers 2 and 3, in the same order as the
    // line pieces.
    const TInterfaceRec& piece = db.Interfaces().Interface(2 + k);
    EXPECT_EQ(piece.Lines[0], first + k);
    EXPECT_EQ(Val(piece.Stiffness[0]), 7.0f);
    // The copy runs from b towards a like the divided interface.
    TVector3 p1, p2;
    db.Nodes().GetCoord(piece.Side1, p1);
    db.Nodes().GetCoord(piece.Side2, p2);
    EXPECT_GT(p1.x, p2.x);
  }

  const int64_t nodes = db.Nodes().Count(), count = lines().Count();
  // The joining line is still in the table after the split above, so it can be divided again, this
  // time into four mesh pieces.
  lines().DivideForMesh(joint, 4);
  for (int64_t i = nodes + 1; i <= db.Nodes().Count(); ++i) EXPECT_TRUE(db.Nodes().HasFlag(i, kNodeSurfaceCorner));
  // Only lines added by the mesh division may carry the mark. The divided line keeps its number
  // and stays unmarked, as do the two pieces from the split.
  for (int64_t i = 1; i <= lines().Count(); ++i) EXPECT_EQ(lines().HasFlag2(i, kLine2MeshLine), i > count) << i;
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(LineDivisionTest, InterfacesDivideAlongTheirLines) {
  // Node to node: one interface per piece, each running like the divided one.
  const int32_t a = Node(0), b = Node(6);
  const int64_t joint = fixture::AddLine(db, a, b);
  TInterfaceRec nodes{};
  nodes.Kind = ikNodes;
  nodes.Side1 = b;
  nodes.Side2 = a;
  nodes.Lines[0] = int32_t(joint);
  db.Interfaces().AddInterface(nodes);
  db.Interfaces().Divide(1, 3);
  ASSERT_EQ(db.Interfaces().Count(), 4);
  EXPECT_EQ(lines().Count(), 4);  // the joining line stays
  for (int64_t i = 2; i <= 4; ++i) {
    const TInterfaceRec& r = db.Interfaces().Interface(i);
    const TLineNodeRec& piece = lines().Line(r.Lines[0]);
    // The sides must be the two ends of the piece, in either order, because a piece is stored by
    // node number and not by the direction of the interface.
    EXPECT_TRUE((r.Side1 == piece.N1 && r.Side2 == piece.N2) || (r.Side1 == piece.N2 && r.Side2 == piece.N1));
    TVector3 p1, p2;
    db.Nodes().GetCoord(r.Side1, p1);
    db.Nodes().GetCoord(r.Side2, p2);
    // A length of 6 in three pieces gives 2 each. The positive sign shows that each piece still
    // runs from b towards a.
    EXPECT_NEAR(p1.x - p2.x, 2.0, 1e-12) << i;
  }

  // Line to line, the two lines running against each other: pieces pair up
  // face to face with new rungs between the pairs.
  for (const bool against : {false, true}) {
    db.Create();
    const int32_t f1 = Node(0), f2 = Node(4), g1 = Node(0, 1), g2 = Node(4, 1);
    const int64_t f = fixture::AddLine(db, f1, f2);
    const int64_t g = against ? fixture::AddLine(db, g2, g1) : fixture::AddLine(db, g1, g2);
    const int64_t r0 = fixture::AddLine(db, f1, g1), r1 = fixture::AddLine(db, f2, g2);
    TInterfaceRec r{};
    r.Kind = ikLines;
    r.Side1 = int32_t(f);
    r.Side2 = int32_t(g);
    // The rungs are listed from the far end of side 1 on purpose: r1 joins the lines at x = 4 and
    // r0 at x = 0. The checks at the end show that the pairs still get the correct rungs.
    r.Lines[0] = int32_t(r1);
    r.Lines[1] = int32_t(r0);
    db.Interfaces().AddInterface(r);
    db.Interfaces().Divide(1, 2);
    ASSERT_EQ(db.Interfaces().Count(), 3);
    // The four lines stay, each side adds two pieces, and one new rung joins the two division
    // nodes.
    EXPECT_EQ(lines().Count(), 4 + 2 + 2 + 1);
    for (int64_t i = 2; i <= 3; ++i) {
      const TInterfaceRec& p = db.Interfaces().Interface(i);
      TVector3 a1, a2, b1, b2;
      lines().GetEndPoints(p.Side1, a1, a2);
      lines().GetEndPoints(p.Side2, b1, b2);
      // Equal lower x values mean that the two pieces face each other. When g is stored against f,
      // its pieces have to be matched in reverse order for this to hold.
      EXPECT_NEAR(std::min(a1.x, a2.x), std::min(b1.x, b2.x), 1e-12) << "pair " << i << " against " << against;
      // Both rungs join the pair's two sides.
      for (const int32_t rung : {p.Lines[0], p.Lines[1]}) {
        const TLineNodeRec& e = lines().Line(rung);
        auto on = [&](int32_t side, int32_t n) { return lines().Line(side).N1 == n || lines().Line(side).N2 == n; };
        EXPECT_TRUE((on(p.Side1, e.N1) && on(p.Side2, e.N2)) || (on(p.Side1, e.N2) && on(p.Side2, e.N1)));
        EXPECT_EQ(lines().GetKind(rung), lkInterface1);
      }
    }
    // The pairs are ordered along side 1 from x = 0, so the existing rungs are reused at the outer
    // ends: r0 comes first in the first pair and r1 last in the second.
    EXPECT_EQ(db.Interfaces().Interface(2).Lines[0], r0);
    EXPECT_EQ(db.Interfaces().Interface(3).Lines[1], r1);
  }
}

// A line split in place becomes the piece at its first node and only the
// other piece is added: what the two pieces carry (element, ends, loads,
// supports, parts, section lines, contours) is what the split that keeps
// the line beside two new pieces gives them, and no other line moves.
TEST(LineSplitInPlaceTest, ThePiecesCarryWhatASplitBesideTheLineGivesThem) {
  // Holds a database and the numbers needed after it has been built, so that the same model can be
  // made twice and split in two ways.
  struct TModel {
    TKorvDataBase db;
    int64_t beam = 0, after = 0;
    int32_t a = 0, b = 0, node = 0;
  };
  auto build = [](TModel& m) {
    TKorvDataBase& db = m.db;
    db.Create();
    auto node = [&](double x, double y) { return int32_t(db.Nodes().AddNode(TVector3{x, y, 0}, 0, false, 0)); };
    m.a = node(0, 0);
    m.b = node(9, 0);
    const int32_t c = node(9, 6), d = node(0, 6);
    fixture::AddLine(db, d, m.a);
    m.beam = fixture::AddLine(db, m.a, m.b, lkBeam);
    TLineAttrRec r = db.Lines().Attr(m.beam);
    r.Direction = 2;
    r.Beam.Ends[0][5].Connection = 1;
    r.Beam.Ends[1][3].Connection = 2;
    db.Lines().PutAttr(m.beam, r);
    m.after = fixture::AddLine(db, m.b, c, lkBeam);
    fixture::AddLine(db, c, d);
    fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    fixture::AddLoadCases(db, 1);
    const int32_t beam = int32_t(m.beam);
    db.Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
    // The split at x = 4 leaves the load at 3 on the first piece. Those at 7.5 and at half of 9,
    // which is 4.5, go to the second.
    for (const float p : {3.0f, 7.5f, -0.5f}) {
      TTeherRec point = fixture::MakeLoad(1, beam, 3);
      SetLoadSingle(point, 33, p);
      db.Loads().AddLoad(point);
    }
    TTeherRec partial = fixture::MakeLoad(1, beam, 4);
    // The range 2..6 crosses the split node at 4, so both pieces need a part of this load, meeting
    // at the value 2.
    SetLoadSingle(partial, 58, 2.0f);
    SetLoadSingle(partial, 62, 6.0f);
    SetLoadSingle(partial, 9, 1.0f);
    SetLoadSingle(partial, 33, 3.0f);
    db.Loads().AddLoad(partial);
    TTeherRec ends = fixture::MakeLoad(1, beam, 8);
    SetLoadSingle(ends, 9, 1.0f);
    SetLoadSingle(ends, 33, 2.0f);
    db.Loads().AddLoad(ends);
    db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(m.after), 5));
    TSupportRec line{};
    line.Kind = skLineGlobal;
    line.Ref = beam;
    line.Domain[0] = 1;
    const int64_t lineSupport = db.Supports().AddSupport(line);
    db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(lineSupport), 30));
    // One support at each end of the beam, so that each piece has one to take over.
    for (const int32_t at : {m.a, m.b}) {
      TSupportRec nodal{};
      nodal.Kind = skByLine;
      nodal.Node = at;
      nodal.Ref = beam;
      db.Supports().AddSupport(nodal);
    }
    db.Parts().AddNamedPart("P", {{pmLine, beam}, {pmLine, int32_t(m.after)}});
    TSectionLineRec section{};
    db.SectionLines().AddLineRange(db.SectionLines().AddSection(section), 1, beam);
    m.node = node(4, 0);
  };
  TModel beside, inPlace;
  build(beside);
  build(inPlace);
  const int64_t count = inPlace.db.Lines().Count();
  const int64_t first = beside.db.Lines().SplitAtNode(beside.beam, beside.node, true);
  const int64_t second = inPlace.db.Lines().SplitAtNodeInPlace(inPlace.beam, inPlace.node);
  ASSERT_EQ(first, count);
  ASSERT_EQ(second, count + 1);
  EXPECT_EQ(fixture::Inconsistency(inPlace.db), "");
  // The line numbers of the split beside the line, as the split in place numbers them.
  auto mapped = [&](int32_t l) -> int32_t {
    if (l == first) return int32_t(inPlace.beam);
    if (l == first + 1) return int32_t(second);
    // Deleting the beam moved the later lines down by one, and this undoes it. In full, 1, 2, 3,
    // 4, 5 map to 1, 3, 4, 2, 5.
    return l >= inPlace.beam ? l + 1 : l;
  };
  auto lineImage = [](TKorvDataBase& db, int64_t l) {
    TLineAttrRec a = db.Lines().Attr(l);
    a.ElementNumber = 0;  // numbered by position among the elements
    TLineFpAttrRec fp;
    db.Lines().GetFpAttr(l, fp);
    fp.EdgeNumber = 0;
    const TLineNodeRec pair = db.Lines().Line(l);
    // Whole records are compared byte by byte, so a field that this test does not name also has to
    // match.
    std::string s(reinterpret_cast<const char*>(&a), sizeof a);
    s.append(reinterpret_cast<const char*>(&fp), sizeof fp);
    // The selection bits are masked out, as the comparison is about what the lines carry and not
    // about what is selected.
    return s + std::to_string(pair.N1) + "-" + std::to_string(pair.N2) + "k" + std::to_string(db.Lines().GetKind(l)) +
           "f" + std::to_string(db.Lines().Flags().GetValue(l) & ~kFlagsSelected) + "g" +
           std::to_string(db.Lines().Flags2().GetValue(l));
  };
  // Both models process the full range of changes first, so that neither is compared with updates
  // still pending.
  for (TModel* m : {&beside, &inPlace}) m->db.ProcessChanges(TDBChangeSet::Range(0, 127));
  ASSERT_EQ(beside.db.Lines().Count(), inPlace.db.Lines().Count());
  for (int32_t l = 1; l <= int32_t(beside.db.Lines().Count()); ++l)
    EXPECT_EQ(lineImage(beside.db, l), lineImage(inPlace.db, mapped(l))) << l;
  // Loads and supports as sorted images with the beside-split's lines renumbered.
  auto loads = [](TKorvDataBase& db, const std::function<int32_t(int32_t)>& map) {
    std::vector<std::string> out;
    for (TTeherRec r : fixture::AllLoads(db)) {
      // The entity of kind 30 is a support number and must not pass through the line map.
      if (r.Kind != 30) r.Entity = map(r.Entity);
      out.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // The two ways of splitting may leave the records in a different order, so the images are
    // sorted and only their content is compared.
    std::sort(out.begin(), out.end());
    return out;
  };
  auto same = [](int32_t l) { return l; };
  EXPECT_EQ(loads(beside.db, mapped), loads(inPlace.db, same));
  // Two uniform, three point, two partial and two end loads, the one on the line after the beam,
  // and two support displacements.
  EXPECT_EQ(fixture::AllLoads(inPlace.db).size(), 2u + 3 + 2 + 2 + 1 + 2);
  auto supports = [](TKorvDataBase& db, const std::function<int32_t(int32_t)>& map) {
    std::vector<std::string> out;
    for (int64_t i = 1; i <= db.Supports().Count(); ++i) {
      TSupportRec r = db.Supports().Support(i);
      r.Ref = map(r.Ref);
      out.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(supports(beside.db, mapped), supports(inPlace.db, same));
  auto members = [](TKorvDataBase& db, const std::function<int32_t(int32_t)>& map) {
    TReszletAdatA list;
    db.Parts().GetMembers(1, list);
    std::vector<std::string> out;
    for (const TReszletAdat& m : list)
      out.push_back(std::to_string(m.Kind) + ":" + std::to_string(m.Kind == pmLine ? map(m.Index) : m.Index));
    std::vector<int32_t> section;
    db.SectionLines().GetLines(1, section);
    // The prefixes s and d keep section lines and contour edges apart from part members within the
    // one sorted list.
    for (const int32_t l : section) out.push_back("s" + std::to_string(map(l)));
    TRegioPoliDataA edges;
    db.Domains().GetOutline(1, 0, edges);
    for (const TRegioPoliData& e : edges) out.push_back("d" + std::to_string(map(e.Line)) + "/" + std::to_string(e.Direction));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(members(beside.db, mapped), members(inPlace.db, same));
}

// Lines that elements, interfaces or rigid bodies use are not split in
// place (their own operations rebuild them on new lines), nor is a line at
// one of its own ends.
TEST(LineSplitInPlaceTest, OnlyLinesNothingElseUsesAreSplitInPlace) {
  TKorvDataBase db;
  db.Create();
  auto node = [&](double x, double y) { return int32_t(db.Nodes().AddNode(TVector3{x, y, 0}, 0, false, 0)); };
  const int32_t n[4] = {node(0, 0), node(4, 0), node(4, 4), node(0, 4)};
  int32_t edges[4];
  for (int k = 0; k < 4; ++k) edges[k] = int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4], lkPlainEdge));
  fixture::AddSurface(db, {n[0], n[1], n[2], n[3]}, {edges[0], edges[1], edges[2], edges[3]});
  const int32_t free = int32_t(fixture::AddLine(db, n[0], n[2]));
  const int32_t body = int32_t(fixture::AddLine(db, n[1], n[3]));
  TLineFpAttrRec fp;
  db.Lines().GetFpAttr(body, fp);
  // The mark of a rigid body alone has to be enough for the split to be refused.
  fp.RigidBody = 1;
  db.Lines().PutFpAttr(body, fp);
  // mid lies on both diagonals and onEdge on the first edge. The refusals below therefore come
  // from how a line is used, not from a node that lies off it.
  const int32_t mid = node(2, 2), onEdge = node(2, 0);
  const int64_t count = db.Lines().Count();
  EXPECT_EQ(db.Lines().SplitAtNodeInPlace(edges[0], onEdge), 0);
  EXPECT_EQ(db.Lines().SplitAtNodeInPlace(body, mid), 0);
  EXPECT_EQ(db.Lines().SplitAtNodeInPlace(free, n[0]), 0);
  // A refusal returns 0 and leaves the line table at its old size.
  EXPECT_EQ(db.Lines().Count(), count);
  EXPECT_EQ(db.Lines().SplitAtNodeInPlace(free, mid), count + 1);
  EXPECT_EQ(Val(db.Lines().Line(free).N2), mid);
  // The search by node pair has to follow the split: both new pairs are found, and the old pair of
  // the full diagonal gives 0.
  EXPECT_EQ(db.Lines().FindLineAt(n[0], mid), free);
  EXPECT_EQ(db.Lines().FindLineAt(mid, n[2]), count + 1);
  EXPECT_EQ(db.Lines().FindLineAt(n[0], n[2]), 0);
}

// Lines split together end as when each is split in turn: the pieces, what
// they carry over, the supports, loads, parts, section lines, contours and
// interfaces handed to them, and the indexes of the first pieces.
TEST(LineSplitTogetherTest, LinesSplitTogetherEndAsSplitOneByOne) {
  // A square domain whose bottom is a supported beam with a line load, in a
  // part and on a section line.
  auto square = [](TKorvDataBase& db) {
    db.Create();
    auto node = [&](double x, double y) { return int32_t(db.Nodes().AddNode(TVector3{x, y, 0}, 0, false, 0)); };
    const int32_t n1 = node(0, 0), n2 = node(6, 0), n3 = node(6, 6), n4 = node(0, 6);
    const int64_t bottom = fixture::AddLine(db, n1, n2, lkBeam);
    fixture::AddLine(db, n4, n1);
    fixture::AddLine(db, n3, n4);
    fixture::AddLine(db, n2, n3, lkRib);
    fixture::AddDomain(db, {{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    TSupportRec line{};
    line.Kind = skLineGlobal;
    line.Ref = int32_t(bottom);
    line.Domain[0] = 1;
    const int64_t lineSupport = db.Supports().AddSupport(line);
    TSupportRec nodal{};
    nodal.Kind = skByLine;
    nodal.Node = n2;
    nodal.Ref = int32_t(bottom);
    db.Supports().AddSupport(nodal);
    fixture::AddLoadCases(db, 1);
    db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(lineSupport), 30));
    TTeherRec load = fixture::MakeLoad(1, int32_t(bottom), 3);
    SetLoadSingle(load, 33, 2.0f);
    db.Loads().AddLoad(load);
    db.Parts().AddNamedPart("P", {{pmLine, int32_t(bottom)}, {pmLine, 4}});
    TSectionLineRec section{};
    db.SectionLines().AddLineRange(db.SectionLines().AddSection(section), 1, int32_t(bottom));
  };
  auto filled = [](TKorvDataBase& db) {
    db.Create();
    fixture::FillEveryTable(db);
  };
  // A chain of beams and ribs, each with a point and a partial load and a
  // nodal load whose node has the line's number, interleaved in the table
  // so that a line's loads are not together and two lines' loads cross.
  auto loadedChain = [](TKorvDataBase& db) {
    db.Create();
    for (int k = 0; k <= 6; ++k) db.Nodes().AddNode(TVector3{double(k), 0.5 * k, 0}, 0, false, 0);
    // Line k joins nodes k and k + 1, with beams at odd and ribs at even numbers.
    for (int32_t k = 1; k <= 6; ++k) fixture::AddLine(db, k, k + 1, k % 2 ? lkBeam : lkRib);
    fixture::AddLoadCases(db, 2);
    for (int32_t k = 1; k <= 6; ++k) {
      const int32_t l = 7 - k;
      TTeherRec point = fixture::MakeLoad(1 + k % 2, l, 3);
      // Each line is about 1.118 long, so from k = 4 on, at 1.2, the position lies beyond the
      // line's end. Both ways of splitting have to treat that alike.
      SetLoadSingle(point, 33, 0.3f * float(k));
      db.Loads().AddLoad(point);
      // The entity of this load is a node that shares its number with a line. It must stay as it
      // is when that line is split.
      db.Loads().AddLoad(fixture::MakeLoad(1, l, 1));
      TTeherRec partial = fixture::MakeLoad(2, k, 4);
      SetLoadSingle(partial, 17, -float(k));
      SetLoadSingle(partial, 41, -2.0f);
      SetLoadSingle(partial, 58, -0.25f);
      SetLoadSingle(partial, 62, -0.9f);
      db.Loads().AddLoad(partial);
    }
  };
  auto every = [](TKorvDataBase& db) {
    std::vector<int64_t> all;
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) all.push_back(l);
    return all;
  };
  struct Case {
    const char* what;
    std::function<void(TKorvDataBase&)> model;
    std::function<std::vector<int64_t>(TKorvDataBase&)> lines;
  };
  const Case cases[] = {
      {"the sides of a supported, loaded square", square, every},
      {"every line of a model with something in every table", filled, every},
      {"loads of several lines interleaved, the lines listed backwards", loadedChain,
       [](TKorvDataBase&) { return std::vector<int64_t>{6, 5, 4, 3, 2, 1}; }},
      {"a line listed twice and entries naming no line", filled,
       [](TKorvDataBase& db) { return std::vector<int64_t>{2, 1, 2, 0, db.Lines().Count() + 5, 3}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKorvDataBase alone, together;
    std::vector<std::pair<int64_t, int32_t>> splits[2];
    int side = 0;
    // Both models are built and given their new nodes by the same steps, so the node numbers agree
    // and the tables can be compared directly.
    for (TKorvDataBase* db : {&alone, &together}) {
      c.model(*db);
      // A new node at the middle of each listed line (the first node for
      // an entry that names none).
      for (const int64_t l : c.lines(*db)) {
        // An entry that names no line has no midpoint, so it gets node 1 and still takes its place
        // in the list. A line listed twice gets two nodes at the same point.
        int32_t node = 1;
        if (l >= 1 && l <= db->Lines().Count()) {
          TVector3 a, b;
          db->Lines().GetEndPoints(l, a, b);
          node = int32_t(db->Nodes().AddNode(TVector3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, 0, false, 0));
        }
        splits[side].push_back({l, node});
      }
      ++side;
    }
    std::vector<int64_t> firstsAlone;
    // The split lines are kept, so their numbers, and with them the rest of the list, stay valid
    // from one call to the next.
    for (const auto& [l, node] : splits[0]) firstsAlone.push_back(alone.Lines().SplitAtNode(l, node, false));
    const std::vector<int64_t> firstsTogether = together.Lines().SplitEachAtNode(splits[1]);
    // One result per entry in the order of the list, entries that name no line included.
    EXPECT_EQ(firstsTogether, firstsAlone);
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(together), fixture::TablesImage(alone)), "");
    // Both ways must also leave the same changes waiting, so that later processing does the same
    // work.
    EXPECT_TRUE(together.PendingChanges == alone.PendingChanges);
    // The reports are compared with each other and not with an empty text, since the requirement
    // is that both ways give the same state.
    EXPECT_EQ(fixture::Inconsistency(together), fixture::Inconsistency(alone));
  }
}
