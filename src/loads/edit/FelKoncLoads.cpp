/*
 * Finds the domain or surface element that takes a concentrated load, finds an existing load that
 * a new one repeats, surveys the selected loads and prepares their change. Nothing here writes to
 * the database: the functions work on copies of records and return a target, an index or a list of
 * records for the caller to store. Acceptance is decided by ValidateSurfaceLoad on a fully built
 * record, so search and change follow the same check. TConcTargetSearch keeps the texts and axes
 * of its latest Find, which the caller reads before searching again.
 */
#include "loads/edit/FelKoncLoads.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/ConcentratedLoadAxes.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kHitNode = 0, kHitSurface = 4, kHitSurfaceElement = 41, kHitDomain = 42;
constexpr uint8_t kTargetSurface = 4, kTargetDomain = 5;
// " (%d domains)" and " (%d surfaces)" after a region's rejection.
constexpr int32_t kTextDomainFormat = 3407, kTextSurfaceFormat = 3396;
constexpr double kAxesTolerance = 0.001;

// Compares the three axis vectors component by component. A difference of 0.0005 passes and one of
// 0.002 does not; an axis pointing the opposite way counts as different.
bool AxesDiffer(const TLocalSystem& a, const TLocalSystem& b) {
  for (size_t i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a[i][j] - b[i][j]) > kAxesTolerance) return true;
  return false;
}

}  // namespace

TTeherRec BuildConcentratedLoad(const TTeherRec& values, int32_t loadCase, const TConcTarget& target) {
  // Starts from a copy, so components, direction and reference come from the form's values. Only
  // case, region, kind and position are replaced, whatever the form's record held there.
  TTeherRec r = values;
  r.Case = loadCase;
  r.Entity = target.Region;
  r.Kind = target.Kind == kTargetSurface ? kSurfacePointLoad : kDomainPointLoad;
  SetLoadPoint(r, kConcPosition, target.Point);
  return r;
}

// --- where a click puts the load ---

TConcTargetSearch::TConcTargetSearch(const TKorvDataBase& db, TShown domainShown, TShown surfaceShown)
    : db_(db), domainShown_(std::move(domainShown)), surfaceShown_(std::move(surfaceShown)) {}

// Tests one region by building the very record that would be stored. Success appends the region's
// axes and failure appends a text, so Axes has one entry per accepted try, in the order tried, for
// Find to compare.
bool TConcTargetSearch::Try(uint8_t kind, int32_t region, const TVector3& p, const TTeherRec& values,
                            int32_t loadCase, int32_t errorFormat) {
  const TTeherRec r = BuildConcentratedLoad(values, loadCase, {kind, region, p});
  std::string message;
  if (db_.Loads().ValidateSurfaceLoad(r, message)) {
    TLocalSystem axes;
    if (kind == kTargetDomain) {
      // A domain gives its system as a matrix, converted here to the form surface elements use so
      // that AxesDiffer can compare them.
      TMatrix3 m;
      db_.Domains().GetLocalSystem(region, m);
      axes = FrameOfMatrix(m);
    } else {
      db_.Surfaces().GetLocalSystem(region, axes);
    }
    Axes.push_back(axes);
    return true;
  }
  // The region number is added because several regions may reject the same click and their texts
  // would otherwise look alike.
  if (errorFormat != 0) message += " (" + Format(ProgramText(errorFormat), region) + ")";
  Errors.push_back(message);
  return false;
}

TConcTargetResult TConcTargetSearch::FindDomain(const TAzonositasRec& hit, const TVector3& p,
                                                const TTeherRec& values, int32_t loadCase, int32_t& domain) {
  domain = 0;
  const uint8_t kind = hit.Kind;
  const int32_t index = hit.Index;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  // An element that belongs to a domain answers with that domain at once, without validating the
  // load; Find validates it afterwards. An owner outside 1 to Count is taken as no domain, and the
  // search goes on by position.
  if ((kind == kHitSurface || kind == kHitSurfaceElement) && index >= 1 && index <= surfaces.Count()) {
    const int32_t owner = surfaces.Surface(index).Domain;
    if (owner >= 1 && owner <= db_.Domains().Count()) {
      domain = owner;
      return ctFound;
    }
  }
  bool tried = false;
  for (int64_t d = 1; d <= db_.Domains().Count(); ++d) {
    if (domainShown_ && !domainShown_(d)) continue;
    if (!db_.Domains().ContainsPoint(p, d, true, nullptr)) continue;
    tried = true;
    // The last region that accepts the load carries it.
    if (Try(kTargetDomain, int32_t(d), p, values, loadCase, kTextDomainFormat)) domain = int32_t(d);
  }
  // One acceptance is enough, even when other regions refused and left their texts in Errors.
  // Without one, ctRejected means at least one shown domain contains the point, and ctNone that
  // none does.
  return domain != 0 ? ctFound : tried ? ctRejected : ctNone;
}

TConcTargetResult TConcTargetSearch::FindSurface(const TAzonositasRec& hit, const TVector3& p,
                                                 const TTeherRec& values, int32_t loadCase, int32_t& surface) {
  surface = 0;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  const TDBVonalObj& lines = db_.Lines();
  std::vector<int32_t> candidates;
  // Collects the elements having the line as an edge. The break keeps an element from being added
  // twice for one line.
  auto onLine = [&](int32_t line) {
    for (int64_t s = 1; s <= surfaces.Count(); ++s) {
      const TSurfaceRec& rec = surfaces.Surface(s);
      // Only the first three edges of a triangle are compared; every other corner count is read as
      // four edges.
      const int n = rec.CornerCount == 3 ? 3 : 4;
      for (int j = 0; j < n; ++j)
        if (Val(rec.Edges[j]) == line) {
          candidates.push_back(int32_t(s));
          break;
        }
    }
  };
  const uint8_t kind = hit.Kind;
  const int32_t index = hit.Index;
  if (kind == kHitNode) {
    // An element met through two of the node's lines is tried twice.
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      const TLineNodeRec& n = lines.Line(l);
      // A node stands for the elements around it, reached through each line that starts or ends
      // there.
      if (Val(n.N1) == index || Val(n.N2) == index) onLine(int32_t(l));
    }
  } else if (kind >= 1 && kind <= 3) {
    onLine(index);
  } else {
    // Other hits, such as a typed point, carry no usable index, so the elements are found by
    // testing the position.
    for (int64_t s = 1; s <= surfaces.Count(); ++s)
      if (surfaces.ContainsPoint(s, p)) candidates.push_back(int32_t(s));
  }
  bool tried = false;
  for (const int32_t s : candidates) {
    if (surfaceShown_ && !surfaceShown_(s)) continue;
    tried = true;
    if (Try(kTargetSurface, s, p, values, loadCase, kTextSurfaceFormat)) surface = s;
  }
  return surface != 0 ? ctFound : tried ? ctRejected : ctNone;
}

TConcTargetResult TConcTargetSearch::Find(const TAzonositasRec& hit, const TTeherRec& values, int32_t loadCase,
                                          TConcTarget& target) {
  // Results of the previous search are dropped first, so one search object can be used for several
  // clicks.
  Errors.clear();
  Axes.clear();
  const TVector3 p = hit.Point;
  const uint8_t kind = hit.Kind;
  if (kind == kHitSurface || kind == kHitSurfaceElement || kind == kHitDomain) {
    // The region under the cursor, a domain for an element of its mesh.
    TAzonositasRec h = hit;
    int32_t domain = 0;
    // A hit on an element is moved to the domain found for it. If no domain is found, the element
    // itself stays the target.
    if (kind != kHitDomain && FindDomain(hit, p, values, loadCase, domain) == ctFound && domain != 0) {
      h.Kind = kHitDomain;
      h.Index = domain;
    }
    // FindDomain may have left texts and axes from its own tries. They are dropped so that Errors
    // holds only the verdict on the final target.
    Errors.clear();
    Axes.clear();
    // The target is filled in before validation, so it is set even when the answer is ctRejected;
    // callers must go by the result.
    target = {uint8_t(h.Kind == kHitDomain ? kTargetDomain : kTargetSurface), int32_t(h.Index), p};
    const TTeherRec r = BuildConcentratedLoad(values, loadCase, target);
    std::string message;
    if (db_.Loads().ValidateSurfaceLoad(r, message)) return ctFound;
    Errors.push_back(message);
    return ctRejected;
  }
  int32_t domain = 0, surface = 0;
  const TConcTargetResult b = FindDomain(hit, p, values, loadCase, domain);
  // Domains come first: surface elements are tried only when no domain accepted. Axes therefore
  // holds entries of just one sort of region when they are compared below.
  const TConcTargetResult c = b == ctFound ? ctFound : FindSurface(hit, p, values, loadCase, surface);
  // With local direction the same components would act differently in regions whose axes differ,
  // so the choice is refused instead of taking the last one. Comparing each entry with the first
  // is enough; global and reference directions skip this.
  if (LoadByte(values, kConcDirection) == 1 && (b == ctFound || c == ctFound) && Axes.size() > 1)
    for (size_t i = 1; i < Axes.size(); ++i)
      if (AxesDiffer(Axes[0], Axes[i])) return ctAmbiguousAxes;
  if (b == ctFound) {
    target = {kTargetDomain, domain, p};
    return ctFound;
  }
  if (c == ctFound) {
    target = {kTargetSurface, surface, p};
    return ctFound;
  }
  // ctNone needs both searches to have met no region. If a domain refused and no element was
  // there, the answer is ctRejected, with the domain's text in Errors.
  return b == ctNone && c == ctNone ? ctNone : ctRejected;
}

// --- repeated loads ---

std::vector<int64_t> ConcentratedLoadsOfCase(const TKorvDataBase& db, int32_t loadCase) {
  // Load numbers start at 1 and are returned in ascending order. They are positions in the table,
  // so the list should be used before loads are added or removed.
  std::vector<int64_t> out;
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i)
    if (loads.GetLoad(i, r) && r.Case == loadCase && IsConcentratedSurfaceLoad(r.Kind)) out.push_back(i);
  return out;
}

int64_t FindRepeatedLoad(const TKorvDataBase& db, const std::vector<int64_t>& loads, const TTeherRec& added) {
  const TVector3 p = LoadPoint(added, kConcPosition);
  const double tolerance = db.ModelTolerance();
  TTeherRec r{}, reduced{};
  for (const int64_t i : loads) {
    // Distance is tested first, strictly below the tolerance; only loads at the same point go on
    // to the component comparison. Records that can't be read are passed over.
    if (!db.Loads().GetLoad(i, r) || PointDistance(LoadPoint(r, kConcPosition), p) >= tolerance) continue;
    if (CompareConcentratedLoads(db, r, added, reduced)) return i;
  }
  return 0;
}

// --- the survey of the selection ---

void TConcState::Merge(double v) {
  // Values 5, 5, 7 give state 0 with Value 5, then no change, then -1. From -1 there is no way
  // back, so a further 5 changes nothing. The comparison is exact, without tolerance.
  if (State == -2) {
    State = 0;
    Value = v;
  } else if (State == 0 && Value != v) {
    State = -1;
  }
}

TConcSurvey SurveyConcentratedLoads(const TKorvDataBase& db) {
  TConcSurvey s;
  const TDBTeherObj& loads = db.Loads();
  // Keeps each list free of exact duplicates. The lists start with 0, so a zero component adds
  // nothing.
  auto note = [](std::vector<float>& list, float v) {
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
  };
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || !IsConcentratedSurfaceLoad(r.Kind)) continue;
    // The value lists take in loads of every case, selected or not; components 0 to 2 are forces
    // and 3 to 5 moments. What follows the selection test describes the selected loads only.
    for (int k = 0; k < 6; ++k) note(k < 3 ? s.Forces : s.Moments, ConcValue(r, k));
    if (!loads.IsSelected(i)) continue;
    // Stays 0 when the load's region number is out of range. Such a load isn't counted, yet its
    // direction, reference and values are still merged.
    uint8_t type = 0;
    const int32_t e = r.Entity;
    if (r.Kind == kDomainPointLoad && e >= 1 && e <= db.Domains().Count()) {
      TDomainRec d{};
      db.Domains().GetDomain(e, d);
      type = Val(d.Props.Kind);
    } else if (r.Kind == kSurfacePointLoad && e >= 1 && e <= db.Surfaces().Count()) {
      type = db.Surfaces().Surface(e).Kind;
    }
    if (type >= 1 && type <= 4) ++s.Count;
    s.Direction.Merge(LoadByte(r, kConcDirection));
    s.Reference.Merge(LoadInt(r, kConcReference));
    for (int k = 0; k < 6; ++k) s.Values[size_t(k)].Merge(ConcValue(r, k));
  }
  std::sort(s.Forces.begin(), s.Forces.end());
  std::sort(s.Moments.begin(), s.Moments.end());
  return s;
}

// --- the change of the selection ---

bool PrepareConcentratedChange(const TKorvDataBase& db, const TConcChange& change,
                               std::vector<std::pair<int64_t, TTeherRec>>& changed,
                               std::vector<std::string>& errors) {
  // The change is all or nothing: each selected load is altered in a copy and validated, and the
  // copies are returned only if every one passes. With no such load selected the result is true
  // with an empty list.
  changed.clear();
  errors.clear();
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r{};
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.IsSelected(i) || !loads.GetLoad(i, r) || !IsConcentratedSurfaceLoad(r.Kind)) continue;
    for (int k = 0; k < 6; ++k)
      if (change.Ticked[size_t(k)]) SetConcValue(r, k, change.Values[size_t(k)]);
    // Tests the direction the load has now, before a ticked direction replaces it. A load that
    // only becomes mode 2 gets its reference further down.
    if (change.ReferenceTicked && LoadByte(r, kConcDirection) == 2) SetLoadInt(r, kConcReference, change.Reference);
    if (change.DirectionTicked) {
      // The default -1 ends here at the first selected load, before any text is collected, so the
      // caller gets false with errors empty.
      if (change.Direction < 0 || change.Direction > 2) {
        changed.clear();
        return false;
      }
      SetLoadByte(r, kConcDirection, uint8_t(change.Direction));
      if (change.Direction == 2) {
        // Along a reference only the first force and moment act.
        if (change.ReferenceTicked) SetLoadInt(r, kConcReference, change.Reference);
        // Clears Fy, Fz, My and Mz. It must come after the ticked values are written, or a ticked
        // Fy would survive in a load along a reference.
        for (const int k : {1, 2, 4, 5}) SetConcValue(r, k, 0);
      }
    }
    std::string message;
    // The loop goes on after a rejection, so the user sees the reasons for all refused loads at
    // once.
    if (loads.ValidateSurfaceLoad(r, message)) changed.emplace_back(i, r);
    else errors.push_back(message);
  }
  if (!errors.empty()) changed.clear();
  return errors.empty();
}
