// Pictures of the colour legend on a real X display, kept as PNG files beside
// the build for a person to look at: a view with its legend of custom bands,
// the legend stretched, the settings dialog, and the view's metafile with
// the legend drawn in (also kept as a metafile file).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/frColorMap.h"
#include "display/frMapper.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {
// The name is appended to the folder above KORVAN_BIN_DIR, so "view.png" ends up there as
// "legend-view.png".
std::string LegendPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../legend-" + name; }
}  // namespace

// Runs the LegendPicturesChild tests in a child process on a virtual display. Inside that child
// this test skips itself, so it can't start another. A negative code means the child could not be
// run and skips with the reason in why; any other nonzero code fails.
TEST(LegendPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("LegendPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the legend's pictures are not as they should be on the X display";
}

TEST(LegendPicturesChild, AViewWithItsLegendTheSettingsAndTheMetafile) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  InstallColourLegend();
  // Declared before the form, so it is destroyed after it and outlives the view that holds its
  // address.
  TKorvDataBase db;
  db.Create();
  TForm form(nullptr);
  form.SetBounds(20, 20, 640, 480);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 620, 460);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  // A surface moment shown in bands, with eight custom levels.
  view->Component = 22;
  view->DisplayKind = 3;
  view->SetComponentScaleMode(22, 2);
  view->SetComponentColourCount(22, 8);
  TLevels levels{};
  // Levels count from 1: i = 1 gives -30, i = 8 gives 40, in steps of 10. Entry 0 stays zero.
  for (int32_t i = 1; i <= 8; ++i) levels[size_t(i)] = float(-30 + 10 * (i - 1));
  view->SetComponentLevels(22, levels);
  // The count, levels and mode are set on the view as well as for component 22, and before
  // LoadFromView, so that the legend finds both in agreement.
  view->ColourCount = 8;
  view->Levels = levels;
  view->ScaleMode = 2;
  auto* legend = dynamic_cast<TfrmColorMap*>(view->Legend);
  ASSERT_NE(legend, nullptr);
  view->SetSwitch(swLegend, 1);
  legend->LoadFromView();
  view->SetLegendVisible(true);
  Application->ProcessMessages();
  ASSERT_TRUE(WaitUntilShown(legend));
  EXPECT_EQ(legend->Texts().size(), 8u);
  EXPECT_GT(legend->Left(), 300) << "at the view's right edge";
  ASSERT_TRUE(GrabToPng(&form, LegendPicture("view.png")));
  const TGrab g = Grab(legend);
  EXPECT_GT(g.ShownPixels(), 500);

  legend->te_N->SetText("12");
  // SetText is followed by a direct call of the update handler, which must carry the new count
  // through to the view.
  legend->te_NUpdate(legend->te_N);
  Application->ProcessMessages();
  EXPECT_EQ(view->ColourCount, 12);
  ASSERT_TRUE(GrabToPng(legend, LegendPicture("twelve.png")));

  {
    // The responder answers the modal dialog, which would otherwise wait for a user. The picture
    // is taken while the dialog is open; Cancel must then leave the count at 12.
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      WaitUntilShown(&f);
      GrabToPng(&f, LegendPicture("settings.png"));
      return mrCancel;
    };
    legend->OpenSettings();
  }
  EXPECT_EQ(view->ColourCount, 12);

  std::unique_ptr<TMetafile> m = view->CreateViewMetafile();
  ASSERT_NE(m, nullptr);
  m->Enhanced = true;
  m->SaveToFile(LegendPicture("view.emf"));
  TBitmap played(m->Width(), m->Height());
  played.Canvas().Brush.Color = clWhite;
  // Playing draws only what the metafile recorded, so the background is painted white first.
  played.Canvas().FillRect(Rect(0, 0, m->Width(), m->Height()));
  m->Play(played.Canvas(), Rect(0, 0, m->Width(), m->Height()));
  played.SaveToPng(LegendPicture("metafile.png"));
  FreeQuantityObjects();
  CloseTextTables();
  MakeViewLegend = nullptr;
}
