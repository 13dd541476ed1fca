// The task desktop: the client area of a window that holds task panels.
// It keeps the panels and the splitters between them, knows the active
// panel, carries the 3-D cursor point shared by the tasks, and has a busy
// flag that keeps clicks away from the tasks while a long operation runs.
// Layouts are kept as fractions of the client area; pixels follow on every
// resize.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "ui/views/TaskPanel.h"

// Thickness of a splitter bar and the inset of a panel, in pixels; a panel
// smaller than the minimum after a splitter move is closed.
constexpr int32_t kSplitterThickness = 2;
constexpr int32_t kPanelInset = 2;
constexpr int32_t kMinPanelSize = 10;

// The pixel rectangle of a frame (fractions left, top, right, bottom) in a
// client area of w x h pixels, between the splitter bars, without insets.
TRect FramePixelRect(float left, float top, float right, float bottom, int32_t w, int32_t h);

class TTaskDesktop : public TEmptyPanel {
 public:
  explicit TTaskDesktop(TComponent* AOwner);
  ~TTaskDesktop() override;

  int32_t Margin = 0;
  bool MultiPanel = true;
  int32_t MaximizedIndex = 0;
  bool Busy = false;
  int32_t ActiveIndex = 0;
  TVector3 CursorPoint{};
  bool LayoutChanged = false;
  std::function<void(TTaskDesktop* sender)> OnLayoutChanged;
  bool NotPainted = true;
  int32_t ForcedActiveIndex = 0;

  void AddPanel(TTaskPanel* panel);
  // Takes a panel out of the list (its destruction does).
  void RemovePanel(TTaskPanel* panel);
  TTaskPanel* GetPanel(int32_t index) const;
  int32_t PanelCount() const { return int32_t(panels_.size()); }
  int32_t IndexOf(const TTaskPanel* panel) const;
  int32_t GetActiveIndex() const;
  TTaskPanel* ActivePanel() const;
  void GetPanelRect(int32_t index, TRect& r) const;
  // The client area: the panel's client area less the margin.
  TRect DesktopClientRect() const;
  void Activate(int32_t index);
  virtual void NotifyLayoutChanged();
  void SetCursorPoint(const TVector3& p);
  void SetMultiPanel(bool on) { MultiPanel = on; }
  void SetBusy(bool busy);
  bool TryBeginBusy();
  void EndBusy();
  void SetDrawingEnabled(bool on);
  void RefreshAll();
  virtual void Maximize(int32_t index);
  virtual void Restore();
  // Frees the splitter of a panel being destroyed (none yet on this desktop).
  virtual void FreeSplitter(int32_t index) { (void)index; }

 private:
  std::vector<TTaskPanel*> panels_;
};
