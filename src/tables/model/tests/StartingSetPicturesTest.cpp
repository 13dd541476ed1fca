// The reference starting-set dialog on an X display: written beside the
// build as a picture for a person to look at (caption, group text, the two
// buttons with the selected references disabled while none is selected).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frTul2.h"
#include "tables/model/tests/TablePictures.h"

namespace {

struct StartingSetPicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts);
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace

TEST(StartingSetPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("StartingSetPicturesChild.*",
                                     "the reference starting-set dialog did not show on the X display");
}

TEST_F(StartingSetPicturesChild, TheReferenceDialog) {
  TfrmTulSzRef& d = EnsureReferenceStartingSetDialog(nullptr);
  d.Show();
  ASSERT_TRUE(WaitUntilShown(&d));
  Application->ProcessMessages();
  EXPECT_TRUE(d.rbTeljes->Checked());
  EXPECT_FALSE(d.rbJelolt->Enabled());
  EXPECT_EQ(d.laHalmaz->Caption(), ProgramText(3142));
  table_pictures::WritePicture(&d, "tables-reference-starting-set");
  FreeReferenceStartingSetDialog();
}
