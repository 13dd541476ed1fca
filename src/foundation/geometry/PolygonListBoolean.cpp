// Region building from segments and the Boolean combination of regions: all
// outlines are cut at their mutual crossings, the pieces sorted by whether they
// lie in the other region, and the kept pieces chained back into polygons.
#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/geometry/PolygonList.h"
#include "foundation/geometry/RegionIndex.h"
#include "foundation/text/ListError.h"

namespace {

// Split points found for the segments of a polygon list, keyed by linear index.
using TSplitPoints = std::vector<std::vector<TPoint2d>>;

// Rebuilds each polygon of List whose segments got split points: a segment
// becomes the run of pieces through its points in order from its start, each
// piece with the segment's tag and its own copy of the segment's list. Points
// that coincide (within the tolerance) with a neighbour on the run are dropped,
// so no zero-length piece is made.
void ApplySplits(TPolygonList& List, TSplitPoints& Splits) {
  int32_t base = 0;
  for (int32_t pi = 0; pi < List.Count(); ++pi) {
    TPolygon* p = List.GetPolygon(pi);
    const int32_t n = p->Count();
    bool any = false;
    for (int32_t k = 0; k < n && !any; ++k) any = !Splits[static_cast<size_t>(base + k)].empty();
    if (any) {
      auto rebuilt = std::make_unique<TPolygon>(p->OnError);
      for (int32_t k = 0; k < n; ++k) {
        const TPoint2d s1 = p->StartOf(k), s2 = p->EndOf(k);
        std::vector<TPoint2d>& pts = Splits[static_cast<size_t>(base + k)];
        std::stable_sort(pts.begin(), pts.end(), [&](const TPoint2d& a, const TPoint2d& b) {
          return Distance2D(a, s1) < Distance2D(b, s1);
        });
        TPoint2d from = s1;
        for (const TPoint2d& x : pts) {
          if (SamePoint2D(x, from) || SamePoint2D(x, s2)) continue;
          rebuilt->Add(from, x, true, true, p->TagAt(k), p->ListAt(k), true);
          from = x;
        }
        rebuilt->Add(from, s2, true, true, p->TagAt(k), p->ListAt(k), true);
      }
      // Splitting changes neither the area nor the remembered centroid.
      rebuilt->Area = p->Area;
      rebuilt->AreaDirty = p->AreaDirty;
      rebuilt->Centroid = p->Centroid;
      rebuilt->CentroidDirty = p->CentroidDirty;
      List.Items[static_cast<size_t>(List.Order->Items[static_cast<size_t>(pi)])] =
          std::move(rebuilt);
    }
    base += n;
  }
}

struct TPolyBox {
  TPoint2d Min, Max;
};

std::vector<TPolyBox> PolygonBoxes(const TPolygonList& List) {
  std::vector<TPolyBox> boxes(static_cast<size_t>(List.Count()));
  for (int32_t i = 0; i < List.Count(); ++i) {
    List.GetPolygon(i)->MinPoint(boxes[static_cast<size_t>(i)].Min);
    List.GetPolygon(i)->MaxPoint(boxes[static_cast<size_t>(i)].Max);
  }
  return boxes;
}

// Polygon position of every linear segment index.
std::vector<int32_t> PolygonOfSegment(const TPolygonList& List) {
  std::vector<int32_t> of;
  for (int32_t i = 0; i < List.Count(); ++i) of.insert(of.end(), List.GetPolygon(i)->Count(), i);
  return of;
}

void Box(const TPoint2d& a, const TPoint2d& b, TPoint2d& mn, TPoint2d& mx) {
  OrderCorners2D(a, b, mn, mx);
}

}  // namespace

// Chaining segments into polygons.

std::unique_ptr<TPolygonList> TLineList::SzakaszokbolPoligonLista(bool RemoveDegenerate,
                                                                  bool TurnLargest) {
  std::unique_ptr<TPolygonList> result;
  Guarded("TLineList.SzakaszokbolPoligonLista", false, [&] {
    result = std::make_unique<TPolygonList>(OnError);
    const int32_t n = Count();
    if (n == 0) return;
    Indexed();
    std::vector<char> used(static_cast<size_t>(n), 0);
    int32_t unused = n;
    // Unused segments ending at each point, and the unused segments whose start
    // point has exactly one of those: the preferred places to start a chain.
    std::vector<int32_t> incoming(StartsAt.Head.size(), 0);
    for (int32_t i = 0; i < n; ++i) ++incoming[static_cast<size_t>(Segment(i).EndPt)];
    std::set<int32_t> single;
    for (int32_t i = 0; i < n; ++i)
      if (incoming[static_cast<size_t>(Segment(i).StartPt)] == 1) single.insert(i);
    int32_t firstUnused = 0;
    auto markUsed = [&](int32_t c) {
      used[static_cast<size_t>(c)] = 1;
      --unused;
      single.erase(c);
      const int32_t pt = Segment(c).EndPt;
      const int32_t left = --incoming[static_cast<size_t>(pt)];
      StartsAt.ForEach(pt, [&](int32_t s) {
        if (used[static_cast<size_t>(s)]) return;
        if (left == 1)
          single.insert(s);
        else
          single.erase(s);
      });
    };
    auto firstNotUsed = [&]() -> int32_t {
      if (!single.empty()) return *single.begin();
      while (firstUnused < n && used[static_cast<size_t>(firstUnused)]) ++firstUnused;
      return firstUnused < n ? firstUnused : -1;
    };
    auto addTo = [&](TPolygon* poly, int32_t c) {
      poly->Add(StartOf(c), EndOf(c), true, true, TagAt(c), ListAt(c), true);
      markUsed(c);
    };

    TPolygon* current = result->GetPolygon(result->Add());
    bool justStarted = true;
    int32_t startPt = -1;
    int32_t c = firstNotUsed();
    while (unused > 0) {
      if (c == -1) Error("TLineList.SzakaszokbolPoligonLista: lindex = -1", OnError, -1);
      int32_t chosen = -1;
      double best = 0.0;
      StartsAt.ForEach(Segment(c).EndPt, [&](int32_t s) {
        if (used[static_cast<size_t>(s)] || s == c) return;
        const double angle = VertexAngle2D(StartOf(c), EndOf(c), EndOf(s));
        if (chosen == -1 || (TurnLargest ? angle > best : angle < best)) {
          chosen = s;
          best = angle;
        }
      });
      if (chosen == -1)
        Error(ListFormat(TurnLargest ? "TLineList.SzakaszokbolTartomanyPoligonLista: "
                                       "lineidlist.Count = 0 [LineList.LineIndex=%d ; "
                                       "OutputPolyList.Count=%d]"
                                     : "TLineList.SzakaszokbolPoligonLista: lineidlist.Count = 0 "
                                       "[LineList.LineIndex=%d ; OutputPolyList.Count=%d]",
                         c, result->Count()),
              OnError, -1);
      if (justStarted) {
        startPt = Segment(c).StartPt;
        justStarted = false;
      }
      addTo(current, c);
      c = chosen;
      if (Segment(c).EndPt == startPt) {
        addTo(current, c);
        if (RemoveDegenerate && current->IsDegenerate()) result->Delete(result->Count() - 1);
        c = firstNotUsed();
        if (c != -1) {
          current = result->GetPolygon(result->Add());
          justStarted = true;
        }
      }
    }
  });
  return result;
}

std::unique_ptr<TPolygonList> TLineList::SzakaszokbolTartomanyPoligonLista(
    std::unique_ptr<TPolygonList>& Removed, bool RemoveRedundant, bool TurnLargest,
    bool RemoveDegenerate) {
  std::unique_ptr<TPolygonList> result;
  Guarded("TLineList.SzakaszokbolTartomanyPoligonLista", false, [&] {
    Removed = std::make_unique<TPolygonList>(OnError);
    std::unique_ptr<TPolygonList> chains = SzakaszokbolPoligonLista(RemoveDegenerate, TurnLargest);
    result = chains->SplitAll(RemoveDegenerate);
    if (RemoveRedundant) {
      std::unique_ptr<TIntegerList> redundant = result->FindRedundant(false);
      for (int32_t i = redundant->Count - 1; i >= 0; --i) {
        const int32_t pos = redundant->Items[static_cast<size_t>(i)];
        TPolygon* p = result->GetPolygon(pos);
        if (p->Get_Terulet() < 0) Removed->AddCopy(*p);
        result->Delete(pos);
      }
    }
  });
  return result;
}

// Cutting two regions at their mutual contacts.

void TPolygonList::CrossByOtherPolyList(const TPolygonList* B,
                                        std::unique_ptr<TPolygonList>& SelfResult,
                                        std::unique_ptr<TPolygonList>& BPolyListResult) {
  bool argumentsChecked = false;
  try {
    if (!B)
      Error(ListFormat("TPolygonList.%s: B polygon = nil", "CrossByOtherPolyList"), OnError, 0);
    if (SelfResult || BPolyListResult)
      Error(ListFormat("TPolygonList.%s: Output polygons <> nil (%s = $%8.8x; %s = $%8.8x)",
                       "CrossByOtherPolyList", "SelfResult",
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(SelfResult.get())),
                       "BPolyListResult",
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(BPolyListResult.get()))),
            OnError, 0);
    argumentsChecked = true;
    SelfResult = std::make_unique<TPolygonList>(OnError);
    SelfResult->Assign(*this);
    BPolyListResult = std::make_unique<TPolygonList>(B->OnError);
    BPolyListResult->Assign(*B);
    TPolygonList& S = *SelfResult;
    TPolygonList& T = *BPolyListResult;
    TPoint2d minS, maxS, minT, maxT;
    S.MinPoint(minS);
    S.MaxPoint(maxS);
    T.MinPoint(minT);
    T.MaxPoint(maxT);
    if (S.Count() == 0 || T.Count() == 0 || !BoxesOverlap2D(minS, maxS, minT, maxT)) return;

    // Every segment of S is met with the segments of T near it (binned by x)
    // instead of with all of them; the split points of both sides are gathered
    // first and applied at the end, which gives the same pieces as splitting
    // pair by pair.
    TRegionIndex index(T, true);
    const std::vector<TPolyBox> boxesS = PolygonBoxes(S), boxesT = PolygonBoxes(T);
    const std::vector<int32_t> polyOfT = PolygonOfSegment(T);
    TSplitPoints splitsS(static_cast<size_t>(S.Get_LPCount()));
    TSplitPoints splitsT(index.A.size());
    int32_t base = 0;
    for (int32_t si = 0; si < S.Count(); ++si) {
      TPolygon* sp = S.GetPolygon(si);
      const TPolyBox& bs = boxesS[static_cast<size_t>(si)];
      const int32_t ns = sp->Count();
      if (BoxesOverlap2D(bs.Min, bs.Max, minT, maxT)) {
        for (int32_t j = 0; j < ns; ++j) {
          const TPoint2d s1 = sp->StartOf(j), s2 = sp->EndOf(j);
          TPoint2d mnS, mxS;
          Box(s1, s2, mnS, mxS);
          for (int32_t t : index.Near(s1.x, s2.x)) {
            const TPolyBox& bt = boxesT[static_cast<size_t>(polyOfT[static_cast<size_t>(t)])];
            if (!BoxesOverlap2D(bs.Min, bs.Max, bt.Min, bt.Max)) continue;
            const TPoint2d t1 = index.A[static_cast<size_t>(t)], t2 = index.B[static_cast<size_t>(t)];
            TPoint2d mnT, mxT;
            Box(t1, t2, mnT, mxT);
            if (!BoxesOverlap2D(mnS, mxS, mnT, mxT)) continue;
            if ((SamePoint2D(s1, t1) && SamePoint2D(s2, t2)) ||
                (SamePoint2D(s1, t2) && SamePoint2D(s2, t1)))
              continue;
            TPoint2d x;
            bool collinear = false, same = false;
            if (!SegmentsMeet2D(s1, s2, t1, t2, x, collinear, same)) continue;
            std::vector<TPoint2d>& onS = splitsS[static_cast<size_t>(base + j)];
            std::vector<TPoint2d>& onT = splitsT[static_cast<size_t>(t)];
            if (!collinear) {
              // A crossing that coincides with an end point of one segment cuts
              // the other one at that very end point, so that both outlines share
              // the vertex exactly and later inside tests agree on it.
              const bool atS1 = SamePoint2D(x, s1), atS2 = SamePoint2D(x, s2);
              const bool atT1 = SamePoint2D(x, t1), atT2 = SamePoint2D(x, t2);
              if (!atS1 && !atS2) onS.push_back(atT1 ? t1 : (atT2 ? t2 : x));
              if (!atT1 && !atT2) onT.push_back(atS1 ? s1 : (atS2 ? s2 : x));
              continue;
            }
            if (same ? (SamePoint2D(s2, t1) || SamePoint2D(s1, t2)) : SamePoint2D(s1, t1))
              continue;  // end to end
            for (const TPoint2d& e : {t1, t2})
              if (!SamePoint2D(e, s1) && !SamePoint2D(e, s2) &&
                  IsPointOnSegment2D(s1, s2, e, PlaneTolerance))
                onS.push_back(e);
            for (const TPoint2d& e : {s1, s2})
              if (!SamePoint2D(e, t1) && !SamePoint2D(e, t2) &&
                  IsPointOnSegment2D(t1, t2, e, PlaneTolerance))
                onT.push_back(e);
          }
        }
      }
      base += ns;
    }
    ApplySplits(S, splitsS);
    ApplySplits(T, splitsT);
  } catch (...) {
    Clear();
    if (argumentsChecked || (!SelfResult && !BPolyListResult)) {
      SelfResult = std::make_unique<TPolygonList>(OnError);
      BPolyListResult = std::make_unique<TPolygonList>(OnError);
    }
    Error("TPolygonList.CrossByOtherPolyList", OnError, 0);
  }
}

void TPolygonList::SzakaszSzetvagasErintesnel() {
  Guarded("TPolygonList.SzakaszSzetvagasErintesnel", [&] { SplitAtTouchingPoints(nullptr); });
}

void TPolygonList::SplitAtTouchingPoints(const TPolygonList* Other) {
  TRegionIndex index(*this, true);
  TSplitPoints splits(index.A.size());
  std::vector<TPoint2d> points = index.A;
  if (Other) {
    const TRegionIndex other(*Other, false);
    points.insert(points.end(), other.A.begin(), other.A.end());
  }
  // Every start point against the segments near it, rather than every start
  // point against every segment.
  for (const TPoint2d& v : points) {
    for (int32_t id : index.Near(v.x, v.x)) {
      const TPoint2d& q = index.A[static_cast<size_t>(id)];
      const TPoint2d& r = index.B[static_cast<size_t>(id)];
      TPoint2d mn, mx;
      Box(q, r, mn, mx);
      if (!BoxesOverlap2D(v, v, mn, mx)) continue;
      if (SamePoint2D(v, q) || SamePoint2D(v, r)) continue;
      if (!IsPointOnSegment2D(q, r, v, PlaneTolerance)) continue;
      splits[static_cast<size_t>(id)].push_back(v);
    }
  }
  ApplySplits(*this, splits);
}

// Intersection, union and difference.

void TPolygonList::AndOr(const TPolygonList* B, std::unique_ptr<TPolygonList>& AndPoly,
                         std::unique_ptr<TPolygonList>& OrPoly) {
  try {
    if (!B) Error(ListFormat("TPolygonList.%s: B polygon = nil", "AndOr"), OnError, 0);
    if (AndPoly || OrPoly)
      Error(ListFormat("TPolygonList.%s: Output polygons <> nil (%s = $%8.8x; %s = $%8.8x)",
                       "AndOr", "AndPoly",
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(AndPoly.get())),
                       "OrPoly", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(OrPoly.get()))),
            OnError, 0);
    std::unique_ptr<TPolygonList> A1, B1;
    CrossByOtherPolyList(B, A1, B1);
    // Touching vertices cut the segments they touch, within each region as
    // usual and also across the two: a vertex of one outline that lies within
    // the tolerance of the other's segment, without a crossing there, would
    // otherwise leave a sliver piece that only one side has.
    A1->SplitAtTouchingPoints(B1.get());
    B1->SplitAtTouchingPoints(A1.get());

    TLineList andLines(OnError), orLines(OnError);
    TPoint2d minA, maxA, minB, maxB;
    A1->MinPoint(minA);
    A1->MaxPoint(maxA);
    B1->MinPoint(minB);
    B1->MaxPoint(maxB);
    if (A1->Count() > 0 && B1->Count() > 0 && BoxesOverlap2D(minA, maxA, minB, maxB)) {
      auto sort = [&](TPolygonList& from, const TPolygonList& other, const TPoint2d& mnO,
                      const TPoint2d& mxO) {
        TRegionIndex index(other, true);
        for (int32_t i = 0; i < from.Count(); ++i) {
          TPolygon* p = from.GetPolygon(i);
          TPoint2d mn, mx;
          p->MinPoint(mn);
          p->MaxPoint(mx);
          if (!BoxesOverlap2D(mn, mx, mnO, mxO)) {
            orLines.AddFromLineList(*p, false, true);
            continue;
          }
          for (int32_t k = 0; k < p->Count(); ++k) {
            const TPoint2d a = p->StartOf(k), b = p->EndOf(k);
            bool both = false;
            if (index.SegmentInside(a, b, both) && andLines.IndexOf(a, b, 0) == -1)
              andLines.Add(a, b, false, false, p->TagAt(k), p->ListAt(k), true);
            else
              orLines.Add(a, b, false, false, p->TagAt(k), p->ListAt(k), true);
          }
        }
      };
      sort(*A1, *B1, minB, maxB);
      sort(*B1, *A1, minA, maxA);
    } else {
      orLines.AddFromPolygonList(*A1, false, true);
      orLines.AddFromPolygonList(*B1, false, true);
    }
    A1.reset();
    B1.reset();
    std::unique_ptr<TPolygonList> removed;
    std::unique_ptr<TPolygonList> andPolys =
        andLines.SzakaszokbolTartomanyPoligonLista(removed, true, true, true);
    std::unique_ptr<TPolygonList> orPolys =
        orLines.SzakaszokbolTartomanyPoligonLista(removed, true, true, true);
    AndPoly = andPolys->SzakaszEgyesites(true);
    OrPoly = orPolys->SzakaszEgyesites(true);
  } catch (...) {
    Clear();
    Error("TPolygonList.AndOr", OnError, 0);
  }
}

std::unique_ptr<TPolygonList> TPolygonList::Difference(const TPolygonList& B) {
  TPoint2d minA, maxA, minB, maxB, lo, hi;
  MinPoint(minA);
  MaxPoint(maxA);
  B.MinPoint(minB);
  B.MaxPoint(maxB);
  PointMin2D(minA, minB, lo);
  PointMax2D(maxA, maxB, hi);
  std::unique_ptr<TPolygonList> C = B.InvertAll();
  C->AddRectangle(lo, hi, 1.0);
  std::unique_ptr<TPolygonList> andPoly, orPoly;
  AndOr(C.get(), andPoly, orPoly);
  return andPoly;
}
