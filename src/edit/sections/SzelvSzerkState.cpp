/*
 * Takes an edit of section 1 through one cycle: open an undo step, change the list, drop the
 * graphs, test the holes, then commit or roll back. Each outcome goes through NotifyChange, which
 * collects work in PendingChanges, calls the hooks and recomputes the selection flags;
 * RefreshOutlines does the collected work later. Closing passes its decisions on in members, so
 * the order is CloseStep, PrepareSave, TakeSaveAnswers, FinishClose.
 */
#include "edit/sections/SzelvSzerkState.h"

#include <cmath>

#include "edit/sections/HoleCheck.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "sections/SzelvListUndo.h"

namespace {

enum : int32_t { kTextUndo = 1357, kTextRedo = 1358, kTextUndoStep = 1359, kTextRedoStep = 1360 };
constexpr size_t kStepNameShown = 38, kStepNameKept = 35;

// Counts the bytes that start a UTF-8 character; continuation bytes have the top bits 10 and are
// skipped, so a two-byte letter counts once.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

TSzerkChanges SzerkChanges(std::initializer_list<int32_t> kinds) {
  TSzerkChanges c;
  for (int32_t k : kinds) c.set(size_t(k));
  return c;
}

TSzerkChanges SzerkContentChange() {
  return SzerkChanges({kSzerkChangeView, kSzerkChangeBounds, kSzerkChangeOutlines});
}

std::string CutStepName(const std::string& name) {
  if (CharCount(name) <= kStepNameShown) return name;
  // Characters, not bytes: a name may hold letters of several bytes.
  size_t chars = 0, i = 0;
  for (; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    // Stops on the first byte of character 36, so i is the length in bytes of 35 whole characters.
    // With the three dots the result is 38 characters, the most that is shown uncut.
    if (chars++ == kStepNameKept) break;
  }
  return name.substr(0, i) + "...";
}

void TSzelvSzerkState::Create(const TViewSettingsRec& modelSettings) {
  Sections.CreatePlain();
  OutlinePolygons.Create();
  SetSettings(modelSettings);
  NotifyChange(SzerkContentChange());
}

void TSzelvSzerkState::GetSettings(TViewSettingsRec& out) const {
  out = settings_;
  // The first three switches are handed out as on whatever settings_ holds; FinishClose passes
  // them to the model this way.
  for (int k = 0; k < 3; ++k) out.Switches[k] = 1;
}

void TSzelvSzerkState::SetSettings(const TViewSettingsRec& settings) {
  settings_ = settings;
  NotifyChange(SzerkChanges({kSzerkChangeView}));
}

void TSzelvSzerkState::BeginUndoStep(const std::string& name) { Sections.Undo().BeginStepDefault(name); }
void TSzelvSzerkState::CommitUndoStep() { Sections.Undo().CommitStep(std::string()); }
void TSzelvSzerkState::CancelUndoStep() { Sections.Undo().CancelPending(); }
void TSzelvSzerkState::AddUndoStep(const std::string& name) { Sections.Undo().AddStepDefault(name); }
void TSzelvSzerkState::ClearUndo() { Sections.Undo().Clear(); }

bool TSzelvSzerkState::RunEdit(const std::string& stepName, const std::function<void()>& change) {
  BeginUndoStep(stepName);
  try {
    change();
  } catch (...) {
    // Half an edit never stays: the section returns to where it was.
    CancelUndoStep();
    Sections.ClearGraphs();
    NotifyChange(SzerkContentChange());
    throw;
  }
  // The hole test below reads the graph, which must not be one built before the change.
  Sections.ClearGraphs();
  if (HasInvalidHoles()) {
    CancelUndoStep();
    // The hole test may have built the graph of the refused edit, so it is dropped again once the
    // list is rolled back.
    Sections.ClearGraphs();
    NotifyChange(SzerkContentChange());
    return false;
  }
  NotifyChange(SzerkContentChange());
  CommitUndoStep();
  return true;
}

bool TSzelvSzerkState::HasInvalidHoles() {
  if (!HasSection()) return false;
  // Holes apart from every other contour are answered without the region.
  std::vector<TGraphContour> contours;
  Sections.GraphContours(1, contours);
  // An empty optional means undecided; the hole flags of the full graph then give the answer.
  if (const std::optional<bool> quick = QuickInvalidHoles(contours)) return *quick;
  for (bool flagged : Sections.GetGraph(1).HoleFlags)
    if (flagged) return true;
  return false;
}

void TSzelvSzerkState::ClearSection() {
  Sections.Clear();
  OutlinePolygons.Clear();
}

void TSzelvSzerkState::NotifyChange(const TSzerkChanges& changes) {
  // Kinds add up until ValidateChanges clears them. Bounds and outlines have no hook here and wait
  // for RefreshOutlines.
  PendingChanges |= changes;
  if (changes.test(kSzerkChangePaint) && OnRepaint) OnRepaint();
  if (changes.test(kSzerkChangeView) && OnInvalidateView) OnInvalidateView();
  UpdateStateFlags();
}

bool TSzelvSzerkState::RefreshOutlines(const TSzerkChanges& changes) {
  // A kind asked for but not pending costs nothing, and one pending but not asked for stays
  // pending.
  const TSzerkChanges work = changes & PendingChanges;
  try {
    if (work.test(kSzerkChangeBounds)) {
      double b[4] = {0, 0, 0, 0};
      if (HasSection()) Sections.GetBounds(1, b[0], b[1], b[2], b[3]);
      std::copy(b, b + 4, Bounds);
      // The bit is cleared after the work, so an exception leaves the kind pending for the next
      // call.
      ValidateChanges(SzerkChanges({kSzerkChangeBounds}));
    }
    if (work.test(kSzerkChangeOutlines)) {
      OutlinePolygons.Clear();
      // Without a PixelSize hook the tolerance passed is 0.
      if (HasSection()) Sections.ContourPolylines(1, OutlinePolygons, true, PixelSize ? PixelSize() : 0);
      ValidateChanges(SzerkChanges({kSzerkChangeOutlines}));
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TSzelvSzerkState::UpdateStateFlags() {
  TSzelvenyRec rec;
  const bool section = HasSection() && Sections.GetSection(1, rec);
  ElementsSelected = section && Sections.SelectedSegmentCount(1) > 0;
  PointsSelected = section && Sections.SelectedStressPointCount(1) > 0;
  HasElements = section && Sections.SegmentCount(1) > 0;
  // One stress point alone does not count: 1 gives false, 2 gives true.
  HasPoints = section && rec.StressPointCount > 1;
}

void TSzelvSzerkState::ChangeSectionType(uint8_t type, bool emptySection) {
  // Choosing the current type again keeps both the section and the undo history.
  if (type == SectionType) return;
  if (emptySection) ClearSection();
  ClearUndo();
  NotifyChange(SzerkContentChange());
  SectionType = type;
}

std::string TSzelvSzerkState::UndoHint(bool redo) const {
  const TSzelvListUndo& u = Sections.Undo();
  // Position is the step that undo takes back and the next one is what redo repeats: at position 3
  // the names come from steps 3 and 4.
  const std::string name = u.GetStepName(redo ? u.Position() + 1 : u.Position());
  return name.empty() ? ProgramText(redo ? kTextRedo : kTextUndo) : name;
}

std::string TSzelvSzerkState::UndoCaption(bool redo) const {
  const TSzelvListUndo& u = Sections.Undo();
  const std::string name = u.GetStepName(redo ? u.Position() + 1 : u.Position());
  if (name.empty()) return ProgramText(redo ? kTextRedo : kTextUndo);
  return FormatTextArgs(ProgramText(redo ? kTextRedoStep : kTextUndoStep), {CutStepName(name)});
}

TSzerkCloseStep TSzelvSzerkState::CloseStep(bool modalOk) {
  SaveAsNew = IsNewSection;
  // A section without a name still leads to a question, even when nothing was edited.
  if (!Sections.Undo().CanUndo() && !SectionName.empty()) return TSzerkCloseStep::Close;
  return modalOk ? TSzerkCloseStep::AskSave : TSzerkCloseStep::AskDiscard;
}

bool TSzelvSzerkState::CanSave() const { return HasSection() && Sections.SegmentCount(1) > 0; }

void TSzelvSzerkState::PrepareSave() {
  TSzelvenyRec rec;
  AskTorsion = HasSection() && Sections.GetSection(1, rec) && rec.It == 0;
}

bool TSzelvSzerkState::TakeSaveAnswers(const TSzerkSaveAnswers& answers, bool& zeroTorsionWarning) {
  zeroTorsionWarning = false;
  TSzelvenyRec rec;
  if (!CanSave() || !Sections.GetSection(1, rec)) return false;
  if (AskTorsion) {
    // NaN fails both comparisons: refused like a negative value.
    if (!(answers.Torsion >= 0) || !std::isfinite(answers.Torsion)) return false;
    TorsionValue = answers.Torsion;
    zeroTorsionWarning = answers.Torsion == 0;
  }
  rec.Name.Set(answers.Name);  // at most 18 bytes, never half a character
  Sections.PutSection(1, rec);
  // For a new section SecondChoice is ignored and SaveAsNew keeps the value CloseStep gave it.
  if (!IsNewSection) SaveAsNew = answers.SecondChoice;
  return true;
}

void TSzelvSzerkState::FinishClose(TViewSettingsRec& modelSettings) {
  if (HasSection()) {
    // Centring comes before the record is read, so PutSection below does not write back a copy
    // taken before the move.
    Sections.CentreOnCentroid(1);
    TSzelvenyRec rec;
    if (AskTorsion && Sections.GetSection(1, rec)) {
      rec.It = TorsionValue;
      Sections.PutSection(1, rec);
    }
  }
  GetSettings(modelSettings);
}
