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
  // The diagrams of the element's values along the shown section planes that cut it.
  void DrawSurfaceSectionResult(int32_t surface) override;
  // The points of a cut of a section plane through an element in a result layer: the base
  // points on the element, the same raised off it by their values along its local z, the values
  // and their label flags. Returns the point count 0, 2 or 3.
  int32_t GetSectionPoints(int32_t plane, int64_t cut, int32_t position, int32_t layer, std::array<uint8_t, 3>& flags,
                           std::array<float, 3>& values, std::array<TVector3, 3>& base,
                           std::array<TVector3, 3>& raised) const;
  bool AcceptMapBand(int32_t displayKind, int32_t colour) override;
  bool AcceptMapValue(double& value) override;

  // The first and second principal value and the first's angle in degrees at the centre of the current
  // element, of the first shown entry; false without a record or with a value that is not finite.
  virtual bool GetPrincipalValues(float& first, float& second, float& angle) const;
  // The principal directions at the current element's centre: one segment per principal value in the
  // element's plane, longer for a larger value and coloured by its band; a compressive value gets a
  // double line beside its segment.
  void DrawPrincipalDirections();
  // The two lines beside the segment a-b, 3 pixels to each side along `across` (a unit vector of the
  // element's plane), in the current pen.
  void DrawCompressionMark(const TVector3& a, const TVector3& b, const TVector3& across);
  // The crack directions at the current element's centre: a dotted segment along each direction whose
  // crack width is positive, longer for a wider crack.
  void DrawCrackDirections();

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
  // The value labels of the current element (its result points in WorldPts
  // and ScreenPts); a drawing that writes its own labels replaces them.
  virtual void DrawValueLabels();
  // The diagrams of the element's values raised off its edges (diagram, section and relief kinds).
  void DrawEdgeDiagrams();
  bool EdgeQualifies(int32_t line) const;
  // The design membrane force or moment pair of components 33 to 36 at the point of largest magnitude.
  void DrawDesignPairLabels();
  // The principal values and angle, or the wider crack's widths and angle, as three labels at the centre.
  void DrawCentreTriple(const std::array<double, 3>& values, const std::array<const TMertekObj*, 3>& units);
  void DrawCrackLabels();
  // The larger magnitude of the shown component's model range, at least 1e-8.
  double ComponentMagnitude() const;
  // A segment through the current element's centre along `along`, `pixels` (times the symbol scale)
  // to each side, in the current pen; its ends go to a and b.
  void DrawCentreSegment(const TVector3& along, double pixels, TVector3& a, TVector3& b);
  // A world segment on either kind of device.
  void WorldLine(const TVector3& a, const TVector3& b);
  // The reinforcement layer (1 to 4) whose design status drops diagram points; 0 for none.
  int32_t StatusLayer(int32_t layer) const;
};

class TDrawFelFesz : public TDrawFelIge {
 public:
  using TDrawFelIge::TDrawFelIge;
  void SetupResult() override;
  // The principal stresses of the shown component's face.
  bool GetPrincipalValues(float& first, float& second, float& angle) const override;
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
