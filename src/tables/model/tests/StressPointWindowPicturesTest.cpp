// The stress point window of a section on an X display: written beside the
// build as a picture for a person to look at (title, the three columns with
// the coordinates' unit, the points, OK and Cancel).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmFeszPTabla.h"
#include "tables/model/tests/TablePictures.h"

namespace {

struct StressPointPicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPicturePointSeparator);
    CreateQuantityObjects();
    // Sections stored in metres, shown in millimetres, as the program sets them.
    for (int32_t k = 1; k <= kQuantityKindCount; ++k)
      if (std::string(QuantityKind(k)->key) == "XSECTIONSIZE") {
        GetQuantityObject(k)->BaseUnit = QuantityKind(k)->internalUnit;
        GetQuantityObject(k)->DisplayUnit = 1;
        GetQuantityObject(k)->Decimals = 1;
      }
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace

TEST(StressPointPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("StressPointPicturesChild.*",
                                     "the stress point window did not show on the X display");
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
  table_pictures::WritePicture(w, "tables-stress-points");
  w->Free();
}
