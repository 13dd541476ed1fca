// The quick wireframe picture of a model that the open dialog, the model
// library and the three-view window show without a view of the desktop: the
// parameters the caller fills, and the state the caller keeps between
// building the extents and drawing. Drawn here, beside the drawings, so that
// the model database itself needs no canvas.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TKorvDataBase;
class TSwapBool;

struct TPreviewParams {
  int32_t Margin = 0;  // pixels on every side; its absolute value counts
  TColor LineColor = 0;
  TColor SecondColor = 0;  // the lines on the second canvas
  TRect Rect;              // the drawing area of the canvas
  // Computed by the database.
  double Scale = 0;  // pixels per model unit
  int32_t Height = 0, Width = 0;
  bool AxisFlags[3] = {};  // extent along x, y, z above 1e-6
  int32_t AxisCount = 0;   // letters of the view name; 3 is the perspective
  TVector3 Min{1, 1, 1}, Max{0, 0, 0};  // min.x > max.x: nothing counted
  double LargestExtent = 0;
  int32_t HorizontalAxis = 0, VerticalAxis = 0;  // 1 x, 2 y, 3 z, 0 none
  int32_t XOffset = 0, YOffset = 0;
  // Given by the caller.
  const TSwapBool* NodeFlags = nullptr;  // the nodes that count (with NodeFilter)
  const TSwapBool* LineFlags = nullptr;  // the lines of the two-canvas drawing; none: all
  float Angles[3] = {};  // degrees about x, y, z: the two-canvas perspective
  float EyeDistance = 0;  // eye offset along -y: the two-canvas perspective
  uint8_t NodeFilter = 0;  // 1: only flagged nodes count for the extents
  uint8_t Background = 0;
  uint8_t Architecture = 0;
  uint8_t Lines = 0;
  const TSwapBool* LayerFlags = nullptr;  // shown background layers, when it has one per layer
};

struct TPreviewState {
  TPreviewParams Params;
  std::string RequestedView;
  std::string AutomaticView;  // "X", "Y", "Z" of the axes with extent, in order
  TVector3 Eye{};
  TMatrix3 Rotation{};
};

// Takes the parameters and finds the extents of what the preview shows and
// the automatic view name.
void BuildPreview(TKorvDataBase& db, TPreviewState& state, const TPreviewParams& params);
// The picture in view ("XY", "XZ", "YZ", "X", "Y", "Z", "XYZ"; empty: the
// automatic name) fitted to the rectangle of the parameters.
void DrawPreview(TKorvDataBase& db, TPreviewState& state, TCanvas& canvas, const std::string& view,
                 const TPreviewParams& params);
// The picture on two canvases from the last BuildPreview, the second in
// lighter colours; axis views share the scale of the three orthogonal views.
void DrawPreview2(TKorvDataBase& db, TPreviewState& state, TCanvas& first, TCanvas& second, const std::string& view);
