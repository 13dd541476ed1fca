// How the section editor opens a shape dialog: the dialog shows the values
// the editor remembers (its first values until a dialog was accepted), and
// only OK makes the editor remember what the user set; Cancel leaves them
// as they were. The caller starts the shape's tool when an answer is true.
#pragma once

#include "edit/sections/SzelvSzerkState.h"

bool AskCircle(TSzerkShapeMemory& memory);
bool AskRectangle(TSzerkShapeMemory& memory);
bool AskRing(TSzerkShapeMemory& memory);
bool AskStrip(TSzerkShapeMemory& memory);
bool AskIShape(TSzerkShapeMemory& memory);
bool AskThinPolygonThickness(TSzerkShapeMemory& memory);
