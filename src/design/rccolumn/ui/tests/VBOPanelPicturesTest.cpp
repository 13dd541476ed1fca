// The column window's panels on an X display: the input page's section
// panel with a 400 x 400 cross-section and its bars, and the check page's
// desktop split into an N-My, a My-Mz and an eccentricity panel over a
// surface read back from a calculator output. Both pictures are written
// beside the build for a person to look at; the test checks that something
// shows in every panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "loads/data/DBSzabvanyObj.h"
#include "platform/vcl/TestResponder.h"

namespace {


class VBOPanelPicturesChild : public TVboPictureChild {};

}  // namespace

TEST(VBOPanelPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOPanelPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the column panels did not show on the X display";
}

TEST_F(VBOPanelPicturesChild, TheInputSectionAndASplitCheckPage) {
  TVboTestHost host;
  // 400 x 400 with 8 bars of 25 mm: four at the corners, four at mid-sides,
  // 50 mm from the edges.
  host.LoadRectangle(0.4, 0.4);
  host.Data.UpdateSectionBox();
  const double* b = host.Data.SectionBox;
  const double cy = (b[0] + b[2]) / 2, cz = (b[1] + b[3]) / 2;
  host.AddCornerBars(25, cy, cz, 0.4, 0.4, 0.05);
  host.AddBars(25, {{float(cy), float(cz - 0.15)}, {float(cy + 0.15), float(cz)}, {float(cy), float(cz + 0.15)},
                    {float(cy - 0.15), float(cz)}});
  host.Data.ColumnSectionIndex = 1;
  host.Data.CoverRegion = {{{b[0] + 0.05, b[1] + 0.05}, {b[2] - 0.05, b[1] + 0.05}, {b[2] - 0.05, b[3] - 0.05},
                            {b[0] + 0.05, b[3] - 0.05}, {b[0] + 0.05, b[1] + 0.05}}};

  // Rows of the result table: two within the surface, two beyond it.
  TSwapVRIge rows;
  VboFourRows(rows);
  TVboEndsCode code;
  host.Rows = &rows;
  host.Code = &code;

  TVboTestForm ui(host, 1000, 460);
  ui.Form->Show();
  ASSERT_TRUE(WaitUntilShown(ui.Form));
  ui.Section->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeExtents, kVBOChangePickPolygons}));
  ui.Section->ZoomAll();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("input-section"))) << VboPicture("input-section");
  EXPECT_GT(Grab(ui.Section).ShownPixels(), 2000) << "the section and its bars show";

  // The check page: a surface, the first panel in N-My, split into My-Mz
  // beside it and the eccentricity curves below that.
  TVBOMultiTaskDesktop& desk = *ui.Results;
  ASSERT_TRUE(desk.Driver->ReadOutputText(VboRoundSurface())) << desk.Driver->Error();
  host.Data.ResultsValid = true;
  host.Data.CheckPage = true;
  desk.Activate(1);
  desk.ResultPanel(1)->SetMode(kVBOModeNMy);
  ASSERT_TRUE(desk.SplitActive(true));
  desk.Activate(2);
  desk.ResultPanel(2)->SetMode(kVBOModeMyMz);
  desk.Driver->SetCurrentLevel(desk.ResultPanel(2)->ViewId(), 8);
  ASSERT_TRUE(desk.SplitActive(false));
  desk.Activate(3);
  desk.ResultPanel(3)->SetMode(kVBOModeEccentricity);
  desk.ResultPanel(3)->SetScaleH(kVBOModeEccentricity, 0.5);
  desk.ResultPanel(3)->SetScaleV(kVBOModeEccentricity, 0.5);
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  for (int32_t i = 1; i <= desk.PanelCount(); ++i) {
    desk.ResultPanel(i)->ZoomAll();
    desk.ResultPanel(i)->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
  for (int i = 0; i < 8; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&desk, VboPicture("check-desktop"))) << VboPicture("check-desktop");
  for (int32_t i = 1; i <= desk.PanelCount(); ++i)
    EXPECT_GT(Grab(desk.ResultPanel(i)).ShownPixels(), 300) << "panel " << i;
}
