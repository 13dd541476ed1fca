// Gauss points and weights of the element integrations: triangle rules in
// area coordinates and tensor products of 1- to 5-point Gauss-Legendre rules.
#pragma once

#include <cstdint>

namespace solver {

class TGaussQuadrature {
 public:
  static constexpr int32_t kMaxPoints = 27;

  // Kind 2 is the triangle (rule chosen by n3); kinds 0 and 1 lines, 3 the
  // quadrilateral, 5 the brick. More than 27 points are refused (no points).
  TGaussQuadrature(uint8_t kind, int32_t n1, int32_t n2, int32_t n3);

  uint8_t Kind = 0;
  int32_t PointCount = 0;
  // Point p (1-based) at index p; index 0 unused.
  double Xi[kMaxPoints + 1] = {};
  double Eta[kMaxPoints + 1] = {};
  double Zeta[kMaxPoints + 1] = {};
  double Weight[kMaxPoints + 1] = {};
};

}  // namespace solver
