// The view panel: one view of the open model. It owns the view's drawing
// (chosen by the drawing kind), answers what the drawing asks of its view,
// and exchanges its whole state as the view-state record the model file keeps.
#pragma once

#include <array>
#include <bitset>
#include <utility>
#include <vector>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "graphics/drawing/DrawingView.h"
#include "graphics/drawing/StdDrawing.h"
#include "ui/views/ViewData.h"
#include "ui/views/ResultValuePick.h"
#include "ui/views/ResultValueWindow.h"
#include "ui/views/ViewDrawingResults.h"
#include "ui/views/ViewStateRec.h"

// The numbers of the view's display lists, in the order of the panel's fields.
constexpr std::array<int32_t, 11> kViewListNumbers = {1007, 1008, 1003, 1004, 1012, 1001,
                                                     1002, 1006, 1009, 1010, 1011};

// The panel's own messages: hide the colour legend, refresh and show or hide
// it by switch 45; the info panel's message is WM_VIEW_INFOPANEL.
constexpr UINT WM_VIEW_HIDELEGEND = 0x5F8;
constexpr UINT WM_VIEW_LEGEND = 0x5F9;

// The progress text of copying a view to the clipboard.
constexpr int32_t kTextCopyingView = 2843;

// Background arcs are drawn as chords of their radius over this.
constexpr double kLayerArcDivisor = 16;

// Panels narrower or lower than this are not drawn.
constexpr int32_t kMinDrawnPanelSize = 20;

// The rebuild of the result ranges and drawing buffers of a result bit (13
// to 36) of a view for its shown case. Unset until the result display
// installs it: no buffers.
class TViewPanel;
struct TLayerRec;
struct TTeherRec;
using TResultUpdateProc = void (*)(TViewPanel* view, int32_t bit);
extern TResultUpdateProc ResultUpdateProc;

// The dispatcher's order of the change bits; bits 0 to 3 and 37 to 47 have no update.
constexpr std::array<int32_t, 33> kDispatchOrder = {13, 14, 18, 15, 16, 25, 24, 17, 19, 20, 21,
                                                    22, 23, 26, 27, 28, 29, 31, 33, 34, 35, 32,
                                                    36, 30, 10, 7,  8,  9,  4,  6,  5,  11, 12};

// Sorts a depth list along coordinate axis (1 to 3): descending by the
// largest depth (ties: the greater smallest first), ascending by the smallest
// (ties: the smaller largest first).
void SortDepthList(TTakartListaObj& list, int32_t axis, bool descending);

// The pixel size of a view's metafile: the panel scaled to fill at most 190 mm
// across and 277 mm down at the given pixel densities.
void ViewMetafileSize(int32_t panelWidth, int32_t panelHeight, int32_t dpiX, int32_t dpiY, int32_t& width,
                      int32_t& height);

class TViewPanel : public TViewData, public TDrawingView {
 public:
  TViewPanel(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitIndex, float left, float top, float width,
             float height, TKorvDataBase* dataBase);
  ~TViewPanel() override;
  // The construction steps that reach overrides: defaults, drawing, invalid set.
  void Create();

  // The panel made hidden from the task cursor (shown again also when the
  // construction fails); from a stored record; as a copy of a panel, on its desktop.
  static TViewPanel* CreateDefault(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitIndex, float left,
                                   float top, float width, float height, TKorvDataBase* dataBase);
  static TViewPanel* CreateFromRecord(TComponent* AOwner, TTaskDesktop* desktop, const TViewStateRec& record,
                                      int32_t splitIndex, float left, float top, float width, float height,
                                      TKorvDataBase* dataBase);
  static TViewPanel* CreateCopy(TViewPanel* source, float left, float top, float width, float height);

  std::unique_ptr<TStdDrawing> Drawing;
  uint8_t ResetDisplayKind = 0;
  bool Interactive = false;
  std::array<int32_t, 11> ListNumbers = kViewListNumbers;
  bool DepthDescending = true;
  int32_t DepthCoord = 2;
  bool SavedPartsMode = false;
  // Set while a mouse-driven view change runs: painting uses the reduced lists.
  void BeginNavigation() override;
  void EndNavigation() override;

  // The drawing-class factory: result kinds 1 to 16 by the result display's
  // drawings, a kind without one by the model drawing (it keeps its kind).
  void SetDrawingKind(uint8_t kind) override;
  bool IsAnimating() override { return Drawing ? Drawing->Animating != 0 : Animating; }
  void SetAnimating(bool on) override;

  // --- changes ---
  // Runs the updates of the set's bits in the dispatcher's order; 0 when an
  // update failed (its bit and the later ones stay pending), else 1.
  int32_t DispatchChanges(const TViewChangeSet& changes) override;
  void UpdateChanges(const TViewChangeSet& changes);
  void UpdateGeometry(bool fit);
  // After the tools moved nodes or lines: only those are placed and tested against the window again.
  void UpdateMovedNodes(std::span<const int32_t> nodes);
  void UpdateMovedLines(std::span<const int32_t> lines);

  // --- painting ---
  void PaintGDI() override;
  // The display lists: deleted by the flags word's bits (cleared as handled)
  // and compiled for the render mode; drawn with their OpenGL state.
  void BuildGLLists(TGLPanelStatusSet req, TGLPanelStatusSet& flags) override;
  void DrawGLLists(TGLPanelStatusSet req, TGLPanelStatusSet& flags) override;
  void ApplyProjection() override;
  // The picture of the view; the view as a metafile (vector drawing in
  // wireframe, the picture otherwise) and on the clipboard.
  std::unique_ptr<TBitmap> GetBitmap();
  std::unique_ptr<TMetafile> CreateViewMetafile();
  void CopyToClipboard();
  // False when the user aborted compiling; the waiting views are frozen then.
  bool CompileLists(TGLPanelStatusSet& flags);
  bool InfoPanelVisible() override;
  // The info panel of the view (owned by the panel; hidden until display switch 44 shows it).
  class TfrmCommonInfo* InfoPanel = nullptr;
  // Its close button: switch 44 off, and the model hears of the changed view.
  void InfoPanelClosed();
  // The colour legend of the view (owned by the panel; none until the result
  // display installs its maker). Its close button turns switch 45 off.
  class TViewLegendForm* Legend = nullptr;
  void LegendClosed();
  void SetLegendVisible(bool on) override;

  // --- view window ---
  using TTaskPanel::FitView;
  void FitView(bool fit, bool keepIfInside);
  void ZoomAll() override { FitView(false, false); }
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;
  // Centres the window on (x, y) when the point lies outside it; true when it moved.
  bool EnsurePointVisible(bool redraw, double x, double y);
  void ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) override;
  // False after GetModelExtent found nothing to show.
  bool HasModelExtent() const { return hasExtent_; }

  // --- result pages ---
  // The colour scale of the shown component from its stored settings and ranges.
  void RebuildColourScale();
  void CheckPageRecord(int32_t page);
  void SelectResultPage(int32_t page);
  void ClearResultDisplay();

  // --- the values at a picked object ---
  // Shows the result values of the first hit for the shown case in the
  // value window, every hit marked meanwhile. stepType 0 a pick, 1 and 2 a
  // step of the minimum or maximum search; windowOption 0: only the shown
  // component's value. False when the user stopped in the window.
  bool ShowResultValue(const TAzonositasRec* hits, int32_t high, bool local, int32_t windowOption,
                       int32_t stepType, int32_t component, int32_t result);
  // The query's values, case names and rows into the request; the fill to
  // call (None: no window).
  TValueFill ReadPickedValues(const TAzonositasRec& hit, bool local, int32_t stepType, int32_t component,
                              int32_t result, TErtekRequest& request);
  // The description of a picked object and its point in view coordinates.
  std::string PickedObjectText(const TAzonositasRec& hit, int32_t component, TVector3& point) const;
  // The objects marked (drawn at once, the picture kept) and unmarked again.
  void MarkPickedObjects(const TAzonositasRec* hits, int32_t high);
  void UnmarkPickedObjects(const TAzonositasRec* hits, int32_t high);

  // --- parts ---
  TSwapBool SavedPartFlags;
  void SavePartFlags();
  // The saved flags shown again; the parts display switch as it was before.
  bool RestorePartFlags();
  // Turns the parts display on; a store of another length leaves the flags as they are.
  void ApplyPartFlags(const TSwapBool& flags);
  // New entities join every part shown in the view, so that they stay visible.
  void AddRangeToShownParts(int32_t count, uint8_t kind, int32_t first);
  void AddListToShownParts(int32_t count, uint8_t kind, const int32_t* indices);
  // Drops the flags of the background layers whose kept entry is 0; a list
  // of another length changes nothing.
  void DeleteLayerFlags(const TSwapLong& kept);
  void AddLayerFlags(const TLayerRec& layer);
  // Supports of the kinds (bit per kind 0 to 15): mode 0 all, 1 at shown nodes, 2 selected.
  int64_t CollectSupports(uint16_t kinds, TSwapLong& list, int32_t mode);
  // Loads of the case whose kind is in the set: mode 0 all, 1 on shown
  // entities, 2 on selected ones (an edge load once per selected loaded edge);
  // sorted by kind, target and values.
  int64_t CollectLoads(TSwapLong& list, int32_t mode, const std::bitset<256>& kinds, int32_t loadCase);
  // (load, edge 1 to 4) for every loaded edge of the case's surface edge loads.
  int64_t CollectEdgeLoads(std::vector<std::pair<int32_t, int32_t>>& list, int32_t loadCase, int32_t mode);
  void StorePartVisibility();
  void StoreSectionVisibility();

  void GetViewState(TViewStateRec& r) const;
  // Applies a record, after repairing what a damaged file may hold.
  void SetViewState(const TViewStateRec& r);

  // --- what the drawing asks of its view ---
  bool SwitchOn(int32_t n) const override { return Switches.On(n); }
  TProjector* DrawProjector() const override { return Projector(); }
  TKorvDataBase* DrawModel() const override { return DataBase; }
  void DispatchViewChanges(uint64_t bits) override { DispatchChanges(TViewChangeSet::FromMask(bits)); }
  uint64_t InvalidBits() const override { return Invalid.Mask(); }
  void SetInvalidBits(uint64_t bits) override { Invalid = TViewChangeSet::FromMask(bits); }
  uint8_t DrawRenderMode() const override { return RenderMode; }
  int32_t DrawResultDisplayKind() const override { return DisplayKind; }
  uint8_t DrawDeformedMode() const override { return DeformedMode; }
  int32_t DrawShownCase() const override { return CaseId; }
  void ScreenAxes(int32_t& x, int32_t& y) const override {
    x = HorzDir;
    y = VertDir;
  }
  void ProjectDrawPoint(const TVector3& world, TVector3& view) const override { ProjectPoint(world, view); }
  // As ProjectPoint: axis views keep the points.
  TPointProjection DrawPointProjection() const override {
    return IsOrthoView() ? TPointProjection{true, nullptr} : TPointProjection{false, Projector()};
  }
  bool ParallelProjection() const override;
  bool PointVisible(const TVector3& world, double radius) override;
  bool NodeShown(int64_t i) const override { return IsNodeShown(i); }
  bool LineShown(int64_t i) const override { return IsLineShown(i); }
  bool SurfaceShown(int64_t i) const override { return IsSurfaceShown(i); }
  bool DomainShown(int64_t i) const override { return IsDomainShown(i); }
  TVector3 NodePosition(int64_t node) const override;
  TVector3 NodeScreen(int64_t node) const override;
  // The view data's answer (the mesh switch, the line's own flag, the sections shown), which may
  // bring the section flags up to date first: the drawing asks through a const view.
  bool LineOnSectionView(int64_t line) const override {
    return const_cast<TViewPanel*>(this)->TViewData::LineOnSectionView(line);
  }
  TVector3 LineMidPosition(int64_t line) const override;
  TVector3 LineMidScreen(int64_t line) const override;
  void RibOffsetBand(int64_t line, bool screen, std::array<TVector3, 6>& band) const override;
  void DeformedLine(int64_t line, int32_t option, bool world, std::vector<TVector3>& points) const override;
  void LineResultBase(int64_t line, bool world, std::vector<TVector3>& points) const override;
  // Domains and loads record their pick outlines into the view's lists.
  void ClearPickList(TPickList list) override {
    if (list == plLoads) LoadPickPolys.Clear();
    if (list == plDimensions) {
      DimensionPolys.Clear();
      DimensionPolysScr.Clear();
    }
    if (list != plDomains) return;
    DomainPolys.Clear();
    DomainPolysScr.Clear();
  }
  void UpdatePickBounds(TPickList list) override {
    if (list == plDomains) DomainPolys.UpdateBounds(0);
    if (list == plLoads) LoadPickPolys.UpdateBounds(0);
    if (list == plDimensions) DimensionPolys.UpdateBounds(0);
  }
  TAzonPoliListObj* PickPolygons(TPickList l) override {
    return l == plLoads ? &LoadPickPolys : l == plDimensions ? &DimensionPolys : nullptr;
  }
  bool ArchObjectsShown() const override { return ArchObjectsVisible(); }
  bool ArchObjectShown(int64_t object) const override { return TViewData::ArchObjectShown(object); }
  const TTakartListaObj* HiddenLineList() const override { return &HiddenList; }
  bool NodeSymbolAllowed(int64_t node) const override { return TViewData::NodeSymbolAllowed(node); }
  bool LineSymbolAllowed(int64_t line) const override { return TViewData::LineSymbolAllowed(line); }
  void SupportSymbolAxes(bool world, int64_t support, double scale, const TPaintDevice* device,
                         TSupportSymbolAxes& axes) const override;
  void SurfacePoints(int64_t surface, bool screen, std::array<TVector3, 9>& points, int32_t& count) const override {
    GetSurfacePoints(!screen, surface, points.data(), count, 9);
  }
  bool SupportLoadShown(int64_t support) const override { return SupportFlags.HasFlag(support, kViewSupportLoad); }
  bool GuideLineOnDevice(const TVector3& a, const TVector3& b, const TPaintDevice& device,
                         double (&clipped)[4]) const override {
    return ClipGuideLine(a, b, clipped, device);
  }
  const TAzonPoliListObj* LayerPolylines(bool world) const override { return world ? &LayerPolys : &LayerPolysScr; }
  const TCspKoordObj* ShownNodePositions() const override { return &NodePos; }
  TVector3 DomainPosition(int64_t domain) const override;
  TVector3 DomainScreen(int64_t domain) const override;
  TAzonPoliListObj* DomainOutlines() override { return &DomainPolys; }
  std::vector<int32_t>* DomainOutlineIndex() override { return &DomainPolyIndex; }
  bool SectionPlaneShown(int64_t plane) const override {
    return plane >= 1 && plane <= SectPlanesShown.Count() && SectPlanesShown.GetValue(plane);
  }
  bool SavedModelBox(TVector3& min, TVector3& max) const override;
  bool InterfaceShown(int64_t element) const override { return IsInterfaceShown(element); }
  bool DimensionShown(int64_t dimension) const override { return IsDimensionShown(dimension); }
  bool InterfaceEnds(int64_t element, bool screen, TVector3& first, TVector3& second) const override;
  // The colour scale, component and value buffers the result drawings read.
  const TDrawingResults* DrawResults() const override { return &drawingResults_; }
  // The entry of each domain's outer contour in DomainPolys (0: not recorded).
  std::vector<int32_t> DomainPolyIndex;

 protected:
  void WndProc(TMessage& msg) override;
  // Entering the panel thaws a view frozen by an aborted drawing.
  void DoEnter() override;
  // One picked object's flag set and highlighted in the active view.
  virtual void MarkPickedHit(const TAzonositasRec& hit);

 private:
  TViewDrawingResults drawingResults_{*this};
  // The bytes of the last applied record that this program does not use, written back unchanged.
  std::array<uint8_t, 18> reserved1_{};
  std::array<uint8_t, 127> reserved2_{};
  std::array<int32_t, 4> legend_{};
  // The picture before the picked objects were marked.
  std::unique_ptr<TBitmap> pickImage_;  // places of the colour legend and the info panel
  void PlaceInfoPanel();
  void PlaceLegend();
  // Until it is shown or given a kept place, the legend stands at the view's right edge.
  bool legendPlaced_ = false;
  bool hasExtent_ = false;

  bool ListsDrawable() const;
  bool LoadTargetIn(const TTeherRec& load, int32_t mode) const;
  // Views that still wait for a redraw after an aborted drawing stay as they are until entered.
  void FreezeWaitingViews();
  void UpdateFlagSizes();
  void UpdatePartFlags();
  void UpdateSectionFlags();
  void UpdateSupportLoads();
  void UpdatePositions();
  void UpdateLayerPolys();
  // The view-coordinate copy of the background polygons.
  void ProjectLayerPolys();
  void UpdateWindowIndex();
  void UpdateDepthList();
  void UpdateDepthSort();
  void UpdateResults(int32_t bit);
  void RunUpdate(int32_t bit);
};
