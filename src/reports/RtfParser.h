// A small RTF reader with two jobs: it reads a report template's page size,
// margins, font table, colour table and style sheet, and it converts the RTF
// of a report text block into the reduced RTF the report document takes
// (text, paragraph marks, bold, italic, underline, font size, alignment).
// Templates are only read: nothing in them is run, opened or followed. The
// reader works on whole in-memory byte strings; malformed input ends the
// reading with a code and keeps what was read so far.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/GraphicsTypes.h"

// Colours of a colour table: -1 for an automatic entry, else
// red + 256 * green + 65536 * blue.
using TColorA = std::vector<int32_t>;

struct TRTFFontEntry {
  static constexpr size_t kMaxName = 60;
  int32_t Number = 0;
  std::string Name;
  int32_t Charset = 0;
};

struct TRTFColorEntry {
  int32_t Color = 0;
  bool Automatic = false;
};

struct TRTFStyleEntry {
  static constexpr size_t kMaxName = 48;
  int32_t Number = 0;
  std::string Name;
  int32_t Font = 0;      // -1: none
  int32_t Size = 0;      // half points; 0: none
  int32_t Language = 0;
  int32_t BasedOn = 0;   // style number; -1: none
  uint8_t Bold = 0, Italic = 0, Underline = 0;
};

// What the report window shows of a template style.
struct TRTFStyleFont {
  std::string Name;  // up to 60 characters
  int32_t Size = 0;  // points
  int32_t Flags = 0;  // 1 bold, 2 italic, 4 underline
};

// Page size and margins in twips.
struct TRTFPageProps {
  int32_t PaperW = 0, PaperH = 0, MargL = 0, MargR = 0, MargT = 0, MargB = 0;
};

// What a group saves and its end restores.
struct TRTFGroupState {
  uint8_t Destination = 0;  // TRTFParser::TDestination
  TRTFPageProps Page;
};

// The saved group states of the reader, last in first out.
class TPropertyStack {
 public:
  void Push(const TRTFGroupState& state) { states_.push_back(state); }
  // False when the stack is empty.
  bool Pop(TRTFGroupState& state) {
    if (states_.empty()) return false;
    state = states_.back();
    states_.pop_back();
    return true;
  }
  void Clear() { states_.clear(); }
  size_t Count() const { return states_.size(); }

 private:
  std::vector<TRTFGroupState> states_;
};

class TRTFParser {
 public:
  // Destinations of a group.
  enum TDestination : uint8_t { rdsNorm = 0, rdsSkip = 1, rdsFontTbl = 2, rdsColorTbl = 3, rdsStyleSheet = 4,
                                rdsPict = 5 };
  // Bits of the output option mask.
  enum TOutputOption : int32_t {
    rpoText = 1,        // copy text characters
    rpoHexEscape = 2,   // characters above 127 and hex escapes as "\'xx"
    rpoCharFormat = 4,  // bold, italic, underline, plain, font size
    rpoParFormat = 8,   // alignment
    rpoParMark = 16,    // paragraph marks as "\par " (else CR LF)
    rpoAll = 31,
  };
  // Result codes of Parse.
  enum TParseResult : int32_t {
    rprOk = 0,
    rprUnbalanced = 1,    // a closing brace without an opening one
    rprBadHex = 4,        // a hex escape with a byte that is no hex digit
    rprEndInKeyword = 7,  // the input ends right after a backslash
    rprNoInput = 8,
  };

  static constexpr const char* kDefaultPlainText = "\\b0\\i0\\ul0 ";

  TRTFParser() = default;

  // The file becomes the input, from its start; false, with no input, when
  // it cannot be read.
  bool LoadFromFile(const std::string& fileName);
  // The bytes become the input; the saved group states are dropped.
  void SetInput(std::string bytes);
  bool HasInput() const { return hasInput_; }
  // A different mask is stored and starts a new, empty output.
  void SetOptions(int32_t mask);
  int32_t Options() const { return options_; }
  // What "\plain" is converted to.
  void SetPlainText(std::string text) { plainText_ = std::move(text); }
  const std::string& PlainText() const { return plainText_; }

  // Reads the input to its end (or to the first fault); the tables and the
  // output keep what was read. One of TParseResult.
  int32_t Parse();

  // The converted text so far; TakeOutput hands it over and starts anew.
  const std::string& Output() const { return output_; }
  std::string TakeOutput();

  // A template read whole: false with a message naming the file when it
  // cannot be read or its page leaves no text width.
  bool ReadTemplate(const std::string& fileName, std::string& message);

  // The page as last set (it outlives the group that set it).
  const TRTFPageProps& PageProps() const { return page_; }
  // Paper width less the left and right margins, in twips.
  int32_t TextWidth() const;

  const std::vector<TRTFFontEntry>& Fonts() const { return fonts_; }
  const std::vector<TRTFColorEntry>& Colors() const { return colors_; }
  const std::vector<TRTFStyleEntry>& Styles() const { return styles_; }

  // The first style of that name (with case), or a zero entry (false).
  bool FindStyle(std::string_view name, TRTFStyleEntry& entry) const;
  bool GetNormalStyle(TRTFStyleEntry& entry) const { return FindStyle("Normal", entry); }
  // The first font of that number (the first of any for -1), or a zero entry.
  bool FindFont(int32_t number, TRTFFontEntry& entry) const;
  // "\fsN" when the Normal style has a size, then its bold, italic and
  // underline switches, and a blank.
  std::string GetNormalFontText() const;
  // False, with the font unchanged, when the Normal style has no size.
  bool GetNormalFont(TFont& font) const;
  // Kind 0 the style "Normal", 1 to 4 "heading 1" to "heading 4"; false for
  // other kinds and for a style the template lacks.
  bool GetStyleFont(int32_t kind, TRTFStyleFont& description) const;
  TColorA GetColorTable() const;

  // The keyword table, for the tests of its defaults.
  static constexpr int32_t kKeywordCount = 32;
  // Index of a keyword (case not counting), -1 when it is not in the table.
  static int32_t KeywordIndex(std::string_view keyword);
  static int32_t KeywordDefault(int32_t index);

 private:
  int32_t ParseGroups();
  int32_t ParseKeyword();
  void TranslateKeyword(int32_t index, int32_t param);
  void ParseChar(uint8_t c, bool fromHex);
  void CopyTextRun();
  void ControlSymbol(uint8_t c);
  void CompleteStyle();

  std::string input_;
  size_t pos_ = 0;
  bool hasInput_ = false;
  std::string output_;
  int32_t options_ = 0;
  std::string plainText_ = kDefaultPlainText;

  int32_t depth_ = 0;
  bool skipNext_ = false;
  TRTFGroupState state_;
  TPropertyStack stack_;
  TRTFPageProps page_;

  std::vector<TRTFFontEntry> fonts_;
  std::vector<TRTFColorEntry> colors_;
  std::vector<TRTFStyleEntry> styles_;
  TRTFFontEntry font_;
  TRTFColorEntry color_;
  TRTFStyleEntry style_;
};
