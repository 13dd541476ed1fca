// The moment-rotation diagram of a joint run: every calculated case's curve
// from the origin through its points and on as a plateau to 99/70 of its
// last rotation, labelled with its node and case; the weakest case marked by
// dotted lines to the axes; the axes with arrow heads, ten ticks and their
// values, and the titles. x is the rotation times the diagram ratio, y the
// moment in kNm. Drawn on a canvas of a few calls, so that it builds and
// tests without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/steel/JointCalculationRun.h"
#include "design/steel/JointList.h"
#include "foundation/geometry/VectorGeom.h"

namespace joint {

class TDiagramCanvas {
 public:
  virtual ~TDiagramCanvas() = default;
  // Pen colour by the drawing colour table's entry, dotted or solid; the
  // font takes it too when asked.
  virtual void SetPen(int32_t colourEntry, bool dotted, bool font) = 0;
  virtual void Polyline(int32_t n, const TVector2* pts) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) { const TVector2 p[2] = {{x1, y1}, {x2, y2}}; Polyline(2, p); }
  // An arrow head at tip, pointing from tail.
  virtual void ArrowHead(const TVector2& tail, const TVector2& tip) = 0;
  // Plain text at (x, y), turned by angle degrees; markup: the "_" and "\"
  // codes of the markup routine.
  virtual void Text(const std::string& text, double x, double y, double angle, bool markup) = 0;
  virtual double TextWidth(const std::string& text) = 0;
  virtual double TextHeight(const std::string& text) = 0;
};

// Colour table entries of the curves, the axes and the weakest-case marker.
constexpr int32_t kDiagramCurveColour = 68, kDiagramAxesColour = 80, kDiagramWeakestColour = 62;
// The plateau runs on to this multiple of the last rotation.
constexpr double kDiagramPlateau = 99.0 / 70.0;

struct TJointDiagramInput {
  const std::vector<TKijelolesRec>* Joints = nullptr;
  const TJointResults* Results = nullptr;
  std::vector<std::string> CaseNames;
  TJointDiagramState Diagram;
  bool ResultsValid = false;
  std::function<bool(int32_t joint, int32_t caseIndex)> Admissible;
};

// The curve of a case in diagram coordinates: the origin, each point, the
// plateau's end.
std::vector<TVector2> JointCurve(const TOutputFileData& r, double diagramRatio);
// The label of a curve or of the weakest case: node and case name.
std::string JointCurveLabel(int32_t node, const std::string& caseName);

// Curves and their labels, the weakest-case marker and the axes; nothing
// without valid results.
void DrawJointDiagram(const TJointDiagramInput& in, TDiagramCanvas& canvas);
void DrawJointDiagramAxes(const TJointDiagramState& d, TDiagramCanvas& canvas);
void DrawJointWeakestMarker(const TJointDiagramInput& in, TDiagramCanvas& canvas);

// The picture's size in pixels: the panel's picture scaled to fit a page
// area of 190 mm by 277 mm at the canvas's resolution.
void JointMetafileSize(int32_t panelWidth, int32_t panelHeight, int32_t dpiX, int32_t dpiY, int32_t& width,
                       int32_t& height);

}  // namespace joint
