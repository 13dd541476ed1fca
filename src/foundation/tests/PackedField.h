// A field of a packed record as a value, for what takes its operands by
// reference (the test macros, push_back, make_tuple): a reference to a field
// that lies unaligned is undefined behaviour, which stops the sanitized
// tests.
#pragma once

template <class T>
T Copied(T value) {
  return value;
}
