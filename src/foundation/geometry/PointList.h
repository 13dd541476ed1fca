// List of plane points in which coinciding points (within 1e-6) are stored once;
// positions refer to stored points, and two positions may share one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/FlatHash.h"
#include "foundation/geometry/IntegerList.h"
#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Object.h"
#include "foundation/geometry/PlaneGeometry.h"

using TAPoint2d = std::vector<TPoint2d>;

// Told of each exchange of two positions made by SortByDistance.
using TExchangeEvent = std::function<void(int32_t I, int32_t J)>;

class TPointList : public TObject {
 public:
  TAPoint2d Points;                // stored distinct points
  int32_t PointCount = 0;          // number of stored points
  std::unique_ptr<TIntegerList> Order;  // per position: the storage index of its point
  bool BoundsDirty = true;
  TPoint2d Min;
  TPoint2d Max;
  TListErrorEvent OnError;

  explicit TPointList(TListErrorEvent OnError = nullptr);
  ~TPointList() override;

  int32_t Add(const TPoint2d& P, bool AllowDuplicate);
  void AddFromPointList(const TPointList& List, bool AllowDuplicate);
  void Clear();
  void GetPoint(int32_t Index, TPoint2d& P);
  int32_t Count() const { return Order->Count; }
  // First position whose point equals P within 1e-6, -1 when none.
  int32_t IndexOf(const TPoint2d& P);
  void Insert(int32_t Index, const TPoint2d& P);
  void Exchange(int32_t I, int32_t J);
  void SortByDistance(const TPoint2d& Ref, bool Ascending, const TExchangeEvent& OnExchangeA,
                      const TExchangeEvent& OnExchangeB);
  double MinX();
  double MinY();
  double MaxX();
  double MaxY();
  void MinPoint(TPoint2d& P);
  void MaxPoint(TPoint2d& P);
  void UpdateBounds();

  // The point of a position, without the index check (for hot loops that keep
  // to 0..Count-1).
  const TPoint2d& At(int32_t Index) const {
    return Points[static_cast<size_t>(Order->Items[static_cast<size_t>(Index)])];
  }

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain);

 private:
  // Look-ups go through a hash grid of the stored points, so that adding n
  // points costs n, not n squared, comparisons.
  TFlatHash Grid;                              // cell -> first stored point in it
  std::vector<int32_t> GridNext;               // stored point -> next in its cell
  std::vector<int32_t> FirstPosition;          // stored point -> lowest position using it
  bool PositionsDirty = false;                 // FirstPosition must be rebuilt

  void CheckIndex(int32_t Index, int32_t Limit);
  int32_t Store(const TPoint2d& P);
  int32_t FindStored(const TPoint2d& P);
  void RebuildPositions();
};
