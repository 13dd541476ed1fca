// Spatial indexes that let the advancing step find crossings, points inside a
// triangle, nearby front points and the front lines at a point without
// scanning the whole store. They give exactly the answers of the scans.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mesher/TopoClass.h"
#include "mesher/TopoGrid.h"

class TMeshSearch : public TTopoAccelerator, public TTopoListObserver {
 public:
  // Binds to the store whose geometry only grows while bound.
  TMeshSearch(TTopoClass& store, double cell);
  ~TMeshSearch() override;

  bool SegmentCrossesLines(TTopoPoint A, TTopoPoint B) override;
  bool TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) override;
  void PointsAt(TTopoPoint place, std::vector<int32_t>& points) override;

  // The front of one pass: the front polygons of the bound store and the
  // reference store of the pass (same polygon indices).
  void StartPass(const TTopoClass& reference, const std::vector<int32_t>& front);
  void EndPass();

  // Lines of F (in the reference store) other than L with an end at place,
  // in F's line order.
  void ReferenceLinesAt(int32_t F, int32_t L, TTopoPoint place, std::vector<int32_t>& lines);
  // Lines of front polygons (bound store) with an end at place, except L,
  // each with its polygon, in no particular order.
  void FrontLinesAt(TTopoPoint place, int32_t L, std::vector<TLineAtPoint>& result);
  // The first entry NearbyFrontPoints (without loose points) would give;
  // false when it gives none.
  bool NearestFrontPoint(const std::vector<int32_t>& excluded, double radius, TTopoPoint centre,
                         TNearbyPoint& nearest);
  int32_t FrontPosition(int32_t poly) const {
    return poly >= 0 && poly < static_cast<int32_t>(fFrontPos.size()) ? fFrontPos[static_cast<size_t>(poly)] : -1;
  }

  void PolyLineAdded(int32_t poly, int32_t line) override;
  void PolyLineRemoved(int32_t poly, int32_t line) override;
  void PolyPointAdded(int32_t poly, int32_t point) override;
  void PolyPointRemoved(int32_t poly, int32_t point) override;

 private:
  void CatchUp();
  void Rebuild();

  TTopoClass& fStore;
  TTopoGrid fLineGrid;
  TTopoGrid fPointGrid;
  int32_t fIndexedPoints = 0;
  int32_t fIndexedLines = 0;
  std::vector<TTopoPoint> fLineBoxes;  // two corners per indexed line

  // Front of the current pass.
  bool fInPass = false;
  std::vector<int32_t> fFrontPos;
  std::unordered_map<int32_t, std::vector<TLineAtPoint>> fFrontLines;  // by end point
  std::unordered_map<int32_t, std::vector<int32_t>> fFrontPoints;      // point -> polygons
  TTopoGrid fFrontPointGrid;
  struct TRefLine {
    int32_t poly, pos, line;
  };
  std::vector<TRefLine> fRefLines;
  TTopoGrid fRefGrid;
  const TTopoClass* fReference = nullptr;
};
