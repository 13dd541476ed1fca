#include "design/steel/AcelParamRules.h"

#include <algorithm>
#include <cstring>

#include "loads/data/DesignCodeTable.h"

using namespace acpar;

TAcParGroup AcParGroupOf(int32_t codeId) { return codeId == dcDutch ? TAcParGroup::Dutch : TAcParGroup::National; }

bool AcParKeepsValues(int32_t codeId) {
  return codeId == dcHungarian || codeId == dcRomanian || codeId == dcEurocode || codeId == dcDutch;
}

int32_t AcParControlCount(int32_t codeId) { return codeId == dcDutch ? 10 : 9; }

bool AcParShowsAutoC1(int32_t codeId) { return codeId == dcEurocode; }

bool AcParControlShown(int32_t codeId, int32_t control) {
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) return control >= 1 && control <= kTorsionList;
  switch (control) {
    case kKy:
    case kKz:
    case kKw:
    case kZa:
    case kAlphaKr:
    case kSpacing: return true;
    case kC1:
    case kC2: return AcParShowsAutoC1(codeId);
    default: return false;
  }
}

TAcParForm AcParDefaults(int32_t codeId, int32_t torsion) {
  TAcParForm f;
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) {
    for (int32_t n : {kKy, kKz, 3, kL1Upper, kL1Lower, kLgUpper, kLgLower}) f.Value[size_t(n)] = 1.0;
    f.Value[kAlphaKr] = 10.0;
    f.Value[kFy] = 0.0;
    f.Value[kFz] = 0.0;
    f.Torsion = torsion;
    return f;
  }
  for (int32_t n : {kKy, kKz, kKw, kC1, kC2}) f.Value[size_t(n)] = 1.0;
  f.Value[kZa] = 0.0;
  f.Value[kAlphaKr] = 10.0;
  f.Value[kSpacing] = 0.0;
  return f;
}

TAcParEnabling AcParEnabling(int32_t codeId, const TAcParForm& f) {
  TAcParEnabling e;
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) return TAcParEnabling{true, true, true, true};
  // The codes without C1 leave the load height to the user as well.
  const bool autoC1 = AcParShowsAutoC1(codeId) && f.AutoC1;
  e.C1 = !autoC1;
  e.Za = !autoC1;
  e.C2 = !autoC1 && f.At(kZa) != 0;
  e.Spacing = f.Web == kWebStiffened;
  return e;
}

void AcParSetAutoC1(TAcParForm& f, bool on) {
  f.AutoC1 = on;
  if (!on) return;
  for (int32_t n : {kC1, kC2, kZa}) f.Value[size_t(n)] = 0.0;
}

void AcParSetC1(TAcParForm& f, double x) {
  f.Value[kC1] = x;
  if (x >= 0) f.AutoC1 = x == 0;
  if (f.AutoC1) AcParSetAutoC1(f, true);
}

double AcParMinimum(int32_t codeId, int32_t control) {
  (void)codeId;
  // A buckling or warping length factor of 0 would make every critical
  // force infinite: the factors keep a tiny positive floor in every code.
  switch (control) {
    case kKy:
    case kKz:
    case kKw: return kFactorMin;
    case kSpacing: return AcParGroupOf(codeId) == TAcParGroup::Dutch ? 0 : kSpacingMin;
    default: return 0;
  }
}

bool AcParWarnsBelowMinimum(int32_t control) { return control == kKy || control == kKz || control == kSpacing; }

bool AcParCapSpacing(TAcParForm& f, double x, double& cap) {
  if (!(x > kSpacingMin)) return false;
  cap = x;
  if (f.Value[kSpacing] && *f.Value[kSpacing] > x) f.Value[kSpacing] = x;
  return true;
}

double AcParSectionSpacing(double sectionHeight, double cap) { return std::min(2 * sectionHeight, cap); }

int32_t AcParInvalidControl(int32_t codeId, const TAcParForm& f) {
  const bool dutch = AcParGroupOf(codeId) == TAcParGroup::Dutch;
  const TAcParEnabling e = AcParEnabling(codeId, f);
  auto enabled = [&](int32_t n) {
    if (dutch) return true;
    switch (n) {
      case kC1: return e.C1;
      case kC2: return e.C2;
      case kZa: return e.Za;
      case kSpacing: return e.Spacing;
      default: return true;
    }
  };
  static constexpr int32_t kNationalOrder[] = {kAlphaKr, kKy, kKz, kKw, kC1, kC2, kZa, kSpacing};
  static constexpr int32_t kDutchOrder[] = {kAlphaKr, kKy, kKz, 3, kL1Upper, kL1Lower, kLgUpper, kLgLower, kFy, kFz};
  const auto check = [&](auto& order) {
    for (int32_t n : order)
      if (AcParControlShown(codeId, n) && enabled(n) && !f.Value[size_t(n)]) return n;
    return 0;
  };
  if (const int32_t n = dutch ? check(kDutchOrder) : check(kNationalOrder)) return n;
  if (dutch && !f.Torsion) return kTorsionList;
  if (codeId == dcEurocode && !(f.At(kAlphaKr) > 1)) return kAlphaKr;
  return 0;
}

TSteelParamBytes AcParRecord(int32_t codeId, const TAcParForm& f) {
  TSteelParamBytes r;
  std::memset(r.b, 0, sizeof r.b);
  r.b[kGroupingByte] = f.Grouping;
  if (!AcParKeepsValues(codeId)) return r;
  auto put = [&r](int32_t n, double v) { SetField<double>(r.b, AcParOffset(n), v); };
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) {
    for (int32_t n = 1; n <= kControls; ++n) put(n, f.At(n));
    r.b[kBracedY] = f.BracedY ? 1 : 0;
    r.b[kBracedZ] = f.BracedZ ? 1 : 0;
    SetField<int32_t>(r.b, kTorsion, f.Torsion.value_or(0));
    return r;
  }
  const TAcParEnabling e = AcParEnabling(codeId, f);
  for (int32_t n : {kKy, kKz, kKw, kAlphaKr}) put(n, f.At(n));
  if (AcParShowsAutoC1(codeId)) {
    put(kC1, f.AutoC1 ? 0 : f.At(kC1));
    put(kC2, e.C2 ? f.At(kC2) : 0);
  }
  put(kZa, e.Za ? f.At(kZa) : 0);
  const bool stiffened = f.Web == kWebStiffened;
  put(kSpacing, stiffened ? f.At(kSpacing) : 0);
  r.b[kWebWithout] = f.Web == kWebUnstiffened ? 1 : 0;
  r.b[kWebTransverse] = stiffened ? 1 : 0;
  return r;
}

TAcParForm AcParFormOfRecord(int32_t codeId, const TSteelParamBytes& r) {
  TAcParForm f;
  f.Grouping = r.b[kGroupingByte];
  auto get = [&r](int32_t n) { return Field<double>(r.b, AcParOffset(n)); };
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) {
    for (int32_t n = 1; n <= kControls; ++n) f.Value[size_t(n)] = get(n);
    if (get(kAlphaKr) == 0) f.Value[kAlphaKr] = 10.0;
    f.BracedY = r.b[kBracedY] != 0;
    f.BracedZ = r.b[kBracedZ] != 0;
    f.Torsion = Field<int32_t>(r.b, kTorsion);
    return f;
  }
  for (int32_t n : {kKy, kKz, kKw, kC1, kC2, kZa, kAlphaKr, kSpacing}) f.Value[size_t(n)] = get(n);
  f.Web = r.b[kWebTransverse] != 0 ? kWebStiffened : kWebUnstiffened;
  f.AutoC1 = AcParShowsAutoC1(codeId) && get(kC1) == 0 && get(kC2) == 0 && get(kZa) == 0;
  return f;
}
