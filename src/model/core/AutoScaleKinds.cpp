// Which automatic-scale member serves a result id: the ids of one result
// kind are scaled together, by the member of that kind.
#include <cstdint>

#include "model/core/KorvDataBase.h"

namespace {

// Both bounds are inclusive, so a kind with a single id has equal bounds, as 68 does.
struct TAutoScaleKind {
  int32_t first, last;
  void (TKorvDataBase::*member)(double);
};

// The ranges must not overlap, because the lookup takes the first row that matches. Gaps are
// allowed: 61 and 77 to 80 belong to no kind.
constexpr TAutoScaleKind kAutoScaleKinds[] = {
    {1, 8, &TKorvDataBase::AutoScaleDisplacements},
    {9, 14, &TKorvDataBase::AutoScaleBarForces},
    {15, 17, &TKorvDataBase::AutoScaleTranslations},
    {18, 36, &TKorvDataBase::AutoScaleSurfaceForces},
    {37, 41, &TKorvDataBase::AutoScaleBarStresses},
    {42, 49, &TKorvDataBase::AutoScaleSupportForces},
    {50, 57, &TKorvDataBase::AutoScaleSupportAndBedForces},
    {58, 60, &TKorvDataBase::AutoScaleSurfaceBedForces},
    {62, 67, &TKorvDataBase::AutoScaleSpringForces},
    {68, 68, &TKorvDataBase::AutoScaleGapForces},
    {69, 76, &TKorvDataBase::AutoScaleBucklingShapes},
    {81, 86, &TKorvDataBase::AutoScaleRequiredReinforcement},
    {87, 113, &TKorvDataBase::AutoScaleSurfaceStresses},
    {114, 119, &TKorvDataBase::AutoScaleCrackWidths},
    {130, 155, &TKorvDataBase::AutoScaleSteelDesign},
    {156, 161, &TKorvDataBase::AutoScaleReinforcementSecond},
    {163, 168, &TKorvDataBase::AutoScalePlacedReinforcement},
    {169, 170, &TKorvDataBase::AutoScaleSurfaceSpringModulus},
    {171, 178, &TKorvDataBase::AutoScaleModeShapes},
    {179, 190, &TKorvDataBase::AutoScaleReinforcementCheck},
};

// The result points into the constant table, so it stays valid and must not be freed; an id in a
// gap or outside 1 to 190 gives null.
const TAutoScaleKind* KindOfId(int32_t id) {
  for (const TAutoScaleKind& k : kAutoScaleKinds)
    if (id >= k.first && id <= k.last) return &k;
  return nullptr;
}

}  // namespace

// Ids scaled together share this value: 20 and 36 both give 18. Zero can mean "no kind" because
// the lowest range starts at 1.
int32_t TKorvDataBase::AutoScaleFirstId(int32_t id) {
  const TAutoScaleKind* k = KindOfId(id);
  return k ? k->first : 0;
}

// False means no member was called, as for id 61; true says only that one ran, since the members
// return nothing.
bool TKorvDataBase::AutoScaleResultKind(int32_t id, double modelSize) {
  const TAutoScaleKind* k = KindOfId(id);
  if (!k) return false;
  (this->*(k->member))(modelSize);
  return true;
}
