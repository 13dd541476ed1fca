// On a real X display a portal frame pushed sideways shows its bending moment
// diagram in a front view, drawn by the view's own result drawing, with the
// values labelled (picture kept beside the build).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/tests/FrameModels.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {
std::string DiagramPicture(const std::string& name) {
  // The picture lands in the parent of the binary folder; "portal" gives line-diagram-portal.png
  // there.
  return std::string(KORVAN_BIN_DIR) + "/../line-diagram-" + name + ".png";
}
const TViewChangeSet kPortalGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                        vcWindowIndex, vcDepthList, vcDepthSort};
}  // namespace

// Runs the child test below through RunOnVirtualDisplay and judges it by its exit code alone. A
// negative code skips the test with the reason in why; any other code but 0 fails it.
TEST(LineDiagramPictures, APortalFramesMomentDiagramOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("LineDiagramPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the portal's moment diagram did not show as it should on the X display";
}

TEST(LineDiagramPicturesChild, PortalMoments) {
  // In an ordinary run of the whole suite this test skips itself, since it needs the display its
  // parent test sets up.
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  InstallResultDrawings();
  BindResultObjectsProc = BindStoreResultObjects;
  analysed::TAnalysedModel m;
  BuildStiffGirderPortal(m.db, 3, 6, 8e-6);
  fixture::AddLoadCases(m.db, 1);
  analysed::AddNodalForce(m.db, 1, 2, 10, 0);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  // Declared after the model, so the form is destroyed first, while the database its view points
  // to still exists.
  TForm form(nullptr);
  form.SetCaption("A sway portal's bending moments");
  form.SetBounds(20, 20, 640, 480);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &m.db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 620, 460);
  view->SetViewKind(0);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  view->DispatchChanges(kPortalGeometry);
  view->FitView(false, false);
  view->DispatchChanges(kPortalGeometry);
  // The moment about the axis normal to the portal's plane.
  int32_t id = 0;
  for (const int32_t c : {13, 14}) {
    view->SetResultCase(1, 1, true, 0, 1);
    view->Component = c;
    view->UpdateLayerCount();
    view->ClearRanges();
    view->ClearResultBuffers();
    view->UpdateRanges();
    view->BuildResultBuffers();
    std::vector<TLineValuePoint> run;
    ReadLinePoints(view->LineValues, 1, run);
    if (!run.empty() && std::abs(run[0].Value) > 1) id = c;
  }
  ASSERT_NE(id, 0);
  // The loop leaves the view filled for component 14 whichever was chosen, so the buffers are
  // built again for id.
  view->Component = id;
  view->ClearRanges();
  view->ClearResultBuffers();
  view->UpdateRanges();
  view->BuildResultBuffers();
  view->StoreScaleFactor(id, 0.08f);
  view->DisplayKind = 1;
  view->SetSwitch(32, 1);
  view->SetDrawingKind(2);
  Application->ProcessMessages();
  view->DispatchChanges(kPortalGeometry);
  view->FitView(false, false);
  view->ZoomOutAt({310, 230});  // room round the frame for the diagram and its labels
  view->DispatchChanges(kPortalGeometry);
  view->Repaint();
  Application->ProcessMessages();
  // Saved before the pixels are counted, so a failed count still leaves a picture to look at.
  ASSERT_TRUE(GrabToPng(&form, DiagramPicture("portal")));
  const TGrab g = Grab(view);
  int32_t diagram = 0;
  // Only the low 24 bits are compared, and the match is exact: a pixel blended with the background
  // does not count.
  const TColor ink = DrawColor(88) & 0xFFFFFF;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) diagram += g.Pixel(x, y) == ink;
  EXPECT_GT(diagram, 200) << "the diagram's colour shows along the three members";
  // The hook is global and would otherwise stay bound for tests that run later in this process.
  BindResultObjectsProc = nullptr;
}
