// Numbers of the texts of the column check's exchange files and calculator
// (data/texts/WPRGTEXT.txt).
#pragma once

#include <cstdint>

inline constexpr int32_t kTextColumnLineReason = 47050;      // "%s, line %s: %s"
inline constexpr int32_t kTextColumnFileReason = 47051;      // "%s: %s"
inline constexpr int32_t kTextColumnFileEnds = 47052;
inline constexpr int32_t kTextColumnWholeNumber = 47053;
inline constexpr int32_t kTextColumnFiniteNumber = 47054;
inline constexpr int32_t kTextColumnFieldMissing = 47055;
inline constexpr int32_t kTextColumnCountRange = 47056;     // value, lowest, highest
inline constexpr int32_t kTextColumnCountUnbacked = 47057;  // count
inline constexpr int32_t kTextColumnTableOrder = 47058;
inline constexpr int32_t kTextColumnTrailingText = 47059;
inline constexpr int32_t kTextColumnCannotRead = 47060;     // the system's words
inline constexpr int32_t kTextColumnCannotWrite = 47061;    // the system's words
inline constexpr int32_t kTextColumnNoBar = 47062;
inline constexpr int32_t kTextColumnFewPoints = 47063;
inline constexpr int32_t kTextColumnNoArea = 47064;         // direction in degrees
inline constexpr int32_t kTextColumnNoCompression = 47065;
inline constexpr int32_t kTextColumnTooManyLevels = 47066;  // levels, directions, most points
inline constexpr int32_t kTextColumnTooMuchWork = 47067;
inline constexpr int32_t kTextColumnNoBarBelowTop = 47068;  // direction in degrees
inline constexpr int32_t kTextColumnRaggedLevels = 47069;   // this level's directions, the first level's
inline constexpr int32_t kTextColumnConcreteLaw = 47070;
inline constexpr int32_t kTextColumnSteelLaw = 47071;
inline constexpr int32_t kTextColumnNotFinite = 47072;
