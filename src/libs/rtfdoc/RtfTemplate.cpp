/*
 * Takes from an RTF template what a new document needs: styles, page measures, font and colour
 * marks, table shading, and the header, footer, title and end page with their fields filled in.
 * The template is searched as text rather than fully parsed: groups are found by counting braces,
 * and a backslash takes the next character with it. ReadRtfStyles and ReadRtfPage change only what
 * they find, so the caller fills in defaults beforehand. Groups and blocks that the template cuts
 * short are closed in the copy, which keeps the braces of the document balanced.
 */
#include "libs/rtfdoc/RtfTemplate.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "libs/rtfdoc/RtfText.h"

namespace rtfdoc {

namespace {

// The end (one past the closing brace) of the group opening at pos, and how
// many of its braces the text leaves open.
size_t RtfTplGroupEnd(std::string_view t, size_t pos, int* open = nullptr) {
  int depth = 0;
  size_t i = pos;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '\\') {
      // Skips the escaped character too, so "\{" and "\}" do not count as braces.
      i += 2;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) {
      if (open) *open = 0;
      return i + 1;
    }
    ++i;
  }
  if (open) *open = depth;
  return t.size();
}

// Calls f with each group directly inside the group g.
template <typename F>
void RtfTplForEntries(std::string_view g, F&& f) {
  size_t i = 1;  // behind the group's own brace
  while (i < g.size()) {
    const char c = g[i];
    if (c == '\\') {
      i += 2;
    } else if (c == '{') {
      const size_t end = RtfTplGroupEnd(g, i);
      f(g.substr(i, end - i));
      i = end;
    } else if (c == '}') {
      return;
    } else {
      ++i;
    }
  }
}

// Closes a copy that the template cut short: a lone backslash at its end
// would escape the first closing brace, so it goes.
void RtfTplCloseText(std::string& text, int open) {
  size_t slashes = 0;
  while (slashes < text.size() && text[text.size() - 1 - slashes] == '\\') ++slashes;
  // An even run is made of escaped backslashes and stays; of three, the last one would escape the
  // brace and is removed.
  if (slashes % 2 == 1) text.pop_back();
  text.append(size_t(open > 0 ? open : 0), '}');
}

bool RtfTplHasBrace(std::string_view t) { return t.find_first_of("{}") != std::string_view::npos; }

bool RtfTplDigit(char c) { return c >= '0' && c <= '9'; }

size_t RtfTplFindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           std::tolower(static_cast<unsigned char>(hay[i + k])) == std::tolower(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The value after the first occurrence of word that is followed by a digit.
bool RtfTplNumberAfter(std::string_view t, std::string_view word, int32_t& value) {
  size_t at = t.find(word);
  while (at != std::string_view::npos) {
    size_t i = at + word.size();
    if (i < t.size() && RtfTplDigit(t[i])) {
      int64_t v = 0;
      // Nine digits at most, so the value fits 32 bits. In "\marglsxn1800\margl1440" the first
      // "\margl" is followed by a letter and passed over, giving 1440. Without a match, value
      // keeps what it held.
      for (int n = 0; i < t.size() && RtfTplDigit(t[i]) && n < 9; ++i, ++n) v = v * 10 + (t[i] - '0');
      value = int32_t(v);
      return true;
    }
    at = t.find(word, at + 1);
  }
  return false;
}

// Where block n starts in the template, or npos.
size_t RtfTplBlockStart(int n, std::string_view t) {
  if (n == kRtfHeader) return t.find("{\\header");
  if (n == kRtfFooter) return t.find("{\\footer");
  if (n != kRtfTitlePage && n != kRtfEndPage) return std::string_view::npos;
  size_t at = t.find("@+");
  // The first "@+" marks the title page, the second the end page; an end page therefore needs both
  // marks.
  if (n == kRtfEndPage && at != std::string_view::npos) at = t.find("@+", at + 2);
  if (at == std::string_view::npos || at + 9 >= t.size()) return std::string_view::npos;
  // The block starts 9 characters after the "@", so the mark and the seven characters behind it
  // are not copied.
  return at + 9;
}

}  // namespace

// The index is the style number used throughout: 0 body text, 1 to 9 headings, 10 annotations, 11
// footnotes, 12 figures. Each prefix opens a group that the writer of the text has to close, and
// ends in a blank so that the text does not run into the last control word.
TRtfStyles DefaultRtfStyles() {
  TRtfStyles s;
  s[0] = "{\\widctlpar\\qj\\b0\\fs20\\lang1031 ";
  s[1] = "{\\s1\\sb480\\sa60\\keepn\\widctlpar\\b\\fs32\\lang1031 ";
  s[2] = "{\\s2\\sb240\\sa60\\keepn\\widctlpar\\b\\fs28\\lang1031 ";
  s[3] = "{\\s3\\sb240\\sa60\\keepn\\widctlpar\\b\\fs24\\lang1031 ";
  for (int k = 4; k <= 9; ++k)
    s[size_t(k)] = "{\\s" + std::to_string(k) + "\\sb240\\sa60\\keepn\\widctlpar\\b\\fs20\\lang1031 ";
  s[10] = "{\\s20\\sb60\\sa60\\widctlpar\\qj\\i\\fs20\\lang1031 ";
  s[11] = "{\\s17\\widctlpar\\qj\\i\\fs20\\lang1031 ";
  s[12] = "{\\s22\\widctlpar\\qc\\i\\fs20\\lang1031 ";
  return s;
}

TRtfMarks DefaultRtfMarks() {
  TRtfMarks m;
  for (int k = 1; k < kRtfMarkCount; ++k) m[size_t(k)] = "\\cf" + std::to_string(k);
  return m;
}

// The head has to begin with the group's opening brace, since the counting starts there. The
// result is a balanced copy, or empty when the head does not occur.
std::string RtfGroupOf(std::string_view text, std::string_view head) {
  const size_t at = text.find(head);
  if (at == std::string_view::npos) return {};
  int open = 0;
  const size_t end = RtfTplGroupEnd(text, at, &open);
  std::string group(text.substr(at, end - at));
  RtfTplCloseText(group, open);
  return group;
}

std::string RtfDefaultFont(std::string_view tpl) {
  const size_t at = tpl.find("\\deff");
  if (at == std::string_view::npos) return {};
  std::string digits;
  // "\deff0" gives "0"; the result is empty when no digit follows.
  for (size_t i = at + 5; i < tpl.size() && RtfTplDigit(tpl[i]) && digits.size() < 9; ++i) digits += tpl[i];
  return digits;
}

std::string RtfSymbolFontMark(std::string_view tpl) {
  std::string mark;
  const std::string fonts = RtfGroupOf(tpl, "{\\fonttbl");
  RtfTplForEntries(fonts, [&](std::string_view entry) {
    // The first usable entry wins; later Symbol fonts are passed over. The loop below also skips
    // words such as "\froman", where no digit follows "\f".
    if (!mark.empty() || entry.find("Symbol") == std::string_view::npos) return;
    size_t at = entry.find("\\f");
    while (at != std::string_view::npos && !(at + 2 < entry.size() && RtfTplDigit(entry[at + 2])))
      at = entry.find("\\f", at + 1);
    if (at == std::string_view::npos) return;
    // The whole font number: a template with ten or more fonts has two digits.
    std::string word = "\\f";
    for (size_t i = at + 2; i < entry.size() && RtfTplDigit(entry[i]) && word.size() < kRtfMarkChars - 1; ++i)
      word += entry[i];
    mark = word + " ";
  });
  return mark;
}

// Finds the colour word standing directly before a sample text in the template. For k = 3 the
// sample is " Farbe03", and "\cf3 Farbe03" yields "\cf3 " with the blank that ends the word. Only
// the five characters before the sample are searched, enough for "\cf12". An empty result means
// the template names no such colour.
std::string RtfColourMark(std::string_view tpl, int k) {
  char sample[16];
  std::snprintf(sample, sizeof sample, " Farbe%2.2d", k);
  const size_t at = tpl.find(sample);
  if (at == std::string_view::npos) return {};
  const size_t from = at >= 5 ? at - 5 : 0;
  const size_t cf = tpl.substr(from, at - from).rfind("\\cf");
  if (cf == std::string_view::npos) return {};
  const std::string_view mark = tpl.substr(from + cf, at + 1 - (from + cf));
  if (RtfTplHasBrace(mark)) return {};
  return CutText(mark, kRtfMarkChars);
}

std::string RtfTableShading(std::string_view tpl) {
  const size_t row = tpl.find("\\trowd");
  // This also matches "\cellx", so the search ends at the first cell's edge, and only that cell's
  // shading is read.
  const size_t cell = tpl.find("\\cell");
  if (row == std::string_view::npos || cell == std::string_view::npos || row > cell) return {};
  const std::string_view between = tpl.substr(row, cell - row);
  std::string s;
  for (std::string_view word : {"\\clcbpat", "\\clcfpat", "\\clshdng", "\\clbg"}) {
    const size_t at = between.find(word);
    if (at == std::string_view::npos) continue;
    size_t end = between.find('\\', at + 1);
    if (end == std::string_view::npos) end = between.size();
    // A word runs to the next backslash; line breaks and braces in between are left out. The words
    // come out in the order of the list above, not the template's.
    for (char c : between.substr(at, end - at))
      if (c != '\r' && c != '\n' && c != '{' && c != '}') s += c;
  }
  return CutText(s, kRtfStyleChars);
}

void ReadRtfStyles(std::string_view tpl, TRtfStyles& styles) {
  // The order must match the style numbers of DefaultRtfStyles. The semicolon ends the name, so
  // "heading 1;" does not match "heading 10;".
  static const std::array<const char*, kRtfStyleCount> names = {
      "Normal;",    "heading 1;", "heading 2;", "heading 3;",       "heading 4;",     "heading 5;",
      "heading 6;", "heading 7;", "heading 8;", "heading 9;", "annotation text;", "footnote text;",
      "table of figures;"};
  // The entries below are views into this copy, which therefore has to outlive the loop.
  const std::string sheet = RtfGroupOf(tpl, "{\\stylesheet");
  RtfTplForEntries(sheet, [&](std::string_view entry) {
    // Character and table styles ("{\*\cs", "{\*\ts") are no paragraph styles.
    if (entry.substr(0, 3) == "{\\*") return;
    int style = -1;
    for (int k = 0; k < kRtfStyleCount && style < 0; ++k)
      if (RtfTplFindNoCase(entry, names[size_t(k)]) != std::string_view::npos) style = k;
    const size_t lang = entry.find("\\lang");
    // An entry with an unknown name or without "\lang" leaves the style as it was.
    if (style < 0 || lang == std::string_view::npos) return;
    // Cut behind the "\lang" word and its number.
    size_t cut = lang + 1;
    while (cut < entry.size() && cut < lang + 9 && std::isalnum(static_cast<unsigned char>(entry[cut]))) ++cut;
    const size_t first = entry.find('\\');
    // A prefix opens one group of its own: an entry with groups inside it
    // before its "\lang" would unbalance the document.
    if (RtfTplHasBrace(entry.substr(first, cut - first))) return;
    std::string prefix = "{" + std::string(entry.substr(first, cut - first));
    // "{\s1\b\lang1031 heading 1;}" becomes "{\s1\b\lang1031 ". The cut leaves room for the blank.
    // If two entries name the same style, the later one wins.
    prefix = CutText(prefix, kRtfStyleChars - 1) + " ";
    styles[size_t(style)] = prefix;
  });
}

void ReadRtfPage(std::string_view tpl, TRtfPage& page) {
  RtfTplNumberAfter(tpl, "\\paperw", page.paperw);
  RtfTplNumberAfter(tpl, "\\paperh", page.paperh);
  RtfTplNumberAfter(tpl, "\\headery", page.headery);
  RtfTplNumberAfter(tpl, "\\footery", page.footery);
  RtfTplNumberAfter(tpl, "\\margl", page.margl);
  RtfTplNumberAfter(tpl, "\\margr", page.margr);
  RtfTplNumberAfter(tpl, "\\margt", page.margt);
  RtfTplNumberAfter(tpl, "\\margb", page.margb);
}

// Copies block n to out and replaces each "@" and the character after it by the field's value:
// "{\header Seite @s}" becomes "{\header Seite ", the value for s, and "}". The value goes in as
// it is, so it must already be valid RTF. Returns false, with out untouched, when the template
// lacks the block.
bool AppendRtfBlock(int n, std::string_view t, const TRtfFieldValue& fieldValue, std::string& out) {
  const size_t start = RtfTplBlockStart(n, t);
  if (start == std::string_view::npos) return false;
  const bool page = n == kRtfTitlePage || n == kRtfEndPage;
  if (n == kRtfTitlePage) out += "\\titlepg {{";
  if (n == kRtfEndPage) out += "{{";
  // Counts the braces open in the output: the two just written for a page, or the header's own
  // one.
  int depth = page ? 2 : 1;
  int pictOpen = 0;
  size_t s = start;                 // first character not yet written
  size_t i = page ? start : start + 1;  // the header's own brace is counted already
  while (i < t.size() && depth > 0) {
    const char c = t[i];
    if (c == '\\') {
      i += 2;
    } else if (c == '@') {
      out.append(t.data() + s, i - s);
      if (i + 1 >= t.size()) {
        s = i = t.size();
        break;
      }
      const char f = t[i + 1];
      // The whole UTF-8 character is skipped, although the field is chosen by its first byte;
      // otherwise the remaining bytes would land in the text.
      const size_t len = 1 + Utf8PrefixBytes(t.substr(i + 1), 1);
      s = i = i + len;
      if (f == '@') {
        out += '@';
      } else if (f == '-' && page) {
        // The end closes the block's two braces, and any the template left
        // open inside it.
        out.append(size_t(depth), '}');
        if (n == kRtfTitlePage) out += "\\page ";
        depth = 0;
      } else {
        out += fieldValue(f);
      }
    } else if (c == '{') {
      if (t.substr(i, 6) == "{\\pict") {
        // A picture is copied in one piece, so that an "@" in its data is not taken for a field.
        i = RtfTplGroupEnd(t, i, &pictOpen);
      } else {
        ++depth;
        ++i;
      }
    } else if (c == '}') {
      --depth;
      ++i;
    } else {
      ++i;
    }
  }
  // A backslash as the template's last character moves i one past the end.
  if (i > t.size()) i = t.size();
  std::string rest(s < i ? t.substr(s, i - s) : std::string_view());
  // A template that ends inside the block: its open braces are closed here.
  RtfTplCloseText(rest, pictOpen + (depth > 0 ? depth : 0));
  out += rest;
  return true;
}

}  // namespace rtfdoc
