/*
 * Runs the result pages while no other command is active: it enters a page, answers clicks with
 * result values and clears the result display when the task ends. Entering settles stale results
 * first, then asks the page whether it has results, and either moves the views to the page or
 * clears them. A click goes through EditObject to the page's PickResult, where the view's
 * component number selects the results to prepare and the hit kind decides what ShowAtPoint
 * receives. The concrete and steel pages build on the static pick. Windows and toolbars are
 * reached through hooks that may be unset.
 */
#include "display/ResultPageTasks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>

#include "display/ResultPageTaskHooks.h"
#include "display/SmoothingWalk.h"
#include "files/ModelCommands.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

// The first work page of the results (static results); the five result
// pages follow it in page-kind order.
constexpr int32_t kFirstResultWorkPage = 3;
// Answers of the save question: go on (saved), not saved.
constexpr int32_t kGoOn = 6, kNotSaved = 7;

// Hit kinds.
constexpr uint8_t kHitNode = 0, kHitMidpoint = 1, kHitLine = 2, kHitLine3 = 3, kHitSurface = 4,
                  kHitNodalSupport = 7, kHitLineSupport = 8, kHitRuler = 28, kHitDimension = 39,
                  kHitDimension2 = 40;
// Support kinds: below 5 nodal, 5 and 6 line supports.
constexpr uint8_t kFirstLineSupportKind = 5, kLastLineSupportKind = 6;

bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

// Rulers and dimension lines. Kept out of line: inlined next to the
// palette's wider set, GCC mistakes one set for the other.
[[gnu::noinline]] TAzonKindSet DraggedOnResultPages() {
  return TAzonKindSet::Of({kHitRuler, kHitDimension, kHitDimension2});
}

// Builds a hit as if the object itself had been clicked, so a pick can show something other than
// what the mouse found. Hole carries the section or the position along a line, and 0 where neither
// applies.
TAzonositasRec KindHit(uint8_t kind, int32_t index, int32_t point) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Hole = point;
  return h;
}

double Distance(const TVector3& a, const TVector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TVector3 NodeAt(TKorvDataBase& db, int32_t node) {
  TCoordRec p{};
  db.Nodes().GetCoord(node, p);
  return p;
}

// The 1-based position (1 first end, 2 middle, 3 second end) nearest to p
// along a line; two positions only (1 first end, 2 second end) when ends only.
int32_t NearestLinePoint(TKorvDataBase& db, int32_t line, const TVector3& p, bool endsOnly) {
  const TLineNodeRec ln = db.Lines().Line(line);
  const TVector3 a = NodeAt(db, ln.N1), b = NodeAt(db, ln.N2);
  const TVector3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  const double da = Distance(p, a), db2 = Distance(p, b), dm = Distance(p, m);
  if (endsOnly) return db2 < da ? 2 : 1;
  // Ties go to the first end before the middle, and to the middle before the second end. On a line
  // from x = 0 to 10, a click at 4 has distances 4, 6 and 1 and gives 2; at 2.5 the first end ties
  // with the middle and gives 1; at 7.5 the middle ties with the second end and gives 2.
  if (dm < da && dm <= db2) return 2;
  return db2 < da ? 3 : 1;
}

// One nonzero value among the three is enough. Kinds other than beam and rib are turned away
// first, since the values are read from the Beam or Rib part of the attributes.
bool LineHasBed(TKorvDataBase& db, int32_t line) {
  const uint8_t kind = db.Lines().GetKind(line);
  if (kind != lkBeam && kind != lkRib) return false;
  const TLineAttrRec a = db.Lines().Attr(line);
  // Read by value: the attribute record is packed.
  for (int k = 0; k < 3; ++k)
    if ((kind == lkBeam ? Val(a.Beam.Bed[k]) : Val(a.Rib.Bed[k])) != 0) return true;
  return false;
}

bool SurfaceHasBed(TKorvDataBase& db, int32_t surface) {
  const TSurfaceRec s = db.Surfaces().Surface(surface);
  return s.Foundation[0] != 0 || s.Foundation[1] != 0 || s.Foundation[2] != 0;
}

// An index out of range gives 0, the same as an element without a kind, so a caller tests against
// 0 and needs no range check of its own.
uint8_t SurfaceKindOf(TKorvDataBase& db, int32_t surface) {
  if (surface < 1 || surface > db.Surfaces().Count()) return 0;
  return db.Surfaces().Surface(surface).Kind;
}

bool ValidLine(TKorvDataBase& db, int32_t line) { return line >= 1 && line <= db.Lines().Count(); }

// The smoothed families of a surface force or stress component: membrane
// forces (1), moments (2), shear forces (3); the design forces and the
// stresses combine membrane forces and moments.
std::vector<int32_t> SmoothingFamilies(int32_t c) {
  if (In(c, 18, 20) || In(c, 27, 29)) return {1};
  if (In(c, 21, 23) || In(c, 30, 32)) return {2};
  if (In(c, 24, 26)) return {3};
  // Components 33 to 36 and 87 to 113 match no range above and need both families; 22, for
  // example, has already returned family 2 alone.
  return {1, 2};
}

TSimitObj* StaticSmoothing(TKorvDataBase& db, uint8_t analysisKind) { return ResultSetSmoothing(db, analysisKind); }

}  // namespace

// One set of hooks serves all pages and is built at the first call. An empty std::function tests
// false, which is why the callers test a hook before calling it.
TResultPageTaskHooks& ResultPageTaskHooks() {
  static TResultPageTaskHooks hooks;
  return hooks;
}

// Page kinds 0 to 4 map to work pages 3 to 7, so steel (4) is work page 7. The function below is
// the inverse, 7 - 3 = 4, and both give -1 outside their range.
int32_t WorkPageOfResultPage(int32_t pageKind) {
  return pageKind >= ptStatic && pageKind <= ptSteel ? kFirstResultWorkPage + pageKind : -1;
}

int32_t ResultPageOfWorkPage(int32_t page) {
  return page >= kFirstResultWorkPage && page <= kFirstResultWorkPage + ptSteel ? page - kFirstResultWorkPage : -1;
}

// ---- the common part ----

TResultPageTaszk::TResultPageTaszk(int32_t level, int32_t pageKind) : TDefaultTaszk(level), PageKind(pageKind) {
  // Nodes, lines, surfaces and loads picked on another page do not stay
  // selected here; rulers and dimension lines may still be dragged.
  PaletteKinds = TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 40});
  DraggableKinds = DraggedOnResultPages();
  PageIdle = true;
  // ShowResultValue is passed the index of the last hit, not a count: three hits give 2. Show
  // keeps empty lists away, which would give -1. Component and result number are read from the
  // view at each call, so later changes of the view are followed.
  ShowAtPoint = [](TViewPanel& view, std::vector<TAzonositasRec>& hits) {
    return view.ShowResultValue(hits.data(), int32_t(hits.size()) - 1, false, 1, 0, view.Component,
                                view.ResultNumber);
  };
}

TResultPageTaszk::~TResultPageTaszk() {
  // The views go back to the plain model; a task ends also while the
  // program closes, so nothing may escape.
  try {
    if (TModellViewDesktop* d = Desktop()) d->ClearResultDisplayAllViews();
  } catch (...) {
  }
}

void TResultPageTaszk::Start() {
  ShowPage();
  TDefaultTaszk::Start();
  StartPage();
}

void TResultPageTaszk::Activate() {
  TDefaultTaszk::Activate();
  if (const auto& sync = ResultPageTaskHooks().SyncResultToolbar) sync();
}

void TResultPageTaszk::ShowPage() {
  if (const auto& show = ResultPageTaskHooks().ShowPage) show(PageKind);
}

// One pending kind is enough. The list names the changes that touch the results of this page; the
// vibration page has a list of its own.
bool TResultPageTaszk::StaleChangesPending() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  for (int k : {ckAllResults, ckLinearResults, ckCombinationResults, ckCriticalList, ckNonlinearResults})
    if (db->PendingChanges.Has(k)) return true;
  return false;
}

bool TResultPageTaszk::PageResultsExist() {
  TKorvDataBase* db = Database();
  return db && (ResultCaseCount(db, 1) > 0 || ResultCaseCount(db, 2) > 0);
}

void TResultPageTaszk::RequestRedraw() {
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  d->UpdateAllViews({vcResults});
  d->InvalidateAllViews({37, 38});
}

void TResultPageTaszk::StartPage() {
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  const TResultPageTaskHooks& h = ResultPageTaskHooks();
  // Stays true when nothing is stale, so a page with current results opens without a question.
  bool mayShow = true;
  if (db && StaleChangesPending() && db->ResultSetTotal() > 0 && db->ResultFile()) {
    bool changed = false;
    // The question comes up only when the purge returns true; otherwise the page goes on without
    // asking.
    if (db->PurgeStaleResults(*db->ResultFile(), false, true, changed)) {
      // The question is whether to save first: saved or not, the page goes
      // on; only a cancel (or a failed save) keeps the results hidden.
      const int32_t answer = h.AskSaveChanges ? h.AskSaveChanges() : AskSaveChanges(false, 0);
      // Any answer but 6 or 7 sends the page down the same path as a page without results.
      mayShow = answer == kGoOn || answer == kNotSaved;
    }
  }
  if (h.SetResultPageKind) h.SetResultPageKind(PageKind);
  auto refill = [&](bool refresh) {
    if (h.FillComponentAndDisplayCombos) h.FillComponentAndDisplayCombos(PageKind, refresh);
  };
  // After a cancel PageResultsExist is not called at all. That matters on the steel page, where
  // the call also refreshes BarCount.
  if (mayShow && PageResultsExist()) {
    ResultsShown = true;
    if (h.EnablePageControls) h.EnablePageControls(PageKind, true);
    if (h.RefillCaseCombo) h.RefillCaseCombo(PageKind);
    // The combos are filled twice. This first fill leaves the views alone; the second one comes
    // after the views have entered the page, so it can follow what they show now and refresh them.
    refill(false);
    BeforeEnterViews();
    EnterViews();
    refill(true);
  } else {
    // From here on EditObject answers only rulers and dimension lines. The controls are switched
    // off after the combo fills, the reverse of the branch above, so the emptying of the scale
    // edit comes last.
    ResultsShown = false;
    if (d) d->ClearResultDisplayAllViews();
    if (h.RefillCaseCombo) h.RefillCaseCombo(PageKind);
    refill(false);
    if (h.EnablePageControls) h.EnablePageControls(PageKind, false);
  }
  RequestRedraw();
}

void TResultPageTaszk::EditObject(const TAzonositasRec& hit) {
  // Guide and dimension lines are edited on every result page, results or not.
  const uint8_t kind = hit.Kind;
  if (kind == kHitRuler) {
    EditRuler(hit);
    return;
  }
  if (kind == kHitDimension || kind == kHitDimension2) {
    EditDimension(hit);
    return;
  }
  // PickStatic, ShowBeamResults and the mode shape picks dereference Database() without a test and
  // rely on this check.
  if (!ResultsShown || !Database() || !ActiveView()) return;
  PickResult(hit);
}

void TResultPageTaszk::EnterViews() {
  // Every view enters the page, also when one of them fails to: the first
  // error goes on once all had their turn.
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  std::exception_ptr failed;
  for (int32_t i = 1; i <= d->ViewCount(); ++i) {
    TViewPanel* v = d->View(i);
    if (!v) continue;
    try {
      v->SelectResultPage(PageKind);
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

// The result tells a walk over several hits whether to go on; false ends it. Nothing to show, or
// no ShowAtPoint, counts as true so that the walk continues. The list is taken by value, so
// ShowAtPoint may change it without touching the caller's.
bool TResultPageTaszk::Show(TViewPanel& view, std::vector<TAzonositasRec> hits) {
  if (hits.empty() || !ShowAtPoint) return true;
  return ShowAtPoint(view, hits);
}

bool TResultPageTaszk::ShowOne(TViewPanel& view, const TAzonositasRec& hit) { return Show(view, {hit}); }

void TResultPageTaszk::PrepareAllViews(int32_t bit) {
  if (TModellViewDesktop* d = Desktop()) d->NotifyAllViews({bit});
}

// ---- static results ----

void TStatEredDefaultTaszk::StartPage() {
  TResultPageTaszk::StartPage();
}

void TStatEredDefaultTaszk::PickResult(const TAzonositasRec& hit) {
  TViewPanel* view = ActiveView();
  if (view) PickStatic(*view, view->Component, hit);
}

// The range that holds c selects the branch, and the hit kind then decides what is shown; a hit
// that does not suit the component is ignored. Apart from 169 and 170, a branch has the views
// prepare its results before it shows anything.
void TStatEredDefaultTaszk::PickStatic(TViewPanel& view, int32_t c, const TAzonositasRec& picked) {
  TKorvDataBase& db = *Database();
  TAzonositasRec hit = picked;
  const uint8_t kind = hit.Kind;
  const int32_t index = hit.Index;
  const bool node = kind == kHitNode, midpoint = kind == kHitMidpoint;
  const bool line = (kind == kHitLine || kind == kHitLine3) && ValidLine(db, index);
  const bool surface = kind == kHitSurface && index >= 1 && index <= db.Surfaces().Count();
  // A midpoint carries the number of its line in Index, so its line kind can be read too. 255
  // stands for no line and fails the kind comparisons below without a separate test.
  const uint8_t lineKind = line || (midpoint && ValidLine(db, index)) ? db.Lines().GetKind(index) : uint8_t(255);
  const bool beamOrRib = lineKind == lkBeam || lineKind == lkRib;
  const bool surfaceShown = surface && SurfaceKindOf(db, index) != 0;
  // A line midpoint of the bar groups counts as a click on its line.
  auto asLine = [&] {
    // Only Kind changes; Index, Point and FoundKind stay those of the click, so the nearest
    // section is still measured from where the user clicked.
    TAzonositasRec l = hit;
    l.Kind = kHitLine;
    return l;
  };

  if (In(c, 1, 8)) {
    PrepareAllViews(14);
    if (node || midpoint || surfaceShown) ShowOne(view, hit);
    else if (line && beamOrRib) ShowBeamResults(view, hit);
  } else if (In(c, 9, 14) || In(c, 37, 41)) {
    PrepareAllViews(In(c, 9, 14) ? 15 : 17);
    if (midpoint && ValidLine(db, index)) {
      // The recursion goes one level deep, because the copy is a line hit and no longer a
      // midpoint.
      PickStatic(view, c, asLine());
      return;
    }
    if (!line) return;
    if (beamOrRib) ShowBeamResults(view, hit);
    else if (lineKind == lkTruss && (c == 9 || In(c, 37, 39))) ShowOne(view, hit);
  } else if (In(c, 15, 17)) {
    PrepareAllViews(18);
    if (node || midpoint || surfaceShown) {
      ShowOne(view, hit);
    } else if (line && lineKind == lkBeam) {
      // The section of largest magnitude of the case's influence component.
      const int32_t sections = db.GetBeamResultPointCount(index, 1);
      // The component is 1-based and indexes the values as component - 1. The clamp keeps that
      // index within 0 to 5: a component of 0 is read as 1, index 0.
      const int32_t component = std::clamp(db.LoadCases().GetInfluenceComponent(view.CaseId), 1, 6);
      int32_t best = 0;
      // Starting below zero lets the first section win even with magnitude 0, and the strict
      // comparison keeps the first of equals: 0.2, 0.5, 0.5 gives section 2. A NaN never compares
      // greater, so if all are NaN best stays 0 and nothing is shown.
      float bestValue = -1;
      for (int32_t s = 1; s <= sections; ++s) {
        TAzonositasRec q = KindHit(kHitLine, index, s);
        TResultValues8 v{};
        std::string name;
        db.GetDisplacementStatic(q, view.ResultNumber, true, v, name);
        const float m = std::fabs(v.v[component - 1]);
        if (m > bestValue) bestValue = m, best = s;
      }
      if (best > 0) {
        hit.Hole = best;
        ShowOne(view, hit);
      }
    } else if (line && lineKind == lkRib) {
      const TLineNodeRec ln = db.Lines().Line(index);
      const TVector3 p = hit.Point;
      // A rib shows the value of one of its end nodes or of its midpoint rather than of a section.
      // Position 3 is the default case and leads to the second node.
      switch (NearestLinePoint(db, index, p, false)) {
        case 1: ShowOne(view, KindHit(kHitNode, ln.N1, 0)); break;
        case 2: ShowOne(view, KindHit(kHitMidpoint, index, 0)); break;
        default: ShowOne(view, KindHit(kHitNode, ln.N2, 0)); break;
      }
    }
  } else if (In(c, 18, 36) || In(c, 58, 60) || In(c, 122, 129) || In(c, 87, 113)) {
    const bool supports = In(c, 58, 60);
    if (supports) db.ProcessChanges({ckSupports, ckNodeSupports, ckLineSupports});
    // Components 87 to 113 are shown for analysis kinds 1 and 2 only; leaving here spares the
    // views the preparation.
    if (In(c, 87, 113) && view.AnalysisKind != 1 && view.AnalysisKind != 2) return;
    // The tests run in order and 24 is what remains: component 90 fails the first three ranges and
    // so asks for bit 24.
    PrepareAllViews(In(c, 18, 36) ? 16 : supports ? 21 : In(c, 122, 129) ? 25 : 24);
    // Surfaces meeting at a node or midpoint can have different values there, so these hits go
    // through the smoothing groups. Components 122 to 129 are shown on a surface element only, and
    // a click on a node does nothing for them.
    if ((node || midpoint) && !In(c, 122, 129))
      ShowSmoothingGroups(view, hit, supports ? std::vector<int32_t>{1} : SmoothingFamilies(c), supports);
    else if (surfaceShown)
      ShowOne(view, hit);
  } else if (In(c, 42, 49)) {
    db.ProcessChanges({ckSupports, ckNodeSupports});
    PrepareAllViews(19);
    if (kind == kHitNodalSupport) {
      ShowOne(view, hit);
    } else if (node) {
      TDBTamaszObj& s = db.Supports();
      for (int64_t k = 1; k <= s.Count(); ++k) {
        const TSupportRec r = s.Support(k);
        // Several nodal supports may share the node. They are shown one after another until
        // ShowOne returns false. Node is compared only for kinds below 5, the nodal ones.
        if (r.Kind < kFirstLineSupportKind && r.Node == index &&
            !ShowOne(view, KindHit(kHitNodalSupport, int32_t(k), 0)))
          break;
      }
    }
  } else if (In(c, 50, 57)) {
    db.ProcessChanges({ckSupports, ckLineSupports});
    PrepareAllViews(20);
    TDBTamaszObj& s = db.Supports();
    // Gives the first line support on the line, or 0 for none, which cannot be confused with a
    // support because they are numbered from 1.
    auto lineSupportOn = [&](int32_t l) -> int32_t {
      for (int64_t k = 1; k <= s.Count(); ++k) {
        const TSupportRec r = s.Support(k);
        if (r.Kind >= kFirstLineSupportKind && r.Kind <= kLastLineSupportKind && r.Ref == l) return int32_t(k);
      }
      return 0;
    };
    if (node) {
      for (int64_t k = 1; k <= s.Count(); ++k) {
        const TSupportRec r = s.Support(k);
        if (r.Kind < kFirstLineSupportKind || r.Kind > kLastLineSupportKind || !ValidLine(db, r.Ref)) continue;
        const TLineNodeRec ln = db.Lines().Line(r.Ref);
        if (ln.N1 != index && ln.N2 != index) continue;
        // Only the first line support that ends at the node is shown, at position 1 or 3 of its
        // line. With N1 = 4 and N2 = 9, a click on node 9 gives 3.
        ShowOne(view, KindHit(kHitLineSupport, int32_t(k), ln.N1 == index ? 1 : 3));
        break;
      }
    } else if (midpoint && ValidLine(db, index)) {
      // A rib with a bed shows the bed at its middle, and a line without a bed shows the line
      // support it carries, if any. A beam with a bed fits neither branch and shows nothing at its
      // midpoint.
      if (lineKind == lkRib && LineHasBed(db, index)) ShowOne(view, KindHit(kHitLine3, index, 2));
      else if (!LineHasBed(db, index))
        if (const int32_t k = lineSupportOn(index)) ShowOne(view, KindHit(kHitLineSupport, k, 2));
    } else if (line && LineHasBed(db, index)) {
      const TVector3 p = hit.Point;
      hit.Kind = kHitLine3;
      // The meaning of Hole depends on the line kind: for a beam 2 is the second end, as only the
      // ends are offered, while for a rib 2 is the middle and 3 the second end.
      hit.Hole = NearestLinePoint(db, index, p, lineKind == lkBeam);
      ShowOne(view, hit);
    } else if (kind == kHitLineSupport && index >= 1 && index <= s.Count()) {
      // Index numbers the support here, not the line. The line is Ref, and the nearest position is
      // measured along it.
      const TSupportRec r = s.Support(index);
      if (!ValidLine(db, r.Ref)) return;
      const TVector3 p = hit.Point;
      hit.Hole = NearestLinePoint(db, r.Ref, p, false);
      ShowOne(view, hit);
    }
  } else if (In(c, 62, 67) || c == 68) {
    db.ProcessChanges({ckLineElements});
    PrepareAllViews(c == 68 ? 23 : 22);
    // Component 68 is shown on gap elements only, and 62 to 67 on spring elements only.
    if (line && lineKind == (c == 68 ? lkGap : lkSpring)) ShowOne(view, hit);
  } else if (c == 169 || c == 170) {
    // Takes surface rather than surfaceShown, so an element of kind 0 is passed on too. On the
    // concrete page these two components never get here, because its own PickResult takes them
    // first.
    if (surface) ShowOne(view, hit);
  }
}

void TStatEredDefaultTaszk::ShowSmoothingGroups(TViewPanel& view, const TAzonositasRec& hit,
                                                const std::vector<int32_t>& families, bool beds) {
  TKorvDataBase& db = *Database();
  // Every analysis kind except 2 uses the smoothing of set 1.
  TSimitObj* groups = StaticSmoothing(db, view.AnalysisKind == 2 ? 2 : 1);
  if (!groups) return;
  const int32_t place = hit.Kind == kHitNode ? hit.Index : int32_t(db.Nodes().Count()) + hit.Index;
  // Result number 0 is raised to 1. Of a group only the surfaces shown in the view take part, and
  // for supports only those with a bed as well. The first one left represents the group, so
  // front() relies on the walk passing a list that is not empty.
  WalkSmoothingGroups(*groups, place, std::max(view.ResultNumber, 1), families, view.EnvelopeKind != 0,
                      [&](int32_t s) { return view.IsSurfaceShown(s) && (!beds || SurfaceHasBed(db, s)); },
                      [&](const std::vector<int32_t>& shown) { return shown.front(); },
                      [&](std::vector<TAzonositasRec>& list) { return Show(view, list); }, hit);
}

bool TStatEredDefaultTaszk::OpenBarResultDiagram(int32_t line) {
  TKorvDataBase* db = Database();
  const auto& diagram = ResultPageTaskHooks().ShowBarResultDiagram;
  // Without the hook the answer is false, which makes ShowBeamResults fall back to showing a
  // single section.
  if (!db || !ValidLine(*db, line) || !diagram) return false;
  const bool selected = db->Lines().Flags().HasFlag(line, kFlagsSelected);
  // The diagram works on the selection: the line is its selection while it is open.
  if (!selected) SelectLine(line, true, false);
  // Runs also when the diagram throws, so the temporary selection does not outlast the window. A
  // line the user had already selected stays selected.
  TScopeExit undo{[&] {
    if (!selected) SelectLine(line, false, false);
  }};
  diagram(line);
  return true;
}

void TStatEredDefaultTaszk::ShowBeamResults(TViewPanel& view, const TAzonositasRec& hit) {
  const int32_t line = hit.Index;
  // The diagram window comes first. What follows is the fallback for when it could not be opened,
  // and it serves beams only; a rib then shows nothing.
  if (OpenBarResultDiagram(line)) return;
  TKorvDataBase& db = *Database();
  if (!ValidLine(db, line) || db.Lines().GetKind(line) != lkBeam) return;
  // The clicked point's distance from the first end, against each section's.
  const TLineNodeRec ln = db.Lines().Line(line);
  const TVector3 a = NodeAt(db, ln.N1), b = NodeAt(db, ln.N2);
  const double length = Distance(a, b);
  const TVector3 p = hit.Point;
  // Projects the click onto the line. From (0,0,0) to (10,0,0), a click at (4,1,0) gives 40 / 10 =
  // 4. A line of zero length gives 0 instead of a division by zero.
  const double along =
      length > 0 ? ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) + (p.z - a.z) * (b.z - a.z)) / length : 0;
  const uint8_t set = view.AnalysisKind == 2 ? 2 : 1;
  int32_t best = 0;
  double gap = 0;
  for (int32_t s = 1, n = db.GetBeamResultPointCount(line, set); s <= n; ++s) {
    TRudIgeRec section{};
    std::string name;
    db.GetBeamForces(KindHit(kHitLine, line, s), set, 0, 1, 9, section, name);
    // The first section is taken unconditionally, so gap needs no large starting value, and a tie
    // keeps the lower number. Sections at 0, 5 and 10 with along = 4 have gaps 4, 1 and 6 and give
    // section 2.
    if (best == 0 || std::fabs(section.x - along) < gap) best = s, gap = std::fabs(section.x - along);
  }
  if (best > 0) ShowOne(view, KindHit(kHitLine, line, best));
}

// ---- vibration and buckling ----

bool TRezgEredDefaultTaszk::StaleChangesPending() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  // The general list with the vibration results added. The base version is not called, so a kind
  // added there has to be added here as well.
  for (int k : {ckAllResults, ckLinearResults, ckCombinationResults, ckCriticalList, ckVibrationResults,
                ckNonlinearResults})
    if (db->PendingChanges.Has(k)) return true;
  return false;
}

bool TRezgEredDefaultTaszk::PageResultsExist() {
  TKorvDataBase* db = Database();
  return db && (ResultCaseCount(db, 3) > 0 || ResultCaseCount(db, 4) > 0);
}

void TRezgEredDefaultTaszk::RequestRedraw() {
  if (TModellViewDesktop* d = Desktop()) {
    d->UpdateAllViews({26});
    d->InvalidateAllViews({37, 38});
  }
}

namespace {

// A mode shape at a node, a line midpoint or a surface element of a kind.
void PickModeShape(TKorvDataBase& db, const TAzonositasRec& hit, const std::function<bool(const TAzonositasRec&)>& show) {
  const uint8_t kind = hit.Kind;
  if (kind == kHitNode || kind == kHitMidpoint || (kind == kHitSurface && SurfaceKindOf(db, hit.Index) != 0))
    show(hit);
}

}  // namespace

void TRezgEredDefaultTaszk::PickResult(const TAzonositasRec& hit) {
  TViewPanel* view = ActiveView();
  // A view showing a component outside 171 to 178 is left before any view is told to prepare
  // results.
  if (!view || !In(view->Component, 171, 178)) return;
  PrepareAllViews(27);
  PickModeShape(*Database(), hit, [&](const TAzonositasRec& h) { return ShowOne(*view, h); });
}

bool TStabEredDefaultTaszk::PageResultsExist() {
  TKorvDataBase* db = Database();
  const auto& enabled = ResultPageTaskHooks().PageEnabled;
  // A buckling case alone is not enough: the page's tab must be enabled too. An unset hook counts
  // as enabled.
  return db && ResultCaseCount(db, 5) > 0 && (!enabled || enabled(ptBuckling));
}

void TStabEredDefaultTaszk::RequestRedraw() {
  if (TModellViewDesktop* d = Desktop()) {
    d->UpdateAllViews({28});
    d->InvalidateAllViews({37, 38});
  }
}

void TStabEredDefaultTaszk::PickResult(const TAzonositasRec& hit) {
  TViewPanel* view = ActiveView();
  if (!view || !In(view->Component, 69, 76)) return;
  PrepareAllViews(29);
  PickModeShape(*Database(), hit, [&](const TAzonositasRec& h) { return ShowOne(*view, h); });
}

// ---- reinforced concrete design ----

void TVasDefaultTaszk::StartPage() { TStatEredDefaultTaszk::StartPage(); }

void TVasDefaultTaszk::BeforeEnterViews() {
  // Each view's kept case of this page becomes one that reinforcement design permits.
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  const TDBSzabvanyObj& code = d->GetDesignCodeObject();
  for (int32_t i = 1; i <= d->ViewCount(); ++i) {
    TViewPanel* v = d->View(i);
    if (!v) continue;
    // The page record starts with the analysis kind and holds the case kind at byte 3, as the code reads it.
    std::array<uint8_t, sizeof(TPageRecord)> bytes{};
    std::memcpy(bytes.data(), &v->PageRecords[size_t(ptConcrete)], bytes.size());
    // AdjustCaseKind works on a byte copy of the record's full size, and the view's record is
    // overwritten only when the call returns true. StartPage runs this before EnterViews, so the
    // records are settled before the views select the page.
    if (code.AdjustCaseKind(3, bytes.data())) std::memcpy(&v->PageRecords[size_t(ptConcrete)], bytes.data(), bytes.size());
  }
}

void TVasDefaultTaszk::PickResult(const TAzonositasRec& hit) {
  TViewPanel* view = ActiveView();
  if (!view) return;
  const int32_t c = view->Component;
  int32_t bit = -1;
  if (In(c, 81, 86)) bit = 31;
  else if (In(c, 114, 119)) bit = 32;
  else if (In(c, 156, 161)) bit = 33;
  else if (In(c, 169, 170)) bit = 30;
  else if (In(c, 179, 190)) bit = 35;
  // Components outside this page's own ranges are handled exactly as on the static page.
  if (bit < 0) {
    TStatEredDefaultTaszk::PickResult(hit);
    return;
  }
  // Only the active view is told here, whereas the static pick notifies all views through
  // PrepareAllViews.
  view->DispatchChanges({bit});
  TKorvDataBase& db = *Database();
  const uint8_t kind = hit.Kind;
  if (kind == kHitNode || kind == kHitMidpoint) {
    TSimitObj* groups = StaticSmoothing(db, view->AnalysisKind == 2 ? 2 : 1);
    if (!groups) return;
    const bool cracks = bit == 32;
    const auto& crack = ResultPageTaskHooks().HasCrackWidth;
    const int32_t place = kind == kHitNode ? hit.Index : int32_t(db.Nodes().Count()) + hit.Index;
    WalkSmoothingGroups(
        *groups, place, std::max(view->ResultNumber, 1), {1, 2}, view->EnvelopeKind != 0,
        [&](int32_t s) { return view->IsSurfaceShown(s); },
        [&](const std::vector<int32_t>& shown) {
          // Crack widths: the first shown element that has one, else the last.
          if (!cracks) return shown.front();
          // With elements 12, 15 and 18 shown and a crack width only at 15, this gives 15. If the
          // hook is unset no element qualifies and the last one, 18, is taken.
          for (int32_t s : shown)
            if (crack && crack(s, c)) return s;
          return shown.back();
        },
        [&](std::vector<TAzonositasRec>& list) { return Show(*view, list); }, hit);
  } else if (kind == kHitSurface && SurfaceKindOf(db, hit.Index) != 0) {
    ShowOne(*view, hit);
  }
}

// ---- steel design ----

void TAcelDefaultTaszk::StartPage() { TStatEredDefaultTaszk::StartPage(); }

bool TAcelDefaultTaszk::PageResultsExist() {
  TKorvDataBase* db = Database();
  if (!db) return false;
  // Pending line changes are processed before counting, so BarCount reflects the present model.
  // The count is taken on each call, also when the page turns out to have no results.
  db->ProcessChanges({ckLineElements});
  std::array<int32_t, 10> counts{};
  db->Lines().GetKindCounts(counts);
  BarCount = counts[lkTruss] + counts[lkBeam] + counts[lkRib];
  const auto& enabled = ResultPageTaskHooks().PageEnabled;
  // The page needs static results, at least one truss, beam or rib, and an enabled tab; the hook
  // is asked last, once the other two hold.
  return TResultPageTaszk::PageResultsExist() && BarCount > 0 && (!enabled || enabled(ptSteel));
}

void TAcelDefaultTaszk::RequestRedraw() {
  // Marks the steel design as changed in the database, where the general version asks the views to
  // update. The views are only invalidated afterwards.
  if (TKorvDataBase* db = Database()) db->Changed({ckSteelDesign});
  if (TModellViewDesktop* d = Desktop()) d->InvalidateAllViews({36, 37, 38});
}

void TAcelDefaultTaszk::PickResult(const TAzonositasRec& hit) {
  // Components 130 to 155 fall into none of the static branches, so for them the static pick does
  // nothing and only the part below acts.
  TStatEredDefaultTaszk::PickResult(hit);
  TViewPanel* view = ActiveView();
  TKorvDataBase* db = Database();
  if (!view || !db || !In(view->Component, 130, 155)) return;
  const uint8_t kind = hit.Kind;
  // Hit kinds 1 to 3 are the midpoint and the two line kinds, and in each of them Index is a line
  // number.
  if (kind < kHitMidpoint || kind > kHitLine3 || !ValidLine(*db, hit.Index)) return;
  const int32_t line = hit.Index;
  const uint8_t lineKind = db->Lines().GetKind(line);
  if (lineKind != lkTruss && lineKind != lkBeam && lineKind != lkRib) return;
  const int32_t group = db->Lines().Attr(line).SteelParams;
  const TResultPageTaskHooks& h = ResultPageTaskHooks();
  if (group <= 0 || !h.HasSteelDesignResults || !h.HasSteelDesignResults(line)) return;
  PrepareAllViews(36);
  if (h.ShowUtilisationDiagram) h.ShowUtilisationDiagram(group);
}

// Picking one bar selects or deselects its whole design group. False means that the line is no bar
// with a valid group, and it is returned before anything has changed.
bool TAcelDefaultTaszk::LinePicked(int32_t line, bool newState, bool redraw) {
  TKorvDataBase* db = Database();
  if (!db || !ValidLine(*db, line)) return false;
  const uint8_t lineKind = db->Lines().GetKind(line);
  if (lineKind != lkTruss && lineKind != lkBeam && lineKind != lkRib) return false;
  const int32_t group = db->Lines().Attr(line).SteelParams;
  if (group <= 0 || group > db->SteelParams().Count()) return false;
  std::vector<int32_t> members = db->SteelParams().MemberLines(group);
  // The picked line stands in for an empty group, so at least one line changes and the last index
  // passed to HighlightLines is never -1.
  if (members.empty()) members.push_back(line);
  if (redraw) DetachCoordWindow(true);
  // Pairs the two DetachCoordWindow calls on every way out, also when highlighting or selecting
  // throws.
  TScopeExit attach{[redraw] {
    if (redraw) DetachCoordWindow(false);
  }};
  TModellViewDesktop* d = Desktop();
  if (!newState && redraw && d) {
    // The group shows once more in the alternate colours before it goes.
    ToggleAltColors();
    // The colours switch back at the end of this block, before the loop below changes the
    // selection.
    TScopeExit back{[] { ToggleAltColors(); }};
    d->HighlightLines(members.data(), int32_t(members.size()) - 1, true, true, 0);
  }
  for (int32_t l : members)
    if (ValidLine(*db, l)) SelectLine(l, newState, false);
  return true;
}

// The caller owns the task; a page kind outside the five gives null and has to be tested for.
std::unique_ptr<TDefaultTaszk> CreateResultPageTask(int32_t pageKind) {
  switch (pageKind) {
    case ptStatic: return std::make_unique<TStatEredDefaultTaszk>(kLevelPage);
    case ptVibration: return std::make_unique<TRezgEredDefaultTaszk>(kLevelPage);
    case ptBuckling: return std::make_unique<TStabEredDefaultTaszk>(kLevelPage);
    case ptConcrete: return std::make_unique<TVasDefaultTaszk>(kLevelPage);
    case ptSteel: return std::make_unique<TAcelDefaultTaszk>(kLevelPage);
    default: return nullptr;
  }
}
