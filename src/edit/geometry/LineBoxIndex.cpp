/*
 * Keeps line boxes in a hashed uniform grid, where each cell heads a chain of entries in one
 * shared array. Boxes live in slots that are only added: Update and Delete change the tables
 * between lines and slots and leave old entries in their cells, and Query drops slots whose line
 * is 0. Reset must come before the first Append, because it makes the unused element 0 of
 * lineSlot_ that line numbering and Count() rest on.
 */
#include "edit/geometry/LineBoxIndex.h"

#include <algorithm>
#include <cmath>

void TLineBoxIndex::Reset(double cell) {
  // CellOf divides by the edge, so a zero, negative or non-finite one is replaced by 1.
  cell_ = cell > 0 && std::isfinite(cell) ? cell : 1;
  heads_.Clear();
  entries_.clear();
  large_.clear();
  boxes_.clear();
  slotLine_.clear();
  seen_.clear();
  lineSlot_.assign(1, -1);
  query_ = 0;
}

namespace {

// In floating point: the cells of a box across the whole grid overflow 64 bits.
double CellCount(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t z0, int64_t z1) {
  return double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
}

}  // namespace

// Rounds down, not towards zero: with an edge of 2, 5 falls in cell 2 and -1 in cell -1. The clamp
// keeps every result in the range that Key can pack.
int64_t TLineBoxIndex::CellOf(double v) const {
  const double c = std::floor(v / cell_);
  if (std::isnan(c)) return 0;
  // Far-away or broken coordinates share the outermost cells.
  return int64_t(std::clamp(c, -1048575.0, 1048575.0));
}

// The offset 2^20 turns -1048575..1048575 into 1..2097151, which fits in 21 bits. Three such parts
// fill 63 bits without overlapping, so different cells get different keys.
uint64_t TLineBoxIndex::Key(int64_t x, int64_t y, int64_t z) {
  auto part = [](int64_t v) { return uint64_t(v + 1048576) & 0x1FFFFF; };
  return part(x) | part(y) << 21 | part(z) << 42;
}

void TLineBoxIndex::Reserve(int64_t lines) {
  const size_t n = size_t(std::max<int64_t>(lines, 0));
  boxes_.reserve(n);
  slotLine_.reserve(n);
  lineSlot_.reserve(n + 1);
  seen_.reserve(n);
  // A typical line touches a few cells.
  entries_.reserve(4 * n);
}

void TLineBoxIndex::Append(const TBox3& box) {
  const int32_t slot = int32_t(boxes_.size());
  boxes_.push_back(box);
  lineSlot_.push_back(slot);
  slotLine_.push_back(int32_t(lineSlot_.size()) - 1);
  seen_.push_back(0);
  InsertSlot(slot);
}

void TLineBoxIndex::Update(int32_t line, const TBox3& box) {
  if (line < 1 || line > Count()) return;
  slotLine_[size_t(lineSlot_[size_t(line)])] = 0;
  const int32_t slot = int32_t(boxes_.size());
  boxes_.push_back(box);
  slotLine_.push_back(line);
  seen_.push_back(0);
  lineSlot_[size_t(line)] = slot;
  InsertSlot(slot);
}

void TLineBoxIndex::InsertSlot(int32_t slot) {
  const TBox3& b = boxes_[size_t(slot)];
  const int64_t x0 = CellOf(b.min.x), x1 = CellOf(b.max.x), y0 = CellOf(b.min.y), y1 = CellOf(b.max.y),
                z0 = CellOf(b.min.z), z1 = CellOf(b.max.z);
  const bool broken = std::isnan(b.min.x + b.min.y + b.min.z + b.max.x + b.max.y + b.max.z);
  // 4 x 4 x 4 cells still go into the grid, 5 x 4 x 4 do not. Query looks at the slots in large_
  // whatever cells it visits.
  if (broken || CellCount(x0, x1, y0, y1, z0, z1) > double(kMaxCellsPerLine)) {
    large_.push_back(slot);
    return;
  }
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t z = z0; z <= z1; ++z) {
        const int32_t entry = int32_t(entries_.size());
        // Heads hold entry + 1. If entry 0 opened a cell, its head is 1; when entry 7 joins, it
        // links to 0 and the head becomes 8.
        auto [head, inserted] = heads_.TryEmplace(Key(x, y, z), entry + 1);
        entries_.push_back({slot, inserted ? -1 : *head - 1});
        *head = entry + 1;
      }
}

void TLineBoxIndex::Query(const TBox3& box, std::vector<int32_t>& lines) {
  lines.clear();
  // A new query number makes all marks in seen_ stale without clearing them. Only when the counter
  // wraps to 0 must they be wiped, or old marks could match again.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  auto take = [&](int32_t slot) {
    if (seen_[size_t(slot)] == query_) return;
    seen_[size_t(slot)] = query_;
    const int32_t line = slotLine_[size_t(slot)];
    if (line == 0) return;
    const TBox3& b = boxes_[size_t(slot)];
    // Comparisons with NaN are false, so a broken coordinate excludes nothing and its line stays a
    // candidate.
    if (b.max.x < box.min.x || b.min.x > box.max.x || b.max.y < box.min.y || b.min.y > box.max.y ||
        b.max.z < box.min.z || b.min.z > box.max.z)
      return;
    lines.push_back(line);
  };
  const int64_t x0 = CellOf(box.min.x), x1 = CellOf(box.max.x), y0 = CellOf(box.min.y), y1 = CellOf(box.max.y),
                z0 = CellOf(box.min.z), z1 = CellOf(box.max.z);
  // With 100 slots the limit is 464 cells: a box of 8 x 8 x 8 = 512 cells is answered by scanning
  // the slots, which includes those in large_.
  if (CellCount(x0, x1, y0, y1, z0, z1) > 4 * double(boxes_.size()) + 64) {
    // A box wider than the whole index: every slot is a candidate.
    for (int32_t s = 0; s < int32_t(boxes_.size()); ++s) take(s);
  } else {
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z) {
          const int32_t* head = heads_.Find(Key(x, y, z));
          if (!head) continue;
          for (int32_t e = *head - 1; e >= 0; e = entries_[size_t(e)].Next) take(entries_[size_t(e)].Slot);
        }
    for (const int32_t s : large_) take(s);
  }
  std::sort(lines.begin(), lines.end());
}

// Packs the table in place; kept never passes line, so no unread element is overwritten. Deleting
// 2 and 4 of five lines turns 1, 3, 5 into 1, 2, 3. An unsorted list would stall k at its first
// number out of order.
void TLineBoxIndex::Delete(const std::vector<int32_t>& deleted) {
  if (deleted.empty()) return;
  size_t k = 0;
  int32_t kept = 0;
  for (int32_t line = 1; line < int32_t(lineSlot_.size()); ++line) {
    const int32_t slot = lineSlot_[size_t(line)];
    if (k < deleted.size() && deleted[k] == line) {
      slotLine_[size_t(slot)] = 0;
      ++k;
      continue;
    }
    ++kept;
    lineSlot_[size_t(kept)] = slot;
    slotLine_[size_t(slot)] = kept;
  }
  lineSlot_.resize(size_t(kept) + 1);
}

double TLineBoxIndex::CellFor(const std::vector<TBox3>& boxes, double tolerance) {
  if (boxes.empty()) return std::max(1.0, 4 * tolerance);
  // The mean of the longest box sides, so that a typical line touches a few cells.
  double sum = 0;
  int64_t n = 0;
  for (const TBox3& b : boxes) {
    const double side = std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
    if (std::isfinite(side)) sum += side, ++n;
  }
  const double mean = n > 0 ? sum / double(n) : 1;
  // The floor of 1e-6 keeps the edge positive when every box is a point and the tolerance is 0.
  return std::max({mean, 4 * tolerance, 1e-6});
}
