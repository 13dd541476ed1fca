// The editing rules of the bars of a column section, without the window:
// the selection a pick, a shape, select-all or a drag leaves (the palette's
// modes: select, deselect, invert), the common diameter of the selected
// bars, and the change of the bars as one undo step of the working list,
// recorded only when the bars changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/rccolumn/VBOKmtList.h"

class TVBOEllSession;

// The palette's modes.
enum : uint8_t { kVBOSelectMode = 0, kVBODeselectMode = 1, kVBOInvertMode = 2 };

// What the diameter box shows for the selected bars of a section.
struct TVBOSelectedDiameter {
  enum TKind : uint8_t { kNone, kCommon, kMixed };
  TKind Kind = kNone;  // nothing selected, one diameter, or several
  double D = 0;        // the common diameter, mm (kCommon only)
};

// The bars of the section, in order.
std::vector<TColumnBarRec> SectionBars(const TVBOKmtList& list, int64_t section);
// The selected bit of the section's bar j (1..BarCount).
bool BarSelected(const TVBOKmtList& list, int64_t section, int32_t j);
void SetBarSelected(TVBOKmtList& list, int64_t section, int32_t j, bool on);
// Flips the selected bit of bar j.
void ToggleBarSelection(TVBOKmtList& list, int64_t section, int32_t j);
// The mode on bar j: 0 sets, 1 clears, 2 inverts its bit.
void ApplyModeToBar(TVBOKmtList& list, int64_t section, int32_t j, uint8_t mode);
// Select-all in the palette's mode: every bar's bit set or cleared, or in
// invert mode every bar of the section inverted (nothing on a section
// without bars).
void SelectAllBars(TVBOKmtList& list, int64_t section, uint8_t mode);
// The mode on every bar of the section whose centre the test accepts.
void SelectBarsWhere(TVBOKmtList& list, int64_t section, uint8_t mode,
                     const std::function<bool(double y, double z)>& inside);
// Bar j was pressed and the mouse moved: an unselected bar becomes the
// selection (without Shift and Ctrl) or joins it (with one of them); a
// selected bar leaves everything as it is. True when a bit changed.
bool PickBarForDrag(TVBOKmtList& list, int64_t section, int32_t j, bool shiftOrCtrl);
// The selected bars' diameters: one within 1e-6 mm counts as the same.
TVBOSelectedDiameter SelectedDiameter(const TVBOKmtList& list, int64_t section);
// The selected bars of the section (1-based within it).
std::vector<int32_t> SelectedBars(const TVBOKmtList& list, int64_t section);

// Runs change on the working column list within one undo step of the name:
// the step is kept when the bars of section 1 (count, places, diameters)
// differ afterwards, and dropped when they do not; the results become
// stale with a kept step. A change that throws restores the list and
// passes the error on. True when the bars changed.
bool ChangeSectionBars(TVBOEllSession& session, const std::string& stepName,
                       const std::function<void(TVBOKmtList& columns)>& change);
