/*
 * Gathers the hooks through which the views reach code above them into one register, pairing each
 * hook's name as text with the hook itself. Free-standing hook variables come first, then the
 * members of the shared desktop shell, named with its prefix.
 */
#include "ui/views/ViewsRegister.h"

#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/ResultValueWindow.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"
#include "ui/views/ViewLegend.h"
#include "ui/views/Views.h"

// The names are plain string literals, so the compiler does not notice when a hook is renamed and
// its text is not; change both together. A new hook needs its own entry here.
THookRegister ViewsHookRegister() {
  // Bound by reference, so the entries below are made from the shared shell's own members, not
  // from a copy.
  const TModelDesktopShell& s = ModelDesktopShell;
  // No hook is tested first: one still unset, as ResultUpdateProc is until the result display
  // installs it, is passed on like the others.
  return {
      InstalledHook("ResultUpdateProc", ResultUpdateProc),
      InstalledHook("CoordWindowVisibleProc", CoordWindowVisibleProc),
      InstalledHook("ResultPageTypeProc", ResultPageTypeProc),
      InstalledHook("RefreshResultPageProc", RefreshResultPageProc),
      InstalledHook("BindResultObjectsProc", BindResultObjectsProc),
      InstalledHook("BindDesignResultsProc", BindDesignResultsProc),
      InstalledHook("MouseButtonPendingProc", MouseButtonPendingProc),
      InstalledHook("MakeZoomTask", MakeZoomTask),
      InstalledHook("MakeViewLegend", MakeViewLegend),
      InstalledHook("MakeResultDrawing", MakeResultDrawing),
      InstalledHook("MakeResultValueWindow", MakeResultValueWindow),
      InstalledHook("ModelDesktopShell.GetCoordWindowState", s.GetCoordWindowState),
      InstalledHook("ModelDesktopShell.SetCoordWindowState", s.SetCoordWindowState),
      InstalledHook("ModelDesktopShell.ResetCoordWindow", s.ResetCoordWindow),
      InstalledHook("ModelDesktopShell.CoordWindowUnitsChanged", s.CoordWindowUnitsChanged),
      InstalledHook("ModelDesktopShell.WorkPage", s.WorkPage),
      InstalledHook("ModelDesktopShell.ShowWorkPage", s.ShowWorkPage),
      InstalledHook("ModelDesktopShell.RefreshResultCombos", s.RefreshResultCombos),
      InstalledHook("ModelDesktopShell.ShowErrorList", s.ShowErrorList),
      InstalledHook("ModelDesktopShell.ResetPalettes", s.ResetPalettes),
      InstalledHook("ModelDesktopShell.ErrorText", s.ErrorText),
  };
}
