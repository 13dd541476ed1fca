#include "TextUses.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Constants whose names look like text ids but hold something else.
const std::set<std::string> kNotTextIds = {
    "kTextAlignVCenter",  // an alignment flag of the drawing labels
    "kFamilyText",        // a colour family of the surface load drawing
};
// Files whose text-id constants are not ids of the text tables.
const std::set<std::string> kOwnTextIdFiles = {
    "solver/SolverHooks.h",  // the solver's own ids, which the analysis maps to program texts
};

// The source without its comments and the contents of its string and
// character literals, so that ids in prose or in texts do not count.
std::string CodeOnly(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i], next = i + 1 < s.size() ? s[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '/' && next == '/') state = kLine, ++i;
        else if (c == '/' && next == '*') state = kBlock, ++i;
        else if (c == '"') state = kString, out += c;
        else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])))) state = kChar, out += c;
        else out += c;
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
        if (c == '\\') ++i;
        else if (c == (state == kString ? '"' : '\'')) state = kCode, out += c;
        else if (c == '\n') state = kCode, out += c;
        break;
    }
  }
  return out;
}

enum class Table { Program, Document, Either };

struct Use {
  std::string where;  // file:line
  std::string what;
  int32_t id;
  Table table;
};

int LineOf(const std::string& text, size_t at) {
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

}  // namespace

int ReportMissingTextIds(const std::string& sourceFolder, const std::map<int32_t, std::string>& program,
                         const std::map<int32_t, std::string>& document) {
  // A number alone: a base with an offset (text 2638 + code) names a range
  // whose base need not be a text.
  static const std::regex call(R"(\b(ProgramText|DocumentText)\s*\(\s*([0-9]+)\s*\))");
  static const std::regex constant(R"(\b(kText[A-Z0-9]\w*|k\w*Text(Id)?)\s*=\s*([0-9]+)\b)");
  std::vector<std::pair<std::string, std::string>> files;  // name, code
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(sourceFolder)) {
    if (!e.is_regular_file()) continue;
    const fs::path& p = e.path();
    if (p.extension() != ".cpp" && p.extension() != ".h") continue;
    const std::string rel = fs::relative(p, sourceFolder).generic_string();
    if (("/" + rel).find("/tests/") != std::string::npos) continue;
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    files.emplace_back(rel, CodeOnly(ss.str()));
  }
  std::sort(files.begin(), files.end());
  std::vector<Use> uses;
  // Constants passed straight to one table's reader; others (through a
  // helper of their module) may stand in either table.
  std::set<std::string> documentNames, programNames;
  for (const auto& [name, code] : files) {
    for (std::sregex_iterator m(code.begin(), code.end(), call), end; m != end; ++m)
      uses.push_back({name + ":" + std::to_string(LineOf(code, size_t(m->position()))), (*m)[1].str(),
                      std::stoi((*m)[2].str()), (*m)[1] == "DocumentText" ? Table::Document : Table::Program});
    static const std::regex named(R"(\b(ProgramText|DocumentText)\s*\(\s*(k\w+))");
    for (std::sregex_iterator m(code.begin(), code.end(), named), end; m != end; ++m)
      ((*m)[1] == "DocumentText" ? documentNames : programNames).insert((*m)[2]);
  }
  // A constant used only as "NAME + offset" is the base of a range of texts
  // (the texts of the standard libraries, one per library), not a text. One
  // pass over every k-name: how often it is used, and how often with "+".
  std::map<std::string, std::pair<int, int>> kUses;  // name: uses, of them "+ offset"
  for (const auto& file : files) {
    const std::string& code = file.second;
    for (size_t i = 0; i < code.size(); ++i) {
      if (code[i] != 'k' || (i > 0 && (std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_')))
        continue;
      size_t j = i + 1;
      while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_')) ++j;
      size_t after = j;
      while (after < code.size() && (code[after] == ' ' || code[after] == '\n')) ++after;
      const char next = after < code.size() ? code[after] : '\0';
      if (next != '=' || (after + 1 < code.size() && code[after + 1] == '=')) {
        auto& u = kUses[code.substr(i, j - i)];
        ++u.first;
        if (next == '+') ++u.second;
      }
      i = j;
    }
  }
  const auto rangeBase = [&kUses](const std::string& id) {
    const auto found = kUses.find(id);
    return found != kUses.end() && found->second.first > 0 && found->second.first == found->second.second;
  };
  for (const auto& [name, code] : files) {
    if (kOwnTextIdFiles.count(name)) continue;
    for (std::sregex_iterator m(code.begin(), code.end(), constant), end; m != end; ++m) {
      const std::string id = (*m)[1].str();
      if (kNotTextIds.count(id) || rangeBase(id)) continue;
      const Table table = documentNames.count(id) ? Table::Document
                          : programNames.count(id) ? Table::Program
                                                   : Table::Either;
      uses.push_back({name + ":" + std::to_string(LineOf(code, size_t(m->position()))), id,
                      std::stoi((*m)[3].str()), table});
    }
  }
  // Tables of text ids: an array of integers named kXTexts or kXTextIds.
  static const std::regex table(
      R"(\b(?:int|int16_t|int32_t|uint16_t|uint32_t)\s+(k\w*(Texts|TextIds))\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");
  static const std::regex number(R"(\b[0-9]+\b)");
  for (const auto& [name, code] : files)
    for (std::sregex_iterator m(code.begin(), code.end(), table), end; m != end; ++m) {
      const std::string list = (*m)[3].str();
      for (std::sregex_iterator n(list.begin(), list.end(), number); n != end; ++n)
        uses.push_back({name + ":" + std::to_string(LineOf(code, size_t(m->position()))), (*m)[1].str(),
                        std::stoi(n->str()), Table::Either});
    }
  int missing = 0;
  for (const Use& u : uses) {
    const bool inProgram = program.count(u.id) > 0, inDocument = document.count(u.id) > 0;
    if (u.table == Table::Program ? inProgram : u.table == Table::Document ? inDocument : inProgram || inDocument)
      continue;
    std::fprintf(stderr, "%s: %s %d is not in the %s text table\n", u.where.c_str(), u.what.c_str(), u.id,
                 u.table == Table::Program ? "program" : u.table == Table::Document ? "document" : "program or the document");
    ++missing;
  }
  std::fprintf(stderr, "%zu text ids used, %d missing\n", uses.size(), missing);
  return missing;
}
