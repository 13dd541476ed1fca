/*
 * Reads an RTF text held in memory in one pass: collects its page size and its font, colour and
 * style tables and, as far as the option mask asks, writes its body text and formatting to
 * output_. ParseGroups walks the bytes and hands backslashes to ParseKeyword and text to
 * CopyTextRun; what becomes of either depends on state_.Destination. Braces save and restore that
 * state, while the entry being built (font_, color_ or style_) lies outside the stack and is
 * stored at its semicolon. SetInput or LoadFromFile must come before Parse, and the lookups answer
 * from what Parse collected.
 */
#include "reports/RtfParser.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"

namespace {

// Texts of the template's messages.
constexpr int32_t kRtfParserUnreadableText = 15880;
constexpr int32_t kRtfParserNoWidthText = 15881;

enum TRtfParserKind : uint8_t { rpkPage, rpkSpecial, rpkDest, rpkPar, rpkChar, rpkParFmt };

// Default stands in when the keyword carries no number: "\b" alone counts as "\b1" and switches
// bold on, while "\b0" switches it off.
struct TRtfParserKeyword {
  const char* Name;
  uint8_t Length;
  TRtfParserKind Kind;
  int32_t Default;
};

// Index order is fixed: the translation below switches on it.
constexpr TRtfParserKeyword kRtfParserKeywords[TRTFParser::kKeywordCount] = {
    {"paperw", 6, rpkPage, 11906},  {"paperh", 6, rpkPage, 16838}, {"margl", 5, rpkPage, 1800},
    {"margr", 5, rpkPage, 1800},    {"margt", 5, rpkPage, 1440},   {"margb", 5, rpkPage, 1440},
    {"*", 1, rpkSpecial, 0},        {"'", 1, rpkSpecial, 0},       {"bin", 3, rpkSpecial, 0},
    {"pict", 4, rpkDest, 0},        {"fonttbl", 7, rpkDest, 0},    {"colortbl", 8, rpkDest, 0},
    {"stylesheet", 10, rpkDest, 0}, {"par", 3, rpkPar, 0},         {"ul", 2, rpkChar, 1},
    {"b", 1, rpkChar, 1},           {"i", 1, rpkChar, 1},          {"qc", 2, rpkParFmt, 0},
    {"ql", 2, rpkParFmt, 0},        {"qr", 2, rpkParFmt, 0},       {"qj", 2, rpkParFmt, 0},
    {"plain", 5, rpkChar, 0},       {"pard", 4, rpkParFmt, 0},     {"f", 1, rpkChar, 0},
    {"fcharset", 8, rpkChar, 0},    {"red", 3, rpkChar, 0},        {"green", 5, rpkChar, 0},
    {"blue", 4, rpkChar, 0},        {"fs", 2, rpkChar, 0},         {"lang", 4, rpkChar, 0},
    {"sbasedon", 8, rpkChar, 0},    {"s", 1, rpkChar, 0},
};

// Each value is the position of its keyword in the table above, so both must change together:
// rpiPict is 9 and "pict" is entry 9. The page entries must also stay in one run, as
// TranslateKeyword subtracts rpiPaperW from them.
enum TRtfParserIndex : int32_t {
  rpiPaperW = 0, rpiPaperH, rpiMargL, rpiMargR, rpiMargT, rpiMargB,
  rpiSkip, rpiHex, rpiBin,
  rpiPict, rpiFontTbl, rpiColorTbl, rpiStyleSheet,
  rpiPar, rpiUl, rpiB, rpiI,
  rpiQc, rpiQl, rpiQr, rpiQj,
  rpiPlain, rpiPard,
  rpiF, rpiFCharset, rpiRed, rpiGreen, rpiBlue, rpiFs, rpiLang, rpiSBasedOn, rpiS,
};

// Longest keyword the table holds; longer runs of letters are not in it.
constexpr size_t kRtfParserLongestKeyword = 10;

inline bool RtfParserIsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool RtfParserIsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Value of a hex digit, -1 for any other byte.
inline int RtfParserHexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the byte as an RTF hex character with lower-case digits: 0xE9 becomes \'e9.
inline void RtfParserAppendHex(std::string& out, uint8_t c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const char s[4] = {'\\', '\'', kDigits[c >> 4], kDigits[c & 15]};
  out.append(s, 4);
}

// A byte that ends a run of plain text.
constexpr bool RtfParserEndsRun(uint8_t c) { return c == '{' || c == '}' || c == '\\' || c == 0 || c == 10 || c == 13; }

// Looked up once per text byte. The marked bytes must be exactly those with a case of their own in
// ParseGroups: one marked here but not handled there would make CopyTextRun consume nothing, and
// the loop would never end.
struct TRtfParserRunTable {
  bool Ends[256];
  constexpr TRtfParserRunTable() : Ends() {
    for (int c = 0; c < 256; ++c) Ends[c] = RtfParserEndsRun(uint8_t(c));
  }
};
constexpr TRtfParserRunTable kRtfParserRun;

// Keeps a component inside its own byte, so that adding the shifted parts cannot carry into the
// next one.
int32_t RtfParserColourPart(int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

// Compares without regard to ASCII case, so "\PAR" is found as "par". The length test comes first
// because it also bounds the copy into lower; "stylesheet" fills its 10 bytes exactly. An unknown
// word gives -1, on which TranslateKeyword bases its skipping.
int32_t TRTFParser::KeywordIndex(std::string_view keyword) {
  if (keyword.empty() || keyword.size() > kRtfParserLongestKeyword) return -1;
  char lower[kRtfParserLongestKeyword];
  for (size_t i = 0; i < keyword.size(); ++i) {
    const char c = keyword[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  for (int32_t k = 0; k < kKeywordCount; ++k) {
    const TRtfParserKeyword& kw = kRtfParserKeywords[k];
    if (kw.Length == keyword.size() && std::memcmp(kw.Name, lower, keyword.size()) == 0) return k;
  }
  return -1;
}

int32_t TRTFParser::KeywordDefault(int32_t index) {
  return index >= 0 && index < kKeywordCount ? kRtfParserKeywords[index].Default : 0;
}

bool TRTFParser::LoadFromFile(const std::string& fileName) {
  input_.clear();
  pos_ = 0;
  // Cleared before the file is opened, so that after a failed read Parse returns rprNoInput.
  hasInput_ = false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  SetInput(std::move(bytes));
  return true;
}

void TRTFParser::SetInput(std::string bytes) {
  input_ = std::move(bytes);
  pos_ = 0;
  hasInput_ = true;
  // Groups left open by an earlier text must not be popped by the closing braces of this one.
  stack_.Clear();
}

// A changed mask drops the output gathered so far, so text written under two masks is not mixed;
// setting the same mask again keeps it.
void TRTFParser::SetOptions(int32_t mask) {
  if (mask == options_) return;
  options_ = mask;
  output_.clear();
}

std::string TRTFParser::TakeOutput() {
  std::string out = std::move(output_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly before more text is
  // appended.
  output_.clear();
  return out;
}

int32_t TRTFParser::TextWidth() const {
  // Computed in 64 bits because the three values come from the file and may lie at the int32
  // limits. Width 11906 with margins of 1800 each gives 8306; margins wider than the paper give a
  // negative width.
  const int64_t w = int64_t(page_.PaperW) - page_.MargL - page_.MargR;
  return int32_t(std::clamp<int64_t>(w, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Resets the group state but not pos_, which SetInput puts at 0: every run needs its input set
// anew.
int32_t TRTFParser::Parse() {
  if (!hasInput_) return rprNoInput;
  depth_ = 0;
  skipNext_ = false;
  state_ = TRTFGroupState();
  return ParseGroups();
}

bool TRTFParser::ReadTemplate(const std::string& fileName, std::string& message) {
  message.clear();
  if (!LoadFromFile(fileName)) {
    message = FormatTextArgs(ProgramText(kRtfParserUnreadableText), {fileName});
    return false;
  }
  // With no options the body text produces no output; the page size and the tables are collected
  // regardless of the mask.
  SetOptions(0);
  // A damaged template still gives what was read before the damage.
  Parse();
  if (TextWidth() <= 0) {
    message = FormatTextArgs(ProgramText(kRtfParserNoWidthText),
                             {fileName, std::to_string(page_.PaperW), std::to_string(page_.MargL),
                              std::to_string(page_.MargR)});
    return false;
  }
  return true;
}

int32_t TRTFParser::ParseGroups() {
  const size_t n = input_.size();
  while (pos_ < n) {
    const uint8_t c = uint8_t(input_[pos_]);
    switch (c) {
      case 0:
      case 10:
      case 13:
        ++pos_;
        break;
      case '{':
        ++pos_;
        ++depth_;
        // The new group starts with a copy of the current state. That is how an inner group such
        // as {\f0 Arial;} still counts as part of the font table around it.
        stack_.Push(state_);
        break;
      case '}':
        ++pos_;
        --depth_;
        // Restoring the state ends a table, picture or skipped group at its closing brace. A brace
        // with nothing to close stops the parse.
        if (!stack_.Pop(state_)) return rprUnbalanced;
        break;
      case '\\': {
        ++pos_;
        const int32_t r = ParseKeyword();
        if (r != rprOk) return r;
        break;
      }
      default:
        CopyTextRun();
        break;
    }
  }
  return rprOk;
}

// A run of bytes up to the next brace, backslash or line end, at once.
void TRTFParser::CopyTextRun() {
  const size_t n = input_.size();
  size_t end = pos_;
  const char* in = input_.data();
  while (end < n && !kRtfParserRun.Ends[uint8_t(in[end])]) ++end;
  switch (state_.Destination) {
    case rdsNorm:
      if (options_ & rpoText) {
        if (options_ & rpoHexEscape) {
          size_t from = pos_;
          for (size_t k = pos_; k < end; ++k) {
            // Only bytes from 128 up are rewritten; the stretches between them are copied whole,
            // with from marking the first byte not yet copied.
            if (uint8_t(in[k]) < 128) continue;
            output_.append(in + from, k - from);
            RtfParserAppendHex(output_, uint8_t(in[k]));
            from = k + 1;
          }
          output_.append(in + from, end - from);
        } else {
          output_.append(in + pos_, end - pos_);
        }
      }
      break;
    case rdsFontTbl:
    case rdsColorTbl:
    case rdsStyleSheet:
      for (size_t k = pos_; k < end; ++k) ParseChar(uint8_t(in[k]), false);
      break;
    default:  // skipped groups and pictures
      break;
  }
  pos_ = end;
}

int32_t TRTFParser::ParseKeyword() {
  const size_t n = input_.size();
  if (pos_ >= n) return rprEndInKeyword;
  const char* in = input_.data();
  const uint8_t first = uint8_t(in[pos_]);
  if (!RtfParserIsLetter(first)) {
    ++pos_;
    if (first == '\'') {
      // Two hex digits give one character.
      if (n - pos_ < 2) return rprEndInKeyword;
      const int hi = RtfParserHexValue(uint8_t(in[pos_]));
      const int lo = RtfParserHexValue(uint8_t(in[pos_ + 1]));
      if (hi < 0 || lo < 0) return rprBadHex;
      pos_ += 2;
      skipNext_ = false;
      // The digits "e9" give 14 * 16 + 9 = 233. The flag tells ParseChar that the character was
      // written in hex.
      ParseChar(uint8_t(hi * 16 + lo), true);
      return rprOk;
    }
    if (first == '*') {
      // Takes effect at the next keyword: if that one is not in the table, the rest of the group
      // is skipped; a known one is handled as usual.
      skipNext_ = true;
      return rprOk;
    }
    ControlSymbol(first);
    return rprOk;
  }
  const size_t start = pos_;
  while (pos_ < n && RtfParserIsLetter(uint8_t(in[pos_]))) ++pos_;
  const std::string_view word(in + start, pos_ - start);
  bool hasParam = false;
  bool negative = false;
  int64_t value = 0;
  if (pos_ < n && in[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  while (pos_ < n && RtfParserIsDigit(uint8_t(in[pos_]))) {
    hasParam = true;
    // Saturates: a run of digits of any length stays a bounded number.
    if (value < int64_t(1) << 40) value = value * 10 + (in[pos_] - '0');
    ++pos_;
  }
  if (negative) value = -value;
  const int32_t param = int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  // One blank after a keyword only ends it and is not text. Left in place, it would begin the name
  // in "{\s1 heading 1;}", and FindStyle would miss "heading 1"; for "\bin" it would be counted as
  // data.
  if (pos_ < n && in[pos_] == ' ') ++pos_;
  const int32_t index = KeywordIndex(word);
  if (index == rpiBin) {
    // Binary data: its bytes are skipped, whatever they hold.
    const size_t skip = hasParam && param > 0 ? size_t(param) : 0;
    // Must happen before normal reading goes on, since the data may contain braces and
    // backslashes. A count beyond the end of the input stops at the end.
    pos_ += std::min(skip, n - pos_);
    skipNext_ = false;
    return rprOk;
  }
  TranslateKeyword(index, hasParam ? param : KeywordDefault(index));
  return rprOk;
}

// "\{", "\}" and "\\" stand for their character; other symbols are dropped.
void TRTFParser::ControlSymbol(uint8_t c) {
  skipNext_ = false;
  if (c != '{' && c != '}' && c != '\\') return;
  if (state_.Destination == rdsNorm) {
    if (options_ & rpoText) {
      // The backslash is written back because the output is RTF again, where a bare brace would
      // open or close a group. The tables below take the character alone.
      output_.push_back('\\');
      output_.push_back(char(c));
    }
  } else {
    ParseChar(c, false);
  }
}

void TRTFParser::TranslateKeyword(int32_t index, int32_t param) {
  // Inside a skipped group page and destination keywords are ignored as well; otherwise a known
  // destination nested in it would bring the group back to life.
  const bool skipped = state_.Destination == rdsSkip;
  if (index < 0) {
    if (skipNext_) state_.Destination = rdsSkip;
    skipNext_ = false;
    return;
  }
  skipNext_ = false;
  const uint8_t dest = state_.Destination;
  const bool normal = dest == rdsNorm;
  switch (kRtfParserKeywords[index].Kind) {
    case rpkPage: {
      if (skipped) return;
      int32_t* fields[] = {&state_.Page.PaperW, &state_.Page.PaperH, &state_.Page.MargL,
                           &state_.Page.MargR,  &state_.Page.MargT,  &state_.Page.MargB};
      *fields[index - rpiPaperW] = param;
      // state_.Page falls back to the outer values when the group closes; page_ keeps the last
      // setting for TextWidth.
      page_ = state_.Page;
      return;
    }
    case rpkSpecial:
      return;  // handled while reading the keyword
    case rpkDest:
      if (skipped) return;
      switch (index) {
        case rpiPict:
          state_.Destination = rdsPict;
          break;
        case rpiFontTbl:
          state_.Destination = rdsFontTbl;
          font_ = TRTFFontEntry();
          break;
        case rpiColorTbl:
          state_.Destination = rdsColorTbl;
          color_ = TRTFColorEntry{0, true};
          break;
        case rpiStyleSheet:
          state_.Destination = rdsStyleSheet;
          style_ = TRTFStyleEntry();
          style_.Font = -1;
          style_.BasedOn = -1;
          break;
        default:
          break;
      }
      return;
    case rpkPar:
      if (normal && (options_ & rpoText)) output_ += (options_ & rpoParMark) ? "\\par " : "\r\n";
      return;
    case rpkParFmt:
      if (!normal || !(options_ & rpoParFormat)) return;
      switch (index) {
        case rpiQc: output_ += "\\qc "; break;
        case rpiQl: output_ += "\\ql "; break;
        case rpiQr: output_ += "\\qr "; break;
        case rpiQj:
        // A paragraph reset is also written as justified, not as the left alignment that RTF
        // itself gives it.
        case rpiPard: output_ += "\\qj "; break;
        default: break;
      }
      return;
    case rpkChar:
      break;
  }
  // Character properties, by destination.
  switch (dest) {
    case rdsFontTbl:
      if (index == rpiF) {
        // Starts a fresh entry, so "\f" has to precede the "\fcharset" that belongs to it.
        font_ = TRTFFontEntry();
        font_.Number = param;
      } else if (index == rpiFCharset) {
        font_.Charset = param;
      }
      break;
    case rdsColorTbl:
      if (index == rpiRed || index == rpiGreen || index == rpiBlue) {
        const int32_t shift = index == rpiRed ? 0 : index == rpiGreen ? 8 : 16;
        // Red goes into the lowest byte: \red255\green128\blue0 gives 255 + 128 * 256 = 33023. The
        // sum relies on color_ being 0 at the start of each entry.
        color_.Color += RtfParserColourPart(param) << shift;
        color_.Automatic = false;
      }
      break;
    case rdsStyleSheet:
      switch (index) {
        case rpiS: style_.Number = param; break;
        case rpiF: style_.Font = param; break;
        case rpiFs: style_.Size = param; break;
        case rpiLang: style_.Language = param; break;
        case rpiSBasedOn: style_.BasedOn = param; break;
        case rpiB: style_.Bold = param != 0; break;
        case rpiI: style_.Italic = param != 0; break;
        case rpiUl: style_.Underline = param != 0; break;
        default: break;
      }
      break;
    case rdsNorm:
      if (!(options_ & rpoCharFormat)) break;
      switch (index) {
        case rpiUl: output_ += param ? "\\ul " : "\\ul0 "; break;
        case rpiB: output_ += param ? "\\b " : "\\b0 "; break;
        case rpiI: output_ += param ? "\\i " : "\\i0 "; break;
        case rpiPlain: output_ += plainText_; break;
        case rpiFs:
          output_ += "\\fs";
          output_ += std::to_string(param);
          output_ += ' ';
          break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void TRTFParser::ParseChar(uint8_t c, bool fromHex) {
  switch (state_.Destination) {
    case rdsNorm:
      if (!(options_ & rpoText)) return;
      // With rpoHexEscape a character that came as hex stays hex even below 128: \'7b must not
      // turn into a bare opening brace.
      if ((options_ & rpoHexEscape) && (fromHex || c >= 128)) RtfParserAppendHex(output_, c);
      else output_.push_back(char(c));
      return;
    case rdsFontTbl:
      if (c == ';') {
        fonts_.push_back(font_);
        font_.Name.clear();
      } else if (font_.Name.size() < TRTFFontEntry::kMaxName) {
        font_.Name.push_back(char(c));
      }
      return;
    case rdsColorTbl:
      if (c == ';') {
        colors_.push_back(color_);
        // An entry without components stays automatic, as with the lone semicolon that often opens
        // a colour table. It is stored all the same, so the later entries keep their index.
        color_ = TRTFColorEntry{0, true};
      }
      return;
    case rdsStyleSheet:
      if (c == ';') CompleteStyle();
      else if (style_.Name.size() < TRTFStyleEntry::kMaxName) style_.Name.push_back(char(c));
      return;
    default:
      return;
  }
}

// A style takes a missing font and size from its base, found by its number.
void TRTFParser::CompleteStyle() {
  // Font -1 and size 0 mean not given. The base must stand earlier in the style sheet; as it was
  // completed when stored, values pass down a whole chain. With a base of font 3 and size 20, a
  // style that gives only size 28 ends up with font 3 and size 28. Bold, italic and underline are
  // not inherited.
  if (style_.BasedOn >= 0 && (style_.Font == -1 || style_.Size == 0)) {
    for (const TRTFStyleEntry& base : styles_) {
      if (base.Number != style_.BasedOn) continue;
      if (style_.Font == -1) style_.Font = base.Font;
      if (style_.Size == 0) style_.Size = base.Size;
      break;
    }
  }
  styles_.push_back(std::move(style_));
  style_ = TRTFStyleEntry();
  style_.Font = -1;
  style_.BasedOn = -1;
}

// The name must match exactly, case included, and the first match wins. On failure entry is reset,
// so it holds nothing from an earlier call.
bool TRTFParser::FindStyle(std::string_view name, TRTFStyleEntry& entry) const {
  for (const TRTFStyleEntry& s : styles_) {
    if (s.Name == name) {
      entry = s;
      return true;
    }
  }
  entry = TRTFStyleEntry();
  return false;
}

bool TRTFParser::FindFont(int32_t number, TRTFFontEntry& entry) const {
  for (const TRTFFontEntry& f : fonts_) {
    // Number -1, the mark of a style without a font, takes the first font of the table.
    if (number == -1 || f.Number == number) {
      entry = f;
      return true;
    }
  }
  entry = TRTFFontEntry();
  return false;
}

std::string TRTFParser::GetNormalFontText() const {
  TRTFStyleEntry s;
  GetNormalStyle(s);
  std::string text;
  if (s.Size != 0) text = "\\fs" + std::to_string(s.Size);
  text += s.Bold ? "\\b" : "\\b0";
  text += s.Italic ? "\\i" : "\\i0";
  text += s.Underline ? "\\ul" : "\\ul0";
  text += ' ';
  return text;
}

// Without a size in the normal style it returns false and leaves the font untouched.
bool TRTFParser::GetNormalFont(TFont& font) const {
  TRTFStyleEntry s;
  GetNormalStyle(s);
  if (s.Size == 0) return false;
  TRTFFontEntry f;
  FindFont(s.Font, f);
  font.Charset = uint8_t(std::clamp(f.Charset, 0, 255));
  font.Name = f.Name;
  // RTF counts font sizes in half points: 20 becomes 10 points, and 21 is also cut to 10.
  font.SetSize(s.Size / 2);
  // Only bold and italic are replaced; the other style bits keep what the caller's font had.
  TFontStyles style = font.Style & ~TFontStyles(fsBold | fsItalic);
  if (s.Bold) style |= fsBold;
  if (s.Italic) style |= fsItalic;
  font.Style = style;
  font.Changed();
  return true;
}

// Kind 0 is the normal style, 1 to 4 the headings of that level. When it returns false,
// description is unchanged.
bool TRTFParser::GetStyleFont(int32_t kind, TRTFStyleFont& description) const {
  static constexpr const char* kNames[] = {"Normal", "heading 1", "heading 2", "heading 3", "heading 4"};
  if (kind < 0 || kind > 4) return false;
  TRTFStyleEntry s;
  if (!FindStyle(kNames[kind], s)) return false;
  TRTFFontEntry f;
  FindFont(s.Font, f);
  description.Name = f.Name.substr(0, TRTFFontEntry::kMaxName);
  description.Size = s.Size / 2;
  // The same bits that RtfStyleFlagsText turns into keywords: bold and underline give 1 + 4 = 5.
  description.Flags = (s.Bold ? 1 : 0) | (s.Italic ? 2 : 0) | (s.Underline ? 4 : 0);
  return true;
}

TColorA TRTFParser::GetColorTable() const {
  TColorA table;
  table.reserve(colors_.size());
  // Keeps the order of the file, so a position here is the colour index used in RTF. Automatic
  // entries become -1, which RtfNearestColour leaves out.
  for (const TRTFColorEntry& c : colors_) table.push_back(c.Automatic ? -1 : c.Color);
  return table;
}
