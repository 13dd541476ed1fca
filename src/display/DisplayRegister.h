// The register of the result display's forward calls: the main window's
// result page controls and the page idle tasks, which lie above it.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister DisplayHookRegister();
