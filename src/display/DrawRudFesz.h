// The stresses of trusses, beams and ribs: diagrams beside the elements, or
// the elements coloured by value.
#pragma once

#include <cstdint>

#include "display/LineDiagramDrawing.h"

class TDrawRudFesz : public TLineDiagramDrawing {
 public:
  using TLineDiagramDrawing::TLineDiagramDrawing;

  void SetupResult() override;
  void DrawTruss() override;
  void DrawBeam() override;
  void DrawRib() override;

  int32_t GetDiagramPoints(int32_t entry, TLineDiagram& d);
  void DrawDiagram();
  void DrawColoredLine(int32_t style);

 private:
  void DrawElement(int32_t kind);
};
