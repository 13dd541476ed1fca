// What a document takes from its RTF template: the groups copied into a new
// document, the replacements of the inline marks, the shading of the first
// table row, the paragraph styles, the page, and the blocks (page header,
// page footer, title page, end page) with their fields. The template is
// outside data: every reader here stops at its end, whatever it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rtfdoc {

// Longest texts the document keeps of the template.
constexpr size_t kRtfMarkChars = 8;
constexpr size_t kRtfStyleChars = 512;
constexpr int kRtfStyleCount = 13;
constexpr int kRtfMarkCount = 17;

using TRtfStyles = std::array<std::string, kRtfStyleCount>;
using TRtfMarks = std::array<std::string, kRtfMarkCount>;

// The styles a document has when its template names none.
TRtfStyles DefaultRtfStyles();
// Mark 0 (the symbol font) replaced by nothing, mark k by "\cf" and k.
TRtfMarks DefaultRtfMarks();

// Page values in twips, in the order they are written.
struct TRtfPage {
  int32_t paperw = 11906, paperh = 16838, headery = 567, footery = 567;
  int32_t margl = 1417, margr = 1417, margt = 1700, margb = 567;
  int64_t UsableWidth() const { return int64_t(paperw) - margl - margr; }
  int64_t UsableHeight() const { return int64_t(paperh) - headery - footery - margt - margb; }
};

// The group that begins with head at its first occurrence (the braces
// counted, escaped ones skipped); a group the text leaves open is closed.
// Empty when the text does not hold head.
std::string RtfGroupOf(std::string_view text, std::string_view head);

// The digits after the first "\deff" (at most nine), or empty.
std::string RtfDefaultFont(std::string_view tpl);

// The control word of the first font of the font table named with
// "Symbol", and a blank; empty without one.
std::string RtfSymbolFontMark(std::string_view tpl);

// The colour control word (and its blank) that stands just before the
// sample word " FarbeKK" of colour k (1 to 16); empty without one.
std::string RtfColourMark(std::string_view tpl, int k);

// The shading control words of the template's first table row (between its
// first "\trowd" and its first "\cell"), joined; empty without.
std::string RtfTableShading(std::string_view tpl);

// Replaces the styles the template's stylesheet names ("Normal;",
// "heading 1;" ... "table of figures;") by the template's, cut after their
// "\lang" word.
void ReadRtfStyles(std::string_view tpl, TRtfStyles& styles);

// The page values the template sets; the others keep their defaults.
void ReadRtfPage(std::string_view tpl, TRtfPage& page);

// Blocks of a template.
enum TRtfBlock : int { kRtfHeader = 0, kRtfFooter = 1, kRtfTitlePage = 2, kRtfEndPage = 3 };

// The text a field of a block stands for, given the character after "@".
using TRtfFieldValue = std::function<std::string(char field)>;

// Appends block n of the template to out with its fields filled by
// fieldValue ("@@" and "@-" are handled here); false, with nothing
// appended, when the template has no such block. Picture groups are copied
// without looking into them; braces still open where the template ends are
// closed, so the block never unbalances the document.
bool AppendRtfBlock(int n, std::string_view tpl, const TRtfFieldValue& fieldValue, std::string& out);

}  // namespace rtfdoc
