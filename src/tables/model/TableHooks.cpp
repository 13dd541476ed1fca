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
      WaitingHook("TableHooks.ExportRtf", h.ExportRtf, "the RTF document writer"),
      WaitingHook("TableHooks.CreateTableGrid", h.CreateTableGrid, "the table factory"),
      WaitingHook("TableHooks.ResultOptions", h.ResultOptions, "the result display options dialog"),
      InstalledHook("TableHooks.PageChange", h.PageChange),
      InstalledHook("TableHooks.CurrentResultCase", h.CurrentResultCase),
      InstalledHook("ModelTreeHooks.ResultPageKind", tree.ResultPageKind),
      InstalledHook("ModelTreeHooks.ResultCaseCount", tree.ResultCaseCount),
      InstalledHook("ModelTreeHooks.ResultCase", tree.ResultCase),
      WaitingHook("ModelTreeHooks.HasNonlinearSpringResults", tree.HasNonlinearSpringResults, "the result tables"),
  };
}
