/*
 * Collects three or four corner nodes and fills the region between them with a grid of nodes and
 * lines. A click or typed point passes through TryAddCorner, which checks the shape, to AddCorner;
 * the last corner starts MakeRegion, and MakeRegionWith then searches the surroundings, builds the
 * grid, optionally finds surface elements and integrates the lines into the model. The preview
 * cursors run the same shape check as they paint and leave its result in CheckState, which the
 * status texts read. The candidate lists and GridNodes are valid for one region only and are
 * rebuilt for the next.
 */
#include "edit/geometry/GrafFeloTaszk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>
#include <memory>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/LineIntegration.h"
#include "edit/geometry/SurfaceFinder.h"
#include "edit/geometry/frmpN.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextTriangleCaption = 314, kTextQuadCaption = 311;
// Question texts: the triangle's opening, its corners, the angle and the
// question; the quadrilateral's opening, corners and endings.
constexpr int32_t kTextTriSharp = 1072, kTextTriCorner1 = 1073, kTextTriAngle = 1076, kTextGoOn = 1077;
constexpr int32_t kTextQuadOpening = 1085, kTextQuadSharpCorner1 = 1086, kTextQuadTriangleCells = 1090,
                  kTextQuadAngle = 1091, kTextQuadBluntCorner1 = 1092, kTextQuadQuadCells = 1096;
// Status texts.
constexpr int32_t kTextCollinear = 1078, kTextTriSharpStatus = 1079, kTextTriSecond = 1080, kTextTriThird = 1081,
                  kTextTriFirst = 1082, kTextQuadSharpStatus = 1098, kTextQuadBluntStatus = 1099,
                  kTextNotConvex = 1101, kTextQuadFirst = 1102, kTextQuadSecond = 1103, kTextQuadThird = 1104,
                  kTextQuadFourth = 1105;

// One key for a line in either direction: nodes 7 and 3, or 3 and 7, both give 3 in the upper 32
// bits and 7 in the lower.
uint64_t PairKey(int32_t a, int32_t b) {
  return (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
}

// Borders count as inside, and the tolerance widens the box on each axis separately.
bool InBox(const TVector3& p, const TVector3& lo, const TVector3& hi, double tol) {
  return p.x >= lo.x - tol && p.x <= hi.x + tol && p.y >= lo.y - tol && p.y <= hi.y + tol && p.z >= lo.z - tol &&
         p.z <= hi.z + tol;
}

// lo and hi must already hold a real point, since they are only widened; callers start both at the
// first point.
void Extend(TVector3& lo, TVector3& hi, const TVector3& p) {
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

// The cursors hidden while a tool works, shown again on every exit.
struct TCursorsHidden {
  TTaskCursor* c[2];
  bool shown[2];
  explicit TCursorsHidden(TTaskObj& t) : c{t.Cursor(), t.AuxCursor()} {
    // The state is noted before hiding, otherwise the destructor could not tell which cursors to
    // show again. A missing cursor counts as not shown.
    for (int k = 0; k < 2; ++k) {
      shown[k] = c[k] && c[k]->Shown;
      if (c[k]) c[k]->HideIfShown();
    }
  }
  ~TCursorsHidden() {
    for (int k = 0; k < 2; ++k)
      if (c[k] && shown[k]) c[k]->ShowIfHidden();
  }
  TCursorsHidden(const TCursorsHidden&) = delete;
  TCursorsHidden& operator=(const TCursorsHidden&) = delete;
};

// The progress bar of a grid, closed on every exit.
struct TGridProgress {
  TKorvDataBase* db;
  explicit TGridProgress(TKorvDataBase* d) : db(d) {
    if (db) db->ProgressBegin(TGrafFeloTaszk::kTextProgress, 1);
  }
  ~TGridProgress() {
    if (db) db->ProgressEnd();
  }
  TGridProgress(const TGridProgress&) = delete;
  TGridProgress& operator=(const TGridProgress&) = delete;
};

// The coordinate window's live display detached while a grid is made.
struct TCoordDetached {
  TCoordDetached() { DetachCoordWindow(true); }
  ~TCoordDetached() { DetachCoordWindow(false); }
  TCoordDetached(const TCoordDetached&) = delete;
  TCoordDetached& operator=(const TCoordDetached&) = delete;
};

}  // namespace

// ---- TGrafFeloTaszk ----------------------------------------------------------

TGrafFeloTaszk::TGrafFeloTaszk(int32_t level, uint8_t pattern, int32_t cornerCount, int32_t undoText)
    : TGeomTaszk(level), Pattern(pattern), CornerCount(cornerCount), UndoName(ProgramText(undoText)) {
  // The box and node searches below compare with this copy, not with the model's setting at the
  // time of the search.
  if (TKorvDataBase* db = Database()) tolerance_ = db->ModelTolerance();
}

TGrafFeloTaszk::~TGrafFeloTaszk() = default;

void TGrafFeloTaszk::StartWithCounts() {
  TCursorsHidden hidden(*this);
  TGeomTaszk::Start();
  AskCounts();
}

void TGrafFeloTaszk::Execute() {
  TGeomTaszk::Execute();
  TryAddCorner(true);
}

void TGrafFeloTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TakeTypedPoint(coordinateWindow, [this] { TryAddCorner(false); });
}

void TGrafFeloTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  // Read before the base handles the event, because the base may change the point count itself.
  const bool pending = PointCount > 0;
  TGeomTaszk::Notify(code, sender, a, b);
  if (code == 1 && pending) {
    TCursorsHidden hidden(*this);
    SetPointCount(0);
    // The temporary nodes are only forgotten here, not deleted, and the next click starts a region
    // from its first corner.
    TempNodeCount = 0;
    CheckState = 0;
    NotifyHint();
  }
}

bool TGrafFeloTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  return action == 1 || TGeomTaszk::ActionEnabled(action, form, a, b);
}

// Stops at the first corner whose node number is not in the table, so the answer can be smaller
// than PointCount and the points in out are always the leading ones. out needs room for
// CornerCount points; callers pass four.
int32_t TGrafFeloTaszk::GivenCorners(TVector3* out) const {
  const TKorvDataBase* db = Database();
  int32_t n = 0;
  for (int32_t k = 1; db && k <= std::min(PointCount, CornerCount); ++k) {
    const int32_t node = GetPoint(k);
    if (node < 1 || node > db->Nodes().Count()) break;
    out[n++] = db->Nodes().Coord(node);
  }
  return n;
}

// The check runs with the cursor's point as the next corner before anything is added. A good shape
// goes on at once and a sharp or blunt angle asks the user, where "no" cancels. Any other result,
// such as collinear corners, leaves the model and the points given so far as they are.
void TGrafFeloTaszk::TryAddCorner(bool useHits) {
  TCursorsHidden hidden(*this);
  const TShapeCheck r = CheckShape();
  if (r.Result == srOk) {
    AddCorner(useHits);
  } else if (r.Result == srSharp || r.Result == srBlunt) {
    Angle = r.Angle;
    CornerNo = r.Corner;
    AngleLimit = r.Limit;
    if (AskYesNo(QuestionText(r), 0)) AddCorner(true);
    else Cancel();
  }
}

void TGrafFeloTaszk::AddCorner(bool useHits) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d) return;
  // The step has to be taken before AddPoint can make a node; AddPoint in turn is told not to
  // record one of its own.
  if (d->IsModified()) SaveUndoStep(UndoName, kGeometryUndoMask);
  d->MarkSaved();
  // The tool's own lines are integrated once the grid is whole: its nodes
  // and lines split nothing on their way. Back as it was on every exit.
  const uint8_t autoIntersect = db->ModelSettings.AutoIntersect;
  db->ModelSettings.AutoIntersect = 0;
  TScopeExit restore{[db, autoIntersect] { db->ModelSettings.AutoIntersect = autoIntersect; }};
  // Tells new nodes from reused ones: with 40 nodes before, an answer of 41 is new and becomes
  // temporary, while 12 was there already and must not be treated as the tool's own.
  const int64_t nodesBefore = db->Nodes().Count();
  TCursorsHidden hidden(*this);
  const int32_t node = AddPoint(useHits, true, false);
  if (node > 0) {
    // A corner given already makes no corner again.
    bool repeated = false;
    for (int32_t k = 1; k <= PointCount; ++k) repeated = repeated || GetPoint(k) == node;
    if (!repeated) {
      if (node > nodesBefore && TempNodeCount < kMaxPoints) TempNodes[TempNodeCount++] = node;
      SetPoint(PointCount + 1, node);
      if (PointCount >= CornerCount) {
        // MakeRegionWith reads the setting to decide whether to integrate, so the user's value has
        // to be in force during the call. The inner guard switches it off again afterwards, and
        // the outer one restores it when the method ends.
        db->ModelSettings.AutoIntersect = autoIntersect;
        TScopeExit off{[db] { db->ModelSettings.AutoIntersect = 0; }};
        MakeRegion();
      }
    }
    // MakeRegion may have run in between and changed the node table, so the number is checked
    // again before its coordinates are read.
    if (CoordWindow && node <= db->Nodes().Count()) CoordWindow->ProposeOrigin(db->Nodes().Coord(node));
  }
  NotifyHint();
}

// Collects what the new grid can meet: the box of the shown model, the box of the corners, their
// overlap, and the nodes and lines already inside the region. It has to run before the grid is
// built, since FindCandidateNode and GetOrAddLine search only these lists. corners must not be
// empty. The lists are cleared first, so nothing of the previous region stays even when there is
// no database.
void TGrafFeloTaszk::PrepareRegion(const std::vector<int32_t>& corners) {
  TKorvDataBase* db = Database();
  const TViewPanel* v = ActiveView();
  CandidateNodes.clear();
  CandidateLines.clear();
  sortedNodes_.clear();
  candidateLineMap_.clear();
  if (!db) return;
  TDBCspObj& nodes = db->Nodes();
  const auto isTemp = [this](int64_t n) {
    for (int32_t k = 0; k < TempNodeCount; ++k)
      if (TempNodes[k] == n) return true;
    return false;
  };
  // The shown model without the new corners.
  bool any = false;
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    // Hidden nodes and the tool's own new corners do not widen the model's box; counting the
    // corners would make the region overlap itself. Hidden nodes can still become candidates
    // below.
    if ((v && !v->IsNodeShown(i)) || isTemp(i)) continue;
    const TVector3 p = nodes.Coord(i);
    if (!any) ModelMin = ModelMax = p;
    Extend(ModelMin, ModelMax, p);
    any = true;
  }
  RegionMin = RegionMax = nodes.Coord(corners.front());
  for (int32_t c : corners) Extend(RegionMin, RegionMax, nodes.Coord(c));
  const double tol = tolerance_;
  // The overlap runs from the larger minimum to the smaller maximum, widened by the tolerance.
  // With the model at x 0 to 10, the region at 8 to 15 and a tolerance of 0.001 it is 7.999 to
  // 10.001. A region at 12 to 15 gives 11.999 to 10.001, minimum above maximum, which the test
  // below takes as no overlap.
  OverlapMin = {std::max(ModelMin.x, RegionMin.x) - tol, std::max(ModelMin.y, RegionMin.y) - tol,
                std::max(ModelMin.z, RegionMin.z) - tol};
  OverlapMax = {std::min(ModelMax.x, RegionMax.x) + tol, std::min(ModelMax.y, RegionMax.y) + tol,
                std::min(ModelMax.z, RegionMax.z) + tol};
  RegionOverlapsModel =
      any && OverlapMin.x <= OverlapMax.x && OverlapMin.y <= OverlapMax.y && OverlapMin.z <= OverlapMax.z;
  for (int64_t i = 1; i <= nodes.Count(); ++i)
    if (!isTemp(i) && InBox(nodes.Coord(i), RegionMin, RegionMax, tol)) CandidateNodes.push_back(int32_t(i));
  // The new corners go last, so an older node within the tolerance of the same point has a lower
  // place and is preferred by FindCandidateNode.
  for (int32_t k = 0; k < TempNodeCount; ++k) CandidateNodes.push_back(TempNodes[k]);
  for (size_t k = 0; k < CandidateNodes.size(); ++k)
    sortedNodes_.push_back({nodes.Coord(CandidateNodes[k]).x, int32_t(k), CandidateNodes[k]});
  // Sorted by x alone for the binary search; Place keeps the original order that the sort
  // destroys.
  std::sort(sortedNodes_.begin(), sortedNodes_.end(),
            [](const TSortedNode& a, const TSortedNode& b) { return a.X < b.X; });
  TDBVonalObj& lines = db->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const int32_t a = lines.Line(i).N1, b = lines.Line(i).N2;
    if (a < 1 || b < 1 || a > nodes.Count() || b > nodes.Count()) continue;
    // Both ends must lie in the box that the candidate nodes were taken from, otherwise the line
    // could not join two nodes reused by the grid.
    if (!InBox(nodes.Coord(a), RegionMin, RegionMax, tol) || !InBox(nodes.Coord(b), RegionMin, RegionMax, tol)) continue;
    CandidateLines.push_back(int32_t(i));
    candidateLineMap_.emplace(PairKey(a, b), int32_t(i));
  }
}

// Jumps to the first entry with x not below p.x - tol and scans while x stays within p.x + tol:
// for x = 5 and a tolerance of 0.01 that is 4.99 to 5.01. Of the nodes that also match in y and z
// the one with the lowest place wins, not the nearest. The answer is 0 when none matches. Nodes
// that BuildGrid adds are not in the list, so grid points never find each other here.
int32_t TGrafFeloTaszk::FindCandidateNode(const TVector3& p) const {
  const TKorvDataBase* db = Database();
  const double tol = tolerance_;
  auto it = std::lower_bound(sortedNodes_.begin(), sortedNodes_.end(), p.x - tol,
                             [](const TSortedNode& n, double x) { return n.X < x; });
  int32_t best = -1, node = 0;
  for (; it != sortedNodes_.end() && it->X <= p.x + tol; ++it) {
    const TVector3 q = db->Nodes().Coord(it->Node);
    if (std::fabs(q.y - p.y) <= tol && std::fabs(q.z - p.z) <= tol && (best < 0 || it->Place < best)) {
      best = it->Place;
      node = it->Node;
    }
  }
  return node;
}

// Fills GridNodes so that entry k is the node of points[k]; the grid lines refer to nodes by this
// index, so no point may be skipped, even when its node is a reused one. Without a database or
// points the list stays empty, and callers must then pass no lines to MakeLines.
void TGrafFeloTaszk::BuildGrid(const std::vector<TVector3>& points, const std::function<bool(int32_t)>& isCorner) {
  TKorvDataBase* db = Database();
  GridNodes.clear();
  if (!db || points.empty()) return;
  GridNodes.reserve(points.size());
  TNodeAttrRec attr{};
  TDBCspObj::InitAttr(attr);
  bool added = false;
  for (size_t k = 0; k < points.size(); ++k) {
    const TVector3& p = points[k];
    int32_t node = FindCandidateNode(p);
    if (node == 0) {
      // The corners of the region stay ordinary nodes; the others are marked as mesh nodes, and
      // only if surface elements are to be recognised.
      const bool mesh = RecogniseSurfaces && !isCorner(int32_t(k));
      node = int32_t(db->Nodes().AddNode(TCoordRec{p.x, p.y, p.z}, attr.DofMask, mesh, 0));
      added = true;
    }
    GridNodes.push_back(node);
  }
  // One invalidation after the loop covers all the nodes added, and none is needed when every
  // point found an existing node.
  if (added) InvalidateGeometry();
}

// Answers 0 when both ends are the same node, which happens when two grid points fell on one
// existing node. A line known from before the grid is reused with its attributes untouched. A new
// one is stored from the lower to the higher node number, whatever the order of a and b, and does
// not enter the map.
int32_t TGrafFeloTaszk::GetOrAddLine(int32_t a, int32_t b, bool inner) {
  TKorvDataBase* db = Database();
  if (!db || a == b) return 0;
  if (const auto it = candidateLineMap_.find(PairKey(a, b)); it != candidateLineMap_.end()) return it->second;
  TLineAttrRec attr{};
  TLineFpAttrRec fp{};
  TDBVonalObj::InitAttr(attr);
  TDBVonalObj::InitFpAttr(fp);
  return int32_t(
      db->Lines().AddLine(TLineNodeRec{std::min(a, b), std::max(a, b)}, lkPlain, inner && RecogniseSurfaces, fp, attr));
}

// CreatedLines also holds the existing lines that were reused: the surface finder needs every side
// of a cell, old or new. Lines that shrank to one node are left out. GridNodes must already be
// filled for the same grid.
void TGrafFeloTaszk::MakeLines(const std::vector<TGridLine>& lines) {
  CreatedLines.clear();
  CreatedLines.reserve(lines.size());
  for (const TGridLine& l : lines)
    if (const int32_t line = GetOrAddLine(GridNodes[size_t(l.A)], GridNodes[size_t(l.B)], l.Inner))
      CreatedLines.push_back(line);
  InvalidateGeometry();
  AddLinesToShownParts(CreatedLines);
}

// Hands lines to the integration through the selection and answers whether it is worth running.
// That takes at least one shown line from before the grid near the overlap; with the grid's own
// lines alone the selection is emptied again and the answer is false. The previous selection is
// lost in either case.
bool TGrafFeloTaszk::SelectLinesToIntegrate(int64_t lineCountBefore) {
  TKorvDataBase* db = Database();
  const TViewPanel* v = ActiveView();
  if (!db) return false;
  TDBVonalObj& lines = db->Lines();
  lines.SelectAll(false);
  if (!RegionOverlapsModel) return false;
  const double tol = tolerance_;
  bool old = false;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (v && !v->IsLineShown(i)) continue;
    TVector3 a, b;
    lines.GetEndPoints(i, a, b);
    TVector3 lo = a, hi = a;
    Extend(lo, hi, b);
    // A coarse test of the line's bounding box, so a slanting line can pass without touching the
    // region. The overlap already contains the tolerance once, so the reach is twice the
    // tolerance: an overlap ending at x 10.001 with a tolerance of 0.001 skips lines that start
    // beyond 10.002.
    const bool meets = lo.x <= OverlapMax.x + tol && hi.x >= OverlapMin.x - tol && lo.y <= OverlapMax.y + tol &&
                       hi.y >= OverlapMin.y - tol && lo.z <= OverlapMax.z + tol && hi.z >= OverlapMin.z - tol;
    if (!meets) continue;
    lines.SetFlag(i, kFlagsSelected, true);
    old = old || i <= lineCountBefore;
  }
  if (!old) lines.SelectAll(false);
  return old;
}

// The common frame of the four patterns; makeGrid only has to fill GridNodes and CreatedLines. The
// order matters: candidates before the grid, surface elements while the line numbers in
// CreatedLines still hold, integration after that, and the reset of the pending corners last.
void TGrafFeloTaszk::MakeRegionWith(const std::vector<int32_t>& corners, const std::function<void()>& makeGrid) {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d) return;
  {
    TCoordDetached detached;
    PrepareRegion(corners);
    // Nodes without lines give the integration nothing to work on. The line count is taken before
    // makeGrid, since it later separates old lines from new ones.
    RegionOverlapsModel = RegionOverlapsModel && db->Lines().Count() > 0;
    const int64_t lineCountBefore = db->Lines().Count();
    // The grid's nodes and lines, then the integration, without AutoIntersect.
    const uint8_t autoIntersect = db->ModelSettings.AutoIntersect;
    db->ModelSettings.AutoIntersect = 0;
    int32_t surfaces = 0;
    {
      TScopeExit restore{[db, autoIntersect] { db->ModelSettings.AutoIntersect = autoIntersect; }};
      makeGrid();
      if (RecogniseSurfaces && !CreatedLines.empty()) {
        // RunSurfaceFinder gets only the database, so the lines are passed to it as the selection,
        // which must hold nothing else; it is cleared afterwards so that the later steps do not
        // inherit it.
        db->Lines().SelectAll(false);
        for (int32_t l : CreatedLines) db->Lines().SetFlag(l, kFlagsSelected, true);
        surfaces = RunSurfaceFinder(*db);
        db->Lines().SelectAll(false);
      }
    }
    SurfacesMade = surfaces;
    // The spatial index of the integration was sized for the lines before
    // the grid: a grid of many short lines wants cells of its own size.
    Integration().Invalidate();
    const bool autoRedraw = db->ModelSettings.AutoRedraw != 0;
    // The grid is drawn straight away if AutoRedraw is off or no integration will follow.
    // Otherwise drawing waits, because the integration may replace these very lines. Once surface
    // elements were found, the refresh further down takes care of it.
    if ((!autoRedraw || !autoIntersect || !RegionOverlapsModel) && surfaces == 0) {
      RefreshAfterEdit();
      DrawLines(CreatedLines);
      DrawNodes(GridNodes);
    }
    if (autoIntersect && RegionOverlapsModel && SelectLinesToIntegrate(lineCountBefore)) {
      // The list is empty on purpose: the lines come from the selection just made.
      const bool changed = IntegrateLines({}, true, false, false, true, !autoRedraw);
      db->Lines().SelectAll(false);
      // The drawing was held back for the integration; as that changed nothing, the grid still has
      // to be shown.
      if (!changed && autoRedraw && surfaces == 0) {
        RefreshAfterEdit();
        DrawLines(CreatedLines);
        DrawNodes(GridNodes);
      }
    }
    if (surfaces > 0) RefreshAfterEdit();
    d->MarkModelChanged();
    d->AppendUndoStepName(CountText());
  }
  // From here on the corner nodes belong to the model and no longer count as temporary, and the
  // next click gives the first corner of a new region.
  TempNodeCount = 0;
  SetPointCount(0);
  CheckState = 0;
}

// ---- TGraf3Taszk -------------------------------------------------------------

TGraf3Taszk::TGraf3Taszk(int32_t level, uint8_t pattern)
    : TGrafFeloTaszk(level, pattern == spTriQuads ? spTriQuads : spTriTriangles, 3, kTextTriangleStep) {
  // A triangle has one division count, and N2 simply follows N1.
  if (ProgramSettings) N1 = N2 = StoredDivisionCount(ProgramSettings->GetDivisionN());
  SetAuxCursor(std::make_unique<TGraf3Cursor>(this, ViewInfo()));
}

void TGraf3Taszk::Start() { StartWithCounts(); }

// The modal dialog lets other events run, so the tool may have ended by the time it closes. The
// manager and the serial are therefore copied to locals beforehand, and no member is written until
// the manager confirms that this task still lives. The serial goes with the pointer because a
// later task could stand at the same address. The dialog's values are read before it is freed.
void TGraf3Taszk::AskCounts() {
  const TTaskManager* manager = Manager;
  const uint64_t serial = TTaskManager::SerialOf(this);
  TfrmpN* dialog = NewForm<TfrmpN>(nullptr);
  dialog->SetCaption(ProgramText(kTextTriangleCaption));
  dialog->ShowPicture(Pattern == spTriTriangles ? TfrmpN::kPictureTriangles : TfrmpN::kPictureQuads);
  dialog->ShowModal();
  const int32_t n = dialog->Count();
  const bool recognise = dialog->Recognise();
  dialog->Free();
  if (manager && !manager->IsLive(this, serial)) return;
  N1 = N2 = n;
  RecogniseSurfaces = recognise;
}

// Takes the cursor's world point as the corner to come, so the preview and the click judge the
// same shape. It changes no member, and answers a default result when the cursor is in no view.
TShapeCheck TGraf3Taszk::CheckShape() {
  TVector3 given[4], s;
  const int32_t n = GivenCorners(given);
  if (!CursorPoint(s)) return {};
  return CheckTriangleShape(given, n, s, Tolerance());
}

// The joined texts form one format pattern that receives the angle and then the limit, so together
// they must hold two placeholders in that order. The corner picks its text by number: corner 2
// gives 1073 + 2 - 1 = 1074. The clamp keeps the number within the three corner texts.
std::string TGraf3Taszk::QuestionText(const TShapeCheck& c) const {
  const std::string pattern = ProgramText(kTextTriSharp) + ProgramText(kTextTriCorner1 + std::clamp(c.Corner, 1, 3) - 1) +
                              "\r\n" + ProgramText(kTextTriAngle) + "\r\n" + ProgramText(kTextGoOn);
  return Format(pattern, c.Angle, c.Limit);
}

std::string TGraf3Taszk::CountText() const { return Format("/ %d", N1); }

void TGraf3Taszk::GetStatusText(std::string& text) {
  if (CheckState == srCollinear) text = "!" + ProgramText(kTextCollinear);
  else if (CheckState == srSharp) text = "!" + ProgramText(kTextTriSharpStatus);
  else text = ProgramText(PointCount == 1 ? kTextTriSecond : PointCount == 2 ? kTextTriThird : kTextTriFirst);
}

// The coordinates are copied out before the grid adds nodes to the table. The lambda may capture
// the locals by reference because MakeRegionWith calls it before returning.
void TGraf3Taszk::MakeRegion() {
  TKorvDataBase* db = Database();
  const std::vector<int32_t> corners = {GetPoint(1), GetPoint(2), GetPoint(3)};
  const TVector3 a = db->Nodes().Coord(corners[0]), b = db->Nodes().Coord(corners[1]),
                 c = db->Nodes().Coord(corners[2]);
  MakeRegionWith(corners, [&] {
    if (Pattern == spTriTriangles) MakeTriangles(a, b, c);
    else MakeQuads(a, b, c);
  });
}

void TGraf3Taszk::MakeTriangles(const TVector3& a, const TVector3& b, const TVector3& c) {
  TGridProgress bar(Database());
  const int32_t n = N1;
  BuildGrid(TriangleGridPoints(a, b, c, n), [n](int32_t k) { return IsTriangleGridCorner(n, k); });
  // With no nodes the line list must be empty too, since MakeLines would index into GridNodes.
  MakeLines(GridNodes.empty() ? std::vector<TGridLine>{} : TriangleGridLines(n, true));
}

// Uses the same grid points as the triangle pattern; only the flag given to TriangleGridLines
// differs.
void TGraf3Taszk::MakeQuads(const TVector3& a, const TVector3& b, const TVector3& c) {
  TGridProgress bar(Database());
  const int32_t n = N1;
  BuildGrid(TriangleGridPoints(a, b, c, n), [n](int32_t k) { return IsTriangleGridCorner(n, k); });
  MakeLines(GridNodes.empty() ? std::vector<TGridLine>{} : TriangleGridLines(n, false));
}

// ---- TGraf4Taszk -------------------------------------------------------------

TGraf4Taszk::TGraf4Taszk(int32_t level, uint8_t pattern)
    : TGrafFeloTaszk(level, pattern == spQuadTriangles ? spQuadTriangles : spQuadQuads, 4, kTextQuadStep) {
  if (ProgramSettings) {
    N1 = StoredDivisionCount(ProgramSettings->GetDivisionN1());
    N2 = StoredDivisionCount(ProgramSettings->GetDivisionN2());
  }
  SetAuxCursor(std::make_unique<TGraf4Cursor>(this, ViewInfo()));
}

void TGraf4Taszk::Start() { StartWithCounts(); }

void TGraf4Taszk::AskCounts() {
  const TTaskManager* manager = Manager;
  const uint64_t serial = TTaskManager::SerialOf(this);
  TfrmpN1N2* dialog = NewForm<TfrmpN1N2>(nullptr);
  dialog->SetCaption(ProgramText(kTextQuadCaption));
  const bool quadCells = Pattern == spQuadQuads;
  dialog->SetPicture(quadCells ? 0 : 1);
  dialog->SetPattern(quadCells);
  dialog->ShowModal();
  const int32_t n1 = dialog->Count1(), n2 = dialog->Count2();
  const bool recognise = dialog->Recognise();
  dialog->Free();
  // As in the triangle tool, the task may have ended while the dialog was open, so members are
  // written only after this check.
  if (manager && !manager->IsLive(this, serial)) return;
  N1 = n1;
  N2 = n2;
  RecogniseSurfaces = recognise;
}

// Unlike the triangle's check this one stores part of its result: the order of the corners,
// whether they are coplanar, and the diagonal flag. When the cursor is in no view they keep their
// previous values.
TShapeCheck TGraf4Taszk::CheckShape() {
  TVector3 given[4], s;
  const int32_t n = GivenCorners(given);
  if (!CursorPoint(s)) return {};
  const TShapeCheck r = CheckQuadShape(given, n, s, Tolerance(), Pattern);
  CornerOrder = r.Order;
  Coplanar = r.Coplanar;
  DiagonalFlag = r.DiagonalFlag;
  return r;
}

// A blunt angle names the kind of cell for both patterns, a sharp one only for triangles. Corner 3
// takes text 1086 + 2 = 1088 when sharp and 1092 + 2 = 1094 when blunt. As with the triangle, the
// angle and then the limit fill the finished pattern.
std::string TGraf4Taszk::QuestionText(const TShapeCheck& c) const {
  const int32_t corner = std::clamp(c.Corner, 1, 4) - 1;
  std::string pattern = ProgramText(kTextQuadOpening) + "|";
  if (c.Result == srSharp) {
    pattern += ProgramText(kTextQuadSharpCorner1 + corner);
    if (Pattern == spQuadTriangles) pattern += ProgramText(kTextQuadTriangleCells);
  } else {
    pattern += ProgramText(kTextQuadBluntCorner1 + corner) + " " +
               ProgramText(Pattern == spQuadTriangles ? kTextQuadTriangleCells : kTextQuadQuadCells);
  }
  pattern += "\r\n" + ProgramText(kTextQuadAngle) + "\r\n" + ProgramText(kTextGoOn);
  return Format(pattern, c.Angle, c.Limit);
}

std::string TGraf4Taszk::CountText() const { return Format("/ (%d x %d)", N1, N2); }

void TGraf4Taszk::GetStatusText(std::string& text) {
  switch (CheckState) {
    case srCollinear: text = "!" + ProgramText(kTextCollinear); return;
    case srSharp: text = "!" + ProgramText(kTextQuadSharpStatus); return;
    case srBlunt: text = "!" + ProgramText(kTextQuadBluntStatus); return;
    case srNotConvex: text = "!" + ProgramText(kTextNotConvex); return;
    default: break;
  }
  const int32_t texts[4] = {kTextQuadFirst, kTextQuadSecond, kTextQuadThird, kTextQuadFourth};
  text = ProgramText(texts[std::clamp(PointCount, 0, 3)]);
}

// Compares the diagonal between corners 0 and 2 with the one between 1 and 3, in the order round
// the region rather than the order of the clicks. Equal lengths, as in a square, count as the
// first being longer.
bool TGraf4Taszk::FirstDiagonalLonger(const TVector3 c[4]) const {
  return PointDistance(c[2], c[0]) >= PointDistance(c[3], c[1]);
}

// Checks the shape once more with the four nodes themselves, because the last node may have been
// snapped to a place other than the cursor point that was checked before the click.
void TGraf4Taszk::MakeRegion() {
  TKorvDataBase* db = Database();
  // The order of the last check decides how the clicks go round.
  const TShapeCheck r = CheckQuadShape(
      std::array<TVector3, 3>{db->Nodes().Coord(GetPoint(1)), db->Nodes().Coord(GetPoint(2)),
                              db->Nodes().Coord(GetPoint(3))}.data(),
      3, db->Nodes().Coord(GetPoint(4)), Tolerance(), Pattern);
  // A shape that is not convex keeps the order of the clicks.
  CornerOrder = r.Result == srNotConvex ? 0 : r.Order;
  const int32_t clicks[4] = {GetPoint(1), GetPoint(2), GetPoint(3), GetPoint(4)};
  // Each row lists the clicks in the order round the region. Clicks at (0,0), (1,0), (0,1) and
  // (1,1) would cross themselves; row 1 swaps the last two and gives (0,0), (1,0), (1,1), (0,1).
  static constexpr int32_t kSeq[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 3, 1, 2}};
  for (int32_t k = 0; k < 4; ++k) Corners[k] = clicks[kSeq[CornerOrder][k]];
  TVector3 c[4];
  for (int32_t k = 0; k < 4; ++k) c[k] = db->Nodes().Coord(Corners[k]);
  MakeRegionWith(std::vector<int32_t>(Corners, Corners + 4), [&] {
    if (Pattern == spQuadTriangles) MakeTriangles(c);
    else MakeQuads(c);
  });
}

void TGraf4Taszk::MakeTriangles(const TVector3 c[4]) {
  TGridProgress bar(Database());
  const int32_t n1 = N1, n2 = N2;
  BuildGrid(QuadGridPoints(c, n1, n2), [n1, n2](int32_t k) { return IsQuadGridCorner(n1, n2, k); });
  MakeLines(GridNodes.empty() ? std::vector<TGridLine>{} : QuadGridLines(n1, n2, true, FirstDiagonalLonger(c)));
}

void TGraf4Taszk::MakeQuads(const TVector3 c[4]) {
  TGridProgress bar(Database());
  const int32_t n1 = N1, n2 = N2;
  BuildGrid(QuadGridPoints(c, n1, n2), [n1, n2](int32_t k) { return IsQuadGridCorner(n1, n2, k); });
  MakeLines(GridNodes.empty() ? std::vector<TGridLine>{} : QuadGridLines(n1, n2, false, false));
}

// Asks the manager first, so no tool is constructed when none can start. A pattern outside the
// four known ones answers false.
bool StartSubdivisionTool(uint8_t pattern) {
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  if (pattern == spTriTriangles || pattern == spTriQuads)
    return TaskManager->StartTask(std::make_unique<TGraf3Taszk>(kLevelTool, pattern));
  if (pattern == spQuadTriangles || pattern == spQuadQuads)
    return TaskManager->StartTask(std::make_unique<TGraf4Taszk>(kLevelTool, pattern));
  return false;
}

// ---- The preview cursors -------------------------------------------------------

namespace {

// Kept as fractions so that grid points are rounded only when they are drawn and the errors do not
// add up.
struct TPixel {
  double x = 0, y = 0;
};

TPixel Plus(const TPixel& a, const TPixel& b) { return {a.x + b.x, a.y + b.y}; }
TPixel Times(const TPixel& a, double t) { return {a.x * t, a.y * t}; }

void Segment(TCanvas& c, const TPixel& a, const TPixel& b) {
  c.MoveTo(int32_t(std::lround(a.x)), int32_t(std::lround(a.y)));
  c.LineTo(int32_t(std::lround(b.x)), int32_t(std::lround(b.y)));
}

// Corner 0 lies at u = 0, v = 0, corner 1 at u = 1, v = 0, corner 2 at 1, 1 and corner 3 at 0, 1;
// u = v = 0.5 gives the mean of the four. The corners must go round the region, or the grid folds
// over itself.
TPixel Bilinear(const TPixel p[4], double u, double v) {
  return Plus(Plus(Times(p[0], (1 - u) * (1 - v)), Times(p[1], u * (1 - v))),
              Plus(Times(p[2], u * v), Times(p[3], (1 - u) * v)));
}

}  // namespace

TGraf3Cursor::TGraf3Cursor(TGrafFeloTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {
  Buffered = true;
}

bool TGraf3Cursor::CursorPoint3D(TVector3& p) const { return owner_ && owner_->CursorWorldPoint(p); }

// All or nothing: false when fewer than count corners are given or one of them has no pixel in
// this view. pts may then be partly filled and must not be used.
bool TGraf3Cursor::CornerPixels(TPoint* pts, int32_t count) {
  TVector3 given[4];
  if (!owner_ || owner_->GivenCorners(given) < count) return false;
  for (int32_t k = 0; k < count; ++k)
    if (!PointToPixel(given[k], pts[k].x, pts[k].y)) return false;
  return true;
}

// Must cover all that Draw paints. The preview stays between the cursor and the given corners, so
// the box round these points is enough. Right and bottom are exclusive, hence + 2 for the square's
// last pixel at + 1, and another 2 pixels on each side leave room for the thick pen. With the
// cursor at x 100 and a corner at 40 the box runs from 37 to 104 before clipping.
void TGraf3Cursor::GetBoundsRect(TRect& r) {
  const int32_t given = owner_ ? std::min(owner_->PointCount, owner_->CornerCount) : 0;
  if (given == 0) {
    TGrafCspCursor::GetBoundsRect(r);
    return;
  }
  r = TRect{};
  TRect client;
  if (!Shown || !HasView() || !GetClientRect(client)) return;
  TPoint corners[4];
  const int32_t known = CornerPixels(corners, given) ? given : 0;
  int32_t l = X - 1, t = Y - 1, rt = X + 2, b = Y + 2;
  for (int32_t k = 0; k < known; ++k) {
    l = std::min(l, corners[k].x - 1);
    t = std::min(t, corners[k].y - 1);
    rt = std::max(rt, corners[k].x + 2);
    b = std::max(b, corners[k].y + 2);
  }
  // A corner without a pixel leaves the extent unknown, so the whole client area is taken.
  if (known < given) {
    r = client;
    return;
  }
  r = TRect{std::max(l - 2, client.Left), std::max(t - 2, client.Top), std::min(rt + 2, client.Right),
            std::min(b + 2, client.Bottom)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

// With no corner given it draws the square, with one a rubber line, and with two the outline or
// the whole grid. The grid is divided evenly in pixels, so in a perspective view it can differ
// from the nodes made later.
void TGraf3Cursor::Draw() {
  const int32_t given = owner_ ? std::min(owner_->PointCount, owner_->CornerCount) : 0;
  if (given == 0) {
    TGrafCspCursor::Draw();
    return;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  TPoint corners[4];
  if (!c || !CornerPixels(corners, std::min(given, 2))) return;
  TVector3 s;
  valid_ = CursorPoint3D(s);
  SetRubberPen(*c, valid_);
  if (given == 1) {
    c->MoveTo(X, Y);
    c->LineTo(corners[0].x, corners[0].y);
    ResetRubberPen(*c);
    return;
  }
  const TShapeCheck r = owner_->CheckShape();
  lastCheck_ = r.Result;
  // The check runs at every paint, but the hint is renewed only when the result changes, not with
  // each mouse move.
  if (r.Result != owner_->CheckState) {
    owner_->CheckState = r.Result;
    owner_->NotifyHint();
  }
  if (r.Result == srCollinear) SetRubberPen(*c, false);
  if (r.Result == srSharp) {
    c->Pen.Width = 1;
    c->Pen.Style = DrawPenStyle(kLoosePenEntry);
  }
  // Without a good shape and a valid point only the closed outline is drawn, with the pen chosen
  // above.
  if (r.Result != srOk || !valid_) {
    const TPoint pts[4] = {{X, Y}, corners[0], corners[1], {X, Y}};
    c->Polyline(pts, 4);
    ResetRubberPen(*c);
    return;
  }
  const TPixel a{double(corners[0].x), double(corners[0].y)}, b{double(corners[1].x), double(corners[1].y)},
      cur{double(X), double(Y)};
  Segment(*c, a, b);
  const int32_t n = std::max(owner_->N1, 1);
  // Each pass draws one line parallel to the side from the cursor to a, one parallel to the side
  // from the cursor to b and, for triangles, one parallel to a-b. With n = 4 and i = 1 the first
  // runs from a quarter of the way from the cursor to b to a quarter of the way from a to b. Pass
  // 0 gives two thick sides; the third is drawn before the loop. The line parallel to a-b would
  // shrink to a point there, hence i > 0.
  for (int32_t i = 0; i < n; ++i) {
    const double x = double(i) / n;
    c->Pen.Width = i == 0 ? 2 : 1;
    Segment(*c, Plus(Times(cur, 1 - x), Times(b, x)), Plus(Times(b, x), Times(a, 1 - x)));
    Segment(*c, Plus(Times(cur, 1 - x), Times(a, x)), Plus(Times(b, 1 - x), Times(a, x)));
    if (owner_->Pattern == spTriTriangles && i > 0)
      Segment(*c, Plus(Times(cur, 1 - x), Times(b, x)), Plus(Times(cur, 1 - x), Times(a, x)));
  }
  ResetRubberPen(*c);
}

void TGraf4Cursor::Draw() {
  const int32_t given = owner_ ? std::min(owner_->PointCount, owner_->CornerCount) : 0;
  // Up to one corner the picture is the same as the triangle's, so the base draws it.
  if (given <= 1) {
    TGraf3Cursor::Draw();
    return;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  TPoint corners[4];
  if (!c || !CornerPixels(corners, std::min(given, 3))) return;
  TVector3 s;
  valid_ = CursorPoint3D(s);
  SetRubberPen(*c, valid_);
  const TShapeCheck r = owner_->CheckShape();
  lastCheck_ = r.Result;
  if (r.Result != owner_->CheckState) {
    owner_->CheckState = r.Result;
    owner_->NotifyHint();
  }
  const TPoint cur{X, Y};
  // Two corners and the cursor make no quadrilateral yet, so only the triangle through them is
  // shown.
  if (given == 2) {
    if (r.Result == srCollinear) SetRubberPen(*c, false);
    const TPoint pts[4] = {cur, corners[0], corners[1], cur};
    c->Polyline(pts, 4);
    ResetRubberPen(*c);
    return;
  }
  if (r.Result == srCollinear || r.Result == srNotConvex) SetRubberPen(*c, false);
  if (r.Result == srSharp || r.Result == srBlunt) {
    c->Pen.Width = 1;
    c->Pen.Style = DrawPenStyle(kLoosePenEntry);
  }
  const TPoint clicks[4] = {corners[0], corners[1], corners[2], cur};
  static constexpr int32_t kSeq[3][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 3, 1, 2}};
  // The order indexes the table, so it is kept in range whatever the check answers. The table
  // matches the one in MakeRegion, and the two must stay alike for the preview to show the region
  // that will be made.
  const int32_t order = std::clamp(r.Order, 0, 2);
  TPoint ordered[4];
  for (int32_t k = 0; k < 4; ++k) ordered[k] = clicks[kSeq[order][k]];
  if (r.Result != srOk || !valid_) {
    const TPoint pts[5] = {ordered[0], ordered[1], ordered[2], ordered[3], ordered[0]};
    c->Polyline(pts, 5);
    ResetRubberPen(*c);
    return;
  }
  TPixel p[4];
  for (int32_t k = 0; k < 4; ++k) p[k] = {double(ordered[k].x), double(ordered[k].y)};
  const int32_t n1 = std::max(owner_->N1, 1), n2 = std::max(owner_->N2, 1);
  // Runs to n1 inclusive: 4 divisions take 5 lines, the first and last of them being thick sides
  // of the region. The next loop does the same across.
  for (int32_t i = 0; i <= n1; ++i) {
    c->Pen.Width = i == 0 || i == n1 ? 2 : 1;
    Segment(*c, Bilinear(p, double(i) / n1, 0), Bilinear(p, double(i) / n1, 1));
  }
  for (int32_t j = 0; j <= n2; ++j) {
    c->Pen.Width = j == 0 || j == n2 ? 2 : 1;
    Segment(*c, Bilinear(p, 0, double(j) / n2), Bilinear(p, 1, double(j) / n2));
  }
  if (owner_->Pattern == spQuadTriangles) {
    c->Pen.Width = 1;
    const auto len = [](const TPixel& a, const TPixel& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // For coplanar corners the diagonals are compared by their length on the screen, otherwise the
    // flag of the shape check decides. If the first is the longer, the cells are cut from (u1, v0)
    // to (u0, v1), the direction of corners 1 and 3, so the cut follows the shorter diagonal.
    const bool firstLonger = r.Coplanar ? len(p[2], p[0]) >= len(p[3], p[1]) : r.DiagonalFlag;
    for (int32_t j = 0; j < n2; ++j)
      for (int32_t i = 0; i < n1; ++i) {
        const double u0 = double(i) / n1, u1 = double(i + 1) / n1, v0 = double(j) / n2, v1 = double(j + 1) / n2;
        if (firstLonger) Segment(*c, Bilinear(p, u1, v0), Bilinear(p, u0, v1));
        else Segment(*c, Bilinear(p, u0, v0), Bilinear(p, u1, v1));
      }
  }
  ResetRubberPen(*c);
}
