// The capability tree and its report: the rows a printer's values make
// (groups, value rows, check rows, "-" for negatives, "> 256" for an unknown
// colour count, papers in whole mm, empty bins group, resolutions) and the
// lines of the written report, written whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "reports/PrinterCapsTree.h"

namespace {

struct PrinterCapsTreeTest : ::testing::Test {
  PrinterCapsTreeTest() {
    // The folder is set before the text tables are opened and cleared only after they are closed.
    // The tests need the tables because they look rows up by ProgramText numbers, not by fixed
    // wording.
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  ~PrinterCapsTreeTest() override {
    CloseTextTables();
    ProgramDir.clear();
  }
  // Finds the first row with exactly this text at whatever level, or nullptr. The pointer leads
  // into the given vector, so with a temporary list it may only be tested within the same
  // expression.
  static const TCapsNode* Find(const std::vector<TCapsNode>& nodes, const std::string& text) {
    for (const TCapsNode& n : nodes)
      if (n.Text == text) return &n;
    return nullptr;
  }
  // The rows below the top-level group with the given text.
  static std::vector<TCapsNode> Below(const std::vector<TCapsNode>& nodes, const std::string& group) {
    std::vector<TCapsNode> out;
    bool in = false;
    for (const TCapsNode& n : nodes) {
      // Each top-level row switches collecting on or off and is itself left out. Deeper rows are
      // taken flat, subgroups and their children included, so their Level still tells them apart.
      if (n.Level == 0) in = n.Text == group;
      else if (in) out.push_back(n);
    }
    return out;
  }
};

TEST_F(PrinterCapsTreeTest, ValueRowsShowTheirNumbersOrTheirMarks) {
  TPrinterCapsValues v;
  // The same -1 is shown in two ways: as "> 256" for the colours and as "-" for the brushes.
  v.NumColors = -1;
  v.NumBrushes = -1;
  v.NumPens = 42;
  v.PhysicalOffsetX = 100;
  v.LogPixelsX = 600;  // 100 px at 600 dpi: 4.23 mm, shown as 4
  v.PhysicalOffsetY = 150;
  v.LogPixelsY = 300;  // 12.7 mm, shown as 13
  // Paper sizes are in tenths of a millimetre and are rounded for display: 2159 is 215.9 mm, shown
  // as 216, and 2794 is 279.4 mm, shown as 279.
  v.Papers = {{"A4", 2100, 2970}, {"Letter", 2159, 2794}};
  v.Bins = {};
  v.Resolutions = {{300, 300}, {600, 600}};
  const std::vector<TCapsNode> nodes = BuildCapsNodes(v);

  EXPECT_EQ(CapText("Pens", 7), "Pens: 7");
  EXPECT_EQ(CapText("Pens", -3), "Pens: -");
  EXPECT_TRUE(Find(nodes, ProgramText(4498) + ": > 256"));
  EXPECT_TRUE(Find(nodes, ProgramText(4514) + ": -"));
  EXPECT_TRUE(Find(nodes, ProgramText(4515) + ": 42"));
  EXPECT_TRUE(Find(nodes, Format(ProgramText(4499), 100, 4)));
  EXPECT_TRUE(Find(nodes, Format(ProgramText(4500), 150, 13)));
  v.NumColors = 16;
  EXPECT_TRUE(Find(BuildCapsNodes(v), ProgramText(4498) + ": 16"));

  const std::vector<TCapsNode> papers = Below(nodes, ProgramText(4564));
  ASSERT_EQ(papers.size(), 2u);
  EXPECT_EQ(papers[0].Text, "A4 (210 x 297 mm)");
  EXPECT_EQ(papers[1].Text, "Letter (216 x 279 mm)");
  EXPECT_TRUE(Below(nodes, ProgramText(4565)).empty()) << "no bins: an empty group";
  // An empty bin name makes no row, so three names give two rows and "Manual" comes second.
  v.Bins = {"Tray 1", "", "Manual"};
  const std::vector<TCapsNode> bins = Below(BuildCapsNodes(v), ProgramText(4565));
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[1].Text, "Manual");

  const std::vector<TCapsNode> printing = Below(nodes, ProgramText(4566));
  // Six rows are three fixed ones, the resolutions subgroup at index 2 and its two entries one
  // level deeper. Without resolutions the subgroup goes as well, leaving three.
  ASSERT_EQ(printing.size(), 6u);
  EXPECT_EQ(printing[2].Kind, TCapsNodeKind::Group);
  EXPECT_EQ(printing[3].Text, "300 x 300 dpi");
  EXPECT_EQ(printing[3].Level, 2);
  v.Resolutions.clear();
  EXPECT_EQ(Below(BuildCapsNodes(v), ProgramText(4566)).size(), 3u) << "no resolutions: no subgroup";
}

TEST_F(PrinterCapsTreeTest, CheckRowsFollowTheirBits) {
  TPrinterCapsValues v;
  v.CurveCaps = 0x1 | 0x8;  // circles and ellipses
  v.PolygonalCaps = 0x1;   // alternate-fill polygons only
  v.ClipCaps = 1;
  v.Duplex = 1;
  v.TrueType = 0x2;
  const std::vector<TCapsNode> nodes = BuildCapsNodes(v);
  struct Case {
    int32_t group, text;
    bool supported;
  };
  const Case cases[] = {{4532, 4533, true},  {4532, 4534, false}, {4532, 4536, true},  {4546, 4548, true},
                        {4546, 4547, false}, {4521, 4522, true},  {4566, 4568, true},  {4571, 4573, true},
                        {4571, 4572, false}};
  for (const Case& c : cases) {
    // The row under its own group (texts 4537 to 4540 stand in three groups).
    bool found = false;
    // A matching group turns the search on, and the next group at level 0 or 1 that does not match
    // turns it off. A group nested deeper leaves it as it is.
    bool in = false;
    for (const TCapsNode& n : nodes) {
      if (n.Kind == TCapsNodeKind::Group) {
        if (n.Text == ProgramText(c.group)) in = true;
        else if (n.Level <= 1) in = false;
      } else if (in && n.Text == ProgramText(c.text)) {
        EXPECT_EQ(n.Kind, TCapsNodeKind::Check);
        EXPECT_EQ(n.Supported, c.supported) << c.text;
        found = true;
      }
    }
    // Without this a case whose row is absent would pass, as the checks in the loop would never
    // run.
    EXPECT_TRUE(found) << c.text;
  }
  v.ClipCaps = 3;  // clipping counts only when the value is 1
  // The value 3 still has bit 1 set, so a plain bit test would wrongly show clipping as supported.
  for (const TCapsNode& n : BuildCapsNodes(v)) {
    if (n.Text == ProgramText(4522)) {
      EXPECT_FALSE(n.Supported);
    }
  }
}

TEST_F(PrinterCapsTreeTest, TheReportIndentsByLevelAndMarksTheChecks) {
  // Each row is level, kind, text and supported. Every level indents by two spaces, and only check
  // rows get a mark, so the false of the group and value rows leaves no trace in the report.
  const std::vector<TCapsNode> nodes = {{0, TCapsNodeKind::Group, "G", false},
                                        {1, TCapsNodeKind::Group, "Curves", false},
                                        {2, TCapsNodeKind::Check, "Circles", true},
                                        {2, TCapsNodeKind::Check, "Pies", false},
                                        {1, TCapsNodeKind::Value, "Bits: 24", false}};
  const std::vector<std::string> lines = CapsReportLines("P1", nodes);
  const std::vector<std::string> expected = {"P1", "--", "G", "  Curves", "    (*) Circles", "    ( ) Pies", "  Bits: 24"};
  EXPECT_EQ(lines, expected);

  // The extension is replaced by .txt, or .txt is added where there is none. The dot in the folder
  // name "a.b" must not be taken for the start of an extension.
  const std::pair<const char*, const char*> names[] = {
      {"/tmp/caps.doc", "/tmp/caps.txt"}, {"/tmp/caps", "/tmp/caps.txt"}, {"/tmp/a.b/caps.txt", "/tmp/a.b/caps.txt"}};
  for (const auto& [chosen, written] : names) EXPECT_EQ(CapsReportFileName(chosen), written);

  const std::string folder = sys::CreatePrivateTempFolder("capstree");
  // The file name is joined on directly, so the temporary folder's path has to end with a
  // separator.
  const std::string file = folder + "caps.txt";
  ASSERT_TRUE(WriteCapsReport(file, lines));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Every line ends with a newline, the last one too.
  EXPECT_EQ(text.str(), "P1\n--\nG\n  Curves\n    (*) Circles\n    ( ) Pies\n  Bits: 24\n");
  // A folder that does not exist: nothing is written, the failure is told.
  EXPECT_FALSE(WriteCapsReport(folder + "missing/caps.txt", lines));
  sys::RemoveFolderTree(folder);
}

}  // namespace
