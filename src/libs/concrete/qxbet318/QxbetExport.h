// The mark of an entry that the concrete libraries export: a plain C symbol
// of the native ABI, visible outside the shared library.
#pragma once

#define QXBET_EXPORT extern "C" __attribute__((visibility("default")))
