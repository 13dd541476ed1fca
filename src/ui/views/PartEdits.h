// What the parts command does to the model and the views, without its
// dialog: the part table sorted with every view's checked parts following
// it, parts made from the selection, the members of a part selected for a
// new selection, checks and the parts display applied to one view or all,
// and a part deleted with the views that show it brought up to date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKorvDataBase;
class TModellViewDesktop;
class TViewPanel;

// The view's part flags recomputed now.
void RecomputePartFlags(TViewPanel& view);
// Sorts the parts by name; every view keeps the same parts checked. The map
// from new to old part numbers.
std::vector<int64_t> SortPartsByName(TModellViewDesktop& desktop);
// Completes the selection (domains with their outlines, elements and nodes;
// supports with their line or node; elements with their edges and corners;
// lines with their end nodes) and stores it as part name, checked in every
// view, replacing a part of that name; the selection is cleared. The part.
int64_t MakePartFromSelection(TModellViewDesktop& desktop, const std::string& name);
// Clears the selection and selects the members of part p (a line with its
// end nodes, an element with its edges and corners, a domain with its holes).
void SelectPartMembers(TModellViewDesktop& desktop, int64_t p);
// Part p checked or not: its stored flag, then the active view or, with
// allWindows, every view whose entry differs; a changed view in parts mode
// is recomputed at once with immediate.
void SetPartChecked(TModellViewDesktop& desktop, int64_t p, bool on, bool allWindows, bool immediate);
// The parts display (switch 3) of the active view or of every view set to
// display: closing applies it to the active view when it differs even when
// it is off.
void ApplyPartsDisplay(TModellViewDesktop& desktop, bool display, bool allWindows, bool closing);
// Deletes part p; with immediate the views that showed it are recomputed first.
void DeletePartInViews(TModellViewDesktop& desktop, int64_t p, bool immediate);
// Parts checked in the view (number of checked entries; one of them).
int64_t CheckedPartCount(const TViewPanel& view, int64_t* one = nullptr);
