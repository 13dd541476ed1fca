/*
 * Draws a set of functions into one viewport: background and edges, grid and texts, the curves,
 * then the value labels. Draw runs the steps in a fixed order, because the layout needs the value
 * range and the viewport's world size, and everything after it places its output with the margins
 * and scales the layout leaves in the members. Labels pass through three steps of their own: they
 * are collected from the vertex codes of the points, arranged against each other, and only then
 * written. The position marker is drawn apart from this, over the finished picture, and removed by
 * drawing it a second time.
 */
#include "diagrams/FunctionDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "diagrams/MarkerPaint.h"
#include "diagrams/PlotColumns.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"

namespace {

std::vector<std::string> FnSplitLines(const std::string& text) {
  // Starting with one line means that an empty text still counts as one line, and "a||b" gives
  // three with an empty one between.
  std::vector<std::string> lines(1);
  for (char c : text)
    if (c == '|')
      lines.emplace_back();
    else
      lines.back() += c;
  return lines;
}

std::string FnTrimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

// |v| / step cut towards zero, a quotient just below a whole number taken as it.
double FnWholeSteps(double q) {
  // The tolerance absorbs rounding in the division: 2.999999999999 counts as 3 steps, while 0.4
  // stays 0.
  double k = std::trunc(q);
  if (k + 1 - q < 1e-10) k += 1;
  return k;
}

}  // namespace

TFunctionDrawing::TFunctionDrawing(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {}

TColor TFunctionDrawing::ColorOf(int32_t i) {
  // Numbers outside 1 to 112 fall back to the zero line's colour.
  return DrawColor(i >= 1 && i <= 112 ? i : kFnColorZeroLine);
}

void TFunctionDrawing::SetPenColor(TColor c) {
  Device->Pen.Color = c;
  Device->Pen.Changed();
}

void TFunctionDrawing::TakeRangeFromData(bool byX, bool byY) {
  if (!Functions) return;
  if (byX) {
    MinPosition = Functions->MinX();
    MaxPosition = Functions->MaxX();
  }
  if (byY) {
    MinValue = Functions->MinY();
    MaxValue = Functions->MaxY();
  }
}

// With byY the value range is made symmetric about zero, so data from -3 to 5 give -5 to 5.
// Without functions the range already set is the one made symmetric.
void TFunctionDrawing::FitRange(bool byX, bool byY) {
  TakeRangeFromData(byX, byY);
  if (byY) {
    MaxValue = std::max(std::fabs(MinValue), std::fabs(MaxValue));
    MinValue = -MaxValue;
  }
}

void TFunctionDrawing::SetMaxValue(float y) {
  MaxValue = y;
  // The scale follows at once from the plot height of the last layout, so a changed range takes
  // effect before the next Draw. An empty range gets scale 1 instead of a division by zero.
  ScaleY = MaxValue == MinValue ? 1.0f : float(PlotHeight / (double(MaxValue) - MinValue));
}

void TFunctionDrawing::SetMinValue(float y) {
  MinValue = y;
  ScaleY = MaxValue == MinValue ? 1.0f : float(PlotHeight / (double(MaxValue) - MinValue));
}

void TFunctionDrawing::DrawLine(TPaintDevice* device, double x1, double y1, double x2, double y2) {
  device->Line(MapX(x1), MapY(y1), MapX(x2), MapY(y2));
}

double TFunctionDrawing::PixelToPosition(int32_t pixelX) {
  if (!Device) return 0;
  Device->SelectViewport(Viewport);
  // The pixel is taken relative to the viewport's left edge before it is mapped back. The clamp
  // keeps a pixel in the margins on the nearest end of the range, and it needs MinPosition not to
  // exceed MaxPosition.
  const double p = UnmapX(Device->UnmapX(pixelX - Device->Vp.Left));
  return std::clamp(p, double(MinPosition), double(MaxPosition));
}

// Pass eraseOld only while the previous marker is still on the screen: after a fresh Draw the
// inverting pen would add a stray line instead of removing one. The old line is placed again from
// PrevPosition with the present range and layout, so these must not change between drawing a
// marker and erasing it.
void TFunctionDrawing::DrawPositionMarker(TPaintDevice* device, bool eraseOld) {
  const TMarkerPaint marker(*this, *device, Viewport, ColorOf(MarkerColor));
  MarkerX = device->MapX(MapX(Position));
  MarkerMidY = device->MapY((PlotBottom + PlotTop) / 2);
  MarkerTop = device->MapY(PlotTop);
  MarkerBottom = device->MapY(PlotBottom);
  // Drawn again in the inverting pen, the old marker goes.
  if (eraseOld) DrawLine(device, PrevPosition, MaxValue, PrevPosition, MinValue);
  DrawLine(device, Position, MaxValue, Position, MinValue);
  PrevPosition = Position;
}

void TFunctionDrawing::Draw() {
  TPaintDevice& d = *Device;
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = ColorOf(kFnColorBackground);
  d.Brush.Changed();
  d.SelectViewport(Viewport);
  d.ClearColor = ColorOf(kFnColorBackground);
  d.ClearViewport();
  TViewportRec vp{};
  d.GetViewport(Viewport, vp);
  // Right and Bottom belong to the viewport, hence the added 1.
  ViewWidthPixels = vp.Right - vp.Left + 1;
  ViewHeightPixels = vp.Bottom - vp.Top + 1;
  WorldWidth = vp.XMax - vp.XMin;
  WorldHeight = vp.YMax - vp.YMin;
  SetPenColor(ColorOf(kFnColorFrame));
  d.RectEdges(uint8_t(Parts & 15), 0, 0, WorldWidth, WorldHeight);
  // Background and edges are painted before this test, so a drawing without functions still shows
  // an empty framed field.
  if (!Functions) return;
  EnsureValueRange();
  ComputeLayout();
  DrawFrame();
  DrawCurves();
  CollectLabels();
  ArrangeLabels();
  DrawLabels();
}

void TFunctionDrawing::EnsureValueRange() {
  // Functions that are zero throughout would leave no range. Using -1 to 1 keeps the scale
  // meaningful and the grid step in DrawFrame above zero, which matters because that step is a
  // divisor there.
  if (MaxValue == 0 && MinValue == 0) {
    MaxValue = 1;
    MinValue = -1;
  }
}

void TFunctionDrawing::ComputeLayout() {
  TPaintDevice& d = *Device;
  const std::string title = Functions->Title.empty() ? Functions->GetCurrentName() : Functions->Title;
  const size_t titleLines = FnSplitLines(title).size();
  const size_t footerLines = Functions->Footer.empty() ? 0 : FnSplitLines(Functions->Footer).size();
  const double line = d.TextHeight("l");
  // The side margins are as wide as the axis texts plus one "n" of space. Top and bottom margins
  // count text lines: a title of one line leaves 2.5 lines above the plot, and no footer leaves
  // 1.2 lines below it.
  PlotLeft = d.TextWidth(FnTrimmed(Functions->ValueBottomText.Get()) + "n");
  PlotRight = WorldWidth - d.TextWidth(FnTrimmed(Functions->XEndText.Get()) + "n");
  PlotTop = WorldHeight - line * (double(titleLines) + 1.5);
  PlotBottom = line * (double(footerLines) + 1.2);
  PlotWidth = PlotRight - PlotLeft;
  PlotHeight = PlotTop - PlotBottom;
  ScaleX = MaxPosition == MinPosition ? 1.0f : float(PlotWidth / (double(MaxPosition) - MinPosition));
  ScaleY = MaxValue == MinValue ? 1.0f : float(PlotHeight / (double(MaxValue) - MinValue));
  // Kept for the labels, which AddLabel and ArrangeLabels place relative to the zero line.
  ZeroY = MapY(0);
}

void TFunctionDrawing::WriteTextLines(const std::string& text, double y) {
  TPaintDevice& d = *Device;
  // Each line is centred on the plot, not on the viewport. World y grows upwards, so y falls by
  // the height of the line just written.
  for (const std::string& line : FnSplitLines(text)) {
    d.MarkupTextOut(line, (PlotLeft + PlotRight - d.MarkupTextWidth(line)) / 2, y);
    y -= d.TextHeight(line);
  }
}

void TFunctionDrawing::DrawFrame() {
  TPaintDevice& d = *Device;
  d.SelectViewport(Viewport);
  const double lo = MinValue, hi = MaxValue;
  const bool crosses = lo * hi <= 0;
  double step, start;
  // Without zero in the range, eight equal steps run from the lowest to the highest value.
  if (!crosses) {
    start = lo;
    step = (hi - lo) / 8;
  } else if (std::fabs(hi) >= std::fabs(lo)) {
    step = std::fabs(hi) / 4;
    // Starting a whole number of steps below zero puts a grid line on zero itself. For -5 to 10
    // the step is 2.5 and the start is -5; for -1 to 10 not even one step fits below zero, so the
    // start is 0.
    start = -FnWholeSteps(std::fabs(lo) / step) * step;
  } else {
    step = std::fabs(lo) / 4;
    // The step is a quarter of |lo|, so the fifth line falls on zero: -8 to 3 gives -8, -6, -4,
    // -2, 0 and on to 8.
    start = lo;
  }
  d.Pen.Style = TPenStyle::psSolid;
  SetPenColor(ColorOf(kFnColorGrid));
  // The lines may reach past the plot (0 ... 20 for -1 ... 10): they are not clipped to it.
  const int lines = lo * hi == 0 ? 5 : 9;
  for (int i = 0; i < lines; ++i) {
    const double v = start + i * step;
    DrawLine(Device, MinPosition, v, MaxPosition, v);
  }
  DrawLine(Device, MaxPosition, lo, MaxPosition, hi);
  if (crosses) {
    SetPenColor(ColorOf(kFnColorZeroLine));
    DrawLine(Device, MinPosition, 0, MaxPosition, 0);
  }
  DrawLine(Device, MinPosition, lo, MinPosition, hi);

  d.SetTextAlign(0, 0);
  d.Font.Color = ColorOf(kFnColorTitle);
  const std::string title = Functions->Title.empty() ? Functions->GetCurrentName() : Functions->Title;
  WriteTextLines(title, WorldHeight - 4);
  if (!Functions->Footer.empty()) {
    double total = 0;
    for (const std::string& line : FnSplitLines(Functions->Footer)) total += d.TextHeight(line);
    WriteTextLines(Functions->Footer, PlotBottom - total);
  }

  // The texts sit by the zero line, or by the lowest value when zero is outside the range, raised
  // by a fifth of the text height.
  const double yx = (crosses ? MapY(0) : MapY(lo)) + d.TextHeight("fg") / 5;
  const auto axisText = [&](const std::string& text, int32_t color, int32_t h, int32_t v, double x, double y) {
    if (text.empty()) return;
    d.Font.Color = ColorOf(color);
    d.SetTextAlign(h, v);
    d.TextOutAt(text, x, y);
  };
  axisText(Functions->XEndText.Get(), Functions->XEndTextColor, 0, 6, PlotRight + 10, yx);
  axisText(Functions->ValueTopText.Get(), Functions->ValueTopTextColor, 2, 8, PlotLeft - 1, PlotTop + 1);
  axisText(Functions->ValueBottomText.Get(), Functions->ValueBottomTextColor, 2, 6, PlotLeft - 1, yx);
}

void TFunctionDrawing::DrawCurves() {
  TPaintDevice& d = *Device;
  // The new style is announced by the Pen.Changed call in SetPenColor. Going back to solid needs
  // its own call below, as no colour may be set before the next line is drawn.
  d.Pen.Style = TPenStyle::psDot;
  for (float v : Functions->ReferenceLines)
    if (MinValue < v && v < MaxValue) {
      SetPenColor(ColorOf(kFnColorReference));
      DrawLine(Device, MinPosition, v, MaxPosition, v);
    }
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Changed();
  if (ShowConnections && !Functions->Connections.empty()) {
    SetPenColor(ColorOf(kFnColorConnection));
    std::vector<TFunctionPoint> a, b;
    // Point j of one function is joined to point j of the other, and the point count of function 1
    // limits every connection.
    const int32_t n = Functions->GetPointCount(1);
    for (auto [fa, fb] : Functions->Connections) {
      if (!Functions->GetVisible(fa) || !Functions->GetVisible(fb)) continue;
      Functions->GetPoints(fa, a);
      Functions->GetPoints(fb, b);
      // Pairs beyond the shorter of the two functions have no points to join.
      const size_t m = std::min({size_t(n), a.size(), b.size()});
      for (size_t j = 0; j < m; ++j) DrawLine(Device, a[j].X, a[j].Y, b[j].X, b[j].Y);
    }
  }
  for (int32_t f = 1; f <= Functions->FunctionCount(); ++f)
    if (Functions->GetVisible(f) && Functions->GetPointCount(f) >= 2) DrawCurve(f);
}

void TFunctionDrawing::DrawCurve(int32_t func) {
  TPaintDevice& d = *Device;
  Functions->GetPoints(func, points_);
  const size_t n = points_.size();
  const TColor color = ColorOf(Functions->GetLineColor(func));
  SetPenColor(color);
  const auto drop = [&](const TFunctionPoint& p) {
    SetPenColor(ColorOf(kFnColorFrame));
    DrawLine(Device, p.X, p.Y, p.X, 0);
    SetPenColor(color);
  };
  // Up to two points per pixel column every segment is drawn singly, so a view 800 pixels wide
  // takes this path up to 1600 points. The loop starts at the second point, so a mark on the first
  // one draws no drop line; the reduced path below does the same.
  if (n <= size_t(2 * std::max(ViewWidthPixels, 1))) {
    for (size_t j = 1; j < n; ++j) {
      DrawLine(Device, points_[j - 1].X, points_[j - 1].Y, points_[j].X, points_[j].Y);
      if (points_[j].Mark == 1) drop(points_[j]);
    }
    return;
  }
  // More points than pixel columns: the kept points of each column make the same line.
  world_.resize(n);
  for (size_t j = 0; j < n; ++j) world_[j] = {MapX(points_[j].X), MapY(points_[j].Y)};
  // Columns are computed from the mapped world points, so world_ must be filled for all n points
  // first. The points kept are a subset for the line only; drop lines are still taken from the
  // full list.
  ReduceToPixelColumns(world_.data(), n, [&](size_t j) { return d.MapX(world_[j].x); }, kept_);
  d.Polyline(int32_t(kept_.size()), kept_.data());
  // Drop lines that share a pixel column all end on the zero line: the one
  // reaching farthest above it and the one farthest below it cover the rest.
  drops_.clear();
  for (size_t j = 1; j < n; ++j)
    if (points_[j].Mark == 1) drops_.push_back({d.MapX(world_[j].x), points_[j].Y >= 0 ? 1 : 0, uint32_t(j)});
  // Sorting by column and then by side puts the drop lines that cover each other next to one
  // another, so one pass can treat each group. Marked points at 3, 8 and -2 in one column leave
  // two lines, to 8 and to -2.
  std::sort(drops_.begin(), drops_.end(), [](const TDrop& a, const TDrop& b) {
    return a.Column != b.Column ? a.Column < b.Column : a.Side < b.Side;
  });
  // The curve is drawn already, so the drop lines all go in the frame's pen.
  if (drops_.empty()) return;
  SetPenColor(ColorOf(kFnColorFrame));
  for (size_t k = 0; k < drops_.size();) {
    size_t e = k, far = k;
    for (; e < drops_.size() && drops_[e].Column == drops_[k].Column && drops_[e].Side == drops_[k].Side; ++e)
      if (std::fabs(points_[drops_[e].Point].Y) > std::fabs(points_[drops_[far].Point].Y)) far = e;
    const TFunctionPoint& p = points_[drops_[far].Point];
    DrawLine(Device, p.X, p.Y, p.X, 0);
    k = e;
  }
  SetPenColor(color);
}

// Kind 0 places the box above the value, any other kind below it. The box is in world units and is
// what Labels.Arrange later works on.
void TFunctionDrawing::AddLabel(TLabelRec& rec, int32_t kind, double x, double value) {
  // The length is capped at the size of the array, so a larger len cannot lead to reading past it.
  const std::string_view text(rec.Text.text, std::min<size_t>(rec.Text.len, sizeof rec.Text.text));
  // Many labels of a long curve show the same text: each is measured once a draw.
  auto it = textSizes_.find(text);
  if (it == textSizes_.end()) {
    const std::string t(text);
    it = textSizes_.emplace(t, std::pair{Device->TextWidth(t), Device->TextHeight(t)}).first;
  }
  const double w = it->second.first, h = it->second.second, m = PlotWidth / 100;
  const double y = MapY(value);
  // A "0" almost on the zero line, within a tenth of the text height, would only cover that line
  // and is dropped.
  if (std::fabs(y - ZeroY) < h / 10 && text == "0") return;
  double left = MapX(x) - w / 2;
  if (left < PlotLeft + m) left = PlotLeft + m;
  double right = left + w;
  // This test comes after the left one, so a text wider than the plot keeps to the right margin.
  // With the plot from 100 to 1100 the margin m is 10; a text 60 wide centred on 1090 would end at
  // 1120, so its left edge moves to 1030.
  if (right > PlotRight - m) {
    left = PlotRight - m - w;
    right = WorldWidth;  // the box reaches the viewport's right edge
  }
  double top, bottom;
  if (kind == 0) {
    bottom = y;
    top = y + h;
    // True when the value lies below zero by less than the text height, so that the box would
    // straddle the zero line. With h = 20, the zero line at 300 and y = 290 the box 290 to 310
    // becomes 300 to 320. The branch for kinds below the value mirrors this.
    if (top > ZeroY && top - ZeroY < h) {  // stands on the zero line
      bottom = ZeroY;
      top = ZeroY + h;
    }
  } else {
    top = y;
    bottom = y - h;
    if (top > ZeroY && top - ZeroY < h) {  // hangs from the zero line
      top = ZeroY;
      bottom = ZeroY - h;
    }
  }
  rec.Left = float(left);
  rec.Right = float(right);
  rec.Top = float(top);
  rec.Bottom = float(bottom);
  Labels.Add(rec);
}

void TFunctionDrawing::CollectLabels() {
  Labels.Clear();
  // Sizes are kept for one draw only, since they hold just for the font they were measured with.
  textSizes_.clear();
  runState_ = 0;
  runQ_ = runMax_ = runMin_ = 0;
  runMoved_ = false;
  for (int32_t f = 1; f <= Functions->FunctionCount(); ++f) {
    const TFunctionRec fr = Functions->GetFunction(f);
    if (!fr.Visible || !fr.ShowLabels || Functions->GetPointCount(f) < 1) continue;
    TLabelRec rec{};
    rec.Color = fr.LabelColor;
    rec.Flag = 0;
    const TMertekObj* unit = fr.Unit;
    const auto label = [&](int32_t kind, double x, double value) {
      rec.Text.Set(FunctionValueText(unit, value));
      AddLabel(rec, kind, x, value);
    };
    Functions->GetPoints(f, points_);
    // A function of one constant value gets a single label at the middle of its x range. Functions
    // without points were skipped above, so front and back exist.
    if (IsConstantRun(points_)) {
      label(0, (double(points_.front().X) + points_.back().X) / 2, points_.front().Y);
      continue;
    }
    for (const TFunctionPoint& p : points_) {
      const double x = p.X, y = p.Y;
      switch (p.Code) {
        case kVertexPeak:
        case kVertexSpikeUp:
          runState_ = 0;
          label(0, x, y);
          break;
        case kVertexValley:
        case kVertexSpikeDown:
          runState_ = 0;
          label(8, x, y);
          break;
        case kVertexPlateauTop:
          // The first plateau vertex only records its place and height; the label comes with the
          // second one. It stands halfway between the two, x = 2 and 6 giving 4, unless a point
          // inside rose higher and took the label to itself.
          if (runState_ == 1) {
            if (!runMoved_) runQ_ = (runQ_ + x) / 2;
            label(0, runQ_, runMax_);
          } else {
            runState_ = 1;
            runQ_ = x;
            runMax_ = y;
            runMoved_ = false;
          }
          break;
        case kVertexPlateauBottom:
          if (runState_ == -1) {
            if (!runMoved_) runQ_ = (runQ_ + x) / 2;
            label(8, runQ_, runMin_);
          } else {
            runState_ = -1;
            runQ_ = x;
            runMin_ = y;
            runMoved_ = false;
          }
          break;
        case kVertexInPlateau:
          // Only a strictly higher point moves the label, so equal heights keep it centred. A
          // plateau at 5 with an inner point of 5.2 at x = 3 is labelled 5.2 at x = 3.
          if (runState_ == 1 && y > runMax_) {
            runMax_ = y;
            runQ_ = x;
            runMoved_ = true;
          }
          if (runState_ == -1 && y < runMin_) {
            runMin_ = y;
            runQ_ = x;
            runMoved_ = true;
          }
          break;
        default:
          break;
      }
    }
  }
}

void TFunctionDrawing::ArrangeLabels() {
  TPaintDevice& d = *Device;
  Labels.CharWidth = float(d.TextWidth("i"));
  Labels.LabelHeight = float(d.TextHeight("I"));
  Labels.ZeroY = float(ZeroY);
  // The sides use the same margin of one hundredth of the plot width as AddLabel, while the top
  // allows one more text height so that labels above the highest values have room.
  Labels.PlotLeft = float(PlotLeft + PlotWidth / 100);
  Labels.PlotRight = float(PlotRight - PlotWidth / 100);
  Labels.PlotTop = float(PlotTop + d.TextHeight("I"));
  Labels.PlotBottom = float(PlotBottom);
  // These are pixels per world unit, the inverse of the device's values; the sign is dropped
  // because only the size counts.
  Labels.ScaleX = float(1 / std::fabs(d.WorldPerPixelX));
  Labels.ScaleY = float(1 / std::fabs(d.WorldPerPixelY));
  Labels.Arrange();
}

void TFunctionDrawing::DrawLabels() {
  TPaintDevice& d = *Device;
  if (Labels.Count() == 0) return;
  d.SetTextAlign(0, 0);
  for (int32_t i = 1; i <= Labels.Count(); ++i) {
    if (Labels.IsLeftOut(i)) continue;
    TLabelRec r;
    // The record is read back after arranging, so the text goes to the place the arrangement
    // settled on, not to the one AddLabel proposed.
    Labels.Get(i, r);
    d.Font.Color = ColorOf(r.Color);
    d.TextOutAt(r.Text.Get(), r.Left, r.Top);
  }
}
