// The function diagrams' forward calls: the parameters dialog of the
// nonlinear function diagram, which its own module fills in.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister DiagramsHookRegister();
