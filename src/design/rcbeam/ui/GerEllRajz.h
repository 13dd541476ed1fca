// The beam drawing: a stack of horizontal bands over the chain's abscissa,
// one band per diagram (shear, moment and torsion of the chain; after a
// design the required longitudinal steel, the stirrup spacing, the torsion
// results and the design shear and moments), with the beam and its supports
// on top. It reads the chain and the window's few settings afresh at every
// draw, so data changes need no call; layout changes go through Layout.
// The geometry without a device lives in beam/BeamBandLayout and
// beam/BeamLabelPlacement.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "design/rcbeam/beam/BeamBandLayout.h"
#include "design/rcbeam/beam/BeamLabelPlacement.h"
#include "design/rcbeam/beam/PixelColumnReduction.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/types/GraphicsTypes.h"

class TBeamChain;
class TVirtualViewPort;
struct TForceEnvelopeRec;
struct TBeamDesignRec;

// The 43 colour slots of the beam drawing (index 0 unused) and the colour
// scheme entries they take, slot by slot.
using TBeamColors = std::array<TColor, 44>;
extern const std::array<int32_t, 44> kBeamColorEntries;
// The slots from the current colour scheme.
TBeamColors LoadBeamColors();

// Diagram types of the force bands: the components of a force record
// (1 N, 2 and 3 V, 4 T, 5 and 6 M) and 21 the design shear.
constexpr int32_t kDiagramDesignShear = 21;

// Result kinds of the result bands: 0 longitudinal steel (band 4),
// 1 stirrup spacing (band 2), 2 torsional moment (band 1), 3 torsion steel (band 0).

// One support symbol as the last draw placed it, for picking.
struct TGerSupportRefPoint {
  double X = 0, Y = 0, Z = 0;
};
struct TGerSupportRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class TGerEllRajz : public TStdDrawing {
 public:
  // Created on the window's paint device with the window as its control;
  // laid out with the default options and no design results.
  TGerEllRajz(TPaintDevice* device, TControl* owner);

  // --- what the window gives the drawing (read at every draw) ---
  const TBeamChain* Chain = nullptr;
  const TBeamDesignRec* Params = nullptr;  // bending plane and section height
  const int32_t* DiagramSign = nullptr;    // +1 when unset
  const std::vector<uint8_t>* SupportSelected = nullptr;
  int32_t DesignCode = 0;  // 0 Hungarian, 1 Romanian, 2 Eurocode
  // The window's viewport list and its entry of page 0; without a list the
  // device's window is left as it is.
  TVirtualViewPort* ViewPort = nullptr;
  int32_t PageEntry = 3;

  // --- the drawing's own state ---
  std::array<uint8_t, kBeamBandCount> FrameFlags{1, 1, 1, 1, 1, 1, 0};
  bool DesignResults = false;
  TVVPMinMax BandRects;    // as drawn
  TVVPMinMax LayoutRects;  // as Layout computed them
  std::vector<TGerSupportRefPoint> SupportRefPoints;
  std::vector<TGerSupportRect> SupportRects;
  // Counts the recordings of the supports, so that a picking index over
  // them knows when it is out of date.
  uint64_t SupportRecordsSerial = 0;
  TBeamBandOptions VisibleOptions = kDefaultBandOptions;
  TBeamBandOptions LabelOptions = kDefaultBandOptions;
  TBeamColors Colors{};

  // The band rectangles for the options (reset: both option sets to their
  // defaults) and the design-results flag.
  void Layout(bool resetOptions, bool designResults);
  // Layout without design results, the options reset unless kept.
  void ClearResults(bool keepOptions);

  // The extent of a page: its first rectangle's left and bottom, its last
  // rectangle's right and top.
  float GetMinX(int32_t page) const;
  float GetMinY(int32_t page) const;
  float GetMaxX(int32_t page) const;
  float GetMaxY(int32_t page) const;

  // --- drawing ---
  void Draw() override;
  void PrepareDraw() override {}
  void PaintGrid();
  void PaintMarkers() {}  // nothing on the page the window shows
  void PaintAxesSymbol();
  void DrawWorkPlaneGrid() override { PaintGrid(); }
  void ShowAxesSymbol() override { PaintAxesSymbol(); }
  void ShowOriginMarker() override { PaintMarkers(); }

  void DrawForceBand(int32_t band, int32_t t);
  void DrawResultBand(int32_t band, int32_t kind);
  // bracket: inside the device's begin and end of drawing (a redraw of the
  // supports alone, straight on the screen); writeTexts: the dimension texts.
  void DrawSupportBand(int32_t band, bool bracket, bool writeTexts);
  void RecordSupports();

  // --- texts of one band ---
  void AddText(const std::string& text, bool above, TTexRecArray& list, double x, double y);
  void ResolveTextOverlaps(TTexRecArray& list) { ::ResolveTextOverlaps(list); }
  // Each text not emptied (on a screen: not wholly outside the window) is
  // written; those written are added to `written` when given.
  void WriteTexts(const TTexRecArray& list, std::vector<TTexRec>* written = nullptr);
  // A value label of a band, placed at spot for its point's mapped y (y15
  // and h as the placement took them): kept inside the band's rectangle and
  // added to the band's one list, which every pass over the band fills (the
  // shear band's forces and, after a design, its design shear).
  void AddLabel(const std::string& text, const TLabelSpot& spot, double pointY, double y15, double h, int32_t band);
  // The band's labels give way to each other and are written; the list is
  // emptied. A draw writes every band's labels after all its passes; a band
  // drawn alone writes its own at its end.
  void WriteLabels(int32_t band);

  // What the last draw did, for the tests.
  struct TDrawn {
    std::array<bool, kBeamBandCount> Bands{};
    int32_t TextsWritten = 0;
    int32_t CurvePoints = 0;  // points handed to the device in curves
    int32_t SupportsMerged = 0;  // supports whose figures the one before drew
    // The value labels written in each band, after they gave way.
    std::array<std::vector<TTexRec>, kBeamBandCount> Labels;
  };
  // Supports whose figures land on the same pixels as the support's before
  // are drawn once (off: every support is drawn, as the tests compare).
  bool MergeCoincidentSupports = true;
  // Long curves are reduced in pieces of about this many points on the
  // solver's threads (the tests compare with one piece).
  size_t PiecePoints = 32768;
  // The force bands' envelopes reduced together in one pass over each list
  // (off: each band its own, as the tests compare).
  bool ReduceBandsTogether = true;
  TDrawn Drawn;

 private:
  int32_t Sign() const;
  int32_t BendingPlaneByte() const;
  double SectionHeight() const;
  bool Visible(int32_t band) const { return band >= 0 && band < kBeamBandCount && VisibleOptions[size_t(band)]; }
  const TRajzRect& Band(int32_t band) const { return BandRects[0][size_t(band)]; }
  TBandXMap XMap(int32_t band) const;
  // A curve through every point of the reduced list, at most a few points
  // per pixel column; value(i) is the value drawn at point i.
  template <class Value>
  void DrawCurve(const TBandXMap& xm, const TBandYMap& ym, Value&& value);
  // count curves over the same points reduced at once; value(k) gives curve
  // k's values: value(k)(i) is drawn at point i.
  template <class Value>
  void ReduceCurves(const TBandXMap& xm, const TBandYMap& ym, size_t count, Value&& value,
                    std::vector<std::vector<TPoint2D>>& out);
  // A minimum and a maximum curve reduced in one pass over the points (they
  // lie side by side in the envelope records), with the points that sit
  // exactly on a support face when asked.
  struct TFaceMark {
    double X = 0, YLo = 0, YHi = 0;
  };
  // The pixel columns of one support's figures and what it draws.
  struct TSupportFigureKey {
    std::array<int32_t, 11> X{};
    uint32_t Flags = 0;
    bool operator==(const TSupportFigureKey&) const = default;
  };
  struct TCurvePair {
    std::vector<TPoint2D> Lo, Hi;
    std::vector<TFaceMark> Faces;
  };
  // The minimum and maximum curve of components dMin and dMin + 1 of an
  // envelope list, as the reduction of the draw's force bands left them or
  // reduced here.
  void ReducePair(const TBandXMap& xm, const TBandYMap& ym, const TForceEnvelopeRec* list, size_t dMin, double sign,
                  bool withFaces, TCurvePair& out);
  // The y mapping of a force band and the envelope components it draws.
  struct TForceScale {
    TBandYMap Y;
    size_t DMin = 0, DMax = 1;
    bool Known = false;
  };
  TForceScale ForceScale(int32_t band, int32_t t) const;
  // The envelope pairs of every force band a draw shows, reduced in one pass
  // over each envelope list (the bands read neighbouring values of the same
  // records); ReducePair takes them from here.
  struct TEnvelopePair {
    const TForceEnvelopeRec* List = nullptr;
    size_t DMin = 0;
    double Sign = 1;
    TBandYMap Y;
    TBandXMap X;
    TCurvePair Curves;
    bool Taken = false;
  };
  std::vector<TEnvelopePair> envelopes_;
  // The value labels of each band until they are written; a draw collects
  // those of all its passes first.
  std::array<TTexRecArray, kBeamBandCount> labels_;
  bool collectLabels_ = false;
  void ReduceForceEnvelopes(const std::vector<std::pair<int32_t, int32_t>>& bands);
  void DrawPolyline(const std::vector<TPoint2D>& pts);
  // The pixel columns of the visible points in a band's x mapping: split once
  // per draw for every curve over them (all bands share one mapping).
  const TPixelColumnRuns& Columns(const TBandXMap& xm);
  struct TColumnsKey {
    const double* Points = nullptr;
    double Left = 0, X0 = 0, K = 0, Width = 0;
    size_t From = 0, To = 0;
    bool operator==(const TColumnsKey&) const = default;
  };
  TColumnsKey columnsKey_;
  bool columnsValid_ = false;
  TPixelColumnRuns columns_;
  // The points [first, last) of the reduced list whose curve can be seen on
  // the device, with one point beyond each side so that the curve runs to the
  // window's edges; every point on a device that keeps all it is given.
  std::pair<size_t, size_t> VisiblePoints(const TBandXMap& xm) const;
  // Dotted lines from the curve points on the support faces to the zero level.
  void DrawFaceMarks(const std::vector<TFaceMark>& marks, bool hi, double y0);
  // The title of a band ending 15 pixels left of it, its top h/2 above the level.
  void WriteTitle(const std::string& text, const TRajzRect& band, double level);
  // "x" 15 pixels right of the band at the zero level.
  void WriteAxisName(const TRajzRect& band, double level);
  void ZeroLineAndLeftEdge(const TRajzRect& band, const TBandYMap& ym, bool zeroLine);
  void SetPen(TColor color, int32_t width);
  // The markup width of a text; the widths of one draw are kept (a chain
  // writes the same few dimension values thousands of times).
  double MarkupWidth(const std::string& text);
  std::unordered_map<std::string, double> widths_;
  // The heights of the texts of one draw, as the widths.
  double TextHeightCached(const std::string& text);
  std::unordered_map<std::string, double> heights_;
  // The formatted texts of one draw by quantity, value and unit switch.
  const std::string& FormattedCached(const char* key, double value, bool withUnit);
  struct TFormatKey {
    std::string_view Quantity;
    uint64_t Bits = 0;
    bool WithUnit = false;
    bool operator==(const TFormatKey&) const = default;
  };
  struct TFormatKeyHash {
    size_t operator()(const TFormatKey& k) const;
  };
  std::unordered_map<TFormatKey, std::string, TFormatKeyHash> formatted_;
  // A label text that shows zero ("0", or zero as the unit writes it) is not written.
  bool IsZeroText(const std::string& text, const char* key);
};
