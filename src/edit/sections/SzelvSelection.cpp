/*
 * Selection flags live in the section list, and the functions here translate between three
 * numberings to reach them: outline polygon, element and part. PolygonElement and ElementPart do
 * the translation, and the part functions walk SectionElements and filter by part number. Painting
 * follows the same walk through the editor's hook, and a highlight has to be erased while the old
 * flags still stand. The contour-hole list is built from snapshots of the outlines, so it goes
 * stale when they change, until RefreshContourHoleList runs again. Deletions of selected stress
 * points and invalid holes first note what is to go and then change the list.
 */
#include "edit/sections/SzelvSelection.h"

#include <algorithm>
#include <numeric>

#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/SzelvSzerkState.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/EditPrecision.h"
#include "foundation/geometry/LineGeom.h"
#include "sections/SzelvenyList.h"

namespace {

// Segments closer than this cross.
constexpr double kCrossTolerance = 0.00001;

// The section record leads to its geometry header through GeomIndex. On false g must not be read,
// so the callers return early.
bool Geometry(const TSzelvenyList& list, TSzelvGeomRec& g) {
  TSzelvenyRec rec;
  return list.GetSection(1, rec) && list.GetGeometryHeader(rec.GeomIndex, g);
}

bool Selected(const TSzelvenyList& list, int32_t element) { return list.HasSegmentFlag(element, kFlagSelected); }

// One outline polygon as the contour-hole test reads it: the vertices rounded
// to the editing precision, the positions its walk visits, its box.
struct TOutline {
  // 1-based position in the outline list, kept so that sorted results can be put back in list
  // order.
  int64_t Index = 0;
  int32_t Part = 0;
  bool Hole = false, Arc = false;
  std::vector<TVector3> Points;   // as stored
  std::vector<TVector3> Snapped;  // rounded
  std::vector<int64_t> Walk;      // positions of the sampled vertices
  TVector3 Min, Max;
};

// Polygon i of the 1-based list lands in slot i - 1. An entry that cannot be read keeps its slot
// with no points, so the numbering of the others does not shift.
std::vector<TOutline> ReadOutlines(const TSzelvenyList& list, const TAzonPoliListObj& outlines) {
  std::vector<TOutline> all(size_t(outlines.Count()));
  TAzonPoliRec e;
  for (int64_t i = 1; i <= outlines.Count(); ++i) {
    TOutline& o = all[size_t(i - 1)];
    o.Index = i;
    if (!outlines.GetEntry(i, e)) continue;
    o.Hole = e.Kind == kContourHole;
    o.Arc = e.CurveMark != 0;
    o.Min = {e.Min[0], e.Min[1], e.Min[2]};
    o.Max = {e.Max[0], e.Max[1], e.Max[2]};
    o.Part = PolygonPart(list, outlines, i);
    outlines.GetPolygon(i, o.Points);
    o.Snapped.resize(o.Points.size());
    std::transform(o.Points.begin(), o.Points.end(), o.Snapped.begin(), SnapToPrecision);
    // The walk holds positions into Points and Snapped; two neighbours in it are read as one edge
    // by the hole test.
    SampleVertices(int64_t(o.Points.size()), o.Arc, o.Walk);
  }
  return all;
}

// Entries are keyed by part number, not by polygon, so two outlines of one part share an entry. A
// contour gets its entry with its first hole, hence contours without holes do not appear, and a
// hole already listed is not added again.
void AddHole(TKonturLyukRecList& out, int32_t contour, int32_t hole) {
  auto rec = std::find_if(out.begin(), out.end(), [&](const TKonturLyukRec& r) { return r.Contour == contour; });
  if (rec == out.end()) {
    out.push_back({contour, {}});
    // The push_back may have moved the storage, so the iterator is taken anew.
    rec = out.end() - 1;
  }
  if (std::find(rec->Holes.begin(), rec->Holes.end(), hole) == rec->Holes.end()) rec->Holes.push_back(hole);
}

bool EdgesCross(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d) {
  TVector3 x;
  return SegmentsIntersect3D(a, b, c, d, kCrossTolerance, x);
}

}  // namespace

// --- elements and parts ---

std::vector<int32_t> SectionElements(const TSzelvenyList& list) {
  std::vector<int32_t> out;
  TSzelvGeomRec g;
  if (!Geometry(list, g)) return out;
  out.resize(g.SegmentCount);
  std::iota(out.begin(), out.end(), g.FirstSegment);
  return out;
}

// ItemNumber counts from 1 within the section and is turned into a number of the whole list. With
// FirstSegment 11, item 3 of a thin-walled section gives element 13. In a solid section the item
// is a contour: with FirstContour 5, item 2 reads contour 6, and if its first item names segment 4
// the element is 14.
int32_t PolygonElement(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int64_t polygon) {
  TSzelvGeomRec g;
  TAzonPoliRec e;
  if (!Geometry(list, g) || !outlines.GetEntry(polygon, e)) return 0;
  int32_t segment = e.ItemNumber;
  if (g.Kind == kGeomSolid) {
    TSzelvKonturRec c;
    TSzelvKonturElemRec first;
    if (segment < 1 || segment > g.ContourCount || !list.GetContour(g.FirstContour + segment - 1, c) ||
        c.ItemCount < 1 || !list.GetContourItem(c.FirstItem, first))
      return 0;
    segment = first.Segment;
  }
  // Checked for both kinds, since the segment may have come from a contour item; a number outside
  // the section would address another section's element.
  if (segment < 1 || segment > g.SegmentCount) return 0;
  return g.FirstSegment + segment - 1;
}

int32_t ElementPart(const TSzelvenyList& list, int32_t element) {
  TSzelvSzakaszRec s;
  return element > 0 && list.GetSegment(element, s) ? s.Part : 0;
}

int32_t PolygonPart(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int64_t polygon) {
  return ElementPart(list, PolygonElement(list, outlines, polygon));
}

// Toggle reads the flag before writing it, so applying it twice to one element restores the old
// state. A mode other than select or toggle deselects.
void ApplyModeToElement(TSzelvenyList& list, int32_t element, uint8_t mode) {
  const bool on = mode == kSzelvSelect || (mode == kSzelvToggle && !Selected(list, element));
  list.SetSegmentFlag(element, kFlagSelected, on);
}

void ApplyModeToStressPoint(TSzelvenyList& list, int32_t slot, uint8_t mode) {
  const bool on = mode == kSzelvSelect || (mode == kSzelvToggle && !list.IsStressPointSelected(slot));
  list.SelectStressPoint(slot, on);
}

bool ApplyModeToPart(TSzelvenyList& list, int32_t part, uint8_t mode) {
  bool anySelected = false;
  for (int32_t e : SectionElements(list)) {
    if (ElementPart(list, e) != part) continue;
    ApplyModeToElement(list, e, mode);
    // The flag is read back after the change, so a toggle that switched the elements off does not
    // count as a selection.
    anySelected = anySelected || (mode != kSzelvDeselect && Selected(list, e));
  }
  return anySelected;
}

// One element answers for the whole part, which holds as long as the part was selected as a whole;
// after single elements were picked the answer covers the first one alone.
bool IsPartSelected(const TSzelvenyList& list, int32_t part) {
  for (int32_t e : SectionElements(list))
    if (ElementPart(list, e) == part) return Selected(list, e);
  return false;
}

uint8_t PartPolygonKind(const TSzelvenyList& list, const TAzonPoliListObj& outlines, int32_t part) {
  TAzonPoliRec e;
  for (int64_t i = 1; i <= outlines.Count(); ++i)
    if (PolygonPart(list, outlines, i) == part) return outlines.GetEntry(i, e) && e.Kind == kContourHole ? 1 : 0;
  return 0;
}

// --- drawing ---

void PaintElement(TSzelvSzerkEditor& ed, int32_t element) {
  if (ed.PaintElement) ed.PaintElement(element, false);
  if (ed.State) ed.State->UpdateStateFlags();
}

// Without a positive part number the call falls back to element 0, the whole section. Otherwise
// the state flags are updated once after the loop, not once per element.
void PaintPart(TSzelvSzerkEditor& ed, int32_t part) {
  if (part <= 0 || !ed.State) {
    PaintElement(ed, 0);
    return;
  }
  for (int32_t e : SectionElements(ed.State->Sections))
    if (ElementPart(ed.State->Sections, e) == part && ed.PaintElement) ed.PaintElement(e, false);
  ed.State->UpdateStateFlags();
}

void ErasePartHighlight(TSzelvSzerkEditor& ed, int32_t part) {
  if (!ed.State || !ed.PaintElement) return;
  const TSzelvenyList& list = ed.State->Sections;
  // For part 0 the current flags decide what is drawn plain, so this has to run before they are
  // changed; afterwards the elements that lost their flag would keep the highlight on the panel.
  for (int32_t e : SectionElements(list))
    if (part > 0 ? ElementPart(list, e) == part : Selected(list, e)) ed.PaintElement(e, true);
}

void EraseAllHighlights(TSzelvSzerkEditor& ed) {
  if (ed.PaintElement) ed.PaintElement(0, true);
}

void NotifySelectionChanged(TSzelvSzerkEditor& ed) {
  if (ed.State) ed.State->NotifyChange(SzerkChanges({kSzerkChangeView}));
}

// --- stress points ---

int32_t NextStressPointSlot(const TSzelvenyRec& rec) {
  // The count includes slot 1, so it is also the number of the last used slot. An empty record
  // skips slot 1 and gives 2; after that first point the count is 2 and the next slot is 3.
  return rec.StressPointCount == 0 ? 2 : int32_t(rec.StressPointCount) + 1;
}

// Only the caller's record changes; the caller has to put it back into the list. Coordinates are
// stored as float, so a double loses digits here.
bool AddStressPoint(TSzelvenyRec& rec, double x, double y) {
  const int32_t slot = NextStressPointSlot(rec);
  if (slot > kMaxStressPoints) return false;
  rec.StressPoints[slot - 1] = TStressPoint{float(x), float(y)};
  rec.StressPointCount = uint8_t(slot);
  return true;
}

void DeleteStressPoint(TSzelvenyList& list, int32_t section, int32_t slot) {
  TSzelvenyRec rec;
  if (!list.GetSection(section, rec)) return;
  // Slot 1 is refused, and the count is capped at the array size so that a larger stored count
  // cannot lead past the last slot.
  if (slot < 2 || slot > std::min<int32_t>(rec.StressPointCount, kMaxStressPoints)) return;
  list.DeleteStressPoint(rec, slot);
  list.PutSection(section, rec);
}

void DeleteSelectedStressPoints(TSzelvenyList& list, int32_t section) {
  TSzelvenyRec rec;
  if (!list.GetSection(section, rec)) return;
  const int32_t n = std::min<int32_t>(rec.StressPointCount, kMaxStressPoints);
  std::vector<bool> doomed(size_t(n) + 1, false);
  // The flags belong to slots, not to points, so they are copied before any deletion shifts the
  // points; they are then cleared so that none stays on a slot that later holds another point.
  for (int32_t s = 2; s <= n; ++s) doomed[size_t(s)] = list.IsStressPointSelected(s);
  list.SelectAllStressPoints(section, false);
  // Deleting moves the later points down: advance only past kept ones.
  int32_t slot = 2;
  // s is the old slot number and slot the present one. With four slots and 2 and 4 marked: slot 2
  // is deleted, old 3 now sits in 2 and is kept, so slot becomes 3, where old 4 is deleted.
  for (int32_t s = 2; s <= n; ++s) {
    if (doomed[size_t(s)])
      DeleteStressPoint(list, section, slot);
    else
      ++slot;
  }
}

// --- closed cells ---

void CollectSelectedCells(const TSzelvenyList& list, std::vector<int32_t>& cells) {
  cells.clear();
  TSzelvGeomRec g;
  if (!Geometry(list, g)) return;
  for (int32_t c = 1; c <= g.ContourCount; ++c) {
    TSzelvKonturRec kr;
    if (!list.GetContour(g.FirstContour + c - 1, kr) || kr.Kind != kContourCell) continue;
    for (int32_t m = 0; m < kr.ItemCount; ++m) {
      TSzelvKonturElemRec it;
      if (list.GetContourItem(kr.FirstItem + m, it) && it.Segment >= 1 && it.Segment <= g.SegmentCount &&
          Selected(list, g.FirstSegment + it.Segment - 1)) {
        // One selected element is enough; leaving the loop keeps the contour from being listed
        // twice.
        cells.push_back(c);
        break;
      }
    }
  }
}

// --- the contour-hole list ---

namespace {

// Does hole j lie in contour i: no edge of one crosses an edge of the other
// and every end of j's edges lies inside i? edgesOfI: the positions in i's
// walk whose edge may reach j (all of them in the every-pair form).
// inside: the containment test of a point in i.
template <class Inside>
bool HoleInside(const TOutline& i, const TOutline& j, const std::vector<size_t>& edgesOfI, Inside inside) {
  // Both loops are needed: a hole beside the contour crosses nothing, and a hole edge can leave a
  // concave contour although both its ends lie inside. Writing m + 1 < size avoids the unsigned
  // wrap that size - 1 would give on an empty walk.
  for (size_t m = 0; m + 1 < j.Walk.size(); ++m) {
    const TVector3& c = j.Snapped[size_t(j.Walk[m])];
    const TVector3& d = j.Snapped[size_t(j.Walk[m + 1])];
    for (size_t k : edgesOfI)
      if (EdgesCross(i.Snapped[size_t(i.Walk[k])], i.Snapped[size_t(i.Walk[k + 1])], c, d)) return false;
  }
  // The crossing test uses rounded vertices, the containment test the stored ones.
  for (size_t m = 0; m + 1 < j.Walk.size(); ++m)
    if (!inside(j.Points[size_t(j.Walk[m])]) || !inside(j.Points[size_t(j.Walk[m + 1])])) return false;
  return true;
}

}  // namespace

void BuildContourHoleListEveryPair(const TSzelvenyList& list, const TAzonPoliListObj& outlines,
                                   TKonturLyukRecList& out) {
  out.clear();
  const std::vector<TOutline> all = ReadOutlines(list, outlines);
  for (const TOutline& i : all) {
    if (i.Hole) continue;
    std::vector<size_t> edges;
    for (size_t k = 0; k + 1 < i.Walk.size(); ++k) edges.push_back(k);
    for (const TOutline& j : all) {
      if (&j == &i || !j.Hole || !BoxesOverlap(i.Min, i.Max, j.Min, j.Max, 0, 0)) continue;
      // Each end asks the outline list, restricted to polygon i.
      auto inside = [&](const TVector3& p) { return PointInOutlines(p, outlines, -1, i.Index); };
      if (HoleInside(i, j, edges, inside)) AddHole(out, i.Part, j.Part);
    }
  }
}

// Gives the result of the every-pair form with less work: holes sorted by left side, then boxes,
// then only the edges near the hole. A change to the tests in one form has to be made in the other
// as well.
void BuildContourHoleList(const TSzelvenyList& list, const TAzonPoliListObj& outlines, TKonturLyukRecList& out) {
  out.clear();
  const std::vector<TOutline> all = ReadOutlines(list, outlines);
  // Holes by the left side of their boxes: a contour looks only at those
  // that start before its right side.
  std::vector<const TOutline*> holes;
  for (const TOutline& o : all)
    if (o.Hole) holes.push_back(&o);
  std::sort(holes.begin(), holes.end(), [](const TOutline* a, const TOutline* b) { return a->Min.y < b->Min.y; });
  // The rounding of the box corners and the crossing tolerance: no box
  // test below may reject what the exact tests would accept.
  constexpr double g = EditPrecision + kCrossTolerance;
  std::vector<const TOutline*> found;
  std::vector<size_t> edges;
  for (const TOutline& i : all) {
    if (i.Hole) continue;
    found.clear();
    // The search relies on the sort by Min.y above. For a contour whose right side is at 10, a
    // hole starting at 12 and all after it are left out, while one starting exactly at 10 still
    // goes on to the box test.
    const auto end = std::upper_bound(holes.begin(), holes.end(), i.Max.y + g,
                                      [](double x, const TOutline* h) { return x < h->Min.y; });
    for (auto it = holes.begin(); it != end; ++it) {
      const TOutline& j = **it;
      if (!BoxesOverlap(i.Min, i.Max, j.Min, j.Max, 0, 0)) continue;
      // Only the edges of i that come near j's box can cross j.
      edges.clear();
      for (size_t k = 0; k + 1 < i.Walk.size(); ++k) {
        const TVector3& a = i.Snapped[size_t(i.Walk[k])];
        const TVector3& b = i.Snapped[size_t(i.Walk[k + 1])];
        // An edge is dropped when it lies wholly to one side of the hole's box. For a box from 4
        // to 6 in y, an edge from 0 to 3 is skipped; one from 0 to 5 stays if its z range also
        // reaches the box.
        if (std::max(a.y, b.y) < j.Min.y - g || std::min(a.y, b.y) > j.Max.y + g ||
            std::max(a.z, b.z) < j.Min.z - g || std::min(a.z, b.z) > j.Max.z + g)
          continue;
        edges.push_back(k);
      }
      auto inside = [&](const TVector3& p) { return PointInPolygon(p, i.Points, i.Arc); };
      if (HoleInside(i, j, edges, inside)) found.push_back(&j);
    }
    // In the order of the outlines, as the every-pair walk finds them.
    std::sort(found.begin(), found.end(), [](const TOutline* a, const TOutline* b) { return a->Index < b->Index; });
    for (const TOutline* j : found) AddHole(out, i.Part, j->Part);
  }
}

void RefreshContourHoleList(TSzelvSzerkEditor& ed) {
  // Cleared before the checks, so a missing state or a section that is not solid leaves an empty
  // list rather than the previous one.
  ed.ContourHoles.clear();
  TSzelvSzerkState* state = ed.State;
  if (!state || state->SectionType != kSzerkSolid) return;
  // The outlines come first, because the build reads OutlinePolygons as they stand.
  state->RefreshOutlines(SzerkChanges({kSzerkChangeOutlines}));
  BuildContourHoleList(state->Sections, state->OutlinePolygons, ed.ContourHoles);
}

void RemoveInvalidHoles(TSzelvSzerkState& state) {
  if (!state.HasSection()) return;
  TSzelvenyList& list = state.Sections;
  TSzelvGeomRec g;
  if (!Geometry(list, g)) return;
  const std::vector<bool> flags = list.GetGraph(1).HoleFlags;
  std::vector<int32_t> doomed;
  // The flags are indexed from 0 by contour within the section; the second bound guards against a
  // flag list shorter than the contour count.
  for (int32_t c = 1; c <= g.ContourCount && size_t(c) <= flags.size(); ++c) {
    if (!flags[size_t(c - 1)]) continue;
    TSzelvKonturRec kr;
    if (!list.GetContour(g.FirstContour + c - 1, kr)) continue;
    for (int32_t m = 0; m < kr.ItemCount; ++m) {
      TSzelvKonturElemRec it;
      if (list.GetContourItem(kr.FirstItem + m, it) && it.Segment >= 1 && it.Segment <= g.SegmentCount)
        doomed.push_back(g.FirstSegment + it.Segment - 1);
    }
  }
  if (doomed.empty()) return;
  // DeleteSelected works on the selection, so the user's own selection is dropped first or it
  // would be deleted along with the holes. It is not restored afterwards.
  list.SelectAllSegments(false);
  for (int32_t e : doomed) list.SetSegmentFlag(e, kFlagSelected, true);
  float yc = 0, zc = 0;
  list.DeleteSelected(1, yc, false, zc);
  list.SelectAllSegments(false);
  // Reached only when something was deleted; with no invalid hole both the selection and the
  // listeners are left alone.
  state.NotifyChange(SzerkContentChange());
}
