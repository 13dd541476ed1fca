// One cross-section library file: the stores of a section list in the blocks
// of a packed file, with a 45-byte header holding the library's title.
#pragma once

#include <memory>
#include <string>

#include "foundation/stores/PackedFile.h"
#include "sections/SzelvenyList.h"

// Block ids of a library file besides those of its section list.
constexpr uint16_t kLibraryHeaderBlock = 3;
constexpr uint16_t kLibraryOldSectionsBlock = 4;
constexpr int32_t kOldSectionRecordSize = 225;

class TSzelvenyDBFile : public TSzelvenyList {
 public:
  TSzelvenyDBFile() = default;
  // Frees the file first, then the list; nothing is saved.
  ~TSzelvenyDBFile() override;

  // Exactly one of these, once. A missing file (Open) or a damaged one (all
  // three) raises ESwapFileError(sweOpen) and leaves the file as it was.
  void Open(const std::string& fileName);  // read in place, for browsing
  void CreateNew(const std::string& fileName, const TSzelvLibHeader& header);
  void OpenForEdit(const std::string& fileName);  // upgrades the old format

  void Save();
  void SetHeader(const TSzelvLibHeader& header);
  const TSzelvLibHeader& Header() const { return header_; }
  void SortByName();

  // Whether a library file holds whole blocks of whole records whose
  // indices stay inside their stores. A missing file counts as sound.
  static bool IsSoundLibraryFile(const std::string& fileName);

 private:
  void ReadHeader();
  void UpgradeOldFormat();

  std::unique_ptr<TPackedFile> file_;
  TSzelvLibHeader header_{};
};
