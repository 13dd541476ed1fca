#include "diagrams/ui/DiagramsRegister.h"

#include "diagrams/ui/frmNemLinFuggvAbr.h"

THookRegister DiagramsHookRegister() {
  return {
      WaitingHook("NonlinearWindowHooks.ShowParameters", NonlinearWindowHooks.ShowParameters,
                  "the function diagram parameters dialog"),
  };
}
