#include "foundation/settings/StringTable.h"

#include <algorithm>

#include "foundation/text/KorvError.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/SystemErrorTexts.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFileError.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr const char* kProgramTableName = "WPRGTEXT.TXT";
constexpr const char* kDocumentTableName = "WDOKTEXT.TXT";

// The container is read through one page; the data view through five, so
// texts used together, which lie near each other, are read once.
constexpr int32_t kPageBytes = 16384;
constexpr int32_t kDataPages = 5;

// Pages of a paged index: the texts of one purpose lie together.
constexpr int32_t kIndexPages = 2;

std::unique_ptr<TStringTable> OpenTable(const char* name, const TTextBlocks& blocks,
                                        TTextIndex index = TTextIndex::InMemory) {
  try {
    return std::make_unique<TStringTable>(ProgramFolder() + name, blocks.IndexBlockId,
                                          blocks.DataBlockId, index);
  } catch (const std::exception&) {
    throw EKorvError(std::string(kTextTableOpenError));
  }
}

TTextBlocks DocumentBlocks() {
  const TDocumentLanguageRec& doc = LanguageEntry(DocumentLanguage).Document;
  return {doc.IndexBlockId, doc.DataBlockId};
}

}  // namespace

const TLanguageBlocks LanguageBlockIds[kLanguageCount] = {
    {{202, 203}, {102, 103, "Arial", 0, ".ENG"}},
    {{200, 201}, {100, 101, "Arial", 238, ".HU"}},
    {{206, 207}, {106, 107, "Arial", 0, ".DE"}},
    {{204, 205}, {104, 105, "Arial", 238, ".RO"}},
    {{208, 209}, {108, 109, "Arial", 0, ".ESP"}},
    {{210, 211}, {110, 111, "Arial", 0, ".ITA"}},
    {{212, 213}, {112, 113, "Arial", 204, ".RUS"}},
    {{214, 215}, {114, 115, "Arial", 0, ".POR"}},
    {{216, 217}, {116, 117, "Arial", 0, ".SER"}},
    {{218, 219}, {118, 119, "Arial", 0, ".DUT"}},
};

uint8_t DocumentLanguage = 1;

std::unique_ptr<TStringTable> ProgramTexts;
std::unique_ptr<TStringTable> DocumentTexts;

const TLanguageBlocks& LanguageEntry(int32_t language) {
  return LanguageBlockIds[language >= 0 && language < kLanguageCount ? language : 1];
}

TStringTable::TStringTable(const std::string& fileName, uint16_t indexBlockId,
                           uint16_t dataBlockId, TTextIndex index) {
  auto file = std::make_unique<TPackedFile>();
  file->CreateOpenRead(fileName, kPageBytes, 1);
  // The container reads an unopenable file as empty; a table that exists
  // but cannot be read is an error, not a table without texts.
  if (!file->FileOpen() && sys::FileExists(fileName)) throw ESwapFileError(sweOpen);
  // Index records in memory (or through pages), data bytes through the
  // pages of the view.
  const bool paged = index == TTextIndex::Paged;
  CreateOnBlocks(*file, indexBlockId, int32_t(sizeof(TextIndexRecord)), paged ? kPageBytes : 0,
                 paged ? kIndexPages : 0, dataBlockId, 1, kPageBytes, kDataPages, 0, 0);
  file_ = std::move(file);
}

TStringTable::~TStringTable() = default;

void TStringTable::GetText(int32_t id, std::string& text) const {
  text.clear();
  if (id <= 0) return;
  int64_t first, count;
  GetEntry(id, first, count);  // empty beyond the index and for runs outside the data
  if (count == 0) return;
  uint8_t buffer[kMaxRun];
  buffer[0] = 0;
  // A well-formed run is at most 256 bytes; of a longer one only what fits
  // the buffer is read.
  const int64_t n = std::min<int64_t>(count, kMaxRun);
  if (!data_->GetRange(first, n, buffer)) return;
  // The length byte may announce more than the run holds: only the run's
  // own bytes are taken.
  const size_t length = std::min<size_t>(buffer[0], size_t(n - 1));
  text.assign(reinterpret_cast<const char*>(buffer + 1), length);
}

void OpenTextTables() {
  OpenProgramTexts();
  DocumentTexts = OpenTable(kDocumentTableName, DocumentBlocks());
}

void OpenProgramTexts() {
  ProgramTexts = OpenTable(kProgramTableName, LanguageEntry(ProgramLanguage).Program);
  // The stores' failures say what happened and where in the user's words.
  SwapErrorWords = SwapErrorMessage;
}

void ReloadDocumentTexts(TTextIndex index) {
  std::unique_ptr<TStringTable> table = OpenTable(kDocumentTableName, DocumentBlocks(), index);
  DocumentTexts = std::move(table);
}

void CloseTextTables() {
  SwapErrorWords = nullptr;
  ProgramTexts.reset();
  DocumentTexts.reset();
}
