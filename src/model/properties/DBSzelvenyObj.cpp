#include "model/properties/DBSzelvenyObj.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/NameCombo.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr uint16_t kLineElements = (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib);

bool IsLineElement(uint8_t kind) { return kind <= lkRib; }

// Within one per cent of each other, or both next to nothing.
bool Near(double a, double b) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (m < 1e-16) return true;
  return std::fabs(a - b) / m <= 0.01;
}

}  // namespace

void TDBSzelvenyObj::Create(TKorvDataBase* database) {
  database_ = database;
  CreatePlain();
}

void TDBSzelvenyObj::FillCombo(TNameCombo& combo) const {
  FillNameCombo(combo, Count(), [this](int64_t i) { return GetName(int32_t(i)); });
}

std::unique_ptr<TSwapBool> TDBSzelvenyObj::UsedSections() const {
  auto used = std::make_unique<TSwapBool>();
  used->Create();
  const int64_t n = Count();
  if (n > 0) used->ClearRange(1, n);
  const TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    const int32_t s = lines.Attr(l).Section;
    if (s >= 1 && s <= n) used->SetValue(s, true);
  }
  return used;
}

void TDBSzelvenyObj::PutSection(int32_t i, const TSzelvenyRec& r) {
  TSzelvenyRec old;
  const bool keepsColumns = i >= 1 && i <= Count() && GetSection(i, old) && old.Family == r.Family &&
                            r.GeomIndex != 0 && Near(old.Width, r.Width) && Near(old.Height, r.Height) &&
                            Near(old.B, r.B) && Near(old.H, r.H);
  if (!keepsColumns) owners::DeleteColumnSectionsOf(*database_, i);
  TSzelvenyList::PutSection(i, r);
  database_->Changed({ckModified});
}

void TDBSzelvenyObj::ReplaceSection(bool used, int32_t i, const TSzelvenyRec& r) {
  TKorvDataBase& db = *database_;
  TSzelvenyRec old{};
  const bool stored = i >= 1 && i <= Count() && GetSection(i, old);
  if (stored && used) {
    double a[6], b[6];
    std::memcpy(a, reinterpret_cast<const uint8_t*>(&r) + offsetof(TSzelvenyRec, A), sizeof a);
    std::memcpy(b, reinterpret_cast<const uint8_t*>(&old) + offsetof(TSzelvenyRec, A), sizeof b);
    for (int k = 0; k < 6; ++k)
      if (a[k] != b[k]) db.Changed(kModelChanged);
    if (r.Width != old.Width || r.Height != old.Height || r.CentroidLeft != old.CentroidLeft ||
        r.CentroidBottom != old.CentroidBottom) {
      db.Changed(kModelChanged);
    } else {
      if (r.ClassCode != old.ClassCode || r.Family != old.Family || r.B != old.B || r.H != old.H ||
          r.FlangeThickness != old.FlangeThickness || r.WebThickness != old.WebThickness || r.Iyz != old.Iyz ||
          r.Iw != old.Iw)
        db.Changed({ckSteelDesign, 74});
      if (r.StressPointCount != old.StressPointCount) {
        db.Changed({ckSectionProperties});
      } else {
        const int n = std::min<int>(r.StressPointCount, kMaxStressPoints);
        for (int k = 0; k < n; ++k) {
          if (std::fabs(r.StressPoints[k].y - old.StressPoints[k].y) > 0.001) db.Changed({ckSectionProperties});
          if (std::fabs(r.StressPoints[k].z - old.StressPoints[k].z) > 0.001) db.Changed({ckSectionProperties});
        }
      }
    }
    // A bar whose section changed size loses what its design was built on.
    if (r.Width != old.Width || r.Height != old.Height || r.FlangeThickness != old.FlangeThickness ||
        r.WebThickness != old.WebThickness || r.Family != old.Family) {
      TDBVonalObj& lines = db.Lines();
      for (int64_t l = 1; l <= lines.Count(); ++l) {
        if (!IsLineElement(lines.GetKind(l)) || lines.Attr(l).Section != i) continue;
        lines.ClearBeamDesignParams(l);
        lines.ClearRCColumnParams(l);
      }
    }
  }
  TSzelvenyRec written = r;
  written.GeomIndex = old.GeomIndex;
  PutSection(i, written);
}

void TDBSzelvenyObj::ReplaceFrom(bool used, int32_t i, int32_t j, TSzelvenyList& other) {
  TSzelvenyRec r;
  if (!other.GetSection(j, r)) return;
  ReplaceSection(used, i, r);
  InsertFrom(i, other, j);
}

int32_t TDBSzelvenyObj::AddSection(const TSzelvenyRec& r) {
  PutSection(Count() + 1, r);
  return Count();
}

void TDBSzelvenyObj::DeleteSection(int32_t d) {
  if (d < 1 || d > Count()) return;
  TKorvDataBase& db = *database_;
  Delete(d);
  TDBVonalObj& lines = db.Lines();
  lines.SelectAll(false);
  bool any = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsLineElement(lines.GetKind(l))) continue;
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    if (a.Section == d) {
      lines.Flags().SetFlags(l, kFlagsSelected);
      any = true;
    } else if (a.Section > d) {
      --a.Section;
    }
  }
  if (any) lines.ClearElements(0, kLineElements);
  owners::ColumnSectionsSectionDeleted(db, d);
  owners::ResetElementFilter(db);
  owners::ReportSectionDeleted(db, d);
  db.Changed({ckModified});
}
