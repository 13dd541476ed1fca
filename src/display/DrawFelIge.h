// The surface result drawings: surface internal forces, and through its
// subclasses surface stresses, surface support forces, reinforcement and crack
// widths, drawn over the model as iso-lines, colour bands or reliefs with
// value labels. Each class differs only in its set-up: styles, filters and the
// results it asks the view to load.
#pragma once

#include <array>
#include <cstdint>

#include "display/ResultDrawing.h"

class TDrawFelIge : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  uint8_t DistributionFilter = 0;
  uint8_t NoLabelFilter = 0;
  uint8_t ParameterFilter = 0;
  uint8_t CrackDirections = 0;
  uint8_t PrincipalDirections = 0;
  uint8_t SupportFilter = 0;
  int32_t LabelStyle = 56;
  int32_t FillStyle = 55;

  void PrepareDraw() override;
  // Styles, markers and the results the view loads before drawing.
  void SetupResult() override;

  void DrawStructure() override;
  void DrawSurface(int32_t surface, bool withEdges, bool highlight) override;
  void DrawSurfaceFace() override;
  void DrawSurfaceCentre() override;
  bool AcceptMapBand(int32_t displayKind, int32_t colour) override;
  bool AcceptMapValue(double& value) override;

  // Whether the element gets results under the drawing's filters.
  bool PassesFilter(int32_t surface) const;
  // Sign of a layer's values in reliefs: reinforcement and crack components grow downwards.
  static bool IsReversedComponent(int32_t component, int32_t layer);

 protected:
  int32_t ShownComponent() const;
  int32_t ShownGroup() const;
  // Read through the drawing's view, so that the drawing also serves views that are not panels.
  int32_t ShownDisplayKind() const;
  int32_t Layers() const;
  // Asks the view for the results of a change bit (and the displaced shape when drawn on it).
  void RequestSurfaceResults(int32_t bit);
  // The shown component's unit into Unit.
  void TakeUnit();
  // The element's nine values of a layer as the maps take them; false without results.
  bool MapValues(int32_t layer, std::array<float, 9>& values) const;
  void DrawValueLabels();
  // The diagrams of the element's values raised off its edges (diagram, section and relief kinds).
  void DrawEdgeDiagrams();
  bool EdgeQualifies(int32_t line) const;
  // The reinforcement layer (1 to 4) whose design status drops diagram points; 0 for none.
  int32_t StatusLayer(int32_t layer) const;
};

class TDrawFelFesz : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  void SetupResult() override;
};

class TDrawFTamIge : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  void SetupResult() override;
};

class TDrawVasalas : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  void SetupResult() override;
};

class TDrawRepedes : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  void SetupResult() override;
};

// Registers drawing kinds 6 to 10.
void InstallSurfaceResultDrawings();
