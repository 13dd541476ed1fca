// The surface support tool: gives the selected surface elements and
// domains an elastic bed, or changes the beds of the selected ones.
#pragma once

#include <cstdint>
#include <string>

#include "edit/elements/SurfaceSupportEdit.h"
#include "edit/elements/TamaszTaszk.h"

class TFTamaszTaszk : public TTamaszTaszk {
 public:
  explicit TFTamaszTaszk(int32_t level = kLevelTool);

  TAreaBedSurvey Survey;
  TAreaBedLists Lists;
  int32_t DomainsWritten = 0;
  // The text of the element kinds present (1..7), empty for none.
  std::string KindsText() const;

 protected:
  bool ModelHasParts() override;
  bool PrepareSelection() override;
  bool FillDialog(TfrmSupport& dialog) override;
  bool CheckZeroStiffness(TfrmSupport& dialog, std::string& message) override;
  void Apply(TfrmSupport& dialog) override;
  TAzonKindSet PickKinds() const override;
  int32_t PickPrompt() const override;
  bool TakePicked(TfrmSupport& dialog) override;
  std::string StepSummary() const override;
};
