// The boxes of the lines of a model in cells of a uniform grid, so that the
// lines near a box are found without looking at every line. Each line keeps
// a slot of its own whatever its index becomes: deleting lines renumbers the
// slots' lines instead of the cells.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/FlatHash.h"
#include "foundation/geometry/LineGeom.h"

class TLineBoxIndex {
 public:
  // Empty, with the cell edge given (positive).
  void Reset(double cell);
  // Room for lines in all before the stores grow again.
  void Reserve(int64_t lines);
  // Line (the next index, Count() + 1) with its box.
  void Append(const TBox3& box);
  int32_t Count() const { return int32_t(lineSlot_.size()) - 1; }
  const TBox3& Box(int32_t line) const { return boxes_[size_t(lineSlot_[size_t(line)])]; }
  double Cell() const { return cell_; }
  // The lines whose boxes overlap box, each once, ascending.
  void Query(const TBox3& box, std::vector<int32_t>& lines);
  // Line (up to Count()) has a new box; its old slot stays empty.
  void Update(int32_t line, const TBox3& box);
  // The lines listed (ascending, each once) leave; the others move down.
  void Delete(const std::vector<int32_t>& deleted);
  // An edge for the cells of lines of these boxes: about the typical
  // length, never below the tolerance.
  static double CellFor(const std::vector<TBox3>& boxes, double tolerance);

 private:
  // A line spanning more cells than this, or of a broken box, waits in one
  // list of its own.
  static constexpr int64_t kMaxCellsPerLine = 64;
  struct TEntry {
    int32_t Slot;
    int32_t Next;
  };
  int64_t CellOf(double v) const;
  static uint64_t Key(int64_t x, int64_t y, int64_t z);
  void InsertSlot(int32_t slot);

  double cell_ = 1;
  TFlatHash heads_;  // cell key -> first entry + 1
  std::vector<TEntry> entries_;
  std::vector<int32_t> large_;      // slots of lines too long for the cells
  std::vector<TBox3> boxes_;        // by slot
  std::vector<int32_t> slotLine_;   // by slot: the line, 0 when deleted
  std::vector<int32_t> lineSlot_;   // by line (index 0 unused)
  std::vector<uint32_t> seen_;      // by slot: the query that took it
  uint32_t query_ = 0;
};
