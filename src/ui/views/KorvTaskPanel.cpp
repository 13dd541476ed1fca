#include "ui/views/KorvTaskPanel.h"

#include <algorithm>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "ui/views/TaskObj.h"

namespace {

template <class F>
struct TScopeExit {
  F f;
  ~TScopeExit() { f(); }
};
template <class F>
TScopeExit(F) -> TScopeExit<F>;

}  // namespace

TZoomTaskMaker MakeZoomTask = nullptr;

void TKorvTaskPanel::InitControls() {
  SetColor(ViewDrawColor(1));
  if (ProgramSettings) {
    LineScroll = ProgramSettings->GetScrollPixels();
    PageScroll = ProgramSettings->GetScrollPagePixels();
  }
  // A line of no pixels would scroll nothing and divide the page by zero.
  LineScroll = std::max(LineScroll, 1);
  PageScroll = std::max(PageScroll, LineScroll);
}

int32_t TKorvTaskPanel::PageSteps() const { return std::max(1, PageScroll / std::max(1, LineScroll)); }

void TKorvTaskPanel::PressViewButton(uint8_t kind) {
  if (TaskManager && TaskManager->CanStart(kLevelZoom) && MakeZoomTask)
    if (auto task = MakeZoomTask(this, kind)) TaskManager->StartTask(std::move(task));
  TTaskPanel::PressViewButton(kind);
}

void TKorvTaskPanel::GetReservedRect(TRect& r) {
  const TRect c = ClientRect();
  r = {c.Left, c.Bottom - 70, c.Left + 70, c.Bottom};
}

bool TKorvTaskPanel::GetNavigationWireframe() { return ProgramSettings && ProgramSettings->GetDragWireframe(); }

void TKorvTaskPanel::EndInteraction() {
  if (TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
  TTaskPanel::EndInteraction();
}

void TKorvTaskPanel::UpdateMaximizeAction() {
  const int32_t glyph = IsMaximized() ? 5 : 6;
  if (glyph != MaxGlyph) MaxGlyph = glyph;
}

bool TKorvTaskPanel::RenderToBitmap(TBitmap* bitmap, const TRect& r) {
  // Pictures take the colours of printed output on the light scheme.
  const int32_t scheme = ProgramSettings ? ProgramSettings->GetColorScheme() : 1;
  if (ProgramSettings) ProgramSettings->SetColorScheme(1);
  TScopeExit back{[this, scheme] {
    if (ProgramSettings) ProgramSettings->SetColorScheme(scheme);
    ApplyColorScheme(0, 0);
    SetColor(ViewDrawColor(1));
  }};
  ApplyColorScheme(3, 0);
  SetColor(ViewDrawColor(1));
  return TTaskPanel::RenderToBitmap(bitmap, r);
}

void TKorvTaskPanel::Paint() {
  const TColor saved = Color();
  const TColor view = ViewDrawColor(1);
  if (view != saved) SetColor(view);
  TScopeExit back{[this, saved, view] {
    if (view != saved) SetColor(saved);
  }};
  TTaskPanel::Paint();
}

void TKorvTaskPanel::SaveView() {
  const TProjector& p = *Projector();
  ViewMemory[0] = p.WinLeft;
  ViewMemory[1] = p.WinBottom;
  ViewMemory[2] = p.WinRight;
  ViewMemory[3] = p.WinTop;
}

void TKorvTaskPanel::RestoreView() { Projector()->SetWindow(ViewMemory[0], ViewMemory[1], ViewMemory[2], ViewMemory[3]); }

void TKorvTaskPanel::SetScaledWindow(double scale, double width, double height) {
  const TProjector& p = *Projector();
  const double cx = (p.WinLeft + p.WinRight) / 2, cy = (p.WinBottom + p.WinTop) / 2;
  const double w = width * scale / 1000 / 2, h = height * scale / 1000 / 2;
  Projector()->SetWindow(cx - w, cy - h, cx + w, cy + h);
}
