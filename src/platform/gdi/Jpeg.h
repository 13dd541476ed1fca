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
  bool Empty() const { return bitmap_.Empty(); }

  // A damaged or foreign file raises EInvalidGraphic and keeps the picture held.
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(const uint8_t* data, size_t size);
  void SaveToFile(const std::string& path) const;
  std::vector<uint8_t> SaveToBytes() const;

 private:
  TBitmap bitmap_;
};
