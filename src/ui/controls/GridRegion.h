// The table region block that a table grid puts on the clipboard beside the
// text of a copy ("KORVAN_TABLEREGION"): the size of the copied region and,
// at full precision, the numbers of its real-valued columns. Any program can
// put that format on the clipboard, so reading it trusts nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRegionBlock {
  // Columns and rows of the region, fixed ones included; negative when the
  // region starts at the header column (W) or the header row (H).
  int32_t W = 0;
  int32_t H = 0;
  // One per column: the column holds real numbers.
  std::vector<uint8_t> Real;
  // Row by row over the data rows, the real columns from left to right.
  std::vector<double> Values;

  int64_t Columns() const { return W < 0 ? -int64_t(W) : W; }
  int64_t Rows() const { return H < 0 ? -int64_t(H) : H; }
  int64_t DataRows() const { return H < 0 ? Rows() - 1 : Rows(); }
  int64_t RealColumns() const;
};

// Little-endian: W, H, one byte per column, N, then N doubles.
std::vector<uint8_t> WriteRegionBlock(const TRegionBlock& block);
// False when the block counts as absent: shorter than its parts, W or H of
// -1 or 0, a number count other than real columns x data rows. Bytes after
// the values (a rounded-up allocation) are ignored.
bool ReadRegionBlock(const uint8_t* data, size_t size, TRegionBlock& block);

// The size of what a paste would read from the clipboard now (a region
// block that counts describes the same): the text's lines and its widest
// line; rectangular tells whether every line holds as many cells.
// False when the clipboard holds no text.
bool ClipboardShape(int64_t& rows, int64_t& columns, bool& rectangular);
