// The value labels of one function plot, moved apart so that they do not
// cover each other: a horizontal sweep slides labels sideways by their
// overlap, a vertical sweep steps them up or down away from their
// neighbours, inside the plot and off the zero line. A move is kept only
// when it removes the label's overlap. The overlap tests go through a grid
// of the labels' pixel boxes, so a sweep costs about n log n rather than n²;
// a label that still covers an earlier one after both sweeps is left out.
// A plot whose labels cover more than its area (a long chain on a screen)
// leaves out at once the labels covered by two shown before them, and moves
// the others at most a few label heights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagrams/LabelGrid.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/ShortString.h"

#pragma pack(push, 1)
struct TLabelRec {
  ShortString<20> Text;  // the value as shown
  int32_t Color;         // drawing colour index
  float Left, Top, Right, Bottom;  // world units; world y grows upwards (Bottom < Top)
  uint8_t Flag;  // always 0
};
#pragma pack(pop)
static_assert(sizeof(TLabelRec) == 42);
static_assert(offsetof(TLabelRec, Left) == 25);

// The extent of a collision between two labels' boxes, pixels.
struct TLabelOverlap {
  int32_t X = 0, Y = 0;
};

// A world length in pixels rounded to the nearest whole number, halves to
// even; NaN gives 0 and values beyond the range its limits.
int32_t LabelPixel(double v);

class TLabelObj {
 public:
  TLabelObj();

  TSwapFile Labels;  // of TLabelRec, in the order added
  // Set by the drawing before every Arrange.
  float PlotRight = 0;   // rightmost right edge
  float PlotBottom = 0;  // lowest top
  float PlotLeft = 0;    // leftmost left edge
  float ZeroY = 0;       // world y of the value 0
  float PlotTop = 0;     // highest top
  float ScaleY = 0;      // device pixels per world unit
  float ScaleX = 0;
  float LabelHeight = 0;  // one text line, world units
  float CharWidth = 0;    // width of "i", world units
  // Working state of the sweeps.
  bool ZeroInside = false;
  bool UpFirstPass = false;
  bool UpSecondPass = false;
  bool NearLeft = false;
  bool FarFromRight = false;
  bool Forward = false;
  int32_t Pass = 0;
  int32_t MovedCount = 0;
  int32_t PassFirst = 0, PassBoundary = 0;

  int32_t Add(const TLabelRec& rec);
  void Clear();
  int32_t Count() const { return int32_t(Labels.Count()); }
  bool Get(int32_t i, TLabelRec& rec) const { return Labels.Get(i, &rec); }
  // Whether the last Arrange left label i out (it covered an earlier one).
  bool IsLeftOut(int32_t i) const { return i >= 1 && size_t(i) <= leftOut_.size() && leftOut_[size_t(i - 1)]; }
  int32_t LeftOutCount() const;

  void Arrange();

  // The label's Text read as a number, 0 when it is none.
  double GetValue(int32_t i) const;
  // Collision of two records' pixel boxes: horizontally touching boxes
  // collide, vertically touching ones do not.
  static bool Overlap(const TLabelRec& a, const TLabelRec& b, float scaleX, float scaleY, TLabelOverlap& overlap);

 private:
  // A label during the sweeps: its edges and their pixels.
  struct TBox {
    float Left, Top, Right, Bottom;
    int32_t L, T, R, B;  // pixel box: left, top (from Bottom), right, bottom (from Top)
    double Value;
  };
  void CheckEdges();
  void BuildOrder(bool byLeft);
  int32_t FindOverlap(int32_t pos, TLabelOverlap& overlap);
  bool Eligible(int32_t k, int32_t pos) const;
  void SpreadHorizontally();
  void SpreadVertically();
  void PlaceHorizontally(int32_t pos);
  void PlaceVertically(int32_t pos);
  void SetLeft(int32_t label, float x);
  void SetTop(int32_t label, float y);
  void Pixels(TBox& b) const;
  void MakeGrid(const std::vector<TBox>& boxes);
  // Leaves out, in the order added, each label not yet out whose box meets
  // `enough` labels kept before it; the number left out.
  int32_t LeaveOutCovered(const std::vector<TBox>& boxes, int32_t enough);

  std::vector<TBox> boxes_;        // by label, from 0
  std::vector<int32_t> order_;     // label (from 0) at each order position (from 1; [0] unused)
  std::vector<int32_t> position_;  // order position of each label
  std::vector<uint8_t> leftOut_;
  // The labels a vertical move may meet, as pixel rows, and their sweep.
  struct TRows {
    int32_t T, B;
  };
  std::vector<TRows> strip_;
  std::vector<uint32_t> byTop_, byBottom_;
  std::vector<uint8_t> stripState_;  // 1 entered, 2 left
  TLabelGrid grid_;  // filled only during Arrange
  bool crowded_ = false;
  // How far (label heights) a label moves up or down in a crowded plot.
  static constexpr double kCrowdedReach = 4;
  // How many shown labels cover a label that a crowded plot leaves out at once.
  static constexpr int32_t kCrowdedCover = 2;
};
