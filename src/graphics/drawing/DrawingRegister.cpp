/*
 * Gathers the eight drawing hooks into one register, each under its dotted name, reading the
 * shared hook set at the time of the call.
 */
#include "graphics/drawing/DrawingRegister.h"

#include "graphics/drawing/DrawingView.h"

// A hook added to TDrawingHooks is listed only once it has its own line here.
THookRegister DrawingHookRegister() {
  const TDrawingHooks& h = DrawingHooks();
  return {
      InstalledHook("DrawingHooks.BeforePaint", h.BeforePaint),
      InstalledHook("DrawingHooks.AfterPaint", h.AfterPaint),
      InstalledHook("DrawingHooks.IsResultPage", h.IsResultPage),
      InstalledHook("DrawingHooks.AbortRequested", h.AbortRequested),
      InstalledHook("DrawingHooks.DebugOutput", h.DebugOutput),
      InstalledHook("DrawingHooks.RelativeOrigin", h.RelativeOrigin),
      InstalledHook("DrawingHooks.WorkPage", h.WorkPage),
      InstalledHook("DrawingHooks.CurrentView", h.CurrentView),
  };
}
