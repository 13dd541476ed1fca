// A report written as an RTF document: what keeps it from being written is
// named, the document lands beside the model with its pictures copied, a
// picture whose name is not a bare file name is never reached, and the
// model's selection and element filter come back as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text.
std::string ReporterRtfRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// How often the control word stands in the text (not as the start of a
// longer one).
int ReporterRtfCount(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    // A letter after the match means a longer control word: "\pagebb" does not count as "\page",
    // while "\page" before a space, digit or backslash does. The cast is needed because isalpha is
    // undefined for negative char values.
    if (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) continue;
    ++n;
  }
  return n;
}

// Each test starts with a model saved as Hall.kvs in a scratch folder, a template and library
// folder that work, and a configuration folder of its own. The quantity objects and the
// environment variable belong to the whole process, so the destructor undoes both.
class ReporterRtfTest : public ReporterFixture {
 protected:
  ReporterRtfTest() {
    CreateQuantityObjects();
    // The value is copied into a string before setenv runs, because the pointer from getenv may
    // not survive the change.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    store().TemplateFile = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
    store().LibraryFolder = KORVAN_BIN_DIR;
    // Saving gives the model a name and a folder, from which the document's path is built:
    // Hall.kvs and report "Static" give "Hall Static.rtf".
    EXPECT_TRUE(db.Save(folder.File("Hall.kvs"), false));
  }
  ~ReporterRtfTest() override {
    // A variable that was set to an empty text is set again, and one that was not set is removed;
    // hadConfig_ tells the two apart.
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    FreeQuantityObjects();
  }

  // A member, so it exists before the constructor body asks it for paths.
  ScratchFolder folder;

 private:
  bool hadConfig_ = false;
  std::string oldConfig_;
};

}  // namespace

TEST_F(ReporterRtfTest, WhatKeepsTheReportFromBeingWrittenIsNamed) {
  const int32_t r = store().AddReport("Static");
  store().AddPageBreak(r, 0);
  // The paper is 2000 wide and the margins take 1000 each, which leaves a text width of 0.
  folder.Write("Narrow.rtf", "{\\rtf1\\ansi\\paperw2000\\paperh3000\\margl1000\\margr1000 x}");
  ScratchFolder empty;
  // Each case spoils one setting and leaves the other usable; "named" is the text that the error
  // message has to contain.
  struct Case {
    const char* what;
    std::string templateFile, libraryFolder, named;
  } cases[] = {
      {"no template", folder.File("None.rtf"), KORVAN_BIN_DIR, folder.File("None.rtf")},
      {"no text width", folder.File("Narrow.rtf"), KORVAN_BIN_DIR, folder.File("Narrow.rtf")},
      {"no library", std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf", empty.Path(), "libzelrtfx.so"},
  };
  for (const Case& c : cases) {
    store().TemplateFile = c.templateFile;
    store().LibraryFolder = c.libraryFolder;
    EXPECT_FALSE(store().WriteRTF(r)) << c.what;
    EXPECT_NE(store().LastError().find(c.named), std::string::npos) << c.what << ": " << store().LastError();
    EXPECT_FALSE(sys::FileExists(folder.File("Hall Static.rtf"))) << c.what;
  }
  // The usable settings come back, so the refusals that follow are due to the report number or the
  // file name query alone.
  store().TemplateFile = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
  store().LibraryFolder = KORVAN_BIN_DIR;
  // Reports are numbered from 1 and there is one, so 0 and 2 both lie outside.
  EXPECT_FALSE(store().WriteRTF(0));
  EXPECT_FALSE(store().WriteRTF(2));
  // Returning false from the file name query cancels the writing, and no document may appear under
  // the proposed name.
  store().OnAskFileName = [](TReporter*, const std::string&, std::string&) { return false; };
  EXPECT_FALSE(store().WriteRTF(r));
  EXPECT_FALSE(sys::FileExists(folder.File("Hall Static.rtf")));
}

TEST_F(ReporterRtfTest, AReportOfOnePageBreakIsADocumentWithOnePage) {
  const int32_t r = store().AddReport("Static");
  store().AddPageBreak(r, 0);
  ASSERT_TRUE(store().WriteRTF(r)) << store().LastError();
  EXPECT_EQ(store().LastError(), "");
  const std::string rtf = ReporterRtfRead(folder.File("Hall Static.rtf"));
  // The page break item gives exactly one "\page"; a template's longer words with the same
  // beginning are left out of the count.
  EXPECT_EQ(ReporterRtfCount(rtf, "\\page"), 1) << rtf;
  // A name with a separator stays part of the file name.
  store().RenameReport(r, "a/b");
  // The slash becomes an underscore, so "a/b" cannot lead into a folder "Hall a".
  EXPECT_EQ(store().RtfFileName(r), folder.File("Hall a_b.rtf"));
}

TEST_F(ReporterRtfTest, PicturesAreCopiedBesideTheDocumentAndLinkedByTheirRelativePath) {
  const int32_t r = store().AddReport("Static");
  std::filesystem::create_directories(folder.File("Images_Hall"));
  folder.Write("Images_Hall/chart.bmp", "BM not really a bitmap");
  // This file exists one level above the images folder, so the path "../secret.bmp" would find it
  // if followed. The checks below therefore cannot pass merely because the file is missing.
  folder.Write("secret.bmp", "BM outside the images folder");
  // Braces group text in RTF, so the caption has to reach the document as "\{1\}".
  store().AddPicture(r, 0, 0, "chart.bmp", "Chart {1}", 0, 0, 0);
  store().AddPicture(r, 1, 0, "other.bmp", "Away", 0, 0, 0);
  // The second picture is added under a plain name and its record is then given a path, which is
  // how such a name gets into the store here.
  store().ImageManager().SetFileName(2, "../secret.bmp");
  EXPECT_TRUE(store().ItemSourceExists(r, 1));
  EXPECT_FALSE(store().ItemSourceExists(r, 2));
  EXPECT_EQ(store().GetPictureFiles(r), std::vector<std::string>{folder.File("Images_Hall/chart.bmp")});

  ScratchFolder out;
  // The query receives the proposed path and may replace it. The images folder beside the document
  // follows the new path, not the model's folder.
  store().OnAskFileName = [&](TReporter*, const std::string& report, std::string& name) {
    EXPECT_EQ(report, "Static");
    EXPECT_EQ(name, folder.File("Hall Static.rtf"));
    name = out.File("Static.rtf");
    return true;
  };
  // The current folder is not the document's: the pictures are found
  // beside the document all the same.
  ASSERT_TRUE(store().WriteRTF(r)) << store().LastError();
  EXPECT_EQ(out.Read("Images_Hall/chart.bmp"), "BM not really a bitmap");
  EXPECT_FALSE(sys::FileExists(out.File("secret.bmp")));
  EXPECT_FALSE(sys::FileExists(out.File("Images_Hall/secret.bmp")));
  const std::string rtf = out.Read("Static.rtf");
  EXPECT_NE(rtf.find("Images_Hall/chart.bmp"), std::string::npos);
  EXPECT_NE(rtf.find("Chart \\{1\\}"), std::string::npos);
  EXPECT_EQ(rtf.find("secret"), std::string::npos);
  // The caption is missing as well: the picture is left out as a whole item, while the report is
  // still written.
  EXPECT_EQ(rtf.find("Away"), std::string::npos);

  // An existing copy is asked about; unanswered it stays.
  out.Write("Images_Hall/chart.bmp", "kept");
  std::string asked;
  // The answer is a dialog result code. The question is stored so that the test can check it names
  // the file in the way.
  store().OnAskOverwrite = [&](const std::string& text) {
    asked = text;
    return int32_t(mrNo);
  };
  // Answering no keeps the existing copy but does not stop the document, so the call still
  // succeeds.
  ASSERT_TRUE(store().WriteRTF(r));
  EXPECT_EQ(out.Read("Images_Hall/chart.bmp"), "kept");
  EXPECT_NE(asked.find(out.File("Images_Hall/chart.bmp")), std::string::npos) << asked;
  store().OnAskOverwrite = [](const std::string&) { return int32_t(mrYes); };
  ASSERT_TRUE(store().WriteRTF(r));
  EXPECT_EQ(out.Read("Images_Hall/chart.bmp"), "BM not really a bitmap");
}

TEST_F(ReporterRtfTest, WritingTheReportLeavesTheSelectionAndTheFilterAsTheyWere) {
  // Node 3 is selected while the table lists nodes 1 and 2. A selection left behind by the table,
  // or one lost, would both show.
  for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  db.Nodes().Flags().SetFlags(3, kFlagsSelected);
  const int32_t r = store().AddReport("Static");
  TGridInfoRec info;
  info.Nodes = {1, 2};
  std::vector<uint8_t> record(kTableSnapshotSize, 0);
  record[8] = 2;  // the node table
  store().AddTable(r, record, info, "Nodes", "", "");
  // The block's RTF has escaped braces and its title has plain ones; the document must hold the
  // escaped form.
  store().RTFManager().AddRtf("{\\rtf1 Intro \\{x\\}}", "Intro {x}", 0);
  TReportItemRec text{};
  text.Kind = rikText;
  text.Key = 1;
  store().AppendItem(r, text);
  // The pointer is compared later, so the very same filter object has to be in place, not an equal
  // one.
  const TElementFilter* filter = db.ElementFilter();
  // Filling the report marked the store as modified. The flag is cleared so that the check below
  // shows whether writing sets it.
  store().SetModified(false);

  ASSERT_TRUE(store().WriteRTF(r)) << store().LastError();
  EXPECT_EQ(db.ElementFilter(), filter);
  EXPECT_FALSE(db.Nodes().HasFlag(1, kFlagsSelected));
  EXPECT_FALSE(db.Nodes().HasFlag(2, kFlagsSelected));
  EXPECT_TRUE(db.Nodes().HasFlag(3, kFlagsSelected));
  EXPECT_FALSE(store().Modified());
  const std::string rtf = folder.Read("Hall Static.rtf");
  EXPECT_NE(rtf.find("Nodes"), std::string::npos);
  EXPECT_NE(rtf.find("Intro \\{x\\}"), std::string::npos);
}
