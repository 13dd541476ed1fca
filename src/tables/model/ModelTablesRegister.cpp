/*
 * Lists the model tree's four hooks by name for the hook register, three as installed and one as
 * waiting for the result tables.
 */
#include "tables/model/ModelTablesRegister.h"

#include "tables/model/ModelTreeBuilder.h"

THookRegister ModelTablesHookRegister() {
  const TModelTreeHooks& h = ModelTreeHooks();
  return {
      InstalledHook("ModelTreeHooks.ResultPageKind", h.ResultPageKind),
      InstalledHook("ModelTreeHooks.ResultCaseCount", h.ResultCaseCount),
      InstalledHook("ModelTreeHooks.ResultCase", h.ResultCase),
      WaitingHook("ModelTreeHooks.HasNonlinearSpringResults", h.HasNonlinearSpringResults, "the result tables"),
  };
}
