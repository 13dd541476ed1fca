#include "model/properties/DBReferenciaObj.h"

#include <cmath>
#include <cstring>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr double kSameDirection = 0.999998;
constexpr double kDegenerateLength = 1e-5;
constexpr int32_t kErrorNullVector = 1000;
constexpr int32_t kErrorNullAxis = 1001;
constexpr int32_t kErrorFlatPlane = 1002;
constexpr uint16_t kReferencedKinds =
    (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib) | (1u << lkSpring) | (1u << lkGap);

TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

bool Same(const TReferenceRec& a, const TReferenceRec& b, double pointTolerance) {
  switch (a.Kind & 0x7F) {
    case rkPoint:
      return PointDistance(a.P1, b.P1) <= pointTolerance;
    case rkVector: {
      TVector3 u = a.P2, v = b.P2;
      return VecNormalize(u) && VecNormalize(v) && VecDot(u, v) >= kSameDirection;
    }
    case rkAxis: {
      const TVector3 end = Add(b.P1, b.P2);
      const TVector3 on = Add(a.P1, a.P2);
      return ArePointsCollinearTol(a.P1, on, b.P1, kSameDirection) &&
             ArePointsCollinearTol(a.P1, on, end, kSameDirection);
    }
    case rkPlane: {
      TVector3 n, m, c;
      PlaneNormal3P(a.P1, a.P2, a.P3, n);
      PlaneNormal3P(b.P1, b.P2, b.P3, m);
      VecCross(n, m, c);
      return std::fabs(c.x) <= GeomSmallTolerance && std::fabs(c.y) <= GeomSmallTolerance &&
             std::fabs(c.z) <= GeomSmallTolerance;
    }
    default:
      return false;
  }
}

}  // namespace

bool SameReference(const TReferenceRec& a, const TReferenceRec& b, double pointTolerance) {
  return Same(a, b, pointTolerance);
}

namespace {

int32_t Mapped(const TSwapLong& map, int32_t v) { return v >= 1 && v <= map.Count() ? map.GetValue(v) : 0; }

}  // namespace

void TDBReferenciaObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TReferenceRec)));
  flags_.Create();
  map_.Create();
}

void TDBReferenciaObj::Clear() {
  TSwapFile::Clear();
  flags_.Clear();
}

void TDBReferenciaObj::LoadFromFile(TPackedFile& file) {
  LoadFromPacked(file, kReferenceBlock);
  flags_.LoadFromPacked(file, kReferenceFlagBlock);
  // One flag word per reference, whatever the file held.
  if (flags_.Count() > Count()) flags_.TruncateAt(Count() + 1);
  while (flags_.Count() < Count()) flags_.AddZero();
  // Reference numbers held by lines and domains are outside data too: one the
  // table does not hold leaves its holder on the default axes.
  const int64_t n = Count();
  auto bad = [n](int32_t r) { return r < 0 || r > n; };
  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count() && l <= lines.Attrs().Count(); ++l) {
    if (!((kReferencedKinds >> lines.GetKind(l)) & 1u)) continue;
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    if (bad(a.ZReference)) a.ZReference = 0;
    if (lines.GetKind(l) == lkSpring && a.Spring.SystemKind == 2 && bad(a.Spring.XReference)) a.Spring.XReference = 0;
  }
  TDBRegioObj& domains = database_->Domains();
  TDomainRec d;
  for (int64_t i = 1; i <= domains.Count(); ++i) {
    domains.GetDomain(i, d);
    if (!bad(d.Props.ZReference) && !bad(d.Props.XReference)) continue;
    if (bad(d.Props.ZReference)) d.Props.ZReference = 0;
    if (bad(d.Props.XReference)) d.Props.XReference = 0;
    domains.PutDomain(i, d);
  }
}

void TDBReferenciaObj::SaveToFile(TPackedFile& file) {
  SaveToPacked(file, kReferenceBlock);
  flags_.SaveToPacked(file, kReferenceFlagBlock);
}

bool TDBReferenciaObj::GetReference(int64_t i, TReferenceRec& r) const { return Get(i, &r); }

int64_t TDBReferenciaObj::AddReference(const TReferenceRec& r) {
  Append(&r);
  flags_.Add(DefaultNewRecordFlags);
  database_->Changed({ckModified});
  return Count();
}

int64_t TDBReferenciaObj::FindReference(const TReferenceRec& r) const {
  const double tolerance = database_->ModelTolerance();
  TReferenceRec s;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &s);
    if ((s.Kind & 0x7F) == (r.Kind & 0x7F) && Same(r, s, tolerance)) return i;
  }
  return 0;
}

void TDBReferenciaObj::PutReference(int64_t i, const TReferenceRec& r) {
  TKorvDataBase& db = *database_;
  bool changed = false;
  if (i >= 1 && i <= Count()) {
    TReferenceRec old;
    Get(i, &old);
    changed = std::memcmp(&old, &r, sizeof r) != 0;
  }
  Put(i, &r);
  while (flags_.Count() < Count()) flags_.Add(DefaultNewRecordFlags);
  db.Changed({ckModified});
  if (!changed || db.PendingChanges.Has(ckAllResults)) return;
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& e = surfaces.Surface(s);
    if (e.Kind != ekPlain && (e.ZReference == i || e.XReference == i)) {
      db.Changed(kModelChanged);
      break;
    }
  }
  if (db.PendingChanges.Has(ckAllResults)) return;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if ((kReferencedKinds >> lines.GetKind(l)) & 1 && lines.Attr(l).ZReference == i) {
      db.Changed(kModelChanged);
      break;
    }
}

std::unique_ptr<TSwapLong> TDBReferenciaObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

void TDBReferenciaObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

std::unique_ptr<TSwapBool> TDBReferenciaObj::UsedReferences() const {
  auto used = std::make_unique<TSwapBool>();
  used->Create();
  const int64_t n = Count();
  if (n > 0) used->ClearRange(1, n);
  auto mark = [&](int32_t r) {
    if (r >= 1 && r <= n) used->SetValue(r, true);
  };
  TKorvDataBase& db = *database_;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const uint8_t kind = lines.GetKind(l);
    if (!((kReferencedKinds >> kind) & 1)) continue;
    mark(lines.Attr(l).ZReference);
    if (kind == lkSpring) mark(lines.Attr(l).Spring.XReference);
  }
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& e = surfaces.Surface(s);
    if (e.Kind == ekPlain) continue;
    mark(e.ZReference);
    mark(e.XReference);
  }
  const TDBRegioObj& domains = db.Domains();
  for (int64_t k = 1; k <= domains.Count(); ++k) {
    TDomainRec r;
    domains.GetDomain(k, r);
    mark(r.Props.ZReference);
    mark(r.Props.XReference);
  }
  db.Supports().MarkReferences(*used);
  db.Loads().MarkReferences(*used);
  return used;
}

void TDBReferenciaObj::ValidateAll() {
  TKorvDataBase& db = *database_;
  flags_.SaveSelection();
  flags_.SelectAll(false);
  bool any = false;
  TReferenceRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    Get(i, &r);
    const uint8_t kind = r.Kind & 0x7F;
    if (kind == rkVector || kind == rkAxis) {
      const double length = VecLength(r.P2);
      if (!(length >= kDegenerateLength)) {
        flags_.SetFlags(i, kFlagsSelected);
        db.Errors().Add(kind == rkVector ? kErrorNullVector : kErrorNullAxis, int32_t(i), {}, {}, std::string(), 0);
        any = true;
      } else if (std::fabs(length - 1) > kDegenerateLength) {
        TVector3 unit;
        VecScale(r.P2, unit, 1 / length);
        r.P2 = unit;
        PutReference(i, r);
      }
    } else if (kind == rkPlane && ArePointsCollinear(r.P1, r.P2, r.P3)) {
      flags_.SetFlags(i, kFlagsSelected);
      db.Errors().Add(kErrorFlatPlane, int32_t(i), {}, {}, std::string(), 0);
      any = true;
    }
  }
  if (any) DeleteReferences(0);
  flags_.RestoreSelection();
}

void TDBReferenciaObj::DeleteReferences(int64_t d) {
  TKorvDataBase& db = *database_;
  TSwapLong& map = map_;
  map.Clear();
  int32_t kept = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool go = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.Add(go ? 0 : ++kept);
  }
  if (kept == Count()) {
    map.Clear();
    db.Changed({ckModified});
    return;
  }
  auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
  DeleteWhere(nullptr, gone);
  flags_.DeleteWhere(nullptr, gone);

  TDBVonalObj& lines = db.Lines();
  lines.SelectAll(false);
  bool anyLine = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const uint8_t kind = lines.GetKind(l);
    if (!((kReferencedKinds >> kind) & 1)) continue;
    TLineAttrRec a = lines.Attr(l);
    if (kind != lkSpring) {
      if (a.ZReference <= 0) continue;
      a.ZReference = Mapped(map, a.ZReference);
      lines.PutAttr(l, a);
      continue;
    }
    if (a.Spring.SystemKind != 0 && a.Spring.SystemKind != 2) {
      // Unused by this spring's system, but it must not name another
      // reference should the system change back.
      if (a.ZReference > 0) {
        a.ZReference = Mapped(map, a.ZReference);
        lines.PutAttr(l, a);
      }
      continue;
    }
    bool loses = false;
    if (a.Spring.SystemKind == 2) {
      if (a.Spring.XReference > 0) a.Spring.XReference = Mapped(map, a.Spring.XReference);
      loses = a.Spring.XReference == 0;
    }
    if (a.ZReference > 0) {
      a.ZReference = Mapped(map, a.ZReference);
      loses |= a.ZReference == 0;
    }
    lines.PutAttr(l, a);
    if (loses) {
      lines.Flags().SetFlags(l, kFlagsSelected);
      anyLine = true;
    }
  }
  if (anyLine) lines.ClearElements(0, kReferencedKinds);
  db.Interfaces().ReferencesRenumbered(map);

  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    TSurfaceRec& e = surfaces.SurfaceRef(s);
    if (e.Kind == ekPlain) continue;
    if (e.ZReference > 0) e.ZReference = Mapped(map, e.ZReference);
    if (e.XReference > 0) e.XReference = Mapped(map, e.XReference);
  }
  TDBRegioObj& domains = db.Domains();
  for (int64_t k = 1; k <= domains.Count(); ++k) {
    TDomainRec r;
    domains.GetDomain(k, r);
    if (r.Props.ZReference > 0) r.Props.ZReference = Mapped(map, r.Props.ZReference);
    if (r.Props.XReference > 0) r.Props.XReference = Mapped(map, r.Props.XReference);
    domains.PutDomain(k, r);
  }
  if (db.Supports().ReferencesRenumbered(map)) db.Supports().DeleteSupports(0);
  owners::ReportRenumber(db, owners::kReportReferences, map);
  db.Loads().ReferencesRenumbered(map);
  map.Clear();
  db.Changed({ckModified});
}
