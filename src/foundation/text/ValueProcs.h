// Small free procedures on values: bits in byte buffers, double and single
// arrays, merging the values of several selected objects into one dialog
// value, limits, colours as RGB parts, rectangles, elapsed time and an
// index-based quicksort through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types/GraphicsTypes.h"

// Buffers and bits. Bit n (from 1) is bit (n - 1) mod 8 of byte (n - 1) div 8.
bool IsZeroBlock(const void* buffer, int32_t n);
void FillWithElement(const void* element, int32_t size, int32_t count, void* buffer);
void SetBitInBuffer(int32_t n, void* buffer);
void ClearBitInBuffer(int32_t n, void* buffer);
bool IsBitInBuffer(int32_t n, const void* buffer);
std::string BitsToText(int32_t count, const void* buffer);
// Bit i - 1 is set for each position i (1 to 32) of the text that holds "1".
uint32_t TextToBits(std::string_view text);

// Number arrays. Values beyond +-3e37, and not-a-number, are held at +-3e37
// so that they survive single precision.
constexpr double kSingleLimit = 3e37;
void DoublesToSingles(int32_t n, const double* doubles, float* singles);
float ClampToSingle(double x);
void SinglesToDoubles(int32_t n, const float* singles, double* doubles);
void SwapIntegers(int32_t& a, int32_t& b);
void SwapDoubles(double& a, double& b);

// Merging the values of a multiple selection: a field starts at `unset`,
// takes the first value, and turns `mixed` once two values differ.
void MergeIntValue(int32_t& merged, int32_t value, int32_t mixed, int32_t unset);
void MergeByteValue(int32_t& merged, uint8_t value, int32_t mixed, int32_t unset);
void MergeCharValue(char& merged, char value, char mixed, char unset);
void MergeSingleValue(float& merged, float value, float mixed, float unset);
void MergeDoubleValue(double& merged, double value, double mixed, double unset);
// State -2 unset, -1 mixed, 0 and 1 the values.
void MergeBoolState(int32_t& state, bool flag);
void MergeFloatState(int32_t& state, float& value, int32_t mixed, float newValue, int32_t unset);
void MergeDoubleState(int32_t& state, double& value, int32_t mixed, double newValue, int32_t unset);
void LimitSingleAbove(float& x, float limit, float mark);
void LimitDoubleAbove(double& x, double limit, double mark);
void LimitSingleBelow(float& x, float limit, float mark);
void LimitDoubleBelow(double& x, double limit, double mark);

// Colours.
struct TRGBParts {
  int32_t Red = 0;
  int32_t Green = 0;
  int32_t Blue = 0;
};
void SplitColor(TColor color, TRGBParts& parts);
TColor JoinColor(const TRGBParts& parts);
TColor MakeColorRef(int32_t red, int32_t green, int32_t blue);
TColor LightenColor(TColor color, int32_t percent);
int32_t ColorLightness(TColor color);

// Rectangles and points.
bool IsEmptyRect(const TRect& rect);
bool SamePoint(const TPoint& a, const TPoint& b);
void NormalizeRect(const TRect& rect, TRect& result);
TRect NormalRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void IncludePoint(const TPoint& point, TRect& rect);
void FitAspectInRect(int32_t width, int32_t height, const TRect& rect, TRect& result);

// Time from start to end (day numbers with the time of day as fraction).
void ElapsedTime(uint16_t& hours, uint16_t& minutes, uint16_t& seconds, double start, double end);

// Sorts items lo to hi of any container: less(i, j) tells whether item i
// sorts before item j, swap(i, j) exchanges them. Not stable.
using TIndexLess = std::function<bool(int32_t, int32_t)>;
using TIndexSwap = std::function<void(int32_t, int32_t)>;
void SortIndexRange(int32_t lo, int32_t hi, const TIndexLess& less, const TIndexSwap& swap);
