// Marker characters that the program embeds in item, cell and hint texts, as
// code points and as the UTF-8 they are stored in. A marker is matched on
// whole characters only (the UTF-8 of a character never appears inside
// another's), so a plain search of its UTF-8 is safe.
#pragma once

#include <string_view>

// "¤": ends a column in the long part of a combo item.
constexpr char32_t kColumnEndMark = 0xA4;
constexpr std::string_view kColumnEndMarkUtf8 = "\xC2\xA4";

// "Æ" after a backslash in label markup: the Symbol-font letter 0xC6, drawn
// as the diameter sign of reinforcement labels.
constexpr char32_t kDiameterSignMark = 0xC6;
constexpr std::string_view kDiameterLabelUtf8 = "\\\xC3\x86";
// "‡" (0x87 of the program's old code page): a table cell's text ends with it
// and a signed decimal cell code (an image or a drawing mark).
constexpr char32_t kCellCodeMark = 0x2021;
constexpr std::string_view kCellCodeMarkUtf8 = "\xE2\x80\xA1";
// "¤" at the start of a table cell or caption: the text is markup (indices,
// exponents, symbol letters).
constexpr char32_t kMarkupTextMark = 0xA4;
constexpr std::string_view kMarkupTextMarkUtf8 = "\xC2\xA4";
// "–" (0x96) in place of a leading minus of a number in printed tables.
constexpr char32_t kPrintMinus = 0x2013;
constexpr std::string_view kPrintMinusUtf8 = "\xE2\x80\x93";
// "‡" (0x87 of the program's old code page) in a dimension line's text: the
// measured value is shown in its place.
constexpr char32_t kDimensionValueMark = 0x2021;
constexpr std::string_view kDimensionValueMarkUtf8 = "\xE2\x80\xA1";
// "†" (0x86 of the program's old code page) between a crack width hint and
// the flags that tell which of its widths it shows, for the direction hint
// built after it; never left in a shown text.
constexpr char32_t kHintFlagsMark = 0x2020;
constexpr std::string_view kHintFlagsMarkUtf8 = "\xE2\x80\xA0";
