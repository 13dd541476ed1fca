// The mesher's calls into the program's windows.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister MesherHookRegister();
