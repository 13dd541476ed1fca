// A paint device for the function drawing's tests that draws nothing and
// keeps every line, polyline and text with its pen and font colour. World
// units are pixels (600 x 400); texts are 6 pixels a character wide and 12
// high. The drawing colour table holds 1000 + n in entry n, so that each
// figure's colour tells which entry it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevStd.h"

namespace fndraw_test {

struct TFnFigure {
  std::string Kind;  // Line, Polyline, Text, Markup
  std::vector<TPoint2D> Pts;
  TColor Pen = 0;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  std::string Text;
  TColor Font = 0;
  int32_t AlignH = 0, AlignV = 0;
};

inline void NumberDrawColors() {
  for (int32_t i = 0; i < kDrawColorCount; ++i) DrawColors[i] = TColor(1000 + i);
}

class TFnFigureDevice : public TPaintDevice {
 public:
  std::vector<TFnFigure> figures;
  int32_t clears = 0;
  int32_t view = 0;  // the plot's viewport: the whole raster, 1:1

  explicit TFnFigureDevice(int32_t w = 600, int32_t h = 400) {
    TPaintDevice::Create(w, h, 96, 96, 1, 1e-9, false, true, false);
    // A variant the colour schemes do not have: a pass leaves the numbered table alone.
    DrawMode = 7;
    SetFitMode(1);
    view = AddViewport(0, 0, w, h, 0, 0, w, h);
    NumberDrawColors();
  }
  TFnFigure Fig(const std::string& kind) const {
    TFnFigure f;
    f.Kind = kind;
    f.Pen = Pen.Color;
    f.Style = Pen.Style;
    f.Mode = Pen.Mode;
    f.Font = Font.Color;
    f.AlignH = TextAlignH;
    f.AlignV = TextAlignV;
    return f;
  }
  void ClearViewport() override { ++clears; }
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override {
    a = 0;
    b = 6;
    c = 0;
  }
  void Line(double x1, double y1, double x2, double y2) override {
    TFnFigure f = Fig("Line");
    f.Pts = {{x1, y1}, {x2, y2}};
    figures.push_back(f);
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    TFnFigure f = Fig("Polyline");
    f.Pts.assign(p, p + n);
    figures.push_back(f);
  }
  void TextOut(const std::string& t, double x, double y, double) override {
    TFnFigure f = Fig("Text");
    f.Pts = {{x, y}};
    f.Text = t;
    figures.push_back(f);
  }
  void MarkupTextOut(const std::string& t, double x, double y) override {
    TFnFigure f = Fig("Markup");
    f.Pts = {{x, y}};
    f.Text = t;
    figures.push_back(f);
  }
  double MarkupTextWidth(const std::string& t) override { return 6.0 * double(t.size()); }
  double TextWidth(const std::string& t) override { return 6.0 * double(t.size()); }
  double TextHeight(const std::string&) override { return 12; }

  std::vector<TFnFigure> Lines(int32_t colorEntry) const {
    std::vector<TFnFigure> r;
    for (const TFnFigure& f : figures)
      if (f.Kind == "Line" && f.Pen == TColor(1000 + colorEntry)) r.push_back(f);
    return r;
  }
  std::vector<TFnFigure> Of(const std::string& kind) const {
    std::vector<TFnFigure> r;
    for (const TFnFigure& f : figures)
      if (f.Kind == kind) r.push_back(f);
    return r;
  }
};

}  // namespace fndraw_test
