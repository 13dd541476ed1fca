// The stress point window of a section on an X display: written beside the
// build as a picture for a person to look at (title, the three columns with
// the coordinates' unit, the points, OK and Cancel).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmFeszPTabla.h"

namespace {

struct StressPointPicturesChild : ::testing::Test {
  TFontSettings fonts = ProgramFonts;
  char separator = DecimalSeparator();
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    // Sections stored in metres, shown in millimetres, as the program sets them.
    for (int32_t k = 1; k <= kQuantityKindCount; ++k)
      if (std::string(QuantityKind(k)->key) == "XSECTIONSIZE") {
        GetQuantityObject(k)->BaseUnit = QuantityKind(k)->internalUnit;
        GetQuantityObject(k)->DisplayUnit = 1;
        GetQuantityObject(k)->Decimals = 1;
      }
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    ProgramFonts = fonts;
    SetDecimalSeparator(separator);
  }
};

}  // namespace

TEST(StressPointPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("StressPointPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the stress point window did not show on the X display";
}

TEST_F(StressPointPicturesChild, FivePointsOfAnISection) {
  const TProgramTextsOpen texts;
  TSzelvenyRec section{};
  section.Name.Set("IPE 300");
  const TStressPoint points[] = {{0, 0}, {0.075f, 0.15f}, {-0.075f, 0.15f}, {0.075f, -0.15f}, {-0.075f, -0.15f}};
  section.StressPointCount = 5;
  for (int i = 0; i < 5; ++i) section.StressPoints[i] = points[i];
  TTablaParam layouts;
  layouts.Create();
  auto* w = NewForm<TfrmFeszPTabla>(nullptr, section, &layouts);
  w->SetTitle(section.Name.Get());
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  Application->ProcessMessages();
  EXPECT_EQ(w->Grid->DataRowCount(), 5);
  const std::string name = std::string(KORVAN_BIN_DIR) + "/../tables-stress-points.png";
  EXPECT_TRUE(GrabToPng(w, name)) << name;
  EXPECT_GE(Grab(w).ShownPixels(), 50) << name << " shows nothing";
  w->Free();
}
