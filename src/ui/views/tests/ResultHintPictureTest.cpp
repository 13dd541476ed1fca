// On a real X display the result hint of a bar shows beside the view of an
// analysed frame: the bending moment interpolated at the point under the
// cursor, in the program's hint window (picture kept beside the build).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultHints.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TypeTexts.h"
#include "graphics/devices/DevStd.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"
#include "ui/views/tests/ViewHintPictures.h"

namespace {

std::string HintPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../result-hint-" + name + ".png";
}

}  // namespace

TEST(ResultHintPicture, ABarForceHintOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ResultHintPictureChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the bar force hint did not show as it should on the X display";
}

TEST(ResultHintPictureChild, BendingMomentOfABeam) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  const TFontSettings fonts = ProgramFonts;
  ProgramFonts = TKorvIniFile::DefaultFonts();
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  db.ModelSettings.ActivePage = 3;
  CreateQuantityObjects();
  BindResultObjectsProc = BindStoreResultObjects;
  {
    TForm form(nullptr);
    form.SetCaption("The bending moment of a beam under the cursor");
    form.SetBounds(20, 20, 640, 420);
    auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(&form);
    view->Create();
    view->SetBounds(0, 0, 620, 380);
    view->SetViewKind(0);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    ASSERT_TRUE(view->SetResultCase(1, 2, true, 0, 1));
    view->Component = 13;
    view->DispatchChanges(viewhint::kGeometry);
    view->FitView(false, false);
    view->DispatchChanges(viewhint::kGeometry);
    view->Repaint();
    Application->ProcessMessages();

    viewhint::TOneViewTexts texts(view);
    SetTextContext(&texts);
    const TVector3 at{4.2, 0, 0};  // on beam 2, between its result sections
    TAzonositasRec hit = EmptyHit();
    hit.Kind = 3;
    hit.Index = 2;
    hit.Point = at;
    std::string text;
    ResultHintText(hit, 0, text);
    std::string type, label;
    GetLineTypeText(2, type);
    GetResultLabel(13, false, 0, label);
    EXPECT_EQ(text.rfind(type + ", " + label + ": ", 0), 0u) << text;
    EXPECT_GT(text.size(), type.size() + label.size() + 4) << text;

    // The hint as the application shows it over the view, at the point.
    double x = 0, y = 0;
    view->ProjectPoint2D(at, x, y);
    const TPoint p = view->GetGDIDevice()->WorldToDevice(x, y);
    THintWindow* hint = viewhint::ShowHintOver(view, p, text);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(WaitUntilShown(hint));
    viewhint::SettleScreen();
    ASSERT_TRUE(GrabScreenToPng(HintPicture("beam-moment")));
    // The hint's one line shows as dark text on its light face.
    EXPECT_GT(viewhint::DarkPixels(Grab(hint)), 30);
    Application->CancelHint();
    SetTextContext(nullptr);
  }
  BindResultObjectsProc = nullptr;
  FreeQuantityObjects();
  CloseTextTables();
  ProgramFonts = fonts;
}
