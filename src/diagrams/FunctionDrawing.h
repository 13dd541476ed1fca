// One plot of a function diagram drawn into one viewport of a paint device:
// frame, value grid, zero line and value axis, title and footer, axis texts,
// reference and connection lines, the curves with their drop lines, and value
// labels at the curves' characteristic points, placed apart. The position
// marker is drawn apart from the plot in an inverting pen, so that it moves
// without a repaint. Long curves are drawn per pixel column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagrams/Functions.h"
#include "diagrams/LabelObj.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/types/GraphicsTypes.h"

class TMertekObj;

// Entries of the drawing colour table the plot uses.
// The view's background, as the model views have it (entry 2 is the colour
// of marked objects, far too strong to lie under a plot).
constexpr int32_t kFnColorBackground = 1;
constexpr int32_t kFnColorFrame = 62;  // frame and drop lines
constexpr int32_t kFnColorGrid = 63;
constexpr int32_t kFnColorZeroLine = 68;
constexpr int32_t kFnColorTitle = 87;  // title and footer
constexpr int32_t kFnColorReference = 108;
constexpr int32_t kFnColorConnection = 29;

class TFunctionDrawing : public TStdDrawing {
 public:
  TFunctionDrawing(TPaintDevice* device, TControl* owner);

  int32_t Viewport = 1;
  int32_t ViewWidthPixels = 0, ViewHeightPixels = 0;
  double WorldWidth = 0, WorldHeight = 0;
  double PlotLeft = 0, PlotRight = 0, PlotBottom = 0, PlotTop = 0;
  double PlotWidth = 0, PlotHeight = 0;
  double ZeroY = 0;
  float MaxPosition = 0, MaxValue = 0, MinPosition = 0, MinValue = 0;
  float ScaleX = 1, ScaleY = 1;  // world units per data unit
  const TFunctions* Functions = nullptr;  // not owned
  double Position = 0;
  int32_t MarkerTop = 0, MarkerBottom = 0, MarkerX = 0, MarkerMidY = 0;
  double PrevPosition = 0;
  TLabelObj Labels;
  bool ShowConnections = true;
  int32_t MarkerColor = 15;

  // Entry i of the drawing colour table for 1 <= i <= 112, else entry 68.
  static TColor ColorOf(int32_t i);

  void SetFunctions(const TFunctions* data) { Functions = data; }
  void TakeRangeFromData(bool byX, bool byY);
  // As TakeRangeFromData, the value range then symmetric about zero.
  void FitRange(bool byX, bool byY);
  void SetMaxValue(float y);
  void SetMinValue(float y);

  double MapX(double x) const { return (x - MinPosition) * ScaleX + PlotLeft; }
  double MapY(double y) const { return (y - MinValue) * ScaleY + PlotBottom; }
  double UnmapX(double worldX) const { return ScaleX == 0 ? 0 : (worldX - PlotLeft) / ScaleX + MinPosition; }
  double GetPlotLeft() const { return PlotLeft; }
  double GetPlotRight() const { return PlotRight; }
  // A segment between two points of the plot; the model's lines are drawn as in every drawing.
  void DrawLine(TPaintDevice* device, double x1, double y1, double x2, double y2);
  using TStdDrawing::DrawLine;
  // The position at device pixel x, within the drawn range.
  double PixelToPosition(int32_t pixelX);
  void DrawPositionMarker(TPaintDevice* device, bool eraseOld);

  void PrepareDraw() override {}
  void Draw() override;

  // The steps of Draw, in their order.
  void EnsureValueRange();
  void ComputeLayout();
  void DrawFrame();
  void DrawCurves();
  void CollectLabels();
  void ArrangeLabels();
  void DrawLabels();
  // kind 0 above the point, 8 below it.
  void AddLabel(TLabelRec& rec, int32_t kind, double x, double value);

 private:
  void SetPenColor(TColor c);
  void DrawCurve(int32_t func);
  void WriteTextLines(const std::string& text, double y);

  std::vector<TFunctionPoint> points_;  // of the curve being drawn
  std::vector<TPoint2D> world_, kept_;
  struct TDrop {
    int32_t Column;  // device pixel column
    int32_t Side;    // 1 above the zero line, 0 below
    uint32_t Point;
  };
  std::vector<TDrop> drops_;
  // Looked up by the label's text in place, without a copy.
  struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::pair<double, double>, TTextHash, std::equal_to<>> textSizes_;  // width, height
  // The plateau run of the label collection, kept across functions.
  int32_t runState_ = 0;
  double runQ_ = 0, runMax_ = 0, runMin_ = 0;
  bool runMoved_ = false;
};
