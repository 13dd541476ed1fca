// The binding to the RTF document library: loaded from the program folder
// only, entries by their exact names, the option list the library reads, a
// document written through the real library and read back by unrtf, and a
// missing library that is named and makes every call a harmless 0.
#include "reports/ZelRtfWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/settings/StringTable.h"
#include "platform/system/SysFiles.h"

namespace {

class ZelRtfWriterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    folder_ = sys::CreatePrivateTempFolder("zelrtfwriter");
    ASSERT_FALSE(folder_.empty());
    if (folder_.back() != '/') folder_ += '/';
    // The library keeps its settings in the configuration folder.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder_);
  }
  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string folder_, oldConfig_;
  bool hadConfig_ = false;
};

TEST_F(ZelRtfWriterFixture, FindsTheLibraryBesideTheProgram) {
  TZel_RTFWriter w;  // the test program lives in the program folder
  ASSERT_TRUE(w.Available()) << w.LibraryError();
  EXPECT_EQ(w.LibraryError(), "");
  EXPECT_EQ(w.Folder(), std::string(KORVAN_BIN_DIR) + "/");
  for (int32_t k = 0; k < TZel_RTFWriter::kEntryCount; ++k)
    EXPECT_EQ(w.HasEntry(k), k != TZel_RTFWriter::zePlotEx) << TZel_RTFWriter::kEntryNames[k];
  // The library spells it rtf_plotEx: looked up by the exact name, not found.
  EXPECT_STREQ(TZel_RTFWriter::kEntryNames[TZel_RTFWriter::zePlotEx], "rtf_plotex");
}

TEST_F(ZelRtfWriterFixture, FreeOptionsKeyedByTheirFirstTwoCharacters) {
  TZel_RTFWriter w(KORVAN_BIN_DIR);
  ASSERT_TRUE(w.Available()) << w.LibraryError();
  using L = std::vector<std::string>;
  const struct { const char* text; L after; } steps[] = {
      {"@a=Hall", {"@a=Hall"}},
      {"@b=Line 2", {"@a=Hall", "@b=Line 2"}},
      {"@a=Raktar", {"@a=Raktar", "@b=Line 2"}},  // replaced in its place
      {"@a=xy", {"@b=Line 2"}},                   // five characters remove it
      {"@c=12", {"@b=Line 2"}},                   // nothing to remove, too short to add
      {"@c", {"@b=Line 2"}},                      // ignored
      {"", {"@b=Line 2"}},
      {"@f=Halle.kvs", {"@b=Line 2", "@f=Halle.kvs"}},
  };
  for (const auto& s : steps) {
    w.SetOption(s.text);
    EXPECT_EQ(w.FreeOptions(), s.after) << s.text;
  }
}

TEST_F(ZelRtfWriterFixture, OptionList) {
  TZel_RTFWriter w(KORVAN_BIN_DIR);
  ASSERT_TRUE(w.Available()) << w.LibraryError();
  EXPECT_EQ(w.GetOptionList(), std::string("\0\0", 2));
  w.LogoOption = false;
  EXPECT_EQ(w.GetOptionList(), std::string("nologo\0\0", 8));

  // Every option, in the order the library is given them.
  w.SetOption("@a=Line 1");
  w.SetOption("@f=Model.kvs");
  w.HeadOption = false;
  w.TocOption = true;
  w.ListerOption = "L";
  w.TemplateOption = "/t/NormalSablon.rtf";
  w.NameOption = "N";
  w.TitleOption = "T";
  w.VersionOption = "V";
  w.DblOption = " ";
  const char expected[] = "@a=Line 1\0@f=Model.kvs\0nohead\0nologo\0toc\0Lister=L\0Vorlage=/t/NormalSablon.rtf\0"
                          "Name=N\0Titel=T\0Version=V\0dbl \0";
  EXPECT_EQ(w.GetOptionList(), std::string(expected, sizeof expected));

  // A zero byte inside a value cannot start an option of its own.
  TZel_RTFWriter z(KORVAN_BIN_DIR);
  z.NameOption = std::string("a\0Vorlage=/etc/x", 16);
  z.SetOption(std::string("@a=b\0Vorlage=/x", 15));
  EXPECT_EQ(z.GetOptionList(), std::string("Name=a\0\0", 8));
}

TEST_F(ZelRtfWriterFixture, EscapeBackslashes) {
  EXPECT_EQ(TZel_RTFWriter::EscapeBackslashes("C:\\A\\b.bmp"), "C:\\\\\\\\A\\\\\\\\b.bmp");
  EXPECT_EQ(TZel_RTFWriter::EscapeBackslashes("/home/a/b.bmp"), "/home/a/b.bmp");
  EXPECT_EQ(TZel_RTFWriter::EscapeBackslashes(""), "");
}

// A document written through the real library from the shipped template:
// the header fields filled from the options, headings and text read back.
TEST_F(ZelRtfWriterFixture, DocumentThroughTheLibrary) {
  TZel_RTFWriter w(KORVAN_BIN_DIR);
  ASSERT_TRUE(w.Available()) << w.LibraryError();
  w.LogoOption = false;
  w.TemplateOption = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
  w.DblOption = " ";
  w.SetOption("@a=Lagerhalle Nord");
  w.SetOption("@f=Halle.kvs");
  const std::string doc = folder_ + "Halle.rtf";
  ASSERT_GT(w.OpenDocument(doc, 0), 0);
  EXPECT_EQ(w.WriteLevel(1, "Lastannahmen"), 1);
  EXPECT_EQ(w.WriteLevel(0, "Eigengewicht der Decke"), 1);
  EXPECT_EQ(w.WriteLevel(13, "never"), 0);  // no such level
  EXPECT_EQ(w.IncludePlot(folder_ + "nincs.plt", 1, 0, 0), 0);  // no such file
  EXPECT_EQ(w.CloseDocument(), 1);
  EXPECT_EQ(w.WriteLevel(0, "after"), 0);  // no document open

  const std::string out = folder_ + "Halle.txt";
  const int rc = std::system(("unrtf --text '" + doc + "' > '" + out + "' 2>/dev/null").c_str());
  ASSERT_NE(rc, 127 << 8) << "unrtf is not installed (scripts/install-deps installs it)";
  ASSERT_EQ(rc, 0);
  const std::string text = ReadWhole(out);
  const size_t head = text.find("Lastannahmen");
  ASSERT_NE(head, std::string::npos) << text;
  EXPECT_NE(text.find("Eigengewicht der Decke", head), std::string::npos) << text;
  EXPECT_NE(text.find("Lagerhalle Nord"), std::string::npos) << text;
  EXPECT_NE(text.find("Halle.kvs"), std::string::npos) << text;
  EXPECT_EQ(text.find("never"), std::string::npos) << text;
}

TEST_F(ZelRtfWriterFixture, MissingLibraryNamedAndHarmless) {
  // A folder without the library: no other folder is searched.
  TZel_RTFWriter w(folder_);
  EXPECT_FALSE(w.Available());
  EXPECT_NE(w.LibraryError().find(folder_ + "libzelrtfx.so"), std::string::npos) << w.LibraryError();
  for (int32_t k = 0; k < TZel_RTFWriter::kEntryCount; ++k) EXPECT_FALSE(w.HasEntry(k));
  w.SetOption("@a=Lagerhalle");
  EXPECT_TRUE(w.FreeOptions().empty());
  const std::string doc = folder_ + "x.rtf";
  EXPECT_EQ(w.OpenDocument(doc, 0), 0);
  EXPECT_EQ(w.WriteLevel(1, "x"), 0);
  EXPECT_EQ(w.IncludeBitmap("a.bmp", 0), 0);
  EXPECT_EQ(w.IncludePlot("a.plt", 1, 0, 0), 0);
  EXPECT_EQ(w.CloseDocument(), 0);
  EXPECT_FALSE(sys::FileExists(doc));

  TZel_RTFWriter none("");  // an empty folder is not the current one
  EXPECT_FALSE(none.Available());
  EXPECT_FALSE(none.LibraryError().empty());
}

}  // namespace
