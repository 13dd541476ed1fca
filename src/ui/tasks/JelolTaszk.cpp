/*
 * Runs the selection tool together with the selection palette. Start hooks the palette's buttons
 * to the task, EndWith stores the outcome in the palette's ModalResult, and Finish unhooks
 * everything and saves or clears the selection by that result. RunModalSelection starts such a
 * task, pumps messages until it is gone and reads the result from the palette, since the task no
 * longer exists by then. The palette is shared, so its Modal flag keeps a second selection from
 * starting.
 */
#include "ui/tasks/JelolTaszk.h"

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/frmACHSzuro.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

std::function<void(bool down)> SelectionToolButtonProc;

namespace {
// The task options of the selection tool: Esc, Delete and Ctrl+A; no editor undo.
constexpr uint8_t kSelectionToolOn = kTaskEscCancels | kTaskDotDeletes | kTaskCtrlASelectsAll;
}  // namespace

TJelolTaszk::TJelolTaszk(int32_t level, const TObjKindSet& kinds, uint8_t flags, const std::string& prompt,
                         bool clearAtStart, bool clearAfterOK, bool clearAfterCancel)
    : TDefaultTaszk(level),
      Prompt(prompt),
      AllowedKinds(kinds),
      ClearAtStart(clearAtStart),
      ClearAfterOK(clearAfterOK),
      ClearAfterCancel(clearAfterCancel) {
  Options = uint8_t((Options | kSelectionToolOn) & ~kTaskEditorUndo);
  PopupMenuKind = kPopupModalSelection;
  DraggableKinds = TAzonKindSet::None();
  PageIdle = false;
  // The architectural tool replaces this set in its own constructor and adds these five kinds
  // again when activated.
  for (int kind : {16, 17, 18, 20, 23}) PickKinds.Exclude(kind);
  Restriction = flags;
}

TJelolTaszk::~TJelolTaszk() {
  // Does nothing when EndWith has already finished the task; it matters when the task is deleted
  // some other way.
  Finish();
  if (TKenyszerObj* k = ProgramConstraint) k->ShiftAllowed = 1;
}

void TJelolTaszk::Finish() {
  // Runs once, and only after Start, because before that nothing was hooked or changed.
  if (finished_ || !started_) return;
  finished_ = true;
  TKijeloloState* p = Palette();
  if (p) {
    // These callbacks hold the task's address and must not outlive it.
    p->OnOK = p->OnCancel = p->OnClose = p->OnSelectAll = p->OnPreviousSelection = p->OnKindsChanged = nullptr;
    p->OnPartChosen = nullptr;
    // Dropping the flag also ends the waiting loop of RunModalSelection.
    p->SetModal(false);
    p->Show(false);
  }
  // Messages are handled only once the task is off the stack: none of them
  // may reach a task half destroyed.
  if (Ended()) Application->ProcessMessages();
  RestoreFocusAndUndo();
  SetToolButtonDown(false);
  // Without a palette there is no result, which counts as not cancelled: the selection is saved
  // and not cleared.
  const uint8_t result = p ? p->ModalResult : TKijeloloState::kNoResult;
  // Saving comes before clearing, so the stored selection is the one the user left, not an empty
  // one.
  if (result != TKijeloloState::kResultCancel) SaveSelection();
  if ((result == TKijeloloState::kResultCancel && ClearAfterCancel) ||
      (result == TKijeloloState::kResultOK && ClearAfterOK))
    ClearSelection();
  if (p) {
    p->Reset();
    // Only RunModalSelection sets this, having saved the state first; a tool started directly has
    // nothing to restore.
    if (RestorePaletteAtEnd) p->RestoreState();
  }
  ResetArchFilter();
}

void TJelolTaszk::Start() {
  TDefaultTaszk::Start();
  // From here on Finish has work to do, even if Start returns early.
  started_ = true;
  SavedUndoEnabled = false;
  if (ClearAtStart) ClearSelection();
  TKijeloloState* p = Palette();
  if (!p) return;
  p->ModalResult = TKijeloloState::kNoResult;
  // The palette has set its result already.
  p->OnOK = p->OnCancel = p->OnClose = [this] { EndWith(Palette() ? Palette()->ModalResult : TKijeloloState::kResultCancel); };
  p->OnSelectAll = [this] {
    if (TKijeloloState* q = Palette()) SelectAllHook(q->GetMode());
  };
  p->OnPreviousSelection = [this] { PreviousClicked(); };
  p->OnKindsChanged = [this] { ApplyKindFilter(); };
  // A part chosen on the palette: the palette's mode applies to its objects.
  p->OnPartChosen = [this](int32_t part) {
    TKorvDataBase* db = Database();
    TKijeloloState* q = Palette();
    if (!db || !q || part < 1 || part > db->Parts().Count()) return;
    db->Parts().SelectPartMembers(part, q->GetMode());
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({vcRepaint, vcRedrawGL});
  };
  p->SetModal(true);
  p->Show(true);
  p->SetMode(TKijeloloState::kSelect);
  p->FilterEnabled = p->PreviousEnabled = true;
  p->PartsEnabled = Database() && Database()->Parts().Count() > 0;
  if (p->OnShown) p->OnShown();
  // Has to run before Activate switches undo off, or "off" would be kept and Finish would put that
  // back.
  SaveUndoState();
  // No kinds of its own: the palette keeps its allowed kinds and only its filter is applied.
  if (AllowedKinds == TObjKindSet::None()) {
    ApplyKindFilter();
    return;
  }
  TObjKindSet withReferences = AllowedKinds;
  // Kind 28 is allowed on the palette but taken out of the filter below, so the user can switch it
  // on but it starts switched off.
  withReferences.Include(28);
  SetPaletteKinds(withReferences);
  TObjKindSet filter = p->Filter();
  filter.Exclude(28);
  p->SetFilter(filter);
}

void TJelolTaszk::Activate() {
  TDefaultTaszk::Activate();
  DisableUndo();
  SetToolButtonDown(true);
  // Shift chooses the palette's mode here: it starts no guide.
  if (TKenyszerObj* k = ProgramConstraint) k->ShiftAllowed = 0;
  // The delete dialog of the page below: elements 1, loads 2, else 0.
  DeleteDialogVariant = 0;
  if (Manager)
    for (auto it = Manager->Stack.rbegin(); it != Manager->Stack.rend(); ++it)
      if (auto* page = dynamic_cast<TDefaultTaszk*>(*it); page && page->PageIdle) {
        const uint8_t v = page->DeleteDialogVariant;
        DeleteDialogVariant = v == 1 || v == 2 ? v : 0;
        break;
      }
}

void TJelolTaszk::Suspend(TTaskObj* newTask) {
  TDefaultTaszk::Suspend(newTask);
  SetToolButtonDown(false);
}

void TJelolTaszk::Execute() {
  // A click on empty space always starts a shape here.
  if (!(Shift & (kTaskShift | kTaskAlt | kTaskCtrl))) PickUnderCursor(true);
  if (!Ended()) TDefaultTaszk::Execute();
}

void TJelolTaszk::KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) {
  if (ch == 13 && !(shift & (ssShift | ssCtrl | ssAlt))) {
    // The key is marked as used before EndWith, and the return follows at once, because the task
    // may be deleted by then.
    ch = 0;
    EndWith(TKijeloloState::kResultOK);
    return;
  }
  TDefaultTaszk::KeyPress(panel, ch, shift);
}

void TJelolTaszk::Cancel() {
  // Calls TKorvTaszk directly, passing over TDefaultTaszk, and ends the task only if that call has
  // not.
  TKorvTaszk::Cancel();
  if (!Ended()) EndWith(TKijeloloState::kResultCancel);
}

void TJelolTaszk::EndWith(uint8_t result) {
  // Comes first because Finish reads the result back from the palette.
  if (TKijeloloState* p = Palette()) p->ModalResult = result;
  // During dispatch Free does not delete the task yet, so Finish is called by hand and the
  // destructor's later call returns at once. Otherwise Free deletes it. In both cases callers must
  // not use the task afterwards.
  if (Manager && Manager->Dispatching()) {
    // The task waits for the event to return: it is put aside now.
    Free();
    Finish();
    return;
  }
  Free();  // gone: the destructor finished
}

void TJelolTaszk::GetStatusText(std::string& text) {
  const TModellAzonositoObj* id = Identifier();
  // Only a single hit is described by the base text; none or several show the prompt.
  if (id && id->Count() == 1)
    TDefaultTaszk::GetStatusText(text);
  else
    text = Prompt;
}

void TJelolTaszk::RestorePreviousSelection() { Processor()->RestoreSelection(this); }

void TJelolTaszk::ApplyKindFilter() { ApplyFilter(); }

void TJelolTaszk::PreviousClicked() {
  RestorePreviousSelection();
  InvalidateSelection();
  if (TKijeloloState* p = Palette()) {
    // Works once per run of the tool; Start enables it again.
    p->PreviousEnabled = false;
    if (p->OnShown) p->OnShown();
  }
}

void TJelolTaszk::SetToolButtonDown(bool down) {
  if (SelectionToolButtonProc) SelectionToolButtonProc(down);
}

void TJelolTaszk::DisableUndo() {
  if (TModellViewDesktop* d = Desktop()) d->SetUndoEnabled(false);
}

void TJelolTaszk::SaveUndoState() {
  if (TModellViewDesktop* d = Desktop()) SavedUndoEnabled = d->UndoEnabled();
}

void TJelolTaszk::RestoreFocusAndUndo() {
  TForm* main = Application->MainForm();
  // The focus goes back only when the main window is visible and the view can take it.
  if (main && main->Visible())
    if (TViewPanel* v = ActiveView(); v && v->CanFocus()) v->SetFocus();
  if (TModellViewDesktop* d = Desktop()) d->SetUndoEnabled(SavedUndoEnabled);
}

bool RunModalSelection(const std::function<std::unique_ptr<TJelolTaszk>()>& make, const TModalPump& pump) {
  TKijeloloState* palette = SelectionPalette;
  // A second modal selection would wait inside the first.
  if (!palette || palette->Modal || !TaskManager) return false;
  // Saved before the task exists, since starting it changes the palette's mode, kinds and filter.
  palette->SaveState();
  palette->ModalResult = TKijeloloState::kNoResult;
  std::unique_ptr<TJelolTaszk> task = make();
  task->RestorePaletteAtEnd = true;
  TTaskObj* t = TaskManager->StartLockedTask(std::move(task));
  if (!t) {
    // A task that never started restores nothing in Finish, so it is done here.
    palette->RestoreState();
    return false;
  }
  // The task may be deleted while messages are handled. The serial is taken now so that the
  // pointer can be checked without being followed.
  const uint64_t serial = TTaskManager::SerialOf(t);
  // Until the tool leaves the stack (the palette's flag drops with it).
  while (palette->Modal && TaskManager->IsLive(t, serial)) {
    // Without a pump of the caller's own, one message is handled per round until the application
    // terminates.
    const bool goesOn = pump ? pump() : (Application->HandleMessage(), !Application->Terminated());
    if (goesOn) continue;
    // The application is ending: the tool goes as if cancelled.
    if (TaskManager->IsLive(t, serial)) static_cast<TJelolTaszk*>(t)->EndWith(TKijeloloState::kResultCancel);
    break;
  }
  // No result and cancel both count as false.
  return palette->ModalResult == TKijeloloState::kResultOK;
}

bool SelectObjectsModal(const TObjKindSet& kinds, uint8_t flags, const std::string& prompt, bool clearAtStart,
                        bool clearAfterOK, bool clearAfterCancel, const TModalPump& pump) {
  return RunModalSelection(
      [&] {
        return std::make_unique<TJelolTaszk>(kLevelSelect, kinds, flags, prompt, clearAtStart, clearAfterOK,
                                             clearAfterCancel);
      },
      pump);
}

namespace {
const TObjKindSet kArchSelectionKinds = TObjKindSet::Of({32, 33, 34, 35, 36});
}  // namespace

TArchObjJelolTaszk::TArchObjJelolTaszk(const std::string& prompt)
    : TJelolTaszk(kLevelSelect, kArchSelectionKinds, 0, prompt, false, false, true) {
  // The base constructor turned Delete on; this selection does without it.
  Options = uint8_t(Options & ~kTaskDotDeletes);
  PickKinds = kArchAzonKinds;
}

void TArchObjJelolTaszk::Activate() {
  TJelolTaszk::Activate();
  // Added after the base call, on each activation, to the identifier's own set rather than to
  // PickKinds.
  if (TModellAzonositoObj* id = Identifier())
    for (int kind : {16, 17, 18, 20, 23}) id->Kinds.Include(kind);
}

bool SelectArchObjectsModal(const std::string& prompt, const TModalPump& pump) {
  return RunModalSelection([&] { return std::make_unique<TArchObjJelolTaszk>(prompt); }, pump);
}

bool StartSelectionTool(int32_t page) {
  TKijeloloState* palette = SelectionPalette;
  // Start makes the palette modal, so this refuses while a selection is running. Unlike the modal
  // functions it returns as soon as the tool has started.
  if (!palette || palette->Modal || !TaskManager) return false;
  palette->SetAllowedKinds(TKijeloloState::DefaultAllowedKinds());
  // Pages 0 and 2 also offer kinds 30 and 31. The filter must be set before the task is built,
  // because it is read back below as the task's allowed kinds.
  palette->SetFilter(page == 0 || page == 2 ? TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 30, 31, 40})
                                            : TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 40}));
  return TaskManager->StartTask(std::make_unique<TJelolTaszk>(kLevelTool, palette->Filter(), 0,
                                                              ProgramText(TJelolTaszk::kTextToolPrompt), false,
                                                              false, true));
}

void InstallModalSelection() {
  // The hooks take text numbers and look the text up at each call. The selection is cleared only
  // on cancel, so after OK the caller finds it in place.
  TaskHooks().SelectObjectsModal = [](int32_t prompt, const TObjKindSet& kinds) {
    return SelectObjectsModal(kinds, 0, ProgramText(prompt), false, false, true);
  };
  TaskHooks().SelectArchObjectsModal = [](int32_t prompt) { return SelectArchObjectsModal(ProgramText(prompt)); };
}
