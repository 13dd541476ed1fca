// The handler the integer, pointer, point, segment and polygon lists tell of
// an error before they raise it; apart from the list errors themselves, so
// that the lists' users do not read the exception classes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Handler told of a list error: the message text and the Plain flag (-1 or 0).
using TListErrorEvent = std::function<void(const std::string& Text, int32_t Plain)>;
