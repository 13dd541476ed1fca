// The final step of a bar layout or a move / rotate / mirror on a 400 x 400
// section centred on the origin: a refusal (a collision, a bar outside the concrete, a line too
// dense) adds nothing and records no undo step; a step that would leave the
// section as it was records none either; an accepted step is one undo step
// that brings the bars and their selection back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarEdit.h"
#include "design/rccolumn/VBOBarTransform.h"
#include "design/rccolumn/VBOEllSession.h"

namespace vbo_bar_edit_test {

struct TPos {
  float y, z;
  bool operator==(const TPos&) const = default;
};

// The working lists of the column window on a square of 0.4 m (-0.2..0.2 in
// y and z), with the bars given and the undo steps it records.
class VBOBarEditTest : public ::testing::Test {
 protected:
  VBOBarEditTest() {
    s.Sections.AddRectangle(0, true, 0.4, 0.4);
    s.Data.CrossSectionIndex = 1;
    s.Data.BuildPickPolygons(0.001);
    TColumnSectionRec r{};
    r.FirstBar = 1;
    r.CrossSection = 1;
    s.Columns.PutSection(1, r);
  }

  void Bars(const std::vector<TColumnBarRec>& bars, const std::vector<bool>& selected = {}) {
    for (size_t k = 0; k < bars.size(); ++k) {
      const int64_t i = s.Columns.AddBar(1, bars[k]);
      if (k < selected.size()) s.Columns.SetBarFlag(i, kBarSelected, selected[k]);
    }
    s.ClearUndo();
  }

  std::vector<TPos> Positions() const {
    std::vector<TPos> p;
    for (int32_t j = 1; j <= s.Columns.BarCount(1); ++j) {
      TColumnBarRec b;
      s.Columns.GetBar(s.Columns.BarIndex(1, j), b);
      p.push_back({b.Y, b.Z});
    }
    return p;
  }

  // The source bars as the geometry tools take them: the selected ones.
  std::vector<TColumnBarRec> Selected() const { return SelectedBarsOf(s.Columns, 1); }

  TVBOEllSession s{nullptr};
  TColumnBarGeometry geometry{s.Data};
  std::vector<std::string> steps;
  TVBOBarEditTarget target{geometry, s.Columns,
                           [this](const std::string& name) {
                             steps.push_back(name);
                             s.AddUndoStep(name);
                           },
                           &s.Data.ResultsValid};
};

TEST_F(VBOBarEditTest, TheSquareIsWhereTheFixtureSaysItIs) {
  s.Data.UpdateSectionBox();
  EXPECT_NEAR(s.Data.SectionBox[0], -0.2, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[1], -0.2, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[2], 0.2, 1e-6);
  EXPECT_NEAR(s.Data.SectionBox[3], 0.2, 1e-6);
}

struct TLineEditCase {
  const char* name;
  TVector2 p1, p2;
  int32_t count;
  bool startAtBar, endAtBar;
  int32_t message;
  size_t added;
};

TEST_F(VBOBarEditTest, LineLayouts) {
  // One bar of 20 mm stands at (0, -0.1).
  const TLineEditCase cases[] = {
      // -0.15, 0, 0.15 along z = -0.15: clear of the bar (0.05 away in z,
      // 0.02 needed).
      {"three bars", {-0.15, -0.15}, {0.15, -0.15}, 1, false, false, 0, 3},
      // The middle one lands 0.01 from the bar: 4371.
      {"through a bar", {-0.15, -0.11}, {0.15, -0.11}, 1, false, false, 4371, 0},
      // N = 3: -0.15, 0, 0.15 pass, the last at y = 0.3 is outside: 4372.
      {"leaving the concrete", {-0.15, 0.1}, {0.3, 0.1}, 2, false, false, 4372, 0},
      // Spacing 0.0199 / 1 below 0.02: 4373, before any other check.
      {"too dense", {-0.15, 0.1}, {-0.1301, 0.1}, 0, false, false, 4373, 0},
      // Spacing exactly 0.02: accepted.
      {"spacing equal to the diameter", {-0.15, 0.1}, {-0.13, 0.1}, 0, false, false, 0, 2},
      // From the existing bar to a free point, N = 2: bars at 0.05 and 0.1 in y.
      {"from the bar", {0, -0.1}, {0.1, -0.1}, 1, true, false, 0, 2},
  };
  for (const TLineEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.Columns.ClearBars(1);
    Bars({{0.0f, -0.1f, 20}});
    steps.clear();
    s.Data.ResultsValid = true;
    const TVBOLineLayout layout = DivideLine(c.p1, c.p2, c.count, 20, c.startAtBar, c.endAtBar);
    const int32_t message = CheckLineLayout(geometry, layout);
    EXPECT_EQ(message, c.message);
    if (message == 0) {
      EXPECT_EQ(size_t(AddLayoutBars(target, layout.Bars, "layout")), c.added);
    }
    EXPECT_EQ(size_t(s.Columns.BarCount(1)), 1 + c.added);
    EXPECT_EQ(steps.size(), c.added > 0 ? 1u : 0u);
    EXPECT_EQ(s.Data.ResultsValid, c.added == 0) << "new bars make the check results stale";
  }
}

TEST_F(VBOBarEditTest, ALayoutOntoEqualBarsRecordsNothing) {
  // Both ends and the middle stand on equal bars already: nothing changes.
  Bars({{-0.1f, -0.1f, 20}, {0.0f, -0.1f, 20}, {0.1f, -0.1f, 20}});
  const TVBOLineLayout layout = DivideLine({-0.1, -0.1}, {0.1, -0.1}, 1, 20, false, false);
  ASSERT_EQ(CheckLineLayout(geometry, layout), 0) << "equal bars are no collision";
  EXPECT_EQ(AddLayoutBars(target, layout.Bars, "layout"), 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(s.Columns.BarCount(1), 3);
}

TEST_F(VBOBarEditTest, ArcLayouts) {
  struct TArcEditCase {
    const char* name;
    TColumnBarRec existing;  // a 25 mm bar
    TVector2 centre, start, end;
    int32_t count;
    int32_t message;
    size_t added;
  };
  const TColumnBarRec corner{0.15f, 0.15f, 25};
  const TArcEditCase cases[] = {
      // A full circle of radius 0.1 round the middle, N = 4: (0.1, 0),
      // (0, -0.1), (-0.1, 0), (0, 0.1).
      {"full circle", corner, {0, 0}, {0.1, 0}, {0.1, 0}, 3, 0, 4},
      // Radius 0.25 from the middle: the start (0, 0.25) is beyond the face.
      {"leaving the concrete", corner, {0, 0}, {0, 0.25}, {0.25, 0}, 2, 4372, 0},
      // 20 bars on a circle of radius 0.05: chords 2·0.05·sin(9°) = 0.0156 < 0.02.
      {"bars touching each other", corner, {0, 0}, {0.05, 0}, {0.05, 0}, 19, 4371, 0},
      // A half circle of radius 0.1 from 90° to 270°, N = 2: its last bar
      // lands on the 25 mm bar at (-0.1, 0), which is no equal bar.
      {"onto a thicker bar", {-0.1f, 0.0f, 25}, {0, 0}, {0.1, 0}, {-0.1, 0}, 1, 4371, 0},
  };
  for (const TArcEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.Columns.ClearBars(1);
    Bars({c.existing});
    steps.clear();
    const TVBOArcLayout arc = ComputeArcPoints(c.centre, c.start, c.end, c.count, 20, false, 1);
    const int32_t message = CheckNewBars(geometry, arc.Bars, false);
    EXPECT_EQ(message, c.message);
    if (message == 0) {
      EXPECT_EQ(size_t(AddLayoutBars(target, arc.Bars, "layout")), c.added);
    }
    EXPECT_EQ(size_t(s.Columns.BarCount(1)), 1 + c.added);
    EXPECT_EQ(steps.size(), c.added > 0 ? 1u : 0u);
  }
}

TEST_F(VBOBarEditTest, MovingOneBarOntoItselfLeavesTheSectionUnchanged) {
  Bars({{-0.1f, -0.1f, 20}, {0.0f, 0.0f, 20}, {0.1f, 0.1f, 16}}, {false, true, false});
  const std::vector<TPos> before = Positions();
  std::vector<TColumnBarRec> images;
  ComputeImages(kVBOGeomMove, Selected(), 1, {{0.05, 0.05}, {0.05, 0.05}}, images);
  ASSERT_EQ(CheckNewBars(geometry, images, true), 0);
  EXPECT_FALSE(PlaceImages(target, Selected(), images, false, "move"));
  EXPECT_EQ(Positions(), before);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(s.Columns.SelectedBarCount(), 0);
}

TEST_F(VBOBarEditTest, CopyingOneBarOntoItselfAddsNothing) {
  Bars({{-0.1f, -0.1f, 20}, {0.0f, 0.0f, 20}}, {false, true});
  std::vector<TColumnBarRec> images;
  ComputeImages(kVBOGeomMove, Selected(), 1, {{0.05, 0.05}, {0.05, 0.05}}, images);
  ASSERT_EQ(CheckNewBars(geometry, images, false), 0) << "an equal bar is no collision";
  EXPECT_FALSE(PlaceImages(target, Selected(), images, true, "copy"));
  EXPECT_EQ(s.Columns.BarCount(1), 2);
  EXPECT_TRUE(steps.empty());
}

TEST_F(VBOBarEditTest, ThreeCopiesByDAreOneUndoStep) {
  // Two selected bars copied 3 times by d = (0.05, 0): at +d, +2d and +3d.
  Bars({{-0.15f, -0.15f, 20}, {-0.15f, -0.05f, 16}, {0.15f, 0.15f, 20}}, {true, true, false});
  const std::vector<TPos> before = Positions();
  std::vector<TColumnBarRec> images;
  ComputeImages(kVBOGeomMove, Selected(), 3, {{-0.1, -0.1}, {-0.05, -0.1}}, images);
  ASSERT_EQ(CheckNewBars(geometry, images, false), 0);
  EXPECT_TRUE(PlaceImages(target, Selected(), images, true, "copy"));
  const std::vector<TPos> expected = {{-0.15f, -0.15f}, {-0.15f, -0.05f}, {0.15f, 0.15f}, {-0.1f, -0.15f}, {-0.1f, -0.05f},
                                      {-0.05f, -0.15f}, {-0.05f, -0.05f}, {0.0f, -0.15f},  {0.0f, -0.05f}};
  const std::vector<TPos> after = Positions();
  ASSERT_EQ(after.size(), expected.size());
  for (size_t k = 0; k < after.size(); ++k) {
    EXPECT_NEAR(after[k].y, expected[k].y, 1e-6) << k;
    EXPECT_NEAR(after[k].z, expected[k].z, 1e-6) << k;
  }
  EXPECT_EQ(s.Columns.SelectedBarCount(), 0) << "all bars end deselected";
  ASSERT_EQ(steps, std::vector<std::string>{"copy"});
  // Undo brings the three bars back, the two sources selected again.
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(Positions(), before);
  EXPECT_EQ(s.Columns.SelectedBarCount(), 2);
}

TEST_F(VBOBarEditTest, MovingTakesTheSourcesAway) {
  Bars({{-0.15f, -0.15f, 20}, {-0.1f, 0.1f, 20}, {0.1f, 0.1f, 20}}, {true, false, true});
  std::vector<TColumnBarRec> images;
  // By (0.02, 0): each image touches its own source, which a move ignores
  // (the selected bars go) and a copy does not.
  ComputeImages(kVBOGeomMove, Selected(), 1, {{0, 0}, {0.02, 0}}, images);
  ASSERT_EQ(CheckNewBars(geometry, images, true), 0);
  ASSERT_EQ(CheckNewBars(geometry, images, false), 4371) << "as a copy the images would overlap their sources";
  EXPECT_TRUE(PlaceImages(target, Selected(), images, false, "move"));
  const std::vector<TPos> expected = {{-0.1f, 0.1f}, {-0.13f, -0.15f}, {0.12f, 0.1f}};
  const std::vector<TPos> after = Positions();
  ASSERT_EQ(after.size(), expected.size());
  for (size_t k = 0; k < after.size(); ++k) {
    EXPECT_NEAR(after[k].y, expected[k].y, 1e-6) << k;
    EXPECT_NEAR(after[k].z, expected[k].z, 1e-6) << k;
  }
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(VBOBarEditTest, RefusedTransformsChangeNothing) {
  struct TRefusal {
    const char* name;
    uint8_t kind;
    int32_t copies;
    bool copy;
    std::vector<TVector2> points;
    int32_t message;
  };
  const double halfDegree = 0.5 * 3.141592653589793 / 180;
  const TRefusal cases[] = {
      // Rotating under 1° leaves the images on their sources: two copies
      // coincide.
      {"rotation under 1 degree, 2 copies", kVBOGeomRotate, 2, true,
       {{0, 0}, {0, 0.1}, {0.1 * std::sin(halfDegree), 0.1 * std::cos(halfDegree)}}, 4371},
      // Moved onto the unselected bar at (0.1, 0.1).
      {"onto an unselected bar", kVBOGeomMove, 1, false, {{-0.1, -0.1}, {0.1, 0.11}}, 4371},
      // Moved out of the square.
      {"out of the concrete", kVBOGeomMove, 1, false, {{-0.1, -0.1}, {-0.1, 0.3}}, 4372},
      // Mirrored on z = 0.25: z -0.1 goes to 0.6.
      {"mirrored out", kVBOGeomMirror, 1, true, {{0, 0.25}, {1, 0.25}}, 4372},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    s.Columns.ClearBars(1);
    Bars({{-0.1f, -0.1f, 20}, {0.1f, 0.1f, 20}}, {true, false});
    steps.clear();
    const std::vector<TPos> before = Positions();
    std::vector<TColumnBarRec> images;
    ComputeImages(c.kind, Selected(), c.copies, c.points, images);
    EXPECT_EQ(CheckNewBars(geometry, images, !c.copy), c.message);
    EXPECT_EQ(Positions(), before);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(s.Columns.SelectedBarCount(), 1) << "the selection stays for another try";
  }
}

TEST_F(VBOBarEditTest, MirroredCopies) {
  // Mirror on the vertical axis y = 0: (-0.1, -0.1) gives (0.1, -0.1).
  Bars({{-0.1f, -0.1f, 20}, {-0.15f, 0.1f, 16}}, {true, true});
  std::vector<TColumnBarRec> images;
  ComputeImages(kVBOGeomMirror, Selected(), 5, {{0, 0}, {0, 0.2}}, images);
  ASSERT_EQ(images.size(), 2u) << "one image per bar whatever the count";
  ASSERT_EQ(CheckNewBars(geometry, images, false), 0);
  EXPECT_TRUE(PlaceImages(target, Selected(), images, true, "mirror"));
  ASSERT_EQ(s.Columns.BarCount(1), 4);
  const std::vector<TPos> after = Positions();
  EXPECT_NEAR(after[2].y, 0.1, 1e-6);
  EXPECT_NEAR(after[2].z, -0.1, 1e-6);
  EXPECT_NEAR(after[3].y, 0.15, 1e-6);
  EXPECT_NEAR(after[3].z, 0.1, 1e-6);
}

}  // namespace vbo_bar_edit_test
