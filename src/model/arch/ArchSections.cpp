// The "ACH_" cross-sections of architectural columns and beams: a section of
// the name (or one of its numbered variants) is reused only when it is the
// same solid circle or rectangle; otherwise a new one is added.
#include <cctype>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr int32_t kSectionSizeQuantityKind = 10;

// Internal length to the display unit of section dimensions; millimetres
// of metres while no unit system is in force.
double ArchSectionUnitFactor() {
  TMertekObj* q = GetQuantityObject(kSectionSizeQuantityKind);
  if (!q) return 1000.0;
  double x = 1.0;
  q->FromInternalVar(x, q->DisplayUnit);
  return x;
}

bool ArchSameValue(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

// name equals stem, or stem, "_" and digits, letter case ignored.
bool ArchNameVariant(const std::string& name, const std::string& stem) {
  if (name.size() < stem.size()) return false;
  for (size_t k = 0; k < stem.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(name[k])) != std::toupper(static_cast<unsigned char>(stem[k])))
      return false;
  if (name.size() == stem.size()) return true;
  if (name[stem.size()] != '_' || name.size() == stem.size() + 1) return false;
  for (size_t k = stem.size() + 1; k < name.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
  return true;
}

bool ArchSameSection(const TSzelvenyRec& a, const TSzelvenyRec& b) {
  return ArchSameValue(a.A, b.A) && ArchSameValue(a.It, b.It) && ArchSameValue(a.Iy, b.Iy) &&
         ArchSameValue(a.Iz, b.Iz) && ArchSameValue(a.B, b.B) && ArchSameValue(a.H, b.H) &&
         a.WebThickness == b.WebThickness && a.FlangeThickness == b.FlangeThickness;
}

void ArchAddShape(TSzelvenyList& list, bool circular, double w, double d) {
  if (circular) list.AddCircle(0, true, 0, true, w);
  else list.AddRectangle(0, true, d, w);  // height first, then width
}

}  // namespace

int32_t TArchModell::MakeSection(int32_t object, double depth) {
  if (!database_) return 0;
  const double w = GetLocalWidth(object);
  const bool circular = GetSectionShape(object) == kArchShapeCircular;
  const double d = circular ? w : depth;
  if (!(w > 0) || !(d > 0) || !std::isfinite(w) || !std::isfinite(d)) return 0;
  const std::string name = SectionName(circular, w, d, ArchSectionUnitFactor());
  TDBSzelvenyObj& list = database_->Sections();

  bool wanted = false;
  TSzelvenyRec shape{};
  for (int32_t i = 1; i <= list.Count(); ++i) {
    if (!ArchNameVariant(list.GetName(i), name)) continue;
    if (!wanted) {
      // The wanted record as the section library makes it.
      TSzelvenyList scratch;
      scratch.CreatePlain();
      ArchAddShape(scratch, circular, w, d);
      if (scratch.Count() < 1 || !scratch.GetSection(1, shape)) return 0;
      wanted = true;
    }
    TSzelvenyRec r;
    if (list.GetSection(i, r) && ArchSameSection(r, shape)) return i;
  }
  std::string unique;
  list.MakeUniqueName(name, 0, unique);
  const int32_t before = list.Count();
  ArchAddShape(list, circular, w, d);
  if (list.Count() != before + 1) return 0;
  TSzelvenyRec r;
  list.GetSection(list.Count(), r);
  r.Name.Set(unique);
  list.PutSection(list.Count(), r);
  return list.Count();
}

int32_t TArchModell::GetObjectSection(int32_t object) { return MakeSection(object, GetLocalDepth(object)); }
