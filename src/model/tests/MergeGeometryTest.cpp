// The merge of lines on the same nodes, surface elements on the same corners
// and domains with the same outline: which record survives and what element
// it takes over, the loads that follow it (one line's per case and kind,
// per-corner and per-edge values kept with their nodes and edges), holes
// that repeat an outline, and a model that stays whole and comes back whole
// through undo; and the survivors whatever the spread of the corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"
#include "sections/SzelvenyRec.h"

namespace {

// A material and a section, so that the checks after the merge keep the
// elements the tests make.
void MergeTestMaterials(TKorvDataBase& m) {
  TMaterialRec material{};
  material.Kind = mkConcrete;
  material.Name.Set("C25/30");
  material.Ex = 3.1e7;
  m.Materials().AddMaterial(material);
  TSzelvenyRec section{};
  section.Name.Set("R 30x50");
  section.A = 0.15;
  m.Sections().AddSection(section);
}

// A line with an element the checks accept (material 1, section 1).
int64_t MergeTestLine(TKorvDataBase& m, int32_t a, int32_t b, uint8_t kind) {
  const int64_t l = fixture::AddLine(m, a, b, kind, kind <= lkRib ? 1 : 0);
  if (kind <= lkRib) {
    TLineAttrRec attr = m.Lines().Attr(l);
    attr.Section = 1;
    m.Lines().PutAttr(l, attr);
  }
  return l;
}

// Every surface element a plate of material 1, so that a domain over them
// measures their area.
void MergeTestPlates(TKorvDataBase& m) {
  for (int64_t s = 1; s <= m.Surfaces().Count(); ++s) {
    TSurfaceRec& r = m.Surfaces().SurfaceRef(s);
    r.Kind = ekPlate;
    r.Material = 1;
    r.Thickness = 0.2f;
  }
  m.Changed({ckSurfaceElements, ckModified});
}

class MergeGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    MergeTestMaterials(db);
  }
  int64_t Node(double x, double y = 0, double z = 0) { return db.Nodes().AddNode({x, y, z}, 0, false, 0); }
  // A load with a tag in its first value, to tell loads apart.
  static TTeherRec TaggedLoad(int32_t loadCase, int32_t entity, uint8_t kind, float tag) {
    TTeherRec r = fixture::MakeLoad(loadCase, entity, kind);
    SetLoadSingle(r, 9, tag);
    return r;
  }
  TKorvDataBase db;
};

// Every domain's normal taken from its outline and its contours turned to
// run counter-clockwise about it, as a domain made by the table has them
// (the fixture stores them raw).
void MergeTestNormals(TKorvDataBase& m) {
  for (int64_t d = 1; d <= m.Domains().Count(); ++d) {
    m.Domains().UpdateNormal(d);
    if (m.Domains().GetSignedArea(d, 0) < 0) m.Domains().ReverseContours(d);
  }
}

// No line joins a node to itself.
std::string SelfJoinedLine(TKorvDataBase& m) {
  for (int64_t i = 1; i <= m.Lines().Count(); ++i)
    if (m.Lines().Line(i).N1 == m.Lines().Line(i).N2) return "line " + std::to_string(i);
  return std::string();
}

}  // namespace

TEST_F(MergeGeometryTest, ALineOnTheNodesOfAnotherGivesItsElementAndGoes) {
  for (int k = 0; k < 5; ++k) Node(k);
  const int64_t node6 = Node(4.0001);  // on node 5
  struct {
    int32_t a, b;
    uint8_t kind;
  } const made[] = {
      {1, 2, lkPlain},  // 1 survives and becomes the beam
      {1, 2, lkBeam},   // 2
      {2, 3, lkPlain},  // 3 survives, stays plain
      {2, 3, lkPlain},  // 4
      {3, 4, lkPlainEdge},  // 5 takes the rib
      {3, 4, lkRib},        // 6
      {4, 5, lkTruss},  // 7 keeps its truss
      {4, 5, lkBeam},   // 8
      {5, 6, lkPlain},  // 9 joins node 5 to itself once the nodes merge
  };
  for (const auto& m : made) MergeTestLine(db, m.a, m.b == 6 ? int32_t(node6) : m.b, m.kind);
  EXPECT_TRUE(db.MergeCoincident(0x003, true, 0.001));
  ASSERT_EQ(db.Lines().Count(), 4);
  std::vector<std::tuple<int32_t, int32_t, int>> got;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i)
    got.emplace_back(int32_t(db.Lines().Line(i).N1), int32_t(db.Lines().Line(i).N2), int(db.Lines().GetKind(i)));
  EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int>>{
                     {1, 2, lkBeam}, {2, 3, lkPlain}, {3, 4, lkRib}, {4, 5, lkTruss}}));
  EXPECT_EQ(db.Nodes().Count(), 5);
  EXPECT_EQ(SelfJoinedLine(db), "");
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeGeometryTest, ASurvivorKeepsTheLoadsOfOneLinePerCaseAndKind) {
  Node(0);
  Node(1);
  Node(0, 1);
  fixture::AddLoadCases(db, 2);
  const int32_t s = int32_t(MergeTestLine(db, 1, 2, lkBeam));
  const int32_t d1 = int32_t(MergeTestLine(db, 1, 2, lkBeam));
  const int32_t d2 = int32_t(MergeTestLine(db, 1, 2, lkBeam));
  const int32_t other = int32_t(MergeTestLine(db, 1, 3, lkBeam));
  const struct {
    int32_t loadCase, line;
    uint8_t kind;
    float tag;
    bool stays;  // on the survivor (every line above d2 moves down by two)
  } loads[] = {
      {1, s, 3, 1, true},       // the survivor's own
      {1, d1, 3, 2, false},     // the survivor has kind 3 in case 1: stays on d1, goes with it
      {2, d2, 3, 3, true},      // first merged line met in case 2: d2
      {2, d1, 3, 4, false},     // d1's come after d2 took the case
      {2, d2, 3, 5, true},      // d2's second load follows the first
      {1, d1, 4, 6, true},      // kind 4 is counted apart from kind 3
      {1, d2, 5, 7, true},      // other kinds all move
      {1, other, 3, 8, true},   // a line that is not merged keeps its loads
      {2, d1, 4, 9, false},     // the survivor's own kind 4 in case 2 comes later in the table
      {2, s, 4, 10, true},
  };
  for (const auto& l : loads) db.Loads().AddLoad(TaggedLoad(l.loadCase, l.line, l.kind, l.tag));
  EXPECT_TRUE(db.MergeCoincident(0x002, true, 0.001));
  ASSERT_EQ(db.Lines().Count(), 2);
  std::vector<std::tuple<int32_t, int32_t, int, float>> expected, got;
  for (const auto& l : loads)
    if (l.stays) expected.emplace_back(l.loadCase, l.line == other ? 2 : 1, l.kind, l.tag);
  for (const TTeherRec& r : fixture::AllLoads(db))
    got.emplace_back(int32_t(r.Case), int32_t(r.Entity), int(r.Kind), LoadSingle(r, 9));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeGeometryTest, ReferencesToAMergedLineFollowTheSurvivor) {
  fixture::BuildGrid(db, 3, 3);
  const int32_t twin = int32_t(fixture::AddLine(db, 1, 2));  // on line 1, the grid's first edge
  fixture::AddSurface(db, {1, 2, 5}, {twin, 4, 2});
  fixture::AddDomain(db, {{twin, 1}, {4, 1}, {2, 2}});
  db.Parts().AddNamedPart("twin", {{pmLine, twin}});
  TSectionLineRec section{};
  section.Name.Set("A-A");
  db.SectionLines().AddLineRange(db.SectionLines().AddSection(section), 1, twin);
  TSupportRec support{};
  support.Kind = skLineEdge;
  support.Ref = twin;
  support.Domain[0] = 1;
  db.Supports().AddSupport(support);
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkAnnotation, twin, 0, daLine1), "label");

  EXPECT_FALSE(db.MergeCoincident(0x002, false, 0.001));
  EXPECT_EQ(+db.Surfaces().Surface(db.Surfaces().Count()).Edges[0], 1);
  TRegioPoliDataA contour;
  db.Domains().GetOutline(db.Domains().Count(), 0, contour);
  EXPECT_EQ(+contour[0].Line, 1);
  TReszletAdat member;
  db.Parts().GetMember(1, member);
  EXPECT_EQ(+member.Index, 1);
  std::vector<int32_t> sectionLines;
  db.SectionLines().GetLines(1, sectionLines);
  EXPECT_EQ(sectionLines, std::vector<int32_t>{1});
  TSupportRec s;
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Ref, 1);
  TDimensionRec d;
  db.Dimensions().GetDimension(1, d);
  EXPECT_EQ(+d.Ref1, 1);

  EXPECT_TRUE(db.MergeCoincident(0x002, true, 0.001));
  EXPECT_EQ(db.Lines().Count(), twin - 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeGeometryTest, SurfaceElementsOnTheSameCornersMergeWithTheirLoads) {
  Node(0);
  Node(1);
  Node(1, 1);
  Node(0, 1);
  fixture::AddLoadCases(db, 1);
  const int32_t l12 = int32_t(fixture::AddLine(db, 1, 2)), l23 = int32_t(fixture::AddLine(db, 2, 3)),
                l13 = int32_t(fixture::AddLine(db, 1, 3)), l34 = int32_t(fixture::AddLine(db, 3, 4)),
                l14 = int32_t(fixture::AddLine(db, 1, 4));
  fixture::AddSurface(db, {1, 2, 3}, {l12, l23, l13}, ekShell, 1, 0.2f);  // 1 survives
  fixture::AddSurface(db, {2, 3, 1}, {l23, l13, l12}, ekShell, 1, 0.2f);  // 2
  fixture::AddSurface(db, {1, 3, 2}, {l13, l23, l12}, ekShell, 1, 0.2f);  // 3: edges run the other way
  fixture::AddSurface(db, {1, 2, 3, 4}, {l12, l23, l34, l14}, ekShell, 1, 0.2f);  // 4: shares three corners
  TTeherRec corners = fixture::MakeLoad(1, 2, 16);
  const float byCorner[3] = {20, 30, 10};  // at nodes 2, 3, 1
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) SetLoadSingle(corners, 9 + 16 * a + 4 * k, byCorner[k] + float(a));
  db.Loads().AddLoad(corners);
  TTeherRec edges = fixture::MakeLoad(1, 3, 17);
  SetLoadByte(edges, 108 + 1, 1);  // edge 1: from node 1 to node 3
  SetLoadSingle(edges, 1 + 8, 5);
  SetLoadSingle(edges, 1 + 8 + 4, 6);
  SetLoadSingle(edges, 33 + 8, 7);
  SetLoadByte(edges, 112 + 1, 9);
  db.Loads().AddLoad(edges);

  EXPECT_TRUE(db.MergeCoincident(0x004, true, 0.001));
  ASSERT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(db.Surfaces().Surface(2).CornerCount, 4);
  const std::vector<TTeherRec> after = fixture::AllLoads(db);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(+after[0].Entity, 1);
  for (int a = 0; a < 3; ++a)  // the survivor's corners are nodes 1, 2, 3
    EXPECT_EQ((std::vector<float>{LoadSingle(after[0], 9 + 16 * a), LoadSingle(after[0], 13 + 16 * a),
                                  LoadSingle(after[0], 17 + 16 * a)}),
              (std::vector<float>{10.0f + float(a), 20.0f + float(a), 30.0f + float(a)}));
  // The survivor's edge 3 runs from node 3 to node 1: start and end turn.
  EXPECT_EQ(+after[1].Entity, 1);
  EXPECT_EQ(LoadByte(after[1], 109), 0);
  EXPECT_EQ(LoadByte(after[1], 111), 1);
  EXPECT_EQ(LoadSingle(after[1], 1 + 24), 6.0f);
  EXPECT_EQ(LoadSingle(after[1], 1 + 24 + 4), 5.0f);
  EXPECT_EQ(LoadSingle(after[1], 33 + 24 + 4), 7.0f);
  EXPECT_EQ(LoadByte(after[1], 115), 9);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeGeometryTest, ASurvivorWithoutElementTakesTheDuplicatesRecord) {
  fixture::BuildGrid(db, 2, 2, false);
  TSurfaceRec plate = db.Surfaces().Surface(1);
  plate.Kind = ekPlate;
  plate.Thickness = 0.3f;
  const std::vector<int32_t> corners{plate.Corners[1], plate.Corners[2], plate.Corners[3], plate.Corners[0]};
  const std::vector<int32_t> edges{plate.Edges[1], plate.Edges[2], plate.Edges[3], plate.Edges[0]};
  fixture::AddSurface(db, corners, edges, ekPlate, 1, 0.3f);
  EXPECT_TRUE(db.MergeCoincident(0x004, true, 0.001));
  ASSERT_EQ(db.Surfaces().Count(), 1);
  EXPECT_EQ(db.Surfaces().Surface(1).Kind, ekPlate);
  EXPECT_EQ(+db.Surfaces().Surface(1).Corners[0], corners[0]);
}

// A rib on an edge of an element that merges into another names the
// survivor, whichever of its two sides named the duplicate.
TEST_F(MergeGeometryTest, ARibOnAMergedElementNamesTheSurvivor) {
  const struct {
    int32_t sides[2];
    int32_t after[2];
  } cases[] = {{{2, 0}, {1, 0}}, {{0, 2}, {1, 0}}, {{1, 2}, {1, 1}}, {{1, 0}, {1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sides[0] << ", " << c.sides[1]);
    TKorvDataBase m;
    m.Create();
    MergeTestMaterials(m);
    fixture::BuildGrid(m, 2, 2, false);
    const TSurfaceRec plate = m.Surfaces().Surface(1);
    fixture::AddSurface(m, {plate.Corners[1], plate.Corners[2], plate.Corners[3], plate.Corners[0]},
                        {plate.Edges[1], plate.Edges[2], plate.Edges[3], plate.Edges[0]}, ekPlain, 0, 0);
    const int64_t rib = plate.Edges[0];
    m.Lines().SetKind(rib, lkRib);
    TLineAttrRec a = m.Lines().Attr(rib);
    a.Rib.Surface[0] = c.sides[0];
    a.Rib.Surface[1] = c.sides[1];
    m.Lines().PutAttr(rib, a);
    EXPECT_TRUE(m.MergeCoincident(0x004, true, 0.001));
    ASSERT_EQ(m.Surfaces().Count(), 1);
    EXPECT_EQ(m.Lines().GetKind(rib), lkRib);
    EXPECT_EQ(+m.Lines().Attr(rib).Rib.Surface[0], c.after[0]);
    EXPECT_EQ(+m.Lines().Attr(rib).Rib.Surface[1], c.after[1]);
  }
}

// Squares of plain lines, made into domains by the domain table.
class MergeDomainsTest : public MergeGeometryTest {
 protected:
  TRegioPoliDataA Square(double x0, double x1) {
    const int32_t n[4] = {int32_t(Node(x0, x0)), int32_t(Node(x1, x0)), int32_t(Node(x1, x1)), int32_t(Node(x0, x1))};
    TRegioPoliDataA edges;
    for (int k = 0; k < 4; ++k) edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4])), 1});
    return edges;
  }
  static TRegioPoliDataA Backwards(const TRegioPoliDataA& edges) {
    TRegioPoliDataA b;
    TDBRegioObj::ReverseEdges(edges, b);
    return b;
  }
  int64_t Domain(const TRegioPoliDataA& edges) { return db.Domains().AddDomain(edges, TDomainProps{}, {0, 0, 1}); }
};

TEST_F(MergeDomainsTest, ADomainOnAnotherOutlineFollowsItAndAHoleOnAnOutlineGoes) {
  const TRegioPoliDataA outer = Square(0, 10), inner = Square(4, 6);
  Domain(outer);                                      // 1
  db.Domains().AddHole(1, Backwards(inner));          // with the inner square as its hole
  Domain(inner);                                      // 2: its outline is domain 1's hole
  Domain(Backwards(outer));                           // 3: domain 1's outline run backwards
  const int32_t rib = int32_t(MergeTestLine(db, 1, 3, lkRib));
  TLineAttrRec a = db.Lines().Attr(rib);
  a.Rib.Domain[0] = 3;
  db.Lines().PutAttr(rib, a);
  db.Parts().AddNamedPart("third", {{pmDomain, 3}});
  TSupportRec support{};
  support.Kind = skLineEdge;
  support.Ref = outer[0].Line;
  support.Domain[0] = 3;
  db.Supports().AddSupport(support);
  TDimensionRec mark = fixture::MakeDimension(db, dkElevationLevel, 3, 0, daDomain);
  SetDimPoint(mark, 1, {1, 1, 0});
  db.Dimensions().AddDimension(mark, "");

  EXPECT_TRUE(db.MergeCoincident(0x008, true, 0.001));
  ASSERT_EQ(db.Domains().Count(), 2);
  EXPECT_EQ(db.Domains().HoleCount(1), 0);
  EXPECT_EQ(+db.Lines().Attr(rib).Rib.Domain[0], 1);
  TReszletAdat member;
  db.Parts().GetMember(1, member);
  EXPECT_EQ(+member.Index, 1);
  EXPECT_EQ(+db.Supports().Support(1).Domain[0], 1);
  TDimensionRec d;
  ASSERT_TRUE(db.Dimensions().GetDimension(1, d));
  EXPECT_EQ(+d.Ref1, 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeDomainsTest, AHoleOnAnEarlierOutlineGoes) {
  const TRegioPoliDataA outer = Square(0, 10), inner = Square(4, 6);
  Domain(inner);                                // 1
  Domain(outer);                                // 2
  db.Domains().AddHole(2, Backwards(inner));    // its hole is domain 1's outline
  db.Domains().AddHole(2, Backwards(Square(7, 8)));
  EXPECT_FALSE(db.MergeCoincident(0x008, false, 0.001));
  EXPECT_EQ(db.Domains().Count(), 2);
  ASSERT_EQ(db.Domains().HoleCount(2), 1);
  TRegioPoliDataA left;
  db.Domains().GetOutline(2, 1, left);
  EXPECT_EQ(+left[0].Line, 9 + 3);  // the second hole's lines come after the two squares'
}

TEST(MergeGeometryUndoTest, UndoBringsBackEveryRecordTheMergeDeleted) {
  TKorvDataBase db;
  db.Create();
  fixture::FillEveryTable(db);
  // Duplicates of every geometric kind on top of what the model holds (its
  // bars of every kind already share one pair of nodes).
  const int64_t twin = db.Nodes().AddNode({0.0002, 0, 0}, 0, false, 0);
  fixture::AddLine(db, int32_t(twin), 2);
  const TSurfaceRec first = db.Surfaces().Surface(1);
  fixture::AddSurface(db, {first.Corners[0], first.Corners[1], first.Corners[2], first.Corners[3]},
                      {first.Edges[0], first.Edges[1], first.Edges[2], first.Edges[3]});
  TRegioPoliDataA outline;
  db.Domains().GetOutline(1, 0, outline);
  fixture::AddDomain(db, outline);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.ResetResultScales();
  const std::string before = fixture::TablesImage(db);
  const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count(), surfaces = db.Surfaces().Count();
  db.UndoManager().AddStepDefault("merge");
  int32_t loose = 0;
  EXPECT_TRUE(db.MergeCoincident(0x1FF, true, 0.001, loose));
  EXPECT_EQ(db.Nodes().Count(), nodes - 1);
  EXPECT_LT(db.Lines().Count(), lines - 6);
  EXPECT_LT(db.Surfaces().Count(), surfaces);
  EXPECT_EQ(fixture::Inconsistency(db), "");
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

TEST_F(MergeGeometryTest, RandomModelsWithEveryKindOfDuplicateStayConsistent) {
  std::mt19937 rng(5601);
  const uint8_t lineKinds[] = {lkTruss, lkBeam, lkRib, lkPlain, lkPlainEdge};
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 4, 4);
    MergeTestMaterials(m);
    MergeTestPlates(m);
    fixture::AddLoadCases(m, 3);
    fixture::AddEveryDimension(m);
    auto pick = [&](int64_t n) { return int32_t(1 + rng() % uint32_t(n)); };
    const int32_t nodes = int32_t(m.Nodes().Count());
    std::uniform_real_distribution<double> near(-0.0004, 0.0004);
    for (int k = 0; k < 6; ++k) {
      TVector3 p;
      m.Nodes().GetCoord(pick(nodes), p);
      p.y += near(rng);
      m.Nodes().AddNode(p, 0, false, 0);
    }
    const int32_t allNodes = int32_t(m.Nodes().Count());
    for (int k = 0; k < 10; ++k) {
      const TLineNodeRec on = m.Lines().Line(pick(m.Lines().Count()));
      const bool twinNodes = rng() % 3 == 0;
      int32_t a = on.N1, b = on.N2;
      if (twinNodes) a = pick(allNodes);
      if (a == b) continue;
      MergeTestLine(m, std::min(a, b), std::max(a, b), lineKinds[rng() % 5]);
    }
    for (int k = 0; k < 4; ++k) {
      const TSurfaceRec s = m.Surfaces().Surface(pick(m.Surfaces().Count()));
      const int shift = int(rng() % 4);
      std::vector<int32_t> c, e;
      for (int j = 0; j < 4; ++j) {
        c.push_back(Val(s.Corners[(j + shift) % 4]));
        e.push_back(Val(s.Edges[(j + shift) % 4]));
      }
      fixture::AddSurface(m, c, e, rng() % 2 ? ekPlate : ekPlain, 1, 0.2f);
    }
    TRegioPoliDataA outline;
    m.Domains().GetOutline(1, 0, outline);
    fixture::AddDomain(m, outline);
    const int64_t lines = m.Lines().Count(), surfaces = m.Surfaces().Count();
    for (int k = 0; k < 30; ++k) {
      const uint8_t kinds[] = {1, 3, 4, 5, 10, 15, 16, 17, 21, 23};
      const uint8_t kind = kinds[rng() % 10];
      const TLoadEntity e = LoadEntityOf(kind);
      const int32_t entity = e == TLoadEntity::Node ? pick(allNodes) : e == TLoadEntity::Line ? pick(lines) : pick(surfaces);
      if (e == TLoadEntity::Line) {
        const uint8_t lk = m.Lines().GetKind(entity);
        const bool fits = kind >= 21 ? lk == lkRib : kind == 10 ? lk == lkTruss : lk == lkBeam;
        if (!fits) continue;
      }
      TTeherRec r = fixture::MakeLoad(pick(3), entity, kind);
      if (kind == 17) SetLoadByte(r, 108 + 1 + int(rng() % 4), 1);
      m.Loads().AddLoad(r);
    }
    TSupportRec support{};
    support.Node = pick(allNodes);
    m.Supports().AddSupport(support);
    m.Masses().AddMass(TTomegRec{pick(allNodes), {1, 0, 0}, {}});
    m.Parts().AddNamedPart("p", {{pmNode, pick(allNodes)}, {pmLine, pick(lines)}, {pmSurface, pick(surfaces)}, {pmDomain, 2}});
    TSectionLineRec section{};
    section.Name.Set("A-A");
    m.SectionLines().AddLineRange(m.SectionLines().AddSection(section), 3, pick(lines - 3));
    TInterfaceRec joint{};
    joint.Kind = ikNodes;
    const int32_t drawn = int32_t(MergeTestLine(m, 1, 2, lkInterface0));
    joint.Side1 = 1;
    joint.Side2 = 2;
    joint.Lines[0] = drawn;
    m.Interfaces().AddInterface(joint);
    m.Dimensions().AddDimension(fixture::MakeDimension(m, dkAnnotation, pick(surfaces), 0, daSurface), "");
    m.Dimensions().AddDimension(fixture::MakeDimension(m, dkAnnotation, pick(lines), 0, daLine3), "");
    ASSERT_EQ(fixture::Inconsistency(m), "");
    MergeTestNormals(m);
    const uint16_t mask = uint16_t(0x00F | (rng() & 0x1F0));
    m.MergeCoincident(mask, true, 0.001);
    EXPECT_EQ(fixture::Inconsistency(m), "");
    EXPECT_EQ(SelfJoinedLine(m), "");
    EXPECT_EQ(m.Nodes().Count(), nodes);
  }
}

TEST_F(MergeGeometryTest, APlainLineTakesOverTheInterfaceOfItsDuplicate) {
  Node(0);
  Node(1);
  const int32_t plain = int32_t(fixture::AddLine(db, 1, 2));
  const int32_t drawn = int32_t(fixture::AddLine(db, 1, 2, lkInterface0));
  TInterfaceRec joint{};
  joint.Kind = ikNodes;
  joint.Side1 = 2;  // its own order of the two nodes
  joint.Side2 = 1;
  joint.Lines[0] = drawn;
  joint.Stiffness[0] = 1e6f;
  db.Interfaces().AddInterface(joint);
  EXPECT_TRUE(db.MergeCoincident(0x002, true, 0.001));
  ASSERT_EQ(db.Lines().Count(), 1);
  EXPECT_EQ(db.Lines().GetKind(plain), lkInterface0);
  ASSERT_EQ(db.Interfaces().Count(), 1);
  const TInterfaceRec& after = db.Interfaces().Interface(1);
  EXPECT_EQ(+after.Lines[0], plain);
  EXPECT_EQ(+after.Side1, 2);
  EXPECT_EQ(+after.Side2, 1);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(MergeGeometryTest, ALineToLineInterfaceOnTheSurvivorsKeepsItsPlace) {
  for (int k = 0; k < 3; ++k) {
    Node(0, k);
    Node(1, k);
  }
  // Sides (1, 2), (3, 4) and (5, 6) with rungs between them; a second
  // first side, rung and second side stand on them.
  const int32_t side1 = int32_t(fixture::AddLine(db, 1, 2)), side2 = int32_t(fixture::AddLine(db, 3, 4));
  const int32_t side3 = int32_t(fixture::AddLine(db, 5, 6));
  const int32_t rung1 = int32_t(fixture::AddLine(db, 1, 3, lkInterface1));
  const int32_t rung2 = int32_t(fixture::AddLine(db, 2, 4, lkInterface1));
  const int32_t rung3 = int32_t(fixture::AddLine(db, 3, 5, lkInterface1));
  const int32_t rung4 = int32_t(fixture::AddLine(db, 4, 6, lkInterface1));
  const int32_t twinSide1 = int32_t(fixture::AddLine(db, 1, 2));
  const int32_t twinRung2 = int32_t(fixture::AddLine(db, 2, 4, lkInterface1));
  const int32_t twinSide2 = int32_t(fixture::AddLine(db, 3, 4));
  auto add = [&](int32_t a, int32_t b, int32_t c, int32_t d, float stiffness) {
    TInterfaceRec r{};
    r.Kind = ikLines;
    r.Side1 = a;
    r.Side2 = b;
    r.Lines[0] = c;
    r.Lines[1] = d;
    r.Stiffness[0] = stiffness;
    db.Interfaces().AddInterface(r);
  };
  add(side1, side2, rung1, rung2, 1);             // on the survivors already
  add(twinSide1, side2, rung1, twinRung2, 2);     // the same once merged: stays on its twins and goes with them
  add(twinSide2, side3, rung3, rung4, 3);         // its own: follows the survivors
  EXPECT_TRUE(db.MergeCoincident(0x002, true, 0.001));
  ASSERT_EQ(db.Lines().Count(), 7);
  std::vector<std::tuple<float, int32_t, int32_t, int32_t, int32_t>> got;
  for (int64_t i = 1; i <= db.Interfaces().Count(); ++i) {
    const TInterfaceRec& r = db.Interfaces().Interface(i);
    got.emplace_back(Val(r.Stiffness[0]), Val(r.Side1), Val(r.Side2), Val(r.Lines[0]), Val(r.Lines[1]));
  }
  EXPECT_EQ(got, (std::vector<std::tuple<float, int32_t, int32_t, int32_t, int32_t>>{
                     {1.0f, side1, side2, rung1, rung2}, {3.0f, side2, side3, rung3, rung4}}));
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// Lines and elements on the same nodes are found by sorting their keys, in
// pieces on worker threads for a large mesh: a mesh whose every line and
// element is laid a second time (the lines the other way round) keeps its
// first copy as it was, for any number of threads.
TEST(MergeGeometryThreadsTest, AMeshLaidTwiceKeepsItsFirstCopyOnAnyNumberOfThreads) {
  const fixture::TForcedThreadsReset restore;
  std::string first;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    TKorvDataBase m;
    m.Create();
    MergeTestMaterials(m);
    fixture::BuildGrid(m, 185, 185, false);
    MergeTestPlates(m);
    const int64_t lines = m.Lines().Count(), surfaces = m.Surfaces().Count();
    std::vector<TLineNodeRec> ends;
    for (int64_t l = 1; l <= lines; ++l) ends.push_back(m.Lines().Line(l));
    const std::vector<TSurfaceRec> elements(&m.Surfaces().Surface(1), &m.Surfaces().Surface(1) + surfaces);
    for (const TLineNodeRec& e : ends) fixture::AddLine(m, e.N2, e.N1, lkPlainEdge);
    for (const TSurfaceRec& r : elements) {
      std::vector<int32_t> corners, edges;
      for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
        corners.push_back(int32_t(r.Corners[k]));
        edges.push_back(int32_t(r.Edges[k] + lines));
      }
      fixture::AddSurface(m, corners, edges, ekPlate, 1, 0.2f);
    }
    ASSERT_TRUE(m.MergeCoincident(0x00F, true, 0.001));
    ASSERT_EQ(m.Lines().Count(), lines);
    ASSERT_EQ(m.Surfaces().Count(), surfaces);
    for (int64_t l = 1; l <= lines; ++l) {
      const TLineNodeRec& e = m.Lines().Line(l);
      ASSERT_EQ(Val(e.N1), Val(ends[size_t(l - 1)].N1)) << "line " << l;
      ASSERT_EQ(Val(e.N2), Val(ends[size_t(l - 1)].N2)) << "line " << l;
    }
    for (int64_t s = 1; s <= surfaces; ++s) {
      const TSurfaceRec& r = m.Surfaces().Surface(s);
      const TSurfaceRec& was = elements[size_t(s - 1)];
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(Val(r.Corners[k]), Val(was.Corners[k])) << "element " << s;
        ASSERT_EQ(Val(r.Edges[k]), Val(was.Edges[k])) << "element " << s;
      }
    }
    const std::string image = fixture::TablesImage(m);
    if (threads == 1) first = image;
    else EXPECT_EQ(fixture::Difference(image, first), "");
  }
}

namespace {

// Lines on one hub node, and a pair far off in the node numbers, each laid
// three times: plain, then the other way round as a beam, then as a truss.
struct TLineOrderCase {
  const char* name;
  int32_t spokes;    // lines out of the hub, laid to ever lower node numbers
  int32_t farPair;   // the first of two nodes numbered far past the hub's; 0: none
};

class MergeLineOrderTest : public ::testing::TestWithParam<TLineOrderCase> {};

}  // namespace

// The lines on the same two nodes are worked through from the lowest number
// up: the first stays and takes the element of the next (the beam), so that
// the later truss finds it no longer plain. This holds however many lines
// share an end and however far apart the node numbers lie.
TEST_P(MergeLineOrderTest, TheFirstLineOfAPairStaysAndTakesTheNextOnesElement) {
  const TLineOrderCase& c = GetParam();
  TKorvDataBase db;
  db.Create();
  MergeTestMaterials(db);
  const int32_t hub = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  std::vector<int32_t> rim;
  for (int32_t k = 0; k < c.spokes; ++k) {
    const double angle = 6.283185307179586 * k / c.spokes;
    rim.push_back(int32_t(db.Nodes().AddNode({std::cos(angle), std::sin(angle), 0}, 0, false, 0)));
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (auto at = rim.rbegin(); at != rim.rend(); ++at) pairs.emplace_back(hub, *at);
  if (c.farPair > 0) {
    while (db.Nodes().Count() < c.farPair + 1) db.Nodes().AddNode({5, 5 + double(db.Nodes().Count()), 0}, 0, false, 0);
    pairs.emplace_back(c.farPair, c.farPair + 1);
  }
  for (const auto& [a, b] : pairs) MergeTestLine(db, a, b, lkPlain);
  for (const auto& [a, b] : pairs) MergeTestLine(db, b, a, lkBeam);
  for (const auto& [a, b] : pairs) MergeTestLine(db, a, b, lkTruss);

  EXPECT_TRUE(db.MergeCoincident(0x002, true, 0.001));
  std::vector<std::tuple<int32_t, int32_t, int>> got, expected;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i)
    got.emplace_back(Val(db.Lines().Line(i).N1), Val(db.Lines().Line(i).N2), int(db.Lines().GetKind(i)));
  for (const auto& [a, b] : pairs) expected.emplace_back(a, b, int(lkBeam));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeLineOrderTest,
    ::testing::Values(TLineOrderCase{"FewOnAHub", 5, 0}, TLineOrderCase{"ManyOnAHub", 40, 0},
                      TLineOrderCase{"NodesFarApart", 40, 6000}),
    [](const ::testing::TestParamInfo<TLineOrderCase>& info) { return std::string(info.param.name); });

namespace {

// A layout of elements, each laid first with a thickness of its own and then
// once more with its corners turned, every other one the other way round, or
// once in every other order of its corners (duplicates after every first
// copy, in the reverse order): the first copies are the survivors.
struct TLaidTwice {
  const char* name;
  int32_t nodes;                              // nodes 1..nodes, along x unless placed below
  std::vector<std::vector<int32_t>> elements;  // corners of each first copy
  bool fan;                                    // node 1 at the centre of a half circle of the others
  bool everyOrder = false;
  friend void PrintTo(const TLaidTwice& c, std::ostream* os) { *os << c.name; }
};

class MergeSurfaceOrderTest : public ::testing::TestWithParam<TLaidTwice> {};

std::vector<std::vector<int32_t>> FanOnNodeOne(int32_t rim) {
  std::vector<std::vector<int32_t>> elements;
  for (int32_t k = 2; k < rim + 1; ++k) elements.push_back({1, k, k + 1});
  return elements;
}

// Squares at both ends of a long row of nodes: 1-4 and the last four.
std::vector<std::vector<int32_t>> SquaresAtBothEnds(int32_t nodes) {
  return {{1, 2, 3, 4}, {nodes - 3, nodes - 2, nodes - 1, nodes}};
}

}  // namespace

// Elements on the same corners are found whatever the spread of their
// corners: a few elements on each smallest corner, many on one, and corners
// spread far wider than the elements are many. The first copy of each
// survives with its own record, in its place.
TEST_P(MergeSurfaceOrderTest, TheFirstCopyOfEachElementSurvives) {
  const TLaidTwice& c = GetParam();
  TKorvDataBase m;
  m.Create();
  MergeTestMaterials(m);
  for (int32_t i = 1; i <= c.nodes; ++i) {
    TVector3 p{double(i), 0, 0};
    if (c.fan) {
      const double a = 3.14159 * (i - 2) / (c.nodes - 2);
      p = i == 1 ? TVector3{0, 0, 0} : TVector3{std::cos(a), std::sin(a), 0};
    }
    m.Nodes().AddNode(p, 0, false, 0);
  }
  // The squares of a row: the last two corners of each lie a unit above.
  if (!c.fan)
    for (const std::vector<int32_t>& e : c.elements)
      if (e.size() == 4) {
        m.Nodes().SetCoord(e[0], {double(e[0]), 0, 0});
        m.Nodes().SetCoord(e[1], {double(e[0]) + 1, 0, 0});
        m.Nodes().SetCoord(e[2], {double(e[0]) + 1, 1, 0});
        m.Nodes().SetCoord(e[3], {double(e[0]), 1, 0});
      }
  std::map<std::pair<int32_t, int32_t>, int32_t> lines;
  auto line = [&](int32_t a, int32_t b) {
    const auto key = std::minmax(a, b);
    auto [at, added] = lines.try_emplace({key.first, key.second}, 0);
    if (added) at->second = int32_t(fixture::AddLine(m, a, b));
    return at->second;
  };
  auto lay = [&](const std::vector<int32_t>& corners, float thickness) {
    std::vector<int32_t> edges;
    for (size_t k = 0; k < corners.size(); ++k) edges.push_back(line(corners[k], corners[(k + 1) % corners.size()]));
    fixture::AddSurface(m, corners, edges, ekPlate, 1, thickness);
  };
  const auto thicknessOf = [](size_t k) { return 0.1f + 0.01f * float(k); };
  for (size_t k = 0; k < c.elements.size(); ++k) lay(c.elements[k], thicknessOf(k));
  for (size_t k = c.elements.size(); k-- > 0;) {
    std::vector<int32_t> turned(c.elements[k]);
    if (c.everyOrder) {
      std::sort(turned.begin(), turned.end());
      do {
        if (turned != c.elements[k]) lay(turned, 0.5f);
      } while (std::next_permutation(turned.begin(), turned.end()));
      continue;
    }
    std::rotate(turned.begin(), turned.begin() + 1, turned.end());
    if (k % 2 == 1) std::reverse(turned.begin(), turned.end());
    lay(turned, 0.5f);
  }

  EXPECT_TRUE(m.MergeCoincident(0x004, true, 0.001));
  ASSERT_EQ(m.Surfaces().Count(), int64_t(c.elements.size()));
  for (size_t k = 0; k < c.elements.size(); ++k) {
    const TSurfaceRec& r = m.Surfaces().Surface(int64_t(k) + 1);
    EXPECT_EQ(float(r.Thickness), thicknessOf(k)) << "element " << k + 1;
    std::vector<int32_t> corners;
    for (int j = 0; j < TDBFeluletObj::CornersOf(r); ++j) corners.push_back(int32_t(r.Corners[j]));
    std::vector<int32_t> was(c.elements[k]);
    std::sort(corners.begin(), corners.end());
    std::sort(was.begin(), was.end());
    EXPECT_EQ(corners, was) << "element " << k + 1;
  }
  EXPECT_EQ(fixture::Inconsistency(m), "");
}

INSTANTIATE_TEST_SUITE_P(
    Spreads, MergeSurfaceOrderTest,
    ::testing::Values(
        TLaidTwice{"FewOnEachSmallestCorner", 8, {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}}, false},
        TLaidTwice{"ManyOnOneSmallestCorner", 22, FanOnNodeOne(21), true},
        TLaidTwice{"CornersSpreadWiderThanTheElements", 1100, SquaresAtBothEnds(1100), false},
        TLaidTwice{"EveryOrderOfTheCorners", 7, {{1, 2, 6, 5}, {2, 3, 6}}, false, true}),
    [](const ::testing::TestParamInfo<TLaidTwice>& info) { return std::string(info.param.name); });
