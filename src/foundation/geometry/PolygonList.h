// A plane region as a list of polygons (counter-clockwise outlines, clockwise
// holes): containment tests, the containment tree, Boolean combination and
// offsetting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/IntegerList.h"
#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Object.h"
#include "foundation/geometry/PlaneGeometry.h"
#include "foundation/geometry/PointList.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/TreeNode.h"

// Progress of a long offset run; either callback may set Stop.
using TOffsetProgressEvent = std::function<void(bool& Stop, int32_t Pass, double Fraction)>;
class TPolygonList;
using TOffsetStepEvent =
    std::function<void(bool& Stop, int32_t Pass, TPolygonList* Work, double Fraction)>;

class TPolygonList : public TObject {
 public:
  std::vector<std::unique_ptr<TPolygon>> Items;  // storage, grows by one per polygon
  int32_t ItemCount = 0;
  std::unique_ptr<TIntegerList> Order;  // per position: the storage index of its polygon
  TListErrorEvent OnError;

  explicit TPolygonList(TListErrorEvent OnError = nullptr);
  ~TPolygonList() override;

  // Container operations.
  int32_t Add();
  int32_t AddCopy(TPolygon& Polygon);
  void AddFromPolygonList(const TPolygonList& List);
  void Assign(const TPolygonList& List);
  int32_t AddRectangle(const TPoint2d& Min, const TPoint2d& Max, double Margin);
  void Clear();
  void Delete(int32_t Index);
  TPolygon* GetPolygon(int32_t Index) const;
  int32_t Count() const { return Order->Count; }
  int32_t Get_LPCount() const;
  int32_t LinearIndex(int32_t PolyIndex, int32_t LineIndex) const;
  void SplitLinearIndex(int32_t Index, int32_t& PolyIndex, int32_t& LineIndex) const;
  void GetLine(int32_t Index, TPoint2d& P1, TPoint2d& P2) const;
  double MinX() const;
  double MinY() const;
  double MaxX() const;
  double MaxY() const;
  void MinPoint(TPoint2d& P) const;
  void MaxPoint(TPoint2d& P) const;
  double TotalArea() const;
  std::unique_ptr<TPolygonList> InvertAll() const;
  // Every polygon with its collinear runs joined (TPolygon::SzakaszEgyesites).
  std::unique_ptr<TPolygonList> SzakaszEgyesites(bool MergeLists) const;
  std::unique_ptr<TIntegerList> SortedByArea(bool Ascending) const;
  std::unique_ptr<TPolygonList> SplitAll(bool RemoveDegenerate) const;

  // Region tests.
  bool PointInside(const TPoint2d& P, bool& OnBoundary) const;
  bool SegmentInside(const TPoint2d& P1, const TPoint2d& P2, bool& BothOnBoundary) const;
  bool PolyIsInside(TPolygon& Polygon) const;
  int32_t IntersectSegment(const TPoint2d& P1, const TPoint2d& P2,
                           std::unique_ptr<TPointList>& Points, bool Sorted,
                           bool WithEnds) const;
  int32_t FindContainingPolygon(const TPoint2d& P1, const TPoint2d& P2,
                                bool& BothOnBoundary) const;
  std::unique_ptr<polygon_tree::TTreeNode> BuildTree() const;
  std::unique_ptr<TIntegerList> FindRedundant(bool Delete);

  // Boolean combination.
  void CrossByOtherPolyList(const TPolygonList* B, std::unique_ptr<TPolygonList>& SelfResult,
                            std::unique_ptr<TPolygonList>& BPolyListResult);
  // Splits every segment at the start points of the list that touch it.
  void SzakaszSzetvagasErintesnel();
  void AndOr(const TPolygonList* B, std::unique_ptr<TPolygonList>& AndPoly,
             std::unique_ptr<TPolygonList>& OrPoly);
  std::unique_ptr<TPolygonList> Difference(const TPolygonList& B);

  // Offsetting.
  // The strip between one segment of Source and its parallel at Offset, closed at its corners.
  std::unique_ptr<TPolygonList> EgySzakaszBevagoPolyList(int32_t LineIndex,
                                                         const TPolygonList* Source,
                                                         double PrevOffset, double Offset,
                                                         double NextOffset);
  // The region with one segment moved by Offset: the strip added (> 0) or cut away (< 0).
  std::unique_ptr<TPolygonList> Bevagas(int32_t LineIndex, const TPolygonList* Source,
                                        double Offset);
  // The whole region offset, by Value, per polygon or per segment: growing, then shrinking.
  std::unique_ptr<TPolygonList> TeljesBevagas(const std::vector<double>* PolyOffsets,
                                              const std::vector<double>* LineOffsets,
                                              double Value,
                                              const TOffsetProgressEvent& OnProgress,
                                              const TOffsetStepEvent& OnStep);

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain) const;

 private:
  void CheckIndex(int32_t Index) const;
  // Splits every segment at the start points, of this list and of Other, that
  // lie on it.
  void SplitAtTouchingPoints(const TPolygonList* Other);
  template <class F>
  void Guarded(const char* Name, F&& Body) const {
    try {
      Body();
    } catch (...) {
      Error(Name, OnError, 0);
    }
  }
};
