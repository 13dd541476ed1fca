// The self-weight load tool: every selected truss, beam, rib, surface
// element and domain gets a self-weight load in the current load case, when
// it has none there yet. No dialog: Start does the work, as one undo step
// when anything was appended, and ends the tool.
#pragma once

#include <cstdint>

#include "loads/edit/TeherTaszk.h"

class TOnsulyTeherTaszk : public TTeherTaszk {
 public:
  explicit TOnsulyTeherTaszk(int32_t level);

  void Start() override;
  void ApplyLoads() override;

  // What the last Start appended.
  int64_t Appended = 0;
};
