/*
 * Each page builder collects the components that apply as items carrying a label, a unit quantity
 * and the component's number, then hands the list and the request to FillValuePage or
 * FillListPage, which fill the page it returns. For forces and percentages the two
 * SurfaceKindLists predicates filter by element kind; stresses depend on the group number and bed
 * moduli on the design code. No state is kept between calls, and a request that fits nothing still
 * goes through the fill step with an empty list.
 */
#include "display/ErtekSurfaceRows.h"

#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DesignCodeTable.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

namespace {

bool IsMembrane(uint8_t kind) { return kind == kMembraneKind1 || kind == kMembraneKind2; }

// The kind byte as the request carries it; anything outside a byte lists nothing.
uint8_t SurfaceKindOf(const TErtekRequest& r) { return r.Kind >= 1 && r.Kind <= 4 ? uint8_t(r.Kind) : 0; }

// Entry and Number both keep the component's own number, so an item can still be matched to its
// component after others have been filtered out and its place in the list has shifted.
TErtekItem Item(std::string label, int32_t quantity, int32_t k) {
  TErtekItem item;
  item.Label = std::move(label);
  item.Quantity = GetQuantityObject(quantity);
  item.Entry = k;
  item.Number = k;
  return item;
}

}  // namespace

bool SurfaceKindListsForce(uint8_t surfaceKind, int32_t n) {
  if (n < 1 || n > kSurfaceForceCount) return false;
  // Membranes carry the in-plane forces, plates the moments and shears.
  const bool inPlane = n <= 3 || (n >= 10 && n <= 12) || n == 16 || n == 17;
  if (surfaceKind == kShellKind) return true;
  if (IsMembrane(surfaceKind)) return inPlane;
  // Plates take exactly what membranes leave out: 4 to 9, 13 to 15, 18 and 19. A change to inPlane
  // therefore moves a component from one kind to the other.
  if (surfaceKind == kPlateKind) return !inPlane;
  return false;
}

int32_t SurfaceForceQuantity(int32_t n) {
  if ((n >= 4 && n <= 6) || n == 13 || n == 14 || n == 18 || n == 19) return ResultLineMomentQty;
  // Components 12 and 15 close the triples 10-12 and 13-15: two forces and an angle, then two
  // moments and an angle.
  if (n == 12 || n == 15) return AngleQty;
  return ResultLineForceQty;
}

void SurfaceForceBlock(int32_t n, int32_t& first, int32_t& last) {
  if (n >= 10 && n <= 15) first = 10, last = 15;
  else if (n >= 16 && n <= 19) first = 16, last = 19;
  else first = 1, last = 9;
}

bool SurfaceKindListsRatio(uint8_t surfaceKind, int32_t n) {
  if (n < 1 || n > kSurfaceRatioCount) return false;
  if (surfaceKind == kShellKind) return true;
  if (IsMembrane(surfaceKind)) return n <= 3;
  if (surfaceKind == kPlateKind) return n >= 4;
  return false;
}

TErtekPage SurfaceForceRows(const TErtekRequest& r) {
  const uint8_t kind = SurfaceKindOf(r);
  int32_t from = 1, to = 9;
  // The block is chosen first and the kind filters inside it: a plate with row 11 shown gets block
  // 10-15 and lists 13, 14 and 15.
  SurfaceForceBlock(r.DisplayedRow, from, to);
  std::vector<TErtekItem> items;
  for (int32_t k = from; k <= to; ++k) {
    if (!SurfaceKindListsForce(kind, k)) continue;
    std::string label;
    GetSurfaceForceLabel(k, true, false, label);
    items.push_back(Item(std::move(label), SurfaceForceQuantity(k), k));
  }
  TErtekPage page;
  FillValuePage(page, r, items, true);
  return page;
}

TErtekPage SurfaceRatioRows(const TErtekRequest& r) {
  const uint8_t kind = SurfaceKindOf(r);
  std::vector<TErtekItem> items;
  for (int32_t k = 1; k <= kSurfaceRatioCount; ++k) {
    if (!SurfaceKindListsRatio(kind, k)) continue;
    std::string label;
    GetSurfaceForceRatioLabel(k, true, false, label);
    items.push_back(Item(std::move(label), PercentQty, k));
  }
  TErtekPage page;
  FillListPage(page, r, items, true, epOneColumn);
  return page;
}

TErtekPage SurfaceStressRows(const TErtekRequest& r) {
  std::vector<TErtekItem> items;
  if (r.Number >= 1 && r.Number <= 3) {
    for (int32_t k = 1; k <= kSurfaceStressCount; ++k) {
      std::string label;
      // Each group owns nine consecutive label numbers: group 1 takes 87 to 95, group 2 96 to 104
      // and group 3 105 to 113.
      GetSurfaceStressLabel(77 + 9 * r.Number + k, true, false, label);
      items.push_back(Item(std::move(label), k == kSurfaceStressCount ? AngleQty : StressQty, k));
    }
  }
  TErtekPage page;
  FillValuePage(page, r, items, true);
  // The titles are cleared after the fill, so that nothing it puts there remains.
  page.Title1.clear();
  page.Title2.clear();
  return page;
}

TErtekPage BedModulusRows(const TErtekRequest& r, uint8_t designCode) {
  std::vector<TErtekItem> items;
  if (designCode == dcDutch) {
    for (int32_t k = 1; k <= kBedModulusCount; ++k) {
      std::string label;
      GetBedModulusLabel(k, true, false, label);
      items.push_back(Item(std::move(label), BedModulusQty, k));
    }
  }
  TErtekPage page;
  FillListPage(page, r, items, false, epParamColumn);
  page.ParamButton = false;
  return page;
}
