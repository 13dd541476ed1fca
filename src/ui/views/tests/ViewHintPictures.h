// What the picture tests of result hints on a real X display share: the
// view's geometry to build, the texts' context of the one view on a test
// form, the hint shown over the view as the application shows it, and the
// grab's dark pixels.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "ui/controls/KvHint.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/Views.h"

namespace viewhint {

inline const TViewChangeSet kGeometry = {vcFlagSizes, vcPartFlags, vcSectionFlags, vcSupportLoads, vcPositions,
                                         vcLayerPolys, vcWindowIndex, vcDepthList, vcDepthSort};

// What the texts read of the one view on the form, as the desktop gives
// them of its active view.
class TOneViewTexts : public TTextContext {
 public:
  explicit TOneViewTexts(TViewPanel* view) : v(view) {}
  TKorvDataBase* Model() const override { return v->DataBase; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = v->AnalysisKind;
    s.EnvelopeKind = v->EnvelopeKind;
    s.CaseId = v->CaseId;
    s.ResultNumber = v->ResultNumber;
    s.Component = v->Component;
    s.DisplayKind = v->DisplayKind;
    return s;
  }
  void BarSectionPositions(int64_t line, std::vector<double>& p) const override { v->BarSectionPositions(line, p); }
  bool IsLineShown(int64_t line) const override { return v->IsLineShown(line); }
  bool IsSurfaceShown(int64_t surface) const override { return v->IsSurfaceShown(surface); }
  void UpdateResultData(int32_t bit) override { v->DispatchChanges(TViewChangeSet{bit}); }
  TViewPanel* v;
};

// Lets the screen catch up with what was shown.
inline void SettleScreen() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Shows the text in the program's hint window over the view's point p, as
// the application does; the window shown, or null.
inline THintWindow* ShowHintOver(TViewPanel* view, const TPoint& p, const std::string& text) {
  static std::string shown;
  shown = text;
  view->SetHint("x");
  view->SetShowHint(true);
  Application->OnShowHint = [](std::string& hint, bool&, THintInfo& info) {
    info.HintWindowClass = THintWindowClassOf<TKvHint>();
    info.HintMaxWidth = 400;
    info.HideTimeout = 60000;
    hint = shown;
  };
  SendHintRequest(view, p.x, p.y);
  Application->OnShowHint = nullptr;
  return Application->ShownHintWindow();
}

// The pixels of the grab dark enough to be text.
inline int DarkPixels(const TGrab& g) {
  int dark = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) {
      const TColor c = g.Pixel(x, y);
      dark += (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) < 200;
    }
  return dark;
}

}  // namespace viewhint
