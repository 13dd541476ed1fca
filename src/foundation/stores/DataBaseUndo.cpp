#include "foundation/stores/DataBaseUndo.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "foundation/stores/PackedFile.h"
#include "foundation/text/Utf8.h"

namespace {

// Days from 1 January 1970 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;

std::string FirstChars(const std::string& s, size_t n) { return s.substr(0, Utf8Offset(s, n)); }

}  // namespace

TUndoTime UndoTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (const std::tm* l = std::localtime(&t)) local = *l;
  else return 0;
  const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return double(days + kUnixEpochDay) + seconds / 86400.0;
}

TDataBaseUndo::~TDataBaseUndo() {
  TDataBaseUndo::Clear();
  FreeSnapshot(Pending);
  OnDeleteStep = nullptr;
}

void TDataBaseUndo::Create(int32_t undoLevels) {
  const int32_t depth = undoLevels > 0 ? undoLevels + 1 : 0;
  Recording = true;
  Pending = TUndoStepRec{};
  StepCounter = 0;
  CurrentMask = 0;
  PendingMask = 0;
  GroupMark = 0;
  OnDeleteStep = [this](TUndoManager* sender, void* record) { DeleteStepSnapshot(sender, record); };
  TUndoManager::Create(kUndoStepRecSize, depth);
}

void TDataBaseUndo::FreeSnapshot(TUndoStepRec& step) {
  delete step.Snapshot;
  step.Snapshot = nullptr;
}

bool TDataBaseUndo::ReadStep(int32_t i, TUndoStepRec& step) const {
  if (i < 1 || i > StepCount()) return false;
  return const_cast<TDataBaseUndo*>(this)->Steps().Get(i, &step);
}

void TDataBaseUndo::Clear() {
  TSwapFile& steps = Steps();
  for (int64_t i = 1; i <= steps.Count(); ++i) {
    TUndoStepRec r;
    steps.Get(i, &r);
    if (!r.Snapshot) continue;
    FreeSnapshot(r);
    steps.Put(i, &r);
  }
  StepCounter = 0;
  // The pending step goes too, also while recording is off: nothing else
  // would free its snapshot.
  FreeSnapshot(Pending);
  ClearSavedMark();
  TUndoManager::Clear();
}

void TDataBaseUndo::DeleteStepSnapshot(TUndoManager*, void* record) {
  TUndoStepRec r;
  std::memcpy(&r, record, sizeof r);
  if (!r.Snapshot) return;
  if (StepCounter == r.Number) --StepCounter;
  FreeSnapshot(r);
}

TUndoStepRec TDataBaseUndo::NewStep(const std::string& name, uint16_t mask) {
  TUndoStepRec r{};
  r.Name.Set(FirstChars(name, kNameLength));
  r.PrevMask = CurrentMask;
  r.Mask = uint16_t(CurrentMask | mask);
  auto snapshot = std::make_unique<TPackedFile>();
  snapshot->Create();
  r.Snapshot = snapshot.release();
  r.Time = Clock ? Clock() : 0;
  return r;
}

bool TDataBaseUndo::AddStepShifted(const std::string& name, uint16_t mask, int32_t depthShift) {
  if (Depth() <= 0 || !Recording) return false;
  TUndoStepRec r = NewStep(name, mask);
  r.Number = NextStepNumber();
  CurrentMask = mask;
  try {
    if (OnSave) OnSave(this, r);
    // Ordinary recording keeps one record less than the depth: the last one
    // is for the present state stored at the first undo.
    AddStepAtDepth(&r, Depth() - 1 + depthShift);
  } catch (...) {
    FreeSnapshot(r);
    throw;
  }
  return true;
}

void TDataBaseUndo::AddStep(const std::string& name, uint16_t mask) {
  AddStepShifted(name, mask, 0);
}

void TDataBaseUndo::BeginStep(const std::string& name, uint16_t mask) {
  // The snapshot is taken whatever the levels: without it an apply that
  // fails half way could not be rolled back. Only the history is optional.
  if (!Recording) return;
  // A pending step that was never dropped would otherwise be lost with its
  // snapshot.
  FreeSnapshot(Pending);
  Pending = NewStep(name, mask);
  if (OnSave) OnSave(this, Pending);
  Pending.Time = Clock ? Clock() : 0;
  PendingMask = mask;
}

void TDataBaseUndo::CommitStep(const std::string& newName) {
  if (!Recording) return;
  // Without levels the step is not kept: its snapshot served the apply only.
  if (Depth() <= 0) {
    FreeSnapshot(Pending);
    return;
  }
  // Without a pending snapshot a stored step could never be restored.
  if (!Pending.Snapshot) return;
  CurrentMask = PendingMask;
  Pending.Number = NextStepNumber();
  if (!newName.empty()) Pending.Name.Set(FirstChars(newName, kCommitNameLength));
  AddStepAtDepth(&Pending, Depth() - 1);
  Pending.Snapshot = nullptr;  // the stored step owns it now
}

void TDataBaseUndo::CancelPending() {
  if (!Recording) return;
  if (Pending.Snapshot && OnRestore) OnRestore(this, Pending);
  DropPending();
}

void TDataBaseUndo::DropPending() {
  if (!Recording) return;
  FreeSnapshot(Pending);
}

bool TDataBaseUndo::StoreTopState() {
  TUndoStepRec top;
  if (!ReadStep(Position(), top)) return false;
  // Stored at the full depth: the extra record may use the slot ordinary
  // recording leaves free.
  if (!AddStepShifted(top.Name.Get(), top.Mask, 1)) return false;
  TUndoStepRec over;
  Undo(&over);
  return true;
}

bool TDataBaseUndo::UndoStep() {
  if (!CanUndo()) return false;
  // When the present state cannot be stored (recording off) the undo still
  // restores the top step, only without a way back.
  if (IsAtTop()) StoreTopState();
  const int32_t position = Position();
  const uint16_t mask = CurrentMask;
  TUndoStepRec r;
  Undo(&r);
  CurrentMask = r.PrevMask;
  RestoreOrStay(r, position, mask);
  ClearSavedMark();
  return true;
}

bool TDataBaseUndo::RedoStep() {
  if (!CanRedo()) return false;
  const int32_t position = Position();
  const uint16_t mask = CurrentMask;
  TUndoStepRec r;
  Redo(&r);
  CurrentMask = r.PrevMask;
  RestoreOrStay(r, position, mask);
  ClearSavedMark();
  return true;
}

void TDataBaseUndo::RestoreOrStay(TUndoStepRec& r, int32_t position, uint16_t mask) {
  try {
    if (OnRestore) OnRestore(this, r);
  } catch (...) {
    // The step was not restored: the history stays where it was, so that the
    // same undo or redo can be tried again; the owner reports what it holds.
    SetPosition(position);
    CurrentMask = mask;
    throw;
  }
}

void TDataBaseUndo::UndoTo(int32_t k) {
  if (k < 1 || k > Position() || !CanUndo()) return;
  if (IsAtTop()) StoreTopState();
  const int32_t position = Position();
  SetPosition(k);
  try {
    UndoStep();
  } catch (...) {
    SetPosition(position);
    throw;
  }
}

void TDataBaseUndo::RedoTo(int32_t k) {
  if (k < Position() + 2 || k > StepCount() || !CanRedo()) return;
  const int32_t position = Position();
  SetPosition(k - 2);
  try {
    RedoStep();
  } catch (...) {
    SetPosition(position);
    throw;
  }
}

void TDataBaseUndo::UndoSteps(int32_t k) {
  if (k < 1 || k > Position() || !CanUndo()) return;
  const int32_t from = Position();
  TUndoProgress* bar = ProgressBar;
  if (bar) bar->Start("...", false, from - k + 1);
  try {
    for (int32_t c = from; c >= k; --c) {
      if (bar) bar->SetPosition(from - c + 1);
      UndoTo(c);
    }
  } catch (...) {
    if (bar) bar->Finish();
    throw;
  }
  if (bar) bar->Finish();
}

void TDataBaseUndo::RedoSteps(int32_t k) {
  if (k < Position() + 2 || k > StepCount() || !CanRedo()) return;
  const int32_t from = Position();
  TUndoProgress* bar = ProgressBar;
  if (bar) bar->Start("...", false, k - from - 1);
  try {
    for (int32_t c = from + 2; c <= k; ++c) {
      if (bar) bar->SetPosition(c - from - 1);
      RedoTo(c);
    }
  } catch (...) {
    if (bar) bar->Finish();
    throw;
  }
  if (bar) bar->Finish();
}

void TDataBaseUndo::GetUndoRedoRange(bool& canUndo, int32_t& undoFrom, int32_t& undoTo,
                                     bool& canRedo, int32_t& redoFrom, int32_t& redoTo) const {
  canUndo = CanUndo();
  if (canUndo) {
    undoFrom = Position();
    undoTo = 1;
  }
  canRedo = CanRedo();
  if (canRedo) {
    redoFrom = Position() + 2;
    redoTo = StepCount();
  }
}

std::string TDataBaseUndo::GetStepName(int32_t i) const {
  TUndoStepRec r;
  return ReadStep(i, r) ? r.Name.Get() : std::string();
}

void TDataBaseUndo::GetStepInfo(int32_t i, std::string& name, TUndoTime& time) const {
  TUndoStepRec r;
  if (!ReadStep(i, r)) return;
  name = r.Name.Get();
  time = r.Time;
}

void TDataBaseUndo::RenameCurrentStep(const std::string& name) {
  TUndoStepRec r;
  if (!ReadStep(Position(), r)) return;
  r.Name.Set(FirstChars(name, kNameLength));
  Steps().Put(Position(), &r);
}

void TDataBaseUndo::AppendToStepName(const std::string& text) {
  RenameCurrentStep(GetCurrentStepName() + " " + text);
}

bool TDataBaseUndo::IsModified() const {
  TUndoStepRec r;
  if (!ReadStep(Position(), r)) return true;
  return r.Number != GroupMark;
}

void TDataBaseUndo::MarkSaved() {
  TUndoStepRec r;
  GroupMark = ReadStep(Position(), r) ? r.Number : 0;
}
