#include "display/DisplayRegister.h"

TReinforcementInfoShower ShowReinforcementInfoProc = nullptr;

THookRegister DisplayHookRegister() {
  return {
      WaitingHook("ShowReinforcementInfoProc", ShowReinforcementInfoProc, "the reinforcement parameters window"),
  };
}
