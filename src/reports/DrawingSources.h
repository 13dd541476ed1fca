// The windows whose drawings the composer prints and exports: the active
// model view (kind 0) and the design and diagram windows (kinds 1-3, 5-10).
// Each window kind puts a finder here when it is built; a kind without one,
// or whose window is not open, gives no source, and nothing is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/HookRegister.h"

class TMetafileGenerator;
class TPaintDevice;

// What a source window hands the composer; the composer owns none of it.
struct TDrawingSource {
  TMetafileGenerator* Generator = nullptr;
  // The window's caption (empty for the model view).
  std::string WindowCaption;
  // Model views: writes the drawing's layer table into a DXF device.
  std::function<void(TPaintDevice& device)> WriteLayers;
  // Column check: switches the drawing of the panels' content on or off
  // (the frame and the scales are still worked out).
  std::function<void(bool on)> SetContentDrawing;
  // Model views: the active view's view kind (3 a perspective view) and
  // display mode (0 wireframe, 1 hidden line, 2 solid, 3 rendered), the
  // desktop's size in pixels and the active view's share of it (0 to 1).
  int32_t ViewKind = 0;
  uint8_t RenderMode = 0;
  int32_t DesktopWidth = 0;
  int32_t DesktopHeight = 0;
  double ViewShareX = 1;
  double ViewShareY = 1;
  // Steel joint: the drawing shown may be printed at a scale (not the
  // diagram, not a free view), and it goes in as a rendered picture.
  bool PrintToScale = false;
  bool RasterPicture = false;
};

constexpr int32_t kDrawingSourceKinds = 11;
constexpr int32_t kDrawingSourceModelView = 0;
constexpr int32_t kDrawingSourceNone = 4;
constexpr int32_t kDrawingSourceColumnCheck = 6;
constexpr int32_t kDrawingSourceConcreteBeam = 8;
constexpr int32_t kDrawingSourceSteelJoint = 10;

// Fills the source and answers true when the window of that kind is open.
using TDrawingSourceFinder = std::function<bool(TDrawingSource& source)>;

struct TDrawingSourceHooks {
  std::array<TDrawingSourceFinder, kDrawingSourceKinds> Finders;
};
extern TDrawingSourceHooks DrawingSourceHooks;

// The window of a source kind (its low 7 bits choose it): false, with the
// source empty, when the kind names none or its window is not open.
bool FindDrawingSource(int32_t kind, TDrawingSource& source);
// The progress caption of a bound source: the model view's own, or the
// window's caption in the design windows' form; empty for kind 4.
std::string DrawingSourceCaption(int32_t kind, const TDrawingSource& source);

// The forward calls of the reports: which source windows are installed.
THookRegister ReportsHookRegister();
