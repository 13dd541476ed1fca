// A stand-in for a concrete library in the loader's tests: it exports every
// name that the loader binds from one library (STANDIN_QXBET318 or
// STANDIN_QXN20318), each answering the release asked of the library, which
// is the only entry the loader calls itself.
#include "libs/concrete/qxbdd318/BetonEntryNames.h"

#ifndef STANDIN_RELEASE
#define STANDIN_RELEASE 3.18f
#endif

#define STANDIN_ENTRY(name, bytes) \
  extern "C" __attribute__((visibility("default"))) void name(float* release) { *release = STANDIN_RELEASE; }

#if defined(STANDIN_QXBET318)
BETON_QXBET318_INT_ENTRIES(STANDIN_ENTRY)
BETON_QXBET318_VOID_ENTRIES(STANDIN_ENTRY)
BETON_QXBET318_DOUBLE_ENTRIES(STANDIN_ENTRY)
#elif defined(STANDIN_QXN20318)
BETON_QXN20318_INT_ENTRIES(STANDIN_ENTRY)
BETON_QXN20318_VOID_ENTRIES(STANDIN_ENTRY)
BETON_QXN20318_FLOAT_ENTRIES(STANDIN_ENTRY)
BETON_QXN20318_DOUBLE_ENTRIES(STANDIN_ENTRY)
#endif
