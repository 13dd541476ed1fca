/*
 * Translates between profile type list items, their codes and the blocks of table ids, and decides
 * whether the names of a library may be used. The number conversions are plain arithmetic on
 * blocks of 100 ids. The name checks read the library list, whose entries count from 1, and for a
 * new library the folder as well, and answer the first fault they meet.
 */
#include "tables/model/LibraryTableNames.h"

#include "platform/system/Strings.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "sections/SzelvenyFileList.h"

namespace {

bool LibNamesSame(const std::string& a, const std::string& b) { return SameText(a, b); }

}  // namespace

int16_t LibraryCodeOfItem(int32_t item) { return item >= 0 && item < 12 ? int16_t(100 + item) : int16_t(0); }

int32_t LibraryItemOfCode(int32_t code) {
  if (code >= 100 && code <= 111) return code - 100;
  return code == 0 ? 12 : -1;
}

// Integer division picks the block: 101 gives 1 + 99 = 100 and 1299 gives 12 + 99 = 111. Ids from
// 1300 on give 0.
int32_t LibraryCodeOfTableId(int32_t id) { return id < 1300 ? id / 100 + 99 : 0; }

int32_t FirstLibraryTableId(int32_t code) {
  // 100 gives 10000 - 9899 = 101, and 111 gives 11100 - 9899 = 1201.
  if (code >= 100 && code <= 111) return code * 100 - 9899;
  return code == 0 ? 1301 : 0;
}

int32_t NextLibraryTableId(int32_t code, int32_t lastId) {
  // With a lastId above 0 the code is ignored, so lastId must come from the same group.
  return lastId > 0 ? lastId + 1 : FirstLibraryTableId(code);
}

TSzelvLibHeader MakeLibraryHeader(const std::string& tableName, int32_t item) {
  TSzelvLibHeader h{};
  h.Title.Set(tableName);
  h.Family = LibraryCodeOfItem(item);
  h.ReadOnly = 0;
  return h;
}

bool IsLibraryFileStem(const std::string& stem) {
  if (stem.empty() || stem == "." || stem.find("..") != std::string::npos) return false;
  // The list keeps a file name of at most 50 bytes, extension included.
  if (stem.size() > kLibraryFileStemBytes) return false;
  // A leading dot would hide the library from the folder's listing.
  if (stem.front() == '.') return false;
  for (const char c : stem) {
    // Where char is signed, the bytes of accented letters are negative and would count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string NewLibraryFileName(const std::string& folder, const std::string& stem) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  return f + stem + ".sec";
}

std::string NewLibraryShownName(const std::string& folder, const std::string& stem) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  // For display only: where file names are case-sensitive, this need not name the file that
  // NewLibraryFileName gives.
  return f + sys::UpperCase(stem) + ".SEC";
}

bool LibraryFolderHolds(const std::string& folder, const std::string& stem) {
  const std::string name = stem + ".sec";
  // Going through the listing finds "Beam.SEC" for the stem "beam", which asking for the exact
  // name could miss.
  for (const sys::FolderEntry& e : sys::ListFolder(folder))
    if (LibNamesSame(e.name, name)) return true;
  return false;
}

TLibraryNameFault CheckNewLibraryNames(const TSzelvenyFileList& list, const std::string& stem,
                                       const std::string& tableName) {
  // An empty stem is reported only after the table name was compared, so an empty stem with a
  // listed table name gives TableNameListed.
  if (!stem.empty()) {
    if (!IsLibraryFileStem(stem)) return TLibraryNameFault::FileNameInvalid;
    const std::string name = stem + ".sec";
    for (int32_t i = 1; i <= list.Count(); ++i)
      if (LibNamesSame(list.GetName(i), name)) return TLibraryNameFault::FileNameListed;
    if (LibraryFolderHolds(list.Folder(), stem)) return TLibraryNameFault::FileNameTaken;
  }
  for (int32_t i = 1; i <= list.Count(); ++i)
    if (!tableName.empty() && LibNamesSame(list.GetTitle(i), tableName)) return TLibraryNameFault::TableNameListed;
  if (stem.empty()) return TLibraryNameFault::FileNameEmpty;
  if (tableName.empty()) return TLibraryNameFault::TableNameEmpty;
  return TLibraryNameFault::None;
}

TLibraryNameFault CheckRenamedLibrary(const TSzelvenyFileList& list, int32_t self, const std::string& oldTableName,
                                      const std::string& tableName) {
  // Skipping self lets a library change only the letter case of its own name.
  if (tableName != oldTableName)
    for (int32_t i = 1; i <= list.Count(); ++i)
      if (i != self && !tableName.empty() && LibNamesSame(list.GetTitle(i), tableName))
        return TLibraryNameFault::TableNameListed;
  return tableName.empty() ? TLibraryNameFault::TableNameEmpty : TLibraryNameFault::None;
}

int32_t FindLibraryByTableName(const TSzelvenyFileList& list, const std::string& tableName) {
  for (int32_t i = 1; i <= list.Count(); ++i)
    if (list.GetTitle(i) == tableName) return i;
  return 0;
}
