/*
 * Fills slots of DrawingSourceHooks.Finders with lambdas that read the window variables at the
 * moment of each call and hand out the window's Generator and caption. A finder answers false and
 * leaves the source untouched while its window has no Generator.
 */
#include "diagrams/ui/DiagramSources.h"

#include <cstdint>

#include "diagrams/ui/frmFuncKihasznaltsag.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "diagrams/ui/frmNemLinFuggvAbr.h"
#include "reports/DrawingSources.h"

namespace {

constexpr int32_t kSourceNonlinear = 5, kSourceUtilisation = 9;

bool FillFunctionSource(TfrmFunctions* w, TDrawingSource& source) {
  if (!w || !w->Generator) return false;
  source.Generator = w->Generator.get();
  source.WindowCaption = w->Caption();
  return true;
}

}  // namespace

void InstallFunctionDiagramSources() {
  auto& f = DrawingSourceHooks.Finders;
  // One window serves three slots: kind is captured by value, so with PrintKind 2 slot 2 answers
  // while slots 1 and 3 return false.
  for (int32_t kind = 1; kind <= 3; ++kind)
    f[size_t(kind)] = [kind](TDrawingSource& source) {
      TfrmFuncRudEredm* w = BarResultDiagramWindow;
      return w && w->PrintKind == kind && FillFunctionSource(w, source);
    };
  f[kSourceUtilisation] = [](TDrawingSource& source) { return FillFunctionSource(UtilisationDiagramWindow, source); };
  f[kSourceNonlinear] = [](TDrawingSource& source) {
    TfrmNemLinFuggvAbr* w = NonlinearDiagramWindow;
    if (!w || !w->Generator) return false;
    source.Generator = w->Generator.get();
    source.WindowCaption = w->Caption();
    return true;
  };
}

void UninstallFunctionDiagramSources() {
  auto& f = DrawingSourceHooks.Finders;
  // The list must name the same slots that the install fills.
  for (const int32_t kind : {1, 2, 3, kSourceNonlinear, kSourceUtilisation}) f[size_t(kind)] = nullptr;
}
