// The register of the model-view tasks' forward calls: the hooks through
// which they start the tools and dialogs above them.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister TasksHookRegister();
