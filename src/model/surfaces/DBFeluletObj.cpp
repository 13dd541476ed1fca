#include "model/surfaces/DBFeluletObj.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/SurfacePointIndex.h"

namespace {

constexpr int32_t kErrorBadSurfaces = 1004;
constexpr int32_t kErrorBadSurfaceProperties = 103;

TVector3 Cross(const TVector3& a, const TVector3& b) {
  TVector3 c;
  VecCross(a, b, c);
  return c;
}

TVector3 Sub(const TVector3& a, const TVector3& b) {
  TVector3 c;
  VecSub(a, b, c);
  return c;
}

}  // namespace

void TDBFeluletObj::Create(bool, TKorvDataBase* database) {
  database_ = database;
  nodes_ = &database->Nodes();
  TSwapFile::Create(int32_t(sizeof(TSurfaceRec)));
  params_.Create(database);
  distribution_.Create(database);
  flags_.Create();
  foundationNumbers_.Create();
  lineMap_.Create();
  surfaceMap_.Create();
}

void TDBFeluletObj::MemoryMoved() {
  surfaces_ = inMemory_ ? reinterpret_cast<TSurfaceRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TDBFeluletObj::Clear() {
  TSwapFile::Clear();
  naming_.reset();
  params_.Clear();
  distribution_.Clear();
  flags_.Clear();
  foundationNumbers_.Clear();
  elementIndexCount_ = -1;
  std::memset(kindCounts_, 0, sizeof kindCounts_);
  foundationCount_ = 0;
  database_->Changed({ckSurfacesAtNodes, ckSurfacesOnLines, ckDomainSurfaces});
}

void TDBFeluletObj::SyncStores() {
  const int64_t m = std::min(Count(), flags_.Count());
  if (Count() > m) TruncateAt(m + 1);
  if (flags_.Count() > m) flags_.TruncateAt(m + 1);
  if (params_.Count() != Count()) {
    params_.Clear();
    if (Count() > 0) params_.ZeroRange(1, Count());
  }
}

void TDBFeluletObj::LoadFromPacked(TPackedFile& file) {
  TSwapFile::LoadFromPacked(file, kSurfaceBlock);
  naming_.reset();
  elementIndexCount_ = -1;
  flags_.LoadFromPacked(file, kSurfaceFlagBlock);
  params_.LoadFromPacked(file, kSurfaceParamBlock);
  SyncStores();
  database_->Changed({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports, ckSurfacesAtNodes,
                      ckSurfacesOnLines, ckDomainSurfaces});
}

void TDBFeluletObj::SaveToPacked(TPackedFile& file, bool) {
  SyncStores();
  TSwapFile::SaveToPacked(file, kSurfaceBlock);
  flags_.SaveToPacked(file, kSurfaceFlagBlock);
  params_.SaveToPacked(file, kSurfaceParamBlock);
}

// --- Records ---

void TDBFeluletObj::PutSurface(int64_t i, const TSurfaceRec& r) {
  Put(i, &r);
  elementIndexCount_ = -1;
  database_->Changed(kModelChanged);
}

void TDBFeluletObj::InitSurface(TSurfaceRec& r) { std::memset(&r, 0, sizeof r); }

void TDBFeluletObj::CornerPoints(const TSurfaceRec& r, TVector3 (&p)[4]) const {
  for (int k = 0; k < 4; ++k) nodes_->GetCoord(r.Corners[k], p[k]);
}

// --- Geometry ---

void TDBFeluletObj::CentreOf(const TVector3 (&p)[4], int corners, TVector3& c) {
  c = TVector3{};
  if (corners == 0) return;
  for (int k = 0; k < corners; ++k) VecAdd(c, p[k], c);
  VecScale(c, c, 1.0 / corners);
}

bool TDBFeluletObj::NormalOf(const TVector3 (&p)[4], const TVector3& centre, TVector3& n) {
  n = Cross(Sub(p[1], p[0]), Sub(centre, p[0]));
  return VecNormalize(n);
}

bool TDBFeluletObj::DefaultNormalOf(const TVector3& centre, TVector3& n) const {
  if (std::fabs(n.z) > 0.017) {
    if (n.z < 0) VecNegate(n, n);
  } else {
    const double comps[3] = {n.x, n.y, n.z};
    const int b = IndexOfMaxAbs(3, comps) - 1;
    const bool keep = centre[b] > database_->ModelTolerance() ? n[b] <= 1e-12 : n[b] >= -1e-12;
    if (!keep) VecNegate(n, n);
  }
  return VecNormalize(n);
}

void TDBFeluletObj::GetCentre(int64_t i, TVector3& c) const {
  const TSurfaceRec& r = Surface(i);
  const int n = CornersOf(r);
  c = TVector3{};
  if (n == 0) return;
  TVector3 p[4];
  CornerPoints(r, p);
  CentreOf(p, n, c);
}

bool TDBFeluletObj::GetNormal(int64_t i, TVector3& n) const {
  const TSurfaceRec& r = Surface(i);
  TVector3 p[4], c;
  CornerPoints(r, p);
  CentreOf(p, CornersOf(r), c);
  return NormalOf(p, c, n);
}

bool TDBFeluletObj::GetDefaultNormal(int64_t i, TVector3& n) const {
  const TSurfaceRec& r = Surface(i);
  TVector3 p[4], c;
  CornerPoints(r, p);
  CentreOf(p, CornersOf(r), c);
  NormalOf(p, c, n);
  return DefaultNormalOf(c, n);
}

bool TDBFeluletObj::GetDefaultLocalX(int64_t i, TVector3& x) const {
  TVector3 n;
  GetNormal(i, n);
  x = Cross(ZUnitVector, n);
  if (VecLength(x) <= 0.001) {
    x = Cross(Cross(n, XUnitVector), n);
  } else if (x.x < -1e-12) {
    VecNegate(x, x);
  }
  return VecNormalize(x);
}

void TDBFeluletObj::GetLocalSystem(int64_t i, TLocalSystem& m) const {
  m = TLocalSystem{};
  const TSurfaceRec& r = Surface(i);
  if (r.Kind == ekPlain) return;
  TVector3 p[4], c;
  CornerPoints(r, p);
  GetCentre(i, c);
  const TVector3 z0 = Cross(Sub(p[1], p[0]), Sub(c, p[0]));
  TReferenceRec ref{};
  int kind = 4;
  if (r.XReference != 0) kind = database_->References().GetReference(r.XReference, ref) ? (ref.Kind & 0x7F) : -1;
  TVector3 x, y, z;
  switch (kind) {
    case 4: {
      z = z0;
      VecNormalize(z);
      GetDefaultLocalX(i, x);
      y = Cross(z, x);
      m = {x, y, z};
      return;
    }
    case 0:
      y = Cross(z0, Sub(ref.P1, c));
      x = Cross(y, z0);
      z = z0;
      break;
    case 1:
      y = Cross(z0, ref.P2);
      x = Cross(y, z0);
      z = z0;
      break;
    case 2: {
      z = z0;
      VecNormalize(z);
      TVector3 cv;
      VecAdd(c, ref.P2, cv);
      if (IsPointInTrianglePlane(p[0], p[1], c, cv)) {
        y = Cross(z, ref.P2);
        x = Cross(y, z);
      } else {
        TVector3 q2, hit;
        VecAdd(ref.P1, ref.P2, q2);
        if (!LinePlaneIntersection(z, c, ref.P1, q2, hit)) return;
        x = Sub(hit, c);
        y = Cross(z, x);
      }
      break;
    }
    case 3:
      x = Cross(Cross(Sub(ref.P2, ref.P1), Sub(ref.P3, ref.P1)), z0);
      y = Cross(z0, x);
      z = z0;
      break;
    default:
      return;
  }
  if (!VecNormalize(x) || !VecNormalize(y) || !VecNormalize(z)) return;
  m = {x, y, z};
}

void TDBFeluletObj::GetLocalZRefPoint(int64_t i, TVector3& p) const {
  const TSurfaceRec& r = Surface(i);
  TVector3 q[4], c{}, n{};
  // The normal only where the point is found from it.
  if (r.Kind == ekPlain || r.ZReference == 0) {
    CornerPoints(r, q);
    CentreOf(q, CornersOf(r), c);
    NormalOf(q, c, n);
  } else {
    nodes_->GetCoord(r.Corners[0], q[0]);
  }
  LocalZRefPointOf(r, q[0], n, c, p);
}

void TDBFeluletObj::LocalZRefPointOf(const TSurfaceRec& r, const TVector3& corner, const TVector3& normal,
                                     const TVector3& centre, TVector3& p) const {
  if (r.Kind == ekPlain || r.ZReference == 0) {
    TVector3 n = normal;
    if (r.Kind != ekPlain) DefaultNormalOf(centre, n);
    VecAdd(corner, n, p);
    return;
  }
  TReferenceRec ref;
  p = TVector3{};
  if (!database_->References().GetReference(r.ZReference, ref)) return;
  switch (ref.Kind & 0x7F) {
    case 0: p = ref.P1; break;
    case 1: VecAdd(corner, ref.P2, p); break;
    default: break;
  }
}

bool TDBFeluletObj::ContainsPoint(int64_t i, const TVector3& pt) const {
  const TSurfaceRec& r = Surface(i);
  const int n = CornersOf(r);
  if (n < 3) return false;
  TVector3 p[4];
  CornerPoints(r, p);
  return CornersHoldPoint(p, n, pt);
}

bool TDBFeluletObj::CornersHoldPoint(const TVector3 (&p)[4], int n, const TVector3& pt) {
  if (!IsPointInTrianglePlane(p[0], p[1], p[2], pt)) return false;
  TVector3 u[4];
  for (int k = 0; k < n; ++k) {
    // A distance that overflows would normalise to a zero vector, whose
    // right angles add up to a full turn.
    const TVector3 d{p[k].x - pt.x, p[k].y - pt.y, p[k].z - pt.z};
    if (!std::isfinite(d.x * d.x + d.y * d.y + d.z * d.z) || !UnitVecFromTo(pt, p[k], u[k])) return false;
  }
  double s = 0;
  for (int k = 0; k < n; ++k) s += ArcCosTol(VecDot(u[k], u[(k + 1) % n]));
  return std::fabs(s - 2 * std::numbers::pi) <= 1e-5;
}

int64_t TDBFeluletObj::FindSurfaceAtPoint(const TVector3& p) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (ContainsPoint(i, p)) return i;
  return 0;
}

int64_t TDBFeluletObj::FindSurfaceAtPoint(const TVector3& p, const TSurfacePointIndex& index) const {
  std::vector<int32_t> candidates;
  index.Candidates(p, candidates);
  for (const int32_t i : candidates)
    if (i <= Count() && ContainsPoint(i, p)) return i;
  return 0;
}

uint8_t TDBFeluletObj::CommonDofMask(int64_t i) const {
  const TSurfaceRec& r = Surface(i);
  const int n = CornersOf(r);
  auto mask = [&](int k) {
    TNodeAttrRec a{};
    nodes_->GetAttr(r.Corners[k], a);
    return a.DofMask;
  };
  const uint8_t first = n > 0 ? mask(0) : 0;
  for (int k = 1; k < n; ++k)
    if (mask(k) != first) return 0;
  return first;
}

int32_t TDBFeluletObj::IndexOfEdge(int64_t i, int32_t line) const {
  const TSurfaceRec& r = Surface(i);
  for (int k = 0; k < CornersOf(r); ++k)
    if (r.Edges[k] == line) return k + 1;
  return 0;
}

int32_t TDBFeluletObj::IndexOfCorner(int64_t i, int32_t node) const {
  const TSurfaceRec& r = Surface(i);
  for (int k = 0; k < CornersOf(r); ++k)
    if (r.Corners[k] == node) return k + 1;
  return 0;
}

// --- Selection ---

std::unique_ptr<TSwapLong> TDBFeluletObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

void TDBFeluletObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

int64_t TDBFeluletObj::CountSelectedOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && Surface(i).Kind < 8 && (kinds >> Surface(i).Kind) & 1) ++n;
  return n;
}

int64_t TDBFeluletObj::SelectedWithDistributionCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i) n += flags_.HasFlag(i, kFlagsSelected) && distribution_.HasReinforcement(i);
  return n;
}

int64_t TDBFeluletObj::SelectedWithParamsCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= std::min(Count(), params_.Count()); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && params_.Records()[i - 1].Defined != 0) ++n;
  return n;
}

// --- Derived data ---

void TDBFeluletObj::CountKinds() {
  std::memset(kindCounts_, 0, sizeof kindCounts_);
  int32_t number = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSurfaceRec& r = SurfaceRef(i);
    if (r.Kind < 5) ++kindCounts_[r.Kind];
    r.ElementNumber = r.Kind != ekPlain ? ++number : 0;
  }
  database_->ClearChanges({ckSurfaceElements});
  database_->Changed({ckSupports});
}

bool TDBFeluletObj::HasFoundation(int64_t i) const {
  const TSurfaceRec& r = Surface(i);
  return r.Kind != ekPlain && (r.Foundation[0] != 0 || r.Foundation[1] != 0 || r.Foundation[2] != 0);
}

void TDBFeluletObj::NumberFoundations() {
  foundationNumbers_.Clear();
  foundationCount_ = 0;
  if (Count() > 0) foundationNumbers_.ZeroRange(1, Count());
  for (int64_t i = 1; i <= Count(); ++i)
    if (HasFoundation(i)) foundationNumbers_.SetValue(i, ++foundationCount_);
}

bool TDBFeluletObj::GetFoundationComponents(bool (&components)[3]) {
  components[0] = components[1] = components[2] = false;
  database_->ProcessChanges({ckSurfaceElements});
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSurfaceRec& r = Surface(i);
    if (r.Kind < 1 || r.Kind > 4) continue;
    for (int k = 0; k < 3; ++k)
      if (!components[k] && r.Foundation[k] > 0) components[k] = true;
  }
  return components[0] || components[1] || components[2];
}

void TDBFeluletObj::GetDesignData(int64_t i, TSurfaceDesignRec& d) const {
  std::memset(&d, 0, sizeof d);
  params_.Get(i, &d.Params);
  float thickness;
  std::memcpy(&thickness, &d.Params.Thickness, 4);
  if (d.Params.Defined != 0 && thickness > 0) {
    database_->Materials().Get(d.Params.Concrete, d.Material);
    database_->RebarSteels().Get(d.Params.RebarSteel, d.RebarSteel);
  } else {
    const TSurfaceRec& r = Surface(i);
    database_->Materials().Get(r.Material, d.Material);
    std::memcpy(&d.Params.Thickness, &r.Thickness, 4);
  }
}

// --- Checks after reading ---

void TDBFeluletObj::CheckAfterRead() {
  flags_.SaveSelection();
  try {
    flags_.SelectAll(false);
    const int64_t nodes = nodes_->Count();
    const int64_t lines = database_->Lines().Count();
    const int64_t domains = database_->Domains().Count();
    int32_t defects = 0;
    for (int64_t i = 1; i <= Count(); ++i) {
      TSurfaceRec& r = SurfaceRef(i);
      bool bad = false;
      if (r.CornerCount != 3 && r.CornerCount != 4) {
        ++defects;
        bad = true;
      } else {
        for (int k = 0; k < r.CornerCount; ++k)
          if (r.Corners[k] < 1 || r.Corners[k] > nodes || r.Edges[k] < 1 || r.Edges[k] > lines) {
            ++defects;
            bad = true;
            break;
          }
      }
      if (r.Corners[0] == r.Corners[2] || (r.CornerCount == 4 && r.Corners[1] == r.Corners[3])) {
        ++defects;
        bad = true;
      }
      if (bad) flags_.SetFlags(i, kFlagsSelected);
      if (r.Domain < 0 || r.Domain > domains) r.Domain = 0;
    }
    if (defects > 0) {
      DeleteSurfaces(0, true, false, true);
      database_->Errors().Add(kErrorBadSurfaces, defects, {}, {}, std::string(), 0);
    }
    CheckElementProperties();
  } catch (...) {
    flags_.RestoreSelection();
    throw;
  }
  flags_.RestoreSelection();
}

bool TDBFeluletObj::CheckElementProperties() {
  database_->ProcessChanges({ckSurfaceElements});
  flags_.SelectAll(false);
  bool ok = true;
  const int64_t materials = database_->Materials().Count();
  const int64_t references = database_->References().Count();
  int32_t bad = 0;
  // An element without a material or thickness stays one with its loads:
  // the engineer gives it what it lacks, the list names it.
  std::vector<int64_t> incomplete;
  std::vector<int32_t> numbers;
  bool incompleteReset = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSurfaceRec& r = SurfaceRef(i);
    if (r.Kind == ekPlain) continue;
    // A kind byte that names no element kind leaves nothing to keep.
    if (r.Kind > ekShell) {
      flags_.SetFlags(i, kFlagsSelected);
      ++bad;
      continue;
    }
    if (r.Material < 1 || r.Material > materials || !(r.Thickness > 0)) {
      incomplete.push_back(i);
      numbers.push_back(int32_t(r.ElementNumber));
      // What names nothing is forgotten, so that a material added later
      // cannot slip into it unseen; a thickness that is no number reads 0.
      if (r.Material < 0 || r.Material > materials) r.Material = 0, ok = false, incompleteReset = true;
      if (!std::isfinite(r.Thickness)) r.Thickness = 0, ok = false, incompleteReset = true;
    }
    // The fields of the packed record are read and written by value.
    if (r.ZReference < 0 || r.ZReference > references) {
      r.ZReference = 0;
      ok = false;
    }
    if (r.XReference < 0 || r.XReference > references) {
      r.XReference = 0;
      ok = false;
    }
  }
  if (!incomplete.empty())
    database_->Errors().Add(kErrorBadSurfaceProperties, int32_t(incomplete.size()), numbers, {}, std::string(),
                            incompleteReset ? 0 : kErrorNamesOnly);
  if (bad > 0) {
    database_->Errors().Add(kErrorBadSurfaceProperties, bad, {}, {}, std::string(), 0);
    ClearElementProperties(0);
    ok = false;
  }
  // Selected as the list says; clearing kinds renumbers nothing.
  for (const int64_t i : incomplete) flags_.SetFlags(i, kFlagsSelected);
  return ok;
}
