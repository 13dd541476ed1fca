// The column panels' world windows, scene box, scales and grid rule: the
// windows a user zooms to must frame the section and the diagrams as they
// are drawn (N across with compression to the right, moments upwards) with
// the margins of each mode, and collapse an axis whose scale is 0 instead of
// inventing one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/rccolumn/VBOPanelState.h"

namespace {

void VboExpectExtentsNear(const TVBOExtents& got, const TVBOExtents& want, double tol) {
  EXPECT_NEAR(got.XMin, want.XMin, tol);
  EXPECT_NEAR(got.YMin, want.YMin, tol);
  EXPECT_NEAR(got.XMax, want.XMax, tol);
  EXPECT_NEAR(got.YMax, want.YMax, tol);
}

struct VboSectionExtentsCase {
  const char* What;
  bool Geometry;
  double Box[4];
  double Margin;
  TVBOExtents Want;
};

}  // namespace

TEST(VBOPanelState, SectionWindowsByMarginAndSize) {
  const VboSectionExtentsCase cases[] = {
      // 400 x 400: 0.075 x 0.4 = 0.03 on each side.
      {"square, mode 0", true, {-0.2, -0.2, 0.2, 0.2}, kVBOSectionMargin, {-0.23, -0.23, 0.23, 0.23}},
      // 0.25 x 0.4 = 0.1 on each side.
      {"square, mode 5", true, {-0.2, -0.2, 0.2, 0.2}, kVBOEccentricityMargin, {-0.3, -0.3, 0.3, 0.3}},
      // 300 x 600: 0.0225 along y, 0.045 along z.
      {"oblong", true, {0, 0, 0.3, 0.6}, kVBOSectionMargin, {-0.0225, -0.045, 0.3225, 0.645}},
      // Under 10 mm both ways: the fraction is the margin in metres.
      {"tiny, mode 0", true, {0, 0, 0.005, 0.008}, kVBOSectionMargin, {-0.075, -0.075, 0.08, 0.083}},
      {"tiny, mode 5", true, {0, 0, 0.005, 0.008}, kVBOEccentricityMargin, {-0.25, -0.25, 0.255, 0.258}},
      // Thin one way only: the margins stay relative (0.075 x 0.005, 0.075 x 0.5).
      {"thin plate", true, {0, 0, 0.005, 0.5}, kVBOSectionMargin, {-0.000375, -0.0375, 0.005375, 0.5375}},
      {"no cross-section", false, {0, 0, 0, 0}, kVBOSectionMargin, {-0.2, -0.2, 1.6, 0.8}},
      {"no cross-section, mode 5", false, {0, 0, 0, 0}, kVBOEccentricityMargin, {-0.2, -0.2, 1.6, 0.8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    VboExpectExtentsNear(VBOSectionExtents(c.Geometry, c.Box, c.Margin), c.Want, 1e-12);
  }
}

TEST(VBOPanelState, DiagramWindowsByModeAndScale) {
  // N from -4000 kN (compression) to 1000 kN, My +-200 kNm, Mz -100..300 kNm.
  const TVBORanges r{-4e6, 1e6, -2e5, 2e5, -1e5, 3e5};
  struct {
    const char* What;
    int32_t Mode;
    double H, V;
    TVBOExtents Want;
  } cases[] = {
      // x: -N = -1e6..4e6 +- 0.075 x 5e6; y: 10 My = -2e6..2e6 +- 0.075 x 4e6.
      {"N-My", kVBOModeNMy, 1, 1, {-1.375e6, -2.3e6, 4.375e6, 2.3e6}},
      // x: -0.5 N = -5e5..2e6 +- 1.875e5; y: 10 x 2 x Mz = -2e6..6e6 +- 6e5.
      {"N-Mz scaled", kVBOModeNMz, 0.5, 2, {-6.875e5, -2.6e6, 2.1875e6, 6.6e6}},
      // No factor 10: x 2 Mz = -2e5..6e5 +- 6e4; y My = -2e5..2e5 +- 3e4.
      {"My-Mz", kVBOModeMyMz, 2, 1, {-2.6e5, -2.3e5, 6.6e5, 2.3e5}},
      // H = 0 collapses the N axis; the moment axis keeps its window.
      {"N-My, H 0", kVBOModeNMy, 0, 1, {0, -2.3e6, 0, 2.3e6}},
      // V = 0 collapses My; Mz -1e5..3e5 +- 3e4.
      {"My-Mz, V 0", kVBOModeMyMz, 1, 0, {-1.3e5, 0, 3.3e5, 0}},
      // Modes the function does not frame keep the start window.
      {"surface", kVBOModeSurface, 1, 1, {-1, -1, 1, 1}},
      {"section", kVBOModeSection, 1, 1, {-1, -1, 1, 1}},
      {"beyond the modes", 6, 1, 1, {-1, -1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    VboExpectExtentsNear(VBODiagramExtents(c.Mode, r, c.H, c.V), c.Want, 1e-6);
  }
}

TEST(VBOPanelState, SceneBoxPutsCompressionUpAndScalesMoments) {
  const TVBORanges r{-4e6, 1e6, -2e5, 2e5, -1e5, 3e5};
  TVector3 lo, hi;
  // (10 H Mz, 10 H My, -V N) with H 2, V 0.5.
  VBOSceneBox(r, 2, 0.5, lo, hi);
  EXPECT_DOUBLE_EQ(lo.x, -2e6);
  EXPECT_DOUBLE_EQ(lo.y, -4e6);
  EXPECT_DOUBLE_EQ(lo.z, -5e5);
  EXPECT_DOUBLE_EQ(hi.x, 6e6);
  EXPECT_DOUBLE_EQ(hi.y, 4e6);
  EXPECT_DOUBLE_EQ(hi.z, 2e6);
  // V 0 collapses the N axis.
  VBOSceneBox(r, 1, 0, lo, hi);
  EXPECT_EQ(lo.z, 0);
  EXPECT_EQ(hi.z, 0);
}

TEST(VBOPanelState, ScalesPerModeInTheBoxesRange) {
  TVBOScales s;
  for (int32_t m = 0; m < kVBOModeCount; ++m) {
    EXPECT_EQ(s.GetH(m), 1.0);
    EXPECT_EQ(s.GetV(m), 1.0);
  }
  s.SetH(kVBOModeNMy, 2.5);
  s.SetV(kVBOModeNMy, 0);
  EXPECT_EQ(s.GetH(kVBOModeNMy), 2.5);
  EXPECT_EQ(s.GetV(kVBOModeNMy), 0.0);
  EXPECT_EQ(s.GetH(kVBOModeNMz), 1.0) << "each mode keeps its own";
  s.SetH(kVBOModeMyMz, 60);
  EXPECT_EQ(s.GetH(kVBOModeMyMz), kVBOScaleMax);
  s.SetH(kVBOModeMyMz, -3);
  EXPECT_EQ(s.GetH(kVBOModeMyMz), kVBOScaleMin);
  s.SetV(kVBOModeMyMz, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(s.GetV(kVBOModeMyMz), kVBOScaleMin);
  // A mode outside 0..5 neither reads nor writes past the arrays.
  s.SetH(6, 7);
  s.SetV(-1, 7);
  EXPECT_EQ(s.GetH(6), 1.0);
  EXPECT_EQ(s.GetV(-1), 1.0);
  s.Reset();
  EXPECT_EQ(s.GetH(kVBOModeNMy), 1.0);
  EXPECT_EQ(s.GetV(kVBOModeNMy), 1.0);

  EXPECT_FALSE(VBOModeHasScales(kVBOModeSection));
  EXPECT_FALSE(VBOModeHasScales(kVBOModeEccentricity));
  for (int32_t m : {kVBOModeSurface, kVBOModeNMy, kVBOModeNMz, kVBOModeMyMz}) EXPECT_TRUE(VBOModeHasScales(m));
}

TEST(VBOPanelState, GridIsDrawnWhenEitherStepIsThreePixelsOrMore) {
  struct {
    const char* What;
    bool On;
    double Ys, Zs, Px3, Pz3;
    bool Want;
  } cases[] = {
      {"both steps fine", true, 0.1, 0.1, 0.01, 0.01, true},
      {"both under 3 pixels", true, 0.1, 0.1, 0.2, 0.2, false},
      {"y step under 3 pixels, z step not", true, 0.1, 0.1, 0.2, 0.05, true},
      {"z step under 3 pixels, y step not", true, 0.1, 0.1, 0.05, 0.2, true},
      {"exactly 3 pixels", true, 0.1, 0.1, 0.1, 0.1, true},
      {"switched off", false, 0.1, 0.1, 0.01, 0.01, false},
  };
  for (const auto& c : cases) EXPECT_EQ(VBOGridDrawn(c.On, c.Ys, c.Zs, c.Px3, c.Pz3), c.Want) << c.What;
}

TEST(VBOPanelState, ChangeSetsTakeOnlyTheirKinds) {
  const TVBOChanges s = VBOChanges({kVBOChangeRedraw, kVBOChangeExtents, kVBOChangePickPolygons, 48, -1});
  EXPECT_EQ(s.count(), 3u);
  EXPECT_TRUE(s.test(0));
  EXPECT_TRUE(s.test(39));
  EXPECT_TRUE(s.test(40));
}
