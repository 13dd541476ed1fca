// The concrete library loader: binds qxbet318 and the clause library of a
// design code into a caller's function table, and releases them again. The
// libraries are loaded only from the folder that holds this library itself.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// Binds the table for code 0 (qxbet318 only), 1 (with qxn20318) or 2 to 4
// (with qxec2318): 1 when every library loaded and every name was found,
// else 0 with one message per fault (the slots bound so far stay). The code
// the table holds already: 1 at once. A table it binds gets the loader's
// message entry in its message slot.
QXBET_EXPORT int32_t Init_Beton_Dlls(void* owner, int32_t code, BetonDllTable* table);
// Releases every library the table holds and zeroes all of it.
QXBET_EXPORT void Desel_Beton_Dlls(BetonDllTable* table);
QXBET_EXPORT void Rel_Info_QXBETON(float* release);
