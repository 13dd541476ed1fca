// The model's file pair: the model file ".kvs" and the result file ".kve",
// open for reading while a model from disk is open, and in-memory packed
// files while the model is untitled.
#include <algorithm>
#include <cctype>

#include "foundation/stores/FileProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysFiles.h"

namespace {

std::unique_ptr<TPackedFile> NewMemoryFile() {
  auto f = std::make_unique<TPackedFile>();
  f->Create();
  return f;
}

std::string LowerExtension(const std::string& name) {
  const std::string base = NameAfterLastBackslash(name);
  const size_t dot = base.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// Frees the file, and removes it from disk when it holds nothing: an empty
// pair left by an untitled or aborted model does not stay behind. What the
// disk holds decides, not what the store could read of it.
void FreeFile(std::unique_ptr<TPackedFile>& file) {
  if (!file) return;
  const std::string name = file->GetFileName();
  const bool empty = file->Count() == 0;
  file.reset();
  if (empty && !name.empty() && sys::FileSize(name) == 0) sys::RemoveFile(name);
}

}  // namespace

bool TKorvDataBase::HasModelFile() const {
  if (FromStream) return true;
  return modelFile_ && LowerExtension(modelFile_->GetFileName()) == ".kvs";
}

void TKorvDataBase::CloseFiles() {
  FreeResultSets();
  if (modelFile_) {
    LastHadFile = HasModelFile();
    LastFileName = GetFileName();
    LastWasStream = FromStream;
    LastStreamName = StreamName;
    if (FromStream) {
      modelFile_.reset();
      resultFile_.reset();
    } else {
      FreeFile(modelFile_);
      FreeFile(resultFile_);
    }
  } else {
    LastHadFile = false;
    LastFileName.clear();
    LastWasStream = false;
    LastStreamName.clear();
  }
  modelFile_.reset();
  resultFile_.reset();
}

void TKorvDataBase::NewFiles() {
  CloseFiles();
  modelFile_ = NewMemoryFile();
  resultFile_ = NewMemoryFile();
  ModelName = ProgramText(kTextUntitledModel);
  CreateResultSets();
}
