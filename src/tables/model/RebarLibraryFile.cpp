/*
 * Moves a rebar library between its file and a record store. Reading takes the whole file into
 * memory, cuts it into records and appends them to a new store; writing gathers the store into one
 * block and replaces the file with it. Failures come back as text for the caller to show. Writing
 * keeps the store's order, so a caller that wants the file in name order must call
 * SortRebarLibrary first.
 */
#include "tables/model/RebarLibraryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Strings.h"
#include "platform/system/SysFiles.h"

namespace {

// The folder of a path, with its '/'; the current folder for a bare name.
std::string RebarFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string RebarFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A store is returned on every path, so an empty result alone does not tell a failed read from an
// empty library: the caller must look at info.Error and info.Missing.
std::unique_ptr<TSwapFile> ReadRebarLibrary(const std::string& path, TRebarLibraryRead& info) {
  info = TRebarLibraryRead{};
  auto made = std::make_unique<TSwapFile>();
  TSwapFile& store = *made;
  store.Create(kRebarRecordSize);
  if (!sys::FileExists(path)) {
    // A folder or a pipe in its place is no library to edit and save over.
    if (sys::FolderExists(path) || sys::FileSize(path) >= 0) {
      info.Error = std::strerror(sys::FolderExists(path) ? EISDIR : EINVAL);
      return made;
    }
    info.Missing = true;
    return made;
  }
  int error = 0;
  std::FILE* f = sys::OpenFileForReading(path, error);
  if (!f) {
    info.Error = std::strerror(error);
    return made;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // A zero from fread means either the end or an error. The stream must be asked before it is
  // closed, and after an error the bytes already read are not used.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    info.Error = std::strerror(EIO);
    return made;
  }
  const size_t count = bytes.size() / size_t(kRebarRecordSize);
  // A file of 200 bytes gives 2 records and a tail of 48 bytes.
  info.TailBytes = int64_t(bytes.size() - count * size_t(kRebarRecordSize));
  store.Reserve(int64_t(count));
  for (size_t i = 0; i < count; ++i) {
    TBetonacelRec r;
    std::memcpy(&r, bytes.data() + i * size_t(kRebarRecordSize), sizeof r);
    // The rest of the program reads the name by its length byte.
    r.Name.Set(r.Name.Get());
    store.Append(&r);
  }
  return made;
}

void SortRebarLibrary(TSwapFile& store) {
  const int64_t count = store.Count();
  std::vector<TBetonacelRec> records(size_t(std::max<int64_t>(count, 0)));
  for (int64_t i = 0; i < count; ++i) store.Get(i + 1, &records[size_t(i)]);
  std::vector<std::string> names(records.size());
  for (size_t i = 0; i < records.size(); ++i) names[i] = records[i].Name.Get();
  // Row indexes are sorted instead of the records. The records stay in their own vector, so
  // writing rows back from 1 upwards cannot overwrite one that is still needed.
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&names](size_t a, size_t b) { return AnsiCompareText(names[a], names[b]) < 0; });
  for (size_t i = 0; i < order.size(); ++i) store.Put(int64_t(i) + 1, &records[order[i]]);
}

bool WriteRebarLibrary(const std::string& path, const TSwapFile& store, std::string& error) {
  error.clear();
  const int64_t count = store.Count();
  std::vector<uint8_t> bytes(size_t(std::max<int64_t>(count, 0)) * size_t(kRebarRecordSize));
  // An empty store skips the range read and goes on to write an empty file.
  if (count > 0 && !store.GetRange(1, count, bytes.data())) {
    error = std::strerror(EIO);
    return false;
  }
  // The folder is asked because the file itself may not exist yet. A negative answer does not stop
  // the save; the write then reports its own failure.
  const int64_t room = sys::FreeDiskBytes(RebarFolderOf(path));
  if (room >= 0 && room < int64_t(bytes.size())) {
    error = std::strerror(ENOSPC);
    return false;
  }
  const sys::FileWriteResult r = sys::WriteFileWhole(path, bytes.data(), int64_t(bytes.size()));
  // A failed write without a reason gets the general I/O text, so the error box has something to
  // say.
  if (!r.ok) error = r.error.empty() ? std::strerror(EIO) : r.error;
  return r.ok;
}

std::string RebarTailOpenedText(const std::string& path, int64_t tail) {
  return ProgramText(kTextRebarLibraryTitle) + "|" +
         FormatTextArgs(ProgramText(kTextRebarTailOpened), {RebarFileName(path), std::to_string(tail)});
}

bool ConfirmRebarSaveOverTail(const std::string& path, int64_t tail) {
  if (tail <= 0) return true;
  return AskQuestion(ProgramText(kTextRebarLibraryTitle) + "|" +
                     FormatTextArgs(ProgramText(kTextRebarTailSave), {RebarFileName(path), std::to_string(tail)}));
}

std::string RebarSaveFailedText(const std::string& path, const std::string& reason) {
  return ProgramText(kTextRebarLibraryTitle) + "|" +
         FormatTextArgs(ProgramText(kTextRebarSaveFailed), {RebarFileName(path), reason});
}
