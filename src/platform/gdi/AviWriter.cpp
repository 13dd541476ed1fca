/*
 * Writes an AVI in one forward pass: Write computes every chunk size from the frame size and count
 * before it opens the output, so no field is patched afterwards. It then asks GetFrame for each
 * picture, brings it to the frame size, reduces it to palette indices and appends it as a chunk.
 * The colour table goes out together with the first frame; the index and the commit come last. The
 * static bitmap functions turn a TBitmap into a header, a colour table and packed rows; Write
 * shares the header and size functions but fills its frames itself.
 */
#include "platform/gdi/AviWriter.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/gdi/AviError.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/system/AtomicFile.h"

namespace {

// The writer's messages.
constexpr const char* kCreateFile = "Failed to create AVI file";
// Also raised before the output is opened, for a size, count or duration out of range and for a
// film too large for 32-bit sizes.
constexpr const char* kCreateStream = "Failed to create AVI video stream";
constexpr const char* kSetFormat = "Failed to set AVI stream format";
constexpr const char* kAddFrame = "Failed to add frame to AVI. Err=";
constexpr const char* kWriteOutput = "Unable to write output file";
constexpr const char* kInvalidBitmap = "Invalid bitmap";
constexpr const char* kInvalidFormat = "Invalid pixel format";
constexpr const char* kBitmapInfo = "Failed to retrieve bitmap info";

constexpr uint32_t kKeyFrame = 0x10;     // index flag of a key frame
constexpr uint32_t kHasIndex = 0x10;     // main header flag: the file ends in an index
constexpr uint32_t kMainHeaderSize = 56, kStreamHeaderSize = 56;

// Codes without a case throw, so later code can rely on a depth of 1, 4, 8 or 24.
int32_t BitsOfFormat(int32_t format) {
  switch (format) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 6: return 24;
    default: throw EAviError(kInvalidFormat);
  }
}

// Little-endian bytes appended to a buffer.
struct TBytes {
  std::vector<uint8_t> b;
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  void Four(const char* c) { b.insert(b.end(), c, c + 4); }
  // Copies memory as it lies, so a struct passed here must be packed and the host little-endian.
  void Raw(const void* p, size_t n) {
    const auto* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
  }
};

void PutColorTable(const uint32_t* colors, int32_t count, std::vector<uint8_t>& info) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = colors[i];
    info.push_back(uint8_t(c));
    info.push_back(uint8_t(c >> 8));
    info.push_back(uint8_t(c >> 16));
    info.push_back(0);
  }
}

// The 16 colours of a 4-bit bitmap and the two of a 1-bit one.
constexpr uint32_t kVgaColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kMonoColors[2] = {0x000000, 0xFFFFFF};

// Smallest squared distance over red, green and blue; the strict comparison gives a tie to the
// lower index. Against black and white, 0x808080 is 3 * 128 * 128 = 49152 from black and 3 * 127 *
// 127 = 48387 from white, so it becomes 1.
uint8_t NearestOf(const uint32_t* colors, int32_t count, uint32_t rgb) {
  int32_t best = std::numeric_limits<int32_t>::max(), index = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t dr = int32_t((rgb >> 16) & 0xFF) - int32_t((colors[i] >> 16) & 0xFF);
    const int32_t dg = int32_t((rgb >> 8) & 0xFF) - int32_t((colors[i] >> 8) & 0xFF);
    const int32_t db = int32_t(rgb & 0xFF) - int32_t(colors[i] & 0xFF);
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return uint8_t(index);
}

}  // namespace

// Rounds the bits of a row up to a multiple of the alignment: 10 pixels of 24 bits are 240 bits,
// padded to 256, so 32 bytes. The product is taken in 64 bits, and an alignment below 1 counts as
// 1 to avoid dividing by zero.
int32_t BytesPerScanline(int32_t pixelsPerLine, int32_t bitsPerPixel, int32_t alignment) {
  const int64_t bits = int64_t(pixelsPerLine) * bitsPerPixel;
  const int64_t a = std::max(alignment, 1);
  return int32_t(((bits + a - 1) / a * a) / 8);
}

TAviWriter::TAviWriter() {
  // A tenth of the screen when the program shows one; starting the toolkit
  // only to ask would cost more than the file.
  const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  FrameWidth = s ? std::max(1, s->geometry().width() / 10) : 128;
  FrameHeight = s ? std::max(1, s->geometry().height() / 10) : 96;
}

// Without a provider the result is nullptr, which Write reports as an invalid bitmap.
const TBitmap* TAviWriter::GetFrame(int32_t i) { return OnGetFrame ? OnGetFrame(this, i) : nullptr; }

void TAviWriter::InitBitmapInfo(const TBitmap& bmp, TBitmapInfoHeader& header, int32_t format) {
  if (bmp.Empty()) throw EAviError(kInvalidBitmap);
  header = TBitmapInfoHeader{};
  header.Width = bmp.Width();
  header.Height = bmp.Height();
  header.BitCount = uint16_t(BitsOfFormat(format));
  // The height stays positive, which marks the rows as stored bottom first. A 5 x 3 picture at 8
  // bits has rows of 8 bytes, so 24 bytes in all.
  header.SizeImage = uint32_t(BytesPerScanline(header.Width, header.BitCount, 32)) * uint32_t(std::abs(header.Height));
}

void TAviWriter::GetDIBSizes(const TBitmap& bmp, int32_t format, int32_t& infoSize, int32_t& imageSize) {
  TBitmapInfoHeader h;
  InitBitmapInfo(bmp, h, format);
  // Up to 8 bits the header is followed by a full table of four-byte entries: 48 bytes for 1 bit,
  // 104 for 4 and 1064 for 8.
  infoSize = h.BitCount <= 8 ? 40 + 4 * (1 << h.BitCount) : 40;
  imageSize = int32_t(h.SizeImage);
}

// The palette argument is read for 8 bits only; 4-bit and 1-bit output takes the fixed tables
// above.
bool TAviWriter::GetDIB(const TBitmap& bmp, const TPalette8* palette, int32_t format, std::vector<uint8_t>& bits,
                        std::vector<uint8_t>& info) {
  TBitmapInfoHeader h;
  InitBitmapInfo(bmp, h, format);
  info.assign(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
  const int32_t stride = BytesPerScanline(h.Width, h.BitCount, 32);
  // The zero fill matters: the 4-bit and 1-bit loops only OR bits in, and the row padding is never
  // written.
  bits.assign(size_t(h.SizeImage), 0);
  if (h.BitCount == 8) {
    const TPalette8& p = palette ? *palette : TPalette8::Halftone();
    PutColorTable(p.Colors().data(), 256, info);
    p.Quantise(bmp, h.Width, h.Height, bits.data(), stride, true);
    return true;
  }
  const QImage& img = RasterOf(bmp).image;
  if (img.isNull()) return false;
  if (h.BitCount == 24) {
    for (int32_t y = 0; y < h.Height; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      uint8_t* row = bits.data() + size_t(h.Height - 1 - y) * size_t(stride);
      for (int32_t x = 0; x < h.Width; ++x) {
        row[3 * x] = uint8_t(src[x]);
        row[3 * x + 1] = uint8_t(src[x] >> 8);
        row[3 * x + 2] = uint8_t(src[x] >> 16);
      }
    }
    return true;
  }
  const uint32_t* table = h.BitCount == 4 ? kVgaColors : kMonoColors;
  const int32_t count = 1 << h.BitCount;
  PutColorTable(table, count, info);
  for (int32_t y = 0; y < h.Height; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    uint8_t* row = bits.data() + size_t(h.Height - 1 - y) * size_t(stride);
    for (int32_t x = 0; x < h.Width; ++x) {
      const uint8_t i = NearestOf(table, count, src[x] & 0xFFFFFF);
      // The left pixel takes the high bits: indices 9 and 4 pack into 0x94, and a white pixel at x
      // = 10 sets 0x20 in byte 1.
      if (h.BitCount == 4) row[x / 2] |= uint8_t(x % 2 ? i : i << 4);
      else if (i) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return true;
}

// The sibling of an unfinished file goes with the AtomicFile below on every
// path out, exceptions of the frame provider included.
void TAviWriter::Write() {
  const int32_t w = FrameWidth, h = FrameHeight, n = FrameCount;
  // The upper limit lets width and height fit the 16-bit frame rectangle of the stream header, and
  // a positive duration is needed for the division in the data rate below.
  if (w <= 0 || h <= 0 || n <= 0 || FrameDuration <= 0 || w > 32767 || h > 32767) throw EAviError(kCreateStream);
  const uint32_t stride = uint32_t(BytesPerScanline(w, 8, 32));
  // Rows are multiples of four bytes, so a frame chunk has an even length and needs no RIFF pad
  // byte.
  const uint64_t imageSize = uint64_t(stride) * uint64_t(h);
  const uint32_t formatSize = 40 + 4 * 256;
  // A list's size counts its four-letter type and its chunks, each with 8 bytes of tag and length,
  // but not its own tag and length. Here strl is 4 + 64 + 1072 = 1140 and hdrl 4 + 64 + 1148 =
  // 1216.
  const uint32_t strlSize = 4 + (8 + kStreamHeaderSize) + (8 + formatSize);
  const uint32_t hdrlSize = 4 + (8 + kMainHeaderSize) + (8 + strlSize);
  const uint64_t moviSize = 4 + uint64_t(n) * (8 + imageSize);
  const uint64_t idxSize = 16 * uint64_t(n);
  const uint64_t riffSize = 4 + (8 + uint64_t(hdrlSize)) + (8 + moviSize) + (8 + idxSize);
  // Sizes and index offsets are 32-bit: a larger file cannot be described.
  if (riffSize > std::numeric_limits<uint32_t>::max() - 8u) throw EAviError(kCreateStream);

  sys::AtomicFile out;
  if (!out.Open(FileName)) throw EAviError(kCreateFile);

  TBytes head;
  head.Four("RIFF");
  head.U32(uint32_t(riffSize));
  head.Four("AVI ");
  head.Four("LIST");
  head.U32(hdrlSize);
  head.Four("hdrl");
  head.Four("avih");
  head.U32(kMainHeaderSize);
  head.U32(uint32_t(std::min<int64_t>(int64_t(FrameDuration) * 1000, std::numeric_limits<uint32_t>::max())));
  // Bytes per second: frames of 12288 bytes lasting 100 ms give 122880.
  head.U32(uint32_t(std::min<uint64_t>(imageSize * 1000 / uint64_t(FrameDuration), std::numeric_limits<uint32_t>::max())));
  head.U32(0);  // padding granularity
  head.U32(kHasIndex);
  head.U32(uint32_t(n));
  head.U32(0);  // initial frames
  head.U32(1);  // streams
  head.U32(uint32_t(imageSize));
  head.U32(uint32_t(w));
  head.U32(uint32_t(h));
  for (int i = 0; i < 4; ++i) head.U32(0);
  head.Four("LIST");
  head.U32(strlSize);
  head.Four("strl");
  head.Four("strh");
  head.U32(kStreamHeaderSize);
  head.Four("vids");
  head.U32(0);  // handler: none
  head.U32(0);  // flags
  head.U16(0);  // priority
  head.U16(0);  // language
  head.U32(0);  // initial frames
  head.U32(uint32_t(FrameDuration));  // scale
  head.U32(1000);                     // rate: scale / rate seconds a frame
  head.U32(0);                        // start
  head.U32(uint32_t(n));              // length in frames
  head.U32(uint32_t(imageSize));      // suggested buffer size
  head.U32(0xFFFFFFFFu);              // quality: default
  head.U32(0);                        // sample size: varies
  head.U16(0);
  head.U16(0);
  head.U16(uint16_t(w));
  head.U16(uint16_t(h));
  if (!out.Write(head.b.data(), int64_t(head.b.size()))) throw EAviError(kCreateStream);

  // One buffer serves all frames: 8 bytes of chunk tag and length, then the pixels, so a frame
  // goes out in a single write.
  std::vector<uint8_t> bits(8 + imageSize), info;
  std::unique_ptr<TBitmap> frame;  // the frame size, for pictures of another size
  for (int32_t i = 0; i < n; ++i) {
    const TBitmap* picture = GetFrame(i + 1);
    if (!picture || picture->Empty()) throw EAviError(kInvalidBitmap);
    if (picture->Width() != w || picture->Height() != h) {
      // Made at the first picture of another size and then reused; the white fill removes the
      // previous picture and leaves white where a smaller one does not reach.
      if (!frame) frame = std::make_unique<TBitmap>(w, h);
      frame->Canvas().Brush.Color = clWhite;
      frame->Canvas().FillRect({0, 0, w, h});
      frame->Canvas().Draw(0, 0, *picture);  // larger pictures unscaled, from the top left
      picture = frame.get();
    }
    int32_t infoSize = 0, imageBytes = 0;
    GetDIBSizes(*picture, kAviPixelFormat8, infoSize, imageBytes);
    if (infoSize == 0) throw EAviError(kBitmapInfo);
    // Waits for the first picture, already at the frame size, so the header matches the frames.
    // This chunk completes the strl list whose size the head has announced, and the palette must
    // supply the 256 colours counted there.
    if (i == 0) {
      // The stream format: the header of the frames and their colours.
      TBitmapInfoHeader hdr;
      InitBitmapInfo(*picture, hdr, kAviPixelFormat8);
      TBytes format;
      format.Four("strf");
      format.U32(formatSize);
      format.Raw(&hdr, sizeof hdr);
      for (uint32_t c : Palette->Colors()) {
        format.b.push_back(uint8_t(c));
        format.b.push_back(uint8_t(c >> 8));
        format.b.push_back(uint8_t(c >> 16));
        format.b.push_back(0);
      }
      format.Four("LIST");
      format.U32(uint32_t(moviSize));
      format.Four("movi");
      if (!out.Write(format.b.data(), int64_t(format.b.size()))) throw EAviError(kSetFormat);
    }
    std::memcpy(bits.data(), "00db", 4);
    for (int k = 0; k < 4; ++k) bits[size_t(4 + k)] = uint8_t(uint32_t(imageSize) >> (8 * k));
    Palette->Quantise(*picture, w, h, bits.data() + 8, int32_t(stride), true);
    if (!out.Write(bits.data(), int64_t(bits.size()))) {
      char code[16];
      std::snprintf(code, sizeof code, "%08X", unsigned(kAviErrFileWrite));
      throw EAviError(std::string(kAddFrame) + code);
    }
  }

  TBytes index;
  index.Four("idx1");
  index.U32(uint32_t(idxSize));
  for (int32_t i = 0; i < n; ++i) {
    index.Four("00db");
    index.U32(kKeyFrame);
    // Each entry skips the chunks before it: with frames of 12288 bytes the first offset is 4 and
    // the second 4 + 12296 = 12300.
    index.U32(uint32_t(4 + uint64_t(i) * (8 + imageSize)));  // from the "movi" mark
    index.U32(uint32_t(imageSize));
  }
  // The commit is tried only once the index is written, so a film without its index does not
  // replace the chosen file.
  if (!out.Write(index.b.data(), int64_t(index.b.size())) || !out.Commit()) throw EAviError(kWriteOutput);
}
