// The internal forces of trusses, beams and ribs: diagrams beside the
// elements, or the elements coloured by value; and the same drawing for the
// utilisation of steel members from the steel design.
#pragma once

#include <cstdint>

#include "display/LineDiagramDrawing.h"

class TDrawRudIge : public TLineDiagramDrawing {
 public:
  using TLineDiagramDrawing::TLineDiagramDrawing;

  // 1 in the steel utilisation drawing.
  uint8_t SteelDesign = 0;

  void SetupResult() override;
  void DrawTruss() override;
  void DrawBeam() override;
  void DrawRib() override;

  // The diagram of the current element for one layer, in world coordinates.
  int32_t GetDiagramPoints(int32_t entry, TLineDiagram& d);
  // Every layer's diagram of the current element (display kinds 1 and 4).
  void DrawDiagram();
  // The current element coloured by value (display kinds 2, 3 and 5).
  void DrawColoredLine(int32_t style);

 private:
  void DrawElement(int32_t kind);
  // The steel check groups: whether the component is in the first group, in the third.
  bool FirstSteelGroup(int32_t component) const;
  bool ThirdSteelGroup(int32_t component) const;
};

class TDrawAcelMeretezo : public TDrawRudIge {
 public:
  using TDrawRudIge::TDrawRudIge;
  void SetupResult() override;
};
