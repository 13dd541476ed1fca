// The strain plane in equilibrium with an axial force while one fibre is
// held at a prescribed strain: bar forces and concrete integrals summed over
// the section, the searched plane appended as a point of a moment-curvature
// diagram slot, optionally with the contribution of every bar and concrete
// zone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

extern "C" {

// One contribution to a diagram point: a bar (isBar 1) or the resultant of
// a concrete zone of an outline part.
struct MnkDetail {
  double level;  // bar height, or the extreme fibre of the part
  double count1;
  double count2;
  double diameter;
  int32_t barType;
  MateriaalRecord* material;
  double area2;
  double lastStress;  // stress at the last point of the steel diagram
  double initialStress;
  int32_t isBar;
  double strain;  // of the plane, initial strain left out
  double stress;  // bar: minus the initial stress
  double height;  // bar height, or the height of the resultant
  double force;
};

}  // extern "C"

namespace concrete {

constexpr size_t kMnkDetailSize = 112;
static_assert(sizeof(MnkDetail) == kMnkDetailSize);
static_assert(offsetof(MnkDetail, material) == 40);
static_assert(offsetof(MnkDetail, height) == 96);

constexpr int kSomH0MaxTrials = 125;
constexpr int kSomH0MaxRestarts = 10;
constexpr int kSomM0MaxTrials = 100;

}  // namespace concrete

// 1 with the point appended to slot diagramType, 0 when no plane is found
// (the slot's counted points unchanged).
QXBET_EXPORT int32_t somH0(BetonDllTable* table, DrsnRecord* drsn, double N, double Np, int32_t diagramType,
                           int32_t keepDetails, int32_t concreteIndex, int32_t steelIndex, const char* name,
                           int32_t code, double sigma1, double y1, double eps1, double y2, double eps2, double y3,
                           double eps3);

// The state at moment M between two diagram points A and B of the slot
// (their top and bottom strains), searched on the bottom strain with the
// slot's N and Np: 1 with the point left in the slot's array just past the
// counted ones, 0 when none is found.
QXBET_EXPORT int32_t somM0(BetonDllTable* table, DrsnRecord* drsn, double M, int32_t diagramType, double epsTopA,
                           double epsTopB, double epsBotA, double epsBotB);
