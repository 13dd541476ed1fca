// What the surface kinds (membranes, plates) share: their element record
// with nodal thicknesses, status and reinforced-concrete flag, their load
// lines, the frame in the element's plane, the quadratic shape functions of
// the six-node triangle and the eight-node quadrilateral, mass and the
// element loads that reach the translations.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/Element.h"
#include "solver/GaussQuadrature.h"
#include "solver/SharedArray.h"

namespace solver {

struct TSurfaceData {
  double Thickness[9];
  int32_t Status;  // 1 plane stress, 2 plane strain, 3 plate, 4 plate without mass
  int32_t RC;      // > 0: modulus curves are moment-curvature curves
};

class TSurface : public TElement {
 public:
  TSurface() = default;
  void Create(TModel& model) override;
  void ReadElements() override;
  void ReadLoads() override;
  // Frame of element index in its plane and its nodes in that frame.
  void PrepareElement(int32_t index) override;
  // T6 or Q8 shape functions; the natural coordinates in entries 1 and 2.
  void Shape(TShapeRecord& out, double xi, double eta, double zeta) override;
  void DensityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* R) override;
  void LoadInterpolation(int32_t node, const TShapeRecord& S, double* L) override;
  void Gravity(int32_t index, const TShapeRecord& S, double* g) override;
  void PressureLoad(int32_t index, const TLoadRecord& rec, double (*d)[6]) override;
  // The saved state holds the forces only; the strains that belong to them
  // follow from the displacements of that state, so that a resumed run's
  // next increment adds only its own strain.
  void LoadState() override;

  // Density factor of element index (1, or 0 for a kind that has no mass there).
  virtual double MassFactor(int32_t) const { return 1.0; }

  // Thickness of element index at the point of a shape record.
  double ThicknessAt(int32_t index, const TShapeRecord& S) const;
  // Shares of the element's nodes of a concentrated load at local (x, y)
  // relative to N1; false when the nodes do not span the polynomial.
  bool PointShares(double x, double y, double* share) const;

  TSharedArray<TSurfaceData> SurfaceData;
  int32_t Current = 0;  // element prepared last

 protected:
  TSurface(const TSurface&) = default;  // worker copies
};

}  // namespace solver
