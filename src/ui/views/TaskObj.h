// The task stack: every interaction in a view runs as a task on one
// program-wide stack kept by the task manager. The current task alone gets
// the views' mouse, keyboard, paint, focus, menu, busy and notification
// events; a new task ends every task of its level or above and suspends the
// one below; a task ends by being freed, which resumes the one below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/system/Object.h"
#include "platform/vcl/Messages.h"

class TControl;
class TCanvas;
class TPopupMenu;
class TForm;
class TProjector;
class TTaskPanel;
class TTaskManager;
class TTaskCursor;
class TCursorViewInfo;
class TOwnerDrawCursor;

// Option bits of a task.
constexpr uint8_t kTaskEscCancels = 0x01;
constexpr uint8_t kTaskCancelFrees = 0x02;
constexpr uint8_t kTaskDotDeletes = 0x04;
constexpr uint8_t kTaskCtrlASelectsAll = 0x08;
constexpr uint8_t kTaskEditorUndo = 0x10;
constexpr uint8_t kTaskNotifyFrees = 0x20;

// Shift bits of a task: Shift 1, Alt 2, Ctrl 4.
constexpr uint8_t kTaskShift = 1, kTaskAlt = 2, kTaskCtrl = 4;

// Levels of the tasks that the windows start and end.
constexpr int32_t kLevelBase = -1;
constexpr int32_t kLevelNone = 0;
constexpr int32_t kLevelPage = 1;
constexpr int32_t kLevelTool = 2;
constexpr int32_t kLevelEditor = 3;
constexpr int32_t kLevelEditorTool = 4;
constexpr int32_t kLevelPick = 10;
constexpr int32_t kLevelSelect = 11;
constexpr int32_t kLevelDrag = 13;
constexpr int32_t kLevelGeometry = 14;
constexpr int32_t kLevelZoom = 20;

class TTaskObj : public TObject {
 public:
  explicit TTaskObj(int32_t level);
  ~TTaskObj() override;
  TTaskObj(const TTaskObj&) = delete;
  TTaskObj& operator=(const TTaskObj&) = delete;

  // Ends the task: it leaves the stack at once (the tasks above it end
  // first and the one below resumes); the object goes when the manager's
  // outermost event returns, so a handler may free its own task and return.
  void Free();

  // --- fields, in the order they are kept ---
  TTaskObj* Parent = nullptr;
  TTaskManager* Manager = nullptr;
  int32_t Level;
  bool SavedLocked = false;
  int32_t SavedLockLevel = -1;
  bool AuxLinked = true;
  bool SavedAuxShown = false;
  bool Active = false;
  bool Clicked = false;
  bool MouseMoveFree = true;
  uint8_t Shift = 0;
  uint8_t Options = kTaskEscCancels | kTaskEditorUndo;

  TCursorViewInfo* ViewInfo() const { return viewInfo_.get(); }
  TTaskCursor* Cursor() const { return cursor_.get(); }
  TTaskCursor* AuxCursor() const { return auxCursor_.get(); }
  // The task has left the stack (freed, waiting for the manager to let go).
  bool Ended() const { return ended_; }

  // --- virtual operations ---
  virtual void GetStatusText(std::string& text);
  virtual uint8_t GetOptions();
  virtual void SetAuxCursor(std::unique_ptr<TTaskCursor> cursor);
  virtual void SetCursor(std::unique_ptr<TTaskCursor> cursor);
  virtual void SetViewInfo(std::unique_ptr<TCursorViewInfo> viewInfo);
  virtual void Click(TTaskPanel* panel);
  virtual void DblClick(TTaskPanel* panel);
  virtual void CursorMoved(TTaskCursor* cursor, const TVector3& point);
  virtual void CursorChanged(TTaskCursor* cursor);
  virtual void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result);
  virtual void FocusLost();
  virtual void FocusGained();
  virtual void MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  virtual void MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  virtual void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y);

  // --- the numbered task events (-1 to -31) ---
  virtual void Activate();
  virtual void Deactivate();
  virtual void DataNotify(TObject* object, intptr_t data);
  virtual void BeforePaint();
  virtual void AfterPaint();
  virtual void BeginBusy();
  virtual void EndBusy();
  virtual void Suspend(TTaskObj* newTask);
  virtual void Resume();
  virtual void EnterMenuLoop();
  virtual void ExitMenuLoop();
  virtual void Cancel();
  virtual void Execute();
  virtual void CanProceed(bool& result);
  virtual void DeleteKey();
  virtual void SelectAll();
  virtual void CoordinatesEntered(TObject* coordinateWindow);
  virtual void InitCursor();
  virtual void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift);
  virtual void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift);
  virtual void KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift);
  virtual void UndoStepClosed();
  virtual void PanelEntered(int32_t viewKind, double depth);
  virtual void ProjectionChanged(TProjector* projector, uint32_t flags);
  virtual void ContextPopup(TTaskPanel* panel, TPopupMenu* menu);
  virtual void Start();
  // The task ends: it leaves the stack now, but the manager may free it only after the windows
  // it worked in are gone (a modal editor opened while an event was handled), so what it shows
  // in them (its action checked) is taken back here, not in its destructor.
  virtual void Leaving();
  virtual void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b);
  virtual bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b);
  virtual void DesktopResized(TObject* desktop);
  virtual void ShowMessage(const std::string& text);
  virtual void ShowCursor(bool show);

  // --- non-virtual operations ---
  void NotifyHint();
  bool HasView() const;
  TControl* GetViewControl() const;
  TCanvas* GetCanvas() const;
  void LinkAuxCursor(bool link);

 protected:
  // A step of the main cursor by the keys: horizontal, vertical and depth
  // direction -1, 0 or +1.
  void StepCursor(int32_t dh, int32_t dv, int32_t dd, TShiftState shift);

 private:
  friend class TTaskManager;
  // Destroy's steps that touch the stack: deactivate, end the tasks above,
  // pop. Runs once.
  void Leave();
  void InstallCursorCallbacks(TTaskCursor* cursor);
  void HideOtherCursors(TOwnerDrawCursor* except, bool hide);

  std::unique_ptr<TCursorViewInfo> viewInfo_;
  std::unique_ptr<TTaskCursor> cursor_;
  std::unique_ptr<TTaskCursor> auxCursor_;
  bool ended_ = false;
  bool left_ = false;
  uint64_t serial_ = 0;
  bool cursorInitialised_ = false;
};

// How a locked start went for its caller.
enum class TLockedRun : uint8_t {
  Refused,   // the task could not start; it has been freed
  Finished,  // the task reported that it finished; the caller's run freed it
  Ended,     // the task was ended by another (a task of its level or below started)
};

class TTaskManager {
 public:
  // Starts the base task of level -1.
  TTaskManager();
  ~TTaskManager();
  TTaskManager(const TTaskManager&) = delete;
  TTaskManager& operator=(const TTaskManager&) = delete;

  bool Locked = false;
  int32_t LockLevel = -1;
  // The tasks below the current one, bottom first; the first entry is none.
  std::vector<TTaskObj*> Stack;
  TTaskObj* CurrentTask = nullptr;
  TTaskObj* UndoOwner = nullptr;

  // False when the task may not start: it is freed then.
  bool StartTask(std::unique_ptr<TTaskObj> task);
  // The task on the stack with the manager locked at its level, or nullptr
  // when it may not start (freed then).
  TTaskObj* StartLockedTask(std::unique_ptr<TTaskObj> task);
  // A locked start and the wait for it: pumpOne handles one window message
  // (the application's by default) until finished answers true for the
  // task or the task leaves the stack; a finished task is freed here.
  TLockedRun RunLockedTask(std::unique_ptr<TTaskObj> task, const std::function<bool(TTaskObj&)>& finished,
                           const std::function<void()>& pumpOne = {});
  bool CanStart(int32_t level) const;
  void EndTasksFrom(int32_t level);
  void Push(TTaskObj* task);
  void Pop();
  void Clear();
  // The task is still on the stack (not ended and not freed).
  bool IsLive(const TTaskObj* task, uint64_t serial) const;
  static uint64_t SerialOf(const TTaskObj* task) { return task->serial_; }
  int32_t Depth() const { return int32_t(Stack.size()); }

  void ActivateCurrent();
  void DeactivateCurrent();
  void BeforePaint();
  void AfterPaint();
  void BeginBusy();
  void EndBusy();
  void Click(TTaskPanel* panel);
  void DblClick(TTaskPanel* panel);
  void CancelCurrent();
  void DeleteInCurrent();
  void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result);
  void CoordinatesEntered(TObject* coordinateWindow);
  void EnterMenuLoop();
  void ExitMenuLoop();
  void KeyDown(TTaskPanel* panel, WORD& key, TShiftState shift);
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift);
  void KeyUp(TTaskPanel* panel, WORD& key, TShiftState shift);
  void MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void MouseMove(TTaskPanel* panel, TShiftState shift, int32_t x, int32_t y);
  void CloseUndoOwner();
  void ContextPopup(TTaskPanel* panel, TPopupMenu* menu);
  void ProjectionChanged(TProjector* projector, uint32_t flags);
  void DataNotify(TObject* object, intptr_t data);
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b);
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b);
  void DesktopResized(TObject* desktop);
  void GetStatusText(std::string& text);
  void ShowCursor(bool show);
  void ShowTaskMessage(const std::string& text);
  void PanelEntered(int32_t viewKind, double depth);

  // Keeps tasks freed inside an event alive until the outermost event of
  // the manager returns.
  class TDispatch {
   public:
    explicit TDispatch(TTaskManager* m) : m_(m) { ++m_->dispatchDepth_; }
    ~TDispatch() { m_->EndDispatch(); }
    TDispatch(const TDispatch&) = delete;
    TDispatch& operator=(const TDispatch&) = delete;

   private:
    TTaskManager* m_;
  };
  bool Dispatching() const { return dispatchDepth_ > 0; }

 private:
  friend class TTaskObj;
  void Bury(TTaskObj* task);
  void EndDispatch();
  template <class F>
  void ToCurrent(F&& f);

  int32_t dispatchDepth_ = 0;
  std::vector<std::unique_ptr<TTaskObj>> buried_;
  uint64_t nextSerial_ = 1;
};

// The one task manager of the program; made before any window, by
// CreateTaskManager (which also gives the base forms their menu-loop hooks),
// and freed by FreeTaskManager.
extern TTaskManager* TaskManager;
void CreateTaskManager();
void FreeTaskManager();

// Whether a mouse-button message waits in the input queue (a click that
// closed a menu); unset: none waits.
using TMouseButtonPendingProc = bool (*)();
extern TMouseButtonPendingProc MouseButtonPendingProc;
