// A picture of the displacement drawing on a real X display, kept as a PNG
// beside the build for a person to look at: the analysed frame's deformed
// shape with the values of its nodes and beams.
#include <gtest/gtest.h>

#include <string>

#include "../../ui/views/tests/AnalysedModels.h"
#include "display/DrawElmozd.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

TEST(DisplacementPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DisplacementPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the displacement picture is not as it should be on the X display";
}

TEST(DisplacementPicturesChild, ADeformedFrameWithValues) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  analysed::TAnalysedModel m;
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  CreateQuantityObjects();
  analysed::BuildFrame(m.db);
  // A soft steel, so that the frame's displacements read in metres.
  TMaterialRec soft{};
  m.db.Materials().GetMaterial(1, soft);
  soft.Ex = 2.1e5;
  m.db.Materials().PutMaterial(1, soft);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t id = 1; id <= 8; ++id) m.db.ModelSettings.ResultScales[id - 1] = 20;
  BindResultObjectsProc = BindStoreResultObjects;
  InstallResultDrawings();
  {
    TForm form(nullptr);
    form.SetBounds(20, 20, 800, 500);
    auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &m.db);
    view->SetParent(&form);
    view->Create();
    view->SetBounds(0, 0, 780, 480);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(3);
    view->SetDisplayKind(1);
    view->SetSwitch(31, 1);
    view->SetSwitch(32, 1);
    view->SetSwitch(12, 1);
    view->ChooseDrawingKind();
    ASSERT_NE(dynamic_cast<TDrawElmozd*>(view->Drawing.get()), nullptr);
    view->FitView(true, false);
    view->Repaint();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> picture = view->GetBitmap();
    ASSERT_NE(picture, nullptr);
    picture->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../displacement-frame.png");
    ASSERT_TRUE(GrabToPng(&form, std::string(KORVAN_BIN_DIR) + "/../displacement-frame-window.png"));
    // The deformed shape's colour is on the picture.
    // The picture holds plain colours.
    const TColor deformed = DrawColor(kDeformedColour) & 0xFFFFFF;
    int shown = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) shown += (picture->Canvas().Pixel(x, y) & 0xFFFFFF) == deformed;
    EXPECT_GT(shown, 50);
  }
  FreeQuantityObjects();
  BindResultObjectsProc = nullptr;
  MakeResultDrawing = nullptr;
  ResultUpdateProc = nullptr;
}
