// What the program installs of the import and export subsystem: its
// clipboard object and formats.
#pragma once

#include "foundation/text/HookRegister.h"

THookRegister ExchangeHookRegister();
