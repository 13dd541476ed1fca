/*
 * Gathers the diagram windows' work that needs no form: converting and formatting positions,
 * hit-testing the marker, choosing load cases, splitting a device into viewports, and giving
 * several plots one value range. The functions keep no state of their own and change only the
 * objects passed in. The viewport functions return viewport numbers in the order of creation, and
 * UtilisationPlaces gives positions in that list, so the two must change together.
 */
#include "diagrams/FunctionWindowCore.h"

#include <algorithm>
#include <cmath>

#include "diagrams/FunctionDrawing.h"
#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"
#include "graphics/devices/DevStd.h"

double DiagramPositionFromText(const std::string& text, const TMertekObj* unit, double max) {
  double v = 0;
  if (!TryStrToFloat(text, v)) return 0;
  if (unit) v = unit->DisplayToBase(v);
  // The limit is applied after conversion, so max is in base units. Only the upper end is limited;
  // a negative value passes through.
  return std::min(v, max);
}

std::string DiagramPositionText(double position, const TMertekObj* unit) {
  if (unit) return unit->FormatValue(position, false);
  return FloatToStrF(position, TFloatFormat::ffGeneral, 15, 0);
}

// The marker can be caught two pixels to either side: at x 100, from 98 to 102. Top and bottom may
// come in either order.
bool DiagramPointerNearMarker(int32_t x, int32_t y, int32_t markerX, int32_t top, int32_t bottom) {
  return x >= markerX - 2 && x <= markerX + 2 && y >= std::min(top, bottom) && y <= std::max(top, bottom);
}

uint8_t DiagramSubstituteKind(uint8_t kind, const TCaseKindSet& allowed) {
  if (allowed.count(kind)) return kind;
  if (IsEnvelopeKind(kind)) kind = 3;
  // Tests the kind as the line above may have replaced it. The result can still be one that is not
  // allowed; DiagramChooseCases then finds no match for it.
  if (!allowed.count(kind) && IsGoverningKind(kind)) kind = 6;
  return kind;
}

TDiagramCaseChoice DiagramChooseCases(const std::vector<uint8_t>& kinds, int32_t selected,
                                      const TCaseKindSet& allowed) {
  TDiagramCaseChoice r;
  // 255 stands for no valid selection.
  const uint8_t wanted =
      selected >= 0 && size_t(selected) < kinds.size() ? DiagramSubstituteKind(kinds[size_t(selected)], allowed) : 255;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (allowed.count(kinds[i])) r.Kept.push_back(int32_t(i));
  for (size_t j = 0; j < r.Kept.size(); ++j)
    if (r.Kept[j] == selected) {
      r.Chosen = int32_t(j);
      return r;
    }
  // Reached only when the selected case itself was not kept. Without a break the last match wins,
  // and Chosen is a position in Kept, not in kinds: if case 0 is dropped and cases 1 and 2 both
  // have the wanted kind, Chosen is 1, meaning case 2.
  for (size_t j = 0; j < r.Kept.size(); ++j)
    if (kinds[size_t(r.Kept[j])] == wanted) r.Chosen = int32_t(j);
  return r;
}

// Deletes from the highest number down, so the remaining viewports keep theirs; viewport 1 is
// selected beforehand, as it is never deleted.
void DiagramRemoveExtraViewports(TPaintDevice& device) {
  device.SelectViewport(1);
  while (device.ViewportCount() > 2) device.DeleteViewport(device.ViewportCount());
}

std::vector<int32_t> DefineBarResultViewports(TPaintDevice& device, int32_t group) {
  DiagramRemoveExtraViewports(device);
  std::vector<int32_t> v;
  if (group == 1 || group == 9) {
    device.GridCols = 12;
    device.GridRows = 3;
    for (int32_t row = 1; row <= 2; ++row)
      for (int32_t col = 1; col <= 9; col += 4) v.push_back(device.AddGridViewport(row, col, row, col + 3));
    v.push_back(device.AddGridViewport(3, 1, 3, 4));
    v.push_back(device.AddGridViewport(3, 5, 3, 8));
    v.push_back(device.AddGridViewport(3, 9, 3, 11));
    v.push_back(device.AddGridViewport(3, 12, 3, 12));
  } else if (group == 37) {
    device.GridCols = 3;
    device.GridRows = 3;
    v.push_back(device.AddGridViewport(1, 1, 1, 1));
    v.push_back(device.AddGridViewport(1, 2, 1, 2));
    v.push_back(device.AddGridViewport(2, 1, 2, 1));
    v.push_back(device.AddGridViewport(2, 2, 2, 2));
    v.push_back(device.AddGridViewport(1, 3, 2, 3));
    for (int32_t col = 1; col <= 3; ++col) v.push_back(device.AddGridViewport(3, col, 3, col));
  }
  // An unknown group gives an empty list, though the extra viewports are already gone.
  return v;
}

std::vector<int32_t> DefineUtilisationViewports(TPaintDevice& device, int32_t codeId) {
  DiagramRemoveExtraViewports(device);
  std::vector<int32_t> v;
  auto add = [&](int32_t r1, int32_t c1, int32_t r2, int32_t c2) { v.push_back(device.AddGridViewport(r1, c1, r2, c2)); };
  switch (codeId) {
    case 0:  // eight checks in two rows of four
      device.GridCols = 4;
      device.GridRows = 8;
      for (int32_t row = 1; row <= 3; row += 2)
        for (int32_t col = 1; col <= 4; ++col) add(row, col, row + 1, col);
      add(5, 1, 6, 2);
      add(7, 1, 8, 2);
      add(5, 4, 5, 4);
      add(6, 4, 8, 4);
      // Added last although it stands left of the two before it, hence place 12 ahead of 10 and 11
      // in UtilisationPlaces.
      add(5, 3, 8, 3);
      break;
    case 2:  // six checks in two rows of three
      device.GridCols = 12;
      device.GridRows = 8;
      for (int32_t row = 1; row <= 3; row += 2)
        for (int32_t col = 1; col <= 9; col += 4) add(row, col, row + 1, col + 3);
      add(5, 1, 6, 6);
      add(7, 1, 8, 6);
      add(5, 7, 8, 9);
      add(5, 10, 5, 12);
      add(6, 10, 8, 12);
      break;
    case 1:  // five checks: two, then three
    case 4:  // four checks in two rows of two
      device.GridCols = 12;
      device.GridRows = 8;
      add(1, 1, 2, 6);
      add(1, 7, 2, 12);
      if (codeId == 4) {
        add(3, 1, 4, 6);
        add(3, 7, 4, 12);
      } else {
        for (int32_t col = 1; col <= 9; col += 4) add(3, col, 4, col + 3);
      }
      add(5, 1, 6, 6);
      add(7, 1, 8, 6);
      add(5, 7, 8, 9);
      add(5, 10, 5, 12);
      add(6, 10, 8, 12);
      break;
    default:
      break;
  }
  return v;
}

TUtilisationPlaces UtilisationPlaces(int32_t codeId) {
  // Zero-based positions in the list from DefineUtilisationViewports. For code 4, four checks and
  // two wide plots take 0 to 5, leaving 6, 7 and 8.
  switch (codeId) {
    case 0: return {12, 10, 11};
    case 1: return {7, 8, 9};
    case 2: return {8, 9, 10};
    case 4: return {6, 7, 8};
    default: return {};
  }
}

TDiagramPictureSize DiagramMetafileSize(int32_t width, int32_t height, double dpiX, double dpiY) {
  if (width <= 0 || height <= 0) return {};
  const double w = 190 / 25.4 * dpiX, h = 277 / 25.4 * dpiY;
  // The smaller ratio keeps the proportions within 190 by 277 mm. At 96 dpi, 800 by 600 gets the
  // factor 0.898 and becomes 718 by 538; subtracting 0.5 before rounding cuts the fraction off.
  const float factor = float(std::min(h / height, w / width));
  return {int32_t(std::lround(double(width) * factor - 0.5)), int32_t(std::lround(double(height) * factor - 0.5))};
}

void DiagramFitValueRanges(const std::vector<TFunctionDrawing*>& plots, const std::vector<TFunctions*>& sets,
                           const std::vector<int32_t>& indexes, bool byMin, bool byMax, float tolFactor) {
  if (plots.size() < 2 || indexes.size() < 2) return;
  const auto plotAt = [&](int32_t i) -> TFunctionDrawing* {
    return i >= 0 && size_t(i) < plots.size() ? plots[size_t(i)] : nullptr;
  };
  const TFunctionDrawing* first = plotAt(indexes[0]);
  if (!first) return;
  float lo = first->MinValue, hi = first->MaxValue;
  // A tolerance is a share of the common range, so it applies only when both ends are fitted.
  if (!(byMin && byMax)) tolFactor = 0;
  for (int32_t i : indexes)
    if (const TFunctionDrawing* p = plotAt(i)) {
      if (byMin) lo = std::min(lo, p->MinValue);
      if (byMax) hi = std::max(hi, p->MaxValue);
    }
  // All plots have been read before any is changed. A range from -5 to 15 with factor 0.01 gives
  // 0.2.
  const float tol = tolFactor > 0 ? (hi - lo) * tolFactor : 0;
  for (int32_t i : indexes)
    if (TFunctionDrawing* p = plotAt(i)) {
      if (byMin) p->SetMinValue(lo);
      if (byMax) p->SetMaxValue(hi);
      TFunctions* set = size_t(i) < sets.size() ? sets[size_t(i)] : nullptr;
      if (tolFactor > 0 && set) {
        set->SetYTolerance(tol);
        set->FinishAll();
      }
    }
}

void DiagramApplyEnvelopeButtons(const std::vector<std::unique_ptr<TFunctions>>& sets, bool caseCurvesShown,
                                 int32_t envelopeColor) {
  for (const auto& set : sets) {
    if (!set) continue;
    for (int32_t f = 1; f <= set->FunctionCount(); ++f)
      set->SetVisible(f, caseCurvesShown || set->GetLineColor(f) != envelopeColor);
  }
}
