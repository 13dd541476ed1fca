#include "ui/views/ViewStateRec.h"

#include <cmath>

// The record is packed: its fields are read and written by value, never bound
// to references or pointers.
#define KORV_FIX(cond, field, good) \
  do {                              \
    if (cond) {                     \
      (field) = (good);             \
      ++n;                          \
    }                               \
  } while (0)

int32_t RepairViewState(TViewStateRec& r) {
  int32_t n = 0;
  bool rectBad = false;
  for (int32_t k = 0; k < 4; ++k) rectBad |= !(r.Rect[k] >= 0 && r.Rect[k] <= 1);
  rectBad |= !(r.Rect[0] < r.Rect[2]) || !(r.Rect[1] < r.Rect[3]);
  if (rectBad) {
    r.Rect[0] = 0, r.Rect[1] = 0, r.Rect[2] = 1, r.Rect[3] = 1;
    ++n;
  }
  KORV_FIX(r.SplitIndex < 0, r.SplitIndex, 0);
  bool windowBad = false;
  for (int32_t k = 0; k < 4; ++k) windowBad |= !std::isfinite(r.Window[k]);
  if (windowBad) {
    for (int32_t k = 0; k < 4; ++k) r.Window[k] = 0;
    ++n;
  }
  KORV_FIX(r.ViewKind > 3, r.ViewKind, 0);
  KORV_FIX(r.AnalysisKind > 5, r.AnalysisKind, 0);
  KORV_FIX(r.EnvelopeKind > 6, r.EnvelopeKind, 0);
  KORV_FIX(r.RenderMode > 3, r.RenderMode, 0);
  KORV_FIX(r.Case < 1, r.Case, 1);
  KORV_FIX(r.Step < 1, r.Step, 1);
  KORV_FIX(r.Component < 1 || r.Component > kComponentCount, r.Component, 1);
  for (int32_t p = 0; p < 5; ++p) {
    KORV_FIX(r.Pages[p].AnalysisKind > 5, r.Pages[p].AnalysisKind, 0);
    KORV_FIX(r.Pages[p].EnvelopeKind > 6, r.Pages[p].EnvelopeKind, 0);
    KORV_FIX(r.Pages[p].Case < 1, r.Pages[p].Case, 1);
    KORV_FIX(r.Pages[p].Step < 1, r.Pages[p].Step, 1);
    KORV_FIX(r.Pages[p].Component < 1 || r.Pages[p].Component > kComponentCount, r.Pages[p].Component, 1);
  }
  for (int32_t c = 0; c < kComponentCount; ++c) {
    KORV_FIX(!std::isfinite(r.ScaleFactors[c]), r.ScaleFactors[c], 1.0f);
    for (int32_t l = 0; l < 31; ++l) KORV_FIX(!std::isfinite(r.Levels[c][l]), r.Levels[c][l], 0.0f);
    const int32_t count = r.ColourCounts[c];
    KORV_FIX(count != ClampColourCount(count), r.ColourCounts[c], ClampColourCount(count));
  }
  return n;
}
#undef KORV_FIX
