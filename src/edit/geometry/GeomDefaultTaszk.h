// The geometry page's idle task: the model views' idle behaviour, snapping
// to the geometry page's objects and offering its kinds in the selection
// palette; a click on one node opens the node table at it, a click on a
// ruler or a dimension line edits it, and a click on anything else (a line,
// a surface element) does nothing.
#pragma once

#include <cstdint>

#include "ui/tasks/DefaultTaszk.h"

class TGeomDefaultTaszk : public TDefaultTaszk {
 public:
  // The node table of the table browser.
  static constexpr int32_t kNodeTable = 2;

  explicit TGeomDefaultTaszk(int32_t level = kLevelPage);

  void EditObject(const TAzonositasRec& hit) override;
  void EditNode(const TAzonositasRec& hit);
};
