// The label placement: sliding by the overlap plus a pixel, vertical steps
// that keep the smaller value below, the return to the start when the plot
// has no room, the passes on either side of zero, labels left out when they
// still cover another, and the indexed search giving what a plain scan of
// the order gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "diagrams/LabelObj.h"
#include "foundation/text/Debug.h"

namespace {

// World units equal pixels; the plot spans 0..1000 by 0..500 with the zero
// line at its bottom unless a test moves it; labels are 12 high.
void LabelTestPlot(TLabelObj& o, float zeroY = 0) {
  o.PlotLeft = 0;
  o.PlotRight = 1000;
  o.PlotBottom = 0;
  o.PlotTop = 500;
  o.ZeroY = zeroY;
  o.ScaleX = o.ScaleY = 1;
  o.LabelHeight = 12;
  o.CharWidth = 6;
}

int32_t LabelTestAdd(TLabelObj& o, const std::string& text, float left, float top, float width = 100) {
  TLabelRec r{};
  r.Text.Set(text);
  r.Left = left;
  r.Right = left + width;
  r.Top = top;
  r.Bottom = top - 12;
  return o.Add(r);
}

TLabelRec LabelTestGet(const TLabelObj& o, int32_t i) {
  TLabelRec r{};
  o.Get(i, r);
  return r;
}

TEST(LabelOverlap, HorizontallyTouchingCollideVerticallyTouchingDoNot) {
  TLabelRec a{}, b{};
  a.Left = 0, a.Right = 10, a.Bottom = 0, a.Top = 10;
  b = a;
  b.Left = 10, b.Right = 20;  // touching at x 10
  TLabelOverlap o;
  EXPECT_TRUE(TLabelObj::Overlap(a, b, 1, 1, o));
  EXPECT_EQ(o.X, 2);  // the widened boxes share 9..11
  EXPECT_EQ(o.Y, 8);  // narrowed: 1..9
  b.Left = 11, b.Right = 20;  // a pixel apart still collides
  EXPECT_TRUE(TLabelObj::Overlap(a, b, 1, 1, o));
  b.Left = 12;
  EXPECT_FALSE(TLabelObj::Overlap(a, b, 1, 1, o));
  b = a;
  b.Bottom = 10, b.Top = 20;  // touching at y 10
  EXPECT_FALSE(TLabelObj::Overlap(a, b, 1, 1, o));
  b.Bottom = 7, b.Top = 17;  // 3 pixels of height shared
  EXPECT_TRUE(TLabelObj::Overlap(a, b, 1, 1, o));
  EXPECT_EQ(o.Y, 1);
}

TEST(LabelPlacement, ThirtyPercentOverlapSlidesByTheOverlapAndAPixel) {
  TLabelObj o;
  LabelTestPlot(o);
  LabelTestAdd(o, "1", 10, 112);  // near the left edge: the left half is swept from the left
  LabelTestAdd(o, "2", 80, 112);  // 30 of its 100 pixels under the first
  o.Arrange();
  // Overlap of the boxes widened by a pixel each side: 111 - 79 = 32; the
  // second slides right by 32 + 1.
  EXPECT_EQ(+LabelTestGet(o, 2).Left, 113);
  EXPECT_EQ(+LabelTestGet(o, 2).Right, 213);
  EXPECT_EQ(+LabelTestGet(o, 2).Top, 112);
  EXPECT_EQ(+LabelTestGet(o, 1).Left, 10);
  EXPECT_EQ(o.MovedCount, 1);
  EXPECT_EQ(o.LeftOutCount(), 0);
}

TEST(LabelPlacement, SlideThatMeetsAnotherLabelIsUndone) {
  TLabelObj o;
  LabelTestPlot(o);
  LabelTestAdd(o, "1", 10, 112);
  LabelTestAdd(o, "2", 80, 112);
  LabelTestAdd(o, "3", 200, 112);  // at 113..213 the second would cover it
  o.Arrange();
  EXPECT_EQ(+LabelTestGet(o, 2).Left, 80);
  EXPECT_EQ(o.MovedCount, 0);
}

TEST(LabelPlacement, SeventyPercentOverlapStepsTheLargerValueAbove) {
  TLabelObj o;
  LabelTestPlot(o);
  LabelTestAdd(o, "5", 10, 112);
  LabelTestAdd(o, "3", 40, 112);  // overlap 72 (widened) > 60 % of 100: no slide
  o.Arrange();
  EXPECT_EQ(o.MovedCount, 0);
  EXPECT_EQ(+LabelTestGet(o, 2).Top, 112);  // the smaller value stays below
  // Above the other: 112 + 1.01 * 12, then one step of 12 / 16 clears it.
  EXPECT_FLOAT_EQ(+LabelTestGet(o, 1).Top, 124.87f);
  EXPECT_FLOAT_EQ(+LabelTestGet(o, 1).Bottom, 112.87f);
  EXPECT_EQ(+LabelTestGet(o, 1).Left, 10);
}

TEST(LabelPlacement, NoRoomBelowPlotTopReturnsToTheStartAndLeavesTheLaterOut) {
  TLabelObj o;
  LabelTestPlot(o);
  o.PlotTop = 124.5f;  // the first step (124.87) lies above it
  LabelTestAdd(o, "5", 10, 112);
  LabelTestAdd(o, "3", 40, 112);
  o.Arrange();
  EXPECT_EQ(+LabelTestGet(o, 1).Top, 112);
  EXPECT_EQ(+LabelTestGet(o, 2).Top, 112);
  // Still covering each other: the one added later is not drawn.
  EXPECT_FALSE(o.IsLeftOut(1));
  EXPECT_TRUE(o.IsLeftOut(2));
}

TEST(LabelPlacement, ValuesOnBothSidesOfZeroArePlacedInTwoPasses) {
  TLabelObj o;
  LabelTestPlot(o, 200);
  LabelTestAdd(o, "4", 10, 260);
  LabelTestAdd(o, "6", 40, 260);
  LabelTestAdd(o, "-3", 10, 150);
  LabelTestAdd(o, "-5", 40, 150);
  o.Arrange();
  EXPECT_TRUE(o.ZeroInside);
  // Pass 1 (positive, upwards): 6 above 4. Pass 2 (from the top down): -5
  // below -3, one step of 12 / 16 past 150 - 1.01 * 12.
  EXPECT_EQ(+LabelTestGet(o, 1).Top, 260);
  EXPECT_FLOAT_EQ(+LabelTestGet(o, 2).Top, 272.87f);
  EXPECT_EQ(+LabelTestGet(o, 3).Top, 150);
  EXPECT_FLOAT_EQ(+LabelTestGet(o, 4).Top, 137.13f);
  EXPECT_EQ(o.LeftOutCount(), 0);
}

TEST(LabelPlacement, LabelPushedTowardsTheZeroLineHangsFromIt) {
  TLabelObj o;
  LabelTestPlot(o, 200);
  LabelTestAdd(o, "4", 10, 216);
  LabelTestAdd(o, "6", 40, 216);
  LabelTestAdd(o, "9", 800, 495);  // near the top: the positive pass runs downwards
  o.Arrange();
  EXPECT_FALSE(o.UpFirstPass);
  // 216 - 1.01 * 12 = 203.88 lies less than a label height above zero:
  // it hangs from the zero line (200) and steps once more to clear 6.
  EXPECT_FLOAT_EQ(+LabelTestGet(o, 1).Top, 199.25f);
  EXPECT_EQ(+LabelTestGet(o, 2).Top, 216);
  for (int32_t i = 1; i <= o.Count(); ++i) {
    const float top = LabelTestGet(o, i).Top;
    EXPECT_FALSE(top > 200 && top - 200 < 12) << i;
  }
}

// A label that must climb past a stack of six (1.01 label heights above the
// first, then steps of 12 / 16 until its rows clear the sixth's by 2 pixels).
void LabelTestStack(TLabelObj& o, int fillers) {
  LabelTestPlot(o);
  o.PlotRight = 100;
  o.PlotTop = 300;
  for (int i = 0; i < 6; ++i) LabelTestAdd(o, std::to_string(10 + i), 0, 20.0f + 13 * i);
  for (int i = 0; i < fillers; ++i) LabelTestAdd(o, "0", 0, 250);
  LabelTestAdd(o, "20", 0, 20);
}

TEST(LabelPlacement, CrowdedPlotLimitsHowFarALabelMoves) {
  TLabelObj roomy;
  LabelTestStack(roomy, 0);
  roomy.Arrange();
  const int32_t a = roomy.Count();
  // 32.12 + 84 x 0.75: the first height whose rows (from 83) clear 73..85.
  EXPECT_NEAR(+LabelTestGet(roomy, a).Top, 95.12, 1e-3);
  EXPECT_FALSE(roomy.IsLeftOut(a));
  // 27 labels of 100 x 12 pixels cover more than the plot's 100 x 312: a
  // label moves at most 4 label heights, so this one stays and is left out.
  TLabelObj crowded;
  LabelTestStack(crowded, 20);
  crowded.Arrange();
  const int32_t c = crowded.Count();
  EXPECT_EQ(+LabelTestGet(crowded, c).Top, 20);
  EXPECT_TRUE(crowded.IsLeftOut(c));
  EXPECT_FALSE(crowded.IsLeftOut(1));
  // Of the twenty fillers on one spot the first two are arranged (the first
  // steps above the second) and the eighteen covered by both go at once.
  EXPECT_FLOAT_EQ(+LabelTestGet(crowded, 7).Top, 262.87f);
  EXPECT_EQ(+LabelTestGet(crowded, 8).Top, 250);
  EXPECT_TRUE(crowded.IsLeftOut(9));
  EXPECT_EQ(crowded.LeftOutCount(), 19);
}

TEST(LabelPlacement, LabelsWithoutAHeightToStepByStayPut) {
  // A plot whose label height came out as 0 (or not a number): colliding
  // labels cannot step apart and the arrangement still ends.
  for (float h : {0.0f, std::nanf("")}) {
    TLabelObj o;
    LabelTestPlot(o);
    o.LabelHeight = h;
    LabelTestAdd(o, "5", 10, 112);
    LabelTestAdd(o, "3", 40, 112);
    o.Arrange();
    EXPECT_EQ(+LabelTestGet(o, 1).Top, 112);
    EXPECT_TRUE(o.IsLeftOut(2));
  }
}

TEST(LabelPlacement, TextsThatAreNoNumbersHaveTheValueZero) {
  TLabelObj o;
  LabelTestAdd(o, "", 0, 10);
  LabelTestAdd(o, "abc", 0, 10);
  LabelTestAdd(o, "-2.5", 0, 10);
  EXPECT_EQ(o.GetValue(1), 0);
  EXPECT_EQ(o.GetValue(2), 0);
  EXPECT_EQ(o.GetValue(3), -2.5);
  EXPECT_EQ(o.GetValue(9), 0);
}

class LabelTestSink : public TDebugSink {
 public:
  std::vector<std::string> lines;
  void AddDebugLine(const std::string& text) override { lines.push_back(text); }
  void SaveDebugLines(const std::string&) override {}
  void ShowDebug(bool) override {}
};

TEST(LabelPlacement, WithoutLabelsOnlyTheSummaryIsTraced) {
  LabelTestSink sink;
  SetDebugWindow(&sink);
  SetDebugTracing(true);
  TLabelObj o;
  LabelTestPlot(o);
  o.Arrange();
  LabelTestAdd(o, "7", 10, 495);  // above PlotTop - 12 and left of 5 characters
  o.Arrange();
  SetDebugTracing(false);
  SetDebugWindow(nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"Left|Right||Up|Down", "felül:[7]", "Right|Right||DownDown"}));
  EXPECT_EQ(o.Count(), 1);
}

// The placement as a plain scan of the whole order list finds collisions,
// for comparison with the indexed search.
struct TLabelScanBox {
  float Left, Top, Right, Bottom;
  double Value;
};
class LabelTestScan {
 public:
  std::vector<TLabelScanBox> b;
  float plotLeft, plotRight, plotBottom, plotTop, zeroY, h, cw;
  std::vector<int> order;
  int pass = 0, boundary = 0;
  bool forward = false;

  double scale = 1;  // pixels per world unit, along x and y
  int Px(float v) const { return int(std::nearbyint(double(v) * scale)); }
  bool Collide(int i, int j, int& ox) const {
    const int lo = std::max(Px(b[i].Left), Px(b[j].Left)) - 1, hi = std::min(Px(b[i].Right), Px(b[j].Right)) + 1;
    const int t = std::max(Px(b[i].Bottom), Px(b[j].Bottom)) + 1, bo = std::min(Px(b[i].Top), Px(b[j].Top)) - 1;
    ox = hi - lo;
    return lo < hi && t < bo;
  }
  int Find(int pos, int& ox) const {
    const int n = int(order.size()) - 1;
    for (int s = 1; s <= n; ++s) {
      const int k = forward ? s : n + 1 - s;
      if (k == pos) continue;
      const bool tested = (forward ? k < pos : k > pos) || (pass == 2 && k >= boundary);
      if (tested && Collide(order[size_t(pos)], order[size_t(k)], ox)) return k;
    }
    return 0;
  }
  void Sort(bool byLeft) {
    std::vector<int> l(b.size());
    for (size_t i = 0; i < l.size(); ++i) l[i] = int(i);
    std::stable_sort(l.begin(), l.end(), [&](int x, int y) {
      return byLeft ? b[size_t(x)].Left < b[size_t(y)].Left : b[size_t(x)].Value < b[size_t(y)].Value;
    });
    order.assign(1, -1);
    order.insert(order.end(), l.begin(), l.end());
  }
  // Moves a label up or down; its height is that of where it started.
  void SetTop(int a, double y, double height) {
    b[a].Top = float(y);
    b[a].Bottom = float(y - height);
  }
  void Horizontal(int pos) {
    int ox;
    const int k = Find(pos, ox);
    if (!k) return;
    const int a = order[size_t(pos)];
    const TLabelScanBox saved = b[a];
    const double w = double(saved.Right) - double(saved.Left);
    const int pw = int(std::nearbyint(w * scale));
    if ((pw * 6 * 2 + 10) / 20 < ox) return;
    const double shift = (ox + 1.0) / scale;
    double left = b[order[size_t(k)]].Left > saved.Left ? saved.Left - shift : saved.Left + shift;
    left = std::max(left, double(plotLeft));
    left = std::min(left, double(plotRight) - w);
    b[a].Left = float(left);
    b[a].Right = float(double(b[a].Left) + w);
    if (Find(pos, ox)) b[a] = saved;
  }
  void Vertical(int pos) {
    int ox;
    const int k = Find(pos, ox);
    if (!k) return;
    const int a = order[size_t(pos)], bb = order[size_t(k)];
    const TLabelScanBox saved = b[a];
    const bool down = b[bb].Value > saved.Value;
    double y = b[bb].Top + (down ? -1.01 * h : 1.01 * h);
    y = std::min(std::max(y, double(plotBottom)), double(plotTop));
    auto zero = [&](double& v) {
      if (v > zeroY && v - zeroY < h) v = down ? zeroY : zeroY + double(h);
    };
    auto room = [&](double v) { return down ? double(plotBottom) + h < v : v < double(plotTop); };
    zero(y);
    bool r = room(y);
    while (Find(pos, ox) && r) {
      y += down ? -h / 16.0 : h / 16.0;
      zero(y);
      r = room(y);
      SetTop(a, y, double(saved.Top) - double(saved.Bottom));
    }
    if (!r) b[a] = saved;
  }
  void Run(bool nearLeft, bool farFromRight, bool up1, bool up2, bool zeroInside) {
    const int n = int(b.size());
    Sort(true);
    const int half = n / 2;
    pass = 1;
    forward = nearLeft;
    for (int s = 1; s <= half; ++s) Horizontal(forward ? s : half + 1 - s);
    pass = 2;
    forward = farFromRight;
    boundary = 1;
    for (int s = half + 1; s <= n; ++s) Horizontal(forward ? s : n + half + 1 - s);
    Sort(false);
    int a = up1 != up2 ? n / 2 : 1;
    if (zeroInside) {
      a = n;
      for (int p = 1; p <= n; ++p)
        if (b[order[size_t(p)]].Value > 0) {
          a = p;
          break;
        }
    }
    const int first = std::max(a, 1);
    pass = 1;
    forward = up1;
    for (int s = first; s <= n; ++s) Vertical(forward ? s : n + first - s);
    pass = 2;
    boundary = a - 1;
    forward = up2;
    for (int s = 1; s <= a - 1; ++s) Vertical(forward ? s : a - s);
  }
};

TEST(LabelPlacement, IndexedSearchPlacesAsThePlainScan) {
  std::mt19937 rng(7);
  int moved = 0, leftOut = 0;
  for (int trial = 0; trial < 80; ++trial) {
    TLabelObj o;
    LabelTestPlot(o, trial % 2 ? 150.0f : 0.0f);
    LabelTestScan scan;
    // Every fourth set on a scale whose steps fall between pixels.
    if (trial % 4 >= 2) scan.scale = o.ScaleX = o.ScaleY = 1.37f;
    const int n = 5 + (trial % 40) * 3;
    std::uniform_real_distribution<float> x(0, 400), y(15, 480), v(-50, 50), w(20, 90);
    for (int i = 0; i < n; ++i) {
      const float left = std::round(x(rng)), top = std::round(y(rng)) + 0.5f * float(i % 2), width = std::round(w(rng));
      const int value = int(v(rng));
      LabelTestAdd(o, std::to_string(value), left, top, width);
      scan.b.push_back({left, top, left + width, top - 12, double(value)});
    }
    scan.plotLeft = 0, scan.plotRight = 1000, scan.plotBottom = 0, scan.plotTop = 500;
    scan.zeroY = o.ZeroY, scan.h = 12, scan.cw = 6;
    const std::vector<TLabelScanBox> before = scan.b;
    o.Arrange();
    leftOut += o.LeftOutCount();
    scan.Run(o.NearLeft, o.FarFromRight, o.UpFirstPass, o.UpSecondPass, o.ZeroInside);
    for (int i = 0; i < n; ++i) {
      const TLabelRec r = LabelTestGet(o, i + 1);
      ASSERT_EQ(+r.Left, scan.b[size_t(i)].Left) << trial << " " << i;
      ASSERT_EQ(+r.Top, scan.b[size_t(i)].Top) << trial << " " << i;
      ASSERT_EQ(+r.Right, scan.b[size_t(i)].Right) << trial << " " << i;
      moved += r.Left != before[size_t(i)].Left || r.Top != before[size_t(i)].Top;
    }
  }
  // The sets are dense enough for both sweeps to act and some labels to stay covered.
  EXPECT_GT(moved, 200);
  EXPECT_GT(leftOut, 0);
}

}  // namespace
