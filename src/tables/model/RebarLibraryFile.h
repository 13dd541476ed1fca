// The rebar steel library of a design code as its table keeps it: a plain
// file of 76-byte records with no header. The file comes from outside: only
// whole records are taken, a tail that makes no whole record is reported
// (and written over only when the user agrees), and a name's length byte
// larger than its field is clamped. The file is replaced whole through a
// sibling renamed over it, so that a failed save leaves it as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/properties/MaterialRecords.h"

class TSwapFile;

using TBetonacelRec = TRebarSteelRec;
inline constexpr int32_t kRebarRecordSize = 76;
static_assert(sizeof(TBetonacelRec) == kRebarRecordSize);

inline constexpr int32_t kTextRebarTailOpened = 14475, kTextRebarTailSave = 14476, kTextRebarSaveFailed = 14477;
inline constexpr int32_t kTextRebarLibraryTitle = 2572;

struct TRebarLibraryRead {
  bool Missing = false;   // no file: an empty library
  int64_t TailBytes = 0;  // bytes past the last whole record, left out
  std::string Error;      // the system's words when the file cannot be read
};

// A new store of rebar records holding the whole records of the file at
// path. Empty, with Error set, when a file is there but cannot be read; a
// missing file is an empty library.
std::unique_ptr<TSwapFile> ReadRebarLibrary(const std::string& path, TRebarLibraryRead& info);

// Sorts the records by name, letter case aside, in the user's locale order;
// records of one name keep their order.
void SortRebarLibrary(TSwapFile& store);

// Replaces the file at path whole by the records of store. False, with the
// file as it was, no sibling left and the reason in error, when any step
// fails (also when the disk lacks the room for it).
bool WriteRebarLibrary(const std::string& path, const TSwapFile& store, std::string& error);

// The warning shown when a library with a tail was opened.
std::string RebarTailOpenedText(const std::string& path, int64_t tail);
// Asks before a library with a tail is saved without it: true to save.
bool ConfirmRebarSaveOverTail(const std::string& path, int64_t tail);
// The error box text of a save that failed.
std::string RebarSaveFailedText(const std::string& path, const std::string& reason);
