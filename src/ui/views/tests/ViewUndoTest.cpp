// The view undo keeps 49 steps of pushes and commits, drops the oldest beyond them, stores the present view before undoing from the top so that redo returns to it, and commits only a snapshot that was taken.
#include <gtest/gtest.h>

#include <vector>

#include "ui/views/ProjUndo.h"

namespace {

double Left(const TProjector& p) {
  TProjectorState s{};
  p.SaveState(s);
  return s.X1;
}

struct TUndoCase {
  const char* name;
  int pushes;   // views 1..pushes stored before moving on to view pushes + 1
  int undos;
  int redos;
  int expectedView;  // the view shown at the end
  int expectedSteps;
};

class ViewUndo : public ::testing::TestWithParam<TUndoCase> {};

TEST_P(ViewUndo, StepsBackAndForth) {
  const TUndoCase& c = GetParam();
  TProjector p;
  p.SetViewport(Rect(0, 0, 399, 299));
  TProjUndo u(&p);
  std::vector<double> lefts(size_t(c.pushes + 2));
  for (int v = 1; v <= c.pushes + 1; ++v) {
    p.SetWindow(100.0 * v, 0, 100.0 * v + 10, 10);
    lefts[size_t(v)] = Left(p);
    if (v <= c.pushes) u.PushCurrent();  // the view before the next change
  }
  for (int i = 0; i < c.undos; ++i) u.Undo();
  for (int i = 0; i < c.redos; ++i) u.Redo();
  EXPECT_DOUBLE_EQ(Left(p), lefts[size_t(c.expectedView)]);
  EXPECT_EQ(u.StepCount(), c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewUndo,
                         ::testing::Values(TUndoCase{"OneUndo", 3, 1, 0, 3, 4},
                                           TUndoCase{"UndoThenRedoReturnsToThePresent", 3, 1, 1, 4, 4},
                                           TUndoCase{"AllTheWayBack", 3, 5, 0, 1, 4},
                                           TUndoCase{"FortyNineKept", 49, 49, 0, 1, 50},
                                           TUndoCase{"FiftiethDropsTheOldest", 50, 60, 0, 2, 50},
                                           TUndoCase{"SixtyKeepsTheNewest", 60, 60, 0, 12, 50},
                                           TUndoCase{"RedoAtTheTopDoesNothing", 3, 0, 2, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewUndoPending, CommitsOnlyATakenSnapshot) {
  TProjector p;
  p.SetViewport(Rect(0, 0, 399, 299));
  TProjUndo u(&p);
  u.CommitPending();
  EXPECT_EQ(u.StepCount(), 0);
  p.SetWindow(0, 0, 10, 10);
  const double before = Left(p);
  u.BeginPending();
  p.SetWindow(50, 0, 60, 10);
  u.CommitPending();
  EXPECT_FALSE(u.Pending);
  EXPECT_EQ(u.StepCount(), 1);
  u.Undo();
  EXPECT_DOUBLE_EQ(Left(p), before);
}

}  // namespace
