// Pictures held at one byte per pixel: a table of 256 colours and the
// indexes of its colours. Each colour of a picture takes the nearest colour
// of the table; a colour that is in the table keeps its own index, so a
// picture made of table colours passes through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class TBitmap;

// Colours as 0x00RRGGBB.
using TPaletteColors = std::array<uint32_t, 256>;

class TPalette8 {
 public:
  explicit TPalette8(const TPaletteColors& colors);

  // The fixed table of 256 colours: the 6 x 6 x 6 colour cube (entries 0 to
  // 215), the eight darker primary mixtures and silver, and greys between.
  static const TPalette8& Halftone();
  // A table that begins with the wanted colours (duplicates once, at most
  // 256) and is filled up with colours of the fixed table they lack.
  static TPaletteColors Extend(const std::vector<uint32_t>& wanted);

  const TPaletteColors& Colors() const { return colors_; }
  uint8_t IndexOf(uint32_t rgb) const {
    return lut_[((rgb >> 6) & 0x3F000) | ((rgb >> 4) & 0xFC0) | ((rgb >> 2) & 0x3F)];
  }
  // The pixels of the bitmap's top-left width x height pixels (the rest
  // white where the bitmap is smaller), stride bytes apart, from the bottom
  // row up when bottomUp.
  void Quantise(const TBitmap& bmp, int32_t width, int32_t height, uint8_t* bits, int32_t stride,
                bool bottomUp) const;
  // The indexes (top row first, width bytes per row) drawn into bmp, which takes their size.
  void Expand(const uint8_t* bits, int32_t width, int32_t height, TBitmap& bmp) const;

 private:
  TPaletteColors colors_;
  // The nearest entry for each colour with 6 bits per channel.
  std::vector<uint8_t> lut_;
};
