/*
 * Returns a one-entry register that pairs the name of the ShowParameters hook with the hook
 * itself.
 */
#include "diagrams/ui/DiagramsRegister.h"

#include "diagrams/ui/frmNemLinFuggvAbr.h"

THookRegister DiagramsHookRegister() {
  return {
      InstalledHook("NonlinearWindowHooks.ShowParameters", NonlinearWindowHooks.ShowParameters),
  };
}
