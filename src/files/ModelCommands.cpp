/*
 * Carries out the new, open, save and save-as commands on the one model in
 * ModelFileShell.DataBase, and asks about unsaved changes before that model is replaced or
 * analysed. Dialogs, views and tasks are reached only through the shell's hooks, each tested
 * before use, so the commands also run with some of them unset. Opening goes from the question
 * through LoadModelFile, which settles the access, to the database; saving falls over to save-as
 * when the model has no file it may write. The answer codes travel back up, and kAnswerCancel
 * tells the caller to leave the model alone.
 */
#include "files/ModelCommands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/RecoveryFiles.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/TextProcs.h"
#include "model/AutoSaveTimer.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileLock.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"

TModelFileShell ModelFileShell;

namespace {

namespace fs = std::filesystem;

void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

std::string Text(int32_t id) { return ProgramText(id); }
std::string Titled(int32_t title, int32_t text) { return Text(title) + "|" + Text(text); }

// Changes A to Z only, whatever the locale; the bytes of UTF-8 letters stay as they are.
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Names of one file whatever the case of their letters.
bool SameName(const std::string& a, const std::string& b) { return sys::UpperCase(a) == sys::UpperCase(b); }

// The lower-cased extension with its point; empty when the name has none.
std::string LowerExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // A point before the last slash belongs to a folder: "/a.b/model" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return LowerAscii(name.substr(dot));
}

std::string WithExtension(std::string name, const std::string& extension) {
  SetExtension(name, extension);
  return name;
}

// The result file of a model file: beside the file a link leads to, with
// the extension of its version (".kvr" beside an old ".kvd").
std::string ResultFileOf(const std::string& model) {
  return WithExtension(sys::FollowLinks(model), LowerExtension(model) == ".kvd" ? "kvr" : "kve");
}

// A file nobody may write counts as carrying the read-only attribute.
bool HasReadOnlyAttribute(const std::string& name) {
  std::error_code ec;
  const fs::perms p = fs::status(name, ec).permissions();
  // Looks at the owner's bit alone. Where the status cannot be read, as for a missing file, the
  // answer is no.
  return !ec && (p & fs::perms::owner_write) == fs::perms::none;
}

void ClearReadOnlyAttribute(const std::string& name) {
  std::error_code ec;
  // A failure is swallowed here, so whoever calls this for the model file has to ask for the
  // access state again.
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec);
}

void RestartAutoSave() {
  if (ModelFileShell.AutoSaveTimer) ModelFileShell.AutoSaveTimer->Reset();
}

void AddRecentFile(const std::string& name) {
  if (ProgramSettings) ProgramSettings->AddRecentFile(name);
}

std::string ProgramFolder() { return sys::ExecutableFolder(); }

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// With no hook to ask, the answer is cancel, so nothing is overwritten or dropped without the
// user's word.
int32_t AskWith(const std::function<int32_t(const std::string&)>& ask, const std::string& text) {
  return ask ? ask(text) : int32_t(kAnswerCancel);
}

bool LinearStaticResultsExist() {
  return ModelFileShell.LinearStaticCaseCount && ModelFileShell.LinearStaticCaseCount() > 0;
}

void RebuildDerived(TKorvDataBase& db) { db.ProcessChanges({ckLineElements, ckSurfaceElements}); }

}  // namespace

bool IsShippedSample(const std::string& name) {
  // The closing slash keeps a sibling such as "samples2" from matching. The comparison below also
  // wants a longer name, so the folder itself is no sample.
  const std::string samples = sys::ExpandFileName(ProgramFolder() + "samples") + "/";
  // Links are followed first, so a link elsewhere that leads to a sample counts as that sample.
  const std::string full = sys::ExpandFileName(sys::FollowLinks(name));
  return full.size() > samples.size() && full.compare(0, samples.size(), samples) == 0;
}

// Reads a sample through a private copy and then cuts the model loose from it. The model ends
// without a file of its own, so a later save asks for a name and the sample is not written. False
// means that the copy could not be made or opened, and only in the second case may the database
// have been touched.
bool OpenSampleCopy(TKorvDataBase& db, const std::string& name) {
  const std::string folder = sys::CreatePrivateTempFolder("sample");
  if (folder.empty()) {
    ShowExceptionMessage(kTextOpenFailed, sys::TempFolder() + ": " + std::strerror(errno));
    return false;
  }
  // Removes the folder on every way out, exceptions included. On success the database has let go
  // of the copy by then, as NewFiles runs before this destructor.
  struct TRemoved {
    std::string folder;
    ~TRemoved() { sys::RemoveFolderTree(folder); }
  } removed{folder};
  const std::string copy = folder + NameAfterLastBackslash(name);
  std::error_code ec;
  fs::copy_file(name, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    ShowExceptionMessage(kTextOpenFailed, NameAfterLastBackslash(name) + ": " + ec.message());
    return false;
  }
  if (!db.Open(copy, false)) return false;
  // The model read stays; the copy's files go, and nothing leads back to them.
  db.NewFiles();
  db.LastHadFile = false;
  db.LastFileName.clear();
  db.LastWasStream = false;
  db.LastStreamName.clear();
  db.FromStream = false;
  db.StreamName.clear();
  db.ReadOnly = false;
  return true;
}


// Anything but ".kvd" is turned into the current model extension, so choosing a result file
// "hall.kve" opens "hall.kvs" beside it.
std::string ModelFileToOpen(const std::string& name) {
  if (LowerExtension(name) == ".kvd") return name;
  return WithExtension(name, "kvs");
}

// Asks nothing and drops the model with its recovery files, so callers settle unsaved changes
// first or call it when no model is left.
void NewModelCommand() {
  TModelFileShell& s = ModelFileShell;
  Run(s.HidePerspective);
  if (s.EndTasksFrom) s.EndTasksFrom(1);
  // An installed ResetModel takes over the whole reset; the three database calls are only for a
  // shell without it.
  if (s.ResetModel) {
    s.ResetModel();
  } else if (s.DataBase) {
    s.DataBase->CloseFiles();
    s.DataBase->NewFiles();
    s.DataBase->Clear();
  }
  Run(s.StartGeometryTask);
  DeleteErrorSave();
  DeleteAutoSave();
  RestartAutoSave();
}

void OpenModelCommand() {
  TModelFileShell& s = ModelFileShell;
  // Only cancel stops the opening; after a no the command goes on and the changes are given up.
  // The focus and caption are refreshed in either case.
  if (AskSaveChanges(false, 0) != kAnswerCancel) {
    Run(s.BeginViewUpdate);
    ProcessMessages();
    // BeginViewUpdate needs its EndViewUpdate even when loading throws, so the catch ends the
    // update and passes the exception on.
    try {
      const std::string last = ProgramSettings ? ProgramSettings->GetRecentFile(1) : std::string();
      std::string chosen;
      if (s.OpenDialog && s.OpenDialog(last, last.empty() ? ProgramFolder() : std::string(), chosen)) {
        const std::string ext = LowerExtension(chosen);
        if (ext != ".kvs" && ext != ".kvd") chosen = WithExtension(chosen, "kvs");
        // The question about changes was asked above, so it is not asked a second time.
        LoadModelFile(chosen, false);
      }
    } catch (...) {
      Run(s.EndViewUpdate);
      throw;
    }
    Run(s.EndViewUpdate);
  }
  Run(s.FocusActiveView);
  Run(s.UpdateCaption);
}

// Settles first whether and how the file can be opened, and only then ends tasks and replaces the
// model. Every return before that point leaves the open model as it was.
void LoadModelFile(const std::string& fileName, bool askFirst) {
  TModelFileShell& s = ModelFileShell;
  if (!s.DataBase) return;
  TKorvDataBase& db = *s.DataBase;
  if (askFirst && AskSaveChanges(false, 0) == kAnswerCancel) return;
  Run(s.RepaintMainWindow);
  const std::string name = ModelFileToOpen(fileName);
  if (!sys::FileExists(name)) {
    ShowWarning(FormatTextArgs(Text(kTextFileMissing), {name}), 0);
    return;
  }
  auto finish = [] {
    Run(ModelFileShell.FocusActiveView);
    Run(ModelFileShell.UpdateCaption);
    Run(ModelFileShell.RefreshAfterLoad);
  };
  // The sample's own access state does not matter, as only a copy is opened, and its name does not
  // enter the recent files.
  if (IsShippedSample(name)) {
    Run(s.HidePerspective);
    RestartAutoSave();
    if (s.EndTasksFrom) s.EndTasksFrom(0);
    Run(s.ValidateAllViews);
    if (!OpenSampleCopy(db, name)) {
      if (!db.OpenRefused) NewModelCommand();
      finish();
      return;
    }
    DeleteAutoSave();
    RebuildDerived(db);
    finish();
    return;
  }
  uint8_t access = GetFileAccessState(name);
  if (access == kAccessInUse) {
    ShowError(Text(kTextFileInUseOnLoad));
    finish();
    return;
  }
  const bool readOnlyAttr = HasReadOnlyAttribute(name);
  // When the user opens again the file already open, the lock found on it may be the database's
  // own.
  const bool isOpenModel = db.HasModelFile() && SameName(name, db.GetFileName());
  // While another copy analyses the model (its model file held, its results
  // written), the pair cannot be opened at all, not even read-only: it is
  // said so, rather than offered read-only and then refused.
  if (access != kAccessWritable && !isOpenModel && GetFileAccessState(ResultFileOf(name)) == kAccessInUse) {
    ShowError(Text(kTextResultsInUse));
    finish();
    return;
  }
  // A file that is writable, or held only by this database, opens for writing. With the read-only
  // attribute set the user may have it cleared; declining opens the file read-only with no further
  // question. Otherwise the file is offered read-only, and a no gives up the opening.
  bool readOnly = false;
  if (access == kAccessWritable && !(isOpenModel && readOnlyAttr)) {
    readOnly = false;
  } else if (access == kAccessReadOnly && isOpenModel && !readOnlyAttr) {
    readOnly = false;  // the database itself holds the file
  } else if (readOnlyAttr) {
    if (AskYesNo(Text(kTextClearReadOnlyQuestion), 0)) {
      ClearReadOnlyAttribute(name);
      // Never through a link someone planted at the result file's name.
      const std::string result = ResultFileOf(name);
      if (!sys::IsSymbolicLink(result) && HasReadOnlyAttribute(result)) ClearReadOnlyAttribute(result);
      // Clearing the attribute can fail without a word, and another program may hold the file, so
      // the state is read afresh.
      access = GetFileAccessState(name);
      if (access == kAccessReadOnly) {
        if (!AskYesNo(Text(kTextStillReadOnly) + "\r\n" + Text(kTextOpenReadOnlyInstead), 0)) {
          finish();
          return;
        }
        readOnly = true;
      }
    } else {
      readOnly = true;
    }
  } else {
    if (!AskYesNo(Text(kTextOpenReadOnlyQuestion), 0)) {
      finish();
      return;
    }
    readOnly = true;
  }

  Run(s.HidePerspective);
  RestartAutoSave();
  if (s.EndTasksFrom) s.EndTasksFrom(0);
  Run(s.ValidateAllViews);
  if (!db.Open(name, readOnly)) {
    // A refused file leaves the open model as it was, its autosave file
    // too; a file that failed while it was read leaves no model, and the
    // user gets a new one.
    if (!db.OpenRefused) NewModelCommand();
    finish();
    return;
  }
  // Only now is the old model really gone, so its autosave file has served its purpose.
  DeleteAutoSave();
  RebuildDerived(db);
  if (s.AddToRecentDocuments) s.AddToRecentDocuments(name);
  AddRecentFile(name);
  finish();
}

// Answers yes when the model is saved, no when the user declines to convert an older file, and
// cancel when the save fails. Without a file it may write, the answer is that of save-as.
int32_t SaveModelCommand() {
  TModelFileShell& s = ModelFileShell;
  if (!s.DataBase) return kAnswerCancel;
  TKorvDataBase& db = *s.DataBase;
  // Line and surface elements are processed first, so that what is written matches the latest
  // changes.
  RebuildDerived(db);
  if (!db.HasModelFile() || db.ReadOnly) return SaveModelAsCommand();
  // A model read from an older format would be converted by this save, so the user has to agree
  // first.
  if (db.FromStream) {
    const bool kvd = LowerExtension(db.StreamName) == ".kvd";
    const std::string text = Text(kTextSaveTitle) + "|" + Text(kvd ? kTextConvertedKvd : kTextConvertedOlder) +
                             "\r\n" + Text(kTextConvertedSaveQuestion);
    if (!AskYesNo(text, 0)) return kAnswerNo;
  }
  const std::string name = db.GetFileName();
  // Must come before Save, which replaces the very file that the backup is to keep.
  if (ProgramSettings && ProgramSettings->GetBackup()) db.BackupModelFile();
  if (ProgramSettings && !ProgramSettings->GetAdministratorBackup().empty()) SaveBackupCopy(db, "", true);
  const bool saved = db.Save(name, true);
  // After a failed save the autosave file stays, as it may hold the only copy of the changes.
  if (saved) {
    DeleteAutoSave();
    RestartAutoSave();
  }
  Run(s.UpdateResultDisplay);
  Run(s.ValidateAllViews);
  Run(s.UpdateCaption);
  AddRecentFile(db.GetFileName());
  return saved ? kAnswerYes : kAnswerCancel;
}

// Every refusal and question comes before the first write, so giving up at any of them leaves the
// files on disk as they were.
int32_t SaveModelAsCommand() {
  TModelFileShell& s = ModelFileShell;
  if (!s.DataBase) return kAnswerCancel;
  TKorvDataBase& db = *s.DataBase;
  RebuildDerived(db);
  const std::string last = ProgramSettings ? ProgramSettings->GetRecentFile(1) : std::string();
  const std::string initialFolder = last.empty() ? ProgramFolder() : FolderOf(last);
  std::string chosen;
  int32_t version = kCurrentVersionCode;
  bool withResults = true;
  if (!s.SaveDialog ||
      !s.SaveDialog(initialFolder, NameAfterLastBackslash(db.GetFileName()), chosen, version, withResults))
    return kAnswerCancel;
  // The extension is forced before any check, so that the name tested is the name written:
  // "hall.kvd" becomes "hall.kvs".
  const std::string name = WithExtension(chosen, "kvs");
  const std::string full = name.empty() ? std::string() : sys::ExpandFileName(name);
  if (chosen.empty() || full.empty()) {
    ShowError(Titled(kTextNoNameTitle, kTextNoName));
    return kAnswerCancel;
  }
  // The samples beside the program stay as shipped.
  if (IsShippedSample(full)) {
    ShowError(Text(kTextTargetNotWritable));
    return kAnswerCancel;
  }
  const bool ownFile = db.HasModelFile() && SameName(full, db.GetFileName());
  // A name that cannot take a file (a folder the user may not write, a
  // folder that is none) is refused before anything is tried.
  std::string reason;
  if (!sys::CanReplaceWhole(full, reason)) {
    ShowError(Text(kTextTargetNotWritable) + "\r\n" + full + ": " + reason);
    return kAnswerCancel;
  }
  // The model's own file is held by this database and so may not show as writable; it is let
  // through unless it was opened read-only.
  if (GetFileAccessState(full) != kAccessWritable && !(ownFile && !db.ReadOnly)) {
    ShowError(Text(kTextTargetNotWritable));
    return kAnswerCancel;
  }
  const bool older = version != kCurrentVersionCode;
  if (older && db.HasModelFile() && SameName(full, db.GetFileName())) {
    ShowError(Text(kTextOlderOverOwnFile));
    return kAnswerYes;
  }
  // The model only, over its own pair, leaves none of its results: every
  // kind of them, vibration modes and buckling included, goes only when
  // the user says so.
  if (!withResults && ownFile && db.ResultSetTotal() > 0 &&
      !AskYesNo(Text(kTextSaveTitle) + "|" + Text(kTextResultsLeftBehind), 0))
    return kAnswerCancel;
  int32_t result = kAnswerYes;
  if (sys::FileExists(full)) {
    result = AskWith(s.AskYesNoCancel, FormatTextArgs(Text(kTextOverwriteQuestion), {full}));
    if (result != kAnswerYes) return result;
    // Nothing is removed: the save replaces the pair only once the new model
    // file is whole.
  }
  // A file for an older version is an export on the side: the autosave file, the recent files and
  // the caption stay with the model as it was.
  if (older) {
    Run(s.RepaintMainWindow);
    if (!db.SaveAs(full, version, withResults)) result = kAnswerCancel;
    Run(s.UpdateResultDisplay);
    return result;
  }
  if (ProgramSettings && !ProgramSettings->GetAdministratorBackup().empty())
    SaveBackupCopy(db, full, withResults);
  if (db.Save(full, withResults)) {
    DeleteAutoSave();
    RestartAutoSave();
    AddRecentFile(full);
    if (s.AddToRecentDocuments) s.AddToRecentDocuments(full);
    Run(s.UpdateCaption);
    if (!withResults) Run(s.PageChanged);
  } else {
    result = kAnswerCancel;
  }
  Run(s.UpdateResultDisplay);
  return result;
}

// Returns yes when the caller may go on, and cancel when it must stop. A save made on the way
// gives its own answer back, so a failed save stops the caller too.
int32_t AskSaveChanges(bool beforeAnalysis, uint8_t analysisKind) {
  TModelFileShell& s = ModelFileShell;
  if (!s.DataBase) return kAnswerYes;
  TKorvDataBase& db = *s.DataBase;
  // A run keeps its results beside the model file: a model without one (a new
  // model, a sample's copy) is named first, or the run is refused.
  if (beforeAnalysis && !db.HasModelFile()) {
    const int32_t saved = SaveModelAsCommand();
    // A yes alone is not enough: save-as also gives it after writing an older version, so the
    // model is asked again whether it has a file.
    return saved == kAnswerYes && db.HasModelFile() ? saved : int32_t(kAnswerNo);
  }
  // Only analysis kind 0 is held up by existing linear static results; other kinds are not asked
  // about them.
  const bool linearResults = analysisKind == 0 && LinearStaticResultsExist();
  auto askAnalysis = [&] {
    const int32_t a = AskWith(s.AskSaveModel, Text(kTextAnalysisTitle) + "|" + Text(kTextResultsReplaced) +
                                                  "\r\n" + Text(kTextSaveBeforeAnalysis));
    // Declining to save before a run means no run, so a no is turned into cancel.
    return a == kAnswerNo ? int32_t(kAnswerCancel) : a;
  };
  int32_t answer;
  bool changed = false;
  if (db.ResultFile() && db.PurgeStaleResults(*db.ResultFile(), false, true, changed)) {
    // The sharper message, that results will go, is used only when there are any to lose.
    const int32_t message = db.ResultSetTotal() > 0 ? kTextResultsWillGo : kTextModelChanged;
    answer = AskWith(s.AskSaveModel, Text(kTextSaveTitle) + "|" + Text(message) + "\r\n" + Text(kTextSaveQuestion));
  } else if (db.PendingChanges.Has(ckModified)) {
    if (beforeAnalysis) {
      // With no linear results to replace, the changed model is saved without a question before
      // the run.
      answer = linearResults ? askAnalysis() : int32_t(kAnswerYes);
    } else {
      answer = AskWith(s.AskSaveModel,
                       Text(kTextSaveTitle) + "|" + Text(kTextModelChanged) + "\r\n" + Text(kTextSaveQuestion));
    }
  } else {
    // Nothing has changed, so this answer goes straight back and no save follows it.
    return beforeAnalysis && linearResults ? askAnalysis() : int32_t(kAnswerYes);
  }
  if (answer == kAnswerSaveAs) return SaveModelAsCommand();
  if (answer == kAnswerYes) return SaveModelCommand();
  return answer;
}
