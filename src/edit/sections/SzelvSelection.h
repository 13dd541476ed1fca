// The selection of the cross-section editor on the edited section (section 1
// of the editor's list): whole parts or single elements by the palette's
// mode, the stress point slots, the closed cells a selection touches, and
// the list that keeps each solid contour with the holes lying inside it, so
// that a hole is never left selected without its contour. The drawing of a
// changed selection goes through the editor's paint hook.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/sections/SzelvSzerkEditor.h"

class TAzonPoliListObj;
class TSzelvenyList;
struct TSzelvenyRec;

// Palette modes as the selection applies them.
enum : uint8_t { kSzelvSelect = 0, kSzelvDeselect = 1, kSzelvToggle = 2 };

// The elements (segment numbers of the list) of section 1, in order.
std::vector<int32_t> SectionElements(const TSzelvenyList& list);
// The element an outline polygon stands for: the wall itself in a thin-walled
// section, the first item of its contour in a solid one; 0 when none.
int32_t PolygonElement(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int64_t polygon);
// The part number of an element; 0 when none.
int32_t ElementPart(const TSzelvenyList& list, int32_t element);
int32_t PolygonPart(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int64_t polygon);

// The mode applied to every element of the part: true when one ends selected
// in mode 0 or 2.
bool ApplyModeToPart(TSzelvenyList& list, int32_t part, uint8_t mode);
// The selected flag of the part's first element; false without one.
bool IsPartSelected(const TSzelvenyList& list, int32_t part);
// 1 when the first outline polygon of the part is a hole, else 0.
uint8_t PartPolygonKind(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int32_t part);
// One element's selected flag by the mode.
void ApplyModeToElement(TSzelvenyList& list, int32_t element, uint8_t mode);
void ApplyModeToStressPoint(TSzelvenyList& list, int32_t slot, uint8_t mode);

// Drawing straight onto the panel through the editor's hook (element 0: the
// whole section); the state's flags follow.
void PaintElement(TSzelvSzerkEditor& ed, int32_t element);
void PaintPart(TSzelvSzerkEditor& ed, int32_t part);
// The part (0: every selected element) drawn in the plain colour, so that its
// highlight is gone before the selection changes.
void ErasePartHighlight(TSzelvSzerkEditor& ed, int32_t part);
void EraseAllHighlights(TSzelvSzerkEditor& ed);
// A repaint for a selection change.
void NotifySelectionChanged(TSzelvSzerkEditor& ed);

// Stress point slots 2 to 9 of a section record; slot 1 is the centroid.
// The next free slot (2 when none is used); above 9 when all are.
int32_t NextStressPointSlot(const TSzelvenyRec& rec);
// False (nothing changed) when every slot is used.
bool AddStressPoint(TSzelvenyRec& rec, double x, double y);
// Slots below 2 or above the count are ignored; the later points move down.
void DeleteStressPoint(TSzelvenyList& list, int32_t section, int32_t slot);
void DeleteSelectedStressPoints(TSzelvenyList& list, int32_t section);

// Contours of section 1 (1-based within the section) of closed cells that
// list a selected element.
void CollectSelectedCells(const TSzelvenyList& list, std::vector<int32_t>& cells);

// The contour-hole list of the outlines: for every solid contour, the holes
// that cross none of its edges and whose edge ends all lie inside it. The
// fast form rejects by boxes on sorted holes and gives the same list as the
// form that tries every pair.
void BuildContourHoleList(const TSzelvenyList& list, const TAzonPoliListObj& outlines, TKonturLyukRecList& out);
void BuildContourHoleListEveryPair(const TSzelvenyList& list, const TAzonPoliListObj& outlines,
                                   TKonturLyukRecList& out);
// Empty in a thin-walled section; else the outlines are brought up to date
// and the list rebuilt.
void RefreshContourHoleList(TSzelvSzerkEditor& ed);
// Holes that lie in no solid part any more are removed.
void RemoveInvalidHoles(TSzelvSzerkState& state);
