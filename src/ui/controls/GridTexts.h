// Plain text functions of the table grid: cell texts made into HTML, the
// cells of clipboard text taken one by one, texts placed in fixed widths and
// dBASE field names for the exports, and the strips by which two selection
// rectangles differ. They keep no state and use no window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types/GraphicsTypes.h"

// ---- HTML -------------------------------------------------------------------

// The HTML form of one character: "&amp;", "&lt;", "&gt;", "&quot;" (also for
// the typographic quotation marks), "&copy;", "&reg;", "&trade;" and the
// HTML 4 entity names of the Latin-1 letters U+00C0 to U+00FF (but the
// multiplication and division signs); any other character as it is (UTF-8).
std::string HtmlEntity(char32_t c);
std::string HtmlEscape(std::string_view text);
// A markup text (indices "_", exponents "^", symbol letters "\") as HTML:
// escaped, the index and exponent marks dropped, each symbol letter in the
// Symbol font. A lone "\" at the end is dropped.
std::string TexToHtml(std::string_view text);
// Two upper-case hexadecimal digits.
std::string HexByte(uint8_t b);
// bgcolor="#RRGGBB" of a colour word (red in the lowest byte).
std::string HtmlBgColor(TColor colour);

// ---- Clipboard and cell texts ----------------------------------------------

// Printable ASCII alone, as most cells are: it holds no mark (their UTF-8
// is not ASCII), no tab and no line end, so it goes out as it is.
inline bool IsPlainCellText(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) - 0x20u >= 0x60u) return false;
  return true;
}
// The text before the first "|" and the text after it (empty without one).
void SplitAtBar(std::string_view text, std::string& before, std::string& after);
// A cell text ending in the cell-code mark and a signed decimal number: n is
// the number and the text loses the mark and what follows; otherwise n is -1
// and the text stays whole (also when the number does not read).
void SplitIndexSuffix(std::string& text, int32_t& n);
// Takes the first cell off a tab-separated text of CR LF lines: answers 0
// when a tab ended it, 1 when a line end did (2 when that line end was the
// last thing in the text), 2 when the cell is the whole rest. A line end is
// CR LF or a lone LF. The view advances past the cell and its end.
int32_t NextClipboardCell(std::string_view& text, std::string& cell);
// Deletes the first cell of every line: from each line's start through the
// next tab, which is searched across line ends; without a tab, to the end.
void DropLeadingCells(std::string& text);
// Deletes the first line and its line end; a text of one line becomes empty.
void DropFirstLine(std::string& text);
int32_t MaxOf(int32_t a, int32_t b);

// ---- Fixed-width texts (widths and cuts in characters) ---------------------

// Centred (the smaller half of the padding before), left- or right-justified
// in width characters, then a blank before and after; a longer text is cut
// to its first width characters.
std::string CenterCell(std::string_view text, int32_t width);
std::string LeftCell(std::string_view text, int32_t width);
std::string RightCell(std::string_view text, int32_t width);
// Left- and right-justified without the outer blanks.
std::string PadRight(std::string_view text, int32_t width);
std::string PadLeft(std::string_view text, int32_t width);

// ---- dBASE -------------------------------------------------------------------

// A field name of exactly 10 bytes: prefix and name upper-cased, keeping
// digits, A-Z and "_", folding the Hungarian accented capitals (Á É Í Ó Ö Ő
// Ú Ü Ű) to plain letters, ending at the first "[" and dropping all else;
// "_" when nothing is left; filled up with bytes 0.
std::string DbfFieldName(std::string_view prefix, std::string_view name);
// The decimal separator in force becomes "." and back.
void ToDotDecimal(std::string& text);
void FromDotDecimal(std::string& text);
// The four bytes of n, lowest first.
std::string Int32Bytes(int32_t n);

// ---- Rectangles ----------------------------------------------------------------

void SplitRectHalves(const TRect& r, TRect& upper, TRect& lower);
bool PointInRectIncl(int32_t x, int32_t y, const TRect& r);
// The strips left, top, right and bottom of the union of A and B that lie
// in one of them but not in both (zero rectangles where there is none); two
// apart rectangles give A and B themselves.
void RectDifferenceStrips(const TRect& a, const TRect& b, TRect strips[4]);
