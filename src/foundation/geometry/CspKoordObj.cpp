#include "foundation/geometry/CspKoordObj.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Below this many points a scan is as quick as the cells.
constexpr int64_t kScanBelow = 64;
// A search that would visit more cells than this scans instead.
constexpr int64_t kMostCells = 64;
// Cell edge of a store searched first with a zero tolerance.
constexpr double kDefaultCell = 1e-3;
// Cells of several tolerances: a search mostly visits one or two cells, and
// nodes of a model lie far more than that apart.
constexpr double kCellPerTolerance = 8;

bool Finite(const TCoordRec& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// --- Cells ---

void TCoordIndex::Invalidate() {
  if (!valid_) return;
  valid_ = false;
  indexed_ = 0;
  cells_.clear();
  cells_.shrink_to_fit();
  used_ = 0;
  next_.clear();
  next_.shrink_to_fit();
}

int32_t* TCoordIndex::FindHead(uint64_t key) const {
  if (cells_.empty()) return nullptr;
  const size_t mask = cells_.size() - 1;
  for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
    const TCellSlot& c = cells_[i];
    if (c.key == key) return const_cast<int32_t*>(&c.head);
    if (c.key == kNoKey) return nullptr;
  }
}

int32_t& TCoordIndex::InsertHead(uint64_t key) {
  if (2 * (used_ + 1) > cells_.size()) Rehash(std::max<size_t>(64, 2 * cells_.size()));
  const size_t mask = cells_.size() - 1;
  for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
    TCellSlot& c = cells_[i];
    if (c.key == key) return c.head;
    if (c.key == kNoKey) {
      c.key = key;
      c.head = 0;
      ++used_;
      return c.head;
    }
  }
}

void TCoordIndex::Rehash(size_t capacity) {
  std::vector<TCellSlot> old(capacity, TCellSlot{kNoKey, 0, 0});
  old.swap(cells_);
  const size_t mask = capacity - 1;
  for (const TCellSlot& c : old) {
    if (c.key == kNoKey) continue;
    size_t i = size_t(c.key) & mask;
    while (cells_[i].key != kNoKey) i = (i + 1) & mask;
    cells_[i] = c;
  }
}

int64_t TCoordIndex::CellOf(double x) const {
  // Floor is monotone, so a point inside a range lies in a cell between the
  // cells of the range's ends, also where the clamping merges far cells.
  const double c = std::floor(x * inv_);
  constexpr double kLimit = 4.0e18;
  if (!(c > -kLimit)) return int64_t(-kLimit);
  if (c > kLimit) return int64_t(kLimit);
  return int64_t(c);
}

uint64_t TCoordIndex::Key(int64_t cx, int64_t cy, int64_t cz) const {
  // Different cells may share a key; their chains then merge, which costs
  // time but never an answer.
  uint64_t h = uint64_t(cx) * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(cy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= uint64_t(cz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  h ^= h >> 29;  // the table takes the low bits
  return h == kNoKey ? 0 : h;
}

void TCoordIndex::Build(const TCoordRec* points, int64_t n, double cell) {
  Invalidate();
  cell_ = cell;
  inv_ = 1.0 / cell;
  next_.assign(size_t(n + 1), -1);
  size_t capacity = 64;
  while (capacity < size_t(2 * n + 2)) capacity *= 2;
  Rehash(capacity);
  valid_ = true;
  for (int64_t i = 1; i <= n; ++i) Append(i, points[i - 1]);
}

void TCoordIndex::Append(int64_t i, const TCoordRec& p) {
  if (int64_t(next_.size()) <= i) next_.resize(size_t(std::max<int64_t>(i + 1, int64_t(next_.size()) * 2)), -1);
  Insert(i, p);
  indexed_ = i;
}

void TCoordIndex::Insert(int64_t i, const TCoordRec& p) {
  next_[size_t(i)] = -1;
  if (!Finite(p)) return;  // such a point never lies within any tolerance
  int32_t& head = InsertHead(Key(CellOf(p.x), CellOf(p.y), CellOf(p.z)));
  next_[size_t(i)] = head;
  head = int32_t(i);
}

void TCoordIndex::Remove(int64_t i, const TCoordRec& p) {
  if (i < 1 || i >= int64_t(next_.size()) || next_[size_t(i)] < 0) return;
  const uint64_t key = Key(CellOf(p.x), CellOf(p.y), CellOf(p.z));
  int32_t* link = FindHead(key);
  while (link && *link != 0) {
    if (*link == i) {
      *link = next_[size_t(i)];
      break;
    }
    link = &next_[size_t(*link)];
  }
  next_[size_t(i)] = -1;
}

int64_t TCoordIndex::Find(const TCoordRec* points, const TCoordRec& p, int64_t first,
                          int64_t last, double t) const {
  int64_t lo[3], hi[3];
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    // A little wider than the tolerance: the per-axis test is made on
    // rounded differences.
    const double margin = (std::fabs(p[a]) + t) * 1e-14 + 1e-300;
    lo[a] = CellOf(p[a] - t - margin);
    hi[a] = CellOf(p[a] + t + margin);
    const int64_t span = hi[a] - lo[a];
    if (span < 0 || span >= kMostCells) return -1;
    cells *= span + 1;
    if (cells > kMostCells) return -1;
  }
  int64_t best = 0;
  for (int64_t cx = lo[0]; cx <= hi[0]; ++cx)
    for (int64_t cy = lo[1]; cy <= hi[1]; ++cy)
      for (int64_t cz = lo[2]; cz <= hi[2]; ++cz) {
        const int32_t* head = FindHead(Key(cx, cy, cz));
        for (int32_t k = head ? *head : 0; k > 0; k = next_[size_t(k)]) {
          if (k < first || k > last || (best && k >= best)) continue;
          const TCoordRec& q = points[k - 1];
          if (std::fabs(q.x - p.x) <= t && std::fabs(q.y - p.y) <= t && std::fabs(q.z - p.z) <= t)
            best = k;
        }
      }
  return best;
}

// --- Point store ---

void TCspKoordObj::MemoryMoved() {
  coords_ = inMemory_ ? reinterpret_cast<TCoordRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TCspKoordObj::SetCoord(int64_t i, const TCoordRec& p) {
  if (i < 1) return;
  if (index_.Valid()) {
    if (i <= count_ && i <= index_.Indexed()) {
      TCoordRec old;
      GetCoord(i, old);
      index_.Remove(i, old);
      TSwapFile::Put(i, &p);
      index_.Insert(i, p);
      return;
    }
    if (i == count_ + 1 && index_.Indexed() == count_) {
      TSwapFile::Put(i, &p);
      if (count_ == i) index_.Append(i, p);
      else index_.Invalidate();
      return;
    }
    index_.Invalidate();
  }
  TSwapFile::Put(i, &p);
}

int64_t TCspKoordObj::AppendCoord(const TCoordRec& p) {
  const int64_t before = count_;
  SetCoord(count_ + 1, p);
  return count_ > before ? count_ : 0;
}

bool TCspKoordObj::Matches(int64_t i, const TCoordRec& p, double t) const {
  TCoordRec q;
  GetCoord(i, q);
  return std::fabs(q.x - p.x) <= t && std::fabs(q.y - p.y) <= t && std::fabs(q.z - p.z) <= t;
}

int64_t TCspKoordObj::Scan(const TCoordRec& p, int64_t first, int64_t last, double t) const {
  for (int64_t i = first; i <= last; ++i)
    if (Matches(i, p, t)) return i;
  return 0;
}

int64_t TCspKoordObj::FindCoord(const TCoordRec& p, int64_t first, int64_t last, double t) {
  if (first <= 0 || first > count_) return 0;
  if (last < 0 || last > count_) last = count_;
  if (last < first) return 0;
  // No point passes a test against a tolerance that is not a number, that is
  // negative, or against a point that is not finite.
  if (!(t >= 0) || !Finite(p)) return 0;
  if (last - first < kScanBelow || !coords_) return Scan(p, first, last, t);

  if (index_.Valid() && index_.Indexed() > count_) index_.Invalidate();
  if (!index_.Valid()) {
    const double cell = t > 0 && std::isfinite(t) ? kCellPerTolerance * t : kDefaultCell;
    index_.Build(coords_, count_, cell);
  }
  // Records appended by the store's own writers since the cells were made.
  for (int64_t i = index_.Indexed() + 1; i <= count_; ++i) index_.Append(i, coords_[i - 1]);

  int64_t found = index_.Find(coords_, p, first, last, t);
  if (found >= 0) return found;
  // The tolerance spans too many cells: cells fitted to it serve this search
  // and the next ones with the same tolerance.
  if (std::isfinite(t) && 2 * t > index_.CellSize()) {
    index_.Build(coords_, count_, kCellPerTolerance * t);
    found = index_.Find(coords_, p, first, last, t);
    if (found >= 0) return found;
  }
  return Scan(p, first, last, t);
}

int64_t TCspKoordObj::FindCoordInList(const TSwapLong& list, const TCoordRec& p, double t) const {
  for (int64_t k = 1; k <= list.Count(); ++k) {
    const int32_t i = list.GetValue(k);
    if (i >= 1 && i <= count_ && Matches(i, p, t)) return i;
  }
  return 0;
}

// --- Writers that bypass the cells ---

void TCspKoordObj::Put(int64_t i, const void* buffer) {
  SetCoord(i, *static_cast<const TCoordRec*>(buffer));
}

int64_t TCspKoordObj::Append(const void* buffer) {
  return AppendCoord(*static_cast<const TCoordRec*>(buffer));
}

void TCspKoordObj::PutRange(int64_t i, int64_t n, const void* buffer) {
  index_.Invalidate();
  TSwapFile::PutRange(i, n, buffer);
}

void TCspKoordObj::ZeroRange(int64_t i, int64_t n) {
  index_.Invalidate();
  TSwapFile::ZeroRange(i, n);
}

void TCspKoordObj::FillRange(int64_t i, int64_t n, const void* record) {
  index_.Invalidate();
  TSwapFile::FillRange(i, n, record);
}

void TCspKoordObj::Insert(int64_t i, const void* buffer) {
  index_.Invalidate();
  TSwapFile::Insert(i, buffer);
}

void TCspKoordObj::Delete(int64_t i) {
  index_.Invalidate();
  TSwapFile::Delete(i);
}

void TCspKoordObj::DeleteRange(int64_t i, int64_t n) {
  index_.Invalidate();
  TSwapFile::DeleteRange(i, n);
}

void TCspKoordObj::TruncateAt(int64_t i) {
  index_.Invalidate();
  TSwapFile::TruncateAt(i);
}

void TCspKoordObj::Exchange(int64_t i, int64_t j) {
  index_.Invalidate();
  TSwapFile::Exchange(i, j);
}

void TCspKoordObj::Clear() {
  index_.Invalidate();
  TSwapFile::Clear();
}

void TCspKoordObj::Assign(TSwapFile& source) {
  index_.Invalidate();
  TSwapFile::Assign(source);
}

void TCspKoordObj::CopyFrom(TSwapFile& source, int64_t i, int64_t j, int64_t n) {
  index_.Invalidate();
  TSwapFile::CopyFrom(source, i, j, n);
}

void TCspKoordObj::LoadFromPacked(TPackedFile& container, uint16_t blockId) {
  index_.Invalidate();
  TSwapFile::LoadFromPacked(container, blockId);
}

int64_t TCspKoordObj::DeleteWhere(void* param, const TRecordPredicate& predicate) {
  index_.Invalidate();
  return TSwapFile::DeleteWhere(param, predicate);
}

int64_t TCspKoordObj::DeleteMarked(const std::vector<uint8_t>& gone) {
  index_.Invalidate();
  return TSwapFile::DeleteMarked(gone);
}
