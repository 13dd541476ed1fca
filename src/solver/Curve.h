// The curves of the solver model: stress-strain, force-displacement and
// control laws, read from the CURVE block and evaluated as values, secants
// and tangents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace solver {

class TModel;

struct TCurvePoint {
  double x;
  double y;
};

class TPriCurve {
 public:
  TPriCurve() = default;
  explicit TPriCurve(TModel& model);  // reads one curve

  uint8_t CurveType = 0;  // 0 points, 1 power, 2 exponential, 3 Richard
  int32_t PointCount = 0;
  double Parameters[4] = {};
  std::vector<TCurvePoint> Points;  // in input order
};

class TCurve {
 public:
  explicit TCurve(TModel& model);  // reads the CURVE block

  // Curve number k (1-based).
  const TPriCurve& Item(int32_t k) const { return *Items[size_t(k - 1)]; }

  TModel& Model;
  int32_t Count = 0;
  std::vector<std::unique_ptr<TPriCurve>> Items;
};

// Kind 1 value, 2 secant, 3 tangent, 4 the end of the first segment,
// 5 hardening modulus; other kinds and function curves give 0.
double CurveValue(const TPriCurve& curve, uint8_t kind, double x);

}  // namespace solver
