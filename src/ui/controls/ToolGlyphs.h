// Tool button glyphs from the program's pictures: the light grey a picture
// is drawn on shows the bar behind it, as the bottom-left pixel of a glyph
// marks its transparent colour.
#pragma once

#include <string>

class TImageList;

// Adds the picture of that name to the list; its index, or -1 when the
// picture is missing (the button then shows its caption).
int AddPictureGlyph(TImageList& list, const std::string& name);
