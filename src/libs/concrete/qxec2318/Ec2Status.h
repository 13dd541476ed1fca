// Statuses that the Eurocode 2 clause functions write, and the checks of
// their inputs. A function that fails returns 0 (or 0.0) with its outputs
// zeroed; a verdict of a check that ran comes back as a status beside a
// result of 1.
#pragma once

#include <cmath>
#include <cstdint>

namespace ec2 {

inline constexpr int32_t kStatusOk = 0;
// The section cannot carry the action within the rule (tension steel only
// beyond the ductility limit, a compression zone deeper than the section).
inline constexpr int32_t kStatusNoSolution = 1006;
// A check ran and is not satisfied (capacity below the action, less steel
// than the minimum).
inline constexpr int32_t kStatusNotSatisfied = 1011;
// A check ran and the action exceeds the capacity found.
inline constexpr int32_t kStatusExceeded = 1012;
// An input is not a number, infinite, negative where only a size makes
// sense, zero where something divides by it, or outside the code's classes.
inline constexpr int32_t kStatusBadInput = 1098;
// The library holds the name for the function table, but no caller of the
// system reaches it and it computes nothing.
inline constexpr int32_t kStatusNotServed = 1099;

inline bool Finite(double v) { return std::isfinite(v); }
inline bool Positive(double v) { return std::isfinite(v) && v > 0.0; }
inline bool NonNegative(double v) { return std::isfinite(v) && v >= 0.0; }

inline void SetStatus(int32_t* status, int32_t value) {
  if (status) *status = value;
}
inline void Zero(double* out) {
  if (out) *out = 0.0;
}

}  // namespace ec2
