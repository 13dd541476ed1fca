// Writes a language text table from its readable source.
//
//   maketexts <source.txt> <TABLE.TXT> <program|document>
//   maketexts --check <source.txt>...
//   maketexts --uses <source folder> <program source.txt> <document source.txt>
//   maketexts --literals <source folder>
//
// The source has one text per line, "id<TAB>text"; blank lines and lines that
// begin with '#' are skipped. The table is a packed block file holding, for
// each of the ten languages, an index block of 6-byte records (1-based first
// byte of the run in the data block, byte count of the run) and a data block
// of runs (a length byte and the text). Until translations exist every
// language gets the same wording. Texts are stored as UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TextLiterals.h"
#include "TextUses.h"

namespace {

struct LanguageBlocks {
  uint16_t programIndex, programData, documentIndex, documentData;
};

// Block ids of languages 0..9.
constexpr LanguageBlocks kLanguages[10] = {
    {202, 203, 102, 103}, {200, 201, 100, 101}, {206, 207, 106, 107}, {204, 205, 104, 105},
    {208, 209, 108, 109}, {210, 211, 110, 111}, {212, 213, 112, 113}, {214, 215, 114, 115},
    {216, 217, 116, 117}, {218, 219, 118, 119}};

constexpr int32_t kMaxId = 65535;

bool ReadSource(const std::string& path, std::map<int32_t, std::string>& texts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  std::string line;
  int lineNo = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    std::string idText = line.substr(0, tab);
    char* end = nullptr;
    long id = std::strtol(idText.c_str(), &end, 10);
    if (tab == std::string::npos || idText.empty() || *end != '\0' || id <= 0 || id > kMaxId) {
      std::fprintf(stderr, "%s:%d: expected a text id from 1 to %d, a tab and the text\n",
                   path.c_str(), lineNo, kMaxId);
      ok = false;
      continue;
    }
    std::string text = line.substr(tab + 1);
    if (text.size() > 255) {
      std::fprintf(stderr, "%s:%d: text %ld is %zu bytes long; at most 255 fit\n", path.c_str(),
                   lineNo, id, text.size());
      ok = false;
    }
    if (!texts.emplace(int32_t(id), text).second) {
      std::fprintf(stderr, "%s:%d: text %ld appears twice\n", path.c_str(), lineNo, id);
      ok = false;
    }
  }
  return ok;
}

void PutBlock(std::vector<uint8_t>& out, uint16_t id, const std::vector<uint8_t>& data) {
  const int32_t n = int32_t(data.size());
  out.push_back(uint8_t(id));
  out.push_back(uint8_t(id >> 8));
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(n) >> (8 * k)));
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--check") == 0) {
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
      std::map<int32_t, std::string> texts;
      ok = ReadSource(argv[i], texts) && ok;
    }
    return ok ? 0 : 1;
  }
  if (argc == 5 && std::strcmp(argv[1], "--uses") == 0) {
    std::map<int32_t, std::string> program, document;
    if (!ReadSource(argv[3], program) || !ReadSource(argv[4], document)) return 1;
    return ReportMissingTextIds(argv[2], program, document) == 0 ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--literals") == 0) return ReportLiteralMessages(argv[2]) == 0 ? 0 : 1;
  if (argc != 4) {
    std::fprintf(stderr, "usage: maketexts <source.txt> <TABLE.TXT> <program|document>\n"
                         "       maketexts --check <source.txt>...\n"
                         "       maketexts --uses <source folder> <program source.txt> <document source.txt>\n"
                         "       maketexts --literals <source folder>\n");
    return 2;
  }
  const bool program = std::strcmp(argv[3], "program") == 0;
  std::map<int32_t, std::string> texts;
  if (!ReadSource(argv[1], texts)) return 1;

  const int32_t last = texts.empty() ? 0 : texts.rbegin()->first;
  std::vector<uint8_t> index(size_t(last) * 6, 0), data;
  for (const auto& [id, text] : texts) {
    if (text.empty()) continue;  // an empty record reads as the empty text
    const int32_t first = int32_t(data.size()) + 1;
    const uint16_t count = uint16_t(text.size() + 1);
    uint8_t* rec = &index[size_t(id - 1) * 6];
    for (int k = 0; k < 4; ++k) rec[k] = uint8_t(uint32_t(first) >> (8 * k));
    rec[4] = uint8_t(count);
    rec[5] = uint8_t(count >> 8);
    data.push_back(uint8_t(text.size()));
    data.insert(data.end(), text.begin(), text.end());
  }

  std::vector<uint8_t> file;
  for (const LanguageBlocks& lang : kLanguages) {
    PutBlock(file, program ? lang.programIndex : lang.documentIndex, index);
    PutBlock(file, program ? lang.programData : lang.documentData, data);
  }

  // Write beside the target and rename, so a failed build never leaves half a table.
  const std::string target = argv[2];
  const std::string temp = target + ".part";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
    return 1;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "%s: cannot be written\n", target.c_str());
    return 1;
  }
  return 0;
}
