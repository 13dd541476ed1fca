// The tasks reach the editing tools and dialogs above them only through their hooks: an unset
// hook starts no tool and answers like a cancelled dialog, and the start-up check sees which are set.
#include "ui/tasks/TaskHooks.h"

#include <gtest/gtest.h>

#include "ui/views/TaskObj.h"

TEST(TaskHooks, UnsetHooksStartNothing) {
  TaskHooks() = TTaskHooks{};
  EXPECT_TRUE(SetTaskHooks().empty());
  EXPECT_EQ(CreateDragTask(13, {1, 2, 3}), nullptr);
  EXPECT_EQ(CreateRulerDragTask(13, 1, {}), nullptr);
  EXPECT_EQ(CreateDimensionDragTask(1), nullptr);
  EXPECT_EQ(CreateDimensionModifyTask(2, 1), nullptr);
  EXPECT_EQ(CreateElementTool(TElementTool::Bar), nullptr);
  EditRuler(1);
  ShowModelTable(3);
  RefreshPropertyFilter();
  TDeleteChoices choices;
  choices.Checked[cbGeoCspt] = true;
  EXPECT_FALSE(ShowDeleteDialog(0, choices));
  EXPECT_TRUE(choices.Ticked(cbGeoCspt));  // an absent dialog leaves the choices alone
}

TEST(TaskHooks, SetHooksAreCalledAndListed) {
  TaskHooks() = TTaskHooks{};
  int32_t shownTable = 0, shownVariant = -1;
  TVector3 dragAt;
  TaskHooks().ShowTable = [&](int32_t id) { shownTable = id; };
  TaskHooks().CreateDragTask = [&](int32_t level, const TVector3& p) {
    dragAt = p;
    return std::make_unique<TTaskObj>(level);
  };
  TaskHooks().ShowDeleteDialog = [&](int32_t variant, TDeleteChoices& c) {
    shownVariant = variant;
    c.Checked[cbResult] = c.Enabled[cbResult] = true;
    return true;
  };
  EXPECT_EQ(SetTaskHooks(), (std::vector<std::string>{"CreateDragTask", "ShowTable", "ShowDeleteDialog"}));
  ShowModelTable(3);
  EXPECT_EQ(shownTable, 3);
  auto task = CreateDragTask(13, {1, 2, 3});
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->Level, 13);
  EXPECT_EQ(dragAt, (TVector3{1, 2, 3}));
  TDeleteChoices c;
  EXPECT_TRUE(ShowDeleteDialog(3, c));
  EXPECT_EQ(shownVariant, 3);
  EXPECT_TRUE(c.TickedAndEnabled(cbResult));
  EXPECT_FALSE(c.TickedAndEnabled(cbGeoCspt));
  TaskHooks() = TTaskHooks{};
}
