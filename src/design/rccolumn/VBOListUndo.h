// The undo history of a column section list: each step carries blocks 555
// and 417 and the flag store as block 3.
#pragma once

#include "sections/SzelvListUndo.h"

class TVBOListUndo : public TSzelvListUndo {
 public:
  TVBOListUndo() = default;
};
