// The tool desktop for the tests of the element tools, and a scripted pump
// for their modal picks: each pump takes the next step and does it to the
// pick task on top of the stack.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "foundation/stores/FlagsObj.h"
#include "model/tests/ModelFixture.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

using TElemPickStep = std::function<void(TFelveszTaszk& pick)>;

inline TAzonositasRec ElemHit(uint8_t kind, int32_t index) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  return h;
}

// A click with these objects under the cursor.
inline TElemPickStep ElemClick(std::vector<TAzonositasRec> hits) {
  return [hits](TFelveszTaszk& pick) {
    pick.Identifier()->Clear();
    for (const TAzonositasRec& h : hits) pick.Identifier()->Append(&h);
    pick.Execute();
  };
}

class ElemToolFixture : public TToolDesktop {
 protected:
  void SetUp() override {
    TToolDesktop::SetUp();
    TElemTaszk::PickPump() = [this] {
      if (script.empty()) return false;  // the application ends
      TElemPickStep step = script.front();
      script.pop_front();
      auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
      EXPECT_NE(pick, nullptr) << "a pick is on top while it waits";
      if (!pick) return false;
      undoDuringPick = undoDuringPick && desktop->UndoEnabled();
      lockedDuringPick = TaskManager->Locked && !TaskManager->CanStart(kLevelTool);
      step(*pick);
      return true;
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    hold.reset();
    TToolDesktop::TearDown();
  }
  // Starts the tool, held alive (also once it ends) until Release.
  template <class T>
  T* Start(std::unique_ptr<T> tool) {
    if (!hold) hold = std::make_unique<TTaskManager::TDispatch>(TaskManager);
    T* raw = tool.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(tool)));
    return raw;
  }
  void Release() { hold.reset(); }
  int32_t UndoDepth() {
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, d = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
    return canUndo ? a : 0;
  }

  std::deque<TElemPickStep> script;
  bool undoDuringPick = true, lockedDuringPick = false;
  std::unique_ptr<TTaskManager::TDispatch> hold;
};
