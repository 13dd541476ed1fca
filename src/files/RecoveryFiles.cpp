#include "files/RecoveryFiles.h"

#include <filesystem>
#include <system_error>

#include "foundation/settings/IniFile.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/system/SysFiles.h"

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

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string AutoSaveFileName() { return GetTempDir() + "AUTOSAVE.KRV"; }
std::string ErrorSaveFileName() { return GetTempDir() + "ERRORSAVE.KRV"; }

bool LoadAutoSave(TKorvDataBase& db) { return LoadRecovery(db, AutoSaveFileName()); }
bool LoadErrorSave(TKorvDataBase& db) { return LoadRecovery(db, ErrorSaveFileName()); }

void DeleteAutoSave() { sys::RemoveFile(AutoSaveFileName()); }
void DeleteErrorSave() { sys::RemoveFile(ErrorSaveFileName()); }

bool WriteAutoSave(TKorvDataBase& db) { return db.SaveRecovery(AutoSaveFileName()); }
bool WriteErrorSave(TKorvDataBase& db) { return db.SaveRecovery(ErrorSaveFileName()); }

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
