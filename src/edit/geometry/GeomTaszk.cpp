/*
 * Carries the node and line work of a geometry drawing tool: it keeps the pending points, turns a
 * cursor or typed position into a node and joins new lines to the existing model. AddPoint passes
 * the position to AddPointAt, which fills HitList from the identifier or from FindObjectsAtPoint
 * and then reuses a node or makes one, splitting the line or surface under it. AddLine and
 * AddRectangle pass their lines to IntegrateLines when AutoIntersect is on. Object numbers start
 * at 1 and 0 stands for none. AutoRedraw decides in many places whether the tool refreshes and
 * draws by itself.
 */
#include "edit/geometry/GeomTaszk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/LineIntegration.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/gui/ModelCursors.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// What a new node or line changes in the views' drawings.
const TViewChangeSet kGeometryRedrawParts{0, 4, 5, 7, 8, 9, 11, 12, 37, 38};

// For these kinds AddPointAt uses the hit's index directly as a line number. SplitLinesAtPoint has
// its own list, which adds 19 and leaves out 22.
bool IsLineHitKind(uint8_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 22; }

// Kinds that win over any further hit at the same place.
bool IsMeetingKind(uint8_t kind) {
  // Of these kinds only 19 and 21 lead AddPointAt to split lines; the others end as a free node.
  return kind == 13 || kind == 19 || kind == 20 || kind == 21 || kind == 30 || kind == 35;
}

TAzonositasRec MakeGeomHit(uint8_t kind, int32_t index, const TVector3& p) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Point = p;
  return h;
}

// The progress bar of a split, closed on every exit.
struct TSplitProgress {
  TKorvDataBase* db = nullptr;
  // A null db doubles as the sign that no bar was asked for, so the destructor ends only a bar
  // that was begun. Copying is barred because a copy would end the same bar twice.
  TSplitProgress(TKorvDataBase* d, bool on, int32_t text) : db(on ? d : nullptr) {
    if (db) db->ProgressBegin(text, 1);
  }
  ~TSplitProgress() {
    if (db) db->ProgressEnd();
  }
  TSplitProgress(const TSplitProgress&) = delete;
  TSplitProgress& operator=(const TSplitProgress&) = delete;
};

// The coordinate window's live display detached while the tool draws.
struct TCoordDetach {
  TCoordDetach() { DetachCoordWindow(true); }
  ~TCoordDetach() { DetachCoordWindow(false); }
  TCoordDetach(const TCoordDetach&) = delete;
  TCoordDetach& operator=(const TCoordDetach&) = delete;
};

constexpr int32_t kGeomCoordQuantity = 2;
// The mark that line division and meshing put on the nodes they make.
constexpr uint16_t kGeneratedNodeMark = 0x0001;

}  // namespace

std::string GeomLengthText(double x) {
  const TMertekObj* unit = GetQuantityObject(kGeomCoordQuantity);
  return unit ? unit->FormatValue(x, false) : FormatFloat("0.###", x);
}

TAzonKindSet GeometryPickKinds() {
  TAzonKindSet kinds = TAzonKindSet::None();
  // The set holds 0 to 4, 7 to 30, 39 and 40, so 5, 6 and 31 to 38 are not picked.
  for (int k = 0; k <= 4; ++k) kinds.Include(k);
  for (int k = 7; k <= 30; ++k) kinds.Include(k);
  kinds.Include(39);
  kinds.Include(40);
  return kinds;
}

TGeomTaszk::TGeomTaszk(int32_t level) : TKorvTaszk(level) {
  ClearSelectionOnStart = true;
  // The tool's first element opens a new undo step.
  if (TModellViewDesktop* d = Desktop()) d->MarkModelChanged();
}

TGeomTaszk::~TGeomTaszk() {
  // Temporary nodes still counted are deleted with the tool. Code that wants to keep them must set
  // TempNodeCount to 0 first, as Notify does.
  DeleteTempNodes();
  if (CoordWindow && CoordWindow->Constraint.IsActive()) ReleaseGuideConstraint();
}

TKorvDataBase* TGeomTaszk::Database() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

TViewPanel* TGeomTaszk::ActiveView() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->ActiveView() : nullptr;
}

TLineIntegration& TGeomTaszk::Integration() {
  if (!integration_) {
    // Made on first use and tied to the database of that moment. The pointer is not tested here,
    // so callers must have checked Database() before. The callbacks hold this, which is sound
    // because the task owns the object.
    integration_ = std::make_unique<TLineIntegration>(*Database());
    integration_->LineShown = [this](int64_t line) {
      const TViewPanel* v = ActiveView();
      // Without an active view a line counts as shown.
      return !v || v->IsLineShown(line);
    };
    integration_->AddToShownParts = [this](int64_t line) { AddLinesToShownParts({int32_t(line)}); };
  }
  return *integration_;
}

// --- pending points ---

int32_t TGeomTaszk::GetPoint(int32_t i) const {
  // Index 0 reads the count and 1 to kMaxPoints read the slots; any other index gives 0. Lowering
  // the count does not clear the slots, so one beyond it can still return an old node.
  if (i == 0) return PointCount;
  return i >= 1 && i <= kMaxPoints ? Points[i - 1] : 0;
}

void TGeomTaszk::SetPoint(int32_t i, int32_t node) {
  if (i < 1 || i > kMaxPoints) return;
  Points[i - 1] = node;
  // Writing the last slot again also goes through SetPointCount, which refreshes the snap point.
  // With a count of 2, setting point 1 changes nothing else, setting point 2 moves the snap point
  // and setting point 3 raises the count to 3.
  if (i >= PointCount) SetPointCount(i);
}

void TGeomTaszk::SetPointCount(int32_t n) {
  PointCount = std::clamp(n, 0, kMaxPoints);
  TModellAzonositoObj* id = Identifier();
  // The identifier's snap point follows the last pending point. Dropping to zero points also
  // releases the guide.
  if (id) id->SetHasSnapPoint(PointCount > 0);
  if (PointCount == 0) {
    ReleaseGuideConstraint();
    return;
  }
  TKorvDataBase* db = Database();
  const int32_t node = Points[PointCount - 1];
  // A slot without a valid node leaves the snap coordinates as they were.
  if (!db || node < 1 || node > db->Nodes().Count()) return;
  if (id) id->SetSnapPoint(db->Nodes().Coord(node));
  if (GuidePending) ShowConstraint();
}

void TGeomTaszk::DeleteTempNodes() {
  if (TempNodeCount <= 0) return;
  TKorvDataBase* db = Database();
  if (db) {
    std::vector<int32_t> nodes;
    for (int32_t k = 0; k < std::min(TempNodeCount, kMaxPoints); ++k)
      if (TempNodes[k] >= 1 && TempNodes[k] <= db->Nodes().Count()) nodes.push_back(TempNodes[k]);
    if (nodes.size() == 1) {
      db->Nodes().DeleteNodes(nodes[0]);
    } else if (!nodes.empty()) {
      // DeleteNodes(0) works on the selected nodes, so older flags are cleared first or they would
      // go too. One call for the whole list also means no stored number is used after a deletion
      // has shifted it. The former node selection is lost.
      db->Nodes().SelectAll(false);
      for (int32_t n : nodes) db->Nodes().SetFlag(n, kFlagsSelected, true);
      db->Nodes().DeleteNodes(0);
    }
  }
  InvalidateGeometry();
  TempNodeCount = 0;
}

// --- nodes and lines ---

void TGeomTaszk::InvalidateGeometry() {
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews(kGeometryRedrawParts);
}

void TGeomTaszk::RefreshAfterEdit() {
  if (TModellViewDesktop* d = Desktop()) d->GeometryChanged();
}

// Does not search for a node already at p; callers look first, through the hit list or FindCoord.
// The result is 0 without a database.
int32_t TGeomTaszk::AddNodeAt(const TVector3& p, uint8_t nodeKind, int32_t rigidBody, bool addToShownParts,
                              bool draw) {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  const int32_t node = int32_t(db->Nodes().AddNode(TCoordRec{p.x, p.y, p.z}, nodeKind, false, rigidBody));
  // The drawings are marked out of date before DrawNodesInViews brings the views' positions up to
  // date.
  InvalidateGeometry();
  if (addToShownParts) AddNodesToShownParts({node});
  if (draw) DrawNodesInViews({node}, true);
  if (CoordWindow) CoordWindow->ProposeOrigin(p);
  return node;
}

void TGeomTaszk::AddNodesToShownParts(const std::vector<int32_t>& nodes) {
  TKorvDataBase* db = Database();
  TViewPanel* v = ActiveView();
  if (!db || !v || !db->ModelSettings.AutoParts || !v->Switches.On(swPartsDisplay) || nodes.empty()) return;
  v->AddListToShownParts(int32_t(nodes.size()), pmNode, nodes.data());
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({7});
}

void TGeomTaszk::AddLinesToShownParts(const std::vector<int32_t>& lines) {
  TKorvDataBase* db = Database();
  TViewPanel* v = ActiveView();
  if (!db || !v || !db->ModelSettings.AutoParts || !v->Switches.On(swPartsDisplay) || lines.empty()) return;
  v->AddListToShownParts(int32_t(lines.size()), pmLine, lines.data());
  std::vector<int32_t> ends;
  for (int32_t l : lines)
    if (l >= 1 && l <= db->Lines().Count()) {
      ends.push_back(db->Lines().Line(l).N1);
      ends.push_back(db->Lines().Line(l).N2);
    }
  if (!ends.empty()) v->AddListToShownParts(int32_t(ends.size()), pmNode, ends.data());
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({7});
}

void TGeomTaszk::DrawNodes(const std::vector<int32_t>& nodes) { DrawNodesInViews(nodes, false); }

// With keepEveryExtent, as AddNodeAt passes it, no view is asked to refit. DrawNodes passes false,
// and then the axis views with FitDepth set may refit.
void TGeomTaszk::DrawNodesInViews(const std::vector<int32_t>& nodes, bool keepEveryExtent) {
  TModellViewDesktop* d = Desktop();
  if (!d || nodes.empty()) return;
  TCoordDetach detached;
  // Bringing a view's positions up to date refits its extent when it
  // follows the model: the views keep their scale while nodes are drawn.
  for (int32_t i = 1; i <= d->ViewCount(); ++i) {
    TViewPanel* v = d->View(i);
    if (!v) continue;
    v->UpdateGeometry(v->FitDepth && !keepEveryExtent && v->IsOrthoView());
  }
  // The second argument is the last index and not the count: one node passes 0. An empty list
  // would pass -1, which is why it has returned above.
  d->HighlightNodes(nodes.data(), int32_t(nodes.size()) - 1, true, true, 0);
  for (int32_t i = 1; i <= d->ViewCount(); ++i)
    if (TViewPanel* v = d->View(i)) v->Validate({vcRepaint});
}

void TGeomTaszk::DrawLines(const std::vector<int32_t>& lines) {
  TModellViewDesktop* d = Desktop();
  if (!d || lines.empty()) return;
  TCoordDetach detached;
  d->HighlightLines(lines.data(), int32_t(lines.size()) - 1, true, true, 0);
}

bool TGeomTaszk::IntegrateLines(const std::vector<int32_t>& lines, bool includeSelected, bool listCrossesItself,
                                bool splitSurfaces, bool addToShownParts, bool redraw) {
  if (!Database()) return false;
  TLineIntegrationOptions o;
  o.IncludeSelected = includeSelected;
  o.ListCrossesItself = listCrossesItself;
  o.SplitSurfaces = splitSurfaces;
  o.AddToShownParts = addToShownParts;
  // True means the given lines were replaced by others; AddLine and AddRectangle then skip drawing
  // the lines they passed in.
  const bool replaced = Integration().IntegrateLines(lines, o);
  DuplicateLines = Integration().DuplicateLines();
  InvalidateGeometry();
  // Refreshes only when the caller wants it and AutoRedraw is off.
  if (redraw && !Database()->ModelSettings.AutoRedraw) RefreshAfterEdit();
  return replaced;
}

bool TGeomTaszk::CursorPoint(TVector3& p) const {
  // p is written only when true is returned. A mark wins over the bare cursor position, the
  // auxiliary cursor's before the main one's, and outside the axis views a cursor without a mark
  // gives no point.
  if (!ViewInfo() || !ViewInfo()->IsValid()) return false;
  for (TTaskCursor* c : {AuxCursor(), Cursor()})
    if (c && c->HasMark) {
      p = c->MarkPoint;
      return true;
    }
  // In the axis views the cursor keeps world coordinates.
  const TViewPanel* v = ActiveView();
  TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  if (!v || !c || !v->IsOrthoView()) return false;
  p = c->Point;
  return true;
}

void TGeomTaszk::FindObjectsAtPoint(const TVector3& p) {
  HitList.clear();
  TKorvDataBase* db = Database();
  if (!db) return;
  const double tol = db->ModelTolerance();
  // A node within the tolerance ends the search and is the only hit, so the lines that end in it
  // are not listed and cannot be split there.
  if (const int64_t n = db->Nodes().FindCoord(TCoordRec{p.x, p.y, p.z}, 1, -1, tol)) {
    HitList.push_back(MakeGeomHit(0, int32_t(n), db->Nodes().Coord(n)));
    return;
  }
  std::vector<TAzonositasRec> lines;
  TDBVonalObj& l = db->Lines();
  // Only lines whose boxes come near the point can pass within the tolerance.
  std::vector<int32_t> near;
  Integration().LinesNearPoint(p, near);
  for (const int32_t i : near) {
    // Lines hidden in the active view are passed over, so a point does not split something the
    // user cannot see.
    if (const TViewPanel* v = ActiveView(); v && !v->IsLineShown(i)) continue;
    TVector3 a, b;
    l.GetEndPoints(i, a, b);
    if (PointSegmentDistance(a, b, p) <= tol) lines.push_back(MakeGeomHit(1, int32_t(i), p));
  }
  // Lines meeting at the point: their meeting place first.
  if (lines.size() >= 2) HitList.push_back(MakeGeomHit(19, lines[0].Index, p));
  HitList.insert(HitList.end(), lines.begin(), lines.end());
}

uint8_t TGeomTaszk::NodeKindOnLine(int32_t line) const {
  TKorvDataBase* db = Database();
  TNodeAttrRec attr{};
  TDBCspObj::InitAttr(attr);
  const uint8_t fallback = attr.DofMask;
  if (!db || line < 1 || line > db->Lines().Count()) return fallback;
  const uint8_t kind = db->Lines().GetKind(line);
  // Ribs and kind 5 carry the value in their own attributes. For other lines a mask shared by both
  // end nodes is taken over, and ends that differ give the default mask.
  if (kind == lkRib || kind == 5) return db->Lines().GetFpAttrByte(line);
  const int32_t a = db->Lines().Line(line).N1, b = db->Lines().Line(line).N2;
  const uint8_t ka = db->Nodes().GetDofMask(a), kb = db->Nodes().GetDofMask(b);
  return ka == kb ? ka : fallback;
}

// Without program settings, grouping counts as on.
bool TGeomTaszk::GroupUndo() { return !ProgramSettings || ProgramSettings->GetGroupUndo(); }

void TGeomTaszk::UndoGroupStep(int32_t text, const TVector3& p) {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  // A new step is saved only when the model counts as modified. With grouping, MarkSaved clears
  // that state, so following points join the same step. Without it, the point's coordinates go
  // into the step's name and MarkModelChanged makes the next point open its own step.
  if (d->IsModified()) SaveUndoStep(ProgramText(text), kGeometryUndoMask);
  if (GroupUndo()) {
    d->MarkSaved();
    return;
  }
  d->AppendUndoStepName("[" + GeomLengthText(p.x) + "; " + GeomLengthText(p.y) + "; " + GeomLengthText(p.z) + ";]");
  d->MarkModelChanged();
}

void TGeomTaszk::AppendRepeatCount(int32_t n) {
  if (GroupUndo()) AppendCount(n);
}

void TGeomTaszk::AppendCount(int32_t n) {
  // A single element gets no count; three append "(3x)" to the step's name.
  if (n <= 1) return;
  if (TModellViewDesktop* d = Desktop()) d->AppendUndoStepName("(" + std::to_string(n) + "x)");
}

int32_t TGeomTaszk::AddPoint(bool useHits, bool acceptExisting, bool recordUndo) {
  TVector3 p;
  if (!CursorPoint(p)) {
    SelectionBeep();
    return 0;
  }
  // A typed point is searched afresh: the hits belong to the mouse.
  return AddPointAt(p, useHits && !ExecutingTypedPoint, acceptExisting, recordUndo);
}

// Gives the number of the node that stands for p, new or existing, or 0 when the place is
// ambiguous or an existing node is not accepted.
int32_t TGeomTaszk::AddPointAt(const TVector3& p, bool useHits, bool acceptExisting, bool recordUndo) {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  const bool constrained = CoordWindow && CoordWindow->Constraint.IsActive();
  TModellAzonositoObj* id = Identifier();
  // The identifier's hits belong to the place under the mouse. An active constraint may have moved
  // the point elsewhere, so it is searched from its coordinates instead.
  if (useHits && !constrained && id && id->HasHits()) {
    HitList.clear();
    for (int64_t i = 1; i <= id->Count(); ++i) {
      TAzonositasRec h;
      id->GetHit(i, h);
      HitList.push_back(h);
    }
  } else {
    FindObjectsAtPoint(p);
  }
  // More than one hit: a meeting place wins (the others stay listed for
  // the split of the lines that meet there), else the depth filter.
  size_t hitCount = HitList.size();
  if (HitList.size() > 1) {
    if (IsMeetingKind(HitList[0].Kind)) {
      hitCount = 1;
    } else {
      // The number of the axis the view looks along, from 1 to 3, becomes an index below: 2
      // compares y. Without an active view it stays 3 and z is compared.
      int32_t depth = 3;
      if (const TViewPanel* v = ActiveView()) {
        int32_t h = 0, vert = 0;
        ViewKindAxes(v->GetViewKind(), h, vert, depth);
      }
      const int32_t d = std::clamp(depth, 1, 3) - 1;
      const double tol = db->ModelTolerance();
      std::vector<TAzonositasRec> kept;
      for (const TAzonositasRec& h : HitList) {
        // Objects at one place on the screen can lie at different depths, so a hit stays only if
        // it agrees with p along the depth axis.
        if (std::fabs(h.Point[d] - p[d]) > tol) continue;
        // Kinds 9 to 15 count only while nothing has been kept before them, so they add no
        // ambiguity to an earlier hit.
        if (!kept.empty() && h.Kind >= 9 && h.Kind <= 15) continue;
        kept.push_back(h);
      }
      // The filtered list is taken over only when it settles the choice. One hit left is used and
      // none left leads to a free node; with two or more the full list stays and the point is
      // refused below.
      if (kept.size() <= 1) HitList = kept;
      hitCount = HitList.size();
    }
  }
  // The step is opened before the first change to the model, and not at all for an ambiguous
  // point.
  if (hitCount < 2 && recordUndo) UndoGroupStep(kTextNodeStep, p);
  if (hitCount >= 2) {
    ShowMessage(ProgramText(kTextAmbiguousPoint));
    SelectionBeep();
    return 0;
  }
  const bool autoIntersect = db->ModelSettings.AutoIntersect != 0;
  const bool autoRedraw = db->ModelSettings.AutoRedraw != 0;
  TNodeAttrRec attr{};
  TDBCspObj::InitAttr(attr);
  // Surface 0 makes SplitSurfaceAtNode look for a surface at p by itself.
  auto freeNode = [&](int32_t surface) {
    const int32_t n = AddNodeAt(p, attr.DofMask, 0, true, true);
    if (autoIntersect) SplitSurfaceAtNode(surface, n, p);
    return n;
  };
  auto existing = [&](int32_t node) {
    if (acceptExisting) return node;
    ShowMessage(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNodeExists));
    return 0;
  };
  auto onLine = [&](int32_t line) {
    if (line < 1 || line > db->Lines().Count()) return freeNode(0);
    // With AutoIntersect off the node takes over the line's properties, but the line stays in one
    // piece.
    if (!autoIntersect) return AddNodeAt(p, NodeKindOnLine(line), db->Lines().GetFpAttrValue(line), true, true);
    // The split puts the node at the foot of p on the line, which can differ from p by up to the
    // tolerance.
    const int32_t n = SplitLineAtPoint(line, p, true, true, true, !autoRedraw);
    if (!autoRedraw) RefreshAfterEdit();
    return n;
  };
  int32_t result = 0;
  if (HitList.empty()) {
    result = freeNode(0);
  } else {
    const TAzonositasRec& h = HitList[0];
    switch (h.Kind) {
      case 0: result = existing(h.Index); break;
      case 7:
      case 8: {
        TSupportRec r{};
        if (h.Index < 1 || h.Index > db->Supports().Count()) {
          result = freeNode(0);
          break;
        }
        db->Supports().GetSupport(h.Index, r);
        // Kind 7 leads to the support's node and kind 8 to the line in its Ref. A support number
        // out of range has already become a free node.
        result = h.Kind == 7 ? existing(Val(r.Node)) : onLine(Val(r.Ref));
        break;
      }
      case 4: result = freeNode(h.Index); break;
      case 19:
      case 21: result = autoIntersect ? SplitLinesAtPoint(p, HitList) : freeNode(0); break;
      case 24: {
        TInterfaceRec r{};
        // Only an interface of Kind 0 names a line to split, and the first of its lines is used.
        const bool line = h.Index >= 1 && h.Index <= db->Interfaces().Count() &&
                          db->Interfaces().GetInterface(h.Index, r) && r.Kind == 0;
        result = line && autoIntersect ? onLine(Val(r.Lines[0])) : freeNode(0);
        break;
      }
      default: result = IsLineHitKind(h.Kind) ? onLine(h.Index) : freeNode(0); break;
    }
  }
  // The cursor moves to the node's stored coordinates, because a found node or a foot on a line
  // need not equal p.
  if (result > 0 && result <= db->Nodes().Count())
    if (TModellViewDesktop* d = Desktop()) d->SetCursorPoint(db->Nodes().Coord(result));
  return result;
}

bool TGeomTaszk::SurfaceShown(int32_t s) const {
  TKorvDataBase* db = Database();
  if (!db || s < 1 || s > db->Surfaces().Count()) return false;
  const TViewPanel* v = ActiveView();
  return !v || v->IsSurfaceShown(s);
}

void TGeomTaszk::SplitSurfaceAtNode(int32_t surface, int32_t node, const TVector3& p) {
  TKorvDataBase* db = Database();
  if (!db || node < 1) return;
  int32_t s = surface;
  // A caller without a valid surface number gets the one found at p. No surface, or one hidden in
  // the active view, leaves the node unattached.
  if (s < 1 || s > db->Surfaces().Count()) s = int32_t(db->Surfaces().FindSurfaceAtPoint(p));
  if (s < 1 || !SurfaceShown(s)) return;
  const int64_t before = db->Lines().Count();
  {
    // The inner block closes the progress bar before the views are refreshed.
    TSplitProgress progress(db, true, kTextSplittingSurface);
    db->Surfaces().SplitFanAtNode(s, node, true);
  }
  InvalidateGeometry();
  if (db->ModelSettings.AutoRedraw) return;
  RefreshAfterEdit();
  std::vector<int32_t> made;
  // Relies on new lines being added at the end: a count of 10 before and 13 after means that 11,
  // 12 and 13 are drawn.
  for (int64_t l = before + 1; l <= db->Lines().Count(); ++l) made.push_back(int32_t(l));
  DrawLines(made);
}

int32_t TGeomTaszk::AddLine(int32_t a, int32_t b, bool addToShownParts, bool redraw, bool integrate,
                            bool splitSurfaces) {
  TKorvDataBase* db = Database();
  if (!db || a == b || a < 1 || b < 1 || a > db->Nodes().Count() || b > db->Nodes().Count()) return 0;
  // An existing line gives 0 just like bad input, so a caller that needs its number must ask
  // FindLineAt first, as AddRectangle does.
  if (db->Lines().FindLineAt(a, b)) return 0;
  TLineAttrRec attr{};
  TLineFpAttrRec fp{};
  TDBVonalObj::InitAttr(attr);
  TDBVonalObj::InitFpAttr(fp);
  const int32_t line =
      int32_t(db->Lines().AddLine(TLineNodeRec{std::min(a, b), std::max(a, b)}, lkPlain, false, fp, attr));
  InvalidateGeometry();
  const bool autoRedraw = db->ModelSettings.AutoRedraw != 0;
  // A line across a quad divides that quad into two elements along it. This path returns early,
  // without integration and without adding the line to the shown parts.
  if (const int64_t quad = db->Surfaces().FindQuadByDiagonal(a, b)) {
    db->Surfaces().SplitQuadAlongDiagonal(quad, line, true);
    if (redraw && !autoRedraw) {
      RefreshAfterEdit();
      DrawLines({line});
    }
    return line;
  }
  if (addToShownParts) AddLinesToShownParts({line});
  bool replaced = false;
  if (integrate && db->ModelSettings.AutoIntersect)
    replaced = IntegrateLines({line}, false, false, splitSurfaces, addToShownParts, redraw);
  // When lines were replaced, IntegrateLines has already done the refresh the settings call for.
  if (!replaced && redraw) {
    RefreshAfterEdit();
    DrawLines({line});
  }
  return line;
}

// corners is both input and output: a nonzero entry is used as given, and a zero entry receives
// the node found or made at the matching point.
std::vector<int32_t> TGeomTaszk::AddRectangle(int32_t corners[4], const TVector3 points[4]) {
  TKorvDataBase* db = Database();
  std::vector<int32_t> sides;
  if (!db) return sides;
  TModellViewDesktop* d = Desktop();
  TTaskCursor* c = Cursor();
  const bool shown = c && c->Shown;
  if (c) c->HideIfShown();
  std::vector<bool> fit;
  if (d) d->SaveFitDepth(fit);
  const uint8_t autoRedraw = db->ModelSettings.AutoRedraw;
  // fit is captured by reference and must be declared before this guard, so that it still exists
  // when the guard runs.
  TScopeExit restore{[d, &fit, c, shown] {
    if (d) d->RestoreFitDepth(fit);
    if (c && shown) c->ShowIfHidden();
  }};
  TCoordDetach detached;
  {
    // Corner by corner and side by side nothing is redrawn by the views.
    db->ModelSettings.AutoRedraw = 0;
    // The setting comes back at the end of this block, before the integration below, which reads
    // it again.
    TScopeExit back{[db, autoRedraw] { db->ModelSettings.AutoRedraw = autoRedraw; }};
    TNodeAttrRec attr{};
    TDBCspObj::InitAttr(attr);
    const double tol = db->ModelTolerance();
    for (int k = 0; k < 4; ++k) {
      if (corners[k] != 0) continue;
      const TVector3& p = points[k];
      // Searched anew for each corner, after the earlier ones were made, so corners at the same
      // place share one node. In a rectangle without height, points 0 and 3 get one node and the
      // side between them is skipped below.
      corners[k] = int32_t(db->Nodes().FindCoord(TCoordRec{p.x, p.y, p.z}, 1, -1, tol));
      if (corners[k] == 0) corners[k] = AddNodeAt(p, attr.DofMask, 0, true, !autoRedraw);
    }
    for (int k = 0; k < 4; ++k) {
      // The remainder closes the loop: the sides are 0-1, 1-2, 2-3 and 3-0.
      const int32_t a = corners[k], b = corners[(k + 1) % 4];
      if (a == b) continue;
      int32_t line = int32_t(db->Lines().FindLineAt(a, b));
      if (line == 0) {
        // Made without integration. Splitting one side before the next exists could change the
        // numbers collected in sides, so they are all integrated together afterwards.
        line = AddLine(a, b, true, !autoRedraw, false, false);
        for (int32_t n : {a, b}) db->Nodes().SetFlag(n, kGeneratedNodeMark, false);
      }
      if (line > 0) sides.push_back(line);
    }
  }
  bool replaced = false;
  if (db->ModelSettings.AutoIntersect && !sides.empty())
    replaced = IntegrateLines(sides, false, false, true, true, !autoRedraw);
  // With AutoRedraw off the corners and sides were already drawn one by one, so only the other
  // case is left to draw here.
  if (!replaced && autoRedraw) {
    RefreshAfterEdit();
    DrawLines(sides);
    DrawNodes(std::vector<int32_t>(corners, corners + 4));
  }
  return sides;
}

void TGeomTaszk::SplitLineAtNode(int32_t line, int32_t node, bool deleteOld) {
  TKorvDataBase* db = Database();
  if (!db) return;
  db->Lines().SplitAtNode(line, node, deleteOld);
  InvalidateGeometry();
}

int32_t TGeomTaszk::SplitLineAtPoint(int32_t line, const TVector3& p, bool followSurfaces, bool deleteOld,
                                     bool progress, bool draw) {
  TKorvDataBase* db = Database();
  if (!db || line < 1 || line > db->Lines().Count()) return 0;
  TVector3 a, b, foot;
  db->Lines().GetEndPoints(line, a, b);
  // A line without length has no direction to project on and gives 0 before anything is created.
  if (PointDistance(a, b) <= 0 || !ProjectPointOnLine(a, b, p, foot)) return 0;
  TSplitProgress bar(db, progress, kTextSplittingLine);
  // The node goes to the foot, so both halves stay straight: on a line from (0,0,0) to (4,0,0), a
  // point at (1,0.001,0) makes a node at (1,0,0).
  const int32_t node = AddNodeAt(foot, NodeKindOnLine(line), db->Lines().GetFpAttrValue(line), false, draw);
  const uint8_t kind = db->Lines().GetKind(line);
  std::vector<int32_t> surfaces;
  if (followSurfaces && (kind == lkRib || kind == 5 || kind == 6)) {
    // Every surface is searched for the line as an edge, since its neighbours must be rebuilt on
    // the two halves.
    for (int64_t s = 1; s <= db->Surfaces().Count(); ++s)
      if (db->Surfaces().IndexOfEdge(s, line) > 0) surfaces.push_back(int32_t(s));
  }
  if (surfaces.empty()) {
    SplitLineAtNode(line, node, deleteOld);
    return node;
  }
  // The old line is kept for now because the surfaces still refer to it by number. The halves are
  // taken to be first and first + 1.
  const int64_t first = db->Lines().SplitAtNode(line, node, false);
  if (first <= 0) return node;
  // Each rebuild deletes its element: the later ones move down by one, so
  // the list is walked from the highest index to keep every index valid.
  std::sort(surfaces.rbegin(), surfaces.rend());
  for (int32_t s : surfaces)
    if (db->Surfaces().IndexOfEdge(s, line) > 0)
      db->Surfaces().RefineOneEdge(s, line, true, int32_t(first), int32_t(first) + 1);
  // Deleted only after the last rebuild: the numbers of the halves used above hold while the old
  // line is still in place.
  if (deleteOld) db->Lines().DeleteLines(line);
  InvalidateGeometry();
  return node;
}

int32_t TGeomTaszk::SplitLinesAtPoint(const TVector3& p, const std::vector<TAzonositasRec>& hits) {
  TKorvDataBase* db = Database();
  if (!db) return 0;
  TSplitProgress bar(db, true, kTextSplittingLine);
  const bool autoRedraw = db->ModelSettings.AutoRedraw != 0;
  std::vector<int32_t> lines;
  for (const TAzonositasRec& h : hits) {
    const int32_t index = h.Index;  // a packed field, read by value
    // Each line is listed once, although a meeting place names one of its lines a second time.
    if ((h.Kind == 1 || h.Kind == 2 || h.Kind == 3 || h.Kind == 19) && index >= 1 && index <= db->Lines().Count() &&
        std::find(lines.begin(), lines.end(), index) == lines.end())
      lines.push_back(index);
  }
  TNodeAttrRec attr{};
  TDBCspObj::InitAttr(attr);
  int32_t node = 0;
  if (lines.empty()) {
    node = AddNodeAt(p, attr.DofMask, 0, true, !autoRedraw);
  } else {
    // The first line listed decides the node's properties for all lines that meet here.
    node = AddNodeAt(p, NodeKindOnLine(lines[0]), db->Lines().GetFpAttrValue(lines[0]), true, !autoRedraw);
    std::vector<int32_t> split;
    for (int32_t l : lines)
      if (db->Lines().SplitAtNode(l, node, false) > 0) split.push_back(l);
    // DeleteLines(0) works on the selected lines. Clearing the flags first keeps other lines from
    // going too, at the cost of the former line selection.
    db->Lines().SelectAll(false);
    for (int32_t l : split) db->Lines().SetFlag(l, kFlagsSelected, true);
    if (!split.empty()) db->Lines().DeleteLines(0);
  }
  InvalidateGeometry();
  if (!autoRedraw) RefreshAfterEdit();
  return node;
}

// --- task events ---

void TGeomTaszk::Activate() {
  TKorvTaszk::Activate();
  SetPickKinds(GeometryPickKinds());
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
}

void TGeomTaszk::InitCursor() {
  // Only the plain cursor every task starts with becomes the view cursor.
  if (TTaskCursor* c = Cursor(); !c || typeid(*c) == typeid(TTaskCursor))
    SetCursor(std::make_unique<TViewCursor>(nullptr, nullptr));
  TTaskCursor* c = Cursor();
  if (!c) return;
  // The secondary cursor draws the snap mark; the pointer only shows that a tool draws.
  c->SetWinCursor(ModelCursorNumber("NORMAL_URES"));
  c->SetPaintEnabled(false);
  c->GridSnap = false;
}

void TGeomTaszk::Cancel() {
  TKorvTaszk::Cancel();
  DeleteTempNodes();
  // Cancelling works in two stages: with points pending it drops them and the tool stays, and with
  // none it ends the tool.
  if (PointCount <= 0) {
    Free();
    return;
  }
  ReleaseGuideConstraint();
  SetPointCount(0);
}

void TGeomTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  if (code == 1) RepeatCount = 0;
  TKorvTaszk::Notify(code, sender, a, b);
  if (code == 1 && PointCount > 0) {
    // Set to zero before Cancel so that DeleteTempNodes returns at once and deletes no nodes by
    // the stored numbers. With points pending, Cancel only resets them and does not free the tool.
    TempNodeCount = 0;
    Cancel();
  }
}

void TGeomTaszk::TakeTypedPoint(TObject* coordinateWindow, const std::function<void()>& take) {
  const bool typed = ExecuteTypedPoints;
  // Switched off while the base class takes the coordinates, then put back, so that the point is
  // executed through take.
  ExecuteTypedPoints = false;
  TKorvTaszk::CoordinatesEntered(coordinateWindow);
  ExecuteTypedPoints = typed;
  // Makes AddPoint ignore the mouse hits while take runs. The guard clears the flag even if take
  // leaves by an exception.
  ExecutingTypedPoint = true;
  TScopeExit done{[this] { ExecutingTypedPoint = false; }};
  take();
}
