// A saved model joins the desktop's recent documents: a new entry is added
// once, a known one only comes first again, the entries of other programs
// stay as they were, and a list we cannot read is never overwritten.
#include "platform/system/RecentDocuments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/SysFiles.h"

namespace {

class RecentDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "RDT");
    root_ = marker + ".d";
    sys::RemoveFile(marker);
    if (const char* old = std::getenv("XDG_DATA_HOME")) oldData_ = old, hadData_ = true;
    ::setenv("XDG_DATA_HOME", (root_ + "/share").c_str(), 1);
  }
  void TearDown() override {
    if (hadData_) ::setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  static std::string ListText() {
    std::ifstream in(sys::RecentDocumentsFile(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void WriteList(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(sys::RecentDocumentsFile()).parent_path());
    std::ofstream(sys::RecentDocumentsFile(), std::ios::binary) << text;
  }
  static int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::string root_, oldData_;
  bool hadData_ = false;
};

TEST_F(RecentDocumentsTest, ANewListHoldsTheDocumentOnceUnderItsFileUri) {
  EXPECT_EQ(sys::RecentDocumentsFile(), root_ + "/share/recently-used.xbel");
  ASSERT_TRUE(sys::AddToRecentDocuments("/home/eng/hall 2 & roof.kvs", "Korvan"));
  ASSERT_TRUE(sys::AddToRecentDocuments("/home/eng/hall 2 & roof.kvs", "Korvan"));
  const std::string text = ListText();
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_EQ(Occurrences(text, "<bookmark href=\"file:///home/eng/hall%202%20%26%20roof.kvs\""), 1);
  EXPECT_EQ(Occurrences(text, "name=\"Korvan\""), 1);
  EXPECT_NE(text.find("</xbel>"), std::string::npos);
  EXPECT_FALSE(sys::AddToRecentDocuments("relative.kvs", "Korvan"));
}

TEST_F(RecentDocumentsTest, OtherEntriesStayAndAKnownOneOnlyGetsNewTimes) {
  const std::string other =
      "  <bookmark href=\"file:///home/eng/notes.odt\" added=\"2020-01-01T00:00:00Z\" "
      "modified=\"2020-01-01T00:00:00Z\" visited=\"2020-01-01T00:00:00Z\">\n"
      "    <info><metadata owner=\"http://freedesktop.org\"><bookmark:applications>"
      "<bookmark:application name=\"Writer\" exec=\"&apos;writer %u&apos;\" modified=\"2020-01-01T00:00:00Z\" "
      "count=\"3\"/></bookmark:applications></metadata></info>\n"
      "  </bookmark>\n";
  const std::string known =
      "  <bookmark href=\"file:///home/eng/frame.kvs\" added=\"2021-05-05T00:00:00Z\" "
      "modified=\"2021-05-05T00:00:00Z\" visited=\"2021-05-05T00:00:00Z\">\n"
      "    <info><metadata owner=\"http://freedesktop.org\"><bookmark:applications>"
      "<bookmark:application name=\"Viewer\" exec=\"&apos;viewer %u&apos;\" modified=\"2021-05-05T00:00:00Z\" "
      "count=\"1\"/></bookmark:applications></metadata></info>\n"
      "  </bookmark>\n";
  WriteList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n" + other + known + "</xbel>\n");
  ASSERT_TRUE(sys::AddToRecentDocuments("/home/eng/frame.kvs", "Korvan"));
  const std::string text = ListText();
  EXPECT_NE(text.find(other), std::string::npos) << text;
  EXPECT_EQ(Occurrences(text, "file:///home/eng/frame.kvs"), 1);
  EXPECT_NE(text.find("added=\"2021-05-05T00:00:00Z\""), std::string::npos);
  EXPECT_EQ(text.find("visited=\"2021-05-05T00:00:00Z\""), std::string::npos) << "its times are new";
  EXPECT_NE(text.find("name=\"Viewer\""), std::string::npos);
}

TEST_F(RecentDocumentsTest, AListThatIsNoBookmarkFileIsLeftAlone) {
  const std::string foreign = "not a bookmark file";
  WriteList(foreign);
  EXPECT_FALSE(sys::AddToRecentDocuments("/home/eng/frame.kvs", "Korvan"));
  EXPECT_EQ(ListText(), foreign);
}

}  // namespace
