// Texts on their way into an RTF document and into its plain-text copy: the
// program's UTF-8 as RTF characters, RTF stripped back to plain text, and
// the number texts of table cells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtfdoc {

// Appends text to out with every character above 127 written as "\uN" and a
// fallback for readers that know no Unicode: the Windows-1252 byte as "\'xx"
// when that code page holds the character, otherwise "?" (as "\'3f"). N is the signed
// 16-bit form RTF asks for; characters beyond the first plane become a
// surrogate pair. A byte that is not part of well-formed UTF-8 is taken as a
// Windows-1252 character. Everything else passes unchanged.
void AppendRtfText(std::string& out, std::string_view text);

// The length in bytes of the first maxChars characters of a UTF-8 text (a
// malformed byte counts as one character).
size_t Utf8PrefixBytes(std::string_view text, size_t maxChars);

// The text cut to at most maxChars characters, never inside a character.
std::string CutText(std::string_view text, size_t maxChars);

// A plain text (a file name, a value typed into a settings file) made safe
// to stand inside RTF: backslashes and braces are escaped.
std::string EscapeRtfPlain(std::string_view text);

// RTF stripped to its text for the plain-text copy: braces go, and a
// backslash starts a control word that reaches to the next blank or closing
// brace, both of which go with it. At most maxChars characters are kept.
std::string PlainTextOf(std::string_view rtf, size_t maxChars);

// The text of a number cell. A format holding "@e" and a digit d gives the
// value in exponent notation with d decimals in place of those three
// characters; otherwise "@" and a digit d give the value with d decimals in
// place of those two; otherwise the format stands unchanged. A value that
// rounds to zero is written without a minus sign.
std::string FormatCellNumber(std::string_view format, double value);

}  // namespace rtfdoc
