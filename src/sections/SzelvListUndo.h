// The undo history of a cross-section list: the model's undo history with
// the list as the owner of its snapshots. Every step holds its number, name,
// masks, time and a snapshot of the whole list (the list ignores the masks).
#pragma once

#include "foundation/stores/DataBaseUndo.h"

class TSzelvListUndo : public TDataBaseUndo {
 public:
  TSzelvListUndo() = default;
};
