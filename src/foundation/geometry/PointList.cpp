#include "foundation/geometry/PointList.h"
#include "foundation/text/ListError.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Cell edge of the hash grid: a power of two well above the tolerance, so a
// point's neighbours within 1e-6 lie in at most four cells.
constexpr double CellSize = 1.0 / 16384.0;

int64_t CellOf(double v) {
  if (!std::isfinite(v)) return INT64_MIN;  // all such points share one cell
  const double c = std::floor(v / CellSize);
  constexpr double limit = 4.0e18;
  if (c > limit) return static_cast<int64_t>(limit);
  if (c < -limit) return static_cast<int64_t>(-limit);
  return static_cast<int64_t>(c);
}

uint64_t CellKey(int64_t ix, int64_t iy) {
  const uint64_t a = static_cast<uint64_t>(ix) * 0x9E3779B97F4A7C15ull;
  const uint64_t b = static_cast<uint64_t>(iy);
  const uint64_t key = a ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
  return key == TFlatHash::EmptyKey ? key - 1 : key;
}

}  // namespace

TPointList::TPointList(TListErrorEvent OnError)
    : Order(std::make_unique<TIntegerList>(64, OnError)), OnError(std::move(OnError)) {
  Clear();
}

TPointList::~TPointList() { Clear(); }

void TPointList::Error(const std::string& Msg, const TListErrorEvent& Handler, int32_t Plain) {
  RaiseListError<EPointListError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TPointList::CheckIndex(int32_t Index, int32_t Limit) {
  if (Index < 0 || Index > Limit)
    Error(ListFormat("PointList index out of bounds (%d)", Index), OnError, -1);
}

void TPointList::Clear() {
  Order->Clear();
  Points.clear();
  PointCount = 0;
  Grid.Clear();
  GridNext.clear();
  FirstPosition.clear();
  PositionsDirty = false;
  BoundsDirty = true;
}

int32_t TPointList::Store(const TPoint2d& P) {
  const int32_t s = PointCount++;
  Points.push_back(P);
  const uint64_t key = CellKey(CellOf(P.x), CellOf(P.y));
  auto [head, inserted] = Grid.TryEmplace(key, s);
  GridNext.push_back(inserted ? -1 : *head);
  if (!inserted) *head = s;
  FirstPosition.push_back(INT32_MAX);
  return s;
}

void TPointList::RebuildPositions() {
  std::fill(FirstPosition.begin(), FirstPosition.end(), INT32_MAX);
  const int32_t* order = Order->Items.data();
  for (int32_t pos = Count() - 1; pos >= 0; --pos)
    FirstPosition[static_cast<size_t>(order[pos])] = pos;
  PositionsDirty = false;
}

// The position that IndexOf answers: the lowest position whose stored point
// equals P. Several stored points may equal P (the tolerance is not transitive).
int32_t TPointList::FindStored(const TPoint2d& P) {
  if (PositionsDirty) RebuildPositions();
  int32_t best = INT32_MAX;
  const int64_t x0 = CellOf(P.x - PlaneTolerance), x1 = CellOf(P.x + PlaneTolerance);
  const int64_t y0 = CellOf(P.y - PlaneTolerance), y1 = CellOf(P.y + PlaneTolerance);
  for (int64_t ix = x0;; ++ix) {
    for (int64_t iy = y0;; ++iy) {
      if (const int32_t* head = Grid.Find(CellKey(ix, iy)))
        for (int32_t s = *head; s >= 0; s = GridNext[static_cast<size_t>(s)])
          if (SamePoint2D(Points[static_cast<size_t>(s)], P))
            best = std::min(best, FirstPosition[static_cast<size_t>(s)]);
      if (iy == y1) break;
    }
    if (ix == x1) break;
  }
  return best == INT32_MAX ? -1 : best;
}

int32_t TPointList::IndexOf(const TPoint2d& P) { return FindStored(P); }

int32_t TPointList::Add(const TPoint2d& P, bool AllowDuplicate) {
  const int32_t found = IndexOf(P);
  if (found >= 0 && !AllowDuplicate) return found;
  const int32_t s = found >= 0 ? Order->Items[static_cast<size_t>(found)] : Store(P);
  const int32_t pos = Order->Add(s, true);
  if (!PositionsDirty)
    FirstPosition[static_cast<size_t>(s)] = std::min(FirstPosition[static_cast<size_t>(s)], pos);
  BoundsDirty = true;
  return pos;
}

void TPointList::AddFromPointList(const TPointList& List, bool AllowDuplicate) {
  const int32_t n = List.Count();
  for (int32_t i = 0; i < n; ++i) Add(List.At(i), AllowDuplicate);
}

void TPointList::GetPoint(int32_t Index, TPoint2d& P) {
  CheckIndex(Index, Count() - 1);
  P = At(Index);
}

void TPointList::Insert(int32_t Index, const TPoint2d& P) {
  CheckIndex(Index, Count());
  const int32_t found = IndexOf(P);
  const int32_t s = found >= 0 ? Order->Items[static_cast<size_t>(found)] : Store(P);
  Order->Insert(Index, s);
  PositionsDirty = true;
  BoundsDirty = true;
}

void TPointList::Exchange(int32_t I, int32_t J) {
  CheckIndex(I, Count() - 1);
  CheckIndex(J, Count() - 1);
  std::swap(Order->Items[static_cast<size_t>(I)], Order->Items[static_cast<size_t>(J)]);
  PositionsDirty = true;
  BoundsDirty = true;
}

void TPointList::SortByDistance(const TPoint2d& Ref, bool Ascending,
                                const TExchangeEvent& OnExchangeA,
                                const TExchangeEvent& OnExchangeB) {
  const int32_t n = Count();
  if (n < 2) return;
  // Order the positions by distance in n log n (equal distances keep their
  // order), then reach that order by exchanges that the callers are told of.
  std::vector<double> dist(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) dist[static_cast<size_t>(i)] = Distance2D(At(i), Ref);
  std::vector<int32_t> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::stable_sort(perm.begin(), perm.end(), [&](int32_t a, int32_t b) {
    return Ascending ? dist[static_cast<size_t>(a)] < dist[static_cast<size_t>(b)]
                     : dist[static_cast<size_t>(a)] > dist[static_cast<size_t>(b)];
  });
  // where[k]: current position of the element first at position k; at[p]: the
  // original element now at position p.
  std::vector<int32_t> where(static_cast<size_t>(n)), at(static_cast<size_t>(n));
  std::iota(where.begin(), where.end(), 0);
  std::iota(at.begin(), at.end(), 0);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t want = perm[static_cast<size_t>(i)];
    const int32_t j = where[static_cast<size_t>(want)];
    if (j == i) continue;
    std::swap(Order->Items[static_cast<size_t>(i)], Order->Items[static_cast<size_t>(j)]);
    const int32_t displaced = at[static_cast<size_t>(i)];
    at[static_cast<size_t>(i)] = want;
    at[static_cast<size_t>(j)] = displaced;
    where[static_cast<size_t>(want)] = i;
    where[static_cast<size_t>(displaced)] = j;
    if (OnExchangeA) OnExchangeA(i, j);
    if (OnExchangeB) OnExchangeB(i, j);
  }
  PositionsDirty = true;
}

void TPointList::UpdateBounds() {
  Min = TPoint2d{};
  Max = TPoint2d{};
  const int32_t n = Count();
  if (n > 0) {
    Min = Max = At(0);
    for (int32_t i = 0; i < n; ++i) {
      const TPoint2d& p = At(i);
      if (p.x < Min.x)
        Min.x = p.x;
      else if (p.x > Max.x)
        Max.x = p.x;
      if (p.y > Max.y)
        Max.y = p.y;
      else if (p.y < Min.y)
        Min.y = p.y;
    }
  }
  BoundsDirty = false;
}

double TPointList::MinX() {
  if (BoundsDirty) UpdateBounds();
  return Min.x;
}
double TPointList::MinY() {
  if (BoundsDirty) UpdateBounds();
  return Min.y;
}
double TPointList::MaxX() {
  if (BoundsDirty) UpdateBounds();
  return Max.x;
}
double TPointList::MaxY() {
  if (BoundsDirty) UpdateBounds();
  return Max.y;
}
void TPointList::MinPoint(TPoint2d& P) {
  if (BoundsDirty) UpdateBounds();
  P = Min;
}
void TPointList::MaxPoint(TPoint2d& P) {
  if (BoundsDirty) UpdateBounds();
  P = Max;
}
