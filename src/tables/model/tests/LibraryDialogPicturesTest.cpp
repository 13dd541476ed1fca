// The new-library and change-library dialogs on an X display, written beside
// the build as pictures for a person to look at (labels, the ".sec" after the
// file name, the profile type list, OK on for valid names, the read-only file
// name of the change dialog).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/OKBottomDlg.h"
#include "tables/model/tests/TablePictures.h"
#include "ui/controls/SajatCom.h"

namespace {

struct LibraryDialogPicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  ScratchFolder dir;
  TSzelvenyFileList list;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts);
    list.Create(dir.Path(), 0);
    TSzelvLibHeader h{};
    h.Title.Set("Welded plates");
    h.Family = 105;
    ASSERT_GT(list.AddLibrary(dir.File("PLATES.SEC"), h), 0);
  }
  void TearDown() override { settings.Close(); }
  void Picture(TOKBottomDlg* d, const std::string& name) {
    Application->ProcessMessages();
    table_pictures::WritePicture(d, name);
  }
};

}  // namespace

TEST(LibraryDialogPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("LibraryDialogPicturesChild.*",
                                     "the library dialogs did not show on the X display");
}

TEST_F(LibraryDialogPicturesChild, TheNewLibraryDialog) {
  auto* d = NewForm<TOKBottomDlg>(nullptr, &list);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  d->TmrEdit1->SetText("my_plates");
  d->TmrEdit2->SetText("My welded plates");
  d->ComboBox1->SetItemIndex(5);
  EXPECT_TRUE(d->OKBtn->Enabled());
  Picture(d, "tables-new-library");
  d->Free();
}

TEST_F(LibraryDialogPicturesChild, TheChangeLibraryDialog) {
  auto* d = NewForm<TOKBottomDlg2>(nullptr, &list);
  d->LibraryFileName = "PLATES.SEC";
  d->LibraryTableName = "Welded plates";
  d->LibraryCode = 105;
  d->LibraryIndex = 1;
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  EXPECT_TRUE(d->OKBtn->Enabled());
  Picture(d, "tables-change-library");
  d->Free();
}
