#include "TextLiterals.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Literals the scan lets pass, each with why: (file, the literal's start).
const std::set<std::pair<std::string, std::string>> kAllowed = {
    // Shown when the text table itself cannot be opened: there is no table
    // to take it from.
    {"foundation/settings/StringTable.h", "Hiba|Hiba a sz"},
};

// The procedures that put a text in front of the user.
const std::regex kShowing(
    R"(\b(ShowMessage|ShowError|ShowWarning|ShowInfo|AskYesNo|AskQuestion|AskContinue|ShowTaskMessage|)"
    R"(ShowExceptionMessage|MessageBox|MessageDlg|KvMessageDlg|ShowErrorList|ShowFinished|ShowStepText|)"
    R"(SetCaption|SetHint)\s*\()");

// The source without its comments; string and character literals stay whole.
std::string WithoutComments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i], next = i + 1 < s.size() ? s[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '/' && next == '/') state = kLine, ++i;
        else if (c == '/' && next == '*') state = kBlock, ++i;
        else {
          if (c == '"') state = kString;
          else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])))) state = kChar;
          out += c;
        }
        break;
      case kLine:
        if (c == '\n') state = kCode, out += c;
        break;
      case kBlock:
        if (c == '*' && next == '/') state = kCode, ++i, out += ' ';
        else if (c == '\n') out += c;
        break;
      case kString:
      case kChar:
        out += c;
        if (c == '\\' && i + 1 < s.size()) out += s[++i];
        else if (c == (state == kString ? '"' : '\'') || c == '\n') state = kCode;
        break;
    }
  }
  return out;
}

// The position after the closing parenthesis of a call whose arguments
// begin at from; literals may hold parentheses.
size_t CallEnd(const std::string& code, size_t from) {
  int depth = 1;
  size_t i = from;
  while (i < code.size() && depth > 0) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      for (++i; i < code.size() && code[i] != c && code[i] != '\n'; ++i)
        if (code[i] == '\\') ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    }
    ++i;
  }
  return i;
}

bool IsLetter(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

// Two words of two letters or more, apart: a sentence, not a symbol or a
// unit ("OK", "X", "kN/m").
bool HasWords(const std::string& text) {
  int words = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\') {  // an escape is no letter
      i += 2;
      continue;
    }
    size_t n = 0;
    while (i + n < text.size() && IsLetter(static_cast<unsigned char>(text[i + n]))) ++n;
    if (n >= 2) ++words;
    i += n > 0 ? n : 1;
  }
  return words >= 2;
}

// "Title|...": a title of letters and blanks only before the first bar (not
// a file filter or a list of names).
bool IsTitled(const std::string& text) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos || bar == 0) return false;
  bool letter = false;
  for (size_t i = 0; i < bar; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLetter(c)) letter = true;
    else if (c != ' ') return false;
  }
  return letter;
}

int LineOf(const std::string& text, size_t at) {
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

}  // namespace

int ReportLiteralMessages(const std::string& sourceFolder) {
  std::vector<std::pair<std::string, std::string>> files;  // name, code
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(sourceFolder)) {
    if (!e.is_regular_file()) continue;
    const fs::path& p = e.path();
    if (p.extension() != ".cpp" && p.extension() != ".h") continue;
    const std::string rel = fs::relative(p, sourceFolder).generic_string();
    if (("/" + rel).find("/tests/") != std::string::npos) continue;
    // The shared libraries (and their windows) carry their own fixed texts:
    // they are loaded without the program's text table.
    if (rel.rfind("libs/", 0) == 0) continue;
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    files.emplace_back(rel, WithoutComments(ss.str()));
  }
  std::sort(files.begin(), files.end());
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  int found = 0;
  auto report = [&](const std::string& name, const std::string& code, size_t at, const std::string& text,
                    const std::string& why) {
    for (const auto& [file, start] : kAllowed)
      if (file == name && text.compare(0, start.size(), start) == 0) return;
    std::fprintf(stderr, "%s:%d: %s \"%s\" is a message text written into the source: take it from the text table\n",
                 name.c_str(), LineOf(code, at), why.c_str(), text.c_str());
    ++found;
  };
  for (const auto& [name, code] : files) {
    std::set<size_t> seen;
    for (std::sregex_iterator m(code.begin(), code.end(), kShowing), end; m != end; ++m) {
      const size_t from = size_t(m->position() + m->length());
      const std::string args = code.substr(from, CallEnd(code, from) - from);
      for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l) {
        const std::string text = (*l)[1].str();
        if (!HasWords(text) && !IsTitled(text)) continue;
        const size_t at = from + size_t(l->position());
        if (seen.insert(at).second) report(name, code, at, text, (*m)[1].str() + ":");
      }
    }
    for (std::sregex_iterator l(code.begin(), code.end(), literal), end; l != end; ++l) {
      const size_t at = size_t(l->position());
      const std::string text = (*l)[1].str();
      if (IsTitled(text) && seen.insert(at).second) report(name, code, at, text, "title:");
    }
  }
  std::fprintf(stderr, "%d message texts written into the sources\n", found);
  return found;
}
