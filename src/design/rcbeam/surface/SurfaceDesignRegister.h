// What the surface reinforcement design installs at start-up, for the
// program's list of hooks: the surface formulas of each national code.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister SurfaceDesignHookRegister();
