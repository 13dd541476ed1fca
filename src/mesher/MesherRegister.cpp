/*
 * Binds two window-hook names to the mesher's own functions of the same names.
 */
#include "mesher/MesherRegister.h"

#include "mesher/DomainMeshDriver.h"
#include "mesher/TopoLists.h"

THookRegister MesherHookRegister() {
  return {
      InstalledHook("TopoProcessMessagesProc", TopoProcessMessagesProc),
      InstalledHook("CreateMeshWindow", CreateMeshWindow),
  };
}
