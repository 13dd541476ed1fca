/*
 * Lists the procedure hooks and dialogs that the program shell calls through, pairing a readable
 * name with the value installed for it, and joins that list to those of the other subsystems.
 * ProgramHookRegisters calls one register function per subsystem and ends with ShellHookRegister,
 * so a single call gathers the lot. Nothing is stored here: both functions build a new result from
 * the hooks as they stand.
 */
#include "ui/main/ShellRegister.h"

#include "analysis/AnalysisRegister.h"
#include "design/rcbeam/surface/SurfaceDesignRegister.h"
#include "diagrams/NonlinearDiagramHooks.h"
#include "diagrams/ui/DiagramsRegister.h"
#include "display/DisplayRegister.h"
#include "edit/elements/ElementsRegister.h"
#include "edit/geometry/KottaModTaszk.h"
#include "edit/geometry/frmKottaPar.h"
#include "exchange/ExchangeRegister.h"
#include "files/FilesRegister.h"
#include "foundation/gui/FoundationRegister.h"
#include "loads/data/DBZelKomb.h"
#include "graphics/drawing/DrawingRegister.h"
#include "mesher/MesherRegister.h"
#include "platform/system/OutsideLibrary.h"
#include "model/core/PendingOwners.h"
#include "reports/DrawingSources.h"
#include "reports/ReportGallery.h"
#include "results/store/ResultCaptions.h"
#include "tables/model/TableHooks.h"
#include "ui/controls/ControlsRegister.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/ExceptionMessages.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/StartUp.h"
#include "ui/tasks/TasksRegister.h"
#include "ui/views/ViewsRegister.h"

// Call it after start-up code has assigned the hooks, since the variables are read when the list
// is built and a hook set later needs a fresh call. The text is a label written by hand next to
// the variable, so renaming a hook means changing both.
THookRegister ShellHookRegister() {
  // DimensionEditDialog and DimensionUnitsDialog are called here and their results are entered,
  // whereas the Velmora entry is looked up by library and entry name among the built-in libraries
  // instead of being read from a hook variable.
  return {
      InstalledHook("DesktopHooks.UnitsChanged", DesktopHooks.UnitsChanged),
      InstalledHook("DesktopHooks.ValidateAllViews", DesktopHooks.ValidateAllViews),
      InstalledHook("DesktopHooks.OpenModel", DesktopHooks.OpenModel),
      InstalledHook("WriteErrorSaveProc", WriteErrorSaveProc),
      InstalledHook("BeginViewUpdateProc", BeginViewUpdateProc),
      InstalledHook("EndViewUpdateProc", EndViewUpdateProc),
      InstalledHook("CreateErrorListView", CreateErrorListView),
      InstalledHook("CreateMaterialLibraryView", CreateMaterialLibraryView),
      InstalledHook("CreateSectionLibraryView", CreateSectionLibraryView),
      InstalledHook("CreateNewSectionsView", CreateNewSectionsView),
      InstalledHook("StartupShell.ImportArchModel", StartupShell.ImportArchModel),
      InstalledHook("StartupShell.ShowArchModel", StartupShell.ShowArchModel),
      InstalledHook("DimensionEditDialog", DimensionEditDialog()),
      InstalledHook("Velmora.dll: Velmora (built-in combinator)",
                    sys::BuiltInLibraryEntry(TZel_Combinator::kLibraryName, TZel_Combinator::kEntryName)),
      InstalledHook("DimensionUnitsDialog", DimensionUnitsDialog()),
      InstalledHook("StartupShell.RefreshResultViews", StartupShell.RefreshResultViews),
  };
}

// The order is that of the list itself, not sorted, so a new subsystem's row belongs at the place
// of its layer. Titles are not checked for duplicates.
std::vector<std::pair<std::string, THookRegister>> ProgramHookRegisters() {
  return {
      {"foundation", FoundationHookRegister()},
      {"model", ModelHookRegister()},
      {"model files", FilesHookRegister()},
      {"mesher", MesherHookRegister()},
      {"result store", ResultStoreHookRegister()},
      {"analysis", AnalysisHookRegister()},
      {"drawings", DrawingHookRegister()},
      {"result display", DisplayHookRegister()},
      {"controls", ControlsHookRegister()},
      {"model views", ViewsHookRegister()},
      {"model-view tasks", TasksHookRegister()},
      {"element tools", ElementsHookRegister()},
      {"model tables", TablesHookRegister()},
      {"import and export", ExchangeHookRegister()},
      {"function diagrams", DiagramsHookRegister()},
      {"reports", ReportsHookRegister()},
      {"report gallery", ReportGalleryHookRegister()},
      {"surface reinforcement", SurfaceDesignHookRegister()},
      {"nonlinear function diagram", NonlinearDiagramHookRegister()},
      {"program shell", ShellHookRegister()},
  };
}
