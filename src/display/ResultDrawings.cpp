/*
 * Keeps a table of creator functions indexed by drawing kind and makes a view's drawing from it.
 * Start-up first lets the families install themselves, then points the views' two global hooks at
 * the lookup and at the rebuild of ranges and value buffers.
 */
#include "display/ResultDrawings.h"

#include <array>

#include "display/DrawElmozd.h"
#include "display/DrawFelIge.h"
#include "display/LineResultDrawings.h"
#include "display/DrawHatasabra.h"
#include "display/SupportForceDrawing.h"
#include "graphics/drawing/StdDrawing.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/Views.h"

namespace {

// Slot 0 stays empty, because registering and creating both refuse kind 0; a kind from 1 to 16 is
// its own index.
std::array<TResultDrawingCreator, 17>& Creators() {
  static std::array<TResultDrawingCreator, 17> creators{};
  return creators;
}

}  // namespace

void RegisterResultDrawing(uint8_t kind, TResultDrawingCreator creator) {
  if (kind >= 1 && kind < Creators().size()) Creators()[kind] = creator;
}

std::unique_ptr<TStdDrawing> CreateResultDrawing(uint8_t kind, TViewPanel* view) {
  if (kind < 1 || kind >= Creators().size() || !Creators()[kind] || !view) return nullptr;
  return Creators()[kind](view);
}

void UpdateViewResults(TViewPanel* view, int32_t) {
  if (!view) return;
  // Another window of the desktop showing the same result lends its values.
  view->TakeResultBuffersOfDesktop();
  view->UpdateRanges();
  view->BuildResultBuffers();
}

void InstallResultDrawings() {
  InstallDisplacementDrawings();
  InstallSurfaceResultDrawings();
  InstallLineResultDrawings();
  InstallSupportForceDrawings();
  InstallInfluenceDrawing();
  MakeResultDrawing = CreateResultDrawing;
  ResultUpdateProc = UpdateViewResults;
}
