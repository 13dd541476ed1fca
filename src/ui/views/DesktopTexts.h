// The entity and result texts read the open model and the active view's
// result state of the program's model view desktop through this context; it
// is installed when a desktop is made and answers "no model" while none is.
#pragma once

#include "results/texts/TextContext.h"

class TDesktopTextContext : public TTextContext {
 public:
  TKorvDataBase* Model() const override;
  TTextViewState ViewState() const override;
  void BarSectionPositions(int64_t line, std::vector<double>& positions) const override;
  bool IsLineShown(int64_t line) const override;
  bool IsSurfaceShown(int64_t surface) const override;
  void UpdateResultData(int32_t bit) override;
  float PercentOfReference(int32_t component, float value) override;
};

// Installs the one desktop context as the texts' context.
void InstallDesktopTextContext();
