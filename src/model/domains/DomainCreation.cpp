// Domains and holes made from contours, classified against the domains
// already there, and their element properties kept in step with the surface
// elements of their mesh.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KonturKereso.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/domains/FinderEdges.h"
#include "model/domains/OutlineTwinIndex.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextDrawingChanged = 472;
constexpr int32_t kTextContoursRejected = 4959;
constexpr double kMinDomainArea = 1e-5;
constexpr int32_t kConcrete = 2;

// Reads a relation from PolygonRelation(A, B) where A is the domain's contour and B the one being
// placed. Touching from within and coinciding count as inside, so swapping the arguments would
// change the answer.
bool Inside(int32_t relation) {
  return relation == prBWithinATouching || relation == prCoincident || relation == prBInsideA;
}

// Touching or nested contours may stand side by side; two that coincide or cross may not.
bool Conflict(int32_t relation) { return relation == prCoincident || relation == prOverlapping; }

// A hole of the container the contour may not meet.
bool MeetsHole(int32_t relation) {
  return relation == prAWithinBTouching || relation == prBWithinATouching || relation == prAInsideB ||
         relation == prBInsideA || relation == prOverlapping;
}

bool IsZero(const TVector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Written as the negation of being apart, so boxes that merely touch meet, and a NaN coordinate
// cannot exclude a domain from the exact test.
bool BoxesMeet(const TBox3& a, const TBox3& b) {
  return !(a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y || a.min.z > b.max.z ||
           b.min.z > a.max.z);
}

}  // namespace

// --- Adding ---

int64_t TDBRegioObj::AddDomain(const TRegioPoliDataA& edges, const TDomainProps& props, const TVector3& normal) {
  // The record, its flags, arch link, reinforcement parameters and distribution entry are parallel
  // lists indexed by domain, so each gets its entry here before anything looks up domain d.
  TDomainRec r{};
  r.Props = props;
  r.Normal[0] = normal.x;
  r.Normal[1] = normal.y;
  r.Normal[2] = normal.z;
  const int64_t d = Add(&r);
  if (!edges.empty()) AddSubItems(d, int64_t(edges.size()), edges.data());
  flags_.Add(DefaultNewRecordFlags);
  archLinks_.Add(0);
  TReinforcementParamRec p{};
  p.Thickness = props.Thickness;
  TDBAnyagObj& materials = database_->Materials();
  if (props.Material >= 1 && props.Material <= materials.Count()) {
    TMaterialRec m{};
    materials.GetMaterial(props.Material, m);
    // The parameters name a concrete only if the material is one; for other kinds, or a number out
    // of range, the field keeps its zero.
    if (m.Kind == kConcrete) p.Concrete = props.Material;
  }
  params_.Append(&p);
  distribution_.AddElementEntry(d);
  // What is to survive the adding is taken out before the caches are dropped and handed back after
  // the change is announced; in another order it would be exposed to the invalidation.
  TKeptSet kept = TakeKept();
  InvalidateCachesAfterAdding(d);
  UpdateNormal(d);
  // The triangulations the new domain changes were dropped above.
  database_->Changed({ckDomainSurfaces, ckLineDomains, ckModified});
  GiveBackKeptAfterAdding(std::move(kept));
  return d;
}

// Returns the new hole's number within the domain, counted from 1, or 0 for a domain that does not
// exist.
int64_t TDBRegioObj::AddHole(int64_t d, const TRegioPoliDataA& edges) {
  if (d < 1 || d > Count()) return 0;
  const THoleRec none{};
  holes_.AddSubItem(d, &none);
  const int64_t h = HoleCount(d);
  // Holes of all domains share one numbering in holeEdges_ and holeFlags_. The flag is inserted at
  // g rather than appended, because holes of later domains may follow.
  const int64_t g = HoleRecord(d, h);
  if (!edges.empty()) holeEdges_.AddSubItems(g, int64_t(edges.size()), edges.data());
  const uint16_t zero = 0;
  holeFlags_.Insert(g, &zero);
  InvalidateCaches(d);
  // A negative signed area means the contour runs the wrong way round for a hole, so it is stored
  // again reversed. The direction passed in by the caller therefore does not decide the stored
  // one.
  if (GetSignedArea(d, h) < 0) {
    TRegioPoliDataA reversed;
    ReverseEdges(edges, reversed);
    SetContourEx(d, h, false, reversed);
  }
  database_->Changed({ckLineDomains, ckModified});
  return h;
}

// Reversing the order of the edges also swaps each direction, 3 - 1 = 2 and 3 - 2 = 1. The result
// is built in a separate array, so edges and reversed may be the same object, which several
// callers rely on.
void TDBRegioObj::ReverseEdges(const TRegioPoliDataA& edges, TRegioPoliDataA& reversed) {
  TRegioPoliDataA out(edges.rbegin(), edges.rend());
  for (TRegioPoliData& e : out) e.Direction = uint8_t(3 - e.Direction);
  reversed = std::move(out);
}

// Contour 0 is the outline and the holes follow it, so they are turned together and keep their
// sense relative to each other.
void TDBRegioObj::ReverseContours(int64_t d) {
  if (d < 1 || d > Count()) return;
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetOutline(d, c, edges);
    ReverseEdges(edges, edges);
    SetContourEx(d, c, false, edges);
  }
}

// For the outline, an edge is free if its line lies in no hole of the domain; for a hole, if its
// line is not in the outline. Lines shared between two holes are not looked at.
void TDBRegioObj::GetFreeEdges(int64_t d, int64_t contour, TRegioPoliDataA& edges) const {
  edges.clear();
  if (d < 1 || d > Count() || contour < 0 || contour > HoleCount(d)) return;
  std::unordered_set<int32_t> others;
  TRegioPoliDataA run;
  for (int64_t c = contour == 0 ? 1 : 0; c <= (contour == 0 ? HoleCount(d) : 0); ++c) {
    GetOutline(d, c, run);
    for (const TRegioPoliData& e : run) others.insert(e.Line);
  }
  GetOutline(d, contour, run);
  for (const TRegioPoliData& e : run)
    if (!others.count(e.Line)) edges.push_back(e);
}

// Returns the first domain in the range having a contour on the same lines, with contour 0 for the
// outline or the hole number; 0 means none was found. A last below 1 or past the end means up to
// the last domain.
int64_t TDBRegioObj::FindContour(const TRegioPoliDataA& edges, int64_t& contour, int64_t first, int64_t last) const {
  contour = 0;
  if (edges.empty()) return 0;
  if (first < 1) first = 1;
  if (last < 1 || last > Count()) last = Count();
  std::unordered_set<int32_t> lines;
  for (const TRegioPoliData& e : edges) lines.insert(Val(e.Line));
  TRegioPoliDataA run;
  for (int64_t d = first; d <= last; ++d)
    for (int64_t c = 0; c <= HoleCount(d); ++c) {
      // The run length is read before the run itself: most contours differ there.
      const int64_t n = c == 0 ? GetSubCount(d) : holeEdges_.GetSubCount(HoleRecord(d, c));
      if (n != int64_t(edges.size())) continue;
      // So is the first line, before the run is read whole.
      TRegioPoliData first{};
      if (c == 0 ? !GetSubItem(d, 1, &first) : !holeEdges_.GetSubItem(HoleRecord(d, c), 1, &first)) continue;
      if (!lines.count(Val(first.Line))) continue;
      GetOutline(d, c, run);
      if (std::all_of(run.begin(), run.end(), [&](const TRegioPoliData& e) { return lines.count(Val(e.Line)) > 0; })) {
        contour = c;
        return d;
      }
    }
  return 0;
}

// --- Classification ---

// Of the domain found so far and domain d (outline: d's outline points), the
// one whose outline lies inside the other's.
int64_t TDBRegioObj::InnerContainer(int64_t container, int64_t d, const TVector3A& outline, double tol) const {
  // Called for one enclosing domain after another, this narrows the result to the innermost. If
  // domain 3 lies in domain 1, the container moves from 1 to 3, and a later domain 4 around both
  // leaves it at 3.
  if (container == 0) return d;
  TVector3 nc;
  GetNormal(container, nc);
  TVector3A contour;
  GetContourPoints(container, 0, contour, 0);
  return Inside(PolygonRelation(contour, outline, nc, tol)) ? d : container;
}

// The box is a filter in front of PolygonRelation, so it must err on the large side: one too small
// would silently drop a container or a conflict. A domain without points leaves the box empty.
void TDBRegioObj::GetReachBox(int64_t d, TBox3& box) const {
  BoxInitEmpty(box);
  if (d < 1 || d > Count()) return;
  TVector3A points, contour;
  for (int64_t c = 0; c <= HoleCount(d); ++c) {
    GetContourPoints(d, c, contour, 0);
    points.insert(points.end(), contour.begin(), contour.end());
  }
  if (points.empty()) return;
  for (const TVector3& p : points) BoxExtend(box, p);
  // PolygonRelation works in the frame of the normal: a point counts when it
  // lies within the tolerance of a contour across the plane and within
  // max(0.001 * the contour's diagonal in the frame, tolerance) out of it; the
  // contours themselves lie within their spread along the normal.
  TVector3 n;
  GetNormal(d, n);
  double spread = 0;
  // A zero normal cannot be normalized; the spread then stays 0.
  if (VecNormalize(n)) {
    double lo = VecDot(points[0], n), hi = lo;
    for (const TVector3& p : points) {
      lo = std::min(lo, VecDot(p, n));
      hi = std::max(hi, VecDot(p, n));
    }
    spread = hi - lo;
  }
  const double diagonal = BoxDiagonal(box);
  double size = 0;
  for (int k = 0; k < 3; ++k) size = std::max({size, std::fabs(box.min[k]), std::fabs(box.max[k])});
  const double tol = database_->ModelTolerance();
  // Rounding of the frame and the on-segment test's own slack.
  const double margin = 0.0015 * diagonal + 2 * std::max(tol, 0.0) + spread + 1e-5 + 1e-9 * (diagonal + size);
  // Without a usable margin the box becomes infinite, so the domain passes the filter and the
  // exact test decides.
  if (!std::isfinite(margin)) {
    box.min = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    box.max = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return;
  }
  BoxGrow(box, TVector3{margin, margin, margin}, box);
}

// Returns -1 for a conflict, the number of the domain that already has this contour, or 0 if the
// contour can stand. With 0, container is the innermost domain around it or 0. After -1 it may
// still hold a domain met before the conflict, so the result has to be looked at first.
int32_t TDBRegioObj::ClassifyOutline(const TRegioPoliDataA& edges, int64_t& container, int64_t own, int64_t& hole,
                                     const std::vector<TBox3>* reach, const TOutlineTwinIndex* contours) {
  const int64_t b = contours ? contours->FindContour(edges, hole) : FindContour(edges, hole);
  container = b;
  // The contour of an existing hole is accepted for a new domain; container and hole name that
  // hole so the caller can remove it first.
  if (own < 1 && b > 0 && hole > 0) return 0;
  // A domain compared with its own contour is no duplicate; container then holds the domain
  // itself.
  if (own >= 1 && b == own) return 0;
  if (b > 0) return int32_t(b);
  container = 0;
  hole = 0;
  const double tol = database_->ModelTolerance();
  TVector3A p, outline, contour;
  GetOutlinePoints(edges, nullptr, p);
  // The boxes are used only if there is one for each domain; a list of another length is ignored
  // and the search runs through all domains.
  const bool boxed = reach && int64_t(reach->size()) == Count();
  TBox3 outlineBox;
  BoxInitEmpty(outlineBox);
  for (const TVector3& q : p) BoxExtend(outlineBox, q);
  for (int64_t d = 1; d <= Count(); ++d) {
    // Disjoint from each contour of d: neither a conflict nor a container.
    if (boxed && !BoxesMeet((*reach)[size_t(d - 1)], outlineBox)) continue;
    TVector3 n;
    GetNormal(d, n);
    GetContourPoints(d, 0, outline, 0);
    const int32_t r = PolygonRelation(outline, p, n, tol);
    // A single conflict with an outline or a hole ends the search, whichever domains have been
    // found around the contour so far.
    if (Conflict(r)) return -1;
    for (int64_t h = 1; h <= HoleCount(d); ++h) {
      GetContourPoints(d, h, contour, 0);
      if (Conflict(PolygonRelation(contour, p, n, tol))) return -1;
    }
    if (!Inside(r)) continue;
    container = InnerContainer(container, d, outline, tol);
  }
  // A contour lying in a hole of its innermost container does not lie on that domain's material,
  // so it has no container.
  if (container > 0) {
    TVector3 nc;
    GetNormal(container, nc);
    for (int64_t h = 1; h <= HoleCount(container); ++h) {
      GetContourPoints(container, h, contour, 0);
      if (Inside(PolygonRelation(contour, p, nc, tol))) {
        container = 0;
        break;
      }
    }
  }
  return 0;
}

// With hole and domain set, an existing hole is judged; otherwise a new one. Returns 0 when
// container can take the hole, a hole number when a hole on these lines exists already, and -1
// when there is no place for it. same names a domain whose outline the contour repeats and which
// the hole would replace.
int32_t TDBRegioObj::ClassifyHole(const TRegioPoliDataA& edges, int64_t& container, int64_t hole, int64_t domain,
                                  int64_t& same, const std::vector<TBox3>* reach, const TOutlineTwinIndex* contours,
                                  TDomainBoxGrid* reachGrid) {
  int64_t c = 0;
  const int64_t b = contours ? contours->FindContour(edges, c) : FindContour(edges, c);
  container = b;
  same = 0;
  int32_t result = 0;
  if (hole <= 0 || domain <= 0) {
    if (b == 0) {
      // Being in no domain is assumed until the search below finds a container, which returns 0
      // before this value is used.
      result = -1;
    } else if (c > 0) {
      return int32_t(c);
    } else {
      same = b;
      container = 0;
    }
  } else if (c == hole && b == domain) {
    container = 0;
  }
  const double tol = database_->ModelTolerance();
  TVector3A p, outline, contour;
  GetOutlinePoints(edges, nullptr, p);
  const bool boxed = reach && int64_t(reach->size()) == Count();
  TBox3 holeBox;
  BoxInitEmpty(holeBox);
  for (const TVector3& q : p) BoxExtend(holeBox, q);
  // The grid of the reach boxes gives the domains that can meet the hole's
  // box, in the order of the search through all.
  std::vector<int32_t> near;
  // The grid has to cover the current number of domains; after an addition nobody reported, it
  // would miss candidates, so the full search is used instead.
  const bool gridded = boxed && reachGrid && reachGrid->Built() && reachGrid->Count() == Count();
  if (gridded) reachGrid->Query(holeBox, near);
  const int64_t candidates = gridded ? int64_t(near.size()) : Count();
  for (int64_t k = 0; k < candidates; ++k) {
    const int64_t d = gridded ? near[size_t(k)] : k + 1;
    // The domain's outline coincides with the contour and would count as its container, while the
    // search wants the domain around it.
    if (d == same) continue;
    // Outside d's reach the contour cannot lie inside d's outline.
    if (boxed && !BoxesMeet((*reach)[size_t(d - 1)], holeBox)) continue;
    TVector3 n;
    GetNormal(d, n);
    GetContourPoints(d, 0, outline, 0);
    if (!Inside(PolygonRelation(outline, p, n, tol))) continue;
    container = InnerContainer(container, d, outline, tol);
  }
  if (container > 0) {
    TVector3 nc;
    GetNormal(container, nc);
    for (int64_t h = 1; h <= HoleCount(container); ++h) {
      // A hole under judgement would otherwise be compared with itself in its own domain.
      if (container == domain && h == hole) continue;
      GetContourPoints(container, h, contour, 0);
      if (MeetsHole(PolygonRelation(contour, p, nc, tol))) {
        container = 0;
        result = -1;
        break;
      }
    }
  }
  if (container > 0) return 0;
  // Without a container the hole cannot be made, so same is cleared and the caller does not delete
  // that domain for nothing.
  if (same > 0) {
    same = 0;
    return -1;
  }
  return result;
}

// The elements on the first line are walked until one also has the second line; the remaining
// edges are then tested against that element alone. Fewer than two edges cannot single out an
// element and give false.
bool TDBRegioObj::IsSurfaceOutline(const TRegioPoliDataA& edges) {
  if (edges.size() < 2) return false;
  TDBVonalObj& lines = database_->Lines();
  const int32_t l1 = edges[0].Line;
  if (l1 < 1 || l1 > lines.Count()) return false;
  TDBFeluletObj& surfaces = database_->Surfaces();
  TChainFile& chain = lines.GetSurfaceChain();
  chain.First(l1);
  int64_t found = 0;
  for (int32_t s = 0; chain.NextPayload(&s) != 0;)
    if (s >= 1 && s <= surfaces.Count() && surfaces.IndexOfEdge(s, edges[1].Line) > 0) {
      found = s;
      break;
    }
  if (found == 0) return false;
  for (size_t k = 2; k < edges.size(); ++k)
    if (surfaces.IndexOfEdge(found, edges[k].Line) <= 0) return false;
  return true;
}

// --- Domains and holes from the selected lines ---

namespace {

// The contours of the selected lines with three edges at least.
struct TFoundContour {
  TRegioPoliDataA Edges;
  TVector3 Normal;
};

std::vector<TFoundContour> FindSelectedContours(TKorvDataBase& db) {
  std::vector<TFoundContour> found;
  TKonturKereso finder(db);
  std::unique_ptr<TLongIndexFile> store = finder.FindContours();
  for (int64_t e = 1; store && e <= store->Count(); ++e) {
    TContourEntry entry;
    store->GetItem(e, &entry);
    TFoundContour c;
    // The array is sized before GetSubItems() writes into it, and contours too short to enclose an
    // area are dropped before they are read.
    c.Edges.resize(size_t(store->GetSubCount(e)));
    if (c.Edges.size() < 3) continue;
    store->GetSubItems(e, c.Edges.data());
    FinderEdgesToLineDirections(db.Lines(), c.Edges);
    c.Normal = entry.Normal;
    found.push_back(std::move(c));
  }
  return found;
}

}  // namespace

bool TDBRegioObj::CreateFromContours() {
  const std::vector<TFoundContour> contours = FindSelectedContours(*database_);
  // The domains' selection is emptied here and filled with the created or matching ones, so the
  // count at the end tells whether anything came of the contours.
  SelectAll(false);
  TDomainProps defaults;
  GetDefaultProperties(defaults);
  std::vector<int64_t> containers;
  int64_t rejected = 0;
  // Kept in step with the domains below so that each contour is compared
  // with the domains near it only.
  std::vector<TBox3> reach(static_cast<size_t>(Count()));
  for (int64_t d = 1; d <= Count(); ++d) GetReachBox(d, reach[size_t(d - 1)]);
  // Each new domain's area asks for its relations to all others.
  std::optional<TOutlineScope> keepOutlines(std::in_place, *this);
  for (const TFoundContour& c : contours) {
    if (IsSurfaceOutline(c.Edges)) {
      ++rejected;
      continue;
    }
    int64_t container = 0, hole = 0;
    int32_t r = ClassifyOutline(c.Edges, container, -1, hole, &reach);
    // The domain takes the place of a hole on the same lines. Without that hole the container's
    // contours differ, so its reach box is computed again before the next contour is compared.
    if (hole > 0) {
      DeleteHoles(container, hole);
      if (container >= 1 && container <= Count()) GetReachBox(container, reach[size_t(container - 1)]);
      r = 0;
    }
    if (r == 0) {
      if (container > 0) containers.push_back(container);
      const int64_t d = AddDomain(c.Edges, defaults, c.Normal);
      flags_.SetFlags(d, kFlagsSelected);
      reach.resize(size_t(Count()));
      GetReachBox(d, reach[size_t(d - 1)]);
      // The area can be asked for only once the domain exists, so a sliver is added and then
      // deleted. It is the last domain, so cutting the end of reach keeps the boxes in step, and
      // the numbers gathered in containers stay valid.
      if (GetArea(d) < kMinDomainArea) {
        DeleteDomains(d);
        reach.resize(size_t(Count()));
      }
    } else if (r > 0) {
      // The contour already bounds a domain, so that one is selected instead of a second being
      // made on top of it.
      flags_.SetFlags(r, kFlagsSelected);
    }
  }
  keepOutlines.reset();
  if (!containers.empty()) {
    // Meshes of the domains around new ones no longer fit and are removed; saving the selection
    // keeps the result of this method apart from whatever the removal does to it.
    flags_.SaveSelection();
    for (const int64_t d : containers) RemoveMesh(d);
    flags_.RestoreSelection();
  }
  if (rejected > 0) {
    const std::string body =
        Format(ProgramText(kTextContoursRejected), int32_t(contours.size()), int32_t(rejected));
    ShowWarning(ProgramText(kTextDrawingChanged) + "|" + body, 0);
  }
  return SelectedCount() > 0;
}

bool TDBRegioObj::CreateHolesFromContours() {
  const std::vector<TFoundContour> contours = FindSelectedContours(*database_);
  bool result = false;
  for (const TFoundContour& c : contours) {
    int64_t container = 0, same = 0;
    const int32_t r = ClassifyHole(c.Edges, container, -1, -1, same);
    if (same > 0) {
      // The domain on the same lines gives way to the hole. Domains above it move down by one, so
      // with same = 2 a container 5 becomes 4.
      DeleteDomains(same);
      if (container > same) --container;
    }
    if (r == 0) {
      TVector3 n;
      GetNormal(container, n);
      TRegioPoliDataA edges = c.Edges;
      // A hole runs against its domain's normal, so a contour whose own normal points the same way
      // is turned round.
      if (VecDot(c.Normal, n) > 0) ReverseEdges(edges, edges);
      AddHole(container, edges);
    }
    result = r != -1;
  }
  return result;
}

// Edges and normal are read before the hole is deleted, as they could not be fetched afterwards.
// The edges are reversed because an outline runs opposite to a hole, and the new domain starts
// from the normal of the old one.
bool TDBRegioObj::HoleToDomain(int64_t d, int64_t h) {
  if (HoleRecord(d, h) == 0) return false;
  TRegioPoliDataA edges;
  GetOutline(d, h, edges);
  ReverseEdges(edges, edges);
  TVector3 n;
  GetNormal(d, n);
  DeleteHoles(d, h);
  TDomainProps defaults;
  GetDefaultProperties(defaults);
  AddDomain(edges, defaults, n);
  return true;
}

bool TDBRegioObj::DomainToHole(int64_t d) {
  if (d < 1 || d > Count()) return false;
  TRegioPoliDataA edges;
  GetOutline(d, 0, edges);
  ReverseEdges(edges, edges);
  int64_t container = 0, same = 0;
  // While d still exists, its own outline is the twin that is skipped, so container is the domain
  // around it. Any refusal comes before the first change and leaves the model as it was.
  if (ClassifyHole(edges, container, -1, -1, same) != 0 || container < 1) return false;
  DeleteDomains(d);
  // Deleting d shifts the later domains: with d = 3, container 7 is now 6.
  if (container > d) --container;
  AddHole(container, edges);
  return true;
}

// The normal computed from the outline may be flipped by the Z reference, or by OrientNormal() if
// there is none. The contours are then reversed to run in step with the stored normal.
void TDBRegioObj::UpdateNormal(int64_t d) {
  if (d < 1 || d > Count()) return;
  TVector3A points;
  GetContourPoints(d, 0, points, 0);
  if (points.size() < 3) return;
  TVector3 m;
  PolygonNormal(points, m);
  // A degenerate outline has no normal to give.
  if (IsZero(m)) return;
  TDomainRec r;
  GetDomain(d, r);
  TVector3 n = m;
  TReferenceRec ref{};
  if (r.Props.ZReference > 0 && database_->References().GetReference(r.Props.ZReference, ref)) {
    if ((ref.Kind & 0x7F) == rkVector) {
      // The normal is put on the side the vector points to: for m = (0, 0, 1) and P2 = (0, 0, -5)
      // the product is -5, so n becomes (0, 0, -1) and the contours are reversed below.
      if (VecDot(m, TVector3(ref.P2)) < 0) VecNegate(m, n);
    } else if ((ref.Kind & 0x7F) == rkPoint) {
      // For a point reference the side is judged from the first outline point towards the
      // reference point.
      TVector3 towards = Minus(TVector3(ref.P1), points[0]);
      VecNormalize(towards);
      if (VecDot(m, towards) < 0) VecNegate(m, n);
    }
  } else {
    OrientNormal(d, m, n);
  }
  r.Normal[0] = n.x;
  r.Normal[1] = n.y;
  r.Normal[2] = n.z;
  PutDomain(d, r);
  if (VecDot(m, n) < 0) ReverseContours(d);
}

// --- Element properties ---

void TDBRegioObj::GetDefaultProperties(TDomainProps& props) { std::memset(&props, 0, sizeof props); }

// Returns false both for a bad number and for properties equal byte for byte, in which case
// nothing is written or announced.
bool TDBRegioObj::SetProperties(int64_t d, const TDomainProps& props) {
  if (d < 1 || d > Count()) return false;
  TDomainRec r;
  GetDomain(d, r);
  if (std::memcmp(&r.Props, &props, sizeof props) == 0) return false;
  r.Props = props;
  PutDomain(d, r);
  TReinforcementParamRec p{};
  // The parameters are read first and then changed, so a material that is not concrete leaves the
  // earlier concrete in place.
  params_.GetParams(d, p);
  p.Thickness = props.Thickness;
  TDBAnyagObj& materials = database_->Materials();
  if (props.Material >= 1 && props.Material <= materials.Count()) {
    TMaterialRec m{};
    materials.GetMaterial(props.Material, m);
    if (m.Kind == kConcrete) p.Concrete = props.Material;
  }
  params_.PutParams(d, p);
  // UpdateNormal() reads the record again, including its Z reference, so it must follow
  // PutDomain().
  UpdateNormal(d);
  PushPropertiesToSurfaces(d);
  database_->Changed(kModelChanged);
  return true;
}

void TDBRegioObj::PushPropertiesToSurfaces(int64_t d) {
  const std::vector<int32_t> members = SurfacesOf(d);
  if (members.empty()) return;
  TDomainRec r;
  GetDomain(d, r);
  TReinforcementParamRec p{};
  params_.GetParams(d, p);
  TDBFeluletObj& surfaces = database_->Surfaces();
  TVasKiosztAdatA layers[4];
  for (int layer = 1; layer <= 4; ++layer) distribution_.GetItems(d, layer, layers[layer - 1]);
  for (const int32_t s : members) {
    if (s < 1 || s > surfaces.Count()) continue;
    TSurfaceRec sr = surfaces.Surface(s);
    // Copies the whole block in one go: the fields of the surface record from Thickness on must
    // match TDomainProps in order and size, and a change to one needs the same change in the
    // other. AdoptSurfaceProperties() reads it back by the same rule.
    std::memcpy(&sr.Thickness, &r.Props, sizeof r.Props);
    surfaces.SetSurface(s, sr);
    if (s <= surfaces.Params().Count()) surfaces.Params().PutParams(s, p);
    for (int layer = 1; layer <= 4; ++layer) surfaces.Distribution().SetItemsArray(s, layer, layers[layer - 1]);
  }
}

// A domain takes over its elements' properties only if none of them matches the domain and they
// all agree. Three elements with block X change the domain to X; X, X, Y leave it alone.
void TDBRegioObj::AdoptSurfaceProperties() {
  TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t d = 1; d <= Count(); ++d) {
    TDomainRec r;
    GetDomain(d, r);
    int64_t own = 0, foreign = 0;
    bool common = true;
    TDomainProps other{};
    // An element of the domain's own block leaves the domain as it is: the
    // walk of its elements stops at the first one.
    TChainFile& chain = GetSurfaceChain();
    if (d > chain.Count()) continue;
    chain.First(d);
    for (int32_t s = 0; own == 0 && chain.NextPayload(&s) != 0;) {
      if (s < 1 || s > surfaces.Count()) continue;
      const TSurfaceRec& sr = surfaces.Surface(s);
      if (sr.Kind == 0) continue;
      TDomainProps block;
      std::memcpy(&block, &sr.Thickness, sizeof block);
      if (std::memcmp(&block, &r.Props, sizeof block) == 0) {
        ++own;
      } else if (foreign++ == 0) {
        other = block;
      } else if (std::memcmp(&block, &other, sizeof block) != 0) {
        common = false;
      }
    }
    if (own == 0 && foreign > 0 && common) {
      r.Props = other;
      PutDomain(d, r);
    }
  }
}

// d = 0 means the selected domains. The chosen ones are marked first, so that one pass over the
// surface elements can clear the same three values in their members.
void TDBRegioObj::ClearBed(int64_t d) {
  if (d < 0 || d > Count()) return;
  std::vector<bool> target(size_t(Count() + 1), false);
  for (int64_t i = 1; i <= Count(); ++i) {
    if (d > 0 ? i != d : !flags_.HasFlag(i, kFlagsSelected)) continue;
    target[size_t(i)] = true;
    TDomainRec r;
    GetDomain(i, r);
    for (int k = 0; k < 3; ++k) r.Props.Bed[k] = 0.0f;
    PutDomain(i, r);
  }
  TDBFeluletObj& surfaces = database_->Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const int32_t dom = surfaces.Surface(s).Domain;
    if (dom < 1 || dom > Count() || !target[size_t(dom)]) continue;
    TSurfaceRec& sr = surfaces.SurfaceRef(s);
    for (int k = 0; k < 3; ++k) sr.Foundation[k] = 0.0f;
  }
  database_->Changed(TDBChangeSet{ckSupports} | kModelChanged);
  SelectAll(false);
}

// --- References of the local axes ---

namespace {

// The triangle a domain's reference is judged against: its first two
// outline points and a third point across the outline in its plane.
struct TDomainFrame {
  TVector3 p0, p1, x;
  double span = 0;  // the longest side
  bool valid = false;
};

}  // namespace

// The third point lies the box diagonal away from p0, at right angles to the first edge, so the
// triangle does not collapse. For a 4 x 3 rectangle with a first edge of 4, x is 5 from p0 and the
// longest side is about 6.4. Fewer than two points leave valid false, and both reference checks
// refuse the domain.
static TDomainFrame FrameOf(const TDBRegioObj& t, int64_t d) {
  TDomainFrame f;
  TVector3A points;
  t.GetContourPoints(d, 0, points, 0);
  if (points.size() < 2) return f;
  f.p0 = points[0];
  f.p1 = points[1];
  TBox3 box;
  t.GetBox(d, box);
  const double length = BoxDiagonal(box);
  TVector3 n, u = Minus(f.p1, f.p0), w;
  t.GetNormal(d, n);
  VecNormalize(u);
  VecCross(n, u, w);
  VecScaleAdd(f.p0, w, f.x, length);
  f.span = std::max({PointDistance(f.p0, f.p1), PointDistance(f.p1, f.x), PointDistance(f.p0, f.x)});
  f.valid = true;
  return f;
}

// A positive d asks about that domain alone, whatever its kind. Otherwise each selected domain
// whose kind has its bit in the mask must accept: a mask of 5 covers kinds 0 and 2. With none to
// ask the answer is true.
bool TDBRegioObj::DomainsAccept(int64_t d, uint8_t kinds, const std::function<bool(int64_t)>& accepts) const {
  if (d > 0) return d <= Count() && accepts(d);
  for (int64_t i = 1; i <= Count(); ++i) {
    TDomainRec r;
    GetDomain(i, r);
    // The mask has eight bits, so kinds from 8 up are passed over before the shift.
    if (flags_.HasFlag(i, kFlagsSelected) && r.Props.Kind < 8 && (kinds >> r.Props.Kind) & 1 && !accepts(i))
      return false;
  }
  return true;
}

bool TDBRegioObj::CheckXReference(int64_t d, int32_t ref, uint8_t kinds) {
  // No reference is acceptable; a number that cannot be read is not.
  if (ref < 1) return true;
  TReferenceRec rr;
  if (!database_->References().GetReference(ref, rr)) return false;
  const double tol = database_->ModelTolerance();
  auto accepts = [&](int64_t i) {
    const TDomainFrame f = FrameOf(*this, i);
    if (!f.valid) return false;
    auto inPlane = [&](const TVector3& p) { return IsPointInTrianglePlane(f.p0, f.p1, f.x, p); };
    TVector3 q;
    bool ok = false;
    switch (rr.Kind & 0x7F) {
      case rkPoint:
        ok = inPlane(rr.P1) && !SamePoint(rr.P1, f.x);
        break;
      case rkVector:
        // The vector is stretched by the longest side, so its end is tested at the scale of the
        // triangle, not close to p0 where almost anything seems to lie in the plane.
        VecScaleAdd(f.p0, rr.P2, q, f.span);
        ok = inPlane(q);
        break;
      case rkAxis: {
        VecAdd(f.x, rr.P2, q);
        ok = inPlane(q);
        // An axis that leaves the plane still serves if it pierces it at least the tolerance away
        // from the domain's centre; nearer than that there is no direction from the centre to the
        // hit.
        if (!ok) {
          TVector3 end, hit, centre;
          VecAdd(rr.P1, rr.P2, end);
          GetCentre(i, centre);
          ok = LineTrianglePlaneIntersection(f.p0, f.p1, f.x, rr.P1, end, hit) && PointDistance(hit, centre) >= tol;
        }
        break;
      }
      case rkPlane:
        // A parallel plane has no line of intersection with the domain that could give the axis.
        ok = !AreTrianglePlanesParallel(rr.P1, rr.P2, rr.P3, f.p0, f.p1, f.x);
        break;
      default:
        return false;
    }
    if (!ok) return false;
    TDBFeluletObj& surfaces = database_->Surfaces();
    // The domain's own test is not enough: the mesh elements would get the same reference, so one
    // refusal among them refuses it for the domain.
    for (const int32_t s : SurfacesOf(i))
      if (s >= 1 && s <= surfaces.Count() && !surfaces.CheckXReference(s, ref, 0x1F)) return false;
    return true;
  };
  return DomainsAccept(d, kinds, accepts);
}

// The reverse of the X check: a point or vector must lead out of the domain's plane, or it could
// not tell the two sides apart. Axes and planes are refused.
bool TDBRegioObj::CheckZReference(int64_t d, int32_t ref, uint8_t kinds) {
  if (ref < 1) return true;
  TReferenceRec rr;
  if (!database_->References().GetReference(ref, rr)) return false;
  auto accepts = [&](int64_t i) {
    const TDomainFrame f = FrameOf(*this, i);
    if (!f.valid) return false;
    TVector3 q;
    bool ok = false;
    switch (rr.Kind & 0x7F) {
      case rkPoint:
        ok = !IsPointInTrianglePlane(f.p0, f.p1, f.x, rr.P1);
        break;
      case rkVector:
        VecScaleAdd(f.p0, rr.P2, q, f.span);
        ok = !IsPointInTrianglePlane(f.p0, f.p1, f.x, q);
        break;
      default:
        return false;
    }
    if (!ok) return false;
    TDBFeluletObj& surfaces = database_->Surfaces();
    for (const int32_t s : SurfacesOf(i))
      if (s >= 1 && s <= surfaces.Count() && !surfaces.CheckZReference(s, ref, 0x1F)) return false;
    return true;
  };
  return DomainsAccept(d, kinds, accepts);
}

// --- Selection of contour lines ---

void TDBRegioObj::SelectContourLines(int64_t d, int64_t h, bool on, bool withHoles) {
  if (d < 0 || d > Count()) return;
  TDBVonalObj& lines = database_->Lines();
  auto setLines = [&](int64_t dom, int64_t contour) {
    TRegioPoliDataA edges;
    GetOutline(dom, contour, edges);
    for (const TRegioPoliData& e : edges)
      if (e.Line >= 1 && e.Line <= lines.Count()) lines.SetFlag(e.Line, kFlagsSelected, on);
  };
  for (int64_t i = 1; i <= Count(); ++i) {
    if (d > 0 ? i != d : !flags_.HasFlag(i, kFlagsSelected)) continue;
    // The hole flags are set before the second pass reads them, so with on true the lines of these
    // holes are selected there too.
    if (withHoles)
      for (int64_t j = 1; j <= HoleCount(i); ++j) SetHoleFlag(i, j, on, kFlagsSelected);
    setLines(i, 0);
  }
  for (int64_t i = 1; i <= Count(); ++i)
    for (int64_t j = 1; j <= HoleCount(i); ++j) {
      const bool selected = HoleHasFlag(i, j, kFlagsSelected);
      // The named hole is taken whether flagged or not; other holes need their own flag as well as
      // a chosen domain.
      if ((i == d && j == h) ||
          (selected && ((d == 0 && flags_.HasFlag(i, kFlagsSelected)) || (i == d && h == 0))))
        setLines(i, j);
    }
  database_->Changed({ckModified});
}
