// The candidates of a function diagram pick at a node: per component what
// lies there in the order it is stepped through (line supports, lines,
// surfaces, nodal supports), the one candidate a node with one has, and the
// pick record and text of what is taken: a bar's result section at the
// picked end (1 at its first node, the last at its second, for beams and
// ribs alike), a surface result named by its node with the surface beside
// it, a support by its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/FunctionPick.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaIgeObj.h"
#include "results/texts/TextContext.h"

namespace {

class TPickTexts : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// Nodes 1 (0, 0), 2 (1, 0), 3 (2, 0), 4 (1, 1), 5 (1, -1), 6 (3, 0),
// 7 (0, 1). Lines: 1 beam 1-2, 2 beam 2-3 on a bed, 3 rib 4-2, 4 truss 2-5,
// 5 spring 3-6, 6 gap 6-1, 7 an element edge 1-7. Surfaces: 1 a membrane
// 1-2-4-7, 2 a plate 1-2-4-7 on a bed. Supports: 1 at node 1, 2 at node 3,
// 3 a line support on edge 7.
class FunctionPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{2, 0, 0}, TVector3{1, 1, 0},
                              TVector3{1, -1, 0}, TVector3{3, 0, 0}, TVector3{0, 1, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
    const int64_t bedded = fixture::AddLine(db, 2, 3, lkBeam);
    fixture::AddLine(db, 4, 2, lkRib);
    fixture::AddLine(db, 2, 5, lkTruss);
    fixture::AddLine(db, 3, 6, lkSpring);
    fixture::AddLine(db, 6, 1, lkGap);
    edge = int32_t(fixture::AddLine(db, 1, 7, lkElementEdge));
    TLineAttrRec a{};
    db.Lines().GetAttr(bedded, a);
    a.Beam.Bed[2] = 1000;
    db.Lines().PutAttr(bedded, a);
    fixture::AddSurface(db, {1, 2, 4, 7}, {}, ekPlaneStress);
    const int64_t plate = fixture::AddSurface(db, {1, 2, 4, 7}, {}, ekPlate);
    TSurfaceRec s{};
    db.Surfaces().GetSurface(plate, s);
    s.Foundation[2] = 500;
    s.ElementNumber = 1;
    db.Surfaces().PutSurface(plate, s);
    for (const int32_t node : {1, 3}) {
      TSupportRec r{};
      r.Kind = skGlobal;
      r.Node = node;
      db.Supports().AddSupport(r);
    }
    TSupportRec line{};
    line.Kind = skLineGlobal;
    line.Ref = edge;
    db.Supports().AddSupport(line);
    db.Lines().RenumberElements();
    texts.db = &db;
    SetTextContext(&texts);
  }
  void TearDown() override { SetTextContext(nullptr); }

  TProgramTextsOpen programTexts;
  TKorvDataBase db;
  TPickTexts texts;
  int32_t edge = 0;
};

using TCandidates = std::vector<TPickCandidate>;

}  // namespace

TEST_F(FunctionPickTest, EachComponentOffersWhatCarriesItAtTheNode) {
  struct TCase {
    int32_t component;
    int32_t node;
    TCandidates expected;
  };
  const TCase cases[] = {
      // A displacement: the node itself, whatever else lies there.
      {3, 2, {{pcNode, 2}}},
      // A normal force: trusses, beams and ribs, in the order of the lines.
      {9, 2, {{pcLine, 1}, {pcLine, 2}, {pcLine, 3}, {pcLine, 4}}},
      // A bending moment: no truss.
      {14, 2, {{pcLine, 1}, {pcLine, 2}, {pcLine, 3}}},
      {62, 3, {{pcLine, 5}}},
      {68, 6, {{pcLine, 6}}},
      // Membrane forces: the membrane (and shells), not the plate.
      {18, 4, {{pcSurface, 1}}},
      // Plate moments: the plate.
      {21, 7, {{pcSurface, 2}}},
      {42, 1, {{pcNodalSupport, 1}}},
      {42, 2, {}},
      // Line reactions: line supports first, then the bedded bars.
      {50, 1, {{pcLineSupport, 3}}},
      {50, 3, {{pcLine, 2}}},
      {50, 2, {{pcLine, 2}}},
      // Surface bed forces: only the surface on a bed.
      {58, 1, {{pcSurface, 2}}},
      // The local translations have no place to pick.
      {15, 2, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "component " << c.component << " at node " << c.node);
    TFunctionPickCandidates chains(db, c.component, 2);
    EXPECT_EQ(chains.CandidateCount(c.node), int32_t(c.expected.size()));
    EXPECT_EQ(chains.Collect(c.node), c.expected);
    if (c.expected.size() == 1) {
      EXPECT_EQ(chains.Single(c.node), c.expected.front());
    }
  }
  TFunctionPickCandidates local(db, 15, 2);
  EXPECT_TRUE(local.Empty());
  // A node the model does not have offers nothing.
  TFunctionPickCandidates displacement(db, 1, 2);
  EXPECT_EQ(displacement.CandidateCount(8), 0);
  EXPECT_EQ(displacement.CandidateCount(0), 0);
}

TEST_F(FunctionPickTest, TakingACandidateFillsThePickRecordTheQueriesRead) {
  TFunctionPickCandidates forces(db, 9, 2);
  // A rib from node 4 to node 2: at its second node its last section, at its
  // first node the first, as the rib results run from the first node on.
  TFunctionPickResult r;
  r.Hit = EmptyHit();
  forces.Accept({pcLine, 3}, 2, r);
  EXPECT_EQ(+r.Hit.Kind, qoBarPoint3);
  EXPECT_EQ(+r.Hit.Index, 3);
  EXPECT_EQ(+r.Hit.Hole, kRibNodes);
  EXPECT_EQ(r.Text, "Rib 1");
  forces.Accept({pcLine, 3}, 4, r);
  EXPECT_EQ(+r.Hit.Hole, 1);
  // A beam at its first node: section 1; without results it has no others.
  forces.Accept({pcLine, 2}, 2, r);
  EXPECT_EQ(+r.Hit.Hole, 1);
  EXPECT_EQ(r.Text, "Beam 2");
  EXPECT_EQ(forces.ResultSection(2, 3), 0);
  forces.Accept({pcLine, 4}, 2, r);
  EXPECT_EQ(+r.Hit.Hole, 0) << "a truss has one value along it";

  // A surface result asked at the node, the surface beside it.
  TFunctionPickCandidates plate(db, 21, 2);
  plate.Accept({pcSurface, 2}, 7, r);
  EXPECT_EQ(+r.Hit.Kind, qoNode);
  EXPECT_EQ(+r.Hit.Index, 7);
  EXPECT_EQ(+r.Hit.Hole, 2);
  EXPECT_EQ(r.Text, "Plate 1");

  TFunctionPickCandidates supports(db, 42, 2);
  supports.Accept({pcNodalSupport, 1}, 1, r);
  EXPECT_EQ(+r.Hit.Kind, qoNodalSupport);
  EXPECT_EQ(+r.Hit.Index, 1);
  EXPECT_EQ(+r.Hit.Hole, 0);
  EXPECT_EQ(r.Text, "Nodal support 1");
  TFunctionPickCandidates lineSupports(db, 50, 2);
  lineSupports.Accept({pcLineSupport, 3}, 1, r);
  EXPECT_EQ(+r.Hit.Kind, qoLineSupport);
  EXPECT_EQ(+r.Hit.Index, 3);
  EXPECT_EQ(r.Text, "Line support 1");

  // The node itself: no element, no text.
  TFunctionPickCandidates displacement(db, 3, 2);
  displacement.Accept(displacement.Single(5), 5, r);
  EXPECT_EQ(+r.Hit.Kind, qoNode);
  EXPECT_EQ(+r.Hit.Index, 5);
  EXPECT_EQ(+r.Hit.Hole, 0);
  EXPECT_EQ(r.Text, "");
}
