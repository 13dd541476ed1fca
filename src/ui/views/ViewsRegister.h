// The model views' calls into the main window and into subsystems above
// them.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister ViewsHookRegister();
