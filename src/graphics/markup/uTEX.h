// The markup text renderer: engineering texts with exponents (^x), indices
// (_x), symbol-font letters (\x) and colour markers (~), measured and drawn
// on any canvas.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Canvas.h"
#include "platform/types/GraphicsTypes.h"

class TTEX {
 public:
  TTEX();

  double Angle = 0;  // escapement of the canvas font, radians
  int32_t TextOutOptions = 0;
  TFont MainFont;
  TFont IndexFontDef;
  TFont SymbolFontDef;
  TColor BrushColor = clWhite;
  TColor CurrentColor = clBlue;
  TColor Color1 = clBlue;
  TColor Color2 = clNavy;
  uint32_t RasterOp = cmSrcCopy;
  int32_t SubOffset = 33;
  int32_t IndexSize = 80;
  int32_t SuperOffset = -33;
  bool IndexMarkup = true;
  bool Italic = false;

  TCanvas* DC() const { return dc_; }
  // Takes the canvas and reads its font and brush.
  void SetDC(TCanvas* canvas);
  // Reads font and brush from a canvas without making it the target.
  void SetFontFromCanvas(const TCanvas& canvas);
  int32_t LabelIndexSize() const { return labelIndexSize_; }
  void SetLabelIndexSize(int32_t v);
  void UpdateFonts();

  int32_t TextWidth(const std::string& text);
  // (x, y) is the top-left corner of the line.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  int32_t LineHeight() const;
  int32_t DrawInRect(const TRect& r, std::string text, uint32_t flags);
  int32_t TextOutInRect(const TRect& r, std::string text, uint32_t flags);
  void TruncateToWidth(int32_t maxWidth, std::string& text);
  // 0 none, 1 ^, 2 _, 3 \, 4 ~ (1 and 2 only while index markup is on).
  int32_t MarkupKind(char32_t ch) const;

 private:
  int32_t Render(TCanvas* canvas, int32_t x, int32_t y, const std::string& text, bool draw);
  TCanvas* dc_ = nullptr;
  int32_t labelIndexSize_ = 80;
};
