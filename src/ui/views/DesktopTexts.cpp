/*
 * Answers the texts' questions by looking up the current desktop and its active view afresh at
 * each call, so no pointer to a closed desktop, view or model is kept. Each answer has a fallback
 * for a missing desktop or view. InstallDesktopTextContext hands the single context to the text
 * code.
 */
#include "ui/views/DesktopTexts.h"

#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/Views.h"

namespace {

const TViewPanel* ActiveViewOfDesktop() {
  const TModellViewDesktop* d = TModellViewDesktop::Current();
  return d ? d->ActiveView() : nullptr;
}

}  // namespace

TKorvDataBase* TDesktopTextContext::Model() const {
  TModellViewDesktop* d = TModellViewDesktop::Current();
  return d ? d->Database.get() : nullptr;
}

TTextViewState TDesktopTextContext::ViewState() const {
  // Without an active view the state keeps its default values.
  TTextViewState s;
  if (const TViewPanel* v = ActiveViewOfDesktop()) {
    s.AnalysisKind = v->AnalysisKind;
    s.EnvelopeKind = v->EnvelopeKind;
    s.CaseId = v->CaseId;
    s.ResultNumber = v->ResultNumber;
    s.Component = v->Component;
    s.DisplayKind = v->DisplayKind;
  }
  return s;
}

void TDesktopTextContext::BarSectionPositions(int64_t line, std::vector<double>& positions) const {
  // Emptied first, so positions from an earlier call don't survive when no view is active.
  positions.clear();
  if (const TViewPanel* v = ActiveViewOfDesktop()) v->BarSectionPositions(line, positions);
}

bool TDesktopTextContext::IsLineShown(int64_t line) const {
  const TViewPanel* v = ActiveViewOfDesktop();
  // With no view there is nothing that could hide the line, so it counts as shown.
  return !v || v->IsLineShown(line);
}

bool TDesktopTextContext::IsSurfaceShown(int64_t surface) const {
  const TViewPanel* v = ActiveViewOfDesktop();
  return !v || v->IsSurfaceShown(surface);
}

void TDesktopTextContext::UpdateResultData(int32_t bit) {
  // The dispatcher only brings the data up to date: a hover neither marks
  // them changed nor repaints the view.
  const TModellViewDesktop* d = TModellViewDesktop::Current();
  if (TViewPanel* v = d ? d->ActiveView() : nullptr) v->DispatchChanges(TViewChangeSet{bit});
}

float TDesktopTextContext::PercentOfReference(int32_t component, float value) {
  const TModellViewDesktop* d = TModellViewDesktop::Current();
  TViewPanel* v = d ? d->ActiveView() : nullptr;
  return v ? v->PercentOfRange(component, value) : 0.0f;
}

void InstallDesktopTextContext() {
  // A static local lives until the program ends, so the installed pointer stays valid, and
  // repeated calls install the same object.
  static TDesktopTextContext context;
  SetTextContext(&context);
}
