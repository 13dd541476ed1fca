#include "platform/vcl/Cursors.h"

#include <QBitmap>
#include <QCursor>
#include <QImage>

HCURSOR CreatePictureCursor(const TCursorPicture& picture) {
  const int height = int(picture.Rows.size());
  if (height == 0) return nullptr;
  const int width = int(picture.Rows.front().size());
  if (width == 0) return nullptr;
  for (const std::string& row : picture.Rows)
    if (int(row.size()) != width) return nullptr;
  if (picture.HotX < 0 || picture.HotX >= width || picture.HotY < 0 || picture.HotY >= height)
    return nullptr;
  EnsureApplication();
  // Qt's two-bitmap cursor: the bitmap says black (1) or white (0) where the
  // mask is set; outside the mask the screen shows through.
  QImage bits(width, height, QImage::Format_MonoLSB);
  QImage mask(width, height, QImage::Format_MonoLSB);
  bits.fill(0);
  mask.fill(0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const char c = picture.Rows[size_t(y)][size_t(x)];
      if (c == '#') {
        bits.setPixel(x, y, 1);
        mask.setPixel(x, y, 1);
      } else if (c == '.') {
        mask.setPixel(x, y, 1);
      }
    }
  return new QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), picture.HotX, picture.HotY);
}

void DestroyPictureCursor(HCURSOR cursor) { delete static_cast<QCursor*>(cursor); }

TPoint PictureCursorHotSpot(HCURSOR cursor) {
  if (!cursor) return TPoint{};
  const QPoint p = static_cast<QCursor*>(cursor)->hotSpot();
  return TPoint{p.x(), p.y()};
}

TPoint PictureCursorSize(HCURSOR cursor) {
  if (!cursor) return TPoint{};
  const QBitmap b = static_cast<QCursor*>(cursor)->bitmap();
  return TPoint{b.width(), b.height()};
}
