// The elements page's idle task: the model views' idle behaviour without
// picking loads, rulers and dimension lines draggable; a click on one
// object makes it the selection (a selected one keeps the selection) and
// opens its tool: degrees of freedom for a node or line, the bar, spring,
// gap or interface tool for a line element by its kind, the surface,
// domain, support and interface tools, the reference table, the ruler
// settings and the dimension tool.
#pragma once

#include <cstdint>

#include "ui/tasks/DefaultTaszk.h"

class TElemDefaultTaszk : public TDefaultTaszk {
 public:
  // The ruler, which the page adds to the palette's base kinds while it runs.
  static constexpr int32_t kRulerPaletteKind = 28;

  explicit TElemDefaultTaszk(int32_t level = kLevelPage);
  ~TElemDefaultTaszk() override;

  void Start() override;
  void EditObject(const TAzonositasRec& hit) override;

 private:
  void EditNodeOrLine(const TAzonositasRec& hit);
};
