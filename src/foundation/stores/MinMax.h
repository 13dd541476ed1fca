// Small stores kept with a model: bounding boxes by index, the container of
// the table column layouts, and the reading and writing of one table's
// column layout as a block of 14-byte records.
#pragma once

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct TMinMaxBox {
  double min[3];  // x, y, z
  double max[3];
};

struct TColumnLayoutRec {
  uint8_t shown;
  int32_t width;     // characters
  int32_t decimals;
  uint8_t alignment;  // 0 left, 1 right, 2 centred
  int32_t pixelWidth;  // -1: computed from the width and the header
};
#pragma pack(pop)
static_assert(sizeof(TMinMaxBox) == 48);
static_assert(sizeof(TColumnLayoutRec) == 14);
static_assert(offsetof(TColumnLayoutRec, alignment) == 9);
static_assert(offsetof(TColumnLayoutRec, pixelWidth) == 10);

// One bounding box per record, from 1.
class TSwapMinMax : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(TMinMaxBox))); }
  using TSwapFile::Get;
  using TSwapFile::Put;
  bool Get(int64_t i, TMinMaxBox& box) const { return TSwapFile::Get(i, &box); }
  void Put(int64_t i, const TMinMaxBox& box) { TSwapFile::Put(i, &box); }
};

// The container of the column layouts of the open model's tables, one block
// per table. It travels whole as one block of the model file.
class TTablaParam : public TPackedFile {
 public:
  // Takes the image kept as block id of container (empty when there is
  // none). Blocks after a damaged head could never be found again, and one
  // written later would land behind them: the tail is cut and the answer is
  // false. Blocks of tables the program does not know stay as they are.
  bool LoadFromBlock(const TPackedFile& container, uint16_t id);
  // Writes the whole image as block id of container; no block when empty.
  void SaveToBlock(TPackedFile& container, uint16_t id) const;
};

// The records of block id, at most n of them (fewer when the block is shorter
// or missing).
std::vector<TColumnLayoutRec> ReadColumnLayout(TPackedFile& file, uint16_t id, int32_t n);
void WriteColumnLayout(TPackedFile& file, uint16_t id, const std::vector<TColumnLayoutRec>& records);

// Applies a stored layout to the first columns of a grid's column array
// (any record with Visible, MaxLength, Decimals, Alignment and Width); the
// other columns keep their settings. A missing block changes nothing.
template <class TColumn>
bool LoadColumnLayout(TPackedFile& file, uint16_t id, int32_t n, TColumn* columns) {
  const std::vector<TColumnLayoutRec> records = ReadColumnLayout(file, id, n);
  for (size_t i = 0; i < records.size(); ++i) {
    columns[i].Visible = records[i].shown != 0;
    columns[i].MaxLength = records[i].width;
    columns[i].Decimals = records[i].decimals;
    columns[i].Alignment = records[i].alignment;
    columns[i].Width = records[i].pixelWidth;
  }
  return true;
}

// Writes the layout of the first n columns as block id, replacing it.
template <class TColumn>
void SaveColumnLayout(TPackedFile& file, uint16_t id, int32_t n, const TColumn* columns) {
  std::vector<TColumnLayoutRec> records(size_t(n > 0 ? n : 0));
  for (size_t i = 0; i < records.size(); ++i)
    records[i] = TColumnLayoutRec{uint8_t(columns[i].Visible ? 1 : 0), columns[i].MaxLength, columns[i].Decimals,
                                  uint8_t(columns[i].Alignment), columns[i].Width};
  WriteColumnLayout(file, id, records);
}
