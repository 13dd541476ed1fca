// An open file with the access and share modes of the desktop platform the
// program was designed on: an opener says what it does (read, write) and what
// it lets others do. Two openers whose wishes clash cannot both hold the file.
// The rules are kept with advisory open-file-description locks, so they hold
// between stores of one process as well as between processes of this program.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

enum class FileAccess : uint8_t { Read, Write, ReadWrite };

enum class FileShare : uint8_t {
  DenyNone,       // others may read and write
  DenyWrite,      // others may read but not write
  DenyReadWrite,  // others may do nothing
};

enum class FileCreate : uint8_t {
  OpenExisting,   // fail when the file does not exist
  OpenOrCreate,   // create an empty file when it does not exist
  CreateAlways,   // create, or cut an existing file to length 0
};

class SharedFile {
 public:
  SharedFile() = default;
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;

  // False when the file cannot be opened or another opener's share mode
  // (or ours) forbids it. Only a regular file opens: a pipe, a device or a
  // folder at the path is refused without waiting for a writer. Without
  // followLinks a symbolic link at the path is refused too (files derived
  // from a model's name are never reached through someone's link).
  bool Open(const std::string& path, FileAccess access, FileShare share,
            FileCreate create = FileCreate::OpenExisting, bool followLinks = true);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Positional reads and writes; the number of bytes moved, -1 on error.
  int64_t ReadAt(void* buffer, int64_t n, int64_t offset) const;
  int64_t WriteAt(const void* buffer, int64_t n, int64_t offset);
  bool Truncate(int64_t size);
  int64_t Size() const;
  bool Sync();

  const std::string& Path() const { return path_; }
  // The system's error number of the last Open that failed (0 when the
  // clash was another opener's share mode).
  int LastError() const { return lastError_; }

 private:
  int fd_ = -1;
  int lastError_ = 0;
  std::string path_;
};

}  // namespace sys
