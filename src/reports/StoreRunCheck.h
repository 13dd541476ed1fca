// The check of a one-to-many store read from two blocks of a model file:
// the index block holds whole records, and every entry's run lies inside
// the data and apart from the others. A store that fails it is not used.
#pragma once

#include <cstdint>
#include <string>

class TIndexedFile;
class TPackedFile;

// Reads the index and data blocks into the store and checks them. False,
// with the store emptied and the reason in `error`, when they are damaged.
bool LoadCheckedStore(TIndexedFile& store, TPackedFile& file, uint16_t indexBlock, uint16_t dataBlock,
                      std::string& error);
