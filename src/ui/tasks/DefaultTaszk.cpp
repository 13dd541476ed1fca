/*
 * Turns mouse and keyboard input into selecting, dragging and editing model objects. The palette's
 * filter and mode steer it: the command processor applies the filter to the model, and off the
 * idle page the kinds the cursor may identify are derived from the same filter. Execute decides
 * between editing the hit, clearing the selection and picking, while a press followed by a move
 * becomes a drag of the selection. Selecting single objects sets a flag in the model table and
 * draws the highlight at once; groups and chains set many flags and then have the views redrawn.
 */
#include "ui/tasks/DefaultTaszk.h"

#include <array>
#include <cstdlib>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ColorSchemes.h"
#include "loads/data/DBTeherObj.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultCommandProcessor.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

// Display switches of a view that the picks obey.
constexpr int32_t kSupportDisplay = 13, kLoadDisplay = 14, kReferenceDisplay = 24;
// The model table the reference action shows.
constexpr int32_t kReferenceTable = 3;
// Windows virtual-key codes; kVkMenu is the Alt key and kVkMultiply the star on the numeric
// keypad.
constexpr WORD kVkShift = 16, kVkControl = 17, kVkMenu = 18, kVkMultiply = 106;

// Both ends of the range count, so AnyOf(f, 2, 12) asks for eleven kinds.
bool AnyOf(const TObjKindSet& f, int first, int last) {
  for (int k = first; k <= last; ++k)
    if (f.Has(k)) return true;
  return false;
}

TVector3 NodePoint(const TKorvDataBase& db, int32_t node) {
  TCoordRec p;
  db.Nodes().GetCoord(node, p);
  return p;
}

}  // namespace

TAzonKindSet TDefaultTaszk::DefaultDraggableKinds() {
  return TAzonKindSet::Of({0, 1, 2, 3, 4, 5, 6, 7, 8, 24, 26, 28, 31, 32, 33, 34, 37, 39, 40});
}

// Kinds 31 to 34 and 37 can be dragged by default but are not in this set. RebuildPickKinds adds
// them off the idle page when the filter holds 37, 38 or 39.
TAzonKindSet TDefaultTaszk::DefaultPickKinds() {
  TAzonKindSet s = TAzonKindSet::None();
  for (int k = 0; k <= 30; ++k) s.Include(k);
  s.Include(39);
  s.Include(40);
  return s;
}

TObjKindSet TDefaultTaszk::DefaultPaletteKinds() { return TKijeloloState::DefaultFilter(); }

// A hit of one of these kinds can be identified, yet Execute and PickUnderCursor treat it as no
// hit at all, so a click on it acts like a click on empty space.
bool TDefaultTaszk::IsSnapOnlyKind(int32_t kind) {
  return (kind >= 9 && kind <= 15) || (kind >= 19 && kind <= 23) || kind == 27 || kind == 29 || kind == 30 ||
         kind == 41 || kind == 42;
}

TDefaultTaszk::TDefaultTaszk(int32_t level) : TKorvTaszk(level) {
  // Only the Esc bit is taken away from what the base class set; the other three are added.
  // kTaskCtrlASelectsAll governs more than the key: PickUnderCursor and SelectAllObjects return at
  // once without it.
  Options = uint8_t((Options & ~kTaskEscCancels) | kTaskDotDeletes | kTaskCtrlASelectsAll | kTaskEditorUndo);
  PopupMenuKind = kPopupPageIdle;
  DraggableKinds = DefaultDraggableKinds();
  PickKinds = DefaultPickKinds();
  PaletteKinds = DefaultPaletteKinds();
  // The task owns the processor, which gets a plain pointer back to the task and so must not
  // outlive it.
  SetCommandProcessor(std::make_unique<TDefaultCommandProcessor>(this));
  ShowIdentifiedText = true;
}

TDefaultTaszk::~TDefaultTaszk() = default;

uint8_t TDefaultTaszk::GetOptions() { return TKorvTaszk::GetOptions(); }

// Null when there is no desktop or the desktop holds no model, so callers test it before use. The
// desktop's smart pointer keeps the ownership.
TKorvDataBase* TDefaultTaszk::Database() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

TViewPanel* TDefaultTaszk::ActiveView() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->ActiveView() : nullptr;
}

TKijeloloState* TDefaultTaszk::Palette() const { return SelectionPalette; }

// --- events ---

void TDefaultTaszk::Start() {
  TKorvTaszk::Start();
  ResetSelectionTools();
}

void TDefaultTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  // The delay depends on Active because the cursor may be set up while another task is in front;
  // Activate and Deactivate adjust it from then on.
  if (TTaskCursor* c = Cursor()) {
    c->SetHoverDelay(Active ? kActiveHover : kInactiveHover);
  }
}

void TDefaultTaszk::Activate() {
  TKorvTaszk::Activate();
  if (TKenyszerObj* k = ProgramConstraint) {
    if (k->Defined) k->Release();
  }
  // While the task is inactive RebuildPickKinds only stores its result in PickKinds. This call
  // puts a set rebuilt in the meantime into force.
  SetPickKinds(PickKinds);
  if (TTaskCursor* c = Cursor()) c->SetHoverDelay(kActiveHover);
}

void TDefaultTaszk::Deactivate() {
  if (TTaskCursor* c = Cursor()) c->SetHoverDelay(kInactiveHover);
  TKorvTaszk::Deactivate();
}

void TDefaultTaszk::Suspend(TTaskObj* newTask) {
  TKorvTaszk::Suspend(newTask);
  // Cleared at each suspension, so that Resume acts on the latest one and not on a flag left from
  // an earlier one.
  PausedBySuspend = false;
  // Applies to the idle page alone, and to new tasks up to kLevelDrag except level 12. The
  // selection is saved here, before the new task gets a chance to change it, and an empty
  // selection is not saved.
  if (PageIdle && newTask && newTask->Level <= kLevelDrag && newTask->Level != 12) {
    if (HasSelection()) SaveSelection();
    PausedBySuspend = true;
    PauseAutoSave();
  }
}

void TDefaultTaszk::Resume() {
  TKorvTaszk::Resume();
  NotifyHint();
  // The palette and filter are set up anew only if the matching Suspend set the flag; otherwise
  // this step leaves them as they are.
  if (PausedBySuspend) ResetSelectionTools();
  // Also when this task had not paused it: a save that fell due runs now.
  ResumeAutoSave();
  // The button may have come up while another task received the mouse, so a press from before the
  // suspension must not start a drag now.
  DragArmed = false;
}

void TDefaultTaszk::Execute() {
  DragArmed = false;
  // Tells KeyUp that the held modifier was used for a click, so that its release is swallowed.
  ClickedSinceModifier = true;
  TKorvTaszk::Execute();
  const bool options = (GetOptions() & kTaskCtrlASelectsAll) != 0;
  // With a modifier held a click is about selection only: it picks in the palette's temporary mode
  // and returns before the editing below.
  if (Shift & (kTaskShift | kTaskAlt | kTaskCtrl)) {
    if (options) PickUnderCursor(true);
    return;
  }
  TModellAzonositoObj* id = Identifier();
  if (id && id->Count() == 1) {
    TAzonositasRec hit;
    id->GetHit(1, hit);
    // Emptying the identifier makes the count taken below 0, so the click goes on as one that hit
    // nothing.
    if (IsSnapOnlyKind(hit.Kind)) id->Clear();
  }
  if (!PageIdle) return;
  const int32_t hits = id ? id->Count() : 0;
  if (hits == 1) {
    TAzonositasRec hit;
    id->GetHit(1, hit);
    EditObject(hit);
    return;
  }
  // A click that hits nothing first clears an existing selection; with none left it goes to
  // PickUnderCursor, which starts the palette's shape. Two or more hits match neither branch, so
  // nothing happens.
  if (hits == 0 && Clicked && options) {
    if (HasSelection())
      ClearSelection();
    else
      PickUnderCursor(true);
  }
}

void TDefaultTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  Shift = uint8_t(((shift & ssShift) ? kTaskShift : 0) | ((shift & ssAlt) ? kTaskAlt : 0) |
                  ((shift & ssCtrl) ? kTaskCtrl : 0));
  if (key == kVkShift || key == kVkControl || key == kVkMenu) {
    TKijeloloState* p = Palette();
    // The mode is saved only on entering a temporary mode. If Shift is pressed and then Ctrl, the
    // second key finds TemporaryMode already set, and the saved value remains the user's own mode
    // instead of the kSelect that Shift put in.
    if (TemporaryMode == kTempNone && p) SavedPaletteMode = p->GetMode();
    const bool s = (shift & ssShift) != 0, c = (shift & ssCtrl) != 0, a = (shift & ssAlt) != 0;
    if (s && c) {
      if (p) p->SetMode(TKijeloloState::kInvert);
      TemporaryMode = a ? kTempShiftCtrlAlt : kTempShiftCtrl;
    } else if (s) {
      if (p) p->SetMode(TKijeloloState::kSelect);
      TemporaryMode = a ? kTempShiftAlt : kTempShift;
    } else if (c) {
      if (p) p->SetMode(TKijeloloState::kDeselect);
      TemporaryMode = a ? kTempCtrlAlt : kTempCtrl;
    } else if (a) {
      // Alt alone leaves the palette's mode as it is, but still counts as a temporary mode, so its
      // release runs through the same path in KeyUp.
      TemporaryMode = kTempAlt;
    }
    // No click has been made under this modifier yet. Execute, the start of a drag and
    // SelectAllHook set it to true, and KeyUp reads it.
    ClickedSinceModifier = false;
  } else if (key == kVkMultiply && ((Shift & (kTaskShift | kTaskAlt | kTaskCtrl)) || !PageIdle)) {
    TKijeloloState* p = Palette();
    const uint8_t saved = p ? p->GetMode() : 0;
    SelectAllHook(0);
    if (TemporaryMode != kTempNone && p) p->SetMode(saved);
    // Zeroing the key marks it as handled for the caller, and the return keeps it from the base
    // class.
    key = 0;
    return;
  }
  TKorvTaszk::KeyDown(panel, key, shift);
}

void TDefaultTaszk::KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) {
  TKorvTaszk::KeyPress(panel, ch, shift);
}

void TDefaultTaszk::KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) {
  // Releasing any one of the three keys ends the temporary mode, even if it was built from two or
  // three of them.
  if ((key == kVkShift || key == kVkControl || key == kVkMenu) && TemporaryMode != kTempNone) {
    EndTemporaryMode();
    // After clicks with the key held its release builds no constraint.
    if (ClickedSinceModifier) key = 0;
  }
  TKorvTaszk::KeyUp(panel, key, shift);
}

void TDefaultTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  TKorvTaszk::Notify(code, sender, a, b);
  if (code == 13) {
    ClearSelection();
    ResetSelectionTools();
  }
}

void TDefaultTaszk::SelectAllHook() { SelectAllHook(0); }

void TDefaultTaszk::SelectAllHook(uint8_t mode) {
  // The temporary mode is dropped without going through EndTemporaryMode, so a later key release
  // does not put SavedPaletteMode back over the mode given here.
  TemporaryMode = kTempNone;
  if (TKijeloloState* p = Palette()) p->SetMode(mode);
  SelectAllObjects();
  ClickedSinceModifier = true;
}

void TDefaultTaszk::DblClick(TTaskPanel* panel) {
  TKorvTaszk::DblClick(panel);
  Execute();
}

void TDefaultTaszk::MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseDown(panel, button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  TModellAzonositoObj* id = Identifier();
  // A drag needs one unambiguous object under the cursor; with none or several the press arms
  // nothing.
  if (!id || id->Count() != 1) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  // Kinds above 47 are refused before the set is asked about them.
  if (hit.Kind > 47 || !DraggableKinds.Has(hit.Kind)) return;
  // The hit is copied because the identifier may hold something else by the time the mouse has
  // moved far enough.
  PressedHit = hit;
  DragArmed = true;
  PressX = x;
  PressY = y;
}

void TDefaultTaszk::MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseUp(panel, button, shift, x, y);
  DragArmed = false;
}

void TDefaultTaszk::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  TKorvTaszk::MouseMove(panel, shift, x, y);
  // The drag waits until the cursor is at least 2 pixels away in x or y. After a press at (100,
  // 100), (101, 99) still counts as a click, while (102, 100) starts the drag.
  if (!DragArmed || (std::abs(x - PressX) < 2 && std::abs(y - PressY) < 2)) return;
  // Disarmed before anything is started, so one press starts at most one drag, even if the move
  // passed to the manager below comes back here.
  DragArmed = false;
  // Asked before the selection is touched, since the clearing and picking below change the answer.
  const bool unselected = IsUnselected(PressedHit);
  // This kind is dragged by itself: the selection is neither changed nor saved, and PrepareDrag is
  // not asked.
  if (PressedHit.Kind == 28) {
    ClickedSinceModifier = true;
    StartDrag(PressedHit);
    if (Manager) Manager->MouseMove(panel, shift, x, y);
    return;
  }
  if (unselected) {
    // On the idle page a plain drag of an unselected object takes that object alone. With a
    // modifier, or on another page, the existing selection is kept. An object already selected
    // skips this block and drags the selection as it stands.
    if (PageIdle && !(shift & (ssShift | ssAlt | ssCtrl))) ClearSelection();
    if (TModellAzonositoObj* id = Identifier()) {
      // PickUnderCursor works from the identifier, so the object pressed on is put back there in
      // place of whatever lies under the cursor now.
      id->Clear();
      id->Append(&PressedHit);
    }
    PickUnderCursor(false);
  }
  // The pick above may have left nothing selected, hence the second test. The selection is saved
  // before StartDrag, while it is still complete.
  if (PrepareDrag() && HasSelection()) {
    SaveSelection();
    ClickedSinceModifier = true;
    StartDrag(PressedHit);
    // The same move is handed to the manager once the drag is started, so that the drag need not
    // wait for the next one.
    if (Manager) Manager->MouseMove(panel, shift, x, y);
  }
}

bool TDefaultTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  // The idle task lets the main window's commands run.
  return TTaskObj::ActionEnabled(action, form, a, b);
}

// --- its own events ---

void TDefaultTaszk::StartDrag(const TAzonositasRec& hit) { Processor()->StartDrag(this, hit); }

bool TDefaultTaszk::LinePicked(int32_t, bool, bool) { return false; }

void TDefaultTaszk::EditObject(const TAzonositasRec& hit) { Processor()->EditObject(this, hit); }

// --- operations ---

void TDefaultTaszk::EndTemporaryMode() {
  // Without this test a call outside a temporary mode would set the palette to a mode saved at
  // some earlier key press.
  if (TemporaryMode == kTempNone) return;
  TemporaryMode = kTempNone;
  if (TKijeloloState* p = Palette()) p->SetMode(SavedPaletteMode);
}

void TDefaultTaszk::ResetSelectionTools() {
  TKijeloloState* p = Palette();
  if (p) p->Reset();
  // An empty PaletteKinds means the task sets no limits of its own, so the palette's allowed kinds
  // and filter stay as Reset left them.
  if (!PaletteKinds.Empty()) {
    TObjKindSet allowed = PaletteKinds;
    // Kind 28 is added to what the palette allows and then taken out of its filter: it can be
    // switched on, but starts switched off.
    allowed.Include(28);
    SetPaletteKinds(allowed);
    if (p) {
      TObjKindSet filter = p->Filter();
      filter.Exclude(28);
      p->SetFilter(filter);
    }
  }
  // These two come last because they work from the palette as set up above; ApplyFilter then
  // derives the pick kinds from the same filter.
  PrepareFilterWindows();
  ApplyFilter();
}

void TDefaultTaszk::SetPaletteKinds(const TObjKindSet& kinds) {
  if (TKijeloloState* p = Palette()) p->SetAllowedKinds(kinds);
}

// Translates the filter's kinds, which have their own numbering, into identification kinds. A
// filter of 0, 5 and 27 gives 0, 3 and 24, since 2 to 12 all map to 3. The idle page keeps the set
// it was given, whatever the filter.
void TDefaultTaszk::RebuildPickKinds() {
  if (PageIdle) return;
  const TObjKindSet f = GetPaletteFilter();
  TAzonKindSet k = TAzonKindSet::None();
  if (f.Has(0)) k.Include(0);
  if (f.Has(1)) k.Include(1);
  if (AnyOf(f, 2, 12)) k.Include(3);
  if (AnyOf(f, 13, 17) || f.Has(26)) k.Include(4);
  if (f.Has(24)) k.Include(7);
  if (f.Has(25)) k.Include(8);
  if (f.Has(27)) k.Include(24);
  if (f.Has(28)) k.Include(25);
  if (AnyOf(f, 29, 31)) k.Include(26);
  if (AnyOf(f, 40, 46)) {
    k.Include(39);
    k.Include(40);
  }
  const bool arch = AnyOf(f, 32, 36);
  if (arch)
    for (int kind : {16, 17, 18, 20, 23}) k.Include(kind);
  if (f.Has(37))
    for (int kind : {31, 32, 33}) k.Include(kind);
  if (f.Has(38)) k.Include(34);
  if (f.Has(39)) k.Include(37);
  if (AnyOf(f, 18, 21)) k.Include(5);
  if (f.Has(22)) k.Include(6);
  PickKinds = k;
  if (Active) SetPickKinds(PickKinds);
}

void TDefaultTaszk::PickUnderCursor(bool redraw) {
  if (!(GetOptions() & kTaskCtrlASelectsAll)) return;
  TModellAzonositoObj* id = Identifier();
  int32_t hits = id ? id->Count() : 0;
  TAzonositasRec hit{};
  if (hits == 1) {
    id->GetHit(1, hit);
    if (IsSnapOnlyKind(hit.Kind)) hits = 0;
  }
  // With nothing to pick, the click opens the palette's selection shape, or a box when there is no
  // palette.
  if (hits == 0) {
    TKijeloloState* p = Palette();
    StartShapeTask(p ? p->GetShape() : TKijeloloState::kBox);
  } else if (hits == 1) {
    PickObject(hit, redraw);
  } else {
    // Several objects under the cursor leave the choice open, so nothing is picked and the user
    // hears a beep.
    SelectionBeep();
  }
}

void TDefaultTaszk::SelectAllObjects() {
  if (GetOptions() & kTaskCtrlASelectsAll) Processor()->SelectAll(this);
}

void TDefaultTaszk::PrepareFilterWindows() {
  Processor()->PrepareFilterWindows(this);
  // A changed filter starts line chains afresh: the next chain is compared with no earlier line
  // and is held to no plane.
  LastChainLine = 0;
  ChainPlane = false;
}

// The two steps belong together. With the first alone, the cursor would go on identifying kinds by
// the previous filter.
void TDefaultTaszk::ApplyFilter() {
  Processor()->ApplyFilter(this);
  RebuildPickKinds();
}

bool TDefaultTaszk::HasSelection() { return Processor()->HasSelection(this); }
void TDefaultTaszk::PickObject(const TAzonositasRec& hit, bool redraw) { Processor()->PickObject(this, hit, redraw); }
void TDefaultTaszk::SaveSelection() { Processor()->SaveSelection(this); }
void TDefaultTaszk::StartShapeTask(int32_t shape) { Processor()->StartShapeTask(this, shape); }
void TDefaultTaszk::ClearSelection() { Processor()->ClearSelection(this); }
bool TDefaultTaszk::PrepareDrag() { return Processor()->PrepareDrag(DraggableKinds); }

bool TDefaultTaszk::IsUnselected(const TAzonositasRec& hit) {
  // Starts as false, so a hit for which the processor leaves the result alone counts as selected,
  // and SelectForEdit then keeps the selection.
  bool result = false;
  Processor()->IsUnselected(this, hit, result);
  return result;
}

// --- palette-filter queries ---

TObjKindSet TDefaultTaszk::GetPaletteFilter() const {
  const TKijeloloState* p = Palette();
  return p ? p->Filter() : TKijeloloState::DefaultFilter();
}

bool TDefaultTaszk::FilterHasNodes() const { return GetPaletteFilter().Has(0); }
bool TDefaultTaszk::FilterHasSecondaryLines() const { return GetPaletteFilter().Has(1); }
bool TDefaultTaszk::FilterHasLineElements() const { return AnyOf(GetPaletteFilter(), 2, 12); }
bool TDefaultTaszk::FilterHasSurfaces() const { return AnyOf(GetPaletteFilter(), 13, 17); }
bool TDefaultTaszk::FilterHasDomains() const { return AnyOf(GetPaletteFilter(), 18, 22); }
bool TDefaultTaszk::FilterHasSupports() const { return AnyOf(GetPaletteFilter(), 23, 26); }
// Unlike FilterHasSupports this leaves out kind 24, the rest of the range 23 to 26 being tested
// one by one.
bool TDefaultTaszk::FilterHasLineSurfaceSupports() const {
  const TObjKindSet f = GetPaletteFilter();
  return f.Has(23) || f.Has(25) || f.Has(26);
}
bool TDefaultTaszk::FilterHasReferences() const { return GetPaletteFilter().Has(28); }
bool TDefaultTaszk::FilterHasLoads() const { return AnyOf(GetPaletteFilter(), 29, 31); }
bool TDefaultTaszk::FilterHasArchObjects() const { return AnyOf(GetPaletteFilter(), 32, 36); }
bool TDefaultTaszk::FilterHasDimensions() const { return AnyOf(GetPaletteFilter(), 40, 46); }

// Without an active view there is no switch to obey, and the display counts as on; the two queries
// below follow the same rule.
bool TDefaultTaszk::SupportDisplayOn() const {
  const TViewPanel* v = ActiveView();
  return !v || v->GetSwitch(kSupportDisplay) != 0;
}

bool TDefaultTaszk::LoadDisplayOn() const {
  const TViewPanel* v = ActiveView();
  return !v || v->GetSwitch(kLoadDisplay) != 0;
}

bool TDefaultTaszk::ReferenceDisplayOn() const {
  const TViewPanel* v = ActiveView();
  return !v || v->GetSwitch(kReferenceDisplay) != 0;
}

void TDefaultTaszk::InvalidateSelection() {
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({vcRepaint, vcRedrawGL});
}

// Gives the first support of kind 5 or 6 that refers to the line, or 0 if there is none; numbers
// start at 1, so 0 is free for that. It walks the whole support table, and the group and chain
// selections call it once per line when supports are taken along.
int32_t TDefaultTaszk::LineSupportOf(int32_t line) const {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  TDBTamaszObj& s = db->Supports();
  for (int64_t k = 1; k <= s.Count(); ++k) {
    TSupportRec r{};
    s.GetSupport(k, r);
    if ((r.Kind == 5 || r.Kind == 6) && r.Ref == line) return int32_t(k);
  }
  return 0;
}

// --- select and highlight ---

// Each drawing goes to the screen at once (the pick shows without a repaint).
void TDefaultTaszk::SetAndDraw(bool state, bool detach, const std::function<bool()>&,
                               const std::function<void(bool)>& set, const std::function<void(bool)>& draw) {
  // The scope guards undo this on every way out, exceptions included. They run in reverse order,
  // so the views are invalidated before the coordinate window is attached again.
  if (detach) DetachCoordWindow(true);
  TScopeExit attached{[detach] {
    if (detach) DetachCoordWindow(false);
  }};
  // The drawn picture is taken into the views at their next paint.
  TScopeExit shown{[this] {
    if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({vcRepaint, vcRedrawGL});
  }};
  // Selecting sets the flag first and draws the highlight once. Deselecting draws twice: the old
  // highlight is erased while the flag is still set, then the flag is cleared and the object is
  // drawn in its plain state.
  if (state) {
    set(true);
    draw(true);
    return;
  }
  {
    // The highlight is erased in the alternate colours.
    ToggleAltColors();
    // The inner scope ends before the flag is cleared, so the normal colours are back for the last
    // drawing.
    TScopeExit back{[] { ToggleAltColors(); }};
    draw(true);
  }
  set(false);
  draw(false);
}

void TDefaultTaszk::SelectNode(int32_t node, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Nodes().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(node, kFlagsSelected); },
      [&](bool on) {
        f.SetFlagState(node, kFlagsSelected, on);
        // A node that is no longer selected loses its mark as well; MarkNode, in contrast, leaves
        // the selected bit alone.
        if (!on) f.ClearFlags(node, kFlagsMarked);
      },
      [&](bool h) {
        if (d) d->HighlightNodes(&node, 0, h, true, 0);
      });
}

void TDefaultTaszk::MarkNode(int32_t node, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Nodes().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(node, kFlagsMarked); },
      [&](bool on) { f.SetFlagState(node, kFlagsMarked, on); },
      [&](bool h) {
        if (d) d->HighlightNodes(&node, 0, h, true, 0);
      });
}

void TDefaultTaszk::SelectLine(int32_t line, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Lines().Flags();
  TModellViewDesktop* d = Desktop();
  // The line's support follows the line only if the filter takes supports and the view shows them.
  // Otherwise it stays 0, and neither its flag nor its highlight is touched.
  const int32_t support = FilterHasSupports() && SupportDisplayOn() ? LineSupportOf(line) : 0;
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(line, kFlagsSelected); },
      [&](bool on) {
        f.SetFlagState(line, kFlagsSelected, on);
        if (support) db->Supports().Flags().SetFlagState(support, kFlagsSelected, on);
      },
      [&](bool h) {
        if (!d) return;
        // A support found for the line is highlighted in place of the line, though both carry the
        // flag.
        if (support)
          d->HighlightSupport(support, h, true, 0);
        else
          d->HighlightLines(&line, 0, h, true, 0);
      });
}

void TDefaultTaszk::SelectSecondaryLine(int32_t line, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  // Uses the second flag table with the same line number, so this state is independent of the one
  // SelectLine sets.
  TFlagsObj& f = db->Lines().Flags2();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(line, kFlagsSelected); },
      [&](bool on) { f.SetFlagState(line, kFlagsSelected, on); },
      [&](bool h) {
        if (d) d->HighlightMidsideNode(line, h, true, 0);
      });
}

void TDefaultTaszk::SelectSurface(int32_t surface, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Surfaces().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(surface, kFlagsSelected); },
      [&](bool on) { f.SetFlagState(surface, kFlagsSelected, on); },
      [&](bool h) {
        if (d) d->HighlightSurface(surface, h, true, 0);
      });
}

void TDefaultTaszk::SelectDomain(int32_t domain, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBRegioObj& r = db->Domains();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return r.HasFlag(domain, kFlagsSelected); },
      [&](bool on) { r.SetFlag(domain, kFlagsSelected, on); },
      [&](bool h) {
        // The 0 stands where SelectDomainHole passes the number of a hole.
        if (d) d->HighlightDomain(domain, 0, h, true, 0);
      });
}

void TDefaultTaszk::SelectDomainHole(int32_t domain, int32_t hole, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBRegioObj& r = db->Domains();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return r.HoleHasFlag(domain, hole, kFlagsSelected); },
      [&](bool on) { r.SetHoleFlag(domain, hole, on, kFlagsSelected); },
      [&](bool h) {
        if (d) d->HighlightDomain(domain, hole, h, true, 0);
      });
}

void TDefaultTaszk::SelectSupport(int32_t support, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Supports().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(support, kFlagsSelected); },
      [&](bool on) { f.SetFlagState(support, kFlagsSelected, on); },
      [&](bool h) {
        if (d) d->HighlightSupport(support, h, true, 0);
      });
}

void TDefaultTaszk::SelectInterface(int32_t element, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->Interfaces().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(element, kFlagsSelected); },
      [&](bool on) { f.SetFlagState(element, kFlagsSelected, on); },
      [&](bool h) {
        if (d) d->HighlightInterface(element, h, true);
      });
}

void TDefaultTaszk::SelectReference(int32_t reference, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->References().Flags();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return f.HasFlag(reference, kFlagsSelected); },
      [&](bool on) { f.SetFlagState(reference, kFlagsSelected, on); },
      [&](bool h) {
        if (d) d->HighlightReference(reference, h, true);
      });
}

void TDefaultTaszk::SelectLoad(int32_t load, bool state, bool detach) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBTeherObj& l = db->Loads();
  TTeherRec r{};
  l.GetLoad(load, r);
  if (r.Kind == 32 || r.Kind == 34 || r.Kind == 35) {
    // Polygon loads are drawn with their polygon: the views draw them anew.
    l.SetSelected(load, state);
    InvalidateSelection();
    return;
  }
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return l.IsSelected(load); }, [&](bool on) { l.SetSelected(load, on); },
      [&](bool h) {
        if (d) d->HighlightLoad(load, h, true, true, 0);
      });
}

void TDefaultTaszk::SelectArchObject(int32_t object, bool state, bool detach) {
  TKorvDataBase* db = Database();
  // Object numbers run from 1 to the count; anything outside is ignored before the flags are
  // reached.
  if (!db || object < 1 || object > db->Arch().GetObjectCount()) return;
  TArchModell& arch = db->Arch();
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return arch.HasFlag(object, kArchSelected); },
      [&](bool on) { arch.SetFlagState(object, kArchSelected, on); },
      [&](bool h) {
        if (d) d->HighlightArchObject(object, h, true, 0);
      });
}

void TDefaultTaszk::SelectDimension(int32_t dimension, bool state, bool detach, bool redraw) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBDimensionObj& dims = db->Dimensions();
  // A dimension that belongs to a group takes the whole group with it. The highlight of one line
  // would not show that, so the views are redrawn.
  if (dims.GetGroup(dimension) != 0) {
    dims.SelectGroup(dimension, state);
    InvalidateSelection();
    return;
  }
  TModellViewDesktop* d = Desktop();
  SetAndDraw(
      state, detach, [&] { return dims.IsSelected(dimension); }, [&](bool on) { dims.SetSelected(dimension, on); },
      [&](bool h) {
        // Without redraw a new selection gets no immediate highlight. Deselecting draws in either
        // case, because the old highlight has to be erased.
        if (d && (redraw || !state)) d->HighlightDimension(dimension, h, true, true, 0);
      });
}

// --- groups ---

void TDefaultTaszk::SelectStructuralElement(int32_t element, bool state, bool) {
  TKorvDataBase* db = Database();
  if (!db) return;
  // The element's own flag is set even if some of its lines are hidden in the active view; those
  // lines are then passed over. With no active view all lines are taken.
  db->Members().Flags().SetFlagState(element, kFlagsSelected, state);
  std::vector<int32_t> lines;
  db->Members().GetLines(element, lines);
  const TViewPanel* v = ActiveView();
  const bool supports = FilterHasSupports() && SupportDisplayOn();
  for (int32_t l : lines) {
    if (v && !v->IsLineShown(l)) continue;
    db->Lines().Flags().SetFlagState(l, kFlagsSelected, state);
    if (supports)
      if (const int32_t s = LineSupportOf(l)) db->Supports().Flags().SetFlagState(s, kFlagsSelected, state);
  }
  InvalidateSelection();
}

void TDefaultTaszk::SelectRigidBody(int32_t body, bool state, bool) {
  TKorvDataBase* db = Database();
  // Refusing 0 matters: the comparison below would otherwise gather every line whose attribute is
  // 0.
  if (!db || body <= 0) return;
  TDBVonalObj& lines = db->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.GetFpAttrValue(i) == body && lines.Flags().HasFlag(i, kFlagsSelected) != state)
      lines.Flags().SetFlagState(i, kFlagsSelected, state);
  InvalidateSelection();
}

void TDefaultTaszk::SelectLineChain(int32_t line, bool detach) {
  TKorvDataBase* db = Database();
  if (!db || line < 1 || line > db->Lines().Count()) return;
  if (detach) DetachCoordWindow(true);
  TScopeExit attached{[detach] {
    if (detach) DetachCoordWindow(false);
  }};
  // The chain copies the state the line has now, so the line must already be selected or
  // deselected before the call. Its neighbours are then followed from both ends.
  const bool state = db->Lines().Flags().HasFlag(line, kFlagsSelected);
  UpdateChainPlane(line);
  const TLineNodeRec ends = db->Lines().Line(line);
  FollowChain(ends.N1, ends.N2, line, state);
  FollowChain(ends.N2, ends.N1, line, state);
  InvalidateSelection();
}

// Fixes the plane through a, b and the node, unless the node lies on the line through a and b;
// then it returns false and leaves the stored points alone. The database is used unchecked, so the
// caller must know that there is one.
bool TDefaultTaszk::TakeChainPlanePoint(int32_t node, const TVector3& a, const TVector3& b) {
  TKorvDataBase* db = Database();
  const TVector3 p = NodePoint(*db, node);
  if (ArePointsCollinear(a, b, p)) return false;
  ChainPlanePoints[0] = a;
  ChainPlanePoints[1] = b;
  ChainPlanePoints[2] = p;
  return true;
}

bool TDefaultTaszk::IsLineInChainPlane(int32_t line) const {
  // While no plane is fixed every line passes, and chains run freely in space.
  if (!ChainPlane) return true;
  TKorvDataBase* db = Database();
  const TLineNodeRec ends = db->Lines().Line(line);
  const double tol = db->ModelTolerance();
  // Both end nodes must lie within the model's tolerance of the plane, on either side of it.
  for (int32_t n : {ends.N1, ends.N2})
    if (std::abs(PointPlaneDistance3P(ChainPlanePoints[0], ChainPlanePoints[1], ChainPlanePoints[2],
                                      NodePoint(*db, n))) > tol)
      return false;
  return true;
}

void TDefaultTaszk::UpdateChainPlane(int32_t line) {
  TKorvDataBase* db = Database();
  TFlagsObj& f = db->Lines().Flags();
  // The earlier line no longer helps to fix a plane if its number is beyond the table now or if
  // its state differs from the new line's, as when a selection is followed by a deselection.
  if (LastChainLine != 0 &&
      (LastChainLine > db->Lines().Count() || f.HasFlag(LastChainLine, kFlagsSelected) != f.HasFlag(line, kFlagsSelected)))
    LastChainLine = 0;
  if (LastChainLine == 0) {
    ChainPlane = false;
  } else if (ChainPlane) {
    // An existing plane is kept as long as each newly picked line lies in it; the first one
    // outside drops it.
    ChainPlane = IsLineInChainPlane(line);
  } else {
    const TLineNodeRec last = db->Lines().Line(LastChainLine);
    const TVector3 a = NodePoint(*db, last.N1), b = NodePoint(*db, last.N2);
    const TLineNodeRec ends = db->Lines().Line(line);
    // The earlier line gives two points and the new one the third. With the earlier from (0,0,0)
    // to (1,0,0) and the new from (1,0,0) to (1,1,0), the first end is collinear, so the second
    // fixes the plane z = 0.
    const bool fixed = TakeChainPlanePoint(ends.N1, a, b) || TakeChainPlanePoint(ends.N2, a, b);
    // Must be set before the next check, because IsLineInChainPlane accepts every line while
    // ChainPlane is false. The check then drops the plane if the new line's other end lies outside
    // it.
    ChainPlane = fixed;
    if (fixed) ChainPlane = IsLineInChainPlane(line);
  }
  LastChainLine = line;
}

void TDefaultTaszk::FollowChain(int32_t start, int32_t stop, int32_t line, bool state) {
  TKorvDataBase* db = Database();
  TDBVonalObj& lines = db->Lines();
  TChainFile& nodeLines = NodeLines ? *NodeLines : db->Nodes().GetLineChain();
  const TViewPanel* v = ActiveView();
  const bool supports = FilterHasSupports() && SupportDisplayOn();
  int32_t n = start, previous = line;
  // A ring ends where it began; the step limit guards a damaged index.
  for (int64_t steps = 0; steps <= lines.Count(); ++steps) {
    int32_t next = 0, found = 0;
    for (int32_t c : nodeLines.ChainValues(n)) {
      // Passes over the line just come from, numbers outside the table and lines the filter does
      // not let through.
      if (c == previous || c < 1 || c > lines.Count() || !lines.Flags().HasFlag(c, kFlagsCandidate)) continue;
      if (v && !v->IsLineShown(c)) continue;
      const uint8_t kind = lines.GetKind(c);
      if (kind == 0 || kind == 1 || kind == 3 || kind == 4 || !IsLineInChainPlane(c)) continue;
      next = c;
      ++found;
    }
    // Goes on only where exactly one line continues. None is the end of the chain and two or more
    // are a branch. Lines hidden, filtered out, of a skipped kind or outside the plane are not
    // counted, so a junction may still be passed if a single usable line remains.
    if (found != 1) return;
    lines.Flags().SetFlagState(next, kFlagsSelected, state);
    const TLineNodeRec e = lines.Line(next);
    // Steps to the far end of the line just taken, whichever way round its nodes are stored.
    n = e.N1 == n ? e.N2 : e.N1;
    if (supports)
      if (const int32_t s = LineSupportOf(next)) db->Supports().Flags().SetFlagState(s, kFlagsSelected, state);
    previous = next;
    if (n == stop) return;
  }
}

void TDefaultTaszk::DeselectNonInterfaceLines() {
  TKorvDataBase* db = Database();
  if (!db) return;
  TDBVonalObj& lines = db->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.GetKind(i) != 8) lines.Flags().ClearFlags(i, kFlagsSelected);
}

// --- edit actions ---

void TDefaultTaszk::SelectForEdit(const TAzonositasRec& hit, bool selected) {
  // An object already selected keeps the whole selection, so the tool started next finds all of
  // it. An unselected one replaces the selection.
  if (selected) return;
  ClearSelection();
  PickObject(hit, true);
}

void TDefaultTaszk::StartTool(std::unique_ptr<TTaskObj> tool) {
  // Does nothing if no tool was created or no manager is set; otherwise the manager takes over
  // ownership.
  if (tool && Manager) Manager->StartTask(std::move(tool));
}

void TDefaultTaszk::EditNodalSupport(const TAzonositasRec& hit) {
  SelectForEdit(hit, !IsUnselected(hit));
  StartTool(CreateElementTool(TElementTool::NodalSupport));
}

void TDefaultTaszk::EditLineSupport(const TAzonositasRec& hit) {
  SelectForEdit(hit, !IsUnselected(hit));
  StartTool(CreateElementTool(TElementTool::LineSupport));
}

void TDefaultTaszk::EditSurface(const TAzonositasRec& hit) {
  SelectForEdit(hit, !IsUnselected(hit));
  StartTool(CreateElementTool(TElementTool::Surface));
}

void TDefaultTaszk::EditDomain(const TAzonositasRec& hit) {
  SelectForEdit(hit, !IsUnselected(hit));
  StartTool(CreateElementTool(TElementTool::Domain));
}

void TDefaultTaszk::EditLine(const TAzonositasRec& hit) {
  TKorvDataBase* db = Database();
  if (!db) return;
  SelectForEdit(hit, db->Lines().Flags().HasFlag(hit.Index, kFlagsSelected));
  switch (db->Lines().GetKind(hit.Index)) {
    case 3: StartTool(CreateElementTool(TElementTool::Spring)); break;
    case 4: StartTool(CreateElementTool(TElementTool::Gap)); break;
    case 8: StartTool(CreateElementTool(TElementTool::Interface)); break;
    // Lines of kinds 6 and 9 are selected above like the others, but no tool opens for them.
    case 6:
    case 9: break;
    default: StartTool(CreateElementTool(TElementTool::Bar)); break;
  }
}

void TDefaultTaszk::EditInterface(const TAzonositasRec& hit) {
  TKorvDataBase* db = Database();
  if (!db) return;
  SelectForEdit(hit, !IsUnselected(hit));
  TInterfaceRec r{};
  db->Interfaces().GetInterface(hit.Index, r);
  if (r.Kind == ikNodes) {
    // The selection may also hold lines of other kinds; only those of kind 8 stay selected when
    // the tool starts.
    DeselectNonInterfaceLines();
    StartTool(CreateElementTool(TElementTool::InterfaceNN));
  } else if (r.Kind == ikLines) {
    StartTool(CreateElementTool(TElementTool::InterfaceLL));
  }
}

void TDefaultTaszk::EditReference(const TAzonositasRec& hit) {
  TKorvDataBase* db = Database();
  if (!db) return;
  TFlagsObj& f = db->References().Flags();
  if (!f.HasFlag(hit.Index, kFlagsSelected)) {
    ClearSelection();
    // Selects the reference for the time of the table call, after which the flag is cleared,
    // whether it was set here or before.
    f.SetFlags(hit.Index, kFlagsSelected);
  }
  ShowModelTable(kReferenceTable);
  f.ClearFlags(hit.Index, kFlagsSelected);
}

// The leading colons call the free function; inside the class the plain name would find this
// method.
void TDefaultTaszk::EditRuler(const TAzonositasRec& hit) { ::EditRuler(hit.Index); }

void TDefaultTaszk::EditDimension(const TAzonositasRec& hit) {
  SelectForEdit(hit, !IsUnselected(hit));
  StartTool(CreateDimensionModifyTask(kLevelTool, hit.Index));
}

// --- the page factories ---

uint8_t DeleteVariantOfPage(int32_t page) { return page >= 0 && page <= 2 ? uint8_t(page) : 3; }

// Returns a reference to the slot, so a page registers its factory by assigning to the result.
// There are eight slots, and a page outside 0 to 7, such as -1 or 9, shares slot 0.
TPageTaskFactory& PageTaskFactory(int32_t page) {
  static std::array<TPageTaskFactory, 8> factories;
  const size_t i = page >= 0 && page < 8 ? size_t(page) : 0;
  return factories[i];
}

std::unique_ptr<TDefaultTaszk> CreatePageTask(int32_t page) {
  TPageTaskFactory& f = PageTaskFactory(page);
  // A page without a registered factory gets the plain default task. A registered factory may
  // return null, which is passed on to the caller.
  std::unique_ptr<TDefaultTaszk> task = f ? f() : std::make_unique<TDefaultTaszk>(kLevelPage);
  // Pages 0 to 2 have their own variant and all others get 3. It follows the page number asked
  // for, not the slot: page 9 uses the factory of slot 0 but variant 3.
  if (task) task->DeleteDialogVariant = DeleteVariantOfPage(page);
  return task;
}
