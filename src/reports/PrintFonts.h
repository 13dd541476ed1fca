// The print fonts kept in the settings as fonts to draw with: a kept record
// becomes a font and a chosen font goes back into its record.
#pragma once

#include <string>

#include "foundation/settings/IniFile.h"
#include "platform/types/GraphicsTypes.h"

// The font of a kept record: name, charset, colour, size in points, pitch
// and style (an empty name keeps the font's own face).
TFont FontFromSetting(const TFontSetting& setting);
// Stores a font into a record: the name cut to the record's 60 bytes,
// charset, colour, size in points, pitch and style; the record's pixel
// height is not the print fonts' concern and stays.
void StoreFontSetting(const TFont& font, TFontSetting& setting);
