// What the parameters dialog decides: a function is complete with a node on
// both axes, a node and a component that needs none, or two such
// components; both axes following the same component at one node and
// element make it fail until one changes; a component of another group
// drops the node picked for the old one; OK needs a checked box and every
// checked function complete; the x axes offer only components with a value
// source, in groups that keep something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagrams/FunctionParams.h"
#include "model/core/ResultQueries.h"

namespace {

TCurveAxisChoice ParamsAxis(int32_t component, int32_t node, uint8_t kind, int32_t index) {
  TCurveAxisChoice a;
  a.Hit = EmptyHit();
  a.Hit.Kind = kind;
  a.Hit.Index = index;
  a.Component = component;
  a.Node = node;
  return a;
}

class FunctionParamsTest : public ::testing::Test {
 protected:
  void SetUp() override { FvParChoices = TFvParChoices{}; }
  void TearDown() override { FvParChoices = TFvParChoices{}; }
  // Both axes of function 1 chosen in their combos.
  void Choose1(const TCurveAxisChoice& x, const TCurveAxisChoice& y) {
    s.Axes[0] = x;
    s.Axes[1] = y;
    s.CheckFromChoice(1);
    s.ComponentChosen(0, x.Component);
    s.ComponentChosen(1, y.Component);
  }
  TFvParState s;
};

}  // namespace

TEST_F(FunctionParamsTest, AFunctionIsCompleteWithWhatEachAxisNeeds) {
  struct TCase {
    const char* what;
    TCurveAxisChoice x, y;
    bool valid;
  };
  const TCase cases[] = {
      {"node on both", ParamsAxis(3, 2, qoNode, 2), ParamsAxis(9, 2, qoBarPoint3, 1), true},
      {"node and load factor", ParamsAxis(3, 2, qoNode, 2), ParamsAxis(kCurveLoadFactor, 0, 0, 0), true},
      {"increment and node", ParamsAxis(kCurveIncrementNumber, 0, 0, 0), ParamsAxis(3, 4, qoNode, 4), true},
      {"no node on y", ParamsAxis(3, 2, qoNode, 2), ParamsAxis(9, 0, 0, 0), false},
      {"no node at all", ParamsAxis(3, 0, 0, 0), ParamsAxis(1, 0, 0, 0), false},
      {"load factor and increment", ParamsAxis(kCurveLoadFactor, 0, 0, 0), ParamsAxis(kCurveIncrementNumber, 0, 0, 0),
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    s = TFvParState{};
    Choose1(c.x, c.y);
    EXPECT_EQ(s.Valid[0], c.valid);
    EXPECT_EQ(s.OkEnabled, c.valid);
    EXPECT_FALSE(s.Valid[1]) << "function 2 is not checked";
  }
  // The two that need no node (the last case) have no node buttons.
  EXPECT_FALSE(s.NodeButtonEnabled[0]);
  EXPECT_FALSE(s.NodeButtonEnabled[1]);
}

TEST_F(FunctionParamsTest, TheSameResultOnBothAxesFailsUntilOneAxisChanges) {
  s.Axes[0] = ParamsAxis(3, 2, qoNode, 2);
  s.Axes[1] = ParamsAxis(3, 2, qoNode, 2);
  s.CheckFromChoice(1);
  EXPECT_FALSE(s.ComponentChosen(0, 3)) << "y has not taken its component yet";
  EXPECT_TRUE(s.ComponentChosen(1, 3));
  EXPECT_FALSE(s.Valid[0]);
  EXPECT_FALSE(s.OkEnabled);
  // Another component on y: distinct again.
  EXPECT_FALSE(s.ComponentChosen(1, 1));
  EXPECT_TRUE(s.Valid[0]);
  EXPECT_TRUE(s.OkEnabled);
  // Two beams at one node are two elements.
  s.Axes[0] = ParamsAxis(9, 2, qoBarPoint3, 1);
  s.Axes[1] = ParamsAxis(9, 2, qoBarPoint3, 2);
  s.ComponentChosen(0, 9);
  EXPECT_FALSE(s.ComponentChosen(1, 9));
  EXPECT_TRUE(s.Valid[0]);
  // So are two surfaces at one node, told apart by their second index.
  TCurveAxisChoice a = ParamsAxis(21, 4, qoNode, 4), b = a;
  a.Hit.Hole = 1;
  b.Hit.Hole = 2;
  s.Axes[0] = a;
  s.Axes[1] = b;
  s.ComponentChosen(0, 21);
  EXPECT_FALSE(s.ComponentChosen(1, 21));
  b.Hit.Hole = 1;
  s.Axes[1] = b;
  EXPECT_TRUE(s.ComponentChosen(1, 21));
}

TEST_F(FunctionParamsTest, ANodeStaysWithinItsGroupOfResults) {
  struct TCase {
    int32_t from, to;
    bool keeps;
  };
  const TCase cases[] = {
      {3, 1, true},      // one displacement to another
      {3, 9, false},     // a displacement to a bar force
      {9, 14, true},     {14, 37, false}, {42, 49, true}, {49, 50, false},
      {87, 113, true},   {250, 251, true}, {3, 250, false},
      {3, 70, true},     // a component in no group keeps the node
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    s.Axes[2] = ParamsAxis(c.from, 5, qoNode, 5);
    s.CheckFromChoice(2);
    s.SetComponent(2, c.to);
    EXPECT_EQ(s.Axes[2].Node, c.keeps && c.to != kCurveLoadFactor && c.to != kCurveIncrementNumber ? 5 : 0);
  }
  // The node button names a node for displacements, an element otherwise.
  s.SetComponent(2, 8);
  EXPECT_EQ(s.NodeButtonText[2], kFvParTextNodeButton);
  s.SetComponent(2, 9);
  EXPECT_EQ(s.NodeButtonText[2], kFvParTextElementButton);
}

TEST_F(FunctionParamsTest, OkNeedsACheckedFunctionAndEveryCheckedOneComplete) {
  s.Axes[0] = ParamsAxis(kCurveLoadFactor, 0, 0, 0);
  s.Axes[1] = ParamsAxis(kCurveIncrementNumber, 0, 0, 0);
  s.Axes[2] = ParamsAxis(3, 0, 0, 0);
  s.Axes[3] = ParamsAxis(kCurveLoadFactor, 0, 0, 0);
  s.CheckFromChoice(0);
  EXPECT_FALSE(s.OkEnabled) << "no box checked";
  s.CheckFromChoice(1);
  EXPECT_TRUE(s.OkEnabled);
  EXPECT_EQ(FvParChoices.FunctionChoice, 1);
  s.CheckFromChoice(3);
  EXPECT_FALSE(s.OkEnabled) << "function 2 has no node";
  EXPECT_TRUE(s.NodeButtonEnabled[2]);
  s.CheckFromChoice(1);
  EXPECT_FALSE(s.NodeButtonEnabled[0]) << "the load factor needs no node";
  EXPECT_FALSE(s.NodeButtonEnabled[2]) << "function 2 is not checked";
  const TCurveRequest q = s.Request();
  EXPECT_TRUE(q.Function1Valid && q.Show1);
  EXPECT_FALSE(q.Function2Valid || q.Show2);
  EXPECT_EQ(q.Axes[1].Component, kCurveIncrementNumber);
}

TEST_F(FunctionParamsTest, XAxesOfferOnlyComponentsWithAValueSource) {
  const std::vector<TResultComponentItem> model = {
      {"Displacements", 0},  {"_eX", 1},          {"_eZ", 3},
      {"Others", 0},         {"_Others 1", 0},    {"__w", 70},
      {"_Others 2", 0},      {"__sigma", 90},     {"Force", 9},
  };
  const std::vector<TResultComponentItem> x = FvParComponentItems(model, true, "Load factor", "Increment");
  const std::vector<TResultComponentItem> expectedX = {
      {"Displacements", 0}, {"_eX", 1}, {"_eZ", 3}, {"Others", 0}, {"_Others 2", 0}, {"__sigma", 90},
      {"Force", 9},         {"Load factor", kCurveLoadFactor},     {"Increment", kCurveIncrementNumber},
  };
  EXPECT_EQ(x, expectedX);
  const std::vector<TResultComponentItem> y = FvParComponentItems(model, false, "Load factor", "Increment");
  EXPECT_EQ(y.size(), model.size() + 2) << "the y axes offer every component";
  for (const int32_t id : {1, 9, 15, 68, 87, 113, kCurveLoadFactor, kCurveIncrementNumber})
    EXPECT_TRUE(FvParOfferedOnX(id)) << id;
  for (const int32_t id : {69, 86, 114, 200}) EXPECT_FALSE(FvParOfferedOnX(id)) << id;
}
