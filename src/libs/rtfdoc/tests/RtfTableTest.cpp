/*
 * Drives table calls on a document and compares the RTF they produce, byte for byte. A table is
 * defined first with column widths in centimetres, then a frame sets the row prefix, then cells
 * fill rows from left to right until the table is ended. Most tests write markers around a step,
 * close the document, and cut out the text between them, so the checks run on the finished output.
 */
#include <string>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/tests/RtfDocTestSupport.h"

namespace {

using rtfdoc_test::CountOf;
using rtfdoc_test::ReadWhole;
using rtfdoc_test::RtfDocFixture;

class RtfTable : public RtfDocFixture {
 protected:
  // What the document holds between two markers written around a step.
  static std::string Between(const std::string& s, const std::string& from, const std::string& to) {
    const size_t a = s.find(from);
    // If the first marker is absent, this search starts at npos and finds nothing, so both
    // positions stay npos.
    const size_t b = s.find(to, a);
    // A visible word keeps a lost marker from passing as a step that wrote nothing.
    if (a == std::string::npos || b == std::string::npos) return "<missing>";
    return s.substr(a + from.size(), b - a - from.size());
  }
};

TEST_F(RtfTable, FramesWriteTheRowPrefixAndTheRunningRightEdges) {
  auto& d = OpenWith("{\\rtf1}", {"nologo", "nohead"});
  // Each cellx is a right edge, not a width: 1440, then 1440 + 566 = 2006, then 2006 + 1133 =
  // 3139.
  const double widths[] = {2.54, 1.0, 2.0};  // 1440, 566 and 1133 twips
  ASSERT_EQ(d.TableDef(3, widths), 1);
  const char* const expected[] = {
      "\\qr\\keepn0\\b0\\fs20\\trowd\\trgaph28\\trkeep\\cellx1440\\cellx2006\\cellx3139\n",
      "\\qr\\keepn\\b\\fs20\\trowd\\trgaph28\\trkeep\\trhdr\\clshdng2000\\cellx1440\\clshdng2000\\cellx2006"
      "\\clshdng2000\\cellx3139\n",
      "\\qr\\keepn\\b\\fs20\\trowd\\trgaph28\\trkeep\\trhdr\\clbrdrb\\brdrs\\clshdng2000\\cellx1440"
      "\\clbrdrb\\brdrs\\clshdng2000\\cellx2006\\clbrdrb\\brdrs\\clshdng2000\\cellx3139\n",
      "\\qr\\keepn\\b0\\fs20\\trowd\\trgaph28\\trkeep\\cellx1440\\cellx2006\\cellx3139\n",
      "\\qr\\keepn0\\b0\\fs20\\trowd\\trgaph28\\trkeep\\clbrdrt\\brdrs\\cellx1440\\clbrdrt\\brdrs\\cellx2006"
      "\\clbrdrt\\brdrs\\cellx3139\n",
  };
  for (int t = 0; t < 5; ++t) {
    d.Write("<" + std::to_string(t) + ">");
    EXPECT_EQ(d.TableFrame(t), 1);
    d.Write("</" + std::to_string(t) + ">");
  }
  // Frames run from 0 to 4; a number on either side is refused.
  EXPECT_EQ(d.TableFrame(5), 0);
  EXPECT_EQ(d.TableFrame(-1), 0);
  d.TableEnd();
  const std::string s = Closed();
  for (int t = 0; t < 5; ++t)
    EXPECT_EQ(Between(s, "<" + std::to_string(t) + ">", "</" + std::to_string(t) + ">"), expected[t]) << t;
}

TEST_F(RtfTable, RowsEndByThemselvesOrWithTheMissingCells) {
  auto& d = OpenWith("{\\rtf1}", {"nologo", "nohead"});
  const double widths[] = {1.0, 1.0, 1.0};
  d.TableDef(3, widths);
  d.TableFrame(0);
  d.Write("<a>");
  d.TableText("  x");
  d.TableText("y");
  // The third cell fills the three columns and ends the row, so the TableRow below finds no cell
  // to close.
  d.TableText("z");
  d.Write("</a><b>");
  EXPECT_EQ(d.TableRow(), 0);  // no cell in the row
  d.TableText("1");
  d.TableText("2");
  EXPECT_EQ(d.TableRow(), 1);
  d.Write("</b><c>");
  d.TableText("p");
  EXPECT_EQ(d.TableFrame(0), 1);  // the same frame: the row ends, nothing else
  d.Write("</c><d>");
  // One decimal rounds -0.04 to zero, which is written without a minus sign.
  d.TableNumber("@1 kN", -0.04);
  // The open row is completed by the old three columns: one cell filled, two empty.
  d.TableDef(2, widths);  // a new definition ends the row too
  d.Write("</d><e>");
  d.TableEnd();
  d.Write("</e>");
  const std::string s = Closed();
  EXPECT_EQ(Between(s, "<a>", "</a>"), "\\intbl{x\\cell}{y\\cell}{z\\cell}\\row\n");
  EXPECT_EQ(Between(s, "<b>", "</b>"), "\\intbl{1\\cell}{2\\cell}\\cell\\row\n");
  EXPECT_EQ(Between(s, "<c>", "</c>"), "\\intbl{p\\cell}\\cell\\cell\\row\n");
  EXPECT_EQ(Between(s, "<d>", "</d>"), "\\intbl{0.0 kN\\cell}\\cell\\cell\\row\n");
  EXPECT_EQ(Between(s, "<e>", "</e>"), "\\pard\\plain\n");
}

TEST_F(RtfTable, CellsNeedADefinedTable) {
  auto& d = OpenWith("{\\rtf1}", {"nologo", "nohead"});
  EXPECT_EQ(d.TableText("early"), 0);
  EXPECT_EQ(d.TableNumber("@2", 1.0), 0);
  EXPECT_EQ(d.TableFrame(0), 0);
  // 120 columns are accepted, but the row carries only 100 edges.
  std::vector<double> many(120, 0.1);
  EXPECT_EQ(d.TableDef(120, many.data()), 1);
  EXPECT_EQ(d.TableFrame(3), 1);
  // Refusing null widths leaves the table defined, so TableEnd still returns 1.
  EXPECT_EQ(d.TableDef(2, nullptr), 0);
  EXPECT_EQ(d.TableEnd(), 1);
  EXPECT_EQ(d.TableText("late"), 0);
  const std::string s = Closed();
  EXPECT_EQ(CountOf(s, "\\cellx"), 100u);
  EXPECT_EQ(CountOf(s, "early"), 0u);
  EXPECT_EQ(CountOf(s, "late"), 0u);
}

TEST_F(RtfTable, PlainCopyHoldsCellsAsFixedWidthText) {
  options.insert("noform");
  auto& d = OpenWith("{\\rtf1}", {"nologo", "nohead"});
  const double widths[] = {2.54, 0.1, 20.0};  // 14, 1 (57 twips) and 72 (of 78) characters
  d.TableDef(3, widths);
  d.TableFrame(0);
  d.TableText("{\\b Abc}");
  d.TableText("xyz");
  d.TableText("\xC3\xA4nd");
  d.TableText("second");
  d.TableEnd();
  Closed();
  // Abc loses its formatting and gets 11 blanks to reach 14; xyz is cut to one character. The
  // umlaut counts as one character despite its two bytes, so 69 blanks fill 72. The unfinished
  // second row gets no blanks for its missing cells.
  EXPECT_EQ(ReadWhole(folder + "report.txt"),
            "Abc" + std::string(11, ' ') + "x" + "\xC3\xA4nd" + std::string(69, ' ') + "\r\n" + "second" +
                std::string(8, ' ') + "\r\n\r\n");
}

}  // namespace
