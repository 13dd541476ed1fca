// The geometry of the beam drawing without a device: the stack of seven
// bands over a common abscissa, the horizontal mapping of the chain into a
// band, the symmetric and vertical value ranges of the force and result
// bands, and the beam, supports and dimension levels of the support band.
// The drawing (design/rcbeam/ui) only turns these numbers into figures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Bands from the bottom when all are shown: 0 torsion steel, 1 torsion,
// 2 stirrup spacing, 3 shear, 4 longitudinal steel, 5 moment, 6 supports.
constexpr int32_t kBeamBandCount = 7;
constexpr int32_t kBandTorsionSteel = 0, kBandTorsion = 1, kBandStirrups = 2, kBandShear = 3,
                  kBandLongitudinal = 4, kBandMoment = 5, kBandSupports = 6;

// One option byte per band (visibility or labels).
using TBeamBandOptions = std::array<uint8_t, kBeamBandCount>;
// Band 0 off, 1 on, 2 off, 3 on, 4 off, 5 on, 6 on: the bands that have
// content without design results.
constexpr TBeamBandOptions kDefaultBandOptions{0, 1, 0, 1, 0, 1, 1};

// A band rectangle in world units, y upwards.
struct TRajzRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // left x, bottom y, right x, top y
  double Width() const { return X2 - X1; }
  double Height() const { return Y2 - Y1; }
};
using TRajzMinMax = std::vector<TRajzRect>;
// Page 0 (the page the window shows) and page 1.
using TVVPMinMax = std::array<TRajzMinMax, 2>;

// Band height and the gap between two shown bands (world units).
constexpr double kBandHeight = 1.0, kBandGap = 0.35, kBandWidth = 4.0;

// Page 0: seven rectangles, the shown bands stacked upwards 1.0 high with
// gaps of 0.35 (a hidden band takes the place of the next shown one, bands
// above the highest shown one copy its rectangle); page 1: one rectangle.
TVVPMinMax LayoutBands(const TBeamBandOptions& visible);

// The extent of a page: the left x and bottom y of its first rectangle, the
// right x and top y of its last one.
struct TPageExtent {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
TPageExtent PageExtent(const TRajzMinMax& page);

// The band a drawing step uses when its own is hidden: the highest shown
// band at or below it, else the band itself (its rectangle then copies that
// band's, see LayoutBands).
int32_t HighestVisibleBand(const TBeamBandOptions& visible);

// The chain abscissa x drawn at Left + (x - X0)·K in a band.
struct TBandXMap {
  double Left = 0, X0 = 0, K = 0, XEnd = 0;
  double Map(double x) const { return Left + (x - X0) * K; }
};
// From the chain's first and last raw point and its first and last support
// (the x of a support is the x of its raw point): the smaller of the two
// scales wins. A chain without length gives K = 0 (everything at the left
// edge), never an infinite scale.
TBandXMap HorizontalMapping(const TRajzRect& band, double firstPointX, double lastPointX, double firstSupportX,
                            double lastSupportX);

// A value range made symmetric about zero: both ends become ±max(|min|, |max|).
void SymmetricRange(double& min, double& max);

// A value v is drawn at Bottom + (v - Min)·S; S = 1 when the range is empty.
struct TBandYMap {
  double Bottom = 0, Min = 0, Max = 0, S = 1;
  double Map(double v) const { return Bottom + (v - Min) * S; }
  // The range crosses or touches zero (the zero line is drawn).
  bool Straddles() const { return Min < 0 && 0 < Max; }
};
TBandYMap VerticalMapping(const TRajzRect& band, double min, double max);

// The smallest and largest value of a curve over the chain.
struct TValueRange {
  double Min = 0, Max = 0;
};

// The range of a force band of diagram type t (1 N, 2 and 3 V, 4 T, 5 and 6
// M, 21 the design shear) from the chain extremes of its two diagrams; with
// design results the torsion and moment bands widen to the design moments
// (result curves 4 and 5). Symmetric on return.
TValueRange ForceBandRange(int32_t t, TValueRange diagrams, bool designResults, TValueRange moment4,
                           TValueRange moment5);

// The range of a result band of kind 0 (longitudinal steel), 1 (stirrup
// spacing), 2 (torsional moment) or 3 (torsion steel) from the curve extremes
// (index t = 1..26, entry 0 unused).
using TResultExtremes = std::array<TValueRange, 27>;
TValueRange ResultBandRange(int32_t kind, const TResultExtremes& extremes);

// The support band: the beam between its bottom and top, its axis and the
// dimension line, all in world y of the band; xS and xE in chain abscissa.
struct TSupportBandGeometry {
  double XS = 0, XE = 0;  // chain start and end (faces of the end supports)
  double O = 0.65;        // depth fraction of the band
  double YBot = 0, YTop = 0, YMid = 0, YDim = 0;
};
// sectionHeight is the beam's section height (m); the beam is drawn that
// deep at the band's horizontal scale, never deeper than 0.4 of the band.
TSupportBandGeometry SupportBandGeometry(const TRajzRect& band, double sectionHeight, double chainStart,
                                         double chainEnd);
