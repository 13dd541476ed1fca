/*
 * Holds the one set of table hooks and lists the hooks for the check at start-up. Callers install
 * and call the functions through the reference from TableHooks, so they all work on the same set.
 * TablesHookRegister reads that set and the model tree's hooks as they stand at the moment of the
 * call.
 */
#include "tables/model/TableHooks.h"

#include "tables/model/ModelTreeBuilder.h"

TTableHooks& TableHooks() {
  // Built on the first call, so hooks can be installed from static initialisers in any order.
  static TTableHooks hooks;
  return hooks;
}

// The rows are written by hand: a new hook shows up in the register once it has a row here.
THookRegister TablesHookRegister() {
  const TTableHooks& h = TableHooks();
  const TModelTreeHooks& tree = ModelTreeHooks();
  return {
      InstalledHook("TableHooks.InputFields", h.InputFields),
      InstalledHook("TableHooks.AskYesNoCancel", h.AskYesNoCancel),
      InstalledHook("TableHooks.ExportRtf", h.ExportRtf),
      InstalledHook("TableHooks.CreateTableGrid", h.CreateTableGrid),
      InstalledHook("TableHooks.ResultOptions", h.ResultOptions),
      InstalledHook("TableHooks.PageChange", h.PageChange),
      InstalledHook("TableHooks.CurrentResultCase", h.CurrentResultCase),
      InstalledHook("TableHooks.ReferenceStartingSet", h.ReferenceStartingSet),
      InstalledHook("TableHooks.UnitsDialog", h.UnitsDialog),
      InstalledHook("TableHooks.PrinterInstalled", h.PrinterInstalled),
      InstalledHook("TableHooks.PrintTable", h.PrintTable),
      InstalledHook("TableHooks.ShowReports", h.ShowReports),
      InstalledHook("TableHooks.ReportNames", h.ReportNames),
      InstalledHook("TableHooks.CurrentReport", h.CurrentReport),
      InstalledHook("TableHooks.SetCurrentReport", h.SetCurrentReport),
      InstalledHook("TableHooks.AddTableToReport", h.AddTableToReport),
      InstalledHook("TableHooks.AddDefaultReport", h.AddDefaultReport),
      InstalledHook("TableHooks.AddDrawnSections", h.AddDrawnSections),
      InstalledHook("TableHooks.PutCurrentSection", h.PutCurrentSection),
      InstalledHook("TableHooks.TakeEditedSection", h.TakeEditedSection),
      InstalledHook("TableHooks.HasEditableSection", h.HasEditableSection),
      InstalledHook("ModelTreeHooks.ResultPageKind", tree.ResultPageKind),
      InstalledHook("ModelTreeHooks.ResultCaseCount", tree.ResultCaseCount),
      InstalledHook("ModelTreeHooks.ResultCase", tree.ResultCase),
      InstalledHook("ModelTreeHooks.HasNonlinearSpringResults", tree.HasNonlinearSpringResults),
  };
}
