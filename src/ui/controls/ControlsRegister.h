// What the base forms call of the task stack and of the main window.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister ControlsHookRegister();
