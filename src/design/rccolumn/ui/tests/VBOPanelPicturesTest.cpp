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

std::string VboPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../rccolumn-" + name + ".png"; }

// A surface of 21 levels from -4000 kN to 1000 kN in 72 directions whose
// moment capacity peaks at 250 kNm near -1600 kN (a round contour).
std::string VboRoundSurface() {
  TColumnCalcOutput out;
  const double nc = -4000, nt = 1000, nb = -1600, mMax = 250;
  for (int32_t k = 0; k <= 20; ++k) {
    const double n = nc + (nt - nc) * k / 20.0;
    const double half = n < nb ? nb - nc : nt - nb;
    const double t = (n - nb) / half;
    const double m = (k == 0 || k == 20) ? 0 : std::max(0.0, mMax * (1 - t * t));
    TColumnLevel l;
    l.N = n * 1e3;
    for (int32_t j = 0; j < 72; ++j) {
      const double a = j * 5.0, r = a * std::numbers::pi / 180;
      l.Points.push_back({a, m * std::cos(r) * 1e6, -m * std::sin(r) * 1e6});
    }
    out.Levels.push_back(std::move(l));
  }
  return ColumnOutputText(out);
}

// A design code whose check points of every variant are the row's two ends.
class TVboEndsCode : public TDBSzabvanyObj {
 public:
  TVboEndsCode() : TDBSzabvanyObj(nullptr, 5) { lastColumnPoint_ = 1; }
  void ColumnCheckForces(const TColumnForceRec& f, int32_t, float list[27]) const override {
    std::fill(list, list + 27, 0.0f);
    const float p[6] = {f.N, f.M1a, f.M1b, f.N, f.M2a, f.M2b};
    std::copy(p, p + 6, list);
  }
  void ColumnCheckPoints(const TColumnForceRec& f, int32_t, float points[18]) const override {
    std::fill(points, points + 18, 0.0f);
    const float p[4] = {-f.M1b / f.N, f.M1a / f.N, -f.M2b / f.N, f.M2a / f.N};
    std::copy(p, p + 4, points);
  }
};

// A row of one element: N and the end moments in kN and kNm, and whether
// its three variants hold.
TColumnForceRow VboRow(int32_t element, float N, float Mya, float Mza, float Myf, float Mzf, bool holds) {
  TColumnForceRow r;
  std::memset(&r, 0, sizeof r);
  r.Element = element;
  r.Check.N = N;
  r.Check.Mya = Mya;
  r.Check.Mza = Mza;
  r.Check.Myf = Myf;
  r.Check.Mzf = Mzf;
  r.Check.Result1 = r.Check.Result2 = r.Check.Result3 = holds;
  return r;
}

class VBOPanelPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<TVboProgramSettings>();
  }
  void TearDown() override { settings.reset(); }
  std::unique_ptr<TVboProgramSettings> settings;
};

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
  rows.Add(VboRow(1, -1500, 100, 20, -80, 10, true), "LC1");
  rows.Add(VboRow(2, -2500, 60, -50, 40, 30, true), "LC2");
  rows.Add(VboRow(3, -1200, 290, 40, 260, -30, false), "LC3");
  rows.Add(VboRow(4, -3200, -200, 120, -150, 90, false), "LC4");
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
