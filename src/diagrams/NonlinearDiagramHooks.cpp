/*
 * Defines the shared hook object and lists its ShowWindow hook by name.
 */
#include "diagrams/NonlinearDiagramHooks.h"

TNonlinearDiagramHooks NonlinearDiagramHooks;

THookRegister NonlinearDiagramHookRegister() {
  return {
      InstalledHook("NonlinearDiagramHooks.ShowWindow", NonlinearDiagramHooks.ShowWindow),
  };
}
