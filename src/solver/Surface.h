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

namespace solver {

struct TSurfaceData {
  double Thickness[9];
  int32_t Status;  // 1 plane stress, 2 plane strain, 3 plate, 4 plate without mass
  int32_t RC;      // > 0: modulus curves are moment-curvature curves
};

// Integration purposes of a kind's rules.
enum TSurfacePurpose : int32_t { spStress = 0, spStiffness = 1, spMass = 2, spLoad = 3 };

class TSurface : public TElement {
 public:
  void Create(TModel& model) override;
  void ReadElements() override;
  void ReadLoads() override;
  // Frame and local node coordinates of element index.
  void PrepareElement(int32_t index) override;
  void MassMatrix(int32_t index, bool lumped, TElementMatrix& M) override;
  void AssembleElementLoads(double* P) override;

  // The rule of a purpose for the kind's current part.
  virtual TGaussQuadrature Rule(int32_t purpose) const = 0;
  // Density factor of element index (1, or 0 for a kind that has no mass there).
  virtual double MassFactor(int32_t) const { return 1.0; }

  // T6 or Q8 shape functions and their natural derivatives at (xi, eta).
  void Shape(double xi, double eta);
  // Derivatives in local axes from the natural ones of the current element;
  // returns det J (0 or less for a degenerate element).
  double Jacobian(const double* dXi, const double* dEta, double* dX, double* dY) const;
  // Thickness at the point of the current shape functions.
  double ThicknessAt(int32_t index) const;
  // Shares of the element's nodes of a concentrated load at local (x, y)
  // relative to N1; false when the nodes do not span the polynomial.
  bool PointShares(double x, double y, double* share) const;
  // Values at the nodes from values at the points of a rule (per point,
  // values in a row of count): the Lagrange functions through the points.
  void ExtrapolateToNodes(const TGaussQuadrature& rule, const double* pointValues, int32_t count,
                          int32_t first, int32_t stride, double* nodeValues) const;

  std::vector<TSurfaceData> SurfaceData;
  int32_t Current = 0;  // element prepared last
  double XL[9] = {}, YL[9] = {};  // local node coordinates of that element
  double N[9] = {}, DXi[9] = {}, DEta[9] = {};
};

}  // namespace solver
