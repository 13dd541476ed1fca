/*
 * Connects the column window's editor to the task system: the idle task, the tools and the modal
 * bar selection work here on the bars of column section 1. One global pointer names the current
 * editor, and the code fetches it anew when needed, doing nothing or returning a neutral value
 * while no editor with both a session and a panel is set. A task passes picks and commands to its
 * command processor, which changes the session's bar list and then has the panel redrawn. Tools
 * are registered by action name and must be registered before they can be started. A tool switches
 * undo off when it becomes active, and the idle task switches it on again.
 */
#include "design/rccolumn/ui/tskVBO.h"

#include <algorithm>
#include <map>
#include <utility>

#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/ColumnBarMark.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "edit/sections/SzelvSzerkViewInfo.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/SzelvAzonosit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// Not owned. The tests below check it for null only, so it has to be set to null before the editor
// it points to is destroyed.
TVBOEditor* vboCurrentEditor = nullptr;

// An editor whose window has its session and panel.
TVBOEditor* VboEd() {
  TVBOEditor* ed = vboCurrentEditor;
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

// CheckPage is an optional callback. Without it the editor counts as showing the input page, where
// the bars can be edited.
bool VboOnCheckPage(const TVBOEditor& ed) { return ed.CheckPage && ed.CheckPage(); }

// Without a palette the tools behave as in select mode with bars admitted, so selection also works
// where no palette exists.
uint8_t VboPaletteMode() { return SelectionPalette ? SelectionPalette->GetMode() : uint8_t(kVBOSelectMode); }

bool VboPaletteAdmitsBars() { return SelectionPalette ? SelectionPalette->Filter().Has(kVBOPaletteBars) : true; }

// Kinds 27 and 31 to 36; 27 and 37 (the set's bytes).
const TAzonKindSet kVboContourKinds{{0, 0, 0, 0x88, 0x1F, 0}};
const TAzonKindSet kVboBarKinds{{0, 0, 0, 0x08, 0x20, 0}};

// The quantity of a unit key; nullptr when there is none.
const TMertekObj* VboHintQuantity(const char* key) {
  // Kinds are numbered from 1, so the loop includes the count itself. The caller must expect
  // nullptr, both for an unknown key and for a kind whose quantity object is missing.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

TAzonKindSet VboKindUnion(const TAzonKindSet& a, const TAzonKindSet& b) {
  TAzonKindSet u = a;
  for (size_t i = 0; i < sizeof(u.Bits); ++i) u.Bits[i] = uint8_t(a.Bits[i] | b.Bits[i]);
  return u;
}

// Switching off clears the kinds as well as the flag, so no earlier set is left behind. A task
// without an identification is left as it is.
void VboSetKinds(TKorvTaszk& task, bool on, const TAzonKindSet& kinds) {
  if (TModellAzonositoObj* id = task.Identifier()) {
    id->Kinds = on ? kinds : TAzonKindSet{};
    id->KindsSet = on ? 1 : 0;
  }
}

// The palette's mode for the length of an operation, put back at every exit.
class TVboPaletteModeScope {
 public:
  // The old mode is read in the initializer, before the body sets the new one. In the other order
  // the destructor would put back the temporary mode.
  explicit TVboPaletteModeScope(uint8_t mode) : saved_(VboPaletteMode()) {
    if (SelectionPalette) SelectionPalette->SetMode(mode);
  }
  ~TVboPaletteModeScope() {
    if (SelectionPalette) SelectionPalette->SetMode(saved_);
  }
  // A copy would put the saved mode back a second time, possibly over a mode chosen since.
  TVboPaletteModeScope(const TVboPaletteModeScope&) = delete;
  TVboPaletteModeScope& operator=(const TVboPaletteModeScope&) = delete;

 private:
  uint8_t saved_;
};

// The view adapter of the column window's tools: the section panel, its
// device, the section plane, the window's cursor settings.
class TVBOViewInfo : public TCursorViewInfo {
 public:
  bool IsValid() override { return VboEd() != nullptr; }
  // The base fills the record first, so the values set here win over its own. The axes are derived
  // from the view kind, which therefore has to be set before them. Without an open editor the
  // record stays untouched.
  void Fill(TCursorViewRec& rec) override {
    TVBOEditor* ed = VboEd();
    if (!ed) return;
    TCursorViewInfo::Fill(rec);
    rec.ViewControl = ed->Panel;
    rec.Device = ed->Panel->GdiDevice();
    rec.ViewKind = kViewYZ;
    ViewKindAxes(rec.ViewKind, rec.HorzAxis, rec.VertAxis, rec.DepthAxis);
    FillEditorCursorSettings(ed->Session->Data.Settings, rec);
  }
  void TransformPoint(const TVector3& in, TVector3& out) override { out = in; }
  void RedrawView() override {
    if (TVBOEditor* ed = VboEd()) ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
};

// The identification's view of the open window: its outlines, cross-section
// list, the bars of column section 1 and the coordinate window's origin.
class TVBOAzonView : public TSzelvenyAzonView {
 public:
  // The callbacks look the editor up on each call instead of capturing it, so they follow a change
  // of editor and never hold a dead one. The info pointer is borrowed from the task.
  explicit TVBOAzonView(TCursorViewInfo* info) {
    Info = info;
    Origin = [](TVector3& o) {
      if (!CoordWindow) return false;
      o = CoordWindow->GetOrigin();
      return true;
    };
    BarCount = [] {
      TVBOEditor* ed = VboEd();
      return ed ? int64_t(ed->Session->Columns.BarCount(1)) : int64_t(0);
    };
    // The bar number j counts within column section 1; BarIndex turns it into an index of the
    // whole list. False means no editor or no such bar, and y and z are then not written.
    BarPoint = [](int64_t j, double& y, double& z) {
      TVBOEditor* ed = VboEd();
      TColumnBarRec r{};
      if (!ed || !ed->Session->Columns.GetBar(ed->Session->Columns.BarIndex(1, int32_t(j)), r)) return false;
      y = r.Y;
      z = r.Z;
      return true;
    };
  }
  // Both pointers are fetched again before the base class is asked, because the session can change
  // between calls. Without an editor they become null, so nothing can read the lists of a closed
  // window.
  bool HasView() override {
    TVBOEditor* ed = VboEd();
    Outlines = ed ? &ed->Session->Data.PickPolygons : nullptr;
    Sections = ed ? &ed->Session->Sections : nullptr;
    return ed && TSzelvenyAzonView::HasView();
  }
};

// A static inside the function exists from the first call on, so tools may register during static
// initialization of other source files, in whatever order that runs.
std::map<std::string, TVBOToolFactory>& VboToolTable() {
  static std::map<std::string, TVBOToolFactory> table;
  return table;
}

TVBODragFactory& VboDragFactory() {
  static TVBODragFactory factory;
  return factory;
}

}  // namespace

TAzonKindSet VBOContourKinds() { return kVboContourKinds; }
TAzonKindSet VBOBarKinds() { return kVboBarKinds; }
TObjKindSet VBOPaletteKinds() { return TObjKindSet::Of({kVBOPaletteBars}); }

TVBOEditor* VBOEditor() { return vboCurrentEditor; }
void SetVBOEditor(TVBOEditor* editor) { vboCurrentEditor = editor; }

// The same test as VboEd, for callers outside this file; a change to what counts as open belongs
// in both.
TVBOEditor* OpenVBOEditor() {
  TVBOEditor* ed = VBOEditor();
  return ed && ed->Session && ed->Panel ? ed : nullptr;
}

// The result is at least 1 pixel, so a thin bar zoomed far out keeps a visible mark. Without an
// open editor or a device it is also 1.
int32_t VBOMarkRadius(double d) {
  TVBOEditor* ed = OpenVBOEditor();
  const TPaintDevice* device = ed ? ed->Panel->GdiDevice() : nullptr;
  return device ? std::max(1, BarRadiusPixels(*device, d)) : 1;
}

// The view info goes into the task first, because the identification's view is built with a
// pointer to it. Replacing the view info alone later would leave that pointer behind, so the two
// are installed together.
void InstallVBOViewInfo(TKorvTaszk& task) {
  task.SetViewInfo(std::make_unique<TVBOViewInfo>());
  auto id = std::make_unique<TVBOAzonositoObj>(std::make_unique<TVBOAzonView>(task.ViewInfo()));
  id->AbortOnMouseMove = 1;
  id->KindsSet = 0;
  id->Kinds = VboKindUnion(kVboContourKinds, kVboBarKinds);
  task.SetIdentifier(std::move(id));
}

// --- the services ---

void RedrawEditedBars() {
  TVBOEditor* ed = VboEd();
  if (!ed) return;
  // Drawn now, not at the next paint: the tool goes on at once.
  ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  ed->Panel->Update(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  // Called after the change and the redraw, so the edit actions are judged by the new state of the
  // list.
  if (ed->UpdateEditActions) ed->UpdateEditActions();
}

void SetColumnUndoAllowed(bool allowed) {
  if (TVBOEditor* ed = VboEd(); ed && ed->SetUndoAllowed) ed->SetUndoAllowed(allowed);
}

// A common diameter goes to the window divided by 1000: a stored 20 is shown as 0.02. Mixed
// diameters empty the box. In the remaining cases, such as a common diameter of 0, the box keeps
// what it showed.
void ShowSelectedDiameter() {
  TVBOEditor* ed = VboEd();
  if (!ed) return;
  const TVBOSelectedDiameter s = SelectedDiameter(ed->Session->Columns, 1);
  if (s.Kind == TVBOSelectedDiameter::kCommon && s.D > 0) {
    if (ed->ShowDiameter) ed->ShowDiameter(s.D / 1000.0);
  } else if (s.Kind == TVBOSelectedDiameter::kMixed) {
    if (ed->ClearDiameter) ed->ClearDiameter();
  }
}

// --- the tool table ---

void RegisterVBOTool(const std::string& actionName, TVBOToolFactory factory) {
  // Registering a name again replaces the earlier factory.
  VboToolTable()[actionName] = std::move(factory);
}

void RegisterVBODragTool(TVBODragFactory factory) { VboDragFactory() = std::move(factory); }

// An empty factory counts as not registered, so a non-null result can be called at once. The
// pointer refers into the map and stays valid when other tools are added, since std::map does not
// move its entries.
const TVBOToolFactory* FindVBOTool(const std::string& actionName) {
  auto it = VboToolTable().find(actionName);
  return it == VboToolTable().end() || !it->second ? nullptr : &it->second;
}

const TVBODragFactory* FindVBODragTool() { return VboDragFactory() ? &VboDragFactory() : nullptr; }

// False means that nothing was started: no factory, no task manager, no open editor, or a factory
// that returned no tool.
bool StartVBOTool(const std::string& actionName) {
  const TVBOToolFactory* f = FindVBOTool(actionName);
  if (!f || !TaskManager || !VboEd()) return false;
  std::unique_ptr<TVBOTaszk> tool = (*f)();
  if (!tool) return false;
  // An action set by the factory is kept. It has to be attached before the start, since the tool's
  // Activate is what checks it.
  if (!tool->WindowAction && VboEd()->FindAction) tool->WindowAction = VboEd()->FindAction(actionName);
  return TaskManager->StartTask(std::move(tool));
}

// --- the default processor ---

TVBODefaultCommandProcessor::TVBODefaultCommandProcessor(TDefaultTaszk* task)
    : TVBOCommandProcessor(task), task_(task) {}

void TVBODefaultCommandProcessor::PrepareFilterWindows(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed) || !SelectionPalette) return;
  // What the palette may offer is set before what it filters by. On the check page the palette is
  // left alone.
  SelectionPalette->SetAllowedKinds(VBOPaletteKinds());
  SelectionPalette->SetFilter(VBOPaletteKinds());
}

// On the check page this is false even if bars are selected, which keeps commands that ask here
// from acting on bars that page does not edit.
bool TVBODefaultCommandProcessor::HasSelection(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  return ed && !VboOnCheckPage(*ed) && !SelectedBars(ed->Session->Columns, 1).empty();
}

void TVBODefaultCommandProcessor::PickObject(TKorvTaszk*, const TAzonositasRec& hit, int32_t) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  {
    // The inner block limits the invert mode to the toggle and its redraw; the palette's own mode
    // is back before the diameter is shown. The click inverts a single bar and leaves the others
    // as they were.
    TVboPaletteModeScope invert(kVBOInvertMode);
    if (hit.Kind == kVBOHitBar && VboPaletteAdmitsBars()) {
      ToggleBarSelection(ed->Session->Columns, 1, hit.Index);
      RedrawEditedBars();
    }
  }
  ShowSelectedDiameter();
}

void TVBODefaultCommandProcessor::SelectAll(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  if (VboPaletteAdmitsBars()) SelectAllBars(ed->Session->Columns, 1, VboPaletteMode());
  // Only marked for the next paint, unlike RedrawEditedBars, which also updates the panel at once.
  ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  if (ed->UpdateEditActions) ed->UpdateEditActions();
  ShowSelectedDiameter();
}

void TVBODefaultCommandProcessor::ClearSelection(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  ed->Session->Columns.SelectAll(false);
  RedrawEditedBars();
}

void TVBODefaultCommandProcessor::SaveSelection(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  ed->Session->Columns.SaveSelection();
}

void TVBODefaultCommandProcessor::RestoreSelection(TKorvTaszk*) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  TVBOKmtList& list = ed->Session->Columns;
  // With bars filtered out the selection is cleared instead of restored, so the saved one cannot
  // bring back bars the palette excludes.
  if (VboPaletteAdmitsBars())
    list.RestoreSelection();
  else
    list.SelectAll(false);
  ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  if (ed->UpdateEditActions) ed->UpdateEditActions();
  ShowSelectedDiameter();
}

void TVBODefaultCommandProcessor::StartShapeTask(TKorvTaszk*, int32_t shape) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed) || !task_ || !task_->Manager) return;
  // Shapes 1 to 3 pass through and anything else becomes 0; 7, for example, gives type 0.
  const int32_t type = shape >= 1 && shape <= 3 ? shape : 0;
  // The auxiliary cursor's press point goes before the main cursor's, and with neither the shape
  // starts from a default point.
  const TTaskCursor* c = task_->AuxCursor() ? task_->AuxCursor() : task_->Cursor();
  auto t = CreateShapeTask(type, task_, c ? c->PressPoint : TVector3{});
  if (!t) return;
  // The shape task gets the column window's view, processor and plane before the manager takes it
  // over; after the move t is empty and must not be used.
  InstallVBOViewInfo(*t);
  t->SetCommandProcessor(std::make_unique<TVBOCommandProcessor>(t.get()));
  t->PlanePoint = SectionPlanePoint;
  task_->Manager->StartTask(std::move(t));
}

void TVBODefaultCommandProcessor::SelectInShape(TKorvTaszk*, const TSegmentTest&, const TPointTest& point) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  // A bar is judged by its position alone, so the segment test is not needed. A bar at y 0.05, z
  // 0.35 is tested as the point (0.05, 0.35, 0).
  if (VboPaletteAdmitsBars())
    SelectBarsWhere(ed->Session->Columns, 1, VboPaletteMode(),
                    [&point](double y, double z) { return point(TVector3{y, z, 0}); });
  RedrawEditedBars();
  ShowSelectedDiameter();
}

void TVBODefaultCommandProcessor::Delete(TKorvTaszk* task) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed)) return;
  if (!HasSelection(task)) {
    const std::string prompt = ProgramText(kTextVBOSelectToDelete);
    const bool ok = ed->SelectModal ? ed->SelectModal(prompt) : SelectBarsModal(prompt);
    // The modal selection runs its own message loop, in which the window can close, so the editor
    // is fetched again before it is used.
    if (!ok || !(ed = VboEd())) return;
  }
  // Asked again because the modal selection can end with OK and no bar selected; then no delete
  // step is made.
  if (HasSelection(task)) {
    ChangeSectionBars(*ed->Session, ProgramText(kTextVBODeleteStep),
                      [](TVBOKmtList& list) { list.DeleteSelectedBars(1); });
    ed->Session->Columns.SelectAll(false);
  }
  ed->Panel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  if (ed->UpdateEditActions) ed->UpdateEditActions();
}

// The result is false on each path; the work is the side effect. PickBarForDrag adjusts the
// selection to the pressed bar and the modifier, and only when it reports true are the bars and
// the diameter shown anew.
void TVBODefaultCommandProcessor::IsUnselected(TKorvTaszk* task, const TAzonositasRec& hit, bool& result) {
  result = false;
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed) || hit.Kind != kVBOHitBar || !VboPaletteAdmitsBars()) return;
  // The modifiers of the mouse event that moved the pressed bar.
  const bool modifier = task ? (task->Shift & (kTaskShift | kTaskCtrl)) != 0
                             : (CurrentShiftState() & (ssShift | ssCtrl)) != 0;
  if (PickBarForDrag(ed->Session->Columns, 1, hit.Index, modifier)) {
    RedrawEditedBars();
    ShowSelectedDiameter();
  }
}

// Does nothing without a registered drag tool or when its factory returns none. The tool starts
// from the point that was hit, not from the bar's stored position.
void TVBODefaultCommandProcessor::StartDrag(TKorvTaszk*, const TAzonositasRec& hit) {
  TVBOEditor* ed = VboEd();
  if (!ed || VboOnCheckPage(*ed) || hit.Kind != kVBOHitBar || !VboPaletteAdmitsBars()) return;
  const TVBODragFactory* f = FindVBODragTool();
  if (!f || !TaskManager) return;
  if (std::unique_ptr<TVBOTaszk> t = (*f)(TVector3(hit.Point))) TaskManager->StartTask(std::move(t));
}

// --- the tool base ---

TVBOTaszk::TVBOTaszk(int32_t level) : TKorvTaszk(level) {
  // Undo and redo wait while a tool runs; Esc ends the tool.
  Options = uint8_t((Options | kTaskEscCancels | kTaskCancelFrees) & ~kTaskEditorUndo & ~kTaskNotifyFrees);
  InstallVBOViewInfo(*this);
  SetCommandProcessor(std::make_unique<TVBOCommandProcessor>(this));
  ExecuteTypedPoints = true;
}

// Covers a tool destroyed without Leaving. After Leaving the action pointer is null, so the
// destructor cannot uncheck an action that a newer tool has checked since.
TVBOTaszk::~TVBOTaszk() {
  if (WindowAction) WindowAction->SetChecked(false);
  ShowToolButtonDown(ToolButton, false);
}

void TVBOTaszk::Leaving() {
  TKorvTaszk::Leaving();
  if (WindowAction) WindowAction->SetChecked(false);
  WindowAction = nullptr;
  ShowToolButtonDown(ToolButton, false);
  ToolButton = nullptr;
}

void TVBOTaszk::Activate() {
  TKorvTaszk::Activate();
  if (WindowAction) WindowAction->SetChecked(true);
  ShowToolButtonDown(ToolButton, true);
  TVBOEditor* ed = VboEd();
  if (ed && ed->EnableCancelEntry) ed->EnableCancelEntry(true);
  SetColumnUndoAllowed(false);
  bool pick = ed != nullptr;
  if (ed && VboOnCheckPage(*ed)) {
    // On the check page picking works only in modes 0 and 5; in mode 2, for instance, pick becomes
    // false and the kinds are cleared. A missing callback counts as mode 0.
    const uint8_t mode = ed->DisplayMode ? ed->DisplayMode() : 0;
    pick = mode == 0 || mode == 5;
  }
  VboSetKinds(*this, pick, VboKindUnion(kVboContourKinds, kVboBarKinds));
}

void TVBOTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  // Runs after the base class has set up the cursor, so the tool begins at the point the
  // coordinate window holds.
  if (CoordWindow && Cursor()) Cursor()->Point = CoordWindow->CurrentPoint;
}

// Null when no editor is open, so callers have to test the result.
TVBOKmtList* TVBOTaszk::Columns() const {
  TVBOEditor* ed = VboEd();
  return ed ? &ed->Session->Columns : nullptr;
}

void TVBOTaszk::Refuse(int32_t text) { ShowMessage(ProgramText(kTextVBORefusalTitle) + "|" + ProgramText(text)); }

// The redraw also happens when the step changed nothing. False means either that or no open
// editor.
bool TVBOTaszk::ChangeBars(int32_t stepText, const std::function<void(TVBOKmtList& columns)>& change) {
  TVBOEditor* ed = VboEd();
  if (!ed) return false;
  const bool changed = ChangeSectionBars(*ed->Session, ProgramText(stepText), change);
  RedrawEditedBars();
  return changed;
}

// --- the idle task ---

TVBODefaultTaszk::TVBODefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  InstallVBOViewInfo(*this);
  SetCommandProcessor(std::make_unique<TVBODefaultCommandProcessor>(this));
  PickKinds = VboKindUnion(kVboContourKinds, kVboBarKinds);
  PaletteKinds = VBOPaletteKinds();
  // Outlines can be identified but not dragged; StartDrag checks once more that the hit is a bar.
  DraggableKinds = kVboBarKinds;
}

void TVBODefaultTaszk::Activate() {
  TDefaultTaszk::Activate();
  TVBOEditor* ed = VboEd();
  bool pick = ed != nullptr;
  // Stricter than the tools: on the check page the idle task picks only in mode 5, and a missing
  // callback means no picking.
  if (ed && VboOnCheckPage(*ed)) pick = ed->DisplayMode && ed->DisplayMode() == 5;
  // Bars count as shown unless the callback says otherwise. While they are hidden only the outline
  // kinds can be hit, so a click cannot select a bar nobody sees.
  const bool bars = !ed || !ed->ShowBars || ed->ShowBars();
  VboSetKinds(*this, pick, bars ? VboKindUnion(kVboContourKinds, kVboBarKinds) : kVboContourKinds);
  // Takes back what a tool's Activate set: the cancel entry goes off and undo is allowed again.
  if (ed && ed->EnableCancelEntry) ed->EnableCancelEntry(false);
  SetColumnUndoAllowed(true);
}

void TVBODefaultTaszk::KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) {
  if (key == VK_DELETE && !(shift & (ssShift | ssCtrl | ssAlt))) {
    // The key is consumed before the command runs, even where Delete then does nothing. With
    // Shift, Ctrl or Alt held the key goes on to the base class.
    key = 0;
    if (Processor()) Processor()->Delete(this);
    return;
  }
  TDefaultTaszk::KeyDown(panel, key, shift);
}

void TVBODefaultTaszk::IdentificationChanged() {
  TDefaultTaszk::IdentificationChanged();
  HintText.clear();
  TVBOEditor* ed = VboEd();
  const TModellAzonositoObj* id = Identifier();
  TAzonositasRec hit{};
  // Only a single hit gives a text. With none or several the hint stays empty, as it was cleared
  // above.
  if (id && id->Count() == 1) id->GetHit(1, hit);
  if (ed && id && id->Count() == 1 && hit.Kind == kVBOHitBar) {
    TColumnBarRec r{};
    TVBOKmtList& list = ed->Session->Columns;
    if (list.GetBar(list.BarIndex(1, hit.Index), r)) {
      // Leading blanks of the formatted number are cut off. Without a quantity object
      // std::to_string gives six decimals: a diameter of 20 becomes 0.02 and reads 0.020000.
      const auto text = [](const char* key, double v) {
        const TMertekObj* q = VboHintQuantity(key);
        std::string s = q ? q->FormatValue(v, false) : std::to_string(v);
        const size_t a = s.find_first_not_of(' ');
        return a == std::string::npos ? std::string() : s.substr(a);
      };
      HintText = "D: " + text("DIAMETER", r.D / 1000.0) + " (y: " + text("XSECTIONSIZE", r.Y) +
                 ";z: " + text("XSECTIONSIZE", r.Z) + ")";
    }
  }
  // The status line shows the new text.
  if (ed && ed->RefreshStatus)
    ed->RefreshStatus();
  else
    NotifyHint();
}

void TVBODefaultTaszk::GetStatusText(std::string& text) { text = HintText; }

// --- the modal selection ---

TVBOJelolTaszk::TVBOJelolTaszk(const std::string& prompt)
    : TJelolTaszk(kVBOSelectLevel, VBOPaletteKinds(), 1, prompt, false, false, true) {
  InstallVBOViewInfo(*this);
  SetCommandProcessor(std::make_unique<TVBODefaultCommandProcessor>(this));
  PickKinds = kVboBarKinds;
  PaletteKinds = VBOPaletteKinds();
  // An empty set, so no drag starts while the modal selection waits for its answer.
  DraggableKinds = TAzonKindSet{};
}

TVBOJelolTaszk::~TVBOJelolTaszk() {
  // A task that never started has changed neither palettes, focus nor undo, so there is nothing to
  // put back.
  if (!started_) return;
  SetToolButtonDown(false);
  RestoreFocusAndUndo();
}

void TVBOJelolTaszk::Start() {
  // Set first, so the destructor also cleans up when the rest of the start does not succeed.
  started_ = true;
  // The palettes go into the column window: while it runs modally the main
  // window, theirs, takes no input, and OK or Cancel could not be reached.
  TVBOEditor* ed = VboEd();
  if (TForm* window = ed && ed->Panel ? GetParentForm(ed->Panel) : nullptr; window && frmKijelolo)
    frmKijelolo->MoveInto(window, ed->Panel);
  TJelolTaszk::Start();
}

void TVBOJelolTaszk::SetToolButtonDown(bool down) {
  TVBOEditor* ed = VboEd();
  if (!ed || !ed->FindAction) return;
  if (TAction* a = ed->FindAction("acKijeloles")) a->SetChecked(down);
}

void TVBOJelolTaszk::DisableUndo() { SetColumnUndoAllowed(false); }

// Leaves undo alone: it turns the palette's filter off for the modal run, then calls OnShown so
// that the palette can show the change.
void TVBOJelolTaszk::SaveUndoState() {
  if (TKijeloloState* p = Palette()) {
    p->FilterEnabled = false;
    if (p->OnShown) p->OnShown();
  }
}

void TVBOJelolTaszk::RestoreFocusAndUndo() {
  TVBOEditor* ed = VboEd();
  if (ed && ed->Panel && ed->Panel->CanFocus()) ed->Panel->SetFocus();
  if (TKijeloloState* p = Palette()) p->Show(false);
  // The palettes go back to the main window.
  if (frmKijelolo) frmKijelolo->MoveInto(nullptr);
  // Gives back savedUndo_ rather than plain true, since the selection may begin while undo is held
  // off.
  SetColumnUndoAllowed(savedUndo_);
}

bool SelectBarsModal(const std::string& prompt, const TModalPump& pump) {
  // The factory captures the prompt by reference, so it must not be kept beyond this call. Delete
  // takes a false result as a cancelled selection.
  return RunModalSelection([&] { return std::make_unique<TVBOJelolTaszk>(prompt); }, pump);
}
