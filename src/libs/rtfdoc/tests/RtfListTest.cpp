#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfList.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/tests/RtfDocTestSupport.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"

namespace {

using rtfdoc_test::ReadWhole;
using rtfdoc_test::WriteWhole;

class RtfList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("rtfdoc_list");
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    zelrtf::ResetParams();
    doc = folder + "my report.rtf";
    WriteWhole(doc, "{\\rtf1 x}");
    sys::SetDesktopOpener([this](const std::string& target) {
      opened.push_back(target);
      return true;
    });
  }
  void TearDown() override {
    sys::SetDesktopOpener(nullptr);
    zelrtf::ResetParams();
    if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder);
  }
  std::string folder, doc, oldConfig;
  bool hadConfig = false;
  std::vector<std::string> opened;
};

TEST_F(RtfList, ViewerWordsGetThePathAsOneArgument) {
  EXPECT_EQ(rtfdoc::SplitCommandWords("  \"/opt/my viewer\" --view  -x "),
            (std::vector<std::string>{"/opt/my viewer", "--view", "-x"}));
  // Without a viewer the document is not shown.
  EXPECT_EQ(rtfdoc::ListDocument(doc, 1), 0);
  // The viewer runs with the path as one argument; a positive mode waits for it.
  const std::string script = folder + "viewer.sh";
  WriteWhole(script, "cp \"$2\" \"$1\"\n");
  ASSERT_TRUE(zelrtf::ZelIniWrite("start", "Lister", "sh \"" + script + "\" \"" + folder + "copy.rtf\""));
  EXPECT_EQ(rtfdoc::ListDocument(doc, 1), 1);
  EXPECT_EQ(ReadWhole(folder + "copy.rtf"), "{\\rtf1 x}");
}

TEST_F(RtfList, EvenModesShowThePdfBesideTheDocument) {
  EXPECT_EQ(rtfdoc::ListDocument(doc, 2), 0);  // no PDF yet
  EXPECT_TRUE(opened.empty());
  WriteWhole(folder + "my report.pdf", "%PDF-1.4");
  EXPECT_EQ(rtfdoc::ListDocument(doc, 2), 1);
  EXPECT_EQ(opened, std::vector<std::string>{folder + "my report.pdf"});
}

}  // namespace
