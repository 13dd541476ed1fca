#include "diagrams/NonlinearDiagramHooks.h"

TNonlinearDiagramHooks NonlinearDiagramHooks;

THookRegister NonlinearDiagramHookRegister() {
  return {
      WaitingHook("NonlinearDiagramHooks.ShowWindow", NonlinearDiagramHooks.ShowWindow,
                  "the nonlinear function diagram window"),
  };
}
