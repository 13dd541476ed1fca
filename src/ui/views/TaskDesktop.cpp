#include "ui/views/TaskDesktop.h"

#include <algorithm>

#include "ui/views/TaskObj.h"
#include "ui/views/ViewMath.h"

TRect FramePixelRect(float left, float top, float right, float bottom, int32_t w, int32_t h) {
  constexpr int32_t s = kSplitterThickness;
  auto lowEdge = [](double f, int32_t size) {
    int32_t v = RoundInt(size * f);
    if (v > 0) v += s / 2 + 1;
    return std::max(v, 0);
  };
  auto highEdge = [](double f, int32_t size) {
    int32_t v = RoundInt(size * f);
    if (v < size) v += s / 2 - s;
    return std::min(v, size);
  };
  return {lowEdge(left, w), lowEdge(top, h), highEdge(right, w), highEdge(bottom, h)};
}

TTaskDesktop::TTaskDesktop(TComponent* AOwner) : TEmptyPanel(AOwner) {}

TTaskDesktop::~TTaskDesktop() = default;

void TTaskDesktop::AddPanel(TTaskPanel* panel) {
  if (!panel || IndexOf(panel) != 0) return;
  panels_.push_back(panel);
  NotifyLayoutChanged();
}

void TTaskDesktop::RemovePanel(TTaskPanel* panel) {
  auto it = std::find(panels_.begin(), panels_.end(), panel);
  if (it == panels_.end()) return;
  const int32_t index = int32_t(it - panels_.begin()) + 1;
  panels_.erase(it);
  if (ActiveIndex == index) ActiveIndex = 0;
  else if (ActiveIndex > index) --ActiveIndex;
  if (MaximizedIndex == index) MaximizedIndex = 0;
  else if (MaximizedIndex > index) --MaximizedIndex;
}

TTaskPanel* TTaskDesktop::GetPanel(int32_t index) const {
  if (index < 1 || index > PanelCount()) return nullptr;
  return panels_[size_t(index - 1)];
}

int32_t TTaskDesktop::IndexOf(const TTaskPanel* panel) const {
  auto it = std::find(panels_.begin(), panels_.end(), panel);
  return it == panels_.end() ? 0 : int32_t(it - panels_.begin()) + 1;
}

int32_t TTaskDesktop::GetActiveIndex() const {
  if (ForcedActiveIndex > 0) return ForcedActiveIndex;
  for (int32_t i = 1; i <= PanelCount(); ++i)
    if (GetPanel(i)->IsActive()) return i;
  return ActiveIndex;
}

TTaskPanel* TTaskDesktop::ActivePanel() const {
  if (TTaskPanel* p = GetPanel(GetActiveIndex())) return p;
  return GetPanel(ActiveIndex);
}

TRect TTaskDesktop::DesktopClientRect() const {
  const TRect c = ClientRect();
  return {c.Left + Margin, c.Top + Margin, std::max(c.Left + Margin, c.Right - Margin),
          std::max(c.Top + Margin, c.Bottom - Margin)};
}

void TTaskDesktop::GetPanelRect(int32_t index, TRect& r) const {
  r = TRect{};
  const TTaskPanel* p = GetPanel(index);
  if (!p) return;
  const TRect c = DesktopClientRect();
  float l, t, rr, b;
  p->GetFrame(l, t, rr, b);
  r = {RoundInt(c.Width() * double(l)), RoundInt(c.Height() * double(t)), RoundInt(c.Width() * double(rr)),
       RoundInt(c.Height() * double(b))};
}

void TTaskDesktop::Activate(int32_t index) {
  TTaskPanel* p = GetPanel(index);
  if (!p) return;
  ActiveIndex = index;
  p->FocusPanel();
  NotifyLayoutChanged();
}

void TTaskDesktop::NotifyLayoutChanged() {
  LayoutChanged = true;
  if (OnLayoutChanged) OnLayoutChanged(this);
}

void TTaskDesktop::SetCursorPoint(const TVector3& p) {
  CursorPoint = p;
  if (TTaskPanel* a = ActivePanel(); a && TaskManager) TaskManager->PanelEntered(a->GetViewKind(), p[a->DepthDir - 1]);
}

void TTaskDesktop::SetBusy(bool busy) {
  if (busy == Busy) return;
  Busy = busy;
  if (!TaskManager) return;
  if (busy)
    TaskManager->BeginBusy();
  else
    TaskManager->EndBusy();
}

bool TTaskDesktop::TryBeginBusy() {
  if (Busy) return false;
  Busy = true;
  if (TaskManager) TaskManager->BeginBusy();
  return true;
}

void TTaskDesktop::EndBusy() {
  if (!Busy) return;
  Busy = false;
  if (TaskManager) TaskManager->EndBusy();
}

void TTaskDesktop::SetDrawingEnabled(bool on) {
  for (TTaskPanel* p : panels_) p->DrawingEnabled = on;
}

void TTaskDesktop::RefreshAll() {
  for (TTaskPanel* p : panels_) p->Refresh();
}

void TTaskDesktop::Maximize(int32_t) {}
void TTaskDesktop::Restore() {}
