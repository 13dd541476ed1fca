/*
 * Ties one model database to the view panels that show it. CreateContents makes the database, its
 * progress adapter, the undo object and the view generator, and hooks the database's callbacks;
 * work that needs these objects has to come after it. From then on a change in the model arrives
 * as a callback, and its handler adjusts flags, ranges and buffers view by view and marks what has
 * to be drawn again. Opening, saving and undo steps carry the arrangement of views to and from the
 * database under the layout index in ModelSettings. Deferred errors are parked here until their
 * posted message reaches WndProc.
 */
#include "ui/views/ModelViewDesktop.h"
#include "model/core/ModelRecords.h"
#include "ui/views/DesktopTexts.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/Debug.h"
#include "foundation/text/ExceptionText.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/stores/DataBaseUndo.h"
#include "graphics/drawing/DrawingView.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/InputState.h"
#include "platform/vcl/Menus.h"
#include "ui/controls/KvComp00.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/InfoList.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewGenerator.h"
#include "ui/views/ViewLayouts.h"
#include "ui/views/Views.h"

// Callbacks the surrounding program may fill in. The code here tests an entry before calling it,
// so the desktop also works with none of them set; new uses have to keep that test.
TModelDesktopShell ModelDesktopShell;

namespace {

// Change kinds after which the result ranges and buffers of the views are stale.
const TDBChangeSet kResultBufferChanges = {23, 27, 28, 46, 47};
// View parts that the model's tables feed.
const TViewChangeSet kModelViewParts = {0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
// The display kind that DropSectionsDisplay gives up for 0 once a view has no section left to
// show.
constexpr int32_t kDisplayKindSections = 4;

// Error-list codes: what the database raised, and how it is titled.
struct TErrorListText {
  // Title and text are ids for ProgramText, and a text of 0 means no message body. The kind goes
  // unchanged to the shell's error list.
  int32_t code, title, text, kind;
};
enum : int32_t {
  kTextModelCheckTitle = 2854,
  kTextModelRepaired = 2852,
  kTextModelErrors = 2853,
  kTextCrackWidthsTitle = 2855,
  kTextCrackWidthErrors = 2856,
  kTextSurfaceReinforcementTitle = 2857,
  kTextSurfaceReinforcementErrors = 2858,
  kTextSteelDesignTitle = 5041,
  kTextSteelDesignErrors = 2859,
  kTextColumnCheckTitle = 2860,
  kTextColumnCheckErrors = 2861,
  kTextBeamDesignTitle = 4303,
  kTextBeamDesignMessages = 47851,
};
// Searched by code in ShowModelErrors. Code 20003, for example, gives title 2855, text 2856 and
// kind 3; a code without a row keeps the default record set up there.
constexpr TErrorListText kErrorListTexts[] = {
    {20001, kTextModelCheckTitle, kTextModelRepaired, 10},
    {20002, kTextModelCheckTitle, kTextModelErrors, 10},
    {20003, kTextCrackWidthsTitle, kTextCrackWidthErrors, 3},
    {20004, kTextSurfaceReinforcementTitle, kTextSurfaceReinforcementErrors, 3},
    {20005, kTextSteelDesignTitle, kTextSteelDesignErrors, 10},
    {20006, kTextColumnCheckTitle, kTextColumnCheckErrors, 4},
    {20007, kTextBeamDesignTitle, kTextBeamDesignMessages, 4},
};

}  // namespace

// The program's progress bar as the database drives it.
class TDesktopProgress : public TUndoProgress {
 public:
  // The global bar is looked up at each call, so the database can hold this object while no bar
  // exists; the calls then do nothing.
  void Start(const std::string& caption, bool waitCursor, int32_t maximum) override {
    if (ProcessBar) ProcessBar->Start(caption, waitCursor, maximum);
  }
  void SetPosition(int32_t position) override {
    if (ProcessBar) ProcessBar->SetPosition(position);
  }
  void Finish() override {
    if (ProcessBar) ProcessBar->Finish();
  }
};

namespace {
// The desktop constructed last. It is a plain pointer that owns nothing and is null when that
// desktop is gone.
TModellViewDesktop* currentDesktop = nullptr;
}  // namespace

// Makes this desktop the current one at once, but creates no database, undo object or view; those
// wait for CreateContents.
TModellViewDesktop::TModellViewDesktop(TComponent* AOwner, TWinControl* parent) : TKorvTaskDesktop(AOwner, parent) {
  currentDesktop = this;
  InstallDesktopTextContext();
}

TModellViewDesktop* TModellViewDesktop::Current() { return currentDesktop; }

// The order matters: the drawing hooks hold this desktop's pointer, so they are emptied before
// anything they reach is gone, and the undo object was built on the database, so it goes first.
// The qualified ClearPanels call bypasses this class's override, which would write layout index 0
// into the model settings. The progress adapter is a member and is destroyed after this body, so
// the database's plain pointer to it stays valid until the database itself is deleted.
TModellViewDesktop::~TModellViewDesktop() {
  // Another desktop may have become current since; its pointer must stay.
  if (currentDesktop == this) currentDesktop = nullptr;
  DrawingHooks() = TDrawingHooks{};
  generator_.reset();
  // The panels go before the database they show.
  TTaskDesktop::ClearPanels();
  undo_.reset();
  Database.reset();
}

// Call once before using the model, the undo functions or the metafile. Without a task manager it
// throws std::logic_error, at a point where the database exists and is hooked but the undo object
// and the generator do not.
void TModellViewDesktop::CreateContents() {
  SetAlign(TAlign::alClient);
  SetBevelInner(TBevelCut::bvNone);
  SetBevelOuter(TBevelCut::bvNone);
  Database = std::make_unique<TKorvDataBase>();
  Database->Create();
  progress_ = std::make_unique<TDesktopProgress>();
  // The database gets a plain pointer; ownership stays with progress_, which therefore has to live
  // as long as the database may report progress.
  Database->ProgressBar = progress_.get();
  HookDatabase();
  // The task manager is made before any window and outlives the desktop.
  if (!TaskManager) throw std::logic_error("the model view desktop needs the task manager");
  undo_ = std::make_unique<TDesktopUndo>(*Database, *TaskManager, this);
  generator_ = std::make_unique<TViewGenerator>(this);

  // A reference to the shared hook set, so the assignments below take effect for the drawing code
  // directly. The destructor empties the same set.
  TDrawingHooks& hooks = DrawingHooks();
  hooks.BeforePaint = [] {
    if (TaskManager) TaskManager->BeforePaint();
  };
  hooks.AfterPaint = [] {
    if (TaskManager) TaskManager->AfterPaint();
  };
  // Work pages from 3 upwards count as result pages: page 2 gives false, page 3 true. Without the
  // shell callback the answer is false, and DoAfterRestore then clears the result display.
  hooks.IsResultPage = [] { return ModelDesktopShell.WorkPage && ModelDesktopShell.WorkPage() >= 3; };
  hooks.WorkPage = [] { return ModelDesktopShell.WorkPage ? ModelDesktopShell.WorkPage() : 0; };
  // A key or a button waiting in the program's queue, or the user holding
  // down an abort key or button, stops a long drawing.
  hooks.AbortRequested = [this] {
    // Waiting messages are tested first and stop the drawing whichever view they are meant for.
    // The held keys and buttons are read when no such message waits, and AbortByInput then also
    // considers focus and pointer position.
    if (PeekMessagePending(WM_KEYDOWN) || PeekMessagePending(WM_LBUTTONDOWN) ||
        PeekMessagePending(WM_RBUTTONDOWN) || PeekMessagePending(WM_MBUTTONDOWN))
      return true;
    static constexpr WORD kAbortKeys[] = {VK_CANCEL, VK_ESCAPE, VK_ADD, VK_SUBTRACT};
    THeldInput held;
    held.AbortKey = AnyKeyHeld(kAbortKeys);
    // Fills in the pointer position along with the buttons; AbortByInput takes it as screen
    // coordinates.
    held.Buttons = MouseButtonsHeld(held.X, held.Y);
    return AbortByInput(held);
  };
  hooks.DebugOutput = [](const std::string& text) { DebugWrite(text); };
  hooks.CurrentView = [this](const TDrawingView* view) {
    // Stores the 1-based number of the view being drawn. It stays 0 for a null view or for one
    // that is not among this desktop's panels.
    CurrentView = 0;
    for (int32_t i = 1; view && i <= ViewCount(); ++i)
      if (static_cast<const TDrawingView*>(View(i)) == view) CurrentView = i;
  };
}

// Decides whether input held down stops a drawing. An abort key counts when the active view has
// the focus; the right button counts when the pointer lies over a visible view, active or not.
// With no active view nothing held down aborts.
bool TModellViewDesktop::AbortByInput(const THeldInput& held) const {
  TViewPanel* active = ActiveView();
  if (!active) return false;
  if (held.AbortKey && active->Focused()) return true;
  // A held left or middle button does not stop the drawing here; those two count as waiting
  // messages in the AbortRequested hook.
  if (!(held.Buttons & MK_RBUTTON)) return false;
  for (int32_t i = 1; i <= ViewCount(); ++i) {
    const TViewPanel* v = View(i);
    if (!v || !v->Visible()) continue;
    const TPoint p = v->ScreenToClient(Point(held.X, held.Y));
    // The right and bottom edges are outside: in a view 400 wide, x = 399 is a hit and x = 400 is
    // not.
    if (p.x >= 0 && p.y >= 0 && p.x < v->Width() && p.y < v->Height()) return true;
  }
  return false;
}

// Connects the database's events to the handlers below. Most of the lambdas capture this desktop,
// so the database must not outlive it; the destructor sees to that by deleting the database
// itself.
void TModellViewDesktop::HookDatabase() {
  TKorvDataBase& db = *Database;
  db.OnAfterRead = [this](TPackedFile*, TPackedFile*, uint16_t) { DoAfterOpen(); };
  db.OnBeforeWrite = [this](TPackedFile*, TPackedFile*, uint16_t) { DoBeforeSave(); };
  db.OnWriteViewState = [this](TKorvDataBase*, TUndoStepRec& step, TPackedFile&) { DoBeforeSnapshot(step); };
  db.OnReadViewState = [this](TKorvDataBase*, TUndoStepRec& step, TPackedFile&) { DoAfterRestore(step); };
  db.OnPartAdded = [this](int32_t p) { DoPartAdded(p); };
  db.OnPartDeleted = [this](int32_t p) { DoPartDeleted(p); };
  db.OnSectionLineAdded = [this](int32_t s) { DoSectionLineAdded(s); };
  db.OnSectionLineDeleted = [this](int32_t s) { DoSectionLineDeleted(s); };
  db.OnSectionPlaneAdded = [this](int32_t s) { DoSectionPlaneAdded(s); };
  db.OnSectionPlaneDeleted = [this](int32_t s) { DoSectionPlaneDeleted(s); };
  // The two numbers are the first and last result id, both included, whose stored ranges become
  // stale. The four events differ in this span alone.
  db.OnReinforcementChanged = [this](TKorvDataBase*) { DoDesignResultsChanged(81, 86); };
  db.OnCrackWidthsChanged = [this](TKorvDataBase*) { DoDesignResultsChanged(114, 119); };
  db.OnSteelDesignChanged = [this](TKorvDataBase*) { DoDesignResultsChanged(130, 155); };
  db.OnPlacedReinforcementChanged = [this](TKorvDataBase*) { DoDesignResultsChanged(163, 168); };
  db.OnLayersRenumbered = [this](TLayerListFile*, TSwapLong& kept) { DoLayersDeleted(kept); };
  db.OnLayerAdded = [this](TLayerListFile*, int32_t, const TLayerRec& layer) { DoLayerAdded(layer); };
  db.Arch().OnFloorInserted = [this](int32_t floor, bool visible) { DoStoreyInserted(floor, visible); };
  db.OnChangeNotify = [this](TDBChangeSet& changes) { DoModelChanging(changes); };
  db.OnGeometryCheckDone = [this](TKorvDataBase*, bool changed) { DoModelChecked(changed); };
  // Two routes for the same error list: this one shows it during the call, while OnErrorsPending
  // copies the list and shows it once the posted message arrives. OnErrorMessage and OnPostError
  // differ in the same way for a single error.
  db.OnShowErrors = [this](TKorvDataBase*, int32_t code) { ShowModelErrors(code); };
  db.OnErrorsPending = [this](TKorvDataBase*, int32_t code) { DoDeferredErrorList(code); };
  db.OnErrorMessage = [this](TKorvDataBase*, int32_t code, int32_t a, int32_t b, const std::string& text) {
    DoError(code, a, b, text);
  };
  db.OnPostError = [this](TKorvDataBase*, int32_t code, int32_t a, int32_t b, const std::string& text) {
    DoDeferredError(code, a, b, text);
  };
  // These events drive the same global bar as TDesktopProgress, but directly and with a text id
  // instead of a finished caption.
  db.OnProgressBegin = [](TKorvDataBase*, int32_t textId, double maximum) {
    if (ProcessBar) ProcessBar->Start(ProgramText(textId), false, maximum);
  };
  db.OnProgressEnd = [](TKorvDataBase*) {
    if (ProcessBar) ProcessBar->Finish();
  };
  db.OnProgressStep = [](TKorvDataBase*) {
    if (ProcessBar) ProcessBar->StepIt();
  };
  db.OnProgressPosition = [](TKorvDataBase*, double position) {
    if (ProcessBar) ProcessBar->SetPosition(position);
  };
}

void TModellViewDesktop::RefreshInfoPanels() {
  ForEachView([](TViewPanel& v) {
    if (v.InfoPanel) v.InfoPanel->Refresh();
  });
}

// With nothing selected it returns before touching the database, so repeated calls cost no redraw.
void TModellViewDesktop::ClearSelection(bool redraw) {
  if (!Database->HasSelection()) return;
  Database->SelectAll(false);
  if (redraw) InvalidateAllViews({vcRepaint});
}

void TModellViewDesktop::SelectResultPageAllViews(int32_t page) {
  ForEachView([page](TViewPanel& v) { v.SelectResultPage(page); });
}

void TModellViewDesktop::ClearResultDisplayAllViews() {
  ForEachView([](TViewPanel& v) { v.ClearResultDisplay(); });
}

void TModellViewDesktop::BindResultsAllViews(bool notify) {
  ForEachView([notify](TViewPanel& v) { v.BindResultObjects(notify); });
}

// Sets each view's own requested case again with its own envelope kind and step, so views showing
// different cases keep them. Views with analysis kind 0 are passed over.
void TModellViewDesktop::RefreshResultViews() {
  ForEachView([](TViewPanel& v) {
    if (v.AnalysisKind != 0) v.SetResultCase(v.AnalysisKind, v.RequestedCase, true, v.EnvelopeKind, v.Step);
  });
}

void TModellViewDesktop::SelectCaseAllViews(int32_t caseNo) {
  ForEachView([caseNo](TViewPanel& v) { v.SelectCase(caseNo); });
}

void TModellViewDesktop::DoStoreyInserted(int32_t storey, bool on) {
  ForEachView([storey, on](TViewPanel& v) { v.InsertArchStorey(storey, on); });
}

// Passes the database's table of kept layers to the views, whose visibility and identifiability
// flags go by layer index. Without this step the flags would no longer match the renumbered
// layers.
void TModellViewDesktop::DoLayersDeleted(const TSwapLong& kept) {
  ForEachView([&](TViewPanel& v) { v.DeleteLayerFlags(kept); });
}

void TModellViewDesktop::DoLayerAdded(const TLayerRec& layer) {
  ForEachView([&](TViewPanel& v) { v.AddLayerFlags(layer); });
}

// ---- the task desktop's operations --------------------------------------------------------

void TModellViewDesktop::Reset() {
  TKorvTaskDesktop::Reset();
  // Written after the base reset, so that 1 stands whatever the base call did to the index.
  SetLayoutIndex(1);
}

void TModellViewDesktop::ClearPanels() {
  TKorvTaskDesktop::ClearPanels();
  // Index 0 stands for no layout, the same value GetLayoutIndex returns when there is no database.
  SetLayoutIndex(0);
}

void TModellViewDesktop::BeforeClosePanel(int32_t index) {
  TKorvTaskDesktop::BeforeClosePanel(index);
  // Stored before the panel goes, so that undoing the step can bring it back.
  SaveUndoStep(ProgramText(kTextClosePanelStep), kLayoutStepMask);
}

void TModellViewDesktop::BeforeMoveSplitter(int32_t index) {
  TKorvTaskDesktop::BeforeMoveSplitter(index);
  // Stored while the splitter is still at its old position, which is the state undo has to return
  // to.
  SaveUndoStep(ProgramText(kTextMoveSplitterStep), kLayoutStepMask);
}

// The desktop acts as owner when it has none itself. The panel is registered by AddPanel before it
// is returned, so callers must not add it again.
TViewPanel* TModellViewDesktop::AddViewFromRecord(const TViewStateRec& r, int32_t splitIndex, float left, float top,
                                                  float width, float height) {
  TViewPanel* p = TViewPanel::CreateFromRecord(Owner() ? Owner() : this, this, r, splitIndex, left, top, width, height,
                                               Database.get());
  AddPanel(p);
  return p;
}

void TModellViewDesktop::CreateFirstPanel() {
  AddPanel(TViewPanel::CreateDefault(Owner() ? Owner() : this, this, 0, 0, 0, 1, 1, Database.get()));
}

// Makes the second view of a split as a copy of the first: the state record is applied on
// creation, then the part, section, layer and storey flags and the result ranges are copied one by
// one. A new per-view list has to be added here as well, unless the record carries it. A source
// that is not a model view is ignored.
void TModellViewDesktop::CreateSplitPanel(TTaskPanel* source, float left, float top, float width, float height) {
  auto* from = dynamic_cast<TViewPanel*>(source);
  if (!from) return;
  TViewStateRec r;
  from->GetViewState(r);
  TViewPanel* p = AddViewFromRecord(r, from->SplitterIndex, left, top, width, height);
  for (auto [to, of] : {std::pair{&p->PartsShown, &from->PartsShown}, std::pair{&p->SectLinesShown, &from->SectLinesShown},
                        std::pair{&p->SectPlanesShown, &from->SectPlanesShown},
                        std::pair{&p->LayerVisible, &from->LayerVisible}, std::pair{&p->LayerIdent, &from->LayerIdent}})
    to->Assign(*of);
  p->ArchVisible.Assign(from->ArchVisible);
  p->ArchIdent.Assign(from->ArchIdent);
  p->ModelRanges = from->ModelRanges;
  p->PartRanges = from->PartRanges;
  // The source's window was made for a view of another shape.
  p->ZoomAll();
}

void TModellViewDesktop::FitAllViews() {
  ForEachView([](TViewPanel& v) { v.ZoomAll(); });
}

// ---- views --------------------------------------------------------------------------------

TViewPanel* TModellViewDesktop::ActiveView() const { return dynamic_cast<TViewPanel*>(ActivePanel()); }

// Index from 1 to ViewCount(). Gives null when the panel is not a model view, which is why callers
// test the result.
TViewPanel* TModellViewDesktop::View(int32_t index) const { return dynamic_cast<TViewPanel*>(GetPanel(index)); }

void TModellViewDesktop::SetPlacingFlag(uint8_t value) {
  for (int32_t i = 1; i <= ViewCount(); ++i)
    if (TViewPanel* v = View(i)) v->PlacingFlag = value;
}

// A switch holds a number, and any value but 0 counts as on. Without an active view the answer is
// false.
bool TModellViewDesktop::GetActiveSwitch(int32_t n) const {
  const TViewPanel* v = ActiveView();
  return v && v->GetSwitch(n) != 0;
}

// The index lives in the model's settings, not in the desktop, so opening a model brings its own
// index along, and DoAfterOpen reads it from here.
int32_t TModellViewDesktop::GetLayoutIndex() const { return Database ? Database->ModelSettings.ViewLayout : 0; }

void TModellViewDesktop::SetLayoutIndex(int32_t index) {
  if (Database) Database->ModelSettings.ViewLayout = index;
}

TDBSzabvanyObj& TModellViewDesktop::GetDesignCodeObject() const { return Database->DesignCode(); }

void TModellViewDesktop::SetFocusOnMouseEnter(bool on) {
  ForEachView([on](TViewPanel& v) { v.FocusOnMouseEnter = on; });
}

// The desktop does not own the menu. It asks to be told when the menu is destroyed and withdraws
// that request for the previous one; null detaches the menu from the views.
void TModellViewDesktop::SetViewPopupMenu(TPopupMenu* menu) {
  if (viewPopup_) RemoveFreeNotification(viewPopup_);
  viewPopup_ = menu;
  if (menu) FreeNotification(menu);
  ForEachView([menu](TViewPanel& v) { v.SetPopupMenu(menu); });
}

void TModellViewDesktop::Notification(TComponent* c, TOperation op) {
  TKorvTaskDesktop::Notification(c, op);
  // Forgets a menu destroyed elsewhere; otherwise the next SetViewPopupMenu would call
  // RemoveFreeNotification with a dangling pointer.
  if (op == TOperation::opRemove && c == viewPopup_) viewPopup_ = nullptr;
}

// ---- broadcasts ---------------------------------------------------------------------------

void TModellViewDesktop::InvalidateAllViews(const TViewChangeSet& set) {
  ForEachView([&](TViewPanel& v) { v.Invalidate(set); });
}

void TModellViewDesktop::ValidateAllViews(const TViewChangeSet& set) {
  ForEachView([&](TViewPanel& v) { v.Validate(set); });
}

void TModellViewDesktop::NotifyAllViews(const TViewChangeSet& set) {
  ForEachView([&](TViewPanel& v) { v.DispatchChanges(set); });
}

// Invalidates and dispatches one view before going on to the next, unlike InvalidateAllViews
// followed by NotifyAllViews, which marks the whole set of views first.
void TModellViewDesktop::UpdateAllViews(const TViewChangeSet& set) {
  ForEachView([&](TViewPanel& v) {
    v.Invalidate(set);
    v.DispatchChanges(set);
  });
}

void TModellViewDesktop::SetDisplaySwitch(int32_t n, uint8_t value) {
  ForEachView([&](TViewPanel& v) { v.SetSwitch(n, value); });
}

void TModellViewDesktop::SetDisplaySwitches(const TViewSwitches& switches) {
  ForEachView([&](TViewPanel& v) { v.SetAllSwitches(switches); });
}

// Needs a matching ResumeAllViews; BeginViewUpdate and EndViewUpdate are such a pair.
void TModellViewDesktop::SuspendAllViews() {
  ForEachView([](TViewPanel& v) { v.BeginSuspendDrawing(); });
}

void TModellViewDesktop::ResumeAllViews() {
  ForEachView([](TViewPanel& v) { v.EndSuspendDrawing(); });
}

void TModellViewDesktop::BeginPaintAllViews() {
  ForEachView([](TViewPanel& v) {
    if (v.Drawing) v.Drawing->BeginPaint();
  });
}

void TModellViewDesktop::EndPaintAllViews() {
  ForEachView([](TViewPanel& v) {
    if (v.Drawing) v.Drawing->EndPaint();
  });
}

// Suspends drawing and puts the views' invalid sets aside, so that marks made during the update
// start from empty sets. The sets are kept in one list, not a stack: a second call before
// EndViewUpdate would discard the first call's sets, so the pair must not be nested.
void TModellViewDesktop::BeginViewUpdate() {
  SuspendAllViews();
  SavedInvalid.clear();
  ForEachView([this](TViewPanel& v) {
    // Stored in view order, since EndViewUpdate gives entry i - 1 back to view i.
    SavedInvalid.push_back(v.Invalid);
    v.Invalid = TViewChangeSet{};
  });
  if (TaskManager) TaskManager->ShowCursor(false);
}

// Undoes BeginViewUpdate in reverse order. The saved sets are handed to Invalidate rather than
// assigned, so marks made during the update are not overwritten. If the number of views has
// changed, the saved sets are dropped.
void TModellViewDesktop::EndViewUpdate() {
  if (TaskManager) TaskManager->ShowCursor(true);
  ResumeAllViews();
  // Saved sets of another arrangement of views would land on the wrong views.
  if (SavedInvalid.size() == size_t(ViewCount()))
    for (int32_t i = 1; i <= ViewCount(); ++i)
      if (TViewPanel* v = View(i)) v->Invalidate(SavedInvalid[size_t(i - 1)]);
  SavedInvalid.clear();
}

void TModellViewDesktop::SaveFitDepth(std::vector<bool>& fit) const {
  fit.clear();
  ForEachView([&](TViewPanel& v) { fit.push_back(v.FitDepth); });
}

// Goes by position and stops at the shorter of the two: with three saved flags and four views, the
// fourth view keeps its own setting.
void TModellViewDesktop::RestoreFitDepth(const std::vector<bool>& fit) {
  for (int32_t i = 1; i <= ViewCount() && size_t(i) <= fit.size(); ++i)
    if (TViewPanel* v = View(i)) v->FitDepth = fit[size_t(i - 1)];
}

// Brings the views up to date after points or elements have moved. The database works through its
// changes first, so that the views read finished data; the positions are then marked and the parts
// dispatched.
void TModellViewDesktop::GeometryChanged() {
  Database->ProcessChanges(TDBChangeSet{1, 2, 3, 4});
  InvalidateAllViews({vcPositions});
  std::vector<bool> fit;
  // Saved before the perspective views are switched off below and put back after the dispatch;
  // otherwise those views would lose their depth fitting for good.
  SaveFitDepth(fit);
  // A perspective keeps its depth range through the change.
  ForEachView([](TViewPanel& v) {
    if (v.GetViewKind() == kViewPersp) v.FitDepth = false;
  });
  // The active view's switch 19 decides for the whole desktop: when it is on, part 12 is
  // dispatched too, also in views where that switch is off.
  if (GetActiveSwitch(19))
    NotifyAllViews({5, 9, 12});
  else
    NotifyAllViews({5, 9});
  ValidateAllViews({vcRepaint});
  RestoreFitDepth(fit);
}

// ---- undo ---------------------------------------------------------------------------------

void TModellViewDesktop::GetUndoStepName(int32_t index, std::string& name) const {
  // This and the following undo functions pass the call on to undo_, which exists from
  // CreateContents on and is not tested for null.
  name = undo_->GetUndoStepName(index);
}
void TModellViewDesktop::GetUndoStepInfo(int32_t index, std::string& name, TUndoTime& time) const {
  undo_->GetUndoStepInfo(index, name, time);
}
bool TModellViewDesktop::CanUndo() const { return undo_->CanUndo(); }
bool TModellViewDesktop::CanRedo() const { return undo_->CanRedo(); }
void TModellViewDesktop::UndoStep() { undo_->Undo(); }
void TModellViewDesktop::RedoStep() { undo_->Redo(); }
void TModellViewDesktop::UndoSteps(int32_t steps) { undo_->UndoSteps(steps); }
void TModellViewDesktop::RedoSteps(int32_t steps) { undo_->RedoSteps(steps); }
bool TModellViewDesktop::IsModified() const { return undo_->IsUndoModified(); }
void TModellViewDesktop::MarkModelChanged() { undo_->MarkModelChanged(); }
void TModellViewDesktop::MarkSaved() { undo_->MarkUndoSaved(); }
// The mask names what the step covers. DoBeforeSnapshot and DoAfterRestore receive it with the
// step and choose their work by its bits.
void TModellViewDesktop::SaveUndoStep(const std::string& name, uint16_t mask) { undo_->SaveUndoStep(name, mask); }
void TModellViewDesktop::BeginUndoStep(const std::string& name, uint16_t mask) { undo_->BeginUndoStep(name, mask); }
void TModellViewDesktop::EndUndoStep(const std::string& newName) { undo_->EndUndoStep(newName); }
void TModellViewDesktop::RollBackUndoStep() { undo_->RollBackUndoStep(); }
void TModellViewDesktop::DiscardUndoStep() { undo_->DiscardUndoStep(); }
void TModellViewDesktop::AppendUndoStepName(const std::string& text) { undo_->AppendUndoStepName(text); }
void TModellViewDesktop::SetUndoChangeEvent(TUndoChangeEvent event) {
  undo_->SetUndoChangeEvent(std::move(event));
}
bool TModellViewDesktop::UndoEnabled() const { return undo_->UndoEnabled(); }
// This function and the next two work on the saved mark of the undo history directly, whereas
// MarkSaved and IsModified go through the undo object's own functions.
void TModellViewDesktop::ClearUndoGroup() { undo_->History().ClearSavedMark(); }
void TModellViewDesktop::MarkUndoGroup() { undo_->History().MarkSaved(); }
bool TModellViewDesktop::NeedsUndoStep() const { return undo_->History().IsModified(); }

void TModellViewDesktop::SetUndoEnabled(bool on) {
  undo_->SetUndoEnabled(on);
  TUndoManager& history = Database->UndoManager();
  // Raised by hand, so that whoever listens to the history learns of the switch even though no
  // step was added or removed.
  if (history.OnChange) history.OnChange(&history);
}

// The caller owns the result. The generator is kept between calls, so both the layout choice and
// the page size are set each time; a size left from an earlier use would otherwise apply again.
std::unique_ptr<TMetafile> TModellViewDesktop::CreateDesktopMetafile(bool wholeDesktop) {
  generator_->UseLayout = wholeDesktop;
  generator_->PageWidth = generator_->PageHeight = 0;
  return generator_->Generate();
}

// ---- model life cycle ---------------------------------------------------------------------

void TModellViewDesktop::ResetModel() {
  SetCursorPoint({0, 0, 0});
  // Undo may have been switched off for the previous model; the new one starts with it on.
  undo_->SetUndoEnabled(true);
  // Cleared before Reset, because Reset writes layout index 1 into the model settings and the
  // clearing must not come after that.
  Database->Clear();
  Reset();
  if (ModelDesktopShell.ResetCoordWindow) ModelDesktopShell.ResetCoordWindow();
  if (ModelDesktopShell.ResetPalettes) ModelDesktopShell.ResetPalettes();
}

void TModellViewDesktop::UnitsChanged() {
  if (ModelDesktopShell.CoordWindowUnitsChanged) ModelDesktopShell.CoordWindowUnitsChanged();
  if (ModelDesktopShell.RefreshResultCombos) ModelDesktopShell.RefreshResultCombos();
  InvalidateAllViews({vcRepaint});
}

// ---- database events ----------------------------------------------------------------------

bool TModellViewDesktop::DoAfterOpen() {
  // A layout that cannot be restored does not fail the opening. Both handlers tell the user,
  // remove whatever panels were made so far and start again from the default arrangement; they
  // differ in the message.
  try {
    RestoreLayout(GetLayoutIndex());
  } catch (const ELayoutDamaged&) {
    // A fault of the model file, in the engineer's words: the model is
    // whole, only its arrangement of views is lost.
    ShowWarning(ProgramText(kTextLayoutNotRestored) + "|" + ProgramText(kTextLayoutDamaged), 1);
    // Writes layout index 0, which Reset then replaces by 1, so the damaged layout's index is not
    // kept.
    ClearPanels();
    Reset();
  } catch (...) {
    // The model stays open; only its arrangement of views is lost.
    ShowExceptionMessage(kTextLayoutNotRestored, ExceptionText(std::current_exception()));
    ClearPanels();
    Reset();
  }
  // The model's units become the program's units; DoBeforeSave copies them the other way.
  CurrentUnits = Database->UnitSettings;
  ApplyUnitSystem();
  if (ModelDesktopShell.ShowWorkPage) ModelDesktopShell.ShowWorkPage(Database->ModelSettings.ActivePage);
  if (ModelDesktopShell.SetCoordWindowState) ModelDesktopShell.SetCoordWindowState(Database->ModelSettings.CoordWindow);
  // Announces the active view's kind as if the user had entered it, so that the task manager
  // matches the restored arrangement.
  if (TaskManager)
    if (TViewPanel* v = ActiveView()) TaskManager->PanelEntered(v->GetViewKind(), 0);
  InvalidateAllViews({vcRepaint});
  ForEachView([](TViewPanel& v) { v.SetVisible(true); });
  if (FitViewsOnOpen) FitAllViews();
  // Comes last, so that rebuilding, showing and fitting the views do not count as a change of
  // layout by the user.
  LayoutChanged = false;
  return true;
}

// Puts the state kept outside the database into it before the file is written: the layout, the
// units and the coordinate window. On an exception it shows the message and returns false, with
// LayoutChanged left as it was; the database hook does not use the result.
bool TModellViewDesktop::DoBeforeSave() {
  try {
    SaveLayout(GetLayoutIndex());
    Database->UnitSettings = CurrentUnits;
    if (ModelDesktopShell.GetCoordWindowState) {
      // Starts from the stored state and writes back when the callback returns true, so a window
      // that cannot report keeps its last known state.
      TCoordWindowState state = Database->ModelSettings.CoordWindow;
      if (ModelDesktopShell.GetCoordWindowState(state)) Database->ModelSettings.CoordWindow = state;
    }
    LayoutChanged = false;
    return true;
  } catch (...) {
    ShowExceptionMessage(kTextLayoutNotStored, ExceptionText(std::current_exception()));
    return false;
  }
}

// Makes a snapshot hold the present arrangement. The layout is stored when the mask has the layout
// or the views bit; the coordinate window's state is taken for any step. Unlike DoBeforeSave it
// catches nothing, so a failure reaches the caller.
void TModellViewDesktop::DoBeforeSnapshot(const TUndoStepRec& step) {
  if (step.Mask & (kStepLayoutBit | kStepViewsBit)) SaveLayout(GetLayoutIndex());
  if (ModelDesktopShell.GetCoordWindowState) {
    TCoordWindowState state = Database->ModelSettings.CoordWindow;
    if (ModelDesktopShell.GetCoordWindowState(state)) Database->ModelSettings.CoordWindow = state;
  }
}

void TModellViewDesktop::DoAfterRestore(const TUndoStepRec& step) {
  const uint16_t m = step.Mask;
  // The layout bit takes precedence: the panels are then rebuilt whole. With the views bit alone
  // the stored views are applied again through ReapplyLayoutViews, without the refit.
  if (m & kStepLayoutBit) {
    RestoreLayout(GetLayoutIndex());
    // Views come back in other sizes than their windows were kept for.
    FitAllViews();
    LayoutChanged = true;
  } else if (m & kStepViewsBit) {
    ReapplyLayoutViews(GetLayoutIndex());
  }
  // Results are shown only on the result pages.
  if (!(DrawingHooks().IsResultPage && DrawingHooks().IsResultPage())) ClearResultDisplayAllViews();
  // The tests are independent and can add up. Mask 0x0010 marks parts 0 and 9 and also meets
  // 0x0016 below, so the selection is cleared; mask 0x0004 marks the whole model set and clears
  // the selection; mask 0x0020 marks 0, 4 and 6 and leaves the selection alone.
  if (m & 0x0106) InvalidateAllViews(kModelViewParts);
  if (m & 0x0020) InvalidateAllViews({0, 4, 6});
  if (m & 0x0010) InvalidateAllViews({0, 9});
  // Restored entities come back unselected and marked as the database's own.
  if (m & 0x0016) {
    Database->SelectAll(false);
    Database->SetStateBitAll(true);
  }
  if (ModelDesktopShell.SetCoordWindowState) ModelDesktopShell.SetCoordWindowState(Database->ModelSettings.CoordWindow);
  // The page is switched when it differs from the restored one, so undo within a page does not
  // open that page again.
  if (ModelDesktopShell.WorkPage && ModelDesktopShell.ShowWorkPage &&
      ModelDesktopShell.WorkPage() != Database->ModelSettings.ActivePage)
    ModelDesktopShell.ShowWorkPage(Database->ModelSettings.ActivePage);
  // Marked whatever the mask says, since the tests above may have left these two parts out.
  InvalidateAllViews({37, 38});
}

void TModellViewDesktop::DoPartAdded(int32_t part) {
  ForEachView([part](TViewPanel& v) { v.PartsShown.SetValue(part, true); });
}

void TModellViewDesktop::DoPartDeleted(int32_t part) {
  ForEachView([part](TViewPanel& v) { v.PartsShown.Delete(part); });
  // With no part left, the parts display is switched off in the views.
  if (Database->Parts().Count() == 0) SetDisplaySwitch(swPartsDisplay, 0);
}

namespace {
// A view that shows sections with no section line left active shows none.
void DropSectionsDisplay(TViewPanel& v, const TSwapBool& shown) {
  // Views of another display kind are left alone. The flags count from 1, and the first one that
  // is set ends the search with the display unchanged.
  if (v.DisplayKind != kDisplayKindSections) return;
  for (int64_t i = 1; i <= shown.Count(); ++i)
    if (shown.GetValue(i)) return;
  v.SetDisplayKind(0);
}
}  // namespace

void TModellViewDesktop::DoSectionLineAdded(int32_t line) {
  ForEachView([line](TViewPanel& v) { v.SectLinesShown.SetValue(line, true); });
}

void TModellViewDesktop::DoSectionLineDeleted(int32_t line) {
  ForEachView([line](TViewPanel& v) {
    // Deleted before the test, since the flag of the removed line would otherwise still count as
    // shown and keep an empty sections display.
    v.SectLinesShown.Delete(line);
    DropSectionsDisplay(v, v.SectLinesShown);
  });
}

void TModellViewDesktop::DoSectionPlaneAdded(int32_t plane) {
  ForEachView([plane](TViewPanel& v) { v.SectPlanesShown.SetValue(plane, true); });
}

void TModellViewDesktop::DoSectionPlaneDeleted(int32_t plane) {
  ForEachView([plane](TViewPanel& v) {
    // The same order as for section lines, here with the planes' flags.
    v.SectPlanesShown.Delete(plane);
    DropSectionsDisplay(v, v.SectPlanesShown);
  });
}

// Empties the ranges of result ids first to last, both included, for the model and for its parts.
// Ids count from 1 and the arrays from 0, so 81 to 86 clears entries 80 to 85; ids above
// kViewResultIdCount are left out to stay within the arrays. The result buffers are dropped as a
// whole, not by id.
void TModellViewDesktop::DoDesignResultsChanged(int32_t first, int32_t last) {
  ForEachView([first, last](TViewPanel& v) {
    for (int32_t id = first; id <= last && id <= kViewResultIdCount; ++id) {
      v.ModelRanges[size_t(id - 1)] = TResultRange{};
      v.PartRanges[size_t(id - 1)] = TResultRange{};
    }
    v.ClearResultBuffers();
    v.Invalidate({vcRepaint});
  });
}

void TModellViewDesktop::DoModelChanging(const TDBChangeSet& changes) {
  // One shared kind is enough: a set of 1 and 23 clears the ranges and buffers, a set of 1 and 2
  // leaves them.
  if (!changes.Meets(kResultBufferChanges)) return;
  ForEachView([](TViewPanel& v) {
    v.ClearRanges();
    v.ClearResultBuffers();
  });
}

void TModellViewDesktop::DoModelChecked(bool changed) {
  if (changed) InvalidateAllViews(kModelViewParts);
}

void TModellViewDesktop::ShowModelErrors(int32_t code) {
  Repaint();
  // Used for a code missing from the table: the model check title, no message body and kind 10.
  TErrorListText t{code, kTextModelCheckTitle, 0, 10};
  for (const TErrorListText& e : kErrorListTexts)
    if (e.code == code) t = e;
  std::string text = t.text ? ProgramText(t.text) : std::string();
  if (code == 20001 || code == 20002) {
    // The one string of these texts is the name of the model file: the file
    // being read, whose name the model takes only once it is open.
    const std::string file = Database->GetFileName();
    const std::string name = file.empty() ? Database->ModelName : NameAfterLastBackslash(file);
    // The first placeholder is replaced by hand instead of through a format call, so a percent
    // sign in a file name does no harm. A text without a placeholder stays as it is.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
  }
  const std::string title = ProgramText(t.title);
  // Without a shell list the user still gets a warning: the title, the text and the number of
  // errors in brackets.
  if (ModelDesktopShell.ShowErrorList)
    ModelDesktopShell.ShowErrorList(title, Database->Errors(), t.kind, 1, text);
  else
    ShowWarning(title + "|" + text + " (" + std::to_string(Database->Errors().Count()) + ")", 1);
}

// The errors are copied because the database's own list may change before the message is handled.
// WndProc puts the copy back and then shows the list under the code carried by the message.
void TModellViewDesktop::DoDeferredErrorList(int32_t code) {
  Database->Errors().GetAll(PendingErrors);
  PostMessage(Handle(), WM_DESKTOP_DEFERRED_ERRORS, WPARAM(code), 0);
}

namespace {
// An empty result means the error is not to be shown; both callers test for it. Without a shell
// callback the bare code is given, so the error is not lost.
std::string ErrorLanguageText(int32_t code, int32_t a, int32_t b, const std::string& text) {
  if (ModelDesktopShell.ErrorText) return ModelDesktopShell.ErrorText(code, a, b, text);
  return "Error code: " + std::to_string(code);
}
// Deferred error texts waiting for their message, by the number it carries.
std::vector<std::pair<uintptr_t, std::string>>& DeferredTexts() {
  static std::vector<std::pair<uintptr_t, std::string>> texts;
  return texts;
}
// Grows by one for each parked text, so several waiting texts stay apart. It starts at 1, which
// leaves 0 unused as a number.
uintptr_t nextDeferredText = 1;
}  // namespace

// Shows the error during the call, so it suits places where a message may interrupt the work;
// DoDeferredError is the other route.
void TModellViewDesktop::DoError(int32_t code, int32_t a, int32_t b, const std::string& text) {
  const std::string shown = ErrorLanguageText(code, a, b, text);
  if (!shown.empty()) ShowError(ProgramText(kTextErrorTitle) + "|" + shown);
}

void TModellViewDesktop::DoDeferredError(int32_t code, int32_t a, int32_t b, const std::string& text) {
  const std::string shown = ErrorLanguageText(code, a, b, text);
  // Returns before a number is used or a message posted, so a suppressed error leaves nothing
  // waiting.
  if (shown.empty()) return;
  // The text waits on our side; the message carries its number only.
  const uintptr_t id = nextDeferredText++;
  // Stored before the message is posted, so that WndProc finds the text under that number.
  DeferredTexts().emplace_back(id, ProgramText(kTextErrorTitle) + "|" + shown);
  PostMessage(Handle(), WM_DESKTOP_DEFERRED_ERROR, WPARAM(id), 0);
}

// Handles the desktop's two private messages and leaves the rest to the base class. Both are
// answered with 1, also when no text is found under the number.
void TModellViewDesktop::WndProc(TMessage& msg) {
  if (msg.Msg == WM_DESKTOP_DEFERRED_ERROR) {
    auto& texts = DeferredTexts();
    auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == uintptr_t(msg.WParam); });
    if (it != texts.end()) {
      // The text is moved out and its entry erased before it is shown: if the message box lets
      // further messages through, this function may run again and change the list, which would
      // make the iterator invalid.
      const std::string text = std::move(it->second);
      texts.erase(it);
      ShowError(text);
    }
    msg.Result = 1;
    return;
  }
  if (msg.Msg == WM_DESKTOP_DEFERRED_ERRORS) {
    // Put back first, because ShowModelErrors reads the database's list and not the copy. The copy
    // is emptied before the list is shown, so errors deferred meanwhile are not wiped afterwards.
    Database->Errors().SetAll(PendingErrors);
    PendingErrors.clear();
    ShowModelErrors(int32_t(msg.WParam));
    msg.Result = 1;
    return;
  }
  TKorvTaskDesktop::WndProc(msg);
}
