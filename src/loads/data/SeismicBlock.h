// The seismic parameter block that a seismic load case and its modal cases
// carry in their type data (record bytes 22..458): the vibration results it
// takes its modes from, the code's seismic coefficients and one response
// factor per mode. Fields are read and written by offset inside the block.
#pragma once

#include <cstdint>
#include <cstring>

#include "loads/data/LoadRecords.h"

namespace seismic {

// Offsets inside the block.
constexpr int kOne = 0;            // float, always 1.0
constexpr int kResultSet = 4;      // 1 first-order, 2 second-order vibration
constexpr int kVibrationCase = 5;  // int32 key of the vibration entry; 0 or less none
constexpr int kModeCount = 9;      // int32
constexpr int kCoefficients = 13;  // four floats: k_g, k_s, k_t, psi / alpha, K_s, psi, T_c
constexpr int kVe = 29, kLc = 33;  // Romanian only
constexpr int kBetas = 37;         // 100 floats
// The block has room for the factors of this many modes.
constexpr int32_t kMaxModes = 100;
constexpr int kBlockBytes = 437;
static_assert(kBetas + 4 * kMaxModes == kBlockBytes);
static_assert(sizeof(TTeherEsetRec::TypeData) == kBlockBytes);

// The design codes with seismic rules.
constexpr int32_t kCodeHungarian = 0, kCodeRomanian = 1;

inline float Float(const uint8_t* block, int offset) {
  float v;
  std::memcpy(&v, block + offset, 4);
  return v;
}
inline void SetFloat(uint8_t* block, int offset, float v) { std::memcpy(block + offset, &v, 4); }
inline int32_t Int(const uint8_t* block, int offset) {
  int32_t v;
  std::memcpy(&v, block + offset, 4);
  return v;
}
inline void SetInt(uint8_t* block, int offset, int32_t v) { std::memcpy(block + offset, &v, 4); }
inline float Beta(const uint8_t* block, int32_t mode) { return Float(block, kBetas + 4 * (mode - 1)); }
inline void SetBeta(uint8_t* block, int32_t mode, float v) { SetFloat(block, kBetas + 4 * (mode - 1), v); }

}  // namespace seismic
