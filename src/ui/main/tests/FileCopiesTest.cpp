// Copying files into a folder asks before each overwrite (Yes, No, Cancel, All) and never copies a file onto itself, however its name is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/FileCopies.h"
#include "ui/main/frKvMeN.h"

namespace {

// Each test gets two scratch folders: the source holds p1 to p5, the target already holds p2 and
// p4, so a first full copy meets exactly two existing files. The program folder and text tables
// are global, so the destructor undoes both.
class FileCopiesTest : public ::testing::Test {
 protected:
  FileCopiesTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    for (int i = 1; i <= 5; ++i) from.Write("p" + std::to_string(i) + ".jpg", "new " + std::to_string(i));
    to.Write("p2.jpg", "old 2");
    to.Write("p4.jpg", "old 4");
  }
  ~FileCopiesTest() override {
    CloseTextTables();
    ProgramDir.clear();
  }
  // Ascending order fixes the order of the questions: p2 before p4.
  std::vector<std::string> Files() const {
    std::vector<std::string> f;
    for (int i = 1; i <= 5; ++i) f.push_back(from.File("p" + std::to_string(i) + ".jpg"));
    return f;
  }
  // Copies, answering the questions with these buttons in turn.
  std::vector<std::string> Copy(std::vector<std::string> buttons) {
    TTestResponder r;
    std::vector<std::string> asked;
    r.OnShowModal = [&](TForm& f) {
      auto& box = dynamic_cast<TfrmKvMeN&>(f);
      asked.push_back(box.laUzenet->Caption());
      // The n-th question takes the n-th button; at() throws if more questions come than the test
      // listed, so an unexpected one cannot pass unnoticed.
      const std::string b = buttons.at(asked.size() - 1);
      for (TButton* x : {box.btnIgen, box.btnNem, box.btnCancel, box.btnMind})
        if (x->Name() == b) x->Click();
      // The click above gives the answer; the returned value carries none.
      return mrNone;
    };
    CopyFilesToFolder(to.Path(), Files());
    return asked;
  }
  ScratchFolder from, to;
};

}  // namespace

TEST_F(FileCopiesTest, AllAtTheFirstQuestionOverwritesEveryFile) {
  // One button is enough: p1 is new, p2 asks, and the answer given there also covers p4.
  const std::vector<std::string> asked = Copy({"btnMind"});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "The file p2.jpg already exists in the folder. Overwrite it?");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(to.Read("p" + std::to_string(i) + ".jpg"), "new " + std::to_string(i));
}

TEST_F(FileCopiesTest, NoSkipsAndCancelEndsTheCopy) {
  EXPECT_EQ(Copy({"btnNem", "btnIgen"}).size(), 2u);
  EXPECT_EQ(to.Read("p2.jpg"), "old 2");
  EXPECT_EQ(to.Read("p4.jpg"), "new 4");
  EXPECT_EQ(to.Read("p5.jpg"), "new 5");

  // p1 now exists in the target from the first copy, so the next question already comes at p1.
  // Cancel there must leave p3 and p5, removed here, absent.
  std::filesystem::remove(to.File("p3.jpg"));
  std::filesystem::remove(to.File("p5.jpg"));
  to.Write("p2.jpg", "old 2");
  EXPECT_EQ(Copy({"btnCancel"}).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(to.File("p3.jpg")));
  EXPECT_FALSE(std::filesystem::exists(to.File("p5.jpg")));
}

// Copying a file onto itself would empty it: the names differ, the file is one.
TEST_F(FileCopiesTest, AFileIsNeverCopiedOntoItself) {
  const std::string file = from.File("p1.jpg");
  std::filesystem::create_directory(from.File("sub"));
  // The link points back to the folder that contains it, so link/p1.jpg is p1.jpg itself.
  std::filesystem::create_directory_symlink(from.Path(), from.File("link"));
  const std::vector<std::string> folders = {from.Path(), from.Path() + "./", from.File("sub/../"),
                                            from.File("link/")};
  for (const std::string& folder : folders) {
    // A fresh responder for each spelling keeps its record of shown boxes separate.
    TTestResponder r;
    CopyFilesToFolder(folder, {file});
    EXPECT_TRUE(r.Shown.empty()) << folder;
    EXPECT_EQ(from.Read("p1.jpg"), "new 1") << folder;
  }
}
