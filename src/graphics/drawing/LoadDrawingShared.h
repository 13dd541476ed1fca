// What the load drawers share inside the drawing library: the pen bracket
// of the concentrated and bar loads and the document text of a load label.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevStd.h"

// Pen width |w| for the load's figures and, for a negative width, the
// alternate colour table; width 1 and the normal colours afterwards, also
// when drawing fails.
class TLoadPenScope {
 public:
  TLoadPenScope(TPaintDevice& d, int32_t width) : d_(d) {
    if (width < 0 && !AltColorsActive) {
      ToggleAltColors();
      toggled_ = true;
    }
    d_.Pen.Width = width < 0 ? -width : width;
    d_.Pen.Changed();
  }
  ~TLoadPenScope() {
    if (toggled_) ToggleAltColors();
    d_.Pen.Width = 1;
    d_.Pen.Changed();
  }
  TLoadPenScope(const TLoadPenScope&) = delete;
  TLoadPenScope& operator=(const TLoadPenScope&) = delete;

 private:
  TPaintDevice& d_;
  bool toggled_ = false;
};

// The quantities of load values.
constexpr int32_t kQuantityLoadForce = 18, kQuantityLoadMoment = 19, kQuantityLoadLine = 20,
                  kQuantityLoadLineMoment = 21, kQuantityLoadSurface = 22;

// "text value", or the value alone when the text is empty.
inline std::string LabelWithPrefix(const std::string& prefix, const std::string& value) {
  return prefix.empty() ? value : prefix + " " + value;
}

// Fills with the brush and pen in one colour, then puts the brush back.
template <class F>
void FillInColour(TPaintDevice& d, TColor colour, F fill) {
  const TColor brush = d.Brush.Color, pen = d.Pen.Color;
  const TBrushStyle style = d.Brush.Style;
  d.Brush.Color = colour;
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Changed();
  d.Pen.Color = colour;
  d.Pen.Changed();
  fill();
  d.Brush.Color = brush;
  d.Brush.Style = style;
  d.Brush.Changed();
  d.Pen.Color = pen;
  d.Pen.Changed();
}
