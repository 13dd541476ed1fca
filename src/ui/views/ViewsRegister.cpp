#include "ui/views/ViewsRegister.h"

#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"
#include "ui/views/Views.h"

THookRegister ViewsHookRegister() {
  constexpr const char* kCoordWindow = "the coordinate window";
  const TModelDesktopShell& s = ModelDesktopShell;
  return {
      WaitingHook("ResultUpdateProc", ResultUpdateProc, "the result drawings"),
      WaitingHook("CoordWindowVisibleProc", CoordWindowVisibleProc, kCoordWindow),
      WaitingHook("ResultPageTypeProc", ResultPageTypeProc, "the result pages of the main window"),
      WaitingHook("RefreshResultPageProc", RefreshResultPageProc, "the result pages of the main window"),
      WaitingHook("BindResultObjectsProc", BindResultObjectsProc, "the result objects"),
      WaitingHook("ChooseScaleColoursProc", ChooseScaleColoursProc, "the colour table of the result display"),
      InstalledHook("MouseButtonPendingProc", MouseButtonPendingProc),
      WaitingHook("MakeZoomTask", MakeZoomTask, "the zoom, pan and rotate tasks of the model views"),
      WaitingHook("ModelDesktopShell.GetCoordWindowState", s.GetCoordWindowState, kCoordWindow),
      WaitingHook("ModelDesktopShell.SetCoordWindowState", s.SetCoordWindowState, kCoordWindow),
      WaitingHook("ModelDesktopShell.ResetCoordWindow", s.ResetCoordWindow, kCoordWindow),
      WaitingHook("ModelDesktopShell.CoordWindowUnitsChanged", s.CoordWindowUnitsChanged, kCoordWindow),
      InstalledHook("ModelDesktopShell.WorkPage", s.WorkPage),
      InstalledHook("ModelDesktopShell.ShowWorkPage", s.ShowWorkPage),
      WaitingHook("ModelDesktopShell.RefreshResultCombos", s.RefreshResultCombos, "the result pages of the main window"),
      InstalledHook("ModelDesktopShell.ShowErrorList", s.ShowErrorList),
      WaitingHook("ModelDesktopShell.ResetPalettes", s.ResetPalettes, "the selection palette"),
      WaitingHook("ModelDesktopShell.ErrorText", s.ErrorText, "the language texts of the model's errors"),
  };
}
