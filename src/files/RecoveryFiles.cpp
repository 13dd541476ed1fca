#include "files/RecoveryFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

// A recovery file cut short or not written by SaveRecovery would load as an
// empty or partial model and count as recovered; it is refused before the
// open model is given up.
bool WholeRecoveryFile(const std::string& name) {
  try {
    TPackedFile file;
    file.CreateOpenRead(name, 0, 0);
    return file.DamagedTailPosition() == 0 &&
           file.GetBlockSize(kRecoveryBlock) == int32_t(sizeof(TRecoveryRec));
  } catch (...) {
    return false;
  }
}

bool LoadRecovery(TKorvDataBase& db, const std::string& name) {
  bool loaded = false;
  if (GetFileSizeByName(name) > 0 && WholeRecoveryFile(name)) {
    try {
      std::string proposedName;  // only the start-up dialog would show it
      loaded = db.OpenRecovery(name, proposedName);
    } catch (...) {
      loaded = false;
    }
  }
  sys::RemoveFile(name);
  return loaded;
}

bool WriteRecovery(TKorvDataBase& db, const std::string& name) {
  // A link planted at the name would have the model written where it leads.
  if (sys::IsSymbolicLink(name)) sys::RemoveFile(name);
  return db.SaveRecovery(name);
}

constexpr const char* kLockPrefix = "KORVAN-";
constexpr const char* kLockSuffix = ".LCK";

std::string LockName(const std::string& folder, const std::string& id) {
  return folder + kLockPrefix + id + kLockSuffix;
}
std::string AutoSaveName(const std::string& folder, const std::string& id) {
  return folder + "AUTOSAVE-" + id + ".KRV";
}
std::string ErrorSaveName(const std::string& folder, const std::string& id) {
  return folder + "ERRORSAVE-" + id + ".KRV";
}

std::string FolderOrTemp(const std::string& folder) {
  if (folder.empty()) {
    const std::string kept = RecoveryFolder();
    return kept.empty() ? GetTempDir() : kept;
  }
  return folder.back() == '/' ? folder : folder + '/';
}

TRecoverySession* CurrentSession = nullptr;
bool NotKeptTold = false;
bool NotWrittenTold = false;

// A name beside the file that nothing holds yet: NAME-DAMAGED.KRV, then
// NAME-DAMAGED-2.KRV, ...
bool RenameAside(const std::string& name, std::string& aside) {
  std::string base = name;
  StripExtension(base);
  for (int n = 1; n < 1000; ++n) {
    aside = base + "-DAMAGED" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".KRV";
    std::string reason;
    if (sys::RenameNoReplace(name, aside, reason)) return true;
    if (!sys::FileExists(aside) && !sys::FolderExists(aside) && !sys::IsSymbolicLink(aside)) return false;
  }
  return false;
}

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string RecoveryFolder() {
  const std::string state = sys::StateFolder();
  if (!state.empty()) return state;
  // The runtime folder is shared with other programs: a folder of ours in it.
  const std::string runtime = sys::RuntimeFolder();
  if (runtime != sys::TempFolder()) {
    const std::string own = runtime + "korvan/";
    if (sys::MakePrivateFolder(own)) return own;
  }
  // The temporary folder counts only when it is the same one at every start.
  return sys::OwnTempFolder();
}

TRecoverySession::~TRecoverySession() { Close(); }

bool TRecoverySession::Open(const std::string& folder) {
  Close();
  folder_ = FolderOrTemp(folder);
  kept_ = !folder.empty() || !RecoveryFolder().empty();
  keep_ = false;
  sys::RemoveDeadSiblingsIn(folder_);
  const std::string pid = std::to_string(sys::ProcessId());
  // The number of a copy that died long ago may come round again: its pair
  // is not ours, so the new session takes the next free name.
  for (int n = 1; n < 1000; ++n) {
    id_ = n == 1 ? pid : pid + "-" + std::to_string(n);
    if (sys::FileExists(AutoSaveFileName()) || sys::FileExists(ErrorSaveFileName())) continue;
    if (lock_.CreateNew(LockName(folder_, id_))) return true;
  }
  id_.clear();
  return false;
}

void TRecoverySession::Close() {
  if (!lock_.Held()) return;
  if (keep_) {
    // A free lock beside the pair: the next start offers it.
    lock_.Release();
    return;
  }
  sys::RemoveFile(ErrorSaveFileName());
  sys::RemoveFile(AutoSaveFileName());
  lock_.ReleaseAndRemove();
}

std::string TRecoverySession::AutoSaveFileName() const { return AutoSaveName(folder_, id_); }
std::string TRecoverySession::ErrorSaveFileName() const { return ErrorSaveName(folder_, id_); }

void SetRecoverySession(TRecoverySession* session) {
  CurrentSession = session;
  NotKeptTold = false;
  NotWrittenTold = false;
}

void WarnIfRecoveryNotKept() {
  if (NotKeptTold || !CurrentSession || CurrentSession->Kept()) return;
  NotKeptTold = true;
  ShowWarning(ProgramText(kTextRecoveryNotKept), 0);
}

std::string AutoSaveFileName() {
  if (CurrentSession && CurrentSession->IsOpen()) return CurrentSession->AutoSaveFileName();
  return AutoSaveName(GetTempDir(), std::to_string(sys::ProcessId()));
}
std::string ErrorSaveFileName() {
  if (CurrentSession && CurrentSession->IsOpen()) return CurrentSession->ErrorSaveFileName();
  return ErrorSaveName(GetTempDir(), std::to_string(sys::ProcessId()));
}

bool LoadAutoSave(TKorvDataBase& db) { return LoadRecovery(db, AutoSaveFileName()); }
bool LoadErrorSave(TKorvDataBase& db) { return LoadRecovery(db, ErrorSaveFileName()); }

void DeleteAutoSave() { sys::RemoveFile(AutoSaveFileName()); }
void DeleteErrorSave() { sys::RemoveFile(ErrorSaveFileName()); }

bool WriteAutoSave(TKorvDataBase& db) {
  const bool written = WriteRecovery(db, AutoSaveFileName());
  if (!written && !NotWrittenTold) {
    NotWrittenTold = true;
    ShowWarning(ProgramText(kTextRecoveryNotWritten), 0);
  }
  return written;
}

bool WriteErrorSave(TKorvDataBase& db) {
  const bool written = WriteRecovery(db, ErrorSaveFileName());
  // The program ends next: what was just written is for the next start.
  if (written && CurrentSession && CurrentSession->IsOpen()) CurrentSession->KeepForNextStart();
  return written;
}

std::vector<TOrphanedRecovery> ClaimOrphanedRecoveries(const std::string& folder) {
  const std::string dir = FolderOrTemp(folder);
  const std::string prefix = kLockPrefix, suffix = kLockSuffix;
  std::vector<TOrphanedRecovery> found;
  for (const sys::FolderEntry& e : sys::ListFolder(dir)) {
    const std::string& n = e.name;
    if (n.size() <= prefix.size() + suffix.size() || n.compare(0, prefix.size(), prefix) != 0 ||
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    TOrphanedRecovery o;
    o.Id = n.substr(prefix.size(), n.size() - prefix.size() - suffix.size());
    if (CurrentSession && CurrentSession->IsOpen() && o.Id == CurrentSession->Id()) continue;
    o.Lock = std::make_unique<sys::FileLock>();
    // Held: its copy runs (or another copy is recovering it just now).
    if (!o.Lock->Take(dir + n, false)) continue;
    o.AutoSave = AutoSaveName(dir, o.Id);
    o.ErrorSave = ErrorSaveName(dir, o.Id);
    bool any = false;
    for (const std::string& f : {o.AutoSave, o.ErrorSave}) {
      double t = 0;
      if (!sys::FileExists(f) || !sys::FileModifiedTime(f, t)) continue;
      any = true;
      if (t > o.Newest) o.Newest = t;
    }
    if (!any) {
      o.Lock->ReleaseAndRemove();
      continue;
    }
    found.push_back(std::move(o));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const TOrphanedRecovery& a, const TOrphanedRecovery& b) { return a.Newest > b.Newest; });
  return found;
}

TRecoveryOutcome RecoverOrphan(TKorvDataBase& db, TOrphanedRecovery& orphan) {
  TRecoveryOutcome outcome;
  // The error-save file first: it is the newer of the two when both exist.
  for (const std::string& name : {orphan.ErrorSave, orphan.AutoSave}) {
    if (sys::IsSymbolicLink(name)) {
      sys::RemoveFile(name);
      continue;
    }
    if (!sys::FileExists(name)) continue;
    if (outcome.Loaded || GetFileSizeByName(name) <= 0) {
      sys::RemoveFile(name);
      continue;
    }
    bool loaded = false;
    if (WholeRecoveryFile(name)) {
      try {
        std::string proposedName;
        loaded = db.OpenRecovery(name, proposedName);
      } catch (...) {
        loaded = false;
      }
    }
    if (loaded) {
      outcome.Loaded = true;
      outcome.LoadedFrom = name;
      sys::RemoveFile(name);
      continue;
    }
    // What failed to load may still hold the only copy of the user's work.
    std::string aside;
    outcome.KeptAside.push_back(RenameAside(name, aside) ? aside : name);
  }
  if (orphan.Lock) orphan.Lock->ReleaseAndRemove();
  return outcome;
}

void SaveBackupCopy(TKorvDataBase& db, const std::string& fileName, bool withResults) {
  std::string folder = ProgramSettings ? ProgramSettings->GetAdministratorBackup() : std::string();
  if (folder.empty()) return;
  if (!sys::FolderExists(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!sys::FolderExists(folder)) return;
  }
  if (!IsPathDelimiter(folder.back())) folder += '/';
  const std::string target =
      folder + NameAfterLastBackslash(fileName.empty() ? db.GetFileName() : fileName);
  db.Save(target, withResults);
}
