/*
 * Builds an RTF result document from a template and a list of directives. Open settles path and
 * names, reads the template and starts the output with a new RTF head or with the old document
 * less its closing brace; the write calls append, and Close adds the last brace and commits. An
 * abort noticed by any of these later calls discards the RTF and the plain-text output together.
 * Template blocks take their field values from the directives given last, by Open or Sect, and
 * from the environment.
 */
#include "libs/rtfdoc/RtfDocument.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libs/rtfdoc/RtfText.h"
#include "platform/system/SysFiles.h"

namespace rtfdoc {

namespace {

bool RtfDocStarts(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string RtfDocFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last dot counts, unless it is the first character: "/a/Halle.2.rtf" gives "Halle.2", while
// ".rtf" stays whole.
std::string RtfDocBaseName(const std::string& path) {
  std::string name = RtfDocFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The path with the extension of its file name replaced (or added).
std::string RtfDocChangeExt(const std::string& path, const std::string& ext) {
  // A dot in a folder name must not count: "/a.b/doc" becomes "/a.b/doc.txt", not "/a.txt".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) return path.substr(0, dot) + ext;
  return path + ext;
}

// Opened at the end so that tellg gives the size, then read from the start in one go. An empty
// file counts as read.
bool RtfDocReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  text.resize(size_t(size));
  in.seekg(0);
  return bool(in.read(text.data(), size));
}

std::string RtfDocTwoDigits(int a, int b, int c, char sep) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2i%c%.2i%c%.2i", a, sep, b, sep, c);
  return buf;
}

}  // namespace

// An environment that answers without settings or user. Mesg gives 0, so a question counts as no.
// The parameters are empty, so the caller must pass Open a path and a "Vorlage=" directive.
TRtfEnv QuietRtfEnv() {
  TRtfEnv env;
  env.Param = [](const std::string&) { return std::string(); };
  env.Option = [](const std::string&) { return false; };
  env.Setting = [](const std::string&, const std::string&) { return std::string(); };
  env.ProjectValue = [](const std::string&, const std::string&) { return std::string(); };
  env.Mesg = [](const std::string&) { return 0; };
  env.Aborted = [] { return false; };
  env.Now = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  };
  env.ConvertPdf = [](const std::string&) { return false; };
  env.List = [](const std::string&, int) { return false; };
  return env;
}

TRtfDocument::TRtfDocument(TRtfEnv env) : env_(std::move(env)) { Reset(); }

TRtfDocument::~TRtfDocument() { GiveUp(); }

// Puts back the defaults that a former document or its template replaced. Path, names and start
// page are left to Open, and handles_ goes on counting.
void TRtfDocument::Reset() {
  styles_ = DefaultRtfStyles();
  marks_ = DefaultRtfMarks();
  cellDefs_ = {"\\cellx", "\\clshdng2000\\cellx", "\\clbrdrb\\brdrs\\clshdng2000\\cellx", "\\cellx",
               "\\clbrdrt\\brdrs\\cellx"};
  page_ = TRtfPage{};
  directives_.clear();
  titleKey_ = 0;
  endPage_ = false;
  ting_ = false;
  columns_ = 0;
  tableDefined_ = false;
  widths_.fill(0);
  column_ = 0;
  frame_ = -1;
}

void TRtfDocument::GiveUp() {
  out_.Discard();
  plain_.Discard();
}

bool TRtfDocument::Writable() {
  if (!out_.IsOpen()) return false;
  if (env_.Aborted && env_.Aborted()) {
    GiveUp();
    return false;
  }
  return true;
}

bool TRtfDocument::ReadTemplate(std::string& text) const { return RtfDocReadFile(template_, text); }

int32_t TRtfDocument::Open(const std::string& pathArg, int32_t appendMode, int32_t /*kind*/, int32_t startPage,
                           const std::vector<std::string>& directives) {
  // A document still open is given up: its old file stays whole.
  GiveUp();
  Reset();

  // Output path.
  std::string path = pathArg;
  // With "alt" the last character is replaced, "haus.plt" to "haus.plr"; otherwise "haus" becomes
  // "haus.rtf". An empty parameter stays empty for the check below.
  if (path.empty()) {
    if (env_.Option("alt")) {
      path = env_.Param("file/dpfe");
      if (!path.empty()) path.back() = 'r';
    } else {
      path = env_.Param("file/dpf");
      if (!path.empty()) path += ".rtf";
    }
  }
  if (path.empty()) {
    env_.Mesg("W ZELRTFX Filename\n" + path);
    return 0;
  }
  path_ = path;

  // Names, then the directives over them.
  name_ = CutText(env_.Param("ZL-Name/"), kRtfNameChars);
  title_ = CutText(env_.Param("ZL-Titel/"), kRtfTitleChars);
  version_ = CutText(env_.Param("ZL-Version/"), kRtfVersionChars);
  template_ = env_.Param("gets/Vorlage");
  // The file's name is the default for project and position; a parameter replaces it, and a
  // directive replaces both. projectName_ stays unescaped because FieldValue looks up the
  // project's values by it.
  projectName_ = RtfDocBaseName(path);
  std::string position = projectName_;
  if (std::string p = env_.Param("Projekt"); !p.empty()) projectName_ = p;
  if (std::string p = env_.Param("Position"); !p.empty()) position = p;
  projectName_ = CutText(projectName_, kRtfProjectChars);
  projectRtf_ = EscapeRtfPlain(projectName_);
  positionRtf_ = EscapeRtfPlain(CutText(position, kRtfProjectChars));
  bool noHead = false, noLogo = false, toc = false;
  std::string tocText;
  // The last directive of a kind wins. Texts of "@A=" and "@P=" are taken as RTF, without
  // escaping. "dbl" needs a fourth character: "dblK" sets titleKey_ to 'K', which also asks for
  // the title page.
  for (const std::string& d : directives) {
    if (RtfDocStarts(d, "Vorlage=")) template_ = d.substr(8);
    else if (RtfDocStarts(d, "Name=")) name_ = CutText(d.substr(5), kRtfNameChars);
    else if (RtfDocStarts(d, "Titel=")) title_ = CutText(d.substr(6), kRtfTitleChars);
    else if (RtfDocStarts(d, "Version=")) version_ = CutText(d.substr(8), kRtfVersionChars);
    else if (RtfDocStarts(d, "@A=")) projectName_ = projectRtf_ = CutText(d.substr(3), kRtfProjectChars);
    else if (RtfDocStarts(d, "@P=")) positionRtf_ = CutText(d.substr(3), kRtfProjectChars);
    else if (RtfDocStarts(d, "dbl") && d.size() >= 4) titleKey_ = d[3];
    else if (RtfDocStarts(d, "ebl")) endPage_ = true;
    else if (RtfDocStarts(d, "nohead")) noHead = true;
    else if (RtfDocStarts(d, "nologo")) noLogo = true;
    else if (RtfDocStarts(d, "toc")) {
      toc = true;
      tocText = d.substr(3);
    }
  }
  ting_ = env_.Option("ting");
  startPage_ = startPage;

  std::string tpl;
  // Tested before the output is begun, so an unreadable template ends Open with nothing started.
  if (!ReadTemplate(tpl)) {
    env_.Mesg("W Fehler beim Öffnen der Vorlagedatei:\n" + template_ + "\n");
    return 0;
  }

  // New or appended.
  std::string old;
  // Brings any number into 0 to 2: 4 gives 1, and -1 gives -1 + 3 = 2. 0 starts anew, 1 appends, 2
  // asks first.
  const int32_t mode = ((appendMode % 3) + 3) % 3;
  // The old text is read before Begin opens an output for the same path. Without a readable old
  // file the document is new and no question is put.
  bool fresh = mode == 0 || !sys::FileExists(path) || !RtfDocReadFile(path, old);
  if (!fresh && mode == 2)
    fresh = env_.Mesg("A Sollen die Ergebnisse an das vorhandene\nErgebnisdokument angehängt werden?") != 1;
  if (!out_.Begin(path)) {
    env_.Mesg("W Fehler beim Erstellen des Ergebnisdokumentes:\n" + path +
              "\nMöglicherweise ist es gerade zur Ansicht geöffnet.");
    return 0;
  }
  if (fresh) {
    out_.Write("{\\rtf1\\ansi\\transmf");
    if (std::string deff = RtfDefaultFont(tpl); !deff.empty()) out_.Write("\\deff" + deff);
  } else {
    // The old document without its closing brace; a document that does not
    // end with one is kept whole.
    size_t end = old.find_last_not_of(" \t\r\n");
    // Leaves the outer group open for the new text; the blanks behind the brace go with it.
    if (end != std::string::npos && old[end] == '}') old.erase(end);
    out_.WriteRaw(old);
    out_.Write("\\par\\pard\n");
  }

  // The plain-text copy is optional: if it cannot be begun, the RTF document goes on without it.
  if (env_.Option("noform") && !plain_.Begin(RtfDocChangeExt(path, ".txt"))) plain_.Discard();

  // Fonts, colours, table shading, styles and page of the template.
  marks_[0] = RtfSymbolFontMark(tpl);
  // Only colours found in the template replace the defaults. The index is the colour number that
  // AppendMarked looks up; 0 is the symbol font.
  for (int k = 1; k <= 16; ++k)
    if (std::string m = RtfColourMark(tpl, k); !m.empty()) marks_[size_t(k)] = m;
  if (std::string s = RtfTableShading(tpl); !s.empty()) {
    cellDefs_[1] = s + "\\cellx";
    cellDefs_[2] = "\\clbrdrb\\brdrs" + s + "\\cellx";
  }
  ReadRtfStyles(tpl, styles_);
  ReadRtfPage(tpl, page_);
  // An appended document already has its head, so these tables and the page words are written for
  // a new one only.
  if (fresh) {
    out_.Write(RtfGroupOf(tpl, "{\\fonttbl"));
    out_.Write(RtfGroupOf(tpl, "{\\colortbl"));
    std::string sheet = "{\\stylesheet" + styles_[0] + "\\snext0 Normal;}";
    // With ting_ five styles stand for headings 5 to 9: k = 1 is named "heading 5". Otherwise k is
    // the heading number itself.
    const int lastHeading = ting_ ? 5 : 9;
    for (int k = 1; k <= lastHeading; ++k)
      sheet += styles_[size_t(k)] + "\\sbasedon0\\snext0 heading " + std::to_string(ting_ ? k + 4 : k) + ";}";
    sheet += styles_[10] + "\\sbasedon0\\snext0 annotation text;}";
    sheet += styles_[11] + "\\sbasedon0\\snext0 footnote text;}";
    sheet += styles_[12] + "\\sbasedon0\\snext0 table of figures;}";
    sheet += "{\\*\\cs10;\\additive Default Paragraph Font;}}";
    out_.Write(sheet);
    const TRtfPage& p = page_;
    out_.Write("\\paperw" + std::to_string(p.paperw) + "\\paperh" + std::to_string(p.paperh) + "\\headery" +
               std::to_string(p.headery) + "\\footery" + std::to_string(p.footery) + "\\margl" +
               std::to_string(p.margl) + "\\margr" + std::to_string(p.margr) + "\\margt" + std::to_string(p.margt) +
               "\\margb" + std::to_string(p.margb) + "\\prcolbl\\pgnstart" +
               std::to_string(startPage_ == 0 || startPage_ == 1 ? 1 : startPage_) + " ");
  }
  // Must be set before the blocks below, because FieldValue searches it.
  directives_ = directives;

  if (fresh && !noHead && !ting_) {
    WriteBlock(kRtfHeader, tpl);
    WriteBlock(kRtfFooter, tpl);
    if (titleKey_) WriteBlock(kRtfTitlePage, tpl);
  }
  if (toc) {
    out_.Write("{" + styles_[1].substr(styles_[1].size() < 4 ? styles_[1].size() : 4) + "Inhaltsverzeichnis ");
    out_.Write(tocText);
    out_.Write("\\par}\n{\\field{\\*\\fldinst{TOC}}{\\fldrslt { }}}\\page");
  }
  if (fresh && !noLogo) {
    // Half points, from the digits after the first "\fs" of heading style 1, else 40. The version
    // gets 0.6 of it, cut to a whole number: \fs28 gives 28 and int(16.8) = 16. The bound on f
    // keeps a long row of digits within int.
    int f = 40;
    const std::string& h1 = styles_[1];
    if (size_t at = h1.find("\\fs"); at != std::string::npos && at + 3 < h1.size() && std::isdigit(static_cast<unsigned char>(h1[at + 3]))) {
      f = 0;
      for (size_t i = at + 3; i < h1.size() && std::isdigit(static_cast<unsigned char>(h1[i])) && f < 100000; ++i)
        f = f * 10 + (h1[i] - '0');
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "{\\b\\qj\\cf9\\fs%2d ", f);
    std::string line = buf + name_;
    std::snprintf(buf, sizeof buf, "\\~\\fs%2d V\\~", int(0.6 * f));
    line += buf;
    line += version_.size() > 2 ? version_.substr(2) : std::string();
    std::snprintf(buf, sizeof buf, "   \\fs%2d ", f);
    line += buf;
    for (char c : title_) line += c == ' ' ? std::string("\\~") : std::string(1, c);
    line += std::string(70, ' ') + "\\fs12\\line \\par }";
    out_.Write(line);
  }
  // 0 reports a failed open, so the first document gets 1 and the next 2.
  if (++handles_ <= 0) handles_ = 1;
  return handles_;
}

int32_t TRtfDocument::Write(std::string_view rtf) {
  if (!Writable()) return 0;
  out_.Write(rtf);
  return 1;
}

int32_t TRtfDocument::Print(std::string_view text) {
  if (!Writable() || !plain_.IsOpen()) return 0;
  plain_.WriteRaw(text);
  return 1;
}

// Goes from backslash to backslash and copies what lies between marks in one piece; from is the
// start of the text not yet copied.
void TRtfDocument::AppendMarked(std::string& out, std::string_view t) const {
  size_t from = 0;
  size_t i = t.find('\\');
  while (i != std::string_view::npos && i + 1 < t.size()) {
    int mark = -1;
    size_t len = 0;
    if (t[i + 1] == '\\') {  // an escaped backslash is text, never a mark
      i = t.find('\\', i + 2);
      continue;
    }
    // A further digit makes it another font: \f2 is a mark, \f20 stays.
    if (t.compare(i + 1, 2, "f2") == 0 && !(i + 3 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 3])))) {
      mark = 0;
      len = 3;
    } else if (t.compare(i + 1, 2, "cf") == 0) {
      // Reads up to three digits. \cf12 gives n = 12 and len = 5 and becomes marks_[12]; \cf0,
      // \cf012 and \cf17 stay as they are.
      size_t k = i + 3;
      int n = 0;
      while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])) && k < i + 6) n = n * 10 + (t[k++] - '0');
      const bool moreDigits = k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]));
      if (k > i + 3 && !moreDigits && n >= 1 && n <= 16 && t[i + 3] != '0') {
        mark = n;
        len = k - i;
      }
    }
    if (mark >= 0) {
      out.append(t.data() + from, i - from);
      out += marks_[size_t(mark)];
      from = i + len;
      // The search goes on in the source text, so backslashes in the replacement are not looked at
      // again.
      i = t.find('\\', from);
    } else {
      i = t.find('\\', i + 1);
    }
  }
  out.append(t.data() + from, t.size() - from);
}

// "a[@b@]c" gives a, a footnote with the text b, then c. The footnote style goes in without its
// first character, as "{\footnote" has already opened the group; "}}" closes the footnote and the
// superscript group round it.
void TRtfDocument::AppendFormatted(std::string& out, std::string_view t) const {
  size_t pos = 0;
  for (;;) {
    const size_t open = t.find("[@", pos);
    if (open == std::string_view::npos) break;
    const size_t close = t.find("@]", open + 2);
    // A footnote that is never closed: the rest is written as text.
    if (close == std::string_view::npos) break;
    AppendMarked(out, t.substr(pos, open - pos));
    out += "{\\super\\chftn{\\footnote";
    out += std::string_view(styles_[11]).substr(styles_[11].empty() ? 0 : 1);
    out += "{\\super\\chftn}";
    AppendMarked(out, t.substr(open + 2, close - open - 2));
    out += "}}";
    pos = close + 2;
  }
  AppendMarked(out, t.substr(pos));
}

int32_t TRtfDocument::Writef(std::string_view text) {
  if (!Writable()) return 0;
  std::string s;
  AppendFormatted(s, text);
  out_.Write(s);
  return 1;
}

int32_t TRtfDocument::Absc(int32_t level, std::string_view text) {
  if (level < 0 || level > 12) return 0;
  if (!Writable()) return 0;
  if (plain_.IsOpen()) {
    std::string line = level >= 1 ? "\r\n" : "";
    line += PlainTextOf(text, 126);
    line += "\r\n";
    plain_.WriteRaw(line);
  }
  // Levels 5 to 7 take the annotation, footnote and table-of-figures styles, and levels 8 to 12
  // the heading styles 5 to 9: level 5 is style 10, level 8 is style 5.
  static const int kStyleOfLevel[13] = {0, 1, 2, 3, 4, 10, 11, 12, 5, 6, 7, 8, 9};
  std::string s = styles_[size_t(kStyleOfLevel[level])];
  AppendFormatted(s, text);
  // The brace closes the group that the style text opens.
  s += "\\par}\n";
  out_.Write(s);
  return 1;
}

std::string TRtfDocument::DirectiveValue(char field) const {
  const char head[4] = {'@', field, '=', 0};
  for (const std::string& d : directives_)
    if (RtfDocStarts(d, head)) return d.substr(3);
  return {};
}

// The order decides: B, D, V, X and Z cannot be replaced by a directive, S only while the start
// page is 0; the others take a directive first. Directive texts go in as RTF, those from settings
// and project file are escaped.
std::string TRtfDocument::FieldValue(char f) const {
  switch (f) {
    case 'B':
      return "{\\field{\\*\\fldinst{AUTHOR}}{\\fldrslt { }}}";
    case 'D': {
      const std::tm now = env_.Now();
      return RtfDocTwoDigits(now.tm_mday, now.tm_mon + 1, (now.tm_year + 1900) % 100, '.');
    }
    case 'V':
      return name_ + "\\~V\\~" + (version_.size() > 2 ? version_.substr(2) : std::string());
    case 'X':
      return EscapeRtfPlain(env_.Setting("zelrtfx", std::string(1, titleKey_)));
    case 'Z': {
      const std::tm now = env_.Now();
      return RtfDocTwoDigits(now.tm_hour, now.tm_min, now.tm_sec, ':');
    }
    case 'S':
      if (startPage_ != 0) return "{\\field{\\*\\fldinst{PAGE}}{\\fldrslt {1}}}";
      break;
    default:
      break;
  }
  for (const std::string& d : directives_) {
    const char head[4] = {'@', f, '=', 0};
    if (RtfDocStarts(d, head)) return d.substr(3);
  }
  if (f >= '0' && f <= '9') return EscapeRtfPlain(env_.Setting("start", std::string("Customer") + f));
  if (f >= 'a' && f <= 'z') return EscapeRtfPlain(env_.ProjectValue(projectName_, std::string(1, f)));
  if (f == 'A') return projectRtf_;
  if (f == 'P') return positionRtf_;
  return {};
}

// Only the presence of a word in the template counts; line width and distance are fixed here.
std::string TRtfDocument::PageBorderText(std::string_view tpl) const {
  std::string s;
  if (tpl.find("\\pgbrdrhead") != std::string_view::npos) s += "\\pgbrdrhead";
  if (tpl.find("\\pgbrdrfoot") != std::string_view::npos) s += "\\pgbrdrfoot";
  if (tpl.find("\\pgbrdrt") != std::string_view::npos) s += "\\pgbrdrt\\brdrs\\brdrw30\\brsp0 ";
  if (tpl.find("\\pgbrdrb") != std::string_view::npos) s += "\\pgbrdrb\\brdrs\\brdrw30\\brsp0 ";
  if (tpl.find("\\pgbrdrl") != std::string_view::npos) s += "\\pgbrdrl\\brdrs\\brdrw30\\brsp80 ";
  if (tpl.find("\\pgbrdrr") != std::string_view::npos) s += "\\pgbrdrr\\brdrs\\brdrw30\\brsp80 ";
  return s;
}

// The block is gathered first and written in one piece. Page borders are written even when the
// template has no header block.
bool TRtfDocument::WriteBlock(int n, std::string_view tpl) {
  std::string s;
  if (n == kRtfHeader) s = PageBorderText(tpl);
  const bool found = AppendRtfBlock(n, tpl, [this](char f) { return FieldValue(f); }, s);
  out_.Write(s);
  return found;
}

int32_t TRtfDocument::Sect(int32_t mode, const std::vector<std::string>& directives) {
  if (!Writable()) return 0;
  // Replaces the directives of Open for all later fields, those of the end page too.
  directives_ = directives;
  std::string tpl;
  ReadTemplate(tpl);
  out_.Write(mode < 0 ? "\\endnhere\\sect\\sectd\\sbknone" : "\\endnhere\\sect\\sectd");
  // 64 bits let the smallest int32_t be negated. 1 writes the header, 2 the footer, 3 both, 0
  // neither; a negative mode only adds \sbknone, so no break comes before the section.
  const int64_t a = mode < 0 ? -int64_t(mode) : int64_t(mode);
  if (a % 2 == 1) WriteBlock(kRtfHeader, tpl);
  if (a > 1) WriteBlock(kRtfFooter, tpl);
  return 1;
}

int32_t TRtfDocument::Close(int32_t showMode) {
  if (!out_.IsOpen()) return 0;
  if (env_.Aborted && env_.Aborted()) {
    GiveUp();
    return 0;
  }
  if (endPage_) {
    std::string tpl;
    ReadTemplate(tpl);
    WriteBlock(kRtfEndPage, tpl);
  }
  // The last brace ends the "{\rtf1" group, also that of a continued document, so nothing may be
  // written after it.
  std::string info = "{\\info{\\title " + projectRtf_ + "}{\\subject " + positionRtf_ + "}{\\*\\manager " + name_ +
                     "  " + version_ + "  Korvan RTF document library}}{\\ftnbj}\\pgnstart" +
                     std::to_string(startPage_ == 0 ? 1 : startPage_) + "}";
  out_.Write(info);
  if (!out_.Commit()) {
    plain_.Discard();
    env_.Mesg("W Fehler beim Erstellen des Ergebnisdokumentes:\n" + path_ +
              "\nMöglicherweise ist es gerade zur Ansicht geöffnet.");
    return 0;
  }
  if (plain_.IsOpen()) plain_.Commit();
  const std::string path = path_;
  const int64_t m = showMode;
  // The units digit chooses the display, more than 9 asks for a PDF, and a negative number deletes
  // the document at the end: -13 makes a PDF, displays as "Show" says, then deletes.
  const int64_t absm = m < 0 ? -m : m;
  int32_t result = 1;
  if (env_.Option("pdf") || absm > 9) {
    if (!env_.ConvertPdf || !env_.ConvertPdf(path)) {
      env_.Mesg("W Die Erstellung des Dokumentes\nim PDF-Format ist fehlgeschlagen!");
      result = 0;
    }
  }
  int64_t s = absm % 10;
  if (env_.Option("ting") || env_.Option("noli")) s = 0;
  // 3 is resolved before 2, so an empty setting or "Show" = 2 still leads to the question.
  if (s == 3) {
    const std::string v = env_.Setting("start", "Show");
    s = v.empty() ? 2 : std::atoi(v.c_str());
  }
  if (s == 2) s = env_.Mesg("A Soll das Ergebnisdokument\ndirekt angezeigt werden?") == 1 ? 1 : 0;
  if (s == 1 && env_.List) env_.List(path, 1);
  // Comes last because conversion and display are given this path.
  if (m < 0) sys::RemoveFile(path);
  directives_.clear();
  return result;
}

}  // namespace rtfdoc
