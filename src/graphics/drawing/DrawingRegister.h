// What the drawings call of the task stack, the main window and the
// coordinate window.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister DrawingHookRegister();
