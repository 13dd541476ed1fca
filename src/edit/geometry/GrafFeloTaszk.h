// The subdivision tools: a triangle or a quadrilateral clicked corner by
// corner is filled with a regular grid of nodes and plain lines in one of
// four patterns. Existing nodes and lines inside the region are reused; the
// new lines join the model by line integration; with recognise surfaces the
// cells become surface elements and the inner nodes and lines are marked as
// mesh. Every region is one undo step; the tool stays until it is ended.
// The cursors preview the region and, once it is complete and valid, the
// grid a click would make.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/SubdivisionGrid.h"

class TGrafFeloTaszk;

class TGraf3Cursor : public TGrafCspCursor {
 public:
  TGraf3Cursor(TGrafFeloTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  // Around the cursor and the corners given, inflated by 2 and clipped to
  // the view; the node cursor's without a corner.
  void GetBoundsRect(TRect& r) override;

 protected:
  // The corners given so far as pixels; false when one is not in the view.
  bool CornerPixels(TPoint* pts, int32_t count);
  bool CursorPoint3D(TVector3& p) const;
  TGrafFeloTaszk* owner_;
  bool valid_ = false;
  uint8_t lastCheck_ = 0;
};

class TGraf4Cursor : public TGraf3Cursor {
 public:
  using TGraf3Cursor::TGraf3Cursor;
  void Draw() override;
};

class TGrafFeloTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextProgress = 1083;
  static constexpr int32_t kTextTriangleStep = 1071, kTextQuadStep = 1084;

  TGrafFeloTaszk(int32_t level, uint8_t pattern, int32_t cornerCount, int32_t undoText);
  ~TGrafFeloTaszk() override;

  // --- fields ---
  uint8_t Pattern;
  int32_t CornerCount;
  int32_t Angle = 0;       // the offending angle of the question, whole degrees
  int32_t CornerNo = 0;    // the corner the question names
  int32_t AngleLimit = 0;  // its limit
  uint8_t CheckState = 0;
  std::string UndoName;
  std::vector<int32_t> CreatedLines;
  bool RecogniseSurfaces = true;
  bool RegionOverlapsModel = false;
  TVector3 OverlapMin{}, OverlapMax{}, ModelMin{}, ModelMax{}, RegionMin{}, RegionMax{};
  std::vector<int32_t> CandidateNodes, CandidateLines;
  std::vector<int32_t> GridNodes;
  int64_t LineCount = 0;
  // N for the triangle patterns; N1 and N2 for the quadrilateral ones.
  int32_t N1 = 4, N2 = 4;
  // The undo steps the tool's regions recorded, for the count in the name.
  int32_t SurfacesMade = 0;

  double Tolerance() const { return tolerance_; }

  // --- task events ---
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

  // The shape the cursor point would give with the corners given so far.
  virtual TShapeCheck CheckShape() = 0;
  // A click or a typed point: checked, asked about, then taken.
  void TryAddCorner(bool useHits);
  void AddCorner(bool useHits);
  // The candidate line joining a and b, else a new plain line.
  int32_t GetOrAddLine(int32_t a, int32_t b, bool inner);
  void PrepareRegion(const std::vector<int32_t>& corners);
  bool SelectLinesToIntegrate(int64_t lineCountBefore);
  // Grid nodes at the points: a candidate node within the tolerance in x, y
  // and z, else a new node; isCorner tells the region's corners.
  void BuildGrid(const std::vector<TVector3>& points, const std::function<bool(int32_t)>& isCorner);
  // The lines between the grid nodes, in creation order.
  void MakeLines(const std::vector<TGridLine>& lines);
  // The question text for an angle out of its limits.
  virtual std::string QuestionText(const TShapeCheck& c) const = 0;
  // The counts as the undo step name's ending.
  virtual std::string CountText() const = 0;
  // The corner points given so far, and the cursor's point.
  int32_t GivenCorners(TVector3* out) const;
  bool CursorWorldPoint(TVector3& p) const { return CursorPoint(p); }

 protected:
  // The region of the given corners (the last one just clicked).
  virtual void MakeRegion() = 0;
  // The region's common steps around the pattern's grid.
  void MakeRegionWith(const std::vector<int32_t>& corners, const std::function<void()>& makeGrid);
  // Shows the count dialog: the counts and recognise surfaces are taken
  // whatever button closed it.
  virtual void AskCounts() = 0;
  void StartWithCounts();

 private:
  int32_t FindCandidateNode(const TVector3& p) const;
  double tolerance_ = 0.001;
  // Candidate nodes sorted by x, with their place in the list.
  struct TSortedNode {
    double X;
    int32_t Place;
    int32_t Node;
  };
  std::vector<TSortedNode> sortedNodes_;
  std::unordered_map<uint64_t, int32_t> candidateLineMap_;
};

class TGraf3Taszk : public TGrafFeloTaszk {
 public:
  TGraf3Taszk(int32_t level, uint8_t pattern);
  void Start() override;
  void GetStatusText(std::string& text) override;
  TShapeCheck CheckShape() override;
  std::string QuestionText(const TShapeCheck& c) const override;
  std::string CountText() const override;
  // The grid of triangle A, B, C in the tool's pattern.
  void MakeTriangles(const TVector3& a, const TVector3& b, const TVector3& c);
  void MakeQuads(const TVector3& a, const TVector3& b, const TVector3& c);

 protected:
  void MakeRegion() override;
  void AskCounts() override;
};

class TGraf4Taszk : public TGrafFeloTaszk {
 public:
  TGraf4Taszk(int32_t level, uint8_t pattern);
  void Start() override;
  void GetStatusText(std::string& text) override;
  TShapeCheck CheckShape() override;
  std::string QuestionText(const TShapeCheck& c) const override;
  std::string CountText() const override;
  void MakeTriangles(const TVector3 c[4]);
  void MakeQuads(const TVector3 c[4]);
  bool FirstDiagonalLonger(const TVector3 c[4]) const;

  int32_t CornerOrder = 0;
  bool Coplanar = true;
  bool DiagonalFlag = false;
  int32_t Corners[4] = {};

 protected:
  void MakeRegion() override;
  void AskCounts() override;
};

// Starts the subdivision tool of a pattern (0..3).
bool StartSubdivisionTool(uint8_t pattern);
