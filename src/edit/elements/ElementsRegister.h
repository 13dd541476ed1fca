// The register of the element tools' forward calls into the main window.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister ElementsHookRegister();
