// Program-wide drawing colours: the 113-colour drawing table, its alternate
// used while objects are dragged, and the 31-colour colour-map palettes, all
// filled from one of four colour schemes for the kind of output device.
#pragma once

#include "platform/types/GraphicsTypes.h"

#include <array>
#include <cstdint>

constexpr int32_t kDrawColorCount = 113;
constexpr int32_t kMapPaletteSize = 31;
constexpr int32_t kSchemeCount = 4;
constexpr int32_t kSchemeSetCount = 6;

// Indices 0 to 112; "colour N" of a drawing is index N.
struct TDrawColorTable {
  std::array<TColor, kDrawColorCount> colors{};
  TColor& operator[](int32_t index) { return colors[size_t(index)]; }
  const TColor& operator[](int32_t index) const { return colors[size_t(index)]; }
  friend bool operator==(const TDrawColorTable&, const TDrawColorTable&) = default;
};

// Indices 0 to 30.
using TMapPalette = std::array<TColor, kMapPaletteSize>;

struct TColorSchemeTable {
  TMapPalette palette;
  TMapPalette textPalette;
  TDrawColorTable drawColors;
};

// Index of the drawing table that takes the background layer colour.
constexpr int32_t kBackgroundLayerColorEntry = 66;
// Index of the view background.
constexpr int32_t kViewBackgroundColorEntry = 1;
// Index of the default dimension-line colour, the table's last.
constexpr int32_t kDimensionColorEntry = kDrawColorCount - 1;

extern TDrawColorTable DrawColors;
extern TDrawColorTable AltDrawColors;
extern bool AltColorsActive;
extern TMapPalette MapPalette;
extern TMapPalette MapTextPalette;
// The program's logical palette; screens here are true colour, so none.
extern void* AppPalette;

// The constant tables: set 1 to 6, scheme 1 to 4 (out of range: 1).
const TColorSchemeTable& SchemeTable(int32_t set, int32_t scheme);

// The set for output kind k and colour variant v (0, 1 or 2).
int32_t SchemeSetFor(int32_t outputKind, int32_t variant);

// Fills DrawColors and the two map palettes from the scheme of the settings
// for output kind k and variant v; nothing while the alternate colours are
// active or for a variant other than 0, 1, 2.
void ApplyColorScheme(int32_t outputKind, int32_t variant);

// Exchanges DrawColors and AltDrawColors; returns the new AltColorsActive.
bool ToggleAltColors();

// Selects AppPalette into a device context that uses a palette.
void RealizeAppPalette(void* deviceContext);

// Black for schemes 1 and 2 (light backgrounds), white for the others.
TColor SchemeContrastColor();

// The palette indices a colour map of n levels uses, lowest first; returns
// the number of entries written into out.
using TMapColorList = std::array<int32_t, kMapPaletteSize + 1>;
int32_t ChooseMapColors(int32_t levels, TMapColorList& out, int32_t variant, int32_t direction);
