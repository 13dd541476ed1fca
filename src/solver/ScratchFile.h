// Scratch files of reals: a headerless run of 8-byte doubles, value k
// (0-based) at byte 8k. The equation solver keeps matrices that do not fit in
// memory in such files, column after column at their profile addresses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/SharedFile.h"

namespace solver {

class TScratchFile {
 public:
  TScratchFile() = default;
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // Creates (or cuts to length 0) the named file; removeOnClose deletes it
  // again when it is closed or this object goes away.
  bool Create(const std::string& path, bool removeOnClose);
  // A new file of a unique name in the temporary folder, removed on close.
  bool CreateTemporary();
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return file_.Path(); }

  int64_t position = 0;  // in doubles

 private:
  friend void ReadReals(TScratchFile&, double*, int64_t);
  friend void WriteReals(TScratchFile&, const double*, int64_t);
  sys::SharedFile file_;
  bool removeOnClose_ = false;
};

// Positions the file at value k (byte 8k).
void SeekReal(TScratchFile& f, int64_t k);
// Writes n doubles at the position and moves past them; raises EInOutError
// when the disk does not take them, so a full disk never passes as a result.
void WriteReals(TScratchFile& f, const double* buffer, int64_t n);
// Reads n doubles; values that lie beyond the end of the file read as 0.
void ReadReals(TScratchFile& f, double* buffer, int64_t n);

}  // namespace solver
