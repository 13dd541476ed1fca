// The 48-bit set of drawing parts and change bits of a view: the view's
// invalid set (what must be rebuilt or redrawn) and the change set that the
// view's dispatcher runs the updates of.
#pragma once

#include <cstdint>
#include <initializer_list>

class TViewChangeSet {
 public:
  static constexpr int32_t kBits = 48;
  constexpr TViewChangeSet() = default;
  constexpr TViewChangeSet(std::initializer_list<int32_t> bits) {
    for (int32_t b : bits) Include(b);
  }
  static constexpr TViewChangeSet FromMask(uint64_t m) {
    TViewChangeSet s;
    s.bits_ = m & kMask;
    return s;
  }
  constexpr void Include(int32_t b) {
    if (b >= 0 && b < kBits) bits_ |= uint64_t(1) << b;
  }
  constexpr void Exclude(int32_t b) {
    if (b >= 0 && b < kBits) bits_ &= ~(uint64_t(1) << b);
  }
  constexpr bool Has(int32_t b) const { return b >= 0 && b < kBits && (bits_ >> b) & 1; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool Intersects(const TViewChangeSet& o) const { return (bits_ & o.bits_) != 0; }
  constexpr uint64_t Mask() const { return bits_; }
  constexpr TViewChangeSet operator+(const TViewChangeSet& o) const { return FromMask(bits_ | o.bits_); }
  constexpr TViewChangeSet operator-(const TViewChangeSet& o) const { return FromMask(bits_ & ~o.bits_); }
  constexpr TViewChangeSet operator*(const TViewChangeSet& o) const { return FromMask(bits_ & o.bits_); }
  constexpr bool operator==(const TViewChangeSet&) const = default;

 private:
  static constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
  uint64_t bits_ = 0;
};

// The bits of the view's own state.
enum : int32_t {
  vcRepaint = 0,
  vcRedrawGL = 1,
  vcRepaint2 = 2,
  vcSuspended = 3,
  vcPositions = 4,
  vcWindowIndex = 5,
  vcLayerPolys = 6,
  vcPartFlags = 7,
  vcSectionFlags = 8,
  vcSupportLoads = 9,
  vcFlagSizes = 10,
  vcDepthList = 11,
  vcDepthSort = 12,
  vcResults = 13,
  vcFirstResultGroup = 14,
  vcLastResultGroup = 36,
  vcResultBuffers = 37,
  vcRanges = 38,
};

// What a new view must build before its first paint.
constexpr TViewChangeSet kNewViewInvalid{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38};
