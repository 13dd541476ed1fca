// The surface stress table: the nine stresses of the surface elements in
// their top, middle and bottom layers at the corner nodes and edge
// midpoints, a group of three layer rows per element. A model of membranes
// only neither shows nor offers the two shear stresses across the
// thickness.
#pragma once

#include <cstdint>
#include <string>

#include "tables/results/SurfacePointGrid.h"

inline constexpr int32_t kSurfaceStressCount = 9;

class TFFeszGrid : public TSurfacePointGrid {
 public:
  TFFeszGrid(TComponent* AOwner, TKorvDataBase* database);

  void GetSurfaceKinds() override;
  // The component name of a slot (1-9), without its unit.
  static std::string GetComponentName(int32_t slot);
  bool FirstUse = true;

 protected:
  std::string ComponentName(int32_t slot) const override { return GetComponentName(slot); }
  const TMertekObj* SlotUnit(int32_t slot) const override;
  std::string ValueCaption(int32_t slot) const override;
  std::string ValueHint(int32_t slot) const override;
  std::string LayerName(int32_t layer) const override;
  std::string LayerCaption() const override;
  std::string LayerHint() const override;
  void ColumnsMade(uint8_t family) override;
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t layer, uint8_t caseKind, int32_t caseNo,
                   int32_t component, float* values, std::string* name) override;
};
