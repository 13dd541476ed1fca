// The cursors of the tasks: drawn by the program over a view (a long
// cross-hair, a box from an anchor), counted shown and hidden, carrying a
// point in space that snaps to the cursor step or the view's grid and stays
// inside the view's window, moving by a fraction of the mouse motion while
// Ctrl is held, and showing a hint next to the pointer when the mouse rests.
// A view adapter tells a cursor on which control, device and axes it works.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Messages.h"

class TBitmap;
class TCanvas;
class TControl;
class TForm;
class TPaintDevice;
class TTimer;
class TTaskObj;
class TfrmCursorHint;

// View kinds and the world axes (1 X, 2 Y, 3 Z) along a view's directions.
constexpr uint8_t kViewXZ = 0, kViewXY = 1, kViewYZ = 2, kViewPersp = 3;
void ViewKindAxes(uint8_t kind, int32_t& horz, int32_t& vert, int32_t& depth);

// What a view adapter tells a cursor; zero unless the adapter sets it.
struct TCursorViewRec {
  uint8_t ViewKind = 0;
  int32_t HorzAxis = 0, VertAxis = 0, DepthAxis = 0;
  double CursorStep = 0;  // editing precision: the secondary cursor's snap step
  double FineFactor = 0;  // the steps' factor while Ctrl is held
  double GridSettings[3] = {0, 0, 0};  // grid spacing along X, Y, Z
  double GridSteps[3] = {0, 0, 0};     // cursor step along X, Y, Z
  bool GridSnap = false;               // the cursor snaps to the cursor steps
  // The cursor-step grid applies before a constraint.
  uint8_t GridFlag2 = 0;
  double AngleStep = 0;    // degrees
  double CustomAngle = 0;  // degrees
  int32_t Aura = 0;        // pick radius of identification, pixels
  TForm* HintParent = nullptr;
  TPaintDevice* Device = nullptr;
  TControl* ViewControl = nullptr;
  // Maps a world point for the host; empty: the identity.
  std::function<void(const TVector3& in, TVector3& out)> PointTransform;
};

// The view adapter of a task; the base one reports no view.
class TCursorViewInfo {
 public:
  virtual ~TCursorViewInfo() = default;
  virtual bool IsValid() { return false; }
  virtual void Fill(TCursorViewRec& rec) { rec = TCursorViewRec{}; }
  virtual void TransformPoint(const TVector3& in, TVector3& out) { out = in; }
  virtual void RedrawView() {}
};

using TCursorNotify = std::function<void(class TOwnerDrawCursor* cursor)>;

class TOwnerDrawCursor {
 public:
  explicit TOwnerDrawCursor(int32_t tag = 0);
  virtual ~TOwnerDrawCursor();
  TOwnerDrawCursor(const TOwnerDrawCursor&) = delete;
  TOwnerDrawCursor& operator=(const TOwnerDrawCursor&) = delete;

  // --- fields ---
  TCursorNotify OnCreateHint;
  int32_t Tag;
  int32_t ShowCount = 0;
  bool Shown = false;
  int32_t X = 0, Y = 0;
  TColor Color = 0;
  double Step = 0.001;
  bool KeepSystemCursor = false;
  bool PaintEnabled = true;
  bool Frozen = false;
  TCursor WinCursor = crDefault;
  bool Buffered = false;
  bool HintEnabled = false;
  TfrmCursorHint* HintWindow = nullptr;
  int32_t HoverDelay = 2000;
  int32_t HintOffsetX = 7, HintOffsetY = -7;
  int32_t HintKeepDistance = 15;
  bool HintFollows = false;
  TRect UnionRect{}, DrawnRect{}, NewRect{};
  int32_t HintAnchorX = 0, HintAnchorY = 0;
  std::function<void(std::string& text, int32_t index)> OnGetHintText;
  std::function<void(bool shown, int32_t x, int32_t y, TColor color)> OnDraw;
  TCursorNotify OnShowChanged;
  TCursorNotify OnBeforeHintChange, OnAfterHintChange;

  TTimer* HoverTimer() const { return hoverTimer_.get(); }
  TBitmap* SaveBitmap() const { return saveBitmap_.get(); }

  // --- virtual operations ---
  virtual void Draw();
  virtual void GetPos(TPoint& p);
  virtual void SetPos(TPoint p);
  virtual void BeginBuffer(const TRect& r);
  virtual void EndBuffer(const TRect& r);
  virtual void EraseBuffered(const TRect& r);
  virtual void GetBoundsRect(TRect& r);
  virtual void BeforeHintChange();
  virtual void AfterHintChange();
  virtual void GetHintText(std::string& text, int32_t index);
  virtual void CloseHint();
  virtual void HideForChange();
  virtual void ShowAfterChange();
  virtual void ShowCursor(bool show);
  virtual void GetScreenPos(TPoint& p);
  virtual void CreateHint();
  virtual void ShowHint(bool flag);
  virtual void CheckHint();
  virtual void DropHint();
  virtual void PlaceHint();
  virtual void RefreshHint();

  // --- non-virtual operations ---
  void HideIfShown();
  void ShowIfHidden();
  void ForceHide();
  // The pointer shape over the cursor's view; the view shows it the next time it chooses its shape.
  void SetWinCursor(TCursor c);
  void SetColor(TColor c);
  void SetX(int32_t x);
  void SetY(int32_t y);
  void SetHintEnabled(bool on);
  void SetHoverDelay(int32_t ms);
  void SetKeepSystemCursor(bool keep);
  void SetPaintEnabled(bool on);
  bool PointInHint(TPoint screen) const;
  // The hover timer fired.
  void HoverTimerFired();
  // The base SetPos, without what subclasses add.
  void MovePixelTo(TPoint p);

 protected:
  // Draws or erases as the shown state says.
  void PaintCursor();
  virtual void WinCursorChanged() {}
  void RestartHover();

  std::unique_ptr<TTimer> hoverTimer_;
  std::unique_ptr<TBitmap> saveBitmap_;
};

// The rectangle spanning both (empty ones counted like any other).
TRect SpanOf(const TRect& a, const TRect& b);

// Hides a cursor for the duration of an event and shows it again when it
// was shown.
class THiddenCursor {
 public:
  explicit THiddenCursor(class TTaskCursor* c);
  ~THiddenCursor();
  THiddenCursor(const THiddenCursor&) = delete;
  THiddenCursor& operator=(const THiddenCursor&) = delete;

 private:
  class TTaskCursor* c_;
  bool shown_;
};

class TTaskCursor : public TOwnerDrawCursor {
 public:
  TTaskCursor(TTaskObj* task, TCursorViewInfo* viewInfo);
  ~TTaskCursor() override;

  bool FineMode = true;
  bool MovePixel = true;
  bool Idle = true;
  bool FollowMouse = true;
  TCursorViewInfo* ViewInfo = nullptr;
  TVector3 Point{};
  TVector3 MarkPoint{};
  bool HasMark = false;
  bool DrawMark = false;
  std::function<void(TTaskCursor* cursor, const TVector3& point)> OnMove;
  bool GridSnap = false;
  TVector3 PressPoint{};
  TVector3 ReleasePoint{};
  TTaskObj* Task = nullptr;

  void SetPos(TPoint p) override;
  void GetBoundsRect(TRect& r) override;
  void BeginBuffer(const TRect& r) override;
  void EndBuffer(const TRect& r) override;
  void EraseBuffered(const TRect& r) override;
  void AfterHintChange() override;
  void CloseHint() override;
  void ShowCursor(bool show) override;
  void GetScreenPos(TPoint& p) override;
  void CreateHint() override;
  // A focused view takes the new pointer shape at once.
  void WinCursorChanged() override;
  virtual void SetPoint3D(const TVector3& p);
  // True unless a mouse move waits in the queue with a distance from the
  // last message.
  virtual bool MouseSettled();

  bool HasView() const;
  TControl* GetViewControl() const;
  TCanvas* GetScreenCanvas() const;
  TCanvas* GetBackCanvas() const;
  bool IsViewFocused() const;
  // 0 direct, 1 through a bitmap; 1 without a view.
  int32_t GetPaintMethod() const;
  bool GetClientRect(TRect& r) const;
  TCanvas* GetCanvas() const;
  TPenMode GetDrawMode() const;
  void SetViewInfo(TCursorViewInfo* info);
  void SetMark(const TVector3& p);
  void SetHasMark(bool flag);
  bool MoveToPixel(int32_t x, int32_t y, bool move, TShiftState shift);
  void SnapPoint(const TVector3& p, const TVector3& gridOrigin, TVector3& result);
  void SnapAlongLine(const TVector3& a, const TVector3& b, const TVector3& gridOrigin, TVector3& result,
                     const TVector3& p);
  void SetPointAndMouse(const TVector3& p);
  bool InsideViewWindow(double x, double y) const;
  // The pixel of a world point along the view's screen axes (viewport 2).
  bool PointToPixel(const TVector3& p, int32_t& px, int32_t& py) const;

 protected:
  // Fills the record; false without a valid view.
  bool FillView(TCursorViewRec& rec) const;
};

// The long cross-hair: a vertical and a horizontal line over the whole view.
class THosszuSzalkereszt : public TTaskCursor {
 public:
  using TTaskCursor::TTaskCursor;
  void Draw() override;
};

// A rectangle from an anchor point to the cursor once anchored.
class TBoxCursor : public THosszuSzalkereszt {
 public:
  TBoxCursor(TTaskObj* task, TCursorViewInfo* viewInfo);
  bool Anchored = false;
  TVector3 Anchor{};
  TColor FrameColor = 0x808080;
  TPenStyle FrameStyle = TPenStyle::psDot;
  void SetAnchor(const TVector3& p);
  void Draw() override;
};

// The zoom window cursor.
class TNagyitoCursor : public TBoxCursor {
 public:
  TNagyitoCursor(TTaskObj* task, TCursorViewInfo* viewInfo);
};

// The selection window cursor.
class TKijeloloCursor : public TBoxCursor {
 public:
  TKijeloloCursor(TTaskObj* task, TCursorViewInfo* viewInfo);
};

// The pen mode of every exclusive-or cursor: not-exclusive-or for colour
// schemes 1 and 2, exclusive-or for 3 and 4.
TPenMode CursorPenMode();
// The drawing colour of entry n (0 to 112) of the program's table.
TColor ViewDrawColor(int32_t n);
// Pen style entry n of the drawn kinds (2 zoom window, 3 selection window).
TPenStyle DrawPenStyle(int32_t n);

// The system mouse pointer shown and hidden by counting (shown while the
// count is not negative), as the cursors ask for it.
void ShowSystemCursor(bool show);
int32_t SystemCursorCount();

// The control under a screen point: the innermost visible one of the
// frontmost shown window there, or nullptr.
TControl* ControlAtScreenPoint(TPoint screen);
