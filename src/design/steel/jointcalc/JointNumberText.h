// The fixed-point text of a double with a given number of decimals, exact:
// the digits printf's "%.Nf" writes (the binary value rounded, ties to the
// even digit, the sign of a negative value kept even where it rounds to 0).
// The detail text's fixed fields ("%W.Pf") and the curve file's columns are
// written this way.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest buffer a text of JointFixedChars needs.
constexpr size_t kJointFixedTextMax = 400;

// Writes x with decimals (0..40) digits after the "." into buffer (of
// kJointFixedTextMax characters) and returns its length; x must be finite.
size_t JointFixedChars(char* buffer, double x, int32_t decimals);
