#include "foundation/settings/QuantityObjects.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"

#include <array>
#include <cmath>

namespace {

// Unit u of count units named by document texts first .. first + count - 1.
std::string DocName(int32_t first, int32_t count, int32_t unit) {
  return unit >= 1 && unit <= count ? DocumentText(first + unit - 1) : std::string();
}

std::unique_ptr<TMertekObj> g_margins;
std::array<std::unique_ptr<TMertekObj>, kQuantityKindCount> g_objects;

std::unique_ptr<TMertekObj> MakeQuantity(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 4: case 5: case 10: case 28: case 44: case 45: case 49: case 52: case 53:
      return std::make_unique<TKvHosszMertek>();
    case 3: case 29: return std::make_unique<TKvSzogMertek>();
    case 6: case 9: case 62: return std::make_unique<TKvTeruletMertek>();
    case 7: case 51: return std::make_unique<TKvTerfogatMertek>();
    case 8: return std::make_unique<TKvInerciaMertek>();
    case 11: return std::make_unique<TKvTomegMertek>();
    case 12: return std::make_unique<TKvHoMertek>();
    case 13: return std::make_unique<TKvHovaltMertek>();
    case 14: return std::make_unique<TKvHotagMertek>();
    case 15: return std::make_unique<TKvSurusegMertek>();
    case 16: return std::make_unique<TKvFmSulyMertek>();
    case 17: case 22: case 34: case 35: case 42: return std::make_unique<TKvThrFeluletMertek>();
    case 18: case 30: return std::make_unique<TKvEroMertek>();
    case 19: case 31: return std::make_unique<TKvNyomatekMertek>();
    case 20: case 24: case 32: return std::make_unique<TKvThrVonalEroMertek>();
    case 21: case 33: return std::make_unique<TKvThrVonalNyomMertek>();
    case 23: return std::make_unique<TKvForgMerevsegMertek>();
    case 25: return std::make_unique<TKvVonTamMertek>();
    case 26: return std::make_unique<TKvFelTamMertek>();
    case 27: return std::make_unique<TKvVonTamForgMertek>();
    case 36: case 37: return std::make_unique<TKvIdoMertek>();
    case 38: return std::make_unique<TKvFrekvMertek>();
    case 39: return std::make_unique<TKvKorFrekvMertek>();
    case 40: return std::make_unique<TKvGravMertek>();
    case 41: return std::make_unique<TKvSebessegMertek>();
    case 43: return std::make_unique<TKvVasMennyMertek>();
    case 50: return std::make_unique<TKvTrzInerciaMertek>();
    case 56: return std::make_unique<TSzazalekMertek>();
    case 57: case 68: case 71: case 73: return std::make_unique<THosszMertek>();
    case 60: return std::make_unique<TEzrelekMertek>();
    case 72: return std::make_unique<TSzogMertek>();
    default: return std::make_unique<TNullMertek>();  // the dimensionless kinds
  }
}

}  // namespace

// ---- Simple quantities -----------------------------------------------------

std::string TKvHosszMertek::GetUnitNameOf(int32_t unit) const { return DocName(257, 7, unit); }
std::string TKvTeruletMertek::GetUnitNameOf(int32_t unit) const { return DocName(264, 7, unit); }
std::string TKvTerfogatMertek::GetUnitNameOf(int32_t unit) const { return DocName(271, 7, unit); }
std::string TKvInerciaMertek::GetUnitNameOf(int32_t unit) const { return DocName(278, 7, unit); }
std::string TKvTrzInerciaMertek::GetUnitNameOf(int32_t unit) const { return DocName(285, 7, unit); }
std::string TKvSzogMertek::GetUnitNameOf(int32_t unit) const { return DocName(292, 3, unit); }
std::string TKvTomegMertek::GetUnitNameOf(int32_t unit) const { return DocName(295, 4, unit); }
std::string TKvEroMertek::GetUnitNameOf(int32_t unit) const { return DocName(299, 6, unit); }
std::string TKvHoMertek::GetUnitNameOf(int32_t unit) const { return DocName(307, 2, unit); }
std::string TKvFrekvMertek::GetUnitNameOf(int32_t unit) const { return DocName(311, 2, unit); }

std::string TKvIdoMertek::GetUnitNameOf(int32_t unit) const {
  return unit == 1 ? DocumentText(310) : unit == 2 ? DocumentText(309) : std::string();
}

double TKvInerciaMertek::GetFactor(int32_t unit) const {
  const double a = TKvTeruletMertek::GetFactor(unit);
  return a * a;
}

double TKvTrzInerciaMertek::GetFactor(int32_t unit) const {
  const double a = TKvTeruletMertek::GetFactor(unit);
  return a * a * a;
}

double TKvHovaltMertek::Convert(int32_t from, int32_t to, double x) const {
  if (from == to) return x;
  return from == 2 ? x / 1.8 : x * 1.8;
}

double TKvHotagMertek::Convert(int32_t from, int32_t to, double x) const {
  if (from == to) return x;
  return from == 2 ? x * 1.8 : x / 1.8;
}

std::string TKvHotagMertek::GetUnitNameOf(int32_t unit) const {
  const std::string degree = THoMertek::GetUnitNameOf(unit);
  return degree.empty() ? degree : "1/" + degree;
}

// ---- Composed quantities ---------------------------------------------------

TKvComposedMertek::TKvComposedMertek(std::unique_ptr<TMertekObj> first, std::unique_ptr<TMertekObj> second,
                                     int32_t extraUnits)
    : TMertekObj(first->UnitCount * second->UnitCount + extraUnits),
      FirstPart(std::move(first)),
      SecondPart(std::move(second)) {}

void TKvComposedMertek::SplitUnit(int32_t k, int32_t& i, int32_t& j) const {
  const int32_t d = SecondPart->UnitCount;
  i = (k - 1) / d + 1;
  j = k - d * ((k - 1) / d);
}

std::string TKvComposedMertek::GetUnitNameOf(int32_t unit) const {
  if (!InRange(unit)) return std::string();
  int32_t i, j;
  SplitUnit(unit, i, j);
  return FirstPart->GetUnitNameOf(i) + "/" + SecondPart->GetUnitNameOf(j);
}

double TKvComposedMertek::GetFactor(int32_t unit) const {
  if (!InRange(unit)) return 1;
  int32_t i, j;
  SplitUnit(unit, i, j);
  return FirstPart->GetFactor(i) / SecondPart->GetFactor(j);
}

bool TKvComposedMertek::IsMetricUnit(int32_t unit) const {
  int32_t i, j;
  SplitUnit(unit, i, j);
  return InRange(unit) && FirstPart->IsMetricUnit(i) && SecondPart->IsMetricUnit(j);
}

bool TKvComposedMertek::IsImperialUnit(int32_t unit) const {
  int32_t i, j;
  SplitUnit(unit, i, j);
  return InRange(unit) && FirstPart->IsImperialUnit(i) && SecondPart->IsImperialUnit(j);
}

TKvSurusegMertek::TKvSurusegMertek()
    : TKvComposedMertek(std::make_unique<TKvTomegMertek>(), std::make_unique<TKvTerfogatMertek>()) {}

TKvFmSulyMertek::TKvFmSulyMertek()
    : TKvComposedMertek(std::make_unique<TKvTomegMertek>(), std::make_unique<TKvHosszMertek>()) {}

TKvNyomatekMertek::TKvNyomatekMertek()
    : TKvComposedMertek(std::make_unique<TKvEroMertek>(), std::make_unique<TKvHosszMertek>()) {}

std::string TKvNyomatekMertek::GetUnitNameOf(int32_t unit) const {
  if (!InRange(unit)) return std::string();
  int32_t i, j;
  SplitUnit(unit, i, j);
  return FirstPart->GetUnitNameOf(i) + (IsImperialUnit(unit) ? "-" : "") + SecondPart->GetUnitNameOf(j);
}

double TKvNyomatekMertek::GetFactor(int32_t unit) const {
  if (!InRange(unit)) return 1;
  int32_t i, j;
  SplitUnit(unit, i, j);
  return FirstPart->GetFactor(i) * SecondPart->GetFactor(j);
}

TKvThrVonalEroMertek::TKvThrVonalEroMertek()
    : TKvComposedMertek(std::make_unique<TKvEroMertek>(), std::make_unique<TKvHosszMertek>()) {}

TKvThrVonalNyomMertek::TKvThrVonalNyomMertek()
    : TKvComposedMertek(std::make_unique<TKvNyomatekMertek>(), std::make_unique<TKvHosszMertek>()) {}

TKvThrFeluletMertek::TKvThrFeluletMertek()
    : TKvComposedMertek(std::make_unique<TKvEroMertek>(), std::make_unique<TKvTeruletMertek>(), 2),
      KipsPerSqInUnit(6 * 7 + 1),
      LbfPerSqInUnit(6 * 7 + 2) {}

void TKvThrFeluletMertek::SplitUnit(int32_t k, int32_t& i, int32_t& j) const {
  if (k == KipsPerSqInUnit) {
    i = 6;
    j = 5;
  } else if (k == LbfPerSqInUnit) {
    i = 5;
    j = 5;
  } else {
    TKvComposedMertek::SplitUnit(k, i, j);
  }
}

std::string TKvThrFeluletMertek::GetUnitNameOf(int32_t unit) const {
  if (unit == KipsPerSqInUnit) return DocumentText(306);
  if (unit == LbfPerSqInUnit) return DocumentText(305);
  return TKvComposedMertek::GetUnitNameOf(unit);
}

TKvForgMerevsegMertek::TKvForgMerevsegMertek()
    : TKvComposedMertek(std::make_unique<TKvNyomatekMertek>(), std::make_unique<TKvSzogMertek>()) {}

TKvVonTamMertek::TKvVonTamMertek()
    : TKvComposedMertek(std::make_unique<TKvThrVonalEroMertek>(), std::make_unique<TKvHosszMertek>()) {}

TKvVonTamForgMertek::TKvVonTamForgMertek()
    : TKvComposedMertek(std::make_unique<TKvForgMerevsegMertek>(), std::make_unique<TKvHosszMertek>()) {}

TKvFelTamMertek::TKvFelTamMertek()
    : TKvComposedMertek(std::make_unique<TKvThrVonalEroMertek>(), std::make_unique<TKvTeruletMertek>()) {}

TKvKorFrekvMertek::TKvKorFrekvMertek()
    : TKvComposedMertek(std::make_unique<TKvSzogMertek>(), std::make_unique<TKvIdoMertek>()) {}

TKvGravMertek::TKvGravMertek()
    : TKvComposedMertek(std::make_unique<TKvHosszMertek>(), std::make_unique<TKvIdoMertek>()) {}

std::string TKvGravMertek::GetUnitNameOf(int32_t unit) const {
  const std::string name = TKvComposedMertek::GetUnitNameOf(unit);
  return name.empty() ? name : name + "^2";
}

double TKvGravMertek::GetFactor(int32_t unit) const {
  if (!InRange(unit)) return 1;
  int32_t i, j;
  SplitUnit(unit, i, j);
  const double g = SecondPart->GetFactor(j);
  return FirstPart->GetFactor(i) / (g * g);
}

TKvSebessegMertek::TKvSebessegMertek()
    : TKvComposedMertek(std::make_unique<TKvHosszMertek>(), std::make_unique<TKvIdoMertek>()) {}

TKvVasMennyMertek::TKvVasMennyMertek()
    : TKvComposedMertek(std::make_unique<TKvTeruletMertek>(), std::make_unique<TKvHosszMertek>()) {}

// ---- Global objects --------------------------------------------------------

void CreateQuantityObjects() {
  g_margins = std::make_unique<TKvHosszMertek>();
  g_margins->BaseUnit = 1;
  g_margins->ExponentDigits = 5;
  g_margins->FixedPrecision = 9;
  for (int32_t k = 1; k <= kQuantityKindCount; ++k) g_objects[size_t(k - 1)] = MakeQuantity(k);
}

void FreeQuantityObjects() {
  for (auto& o : g_objects) o.reset();
  g_margins.reset();
}

TMertekObj* MarginsUnit() { return g_margins.get(); }

TMertekObj* GetQuantityObject(int32_t kind) {
  return kind >= 1 && kind <= kQuantityKindCount ? g_objects[size_t(kind - 1)].get() : nullptr;
}

namespace {

constexpr int32_t kMetre = 4, kDegree = 1;

template <class T>
TMertekObj& DimensionQuantity(int32_t baseUnit, int32_t decimals) {
  static T q = [&] {
    T made;
    made.BaseUnit = baseUnit;
    made.DisplayUnit = baseUnit;
    made.Decimals = decimals;
    return made;
  }();
  return q;
}

}  // namespace

TMertekObj& DimensionLengthQuantity() { return DimensionQuantity<THosszMertek>(kMetre, 2); }
TMertekObj& DimensionAngleQuantity() { return DimensionQuantity<TSzogMertek>(kDegree, 2); }
TMertekObj& LevelQuantity() { return DimensionQuantity<TKvHosszMertek>(kMetre, 3); }

void SetupQuantity(int32_t kind, int32_t baseUnit, int32_t exponentDigits) {
  TMertekObj* q = GetQuantityObject(kind);
  if (!q) return;
  q->BaseUnit = baseUnit;
  const TUnitSetting& current = CurrentUnits[kind];
  const TUnitSetting& s = current.displayUnit > 0 ? current : DefaultUnits[kind];
  q->DisplayUnit = s.displayUnit;
  q->ExponentForm = s.exponentForm != 0;
  q->Decimals = s.decimals;
  q->ExponentDigits = exponentDigits == -1 ? 5 : exponentDigits;
  q->FixedPrecision = 9;
}

void ApplyUnitSystem() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
    const TQuantityKind* kind = QuantityKind(k);
    SetupQuantity(k, kind->internalUnit, kind->exponentDigits);
  }
}
