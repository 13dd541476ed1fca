// The surface support force table: the reactions of the elastic bed under
// the surface elements, along x, y and z, at the elements' corner nodes and
// edge midpoints. A direction in which no element is bedded is neither
// shown nor offered nor searched for extremes.
#pragma once

#include <cstdint>
#include <string>

#include "tables/results/SurfacePointGrid.h"

inline constexpr int32_t kSurfaceSupportCount = 3;

class TFTIgeGrid : public TSurfacePointGrid {
 public:
  TFTIgeGrid(TComponent* AOwner, TKorvDataBase* database);

  // Per direction x, y, z: some surface element of the model is bedded in
  // it (taken at creation).
  const bool (&SupportedDirections() const)[kSurfaceSupportCount] { return supported_; }

 protected:
  std::string ComponentName(int32_t slot) const override;
  const TMertekObj* SlotUnit(int32_t slot) const override;
  std::string ValueCaption(int32_t slot) const override;
  std::string ValueHint(int32_t slot) const override;
  void ColumnsMade(uint8_t family) override;
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t caseKind, int32_t caseNo,
                   int32_t component, float* values, std::string* name) override;

 private:
  bool supported_[kSurfaceSupportCount] = {};
};
