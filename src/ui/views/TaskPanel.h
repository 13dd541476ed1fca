// A task panel is one view window: an OpenGL view panel that also carries a
// GDI and an OpenGL paint device on its bitmap, a view undo, and the view
// kind with its screen axes. It turns the toolkit's input into task events
// for the task manager, brackets every paint with BeforePaint and
// AfterPaint so that the task cursors survive it, and lives on a task
// desktop that arranges several panels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/text/ShortString.h"
#include "graphics/devices/DevGl.h"
#include "graphics/devices/DevWPnl.h"
#include "graphics/devices/GlPanel.h"
#include "platform/vcl/Panels.h"

class TAction;
class TActionList;
class TScrollBar;
class TSpeedButton;
enum class TScrollCode : uint8_t;
#include "ui/views/TaskCursor.h"

class TProjUndo;
class TTaskDesktop;

// A panel that never erases its background: the strips of a task panel
// and the task desktop stand on it.
class TEmptyPanel : public TPanel {
 public:
  explicit TEmptyPanel(TComponent* AOwner);

 protected:
  void WndProc(TMessage& msg) override;
};

// Display flags of a task panel.
constexpr uint8_t kPanelHScroll = 0x01;
constexpr uint8_t kPanelVScroll = 0x02;
constexpr uint8_t kPanelStripsTakeRoom = 0x04;
constexpr uint8_t kPanelWindowButtons = 0x08;
constexpr uint8_t kPanelViewButtons = 0x10;
constexpr uint8_t kPanelZoomKeys = 0x20;
constexpr uint8_t kPanelRotateButton = 0x40;

// Private messages: the desktop's close request and a panel's maximize.
constexpr UINT WM_TASKDESKTOP_CLOSEPANEL = WM_USER + 1;
constexpr UINT WM_TASKPANEL_MAXIMIZE = WM_USER + 2;

// The stored perspective of a view (89 bytes): angles at 13, 17 and 21,
// the distance at 25 and the projection mode at 33.
#pragma pack(push, 1)
struct TPerspectiveRec {
  uint8_t Head[13];
  float Angles[3];
  float Distance;
  uint8_t Gap[4];
  uint8_t Mode;
  uint8_t Tail[55];
};
#pragma pack(pop)
static_assert(sizeof(TPerspectiveRec) == 89);
static_assert(offsetof(TPerspectiveRec, Angles) == 13);
static_assert(offsetof(TPerspectiveRec, Distance) == 25);
static_assert(offsetof(TPerspectiveRec, Mode) == 33);

// Scroll bar positions (0 to 100) of a world window against the model
// extent: horizontally 0 with the window wholly left of the model, vertically
// counted from the top.
int32_t HorzScrollPosition(double x1, double x2, double xMin, double xMax);
int32_t VertScrollPosition(double y1, double y2, double yMin, double yMax);
// The window edges (x1 or y1, keeping the width w or height h) that put the
// thumb at pos; the inverse of the two functions above.
double HorzWindowForPosition(int32_t pos, double w, double xMin, double xMax);
double VertWindowForPosition(int32_t pos, double h, double yMin, double yMax);

// The panel's buttons and actions, in the order of the button table.
enum TPanelButton : int32_t {
  pbClose,
  pbMaximize,
  pbKind1,
  pbKind2,
  pbFit,
  pbKind4,
  pbKind5,
  pbUndo,
  pbRedo,
  kPanelButtonCount
};

class TTaskPanel : public TGlPanel {
 public:
  // The panel on the desktop (or alone, without one) at its frame given as
  // fractions of the desktop's client area; splitterIndex 0 for a panel
  // never split. Create finishes the construction once the object is whole.
  TTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top, float width,
             float height);
  ~TTaskPanel() override;
  void Create();

  // --- fields ---
  double ModelExtent[4] = {0, 0, 0, 0};
  int32_t LineScroll = 8, PageScroll = 64;
  uint8_t SavedDeviceFlags = 0;
  std::function<void(TTaskPanel* sender, double window[4], uint32_t flags)> OnGetViewportWindow;
  int32_t SuspendCount = 0;
  uint8_t SuspendFlags = 0;
  bool WindowPending = false;
  bool FirstPaint = true;
  double StoredWindow[4] = {0, 0, 10, 10};
  TTaskDesktop* Desktop = nullptr;
  bool HasFocus = false;
  uint8_t DisplayFlags = 0x73;
  float SavedFrame[4] = {0, 0, 1, 1};
  double SavedWindow[4] = {0, 0, 0, 0};
  bool Framed = false;
  uint8_t ViewButton = 0;
  // The panel's bevels, drawn by the desktop in the margin around it.
  TBevelCut BevelOuter = TBevelCut::bvLowered, BevelInner = TBevelCut::bvNone;
  int32_t BevelWidth = 1, BorderWidth = 0;
  int32_t HorzDir = 1, VertDir = 3, DepthDir = 2;
  TPerspectiveRec PerspectiveSettings{};
  TVector3 Target{};
  float Frame[4] = {0, 0, 1, 1};
  bool FocusOnMouseEnter = false;
  int32_t SplitterIndex = 0;
  // The pointer shape over the panel when its task's cursor does not choose one
  // (unfocused, or the pointer over a strip).
  TCursor PanelCursor = crDefault;

  // Strips, button panels, bars, buttons and actions (owned by the panel;
  // the action list by the parent form when there is one).
  TEmptyPanel* BottomStrip = nullptr;
  TEmptyPanel* RightStrip = nullptr;
  TEmptyPanel* WindowButtons = nullptr;
  TEmptyPanel* ViewButtons = nullptr;
  TScrollBar* VScroll = nullptr;
  TScrollBar* HScroll = nullptr;
  TActionList* Actions = nullptr;
  TSpeedButton* Buttons[kPanelButtonCount] = {};
  TAction* ButtonActions[kPanelButtonCount] = {};

  TGDIPaintDevice* GdiDevice() const { return gdiDevice_.get(); }
  TGlPaintDevice* GlDevice() const { return glDevice_.get(); }
  TProjUndo* ProjUndo() const { return projUndo_.get(); }

  // --- virtual operations ---
  virtual void InitControls() {}
  virtual void PaintGDI() {}
  virtual void PressViewButton(uint8_t kind);
  virtual void ReleaseViewButton(uint8_t kind, bool commit);
  virtual void ZoomAll();
  virtual void GetViewportWindow(double window[4], uint32_t flags);
  virtual void GetReservedRect(TRect& r) { r = TRect{}; }
  virtual void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax);
  virtual void UpdateMaximizeAction(TAction* action);

  // --- operations ---
  int32_t GetIndex() const;
  bool IsActive() const;
  bool IsMaximized() const;
  uint8_t GetViewKind() const;
  void SetViewKind(uint8_t kind);
  void SetDistance(double d);
  void SetPerspective(const TPerspectiveRec& rec);
  void SetTarget(const TVector3& p);
  void SetStoredWindow(double x1, double y1, double x2, double y2);
  void SetDisplayFlags(uint8_t flags);
  void SetDesktop(TTaskDesktop* desktop);
  void GetFrame(float& left, float& top, float& right, float& bottom) const;
  void SetFrame(float left, float top, float right, float bottom);
  void PlaceOnDesktop(bool visible);
  TBitmap* GetOverlayBitmap();
  void FreeOverlayBitmap();
  void BeginSuspendDrawing();
  void EndSuspendDrawing();
  void FocusPanel();
  // The view is zoomed about the mouse pointer ('+' and '-' with the zoom
  // keys on); false when the pointer is outside the client area.
  bool ZoomAtMouse(bool in);
  // The fit of the fit button and of Ctrl+W.
  void FitButton();
  void UndoView();
  void RedoView();
  // Lays out the strips; with none built yet only the view rectangle follows.
  virtual void LayoutStrips();
  int32_t HorzScrollPos();
  int32_t VertScrollPos();
  // The bars show where the world window lies against the model extent.
  void UpdateScrollBars();
  // Moves the picture by pixels (positive: right and down), as the arrows
  // and page areas of the bars do.
  void ScrollPicture(int32_t dx, int32_t dy);
  // A scroll of a bar: arrows and pages move the picture, the thumb the window.
  void BarScrolled(bool vertical, TScrollCode code, int32_t pos);
  // Moves a floating tool window into the view area, inset by 4 pixels:
  // flag 4 right edge, else 1 left; flag 2 top edge, else 8 bottom.
  void AlignFloatingForm(TControl* form, uint32_t flags);
  // The bottom strip's height and the right strip's width.
  int32_t StripHeight() const { return stripHeight_; }
  int32_t StripWidth() const { return stripWidth_; }

  // --- overrides of the GL panel ---
  void GetViewRect(TRect& r) override;
  void ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) override;
  void FitView() override { ZoomAll(); }
  void GDIPaint() override;
  void SetupGL() override;
  void EndInteraction() override;

 protected:
  void WndProc(TMessage& msg) override;
  void Notification(TComponent* c, TOperation op) override;
  void Paint() override;
  void Resize() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  void DblClick() override;
  // The GL panel rotates, pans or zooms by its own mouse mode.
  bool GLModeRuns() const;
  void FocusEntered();
  void FocusLeft();
  // Over the focused panel itself the task's cursor chooses the pointer shape;
  // elsewhere its drawn cursor goes and the panel's own shape shows.
  void ChoosePointerShape(bool overPanel);
  // Binds both devices to the bitmap and gives their viewport 2 the
  // projector's pixel rectangle and world window.
  void BindDevices();
  void UpdateAxes();
  void MakeStrips();
  void ExecuteButton(TPanelButton b);
  void UpdateButton(TPanelButton b);
  // The pop-up menu that the task has heard of opens at the release's
  // screen point, after the release has been handled, as the system's
  // context-menu message follows a right-button release. Nothing of the
  // panel is touched afterwards: a command of the menu may remove it.
  void OpenPendingPopup();

  std::unique_ptr<TGDIPaintDevice> gdiDevice_;
  std::unique_ptr<TGlPaintDevice> glDevice_;
  std::unique_ptr<TProjUndo> projUndo_;
  std::unique_ptr<TBitmap> overlayBitmap_;
  bool created_ = false;
  int32_t stripHeight_ = 16, stripWidth_ = 16;
  bool popupPending_ = false;
  TPoint popupAt_{};
};

// The cursors' view of a plain task panel.
class TTaskPanelViewInfo : public TCursorViewInfo {
 public:
  explicit TTaskPanelViewInfo(TTaskPanel* panel) : Panel(panel) {}
  TTaskPanel* Panel;
  bool IsValid() override { return true; }
  void Fill(TCursorViewRec& rec) override;
};
