// The pick of a function diagram axis's place in a model view: a node with
// one candidate is taken on the first click; at a node with several, Tab
// and Shift+Tab step through them (wrapping both ways), each highlighted
// and named in the status text, and a second click takes the highlighted
// one; a click on nothing, on two objects or at a node without candidates
// changes nothing; Esc takes nothing and leaves the engineer's selection as
// it was; undo is off while the pick runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagrams/ui/FvElemFelveszTaszk.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Messages.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"

namespace {

constexpr const char* kPickPrefix = "Tab: next";

// Nodes 1 (0, 0), 2 (1, 0), 3 (2, 0), 4 (1, 1); beams 1-2 and 2-3 and a
// rib 4-2.
class FunctionPickTask : public TToolDesktop {
 protected:
  void BuildModel() override {
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{2, 0, 0}, TVector3{1, 1, 0}})
      Db().Nodes().AddNode(p, 0, false, 0);
    fixture::AddLine(Db(), 1, 2, lkBeam);
    fixture::AddLine(Db(), 2, 3, lkBeam);
    fixture::AddLine(Db(), 4, 2, lkRib);
    Db().Lines().RenumberElements();
  }
  void TearDown() override {
    if (pick && TaskManager && !pick->Ended()) pick->Free();
    TToolDesktop::TearDown();
  }
  void Start(int32_t component) {
    TFunctionPickResult before;
    before.Hit = EmptyHit();
    before.Node = 9;
    before.Text = "before";
    auto task = std::make_unique<TFvElemFelveszTaszk>(kLevelPick, component, before, uint8_t(2));
    task->StatusText = "Click a node";
    task->ChoicePrefix = kPickPrefix;
    pick = static_cast<TFvElemFelveszTaszk*>(TaskManager->StartLockedTask(std::move(task)));
    ASSERT_NE(pick, nullptr);
  }
  void Click(std::vector<TAzonositasRec> hits) {
    pick->Identifier()->Clear();
    for (const TAzonositasRec& h : hits) pick->Identifier()->Append(&h);
    pick->Execute();
  }
  static TAzonositasRec NodeHit(int32_t node) {
    TAzonositasRec h = EmptyHit();
    h.Kind = h.FoundKind = qoNode;
    h.Index = node;
    return h;
  }
  void Tab(bool backwards) {
    WORD key = VK_TAB;
    TaskManager->KeyDown(nullptr, key, backwards ? TShiftState(ssShift) : TShiftState(0));
  }
  // The lines shown highlighted (their selection flag lent to the pick).
  std::vector<int32_t> Highlighted() {
    std::vector<int32_t> lines;
    for (int32_t l = 1; l <= int32_t(Db().Lines().Count()); ++l)
      if (Db().Lines().Flags().HasFlag(l, kFlagsSelected)) lines.push_back(l);
    return lines;
  }
  std::string Status() {
    std::string text;
    pick->GetStatusText(text);
    return text;
  }

  TFvElemFelveszTaszk* pick = nullptr;
};

}  // namespace

TEST_F(FunctionPickTask, TabAndShiftTabStepThroughTheCandidatesAndAClickTakesOne) {
  Start(9);
  EXPECT_FALSE(desktop->UndoEnabled());
  EXPECT_EQ(Status(), "Click a node");
  Click({NodeHit(2)});
  ASSERT_TRUE(pick->Choosing);
  EXPECT_TRUE(pick->Running);
  EXPECT_EQ(pick->Result.Node, 2);
  struct TStep {
    bool backwards;
    int32_t highlighted;
    const char* status;
  };
  // Beam 1 first; forwards to the rib and round to beam 1, back round to the rib.
  EXPECT_EQ(Highlighted(), std::vector<int32_t>{1});
  EXPECT_EQ(Status(), std::string("Beam 1 - ") + kPickPrefix);
  const TStep steps[] = {{false, 2, "Beam 2"}, {false, 3, "Rib 1"}, {false, 1, "Beam 1"}, {true, 3, "Rib 1"},
                         {true, 2, "Beam 2"},  {false, 3, "Rib 1"}};
  for (const TStep& s : steps) {
    Tab(s.backwards);
    EXPECT_EQ(Highlighted(), std::vector<int32_t>{s.highlighted});
    EXPECT_EQ(Status(), std::string(s.status) + " - " + kPickPrefix);
  }
  // The second click takes the rib, at node 2 its second node: its last section.
  Click({});
  EXPECT_FALSE(pick->Running);
  EXPECT_FALSE(pick->Choosing);
  EXPECT_EQ(+pick->Result.Hit.Kind, qoBarPoint3);
  EXPECT_EQ(+pick->Result.Hit.Index, 3);
  EXPECT_EQ(+pick->Result.Hit.Hole, 3);
  EXPECT_EQ(pick->Result.Text, "Rib 1");
  EXPECT_EQ(Highlighted(), std::vector<int32_t>{});
  pick->Free();
  pick = nullptr;
  EXPECT_TRUE(desktop->UndoEnabled()) << "undo comes back with the pick's end";
}

TEST_F(FunctionPickTask, ANodeWithOneCandidateIsTakenAtOnce) {
  Start(14);
  Click({NodeHit(1)});
  EXPECT_FALSE(pick->Running);
  EXPECT_FALSE(pick->Choosing);
  EXPECT_EQ(pick->Result.Node, 1);
  EXPECT_EQ(+pick->Result.Hit.Kind, qoBarPoint3);
  EXPECT_EQ(+pick->Result.Hit.Index, 1);
  EXPECT_EQ(+pick->Result.Hit.Hole, 1) << "a beam's first section at its first node";
  EXPECT_EQ(pick->Result.Text, "Beam 1");
  EXPECT_EQ(Highlighted(), std::vector<int32_t>{});
}

TEST_F(FunctionPickTask, ClicksWithoutOneNodeOrWithoutCandidatesChangeNothing) {
  Start(3);
  Click({});
  Click({NodeHit(1), NodeHit(2)});
  EXPECT_TRUE(pick->Running);
  EXPECT_EQ(pick->Result.Node, 9) << "the fields stay as they were";
  // A displacement: the node itself, taken at once.
  Click({NodeHit(3)});
  EXPECT_FALSE(pick->Running);
  EXPECT_EQ(+pick->Result.Hit.Kind, qoNode);
  EXPECT_EQ(+pick->Result.Hit.Index, 3);
  EXPECT_EQ(pick->Result.Text, "");
  pick->Free();

  // The local translations have nowhere to be picked: a click only tells the node.
  Start(15);
  Click({NodeHit(2)});
  EXPECT_TRUE(pick->Running);
  EXPECT_FALSE(pick->Choosing);
  EXPECT_EQ(pick->Result.Node, 2);
  EXPECT_EQ(pick->Result.Text, "before");
}

TEST_F(FunctionPickTask, EscTakesNothingAndKeepsTheSelection) {
  Db().Lines().Flags().SetFlags(1, kFlagsSelected);
  Start(9);
  Click({NodeHit(2)});
  Tab(false);
  EXPECT_EQ(Highlighted(), (std::vector<int32_t>{1, 2}));
  TaskManager->CancelCurrent();
  EXPECT_FALSE(pick->Running);
  EXPECT_EQ(pick->Result.Node, 0);
  EXPECT_EQ(pick->Result.Text, "");
  EXPECT_EQ(Highlighted(), std::vector<int32_t>{1}) << "the engineer's selection stays, the highlight goes";
}
