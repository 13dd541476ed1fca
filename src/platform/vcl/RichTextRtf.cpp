/*
 * Reads RTF into a rich document, writes such a document as RTF and flattens it to plain text.
 * Reading is one pass: Run splits the input into braces, control words, symbols, bytes and text,
 * keeps a stack of group states, and PutText files the resulting text by the current group's
 * destination. Code page bytes wait in bytes_ so that multi-byte characters are converted whole,
 * and must be flushed before the group, the font or the order of text changes. Writing goes over
 * the document first to number fonts and colours, then to emit the paragraphs that refer to them.
 */
#include "platform/vcl/RichTextRtf.h"

#include "platform/system/SysCodePage.h"
#include "platform/system/Utf8Encode.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Where the text of a group goes.
enum class TRichRtfDest : uint8_t { Body, FontTable, ColorTable, ListText, ListDef, Skip };

// The character state that a group keeps and restores on its end.
struct TRichRtfGroup {
  // A nested group starts with its parent's destination, so groups inside a skipped one are
  // skipped too.
  TRichRtfDest Dest = TRichRtfDest::Body;
  int32_t Font = -1;  // -1: the default font
  // In half points: 24 is 12 pt, the size RTF assumes when none is given.
  int32_t SizeHalfPt = 24;
  bool Bold = false, Italic = false, Underline = false;
  // Position in the colour table; 0 means the automatic colour.
  int32_t ColorIndex = 0;
  int32_t Uc = 1;  // fallback characters after \uN
};

struct TRichRtfFont {
  std::string Name;
  int32_t Charset = 0;
};

// Bounds the memory that input made of opening braces can take.
constexpr size_t kRichRtfMaxDepth = 4096;
constexpr char kRichRtfFallbackFont[] = "Arial";
// U+2028 in UTF-8, three bytes: a line break inside a paragraph.
constexpr char kRichRtfLineSep[] = "\xE2\x80\xA8";

enum class TRichRtfWord : uint8_t {
  Unknown,
  // destinations
  FontTbl, ColorTbl, PnText, ListText, Pn, SkipDest,
  // character format
  Plain, B, I, Ul, UlNone, F, Fs, Cf,
  // paragraphs
  Pard, Ql, Qc, Qr, Qj, Par, Line, Tab, PnLvlBlt,
  // characters
  Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace,
  U, Uc, Bin,
  // document and tables
  Deff, AnsiCpg, Ansi, Mac, Pc, Pca, FCharset, Red, Green, Blue,
};

struct TRichRtfWordEntry {
  std::string_view Name;
  TRichRtfWord Word;
};

// Sorted by name for the binary search.
constexpr TRichRtfWordEntry kRichRtfWords[] = {
    {"annotation", TRichRtfWord::SkipDest},  {"ansi", TRichRtfWord::Ansi},
    {"ansicpg", TRichRtfWord::AnsiCpg},      {"b", TRichRtfWord::B},
    {"bin", TRichRtfWord::Bin},              {"blue", TRichRtfWord::Blue},
    {"bullet", TRichRtfWord::Bullet},        {"cf", TRichRtfWord::Cf},
    {"colortbl", TRichRtfWord::ColorTbl},    {"deff", TRichRtfWord::Deff},
    {"emdash", TRichRtfWord::Emdash},        {"emspace", TRichRtfWord::Emspace},
    {"endash", TRichRtfWord::Endash},        {"enspace", TRichRtfWord::Enspace},
    {"f", TRichRtfWord::F},                  {"fcharset", TRichRtfWord::FCharset},
    {"fonttbl", TRichRtfWord::FontTbl},      {"footer", TRichRtfWord::SkipDest},
    {"footerf", TRichRtfWord::SkipDest},     {"footerl", TRichRtfWord::SkipDest},
    {"footerr", TRichRtfWord::SkipDest},     {"footnote", TRichRtfWord::SkipDest},
    {"fs", TRichRtfWord::Fs},                {"green", TRichRtfWord::Green},
    {"header", TRichRtfWord::SkipDest},      {"headerf", TRichRtfWord::SkipDest},
    {"headerl", TRichRtfWord::SkipDest},     {"headerr", TRichRtfWord::SkipDest},
    {"i", TRichRtfWord::I},                  {"info", TRichRtfWord::SkipDest},
    {"ldblquote", TRichRtfWord::Ldblquote},  {"line", TRichRtfWord::Line},
    {"listoverridetable", TRichRtfWord::SkipDest}, {"listtable", TRichRtfWord::SkipDest},
    {"listtext", TRichRtfWord::ListText},    {"lquote", TRichRtfWord::Lquote},
    {"mac", TRichRtfWord::Mac},              {"nonshppict", TRichRtfWord::SkipDest},
    {"object", TRichRtfWord::SkipDest},      {"page", TRichRtfWord::Par},
    {"par", TRichRtfWord::Par},              {"pard", TRichRtfWord::Pard},
    {"pc", TRichRtfWord::Pc},                {"pca", TRichRtfWord::Pca},
    {"pict", TRichRtfWord::SkipDest},        {"plain", TRichRtfWord::Plain},
    {"pn", TRichRtfWord::Pn},                {"pnlvlblt", TRichRtfWord::PnLvlBlt},
    {"pntext", TRichRtfWord::PnText},        {"qc", TRichRtfWord::Qc},
    {"qj", TRichRtfWord::Qj},                {"ql", TRichRtfWord::Ql},
    {"qmspace", TRichRtfWord::Qmspace},      {"qr", TRichRtfWord::Qr},
    {"rdblquote", TRichRtfWord::Rdblquote},  {"red", TRichRtfWord::Red},
    {"revtbl", TRichRtfWord::SkipDest},      {"rquote", TRichRtfWord::Rquote},
    {"rsidtbl", TRichRtfWord::SkipDest},     {"sect", TRichRtfWord::Par},
    {"stylesheet", TRichRtfWord::SkipDest},  {"tab", TRichRtfWord::Tab},
    {"u", TRichRtfWord::U},                  {"uc", TRichRtfWord::Uc},
    {"ul", TRichRtfWord::Ul},                {"uld", TRichRtfWord::Ul},
    {"uldash", TRichRtfWord::Ul},            {"uldashd", TRichRtfWord::Ul},
    {"uldashdd", TRichRtfWord::Ul},          {"uldb", TRichRtfWord::Ul},
    {"ulhwave", TRichRtfWord::Ul},           {"ulldash", TRichRtfWord::Ul},
    {"ulnone", TRichRtfWord::UlNone},        {"ulth", TRichRtfWord::Ul},
    {"ulthd", TRichRtfWord::Ul},             {"ulthdash", TRichRtfWord::Ul},
    {"ulthdashd", TRichRtfWord::Ul},         {"ulthdashdd", TRichRtfWord::Ul},
    {"ulthldash", TRichRtfWord::Ul},         {"ululdbwave", TRichRtfWord::Ul},
    {"ulw", TRichRtfWord::Ul},               {"ulwave", TRichRtfWord::Ul},
};

// The whole name must match, in its case. The search relies on the table's byte order; an entry
// out of place may not be found.
TRichRtfWord RichRtfLookup(std::string_view name) {
  auto it = std::lower_bound(std::begin(kRichRtfWords), std::end(kRichRtfWords), name,
                             [](const TRichRtfWordEntry& e, std::string_view n) { return e.Name < n; });
  return (it != std::end(kRichRtfWords) && it->Name == name) ? it->Word : TRichRtfWord::Unknown;
}

// Value of a hex digit in either case, or -1, which Run takes as a sign that no byte follows.
int RichRtfHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool RichRtfIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The Windows code page of a font's character set; 0 for the document's.
int RichRtfCharsetPage(int32_t charset) {
  // Charset 204 gives page 1251; a charset not listed gives 0, and CodePage then takes the
  // document's page.
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

// A list item's number text that is only a bullet sign (followed by a tab).
bool RichRtfIsBulletSign(std::string_view t) {
  while (!t.empty() && (t.back() == '\t' || t.back() == ' ')) t.remove_suffix(1);
  // Compared with the whole text left after trimming, so "o" and a tab is a bullet while "1." and
  // a tab is not.
  static constexpr std::string_view kSigns[] = {
      "\xE2\x80\xA2", "\xC2\xB7", "\xEF\x82\xB7", "\xE2\x97\x8F", "\xE2\x97\xA6", "\xEF\x82\xA7",
      "\xC2\xA7",     "o",        "-",            "\xE2\x80\x93", "\xEF\x81\xAF", "\xEF\x83\x98"};
  return std::find(std::begin(kSigns), std::end(kSigns), t) != std::end(kSigns);
}

// Reads one document: the position, tables and paragraphs are not reset, so a reader serves a
// single Run. It keeps a view of the input, which must outlive it.
class TRichRtfReader {
 public:
  explicit TRichRtfReader(std::string_view in) : in_(in) {}

  bool Run(TRichDocument& doc, std::string* error);

 private:
  void Fail(const char* what) {
    // The first error is kept, and the loop in Run stops once there is one.
    if (error_.empty()) error_ = what;
  }
  // Needs an open group. The reference does not survive a push or pop of the stack.
  TRichRtfGroup& G() { return stack_.back(); }
  void ControlWord(std::string_view name, bool hasParam, int32_t param);
  void ControlSymbol(char c);
  void PutText(std::string_view utf8);
  void PutCodePoint(char32_t cp);
  void PutByte(char b);
  void FlushBytes();
  void EndParagraph(bool always);
  int CodePage();
  const TRichCharFormat& Format();
  void CommitFont();
  void CommitColor();

  std::string_view in_;
  size_t pos_ = 0;
  std::vector<TRichRtfGroup> stack_;
  std::string error_;
  bool starDest_ = false;      // \* seen at the start of a group
  bool groupStart_ = false;    // no word yet in the current group
  int32_t ucSkip_ = 0;         // fallback characters still to skip
  // First half of a pair, waiting for the second; 0 when there is none.
  char16_t highSurrogate_ = 0;

  int32_t deff_ = 0;
  // Page for bytes whose font names no character set of its own.
  int32_t ansiPage_ = 1252;
  std::map<int32_t, TRichRtfFont> fonts_;
  // The font table entry being read; CommitFont stores it under this number.
  int32_t ftNum_ = 0;
  int32_t ftCharset_ = 0;
  std::string ftName_;
  std::vector<uint32_t> colors_;
  // -1 marks a component that the entry did not give.
  int32_t red_ = -1, green_ = -1, blue_ = -1;

  std::string bytes_;  // code page bytes still to convert
  int32_t bytesPage_ = 0;

  TRichCharFormat format_;
  // format_ is built on demand. A change to the group's character state, the fonts, the colours or
  // deff_ must set this, or the following text keeps the old format.
  bool formatDirty_ = true;

  std::vector<TRichParagraph> paras_;
  TRichParagraph para_;
  // Alignment and bullet are not part of the group state, so they outlive the group that set them.
  TRichAlign align_ = TRichAlign::raLeft;
  bool bullet_ = false;
  std::string listText_;
  bool ended_ = false;  // at least one paragraph mark
};

int TRichRtfReader::CodePage() {
  const TRichRtfGroup& g = G();
  int32_t f = g.Font < 0 ? deff_ : g.Font;
  // A font's name is written in that font's own character set, which is not in fonts_ yet.
  if (g.Dest == TRichRtfDest::FontTable) {
    int page = RichRtfCharsetPage(ftCharset_);
    return page ? page : ansiPage_;
  }
  auto it = fonts_.find(f);
  int page = it == fonts_.end() ? 0 : RichRtfCharsetPage(it->second.Charset);
  return page ? page : ansiPage_;
}

const TRichCharFormat& TRichRtfReader::Format() {
  if (!formatDirty_) return format_;
  const TRichRtfGroup& g = G();
  auto it = fonts_.find(g.Font < 0 ? deff_ : g.Font);
  // An undefined font number falls back to the document's default font, and then to the fallback
  // name.
  if (it == fonts_.end()) it = fonts_.find(deff_);
  format_.FontName = it == fonts_.end() ? kRichRtfFallbackFont : it->second.Name;
  format_.SizeHalfPt = g.SizeHalfPt;
  format_.Bold = g.Bold;
  format_.Italic = g.Italic;
  format_.Underline = g.Underline;
  // Index 0 and an index past the table both mean automatic: with two entries, \cf1 is a colour
  // and \cf2 is not.
  format_.Color = (g.ColorIndex > 0 && size_t(g.ColorIndex) < colors_.size()) ? colors_[size_t(g.ColorIndex)]
                                                                              : kRichAutoColor;
  formatDirty_ = false;
  return format_;
}

void TRichRtfReader::PutText(std::string_view utf8) {
  if (utf8.empty()) return;
  switch (G().Dest) {
    case TRichRtfDest::Body: {
      const TRichCharFormat& f = Format();
      // Text joins the last run while the format is equal, so a group that changes nothing does
      // not split the text.
      if (para_.Runs.empty() || !(para_.Runs.back().Format == f)) para_.Runs.push_back(TRichRun{f, {}});
      para_.Runs.back().Text.append(utf8);
      break;
    }
    case TRichRtfDest::FontTable: ftName_.append(utf8); break;
    case TRichRtfDest::ListText: listText_.append(utf8); break;
    // Text in the colour table, in list definitions and in skipped groups is dropped.
    default: break;
  }
}

void TRichRtfReader::PutCodePoint(char32_t cp) {
  // UTF-16 halves from \u pairs come together; a lone half is no character.
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    highSurrogate_ = char16_t(cp);
    return;
  }
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    if (!highSurrogate_) return;
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (cp - 0xDC00);
  }
  // Whatever character comes after it, a waiting first half is used up or given up here.
  highSurrogate_ = 0;
  std::string s;
  sys::Utf8Append(s, cp);
  PutText(s);
}

// Bytes are gathered instead of converted singly because a double-byte character may come as two
// separate escapes. A change of page first converts what was gathered under the old one.
void TRichRtfReader::PutByte(char b) {
  int page = CodePage();
  if (!bytes_.empty() && page != bytesPage_) FlushBytes();
  bytesPage_ = page;
  bytes_ += b;
}

void TRichRtfReader::FlushBytes() {
  if (bytes_.empty()) return;
  std::string bytes;
  bytes.swap(bytes_);
  // Files the text under the group that is current now, so callers flush before they change the
  // group.
  PutText(sys::CodePageToUtf8(bytes, bytesPage_));
}

// Closes para_ and adds it to paras_. Without always, a paragraph that has no runs is left out.
void TRichRtfReader::EndParagraph(bool always) {
  if (!always && para_.Runs.empty()) return;
  // Both carry over to the next paragraph until \pard or another word changes them.
  para_.Align = align_;
  para_.Bullet = bullet_;
  if (!listText_.empty()) {
    // List text arrives before the paragraph's own. A bullet sign becomes the Bullet flag, while
    // "1." is put in front of the text in the format of its first run.
    if (RichRtfIsBulletSign(listText_)) {
      para_.Bullet = true;
    } else {
      // A number or other sign of the item: kept as the paragraph's text.
      TRichCharFormat f = para_.Runs.empty() ? Format() : para_.Runs.front().Format;
      para_.Runs.insert(para_.Runs.begin(), TRichRun{f, listText_});
    }
    listText_.clear();
  }
  paras_.push_back(std::move(para_));
  // A moved-from paragraph has unspecified content, so a new one is started.
  para_ = TRichParagraph{};
}

// Ends a font table entry, on ';', on the next \f or at the group's end. Spaces around the name
// are cut off, and a repeated number replaces the earlier font.
void TRichRtfReader::CommitFont() {
  while (!ftName_.empty() && ftName_.back() == ' ') ftName_.pop_back();
  size_t lead = ftName_.find_first_not_of(' ');
  fonts_[ftNum_] = TRichRtfFont{lead == std::string::npos ? std::string() : ftName_.substr(lead), ftCharset_};
  ftName_.clear();
  ftCharset_ = 0;
  formatDirty_ = true;
}

void TRichRtfReader::CommitColor() {
  // An entry with no components stands for the automatic colour. It must still be stored, since
  // \cf counts entries.
  if (red_ < 0 && green_ < 0 && blue_ < 0) {
    colors_.push_back(kRichAutoColor);
  } else {
    auto c = [](int32_t v) { return uint32_t(std::clamp(v, 0, 255)); };
    // Red is the low byte: 255, 128, 0 gives 0x0080FF. A component missing beside others is
    // clamped from -1 to 0.
    colors_.push_back(c(red_) | (c(green_) << 8) | (c(blue_) << 16));
  }
  red_ = green_ = blue_ = -1;
  formatDirty_ = true;
}

void TRichRtfReader::ControlSymbol(char c) {
  switch (c) {
    case '\\':
    case '{':
    case '}': PutText(std::string_view(&c, 1)); break;
    case '~': PutCodePoint(0xA0); break;
    case '_': PutCodePoint(0x2011); break;
    case '\n':
    case '\r':
      // A backslash before a line end means the same as \par.
      if (G().Dest == TRichRtfDest::Body) EndParagraph(true), ended_ = true;
      break;
    // Counts only before the first word of a group; Run leaves groupStart_ set after it, so that
    // the word behind it is still the first.
    case '*': if (groupStart_) starDest_ = true; break;
    default: break;  // \- optional hyphen, \| \: and the unknown
  }
}

// Applies one control word. Run flushes pending bytes beforehand, because a word may change the
// destination or the font that decides their page.
void TRichRtfReader::ControlWord(std::string_view name, bool hasParam, int32_t param) {
  TRichRtfGroup& g = G();
  TRichRtfWord w = RichRtfLookup(name);
  bool first = groupStart_;
  bool star = starDest_;
  // Both marks hold for a single word, so they are taken over and cleared before the word is
  // judged.
  groupStart_ = false;
  starDest_ = false;
  if (g.Dest == TRichRtfDest::Skip) return;

  // Destinations open a group; one that the reader does not know, behind \*,
  // is skipped whole.
  switch (w) {
    // A destination word counts only as the first in its group. It lasts until the group closes,
    // when popping the stack brings the parent's destination back.
    case TRichRtfWord::FontTbl: if (first) g.Dest = TRichRtfDest::FontTable; return;
    case TRichRtfWord::ColorTbl: if (first) g.Dest = TRichRtfDest::ColorTable; return;
    case TRichRtfWord::PnText:
    case TRichRtfWord::ListText:
      if (first) {
        g.Dest = TRichRtfDest::ListText;
        listText_.clear();
      }
      return;
    case TRichRtfWord::Pn: if (first) g.Dest = TRichRtfDest::ListDef; return;
    case TRichRtfWord::SkipDest: if (first) g.Dest = TRichRtfDest::Skip; return;
    default:
      // Formatting words come here as well as unknown ones: behind \* either makes the whole group
      // skipped.
      if (star) {
        g.Dest = TRichRtfDest::Skip;
        return;
      }
      break;
  }

  const bool body = g.Dest == TRichRtfDest::Body || g.Dest == TRichRtfDest::ListText;
  switch (w) {
    case TRichRtfWord::Plain:
      g.Font = -1, g.SizeHalfPt = 24, g.Bold = g.Italic = g.Underline = false, g.ColorIndex = 0;
      formatDirty_ = true;
      break;
    // \b and \b1 switch on, \b0 switches off; italic and underline work alike.
    case TRichRtfWord::B: g.Bold = !hasParam || param != 0, formatDirty_ = true; break;
    case TRichRtfWord::I: g.Italic = !hasParam || param != 0, formatDirty_ = true; break;
    case TRichRtfWord::Ul: g.Underline = !hasParam || param != 0, formatDirty_ = true; break;
    case TRichRtfWord::UlNone: g.Underline = false, formatDirty_ = true; break;
    case TRichRtfWord::F:
      if (g.Dest == TRichRtfDest::FontTable) {
        // A new number ends an entry that had no ';' of its own.
        if (!ftName_.empty()) CommitFont();
        ftNum_ = param;
        ftCharset_ = 0;
      } else if (hasParam) {
        g.Font = param, formatDirty_ = true;
      }
      break;
    case TRichRtfWord::FCharset: if (g.Dest == TRichRtfDest::FontTable) ftCharset_ = param; break;
    case TRichRtfWord::Fs: g.SizeHalfPt = (hasParam && param > 0) ? param : 24, formatDirty_ = true; break;
    case TRichRtfWord::Cf: g.ColorIndex = hasParam ? param : 0, formatDirty_ = true; break;
    case TRichRtfWord::Red: red_ = param; break;
    case TRichRtfWord::Green: green_ = param; break;
    case TRichRtfWord::Blue: blue_ = param; break;
    case TRichRtfWord::Pard:
      // Ignored outside the body, so that a \pard in list text does not undo the paragraph's
      // settings.
      if (g.Dest == TRichRtfDest::Body) align_ = TRichAlign::raLeft, bullet_ = false;
      break;
    case TRichRtfWord::Ql: align_ = TRichAlign::raLeft; break;
    case TRichRtfWord::Qc: align_ = TRichAlign::raCenter; break;
    case TRichRtfWord::Qr: align_ = TRichAlign::raRight; break;
    case TRichRtfWord::Qj: align_ = TRichAlign::raJustify; break;
    // Usually comes inside a \pn group, whose text is dropped but whose words are still carried
    // out; bullet_ keeps the result after that group closes.
    case TRichRtfWord::PnLvlBlt: bullet_ = true; break;
    case TRichRtfWord::Par:
      if (g.Dest == TRichRtfDest::Body) EndParagraph(true), ended_ = true;
      break;
    case TRichRtfWord::Line: if (body) PutText(kRichRtfLineSep); break;
    case TRichRtfWord::Tab: if (body) PutText("\t"); break;
    case TRichRtfWord::Emdash: PutCodePoint(0x2014); break;
    case TRichRtfWord::Endash: PutCodePoint(0x2013); break;
    case TRichRtfWord::Bullet: PutCodePoint(0x2022); break;
    case TRichRtfWord::Lquote: PutCodePoint(0x2018); break;
    case TRichRtfWord::Rquote: PutCodePoint(0x2019); break;
    case TRichRtfWord::Ldblquote: PutCodePoint(0x201C); break;
    case TRichRtfWord::Rdblquote: PutCodePoint(0x201D); break;
    case TRichRtfWord::Emspace: PutCodePoint(0x2003); break;
    case TRichRtfWord::Enspace: PutCodePoint(0x2002); break;
    case TRichRtfWord::Qmspace: PutCodePoint(0x2005); break;
    case TRichRtfWord::U:
      if (hasParam) {
        // The number is a signed 16-bit unit; control characters are no text.
        char32_t unit = char32_t(uint32_t(param) & 0xFFFF);
        if (unit >= 0x20 || unit == '\t') PutCodePoint(unit);
        // What follows repeats the character for readers without Unicode, so that many units are
        // passed over.
        ucSkip_ = g.Uc;
      }
      break;
    // Part of the group state: the count returns to its old value when the group closes.
    case TRichRtfWord::Uc: g.Uc = std::clamp(param, 0, 16); break;
    case TRichRtfWord::Deff: deff_ = param, formatDirty_ = true; break;
    case TRichRtfWord::AnsiCpg: if (param > 0) ansiPage_ = param; break;
    // Sets the page outright, so an \ansicpg has to come later to take effect.
    case TRichRtfWord::Ansi: ansiPage_ = 1252; break;
    case TRichRtfWord::Mac: ansiPage_ = 10000; break;
    case TRichRtfWord::Pc: ansiPage_ = 437; break;
    case TRichRtfWord::Pca: ansiPage_ = 850; break;
    default: break;
  }
}

// Reads the whole input in one loop. doc is replaced only at the end, so after a failure it still
// has its old content.
bool TRichRtfReader::Run(TRichDocument& doc, std::string* error) {
  const size_t n = in_.size();
  while (pos_ < n && (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\r' || in_[pos_] == '\n')) ++pos_;
  if (in_.substr(pos_, 5) != "{\\rtf") {
    if (error) *error = "not an RTF document";
    return false;
  }
  stack_.reserve(64);
  bool closed = false;
  while (pos_ < n && error_.empty()) {
    const char c = in_[pos_];
    if (c == '{' || c == '}') {
      // Pending bytes belong to the group that is current before the brace, so they go out before
      // the stack changes.
      FlushBytes();
      // Fallback characters are not looked for across a brace.
      ucSkip_ = 0;
      ++pos_;
      if (c == '{') {
        if (stack_.size() >= kRichRtfMaxDepth) {
          Fail("groups nested too deeply");
          break;
        }
        // A copy of the parent's state: changes inside the group vanish when it is popped.
        stack_.push_back(stack_.empty() ? TRichRtfGroup{} : stack_.back());
        groupStart_ = true;
        starDest_ = false;
      } else {
        if (G().Dest == TRichRtfDest::FontTable && !ftName_.empty()) CommitFont();
        stack_.pop_back();
        groupStart_ = false;
        starDest_ = false;
        formatDirty_ = true;
        // The brace that closes the first group ends the document; what follows it is not read.
        if (stack_.empty()) {
          closed = true;
          break;
        }
      }
      continue;
    }
    if (c == '\\') {
      ++pos_;
      if (pos_ >= n) break;
      const char d = in_[pos_];
      if (d == '\'') {
        int h1 = pos_ + 1 < n ? RichRtfHex(in_[pos_ + 1]) : -1;
        int h2 = pos_ + 2 < n ? RichRtfHex(in_[pos_ + 2]) : -1;
        if (h1 < 0 || h2 < 0) {
          ++pos_;  // not a byte: the sign is dropped, the rest read as text
          continue;
        }
        pos_ += 3;
        groupStart_ = false;
        // An escaped byte counts as one fallback character.
        if (ucSkip_ > 0) {
          --ucSkip_;
          continue;
        }
        // There is no flush on this path, so that neighbouring bytes come together in bytes_.
        PutByte(char(h1 * 16 + h2));
        continue;
      }
      if (!RichRtfIsLetter(d)) {
        ++pos_;
        FlushBytes();
        if (ucSkip_ > 0) {
          --ucSkip_;
          continue;
        }
        ControlSymbol(d);
        // \* leaves the group at its start, because the word behind it names the destination.
        if (d != '*') groupStart_ = false;
        continue;
      }
      size_t start = pos_;
      while (pos_ < n && RichRtfIsLetter(in_[pos_])) ++pos_;
      std::string_view name = in_.substr(start, std::min<size_t>(pos_ - start, 32));
      if (pos_ - start > 32) name = "";  // too long for a word: unknown
      bool hasParam = false;
      bool neg = false;
      int64_t value = 0;
      // A minus belongs to the word only if a digit follows; otherwise it stays in the input as
      // text.
      if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n && in_[pos_ + 1] >= '0' && in_[pos_ + 1] <= '9') {
        neg = true;
        ++pos_;
      }
      while (pos_ < n && in_[pos_] >= '0' && in_[pos_] <= '9') {
        hasParam = true;
        // Further digits are consumed but no longer counted, so a long number cannot overflow; the
        // clamp below brings it into 32 bits.
        if (value < 100000000000LL) value = value * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      // One space ends the word and is no text; a second one is.
      if (pos_ < n && in_[pos_] == ' ') ++pos_;
      if (neg) value = -value;
      int32_t param = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
      if (name == "bin") {
        // Binary data: N bytes that are no RTF, passed over whatever they hold.
        FlushBytes();
        size_t skip = param > 0 ? size_t(param) : 0;
        // Limited to what is left of the input, whatever length the word claims.
        pos_ += std::min(skip, n - pos_);
        groupStart_ = false;
        if (ucSkip_ > 0) --ucSkip_;
        continue;
      }
      // A control word in the fallback counts as one character and is not carried out.
      if (ucSkip_ > 0) {
        --ucSkip_;
        continue;
      }
      FlushBytes();
      ControlWord(name, hasParam, param);
      continue;
    }
    if (c == '\r' || c == '\n') {
      // Line ends in the source only fold it; paragraphs come from \par.
      ++pos_;
      continue;
    }
    groupStart_ = false;
    if (ucSkip_ > 0) {
      --ucSkip_;
      ++pos_;
      continue;
    }
    const TRichRtfDest dest = G().Dest;
    if (static_cast<unsigned char>(c) >= 0x80) {
      PutByte(c);
      ++pos_;
      continue;
    }
    // From here on the text is ASCII, and the bytes before it have to go out first to keep the
    // order.
    FlushBytes();
    if (dest == TRichRtfDest::Body) {
      // Plain text up to the next sign that means something.
      size_t end = pos_;
      while (end < n) {
        unsigned char e = static_cast<unsigned char>(in_[end]);
        if (e < 0x20 || e >= 0x80 || e == '\\' || e == '{' || e == '}') break;
        ++end;
      }
      // The sign at pos_ is itself a control byte. It must be stepped over here, or the loop would
      // stand still.
      if (end == pos_) {
        if (c == '\t') PutText("\t");
        ++pos_;  // other control bytes are no text
        continue;
      }
      PutText(in_.substr(pos_, end - pos_));
      pos_ = end;
      continue;
    }
    ++pos_;
    if (c == ';') {
      // Outside the body ';' separates the entries of the font and colour tables.
      if (dest == TRichRtfDest::FontTable) CommitFont();
      else if (dest == TRichRtfDest::ColorTable) CommitColor();
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x20) PutText(std::string_view(&c, 1));
    else if (c == '\t') PutText("\t");
  }
  if (!error_.empty()) {
    if (error) *error = error_;
    return false;
  }
  (void)closed;  // an unclosed document is read up to its end
  // The closing brace emptied the stack, but the two calls below still ask for the current group.
  if (stack_.empty()) stack_.push_back(TRichRtfGroup{});
  FlushBytes();
  // After a paragraph mark an empty rest is no paragraph: "a\par" gives one, not two. Without a
  // mark there is one even if it is empty.
  EndParagraph(!ended_);

  TRichDocument out;
  auto it = fonts_.find(deff_);
  out.DefaultFont = (it == fonts_.end() || it->second.Name.empty()) ? kRichRtfFallbackFont : it->second.Name;
  out.Paragraphs = std::move(paras_);
  doc = std::move(out);
  return true;
}

// --- writing ---

// Decodes one UTF-8 character at p; a malformed byte counts as U+FFFD.
char32_t RichRtfNextChar(std::string_view s, size_t& p) {
  // p must lie inside s. Malformed input moves it by one byte only, so the next byte gets its own
  // chance to start a character.
  unsigned char c = static_cast<unsigned char>(s[p]);
  if (c < 0x80) {
    ++p;
    return c;
  }
  // Length by lead byte; 0 for continuation bytes and for C0 and C1, which could only begin
  // overlong forms.
  int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (c >= 0xF5) len = 0;
  if (len == 0 || p + size_t(len) > s.size()) {
    ++p;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. E2 80 A2 starts with 2, becomes 0x80 after the second
  // byte and 0x2022 after the third.
  char32_t cp = c & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    unsigned char t = static_cast<unsigned char>(s[p + size_t(k)]);
    if ((t & 0xC0) != 0x80) {
      ++p;
      return 0xFFFD;
    }
    cp = (cp << 6) | (t & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Turns down overlong forms, values beyond Unicode and surrogates, which are not valid in UTF-8.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++p;
    return 0xFFFD;
  }
  p += size_t(len);
  return cp;
}

void RichRtfPutU(std::string& out, char32_t u16) {
  int32_t v = int32_t(u16);
  if (v > 32767) v -= 65536;
  out += "\\u";
  out += std::to_string(v);
  // The fallback character as a byte: some readers take a plain one for part
  // of the word.
  out += "\\'3f";
}

// Text with the signs of RTF escaped; characters above 127 as \uN, control
// bytes as \'hh. In a table, ';' ends an entry and is written as a byte.
void RichRtfPutEscaped(std::string& out, std::string_view s, bool inTable) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t p = 0;
  while (p < s.size()) {
    // Runs of plain characters go out in one piece.
    size_t q = p;
    while (q < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[q]);
      if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}' || (inTable && c == ';')) break;
      ++q;
    }
    out.append(s.data() + p, q - p);
    p = q;
    if (p >= s.size()) break;
    char32_t cp = RichRtfNextChar(s, p);
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += char(cp);
    } else if (cp == '\t' && !inTable) {
      // The space ends the control word, or a letter of the text would be read as part of its
      // name.
      out += "\\tab ";
    } else if (cp == 0x2028 && !inTable) {
      out += "\\line ";
    } else if (cp < 0x80) {
      // A ';' in a table comes out as the byte 3b, which does not end the entry.
      out += "\\'";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
    } else if (cp > 0xFFFF) {
      // The reverse of PutCodePoint: 0x1F600 leaves 0xF600, which splits into D83D and DE00.
      char32_t v = cp - 0x10000;
      RichRtfPutU(out, 0xD800 + (v >> 10));
      RichRtfPutU(out, 0xDC00 + (v & 0x3FF));
    } else {
      RichRtfPutU(out, cp);
    }
  }
}

}  // namespace

// On false doc is unchanged and error, if given, holds the reason.
bool ReadRichRtf(std::string_view rtf, TRichDocument& doc, std::string* error) {
  TRichRtfReader reader(rtf);
  return reader.Run(doc, error);
}

std::string WriteRichRtf(const TRichDocument& doc) {
  // Fonts and colours numbered by first use, the default font first.
  std::vector<std::string_view> fonts{doc.DefaultFont};
  std::vector<uint32_t> colors;
  for (const TRichParagraph& para : doc.Paragraphs)
    for (const TRichRun& run : para.Runs) {
      // Left out here and in the writing loop alike, so the fonts and colours looked up there were
      // numbered here.
      if (run.Text.empty()) continue;
      if (std::find(fonts.begin(), fonts.end(), run.Format.FontName) == fonts.end())
        fonts.push_back(run.Format.FontName);
      if (run.Format.Color != kRichAutoColor &&
          std::find(colors.begin(), colors.end(), run.Format.Color & 0xFFFFFFu) == colors.end())
        colors.push_back(run.Format.Color & 0xFFFFFFu);
    }

  std::string out;
  size_t textSize = 0;
  for (const TRichParagraph& para : doc.Paragraphs)
    for (const TRichRun& run : para.Runs) textSize += run.Text.size();
  out.reserve(256 + textSize + textSize / 8);
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (size_t k = 0; k < fonts.size(); ++k) {
    out += "{\\f";
    out += std::to_string(k);
    out += "\\fnil\\fcharset0 ";
    RichRtfPutEscaped(out, fonts[k], true);
    out += ";}";
  }
  out += '}';
  if (!colors.empty()) {
    // The empty first entry is the automatic colour, so colours are referred to from 1 on.
    out += "{\\colortbl ;";
    for (uint32_t c : colors) {
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
             std::to_string((c >> 16) & 0xFF) + ";";
    }
    out += '}';
  }
  out += '\n';

  // A document without paragraphs is written as one empty paragraph.
  static const std::vector<TRichParagraph> kRichRtfOneEmpty(1);
  const std::vector<TRichParagraph>& paras = doc.Paragraphs.empty() ? kRichRtfOneEmpty : doc.Paragraphs;
  for (const TRichParagraph& para : paras) {
    // Alignment and bullet carry over between paragraphs in RTF, so each starts from the defaults.
    out += "\\pard";
    // The sign is written twice: as \pntext for readers that show the list text and as a \pn
    // definition for those that make their own. The reader above takes either as a bullet.
    if (para.Bullet)
      out += "{\\pntext\\f0\\u8226\\'3f\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\u8226\\'3f}}\\fi-360\\li360";
    switch (para.Align) {
      case TRichAlign::raCenter: out += "\\qc"; break;
      case TRichAlign::raRight: out += "\\qr"; break;
      case TRichAlign::raJustify: out += "\\qj"; break;
      default: break;
    }
    // Starts anew in each paragraph, so its first run with text states its format in full.
    const TRichCharFormat* last = nullptr;
    for (const TRichRun& run : para.Runs) {
      if (run.Text.empty()) continue;
      const TRichCharFormat& f = run.Format;
      if (!last || !(*last == f)) {
        size_t fi = size_t(std::find(fonts.begin(), fonts.end(), f.FontName) - fonts.begin());
        // \plain clears what the run before had set, so only the attributes that are on need
        // writing.
        out += "\\plain\\f";
        out += std::to_string(fi);
        out += "\\fs";
        out += std::to_string(f.SizeHalfPt > 0 ? f.SizeHalfPt : 24);
        if (f.Bold) out += "\\b";
        if (f.Italic) out += "\\i";
        if (f.Underline) out += "\\ul";
        if (f.Color != kRichAutoColor) {
          size_t ci = size_t(std::find(colors.begin(), colors.end(), f.Color & 0xFFFFFFu) - colors.begin());
          out += "\\cf";
          out += std::to_string(ci + 1);
        }
        // Ends the last word: without it the text "5" after \fs24 would be read as size 245.
        out += ' ';
        last = &f;
      }
      RichRtfPutEscaped(out, run.Text, false);
    }
    // Written after the last paragraph too; the reader does not make an extra one of the empty
    // rest.
    out += "\\par\n";
  }
  out += '}';
  return out;
}

// Paragraphs are separated by a line feed with none after the last, and line breaks inside a
// paragraph become line feeds as well.
std::string RichPlainText(const TRichDocument& doc) {
  std::string out;
  for (size_t k = 0; k < doc.Paragraphs.size(); ++k) {
    if (k) out += '\n';
    for (const TRichRun& run : doc.Paragraphs[k].Runs) {
      size_t from = 0, at;
      while ((at = run.Text.find(kRichRtfLineSep, from)) != std::string::npos) {
        out.append(run.Text, from, at - from);
        out += '\n';
        // Steps over the three bytes of the separator.
        from = at + 3;
      }
      out.append(run.Text, from, std::string::npos);
    }
  }
  return out;
}
