// The utilisation diagram's functions follow the steel design results of a
// member section point by section point, along the member's lines end to
// end, and its summary is the largest check at every point; the plot map
// of the Hungarian code and the choice of the plot with the peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "design/steel/tests/SteelTestModel.h"
#include "diagrams/UtilisationFunctions.h"

namespace {

using steeltest::SteelModelTest;

TBarDiagramCase UtilOneCase(int32_t result) {
  TBarDiagramCase c;
  c.CaseId = result;
  return c;
}

TEST_F(SteelModelTest, UtilisationCurvesAreTheStoredChecksAlongTheMemberAndTheSummaryTheirMaximum) {
  TUtilisationFunctions f;
  f.Build(db(), 1, UtilOneCase(1));
  ASSERT_EQ(f.CheckCount(), 6);  // the Eurocode's six ratio columns
  ASSERT_EQ(f.Sets.size(), 7u);
  ASSERT_EQ(f.Lines, (std::vector<int32_t>{1, 2}));
  // Every point of both lines, the second line's from its start at 3 m.
  std::vector<TAcelPointResult> stored;
  std::vector<float> xs;
  int32_t firstLinePoints = 0;
  for (const int32_t line : {1, 2}) {
    TAcelLineResult e{};
    ASSERT_TRUE(steel().GetLineResult(line, e));
    ASSERT_GT(+e.Count, 1);
    if (line == 1) firstLinePoints = e.Count;
    for (int32_t k = 0; k < e.Count; ++k) {
      TAcelPointResult p{};
      ASSERT_TRUE(steel().GetPointResult(e.First + k, p));
      stored.push_back(p);
      const float position = p.Position;
      xs.push_back((line == 1 ? 0.0f : 3.0f) + position);
    }
  }
  for (int32_t i = 0; i < 6; ++i) {
    const TFunctions& s = *f.Sets[size_t(i)];
    ASSERT_EQ(s.FunctionCount(), 1);
    ASSERT_EQ(s.GetPointCount(1), int32_t(stored.size())) << i;
    EXPECT_EQ(s.ReferenceLines, (TSingleA{1.0f}));
    for (size_t j = 0; j < stored.size(); ++j) {
      const float value = stored[j].Pairs[i][0];
      EXPECT_FLOAT_EQ(s.GetX(1, int32_t(j) + 1), xs[j]) << i << " " << j;
      EXPECT_FLOAT_EQ(s.GetY(1, int32_t(j) + 1), value) << i << " " << j;
    }
  }
  // Marked: each line's first point and the member's last.
  const TFunctions& first = *f.Sets[0];
  const int32_t n = first.GetPointCount(1);
  EXPECT_EQ(first.GetPointMark(1, 1), 1);
  EXPECT_EQ(first.GetPointMark(1, 2), 0);
  EXPECT_EQ(first.GetPointMark(1, firstLinePoints), 0);
  EXPECT_EQ(first.GetPointMark(1, firstLinePoints + 1), 1);
  EXPECT_EQ(first.GetPointMark(1, n), 1);
  EXPECT_FLOAT_EQ(first.GetX(1, n), 6.0f);

  // The summary: the six checks (no labels) and their envelope, current.
  const TFunctions& sum = *f.Summary();
  ASSERT_EQ(sum.FunctionCount(), 7);
  EXPECT_EQ(sum.Current, 7);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_FALSE(sum.GetShowLabels(k));
  EXPECT_TRUE(sum.GetShowLabels(7));
  EXPECT_EQ(sum.GetLineColor(7), kUtilEnvelopeColor);
  for (size_t j = 0; j < stored.size(); ++j) {
    float largest = stored[j].Pairs[0][0];
    for (int32_t i = 1; i < 6; ++i) largest = std::max(largest, stored[j].Pairs[i][0]);
    EXPECT_FLOAT_EQ(sum.GetY(7, int32_t(j) + 1), largest) << j;
  }
}

// The sets are built from runs gathered once per section point; they must
// hold what adding every point one by one, finishing each set and copying
// the checks into the summary gave: the same records, points and codes.
void UtilExpectSameFunction(const TFunctions& got, const TFunctions& want, int32_t f) {
  const TFunctionRec a = got.GetFunction(f), b = want.GetFunction(f);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << f;
  std::vector<TFunctionPoint> pa, pb;
  got.GetPoints(f, pa);
  want.GetPoints(f, pb);
  ASSERT_EQ(pa.size(), pb.size()) << f;
  EXPECT_EQ(std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(TFunctionPoint)), 0) << f;
}

TEST_F(SteelModelTest, UtilisationSetsEqualThoseBuiltPointByPoint) {
  TUtilisationFunctions f;
  f.Build(db(), 1, UtilOneCase(1));
  const int32_t n = f.CheckCount();
  ASSERT_EQ(f.Sets.size(), size_t(n) + 1);
  std::vector<std::unique_ptr<TFunctions>> byPoint;
  for (int32_t i = 0; i < n; ++i) {
    const TFunctions& built = *f.Sets[size_t(i)];
    const TFunctionRec r = built.GetFunction(1);
    auto set = std::make_unique<TFunctions>();
    set->SetYTolerance(built.YTolerance);
    set->AddFunction(r.Name.Get(), f.Unit(), kUtilCurveColor, true, kUtilLabelColor, false);
    for (int32_t j = 1; j <= built.GetPointCount(1); ++j) {
      const TFunctionPoint p = built.GetPointRec(1, j);
      set->AddPoint(1, p.Mark, p.X, p.Y);
    }
    set->FinishAll();
    ASSERT_EQ(built.Current, set->Current);
    UtilExpectSameFunction(built, *set, 1);
    byPoint.push_back(std::move(set));
  }
  const TFunctions& sum = *f.Summary();
  TFunctions want;
  want.SetYTolerance(sum.YTolerance);
  for (int32_t i = 0; i < n; ++i) {
    want.CopyFunctionFrom(byPoint[size_t(i)].get(), 1);
    const int32_t k = want.FunctionCount();
    want.SetUnit(k, f.Unit());
    want.SetShowLabels(k, false);
    want.SetLineColor(k, kUtilCurveColor);
    want.Finish(k);
  }
  const int32_t e = want.AddEnvelope(sum.GetFunction(n + 1).Name.Get(), f.Unit(), kUtilEnvelopeColor, true,
                                     kUtilLabelColor, false);
  ASSERT_EQ(e, n + 1);
  want.SetCurrent(e);
  want.Finish(e);
  ASSERT_EQ(sum.FunctionCount(), want.FunctionCount());
  EXPECT_EQ(sum.Current, want.Current);
  for (int32_t k = 1; k <= want.FunctionCount(); ++k) UtilExpectSameFunction(sum, want, k);
}

// Case 1 presses node 2 down by P = 10 kN: the truss 2-4 (EA/L = 2.1e8 x
// 0.01 / 3 = 7e5 kN/m) stands beside the two fixed-ended beams (2 x 12 EI /
// L³ = 24 x 2.1e8 x 8e-6 / 27 kN/m), so it carries N = P kt / (kt + kb);
// the stand-in check's first column is |N|.
TEST_F(SteelModelTest, UtilisationOfTheTrussMemberIsItsAxialForceByHand) {
  TUtilisationFunctions f;
  f.Build(db(), 2, UtilOneCase(1));
  ASSERT_EQ(f.Lines, (std::vector<int32_t>{3}));
  const double kt = 2.1e8 * 0.01 / 3, kb = 24 * 2.1e8 * 8e-6 / 27, n = 10 * kt / (kt + kb);
  const TFunctions& s = *f.Sets[0];
  ASSERT_GT(s.GetPointCount(1), 1);
  for (int32_t j = 1; j <= s.GetPointCount(1); ++j) EXPECT_NEAR(s.GetY(1, j), n, 2e-3) << j;
  EXPECT_NEAR(s.ValueAt(1, 1.5f), n, 2e-3);
}

TEST_F(SteelModelTest, AMemberWithoutLinesGivesEmptyPlotsAndAnEmptySummary) {
  TUtilisationFunctions f;
  f.Build(db(), 9, UtilOneCase(1));
  ASSERT_EQ(f.Sets.size(), 7u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(f.Sets[size_t(i)]->GetPointCount(1), 0);
  EXPECT_EQ(f.Summary()->FunctionCount(), 0);
}

TEST(UtilisationPlots, TheHungarianCodeSwapsItsFifthAndSixthChecksAndThePeakPlotIsTheFirstOfTies) {
  const std::vector<int32_t> msz = {0, 1, 2, 3, 5, 6, 7, 4};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(UtilisationSetOfPlot(0, i), msz[size_t(i)]) << i;
  for (const int32_t code : {1, 2, 4})
    for (int32_t i = 0; i < UtilisationCheckCount(code); ++i) EXPECT_EQ(UtilisationSetOfPlot(code, i), i);
  EXPECT_EQ(UtilisationCheckCount(0), 8);
  EXPECT_EQ(UtilisationCheckCount(1), 5);
  EXPECT_EQ(UtilisationCheckCount(2), 6);
  EXPECT_EQ(UtilisationCheckCount(3), 0);
  EXPECT_EQ(UtilisationCheckCount(4), 4);
  EXPECT_EQ(UtilisationPeakPlot({0.2f, 0.7f, 0.3f, 0.7f}), 1);
  EXPECT_EQ(UtilisationPeakPlot({}), -1);
}

}  // namespace
