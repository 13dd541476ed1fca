#include "loads/data/DesignCodeChange.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"

bool ChangeModelDesignCode(TKorvDataBase& db, uint8_t codeId) {
  const uint8_t old = db.DesignCode().CodeId();
  if (codeId == old) return false;
  // The names are arguments of the detail, never part of a format.
  const std::string name = ProgramText(85) + " (" + CodeLongName(old) + " > " + CodeLongName(codeId) + ")";
  TDataBaseUndo& undo = db.UndoManager();
  undo.BeginStepDefault(name);
  try {
    db.SetDesignCode(codeId);
  } catch (...) {
    undo.CancelPending();
    throw;
  }
  undo.CommitStep(std::string());
  return true;
}
