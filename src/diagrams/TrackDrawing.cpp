/*
 * Draws a chain of elements as a straight line with node ticks and numbers, stretched between the
 * plot edges of a reference drawing, and a marker at a position along it. AddSegment collects the
 * chain, ComputeLayout derives the scale from the total length, and the mapping between lengths
 * and world x rests on that scale. Draw must run before the marker is drawn or a pixel is
 * converted, since it measures the viewport and refreshes the layout both of them use.
 */
#include "diagrams/TrackDrawing.h"

#include <algorithm>
#include <cstdio>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/MarkerPaint.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"

namespace {

constexpr int32_t kTrackTextTitle = 739, kTrackTextTotal = 734, kTrackTextLength = 740;
// The global quantity of the model's lengths.
constexpr int32_t kTrackLengthQuantity = 2;

// Only the first "%s" is replaced, by plain text search, so other percent signs are harmless. A
// format without it comes back as it is, without the value.
std::string TrackFormatted(const std::string& format, const std::string& value) {
  std::string r;
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  r = format.substr(0, at) + value + format.substr(at + 2);
  return r;
}

}  // namespace

TTrackDrawing::TTrackDrawing(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {
  Title = DocumentText(kTrackTextTitle);
  ValueFormat = DocumentText(kTrackTextTotal) + ": %s";
}

// Nodes stays one longer than Elements and Lengths. The first segment is taken as given, so its
// end node must be the one shared with the second. After 1 to 2, a segment given as 3 to 2 appends
// 3, its start not being the last node.
void TTrackDrawing::AddSegment(int32_t element, int32_t startNode, double length, int32_t endNode) {
  Elements.push_back(element);
  Lengths.push_back(length);
  if (Nodes.empty()) {
    Nodes.push_back(startNode);
    Nodes.push_back(endNode);
  } else {
    Nodes.push_back(startNode == Nodes.back() ? endNode : startNode);
  }
  TotalLength += length;
}

void TTrackDrawing::SetReference(const TFunctionDrawing* drawing) {
  Reference = drawing;
  ComputeLayout();
}

// A track of no length gets scale 0, for which UnmapPosition returns 0 instead of dividing. With
// edges 100 and 900 and a length of 8 the scale is 100, and position 3 maps to 400.
void TTrackDrawing::ComputeLayout() {
  TrackLeft = Reference ? Reference->GetPlotLeft() : 0;
  TrackRight = Reference ? Reference->GetPlotRight() : 0;
  TrackY = 0.4 * WorldHeight;
  Scale = TotalLength == 0 ? 0 : (TrackRight - TrackLeft) / TotalLength;
}

// The viewport is selected first because the device unmaps through its current one, and it stays
// selected. Clamping holds a pixel beyond either end of the track at that end.
double TTrackDrawing::PixelToPosition(int32_t pixelX) {
  if (!Device) return 0;
  Device->SelectViewport(Viewport);
  const double s = UnmapPosition(Device->UnmapX(pixelX - Device->Vp.Left));
  return std::clamp(s, 0.0, TotalLength);
}

const TMertekObj* TTrackDrawing::Unit() const {
  return LengthUnit ? LengthUnit : GetQuantityObject(kTrackLengthQuantity);
}

std::string TTrackDrawing::LengthText(double s) const {
  const TMertekObj* u = Unit();
  if (u) return u->FormatValue(s, true);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Five world units up and down, with the half width converted through the pixel sizes: at 2 units
// per pixel across and 1 upwards it is 10 units, 5 pixels like the half height. The fifth point
// closes the box.
void TTrackDrawing::NodeTick(double x) {
  TPaintDevice& d = *Device;
  // Square on the screen whatever the viewport's aspect.
  const double half = d.WorldPerPixelY == 0 ? 5 : 5 * d.WorldPerPixelX / d.WorldPerPixelY;
  const TPoint2D box[5] = {{x - half, TrackY - 5}, {x + half, TrackY - 5}, {x + half, TrackY + 5},
                           {x - half, TrackY + 5}, {x - half, TrackY - 5}};
  d.Polyline(5, box);
}

void TTrackDrawing::Draw() {
  TPaintDevice& d = *Device;
  d.SelectViewport(Viewport);
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.Brush.Changed();
  d.ClearColor = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.ClearViewport();
  TViewportRec vp{};
  d.GetViewport(Viewport, vp);
  // Right and Bottom are inclusive pixels, hence the 1 added.
  ViewWidthPixels = vp.Right - vp.Left + 1;
  ViewHeightPixels = vp.Bottom - vp.Top + 1;
  WorldWidth = vp.XMax - vp.XMin;
  WorldHeight = vp.YMax - vp.YMin;
  d.Pen.Color = TFunctionDrawing::ColorOf(kFnColorFrame);
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Changed();
  d.RectEdges(uint8_t(Parts & 15), 0, 0, WorldWidth, WorldHeight);
  // The code below needs at least one segment: it reads the first and last node and indexes the
  // last length.
  if (Elements.empty()) return;

  // Must follow the measuring above, as TrackY is a share of WorldHeight; it also picks up plot
  // edges of the reference that have moved since SetReference.
  ComputeLayout();
  const double h = d.TextHeight("l");
  const double midX = (TrackLeft + TrackRight) / 2;
  d.Pen.Color = TFunctionDrawing::ColorOf(kTrackColorLine);
  d.Pen.Changed();
  d.Font.Color = TFunctionDrawing::ColorOf(kTrackColorText);
  d.SetTextAlign(6, 8);
  d.TextOutAt(Title, midX, WorldHeight - 1.2 * h);
  const TMertekObj* unit = Unit();
  const std::string unitName = unit ? unit->GetUnitName() : std::string();
  d.SetTextAlign(2, 8);
  d.TextOutAt(DocumentText(kTrackTextLength) + " [" + unitName + "] = ", midX - WorldWidth / 20,
              WorldHeight - 3 * h);
  // Device pixels for an input field that starts where the length caption is anchored. It is at
  // most 100 pixels wide and ends by 90% of the width: from pixel 400 with that limit at 460 it
  // gets 60.
  EditLeft = d.MapX(midX - WorldWidth / 20);
  EditTop = d.MapY(WorldHeight - 1.7 * h);
  EditWidth = std::min(100, d.MapX(0.9 * WorldWidth) - EditLeft);
  d.SetTextAlign(6, 8);
  d.TextOutAt(TrackFormatted(ValueFormat, LengthText(TotalLength)), midX, h / 2);

  d.Line(TrackLeft, TrackY, TrackRight, TrackY);
  d.Font.Color = TFunctionDrawing::ColorOf(kTrackColorLine);
  d.SetTextAlign(0, 0);
  const std::string first = std::to_string(Nodes.front());
  // Centred on the left end of the track, but shifted right when it would start before world x 0.
  d.TextOutAt(first, std::max(0.0, TrackLeft - d.TextWidth(first) / 2), TrackY - h / 4);
  NodeTick(TrackLeft);
  // The number stands over the middle of its segment: start 4 and length 2 put it at position 5.
  const auto elementNumber = [&](size_t seg, double start) {
    d.SetTextAlign(6, 0);
    d.TextOutAt("[" + std::to_string(Elements[seg]) + "]", MapPosition(start + Lengths[seg] / 2), TrackY + 1.25 * h);
  };
  double s = 0;
  const size_t n = Nodes.size();
  // Inner nodes only; node i ends segment i - 1. Afterwards s is the start of the last segment,
  // whose number is written at the end. With a single segment the loop does not run and s stays 0.
  for (size_t i = 1; i + 1 < n; ++i) {
    const double start = s;
    s += Lengths[i - 1];
    d.SetTextAlign(6, 0);
    d.TextOutAt(std::to_string(Nodes[i]), MapPosition(s), TrackY - h / 4);
    NodeTick(MapPosition(s));
    elementNumber(i - 1, start);
  }
  const std::string last = std::to_string(Nodes.back());
  const double w = d.TextWidth(last);
  double x = TrackRight - w / 2;
  if (x + w > WorldWidth) x = WorldWidth - w;
  d.SetTextAlign(0, 0);
  d.TextOutAt(last, x, TrackY - h / 4);
  NodeTick(MapPosition(TotalLength));
  elementNumber(Lengths.size() - 1, s);
}

// Pass eraseOld only while the old marker is still on the device: after a repaint the inverting
// line would draw a stray marker at PrevPosition instead of removing one.
void TTrackDrawing::DrawPositionMarker(TPaintDevice* device, bool eraseOld) {
  const TMarkerPaint marker(*this, *device, Viewport, TFunctionDrawing::ColorOf(MarkerColor));
  const double top = TrackY + 0.2 * WorldHeight, bottom = TrackY - 0.2 * WorldHeight;
  // Drawn again in the inverting pen, the old marker goes.
  if (eraseOld) device->Line(MapPosition(PrevPosition), bottom, MapPosition(PrevPosition), top);
  device->Line(MapPosition(Position), bottom, MapPosition(Position), top);
  MarkerX = device->MapX(MapPosition(Position));
  MarkerY = device->MapY(TrackY);
  // World y may run opposite to pixel y, so the smaller pixel is taken as the top and the height
  // is never negative.
  MarkerTop = std::min(device->MapY(top), device->MapY(bottom));
  MarkerBottom = std::max(device->MapY(top), device->MapY(bottom));
  MarkerPixelHeight = MarkerBottom - MarkerTop;
  if (ShowValue) {
    const double h = device->TextHeight("l");
    device->Font.Color = TFunctionDrawing::ColorOf(kTrackColorText);
    device->SetTextAlign(0, 8);
    device->TextOutAt(LengthText(Position), (TrackLeft + TrackRight) / 2 + WorldWidth / 20, WorldHeight - 3 * h);
  }
  // Remembered so that the next call can erase exactly the line drawn here.
  PrevPosition = Position;
}
