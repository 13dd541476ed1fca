// The diagram window's decisions: the position typed ("abc" gives 0, too
// much the total length), the pointer on a marker at 2 pixels and off it at
// 3, the case kinds offered, the viewports kept across any number of
// layouts, the common value range and the hidden single-case curves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/FunctionWindowCore.h"
#include "diagrams/tests/FunctionDrawingFixture.h"

namespace {

using fndraw_test::TFnFigureDevice;

TEST(FunctionWindowCore, TypedPositionGivesZeroForTextAndTheEndForTooMuch) {
  const struct {
    const char* text;
    double position;
  } cases[] = {{"abc", 0}, {"", 0}, {"2.5", 2.5}, {"12", 11}, {"11", 11}, {"-1", -1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DiagramPositionFromText(c.text, nullptr, 11), c.position) << c.text;
}

TEST(FunctionWindowCore, PointerIsOnAMarkerWithinTwoPixelsBetweenItsEnds) {
  const struct {
    int32_t x, y;
    bool near;
  } cases[] = {{100, 50, true}, {102, 50, true}, {98, 50, true}, {103, 50, false},
               {97, 50, false}, {100, 19, false}, {100, 80, true}, {100, 81, false}};
  for (const auto& c : cases)
    EXPECT_EQ(DiagramPointerNearMarker(c.x, c.y, 100, 20, 80), c.near) << c.x << "," << c.y;
}

TEST(FunctionWindowCore, CaseListOffersTheAllowedKindsAndStandsInForTheMainCase) {
  const TCaseKindSet stresses = {0, 3, 6};
  // The main window's case is an envelope of kind 1: the last case of kind 3 stands in.
  const std::vector<uint8_t> kinds = {0, 1, 3, 2, 0, 3, 4, 6};
  TDiagramCaseChoice c = DiagramChooseCases(kinds, 1, stresses);
  EXPECT_EQ(c.Kept, (std::vector<int32_t>{0, 2, 4, 5, 7}));
  ASSERT_GE(c.Chosen, 0);
  EXPECT_EQ(c.Kept[size_t(c.Chosen)], 5);
  // A governing kind looks for 6; an allowed case stays chosen.
  c = DiagramChooseCases(kinds, 6, stresses);
  EXPECT_EQ(c.Kept[size_t(c.Chosen)], 7);
  c = DiagramChooseCases(kinds, 4, stresses);
  EXPECT_EQ(c.Kept[size_t(c.Chosen)], 4);
  c = DiagramChooseCases(kinds, 3, kAllCaseKinds);
  EXPECT_EQ(c.Kept.size(), kinds.size());
  EXPECT_EQ(c.Chosen, 3);
  // None allowed: an empty combo and no choice.
  c = DiagramChooseCases({1, 2, 4}, 0, stresses);
  EXPECT_TRUE(c.Kept.empty());
  EXPECT_EQ(c.Chosen, -1);
}

TEST(FunctionWindowCore, LayoutsKeepTheDevicesOwnViewportsAndTheirOwn) {
  TFnFigureDevice dev(1200, 800);  // its own two viewports and one more, which the first layout removes
  for (int32_t group : {1, 9, 37, 1, 1}) {
    const std::vector<int32_t> v = DefineBarResultViewports(dev, group);
    const size_t expected = group == 37 ? 8u : 10u;
    ASSERT_EQ(v.size(), expected) << group;
    EXPECT_EQ(dev.ViewportCount(), 2 + int32_t(expected)) << group;
    for (int32_t n : v) EXPECT_GT(n, 2);
  }
  // Forces: the track under the first column, the section table over three columns, the section in the last.
  const std::vector<int32_t> v = DefineBarResultViewports(dev, 9);
  TViewportRec track{}, table{}, section{};
  dev.GetViewport(v[6], track);
  dev.GetViewport(v[8], table);
  dev.GetViewport(v[9], section);
  EXPECT_EQ(track.Left, 0);
  EXPECT_GT(track.Top, 800 / 2);
  EXPECT_EQ(table.Top, track.Top);
  EXPECT_EQ(table.Right - table.Left + 1, 3 * (section.Right - section.Left + 1));
  EXPECT_EQ(section.Left, table.Right + 1);
}

TFunctions* FnWindowSet(std::vector<std::unique_ptr<TFunctions>>& keep, float lo, float hi) {
  keep.push_back(std::make_unique<TFunctions>());
  TFunctions& f = *keep.back();
  const int32_t i = f.AddFunction("f", nullptr, 12, true, 87, false);
  f.AddPoint(i, 0, 0, lo);
  f.AddPoint(i, 0, 10, hi);
  f.FinishAll();
  return &f;
}

TEST(FunctionWindowCore, CommonValueRangeOverTheListedPlotsOnly) {
  TFnFigureDevice dev;
  std::vector<std::unique_ptr<TFunctions>> sets;
  std::vector<std::unique_ptr<TFunctionDrawing>> keep;
  std::vector<TFunctionDrawing*> plots;
  std::vector<TFunctions*> setOf;
  const float ranges[3][2] = {{-1, 2}, {-4, 1}, {-9, 9}};
  const auto reset = [&] {
    sets.clear();
    keep.clear();
    plots.clear();
    setOf.clear();
    for (const auto& r : ranges) {
      setOf.push_back(FnWindowSet(sets, r[0], r[1]));
      keep.push_back(std::make_unique<TFunctionDrawing>(&dev, nullptr));
      keep.back()->SetFunctions(setOf.back());
      keep.back()->TakeRangeFromData(true, true);
      plots.push_back(keep.back().get());
    }
  };
  reset();
  DiagramFitValueRanges(plots, setOf, {0, 1}, true, true, 0.5f);
  EXPECT_EQ(plots[0]->MinValue, -4);
  EXPECT_EQ(plots[0]->MaxValue, 2);
  EXPECT_EQ(plots[1]->MinValue, -4);
  EXPECT_EQ(plots[1]->MaxValue, 2);
  EXPECT_EQ(plots[2]->MinValue, -9);  // not listed
  EXPECT_FLOAT_EQ(setOf[0]->YTolerance, 3);
  EXPECT_FLOAT_EQ(setOf[2]->YTolerance, 0.01f);
  // One end only: the ranges meet, the tolerances stay.
  reset();
  DiagramFitValueRanges(plots, setOf, {0, 1, 7}, true, false, 0.5f);
  EXPECT_EQ(plots[0]->MinValue, -4);
  EXPECT_EQ(plots[0]->MaxValue, 2);
  EXPECT_EQ(plots[1]->MaxValue, 1);
  EXPECT_FLOAT_EQ(setOf[0]->YTolerance, 0.01f);
  // One index, or one plot: nothing changes.
  reset();
  DiagramFitValueRanges(plots, setOf, {1}, true, true, 0.5f);
  DiagramFitValueRanges({plots[0]}, {setOf[0]}, {0, 0}, true, true, 0.5f);
  EXPECT_EQ(plots[0]->MinValue, -1);
  EXPECT_EQ(plots[1]->MinValue, -4);
}

TEST(FunctionWindowCore, EnvelopeButtonsHideOnlyTheSingleCaseCurves) {
  std::vector<std::unique_ptr<TFunctions>> sets;
  FnWindowSet(sets, 0, 1);
  TFunctions& s = *sets[0];
  s.AddFunction("case", nullptr, 82, false, 0, false);
  DiagramApplyEnvelopeButtons(sets, false, 82);
  EXPECT_TRUE(s.GetVisible(1));
  EXPECT_FALSE(s.GetVisible(2));
  DiagramApplyEnvelopeButtons(sets, true, 82);
  EXPECT_TRUE(s.GetVisible(2));
}

}  // namespace
