// The base of the geometry page's drawing tools: pending points collected
// click by click, temporary nodes of an element not finished yet, the
// cursor point turned into a node (an existing one reused, or a new one on a
// line, on a surface element or free), lines added between nodes and joined
// to the model by line integration, and undo grouping: one step for a run of
// elements, its name ending with the count.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/VectorGeom.h"
#include "ui/tasks/tskKorv.h"

class TKorvDataBase;
class TLineIntegration;
class TViewPanel;

// Identification kinds of the geometry page: 0 to 4, 7 to 30, 39 and 40.
TAzonKindSet GeometryPickKinds();
// A length in the current length unit, for undo step names.
std::string GeomLengthText(double x);

class TGeomTaszk : public TKorvTaszk {
 public:
  static constexpr int32_t kTextNodeStep = 5;
  static constexpr int32_t kTextLineStep = 6;
  static constexpr int32_t kTextSplittingLine = 155;
  static constexpr int32_t kTextSplittingSurface = 161;
  static constexpr int32_t kTextNodeExists = 445;
  static constexpr int32_t kTextAmbiguousPoint = 467;
  static constexpr int32_t kMaxPoints = 4;

  explicit TGeomTaszk(int32_t level);
  ~TGeomTaszk() override;

  // --- fields ---
  std::vector<TAzonositasRec> HitList;
  std::vector<int32_t> DuplicateLines;
  int32_t PointCount = 0;
  int32_t Points[kMaxPoints] = {};
  int32_t TempNodeCount = 0;
  int32_t TempNodes[kMaxPoints] = {};
  int32_t RepeatCount = 0;

  TKorvDataBase* Database() const;
  TViewPanel* ActiveView() const;
  TLineIntegration& Integration();

  // --- pending points ---
  // i = 0 gives PointCount.
  int32_t GetPoint(int32_t i) const;
  void SetPoint(int32_t i, int32_t node);
  void SetPointCount(int32_t n);
  void DeleteTempNodes();

  // --- nodes and lines ---
  int32_t AddNodeAt(const TVector3& p, uint8_t nodeKind, int32_t rigidBody, bool addToShownParts, bool draw);
  void AddNodesToShownParts(const std::vector<int32_t>& nodes);
  void AddLinesToShownParts(const std::vector<int32_t>& lines);
  void DrawNodes(const std::vector<int32_t>& nodes);
  void DrawLines(const std::vector<int32_t>& lines);
  bool IntegrateLines(const std::vector<int32_t>& lines, bool includeSelected, bool listCrossesItself,
                      bool splitSurfaces, bool addToShownParts, bool redraw);
  // The cursor point as a node: the snapped point of the cursor, or the
  // point typed in the coordinate window. 0 when no node came of it.
  int32_t AddPoint(bool useHits, bool acceptExisting, bool recordUndo);
  // The same at a given point; without useHits the objects there are
  // searched within the editing tolerance.
  int32_t AddPointAt(const TVector3& p, bool useHits, bool acceptExisting, bool recordUndo);
  // The new line, or 0 when a line joins the two nodes already.
  int32_t AddLine(int32_t a, int32_t b, bool addToShownParts, bool redraw, bool integrate, bool splitSurfaces);
  // The four sides of a rectangle through its corners in one go: a corner
  // node 0 is an existing node within the editing tolerance of its point,
  // else a new one; a side that exists is reused. The sides are integrated
  // together; with AutoRedraw the views are refreshed once at the end.
  // Answers the side lines as they were before the integration.
  std::vector<int32_t> AddRectangle(int32_t corners[4], const TVector3 points[4]);
  void SplitLineAtNode(int32_t line, int32_t node, bool deleteOld);
  // The new node; 0 when the line is degenerate.
  int32_t SplitLineAtPoint(int32_t line, const TVector3& p, bool followSurfaces, bool deleteOld, bool progress,
                           bool draw);
  int32_t SplitLinesAtPoint(const TVector3& p, const std::vector<TAzonositasRec>& hits);
  // The node kind a node made on the line takes.
  uint8_t NodeKindOnLine(int32_t line) const;

  // --- undo grouping ---
  static bool GroupUndo();
  // Records a step named by text unless the current one is still the
  // tool's; with grouping off the point's coordinates join its name and the
  // next element records its own step.
  void UndoGroupStep(int32_t text, const TVector3& p);
  void AppendRepeatCount(int32_t n);
  void AppendCount(int32_t n);

  // --- task events ---
  void Activate() override;
  // The drawing pointer on the main cursor; a main cursor that the tool
  // installed itself is kept.
  void InitCursor() override;
  // The first Esc abandons the element under construction, the second ends the tool.
  void Cancel() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;

 protected:
  // Typed coordinates: the base places the cursors without executing, then
  // take runs once with the typed point in force.
  void TakeTypedPoint(TObject* coordinateWindow, const std::function<void()>& take);
  // The world point of the cursor; false when it is in no view.
  bool CursorPoint(TVector3& p) const;
  // Whether the active view shows surface element s.
  bool SurfaceShown(int32_t s) const;
  void SplitSurfaceAtNode(int32_t surface, int32_t node, const TVector3& p);
  void InvalidateGeometry();
  void RefreshAfterEdit();

 private:
  void FindObjectsAtPoint(const TVector3& p);
  // Every view brings its positions up to date and shows the nodes
  // highlighted; a view that follows the model's extent keeps it meanwhile
  // (every view, or the perspective ones only).
  void DrawNodesInViews(const std::vector<int32_t>& nodes, bool keepEveryExtent);
  std::unique_ptr<TLineIntegration> integration_;
};
