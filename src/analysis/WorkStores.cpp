/*
 * Gives each work store its record size on construction, so the solver's hooks can write at once;
 * the entity counts keep their zero initialisers here.
 */
#include "analysis/WorkStores.h"

namespace {
// Displacements and forces grow with cases times elements: larger pages.
constexpr int32_t kLargePage = 4096;
}  // namespace

TCalcWorkStores::TCalcWorkStores() {
  NodeDisplacements.CreatePaged(kDisplacementBytes, kLargePage);
  LineMiddleDisplacements.CreatePaged(kDisplacementBytes, kLargePage);
  SurfaceCentreDisplacements.CreatePaged(kDisplacementBytes, kLargePage);
  BeamForces.CreatePaged(kBeamForceBytes, kLargePage);
  // One single per truss and case, the axial layout being a lone value.
  TrussForces.Create(int32_t(sizeof(float)));
  RibForces.Create(kRibForceBytes);
  BeamBedForces.CreatePaged(kBeamBedBytes, kLargePage);
  RibBedForces.CreatePaged(kRibBedBytes, kLargePage);
  SurfaceBedForces.CreatePaged(kSurfaceBedBytes, kLargePage);
  SurfaceForces.CreatePaged(kSurfaceForceBytes, kLargePage);
  SurfaceModuli.Create(kSurfaceModulusBytes);
  SpringForces.Create(kSpringForceBytes);
  GapForces.Create(int32_t(sizeof(float)));
  // Entries differ in length, one record or three for an edge, which fixed-size records could not
  // hold.
  SupportForces.CreateSimple(5, kSupportForceBytes);
  Equilibrium.Create(kEquilibriumBytes);
  Increments.Create(kIncrementBytes);
  VibrationModes.Create(kVibrationModeBytes);
  BucklingModes.Create(kBucklingModeBytes);
  NodalMasses.Create(kNodalMassBytes);
}
