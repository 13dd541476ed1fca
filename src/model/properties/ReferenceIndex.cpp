#include "model/properties/ReferenceIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/geometry/LineGeom.h"

namespace {

bool FiniteVector(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Two unit directions whose dot product reaches the vectors' limit of
// sameness (0.999998) lie less than 0.0021 apart on each axis; planes whose
// normals are the same within their limit, far less.
constexpr double kDirectionCell = 0.004;
constexpr double kNormalCell = 0.001;

}  // namespace

size_t TReferenceIndex::TCellKeyHash::operator()(const TCellKey& c) const {
  uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= uint64_t(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
  return size_t(h);
}

TReferenceIndex::TReferenceIndex(const TDBReferenciaObj& table, double tolerance) : tolerance_(tolerance) {
  records_.reserve(size_t(table.Count()));
  TReferenceRec r;
  for (int64_t i = 1; i <= table.Count(); ++i) {
    table.GetReference(i, r);
    Added(i, r);
  }
}

double TReferenceIndex::WidthOf(uint8_t kind) const {
  // Points within the tolerance of each other may lie a rounding apart
  // beyond it on one axis: the cells are twice as wide.
  if (kind == rkPoint) return 2 * tolerance_;
  return kind == rkVector ? kDirectionCell : kNormalCell;
}

bool TReferenceIndex::PlaceOf(uint8_t kind, const TReferenceRec& r, TVector3& at) const {
  switch (kind) {
    case rkPoint:
      at = r.P1;
      return std::isfinite(tolerance_) && tolerance_ > 0 && FiniteVector(at);
    case rkVector:
      // Normalised as the comparison normalises it.
      at = r.P2;
      return VecNormalize(at) && FiniteVector(at);
    case rkPlane: {
      TVector3 n;
      PlaneNormal3P(r.P1, r.P2, r.P3, n);
      const double length = VecLength(n);
      if (!FiniteVector(n) || !(length >= 0.5)) return false;
      at = {n.x / length, n.y / length, n.z / length};
      return true;
    }
    default:
      return false;
  }
}

TReferenceIndex::TCellKey TReferenceIndex::CellOf(const TVector3& p, double width) const {
  // Far-off cells share the outermost ones: a longer search, never a miss.
  constexpr double lim = double(std::numeric_limits<int64_t>::max() / 4);
  auto cell = [&](double v) { return int64_t(std::clamp(std::floor(v / width), -lim, lim)); };
  return {cell(p.x), cell(p.y), cell(p.z)};
}

void TReferenceIndex::Added(int64_t i, const TReferenceRec& r) {
  records_.resize(size_t(i));
  records_[size_t(i) - 1] = r;
  const uint8_t kind = r.Kind & 0x7F;
  if (kind > rkPlane) return;  // of no kind a search can ask for
  TKindIndex& index = kinds_[kind];
  index.all.push_back(i);
  TVector3 at;
  if (PlaceOf(kind, r, at)) index.cells[CellOf(at, WidthOf(kind))].push_back(i);
  else index.anywhere.push_back(i);
}

int64_t TReferenceIndex::Find(const TReferenceRec& r) const {
  const uint8_t kind = r.Kind & 0x7F;
  if (kind > rkPlane) return 0;
  const TKindIndex& index = kinds_[kind];
  auto same = [&](int64_t i) { return SameReference(r, records_[size_t(i) - 1], tolerance_); };
  TVector3 at;
  if (!PlaceOf(kind, r, at)) {
    for (const int64_t i : index.all)
      if (same(i)) return i;
    return 0;
  }
  // The first in the table's order among the candidates.
  int64_t found = 0;
  auto consider = [&](const std::vector<int64_t>& list) {
    for (const int64_t i : list) {
      if (found != 0 && i >= found) break;  // each list is in order
      if (same(i)) found = i;
    }
  };
  consider(index.anywhere);
  const double width = WidthOf(kind);
  auto around = [&](const TVector3& p) {
    const TCellKey c = CellOf(p, width);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = index.cells.find(TCellKey{c.x + dx, c.y + dy, c.z + dz});
          if (it != index.cells.end()) consider(it->second);
        }
  };
  around(at);
  // A plane's normal may point either way.
  if (kind == rkPlane) around(TVector3{-at.x, -at.y, -at.z});
  return found;
}
