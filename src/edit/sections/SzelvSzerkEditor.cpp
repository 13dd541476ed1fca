/*
 * Holds the program-wide editor pointer; setting it neither copies nor frees.
 */
#include "edit/sections/SzelvSzerkEditor.h"

namespace {
TSzelvSzerkEditor* gEditor = nullptr;
}

TSzelvSzerkEditor* SzelvSzerkEditor() { return gEditor; }
void SetSzelvSzerkEditor(TSzelvSzerkEditor* editor) { gEditor = editor; }
