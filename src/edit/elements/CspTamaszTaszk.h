// The nodal support tool: gives the selected nodes supports in the global
// system, along a reference, relative to a bar or to an edge that meets the
// node, or changes the selected nodal supports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/NodalSupportEdit.h"
#include "edit/elements/TamaszTaszk.h"

class TCspTamaszTaszk : public TTamaszTaszk {
 public:
  explicit TCspTamaszTaszk(int32_t level = kLevelTool);

  TNodalSupportSurvey Survey;
  TSupportValueLists Lists;
  std::vector<int32_t> ReferenceOfItem;  // the reference of each combo item

  int32_t ItemOfReference(int32_t reference) const;
  TRibFilters Filters() const { return {&VisibleSurfaces, &VisibleDomains}; }

 protected:
  bool ModelHasParts() override;
  bool PrepareSelection() override;
  bool FillDialog(TfrmSupport& dialog) override;
  bool CheckZeroStiffness(TfrmSupport& dialog, std::string& message) override;
  void Apply(TfrmSupport& dialog) override;
  TAzonKindSet PickKinds() const override;
  int32_t PickPrompt() const override;
  bool TakePicked(TfrmSupport& dialog) override;
  bool PickReference(TfrmSupport& dialog) override;
};
