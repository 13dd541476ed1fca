#include <gtest/gtest.h>

#include <sstream>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"

namespace {

std::vector<std::string> NodeBlockLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class NodeBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
  }

  TSzamElokObj& Prepare() {
    TSzamParamRec params{};
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    EXPECT_TRUE(prep->BuildCalcModel());
    prep->CompleteDegreesOfFreedom();
    EXPECT_TRUE(prep->Renumber());
    prep->CollectLoads();
    prep->AssignReferenceNodes();
    return *prep;
  }

  TKorvDataBase db;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(NodeBlocksTest, ABeamsReferenceNodeFollowsTheNodes) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam);
  TSzamElokObj& p = Prepare();
  p.WriteNodes(p.File1);
  const auto lines = NodeBlockLines(p.File1.Content());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "        3         1");
  EXPECT_EQ(p.LineRefNode[size_t(beam)], 3);
  EXPECT_EQ(lines[4].substr(0, 65), "        3         1        1        1        1        1        1 ");
  EXPECT_EQ(window->Elements.RefNodeCount, 1);
}

TEST_F(NodeBlocksTest, ASpringAlongTwoNodesNeedsNoReferenceNodes) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  const int64_t own = fixture::AddLine(db, 1, 2, lkSpring);
  const int64_t byNodes = fixture::AddLine(db, 2, 3, lkSpring);
  TLineAttrRec a{};
  db.Lines().GetAttr(byNodes, a);
  a.Spring.SystemKind = 5;
  db.Lines().PutAttr(byNodes, a);
  TSzamElokObj& p = Prepare();
  EXPECT_EQ(p.SpringRefNodes[size_t(own)], (std::array<int32_t, 2>{4, 5}));
  EXPECT_EQ(p.SpringRefNodes[size_t(byNodes)], (std::array<int32_t, 2>{0, 0}));
}

TEST_F(NodeBlocksTest, APrescribedValueFreesItsFreedomInTheCodes) {
  db.Nodes().AddNode({0, 0, 0}, kDofAll, false, 0);
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  TNodeAttrRec a{};
  db.Nodes().GetAttr(1, a);
  a.Prescribed[2] = 0.01f;
  db.Nodes().PutAttr(1, a);
  TSzamElokObj& p = Prepare();
  p.WriteNodes(p.File1);
  const auto lines = NodeBlockLines(p.File1.Content());
  const int32_t s = window->Calc.Position[1];
  EXPECT_EQ(lines[size_t(1 + s)].substr(9, 55), "         1        1        0        1        1        1");
  // And the value goes to NODAL LOAD as case 0.
  EXPECT_EQ(p.Counts.NodalLines1, 1);
  p.WriteNodalLoads(p.File2, p.Counts.NodalLines1, 1);
  const auto loads = NodeBlockLines(p.File2.Content());
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[2].substr(0, 19), IntegerText(s, 9) + " " + IntegerText(0, 9));
}

TEST_F(NodeBlocksTest, ElementListsAlternateTheirOrder) {
  // Two trusses and three beams in a row.
  for (int k = 0; k < 6; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkTruss);
  fixture::AddLine(db, 2, 3, lkTruss);
  fixture::AddLine(db, 3, 4, lkBeam);
  fixture::AddLine(db, 4, 5, lkBeam);
  fixture::AddLine(db, 5, 6, lkBeam);
  TSzamElokObj& p = Prepare();
  auto larger = [&](int32_t line) {
    const TLineNodeRec e = window->Calc.LineEnds[size_t(line)];
    return std::max(p.SolverNode(e.N1), p.SolverNode(e.N2));
  };
  auto smaller = [&](int32_t line) {
    const TLineNodeRec e = window->Calc.LineEnds[size_t(line)];
    return std::min(p.SolverNode(e.N1), p.SolverNode(e.N2));
  };
  p.ElementOrder = 2;
  p.SortTrusses();
  const auto& t = window->Elements.Trusses;
  EXPECT_GT(larger(t[0]), larger(t[1]));
  EXPECT_EQ(p.ElementOrder, 1);
  p.SortBeams();
  const auto& b = window->Elements.Beams;
  for (size_t k = 1; k < b.size(); ++k) EXPECT_LT(smaller(b[k - 1]), smaller(b[k]));
  EXPECT_EQ(p.ElementOrder, 2);
  // The beam map leads from each element number to its place in the block.
  for (size_t k = 0; k < b.size(); ++k) {
    TLineAttrRec a{};
    db.Lines().GetAttr(b[k], a);
    EXPECT_EQ(window->Calc.BeamMap[size_t(a.ElementNumber)], int32_t(k) + 1);
  }
  // No ribs: no sort, no toggle.
  p.SortRibs();
  EXPECT_EQ(p.ElementOrder, 2);
}

TEST_F(NodeBlocksTest, ABeamStartingAtItsSecondNodeIsWrittenFromThere) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({2, 0, 0}, 0, false, 0);
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 0);
  TLineAttrRec a{};
  db.Lines().GetAttr(beam, a);
  a.Direction = 2;
  db.Lines().PutAttr(beam, a);
  TSzamElokObj& p = Prepare();
  p.SortBeams();
  p.WriteBeams(p.File1);
  const auto lines = NodeBlockLines(p.File1.Content());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(10, 19),
            IntegerText(window->Calc.Position[2], 9) + " " + IntegerText(window->Calc.Position[1], 9));
  EXPECT_EQ(lines[2].back(), '0');  // no blank after the last field of a beam
}

}  // namespace
