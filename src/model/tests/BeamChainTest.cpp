// Selected beams are ordered into one chain from end to end (a ring comes
// back to its start), and selections that are not one chain are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "model/tests/ModelFixture.h"

namespace {

class BeamChainTest : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(); }
  void Nodes(std::initializer_list<TCoordRec> points) {
    for (const TCoordRec& p : points) db.Nodes().AddNode(p, 0, false, 0);
  }
  void SelectAll() { db.Lines().Flags().SelectAll(true); }
  std::vector<int32_t> Chain(bool strict, double minX = std::cos(15 * M_PI / 180)) {
    TSwapLong list;
    list.Create();
    found = db.Lines().FindBeamChain(list, kind, strict, std::cos(15 * M_PI / 180), minX, section, material);
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= list.Count(); ++i) v.push_back(list.GetValue(i));
    return v;
  }
  TKorvDataBase db;
  bool found = false;
  uint8_t kind = 0;
  int32_t section = 0, material = 0;
};

TEST_F(BeamChainTest, OpenChainWithAReversedMiddleBeamOnlyInRelaxedMode) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  fixture::AddLine(db, 3, 4, lkBeam, 2);
  fixture::AddLine(db, 3, 2, lkBeam, 2);
  fixture::AddLine(db, 1, 2, lkBeam, 2);
  SelectAll();
  EXPECT_EQ(Chain(false), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(found);
  EXPECT_EQ(kind, lkBeam);
  EXPECT_EQ(material, 2);
  TSwapLong list;
  list.Create();
  for (int32_t l : {3, 2, 1}) list.Add(l);
  EXPECT_EQ(db.Lines().ChainStartNode(list), 1);
  Chain(true);
  EXPECT_FALSE(found);
}

TEST_F(BeamChainTest, ABendBeyondTheLimitStopsAfterTheFirstBeam) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  SelectAll();
  EXPECT_EQ(Chain(false), (std::vector<int32_t>{1}));
  EXPECT_FALSE(found);
}

TEST_F(BeamChainTest, RingStartsAndEndsAtItsLowestElementNumber) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const int32_t numbers[] = {4, 3, 1, 2};
  for (int32_t i = 1; i <= 4; ++i) {
    fixture::AddLine(db, i, i % 4 + 1, lkBeam);
    TLineAttrRec a = db.Lines().Attr(i);
    a.ElementNumber = numbers[i - 1];
    db.Lines().PutAttr(i, a);
  }
  SelectAll();
  EXPECT_EQ(Chain(true, -1), (std::vector<int32_t>{3, 4, 1, 2, 3}));
  EXPECT_TRUE(found);
}

TEST_F(BeamChainTest, SelectionsThatAreNotOneChain) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 3>> lines;  // first node, second node, material
  };
  const Case cases[] = {
      {"one beam", {{1, 2, 0}}},
      {"materials differ", {{1, 2, 0}, {2, 3, 1}}},
      {"three beams at a node", {{1, 2, 0}, {2, 3, 0}, {2, 6, 0}}},
      {"two separate pieces", {{1, 2, 0}, {2, 3, 0}, {4, 5, 0}}},
      {"a chain beside a ring", {{1, 2, 0}, {2, 3, 0}, {7, 8, 0}, {8, 9, 0}, {9, 7, 0}}},
  };
  for (const Case& c : cases) {
    db.Lines().Clear();
    for (const auto& l : c.lines) fixture::AddLine(db, l[0], l[1], lkBeam, l[2]);
    SelectAll();
    Chain(false, -1);
    EXPECT_FALSE(found) << c.what;
  }
}

}  // namespace
