// What the model drawing asks of the view it draws: its display switches,
// caches, visibility tests and projected positions. The view panel answers
// it; the drawing sees the view only through this interface, so that the
// drawings build and test below the views.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <functional>
#include <string>

#include "foundation/geometry/VectorGeom.h"

class TProjector;
class TPaintDevice;
class TKorvDataBase;
class TTakartListaObj;
class TAzonPoliListObj;
class TCspKoordObj;
class TDrawingResults;

// Bits of the view's change set that the drawing asks the view to bring up to date.
inline constexpr uint64_t ViewBits(std::initializer_list<int> bits) {
  uint64_t s = 0;
  for (int b : bits) s |= uint64_t(1) << b;
  return s;
}

// The symbol of a nodal support: for each component (three translations, then
// three rotations) whether it is supported and the segment that shows it.
struct TSupportSymbolAxes {
  std::array<std::array<TVector3, 2>, 6> Segments{};
  std::array<uint8_t, 6> Flags{};
};

class TDrawingView {
 public:
  virtual ~TDrawingView() = default;

  virtual bool SwitchOn(int32_t n) const = 0;  // display switch 1..100
  virtual TProjector* DrawProjector() const = 0;
  virtual TKorvDataBase* DrawModel() const = 0;
  // Brings the listed caches and lists of the view up to date.
  virtual void DispatchViewChanges(uint64_t bits) = 0;
  virtual uint64_t InvalidBits() const = 0;
  virtual void SetInvalidBits(uint64_t bits) = 0;

  virtual uint8_t DrawRenderMode() const = 0;  // 0 wireframe
  virtual int32_t DrawResultDisplayKind() const = 0;
  virtual uint8_t DrawDeformedMode() const = 0;
  virtual int32_t DrawShownCase() const = 0;
  // The two coordinates (1 X, 2 Y, 3 Z) that are the screen's horizontal and vertical axes.
  virtual void ScreenAxes(int32_t& x, int32_t& y) const = 0;
  virtual void ProjectDrawPoint(const TVector3& world, TVector3& view) const = 0;
  // What ProjectDrawPoint does, asked once for a run of points drawn together (one figure):
  // the points stay as they are, or `projector` projects them as ProjectDrawPoint would;
  // neither when the view answers only point by point.
  struct TPointProjection {
    bool unchanged = false;
    const TProjector* projector = nullptr;
  };
  virtual TPointProjection DrawPointProjection() const { return {}; }
  // Whether that projection is a parallel one (affine: a straight world offset moves every
  // projected point alike), so that a figure's projected reach follows from its world reach.
  virtual bool ParallelProjection() const { return false; }
  virtual bool PointVisible(const TVector3& world, double radius) = 0;

  virtual bool NodeShown(int64_t node) const = 0;
  virtual bool LineShown(int64_t line) const = 0;
  virtual bool SurfaceShown(int64_t surface) const = 0;
  virtual bool DomainShown(int64_t domain) const = 0;
  // Shown (possibly displaced) position of a node, and the same in view coordinates.
  virtual TVector3 NodePosition(int64_t node) const = 0;
  virtual TVector3 NodeScreen(int64_t node) const = 0;

  // Lines: shown on a section view, midpoint (shown and in view coordinates),
  // the rib's outline band (six points; view coordinates when screen is set),
  // and the deformed shape and the undeformed stations of a line's result
  // (three-dimensional world points when world is set, else view coordinates).
  virtual bool LineOnSectionView(int64_t line) const = 0;
  virtual TVector3 LineMidPosition(int64_t line) const = 0;
  virtual TVector3 LineMidScreen(int64_t line) const = 0;
  virtual void RibOffsetBand(int64_t line, bool screen, std::array<TVector3, 6>& band) const = 0;
  virtual void DeformedLine(int64_t line, int32_t option, bool world, std::vector<TVector3>& points) const = 0;
  virtual void LineResultBase(int64_t line, bool world, std::vector<TVector3>& points) const = 0;

  // The pick outlines that three-dimensional screen passes record.
  enum TPickList { plDimensions, plDomains, plLoads };
  virtual void ClearPickList(TPickList list) = 0;
  virtual void UpdatePickBounds(TPickList list) = 0;
  // The list that a recording pass adds its outlines to; none by default.
  virtual TAzonPoliListObj* PickPolygons(TPickList) { return nullptr; }
  virtual bool ArchObjectsShown() const = 0;
  // Whether the view shows that architectural object (its floor and kind).
  virtual bool ArchObjectShown(int64_t) const { return false; }
  // Whether a node's or a line's midside symbol may be drawn (mesh nodes only with the mesh shown).
  virtual bool NodeSymbolAllowed(int64_t) const { return true; }
  virtual bool LineSymbolAllowed(int64_t) const { return true; }
  // The symbol segments of a nodal support (world or view coordinates); none by default.
  virtual void SupportSymbolAxes(bool /*world*/, int64_t /*support*/, double /*scale*/, const TPaintDevice*,
                                 TSupportSymbolAxes& axes) const {
    axes = TSupportSymbolAxes{};
  }
  // A surface element's corners and edge midpoints in turn, then its centre
  // (shown positions, or view coordinates when screen is set); count 0 when unknown.
  virtual void SurfacePoints(int64_t, bool /*screen*/, std::array<TVector3, 9>&, int32_t& count) const { count = 0; }
  // The support carries a support-displacement load in the shown case.
  virtual bool SupportLoadShown(int64_t) const { return false; }
  // The view's hidden-line list in depth order (after the view's bit 12); none by default.
  virtual const TTakartListaObj* HiddenLineList() const { return nullptr; }
  // The visible part of the line through two world points on a plane device (its ends in
  // the screen axes); false when it misses the window.
  virtual bool GuideLineOnDevice(const TVector3&, const TVector3&, const TPaintDevice&, double (&)[4]) const {
    return false;
  }
  // The polylines of the background layers (world points, or projected points), each entry
  // naming its geometry kind and item; null when the view keeps none.
  virtual const TAzonPoliListObj* LayerPolylines(bool /*world*/) const { return nullptr; }
  // The shown node positions (a deformed shape's when one is shown); null: the model's own.
  virtual const TCspKoordObj* ShownNodePositions() const { return nullptr; }
  // A domain's reference position, shown and in view coordinates.
  virtual TVector3 DomainPosition(int64_t) const { return {}; }
  virtual TVector3 DomainScreen(int64_t) const { return {}; }
  // The domain outlines the drawing records for picking (model coordinates; entry fields:
  // the domain, 1 for a hole) and the entry of each domain's outer contour (0: none yet);
  // null when the view keeps none.
  virtual TAzonPoliListObj* DomainOutlines() { return nullptr; }
  virtual std::vector<int32_t>* DomainOutlineIndex() { return nullptr; }
  // Section planes the view shows, and the model box it last fitted (false while it has none).
  virtual bool SectionPlaneShown(int64_t) const { return false; }
  virtual bool SavedModelBox(TVector3& /*min*/, TVector3& /*max*/) const { return false; }
  // Interface elements the view shows, and the two points an element joins (shown positions,
  // or view coordinates when screen is set: nodes, line midpoints or surface centres by its
  // kind); false for an element or kind the view cannot place.
  virtual bool InterfaceShown(int64_t) const { return true; }
  // Dimension lines and labels the view shows.
  virtual bool DimensionShown(int64_t) const { return false; }
  virtual bool InterfaceEnds(int64_t, bool /*screen*/, TVector3& /*first*/, TVector3& /*second*/) const {
    return false;
  }
  // The result display the result drawings read (colour scale, component, value buffers);
  // null while the view shows no result.
  virtual const TDrawingResults* DrawResults() const { return nullptr; }
};

// Services of the shell that the drawings call; each answers neutrally until it is set.
struct TDrawingHooks {
  std::function<void()> BeforePaint, AfterPaint;   // the current task hides / shows its cursor
  std::function<bool()> IsResultPage;              // a result page of the main window is shown
  std::function<bool()> AbortRequested;            // input waiting that should stop a long drawing
  std::function<void(const std::string&)> DebugOutput;
  // The coordinate window's relative origin (model coordinates); false while it has none.
  std::function<bool(TVector3&)> RelativeOrigin;
  std::function<int32_t()> WorkPage;  // the main window's work page; 0 while unknown
  // The desktop's current-view field while a dimension's text is built: the view's
  // position on the desktop, or 0 again (null view) afterwards.
  std::function<void(const TDrawingView*)> CurrentView;
};
TDrawingHooks& DrawingHooks();
