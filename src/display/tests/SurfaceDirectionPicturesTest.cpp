// On a real X display a view of an analysed plate points with the principal directions of its
// moments, read from the result store through the view (picture kept beside the build).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

std::string DirectionPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../surface-directions-" + name + ".png";
}

}  // namespace

TEST(SurfaceDirectionPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  // Starts the child test below on a virtual display. A negative code means it could not be run,
  // so this test skips with the reason left in why; any other non-zero code is a failure.
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceDirectionPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the principal directions did not show as they should";
}

TEST(SurfaceDirectionPicturesChild, PrincipalMomentDirectionsOfAPlate) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  // Quantity objects are shared, so they are created only if absent, and the same flag decides at
  // the end whether this test frees them.
  const bool ownUnits = !GetQuantityObject(ResultForceQty);
  if (ownUnits) CreateQuantityObjects();
  InstallResultDrawings();
  BindResultObjectsProc = BindStoreResultObjects;
  analysed::TAnalysedModel model;
  analysed::BuildSlab(model.db, 8, ekPlate);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  RequestViewResults(model.db, 1, 0, 18);

  TForm form(nullptr);
  form.SetCaption("Principal moment directions of a plate");
  form.SetBounds(20, 20, 560, 560);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &model.db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 540, 540);
  view->SetViewKind(1);
  // With switch 28 on, a single-layer result shows the principal values and angle as three labels
  // instead of segments, so it must be off here.
  view->SetSwitch(28, 0);
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(32);
  view->SetDisplayKind(1);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  view->FitView(false, false);
  view->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, DirectionPicture("plate")));
  ASSERT_TRUE(view->Drawing);
  EXPECT_EQ(view->DrawingKind, 7);

  // The view hands the drawing the centre's derived forces of the result store.
  const TDrawingResults* r = view->DrawResults();
  ASSERT_NE(r, nullptr);
  TFelIgeDerivRec stored{};
  ASSERT_TRUE(BindStoreResultObjects(&model.db, 1, 0)->SurfaceDerived(1, 1, stored));
  std::array<float, 11> centre{};
  // Point 8 is the ninth result point, the centre of a four-corner element. The floats are
  // compared exactly because they should arrive from the store unchanged.
  ASSERT_TRUE(r->SurfaceDerivedPoint(1, 0, 8, centre));
  for (size_t k = 0; k < centre.size(); ++k) EXPECT_EQ(centre[k], stored.p[8].v[k]) << k;
  double lo = 0, hi = 0;
  ASSERT_TRUE(r->ComponentRange(32, lo, hi));
  // Segment lengths are scaled by the largest magnitude in this range, so an all-zero result would
  // make the picture meaningless.
  EXPECT_GT(std::max(std::abs(lo), std::abs(hi)), 0);

  // Every element's two segments, at least 12 pixels long and 2 wide each, are gone from the plain plate.
  const TGrab with = Grab(view);
  view->SetDisplayKind(0);
  view->Repaint();
  Application->ProcessMessages();
  const TGrab plain = Grab(view);
  // The loop below reads both pictures with the first one's bounds, so their sizes must agree.
  ASSERT_EQ(with.Width, plain.Width);
  ASSERT_EQ(with.Height, plain.Height);
  int32_t changed = 0;
  for (int y = 0; y < with.Height; ++y)
    for (int x = 0; x < with.Width; ++x) changed += with.Pixel(x, y) != plain.Pixel(x, y);
  // Even a zero value draws 6 pixels each way from the centre, hence 12 per segment: 64 elements *
  // 2 segments * 12 * 2 = 3072 pixels.
  EXPECT_GT(changed, 8 * 8 * 2 * 12 * 2);
  BindResultObjectsProc = nullptr;
  if (ownUnits) FreeQuantityObjects();
}
