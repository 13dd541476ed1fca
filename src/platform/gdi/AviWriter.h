// Writes a sequence of pictures as an uncompressed AVI file: one video
// stream of 8-bit key frames with a table of 256 colours, each frame lasting
// the frame duration. The file is built beside the chosen one under a name
// of this process's own and renamed over it only when it is complete: an
// existing file stays as it was until then, and every failure removes what
// was begun and raises EAviError with the writer's message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Palette8.h"
#include "platform/system/Object.h"

class TBitmap;

#pragma pack(push, 1)
// The header of a device-independent bitmap, as the stream format holds it.
struct TBitmapInfoHeader {
  uint32_t Size = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;  // none
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapInfoHeader) == 40);

// Bytes of one row of pixels, rows padded to alignment bits.
int32_t BytesPerScanline(int32_t pixelsPerLine, int32_t bitsPerPixel, int32_t alignment);

// The error code of a frame that cannot be written (the file system refused it).
constexpr uint32_t kAviErrFileWrite = 0x80044074;
// The pixel format code of the written frames (8 bits per pixel).
constexpr int32_t kAviPixelFormat8 = 3;

// Gives the picture of frame 1..count; the writer does not own it.
using TAviFrameProvider = std::function<const TBitmap*(TObject* sender, int32_t frame)>;

class TAviWriter : public TObject {
 public:
  TAviWriter();

  // Pixels; default one tenth of the screen.
  int32_t FrameHeight = 0;
  int32_t FrameWidth = 0;
  // Milliseconds each frame shows (the stream's scale over a rate of 1000).
  int32_t FrameDuration = 100;
  std::string FileName;
  int32_t FrameCount = 0;
  TAviFrameProvider OnGetFrame;
  // The colours of the frames; each pixel takes the nearest.
  const TPalette8* Palette = &TPalette8::Halftone();

  // Writes the file whole, or raises EAviError and leaves the file as it was.
  // Exceptions of the frame provider pass through, with the same cleanup.
  void Write();

  // The provider's picture of frame i, nullptr without a provider.
  const TBitmap* GetFrame(int32_t i);
  // The header of the bitmap for a pixel format code (1, 2, 3, 6: 1, 4, 8,
  // 24 bits); "Invalid bitmap" for an empty one, "Invalid pixel format" for
  // another code.
  static void InitBitmapInfo(const TBitmap& bmp, TBitmapInfoHeader& header, int32_t format);
  // Bytes of the header with its colour table, and of the pixels.
  static void GetDIBSizes(const TBitmap& bmp, int32_t format, int32_t& infoSize, int32_t& imageSize);
  // The bitmap's pixels (bottom row first) and its header with the colour
  // table (0x00RRGGBB entries written as blue, green, red, 0); formats up to
  // 8 bits take the nearest colour of their table (the palette given, or for
  // 8 bits the fixed one).
  static bool GetDIB(const TBitmap& bmp, const TPalette8* palette, int32_t format, std::vector<uint8_t>& bits,
                     std::vector<uint8_t>& info);
};
