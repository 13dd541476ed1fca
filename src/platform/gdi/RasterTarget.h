// What a canvas draws on inside the platform layer: one image. Bitmaps and
// the back buffers of painted windows own one each. Platform code only.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFont;

// The painter that a canvas keeps open for its texts while it runs a paint
// (starting a painter for every label costs more than drawing it).
struct TTextPainter;
struct TTextPainterEnd {
  void operator()(TTextPainter* p) const;
};

struct TRasterTarget {
  QImage image;  // always Format_RGB32
  // A one-bit bitmap: text is drawn on it without smoothing, as on a
  // monochrome device.
  bool oneBit = false;
  // Ended (EndTextPainter) before anything else paints on the image or replaces it.
  std::unique_ptr<TTextPainter, TTextPainterEnd> textPainter;
};

// Ends the text painter kept on a target, if any.
void EndTextPainter(TRasterTarget& target);

// The program's one GUI application object, made on first need so that fonts
// can be measured and drawn (on the offscreen platform when no display is
// set). A toolkit front end that makes its own application first is used as
// it is.
void EnsureGuiApplication();
// The windows layer, where it is linked in, makes the application itself (one that can also
// show windows): a picture painted before the first window then never leaves the program with
// an application that can make no window.
void SetGuiApplicationMaker(void (*make)());

// 0x00BBGGRR to the image's 0xFFRRGGBB and back.
inline uint32_t ToRgb32(uint32_t c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline uint32_t FromRgb32(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// The toolkit's font of a canvas font drawn at a scale, and a text as the
// canvases draw it in that font (the "Symbol" face's letters as Greek), for
// the platform's devices that paint vectors (the printer's canvas).
QFont CanvasQFont(const TFont& f, double scale);
QString CanvasQString(const std::string& s, const TFont& f);

class TBitmap;
// The image behind a bitmap, for the platform's own drawing code.
const TRasterTarget& RasterOf(const TBitmap& bmp);
TRasterTarget& RasterOf(TBitmap& bmp);

// Device-independent bitmaps (info header, palette, bits), as inside BMP
// files and metafile records. DecodeDib raises EInvalidGraphic on damage.
QImage DecodeDib(const uint8_t* data, size_t size, size_t bitsOffset, bool haveBitsOffset);
std::vector<uint8_t> EncodeDib(const QImage& img, int bits);
