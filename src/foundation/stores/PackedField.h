// A field of a byte-aligned record (#pragma pack(1)) may lie at any address:
// it is read and written by value (r.Line, r.Bed[k] = 0), never through a
// reference or a typed pointer to it, which would be misaligned. Calls that
// take their arguments by reference (std::max, std::swap, a container's
// insert or find, the comparison macros of the tests) are given a copy.
#pragma once

template <class T>
constexpr T Val(T v) {
  return v;
}
