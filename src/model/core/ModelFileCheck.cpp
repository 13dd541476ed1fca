#include "model/core/ModelFileCheck.h"

#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/SystemErrorTexts.h"
#include "foundation/text/KorvError.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"

TCheckModelFileVersionProc CheckModelFileVersionProc = nullptr;
TDowngradeModelFileProc DowngradeModelFileProc = nullptr;

namespace {

// Files no larger than this hold nothing to check.
constexpr int64_t kEmptyPairSize = 26;
// The last of the view stores, the last block of the tables a save of the
// whole model writes (even when empty); what follows it is kept blocks and
// marks that older saves did not write.
constexpr uint16_t kClosingBlock = 615;

std::string Message(int32_t title, int32_t text) { return ProgramText(title) + "|" + ProgramText(text); }

// A file of the pair that holds a block head claiming more than it has.
bool SmallFileCut(const std::string& name, bool derived) {
  if (sys::FileSize(name) <= 0) return false;
  TPackedFile file;
  if (derived) file.NeverFollowLinks();
  file.CreateOpenRead(name, 4096, 2);
  return file.DamagedTailPosition() > 0;
}

}  // namespace

void ModelPairNames(const std::string& fileName, std::string& model, std::string& result) {
  model = sys::ExpandFileName(fileName);
  SetExtension(model, "kvs");
  result = sys::FollowLinks(model);
  SetExtension(result, "kve");
}

bool CheckModelFileVersion(std::string& fileName, std::unique_ptr<TPackedFile>& model,
                           std::unique_ptr<TPackedFile>& result, int32_t& oldMajor, int32_t& oldMinor) {
  if (CheckModelFileVersionProc) return CheckModelFileVersionProc(fileName, model, result, oldMajor, oldMinor);
  model.reset();
  result.reset();
  oldMajor = 7;
  oldMinor = 0;
  std::string kvs, kve;
  ModelPairNames(fileName, kvs, kve);
  if (sys::FileSize(kvs) <= kEmptyPairSize && sys::FileSize(kve) <= kEmptyPairSize) {
    // An empty or header-only pair; one cut inside its header is neither.
    if (!SmallFileCut(kvs, false) && !SmallFileCut(kve, true)) return true;
    ShowError(ProgramText(kTextNoHeader));
    return false;
  }
  if (GetFileAccessState(kvs) == kAccessInUse || GetFileAccessState(kve) == kAccessInUse) {
    ShowError(Message(kTextFileInUseTitle, kTextFileInUse));
    return false;
  }
  // Paged: only the head of the file is read.
  TPackedFile file;
  file.CreateOpenRead(kvs, 4096, 2);
  TModelFileHeader header;
  if (!file.ReadBlock(kHeaderBlock, &header, int32_t(sizeof header))) {
    ShowError(ProgramText(kTextNoHeader));
    return false;
  }
  if (header.Major > 7 || (header.Major == 7 && header.Minor > 0)) {
    ShowError(ProgramText(kTextNewerVersion));
    return false;
  }
  if (!IsCurrentVersion(header)) {
    // Older files are read through the converter of the model-file commands.
    ShowError(ProgramText(kTextNoHeader));
    return false;
  }
  return true;
}

void DowngradeModelFile(const std::string& fileName, int32_t targetVersion) {
  if (DowngradeModelFileProc) DowngradeModelFileProc(fileName, targetVersion);
}

int64_t ModelFileCutAt(const TPackedFile& file) {
  if (const int64_t at = file.DamagedTailPosition(); at > 0) return at;
  TModelFileHeader header;
  if (!file.ReadBlock(kHeaderBlock, &header, int32_t(sizeof header)) || !IsCurrentVersion(header)) return 0;
  // A header alone is the file of an empty pair.
  if (file.ContentBytes() <= kEmptyPairSize) return 0;
  int64_t length = 0;
  return file.FindBlock(kClosingBlock, length) > 0 ? 0 : file.ContentBytes() + 1;
}

namespace {

// The image's bytes, read from its pages when it is not in memory.
template <class Write>
sys::FileWriteResult WriteImage(const TPackedFile& image, Write write) {
  if (image.InMemory()) return write(image.PageMemory(), image.Count());
  std::vector<uint8_t> bytes(static_cast<size_t>(image.Count()));
  if (!bytes.empty()) image.GetRange(1, image.Count(), bytes.data());
  return write(bytes.data(), int64_t(bytes.size()));
}

}  // namespace

void CommitFile(const std::string& path, const TPackedFile& image) {
  const sys::FileWriteResult written =
      WriteImage(image, [&](const void* data, int64_t n) { return sys::WriteFileWhole(path, data, n); });
  if (!written.ok) throw EKorvError(FileErrorText(path, written.code));
}

void CommitDerivedFile(const std::string& path, const std::string& model, const TPackedFile& image) {
  const sys::FileWriteResult written = WriteImage(
      image, [&](const void* data, int64_t n) { return sys::WriteDerivedFileWhole(path, model, data, n); });
  if (!written.ok) throw EKorvError(FileErrorText(path, written.code));
}
