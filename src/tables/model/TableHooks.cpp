#include "tables/model/TableHooks.h"

#include "tables/model/ModelTreeBuilder.h"

TTableHooks& TableHooks() {
  static TTableHooks hooks;
  return hooks;
}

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
      WaitingHook("TableHooks.PrinterInstalled", h.PrinterInstalled, "printing"),
      WaitingHook("TableHooks.PrintTable", h.PrintTable, "the table print composer"),
      WaitingHook("TableHooks.ShowReports", h.ShowReports, "the report window"),
      WaitingHook("TableHooks.ReportNames", h.ReportNames, "the report store"),
      WaitingHook("TableHooks.CurrentReport", h.CurrentReport, "the report store"),
      WaitingHook("TableHooks.SetCurrentReport", h.SetCurrentReport, "the report store"),
      WaitingHook("TableHooks.AddTableToReport", h.AddTableToReport, "the report store"),
      WaitingHook("TableHooks.AddDefaultReport", h.AddDefaultReport, "the report store"),
      InstalledHook("TableHooks.AddDrawnSections", h.AddDrawnSections),
      InstalledHook("TableHooks.PutCurrentSection", h.PutCurrentSection),
      InstalledHook("TableHooks.TakeEditedSection", h.TakeEditedSection),
      InstalledHook("TableHooks.HasEditableSection", h.HasEditableSection),
      InstalledHook("ModelTreeHooks.ResultPageKind", tree.ResultPageKind),
      InstalledHook("ModelTreeHooks.ResultCaseCount", tree.ResultCaseCount),
      InstalledHook("ModelTreeHooks.ResultCase", tree.ResultCase),
      WaitingHook("ModelTreeHooks.HasNonlinearSpringResults", tree.HasNonlinearSpringResults, "the result tables"),
  };
}
