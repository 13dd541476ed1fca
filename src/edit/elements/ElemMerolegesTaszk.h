// The perpendicular and parallel construction of the elements page: it
// stacks above a running element tool (level 3), takes a direction by two
// points or one line among what the elements page identifies, and hands it
// to the tool below.
#pragma once

#include <cstdint>

#include "edit/geometry/GeoMerolegesTaszk.h"

class TElemMerolegesTaszk : public TGeoMerolegesTaszk {
 public:
  static constexpr int32_t kLevel = 3;

  TElemMerolegesTaszk(int32_t level, bool parallel);

 protected:
  void SetReferencePickKinds() override;
};

// The rule of the two construction actions: room for a task of level 14 and
// a current tool that answers action 1.
bool CanStartElemMeroleges();
// Starts the construction over the current tool; false when it may not.
bool StartElemMeroleges(bool parallel);
