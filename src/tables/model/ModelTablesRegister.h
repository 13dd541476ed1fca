// The register of the model tables' forward calls: what they read of the
// main window and of the result tables above them.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister ModelTablesHookRegister();
