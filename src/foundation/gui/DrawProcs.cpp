#include "foundation/gui/DrawProcs.h"

#include <algorithm>
#include <cmath>

#include "foundation/text/TextProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/Strings.h"

void StretchBitmapToDC(TCanvas& device, int32_t x, int32_t y, TBitmap& bitmap, int32_t height,
                       int32_t width) {
  // A copy: the bitmap's transparent colour must not show what lies below.
  bool transparent = bitmap.Transparent;
  bitmap.Transparent = false;
  device.StretchDraw(Rect(x, y, x + width, y + height), bitmap);
  bitmap.Transparent = transparent;
}

void StretchBitmapToRect(TCanvas& device, const TRect& rect, TBitmap& bitmap) {
  StretchBitmapToDC(device, rect.Left, rect.Top, bitmap, rect.Bottom - rect.Top, rect.Right - rect.Left);
}

void DrawBitmapRect(TCanvas& device, const TRect& rect, const TBitmap& bitmap) {
  if (!bitmap.Transparent) {
    device.StretchDraw(rect, bitmap);
    return;
  }
  TBitmap copy;
  copy.Assign(bitmap);
  StretchBitmapToRect(device, rect, copy);
}

void FitRectKeepAspect(int32_t width, int32_t height, const TRect& rect, TRect& result) {
  const int64_t rw = int64_t(rect.Right) - rect.Left, rh = int64_t(rect.Bottom) - rect.Top;
  if (width <= 0 || height <= 0 || rw <= 0 || rh <= 0) {
    result = {rect.Left, rect.Top, rect.Left, rect.Top};
    return;
  }
  // Compare rw / width with rh / height without rounding: the tighter side fills.
  int64_t w = rw, h = rh;
  if (rw * height <= rh * width)
    h = (rw * height + width / 2) / width;
  else
    w = (rh * width + height / 2) / height;
  const int32_t x = rect.Left + int32_t((rw - w) / 2), y = rect.Top + int32_t((rh - h) / 2);
  result = {x, y, x + int32_t(w), y + int32_t(h)};
}

std::unique_ptr<TMetafile> BitmapToMetafile(TBitmap& bitmap) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(bitmap.Width());
  mf->SetHeight(bitmap.Height());
  {
    TMetafileCanvas c(*mf, nullptr);
    c.Draw(0, 0, bitmap);
  }
  return mf;
}

void FitTextToWidth(std::string& s, int32_t width, const TCanvas& canvas) {
  FitTextToWidth(s, width, [&canvas](const std::string& t) { return canvas.TextWidth(t); });
}

void TextOutRotated(TCanvas& canvas, int32_t x, int32_t y, bool centred, double angle,
                    const std::string& text) {
  TFont saved;
  saved.Assign(canvas.Font);
  uint32_t align = canvas.GetTextAlign();
  canvas.Font.Orientation = int32_t(std::lround(angle * 10));
  if (centred) {
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    // Half the font height along the text's upward direction.
    int32_t h = std::abs(canvas.Font.Height() / 2);
    double a = angle * M_PI / 180;
    x -= int32_t(std::lround(std::sin(a) * h));
    y -= int32_t(std::lround(std::cos(a) * h));
  }
  canvas.TextOut(x, y, text);
  canvas.SetTextAlign(align);
  canvas.Font.Assign(saved);
}

bool MeasureTextBlock(const TCanvas& device, const TStrings& lines, TTextBlockExtent& extent,
                      int32_t& height) {
  extent = {};
  height = 0;
  int32_t lineHeight = device.TextHeight("fg");
  if (lineHeight == 0) return false;
  height = lineHeight * lines.Count();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& s = lines.Strings(i);
    extent.Width = std::max(extent.Width, device.TextWidth(s));
    if (s.empty()) continue;
    // First and last characters (whole UTF-8 sequences).
    auto decode = [&](size_t at) {
      auto b = uint8_t(s[at]);
      int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      uint32_t c = n == 1 ? b : b & (0x7F >> n);
      for (int k = 1; k < n && at + size_t(k) < s.size(); ++k) c = (c << 6) | (uint8_t(s[at + size_t(k)]) & 0x3F);
      return c;
    };
    size_t last = s.size() - 1;
    while (last > 0 && (uint8_t(s[last]) & 0xC0) == 0x80) --last;
    TABC abc{};
    if (device.GetCharABCWidths(decode(0), abc)) extent.LeftOverhang = std::max(extent.LeftOverhang, -abc.abcA);
    if (device.GetCharABCWidths(decode(last), abc)) extent.RightOverhang = std::max(extent.RightOverhang, -abc.abcC);
  }
  return true;
}
