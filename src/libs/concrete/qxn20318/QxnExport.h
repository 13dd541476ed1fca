// Marks the entries that leave the clause library under their plain C names
// (the loader binds the decorated names through DynamicLibrary's plain-name
// rule); everything else the library holds stays hidden.
#pragma once

#define QXN_EXPORT extern "C" __attribute__((visibility("default")))
