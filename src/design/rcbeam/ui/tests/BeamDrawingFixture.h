// A two-span chain for the beam drawing's tests, made by hand without a
// model: two 6 m spans of a continuous beam under a uniform load of 20 and
// of 10 kN/m (two cases), supports 0.5 m wide inside and 0.25 m at the ends
// (only their inner half), the envelopes, extremes and a few labels as the
// window's steps would leave them, and on request a made-up design result.
// Also a paint device that keeps every figure with its pen and every text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "graphics/devices/DevStd.h"
#include "model/nodes_lines/LineRecords.h"

namespace beamdraw_test {

constexpr double kSpan = 6.0, kStep = 0.25;
constexpr double kLoads[2] = {20.0, 10.0};  // kN/m of cases 1 and 2

// Forces of a two-span continuous beam (spans L, load q) at x.
// Span 1: V = 3qL/8 - qx, M = 3qLx/8 - qx²/2; span 2 mirrors it with
// M = -qL²/8 at the middle support. right: the second copy of the node at L.
inline TIgenybevRec TwoSpanForces(double x, double q, bool right) {
  const double L = kSpan;
  TIgenybevRec r{};  // no axial force, no torsion
  if (x < L || (x == L && !right)) {
    r.V = 3 * q * L / 8 - q * x;
    r.M = 3 * q * L * x / 8 - q * x * x / 2;
  } else {
    const double u = x - L;
    r.V = 5 * q * L / 8 - q * u;
    r.M = -q * L * L / 8 + 5 * q * L * u / 8 - q * u * u / 2;
  }
  return r;
}

// The section height (metres) and the bending plane byte of a parameter record.
inline void SetParamsHeight(TBarDesignBytes& p, double h, uint8_t plane) {
  TGerParamRec r;
  r.Bytes = p;
  r.SetH(h);
  r.SetPlaneByte(plane);
  p = r.Bytes;
}

inline void FillEnvelopes(TBeamChain& c) {
  const size_t n = c.ReducedPoints.Count();
  c.ForceEnvelopeReduced.assign(n, {});
  for (size_t i = 0; i < n; ++i)
    for (int32_t k = 1; k <= 6; ++k) {
      double lo = 1e300, hi = -1e300;
      for (int32_t cs = 1; cs <= c.ReducedPoints.CaseCount(); ++cs) {
        lo = std::min(lo, c.ReducedPoints.At(i, cs).Component(k));
        hi = std::max(hi, c.ReducedPoints.At(i, cs).Component(k));
      }
      c.ForceEnvelopeReduced[i].v[size_t(2 * k - 2)] = lo;
      c.ForceEnvelopeReduced[i].v[size_t(2 * k - 1)] = hi;
    }
  c.ForceEnvelopePlain = c.ForceEnvelopeReduced;
  TDiagramExtremes e;
  e.Min.fill(1e300);
  e.Max.fill(-1e300);
  for (const TForceEnvelopeRec& r : c.ForceEnvelopeReduced)
    for (size_t d = 0; d < 12; ++d) {
      e.Min[d] = std::min(e.Min[d], r.v[d]);
      e.Max[d] = std::max(e.Max[d], r.v[d]);
    }
  c.ReducedExtremes = c.PlainExtremes = e;
}

// The chain: 25 points per span at 0.25 m (the node at 6 m twice), the
// reduced points equal to the raw ones.
inline void BuildTwoSpanChain(TBeamChain& c) {
  const int32_t per = int32_t(kSpan / kStep) + 1;
  c.RawPoints.Resize(size_t(2 * per), 2);
  for (int32_t e = 0; e < 2; ++e)
    for (int32_t j = 0; j < per; ++j) {
      const size_t i = size_t(e * per + j);
      const double x = e * kSpan + j * kStep;
      c.RawPoints.X[i] = x;
      for (int32_t cs = 1; cs <= 2; ++cs) c.RawPoints.At(i, cs) = TwoSpanForces(x, kLoads[cs - 1], e == 1);
    }
  c.Supports = {{0, 0, 0.25, 0, 0.25}, {per - 1, 0.25, 0.25, 0.25, 0.25}, {2 * per - 1, 0.25, 0, 0.25, 0}};
  c.SupportPoints = {0, per - 1, 2 * per - 1};
  c.ReducedPoints = c.RawPoints;
  c.PlainPoints = c.RawPoints;
  FillEnvelopes(c);
  SetParamsHeight(c.Request.Params, 0.5, 0);
  // Labels of the moment (diagrams 9 and 10): the span maxima of case 1 at
  // 3L/8 = 2.25 m and 9.75 m (9qL²/128 = 50.625), the support minimum -qL²/8 = -90.
  c.ForceLabels[8] = {{6.0, -90.0, 4, per - 1}};
  c.ForceLabels[9] = {{2.25, 50.625, 5, 9}, {9.75, 50.625, 5, per + 15}};
  // Shear (diagrams 5 and 6): the end values 3qL/8 = 45 and -45.
  c.ForceLabels[4] = {{12.0, -45.0, 1, 2 * per - 1}};
  c.ForceLabels[5] = {{0.0, 45.0, 0, 0}};
}

// A made-up design: steel from the moment (1e-5 m² per kNm), stirrups at
// 0.15 m within 1 m of a support and 0.3 m elsewhere, the design shear and
// moments equal to the envelopes, no torsion.
inline void FakeDesign(TBeamChain& c) {
  const size_t n = c.ReducedPoints.Count();
  for (auto& curve : c.ResultCurves) curve.assign(n, 0.0f);
  auto at = [&](int32_t t) -> std::vector<float>& { return c.ResultCurves[size_t(t - 1)]; };
  for (size_t i = 0; i < n; ++i) {
    const double x = c.ReducedPoints.X[i];
    const double mMax = c.ForceEnvelopeReduced[i].v[9], mMin = c.ForceEnvelopeReduced[i].v[8];
    const double lower = std::max(mMax, 0.0) * 1e-5, upper = std::max(-mMin, 0.0) * 1e-5;
    at(6)[i] = at(10)[i] = float(lower);
    at(7)[i] = at(11)[i] = float(upper);
    at(19)[i] = at(20)[i] = 1e-4f;
    const bool nearSupport = x <= 1.0 || std::abs(x - kSpan) <= 1.0 || x >= 2 * kSpan - 1.0;
    at(3)[i] = at(18)[i] = at(14)[i] = nearSupport ? 0.15f : 0.3f;
    at(15)[i] = at(16)[i] = at(17)[i] = 0.3f;
    at(23)[i] = float(c.ForceEnvelopeReduced[i].v[4]);
    at(24)[i] = float(c.ForceEnvelopeReduced[i].v[5]);
    at(4)[i] = float(mMin);
    at(5)[i] = float(mMax);
  }
  // Extremes with the labels' sign rule: curves 1, 6, 8, 10, 12 as -|v|,
  // curves 2, 7, 9, 11, 13 by magnitude.
  for (int32_t t = 1; t <= 26; ++t) {
    double lo = 1e300, hi = -1e300;
    for (float f : at(t)) {
      double v = f;
      if (t == 1 || t == 6 || t == 8 || t == 10 || t == 12) v = -std::abs(v);
      if (t == 2 || t == 7 || t == 9 || t == 11 || t == 13) v = std::abs(v);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    c.ResultMin[size_t(t - 1)] = lo;
    c.ResultMax[size_t(t - 1)] = hi;
  }
  const int32_t per = int32_t(kSpan / kStep) + 1;
  for (auto& l : c.ResultLabels) l.clear();
  c.ResultLabels[5] = {{2.25, -50.625e-5, 4, 9}};                  // t6, drawn below zero
  c.ResultLabels[6] = {{6.0, 90e-5, 5, per - 1}};                  // t7
  c.ResultLabels[2] = {{0.5, 0.15, 4, 2}};                         // t3: drawn, never labelled
  c.ResultLabels[17] = {{3.0, 0.3, 5, 12}, {6.0, 0.15, 4, per - 1}};  // t18
  c.ResultLabels[22] = {{0.0, 22.5, 0, 0}};                        // t23
  c.ResultLabels[23] = {{0.0, 45.0, 0, 0}};                        // t24
  c.DesignDone = true;
}

// One figure a device was given.
struct TFigure {
  std::string Kind;  // Line, Polyline, Polygon, Rect, Text
  std::vector<TPoint2D> Pts;
  TColor Pen = 0;
  int32_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  std::string Text;
  TColor Font = 0;
  TColor Brush = 0;
};

// Draws nothing; keeps the figures. Texts are 6 pixels a character wide
// and 12 pixels high; the window shows 0.01 world units a pixel.
class TFigureDevice : public TPaintDevice {
 public:
  std::vector<TFigure> figures;
  int32_t begins = 0, ends = 0;

  explicit TFigureDevice(int32_t w = 800, int32_t h = 1200) {
    TPaintDevice::Create(w, h, 96, 96, 1, 1e-9, false, true, false);
    const double pw = Vp.Right - Vp.Left, ph = Vp.Bottom - Vp.Top;
    SetWindowEx(1, -1.5, -0.5, -1.5 + 0.01 * pw, -0.5 + 0.01 * ph);
  }
  TFigure Fig(const std::string& kind) const {
    TFigure f;
    f.Kind = kind;
    f.Pen = Pen.Color;
    f.Width = Pen.Width;
    f.Style = Pen.Style;
    f.Font = Font.Color;
    f.Brush = Brush.Color;
    return f;
  }
  // Like a screen: only the window can be seen (else like a file: everything).
  bool showsWindowOnly = false;
  bool VisibleWorldBox(double& x1, double& y1, double& x2, double& y2) const override {
    if (!showsWindowOnly) return false;
    x1 = Vp.XMin;
    y1 = Vp.YMin;
    x2 = Vp.XMax;
    y2 = Vp.YMax;
    return true;
  }
  void BeginPaint() override { ++begins; }
  void EndPaint() override { ++ends; }
  void GetCharWidths(uint32_t, double& a, double& b, double& c) override {
    a = 0;
    b = 6;
    c = 0;
  }
  void Line(double x1, double y1, double x2, double y2) override {
    TFigure f = Fig("Line");
    f.Pts = {{x1, y1}, {x2, y2}};
    figures.push_back(f);
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    TFigure f = Fig("Polyline");
    f.Pts.assign(p, p + n);
    figures.push_back(f);
  }
  void Polygon(int32_t n, const TPoint2D* p) override {
    TFigure f = Fig("Polygon");
    f.Pts.assign(p, p + n);
    figures.push_back(f);
  }
  void Rectangle(double x1, double y1, double x2, double y2, double) override {
    TFigure f = Fig("Rect");
    f.Pts = {{x1, y1}, {x2, y2}};
    figures.push_back(f);
  }
  void MarkupTextOut(const std::string& t, double x, double y) override {
    TFigure f = Fig("Text");
    f.Pts = {{x, y}};
    f.Text = t;
    figures.push_back(f);
  }
  double MarkupTextWidth(const std::string& t) override { return 6.0 * double(t.size()) * 0.01; }
  double TextHeight(const std::string&) override { return 12 * 0.01; }

  std::vector<const TFigure*> Of(const std::string& kind) const {
    std::vector<const TFigure*> r;
    for (const TFigure& f : figures)
      if (f.Kind == kind) r.push_back(&f);
    return r;
  }
  const TFigure* TextOf(const std::string& text) const {
    for (const TFigure& f : figures)
      if (f.Kind == "Text" && f.Text == text) return &f;
    return nullptr;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (const TFigure& f : figures)
      if (f.Kind == "Text") r.push_back(f.Text);
    return r;
  }
};

}  // namespace beamdraw_test
