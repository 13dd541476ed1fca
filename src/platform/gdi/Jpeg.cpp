/*
 * Decodes JPEG data into a bitmap and compresses a bitmap back, with libjpeg doing the coding.
 * Loads from a file read it whole and, like loads from memory, end in LoadDecoded, where
 * DecodeJpeg fills a separate QImage that replaces the held picture only once decoding has
 * succeeded. SaveToBytes passes the held raster to EncodeJpeg. A fatal libjpeg error jumps back
 * into the coding function, which cleans up and returns false with a message; the class method
 * then throws EInvalidGraphic.
 */
#include "platform/gdi/Jpeg.h"

#include <jpeglib.h>

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/RasterTarget.h"

namespace {

// libjpeg reports fatal errors through a callback that must not return; we
// jump back to the caller and turn the message into an exception there.
struct TJpegError {
  // Must stay the first member: libjpeg hands back a pointer to mgr, which OnJpegError casts to
  // the whole TJpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  TJpegError* e = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}

// With libjpeg's own handler replaced, recoverable damage does not stop a load, which goes on with
// what libjpeg could decode.
void OnJpegMessage(j_common_ptr, int) {}  // warnings of damaged data are not shown

// 268,435,456 pixels, such as 16384 x 16384; compared with the picture's full size even for a
// reduced load.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TBitmap& bmp) {
  bitmap_.Assign(bmp);
  fullWidth_ = bitmap_.Width();
  fullHeight_ = bitmap_.Height();
}

void TJPEGImage::AssignTo(TBitmap& bmp) const {
  bmp.Assign(bitmap_);
  bmp.SetPixelFormat(TPixelFormat::pf24bit);
}

void TJPEGImage::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadFromBytes(bytes.data(), bytes.size());
}

void TJPEGImage::LoadFromFileReduced(const std::string& path, int32_t fitWidth, int32_t fitHeight) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadDecoded(bytes.data(), bytes.size(), fitWidth, fitHeight);
}

namespace {

// The largest divisor d of 1, 2, 4, 8 for which a width x height picture
// read at 1/d still covers what a fitWidth x fitHeight box shows of it.
unsigned JpegReducedDenominator(int64_t width, int64_t height, int64_t fitWidth, int64_t fitHeight) {
  if (fitWidth <= 0 || fitHeight <= 0 || width <= 0 || height <= 0) return 1;
  // The picture fitted into the box, its aspect kept.
  int64_t shownW = fitWidth, shownH = fitHeight;
  // Cross products compare the two aspects without fractions, and the derived side is rounded up.
  // For 4000 x 3000 in a box of 800 x 800, 3,200,000 > 2,400,000, so shownH becomes 600.
  if (width * fitHeight > height * fitWidth) shownH = (fitWidth * height + width - 1) / width;
  else shownW = (fitHeight * width + height - 1) / height;
  unsigned denom = 1;
  // In the same example 1/2 gives 2000 x 1500 and 1/4 gives 1000 x 750, both enough; 1/8 gives 500
  // x 375, too narrow, so 4 is returned.
  for (unsigned d = 2; d <= 8; d *= 2)
    if ((width + d - 1) / d >= shownW && (height + d - 1) / d >= shownH) denom = d;
  return denom;
}

}  // namespace

// Everything that must survive a longjmp lives outside the jumping function's
// automatic variables that change after setjmp.
static bool DecodeJpeg(const uint8_t* data, size_t size, int32_t fitWidth, int32_t fitHeight, QImage& out,
                       int32_t& fullWidth, int32_t& fullHeight, std::string& error) {
  jpeg_decompress_struct info;
  TJpegError err;
  std::vector<uint8_t> row;  // before setjmp, so a jump back still frees it
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.emit_message = OnJpegMessage;
  // setjmp returns 0 on the first pass. A fatal error in a later libjpeg call comes back here with
  // 1; the decompressor is released and the formatted message goes to the caller.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    error = err.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header fills in defaults for the colour space and scale, so they are changed after
  // it, and before jpeg_start_decompress, which works out output_width and output_height from
  // them.
  info.out_color_space = JCS_RGB;
  fullWidth = int32_t(info.image_width);
  fullHeight = int32_t(info.image_height);
  info.scale_num = 1;
  info.scale_denom = JpegReducedDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
  jpeg_start_decompress(&info);
  if (int64_t(info.image_width) * int64_t(info.image_height) > kMaxPixels ||
      info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    error = "impossible size";
    return false;
  }
  out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (out.isNull()) {
    jpeg_destroy_decompress(&info);
    error = "picture does not fit in memory";
    return false;
  }
  row.resize(size_t(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    int y = int(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    uint32_t* l = reinterpret_cast<uint32_t*>(out.scanLine(y));
    // Three bytes become one opaque 32-bit pixel: red 10, green 20, blue 30 (hex) gives FF102030.
    for (size_t x = 0; x < info.output_width; ++x)
      l[x] = 0xFF000000u | (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// A box of 0 x 0 makes JpegReducedDenominator return 1, which is full size.
void TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size) { LoadDecoded(data, size, 0, 0); }

void TJPEGImage::LoadDecoded(const uint8_t* data, size_t size, int32_t fitWidth, int32_t fitHeight) {
  // FF D8 is the start-of-image marker of JPEG; other data is refused before libjpeg sees it.
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
    throw EInvalidGraphic("Invalid JPEG picture: not a JPEG file");
  QImage img;
  std::string error;
  int32_t fullWidth = 0, fullHeight = 0;
  if (!DecodeJpeg(data, size, fitWidth, fitHeight, img, fullWidth, fullHeight, error))
    throw EInvalidGraphic("Invalid JPEG picture: " + error);
  bitmap_.SetSize(img.width(), img.height());
  fullWidth_ = fullWidth;
  fullHeight_ = fullHeight;
  EndTextPainter(RasterOf(bitmap_));
  RasterOf(bitmap_).image = std::move(img);
}

// Compresses img row by row. Its pixels must be 32-bit words with red in bits 16 to 23, green in 8
// to 15 and blue in 0 to 7; the top byte is dropped.
static bool EncodeJpeg(const QImage& img, int quality, bool gray, std::vector<uint8_t>& out,
                       std::string& error) {
  jpeg_compress_struct info;
  TJpegError err;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  std::vector<uint8_t> row(size_t(img.width()) * 3);
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    error = err.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(img.width());
  info.image_height = JDIMENSION(img.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Relies on in_color_space being set, and resets quality, colour space and density, so the lines
  // that choose those must follow it.
  jpeg_set_defaults(&info);
  // The rows handed over stay RGB triples; libjpeg reduces them to one brightness channel.
  if (gray) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  info.density_unit = 1;  // 96 pixels per inch
  info.X_density = 96;
  info.Y_density = 96;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* l = reinterpret_cast<const uint32_t*>(img.constScanLine(int(info.next_scanline)));
    for (int x = 0; x < img.width(); ++x) {
      row[3 * size_t(x)] = uint8_t(l[x] >> 16);
      row[3 * size_t(x) + 1] = uint8_t(l[x] >> 8);
      row[3 * size_t(x) + 2] = uint8_t(l[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // buffer and length describe the complete stream only after jpeg_finish_compress. The memory
  // comes from malloc inside libjpeg, hence free once the bytes are copied out.
  out.assign(buffer, buffer + length);
  jpeg_destroy_compress(&info);
  free(buffer);
  return true;
}

std::vector<uint8_t> TJPEGImage::SaveToBytes() const {
  if (bitmap_.Empty()) throw EInvalidGraphic("Invalid JPEG picture: an empty picture cannot be saved");
  std::vector<uint8_t> out;
  std::string error;
  if (!EncodeJpeg(RasterOf(bitmap_).image, CompressionQuality, Grayscale, out, error))
    throw EInvalidGraphic("Cannot compress JPEG picture: " + error);
  return out;
}

void TJPEGImage::SaveToFile(const std::string& path) const { WriteWholeFile(path, SaveToBytes()); }
