// Raster pictures: a bitmap with a canvas to draw on, read and written as
// BMP files, with the pixel formats and transparency the drawings use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/types/GraphicsTypes.h"

struct TRasterTarget;

// Bits per pixel of a bitmap as it is written; pixels are held in full colour
// whatever the format, and a monochrome bitmap holds only black and white.
enum class TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

enum class TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap {
 public:
  TBitmap();
  TBitmap(int32_t width, int32_t height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const;
  int32_t Height() const;
  void SetWidth(int32_t w) { SetSize(w, Height()); }
  void SetHeight(int32_t h) { SetSize(Width(), h); }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int32_t w, int32_t h);
  bool Empty() const { return Width() == 0 || Height() == 0; }

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat f);
  bool Monochrome() const { return pixelFormat_ == TPixelFormat::pf1bit; }
  void SetMonochrome(bool m);

  // Drawing by Draw and StretchDraw leaves out the pixels of the transparent
  // colour: in automatic mode the colour of the bottom-left pixel.
  bool Transparent = false;
  TTransparentMode TransparentMode = TTransparentMode::tmAuto;
  TColor TransparentColor = clDefault;
  TColor EffectiveTransparentColor() const;

  TCanvas& Canvas();
  TColor Pixel(int32_t x, int32_t y) const;

  // The pixels of row y (0 <= y < Height()), Width() words of 0xFFRRGGBB,
  // for code that works on whole rows; valid until the size changes.
  uint32_t* ScanLine(int32_t y);
  const uint32_t* ScanLine(int32_t y) const;

  void Assign(const TBitmap& other);

  // BMP files and streams. Reading accepts 1, 4, 8, 16, 24 and 32 bits per
  // pixel, uncompressed, run-length (4 and 8 bits) or with bit fields, both
  // row orders; anything else raises EInvalidGraphic and keeps the picture.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  void LoadFromBytes(const uint8_t* data, size_t size);
  std::vector<uint8_t> SaveToBytes() const;
  // A PNG file of the picture as it shows (raises EInvalidGraphic when it cannot be written).
  void SaveToPng(const std::string& path) const;
  // The same PNG picture as bytes, as other programs read it from the clipboard.
  std::vector<uint8_t> SaveToPngBytes() const;

 private:
  friend const TRasterTarget& RasterOf(const TBitmap&);
  friend TRasterTarget& RasterOf(TBitmap&);
  std::unique_ptr<TRasterTarget> raster_;
  std::unique_ptr<TCanvas> canvas_;
  TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
};

// The toolkit's own smooth (bilinear) scaling of the source into the target,
// which keeps its size.
void SmoothScaleBitmap(const TBitmap& source, TBitmap& target);

// Whole-file helpers shared by the picture readers and writers.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
