#include "solver/ScratchFile.h"

#include <cstring>

#include "platform/system/SysFiles.h"
#include "solver/IOFile.h"

namespace solver {

TScratchFile::~TScratchFile() { Close(); }

bool TScratchFile::Create(const std::string& path, bool removeOnClose) {
  Close();
  if (!file_.Open(path, sys::FileAccess::ReadWrite, sys::FileShare::DenyWrite,
                  sys::FileCreate::CreateAlways))
    return false;
  removeOnClose_ = removeOnClose;
  position = 0;
  return true;
}

bool TScratchFile::CreateTemporary() {
  std::string name = sys::CreateUniqueTempFile(sys::TempFolder(), "KSW");
  if (name.empty()) return false;
  if (Create(name, true)) return true;
  sys::RemoveFile(name);
  return false;
}

void TScratchFile::Close() {
  if (!file_.IsOpen()) return;
  std::string path = file_.Path();
  file_.Close();
  if (removeOnClose_) sys::RemoveFile(path);
  removeOnClose_ = false;
}

void SeekReal(TScratchFile& f, int64_t k) { f.position = k; }

void WriteReals(TScratchFile& f, const double* buffer, int64_t n) {
  int64_t bytes = 8 * n;
  if (bytes > 0 && f.file_.WriteAt(buffer, bytes, 8 * f.position) != bytes)
    throw EInOutError(ioDiskWrite, "Disk write error in " + f.Path());
  f.position += n;
}

void ReadReals(TScratchFile& f, double* buffer, int64_t n) {
  int64_t bytes = 8 * n;
  if (bytes > 0) {
    int64_t got = f.file_.ReadAt(buffer, bytes, 8 * f.position);
    if (got < 0) throw EInOutError(ioDiskRead, "Disk read error in " + f.Path());
    if (got < bytes) std::memset(reinterpret_cast<char*>(buffer) + got, 0, size_t(bytes - got));
  }
  f.position += n;
}

}  // namespace solver
