// What the result drawings of line elements share (bar forces, bar stresses,
// spring and gap forces): the set-up that asks the view for its results and
// keeps the component's unit, the run of the current line in a result layer,
// and the stroke of a diagram from the element's first node through its
// points to its second node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/ResultDrawing.h"
#include "foundation/geometry/VectorGeom.h"

class TDrawingResults;

// The most points a bar diagram takes of a run, and a spring or gap diagram.
constexpr size_t kBarDiagramPoints = 159;
constexpr size_t kSpringDiagramPoints = 79;

// One layer's diagram of the current line: world points, the run's (position, value) pairs and
// its two end-label flags.
struct TLineDiagram {
  std::vector<TVector3> Points;
  std::vector<float> Ordinates;
  bool FirstLabel = false, LastLabel = false;
  int32_t Count() const { return int32_t(Points.size()); }
};

class TLineDiagramDrawing : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  // The view's colour scale and scale factors; null while it shows no result.
  const TDrawingResults* Results() const;
  int32_t Component() const;
  // The counts of the design code's three groups of steel checks; false without a steel design.
  bool SteelCheckGroups(std::array<int32_t, 3>& counts) const;

 protected:
  // The first line from the first node, the diagram's polyline, the last line to the second node.
  void StrokeDiagram(const std::vector<TVector3>& points);
  // The model drawing's own truss, beam or rib (a line kind).
  void DrawModelElement(int32_t kind);
  // The model's own element unless colour bands stand for it (outside the highlight pass and a
  // selection); true when its result is drawn too: not in the highlight pass, and only with the
  // geometry or, by switch 32, with the labels.
  bool DrawElementUnderResult(int32_t kind);
  // One layer's diagram in a solid pen, with its extreme labels in the label
  // style when labels are shown on a plane view.
  void DrawLayerDiagram(const TLineDiagram& d, int32_t labelStyle);
  // The current element in the band colours of its first layer's values (on its displaced shape
  // when the view shows one), 2 pixels wide; then its value labels when asked.
  void DrawBandedElement(int32_t style, bool oneBand, int32_t labelStyle, size_t limit);
  // The element's run of a layer, at most `limit` points.
  int32_t ReadRun(int32_t layer, size_t limit, TLineDiagram& d) const;
};
