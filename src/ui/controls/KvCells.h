// The cell that was current in each table when it was last closed, by table
// id, so that a table opens again where the user left it. Two lines per
// table, "c<id>=<column>" then "r<id>=<row>"; kept while the program runs,
// never saved.
#pragma once

#include <cstdint>

#include "platform/system/Strings.h"
#include "platform/types/GraphicsTypes.h"

class TCellList : public TStringList {
 public:
  // (column, row) of the table; (0, 0) when none is remembered. A value that
  // is not a number raises EConvertError.
  TPoint GetCell(int32_t id) const;
  void SetCell(int32_t id, TPoint cell);
};

// The program's one list: the start-up makes it empty and the shut-down
// frees it; used outside a run of the program, it is made on first use.
void CreateCellList();
void FreeCellList();
TCellList& CellList();
