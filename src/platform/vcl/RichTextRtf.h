// The rich text of the rich edit control as paragraphs of formatted runs, and
// the program's own RTF reader and writer for it. The writer is canonical: what
// it wrote, read back and written again, gives the same bytes. The reader takes
// RTF of other writers too, keeping what the model holds (fonts, sizes, bold,
// italic, underline, colours, alignment, bullets) and skipping the rest; it
// never runs anything it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TRichAlign : uint8_t { raLeft, raCenter, raRight, raJustify };

// A run's colour: a colour value 0x00BBGGRR, or the text's automatic colour.
constexpr uint32_t kRichAutoColor = 0xFFFFFFFFu;

struct TRichCharFormat {
  std::string FontName;
  // In half points, as RTF counts them.
  int32_t SizeHalfPt = 24;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  uint32_t Color = kRichAutoColor;
  bool operator==(const TRichCharFormat&) const = default;
};

// Text is UTF-8; a tab is '\t', a line break inside the paragraph U+2028.
struct TRichRun {
  TRichCharFormat Format;
  std::string Text;
  bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
  TRichAlign Align = TRichAlign::raLeft;
  bool Bullet = false;
  std::vector<TRichRun> Runs;
  bool operator==(const TRichParagraph&) const = default;
};

// Paragraphs follow each other as lines of the text; an empty text is one empty
// paragraph. DefaultFont is the document's default font (the first of the font
// table).
struct TRichDocument {
  std::string DefaultFont = "Arial";
  std::vector<TRichParagraph> Paragraphs;
  bool operator==(const TRichDocument&) const = default;
};

// Reads RTF into doc. False, with a message in error and doc untouched, when the
// input is not RTF or nests groups beyond reason; a truncated document gives
// what was read up to its end.
bool ReadRichRtf(std::string_view rtf, TRichDocument& doc, std::string* error = nullptr);

// The document as RTF. Adjacent runs of one format are written as one, empty
// runs not at all.
std::string WriteRichRtf(const TRichDocument& doc);

// The document's text: paragraphs joined by "\n".
std::string RichPlainText(const TRichDocument& doc);
