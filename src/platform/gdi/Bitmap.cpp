/*
 * Keeps a picture as a 32-bit image inside a raster target that the bitmap shares with its canvas.
 * A text painter may be open on that image, so the functions that replace the image end the
 * painter first. Loading parses the BMP file header, lets DecodeDib build a complete new image and
 * only then swaps it in; saving runs EncodeDib at a depth derived from the pixel format and puts
 * the file header in front. The pixel format affects the stored pixels only for monochrome, which
 * forces them to black or white.
 */
#include "platform/gdi/Bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/system/AtomicFile.h"

// The target object lives as long as the bitmap; only the image inside it is replaced, so fetch
// the image anew after a change of size.
const TRasterTarget& RasterOf(const TBitmap& bmp) { return *bmp.raster_; }
TRasterTarget& RasterOf(TBitmap& bmp) { return *bmp.raster_; }

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + path + "\"");
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, not an error.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EReadError("Cannot read file \"" + path + "\"");
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Whole or not at all: a picture saved over an old one never ends half written.
  const sys::FileWriteResult r = sys::WriteFileWhole(path, bytes.data(), int64_t(bytes.size()));
  if (r.ok) return;
  if (r.createFailed) throw EFCreateError("Cannot create file \"" + path + "\"");
  throw EWriteError("Cannot write file \"" + path + "\"");
}

TBitmap::TBitmap() : raster_(std::make_unique<TRasterTarget>()) {}

// Delegates first, because SetSize reads the current size from the raster.
TBitmap::TBitmap(int32_t width, int32_t height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

int32_t TBitmap::Width() const { return raster_->image.width(); }
int32_t TBitmap::Height() const { return raster_->image.height(); }

void TBitmap::SetSize(int32_t w, int32_t h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == Width() && h == Height()) return;
  EndTextPainter(*raster_);
  // A bitmap with either side zero holds no image at all and reports 0 x 0.
  if (w == 0 || h == 0) {
    raster_->image = QImage();
    return;
  }
  QImage img(w, h, QImage::Format_RGB32);
  // Thrown before the raster's image is replaced, so the old picture survives a failed allocation.
  if (img.isNull()) throw EOutOfResources("Bitmap of " + std::to_string(w) + " x " + std::to_string(h) + " pixels does not fit in memory");
  img.fill(0xFFFFFFFFu);
  if (!raster_->image.isNull()) {
    // The painter lives in this block only, so it has finished with the new image before that is
    // moved into the raster.
    QPainter p(&img);
    p.drawImage(0, 0, raster_->image);
  }
  raster_->image = std::move(img);
}

// The weights add up to 100, so brightness stays within 0..255. Pure green gives 255 * 59 / 100 =
// 150 and turns white; pure red gives 76 and turns black.
static void ToBlackWhite(QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    uint32_t* l = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      uint32_t p = l[x];
      int lum = (int((p >> 16) & 0xFF) * 30 + int((p >> 8) & 0xFF) * 59 + int(p & 0xFF) * 11) / 100;
      l[x] = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
}

// Going to one bit overwrites the colours for good; switching back later changes the format but
// does not restore them.
void TBitmap::SetPixelFormat(TPixelFormat f) {
  pixelFormat_ = f;
  raster_->oneBit = f == TPixelFormat::pf1bit;
  if (f == TPixelFormat::pf1bit) ToBlackWhite(raster_->image);
}

void TBitmap::SetMonochrome(bool m) {
  // Turning monochrome off acts only on a one-bit bitmap, so another chosen format is not replaced
  // by pfDevice.
  if (m) SetPixelFormat(TPixelFormat::pf1bit);
  else if (pixelFormat_ == TPixelFormat::pf1bit) SetPixelFormat(TPixelFormat::pfDevice);
}

TColor TBitmap::EffectiveTransparentColor() const {
  // Fixed mode with clDefault as its colour falls through to the automatic choice, the bottom-left
  // pixel.
  if (TransparentMode == TTransparentMode::tmFixed && TransparentColor != clDefault)
    return ColorToRGB(TransparentColor);
  if (Empty()) return clBlack;
  return FromRgb32(raster_->image.pixel(0, Height() - 1));
}

// Made on first use. The canvas is bound to a plain pointer to the raster target, which holds
// because that object is never replaced; raster_ is declared before canvas_, so the canvas is
// destroyed first.
TCanvas& TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    BindCanvas(*canvas_, raster_.get());
  }
  return *canvas_;
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
  return FromRgb32(raster_->image.pixel(x, y));
}

uint32_t* TBitmap::ScanLine(int32_t y) {
  // A text painter still open on the image ends first, so that its pending
  // drawing lands before the row is read or written.
  EndTextPainter(*raster_);
  // The non-const scanLine gives the image its own pixel data if it was shared, so writing to the
  // row changes no other image.
  return reinterpret_cast<uint32_t*>(raster_->image.scanLine(y));
}

const uint32_t* TBitmap::ScanLine(int32_t y) const {
  return reinterpret_cast<const uint32_t*>(raster_->image.constScanLine(y));
}

void SmoothScaleBitmap(const TBitmap& source, TBitmap& target) {
  if (source.Empty() || target.Empty()) return;
  TRasterTarget& t = RasterOf(target);
  EndTextPainter(t);
  // The target's size is read before its image is replaced. The conversion restores 32-bit words
  // without alpha, the layout the row functions expect.
  t.image = RasterOf(source).image.scaled(t.image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  EndTextPainter(*raster_);
  // A deep copy, so the two bitmaps share no pixel data.
  raster_->image = other.raster_->image.copy();
  pixelFormat_ = other.pixelFormat_;
  Transparent = other.Transparent;
  TransparentMode = other.TransparentMode;
  TransparentColor = other.TransparentColor;
}

// ---- BMP files ----------------------------------------------------------------

namespace {

// Assembled byte by byte, so these readers work at odd addresses and on any byte order.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
// Pictures larger than this are taken for damaged headers.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

[[noreturn]] void Bad(const std::string& why) { throw EInvalidGraphic("Invalid bitmap: " + why); }

// Value of a masked channel scaled to 0..255.
uint32_t Channel(uint32_t v, uint32_t mask) {
  // A channel without a mask reads as 0; the search for the lowest set bit below would find none.
  // For mask 0x7C00 and value 0x4000 the shift is 10, m is 31 and c is 16, giving (4080 + 15) / 31
  // = 132.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t m = mask >> shift;
  uint32_t c = (v & mask) >> shift;
  return uint32_t((uint64_t(c) * 255 + m / 2) / m);
}

void DecodeRle(const uint8_t* p, size_t n, int bits, int w, int h, bool bottomUp,
               std::vector<uint8_t>& idx) {
  // Pixels the data skips or never reaches keep palette index 0.
  idx.assign(size_t(w) * size_t(h), 0);
  int x = 0, y = 0;
  size_t i = 0;
  auto put = [&](uint8_t v) {
    // Pixels beyond the row or the picture are dropped, yet x still advances, so an overlong run
    // does not wrap into the next row.
    if (x < w && y < h) idx[size_t(bottomUp ? h - 1 - y : y) * size_t(w) + size_t(x)] = v;
    ++x;
  };
  while (i + 1 < n) {
    uint8_t a = p[i], b = p[i + 1];
    i += 2;
    if (a > 0) {
      // A run repeats one byte; at 4 bits its two halves alternate, high half first, so 05 3C
      // yields 3, C, 3, C, 3.
      for (int k = 0; k < a; ++k)
        put(bits == 8 ? b : uint8_t(k % 2 == 0 ? b >> 4 : b & 15));
    } else if (b == 0) {
      x = 0;
      ++y;
    } else if (b == 1) {
      return;
    } else if (b == 2) {
      if (i + 1 >= n) Bad("run-length data ends inside a move");
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      // A literal run of b pixels follows. At 4 bits, 5 pixels take 3 bytes, and the advance below
      // rounds that to 4 because literal runs are padded to an even length.
      size_t bytes = bits == 8 ? b : (size_t(b) + 1) / 2;
      if (i + bytes > n) Bad("run-length data ends inside a literal run");
      for (int k = 0; k < b; ++k)
        put(bits == 8 ? p[i + size_t(k)] : uint8_t(k % 2 == 0 ? p[i + size_t(k / 2)] >> 4 : p[i + size_t(k / 2)] & 15));
      i += (bytes + 1) & ~size_t(1);
    }
    if (y >= h) return;
  }
}

}  // namespace

// Reads a device-independent bitmap (info header, palette, bits) as stored in
// a BMP file after its file header and in metafile records.
QImage DecodeDib(const uint8_t* d, size_t n, size_t bitsOffset, bool haveBitsOffset) {
  if (n < 12) Bad("header is cut short");
  uint32_t hs = U32(d);
  int64_t w, h;
  int bits;
  uint32_t comp = BI_RGB, used = 0;
  size_t palEntry = 4;
  uint32_t masks[3] = {0, 0, 0};
  // The short header has 16-bit sizes, no compression field and palette entries of three bytes.
  if (hs == 12) {
    w = U16(d + 4);
    h = int16_t(U16(d + 6));
    bits = U16(d + 10);
    palEntry = 3;
  } else if (hs >= 40 && hs <= n) {
    w = int32_t(U32(d + 4));
    h = int32_t(U32(d + 8));
    bits = U16(d + 14);
    comp = U32(d + 16);
    used = U32(d + 32);
    if (comp == BI_BITFIELDS) {
      // Headers of 52 bytes or more contain the masks at offset 40; shorter ones are followed by
      // them.
      size_t mo = hs >= 52 ? 40 : hs;
      if (mo + 12 > n) Bad("colour masks are missing");
      for (int k = 0; k < 3; ++k) masks[k] = U32(d + mo + 4 * size_t(k));
      if (hs == 40) hs += 12;  // the masks follow the short header
    }
  } else {
    Bad("unknown header size " + std::to_string(hs));
  }
  bool bottomUp = h > 0;
  // The sign of the height has given the row order. In 64 bits even the lowest 32-bit height can
  // be negated, and w * h cannot overflow in the test below.
  if (h < 0) h = -h;
  if (w <= 0 || h <= 0 || w * h > kMaxPixels) Bad("impossible size");
  // Run-length data can claim a large picture in a few bytes; such pictures stay modest.
  if ((comp == BI_RLE8 || comp == BI_RLE4) && w * h > kMaxPixels / 8) Bad("impossible size");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Bad("unsupported bit depth");
  if (comp == BI_RLE8 && bits != 8) Bad("run-length coding does not match the bit depth");
  if (comp == BI_RLE4 && bits != 4) Bad("run-length coding does not match the bit depth");
  if (comp == BI_BITFIELDS && bits != 16 && bits != 32) Bad("bit fields need 16 or 32 bits");
  if (comp > BI_BITFIELDS) Bad("unsupported compression");
  if (comp == BI_RGB && bits == 16) { masks[0] = 0x7C00; masks[1] = 0x3E0; masks[2] = 0x1F; }
  if (comp == BI_RGB && bits == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }

  std::vector<uint32_t> pal;
  if (bits <= 8) {
    // A count of 0 means the full table for the depth, such as 16 entries at 4 bits.
    size_t count = used ? used : (size_t(1) << bits);
    if (count > 256) Bad("palette too large");
    size_t po = hs;
    if (po + count * palEntry > n) Bad("palette is cut short");
    for (size_t k = 0; k < count; ++k) {
      const uint8_t* e = d + po + k * palEntry;
      pal.push_back(0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
    }
  }
  // Without a given offset the pixels start right after the palette.
  size_t off = haveBitsOffset ? bitsOffset : hs + pal.size() * palEntry;
  if (off > n) Bad("pixel data is missing");
  const uint8_t* px = d + off;
  size_t avail = n - off;

  QImage img(int(w), int(h), QImage::Format_RGB32);
  if (img.isNull()) Bad("picture does not fit in memory");
  // A palette may be shorter than the depth allows, so an index past its end shows as black.
  auto color = [&](uint32_t i) { return i < pal.size() ? pal[i] : 0xFF000000u; };
  if (comp == BI_RLE8 || comp == BI_RLE4) {
    std::vector<uint8_t> idx;
    DecodeRle(px, avail, bits, int(w), int(h), bottomUp, idx);
    // DecodeRle has already placed the rows top first, so none are flipped here.
    for (int y = 0; y < h; ++y) {
      uint32_t* l = reinterpret_cast<uint32_t*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) l[x] = color(idx[size_t(y) * size_t(w) + size_t(x)]);
    }
    return img;
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 16 bytes. The next
  // check asks for the last row's padding too.
  size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
  if (stride * size_t(h) > avail) Bad("pixel data is cut short");
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + stride * size_t(bottomUp ? h - 1 - y : y);
    uint32_t* l = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      switch (bits) {
        case 1: l[x] = color((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: l[x] = color((row[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: l[x] = color(row[x]); break;
        case 24: l[x] = 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x]; break;
        default: {
          // Both depths go through the channel masks; bits outside the masks, such as alpha, are
          // ignored.
          uint32_t v = bits == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
          l[x] = 0xFF000000u | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
        }
      }
    }
  }
  return img;
}

// Writes the info header, palette and bits of a device-independent bitmap.
std::vector<uint8_t> EncodeDib(const QImage& img, int bits) {
  int w = img.width(), h = img.height();
  std::vector<uint32_t> pal;
  std::map<uint32_t, uint8_t> index;
  if (bits == 1) {
    pal = {0xFF000000u, 0xFFFFFFFFu};
  } else if (bits == 8) {
    // Colours get indices in order of first appearance. When a 257th turns up, bits becomes 24:
    // the break leaves the row and the outer condition ends the scan.
    for (int y = 0; y < h && bits == 8; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = img.pixel(x, y) | 0xFF000000u;
        if (index.count(p)) continue;
        if (pal.size() == 256) { bits = 24; pal.clear(); break; }  // too many colours for a palette
        index[p] = uint8_t(pal.size());
        pal.push_back(p);
      }
  }
  // Must follow the palette scan, which can change the depth.
  size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
  std::vector<uint8_t> v;
  Put32(v, 40);
  Put32(v, uint32_t(w));
  Put32(v, uint32_t(h));
  Put16(v, 1);
  Put16(v, uint16_t(bits));
  Put32(v, BI_RGB);
  Put32(v, uint32_t(stride * size_t(h)));
  Put32(v, 3780);  // 96 pixels per inch
  Put32(v, 3780);
  Put32(v, uint32_t(pal.size()));
  Put32(v, 0);
  for (uint32_t p : pal) {
    v.push_back(uint8_t(p));
    v.push_back(uint8_t(p >> 8));
    v.push_back(uint8_t(p >> 16));
    v.push_back(0);
  }
  size_t base = v.size();
  // Zero filled, because one-bit rows are built with OR, and padding and the fourth byte of 32-bit
  // pixels are not written below.
  v.resize(base + stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = v.data() + base + stride * size_t(h - 1 - y);
    const uint32_t* l = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // The same opaque form as in the palette scan, so the lookup of an 8-bit index finds its
      // entry.
      uint32_t p = l[x] | 0xFF000000u;
      switch (bits) {
        case 1: if ((p & 0xFFFFFF) == 0xFFFFFF) row[x / 8] |= uint8_t(0x80 >> (x % 8)); break;
        case 8: row[x] = index[p]; break;
        case 24: row[3 * x] = uint8_t(p); row[3 * x + 1] = uint8_t(p >> 8); row[3 * x + 2] = uint8_t(p >> 16); break;
        default: row[4 * x] = uint8_t(p); row[4 * x + 1] = uint8_t(p >> 8); row[4 * x + 2] = uint8_t(p >> 16); break;
      }
    }
  }
  return v;
}

// There is no 4-bit writer, so pf4bit is saved with 8 bits; device, 15-bit and 16-bit formats go
// out as 24.
int DibBitsFor(TPixelFormat f) {
  switch (f) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf32bit: return 32;
    default: return 24;
  }
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  // The file header takes 14 bytes and the smallest info header 12.
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Bad("not a BMP file");
  uint32_t offBits = U32(data + 10);
  if (offBits < 14 || offBits > size) Bad("pixel data offset lies outside the file");
  // The file counts the offset from its own start and DecodeDib from the info header, so 54
  // becomes 40. Damaged data throws here, before the current picture is touched.
  QImage img = DecodeDib(data + 14, size - 14, offBits - 14, true);
  EndTextPainter(*raster_);
  raster_->image = std::move(img);
  uint16_t bits = U16(data + 14 + 14);
  // The short header keeps its bit count at offset 10 instead of 14.
  if (U32(data + 14) == 12) bits = U16(data + 14 + 10);
  switch (bits) {
    case 1: pixelFormat_ = TPixelFormat::pf1bit; break;
    case 4: pixelFormat_ = TPixelFormat::pf4bit; break;
    case 8: pixelFormat_ = TPixelFormat::pf8bit; break;
    case 16: pixelFormat_ = TPixelFormat::pf16bit; break;
    case 32: pixelFormat_ = TPixelFormat::pf32bit; break;
    default: pixelFormat_ = TPixelFormat::pf24bit; break;
  }
  raster_->oneBit = pixelFormat_ == TPixelFormat::pf1bit;
  // A one-bit file may carry any two colours; they are reduced to black and white, as a monochrome
  // bitmap requires.
  if (raster_->oneBit) ToBlackWhite(raster_->image);
}

std::vector<uint8_t> TBitmap::SaveToBytes() const {
  std::vector<uint8_t> dib = EncodeDib(raster_->image, DibBitsFor(pixelFormat_));
  // Read back from the finished header, since EncodeDib decides the palette itself. With three
  // colours the pixels start at 14 + 40 + 12 = 66.
  uint32_t colours = U32(dib.data() + 32);
  std::vector<uint8_t> v;
  v.push_back('B');
  v.push_back('M');
  Put32(v, uint32_t(14 + dib.size()));
  Put32(v, 0);
  Put32(v, 14 + 40 + colours * 4);
  v.insert(v.end(), dib.begin(), dib.end());
  return v;
}

void TBitmap::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadFromBytes(bytes.data(), bytes.size());
}

// The file is encoded in memory first, so a failure there leaves the disk untouched.
void TBitmap::SaveToFile(const std::string& path) const { WriteWholeFile(path, SaveToBytes()); }

std::vector<uint8_t> TBitmap::SaveToPngBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An empty bitmap has a null image, which Qt does not save, so it ends here as well.
  if (!raster_->image.save(&buffer, "PNG")) throw EInvalidGraphic("cannot make a PNG picture");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The format is PNG whatever the extension of the path.
void TBitmap::SaveToPng(const std::string& path) const {
  if (!raster_->image.save(QString::fromStdString(path), "PNG"))
    throw EInvalidGraphic("cannot write " + path);
}
