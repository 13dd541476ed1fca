#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "analysis/tests/PlateModel.h"
#include "platform/types/GraphicsTypes.h"

namespace {

// A portal with a released girder end, a two-bar truss over it whose second
// bar acts in tension only, two supports and a point interface beside it.
class CalcModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    const TVector3 at[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}, {2, 0, 6}, {10, 0, 0}, {12, 0, 0}};
    for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
    const int64_t girder = fixture::AddLine(db, 2, 3, lkBeam);
    fixture::AddLine(db, 3, 4, lkBeam);
    fixture::AddLine(db, 2, 5, lkTruss);
    const int64_t tie = fixture::AddLine(db, 5, 3, lkTruss);
    TLineAttrRec attr{};
    db.Lines().GetAttr(girder, attr);
    attr.Beam.Ends[0][4].Connection = 1;
    db.Lines().PutAttr(girder, attr);
    db.Lines().GetAttr(tie, attr);
    attr.Truss.Behaviour = 1;
    db.Lines().PutAttr(tie, attr);
    TSupportRec fixed{};
    fixed.Node = 1;
    fixed.Kind = 1;
    db.Supports().AddSupport(fixed);
    TSupportRec pinned{};
    pinned.Node = 4;
    pinned.Stiffness[0] = pinned.Stiffness[2] = 1e10;
    db.Supports().AddSupport(pinned);
    TInterfaceRec joint{};
    joint.Kind = ikNodes;
    joint.Side1 = 6;
    joint.Side2 = 7;
    joint.Position = 0.25f;
    db.Interfaces().AddInterface(joint);
  }

  // The calculation model of an analysis of the given type.
  bool Build(uint8_t type) {
    TSzamParamRec params{};
    params.Type = type;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    TSzamElokObj prep(*window);
    prep.CollectEntities();
    const bool built = prep.BuildCalcModel();
    prep.CompleteDegreesOfFreedom();
    return built;
  }

  TKorvDataBase db;
  std::unique_ptr<TCalcWindow> window;
};

TEST_F(CalcModelTest, ElementListsAndCountsFollowTheAnalysisType) {
  struct Case {
    uint8_t type;
    int32_t springs, gaps, nonlinearTrusses, nodes;
  };
  // Linear: two supports, the released girder end, the interface. Nonlinear:
  // the tie adds two springs and a gap, and a node at each end.
  const Case cases[] = {{0, 4, 0, 0, 10}, {1, 6, 1, 1, 12}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Build(c.type));
    const TCalcElementLists& e = window->Elements;
    EXPECT_EQ(e.Trusses, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(e.Beams, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(e.PointInterfaces, (std::vector<int32_t>{1}));
    EXPECT_EQ(e.SpringCount, c.springs) << int(c.type);
    EXPECT_EQ(e.GapCount, c.gaps) << int(c.type);
    EXPECT_EQ(e.NonlinearTrussCount, c.nonlinearTrusses) << int(c.type);
    EXPECT_EQ(window->Calc.NodeCount(), c.nodes) << int(c.type);
    EXPECT_EQ(window->TrussCount(), 2);
    EXPECT_EQ(window->BeamCount(), 3);
  }
}

TEST_F(CalcModelTest, ReleasedEndsAndInterfacesGetNodesOfTheirOwn) {
  ASSERT_TRUE(Build(0));
  const TCalcModelStores& c = window->Calc;
  // The girder's released first end.
  EXPECT_EQ(c.LineEnds[2].N1, 8);
  EXPECT_EQ(c.LineEnds[2].N2, 3);
  EXPECT_EQ(c.Lines[2].N1, 8);
  EXPECT_EQ(c.Owner[8], 2);
  EXPECT_EQ(c.Markers[8], 0);
  EXPECT_EQ(c.Markers[7], 7);
  EXPECT_EQ(Val(c.NodeAttrs[8].DofMask), kDofNone);
  EXPECT_DOUBLE_EQ(c.Nodes[8].z, 3);
  // Lines: five model lines, the release link, then the interface's three.
  ASSERT_EQ(c.LineCount(), 9);
  EXPECT_EQ(c.Lines[6].N1, 2);
  EXPECT_EQ(c.Lines[6].N2, 8);
  EXPECT_EQ(c.Lines[9].N1, 9);
  EXPECT_EQ(c.Lines[9].N2, 10);
  // The interface point a quarter of the way; each new node moves with its side.
  EXPECT_DOUBLE_EQ(c.Nodes[9].x, 10.5);
  EXPECT_DOUBLE_EQ(c.Nodes[10].x, 10.5);
  EXPECT_EQ(window->RigidBodyCount, 2);
  EXPECT_EQ(Val(c.NodeAttrs[9].RigidBody), Val(c.NodeAttrs[6].RigidBody));
  EXPECT_EQ(Val(c.NodeAttrs[10].RigidBody), Val(c.NodeAttrs[7].RigidBody));
  EXPECT_NE(Val(c.NodeAttrs[9].RigidBody), Val(c.NodeAttrs[10].RigidBody));
  const int32_t group[4] = {6, 9, 10, 7};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c.Interfaces[1].Groups[0][k], group[k]);
}

TEST_F(CalcModelTest, OneSidedTrussEndsAreFreeInTranslationOnly) {
  ASSERT_TRUE(Build(1));
  const TCalcModelStores& c = window->Calc;
  EXPECT_EQ(c.LineEnds[5].N1, 9);
  EXPECT_EQ(c.LineEnds[5].N2, 10);
  EXPECT_EQ(Val(c.NodeAttrs[9].DofMask), kDofRotations);
  EXPECT_EQ(c.Owner[10], 3);
}

TEST_F(CalcModelTest, FreedomsThatNothingUsesAreRestrained) {
  ASSERT_TRUE(Build(0));
  const TCalcModelStores& c = window->Calc;
  const std::pair<int, uint8_t> cases[] = {
      {1, 0}, {2, 0}, {4, 0},      // beams hold every freedom
      {5, kDofRotations},          // trusses only
      {6, 0}, {7, 0},              // the interface's nodes
  };
  for (const auto& [node, mask] : cases) EXPECT_EQ(Val(c.NodeAttrs[size_t(node)].DofMask), mask) << node;
  // A node of the model that no element uses is restrained entirely.
  db.Nodes().AddNode({20, 0, 0}, 0, false, 0);
  ASSERT_TRUE(Build(0));
  EXPECT_EQ(Val(window->Calc.NodeAttrs[8].DofMask), kDofAll);
}

class StoppingWindow : public TCalcWindow {
 public:
  using TCalcWindow::TCalcWindow;
  bool IsStopped() override { return true; }
};

TEST_F(CalcModelTest, AStopEndsTheBuild) {
  TSzamParamRec params{};
  StoppingWindow w(db, params);
  w.FillModelCopies();
  TSzamElokObj prep(w);
  prep.CollectEntities();
  EXPECT_FALSE(prep.BuildCalcModel());
}

TEST_F(CalcModelTest, BadModelDataIsRefusedNamingTheEntity) {
  struct Case {
    const char* what;
    std::function<void(TKorvDataBase&)> damage;
    int32_t text;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"line past the nodes", [](TKorvDataBase& d) { d.Lines().PutLine(3, TLineNodeRec{3, 99}); }, 12600, {"3", "99"}},
      {"coordinate not a number",
       [](TKorvDataBase& d) { d.Nodes().Put(5, std::array<double, 3>{std::nan(""), 0, 0}.data()); }, 12601, {"5"}},
      {"interface past the nodes",
       [](TKorvDataBase& d) {
         TInterfaceRec r{};
         d.Interfaces().GetInterface(1, r);
         r.Side2 = 42;
         d.Interfaces().Put(1, &r);
       },
       12604, {"1"}},
  };
  for (const Case& c : cases) {
    SetUp();
    c.damage(db);
    try {
      Build(0);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EKorvError& e) {
      EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(c.text), c.named)) << c.what;
    }
  }
}

}  // namespace

namespace {

// Two plate quadrilaterals side by side and a membrane triangle on them.
class SurfaceCalcModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    BuildPlatesAndMembrane(db);
  }
  TKorvDataBase db;
};

TEST_F(SurfaceCalcModelTest, EdgesGetMiddleNodesAndBentQuadrilateralsACentre) {
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  TSzamElokObj prep(w);
  prep.CollectEntities();
  ASSERT_TRUE(prep.BuildCalcModel());
  prep.CompleteDegreesOfFreedom();
  const TCalcModelStores& c = w.Calc;
  EXPECT_EQ(w.Elements.PlateQuads, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(w.Elements.MembraneTriangles, (std::vector<int32_t>{3}));
  // Seven nodes, nine edge middles, two centres.
  ASSERT_EQ(c.NodeCount(), 7 + 9 + 2);
  // Every edge's middle node lies halfway along it, once for each edge.
  std::set<int32_t> middles;
  for (int64_t s = 1; s <= 3; ++s) {
    const TSurfaceRec& r = db.Surfaces().Surface(s);
    for (int k = 0; k < r.CornerCount; ++k) {
      const int32_t m = c.MidNodes(s, k);
      const TVector3 &a = c.Nodes[size_t(r.Corners[k])], &b = c.Nodes[size_t(r.Corners[(k + 1) % r.CornerCount])];
      EXPECT_DOUBLE_EQ(c.Nodes[size_t(m)].x, (a.x + b.x) / 2) << s << " " << k;
      EXPECT_DOUBLE_EQ(c.Nodes[size_t(m)].y, (a.y + b.y) / 2) << s << " " << k;
      middles.insert(m);
    }
  }
  EXPECT_EQ(middles.size(), 9u);
  EXPECT_EQ(*middles.begin(), 8);
  EXPECT_EQ(*middles.rbegin(), 16);
  // The plates' centres; the triangle has none.
  EXPECT_EQ(c.Surfaces[1].Centre, 17);
  EXPECT_EQ(c.Surfaces[2].Centre, 18);
  EXPECT_EQ(c.Surfaces[3].Centre, 0);
  EXPECT_DOUBLE_EQ(c.Nodes[17].x, 1);
  EXPECT_DOUBLE_EQ(c.Nodes[17].y, 1);
  EXPECT_EQ(c.Owner[17], 1);
  EXPECT_EQ(Val(c.NodeAttrs[17].DofMask), kDofTranslations);
  // Nine lines, nine halves appended, four links to each centre.
  EXPECT_EQ(c.LineCount(), 9 + 9 + 8);
}

// What no element of a node stiffens is held, at corners and at edge
// middles alike: a plate in the X-Y plane leaves x, y and the turn about z,
// a membrane there z and the turns. Slanted elements and shells keep
// every freedom their kind may reach.
TEST_F(SurfaceCalcModelTest, FreedomsNoElementStiffensAreHeld) {
  struct Case {
    const char* what;
    void (*change)(TKorvDataBase&);
    uint8_t plateCorner, sharedCorner, membraneCorner, plateMiddle, sharedMiddle, membraneMiddle;
  };
  const Case cases[] = {
      {"in the X-Y plane", [](TKorvDataBase&) {}, 0x23, 0x20, 0x3C, 0x23, 0x20, 0x3C},
      {"the membrane slanted",
       [](TKorvDataBase& d) { d.Nodes().Put(7, std::array<double, 3>{2, 4, 1}.data()); },
       0x23, 0x20, kDofRotations, 0x23, 0x20, kDofRotations},
      {"shells",
       [](TKorvDataBase& d) {
         for (int64_t i = 1; i <= 3; ++i) {
           TSurfaceRec r = d.Surfaces().Surface(i);
           r.Kind = ekShell;
           d.Surfaces().Put(i, &r);
         }
       },
       0, 0, 0, 0, 0, 0},
      {"beds along the freedoms the elements leave",
       [](TKorvDataBase& d) {
         for (int64_t i = 1; i <= 3; ++i) {
           TSurfaceRec r = d.Surfaces().Surface(i);
           r.Foundation[i <= 2 ? 0 : 2] = 1e4;
           d.Surfaces().Put(i, &r);
         }
       },
       0, 0, kDofRotations, 0, 0, kDofRotations},
      {"beds along the freedoms the elements use",
       [](TKorvDataBase& d) {
         for (int64_t i = 1; i <= 3; ++i) {
           TSurfaceRec r = d.Surfaces().Surface(i);
           r.Foundation[i <= 2 ? 2 : 0] = 1e4;
           d.Surfaces().Put(i, &r);
         }
       },
       0x23, 0x20, 0x3C, 0x23, 0x20, 0x3C},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    SetUp();
    t.change(db);
    TSzamParamRec params{};
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    prep.CompleteDegreesOfFreedom();
    ASSERT_TRUE(prep.BuildCalcModel());
    const TCalcModelStores& c = w.Calc;
    auto middle = [&](int32_t line) { return size_t(7 + c.MiddleOrdinal[size_t(line)]); };
    // Node 1 and line 1 only the plate, node 5 and line 3 plate and
    // membrane, node 7 and line 8 only the membrane.
    EXPECT_EQ(Val(c.NodeAttrs[1].DofMask), t.plateCorner);
    EXPECT_EQ(Val(c.NodeAttrs[5].DofMask), t.sharedCorner);
    EXPECT_EQ(Val(c.NodeAttrs[7].DofMask), t.membraneCorner);
    EXPECT_EQ(Val(c.NodeAttrs[middle(1)].DofMask), t.plateMiddle);
    EXPECT_EQ(Val(c.NodeAttrs[middle(3)].DofMask), t.sharedMiddle);
    EXPECT_EQ(Val(c.NodeAttrs[middle(8)].DofMask), t.membraneMiddle);
  }
}

TEST_F(SurfaceCalcModelTest, AnEdgePastTheLinesIsRefused) {
  TSurfaceRec r = db.Surfaces().Surface(2);
  r.Edges[1] = 40;
  db.Surfaces().Put(2, &r);
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  w.FillModelCopies();
  TSzamElokObj prep(w);
  prep.CollectEntities();
  try {
    prep.BuildCalcModel();
    ADD_FAILURE() << "accepted";
  } catch (const EKorvError& e) {
    EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(12602), {"2"}));
  }
}

}  // namespace
