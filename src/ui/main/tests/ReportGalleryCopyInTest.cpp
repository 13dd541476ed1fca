// Pictures copied into the report gallery go through the program's
// overwrite question: Yes replaces, No skips, All replaces the rest without
// asking, Cancel ends the copying and the copies made before it stay; the
// gallery's delete question is the shell's Yes / No / Cancel / All box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ImageManager.h"
#include "reports/ReportGallery.h"
#include "ui/main/ReportHookBinding.h"
#include "ui/main/frKvMeN.h"

namespace {

// Sets up a source folder of four pictures and a gallery folder that already holds three of them,
// so a copy raises questions for b, c and d but not for a. CopyIn runs the gallery's copy while a
// test responder clicks one scripted button per question box, and it returns the questions asked.
// The tests then compare file contents, which start with "new" or "old" to show which copy
// survived.
class ReportGalleryCopyInTest : public ::testing::Test {
 protected:
  ReportGalleryCopyInTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    BindReportGalleryHooks();
    images.ImagesFolderSource = [this] { return to.Path(); };
    for (const char* name : {"a.jpg", "b.bmp", "c.wmf", "d.emf"}) from.Write(name, std::string("new ") + name);
    to.Write("b.bmp", "old b");
    to.Write("c.wmf", "old c");
    to.Write("d.emf", "old d");
  }
  ~ReportGalleryCopyInTest() override {
    // The hooks are shared by the whole program, so they go back to empty ones for later tests.
    ReportGalleryHooks() = TReportGalleryHooks{};
    CloseTextTables();
    ProgramDir.clear();
  }
  // Copies every file in, answering the questions with these buttons.
  std::vector<std::string> CopyIn(const std::vector<std::string>& buttons) {
    TTestResponder r;
    std::vector<std::string> asked;
    r.OnShowModal = [&](TForm& f) {
      auto& box = dynamic_cast<TfrmKvMeN&>(f);
      asked.push_back(box.laUzenet->Caption());
      // The caption is already stored, so question 1 reads buttons[0]; a question beyond the
      // script makes at() throw.
      const std::string b = buttons.at(asked.size() - 1);
      for (TButton* x : {box.btnIgen, box.btnNem, box.btnCancel, box.btnMind})
        if (x->Name() == b) x->Click();
      // The result is mrNone whatever the script says, so the answer lies in the click alone.
      return mrNone;
    };
    std::vector<std::string> files;
    for (const char* name : {"a.jpg", "b.bmp", "c.wmf", "d.emf"}) files.push_back(from.File(name));
    first = gallery.CopyIn(files);
    return asked;
  }
  ScratchFolder from, to;
  TImageManager images;
  // Built from images, so it must stay declared after it.
  TReportGallery gallery{images};
  int32_t first = -1;
};

}  // namespace

TEST_F(ReportGalleryCopyInTest, YesNoAllAndCancelAtTheOverwriteQuestion) {
  const struct {
    std::vector<std::string> buttons;
    const char* b;
    const char* c;
    const char* d;
  } cases[] = {
      {{"btnIgen", "btnNem", "btnIgen"}, "new b.bmp", "old c", "new d.emf"},
      {{"btnMind"}, "new b.bmp", "new c.wmf", "new d.emf"},
      {{"btnNem", "btnCancel"}, "old b", "old c", "old d"},
      {{"btnIgen", "btnCancel"}, "new b.bmp", "old c", "old d"},
  };
  for (const auto& c : cases) {
    // Left from the previous case, a.jpg would raise a question of its own and shift every
    // scripted answer by one.
    std::filesystem::remove(to.File("a.jpg"));
    to.Write("b.bmp", "old b");
    to.Write("c.wmf", "old c");
    to.Write("d.emf", "old d");
    const std::vector<std::string> asked = CopyIn(c.buttons);
    EXPECT_EQ(asked.size(), c.buttons.size());
    EXPECT_EQ(asked.front(), "The file b.bmp already exists in the folder. Overwrite it?");
    // a.jpg came before any question: it stays copied, also after Cancel.
    EXPECT_EQ(to.Read("a.jpg"), "new a.jpg");
    EXPECT_EQ(to.Read("b.bmp"), c.b);
    EXPECT_EQ(to.Read("c.wmf"), c.c);
    EXPECT_EQ(to.Read("d.emf"), c.d);
    // Stops a negative index before the cast to size_t turns it into a huge one.
    ASSERT_GE(first, 0);
    EXPECT_EQ(gallery.Entries()[size_t(first)].Name, "a.jpg");
    EXPECT_EQ(gallery.Count(), 4);
  }
}

TEST_F(ReportGalleryCopyInTest, TheDeleteQuestionOffersYesNoCancelAndAll) {
  // No copy runs here, so the list has to be filled before index 0 names a picture.
  gallery.Fill();
  TTestResponder r;
  std::vector<std::string> buttons;
  r.OnShowModal = [&](TForm& f) {
    auto& box = dynamic_cast<TfrmKvMeN&>(f);
    for (TButton* x : {box.btnIgen, box.btnNem, box.btnCancel, box.btnMind})
      if (x->Visible()) buttons.push_back(x->Name());
    box.btnNem->Click();
    return mrNone;
  };
  const TGalleryDeleteResult result = gallery.DeleteFiles({0});
  EXPECT_EQ(buttons, (std::vector<std::string>{"btnIgen", "btnNem", "btnCancel", "btnMind"}));
  EXPECT_EQ(result.Deleted, 0);
  // No also deletes nothing, but unlike Cancel it must not report the run as cancelled.
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(gallery.Count(), 3);
}
