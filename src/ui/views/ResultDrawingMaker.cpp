/*
 * Holds the shared factory pointer, null at start, so it must be assigned before it is called.
 */
#include "ui/views/ResultDrawingMaker.h"

TResultDrawingMaker MakeResultDrawing = nullptr;
