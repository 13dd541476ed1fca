// A grid of cells about the size of a typical box, no more cells than a few
// per domain, the domains of each cell listed back to back.
#include "model/domains/DomainBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates beyond this are the markers of empty boxes, not places.
constexpr double kGridFar = 1e300;

// The negated comparison also turns away NaN, for which every comparison is false. Build() calls
// this twice for a box and has to get the same answer, since los and his hold the accepted boxes
// alone.
bool GridBoxPlain(const TBox3& b) {
  const double v[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
  for (double x : v)
    if (!(std::fabs(x) < kGridFar)) return false;
  return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z;
}

double GridLo(const TBox3& b, int k) { return k == 0 ? b.min.x : k == 1 ? b.min.y : b.min.z; }
double GridHi(const TBox3& b, int k) { return k == 0 ? b.max.x : k == 1 ? b.max.y : b.max.z; }

}  // namespace

void TDomainBoxGrid::Reset() {
  built_ = false;
  count_ = 0;
  cellStart_.clear();
  entries_.clear();
  always_.clear();
  changed_.clear();
}

void TDomainBoxGrid::Build(const std::vector<TBox3>& boxes) {
  Reset();
  built_ = true;
  count_ = int64_t(boxes.size());
  // Domain numbers start at 1, so the array has one slot more than there are boxes and slot 0
  // stays unused.
  seen_.assign(boxes.size() + 1, 0);
  query_ = 0;
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  double edges = 0;
  int64_t plain = 0;
  std::vector<double> los[3], his[3];
  for (const TBox3& b : boxes) {
    if (!GridBoxPlain(b)) continue;
    ++plain;
    double edge = 0;
    for (int k = 0; k < 3; ++k) {
      los[k].push_back(GridLo(b, k));
      his[k].push_back(GridHi(b, k));
      edge = std::max(edge, GridHi(b, k) - GridLo(b, k));
    }
    edges += edge;
  }
  // The grid spans the boxes but the outer hundredth on each side: a few
  // far from the rest would stretch every cell; beyond the grid a box lies
  // in the border cells.
  for (int k = 0; k < 3 && plain > 0; ++k) {
    // With 250 plain boxes cut is 2: the grid starts at the third smallest lower side and ends at
    // the third largest upper side. Below 100 boxes cut is 0 and nothing is trimmed.
    const size_t n = los[k].size(), cut = n / 100;
    std::nth_element(los[k].begin(), los[k].begin() + long(cut), los[k].end());
    std::nth_element(his[k].begin(), his[k].begin() + long(n - 1 - cut), his[k].end());
    lo[k] = los[k][cut];
    // The two sides are trimmed independently, so hi could fall below lo; the maximum keeps the
    // span from going negative.
    hi[k] = std::max(lo[k], his[k][n - 1 - cut]);
  }
  double extent = 0;
  for (int k = 0; k < 3; ++k) extent = std::max(extent, plain > 0 ? hi[k] - lo[k] : 0.0);
  // About the typical box, never so small that the cells outnumber the
  // domains by more than a few.
  cell_ = plain > 0 ? std::max(edges / double(plain), 1e-9 * extent) : 1.0;
  if (!(cell_ > 0)) cell_ = 1.0;
  const int64_t maxCells = 4 * std::max<int64_t>(plain, 1) + 64;
  for (;;) {
    int64_t cells = 1;
    for (int k = 0; k < 3; ++k) {
      origin_[k] = plain > 0 ? lo[k] : 0.0;
      const double span = plain > 0 ? (hi[k] - lo[k]) / cell_ : 0.0;
      // The span is compared as a double before the cast, because a huge quotient would not fit
      // the integer. maxCells + 1 stands for too many cells and also keeps the product below small
      // enough not to overflow.
      dims_[k] = span < double(maxCells) ? int64_t(span) + 1 : maxCells + 1;
      cells = std::min(cells * dims_[k], maxCells + 1);
    }
    if (cells <= maxCells) break;
    cell_ *= 2;
  }
  const int64_t cells = dims_[0] * dims_[1] * dims_[2];
  // Each box's cells, counted, then listed in domain order.
  std::vector<int64_t> first(boxes.size() * 3), last(boxes.size() * 3);
  std::vector<uint8_t> inCells(boxes.size(), 0);
  // Counts go one slot past their cell, so the running sum turns them into starts: cells holding
  // 2, 0 and 3 domains give 0, 2, 2, 5, and cell c owns the entries from slot c up to slot c + 1.
  cellStart_.assign(size_t(cells) + 1, 0);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const TBox3& b = boxes[i];
    if (!GridBoxPlain(b)) {
      always_.push_back(int32_t(i + 1));
      continue;
    }
    int64_t covered = 1;
    for (int k = 0; k < 3; ++k) {
      Range(k, GridLo(b, k), GridHi(b, k), first[3 * i + k], last[3 * i + k]);
      covered *= last[3 * i + k] - first[3 * i + k] + 1;
    }
    // A box over 5 x 5 x 3 cells would need 75 entries, so it goes to always_ and its inCells mark
    // stays 0 for the second pass.
    if (covered > kMaxCellsPerBox) {
      always_.push_back(int32_t(i + 1));
      continue;
    }
    inCells[i] = 1;
    for (int64_t z = first[3 * i + 2]; z <= last[3 * i + 2]; ++z)
      for (int64_t y = first[3 * i + 1]; y <= last[3 * i + 1]; ++y)
        for (int64_t x = first[3 * i]; x <= last[3 * i]; ++x) ++cellStart_[size_t((z * dims_[1] + y) * dims_[0] + x) + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  entries_.resize(size_t(cellStart_.back()));
  // The write positions advance in a copy, because cellStart_ must keep the starts for Query().
  std::vector<int32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!inCells[i]) continue;
    for (int64_t z = first[3 * i + 2]; z <= last[3 * i + 2]; ++z)
      for (int64_t y = first[3 * i + 1]; y <= last[3 * i + 1]; ++y)
        for (int64_t x = first[3 * i]; x <= last[3 * i]; ++x)
          entries_[size_t(fill[size_t((z * dims_[1] + y) * dims_[0] + x)]++)] = int32_t(i + 1);
  }
}

// Clamping happens before the cast and keeps order, so a box and a query that overlap beyond the
// border still share a border cell. With origin 0, cell size 2 and 4 cells, [-3, 5] gives cells 0
// to 2.
void TDomainBoxGrid::Range(int axis, double lo, double hi, int64_t& first, int64_t& last) const {
  const double top = double(dims_[axis] - 1);
  const double a = std::floor((lo - origin_[axis]) / cell_), b = std::floor((hi - origin_[axis]) / cell_);
  first = int64_t(std::clamp(a, 0.0, top));
  last = int64_t(std::clamp(b, 0.0, top));
}

// An appended domain must carry the very next number; anything beyond it is ignored. seen_ grows
// along with count_, since Query() indexes it by domain.
void TDomainBoxGrid::Changed(int64_t d) {
  if (!built_ || d < 1 || d > count_ + 1) return;
  if (d == count_ + 1) {
    ++count_;
    seen_.push_back(0);
  }
  // The entries of the old box stay in their cells, so a changed domain may turn up both there and
  // in this list; the marks in seen_ let it through once.
  if (std::find(changed_.begin(), changed_.end(), int32_t(d)) == changed_.end()) changed_.push_back(int32_t(d));
}

void TDomainBoxGrid::Query(const TBox3& box, std::vector<int32_t>& domains) {
  domains.clear();
  const double v[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
  // A box with lo above hi meets every box that holds the gap between them.
  bool plain = built_ && box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
  for (double x : v) plain = plain && std::isfinite(x);
  if (!plain) {
    for (int64_t d = 1; d <= count_; ++d) domains.push_back(int32_t(d));
    return;
  }
  // When the counter wraps to 0, marks from old queries could equal new numbers, so they are wiped
  // and numbering restarts at 1, which differs from the cleared value.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  int64_t first[3], last[3];
  for (int k = 0; k < 3; ++k) Range(k, GridLo(box, k), GridHi(box, k), first[k], last[k]);
  for (int64_t z = first[2]; z <= last[2]; ++z)
    for (int64_t y = first[1]; y <= last[1]; ++y) {
      const size_t row = size_t((z * dims_[1] + y) * dims_[0]);
      for (size_t c = row + size_t(first[0]); c <= row + size_t(last[0]); ++c)
        for (int32_t e = cellStart_[c]; e < cellStart_[c + 1]; ++e) {
          const int32_t d = entries_[size_t(e)];
          if (seen_[size_t(d)] == query_) continue;
          seen_[size_t(d)] = query_;
          domains.push_back(d);
        }
    }
  for (const std::vector<int32_t>* list : {&always_, &changed_})
    for (int32_t d : *list)
      if (seen_[size_t(d)] != query_) {
        seen_[size_t(d)] = query_;
        domains.push_back(d);
      }
  // Cells are walked by position and the two lists come last, so the ascending order promised to
  // callers has to be restored here.
  std::sort(domains.begin(), domains.end());
}
