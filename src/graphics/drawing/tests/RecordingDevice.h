// A paint device for the drawing tests: it draws nothing and logs every call
// with its points rounded to whole world units and the pen colour it used.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

// Stands in for a real output device so that a test can compare what a drawing asked for as plain
// text. Each overridden call builds one string through the N, P and P3 formatters, mostly closes
// it with the Pen_ suffix, and appends it to the shared log in call order. Tests then read the log
// directly, or search it with Has and Count. The InLog flags decide how much pen, font and brush
// detail is written, so they must be set before the drawing runs; entries already logged don't
// change.
class TRecordingDevice : public TPaintDevice {
 public:
  std::vector<std::string> log;
  bool penInLog = false;  // add the pen colour and width to the figures
  bool styleInLog = false;  // add the pen style when it is not solid
  bool fontInLog = false;  // add the font colour to texts

  explicit TRecordingDevice(int32_t w = 200, int32_t h = 100) {
    TPaintDevice::Create(w, h, 96, 96, 1, 1e-9, false, true, false);
  }
  // Values closer to zero than 0.5 are replaced by 0.0 first, because "%.0f" would print -0.3 as
  // "-0" and the entry would no longer match an expected "0".
  static std::string N(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", std::abs(v) < 0.5 ? 0.0 : v);
    return b;
  }
  static std::string P(double x, double y) { return N(x) + "," + N(y); }
  static std::string P3(const TVector3& p) { return N(p.x) + "," + N(p.y) + "," + N(p.z); }
  // The suffix brings its own leading space and is empty when nothing is to be shown, so callers
  // append it unconditionally. Colour 255 with width 2 gives " pen255/2". The style part depends
  // on styleInLog alone and can appear without the colour and width.
  std::string Pen_() const {
    std::string s = penInLog ? " pen" + std::to_string(Pen.Color) + "/" + std::to_string(Pen.Width) : "";
    if (styleInLog && Pen.Style != TPenStyle::psSolid) s += " style" + std::to_string(int(Pen.Style));
    return s;
  }
  void Add(const std::string& s) { log.push_back(s); }
  // Compares whole entries, so the expected text must include any pen, font or brush suffix the
  // flags switched on.
  bool Has(const std::string& s) const {
    for (const auto& e : log)
      if (e == s) return true;
    return false;
  }
  // rfind with position 0 matches only at the start of an entry. The prefix "Line" therefore
  // counts "Line3D" entries too; use "Line " to count the plain ones.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  void BeginPaint() override { Add("BeginPaint"); }
  void EndPaint() override { Add("EndPaint"); }
  void Present() override { Add("Present"); }
  // Logged like any other call; the entries collected so far stay in the log.
  void Clear() override { Add("Clear"); }
  void ClearViewport() override { Add("ClearViewport"); }
  // The same fixed width for every character keeps text measurements independent of the font.
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override { a = 0; b = 6; c = 0; }
  void Line(double x1, double y1, double x2, double y2) override {
    Add("Line " + P(x1, y1) + " " + P(x2, y2) + Pen_());
  }
  void Line3D(const TVector3& a, const TVector3& b) override { Add("Line3D " + P3(a) + " " + P3(b) + Pen_()); }
  void Polyline(int32_t n, const TPoint2D* pts) override {
    std::string s = "Polyline";
    for (int32_t i = 0; i < n; ++i) s += " " + P(pts[i].x, pts[i].y);
    Add(s + Pen_());
  }
  void Polyline3D(int32_t n, const TVector3* pts) override {
    std::string s = "Polyline3D";
    for (int32_t i = 0; i < n; ++i) s += " " + P3(pts[i]);
    Add(s + Pen_());
  }
  // xc and yc are coordinate numbers counted from 1, hence the -1. With xc = 1 and yc = 3 the
  // point (4, 5, 6) is logged as "4,6". The entry has the same name as a plain Polyline, so a test
  // can't tell the two calls apart.
  void PolylinePlane(int32_t n, const TVector3* pts, int32_t xc, int32_t yc) override {
    std::string s = "Polyline";
    for (int32_t i = 0; i < n; ++i) s += " " + P(pts[i][xc - 1], pts[i][yc - 1]);
    Add(s + Pen_());
  }
  // Read by Polygon only; PolygonPlane and Disk write their brush regardless.
  bool brushInLog = false;  // add the brush colour to filled polygons
  void Polygon(int32_t n, const TPoint2D* pts) override {
    std::string s = "Polygon";
    for (int32_t i = 0; i < n; ++i) s += " " + P(pts[i].x, pts[i].y);
    Add(s + Pen_() + (brushInLog ? " brush" + std::to_string(Brush.Color) : ""));
  }
  void Polygon3D(int32_t n, const TVector3* pts) override {
    std::string s = "Polygon3D";
    for (int32_t i = 0; i < n; ++i) s += " " + P3(pts[i]);
    Add(s + Pen_());
  }
  // Unlike Polygon, this logs brush colour and style and leaves the pen out, whatever the flags
  // say.
  void PolygonPlane(int32_t n, const TVector3* pts, int32_t xc, int32_t yc) override {
    std::string s = "Polygon";
    for (int32_t i = 0; i < n; ++i) s += " " + P(pts[i][xc - 1], pts[i][yc - 1]);
    Add(s + " brush" + std::to_string(Brush.Color) + "/" + std::to_string(int(Brush.Style)));
  }
  void Rectangle(double x1, double y1, double x2, double y2, double) override {
    Add("Rect " + P(x1, y1) + " " + P(x2, y2) + Pen_());
  }
  void Dot(TColor c, double x, double y) override { Add("Dot " + P(x, y) + " c" + std::to_string(c)); }
  void Point3D(const TVector3& p, int32_t size, TColor c) override {
    Add("Point3D " + P3(p) + " s" + std::to_string(size) + " c" + std::to_string(c));
  }
  void Circle(int32_t, double x, double y, double r, double) override {
    Add("Circle " + P(x, y) + " r" + N(r) + Pen_());
  }
  // The angles are rounded by N too, so an angle smaller than half a unit is logged as 0.
  void Arc(double x, double y, double a1, double a2, double r) override {
    Add("Arc " + P(x, y) + " " + N(a1) + ".." + N(a2) + " r" + N(r) + Pen_());
  }
  void Disk(int32_t, double x, double y, double r, double) override {
    Add("Disk " + P(x, y) + " r" + N(r) + Pen_() + " brush" + std::to_string(Brush.Color));
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    Add("Text '" + t + "' " + P(x, y) + " a" + N(angle) + " h" + std::to_string(TextAlignH) + " v" +
        std::to_string(TextAlignV) + (fontInLog ? " font" + std::to_string(Font.Color) : ""));
  }
};

// The log's text of a pen of the drawing's colour number and width.
inline std::string Pen(int32_t colour, int32_t width) {
  // Must stay in step with what Pen_ writes when penInLog is on and styleInLog is off, since
  // expected entries are built by appending this text.
  return " pen" + std::to_string(DrawColor(colour)) + "/" + std::to_string(width);
}
