// The complete state of one view as the model file keeps it: a packed record
// of 27101 bytes, and the check that makes a record read from a file safe to
// apply (every value that would index a table, loop or divide is repaired).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/views/ResultDisplayState.h"
#include "ui/views/TaskPanel.h"

#pragma pack(push, 1)
struct TViewStateRec {
  float Rect[4];  // left, top, right, bottom as fractions of the desktop
  int32_t SplitIndex;
  uint8_t Switches[100];
  double Window[4];  // smallest horizontal, smallest vertical, largest horizontal, largest vertical
  uint8_t ViewKind;
  TPerspectiveRec Projection;
  int32_t Case;
  int32_t Step;
  uint8_t DisplayKind;
  uint8_t DeformedMode;
  uint8_t AnalysisKind;
  uint8_t DrawingKind;
  uint8_t EnvelopeKind;
  int32_t Component;
  TPageRecord Pages[5];
  float ScaleFactors[kComponentCount];
  float Levels[kComponentCount][31];
  uint8_t ScaleModes[kComponentCount];
  int32_t ColourCounts[kComponentCount];
  int32_t LegendLeft, LegendTop, InfoLeft, InfoTop;
  uint8_t Reserved1[18];
  uint8_t RenderMode;
  uint8_t Reserved2[127];
};
#pragma pack(pop)
static_assert(sizeof(TViewStateRec) == 27101);
static_assert(offsetof(TViewStateRec, Switches) == 20);
static_assert(offsetof(TViewStateRec, Window) == 120);
static_assert(offsetof(TViewStateRec, ViewKind) == 152);
static_assert(offsetof(TViewStateRec, Projection) == 153);
static_assert(offsetof(TViewStateRec, Case) == 242);
static_assert(offsetof(TViewStateRec, DisplayKind) == 250);
static_assert(offsetof(TViewStateRec, Component) == 255);
static_assert(offsetof(TViewStateRec, Pages) == 259);
static_assert(offsetof(TViewStateRec, ScaleFactors) == 339);
static_assert(offsetof(TViewStateRec, Levels) == 1139);
static_assert(offsetof(TViewStateRec, ScaleModes) == 25939);
static_assert(offsetof(TViewStateRec, ColourCounts) == 26139);
static_assert(offsetof(TViewStateRec, LegendLeft) == 26939);
static_assert(offsetof(TViewStateRec, Reserved1) == 26955);
static_assert(offsetof(TViewStateRec, RenderMode) == 26973);

// Repairs a record read from a file in place: NaN or out-of-range panel
// fractions, a window that is not finite (it then counts as empty, so the
// view is fitted), view, analysis, envelope and render kinds outside their
// ranges, component ids outside 1..200, cases and steps below 1, scale
// factors and levels that are not finite, colour counts outside the colour
// table. Returns the number of values repaired; bytes it does not know stay.
int32_t RepairViewState(TViewStateRec& r);
