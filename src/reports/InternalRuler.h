// The ruler by which RTF tables are laid out: texts measured on an
// off-screen canvas in a large copy of the document's font and given in
// twips, on a scale where the letter "M" of Arial at the reference size is
// 190 twips wide. Markup texts (indices, exponents, symbol letters) are
// measured through the markup renderer on the same canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/markup/uTEX.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/Object.h"
#include "platform/types/GraphicsTypes.h"

class TInternalRuler : public TObject {
 public:
  TInternalRuler();
  ~TInternalRuler() override;

  // Added to a padded text's width (twice for a markup text), in the
  // canvas's units.
  int32_t Padding = 0;

  const TFont& GetFont() const;
  // The canvas takes the font's name, charset and style and ten times its size.
  void SetFont(const TFont& font);
  // Ten times the size in points.
  void SetFontSize(int32_t points);
  void SetFontStyle(TFontStyles style);
  // The width of the text in twips.
  int32_t MeasureText(const std::string& text, bool padded, bool markup);
  int32_t ReferenceWidth() const { return referenceWidth_; }

 private:
  std::unique_ptr<TBitmap> bitmap_;
  TTEX tex_;
  int32_t referenceWidth_ = 1;
};
