#include "tables/model/TableHooks.h"

TTableHooks& TableHooks() {
  static TTableHooks hooks;
  return hooks;
}

THookRegister TablesHookRegister() {
  const TTableHooks& h = TableHooks();
  return {
      InstalledHook("TableHooks.InputFields", h.InputFields),
      WaitingHook("TableHooks.ExportRtf", h.ExportRtf, "the RTF document writer"),
  };
}
