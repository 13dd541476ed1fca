// The plane topology the mesher works on: points, directed lines and polygons
// made of lines, cross-referenced, with the boundary indices that separate
// input items from items made later, and the operations the mesher applies.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mesher/TopoLists.h"

// The rest of an open file in one string.
std::string ReadWholeFile(std::istream& in, const std::string& fileName);

// Told of every change to the polygons' line and point lists, so that an
// index of the front can follow the store.
class TTopoListObserver {
 public:
  virtual ~TTopoListObserver() = default;
  virtual void PolyLineAdded(int32_t poly, int32_t line) = 0;
  virtual void PolyLineRemoved(int32_t poly, int32_t line) = 0;
  virtual void PolyPointAdded(int32_t poly, int32_t point) = 0;
  virtual void PolyPointRemoved(int32_t poly, int32_t point) = 0;
};

// Answers the store's spatial searches faster; it must give the answers of
// the plain scans.
class TTopoAccelerator {
 public:
  virtual ~TTopoAccelerator() = default;
  virtual bool SegmentCrossesLines(TTopoPoint A, TTopoPoint B) = 0;
  virtual bool TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C) = 0;
  // Indices of the points within tolerance of a place.
  virtual void PointsAt(TTopoPoint place, std::vector<int32_t>& points) = 0;
  // Indices of (at least) the points in a box, in no particular order.
  virtual void PointsInBox(TTopoPoint min, TTopoPoint max, std::vector<int32_t>& points) = 0;
};

struct TNearbyPoint {
  int32_t point;
  double distance;
  int32_t polygon;
};

struct TLineAtPoint {
  int32_t line;
  int32_t polygon;
};

class TTopoClass {
 public:
  TTopoClass(std::string name, TTopoProgressEvent onProgress, TTopoErrorEvent onError);
  TTopoClass(const TTopoClass&) = delete;
  TTopoClass& operator=(const TTopoClass&) = delete;

  std::string rName;
  TTopoPointList rPoints;
  TTopoLineList rLines;
  TTopoPolygonList rPolygons;
  int32_t rFirstInnerPointIdx = 0;
  int32_t rFirstNewPointIdx = 0;
  int32_t rFirstNewLineIdx = 0;
  int32_t rFirstNewPolyIdx = 0;
  TTopoErrorEvent rOnError;
  TTopoProgressEvent rOnProgress;
  bool rStopped = false;

  void Clear();
  void Reset();
  void Assign(const TTopoClass* source, bool clearNewFlags);
  // Swaps what the two stores hold, all that Assign copies, without
  // touching a record; names, handlers, observer and accelerator stay.
  void SwapContents(TTopoClass& other) noexcept;
  void ReadInput(const std::string& fileName);
  void WriteText(const std::string& fileName, int32_t stage);
  void ReadText(const std::string& fileName, int32_t stage);
  void WriteBinary(const std::string& fileName, int32_t stage);
  void ReadBinary(const std::string& fileName, int32_t stage);
  void ReportError(int32_t code, const std::vector<TTopoPoint>& points);

  TTopoPoint Pt(int32_t point) const { return rPoints[point].P(); }
  TTopoPoint LineP1(int32_t line) const { return Pt(rLines[line].rP1id); }
  TTopoPoint LineP2(int32_t line) const { return Pt(rLines[line].rP2id); }

  // Every change of a polygon's line or point list goes through these.
  void PolyAddLine(int32_t poly, int32_t line);
  void PolyInsertLine(int32_t poly, int32_t pos, int32_t line);
  void PolyDeleteLine(int32_t poly, int32_t pos);
  void PolySetLine(int32_t poly, int32_t pos, int32_t line);
  void PolyClearLines(int32_t poly);
  void PolyAddPoint(int32_t poly, int32_t point);
  void PolyInsertPoint(int32_t poly, int32_t pos, int32_t point);
  void PolyDeletePoint(int32_t poly, int32_t pos);
  void PolySetPoint(int32_t poly, int32_t pos, int32_t point);
  void PolyClearPoints(int32_t poly);
  void RecountLineUse();
  // Flags set through these are remembered, so that clearing them visits
  // only the items that carry them.
  void MarkNewPoint(int32_t point);
  void MarkNewLine(int32_t line);
  void MarkNewPolygon(int32_t polygon);
  void MarkDoNotUse(int32_t line);
  void ClearNewFlags();
  void ClearDoNotUse();
  // Polygons of more than three lines, ascending: the fronts.
  const std::set<int32_t>& LargePolygons() const { return fLargePolys; }
  // Removes empty polygons from the lines' polygon lists where a clean-up of
  // all lines left that for later; nothing reads those entries before.
  void PurgeEmptyReferences();

  void SetObserver(TTopoListObserver* observer) { fObserver = observer; }
  void SetAccelerator(TTopoAccelerator* accelerator) { fAccelerator = accelerator; }
  TTopoAccelerator* Accelerator() const { return fAccelerator; }

  // Topology operations.
  int32_t AddPoint(double x, double y);
  int32_t AddLine(int32_t p1, int32_t p2);
  int32_t AddPolygonFromLines(const std::vector<int32_t>& lines, bool isNew);
  int32_t AddPolygonRaw(const std::vector<int32_t>& lines, bool isNew);
  int32_t AddPolygonFromPoints(const std::vector<int32_t>& points, bool isNew);
  void DeletePolygon(int32_t index);
  // Adds the polygon again from its own lines and empties its old place:
  // the store ends as after AddPolygonFromLines(its lines) and
  // DeletePolygon(index), with every list in the same order, but without
  // searching and rebuilding each list. The new index.
  int32_t AddPolygonAgain(int32_t index);
  int32_t FirstFreeLine(int32_t polygon) const;
  // The first position of the line in the polygon's list, or -1.
  int32_t LinePosition(int32_t polygon, int32_t line) const;
  std::vector<int32_t> LinesAtPoint(int32_t polygon, TTopoPoint place, const std::vector<int32_t>& excluded) const;
  std::vector<TLineAtPoint> LinesAtPointOfPolygons(const std::vector<int32_t>& polygons, TTopoPoint place,
                                                   const std::vector<int32_t>& excluded) const;
  std::vector<int32_t> LinesStartingAt(const std::vector<int32_t>& polygons, TTopoPoint place,
                                       const std::vector<int32_t>& excluded) const;
  // At the first end: the counterclockwise angle from P1->P2 to P1->N; at the
  // second: the clockwise angle from P2->P1 to P2->N.
  int32_t NearestTurnLine(int32_t line, const std::vector<int32_t>& candidates, bool atFirstEnd,
                          int32_t& farPoint, double& angle) const;
  // The same with the line's azimuth from the end given (Azimuth(P2, P1) at
  // the first end, Azimuth(P1, P2) at the second); farAzimuth, when given,
  // takes the far point's azimuth from the end (Azimuth(far, end)).
  int32_t NearestTurnLine(int32_t line, const std::vector<int32_t>& candidates, bool atFirstEnd, double azLine,
                          int32_t& farPoint, double& angle, double* farAzimuth = nullptr) const;
  std::vector<TNearbyPoint> NearbyFrontPoints(const std::vector<int32_t>& front,
                                              const std::vector<int32_t>& excludedPoints, bool withLoose,
                                              double radius, TTopoPoint centre) const;
  // apex >= 0: an existing point; else a new point at apexPlace.
  int32_t AddTriangleAtLine(int32_t polygon, int32_t line, int32_t apex, TTopoPoint apexPlace);
  void RemoveSpike(int32_t polygon, int32_t pointPosition, int32_t linePosition1, int32_t linePosition2);
  int32_t SplitAtBridge(int32_t polygon);
  // SplitAtBridge again and again until the polygon has no bridge left,
  // with one index of its line starts: the polygons split off, in order.
  std::vector<int32_t> SplitAtBridges(int32_t polygon);
  bool FindSmallestLoop(int32_t polygon, int32_t& start, int32_t& end, int32_t& length) const;
  void SplitPolygon(int32_t polygon);
  // SplitPolygon of each polygon in turn.
  void SplitPolygons(const std::vector<int32_t>& front);
  void ReformFront(const std::vector<int32_t>& front, bool cancelShared);
  std::vector<std::vector<int32_t>> ReverseLineTable() const;
  void CleanUp(const std::vector<int32_t>* lines);
  // Keeps the points, lines and polygons of the triangles, in their order,
  // and renumbers them. pointMap, when given: by old point its new number,
  // -1 for a point dropped.
  void Compact(std::vector<int32_t>* pointMap = nullptr);
  // The polygons of three points (the triangles), in order, and by point and
  // by line whether one of them uses it (as the compaction and the output
  // file keep them).
  TArenaVector<int32_t> TrianglesInUse(TArenaVector<char>& usedPoint, TArenaVector<char>& usedLine) const;
  void LineBox(int32_t line, TTopoPoint& min, TTopoPoint& max) const;
  void PolygonBox(int32_t polygon, TTopoPoint& min, TTopoPoint& max);
  double TotalArea();
  double MeshedArea();
  bool FindBadTriangles(std::vector<int32_t>& bad);
  int32_t TriangleCount() const;
  bool SegmentCrossesLines(TTopoPoint A, TTopoPoint B, const std::vector<int32_t>* polygons, bool all);
  bool TriangleHoldsPoint(TTopoPoint A, TTopoPoint B, TTopoPoint C);
  // The plain scans behind the two searches above.
  bool LineCrosses(TTopoPoint A, TTopoPoint B, TTopoPoint minAB, TTopoPoint maxAB, int32_t line) const;
  static bool SegmentCrossesSegment(TTopoPoint A, TTopoPoint B, TTopoPoint minAB, TTopoPoint maxAB, TTopoPoint C,
                                    TTopoPoint D);
  bool PointHeld(TTopoPoint A, TTopoPoint B, TTopoPoint C, TTopoPoint min, TTopoPoint max, int32_t point) const;

  double SignedArea(int32_t polygon);

 private:
  void Progress(int32_t code, double fraction);
  void DropDuplicateSinglePoints();

  void LineCountChanged(int32_t poly);

  std::set<int32_t> fLargePolys;
  std::vector<int32_t> fNewPoints, fNewLines, fNewPolys, fMarkedLines;
  std::vector<int32_t> fScratch;
  // Marks by point for one call at a time (AddPolygonAgain,
  // FindSmallestLoop): a mark is valid where it equals the call's stamp.
  mutable std::vector<uint32_t> fPointStamp;
  mutable std::vector<int32_t> fPointSlot;
  mutable uint32_t fStamp = 0;
  // Two fresh stamps, fStamp and fStamp + 1, with room for every point.
  void NextStamps() const;
  // The splitting of SplitPolygon before its clean-up; the polygon's lines
  // as they were.
  std::vector<int32_t> SplitPolygonApart(int32_t polygon);
  // Splits the polygon at the bridge of the lines at positions first and
  // last: the new polygon of the lines between, or -1 for none.
  int32_t SplitAt(int32_t polygon, int32_t first, int32_t last);
  // CleanUp within a batch of clean-ups (0: none), by polygon the last batch
  // whose pass left it as it was.
  void CleanUp(const std::vector<int32_t>* lines, uint32_t batch);
  std::vector<uint32_t> fCleanIn;
  uint32_t fCleanBatch = 0;
  bool fPurgePending = false;
  TTopoListObserver* fObserver = nullptr;
  TTopoAccelerator* fAccelerator = nullptr;
};
