// The entry points of the plate design library as the Dutch code calls them,
// in the native calling convention. They are the library's own types: the
// library checks its declarations against them, since a call through any
// other type is undefined however alike the two are.
#pragma once

#include <cstdint>

using TRDPlateNEN = int32_t (*)(void* handle, void* input, void* output, int32_t mode);
using TInitRDPlateNEN = int32_t (*)(void* handle);
// It answers the handle it released.
using TFreeRDPlateNEN = void* (*)(void* handle);
