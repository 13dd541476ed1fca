// The result display's calls into subsystems above it (the main window's
// result page controls, the page idle tasks, the windows of the design and
// diagram subsystems), filled in when those are built.
#pragma once

#include <cstdint>

#include "foundation/text/HookRegister.h"

class TComponent;

// Shows the reinforcement parameters of a surface element modally beside the
// value window: at the screen point (x, y), in a window of the given outer
// size. Unset (in tests), the value window's parameters button opens nothing.
using TReinforcementInfoShower = void (*)(TComponent* owner, int32_t surface, int32_t x, int32_t y, int32_t width,
                                          int32_t height);
extern TReinforcementInfoShower ShowReinforcementInfoProc;

THookRegister DisplayHookRegister();
