// The calls of the program's shell procedures and dialogs into windows and
// dialogs that the shell does not own, and the register of every
// subsystem's forward calls as the program has them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/text/HookRegister.h"

THookRegister ShellHookRegister();

// Each subsystem's register, under the subsystem's name, in the order of
// the layers from the bottom up.
std::vector<std::pair<std::string, THookRegister>> ProgramHookRegisters();
