// The language text tables: every user-visible text is fetched by number from
// the program table (menus, dialogs, messages) or the document table
// (reports, printed tables and drawings). Both files lie beside the program
// and hold ten languages, each as an index block of 6-byte records and a data
// block of runs (a length byte and the text's bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/stores/IndexedFile.h"

class TPackedFile;

#pragma pack(push, 1)
// One record of an index block; record n belongs to text id n.
struct TextIndexRecord {
  int32_t first;   // 1-based first byte of the run in the data block
  uint16_t count;  // bytes of the run (length byte + text); 0: empty text
};
#pragma pack(pop)
static_assert(sizeof(TextIndexRecord) == 6);
static_assert(offsetof(TextIndexRecord, count) == 4);

// The blocks of one language in one table.
struct TTextBlocks {
  uint16_t IndexBlockId;
  uint16_t DataBlockId;
};

// A document language: its blocks in the document table and the font,
// character set (0 western, 238 central European, 204 Cyrillic) and file-name
// suffix of the documents written in it.
struct TDocumentLanguageRec {
  uint16_t IndexBlockId;
  uint16_t DataBlockId;
  std::string_view FontName;
  uint8_t FontCharset;
  std::string_view Suffix;
};

struct TLanguageBlocks {
  TTextBlocks Program;
  TDocumentLanguageRec Document;
};

constexpr int32_t kLanguageCount = 10;
extern const TLanguageBlocks LanguageBlockIds[kLanguageCount];

// Language index of the program texts, fixed by the build.
constexpr uint8_t ProgramLanguage = 1;
// Language index of the document texts: 1 until the settings are read.
extern uint8_t DocumentLanguage;

// The entry of a language index; an index outside 0..9 (a damaged setting)
// gives the default language 1.
const TLanguageBlocks& LanguageEntry(int32_t language);

// How a table holds its index: whole in memory (many lookups, the program's
// own tables) or read a page at a time (a short run that looks up a few
// texts, such as the joint calculator's program).
enum class TTextIndex { InMemory, Paged };

class TStringTable : public TWordIndexFile {
 public:
  // Longest run a text can have: its length byte and 255 bytes.
  static constexpr int32_t kMaxRun = 256;

  // Opens fileName read-only. A missing file or missing blocks give an empty
  // table; a file that exists but cannot be opened raises ESwapFileError.
  TStringTable(const std::string& fileName, uint16_t indexBlockId, uint16_t dataBlockId,
               TTextIndex index = TTextIndex::InMemory);
  ~TStringTable() override;

  // The text of id; empty for id <= 0, an id beyond the index, an empty or
  // damaged record.
  void GetText(int32_t id, std::string& text) const;
  std::string GetText(int32_t id) const {
    std::string text;
    GetText(id, text);
    return text;
  }

 private:
  // Freed before the base class frees the two block views, which read the
  // file through handles of their own.
  std::unique_ptr<TPackedFile> file_;
};

extern std::unique_ptr<TStringTable> ProgramTexts;
extern std::unique_ptr<TStringTable> DocumentTexts;

// Both tables from the program folder, in the program and document language.
// Raises EKorvError when a table cannot be opened.
void OpenTextTables();
// The program table alone (EKorvError when it cannot be opened): start-up
// opens it before the settings, whose messages it holds, and the document
// table once the settings have named the document language.
void OpenProgramTexts();
// A document table for the current DocumentLanguage replaces the open one;
// on failure (EKorvError) the old one stays.
void ReloadDocumentTexts(TTextIndex index = TTextIndex::InMemory);
void CloseTextTables();

// The message of EKorvError when a text table cannot be opened.
inline constexpr std::string_view kTextTableOpenError = "Hiba|Hiba a szövegfile megnyitása közben";
