/*
 * Measures text on the canvas of a one-pixel bitmap and scales the result to twips. The
 * constructor takes the width of an Arial M at size 100 as the divisor, and later font changes
 * leave it alone, so widths in different fonts stay on one scale.
 */
#include "reports/InternalRuler.h"

#include <algorithm>
#include <cmath>

namespace {

// The width of the letter "M" of the reference font, in twips.
constexpr int32_t kInternalRulerTwipsOfM = 190;

}  // namespace

TInternalRuler::TInternalRuler() : bitmap_(std::make_unique<TBitmap>(1, 1)) {
  TFont& f = bitmap_->Canvas().Font;
  f.Name = "Arial";
  f.SetSize(100);
  f.Style = 0;
  // At least 1, because MeasureText divides by it.
  referenceWidth_ = std::max(1, bitmap_->Canvas().TextWidth("M"));
}

TInternalRuler::~TInternalRuler() = default;

const TFont& TInternalRuler::GetFont() const { return bitmap_->Canvas().Font; }

void TInternalRuler::SetFont(const TFont& font) {
  TFont& f = bitmap_->Canvas().Font;
  f.Name = font.Name;
  f.Charset = font.Charset;
  f.Style = font.Style;
  f.SetSize(font.Size() * 10);
}

void TInternalRuler::SetFontSize(int32_t points) { bitmap_->Canvas().Font.SetSize(points * 10); }

void TInternalRuler::SetFontStyle(TFontStyles style) { bitmap_->Canvas().Font.Style = style; }

int32_t TInternalRuler::MeasureText(const std::string& text, bool padded, bool markup) {
  TCanvas& canvas = bitmap_->Canvas();
  int64_t width;
  if (markup) {
    tex_.SetDC(&canvas);
    width = tex_.TextWidth(text);
  } else {
    width = canvas.TextWidth(text);
  }
  if (padded) width += markup ? 2 * int64_t(Padding) : Padding;
  // With a reference width of 950, a text 475 units wide gives 190 * 475 / 950 = 95 twips.
  return int32_t(std::llround(double(kInternalRulerTwipsOfM) * double(width) / double(referenceWidth_)));
}
