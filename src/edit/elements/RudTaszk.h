// The bar element tool: the selected lines become trusses, beams or ribs,
// or chosen properties of selected bar elements change, through the bar
// element dialog; one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/FeluletTaszk.h"

class TfrmRud;

class TRudTaszk : public TEDefTaszk {
 public:
  explicit TRudTaszk(int32_t level = kLevelTool);
  void Start() override;

  std::vector<std::string> SectionNames;  // position p is section p + 1
  void FillSectionNames();
  // The surface elements and domains (by index) the active view shows when
  // the tool starts: a rib attaches only to those. Empty: no view, all.
  std::vector<bool> ShownSurfaces, ShownDomains;

 private:
  bool RunDialog(TfrmRud& dialog, TElementStep& step);
  bool TakeFromPicked(TfrmRud& dialog);
  void ApplyAndCommit(TfrmRud& dialog, TElementStep& step);
  void TakeShownPlates();
  TRibFilters RibFilters() const;
};
