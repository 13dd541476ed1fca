// The final step of a bar layout or of a move / rotate / mirror in the
// column section editor, on section 1 of the window's lists: the new bars
// are checked (against the section's bars, against each other, against the
// concrete), and when they pass, one undo step is recorded and they are
// added. A refusal changes nothing and records nothing; so does a step that
// would leave the section as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnBarGeometry.h"
#include "design/rccolumn/VBOBarLayout.h"
#include "design/rccolumn/VBOKmtList.h"

// Why new bars are refused: the message texts of the tools (0: accepted).
enum : int32_t {
  kTextBarEditCollides = 4371,   // a new bar overlaps a bar of the section (or another new bar)
  kTextBarEditOutside = 4372,    // a new bar lies outside the concrete
  kTextBarEditTooDense = 4373,   // the spacing of a line is smaller than the diameter
  kTextBarEditStepLayout = 67,   // the undo step of a layout
};

// What a step works on: the section's bars with the window's contour, and
// the window's undo (called once, before the first change, with the step's
// name).
struct TVBOBarEditTarget {
  TColumnBarGeometry& Geometry;
  TVBOKmtList& Columns;  // its section 1 is edited
  std::function<void(const std::string&)> AddUndoStep;
  // The window's flag that the check results are valid: cleared when bars
  // are added (nullptr: none to clear).
  bool* ResultsValid = nullptr;
};

// Every bar inside the concrete (one outline for them all).
bool AllBarsInside(const TColumnBarGeometry& geometry, const std::vector<TColumnBarRec>& bars);

// A line layout: too dense 4373; else the bars in order, the first that
// collides with a bar of the section 4371, the first outside 4372; 0 when
// every bar passes.
int32_t CheckLineLayout(const TColumnBarGeometry& geometry, const TVBOLineLayout& layout);
// An arc layout, or the images of a transform: 4371 when a bar touches
// another new bar or collides with a bar of the section (the selected ones
// ignored when skipSelected), 4372 when one lies outside; 0 when they pass.
int32_t CheckNewBars(const TColumnBarGeometry& geometry, const std::vector<TColumnBarRec>& bars, bool skipSelected);

// Adds the bars of a layout that has passed its check (equal bars already
// present are left out); the undo step, named stepName, is recorded only
// when at least one bar is added. The number of bars added.
int32_t AddLayoutBars(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& bars, const std::string& stepName);

// Places checked images: a copy adds them beside the source bars; a move adds
// them (an image on its own selected source bar included) and deletes the
// selected source bars. The undo step is recorded unless nothing would
// change (a copy that adds nothing, a move whose every image is its own
// source). All bars end deselected. True when the section changed.
bool PlaceImages(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& source,
                 const std::vector<TColumnBarRec>& images, bool copy, const std::string& stepName);
