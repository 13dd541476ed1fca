#include "foundation/text/ValueProcs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// ---- buffers and bits ------------------------------------------------------

bool IsZeroBlock(const void* buffer, int32_t n) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  for (int32_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

void FillWithElement(const void* element, int32_t size, int32_t count, void* buffer) {
  auto* p = static_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i < count; ++i) std::memcpy(p + int64_t(i) * size, element, size_t(std::max(size, 0)));
}

namespace {

uint8_t& ByteOf(int32_t n, void* buffer) { return static_cast<uint8_t*>(buffer)[(n - 1) / 8]; }
uint8_t MaskOf(int32_t n) { return uint8_t(1u << ((n - 1) % 8)); }

// Nearest integer, with halves away from zero; out-of-range values are held
// at the ends of the 32-bit range and a not-a-number gives 0, so that a
// degenerate rectangle or colour never converts an impossible value.
int32_t RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  x = std::round(x);
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return int32_t(x);
}

}  // namespace

void SetBitInBuffer(int32_t n, void* buffer) { ByteOf(n, buffer) |= MaskOf(n); }
void ClearBitInBuffer(int32_t n, void* buffer) { ByteOf(n, buffer) &= uint8_t(~MaskOf(n)); }
bool IsBitInBuffer(int32_t n, const void* buffer) {
  return (static_cast<const uint8_t*>(buffer)[(n - 1) / 8] & MaskOf(n)) != 0;
}

std::string BitsToText(int32_t count, const void* buffer) {
  std::string out;
  for (int32_t n = 1; n <= count; ++n) out += IsBitInBuffer(n, buffer) ? '1' : '0';
  return out;
}

uint32_t TextToBits(std::string_view text) {
  uint32_t bits = 0;
  // Only 32 positions fit; further characters have no bit to go to.
  for (size_t i = 0; i < text.size() && i < 32; ++i)
    if (text[i] == '1') bits |= uint32_t(1) << i;
  return bits;
}

// ---- number arrays ---------------------------------------------------------

float ClampToSingle(double x) {
  if (!(x <= kSingleLimit)) return float(kSingleLimit);  // also catches not-a-number
  if (x < -kSingleLimit) return float(-kSingleLimit);
  return float(x);
}

void DoublesToSingles(int32_t n, const double* doubles, float* singles) {
  for (int32_t i = 0; i < n; ++i) singles[i] = ClampToSingle(doubles[i]);
}

void SinglesToDoubles(int32_t n, const float* singles, double* doubles) {
  for (int32_t i = 0; i < n; ++i) doubles[i] = singles[i];
}

void SwapIntegers(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapDoubles(double& a, double& b) { std::swap(a, b); }

// ---- merging ---------------------------------------------------------------

namespace {

template <class T>
void Merge(T& merged, T value, T mixed, T unset) {
  if (value != merged) merged = (merged == unset) ? value : mixed;
}

template <class T>
void MergeState(int32_t& state, T& value, int32_t mixed, T newValue, int32_t unset) {
  if (state == mixed) return;
  if (state == unset) {
    state = 0;
    value = newValue;
    return;
  }
  state = (value == newValue) ? 0 : mixed;
}

}  // namespace

void MergeIntValue(int32_t& merged, int32_t value, int32_t mixed, int32_t unset) { Merge(merged, value, mixed, unset); }
void MergeByteValue(int32_t& merged, uint8_t value, int32_t mixed, int32_t unset) {
  Merge(merged, int32_t(value), mixed, unset);
}
void MergeCharValue(char& merged, char value, char mixed, char unset) { Merge(merged, value, mixed, unset); }
void MergeSingleValue(float& merged, float value, float mixed, float unset) { Merge(merged, value, mixed, unset); }
void MergeDoubleValue(double& merged, double value, double mixed, double unset) { Merge(merged, value, mixed, unset); }

void MergeBoolState(int32_t& state, bool flag) {
  int32_t v = flag ? 1 : 0;
  if (state == -2) state = v;
  else if (state != v) state = -1;
}

void MergeFloatState(int32_t& state, float& value, int32_t mixed, float newValue, int32_t unset) {
  MergeState(state, value, mixed, newValue, unset);
}
void MergeDoubleState(int32_t& state, double& value, int32_t mixed, double newValue, int32_t unset) {
  MergeState(state, value, mixed, newValue, unset);
}

void LimitSingleAbove(float& x, float limit, float mark) { if (x == mark || x > limit) x = limit; }
void LimitDoubleAbove(double& x, double limit, double mark) { if (x == mark || x > limit) x = limit; }
void LimitSingleBelow(float& x, float limit, float mark) { if (x == mark || x < limit) x = limit; }
void LimitDoubleBelow(double& x, double limit, double mark) { if (x == mark || x < limit) x = limit; }

// ---- colours ---------------------------------------------------------------

void SplitColor(TColor color, TRGBParts& parts) {
  TColor c = ColorToRGB(color);
  parts.Red = GetRValue(c);
  parts.Green = GetGValue(c);
  parts.Blue = GetBValue(c);
}

TColor JoinColor(const TRGBParts& parts) {
  return TColor(parts.Red) + TColor(parts.Green) * 256u + TColor(parts.Blue) * 65536u;
}

TColor MakeColorRef(int32_t red, int32_t green, int32_t blue) { return JoinColor({red, green, blue}); }

TColor LightenColor(TColor color, int32_t percent) {
  TRGBParts p;
  SplitColor(color, p);
  for (int32_t* v : {&p.Red, &p.Green, &p.Blue}) *v = RoundToInt(*v + (255 - *v) * percent / 100.0);
  return JoinColor(p);
}

int32_t ColorLightness(TColor color) {
  TRGBParts p;
  SplitColor(color, p);
  auto [lo, hi] = std::minmax({p.Red, p.Green, p.Blue});
  return (lo + hi) / 2;
}

// ---- rectangles ------------------------------------------------------------

bool IsEmptyRect(const TRect& r) { return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; }
bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

void NormalizeRect(const TRect& rect, TRect& result) {
  result = rect;
  if (result.Right < result.Left) std::swap(result.Left, result.Right);
  if (result.Bottom < result.Top) std::swap(result.Top, result.Bottom);
}

TRect NormalRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TRect r;
  NormalizeRect(TRect{left, top, right, bottom}, r);
  return r;
}

void IncludePoint(const TPoint& p, TRect& rect) {
  rect.Left = std::min(rect.Left, p.x);
  rect.Right = std::max(rect.Right, p.x);
  rect.Top = std::min(rect.Top, p.y);
  rect.Bottom = std::max(rect.Bottom, p.y);
}

void FitAspectInRect(int32_t width, int32_t height, const TRect& rect, TRect& result) {
  double r = double(height) / width;
  int64_t w = int64_t(rect.Right) - rect.Left;
  int64_t h = int64_t(rect.Bottom) - rect.Top;
  result = rect;
  if (double(h) / double(w) >= r) {
    int32_t rh = RoundToInt(double(w) * r);
    result.Top = int32_t(rect.Top + (h - rh) / 2);
    result.Bottom = int32_t(int64_t(result.Top) + rh);
  } else {
    int32_t rw = RoundToInt(double(h) / r);
    result.Left = int32_t(rect.Left + (w - rw) / 2);
    result.Right = int32_t(int64_t(result.Left) + rw);
  }
}

// ---- time and sorting ------------------------------------------------------

void ElapsedTime(uint16_t& hours, uint16_t& minutes, uint16_t& seconds, double start, double end) {
  constexpr int64_t kMsPerDay = 86400000;
  auto split = [](double t, int64_t& day, int64_t& ms) {
    day = int64_t(std::trunc(t));
    ms = int64_t(std::llround(std::fabs(t - std::trunc(t)) * kMsPerDay));
  };
  int64_t d0, m0, d1, m1;
  split(start, d0, m0);
  split(end, d1, m1);
  int64_t h = 0, s;
  if (d0 == d1) {
    s = (m1 - m0) / 1000;
  } else {
    h = (d1 - d0) * 24 - 24;
    s = (m1 - m0 + kMsPerDay) / 1000;
  }
  h += s / 3600;
  hours = uint16_t(h);
  minutes = uint16_t((s % 3600) / 60);
  seconds = uint16_t(s % 60);
}

void SortIndexRange(int32_t lo, int32_t hi, const TIndexLess& less, const TIndexSwap& swap) {
  if (hi < lo) return;
  std::vector<std::pair<int32_t, int32_t>> stack{{lo, hi}};
  while (!stack.empty()) {
    std::tie(lo, hi) = stack.back();
    stack.pop_back();
    do {
      int32_t i = lo, j = hi;
      int32_t p = int32_t((int64_t(lo) + hi) / 2);
      do {
        while (less(i, p)) ++i;
        while (less(p, j)) --j;
        if (i <= j) {
          swap(i, j);
          // The pivot item moved with the swap: follow it.
          if (p == i) p = j;
          else if (p == j) p = i;
          ++i;
          --j;
        }
      } while (j >= i);
      if (i < hi) stack.emplace_back(i, hi);
      hi = j;
    } while (lo < hi);
  }
}
