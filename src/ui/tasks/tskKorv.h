// The base of every tool that works in the model views: it installs the
// model view adapter and an identification object, so that the object
// under the cursor is found on every mouse move once the tool gives its
// snap kinds, and hands selection commands to a replaceable command
// processor (the model pages install theirs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/VectorGeom.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

class TAutoSaveTimer;
class TControl;
class TKorvTaszk;
class TModelAzonView;
class TModellAzonositoObj;
class TModellViewDesktop;
class TModellViewInfo;

// Selection commands of a task; the base one does nothing (and has no
// selection), the model pages' processor does the work.
class TCommandProcessor {
 public:
  explicit TCommandProcessor(TKorvTaszk* task) : Task(task) {}
  virtual ~TCommandProcessor() = default;
  TCommandProcessor(const TCommandProcessor&) = delete;
  TCommandProcessor& operator=(const TCommandProcessor&) = delete;

  TKorvTaszk* Task;  // the owner, not owned

  // Sets the desktop's cursor point.
  virtual void GoToPoint(TKorvTaszk* task, const TVector3& point);
  virtual void PrepareFilterWindows(TKorvTaszk*) {}
  virtual void ApplyFilter(TKorvTaszk*) {}
  virtual bool HasSelection(TKorvTaszk*) { return false; }
  virtual void PickObject(TKorvTaszk*, const TAzonositasRec&, int32_t /*mode*/) {}
  virtual void SelectAll(TKorvTaszk*) {}
  virtual void ClearSelection(TKorvTaszk*) {}
  virtual void SaveSelection(TKorvTaszk*) {}
  virtual void RestoreSelection(TKorvTaszk*) {}
  virtual void StartShapeTask(TKorvTaszk*, int32_t /*shape*/) {}
  // The selection shape tasks' tests: a segment (two view points) and a point inside the shape.
  using TSegmentTest = std::function<bool(const TVector3& a, const TVector3& b)>;
  using TPointTest = std::function<bool(const TVector3& p)>;
  virtual void SelectInShape(TKorvTaszk*, const TSegmentTest&, const TPointTest&) {}
  virtual bool PrepareDrag(const TAzonKindSet&) { return true; }
  virtual void EditObject(TKorvTaszk*, const TAzonositasRec&) {}
  virtual void Delete(TKorvTaszk*) {}
  virtual void IsUnselected(TKorvTaszk*, const TAzonositasRec&, bool& result) { result = false; }
  virtual void StartDrag(TKorvTaszk*, const TAzonositasRec&) {}
};

// The main cursor of the model-view tools. It follows the mouse exactly and
// is not drawn (the pointer shows what lies under it); a move is worth
// identifying only when no later move waits more than a few pixels away.
class TViewCursor : public TTaskCursor {
 public:
  using TTaskCursor::TTaskCursor;
  // At most 3 pixels while a constraint holds the cursor, else 4.
  bool MouseSettled() override;
};

// The description of the single identified object on a work page (0 to 7)
// that the entity and result texts give; unset, or empty: none.
using TIdentifiedObjectTextProc = std::string (*)(int32_t page, const TAzonositasRec& hit);
extern TIdentifiedObjectTextProc IdentifiedObjectTextProc;

// The model's autosave timer, which a page idle task pauses while a tool
// runs above it; the main window lends it, nullptr while there is none.
extern TAutoSaveTimer* TaskAutoSaveTimer;

class TKorvTaszk : public TTaskObj {
 public:
  // The error text of a guide that gives no direction.
  static constexpr int32_t kGuideText = 1167;
  // Holders of the constraint for the two guides.
  static constexpr uint8_t kPerpendicularHolder = 2, kParallelHolder = 3;
  // Pop-up menu kinds of the main window while the task is current.
  static constexpr uint8_t kPopupTool = 0, kPopupPageIdle = 1, kPopupModalSelection = 2;

  explicit TKorvTaszk(int32_t level);
  ~TKorvTaszk() override;

  // --- fields ---
  bool ShowIdentifiedText = false;
  // The main window's button of the tool (not owned): shown pressed from
  // the start until the tool is freed.
  TControl* ToolButton = nullptr;
  bool ExecutingTypedPoint = false;
  bool ExecuteTypedPoints = false;
  bool ConstraintSnapped = false;
  bool ClearSelectionOnStart = false;
  bool IgnoreCancelNotify = true;
  bool GuidePending = false;
  uint8_t GuideKind = 0;
  TVector3 GuidePointA, GuidePointB;
  uint8_t PopupMenuKind = kPopupTool;

  TModellAzonositoObj* Identifier() const { return identifier_.get(); }
  TCommandProcessor* Processor() const { return processor_.get(); }
  TModellViewInfo* ModelViewInfo() const;
  TModellViewDesktop* Desktop() const;

  // --- operations ---
  // The kinds identification snaps to; identification is off until then.
  void SetPickKinds(const TAzonKindSet& kinds);
  // Replaces the identification object (an editor's own), bound to this task.
  void SetIdentifier(std::unique_ptr<TModellAzonositoObj> identifier);
  // nullptr installs a base processor.
  void SetCommandProcessor(std::unique_ptr<TCommandProcessor> processor);
  // Records a model undo step now; this task hears when it closes.
  void SaveUndoStep(const std::string& name, uint16_t mask);
  void GoToPoint(const TVector3& point);
  // A pending guide from two points (kind 0 perpendicular, 1 parallel to
  // AB), applied at once through the fixed snap point.
  void SetGuidePoints(uint8_t kind, const TVector3& a, const TVector3& b);
  // Applies a pending guide: through the fixed point perpendicular or
  // parallel to the guide's line; a guide already held is released instead.
  void ShowConstraint();
  // Releases a guide held by the constraint; false when there was none.
  bool ReleaseGuideConstraint();
  // Fixes the snap point at point (a guide pending is applied), makes it the
  // coordinate window's relative origin shown relative, and sets the
  // desktop's cursor point to it; unless keep, the point is not held fixed.
  void FixSnapPoint(const TVector3& point, bool keep);
  // The identified point (or the snap mark) becomes the relative origin and
  // the desktop's cursor point (Insert, Alt+Shift).
  void TakeIdentifiedPoint();
  // Pauses the autosave timer while a tool runs above this task; the pause
  // ends with ResumeAutoSave (which resumes also a pause of another) or
  // when the task goes, so that a page change during a tool never leaves
  // autosave off.
  void PauseAutoSave();
  void ResumeAutoSave();
  bool AutoSavePaused() const { return autoSavePaused_; }
  // The autosave timer the task pauses; the program's when not given.
  TAutoSaveTimer* AutoSave = nullptr;
  // The pointer shape the last identification chose ("" kept the shape).
  const std::string& PointerName() const { return pointerName_; }

  // --- task operations and events ---
  void SetCursor(std::unique_ptr<TTaskCursor> cursor) override;
  void InitCursor() override;
  // The secondary cursor snaps to the editing precision of the view's model.
  void Activate() override;
  void Deactivate() override;
  void Cancel() override;
  void DeleteKey() override;
  void SelectAll() override;
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y) override;
  // The secondary cursor snaps to what identification found, to the cursor
  // steps or to the constraint, and the coordinate window shows its mark.
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;
  // Letters give the coordinate window's fields the focus; with Alt they lock them.
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) override;
  // Releasing Shift ends its constraint; Insert takes the identified point.
  void KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  // A point typed in the coordinate window: the view shows it and both cursors go there.
  void CoordinatesEntered(TObject* coordinateWindow) override;
  // A panel took the focus: the coordinate window takes its view plane and depth.
  void PanelEntered(int32_t viewKind, double depth) override;
  // After the keys that step the cursor (End, Home, the arrows) identification looks again.
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift) override;
  void Start() override;
  // Codes 5 and 6 give a perpendicular or parallel guide: a and b point to its two points.
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  // An error box; a Shift constraint whose key is up ends with it.
  void ShowMessage(const std::string& text) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;
  void BeginBusy() override {}
  void EndBusy() override {}

  // --- its own events ---
  // The identification's hits changed: the pointer takes their shape.
  virtual void IdentificationChanged();
  virtual void SelectAllHook() {}
  // Shift holds the cursor on a line (or plane) through the identified object.
  virtual void BeginConstraint();
  virtual void EndConstraint();
  // The hover hint: the identified object's text first when asked, else the
  // status text without its leading "!" or "?".
  virtual void GetHintText(std::string& text);
  // The text of the single identified object: a node's place and a line's
  // length on the geometry page, else the entity and result texts' description.
  virtual void GetIdentifiedText(std::string& text);

 private:
  void BindIdentifier();
  // Along a line or plane constraint through the origin, whole cursor steps from it.
  // hits: the identification's, nullptr while it is off.
  void SnapAlongConstraint(TVector3& t, const TVector3& origin, bool grid, const TCursorViewRec& rec,
                           const TModellAzonositoObj* hits);
  // Whether the active constraint meets hit 1 within the aura (hit 1 then moved there).
  bool ConstraintMeetsHit(bool arc, const TCursorViewRec& rec);

  std::unique_ptr<TModelAzonView> source_;
  std::unique_ptr<TModellAzonositoObj> identifier_;
  std::unique_ptr<TCommandProcessor> processor_;
  std::string pointerName_;
  bool autoSavePaused_ = false;
};

// Shows a tool button (speed button or tool bar button) pressed or released,
// for as long as its tool runs; nothing for another control or none.
void ShowToolButtonDown(TControl* button, bool down);
