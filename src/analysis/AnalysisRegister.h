// The analysis's calls into the program's windows.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister AnalysisHookRegister();
