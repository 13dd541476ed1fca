// Identification in the cross-section editor: instead of the model's tables
// it scans what the editor draws, the outlines of the edited section (their
// vertices, edge midpoints and edges), the section's stress points and the
// coordinate window's origin, and derives the crossing of two outline edges
// and the perpendicular foot on one. The editor's view adapter tells it the
// outlines, the section list and the panel it works on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/tasks/AzonView.h"
#include "ui/tasks/Azonosit.h"

class TAzonPoliListObj;
class TCursorViewInfo;
class TSzelvenyList;

// Hit kinds of the editor.
enum : uint8_t {
  kSzelvHitOrigin = 27,
  kSzelvHitVertex = 31,
  kSzelvHitMidpoint = 32,
  kSzelvHitEdge = 33,
  kSzelvHitStressPoint = 34,
  kSzelvHitCrossing = 35,
  kSzelvHitFoot = 36,
  kSzelvHitBar = 37,
  kSzelvHitRebar = 38
};

// What the editor's identification reads: the outlines and the section list
// of the window, and the cursor and pick radius of the task's view adapter.
// The editor's own planes: horizontal coordinate 2, vertical 3, depth 1; a
// view point is the world point itself.
class TSzelvenyAzonView : public TAzonView {
 public:
  const TAzonPoliListObj* Outlines = nullptr;
  TSzelvenyList* Sections = nullptr;
  // The adapter of the task (its device, aura and editing precision); not owned.
  TCursorViewInfo* Info = nullptr;
  // The coordinate window's origin; false while there is none.
  std::function<bool(TVector3& origin)> Origin;
  // The current task's cursor point; the program's task manager's by default.
  std::function<bool(TVector3& point)> CursorOf;
  // The column section window: the bars of its bar list's first entry.
  std::function<int64_t()> BarCount;
  std::function<bool(int64_t bar, double& x, double& y)> BarPoint;
  // The beam check window: the rebar under a point of the window, -1 for none.
  std::function<int32_t(double h, double v)> FindRebar;

  bool HasView() override;
  uint8_t ViewKind() override { return 2; }
  void Axes(int32_t& horz, int32_t& vert, int32_t& depth) override;
  void Project(const TVector3& world, TVector3& view) override { view = world; }
  double EyeDepth(const TVector3&) override { return 0; }
  bool ViewRay(double, double, TVector3&, TVector3&) override { return false; }
  double ModelTol() override;
  double PickTolerance() override;
  bool Switch(int32_t) override { return false; }
  bool MouseMoveWaiting() override;
  bool CursorInView() override;
  TVector3 CursorPoint(bool world) override;
  bool RelativeOrigin(TVector3& origin) override { return Origin && Origin(origin); }

  // The model's tables are empty here.
  int64_t NodeCount() override { return 0; }
  int64_t NodeListCount(bool) override { return 0; }
  int64_t NodeListItem(bool, int64_t) override { return 0; }
  bool NodePoint(bool, int64_t, TVector3&) override { return false; }
  bool NodePickable(int64_t) override { return false; }
  int64_t LineCount() override { return 0; }
  int64_t LineListCount(bool) override { return 0; }
  int64_t LineListItem(bool, int64_t) override { return 0; }
  uint8_t LineKind(int64_t) override { return 0; }
  bool LineEnds(bool, int64_t, TVector3&, TVector3&) override { return false; }
  bool LineMidpoint(bool, int64_t, TVector3&) override { return false; }
  bool LinePickable(int64_t) override { return false; }
  bool LineMidpointPickable(int64_t) override { return false; }
  int64_t SurfaceCount() override { return 0; }
  int64_t SurfaceListCount(bool) override { return 0; }
  int64_t SurfaceListItem(bool, int64_t) override { return 0; }
  bool SurfaceCentre(bool, int64_t, TVector3&) override { return false; }
  bool SurfaceCentrePickable(int64_t) override { return false; }
  bool SurfaceShown(int64_t) override { return false; }
  bool SurfaceCorners(bool, int64_t, std::vector<TVector3>&) override { return false; }
  bool SurfaceNormal(int64_t, TVector3&) override { return false; }
  bool SurfaceContains(int64_t, const TVector3&) override { return false; }
};

class TSzelvenyAzonositoObj : public TModellAzonositoObj {
 public:
  // The view is not owned; it outlives the object.
  explicit TSzelvenyAzonositoObj(TSzelvenyAzonView* view);
  // The view is owned and goes with the object.
  explicit TSzelvenyAzonositoObj(std::unique_ptr<TSzelvenyAzonView> view);

  bool MakeHit(uint8_t kind, int64_t index, TAzonositasRec& hit, int32_t subIndex) override;
  bool IsNotHidden(const TAzonositasRec&, const TPlaneUnderCursor&) override { return true; }
  bool HasWorldPoint() override { return true; }
  void Search() override;

 protected:
  TSzelvenyAzonView* Host() const { return host_; }
  // The pass's set-up; false when there is nothing to search.
  bool BeginPass();
  // The section's scans and the derived points.
  void ScanSection();

 private:
  void ScanVertices();
  void ScanEdges();
  void ScanStressPoints();
  void ScanOrigin();
  void AddPerpendicularFoot();
  void AddIntersections();
  void DropEdgeRepeats();

  TSzelvenyAzonView* host_;
  std::unique_ptr<TSzelvenyAzonView> owned_;
  // Reused between passes; only grows.
  std::vector<TVector3> vertices_;
};

// The column section window of the reinforced-concrete column design: its
// bars first, the section's outlines and points when no bar is hit.
class TVBOAzonositoObj : public TSzelvenyAzonositoObj {
 public:
  using TSzelvenyAzonositoObj::TSzelvenyAzonositoObj;
  void Search() override;
};

// The beam check window of the reinforced-concrete beam design: the window
// itself says which rebar lies under the cursor.
class TGERVasAzonositoObj : public TSzelvenyAzonositoObj {
 public:
  using TSzelvenyAzonositoObj::TSzelvenyAzonositoObj;
  void Search() override;
};
