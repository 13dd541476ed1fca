// The foundation's forward calls into the program above it.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister FoundationHookRegister();
