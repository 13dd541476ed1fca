/*
 * Decides which model the program opens with, and detects a second copy by a lock held for the
 * process. StartupSequence runs RunSequence, which tries the command line, then recovery, then the
 * last file, and stops at the first that applies. ModelFileShell.DataBase and the hooks in the two
 * shell objects must be set before it runs, because steps whose hook or database is unset are
 * skipped.
 */
#include "ui/main/StartUp.h"

#include <cctype>
#include <memory>

#include "files/ModelCommands.h"
#include "files/RecoveryFiles.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/FileLock.h"
#include "platform/system/SysFiles.h"

bool IsFirstInstance = true;
TStartupShell StartupShell;

namespace {

std::unique_ptr<sys::FileLock> InstanceLock;

std::string LowerExtensionOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: /jobs.old/tower has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string WithExtensionOf(const std::string& name, const std::string& ext) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

// Calling an empty std::function throws, so an unset hook is skipped.
void Run(const std::function<void()>& f) {
  if (f) f();
}

// The recovery step: pairs left by copies that no longer run, newest first,
// until one loads. Pairs not reached stay for a later start.
bool RecoverEarlierWork() {
  TKorvDataBase* db = ModelFileShell.DataBase;
  if (!db) return false;
  std::vector<std::string> keptAside;
  bool loaded = false;
  for (TOrphanedRecovery& orphan : ClaimOrphanedRecoveries()) {
    const TRecoveryOutcome outcome = RecoverOrphan(*db, orphan);
    keptAside.insert(keptAside.end(), outcome.KeptAside.begin(), outcome.KeptAside.end());
    if (outcome.Loaded) {
      loaded = true;
      break;
    }
    // A failed load leaves the model cleared: a new empty one replaces it.
    NewModelCommand();
  }
  if (!keptAside.empty()) {
    std::string list;
    for (const std::string& name : keptAside) list += "\r\n" + name;
    ShowWarning(FormatTextArgs(ProgramText(kTextRecoveryKeptAside), {list}), 0);
  }
  if (loaded) {
    ShowWarning(ProgramText(kTextRecoveredTitle) + "|" + ProgramText(kTextRecoveredAbnormalEnd) + "\n\r" +
                    FormatTextArgs(ProgramText(kTextRecoveredModel), {db->GetFileName()}),
                0);
    Run(ModelFileShell.StartGeometryTask);
    Run(StartupShell.RefreshResultViews);
  }
  return loaded;
}

void RunSequence(const std::vector<std::string>& args) {
  bool handled = false;
  if (!args.empty()) {
    std::string name = sys::ExpandFileName(args[0]);
    // Extensions are compared in lower case, so tower.KVE becomes tower.kvs and takes the model
    // branch below.
    if (LowerExtensionOf(name) == ".kve") name = WithExtensionOf(name, ".kvs");
    if (LowerExtensionOf(name) == ".kvs") {
      if (sys::FileExists(name)) {
        LoadModelFile(name, true);
      } else if (TKorvDataBase* db = ModelFileShell.DataBase) {
        db->Open(name, false);
      }
      // Only this copy's own pair: what crashed copies left stays for the
      // next start without a model named.
      DeleteErrorSave();
      DeleteAutoSave();
      // After a model, the second parameter may name an .ach file to import. Since handled is
      // already true, a failed import does not lead on to recovery.
      name = args.size() > 1 ? sys::ExpandFileName(args[1]) : std::string();
      handled = true;
    }
    if (LowerExtensionOf(name) == ".ach" && sys::FileExists(name) && StartupShell.ImportArchModel &&
        StartupShell.ImportArchModel(name)) {
      Run(StartupShell.ShowArchModel);
      handled = true;
    }
  }
  if (handled) return;
  if (IsFirstInstance && RecoverEarlierWork()) return;
  if (ProgramSettings && ProgramSettings->GetOpenLastFileAtStartup()) {
    const std::string last = ProgramSettings->GetRecentFile(1);
    if (!last.empty()) LoadModelFile(last, true);
  }
}

}  // namespace

bool CheckOtherInstance(const std::string& name) {
  InstanceLock = std::make_unique<sys::FileLock>();
  const std::string path = sys::RuntimeFolder() + name + ".lock";
  // A successful take leaves the lock in InstanceLock, so it outlives the call. After a failed
  // one, a missing or symbolic-link path answers false without the probe.
  if (InstanceLock->Take(path, true)) return false;
  // Held by another copy, or no lock at all: only the first means "another".
  sys::FileLock probe;
  const bool exists = sys::FileExists(path) && !sys::IsSymbolicLink(path);
  InstanceLock.reset();
  return exists && !probe.Take(path, false);
}

void ReleaseInstanceLock() { InstanceLock.reset(); }

TRecoveryScope::TRecoveryScope() {
  Session.Open();
  // The pointer refers to the member itself, which is why the scope cannot be copied.
  SetRecoverySession(&Session);
}

// The destructor body runs before Session is destroyed, so the pointer is withdrawn while its
// target still exists.
TRecoveryScope::~TRecoveryScope() { SetRecoverySession(nullptr); }

void StartupSequence(const std::vector<std::string>& args) {
  WarnIfRecoveryNotKept();
  try {
    RunSequence(args);
  } catch (...) {
    // Creating the empty model may throw as well; swallowing that lets the caption update below
    // still run.
    try {
      NewModelCommand();
    } catch (...) {
    }
  }
  Run(ModelFileShell.UpdateCaption);
}
