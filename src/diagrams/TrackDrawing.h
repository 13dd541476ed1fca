// The track of a function diagram: a schematic of the chain of elements the
// functions run along (nodes, element numbers, total length), spanning the
// same width as a reference plot, with a position marker drawn in an
// inverting pen so that it moves with the plots' markers without a repaint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

class TFunctionDrawing;
class TMertekObj;

// Entries of the drawing colour table the track uses.
constexpr int32_t kTrackColorLine = 24;
constexpr int32_t kTrackColorText = 87;

class TTrackDrawing : public TStdDrawing {
 public:
  TTrackDrawing(TPaintDevice* device, TControl* owner);

  int32_t Viewport = 1;
  std::vector<int32_t> Nodes;
  std::vector<int32_t> Elements;
  std::vector<double> Lengths;
  int32_t ViewWidthPixels = 0, ViewHeightPixels = 0;
  double WorldWidth = 0, WorldHeight = 0;
  double TrackLeft = 0, TrackRight = 0, TrackY = 0;
  double TotalLength = 0;
  double Scale = 0;  // world units per unit of length along the track
  std::string Title;
  const TFunctionDrawing* Reference = nullptr;  // not owned
  double Position = 0;
  std::string ValueFormat;  // of the total length, "%s" standing for it
  bool ShowValue = false;   // write the position by the marker (printed output)
  int32_t EditLeft = 0, EditTop = 0, EditWidth = 100;
  int32_t MarkerPixelHeight = 60;
  int32_t MarkerX = 0, MarkerY = 0, MarkerTop = 0, MarkerBottom = 0;
  double PrevPosition = 0;
  int32_t MarkerColor = 15;
  // Formats lengths and positions; the model's length quantity when not set.
  const TMertekObj* LengthUnit = nullptr;

  // A segment given from its far end is joined by its start node.
  void AddSegment(int32_t element, int32_t startNode, double length, int32_t endNode);
  void SetReference(const TFunctionDrawing* drawing);
  double MapPosition(double s) const { return Scale * s + TrackLeft; }
  double UnmapPosition(double x) const { return Scale == 0 ? 0 : (x - TrackLeft) / Scale; }
  // The position at device pixel x, within 0 .. TotalLength.
  double PixelToPosition(int32_t pixelX);
  void DrawPositionMarker(TPaintDevice* device, bool eraseOld);
  void ComputeLayout();

  void PrepareDraw() override {}
  void Draw() override;

 private:
  const TMertekObj* Unit() const;
  std::string LengthText(double s) const;
  void NodeTick(double x);
};
