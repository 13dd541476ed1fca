// The last step from a 6.x model file to 7.0 and the first step back. The
// upgrade also runs alone on every 7.0 file, so it converts only the blocks
// a 6.x file still holds and leaves 7.0 blocks as they are.
#pragma once

#include <cstdint>

class TPackedFile;

// Model file only: the 6.0 view and parameter tables take their 7.0 ids,
// the 6.0 background drawing becomes the background geometry list, the
// section shape codes and two pairs of design values are rebuilt.
void Upgrade60Stage3(TPackedFile& model, TPackedFile& result);
// Whether the model file holds anything the step above converts or drops.
bool HoldsStage3Blocks(const TPackedFile& model);
// The reverse, down to 6.0 release 4. Loads and supports 6.0 cannot hold
// are left out (dropped = 1), and the result file is then emptied.
void Downgrade70To6004(TPackedFile& model, TPackedFile& result, uint8_t& dropped);
