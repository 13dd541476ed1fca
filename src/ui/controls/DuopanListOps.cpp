// The file operations of the file pane: copy, move, delete (to the trash),
// rename and make folder, each file with its result file where the owner
// asks for it; every question and message is an event of the pane.
#include <algorithm>

#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/USD.h"

namespace {

// One switch for the whole program, not one per pane: setting it through any pane changes it for
// all of them.
bool silentSwitch = false;

bool Exists(const std::string& path) {
  // A folder of the same name stands in the way of a new file just as a file does.
  return sys::FileExists(path) || sys::FolderExists(path);
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Puts a value back when the operation ends, by whatever path.
struct KeepString {
  std::string& ref;
  std::string saved;
  explicit KeepString(std::string& r) : ref(r), saved(r) {}
  // CopySelected leaves at many points; the destructor covers each of them.
  ~KeepString() { ref = saved; }
};

}  // namespace

bool TDuopanList::SilentMode() const { return silentSwitch; }
void TDuopanList::SetSilentMode(bool v) { silentSwitch = v; }

std::string TDuopanList::Stem(int pos) const {
  const std::string& r = raw_[size_t(pos)];
  // Relies on the name ending in Extension, which Reload made sure of when it listed the file.
  // Extension must therefore not change between a Reload and this call.
  return r.substr(0, r.size() - Extension.size());
}

void TDuopanList::ReportFailures(const std::vector<std::pair<std::string, std::string>>& failures) {
  for (const auto& [path, reason] : failures) {
    // Both fields are set before the event so that the handler can read them; they keep the last
    // failure afterwards.
    FailedFile = path;
    FailureText = reason;
    if (OnOperationFailed) OnOperationFailed(this);
  }
}

bool TDuopanList::CommonChecks(int pos, std::string& source, std::string& target) {
  const auto& sizes = ints_[size_t(columns_[1].DataIndex)];
  // Tested per file, since a batch goes on after OnNoSpace. A missing target folder gives -1 and
  // fails here as well.
  if (DriveFree(TargetDirectory) < sizes[size_t(pos)]) {
    if (OnNoSpaceSingle) OnNoSpaceSingle(this);
    return false;
  }
  // DirectFile, when set, replaces the stem, and the extension is added in either case.
  std::string name = (DirectFile.empty() ? Stem(pos) : DirectFile) + Extension;
  FileToOverwrite = sys::DisplayName(name);
  target = Join(TargetDirectory, name);
  source = FilePath(pos);
  if (Exists(target)) {
    // Tested before the protection and overwrite questions, because a file that is its own target
    // must not be offered for overwriting.
    if (sys::SameFile(target, source)) {
      if (OnCopyToItself) OnCopyToItself(this);
      AllowCopy = false;
    } else if (IsProtected(target)) {
      if (OnProtectionOver) OnProtectionOver(this);
      AllowCopy = false;
    } else if (OnOverwriting) {
      OnOverwriting(this);
    }
  }
  if (!AllowCopy) {
    // AllowCopy carries the handler's answer for one file. It is set back so that refusing this
    // file does not refuse the next.
    AllowCopy = true;
    return false;
  }
  return true;
}

void TDuopanList::CompanionStep(const TListItem* item, int pos, Pairs& pending) {
  // AllowSync is the owner's consent to take result files along; without it the model goes alone.
  if (item->ImageIndex() != kPaneDualImage || !AllowSync || Ext2.empty()) return;
  std::string name = (DirectFile.empty() ? Stem(pos) : DirectFile) + Ext2;
  FileToOverwrite = sys::DisplayName(name);
  std::string source = Join(directory_, Stem(pos) + Ext2), target = Join(TargetDirectory, name);
  // The picture dates from the last Reload, and the result file may have gone since.
  if (!sys::FileExists(source)) return;
  if (Exists(target) && OnOverwriting) OnOverwriting(this);
  if (AllowCopy) pending.push_back({source, target});
  // Refusing the result file leaves its model in the batch and has no effect on the files after
  // it.
  AllowCopy = true;
}

void TDuopanList::CopySelected() {
  // These are the defaults the OnCopying handler finds: it clears AllowCopy to stop, or sets
  // AllowSync to include the result files.
  AllowCopy = true;
  AllowSync = false;
  int selected = FileSelCount();
  if (selected == 0 || TargetDirectory.empty()) return;
  bool single = selected == 1;
  int64_t total = SelectedSize();
  if (OnCopying) OnCopying(this);
  if (!AllowCopy) return;
  KeepString keep(TargetDirectory);
  // Looked at after OnCopying, so a handler can still name another folder. It replaces
  // TargetDirectory for this operation only.
  if (!DirectDirectory.empty()) {
    if (DirectDirectory[0] != '/') {
      if (OnIncompleteDir) OnIncompleteDir(this);
      return;
    }
    TargetDirectory = DirectDirectory;
  }
  int64_t free = DriveFree(TargetDirectory);
  if (free < 0) {
    InvalidDrive = TargetDirectory;
    if (OnInvalidDrive) OnInvalidDrive(this);
    return;
  }
  if (AllowSync) total += Selected2Size();
  if (free < total) {
    if (single) {
      if (OnNoSpaceSingle) OnNoSpaceSingle(this);
      return;
    }
    // Several files are not stopped here: the batch goes on and CommonChecks tests the space for
    // each file.
    if (OnNoSpace) OnNoSpace(this);
  }
  // A single file may go to its own folder, where DirectFile can give it a new name; for several
  // files that would mean copying each onto itself.
  if (single || TargetDirectory != Directory()) {
    if (!AllowMove) {
      CopyBatch();
    } else if (single && IsProtected(FilePath(FilePosition(Selected())))) {
      // A move would take the protected file away, so the owner is told and the file is copied
      // instead.
      if (OnProtectionDele) OnProtectionDele(this);
      CopyBatch();
    } else {
      MoveBatch();
    }
  } else if (OnCopyToItself) {
    OnCopyToItself(this);
  }
}

TDuopanList::Pairs TDuopanList::SelectedPairs() {
  Pairs pending;
  for (int i = 0; i < Items()->Count(); ++i) {
    TListItem* item = Items()->Item(i);
    int pos = item->Selected() ? FilePosition(item) : -1;
    if (pos < 0) continue;
    std::string source, target;
    if (!CommonChecks(pos, source, target)) continue;
    // The model goes in first and its result file directly after it.
    pending.push_back({source, target});
    CompanionStep(item, pos, pending);
  }
  return pending;
}

void TDuopanList::CopyBatch() {
  // All questions are asked while the pairs are collected, before the first file is touched.
  const Pairs pending = SelectedPairs();
  if (pending.empty()) return;
  std::vector<std::pair<std::string, std::string>> failures;
  for (auto& f : sys::CopyFiles(pending)) failures.push_back({f.path, f.reason});
  ReportFailures(failures);
  if (OnCopied) OnCopied(this);
  if (USDList && !USDList->Contains(TargetDirectory)) {
    USDList->AddPath(TargetDirectory);
    if (OnUSDChange) OnUSDChange(this);
  }
}

void TDuopanList::MoveSelected() {
  AllowCopy = true;
  int selected = FileSelCount();
  if (selected == 0 || TargetDirectory.empty()) return;
  int64_t free = DriveFree(TargetDirectory);
  if (free < 0) {
    InvalidDrive = TargetDirectory;
    if (OnInvalidDrive) OnInvalidDrive(this);
    return;
  }
  if (free < SelectedSize()) {
    if (selected == 1) {
      if (OnNoSpaceSingle) OnNoSpaceSingle(this);
      return;
    }
    if (OnNoSpace) OnNoSpace(this);
  } else if (OnMoving) {
    OnMoving(this);
  }
  // Either handler above can call the move off by clearing AllowCopy.
  if (AllowCopy) MoveBatch();
}

void TDuopanList::MoveBatch() {
  // Called for the index it notes, which has to be read before Reload drops the selection.
  FileSelCount();
  int first = MinSelectedIndex();
  const Pairs pending = SelectedPairs();
  if (pending.empty()) return;
  std::vector<std::pair<std::string, std::string>> failures;
  for (auto& f : sys::MoveFiles(pending)) failures.push_back({f.path, f.reason});
  ReportFailures(failures);
  Reload();
  FocusAfter(first);
  if (OnMoved) OnMoved(this);
  if (USDList && !USDList->Contains(TargetDirectory)) {
    USDList->AddPath(TargetDirectory);
    if (OnUSDChange) OnUSDChange(this);
  }
}

void TDuopanList::FocusAfter(int first) {
  int i = first;
  // With the last of five items moved, first is 4 and four items remain, so the focus goes to item
  // 3.
  if (i >= Items()->Count()) --i;
  if (i > 0 && IsFileItem(Items()->Item(i))) {
    SetSelected(Items()->Item(i));
  } else {
    ModelDirectoryCheck();
  }
}

void TDuopanList::ModelDirectoryCheck() {
  // The folder leaves the model folder list when it has no model files left and none of its listed
  // subfolders is in that list.
  if (!USDList || USDList->HasModelFiles(directory_)) return;
  for (const Folder& f : folders_)
    if (f.models) return;
  USDList->Remove(directory_);
  if (OnUSDChange) OnUSDChange(this);
}

void TDuopanList::QueueDelete(const TListItem* item, int pos, std::vector<std::string>& pending) {
  FailedFile.clear();
  std::string model = FilePath(pos), companion = Join(directory_, Stem(pos) + Ext2);
  if (IsProtected(model)) {
    if (OnProtectionDele) OnProtectionDele(this);
    return;
  }
  for (const std::string& p : {model, companion}) {
    // One read-only file keeps both from being deleted. The companion is tested only with Ext2
    // set, since otherwise its path would be the bare stem.
    if ((p == model || !Ext2.empty()) && sys::FileExists(p) && sys::IsReadOnlyFile(p)) {
      FailedFile = p;
      if (OnDeleteFailed) OnDeleteFailed(this);
      return;
    }
  }
  // For a file with a result, deleting means the result file; the model follows only when
  // AllowSync is set. A file without one is deleted itself.
  if (item->ImageIndex() == kPaneDualImage) {
    if (!Ext2.empty() && sys::FileExists(companion)) pending.push_back(companion);
    if (AllowSync && sys::FileExists(model)) pending.push_back(model);
  } else if (sys::FileExists(model)) {
    pending.push_back(model);
  }
}

void TDuopanList::DeleteSelected() {
  int selected = FileSelCount();
  if (selected == 0) return;
  int first = MinSelectedIndex();
  // Deleting is refused by default: unless an OnDeleting handler sets AllowDelete, nothing
  // happens.
  AllowDelete = false;
  AllowSync = false;
  // A single protected file is reported before the owner is asked; among several, QueueDelete
  // leaves the protected ones out.
  if (selected == 1) {
    for (int i = 0; i < Items()->Count(); ++i) {
      int pos = Items()->Item(i)->Selected() ? FilePosition(Items()->Item(i)) : -1;
      if (pos >= 0 && IsProtected(FilePath(pos))) {
        if (OnProtectionDele) OnProtectionDele(this);
        return;
      }
    }
  }
  if (OnDeleting) OnDeleting(this);
  if (!AllowDelete) return;
  std::vector<std::string> pending;
  for (int i = 0; i < Items()->Count(); ++i) {
    TListItem* item = Items()->Item(i);
    if (!item->Selected()) continue;
    int pos = FilePosition(item);
    if (pos >= 0) {
      QueueDelete(item, pos, pending);
    } else if (!item->Caption().empty()) {
      // Folders are not deleted, just reported. The parent item has an empty caption and is passed
      // over.
      FileToOverwrite = item->Caption();
      if (OnDeleteDir) OnDeleteDir(this);
    }
  }
  if (pending.empty()) return;
  std::vector<std::pair<std::string, std::string>> failures;
  for (auto& f : sys::TrashFiles(pending)) failures.push_back({f.path, f.reason});
  ReportFailures(failures);
  Reload();
  int i = first;
  if (i >= Items()->Count()) --i;
  if (i <= 0 || !IsFileItem(Items()->Item(i)))
    ModelDirectoryCheck();
  else
    SetSelected(Items()->Item(i));
  if (OnDelete) OnDelete(this);
}

void TDuopanList::RenameSelected() {
  TListItem* item = Selected();
  int pos = FilePosition(item);
  if (pos < 0) return;
  std::string model = FilePath(pos);
  if (IsProtected(model)) {
    if (OnProtectionRena) OnProtectionRena(this);
    return;
  }
  // Everything needed from the item is copied now, as Reload destroys it before the end.
  int index = item->Index();
  std::string caption = item->Caption();
  bool dual = item->ImageIndex() == kPaneDualImage;
  std::string oldStem = Stem(pos);
  // Asks again until a rename succeeds or the name comes back empty or unchanged. Without an
  // OnRenaming handler NewName stays empty, so the loop ends at once.
  while (true) {
    AllowCopy = true;
    NewName.clear();
    if (OnRenaming) OnRenaming(this);
    if (NewName.empty() || NewName == caption) return;
    std::string target = Join(directory_, NewName);
    if (NewName.find(Extension) == std::string::npos) target += Extension;
    if (NewName.find('/') != std::string::npos || NewName == "." || NewName == "..") {
      // A name, not a path: the file stays in its folder.
      AllowCopy = false;
      FileToOverwrite = NewName;
      if (OnFalseRename) OnFalseRename(this);
      continue;
    }
    if (Exists(target)) {
      AllowCopy = false;
      FileToOverwrite = target;
      if (OnFalseRename) OnFalseRename(this);
      continue;
    }
    std::string reason;
    if (!sys::RenameNoReplace(model, target, reason)) {
      ReportFailures({{model, reason}});
      AllowCopy = false;
      continue;
    }
    std::string companion = Join(directory_, oldStem + Ext2);
    if (dual && !Ext2.empty() && sys::FileExists(companion)) {
      size_t dot = target.rfind('.');
      // The result file takes the new stem: target "/m/b.abc" with Ext2 ".xyz" gives "/m/b.xyz".
      // If this second rename fails, it is reported and the model keeps its new name.
      std::string to = (dot == std::string::npos ? target : target.substr(0, dot)) + Ext2;
      if (!sys::RenameNoReplace(companion, to, reason)) ReportFailures({{companion, reason}});
    }
    Reload();
    for (int i = 0; i < Items()->Count(); ++i) Items()->Item(i)->SetSelected(false);
    // Selects the row the file was in, whichever item the sort has put there now.
    if (index < Items()->Count()) SetSelected(Items()->Item(index));
    if (OnRenamed) OnRenamed(this);
    return;
  }
}

void TDuopanList::MakeDirectory() {
  // Emptied so that a name left from an earlier rename is not taken as the answer.
  NewName.clear();
  if (OnMakeDir) OnMakeDir(this);
  if (NewName.empty()) return;
  std::string reason;
  if (NewName.find('/') != std::string::npos) {
    ReportFailures({{NewName, "a folder name holds no \"/\""}});
    return;
  }
  if (!sys::MakeFolder(Join(directory_, NewName), reason)) ReportFailures({{Join(directory_, NewName), reason}});
  Reload();
  if (OnMadeDir) OnMadeDir(this);
}
