// The chain finder cuts the selected bars of a frame into structural members
// exactly where the member must end (a kink, a change of kind, material or
// section, a reversed bar, a joint of three lines or a support in mode 1, a
// line of another kind), ends a closed ring instead of walking it for ever,
// leaves the caller's line selection as it was, and gives the model's member
// check the same pair test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/steel/SzerkezetiLancKereso.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"

namespace {

using TChains = std::vector<std::vector<int32_t>>;

struct TBar {
  int32_t a, b;
  uint8_t kind = lkBeam;
  int32_t section = 1;
  int32_t material = 1;
};

struct TFrame {
  std::vector<TVector3> nodes;
  std::vector<TBar> bars;
  std::vector<int32_t> supports;  // nodes with a nodal support
};

void Build(TKorvDataBase& db, const TFrame& f) {
  db.Create();
  for (const TVector3& p : f.nodes) db.Nodes().AddNode(p, 0, false, 0);
  for (const TBar& bar : f.bars) {
    const int64_t l = fixture::AddLine(db, bar.a, bar.b, bar.kind, bar.material);
    TLineAttrRec a = db.Lines().Attr(l);
    a.Section = bar.section;
    db.Lines().PutAttr(l, a);
  }
  for (int32_t node : f.supports) {
    TSupportRec r{};
    r.Node = node;
    db.Supports().AddSupport(r);
  }
}

TChains ChainsOf(const TSzerkezetiLanc& store) {
  TChains chains;
  for (int64_t i = 1; i <= store.Count(); ++i) chains.push_back(store.ChainLines(i));
  return chains;
}

TChains Find(TKorvDataBase& db, uint8_t mode) {
  TSzerkezetiLancKereso finder(db);
  finder.SetMode(mode);
  std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
  return store ? ChainsOf(*store) : TChains{{-1}};
}

// Three nodes along x, 1 m apart.
const std::vector<TVector3> kRun = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};

// A regular polygon of n sides in plan: each bar turns by 360/n degrees.
TFrame Ring(int32_t n) {
  TFrame f;
  for (int32_t i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    f.nodes.push_back({10 * std::cos(t), 10 * std::sin(t), 0});
  }
  for (int32_t i = 1; i <= n; ++i) f.bars.push_back({i, i % n + 1});
  return f;
}

struct TChainCase {
  const char* name;
  TFrame frame;
  TChains mode1, mode0;
};

// Worked by hand: the start of each chain is the highest line still
// unchained; a chain lists its lines from its backward end to its forward end.
const std::vector<TChainCase>& ChainCases() {
  static const std::vector<TChainCase> cases = {
      {"StraightRunIsOneMember", {kRun, {{1, 2}, {2, 3}}, {}}, {{1, 2}}, {{1, 2}}},
      // Line 3 turns 45 degrees in plan at node 3: cos 45 = 0.707 < 0.99.
      {"KinkCutsTheRun",
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, {{1, 2}, {2, 3}, {3, 4}}, {}},
       {{3}, {1, 2}},
       {{3}, {1, 2}}},
      // A turn of 5.7 degrees (cos 0.995) stays within the tolerance.
      {"SlightTurnStaysOneMember",
       {{{0, 0, 0}, {1, 0, 0}, {1 + 0.995, std::sqrt(1 - 0.995 * 0.995), 0}}, {{1, 2}, {2, 3}}, {}},
       {{1, 2}},
       {{1, 2}}},
      // cos 0.985: beyond the tolerance.
      {"TurnBeyondToleranceCuts",
       {{{0, 0, 0}, {1, 0, 0}, {1 + 0.985, std::sqrt(1 - 0.985 * 0.985), 0}}, {{1, 2}, {2, 3}}, {}},
       {{2}, {1}},
       {{2}, {1}}},
      {"ChangeOfSectionCuts", {kRun, {{1, 2}, {2, 3, lkBeam, 2}}, {}}, {{2}, {1}}, {{2}, {1}}},
      {"ChangeOfMaterialCuts", {kRun, {{1, 2}, {2, 3, lkBeam, 1, 2}}, {}}, {{2}, {1}}, {{2}, {1}}},
      {"TrussDoesNotFollowBeam", {kRun, {{1, 2, lkTruss}, {2, 3}}, {}}, {{2}, {1}}, {{2}, {1}}},
      {"TrussesChain", {kRun, {{1, 2, lkTruss}, {2, 3, lkTruss}}, {}}, {{1, 2}}, {{1, 2}}},
      {"RibsChain", {kRun, {{1, 2, lkRib}, {2, 3, lkRib}}, {}}, {{1, 2}}, {{1, 2}}},
      // Line 2 runs from node 3 back to node 2: its local x is reversed.
      {"ReversedBarStartsANewMember", {kRun, {{1, 2}, {3, 2}}, {}}, {{2}, {1}}, {{2}, {1}}},
      // A column 4-2 ends where the two beams meet: three lines at node 2.
      // Mode 0 passes the joint; the column (local x vertical) follows neither beam.
      {"TJunctionSplitsInModeOneOnly",
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, -3}}, {{1, 2}, {2, 3}, {4, 2}}, {}},
       {{3}, {2}, {1}},
       {{3}, {1, 2}}},
      {"SupportAtTheJointSplitsInModeOneOnly", {kRun, {{1, 2}, {2, 3}}, {2}}, {{2}, {1}}, {{1, 2}}},
      // A spring 3-4 along the run is no bar: left out, and it ends the run.
      {"SpringIsLeftOut",
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{1, 2}, {2, 3}, {3, 4, lkSpring}, {4, 5}}, {}},
       {{4}, {1, 2}},
       {{4}, {1, 2}}},
      // 64 sides: each turn is 5.625 degrees, cos 0.9952, so every node
      // passes and every pair follows. The start line 64 (node 64 to 1)
      // walks forward 1, 2, ..., 63, back to node 64, where line 64 is
      // already in the chain; the ring is cut at node 64.
      {"ClosedRingEndsAtItsStart",
       Ring(64),
       {[] {
         std::vector<int32_t> v{64};
         for (int32_t i = 1; i <= 63; ++i) v.push_back(i);
         return v;
       }()},
       {[] {
         std::vector<int32_t> v{64};
         for (int32_t i = 1; i <= 63; ++i) v.push_back(i);
         return v;
       }()}},
  };
  return cases;
}

class ChainCaseTest : public ::testing::TestWithParam<TChainCase> {};

TEST_P(ChainCaseTest, ChainsInBothModes) {
  const TChainCase& c = GetParam();
  TKorvDataBase db;
  Build(db, c.frame);
  db.Lines().Flags().SelectAll(true);
  EXPECT_EQ(Find(db, 1), c.mode1);
  EXPECT_EQ(Find(db, 0), c.mode0);
}

INSTANTIATE_TEST_SUITE_P(Frames, ChainCaseTest, ::testing::ValuesIn(ChainCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines 1, 2 beams along x; 3 a beam of section 2; 4 a truss; 5 a beam of
// material 2; 6 reversed; 7 turned 45 degrees in plan.
TEST(ChainPairTest, EveryConditionOfThePairTest) {
  TKorvDataBase db;
  Build(db, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}},
             {{1, 2}, {2, 3}, {2, 3, lkBeam, 2}, {2, 3, lkTruss}, {2, 3, lkBeam, 1, 2}, {3, 2}, {3, 4}},
             {}});
  TSzerkezetiLancKereso finder(db);
  struct TPair {
    int32_t a, b;
    bool follows;
    uint8_t faults;
  };
  const TPair pairs[] = {
      {1, 2, true, 0},           {2, 1, true, 0},           {1, 1, false, 0},
      {1, 3, false, cpfSection}, {1, 4, false, cpfKind},    {1, 5, false, cpfMaterial},
      {1, 6, false, cpfLocalX},  {2, 7, false, cpfLocalX},  {1, 0, false, 0},
      {1, 8, false, 0},
  };
  for (const TPair& p : pairs) {
    EXPECT_EQ(finder.CanFollow(p.a, p.b), p.follows) << p.a << " " << p.b;
    EXPECT_EQ(StructuralLinesFollow(db, p.a, p.b), p.follows) << p.a << " " << p.b;
    if (p.faults != 0) {
      EXPECT_EQ(ChainPairFaults(ChainLineData(db, p.a), ChainLineData(db, p.b)), p.faults) << p.a << " " << p.b;
    }
  }
  // A beam whose local z is turned: the same line with z given the other way.
  TChainLineData turned = ChainLineData(db, 2);
  turned.Z = {-turned.Z.x, -turned.Z.y, -turned.Z.z};
  EXPECT_EQ(ChainPairFaults(ChainLineData(db, 1), turned), cpfLocalZ);
}

TEST(ChainFinderTest, NothingSelectedGivesAnEmptyStore) {
  TKorvDataBase db;
  Build(db, {kRun, {{1, 2}, {2, 3}}, {}});
  TSzerkezetiLancKereso finder(db);
  std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(store->ShortestLength(), 0);
  EXPECT_EQ(TSzerkezetiLanc(nullptr).ShortestLength(), 0);
}

TEST(ChainFinderTest, SelectionOfLinesIsKeptAndEndNodesAreSelected) {
  TKorvDataBase db;
  // Nodes 1-5 along x, node 6 off the run; line 3 a spring, line 4 a beam
  // left unselected, line 5 a plain line.
  Build(db, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {0, 5, 0}},
             {{1, 2}, {2, 3}, {3, 4, lkSpring}, {4, 5}, {1, 6, lkPlain}},
             {}});
  for (int32_t l : {1, 2, 3, 5}) db.Lines().SetFlag(l, kFlagsSelected, true);
  TSzerkezetiLancKereso finder(db);
  std::shared_ptr<TSzerkezetiLanc> store = finder.FindChains();
  ASSERT_TRUE(store);
  EXPECT_EQ(ChainsOf(*store), (TChains{{1, 2}}));
  for (int32_t l = 1; l <= 5; ++l) EXPECT_EQ(db.Lines().HasFlag(l, kFlagsSelected), l != 4) << l;
  for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(db.Nodes().HasFlag(n, kFlagsSelected), n <= 3) << n;
  // 1 m + 1 m.
  EXPECT_DOUBLE_EQ(store->ShortestLength(), 2.0);
}

TEST(ChainFinderTest, SameStoreUntilTheModeChanges) {
  TKorvDataBase db;
  Build(db, {kRun, {{1, 2}, {2, 3}}, {2}});
  db.Lines().Flags().SelectAll(true);
  TSzerkezetiLancKereso finder(db);
  EXPECT_EQ(finder.Mode(), 1);
  std::shared_ptr<TSzerkezetiLanc> first = finder.FindChains();
  ASSERT_TRUE(first);
  EXPECT_EQ(finder.FindChains(), first);
  finder.SetMode(1);
  EXPECT_EQ(finder.FindChains(), first);
  finder.SetMode(0);
  std::shared_ptr<TSzerkezetiLanc> second = finder.FindChains();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(ChainsOf(*first), (TChains{{2}, {1}}));
  EXPECT_EQ(ChainsOf(*second), (TChains{{1, 2}}));
  // The store outlives its finder.
  first.reset();
  std::shared_ptr<TSzerkezetiLanc> kept;
  {
    TSzerkezetiLancKereso other(db);
    kept = other.FindChains();
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Count(), 2);
  // Shortest of 1 m and 1 m.
  EXPECT_DOUBLE_EQ(kept->ShortestLength(), 1.0);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The log goes to the private temporary folder, never the current one.
TEST(ChainFinderTest, LogOnlyWhenSwitchedOnAndInTheTemporaryFolder) {
  TKorvDataBase db;
  Build(db, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, {{1, 2}, {2, 3}, {3, 4}}, {}});
  db.Lines().Flags().SelectAll(true);
  const std::string name = TSzerkezetiLancKereso::LogFileName();
  EXPECT_EQ(name, GetTempDir() + "szerk.log");
  std::filesystem::remove(name);
  const bool inCurrentBefore = std::filesystem::exists(sys::CurrentFolder() + "szerk.log");
  {
    TSzerkezetiLancKereso quiet(db);
    ASSERT_TRUE(quiet.FindChains());
  }
  EXPECT_FALSE(std::filesystem::exists(name));
  TSzerkezetiLancKereso finder(db);
  finder.SetLog(true);
  ASSERT_TRUE(finder.FindChains());
  // Start line 3 (nodes 3, 4): node 4 ends one line; back from node 3 line 2
  // turns 45 degrees. Start line 2 (nodes 2, 3): node 3 lists line 2 alone;
  // back from node 2 along line 1 to node 1.
  EXPECT_EQ(ReadFile(name),
            "3-től 4 felé előre\n"
            "4-től 3 felé vissza\n"
            "- eltérő lokális x\n"
            "2-től 3 felé előre\n"
            "3-től 2 felé vissza\n"
            "2 -> 1\n");
  EXPECT_EQ(std::filesystem::exists(sys::CurrentFolder() + "szerk.log"), inCurrentBefore);
  std::filesystem::remove(name);
}

// The model's member check drops a member whose lines no longer chain.
TEST(ChainFinderTest, MemberCheckOfTheModelUsesThePairTest) {
  const owners::TStructuralChainProc saved = owners::ContinuesStructuralChainProc;
  InstallStructuralChainTest();
  TKorvDataBase db;
  Build(db, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, {{1, 2}, {2, 3}, {3, 4}}, {}});
  TSteelParamBytes r{};
  const int32_t straight[] = {1, 2}, kinked[] = {2, 3};
  db.SteelParams().AddParams(r, kinked, 2);
  db.SteelParams().AddParams(r, straight, 2);
  EXPECT_TRUE(owners::ContinuesStructuralChain(db, 2, 1));
  EXPECT_FALSE(owners::ContinuesStructuralChain(db, 3, 2));
  db.SteelParams().ValidateMembers();
  ASSERT_EQ(db.SteelParams().Count(), 1);
  EXPECT_EQ(db.SteelParams().MemberLines(1), (std::vector<int32_t>{1, 2}));
  owners::ContinuesStructuralChainProc = saved;
}

}  // namespace
