// The line support tool: gives the selected edge lines line supports in the
// global system or relative to the edge, and the selected beams and ribs
// their elastic bed, or changes the selected ones.
#pragma once

#include <cstdint>
#include <string>

#include "edit/elements/LineSupportEdit.h"
#include "edit/elements/TamaszTaszk.h"

class TVTamaszTaszk : public TTamaszTaszk {
 public:
  explicit TVTamaszTaszk(int32_t level = kLevelTool);

  TLineSupportSurvey Survey;
  TLineSupportLists Lists;
  TRibFilters Filters() const { return {&VisibleSurfaces, &VisibleDomains}; }

 protected:
  bool ModelHasParts() override;
  bool PrepareSelection() override;
  bool FillDialog(TfrmSupport& dialog) override;
  bool CheckZeroStiffness(TfrmSupport& dialog, std::string& message) override;
  void Apply(TfrmSupport& dialog) override;
  void AfterChange(TKorvDataBase& db) override;
  TAzonKindSet PickKinds() const override;
  int32_t PickPrompt() const override;
  bool TakePicked(TfrmSupport& dialog) override;
};
