// On a real X display: the value window of a shell's internal forces with
// both extremes side by side under their titles, the shown component in
// bold; a required reinforcement window with its parameters button and
// status marks; a reinforcement check with its titles over the columns
// (pictures kept beside the build).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/frErtek.h"
#include "display/tests/ValueWindowPictures.h"
#include "platform/vcl/TestResponder.h"

TEST(ErtekSurfacePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ErtekSurfacePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the surface value windows are not as they should be on the X display";
}

TEST(ErtekSurfacePicturesChild, ShellForcesReinforcementAndCheck) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  valuepic::TValueWindowPictureScope scope;

  // A shell showing mx (component 4): block A of both extremes.
  TErtekRequest shell;
  shell.Caption = "Surface element 231";
  shell.Columns = 2;
  shell.AnchorX = 200;
  shell.AnchorY = 150;
  shell.DisplayedRow = 4;
  shell.Kind = 4;
  shell.CaseName1 = "LC1 Dead";
  shell.CaseName2 = "LC2 Snow";
  shell.Title1 = "Minimum";
  shell.Title2 = "Maximum";
  shell.Values1 = {-12.5f, 4.25f, -1.75f, -8.125f, 3.5f, -0.625f, 14.25f, -6.5f, 15.75f};
  shell.Values2 = {22.5f, 9.75f, 2.25f, 11.375f, 6.25f, 1.125f, -3.5f, 9.25f, 9.875f};
  shell.Values1.resize(19, 0);
  shell.Values2.resize(19, 0);
  EXPECT_GT(valuepic::GrabValueWindow("shell-forces", &TResultValueWindow::ShowSurfaceForces, shell), 100)
      << "the titles and the shown row are drawn bold in navy";

  TErtekRequest rebar;
  rebar.Caption = "Surface element 231";
  rebar.AnchorX = 300;
  rebar.AnchorY = 200;
  rebar.DisplayedRow = 2;
  rebar.CaseName1 = "LC1 Dead";
  // The point record's singles and bytes: amounts 1 to 4, status bytes 77 to 80.
  rebar.Values1 = {0.335f, 0.524f, -0.1f, 0.201f};
  rebar.Values1.resize(28, 0);
  rebar.Bytes1.resize(112, 0);
  std::memcpy(rebar.Bytes1.data(), rebar.Values1.data(), 16);
  rebar.Bytes1[77] = 2;
  rebar.Bytes1[79] = 3;
  EXPECT_GT(valuepic::GrabValueWindow("reinforcement", &TResultValueWindow::ShowSurfaceReinforcement, rebar), 20);

  TErtekRequest check;
  check.Caption = "Surface element 231";
  check.Columns = 2;
  check.AnchorX = 300;
  check.AnchorY = 200;
  check.DisplayedRow = 5;
  check.EnvelopeKind = 3;
  check.Title1 = "Minimum";
  check.Title2 = "Maximum";
  check.Values1 = {0, -12.5f, 8.25f, -4.5f, 3.75f, -10.125f, 6.5f, -2.25f, 1.5f};
  check.Values1.resize(17, 0);
  EXPECT_GT(valuepic::GrabValueWindow("reinforcement-check", &TResultValueWindow::ShowReinforcementCheck, check), 100);
}
