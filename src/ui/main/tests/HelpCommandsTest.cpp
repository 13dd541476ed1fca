// Help requests: the HTML help opens in the browser (an error box naming the file when it cannot), an old help file
// goes to the help system, and F1 shows the first visible palette's help before the page's.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "ui/main/HelpCommands.h"

TEST(HelpCommands, TheHelpFileOpensInTheBrowserOrTheErrorNamesIt) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  struct {
    const char* file;
    int32_t shellAnswer;
    bool result, callHelp, opened, error;
  } const cases[] = {
      {"/opt/korvan/Korvan7Hu.htm", 42, true, false, true, false},
      {"/opt/korvan/Korvan7Hu.htm", 2, false, false, true, true},
      {"/opt/korvan/KORVAN.HLP", 2, true, true, false, false},
  };
  for (const auto& c : cases) {
    bool opened = false;
    std::string error;
    const THelpAnswer a = CheckHelpFile(
        c.file,
        [&](const std::string& f) {
          opened = f == c.file;
          return c.shellAnswer;
        },
        [&](const std::string& text) { error = text; });
    EXPECT_EQ(a.Result, c.result) << c.file;
    EXPECT_EQ(a.CallHelpSystem, c.callHelp) << c.file;
    EXPECT_EQ(opened, c.opened) << c.file;
    EXPECT_EQ(!error.empty(), c.error) << c.file;
    if (c.error) {
      EXPECT_EQ(error, "Help|The help file Korvan7Hu.htm cannot be opened.");
    }
  }
}

TEST(HelpCommands, ContextHelpComesFromTheFirstVisiblePaletteElseThePage) {
  std::array<TPaletteHelp, 6> palettes{};
  for (int32_t k = 0; k < 6; ++k) palettes[size_t(k)].Context = 300 + k;
  EXPECT_EQ(ContextHelpNumber(palettes, 1), 191) << "no palette: the elements page";
  palettes[4].Visible = true;  // the zoom palette
  EXPECT_EQ(ContextHelpNumber(palettes, 1), 304);
  palettes[1].Visible = true;  // the mesh palette comes first
  EXPECT_EQ(ContextHelpNumber(palettes, 1), 301);

  EXPECT_TRUE(WindowHelpHandles(1, 0));
  EXPECT_TRUE(WindowHelpHandles(8, 9999));
  EXPECT_FALSE(WindowHelpHandles(8, 12));
  EXPECT_FALSE(WindowHelpHandles(3, 0)) << "the contents command passes to the help system";
}
