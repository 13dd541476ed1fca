// What the main window's nonlinear function diagram command calls of the
// diagram window, which lies above the window's data side: one modal
// showing of the window per call, the window made at the first showing of
// a run of the command and freed when the run ends. Between two showings
// the command runs the pick the window asked for and hands its result in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "diagrams/FunctionPick.h"
#include "foundation/text/HookRegister.h"

class TKorvDataBase;

// One run of the command, from the first showing of the window to its end.
struct TNonlinearDiagramRun {
  TKorvDataBase* Database = nullptr;
  // The main window's last pick, read by a showing that follows a pick.
  TFunctionPickResult Pick;
  // Set by each showing: 1 closed, 0 closed after new curves, 2 a pick of
  // the component below is asked for before the next showing.
  uint8_t DiagramState = 1;
  int32_t PendingPickComponent = 0;
  // The window, made by the first showing; released when the run ends.
  std::shared_ptr<void> Window;
};

struct TNonlinearDiagramHooks {
  std::function<void(TNonlinearDiagramRun& run)> ShowWindow;
};
extern TNonlinearDiagramHooks NonlinearDiagramHooks;

THookRegister DiagramsHookRegister();
