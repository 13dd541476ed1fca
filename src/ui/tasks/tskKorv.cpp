/*
 * Runs the common behaviour of a tool in the model view: it turns mouse and key input into an
 * identified hit, a snapped world point and a pointer shape. A settled mouse move starts
 * identification, whose OnChanged callback enters IdentificationChanged, and that picks the
 * pointer and passes the view point to CursorMoved. CursorMoved applies the constraint or the
 * grid, puts the result on the secondary cursor as its mark and copies it to the coordinate
 * window. The constraint is shared through ProgramConstraint, and its Holder value tells whether
 * the Shift key or a guide owns it, so each side releases just its own. Axis numbers in the view
 * record are 1-based and must be checked before they index a vector.
 */
#include "ui/tasks/tskKorv.h"

#include <cmath>
#include <cstdlib>

#include "foundation/gui/ModelCursors.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/ProjObj.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "results/texts/IdentifiedTexts.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/HitPointer.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/ModelAzonView.h"
#include "ui/tasks/ModellViewInfo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/Views.h"

namespace {

// The view display switch that shows the architectural model.
constexpr int32_t kArchitectureSwitch = 8;
// The node text of the identified node.
constexpr int32_t kNodeText = 2217;
// The program's coordinate length quantity.
constexpr int32_t kCoordQuantity = 2;
// Closer than this to the origin, a point along a constraint is the origin.
constexpr double kAtOrigin = 1e-6;

// The hits whose pointer shape asks whether the constraint meets them.
bool ShapeAsksConstraint(uint8_t kind) {
  switch (kind) {
    case 3: case 5: case 6: case 8: case 11: case 14: case 18: case 22: case 23: case 24: case 28: case 29: case 33:
    case 36:
      return true;
    default:
      return false;
  }
}

// Uses the program's length unit when one is registered and otherwise falls back to at most three
// decimals, so 2.5 gives "2.5" there.
std::string LengthText(double x) {
  const TMertekObj* unit = GetQuantityObject(kCoordQuantity);
  return unit ? unit->FormatValue(x, false) : FormatFloat("0.###", x);
}

// Callers index vectors with axis - 1, so a record that holds an axis outside 1 to 3 has to be
// turned away first.
bool ValidAxes(const TCursorViewRec& rec) {
  return rec.HorzAxis >= 1 && rec.HorzAxis <= 3 && rec.VertAxis >= 1 && rec.VertAxis <= 3 && rec.DepthAxis >= 1 &&
         rec.DepthAxis <= 3;
}

// The descriptions of the elements and loads pages, and of references.
std::string DescribedObjectText(int32_t page, const TAzonositasRec& hit) {
  std::string text;
  IdentifiedObjectTextOnPage(page, hit, text);
  return text;
}
}  // namespace

// Replaceable hook that GetIdentifiedText calls for hits it does not describe itself; a null hook
// leaves the text empty.
TIdentifiedObjectTextProc IdentifiedObjectTextProc = DescribedObjectText;
// Used by a task whose own AutoSave pointer is null; while both are null, pausing does nothing.
TAutoSaveTimer* TaskAutoSaveTimer = nullptr;

// --- the view cursor ---

bool TViewCursor::MouseSettled() {
  // Tells whether the movement still waiting is small enough to identify now. The limit is 4 in
  // each direction, or 3 while a constraint is held, so a pending move of (4, 0) counts as settled
  // without a constraint and as unsettled with one.
  int32_t dx = 0, dy = 0;
  if (!PendingMouseDelta(dx, dy)) return true;
  const TKenyszerObj* k = ProgramConstraint;
  const bool held = k && k->Defined && (!GridSnap || k->Enabled);
  const int32_t limit = held ? 3 : 4;
  return std::abs(dx) <= limit && std::abs(dy) <= limit;
}

// --- the command processor ---

void TCommandProcessor::GoToPoint(TKorvTaszk* task, const TVector3& point) {
  if (TModellViewDesktop* desktop = task ? task->Desktop() : nullptr) desktop->SetCursorPoint(point);
}

// --- the task ---

TKorvTaszk::TKorvTaszk(int32_t level) : TTaskObj(level) {
  processor_ = std::make_unique<TCommandProcessor>(this);
  // The view info must exist before the identification source, which is built on it, and the
  // source before the identifier, which receives it as a raw pointer.
  SetViewInfo(std::make_unique<TModellViewInfo>(TModellViewDesktop::Current()));
  source_ = std::make_unique<TModelAzonView>(ModelViewInfo());
  identifier_ = std::make_unique<TModellAzonositoObj>(source_.get());
  // Identification stays off until the tool gives its kinds.
  identifier_->AbortOnMouseMove = 1;
  identifier_->KindsSet = 0;
  BindIdentifier();
}

TKorvTaszk::~TKorvTaszk() {
  if (Active) Deactivate();
  // A pause of this task never outlives it.
  if (autoSavePaused_) ResumeAutoSave();
  // A tool that took over on the same button (it started before this one
  // went) keeps the button down.
  const auto* next = Manager ? dynamic_cast<const TKorvTaszk*>(Manager->CurrentTask) : nullptr;
  if (!(next && next != this && next->ToolButton == ToolButton)) ShowToolButtonDown(ToolButton, false);
  ToolButton = nullptr;
  // The manager keeps a plain pointer to the task that last saved an undo step, so it is cleared
  // here before it can dangle.
  if (Manager && Manager->UndoOwner == this) Manager->UndoOwner = nullptr;
  if (Cursor()) Cursor()->HideIfShown();
  if (AuxCursor()) AuxCursor()->HideIfShown();
  // Resetting in the destructor body makes the identifier go before the members are destroyed,
  // among them source_, whose raw pointer it was given.
  identifier_.reset();
  processor_.reset();
}

TModellViewInfo* TKorvTaszk::ModelViewInfo() const { return dynamic_cast<TModellViewInfo*>(ViewInfo()); }

TModellViewDesktop* TKorvTaszk::Desktop() const {
  TModellViewInfo* info = ModelViewInfo();
  return info ? info->Desktop() : nullptr;
}

// The callback belongs to one identifier object and captures this task, so it has to be set again
// whenever the identifier is replaced. Without it, hits would be found but neither pointer nor
// cursors would follow.
void TKorvTaszk::BindIdentifier() {
  if (identifier_) identifier_->OnChanged = [this](TModellAzonositoObj*) { IdentificationChanged(); };
}

// The architecture switch is read at the time of this call, so a later change of the switch
// affects the kinds only after another call. Setting KindsSet is what turns identification on.
void TKorvTaszk::SetPickKinds(const TAzonKindSet& kinds) {
  if (!identifier_) return;
  TModellViewDesktop* desktop = Desktop();
  const bool architecture = desktop && desktop->GetActiveSwitch(kArchitectureSwitch);
  identifier_->KindsSet = 1;
  identifier_->Kinds = PickKinds(kinds, architecture);
}

// A null identifier is accepted: the other methods test for it and then work without hits. A new
// one brings its own kinds, since those of the old one are not carried over.
void TKorvTaszk::SetIdentifier(std::unique_ptr<TModellAzonositoObj> identifier) {
  identifier_ = std::move(identifier);
  BindIdentifier();
}

// A null argument restores the default processor, so processor_ is not left empty; GoToPoint and
// DeleteKey use it without a test.
void TKorvTaszk::SetCommandProcessor(std::unique_ptr<TCommandProcessor> processor) {
  processor_ = processor ? std::move(processor) : std::make_unique<TCommandProcessor>(this);
}

void TKorvTaszk::SaveUndoStep(const std::string& name, uint16_t mask) {
  if (TModellViewDesktop* desktop = Desktop()) desktop->SaveUndoStep(name, mask);
  if (Manager) Manager->UndoOwner = this;
}

void TKorvTaszk::GoToPoint(const TVector3& point) { processor_->GoToPoint(this, point); }

void TKorvTaszk::SetCursor(std::unique_ptr<TTaskCursor> cursor) {
  TTaskObj::SetCursor(std::move(cursor));
  TTaskCursor* c = Cursor();
  if (!c) return;
  c->SetHintEnabled(true);
  c->OnGetHintText = [this](std::string& text, int32_t) { GetHintText(text); };
  // The main cursor follows the mouse exactly; the secondary one snaps.
  c->Step = 1e-12;
}

void TKorvTaszk::InitCursor() {
  // MouseMove relies on MouseSettled, so a missing cursor or one of another class is replaced by a
  // TViewCursor. An existing one is kept with its position and only has its look reset.
  if (!dynamic_cast<TViewCursor*>(Cursor())) SetCursor(std::make_unique<TViewCursor>(nullptr, nullptr));
  TTaskCursor* c = Cursor();
  if (!c) return;
  // The pointer shows what lies under it; the secondary cursor draws the snap mark.
  c->SetWinCursor(crCross);
  c->SetPaintEnabled(false);
  c->GridSnap = false;
}

// The identified object's text wins, and the status text is used only when that is empty. One
// leading '!' or '?' is a marker and is removed, so "!Pick a point" is shown as "Pick a point".
void TKorvTaszk::GetHintText(std::string& text) {
  text.clear();
  if (ShowIdentifiedText) GetIdentifiedText(text);
  if (!text.empty()) return;
  GetStatusText(text);
  if (!text.empty() && (text[0] == '!' || text[0] == '?')) text.erase(0, 1);
}

void TKorvTaszk::GetIdentifiedText(std::string& text) {
  text.clear();
  // Text is given for exactly one hit. With several hits it stays empty, and GetHintText then
  // falls back to the status text.
  if (!identifier_ || identifier_->Count() != 1) return;
  TAzonositasRec hit;
  identifier_->GetHit(1, hit);
  TModellViewDesktop* desktop = Desktop();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  const int32_t page = db ? db->ModelSettings.ActivePage : 0;
  // On page 0 nodes show their coordinates and lines or interfaces their length; other kinds and
  // pages go to the hook. Indices are 1-based, and one out of range returns an empty text without
  // asking the hook.
  if (page == 0 && db) {
    const int32_t index = hit.Index;
    const TVector3 p = hit.Point;
    switch (hit.Kind) {
      case 0:
        text = FormatTextArgs(ProgramText(kNodeText) + "(%s; %s; %s)",
                              {std::to_string(index), LengthText(p.x), LengthText(p.y), LengthText(p.z)});
        return;
      case 1:
      case 2:
      case 3:
        if (index >= 1 && index <= db->Lines().Count()) text = "l = " + LengthText(db->Lines().GetLength(index));
        return;
      case 24:
        if (index >= 1 && index <= db->Interfaces().Count())
          text = "l = " + LengthText(db->Interfaces().GetLength(index));
        return;
      default: break;
    }
  }
  if (IdentifiedObjectTextProc) text = IdentifiedObjectTextProc(page, hit);
}

void TKorvTaszk::Activate() {
  TTaskObj::Activate();
  // The cursor shows over a focused view (the cursor itself refuses
  // otherwise); identification and snapping reflect the new task at once.
  if (TTaskCursor* c = Cursor()) {
    c->ShowIfHidden();
    // Replays a move at the cursor's present place, so the new task identifies and snaps without
    // waiting for the mouse. The null panel also skips the delayed showing in MouseMove.
    if (c->Shown) MouseMove(nullptr, 0, c->X, c->Y);
  }
  if (TTaskCursor* aux = AuxCursor(); aux && ViewInfo() && ViewInfo()->IsValid()) {
    TCursorViewRec rec;
    ViewInfo()->Fill(rec);
    aux->Step = rec.CursorStep;
  }
  // A Shift constraint outlives a deactivation only while Shift is down.
  if (TKenyszerObj* k = ProgramConstraint; k && k->Defined && k->Holder == TKenyszerObj::kShiftHolder) {
    if (CurrentShiftState() & ssShift)
      k->ClearNumLock(false);
    else
      EndConstraint();
  }
}

// A Shift constraint is not released here; only Num Lock is put back. Activate later decides from
// the state of the Shift key whether the constraint goes on or ends.
void TKorvTaszk::Deactivate() {
  TTaskObj::Deactivate();
  if (TKenyszerObj* k = ProgramConstraint; k && k->Defined && k->Holder == TKenyszerObj::kShiftHolder)
    k->RestoreNumLock();
  if (identifier_) identifier_->EndSearch();
  if (TTaskCursor* c = Cursor()) c->HideIfShown();
}

void TKorvTaszk::Cancel() {
  // The snap point is dropped before the base class cancels, so a guide asked for afterwards finds
  // no point to start from until a new one is fixed.
  if (identifier_) identifier_->SetHasSnapPoint(false);
  TTaskObj::Cancel();
}

void TKorvTaszk::DeleteKey() {
  if (GetOptions() & kTaskDotDeletes) processor_->Delete(this);
}

void TKorvTaszk::SelectAll() {
  if (GetOptions() & kTaskCtrlASelectsAll) SelectAllHook();
}

void TKorvTaszk::MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) {
  // The window system can announce the pointer's entry before the pointer is
  // there, so the cursor refused to show on activation: it shows at the first
  // move over the view (unless a paint or busy phase holds it hidden).
  if (TTaskCursor* c = Cursor(); c && panel && Active && !c->Shown && c->ShowCount == 0) c->ShowIfHidden();
  TTaskObj::MouseMove(panel, shift, x, y);
  // Identification runs after the base handling and is skipped while the cursor is hidden or a
  // larger movement is pending, which avoids searching at places the mouse has already left.
  if (identifier_ && Cursor() && Cursor()->Shown && MouseMoveFree && Cursor()->MouseSettled()) identifier_->Identify();
}

void TKorvTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  // The base handler takes the key by reference and may change it, so the tests below use a copy.
  const WORD pressed = key;
  TTaskObj::KeyDown(panel, key, shift);
  // Shift with Alt takes the identified point, and Shift without Ctrl or Alt starts the
  // constraint. In both cases the key is set to 0 to mark it as used.
  if (pressed == VK_SHIFT) {
    if (shift & ssAlt) {
      TakeIdentifiedPoint();
      key = 0;
    } else if (!(shift & ssCtrl) && ProgramConstraint && ProgramConstraint->Enabled &&
               ProgramConstraint->ShiftAllowed) {
      BeginConstraint();
      key = 0;
    }
  }
  // Virtual keys 35 to 40 are End, Home and the four arrows; after one of them the hits are
  // searched again.
  if (pressed >= 35 && pressed <= 40 && identifier_) identifier_->Identify();
}

void TKorvTaszk::KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) {
  const WORD released = key;
  TTaskObj::KeyUp(panel, key, shift);
  // Letting Shift go ends the constraint, except while Ctrl is down or a field of the coordinate
  // window is locked.
  if (released == VK_SHIFT && !(shift & ssCtrl) && !(CoordWindow && CoordWindow->LockedField())) EndConstraint();
  if (released == VK_INSERT) TakeIdentifiedPoint();
}

void TKorvTaszk::KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) {
  TTaskObj::KeyPress(panel, ch, shift);
  TKoordObj* kw = CoordWindow;
  if (!ch || !kw) return;
  // Alt with one of the listed letters toggles a lock, in either case of the letter; 'x' (120) is
  // compared as 'X' (88). Other Alt characters are left in ch for further handling, while used
  // ones are set to 0.
  if (shift & ssAlt) {
    const char32_t upper = ch >= U'a' && ch <= U'z' ? ch - 32 : ch;
    const bool letter = upper == U' ' || upper == U'X' || upper == U'Y' || upper == U'Z' || upper == U'L' ||
                        upper == U'A' || upper == U'R' || upper == U'H' || upper == U'B';
    if (!letter) return;
    kw->ToggleLockByLetter(ch);
    ch = 0;
  } else if (!(shift & ssCtrl)) {
    // Field 0 means that the letter names no field. A matching letter is consumed even when there
    // is no display to focus.
    if (const int32_t field = kw->FieldOfLetter(ch)) {
      if (kw->Display) kw->Display->FocusField(field);
      ch = 0;
    }
  }
}

// A null button or a control of another class matches neither cast and is ignored, so callers need
// not test ToolButton.
void ShowToolButtonDown(TControl* button, bool down) {
  if (auto* b = dynamic_cast<TSpeedButton*>(button)) {
    // A speed button stays down only in a group, and comes up only when the
    // group allows every button up.
    b->AllowAllUp = true;
    if (b->GroupIndex() == 0) b->SetGroupIndex(-4);
    b->SetDown(down);
  } else if (auto* t = dynamic_cast<TToolButton*>(button)) {
    t->SetDown(down);
  }
}

void TKorvTaszk::Start() {
  ShowToolButtonDown(ToolButton, true);
  TTaskObj::Start();
  if (ClearSelectionOnStart)
    if (TModellViewDesktop* desktop = Desktop()) desktop->ClearSelection(true);
}

void TKorvTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  switch (code) {
    case 1:
      // A finish ends the task only when it asks for it.
      if (GetOptions() & kTaskNotifyFrees) TTaskObj::Notify(code, sender, a, b);
      else if (Cursor()) Cursor()->CloseHint();
      break;
    case 2:
      if (IgnoreCancelNotify) break;
      if (Cursor()) Cursor()->CloseHint();
      Cancel();
      break;
    case 5:
    case 6:
      // The two integers carry the addresses of the guide's end points, so they must point to live
      // TVector3 values during the call; the values are copied. Code 5 asks for a perpendicular
      // guide and code 6 for a parallel one.
      if (a && b)
        SetGuidePoints(code == 5 ? 0 : 1, *reinterpret_cast<const TVector3*>(a), *reinterpret_cast<const TVector3*>(b));
      break;
    case 13:
      TTaskObj::Notify(code, sender, a, b);
      if (identifier_) identifier_->Identify();
      break;
    default:
      TTaskObj::Notify(code, sender, a, b);
      break;
  }
}

bool TKorvTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  // The base class is still called for whatever it does, but its answer is not used.
  TTaskObj::ActionEnabled(action, form, a, b);
  // Main-window actions that ask the task wait while a model-view tool runs.
  return false;
}

// The order matters here. ConstraintMeetsHit may move the first hit onto the constraint and set
// ConstraintSnapped, so it runs before the snapped view point is read. CursorMoved then sees the
// flag, which is cleared at the end because it holds for this one pass only.
void TKorvTaszk::IdentificationChanged() {
  if (!identifier_) return;
  pointerName_.clear();
  if (!identifier_->HasHits()) {
    InitCursor();  // the cross
    if (TTaskCursor* c = Cursor()) {
      TVector3 p;
      identifier_->GetSnappedViewPoint(p);
      CursorMoved(c, p);
    }
    ConstraintSnapped = false;
    return;
  }
  TModellViewDesktop* desktop = Desktop();
  TModelHitFacts facts(desktop ? desktop->Database.get() : nullptr);
  TAzonositasRec first;
  identifier_->GetHit(1, first);
  TCursorViewRec rec;
  if (ViewInfo() && ViewInfo()->IsValid()) ViewInfo()->Fill(rec);
  // Under an active constraint a line-like hit counts only where the constraint meets it.
  const bool meetsHit = !ShapeAsksConstraint(first.Kind) || ConstraintMeetsHit(false, rec);
  const bool meetsArc = first.Kind != 12 || ConstraintMeetsHit(true, rec);
  pointerName_ = std::string(HitPointerName(*identifier_, facts, meetsHit, meetsArc));
  if (TTaskCursor* c = Cursor(); c && !pointerName_.empty()) {
    c->SetPaintEnabled(false);
    c->SetWinCursor(ModelCursorNumber(pointerName_));
  }
  // These two kinds go back to the plain cross, although pointerName_ keeps the name found for the
  // hit.
  if (first.Kind == 41 || first.Kind == 42) InitCursor();
  if (TTaskCursor* c = Cursor()) {
    TVector3 p;
    identifier_->GetSnappedViewPoint(p);
    CursorMoved(c, p);
  }
  ConstraintSnapped = false;
}

// --- guides ---

bool TKorvTaszk::ReleaseGuideConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  if (!k || !k->Defined || (k->Holder != kPerpendicularHolder && k->Holder != kParallelHolder)) return false;
  k->Release();
  return true;
}

void TKorvTaszk::SetGuidePoints(uint8_t kind, const TVector3& a, const TVector3& b) {
  GuideKind = kind;
  GuidePointA = a;
  GuidePointB = b;
  GuidePending = true;
  ShowConstraint();
}

// Works as a toggle: a guide already held is released and nothing new is set. The pending request
// is used up in every case, so a guide asked for without a snap point is forgotten and not kept
// for later.
void TKorvTaszk::ShowConstraint() {
  const bool released = ReleaseGuideConstraint();
  const bool pending = GuidePending;
  GuidePending = false;
  TKenyszerObj* k = ProgramConstraint;
  if (released || !pending || !k || !identifier_ || !identifier_->HasSnapPoint) return;
  TCursorViewRec rec;
  ViewInfo()->Fill(rec);
  int32_t h = rec.HorzAxis, v = rec.VertAxis;
  if (h < 1 || h > 3 || v < 1 || v > 3) h = 1, v = 2;
  auto project = [&rec](const TVector3& w) {
    TVector3 out = w;
    if (rec.PointTransform) rec.PointTransform(w, out);
    return out;
  };
  const TVector3 p = identifier_->SnapPoint, a = GuidePointA, b = GuidePointB;
  TVector3 through;
  uint8_t holder;
  if (GuideKind == 1) {
    // The snap point is moved by the vector from A to B. With A (0, 0, 0), B (3, 0, 0) and P (1,
    // 2, 0) the line runs from P through (4, 2, 0).
    through = {p.x + b.x - a.x, p.y + b.y - a.y, p.z + b.z - a.z};
    holder = kParallelHolder;
  } else {
    // The perpendicular runs from the snap point to its foot on AB: for A (0, 0, 0), B (4, 0, 0)
    // and P (1, 2, 0) the foot is (1, 0, 0).
    TVector3 f;
    if (!ProjectPointOnLine(a, b, p, f)) {
      ShowMessage(ProgramText(kGuideText));
      return;
    }
    // When P lies on AB the foot equals P and gives no direction. With A (0, 0), B (4, 0) and P
    // (1, 0) in the view plane, dH is -4 and dV is 0, so the second point becomes (1, -4), at a
    // right angle to AB.
    const double dH = a[h - 1] - b[h - 1], dV = a[v - 1] - b[v - 1];
    // Through the line itself: AB turned a quarter turn in the view plane.
    if (PointDistance(f, p) <= 0.001 && rec.ViewKind != kViewPersp && (std::abs(dH) > 1e-4 || std::abs(dV) > 1e-4)) {
      f = p;
      f[h - 1] -= dV;
      f[v - 1] += dH;
    }
    // Still reached with equal points in perspective, or when AB runs along the viewing direction
    // and so has no length in the view plane. Two equal points would define no line.
    if (PointDistance(f, p) <= 0.001) {
      ShowMessage(ProgramText(kGuideText));
      return;
    }
    through = f;
    holder = kPerpendicularHolder;
  }
  k->SetLine(p, through, true, 0, 0, v, h, project(through), project(p));
  if (k->Defined) k->Hold(holder);
}

void TKorvTaszk::ShowMessage(const std::string& text) {
  ShowError(text);
  // Shift may have been let go while the message had the keyboard, and KeyUp would then not have
  // run. The key state is therefore asked again, and a constraint it no longer holds is released.
  TKenyszerObj* k = ProgramConstraint;
  if (k && k->Defined && k->Holder == TKenyszerObj::kShiftHolder && !(CurrentShiftState() & ssShift)) k->Release();
}

// --- following the cursor ---

void TKorvTaszk::SnapAlongConstraint(TVector3& t, const TVector3& origin, bool grid, const TCursorViewRec& rec,
                                     const TModellAzonositoObj* hits) {
  // Rounds the distance from the origin to a whole number of grid steps and keeps the direction.
  // From (0, 0, 0), the point (3, 4, 0) has length 5; with step 2 the ratio 2.5 rounds to the even
  // 2 in the default rounding mode, so the length becomes 4 and the point (2.4, 3.2, 0).
  TKenyszerObj* k = ProgramConstraint;
  if (!k || !grid || (k->Kind != TKenyszerObj::kLine && k->Kind != TKenyszerObj::kPlane)) return;
  // Several hits already fix the point, so it is not rounded. A single hit allows rounding only if
  // it is a plane, or a segment with both ends on the constraint; otherwise the point would slide
  // off the hit.
  if (hits && hits->Count() >= 2) return;
  if (hits && hits->Count() == 1) {
    TAzonositasRec hit;
    hits->GetHit(1, hit);
    const bool plane = hit.Form == kHitPlanar;
    const bool onSegment = hit.Form == kHitSegment && k->Satisfies(hit.EndA, rec.ViewKind) &&
                           k->Satisfies(hit.EndB, rec.ViewKind);
    if (!plane && !onSegment) return;
  }
  if (!k->Satisfies(origin, rec.ViewKind)) return;
  const TVector3 d{t.x - origin.x, t.y - origin.y, t.z - origin.z};
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The horizontal axis supplies the step whatever the direction of the constraint, and the caller
  // must have checked the axes. With Ctrl in fine mode a step of 0.5 and a factor of 0.1 give
  // 0.05.
  double step = rec.GridSteps[rec.HorzAxis - 1];
  TTaskCursor* s = AuxCursor();
  if ((CurrentShiftState() & ssCtrl) && s && s->FineMode && rec.FineFactor > 0) step *= rec.FineFactor;
  // A length this small gives no usable direction and must not become the divisor below.
  if (len <= kAtOrigin) {
    t = origin;
    return;
  }
  if (!(step > 0) || !std::isfinite(step)) return;
  const double snapped = std::nearbyint(len / step) * step;
  const double f = snapped / len;
  t = {origin.x + d.x * f, origin.y + d.y * f, origin.z + d.z * f};
}

// Three values are worked out: t is the world point, u the view point, and snapped tells whether t
// is valid. An active constraint comes first, then the identified hits, then the plain grid. If
// snapped stays false, the secondary cursor follows u without a mark.
void TKorvTaszk::CursorMoved(TTaskCursor* cursor, const TVector3& point) {
  TKoordObj* kw = CoordWindow;
  TTaskCursor* s = AuxCursor();
  if (!kw || !s || !cursor || !ViewInfo() || !ViewInfo()->IsValid()) return;
  TCursorViewRec rec;
  ViewInfo()->Fill(rec);
  if (!ValidAxes(rec)) return;
  const bool persp = rec.ViewKind == kViewPersp;
  const int32_t d = rec.DepthAxis - 1;
  TKenyszerObj& k = kw->Constraint;
  TModellAzonositoObj* id = identifier_.get();
  const bool identifying = id && id->KindsSet;
  const TVector3 o = kw->GetOrigin();
  auto snapGrid = [&](const TVector3& p) {
    TVector3 r;
    s->SnapPoint(p, o, r);
    return r;
  };
  bool snapped = false;
  TVector3 t, u = point;
  if (k.IsActive()) {
    if (identifying && id->HasWorldPoint()) {
      TVector3 g;
      id->GetSnappedWorldPoint(g);
      // Outside perspective, several hits agree on the screen but may differ in depth, so the
      // depth of the main cursor's mark is kept.
      if (id->Count() >= 2 && !persp) g[d] = cursor->MarkPoint[d];
      // After ConstraintMeetsHit has placed the point where constraint and hit meet, grid rounding
      // would pull it away again.
      bool grid = rec.GridSnap && s->GridSnap && !ConstraintSnapped;
      if (grid) grid = (id->Count() == 1 && id->IsOrthoPlaneHit()) || (id->Count() == 0 && !persp);
      k.Constrain(g, o, t, grid);
      SnapAlongConstraint(t, o, grid, rec, id);
      snapped = true;
    } else {
      if (identifying) id->GetSnappedViewPoint(u);
      if (rec.GridFlag2) u = snapGrid(u);
      if (identifying && k.Kind == TKenyszerObj::kPlane) {
        // The view ray through the point's screen place meets the plane.
        TVector3 r1, r2;
        snapped = id->ViewInfo->ViewRay(u[rec.HorzAxis - 1], u[rec.VertAxis - 1], r1, r2) &&
                  LinePlaneIntersection(k.PlaneNormal, k.RefPoint, r1, r2, t) && std::isfinite(t.x) &&
                  std::isfinite(t.y) && std::isfinite(t.z);
      } else {
        k.ConstrainViewPoint(u, snapped, t);
      }
      if (snapped && !identifying) SnapAlongConstraint(t, o, rec.GridSnap && s->GridSnap, rec, nullptr);
    }
  } else if (identifying) {
    // With nothing under the mouse, or just a plane facing an axis view, the point is free to move
    // in that plane and goes to the grid.
    if (!id->HasHits() || (!persp && id->Count() == 1 && id->IsOrthoPlaneHit())) {
      if (id->HasHits()) {
        id->GetSnappedWorldPoint(t);
        t = snapGrid(t);
        u = t;
      } else {
        u = snapGrid(point);
        t = u;
      }
      snapped = id->HasWorldPoint();
    } else if (id->HasWorldPoint()) {
      TAzonositasRec hit;
      id->GetHit(1, hit);
      t = hit.Point;
      // On a segment the point is snapped along the line between its ends, so it stays on the
      // element and does not jump to the nearest grid point beside it.
      if (hit.Form == kHitSegment && rec.GridSnap && s->GridSnap && !persp) {
        TVector3 along;
        s->SnapAlongLine(hit.EndA, hit.EndB, o, along, t);
        t = along;
      }
      if (id->Count() >= 2 && !persp) t[d] = cursor->MarkPoint[d];
      u = t;
      snapped = true;
    }
  } else {
    u = snapGrid(point);
    t = u;
    // In perspective a screen place alone does not fix a depth, so no world point is marked.
    snapped = !persp;
  }
  // The snap mark, redrawn only when it changes.
  const bool shown = s->Shown;
  if (snapped) {
    // The cursors keep view coordinates (the world's in the axis views).
    TVector3 tv = t;
    ViewInfo()->TransformPoint(t, tv);
    // Both points are compared, because a change of view can move the view point while the world
    // point stays the same. The cursor is hidden before it changes and shown again only if it was
    // visible before.
    if (!(s->HasMark && s->MarkPoint == t && s->Point == tv)) {
      s->HideIfShown();
      s->SetMark(t);
      s->SetPoint3D(tv);
      if (shown) s->ShowIfHidden();
    }
  } else if (s->HasMark || !(s->Point == u)) {
    s->HideIfShown();
    s->SetHasMark(false);
    s->SetPoint3D(u);
    if (shown) s->ShowIfHidden();
  }
  // Coordinates can be edited only while there is a marked world point; without one the coordinate
  // window keeps its last current point.
  const bool marked = s->HasMark;
  kw->SetXYZEditable(marked);
  kw->SetPolarEditable(marked);
  if (marked) kw->SetCurrentPoint(s->MarkPoint);
}

// Returns true when there is no active constraint or no hit, so the pointer is then chosen as
// usual. When the two do meet, it also replaces the first hit by the meeting point and sets
// ConstraintSnapped, so this is more than a query.
bool TKorvTaszk::ConstraintMeetsHit(bool arc, const TCursorViewRec& rec) {
  TKenyszerObj* k = ProgramConstraint;
  if (!k || !k->IsActive() || !identifier_ || !identifier_->HasHits()) return true;
  TAzonositasRec hit;
  identifier_->GetHit(1, hit);
  TVector3 p = hit.Point;
  // In an axis view the hit is tested at the depth of the coordinate window's current point, not
  // at its own.
  if (CoordWindow && rec.ViewKind != kViewPersp && ValidAxes(rec))
    p[rec.DepthAxis - 1] = CoordWindow->CurrentPoint[rec.DepthAxis - 1];
  TVector3 met;
  bool ok = false;
  if (arc) {
    k->IntersectArc(p, hit.EndA, hit.EndB, hit.Normal, hit.ArcAngle, met, ok, rec.ViewKind);
  } else if (hit.Form == kHitSegment) {
    k->IntersectLine(p, hit.EndA, met, ok, rec.ViewKind, false, CoordWindow ? CoordWindow->GetOrigin() : TVector3{},
                     hit.EndB);
  } else {
    ok = k->Satisfies(p, rec.ViewKind);
    met = p;
  }
  if (!ok) return false;
  // The aura is turned from pixels into model length: 5 pixels of 0.02 each allow a distance of
  // 0.1. The negated comparison also rejects a distance that is not a number.
  const double aura = rec.Aura * identifier_->ViewInfo->PixelLength();
  if (!(PointDistance(met, p) <= aura)) return false;
  hit.Point = met;
  // The view point is computed anew with the world point, since the cursor is later placed from
  // the stored hit and the two must agree.
  TVector3 view = met;
  ViewInfo()->TransformPoint(met, view);
  hit.ViewPoint = view;
  identifier_->PutHit(1, hit);
  ConstraintSnapped = true;
  return true;
}

// --- the Shift constraint ---

void TKorvTaszk::BeginConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  TTaskCursor* c = Cursor();
  // The test of Defined makes repeated Shift key-downs do nothing and keeps a guide constraint
  // from being overwritten.
  if (!k || !k->Enabled || !k->ShiftAllowed || k->Defined || !c || !c->Shown || !ViewInfo() || !ViewInfo()->IsValid())
    return;
  TCursorViewRec rec;
  ViewInfo()->Fill(rec);
  if (!ValidAxes(rec)) return;
  const bool persp = rec.ViewKind == kViewPersp;
  const int32_t h = rec.HorzAxis, v = rec.VertAxis, d = rec.DepthAxis - 1;
  auto project = [this](const TVector3& w) {
    TVector3 out = w;
    ViewInfo()->TransformPoint(w, out);
    return out;
  };
  const TVector3 o = CoordWindow ? CoordWindow->GetOrigin() : TVector3{};
  TModellAzonositoObj* id = identifier_.get();
  const bool hits = id && id->KindsSet && id->HasHits();
  // A hit other than a single plane gives a line: along the segment itself, or else from the snap
  // point, or the origin without one, to the hit point. In perspective several hits define
  // nothing.
  if (hits && !id->IsSinglePlaneHit()) {
    if (!persp || id->Count() == 1) {
      TAzonositasRec hit;
      id->GetHit(1, hit);
      TVector3 a, b;
      if (hit.Form == kHitSegment) {
        a = hit.EndA, b = hit.EndB;
      } else {
        a = id->HasSnapPoint ? id->SnapPoint : o;
        b = hit.Point;
      }
      // Both ends get the depth of the cursor's mark, so the line stays at one depth when several
      // hits overlap on the screen.
      if (id->Count() >= 2 && !persp) a[d] = b[d] = c->MarkPoint[d];
      k->SetLine(a, b, true, 0, 0, v, h, project(b), project(a));
    }
  } else if (persp) {
    if (hits && id->IsSinglePlaneHit()) {
      TAzonositasRec hit;
      id->GetHit(1, hit);
      TVector3 p;
      id->GetSnappedWorldPoint(p);
      // A frame whose third row is the plane's normal.
      const TVector3 n = hit.Normal;
      // Crosses the normal with the x axis, or with the y axis when the normal is nearly along x,
      // since the product would then almost vanish. For the normal (0, 0, 1) the first row is (0,
      // -1, 0) and the second (1, 0, 0). A zero normal gives length 0 and no plane.
      const TVector3 x = std::fabs(n.x) < 0.9 ? TVector3{0, -n.z, n.y} : TVector3{-n.z, 0, n.x};
      const double lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
      if (lx > 0) {
        const TVector3 ux{x.x / lx, x.y / lx, x.z / lx};
        const TVector3 uy{n.y * ux.z - n.z * ux.y, n.z * ux.x - n.x * ux.z, n.x * ux.y - n.y * ux.x};
        k->SetPlaneFrame(p, TMatrix3{ux.x, ux.y, ux.z, uy.x, uy.y, uy.z, n.x, n.y, n.z});
      }
    }
  } else {
    // With no hit, or only a plane, the line runs from the origin to the current point. Here the
    // view's angle settings are passed on, while lines taken from hits get zeros.
    const TVector3 b = CoordWindow ? CoordWindow->CurrentPoint : c->Point;
    k->SetLine(o, b, false, rec.CustomAngle, rec.AngleStep, v, h, project(b), project(o));
  }
  if (!k->Defined) return;
  k->Hold(TKenyszerObj::kShiftHolder);
  // Repeats the last position so that the cursor goes onto the constraint at once and not at the
  // next mouse move.
  MouseMove(nullptr, 0, c->X, c->Y);
}

void TKorvTaszk::EndConstraint() {
  TKenyszerObj* k = ProgramConstraint;
  // A guide constraint has another holder and therefore survives the release of Shift.
  if (!k || !k->Defined || k->Holder != TKenyszerObj::kShiftHolder) return;
  k->Release();
  if (CoordWindow) CoordWindow->SetLock(TKoordObj::fAlfa, false);
  if (TTaskCursor* c = Cursor(); c && c->Shown) MouseMove(nullptr, 0, c->X, c->Y);
}

// --- points ---

void TKorvTaszk::FixSnapPoint(const TVector3& point, bool keep) {
  if (!identifier_) return;
  identifier_->SetSnapPoint(point);
  if (identifier_->OnChanged) identifier_->OnChanged(identifier_.get());
  // Needs the snap point just set, which is why it is dropped only at the end when it is not to be
  // kept. A guide held until now is released by this call.
  ShowConstraint();
  if (TKoordObj* kw = CoordWindow) {
    kw->ProposeOrigin(point);
    kw->ForceRelative();
  }
  if (TModellViewDesktop* desktop = Desktop()) desktop->SetCursorPoint(point);
  if (!keep) identifier_->SetHasSnapPoint(false);
}

// Takes the snapped world point of the hits, or without hits the mark of the secondary cursor;
// with neither it changes nothing. The point becomes the proposed origin and is then passed to the
// command processor.
void TKorvTaszk::TakeIdentifiedPoint() {
  TVector3 p;
  bool have = false;
  if (identifier_ && identifier_->KindsSet && identifier_->HasHits()) {
    identifier_->GetSnappedWorldPoint(p);
    TCursorViewRec rec;
    if (identifier_->Count() >= 2 && ViewInfo() && ViewInfo()->IsValid()) {
      ViewInfo()->Fill(rec);
      if (rec.ViewKind != kViewPersp && ValidAxes(rec) && Cursor())
        p[rec.DepthAxis - 1] = Cursor()->Point[rec.DepthAxis - 1];
    }
    have = true;
  } else if (TTaskCursor* s = AuxCursor(); s && s->HasMark) {
    p = s->MarkPoint;
    have = true;
  }
  if (!have) return;
  if (TKoordObj* kw = CoordWindow) {
    kw->ProposeOrigin(p);
    // Switches to relative entry only when both groups are absolute; a mixed setting is left as it
    // is.
    if (kw->XYZAbsolute && kw->PolarAbsolute) {
      kw->SetXYZAbsolute(false);
      kw->SetPolarAbsolute(false);
    }
  }
  GoToPoint(p);
}

void TKorvTaszk::CoordinatesEntered(TObject*) {
  TKoordObj* kw = CoordWindow;
  TTaskCursor* c = Cursor();
  if (!kw || !c) return;
  // The typed point is needed twice: q in world coordinates for the marks and the desktop, and qv
  // in view coordinates for the window test and the cursor positions.
  const TVector3 q = kw->CurrentPoint;
  TVector3 qv = q;
  if (ViewInfo()) ViewInfo()->TransformPoint(q, qv);
  TModellViewDesktop* desktop = Desktop();
  TCursorViewRec rec;
  if (ViewInfo() && ViewInfo()->IsValid()) ViewInfo()->Fill(rec);
  // A point outside the shown window: the window is centred on it, its size kept.
  if (TViewPanel* v = desktop ? desktop->ActiveView() : nullptr; v && v->Projector() && ValidAxes(rec)) {
    TProjector* projector = v->Projector();
    const double x = qv[rec.HorzAxis - 1], y = qv[rec.VertAxis - 1];
    if (std::isfinite(x) && std::isfinite(y) && !projector->WindowContains(x, y)) {
      TRealRect r;
      projector->GetFrame(r);
      // The shift is the distance from the window's centre to the point: for a window from 0 to 10
      // and x = 14 it is 14 - 5 = 9.
      projector->PanWindow(x - (r.X1 + r.X2) / 2, y - (r.Y1 + r.Y2) / 2);
      v->InvalidateView();
    }
  }
  if (desktop) desktop->SetCursorPoint(q);
  c->SetPoint3D(qv);
  c->SetMark(q);
  if (TTaskCursor* s = AuxCursor()) {
    s->SetMark(q);
    s->SetPoint3D(qv);
  }
  if (ExecuteTypedPoints) {
    // The flag is up only during Execute, so code called from there can tell a typed point from a
    // clicked one.
    ExecutingTypedPoint = true;
    Execute();
    ExecutingTypedPoint = false;
  }
}

// The cursor is hidden while its depth changes and comes back only if it was visible on entry.
void TKorvTaszk::PanelEntered(int32_t viewKind, double depth) {
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  if (TKoordObj* kw = CoordWindow) {
    kw->SetViewPlane(uint8_t(viewKind));
    if (viewKind != kViewPersp) {
      int32_t h, v, d;
      TKenyszerObj::ViewAxes(uint8_t(viewKind), h, v, d);
      // The view's depth is taken over unless the user has locked that coordinate or the fh field,
      // or the depth is not finite. In perspective there is no single depth axis, so this is
      // skipped.
      if (!kw->IsLocked(TKoordObj::fh) && !kw->IsLocked(d) && std::isfinite(depth)) {
        if (c) {
          // Both points need the new depth: CursorMoved reads MarkPoint and TakeIdentifiedPoint
          // reads Point when several hits overlap.
          c->Point[d - 1] = depth;
          c->MarkPoint[d - 1] = depth;
        }
        kw->SetCoordinate(d, depth);
      }
    }
  }
  if (c && shown) c->ShowIfHidden();
}

// --- autosave ---

void TKorvTaszk::PauseAutoSave() {
  TAutoSaveTimer* timer = AutoSave ? AutoSave : TaskAutoSaveTimer;
  // The flag lets a task suspend the timer once, however often this is called. Without a timer the
  // flag stays down, so the destructor has nothing to resume.
  if (autoSavePaused_ || !timer) return;
  timer->Suspend();
  autoSavePaused_ = true;
}

void TKorvTaszk::ResumeAutoSave() {
  autoSavePaused_ = false;
  // The timer is looked up again here, so AutoSave must not change between pause and resume, or a
  // different timer would be resumed.
  if (TAutoSaveTimer* timer = AutoSave ? AutoSave : TaskAutoSaveTimer) timer->Resume();
}
