// Which architectural objects a selection may take: per kind a switch and a
// thickness range, and for every object a pass mark that the default
// command processor reads. One state for the program; the marks last until
// they are reset or the number of objects changes.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class TArchModell;
struct TViewSwitches;

class TArchKindFilter {
 public:
  // Kinds 1 to 5 (wall, slab, roof, column, beam); index 0 is unused.
  static constexpr int32_t kKinds = 6;
  // The view's display switch of each kind, and its member of the filter.
  static constexpr std::array<int32_t, kKinds> kDisplaySwitch{0, 62, 64, 65, 63, 66};
  static constexpr std::array<uint8_t, kKinds> kFilterMember{0, 34, 35, 36, 32, 33};
  static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

  struct TKindRow {
    bool Checked = false;
    int32_t Count = 0, Passing = 0;
    // Smallest minimum and largest maximum thickness of the kind's objects.
    double Smallest = 0, Largest = 0;
    // The range in use, the tolerance included; +-kNoLimit when lifted.
    double Lower = -kNoLimit, Upper = kNoLimit;
  };
  std::array<TKindRow, kKinds> Rows{};

  // Every mark set, the switches from the view's, the ranges recomputed and
  // the full ranges put in use (without tolerance).
  void Reset(const TArchModell& arch, const TViewSwitches& view);
  // One mark per object, plus entry 0.
  bool MarksFit(const TArchModell& arch) const;
  void ComputeRanges(const TArchModell& arch);
  // Marks and counts: an object passes when its kind is checked and shown
  // and its thickness lies strictly inside the range in use.
  void Count(const TArchModell& arch, const TViewSwitches& view);
  // Members 32 to 36: set for a checked kind with a passing object.
  void WriteFilter(TObjKindSet& filter) const;
  // The object may be selected. Before any count, and once the marks no
  // longer fit the model's objects, every object may.
  bool Passes(const TArchModell& arch, int32_t object) const;
  const std::vector<uint8_t>& PassMarks() const { return marks_; }

 private:
  std::vector<uint8_t> marks_;
};

// The program's architectural filter.
TArchKindFilter& ArchKindFilter();
