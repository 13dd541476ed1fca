// What the model database asks of the model-file commands before it reads a
// file, and after it wrote a copy in an older version. The commands fill the
// hooks in; until then the check below refuses what cannot be read and
// accepts a file of the current version, and no copy is converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TPackedFile;

// Accepted or refused (with its own message). A file of an older version
// comes back upgraded as in-memory model and result files, with the version
// it had; a current file comes back without files.
using TCheckModelFileVersionProc = bool (*)(std::string& fileName, std::unique_ptr<TPackedFile>& model,
                                            std::unique_ptr<TPackedFile>& result, int32_t& oldMajor,
                                            int32_t& oldMinor);
extern TCheckModelFileVersionProc CheckModelFileVersionProc;
bool CheckModelFileVersion(std::string& fileName, std::unique_ptr<TPackedFile>& model,
                           std::unique_ptr<TPackedFile>& result, int32_t& oldMajor, int32_t& oldMinor);

// Converts a written pair down to the version of the code (major x 1000 +
// minor x 100 + release).
using TDowngradeModelFileProc = void (*)(const std::string& fileName, int32_t targetVersion);
extern TDowngradeModelFileProc DowngradeModelFileProc;
void DowngradeModelFile(const std::string& fileName, int32_t targetVersion);

// Where a model file is cut short, 1-based: its first damaged block head,
// or, in a file of this version, one past its end when the block every save
// of the whole model writes last is missing (the file ends at a block
// boundary before it). 0 when whole. Files of older versions lack later
// blocks by right and are judged by their blocks alone; so is a file of the
// header alone, an empty pair's.
int64_t ModelFileCutAt(const TPackedFile& file);

// The pair of a model file name: the name with ".kvs" and with ".kve". The
// result file lies beside the model file a link leads to.
void ModelPairNames(const std::string& fileName, std::string& model, std::string& result);

// The image as the whole new content of the file, through the file layer:
// it takes the old file's place only when complete. Raises EKorvError with
// the system's words when it cannot; the old file is then as it was.
void CommitFile(const std::string& path, const TPackedFile& image);
// The same for a file derived from the model file model (its backup copy, its
// result file): a link standing at path is replaced, never written through,
// and the file takes the model file's permission bits.
void CommitDerivedFile(const std::string& path, const std::string& model, const TPackedFile& image);
