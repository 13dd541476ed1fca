// What the column window's panels decide without the toolkit: the pending
// change kinds, the display modes, the per-mode scales of a result panel, the
// world extents a panel shows in each mode and the scene box of the 3-D
// surface. The panels in ui/ keep these and act on them; the tests drive
// them alone.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "foundation/geometry/VectorGeom.h"

// Change kinds of a panel's pending set.
enum : int32_t {
  kVBOChangeRedraw = 0,          // the drawing must be drawn again onto the device
  kVBOChangeRepaint = 2,         // the window must be shown again
  kVBOChangeExtents = 39,        // the section box must be computed again
  kVBOChangePickPolygons = 40,   // the outline polygons must be built again
  kVBOChangePickIfFiner = 41     // built again only when the device resolution became finer
};
using TVBOChanges = std::bitset<48>;
TVBOChanges VBOChanges(std::initializer_list<int32_t> kinds);

// Display modes of the column panels.
enum : uint8_t {
  kVBOModeSection = 0,       // the cross-section with its bars
  kVBOModeSurface = 1,       // the N-My-Mz interaction surface in 3-D
  kVBOModeNMy = 2,           // N-My interaction curves
  kVBOModeNMz = 3,           // N-Mz interaction curves
  kVBOModeMyMz = 4,          // the My-Mz curve of one axial-force level
  kVBOModeEccentricity = 5   // limit-eccentricity curves over the cross-section
};
constexpr int32_t kVBOModeCount = 6;
// Program texts of the mode names, mode 0 first.
constexpr int32_t kVBOModeNameText = 4393;

// Moments are drawn this many times larger than N in the 3-D scene and in
// the N-My and N-Mz diagrams.
constexpr double kVBOMomentFactor = 10.0;
// The scale boxes: 0 to 50 in steps of 0.5.
constexpr double kVBOScaleMin = 0.0, kVBOScaleMax = 50.0, kVBOScaleStep = 0.5;

// Whether a mode uses the H and V scales (the 3-D surface and the three diagrams).
bool VBOModeHasScales(int32_t mode);
// The GDI drawing shows the section with its outline in these modes.
inline bool VBOModeShowsSection(int32_t mode) { return mode == kVBOModeSection || mode == kVBOModeEccentricity; }

// The horizontal and vertical scales of a result panel, one pair per mode.
struct TVBOScales {
  std::array<double, kVBOModeCount> H{1, 1, 1, 1, 1, 1};
  std::array<double, kVBOModeCount> V{1, 1, 1, 1, 1, 1};
  void Reset();
  // Outside 0..5 a get gives 1 and a set does nothing; a value is held in
  // the boxes' range (NaN gives the range's lower end).
  double GetH(int32_t mode) const;
  double GetV(int32_t mode) const;
  void SetH(int32_t mode, double value);
  void SetV(int32_t mode, double value);
};

// A world window: x to the right, y upwards.
struct TVBOExtents {
  double XMin = -1, YMin = -1, XMax = 1, YMax = 1;
  bool operator==(const TVBOExtents&) const = default;
};

// The interaction surface's ranges (N in N, moments in Nm).
struct TVBORanges {
  double NMin = 0, NMax = 0, MyMin = 0, MyMax = 0, MzMin = 0, MzMax = 0;
};

// Margins of the section view: the fraction of the extent in mode 0 and on
// the input page, and in mode 5; below kVBOTinySection in both directions
// the fraction itself is the margin in metres.
constexpr double kVBOSectionMargin = 0.075, kVBOEccentricityMargin = 0.25, kVBOTinySection = 0.01;
// The window of a section view without a cross-section.
constexpr TVBOExtents kVBOEmptySectionExtents{-0.2, -0.2, 1.6, 0.8};

// The window of the section views: box is min y, min z, max y, max z of the
// working cross-section.
TVBOExtents VBOSectionExtents(bool hasGeometry, const double box[4], double margin);
// The window of a result panel in modes 2 to 4, framing the diagram as the
// interaction diagrams draw it: modes 2 and 3 with -h N across (compression
// to the right) and 10 v M upwards, mode 4 with h Mz across and v My upwards;
// each side moved out by 0.075 of its extent. Other modes keep the start
// window -1..1.
TVBOExtents VBODiagramExtents(int32_t mode, const TVBORanges& r, double h, double v);
// The 3-D scene box of the surface with the panel's scales of mode 1:
// (10 H Mz, 10 H My, -V N) at both ends.
void VBOSceneBox(const TVBORanges& r, double h1, double v1, TVector3& min, TVector3& max);

// Whether the section grid is drawn: switched on and at least one step no
// shorter than 3 pixels (px3, pz3: the world length of 3 pixels along each axis).
bool VBOGridDrawn(bool gridOn, double yStep, double zStep, double px3, double pz3);

