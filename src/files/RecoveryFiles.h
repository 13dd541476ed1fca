// The recovery files and the administrator's backup copy. The autosave file
// is written while the model has changes the timer caught, the error-save
// file when an unexpected exception ends the program. The recovery format
// itself belongs to the model database.
//
// Each running copy of the program has a pair of its own, named after its
// session, and a lock file that it holds while it runs. The system drops the
// lock when the copy ends in any way, so a pair whose lock is free was left
// by a copy that crashed or was killed: only such a pair is offered at the
// next start, and a copy never loads or deletes the pair of one that still
// runs. The folder is the user's private temporary folder (0700).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system/FileLock.h"

class TKorvDataBase;

// This copy's own pair and the lock that marks it live.
class TRecoverySession {
 public:
  TRecoverySession() = default;
  ~TRecoverySession();
  TRecoverySession(const TRecoverySession&) = delete;
  TRecoverySession& operator=(const TRecoverySession&) = delete;

  // Claims a pair of this copy's own in folder (the private temporary
  // folder when empty); false when no lock file can be made there.
  bool Open(const std::string& folder = std::string());
  // Deletes this copy's pair and its lock file.
  void Close();
  bool IsOpen() const { return lock_.Held(); }
  const std::string& Id() const { return id_; }
  std::string AutoSaveFileName() const;
  std::string ErrorSaveFileName() const;

 private:
  std::string folder_;
  std::string id_;
  sys::FileLock lock_;
};

// The session whose pair the procedures below name; without one, the pair
// is named after the process number and has no lock (never offered).
void SetRecoverySession(TRecoverySession* session);

std::string AutoSaveFileName();
std::string ErrorSaveFileName();

// Loads this copy's own file as the current model when it holds anything,
// then deletes it whatever happened.
bool LoadAutoSave(TKorvDataBase& db);
bool LoadErrorSave(TKorvDataBase& db);
// No error when the file is absent.
void DeleteAutoSave();
void DeleteErrorSave();
// The model stays bound to its own file pair and stays modified. A link
// standing at the recovery file's name is removed, never written through.
bool WriteAutoSave(TKorvDataBase& db);
bool WriteErrorSave(TKorvDataBase& db);

// A pair left by a copy that no longer runs; its lock is held by this copy
// until the pair has been dealt with (or the object goes).
struct TOrphanedRecovery {
  std::string Id;
  std::string AutoSave;   // the file's name, whether or not it exists
  std::string ErrorSave;
  double Newest = 0;      // last write of the newer file
  std::unique_ptr<sys::FileLock> Lock;
};

// The pairs in folder (the private temporary folder when empty) whose lock
// no running copy holds and that hold a file, newest first; lock files left
// without any file are removed on the way.
std::vector<TOrphanedRecovery> ClaimOrphanedRecoveries(const std::string& folder = std::string());

struct TRecoveryOutcome {
  bool Loaded = false;
  std::string LoadedFrom;
  // Files that failed to load, renamed aside and kept for the user.
  std::vector<std::string> KeptAside;
};

// Loads the error-save file of the pair, else its autosave file, into db.
// Afterwards the pair is gone: files that loaded or were empty are deleted,
// a file that failed to load is renamed aside and kept, and the lock file is
// removed. A failed load leaves db cleared.
TRecoveryOutcome RecoverOrphan(TKorvDataBase& db, TOrphanedRecovery& orphan);

// Saves the model into the backup folder of the settings under the file part
// of fileName (the model's own name when empty). The database ends up bound
// to the copy: the save commands call this before saving to the model's own
// file. No folder set, or one that cannot be made: nothing, silently.
void SaveBackupCopy(TKorvDataBase& db, const std::string& fileName, bool withResults);
