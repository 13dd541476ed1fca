// The surface internal force table: the nineteen internal forces of the
// membrane, plate and shell elements at their corner nodes and edge
// midpoints. A model of membranes only or of plates only shows and offers
// the components of its own family.
#pragma once

#include <cstdint>
#include <string>

#include "tables/results/SurfacePointGrid.h"

inline constexpr int32_t kSurfaceForceCount = 19;

class TFIgeGrid : public TSurfacePointGrid {
 public:
  TFIgeGrid(TComponent* AOwner, TKorvDataBase* database);

  // The element kinds of the model, and on the first call for this table
  // the components preselected for the extremes by them; the components
  // offered by them on every call.
  void GetSurfaceKinds() override;
  // The component name of a slot (1-19), without its unit.
  static std::string GetComponentName(int32_t slot);
  bool FirstUse = true;

 protected:
  std::string ComponentName(int32_t slot) const override { return GetComponentName(slot); }
  const TMertekObj* SlotUnit(int32_t slot) const override;
  std::string ValueCaption(int32_t slot) const override;
  std::string ValueHint(int32_t slot) const override;
  int32_t ValueWidth(int32_t slot) const override;
  void ColumnsMade(uint8_t family) override;
  void QueryValues(uint8_t pointKind, int32_t target, int32_t element, int32_t, uint8_t caseKind, int32_t caseNo,
                   int32_t component, float* values, std::string* name) override;
  // The resultant shear, principal forces and moments with their angles
  // and the design forces and moments of the eight stored forces, under the
  // model's design code.
  void DeriveValues(const TSurfaceValueQuery& query, float* values) const override;
};
