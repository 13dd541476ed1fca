// The drawings of the export: the active view as a DXF file, and the
// required surface reinforcement as a layered DXF drawing of its four
// components (result areas, value labels and colour legend of each on layers
// of their own, with the bars, the background drawings and the architectural
// wireframe). Each file is written whole or not at all; the view shows
// afterwards what it showed before, also when the drawing fails.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/DrawFelIge.h"
#include "foundation/geometry/VectorGeom.h"

class TModellViewDesktop;
class TProjector;
class TViewPanel;

// Texts of the drawing exports.
constexpr int32_t kTextReinforcementDrawing = 4755;
constexpr int32_t kTextViewDrawing = 2911;
constexpr int32_t kTextDrawingExportTitle = 3705;
constexpr int32_t kTextDrawingNotWritten = 12801;

// The window of the view the drawing shows, in the view's plane, and the
// point that carries the view origin to the drawing plane.
struct TExportWindow {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  TVector3 Target{}, Eye{};
};
TExportWindow ExportWindowOf(const TProjector& projector);

// The active view's drawing as a DXF file of release 2000 or 12, its
// coordinates in the unit of length given (1 mm .. 7 yd). Throws
// std::system_error when the file cannot be written; the file that was there
// stays then.
void ExportViewToDXF(TModellViewDesktop& desktop, const std::string& fileName, int32_t lengthUnit,
                     bool release2000);

// The plane of the reinforcement drawing from the box of the reinforced
// surfaces: the flattest axis (x before y before z on equal extents) is left
// out; the legends start 2.0 right of the box's largest first coordinate, at
// its largest second one.
struct TReinforcementPlane {
  int32_t PlaneCoord1 = 2, PlaneCoord2 = 3;
  double LegendX = 2, LegendY = 0;
};
TReinforcementPlane ReinforcementPlaneOf(const TVector3& boxMin, const TVector3& boxMax);
// The box of the corner nodes of the shown elements whose kind the design
// code designs; all zeros without one.
void ReinforcedSurfaceBox(const TViewPanel& view, TVector3& boxMin, TVector3& boxMax);

// The layers of the reinforcement drawing in the order they are made, by the
// document text of the name.
constexpr std::array<int32_t, 19> kReinforcementLayerTexts = {945,  943,  936,  1012, 1013, 974,  993,
                                                              1017, 1018, 1019, 1020, 1021, 1022, 1023,
                                                              1024, 1025, 1026, 1027, 1028};

// The reinforcement drawing of one component per pass on the layers of the
// export: bars, background and wireframe in the first pass only, then every
// shown (or selected) surface element with its result and one label at its
// largest value, then the colour legend beside the surfaces.
class TDrawVBIExport : public TDrawVasalas {
 public:
  TDrawVBIExport(TPaintDevice* device, TViewPanel* view) : TDrawVasalas(device, view) {}

  bool SelectedOnly = false;
  bool FirstPass = false;
  int32_t ResultLayer = 0, ValueLayer = 0, LegendLayer = 0;
  int32_t BackgroundLayer = 0, ArchitectureLayer = 0;
  int32_t RibLayer = 0, BeamLayer = 0, TrussLayer = 0, EdgeLineLayer = 0, FlaggedLineLayer = 0;
  double LegendX = 0, LegendY = 0;
  int32_t PlaneCoord1 = 1, PlaneCoord2 = 2;

  void Draw() override;
  void SetupResult() override;
  void DrawValueLabels() override;

 private:
  void DrawLineElements();
  void DrawLegendOfPass();
};

// The reinforcement drawing of the active view as a DXF file of release 12
// (drawing mode 0 and 1 write the same drawing). Throws std::system_error
// when the file cannot be written and std::runtime_error when a drawing pass
// fails; the file that was there stays then.
void ExportReinforcementDrawing(TModellViewDesktop& desktop, const std::string& fileName, int32_t lengthUnit,
                                uint8_t drawingMode, bool selectedOnly);
