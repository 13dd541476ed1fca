// The tools of the column section editor run as tasks on the program's task
// stack, in the section panel of the column window. What they share: the
// window's side they reach (TVBOEditor, set while the window is open), the
// tool base TVBOTaszk (the window's view adapter and identification, undo
// offered only while no tool runs, the tool's action checked while it runs,
// refusals and one undo step per change), the window's idle task with the
// hint of the bar under the cursor, and the command processors that turn
// picks, shapes, select-all, Delete and drags into changes of the edited
// section's bar selection (the rules themselves are the data library's,
// VBOBarSelection.h).
//
// How a tool works:
// - clicks, Enter and a point typed into the coordinate window arrive as
//   Execute(); mouse moves as CursorMoved(cursor, point) (the point in the
//   section plane: y = point.y, z = point.z); Esc as Cancel(), which ends the
//   tool unless the tool overrides it to step back first (call
//   TVBOTaszk::Cancel() to end it);
// - the tool changes the bars only through ChangeBars(stepText, change):
//   ONE undo step named by the text is recorded when the bars of the edited
//   section changed, none when they did not; the bars are redrawn, the
//   results marked stale and the window's actions brought up to date;
// - a refusal is Refuse(text): the message box "4362|text" in the window's
//   language; nothing is added and no undo step recorded; the tool stays;
// - the window's action of the tool (WindowAction) is checked while the
//   tool runs; undo and redo wait until it ends.
// A window action starts a tool from the tool table (RegisterVBOTool): the
// window looks up the action's name there, so a tool module registers its
// factory in InstallColumnEditorTools (VBOToolsInstall.cpp) and the window
// needs no change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "design/rccolumn/VBOKmtList.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/tskKorv.h"

class TAction;
class TVBOEllSession;
class TVBOEllTaskPanel;
class TTaskPanel;

// Texts of the editor's tools: the title of every refusal and its messages.
enum : int32_t {
  kTextVBORefusalTitle = 4362,
  kTextVBOOutsideConcrete = 4363,
  kTextVBOOverlap = 4364,
  kTextVBONoDiameter = 4365,
  kTextVBOEdgeCuts = 4366,
  kTextVBOCoverBroken = 4367,
  kTextVBONoPosition = 4368,
  kTextVBOPlaceStatus = 4379,
  kTextVBOSelectToDelete = 4450,
  kTextVBODeleteStep = 64,
  kTextVBOPlaceFreeStep = 65,
  kTextVBOPlaceCoverStep = 66
};

// Levels of the editor's tasks: the idle task, the tools (and the drag),
// the modal selection, the selection shapes.
constexpr int32_t kVBOIdleLevel = 2, kVBOToolLevel = 3, kVBOSelectLevel = 11, kVBOShapeLevel = 12;

// Hit kinds: the contour set {27, 31..36} and the bar set {27, 37}.
constexpr uint8_t kVBOHitOrigin = 27, kVBOHitVertex = 31, kVBOHitMidpoint = 32, kVBOHitEdge = 33,
                  kVBOHitStressPoint = 34, kVBOHitBar = 37;
TAzonKindSet VBOContourKinds();
TAzonKindSet VBOBarKinds();
// The selection palette's member for the bars of the column editor.
constexpr int32_t kVBOPaletteBars = 39;
TObjKindSet VBOPaletteKinds();

// The column window's side, as the tools reach it. The window fills it and
// makes it current while it is open (tests fill their own).
struct TVBOEditor {
  TVBOEllSession* Session = nullptr;  // section 1 of Session->Columns is edited
  TVBOEllTaskPanel* Panel = nullptr;  // the section panel of the input page
  // (The window's coordinate window is the program's CoordWindow while it is open.)

  // The window shows its check page; the active result panel's display mode;
  // its bar switch.
  std::function<bool()> CheckPage;
  std::function<uint8_t()> DisplayMode;
  std::function<bool()> ShowBars;
  // The window's edit actions (delete, select all, tools) brought up to date.
  std::function<void()> UpdateEditActions;
  // Undo and redo offered (the idle task) or not (a tool runs).
  std::function<void(bool allowed)> SetUndoAllowed;
  // The pop-up entry that cancels a tool enabled or not.
  std::function<void(bool enabled)> EnableCancelEntry;
  // The diameter box: its value in m (0 when it holds no positive value);
  // shown with a value in m, or emptied.
  std::function<double()> DiameterBox;
  std::function<void(double metres)> ShowDiameter;
  std::function<void()> ClearDiameter;
  // The cover box: its value in m.
  std::function<double()> CoverBox;
  // The count box of the bar rows: the number of bars N.
  std::function<int32_t()> CountBox;
  // The window's action and tool button of a name, nullptr when none.
  std::function<TAction*(const std::string& name)> FindAction;
  std::function<TControl*(const std::string& name)> FindButton;
  // The modal bar selection; the window's own by default.
  std::function<bool(const std::string& prompt)> SelectModal;
  // The status line shows the current task's text again.
  std::function<void()> RefreshStatus;
};

TVBOEditor* VBOEditor();
// The editor while its window is open with a session and a section panel;
// null otherwise.
TVBOEditor* OpenVBOEditor();
// The radius in pixels of a bar of diameter d (mm) on the open editor's
// section panel; at least 1.
int32_t VBOMarkRadius(double d);
void SetVBOEditor(TVBOEditor* editor);

// Installs the column window's view adapter and identification on a task.
void InstallVBOViewInfo(TKorvTaszk& task);

// The processor of the tools: a typed point moves no desktop cursor.
class TVBOCommandProcessor : public TCommandProcessor {
 public:
  using TCommandProcessor::TCommandProcessor;
  void GoToPoint(TKorvTaszk*, const TVector3&) override {}
};

// The processor of the idle and selection tasks: picks, shapes, select-all,
// Delete and drags on the bars of the edited section; inert on the check page.
class TVBODefaultCommandProcessor : public TVBOCommandProcessor {
 public:
  explicit TVBODefaultCommandProcessor(TDefaultTaszk* task);

  void PrepareFilterWindows(TKorvTaszk* task) override;
  bool HasSelection(TKorvTaszk* task) override;
  // A click always toggles the bar, whatever the mode argument.
  void PickObject(TKorvTaszk* task, const TAzonositasRec& hit, int32_t mode) override;
  void SelectAll(TKorvTaszk* task) override;
  void ClearSelection(TKorvTaszk* task) override;
  void SaveSelection(TKorvTaszk* task) override;
  void RestoreSelection(TKorvTaszk* task) override;
  void StartShapeTask(TKorvTaszk* task, int32_t shape) override;
  void SelectInShape(TKorvTaszk* task, const TSegmentTest& segment, const TPointTest& point) override;
  void Delete(TKorvTaszk* task) override;
  // A press on an unselected bar selects it (in place of the selection
  // unless Shift or Ctrl is held); the answer is always false.
  void IsUnselected(TKorvTaszk* task, const TAzonositasRec& hit, bool& result) override;
  // Starts the drag tool of the bars from the hit's point, when registered.
  void StartDrag(TKorvTaszk* task, const TAzonositasRec& hit) override;

 private:
  TDefaultTaszk* task_;
};

// The base of the editor's tools (level 3).
class TVBOTaszk : public TKorvTaszk {
 public:
  explicit TVBOTaszk(int32_t level = kVBOToolLevel);
  ~TVBOTaszk() override;

  // The window's action and button of the tool, checked and pressed while it
  // runs (not owned).
  TAction* WindowAction = nullptr;
  // Identification snaps to the contour and the bars on the input page (and
  // on the check page in display modes 0 and 5), to nothing elsewhere.
  void Activate() override;
  void Leaving() override;
  // The main cursor starts at the coordinate window's point.
  void InitCursor() override;

  // --- services for the tools ---
  TVBOEditor* Editor() const { return VBOEditor(); }
  // The edited column section list (nullptr without a window).
  TVBOKmtList* Columns() const;
  // Shows "4362|text" (a program text) and keeps the tool running.
  void Refuse(int32_t text);
  // Runs change on the edited list inside one undo step named by the text:
  // the step is kept only when the bars of section 1 changed. The bars are
  // drawn again and the actions updated; true when something changed.
  bool ChangeBars(int32_t stepText, const std::function<void(TVBOKmtList& columns)>& change);
};

// The idle task of the column window (level 2), for as long as the window is
// open: picks, shapes, drags, select-all and Delete on the bars, and the
// hint of the bar under the cursor.
class TVBODefaultTaszk : public TDefaultTaszk {
 public:
  explicit TVBODefaultTaszk(int32_t level = kVBOIdleLevel);
  void Activate() override;
  // Delete on the section panel deletes the selected bars (the window's
  // delete action).
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void IdentificationChanged() override;
  void GetStatusText(std::string& text) override;
  // "D: d (y: y;z: z)" of the single bar under the cursor, else empty.
  std::string HintText;
};

// The modal bar selection (level 11) before move, rotate and mirror.
class TVBOJelolTaszk : public TJelolTaszk {
 public:
  explicit TVBOJelolTaszk(const std::string& prompt);
  ~TVBOJelolTaszk() override;
  void Start() override;
  void SetToolButtonDown(bool down) override;
  void DisableUndo() override;
  void SaveUndoState() override;
  void RestoreFocusAndUndo() override;

 private:
  bool started_ = false;
  bool savedUndo_ = true;
};

// The modal selection of the bars: true when the user ended with OK.
bool SelectBarsModal(const std::string& prompt, const TModalPump& pump = {});

// The services every tool calls after it changed bars: the bars of section 1
// drawn again (and the window's edit actions updated); undo offered or not;
// the diameter box showing the common diameter of the selected bars (empty
// for mixed diameters, kept when nothing is selected).
void RedrawEditedBars();
void SetColumnUndoAllowed(bool allowed);
void ShowSelectedDiameter();

// The tool table: the window's action of a name starts the tool its factory
// makes (the factory may return nullptr to refuse). The drag of the bars is
// registered under "drag" and gets the point the drag starts from.
using TVBOToolFactory = std::function<std::unique_ptr<TVBOTaszk>()>;
using TVBODragFactory = std::function<std::unique_ptr<TVBOTaszk>(const TVector3& from)>;
void RegisterVBOTool(const std::string& actionName, TVBOToolFactory factory);
void RegisterVBODragTool(TVBODragFactory factory);
// nullptr when the name has no tool.
const TVBOToolFactory* FindVBOTool(const std::string& actionName);
const TVBODragFactory* FindVBODragTool();
// Starts the tool of the action; false when none is registered or it may not start.
bool StartVBOTool(const std::string& actionName);
// Registers every tool of the editor (VBOToolsInstall.cpp; each tool module
// adds its own line there). Runs once; later calls do nothing.
void InstallColumnEditorTools();
