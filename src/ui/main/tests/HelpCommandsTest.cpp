// Help requests: the HTML help opens in the browser (an error box naming the file when it cannot), a context request
// at the context's anchor, an old help file goes to the help system, and F1 shows the first visible palette's help
// before the page's.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/SystemProcs.h"
#include "platform/system/SysOpener.h"
#include "ui/main/HelpCommands.h"

#include <fstream>
#include <vector>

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
        c.file, "hc195",
        [&](const std::string& f, const std::string& anchor) {
          opened = f == c.file && anchor == "hc195";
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

// Only a request of a window's own context opens the help at an anchor; the
// menu's commands and the main window's own request open it at its start.
TEST(HelpCommands, AContextRequestNamesTheAnchorOfItsSection) {
  EXPECT_EQ(HelpAnchor(1, 195), "hc195");
  EXPECT_EQ(HelpAnchor(8, 263), "hc263");
  EXPECT_EQ(HelpAnchor(1, 9999), "") << "the window's own request becomes a page's before it opens";
  EXPECT_EQ(HelpAnchor(1, 0), "");
  EXPECT_EQ(HelpAnchor(3, 0), "") << "contents";
  EXPECT_EQ(HelpAnchor(15, -2), "") << "the topics dialog";
}

// The anchor goes to the browser as part of the file's address, with the
// path's spaces and "#" escaped so that they stay part of the path; a missing
// file opens nothing.
TEST(HelpCommands, TheHelpOpensAtAnAnchorThroughTheFilesAddress) {
  ScratchFolder folder;
  const std::string html = folder.File("my help#1.htm");
  std::ofstream(html) << "<html></html>";
  std::vector<std::string> opened;
  sys::SetDesktopOpener([&opened](const std::string& t) {
    opened.push_back(t);
    return true;
  });
  EXPECT_GT(ShellOpenAt(html, "hc172"), 32);
  EXPECT_GT(ShellOpenAt(html, ""), 32);
  EXPECT_EQ(ShellOpenAt(folder.File("missing.htm"), "hc172"), 2);
  sys::SetDesktopOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  const std::string address = opened[0];
  EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
  EXPECT_NE(address.find("/my%20help%231.htm#hc172"), std::string::npos) << address;
  EXPECT_EQ(address.find(' '), std::string::npos) << address;
  EXPECT_EQ(opened[1], html) << "without an anchor the file itself opens";
}
