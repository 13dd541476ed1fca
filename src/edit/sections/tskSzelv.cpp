/*
 * Lets the section editor's tasks pick, select and delete wall elements and stress points, and add
 * new stress points. The idle task and the selection tool hand each request to the default
 * processor, which reads the shared editor, its state and the selection palette, and works on
 * section 1 of the list. Flags are changed there first, and the editor's paint, notify and update
 * hooks then bring the screen into line. Highlights that may vanish are erased before their flags
 * change. Changes to the section itself go through the state's undo steps, followed by a change
 * notice.
 */
#include "edit/sections/tskSzelv.h"

#include "edit/sections/SzelvSzerkTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/SzelvSzerkViewInfo.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "sections/SzelvenyList.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/SzelvAzonosit.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// Gives null for an editor without a state too, so after one null check callers may use ed->State
// freely.
TSzelvSzerkEditor* Editor() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  return ed && ed->State ? ed : nullptr;
}

// Without a palette every operation behaves as in select mode.
uint8_t PaletteMode() { return SelectionPalette ? SelectionPalette->GetMode() : uint8_t(kSzelvSelect); }

// Without a palette no kind is filtered out.
bool FilterHas(int32_t kind) { return SelectionPalette ? SelectionPalette->Filter().Has(kind) : true; }

// Relies on the outline hit kinds being numbered consecutively, with vertex first and edge last.
bool IsOutlineHit(uint8_t kind) { return kind >= kSzelvHitVertex && kind <= kSzelvHitEdge; }

// The palette's mode for the length of an operation, put back at every exit.
class TPaletteModeScope {
 public:
  explicit TPaletteModeScope(uint8_t mode) : saved_(PaletteMode()) {
    if (SelectionPalette) SelectionPalette->SetMode(mode);
  }
  ~TPaletteModeScope() {
    if (SelectionPalette) SelectionPalette->SetMode(saved_);
  }
  // A copy would put the saved mode back a second time, possibly over a newer one.
  TPaletteModeScope(const TPaletteModeScope&) = delete;
  TPaletteModeScope& operator=(const TPaletteModeScope&) = delete;

 private:
  uint8_t saved_;
};

// Changes flags only; callers do the erasing, painting or notifying around it.
void DeselectAll(TSzelvenyList& list) {
  list.SelectAllSegments(false);
  list.SelectAllStressPoints(1, false);
}

// The count includes slot 1, which the tools never fill, so two placed points give 3 and loops run
// over slots 2 and 3. It is 0 without a section, and the cap keeps slot loops within
// kMaxStressPoints.
int32_t StressPointCount(const TSzelvenyList& list) {
  TSzelvenyRec rec;
  return list.GetSection(1, rec) ? std::min<int32_t>(rec.StressPointCount, kMaxStressPoints) : 0;
}

void AddOnce(std::vector<int32_t>& v, int32_t x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

bool Holds(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

namespace {
// Kinds 27 and 31 to 36, written as the set's bytes.
const TAzonKindSet kEditorKinds{{0, 0, 0, 0x88, 0x1F, 0}};
const TObjKindSet kEditorPaletteKinds = TObjKindSet::Of({kSzelvPaletteElements, kSzelvPaletteStressPoints});
}  // namespace

TAzonKindSet SzelvEditorKinds() { return kEditorKinds; }

TObjKindSet SzelvPaletteKinds() { return kEditorPaletteKinds; }

namespace {
// The editor's kinds as they stand: the model views' background kinds have
// nothing to find here.
void UseEditorKinds(TKorvTaszk& task) {
  if (TModellAzonositoObj* id = task.Identifier()) {
    id->Kinds = SzelvEditorKinds();
    id->KindsSet = 1;
  }
}
}  // namespace

// The identifier's view is built on the task's own view info, so the view info has to be installed
// first. The task takes ownership of both.
void InstallEditorViewInfo(TKorvTaszk& task) {
  task.SetViewInfo(std::make_unique<TSzelvSzerkViewInfo>());
  auto id = std::make_unique<TSzelvenyAzonositoObj>(std::make_unique<TSzelvSzerkAzonView>(task.ViewInfo()));
  id->AbortOnMouseMove = 1;
  id->KindsSet = 0;
  id->Kinds = SzelvEditorKinds();
  task.SetIdentifier(std::move(id));
}

// --- the default processor ---

TSzelvenyDefaultCommandProcessor::TSzelvenyDefaultCommandProcessor(TDefaultTaszk* task)
    : TSzelvenyCommandProcessor(task), task_(task) {}

// Sets the filter along with the allowed kinds, so a narrower filter left from earlier is widened
// to both editor kinds.
void TSzelvenyDefaultCommandProcessor::PrepareFilterWindows(TKorvTaszk*) {
  if (!SelectionPalette) return;
  SelectionPalette->SetAllowedKinds(SzelvPaletteKinds());
  SelectionPalette->SetFilter(SzelvPaletteKinds());
}

// Ignores the palette's filter: a selected stress point counts even while the filter leaves stress
// points out.
bool TSzelvenyDefaultCommandProcessor::HasSelection(TKorvTaszk*) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return false;
  const TSzelvenyList& list = ed->State->Sections;
  return list.SelectedSegmentCount(1) > 0 || list.SelectedStressPointCount(1) > 0;
}

// Toggles the hit object whatever mode the palette shows, so picking the same object twice
// restores the selection. The palette is switched to toggle for the length of the call and gets
// its own mode back on each return.
void TSzelvenyDefaultCommandProcessor::PickObject(TKorvTaszk*, const TAzonositasRec& hit, int32_t) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  TPaletteModeScope toggle(kSzelvToggle);
  const uint8_t mode = kSzelvToggle;
  TSzelvSzerkState& st = *ed->State;
  TSzelvenyList& list = st.Sections;
  if (IsOutlineHit(hit.Kind) && FilterHas(kSzelvPaletteElements)) {
    // An outline hit carries the number of a polygon, which must first be mapped to its element; 0
    // means that no element belongs to it.
    const int32_t element = PolygonElement(list, st.OutlinePolygons, hit.Index);
    if (element == 0) return;
    const int32_t part = ElementPart(list, element);
    // With the whole-part switch off only the one wall changes, yet its whole part is painted
    // again afterwards.
    if (!ed->WholePart) {
      if (ed->PaintElement) ed->PaintElement(element, true);
      ApplyModeToElement(list, element, mode);
      PaintPart(*ed, part);
    } else if (st.SectionType == kSzerkThinWalled) {
      // The highlight is erased while the flags still match what is on screen; after the toggle
      // the part is painted from the new flags.
      ErasePartHighlight(*ed, part);
      ApplyModeToPart(list, part, mode);
      PaintPart(*ed, part);
    } else {
      ApplyModeToPart(list, part, mode);
      NotifySelectionChanged(*ed);
    }
  } else if (hit.Kind == kSzelvHitStressPoint && FilterHas(kSzelvPaletteStressPoints)) {
    // Here hit.Index is the stress point's slot itself, not a polygon number as for outline hits.
    EraseAllHighlights(*ed);
    ApplyModeToStressPoint(list, hit.Index, mode);
    PaintElement(*ed, 0);
  }
  if (ed->UpdateActions) ed->UpdateActions();
}

// Select and deselect modes alternate: each flips a visible palette to the opposite mode, so the
// next press undoes this one. Toggle mode inverts the selection and stays as it is.
void TSzelvenyDefaultCommandProcessor::SelectAll(TKorvTaszk*) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  TSzelvenyList& list = ed->State->Sections;
  TKijeloloState* p = SelectionPalette;
  // A hidden palette keeps its mode, so repeated presses then repeat the same action instead of
  // alternating.
  const bool shown = p && p->Visible();
  switch (PaletteMode()) {
    case kSzelvSelect:
      if (FilterHas(kSzelvPaletteElements)) list.SelectAllSegments(true);
      if (FilterHas(kSzelvPaletteStressPoints)) list.SelectAllStressPoints(1, true);
      if (shown) p->SetMode(kSzelvDeselect);
      break;
    case kSzelvDeselect:
      list.SelectAllSegments(false);
      if (FilterHas(kSzelvPaletteStressPoints)) list.SelectAllStressPoints(1, false);
      if (shown) p->SetMode(kSzelvSelect);
      break;
    default:
      if (!ed->State->HasSection()) break;
      // Elements are inverted one by one: with 1 to 4 of 12 selected, 5 to 12 are selected
      // afterwards.
      if (FilterHas(kSzelvPaletteElements))
        for (int32_t e : SectionElements(list)) ApplyModeToElement(list, e, kSzelvToggle);
      // Starts at 2 because slot 1 is not a point the user can place or select here.
      if (FilterHas(kSzelvPaletteStressPoints))
        for (int32_t s = 2; s <= StressPointCount(list); ++s) ApplyModeToStressPoint(list, s, kSzelvToggle);
      break;
  }
  NotifySelectionChanged(*ed);
  if (ed->UpdateActions) ed->UpdateActions();
}

// Clears elements and stress points alike, without asking the filter.
void TSzelvenyDefaultCommandProcessor::ClearSelection(TKorvTaszk*) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  DeselectAll(ed->State->Sections);
  NotifySelectionChanged(*ed);
  if (ed->UpdateActions) ed->UpdateActions();
}

void TSzelvenyDefaultCommandProcessor::SaveSelection(TKorvTaszk*) {
  if (TSzelvSzerkEditor* ed = Editor()) ed->State->Sections.SaveSegmentSelection();
}

// Brings the saved flags back and then drops the kinds the current filter leaves out, since the
// filter may have changed since the save.
void TSzelvenyDefaultCommandProcessor::RestoreSelection(TKorvTaszk*) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  TSzelvenyList& list = ed->State->Sections;
  list.RestoreSegmentSelection();
  if (!FilterHas(kSzelvPaletteElements)) list.SelectAllSegments(false);
  if (!FilterHas(kSzelvPaletteStressPoints)) list.SelectAllStressPoints(1, false);
  NotifySelectionChanged(*ed);
}

// Shape codes 1 to 3 pass through and any other becomes 0, the box. The new task gets the editor's
// view info and processor before the manager takes it over, so it identifies and selects in the
// section from its first event.
void TSzelvenyDefaultCommandProcessor::StartShapeTask(TKorvTaszk*, int32_t shape) {
  if (!task_ || !task_->Manager) return;
  // The polygon is not offered in the editor.
  const int32_t type = shape >= 1 && shape <= 3 ? shape : 0;
  // The auxiliary cursor's press point is preferred over the main cursor's; with neither, the
  // shape starts at the origin.
  const TTaskCursor* c = task_->AuxCursor() ? task_->AuxCursor() : task_->Cursor();
  auto t = CreateShapeTask(type, task_, c ? c->PressPoint : TVector3{});
  if (!t) return;
  InstallEditorViewInfo(*t);
  t->SetCommandProcessor(std::make_unique<TSzelvenyCommandProcessor>(t.get()));
  // The shape compares points in the section's plane: a model point (0, 1.5, -2.5) becomes (1.5,
  // -2.5).
  t->PlanePoint = SectionPlanePoint;
  task_->Manager->StartTask(std::move(t));
}

// Needs an editor, which SelectInShape has checked. A part counts as inside only if every tested
// edge of all its outlines is inside: a box over the tube's bottom wall alone finds that wall's
// edges inside, but the other walls put the shared part in outside. The flag selected is only ever
// set, never reset, so callers can gather it over several calls.
void TSzelvenyDefaultCommandProcessor::SelectShapeParts(const TSegmentTest& segment, uint8_t mode, bool& selected) {
  TSzelvSzerkEditor& ed = *Editor();
  TSzelvSzerkState& st = *ed.State;
  TSzelvenyList& list = st.Sections;
  const TAzonPoliListObj& outlines = st.OutlinePolygons;
  std::vector<int32_t> inside, outside;
  std::vector<TVector3> pts;
  for (int64_t i = 1; i <= outlines.Count(); ++i) {
    const int32_t part = PolygonPart(list, outlines, i);
    outlines.GetPolygon(i, pts);
    // Written as k + 1 < size because size - 1 would wrap around for an empty outline.
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      // One failing edge rules the part out for good, even if edges of it were accepted earlier or
      // follow later.
      if (!segment(SectionPlanePoint(pts[k]), SectionPlanePoint(pts[k + 1]))) {
        AddOnce(outside, part);
        inside.erase(std::remove(inside.begin(), inside.end(), part), inside.end());
      } else if (!Holds(inside, part) && !Holds(outside, part)) {
        inside.push_back(part);
      }
    }
  }
  inside.erase(std::remove_if(inside.begin(), inside.end(), [&](int32_t p) { return Holds(outside, p); }),
               inside.end());
  if (inside.empty()) return;
  selected = true;
  // Only these two modes can remove a highlight; plain selecting has nothing to erase.
  const bool erase = mode == kSzelvDeselect || mode == kSzelvToggle;
  if (st.SectionType == kSzerkThinWalled) {
    for (int32_t p : inside) {
      if (erase) ErasePartHighlight(ed, p);
      ApplyModeToPart(list, p, mode);
    }
    // Thin-walled sections skip the notice below because SelectInShape paints them once at its
    // end.
    return;
  }
  std::vector<int32_t> contours, holes;
  // Contours are handled before holes, so the hole loop sees their final flags. When a deselecting
  // shape covers both, the contour is already unselected and the hole is simply deselected by
  // itself.
  for (int32_t p : inside) (PartPolygonKind(list, outlines, p) == 1 ? holes : contours).push_back(p);
  for (int32_t p : contours) ApplyModeToPart(list, p, mode);
  for (int32_t h : holes) {
    bool handled = false;
    if (IsPartSelected(list, h) && erase) {
      // Example in deselect mode with all 12 elements selected and only the hole, elements 5 to 8,
      // covered: its contour, elements 1 to 4, is still selected, so both go and 9 to 12 stay.
      for (const TKonturLyukRec& r : ed.ContourHoles) {
        if (!Holds(r.Holes, h)) continue;
        handled = true;
        if (IsPartSelected(list, r.Contour)) {
          // A selected contour never keeps a hole of its own unselected:
          // the contour and every hole of it go together.
          ErasePartHighlight(ed, r.Contour);
          for (int32_t x : r.Holes) ErasePartHighlight(ed, x);
          ApplyModeToPart(list, r.Contour, kSzelvDeselect);
          for (int32_t x : r.Holes) ApplyModeToPart(list, x, kSzelvDeselect);
        } else {
          ErasePartHighlight(ed, h);
          ApplyModeToPart(list, h, mode);
        }
      }
    }
    // Reached unhandled when the hole was unselected, the mode is select, or no contour record
    // lists the hole; then the mode applies to the hole alone.
    if (handled) continue;
    if (erase) ErasePartHighlight(ed, h);
    ApplyModeToPart(list, h, mode);
  }
  NotifySelectionChanged(ed);
}

// The counterpart of SelectShapeParts while the whole-part switch is off: each wall is judged by
// its own rectangle, so one wall of a closed tube can be taken without the rest.
void TSzelvenyDefaultCommandProcessor::SelectShapeWalls(const TSegmentTest& segment, uint8_t mode, bool& selected) {
  TSzelvSzerkEditor& ed = *Editor();
  TSzelvenyList& list = ed.State->Sections;
  const bool erase = mode == kSzelvDeselect || mode == kSzelvToggle;
  for (int32_t e : SectionElements(list)) {
    TSzelvSzakaszRec s;
    if (!list.GetSegment(e, s)) continue;
    // The wall's rectangle: the ends moved half the thickness to either side.
    const double dy = double(s.Y2) - s.Y1, dz = double(s.Z2) - s.Z1, len = std::hypot(dy, dz);
    // A wall from (-1, -1) to (1, -1) with thickness 0.1 has len 2 and half 0.05, giving the
    // offset (0, 0.05) and long sides at z = -0.95 and -1.05. A wall of zero length gets no
    // offset, which avoids dividing by zero.
    const double half = double(s.T1) / 2;
    const double ny = len > 0 ? -dz / len * half : 0, nz = len > 0 ? dy / len * half : 0;
    const TVector3 c[4] = {{s.Y1 + ny, s.Z1 + nz, 0}, {s.Y2 + ny, s.Z2 + nz, 0}, {s.Y2 - ny, s.Z2 - nz, 0},
                           {s.Y1 - ny, s.Z1 - nz, 0}};
    bool all = true;
    // The modulo closes the rectangle from the last corner to the first, and the loop stops at the
    // first side that is not inside.
    for (int k = 0; k < 4 && all; ++k) all = segment(c[k], c[(k + 1) % 4]);
    if (!all) continue;
    if (erase && ed.PaintElement) ed.PaintElement(e, true);
    ApplyModeToElement(list, e, mode);
    selected = true;
  }
}

void TSzelvenyDefaultCommandProcessor::SelectInShape(TKorvTaszk*, const TSegmentTest& segment,
                                                     const TPointTest& point) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  // Read once, so elements and stress points of one shape are treated in the same mode.
  const uint8_t mode = PaletteMode();
  TSzelvenyList& list = ed->State->Sections;
  bool selected = false;
  if (ed->WholePart) {
    if (FilterHas(kSzelvPaletteElements)) SelectShapeParts(segment, mode, selected);
    if (FilterHas(kSzelvPaletteStressPoints)) {
      TSzelvenyRec rec;
      bool first = true;
      for (int32_t s = 2; s <= StressPointCount(list) && list.GetSection(1, rec); ++s) {
        // Slots count from 1 and the array from 0, so slot 2 is StressPoints[1].
        const TStressPoint p = rec.StressPoints[s - 1];
        if (!point(TVector3{p.y, p.z, 0})) continue;
        // The highlights are erased once, before the first flag changes, and only in modes that
        // can deselect. If no point lies inside, nothing is erased and no notice is sent.
        if (first && mode != kSzelvSelect) EraseAllHighlights(*ed);
        first = false;
        ApplyModeToStressPoint(list, s, mode);
        selected = true;
      }
      if (!first) NotifySelectionChanged(*ed);
    }
  } else {
    SelectShapeWalls(segment, mode, selected);
  }
  // One repaint covers parts, walls and stress points together, after all flags are final.
  if (selected && ed->State->SectionType == kSzerkThinWalled) PaintElement(*ed, 0);
  if (ed->UpdateActions) ed->UpdateActions();
}

// Does more than answer: a press on an unselected object selects it here, and result stays false
// in every case. With element 5 selected, a plain press on wall 1 leaves only the tube, while Ctrl
// or Shift would keep element 5 as well.
void TSzelvenyDefaultCommandProcessor::IsUnselected(TKorvTaszk* task, const TAzonositasRec& hit, bool& result) {
  result = false;
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  TSzelvenyList& list = ed->State->Sections;
  bool unselected = false;
  if (IsOutlineHit(hit.Kind) && FilterHas(kSzelvPaletteElements)) {
    const int32_t e = PolygonElement(list, ed->State->OutlinePolygons, hit.Index);
    unselected = e != 0 && !list.HasSegmentFlag(e, kFlagSelected);
  } else if (hit.Kind == kSzelvHitStressPoint && FilterHas(kSzelvPaletteStressPoints)) {
    unselected = !list.IsStressPointSelected(hit.Index);
  }
  if (!unselected) return;
  if (!(CurrentShiftState() & (ssShift | ssCtrl))) {
    EraseAllHighlights(*ed);
    DeselectAll(list);
    PaintElement(*ed, 0);
  }
  // PickObject toggles, so it may be reached only for an object that is not selected; a selected
  // one has returned above.
  PickObject(task, hit, 1);
}

void TSzelvenyDefaultCommandProcessor::StartDrag(TKorvTaszk*, const TAzonositasRec& hit) {
  if (SzelvSzerkTools().StartDrag) SzelvSzerkTools().StartDrag(TVector3(hit.Point));
}

// Asks for a selection if there is none, lets the user choose when several kinds are selected, and
// deletes all chosen kinds in one undo step. Cancelling either question returns before the step
// begins, so the section stays untouched.
void TSzelvenyDefaultCommandProcessor::Delete(TKorvTaszk* task) {
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  // The editor's tools end; a selection task asking for this keeps running.
  if (task && task->Manager) task->Manager->EndTasksFrom(std::max(kSzelvToolLevel, task->Level + 1));
  if (!HasSelection(task)) {
    const std::string prompt = ProgramText(kTextSzelvSelectToDelete);
    const bool ok = SelectModal ? SelectModal(prompt) : SelectInEditorModal(prompt);
    // The modal selection handles events, so the editor may have closed or changed meanwhile and
    // is looked up again.
    if (!ok || !(ed = Editor())) return;
  }
  TSzelvSzerkState& st = *ed->State;
  TSzelvenyList& list = st.Sections;
  std::vector<int32_t> cells;
  CollectSelectedCells(list, cells);
  bool elements = list.SelectedSegmentCount(1) > 0, closed = !cells.empty(),
       points = list.SelectedStressPointCount(1) > 0;
  const int offers = int(elements) + int(closed) + int(points);
  // OK in the modal selection with nothing picked ends here.
  if (offers == 0) return;
  // A single kind is deleted without asking. The dialog receives the flags by reference and
  // switches off what the user wants to keep; without a dialog all selected kinds go.
  if (offers >= 2 && ed->AskDelete && !ed->AskDelete(elements, closed, points)) return;
  if (st.HasSection()) {
    st.BeginUndoStep(ProgramText(kTextSzelvDeleteStep));
    try {
      // Cells go before the elements because their indices were collected from the intact
      // geometry. Deleting from the back keeps the remaining indices valid, given that they were
      // collected in rising order.
      if (closed)
        for (auto c = cells.rbegin(); c != cells.rend(); ++c) list.DeleteContour(1, *c);
      if (elements) {
        float yc = 0, zc = 0;
        list.DeleteSelected(1, yc, false, zc);
      }
      if (points) DeleteSelectedStressPoints(list, 1);
      TSzelvenyRec rec;
      TSzelvGeomRec g;
      // A count of 1 means only slot 1 is left. Without segments as well, the section is empty and
      // the list is cleared; a section that still has placed points stays.
      if (list.GetSection(1, rec) && rec.StressPointCount <= 1 &&
          (!list.GetGeometryHeader(rec.GeomIndex, g) || g.SegmentCount == 0))
        list.Clear();
    } catch (...) {
      // Half a deletion never stays.
      st.CancelUndoStep();
      list.ClearGraphs();
      st.NotifyChange(SzerkContentChange());
      throw;
    }
    list.ClearGraphs();
    st.CommitUndoStep();
    st.NotifyChange(SzerkContentChange());
  }
  // What was offered but kept is deselected too, so no selection outlasts a finished deletion.
  DeselectAll(list);
  if (ed->UpdateInfo) ed->UpdateInfo();
  // The shape selection looks holes up in this list, so it must match the geometry after the
  // deletion.
  RefreshContourHoleList(*ed);
  if (st.SectionType == kSzerkSolid) {
    // Holes cannot stand alone: if the two solid parts are deleted and only the hole is left, the
    // section is cleared.
    if (list.HasOnlyHoles(1))
      st.ClearSection();
    else
      RemoveInvalidHoles(st);
  }
  st.UpdateStateFlags();
  if (ed->UpdateActions) ed->UpdateActions();
}

// --- the tool base ---

TSzelvenyTaszk::TSzelvenyTaszk(int32_t level) : TKorvTaszk(level) {
  // Undo and redo wait while a tool runs.
  Options = uint8_t(Options & ~kTaskEditorUndo);
  InstallEditorViewInfo(*this);
  SetCommandProcessor(std::make_unique<TSzelvenyCommandProcessor>(this));
  ExecuteTypedPoints = true;
}

// Covers a tool destroyed without having left; after Leaving the pointer is null and nothing
// happens here.
TSzelvenyTaszk::~TSzelvenyTaszk() {
  if (WindowAction) WindowAction->SetChecked(false);
}

void TSzelvenyTaszk::Leaving() {
  TKorvTaszk::Leaving();
  if (WindowAction) WindowAction->SetChecked(false);
  // The task may be freed only after the editor's window and its actions are gone, so the
  // destructor must not find this pointer any more.
  WindowAction = nullptr;
}

void TSzelvenyTaszk::Activate() {
  TKorvTaszk::Activate();
  if (WindowAction) WindowAction->SetChecked(true);
  // Comes after the base class's Activate so that the editor's kinds are the ones that stand.
  UseEditorKinds(*this);
}

// Starts the cursor at the coordinate window's current point, so typed and pointed positions agree
// from the beginning.
void TSzelvenyTaszk::InitCursor() {
  TKorvTaszk::InitCursor();
  if (CoordWindow && Cursor()) Cursor()->Point = CoordWindow->CurrentPoint;
}

// --- the idle task ---

TSzelvenyDefaultTaszk::TSzelvenyDefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  InstallEditorViewInfo(*this);
  SetCommandProcessor(std::make_unique<TSzelvenyDefaultCommandProcessor>(this));
  PickKinds = SzelvEditorKinds();
  PaletteKinds = SzelvPaletteKinds();
}

void TSzelvenyDefaultTaszk::Activate() {
  TDefaultTaszk::Activate();
  UseEditorKinds(*this);
}

// --- stress points ---

TSzelvFeszPontTaszk::TSzelvFeszPontTaszk(int32_t level) : TSzelvenyTaszk(level) {
  if (TSzelvSzerkEditor* ed = Editor(); ed && ed->FindAction) WindowAction = ed->FindAction("acFeszPont");
  // Switches undo back on, which the base constructor had switched off: each point is a complete
  // step of its own, so it can be undone while the tool runs.
  Options = uint8_t((Options | kTaskEscCancels | kTaskCancelFrees | kTaskEditorUndo) & ~kTaskNotifyFrees);
}

// The coordinate window's point wins over the cursor's; the origin is used only when there is
// neither.
TVector3 TSzelvFeszPontTaszk::PlacePoint() const {
  if (CoordWindow) return CoordWindow->CurrentPoint;
  return Cursor() ? Cursor()->Point : TVector3{};
}

// Names the slot the next click will fill, from 2 up to 9, and then reports that all are taken.
// Without a section it names slot 2.
void TSzelvFeszPontTaszk::GetStatusText(std::string& text) {
  TSzelvSzerkEditor* ed = Editor();
  TSzelvenyRec rec;
  const int32_t slot = ed && ed->State->Sections.GetSection(1, rec) ? NextStressPointSlot(rec) : 2;
  text = slot > kMaxStressPoints ? ProgramText(kTextSzelvStressPointsFull)
                                 : FormatTextArgs(ProgramText(kTextSzelvStressPointNext), {std::to_string(slot)});
}

void TSzelvFeszPontTaszk::Execute() {
  TSzelvenyTaszk::Execute();
  TSzelvSzerkEditor* ed = Editor();
  if (!ed) return;
  TSzelvSzerkState& st = *ed->State;
  TSzelvenyRec rec;
  if (!st.Sections.GetSection(1, rec)) return;
  // Slot 1 counts towards the limit, so with a limit of 9 the user can place eight points.
  if (rec.StressPointCount >= kMaxStressPoints) {
    // The warning box (caption 472) of the limit; the section stays as it is.
    ShowMessage(FormatTextArgs(ProgramText(kTextSzelvStressPointLimit), {std::to_string(kMaxStressPoints)}));
    // Ends the tool, so Execute must return at once without using it further.
    Free();
    return;
  }
  const TVector3 p = PlacePoint();
  // Works on the local copy of the record, so a refused point leaves both the section and the undo
  // list as they were.
  if (!AddStressPoint(rec, p.y, p.z)) return;
  // Recorded before PutSection, so the step holds the section without the new point.
  st.AddUndoStep(ProgramText(kTextSzelvStressPointStep));
  st.Sections.PutSection(1, rec);
  st.NotifyChange(SzerkChanges({kSzerkChangeOutlines}));
  PaintElement(*ed, 0);
  NotifyHint();
  if (ed->UpdateInfo) ed->UpdateInfo();
}

void TSzelvFeszPontTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TSzelvenyTaszk::CoordinatesEntered(coordinateWindow);
  // The base class may have ended the tool while handling the input; a point is placed only if it
  // still runs.
  if (!Ended()) Execute();
}

// --- the selection tool ---

TSzelvJelolTaszk::TSzelvJelolTaszk(const std::string& prompt)
    : TJelolTaszk(kSzelvSelectLevel, SzelvPaletteKinds(), 0, prompt, false, false, true) {
  InstallEditorViewInfo(*this);
  // Takes the default processor, not the plain one of the other tools, because picking, select-all
  // and clearing must work here as in the idle task.
  SetCommandProcessor(std::make_unique<TSzelvenyDefaultCommandProcessor>(this));
  PickKinds = SzelvEditorKinds();
  PaletteKinds = SzelvPaletteKinds();
}

TSzelvJelolTaszk::~TSzelvJelolTaszk() {
  // A tool that was never started has borrowed nothing, so it must not release the button or hand
  // back palettes.
  if (!started_) return;
  SetToolButtonDown(false);
  RestoreFocusAndUndo();
}

void TSzelvJelolTaszk::Start() {
  // Set before anything is borrowed, so the destructor also gives the palettes back if the start
  // fails part way.
  started_ = true;
  if (TSzelvSzerkEditor* ed = Editor(); ed && ed->LendPalettes) ed->LendPalettes(true);
  TJelolTaszk::Start();
}

void TSzelvJelolTaszk::SetToolButtonDown(bool down) {
  if (TSzelvSzerkEditor* ed = Editor(); ed && ed->SelectButtonDown) ed->SelectButtonDown(down);
}

// Stores no undo state; it only switches the palette's filter off and lets the palette refresh.
void TSzelvJelolTaszk::SaveUndoState() {
  if (TKijeloloState* p = Palette()) {
    p->FilterEnabled = false;
    if (p->OnShown) p->OnShown();
  }
}

void TSzelvJelolTaszk::RestoreFocusAndUndo() {
  TSzelvSzerkEditor* ed = Editor();
  if (ed && ed->FocusPanel) ed->FocusPanel();
  // The palette is hidden while the editor still has it, and only then do the palettes go back.
  if (TKijeloloState* p = Palette()) p->Show(false);
  if (ed && ed->LendPalettes) ed->LendPalettes(false);
}

// Returns true for OK and false for Cancel. The prompt can be captured by reference because the
// modal run is over before this function returns.
bool SelectInEditorModal(const std::string& prompt, const TModalPump& pump) {
  return RunModalSelection([&] { return std::make_unique<TSzelvJelolTaszk>(prompt); }, pump);
}
