// The joint panel's world window on each page: the model's side view on
// the stiffener pages, its view from the beam on the plate and bolt pages,
// the diagram's scales on the results page, each widened by its margin.
#include "design/steel/ui/JointTaskPanel.h"

#include <gtest/gtest.h>

namespace {

TEST(JointTaskPanelExtent, FollowsThePageAndTheJointKind) {
  struct TCase {
    bool window;
    intptr_t tag;
    bool valid;
    int32_t kind;
    double x1, y1, x2, y2;
  };
  // Solids from (-0.3, -0.1, -0.5) to (0.5, 0.1, 0.5); diagram 0.02 rad x 80 kNm.
  const TCase cases[] = {
      {false, 2, false, 3, -1.2, -1.2, 1.2, 1.2},            // no window: the default square
      {true, 6, false, 3, -1.2, -1.2, 1.2, 1.2},             // results not valid
      {true, 6, false, 0, -1.4, -1.4, 1.4, 1.4},             // ... for a kind without a column above
      {true, 6, true, 3, -0.002, -8, 0.022, 88},             // the diagram's scales, margin 0.1
      {true, 1, false, 3, -0.42, -0.65, 0.62, 0.65},         // x and z, margin 0.15
      {true, 1, false, 2, -0.46, -0.7, 0.66, 0.7},           // kind 2: margin 0.2
      {true, 3, false, 1, -0.14, -0.7, 0.14, 0.7},           // y and z, margin 0.2
      {true, 9, false, 1, -1.2, -1.2, 1.2, 1.2},             // a page of no drawing
  };
  for (const TCase& c : cases) {
    TJointExtentInput in;
    in.HasWindow = c.window;
    in.PageTag = c.tag;
    in.ResultsValid = c.valid;
    in.JointKind = c.kind;
    in.RotationRange = 0.02;
    in.MomentRange = 80;
    in.MinCorner = {-0.3, -0.1, -0.5};
    in.MaxCorner = {0.5, 0.1, 0.5};
    double x1, y1, x2, y2;
    JointDrawingExtent(in, x1, y1, x2, y2);
    EXPECT_NEAR(x1, c.x1, 1e-12) << c.tag << " " << c.kind;
    EXPECT_NEAR(y1, c.y1, 1e-12) << c.tag << " " << c.kind;
    EXPECT_NEAR(x2, c.x2, 1e-12) << c.tag << " " << c.kind;
    EXPECT_NEAR(y2, c.y2, 1e-12) << c.tag << " " << c.kind;
  }
}

}  // namespace
