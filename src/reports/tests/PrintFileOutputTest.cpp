// The print file step: where a job writes when a print file is named, and
// what is left when the job did not go through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SysFiles.h"
#include "reports/PrintFileOutput.h"

namespace {

std::vector<std::string>& PrintFileOutputTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class PrintFileOutputTest : public ::testing::Test {
 protected:
  PrintFileOutputTest() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    PrintFileOutputTestBoxes().clear();
    ShowErrorProc = [](const std::string& text) { PrintFileOutputTestBoxes().push_back(text); };
  }
  ~PrintFileOutputTest() override {
    ShowErrorProc = nullptr;
    CloseTextTables();
    ProgramDir.clear();
  }
  ScratchFolder folder;
};

}  // namespace

TEST_F(PrintFileOutputTest, TheJobWritesTheFileItselfOrAUniqueFileBesideIt) {
  const std::string printFile = folder.File("report.prn");
  std::string output;
  // No print file: the printer.
  ASSERT_TRUE(PreparePrintFileOutput("", true, output));
  EXPECT_EQ(output, "");
  // Without appending: the print file itself.
  ASSERT_TRUE(PreparePrintFileOutput(printFile, false, output));
  EXPECT_EQ(output, printFile);
  EXPECT_TRUE(SettlePrintFileOutput(printFile, output, true));
  // Appending: a new file of the job's own beside it, another for every job.
  std::string first, second;
  ASSERT_TRUE(PreparePrintFileOutput(printFile, true, first));
  ASSERT_TRUE(PreparePrintFileOutput(printFile, true, second));
  EXPECT_NE(first, second);
  for (const std::string& o : {first, second}) {
    EXPECT_EQ(o.rfind(folder.File("report."), 0), 0u) << o;
    EXPECT_EQ(o.substr(o.size() - 4), "._pr") << o;
    EXPECT_TRUE(sys::FileExists(o)) << o;
  }
  // A job that did not go through (or wrote nothing) leaves no file and no print file.
  EXPECT_TRUE(SettlePrintFileOutput(printFile, first, false));
  EXPECT_TRUE(SettlePrintFileOutput(printFile, second, true));
  EXPECT_FALSE(sys::FileExists(first));
  EXPECT_FALSE(sys::FileExists(second));
  EXPECT_FALSE(sys::FileExists(printFile));
  EXPECT_TRUE(PrintFileOutputTestBoxes().empty());

  // A folder that does not exist: the box, and no job.
  const std::string nowhere = folder.File("missing/report.prn");
  EXPECT_FALSE(PreparePrintFileOutput(nowhere, true, output));
  EXPECT_EQ(output, "");
  ASSERT_EQ(PrintFileOutputTestBoxes().size(), 1u);
  EXPECT_EQ(PrintFileOutputTestBoxes()[0], "Help|The print file " + nowhere + " cannot be written.");
}
