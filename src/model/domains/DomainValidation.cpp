// Domains repaired after geometry changes and on opening: degenerate and
// duplicate domains go, holes follow the domain they lie in, properties and
// loads are made to fit the domain they sit on.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/domains/OutlineTwinIndex.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextCheckingDomains = 12000;
constexpr int32_t kTextCheckingDomainLoads = 12002;
constexpr int32_t kTextDomainsDeletedTitle = 2766;
constexpr int32_t kTextDomainsDeletedCount = 4957;
constexpr int32_t kTextLoadsDeletedTitle = 53800;
constexpr int32_t kTextDomainLoadsDeletedCount = 53802;
constexpr int32_t kErrorBadDomainProperties = 104;
constexpr int32_t kInformation = 0x40;
constexpr double kMinDomainArea = 1e-5;
// cos 1°: a normal this close to a global axis counts as along it.
constexpr double kAxisCosLimit = 0.9998476951563912;

constexpr size_t kPointAt = 33, kPolygonAt = 42, kSegmentStart = 50, kSegmentEnd = 74;
constexpr size_t kLoadSystem = 57, kLoadSystemRef = 58;
constexpr uint8_t kLocal = 'L';

uint8_t* Bytes(TTeherRec& r) { return reinterpret_cast<uint8_t*>(&r); }
const uint8_t* Bytes(const TTeherRec& r) { return reinterpret_cast<const uint8_t*>(&r); }

template <class T>
T Read(const TTeherRec& r, size_t at) {
  T v;
  std::memcpy(&v, Bytes(r) + at, sizeof v);
  return v;
}

template <class T>
void Write(TTeherRec& r, size_t at, T v) {
  std::memcpy(Bytes(r) + at, &v, sizeof v);
}

TVector3 ReadPoint(const TTeherRec& r, size_t at) {
  return {Read<double>(r, at), Read<double>(r, at + 8), Read<double>(r, at + 16)};
}

bool IsDomainLoadKind(uint8_t kind) { return (kind >= 25 && kind <= 29) || kind == 31 || kind == 32; }

// Degenerate (coincident vertices, crossing edges) or not flat.
bool IsBadContour(const TVector3A& local, double tol) {
  if (local.empty()) return true;
  if (IsPolygonSelfIntersectingXY(local, tol)) return true;
  for (const TVector3& p : local)
    if (std::fabs(p.z - local.front().z) > tol) return true;
  return false;
}

}  // namespace

bool TDBRegioObj::HasTwin(int64_t d, const std::vector<std::pair<int32_t, int32_t>>& byFirstLine) const {
  TRegioPoliDataA edges, run;
  GetOutline(d, 0, edges);
  if (edges.empty()) return false;
  std::unordered_set<int32_t> lines;
  for (const TRegioPoliData& e : edges) lines.insert(Val(e.Line));
  // A twin's outline starts on one of d's lines: only the domains whose
  // outline starts there are read.
  for (const int32_t line : lines) {
    auto at = std::lower_bound(byFirstLine.begin(), byFirstLine.end(), std::pair<int32_t, int32_t>{line, 0});
    for (; at != byFirstLine.end() && at->first == line; ++at) {
      const int64_t other = at->second;
      if (other == d || GetSubCount(other) != int64_t(edges.size())) continue;
      GetOutline(other, 0, run);
      if (std::all_of(run.begin(), run.end(), [&](const TRegioPoliData& e) { return lines.count(Val(e.Line)) > 0; }))
        return true;
    }
  }
  return false;
}

// --- Validation after geometry changes ---

void TDBRegioObj::ValidateAll(const std::vector<double>* elementAreas) {
  TKorvDataBase& db = *database_;
  // The pass measures each domain before it changes that domain's elements,
  // and changes no other domain's: an area summed over the elements just
  // before is still the sum.
  const bool measured = elementAreas != nullptr && int64_t(elementAreas->size()) == Count();
  auto area = [&](int64_t d) {
    if (measured) {
      const double a = (*elementAreas)[size_t(d - 1)];
      if (a >= 0) return a;
    }
    return GetArea(d);
  };
  db.ProgressBegin(kTextCheckingDomains, double(Count()));
  try {
    SelectAll(false);
    const double tol = db.ModelTolerance();
    std::vector<bool> marked(size_t(Count() + 1), false);
    TVector3A local;
    TRegioPoliDataA edges;
    // The relations each domain's area and holes need compare it with every
    // other domain: their outlines and boxes are read once for the pass.
    std::optional<TOutlineScope> keepOutlines(std::in_place, *this);
    // The first line of every outline, read when a domain first asks for a
    // twin; the pass changes holes only.
    std::vector<std::pair<int32_t, int32_t>> firstLines;
    bool firstLinesRead = false;
    auto FirstLines = [&]() -> const std::vector<std::pair<int32_t, int32_t>>& {
      if (firstLinesRead) return firstLines;
      firstLinesRead = true;
      for (int64_t d = 1; d <= Count(); ++d) {
        TRegioPoliData first{};
        if (GetSubCount(d) > 0 && GetSubItem(d, 1, &first)) firstLines.emplace_back(Val(first.Line), int32_t(d));
      }
      std::sort(firstLines.begin(), firstLines.end());
      return firstLines;
    };
    // Most outlines are the first contour on their lines, and then their
    // classification finds nothing to do: the index tells them without a
    // search through every domain before them.
    TOutlineTwinIndex twins(*this);
    // Each domain's reach, for the holes' search of their container: the pass
    // moves and deletes holes only and deletes domains after it, so the
    // boxes, holes included, still cover every outline they were taken from.
    std::vector<TBox3> reach(static_cast<size_t>(Count()));
    for (int64_t d = 1; d <= Count(); ++d) GetReachBox(d, reach[size_t(d - 1)]);
    TDomainBoxGrid reachGrid;
    reachGrid.Build(reach);
    for (int64_t i = 1; i <= Count(); ++i) {
      db.ProgressStep();
      if (marked[size_t(i)]) continue;
      // Two domains on the same lines cover each other and both measure
      // nothing; the duplicate rule below keeps one of them.
      if (area(i) < kMinDomainArea && !HasTwin(i, FirstLines())) {
        marked[size_t(i)] = true;
        continue;
      }
      GetLocalContourPoints(i, 0, local, false);
      if (IsBadContour(local, tol)) {
        marked[size_t(i)] = true;
        continue;
      }
      GetOutline(i, 0, edges);
      int64_t container = 0, hole = 0;
      const int32_t r = twins.FirstOnItsLines(i, edges) ? 0 : ClassifyOutline(edges, container, i, hole, nullptr, &twins);
      if (r < 0) {
        marked[size_t(i)] = true;
        continue;
      }
      if (r > 0 && r != i) {
        marked[size_t(r)] = true;
        if (hole > 0) DeleteHoles(r, hole);
      }
      for (int64_t j = HoleCount(i); j >= 1; --j) {
        GetLocalContourPoints(i, j, local, false);
        if (IsBadContour(local, tol)) {
          DeleteHoles(i, j);
          continue;
        }
        GetOutline(i, j, edges);
        int64_t into = 0, same = 0;
        const int32_t b = ClassifyHole(edges, into, j, i, same, &reach, &twins, &reachGrid);
        if (b < 0 || (b > 0 && b != j) || into == 0) {
          DeleteHoles(i, j);
        } else if (into != i && !marked[size_t(into)]) {
          DeleteHoles(i, j);
          AddHole(into, edges);
          twins.GainedHole(into);
        }
      }
      // Properties that no longer fit the plane, each written at once.
      TDomainRec rec;
      GetDomain(i, rec);
      TDomainProps p = rec.Props;
      if (p.Kind >= 1 && p.Kind <= 3 && std::fabs(rec.Normal[0]) < kAxisCosLimit &&
          std::fabs(rec.Normal[1]) < kAxisCosLimit && std::fabs(rec.Normal[2]) < kAxisCosLimit) {
        p.Kind = 4;
        SetProperties(i, p);
      }
      if (!CheckXReference(i, p.XReference, 0xFF)) {
        p.XReference = 0;
        SetProperties(i, p);
      }
      if (!CheckZReference(i, p.ZReference, 0xFF)) {
        p.ZReference = 0;
        SetProperties(i, p);
      }
      if ((p.Kind == 1 || p.Kind == 2) && p.Bed[2] != 0) {
        p.Bed[2] = 0;
        SetProperties(i, p);
      } else if (p.Kind == 3 && (p.Bed[0] != 0 || p.Bed[1] != 0)) {
        p.Bed[0] = p.Bed[1] = 0;
        SetProperties(i, p);
      }
    }
    AdoptSurfaceProperties();
    keepOutlines.reset();
    // One deletion for all: each deletion walks the load table.
    int32_t deleted = 0;
    SelectAll(false);
    for (int64_t i = 1; i < int64_t(marked.size()); ++i)
      if (marked[size_t(i)]) {
        flags_.SetFlags(i, kFlagsSelected);
        ++deleted;
      }
    if (deleted > 0) DeleteDomains(0);
    if (deleted > 0)
      ShowWarning(ProgramText(kTextDomainsDeletedTitle) + "|" + Format(ProgramText(kTextDomainsDeletedCount), deleted),
                  kInformation);
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
}

bool TDBRegioObj::CheckProperties(std::vector<double>* elementAreas) {
  TKorvDataBase& db = *database_;
  if (elementAreas) elementAreas->assign(size_t(Count()), std::numeric_limits<double>::quiet_NaN());
  SelectAll(false);
  const int64_t materials = db.Materials().Count();
  const int64_t references = db.References().Count();
  bool sound = true;
  std::vector<int32_t> degenerate;
  // A domain without a material or thickness stays with its loads and
  // openings: the engineer gives it what it lacks, the list names it.
  std::vector<int32_t> incomplete;
  bool incompleteReset = false;
  // Each area needs the domain's relations to every other domain: their
  // outlines and boxes are read once for the pass.
  std::optional<TOutlineScope> keepOutlines(std::in_place, *this);
  for (int64_t d = 1; d <= Count(); ++d) {
    TDomainRec r;
    GetDomain(d, r);
    if (r.Props.Kind == 0) continue;
    double elements = -1;
    const double area = GetArea(d, elements);
    if (elementAreas && elements >= 0) (*elementAreas)[size_t(d - 1)] = elements;
    if (area < kMinDomainArea) {
      flags_.SetFlags(d, kFlagsSelected);
      degenerate.push_back(int32_t(d));
      continue;
    }
    bool changed = false;
    if (r.Props.Material < 1 || r.Props.Material > materials || !(r.Props.Thickness > 0)) {
      incomplete.push_back(int32_t(d));
      // What names nothing is forgotten, so that a material added later
      // cannot slip into it unseen; a thickness that is no number reads 0.
      if (r.Props.Material < 0 || r.Props.Material > materials)
        r.Props.Material = 0, changed = true, incompleteReset = true;
      if (!std::isfinite(r.Props.Thickness)) r.Props.Thickness = 0, changed = true, incompleteReset = true;
    }
    auto check = [&](int32_t ref) {
      if (ref >= 0 && ref <= references) return ref;
      changed = true;
      return 0;
    };
    r.Props.ZReference = check(r.Props.ZReference);
    r.Props.XReference = check(r.Props.XReference);
    if (changed) {
      PutDomain(d, r);
      sound = false;
    }
  }
  keepOutlines.reset();
  if (!degenerate.empty()) {
    db.Errors().Add(kErrorBadDomainProperties, int32_t(degenerate.size()), {}, {}, std::string(), 0);
    DeleteDomains(0);
    if (elementAreas) elementAreas->clear();
    sound = false;
    // The incomplete ones by the numbers they have after the deletion.
    size_t gone = 0;
    for (int32_t& d : incomplete) {
      while (gone < degenerate.size() && degenerate[gone] < d) ++gone;
      d -= int32_t(gone);
    }
  }
  if (!incomplete.empty())
    db.Errors().Add(kErrorBadDomainProperties, int32_t(incomplete.size()), incomplete, {}, std::string(),
                    incompleteReset ? 0 : kErrorNamesOnly);
  // Selected as the list says, once the degenerate ones are gone.
  for (const int32_t d : incomplete) flags_.SetFlags(d, kFlagsSelected);
  return sound;
}

// --- Loads ---

void TDBRegioObj::ValidateLoads() {
  TKorvDataBase& db = *database_;
  db.ProgressBegin(kTextCheckingDomainLoads, 0);
  int64_t deleted = 0;
  try {
    // CheckLoad keeps every other load whose case exists as it is.
    constexpr TLoadKinds kChecked = LoadKinds({25, 26, 27, 28, 29, 31, 32, 35});
    deleted = db.Loads().DeleteMarkedOfKinds(
        nullptr, [&](int64_t i, TTeherRec& r, void*) { return CheckLoad(i, r); }, kChecked);
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
  // A load the engineer placed never goes unsaid.
  if (deleted > 0)
    ShowWarning(ProgramText(kTextLoadsDeletedTitle) + "|" + Format(ProgramText(kTextDomainLoadsDeletedCount), deleted),
                kInformation);
}

int64_t TDBRegioObj::FindDomainForPointLoad(const TTeherRec& load) {
  const TVector3 p = ReadPoint(load, kPointAt);
  TTeherRec moved = load;
  moved.Kind = 31;
  for (int64_t d = 1; d <= Count(); ++d) {
    if (!ContainsPoint(p, d, true, nullptr)) continue;
    moved.Entity = int32_t(d);
    if (database_->Loads().IsValidSurfaceLoad(moved)) return d;
  }
  return 0;
}

bool TDBRegioObj::CheckLoad(int64_t, TTeherRec& load) {
  TKorvDataBase& db = *database_;
  if (load.Case < 1 || load.Case > db.LoadCaseCount()) return true;
  const uint8_t kind = load.Kind;
  const int32_t d = load.Entity;
  const bool inRange = d >= 1 && d <= Count();
  TDomainRec rec{};
  if (inRange) GetDomain(d, rec);
  const uint8_t e = inRange ? rec.Props.Kind : 0;
  if (IsDomainLoadKind(kind)) {
    if (inRange && e == 4 && kind != 31 && kind != 32) return false;
    if (!inRange) return true;
  }
  const uint8_t* bytes = Bytes(load);
  auto single = [&](size_t at) { return Read<float>(load, at); };
  auto allZero = [&](size_t from, int n) {
    for (int k = 0; k < n; ++k)
      if (single(from + size_t(4 * k)) != 0) return false;
    return true;
  };
  auto zero = [&](size_t from, int n) {
    for (int k = 0; k < n; ++k) Write<float>(load, from + size_t(4 * k), 0);
  };
  switch (kind) {
    case 25:
    case 29:
      return false;
    case 26: {
      const bool local = bytes[kLoadSystem] == kLocal && bytes[kLoadSystemRef] == 0;
      if (e == 1 || e == 2) {
        if (!local || allZero(9, 8)) return true;
        zero(41, 4);
        return false;
      }
      if (e == 3) {
        if (!local || allZero(41, 4)) return true;
        zero(9, 8);
        return false;
      }
      return true;
    }
    case 27:
      return true;
    case 28:
      if (e == 1 || e == 2) return !(single(13) == single(17) && single(9) != single(13));
      if (e == 3) return !(single(9) == 0 && single(13) != single(17));
      return false;
    case 31: {
      const TVector3 p = ReadPoint(load, kPointAt);
      // An inner domain under the point takes the load from the domain around it.
      std::vector<int32_t> inner, near;
      GetRelatedDomains(d, 1, inner);
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        near.clear();
        if (ContainsPoint(p, *it, true, nullptr) && !GetContourLinesNear(p, *it, near)) {
          load.Entity = *it;
          break;
        }
      }
      if (ContainsPoint(p, load.Entity, true, nullptr) && db.Loads().IsValidSurfaceLoad(load)) return false;
      if (const int64_t to = FindDomainForPointLoad(load); to > 0) {
        load.Entity = int32_t(to);
        return false;
      }
      TTeherRec onElement = load;
      onElement.Kind = 33;
      if (const int64_t s = db.Surfaces().FindSurfaceForPointLoad(Bytes(onElement)); s > 0) {
        load.Kind = 33;
        load.Entity = int32_t(s);
        return false;
      }
      return true;
    }
    case 32: {
      const int32_t polygon = Read<int32_t>(load, kPolygonAt);
      if (polygon >= 1 && polygon <= db.Loads().Polygons().Count() &&
          (!ContainsSegment(ReadPoint(load, kSegmentStart), ReadPoint(load, kSegmentEnd), {}, d) ||
           !db.Loads().IsValidSurfaceLoad(load)))
        db.Loads().RemovePolygonRef(polygon);
      return false;
    }
    case 35: {
      const int32_t polygon = Read<int32_t>(load, kPolygonAt);
      TPoliListObj& polygons = db.Loads().Polygons();
      if (polygon < 1 || polygon > polygons.Count()) return false;
      TPoliListRec pr{};
      polygons.GetItem(polygon, &pr);
      const TVector3 a = ReadPoint(load, kSegmentStart), b = ReadPoint(load, kSegmentEnd);
      std::vector<int32_t> inPlane;
      GetDomainsInPlane(a, pr.Normal, inPlane);
      for (const int32_t k : inPlane)
        if (ContainsSegment(a, b, {}, k) || SegmentCrossesContours(a, b, k)) {
          db.Loads().RemovePolygonRef(polygon);
          break;
        }
      return false;
    }
    default:
      return false;
  }
}

int64_t TDBRegioObj::DeleteDomainLoads(int64_t d, int64_t, int32_t loadCase, uint64_t kinds) {
  if (d < 0 || d > Count()) return 0;
  std::vector<bool> target(size_t(Count() + 1), false);
  for (int64_t i = 1; i <= Count(); ++i) target[size_t(i)] = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
  const TDBFeluletObj& surfaces = database_->Surfaces();
  auto has = [&](uint8_t k) { return k < 64 && ((kinds >> k) & 1) != 0; };
  return database_->Loads().DeleteMarked(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (loadCase != 0 && r.Case != loadCase) return false;
    if (r.Kind == 27) return false;
    if (IsDomainLoadKind(r.Kind) && has(r.Kind))
      return r.Entity < 1 || r.Entity > Count() || target[size_t(r.Entity)];
    if ((r.Kind >= 15 && r.Kind <= 19) || r.Kind == 33 || r.Kind == 34) {
      const uint8_t mapped = r.Kind == 15 ? 25 : r.Kind == 16 ? 26 : r.Kind == 18 ? 28 : r.Kind;
      if (!has(mapped) || r.Entity < 1 || r.Entity > surfaces.Count()) return false;
      const int32_t dom = surfaces.Surface(r.Entity).Domain;
      return dom >= 1 && dom <= Count() && target[size_t(dom)];
    }
    return false;
  });
}

int64_t TDBRegioObj::DeleteDomainPointLoads(int64_t load, int32_t loadCase) {
  TDBTeherObj& loads = database_->Loads();
  return loads.DeleteMarked(nullptr, [&](int64_t i, TTeherRec& r, void*) {
    if (r.Kind != 31 || (loadCase != 0 && r.Case != loadCase)) return false;
    return load > 0 ? i == load : loads.IsSelected(i);
  });
}

void TDBRegioObj::RemapArchLinks(const TSwapLong& map) {
  for (int64_t d = 1; d <= archLinks_.Count(); ++d) {
    const int32_t link = archLinks_.GetValue(d);
    if (link > 0) archLinks_.SetValue(d, link <= map.Count() ? map.GetValue(link) : 0);
  }
}
