// The state of one model view: the model database it shows, the per-entity
// view flags with the visibility rules built on them, the invalid set that
// says which caches and parts of the picture are out of date, the 100
// display switches, the layer and architectural-model visibility, the
// projection of points into the view's coordinates, and the caches of
// positions, polygons and result values that the concrete model view (which
// derives from it) fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/CspKoordObj.h"
#include "foundation/geometry/PackedVector.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/stores/KvTyp01.h"
#include "model/stores/TakartListaObj.h"
#include "platform/system/Object.h"
#include "platform/system/Strings.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ResultDisplayState.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewSwitches.h"

class TKorvDataBase;
class TViewData;

// View flag bits of the entity tables of a view.
constexpr uint16_t kViewInPart = 0x0001;
constexpr uint16_t kViewInWindow = 0x0002;
constexpr uint16_t kViewSupportLoad = 0x0002;
constexpr uint16_t kViewOnSection = 0x0004;

// The info-panel message of a view (shown or hidden by switch 44, refreshed).
constexpr UINT WM_VIEW_INFOPANEL = 1532;

// Bytes of one screen box of a support symbol in the window.
constexpr int32_t kWinSupportBoxSize = 53;
// One drawn segment of a nodal support's symbol, in view coordinates, for
// identification.
#pragma pack(push, 1)
struct TSupportSegmentRec {
  TVector3P First;
  TVector3P Second;
  int32_t Support;
  uint8_t HitKind;  // 7
};
#pragma pack(pop)
static_assert(sizeof(TSupportSegmentRec) == kWinSupportBoxSize);

// Result ids that the range tables cover.
constexpr int32_t kViewResultIdCount = 190;
struct TResultRange {
  float Min = 0, Max = 0;
};

// The coordinate window shown or hidden by switch 11; unset until the model
// view tasks exist: nothing.
using TCoordWindowVisibleProc = void (*)(bool visible);
extern TCoordWindowVisibleProc CoordWindowVisibleProc;

// The main window's current result page type (0 static, 1 vibration,
// 2 buckling, 3 reinforced concrete, 4 steel) and the refresh of its result
// controls from a view; unset until the main window exists: page 0, no refresh.
using TResultPageTypeProc = int32_t (*)();
extern TResultPageTypeProc ResultPageTypeProc;
using TRefreshResultPageProc = void (*)(TViewData* view);
extern TRefreshResultPageProc RefreshResultPageProc;

// How many results (increments, modes) the model's result set of an analysis
// kind holds (1 linear static, 2 nonlinear static, 3 and 4 vibration, 5
// buckling); 0 without a result set.
int32_t ResultCaseCount(const TKorvDataBase* db, int32_t analysisKind);

// The result objects of the shown result set that a view reads: the
// displacements of nodes, line midpoints and surface centres, and the result
// sections of beams. The result object family is not built yet: the binding
// below is a seam, and a view without bound objects sees no displacement and
// no beam sections (its deformed shape is the undeformed model).
struct TBarSection {
  double Position = 0;      // along the line from its first node
  TVector3 Translation{};   // in the line's local system
};
class TViewResultObjects {
 public:
  virtual ~TViewResultObjects() = default;
  // The translation of entity index of kind 0 node, 1 line midpoint, 2
  // surface centre at a result number; false when the objects hold none.
  virtual bool Translation(int32_t kind, int64_t index, int32_t result, TVector3& t) const = 0;
  // The result sections of a beam at a result number, in the object that
  // the component group reads (9 bar forces, 37 bar stresses, else bar
  // displacements); empty when none.
  virtual void BarSections(int64_t line, int32_t result, int32_t group, std::vector<TBarSection>& sections) const = 0;

  // The reads of the value buffers and range tables, each by result number;
  // false (and zeros, or an empty list) where the objects hold no record.
  // Entities by their model index (node, line, surface element, support);
  // trusses, beams, ribs, springs and gaps by their result index, beds of
  // beams and ribs by the line's ordinal among the beams (ribs).
  // kind 0 node, 1 line midpoint, 2 surface centre: six components and
  // the resultant pair (translation, rotation).
  virtual bool Displacement(int32_t kind, int64_t index, int32_t result, TDisplacementValues& v) const;
  // Beam sections: group 1 displacements (local axes, with resultants),
  // 9 internal forces.
  virtual void BeamSections(int32_t beam, int32_t result, int32_t group, std::vector<TBeamSectionValues>& s) const;
  virtual void BeamStresses(int32_t beam, int32_t result, std::vector<TRudFeszRec>& s) const;
  virtual bool TrussForce(int32_t truss, int32_t result, float& v) const;
  virtual bool TrussStress(int32_t truss, int32_t result, float& v) const;
  virtual bool RibForces(int32_t rib, int32_t result, TRibForceRec& r) const;
  virtual bool RibStresses(int32_t rib, int32_t result, TRibStressRec& r) const;
  virtual bool SurfaceForces(int64_t surface, int32_t result, TFelIgeRec& r) const;
  virtual bool SurfaceDerived(int64_t surface, int32_t result, TFelIgeDerivRec& r) const;
  // Surfaces first .. first + n - 1 as SurfaceDerived gives each (ok[i] its
  // answer), and one point (0-based) of one surface: the stores work these
  // out from the forces, a run on every core, a point alone.
  virtual void SurfaceDerivedRun(int64_t first, int32_t n, int32_t result, TFelIgeDerivRec* r, uint8_t* ok) const;
  virtual bool SurfaceDerivedAt(int64_t surface, int32_t result, int32_t point, TFelIgeDerivPont& r) const;
  // Largest minus smallest value of each basic force over the element.
  virtual bool SurfaceVariations(int64_t surface, int32_t result, TFelIgeRangeRec& r) const;
  virtual bool SurfaceStresses(int64_t surface, int32_t result, TSurfaceStressRec& r) const;
  virtual bool SurfaceBeds(int64_t surface, int32_t result, TSurfaceBedRec& r) const;
  // The nonlinear bed moduli of the nonlinear result set.
  virtual bool SurfaceBedModuli(int64_t surface, int32_t result, TFelNLRugModRec& r) const;
  // Every force record of a support, with its resultants.
  virtual void SupportForces(int64_t support, int32_t result, std::vector<TSupportForceValues>& f) const;
  virtual bool BeamBed(int32_t ordinal, int32_t result, TRudAgyReaRec& r) const;
  virtual bool RibBed(int32_t ordinal, int32_t result, TBordaAgyReaRec& r) const;
  virtual bool SpringForces(int32_t spring, int32_t result, TRugoIgeRec& r) const;
  virtual bool GapForce(int32_t gap, int32_t result, float& v) const;
};

// The results of the design modules (surface reinforcement, crack widths,
// the reinforcement check, steel design, placed reinforcement) that the
// buffers and ranges read. This one answers "no record" everywhere; the
// design modules give the view one of their own.
class TViewDesignResults {
 public:
  virtual ~TViewDesignResults() = default;
  // Brings what the reads of a result group answer up to date for the shown
  // result number; a walk over the group calls it first, the reads never
  // compute.
  virtual void Prepare(int32_t group, int32_t result) const;
  // Whether the design code designs the element's type and the element has
  // reinforcement parameters.
  virtual bool DesignsSurface(int64_t surface) const;
  virtual bool Reinforcement(int64_t surface, TSurfaceRebarRec& r) const;
  virtual bool Cracks(int64_t surface, TCrackWidthRec& r) const;
  virtual bool ReinforcementCheck(int64_t surface, TRebarCheckRec& r) const;
  virtual bool SteelLineEntry(int64_t line, TSteelLineEntry& e) const;
  virtual bool SteelRecord(int64_t record, TSteelDesignRec& r) const;
  // The placed amount of reinforcement layer 1 to 4 of an element.
  virtual float PlacedAmount(int64_t surface, int32_t layer) const;
  // Whether the design code shows the second value of a steel design id's
  // pair when one layer is shown.
  virtual bool ShowsSecondValue(int32_t id) const;
  // The counts of the design code's three groups of steel checks; false without a steel design.
  virtual bool SteelCheckGroups(std::array<int32_t, 3>& counts) const {
    counts = {};
    return false;
  }
};
// The design results read when a view has none of its own.
const TViewDesignResults& NoDesignResults();
// The objects of the model's result set of an analysis kind (1 to 5) for an
// envelope kind (0 single case, 1 to 3 envelopes, 4 to 6 governing
// combinations); not owned. Unset until the result objects exist: none.
using TBindResultObjectsProc = const TViewResultObjects* (*)(TKorvDataBase* db, uint8_t analysisKind,
                                                             uint8_t envelopeKind);
extern TBindResultObjectsProc BindResultObjectsProc;
// The design results of the model for a static analysis kind (1, 2) and an
// envelope kind (0 to 6); not owned. Unset until the design modules exist:
// none.
using TBindDesignResultsProc = const TViewDesignResults* (*)(TKorvDataBase* db, uint8_t analysisKind,
                                                             uint8_t envelopeKind);
extern TBindDesignResultsProc BindDesignResultsProc;

// The symbol axes of a support: per degree of freedom a segment of two
// points, written where the flag is 1.
struct TSupportAxes {
  std::array<std::array<TVector3, 2>, 6> Segments{};
  std::array<uint8_t, 6> Flags{};
};

class TPaintDevice;
class TResultTopology;

// Architectural object kinds 1 to 6 per storey.
using TArchKinds = std::array<uint8_t, 6>;

class TViewData : public TKorvTaskPanel, public TResultDisplayState {
 public:
  TViewData(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitterIndex, float left, float top, float width,
            float height, TKorvDataBase* dataBase);
  ~TViewData() override;

  // --- fields ---
  bool Animating = false;
  bool AnimReversed = false;
  float AnimFactor = 1;
  TKorvDataBase* DataBase;
  // Shown positions (deformed when the deformed shape is shown) and their
  // copies in view coordinates, equal to them in axis views.
  TCspKoordObj NodePos, LineMidPos, SurfacePos;
  TCspKoordObj NodeScr, LineMidScr, SurfaceScr;
  // The identification index: what lies at least partly inside the window.
  TSwapLong WinNodes, WinLines, WinSurfaces, WinSupports, WinInterfaces, WinLayerPolys;
  // Kept for identification over the positions and lists above; emptied
  // whenever they change.
  std::unique_ptr<TObject> PositionIndex;
  TCspKoordObj ArchWirePos;
  TSwapFile WinSupportBoxes;
  TSwapLong LineSupport;
  TAzonPoliListObj WinLinePolys;
  TAzonPoliListObj LayerPolys, LayerPolysScr;
  // Filled by the drawings; emptied whenever the shown positions change.
  TAzonPoliListObj DomainPolys, DomainPolysScr, DimensionPolys, DimensionPolysScr, LoadPickPolys, LoadPickPolysScr;
  TCspKoordObj DomainPos, DomainScr;
  TFlagsObj NodeFlags, LineFlags, SurfaceFlags, SupportFlags, DomainFlags;
  TTakartListaObj HiddenList;
  TViewSwitches Switches;
  TViewChangeSet Invalid = kNewViewInvalid;
  // 1 while a domain load tool places loads in the view.
  uint8_t PlacingFlag = 0;
  TSwapBool PartsShown, SectLinesShown, SectPlanesShown, LayerVisible, LayerIdent;
  TSwapFile ArchVisible, ArchIdent;
  TCspRajzPufObj NodeValues;
  TVonRajzPufObj LineValues;
  TFelRajzPufObj SurfaceValues;
  TSwapBool NodeExtremes;
  TFelSzelsoPufObj SurfaceExtremes;
  bool NodeExtremesDone = false, LineLabelsDone = false, SurfaceExtremesDone = false;
  std::array<TResultRange, kViewResultIdCount> ModelRanges{}, PartRanges{};
  std::unique_ptr<TStringList> LegendTexts;
  bool LegendTextsDirty = true;
  // The extents of what the view shows: last computed, and last fitted to.
  double ExtRadius = 0;
  TVector3 ExtMin{}, ExtMax{}, ExtCentre{};
  TVector3 FitMin{}, FitMax{};
  double FitRadius = 0;
  bool FitDepth = true;

  // --- virtual operations ---
  // No nearer surface in the depth buffer of the picture at the point.
  bool IsPointVisible(const TVector3& p, int32_t radius) override;
  virtual bool IsAnimating() { return Animating; }
  virtual void SetAnimating(bool on) { Animating = on; }
  virtual void SetDrawingKind(uint8_t kind);
  virtual void ViewHook() {}
  virtual int32_t DispatchChanges(const TViewChangeSet& changes) {
    (void)changes;
    return 0;
  }
  virtual bool UsesColourLegend() { return UsesColourLegendState(); }
  // The colour legend window of the view shown or hidden; none here.
  virtual void SetLegendVisible(bool on) { legendVisible_ = on; }
  bool LegendVisible() const { return legendVisible_; }
  // Whether the info panel of the view shows; none here.
  virtual bool InfoPanelVisible() { return false; }
  virtual void ClearResultBuffers();
  // Fills both range tables for every id of the shown component's group
  // from the result objects, unless the group is computed already.
  virtual void UpdateRanges();
  // Whether UpdateRanges computed the group of the id since the tables were
  // last cleared (an all-zero group counts as computed).
  bool RangesComputed(int32_t id) const;
  // Fills the value buffers of the shown component's group unless they hold
  // it, then marks local extremes and end labels.
  void BuildResultBuffers();
  // Whether another view shows the same values as this one: the same
  // result objects, case, envelope, component and layers, neither of them
  // a part of the model.
  bool ShowsSameResultAs(const TViewData& other) const;
  // Takes the ranges, buffers and labels of another view showing the same
  // result that holds them, unless this view holds its own: views showing
  // the same result walk the model once. False when nothing was taken.
  bool TakeResultBuffersOf(TViewData& other);
  // The same from the first view of its desktop that has them.
  bool TakeResultBuffersOfDesktop();
  // The label passes over the built buffers; each once per build.
  void BuildNodeExtremes();
  void BuildLineLabels();
  void BuildSupportLineLabels();
  void BuildSurfaceExtremes();
  // The three passes of a build at once (support lines' end labels in
  // place of the members' with `supportLines`), the same labels as one
  // after another on any number of threads.
  void BuildLabels(bool supportLines);
  // The model's connectivity shared by the walks of one build (the range
  // walk, the buffer walk and the label passes): made by the first walk
  // inside the outermost scope that needs it, and kept for the next builds
  // (renewed by the first walk of each build: see TResultTopology).
  class TWalkScope {
   public:
    explicit TWalkScope(TViewData& view);
    ~TWalkScope();
    TWalkScope(const TWalkScope&) = delete;
    TWalkScope& operator=(const TWalkScope&) = delete;
    TResultTopology& Topology();

   private:
    TViewData& view_;
  };

  // --- invalid set ---
  void Invalidate(const TViewChangeSet& set);
  void Validate(const TViewChangeSet& set);
  void ClearRanges();

  // --- switches ---
  uint8_t GetSwitch(int32_t n) const { return Switches.Get(n); }
  void SetSwitch(int32_t n, uint8_t value);
  void SetAllSwitches(const TViewSwitches& s);

  // --- visibility ---
  bool IsNodeShown(int64_t i) const { return !Switches.On(swPartsDisplay) || NodeFlags.HasFlag(i, kViewInPart); }
  bool IsLineShown(int64_t i) const { return !Switches.On(swPartsDisplay) || LineFlags.HasFlag(i, kViewInPart); }
  bool IsSurfaceShown(int64_t i) const { return !Switches.On(swPartsDisplay) || SurfaceFlags.HasFlag(i, kViewInPart); }
  bool IsDomainShown(int64_t i) const { return !Switches.On(swPartsDisplay) || DomainFlags.HasFlag(i, kViewInPart); }
  bool IsSupportShown(int64_t i) const;
  void SetNodeInPart(int64_t i, bool on) { NodeFlags.SetFlagState(i, kViewInPart, on); }
  void SetLineInPart(int64_t i, bool on) { LineFlags.SetFlagState(i, kViewInPart, on); }
  void SetSurfaceInPart(int64_t i, bool on) { SurfaceFlags.SetFlagState(i, kViewInPart, on); }
  bool NodeSymbolAllowed(int64_t node) const;
  bool LineSymbolAllowed(int64_t line) const;
  // Loads of the shown case only, by the entity their kind names.
  bool IsLoadShown(int64_t load) const;
  int64_t FirstShownNodeOf(int32_t rigidBody) const;
  // Of the lines of a steel design group: 1 all shown, -1 none, 0 some, -2
  // the group has no lines.
  int32_t GroupLinesShown(int64_t group) const;
  int64_t FirstShownLineOf(int64_t group) const;
  // New stores, one value per surface element or domain, owned by the caller.
  std::unique_ptr<TSwapBool> ShownSurfaces();
  std::unique_ptr<TSwapBool> ShownDomains();

  // --- what identification may pick ---
  bool LineBodyIdentAllowed(int64_t line);
  bool NodeIdentAllowed(int64_t node) const;
  bool LineIdentAllowed(int64_t line) const;
  bool SurfaceIdentAllowed(int64_t surface) const;
  // Brings the section-line flags up to date when they are pending.
  bool LineOnSectionView(int64_t line);
  bool IsInterfaceShown(int64_t element) const;
  // A dimension line is shown with switch 73 when its layer is visible (a record on no
  // layer always) and what it is bound to is shown; identified with switch 74 as well
  // when its layer is identifiable. An architectural object is shown with switch 61
  // when its storey and kind are visible, identified with switch 8 as well when they
  // are identifiable too.
  bool IsDimensionShown(int64_t dimension) const;
  bool IsDimensionIdent(int64_t dimension) const;
  bool ArchObjectShown(int64_t object) const;
  bool ArchObjectIdent(int64_t object) const;

  // --- the result display: setters that invalidate what they change ---
  // The result objects bound by BindResultObjects; none while no result is shown.
  const TViewResultObjects* ResultObjects = nullptr;
  // The design modules' results, bound with the result objects; none
  // (NoDesignResults) until they exist.
  const TViewDesignResults* DesignResults = nullptr;
  // False when nothing changed.
  bool SetResultCase(uint8_t kind, int32_t caseNo, bool force, uint8_t envelope, int32_t step);
  // Another case clears the load selection first.
  void SelectCase(int32_t caseNo);
  void BindResultObjects(bool notify);
  // The shown result numbered by the result sets and its objects bound,
  // the requested case, step and envelope kept as a stored view holds them.
  void NumberStoredResult();
  // The design results of the shown analysis kind and envelope kind; left
  // as they are while no design module binds them.
  void BindDesignResults();
  void SetComponent(int32_t component);
  // The scale of the displacements in the deformed shape of the analysis kind.
  float DeformationScale() const;
  // Has the model work out the automatic scale of the result kind of the id
  // when the kind's first id has none yet (0), from the diagonal of the
  // model extents; an id that no kind scales, or a kept scale, is left.
  void EnsureResultScale(int32_t id);
  // The scales the view draws with: the shown component's kind and, on a
  // deformed shape, the kind of the deformation of the analysis kind.
  void EnsureShownResultScales();
  // |value| in percent of the reference of result id 17 + index that the
  // model's percentage setting chooses; 0 without a reference.
  float PercentOfRange(int32_t index, float value);
  // The levels of the shown component from its ranges (group 163: the
  // reinforcement layouts, one legend text each).
  void ComputeLevels(uint8_t mode, int32_t n, TLevels& levels);
  void SetDisplayKind(uint8_t kind);
  void SetDeformedMode(uint8_t mode);
  void ChooseDrawingKind();
  void SetRenderMode(uint8_t mode);
  void SetScaleFactor(int32_t component, float value);
  void SetComponentScaleMode(int32_t component, uint8_t mode);
  void SetScaleMode(uint8_t mode) { SetComponentScaleMode(Component, mode); }
  void SetComponentColourCount(int32_t component, int32_t count);
  void SetColourCount(int32_t count) { SetComponentColourCount(Component, count); }
  void SetComponentLevels(int32_t component, const TLevels& levels);
  void SetLevels(const TLevels& levels) { SetComponentLevels(Component, levels); }
  // The state into the records of the main window's result pages.
  void SavePageState();
  void SavePageCase(int32_t page);
  void SetPageRecord(int32_t page, const TPageRecord& record);

  // --- the architectural model ---
  bool GetArchVisible(int32_t storey, int32_t kind) const { return ArchByte(ArchVisible, storey, kind); }
  bool GetArchIdent(int32_t storey, int32_t kind) const { return ArchByte(ArchIdent, storey, kind); }
  void SetArchVisible(int32_t storey, int32_t kind, bool on) { SetArchByte(ArchVisible, storey, kind, on); }
  void SetArchIdent(int32_t storey, int32_t kind, bool on) { SetArchByte(ArchIdent, storey, kind, on); }
  void InsertArchStorey(int32_t storey, bool on);

  // --- coordinates ---
  bool IsOrthoView() const { return GetViewKind() <= kViewYZ; }
  void ProjectPoint(const TVector3& p, TVector3& out) const;
  // In place, points stride bytes apart; nothing in axis views.
  void ProjectPoints(int64_t count, TVector3* points, size_t stride = sizeof(TVector3)) const;
  void ProjectPoint2D(const TVector3& p, double& x, double& y) const;
  void ProjectPoints2D(const std::vector<TVector3>& points, std::vector<TVector2>& out) const;
  TGDIPaintDevice* GetGDIDevice() const { return GdiDevice(); }
  // Changes of the projection that keep the visible region where the view
  // kind turns from an axis view into any other direction or back.
  void SetProjectionMode(TProjection mode);
  void SetViewAngles(double alfa, double beta, double gamma);
  void SetGLDistance(double distance);
  // Box of mode 0 all nodes, 1 the selected nodes and the ends of the
  // selected lines, 2 the shown nodes, 3 the polygons of background layer
  // -1; false (box untouched) when there is no point.
  bool GetBox(const TCspKoordObj& points, int32_t mode, TVector3& min, TVector3& max);
  bool GetNodeBox(int32_t mode, TVector3& min, TVector3& max) { return GetBox(NodePos, mode, min, max); }
  // The view-coordinate copy of a drawing's polygons, projected again
  // whenever its entry count no longer matches the model-coordinate list.
  TAzonPoliListObj& GetDomainPolysScr() { return PolysScr(DomainPolys, DomainPolysScr); }
  // Annotations are recorded in the view plane (x, y): their copy takes those as the
  // screen axes' components and is not projected.
  TAzonPoliListObj& GetDimensionPolysScr();
  TAzonPoliListObj& GetLoadPickPolysScr() { return PolysScr(LoadPickPolys, LoadPickPolysScr); }

  // --- view geometry: model coordinates of the shown positions (world) or
  // the view coordinates of their projected copies ---
  void GetLineEnds(bool world, int64_t line, TVector3& first, TVector3& second) const;
  // The points of the two things an interface element joins (by its kind:
  // nodes, line midpoints, surface centres): first the second side's.
  void GetInterfacePoints(bool world, int64_t element, TVector3& second, TVector3& first) const;
  // The deformed shape of a line at the shown result + offset: beams by
  // their result sections, ribs and kind 5 through their midpoint, others by
  // their ends.
  void GetDeformedLine(bool world, int64_t line, std::vector<TVector3>& points, int32_t offset) const;
  // The point at a fraction (0 to 1) along the deformed line.
  void GetDeformedPointAt(bool world, int64_t line, TVector3& point, double x, int32_t offset) const;
  // The undeformed base points of a result diagram along a line.
  void GetLineResultBase(bool world, int64_t line, std::vector<TVector3>& points) const;
  // Positions of a beam's result sections of result 1 at [1..count]; empty for other lines.
  void BarSectionPositions(int64_t line, std::vector<double>& positions) const;
  // Layout 4 the corners, 8 corners and edge midpoints in turn, 9 as 8 with
  // the centre last; nothing (count 0) for any other layout. Points holds
  // room for nine.
  void GetSurfacePoints(bool world, int64_t surface, TVector3* points, int32_t& count, int32_t layout) const;
  // First node, midpoint, second node, then the three back again moved by
  // the rib's eccentricities in its local system.
  void GetRibOffsetBand(bool world, int64_t line, size_t stride, TVector3* band) const;
  void GetSupportAxes(bool world, int64_t support, double scale, const TPaintDevice* device,
                      TSupportAxes& axes) const;
  // False when nothing is shown; the outputs stay as they were then.
  bool ComputeExtents(bool world, TVector3& min, double& radius, TVector3& max);
  void UpdateExtents(bool fit, TVector3& centre);
  void FitDepthRange();
  // The visible part of the infinite line through p1 and p2 on the device,
  // in its window coordinates (x1, y1, x2, y2); false when none shows.
  bool ClipGuideLine(const TVector3& p1, const TVector3& p2, double (&clipped)[4], const TPaintDevice& device) const;
  // Whether the architectural model has an object on a visible storey and
  // kind.
  virtual bool ArchObjectsVisible() const;
  bool DxfLayersVisible() const;
  bool OwnLayersVisible() const;
  void GetLayerVisibility(std::vector<bool>& visible) const;

 private:
  std::unique_ptr<TResultTopology> walkTopology_;
  int32_t walkDepth_ = 0;
  bool walkChecked_ = false;
  static bool ArchByte(const TSwapFile& table, int32_t storey, int32_t kind);
  static void SetArchByte(TSwapFile& table, int32_t storey, int32_t kind, bool on);
  TAzonPoliListObj& PolysScr(TAzonPoliListObj& world, TAzonPoliListObj& scr);
  // Runs the change and carries the window's corners over into the new kind
  // when it turns between an axis view and any other direction (kind after
  // the change as given).
  template <class Change>
  void CarryRegion(uint8_t after, Change&& change);
  bool legendVisible_ = false;
  // The numbers of an envelope kind of the static sets.
  void SetEnvelopeNumbers();
  // The displaced position of a node, line midpoint or surface centre.
  TVector3 Displaced(int32_t kind, int64_t index, int32_t offset) const;
  void SectionPoints(int64_t line, int32_t offset, std::vector<TVector3>& points) const;
};
