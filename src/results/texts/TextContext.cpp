/*
 * Holds the installed context and a count of installs, and formats values through the quantity
 * objects; the pointer is not owned, so the installer must clear it before the context dies.
 */
#include "results/texts/TextContext.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"

namespace {
TTextContext* context_ = nullptr;
uint64_t generation_ = 0;
}  // namespace

TTextContext* TextContext() { return context_; }
void SetTextContext(TTextContext* context) {
  context_ = context;
  // Counted even when null or the same pointer is set.
  ++generation_;
}
uint64_t TextContextGeneration() { return generation_; }
TKorvDataBase* TextModel() { return context_ ? context_->Model() : nullptr; }

namespace texts {


std::string Qv(int32_t q, double x, bool withUnit) {
  const TMertekObj* m = GetQuantityObject(q);
  if (!m || !std::isfinite(x)) return std::string();
  return m->FormatValue(x, withUnit);
}

std::string UnitName(int32_t q) {
  const TMertekObj* m = GetQuantityObject(q);
  return m ? m->GetUnitName() : std::string();
}

std::string UnitSuffix(int32_t q) { return " [" + UnitName(q) + "]"; }

}  // namespace texts
