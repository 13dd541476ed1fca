// A picture of an analysed plate's moment drawn as a relief in the perspective (OpenGL) view on
// a real X display, kept as a PNG beside the build for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/ResultLabels.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

TEST(SurfaceReliefPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceReliefPictureChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the relief did not show as it should on the X display";
}

TEST(SurfaceReliefPictureChild, APlatesMomentAsAReliefInThePerspectiveView) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  const bool ownUnits = !GetQuantityObject(ResultForceQty);
  if (ownUnits) CreateQuantityObjects();
  InstallResultDrawings();
  BindResultObjectsProc = BindStoreResultObjects;
  // 8 x 8 plates over a square of side 4, held along their edges and loaded downwards.
  constexpr int32_t n = 8;
  analysed::TAnalysedModel model;
  analysed::BuildSlab(model.db, n, ekPlate);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();

  TForm form(nullptr);
  form.SetCaption("A plate's moment as a relief in the perspective view");
  form.SetBounds(20, 20, 660, 520);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &model.db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 640, 500);
  view->SetViewKind(kViewPersp);
  view->SetViewAngles(20, 0, 35);
  view->SetSwitch(28, 0);
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(22);
  // Twice the automatic height, so that the relief stands well clear of the plate's own picture.
  view->SetScaleFactor(22, 2);
  view->SetDisplayKind(5);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  view->FitView(false, false);
  // The fitted window leaves the near corners of the plate outside the perspective picture: a little wider.
  TProjector& p = *view->Projector();
  const double cx = (p.WinLeft + p.WinRight) / 2, cy = (p.WinBottom + p.WinTop) / 2;
  const double hw = 0.7 * (p.WinRight - p.WinLeft), hh = 0.7 * (p.WinTop - p.WinBottom);
  p.SetWindow(cx - hw, cy - hh, cx + hw, cy + hh);
  view->MarkInvalid(kGLAll);
  view->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, std::string(KORVAN_BIN_DIR) + "/../surface-relief-opengl.png"));
  ASSERT_TRUE(view->Drawing);
  EXPECT_EQ(view->DrawingKind, 7);
  const TDrawingResults* r = view->DrawResults();
  ASSERT_NE(r, nullptr);
  const TGrab g = Grab(view);

  // The plate's moment runs from its held edges to its middle across most bands of the scale.
  std::set<TColor> shown;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) shown.insert(g.Pixel(x, y));
  int32_t bands = 0;
  for (int32_t b = 0; b <= view->ColourCount; ++b)
    bands += shown.count(ScaleColor(r->BandColour(b)) & 0xFFFFFF) > 0;
  EXPECT_GE(bands, 3 * (view->ColourCount + 1) / 4) << "of " << view->ColourCount + 1 << " band colours";

  // The plate's middle node, the first corner of the element above and right of it, raised off
  // the plate along the element's normal by its value: the relief's extreme shows there, in its
  // band's colour, well away from where the middle of the flat plate lies in the picture.
  const int32_t middle = (n / 2) * n + n / 2 + 1;
  std::array<float, 9> values{};
  ASSERT_TRUE(r->SurfaceValues(middle, 0, values));
  ASSERT_TRUE(std::isfinite(values[0]) && values[0] != 0);
  TLocalSystem axes{};
  model.db.Surfaces().GetLocalSystem(middle, axes);
  const TVector3 flat = view->NodePosition((n / 2) * (n + 1) + n / 2 + 1);
  const double lift = r->RaiseScale(22) * values[0];
  const TVector3 raised{flat.x + axes[2].x * lift, flat.y + axes[2].y * lift, flat.z + axes[2].z * lift};
  int32_t fx = 0, fy = 0, rx = 0, ry = 0;
  double depth = 0;
  p.ProjectToPixel(flat, fx, depth, fy);
  p.ProjectToPixel(raised, rx, depth, ry);
  EXPECT_GT(std::abs(ry - fy), 40) << "the relief lies " << std::abs(ry - fy) << " pixels off the plate";
  const TColor extreme = ScaleColor(r->ColourOf(values[0])) & 0xFFFFFF;
  int32_t inBand = 0, near = 0;
  for (int y = ry - 3; y <= ry + 3; ++y)
    for (int x = rx - 3; x <= rx + 3; ++x) {
      if (x < 0 || y < 0 || x >= g.Width || y >= g.Height) continue;
      ++near;
      inBand += g.Pixel(x, y) == extreme;
    }
  EXPECT_GT(inBand, near / 2) << "the relief's extreme at (" << rx << ", " << ry << ") is not in its band's colour";

  view->Drawing.reset();
  BindResultObjectsProc = nullptr;
  MakeResultDrawing = nullptr;
  ResultUpdateProc = nullptr;
  if (ownUnits) FreeQuantityObjects();
  CloseTextTables();
}
