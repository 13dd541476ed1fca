// Showing a document: the viewer named in Zel.ini as words of an argument
// list with the document last, the desktop's opener when none is named and
// for the PDF copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/rtfdoc/RtfList.h"
#include "libs/rtfdoc/ZelParams.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"

using rtfdoc::ListDocument;
using rtfdoc::SplitCommandWords;
using zelrtf::ResetParams;
using zelrtf::ZelIniWrite;

namespace {

class RtfListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = sys::CreatePrivateTempFolder("viewer");
    ASSERT_FALSE(folder_.empty());
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
    ResetParams();
    sys::SetDesktopOpener([this](const std::string& target) {
      opened_.push_back(target);
      return openerWorks_;
    });
    document_ = folder_ + "bericht.rtf";
    std::ofstream(document_) << "{\\rtf1 x}";
  }
  void TearDown() override {
    sys::SetDesktopOpener(nullptr);
    ResetParams();
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder_);
  }
  int32_t List(int32_t mode, std::string& message) {
    ::testing::internal::CaptureStderr();
    const int32_t r = ListDocument(document_, mode);
    message = ::testing::internal::GetCapturedStderr();
    return r;
  }

  std::string folder_, document_, oldConfig_;
  bool hadConfig_ = false;
  bool openerWorks_ = true;
  std::vector<std::string> opened_;
};

}  // namespace

TEST(RtfListWords, CommandLineSplitIntoWords) {
  struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {{"", {}},
               {"   ", {}},
               {"libreoffice --writer", {"libreoffice", "--writer"}},
               {"\"/opt/Mein Editor/bin/edit\"  -n ", {"/opt/Mein Editor/bin/edit", "-n"}},
               {"a\"b c\"d \"\"", {"ab cd", ""}}};
  for (const auto& c : cases) EXPECT_EQ(SplitCommandWords(c.line), c.words) << c.line;
}

TEST_F(RtfListTest, NamedViewerGetsTheDocumentAsItsLastWord) {
  // The viewer writes its arguments into a file beside it.
  const std::string viewer = folder_ + "mein viewer";
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ASSERT_TRUE(ZelIniWrite("start", "Lister", "\"" + viewer + "\" --view \"2 Seiten\""));
  std::string message;
  EXPECT_EQ(List(1, message), 1) << message;
  std::ifstream in(viewer + ".args");
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  EXPECT_EQ(args, (std::vector<std::string>{"--view", "2 Seiten", document_}));
  EXPECT_TRUE(opened_.empty());

  // A viewer that cannot be started shows nothing.
  ASSERT_TRUE(ZelIniWrite("start", "Lister", folder_ + "kein-viewer"));
  EXPECT_EQ(List(1, message), 0);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(RtfListTest, WithoutViewerAndForThePdfTheDesktopOpens) {
  std::string message;
  EXPECT_EQ(List(1, message), 1);
  EXPECT_EQ(opened_, (std::vector<std::string>{document_}));

  // An even mode shows the PDF beside the document, when there is one.
  opened_.clear();
  EXPECT_EQ(List(2, message), 0);
  EXPECT_TRUE(opened_.empty());
  std::ofstream(folder_ + "bericht.pdf") << "%PDF-1.4";
  EXPECT_EQ(List(2, message), 1);
  EXPECT_EQ(opened_, (std::vector<std::string>{folder_ + "bericht.pdf"}));

  // Nothing that opens it: no installer, and 0; for the document itself a message.
  openerWorks_ = false;
  EXPECT_EQ(List(2, message), 0);
  EXPECT_EQ(List(1, message), 0);
  EXPECT_NE(message.find("Kein Anzeigeprogramm für rtf-Dateien verfügbar"), std::string::npos) << message;
}
