/*
 * Finds the strain state of a section under N and M and reads the stress and strain of one bar
 * from it. QXBET_Bepaal_Optredende_Rekken gets the diagram for N, brackets M in an interval and
 * solves the state there; the result sits behind the diagram's points, and cachedMoment tells
 * which moment it belongs to. QXBET_Bepaal_Optredende_Staalspanning asks for that state first and
 * then searches its details.
 */
#include "libs/concrete/qxbet318/ActingStrains.h"

#include <cmath>

#include "libs/concrete/qxbet318/DiagramReading.h"
#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxbet318/MomentCurvature.h"

namespace concrete {

namespace {

constexpr double kActingForceChange = 0.5;
constexpr double kActingMatch = 1e-6;
constexpr int32_t kActingDetailLevel = 5;

}  // namespace

}  // namespace concrete

using namespace concrete;

int32_t QXBET_Bepaal_Optredende_Rekken(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                       int32_t diagramType, MnkPunt* out, int32_t* err) {
  *err = 0;
  if (!drsn || !out || diagramType < 0 || diagramType >= kDrsnDiagramSlots || !std::isfinite(M)) return 0;
  MnkDiagram& slot = drsn->diagrams[diagramType];
  // Decided before the diagram call below, which can change the slot's count and force.
  bool recompute = slot.count == 0 || std::fabs(slot.normalForce - N) > kActingForceChange;
  if (!QXBET_Bepaal_MnkDiagram(table, drsn, N, diagramType, 0, kActingDetailLevel, 1)) return 0;
  // With height 200 a moment within 100 of the cached one reuses its state. cachedMoment then
  // stays as it was, so small steps cannot add up unnoticed.
  if (std::fabs(slot.cachedMoment - M) > drsn->height / 2.0) recompute = true;
  if (recompute) {
    double ta, ba, tb, bb;
    if (Zoek_MnkInterval(drsn, M, diagramType, &ta, &ba, &tb, &bb) != 0) {
      *err = kActingOutsideDiagram;
      return 1;
    }
    if (!somM0(table, drsn, M, diagramType, ta, tb, ba, bb)) {
      // The slot holds no valid state after a failed solve, so the old moment must not remain.
      slot.cachedMoment = kMnkNoMoment;
      *err = kActingNotComputed;
      return 1;
    }
    slot.cachedMoment = M;
  }
  *out = slot.points[slot.count];
  return 1;
}

int32_t QXBET_Bepaal_Optredende_Staalspanning(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                              int32_t diagramType, double y, double diameter, MateriaalRecord* steel,
                                              double* stress, double* strain, int32_t* err) {
  *stress = 0.0;
  *strain = 0.0;
  MnkPunt state{};
  if (!QXBET_Bepaal_Optredende_Rekken(table, drsn, N, M, diagramType, &state, err)) return 0;
  if (*err != 0) return 1;
  // The copied point shares its details with the diagram slot, so they are not freed here.
  const MnkDetail* details = static_cast<const MnkDetail*>(state.details);
  for (int32_t i = 0; details && i < state.detailCount; ++i) {
    const MnkDetail& entry = details[i];
    if (entry.isBar != 1 || entry.material != steel || !(std::fabs(entry.level - y) < kActingMatch) ||
        !(std::fabs(entry.diameter - diameter) < kActingMatch))
      continue;
    int32_t steelIndex = 0, concreteIndex = 0;
    Bepaal_SE_diagrammen(table, diagramType, &steelIndex, &concreteIndex);
    const SeDiagram* d = MaterialDiagram(steel, steelIndex);
    if (!d) return 0;
    double initialStrain = 0.0;
    // The bar's own strain excludes its initial stress, so the strain belonging to that stress is
    // read from the steel's diagram and added.
    Rek_Bij_Spanning(d, entry.initialStress, &initialStrain);
    *stress = entry.initialStress + entry.stress;
    *strain = entry.strain + initialStrain;
    return 1;
  }
  return 0;
}
