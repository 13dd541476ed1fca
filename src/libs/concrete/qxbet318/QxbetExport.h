// Marks an entry of the basics library that leaves the shared library under
// its plain C name (everything else stays hidden).
#pragma once

#define QXBET_EXPORT extern "C" __attribute__((visibility("default")))
