#include "loads/data/DesignCodeTable.h"

#include <initializer_list>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "platform/system/SysFiles.h"

namespace {

struct TCodeSource {
  const char* material;
  const char* rebar;
  int32_t number;
  std::initializer_list<int32_t> bits;
};

const TCodeSource kCodes[kDesignCodeCount] = {
    {"MAT_MSZ", "RE_MSZ.DAT", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 19, 20, 21, 31, 32, 35}},
    {"MAT_STAS", "RE_STAS.DAT", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 19, 20, 21, 31, 32, 35}},
    {"MAT_EC", "RE_EC.DAT", 2, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 19, 20, 21, 31, 32, 35}},
    {"MAT_DIN", "RE_DIN.DAT", 3, {2, 3, 5, 6, 7, 11, 33, 34}},
    {"MAT_NEN", "RE_NEN.DAT", 5, {1, 3, 7, 10, 14, 17, 23, 26, 30, 31, 34}},
    {"MAT_CUSTOM", "RE_CUSTOM.DAT", 0, {}},
    {"MAT_DIN_1", "RE_DIN_1.DAT", 6, {33, 34}},
    {"MAT_SIA", "RE_SIA.DAT", 7, {33, 34}},
    {"MAT_EC[D]", "RE_EC[D].DAT", 8, {2, 3, 4, 5, 6, 7, 13, 14, 15, 19, 20, 21, 33, 34}},
};

struct TTable {
  TDesignCodeEntry entries[kDesignCodeCount];
  TTable() {
    for (int32_t id = 0; id < kDesignCodeCount; ++id) {
      TDesignCodeEntry& e = entries[id];
      e = TDesignCodeEntry{};
      e.MaterialLibrary.Set(kCodes[id].material);
      e.RebarLibrary.Set(kCodes[id].rebar);
      e.MaterialCodeNumber = kCodes[id].number;
      TCodeFlags f;
      for (int32_t bit : kCodes[id].bits) f.Set(bit);
      e.Flags = f.Bytes;
    }
  }
};

const TTable& Table() {
  static const TTable table;
  return table;
}

bool ValidId(int32_t id) { return id >= 0 && id < kDesignCodeCount; }

constexpr int32_t kLongNames[kDesignCodeCount] = {2334, 2335, 2336, 2338, 2340, 2341, 2342, 2343, 2337};
constexpr int32_t kShortNames[kDesignCodeCount] = {448, 449, 450, 452, 454, 455, 456, 457, 451};

}  // namespace

const TDesignCodeEntry& DesignCodeTable(int32_t codeId) {
  return Table().entries[ValidId(codeId) ? codeId : dcCustom];
}

TCodeFlags CodeFlags(int32_t codeId) {
  TCodeFlags f;
  f.Bytes = DesignCodeTable(codeId).Flags;
  return f;
}

int32_t MaterialCodeNumber(int32_t codeId) { return DesignCodeTable(codeId).MaterialCodeNumber; }

int32_t CodeIdOfNumber(int32_t number) {
  for (int32_t id = 0; id < kDesignCodeCount; ++id)
    if (Table().entries[id].MaterialCodeNumber == number) return id;
  return 0;
}

std::string CodeLongName(int32_t codeId) {
  return ProgramText(ValidId(codeId) ? kLongNames[codeId] : kLongNames[dcCustom]);
}

std::string CodeShortName(int32_t codeId) {
  return DocumentText(ValidId(codeId) ? kShortNames[codeId] : kShortNames[dcCustom]);
}

std::string GetCodeAbbrev(int32_t codeId) {
  std::string name = CodeLongName(codeId);
  const size_t open = name.find('(');
  if (open != std::string::npos) name.resize(open);
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

std::string CodeLongNameOfNumber(int32_t number, const std::string& fallback) {
  return number >= 1 && number <= 8 ? CodeLongName(CodeIdOfNumber(number)) : fallback;
}

std::string CodeShortNameOfNumber(int32_t number, const std::string& fallback) {
  return number >= 1 && number <= 8 ? CodeShortName(CodeIdOfNumber(number)) : fallback;
}

std::string MaterialLibraryPath(int32_t codeId) {
  return ProgramFolder() + DesignCodeTable(codeId).MaterialLibrary.Get() +
         std::string(LanguageEntry(DocumentLanguage).Document.Suffix);
}

std::string RebarLibraryPath(int32_t codeId) {
  return ProgramFolder() + DesignCodeTable(codeId).RebarLibrary.Get();
}

std::unique_ptr<TSwapFile> OpenLibraryFile(const std::string& path, int32_t recordSize,
                                           std::string* error) {
  auto store = std::make_unique<TSwapFile>();
  store->Create(recordSize);
  if (error) error->clear();
  const int64_t size = sys::FileSize(path);
  if (size <= 0) return store;
  if (size % recordSize != 0) {
    const std::string text = ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextLibraryRefused) + " " + path;
    if (error)
      *error = text;
    else
      ShowError(text);
    return store;
  }
  store->LoadFromFile(path);
  // A file that changed size while it was read is refused as well.
  if (store->Count() * recordSize != size) {
    store->Clear();
    const std::string text = ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextLibraryRefused) + " " + path;
    if (error)
      *error = text;
    else
      ShowError(text);
  }
  return store;
}

std::unique_ptr<TSwapFile> OpenMaterialLibrary(int32_t codeId, std::string* error) {
  return OpenLibraryFile(MaterialLibraryPath(codeId), 333, error);
}

std::unique_ptr<TSwapFile> OpenRebarLibrary(int32_t codeId, std::string* error) {
  return OpenLibraryFile(RebarLibraryPath(codeId), 76, error);
}

std::unique_ptr<TSwapFile> OpenMaterialLibraryByNumber(int32_t number, std::string* error) {
  return OpenMaterialLibrary(CodeIdOfNumber(number), error);
}
