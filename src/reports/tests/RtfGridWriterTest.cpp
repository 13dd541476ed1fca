// The pieces of RTF table rows: column blocks cut to the text width with the
// key columns in front of every further block, the cells styled by their
// cell codes, and every text escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/RtfGridWriter.h"

namespace {

std::vector<bool> RtfGridTestMarks(size_t n, std::initializer_list<size_t> marked) {
  std::vector<bool> marks(n);
  for (size_t m : marked) marks[m] = true;
  return marks;
}

}  // namespace

TEST(RtfGridWriterBlocks, ColumnSetsAsTable) {
  const std::vector<int32_t> thirty(30, 1200);
  struct Case {
    const char* name;
    std::vector<int32_t> widths;
    int32_t keys;
    std::vector<bool> marks;
    int32_t available;
    std::vector<int32_t> ends;
    std::vector<int32_t> narrowed;  // empty: as given
    int32_t failed;
  };
  const Case cases[] = {
      {"fits in one block", {1000, 2000, 3000}, 1, {}, 9000, {2}, {}, -1},
      // 1 key of 1200 + 6 more of 1200 = 8400; a seventh makes 9600.
      {"thirty columns", thirty, 1, {}, 9000, {6, 12, 18, 24, 29}, {}, -1},
      // Marked cuts at 4 and 10 end the first two blocks early.
      {"preferred cuts", thirty, 1, RtfGridTestMarks(30, {4, 10}), 9000, {4, 10, 16, 22, 28, 29}, {}, -1},
      // A cut marked in a key column is not taken.
      {"cut in a key column", thirty, 2, RtfGridTestMarks(30, {1}), 9000, {6, 11, 16, 21, 26, 29}, {}, -1},
      // A column wider than what the keys leave is narrowed to it.
      {"narrowed", {2000, 12000, 500}, 1, {}, 9000, {1, 2}, {2000, 7000, 500}, -1},
      {"keys too wide", {5000, 5000, 1000}, 2, {}, 9000, {}, {}, 1},
      {"first key too wide", {9500, 100}, 1, {}, 9000, {}, {}, 0},
      {"no text width", {100, 100}, 0, {}, 0, {}, {}, 0},
      {"only key columns", {1000, 1000}, 2, {}, 9000, {1}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRTFColumnBlocks b = RtfColumnBlocks(c.widths, c.keys, c.marks, c.available);
    EXPECT_EQ(b.Ends, c.ends);
    EXPECT_EQ(b.FailedColumn, c.failed);
    if (c.failed < 0) {
      EXPECT_EQ(b.Widths, c.narrowed.empty() ? c.widths : c.narrowed);
    }
  }
}

TEST(RtfGridWriterCells, CellCodesAsTable) {
  struct Case {
    int32_t code;
    uint8_t alignment;
    const char* text;
    const char* rtf;
  };
  const Case cases[] = {
      {-1, 1, "12.5", "{12.5\\cell}"},
      {-1, 0, "", "{\\ql  \\cell}"},
      {-1, 2, "x", "{\\qc x\\cell}"},
      // The em dash alone, whatever the text.
      {-10, 2, "x", "{\\qc \\u8212\\'97\\cell}"},
      {2, 1, "5", "{{\\f3 \\'b4} 5\\cell}"},
      {4, 1, "5", "{{\\f3 \\'ad} 5\\cell}"},
      {6, 1, "5", "{{\\f3 \\'dd} 5\\cell}"},
      {8, 1, "5", "{{\\f3 D} 5\\cell}"},
      {10, 1, "5", "{{\\f3 \\'ae} 5\\cell}"},
      {12, 0, "5", "{\\ql {\\f3 \\'ac} 5\\cell}"},
      {-22, 1, "A", "{\\b\\ul\\shading2000 A\\cell}"},
      {-12, 1, "A", "{\\b\\ul\\shading2000 A\\cell}"},
      {-17, 1, "A", "{\\i\\shading2000 A\\cell}"},
      {-14, 1, "A", "{\\b\\ul A\\cell}"},
      {-11, 1, "A", "{\\b A\\cell}"},
      {-13, 1, "A", "{A\\cell}"},
      {-2, 1, "A", "{A\\cell}"},
      // Markup after the mark; plain text keeps its marks as characters.
      {-1, 1, "\xC2\xA4M_y", "{M{\\sub y}\\cell}"},
      {-1, 1, "M_y", "{M_y\\cell}"},
      // Escapes: braces, backslashes, characters above 127, the library's
      // footnote opener.
      {-1, 0, "LC{1}\\", "{\\ql LC\\{1\\}\\\\\\cell}"},
      {-1, 1, "\xC3\xA9p", "{\\u233\\'e9p\\cell}"},
      {-1, 1, "[@x@]", "{\\'5b@x@]\\cell}"},
      {-11, 1, "\xC2\xA4}", "{\\b \\}\\cell}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(RtfDataCell(c.code, c.alignment, c.text), c.rtf);
  }
}

TEST(RtfGridWriterCells, HeaderCellsStyleFlagsAndColours) {
  EXPECT_EQ(RtfHeaderCell(1, "N", "[kN]", true), "{N\\par [kN]\\cell}");
  EXPECT_EQ(RtfHeaderCell(0, "", "", true), "{\\ql  \\cell}");
  EXPECT_EQ(RtfHeaderCell(2, "M_y", "[kNm]", true), "{\\qc M{\\sub y}\\par [kNm]\\cell}");
  EXPECT_EQ(RtfHeaderCell(1, "M_y", "", false), "{M_y\\cell}");
  EXPECT_EQ(RtfHeaderCell(1, "{x}", "", false), "{\\{x\\}\\cell}");

  EXPECT_EQ(RtfStyleFlagsText(0), "");
  EXPECT_EQ(RtfStyleFlagsText(1), "\\b");
  EXPECT_EQ(RtfStyleFlagsText(6), "\\i\\ul");
  EXPECT_EQ(RtfStyleFlagsText(7), "\\b\\i\\ul");
  EXPECT_EQ(RtfColourCell(3), "{\\highlight3 ......\\cell}");

  // Automatic, black, blue, red (red in the lowest byte).
  const std::vector<int32_t> colours = {-1, 0x000000, 0xFF0000, 0x0000FF};
  EXPECT_EQ(RtfNearestColour(colours, 0x0000FA), 3);
  EXPECT_EQ(RtfNearestColour(colours, 0xFA0000), 2);
  EXPECT_EQ(RtfNearestColour(colours, 0x101010), 1);
  // White: blue and red are both 2 x 255^2 away, black 3 x 255^2: the first
  // of the two nearest wins.
  EXPECT_EQ(RtfNearestColour(colours, 0xFFFFFF), 2);
  EXPECT_EQ(RtfNearestColour({-1, -1}, 0x0000FF), 0);
  EXPECT_EQ(RtfNearestColour({}, 0x0000FF), 0);
}
