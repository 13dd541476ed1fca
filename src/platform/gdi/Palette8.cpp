#include "platform/gdi/Palette8.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr uint32_t kCubeLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

TPaletteColors HalftoneColors() {
  TPaletteColors c{};
  size_t n = 0;
  for (uint32_t r : kCubeLevels)
    for (uint32_t g : kCubeLevels)
      for (uint32_t b : kCubeLevels) c[n++] = Rgb(r, g, b);
  for (uint32_t x : {Rgb(0x80, 0, 0), Rgb(0, 0x80, 0), Rgb(0x80, 0x80, 0), Rgb(0, 0, 0x80), Rgb(0x80, 0, 0x80),
                     Rgb(0, 0x80, 0x80), Rgb(0xC0, 0xC0, 0xC0), Rgb(0x80, 0x80, 0x80)})
    c[n++] = x;
  // Greys 4, 12, ... 252 whose 6-bit keys the cube's greys do not take,
  // and three more, so that every entry has a key of its own.
  for (uint32_t k = 0; k < 32; ++k) {
    if (k == 12 || k == 25 || k == 31) continue;
    const uint32_t v = 4 + 8 * k;
    c[n++] = Rgb(v, v, v);
  }
  for (uint32_t v : {8u, 72u, 240u}) c[n++] = Rgb(v, v, v);
  return c;
}

inline int32_t Dist(uint32_t a, uint32_t b) {
  const int32_t dr = int32_t((a >> 16) & 0xFF) - int32_t((b >> 16) & 0xFF);
  const int32_t dg = int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF);
  const int32_t db = int32_t(a & 0xFF) - int32_t(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

inline uint32_t Key(uint32_t rgb) { return ((rgb >> 6) & 0x3F000) | ((rgb >> 4) & 0xFC0) | ((rgb >> 2) & 0x3F); }

}  // namespace

TPalette8::TPalette8(const TPaletteColors& colors) : colors_(colors), lut_(size_t(1) << 18) {
  // The distinct colours only, first entry of equal ones.
  std::vector<std::pair<uint32_t, uint8_t>> entries;
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t c = colors_[i] & 0xFFFFFF;
    if (std::none_of(entries.begin(), entries.end(), [c](const auto& e) { return e.first == c; }))
      entries.emplace_back(c, uint8_t(i));
  }
  for (uint32_t key = 0; key < (1u << 18); ++key) {
    // The cell's middle colour.
    const uint32_t r = ((key >> 12) & 0x3F) * 4 + 2, g = ((key >> 6) & 0x3F) * 4 + 2, b = (key & 0x3F) * 4 + 2;
    const uint32_t mid = Rgb(std::min(r, 255u), std::min(g, 255u), std::min(b, 255u));
    int32_t best = 1 << 30;
    uint8_t index = 0;
    for (const auto& [c, i] : entries) {
      const int32_t d = Dist(mid, c);
      if (d < best) {
        best = d;
        index = i;
      }
    }
    lut_[key] = index;
  }
  // A colour of the table keeps its index (the first of two in one cell wins).
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) lut_[Key(it->first)] = it->second;
}

const TPalette8& TPalette8::Halftone() {
  static const TPalette8 palette(HalftoneColors());
  return palette;
}

TPaletteColors TPalette8::Extend(const std::vector<uint32_t>& wanted) {
  TPaletteColors out{};
  size_t n = 0;
  auto add = [&](uint32_t c) {
    c &= 0xFFFFFF;
    if (n < 256 && std::find(out.begin(), out.begin() + long(n), c) == out.begin() + long(n)) out[n++] = c;
  };
  for (uint32_t c : wanted) add(c);
  for (uint32_t c : Halftone().Colors()) add(c);
  return out;
}

void TPalette8::Quantise(const TBitmap& bmp, int32_t width, int32_t height, uint8_t* bits, int32_t stride,
                         bool bottomUp) const {
  const QImage& img = RasterOf(bmp).image;
  const uint8_t white = IndexOf(0xFFFFFF);
  // Held in locals: the rows written might otherwise be taken to alias the table.
  const uint8_t* const lut = lut_.data();
  const int32_t w = std::min(width, img.width()), h = std::min(height, img.height());
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + size_t(bottomUp ? height - 1 - y : y) * size_t(stride);
    int32_t x = 0;
    if (y < h) {
      const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      for (; x < w; ++x) row[x] = lut[Key(src[x])];
    }
    if (x < width) std::memset(row + x, white, size_t(width - x));
    if (stride > width) std::memset(row + width, 0, size_t(stride - width));
  }
}

void TPalette8::Expand(const uint8_t* bits, int32_t width, int32_t height, TBitmap& bmp) const {
  bmp.SetSize(width, height);
  QImage& img = RasterOf(bmp).image;
  EndTextPainter(RasterOf(bmp));
  uint32_t opaque[256];
  for (size_t i = 0; i < 256; ++i) opaque[i] = 0xFF000000u | colors_[i];
  const int64_t bpl = img.bytesPerLine();
  uchar* const first = img.bits();
  for (int32_t y = 0; y < height; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(first + y * bpl);
    const uint8_t* src = bits + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) dst[x] = opaque[src[x]];
  }
}
