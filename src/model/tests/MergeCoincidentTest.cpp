// The merge of coincident nodes: which node of a group stays and where it
// goes, every reference in the model follows the survivor (lines turned the
// right way round with what hangs on them, contours, interfaces, surface
// corners, supports, loads, masses, parts and dimension lines), nothing is
// deleted unless asked, and the progress bar closes and the merge-finished
// event comes on every way out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ClearLogStores.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "solver/WorkerPool.h"

namespace {

class MergeCoincidentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.OnMergeFinished = [this](TKorvDataBase*, bool changed) {
      ++finished;
      lastChanged = changed;
    };
  }
  int64_t Node(double x, double y = 0, double z = 0) { return db.Nodes().AddNode({x, y, z}, 0, false, 0); }
  TVector3 At(int64_t i) {
    TVector3 p;
    db.Nodes().GetCoord(i, p);
    return p;
  }
  TKorvDataBase db;
  int finished = 0;
  bool lastChanged = false;
};

// Counts the bar's calls; throws at a chosen position.
struct TBar : TUndoProgress {
  int started = 0, finished = 0, throwAt = -1;
  void Start(const std::string&, bool, int32_t) override { ++started; }
  void SetPosition(int32_t p) override {
    if (p == throwAt) throw std::runtime_error("stop");
  }
  void Finish() override { ++finished; }
};

}  // namespace

TEST_F(MergeCoincidentTest, TheOpenerStaysAtTheMeanOfItsGroup) {
  const double t = 0.01;
  Node(0.8 * t);
  Node(0);
  Node(1.6 * t);
  Node(5, 5, 5);
  Node(5, 5, 5);
  Node(5, 5, 5 + t);
  const fixture::TNoticeRecorder notices(db);
  EXPECT_TRUE(db.MergeCoincident(0x001, true, t));
  fixture::ExpectEmptiedAsOneByOne(notices);
  // 0 and 0.8 t merge into node 2 (the smaller x) at 0.4 t; 1.6 t stays
  // although it is within t of 0.8 t; the three at (5, 5, 5..5 + t) merge
  // into the lowest index.
  ASSERT_EQ(db.Nodes().Count(), 3);
  EXPECT_EQ(At(1), (TVector3{0.4 * t, 0, 0}));
  EXPECT_EQ(At(2), (TVector3{1.6 * t, 0, 0}));
  EXPECT_NEAR(At(3).z, 5 + t / 3, 1e-12);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(lastChanged);
}

// A grid too large to group in one piece, with exact repeats of every
// seventh node and near ones (half the tolerance further along x) of every
// eleventh, appended after the grid: each grid node opens its group and
// stays where it was numbered, at the mean of the group, whatever the
// number of threads the grouping is shared by.
TEST_F(MergeCoincidentTest, TheNodesOfALargeGridGroupAsOneOnAnyNumberOfThreads) {
  const double t = 0.001;
  constexpr int64_t kSide = 350, kGrid = kSide * kSide;
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    solver::ForcedThreadCount = threads;
    db.Nodes().Clear();
    auto grid = [&](int64_t k) { return TVector3{double(k % kSide), double(k / kSide), 0}; };
    for (int64_t k = 0; k < kGrid; ++k) Node(grid(k).x, grid(k).y);
    for (int64_t k = 0; k < kGrid; ++k) {
      if (k % 7 == 0) Node(grid(k).x, grid(k).y);
      if (k % 11 == 0) Node(grid(k).x + t / 2, grid(k).y);
    }
    ASSERT_TRUE(db.MergeCoincident(0x001, true, t));
    ASSERT_EQ(db.Nodes().Count(), kGrid);
    int64_t wrong = 0;
    for (int64_t k = 0; k < kGrid; ++k) {
      // The mean of x, x (when repeated) and x + t / 2 (when near).
      const int members = 1 + (k % 7 == 0) + (k % 11 == 0);
      const double x = grid(k).x + (k % 11 == 0 ? t / 2 / members : 0);
      const TVector3 p = At(k + 1);
      if ((std::fabs(p.x - x) > 1e-9 || p.y != grid(k).y || p.z != 0) && wrong++ == 0)
        ADD_FAILURE() << "node " << k + 1 << " at " << p.x << ", " << p.y << ", not " << x << ", " << grid(k).y;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(MergeCoincidentTest, WithoutDeletionEveryReferenceFollowsButNothingGoes) {
  fixture::BuildGrid(db, 3, 3);
  const int64_t twin = Node(1, 1, 0);  // on node 5
  fixture::AddLine(db, int32_t(twin), 9);
  TSupportRec support{};
  support.Node = int32_t(twin);
  db.Supports().AddSupport(support);
  db.Loads().AddLoad(fixture::MakeLoad(1, int32_t(twin), 1));
  db.Masses().AddMass(TTomegRec{int32_t(twin), {1, 2, 3}, {}});
  db.Parts().AddNamedPart("twin", {{pmNode, int32_t(twin)}});
  db.Dimensions().AddDimension(fixture::MakeDimension(db, dkAligned, 1, int32_t(twin)), "");
  db.Nodes().PutDofMask(twin, 0x07);

  EXPECT_FALSE(db.MergeCoincident(0x001, false, 0.001));
  EXPECT_EQ(db.Nodes().Count(), 10);
  EXPECT_EQ(db.Lines().Line(db.Lines().Count()).N1, 5);
  TSupportRec s;
  db.Supports().GetSupport(1, s);
  EXPECT_EQ(+s.Node, 5);
  TTeherRec l;
  db.Loads().GetLoad(1, l);
  EXPECT_EQ(+l.Entity, 5);
  TTomegRec m;
  db.Masses().GetMass(1, m);
  EXPECT_EQ(+m.Node, 5);
  TReszletAdat member;
  db.Parts().GetMember(1, member);
  EXPECT_EQ(+member.Index, 5);
  TDimensionRec d;
  db.Dimensions().GetDimension(1, d);
  EXPECT_EQ(+d.Ref2, 5);
  EXPECT_EQ(db.Nodes().GetDofMask(5), 0x07);  // the survivor had none held
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(lastChanged);
}

TEST_F(MergeCoincidentTest, ALineTurnedByTheMergeTakesItsLoadsAndContoursAlong) {
  Node(0);            // 1
  Node(1);            // 2
  Node(2);            // 3
  Node(2, 2);         // 4
  Node(1);            // 5: merges into 2
  const int64_t line = fixture::AddLine(db, 3, 5, lkBeam);
  fixture::AddLine(db, 3, 4);
  fixture::AddLine(db, 4, 5);
  TLineAttrRec a = db.Lines().Attr(line);
  a.Raw[27] = 1;  // in the first end's release block, which goes to the other end
  db.Lines().PutAttr(line, a);
  TLineAttrRec turned;
  TDBVonalObj::ReverseAttr(db.Lines().Attr(line), turned);
  TTeherRec load = fixture::MakeLoad(1, int32_t(line), 3);
  load.Part[0] = 7;
  load.Part[49] = 0x3F;  // a start position
  db.Loads().AddLoad(load);
  TTeherRec mirrored;
  db.Lines().ReverseLoadRecord(load, mirrored);
  fixture::AddDomain(db, {{1, 1}, {2, 1}, {3, 1}});
  TInterfaceRec joint{};
  joint.Kind = 0;
  joint.Side1 = 3;
  joint.Side2 = 5;
  joint.Lines[0] = int32_t(fixture::AddLine(db, 3, 5));  // turned as well
  db.Interfaces().AddInterface(joint);

  ASSERT_EQ(db.Lines().GetKind(line), lkBeam);
  EXPECT_TRUE(db.MergeCoincident(0x001, true, 0.001));
  EXPECT_EQ(db.Lines().GetKind(line), lkBeam);
  ASSERT_EQ(db.Nodes().Count(), 4);
  EXPECT_EQ(+db.Lines().Line(line).N1, 2);
  EXPECT_EQ(+db.Lines().Line(line).N2, 3);
  const TLineAttrRec now = db.Lines().Attr(line);
  EXPECT_EQ(std::memcmp(now.Raw, turned.Raw, sizeof turned.Raw), 0);
  EXPECT_EQ(+now.Direction, +turned.Direction);
  TTeherRec after;
  db.Loads().GetLoad(1, after);
  EXPECT_EQ(std::memcmp(&after, &mirrored, sizeof after), 0);
  TRegioPoliDataA contour;
  db.Domains().GetOutline(1, 0, contour);
  EXPECT_EQ(contour[0].Direction, 2);  // the turned line
  EXPECT_EQ(contour[1].Direction, 1);
  TInterfaceRec j;
  db.Interfaces().GetInterface(1, j);
  EXPECT_EQ(+j.Side1, 2);
  EXPECT_EQ(+j.Side2, 3);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
}

TEST_F(MergeCoincidentTest, AnEmptyModelIsLeftAlone) {
  TBar bar;
  db.ProgressBar = &bar;
  int32_t unconnected = 7;
  EXPECT_FALSE(db.MergeCoincident(0x1FF, true, 0.001, unconnected));
  EXPECT_EQ(unconnected, 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(bar.started, 0);
  db.ProgressBar = nullptr;
}

TEST_F(MergeCoincidentTest, TheBarClosesAndTheEventComesWhenAPassFails) {
  Node(0);
  Node(0);
  TBar bar;
  bar.throwAt = 5;
  db.ProgressBar = &bar;
  EXPECT_THROW(db.MergeCoincident(0x001, true, 0.001), std::runtime_error);
  EXPECT_EQ(bar.started, 1);
  EXPECT_EQ(bar.finished, 1);
  EXPECT_EQ(finished, 1);
  db.ProgressBar = nullptr;
}

TEST_F(MergeCoincidentTest, RandomModelsStayConsistent) {
  std::mt19937 rng(5600);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 4, 4);
    fixture::AddEveryDimension(m);
    const int32_t base = int32_t(m.Nodes().Count());
    std::uniform_real_distribution<double> near(-0.0009, 0.0009);
    for (int k = 0; k < 8; ++k) {
      const int32_t on = int32_t(1 + rng() % uint32_t(base));
      TVector3 p;
      m.Nodes().GetCoord(on, p);
      if (rng() % 2) p.x += near(rng);
      const int32_t twin = int32_t(m.Nodes().AddNode(p, 0, false, 0));
      fixture::AddLine(m, twin, int32_t(1 + rng() % uint32_t(base)), uint8_t(rng() % 2 ? lkBeam : lkPlain));
      m.Loads().AddLoad(fixture::MakeLoad(1, twin, 1));
      m.Masses().AddMass(TTomegRec{twin, {1, 0, 0}, {}});
      TSupportRec s{};
      s.Node = twin;
      m.Supports().AddSupport(s);
      m.Dimensions().AddDimension(fixture::MakeDimension(m, dkAligned, twin, on % base + 1), "");
    }
    ASSERT_EQ(fixture::Inconsistency(m), "");
    EXPECT_TRUE(m.MergeCoincident(0x001, true, 0.001));
    EXPECT_EQ(m.Nodes().Count(), base);
    EXPECT_EQ(fixture::Inconsistency(m), "");
  }
}

TEST_F(MergeCoincidentTest, DuplicateAndHomelessSupportsGo) {
  fixture::BuildGrid(db, 3, 3);
  auto add = [&](uint8_t kind, int32_t node, int32_t ref, int32_t surface) {
    TSupportRec s{};
    s.Kind = kind;
    s.Node = node;
    s.Ref = ref;
    s.Surface[0] = surface;
    s.Stiffness[0] = 1 + db.Supports().Count();
    return db.Supports().AddSupport(s);
  };
  add(skGlobal, 1, 0, 0);      // 1 stays
  add(skGlobal, 1, 0, 0);      // 2 second on node 1: goes
  add(skByLine, 2, 1, 0);      // 3 stays
  add(skByLine, 2, 2, 0);      // 4 another line: stays
  add(skLineGlobal, 0, 1, 1);  // 5 first on line 1: stays
  add(skLineGlobal, 0, 1, 1);  // 6 second on line 1: goes
  add(skLineEdge, 0, 2, 0);    // 7 on no surface and no domain: goes
  add(skFree, 3, 0, 0);        // 8 never a duplicate
  add(skFree, 3, 0, 0);        // 9
  EXPECT_TRUE(db.MergeCoincident(0x020, true, 0.001));
  ASSERT_EQ(db.Supports().Count(), 6);
  TSupportRec s;
  std::vector<double> kept;
  for (int64_t i = 1; i <= 6; ++i) {
    db.Supports().GetSupport(i, s);
    kept.push_back(s.Stiffness[0]);
  }
  EXPECT_EQ(kept, (std::vector<double>{1, 3, 4, 5, 8, 9}));

  // Without deletion the marked ones stay selected.
  add(skGlobal, 1, 0, 0);
  EXPECT_FALSE(db.MergeCoincident(0x020, false, 0.001));
  EXPECT_EQ(db.Supports().Count(), 7);
  EXPECT_EQ(db.Supports().SelectedCount(), 1);
}

TEST_F(MergeCoincidentTest, ANodeKeepsItsFirstMass) {
  Node(0);
  Node(1);
  db.Masses().AddMass(TTomegRec{1, {1, 0, 0}, {}});
  db.Masses().AddMass(TTomegRec{2, {2, 0, 0}, {}});
  db.Masses().AddMass(TTomegRec{1, {3, 0, 0}, {}});
  EXPECT_TRUE(db.MergeCoincident(0x040, true, 0.001));
  ASSERT_EQ(db.Masses().Count(), 2);
  TTomegRec m;
  db.Masses().GetMass(2, m);
  EXPECT_EQ(m.Mass[0], 2.0f);
  EXPECT_FALSE(db.MergeCoincident(0x040, true, 0.001));
}

TEST_F(MergeCoincidentTest, TheFramesApartFromTheFirstAreSelected) {
  // Frame A: nodes 2-3-4; frame B: nodes 5-6; node 1 and node 7 free.
  for (int k = 0; k < 7; ++k) Node(k);
  fixture::AddLine(db, 2, 3);
  fixture::AddLine(db, 3, 4);
  fixture::AddLine(db, 5, 6);
  int32_t loose = 0;
  db.MergeCoincident(0x100, false, 0.001, loose);
  EXPECT_EQ(loose, 4);
  std::vector<bool> selected;
  for (int64_t i = 1; i <= 7; ++i) selected.push_back(db.Nodes().HasFlag(i, kFlagsSelected));
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, true, true, true}));
  EXPECT_FALSE(db.Lines().HasFlag(1, kFlagsSelected));
  EXPECT_TRUE(db.Lines().HasFlag(3, kFlagsSelected));

  TKorvDataBase bare;
  bare.Create();
  bare.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  bare.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  bare.MergeCoincident(0x100, false, 0.001, loose);
  EXPECT_EQ(loose, 2);  // no node ends a line: every one is loose
}

TEST_F(MergeCoincidentTest, ElementLinesLeaveRigidBodies) {
  for (int k = 0; k < 5; ++k) Node(k);
  for (int k = 1; k <= 4; ++k) fixture::AddLine(db, k, k + 1, k == 2 ? lkBeam : lkPlain);
  db.Lines().SelectAll(true);
  db.RigidBodies().RebuildFromSelection();
  db.Lines().SelectAll(false);
  ASSERT_GT(db.Lines().GetFpAttrValue(2), 0);
  EXPECT_TRUE(db.MergeCoincident(0x010, true, 0.001));
  EXPECT_EQ(db.Lines().GetFpAttrValue(2), 0);  // the beam
  EXPECT_GT(db.Lines().GetFpAttrValue(1), 0);
  EXPECT_GT(db.Lines().GetFpAttrValue(3), 0);
  EXPECT_EQ(db.Lines().SelectedCount(), 0);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

// On a table of many lines, read in pieces, a body anywhere is found: its
// element line leaves it and its plain line stays in it.
TEST_F(MergeCoincidentTest, ElementLinesLeaveRigidBodiesAnywhereInALargeTable) {
  constexpr int32_t kLines = 100000;
  for (const int32_t first : {1, 32768, kLines - 1}) {
    SCOPED_TRACE(first);
    TKorvDataBase large;
    large.Create();
    for (int32_t k = 0; k <= kLines; ++k) large.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    for (int32_t l = 1; l <= kLines; ++l) fixture::AddLine(large, l, l + 1, l == first + 1 ? lkBeam : lkPlain);
    large.Lines().SetFlag(first, kFlagsSelected, true);
    large.Lines().SetFlag(first + 1, kFlagsSelected, true);
    large.RigidBodies().RebuildFromSelection();
    large.Lines().SelectAll(false);
    ASSERT_GT(large.Lines().GetFpAttrValue(first + 1), 0);
    EXPECT_TRUE(large.MergeCoincident(0x010, true, 0.001));
    EXPECT_EQ(large.Lines().GetFpAttrValue(first + 1), 0);  // the beam
    EXPECT_GT(large.Lines().GetFpAttrValue(first), 0);
    EXPECT_EQ(large.Lines().SelectedCount(), 0);
  }
}

TEST_F(MergeCoincidentTest, LoadsThatRepeatOrDoNotFitGo) {
  fixture::BuildGrid(db, 3, 3);
  fixture::AddLoadCases(db, 2);
  const int32_t beam = int32_t(fixture::AddLine(db, 1, 9, lkBeam));
  const int32_t truss = int32_t(fixture::AddLine(db, 3, 7, lkTruss));
  db.Surfaces().SurfaceRef(1).Kind = ekPlate;
  const struct {
    int32_t loadCase, entity;
    uint8_t kind;
    bool stays;
  } loads[] = {
      {1, 1, 1, true},       // nodal
      {1, 1, 1, false},      // the same node and case
      {2, 1, 1, true},       // another case
      {3, 1, 1, false},      // no such case
      {1, beam, 3, true},    // two of kind 3 on a beam both stay
      {1, beam, 3, true},
      {1, beam, 5, true},
      {1, beam, 5, false},   // the second of kind 5
      {1, beam, 10, false},  // a truss load on a beam
      {1, truss, 10, true},
      {1, truss, 5, false},  // a beam load on a truss
      {1, 2, 5, false},      // on a plain line
      {1, 1, 15, true},      // on the plate
      {1, 1, 15, false},
      {1, 2, 15, false},     // on an element without a kind
  };
  for (const auto& l : loads) db.Loads().AddLoad(fixture::MakeLoad(l.loadCase, l.entity, l.kind));
  EXPECT_TRUE(db.MergeCoincident(0x080, true, 0.001));
  std::vector<std::tuple<int32_t, int32_t, int>> expected, got;
  for (const auto& l : loads)
    if (l.stays) expected.emplace_back(l.loadCase, l.entity, l.kind);
  for (const TTeherRec& r : fixture::AllLoads(db)) got.emplace_back(int32_t(r.Case), int32_t(r.Entity), int(r.Kind));
  EXPECT_EQ(got, expected);
}

// Many loads, so that repeats lie far from their first and the table ends
// part way through the merge's reading: nodal loads on nodes 1-5 in cases
// 1, 2 take ten keys with the first ten loads; later repeats go, a new key
// late in the table stays, and a last load of no case goes.
TEST_F(MergeCoincidentTest, AManyLoadTableKeepsTheFirstOfEachKey) {
  fixture::BuildGrid(db, 3, 3);
  fixture::AddLoadCases(db, 2);
  std::vector<std::tuple<int32_t, int32_t>> expected, got;
  for (int i = 0; i < 41; ++i) {
    int32_t node = 1 + i % 5, loadCase = 1 + i / 5 % 2;
    if (i == 33) node = 6;
    if (i == 40) loadCase = 3;
    db.Loads().AddLoad(fixture::MakeLoad(loadCase, node, 1));
    if (i < 10 || i == 33) expected.emplace_back(loadCase, node);
  }
  EXPECT_TRUE(db.MergeCoincident(0x080, true, 0.001));
  for (const TTeherRec& r : fixture::AllLoads(db)) got.emplace_back(int32_t(r.Case), int32_t(r.Entity));
  EXPECT_EQ(got, expected);
}

TEST_F(MergeCoincidentTest, ABeamOfAFreshModelKeepsItsLoadThoughItHasNoMaterialYet) {
  // A new model has no materials or sections: its beams still carry what
  // the engineer put on them, a zero value included.
  const int32_t beam = int32_t(fixture::AddLine(db, int32_t(Node(0)), int32_t(Node(5)), lkBeam));
  db.Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
  for (const uint16_t parts : {uint16_t(0x002), uint16_t(0x0FF)}) {
    db.MergeCoincident(parts, true, 0.001);
    EXPECT_EQ(db.Lines().GetKind(beam), lkBeam) << parts;
    EXPECT_EQ(db.Loads().Count(), 1) << parts;
  }
}

TEST_F(MergeCoincidentTest, EdgeLoadsOfOneElementJoin) {
  fixture::BuildGrid(db, 3, 3);
  db.Surfaces().SurfaceRef(1).Kind = ekShell;
  TTeherRec first = fixture::MakeLoad(1, 1, 17), second = first;
  SetLoadByte(first, 108 + 1, 1);
  SetLoadSingle(first, 1 + 8, 2.0f);
  SetLoadByte(second, 108 + 3, 1);
  SetLoadSingle(second, 1 + 24, 3.0f);
  SetLoadSingle(second, 33 + 24 + 4, 4.0f);
  SetLoadByte(second, 112 + 3, 5);
  db.Loads().AddLoad(first);
  db.Loads().AddLoad(second);
  EXPECT_TRUE(db.MergeCoincident(0x080, true, 0.001));
  ASSERT_EQ(db.Loads().Count(), 1);
  TTeherRec r;
  db.Loads().GetLoad(1, r);
  EXPECT_EQ(LoadByte(r, 109), 1);
  EXPECT_EQ(LoadByte(r, 111), 1);
  EXPECT_EQ(LoadSingle(r, 9), 2.0f);
  EXPECT_EQ(LoadSingle(r, 25), 3.0f);
  EXPECT_EQ(LoadSingle(r, 61), 4.0f);
  EXPECT_EQ(LoadByte(r, 115), 5);
}

TEST_F(MergeCoincidentTest, ConcentratedLoadsOfManyCasesAreJudgedWithinTheirOwnCase) {
  // Enough concentrated loads in enough cases that the cases are grouped a
  // few at a time: in every case each point holds a first load, a second
  // one near it that keeps only its moment, and a third that repeats the
  // first and goes; the same points in the other cases stay their own. The
  // cases are grouped on as many threads as the machine lends: one, fewer
  // than the cases and more than them leave the same loads.
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase model;
    model.Create();
    fixture::BuildGrid(model, 46, 46, false);
    for (int64_t s = 1; s <= model.Surfaces().Count(); ++s) model.Surfaces().SurfaceRef(s).Kind = ekShell;
    constexpr int32_t kCases = 6;
    constexpr int64_t kPoints = 2000;
    fixture::AddLoadCases(model, kCases);
    struct TValues {
      float z, mx;  // the force along z and the moment about x
    };
    std::vector<std::tuple<int32_t, int64_t, TValues>> expected;
    // The cases differ in their number of points and in which of a point's
    // loads comes first in the table.
    for (int32_t c = 1; c <= kCases; ++c)
      for (int64_t s = 1; s <= kPoints - 97 * c; ++s) {
        TVector3 centre;
        model.Surfaces().GetCentre(s, centre);
        auto add = [&](const TVector3& p, TValues v) {
          TTeherRec r = fixture::MakeLoad(c, int32_t(s), 33);
          SetLoadSingle(r, 17, v.z);
          SetLoadSingle(r, 21, v.mx);
          SetLoadPoint(r, 33, p);
          model.Loads().AddLoad(r);
        };
        const bool nearFirst = (c + s) % 3 == 0;
        if (nearFirst) add({centre.x + 0.0004, centre.y - 0.0004, 0}, {-5, 3});
        add(centre, {-10.0f * float(c), 0});
        if (!nearFirst) add({centre.x + 0.0004, centre.y - 0.0004, 0}, {-5, 3});
        add(centre, {-10.0f * float(c), 0});
        if (nearFirst) expected.emplace_back(c, s, TValues{0, 3});
        expected.emplace_back(c, s, TValues{-10.0f * float(c), 0});
        if (!nearFirst) expected.emplace_back(c, s, TValues{0, 3});
      }
    EXPECT_TRUE(model.MergeCoincident(0x080, true, 0.001));
    const std::vector<TTeherRec> left = fixture::AllLoads(model);
    ASSERT_EQ(left.size(), expected.size());
    for (size_t k = 0; k < left.size(); ++k) {
      const auto& [c, s, v] = expected[k];
      ASSERT_EQ(+left[k].Case, c) << "load " << k;
      ASSERT_EQ(+left[k].Entity, s) << "load " << k;
      ASSERT_EQ(LoadSingle(left[k], 17), v.z) << "load " << k;
      ASSERT_EQ(LoadSingle(left[k], 21), v.mx) << "load " << k;
    }
  }
}

TEST_F(MergeCoincidentTest, ConcentratedLoadsOfInterleavedCasesKeepTheirFirstInTableOrder) {
  // A table of several pieces of work in which the cases take turns load by
  // load: at every point each case has a first load and, further on, a
  // repeat of it that goes. What stays is every first load, in table order,
  // on one thread or several.
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase model;
    model.Create();
    fixture::BuildGrid(model, 160, 160, false);
    for (int64_t s = 1; s <= model.Surfaces().Count(); ++s) model.Surfaces().SurfaceRef(s).Kind = ekShell;
    constexpr int32_t kCases = 3;
    fixture::AddLoadCases(model, kCases);
    const int64_t points = model.Surfaces().Count();  // 6 loads each: more than two pieces of 65 536 loads
    std::vector<std::pair<int32_t, int64_t>> expected;  // case, surface
    auto add = [&](int32_t c, int64_t s) {
      TVector3 centre;
      model.Surfaces().GetCentre(s, centre);
      TTeherRec r = fixture::MakeLoad(c, int32_t(s), 33);
      SetLoadSingle(r, 17, -float(c));
      SetLoadPoint(r, 33, centre);
      model.Loads().AddLoad(r);
    };
    for (int64_t s = 1; s <= points; ++s) {
      for (int32_t c = 1; c <= kCases; ++c) {
        add(c, s);
        expected.emplace_back(c, s);
      }
      // The repeats come a point later, each case's after another's.
      if (s > 1)
        for (int32_t c = kCases; c >= 1; --c) add(c, s - 1);
    }
    for (int32_t c = kCases; c >= 1; --c) add(c, points);
    ASSERT_GT(model.Loads().Count(), 2 * 65536);
    EXPECT_TRUE(model.MergeCoincident(0x080, true, 0.001));
    const std::vector<TTeherRec> left = fixture::AllLoads(model);
    ASSERT_EQ(left.size(), expected.size());
    for (size_t k = 0; k < left.size(); ++k) {
      ASSERT_EQ(+left[k].Case, expected[k].first) << "load " << k;
      ASSERT_EQ(+left[k].Entity, expected[k].second) << "load " << k;
    }
  }
}

TEST_F(MergeCoincidentTest, LoadsAnywhereInAManyPieceTableFollowTheirMergedObjects) {
  // The loads that follow a merged node, line or element, or a turned
  // line, lie at the start, in the middle and at the end of a table of
  // several pieces of work, and on both sides of each border between two
  // pieces, among loads that stay as they are; a line keeps its own bar
  // load of a case, however far after its duplicate's it lies.
  const fixture::TForcedThreadsReset restore;
  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    solver::ForcedThreadCount = threads;
    TKorvDataBase model;
    model.Create();
    fixture::BuildGrid(model, 3, 3);
    for (int64_t s = 1; s <= model.Surfaces().Count(); ++s) model.Surfaces().SurfaceRef(s).Kind = ekShell;
    fixture::AddLoadCases(model, 2);
    TVector3 centre;
    model.Nodes().GetCoord(5, centre);
    const int32_t twin = int32_t(model.Nodes().AddNode(centre, 0, false, 0));  // merges into node 5
    const int32_t kept = int32_t(fixture::AddLine(model, 1, 5, lkBeam));
    const int32_t repeat = int32_t(fixture::AddLine(model, twin, 1, lkBeam));  // turned, then merged into kept
    const int32_t turned = int32_t(fixture::AddLine(model, 9, twin, lkBeam));
    const TSurfaceRec first = model.Surfaces().Surface(1);
    const int32_t again =
        int32_t(fixture::AddSurface(model, {first.Corners[1], first.Corners[2], first.Corners[3], first.Corners[0]},
                                    {first.Edges[1], first.Edges[2], first.Edges[3], first.Edges[0]}, ekShell));
    TVector3 middle;
    model.Surfaces().GetCentre(1, middle);
    auto barLoad = [](int32_t c, int32_t line) {
      TTeherRec r = fixture::MakeLoad(c, line, 3);
      r.Part[0] = 7;
      r.Part[49] = 0x3F;  // a start position
      return r;
    };
    std::vector<TTeherRec> expected;
    auto add = [&](const TTeherRec& r, const TTeherRec& after) {
      model.Loads().AddLoad(r);
      expected.push_back(after);
    };
    auto moved = [](TTeherRec r, int32_t to) {
      r.Entity = to;
      return r;
    };
    auto mirrored = [&](const TTeherRec& r) {
      TTeherRec m;
      model.Lines().ReverseLoadRecord(r, m);
      return m;
    };
    auto following = [&](int32_t c) {
      TTeherRec nodal = fixture::MakeLoad(c, twin, 1);
      SetLoadSingle(nodal, 9, float(c));
      add(nodal, moved(nodal, 5));
      TTeherRec onElement = fixture::MakeLoad(c, again, 33);
      SetLoadSingle(onElement, 17, -1);
      SetLoadPoint(onElement, 33, middle);
      add(onElement, moved(onElement, 1));
      add(barLoad(c, turned), mirrored(barLoad(c, turned)));
    };
    // Nodal loads, those numbered 4 k and 4 k + 1 (the last and first of
    // each piece among them) on the merged node.
    auto among = [&](int64_t count) {
      for (int64_t k = 0; k < count; ++k) {
        const bool follows = (model.Loads().Count() + 1) % 4 < 2;
        TTeherRec r = fixture::MakeLoad(1 + int32_t(k % 2), follows ? twin : 3, 1);
        SetLoadSingle(r, 9, float(k % 1000));
        add(r, follows ? moved(r, 5) : r);
      }
    };
    // The duplicate's bar load of case 1 stays with it (its line has one of
    // its own further on); that of case 2 comes to the line kept.
    add(barLoad(1, repeat), mirrored(barLoad(1, repeat)));
    add(barLoad(2, repeat), moved(mirrored(barLoad(2, repeat)), kept));
    following(1);
    among(70000);
    following(2);
    among(70000);
    following(1);
    add(barLoad(1, kept), barLoad(1, kept));
    ASSERT_GT(model.Loads().Count(), 2 * 65536);
    model.MergeCoincident(0x007, false, 0.001);
    const std::vector<TTeherRec> left = fixture::AllLoads(model);
    ASSERT_EQ(left.size(), expected.size());
    for (size_t k = 0; k < left.size(); ++k)
      ASSERT_EQ(std::memcmp(&left[k], &expected[k], sizeof left[k]), 0)
          << "load " << k + 1 << ": kind " << int(left[k].Kind) << " on " << left[k].Entity << ", expected on "
          << expected[k].Entity;
  }
}

TEST_F(MergeCoincidentTest, ConcentratedLoadsAtOnePointLoseWhatRepeatsTheFirst) {
  fixture::BuildGrid(db, 3, 3);
  fixture::AddLoadCases(db, 2);
  db.Surfaces().SurfaceRef(1).Kind = ekShell;
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {1, 0.2, 0};  // within the cosine limit of x
  db.References().AddReference(ref);
  ref.P2 = {1, 0.4, 0};  // beyond it
  db.References().AddReference(ref);
  TLocalSystem local;
  db.Surfaces().GetLocalSystem(1, local);
  const float localDown = local[2].z > 0 ? -1.0f : 1.0f;  // the local z component that pushes down
  struct TPointLoad {
    int32_t loadCase;
    double x;
    uint8_t mode;
    int32_t reference;
    std::array<float, 6> values;
    std::array<float, 6> after;  // all zero: the load goes
  } const cases[] = {
      {1, 0.5, 0, 0, {0, 0, -10, 0, 0, 2}, {0, 0, -10, 0, 0, 2}},  // the first at its point
      {1, 0.5, 0, 0, {0, 0, -5, 0, 0, 0}, {}},                    // pushes down too: nothing left
      {1, 0.5004, 0, 0, {3, 0, -5, 0, 0, 0}, {3, 0, 0, 0, 0, 0}},  // within the tolerance: keeps its x force
      {1, 0.5, 0, 0, {0, 0, 5, 0, 0, -2}, {0, 0, 5, 0, 0, -2}},    // the other sense stays
      {1, 0.5, 0, 0, {0, 0, 0, 0, 0, 4}, {}},                      // a moment about the first one's moment axis
      {1, 0.5, 1, 0, {0, 0, -5 * localDown, 0, 0, 0}, {0, 0, -5 * localDown, 0, 0, 0}},  // local z upwards stays
      {1, 0.5, 1, 0, {0, 0, 5 * localDown, 0, 0, 0}, {}},          // local z downwards goes
      {2, 0.5, 0, 0, {0, 0, -5, 0, 0, 0}, {0, 0, -5, 0, 0, 0}},    // another case
      {1, 1.5, 0, 0, {7, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}},      // another point: a first of its own
      {1, 1.5, 2, 1, {2, 0, 0, 0, 0, 0}, {}},                      // along the reference, near enough to x
      {1, 1.5, 2, 2, {2, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}},      // too far from x
  };
  for (const TPointLoad& c : cases) {
    TTeherRec r = fixture::MakeLoad(c.loadCase, 1, 33);
    for (int k = 0; k < 6; ++k) SetLoadSingle(r, 9 + 4 * k, c.values[size_t(k)]);
    SetLoadPoint(r, 33, {c.x, 0.5, 0});
    SetLoadByte(r, 61, c.mode);
    SetLoadInt(r, 57, c.reference);
    db.Loads().AddLoad(r);
  }
  EXPECT_TRUE(db.MergeCoincident(0x080, true, 0.001));
  std::vector<std::array<float, 6>> expected, got;
  for (const TPointLoad& c : cases)
    if (c.after != std::array<float, 6>{}) expected.push_back(c.after);
  for (const TTeherRec& r : fixture::AllLoads(db)) {
    std::array<float, 6> v;
    for (int k = 0; k < 6; ++k) v[size_t(k)] = LoadSingle(r, 9 + 4 * k);
    got.push_back(v);
  }
  EXPECT_EQ(got, expected);
}

namespace {

// What the tables derive from the others and keep in their records: the
// line kind, edge and break bits, the line element and edge numbers, the
// surface element numbers and the node bits.
std::vector<int64_t> DerivedData(TKorvDataBase& m) {
  std::vector<int64_t> v;
  TDBVonalObj& lines = m.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    TLineFpAttrRec fp;
    lines.GetFpAttr(l, fp);
    v.insert(v.end(), {lines.Flags().GetValue(l), lines.Attr(l).ElementNumber, fp.EdgeNumber});
  }
  for (int64_t s = 1; s <= m.Surfaces().Count(); ++s) v.push_back(m.Surfaces().Surface(s).ElementNumber);
  for (int64_t i = 1; i <= m.Nodes().Count(); ++i) v.push_back(m.Nodes().Flags().GetValue(i));
  return v;
}

}  // namespace

// The derived data the merge leaves in the tables are those a rebuild from
// its final tables gives, whichever of lines and surface elements it
// deletes: plates with duplicate lines and duplicate elements taken the
// other way round, and after them a beam on an elastic bed and a plate
// apart, whose numbers move down when the duplicates go.
TEST_F(MergeCoincidentTest, TheDerivedDataAfterTheDeletionsAreThoseOfARebuild) {
  struct TCase {
    const char* name;
    bool lines, surfaces;
  };
  for (const TCase& c : {TCase{"lines and elements", true, true}, TCase{"elements", false, true},
                         TCase{"lines", true, false}}) {
    SCOPED_TRACE(c.name);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 5, 4, false);
    TDBVonalObj& lines = m.Lines();
    TDBFeluletObj& surfaces = m.Surfaces();
    for (int64_t s = 1; s <= surfaces.Count(); ++s) {
      TSurfaceRec& r = surfaces.SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
    }
    TSupportRec support{};
    support.Node = 1;
    m.Supports().AddSupport(support);
    const int64_t lineCount = lines.Count(), surfaceCount = surfaces.Count();
    if (c.lines)
      for (int64_t l : {int64_t(2), lineCount - 1}) {
        const TLineNodeRec r = lines.Line(l);
        fixture::AddLine(m, r.N2, r.N1);
      }
    if (c.surfaces)
      for (int64_t s : {int64_t(3), surfaceCount}) {
        const TSurfaceRec r = surfaces.Surface(s);
        fixture::AddSurface(m, {r.Corners[1], r.Corners[2], r.Corners[3], r.Corners[0]},
                            {r.Edges[1], r.Edges[2], r.Edges[3], r.Edges[0]}, ekPlate, 0, 0.2f);
      }
    auto node = [&m](double x, double y) { return int32_t(m.Nodes().AddNode({x, y, 0}, 0, false, 0)); };
    const int64_t beam = fixture::AddLine(m, node(10, 0), node(11, 0), lkBeam);
    TLineAttrRec bed = lines.Attr(beam);
    bed.Beam.Bed[2] = 1000;
    lines.PutAttr(beam, bed);
    const int32_t t1 = node(12, 0), t2 = node(13, 0), t3 = node(12, 1);
    fixture::AddSurface(m, {t1, t2, t3},
                        {int32_t(fixture::AddLine(m, t1, t2)), int32_t(fixture::AddLine(m, t2, t3)),
                         int32_t(fixture::AddLine(m, t3, t1))},
                        ekPlate, 0, 0.2f);
    ASSERT_TRUE(m.MergeCoincident(0x1FF, true, 0.001));
    ASSERT_EQ(lines.Count(), lineCount + 4);
    ASSERT_EQ(surfaces.Count(), surfaceCount + 1);
    const std::vector<int64_t> left = DerivedData(m);
    const TDBChangeSet derived{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports};
    m.Changed(derived);
    m.ProcessChanges(derived);
    EXPECT_EQ(DerivedData(m), left);
    EXPECT_EQ(fixture::Inconsistency(m), "");
  }
}
