// Marks an entry of the clause library that leaves the shared library under
// its plain C name (everything else stays hidden).
#pragma once

#define QXN_EXPORT extern "C" __attribute__((visibility("default")))
