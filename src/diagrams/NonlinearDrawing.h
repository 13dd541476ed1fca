// The drawing of the nonlinear function diagram: four axes in a world 1000
// units wide (function 1 on the bottom and left axes, function 2 on the top
// and right ones), tick marks with value labels, axis captions and the two
// curves, then the sliders with their readouts. The static diagram is drawn
// only when it must be rebuilt; otherwise the window's picture is put back
// from its cache and only the sliders are drawn over it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "diagrams/DiagramSliders.h"
#include "diagrams/NonlinearCurves.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/vcl/Control.h"

class TMertekObj;

// World height of a viewport of the given pixels, 1000 units wide.
int32_t NlWorldHeight(int32_t pixelWidth, int32_t pixelHeight);
// The tick step of an axis range (not 0): the first of 1, 2, 2.5, 5 times a
// power of ten that gives fewer than 17 steps.
double NlTickStep(double range);
// A tick or readout value as an axis of the component shows it: load
// factors with three significant digits, increment numbers as integers,
// others in the unit's display unit.
std::string NlAxisLabel(int32_t component, const TMertekObj* unit, double value);

// The widest label of the values value(0) .. value(n - 1), each label
// measured once. Along a stretch where the values never turn back a
// label, being the value rounded, changes only forwards, so that each run of
// equal labels is found by doubling and halving steps instead of formatting
// every value; a curve of many points with coarse labels is measured in a
// few dozen steps. 0 for no values.
double NlWidestLabel(size_t n, const std::function<float(size_t)>& value, const std::function<std::string(float)>& label,
                     const std::function<double(const std::string&)>& width);

class TIgeRajz : public TStdDrawing {
 public:
  TIgeRajz(TPaintDevice* device, TControl* owner, TNonlinearCurves& curves);

  TNonlinearCurves& Curves;
  int32_t ComponentX1 = 0, ComponentY1 = 0, ComponentX2 = 0, ComponentY2 = 0;
  bool Rebuild = true;
  // The axis captions with their units (the window fills them from the
  // caption texts of the components).
  std::array<std::string, 4> Captions;
  // The window's picture: kept after a rebuild, put back on the drawings
  // between rebuilds (the window's cache bitmap).
  std::function<void()> KeepPicture, RestorePicture;

  int32_t WorldWidth = 1000, WorldHeight = 0;
  int32_t DevicePixelWidth = 0, DevicePixelHeight = 0;
  int32_t FrameLeft = 0, FrameBottom = 0, FrameRight = 0, FrameTop = 0;
  const TMertekObj* UnitX1 = nullptr;
  const TMertekObj* UnitY1 = nullptr;
  const TMertekObj* UnitX2 = nullptr;
  const TMertekObj* UnitY2 = nullptr;
  double RangeX1 = 0, RangeY1 = 0, RangeX2 = 0, RangeY2 = 0;

  // The sliders (in the functions' x units) and their limits and readouts.
  float Slider1X = 0, Slider2X = 0;
  float DataX1Min = 0, DataX1Max = 0, DataX2Min = 0, DataX2Max = 0;
  TYs Readouts1, Readouts2;
  float TopReadout1 = 0, BottomReadout2 = 0;
  int32_t PixelLeft = 0, PixelRight = 0;
  // The grips of the two sliders in device pixels: centre and half height
  // (half width 3); a slider not drawn keeps those of its last drawing.
  int32_t Hot1X = 0, Hot1Y = 0, Hot1HalfHeight = 0, Hot2X = 0, Hot2Y = 0, Hot2HalfHeight = 0;

  // Takes the components from the curves and marks the drawing for rebuilding.
  void TakeCurves();
  // A drag of slider 0 (function 1) or 1 to device column x.
  void DragSlider(int32_t index, int32_t x);
  // The cursor over device pixel (x, y): the horizontal-resize cursor on a
  // slider's grip, else the default one.
  TCursor SliderCursor(int32_t x, int32_t y) const;

  void PrepareDraw() override {}
  void Draw() override;

 private:
  void Layout();
  void DrawFrame();
  void DrawCaptions();
  void DrawTicks(int32_t axis);
  void DrawCurve(const TFv& points, float xMin, float xMax, float yMin, float yMax, TColor color);
  void DrawSliders();
  void DrawSlider(int32_t index);
  void SetPen(TColor c, TPenStyle style);

  TColor frameColor_ = 0, curve1Color_ = 0, curve2Color_ = 0, sliderColor_ = 0;
  TCurveRuns runs1_, runs2_;
};
