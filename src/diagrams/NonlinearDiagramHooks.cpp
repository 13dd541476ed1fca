#include "diagrams/NonlinearDiagramHooks.h"

TNonlinearDiagramHooks NonlinearDiagramHooks;

THookRegister DiagramsHookRegister() {
  return {
      WaitingHook("NonlinearDiagramHooks.ShowWindow", NonlinearDiagramHooks.ShowWindow,
                  "the nonlinear function diagram window"),
  };
}
