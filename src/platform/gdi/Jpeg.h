// JPEG pictures through libjpeg: a bitmap compressed at a chosen quality and
// written to a file, or a file decoded into a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"

class TJPEGImage {
 public:
  TJPEGImage();
  ~TJPEGImage();

  // 1..100; 70 gives the program's usual pictures.
  int32_t CompressionQuality = 75;
  bool Grayscale = false;

  // Takes the pixels of a bitmap; they are compressed on saving.
  void Assign(const TBitmap& bmp);
  // Decodes the picture held into a bitmap (24 bits per pixel).
  void AssignTo(TBitmap& bmp) const;
  int32_t Width() const { return bitmap_.Width(); }
  int32_t Height() const { return bitmap_.Height(); }
  // The picture's own size as its file gives it; larger than Width() x
  // Height() after a reduced load.
  int32_t FullWidth() const { return fullWidth_; }
  int32_t FullHeight() const { return fullHeight_; }
  bool Empty() const { return bitmap_.Empty(); }

  // A damaged or foreign file raises EInvalidGraphic and keeps the picture held.
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(const uint8_t* data, size_t size);
  // Decodes at 1/2, 1/4 or 1/8 of the size, the smallest scale at which the
  // picture fitted into fitWidth x fitHeight (its aspect kept) still has
  // all its pixels; full size when a side is 0 or no scale is small enough.
  void LoadFromFileReduced(const std::string& path, int32_t fitWidth, int32_t fitHeight);
  void SaveToFile(const std::string& path) const;
  std::vector<uint8_t> SaveToBytes() const;

 private:
  void LoadDecoded(const uint8_t* data, size_t size, int32_t fitWidth, int32_t fitHeight);

  TBitmap bitmap_;
  int32_t fullWidth_ = 0;
  int32_t fullHeight_ = 0;
};
