// The model's file pair: the model file ".kvs" and the result file ".kve",
// open for reading while a model from disk is open, and in-memory packed
// files while the model is untitled. A save writes the whole model file
// afresh beside the old one, which it replaces only when complete; the
// result file of the model's own pair is changed in place, and drops its
// stale results before the new model file takes the old one's place. Results
// saved under another name are written whole once the model file is, so
// that nothing of the file saved over goes before the new one is complete.
// Files derived from the model file's name (result file, backup copy) lie
// beside the file a link leads to, take its permission bits, and are never
// read or written through a link of their own. A result file opens only with
// the model file it belongs to: one that is damaged, or marked as another
// model's (or another saved state's), is refused with a message and kept.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFileError.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"
#include "model/core/PendingOwners.h"
#include "foundation/text/KorvError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileLock.h"
#include "platform/system/SysFiles.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/MertKombListObj.h"
#include "foundation/settings/SystemErrorTexts.h"
#include "foundation/text/TextProcs.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultOwner.h"

namespace {

constexpr int32_t kResultPage = 32768;
constexpr int32_t kResultPages = 10;
// The result file written in place pages in larger pieces: its blocks are
// written and copied in runs of many megabytes.
constexpr int32_t kDirectPage = 1 << 20;
constexpr int32_t kDirectPages = 16;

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

void CreateEmptyFile(const std::string& name) {
  if (sys::FileSize(name) > 0) return;
  std::ofstream(name, std::ios::binary | std::ios::app);
}

// Why a whole-file commit of the pair could not even begin; empty when it can.
std::string PairNotWritableReason(const std::string& kvs, const std::string& kve) {
  std::string reason;
  if (!sys::CanReplaceWhole(kvs, reason)) return kvs + ": " + reason;
  // A link at the result file's name is replaced, not followed.
  if (!sys::IsSymbolicLink(kve) && !sys::CanReplaceWhole(kve, reason)) return kve + ": " + reason;
  return {};
}

// A link someone planted at the result file's name is replaced, so what it
// leads to does not count.
bool ResultFileWritable(const std::string& kve) {
  return sys::IsSymbolicLink(kve) || GetFileAccessState(kve) == kAccessWritable;
}

// Results saved under a name take the old result file's place only after
// the model file took its own, and the save stands from then on. Should the
// results fail, the old ones, which belong to the model file replaced, go,
// and the user is told.
void CommitResults(const std::string& kve, const std::string& kvs, const TPackedFile& results) {
  try {
    CommitDerivedFile(kve, kvs, results);
  } catch (const std::exception& e) {
    sys::RemoveFile(kve);
    ShowError(ProgramText(kTextErrorTitle) + "|" + e.what());
  }
}

std::unique_ptr<TPackedFile> OpenRead(const std::string& name, int32_t page, int32_t pages, bool derived = false) {
  auto f = std::make_unique<TPackedFile>();
  if (derived) f->NeverFollowLinks();
  f->CreateOpenRead(name, page, pages);
  return f;
}

// Why results cannot be the model's: the file is damaged, or it is marked as
// another's. A file without a mark (written before the mark existed) is
// taken, as it always was.
TResultRefusal CheckResults(const TPackedFile& model, const TPackedFile& results) {
  TResultRefusal r;
  if (const int64_t at = results.DamagedTailPosition(); at > 0) {
    r.Kind = rrDamaged;
    r.DamagedAt = at;
    return r;
  }
  TPairMark owner, mark;
  if (!HoldsResults(results) || !ReadPairMark(results, owner)) return r;
  if (!ReadPairMark(model, mark) || !(owner == mark)) r.Kind = rrForeign;
  return r;
}

const char* KeepSuffix(TResultRefusalKind kind) {
  return kind == rrDamaged ? TPackedFile::kDamagedSuffix : ".other";
}

// The name KeepFileBeside will take: the suffix, numbered when taken.
std::string KeptName(const std::string& path, const std::string& suffix) {
  for (int n = 1; n < 1000; ++n) {
    const std::string name = path + suffix + (n > 1 ? std::to_string(n) : std::string());
    if (!sys::FileExists(name) && !sys::IsSymbolicLink(name)) return name;
  }
  return path + suffix;
}

// A name read from a file may name a model file only when it could have
// been one: an absolute path to a ".kvs" file in a folder that exists,
// without control characters or steps up the tree.
bool PlausibleModelFileName(const std::string& name) {
  if (name.empty() || name.front() != '/' || LowerExtension(name) != ".kvs") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  if (name.find("/../") != std::string::npos || name.find("/./") != std::string::npos) return false;
  const size_t slash = name.find_last_of('/');
  return slash + 1 < name.size() && sys::FolderExists(name.substr(0, slash + 1));
}

}  // namespace

bool TKorvDataBase::HasModelFile() const {
  if (FromStream) return true;
  return modelFile_ && LowerExtension(modelFile_->GetFileName()) == ".kvs";
}

void TKorvDataBase::CloseFiles() {
  FreeResultSets();
  refusedResults_ = TResultRefusal();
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
  FreeFile(resultFile_);
}

void TKorvDataBase::NewFiles() {
  CloseFiles();
  modelFile_ = NewMemoryFile();
  resultFile_ = NewMemoryFile();
  ModelName = ProgramText(kTextUntitledModel);
  CreateResultSets();
}

bool TKorvDataBase::OpenPair(const std::string& name, bool createResultSets) {
  CloseFiles();
  std::string kvs, kve;
  ModelPairNames(name, kvs, kve);
  CreateEmptyFile(kvs);
  sys::EnsureDerivedFile(kve, kvs);
  bool ok = false;
  if (GetFileAccessState(kvs) != kAccessInUse && GetFileAccessState(kve) != kAccessInUse) {
    modelFile_ = OpenRead(kvs, kResultPage, kResultPages);
    resultFile_ = OpenRead(kve, kResultPage, kResultPages, true);
    RefuseForeignResults(kve);
    ok = true;
  }
  if (createResultSets) CreateResultSets();
  return ok;
}

void TKorvDataBase::RefuseForeignResults(const std::string& kve) {
  refusedResults_ = TResultRefusal();
  if (!modelFile_ || !resultFile_) return;
  TResultRefusal r = CheckResults(*modelFile_, *resultFile_);
  if (r.Kind == rrNone) return;
  r.File = kve;
  refusedResults_ = r;
  // Nothing of the refused file is shown or changed: an empty result file
  // stands in for it, and the file itself is let go.
  resultFile_ = NewMemoryFile();
}

void TKorvDataBase::ShowRefusedResults() const {
  const TResultRefusal& r = refusedResults_;
  if (r.Kind == rrNone) return;
  std::string text = ProgramText(kTextResultsRefusedTitle) + "|";
  if (r.Kind == rrDamaged)
    text += FormatTextArgs(ProgramText(kTextResultsDamaged), {r.File, std::to_string(r.DamagedAt - 1)});
  else
    text += FormatTextArgs(ProgramText(kTextResultsForeign), {r.File});
  text += "\r\n" + FormatTextArgs(ProgramText(kTextResultsKeptAside), {KeptName(r.File, KeepSuffix(r.Kind))});
  ShowWarning(text, 1);
}

bool TKorvDataBase::SetAsideRefusedResults(const std::string& kvs, const std::string& kve) {
  TResultRefusal r;
  {
    // Looked at afresh: the files may have changed since the model opened.
    const std::unique_ptr<TPackedFile> model = OpenRead(kvs, 4096, 2);
    const std::unique_ptr<TPackedFile> results = OpenRead(kve, 4096, 2, true);
    r = CheckResults(*model, *results);
  }
  if (r.Kind == rrNone) return true;
  std::string why;
  if (sys::KeepFileBeside(kve, KeepSuffix(r.Kind)).empty()) {
    why = FileErrorText(kve, errno);
  } else {
    const sys::FileWriteResult emptied = sys::WriteDerivedFileWhole(kve, kvs, nullptr, 0);
    if (emptied.ok) return true;
    why = FileErrorText(kve, emptied.code);
  }
  ShowError(ProgramText(kTextResultsRefusedTitle) + "|" + FormatTextArgs(ProgramText(kTextResultsNotSetAside), {why}));
  return false;
}

void TKorvDataBase::MarkResultsOwner() {
  TPairMark mark;
  if (!modelFile_ || !resultFile_ || resultFile_->ReadOnly() || !HoldsResults(*resultFile_)) return;
  if (ReadPairMark(*modelFile_, mark)) WritePairMark(*resultFile_, mark);
}

bool TKorvDataBase::OpenPairForWrite(const std::string& name, bool createResultSets, bool resultsInPlace) {
  CloseFiles();
  std::string kvs, kve;
  ModelPairNames(name, kvs, kve);
  if (resultsInPlace) sys::EnsureDerivedFile(kve, kvs);
  if (GetFileAccessState(kvs) != kAccessWritable || !ResultFileWritable(kve)) return false;
  // New results never go into a file that cannot be the model's: it is kept
  // beside and they start afresh.
  if (resultsInPlace && !SetAsideRefusedResults(kvs, kve)) return false;
  // The model file itself is only ever replaced whole (CommitModelImage);
  // the result file is changed in place, or made in memory to be written
  // whole after the model file.
  modelFile_ = OpenRead(kvs, kResultPage, kResultPages);
  if (resultsInPlace) {
    resultFile_ = std::make_unique<TPackedFile>();
    resultFile_->NeverFollowLinks();
    resultFile_->CreateOpenDirect(kve, kDirectPage, kDirectPages);
    // A file that opened read-only would take nothing it is given.
    if (resultFile_->ReadOnly()) {
      resultFile_.reset();
      modelFile_.reset();
      return false;
    }
  } else {
    resultFile_ = NewMemoryFile();
  }
  if (createResultSets) CreateResultSets();
  return true;
}

void TKorvDataBase::ReopenPrevious() {
  const bool hadFile = LastHadFile, wasStream = LastWasStream;
  const std::string fileName = LastFileName, streamName = LastStreamName;
  if (wasStream) {
    CloseFiles();
    FromStream = true;
    StreamName = streamName;
    modelFile_ = NewMemoryFile();
    modelFile_->LoadFromFile(streamName);
    // Beside the file a link leads to, of the stream's own version.
    std::string kve = sys::FollowLinks(streamName);
    SetExtension(kve, LowerExtension(streamName) == ".kvd" ? "kvr" : "kve");
    resultFile_ = NewMemoryFile();
    resultFile_->NeverFollowLinks();
    resultFile_->LoadFromFile(kve);
    CreateResultSets();
  } else if (hadFile) {
    if (!OpenPair(fileName, true)) NewFiles();
  } else {
    NewFiles();
  }
}

bool TKorvDataBase::ReopenForWrite() {
  if (OpenPairForWrite(GetFileName(), false)) {
    FreeResultSets();
    return true;
  }
  ReopenPrevious();
  ShowError(ProgramText(kTextPairNotWritable));
  return false;
}

void TKorvDataBase::ReopenCurrent() { OpenPair(GetFileName(), true); }

bool TKorvDataBase::BackupModelFile() {
  if (!HasModelFile()) return false;
  const std::string name = GetFileName();
  std::string backup = sys::FollowLinks(name);
  SetExtension(backup, "~kv");
  if (!sys::FileExists(name)) return false;
  if (!sys::IsSymbolicLink(backup) && GetFileAccessState(backup) != kAccessWritable) return false;
  // The backup, too, replaces the old one only when it is whole.
  try {
    TPackedFile copy;
    copy.Create();
    copy.LoadFromFile(name);
    CommitDerivedFile(backup, name, copy);
    return true;
  } catch (...) {
    return false;
  }
}

bool TKorvDataBase::Open(const std::string& fileName, bool readOnly) {
  return OpenModelFile(fileName, readOnly, false);
}

bool TKorvDataBase::OpenTables(const std::string& fileName) { return OpenModelFile(fileName, true, true); }

bool TKorvDataBase::OpenTablesToCopy(const std::string& fileName) { return OpenModelFile(fileName, true, true, false); }

bool TKorvDataBase::OpenModelFile(const std::string& fileName, bool readOnly, bool tablesOnly, bool designStores) {
  std::string name = fileName;
  std::unique_ptr<TPackedFile> upgradedModel, upgradedResult;
  int32_t oldMajor = 7, oldMinor = 0;
  // A refused file leaves the open model, its files and results untouched.
  // The model's own pair is let go first, so that its own handles do not
  // count as another opener's.
  std::string kvs, kve;
  ModelPairNames(name, kvs, kve);
  const bool ownPair = HasModelFile() && !FromStream && sys::SameFile(GetFileName(), kvs);
  if (ownPair) CloseFiles();
  // An empty file is no model. Taken for a new pair, it would be removed as
  // an empty pair of ours when the model is closed.
  if (sys::FileExists(kvs) && sys::FileSize(kvs) == 0) {
    ShowError(ProgramText(kTextNoHeader));
    OpenRefused = true;
    if (ownPair) ReopenPrevious();
    return false;
  }
  OpenRefused = !CheckModelFileVersion(name, upgradedModel, upgradedResult, oldMajor, oldMinor);
  if (OpenRefused) {
    if (ownPair) ReopenPrevious();
    return false;
  }
  if (!ownPair) CloseFiles();
  try {
    Clear();
    damagedFile_.clear();
    if (upgradedModel && upgradedResult) {
      CloseFiles();
      modelFile_ = std::move(upgradedModel);
      resultFile_ = std::move(upgradedResult);
      FromStream = true;
      StreamName = sys::ExpandFileName(name);
      // A file of this version tidied in memory carries the mark of its
      // results; older files were written before the mark existed.
      if (oldMajor == 7 && oldMinor == 0) RefuseForeignResults(kve);
      if (!tablesOnly) CreateResultSets();
    } else {
      FromStream = false;
      StreamName.clear();
      if (!OpenPair(name, !tablesOnly) || !modelFile_) throw std::runtime_error(name);
    }
    if (OnBeforeRead) OnBeforeRead(modelFile_.get(), resultFile_.get(), kWholeModelMask);
    // A damaged file is read as far as it is whole and is never written over;
    // so is one of this version that ends at a block boundary before its last
    // block. A converted image holds the blocks of its old version.
    const bool damaged = ModelFileCut();
    bool fixed = false;
    ReadSections(*modelFile_, resultFile_.get(), kWholeModelMask, fixed, true, tablesOnly, designStores);
    if (FromStream) {
      FileMajor = oldMajor;
      FileMinor = oldMinor;
    }
    ReadOnly = readOnly || damaged;
    PendingChanges = kAfterLoadChanges;
    if (FromStream) Changed({ckModified});
    // The loads' derived marks are part of the records a reader copies.
    if (tablesOnly) ProcessChanges({ckLoadData});
    else ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports, ckLoadData});
    if (OnAfterRead) OnAfterRead(modelFile_.get(), resultFile_.get(), kWholeModelMask);
    if (!FromStream) ClearChanges({ckModified});
    if (fixed || damaged) Changed({ckModified});
    if (damaged) {
      damagedFile_ = modelFile_->GetFileName();
      ShowWarning(ProgramText(kTextFileInUseTitle) + "|" + ProgramText(kTextDamagedModel), 1);
    }
    ShowRefusedResults();
    return true;
  } catch (...) {
    ShowExceptionMessage(kTextOpenFailed, ExceptionText(std::current_exception()));
    // What was read so far is no model: the user gets an empty one.
    Clear();
    return false;
  }
}

bool TKorvDataBase::ModelFileCut() const {
  if (!modelFile_) return false;
  return FromStream ? modelFile_->DamagedTailPosition() > 0 : ModelFileCutAt(*modelFile_) > 0;
}

bool TKorvDataBase::OpenSilently(const std::string& fileName) {
  SuspendCoordinateWindow(true);
  bool ok = false;
  try {
    ok = Open(fileName, true);
  } catch (...) {
    SuspendCoordinateWindow(false);
    throw;
  }
  SuspendCoordinateWindow(false);
  return ok;
}

void TKorvDataBase::CommitModelImage(TPackedFile& image, const std::string& fileName) {
  CommitFile(fileName, image);
}

bool TKorvDataBase::Save(const std::string& fileName, bool keepResults) {
  std::string kvs, kve;
  ModelPairNames(fileName, kvs, kve);
  // Nothing is let go before the save can begin: a model whose file cannot
  // be written keeps its files and its name, and the user learns why.
  const std::string notWritable = PairNotWritableReason(kvs, kve);
  if (!notWritable.empty()) {
    ShowError(ProgramText(kTextPairNotWritable) + "\r\n" + notWritable);
    return false;
  }
  // A refused result file of the pair is kept, and the results the model has
  // (none) take its place once the model file has taken its own.
  const TResultRefusal refused = refusedResults_.Kind != rrNone && refusedResults_.File == kve ? refusedResults_
                                                                                               : TResultRefusal();
  // The own pair's results stay in place; results saved under another name,
  // or none, replace the old result file only after the model file.
  const bool resultsInPlace =
      keepResults && HasModelFile() && !FromStream && kvs == GetFileName() && refused.Kind == rrNone;
  std::unique_ptr<TPackedFile> results;
  if (keepResults && resultFile_ && !resultsInPlace) {
    results = NewMemoryFile();
    results->Assign(*resultFile_);
  }
  // The mark of the model as it stands, kept while its results stay valid.
  TPairMark mark;
  const bool marked = HasModelFile() && modelFile_ && ReadPairMark(*modelFile_, mark);
  if (!OpenPairForWrite(kvs, true, resultsInPlace)) {
    ReopenPrevious();
    ShowError(ProgramText(kTextPairNotWritable));
    return false;
  }
  try {
    ReadOnly = false;
    if (results) resultFile_->Assign(*results);
    // Until the new model file is in place, the result file changes only in
    // its working copy: a save that fails removes none of its results.
    resultFile_->BeginUpdate();
    const bool stale = PendingChanges.Meets(kResultsStale);
    bool changed = false;
    // Stale results go in the same step, so the result file never claims to
    // match a model it does not match.
    PurgeStaleResults(*resultFile_, false, false, changed);
    ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports, ckLoadData});
    TPackedFile image;
    image.Create();
    // Saved over, the file is about as large as it was: the image takes its
    // room once instead of doubling into fresh memory as it fills.
    if (const int64_t was = sys::FileSize(kvs); was > 0) image.Reserve(std::min<int64_t>(was + was / 8, INT32_MAX));
    if (OnBeforeWrite) OnBeforeWrite(&image, resultFile_.get(), kWholeModelMask);
    CheckModel();
    PrepareSave();
    WriteSections(image, resultFile_.get(), kWholeModelMask, stale);
    if (OnAfterWrite) OnAfterWrite(&image, resultFile_.get(), kWholeModelMask);
    // A save that made results stale marks the pair anew: results made
    // before it are no longer taken with it.
    if (stale || !marked) mark = ImageMark(image);
    WritePairMark(image, mark);
    if (HoldsResults(*resultFile_)) WritePairMark(*resultFile_, mark);
    if (!damagedFile_.empty() && sys::SameFile(damagedFile_, kvs) &&
        sys::KeepFileBeside(kvs, TPackedFile::kDamagedSuffix).empty())
      throw EKorvError(kvs);
    sys::DropCachedPages(sys::FollowLinks(kvs));
    CommitModelImage(image, kvs);
    damagedFile_.clear();
    if (resultsInPlace) {
      CommitResultsInPlace(kve);
    } else {
      resultFile_->EndUpdate(false);
      if (refused.Kind != rrNone && sys::KeepFileBeside(kve, KeepSuffix(refused.Kind)).empty())
        ShowError(ProgramText(kTextResultsRefusedTitle) + "|" +
                  FormatTextArgs(ProgramText(kTextResultsNotSetAside), {FileErrorText(kve, errno)}));
      else
        CommitResults(kve, kvs, *resultFile_);
    }
    if (!OpenPair(kvs, true)) throw std::runtime_error(kvs);
    ClearChanges(kResultsStale);
    undo_->Clear();
    ClearChanges({ckModified});
    if (FromStream) {
      FromStream = false;
      StreamName.clear();
    }
    FromRecovery = false;
    return true;
  } catch (...) {
    ShowExceptionMessage(kTextOpenFailed, ExceptionText(std::current_exception()));
    // The old files are as they were: the result file's changes are given up
    // with the model file's; the model stays in memory to be saved elsewhere.
    if (resultFile_) resultFile_->Abandon();
    FreeFile(resultFile_);
    ReopenPrevious();
    return false;
  }
}

void TKorvDataBase::CommitResultsInPlace(const std::string& kve) {
  // The model file is saved from here on: results that cannot follow it are
  // said, and the result file keeps what it held.
  try {
    resultFile_->EndUpdate(true);
  } catch (const ESwapFileError& e) {
    resultFile_->Abandon();
    ShowError(ProgramText(kTextResultsNotSavedTitle) + "|" +
              FormatTextArgs(ProgramText(kTextResultsNotSaved), {FileErrorText(e.Path.empty() ? kve : e.Path, e.Error)}));
  }
}

bool TKorvDataBase::SaveAs(const std::string& fileName, int32_t targetVersion, bool copyResults) {
  std::string kvs, kve;
  ModelPairNames(fileName, kvs, kve);
  if (GetFileAccessState(kvs) != kAccessWritable || !ResultFileWritable(kve)) {
    ShowError(ProgramText(kTextPairNotWritable));
    return false;
  }
  try {
    ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    TPackedFile image, results;
    image.Create();
    results.Create();
    if (resultFile_ && copyResults) results.Assign(*resultFile_);
    bool changed = false;
    PurgeStaleResults(results, false, false, changed);
    if (OnBeforeWrite) OnBeforeWrite(&image, &results, kWholeModelMask);
    PrepareSave();
    WriteSections(image, &results, kWholeModelMask, true);
    if (OnAfterWrite) OnAfterWrite(&image, &results, kWholeModelMask);
    // A pair of its own.
    const TPairMark mark = ImageMark(image);
    WritePairMark(image, mark);
    if (HoldsResults(results)) WritePairMark(results, mark);
    // The model file first: what is saved over stays whole until the new
    // model file is; its results then give way to the new ones.
    CommitFile(kvs, image);
    CommitResults(kve, kvs, results);
  } catch (...) {
    ShowExceptionMessage(kTextSaveAsFailed, ExceptionText(std::current_exception()));
    return false;
  }
  DowngradeModelFile(kvs, targetVersion);
  return true;
}

// --- Recovery files and undo snapshots ---

void TKorvDataBase::WriteRecovery(TPackedFile& file) {
  TRecoveryRec r{};
  r.Pending = PendingChanges;
  r.FileName.Set(GetFileName());
  file.WriteBlock(kRecoveryBlock, &r, int32_t(sizeof r));
}

void TKorvDataBase::ReadRecovery(TPackedFile& file) {
  TRecoveryRec r;
  if (file.ReadBlock(kRecoveryBlock, &r, int32_t(sizeof r))) PendingChanges = r.Pending;
}

bool TKorvDataBase::SaveRecovery(const std::string& fileName) {
  if (GetFileAccessState(fileName) != kAccessWritable) return false;
  try {
    TPackedFile file;
    file.Create();
    ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
    TUndoStepRec step{};
    step.Mask = kRecoveryMask;
    step.Snapshot = &file;
    if (OnWriteViewState) OnWriteViewState(this, step, file);
    WriteSections(file, nullptr, kRecoveryMask, false);
    WriteRecovery(file);
    CommitFile(fileName, file);
    return true;
  } catch (...) {
    return false;
  }
}

bool TKorvDataBase::OpenRecovery(const std::string& fileName, std::string& modelName) {
  modelName.clear();
  CloseFiles();
  try {
    Clear();
    ReadOnly = false;
    TPackedFile file;
    file.CreateOpenRead(fileName, 0, 0);
    TUndoStepRec step{};
    step.Mask = kRecoveryMask;
    step.Snapshot = &file;
    bool fixed = false;
    ReadSections(file, nullptr, kRecoveryMask, fixed, true);
    TRecoveryRec r{};
    file.ReadBlock(kRecoveryBlock, &r, int32_t(sizeof r));
    PendingChanges = r.Pending;
    // The stored name only proposes where the recovered model would go.
    const std::string stored = r.FileName.Get();
    const bool plausible = PlausibleModelFileName(stored);
    const std::string base = plausible ? stored : ModelDir + ProgramText(kTextRecoveredSuffix) + ".kvs";
    modelName = MakeNumberedFileName(base, ProgramText(kTextRecoveredSuffix), ".kvs");
    Changed(kAfterLoadChanges);
    FromRecovery = true;
    if (OnReadViewState) OnReadViewState(this, step, file);
    Changed({ckModified});
    if (plausible) {
      if (!OpenPair(modelName, true)) throw std::runtime_error(modelName);
    } else {
      // Nothing is made on disk from a name that no model could have had.
      NewFiles();
      std::string name = NameAfterLastBackslash(modelName);
      StripExtension(name);
      ModelName = name;
    }
    return true;
  } catch (...) {
    NewFiles();
    return false;
  }
}

void TKorvDataBase::UndoStore(TDataBaseUndo*, TUndoStepRec& step) {
  if (!step.Snapshot) return;
  if (OnWriteViewState) OnWriteViewState(this, step, *step.Snapshot);
  WriteSections(*step.Snapshot, nullptr, step.Mask, false);
  WriteRecovery(*step.Snapshot);
}

void TKorvDataBase::UndoRestore(TDataBaseUndo*, TUndoStepRec& step) {
  if (!step.Snapshot) return;
  bool fixed = false;
  try {
    ReadSections(*step.Snapshot, nullptr, step.Mask, fixed, false);
    ReadRecovery(*step.Snapshot);
    Changed(kAfterLoadChanges | TDBChangeSet{ckSectionProperties, ckRequiredReinforcement, ckRequiredMessages,
                                                ckCrackWidths});
    ResetResultScales();
    if (OnReadViewState) OnReadViewState(this, step, *step.Snapshot);
  } catch (...) {
    // Some tables may hold the snapshot and others the present: the model
    // differs from its file whatever it held before, and the views redraw it.
    Changed(kAfterLoadChanges | TDBChangeSet{ckModified});
    throw;
  }
}

// --- Stale results ---

bool TKorvDataBase::PurgeStaleResults(TPackedFile& resultFile, bool commit, bool testOnly, bool& changed) {
  changed = false;
  bool found = false;
  const TDBChangeSet pending = PendingChanges;
  // Each step reports what it found (test only: would remove); test only
  // ends at the first step that finds something. The renumbering maps are
  // reset by every trim that runs: the results then follow the tables.
  auto step = [&](bool hit, bool removes = true) {
    if (!hit) return false;
    found = true;
    if (!testOnly && removes) changed = true;
    return testOnly;
  };
  try {
    if (pending.Has(ckCriticalList)) {
      const bool governing = resultFile.GetBlockSize(rblk::kNodeDisplacements) > 0;
      if (step(RemoveSpecialNonlinearCases(resultFile, testOnly)) || step(governing, false)) return true;
      if (!testOnly) {
        CriticalCombinations().Clear();
        Changed({ckGoverning});
      }
    }
    if (pending.Meets({ckAllResults, ckLinearResults, ckNonlinearResults})) {
      if (step(RemoveLinearStaticResults(resultFile, testOnly))) return true;
      if (pending.Meets({ckAllResults, ckNonlinearResults}) && step(RemoveNonlinearStaticResults(resultFile, 0, testOnly)))
        return true;
      if (step(LoadCases().TrimCaseResults(resultFile, true, testOnly))) return true;
    }
    if (pending.Has(ckMaterialResults) && step(RemoveFlaggedNonlinearCases(resultFile, testOnly))) return true;
    if (pending.Meets({ckAllResults, ckVibrationResults})) {
      const int32_t which = pending.Has(ckAllResults) ? 0 : -1;
      if (step(RemoveVibrationIResults(resultFile, which, testOnly))) return true;
      if (step(RemoveVibrationIIResults(resultFile, which, testOnly))) return true;
    }
    if (pending.Has(ckAllResults) && step(RemoveBucklingResults(resultFile, 0, testOnly))) return true;
    if (step(PurgeCodeCombinationResults(resultFile, testOnly))) return true;
    if (pending.Meets({ckAllResults, ckCombinationResults})) {
      if (!testOnly) Changed({ckEnvelopes, ckGoverning, ckSteelDesign});
      bool removed = false;
      const bool hit = Combinations().TrimCombinationResults(
          resultFile, true, removed, testOnly,
          [this](int32_t text, int32_t on) { ProgressText(on ? ProgramText(text) : std::string(), on != 0); });
      if (step(hit, removed)) return true;
    }
    if (step(LoadCases().ClearStaleSeismicReferences(resultFile, testOnly))) return true;
  } catch (const EResultFileDamaged& e) {
    // Results that contradict each other are stale whatever changed; the
    // model itself is not touched.
    if (testOnly) return true;
    throw EKorvError(ProgramText(kTextFileInUseTitle) + "|" + e.what());
  }
  // Results trimmed, renumbered or superposed anew may keep their blocks'
  // lengths: the extremes kept beside the surface forces go with the change.
  if (changed && !testOnly) DropKeptSurfaceExtremes(resultFile);
  if (commit && !testOnly) {
    ClearChanges(kResultsStale);
    undo_->Clear();
  }
  if (found && !testOnly) ResetResultScales();
  return found;
}

bool TKorvDataBase::PurgeCodeCombinationResults(TPackedFile& resultFile, bool testOnly) {
  if (!designCode_) return false;
  uint64_t state = 0;
  std::memcpy(&state, PendingChanges.Bits, sizeof state);
  bool found = false;
  uint8_t params[rblk::kParamBytes];
  for (int32_t k = resultFile.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes); k >= 1; --k) {
    if (!resultFile.ReadBlockPart(rblk::kNonlinearParams, (k - 1) * rblk::kParamBytes + 1, rblk::kParamBytes, params))
      continue;
    int32_t id;
    std::memcpy(&id, &params[rblk::kParamCaseId], 4);
    if (!designCode_->IsCriticalCombinationId(id) || !designCode_->CriticalResultsOutdated(params, state)) continue;
    found = true;
    if (testOnly) return true;
    RemoveNonlinearStaticResults(resultFile, k, false);
  }
  return found;
}
