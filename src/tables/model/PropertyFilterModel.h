// The data side of the property filter dialog: the distinct bar lengths and
// surface thicknesses of the starting set with the materials and sections
// that have them, which values the ticked materials and sections leave
// usable, the tick rules of the material and section tree, how the range
// boxes read, the match count text and the histogram's bars. The dialog
// shows what this computes; nothing here needs a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TKorvFilter;

// Tree node states of the material and section tree.
constexpr int32_t kTickOff = 1, kTickOn = 3, kTickUnusable = 4;
// What the user changed last.
enum TLastChange : uint8_t { lcMaterials = 0, lcSections = 1, lcRange = 3, lcAll = 4 };

// Distinct values within the tolerance, ascending.
struct TFilterValues {
  std::vector<double> Values;
  // Usable-value masks over Values: a value is usable when every mask
  // allows it.
  std::vector<std::vector<bool>> Masks;

  // The index of the value within the tolerance, -1 when absent.
  int32_t IndexOf(double x, double tolerance) const;
  void SetMaskCount(int32_t n) { Masks.assign(size_t(n), std::vector<bool>(Values.size(), true)); }
  bool Usable(size_t k) const;
  // The usable values below limit + tolerance, or above limit - tolerance.
  std::vector<double> UsableBelow(double limit, double tolerance) const;
  std::vector<double> UsableAbove(double limit, double tolerance) const;
  std::vector<double> UsableValues() const;
};

struct TPropertyLists {
  TFilterValues Lengths, Thicknesses;
  // [material or section - 1][value index]: some element of the starting
  // set with that material or section has that value.
  std::vector<std::vector<bool>> LengthByMaterial, LengthBySection, ThicknessByMaterial;

  // The lists from the filter's starting set (members in member mode, else
  // bars); thicknesses above the tolerance of its surfaces and domains.
  void Collect(const TKorvFilter& filter, int32_t materialCount, int32_t sectionCount);
  // The masks after a change of ticks: lengths by materials (lcMaterials)
  // or sections (lcSections), thicknesses by materials (lcMaterials).
  void MarkUsable(const TKorvFilter& filter, uint8_t lastChange);
};

// The tree: node 0 the materials root, 1..M the materials, then (when the
// model has sections) the sections root and the sections.
struct TTickTree {
  int32_t MaterialCount = 0, SectionCount = 0;
  bool HasSections() const { return SectionCount > 0; }
  int32_t NodeCount() const { return 1 + MaterialCount + (HasSections() ? 1 + SectionCount : 0); }
  int32_t SectionRoot() const { return MaterialCount + 1; }
};

// The node states that show the filter's ticks; uniform ticks show as none
// ticked, and the filter takes the ticks back from the states.
std::vector<int32_t> ShowChecks(TKorvFilter& filter, const TTickTree& tree);
// Node n ticked or unticked by the user (the root's subtree follows it):
// the filter's ticks follow, the first tick on a uniform list starts from
// none and unticking the last tick ticks every present entry. Answers the
// families to apply (kFamily...) and sets lastChange.
uint8_t TickChanged(TKorvFilter& filter, const TTickTree& tree, int32_t node, bool ticked, uint8_t& lastChange);

// A range box as the dialog reads it.
struct TRangeBox {
  bool Empty = true;   // no text
  double Value = 0;    // the typed or chosen value, internal unit
};
// Tag 1 length from, 2 length to, 3 thickness from, 4 thickness to.
double ReadRangeBox(int32_t tag, const TRangeBox& box, const TPropertyLists& lists);

// The match count line.
std::string MatchText(int32_t count);

// Bar heights (0..50) of the histogram, and the range bins.
struct THistogramBars {
  std::array<int32_t, 100> Heights{};
  int32_t Low = 0, High = 0;
  bool Empty = true;  // nothing to draw
};
THistogramBars HistogramBars(const TKorvFilter& filter);
