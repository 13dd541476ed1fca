// The model drawing: draws the model of one view on any paint device in a
// fixed order of steps, each gated by the parts mask and the view's display
// switches; the base of every other drawing of the program. The drawers of
// the entities, loads and results override or fill the virtual operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/nodes_lines/LineRecords.h"
#include "graphics/drawing/DrawingView.h"
#include "graphics/drawing/DrwObj.h"
#include "loads/data/LoadRecords.h"
#include "platform/types/GraphicsTypes.h"

class TDrawingResults;
class TMertekObj;
class TProjector;
class TSwapBool;
class TSwapLong;
class TStringList;
struct TPoint2D;
struct TSectionPointRec;
struct TDimensionRec;
struct TDimensionAngleGeometry;
struct TFontDef;

// Entry n (0 to 112) of the drawing colour table.
TColor DrawColor(int32_t n);

// Swallowed failures of drawing passes since the start (each also goes to the debug output).
int64_t SwallowedPassFailures();

// Pen width of selected lines.
constexpr int32_t SelLineWidth = 3;
// Markers of selected and marked entities (pixels); the view panel changes
// them while it draws a pick highlight.
extern int32_t SelMarkSize, SelMarkWidth, MarkMarkSize, MarkMarkWidth;

// The load being drawn: a copy of its record, the options of the call and
// the symbol length of the component last drawn (pixels).
struct TLoadDrawState {
  int32_t Pass = 0;
  int32_t Index = 0;
  TTeherRec Rec{};
  bool NoNormalMomentLabels = false;
  int32_t PenWidth = 1;  // as given; negative: the alternate colours
  int32_t SymbolLength = 0;
};

// Symbol length families of the load cases.
enum TLoadFamily : int32_t { lfForce = 1, lfMoment = 2, lfLine = 3, lfSurface = 4 };

// How often the long loops of a pass poll for an abort (entities).
constexpr int32_t kAbortPollInterval = 256;

class TStdDrawing : public TKorvDrawObj {
 public:
  TStdDrawing(TPaintDevice* device, TControl* owner, uint8_t setupMode);
  ~TStdDrawing() override;

  uint8_t BoxEdges = 15;
  TDrawingView* View = nullptr;
  TProjector* Projector = nullptr;
  uint8_t SuppressSurfaceLabels = 0;
  uint8_t SavedOutputFlags = 0;
  std::unique_ptr<TSwapBool> DrawnFlags;
  std::unique_ptr<TStringList> TextLines;
  std::unique_ptr<TSwapLong> LoadPolyMap;
  uint8_t SingleItem = 0;
  // A line kind that the next lines are drawn as (-1: their own); the hidden-line
  // view draws the rib, spring and gap edges of surface elements as plain edges.
  int32_t ForcedLineKind = -1;
  uint8_t Highlight = 0;
  int32_t CurIndex = 0;
  std::array<TVector3, 10> WorldPts{};   // 1..9 used
  std::array<TVector3, 10> ScreenPts{};  // 1..9 used
  TLineInfoRec CurLine{};
  std::array<uint8_t, 85> CurSurface{};
  int32_t CornerCount = 0;
  std::array<uint8_t, 127> CurSupport{};
  uint8_t SupportPenStyle = 0;
  uint8_t Animating = 0;
  std::unique_ptr<TFont> LabelFont;
  uint8_t PickDimensions = 0, PickDomains = 0, PickLoads = 0;
  std::array<int32_t, 3> LevelAxes{};
  uint8_t ExtPenStyle = 0, DimPenStyle = 0;
  double ExtWeight = 0, DimWeight = 0;
  TColor DimColor = 0;
  TVector3 DimAnchor{};

  // --- the operations of the drawing object ---
  void Setup(uint8_t clear) override;
  void Draw() override;
  void Paint(uint32_t parts) override;
  void PrepareDraw() override;

  // --- the virtual operations the derived drawings override ---
  virtual bool AbortTest();
  virtual void DrawSurfaceSectionResult(int32_t) {}
  virtual void DrawWorkPlaneGrid();
  virtual void DrawStructure();
  virtual void DrawRib();
  virtual void DrawNodeSymbol();
  virtual void DrawMidsideSymbol();
  virtual void DrawSurfaceFace();
  virtual void DrawSurfaceCentre();
  virtual void DrawMeshLine();
  virtual void DrawEdgeLine();
  virtual void DrawTruss();
  virtual void DrawBeam();
  virtual void DrawSpring();
  virtual void DrawGap();
  virtual void DrawRigidLine();
  virtual void DrawSupportSymbol();
  virtual void DrawLineSegment();
  virtual void DrawDottedLine();
  virtual void DrawInterfaceSymbol();
  virtual void DrawPlainLine();
  virtual void ShowOriginMarker();
  virtual void ShowAxesSymbol();
  virtual bool AcceptMapBand(int32_t, int32_t) { return true; }
  virtual bool AcceptMapTriangle(double, double, double) { return true; }
  virtual bool AcceptMapValue(double&) { return true; }

  // --- drawers of the entities (their own modules fill them in) ---
  virtual void DrawNode(int32_t node, bool highlight);
  virtual void DrawMidsideNode(int32_t line, bool highlight);
  virtual void DrawSurface(int32_t surface, bool withEdges, bool highlight);
  virtual void HatchSurface(int32_t surface);
  virtual void HatchDomain(int32_t domain);
  virtual void DrawInterface(int32_t element, bool highlight);
  virtual void DrawSupport(int32_t support, bool highlight);
  virtual void DrawSurfaceLabels(int32_t surface, bool highlight);
  // Contour -1: every contour, else only that one (0 the outer, k hole k); selectedOnly
  // leaves out the face, the labels and the local axes.
  virtual void DrawDomain(int32_t domain, int32_t contour, bool selectedOnly);
  virtual void DrawSectionPlaneFrame(int32_t plane);
  virtual void DrawSectionPlaneTraces(int32_t plane);
  // The cuts of the section planes the view shows through one surface element.
  void DrawSurfaceSectionTraces(int32_t surface);
  // The frame of a section plane round the view's model box (world corners in drawing order);
  // false for a plane, normal or box that gives none.
  bool SectionPlaneFrame(int32_t plane, std::array<TVector3, 4>& corners) const;
  // The two ends of a section cut through its surface element (shown positions); false when
  // its element, sides or fractions are not valid.
  bool SectionCutEnds(const TSectionPointRec& cut, TVector3& a, TVector3& b) const;
  virtual void DrawReference(int32_t reference, bool highlight);
  virtual void DrawMass(int32_t mass);
  // A dimension line, level mark or annotation of the model's dimension table.
  virtual void DrawDimension(int32_t dimension, bool highlight);
  virtual void DrawDimension3D(int32_t dimension, bool highlight);
  // One load of the load table in pass 1 or 2, by its kind's drawer.
  virtual void DrawLoad(int32_t pass, int32_t load, bool noNormalMomentLabels, int32_t penWidth);
  // The same with the load's record already read (nullptr: it could not be), as the loads pass has it.
  void DrawLoadRecord(int32_t pass, int32_t load, const TTeherRec* record, bool noNormalMomentLabels,
                      int32_t penWidth);
  virtual void DrawBackgroundLayers(int32_t style);
  virtual void DrawArchModel(int32_t style);
  virtual void DrawRulers();
  // The wireframe of one architectural object (the second argument is not used).
  virtual void DrawArchObject(int32_t object, int32_t second, int32_t style);
  virtual void DrawRuler(int32_t index, bool normal);
  virtual void DrawEndReleases();
  virtual void DrawBarLocalAxes();
  virtual void DrawSectionOutline();
  virtual void DrawMemberMark();

  // --- entity symbols and markers ---
  // A value beside a point on plane devices; nothing when the text's leading number is 0 or missing.
  void DrawPointValue(const TVector3& view, const TVector3& world, int32_t hAlign, int32_t vAlign, int32_t colour,
                      int32_t style, const std::string& text);
  void DrawCrossBoxMarker(const TVector3& point);
  void DrawSquareMarker(const TVector3& view, int32_t size, int32_t thickness);
  void DrawSquareMarker3D(const TVector3& world, int32_t size);
  // Colour of a surface element by its kind.
  TColor SurfaceKindColor(int32_t surface) const;
  TColor DomainKindColor(int32_t domain) const;
  // The load colours of surface and domain loads by element kind (families A, B and C: 0, 1, 2).
  TColor SurfaceLoadColor(int32_t family, int32_t surface) const;
  TColor DomainLoadColor(int32_t family, int32_t domain) const;
  void DrawSurfaceLocalSystem();
  void DrawDomainLocalSystem(int32_t domain);
  // Which domains and surface elements the hatch and load drawers draw.
  bool IsDomainUnmeshedShown(int32_t domain) const;
  bool IsDomainLoadShown(int32_t domain) const;
  bool IsSurfaceLoadShown(int32_t surface) const;

  // --- construction aids ---
  // A grid of the given steps (world units) over the device's window: lines, or points with crosses on the axes.
  void DrawGrid(int32_t style, bool linesMode, double xStep, double yStep);
  // One projected polyline of a background layer (a small square for a single point).
  void DrawLayerPolyline(const std::vector<TVector3>& points);
  // The lines of one architectural wireframe entry not drawn yet in this pass (every line when selected).
  void DrawArchWireEntry(int64_t entry, int32_t object, int32_t style);

  // --- orientation aids ---
  // 0-2 the axis views (X-Z, X-Y, Y-Z), 3 any other.
  int32_t ViewKind() const;
  // The coordinate-axes symbol dx, dy pixels off the lower left corner; view kinds 0-2 are the axis views.
  void DrawAxesSymbol(int32_t style, uint8_t viewKind, double dx, double dy, bool globalNames);
  // The relative-origin marker at a point of the device; drawn again at the same place it disappears.
  void DrawOriginMarker(double x, double y);

  // --- local axes, end releases and supports ---
  // Axes 1 to 3 of a local system (rows) at a world point; glHead is the width divisor of the 3-D arrowhead.
  void DrawLocalAxes(const TVector3& origin, const std::array<TVector3, 3>& system, double glHead);
  void DrawSupportLocalAxes();

  // --- loads (the drawers read CurLoad) ---
  TLoadDrawState CurLoad;
  void DrawNodeLoad();
  void DrawBarPointLoad();
  void DrawAreaPointLoad();
  // Up to six force and moment vectors at a point along the axes (points P + e1, P + e2, P + e3).
  void DrawForceMomentSymbols(const TVector3& point, const std::array<TVector3, 3>& axisPoints, bool selected);
  void DrawBarDistributedLoad();
  void DrawBarSelfWeight();
  void DrawBarThermalLoad();
  void DrawBarLengthChange();
  void DrawBarPrestress();
  void DrawBarEndLoad();
  void DrawInfluenceLoad();
  void DrawSurfaceSelfWeight();
  void DrawSurfaceThermalLoad();
  void DrawSurfaceLoad();
  void DrawEdgeLoad();
  void DrawDomainSelfWeight();
  void DrawDomainThermalLoad();
  void DrawDomainLoad();
  void DrawAreaLineLoad();
  void DrawLoadPolygonEdge();
  // The window the loads can be seen in on a plane device (screen axes, world units) and the
  // rows of the view's parallel projection (screen x and y per world unit along X, Y, Z); made
  // once for a loads pass, or for one load drawn on its own.
  struct TLoadWindow {
    bool Known = false;
    bool Cuts = false;  // the device shows a window only and the projection is parallel
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    TVector3 RowX{}, RowY{};
  } LoadWindow;
  void PrepareLoadWindow();
  // The load in CurLoad lies wholly outside the window with its widest figure and labels:
  // nothing of it could be seen, so it is not built.
  bool LoadOutsideWindow();
  // The symbol length of a value of a family in the load's case (pixels, before the symbol scale).
  int32_t LoadSymbolPixels(int32_t family, double value) const;
  // -sign(v) times the symbol scale times the symbol length, in world units; kept in CurLoad.
  double LoadOffset(int32_t family, double value);
  // A value in a load quantity, with the unit name when the view asks for units.
  std::string LoadValueText(int32_t quantity, double value) const;
  // The value texts of one loads pass, by quantity, unit switch and value (the quantities'
  // settings hold for a pass, and a drawing writes the same few values again and again);
  // empty outside a pass.
  struct TValueTextSlot {
    int32_t Quantity = 0;
    bool Units = false;
    uint64_t Bits = 0;
    std::string Text;
  };
  mutable std::vector<TValueTextSlot> ValueTexts;
  bool LoadLabelsOn() const;
  bool LoadSelected() const;
  // The pick entry of the load (kind 33) or of its load polygon (kind 34, one per polygon); 0 when not recording.
  int64_t LoadPickEntry(uint8_t kind, int32_t polygon);
  void AddLoadPickSegment(int64_t entry, const TVector3& a, const TVector3& b);
  // A point in the two screen coordinates of the view.
  TPoint2D Flat(const TVector3& world) const;
  // A point projected as the view's ProjectDrawPoint does; within a load's figure by the
  // projection and screen axes asked of the view once for the figure.
  void ProjectLoadPoint(const TVector3& world, TVector3& view) const;
  // The load record mirrored along its line, for a line drawn from its second stored node.
  static void ReverseBarLoad(TTeherRec& r, double length);

  // --- lines and bars ---
  virtual void DrawLine(int32_t line, bool highlight);
  void DrawLineLabel(const std::string& text, int32_t colour, int32_t vAlign, int32_t hAlign, int32_t style,
                     double fraction);
  void DrawBarFoundation();
  void DrawDeformedLine(int32_t colour, int32_t style, bool withOrdinates, int32_t option);

  // --- dimension lines, level marks and annotations (of the record read last) ---
  bool DimHighlight = false;
  void DrawOrthoDimension(const TDimensionRec& r, const std::string& text);
  void DrawOrthoDimensionGeneral(const TDimensionRec& r, const std::string& text);
  void DrawAlignedDimension(const TDimensionRec& r, const std::string& text);
  void DrawAlignedDimension3D(const TDimensionRec& r, const std::string& text);
  void DrawOrthoDimension3D(const TDimensionRec& r, const std::string& text);
  void DrawAngleDimension(const TDimensionRec& r, const std::string& text, const TDimensionAngleGeometry& g);
  void DrawAngleDimension3D(const TDimensionRec& r, const std::string& text, const TDimensionAngleGeometry& g);
  void DrawDimensionEnds(const TDimensionRec& r, const TPoint2D& a1, const TPoint2D& ext, const TPoint2D& a2);
  void DrawTerminator(int32_t kind, const TPoint2D& point, int32_t side, double size, const TPoint2D& u,
                      const TPoint2D& v);
  void DrawTerminator3D(int32_t kind, const TVector3& point, int32_t side, double size, const TVector3& w,
                        const TVector3& d);
  void DrawPlanLevelMark(const TDimensionRec& r, const std::string& text);
  void DrawPlanLevelMark3D(const TDimensionRec& r, const std::string& text);
  void DrawElevationMark(const TDimensionRec& r, const std::string& text);
  void DrawElevationMark3D(const TDimensionRec& r, const std::string& text);
  void DrawAnnotation(const TDimensionRec& r, const std::string& text, const TFontDef& font);
  void DrawAnnotation3D(const TDimensionRec& r, const std::string& text, const TFontDef& font);
  void DrawLevelMarkText(bool halfShift, int32_t mode, const std::string& text, double a, double b);
  // A new entry of the current dimension in the view's dimension pick polygons; 0 when not recording.
  int64_t DimensionPickEntry(bool annotation = false);
  void AddDimensionPickPoint(int64_t entry, const TVector3& p);
  // A paper length (metres) as a world length of the device (times the symbol scale on three-dimensional ones).
  double PaperWorld(double metres) const;

  // --- the paint bracket and the frame's shared operations ---
  void BeginPaint();
  void EndPaint();
  double SymbolScale() const;
  bool Is3D() const;
  bool TextAtPoint(const std::string& text, const TVector3& world, double radius, double angle, double x,
                   double y);
  bool TextAt(const std::string& text, const TVector3& world, double radius, double x, double y) {
    return TextAtPoint(text, world, radius, 0, x, y);
  }
  bool ArrowPlaneDirection(const TVector3& a, const TVector3& b, double minPixels, TVector3& out) const;
  void RefreshOriginMarker();
  void RedrawNodes(const int32_t* nodes, int32_t last, TPaintDevice* device, bool highlight, bool withPaint,
                   const uint32_t* parts);
  void RedrawLines(const int32_t* lines, int32_t last, TPaintDevice* device, bool highlight, bool withPaint,
                   const uint32_t* parts);
  void RedrawSupport(int32_t support, TPaintDevice* device, bool highlight, bool withPaint, const uint32_t* parts);
  void RedrawInterface(int32_t element, bool highlight, bool withPaint);
  void RedrawSurface(int32_t surface, TPaintDevice* device, bool highlight, bool withPaint, const uint32_t* parts);
  void RedrawMidsideNode(int32_t line, TPaintDevice* device, bool highlight, bool withPaint, const uint32_t* parts);
  void RedrawReference(int32_t reference, bool highlight, bool withPaint);
  void RedrawDomain(int32_t domain, int32_t second, TPaintDevice* device, bool third, bool withPaint,
                    const uint32_t* parts);
  void RedrawLoad(int32_t load, TPaintDevice* device, bool noNormalMomentLabels, bool withPaint, int32_t penWidth,
                  bool pick, const uint32_t* parts);
  void RedrawDimension(int32_t dimension, TPaintDevice* device, bool highlight, bool withPaint, bool pick,
                       const uint32_t* parts);
  void RedrawArchObject(int32_t object, int32_t second, TPaintDevice* device, bool withPaint, const uint32_t* parts);
  void RedrawRuler(int32_t ruler, bool withPaint, bool normal);

  // --- result diagrams along lines and section values ---
  // Ordinates hold two singles per point, the second the value; points are world points. No
  // operation reads past the count or past the arrays it is given.
  void DrawBandedPolyline(int32_t style, int32_t penWidth, uint32_t requiredParts, uint32_t options,
                          std::span<const float> ordinates, std::span<const TVector3> points, int32_t count);
  // Label mode 1 the local extremes and the larger end, 2 the extremes and both ends, 3 every point.
  void DrawDiagramLabels(int32_t style, TColor fontColour, const TMertekObj* unit, bool endFlag, int32_t mode,
                         float fraction, std::span<const float> ordinates, std::span<const TVector3> points,
                         int32_t count);
  void DrawExtremeLabels(int32_t style, TColor fontColour, const TMertekObj* unit, bool endFlag, int32_t mode,
                         float fraction, std::span<const float> ordinates, std::span<const TVector3> points,
                         int32_t count, bool labelFirst, bool labelLast);
  void DrawSectionExtremeLabels(int32_t style, TColor fontColour, const TMertekObj* unit, bool endFlag,
                                int32_t mode, float fraction, std::span<const float> ordinates,
                                std::span<const TVector3> points, int32_t count, bool labelFirst, bool labelLast);
  void DrawMarkedLabels(int32_t style, TColor fontColour, const TMertekObj* unit, std::span<const uint8_t> marks,
                        std::span<const float> values, std::span<const TVector3> points, int32_t count);
  // The values of the cut of point record `cut` of a section plane through its surface element
  // in a result layer (0-based), with a label flag each; position in its group 1 first, 2 last,
  // 3 the only one, else in between. Returns the value count 0, 2 or 3.
  int32_t SectionSegmentValues(int32_t plane, int64_t cut, int32_t position, int32_t layer,
                               std::array<uint8_t, 3>& flags, std::array<float, 3>& values) const;
  int32_t SectionSegmentPoints(int32_t plane, int64_t cut, int32_t position, int32_t layer,
                               std::array<uint8_t, 3>& flags, std::array<float, 3>& values,
                               std::array<TVector3, 3>& points) const;

  // --- surface result maps and value labels (of the current surface element) ---
  // Values: one per result point (corners and edge midpoints alternating, then the centre).
  void DrawSurfaceMap(std::span<const float> values, int32_t spare, int32_t raise);
  // Placement 1 to 3: that many values at the centre; 0 to -4: the extreme value of the element.
  void DrawSurfaceValues(int32_t style, TColor colour, int32_t selector, const TMertekObj* unit,
                         std::span<const uint8_t> marks, std::span<const float> values, int32_t placement);
  // One triangle cut into the bands of the colour scale (display kind 3 or 5) or its
  // iso-lines (kind 2); points in the device's coordinates.
  void BandTriangle(int32_t displayKind, const TVector3& p0, double w0, const TVector3& p1, double w1,
                    const TVector3& p2, double w2);

  // --- symbol primitives and value labels ---
  void DrawValueLabel(int32_t placement, std::string text1, double x1, double y1, double x2, double y2,
                      std::string text2, const TVector3& p1, const TVector3& p2);
  static double LabelAngle(double x1, double y1, double x2, double y2);
  void Line2D(const TPoint2D& a, const TPoint2D& b);
  void DrawTriangleArrow(bool twin, bool filled, const TPoint2D& base, const TPoint2D& tip, double widthRatio);
  void DrawArrowHead(bool twin, bool filled, const TPoint2D& tail, const TPoint2D& tip);
  void DrawDoubleLine(const TPoint2D& a, const TPoint2D& b, double offsetPixels);
  void DrawSpringSymbol(const TPoint2D& a, const TPoint2D& b);
  void DrawGapSymbol(const TPoint2D& a, const TPoint2D& b, int32_t gapKind);
  void DrawTriangleArrow3D(const TVector3& base, const TVector3& tip, double widthRatio, bool filled, bool twin,
                           const TVector3& planeDirection);
  // A colour of -1 keeps the pen's.
  void DrawArrowHead3D(const TVector3& tail, const TVector3& tip, int32_t firstColour, int32_t secondColour,
                       double widthDivisor, bool filled, bool twin, const TVector3& planeDirection);
  void DrawDoubleLine3D(const TVector3& a, const TVector3& b, double offsetPixels);
  void DrawSpringSymbol3D(const TVector3& a, const TVector3& b);
  void DrawGapSymbol3D(const TVector3& a, const TVector3& b, int32_t gapKind);
  // World length of a number of pixels on a three-dimensional device, times the symbol scale.
  double PixelsWorld3D(double pixels) const;

 private:
  // What every triangle of a map is cut with, looked up once for the element.
  struct TBandSetting {
    const TDrawingResults* results;
    bool plane;
    int32_t xa, ya;
  };
  void BandTriangle(const TBandSetting& setting, int32_t displayKind, const TVector3& p0, double w0,
                    const TVector3& p1, double w1, const TVector3& p2, double w2);
  // Held while DrawLoadRecord draws one load's figure.
  struct TLoadProjection {
    bool held = false;
    TDrawingView::TPointProjection projection{};
    int32_t xa = 1, ya = 2;
  };
  TLoadProjection loadProjection_{};
  // Holds the view's projection and screen axes for one load's figure; gives back what it
  // held before.
  TLoadProjection HoldLoadProjection();

 protected:
  // The one-pixel box round the screen point ScreenPts[1], with its centre dot when asked.
  void PointBox(bool withCentre);
  // The number of the point in WorldPts[1] / ScreenPts[1], above right of it.
  void PointNumberLabel(int64_t number);
  // The selection marker square round that point, in the selected or highlight pen.
  void PointSelectionMarker(bool selected);
  // "t=" and a thickness in the thickness unit (with the unit's name by switch 56).
  std::string ThicknessLabel(double thickness) const;
  // The entry of the domain's outer contour in the view's outline list, recorded first when
  // missing or when a pick pass records; 0 when the view keeps no list.
  int64_t DomainOutlineEntry(int32_t domain);
  // Draws the edges of a contour (model points, one more than edges) whose lines the view shows.
  void DrawDomainContour(const std::vector<TVector3>& points, int32_t domain, int32_t contour);
  void DrawSectionCut(const TSectionPointRec& cut);
  bool AnySectionPlaneShown() const;
  // The steps of a pass.
  void StepNodes();
  void StepSurfaces(bool withEdges);
  void StepSurfaceHatch();
  void StepDomainHatch();
  void StepBarsAndLines();
  void StepInterfaces();
  void StepSupports();
  void StepSurfaceLabels();
  void StepDomains();
  void StepSectionFrames();
  void StepSectionResults();
  void StepSectionTraces();
  void StepReferences();
  void StepMasses();
  void StepDimensions();
  void StepLoads(int32_t pass);
  void StepBackground();
  void DepthSortedStructure();

  // Whether a step with this mask runs: the masked parts must not be empty,
  // and a labels-only or symbols-only pass needs its gate.
  bool StepRuns(uint32_t mask, bool labelsGate, bool symbolsGate) const;
  bool Switch(int32_t n) const { return View && View->SwitchOn(n); }
  void Dispatch(uint64_t bits) {
    if (View) View->DispatchViewChanges(bits);
  }
  // Reads the abort flag inside a loop; polls the abort test now and then.
  bool LoopAborted(int64_t i);
  // Entity counts of the model (0 without a view or model).
  int64_t NodeCount() const;
  int64_t LineCount() const;
  int64_t SurfaceCount() const;
  int64_t DomainCount() const;
  int64_t SupportCount() const;
  int64_t ReferenceCount() const;
  int64_t SectionPlaneCount() const;
  int64_t MassCount() const;
  bool SpringsOrGaps() const;
  bool LineSelected() const;
  bool DeformedView() const;
  // The segment of the current line, from point 1 to point 2.
  void CurrentSegment();
  void SetPen(int32_t colour, int32_t width);
  bool AnyNodeMarkedOrSelected() const;
  bool AnyLineSelected() const;
  bool AnySurfaceSelected() const;
  bool AnyDomainSelected() const;

  // Runs f with SingleItem, the device, the paint bracket and the parts mask
  // replaced, and everything put back on every way out.
  template <class F>
  void SingleRedraw(TPaintDevice* device, bool withPaint, const uint32_t* parts, uint64_t caches, F f);
};
