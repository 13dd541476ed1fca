// The position sliders of the nonlinear function diagram without their
// drawing: where a slider may go, where a drag puts it, and the curve's
// values where the slider crosses it (one readout per crossing, exact when
// the slider stands on or within two world units of a computed point).
// The curve is split once into runs of monotone x, so that a slider drag
// finds its crossings by binary search in each run rather than by walking
// every point.
#pragma once

#include <cstdint>
#include <vector>

#include "diagrams/NonlinearCurves.h"

struct TNlReadout {
  float Y;
  uint8_t Exact;  // 1: the value of a point; 0: interpolated
};
using TYs = std::vector<TNlReadout>;

// The x axis a slider stands on: the frame's ends in world units and the
// function's x range.
struct TSliderAxis {
  int32_t FrameLeft = 0, FrameRight = 0;
  float XMin = 0, XMax = 0;
};

// The runs of pairs of neighbouring points whose x does not turn back.
class TCurveRuns {
 public:
  void Build(const TFv& points);
  struct TRun {
    int32_t First, Last;  // points; the run's pairs are (First, First+1) .. (Last-1, Last)
    bool Rising;          // x never falls along the run (else never rises)
    float Lo, Hi;         // x extent
  };
  const std::vector<TRun>& Runs() const { return runs_; }

 private:
  std::vector<TRun> runs_;
};

// The slider's limits: the smallest and the largest of the axis range and
// of every point's x.
void SliderLimits(const TFv& points, float xMin, float xMax, float& dataMin, float& dataMax);
// Whether the slider can stand on the axis at all: its data reach inside
// the axis range.
bool SliderFitsAxis(float dataMin, float dataMax, float xMin, float xMax);
// The slider's value for a drag to device column x, held within the limits.
float SliderDragValue(int32_t x, int32_t pixelLeft, int32_t pixelRight, float xMin, float xMax, float dataMin,
                      float dataMax);
// The readouts of slider value s on the curve, in the order of the pairs of
// points it crosses. runs must have been built from points.
void SliderReadouts(const TFv& points, const TCurveRuns& runs, const TSliderAxis& axis, float s, TYs& out);
