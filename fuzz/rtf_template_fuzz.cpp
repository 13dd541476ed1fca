// Any bytes, however damaged, read as a report template and as a text block.
// As a template they fill the tables within their fields and give no text;
// converted as a text block they give plain RTF text: no group of its own, no
// brace that is not escaped, nothing above 127 unescaped. Read by the rich
// edit's reader, what its writer makes of them is balanced and reads back
// to the same bytes, and converts like any text block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/RichTextRtf.h"
#include "reports/RtfParser.h"

namespace {

// Braces outside escapes: their depth never goes below zero and ends at
// zero; with groups false no brace outside an escape is allowed at all.
bool RtfTemplateFuzzBraces(const std::string& s, bool groups) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '{') {
      if (!groups) return false;
      ++depth;
    } else if (s[i] == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

bool RtfTemplateFuzzSevenBit(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) > 127) return false;
  return true;
}

// A text block converted for the report document.
void RtfTemplateFuzzConvert(const std::string& block) {
  TRTFParser p;
  p.SetOptions(TRTFParser::rpoAll);
  p.SetInput(block);
  p.Parse();
  const std::string out = p.TakeOutput();
  if (!RtfTemplateFuzzBraces(out, false)) std::abort();
  if (!RtfTemplateFuzzSevenBit(out)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The template: read only, no output.
  TRTFParser t;
  t.SetInput(bytes);
  t.Parse();
  if (!t.Output().empty()) std::abort();
  for (const TRTFFontEntry& f : t.Fonts())
    if (f.Name.size() > TRTFFontEntry::kMaxName) std::abort();
  for (const TRTFStyleEntry& s : t.Styles())
    if (s.Name.size() > TRTFStyleEntry::kMaxName) std::abort();
  if (t.GetColorTable().size() != t.Colors().size()) std::abort();
  (void)t.TextWidth();
  (void)t.GetNormalFontText();
  for (int32_t kind = 0; kind <= 4; ++kind) {
    TRTFStyleFont d;
    t.GetStyleFont(kind, d);
  }

  // The bytes as a text block.
  RtfTemplateFuzzConvert(bytes);

  // The rich edit's reader and writer.
  TRichDocument doc;
  if (ReadRichRtf(bytes, doc)) {
    const std::string written = WriteRichRtf(doc);
    if (!RtfTemplateFuzzBraces(written, true)) std::abort();
    TRichDocument again;
    if (!ReadRichRtf(written, again)) std::abort();
    if (WriteRichRtf(again) != written) std::abort();
    RtfTemplateFuzzConvert(written);
  }
  return 0;
}
