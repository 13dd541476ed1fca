#include "design/rcbeam/ui/GerEllRajz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/beam/PixelColumnReduction.h"
#include "design/rcbeam/ui/VirtualViewPort.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "graphics/devices/DevStd.h"
#include "model/nodes_lines/LineRecords.h"
#include "solver/WorkerPool.h"

const std::array<int32_t, 44> kBeamColorEntries{0,  67, 67, 10, 11, 70, 70, 11, 11, 11, 33, 67, 70, 67, 67,
                                                62, 61, 11, 11, 11, 11, 10, 10, 70, 70, 70, 70, 70, 70, 70,
                                                70, 11, 70, 70, 70, 67, 57, 58, 57, 58, 51, 9,  9,  33};

TBeamColors LoadBeamColors() {
  TBeamColors c{};
  for (size_t i = 1; i < c.size(); ++i) c[i] = DrawColor(kBeamColorEntries[i]);
  return c;
}

namespace {

// Pixels of the drawing's fixed offsets.
constexpr double kOverhang = 10;  // zero lines beyond the band
constexpr double kTitleGap = 15;  // titles and "x" from the band

// Colour scheme entries used directly: the white under the supports and the selection.
constexpr int32_t kSchemeBackground = 1, kSchemeSelection = 3;

const TMertekObj* Quantity(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::strcmp(q->key, key) == 0) return GetQuantityObject(k);
  return nullptr;
}

std::string Trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::string Formatted(const char* key, double v, bool withUnit) {
  const TMertekObj* q = Quantity(key);
  if (!q) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  return Trimmed(q->FormatValue(v, withUnit));
}

std::string UnitTitle(const std::string& title, const char* key) {
  const TMertekObj* q = Quantity(key);
  return title + " [" + (q ? q->GetUnitName() : std::string()) + "]";
}

// The quantity of a force band's diagram type.
const char* ForceKey(int32_t t) { return (t >= 4 && t <= 6) ? "MOMENT" : "FORCE"; }

}  // namespace

TGerEllRajz::TGerEllRajz(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {
  Layout(true, false);
}

void TGerEllRajz::Layout(bool resetOptions, bool designResults) {
  DesignResults = designResults;
  FrameFlags = {1, 1, 1, 1, 1, 1, 0};
  if (resetOptions) {
    VisibleOptions = kDefaultBandOptions;
    LabelOptions = kDefaultBandOptions;
  }
  LayoutRects = LayoutBands(VisibleOptions);
  // Rescaled from the layout by the factors 1 and 1: equal to it.
  BandRects = LayoutRects;
}

void TGerEllRajz::ClearResults(bool keepOptions) { Layout(!keepOptions, false); }

float TGerEllRajz::GetMinX(int32_t page) const {
  return page >= 0 && page < 2 ? float(PageExtent(BandRects[size_t(page)]).X1) : 0.0f;
}
float TGerEllRajz::GetMinY(int32_t page) const {
  return page >= 0 && page < 2 ? float(PageExtent(BandRects[size_t(page)]).Y1) : 0.0f;
}
float TGerEllRajz::GetMaxX(int32_t page) const {
  return page >= 0 && page < 2 ? float(PageExtent(BandRects[size_t(page)]).X2) : 0.0f;
}
float TGerEllRajz::GetMaxY(int32_t page) const {
  return page >= 0 && page < 2 ? float(PageExtent(BandRects[size_t(page)]).Y2) : 0.0f;
}

int32_t TGerEllRajz::Sign() const { return DiagramSign && *DiagramSign < 0 ? -1 : 1; }

namespace {

// The window's parameter record, else the one of the chain's design request.
TGerParamRec ParamsOf(const TBeamDesignRec* params, const TBeamChain* chain) {
  if (params) return TGerParamRec::FromModel(*params);
  TGerParamRec r;
  if (chain) r.Bytes = chain->Request.Params;
  return r;
}

}  // namespace

int32_t TGerEllRajz::BendingPlaneByte() const { return ParamsOf(Params, Chain).PlaneByte(); }

double TGerEllRajz::SectionHeight() const { return ParamsOf(Params, Chain).H(); }

namespace {

// The x of a support: the x of its raw point.
double SupportX(const TBeamChain& c, const TGerTamaszRec& s) {
  const std::vector<double>& x = c.RawPoints.X;
  if (x.empty()) return 0;
  return x[size_t(std::clamp<int64_t>(s.Point, 0, int64_t(x.size()) - 1))];
}

}  // namespace

TBandXMap TGerEllRajz::XMap(int32_t band) const {
  const TRajzRect& r = Band(band);
  if (!Chain || Chain->Supports.empty() || Chain->RawPoints.X.empty()) return HorizontalMapping(r, 0, 0, 0, 0);
  const std::vector<double>& x = Chain->RawPoints.X;
  return HorizontalMapping(r, x.front(), x.back(), SupportX(*Chain, Chain->Supports.front()),
                           SupportX(*Chain, Chain->Supports.back()));
}

void TGerEllRajz::SetPen(TColor color, int32_t width) {
  Device->Pen.Color = color;
  Device->Pen.Width = width;
  Device->Pen.Changed();
}

void TGerEllRajz::Draw() {
  Drawn = TDrawn{};
  // The chain's points may have changed since the last draw.
  columnsValid_ = false;
  widths_.clear();
  heights_.clear();
  formatted_.clear();
  Colors = LoadBeamColors();
  // Titles and labels of the result bands take the font colour the bands
  // before them set; with those hidden they start from the same colour.
  Device->Font.Color = Colors[14];
  if (ViewPort) ViewPort->Select(PageEntry, *Device);
  PaintGrid();
  PaintAxesSymbol();
  if (!Chain) return;
  // The labels of every pass over a band give way to each other: they are
  // written once all bands are drawn.
  for (TTexRecArray& l : labels_) l = TTexRecArray{};
  collectLabels_ = true;
  const bool plane2 = BendingPlaneByte() == 1;
  std::vector<std::pair<int32_t, int32_t>> forceBands{{kBandShear, plane2 ? 2 : 3}, {kBandMoment, plane2 ? 6 : 5}};
  if (!DesignResults) forceBands.push_back({kBandTorsion, 4});
  ReduceForceEnvelopes(forceBands);
  DrawForceBand(kBandShear, plane2 ? 2 : 3);
  DrawForceBand(kBandMoment, plane2 ? 6 : 5);
  if (!DesignResults) DrawForceBand(kBandTorsion, 4);
  DrawSupportBand(kBandSupports, false, true);
  if (DesignResults) {
    DrawResultBand(kBandLongitudinal, 0);
    DrawResultBand(kBandStirrups, 1);
    DrawResultBand(kBandTorsion, 2);
    DrawResultBand(kBandTorsionSteel, 3);
    DrawForceBand(kBandShear, kDiagramDesignShear);
  }
  collectLabels_ = false;
  for (int32_t b = 0; b < kBeamBandCount; ++b) WriteLabels(b);
  envelopes_.clear();
  RecordSupports();
}

void TGerEllRajz::PaintGrid() {
  if (Aborted || !(Parts & kPartGrid)) return;
  const TPenStyle style = Device->Pen.Style;
  Device->Pen.Style = TPenStyle::psSolid;
  SetPen(Colors[15], 1);
  for (int32_t b = 0; b < kBandSupports; ++b) {
    if (!Visible(b)) continue;
    const TRajzRect& r = Band(b);
    for (int32_t k = 1; k <= 7; ++k) {
      const double y = r.Y1 + r.Height() * k / 8;
      Device->Line(r.X1, y, r.X2, y);
    }
  }
  Device->Pen.Style = style;
  Device->Pen.Changed();
}

void TGerEllRajz::PaintAxesSymbol() {
  SetPen(Colors[15], Device->Pen.Width);
  for (int32_t b = 0; b < kBeamBandCount; ++b) {
    if (!FrameFlags[size_t(b)] || !Visible(b)) continue;
    const TPenStyle style = Device->Pen.Style;
    Device->Pen.Style = TPenStyle::psDot;
    Device->Pen.Changed();
    const TRajzRect& r = Band(b);
    Device->Rectangle(r.X1, r.Y1, r.X2, r.Y2, 0);
    Device->Pen.Style = style;
    Device->Pen.Changed();
  }
}

void TGerEllRajz::DrawPolyline(const std::vector<TPoint2D>& pts) {
  if (pts.size() >= 2) Device->Polyline(int32_t(pts.size()), pts.data());
  Drawn.CurvePoints += int32_t(pts.size());
}

std::pair<size_t, size_t> TGerEllRajz::VisiblePoints(const TBandXMap& xm) const {
  const std::vector<double>& x = Chain->ReducedPoints.X;
  const size_t n = x.size();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!(xm.K > 0) || !Device->VisibleWorldBox(x1, y1, x2, y2)) return {0, n};
  // The window's x range as chain abscissae (the points ascend along the chain).
  const double c1 = xm.X0 + (x1 - xm.Left) / xm.K, c2 = xm.X0 + (x2 - xm.Left) / xm.K;
  if (!std::isfinite(c1) || !std::isfinite(c2)) return {0, n};
  size_t first = size_t(std::lower_bound(x.begin(), x.end(), c1) - x.begin());
  size_t last = size_t(std::upper_bound(x.begin(), x.end(), c2) - x.begin());
  first = first > 0 ? first - 1 : 0;
  last = std::min(n, last + 1);
  return {first, std::max(first, last)};
}

const TPixelColumnRuns& TGerEllRajz::Columns(const TBandXMap& xm) {
  const std::vector<double>& x = Chain->ReducedPoints.X;
  const auto [from, to] = VisiblePoints(xm);
  const TColumnsKey key{x.data(), xm.Left, xm.X0, xm.K, std::abs(Device->PixelsToWorldX(1)), from, to};
  if (columnsValid_ && key == columnsKey_) return columns_;
  SplitPixelColumns(from, to, key.Left, key.Width, [&](size_t i) { return xm.Map(x[i]); }, columns_);
  columnsKey_ = key;
  columnsValid_ = true;
  return columns_;
}

namespace {

// The columns of a long curve are shared out in pieces of about
// piecePoints points over the solver's threads (the envelope records are
// read at the speed of memory); the pieces' points are joined in column order.
size_t PiecesOf(const TPixelColumnRuns& runs, size_t piecePoints) {
  const size_t points = runs.Starts.empty() ? 0 : runs.Starts.back() - runs.Starts.front();
  return std::max<size_t>(1, std::min(points / std::max<size_t>(piecePoints, 1), runs.Columns()));
}

void Join(std::vector<std::vector<TPoint2D>>& parts, std::vector<TPoint2D>& out) {
  size_t n = 0;
  for (const std::vector<TPoint2D>& p : parts) n += p.size();
  out.reserve(out.size() + n);
  for (const std::vector<TPoint2D>& p : parts) out.insert(out.end(), p.begin(), p.end());
}

}  // namespace

template <class Value>
void TGerEllRajz::ReduceCurves(const TBandXMap& xm, const TBandYMap& ym, size_t count, Value&& value,
                               std::vector<std::vector<TPoint2D>>& out) {
  const std::vector<double>& x = Chain->ReducedPoints.X;
  const TPixelColumnRuns& runs = Columns(xm);
  const size_t pieces = PiecesOf(runs, PiecePoints), columns = runs.Columns();
  // Every curve's pieces in one pass over the threads.
  std::vector<std::vector<TPoint2D>> parts(count * pieces);
  solver::ParallelFor(int64_t(count * pieces), [&](int64_t job) {
    thread_local std::vector<double> buffer;
    const size_t k = size_t(job) / pieces, p = size_t(job) % pieces;
    std::vector<TPoint2D>& part = parts[size_t(job)];
    const TBandYMap m = ym;
    const auto curve = value(k);
    ReducePixelColumns(
        runs, columns * p / pieces, columns * (p + 1) / pieces, [&](size_t i) { return m.Map(curve(i)); },
        [&](size_t i, double v) { part.push_back({xm.Map(x[i]), v}); }, buffer);
  });
  out.assign(count, {});
  for (size_t k = 0; k < count; ++k) {
    std::vector<std::vector<TPoint2D>> curve(std::make_move_iterator(parts.begin() + ptrdiff_t(k * pieces)),
                                             std::make_move_iterator(parts.begin() + ptrdiff_t((k + 1) * pieces)));
    Join(curve, out[k]);
  }
}

template <class Value>
void TGerEllRajz::DrawCurve(const TBandXMap& xm, const TBandYMap& ym, Value&& value) {
  std::vector<std::vector<TPoint2D>> pts;
  ReduceCurves(xm, ym, 1, [&](size_t) { return value; }, pts);
  DrawPolyline(pts[0]);
}

void TGerEllRajz::ReducePair(const TBandXMap& xm, const TBandYMap& ym, const TForceEnvelopeRec* list, size_t dMin,
                             double sign, bool withFaces, TCurvePair& out) {
  const TBeamChain& c = *Chain;
  const std::vector<double>& x = c.ReducedPoints.X;
  const TPixelColumnRuns& runs = Columns(xm);
  if (runs.Starts.empty()) return;
  const auto lo = [list, dMin, sign](size_t i) { return sign * list[i].v[dMin]; };
  const auto hi = [list, dMax = dMin + 1, sign](size_t i) { return sign * list[i].v[dMax]; };
  // Reduced already with the other force bands of the draw, over the same columns.
  const auto same = [&](const TEnvelopePair& e) {
    return !e.Taken && e.List == list && e.DMin == dMin && e.Sign == sign && e.Y.Bottom == ym.Bottom &&
           e.Y.Min == ym.Min && e.Y.Max == ym.Max && e.Y.S == ym.S && e.X.Left == xm.Left && e.X.X0 == xm.X0 &&
           e.X.K == xm.K;
  };
  const auto done = std::find_if(envelopes_.begin(), envelopes_.end(), same);
  if (done != envelopes_.end()) {
    done->Taken = true;
    out.Lo = std::move(done->Curves.Lo);
    out.Hi = std::move(done->Curves.Hi);
  } else {
    // Both values of a point lie in one record: read once.
    const size_t pieces = PiecesOf(runs, PiecePoints), columns = runs.Columns();
    std::vector<std::vector<TPoint2D>> partsLo(pieces), partsHi(pieces);
    solver::ParallelFor(int64_t(pieces), [&](int64_t p) {
      thread_local std::vector<double> bufferLo, bufferHi;
      std::vector<TPoint2D>& outLo = partsLo[size_t(p)];
      std::vector<TPoint2D>& outHi = partsHi[size_t(p)];
      const TBandYMap m = ym;
      ReducePixelColumnPair(
          runs, columns * size_t(p) / pieces, columns * size_t(p + 1) / pieces, [&](size_t i) { return m.Map(lo(i)); },
          [&](size_t i) { return m.Map(hi(i)); }, [&](size_t i, double v) { outLo.push_back({xm.Map(x[i]), v}); },
          [&](size_t i, double v) { outHi.push_back({xm.Map(x[i]), v}); }, bufferLo, bufferHi);
    });
    Join(partsLo, out.Lo);
    Join(partsHi, out.Hi);
  }
  if (!withFaces) return;
  // The faces of the supports in chain order: left and right.
  std::vector<std::pair<double, double>> faces;
  faces.reserve(c.Supports.size());
  for (const TGerTamaszRec& s : c.Supports) {
    const double xs = SupportX(c, s);
    faces.push_back({xs - s.ActualLeft, xs + s.ActualRight});
  }
  size_t s = 0;
  for (size_t i = runs.Starts.front(), to = runs.Starts.back(); i < to && s < faces.size(); ++i) {
    // Points before the face's left end neither reach nor pass the face:
    // passed over at once (a long chain has dozens of points between faces).
    if (faces[s].first <= faces[s].second && x[i] < faces[s].first) {
      // Galloping: the face is usually a few dozen points ahead.
      size_t end = i + 1;
      for (size_t step = 1; end < to && x[end] < faces[s].first; step *= 2) {
        i = end;
        end = i + step;
      }
      end = std::min(end, to);
      i = size_t(std::lower_bound(x.begin() + ptrdiff_t(i), x.begin() + ptrdiff_t(end), faces[s].first) - x.begin());
      if (i >= to) break;
    }
    const double xi = x[i];
    // A face that no point reaches exactly is passed over, so that the
    // supports after it still get theirs.
    while (s < faces.size() && xi > faces[s].second) ++s;
    if (s >= faces.size()) break;
    if (xi == faces[s].first || xi == faces[s].second) out.Faces.push_back({xm.Map(xi), ym.Map(lo(i)), ym.Map(hi(i))});
    if (xi == faces[s].second) ++s;
  }
}

void TGerEllRajz::DrawFaceMarks(const std::vector<TFaceMark>& marks, bool hi, double y0) {
  if (marks.empty()) return;
  const TPenStyle style = Device->Pen.Style;
  const TColor color = Device->Pen.Color;
  const int32_t w = Device->Pen.Width;
  Device->Pen.Style = TPenStyle::psDot;
  SetPen(Colors[16], 1);
  for (const TFaceMark& m : marks) Device->Line(m.X, hi ? m.YHi : m.YLo, m.X, y0);
  Device->Pen.Style = style;
  SetPen(color, w);
}

void TGerEllRajz::ZeroLineAndLeftEdge(const TRajzRect& band, const TBandYMap& ym, bool zeroLine) {
  SetPen(Colors[1], 1);
  if (zeroLine) {
    const double y0 = ym.Map(0);
    Device->Line(Device->OffsetWorldX(-kOverhang, band.X1), y0, Device->OffsetWorldX(kOverhang, band.X2), y0);
  }
  Device->Line(band.X1, band.Y1, band.X1, band.Y2);
}

void TGerEllRajz::WriteTitle(const std::string& text, const TRajzRect& band, double level) {
  const double h = std::abs(Device->TextHeight("M"));
  const double x15 = std::abs(Device->PixelsToWorldX(kTitleGap));
  Device->MarkupTextOut(text, band.X1 - x15 - MarkupWidth(text), level + h / 2);
}

void TGerEllRajz::WriteAxisName(const TRajzRect& band, double level) {
  const double h = std::abs(Device->TextHeight("M"));
  Device->MarkupTextOut("x", band.X2 + std::abs(Device->PixelsToWorldX(kTitleGap)), level + h / 2);
}

double TGerEllRajz::MarkupWidth(const std::string& text) {
  const auto it = widths_.find(text);
  if (it != widths_.end()) return it->second;
  const double w = Device->MarkupTextWidth(text);
  widths_.emplace(text, w);
  return w;
}

double TGerEllRajz::TextHeightCached(const std::string& text) {
  const auto it = heights_.find(text);
  if (it != heights_.end()) return it->second;
  const double h = std::abs(Device->TextHeight(text));
  heights_.emplace(text, h);
  return h;
}

size_t TGerEllRajz::TFormatKeyHash::operator()(const TFormatKey& k) const {
  return std::hash<std::string_view>()(k.Quantity) ^ (std::hash<uint64_t>()(k.Bits) * 31 + size_t(k.WithUnit));
}

const std::string& TGerEllRajz::FormattedCached(const char* key, double value, bool withUnit) {
  // By the value's bits: every value that formats apart is its own entry.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const TFormatKey k{key, bits, withUnit};
  const auto it = formatted_.find(k);
  if (it != formatted_.end()) return it->second;
  return formatted_.emplace(k, Formatted(key, value, withUnit)).first->second;
}

bool TGerEllRajz::IsZeroText(const std::string& text, const char* key) {
  // The user's units may write zero with decimals ("0.00"): such a label says nothing either.
  return text == "0" || text == FormattedCached(key, 0.0, false);
}

void TGerEllRajz::AddText(const std::string& text, bool above, TTexRecArray& list, double x, double y) {
  ::AddText(list, Device->Font.Color, text, x, y, MarkupWidth(text), TextHeightCached(text), above);
}

void TGerEllRajz::AddLabel(const std::string& text, const TLabelSpot& spot, double pointY, double y15, double h,
                           int32_t band) {
  if (band < 0 || band >= kBeamBandCount) return;
  const double w = MarkupWidth(text), th = TextHeightCached(text);
  const TRajzRect& r = Band(band);
  const TLabelSpot in = KeepLabelInside(spot, pointY, w, th, y15, h, std::min(r.X1, r.X2), std::min(r.Y1, r.Y2),
                                        std::max(r.X1, r.X2), std::max(r.Y1, r.Y2));
  ::AddText(labels_[size_t(band)], Device->Font.Color, text, in.X, in.Y, w, th, in.Above);
}

void TGerEllRajz::WriteLabels(int32_t band) {
  if (band < 0 || band >= kBeamBandCount) return;
  TTexRecArray& list = labels_[size_t(band)];
  if (list.empty()) return;
  ResolveTextOverlaps(list);
  WriteTexts(list, &Drawn.Labels[size_t(band)]);
  list = TTexRecArray{};
}

void TGerEllRajz::WriteTexts(const TTexRecArray& list, std::vector<TTexRec>* written) {
  const TColor font = Device->Font.Color;
  // On a screen a text wholly outside the window is not handed on.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const bool window = Device->VisibleWorldBox(x1, y1, x2, y2);
  for (const TTexRec& r : list) {
    if (r.Text.empty()) continue;
    if (window && (r.X > x2 || r.X + r.Width < x1 || r.Y < y1 || r.Y - r.Height > y2)) continue;
    Device->Font.Color = r.Color;
    Device->MarkupTextOut(r.Text, r.X, r.Y);
    ++Drawn.TextsWritten;
    if (written) written->push_back(r);
  }
  Device->Font.Color = font;
}

TGerEllRajz::TForceScale TGerEllRajz::ForceScale(int32_t band, int32_t t) const {
  const TBeamChain& c = *Chain;
  const bool design = t == kDiagramDesignShear;
  const bool results = DesignResults && c.DesignDone;
  // The component of the diagrams: the design shear is the shear of the bending plane.
  const int32_t k = design ? (BendingPlaneByte() == 1 ? 2 : 3) : t;
  TForceScale f;
  f.Known = k >= 1 && k <= 6;
  f.DMin = f.Known ? size_t(2 * k - 2) : 0;
  f.DMax = f.DMin + 1;
  TValueRange d{};
  if (f.Known) {
    d.Min = std::min(c.PlainExtremes.Min[f.DMin], c.PlainExtremes.Min[f.DMax]);
    d.Max = std::max(c.PlainExtremes.Max[f.DMin], c.PlainExtremes.Max[f.DMax]);
  }
  // The design moments carry the chain's moment sign (negative: tension at
  // the bottom); turned back by it they share the force diagram's sign, so
  // that an element whose local z points down shows them over its forces.
  const bool turned = c.Request.MomentSign < 0;
  const auto designRange = [&](size_t m) {
    return turned ? TValueRange{-c.ResultMax[m], -c.ResultMin[m]} : TValueRange{c.ResultMin[m], c.ResultMax[m]};
  };
  const TValueRange range = ForceBandRange(f.Known ? t : 0, d, results, designRange(3), designRange(4));
  f.Y = VerticalMapping(Band(band), range.Min, range.Max);
  return f;
}

void TGerEllRajz::ReduceForceEnvelopes(const std::vector<std::pair<int32_t, int32_t>>& bands) {
  envelopes_.clear();
  if (!ReduceBandsTogether || !Chain || Chain->ReducedPoints.Empty() || Chain->Supports.empty()) return;
  const TBeamChain& c = *Chain;
  const size_t n = c.ReducedPoints.Count();
  if (c.ForceEnvelopeReduced.size() != n || c.ForceEnvelopePlain.size() != n) return;
  // The bands drawn over the first one's columns (all of them, as laid out).
  std::vector<TForceScale> shown;
  TBandXMap xm;
  for (const auto& [band, t] : bands) {
    if (!Visible(band) || t == kDiagramDesignShear) continue;
    const TForceScale f = ForceScale(band, t);
    const TBandXMap bx = XMap(band);
    if (!f.Known) continue;
    if (shown.empty()) xm = bx;
    else if (!(bx.Left == xm.Left && bx.X0 == xm.X0 && bx.K == xm.K)) continue;
    shown.push_back(f);
  }
  if (shown.size() < 2) return;  // one band alone reduces its own
  const std::vector<double>& x = c.ReducedPoints.X;
  const TPixelColumnRuns& runs = Columns(xm);
  if (runs.Starts.empty()) return;
  const double sign = Sign();
  const size_t lines = 2 * shown.size(), pieces = PiecesOf(runs, PiecePoints), columns = runs.Columns();
  // Line 2b is band b's minimum curve, 2b + 1 its maximum.
  struct TLine {
    size_t D = 0;
    TBandYMap Y;
  };
  std::array<TLine, 6> line{};
  for (size_t b = 0; b < shown.size() && 2 * b + 1 < line.size(); ++b) {
    line[2 * b] = {shown[b].DMin, shown[b].Y};
    line[2 * b + 1] = {shown[b].DMax, shown[b].Y};
  }
  for (const TForceEnvelopeList* list : {&c.ForceEnvelopePlain, &c.ForceEnvelopeReduced}) {
    std::vector<std::vector<TPoint2D>> parts(lines * pieces);
    const TForceEnvelopeRec* e = list->data();
    solver::ParallelFor(int64_t(pieces), [&](int64_t p) {
      thread_local std::vector<double> buffer;
      const std::array<TLine, 6> l = line;
      const double s = sign;
      ReducePixelColumnLines(
          runs, columns * size_t(p) / pieces, columns * size_t(p + 1) / pieces, lines,
          [&](size_t j, size_t i) { return l[j].Y.Map(s * e[i].v[l[j].D]); },
          [&](size_t j, size_t i, double v) { parts[j * pieces + size_t(p)].push_back({xm.Map(x[i]), v}); }, buffer);
    });
    for (size_t b = 0; b < shown.size(); ++b) {
      TEnvelopePair pair;
      pair.List = e;
      pair.DMin = shown[b].DMin;
      pair.Sign = sign;
      pair.Y = shown[b].Y;
      pair.X = xm;
      for (size_t side = 0; side < 2; ++side) {
        std::vector<std::vector<TPoint2D>> curve(
            std::make_move_iterator(parts.begin() + ptrdiff_t((2 * b + side) * pieces)),
            std::make_move_iterator(parts.begin() + ptrdiff_t((2 * b + side + 1) * pieces)));
        Join(curve, side == 0 ? pair.Curves.Lo : pair.Curves.Hi);
      }
      envelopes_.push_back(std::move(pair));
    }
  }
}

void TGerEllRajz::DrawForceBand(int32_t band, int32_t t) {
  if (!Chain || !Visible(band) || Chain->ReducedPoints.Empty() || Chain->Supports.empty()) return;
  const TBeamChain& c = *Chain;
  const size_t n = c.ReducedPoints.Count();
  if (c.ForceEnvelopeReduced.size() != n || c.ForceEnvelopePlain.size() != n) return;
  Drawn.Bands[size_t(band)] = true;
  Device->Font.Color = Colors[14];
  const TRajzRect& r = Band(band);
  const TBandXMap xm = XMap(band);
  const double sign = Sign();
  const bool design = t == kDiagramDesignShear;
  const bool results = DesignResults && c.DesignDone;
  // The component of the diagrams: the design shear is the shear of the bending plane.
  const int32_t k = design ? (BendingPlaneByte() == 1 ? 2 : 3) : t;
  // 1. The range.
  const TForceScale scale = ForceScale(band, t);
  const bool known = scale.Known;
  const size_t dMin = scale.DMin, dMax = scale.DMax;
  const bool turned = c.Request.MomentSign < 0;
  const TBandYMap ym = scale.Y;

  const auto curveOk = [&](int32_t curve) { return c.ResultCurves[size_t(curve - 1)].size() == n; };
  // The curves' values by value: nothing a reduction writes is read again.
  const auto curveValue = [&](int32_t curve) {
    return [v = c.ResultCurves[size_t(curve - 1)].data(), sign](size_t i) { return sign * double(v[i]); };
  };
  const auto designMoment = [&](int32_t curve) {
    const double s = turned ? -sign : sign;
    return [v = c.ResultCurves[size_t(curve - 1)].data(), s](size_t i) { return s * double(v[i]); };
  };

  // 2. Zero line and left edge.
  if (!design) ZeroLineAndLeftEdge(r, ym, ym.Straddles());
  // 3. The unreduced envelope.
  if (!design && known) {
    TCurvePair plain;
    ReducePair(xm, ym, c.ForceEnvelopePlain.data(), dMin, sign, false, plain);
    SetPen(Colors[5], 1);
    DrawPolyline(plain.Lo);
    SetPen(Colors[6], 1);
    DrawPolyline(plain.Hi);
  }
  // 4. The design moments.
  if (results && t >= 4 && t <= 6) {
    const int32_t w = Device->Pen.Width;
    if (curveOk(4)) {
      SetPen(Colors[17], 2);
      DrawCurve(xm, ym, designMoment(4));
    }
    if (curveOk(5)) {
      SetPen(Colors[18], 2);
      DrawCurve(xm, ym, designMoment(5));
    }
    SetPen(Device->Pen.Color, w);
  }
  // 5. The reduced envelope (the design shear of the run), with the support
  // faces marked down to the zero level.
  const int32_t width = ((t >= 2 && t <= 6 && !DesignResults) || design) ? 2 : 1;
  const double y0 = ym.Map(0);
  if (design) {
    if (curveOk(23) && curveOk(24)) {
      SetPen(Colors[40], width);
      DrawCurve(xm, ym, curveValue(23));
      SetPen(Colors[41], width);
      DrawCurve(xm, ym, curveValue(24));
    }
  } else if (known) {
    TCurvePair reduced;
    ReducePair(xm, ym, c.ForceEnvelopeReduced.data(), dMin, sign, true, reduced);
    SetPen(Colors[7], width);
    DrawPolyline(reduced.Lo);
    DrawFaceMarks(reduced.Faces, false, y0);
    SetPen(Colors[8], width);
    DrawPolyline(reduced.Hi);
    DrawFaceMarks(reduced.Faces, true, y0);
  }
  // 6. The title and the axis name.
  if (!design && known) {
    const double level = (ym.Min >= 0 || ym.Max <= 0) ? r.Y1 + r.Height() / 2 : y0;
    WriteTitle(UnitTitle(DocumentText(1377 + t), ForceKey(t)), r, level);
    if (ym.Straddles()) WriteAxisName(r, y0);
  }
  // 7. The labels: minimum list first, in the band's one list.
  if (LabelOptions[size_t(band)] && (known || design)) {
    const double x15 = std::abs(Device->PixelsToWorldX(kTitleGap)), y15 = std::abs(Device->PixelsToWorldY(kTitleGap));
    const double h = std::abs(Device->TextHeight("M"));
    const char* key = ForceKey(k);
    for (int32_t side = 0; side < 2; ++side) {
      const TLokMinMaxList* labels = nullptr;
      std::function<double(int64_t)> value;
      if (design) {
        const int32_t curve = side == 0 ? 23 : 24;
        if (!curveOk(curve)) continue;
        labels = &c.ResultLabels[size_t(curve - 1)];
        value = [&, curve](int64_t i) { return sign * double(c.ResultCurves[size_t(curve - 1)][size_t(i)]); };
      } else {
        const size_t dk = side == 0 ? dMin : dMax;
        labels = &c.ForceLabels[dk];
        value = [&, dk](int64_t i) { return sign * c.ForceEnvelopeReduced[size_t(i)].v[dk]; };
      }
      for (const TLokMinMaxRec& l : *labels) {
        const std::string& text = FormattedCached(key, l.Value, false);
        if (IsZeroText(text, key)) continue;
        const double v = sign * l.Value;
        const TLabelNeighbours nb = LabelNeighbours(value, int64_t(n), l.Point, v);
        const TLabelSpot spot = PlaceLabel(l.Kind, xm.Map(l.X), ym.Map(v), v, nb, MarkupWidth(text), x15, y15, h, sign < 1);
        AddLabel(text, spot, ym.Map(v), y15, h, band);
      }
    }
    if (!collectLabels_) WriteLabels(band);
  }
  SetPen(Device->Pen.Color, 1);
}

namespace {

// How a result curve is drawn in its band.
enum class TCurveSign : uint8_t { AsIs, Negative, Positive };  // v, -|v|, |v|
struct TResultCurveDraw {
  int32_t t;
  int32_t slot;
  int32_t width;
  TCurveSign sign;
};

// The curves of each result kind in drawing order.
const std::vector<TResultCurveDraw>& ResultCurvesOfKind(int32_t kind) {
  static const std::vector<TResultCurveDraw> kinds[4] = {
      // The component values thin first, then the governing ones thick over them.
      {{10, 23, 1, TCurveSign::Negative},
       {11, 25, 1, TCurveSign::Positive},
       {12, 24, 1, TCurveSign::Negative},
       {13, 26, 1, TCurveSign::Positive},
       {19, 27, 1, TCurveSign::AsIs},
       {20, 29, 1, TCurveSign::AsIs},
       {21, 28, 1, TCurveSign::AsIs},
       {22, 30, 1, TCurveSign::AsIs},
       {6, 19, 2, TCurveSign::Negative},
       {7, 20, 2, TCurveSign::Positive},
       {8, 21, 2, TCurveSign::Negative},
       {9, 22, 2, TCurveSign::Positive}},
      {{14, 31, 1, TCurveSign::AsIs},
       {15, 32, 1, TCurveSign::AsIs},
       {16, 33, 1, TCurveSign::AsIs},
       {17, 34, 1, TCurveSign::AsIs},
       {18, 35, 2, TCurveSign::AsIs},
       {3, 2, 1, TCurveSign::AsIs}},
      {{26, 7, 2, TCurveSign::AsIs}},
      {{25, 42, 1, TCurveSign::AsIs}},
  };
  static const std::vector<TResultCurveDraw> none;
  return kind >= 0 && kind < 4 ? kinds[kind] : none;
}

double Signed(TCurveSign s, double v) {
  switch (s) {
    case TCurveSign::Negative: return -std::abs(v);
    case TCurveSign::Positive: return std::abs(v);
    default: return v;
  }
}

// The label lists of each result kind: curve, font slot (0: the current
// font colour) and whether its labels are written.
struct TResultLabelList {
  int32_t t;
  int32_t fontSlot;
  bool written;
};
const std::vector<TResultLabelList>& ResultLabelsOfKind(int32_t kind) {
  static const std::vector<TResultLabelList> kinds[4] = {
      {{6, 19, true}, {7, 20, true}, {8, 21, true}, {9, 22, true}},
      // The spacings of every curve are drawn, only the governing ones labelled.
      {{3, 0, false}, {14, 0, false}, {15, 0, false}, {16, 0, false}, {17, 0, false}, {18, 0, true}},
      {{26, 0, true}},
      {{25, 0, true}},
  };
  static const std::vector<TResultLabelList> none;
  return kind >= 0 && kind < 4 ? kinds[kind] : none;
}

const char* ResultKey(int32_t kind) {
  switch (kind) {
    case 1: return "XSECTIONSIZE";
    case 2: return "MOMENT";
    default: return "AREA";
  }
}

}  // namespace

void TGerEllRajz::DrawResultBand(int32_t band, int32_t kind) {
  if (!Chain || !Visible(band) || Chain->ReducedPoints.Empty()) return;
  const TBeamChain& c = *Chain;
  const size_t n = c.ReducedPoints.Count();
  Drawn.Bands[size_t(band)] = true;
  const TRajzRect& r = Band(band);
  const TBandXMap xm = XMap(band);
  const double H = r.Height();

  // 1. and 2. The range and the scale.
  TResultExtremes e{};
  for (int32_t t = 1; t <= kResultCurves; ++t) e[size_t(t)] = {c.ResultMin[size_t(t - 1)], c.ResultMax[size_t(t - 1)]};
  const TValueRange range = ResultBandRange(kind, e);
  const TBandYMap ym = VerticalMapping(r, range.Min, range.Max);
  const bool zero = ym.Min <= 0 && 0 <= ym.Max;
  const double y0 = ym.Map(0);

  // 3. Zero line and left edge.
  ZeroLineAndLeftEdge(r, ym, zero);
  // 4. The curves.
  const auto curveOk = [&](int32_t t) { return t >= 1 && t <= kResultCurves && c.ResultCurves[size_t(t - 1)].size() == n; };
  // All curves of the band reduced at once, then drawn in their order.
  std::vector<const TResultCurveDraw*> shown;
  for (const TResultCurveDraw& d : ResultCurvesOfKind(kind))
    if (curveOk(d.t)) shown.push_back(&d);
  std::vector<std::vector<TPoint2D>> curves;
  ReduceCurves(
      xm, ym, shown.size(),
      [&](size_t k) {
        return [v = c.ResultCurves[size_t(shown[k]->t - 1)].data(), sign = shown[k]->sign](size_t i) {
          return Signed(sign, double(v[i]));
        };
      },
      curves);
  for (size_t k = 0; k < shown.size(); ++k) {
    SetPen(Colors[size_t(shown[k]->slot)], shown[k]->width);
    DrawPolyline(curves[k]);
  }
  SetPen(Device->Pen.Color, 1);
  // 5. and 6. Titles and the axis name.
  const bool hungarian = DesignCode == 0;
  const double middle = (ym.Min >= 0 || ym.Max <= 0) ? r.Y1 + H / 2 : y0;
  switch (kind) {
    case 0:
      WriteTitle(UnitTitle(DocumentText(hungarian ? 1333 : 1286), "AREA"), r, r.Y1 - ym.Min * ym.S / 2);
      WriteTitle(UnitTitle(DocumentText(hungarian ? 1332 : 1285), "AREA"), r, r.Y1 + (ym.Max / 2 - ym.Min) * ym.S);
      break;
    case 1:
      WriteTitle(UnitTitle(DocumentText(hungarian ? 1324 : 1277), "XSECTIONSIZE"), r, middle);
      break;
    case 2:
      WriteTitle(UnitTitle(DocumentText(1381), "MOMENT"), r, middle);
      break;
    case 3:
      WriteTitle(UnitTitle(DesignCode == 1 ? "A_a_l" : "A_s_c_s", "AREA"), r, middle);
      break;
    default:
      break;
  }
  if (zero) WriteAxisName(r, y0);
  // 7. The labels.
  if (LabelOptions[size_t(band)]) {
    const TColor font = Device->Font.Color;
    const double x15 = std::abs(Device->PixelsToWorldX(kTitleGap)), y15 = std::abs(Device->PixelsToWorldY(kTitleGap));
    const double h = std::abs(Device->TextHeight("M"));
    const bool magnitude = kind == 0 || kind == 1;
    const std::vector<TResultCurveDraw>& drawn = ResultCurvesOfKind(kind);
    for (const TResultLabelList& list : ResultLabelsOfKind(kind)) {
      if (list.fontSlot > 0) Device->Font.Color = Colors[size_t(list.fontSlot)];
      if (!list.written || !curveOk(list.t)) continue;
      TCurveSign sg = TCurveSign::AsIs;
      for (const TResultCurveDraw& d : drawn)
        if (d.t == list.t) sg = d.sign;
      const std::vector<float>& curve = c.ResultCurves[size_t(list.t - 1)];
      const auto value = [&](int64_t i) { return Signed(sg, double(curve[size_t(i)])); };
      for (const TLokMinMaxRec& l : c.ResultLabels[size_t(list.t - 1)]) {
        const std::string& text = FormattedCached(ResultKey(kind), magnitude ? std::abs(l.Value) : l.Value, false);
        if (IsZeroText(text, ResultKey(kind))) continue;
        const double v = Signed(sg, l.Value);
        const TLabelNeighbours nb = LabelNeighbours(value, int64_t(n), l.Point, v);
        const TLabelSpot spot =
            PlaceLabel(l.Kind, xm.Map(l.X), ym.Map(v), v, nb, MarkupWidth(text), x15, y15, h, false);
        AddLabel(text, spot, ym.Map(v), y15, h, band);
      }
    }
    if (!collectLabels_) WriteLabels(band);
    Device->Font.Color = font;
  }
  SetPen(Device->Pen.Color, 1);
}

void TGerEllRajz::DrawSupportBand(int32_t band, bool bracket, bool writeTexts) {
  if (!Chain || !Visible(band) || Chain->Supports.empty()) return;
  const TBeamChain& c = *Chain;
  if (bracket) {
    Device->BeginPaint();
    widths_.clear();
    heights_.clear();
    formatted_.clear();
  }
  Drawn.Bands[size_t(band)] = true;
  TPaintDevice& d = *Device;
  d.Font.Color = Colors[14];
  const TRajzRect& r = Band(band);
  const TBandXMap xm = XMap(band);
  const double x10 = std::abs(d.PixelsToWorldX(10)), y10 = std::abs(d.PixelsToWorldY(10));
  const double y15 = std::abs(d.PixelsToWorldY(kTitleGap));
  const double h = std::abs(d.TextHeight("M"));
  const TGerTamaszRec& first = c.Supports.front();
  const TGerTamaszRec& last = c.Supports.back();
  const TSupportBandGeometry g = SupportBandGeometry(r, SectionHeight(), SupportX(c, first) - first.ActualLeft,
                                                     SupportX(c, last) + last.ActualRight);
  const double xs = xm.Map(g.XS), xe = xm.Map(g.XE), y1 = r.Y1;

  // 3. The beam: filled, then its top, left and right edges.
  d.Brush.Color = Colors[12];
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Changed();
  SetPen(Colors[12], d.Pen.Width);
  const TPoint2D beam[5] = {{xs, g.YTop}, {xe, g.YTop}, {xe, g.YBot}, {xs, g.YBot}, {xs, g.YTop}};
  d.Polygon(5, beam);
  SetPen(Colors[11], d.Pen.Width);
  d.Line(xs, g.YTop, xe, g.YTop);
  d.Line(xs, g.YTop, xs, g.YBot);
  d.Line(xe, g.YTop, xe, g.YBot);
  // 4. and 5. The supports, spans, dimensions and the beam axis.
  SetPen(Colors[10], d.Pen.Width);
  const int32_t w0 = d.Pen.Width;
  TTexRecArray texts;
  const auto dimensionText = [&](double value, double xa, double xb) {
    const std::string& plain = FormattedCached("BEAMLENGTH", value, false);
    const std::string& text = FormattedCached("BEAMLENGTH", value, true);
    const double w = MarkupWidth(plain);
    AddText(text, true, texts, (xa + xb - w) / 2, g.YDim + 0.75 * y15 + h);
  };
  const auto ticks = [&](double x) {
    d.Line(x, g.YDim - y10 / 2, x, g.YDim + y10 / 2);
    d.Line(x - 0.375 * x10, g.YDim - 0.375 * y10, x + 0.375 * x10, g.YDim + 0.375 * y10);
  };
  const size_t ns = c.Supports.size();
  // On a screen the symbols of supports wholly outside the window are left
  // out (a long chain zoomed into); spans and texts are kept, the texts give
  // way to each other as on the whole chain.
  double vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  const bool window = d.VisibleWorldBox(vx1, vy1, vx2, vy2);
  double prevX = 0, prevAR = 0, prevXR = 0, prevXA = 0;
  // Supports closer than a pixel (a long chain at full view) hand the device
  // the same figures as the support before them, each of them at the same
  // pixels in the same pen: drawn once, the picture is the same.
  TSupportFigureKey prevKey{};
  bool prevKeyValid = false;
  for (size_t i = 0; i < ns; ++i) {
    const TGerTamaszRec& s = c.Supports[i];
    const double X = SupportX(c, s), aL = s.ActualLeft, aR = s.ActualRight;
    const double xA = xm.Map(X), xL = xm.Map(X - aL), xR = xm.Map(X + aR);
    const bool near = !window || (std::max(xL, xR) + x10 >= vx1 && std::min(xL, xR) - x10 <= vx2);
    const bool shown = !(i == 0 && c.StartSupportAdded) && !(i == ns - 1 && c.EndSupportAdded);
    const bool symbol = shown && near;
    const bool selected = SupportSelected && i < SupportSelected->size() && (*SupportSelected)[i];
    if (MergeCoincidentSupports && window) {
      const double t = 0.375 * x10;
      const double lo = std::min({xL, xR, xA, prevXR, prevXA}) - x10, hi = std::max({xL, xR, xA, prevXR, prevXA}) + x10;
      const double ylo = std::min({g.YBot, y1, g.YMid - y10, g.YDim - y10 / 2}),
                   yhi = std::max({g.YBot, y1, g.YMid, g.YDim + y10 / 2});
      // Only figures the device does not clip: a clipped end would depend on
      // the exact coordinates, not on their pixels.
      const bool inside = d.OutCode(lo, ylo) == 0 && d.OutCode(hi, yhi) == 0;
      TSupportFigureKey key{};
      key.X = {d.MapX(xL),     d.MapX(xR),     d.MapX(xA),         d.MapX(xL - t),      d.MapX(xL + t),
               d.MapX(xR - t), d.MapX(xR + t), d.MapX(xA - x10),   d.MapX(xA + x10),    d.MapX(prevXR),
               d.MapX(prevXA)};
      // Flags: what is drawn, and the lines' own direction (a wide line is
      // stroked across its direction).
      key.Flags = uint32_t(symbol) | uint32_t(near) << 1 | uint32_t(i > 0) << 2 | uint32_t(selected) << 3 |
                  uint32_t(xL == xR) << 4 | uint32_t(prevXR == xL) << 5 | uint32_t(prevXA == xA) << 6;
      const bool same = inside && prevKeyValid && key == prevKey;
      prevKey = key;
      prevKeyValid = inside;
      if (same) {
        ++Drawn.SupportsMerged;
        // The texts are kept: they give way to each other as before.
        if (i > 0) dimensionText(X - aL - (prevX + prevAR), prevXR, xL);
        if (shown && aL + aR > 0) dimensionText(aL + aR, xL, xR);
        prevX = X;
        prevAR = aR;
        prevXR = xR;
        prevXA = xA;
        continue;
      }
    }
    const TColor supportColor = selected ? DrawColor(kSchemeSelection) : Colors[10];
    const int32_t supportWidth = selected ? 2 : w0;
    const auto supportPen = [&] {
      d.Pen.Style = TPenStyle::psSolid;
      SetPen(supportColor, supportWidth);
    };
    // 5.1 The faces over a white underlay.
    if (symbol) {
      SetPen(DrawColor(kSchemeBackground), 3);
      d.Line(xL, g.YBot, xL, y1);
      d.Line(xR, g.YBot, xR, y1);
      supportPen();
      d.Line(xL, g.YBot, xL, y1);
      d.Line(xR, g.YBot, xR, y1);
    }
    // 5.2 The beam's bottom edge over the span before.
    if (i > 0) {
      SetPen(Colors[11], w0);
      d.Line(prevXR, g.YBot, xL, g.YBot);
      supportPen();
    }
    // 5.3 The support's axis.
    if (symbol) {
      SetPen(DrawColor(kSchemeBackground), 3);
      d.Line(xA, y1, xA, g.YBot);
      SetPen(Colors[12], 3);
      d.Line(xA, g.YBot, xA, g.YMid);
      supportPen();
      d.Pen.Style = TPenStyle::psDot;
      d.Pen.Changed();
      d.Line(xA, y1, xA, g.YMid);
    }
    d.Pen.Style = TPenStyle::psSolid;
    SetPen(Colors[13], w0);
    // 5.4 The clear span.
    if (i > 0) {
      d.Line(prevXR, g.YDim, xL, g.YDim);
      dimensionText(X - aL - (prevX + prevAR), prevXR, xL);
    }
    // 5.5 The support width.
    if (shown && aL + aR > 0) dimensionText(aL + aR, xL, xR);
    // 5.6 and 5.7 The dimension line over the support and its ticks.
    if (symbol) {
      d.Line(xL, g.YDim, xR, g.YDim);
      ticks(xR);
    }
    if (near) ticks(xL);
    // 5.8 The beam axis over the span before.
    SetPen(Colors[9], 2);
    if (i > 0) d.Line(prevXA, g.YMid, xA, g.YMid);
    // 5.9 The support triangle.
    SetPen(selected ? DrawColor(kSchemeSelection) : Colors[9], d.Pen.Width);
    if (symbol) {
      const TPoint2D tri[4] = {{xA, g.YMid}, {xA + x10, g.YMid - y10}, {xA - x10, g.YMid - y10}, {xA, g.YMid}};
      d.Polyline(4, tri);
    }
    prevX = X;
    prevAR = aR;
    prevXR = xR;
    prevXA = xA;
  }
  // 6. The texts.
  SetPen(d.Pen.Color, w0);
  ResolveTextOverlaps(texts);
  if (writeTexts) WriteTexts(texts);
  if (bracket) Device->EndPaint();
}

void TGerEllRajz::RecordSupports() {
  ++SupportRecordsSerial;
  SupportRefPoints.clear();
  SupportRects.clear();
  if (!Chain || Chain->Supports.empty()) return;
  const TBeamChain& c = *Chain;
  // The last rectangle: band 6, or the highest shown band's when it is hidden.
  const TRajzRect& r = BandRects[0].back();
  const TBandXMap xm = HorizontalMapping(r, c.RawPoints.X.empty() ? 0 : c.RawPoints.X.front(),
                                         c.RawPoints.X.empty() ? 0 : c.RawPoints.X.back(),
                                         SupportX(c, c.Supports.front()), SupportX(c, c.Supports.back()));
  const TGerTamaszRec& first = c.Supports.front();
  const TGerTamaszRec& last = c.Supports.back();
  const TSupportBandGeometry g = SupportBandGeometry(r, SectionHeight(), SupportX(c, first) - first.ActualLeft,
                                                     SupportX(c, last) + last.ActualRight);
  for (const TGerTamaszRec& s : c.Supports) {
    const double X = SupportX(c, s);
    SupportRefPoints.push_back({xm.Map(X), g.YMid, 0});
    // The rectangle spans the support's faces as the support band draws them.
    SupportRects.push_back({xm.Map(X - s.ActualLeft), r.Y1, xm.Map(X + s.ActualRight), g.YMid});
  }
}
