// A view that shows everything and has no parts: the table benches list
// the whole model through it.
#pragma once

#include <cstdint>

#include "tables/model/KorvFilter.h"

class TAllShownView : public TFilterView {
 public:
  bool PartsDisplay() const override { return false; }
  bool NodeShown(int64_t) const override { return true; }
  bool LineShown(int64_t) const override { return true; }
  bool SurfaceShown(int64_t) const override { return true; }
  bool DomainShown(int64_t) const override { return true; }
  void UpdatePartFlags() override {}
};
