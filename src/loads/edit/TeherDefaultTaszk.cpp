/*
 * Maps a click on a model object to the load tool that edits it. EditObject dispatches on the
 * hit's kind to an Edit method, which settles the selection, scans the loads of the current case
 * to choose a tool, and passes that choice to StartLoadTool. The selection is made before the tool
 * starts. The free query functions take the database and case explicitly; the methods of the same
 * name supply the model's database and the active view's case.
 */
#include "loads/edit/TeherDefaultTaszk.h"

#include <cmath>
#include <memory>
#include <set>

#include "foundation/geometry/LineGeom.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/edit/BarValueLoadTaszk.h"
#include "loads/edit/CspTeherTaszk.h"
#include "loads/edit/CspTomegTaszk.h"
#include "loads/edit/FelKoncTaszk.h"
#include "loads/edit/FETeherTaszk.h"
#include "loads/edit/FHomTeherTaszk.h"
#include "loads/edit/FMTeherTaszk.h"
#include "loads/edit/RHatasabraTeherTaszk.h"
#include "loads/edit/RHomTeherTaszk.h"
#include "loads/edit/RKTeherTaszk.h"
#include "loads/edit/RMTeherLoads.h"
#include "loads/edit/RMTeherTaszk.h"
#include "loads/edit/RKTeherLoads.h"
#include "loads/edit/TamaszMozgasTaszk.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kLoadDisplay = 14;
// Hit kinds of identification.
constexpr uint8_t kHitNode = 0, kHitLine = 2, kHitSurface = 4, kHitSupport = 7, kHitReference = 25, kHitLoad = 26,
                  kHitRuler = 28;
// Line kinds whose loads the page edits.
constexpr uint8_t kLineTruss = 0, kLineBeam = 1, kLineRib = 2, kLineEdge = 5;
// Load kinds.
constexpr uint8_t kNodeLoad = 1, kSurfaceEdgeLoad = 17, kSupportDisplacement = 30;
// Edge numbers run from 1 to 4 and are added to this base, so the flags occupy bytes 109 to 112 of
// the record.
constexpr int kEdgeFlags = 108;

bool IsSeismicCase(uint8_t kind) { return kind == 2 || kind == 3; }

// Several load kinds share one tool, for example 5, 10 and 22 the thermal one. A kind without a
// case here gives None, and EditBarLoad then starts nothing.
TLoadTool BarToolOfKind(int32_t kind) {
  switch (kind) {
    case 3: case 23: return TLoadTool::BarConcentrated;
    case 4: case 24: return TLoadTool::BarDistributed;
    case 5: case 10: case 22: return TLoadTool::BarThermal;
    case 6: case 11: return TLoadTool::BarPrestress;
    case 7: case 12: return TLoadTool::BarLengthChange;
    case 20: return TLoadTool::BarInfluenceLine;
    default: return TLoadTool::None;
  }
}

// A stored bar position as a distance from the line's first node: negative
// values are ratios of the length.
double PositionAsDistance(float a, double length, bool ratio) { return ratio ? std::fabs(double(a)) * length : a; }

}  // namespace

TTeherDefaultTaszk::TTeherDefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  DraggableKinds = TAzonKindSet::Of({26, 28, 39, 40});
  PaletteKinds = TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 30, 31, 40});
  PickKinds = DefaultPickKinds();
  PageIdle = true;
}

TTeherDefaultTaszk::~TTeherDefaultTaszk() = default;

void TTeherDefaultTaszk::Start() {
  TDefaultTaszk::Start();
  // The page shows what it edits: load symbols on in every view.
  if (TModellViewDesktop* d = Desktop())
    for (int32_t i = 1; i <= d->ViewCount(); ++i) {
      TViewPanel* v = d->View(i);
      // Views that already show load symbols are skipped, so only those actually switched are
      // invalidated.
      if (!v || v->GetSwitch(kLoadDisplay) != 0) continue;
      v->SetSwitch(kLoadDisplay, 1);
      v->Invalidate({0});
    }
}

// Falls back to case 1 when there is no active view or its CaseId is not positive, so callers get
// a positive number, though not necessarily one that exists in the model.
int32_t TTeherDefaultTaszk::CurrentLoadCase() const {
  TViewPanel* v = ActiveView();
  return v && v->CaseId > 0 ? v->CaseId : 1;
}

// Returns 0 when the case cannot be read, which IsSeismicCase treats as an ordinary case.
uint8_t TTeherDefaultTaszk::CurrentCaseKind() const {
  TKorvDataBase* db = Database();
  TTeherEsetRec r{};
  if (!db || !db->LoadCases().GetLoadCase(CurrentLoadCase(), r)) return 0;
  return r.Type;
}

void TTeherDefaultTaszk::EditObject(const TAzonositasRec& hit) {
  TDefaultTaszk::EditObject(hit);
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db) return;
  const uint8_t kind = hit.Kind;
  const int32_t index = hit.Index;
  const bool onPage = db->ModelSettings.ActivePage == kLoadsPage;
  const bool seismic = IsSeismicCase(CurrentCaseKind());
  // In a seismic case everything but a node on the loads page stops here, before the busy state is
  // touched.
  if (seismic && !(onPage && kind == kHitNode)) return;
  // The desktop is marked not busy while the tool is started, and the scope guard puts the former
  // state back on every way out, including the early return and the breaks below.
  const bool busy = d->Busy;
  d->SetBusy(false);
  TScopeExit restore{[d, busy] { d->SetBusy(busy); }};
  if (!onPage) return;
  switch (kind) {
    case 0:
      if (index < 1 || index > db->Nodes().Count()) break;
      if (seismic) EditNodeMass(index);
      else EditNodeLoad(index);
      break;
    case 1:
    case 2:
    case 3: {
      if (index < 1 || index > db->Lines().Count()) break;
      const uint8_t lineKind = db->Lines().GetKind(index);
      // Trusses and beams go straight to the bar loads. Ribs and edges are first checked for a
      // surface edge load, and only a rib falls back to the bar loads. Other line kinds open
      // nothing.
      if (lineKind == kLineTruss || lineKind == kLineBeam) EditBarLoad(hit);
      else if (lineKind == kLineRib || lineKind == kLineEdge) EditRibOrEdge(hit, lineKind == kLineRib);
      break;
    }
    case 4:
    case 5:
    case 6:
    case 41:
    case 42: EditSurfaceLoad(hit); break;
    case kHitSupport:
      if (index < 1 || index > db->Supports().Count()) break;
      MakeSelection(kHitSupport, index);
      StartLoadTool(TLoadTool::SupportDisplacement, 0);
      break;
    case kHitReference: EditReference(hit); break;
    case kHitLoad: EditLoad(hit); break;
    case kHitRuler: EditRuler(hit); break;
    case 39:
    case 40: EditDimension(hit); break;
    default: break;
  }
}

// An object that is already selected leaves the whole selection alone, so clicking one of several
// selected nodes opens the tool for all of them. Otherwise the old selection is cleared and this
// object becomes the only one.
void TTeherDefaultTaszk::MakeSelection(uint8_t kind, int32_t index) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  if (!IsUnselected(h)) return;
  ClearSelection();
  // A load becomes the selection whether or not its symbol is drawn now.
  if (kind == kHitLoad) SelectLoad(index, true, false);
  else PickObject(h, true);
}

// --- nodes ---

bool NodeHasMass(const TKorvDataBase& db, int32_t node) {
  // Masses are searched without regard to the load case, unlike the loads in NodeHasLoad.
  const TDBTomegObj& masses = db.Masses();
  TTomegRec m{};
  for (int64_t i = 1; i <= masses.Count(); ++i)
    if (masses.GetMass(i, m) && m.Node == node) return true;
  return false;
}

bool NodeHasLoad(const TKorvDataBase& db, int32_t c, int32_t node) {
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    // Unreadable records and loads of other cases are passed over before the kind is looked at.
    if (!loads.GetLoad(i, r) || r.Case != c) continue;
    if (r.Kind == kNodeLoad && r.Entity == node) return true;
    // For a support displacement, Entity is a support number rather than a node number, so it is
    // range-checked against the supports and resolved to the support's node.
    if (r.Kind == kSupportDisplacement && r.Entity >= 1 && r.Entity <= db.Supports().Count()) {
      // A support displacement moves the node its support stands on.
      TSupportRec s{};
      db.Supports().GetSupport(r.Entity, s);
      if (s.Node == node) return true;
    }
  }
  return false;
}

bool TTeherDefaultTaszk::NodeHasMass(int32_t node) const {
  const TKorvDataBase* db = Database();
  return db && ::NodeHasMass(*db, node);
}

bool TTeherDefaultTaszk::NodeHasLoad(int32_t node) const {
  const TKorvDataBase* db = Database();
  return db && ::NodeHasLoad(*db, CurrentLoadCase(), node);
}

void TTeherDefaultTaszk::EditNodeLoad(int32_t node) {
  MakeSelection(kHitNode, node);
  // The mass tool opens only for a node that has a mass and no load in this case. A node with
  // both, or with neither, gets the node load tool.
  StartLoadTool(NodeHasMass(node) && !NodeHasLoad(node) ? TLoadTool::NodeMass : TLoadTool::NodeLoad, 0);
}

void TTeherDefaultTaszk::EditNodeMass(int32_t node) {
  MakeSelection(kHitNode, node);
  StartLoadTool(TLoadTool::NodeMass, 0);
}

// --- bars ---

int32_t FindBarLoadKind(const TKorvDataBase& db, int32_t c, int32_t line, double x, int32_t& load) {
  // Chooses in two stages: the concentrated or distributed load nearest to x, and if none
  // qualifies, the first kind present in a fixed order of preference. The output is reset first,
  // so load is nonzero only when the first stage decided.
  load = 0;
  if (line < 1 || line > db.Lines().Count()) return 0;
  const double length = db.Loads().BarLength(line);
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  if (x >= 0 && info.StartEnd == 2) x = length - x;
  // Only a load closer than twice the length can win. On a line of zero length none can, as the
  // comparison is strict, and the choice falls to the kinds present.
  double best = 2 * length;
  int32_t chosen = 0;
  // One bit per load kind. The highest kind admitted below is 24, so the mask has room for all of
  // them.
  uint64_t present = 0;
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != c || r.Entity != line) continue;
    const int32_t kind = r.Kind;
    if (!((kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24))) continue;
    present |= uint64_t(1) << kind;
    // Without a position only the presence bits are gathered, and the nearest-load stage is
    // skipped for the whole scan.
    if (x < 0) continue;
    // Updates distance, load number and kind together so they always describe the same load. The
    // strict comparison keeps the earlier load when two are equally near.
    auto consider = [&](double d) {
      if (std::fabs(d) < best) {
        best = std::fabs(d);
        load = int32_t(i);
        chosen = kind;
      }
    };
    if (kind == 3 || kind == 23) {
      const float a = LoadSingle(r, kPointLoadPosition);
      consider(PositionAsDistance(a, length, a < 0) - x);
    } else if (kind == 4 || kind == 24) {
      // A distributed load is measured at its middle and both ends, and the nearest of the three
      // counts. The sign of the middle decides for all three whether they are ratios, so a load
      // from 0 to -0.5 on a length of 10 gives 0, 2.5 and 5, although its start has no minus sign.
      const float a1 = LoadSingle(r, kBarLoadA1), a2 = LoadSingle(r, kBarLoadA2);
      const float middle = (a1 + a2) / 2;
      const bool ratio = middle < 0;
      consider(PositionAsDistance(middle, length, ratio) - x);
      consider(PositionAsDistance(a1, length, ratio) - x);
      consider(PositionAsDistance(a2, length, ratio) - x);
    }
  }
  if (chosen != 0) return chosen;
  // The order of this list is the preference. With kinds 4 and 5 both present, 4 comes first and
  // the distributed load tool is opened.
  for (const int32_t kind : {20, 23, 3, 24, 4, 22, 5, 10, 6, 11, 12, 7, 8})
    if (present >> kind & 1) return kind;
  return 0;
}

int32_t TTeherDefaultTaszk::FindBarLoadKind(int32_t line, double x, int32_t& load) const {
  load = 0;
  const TKorvDataBase* db = Database();
  return db ? ::FindBarLoadKind(*db, CurrentLoadCase(), line, x, load) : 0;
}

// Serves two sorts of hit. A picked load brings its own kind and number and needs no search; a
// picked line has its load looked up, by the click position where one can be had.
void TTeherDefaultTaszk::EditBarLoad(const TAzonositasRec& hit) {
  TKorvDataBase* db = Database();
  if (!db) return;
  int32_t line = 0, kind = 0, given = 0;
  if (hit.Kind == kHitLoad) {
    TTeherRec r{};
    if (!db->Loads().GetLoad(hit.Index, r)) return;
    line = r.Entity;
    kind = r.Kind;
    given = hit.Index;
    if (line < 1 || line > db->Lines().Count()) return;
    MakeSelection(kHitLine, line);
  } else {
    line = hit.Index;
    // Stays -1, meaning no position, unless the click newly selects this line alone. A line
    // already selected keeps its selection and gets its tool by the kinds present.
    double x = -1;
    if (!db->Lines().Flags().HasFlag(line, kFlagsSelected)) {
      ClearSelection();
      TAzonositasRec h = hit;
      PickObject(h, true);
      // The pick may leave more than one line selected, and then no single load near the click is
      // sought.
      if (db->Lines().Flags().SelectedCount() == 1) {
        TLineInfoRec info{};
        db->Lines().GetLineInfo(line, info);
        const TDBCspObj& nodes = db->Nodes();
        if (info.StartNode >= 1 && info.StartNode <= nodes.Count() && info.EndNode >= 1 &&
            info.EndNode <= nodes.Count()) {
          TVector3 foot;
          const TVector3 a = nodes.Coord(info.StartNode), b = nodes.Coord(info.EndNode);
          // The clicked point is projected onto the straight line between the nodes, and x is the
          // distance of the foot from the start node. If the projection fails, x remains -1.
          if (ProjectPointOnLine(a, b, TVector3(hit.Point), foot)) x = PointDistance(a, foot);
        }
      }
    }
    kind = FindBarLoadKind(line, x, given);
  }
  const TLoadTool tool = BarToolOfKind(kind);
  if (tool == TLoadTool::None) return;
  // Only these two tools take a load to edit; the others are started with 0.
  const bool takesLoad = tool == TLoadTool::BarConcentrated || tool == TLoadTool::BarDistributed;
  StartLoadTool(tool, takesLoad ? given : 0);
}

// --- surfaces, domains and their edges ---

int32_t FindEdgeLoadSurface(const TKorvDataBase& db, int32_t c, int32_t line) {
  if (line < 1) return 0;
  // The surface elements on the line (its surface chain) with the number
  // of the edge it makes; then one pass over the loads of the case.
  const TDBFeluletObj& surfaces = db.Surfaces();
  // Pairs are needed because a flag on a load names an edge of its own surface: edge 2 of one
  // element and edge 4 of its neighbour can be the same line.
  std::set<std::pair<int32_t, int32_t>> edges;  // surface, edge 1..4
  if (line > db.Lines().Count()) return 0;
  for (const int32_t i : db.Lines().GetSurfaceChain().ChainValues(line)) {
    if (i < 1 || i > surfaces.Count()) continue;
    const TSurfaceRec& s = surfaces.Surface(i);
    // A triangle has three edges, so its fourth entry is not compared; any other corner count is
    // read as four.
    const int n = s.CornerCount == 3 ? 3 : 4;
    for (int j = 1; j <= n; ++j)
      if (Val(s.Edges[j - 1]) == line) edges.insert({i, j});
  }
  if (edges.empty()) return 0;
  const TDBTeherObj& loads = db.Loads();
  int32_t found = 0;
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != c || r.Kind != kSurfaceEdgeLoad) continue;
    const int32_t surface = r.Entity;
    // Loads come in storage order, not surface order, so the scan goes on after a match and keeps
    // the smallest number. Matches on surfaces 9, 4 and 7 in turn give 9, then 4, and 7 is
    // skipped.
    if (found != 0 && surface >= found) continue;
    for (int j = 1; j <= 4; ++j)
      if (LoadByte(r, kEdgeFlags + j) == 1 && edges.count({surface, j})) {
        found = surface;
        break;
      }
  }
  return found;
}

int32_t TTeherDefaultTaszk::FindEdgeLoadSurface(int32_t line) const {
  const TKorvDataBase* db = Database();
  return db ? ::FindEdgeLoadSurface(*db, CurrentLoadCase(), line) : 0;
}

// An edge without a surface edge load opens no tool and keeps the selection as it was; a rib is
// passed on to the bar loads.
void TTeherDefaultTaszk::EditRibOrEdge(const TAzonositasRec& hit, bool ribFallsBackToBar) {
  if (FindEdgeLoadSurface(hit.Index) != 0) {
    MakeSelection(kHitLine, hit.Index);
    StartLoadTool(TLoadTool::SurfaceEdge, 0);
  } else if (ribFallsBackToBar) {
    EditBarLoad(hit);
  }
}

// Kind 16 wins as soon as it is met, while 18 is only remembered until the scan ends. The result
// therefore does not depend on the order in which the loads are stored.
int32_t TTeherDefaultTaszk::SurfaceLoadKind(int32_t surface) const {
  const TKorvDataBase* db = Database();
  if (!db) return 0;
  const int32_t c = CurrentLoadCase();
  bool thermal = false;
  TTeherRec r{};
  for (int64_t i = 1; i <= db->Loads().Count(); ++i) {
    if (!db->Loads().GetLoad(i, r) || r.Case != c || r.Entity != surface) continue;
    if (r.Kind == 16) return 16;
    if (r.Kind == 18) thermal = true;
  }
  return thermal ? 18 : 0;
}

// Works like SurfaceLoadKind with the domain kinds 26 and 28. Surface and domain numbers can
// coincide, so it is the load's kind that tells whether Entity means a domain.
int32_t TTeherDefaultTaszk::DomainLoadKind(int32_t domain) const {
  const TKorvDataBase* db = Database();
  if (!db) return 0;
  const int32_t c = CurrentLoadCase();
  bool thermal = false;
  TTeherRec r{};
  for (int64_t i = 1; i <= db->Loads().Count(); ++i) {
    if (!db->Loads().GetLoad(i, r) || r.Case != c || r.Entity != domain) continue;
    if (r.Kind == 26) return 26;
    if (r.Kind == 28) thermal = true;
  }
  return thermal ? 28 : 0;
}

void TTeherDefaultTaszk::EditSurfaceLoad(const TAzonositasRec& hit) {
  const int32_t index = hit.Index;
  if (index <= 0) return;
  // Kinds 4 and 41 are treated as surface elements; the others EditObject sends here, 5, 6 and 42,
  // as domains.
  const bool surface = hit.Kind == 4 || hit.Kind == 41;
  // The selection changes even when no load is found afterwards and no tool opens.
  if (IsUnselected(hit)) {
    ClearSelection();
    TAzonositasRec h = hit;
    PickObject(h, true);
  }
  const int32_t kind = surface ? SurfaceLoadKind(index) : DomainLoadKind(index);
  if (kind == 16 || kind == 26) StartLoadTool(TLoadTool::SurfaceDistributed, 0);
  else if (kind == 18 || kind == 28) StartLoadTool(TLoadTool::SurfaceThermal, 0);
}

// --- a picked load ---

void TTeherDefaultTaszk::EditLoad(const TAzonositasRec& hit) {
  // The selection depends on the load's kind: node and bar loads lead to the node or line that
  // carries them, while the concentrated surface and domain line loads are selected themselves.
  // Kinds not listed do nothing.
  TKorvDataBase* db = Database();
  TTeherRec r{};
  if (!db || !db->Loads().GetLoad(hit.Index, r)) return;
  switch (r.Kind) {
    case 1:
      if (r.Entity >= 1 && r.Entity <= db->Nodes().Count()) EditNodeLoad(r.Entity);
      break;
    case 3:
    case 23: EditBarLoad(hit); break;
    case 31:
    case 33:
      MakeSelection(kHitLoad, hit.Index);
      StartLoadTool(TLoadTool::ConcentratedSurface, 0);
      break;
    case 32:
    case 34:
    case 35:
      MakeSelection(kHitLoad, hit.Index);
      StartLoadTool(TLoadTool::DomainLine, 0);
      break;
    default: break;
  }
}

// --- the tools ---

void TTeherDefaultTaszk::StartLoadTool(TLoadTool tool, int32_t givenLoad) {
  // The switch only creates the task; it starts at the end, when ownership passes to Manager.
  // Without a Manager the new task is destroyed on return. DomainLine and None return early, since
  // they create no task here.
  std::unique_ptr<TTaskObj> t;
  switch (tool) {
    case TLoadTool::NodeLoad: t = std::make_unique<TCspTeherTaszk>(kLevelTool); break;
    case TLoadTool::NodeMass: t = std::make_unique<TCspTomegTaszk>(kLevelTool); break;
    // The load number reaches only the two tools for concentrated and distributed bar loads; the
    // other cases ignore givenLoad.
    case TLoadTool::BarConcentrated: t = std::make_unique<TRKTeherTaszk>(kLevelTool, givenLoad); break;
    case TLoadTool::BarDistributed: t = std::make_unique<TRMTeherTaszk>(kLevelTool, givenLoad); break;
    case TLoadTool::BarThermal: t = std::make_unique<TRHomTeherTaszk>(kLevelTool); break;
    case TLoadTool::BarPrestress: t = std::make_unique<TRFeszTeherTaszk>(kLevelTool); break;
    case TLoadTool::BarLengthChange: t = std::make_unique<TRHosszvaltTeherTaszk>(kLevelTool); break;
    case TLoadTool::BarInfluenceLine: t = std::make_unique<TRHatasabraTeherTaszk>(kLevelTool); break;
    case TLoadTool::SurfaceDistributed: t = std::make_unique<TFMTeherTaszk>(kLevelTool); break;
    case TLoadTool::SurfaceThermal: t = std::make_unique<TFHomTeherTaszk>(kLevelTool); break;
    case TLoadTool::SurfaceEdge: t = std::make_unique<TFETeherTaszk>(kLevelTool); break;
    case TLoadTool::SupportDisplacement: t = std::make_unique<TTamaszMozgasTaszk>(kLevelTool); break;
    case TLoadTool::ConcentratedSurface: t = std::make_unique<TFelKoncTaszk>(kLevelTool); break;
    // The line load tool on domains starts as the main window's action.
    case TLoadTool::DomainLine: ExecuteMainAction("acVonRegio"); return;
    case TLoadTool::None: return;
  }
  if (t && Manager) Manager->StartTask(std::move(t));
}
