// The forces of spring and gap elements: a diagram beside the element in the
// diagram display kind, else the element's symbol drawn thick in the colour of
// its value.
#pragma once

#include <cstdint>

#include "display/LineDiagramDrawing.h"

class TDrawKntkRugoIge : public TLineDiagramDrawing {
 public:
  using TLineDiagramDrawing::TLineDiagramDrawing;

  int32_t GetDiagramPoints(int32_t entry, TLineDiagram& d);
  void DrawDiagram(int32_t style, int32_t labelStyle);

 protected:
  // The element operation of a spring (line kind 3) or a gap (4).
  void DrawElement(int32_t kind);
};

class TDrawRugoIge : public TDrawKntkRugoIge {
 public:
  using TDrawKntkRugoIge::TDrawKntkRugoIge;
  void SetupResult() override;
  void DrawSpring() override;
};

class TDrawKontaktIge : public TDrawKntkRugoIge {
 public:
  using TDrawKntkRugoIge::TDrawKntkRugoIge;
  void SetupResult() override;
  void DrawGap() override;
};
