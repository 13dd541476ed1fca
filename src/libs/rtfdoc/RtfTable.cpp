// The table calls of the document: column widths, frames, and cells of text
// and numbers, written row by row.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfText.h"

namespace rtfdoc {

namespace {

// Indexed by the frame type of TableFrame, which appends one cell definition and right edge per
// column.
const char* const kRtfTableRowPrefix[kRtfFrameTypes] = {
    "\\qr\\keepn0\\b0\\fs20\\trowd\\trgaph28\\trkeep",
    "\\qr\\keepn\\b\\fs20\\trowd\\trgaph28\\trkeep\\trhdr",
    "\\qr\\keepn\\b\\fs20\\trowd\\trgaph28\\trkeep\\trhdr",
    "\\qr\\keepn\\b0\\fs20\\trowd\\trgaph28\\trkeep",
    "\\qr\\keepn0\\b0\\fs20\\trowd\\trgaph28\\trkeep",
};

// Centimetres as whole twips, cut toward zero; values beyond the integer
// range (or not numbers) saturate.
int32_t RtfTableTwips(double cm) {
  // 2 cm give 1133.86 and so 1133 twips.
  const double t = cm * 1440.0 / 2.54;
  if (!(t == t)) return 0;
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return int32_t(t);
}

}  // namespace

// column_ counts the cells already written in the open row, so 0 means there is no row to close.
// Missing cells are filled up first: with 4 columns and 2 cells written, two "\cell" go out before
// "\row".
void TRtfDocument::EndRow() {
  if (column_ <= 0) return;
  if (plain_.IsOpen()) plain_.WriteRaw("\r\n");
  std::string s;
  for (int32_t c = column_; c < columns_; ++c) s += "\\cell";
  s += "\\row\n";
  out_.Write(s);
  column_ = 0;
}

int32_t TRtfDocument::TableDef(int32_t count, const double* widthsCm) {
  if (!Writable()) return 0;
  if (count > 0 && !widthsCm) return 0;
  // The open row must be closed while columns_ still holds the old count, which decides how many
  // cells are filled up.
  if (columns_ > 0) EndRow();
  columns_ = count < 0 ? 0 : (count > kRtfMaxColumns ? kRtfMaxColumns : count);
  // No frame type matches -1, so the next TableFrame writes its row definition even for the type
  // used last.
  frame_ = -1;
  widths_.fill(0);
  for (int32_t c = 0; c < columns_; ++c) widths_[size_t(c)] = RtfTableTwips(widthsCm[c]);
  tableDefined_ = true;
  return 1;
}

int32_t TRtfDocument::TableFrame(int32_t type) {
  if (!Writable()) return 0;
  // The open row ends even when the type is then refused.
  EndRow();
  if (type < 0 || type >= kRtfFrameTypes || columns_ <= 0) return 0;
  if (type == frame_) return 1;
  frame_ = type;
  std::string s = kRtfTableRowPrefix[type];
  // RTF wants each cell's right edge, not its width: widths 1000, 2000 and 500 become 1000, 3000
  // and 3500. The sum is 64 bits wide because single widths may already be saturated.
  int64_t right = 0;
  for (int32_t c = 0; c < columns_; ++c) {
    right += widths_[size_t(c)];
    s += cellDefs_[size_t(type)];
    s += std::to_string(right);
  }
  s += '\n';
  out_.Write(s);
  return 1;
}

int32_t TRtfDocument::TableRow() {
  if (!Writable()) return 0;
  if (column_ <= 0) return 0;
  EndRow();
  return 1;
}

int32_t TRtfDocument::TableEnd() {
  if (!Writable()) return 0;
  EndRow();
  columns_ = 0;
  frame_ = -1;
  if (plain_.IsOpen()) plain_.WriteRaw("\r\n");
  out_.Write("\\pard\\plain\n");
  return 1;
}

int32_t TRtfDocument::TableText(std::string_view text) {
  if (!Writable()) return 0;
  // Cells need columns: before the first table definition, and after a
  // table's end, there are none.
  if (!tableDefined_ || columns_ <= 0) return 0;
  ++column_;
  const bool last = column_ >= columns_;
  if (plain_.IsOpen()) {
    // The plain text copy gives a column one character per 100 twips, between 1 and 72: 1133 twips
    // make 11 characters.
    int64_t w = widths_[size_t(column_ - 1)] / 100;
    if (w > 72) w = 72;
    if (w <= 0) w = 1;
    std::string cell = PlainTextOf(text, size_t(w));
    size_t chars = 0;
    for (size_t i = 0; i < cell.size(); i += Utf8PrefixBytes(std::string_view(cell).substr(i), 1)) ++chars;
    // Padding goes by characters, not bytes, so that umlauts keep the columns aligned. The
    // subtraction is unsigned and needs a cell of at most w characters, the limit given to
    // PlainTextOf.
    cell.append(size_t(w) - chars, ' ');
    if (last) cell += "\r\n";
    plain_.WriteRaw(cell);
  }
  std::string s;
  if (column_ == 1) s += "\\intbl";
  s += '{';
  // Leading blanks are dropped; a text of blanks alone gives an empty cell, which still counts as
  // a column.
  const size_t lead = text.find_first_not_of(' ');
  AppendFormatted(s, lead == std::string_view::npos ? std::string_view() : text.substr(lead));
  if (last) {
    s += "\\cell}\\row\n";
    // The row is complete, so a following EndRow finds nothing to close.
    column_ = 0;
  } else {
    s += "\\cell}";
  }
  out_.Write(s);
  return 1;
}

int32_t TRtfDocument::TableNumber(std::string_view format, double value) {
  if (!Writable()) return 0;
  if (!tableDefined_ || columns_ <= 0) return 0;
  return TableText(FormatCellNumber(format, value));
}

}  // namespace rtfdoc
