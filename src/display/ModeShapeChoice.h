// What the display parameters dialog of the vibration and buckling pages
// chooses, without a window: the display rows it offers, the scale of the
// mode shape components, the case record of a mode, whether anything
// differs from the active view, and writing the choice into the views.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/ResultDisplayChoice.h"

class TKorvDataBase;
class TViewData;

// The display combo's rows: diagram, sections, iso-lines, iso-surfaces,
// none; the lifted iso-surfaces are not offered.
constexpr std::array<uint8_t, 5> kModeDisplayKinds{1, 4, 2, 3, 0};
// The row of a display kind; -1 for one not offered.
int32_t ModeDisplayRow(uint8_t displayKind);
// A scale holds for all eight shape components of the page, whichever is shown.
void StoreModeScale(std::array<float, 200>& multipliers, bool buckling, float value);

// The record behind a mode of the page's case tree.
struct TModeCase {
  uint8_t AnalysisKind = 0;  // 3 / 4 vibration first / second order, 5 buckling
  uint8_t CaseKind = 0;
  int32_t Entry = 0;
  int32_t Mode = 0;
};
bool GetModeCase(int32_t pageKind, int32_t item, TModeCase& c);
// The first item of the page's case list that the view shows on the page
// (its analysis kind, the page's case entry and mode); -1 when none.
int32_t FindShownModeItem(const TViewData& view, int32_t pageKind, int32_t itemCount);

// The component, display kind, shape, four value switches, scales or
// section checks differ from the active view, or another mode was chosen.
bool ModeSettingsChanged(const TDisplayChoice& choice, const TViewData& view, bool caseChanged,
                         bool sectionsChanged);
// OK: with all windows every view takes every setting; otherwise the
// active view (views[0]) takes them and only a chosen mode goes to every
// view. chosen: the mode picked, or null to leave the shown one.
void ApplyModeShapeChoice(TKorvDataBase& db, const std::vector<TViewData*>& views, const TDisplayChoice& choice,
                          const TModeCase* chosen, bool allWindows);
