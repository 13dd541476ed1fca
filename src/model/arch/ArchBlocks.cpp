// The architectural model in the model file: one block per store, records
// back to back, read and written exactly as they are held.
#include <algorithm>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "model/arch/ArchModell.h"

namespace {

// Moves the architectural stores between memory and numbered blocks of a model file. Loading
// clears the model, notes which known blocks the file holds, then fills the stores; if one block
// fails, the model and the note are cleared again. Saving consults that note to decide whether an
// empty store still gets a block, so what was loaded shapes what is written.
struct TArchBlockStore {
  uint16_t Id;
  size_t RecordSize;
};

// A missing or zero-length block leaves the store empty and counts as success. A length that is
// not a whole number of records fails before anything is read: with 16-byte records, 40 bytes are
// refused and 48 give three.
template <class T>
bool ArchReadBlock(const TPackedFile& file, uint16_t id, std::vector<T>& store) {
  store.clear();
  const int64_t size = file.GetBlockSize(id);
  if (size <= 0) return true;
  if (size % int64_t(sizeof(T)) != 0) return false;
  store.resize(size_t(size / int64_t(sizeof(T))));
  return file.ReadBlock(id, store.data(), size);
}

// An empty store is still written, with length 0, if its block was present at loading; otherwise
// no block is added for it.
template <class T>
void ArchWriteBlock(TPackedFile& file, uint16_t id, const std::vector<T>& store, bool hadBlock) {
  if (store.empty() && !hadBlock) return;
  file.WriteBlock(id, store.data(), int64_t(store.size() * sizeof(T)));
}

}  // namespace

const std::vector<uint16_t>& TArchModell::BlockIds() {
  static const std::vector<uint16_t> ids = {463, 396, 397, 398, 399, 464, 556, 557, 402, 436, 437, 438};
  return ids;
}

bool TArchModell::LoadFromModelFile(const TPackedFile& file) {
  Clear();
  loadedBlocks_.clear();
  for (uint16_t id : BlockIds()) {
    int64_t length = 0;
    if (file.FindBlock(id, length) > 0) loadedBlocks_.push_back(id);
  }
  // The chain stops at the first block that fails, and the stores after it are not read.
  const bool ok = ArchReadBlock(file, 463, objects_) && ArchReadBlock(file, 396, polygons_) &&
                  ArchReadBlock(file, 397, openings_) && ArchReadBlock(file, 398, vertices_) &&
                  ArchReadBlock(file, 399, openingVertices_) && ArchReadBlock(file, 464, layers_) &&
                  ArchReadBlock(file, 556, fills_) && ArchReadBlock(file, 557, fillData_) &&
                  ArchReadBlock(file, 402, flags_) && ArchReadBlock(file, 436, floors_) &&
                  ArchReadBlock(file, 437, statPolygons_) && ArchReadBlock(file, 438, statVertices_);
  if (!ok) {
    Clear();
    loadedBlocks_.clear();
  }
  // Cached counts and the wireframe belong to the previous objects, so both go, after a failed
  // load too.
  counts_.clear();
  ClearWireframe();
  return ok;
}

void TArchModell::SaveToModelFile(TPackedFile& file) const {
  auto had = [this](uint16_t id) {
    return std::find(loadedBlocks_.begin(), loadedBlocks_.end(), id) != loadedBlocks_.end();
  };
  ArchWriteBlock(file, 463, objects_, had(463));
  ArchWriteBlock(file, 396, polygons_, had(396));
  ArchWriteBlock(file, 397, openings_, had(397));
  ArchWriteBlock(file, 398, vertices_, had(398));
  ArchWriteBlock(file, 399, openingVertices_, had(399));
  ArchWriteBlock(file, 464, layers_, had(464));
  ArchWriteBlock(file, 556, fills_, had(556));
  ArchWriteBlock(file, 557, fillData_, had(557));
  ArchWriteBlock(file, 402, flags_, had(402));
  ArchWriteBlock(file, 436, floors_, had(436));
  ArchWriteBlock(file, 437, statPolygons_, had(437));
  ArchWriteBlock(file, 438, statVertices_, had(438));
}
