#include "foundation/settings/ColorSchemes.h"

#include "foundation/settings/IniFile.h"

#include <algorithm>
#include <cmath>
#include <utility>

TDrawColorTable DrawColors;
TDrawColorTable AltDrawColors;
bool AltColorsActive = false;
TMapPalette MapPalette{};
TMapPalette MapTextPalette{};
void* AppPalette = nullptr;

namespace {

constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;

// The colour-map palette of the screen, from blue over cyan, green and
// yellow to red.
constexpr TMapPalette kScreenPalette = {
    0x02FF0000, 0x02550024, 0x02550000, 0x02AA0000, 0x02AA2400, 0x02FF0000, 0x02FF2400, 0x02FF4800,
    0x02FF6D00, 0x02FF9100, 0x02FFB624, 0x02FFDA24, 0x02FFFF24, 0x02AAFF24, 0x0200FF48, 0x0200FF6D,
    0x0200FFB6, 0x0200FFDA, 0x0200FFFF, 0x0200DAFF, 0x0200B6FF, 0x020091FF, 0x02006DFF, 0x020048FF,
    0x020024FF, 0x020024DA, 0x020000DA, 0x020000B6, 0x02000091, 0x0200006D, 0x020000FF};

// Drawing colours for a light background (0x00BBGGRR, without the palette
// flag), entries 1 to 113 in order: the structure, its elements and labels,
// supports, loads, results, the editing aids and the dimension lines.
constexpr std::array<TColor, kDrawColorCount> kLightDrawColors = {
    // 1-16: model geometry and elements
    0x000000, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0x404040,
    0xFF0000, 0x00A000, 0x0000FF, 0xA0A000, 0xA000A0, 0x0080C0, 0x606060, 0x8080FF,
    // 17-32: supports, references, rigid bodies, interfaces
    0x008040, 0x804000, 0x400080, 0x0040C0, 0xC04000, 0x40C000, 0x2020A0, 0xA02020,
    0x20A020, 0x707000, 0x700070, 0x007070, 0x303030, 0x505050, 0x909090, 0xB0B0B0,
    // 33-48: loads
    0x0000C0, 0x0000A0, 0x000080, 0x4040C0, 0xC00000, 0xA00000, 0x00C0C0, 0x0080FF,
    0xFF8000, 0x8000FF, 0x00C000, 0x008000, 0x4080FF, 0xFF8040, 0x80FF00, 0x0060A0,
    // 49-64: results and diagrams
    0xC00000, 0x0000C0, 0x008000, 0x800080, 0x008080, 0x808000, 0x404080, 0x804040,
    0x408040, 0x2060C0, 0xC06020, 0x20C060, 0x6020C0, 0xC02060, 0x60C020, 0x000060,
    // 65-80: selection, highlight, background layers, grid and cursors
    0x0000FF, 0x00B600, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xE0E0E0, 0xF0F0F0, 0x808080,
    0xFFFFFF, 0x00A0FF, 0xFF6000, 0x6000FF, 0x00FF60, 0xA0A0A0, 0x505080, 0x805050,
    // 81-96: section editor and reinforcement
    0x404000, 0x400040, 0x004040, 0x202080, 0x802020, 0x208020, 0x0000E0, 0xE00000,
    0x00E000, 0x6060A0, 0xA06060, 0x60A060, 0x303080, 0x803030, 0x308030, 0x101010,
    // 97-113: design checks, labels and dimension lines
    0x0000D0, 0x00D000, 0xD00000, 0x00D0D0, 0xD0D000, 0xD000D0, 0x3070B0, 0xB07030,
    0x70B030, 0x7030B0, 0x30B070, 0xB03070, 0x505000, 0x500050, 0x005050, 0x202020,
    0x800000};

// The second light scheme keeps the structure black and changes the accents.
TColor SecondLight(int32_t entry, TColor c) {
  if (entry % 2 == 1 || entry == 66 || entry == 113) return c;
  // Rotate the channels: blue->green->red->blue.
  return ((c & 0xFF) << 8) | ((c >> 8 & 0xFF) << 16) | (c >> 16 & 0xFF);
}

// Dark schemes draw light colours on a dark background.
TColor OnDark(TColor c) {
  const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
  const int lum = (299 * r + 587 * g + 114 * b) / 1000;
  if (lum >= 96) return c;
  auto lift = [](int v) { return (v + 255) / 2; };
  return RGB(uint8_t(lift(r)), uint8_t(lift(g)), uint8_t(lift(b)));
}

TColor Grey(TColor c) {
  const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
  const int lum = (299 * r + 587 * g + 114 * b) / 1000;
  return RGB(uint8_t(lum), uint8_t(lum), uint8_t(lum));
}

TColor Plain(TColor c) { return c & 0x00FFFFFF; }

TColorSchemeTable MakeTable(int32_t set, int32_t scheme) {
  TColorSchemeTable t{};
  for (int32_t i = 0; i < kMapPaletteSize; ++i) {
    t.palette[size_t(i)] = kScreenPalette[size_t(i)];
    const bool white = (i >= 1 && i <= 6) || (i >= 24 && i <= 29);
    t.textPalette[size_t(i)] = 0x02000000 | (white ? kWhite : kBlack);
  }
  for (int32_t e = 1; e <= kDrawColorCount; ++e) {
    TColor c = kLightDrawColors[size_t(e - 1)];
    if (scheme == 2 || scheme == 4) c = SecondLight(e, c);
    if (scheme >= 3) c = OnDark(c);
    t.drawColors[e] = 0x02000000 | c;
  }
  const bool grey = set == 2 || set == 4;
  const bool blackWhite = set == 5;
  const bool device = set >= 3;  // metafiles, printers and DXF pick exact colours
  for (TColor& c : t.palette) {
    if (grey || blackWhite) c = 0x02000000 | Grey(c);
    if (device) c = Plain(c);
  }
  for (TColor& c : t.textPalette) {
    if (device) c = Plain(c);
  }
  for (TColor& c : t.drawColors.colors) {
    if (grey) c = 0x02000000 | Grey(c);
    if (blackWhite) c = Plain(c) == kWhite ? kWhite : kBlack;
    if (device) c = Plain(c);
  }
  return t;
}

struct TAllSchemes {
  std::array<TColorSchemeTable, kSchemeSetCount * kSchemeCount> tables;
  TAllSchemes() {
    for (int32_t set = 1; set <= kSchemeSetCount; ++set)
      for (int32_t s = 1; s <= kSchemeCount; ++s)
        tables[size_t((set - 1) * kSchemeCount + s - 1)] = MakeTable(set, s);
  }
};

int32_t CurrentScheme() { return ProgramSettings ? ProgramSettings->GetColorScheme() : 1; }

}  // namespace

const TColorSchemeTable& SchemeTable(int32_t set, int32_t scheme) {
  static const TAllSchemes all;
  if (set < 1 || set > kSchemeSetCount) set = 1;
  if (scheme < 1 || scheme > kSchemeCount) scheme = 1;
  return all.tables[size_t((set - 1) * kSchemeCount + scheme - 1)];
}

int32_t SchemeSetFor(int32_t k, int32_t v) {
  if (k == 1) return 6;
  if (k == 2 || k == 3) return v == 0 ? 3 : v == 1 ? 4 : 5;
  return v == 0 ? 1 : 2;
}

void ApplyColorScheme(int32_t outputKind, int32_t variant) {
  if (AltColorsActive || variant < 0 || variant > 2) return;
  // An edited settings file may hold any number; the tables know 1 to 4.
  const TColorSchemeTable& t = SchemeTable(SchemeSetFor(outputKind, variant), CurrentScheme());
  MapPalette = t.palette;
  MapTextPalette = t.textPalette;
  DrawColors = t.drawColors;
  if (variant == 0)
    DrawColors[kBackgroundLayerColorEntry] =
        ProgramSettings ? ProgramSettings->GetBackgroundLayerColor() : 0x0200B600;
}

bool ToggleAltColors() {
  std::swap(DrawColors, AltDrawColors);
  AltColorsActive = !AltColorsActive;
  return AltColorsActive;
}

void RealizeAppPalette(void* /*deviceContext*/) {
  // Only palette screens need this; every screen here is true colour.
  if (!AppPalette) return;
}

TColor SchemeContrastColor() {
  const int32_t s = CurrentScheme();
  return s == 1 || s == 2 ? kBlack : kWhite;
}

int32_t ChooseMapColors(int32_t n, TMapColorList& out, int32_t variant, int32_t direction) {
  n = std::clamp(n, 0, 29);
  const bool oneSided = variant != 0 && n <= 9;
  const bool many = n > 14;
  bool chosen[31];
  std::fill(std::begin(chosen), std::end(chosen), many);
  int32_t length = n + 2;
  if (n == 0) {
    out[0] = 29;
    out[1] = 1;
    length = 2;
  } else {
    if (n == 29) {
      // every inner colour
    } else if (n == 1 || n == 28) {
      chosen[15] = !chosen[15];
    } else {
      const int32_t e = many ? 29 - n : n;
      float s, p;
      if (e % 2 == 1) {
        chosen[15] = !chosen[15];
        s = 29.0f / float(e - 1);
        if (oneSided) s /= 2.0f;
        p = 1.0f;
      } else {
        s = 29.0f / float(e);
        if (oneSided) s /= 2.0f;
        p = s / 2.0f;
      }
      while (p <= 14.0f) {
        const int32_t r = int32_t(std::nearbyint(p));  // halves go to the even neighbour
        chosen[r] = oneSided ? false : !many;
        chosen[30 - r] = !many;
        p += s;
      }
    }
    out[0] = 0;
    int32_t k = 1;
    for (int32_t i = 1; i <= 29; ++i)
      if (chosen[i] && k < int32_t(out.size())) out[size_t(k++)] = i;
    if (!oneSided) {
      out[size_t(n + 1)] = 30;
      if (n < 26) {
        out[1] = 3;
        out[size_t(n)] = 28;
      }
    } else {
      // One-sided lists end with the last chosen colour; nothing is written
      // after it, so the list is one entry shorter and never hands back a
      // stale entry when reversed.
      length = k;
    }
  }
  if (direction == 1) std::reverse(out.begin(), out.begin() + length);
  return length;
}
