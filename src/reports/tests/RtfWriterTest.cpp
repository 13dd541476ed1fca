// The RTF writer through the real document library and template: a node
// table of a small model read back by unrtf and, after LibreOffice's
// conversion, by pdftotext; a wide table cut into blocks that each fit the
// text width with the key column in front; a table caption with braces, a
// backslash and accented letters that stays text; and the writer that
// refuses a template without text width, a missing template or library,
// naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "reports/RtfGridExport.h"
#include "reports/RtfWriter.h"
#include "tables/model/ModelTableFactory.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Every test runs in one fixture that sets up the program's globals, collects error boxes in the
// list returned here and provides a private folder. A typical test opens a template, starts a
// document, writes a grid or paragraphs, and closes the document before reading the file back. The
// result is checked as raw RTF text, and in two tests also through outside programs. The list is
// static and outlives a test, so SetUp empties it.
std::vector<std::string>& RtfWriterTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Binary mode keeps the bytes as they lie in the file. A file that cannot be opened yields an
// empty string, so it shows up as a failed search in the caller.
std::string RtfWriterTestRead(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A read-only grid of fixed texts: a key column "Key" and n columns "Column
// i" whose cells are long enough that the table is wider than a page.
class TRtfWriterTestGrid : public TTmrDrawGrid {
 public:
  TRtfWriterTestGrid(TForm* form, int32_t columns, int32_t rows) : TTmrDrawGrid(form) {
    SetParent(form);
    SetColumnCount(columns + 1);
    SetColumn(0, true, false, okText, 6, 0, 0, "Key", "", -1);
    // Column 0 is the key, so the value columns count from 1: with 24 of them the grid has 25
    // columns and the last caption is "Column 24|[kN]".
    for (int32_t c = 1; c <= columns; ++c)
      SetColumn(c, true, false, okText, 20, 0, 1, "Column " + std::to_string(c) + "|[kN]", "", -1);
    KeyColumns = 1;
    UpdateVisibleColumns(false);
    SetDataRowCount(rows);
  }
  // Row 0 is the caption row and data rows count from 1. Row 1, column 24 reads "value 1.24 long
  // text", which the wide table test looks for.
  void ReadCell(int32_t row, int32_t column, std::string& text) override {
    if (row == 0) {
      GetColumnCaption(column, text);
      return;
    }
    text = column == 0 ? "R" + std::to_string(row) : "value " + std::to_string(row) + "." + std::to_string(column) + " long text";
  }
};

class RtfWriterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    ShowErrorProc = [](const std::string& text) { RtfWriterTestBoxes().push_back(text); };
    RtfWriterTestBoxes().clear();
    folder = sys::CreatePrivateTempFolder("rtfwriter");
    // The flag is kept apart from the value so that TearDown can tell a variable that was set but
    // empty from one that was not set. The text is copied before setenv, which may invalidate the
    // pointer from getenv.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    form.SetBounds(0, 0, 700, 300);
    form.Show();
  }
  void TearDown() override {
    if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder);
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  std::string Template() const { return std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf"; }

  // Runs a command with its output into a file of the folder; a program
  // that is not installed fails the test.
  std::string Run(const std::string& command, const std::string& out, const char* package) {
    const int rc = std::system((command + " > '" + out + "' 2> '" + out + ".err'").c_str());
    // std::system returns a wait status with the exit code in its high byte, so the shell's 127
    // for a command not found arrives as 127 << 8.
    EXPECT_NE(rc, 127 << 8) << command << ": not installed (scripts/install-deps installs " << package << ")";
    // Run returns a string, and gtest's ASSERT macros need a void function, so a failure is only
    // recorded here and the caller goes on with whatever output there is.
    EXPECT_EQ(rc, 0) << command << "\n" << RtfWriterTestRead(out + ".err");
    return RtfWriterTestRead(out);
  }
  std::string PdfText(const std::string& rtf) {
    // A profile inside the test folder keeps the conversion apart from the user's own settings and
    // from an office instance already running.
    const std::string profile = "-env:UserInstallation=file://" + folder + "lo-profile";
    Run("timeout 180 soffice --headless '" + profile + "' --convert-to pdf --outdir '" + folder + "' '" + rtf + "'",
        folder + "soffice.log", "libreoffice-writer-nogui");
    // Cuts the four characters of ".rtf", so "nodes.rtf" gives "nodes.pdf". The converter writes
    // into the folder passed as outdir, so the RTF file has to lie there too.
    const std::string pdf = rtf.substr(0, rtf.size() - 4) + ".pdf";
    // The final "-" sends the text to standard output, which Run redirects into its file; -layout
    // keeps the cells of a table row side by side.
    return Run("pdftotext -layout '" + pdf + "' -", folder + "pdf.txt", "poppler-utils");
  }
  // Each search starts where the last match ended, so a part that occurs only earlier fails. A
  // missing part leaves the offset alone, and the remaining parts are still checked.
  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& p : parts) {
      const size_t found = text.find(p, at);
      EXPECT_NE(found, std::string::npos) << "\"" << p << "\" not after offset " << at << " in:\n" << text;
      if (found != std::string::npos) at = found + p.size();
    }
  }

  TForm form{nullptr};
  std::string folder, oldConfig;
  bool hadConfig = false;
};

}  // namespace

TEST_F(RtfWriterFixture, NodeTableReadsBackInUnrtfAndLibreOffice) {
  TKorvDataBase db;
  db.Create();
  // With these units and one decimal, the coordinate 1.25 must read "1250.0" and -0.75 must read
  // "-750.0", the texts searched for below.
  GetQuantityObject(2)->BaseUnit = 4;     // m
  GetQuantityObject(2)->DisplayUnit = 1;  // mm
  GetQuantityObject(2)->Decimals = 1;
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({1.25, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({2.5, -0.75, 0}, 0, false, 0);
  std::unique_ptr<TTmrDrawGrid> grid = CreateModelTableGrid(2, &form, &db);
  ASSERT_TRUE(grid);
  grid->SetParent(&form);
  grid->SetupColumns();
  ASSERT_EQ(grid->DataRowCount(), 3);
  grid->Title1 = "Nodes {A} \\ \xC3\xA9t\xC5\x91";

  TRTFWriter w(KORVAN_BIN_DIR);
  w.OpenTemplate(Template());
  ASSERT_TRUE(w.Bound()) << w.ErrorText();
  EXPECT_GT(w.TextWidth(), 0);
  const std::string rtf = folder + "nodes.rtf";
  w.StartDocument(rtf);
  EXPECT_EQ(w.FileName(), rtf);
  EXPECT_TRUE(w.WriteGrid(*grid, 3));
  w.CloseDocument();
  EXPECT_EQ(w.FileName(), "");
  EXPECT_TRUE(RtfWriterTestBoxes().empty());

  // Braces balance: the caption's brace stayed a character.
  const std::string s = RtfWriterTestRead(rtf);
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash and the character after it are skipped together: "\{" does not open a group, and
    // after "\\" a following brace counts again.
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    depth += s[i] == '{' ? 1 : s[i] == '}' ? -1 : 0;
    // Checked at each step because a sum at the end would miss a wrong order: "}{" also ends at
    // zero.
    ASSERT_GE(depth, 0) << i;
  }
  EXPECT_EQ(depth, 0);

  const std::string html = Run("unrtf --html '" + rtf + "'", folder + "unrtf.html", "unrtf");
  // unrtf writes the accented letters as HTML entities, the second by its code point 337 (hex
  // 151), while pdftotext below returns them as UTF-8 bytes.
  ExpectInOrder(html, {"Nodes {A} \\ &eacute;t&#337;", "x [mm]", "1250.0", "2500.0", "-750.0"});
  const std::string text = PdfText(rtf);
  ExpectInOrder(text, {"Nodes {A} \\ \xC3\xA9t\xC5\x91", "x [mm]", "1250.0", "2500.0", "-750.0"});
}

TEST_F(RtfWriterFixture, WideTableIsCutIntoBlocksThatFitWithTheKeyColumnFirst) {
  TRtfWriterTestGrid grid(&form, 24, 4);
  grid.Title1 = "Wide";
  TRTFWriter w(KORVAN_BIN_DIR);
  w.OpenTemplate(Template());
  ASSERT_TRUE(w.Bound()) << w.ErrorText();
  std::vector<int32_t> rowsWritten;
  w.GridWriter()->OnRowWritten = [&](TObject*, int32_t row) { rowsWritten.push_back(row); };
  const std::string rtf = folder + "wide.rtf";
  w.StartDocument(rtf);
  ASSERT_TRUE(w.WriteGrid(grid, 3));
  w.CloseDocument();

  const TRTFColumnBlocks& b = w.GridWriter()->Blocks();
  // Ends holds one entry per block; with at least three, there is a middle block with neighbours
  // on both sides.
  ASSERT_GE(b.Ends.size(), 3u);
  EXPECT_EQ(b.KeyCount, 1);
  // Every block repeats the four data rows, so three blocks would make twelve calls. Header rows
  // are not reported.
  EXPECT_EQ(int32_t(rowsWritten.size()), 4 * int32_t(b.Ends.size()));
  EXPECT_EQ(rowsWritten.front(), 1);
  EXPECT_EQ(rowsWritten.back(), 4);

  // One header row per block, each opening with the key column, and no row
  // wider than the text width.
  const std::string s = RtfWriterTestRead(rtf);
  size_t blocks = 0;
  for (size_t at = s.find("\\trhdr"); at != std::string::npos; at = s.find("\\trhdr", at + 1)) {
    ++blocks;
    const size_t firstCell = s.find("\\intbl{", at);
    ASSERT_NE(firstCell, std::string::npos);
    const std::string keyCell = "\\intbl{\\ql Key\\cell}";
    EXPECT_EQ(s.compare(firstCell, keyCell.size(), keyCell), 0) << s.substr(firstCell, 40);
    // The cell definitions of a row come before its first "\intbl", so this position bounds the
    // search for "\cellx" words.
    const size_t rowEnd = s.find("\\intbl", at);
    int32_t edge = 0;
    // Each "\cellx" gives the right edge of a cell, so the last one read is the right edge of the
    // row. The 6 skips the word itself. When no more are found, npos is not less than rowEnd and
    // the loop ends.
    for (size_t e = s.find("\\cellx", at); e < rowEnd; e = s.find("\\cellx", e + 1)) edge = std::atoi(s.c_str() + e + 6);
    EXPECT_LE(edge, w.TextWidth());
  }
  EXPECT_EQ(blocks, b.Ends.size());

  const std::string text = Run("unrtf --html '" + rtf + "'", folder + "wide.html", "unrtf");
  // "value 4.1" stands in the last row of the first block, so the "Key" and "R1" found after it
  // must come from a later block.
  ExpectInOrder(text, {"Column 1", "value 1.1 long text", "value 4.1 long text", "Key", "R1", "value 1.24 long text"});
}

TEST_F(RtfWriterFixture, ParagraphLevelsOutsideTheHeadingsArePlainParagraphs) {
  TRTFWriter w(KORVAN_BIN_DIR);
  w.OpenTemplate(Template());
  ASSERT_TRUE(w.Bound()) << w.ErrorText();
  const std::string rtf = folder + "levels.rtf";
  w.StartDocument(rtf);
  w.WriteParagraph("Plain zero", 0);
  w.WriteParagraph("Plain twelve", 12);
  w.WriteParagraph("Plain minus", -1);
  w.WriteParagraph("Heading one", 1);
  w.WriteParagraph("Case {LC1}", 0);
  w.CloseDocument();
  const std::string s = RtfWriterTestRead(rtf);
  // The style words in front of each text, back to the group that opens it.
  auto prefix = [&s](const std::string& text) {
    const size_t at = s.find(text);
    if (at == std::string::npos) return std::string("(missing)");
    // Takes the text from the nearest opening brace up to the searched words, which leaves just
    // the style in front of them.
    return s.substr(s.rfind('{', at), at - s.rfind('{', at));
  };
  // The prefixes are compared with each other and not with fixed style words, so the check does
  // not depend on how the template numbers its styles.
  EXPECT_EQ(prefix("Plain twelve"), prefix("Plain zero"));
  EXPECT_EQ(prefix("Plain minus"), prefix("Plain zero"));
  EXPECT_NE(prefix("Heading one"), prefix("Plain zero"));
  EXPECT_NE(s.find("Case \\{LC1\\}"), std::string::npos);
}

TEST_F(RtfWriterFixture, MissingPartsAreNamedAndNothingIsWritten) {
  TRtfWriterTestGrid grid(&form, 2, 1);
  // A template whose margins leave no text width.
  const std::string narrow = folder + "Narrow.rtf";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before OpenTemplate reads it. The width is 2000 - 1000 - 1000 = 0.
  std::ofstream(narrow) << "{\\rtf1\\ansi\\paperw2000\\paperh3000\\margl1000\\margr1000 x}";
  {
    TRTFWriter w(KORVAN_BIN_DIR);
    w.OpenTemplate(narrow);
    // Being bound is not enough to write: library and template are found here, yet the zero width
    // still makes both write calls return false.
    EXPECT_TRUE(w.Bound());
    EXPECT_EQ(w.TextWidth(), 0);
    EXPECT_NE(w.ErrorText().find(narrow), std::string::npos) << w.ErrorText();
    w.StartDocument(folder + "narrow-out.rtf");
    EXPECT_FALSE(w.WriteGrid(grid, 3));
    EXPECT_FALSE(w.WriteRTFText("{\\b x}"));
    w.CloseDocument();
  }
  {
    TRTFWriter w(KORVAN_BIN_DIR);
    w.OpenTemplate(folder + "None.rtf");
    EXPECT_FALSE(w.Bound());
    EXPECT_NE(w.ErrorText().find(folder + "None.rtf"), std::string::npos) << w.ErrorText();
    w.StartDocument(folder + "none-out.rtf");
    EXPECT_EQ(w.FileName(), "");
    EXPECT_FALSE(w.WriteGrid(grid, 3));
  }
  {
    // The template exists this time and the library folder does not, so the error has to name the
    // library.
    TRTFWriter w(folder + "nolib");
    w.OpenTemplate(Template());
    EXPECT_FALSE(w.Bound());
    EXPECT_NE(w.ErrorText().find("zelrtfx"), std::string::npos) << w.ErrorText();
    w.StartDocument(folder + "nolib-out.rtf");
    EXPECT_FALSE(w.WriteGrid(grid, 3));
  }
  EXPECT_FALSE(sys::FileExists(folder + "none-out.rtf"));
  EXPECT_FALSE(sys::FileExists(folder + "nolib-out.rtf"));
}

TEST_F(RtfWriterFixture, AColumnThatFitsNoBlockSkipsTheTableWithABox) {
  // Key columns wider than the text width leave no room for the others.
  TRtfWriterTestGrid grid(&form, 3, 2);
  grid.Title1 = "Too wide";
  // The grid has four columns, the key and three values; with three of them as key columns, only
  // the last is left to place.
  grid.KeyColumns = 3;
  TRTFWriter w(KORVAN_BIN_DIR);
  w.OpenTemplate(Template());
  ASSERT_TRUE(w.Bound()) << w.ErrorText();
  std::vector<std::string> written;
  // This grid writer hands its texts to the function instead of a document. The writer w is opened
  // just for its ruler and starts no file.
  TRTFGridWriter recording([&](int32_t, const std::string& text) {
    written.push_back(text);
    return 1;
  }, w.Ruler(), 1500);
  EXPECT_FALSE(recording.WriteGrid(grid, 3));
  ASSERT_EQ(RtfWriterTestBoxes().size(), 1u);
  EXPECT_NE(RtfWriterTestBoxes()[0].find("Too wide"), std::string::npos) << RtfWriterTestBoxes()[0];
  EXPECT_FALSE(recording.FailureText().empty());
  // The caption went out, no row did.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], "Too wide");
}

TEST_F(RtfWriterFixture, TableWindowExportWritesTheGridOrNamesWhatIsMissing) {
  TRtfWriterTestGrid grid(&form, 2, 2);
  grid.Title1 = "Export";
  std::string message;
  const std::string rtf = folder + "export.rtf";
  EXPECT_TRUE(ExportGridAsRtf(grid, rtf, Template(), message, KORVAN_BIN_DIR));
  EXPECT_EQ(message, "");
  const std::string s = RtfWriterTestRead(rtf);
  EXPECT_NE(s.find("Export"), std::string::npos);
  EXPECT_NE(s.find("value 2.2 long text"), std::string::npos);

  const std::string missing = folder + "Missing.rtf";
  // The same message variable serves all three calls: empty after the success, then naming the
  // template, then the library.
  EXPECT_FALSE(ExportGridAsRtf(grid, folder + "missing-out.rtf", missing, message, KORVAN_BIN_DIR));
  EXPECT_NE(message.find(missing), std::string::npos) << message;
  EXPECT_FALSE(sys::FileExists(folder + "missing-out.rtf"));
  EXPECT_FALSE(ExportGridAsRtf(grid, folder + "nolib-out.rtf", Template(), message, folder));
  EXPECT_NE(message.find("zelrtfx"), std::string::npos) << message;
  EXPECT_FALSE(sys::FileExists(folder + "nolib-out.rtf"));
}

TEST_F(RtfWriterFixture, ModelHeaderFieldsAreCutAndEscaped) {
  EXPECT_EQ(RtfHeaderFieldOption('a', "Hall {B} \\ 2"), "@a=Hall \\{B\\} \\\\ 2");
  // The limit of 70 applies to the value alone; the "@b=" in front is not counted.
  EXPECT_EQ(RtfHeaderFieldOption('b', std::string(80, 'x')), "@b=" + std::string(70, 'x'));
  // Seventy characters, not bytes: the accented letter stays whole.
  EXPECT_EQ(RtfHeaderFieldOption('b', std::string(69, 'x') + "\xC3\xA9z"), "@b=" + std::string(69, 'x') + "\\u233\\'e9");

  TKorvDataBase db;
  db.Create();
  // The opening bracket is expected back as its hex code 5b, the braces with a backslash, and
  // "@x@]" unchanged.
  db.ProjectData.First.Set("Hall [@x@] {1}");
  db.ProjectData.Second.Set("Statics");
  TKorvan_RTFWriter w(&db, KORVAN_BIN_DIR);
  w.OpenTemplate(Template());
  ASSERT_NE(w.Binding(), nullptr);
  // A new model's file name, without its folder.
  EXPECT_EQ(w.Binding()->FreeOptions(), (std::vector<std::string>{"@a=Hall \\'5b@x@] \\{1\\}", "@b=Statics",
                                                                  "@c=Korvan 7.2b", "@f=Untitled.kvs"}));
  EXPECT_FALSE(w.Binding()->LogoOption);
  EXPECT_EQ(w.Binding()->TemplateOption, Template());
  EXPECT_EQ(w.Binding()->DblOption, " ");
}
