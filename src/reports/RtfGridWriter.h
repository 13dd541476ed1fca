// A table grid written as RTF table rows: the columns measured with the
// ruler, cut into blocks that fit the text width of the template (the key
// columns repeated in front of every further block), each block a header
// row repeated on every page and one row per data row, the cells styled by
// their cell codes. Every text of the grid is escaped before it goes into
// the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/Object.h"
#include "platform/types/GraphicsTypes.h"

class TInternalRuler;
class TTmrDrawGrid;
class TZel_RTFWriter;

// ---- The pieces of the rows (no grid, no document) -----------------------------

// Column blocks of a table: the display columns' widths (those other than
// the first keyCount are narrowed to what the key columns leave of the
// available width), and the last column of each block. A block ends before
// the column that makes it too wide, at the last column marked as a
// preferred cut when one lies in the block, else at the column before. When
// not even one column fits a block, failedColumn names that column and no
// block is given.
struct TRTFColumnBlocks {
  std::vector<int32_t> Widths;
  std::vector<int32_t> Ends;
  int32_t KeyCount = 0;
  int32_t KeyWidth = 0;
  int32_t FailedColumn = -1;
};
TRTFColumnBlocks RtfColumnBlocks(std::vector<int32_t> widths, int32_t keyCount, const std::vector<bool>& splitMarks,
                                 int32_t available);

// "\b", "\i", "\ul" for the flags 1, 2, 4, in that order.
std::string RtfStyleFlagsText(int32_t flags);
// "\ql " for left (0), "\qc " for centred (2), nothing for right.
std::string RtfAlignmentText(uint8_t alignment);
// A cell text as RTF: markup (converted) or plain, escaped either way.
std::string RtfCellText(const std::string& text, bool markup);
// A header cell: the upper line, or both lines split by "\par ".
std::string RtfHeaderCell(uint8_t alignment, const std::string& line1, const std::string& line2, bool markup);
// A data cell by its text (without the cell code; a leading markup mark
// makes it markup) and its cell code.
std::string RtfDataCell(int32_t code, uint8_t alignment, const std::string& text);
// A colour cell highlighted with the template colour of that index.
std::string RtfColourCell(int32_t colourIndex);
// The index of the template colour nearest to rgb (automatic entries, -1,
// left out; only distances below 196608 count; the first wins a tie); 0
// when none is near.
int32_t RtfNearestColour(const std::vector<int32_t>& colours, TColor rgb);
// The document library takes "[@" as the start of a footnote: in RTF text
// its bracket is written as a hexadecimal character instead.
void RtfGuardLibraryMarks(std::string& rtf);
// A plain text (a title, a name, a caption) as RTF text for the document
// library: escaped, and guarded against its marks.
std::string RtfDocumentText(const std::string& text);

// ---- The writer ---------------------------------------------------------------------

// Where the RTF text goes: the document library at a paragraph level.
using TRTFTextSink = std::function<int32_t(int32_t level, const std::string& text)>;
using TRTFRowWrittenEvent = std::function<void(TObject* Sender, int32_t row)>;

class TRTFGridWriter : public TObject {
 public:
  TRTFGridWriter(TZel_RTFWriter* binding, TInternalRuler* ruler, int32_t availableWidth);
  TRTFGridWriter(TRTFTextSink sink, TInternalRuler* ruler, int32_t availableWidth);

  // The body font size: the ruler's and the cells'.
  void SetFontSize(int32_t points);
  int32_t FontSize() const { return fontSize_; }
  // False when the table was not written: its columns fit no block (an
  // error box names the table and the column) or the grid has no columns.
  bool WriteGrid(TTmrDrawGrid& grid, int32_t level);
  // Measures the grid's columns and cuts them into blocks; false when a
  // column fits no block.
  bool ComputeColumns(TTmrDrawGrid& grid);
  int32_t MeasureColumn(TTmrDrawGrid& grid, int32_t column);
  int32_t NearestColour(TColor rgb) const { return RtfNearestColour(Colours, rgb); }

  TFontStyles DefaultStyle = 0;
  std::vector<int32_t> Colours;  // the template's colour table; -1 automatic
  int32_t HeaderFontSize = 8;
  int32_t HeaderShading = 2000;
  int32_t HeaderStyleFlags = 1;
  int32_t CellGap = 28;
  TRTFRowWrittenEvent OnRowWritten;

  int32_t AvailableWidth() const { return availableWidth_; }
  // The last layout: column widths, block ends, key columns.
  const TRTFColumnBlocks& Blocks() const { return blocks_; }
  // The number of the data row being written; 0 outside the rows.
  int32_t RowNumber() const { return rowNumber_; }
  // The message of the last table that was not written; empty when it was.
  const std::string& FailureText() const { return failureText_; }

 private:
  void WriteBlock(TTmrDrawGrid& grid, const std::vector<int32_t>& columns);
  void Flush(const std::string& text);

  TRTFTextSink sink_;
  TInternalRuler* ruler_;
  int32_t availableWidth_;
  int32_t fontSize_ = 8;
  std::string fontSizeText_ = "\\fs16 ";
  TRTFColumnBlocks blocks_;
  int32_t rowNumber_ = 0;
  std::string failureText_;
};
