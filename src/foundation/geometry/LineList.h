// List of directed plane segments whose end points live in a point list; each
// segment carries a tag and optionally an owned integer list.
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
#include "foundation/geometry/PointList.h"
#include "foundation/geometry/PointerList.h"

class TPolygonList;

// A stored segment: start and end point positions in the line list's points.
struct TSegmentRec {
  int32_t StartPt = 0;
  int32_t EndPt = 0;
};

class TLineList : public TObject {
 public:
  std::unique_ptr<TPointList> Points;        // end points of all segments, each once
  std::vector<TSegmentRec> Lines;            // segment storage, never shrinks before Clear
  int32_t LineCount = 0;                     // number of stored segment records
  std::unique_ptr<TIntegerList> Order;       // per position: its segment record
  std::unique_ptr<TIntegerList> Tags;        // per position: its tag (-1 for none)
  std::unique_ptr<TIntListPointerList> Lists;  // per position: owned TIntegerList or nil
  TListErrorEvent OnError;

  explicit TLineList(TListErrorEvent OnError = nullptr);
  ~TLineList() override;

  int32_t Add(const TPoint2d& P1, const TPoint2d& P2, bool ForceAdd, bool AllowZeroLength,
              int32_t Tag, const TIntegerList* List, bool CopyList);
  void AddFromLineList(const TLineList& Source, bool ForceAdd, bool AllowZeroLength);
  void LoadFromLineList(const TLineList& Source, bool ForceAdd, bool AllowZeroLength);
  void AddFromPolygonList(const TPolygonList& Polygons, bool ForceAdd, bool AllowZeroLength);
  void LoadFromPolygonList(const TPolygonList& Polygons, bool ForceAdd, bool AllowZeroLength);
  void Clear();
  int32_t Count() const { return Order->Count; }
  void Delete(int32_t Index);
  void GetLine(int32_t Index, TPoint2d& P1, TPoint2d& P2);
  void GetStartPoint(int32_t Index, TPoint2d& P);
  int32_t GetTag(int32_t Index);
  TIntegerList* GetList(int32_t Index);
  void SetList(int32_t Index, TIntegerList* List);
  int32_t IndexOf(const TPoint2d& P1, const TPoint2d& P2, int32_t From);
  int32_t IndexOfPoints(int32_t StartPt, int32_t EndPt, int32_t From);
  void Insert(int32_t Index, const TPoint2d& P1, const TPoint2d& P2, int32_t Tag,
              const TIntegerList* List, bool CopyList);
  void SplitLine(int32_t Index, const TPoint2d& P);
  std::unique_ptr<TIntegerList> LinesStartingAt(int32_t Index, int32_t Which);
  std::unique_ptr<TIntegerList> LinesEndingAt(int32_t Index, int32_t Which);
  std::unique_ptr<TIntegerList> FindMultiStartPoint();
  double MinX() { return Points->MinX(); }
  double MinY() { return Points->MinY(); }
  double MaxX() { return Points->MaxX(); }
  double MaxY() { return Points->MaxY(); }
  void MinPoint(TPoint2d& P) { Points->MinPoint(P); }
  void MaxPoint(TPoint2d& P) { Points->MaxPoint(P); }

  // Region building (chaining segments into polygons).
  // Chains the segments into closed polygons, turning by the largest angle when TurnLargest.
  std::unique_ptr<TPolygonList> SzakaszokbolPoligonLista(bool RemoveDegenerate,
                                                        bool TurnLargest);
  // The chains as a region, split at shared start points; redundant ones dropped, holes to Removed.
  std::unique_ptr<TPolygonList> SzakaszokbolTartomanyPoligonLista(
      std::unique_ptr<TPolygonList>& Removed, bool RemoveRedundant, bool TurnLargest,
      bool RemoveDegenerate);

  // Unchecked access for loops that keep to 0..Count()-1.
  const TSegmentRec& Segment(int32_t Index) const {
    return Lines[static_cast<size_t>(Order->Items[static_cast<size_t>(Index)])];
  }
  const TPoint2d& StartOf(int32_t Index) const { return Points->At(Segment(Index).StartPt); }
  const TPoint2d& EndOf(int32_t Index) const { return Points->At(Segment(Index).EndPt); }
  int32_t TagAt(int32_t Index) const { return Tags->Items[static_cast<size_t>(Index)]; }
  const TIntegerList* ListAt(int32_t Index) const {
    return static_cast<const TIntegerList*>(Lists->Items[static_cast<size_t>(Index)]);
  }

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain);

 protected:
  void CheckIndex(int32_t Index, int32_t Limit);
  // Runs Body; any exception raised inside is reported again under Name (after
  // clearing the list when ClearFirst), so callers learn which operation failed.
  template <class F>
  void Guarded(const char* Name, bool ClearFirst, F&& Body) {
    try {
      Body();
    } catch (...) {
      if (ClearFirst) Clear();
      Error(Name, OnError, 0);
    }
  }
  // Segment positions changed other than by appending: the look-up tables are
  // rebuilt on the next query.
  void PositionsChanged() { Dirty = true; }
  // Segment records were changed in place: their look-up is rebuilt as well.
  void RecordsChanged();
  std::unique_ptr<TIntegerList> CopyOf(const TIntegerList* List) const;

 private:
  // Positions grouped by a point, in ascending order, as chains through one
  // array: no allocation per point.
  struct TPositionChains {
    std::vector<int32_t> Head, Tail, Size;  // per point
    std::vector<int32_t> Next;              // per position
    void Reset(size_t PointCount) {
      Head.assign(PointCount, -1);
      Tail.assign(PointCount, -1);
      Size.assign(PointCount, 0);
      Next.clear();
    }
    void Grow(size_t PointCount) {
      if (Head.size() >= PointCount) return;
      Head.resize(PointCount, -1);
      Tail.resize(PointCount, -1);
      Size.resize(PointCount, 0);
    }
    void Append(int32_t Pt, int32_t Pos) {
      if (Next.size() <= static_cast<size_t>(Pos)) Next.resize(static_cast<size_t>(Pos) + 1, -1);
      Next[static_cast<size_t>(Pos)] = -1;
      int32_t& tail = Tail[static_cast<size_t>(Pt)];
      if (tail >= 0)
        Next[static_cast<size_t>(tail)] = Pos;
      else
        Head[static_cast<size_t>(Pt)] = Pos;
      tail = Pos;
      ++Size[static_cast<size_t>(Pt)];
    }
    template <class F>
    void ForEach(int32_t Pt, F&& f) const {
      for (int32_t p = Head[static_cast<size_t>(Pt)]; p >= 0; p = Next[static_cast<size_t>(p)]) f(p);
    }
  };

  // Look-up tables so that finding a segment by its points costs the degree of
  // its start point rather than a scan of all positions.
  TFlatHash RecordOf;         // (start, end) -> first record
  TPositionChains StartsAt;   // point -> positions starting there
  TPositionChains EndsAt;     // point -> positions ending there
  bool Dirty = false;

  void Rebuild();
  void Indexed();
  void NoteAppended(int32_t Position);
  int32_t FindRecord(int32_t s, int32_t e);
  int32_t StoreRecord(int32_t s, int32_t e);
};
