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

// Drawing colours of the first light scheme (0x00BBGGRR, without the palette
// flag), indices 0 to 112. The other schemes are derived from it.
constexpr std::array<TColor, kDrawColorCount> kLightDrawColors = {
    // 0 splitter drag feedback, 1 view background, 2 marked, 3 selected,
    // 4 pick highlight, 5-6 plain structure, 7 node numbers, 8 line symbols,
    // 9 nodes, 10-12 element numbers, 13 releases, 14 material labels,
    // 15-17 rib, spring and gap numbers, 18 thickness labels, 19 spare,
    // 20-22 local axes x, y, z, 23 local systems
    0x808080, 0xFFFFFF, 0x0080FF, 0x0000FF, 0xFF00FF, 0x404040, 0x000000, 0x800000,
    0x008080, 0x000000, 0x004080, 0x808000, 0x800080, 0x0060C0, 0x006000, 0x604000,
    0x400080, 0x808040, 0x804000, 0x406080, 0x0000C0, 0x00A000, 0xC00000, 0x606000,
    // 24-28 surface kinds, 29-30 reference pen and font, 31-34 supports,
    // 35 bedding hatch, 36-37 support labels, 38-39 forces and moments,
    // 40-47 load pens, fills and bar loads
    0x00A0A0, 0xA06000, 0x00A060, 0x8040C0, 0x6080C0, 0xA0A000, 0x808000, 0x008000,
    0x00A000, 0x008080, 0xA0A0A0, 0x80A0C0, 0x006000, 0x206020, 0x0000C0, 0xC000C0,
    0x0000A0, 0x8080FF, 0x0060FF, 0x2060C0, 0x4080C0, 0x0040A0, 0x8000C0, 0x6000A0,
    // 48-59 load colours by element kind (three families of four), 60 fill
    // that hides what lies behind, 61-64 grid points, lines and axes, 65 spare,
    // 66 background layers, 67 plain segments, 68 empty frames, 69-71 deformed
    // and further lines
    0x0000D0, 0x0040E0, 0x4000C0, 0x2020A0, 0xC04000, 0xE06000, 0xA04020, 0x802000,
    0x008000, 0x00A040, 0x408000, 0x206000, 0xF4F4F4, 0xA0A0A0, 0xD8D8D8, 0x606060,
    0x909090, 0x0000FF, 0x00B600, 0x000000, 0x404040, 0xC06000, 0x606060, 0x808080,
    // 72 cursors, 73 spare, 74 zoom frame, 75 selection frame, 76-78 spare,
    // 79 axis symbol, 80-84 architectural objects, 85-87 displaced shape and
    // its labels, 88-89 diagrams and their labels, 90-95 result labels
    0x000000, 0x404040, 0xC00000, 0x0000C0, 0x808080, 0x606060, 0x404040, 0x404040,
    0x4070A0, 0xA07040, 0x40A070, 0x7040A0, 0x808040, 0xC00000, 0x800000, 0x804040,
    0x0000C0, 0x000080, 0x404080, 0x600000, 0x406040, 0x006000, 0x606000, 0x600060,
    // 96-109 design checks and marks, 110 guide lines, 111 section planes,
    // 112 dimension lines
    0x303030, 0x0060A0, 0x00A0A0, 0xA000A0, 0x00C0C0, 0xC0C000, 0xC000C0, 0x3070B0,
    0xB07030, 0x0080C0, 0x30B070, 0x0000FF, 0x008080, 0x606060, 0xC0A000, 0x8000FF,
    0x800000};

// The second light scheme changes the accents of the structure, loads and
// results; the background, the editing aids, the axes and the background
// layers stay.
bool IsAccent(int32_t index) {
  if (index >= 20 && index <= 22) return false;
  return (index >= 7 && index <= 59) || (index >= 80 && index <= 112);
}

TColor SecondLight(int32_t index, TColor c) {
  if (!IsAccent(index)) return c;
  // Rotate the channels: blue->green->red->blue.
  return ((c & 0xFF) << 8) | ((c >> 8 & 0xFF) << 16) | (c >> 16 & 0xFF);
}

// Dark schemes invert the lightness of every colour and keep its hue: the
// background turns black, dark drawing colours turn light, full colours stay.
TColor OnDark(TColor c) {
  const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
  const int shift = 255 - std::max({r, g, b}) - std::min({r, g, b});
  return RGB(uint8_t(r + shift), uint8_t(g + shift), uint8_t(b + shift));
}

int Luminance(TColor c) {
  const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
  return (299 * r + 587 * g + 114 * b) / 1000;
}

TColor Grey(TColor c) {
  const int lum = Luminance(c);
  return RGB(uint8_t(lum), uint8_t(lum), uint8_t(lum));
}

// Two-colour output: what is (nearly) the background keeps it, everything
// else takes the contrast colour.
TColor TwoColour(TColor c, bool dark) {
  const int lum = Luminance(c);
  if (dark) return lum <= 24 ? kBlack : kWhite;
  return lum >= 232 ? kWhite : kBlack;
}

TColor Plain(TColor c) { return c & 0x00FFFFFF; }

TColorSchemeTable MakeTable(int32_t set, int32_t scheme) {
  TColorSchemeTable t{};
  for (int32_t i = 0; i < kMapPaletteSize; ++i) {
    t.palette[size_t(i)] = kScreenPalette[size_t(i)];
    const bool white = (i >= 1 && i <= 6) || (i >= 24 && i <= 29);
    t.textPalette[size_t(i)] = 0x02000000 | (white ? kWhite : kBlack);
  }
  const bool dark = scheme >= 3;
  for (int32_t i = 0; i < kDrawColorCount; ++i) {
    TColor c = kLightDrawColors[size_t(i)];
    if (scheme == 2 || scheme == 4) c = SecondLight(i, c);
    if (dark) c = OnDark(c);
    t.drawColors[i] = 0x02000000 | c;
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
    if (blackWhite) c = TwoColour(Plain(c), dark);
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
