// Mouse cursors drawn from small pictures: a program keeps its own pick and
// snap cursors as text pictures and registers them with the screen object
// under positive cursor numbers.
#pragma once

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"

#include <string>
#include <vector>

// Rows of equal length, top first: '#' black, '.' white, anything else
// transparent. The hot spot lies inside the picture.
struct TCursorPicture {
  std::vector<std::string> Rows;
  int HotX = 0;
  int HotY = 0;
};

// A cursor of the picture; nullptr when the picture is empty, its rows
// differ in length or the hot spot lies outside. Freed by DestroyPictureCursor.
HCURSOR CreatePictureCursor(const TCursorPicture& picture);
void DestroyPictureCursor(HCURSOR cursor);
// The hot spot and size of a picture cursor, for callers that check them.
TPoint PictureCursorHotSpot(HCURSOR cursor);
TPoint PictureCursorSize(HCURSOR cursor);
