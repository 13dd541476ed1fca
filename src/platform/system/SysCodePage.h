// Conversion between the program's UTF-8 texts and the single-byte Windows
// and DOS code pages that old files were written in.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Bytes of the given code page (1250, 1252, 852, ...) as UTF-8. A byte the
// code page leaves undefined becomes U+FFFD.
std::string CodePageToUtf8(std::string_view bytes, int codePage);

// UTF-8 text in the given code page. A character the code page cannot hold,
// and a malformed UTF-8 byte, become the replacement byte.
std::string Utf8ToCodePage(std::string_view text, int codePage, char replacement = '?');

}  // namespace sys
