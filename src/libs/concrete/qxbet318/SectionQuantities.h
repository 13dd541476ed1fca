// The geometric and elastic quantities of a cross-section: stiffness-weighted
// area, centroid and second moments of the outline parts, the same for the
// transformed section in which the bars count with their modular ratio, and
// the area and first moment above the centroidal axis. One polygon routine
// underlies them; it also finds principal axes and the equal-area axis.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

namespace concrete {

// One polygon handed to the polygon routine.
struct VlakInvoer {
  int32_t count;
  const DrsnPunt* points;
  int32_t reversed;  // visit the points in reverse order (an opening of the outline's sense)
  double weight;
  double area;       // results, weighted
  double secondMomentX;  // ∫y²dA about y = 0
  double secondMomentY;  // ∫x²dA about x = 0
};

// Mode 2 and above cut along the horizontal (index 0) and the vertical
// (index 1) centroidal axis; mode 3 and above also find the equal-area axis.
struct VlakGrootheden {
  double area;
  double xc;
  double yc;
  double ixx;  // about the centroidal axes
  double iyy;
  double ixy;
  double angle;  // principal angle, degrees
  double i1;
  double i2;
  double width[2];
  double areaAbove[2];
  double areaBelow[2];
  double firstMomentAbove[2];
  double equalAreaAxis[2];
  double plasticModulus[2];
};

constexpr int32_t kVlakModeCut = 2;
constexpr int32_t kVlakModeEqualArea = 3;
constexpr int kEqualAreaPasses = 1001;

// 0, 1 when a polygon has fewer than 3 points, 2 when the area is below 1e-9
// in magnitude (the outputs then stay 0).
int32_t Bepaal_VlakGrootheden(VlakInvoer* polygons, int32_t count, int32_t mode, VlakGrootheden* out);

constexpr int32_t kDrsnMaxParts = 25;

}  // namespace concrete

// The section quantities of the record for a diagram type: 1, or 0 for 26
// parts or more, a part of fewer than 3 points, or a set (all parts, or the
// group-0 parts) of no area.
QXBET_EXPORT int32_t QXBET_Bepaal_Drsn_Grootheden(BetonDllTable* table, DrsnRecord* drsn, int32_t diagramType);

// Writes the sectional stiffness of the section (total area, first and
// second moment about its lowest level, the strain and curvature of a unit
// moment) to the library's diagnostic sink: 1, or 0 when the bar list cannot
// be built or the section has 26 parts or more. A singular matrix is
// reported, not divided by.
QXBET_EXPORT int32_t QXBET_Bepaal_Stijfheidsmatrix(BetonDllTable* table, DrsnRecord* drsn);
