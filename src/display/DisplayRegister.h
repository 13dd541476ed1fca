// The register of the result display's forward calls.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister DisplayHookRegister();
