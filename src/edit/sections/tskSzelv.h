// The tools of the cross-section editor run as tasks on the program's task
// stack, in the editor's panel. What they share: the tool base (the editor's
// view adapter and identification, undo held while a tool runs, the tool's
// window action checked while it runs), the editor's idle task, and the two
// command processors that turn picks, shapes, select-all and Delete into
// changes of the edited section's selection. Also the stress point tool and
// the editor's selection tool, which asks the user for a selection and waits
// for OK or Cancel on the palette.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/tskKorv.h"

class TAction;
struct TSzelvSzerkEditor;

// Texts of the editor's tools.
enum : int32_t {
  kTextSzelvWarning = 472,
  kTextSzelvStressPointStep = 78,
  kTextSzelvDeleteStep = 80,
  kTextSzelvStressPointLimit = 4653,
  kTextSzelvStressPointNext = 4654,
  kTextSzelvStressPointsFull = 4655,
  kTextSzelvSelectToDelete = 4661
};

// Levels of the editor's tasks.
constexpr int32_t kSzelvIdleLevel = 3, kSzelvToolLevel = 4, kSzelvShapeLevel = 12, kSzelvSelectLevel = 11;

// The hit kinds the editor's tools snap to and the palette kinds of the
// editor (section elements, stress points).
TAzonKindSet SzelvEditorKinds();
TObjKindSet SzelvPaletteKinds();
constexpr int32_t kSzelvPaletteElements = 37, kSzelvPaletteStressPoints = 38;

// Installs the editor's view adapter and identification on a task.
void InstallEditorViewInfo(TKorvTaszk& task);

// The processor of the editor's tools: a typed point moves nothing.
class TSzelvenyCommandProcessor : public TCommandProcessor {
 public:
  using TCommandProcessor::TCommandProcessor;
  void GoToPoint(TKorvTaszk*, const TVector3&) override {}
};

// The processor of the editor's idle and selection tasks: the palette's
// mode applied to whole parts (or single walls while the whole-part switch is
// off) and to stress points.
class TSzelvenyDefaultCommandProcessor : public TSzelvenyCommandProcessor {
 public:
  explicit TSzelvenyDefaultCommandProcessor(TDefaultTaszk* task);

  // The palette offers the editor's kinds, all switched on.
  void PrepareFilterWindows(TKorvTaszk* task) override;
  bool HasSelection(TKorvTaszk* task) override;
  // A pick toggles whatever mode the palette shows.
  void PickObject(TKorvTaszk* task, const TAzonositasRec& hit, int32_t flag) override;
  void SelectAll(TKorvTaszk* task) override;
  void ClearSelection(TKorvTaszk* task) override;
  void SaveSelection(TKorvTaszk* task) override;
  void RestoreSelection(TKorvTaszk* task) override;
  // The shape of the type (1 skew box, 2 sector, 3 ring, else the box).
  void StartShapeTask(TKorvTaszk* task, int32_t shape) override;
  void SelectInShape(TKorvTaszk* task, const TSegmentTest& segment, const TPointTest& point) override;
  void Delete(TKorvTaszk* task) override;
  // A press on an unselected object selects it first (in place of the
  // selection unless Shift or Ctrl is held); the answer is always false.
  void IsUnselected(TKorvTaszk* task, const TAzonositasRec& hit, bool& result) override;
  // The drag tool of the editor is started by the window (its geometry
  // tools); until it binds one, a drag changes nothing.
  void StartDrag(TKorvTaszk* task, const TAzonositasRec& hit) override;

  // The modal selection Delete runs when nothing is selected; the editor's
  // own by default (tests give theirs).
  std::function<bool(const std::string& prompt)> SelectModal;

 private:
  TDefaultTaszk* task_;
  void SelectShapeParts(const TSegmentTest& segment, uint8_t mode, bool& selected);
  void SelectShapeWalls(const TSegmentTest& segment, uint8_t mode, bool& selected);
};

// The base of the editor's tools.
class TSzelvenyTaszk : public TKorvTaszk {
 public:
  explicit TSzelvenyTaszk(int32_t level);
  ~TSzelvenyTaszk() override;
  // The window's action of the tool, checked while it runs (not owned).
  TAction* WindowAction = nullptr;
  void Activate() override;
  void Leaving() override;
  // The main cursor starts at the coordinate window's point.
  void InitCursor() override;
};

// The editor's idle task (level 3), for as long as the window is open.
class TSzelvenyDefaultTaszk : public TDefaultTaszk {
 public:
  explicit TSzelvenyDefaultTaszk(int32_t level = kSzelvIdleLevel);
  void Activate() override;
};

// Places stress points at the cursor, one a click, until Esc.
class TSzelvFeszPontTaszk : public TSzelvenyTaszk {
 public:
  explicit TSzelvFeszPontTaszk(int32_t level = kSzelvToolLevel);
  void GetStatusText(std::string& text) override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  // The point the next click places: the coordinate window's point.
  TVector3 PlacePoint() const;
};

// The editor's selection tool: the palette inside the editor window, the
// editor's kinds and processor.
class TSzelvJelolTaszk : public TJelolTaszk {
 public:
  explicit TSzelvJelolTaszk(const std::string& prompt);
  // The window's side of the end, also when the task goes by its destructor
  // (where the overrides below are no longer reached).
  ~TSzelvJelolTaszk() override;
  void Start() override;
  void SetToolButtonDown(bool down) override;
  void DisableUndo() override {}
  // At the start: the palette's filter button waits (the editor has no
  // element filter).
  void SaveUndoState() override;
  // At the end: the panel gets the focus and the palettes go back.
  void RestoreFocusAndUndo() override;

 private:
  bool started_ = false;
};

// The modal selection of the editor's commands: true when the user ended
// with OK. pump: the application's by default.
bool SelectInEditorModal(const std::string& prompt, const TModalPump& pump = {});
