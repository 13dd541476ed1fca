// The cover region and bars snapped to the cover line on an X display: an
// L-shaped section (a reflex corner) with its region for a 40 mm cover and
// a bar of 20 mm snapped at every corner. The picture is written beside the
// build for a person to look at; the test checks that the region and the
// bars lie inside the outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/ColumnCoverRegion.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "platform/vcl/TestResponder.h"

namespace {


// 600 x 600 with a 300 x 300 notch at the top right (y, z in m).
const std::vector<TStressPoint> kCovL = {{0, 0}, {0.6f, 0}, {0.6f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.6f}, {0, 0.6f}, {0, 0}};

class VBOCoverPictureChild : public TVboPictureChild {};

}  // namespace

TEST(VBOCoverPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOCoverPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the cover region did not show on the X display";
}

TEST_F(VBOCoverPictureChild, AnLShapedSectionWithItsCoverRegionAndCornerBars) {
  TVboTestHost host;
  float zc = 0, yc = 0;
  host.Sections.AddPolygon(int32_t(kCovL.size()), kCovL.data(), zc, yc, kContourOutline);
  host.Data.CrossSectionIndex = 1;
  host.Data.UpdateSectionBox();
  host.Data.BuildPickPolygons(0.001);
  ASSERT_EQ(CalcCoverRegion(host.Data, 0.04, nullptr), TCoverRegionOutcome::Built);
  ASSERT_FALSE(host.Data.CoverRegion.empty());
  const double* b = host.Data.SectionBox;
  TColumnBarGeometry geo(host.Data);
  for (const TStressPoint& p : kCovL) {
    if (&p == &kCovL.back()) break;
    // The section may lie moved; the corners are taken from its box.
    double y = b[0] + p.y, z = b[1] + p.z;
    bool invalid = true;
    ASSERT_TRUE(geo.SnapToCoverLine(TColumnBarRec{float(y), float(z), 20}, 0.03, y, z, invalid)) << p.y << " " << p.z;
    EXPECT_TRUE(geo.IsInsideSection(y, z)) << p.y << " " << p.z;
    host.AddBars(20, {{float(y), float(z)}});
  }
  host.Data.ColumnSectionIndex = 1;

  TVboTestForm ui(host, 600, 460);
  ui.Form->Show();
  ASSERT_TRUE(WaitUntilShown(ui.Form));
  ui.Section->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeExtents}));
  ui.Section->ZoomAll();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(ui.Section, VboPicture("cover-region"))) << VboPicture("cover-region");
  EXPECT_GT(Grab(ui.Section).ShownPixels(), 2000);
}
