// On a real X display: the value window of a beam's internal forces with
// both extremes side by side under their titles, the shown component in
// bold; and a mode shape list (pictures kept beside the build).
#include <gtest/gtest.h>

#include <string>

#include "display/frErtek.h"
#include "display/tests/ValueWindowPictures.h"
#include "platform/vcl/TestResponder.h"

TEST(ErtekPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ErtekPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the value window's pictures are not as they should be on the X display";
}

TEST(ErtekPicturesChild, TwoColumnsWithTitlesAndAModeShape) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  valuepic::TValueWindowPictureScope scope;

  TErtekRequest r;
  r.Caption = "Beam 14";
  r.Columns = 2;
  r.AnchorX = 200;
  r.AnchorY = 150;
  r.DisplayedRow = 5;
  r.Kind = 1;
  r.CaseName1 = "LC1 Dead";
  r.CaseName2 = "LC2 Snow";
  r.Title1 = "Minimum";
  r.Title2 = "Maximum";
  r.Values1 = {0, -125.5f, 3.25f, -0.75f, 0.5f, -48.125f, 12.5f};
  r.Values2 = {0, 210.25f, 4.5f, 1.25f, 0.25f, 96.5f, -8.75f};
  EXPECT_GT(valuepic::GrabValueWindow("two-columns", &TResultValueWindow::ShowBarForces, r), 100)
      << "the titles and the shown row are drawn bold in navy";

  TErtekRequest shape;
  shape.Caption = "Node 3";
  shape.AnchorX = 300;
  shape.AnchorY = 200;
  shape.DisplayedRow = 3;
  shape.Title1 = "Mode 2";
  shape.Values1 = {0.1f, -0.25f, 1.0f, 0.002f, -0.004f, 0.0f, 1.0361f, 0.0045f};
  valuepic::GrabValueWindow("mode-shape", &TResultValueWindow::ShowModeShape, shape);
}
