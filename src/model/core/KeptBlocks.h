// Blocks of the model file whose owners' code is still to come. They are
// taken from the file as they are and written back unchanged at their
// owners' places, so that a model read and saved again loses none of them;
// when an owner's code comes, it reads and writes its blocks itself and they
// are no longer kept here. Blocks of ids that no owner has are kept too and
// travel with every section mask.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/stores/PackedFile.h"

class TKeptBlocks {
 public:
  TKeptBlocks();

  void Clear();
  // The kept copy of block id becomes the file's block, or goes when the
  // file has none.
  void Take(const TPackedFile& file, uint16_t id);
  void Take(const TPackedFile& file, std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) Take(file, id);
  }
  // The kept copy of block id goes: its owner holds it now.
  void Drop(uint16_t id);
  void Drop(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) Drop(id);
  }
  // Writes the kept block id into file; nothing when none is kept.
  void Write(TPackedFile& file, uint16_t id) const;
  void Write(TPackedFile& file, std::initializer_list<uint16_t> ids) const {
    for (uint16_t id : ids) Write(file, id);
  }
  // Every block of an id that no owner has: the kept ones go, the file's
  // come (the first of an id that appears twice).
  void TakeUnknown(const TPackedFile& file);
  void WriteUnknown(TPackedFile& file) const;

  bool Has(uint16_t id) const;
  int32_t Size(uint16_t id) const { return blocks_.GetBlockSize(id); }
  int32_t RecordCount(uint16_t id, int32_t recordSize) const {
    return blocks_.GetBlockRecordCount(id, recordSize);
  }
  // Appends n bytes to block id (made when missing): records added to a
  // table whose owner is still to come.
  void Append(uint16_t id, const void* buffer, int32_t n) { blocks_.AppendBytes(id, buffer, n); }
  // n bytes from offset (from 0) of block id; false when the block is shorter.
  bool Read(uint16_t id, int32_t offset, int32_t n, void* buffer) const;
  // The kept ids in their order.
  std::vector<uint16_t> Ids() const;

  // Whether some owner of the model file (built or still to come) has the id.
  static bool IsKnownId(uint16_t id);

 private:
  TPackedFile blocks_;
};

// The ids of the blocks of the whole file, head by head up to the first
// damaged head.
std::vector<uint16_t> BlockIds(const TPackedFile& file);
