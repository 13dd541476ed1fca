// The program's start: whether another copy of the same user runs, and the
// start-up sequence over the command line that opens the named model,
// recovers the work of a copy that ended abnormally, or reopens the last
// model. Data logic only: what it needs of the windows comes through
// StartupShell and the file commands' ModelFileShell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/RecoveryFiles.h"

class TKorvDataBase;

// This copy's own recovery pair while the program runs, set as the session
// of the recovery files (also when no pair could be claimed: the start then
// says so): an orderly end deletes it, a crash or an end after an error-save
// leaves it for the next start.
struct TRecoveryScope {
  TRecoveryScope();
  ~TRecoveryScope();
  TRecoveryScope(const TRecoveryScope&) = delete;
  TRecoveryScope& operator=(const TRecoveryScope&) = delete;
  TRecoverySession Session;
};

// Set once at start: no other copy of this user held the instance lock.
extern bool IsFirstInstance;

// Takes the instance lock named name in the user's runtime folder and keeps
// it for the life of the process; true only when another running copy holds
// it. A lock that cannot be made counts as the first instance.
bool CheckOtherInstance(const std::string& name);
void ReleaseInstanceLock();

enum TStartupText : int32_t {
  kTextRecoveredTitle = 959,
  kTextRecoveredAbnormalEnd = 960,
  kTextRecoveredModel = 961,
  kTextRecoveryKeptAside = 12210,
};

struct TStartupShell {
  // This copy's own recovery pair (its files are never offered).
  TRecoverySession* Session = nullptr;
  // Reads an architectural model file into a cleared architectural model;
  // unset: the import fails.
  std::function<bool(const std::string& fileName)> ImportArchModel;
  // Shows the imported architectural model in every view, fitted.
  std::function<void()> ShowArchModel;
  // Views showing results apply their result case again.
  std::function<void()> RefreshResultViews;
};

extern TStartupShell StartupShell;

// The start-up sequence; args are the command-line parameters (without the
// program's name). Any failure ends in a new empty model; the caption is
// updated in every case.
void StartupSequence(const std::vector<std::string>& args);
