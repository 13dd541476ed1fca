#include "foundation/geometry/Polygon.h"

#include <utility>

int32_t SegmentContactPoints(const TPoint2d& P1, const TPoint2d& P2, const TPoint2d& U,
                             const TPoint2d& W, TPoint2d Out[2]) {
  TPoint2d x;
  bool collinear = false, same = false;
  if (!SegmentIntersection2D(P1, P2, U, W, PlaneTolerance, x, collinear, same)) return 0;
  if (!collinear) {
    Out[0] = x;
    return 1;
  }
  const bool a = IsPointOnSegment2D(P1, P2, U, PlaneTolerance);
  const bool b = IsPointOnSegment2D(P1, P2, W, PlaneTolerance);
  if (a && b) {
    Out[0] = U;
    Out[1] = W;
  } else if (a) {
    Out[0] = U;
    Out[1] = same ? P2 : P1;
  } else if (b) {
    Out[0] = W;
    Out[1] = same ? P1 : P2;
  } else {
    Out[0] = P1;
    Out[1] = P2;
  }
  return 2;
}

TPolygon::TPolygon(TListErrorEvent OnError) : TLineList(std::move(OnError)) {}

int32_t TPolygon::Wrap(int32_t Position) const {
  const int32_t n = Count();
  if (Position < 0) return n - 1;
  if (Position >= n) return 0;
  return Position;
}

double TPolygon::Get_Terulet() {
  Guarded("TPolygon.Get_Terulet", false, [&] {
    if (!AreaDirty) return;
    const double ymin = Points->MinY();
    const int32_t n = Count();
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const TPoint2d& a = StartOf(i);
      const TPoint2d& b = EndOf(i);
      sum += (a.x - b.x) * ((a.y + b.y) / 2.0 - ymin);
    }
    Area = sum;
    AreaDirty = false;
  });
  return Area;
}

bool TPolygon::IsDegenerate() {
  const double a = Get_Terulet();
  return (a < 0 ? -a : a) < PlaneTinyTolerance;
}

void TPolygon::Get_SulyPont(TPoint2d& P) {
  Guarded("TPolygon.Get_SulyPont", false, [&] {
    if (!CentroidDirty) {
      P = Centroid;
      return;
    }
    const int32_t n = Count();
    TPoint2d sum;
    for (int32_t i = 0; i < n; ++i) {
      sum.x += StartOf(i).x;
      sum.y += StartOf(i).y;
    }
    P = n > 0 ? TPoint2d{sum.x / n, sum.y / n} : TPoint2d{};
  });
}

void TPolygon::Assign(TPolygon& Source) {
  const double area = Source.Get_Terulet();
  TPoint2d centroid;
  Source.Get_SulyPont(centroid);
  LoadFromLineList(Source, false, true);
  Area = area;
  Centroid = centroid;
  AreaDirty = false;
  CentroidDirty = false;
}

std::unique_ptr<TPolygon> TPolygon::InvertPolygon() {
  std::unique_ptr<TPolygon> r;
  Guarded("TPolygon.InvertPolygon", false, [&] {
    r = std::make_unique<TPolygon>(OnError);
    r->Assign(*this);
    // Every stored record once: positions that share a record turn it once.
    for (TSegmentRec& rec : r->Lines) std::swap(rec.StartPt, rec.EndPt);
    const int32_t n = r->Count();
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
      std::swap(r->Order->Items[static_cast<size_t>(i)], r->Order->Items[static_cast<size_t>(j)]);
      std::swap(r->Tags->Items[static_cast<size_t>(i)], r->Tags->Items[static_cast<size_t>(j)]);
      std::swap(r->Lists->Items[static_cast<size_t>(i)], r->Lists->Items[static_cast<size_t>(j)]);
    }
    r->RecordsChanged();
    r->Area = -Get_Terulet();
  });
  return r;
}

bool TPolygon::KozosKezdoPontSzetvagas(std::unique_ptr<TPolygon>& First,
                                       std::unique_ptr<TPolygon>& Second) {
  try {
    First.reset();
    Second.reset();
    std::unique_ptr<TIntegerList> L = FindMultiStartPoint();
    if (!L) return false;
    const int32_t l0 = L->Items[0], l1 = L->Items[1];
    First = std::make_unique<TPolygon>(OnError);
    Second = std::make_unique<TPolygon>(OnError);
    for (int32_t i = l0; i < l1; ++i)
      First->Add(StartOf(i), EndOf(i), true, true, TagAt(i), ListAt(i), true);
    for (int32_t i = l1; i != l0; i = Wrap(i + 1))
      Second->Add(StartOf(i), EndOf(i), true, true, TagAt(i), ListAt(i), true);
    return true;
  } catch (...) {
    First.reset();
    Second.reset();
    Error("TPolygon.KozosKezdoPontSzetvagas", OnError, 0);
  }
  return false;  // not reached: Error raises
}

int32_t TPolygon::FindUtolsoEgyEgyenesbeSzakasz(const TPoint2d& P1, const TPoint2d& P2,
                                                int32_t Dir, int32_t From) {
  int32_t result = -1;
  Guarded("TPolygon.FindUtolsoEgyEgyenesbeSzakasz", false, [&] {
    if (Count() == 0) return;
    CheckIndex(From, Count() - 1);
    for (int32_t k = Wrap(From + Dir); k != From; k = Wrap(k + Dir)) {
      bool collinear = false, same = false;
      CollinearSegments2D(P1, P2, StartOf(k), EndOf(k), collinear, same);
      if (!collinear) {
        result = Wrap(k - Dir);
        return;
      }
    }
  });
  return result;
}

int32_t TPolygon::NextCornerSegment(const TPoint2d& P1, const TPoint2d& P2, int32_t Dir,
                                    int32_t From) {
  return Wrap(FindUtolsoEgyEgyenesbeSzakasz(P1, P2, Dir, From) + Dir);
}

int32_t TPolygon::SzakaszMetszesPontok(const TPoint2d& P1, const TPoint2d& P2,
                                       std::unique_ptr<TPointList>& Points, bool Sort) {
  try {
    if (Points)
      Points->Clear();
    else
      Points = std::make_unique<TPointList>(OnError);
    const int32_t n = Count();
    TPoint2d found[2];
    for (int32_t i = 0; i < n; ++i) {
      const int32_t k = SegmentContactPoints(P1, P2, StartOf(i), EndOf(i), found);
      for (int32_t j = 0; j < k; ++j) Points->Add(found[j], false);
    }
    if (Sort) Points->SortByDistance(P1, true, nullptr, nullptr);
    return Points->Count();
  } catch (...) {
    Points = std::make_unique<TPointList>(OnError);
    Error("TPolygon.SzakaszMetszesPontok", OnError, 0);
  }
  return 0;  // not reached: Error raises
}

namespace {

bool JoinsRun(const TPoint2d& runStart, const TPoint2d& runEnd, const TPoint2d& a,
              const TPoint2d& b) {
  TPoint2d x;
  bool collinear = false, same = false;
  SegmentIntersection2D(runStart, runEnd, a, b, PlaneTolerance, x, collinear, same);
  return collinear && same;
}

}  // namespace

std::unique_ptr<TPolygon> TPolygon::SzakaszEgyesites(bool MergeLists) {
  std::unique_ptr<TPolygon> R;
  Guarded("TPolygon.SzakaszEgyesites", false, [&] {
    R = std::make_unique<TPolygon>(OnError);
    const int32_t n = Count();
    auto S = [&](int32_t k) -> const TPoint2d& { return StartOf(k % n); };
    int32_t p = 0;
    while (p < n) {
      const TPoint2d runStart = S(p);
      const TPoint2d firstEnd = S(p + 1);
      TPoint2d runEnd = firstEnd;
      int32_t k = p + 1;
      // Each joining segment must also end within the tolerance of the run's
      // first segment line: tested only against the growing run, a finely
      // divided arc would join up into a chord far outside the tolerance.
      while (k < n && JoinsRun(runStart, runEnd, S(k), S(k + 1)) &&
             FlatPointLineDistance(TFlatPoint{runStart.x, runStart.y, 0},
                                   TFlatPoint{firstEnd.x, firstEnd.y, 0},
                                   TFlatPoint{S(k + 1).x, S(k + 1).y, 0}) < PlaneTolerance) {
        runEnd = S(k + 1);
        ++k;
      }
      std::unique_ptr<TIntegerList> list;
      if (MergeLists) {
        auto merged = std::make_unique<TIntegerList>(64);
        for (int32_t i = p; i < k; ++i)
          if (const TIntegerList* l = ListAt(i)) merged->AddList(*l, false);
        if (merged->Count > 0) list = std::move(merged);
      }
      if (!list) list = CopyOf(ListAt(p));
      R->Add(runStart, runEnd, false, true, TagAt(p), list.get(), true);
      p = k;
    }
    const int32_t m = R->Count();
    if (m >= 2 && JoinsRun(R->StartOf(m - 1), R->EndOf(m - 1), R->StartOf(0), R->EndOf(0))) {
      std::unique_ptr<TIntegerList> list;
      const TIntegerList* first = R->ListAt(0);
      if (MergeLists && first) {
        list = std::make_unique<TIntegerList>(64);
        list->AddList(*first, false);
        if (const TIntegerList* last = R->ListAt(m - 1)) list->AddList(*last, false);
      } else {
        list = CopyOf(first);
      }
      const TPoint2d from = R->StartOf(m - 1), to = R->EndOf(0);
      const int32_t tag = R->TagAt(0);
      R->Delete(m - 1);
      R->Delete(0);
      R->Add(from, to, false, true, tag, list.get(), true);
    }
  });
  return R;
}
