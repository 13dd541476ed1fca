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
// runs. The folder is one of the user's own that the next start finds again
// and no other user can take first (RecoveryFolder).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/FileLock.h"

class TKorvDataBase;

enum TRecoveryText : int32_t {
  kTextRecoveryNotKept = 12640,
  kTextRecoveryNotWritten = 12641,
};

// Where the pairs of the sessions lie: the user's state folder, else the
// runtime folder, else the user's own temporary folder; empty when none of
// them can be had, and recovery cannot be kept for a later start.
std::string RecoveryFolder();

// This copy's own pair and the lock that marks it live.
class TRecoverySession {
 public:
  TRecoverySession() = default;
  ~TRecoverySession();
  TRecoverySession(const TRecoverySession&) = delete;
  TRecoverySession& operator=(const TRecoverySession&) = delete;

  // Claims a pair of this copy's own in folder (RecoveryFolder when empty,
  // else a folder of this process's own); false when no lock file can be
  // made there. Siblings that copies no longer running left in the folder
  // while they wrote a recovery file are removed.
  bool Open(const std::string& folder = std::string());
  // Deletes this copy's pair and its lock file; after KeepForNextStart only
  // lets the lock go, and the pair waits for the next start.
  void Close();
  // The program ends after an error-save: its pair must outlive the end.
  void KeepForNextStart() { keep_ = true; }
  bool IsOpen() const { return lock_.Held(); }
  // The pair lies where the next start will look for it.
  bool Kept() const { return IsOpen() && kept_; }
  const std::string& Id() const { return id_; }
  std::string AutoSaveFileName() const;
  std::string ErrorSaveFileName() const;

 private:
  std::string folder_;
  std::string id_;
  sys::FileLock lock_;
  bool kept_ = false;
  bool keep_ = false;
};

// The session whose pair the procedures below name; without one, the pair
// is named after the process number and has no lock (never offered).
void SetRecoverySession(TRecoverySession* session);

// Says once (text 12640) when the session set cannot keep its pair for the
// next start (it could claim none, or none in a folder of the user's own).
void WarnIfRecoveryNotKept();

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
// An autosave that cannot be written is told once for the session (text
// 12641); an error-save that was written keeps the session's pair for the
// next start.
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

// The pairs in folder (RecoveryFolder when empty) whose lock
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
