// The section libraries of a folder: first the program's standard libraries
// in their fixed order, then every other usable library file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "sections/SzelvenyRec.h"

constexpr int32_t kStandardLibraryCount = 53;
// File name stems of the standard libraries, k = 1..53 at index k - 1; the
// blank one names no library.
extern const char* const kStandardLibraryStems[kStandardLibraryCount];
// Titles: program text kLibraryTitleText + k, document text kLibraryDocTitleText + k.
constexpr int32_t kLibraryTitleText = 161;
constexpr int32_t kLibraryDocTitleText = 679;

#pragma pack(push, 1)
struct TSzelvFileRec {
  ShortString<50> FileName;
  ShortString<40> SecondTitle;
  TSzelvLibHeader Header;
};
#pragma pack(pop)
static_assert(sizeof(TSzelvFileRec) == 137);

class TSzelvenyFileList : public TSwapFile {
 public:
  TSzelvenyFileList() = default;
  // folder: a trailing '/' is added when missing; the case of the path is
  // kept, as the file system tells names apart by case.
  void Create(const std::string& folder, int32_t minSections);
  void Scan(int32_t minSections);

  std::string GetFileName(int32_t i) const;
  std::string GetName(int32_t i) const;
  std::string GetTitle(int32_t i) const;
  // The caption shown for entry i: a standard library's document title,
  // another file's table name.
  std::string GetCaption(int32_t i) const;
  bool GetHeader(int32_t i, TSzelvLibHeader& header) const;
  void SetEntryHeader(int32_t i, const TSzelvLibHeader& header);
  // Deletes entry i's file from the disk, then the entry; false, with the
  // entry kept and the system's reason, when the file cannot be deleted.
  bool DeleteLibrary(int32_t i, std::string* reason = nullptr);
  // A new library file at path, written at once with the header and no
  // sections, then its entry; the number of the first entry with the
  // header's table name. 0, with the list unchanged and the reason, when the
  // folder holds something of that name in any letter case (which is never
  // written over) or the file cannot be written.
  int32_t AddLibrary(const std::string& path, const TSzelvLibHeader& header, std::string* reason = nullptr);
  void SortByTitle();
  // Appends (file name, 100·(d + 1) + running count of its family d).
  void FillFamilyList(std::vector<std::pair<std::string, int32_t>>& list) const;

  const std::string& Folder() const { return folder_; }

 private:
  bool GetEntry(int32_t i, TSzelvFileRec& rec) const;
  bool HasFileName(const std::string& name) const;

  std::string folder_;
};
