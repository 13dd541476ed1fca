#include "design/rcbeam/beam/BeamBandLayout.h"

#include <algorithm>
#include <cmath>

TVVPMinMax LayoutBands(const TBeamBandOptions& visible) {
  TVVPMinMax pages;
  TRajzMinMax& page = pages[0];
  page.resize(kBeamBandCount);
  double bottom = 0, top = kBandHeight;
  for (int32_t i = 0; i < kBeamBandCount; ++i) {
    page[size_t(i)] = {0, bottom, kBandWidth, top};
    if (visible[size_t(i)]) {
      bottom = top + kBandGap;
      top = bottom + kBandHeight;
    }
  }
  int32_t j = -1;
  for (int32_t i = 0; i < kBeamBandCount; ++i)
    if (visible[size_t(i)]) j = i;
  if (j >= 0)
    for (int32_t i = j + 1; i < kBeamBandCount; ++i) page[size_t(i)] = page[size_t(j)];
  // Page 1 is never shown; its rectangle only gives the window's second page a world window.
  pages[1] = {TRajzRect{-0.2, -0.2, 1.6, 0.8}};
  return pages;
}

TPageExtent PageExtent(const TRajzMinMax& page) {
  if (page.empty()) return {};
  return {page.front().X1, page.front().Y1, page.back().X2, page.back().Y2};
}

int32_t HighestVisibleBand(const TBeamBandOptions& visible) {
  for (int32_t i = kBeamBandCount - 1; i >= 0; --i)
    if (visible[size_t(i)]) return i;
  return kBeamBandCount - 1;
}

TBandXMap HorizontalMapping(const TRajzRect& band, double firstPointX, double lastPointX, double firstSupportX,
                            double lastSupportX) {
  TBandXMap m;
  m.Left = band.X1;
  const double w = band.Width();
  const double lp = lastPointX - firstPointX, ls = lastSupportX - firstSupportX;
  // A length that is zero (or not a number) would give an infinite scale:
  // such an extent does not take part.
  const bool pointsOk = lp > 0 && std::isfinite(lp);
  const bool supportsOk = ls > 0 && std::isfinite(ls);
  const double k1 = pointsOk ? w / lp : 0, k2 = supportsOk ? w / ls : 0;
  if (supportsOk && (!pointsOk || k1 >= k2)) {
    m.X0 = firstSupportX;
    m.XEnd = lastSupportX;
    m.K = k2;
  } else {
    m.X0 = firstPointX;
    m.XEnd = lastPointX;
    m.K = k1;
  }
  return m;
}

void SymmetricRange(double& min, double& max) {
  if (min >= 0) {
    min = -max;
  } else if (max <= 0) {
    max = -min;
  } else if (-min > max) {
    max = -min;
  } else {
    min = -max;
  }
}

TBandYMap VerticalMapping(const TRajzRect& band, double min, double max) {
  TBandYMap m;
  m.Bottom = band.Y1;
  m.Min = min;
  m.Max = max;
  m.S = max != min ? band.Height() / (max - min) : 1.0;
  if (!std::isfinite(m.S)) m.S = 1.0;
  return m;
}

TValueRange ForceBandRange(int32_t t, TValueRange diagrams, bool designResults, TValueRange moment4,
                           TValueRange moment5) {
  TValueRange r{0, 1};
  if ((t >= 1 && t <= 6) || t == 21) r = diagrams;
  if (t == 4 && r.Min == r.Max && r.Min != 0) {
    r.Max = std::abs(2 * r.Min);
    r.Min = -r.Max;
  }
  if (designResults && t >= 4 && t <= 6) {
    r.Min = std::min({r.Min, moment4.Min, moment5.Min});
    r.Max = std::max({r.Max, moment4.Max, moment5.Max});
  }
  SymmetricRange(r.Min, r.Max);
  return r;
}

namespace {

// A curve's pair as the result bands compare it: from zero when it never
// goes below, else symmetric.
TValueRange FromZeroOrSymmetric(TValueRange r) {
  if (r.Min >= 0)
    r.Min = 0;
  else
    SymmetricRange(r.Min, r.Max);
  return r;
}

TValueRange DoubledWhenConstant(TValueRange r) {
  if (r.Min == r.Max && r.Min != 0) {
    r.Max = std::abs(2 * r.Min);
    r.Min = -r.Max;
  }
  return r;
}

}  // namespace

TValueRange ResultBandRange(int32_t kind, const TResultExtremes& e) {
  switch (kind) {
    case 0: {
      double m = 0;
      for (int32_t t : {6, 7, 8, 9}) {
        TValueRange p = e[size_t(t)];
        SymmetricRange(p.Min, p.Max);
        m = std::max(m, p.Max);
      }
      TValueRange r{-m, m};
      for (int32_t t : {10, 11, 12, 13, 19, 20, 21, 22}) {
        const TValueRange p = FromZeroOrSymmetric(e[size_t(t)]);
        if (p.Max > r.Max) r = p;
      }
      return r;
    }
    case 1: {
      TValueRange r = FromZeroOrSymmetric(e[3]);
      for (int32_t t = 14; t <= 18; ++t) {
        const TValueRange p = FromZeroOrSymmetric(e[size_t(t)]);
        if (p.Max > r.Max) r = p;
      }
      return r;
    }
    case 2:
      return DoubledWhenConstant(e[26]);
    case 3:
      return DoubledWhenConstant(e[25]);
    default:
      return {0, 1};
  }
}

TSupportBandGeometry SupportBandGeometry(const TRajzRect& band, double sectionHeight, double chainStart,
                                         double chainEnd) {
  TSupportBandGeometry g;
  g.XS = chainStart;
  g.XE = chainEnd;
  const double H = band.Height();
  const double o = band.Width() * sectionHeight / (chainEnd - chainStart) + 0.25;
  // Also when the depth cannot be computed (a chain without length, no height).
  g.O = o <= 0.65 ? o : 0.65;
  g.YBot = band.Y1 + 0.25 * H;
  g.YTop = band.Y1 + g.O * H;
  g.YMid = band.Y1 + H * (g.O + 0.25) / 2;
  g.YDim = band.Y1 + 0.8 * H;
  return g;
}
