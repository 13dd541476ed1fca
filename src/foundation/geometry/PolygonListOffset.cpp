// Offsetting a region segment by segment: each segment's strip between the
// segment and its parallel, closed off along the neighbouring corner segments,
// is united with the region (growing) or taken from it (shrinking).
#include <cmath>
#include <numbers>

#include "foundation/geometry/PolygonList.h"
#include "foundation/text/ListError.h"

namespace {

constexpr double Pi = std::numbers::pi;

// The line A-B moved by Offset along its right-hand normal.
void MoveLine(TPoint2d& A, TPoint2d& B, double Offset) {
  // Both ends move by the same vector, so the parallel keeps the length and direction of the
  // segment; a negative Offset moves it to the other side.
  const double normal = Bearing2D(A.x, A.y, B.x, B.y) + Pi / 2.0;
  TPoint2d a, b;
  PolarPoint2D(a, A.x, A.y, Offset, normal);
  PolarPoint2D(b, B.x, B.y, Offset, normal);
  A = a;
  B = b;
}

// A count of polygons isn't enough here: EgySzakaszBevagoPolyList adds its polygon before it knows
// the shape, so an empty strip is a list holding one polygon without segments.
bool HasSegments(const TPolygonList& L) {
  for (int32_t i = 0; i < L.Count(); ++i)
    if (L.GetPolygon(i)->Count() > 0) return true;
  return false;
}

}  // namespace

// LineIndex counts in Source when that is given, otherwise in this list. PrevOffset and NextOffset
// matter only with Source; without it the neighbours stay where they are.
std::unique_ptr<TPolygonList> TPolygonList::EgySzakaszBevagoPolyList(int32_t LineIndex,
                                                                     const TPolygonList* Source,
                                                                     double PrevOffset,
                                                                     double Offset,
                                                                     double NextOffset) {
  std::unique_ptr<TPolygonList> result;
  Guarded("TPolygonList.EgySzakaszBevagoPolyList", [&] {
    const TPolygonList& L = Source ? *Source : *this;
    int32_t pi = 0, li = 0;
    L.SplitLinearIndex(LineIndex, pi, li);
    TPolygon* poly = L.GetPolygon(pi);
    TPoint2d P1 = poly->StartOf(li), P2 = poly->EndOf(li);
    result = std::make_unique<TPolygonList>(OnError);
    // A negligible offset returns a copy of this region, not a strip. A caller about to unite or
    // subtract the result must screen out that case first, as Bevagas and TeljesBevagas do.
    if (std::fabs(Offset) <= PlaneTolerance) {
      result->Assign(*this);
      return;
    }
    TPolygon* strip = result->GetPolygon(result->Add());

    TPoint2d o = P1, t = P2;
    MoveLine(o, t, Offset);
    const int32_t k = poly->NextCornerSegment(P1, P2, -1, li);
    const int32_t nx = poly->NextCornerSegment(P1, P2, +1, li);
    TPoint2d C = poly->StartOf(k), D = poly->EndOf(k);
    TPoint2d E = poly->StartOf(nx), F = poly->EndOf(nx);
    const int32_t u = poly->TagAt(li), w = poly->TagAt(k), v = poly->TagAt(nx);
    const TIntegerList* uList = poly->ListAt(li);
    const TIntegerList* wList = poly->ListAt(k);
    const TIntegerList* vList = poly->ListAt(nx);
    const char* noPrev = "TPolygonList.Bevagas: Nincs előző metszéspont.";
    const char* noNext = "TPolygonList.Bevagas: Nincs következő metszéspont.";

    bool reversed = false;
    bool haveX = false;
    TPoint2d dst, p, X;
    if (Source) {
      // A neighbour is moved to its own parallel when its adjusted angle exceeds Pi or its offset
      // has the other sign. An angle of Pi/2 with PrevOffset > 0 becomes 3*Pi/2, so the neighbour
      // moves; with PrevOffset < 0 it stays Pi/2, and only a sign difference moves it.
      double ap = VertexAngle2D(C, P1, P2);
      double an = VertexAngle2D(P1, P2, F);
      if (PrevOffset > 0) ap = 2.0 * Pi - ap;
      if (NextOffset > 0) an = 2.0 * Pi - an;
      // Zero counts as not positive, so an unmoved neighbour differs from a growing segment but
      // not from a shrinking one.
      const bool prevDiffers = (Offset > 0) != (PrevOffset > 0);
      const bool nextDiffers = (Offset > 0) != (NextOffset > 0);
      if (ap > Pi || prevDiffers) MoveLine(C, D, PrevOffset);
      if (an > Pi || nextDiffers) MoveLine(E, F, NextOffset);
      const TPoint2d oldP1 = P1, oldP2 = P2;
      // With opposite signs the base end slides along the segment's original line to where the
      // neighbour's parallel cuts it.
      if (prevDiffers) {
        TPoint2d q;
        if (!LineIntersection2D(C, D, oldP1, oldP2, q)) Error(noPrev, OnError, -1);
        P1 = q;
      }
      if (nextDiffers) {
        TPoint2d q;
        if (!LineIntersection2D(E, F, oldP1, oldP2, q)) Error(noNext, OnError, -1);
        P2 = q;
      }
      // The base is reversed when its ends have slid past each other, so that P1 to P2 now points
      // against the original segment.
      reversed = !SameDirection2D(oldP1, oldP2, P1, P2);
      if (!LineIntersection2D(C, D, o, t, dst)) Error(noPrev, OnError, -1);
      if (!LineIntersection2D(E, F, o, t, p)) Error(noNext, OnError, -1);
      haveX = LineIntersection2D(P1, dst, P2, p, X);
    } else {
      if (!LineIntersection2D(C, D, o, t, dst)) Error(noPrev, OnError, -1);
      if (!LineIntersection2D(E, F, o, t, p)) Error(noNext, OnError, -1);
      haveX = LineIntersection2D(C, D, E, F, X);
    }

    bool triangle = false;
    if (haveX) {
      TPoint2d foot;
      bool on = false;
      // The sides meet at X. If that happens no farther out than the parallel, the strip closes as
      // a triangle: with Offset 5, h = 3 gives a triangle, h = 8 or h = -3 does not. A reversed
      // base swaps the sides of the line, hence the change of sign.
      double h = PointLineDistance2D(P1, P2, X, foot, on, true);
      if (reversed) h = -h;
      triangle = (Offset > 0 && h > 0 && h <= Offset) || (Offset < 0 && Offset <= h && h < 0);
    }
    // Each edge takes the tag and list of the segment it belongs to (u own, w previous, v next),
    // which the Boolean steps then carry over to the pieces they keep.
    auto add = [&](const TPoint2d& a, const TPoint2d& b, int32_t tag, const TIntegerList* list) {
      strip->Add(a, b, false, false, tag, list, true);
    };
    if (triangle && !reversed) {
      if (Offset > 0) {
        add(P1, X, w, wList);
        add(X, P2, v, vList);
        add(P2, P1, u, uList);
      } else {
        add(P1, P2, u, uList);
        add(P2, X, v, vList);
        add(X, P1, w, wList);
      }
    } else if (triangle) {
      // With a reversed base the triangle stands on the parallel, from dst to p, instead of on
      // P1-P2.
      if (Offset > 0) {
        add(dst, p, u, uList);
        add(p, X, v, vList);
        add(X, dst, w, wList);
      } else {
        add(dst, X, w, wList);
        add(X, p, v, vList);
        add(p, dst, u, uList);
      }
    } else if (!reversed) {
      // Growing runs the base backwards and shrinking runs it forwards, so the strip is
      // counter-clockwise on either side. For (0,0)->(4,0), Offset 1 and sides on x = 0 and x = 4,
      // the corners are (0,0), (0,-1), (4,-1), (4,0).
      if (Offset > 0) {
        add(P1, dst, w, wList);
        add(dst, p, u, uList);
        add(p, P2, v, vList);
        add(P2, P1, u, uList);
      } else {
        add(P1, P2, u, uList);
        add(P2, p, v, vList);
        add(p, dst, u, uList);
        add(dst, P1, w, wList);
      }
    }
  });
  return result;
}

std::unique_ptr<TPolygonList> TPolygonList::Bevagas(int32_t LineIndex, const TPolygonList* Source,
                                                    double Offset) {
  std::unique_ptr<TPolygonList> result;
  Guarded("TPolygonList.Bevagas", [&] {
    if (std::fabs(Offset) <= PlaneTolerance) {
      result = std::make_unique<TPolygonList>(OnError);
      result->Assign(*this);
      return;
    }
    std::unique_ptr<TPolygonList> T =
        EgySzakaszBevagoPolyList(LineIndex, Source, Offset, Offset, Offset);
    if (!HasSegments(*T)) {
      result = std::make_unique<TPolygonList>(OnError);
      result->Assign(*this);
    } else if (Offset > 0) {
      std::unique_ptr<TPolygonList> andPoly;
      // AndOr raises an error if an output is already set, so result must still be null here.
      AndOr(T.get(), andPoly, result);
    } else {
      result = Difference(*T);
    }
  });
  return result;
}

std::unique_ptr<TPolygonList> TPolygonList::TeljesBevagas(const std::vector<double>* PolyOffsets,
                                                          const std::vector<double>* LineOffsets,
                                                          double Value,
                                                          const TOffsetProgressEvent& OnProgress,
                                                          const TOffsetStepEvent& OnStep) {
  int32_t pass = 1, q = 0;
  try {
    // All cuts go into this working copy. A failing AndOr clears the region it was called on,
    // which is then W and not this list.
    auto W = std::make_unique<TPolygonList>(OnError);
    W->Assign(*this);
    const int32_t n = Get_LPCount();
    // Offsets given per polygon or per segment must cover them all.
    if ((PolyOffsets && PolyOffsets->size() < static_cast<size_t>(Count())) ||
        (LineOffsets && LineOffsets->size() < static_cast<size_t>(n)))
      Error("TPolygonList.TeljesBevagas: too few offsets", OnError, -1);
    bool Stop = false;
    if (OnProgress) OnProgress(Stop, 1, 0.0);
    // Pass 1 takes the positive offsets, pass 2 the negative ones; a zero offset is skipped in
    // both.
    for (pass = 1; pass <= 2; ++pass) {
      for (q = 0; q < n; ++q) {
        int32_t pi = 0, li = 0;
        // Indices and strip geometry come from this unchanged list, so they stay valid however W
        // is split or rejoined.
        SplitLinearIndex(q, pi, li);
        double offset = Value;
        if (PolyOffsets) offset = (*PolyOffsets)[static_cast<size_t>(pi)];
        double prev = offset, next = offset;
        if (LineOffsets) {
          const int32_t m = GetPolygon(pi)->Count();
          offset = (*LineOffsets)[static_cast<size_t>(q)];
          // Neighbours wrap around within the polygon: with m = 4, li = 0 has previous 3, and li =
          // 3 has next 0.
          prev = (*LineOffsets)[static_cast<size_t>(LinearIndex(pi, (li + m - 1) % m))];
          next = (*LineOffsets)[static_cast<size_t>(LinearIndex(pi, (li + 1) % m))];
        }
        if (pass == 1 ? !(offset > 0) : !(offset < 0)) continue;
        if (std::fabs(offset) > PlaneTolerance) {
          if (LineOffsets) {
            std::unique_ptr<TPolygonList> T = W->EgySzakaszBevagoPolyList(q, this, prev, offset, next);
            if (HasSegments(*T)) {
              if (offset > 0) {
                std::unique_ptr<TPolygonList> andPoly, orPoly;
                W->AndOr(T.get(), andPoly, orPoly);
                W = std::move(orPoly);
              } else {
                W = W->Difference(*T);
              }
            }
          } else {
            W = W->Bevagas(q, this, offset);
          }
        }
        const double fraction = static_cast<double>(q) / n;
        if (OnProgress) OnProgress(Stop, pass, fraction);
        if (Stop) break;
        if (OnStep) OnStep(Stop, pass, W.get(), fraction);
        if (Stop) break;
      }
    }
    auto result = std::make_unique<TPolygonList>(OnError);
    // A stopped run returns an empty list, not the partial region; setting Stop in the closing
    // callbacks no longer changes the result.
    if (!Stop) result->Assign(*W);
    if (OnProgress) OnProgress(Stop, 2, 1.0);
    if (OnStep) OnStep(Stop, 2, result.get(), 1.0);
    return result;
  } catch (...) {
    TPoint2d a, b;
    // After the loops q may be past the last segment, so a failing lookup is replaced by zero
    // coordinates to keep the original error report going.
    try {
      GetLine(q, a, b);
    } catch (...) {
      a = b = TPoint2d{};
    }
    Error(ListFormat("TPolygonList.TeljesBevagas [Vagas=%.8f ; Pass=%d ; LineIdx=%d "
                     "(%.5f,%.5f)->(%.5f,%.5f)]",
                     Value, pass > 2 ? 2 : pass, q, a.x, a.y, b.x, b.y),
          OnError, 0);
  }
  return nullptr;  // not reached: Error raises
}
