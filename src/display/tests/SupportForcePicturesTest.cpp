// On a real X display a view of an analysed frame shows its nodal reactions
// as arrows with their values, and another its influence line (pictures kept
// beside the build).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/drawing/DrawingResults.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

std::string SupportPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../support-forces-" + name + ".png";
}

// Pixels of a colour inside a grabbed view.
int32_t PixelsOfColour(const TGrab& g, TColor colour) {
  int32_t n = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == (colour & 0xFFFFFF);
  return n;
}

}  // namespace

TEST(SupportForcePictures, ReactionsAndAnInfluenceLineOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SupportForcePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the reactions or the influence line did not show as they should";
}

TEST(SupportForcePicturesChild, ReactionsAndInfluenceLine) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  if (!GetQuantityObject(ResultForceQty)) CreateQuantityObjects();
  InstallResultDrawings();
  BindResultObjectsProc = BindStoreResultObjects;
  analysed::TAnalysedModel model;
  analysed::BuildFrame(model.db);
  TMaterialRec soft{};
  model.db.Materials().GetMaterial(1, soft);
  soft.Ex = 2.1e3;  // a soft frame, so that its shape shows at true scale
  model.db.Materials().PutMaterial(1, soft);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  RequestViewResults(model.db, 1, 0, 42);

  TForm form(nullptr);
  form.SetCaption("A frame's reactions and its influence line");
  form.SetBounds(20, 20, 980, 420);
  auto* reactions = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &model.db);
  auto* influence = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &model.db);
  // Reactions along z of case 1; the x values of case 2 (node 2 pushed along x) as an influence line.
  for (auto [view, left, result, component] :
       {std::tuple{reactions, 0, 1, 44}, std::tuple{influence, 490, 2, 15}}) {
    view->SetParent(&form);
    view->Create();
    view->SetBounds(left, 0, 480, 380);
    view->SetViewKind(kViewXZ);
    view->SetSwitch(13, 1);
    view->SetSwitch(31, 1);
    view->SetSwitch(32, 1);
    view->SetSwitch(56, 1);
    view->SetSwitch(72, 0);
    view->SetResultCase(1, result, true, 0, 1);
    view->SetComponent(component);
    view->SetDisplayKind(1);
  }
  reactions->StoreScaleFactor(44, 6);  // support forces: 6 pixels per kN
  influence->StoreScaleFactor(15, 8);  // the shape eight times its size
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  for (TViewPanel* view : {reactions, influence}) {
    view->FitView(false, false);
    view->Repaint();
  }
  Application->ProcessMessages();
  ASSERT_TRUE(GrabToPng(&form, SupportPicture("frame")));
  ASSERT_TRUE(reactions->Drawing && influence->Drawing);
  EXPECT_EQ(reactions->DrawingKind, 4);
  EXPECT_EQ(influence->DrawingKind, 12);
  // The reaction arrows in their band colour: more of it than the plain model shows.
  std::vector<TSupportForceValues> f;
  BindStoreResultObjects(&model.db, 1, 0)->SupportForces(3, 1, f);
  ASSERT_FALSE(f.empty());
  const TColor arrow = ScaleColor(reactions->DrawResults()->ColourOf(f[0].v[2]));
  const int32_t withArrows = PixelsOfColour(Grab(reactions), arrow);
  reactions->SetDisplayKind(0);
  reactions->Repaint();
  Application->ProcessMessages();
  EXPECT_GT(withArrows, PixelsOfColour(Grab(reactions), arrow) + 10);
  BindResultObjectsProc = nullptr;
}
