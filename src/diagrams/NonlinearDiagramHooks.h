// What the main window's nonlinear function diagram command calls of the
// diagram window, which lies above the window's data side: the window shown
// modally for the nonlinear case of a result number, shown again after each
// pick of an axis's place it asks for, until it closes for good. The pick
// runs in the main window's model view; it answers the place picked (an
// empty one when the pick was cancelled).
#pragma once

#include <cstdint>
#include <functional>

#include "diagrams/NonlinearCurves.h"
#include "foundation/text/HookRegister.h"

class TKorvDataBase;

// The pick of the place an axis of component follows.
using TFunctionAxisPick = std::function<TCurveAxisChoice(int32_t component)>;

struct TNonlinearDiagramHooks {
  std::function<void(TKorvDataBase& db, int32_t result, const TFunctionAxisPick& pick)> ShowWindow;
};
extern TNonlinearDiagramHooks NonlinearDiagramHooks;

THookRegister NonlinearDiagramHookRegister();
