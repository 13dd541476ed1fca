// Replacing a file whole. The new content is written into a sibling of the
// file, created exclusively under a name of this process's own (shortened,
// with a hash, when the file's name is too long to take the tail), flushed to
// the disk, and only then renamed over the file (and the folder flushed), so
// that a crash, a full disk or an error at any moment leaves either the old
// file or the new one, whole. A symbolic link keeps pointing where it did:
// the file it leads to is replaced. The file keeps its permission bits.
//
//   sys::AtomicFile out;
//   if (!out.Open(path) || !out.Write(data, n) || !out.Commit()) report(out.ErrorText());
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sys {

class AtomicFile {
 public:
  AtomicFile();
  // Not committed: the sibling goes and the file stays as it was.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Prepares the replacement of path (made when it does not exist). False
  // when no sibling can be made (a missing folder, no right to write there),
  // when the user may not write the file, or when the path leads to a folder
  // or to anything but a regular file.
  bool Open(const std::string& path);
  // The replacement of a file derived from original (a backup copy, a result
  // file beside a model): a symbolic link standing at path is never followed
  // but replaced itself, and the file takes original's permission bits when
  // original exists.
  bool OpenDerived(const std::string& path, const std::string& original);
  // A work file written again and again in a folder of many (a calculator's
  // inputs and outputs): as OpenDerived without an original (a link at path
  // is replaced, never followed), then SkipFlush; the folder is searched for
  // what crashed saves left there only at this process's first work file in
  // it, not at every write.
  bool OpenWorkFile(const std::string& path);
  // Appends n bytes; false when they cannot all be written. After a failure
  // nothing more is written and Commit fails.
  bool Write(const void* data, int64_t n);
  // Overwrites n bytes written before, from offset on (a header whose value
  // is known only at the end); false as Write is.
  bool WriteAt(int64_t offset, const void* data, int64_t n);
  // Makes the bytes written the file's content. False, with the file as it
  // was and the sibling gone, when any step fails. A large file replaced is
  // let go on a thread of its own, so that the caller does not wait while
  // the system frees it.
  bool Commit();
  // For a work file that lives only as long as the run that reads it back:
  // the commit still replaces it whole, but neither the file nor its folder
  // is flushed to the disk first (a crash ends the run that needed it).
  void SkipFlush() { flush_ = false; }
  // For a large file written as a stream of blocks: each time step more
  // bytes are written, those so far are flushed to the disk on a thread of
  // the file's own while the writing goes on, so that Commit's flush waits
  // only for the last of them instead of for the whole file after the
  // writing. (The disk's own cache makes a flush cost what was written since
  // the last one: a step of megabytes keeps the flushes few.) A failed flush
  // fails the commit as its own would.
  void WriteBackAsWritten(int64_t step = int64_t(8) << 20) { writeBackStep_ = step > 0 ? step : 0; }
  // Gives up: the sibling goes, the file stays as it was.
  void Discard();

  bool Failed() const { return error_ != 0; }
  // The failure came before anything could be written (Open).
  bool CreateFailed() const { return createFailed_; }
  // The system's words for the failure, and its error number (0 none).
  std::string ErrorText() const;
  int Error() const { return error_; }
  // The file that is replaced: the path with its symbolic links followed.
  const std::string& Target() const { return target_; }

 private:
  bool Open(const std::string& path, bool followLinks, const std::string& original, bool workFile);
  void Fail(int error);
  // Waits for the flush under way on the flushing thread (and for the one
  // asked for, unless the file is given up) and ends it; a failure of its
  // flushes fails the file.
  void StopFlusher(bool givenUp);

  class Flusher;
  std::unique_ptr<Flusher> flusher_;
  int fd_ = -1;
  int error_ = 0;
  bool createFailed_ = false;
  bool flush_ = true;
  int64_t writeBackStep_ = 0;  // 0: no flushes while written
  int64_t written_ = 0;  // bytes appended by Write
  int64_t asked_ = 0;    // of them, those the flushing thread was last asked to flush
  std::string target_;
  std::string temp_;
};

// The outcome of writing a file whole.
struct FileWriteResult {
  bool ok = true;
  bool createFailed = false;  // the file could not even be begun
  std::string error;          // the system's words for the failure
  int code = 0;               // and its error number
};

// One AtomicFile commit of the whole content.
FileWriteResult WriteFileWhole(const std::string& path, const void* data, int64_t n);

// One AtomicFile::OpenDerived commit of the whole content.
FileWriteResult WriteDerivedFileWhole(const std::string& path, const std::string& original, const void* data,
                                      int64_t n);

// An empty file at path, derived from original as OpenDerived says, unless a
// regular file is there already; a symbolic link standing there is removed
// first, never followed. False, with the system's words, when none can be
// made.
bool EnsureDerivedFile(const std::string& path, const std::string& original, std::string* error = nullptr);

// Whether a whole-file commit of path could begin: its folder (links
// followed) exists and may be written, and the path leads to nothing or to
// a regular file that may be written. The system's words when not.
bool CanReplaceWhole(const std::string& path, std::string& reason);

// Removes the siblings that processes no longer running left in folder,
// whatever file they were to replace.
void RemoveDeadSiblingsIn(const std::string& folder);

// The file a path leads to when its symbolic links are followed (the path
// itself when it is no link; the link's target when that does not exist).
std::string FollowLinks(const std::string& path);

// Keeps the content of an existing file beside it under path + suffix (then
// suffix + "2", "3", ... when taken), as a second name of the same file when
// the file system allows, else as a copy. The name used; empty on failure.
std::string KeepFileBeside(const std::string& path, const std::string& suffix);

}  // namespace sys
