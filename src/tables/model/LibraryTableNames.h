// The section library tables of the table browser apart from any window:
// their ids by profile type, the header a new or renamed library gets, and
// the checks of a library's file name and table name against the libraries
// of the folder, so that a library is never made over a file that is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sections/SzelvenyRec.h"

class TSzelvenyFileList;

// The profile types the dialogs offer, in list order: items 0..11 stand for
// codes 100..111, item 12 for code 0.
constexpr int32_t kLibraryProfileTypeCount = 13;
// Their texts (also the captions of the profile type nodes): this + item.
constexpr int32_t kLibraryProfileTypeText = 3278;
constexpr int32_t kLibraryTableNameLength = 40;
constexpr size_t kLibraryFileStemBytes = 46;

// Code of a list item; item 12 and any item outside the list give 0.
int16_t LibraryCodeOfItem(int32_t item);
// List item of a code: code - 100, 12 for 0, -1 for no profile type.
int32_t LibraryItemOfCode(int32_t code);
// The profile type code of the group that holds a library table id.
int32_t LibraryCodeOfTableId(int32_t id);
// The first id of the group of a code: code x 100 - 9899 for 100..111, 1301
// for 0; 0 for no profile type.
int32_t FirstLibraryTableId(int32_t code);
// The id a new table of the group gets after lastId (0: the group is empty).
int32_t NextLibraryTableId(int32_t code, int32_t lastId);

// The header of an editable library: the name cut to 40 bytes (never inside
// a character), the item's code, lock word 0.
TSzelvLibHeader MakeLibraryHeader(const std::string& tableName, int32_t item);

// What is wrong with a library's names; the first fault found.
enum class TLibraryNameFault : uint8_t {
  None,
  FileNameEmpty,
  FileNameInvalid,  // a folder separator, "..", a control character, a leading '.'
  FileNameListed,   // a listed library has that file name (any letter case)
  FileNameTaken,    // another file of the folder has that name (any letter case)
  TableNameListed,  // a listed library has that table name (any letter case)
  TableNameEmpty,
};

// Whether a typed name can be the name of a file in the library folder
// (without folder and extension, at most 46 bytes).
bool IsLibraryFileStem(const std::string& stem);
// The file a new library of that name gets: folder + stem + ".sec".
std::string NewLibraryFileName(const std::string& folder, const std::string& stem);
// The name shown in the message about a duplicate: folder + stem in upper
// case + ".SEC".
std::string NewLibraryShownName(const std::string& folder, const std::string& stem);
// Whether the folder holds anything named stem + ".sec" in any letter case.
bool LibraryFolderHolds(const std::string& folder, const std::string& stem);

// A new library: file name, then table name, then both given.
TLibraryNameFault CheckNewLibraryNames(const TSzelvenyFileList& list, const std::string& stem,
                                       const std::string& tableName);
// Library self of the list given a new table name: compared with the other
// libraries only when it differs from the one it had.
TLibraryNameFault CheckRenamedLibrary(const TSzelvenyFileList& list, int32_t self, const std::string& oldTableName,
                                      const std::string& tableName);
// The listed library whose table name is tableName (exactly); 0 for none.
int32_t FindLibraryByTableName(const TSzelvenyFileList& list, const std::string& tableName);
